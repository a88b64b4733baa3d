// The ribbon bodies of the looks beside Office 2007 Luna Blue: the native
// look's visual-style parts and fallbacks, Studio 2005's page, the frame
// caption's styled text with its glow, the release-1 application icon, the
// resampled application button and the release-3 members, on a real ribbon
// bar in a frame window.
#include "RecordingVisualStyles.h"
#include "RibbonPaintFixture.h"

#include <functional>
#include <memory>

namespace
{
// The tests paint into memory bitmaps and check either the pixels or the calls logged by two
// recorders: Rec for the visual-style functions and StyledTextRecorder for DrawThemeTextEx, which
// Rec does not replace. The RibbonLooks fixture supplies a real frame window with a ribbon bar,
// because captions, icons and bar lines depend on window state. Most tests walk a table of cases,
// so state set for one row has to be reset or set again for the next.
typedef RecordingVisualStyles Rec;
typedef std::tuple<std::wstring, int, int> Drawn;

// Records the styled text calls the recording fake leaves out.
class StyledTextRecorder
{
public:
    struct Call
    {
        int part, state;
        CString text;
        DWORD format, optionFlags;
        COLORREF color;
        int glow;
    };
    static inline std::vector<Call> s_calls;
    static inline bool s_fails = false;

    // Tests that use both recorders declare this one after Rec, so its pointer is put back before
    // Rec restores its own.
    StyledTextRecorder() : m_saved(g_PaintManagerHolder.m_themeApi.m_pfnDrawThemeTextEx)
    {
        s_calls.clear();
        s_fails = false;
        g_PaintManagerHolder.m_themeApi.m_pfnDrawThemeTextEx = &Text;
    }
    ~StyledTextRecorder() { g_PaintManagerHolder.m_themeApi.m_pfnDrawThemeTextEx = m_saved; }

private:
    static HRESULT WINAPI Text(HTHEME, HDC, int part, int state, LPCWSTR text, int length, DWORD format, RECT*,
                               const DTTOPTS* o)
    {
        // A negative length means the text is null-terminated. The text is copied, so the record
        // stays valid after the caller's buffer is gone.
        s_calls.push_back({part, state, CString(text, length < 0 ? lstrlenW(text) : length), format, o->dwFlags,
                           o->crText, o->iGlowSize});
        return s_fails ? E_FAIL : S_OK;
    }
    decltype(CExtUxTheme::m_pfnDrawThemeTextEx) m_saved;
};

// A ribbon bar in `frame`, deleted with its window.
CExtRibbonBar* CreateRibbonBar(CWnd& frame)
{
    CExtRibbonBar* bar = new CExtRibbonBar;
    bar->m_bAutoDelete = TRUE;
    // EXPECT and not ASSERT, because a fatal assertion can only be used in a function returning
    // void; SetUp checks the window handle afterwards.
    EXPECT_TRUE(bar->Create(NULL, &frame, AFX_IDW_TOOLBAR, WS_CHILD | WS_VISIBLE | CBRS_TOP));
    return bar;
}

// Owns the frame window; the bar is its child and deletes itself when the frame is destroyed, so
// m_bar must not be used after TearDown.
class RibbonLooks : public Ribbon
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(
            m_frame.CreateEx(0, AfxRegisterWndClass(0), L"frame", WS_OVERLAPPEDWINDOW, 0, 0, 300, 120, NULL, 0));
        m_bar = CreateRibbonBar(m_frame);
        ASSERT_NE(nullptr, m_bar->GetSafeHwnd());
    }
    void TearDown() override
    {
        // Buttons made for the bar go first, while the bar they were created with still exists.
        m_buttons.clear();
        m_frame.DestroyWindow();
    }
    CExtRibbonBar* RibbonBar() { return m_bar; }
    CWnd m_frame;
    CExtRibbonBar* m_bar = nullptr;
};

bool SameRect(const RECT& a, const RECT& b)
{
    return ::EqualRect(&a, &b) != FALSE;
}

// Compares channel by channel: with a tolerance of 2, red 100 matches 102 but not 103, however
// close the other two channels are.
bool Near(COLORREF a, COLORREF b, int tolerance = 2)
{
    return abs(GetRValue(a) - GetRValue(b)) <= tolerance && abs(GetGValue(a) - GetGValue(b)) <= tolerance &&
           abs(GetBValue(a) - GetBValue(b)) <= tolerance;
}

