// Auto-hidden panels: the tab in the area of the panel's side, sliding in
// on hover and out after the mouse leaves, the slider's sizing edge, the
// area's drop target in customize mode, the hooks' lifetime, and the
// focus query that only the window's own thread may send.
#include "BarsFixture.h"
#include "DragInput.h"
#include "ExtBarNcAreaButton.h"
#include "ExtCmdManager.h"
#include "ExtDynAutoHideArea.h"
#include "ExtDynAutoHideSlider.h"
#include "PopupMenuWnd.h"
#include "toolbars/ExtCustomizeSite.h"

#include <thread>
#include <vector>

namespace
{

// Pumps until pred holds or ms pass; true when it held.
template <class Pred> bool PumpFor(Pred pred, DWORD ms = 3000)
{
    // The start tick is subtracted from later ticks as an unsigned DWORD, so a wrap of the counter
    // does no harm: from 0xFFFFFFF0 to 0x00000010 the difference is 0x20, or 32 ms.
    const DWORD start = ::GetTickCount();
    // pred is tried before the time limit, so it runs at least once even when ms is 0, and a
    // condition that already holds returns true without pumping.
    while (!pred())
    {
        if (::GetTickCount() - start > ms)
            return false;
        // Timers and input reach the windows only through this thread's message queue. A wait that
        // slept without pumping would keep pred from ever changing.
        PumpPending();
        ::Sleep(5);
    }
    return true;
}

// Gives each test a frame with one slider. The timing values are statics of the slider class,
// shared by all tests in the process, so SetUp shortens them and TearDown puts 1.0 and 10 back.
class AutoHideTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Set before any panel is pinned, so that the first slide already runs with the short
        // times.
        CExtDynAutoHideSlider::g_dTimeScale = 0.2;
        CExtDynAutoHideSlider::g_nAnimationStepTime = 2;
        f.Create(CSize(700, 500), false);
        pSlider = CExtDynAutoHideSlider::CreateFrameSet(f.pFrame);
        // A fatal failure in SetUp makes the test framework skip the test body, so the tests use
        // pSlider without checking it again. TearDown still runs.
        ASSERT_NE(nullptr, pSlider);
        // The handle is kept beside the pointer because a test asks IsWindow about it after the
        // frame is gone, when pSlider may no longer be dereferenced.
        hSlider = pSlider->m_hWnd;
        // System keyboard input goes to the focus window of the foreground thread, so the frame
        // takes both before a test presses keys or moves the mouse.
        f.pFrame->SetForegroundWindow();
        f.pFrame->SetFocus();
    }
    void TearDown() override
    {
        // The frame and its slider go first. The timing statics change back only when no slide of
        // this test can still be running on them.
        f.Destroy();
        CExtDynAutoHideSlider::g_dTimeScale = 1.0;
        CExtDynAutoHideSlider::g_nAnimationStepTime = 10;
    }
    // A panel with a content window, docked at nSide.
    CExtControlBar* AddPanel(UINT nID, UINT nSide)
    {
        CExtControlBar* pPanel = f.AddPanel(nID, nSide);
        // The null is passed on to the caller, so a failed docking shows up in the test that asked
        // for the panel.
        if (pPanel == nullptr)
            return nullptr;
        // The content is a plain child window of the panel. Tests fetch it with GetWindow and
        // GW_CHILD and follow its parent from the panel to the slider and back.
        CWnd* pContent = new CWnd;
        pContent->Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), pPanel, 1);
        // The layout is recalculated and pending messages are handled here, so callers get a panel
        // that already has its docked place and size.
        f.pFrame->RecalcLayout();
        PumpPending();
        return pPanel;
    }
    CPoint CenterOf(HWND hWnd)
    {
        CRect rc;
        ::GetWindowRect(hWnd, &rc);
        return rc.CenterPoint();
    }
    // Finds the area by its control ID, which equals the ID of the dock bar on the same side, so
    // the order in which FindFrameAreas fills its four outputs does not matter. Gives null when
    // the frame has no area there.
    CExtDynAutoHideArea* AreaOf(UINT nSide)
    {
        // Zeroed first, so an area that is not filled in reads as null and the loop skips it.
        CExtDynAutoHideArea* arr[4] = {};
        CExtDynAutoHideArea::FindFrameAreas(f.pFrame->m_hWnd, &arr[0], &arr[1], &arr[2], &arr[3]);
        for (CExtDynAutoHideArea* p : arr)
            if (p != nullptr && (UINT)p->GetDlgCtrlID() == nSide)
                return p;
        return nullptr;
    }

    BarsFrame f;
    CExtDynAutoHideSlider* pSlider = nullptr;
    HWND hSlider = NULL;
};

