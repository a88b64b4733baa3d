// Bar metrics of the themes on toolkit bars docked at the top, at a side
// and floating, and a bar placed in a frame without docking: the
// rectangle adjustment, the layout gap, the floating gradient and the fixed
// bar's non-client rectangle.
#include "PaintTestHarness.h"

#include <afxext.h>

#include "bars/ExtControlBar.h"

namespace
{

// A fixed toolkit bar of a fixed size.
class CPlainBar : public CExtControlBar
{
public:
    CPlainBar() { m_dwBarFlags |= kFixedMode; }
    // The CBRS_ bits go into m_dwStyle, where MFC keeps a bar's alignment and borders, and not
    // into the window style. The window starts with an empty rectangle; the frame's layout sizes
    // the docked bars later.
    BOOL Create(CWnd* parent, UINT id, DWORD barStyle)
    {
        m_dwStyle = barStyle;
        return CWnd::Create(NULL, _T("bar"), WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), parent, id);
    }
    // The size hangs on the orientation alone, 80 x 24 lying and 24 x 80 standing, so the layout
    // does not depend on any content.
    CSize CalcFixedLayout(BOOL, BOOL horizontal) override { return horizontal ? CSize(80, 24) : CSize(24, 80); }
    void OnUpdateCmdUI(CFrameWnd*, BOOL) override {}
};

// Turns the high contrast answer on for whichever theme it derives from, so the tests need not
// touch the system setting.
template <class Base> class HighContrastTheme : public Base
{
public:
    bool IsHighContrast() const override { return true; }
};

// A hidden frame with docking on every side: a bar docked at the top, one at
// the left, one floating; and a bar aligned left in a window that is not a
// frame, so it has no dock site.
// Built once: a floating frame that is shown and hidden costs seconds
// under Wine without a window manager.
class BarMetrics : public testing::Test
{
protected:
    // The values index s_bars, the control ids and the test loops. A new place goes before
    // kPlaces, which serves as the count.
    enum Place
    {
        kTop,
        kLeft,
        kFloating,
        kNoDockSite,
        kPlaces
    };
    // Shared by the tests of the suite and not rebuilt between them, so a test that changes a bar
    // has to put it back.
    static inline CFrameWnd* s_frame = nullptr;
    static inline CWnd* s_plainParent = nullptr;
    static inline CPlainBar* s_bars[kPlaces] = {};

    static void SetUpTestSuite()
    {
        s_frame = new CFrameWnd;
        ASSERT_TRUE(s_frame->Create(NULL, _T("bars"), WS_OVERLAPPEDWINDOW, CRect(0, 0, 600, 400)));
        // Creates the frame's dock bars. DockControlBar below finds them by their ids, so this
        // step comes first.
        s_frame->EnableDocking(CBRS_ALIGN_ANY);
        s_plainParent = new CWnd;
        ASSERT_TRUE(s_plainParent->CreateEx(0, _T("STATIC"), _T("host"), WS_POPUP, CRect(0, 0, 200, 200), NULL, 0));
        const UINT ids[kPlaces] = {301, 302, 303, 304};
        for (int i = 0; i < kPlaces; ++i)
        {
            s_bars[i] = new CPlainBar;
            // The bar deletes itself when its window is destroyed, so s_bars owns nothing and the
            // teardown has no delete for the bars.
            s_bars[i]->m_bAutoDelete = TRUE;
            ASSERT_TRUE(s_bars[i]->Create(i == kNoDockSite ? s_plainParent : (CWnd*)s_frame, ids[i],
                                          i == kNoDockSite ? CBRS_LEFT : CBRS_TOP));
        }
        // The fourth bar is left out because it has to keep a null m_pDockSite, which SetUp
        // demands.
        for (int i : {kTop, kLeft, kFloating})
            s_bars[i]->EnableDocking(CBRS_ALIGN_ANY);
        s_frame->DockControlBar(s_bars[kTop], AFX_IDW_DOCKBAR_TOP);
        s_frame->DockControlBar(s_bars[kLeft], AFX_IDW_DOCKBAR_LEFT);
        // MFC moves the bar into a small floating frame with its own dock bar, so its parent frame
        // is no longer s_frame.
        s_frame->FloatControlBar(s_bars[kFloating], CPoint(700, 500));
        s_frame->RecalcLayout();
    }
    // A CFrameWnd deletes itself once its window is gone, so its pointer is just cleared. A plain
    // CWnd does not and needs the delete. The pointers may still be null if the setup stopped
    // early.
    static void TearDownTestSuite()
    {
        if (s_frame != nullptr)
            s_frame->DestroyWindow();
        s_frame = nullptr;
        if (s_plainParent != nullptr)
            s_plainParent->DestroyWindow();
        delete s_plainParent;
        s_plainParent = nullptr;
    }
    // Checks the states on which the expected values rest: the floating bar sits in a frame other
    // than s_frame, and the last bar has no dock site.
    void SetUp() override
    {
        ASSERT_NE(nullptr, s_frame);
        ASSERT_NE((CDockBar*)NULL, s_bars[kFloating]->m_pDockBar) << "floats in a dock bar of its own";
        ASSERT_NE(s_frame, s_bars[kFloating]->GetParentFrame());
        ASSERT_EQ((CFrameWnd*)NULL, s_bars[kNoDockSite]->m_pDockSite);
        // Border bits that docking may have set play no part here.
        for (CPlainBar* bar : s_bars)
            bar->m_dwStyle &= ~CBRS_BORDER_ANY;
        m_facts.SetDisplayBitsPerPixel(32);
    }
    static CPlainBar* Bar(int place) { return s_bars[place]; }

