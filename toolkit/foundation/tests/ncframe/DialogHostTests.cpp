// The window template on a plain dialog, and what every host answers: the
// registered messages, printing of the frame and the frame lookup.
#include "FrameTestUtil.h"

namespace
{
class CTestNcDialog : public CExtNCW<CDialog>
{
};

// A resizable dialog with a caption and no controls.
std::vector<WORD> DialogTemplate()
{
    // The words follow the DLGTEMPLATE layout, so their order is fixed: style, extended style,
    // control count, position and size, menu, class, title, then the font.
    std::vector<WORD> t;
    auto dword = [&](DWORD v)
    {
        // The low word goes first to match the memory order of a DWORD. WS_POPUP alone,
        // 0x80000000, becomes 0x0000 followed by 0x8000.
        t.push_back(LOWORD(v));
        t.push_back(HIWORD(v));
    };
    auto text = [&](const wchar_t* s)
    {
        for (; *s; ++s)
            t.push_back(*s);
        // The terminating zero is part of the format: the reader finds the next field by it.
        t.push_back(0);
    };
    // DS_SETFONT announces the point size and face name at the end, so the flag and those two
    // fields must be kept or removed together. WS_VISIBLE is left out, and the tests show the
    // dialog themselves.
    dword(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_SETFONT);
    dword(0);
    t.push_back(0); // no controls
    // Position and size are in dialog units, which scale with the font, so the tests measure the
    // window instead of expecting these numbers in pixels.
    t.push_back(20);
    t.push_back(20);
    t.push_back(160);
    t.push_back(90);
    t.push_back(0); // no menu
    t.push_back(0); // default class
    text(L"Dialog host");
    t.push_back(8);
    text(L"MS Shell Dlg");
    return t;
}
} // namespace

TEST_F(NcFrameTest, DialogHostGetsTheThemedFrame)
{
    std::vector<WORD> tmpl = DialogTemplate();
    CTestNcDialog dlg;
    ASSERT_TRUE(dlg.CreateIndirect((LPCDLGTEMPLATE)tmpl.data(), NULL));
    dlg.ShowWindow(SW_SHOW);
    Pump();
    EXPECT_TRUE(dlg.IsNcFrameThemed());
    // WS_CAPTION includes WS_BORDER, so the template did ask for the border and the themed frame
    // has taken it off.
    EXPECT_EQ(0u, dlg.GetStyle() & WS_BORDER);
    EXPECT_TRUE(HasRegion(dlg.m_hWnd));
    CRect window, client;
    dlg.GetWindowRect(&window);
    dlg.GetClientRect(&client);
    EXPECT_EQ(window.Width() - 2 * CTestFrameTheme::kBorder, client.Width());

    RECT close;
    dlg.GetCaptionButtonRect(close, SC_CLOSE);
    EXPECT_FALSE(::IsRectEmpty(&close));
    CursorAt(&dlg, Center(close));
    EXPECT_EQ(HTCAPTION, HitTest(&dlg));
    EXPECT_EQ(HTCLOSE, dlg.GetLastHitCode());

    // The cast is needed because the frame implementation is a base of the dialog and may sit at
    // another address than the object itself.
    EXPECT_EQ(static_cast<CExtNcFrameImpl*>(&dlg), CExtNcFrameImpl::FindNcFrameImpl(dlg.m_hWnd));
    // The dialog is a local object and is not listed in m_windows, so TearDown would not destroy
    // it. Its window has to go before dlg leaves scope.
    dlg.DestroyWindow();
}

// The frame's show operation shows the host in the asked state and keeps
// its normal place; a themed host maximized covers the work area exactly.
// Without a window it answers false.
TEST_F(NcFrameTest, TheShowOperationShowsTheHostInTheAskedState)
{
    std::vector<WORD> tmpl = DialogTemplate();
    for (BOOL composed : {FALSE, TRUE})
    {
        SCOPED_TRACE(composed);
        // The switch is set before the dialog exists, so the whole life of the window runs under
        // one composition state.
        FakeComposition::s_enabled = composed;
        CTestNcDialog dlg;
        EXPECT_FALSE(dlg.ShowHostWindow(SW_SHOW));
        ASSERT_TRUE(dlg.CreateIndirect((LPCDLGTEMPLATE)tmpl.data(), NULL));
        // A size of 300 by 200 away from the origin makes a lost or replaced normal place easy to
        // tell from the maximized one.
        const CRect normal(60, 70, 360, 270);
        dlg.MoveWindow(&normal);
        ASSERT_FALSE(dlg.IsWindowVisible());
        EXPECT_TRUE(dlg.ShowHostWindow(SW_SHOWMAXIMIZED));
        Pump();
        EXPECT_TRUE(dlg.IsWindowVisible());
        EXPECT_EQ(composed, dlg.IsNcHandledBySystem());
        WINDOWPLACEMENT wp;
        ASSERT_TRUE(CExtNcFrameImpl::QueryWindowPlacement(dlg.m_hWnd, wp));
        EXPECT_EQ((UINT)SW_SHOWMAXIMIZED, wp.showCmd);
        EXPECT_EQ(normal, CRect(wp.rcNormalPosition));
        // With composition on, the system handles the frame, and the exact cover of the work area
        // is checked for the themed host alone.
        if (!composed)
        {
            CRect window;
            dlg.GetWindowRect(&window);
            EXPECT_EQ(MaximizedArea(dlg.m_hWnd), window);
        }
        dlg.DestroyWindow();
    }
    // The switch is static and shared with other tests. SetUp clears it too, which covers a run
    // that an ASSERT ended early.
    FakeComposition::s_enabled = FALSE;
}