// Runs the same pin and unpin round on each side with a new panel, IDs 0xE900 to 0xE903. Every
// round ends with the slider empty and the hooks gone, which the next round takes as its starting
// state.
TEST_F(AutoHideTest, APinnedPanelBecomesATabOfItsSideAndShowsInTheSliderAtItsInnerEdge)
{
    const UINT arrSides[] = {AFX_IDW_DOCKBAR_LEFT, AFX_IDW_DOCKBAR_RIGHT, AFX_IDW_DOCKBAR_TOP, AFX_IDW_DOCKBAR_BOTTOM};
    UINT nID = 0xE900;
    for (UINT nSide : arrSides)
    {
        SCOPED_TRACE(nSide);
        CExtControlBar* pPanel = AddPanel(nID++, nSide);
        ASSERT_NE(nullptr, pPanel);
        // Taken while the panel still owns its content. After pinning, the content is a child of
        // the slider and GW_CHILD on the panel would not find it.
        HWND hContent = ::GetWindow(pPanel->m_hWnd, GW_CHILD);
        ASSERT_TRUE(pPanel->SetAutoHideMode(true));
        PumpPending();
        EXPECT_TRUE(pPanel->IsAutoHideMode());
        EXPECT_FALSE(pPanel->IsWindowVisible());
        int nIndex = -1;
        CExtDynAutoHideArea* pArea = CExtDynAutoHideArea::FindBarArea(pPanel, &nIndex);
        // The area found through the panel must be the same object as the one found through the
        // side, which ties the two lookups together.
        ASSERT_EQ(AreaOf(nSide), pArea);
        // The previous round's tab is gone by now and each side gets one panel, so the index is 0.
        EXPECT_EQ(0, nIndex);
        EXPECT_TRUE(pArea->IsWindowVisible());
        // Pinning shows the panel at once; its content lives in the slider.
        EXPECT_EQ(pPanel, pSlider->GetBar());
        EXPECT_EQ(hSlider, ::GetParent(hContent));
        EXPECT_TRUE(CExtDynAutoHideSlider::AreHooksInstalled());
        CRect rcArea, rcSlider;
        pArea->GetWindowRect(&rcArea);
        pSlider->GetWindowRect(&rcSlider);
        switch (nSide)
        {
        // A rectangle's right and bottom are exclusive, so equal values mean the windows touch
        // with neither gap nor overlap: an area spanning 0 to 24 has its slider starting at 24.
        case AFX_IDW_DOCKBAR_LEFT:
            EXPECT_EQ(rcArea.right, rcSlider.left);
            // On a vertical side the first slide takes its width from the thickness the panel had
            // while docked.
            EXPECT_EQ(pPanel->m_nDockedVertThickness, rcSlider.Width());
            break;
        case AFX_IDW_DOCKBAR_RIGHT:
            EXPECT_EQ(rcArea.left, rcSlider.right);
            break;
        case AFX_IDW_DOCKBAR_TOP:
            EXPECT_EQ(rcArea.bottom, rcSlider.top);
            break;
        default:
            EXPECT_EQ(rcArea.top, rcSlider.bottom);
            break;
        }
        // Unpinning gives everything back.
        ASSERT_TRUE(pPanel->SetAutoHideMode(false));
        PumpPending();
        EXPECT_FALSE(pPanel->IsAutoHideMode());
        EXPECT_EQ(nullptr, CExtDynAutoHideArea::FindBarArea(pPanel));
        // An area left without tabs hides, but its object stays, so pArea may still be asked here.
        EXPECT_FALSE(pArea->IsWindowVisible());
        EXPECT_FALSE(pSlider->IsShown());
        EXPECT_EQ(pPanel->m_hWnd, ::GetParent(hContent));
        EXPECT_TRUE(pPanel->IsWindowVisible());
        // The hooks are tied to the slider showing a panel, not to the slider's existence: the
        // slider window is still there, yet nothing is hooked.
        EXPECT_FALSE(CExtDynAutoHideSlider::AreHooksInstalled());
    }
}

