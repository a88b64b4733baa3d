// Idle passes: delayed show and hide, command-UI updates of every bar and
// of the status bar's indicator panes, and the frame's message text in the
// status bar's message pane.
#include "dock_fixture.h"

namespace
{

// The frame enables or disables one indicator; the location pane has no handler.
class CIndicatorFrame : public CFrameWnd
{
public:
    BOOL m_bTestOn = TRUE;
    int m_nTestUpdates = 0;

protected:
    afx_msg void OnUpdateTest(CCmdUI* pCmdUI)
    {
        m_nTestUpdates++;
        pCmdUI->Enable(m_bTestOn);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CIndicatorFrame, CFrameWnd)
    ON_UPDATE_COMMAND_UI(ID_INDICATOR_TEST, OnUpdateTest)
END_MESSAGE_MAP()

class IdleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        pFrame = new CIndicatorFrame;
        app.Create(pFrame, CSize(500, 400));
        static const UINT indicators[] = {ID_SEPARATOR, IDS_LOCATION, ID_INDICATOR_TEST};
        ASSERT_TRUE(app.pStatus->SetIndicators(indicators, 3));
        pFrame->ShowWindow(SW_SHOWNOACTIVATE);
        RunIdle();
    }
    void TearDown() override
    {
        app.Destroy();
        EXPECT_EQ(0, CTestBar::s_nLive);
    }
    // What the status control itself shows in a pane.
    CString ShownText(int nIndex)
    {
        TCHAR sz[256] = {0};
        app.pStatus->DefWindowProc(SB_GETTEXT, (WPARAM)nIndex, (LPARAM)sz);
        return sz;
    }

    CIndicatorFrame* pFrame = nullptr;
    AppFrame app;
};

TEST_F(IdleTest, ADelayedHideTakesEffectAtTheNextIdlePassNotBefore)
{
    CRect rcPane = ChildRect(app.pPane);
    pFrame->ShowControlBar(app.pToolBar, FALSE, TRUE);
    EXPECT_TRUE(app.pToolBar->IsWindowVisible());
    EXPECT_FALSE(app.pToolBar->IsVisible());
    EXPECT_TRUE(pFrame->m_nIdleFlags & CFrameWnd::idleLayout);
    PumpPending();
    EXPECT_TRUE(app.pToolBar->IsWindowVisible());
    EXPECT_EQ(rcPane, ChildRect(app.pPane));

    RunIdle();
    EXPECT_FALSE(app.pToolBar->IsWindowVisible());
    EXPECT_EQ(0, app.pToolBar->m_nStateFlags & (CControlBar::delayHide | CControlBar::delayShow));
    EXPECT_EQ(rcPane.top - 30, ChildRect(app.pPane).top); // the tool bar's row is gone

    // Showing again with delay works the same way round.
    pFrame->ShowControlBar(app.pToolBar, TRUE, TRUE);
    EXPECT_FALSE(app.pToolBar->IsWindowVisible());
    EXPECT_TRUE(app.pToolBar->IsVisible());
    RunIdle();
    EXPECT_TRUE(app.pToolBar->IsWindowVisible());
    EXPECT_EQ(rcPane, ChildRect(app.pPane));

    // Without delay at once.
    pFrame->ShowControlBar(app.pMenuBar, FALSE, FALSE);
    EXPECT_FALSE(app.pMenuBar->IsWindowVisible());
    EXPECT_EQ(rcPane.top - 20, ChildRect(app.pPane).top);
}

TEST_F(IdleTest, EveryVisibleBarIsUpdatedAgainstTheFrame)
{
    CTestBar* pLeft = new CTestBar(CSize(0, 0), CSize(40, 60));
    pLeft->m_bAutoDelete = TRUE;
    ASSERT_TRUE(pLeft->Create(pFrame, 0x8601, _T("left"), WS_CHILD | WS_VISIBLE | CBRS_LEFT));
    pLeft->EnableDocking(CBRS_ALIGN_ANY);
    pFrame->DockControlBar(pLeft);
    CTestBar* pFloating = new CTestBar(CSize(70, 20));
    pFloating->m_bAutoDelete = TRUE;
    ASSERT_TRUE(pFloating->Create(pFrame, 0x8602, _T("floating")));
    pFloating->EnableDocking(CBRS_ALIGN_ANY);
    pFrame->FloatControlBar(pFloating, CPoint(600, 100));
    CTestBar* pHidden = new CTestBar(CSize(70, 20));
    pHidden->m_bAutoDelete = TRUE;
    ASSERT_TRUE(pHidden->Create(pFrame, 0x8603, _T("hidden"), WS_CHILD | CBRS_TOP));
    pHidden->EnableDocking(CBRS_ALIGN_ANY);
    pFrame->DockControlBar(pHidden);
    PumpPending();

    CTestBar* bars[] = {app.pMenuBar, app.pToolBar, pLeft, pFloating, pHidden};
    for (CTestBar* p : bars)
    {
        p->m_nUpdates = 0;
        p->m_pLastTarget = nullptr;
    }
    pFrame->m_nTestUpdates = 0;
    RunIdle();
    for (CTestBar* p : {app.pMenuBar, app.pToolBar, pLeft, pFloating})
    {
        EXPECT_EQ(1, p->m_nUpdates);
        EXPECT_EQ(pFrame, p->m_pLastTarget); // the owner, also from a floating frame
    }
    EXPECT_EQ(0, pHidden->m_nUpdates);
    EXPECT_EQ(1, pFrame->m_nTestUpdates);
}