TEST_F(RibbonLooks, NativeLookDrawsRebarAndPagePartsWithStylesAndTheBaseWithout)
{
    ReadyTheme<CExtPaintManagerNativeXP> nxp;
    Base base;
    CExtRibbonPage* page = &m_page;
    const RECT r = {0, 0, 60, 40};
    PaintDib expected(60, 40, RGB(1, 2, 3));
    // Painted by the base manager on the same starting colour, as the reference for both fallbacks
    // below.
    base.PaintRibbonPageBackground(expected.dc(), r, page);

    Rec styles(true);
    PaintDib dib(60, 40, RGB(1, 2, 3));
    nxp.PaintRibbonRebarBackground(dib.dc(), 1, 2, 50, 30, RibbonBar());
    nxp.PaintRibbonPageBackground(dib.dc(), r, page);
    // The whole ordered list is compared, so an extra part or a changed order fails as well.
    EXPECT_EQ((std::vector<Drawn>{{L"REBAR", 0, 0}, {L"TAB", 9, 0}}), Rec::Draws());
    const std::vector<RECT> rects = Rec::DrawRects();
    ASSERT_EQ(2u, rects.size());
    // The rebar's last two numbers arrive unchanged as right and bottom, so they are edges and not
    // a width and height.
    EXPECT_TRUE(SameRect(RECT{1, 2, 50, 30}, rects[0]));
    // The page part is inset by two pixels on the left and right only: 0..60 becomes 2..58, with
    // the full height kept.
    EXPECT_TRUE(SameRect(RECT{2, 0, 58, 40}, rects[1]));
    EXPECT_EQ(RGB(1, 2, 3), dib.Px(30, 20)); // the fake draws nothing itself

    // A page shown in a popup gets nothing; a class that cannot be opened, the base page.
    Rec::Clear();
    nxp.PaintRibbonPageBackground(dib.dc(), r, &m_collapsedPage);
    EXPECT_EQ(0, Rec::Count("open"));
    // Opening is still attempted here, unlike with styles off, and the NULL handle is what leads
    // to the base page.
    Rec::s_failingClasses.insert(L"TAB");
    nxp.PaintRibbonPageBackground(dib.dc(), r, page);
    EXPECT_EQ(expected.Px(30, 20), dib.Px(30, 20));
    EXPECT_EQ(expected.Px(2, 0), dib.Px(2, 0));

    // Styles off: no class is opened, the base body draws.
    Rec::SetThemed(false);
    // Drops the opens logged above, so that the count of zero covers only the two calls that
    // follow.
    Rec::Clear();
    PaintDib off(60, 40, RGB(1, 2, 3));
    nxp.PaintRibbonRebarBackground(off.dc(), 1, 2, 50, 30, RibbonBar());
    nxp.PaintRibbonPageBackground(off.dc(), r, page);
    EXPECT_EQ(0, Rec::Count("open"));
    // The middle, the first and last pixels inside the inset page (x from 2 to 57), and one at x =
    // 1, outside it, which must match the reference too.
    for (POINT p : {POINT{30, 20}, POINT{2, 0}, POINT{57, 39}, POINT{1, 5}})
        EXPECT_EQ(expected.Px(p.x, p.y), off.Px(p.x, p.y)) << p.x << "," << p.y;
}

