// The ribbon node model: size modes by level, SetLevel, the fixed kinds,
// copies and the buttons a tree builds on a page.
#include "RibbonTestUtil.h"

#include "ribbon/ExtRibbonButtons.h"
#include "ribbon/ExtRibbonGallery.h"
#include "ribbon/ExtRibbonPage.h"

namespace
{
// Checks ribbon nodes in memory, without archives or a visible window. The first tests drive
// single nodes: how rules and a level pick the size mode, what the fixed kinds force, which
// defaults hold and what assignment carries over. The RibbonBuildTest cases then let nodes create
// buttons on a page and compare the result as text. That page is shared within a test, so it is
// emptied between builds; otherwise the buttons of the earlier build would still be listed.
typedef CExtRibbonNode Node;

// Replaces the node's rules with exactly the given ones; an empty list leaves the node without
// rules, not with its defaults.
CArray<DWORD, DWORD>& Rules(Node& node, std::initializer_list<DWORD> rules)
{
    CArray<DWORD, DWORD> list;
    for (DWORD r : rules)
        list.Add(r);
    node.SetSizeRules(list);
    return node.GetSizeRules();
}
} // namespace

// The cases read a rule as a level in the low five bits with the mode above them: 0x49 is level 9
// with mode 2, 0x28 is level 8 with mode 1, and 0x07 is level 7 with mode 0. A level below the
// last rule's keeps that rule, so level 0 gives mode 0. Without rules the node's maximum mode is
// the answer.
TEST(RibbonNodeTest, SizeModeByLevelFollowsTheRules)
{
    struct Case
    {
        // The braced lists live as long as the cases array because Case is an aggregate
        // initialized in place. Giving Case a constructor would leave these members dangling.
        std::initializer_list<DWORD> rules;
        int maxMode;
        int level;
        int mode;
        bool flag;
    } cases[] = {
        {{0x49, 0x28, 0x07}, 2, 10, 2, false},
        {{0x49, 0x28, 0x07}, 2, 9, 2, false},
        {{0x49, 0x28, 0x07}, 2, 8, 1, false},
        {{0x49, 0x28, 0x07}, 2, 7, 0, false},
        {{0x49, 0x28, 0x07}, 2, 0, 0, false},
        // The first rule applies above its level too.
        {{0x49, 0x28, 0x07}, 2, 31, 2, false},
        {{}, 1, 10, 1, false},
        {{}, 1, 0, 1, false},
        // The rule flag comes back beside the mode of the rule taken; it
        // lies inside the mode bits.
        {{0x0A | 0x8000, 0x05}, 2, 10, 0x400, true},
        {{0x0A | 0x8000, 0x05}, 2, 5, 0, false},
        {{0x0A | 0x8000, 0x05}, 2, 3, 0, false},
    };
    for (const Case& c : cases)
    {
        Node node;
        Rules(node, c.rules);
        // Index 1 sets the maximum mode, which the two cases without rules expect back.
        node.SetSizeMode(c.maxMode, 1);
        // Starts from the opposite of the expected value, so the call must write the flag even
        // when the answer is false.
        bool flag = !c.flag;
        EXPECT_EQ(c.mode, node.SizeModeForLevel(c.level, &flag)) << "level " << c.level;
        EXPECT_EQ(c.flag, flag) << "level " << c.level;
        // The flag pointer is optional, and passing NULL must not change the mode.
        EXPECT_EQ(c.mode, node.SizeModeForLevel(c.level, NULL));
    }
}

