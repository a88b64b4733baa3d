// Whether the frame is themed, its non-client size, region and painting.
#include "FrameTestUtil.h"

namespace
{
// Three ways to end up with the system's frame: the base theme, a test theme that declines, and
// composition switched on.
enum class Mode
{
    BaseTheme,
    HighContrast,
    Composition,
};
} // namespace

TEST_F(NcFrameTest, SystemFrameStaysWhenTheThemeDeclinesOrCompositionIsOn)
{
    const Mode modes[] = {Mode::BaseTheme, Mode::HighContrast, Mode::Composition};
    for (Mode mode : modes)
    {
        SCOPED_TRACE((int)mode);
        // Taken before the base theme is installed. In that mode the pointer is not followed
        // afterwards; the paint counts are compared in the other two.
        CTestFrameTheme* theme = m_theme;
        if (mode == Mode::BaseTheme)
            InstallBaseTheme();
        else if (mode == Mode::HighContrast)
            m_theme->m_bSupported = false;
        else
            FakeComposition::s_enabled = TRUE;
        CTestNcFrame* frame = MakeFrame();
        ASSERT_NE(nullptr, frame);
        const int painted = theme != NULL && mode != Mode::BaseTheme ? theme->m_nPaintCount : 0;
        ::RedrawWindow(frame->m_hWnd, NULL, NULL, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
        Pump();
        // WS_CAPTION is WS_BORDER and WS_DLGFRAME together, so equality shows that the border bit
        // was not taken off.
        EXPECT_EQ(WS_CAPTION, frame->GetStyle() & WS_CAPTION);
        EXPECT_FALSE(HasRegion(frame->m_hWnd));
        // Grown from an empty rectangle, expected ends up as wide as the system's left and right
        // borders together, which is what the client must lack in width.
        CRect client, expected(0, 0, 0, 0);
        frame->GetClientRect(&client);
        ::AdjustWindowRectEx(&expected, frame->GetStyle(), FALSE, frame->GetExStyle());
        CRect window;
        frame->GetWindowRect(&window);
        EXPECT_EQ(window.Width() - expected.Width(), client.Width());
        if (mode != Mode::BaseTheme)
        {
            EXPECT_EQ(painted, theme->m_nPaintCount);
        }
        frame->DestroyWindow();
        // Back to the test theme, composition off.
        if (mode == Mode::BaseTheme)
        {
            // The member has to follow the installed theme, as the code below and the next pass
            // set its flag through it.
            m_theme = new CTestFrameTheme;
            g_PaintManagerHolder.InstallPaintManager(m_theme);
        }
        m_theme->m_bSupported = true;
        FakeComposition::s_enabled = FALSE;
    }
}

TEST_F(NcFrameTest, ThemedFrameDropsTheBorderShrinksTheClientAndAppliesTheRegion)
{
    CTestNcFrame* frame = MakeFrame();
    ASSERT_NE(nullptr, frame);
    EXPECT_EQ(0u, frame->GetStyle() & WS_BORDER);
    // The window lost its border bit, but the saved style keeps the style that was asked for,
    // complete.
    EXPECT_EQ((DWORD)WS_OVERLAPPEDWINDOW, frame->GetSavedStyle() & WS_OVERLAPPEDWINDOW);
    CRect window, client;
    frame->GetWindowRect(&window);
    frame->GetClientRect(&client);
    frame->ClientToScreen(&client);
    const int b = CTestFrameTheme::kBorder, c = CTestFrameTheme::kCaption;
    // The top loses 4 + 24 = 28 pixels, the other sides 4.
    EXPECT_EQ(CRect(window.left + b, window.top + b + c, window.right - b, window.bottom - b), client);
    EXPECT_TRUE(HasRegion(frame->m_hWnd));

    // The host's CalcWindowRect is the inverse.
    CRect r(0, 0, 100, 50);
    frame->CalcWindowRect(&r, CWnd::adjustBorder);
    // A client of 100 by 50 grows to -4,-28,104,54.
    EXPECT_EQ(CRect(-b, -b - c, 100 + b, 50 + b), r);
}

TEST_F(NcFrameTest, WindowWithoutBorderInItsSavedStyleGetsNoRegion)
{
    // WS_DLGFRAME without WS_BORDER is half a caption style, so the saved style has no border bit.
    CTestNcFrame* frame = MakeFrame(WS_POPUP | WS_DLGFRAME | WS_SYSMENU);
    ASSERT_NE(nullptr, frame);
    EXPECT_EQ(0u, frame->GetSavedStyle() & WS_BORDER);
    frame->SetWindowPos(NULL, 0, 0, 300, 200, SWP_NOMOVE | SWP_NOZORDER);
    Pump();
    EXPECT_FALSE(HasRegion(frame->m_hWnd));
    // The theme counts the regions it hands out, so 0 shows that none was made, not even one
    // dropped later.
    EXPECT_EQ(0, m_theme->m_nRegionCount);
}

TEST_F(NcFrameTest, LockedFrameGivesTheWholeWindowAsClient)
{
    CTestNcFrame* frame = MakeFrame();
    ASSERT_NE(nullptr, frame);
    frame->AdjustNcLock(true);
    EXPECT_FALSE(frame->RecalcFrame()); // frame changes wait
    // With FALSE as wParam, WM_NCCALCSIZE takes one rectangle: the window going in, the client
    // coming out. If it is unchanged, the non-client area is zero.
    RECT r = {10, 10, 200, 100};
    const RECT before = r;
    EXPECT_EQ(0, frame->SendMessage(WM_NCCALCSIZE, FALSE, (LPARAM)&r));
    EXPECT_TRUE(::EqualRect(&before, &r));
    frame->AdjustNcLock(false);
    EXPECT_FALSE(frame->IsNcLocked());
}

TEST_F(NcFrameTest, PaintReceivesRectanglesAndButtonStates)
{
    struct Case
    {
        const char* name;
        DWORD style;
        bool greyClose;
        int hoverOn; // 0 none, else the system command under the cursor
        bool press;
        // As the cases use them: 0 absent or greyed, 1 normal, 2 under the cursor, 3 pressed.
        int minState, maxState, closeState;
    };
    const Case cases[] = {
        {"all buttons", WS_OVERLAPPEDWINDOW, false, 0, false, 1, 1, 1},
        {"no maximize box", WS_OVERLAPPEDWINDOW & ~WS_MAXIMIZEBOX, false, 0, false, 1, 0, 1},
        {"close greyed", WS_OVERLAPPEDWINDOW, true, 0, false, 1, 1, 0},
        {"hover close", WS_OVERLAPPEDWINDOW, false, SC_CLOSE, false, 1, 1, 2},
        {"press minimize", WS_OVERLAPPEDWINDOW, false, SC_MINIMIZE, true, 3, 1, 1},
        {"no system menu", WS_OVERLAPPED | WS_CAPTION | WS_THICKFRAME, false, 0, false, 0, 0, 0},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.name);
        CTestNcFrame* frame = MakeFrame(k.style);
        ASSERT_NE(nullptr, frame);
        frame->m_bSwallowSysCommand = true;
        if (k.greyClose)
            ::EnableMenuItem(::GetSystemMenu(frame->m_hWnd, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
        if (k.hoverOn != 0)
        {
            RECT button;
            frame->GetCaptionButtonRect(button, k.hoverOn);
            // The mouse messages carry no position, so the cursor itself is put over the button
            // first.
            CursorAt(frame, Center(button));
            frame->SendMessage(WM_NCMOUSEMOVE, HTCAPTION, 0);
            if (k.press)
                frame->SendMessage(WM_NCLBUTTONDOWN, HTCAPTION, 0);
        }
        // A wParam of 1 asks for the whole frame; m_last then holds the arguments of this paint.
        frame->SendMessage(WM_NCPAINT, 1, 0);
        const CTestFrameTheme::PaintCall& p = m_theme->m_last;
        CRect window, client;
        frame->GetWindowRect(&window);
        frame->GetClientRect(&client);
        frame->ClientToScreen(&client);
        // Client first: the offset needs window.left and window.top, which the next line sets to
        // 0.
        client.OffsetRect(-window.left, -window.top);
        window.OffsetRect(-window.left, -window.top);
        EXPECT_EQ(window, CRect(p.window));
        EXPECT_EQ(client, CRect(p.client));
        EXPECT_EQ(CString(_T("Frame test")), p.text_);
        EXPECT_EQ(0, p.helpState);
        EXPECT_EQ(k.minState, p.minimizeState);
        EXPECT_EQ(k.maxState, p.maximizeState);
        EXPECT_EQ(k.closeState, p.closeState);
        EXPECT_TRUE(p.enabled);
        EXPECT_FALSE(p.maximized);
        if (k.style & WS_SYSMENU)
        {
            // The layout of the theme reaches the paint unchanged.
            EXPECT_EQ(window.right - CTestFrameTheme::kBorder - 2, p.close.right);
            EXPECT_LT(p.text.right, p.close.left);
        }
        // The press case sends no button up, so a capture it took is released here and cannot
        // reach the next case.
        if (::GetCapture() == frame->m_hWnd)
            ::ReleaseCapture();
        frame->DestroyWindow();
    }
}

TEST_F(NcFrameTest, CaptionIsRepaintedOnTitleAndActivationChanges)
{
    CTestNcFrame* frame = MakeFrame();
    ASSERT_NE(nullptr, frame);
    int painted = m_theme->m_nPaintCount;
    frame->SetWindowText(_T("New title"));
    // No Pump in between: the new title must be painted before SetWindowText returns.
    EXPECT_GT(m_theme->m_nPaintCount, painted);
    EXPECT_EQ(CString(_T("New title")), m_theme->m_last.text_);

    // The system never draws its own caption: WM_NCACTIVATE is answered here.
    painted = m_theme->m_nPaintCount;
    // TRUE lets the activation change go on; the repaint waits for WM_ACTIVATE.
    EXPECT_EQ(TRUE, frame->SendMessage(WM_NCACTIVATE, FALSE, 0));
    EXPECT_EQ(painted, m_theme->m_nPaintCount);
    frame->SendMessage(WM_ACTIVATE, WA_INACTIVE, 0);
    EXPECT_GT(m_theme->m_nPaintCount, painted);
    frame->SendMessage(WM_ACTIVATE, WA_ACTIVE, 0);
    EXPECT_TRUE(m_theme->m_last.active);
}
