// Tip windows: shapes and placement around the target, delays and the
// watch timers, key tips, and what hides a tip.
#include <afxwin.h>
#include <gtest/gtest.h>

#include <map>

#include "MenusTestUtil.h"
#include "PopupMenuSite.h"
#include "PopupTipWnd.h"

namespace
{

// A tip that counts the timer ticks it receives.
class CountingTip : public CExtPopupMenuTipWnd
{
public:
    std::map<UINT_PTR, int> ticks;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_TIMER)
            ++ticks[wParam];
        return CExtPopupMenuTipWnd::WindowProc(message, wParam, lParam);
    }
};

void PumpMs(DWORD ms)
{
    const DWORD end = ::GetTickCount() + ms;
    while ((LONG)(end - ::GetTickCount()) > 0)
    {
        PaintTestPump();
        ::Sleep(5);
    }
}

class TipTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_scale = CExtPopupBaseWnd::g_dTimeScale;
        ASSERT_TRUE(m_parent.CreateAt(0, 0, 10, 10));
        ::SetCursorPos(5, 1000); // away from every target
    }
    void TearDown() override
    {
        CExtPopupBaseWnd::g_dTimeScale = m_scale;
        m_parent.DestroyWindow();
    }
    SolidPopup m_parent;
    double m_scale = 1.0;
};

} // namespace

TEST_F(TipTest, TypeZeroIsNeverShown)
{
    CExtPopupMenuTipWnd tip;
    tip.SetText(_T("never"));
    tip.SetTipType(0);
    const RECT target = {400, 400, 450, 420};
    EXPECT_TRUE(tip.Show(&m_parent, &target, true));
    EXPECT_EQ((HWND)NULL, tip.m_hWnd);
}

TEST_F(TipTest, ATipShowingHidesTheOtherTipsButNotKeyTips)
{
    CExtPopupMenuTipWnd first, second;
    CExtPopupKeyTipWnd key;
    const RECT a = {400, 400, 460, 420}, b = {600, 400, 660, 420};
    for (CExtPopupMenuTipWnd* tip : {&first, &second})
    {
        tip->SetText(_T("Open"));
        tip->SetTipType(4);
    }
    ASSERT_TRUE(key.ShowKeyTip(&m_parent, 300, 300, _T("K"), true));
    ASSERT_TRUE(first.Show(&m_parent, &a, true));
    ASSERT_TRUE(second.Show(&m_parent, &b, true));
    EXPECT_FALSE(first.IsWindowVisible());
    EXPECT_TRUE(second.IsWindowVisible());
    EXPECT_TRUE(key.IsWindowVisible());
    ASSERT_TRUE(first.Show(&m_parent, &a, true));
    EXPECT_TRUE(first.IsWindowVisible());
    EXPECT_FALSE(second.IsWindowVisible());
}

TEST_F(TipTest, TextIsTrimmed)
{
    CExtPopupMenuTipWnd tip;
    tip.SetText(_T("  Save all \t"));
    EXPECT_STREQ(_T("Save all"), (LPCTSTR)tip.GetText());
    tip.SetText(NULL);
    EXPECT_TRUE(tip.GetText().IsEmpty());
}

TEST_F(TipTest, RectangularShapesArePlacedBelowOrAboveTheTarget)
{
    const RECT target = {400, 400, 460, 420};
    struct Case
    {
        int type;
        bool above;
    } cases[] = {{4, false}, {3, false}, {6, true}, {5, true}};
    for (const Case& c : cases)
    {
        CExtPopupMenuTipWnd tip;
        tip.SetText(_T("Open a file"));
        tip.SetTipType(c.type);
        ASSERT_TRUE(tip.Show(&m_parent, &target, true)) << c.type;
        CRect r;
        tip.GetWindowRect(&r);
        EXPECT_TRUE(tip.IsWindowVisible()) << c.type;
        EXPECT_EQ(430, r.left) << c.type; // the target's centre
        if (c.above)
            EXPECT_EQ(400 - 3, r.bottom) << c.type;
        else
            EXPECT_EQ(420 + 13, r.top) << c.type;
        tip.Hide();
        EXPECT_FALSE(tip.IsWindowVisible()) << c.type;
    }
}