TEST_F(RibbonLooks, NativeTabsLoseBothEdgesAndPageMarginsFollowTheScheme)
{
    ReadyTheme<CExtPaintManagerNativeXP> nxp;
    Rec styles(false);
    // A selected native tab is the base tab two pixels shorter at the bottom.
    PaintDib native(60, 30), base(60, 30);
    nxp.PaintRibbonTabItem(native.dc(), 0, true, RECT{0, 0, 60, 26}, NULL, L"Home", 0, 0, 0, false, COLORREF(-1),
                           COLORREF(-1), COLORREF(-1), COLORREF(-1));
    // The qualified name bypasses the override, so the base body runs on the same object and with
    // the same colours; only the bottom differs, 24 instead of 26.
    nxp.CExtPaintManager::PaintRibbonTabItem(base.dc(), 0, true, RECT{0, 0, 60, 24}, NULL, L"Home", 0, 0, 0, false,
                                             COLORREF(-1), COLORREF(-1), COLORREF(-1), COLORREF(-1));
    // All 30 rows are compared, so anything the native look drew below the shortened tab would
    // show as a difference.
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 60; ++x)
            ASSERT_EQ(base.Px(x, y), native.Px(x, y)) << x << "," << y;

    // The scheme is global to all paint managers, so it is put back at the end. The loop uses
    // EXPECT because a fatal assertion would return before that.
    const int saved = g_PaintManagerHolder.m_nDetectedScheme;
    const struct
    {
        // Only the bottom margin varies: 5 for schemes 1 to 3, and 3 for schemes 0 and 4.
        int scheme, bottom;
    } rows[] = {{0, 3}, {1, 5}, {2, 5}, {3, 5}, {4, 3}};
    for (const auto& row : rows)
    {
        g_PaintManagerHolder.m_nDetectedScheme = row.scheme;
        RECT m;
        nxp.GetRibbonPageMargins(m);
        EXPECT_TRUE(SameRect(RECT{3, 3, 3, row.bottom}, m)) << row.scheme;
    }
    g_PaintManagerHolder.m_nDetectedScheme = saved;
}

TEST_F(RibbonLooks, Studio2005PageRunsItsGradientUpwardsInAOneColourFrame)
{
    Base base;
    ReadyTheme<CExtPaintManagerStudio2005> studio;
    CExtRibbonPage* page = &m_page;
    // Both rows are judged by the colours of the Studio 2005 manager, so the table shows the same
    // two gradient ends swapped.
    const COLORREF face = studio.GetColor(COLOR_BTNFACE), light = studio.GetColor(COLOR_BTNHIGHLIGHT),
                   shadow = studio.GetColor(COLOR_BTNSHADOW);
    const struct
    {
        const char* what;
        CExtPaintManager& pm;
        COLORREF top, bottom, topEdge, leftEdge;
    } rows[] = {
        {"base", base, light, face, light, light},
        {"Studio 2005", studio, face, light, shadow, shadow},
    };
    for (const auto& row : rows)
    {
        PaintDib dib(60, 100, RGB(1, 2, 3));
        row.pm.PaintRibbonPageBackground(dib.dc(), RECT{0, 0, 60, 100}, page);
        // Rows 1 and 98 lie just inside the ends of the gradient, where the colour may already
        // have moved a little, hence the tolerance of 3. Row 0 belongs to the frame line and is
        // checked exactly.
        EXPECT_TRUE(Near(row.top, dib.Px(30, 1), 3)) << row.what;
        EXPECT_TRUE(Near(row.bottom, dib.Px(30, 98), 3)) << row.what;
        EXPECT_EQ(row.topEdge, dib.Px(30, 0)) << row.what;
        // The page starts at x = 2, so the frame's left line is there and x = 1 keeps the starting
        // colour.
        EXPECT_EQ(row.leftEdge, dib.Px(2, 50)) << row.what;
        EXPECT_EQ(RGB(1, 2, 3), dib.Px(1, 50)) << row.what;
    }
}

