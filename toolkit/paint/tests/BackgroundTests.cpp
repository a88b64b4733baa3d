// Backgrounds: the frame-area gradient under a dialog and its children, the
// bar-area walk to the tool-bar containers of docked and floating bars, a docked
// bar's own band, the 8-bit answer, and the client-area skin with its gradient.
#include "PaintTestHarness.h"

#include "FixedToolBar.h"
#include "bars/ExtControlBar.h"
#include "paint/PaintSubjectQueries.h"

namespace
{

// No test here fakes toolkit objects any more.
class FakeBarState : public CExtPaintSubjectQueries
{
};

// Swaps the global subject queries for the test's own object and works on the globally installed
// theme, so TearDown has to undo both for the tests that follow.
class Backgrounds : public ::testing::Test
{
protected:
    // Fetches the manager again after the install, because m_pm must point at the theme now
    // installed. Tests that run through several themes call this once per case.
    void Install(CRuntimeClass* rc)
    {
        ASSERT_TRUE(g_PaintManagerHolder.InstallPaintManagerByClass(rc));
        m_pm = g_PaintManagerHolder.GetInstalled();
    }
    void SetUp() override
    {
        m_facts.WithoutMsimg32(); // exact band colours
        m_facts.SetDisplayBitsPerPixel(32);
        // The call hands back the queries that were in force; they are kept for TearDown.
        m_saved = ExtSetPaintSubjectQueries(&m_state);
    }
    void TearDown() override
    {
        // Must happen before the fixture is destroyed, or the global pointer would be left on the
        // dead m_state.
        ExtSetPaintSubjectQueries(m_saved);
        g_PaintManagerHolder.InstallPaintManagerByClass(RUNTIME_CLASS(CExtPaintManagerOffice2007_R2_LunaBlue));
    }
    HolderFactsScope m_facts;
    FakeBarState m_state;
    CExtPaintSubjectQueries* m_saved = nullptr;
    CExtPaintManager* m_pm = nullptr;
};

TEST_F(Backgrounds, ADialogGetsTheFrameGradientAndAChildItsSlice)
{
    Install(RUNTIME_CLASS(CExtPaintManagerOffice2003));
    const COLORREF c0 = m_pm->GetColor(3000), c1 = m_pm->GetColor(3001);
    // With equal colours a plain fill would satisfy the pixel checks below.
    ASSERT_NE(c0, c1);
    CWnd dialog;
    // A popup 800 x 200 without a border, so its client area has the size of the DIB and the two
    // share coordinates.
    ASSERT_TRUE(dialog.CreateEx(0, _T("STATIC"), _T("dialog"), WS_POPUP, CRect(10, 10, 810, 210), NULL, 0));
    CWnd button;
    ASSERT_TRUE(button.Create(_T("STATIC"), NULL, WS_CHILD, CRect(600, 50, 720, 80), &dialog, 1));

    PaintDib whole(800, 200);
    ASSERT_TRUE(m_pm->PaintBarAreaBackground(true, whole.dc(), &dialog));
    // The blend runs from colour 3001 at the left to 3000, which is reached by x 686 and then held
    // to the right edge; x 400 is still inside the blend.
    EXPECT_EQ(c1, whole.Px(0, 100));
    EXPECT_EQ(c0, whole.Px(686, 100));
    EXPECT_EQ(c0, whole.Px(799, 100));
    EXPECT_NE(c0, whole.Px(400, 100));

    PaintDib part(120, 30);
    ASSERT_TRUE(m_pm->PaintBarAreaBackground(true, part.dc(), &button));
    // The child starts at (600, 50) in the dialog, so its x 85, 86 and 87 are the dialog's 685 to
    // 687, on both sides of the point where the end colour is expected. A gradient started afresh
    // in the child would differ here.
    for (int x : {0, 50, 85, 86, 87, 119})
        EXPECT_EQ(whole.Px(600 + x, 50 + 10), part.Px(x, 10)) << x;

    // Window coordinates: the same picture for a window without a border.
    PaintDib window(120, 30);
    ASSERT_TRUE(m_pm->PaintBarAreaBackground(false, window.dc(), &button));
    EXPECT_EQ(part.Px(30, 5), window.Px(30, 5));
    // The child goes before its parent, while both CWnd objects are still in scope.
    button.DestroyWindow();
    dialog.DestroyWindow();
}

TEST_F(Backgrounds, LunaBlueFillsTheFrameAreaWithItsSingleBaseColour)
{
    Install(RUNTIME_CLASS(CExtPaintManagerOffice2007_R2_LunaBlue));
    CWnd dialog;
    ASSERT_TRUE(dialog.CreateEx(0, _T("STATIC"), _T("dialog"), WS_POPUP, CRect(0, 0, 300, 100), NULL, 0));
    PaintDib dib(300, 100);
    ASSERT_TRUE(m_pm->PaintBarAreaBackground(true, dib.dc(), &dialog));
    // Colours 3000 and 3001 are both the scheme base: one plain fill, no gradient.
    const COLORREF c0 = m_pm->GetColor(3000);
    ASSERT_EQ(c0, m_pm->GetColor(3001));
    // Opposite corners, so a gradient in either direction would show up as a difference.
    EXPECT_EQ(c0, dib.Px(0, 0));
    EXPECT_EQ(c0, dib.Px(299, 99));
    dialog.DestroyWindow();
}

TEST_F(Backgrounds, AtEightBitsTheOfficeLooksLeaveTheBackgroundToTheCaller)
{
    Install(RUNTIME_CLASS(CExtPaintManagerOffice2007_R2_LunaBlue));
    // The depth drops after the theme is installed: the same manager object is expected to change
    // its answers at 8 bits and to change them back at 16 further down.
    m_facts.SetDisplayBitsPerPixel(8);
    CWnd dialog;
    ASSERT_TRUE(dialog.CreateEx(0, _T("STATIC"), _T("dialog"), WS_POPUP, CRect(0, 0, 50, 50), NULL, 0));
    EXPECT_FALSE(m_pm->IsInheritedBackgroundEnabled(&dialog));
    // The fill is a marker: a refusal must also leave the DIB untouched, because the caller then
    // paints the background itself.
    PaintDib dib(50, 50, RGB(1, 2, 3));
    EXPECT_FALSE(m_pm->PaintBarAreaBackground(true, dib.dc(), &dialog));
    EXPECT_EQ(RGB(1, 2, 3), dib.Px(25, 25));
    m_facts.SetDisplayBitsPerPixel(16);
    EXPECT_TRUE(m_pm->IsInheritedBackgroundEnabled(&dialog));
    dialog.DestroyWindow();
}

TEST_F(Backgrounds, AComboInADockedToolBarShowsTheToolBarGradient)
{
    CFrameWnd* frame = nullptr;
    PaintTestToolBar* toolBar = nullptr;
    // The helper fills both pointers through references; after a fatal failure inside it they
    // could still be null, so the test stops here.
    ASSERT_NO_FATAL_FAILURE(CreateToolBarFrame(frame, toolBar));
    CWnd combo;
    // 60 x 22, the size of the DIB it is later painted into.
    ASSERT_TRUE(combo.Create(_T("STATIC"), NULL, WS_CHILD, CRect(50, 5, 110, 27), toolBar, 3));

    struct Case
    {
        CRuntimeClass* theme;
        UINT side; // 0: floating
        bool floating, horizontal;
    } cases[] = {
        {RUNTIME_CLASS(CExtPaintManagerOffice2007_R2_LunaBlue), AFX_IDW_DOCKBAR_TOP, false, true},
        {RUNTIME_CLASS(CExtPaintManagerOffice2007_R2_LunaBlue), AFX_IDW_DOCKBAR_LEFT, false, false},
        {RUNTIME_CLASS(CExtPaintManagerOffice2003), 0, true, true},
    };
    for (const Case& c : cases)
    {
        // Changes the theme under a tool bar that already exists; m_pm is the new look from here
        // on.
        Install(c.theme);
        if (c.side != 0)
            frame->DockControlBar(toolBar, c.side);
        else
            toolBar->FloatControlBar(CPoint(500, 400));
        // Brings the layout up to date before the state and the rectangles are read.
        frame->RecalcLayout();
        ASSERT_EQ(c.floating, toolBar->IsFloating());
        ASSERT_EQ(c.horizontal, !toolBar->IsDockedVertically());
        // What the tool bar's client area shows, painted directly.
        CRect client;
        toolBar->GetClientRect(&client);
        PaintDib ref(client.Width(), client.Height());
        // The reference uses the colours of the container: a floating bar shows the frame gradient
        // of 3001 and 3000, a docked one the three-colour bar gradient of 3039 to 3041, turned by
        // the docking side.
        if (c.floating)
            CExtPaintManager::PaintGradientRect(ref.dc(), client, m_pm->GetColor(3001), m_pm->GetColor(3000), true,
                                                256);
        else
            CExtPaintManager::PaintGradientRect2(ref.dc(), client, m_pm->GetColor(3039), m_pm->GetColor(3040),
                                                 m_pm->GetColor(3041), c.horizontal, 5, 11, 256);
        // If the reference were one flat colour, the comparison would say nothing about position.
        ASSERT_NE(ref.Px(0, 0), ref.Px(client.Width() - 1, client.Height() - 1));
        PaintDib dib(60, 22);
        ASSERT_TRUE(m_pm->PaintBarAreaBackground(true, dib.dc(), &combo));
        // Where the combo sits now: the bar's layout may have moved it.
        CRect at;
        // Through screen coordinates into the tool bar's client area, which is the coordinate
        // system of the reference picture.
        combo.GetWindowRect(&at);
        toolBar->ScreenToClient(&at);
        // Two opposite corners, the middle and one more point of the 60 x 22 area; a slice taken
        // at a wrong offset or direction differs at some of them.
        for (POINT p : {POINT{0, 0}, POINT{30, 10}, POINT{59, 21}, POINT{10, 16}})
            EXPECT_EQ(ref.Px(at.left + p.x, at.top + p.y), dib.Px(p.x, p.y))
                << at.left << "," << at.top << " " << c.theme->m_lpszClassName << " " << c.floating << c.horizontal
                << " at " << p.x << "," << p.y;
        if (c.floating)
            continue;
        // The bar's own rounded band: its gradient runs across the bar, as the row behind it does.
        PaintDib bar(client.Width(), client.Height());
        m_pm->PaintControlBarClientArea(bar.dc(), client, toolBar);
        const int w = client.Width(), h = client.Height();
        // Two points on the bar's long axis, 8 pixels in from either end to stay clear of the
        // rounded corners. The colour must be the same at both.
        const POINT along[2] = {c.horizontal ? POINT{8, h / 2} : POINT{w / 2, 8},
                                c.horizontal ? POINT{w - 8, h / 2} : POINT{w / 2, h - 8}};
        // Two points on the short axis near opposite edges, where the gradient must have changed.
        const POINT across[2] = {c.horizontal ? POINT{w / 2, 2} : POINT{2, h / 2},
                                 c.horizontal ? POINT{w / 2, h - 3} : POINT{w - 3, h / 2}};
        EXPECT_EQ(bar.Px(along[0].x, along[0].y), bar.Px(along[1].x, along[1].y)) << c.horizontal;
        EXPECT_NE(bar.Px(across[0].x, across[0].y), bar.Px(across[1].x, across[1].y)) << c.horizontal;
    }
    // The combo is destroyed first, since destroying the frame takes the tool bar, its parent,
    // along.
    combo.DestroyWindow();
    frame->DestroyWindow();
}

TEST_F(Backgrounds, ClientAreaShowsTheSkinOnTopAndTheGradientBelow)
{
    Install(RUNTIME_CLASS(CExtPaintManagerOffice2007_R2_LunaBlue));
    // The skins and gradient colours are members of the Office 2007 implementation class; the cast
    // holds because the class installed above derives from it.
    auto* o7 = static_cast<CExtPaintManagerOffice2007_Impl*>(m_pm);
    const COLORREF left = RGB(200, 0, 0), stretched = RGB(0, 0, 200);
    // Two flat colours that meet at x 42, so the edge tells which columns are copied as they are
    // and which are stretched.
    HBITMAP probe = MakeProbeBitmap(50, 20, [&](int x, int) { return ArgbOf(x < 42 ? left : stretched); });
    o7->m_skins[CExtPaintManagerOffice2007_Impl::eSkinClientArea].FromHBITMAP(probe);
    ::DeleteObject(probe);
    CWnd host;
    ASSERT_TRUE(host.CreateEx(0, _T("STATIC"), _T("host"), WS_POPUP, CRect(0, 0, 300, 120), NULL, 0));
    PaintDib dib(300, 120);
    EXPECT_TRUE(m_pm->PaintClientAreaBackground(dib.dc(), &host));
    // Column 41 is the last one copied unstretched and 42 the first of the stretched rest, which
    // fills the 300 pixels up to x 299. Row 19 is the last row of the skin.
    EXPECT_EQ(left, dib.Px(41, 10));
    EXPECT_EQ(stretched, dib.Px(42, 10));
    EXPECT_EQ(stretched, dib.Px(299, 19));
    // The gradient below: colour 2 exactly where the lower half starts (first band).
    const int split = 20 + ::MulDiv(100, 2, 3);
    EXPECT_EQ(o7->m_clrClientAreaGradient[1], dib.Px(150, split - 1));
    EXPECT_EQ(o7->m_clrClientAreaGradient[2], dib.Px(150, 119));

    // A colour of -1 turns the look off: the base face colour.
    o7->m_clrClientAreaGradient[1] = COLORREF(-1);
    PaintDib plain(300, 120);
    EXPECT_TRUE(m_pm->PaintClientAreaBackground(plain.dc(), &host));
    EXPECT_EQ(::GetSysColor(COLOR_BTNFACE), plain.Px(10, 10));
    host.DestroyWindow();
}

} // namespace