    // Works on a copy of a fixed 100 x 50 rectangle at (10, 10), so the insets can be read from
    // the result: 12, 11, 108, 59 means two pixels at the left and right and one at the top and
    // bottom.
    static RECT Adjusted(CExtPaintManager& pm, int place)
    {
        RECT r = {10, 10, 110, 60};
        pm.AdjustBarRect(Bar(place), r);
        return r;
    }
    static bool Same(const RECT& r, int left, int top, int right, int bottom)
    {
        return r.left == left && r.top == top && r.right == right && r.bottom == bottom;
    }
    static bool Same(const RECT& r, const RECT& expected) { return ::EqualRect(&r, &expected) != FALSE; }

    HolderFactsScope m_facts;
};

} // namespace

// The base and native themes take two pixels off the ends of the bar and one off its long sides,
// so the numbers swap with the orientation. XP and the high contrast theme take one pixel off
// every side, and Office 2003 takes nothing.
TEST_F(BarMetrics, AdjustBarRectDeflatesByTheThemeAndTheDockSide)
{
    CExtPaintManager base;
    CExtPaintManagerNativeXP native;
    CExtPaintManagerXP xp;
    CExtPaintManagerOffice2003 office;
    HighContrastTheme<CExtPaintManagerOffice2007_R2_LunaBlue> contrast;
    for (int place = 0; place < kPlaces; ++place)
    {
        // The bar without a dock site was created with CBRS_LEFT and so counts as vertical. The
        // floating bar counts as horizontal here.
        bool vertical = place == kLeft || place == kNoDockSite;
        const RECT byBase = vertical ? RECT{11, 12, 109, 58} : RECT{12, 11, 108, 59};
        EXPECT_TRUE(Same(Adjusted(base, place), byBase)) << place;
        EXPECT_TRUE(Same(Adjusted(native, place), byBase)) << place;
        EXPECT_TRUE(Same(Adjusted(xp, place), 11, 11, 109, 59)) << place;
        EXPECT_TRUE(Same(Adjusted(office, place), 10, 10, 110, 60)) << place;
        EXPECT_TRUE(Same(Adjusted(contrast, place), 11, 11, 109, 59)) << place;
    }
    // With 8 bits per pixel Office 2003 gives up its own answer and insets by one pixel like XP.
    m_facts.SetDisplayBitsPerPixel(8);
    EXPECT_TRUE(Same(Adjusted(office, kTop), 11, 11, 109, 59));
    RECT r = {1, 1, 5, 5};
    // A null bar leaves the rectangle as it was.
    base.AdjustBarRect(NULL, r);
    EXPECT_TRUE(Same(r, 1, 1, 5, 5));
}

