// The frame's layout pass with its dock bars: rectangles of the program's
// set-up at several sizes, the Z order of the pass, query passes and
// layout requests made during a pass.
#include "dock_fixture.h"

IMPLEMENT_DYNCREATE(CCountingMiniFrame, CMiniDockFrameWnd)

namespace
{

class DockLayoutTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        app.Destroy();
        EXPECT_EQ(0, CTestBar::s_nLive);
        EXPECT_EQ(0, CCountingMiniFrame::s_nLive);
    }
    AppFrame app;
};

TEST_F(DockLayoutTest, TheProgramsBarsTakeTheirStripsAtEverySize)
{
    struct Case
    {
        CSize sizeFrame;
        CSize sizeToolBar;
    };
    const Case cases[] = {
        {CSize(400, 300), CSize(100, 30)},
        {CSize(700, 500), CSize(100, 30)},
        {CSize(300, 400), CSize(100, 30)},
        {CSize(300, 300), CSize(1000, 24)}, // wider than the frame: cut at the row's end
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.sizeFrame.cx << "x" << c.sizeFrame.cy);
        app.Create(new CFrameWnd, c.sizeFrame, c.sizeToolBar);
        CRect rcClient;
        app.pFrame->GetClientRect(&rcClient);
        int cyStatus = app.pStatus->CalcFixedLayout(TRUE, TRUE).cy;
        int cyTop = 20 + c.sizeToolBar.cy + 2; // two rows and the dock bar's bottom border

        EXPECT_EQ(CRect(0, rcClient.bottom - cyStatus, rcClient.right, rcClient.bottom), ChildRect(app.pStatus));
        EXPECT_EQ(CRect(0, 0, rcClient.right, cyTop), ChildRect(app.Top()));
        EXPECT_EQ(CRect(0, 0, rcClient.right, 20), ChildRect(app.pMenuBar));
        EXPECT_EQ(CRect(0, 20, std::min((int)c.sizeToolBar.cx, (int)rcClient.right), cyTop - 2),
                  ChildRect(app.pToolBar));
        EXPECT_EQ(CRect(0, cyTop, rcClient.right, rcClient.bottom - cyStatus), ChildRect(app.pPane));
        // Empty dock bars take no room.
        EXPECT_EQ(0, ChildRect(DockBarOf(app.pFrame, AFX_IDW_DOCKBAR_BOTTOM)).Height());
        EXPECT_EQ(0, ChildRect(DockBarOf(app.pFrame, AFX_IDW_DOCKBAR_LEFT)).Width());
        app.Destroy();
    }
}

TEST_F(DockLayoutTest, DockBarsAreLaidOutInZOrderAfterTheStatusBar)
{
    app.Create(new CFrameWnd, CSize(500, 400));
    // A bar on each side: the top and bottom dock bars span the frame, the
    // left and right ones what they leave, the status bar (first in Z order)
    // the whole bottom.
    CTestBar* pLeft = new CTestBar(CSize(0, 0), CSize(40, 50));
    pLeft->m_bAutoDelete = TRUE;
    ASSERT_TRUE(pLeft->Create(app.pFrame, 0x8301, _T("Left"), WS_CHILD | WS_VISIBLE | CBRS_LEFT));
    pLeft->EnableDocking(CBRS_ALIGN_ANY);
    CTestBar* pBottom = new CTestBar(CSize(60, 25));
    pBottom->m_bAutoDelete = TRUE;
    ASSERT_TRUE(pBottom->Create(app.pFrame, 0x8302, _T("Bottom"), WS_CHILD | WS_VISIBLE | CBRS_BOTTOM));
    pBottom->EnableDocking(CBRS_ALIGN_ANY);
    app.pFrame->DockControlBar(pLeft);
    app.pFrame->DockControlBar(pBottom);
    app.pFrame->RecalcLayout();

    CRect rcClient;
    app.pFrame->GetClientRect(&rcClient);
    int cyStatus = ChildRect(app.pStatus).Height();
    CRect rcTop = ChildRect(app.Top());
    CRect rcBottom = ChildRect(DockBarOf(app.pFrame, AFX_IDW_DOCKBAR_BOTTOM));
    CRect rcLeft = ChildRect(DockBarOf(app.pFrame, AFX_IDW_DOCKBAR_LEFT));
    EXPECT_EQ(CRect(0, rcClient.bottom - cyStatus - 27, rcClient.right, rcClient.bottom - cyStatus), rcBottom);
    EXPECT_EQ(CRect(0, rcTop.bottom, 42, rcBottom.top), rcLeft); // 40 and its right border
    EXPECT_EQ(CRect(42, rcTop.bottom, rcClient.right, rcBottom.top), ChildRect(app.pPane));
    EXPECT_EQ(CRect(0, 0, 40, 50), ChildRect(pLeft));
    EXPECT_EQ(CRect(0, 2, 60, 27), ChildRect(pBottom)); // below the dock bar's top border
}

