// Group and tool group geometry with fixed metrics: columns, separators,
// the minimum width, rows ended by the rule flag, dialog launchers in the
// caption strip, and the collapse level.
#include "RibbonButtonFixture.h"

#include <memory>

#include "toolbars/ExtBarCheckBoxButton.h"
#include "toolbars/ExtBarColorButton.h"

namespace
{
typedef CFixedGroup<CExtRibbonButtonGroup> Group;
typedef CFixedGroup<CExtRibbonButtonToolGroup> ToolGroup;
} // namespace

// Margins with the caption: 3, 2, 3, 12; 46 pixels of column height.
TEST_F(RibbonGroupFixture, GroupPlacesChildrenInColumns)
{
    struct Case
    {
        const char* name;
        std::vector<CSize> children; // cx 0: a separator
        CSize result;                // with 2 + 2 outer spacing
        std::vector<CPoint> origins; // of each child, group slot at (100, 10)
    } cases[] = {
        {"two fit, third starts a column",
         {{20, 20}, {20, 20}, {30, 20}},
         {4 + 56, 52},
         {{105, 12}, {105, 32}, {125, 12}}},
        {"narrow group is 40 wide", {{10, 10}}, {4 + 40, 22}, {{105, 12}}},
        {"a button taller than the area starts a column", {{20, 20}, {10, 50}}, {4 + 40, 62}, {{105, 12}, {125, 12}}},
        {"a separator ends the column", {{20, 20}, {0, 0}, {20, 20}}, {4 + 48, 32}, {{105, 12}, {125, 12}, {127, 12}}},
    };
    for (const Case& c : cases)
    {
        std::unique_ptr<Group> group(new Group(&m_page));
        std::vector<CExtBarButton*> kids;
        for (const CSize& s : c.children)
            kids.push_back(s.cx == 0 ? Add(group.get(), 0, 0, 0x1) : Add(group.get(), s.cx, s.cy));
        EXPECT_EQ(c.result, group->MeasureInRow(m_dc, CPoint(100, 10), false)) << c.name;
        EXPECT_EQ(c.result, group->MeasureInRow(m_dc, CPoint(100, 10), true)) << c.name;
        EXPECT_EQ(RectText(CRect(CPoint(102, 10), CSize(c.result.cx - 4, c.result.cy))), RectText(group->Rect()))
            << c.name;
        for (size_t i = 0; i < kids.size(); i++)
            EXPECT_EQ(c.origins[i], kids[i]->Rect().TopLeft()) << c.name << " child " << i;
        // The last placed button ends its column.
        EXPECT_TRUE(kids.back()->IsWrap(2)) << c.name;
    }
}

// Only a group collapses; a plain button keeps the level in its node, and a
// button without a node is large at level 10 and changes nothing.
TEST_F(RibbonGroupFixture, PlainButtonsKeepTheCollapseLevelInTheirNodeAndNeverCollapse)
{
    CExtRibbonNode node(12, 12, NULL, 0, _T("Cut"));
    node.SetCollapseLevel(7);
    CFixedButton withNode(&m_page, 10, 10), without(&m_page, 10, 10);
    withNode.SetCmdNode(&node);
    EXPECT_EQ(7, withNode.GetCollapseLevel());
    EXPECT_FALSE(withNode.ApplyCollapseLevel(4));
    EXPECT_EQ(4, node.GetCollapseLevel());
    EXPECT_EQ(CExtRibbonNode::modeSmall, withNode.SetRibbonSizeMode(CExtRibbonNode::modeSmall));
    EXPECT_EQ(CExtRibbonNode::modeSmall, node.GetSizeMode());

    EXPECT_EQ(10, without.GetCollapseLevel());
    EXPECT_FALSE(without.ApplyCollapseLevel(4));
    EXPECT_EQ(10, without.GetCollapseLevel());
    EXPECT_EQ(CExtRibbonNode::modeLarge, without.SetRibbonSizeMode(CExtRibbonNode::modeSmall));
    EXPECT_EQ(CExtRibbonNode::modeLarge, without.GetRibbonSizeMode());
}

