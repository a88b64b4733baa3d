// Tab groups: making one from two panels, refusals, switching and hiding
// members, a group dropped into another, a member floated out by a double
// click on its tab (docked or floating group), the strip's keys and context menu, and lifetimes.
#include "GroupFixture.h"

#include <functional>

#include "DragInput.h"
#include "ExtCmdManager.h"
#include "PopupMenuWnd.h"

namespace
{

// A frame that records the context-menu notifications of the tab strip.
class CMenuFrame : public CFrameWnd
{
public:
    std::vector<WORD> m_types;
    // -1 means that no post-notification has come yet, which keeps "no menu" apart from an empty
    // menu with 0 items.
    int m_nItemsAtPost = -1;
    std::vector<UINT> m_idsAtPost;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // The toolkit's message ids are variables. The tests against 0 keep WM_NULL from being
        // taken for a notification whose id was never set.
        if (message == CExtControlBar::g_nMsgConstructPopupMenu && message != 0)
        {
            auto* pData = (CExtControlBar::POPUP_MENU_EVENT_DATA*)wParam;
            m_types.push_back(pData->m_nHelperNotificationType);
            if (pData->m_bPostNotification)
            {
                // The content is copied before the items are deleted below. The ids are those of
                // the last menu alone, while m_types keeps growing over all notifications.
                m_nItemsAtPost = pData->m_pPopupMenuWnd->GetItemCount();
                m_idsAtPost.clear();
                for (int i = 0; i < m_nItemsAtPost; i++)
                    m_idsAtPost.push_back(pData->m_pPopupMenuWnd->GetItemCmdID(i));
                // Nothing is tracked: the test reads what was filled.
                while (pData->m_pPopupMenuWnd->GetItemCount() > 0)
                    pData->m_pPopupMenuWnd->DeleteItem(0);
            }
            // Returning 0 to the pre-notification leaves the standard filling in force; a nonzero
            // answer would replace it and there would be nothing to record.
            return 0;
        }
        // The answer travels in the structure behind wParam, not in the return value. When the ban
        // is off, the message goes on to the base class and the field keeps the value the sender
        // gave it.
        if (message == CExtControlBar::g_nMsgQueryFocusChangingEnabled && message != 0 && m_bNoFocusChanges)
        {
            ((CExtControlBar::QUERY_FOCUS_CHANGING_DATA*)wParam)->m_bCanChangeFocus = false;
            return 0;
        }
        // Here wParam is the address of the sender's group pointer. The frame only constructs the
        // object and hands it over; creating its window is left to the sender.
        if (message == CExtControlBar::g_nMsgCreateTabbedBar && message != 0 && m_bOwnGroups)
        {
            *(CExtDynTabControlBar**)wParam = new CExtDynamicTabbedControlBar;
            return 0;
        }
        return CFrameWnd::WindowProc(message, wParam, lParam);
    }
    bool m_bOwnGroups = false;      // the frame makes the groups (of its own class)
    bool m_bNoFocusChanges = false; // the frame forbids every focus move
};

// The panels start in different places, A left, B right, C and D at the bottom, so a group that
// takes A's place can be told from one made elsewhere. The panels have m_bAutoDelete set and go
// with their windows, which is why TearDown deletes none of them.
class TabGroupTest : public PanelFrameTest
{
protected:
    void SetUp() override
    {
        pMenuFrame = new CMenuFrame;
        f.Create(CSize(800, 600), true, pMenuFrame);
        pA = CTestPanel::Make(f.pFrame, 0xE820, _T("Alpha"), AFX_IDW_DOCKBAR_LEFT);
        pB = CTestPanel::Make(f.pFrame, 0xE821, _T("Beta"), AFX_IDW_DOCKBAR_RIGHT);
        pC = CTestPanel::Make(f.pFrame, 0xE822, _T("Gamma"), AFX_IDW_DOCKBAR_BOTTOM);
        pD = CTestPanel::Make(f.pFrame, 0xE823, _T("Delta"), AFX_IDW_DOCKBAR_BOTTOM);
        // Make returns NULL when creating or docking fails. A fatal failure in SetUp keeps the
        // test body from running, so the tests may use the four pointers unchecked.
        ASSERT_TRUE(pA && pB && pC && pD);
        Relayout();
    }
    void TearDown() override { f.Destroy(); }
    // Gives NULL both for a bar that is in no group and for a container of another class, because
    // DYNAMIC_DOWNCAST passes NULL through.
    CExtDynTabControlBar* GroupOf(CExtControlBar* p)
    {
        return DYNAMIC_DOWNCAST(CExtDynTabControlBar, p->GetTabContainer());
    }
    // A group of A, B and C in A's place; NULL when it could not be made.
    CExtDynTabControlBar* GroupOfThree()
    {
        // Both drops go onto A. The second finds A already in a group and joins it, which gives
        // the tab order A, B, C and the indexes 0, 1 and 2 that the tests use.
        if (!pA->DockControlBarIntoTabbedContainer(pB) || !pA->DockControlBarIntoTabbedContainer(pC))
            return nullptr;
        Relayout();
        return GroupOf(pA);
    }
    // A point inside tab n of the strip (client coordinates); x < 0 when none.
    static CPoint TabPoint(CExtDynTabWnd& strip, int n)
    {
        // The strip is laid out first, since the hit tests below depend on the current tab
        // positions.
        strip.UpdateTabWnd(true);
        CRect rc;
        strip.GetClientRect(&rc);
        // Scans the middle line from the right edge in steps of two pixels. The first hit lies
        // near the right border of tab n, so the point is moved four pixels inwards: a hit at x =
        // 117 gives x = 113.
        for (int x = rc.right - 1; x >= 0; x -= 2)
            if (strip.ItemHitTest(CPoint(x, rc.CenterPoint().y)) == n)
                return CPoint(x - 4, rc.CenterPoint().y);
        return CPoint(-1, -1);
    }
    // A and B grouped in A's place, the frame bound to a command profile.
    CExtDynTabControlBar* GroupOfTwoInProfile()
    {
        if (!pA->DockControlBarIntoTabbedContainer(pB))
            return nullptr;
        Relayout();
        // The profile is bound to the frame's window, so a test that uses this helper must detach
        // it again before TearDown destroys the frame.
        g_CmdManagerHolder->SetupProfile(_T("bars-groups"), f.pFrame->m_hWnd);
        return GroupOf(pA);
    }
    // Double-clicks tab n of the strip and lets the frame lay out again.
    // Wrap in ASSERT_NO_FATAL_FAILURE.
    void DoubleClickTab(CExtDynTabWnd& strip, int n)
    {
        const CPoint ptTab = TabPoint(strip, n);
        // A failing ASSERT returns from this function only, not from the test that called it,
        // hence the wrapper asked for above.
        ASSERT_GE(ptTab.x, 0);
        // The double click is sent on its own, without the press and release that real input would
        // put before it, so no tab drag can begin.
        strip.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(ptTab.x, ptTab.y));
        PumpPending();
        Relayout();
    }
    // The member on top of the group's inner dock bar.
    CWnd* TopMember(CExtDynTabControlBar* pGroup) { return pGroup->GetInnerDockBar()->GetWindow(GW_CHILD); }
    // Lists the members in tab order. Hidden and temporary tabs are included, which lets the
    // nested-container test read its preview with it.
    std::vector<CExtControlBar*> Tabs(CExtDynTabControlBar* pGroup)
    {
        std::vector<CExtControlBar*> v;
        for (int i = 0; i < pGroup->m_wndTabs.GetItemCount(); i++)
            v.push_back(pGroup->m_wndTabs.GetBarAt(i, false));
        return v;
    }

    CMenuFrame* pMenuFrame = nullptr;
    CTestPanel *pA = nullptr, *pB = nullptr, *pC = nullptr, *pD = nullptr;
};

