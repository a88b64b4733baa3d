// Keyboard navigation of a docked ribbon: the Tab order along the tab line
// into the groups, arrows from the groups' buttons, and Left and Right
// within a group.
#include "../structure/RibbonBarFixture.h"
#include "ribbon/ExtRibbonPopupMenuWnd.h"

#include <string>
#include <vector>

namespace
{
// Checks keyboard navigation mostly by asking the bar: NavigateByKey takes a key and the index of
// the current button and answers the index of the next, so no keys are typed and a test carries
// the position from call to call. The fixture fills the bar from the shared tree and settles its
// layout first, because left, right and row depend on where the buttons stand. Name turns buttons
// into short texts, so that orders can be written as lists and failures can be read. The last test
// instead opens two nested popups and hands a key message to the outer page.
class RibbonKeyboardTest : public RibbonStructureTest
{
protected:
    void SetUp() override
    {
        RibbonStructureTest::SetUp();
        // A fatal failure in the base SetUp only returns from that method, so it has to be asked
        // for before the bar is used.
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(m_pBar->SetButtons(m_tree.root.get()));
        ASSERT_NE(nullptr, m_pBar->GetFileButton());
        m_pBar->SetWindowPos(NULL, 0, 0, 760, 140, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        m_pFrame->RecalcLayout();
        PumpPending();
    }
    int Index(CExtBarButton* b) { return m_pBar->FindButtonIndex(b); }
    CExtBarButton* ByCommand(UINT id) { return m_pBar->GetButtonPtr(m_pBar->CommandToIndex(id)); }
    // A readable name: the file button, tab pages by index, right-side
    // and quick access buttons by command, group buttons by command.
    std::string Name(CExtBarButton* b)
    {
        if (b == nullptr)
            return "none";
        if (b == (CExtBarButton*)m_pBar->GetFileButton())
            return "file";
        // Asked before the quick access lookup, because the expand button is also the last button
        // of the quick access strip and would otherwise be named "qa" plus its id.
        if (b == (CExtBarButton*)m_pBar->GetQuickAccessExpandButton())
            return "expand";
        const std::string id = std::to_string(b->GetCmdID());
        if (m_pBar->FindTabPageButton(b) >= 0)
            return "tab" + std::to_string(m_pBar->FindTabPageButton(b));
        if (m_pBar->FindQuickAccessButton(b) >= 0)
            return "qa" + id;
        if (m_pBar->FindRightButton(b) >= 0)
            return "right" + id;
        // Whatever has no role on the tab line is named by its bare command id. A button with
        // command 0 therefore reads "0", as at the end of the first expected order.
        return id;
    }
    bool IsGroupsButton(CExtBarButton* b)
    {
        // Defined by exclusion, so a new kind of button on the tab line would count as a groups'
        // button until it is added here and in Name.
        return b != (CExtBarButton*)m_pBar->GetFileButton() && m_pBar->FindTabPageButton(b) < 0 &&
               m_pBar->FindRightButton(b) < 0 && m_pBar->FindQuickAccessButton(b) < 0 &&
               b != (CExtBarButton*)m_pBar->GetQuickAccessExpandButton();
    }
};

TEST_F(RibbonKeyboardTest, TabRunsFromTheFileButtonAlongTheTabLineIntoTheGroupsAndWraps)
{
    struct Case
    {
        // Decides where the quick access strip stands in the order: right behind the file button
        // when above, at the very end when below. In both cases only the selected tab page takes
        // part, tab0 for page 0 and tab1 for page 1.
        bool above;
        int page;
        std::vector<std::string> order;
        // Past the end: from the groups the file button gives the selected tab.
        std::string wrap;
    } cases[] = {
        {true, 0, {"file", "qa301", "expand", "tab0", "right401", "101", "102", "0"}, "tab0"},
        {false, 1, {"file", "tab1", "right401", "201", "qa301", "expand"}, "file"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.above ? "quick access above" : "quick access below");
        m_pBar->SetQuickAccessAbove(c.above, true);
        ASSERT_TRUE(m_pBar->SelectTabPage(c.page));
        PumpPending();
        CExtToolControlBar::ButtonArray_t order;
        ASSERT_TRUE(m_pBar->GetTabOrderButtons(order));
        std::vector<std::string> names;
        for (INT_PTR i = 0; i < order.GetSize(); i++)
            names.push_back(Name(order[i]));
        EXPECT_EQ(c.order, names);
        // Tab walks the list, then wraps.
        int at = Index(order[0]);
        for (INT_PTR i = 1; i < order.GetSize(); i++)
        {
            at = m_pBar->NavigateByKey(VK_TAB, at);
            // Fatal, because the next step starts from this index and one wrong stop would make
            // all later comparisons meaningless.
            ASSERT_EQ(Name(order[i]), Name(m_pBar->GetButtonPtr(at))) << i;
        }
        // The first walk ends on a groups' button and continues at tab0, passing over the file
        // button and quick access. The second ends on the expand button and returns to the start
        // of the list.
        EXPECT_EQ(c.wrap, Name(m_pBar->GetButtonPtr(m_pBar->NavigateByKey(VK_TAB, at))));
        EXPECT_EQ(c.page, m_pBar->GetSelectedTabPageIndex()) << "Tab never switches the page";
    }
}

TEST_F(RibbonKeyboardTest, ArrowsFromTheGroupsNeverLandOnAnotherTabPageOrTheRightSide)
{
    for (int page : {0, 1})
    {
        SCOPED_TRACE(page);
        ASSERT_TRUE(m_pBar->SelectTabPage(page));
        PumpPending();
        CExtBarButton* selected = m_pBar->GetTabPageButton(page);
        bool reachedTabLine = false;
        for (int i = 0; i < m_pBar->GetButtonsCount(); i++)
        {
            CExtBarButton* from = m_pBar->GetButtonPtr(i);
            // Buttons that the keyboard cannot reach are no valid starting point, so they are left
            // out.
            if (!IsGroupsButton(from) || !CExtRibbonPage::IsKeyboardReachable(from))
                continue;
            for (UINT vk : {VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN})
            {
                SCOPED_TRACE(Name(from) + " key " + std::to_string(vk));
                // Each key starts again from button i, not from where the previous key led, so the
                // four directions are tested independently.
                CExtBarButton* to = m_pBar->GetButtonPtr(m_pBar->NavigateByKey(vk, i));
                ASSERT_NE(nullptr, to);
                EXPECT_LT(m_pBar->FindRightButton(to), 0);
                EXPECT_NE((CExtBarButton*)m_pBar->GetFileButton(), to);
                EXPECT_LT(m_pBar->FindQuickAccessButton(to), 0);
                // Landing on the tab line is allowed, but only on the tab of the page being shown.
                if (m_pBar->FindTabPageButton(to) >= 0)
                {
                    EXPECT_EQ(selected, to);
                    reachedTabLine = true;
                }
                EXPECT_EQ(page, m_pBar->GetSelectedTabPageIndex());
            }
        }
        // Without this check the loop would also pass if no arrow ever left the groups.
        EXPECT_TRUE(reachedTabLine) << "Up from the groups reaches the selected tab page";
    }
}

TEST_F(RibbonKeyboardTest, LeftAndRightMoveWithinAGroupRowAndNeverOntoATabPage)
{
    CExtBarButton* paste = ByCommand(101);
    CExtBarButton* cut = ByCommand(102);
    ASSERT_NE(nullptr, paste);
    ASSERT_NE(nullptr, cut);
    ASSERT_LT(paste->Rect().right, cut->Rect().right) << "Paste stands left of Cut";
    EXPECT_EQ("102", Name(m_pBar->GetButtonPtr(m_pBar->NavigateByKey(VK_RIGHT, Index(paste)))));
    EXPECT_EQ("101", Name(m_pBar->GetButtonPtr(m_pBar->NavigateByKey(VK_LEFT, Index(cut)))));

    // The permission between two buttons: only a child button going
    // sideways onto a tab page button is refused.
    CExtBarButton* tab = m_pBar->GetTabPageButton(0);
    // The group button that contains Paste. It serves as a starting point that is not a child
    // button, for the last row of the table.
    CExtBarButton* group = paste->GetParentButton();
    ASSERT_NE(nullptr, group);
    // A move is refused when three things meet: the start is a child button, the key is Left or
    // Right, and the target is a tab page. The last three rows each change one of these and are
    // accepted.
    struct Case
    {
        const char* name;
        UINT vk;
        CExtBarButton* from;
        CExtBarButton* to;
        bool accepted;
    } cases[] = {
        {"child, Left, onto a tab", VK_LEFT, paste, tab, false},
        {"child, Right, onto a tab", VK_RIGHT, cut, tab, false},
        {"child, Up, onto a tab", VK_UP, paste, tab, true},
        {"child, Right, onto a child", VK_RIGHT, paste, cut, true},
        {"group, Left, onto a tab", VK_LEFT, group, tab, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.accepted, m_pBar->AcceptNavigationTarget(c.vk, 0, c.from, c.to)) << c.name;
}

TEST_F(RibbonKeyboardTest, OnlySmallAndMediumButtonsAskForTheirRow)
{
    CExtBarButton* paste = ByCommand(101);
    ASSERT_NE(nullptr, paste);
    struct Case
    {
        int level;
        int mode;
    } cases[] = {{10, CExtRibbonNode::modeLarge}, {0, CExtRibbonNode::modeSmall}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.level);
        paste->SetSizeLevel(c.level);
        // Makes sure that the level really leads to the intended mode, 10 to large and 0 to small,
        // before the row question is judged by it.
        ASSERT_EQ(c.mode, paste->GetSizeModeForLevel(paste->GetSizeLevel()));
        // Relies on the order of the mode constants: modes below modeLarge need the row. Level 10
        // therefore expects false and level 0 expects true.
        EXPECT_EQ(c.mode < CExtRibbonNode::modeLarge, m_pBar->IsNavigationLineRequired(paste, VK_UP));
    }
    EXPECT_FALSE(m_pBar->IsNavigationLineRequired(m_pBar->GetTabPageButton(0), VK_LEFT));
}

TEST_F(RibbonKeyboardTest, KeysOfAShownMinimisedPageGoToItsOpenGroupPopup)
{
    m_pBar->SetRibbonExpanded(false, true);
    PumpPending();
    ASSERT_TRUE(m_pBar->ShowMinimizedPagePopup(m_pBar->GetTabPageButton(0)));
    PumpPending();
    CExtRibbonPage& page = m_pBar->GetMinimizedPagePopup()->GetRibbonPage();
    ASSERT_TRUE(page.ShowGroupPopup(page.GetGroupButton(0), true));
    PumpPending();
    CExtRibbonPage& inner = page.GetGroupPopup()->GetRibbonPage();
    ASSERT_NE(nullptr, inner.GetSafeHwnd());
    // Both pages track the keyboard; Escape ends only the group popup's.
    inner.SetTrackingMode(true);
    page.SetTrackingMode(true);
    MSG msg = {page.GetSafeHwnd(), WM_KEYDOWN, VK_ESCAPE, 0};
    // The message is addressed to the outer page and handed to it directly. TRUE means it was
    // consumed, and the two checks after it show that the inner page acted on Escape while the
    // outer one kept its tracking.
    EXPECT_TRUE(page.PreTranslateMessage(&msg));
    EXPECT_FALSE(inner.IsTrackingMode());
    EXPECT_TRUE(page.IsTrackingMode());
    // The outer page is still tracking, so the test ends that first, then cancels the menus and
    // closes the popups. The fixture's teardown thus starts with nothing open.
    page.SetTrackingMode(false);
    CExtPopupMenuWnd::CancelMenuTracking();
    m_pBar->ClosePopups();
    PumpPending();
}
} // namespace