// A refused call must return false and also leave the mode flag as it was. Both are checked, for a
// tool bar and for a floating panel.
TEST_F(AutoHideTest, FixedFloatingAndArealessBarsCannotBeAutoHidden)
{
    CTestToolBar* pTool = f.AddBar(0xE800, 120);
    ASSERT_NE(nullptr, pTool);
    EXPECT_FALSE(pTool->SetAutoHideMode(true));
    CExtControlBar* pFloating = AddPanel(0xE901, AFX_IDW_DOCKBAR_LEFT);
    // Floating takes the panel out of the frame's dock bars, so there is no side whose area could
    // hold its tab.
    pFloating->FloatControlBar(CPoint(300, 300));
    PumpPending();
    EXPECT_FALSE(pFloating->SetAutoHideMode(true));
    EXPECT_FALSE(pFloating->IsAutoHideMode());
    EXPECT_FALSE(pTool->IsAutoHideMode());
}

TEST_F(AutoHideTest, TheCloseButtonOfAnAutoHiddenPanelLeavesTheModeAndKeepsItHidden)
{
    CExtControlBar* pPanel = AddPanel(0xE901, AFX_IDW_DOCKBAR_LEFT);
    ASSERT_TRUE(pPanel->SetAutoHideMode(true));
    PumpPending();
    ASSERT_EQ(pPanel, pSlider->GetBar());
    // Brings the button rectangles up to date before one of them is used as the click point. The
    // panel's own window is hidden at this time.
    pPanel->RepositionNcButtons();
    // Index 0 is expected to be the Close button. The class check below fails first if the order
    // of the buttons ever changes, before a wrong button is clicked.
    CExtBarNcAreaButton* pClose = pPanel->NcButtonsGetAt(0);
    ASSERT_TRUE(pClose->IsKindOf(RUNTIME_CLASS(CExtBarNcAreaButtonClose)));
    ASSERT_FALSE(pClose->GetRect().IsRectEmpty());
    EXPECT_TRUE(pClose->OnNcAreaClicked(pClose->GetRect().CenterPoint()));
    PumpPending();
    EXPECT_FALSE(pPanel->IsAutoHideMode());
    // This is the difference from SetAutoHideMode(false), which shows the panel again: closing
    // also leaves the mode, but the panel stays hidden.
    EXPECT_FALSE(pPanel->IsWindowVisible());
    EXPECT_FALSE(pSlider->IsShown());
    EXPECT_EQ(nullptr, CExtDynAutoHideArea::FindBarArea(pPanel));
    EXPECT_FALSE(CExtDynAutoHideSlider::AreHooksInstalled());
}