TEST_F(RibbonLooks, FrameCaptionTextGoesThroughTheWindowClassWithItsGlow)
{
    Luna luna;
    Rec styles(true);
    StyledTextRecorder text;
    const CRect caption(0, 0, 300, 26);
    const struct
    {
        const char* what;
        // Active is only an argument to the paint call, while maximized is read from the real
        // window and has to be set up with ShowWindow.
        bool active, maximized;
        COLORREF color;
        int glow;
    } rows[] = {
        {"active", true, false, RGB(0, 0, 0), 10},
        {"inactive", false, false, RGB(96, 96, 96), 10},
        {"maximized", true, true, RGB(255, 255, 255), 0},
    };
    for (const auto& row : rows)
    {
        m_frame.ShowWindow(row.maximized ? SW_SHOWMAXIMIZED : SW_SHOWNOACTIVATE);
        // Stops here if the window did not take the wanted state, since the colour and glow checks
        // would then test the wrong case.
        ASSERT_EQ(row.maximized, m_frame.IsZoomed() != FALSE) << row.what;
        // Both logs are emptied for each row, so the counts below belong to a single paint.
        Rec::Clear();
        StyledTextRecorder::s_calls.clear();
        PaintDib dib(300, 26);
        luna.PaintRibbonFrameCaption(dib.dc(), 0, 300, row.active, caption, L"Trip log", RibbonBar());
        EXPECT_EQ(1, Rec::Count("open")) << row.what;
        // One close for the one open: the handle must not be left open after the caption is
        // painted.
        EXPECT_EQ(1, Rec::Count("close")) << row.what;
        ASSERT_EQ(1u, StyledTextRecorder::s_calls.size()) << row.what;
        const auto& call = StyledTextRecorder::s_calls[0];
        EXPECT_EQ(WP_CAPTION, call.part);
        EXPECT_EQ(row.active ? CS_ACTIVE : CS_INACTIVE, call.state) << row.what;
        EXPECT_EQ(CString(L"Trip log"), call.text);
        EXPECT_EQ(DWORD(DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX), call.format);
        EXPECT_TRUE((call.optionFlags & DTT_COMPOSITED) != 0);
        EXPECT_EQ(row.color, call.color) << row.what;
        EXPECT_EQ(row.glow, call.glow) << row.what;
        // The glow size counts only when its flag is set, so the flag must be present for 10 and
        // absent for 0.
        EXPECT_EQ(row.glow > 0, (call.optionFlags & DTT_GLOWSIZE) != 0) << row.what;
    }
    // Leaves the maximized state of the last row, so the narrow caption is painted for a normal
    // window.
    m_frame.ShowWindow(SW_RESTORE);

    // A caption that does not fit is shortened until it does.
    StyledTextRecorder::s_calls.clear();
    PaintDib narrow(300, 26);
    luna.PaintRibbonFrameCaption(narrow.dc(), 0, 60, true, CRect(0, 0, 60, 26),
                                 L"A caption much too long for sixty pixels", RibbonBar());
    ASSERT_EQ(1u, StyledTextRecorder::s_calls.size());
    const CString shortened = StyledTextRecorder::s_calls[0].text;
    EXPECT_EQ(CString(L"..."), shortened.Right(3));
    // What is left without the three dots must be the start of the title. For example "A cap..."
    // has 8 characters, its first 5 are "A cap", and Find returns 0. Anything longer than the 14
    // characters of "A caption much" fails.
    EXPECT_EQ(0, CString(L"A caption much").Find(shortened.Left(shortened.GetLength() - 3)));
}

TEST_F(RibbonLooks, FrameCaptionTextFallsBackToPlainTextWhenTheWindowClassFails)
{
    Luna luna;
    Rec styles(true);
    StyledTextRecorder text;
    const CRect caption(0, 0, 300, 26);
    // Two different points of failure: the class cannot be opened, or it opens and the styled text
    // call itself reports an error. Both must end in readable text.
    const std::function<void()> failures[] = {
        [] { Rec::s_failingClasses.insert(L"WINDOW"); },
        [] { StyledTextRecorder::s_fails = true; },
    };
    for (size_t i = 0; i < 2; ++i)
    {
        // Clears the previous failure, so each one is tested alone.
        Rec::s_failingClasses.clear();
        StyledTextRecorder::s_fails = false;
        failures[i]();
        // The same caption without text serves as the background, so pixels that are black there
        // are not counted as text.
        PaintDib blank(300, 26), dib(300, 26);
        luna.PaintRibbonFrameCaption(blank.dc(), 0, 300, true, caption, L"", RibbonBar());
        luna.PaintRibbonFrameCaption(dib.dc(), 0, 300, true, caption, L"WWWW", RibbonBar());
        int black = 0;
        // The text is centred in 300 pixels, so columns 100 to 199 around the middle hold it and
        // leave out the ends of the caption.
        for (int y = 0; y < 26; ++y)
            for (int x = 100; x < 200; ++x)
                black += dib.Px(x, y) == RGB(0, 0, 0) && blank.Px(x, y) != RGB(0, 0, 0);
        EXPECT_GT(black, 10) << "failure " << i;
    }
}