TEST_F(RibbonGroupFixture, CollapseFollowsTheNodesCollapseLevel)
{
    CExtRibbonNodeGroup node(0, NULL, 0, _T("Clipboard"));
    node.SetCollapseLevel(3);
    std::unique_ptr<Group> group(new Group(&m_page));
    group->SetCmdNode(&node);
    EXPECT_FALSE(group->ApplyCollapseLevel(4));
    EXPECT_TRUE(group->ApplyCollapseLevel(3));
    EXPECT_TRUE(group->IsGroupCollapsed());
    EXPECT_TRUE(group->HasRibbonDropDown());
    group->SetPopupOpen(true);
    EXPECT_FALSE(group->ApplyCollapseLevel(0));
    EXPECT_TRUE(group->ApplyCollapseLevel(10 + 1));
    EXPECT_EQ(0, group->GetGroupState()); // expanding clears the popup bit too
    // A collapsed group measures as one button at least 45 wide.
    group->SetGroupCollapsed(true);
    EXPECT_GE(group->MeasureInRow(m_dc, CPoint(0, 0), false).cx, 4 + CExtRibbonButtonGroup::kMinCollapsedWidth);
}

TEST_F(RibbonGroupFixture, DialogLaunchersSitRightToLeftInTheCaption)
{
    std::unique_ptr<Group> group(new Group(&m_page));
    Add(group.get(), 80, 40);
    CExtRibbonButtonDialogLauncher* first = AddLauncher(group.get());
    CExtRibbonButtonDialogLauncher* second = AddLauncher(group.get());
    group->MeasureInRow(m_dc, CPoint(0, 0), true);
    group->OnRibbonLayoutDone();
    // Group (2, 0)-(88, 52); caption strip its bottom 10 pixels.
    EXPECT_EQ(_T("2,42,88,52"), RectText(group->GetLauncherStripRect()));
    const CSize s = first->Size();
    ASSERT_GT(s.cx, 4);
    const int top = 42 + (10 - s.cy) / 2;
    EXPECT_EQ(RectText(CRect(CPoint(84 - s.cx, top), s)), RectText(first->Rect()));
    EXPECT_EQ(RectText(CRect(CPoint(84 - s.cx - (s.cx - 4), top), s)), RectText(second->Rect()));
    EXPECT_TRUE(first->IsVisible());

    // In a 40-pixel group the second launcher would reach the strip's left edge.
    std::unique_ptr<Group> narrow(new Group(&m_page));
    Add(narrow.get(), 10, 10);
    AddLauncher(narrow.get());
    CExtRibbonButtonDialogLauncher* dropped = AddLauncher(narrow.get());
    narrow->MeasureInRow(m_dc, CPoint(0, 0), true);
    narrow->OnRibbonLayoutDone();
    if (2 + 40 - 4 - s.cx - (s.cx - 4) <= 2)
    {
        EXPECT_TRUE(dropped->Rect().IsRectEmpty());
    }
}

TEST_F(RibbonGroupFixture, ToolGroupRowsEndAfterTheRuleFlag)
{
    CExtRibbonNodeToolButton flagged(7);
    CArray<DWORD, DWORD> rules;
    rules.Add(CExtRibbonNode::MakeRule(10, 0, true));
    flagged.SetSizeRules(rules);
    std::unique_ptr<ToolGroup> tools(new ToolGroup(&m_page));
    CFixedButton* a = Add(tools.get(), 16, 16);
    CFixedButton* b = Add(tools.get(), 16, 16);
    b->SetCmdNode(&flagged);
    CFixedButton* c = Add(tools.get(), 16, 16);
    const CSize size = tools->MeasureInRow(m_dc, CPoint(0, 0), true);
    // Rows of 32 and 16 pixels: 40 wide at least; 32 + 2 + 12 - 1 high.
    EXPECT_EQ(CSize(4 + 40, 45), size);
    EXPECT_EQ(CPoint(5, 2), a->Rect().TopLeft());
    EXPECT_EQ(CPoint(21, 2), b->Rect().TopLeft());
    EXPECT_EQ(CPoint(5, 18), c->Rect().TopLeft());
    EXPECT_TRUE(b->IsWrap(2));
    EXPECT_FALSE(a->IsWrap(2));
}