TEST_F(AutoHideTest, HoveringATabSlidesItsPanelInAndAClickElsewhereLetsItSlideOut)
{
    CExtControlBar* pPanel = AddPanel(0xE901, AFX_IDW_DOCKBAR_LEFT);
    ASSERT_TRUE(pPanel->SetAutoHideMode(true, false, true, true)); // kept hidden: no slide
    PumpPending();
    ASSERT_FALSE(pSlider->IsShown());
    CExtDynAutoHideArea* pArea = AreaOf(AFX_IDW_DOCKBAR_LEFT);
    ASSERT_NE(nullptr, pArea);
    // Item rectangles are in the area's client coordinates while the simulated mouse moves in
    // screen coordinates, hence the conversion that follows.
    CRect rcTab = pArea->ItemGet(0)->GetItemRect();
    pArea->ClientToScreen(&rcTab);
    DragInput::MouseTo(rcTab.CenterPoint());
    PumpPending();
    // A second move inside the same tab, one pixel lower, gives the area another mouse message
    // after the first has been handled.
    DragInput::MouseTo(rcTab.CenterPoint() + CPoint(0, 1));
    // The slide-in follows the hover with a delay, so the test polls for it instead of checking at
    // once.
    EXPECT_TRUE(PumpFor([&] { return pSlider->IsShown(); }));
    EXPECT_EQ(pPanel, pSlider->GetBar());
    EXPECT_EQ(0, pArea->GetSelectionIndex());
    // Clicking the pane far away: the slider lets the click through and leaves.
    CPoint ptAway = CenterOf(f.pPane->m_hWnd) + CPoint(150, 0);
    DragInput::MouseTo(ptAway);
    DragInput::MouseTo(ptAway, MOUSEEVENTF_LEFTDOWN);
    DragInput::MouseTo(ptAway, MOUSEEVENTF_LEFTUP);
    EXPECT_TRUE(PumpFor([&] { return !pSlider->IsShown(); }));
    EXPECT_FALSE(pSlider->IsWindowVisible());
    // An index of -1 means no tab is selected. The selection has to go with the slider, or the
    // area would still mark a panel that is no longer shown.
    EXPECT_EQ(-1, pArea->GetSelectionIndex());
    EXPECT_FALSE(CExtDynAutoHideSlider::AreHooksInstalled());
    // Sliding out is not unpinning: the panel keeps its mode and its tab and can be hovered again.
    EXPECT_TRUE(pPanel->IsAutoHideMode());
}

TEST_F(AutoHideTest, ATabGroupGoesIntoTheAreaAsOneTabStripGroupAndComesBackWhole)
{
    CExtControlBar* pA = AddPanel(0xE901, AFX_IDW_DOCKBAR_LEFT);
    CExtControlBar* pB = AddPanel(0xE902, AFX_IDW_DOCKBAR_LEFT);
    ASSERT_TRUE(pA->DockControlBarIntoTabbedContainer(pB));
    PumpPending();
    // Docking one panel into another puts both into a container bar, and it is this container that
    // enters and leaves the mode as a whole.
    CExtControlBar* pGroup = pB->GetTabContainer();
    ASSERT_NE(nullptr, pGroup);
    ASSERT_TRUE(pB->SetAutoHideMode(true)); // a member moves its whole group
    PumpPending();
    EXPECT_TRUE(pGroup->IsAutoHideMode());
    EXPECT_FALSE(pGroup->IsWindowVisible());
    EXPECT_FALSE(pSlider->IsShown()); // a group enters kept hidden
    CExtDynAutoHideArea* pArea = AreaOf(AFX_IDW_DOCKBAR_LEFT);
    // The area holds one tab per member and none for the container, so two panels give two tabs.
    ASSERT_EQ(2, pArea->GetItemCount());
    int nActive = 0;
    for (int i = 0; i < 2; i++)
    {
        // Each tab carries its bar in the item's LPARAM. The cast relies on that, and the next
        // check allows only the two members, so a tab for the container would fail.
        CExtControlBar* pMember = (CExtControlBar*)pArea->GetItemLParam(i);
        EXPECT_TRUE(pMember == pA || pMember == pB);
        EXPECT_TRUE(pMember->IsAutoHideMode());
        DWORD dwStyle = pArea->ItemGet(i)->GetItemStyle();
        // Only the first tab of a group carries the start flag: true is expected for index 0 and
        // false for index 1. This is what separates neighbouring groups in the strip.
        EXPECT_EQ(i == 0, (dwStyle & CExtDynAutoHideArea::kItemGroupStart) != 0) << i;
        nActive += (dwStyle & CExtDynAutoHideArea::kItemActive) != 0 ? 1 : 0;
    }
    // Exactly one member is marked active, whichever it is, as in a tab container where one page
    // is in front.
    EXPECT_EQ(1, nActive);
    // A member's tab slides that member in.
    pB->ShowInAutoHideSlider();
    EXPECT_EQ(pB, pSlider->GetBar());

    // The group went in through a member and comes out through its container, so both ways of
    // naming the group are exercised. The slider is showing pB at this moment and has to give its
    // content back.
    ASSERT_TRUE(pGroup->SetAutoHideMode(false));
    PumpPending();
    EXPECT_EQ(0, pArea->GetItemCount());
    EXPECT_FALSE(pSlider->IsShown());
    for (CExtControlBar* p : {pGroup, pA, pB})
        EXPECT_FALSE(p->IsAutoHideMode());
    EXPECT_TRUE(pGroup->IsWindowVisible());
    EXPECT_EQ(pGroup, pA->GetTabContainer());
    // If pB had no child, GetWindow would give NULL, and so would GetParent, so this holds only
    // when the content is back from the slider.
    EXPECT_EQ(pB->m_hWnd, ::GetParent(::GetWindow(pB->m_hWnd, GW_CHILD)));
}

