// Ribbon buttons: text by size mode, icons generated from the other size
// and kept in the node, the drop-down part in large mode, tab button texts,
// the size-level range and the size mode given to all children.
#include "RibbonButtonFixture.h"
#include "../node/RibbonTestUtil.h"

#include <memory>

#include "paint/PaintManager.h"

namespace
{
// Attaches hand-built nodes to buttons with SetCmdNode and checks what the buttons then report,
// with no layout pass in between. Size mode, texts and icons live in the node, so a test changes
// the node and asks the same button again. Where the theme decides a size or margin, the expected
// value is asked from the paint manager at run time, as ThemeIconSize does after presetting 32 or
// 16 pixels, so no theme's numbers are fixed here. The last two tests put children into a group
// and check how it reads or changes their nodes.
CSize ThemeIconSize(CExtBarButton* button, int mode)
{
    SIZE size = {mode == 2 ? 32 : 16, mode == 2 ? 32 : 16};
    g_PaintManagerHolder->GetRibbonButtonIconSize(size, button, mode);
    return size;
}

// A page that gives buttons and groups margins of its own.
class CMarginPage : public CExtRibbonPage
{
public:
    // All eight numbers differ, so a result shows which overload answered and whether two sides
    // were swapped.
    CRect GetButtonMargins(const CExtRibbonButton*) const override { return CRect(1, 2, 3, 4); }
    CRect GetButtonMargins(const CExtRibbonButtonGroup*) const override { return CRect(5, 6, 7, 8); }
};
} // namespace

TEST(RibbonButtonMargins, ButtonsAndGroupsTakeTheirMarginsFromTheirPage)
{
    CMarginPage page;
    CExtRibbonButton button(&page, 0, 0);
    CExtRibbonButtonGroup group(&page);
    CExtRibbonButtonToolGroup tools(&page);
    EXPECT_EQ(CRect(1, 2, 3, 4), button.GetRibbonMargins());
    EXPECT_EQ(CRect(5, 6, 7, 8), group.GetRibbonMargins());
    // A tool group goes through the group overload, not the button one.
    EXPECT_EQ(CRect(5, 6, 7, 8), tools.GetRibbonMargins());
    // The plain page asks the theme with the button itself.
    CExtRibbonPage plain;
    CExtRibbonButton themed(&plain, 0, 0);
    // The theme fills this rectangle by reference; it starts at zero so that it is defined even if
    // the theme leaves a side alone.
    RECT expected = {0, 0, 0, 0};
    g_PaintManagerHolder->GetRibbonButtonMargins(expected, &themed);
    EXPECT_EQ(CRect(expected), themed.GetRibbonMargins());
}

TEST_F(RibbonGroupFixture, SmallButtonsShowNoText)
{
    CExtRibbonNode node(11, 11, NULL, 0, _T("Paste"));
    CExtRibbonButton button(&m_page, 11);
    button.SetCmdNode(&node);
    // The node's text stays "Paste" throughout; only the mode decides whether the button returns
    // it.
    const struct
    {
        int mode;
        LPCTSTR text;
    } cases[] = {{0, _T("")}, {1, _T("Paste")}, {2, _T("Paste")}};
    for (const auto& c : cases)
    {
        node.SetSizeMode(c.mode, 0);
        EXPECT_EQ(CString(c.text), button.GetText()) << c.mode;
    }
    // Quick access buttons are small whatever the node says.
    CExtRibbonNodeQuickAccessButtonsCollection quick;
    // This node gets no size mode of its own: being a child of the quick access collection is what
    // makes the button small.
    CExtRibbonNode* save = new CExtRibbonNode(12, 12, NULL, 0, _T("Save"));
    quick.InsertNode(NULL, save);
    button.SetCmdNode(save);
    EXPECT_EQ(0, button.GetRibbonSizeMode());
    EXPECT_EQ(CString(), button.GetText());
}

TEST_F(RibbonGroupFixture, MissingIconIsMadeFromTheOtherSizeAndKept)
{
    // Modes 0 and 1 share the small icon, so both start with only a 32-pixel large one; mode 2
    // starts with only a 16-pixel small one.
    const struct
    {
        int mode;
        int given; // size of the only icon
        bool givenLarge;
    } cases[] = {{2, 16, false}, {0, 32, true}, {1, 32, true}};
    for (const auto& c : cases)
    {
        CExtRibbonNode node(13, 13);
        (c.givenLarge ? node.LargeIcon() : node.SmallIcon()) = SolidIcon(c.given);
        node.SetSizeMode(c.mode, 0);
        CExtRibbonButton button(&m_page, 13);
        button.SetCmdNode(&node);
        CExtCmdIcon* icon = button.GetIconPtr();
        ASSERT_NE(nullptr, icon) << c.mode;
        // The slot that was left empty. Comparing its address with the returned pointer proves
        // that the made icon is stored in the node and is not a temporary copy.
        CExtCmdIcon& made = c.givenLarge ? node.SmallIcon() : node.LargeIcon();
        EXPECT_EQ(&made, icon) << c.mode;
        // Mode 1 is checked against the theme's size for mode 0, because both fill the small slot.
        EXPECT_EQ(ThemeIconSize(&button, c.givenLarge ? 0 : 2), made.GetSize()) << c.mode;
        // Asked again, the kept icon comes back.
        EXPECT_EQ(icon, button.GetIconPtr());
    }
}

