// The thin tool bar from an RT_TOOLBAR resource, and the thin classes kept
// for run-time class checks.
#include "dock_fixture.h"

namespace
{

TEST(ToolBar, LoadsButtonsAndImagesFromItsResource)
{
    // CFrameWnd deletes itself once its window is destroyed, so the frame lives on the heap and is
    // never deleted here. The bar is a stack object and outlives its window.
    CFrameWnd* pFrame = new CFrameWnd;
    ASSERT_TRUE(pFrame->Create(NULL, _T("toolbar"), WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 300)));
    CToolBar bar;
    ASSERT_TRUE(bar.CreateEx(pFrame, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_TOOLTIPS));
    ASSERT_TRUE(bar.LoadToolBar(IDR_TEST_TOOLBAR));
    EXPECT_EQ(pFrame, bar.m_pDockSite);

    ASSERT_EQ(4, bar.GetCount());
    // The separator takes a button index but no image, so the two counts drift apart: beta is
    // button 2 with image 1, gamma button 3 with image 2. The -1 only fills the slot, since the
    // loop compares no image for a separator.
    const UINT ids[] = {ID_TOOL_ALPHA, ID_SEPARATOR, ID_TOOL_BETA, ID_TOOL_GAMMA};
    const int images[] = {0, -1, 1, 2};
    for (int i = 0; i < 4; i++)
    {
        SCOPED_TRACE(i);
        UINT nID, nStyle;
        int iImage;
        bar.GetButtonInfo(i, nID, nStyle, iImage);
        EXPECT_EQ(ids[i], nID);
        EXPECT_EQ(ids[i], bar.GetItemID(i));
        if (ids[i] == ID_SEPARATOR)
            EXPECT_EQ((UINT)TBBS_SEPARATOR, nStyle);
        else
        {
            EXPECT_EQ((UINT)TBBS_BUTTON, nStyle);
            EXPECT_EQ(images[i], iImage);
            EXPECT_EQ(i, bar.CommandToIndex(ids[i]));
        }
    }
    // What the command profile reads: the image list and the button info by id.
    CImageList* pImages = bar.GetToolBarCtrl().GetImageList();
    ASSERT_NE(nullptr, pImages);
    EXPECT_EQ(3, pImages->GetImageCount());
    int cx = 0, cy = 0;
    pImages->GetIconSize(&cx, &cy);
    EXPECT_EQ(16, cx);
    EXPECT_EQ(15, cy);
    TBBUTTONINFO info = {};
    // The control checks cbSize to tell which structure it was given, so it must be set before the
    // call.
    info.cbSize = sizeof(info);
    info.dwMask = TBIF_IMAGE | TBIF_COMMAND;
    // The result is the button's index with the separator counted, hence 2, while the image in the
    // structure is 1.
    EXPECT_EQ(2, bar.GetToolBarCtrl().GetButtonInfo(ID_TOOL_BETA, &info));
    EXPECT_EQ(1, info.iImage);

    // A button disabled and checked reads back in the style word.
    bar.SetButtonStyle(2, TBBS_CHECKBOX | TBBS_CHECKED | TBBS_DISABLED);
    EXPECT_EQ((UINT)(TBBS_CHECKBOX | TBBS_CHECKED | TBBS_DISABLED), bar.GetButtonStyle(2));
    // The style was set by index and is read here by command id, so both must lead to the same
    // button.
    EXPECT_FALSE(bar.GetToolBarCtrl().IsButtonEnabled(ID_TOOL_BETA));
    EXPECT_TRUE(bar.SetButtonText(0, _T("Alpha")));
    EXPECT_STREQ(_T("Alpha"), bar.GetButtonText(0));

    // One row of buttons, and the bar's bottom border.
    CRect rcLast;
    bar.GetItemRect(3, &rcLast);
    // Not stretched, the bar ends at the right edge of its last button. If that button ended at
    // (80, 22) and the border were one pixel, the size would be 80 by 24.
    EXPECT_EQ(CSize(rcLast.right, rcLast.bottom + 2 * ::GetSystemMetrics(SM_CYBORDER)),
              bar.CalcFixedLayout(FALSE, TRUE));
    EXPECT_EQ(ID_TOOL_ALPHA, bar.OnToolHitTest(CPoint(5, 5), NULL));

    // Resources this code cannot read are refused.
    EXPECT_FALSE(bar.LoadToolBar(IDR_BAD_TOOLBAR));
    EXPECT_FALSE(bar.LoadToolBar(0x7777));
    // A failed load must leave the earlier buttons in place.
    EXPECT_EQ(4, bar.GetCount());
    pFrame->DestroyWindow();
    PumpPending();
}

TEST(ToolBar, IdleUpdatesEnableButtonsByTheFramesHandlers)
{
    CFrameWnd* pFrame = new CFrameWnd;
    ASSERT_TRUE(pFrame->Create(NULL, _T("toolbar"), WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 300)));
    CToolBar bar;
    ASSERT_TRUE(bar.Create(pFrame));
    ASSERT_TRUE(bar.LoadToolBar(IDR_TEST_TOOLBAR));
    // No frame handles these commands: with disable-if-no-handler they go grey.
    bar.SendMessage(WM_IDLEUPDATECMDUI, TRUE);
    EXPECT_FALSE(bar.GetToolBarCtrl().IsButtonEnabled(ID_TOOL_ALPHA));
    bar.SendMessage(WM_IDLEUPDATECMDUI, FALSE);
    EXPECT_FALSE(bar.GetToolBarCtrl().IsButtonEnabled(ID_TOOL_ALPHA)); // unchanged without a handler
    pFrame->DestroyWindow();
    PumpPending();
}