TEST_F(AutoHideTest, CtrlPageDownShowsTheNextAutoHiddenPanelOfTheSideAndWraps)
{
    CExtControlBar* arr[3] = {};
    for (int i = 0; i < 3; i++)
    {
        arr[i] = AddPanel(0xE901 + i, AFX_IDW_DOCKBAR_LEFT);
        // All three enter kept hidden, so none takes the slider before the test chooses one
        // itself.
        ASSERT_TRUE(arr[i]->SetAutoHideMode(true, false, true, true));
    }
    PumpPending();
    // Starting from the middle panel covers both cases with two presses: index 1 goes to 2, and 2
    // wraps round to 0.
    arr[1]->ShowInAutoHideSlider();
    ASSERT_EQ(arr[1], pSlider->GetBar());
    // Presses Ctrl, then Page Down, and releases them in the reverse order, so Ctrl is held for
    // the whole Page Down stroke. The second argument of Key is true for a release.
    auto ctrlPageDown = []
    {
        DragInput::Key(VK_CONTROL, false);
        DragInput::Key(VK_NEXT, false);
        DragInput::Key(VK_NEXT, true);
        DragInput::Key(VK_CONTROL, true);
        PumpPending();
    };
    ctrlPageDown();
    EXPECT_TRUE(PumpFor([&] { return pSlider->GetBar() == arr[2]; }));
    ctrlPageDown();
    EXPECT_TRUE(PumpFor([&] { return pSlider->GetBar() == arr[0]; }));
}

TEST_F(AutoHideTest, TheInnerEdgeResizesTheSliderWithinItsLimitsAndTheNextSlideKeepsTheSize)
{
    // The release leaves the cursor outside the slider; on a slow pump the
    // leave timers would slide it away before the checks read its size.
    CExtDynAutoHideSlider::g_dTimeScale = 1000.0;
    CExtControlBar* pPanel = AddPanel(0xE901, AFX_IDW_DOCKBAR_LEFT);
    ASSERT_TRUE(pPanel->SetAutoHideMode(true));
    PumpPending();
    ASSERT_TRUE(pSlider->IsShown());
    CRect rc;
    pSlider->GetWindowRect(&rc);
    // The distances bracket the sizing band. Since rc.right is exclusive, 1 is the outermost pixel
    // column, kEdge the last one that still sizes and kEdge + 1 the first that is client area.
    struct Case
    {
        int nHitX; // from the right edge
        UINT nExpected;
    } arrHits[] = {{1, HTRIGHT}, {CExtDynAutoHideSlider::kEdge, HTRIGHT}, {CExtDynAutoHideSlider::kEdge + 1, HTCLIENT}};
    for (const Case& c : arrHits)
        EXPECT_EQ(c.nExpected, (UINT)pSlider->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(rc.right - c.nHitX, rc.top + 40)))
            << c.nHitX;
    // Drag the edge 60 pixels right, then past its limit.
    CPoint ptEdge(rc.right - 2, rc.top + 40);
    DragInput::MouseTo(ptEdge);
    PumpPending();
    DragInput::MouseTo(ptEdge, MOUSEEVENTF_LEFTDOWN);
    PumpPending();
    DragInput::MouseTo(ptEdge + CPoint(60, 0));
    PumpPending();
    CRect rcWide;
    pSlider->GetWindowRect(&rcWide);
    // The edge jumps to the cursor and does not keep the distance at which it was grabbed. With
    // rc.right at 230 the grab is at 228, and after 60 pixels the edge is at 288, not 290.
    EXPECT_EQ(ptEdge.x + 60, rcWide.right);
    // The button is still down here, so the panel's remembered width follows each step of the drag
    // and does not wait for the release.
    EXPECT_EQ(rcWide.Width(), pPanel->GetAutoHideWidth());
    // Past the limit (the thread's hooks see only this thread's windows:
    // the cursor stays over the frame).
    CRect rcMax, rcClient;
    f.pFrame->GetClientRect(&rcClient);
    f.pFrame->ClientToScreen(&rcClient);
    CPoint ptFar(rcClient.right - 4, ptEdge.y);
    DragInput::MouseTo(ptFar);
    PumpPending();
    DragInput::MouseTo(ptFar, MOUSEEVENTF_LEFTUP);
    PumpPending();
    pSlider->GetWindowRect(&rcMax);
    // The cursor went to 4 pixels from the client area's right edge, but the slider stops
    // kMinSpace short of it, so a strip of the frame stays uncovered.
    EXPECT_EQ(rcClient.right - CExtDynAutoHideSlider::kMinSpace, rcMax.right);
    // HTCLIENT in this field stands for no sizing under way, so the release has ended the drag.
    EXPECT_EQ(HTCLIENT, pSlider->m_nSizingHitTest);
    // The next slide-in uses the dragged width.
    pSlider->SlideBar(pPanel, false, false);
    pSlider->SlideBar(pPanel, true, false);
    CRect rcAgain;
    pSlider->GetWindowRect(&rcAgain);
    EXPECT_EQ(rcMax.Width(), rcAgain.Width());
}