// Returns an icon the caller must destroy. CreateIconIndirect copies both bitmaps, so they are
// deleted here.
HICON SolidIcon(COLORREF color)
{
    HBITMAP colour = MakeProbeBitmap(16, 16, [&](int, int) { return ArgbOf(color); });
    // Created without bits, so its contents are undefined until it is filled with black, which in
    // an icon mask means opaque.
    HBITMAP mask = ::CreateBitmap(16, 16, 1, 1, NULL);
    HDC dc = ::CreateCompatibleDC(NULL);
    HGDIOBJ old = ::SelectObject(dc, mask);
    ::PatBlt(dc, 0, 0, 16, 16, BLACKNESS);
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    // TRUE makes it an icon and not a cursor, so the two hotspot zeros are ignored.
    ICONINFO info = {TRUE, 0, 0, mask, colour};
    HICON icon = ::CreateIconIndirect(&info);
    ::DeleteObject(colour);
    ::DeleteObject(mask);
    return icon;
}

TEST_F(RibbonLooks, Release1CaptionShowsTheFrameIconGreyedWhileTheFrameIsDisabled)
{
    Luna luna;
    Release1 r1;
    HICON icon = SolidIcon(RGB(200, 0, 0));
    m_frame.SendMessage(WM_SETICON, ICON_SMALL, (LPARAM)icon);
    const int cy = ::GetSystemMetrics(SM_CYSMICON);
    // The centre of an icon placed 4 pixels from the left and centred in the height of 26. With 16
    // x 16 small icons that is x = 4 + 8 = 12 and y = 5 + 8 = 13.
    const POINT probe = {4 + ::GetSystemMetrics(SM_CXSMICON) / 2, (26 - cy) / 2 + cy / 2};
    const struct
    {
        const char* what;
        CExtPaintManager& pm;
        // Red means the probe has exactly the icon's colour; a greyed icon and a caption without
        // the icon both give false.
        bool enabled, red;
    } rows[] = {
        {"release 1", r1, true, true},
        {"release 1, disabled frame", r1, false, false},
        {"Luna Blue", luna, true, false},
    };
    for (const auto& row : rows)
    {
        m_frame.EnableWindow(row.enabled);
        PaintDib dib(300, 26);
        row.pm.PaintRibbonFrameCaption(dib.dc(), 0, 300, true, CRect(0, 0, 300, 26), L"", RibbonBar());
        EXPECT_EQ(row.red, dib.Px(probe.x, probe.y) == RGB(200, 0, 0)) << row.what;
    }
    // The icon is destroyed only after the last paint, because WM_SETICON does not take ownership
    // of it.
    m_frame.EnableWindow(TRUE);
    ::DestroyIcon(icon);
}

TEST_F(RibbonLooks, ApplicationButtonArtIsResampledToItsSizeAndMirroredRightToLeft)
{
    Luna luna;
    // Three frames of 46 x 45, each red on the left half and blue on the right.
    luna.m_ribbonSkins[O7::eRibbonFileButton].FromHBITMAP(
        MakeProbeBitmap(46, 135, [](int x, int) { return ArgbOf(x < 23 ? RGB(255, 0, 0) : RGB(0, 0, 255)); }), NULL,
        false, true);
    // Twice the size of one frame in both directions, so the art has to be enlarged.
    CExtRibbonButtonFile* file = Make<CExtRibbonButtonFile>(NULL, RECT{0, 0, 92, 90}, 0, NULL, RibbonBar());

    PaintDib big(92, 90);
    ASSERT_TRUE(luna.PaintRibbonFileButton(big.dc(), file, NULL));
    EXPECT_EQ(RGB(255, 0, 0), big.Px(10, 45));
    EXPECT_EQ(RGB(0, 0, 255), big.Px(80, 45));
    // The last pixel of the button, which shows that the enlarged art reaches the corner.
    EXPECT_EQ(RGB(0, 0, 255), big.Px(91, 89));
    // The filter blends across the seam where a plain stretch would jump.
    int blended = 0;
    // The seam at x = 23 in the art lands near x = 46 here, so columns 40 to 51 surround it. A
    // mixed pixel has both red and blue above zero.
    for (int x = 40; x < 52; ++x)
    {
        const COLORREF c = big.Px(x, 45);
        blended += GetRValue(c) > 0 && GetBValue(c) > 0;
    }
    EXPECT_GT(blended, 0);

    // Right to left: the same art turned over, at its own size.
    CWnd rtl;
    // Child windows inherit the right-to-left layout, so the bar created in this frame is mirrored
    // as well.
    ASSERT_TRUE(
        rtl.CreateEx(WS_EX_LAYOUTRTL, AfxRegisterWndClass(0), L"rtl", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, NULL, 0));
    CExtRibbonButtonFile* mirrored =
        Make<CExtRibbonButtonFile>(NULL, RECT{0, 0, 46, 45}, 0, NULL, CreateRibbonBar(rtl));
    PaintDib small(46, 45);
    ASSERT_TRUE(luna.PaintRibbonFileButton(small.dc(), mirrored, NULL));
    // Mirrored, column 5 shows column 45 - 5 = 40 of the art, which is blue, and column 40 shows
    // column 5, which is red.
    EXPECT_EQ(RGB(0, 0, 255), small.Px(5, 22));
    EXPECT_EQ(RGB(255, 0, 0), small.Px(40, 22));
    // These buttons refer to the bar in this window, so they must go before it is destroyed.
    m_buttons.clear();
    rtl.DestroyWindow();
}

