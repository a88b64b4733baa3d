// Floating: the floating frame and its dock bar, toggling back to the
// remembered place, closing the floating frame, and object lifetimes.
#include "dock_fixture.h"

namespace
{

class FloatTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        app.Create(new CFrameWnd, CSize(500, 400));
        app.pFrame->ShowWindow(SW_SHOWNOACTIVATE);
        RunIdle();
        names = {{app.pMenuBar, "M"}, {app.pToolBar, "T"}};
    }
    void TearDown() override
    {
        app.Destroy();
        // Frames, floating frames and auto-delete bars are all gone, once.
        EXPECT_EQ(0, CTestBar::s_nLive);
        EXPECT_EQ(0, CCountingMiniFrame::s_nLive);
    }
    CMiniDockFrameWnd* FloatingFrameOf(CControlBar* pBar)
    {
        return DYNAMIC_DOWNCAST(CMiniDockFrameWnd, pBar->GetParentFrame());
    }

    AppFrame app;
    std::map<const CControlBar*, std::string> names;
};

TEST_F(FloatTest, FloatingPutsTheBarInAFloatingFramesDockBar)
{
    app.pFrame->FloatControlBar(app.pToolBar, CPoint(300, 250));
    RunIdle();

    ASSERT_TRUE(app.pToolBar->IsFloating());
    CMiniDockFrameWnd* pMini = FloatingFrameOf(app.pToolBar);
    ASSERT_NE(nullptr, pMini);
    EXPECT_TRUE(pMini->IsKindOf(RUNTIME_CLASS(CCountingMiniFrame)));
    EXPECT_EQ(1, CCountingMiniFrame::s_nLive);
    CDockBar* pFloatDock = app.pToolBar->m_pDockBar;
    EXPECT_EQ(AFX_IDW_DOCKBAR_FLOAT, pFloatDock->GetDlgCtrlID());
    EXPECT_TRUE(pFloatDock->m_bFloating);
    EXPECT_EQ(1, pFloatDock->FindBar(app.pToolBar));
    EXPECT_EQ(pMini->m_hWnd, ::GetParent(pFloatDock->m_hWnd));
    EXPECT_EQ(app.pFrame, pFloatDock->m_pDockSite); // in the site's bar list
    EXPECT_EQ(app.pFrame->m_hWnd, ::GetWindow(pMini->m_hWnd, GW_OWNER));
    EXPECT_TRUE(app.pToolBar->GetBarStyle() & CBRS_FLOATING);
    EXPECT_TRUE(pMini->IsWindowVisible());
    // A palette frame sized around its bars, with the frame bits a toolkit reads.
    EXPECT_TRUE(pMini->GetStyle() & FWS_SNAPTOBARS);
    EXPECT_TRUE(pMini->GetStyle() & MFS_4THICKFRAME);
    EXPECT_FALSE(pMini->GetStyle() & MFS_MOVEFRAME); // a CBRS_SIZE_DYNAMIC bar
    EXPECT_TRUE(pMini->GetExStyle() & WS_EX_TOOLWINDOW);

    // The floating frame sits where asked and is sized around the bar.
    CRect rcMini, rcClient;
    pMini->GetWindowRect(&rcMini);
    pMini->GetClientRect(&rcClient);
    EXPECT_EQ(CPoint(300, 250), rcMini.TopLeft());
    EXPECT_EQ(CSize(100, 30), rcClient.Size());
    CString caption;
    pMini->GetWindowText(caption);
    EXPECT_STREQ(_T("Tools"), caption);
    EXPECT_EQ("|M|#T|", DumpBars(app.Top(), names));

    // The main frame's layout no longer has the tool bar's row.
    EXPECT_EQ(20 + 2, ChildRect(app.pPane).top);
}