TEST_F(AutoHideTest, ADragOverATabSelectsItButNotInCustomizeModeNorDuringACommandDragAndNothingIsEverDropped)
{
    CExtControlBar* pOne = AddPanel(0xE901, AFX_IDW_DOCKBAR_LEFT);
    CExtControlBar* pTwo = AddPanel(0xE902, AFX_IDW_DOCKBAR_LEFT);
    ASSERT_TRUE(pOne->SetAutoHideMode(true, false, true, true));
    ASSERT_TRUE(pTwo->SetAutoHideMode(true, false, true, true));
    PumpPending();
    CExtDynAutoHideArea* pArea = AreaOf(AFX_IDW_DOCKBAR_LEFT);
    ASSERT_EQ(2, pArea->GetItemCount());
    // The drop target takes points in the client coordinates of its window, so unlike in the hover
    // test the item's centre is used unconverted.
    CPoint ptSecond = pArea->ItemGet(1)->GetItemRect().CenterPoint();

    // Deriving from the site lets the test set its state and dragged node directly, without
    // running a customize session.
    struct TestSite : CExtCustomizeSite
    {
        void Set(BYTE nState, CExtCustomizeCmdTreeNode* pDragged)
        {
            m_nState = nState;
            m_pDraggedNode = pDragged;
        }
    } site;
    CExtCustomizeCmdTreeNode node(0xE901, 0xE901);
    const struct
    {
        const char* name;
        BYTE nState;
        CExtCustomizeCmdTreeNode* pDragged;
    } refusals[] = {{"customize mode", 0x03, nullptr}, {"a command dragged", 0x01, &node}};
    // The map holds the address of a local object. Up to RemoveKey only EXPECT checks may stand,
    // since an ASSERT would return from the test and leave a dangling entry.
    CExtCustomizeSite::g_mapTopLevelParents->SetAt(f.pFrame->m_hWnd, &site);
    for (const auto& c : refusals)
    {
        SCOPED_TRACE(c.name);
        site.Set(c.nState, c.pDragged);
        EXPECT_EQ(DROPEFFECT_NONE, pArea->m_dropTarget.OnDragOver(pArea, NULL, 0, ptSecond));
        // A refusal has no side effects: no tab is selected and nothing slides in, though the
        // point lies on the second tab.
        EXPECT_EQ(-1, pArea->GetSelectionIndex());
        EXPECT_FALSE(pSlider->IsShown());
    }
    site.Set(0, nullptr);
    CExtCustomizeSite::g_mapTopLevelParents->RemoveKey(f.pFrame->m_hWnd);

    // DROPEFFECT_NONE is returned here as well, so the result alone does not tell a refusal from
    // an accepted hover. Only the selection and the slider do.
    EXPECT_EQ(DROPEFFECT_NONE, pArea->m_dropTarget.OnDragEnter(pArea, NULL, 0, ptSecond));
    EXPECT_EQ(1, pArea->GetSelectionIndex());
    EXPECT_EQ(pTwo, pSlider->GetBar());
    // The drop is declined even though a copy effect is offered: dragging over the tabs serves to
    // open a panel, not to receive data.
    EXPECT_FALSE(pArea->m_dropTarget.OnDrop(pArea, NULL, DROPEFFECT_COPY, ptSecond));
}