// The Office themes close the gap from 6 to 0 and use the gradient for the floating bar alone.
// High contrast takes both away again, so that theme answers like the base one in every place.
TEST_F(BarMetrics, LayoutGapAndFloatingGradient)
{
    CExtPaintManager base;
    CExtPaintManagerXP xp;
    CExtPaintManagerOffice2003 office;
    CExtPaintManagerOffice2007_R2_LunaBlue luna;
    HighContrastTheme<CExtPaintManagerOffice2003> contrast;
    struct Case
    {
        int place;
        int gapOffice;
        bool gradientOffice;
    } cases[] = {
        {kTop, 6, false},
        {kLeft, 6, false},
        {kFloating, 0, true},
        {kNoDockSite, 6, false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(6, base.GetBarLayoutGap(Bar(c.place))) << c.place;
        EXPECT_EQ(6, xp.GetBarLayoutGap(Bar(c.place))) << c.place;
        EXPECT_EQ(c.gapOffice, office.GetBarLayoutGap(Bar(c.place))) << c.place;
        EXPECT_EQ(c.gapOffice, luna.GetBarLayoutGap(Bar(c.place))) << c.place;
        EXPECT_EQ(6, contrast.GetBarLayoutGap(Bar(c.place))) << c.place;
        EXPECT_FALSE(base.UsesFloatingBarGradient(Bar(c.place))) << c.place;
        EXPECT_FALSE(xp.UsesFloatingBarGradient(Bar(c.place))) << c.place;
        EXPECT_EQ(c.gradientOffice, office.UsesFloatingBarGradient(Bar(c.place))) << c.place;
        EXPECT_EQ(c.gradientOffice, luna.UsesFloatingBarGradient(Bar(c.place))) << c.place;
        EXPECT_FALSE(contrast.UsesFloatingBarGradient(Bar(c.place))) << c.place;
    }
    // With 256 colours the Office looks fall back to the plain ones.
    m_facts.SetDisplayBitsPerPixel(8);
    // The floating bar is asked because its answers change with the colour depth: 0 becomes 6 and
    // the gradient goes.
    EXPECT_EQ(6, office.GetBarLayoutGap(Bar(kFloating)));
    EXPECT_FALSE(office.UsesFloatingBarGradient(Bar(kFloating)));
    EXPECT_EQ(6, base.GetBarLayoutGap(NULL));
    EXPECT_FALSE(office.UsesFloatingBarGradient(NULL));
}

// The borders are taken off a 100 x 50 rectangle. Lying, 1, 2, 3, 4 give left 1, top 2, right 100
// - 3 = 97 and bottom 50 - 4 = 46. Turned, the top border moves to the left and the bottom one to
// the right: left 2, top 1, right 100 - 4 = 96, bottom 50 - 3 = 47.
TEST_F(BarMetrics, FixedBarNcRectIsTheBarsInsideRectInItsOrientation)
{
    CExtPaintManagerOffice2007_R2_LunaBlue pm;
    struct Case
    {
        int place;
        RECT expected;
    } cases[] = {
        // Borders 1, 2, 3, 4 (left, top, right, bottom); turned when not docked horizontally.
        {kTop, {1, 2, 97, 46}},
        {kLeft, {2, 1, 96, 47}},
        {kFloating, {2, 1, 96, 47}},
        {kNoDockSite, {2, 1, 96, 47}},
    };
    for (const Case& c : cases)
    {
        Bar(c.place)->SetBorders(1, 2, 3, 4);
        RECT r = {0, 0, 100, 50};
        pm.CalcFixedBarNcRect(Bar(c.place), r);
        EXPECT_TRUE(EqualRect(&c.expected, &r))
            << c.place << ": " << r.left << "," << r.top << "," << r.right << "," << r.bottom;
        // The bars outlive the test, so the borders go back to zero.
        Bar(c.place)->SetBorders(0, 0, 0, 0);
    }
    // Without a dock site a bar aligned at the top lies horizontally.
    Bar(kNoDockSite)->m_dwStyle = (Bar(kNoDockSite)->m_dwStyle & ~CBRS_ALIGN_ANY) | CBRS_ALIGN_TOP;
    Bar(kNoDockSite)->SetBorders(1, 2, 3, 4);
    RECT r = {0, 0, 100, 50};
    pm.CalcFixedBarNcRect(Bar(kNoDockSite), r);
    EXPECT_TRUE(Same(r, 1, 2, 97, 46));
    Bar(kNoDockSite)->SetBorders(0, 0, 0, 0);
    // Back to the left alignment, which the other tests expect of this bar when they count it as
    // vertical.
    Bar(kNoDockSite)->m_dwStyle = (Bar(kNoDockSite)->m_dwStyle & ~CBRS_ALIGN_ANY) | CBRS_ALIGN_LEFT;
}

TEST(SmallMetrics, ByThemeFamily)
{
    FakeVisualStyles styles(g_PaintManagerHolder.m_themeApi); // no visual styles
    CExtPaintManager base;
    CExtPaintManagerNativeXP native;
    CExtPaintManagerXP xp;
    CExtPaintManagerOffice2003 office;
    CExtPaintManagerStudio2008 studio;
    CExtPaintManagerOffice2007_R2_LunaBlue luna;
    HighContrastTheme<CExtPaintManagerOffice2007_R2_LunaBlue> contrast;
    struct Case
    {
        CExtPaintManager* pm;
        int pushed, corner, breakGap;
    } cases[] = {
        {&base, 1, 0, 6},   {&native, 1, 0, 6}, {&xp, 0, 0, 1},       {&office, 0, 4, 1},
        {&studio, 0, 4, 1}, {&luna, 0, 4, 1},   {&contrast, 0, 0, 1},
    };
    for (const Case& c : cases)
    {
        // HighContrastTheme declares no runtime class, so its failures are reported under the name
        // of the theme it derives from.
        const char* name = c.pm->GetRuntimeClass()->m_lpszClassName;
        // Starts from a value that no theme returns, so a field left unwritten shows up. The
        // method also has to return the very SIZE it was given, which lets callers read the result
        // in the same expression.
        SIZE s = {-5, -5};
        EXPECT_EQ(&s, &c.pm->GetPushedOffset(s));
        EXPECT_EQ(c.pushed, s.cx) << name;
        EXPECT_EQ(c.pushed, s.cy) << name;
        s.cx = s.cy = -5;
        EXPECT_EQ(&s, &c.pm->GetRoundedCornerSize(s));
        EXPECT_EQ(c.corner, s.cx) << name;
        EXPECT_EQ(c.corner, s.cy) << name;
        EXPECT_EQ(c.breakGap, c.pm->GetMenuBreakGap()) << name;
        HFONT font = (HFONT)1;
        EXPECT_FALSE(c.pm->QueryCustomFont(font, NULL));
        EXPECT_EQ((HANDLE)NULL, c.pm->GetReservedHandle(NULL, NULL, false));
    }
}

// The offset drops to 0 when three things hold together: visual styles are active, they are
// allowed for controls, and the common controls have major version 6. Each of the other rows
// breaks one of them and gets 1 back.
TEST(SmallMetrics, NativeLookPushesOnlyWithoutThemedControls)
{
    CExtUxTheme& api = g_PaintManagerHolder.m_themeApi;
    FakeVisualStyles styles(api);
    // The version is written straight into the shared theme object, so it is saved here and
    // restored after the loop.
    const DWORD comCtl = api.m_nComCtlVersion;
    CExtPaintManagerNativeXP native;
    struct Case
    {
        bool active;
        DWORD properties, comCtlVersion;
        int pushed;
    } cases[] = {
        {true, STAP_ALLOW_CONTROLS, MAKELONG(0, 6), 0},
        {true, STAP_ALLOW_CONTROLS, MAKELONG(80, 5), 1},
        {true, STAP_ALLOW_NONCLIENT, MAKELONG(0, 6), 1},
        {false, STAP_ALLOW_CONTROLS, MAKELONG(0, 6), 1},
    };
    for (const Case& c : cases)
    {
        FakeVisualStyles::s_themeActive = FakeVisualStyles::s_appThemed = c.active;
        FakeVisualStyles::s_appProperties = c.properties;
        api.m_nComCtlVersion = c.comCtlVersion;
        SIZE s = {};
        native.GetPushedOffset(s);
        EXPECT_EQ(c.pushed, s.cx) << c.active << " " << c.properties << " " << HIWORD(c.comCtlVersion);
        EXPECT_EQ(c.pushed, s.cy);
    }
    api.m_nComCtlVersion = comCtl;
}