TEST(ToolBar, FlyByShowsTheButtonsPromptInTheStatusBar)
{
    CFrameWnd* pFrame = new CFrameWnd;
    ASSERT_TRUE(pFrame->Create(NULL, _T("flyby"), WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 300)));
    // This bar frees itself with its window, so it must come from new. The tool bar below is on
    // the stack and must not have the flag set.
    CStatusBar* pStatus = new CStatusBar;
    pStatus->m_bAutoDelete = TRUE;
    ASSERT_TRUE(pStatus->Create(pFrame));
    static const UINT indicators[] = {ID_SEPARATOR};
    ASSERT_TRUE(pStatus->SetIndicators(indicators, 1));
    // The frame can be sized, so the status control has its grip.
    EXPECT_TRUE(pStatus->GetStyle() & SBARS_SIZEGRIP);
    CToolBar bar;
    ASSERT_TRUE(bar.CreateEx(pFrame, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_TOOLTIPS | CBRS_FLYBY));
    ASSERT_TRUE(bar.LoadToolBar(IDR_TEST_TOOLBAR));
    EXPECT_TRUE(bar.m_nFlags & WF_TOOLTIPS);
    pFrame->RecalcLayout();
    // The idle prompt arrives as a posted message, so the pane can be read only after the queue
    // has been drained.
    PumpPending();
    EXPECT_STREQ(_T("Ready"), pStatus->GetPaneText(0));

    CRect rcAlpha;
    bar.GetItemRect(0, &rcAlpha);
    // Posted, not sent, so the move passes through the message loop as real mouse input does. The
    // point is three pixels inside the first button.
    bar.PostMessage(WM_MOUSEMOVE, 0, MAKELPARAM(rcAlpha.left + 3, rcAlpha.top + 3));
    PumpPending();
    EXPECT_STREQ(_T("Runs alpha"), pStatus->GetPaneText(0)); // the prompt part of "prompt\ntip"
    // Off the buttons the frame's idle prompt comes back.
    CRect rcLast;
    bar.GetItemRect(3, &rcLast);
    bar.PostMessage(WM_MOUSEMOVE, 0, MAKELPARAM(rcLast.right + 20, rcLast.top + 3));
    PumpPending();
    EXPECT_STREQ(_T("Ready"), pStatus->GetPaneText(0));
    pFrame->DestroyWindow();
    PumpPending();
}

TEST(ThinClasses, MdiFramesAnswerNoActiveChildAndTheAppHasNoTemplates)
{
    // No window is created for this frame, so it cannot delete itself and the test does it.
    CMDIFrameWnd* pMdi = new CMDIFrameWnd;
    EXPECT_TRUE(pMdi->IsKindOf(RUNTIME_CLASS(CFrameWnd)));
    // Starting from TRUE shows that the call really writes FALSE.
    BOOL bMaximized = TRUE;
    EXPECT_EQ(nullptr, pMdi->MDIGetActive(&bMaximized));
    EXPECT_FALSE(bMaximized);
    EXPECT_EQ(NULL, pMdi->m_hWndMDIClient);
    delete pMdi;

    // Creation by run-time class gives a null pointer if the class lacks support for it, so the
    // result is checked before use.
    CObject* pChild = RUNTIME_CLASS(CMDIChildWnd)->CreateObject();
    ASSERT_NE(nullptr, pChild);
    EXPECT_TRUE(pChild->IsKindOf(RUNTIME_CLASS(CFrameWnd)));
    EXPECT_FALSE(pChild->IsKindOf(RUNTIME_CLASS(CMDIFrameWnd)));
    delete pChild;

    // IsDerivedFrom walks the whole chain of base classes, so these checks need no objects and
    // still hold if a class is put in between.
    EXPECT_TRUE(RUNTIME_CLASS(CMiniDockFrameWnd)->IsDerivedFrom(RUNTIME_CLASS(CMiniFrameWnd)));
    EXPECT_TRUE(RUNTIME_CLASS(CDockBar)->IsDerivedFrom(RUNTIME_CLASS(CControlBar)));
    EXPECT_TRUE(RUNTIME_CLASS(CStatusBar)->IsDerivedFrom(RUNTIME_CLASS(CControlBar)));
    EXPECT_TRUE(RUNTIME_CLASS(CToolBar)->IsDerivedFrom(RUNTIME_CLASS(CControlBar)));
    EXPECT_TRUE(RUNTIME_CLASS(CMultiDocTemplate)->IsDerivedFrom(RUNTIME_CLASS(CDocTemplate)));

    // The application object is the one in main.cpp, which adds no document template.
    POSITION pos = AfxGetApp()->GetFirstDocTemplatePosition();
    EXPECT_EQ(nullptr, pos);
}

} // namespace