TEST_F(TipTest, IconShapesAreWiderThanTheirPlainTwins)
{
    const RECT target = {400, 400, 460, 420};
    int width[7] = {};
    for (int type : {1, 2, 3, 4})
    {
        CExtPopupMenuTipWnd tip;
        tip.SetText(_T("Open"));
        tip.SetTipType(type);
        ASSERT_TRUE(tip.Show(&m_parent, &target, true));
        CRect r;
        tip.GetWindowRect(&r);
        width[type] = r.Width();
    }
    EXPECT_EQ(width[2] + 5 + 16, width[1]);
    EXPECT_EQ(width[4] + 5 + 16, width[3]);
}

TEST_F(TipTest, BalloonTailPointsAtTheTargetAndFlipsNearTheScreenEdges)
{
    struct Case
    {
        RECT target;
        BYTE flips;
    } cases[] = {{{600, 500, 660, 520}, 0}, {{2, 2, 40, 20}, 3}};
    for (const Case& c : cases)
    {
        CExtPopupMenuTipWnd tip;
        tip.SetText(_T("Balloon"));
        tip.SetTipType(2);
        ASSERT_TRUE(tip.Show(&m_parent, &c.target, true));
        EXPECT_EQ(c.flips, tip.m_nFlipBits);
        CRect r;
        tip.GetWindowRect(&r);
        if (c.flips == 0)
        {
            // The tail's tip sits on the target's corner plus 6: right and bottom end there.
            EXPECT_EQ(c.target.left + 6 + 12, r.right);
            EXPECT_EQ(c.target.top + 6 + 10, r.bottom);
        }
        else
        {
            // Hanging below with the tail at the top left: its tip, 12 in
            // and 10 down, lies on the target.
            EXPECT_TRUE(::PtInRect(&c.target, CPoint(r.left + 12, r.top + 10))) << r.left << "," << r.top;
            EXPECT_GE(r.bottom, c.target.bottom + 25);
        }
    }
}

TEST_F(TipTest, AVisibleTipMovingToANewTargetUsesTheQuickDelay)
{
    CExtPopupBaseWnd::g_dTimeScale = 0.5;
    CExtPopupMenuTipWnd tip;
    tip.SetText(_T("Next"));
    tip.SetTipType(4);
    tip.m_nDelayNormal = 600000; // never within the test
    const RECT first = {300, 300, 340, 320}, second = {340, 300, 380, 320};
    ::SetCursorPos(320, 310);
    ASSERT_TRUE(tip.Show(&m_parent, &first, false));
    PumpMs(100);
    EXPECT_FALSE(tip.IsWindowVisible()); // waits for the normal delay
    tip.SendMessage(WM_TIMER, CExtPopupBaseWnd::kShowTimer);
    ASSERT_TRUE(tip.IsWindowVisible());
    // Same target again: nothing changes.
    EXPECT_TRUE(tip.Show(&m_parent, &first, false));
    EXPECT_TRUE(tip.IsWindowVisible());
    ::SetCursorPos(360, 310);
    ASSERT_TRUE(tip.Show(&m_parent, &second, false));
    EXPECT_FALSE(tip.IsWindowVisible());
    for (int i = 0; i < 200 && !tip.IsWindowVisible(); ++i)
        PumpMs(10);
    EXPECT_TRUE(tip.IsWindowVisible());
}

TEST_F(TipTest, WatchTimersRunWhileShownAndStopWithHide)
{
    CExtPopupBaseWnd::g_dTimeScale = 0.1; // 20 ms watch periods
    CountingTip tip;
    tip.SetText(_T("Watch"));
    tip.SetTipType(4);
    const RECT target = {300, 300, 340, 320};
    ::SetCursorPos(320, 310);
    ASSERT_TRUE(tip.Show(&m_parent, &target, true));
    PumpMs(200);
    EXPECT_TRUE(tip.IsWindowVisible());
    EXPECT_GT(tip.ticks[CExtPopupMenuTipWnd::kLeaveTimer], 0);
    EXPECT_GT(tip.ticks[CExtPopupBaseWnd::kTipKeepTimer], 0);
    tip.Hide();
    tip.ticks.clear();
    PumpMs(150);
    EXPECT_TRUE(tip.ticks.empty());
}

TEST_F(TipTest, LeavingTheTargetHidesTheTip)
{
    CExtPopupMenuTipWnd tip;
    tip.SetText(_T("Leave"));
    tip.SetTipType(4);
    const RECT target = {300, 300, 340, 320};
    ::SetCursorPos(320, 310);
    ASSERT_TRUE(tip.Show(&m_parent, &target, true));
    tip.SendMessage(WM_TIMER, CExtPopupMenuTipWnd::kLeaveTimer);
    EXPECT_TRUE(tip.IsWindowVisible());
    ::SetCursorPos(200, 200);
    tip.SendMessage(WM_TIMER, CExtPopupMenuTipWnd::kLeaveTimer);
    EXPECT_FALSE(tip.IsWindowVisible());
}