TEST_F(RibbonGroupFixture, LargeButtonsDropDownBelowTheirMainPart)
{
    CExtRibbonNode node(14, 14, NULL, CExtRibbonNode::nodeSeparatedDropDown, _T("Paste"));
    node.InsertNode(NULL, new CExtRibbonNode(15, 15));
    CExtRibbonButton button(&m_page, 14);
    button.SetCmdNode(&node);
    // 42 wide and 66 high, from y 10 to 76. In large mode the two parts must meet at one y below
    // 10, with neither gap nor overlap.
    button.SetRect(CRect(10, 10, 52, 76));
    EXPECT_TRUE(button.HasRibbonDropDown());
    node.SetSizeMode(2, 0);
    const CRect drop = button.RectDropDown(), main = button.RectWithoutDropDown();
    EXPECT_EQ(main.bottom, drop.top);
    EXPECT_EQ(10, main.top);
    EXPECT_GT(drop.top, 10);
    node.SetSizeMode(1, 0);
    // The unary plus passes a value: EXPECT_EQ takes references, which could otherwise require an
    // out-of-class definition of the constant. In medium mode the drop-down part is a strip of
    // fixed width that reaches down to the button's bottom.
    EXPECT_EQ(+CExtBarButton::kDropDownExtent, button.RectDropDown().Width());
    EXPECT_EQ(76, button.RectDropDown().bottom);
}

TEST_F(RibbonGroupFixture, TabButtonsShowTheFirstNodeText)
{
    const struct
    {
        LPCTSTR toolbar, menu, name, expected;
    } cases[] = {
        {_T("Home"), _T("&Home"), _T("H"), _T("Home")},
        {_T(""), _T("Insert"), _T("I"), _T("Insert")},
        {_T(""), _T(""), _T("View"), _T("View")},
    };
    // The texts are tried in the order tool bar, menu, name, and empty ones are passed over. In
    // the first row "&Home" would show up if the menu text were taken too early.
    for (const auto& c : cases)
    {
        CExtRibbonNodeTabPageCollection pages;
        CExtRibbonNodeTabPage* node = new CExtRibbonNodeTabPage(0, NULL, c.toolbar);
        node->SetTextInMenu(c.menu);
        node->SetNodeName(c.name);
        pages.InsertNode(NULL, node);
        CExtRibbonButtonTabPage tab(&m_page);
        tab.SetCmdNode(node);
        EXPECT_EQ(CString(c.expected), tab.GetText());
        EXPECT_FALSE(tab.IsSeparator());
        // Inserting a page does not select it; the tab reads the selection from the collection, so
        // SetSelectedPage alone changes the answer.
        EXPECT_FALSE(tab.IsSelectedTab());
        pages.SetSelectedPage(0);
        EXPECT_TRUE(tab.IsSelectedTab());
    }
}

TEST_F(RibbonGroupFixture, SizeLevelRangeSpansTheLevelsWhereModesChange)
{
    CExtRibbonNodeGroup groupNode(0, NULL, 0, _T("Group"));
    CExtRibbonNode* child = new CExtRibbonNode(16, 16);
    groupNode.InsertNode(NULL, child);
    // Mode 2 is tied to level 10, mode 1 to level 4 and mode 0 to level 2, so the range must run
    // from 2 to 10.
    CArray<DWORD, DWORD> rules;
    rules.Add(CExtRibbonNode::MakeRule(10, 2));
    rules.Add(CExtRibbonNode::MakeRule(4, 1));
    rules.Add(CExtRibbonNode::MakeRule(2, 0));
    child->SetSizeRules(rules);
    // With an empty rule list on the group node, the levels can come only from the child.
    CArray<DWORD, DWORD> none;
    groupNode.SetSizeRules(none);
    std::unique_ptr<CExtRibbonButtonGroup> group(new CExtRibbonButtonGroup(&m_page));
    group->SetCmdNode(&groupNode);
    CFixedButton* button = Add(group.get(), 10, 10);
    button->SetCmdNode(child);
    // Both start at 10, so the minimum has to be lowered to 2 while the maximum stays.
    int minLevel = 10, maxLevel = 10;
    group->GetSizeLevelRange(minLevel, maxLevel);
    EXPECT_EQ(2, minLevel);
    EXPECT_EQ(10, maxLevel);
}

TEST_F(RibbonGroupFixture, SizeModeForAllChildrenSkipsHiddenAndInvisibleOnes)
{
    CExtRibbonNodeGroup groupNode(0, NULL, 0, _T("Group"));
    std::unique_ptr<CExtRibbonButtonGroup> group(new CExtRibbonButtonGroup(&m_page));
    group->SetCmdNode(&groupNode);
    CExtRibbonNode* nodes[3];
    for (CExtRibbonNode*& node : nodes)
    {
        node = new CExtRibbonNode(16, 16);
        groupNode.InsertNode(NULL, node);
        CFixedButton* button = Add(group.get(), 10, 10);
        button->SetCmdNode(node);
        // All three start large, so a node that is still large afterwards was skipped.
        node->SetSizeMode(CExtRibbonNode::modeLarge, 0);
    }
    // Two separate ways to take a child out of view: a style bit and the visible state. Either one
    // must keep its node unchanged.
    group->ChildButtonGetAt(1)->ModifyStyle(CExtBarButton::kStyleHidden);
    group->ChildButtonGetAt(2)->Show(false);
    group->RibbonSetLevelAll(CExtRibbonNode::modeSmall);
    EXPECT_EQ(CExtRibbonNode::modeSmall, nodes[0]->GetSizeMode(0));
    EXPECT_EQ(CExtRibbonNode::modeLarge, nodes[1]->GetSizeMode(0));
    EXPECT_EQ(CExtRibbonNode::modeLarge, nodes[2]->GetSizeMode(0));
}
