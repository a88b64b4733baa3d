// Hit testing, caption-button tracking and commands, and the button tips.
#include "FrameTestUtil.h"
#include "menus/PopupTipWnd.h"

namespace
{
// Records what the frame shows through the tip seam.
struct RecordingTip : IExtNcCaptionTip
{
    // The recorded state is static because the frame makes its own tip through Create and the test
    // never holds a pointer to it. Every instance writes to the same three fields, so the test
    // reads the last call made on whichever tip the frame owns.
    static CString s_text;
    static bool s_shown;
    static RECT s_area;
    void SetText(LPCTSTR text) override { s_text = text; }
    void Show(CWnd*, const RECT& area) override
    {
        s_shown = true;
        s_area = area;
    }
    void Hide() override { s_shown = false; }
    static IExtNcCaptionTip* Create() { return new RecordingTip; }
};
CString RecordingTip::s_text;
bool RecordingTip::s_shown = false;
RECT RecordingTip::s_area = {};
} // namespace

TEST_F(NcFrameTest, HitTestAnswersCaptionOverButtonsAndRemembersTheButton)
{
    CTestNcFrame* frame = MakeFrame();
    ASSERT_NE(nullptr, frame);
    CRect window;
    frame->GetWindowRect(&window);
    struct Case
    {
        const char* name;
        POINT at; // window coordinates; x < 0 counts from the right
        LRESULT answer;
        int lastCode;
    };
    RECT close, minimize, maximize;
    frame->GetCaptionButtonRect(close, SC_CLOSE);
    frame->GetCaptionButtonRect(minimize, SC_MINIMIZE);
    frame->GetCaptionButtonRect(maximize, SC_MAXIMIZE);
    // A button answers HTCAPTION to the system, while GetLastHitCode keeps the code of the real
    // button. The points are in window coordinates. With MakeFrame's default 400 by 300 window,
    // the caption probe is (133, 12), the left edge (1, 150) and the bottom right (399, 299), the
    // last pixel inside, since right and bottom are exclusive.
    const Case cases[] = {
        {"close", Center(close), HTCAPTION, HTCLOSE},
        {"minimize", Center(minimize), HTCAPTION, HTMINBUTTON},
        {"maximize", Center(maximize), HTCAPTION, HTMAXBUTTON},
        {"caption", {window.Width() / 3, 12}, HTCAPTION, HTCAPTION},
        {"left edge", {1, window.Height() / 2}, HTLEFT, HTLEFT},
        {"bottom right", {window.Width() - 1, window.Height() - 1}, HTBOTTOMRIGHT, HTBOTTOMRIGHT},
        {"system menu", {10, 12}, HTSYSMENU, HTSYSMENU},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.name);
        CursorAt(frame, k.at);
        EXPECT_EQ(k.answer, HitTest(frame));
        EXPECT_EQ(k.lastCode, frame->GetLastHitCode());
    }
    // The client area is left to the system.
    CursorAt(frame, CPoint(window.Width() / 2, window.Height() / 2));
    EXPECT_EQ(HTCLIENT, HitTest(frame));
}

TEST_F(NcFrameTest, ZoomedOrFixedSizeWindowHasNoSizingEdges)
{
    CTestNcFrame* frame = MakeFrame(WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU); // no thick frame
    ASSERT_NE(nullptr, frame);
    CRect window;
    frame->GetWindowRect(&window);
    CursorAt(frame, CPoint(1, window.Height() / 2));
    // The point lies one pixel inside the left side, where a resizable frame answers HTLEFT. The
    // test excludes that answer without fixing which code replaces it.
    EXPECT_NE(HTLEFT, HitTest(frame));
    RECT r;
    // Asking for the sizing rectangle directly gives a check that does not depend on the cursor.
    frame->GetHitTestRect(r, HTLEFT);
    EXPECT_TRUE(::IsRectEmpty(&r));
}

TEST_F(NcFrameTest, NestedHitTestAnswersNowhere)
{
    CTestNcFrame* frame = MakeFrame();
    ASSERT_NE(nullptr, frame);
    CRect window;
    frame->GetWindowRect(&window);
    CursorAt(frame, CPoint(window.Width() / 3, 12)); // caption, no button
    // CTestNcFrame::WindowProc consumes this flag at the next WM_GETMINMAXINFO, which the outer
    // hit test must cause, and sends a second WM_NCHITTEST from there. m_nestedHitTest starts at
    // -1 and HTNOWHERE is 0, so a probe that never ran fails the check below.
    frame->m_bProbeNestedHitTest = true;
    EXPECT_EQ(HTCAPTION, HitTest(frame));
    EXPECT_EQ(HTNOWHERE, frame->m_nestedHitTest);
    // The guard is cleared again.
    EXPECT_EQ(HTCAPTION, HitTest(frame));
}