TEST_F(TipTest, AButtonPressOrAnOpenMenuTreeHidesTheTip)
{
    CExtPopupMenuTipWnd tip;
    tip.SetText(_T("Press"));
    tip.SetTipType(4);
    const RECT target = {300, 300, 340, 320};
    ::SetCursorPos(320, 310);
    ASSERT_TRUE(tip.Show(&m_parent, &target, true));
    tip.SendMessage(WM_TIMER, CExtPopupBaseWnd::kTipKeepTimer);
    ASSERT_TRUE(tip.IsWindowVisible());

    // The right button goes down (the click lands on the tip's own parent area).
    ::SetCursorPos(5, 5);
    INPUT in = {};
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = MOUSEEVENTF_RIGHTDOWN;
    ::SendInput(1, &in, sizeof(in));
    PaintTestPump();
    tip.SendMessage(WM_TIMER, CExtPopupBaseWnd::kTipKeepTimer);
    EXPECT_FALSE(tip.IsWindowVisible());
    in.mi.dwFlags = MOUSEEVENTF_RIGHTUP;
    ::SendInput(1, &in, sizeof(in));
    PaintTestPump();

    // A menu tree opens and the tip does not belong to one of its menus.
    ::SetCursorPos(320, 310);
    const RECT other = {340, 300, 380, 320};
    ASSERT_TRUE(tip.Show(&m_parent, &other, true));
    ASSERT_TRUE(tip.IsWindowVisible());
    CExtPopupMenuWnd* menu = new CExtPopupMenuWnd;
    g_PopupMenuSite.SetTopMenu(menu);
    tip.SendMessage(WM_TIMER, CExtPopupBaseWnd::kTipKeepTimer);
    EXPECT_FALSE(tip.IsWindowVisible());
    g_PopupMenuSite.CloseTopMenu();
}

TEST_F(TipTest, KeyTipIsCentredOnItsPointAndHalfTransparentWhenDisabled)
{
    struct Case
    {
        POINT pt;
        bool enabled;
        BYTE alpha;
    } cases[] = {{{500, 400}, true, 255}, {{0, 0}, false, 128}};
    for (const Case& c : cases)
    {
        CExtPopupKeyTipWnd tip;
        ASSERT_TRUE(tip.ShowKeyTip(&m_parent, c.pt.x, c.pt.y, _T("F"), c.enabled));
        CRect r;
        tip.GetWindowRect(&r);
        // Centred even where that puts it partly off screen.
        EXPECT_LE(abs(r.CenterPoint().x - c.pt.x), 1);
        EXPECT_LE(abs(r.CenterPoint().y - c.pt.y), 1);
        EXPECT_EQ(c.alpha, tip.m_nAlpha);
        EXPECT_FALSE(tip.IsWindowEnabled());
        if (tip.GetExStyle() & WS_EX_LAYERED)
        {
            BYTE alpha = 0;
            DWORD flags = 0;
            ASSERT_TRUE(::GetLayeredWindowAttributes(tip.m_hWnd, NULL, &alpha, &flags));
            EXPECT_EQ(c.alpha, alpha);
        }
    }
}

TEST_F(TipTest, ScreenTipFadesInAfterItsOwnDelaysAndMenusOwnTheirTips)
{
    CExtPopupScreenTipWnd tip;
    EXPECT_EQ(CExtPopupBaseWnd::atFade, tip.m_nAnimationType);
    EXPECT_EQ(500, tip.m_nDelayQuick);
    EXPECT_EQ(900, tip.m_nDelayNormal);
    EXPECT_EQ(4, tip.GetTipType());
    tip.SetText(_T("Plain"));
    const RECT target = {300, 300, 340, 320};
    ::SetCursorPos(320, 310);
    // An empty rich tip is shown like a plain one, through the fade.
    ASSERT_TRUE(tip.Show(&m_parent, &target, true));
    EXPECT_TRUE(tip.IsWindowVisible());
    EXPECT_FALSE(tip.m_bAnimationDone);
    tip.Hide();

    const INT_PTR tips = CExtPopupMenuTipWnd::g_listAllTips->GetCount();
    {
        CExtPopupMenuWnd menu;
        EXPECT_EQ(tips + 2, CExtPopupMenuTipWnd::g_listAllTips->GetCount());
        EXPECT_TRUE(menu.GetScreenTipWnd().IsKindOf(RUNTIME_CLASS(CExtPopupScreenTipWnd)));
    }
    EXPECT_EQ(tips, CExtPopupMenuTipWnd::g_listAllTips->GetCount());
}