TEST_F(AutoHideTest, ThePanelsMenuListsAnAutoHiddenPanelButNotATemporarilyHiddenOne)
{
    CExtControlBar* pPinned = AddPanel(0xE901, AFX_IDW_DOCKBAR_LEFT);
    CExtControlBar* pTemp = AddPanel(0xE902, AFX_IDW_DOCKBAR_RIGHT);
    ASSERT_TRUE(pPinned->SetAutoHideMode(true, false, true, true));
    // The flag is set by hand to put the panel in the state MFC uses for bars it hides for a
    // while, and is cleared again before the frame is destroyed.
    pTemp->m_nStateFlags |= CControlBar::tempHide;
    g_CmdManagerHolder->SetupProfile(_T("bars-autohide"), f.pFrame->m_hWnd);
    CExtPopupMenuWnd* pMenu = new CExtPopupMenuWnd;
    ASSERT_TRUE(pMenu->CreatePopupMenu(f.pFrame->m_hWnd));
    ASSERT_TRUE(CExtControlBar::FillPanelsMenu(f.pFrame, pMenu, 1, pPinned, WM_RBUTTONUP));
    // The whole list of IDs is compared, so an extra entry such as a separator would fail the test
    // just as the temporarily hidden 0xE902 would.
    std::vector<UINT> ids;
    for (int i = 0; i < pMenu->GetItemCount(); i++)
        ids.push_back(pMenu->GetItemCmdID(i));
    EXPECT_EQ(std::vector<UINT>{0xE901}, ids);
    delete pMenu;
    pTemp->m_nStateFlags &= ~CControlBar::tempHide;
    g_CmdManagerHolder->DetachWndFromProfile(f.pFrame->m_hWnd, true);
}

TEST_F(AutoHideTest, DisablingTheContentOfAnAutoHiddenPanelReachesItInTheSlider)
{
    CExtControlBar* pPanel = AddPanel(0xE904, AFX_IDW_DOCKBAR_LEFT);
    HWND hContent = ::GetWindow(pPanel->m_hWnd, GW_CHILD);
    ASSERT_TRUE(pPanel->SetAutoHideMode(true));
    PumpPending();
    ASSERT_EQ(hSlider, ::GetParent(hContent));
    // The content is now a child of the slider, so going through the panel's own children would
    // miss it. IsWindowEnabled reads the window's own state, not its parent's, so the content
    // itself must have changed.
    pPanel->DisableContent();
    EXPECT_FALSE(::IsWindowEnabled(hContent));
    pPanel->EnableContent();
    EXPECT_TRUE(::IsWindowEnabled(hContent));
}

TEST_F(AutoHideTest, RenamingAnAutoHiddenPanelWidensItsTab)
{
    // On the bottom side the tabs run horizontally, so a longer name shows up in the width of the
    // item rectangle.
    CExtControlBar* pPanel = AddPanel(0xE903, AFX_IDW_DOCKBAR_BOTTOM);
    ASSERT_TRUE(pPanel->SetAutoHideMode(true, false, true, true));
    PumpPending();
    int nIndex = -1;
    CExtDynAutoHideArea* pArea = CExtDynAutoHideArea::FindBarArea(pPanel, &nIndex);
    ASSERT_NE(nullptr, pArea);
    const int cxBefore = pArea->ItemGet(nIndex)->GetItemRect().Width();
    pPanel->SetWindowText(_T("A much longer name for the same panel"));
    // Nothing is pumped after the renaming, so the area has to measure its tabs again within
    // SetWindowText. The margin of 40 pixels keeps a rounding change from passing as growth.
    EXPECT_GT(pArea->ItemGet(nIndex)->GetItemRect().Width(), cxBefore + 40);
}