TEST_F(FloatTest, ToggleDockingReturnsToTheRememberedRowAndPlace)
{
    // A second bar in the tool bar's row, right of it.
    CTestBar* pSecond = new CTestBar(CSize(80, 30));
    pSecond->m_bAutoDelete = TRUE;
    ASSERT_TRUE(pSecond->Create(app.pFrame, 0x8701, _T("Second")));
    pSecond->EnableDocking(CBRS_ALIGN_TOP);
    names[pSecond] = "S";
    CRect rcDrop(CPoint(150, 20), CSize(80, 30));
    app.Top()->ClientToScreen(&rcDrop);
    app.pFrame->DockControlBar(pSecond, AFX_IDW_DOCKBAR_TOP, &rcDrop);
    app.pFrame->RecalcLayout();
    ASSERT_EQ("|M|TS|", DumpBars(app.Top(), names));
    CRect rcToolBar = ChildRect(app.pToolBar);

    app.pToolBar->m_pDockContext->ToggleDocking(); // floats it
    PumpPending();
    ASSERT_TRUE(app.pToolBar->IsFloating());
    EXPECT_EQ("|M|#TS|", DumpBars(app.Top(), names));
    HWND hMini = FloatingFrameOf(app.pToolBar)->m_hWnd;
    // Where it floats first: at its docked place.
    CRect rcMini;
    ::GetWindowRect(hMini, &rcMini);
    CRect rcScreen = rcToolBar;
    app.Top()->ClientToScreen(&rcScreen);
    EXPECT_EQ(rcScreen.TopLeft(), rcMini.TopLeft());

    app.pToolBar->m_pDockContext->ToggleDocking(); // docks it back
    PumpPending();
    EXPECT_FALSE(app.pToolBar->IsFloating());
    EXPECT_EQ("|M|TS|", DumpBars(app.Top(), names));
    EXPECT_EQ(rcToolBar, ChildRect(app.pToolBar));
    EXPECT_EQ(CRect(150, 20, 230, 50), ChildRect(pSecond));
    EXPECT_FALSE(::IsWindow(hMini)); // the empty floating frame went
    EXPECT_EQ(0, CCountingMiniFrame::s_nLive);

    // Floating again goes to the floating place it had.
    app.pFrame->FloatControlBar(app.pToolBar, CPoint(320, 260));
    app.pToolBar->m_pDockContext->ToggleDocking();
    app.pToolBar->m_pDockContext->ToggleDocking();
    ::GetWindowRect(FloatingFrameOf(app.pToolBar)->m_hWnd, &rcMini);
    EXPECT_EQ(CPoint(320, 260), rcMini.TopLeft());
    EXPECT_EQ(1, CCountingMiniFrame::s_nLive);
}

TEST_F(FloatTest, FloatingAgainMovesTheFrameInsteadOfMakingANewOne)
{
    app.pFrame->FloatControlBar(app.pToolBar, CPoint(300, 250));
    CMiniDockFrameWnd* pMini = FloatingFrameOf(app.pToolBar);
    app.pFrame->FloatControlBar(app.pToolBar, CPoint(100, 120));
    EXPECT_EQ(pMini, FloatingFrameOf(app.pToolBar));
    EXPECT_EQ(1, CCountingMiniFrame::s_nLive);
    CRect rcMini;
    pMini->GetWindowRect(&rcMini);
    EXPECT_EQ(CPoint(100, 120), rcMini.TopLeft());
}