TEST_F(NcFrameTest, PrintingTheNonClientAreaPaintsTheFrameAroundTheClient)
{
    CTestNcFrame* frame = MakeFrame(WS_OVERLAPPEDWINDOW, CRect(100, 100, 300, 250));
    ASSERT_NE(nullptr, frame);
    CRect window;
    frame->GetWindowRect(&window);
    // The bitmap starts white, so a pixel the frame did not paint stays different from the frame
    // colour. PRF_NONCLIENT asks for the frame without the client.
    PaintDib dib(window.Width(), window.Height(), RGB(255, 255, 255));
    frame->SendMessage(WM_PRINT, (WPARAM)dib.dc().GetSafeHdc(), PRF_NONCLIENT);
    const int b = CTestFrameTheme::kBorder, c = CTestFrameTheme::kCaption;
    const COLORREF frameColor = CTestFrameTheme::kFrameColor;
    struct Probe
    {
        int x, y;
        bool frame;
    };
    // The probes sit on both sides of each boundary. In this 200 by 150 window, (100, b + c - 1)
    // is the last caption row and (b, b + c) the first client pixel, while (199, 149) is the
    // outermost corner.
    const Probe probes[] = {
        {0, 0, true},
        {b - 1, window.Height() / 2, true},
        {window.Width() / 2, b + c - 1, true},
        {b, b + c, false},
        {window.Width() - b - 1, window.Height() - b - 1, false},
        {window.Width() - 1, window.Height() - 1, true},
    };
    for (const Probe& p : probes)
    {
        SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
        EXPECT_EQ(p.frame, dib.Px(p.x, p.y) == frameColor);
    }
}

namespace
{
// A caption bridge that moves the close button and records placement changes.
struct RecordingBridge : CExtNcFrameImpl::IExtNcFrameImplBridge
{
    RECT close = {10, 6, 30, 24};
    // Counters instead of flags, so that a change announced twice fails the test too.
    int before = 0, after = 0;
    HWND GetBridgeHwnd() const override { return NULL; }
    bool IsCaptionBridged() const override { return false; }
    void OverPaint(CDC&, int, int, int, int, int, int, int, int) override {}
    void PaintCaptionText(CDC&, LPCTSTR, const RECT&) override {}
    HRGN GetRegion() override { return NULL; }
    HRGN GetSizingRegion() override { return NULL; }
    bool GetCaptionButtonRect(UINT sc, RECT* rect) override
    {
        ::SetRectEmpty(rect);
        // Returning true means the bridge has placed the button. For other buttons it returns
        // false with an empty rectangle, and the frame must then use its own.
        if (sc == SC_CLOSE)
            *rect = close;
        return sc == SC_CLOSE;
    }
    bool GetHitTestRect(RECT&, UINT, bool, bool, bool, MINMAXINFO*, const RECT*) override { return false; }
    bool GetIconRect(RECT&) override { return true; }
    bool GetTextRect(RECT&, UINT&) override { return true; }
    void OnBeforePlacementChange(WINDOWPLACEMENT&) override { ++before; }
    void OnAfterPlacementChange(WINDOWPLACEMENT&) override { ++after; }
};
} // namespace

TEST_F(NcFrameTest, CaptionBridgeFoundThroughTheFrameTakesPartInButtonsAndPlacement)
{
    CTestNcFrame* frame = MakeFrame();
    ASSERT_NE(nullptr, frame);
    RecordingBridge bridge;
    // Passing a bridge to the lookup also attaches it to the frame found.
    EXPECT_EQ(static_cast<CExtNcFrameImpl*>(frame), CExtNcFrameImpl::FindNcFrameImpl(frame->m_hWnd, &bridge));
    EXPECT_EQ(&bridge, frame->GetBridge());
    // The centre of the bridge's rectangle is (20, 15), so HTCLOSE there shows that the hit test
    // uses the moved button.
    CursorAt(frame, Center(bridge.close));
    EXPECT_EQ(HTCAPTION, HitTest(frame));
    EXPECT_EQ(HTCLOSE, frame->GetLastHitCode());
    WINDOWPLACEMENT wp;
    ASSERT_TRUE(CExtNcFrameImpl::QueryWindowPlacement(frame->m_hWnd, wp));
    // The placement is applied unchanged, and the bridge must still be told once before and once
    // after.
    ASSERT_TRUE(CExtNcFrameImpl::ApplyWindowPlacement(frame->m_hWnd, wp));
    EXPECT_EQ(1, bridge.before);
    EXPECT_EQ(1, bridge.after);
    // The bridge is a local object, while TearDown runs after the test body. Destroying the frame
    // here keeps it from outliving a bridge it still points to.
    frame->DestroyWindow(); // the frame forgets the bridge when it goes
}