// The answer is about the mode, not the level. Going to 9 moves the level but returns false, 8
// brings medium and returns true, and going from 3 to 0 stays small and returns false.
TEST(RibbonNodeTest, SetLevelAnswersWhetherTheCurrentModeChanged)
{
    Node node;
    EXPECT_FALSE(node.SetLevel(9)); // still large
    EXPECT_EQ(9, node.GetLevel());
    EXPECT_TRUE(node.SetLevel(8));
    EXPECT_EQ(Node::modeMedium, node.GetSizeMode());
    EXPECT_TRUE(node.SetLevel(3));
    EXPECT_EQ(Node::modeSmall, node.GetSizeMode());
    EXPECT_FALSE(node.SetLevel(0));
    // A current mode set by hand is put right even at an unchanged level.
    node.SetSizeMode(Node::modeLarge, 0);
    // The level is already 0 here; the answer is true because the mode goes from large back to
    // small.
    EXPECT_TRUE(node.SetLevel(0));
    EXPECT_EQ(Node::modeSmall, node.GetSizeMode());
}

TEST(RibbonNodeTest, FixedKindsReportSmallAndResetWhenAskedForTheirButton)
{
    CExtRibbonNodeToolButton tool(5);
    CExtRibbonNodeLabel label(6, NULL, 0, _T("Label"));
    CExtRibbonNodeDialogLauncher launcher(7);
    Node* nodes[] = {&tool, &label, &launcher};
    for (Node* node : nodes)
    {
        // Large is set as both the current and the maximum mode, and the current mode must still
        // read small.
        node->SetSizeMode(Node::modeLarge, 0);
        node->SetSizeMode(Node::modeLarge, 1);
        EXPECT_EQ(Node::modeSmall, node->GetSizeMode(0)) << node->GetRuntimeClass()->m_lpszClassName;
        Rules(*node, {0x49, 0x28});
        // Called for its side effect: it replaces the node's rules with the kind's single fixed
        // one. Two rules were set just before, so a count of 1 proves the reset.
        node->GetButtonRuntimeClass();
        ASSERT_EQ(1, node->GetSizeRulesReadOnly().GetSize());
    }
    EXPECT_EQ(0x0Au, tool.GetSizeRulesReadOnly()[0]);
    // By the reading of rules above, 0x2A is level 10 with mode 1, while 0x0A is level 10 with
    // mode 0.
    EXPECT_EQ(0x2Au, label.GetSizeRulesReadOnly()[0]);
    EXPECT_EQ(0, label.GetLevel());
    EXPECT_EQ(0x0Au, launcher.GetSizeRulesReadOnly()[0]);
    EXPECT_EQ(RUNTIME_CLASS(CExtRibbonButtonDialogLauncher), launcher.GetButtonRuntimeClass());
}

TEST(RibbonNodeTest, DefaultsOfTheKinds)
{
    Node plain(0, 12);
    // The first id was given as 0, so the second one, 12, is answered in its place.
    EXPECT_EQ(12u, plain.GetCmdID(false));
    EXPECT_EQ(0x00100000u, plain.GetRibbonFlags());
    EXPECT_EQ(0x00C00000u, plain.GetFlags() & 0x00C00000u);
    EXPECT_EQ(10, plain.GetCollapseLevel());
    CExtRibbonNodeGallery gallery(3);
    EXPECT_EQ(CSize(382, 315), gallery.m_sizeControl);
    EXPECT_EQ(CSize(40, 60), gallery.m_sizeMin);
    EXPECT_EQ(CSize(-1, -1), gallery.m_sizeMax);
    CExtRibbonNodeFile file;
    EXPECT_EQ(0x00F00000u, file.GetRibbonFlags());
    EXPECT_EQ(file.m_sizeControl, file.m_sizeMax);
    EXPECT_GE(file.m_sizeControl.cx, 350);
    CExtRibbonNodeTabPageCollection pages;
    pages.InsertNode(NULL, new CExtRibbonNodeTabPage(1));
    // With one page only index 0 is valid, and 1 is the first index past the end. Page 0 is
    // selected before each try, so the -1 comes from the bad index and not from an earlier state.
    for (int index : {-5, 1, 7})
    {
        pages.SetSelectedPage(0);
        pages.SetSelectedPage(index);
        EXPECT_EQ(-1, pages.GetSelectedPage()) << index;
    }
    EXPECT_EQ(RUNTIME_CLASS(CExtRibbonButtonGallery), gallery.GetButtonRuntimeClass());
}