TEST_F(FloatTest, ClosingTheFloatingFrameHidesTheBar)
{
    app.pFrame->FloatControlBar(app.pToolBar, CPoint(300, 250));
    CMiniDockFrameWnd* pMini = FloatingFrameOf(app.pToolBar);
    HWND hMini = pMini->m_hWnd;
    ::SendMessage(hMini, WM_CLOSE, 0, 0);
    PumpPending();
    EXPECT_TRUE(::IsWindow(hMini));
    EXPECT_FALSE(::IsWindowVisible(hMini));
    EXPECT_FALSE(app.pToolBar->IsWindowVisible());
    EXPECT_TRUE(app.pToolBar->IsFloating());
    EXPECT_EQ(1, CCountingMiniFrame::s_nLive);

    // Showing the bar brings its frame back.
    app.pFrame->ShowControlBar(app.pToolBar, TRUE, FALSE);
    EXPECT_TRUE(app.pToolBar->IsWindowVisible());
    EXPECT_TRUE(::IsWindowVisible(hMini));

    // And with delay, the frame follows at the idle pass.
    app.pFrame->ShowControlBar(app.pToolBar, FALSE, TRUE);
    EXPECT_TRUE(::IsWindowVisible(hMini));
    RunIdle();
    EXPECT_FALSE(::IsWindowVisible(hMini));
    EXPECT_FALSE(app.pToolBar->IsWindowVisible());
    app.pFrame->ShowControlBar(app.pToolBar, TRUE, TRUE);
    // The main frame's layout pass lays the waiting floating frame out too;
    // the floating frame itself shows at the idle pass.
    app.pFrame->RecalcLayout();
    EXPECT_TRUE(app.pToolBar->GetStyle() & WS_VISIBLE);
    EXPECT_FALSE(::IsWindowVisible(hMini));
    RunIdle();
    EXPECT_TRUE(::IsWindowVisible(hMini));
    EXPECT_TRUE(app.pToolBar->IsWindowVisible());
}

TEST_F(FloatTest, DestroyingAFloatingBarTakesItsFrameAlong)
{
    app.pFrame->FloatControlBar(app.pToolBar, CPoint(300, 250));
    HWND hMini = FloatingFrameOf(app.pToolBar)->m_hWnd;
    names.erase(app.pToolBar);
    app.pToolBar->DestroyWindow(); // auto-delete: the object goes too
    app.pToolBar = nullptr;
    PumpPending();
    EXPECT_FALSE(::IsWindow(hMini));
    EXPECT_EQ(0, CCountingMiniFrame::s_nLive);
    EXPECT_EQ(1, CTestBar::s_nLive);
    EXPECT_EQ(nullptr, app.pFrame->GetControlBar(AFX_IDW_TOOLBAR));
    EXPECT_EQ(nullptr, app.pFrame->GetControlBar(AFX_IDW_DOCKBAR_FLOAT));
    EXPECT_EQ("|M|", DumpBars(app.Top(), names)); // its placeholder went with it
}

TEST_F(FloatTest, ABarDestroyedByItsHandleLeavesAnEmptyFloatingFrameToCloseItself)
{
    app.pFrame->FloatControlBar(app.pToolBar, CPoint(300, 250));
    HWND hMini = FloatingFrameOf(app.pToolBar)->m_hWnd;
    // Past the bar's own DestroyWindow: the frame closes later, not inside
    // the bar's destruction.
    ::DestroyWindow(app.pToolBar->m_hWnd);
    app.pToolBar = nullptr;
    EXPECT_TRUE(::IsWindow(hMini));
    PumpPending();
    EXPECT_FALSE(::IsWindow(hMini));
    EXPECT_EQ(0, CCountingMiniFrame::s_nLive);
}

TEST_F(FloatTest, DestroyingTheMainFrameWithAFloatingBarFreesEverything)
{
    app.pFrame->FloatControlBar(app.pToolBar, CPoint(300, 250));
    CTestBar* pHiddenFloat = new CTestBar(CSize(60, 20));
    pHiddenFloat->m_bAutoDelete = TRUE;
    ASSERT_TRUE(pHiddenFloat->Create(app.pFrame, 0x8702, _T("hidden")));
    pHiddenFloat->EnableDocking(CBRS_ALIGN_ANY);
    app.pFrame->FloatControlBar(pHiddenFloat, CPoint(400, 250));
    app.pFrame->ShowControlBar(pHiddenFloat, FALSE, FALSE);
    EXPECT_EQ(2, CCountingMiniFrame::s_nLive);
    EXPECT_EQ(3, CTestBar::s_nLive);
    // TearDown destroys the frame and checks the counts.
}

} // namespace