TEST_F(DockLayoutTest, AQueryPassReportsTheFreeRectangleAndMovesNothing)
{
    app.Create(new CFrameWnd, CSize(500, 400));
    // A second tool bar in the tool bar's row: a narrower client would wrap it.
    CTestBar* pSecond = new CTestBar(CSize(150, 30));
    pSecond->m_bAutoDelete = TRUE;
    ASSERT_TRUE(pSecond->Create(app.pFrame, 0x8303, _T("Second")));
    pSecond->EnableDocking(CBRS_ALIGN_TOP);
    CRect rcDrop(CPoint(120, 25), CSize(150, 30));
    app.Top()->ClientToScreen(&rcDrop);
    app.pFrame->DockControlBar(pSecond, AFX_IDW_DOCKBAR_TOP, &rcDrop);
    app.pFrame->RecalcLayout();
    std::map<const CControlBar*, std::string> names = {{app.pMenuBar, "M"}, {app.pToolBar, "T"}, {pSecond, "S"}};
    ASSERT_EQ("|M|TS|", DumpBars(app.Top(), names));

    CRect rcBefore[4] = {ChildRect(app.pMenuBar), ChildRect(app.pToolBar), ChildRect(pSecond), ChildRect(app.pPane)};
    CRect rcClient(0, 0, 200, 300);
    CRect rcFree;
    app.pFrame->RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST, CWnd::reposQuery, &rcFree, &rcClient);
    int cyStatus = ChildRect(app.pStatus).Height();
    // Three rows at 200 pixels: menu, tool bar, the wrapped second bar.
    EXPECT_EQ(CRect(0, 20 + 30 + 30 + 2, 200, 300 - cyStatus), rcFree);
    EXPECT_EQ("|M|TS|", DumpBars(app.Top(), names));
    EXPECT_EQ(rcBefore[0], ChildRect(app.pMenuBar));
    EXPECT_EQ(rcBefore[1], ChildRect(app.pToolBar));
    EXPECT_EQ(rcBefore[2], ChildRect(pSecond));
    EXPECT_EQ(rcBefore[3], ChildRect(app.pPane));
    EXPECT_TRUE(app.Top()->IsArrayValid());

    // A real pass at that width wraps the bar for good.
    app.pFrame->SetWindowPos(NULL, 0, 0, 200, 400, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    app.pFrame->RecalcLayout();
    EXPECT_EQ("|M|T|S|", DumpBars(app.Top(), names));
    EXPECT_EQ(0, ChildRect(pSecond).left);
    EXPECT_EQ(50, ChildRect(pSecond).top);
    EXPECT_TRUE(app.Top()->IsArrayValid());
}