TEST_F(IdleTest, AnUpdateHandlerEnablesAndDisablesAStatusPane)
{
    EXPECT_FALSE(app.pStatus->GetPaneStyle(2) & SBPS_DISABLED);
    EXPECT_STREQ(_T("TEST"), ShownText(2));
    pFrame->m_bTestOn = FALSE;
    RunIdle();
    EXPECT_TRUE(app.pStatus->GetPaneStyle(2) & SBPS_DISABLED);
    EXPECT_STREQ(_T(""), ShownText(2));                    // a disabled pane shows nothing
    EXPECT_STREQ(_T("TEST"), app.pStatus->GetPaneText(2)); // but keeps its text
    pFrame->m_bTestOn = TRUE;
    RunIdle();
    EXPECT_FALSE(app.pStatus->GetPaneStyle(2) & SBPS_DISABLED);
    EXPECT_STREQ(_T("TEST"), ShownText(2));

    // The location pane has no handler: it keeps its text and stays enabled.
    app.pStatus->SetPaneText(1, _T("N 47.1 E 8.5"));
    RunIdle();
    RunIdle();
    EXPECT_STREQ(_T("N 47.1 E 8.5"), app.pStatus->GetPaneText(1));
    EXPECT_STREQ(_T("N 47.1 E 8.5"), ShownText(1));
    EXPECT_FALSE(app.pStatus->GetPaneStyle(1) & SBPS_DISABLED);
}

TEST_F(IdleTest, TheFramesMessageTextLandsInTheMessagePane)
{
    // The prompt the frame posted when it was created.
    EXPECT_STREQ(_T("Ready"), app.pStatus->GetPaneText(0));
    pFrame->SetMessageText(_T("Downloading"));
    EXPECT_STREQ(_T("Downloading"), app.pStatus->GetPaneText(0));
    EXPECT_STREQ(_T("Downloading"), ShownText(0));
    CString text;
    app.pStatus->GetWindowText(text); // the message pane is the bar's text
    EXPECT_STREQ(_T("Downloading"), text);
    pFrame->SetMessageText(AFX_IDS_IDLEMESSAGE);
    EXPECT_STREQ(_T("Ready"), app.pStatus->GetPaneText(0));
    // An indicator's text is untouched by it.
    EXPECT_STREQ(_T("    Location Info     "), app.pStatus->GetPaneText(1));
}

TEST_F(IdleTest, StatusPanesFollowTheirWidthsAndTheMessagePaneStretches)
{
    CRect rc0, rc1, rc2;
    app.pStatus->GetItemRect(0, &rc0);
    app.pStatus->GetItemRect(1, &rc1);
    app.pStatus->GetItemRect(2, &rc2);
    UINT nID, nStyle;
    int cxLocation, cxTest;
    app.pStatus->GetPaneInfo(1, nID, nStyle, cxLocation);
    EXPECT_EQ((UINT)IDS_LOCATION, nID);
    app.pStatus->GetPaneInfo(2, nID, nStyle, cxTest);
    EXPECT_GT(cxLocation, cxTest); // as wide as their strings
    EXPECT_EQ(SBPS_STRETCH | SBPS_NOBORDERS, app.pStatus->GetPaneStyle(0));
    EXPECT_EQ(cxLocation + 3 * ::GetSystemMetrics(SM_CXEDGE), rc1.right - rc1.left);
    EXPECT_EQ(1, app.pStatus->CommandToIndex(IDS_LOCATION));
    EXPECT_EQ(-1, app.pStatus->CommandToIndex(0x7777));
    EXPECT_EQ((UINT)ID_INDICATOR_TEST, app.pStatus->GetItemID(2));

    // A wider frame widens only the message pane.
    pFrame->SetWindowPos(NULL, 0, 0, 700, 400, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    CRect rc0Wide, rc1Wide;
    app.pStatus->GetItemRect(0, &rc0Wide);
    app.pStatus->GetItemRect(1, &rc1Wide);
    EXPECT_EQ(200, rc0Wide.Width() - rc0.Width());
    EXPECT_EQ(rc1.Width(), rc1Wide.Width());

    app.pStatus->SetPaneInfo(1, IDS_LOCATION, SBPS_NORMAL, 40);
    app.pStatus->GetItemRect(1, &rc1Wide);
    EXPECT_EQ(40 + 3 * ::GetSystemMetrics(SM_CXEDGE), rc1Wide.Width());
}

} // namespace