TEST_F(TabGroupTest, DroppingAPanelOnAnotherMakesAGroupInItsPlaceWithTheStripShown)
{
    // Rectangle, dock bar and position are noted before the drop, because A itself moves into the
    // group's inner dock bar and the group stands where A was.
    const CRect rcA = ChildRect(pA);
    CDockBar* pDock = pA->m_pDockBar;
    const int nPos = pDock->FindBar(pA);
    ASSERT_TRUE(pA->DockControlBarIntoTabbedContainer(pB));
    Relayout();
    CExtDynTabControlBar* pGroup = GroupOf(pA);
    ASSERT_NE(nullptr, pGroup);
    EXPECT_EQ(pGroup, GroupOf(pB));
    EXPECT_EQ(nPos, pDock->FindBar(pGroup));
    EXPECT_EQ(rcA, ChildRect(pGroup));
    EXPECT_EQ((std::vector<CExtControlBar*>{pA, pB}), Tabs(pGroup));
    EXPECT_TRUE(pGroup->m_wndTabs.IsWindowVisible());
    // The target of the drop stays selected; the dropped bar joins behind it.
    EXPECT_EQ(0, pGroup->m_wndTabs.GetSelectionIndex());
    // TopMember asks for GW_CHILD, the first child in Z order, so this checks which member covers
    // the others and not which windows are visible.
    EXPECT_EQ(pA, TopMember(pGroup));
    // Every member gets the whole area above the strip.
    CRect rcInner, rcStrip = ChildRect(&pGroup->m_wndTabs);
    // The members lie over each other at full size, and Z order decides which one is seen. Both
    // must therefore fill the inner dock bar, also the one behind.
    pGroup->GetInnerDockBar()->GetClientRect(&rcInner);
    EXPECT_EQ(rcInner, ChildRect(pA));
    EXPECT_EQ(rcInner, ChildRect(pB));
    EXPECT_LE(ChildRect(pGroup->GetInnerDockBar()).bottom, rcStrip.top);
    EXPECT_EQ("", Problems());
}

TEST_F(TabGroupTest, TheDockSiteMayMakeTheGroupOfItsOwnClass)
{
    pMenuFrame->m_bOwnGroups = true;
    ASSERT_TRUE(pA->DockControlBarIntoTabbedContainer(pB));
    Relayout();
    ASSERT_NE(nullptr, GroupOf(pA));
    // GroupOf accepts any tab container, so this extra check is what shows that the frame's object
    // was used and not one of the default class.
    EXPECT_TRUE(GroupOf(pA)->IsKindOf(RUNTIME_CLASS(CExtDynamicTabbedControlBar)));
    EXPECT_EQ("", Problems());
}