TEST_F(RibbonLooks, BottomLinesFollowTheBarsClientArea)
{
    Luna luna;
    RibbonBar()->MoveWindow(0, 0, 200, 50);
    CRect client;
    RibbonBar()->GetClientRect(&client);
    // Checks that the probes below are meaningful: there are rows above the two lines, and
    // client.right + 5 still lies inside the 220 pixel wide bitmap.
    ASSERT_GT(client.Height(), 4);
    ASSERT_LT(client.right, 210);
    PaintDib dib(220, 60, RGB(255, 255, 255));
    luna.PaintRibbonBarBottomLines(dib.dc(), RibbonBar());
    // The first colour is the lowest row and the second the one above it. With a client height of
    // 50 those are rows 49 and 48, and row 47 must stay white.
    EXPECT_EQ(luna.m_ribbon.bottomLines[0], dib.Px(client.CenterPoint().x, client.bottom - 1));
    EXPECT_EQ(luna.m_ribbon.bottomLines[1], dib.Px(client.CenterPoint().x, client.bottom - 2));
    EXPECT_EQ(RGB(255, 255, 255), dib.Px(client.CenterPoint().x, client.bottom - 3));
    // The bitmap is wider than the bar, so a line drawn past the client area would show here.
    EXPECT_EQ(RGB(255, 255, 255), dib.Px(client.right + 5, client.bottom - 1));
    // No bar, no lines.
    PaintDib none(220, 60, RGB(255, 255, 255));
    luna.PaintRibbonBarBottomLines(none.dc(), NULL);
    EXPECT_EQ(0, ChangedPixelsIn(none, RECT{0, 0, 220, 60}, RGB(255, 255, 255)));
}

TEST_F(RibbonLooks, CaptionTextLeavesRoomForTheApplicationButtonAndQuickAccess)
{
    Luna luna;
    const struct
    {
        // The quick access row has to stay last: its button remains in the bar and would move the
        // left edge for later rows.
        const char* what;
        bool quickAccess, maximized;
        int left, top;
    } rows[] = {
        {"no quick access", false, false, 15, 0},
        {"maximized, the caption is the frame's own", false, true, 15, 3},
        {"quick access buttons below the caption", true, false, 100, 0},
    };
    for (const auto& row : rows)
    {
        if (row.quickAccess && RibbonBar()->GetQuickAccessButtonCount() == 0)
        {
            // A quick access button, sorted into its list by its node's parent (the bar owns it).
            CExtRibbonNodeQuickAccessButtonsCollection* quick = Node<CExtRibbonNodeQuickAccessButtonsCollection>(L"");
            CExtRibbonNode* save = new CExtRibbonNode(301, 301, NULL, 0, _T("Save"));
            // The node needs its parent before the button is inserted, since the parent decides
            // which list the button joins.
            quick->InsertNode(NULL, save);
            CExtRibbonButton* button = new CExtRibbonButton(RibbonBar(), 301);
            button->SetCmdNode(save);
            ASSERT_TRUE(RibbonBar()->InsertSpecButton(-1, button, false));
            // Confirms that the button was sorted into the quick access list; otherwise the
            // expected left edge of 100 would not apply.
            ASSERT_GT(RibbonBar()->GetQuickAccessButtonCount(), 0);
        }
        m_frame.ShowWindow(row.maximized ? SW_SHOWMAXIMIZED : SW_SHOWNOACTIVATE);
        // Set afresh for every row, because the call changes the rectangle in place.
        RECT r = {0, 0, 300, 26};
        luna.AdjustRibbonFrameCaptionTextRect(r, RibbonBar());
        EXPECT_EQ(row.left, r.left) << row.what;
        EXPECT_EQ(row.top, r.top) << row.what;
    }
    m_frame.ShowWindow(SW_RESTORE);
}