TEST_F(NcFrameTest, ReleaseOverThePressedButtonSendsExactlyOneCommand)
{
    struct Case
    {
        const char* name;
        UINT button;
        bool releaseElsewhere;
        bool greyClose;
        size_t commands;
    };
    const Case cases[] = {
        {"minimize released over it", SC_MINIMIZE, false, false, 1},
        {"minimize released elsewhere", SC_MINIMIZE, true, false, 0},
        {"close greyed", SC_CLOSE, false, true, 0},
        {"maximize released over it", SC_MAXIMIZE, false, false, 1},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.name);
        CTestNcFrame* frame = MakeFrame();
        ASSERT_NE(nullptr, frame);
        // WindowProc still records the command but does not pass it on, so a minimize or maximize
        // is counted without changing the window.
        frame->m_bSwallowSysCommand = true;
        if (k.greyClose)
            ::EnableMenuItem(::GetSystemMenu(frame->m_hWnd, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
        RECT button;
        frame->GetCaptionButtonRect(button, k.button);
        // The messages below carry a zero lParam, so the position has to come from the real
        // cursor. The sequence copies what the system does for a mouse: hit test, non-client move,
        // then press.
        CursorAt(frame, Center(button));
        EXPECT_EQ(HTCAPTION, HitTest(frame));
        frame->SendMessage(WM_NCMOUSEMOVE, HTCAPTION, 0);
        // This holds for the greyed close button too: it is tracked as hovered and pressed like
        // the others, and just its command is withheld at the release.
        EXPECT_EQ(k.button, frame->GetHoveredButton());
        EXPECT_EQ(frame->m_hWnd, ::GetCapture());
        frame->SendMessage(WM_NCLBUTTONDOWN, HTCAPTION, 0);
        EXPECT_EQ(k.button, frame->GetPressedButton());
        if (k.releaseElsewhere)
        {
            // The point (60, 200) is below the caption, away from the buttons. With the capture
            // held, mouse input reaches the frame as client messages, hence WM_MOUSEMOVE and
            // WM_LBUTTONUP instead of their non-client forms.
            CursorAt(frame, CPoint(60, 200));
            frame->SendMessage(WM_MOUSEMOVE, 0, 0);
            EXPECT_EQ(0u, frame->GetHoveredButton());
            EXPECT_EQ(frame->m_hWnd, ::GetCapture()); // kept while pressed
        }
        frame->SendMessage(WM_LBUTTONUP, 0, 0);
        // Each case makes a new frame, so the list holds this case's commands alone. Comparing the
        // size catches a doubled command as well as a missing one.
        EXPECT_EQ(k.commands, frame->m_sysCommands.size());
        if (k.commands == 1)
        {
            EXPECT_EQ(k.button, frame->m_sysCommands[0]);
        }
        EXPECT_EQ(0u, frame->GetPressedButton());
        EXPECT_NE(frame->m_hWnd, ::GetCapture());
        EXPECT_EQ(0u, frame->GetStyle() & WS_BORDER); // put back only around the command
        frame->DestroyWindow();
    }
}

TEST_F(NcFrameTest, CloseButtonClosesAndTheDeletedFrameIsNotTouched)
{
    CTestNcFrame* frame = MakeFrame();
    ASSERT_NE(nullptr, frame);
    // The handle is copied first because the frame object deletes itself once its window is
    // destroyed. From the release on, the test uses h and no longer the frame pointer.
    const HWND h = frame->m_hWnd;
    RECT button;
    frame->GetCaptionButtonRect(button, SC_CLOSE);
    CursorAt(frame, Center(button));
    frame->SendMessage(WM_NCMOUSEMOVE, HTCAPTION, 0);
    frame->SendMessage(WM_NCLBUTTONDOWN, HTCAPTION, 0);
    ::SendMessage(h, WM_LBUTTONUP, 0, 0);
    Pump();
    EXPECT_FALSE(::IsWindow(h));
    // The destructor lowers this count, so zero proves the C++ object is gone as well as the
    // window.
    EXPECT_EQ(0, CTestNcFrame::s_nAlive);
}

TEST_F(NcFrameTest, GreyedCloseSwallowsTheSystemCommandFromAnywhere)
{
    CTestNcFrame* frame = MakeFrame();
    ASSERT_NE(nullptr, frame);
    const HWND h = frame->m_hWnd;
    ::EnableMenuItem(::GetSystemMenu(h, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
    ::SendMessage(h, WM_SYSCOMMAND, SC_CLOSE, 0);
    Pump();
    // m_bSwallowSysCommand stays false here, so the command does reach the frame's own handling.
    // The window survives because the greyed menu item blocks it, even though no caption button
    // took part.
    EXPECT_TRUE(::IsWindow(h));
}

TEST_F(NcFrameTest, CaptionDoubleClickMaximizesOnlyWhenItCan)
{
    // Neither maximize (no box) nor restore (minimum track size = maximum) is available.
    CTestNcFrame* fixed = MakeFrame(WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME);
    ASSERT_NE(nullptr, fixed);
    // WindowProc then raises the minimum track size to the maximum after the base class has filled
    // both in, which leaves the window no smaller size to restore to.
    fixed->m_bFixedTrackSize = true;
    EXPECT_EQ(0, fixed->SendMessage(WM_NCLBUTTONDBLCLK, HTCAPTION, 0));
    // WindowProc records a WM_SYSCOMMAND before anything else handles it, so an empty list means
    // the double click sent none.
    EXPECT_TRUE(fixed->m_sysCommands.empty());
    EXPECT_FALSE(fixed->IsZoomed());

    CTestNcFrame* frame = MakeFrame();
    ASSERT_NE(nullptr, frame);
    frame->SendMessage(WM_NCLBUTTONDBLCLK, HTCAPTION, 0);
    Pump();
    CRect window;
    frame->GetWindowRect(&window);
    EXPECT_EQ(MaximizedArea(frame->m_hWnd), window);
    EXPECT_TRUE(frame->GetStyle() & WS_MAXIMIZE);
}

TEST_F(NcFrameTest, TipTextsComeFromTheSystemMenu)
{
    struct Case
    {
        const char* name;
        LPCTSTR menuText; // NULL: no system menu
        UINT sc;
        LPCTSTR tip;
    };
    // A text is cut at its tab and then loses its ampersands: "&Close\tAlt+F4" becomes "&Close",
    // then "Close". A tab at index 0 does not cut, since that would leave nothing. The rows
    // without a menu text expect the built-in defaults.
    const Case cases[] = {
        {"accelerator cut", _T("&Close\tAlt+F4"), SC_CLOSE, _T("Close")},
        {"leading tab kept", _T("\tAlt+F4"), SC_CLOSE, _T("\tAlt+F4")},
        {"ampersands removed", _T("Mini&mi&ze"), SC_MINIMIZE, _T("Minimize")},
        {"default close", NULL, SC_CLOSE, _T("Close")},
        {"default minimize", NULL, SC_MINIMIZE, _T("Minimize")},
        {"default maximize", NULL, SC_MAXIMIZE, _T("Maximize")},
        {"default restore", NULL, SC_RESTORE, _T("Restore")},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.name);
        // Leaving out WS_SYSMENU gives a window without a system menu, which forces the default
        // texts.
        CTestNcFrame* frame = MakeFrame(k.menuText != NULL ? WS_OVERLAPPEDWINDOW : (WS_OVERLAPPED | WS_CAPTION));
        ASSERT_NE(nullptr, frame);
        if (k.menuText != NULL)
            ::ModifyMenu(::GetSystemMenu(frame->m_hWnd, FALSE), k.sc, MF_BYCOMMAND | MF_STRING, k.sc, k.menuText);
        CString text;
        CExtNcFrameImpl::LoadCaptionButtonTip(frame, k.sc, text);
        EXPECT_EQ(CString(k.tip), text);
        // A text once filled stays.
        CExtNcFrameImpl::LoadCaptionButtonTip(frame, SC_MINIMIZE, text);
        EXPECT_EQ(CString(k.tip), text);
        frame->DestroyWindow();
    }
}

TEST_F(NcFrameTest, TheCaptionTipIsAPlainRectangleWithoutShadow)
{
    IExtNcCaptionTip* tip = CreateExtNcCaptionTip();
    // The newest tip is taken from the tail of the global list, so no other tip may be created
    // between these two lines.
    CExtPopupMenuTipWnd* made = CExtPopupMenuTipWnd::g_listAllTips->GetTail();
    EXPECT_EQ(CExtPopupMenuTipWnd::kTypeRectCursor, made->GetTipType());
    EXPECT_EQ(0, made->GetShadowSize());
    delete tip;
}

TEST_F(NcFrameTest, HoveringAButtonShowsItsTipAndLeavingHidesIt)
{
    // The factory hook is set just while the frame is made, so the frame must obtain its tip
    // during creation. Clearing it straight away, before the ASSERT can leave the test, keeps the
    // recorder out of later frames.
    g_pfnCreateExtNcCaptionTip = &RecordingTip::Create;
    CTestNcFrame* frame = MakeFrame();
    g_pfnCreateExtNcCaptionTip = NULL;
    ASSERT_NE(nullptr, frame);
    RECT button;
    frame->GetCaptionButtonRect(button, SC_MAXIMIZE);
    CursorAt(frame, Center(button));
    frame->SendMessage(WM_NCMOUSEMOVE, HTCAPTION, 0);
    EXPECT_TRUE(RecordingTip::s_shown);
    EXPECT_EQ(CString(_T("Maximize")), RecordingTip::s_text);
    CRect window;
    frame->GetWindowRect(&window);
    // Button rectangles are relative to the window, but the tip is given a screen area. For a
    // frame at (100, 100), a button starting at x = 340 is expected at x = 440.
    CRect screen(button);
    screen.OffsetRect(window.TopLeft());
    EXPECT_EQ(screen, CRect(RecordingTip::s_area));

    CursorAt(frame, CPoint(60, 200));
    frame->SendMessage(WM_MOUSEMOVE, 0, 0);
    EXPECT_FALSE(RecordingTip::s_shown);
    // With no button pressed, leaving also releases the capture, unlike the pressed case, where it
    // is kept until the button comes up.
    EXPECT_NE(frame->m_hWnd, ::GetCapture());
}