// Every child of a group is measured by its ribbon size: a bar button with
// a ribbon node as a ribbon button of that node, while check box, radio box
// and label buttons keep their tool-bar size whatever their node asks.
TEST_F(RibbonGroupFixture, ChildrenAreMeasuredByTheirOwnRibbonSize)
{
    CExtRibbonNode node(20, 20, NULL, 0, _T("Paste"));
    node.SetSizeMode(CExtRibbonNode::modeLarge, 0);
    CExtRibbonButton reference(&m_page, 20);
    reference.SetCmdNode(&node);
    const CSize large = reference.MeasureRibbonButton(m_dc);
    ASSERT_GE(large.cy, 40);

    std::unique_ptr<Group> group(new Group(&m_page));
    CExtBarButton* plain = new CExtBarButton(&m_page, 20);
    CExtBarButton* boxes[] = {new CExtBarCheckBoxButton(&m_page, 21), new CExtBarRadioBoxButton(&m_page, 22),
                              new CExtBarLabelButton(&m_page, 23)};
    plain->SetCmdNode(&node);
    group->ChildButtonInsertAt(0, plain);
    std::vector<CSize> toolBarSizes;
    for (CExtBarButton* box : boxes)
    {
        box->SetCmdNode(&node);
        group->ChildButtonInsertAt(group->ChildButtonGetCount(), box);
        toolBarSizes.push_back(box->CalculateLayout(m_dc, CSize(0, 0), true));
    }
    group->MeasureInRow(m_dc, CPoint(0, 0), true);
    EXPECT_EQ(large, plain->Rect().Size());
    for (size_t i = 0; i < toolBarSizes.size(); i++)
    {
        SCOPED_TRACE(boxes[i]->GetRuntimeClass()->m_lpszClassName);
        EXPECT_TRUE(boxes[i]->IsPlainInRibbon());
        EXPECT_EQ(toolBarSizes[i], boxes[i]->MeasureRibbonButton(m_dc, CExtRibbonNode::modeLarge));
        EXPECT_EQ(toolBarSizes[i], boxes[i]->Rect().Size());
        EXPECT_LT(boxes[i]->Rect().Height(), large.cy);
    }
    EXPECT_FALSE(plain->IsPlainInRibbon());
    // Hidden, a child takes no room.
    plain->ModifyStyle(CExtBarButton::kStyleHidden);
    EXPECT_EQ(CSize(0, 0), plain->MeasureRibbonButton(m_dc));
}

// A colour button lays itself out by its ribbon size on a ribbon page only.
TEST_F(RibbonGroupFixture, AColourButtonTakesItsRibbonSizeOnARibbonPageOnly)
{
    CExtRibbonNode node(30, 30, NULL, 0, _T("Fill"));
    node.SetSizeMode(CExtRibbonNode::modeLarge, 0);
    CExtRibbonButton reference(&m_page, 30);
    reference.SetCmdNode(&node);
    const CSize large = reference.MeasureRibbonButton(m_dc);
    CExtBarColorButton onPage(&m_page, 30);
    onPage.SetCmdNode(&node);
    EXPECT_EQ(large, onPage.CalculateLayout(m_dc, CSize(23, 22), true));
    EXPECT_EQ(large, onPage.Size());

    CExtToolControlBar bar;
    CExtBarColorButton onBar(&bar, 30);
    onBar.SetCmdNode(&node);
    EXPECT_EQ(22, onBar.CalculateLayout(m_dc, CSize(23, 22), true).cy);
}

// With the theme's own metrics: only a top-level group has a caption, and
// the bar's height query (no group) adds none.
TEST(RibbonPageMetrics, OnlyTopLevelGroupsHaveCaptions)
{
    CExtRibbonPage page;
    std::unique_ptr<CExtRibbonButtonGroup> outer(new CExtRibbonButtonGroup(&page));
    CExtRibbonButtonGroup* inner = new CExtRibbonButtonGroup(&page);
    outer->ChildButtonInsertAt(0, inner);
    EXPECT_EQ(0, page.GetGroupCaptionHeight(NULL));
    EXPECT_EQ(0, page.GetGroupCaptionHeight(inner));
    EXPECT_GT(page.GetGroupCaptionHeight(outer.get()), 0);
    EXPECT_TRUE(page.HasGroupCaption(outer.get()));
    EXPECT_FALSE(page.HasGroupCaption(inner));
}

// Groups, tabs and the expand button have command ids but no handlers: the
// command update leaves them enabled.
TEST(RibbonCommandUpdate, GroupsTabsAndExpandButtonStayEnabled)
{
    CExtRibbonPage page;
    CExtRibbonButtonGroup group(&page);
    CExtRibbonButtonTabPage tab(&page, 4711);
    CExtRibbonButtonQuickAccessContentExpand expand(&page);
    CExtBarButton* buttons[] = {&group, &tab, &expand};
    for (CExtBarButton* b : buttons)
    {
        b->ModifyStyle(CExtBarButton::kStyleDisabled | CExtBarButton::kStyleChecked, 0);
        b->OnUpdateCmdUI(CWnd::GetDesktopWindow(), true, 0);
        EXPECT_FALSE(b->IsDisabled());
    }
    EXPECT_EQ(0u, tab.GetStyle() & 0x70000);
}