// The bridge answers only for its own buttons; the frame keeps computing
// the others, which still hit-test.
TEST_F(NcFrameTest, ButtonsTheBridgeDoesNotAnswerStayTheFramesOwn)
{
    CTestNcFrame* frame = MakeFrame();
    ASSERT_NE(nullptr, frame);
    RECT own[2] = {};
    const UINT scs[2] = {SC_MINIMIZE, SC_MAXIMIZE};
    for (int i = 0; i < 2; i++)
    {
        // The frame's own rectangles are taken before the bridge is attached, as the reference for
        // the comparison below. The check for empty ones keeps two empty rectangles from passing
        // as equal.
        frame->GetCaptionButtonRect(own[i], scs[i]);
        ASSERT_FALSE(::IsRectEmpty(&own[i])) << scs[i];
    }
    RecordingBridge bridge;
    ASSERT_EQ(static_cast<CExtNcFrameImpl*>(frame), CExtNcFrameImpl::FindNcFrameImpl(frame->m_hWnd, &bridge));
    RECT rect = {};
    frame->GetCaptionButtonRect(rect, SC_CLOSE);
    EXPECT_TRUE(::EqualRect(&bridge.close, &rect));
    const UINT codes[2] = {HTMINBUTTON, HTMAXBUTTON};
    for (int i = 0; i < 2; i++)
    {
        frame->GetCaptionButtonRect(rect, scs[i]);
        EXPECT_TRUE(::EqualRect(&own[i], &rect)) << scs[i];
        CursorAt(frame, Center(own[i]));
        HitTest(frame);
        EXPECT_EQ(codes[i], frame->GetLastHitCode()) << scs[i];
    }
    frame->DestroyWindow();
}

namespace
{
// An MDI child frame (top-level here: the thin MDI classes have no client)
// that records whether its frame was themed while the system ran a command.
class CTestNcMdiChild : public CExtNCW<CMDIChildWnd>
{
public:
    // Starts at -1 so that a command that never arrived differs from 0, not themed, and 1, themed.
    int m_nThemedDuringCommand = -1;
    using CExtNcFrameImpl::m_nOptions;

protected:
    LRESULT DefWindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override
    {
        // DefWindowProc is where the system's own handling would run, so the option read here is
        // the state the system would see. Returning 0 ends the command without a real switch to
        // another window.
        if (msg == WM_SYSCOMMAND && wParam == SC_NEXTWINDOW)
        {
            m_nThemedDuringCommand = (m_nOptions & CExtNcFrameImpl::NCOPT_THEMED) != 0;
            return 0;
        }
        return CExtNCW<CMDIChildWnd>::DefWindowProc(msg, wParam, lParam);
    }
};
} // namespace

TEST_F(NcFrameTest, MdiChildFrameTurnsNativeForASystemCommandAndBackAfterIt)
{
    CMDIFrameWnd* frame = new CMDIFrameWnd;
    ASSERT_TRUE(frame->Create(NULL, _T("Frame"), WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 600, 500)));
    CTestNcMdiChild* child = new CTestNcMdiChild;
    ASSERT_TRUE(child->Create(NULL, _T("Child"), WS_CHILD | WS_OVERLAPPEDWINDOW, CRect(100, 100, 400, 300), frame));
    const HWND h = child->m_hWnd;
    child->ShowWindow(SW_SHOW);
    Pump();
    EXPECT_TRUE(child->IsNcFrameThemed());
    child->SendMessage(WM_SYSCOMMAND, SC_NEXTWINDOW, 0);
    // SendMessage returns after the command is done, so the recorded value belongs to the time
    // inside it and the checks below to the time after it.
    EXPECT_EQ(0, child->m_nThemedDuringCommand);
    EXPECT_TRUE(child->IsNcFrameThemed());
    EXPECT_TRUE(HasRegion(h));
    // These windows were not made by MakeFrame, so TearDown does not know them and the test
    // destroys them itself.
    frame->DestroyWindow();
}

TEST_F(NcFrameTest, FrameTitleAndMenuUpdatesRepaintTheCaption)
{
    CTestNcFrame* frame = MakeFrame();
    ASSERT_NE(nullptr, frame);
    // The count runs on from the frame's creation, so it is read anew before each update. No
    // messages are pumped in between, so the repaint has to happen within the call itself.
    int painted = m_theme->m_nPaintCount;
    frame->OnUpdateFrameTitle(TRUE);
    EXPECT_GT(m_theme->m_nPaintCount, painted);
    painted = m_theme->m_nPaintCount;
    frame->OnUpdateFrameMenu(NULL);
    EXPECT_GT(m_theme->m_nPaintCount, painted);
}