namespace
{

// A tip that notes whether it was restacked while its shadow window showed.
class RestackedTip : public CExtPopupMenuTipWnd
{
public:
    bool restackedOverShadow = false;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_WINDOWPOSCHANGED && (((WINDOWPOS*)lParam)->flags & SWP_NOZORDER) == 0 &&
            m_wndShadow.GetSafeHwnd() != NULL && m_wndShadow.IsWindowVisible())
            restackedOverShadow = true;
        return CExtPopupMenuTipWnd::WindowProc(message, wParam, lParam);
    }
};

} // namespace

// The shadow window of a frame's tip lies right behind the tip, and the tip
// is restacked once its shadow shows: Wine moves a window's X window only
// when it becomes the topmost, so a shadow put straight behind the tip
// would stand in front of it on the X screen and cover it.
TEST_F(TipTest, ATipComesInFrontOfItsShadowWindowOnceTheShadowShows)
{
    const bool blended = CExtShadowCtrl::g_bLayeredBlended;
    CExtShadowCtrl::g_bLayeredBlended = true;
    CExtPopupBaseWnd::g_dTimeScale = 0.1;
    CFrameWnd* frame = new CFrameWnd;
    ASSERT_TRUE(frame->Create(NULL, _T("frame"), WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(50, 50, 600, 500)));
    CWnd child;
    ASSERT_TRUE(child.Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 30), frame, 1));
    RestackedTip tip;
    tip.SetText(_T("Import Wizard..."));
    tip.SetTipType(CExtPopupMenuTipWnd::kTypeRectCursor);
    const RECT target = {300, 300, 340, 320};
    ::SetCursorPos(320, 310);
    ASSERT_TRUE(tip.Show(&child, &target, true));
    if (tip.m_wndShadow.GetSafeHwnd() == NULL)
    {
        CExtShadowCtrl::g_bLayeredBlended = blended;
        frame->DestroyWindow();
        GTEST_SKIP() << "no layered windows on this display";
    }
    EXPECT_TRUE(tip.IsWindowVisible());
    EXPECT_TRUE(tip.m_wndShadow.IsWindowVisible());
    EXPECT_EQ(tip.m_wndShadow.m_hWnd, ::GetWindow(tip.m_hWnd, GW_HWNDNEXT));
    EXPECT_TRUE(tip.restackedOverShadow);
    // Its own strip beside and below the tip.
    CRect tipRect, shadowRect;
    tip.GetWindowRect(&tipRect);
    tip.m_wndShadow.GetWindowRect(&shadowRect);
    EXPECT_EQ(tipRect.TopLeft(), shadowRect.TopLeft());
    EXPECT_GT(shadowRect.right, tipRect.right);
    EXPECT_GT(shadowRect.bottom, tipRect.bottom);
    tip.Hide();
    CExtShadowCtrl::g_bLayeredBlended = blended;
    frame->DestroyWindow();
}

// Where layered windows are not blended the tip paints its shadow into its
// own margin: the colour beneath, darkened, never a black strip (the tip's
// own device context does not hold what lies beneath before it paints).
TEST_F(TipTest, WithoutBlendedLayeredWindowsTheTipDarkensWhatLiesBeneath)
{
    const bool blended = CExtShadowCtrl::g_bLayeredBlended;
    CExtShadowCtrl::g_bLayeredBlended = false;
    // A plain window the system paints green.
    CGreenGround ground(_T("ZvTipGround"), 250, 250, 300, 200);
    ASSERT_NE((HWND)NULL, ground.m_hWnd);
    PumpMs(100);
    CExtPopupMenuTipWnd tip;
    tip.SetText(_T("Import Wizard..."));
    tip.SetTipType(CExtPopupMenuTipWnd::kTypeRectCursor);
    const int s = tip.GetEffectiveShadowSize();
    const RECT target = {300, 300, 340, 320};
    ::SetCursorPos(320, 310);
    ASSERT_TRUE(tip.Show(CWnd::FromHandle(ground.m_hWnd), &target, true));
    PaintTestPump();
    EXPECT_EQ(NULL, tip.m_wndShadow.GetSafeHwnd());
    ASSERT_GT(s, 0);
    ExpectOwnShadowBandsOverGreen(tip, s);
    tip.Hide();
    CExtShadowCtrl::g_bLayeredBlended = blended;
}