TEST_F(TabGroupTest, BarsThatCannotTabAreRefusedAndLeftWhereTheyWere)
{
    CTestToolBar* pTool = f.AddBar(0xE800, 200);
    ASSERT_NE(nullptr, pTool);
    struct Case
    {
        const char* name;
        // The call is made on pTarget with pBar as the dropped bar, so the first two cases try the
        // same pair in both directions.
        CExtControlBar *pTarget, *pBar;
        std::function<void()> prepare;
    } cases[] = {
        {"a fixed bar dropped", pA, pTool, [] {}},
        {"onto a fixed bar", pTool, pA, [] {}},
        {"the target refuses", pA, pB, [this] { pA->m_bTabs = false; }},
        {"the dropped bar refuses", pA, pB, [this] { pB->m_bTabs = false; }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Both panels agree to tab again before prepare runs, so a refusal set by one case does
        // not carry over and hide the result of the next.
        pA->m_bTabs = pB->m_bTabs = true;
        c.prepare();
        CDockBar* pBefore = c.pBar->m_pDockBar;
        EXPECT_FALSE(c.pTarget->DockControlBarIntoTabbedContainer(c.pBar));
        // A refusal must come before anything is moved: the dropped bar keeps its dock bar and no
        // group is left around the target.
        EXPECT_EQ(pBefore, c.pBar->m_pDockBar);
        EXPECT_EQ(nullptr, c.pTarget->GetTabContainer());
    }
    EXPECT_EQ("", Problems());
}

TEST_F(TabGroupTest, SelectionShowsOneMemberAndHidingItSelectsTheNextVisibleOne)
{
    CExtDynTabControlBar* pGroup = GroupOfThree();
    ASSERT_NE(nullptr, pGroup);
    CExtDynTabWnd& strip = pGroup->m_wndTabs;
    strip.SetSelection(1, true, true);
    PumpPending();
    EXPECT_EQ(pB, TopMember(pGroup));
    CString strCaption;
    pGroup->GetBarCaption(strCaption);
    EXPECT_STREQ(_T("Beta"), strCaption);

    // The last argument is MFC's delay flag; FALSE hides the bar at once instead of at the next
    // layout.
    f.pFrame->ShowControlBar(pB, FALSE, FALSE);
    PumpPending();
    EXPECT_NE(1, strip.GetSelectionIndex());
    // Hiding a member keeps its tab as an invisible item, so the indexes do not shift: A is still
    // 0 and C still 2.
    EXPECT_FALSE(strip.ItemGet(1)->IsVisible());
    EXPECT_TRUE(strip.GetSelectionIndex() == 0 || strip.GetSelectionIndex() == 2);

    // With B hidden already, this leaves A as the one visible member.
    f.pFrame->ShowControlBar(pC, FALSE, FALSE);
    f.pFrame->ShowControlBar(pA, TRUE, FALSE);
    PumpPending();
    // One visible member: no strip, the member takes the whole area.
    EXPECT_FALSE(strip.IsWindowVisible());
    CRect rcGroup;
    pGroup->GetClientRect(&rcGroup);
    EXPECT_EQ(rcGroup.Size(), ChildRect(pA).Size());

    f.pFrame->ShowControlBar(pB, TRUE, FALSE);
    PumpPending();
    EXPECT_EQ(1, strip.GetSelectionIndex()); // shown again: selected
    EXPECT_TRUE(strip.IsWindowVisible());
}

TEST_F(TabGroupTest, RenamingTheSelectedMemberRenamesTheGroup)
{
    CExtDynTabControlBar* pGroup = GroupOfThree();
    ASSERT_NE(nullptr, pGroup);
    CExtDynTabWnd& strip = pGroup->m_wndTabs;
    strip.SetSelection(1, true, true);
    PumpPending();
    ASSERT_EQ(pB, pGroup->GetSelectedMember());
    // The title is read back without pumping messages, so the group must take over the new name
    // during SetWindowText itself.
    pB->SetWindowText(_T("Beta with a longer name"));
    CString strText;
    pGroup->GetWindowText(strText);
    EXPECT_STREQ(_T("Beta with a longer name"), strText);
    // The group carries the name of the selected member, B, so renaming A must leave the group's
    // title alone.
    pA->SetWindowText(_T("Alpha renamed")); // not the selected member
    pGroup->GetWindowText(strText);
    EXPECT_STREQ(_T("Beta with a longer name"), strText);
}

TEST_F(TabGroupTest, FloatingAMemberTakesItsTabOutOfTheGroup)
{
    CExtDynTabControlBar* pGroup = GroupOfThree();
    ASSERT_NE(nullptr, pGroup);
    pB->FloatControlBar(CPoint(300, 300));
    // Checked before the messages are pumped: the tab has to be gone when FloatControlBar returns.
    // The floating state is looked at after the pump.
    EXPECT_EQ((std::vector<CExtControlBar*>{pA, pC}), Tabs(pGroup));
    PumpPending();
    EXPECT_TRUE(pB->IsFloating());
}

// The selected member need not lie on top (a member inserted later does):
// hiding it still selects one of the visible members.
TEST_F(TabGroupTest, HidingTheSelectedMemberSelectsAVisibleOneAlsoWhenItLiesBelowTheOthers)
{
    CExtDynTabControlBar* pGroup = GroupOfThree();
    ASSERT_NE(nullptr, pGroup);
    CExtDynTabWnd& strip = pGroup->m_wndTabs;
    strip.SetSelection(1, true, true);
    PumpPending();
    // Moves the selected member below the others without activating anything, so selection and Z
    // order disagree. Taking the topmost window for the selected one would go wrong here.
    pB->SetWindowPos(&CWnd::wndBottom, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    f.pFrame->ShowControlBar(pB, FALSE, FALSE);
    PumpPending();
    const int s = strip.GetSelectionIndex();
    EXPECT_TRUE(s == 0 || s == 2) << s;
    EXPECT_FALSE(strip.ItemGet(1)->IsVisible());
}

TEST_F(TabGroupTest, SwitchingToAMemberFocusesItUnlessTheFrameForbidsFocusMoves)
{
    CExtDynTabControlBar* pGroup = GroupOfThree();
    ASSERT_NE(nullptr, pGroup);
    const struct
    {
        bool bForbid;
        int nTab;
        CExtControlBar* pMember;
    } cases[] = {{false, 1, pB}, {true, 2, pC}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.bForbid ? "forbidden" : "allowed");
        // The ban is lifted while the focus is put back into the pane and set again afterwards, so
        // it covers the tab switch and nothing else.
        pMenuFrame->m_bNoFocusChanges = false;
        f.pPane->SetFocus();
        ASSERT_EQ(f.pPane->m_hWnd, ::GetFocus());
        pMenuFrame->m_bNoFocusChanges = c.bForbid;
        pGroup->m_wndTabs.SetSelection(c.nTab, true, true);
        PumpPending();
        // The ban concerns the focus alone: the member must come to the top in both cases.
        EXPECT_EQ(c.pMember, TopMember(pGroup));
        const HWND hFocus = ::GetFocus();
        // A member may pass the focus on to a window inside it, so a child counts too. With the
        // ban on, the pane must still have the focus it got above.
        EXPECT_EQ(!c.bForbid, hFocus == c.pMember->m_hWnd || ::IsChild(c.pMember->m_hWnd, hFocus));
        EXPECT_EQ(c.bForbid, hFocus == f.pPane->m_hWnd);
    }
    pMenuFrame->m_bNoFocusChanges = false;
}

TEST_F(TabGroupTest, TheShowCommandOfAMemberSelectsItsTabAndKeepsTheGroupsSize)
{
    CExtDynTabControlBar* pGroup = GroupOfThree();
    ASSERT_NE(nullptr, pGroup);
    CExtDynTabWnd& strip = pGroup->m_wndTabs;
    strip.SetSelection(0, true, true);
    PumpPending();
    CRect rcGroup;
    pGroup->GetWindowRect(&rcGroup);
    pC->OnShowCommand(false);
    PumpPending();
    EXPECT_EQ(2, strip.GetSelectionIndex());
    EXPECT_EQ(pC, TopMember(pGroup));
    // The group stands in A's place at the left side, where the docked length is its height and
    // the thickness its width. Both must equal the size measured before the command.
    EXPECT_EQ(rcGroup.Height(), pGroup->m_nDockedVertLength);
    EXPECT_EQ(rcGroup.Width(), pGroup->m_nDockedVertThickness);
}

TEST_F(TabGroupTest, AGroupDroppedOnAnotherMovesEveryMemberAndTheEmptiedGroupGoes)
{
    ASSERT_TRUE(pA->DockControlBarIntoTabbedContainer(pB));
    ASSERT_TRUE(pC->DockControlBarIntoTabbedContainer(pD));
    Relayout();
    CExtDynTabControlBar* pFirst = GroupOf(pA);
    CExtDynTabControlBar* pSecond = GroupOf(pC);
    ASSERT_TRUE(pFirst && pSecond && pFirst != pSecond);
    // The handle is kept because the object goes away with the drop. Afterwards IsWindow needs
    // just the handle, and IsInAllBars compares the pointer without following it.
    HWND hSecond = pSecond->m_hWnd;
    ASSERT_TRUE(pFirst->DockControlBarIntoTabbedContainer(pSecond));
    Relayout();
    EXPECT_FALSE(::IsWindow(hSecond));
    EXPECT_FALSE(IsInAllBars(pSecond));
    // The members of the dropped group are appended in their own order, so C and D follow A and B.
    EXPECT_EQ((std::vector<CExtControlBar*>{pA, pB, pC, pD}), Tabs(pFirst));
    for (CExtControlBar* p : {pA, pB, pC, pD})
        EXPECT_EQ(pFirst, GroupOf(p));
    EXPECT_EQ("", Problems());
}

TEST_F(TabGroupTest, TheTemporaryTabsOfNestedContainersComeInTheOrderTheirDropGives)
{
    CTestPanel* pE = CTestPanel::Make(f.pFrame, 0xE824, _T("Epsilon"), AFX_IDW_DOCKBAR_TOP);
    ASSERT_NE(nullptr, pE);
    // B above A, then C beside B: the outer container holds {B, C} before A.
    ASSERT_TRUE(pB->DockControlBarBesideHalf(pA, AFX_IDW_DOCKBAR_TOP));
    ASSERT_TRUE(pC->DockControlBarBesideHalf(pB, AFX_IDW_DOCKBAR_RIGHT));
    ASSERT_TRUE(pD->DockControlBarIntoTabbedContainer(pE));
    Relayout();
    // A stands in the outer container's inner dock bar, whose parent window is the container
    // itself.
    CExtDynControlBar* pOuter = DYNAMIC_DOWNCAST(CExtDynControlBar, pA->m_pDockBar->GetParent());
    ASSERT_NE(nullptr, pOuter);
    ExtControlBarArray_t arr;
    pOuter->GetInnerBars(arr);
    ASSERT_EQ(2, arr.GetSize());
    // Of the outer container's two entries the first is the nested container with B and C, the
    // second is A.
    ASSERT_TRUE(arr[0]->IsKindOf(RUNTIME_CLASS(CExtDynControlBar)));
    CExtDynTabControlBar* pGroup = GroupOf(pD);
    ASSERT_NE(nullptr, pGroup);
    // Shows the tabs that a drop would give, without moving a bar. They are read and removed again
    // before the real drop, so they cannot mix with its result.
    pGroup->InsertTemporaryItems(pOuter, -1, true);
    const std::vector<CExtControlBar*> preview = Tabs(pGroup);
    pGroup->m_wndTabs.RemoveTemporaryItems(true);
    ASSERT_TRUE(pD->DockControlBarIntoTabbedContainer(pOuter));
    Relayout();
    // The nested containers are opened where they stand: after D and E come B and C from the inner
    // container, then A.
    EXPECT_EQ((std::vector<CExtControlBar*>{pD, pE, pB, pC, pA}), Tabs(pGroup));
    EXPECT_EQ(Tabs(pGroup), preview);
    EXPECT_EQ("", Problems());
}

TEST_F(TabGroupTest, DoubleClickingATabFloatsItsMemberAndTheLastOneTakesTheGroupsPlace)
{
    ASSERT_TRUE(pA->DockControlBarIntoTabbedContainer(pB));
    Relayout();
    CExtDynTabControlBar* pGroup = GroupOf(pA);
    ASSERT_NE(nullptr, pGroup);
    // The group is expected to dissolve, so its handle, dock bar, position and rectangle are taken
    // now for the comparison with A afterwards.
    HWND hGroup = pGroup->m_hWnd;
    CDockBar* pDock = pGroup->m_pDockBar;
    const int nPos = pDock->FindBar(pGroup);
    const CRect rcGroup = ChildRect(pGroup);
    CExtDynTabWnd& strip = pGroup->m_wndTabs;
    ASSERT_NO_FATAL_FAILURE(DoubleClickTab(strip, 1));
    EXPECT_TRUE(pB->IsFloating());
    EXPECT_FALSE(::IsWindow(hGroup));
    EXPECT_FALSE(IsInAllBars(pGroup));
    // With one member left the group is given up, and A must take over both its position in the
    // dock bar's list and its rectangle.
    EXPECT_EQ(nPos, pDock->FindBar(pA));
    EXPECT_EQ(rcGroup, ChildRect(pA));
    EXPECT_EQ("", Problems());
}

TEST_F(TabGroupTest, DoubleClickingATabOfAFloatingGroupFloatsItsMemberInAFrameOfItsOwn)
{
    pA->FloatControlBar(CPoint(300, 200));
    Relayout();
    ASSERT_TRUE(pA->IsFloating());
    // A floats already, so the group is made inside A's floating frame and B leaves its dock bar
    // to join it.
    ASSERT_TRUE(pA->DockControlBarIntoTabbedContainer(pB));
    Relayout();
    CExtDynTabControlBar* pGroup = GroupOf(pA);
    ASSERT_NE(nullptr, pGroup);
    ASSERT_TRUE(pGroup->IsFloating());
    CExtDynTabWnd& strip = pGroup->m_wndTabs;
    ASSERT_NO_FATAL_FAILURE(DoubleClickTab(strip, 1));
    EXPECT_EQ(nullptr, GroupOf(pB));
    EXPECT_TRUE(pB->IsFloating());
    EXPECT_TRUE(pA->IsFloating());
    // Both bars would also count as floating if B had stayed in the group's frame; different
    // parent frames show that it got its own.
    EXPECT_NE(pA->GetParentFrame(), pB->GetParentFrame());
    EXPECT_EQ("", Problems());
}

TEST_F(TabGroupTest, ACancelledDragOfATabLeavesTheMemberAndTheTabOrderAsTheyWere)
{
    // Outlines: with docking markers Escape still drops the bar.
    CExtControlBar::g_nDockMarkerTypeOverride = 0;
    CExtDynTabControlBar* pGroup = GroupOfThree();
    ASSERT_NE(nullptr, pGroup);
    // The drag uses simulated mouse and keyboard input, which the system gives to the window in
    // front, so the frame must be there first.
    f.pFrame->SetForegroundWindow();
    PumpPending();
    CExtDynTabWnd& strip = pGroup->m_wndTabs;
    CPoint press = TabPoint(strip, 1);
    ASSERT_GE(press.x, 0);
    strip.ClientToScreen(&press);
    // Two moves start the drag, away from the strip, then Escape goes down and up. The button is
    // released only after that, so the late release must not drop the bar.
    PressAndRun(press, {MoveStep(CPoint(press.x + 10, press.y - 10)), MoveStep(CPoint(press.x + 30, press.y - 60)),
                        []
                        {
                            Key(VK_ESCAPE, false);
                            Key(VK_ESCAPE, true);
                        },
                        ReleaseStep(CPoint(press.x + 30, press.y - 60))});
    Relayout();
    EXPECT_EQ((std::vector<CExtControlBar*>{pA, pB, pC}), Tabs(pGroup));
    EXPECT_EQ(pGroup, GroupOf(pB));
    // The preview tabs shown during a drag carry the temporary style; none may be left after the
    // cancel.
    for (int i = 0; i < strip.GetItemCount(); i++)
        EXPECT_FALSE(strip.ItemGet(i)->GetItemStyle() & CExtDynTabWnd::kItemTemporary);
    EXPECT_EQ(nullptr, CExtControlBar::GetDraggedBar());
    EXPECT_EQ(nullptr, ::GetCapture());
    // The override is a static shared by all bars, so it is set back to -1 for the tests that
    // follow.
    CExtControlBar::g_nDockMarkerTypeOverride = -1;
    EXPECT_EQ("", Problems());
}

TEST_F(TabGroupTest, AClickWithoutDragOnAGroupFocusesTheSelectedMembersChild)
{
    CExtDynTabControlBar* pGroup = GroupOfThree();
    ASSERT_NE(nullptr, pGroup);
    // The edit control is a child of B, so it is destroyed with B's window and needs no clean-up
    // here.
    HWND hEdit = ::CreateWindow(_T("EDIT"), _T(""), WS_CHILD | WS_VISIBLE, 0, 0, 40, 20, pB->m_hWnd, NULL, NULL, NULL);
    ASSERT_NE(nullptr, hEdit);
    pGroup->m_wndTabs.SelectBar(pB);
    Relayout();
    f.pFrame->SetForegroundWindow();
    // The focus starts on the frame, so finding it in the edit control later can only come from
    // the click.
    f.pFrame->SetFocus();
    PumpPending();
    // The release comes before any move: the wait ends without a drag.
    CRect rc;
    pGroup->GetWindowRect(&rc);
    // A point two pixels inside the group's corner. The real cursor is put there as well, so its
    // position agrees with the one passed to StartDrag.
    const CPoint at = rc.TopLeft() + CSize(2, 2);
    ::SetCursorPos(at.x, at.y);
    PumpPending();
    // Posted beforehand, because StartDrag does not return until its wait is over. The release has
    // to be in the queue when that wait begins.
    pGroup->PostMessage(WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
    pGroup->StartDrag(at, CPoint(0, 0), 4, 4);
    EXPECT_EQ(hEdit, ::GetFocus());
    EXPECT_EQ(nullptr, CExtControlBar::GetDraggedBar());
    EXPECT_EQ("", Problems());
}

TEST_F(TabGroupTest, TheEndOfADragForgetsAHoverSelectArmedOnTheGroupsStrip)
{
    CExtDynTabControlBar* pGroup = GroupOfThree();
    ASSERT_NE(nullptr, pGroup);
    CExtDynTabWnd& strip = pGroup->m_wndTabs;
    struct Case
    {
        const char* name;
        CExtControlBar* dragged;
        // With kind 0 the candidate gets no target and tab index -1; with 29 its target is the
        // group and its tab index is 1.
        int kind; // of the last candidate, over the group
        bool cancel, forgotten;
    } cases[] = {
        {"a member, dropped", pB, 0, false, true},
        {"a member, cancelled", pB, 0, true, true},
        {"an outsider over the strip, cancelled", pD, 29, true, true},
        {"an outsider over the strip, dropped", pD, 29, false, false}, // the drop itself takes the preview away
    };
    for (const Case& c : cases)
    {
        // One minute is far longer than the test runs, so the timer cannot fire by itself and a
        // vanished hover can only be due to the end of the drag.
        ASSERT_TRUE(strip.ScheduleHoverSelect(1, 60000)) << c.name;
        CExtControlBar::InternalDraggingState_t applied, candidate;
        candidate.m_bEmpty = false;
        candidate.m_pBar = c.dragged;
        candidate.m_nKind = c.kind;
        candidate.m_pTarget = c.kind != 0 ? pGroup : NULL;
        candidate.m_nTabIndex = c.kind != 0 ? 1 : -1;
        // No real drag runs: the end of one is called directly, with a hand-filled candidate and
        // an applied state left as constructed.
        c.dragged->OnDragFinished(applied, candidate, c.cancel);
        // The index is -1 when nothing is armed and stays 1 when the hover on tab 1 is still
        // waiting.
        EXPECT_EQ(c.forgotten ? -1 : 1, strip.GetHoverSelectIndex()) << c.name;
        // Disarms the strip by hand, since the last case leaves the hover armed.
        strip.ScheduleHoverSelect(-1, 0);
    }
}

TEST_F(TabGroupTest, CaptionButtonHooksAskOnlyTheSelectedMember)
{
    CExtDynTabControlBar* pGroup = GroupOfThree();
    ASSERT_NE(nullptr, pGroup);
    pGroup->m_wndTabs.SelectBar(pB);
    Relayout();
    ASSERT_EQ(pB, pGroup->GetSelectedMember());
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(NULL));
    bool visible = false;
    UINT hit = 0;
    HCURSOR cursor = NULL;
    int result = 0;
    TOOLINFO ti = {};
    struct Case
    {
        const char* name;
        std::function<bool()> ask; // the group's hook; its answer
    } cases[] = {
        {"click", [&] { return pGroup->OnNcAreaButtonClick(NULL, CPoint(1, 1)); }},
        {"click done",
         [&]
         {
             // This hook returns nothing, so the case gives back B's own setting. The comparison
             // of answers then holds by itself, and the call counts are what test it.
             pGroup->OnNcAreaButtonClickDone(NULL, CPoint(1, 1));
             return pB->m_bTakeHooks;
         }},
        {"visibility", [&] { return pGroup->OnQueryNcAreaButtonVisibility(NULL, &visible); }},
        {"paint", [&] { return pGroup->OnPaintNcAreaButton(NULL, dc); }},
        {"hit test", [&] { return pGroup->OnNcAreaButtonHitTest(NULL, &hit, CPoint(1, 1)); }},
        {"cursor", [&] { return pGroup->OnNcAreaButtonQueryCursor(NULL, &cursor, CPoint(1, 1)); }},
        {"reposition", [&] { return pGroup->OnNcAreaButtonReposition(NULL, NULL); }},
        {"tool hit test", [&] { return pGroup->OnNcAreaButtonToolHitTest(NULL, &result, CPoint(1, 1), &ti); }},
    };
    for (const Case& c : cases)
    {
        // The members behind take every hook; only the selected one may answer.
        for (bool take : {false, true})
        {
            for (CTestPanel* p : {pA, pB, pC})
            {
                p->m_nHookCalls = 0;
                // A and C always take the hook. When B declines, the group must answer false; true
                // would mean that it had asked a member behind.
                p->m_bTakeHooks = p != pB || take;
            }
            EXPECT_EQ(take, c.ask()) << c.name;
            EXPECT_EQ(0, pA->m_nHookCalls) << c.name;
            // Exactly one call: the group must not ask the selected member twice for the same
            // event.
            EXPECT_EQ(1, pB->m_nHookCalls) << c.name;
            EXPECT_EQ(0, pC->m_nHookCalls) << c.name;
        }
    }
    for (CTestPanel* p : {pA, pB, pC})
        p->m_bTakeHooks = false;
}

TEST_F(TabGroupTest, AnOleDragRestingOnATabSelectsItOnceItsMembersDelayRunsOut)
{
    CExtDynTabControlBar* pGroup = GroupOfThree();
    ASSERT_NE(nullptr, pGroup);
    CExtDynTabWnd& strip = pGroup->m_wndTabs;
    EXPECT_EQ(500, pB->GetDragOverActivationDelay(1)) << "a member waits half a second by default";
    struct Case
    {
        const char* name;
        int delay;
        // Index -1 means that no hover is pending. With the default of 500 ms, tab 1 is pending
        // and A stays selected until the timer; with 0, B is selected at once and nothing is
        // pending; with -1 nothing happens, before or after the timer.
        int pendingAfterRest, selectedAfterRest, selectedAfterTimer;
    } cases[] = {
        {"the default delay", INT_MIN, 1, 0, 1},
        {"no delay", 0, -1, 1, 1},
        {"a negative delay ignores the drag", -1, -1, 0, 0},
    };
    for (const Case& c : cases)
    {
        strip.SelectBar(pA);
        Relayout();
        // INT_MIN lets the panel fall back to the bar's own delay, so the first case runs with the
        // 500 ms checked above.
        pB->m_nDragDelay = c.delay;
        const CPoint at = TabPoint(strip, 1);
        ASSERT_GE(at.x, 0) << c.name;
        CPoint screen = at;
        // The drag-over call takes client coordinates, the cursor needs screen ones, so the point
        // is kept in both forms.
        strip.ClientToScreen(&screen);
        ::SetCursorPos(screen.x, screen.y);
        // The strip takes no data itself: resting on a tab may select it, but the answer is "no
        // drop" for all three delays.
        EXPECT_EQ(DROPEFFECT_NONE, strip.m_dropTarget.OnDragOver(&strip, NULL, 0, at)) << c.name;
        EXPECT_EQ(c.pendingAfterRest, strip.GetHoverSelectIndex()) << c.name;
        EXPECT_EQ(c.selectedAfterRest, strip.GetSelectionIndex()) << c.name;
        // The delay runs out: the strip's hover-select timer (id 2) fires
        // with the cursor still on the tab.
        strip.SendMessage(WM_TIMER, 2, 0);
        // The timer message is sent directly instead of waiting half a second. In the other two
        // cases nothing is armed, so the same message must not change the selection.
        EXPECT_EQ(c.selectedAfterTimer, strip.GetSelectionIndex()) << c.name;
        EXPECT_EQ(-1, strip.GetHoverSelectIndex()) << c.name;
        EXPECT_EQ(c.selectedAfterTimer == 1 ? (CWnd*)pB : (CWnd*)pA, TopMember(pGroup)) << c.name;
    }
    pB->m_nDragDelay = INT_MIN;
}

TEST_F(TabGroupTest, ACancelledDragPutsTheMembersTabBackWhereItWasWhenTheDragBegan)
{
    CExtDynTabControlBar* pGroup = GroupOfThree();
    ASSERT_NE(nullptr, pGroup);
    CExtDynTabWnd& strip = pGroup->m_wndTabs;
    struct Case
    {
        const char* name;
        bool cancel;
        std::vector<CExtControlBar*> after;
    } cases[] = {
        {"cancelled", true, {pA, pB, pC}}, {"dropped", false, {pA, pC, pB}}, // the drop decides where it goes
    };
    for (const Case& c : cases)
    {
        // Both cases share one group. The cancelled one comes first and must restore A, B, C,
        // because the dropped one starts from that order and leaves A, C, B.
        ASSERT_EQ((std::vector<CExtControlBar*>{pA, pB, pC}), Tabs(pGroup)) << c.name;
        strip.SelectBar(pA);
        pB->OnDragStarted();
        // The start of the drag notes the tab's index, 1 for B; this is the place a cancel goes
        // back to.
        EXPECT_EQ(1, strip.m_nDragIndex) << c.name;
        // Something moved B's tab to the end while the drag ran.
        strip.ItemRemove(strip.ItemFindByLParam((LPARAM)pB), 1, false);
        // Index -1 appends the tab, so the order is A, C, B when the drag ends. A cancel has to
        // undo that, a drop has to leave it.
        pGroup->InsertTabItem(strip, pB, -1, false, true);
        CExtControlBar::InternalDraggingState_t applied, candidate;
        candidate.m_bEmpty = false;
        candidate.m_pBar = pB;
        pB->OnDragFinished(applied, candidate, c.cancel);
        EXPECT_EQ(c.after, Tabs(pGroup)) << c.name;
        if (c.cancel)
        {
            EXPECT_EQ(-1, strip.m_nDragIndex) << c.name;
            // A was selected before the drag, yet the dragged member is the selected one after a
            // cancel.
            EXPECT_EQ(pB, pGroup->GetSelectedMember()) << c.name;
        }
    }
    EXPECT_EQ("", Problems());
}

TEST_F(TabGroupTest, CtrlPageKeysCycleTheVisibleMembersWithWrapAround)
{
    CExtDynTabControlBar* pGroup = GroupOfThree();
    ASSERT_NE(nullptr, pGroup);
    CExtDynTabWnd& strip = pGroup->m_wndTabs;
    strip.SetSelection(0, true, true);
    f.pFrame->SetForegroundWindow();
    // The keys go to the window with the focus, so it must lie inside the group for the strip to
    // get them.
    pA->SetFocus();
    PumpPending();
    // Holds Ctrl around the page key as a user would. Simulated input arrives asynchronously, so
    // messages are pumped ten times with 10 ms between them, about a tenth of a second for each
    // press.
    auto press = [](WORD vk)
    {
        Key(VK_CONTROL, false);
        Key(vk, false);
        Key(vk, true);
        Key(VK_CONTROL, true);
        for (int i = 0; i < 10; i++)
        {
            PumpPending();
            ::Sleep(10);
        }
    };
    press(VK_NEXT);
    EXPECT_EQ(1, strip.GetSelectionIndex());
    press(VK_NEXT);
    EXPECT_EQ(2, strip.GetSelectionIndex());
    press(VK_NEXT);
    EXPECT_EQ(0, strip.GetSelectionIndex()); // wraps around
    // From the first tab backwards to the last one: 0 becomes 2, the wrap-around in the other
    // direction.
    press(VK_PRIOR);
    EXPECT_EQ(2, strip.GetSelectionIndex());
}

TEST_F(TabGroupTest, TheStripsContextMenuListsTheMembersThroughTheFramesNotifications)
{
    CExtDynTabControlBar* pGroup = GroupOfTwoInProfile();
    ASSERT_NE(nullptr, pGroup);
    pB->m_dwBarFlags &= ~CExtControlBar::kInPanelsMenu; // not listed
    CRect rc;
    pGroup->m_wndTabs.GetWindowRect(&rc);
    pGroup->m_wndTabs.SendMessage(WM_CONTEXTMENU, (WPARAM)pGroup->m_wndTabs.m_hWnd,
                                  MAKELPARAM(rc.CenterPoint().x, rc.CenterPoint().y));
    PumpPending();
    // Two events of type 9, the one before and the one after the filling.
    EXPECT_EQ((std::vector<WORD>{9, 9}), pMenuFrame->m_types);
    // The group has two members and B has just lost its menu flag, so A is the one item left.
    EXPECT_EQ(1, pMenuFrame->m_nItemsAtPost);
    EXPECT_FALSE(CExtPopupMenuWnd::IsMenuTracking()); // emptied by the frame: deleted, not shown
    // Detached here, while the frame still has its window; TearDown destroys it next.
    g_CmdManagerHolder->DetachWndFromProfile(f.pFrame->m_hWnd, true);
}

TEST_F(TabGroupTest, ThePanelsMenuListsTheMembersButNeverTheGroupItself)
{
    CExtDynTabControlBar* pGroup = GroupOfTwoInProfile();
    ASSERT_NE(nullptr, pGroup);
    // The group gets a name and the menu flag, because a bar lacking either is left out anyway.
    // What keeps it out now can only be that it is a group.
    pGroup->SetWindowText(_T("Group"));
    pGroup->m_dwBarFlags |= CExtControlBar::kInPanelsMenu;
    CExtPopupMenuWnd* pMenu = new CExtPopupMenuWnd;
    ASSERT_TRUE(pMenu->CreatePopupMenu(f.pFrame->m_hWnd));
    ASSERT_TRUE(CExtControlBar::FillPanelsMenu(f.pFrame, pMenu, 1, pA, WM_RBUTTONUP));
    delete pMenu;
    // The menu may be deleted before this check, since the frame copied the ids at the
    // post-notification. The grouped A and B are listed like the docked C and D.
    EXPECT_EQ((std::vector<UINT>{0xE820, 0xE821, 0xE822, 0xE823}), pMenuFrame->m_idsAtPost);
    g_CmdManagerHolder->DetachWndFromProfile(f.pFrame->m_hWnd, true);
}

// A member's caption is drawn by its group: a member that moves asks the
// group, not itself, for the non-client repaint.
TEST_F(TabGroupTest, AMovedMemberHasItsGroupRepaintItsFrame)
{
    CExtDynTabControlBar* pGroup = GroupOfThree();
    ASSERT_NE(nullptr, pGroup);
    // Repaints still pending from the making of the group are worked off first, so the flag
    // cleared below cannot be set again by them.
    PumpPending();
    const CRect rcA = ChildRect(pA);
    pGroup->m_dwBarFlags &= ~CExtControlBar::kNcRepaintPending;
    // One pixel less in width is enough to count as a change of the member's size.
    pA->SetWindowPos(NULL, 0, 0, rcA.Width() - 1, rcA.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Read at once, without pumping, while the request is still pending.
    EXPECT_TRUE(pGroup->m_dwBarFlags & CExtControlBar::kNcRepaintPending);
}

} // namespace