TEST_F(DockLayoutTest, ABarKeepsThePlaceItWasGivenWhileItFits)
{
    app.Create(new CFrameWnd, CSize(500, 400));
    CRect rcDrop(CPoint(200, 20), CSize(100, 30));
    app.Top()->ClientToScreen(&rcDrop);
    app.pFrame->DockControlBar(app.pToolBar, AFX_IDW_DOCKBAR_TOP, &rcDrop);
    app.pFrame->RecalcLayout();
    EXPECT_EQ(CRect(200, 20, 300, 50), ChildRect(app.pToolBar));
    // Narrower: it slides left to stay inside, never left of the row start.
    app.pFrame->SetWindowPos(NULL, 0, 0, 250, 400, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    app.pFrame->RecalcLayout();
    CRect rcClient;
    app.pFrame->GetClientRect(&rcClient);
    EXPECT_EQ(CRect(rcClient.right - 100, 20, rcClient.right, 50), ChildRect(app.pToolBar));
}

TEST_F(DockLayoutTest, ALayoutRequestDuringAPassWaitsForIdle)
{
    app.Create(new CFrameWnd, CSize(400, 300));
    int nRequests = 0;
    app.pToolBar->m_pfnOnLayout = [&]()
    {
        nRequests++;
        app.pFrame->RecalcLayout(); // must not recurse
    };
    app.pFrame->m_nIdleFlags = 0;
    int nLayouts = app.pToolBar->m_nLayouts;
    app.pFrame->RecalcLayout();
    EXPECT_EQ(nLayouts + 1, app.pToolBar->m_nLayouts);
    EXPECT_EQ(1, nRequests);
    EXPECT_TRUE(app.pFrame->m_nIdleFlags & CFrameWnd::idleLayout);
    EXPECT_FALSE(app.pFrame->m_bInRecalcLayout);

    // The idle pass runs it once; the request made during that pass waits again.
    app.pToolBar->m_pfnOnLayout = nullptr;
    app.pFrame->ShowWindow(SW_SHOWNOACTIVATE);
    RunIdle();
    EXPECT_FALSE(app.pFrame->m_nIdleFlags & CFrameWnd::idleLayout);
}

TEST(DockFrame, EnableDockingMakesTheDockBarsOfTheGivenSidesOnly)
{
    CFrameWnd* pFrame = new CFrameWnd;
    ASSERT_TRUE(pFrame->Create(NULL, _T("sides"), WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 200)));
    pFrame->EnableDocking(CBRS_ALIGN_TOP);
    EXPECT_NE(nullptr, DockBarOf(pFrame, AFX_IDW_DOCKBAR_TOP));
    EXPECT_EQ(nullptr, DockBarOf(pFrame, AFX_IDW_DOCKBAR_LEFT));
    EXPECT_EQ(RUNTIME_CLASS(CMiniDockFrameWnd), pFrame->m_pFloatingFrameClass);
    CDockBar* pTop = DockBarOf(pFrame, AFX_IDW_DOCKBAR_TOP);
    pFrame->EnableDocking(CBRS_ALIGN_ANY); // keeps the top one
    EXPECT_EQ(pTop, DockBarOf(pFrame, AFX_IDW_DOCKBAR_TOP));
    const UINT ids[] = {AFX_IDW_DOCKBAR_TOP, AFX_IDW_DOCKBAR_BOTTOM, AFX_IDW_DOCKBAR_LEFT, AFX_IDW_DOCKBAR_RIGHT};
    const DWORD align[] = {CBRS_ALIGN_TOP, CBRS_ALIGN_BOTTOM, CBRS_ALIGN_LEFT, CBRS_ALIGN_RIGHT};
    for (int i = 0; i < 4; i++)
    {
        CDockBar* p = DockBarOf(pFrame, ids[i]);
        ASSERT_NE(nullptr, p);
        EXPECT_EQ(align[i], p->GetBarStyle() & CBRS_ALIGN_ANY);
        EXPECT_FALSE(p->m_bFloating);
        EXPECT_TRUE(p->IsDockBar());
        EXPECT_EQ(pFrame, p->m_pDockSite);
    }
    pFrame->DestroyWindow();
    PumpPending();
}

TEST(DockFrame, ABarCreatedInAFrameJoinsItsListAndLeavesItWithItsWindow)
{
    CFrameWnd* pFrame = new CFrameWnd;
    ASSERT_TRUE(pFrame->Create(NULL, _T("list"), WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 200)));
    {
        CTestBar bar(CSize(50, 20));
        ASSERT_TRUE(bar.Create(pFrame, 0x8401, _T("b")));
        EXPECT_EQ(pFrame, bar.m_pDockSite);
        EXPECT_EQ(&bar, pFrame->GetControlBar(0x8401));
        bar.DestroyWindow();
        EXPECT_EQ(nullptr, pFrame->GetControlBar(0x8401));
        EXPECT_EQ(nullptr, bar.m_pDockSite);
    }
    pFrame->DestroyWindow();
    PumpPending();
}

} // namespace