TEST(RibbonNodeTest, OutOfRangeRuleIndexRaisesInvalidArgument)
{
    Node node;
    bool raised = false;
    // The index equals the size, one past the last rule. MFC throws its exceptions as pointers, so
    // the handler must release the object with Delete.
    try
    {
        (void)node.GetSizeRulesReadOnly()[node.GetSizeRulesReadOnly().GetSize()];
    }
    catch (CInvalidArgException* e)
    {
        raised = true;
        e->Delete();
    }
    EXPECT_TRUE(raised);
}

TEST(RibbonNodeTest, AssignFromCopiesRibbonFieldsOrResets)
{
    Node source(0, 0, NULL, 0, _T("Source"));
    Rules(source, {0x2A});
    source.SetSizeMode(1, 1);
    source.SetCollapseLevel(4);
    source.SetLevel(5);
    source.SetRibbonFlags(0x77);
    Node copy(9, 9);
    copy.AssignFromOther(source);
    EXPECT_EQ(9u, copy.GetCmdID(false)); // ids of 0 take the target's
    EXPECT_EQ(1, copy.GetSizeMode(1));
    EXPECT_EQ(4, copy.GetCollapseLevel());
    EXPECT_EQ(5, copy.GetLevel());
    EXPECT_EQ(0x77u, copy.GetRibbonFlags());
    ASSERT_EQ(1, copy.GetSizeRulesReadOnly().GetSize());

    // A plain tree node has no ribbon fields to copy, so the target returns to the defaults: three
    // rules in place of the copied one, and level 10 in place of 5.
    CExtCustomizeCmdTreeNode plain(3, 3);
    copy.AssignFromOther(plain);
    EXPECT_EQ(3, copy.GetSizeRulesReadOnly().GetSize());
    EXPECT_EQ(10, copy.GetLevel());
    EXPECT_EQ(0x00100000u, copy.GetRibbonFlags());

    CExtRibbonNodeTabPageCollection pages, other;
    other.InsertNode(NULL, new CExtRibbonNodeTabPage(1));
    other.SetSelectedPage(0);
    pages.AssignFromOther(other);
    EXPECT_EQ(0, pages.GetSelectedPage());
    // The source is no page collection, so the selection is dropped rather than kept at 0.
    pages.AssignFromOther(plain);
    EXPECT_EQ(-1, pages.GetSelectedPage());
}

// The buttons a tree builds on a page that has no window.
class RibbonBuildTest : public testing::Test
{
protected:
    CExtRibbonPage m_page;

    // Lists the page's buttons in index order as class:id/children, with ^ after the class of a
    // button that has a parent. A group with two buttons reads CExtRibbonButtonGroup:0/2.
    CString Buttons()
    {
        CString text;
        for (int i = 0; i < m_page.GetButtonsCount(); i++)
        {
            CExtBarButton* b = m_page.GetButtonPtr(i);
            CString one;
            one.Format(_T("%S%s:%u/%d "), b->GetRuntimeClass()->m_lpszClassName,
                       b->GetParentButton() != NULL ? _T("^") : _T(""), b->GetCmdID(), b->ChildButtonGetCount());
            text += one;
        }
        return text.Trim();
    }
};