TEST_F(RibbonLooks, CaptionSkinsTakeTheSystemCaptionHeight)
{
    Luna luna;
    // Read from the system because the height depends on its settings; only the width of 47 is
    // fixed.
    const int height = ::GetSystemMetrics(SM_CYCAPTION);
    for (int skin : {O7::eRibbonCaptionLeftActive, O7::eRibbonCaptionLeftInactive, O7::eRibbonCaptionRightActive,
                     O7::eRibbonCaptionRightInactive})
    {
        EXPECT_EQ(CSize(47, height), luna.m_ribbonSkins[skin].GetSize()) << skin;
        // The frame size in the metrics has to match the bitmap, or the painting would cut the
        // wrong area out of it.
        EXPECT_EQ(height, luna.m_ribbonSkinMetrics[skin].m_sizeFrame.cy) << skin;
    }
}

// Gives all the themes one return type, so the table can hold a maker for each.
template <class T> std::unique_ptr<CExtPaintManagerOffice2007_Impl> MakeTheme()
{
    return std::unique_ptr<CExtPaintManagerOffice2007_Impl>(new ReadyTheme<T>());
}

TEST_F(RibbonLooks, Release3LooksAddThreeMembersAndInheritTheRest)
{
    const struct
    {
        const char* what;
        std::function<std::unique_ptr<CExtPaintManagerOffice2007_Impl>()> make;
        // The first three differ between the R2 and R3 rows; the tab strip height follows the
        // colour instead, 26 for the blue looks and 24 for the others.
        int collapsedHeight, captionOffsetY, quickAccessY, tabStripHeight;
    } rows[] = {
        {"R2 Luna Blue", MakeTheme<CExtPaintManagerOffice2007_R2_LunaBlue>, 2, 0, 2, 26},
        {"R2 Silver", MakeTheme<CExtPaintManagerOffice2007_R2_Silver>, 2, 0, 2, 24},
        {"R2 Obsidian", MakeTheme<CExtPaintManagerOffice2007_R2_Obsidian>, 2, 0, 2, 24},
        {"R3 Luna Blue", MakeTheme<CExtPaintManagerOffice2007_R3_LunaBlue>, 3, -1, 0, 26},
        {"R3 Silver", MakeTheme<CExtPaintManagerOffice2007_R3_Silver>, 3, -1, 0, 24},
        {"R3 Obsidian", MakeTheme<CExtPaintManagerOffice2007_R3_Obsidian>, 3, -1, 0, 24},
        {"Blue", MakeTheme<CExtPaintManagerOffice2007_Blue>, 3, -1, 0, 26},
        {"Silver", MakeTheme<CExtPaintManagerOffice2007_Silver>, 3, -1, 0, 24},
        {"Black", MakeTheme<CExtPaintManagerOffice2007_Black>, 3, -1, 0, 24},
    };
    for (const auto& row : rows)
    {
        // Each theme is built when its row is reached and freed at the end of the pass, so only
        // one of them exists at a time.
        auto pm = row.make();
        EXPECT_EQ(row.collapsedHeight, pm->GetRibbonPageCollapsedHeight(NULL)) << row.what;
        EXPECT_EQ(row.captionOffsetY, pm->m_ribbon.groupCaptionOffset.y) << row.what;
        EXPECT_EQ(row.quickAccessY, pm->m_ribbon.quickAccessOffset.y) << row.what;
        EXPECT_EQ(row.tabStripHeight, pm->GetRibbonTabStripHeight(NULL)) << row.what;
        // Inherited unchanged from Luna Blue's members.
        EXPECT_EQ(45, pm->m_ribbon.fileButtonFrameHeight) << row.what;
        // Unlike the flags of the drawn caption, these do not include DT_NOPREFIX.
        EXPECT_EQ(UINT(DT_CENTER | DT_VCENTER | DT_SINGLELINE), pm->GetRibbonFrameCaptionTextFlags(NULL)) << row.what;
        EXPECT_TRUE(pm->HasRibbonGroupCaption(NULL)) << row.what;
    }
}
} // namespace