TEST_F(AutoHideTest, NoHookIsLeftAfterTheSliderClosesOrTheFrameIsDestroyedWhileItShows)
{
    CExtControlBar* pPanel = AddPanel(0xE901, AFX_IDW_DOCKBAR_RIGHT);
    HWND hContent = ::GetWindow(pPanel->m_hWnd, GW_CHILD);
    ASSERT_TRUE(pPanel->SetAutoHideMode(true));
    ASSERT_TRUE(CExtDynAutoHideSlider::AreHooksInstalled());
    // Sent, not posted, so the slider must have closed, removed its hooks and returned the content
    // by the time the call is back.
    pSlider->SendMessage(WM_CANCELMODE);
    EXPECT_FALSE(pSlider->IsShown());
    EXPECT_FALSE(CExtDynAutoHideSlider::AreHooksInstalled());
    EXPECT_EQ(pPanel->m_hWnd, ::GetParent(hContent));

    pSlider->SlideBar(pPanel, true, false);
    ASSERT_TRUE(CExtDynAutoHideSlider::AreHooksInstalled());
    // TearDown calls Destroy once more after this, so Destroy has to bear a second call. From here
    // on only handles and static functions are used, as the objects are gone with the frame.
    f.Destroy(); // the frame goes while the slider holds the panel's content
    EXPECT_FALSE(::IsWindow(hSlider));
    EXPECT_FALSE(::IsWindow(hContent));
    EXPECT_FALSE(CExtDynAutoHideSlider::AreHooksInstalled());
    // The hook target is checked besides the hooks, because a pointer left there would name a
    // destroyed slider.
    EXPECT_EQ(nullptr, CExtDynAutoHideSlider::GetHookTarget());
    // Input after that reaches no freed slider.
    DragInput::MouseTo(CPoint(100, 100));
    PumpPending();
}

// A frame that counts focus queries and refuses them.
class FocusQueryFrame : public CFrameWnd
{
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // A message number of 0 would match WM_NULL, whose wParam is no record, so 0 is ruled out
        // before wParam is cast to a pointer.
        if (message == CExtControlBar::g_nMsgQueryFocusChangingEnabled && message != 0)
        {
            m_nQueries++;
            ((CExtControlBar::QUERY_FOCUS_CHANGING_DATA*)wParam)->m_bCanChangeFocus = false;
            return 0;
        }
        return CFrameWnd::WindowProc(message, wParam, lParam);
    }
    int m_nQueries = 0;
};

TEST(AutoHideFocusQuery, TheRecordIsSentOnlyFromTheWindowsOwnThread)
{
    ExtToolkitStartUp();
    FocusQueryFrame* pFrame = new FocusQueryFrame;
    ASSERT_TRUE(pFrame->Create(NULL, _T("focus"), WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 200)));
    HWND hFrame = pFrame->m_hWnd;
    // The answer comes back through the record the frame changed, so the false proves that the
    // message arrived and that its reply was used.
    EXPECT_FALSE(CExtControlBar::QueryFocusChangingEnabled(hFrame, pFrame, hFrame));
    EXPECT_EQ(1, pFrame->m_nQueries);
    bool bOther = false;
    // From a foreign thread the query answers true without asking the frame. bOther starts as
    // false, so the true can come only from the call.
    std::thread t([&] { bOther = CExtControlBar::QueryFocusChangingEnabled(hFrame, NULL, hFrame); });
    // This thread does not pump messages while it waits in join. A query sent across threads would
    // wait for it in turn, and the test would hang.
    t.join();
    EXPECT_TRUE(bOther);
    EXPECT_EQ(1, pFrame->m_nQueries);
    // CFrameWnd deletes itself once its window is destroyed, so there is no delete and the pointer
    // must not be used after this.
    pFrame->DestroyWindow();
}

} // namespace