TEST_F(RibbonBuildTest, OnlyTheSelectedTabPageBuildsItsGroups)
{
    RibbonFixtureTree tree;
    CExtRibbonNodeTabPage* home = static_cast<CExtRibbonNodeTabPage*>(tree.pages->GetNodeAt(0));
    CExtRibbonNodeTabPage* view = static_cast<CExtRibbonNodeTabPage*>(tree.pages->GetNodeAt(1));
    // The fixture selects Home, so View yields only its tab button and its Zoom group is left out.
    ASSERT_TRUE(view->BuildPageButtons(&m_page, NULL, true));
    EXPECT_STREQ(_T("CExtRibbonButtonTabPage:0/0"), (LPCTSTR)Buttons());
    m_page.RemoveAllButtons();
    ASSERT_TRUE(home->BuildPageButtons(&m_page, NULL, true));
    // Children come before their parent; the tab button last.
    EXPECT_STREQ(_T("CExtRibbonButton^:101/0 CExtRibbonButton^:102/0 CExtRibbonButtonGroup:0/2 ")
                 _T("CExtRibbonButtonGroup:0/0 CExtRibbonButtonTabPage:0/0"),
                 (LPCTSTR)Buttons());
    // Two commands, two groups and the tab button make five, so the tab button is at index 4.
    EXPECT_EQ(home, m_page.GetButtonPtr(4)->GetCmdNode());
    // A tab page without a collection above it builds nothing.
    CExtRibbonNodeTabPage orphan(1);
    EXPECT_FALSE(orphan.BuildPageButtons(&m_page, NULL, true));
}

TEST_F(RibbonBuildTest, InParentOnlyNodeIsSkippedAtTopLevel)
{
    CExtRibbonNodeQuickAccessButtonsCollection quick;
    quick.InsertNode(NULL, new Node(11, 11, NULL, Node::nodeInParentOnly));
    quick.InsertNode(NULL, new Node(12, 12));
    ASSERT_TRUE(quick.BuildPageButtons(&m_page, NULL, false));
    // The page may add an expand button of its own, which is taken off the count so that only node
    // 12's button remains.
    EXPECT_EQ(1, m_page.GetButtonsCount() - (m_page.GetQuickAccessExpandButton() != NULL ? 1 : 0));
    EXPECT_EQ(12u, m_page.GetButtonPtr(0)->GetCmdID());

    m_page.RemoveAllButtons();
    // The same flag does not stop node 13 here, since its button gets the group's button as
    // parent.
    CExtRibbonNodeGroup group(0, NULL, 0, _T("Group"));
    group.InsertNode(NULL, new Node(13, 13, NULL, Node::nodeInParentOnly));
    ASSERT_TRUE(group.BuildPageButtons(&m_page, NULL, true));
    EXPECT_STREQ(_T("CExtRibbonButton^:13/0 CExtRibbonButtonGroup:0/1"), (LPCTSTR)Buttons());

    // A parent with flag 0x8 lets its children build nothing.
    m_page.RemoveAllButtons();
    // Node 13 is still in the group; only its button is suppressed, so the group reports 0
    // children.
    group.ModifyFlags(Node::nodeChildrenNoButtons);
    ASSERT_TRUE(group.BuildPageButtons(&m_page, NULL, true));
    EXPECT_STREQ(_T("CExtRibbonButtonGroup:0/0"), (LPCTSTR)Buttons());
}

TEST_F(RibbonBuildTest, CreatedButtonsCarryIdsNodesAndStyles)
{
    Node split(21, 22, NULL, Node::nodeSeparatedDropDown);
    // A button made directly is not added to the page's list by this test, which therefore deletes
    // it itself.
    CExtBarButton* button = split.CreateRibbonButton(&m_page, NULL);
    ASSERT_NE(nullptr, button);
    EXPECT_EQ(21u, button->GetCmdID(false));
    EXPECT_EQ(22u, button->GetCmdID(true));
    EXPECT_TRUE(button->IsSeparatedDropDown());
    delete button;

    CExtRibbonNodeMdiRightButtons mdi;
    button = mdi.CreateRibbonButton(&m_page, NULL);
    ASSERT_NE(nullptr, button);
    EXPECT_TRUE(button->IsHidden());
    EXPECT_EQ(&mdi, button->GetCmdNode());
    delete button;

    // The file node makes no button of its own.
    CExtRibbonNodeFile file;
    // Building nothing still counts as success here, unlike the orphan tab page, which returns
    // false.
    EXPECT_TRUE(file.BuildPageButtons(&m_page, NULL, true));
    EXPECT_EQ(0, m_page.GetButtonsCount());
}
