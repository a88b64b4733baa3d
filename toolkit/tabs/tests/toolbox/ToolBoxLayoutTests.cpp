// The tool box's layout on real windows: classic captions around the active
// group, its arrow buttons, grid rows, insertion positions, navigation by
// rows, selection and activation in both modes, expansion, the shared
// selection, a window too low for its captions, the tree mode's scroll bar,
// the group switch animation and the two orders of teardown.
#include "ToolBoxFixture.h"

// GoogleTest finds this printer by the argument's type, so it has to stand in the global namespace
// with CRect and not in the unnamed one below. A failed comparison then shows a rectangle as
// (0,42,120,277).
void PrintTo(const CRect& r, std::ostream* os)
{
    *os << "(" << r.left << "," << r.top << "," << r.right << "," << r.bottom << ")";
}

namespace
{
typedef CExtToolBoxWnd::TOOLBOX_ITEM_DATA Item;

// Hidden groups must count as absent for the layout even though they still hold items. The grid of
// probes in steps of 7 covers the box with 774 points; ASSERT ends the test at the first wrong hit
// instead of reporting hundreds.
TEST_F(ToolBoxTest, AnEmptyOrAllHiddenBoxPlacesNothingAndHitsNothing)
{
    for (bool hiddenGroups : {false, true})
    {
        Make();
        if (hiddenGroups)
            for (Item* g : {Group(_T("a")), Group(_T("b"))})
            {
                Fill(g, 2);
                // The first argument adds style bits and the second removes them, so this hides
                // the group.
                g->ModifyItemStyle(0, Item::kVisible);
            }
        Lay();
        EXPECT_EQ(nullptr, m_box->GetActiveGroup());
        RECT content;
        m_box->GetContentRect(content);
        EXPECT_TRUE(::IsRectEmpty(&content));
        EXPECT_TRUE(::IsRectEmpty(&m_box->GetUpButtonRect()));
        EXPECT_TRUE(::IsRectEmpty(&m_box->GetDownButtonRect()));
        for (int y = 0; y < 300; y += 7)
            for (int x = 0; x < 120; x += 7)
                ASSERT_EQ(nullptr, m_box->HitTest(x, y)) << hiddenGroups << " " << x << "," << y;
    }
}

// With a caption height of 20, a stands at 0, b at 21 and c at 279 in the 300 pixel high box. The
// content then runs from 42 to 277, two pixels short of c.
TEST_F(ToolBoxTest, ClassicCaptionsStandAroundTheActiveGroupWithItsArrowButtons)
{
    Make();
    Item* a = Group(_T("a"));
    Item* b = Group(_T("b"));
    Item* c = Group(_T("c"));
    Fill(b, 3);
    ASSERT_TRUE(m_box->ItemSelect(b, false, false));
    Lay();
    const int h = a->m_nHeight;
    ASSERT_GT(h, 0);
    EXPECT_EQ(b, m_box->GetActiveGroup());
    EXPECT_EQ(0, Rect(a).top);
    EXPECT_EQ(h + 1, Rect(b).top);
    // The captions after the active group are pinned to the bottom.
    EXPECT_EQ(300 - h - 1, Rect(c).top);
    RECT content;
    m_box->GetContentRect(content);
    EXPECT_EQ(CRect(0, 2 * (h + 1), 120, Rect(c).top - 2), CRect(content));
    // Up on the active caption, down on the next one, each a square at the right.
    EXPECT_EQ(CRect(120 - h - 1, Rect(b).top, 120, Rect(b).bottom), CRect(m_box->GetUpButtonRect()));
    EXPECT_EQ(CRect(120 - h - 1, Rect(c).top, 120, Rect(c).bottom), CRect(m_box->GetDownButtonRect()));
    // The caption ends two pixels before its button. With a height of 20 the button starts at 99
    // and the caption ends at 97, so a point at 118 belongs to the button and hits no item.
    EXPECT_EQ(120 - h - 1 - 2, Rect(b).right);
    EXPECT_EQ(nullptr, m_box->HitTest(118, Rect(b).top + 2));

    // Alone, the group carries its down button at the bottom of its items.
    m_box->ItemRemove(a);
    // With c gone there is no following caption to carry the down button, so it has to move into
    // the content area.
    m_box->ItemRemove(c, false, true);
    m_box->GetContentRect(content);
    EXPECT_EQ(content.bottom - 1, m_box->GetDownButtonRect().bottom);
    EXPECT_EQ(CRect(m_box->GetUpButtonRect()).Width(), CRect(m_box->GetDownButtonRect()).Width());
}

TEST_F(ToolBoxTest, GridRowsWrapAtTheWidthAndAlwaysHoldOneItem)
{
    // An item without icon is 18 wide: 6 plus the two 6-pixel margins.
    struct Case
    {
        // The count per row is the width divided by 18, but at least 1: a width of 10 still holds
        // one item, and 120 holds six with 12 pixels left over.
        int width, perRow;
    } cases[] = {{10, 1}, {18, 1}, {36, 2}, {120, 6}};
    for (const Case& c : cases)
    {
        Make(CExtToolBoxWnd::kDefaultStyle, c.width);
        Item* g = Group(_T("g"), false);
        std::vector<Item*> items = Fill(g, 8);
        m_box->ItemSelect(g, false, false);
        Lay();
        for (int i = 0; i < 8; ++i)
        {
            SCOPED_TRACE(testing::Message() << "width " << c.width << " item " << i);
            EXPECT_EQ(18, items[i]->m_nWidth);
            EXPECT_EQ((i % c.perRow) * 18, items[i]->m_nX);
            // Rows are one pixel apart. At width 36, item 7 is in column 1 of row 3, so it stands
            // at x 18 and three row steps below the first item.
            EXPECT_EQ(items[0]->m_nY + (i / c.perRow) * (items[0]->m_nHeight + 1), items[i]->m_nY);
            // The last item ends its row even when the row is short: at width 120 the flag is on
            // items 5 and 7.
            EXPECT_EQ(i % c.perRow == c.perRow - 1 || i == 7, items[i]->Is(Item::kRowEnd));
        }
    }
}

// The position is the index the new record gets, so 1 puts X between A and B. A negative position,
// or one at or past the end, appends.
TEST_F(ToolBoxTest, InsertionPutsTheRecordAtItsPositionOrAppends)
{
    struct Case
    {
        int position;
        LPCTSTR order;
    } cases[] = {{-1, _T("ABCX")}, {0, _T("XABC")}, {1, _T("AXBC")}, {3, _T("ABCX")}, {10, _T("ABCX")}};
    for (const Case& c : cases)
    {
        Make();
        Item* g = Group(_T("g"));
        for (LPCTSTR t : {_T("A"), _T("B"), _T("C")})
            m_box->ItemInsert(g, t);
        m_box->ItemInsert(g, _T("X"), NULL, c.position);
        // The siblings are walked in both directions, since an insertion could link the record
        // correctly one way and wrongly the other. The backward walk puts each text in front, so
        // both strings must read the same.
        CString forward, backward;
        Item* last = NULL;
        for (Item* r = g->GetItem(Item::kFirstChild); r != NULL; r = r->GetItem(Item::kSibling, 1))
            forward += r->GetText(), last = r;
        for (Item* r = last; r != NULL; r = r->GetItem(Item::kSibling, -1))
            backward = r->GetText() + backward;
        EXPECT_EQ(CString(c.order), forward) << c.position;
        EXPECT_EQ(forward, backward) << c.position;
    }
}

TEST_F(ToolBoxTest, RowNavigationKeepsTheColumnOrTakesTheShorterRowsLast)
{
    // Three items per row: rows 0-2, 3-5, 6-7.
    Make(CExtToolBoxWnd::kDefaultStyle, 54);
    Item* g = Group(_T("g"), false);
    std::vector<Item*> items = Fill(g, 8);
    m_box->ItemSelect(g, false, false);
    Lay();
    struct Case
    {
        // Going down from item 5 in column 2 meets a last row with only 6 and 7, so the result is
        // 7. A move past the first or last row returns the starting item, and a count of 2 from
        // item 2 also ends on 7.
        int from, relation, count, to;
    } cases[] = {
        {4, Item::kRow, -1, 1},    {1, Item::kRow, 1, 4},     {5, Item::kRow, 1, 7},
        {7, Item::kRow, 1, 7},     {0, Item::kRow, -1, 0},    {4, Item::kRowFirst, 0, 3},
        {3, Item::kRowLast, 0, 5}, {6, Item::kRowLast, 0, 7}, {2, Item::kRow, 2, 7},
    };
    for (const Case& c : cases)
        EXPECT_EQ(items[c.to], items[c.from]->GetItem(c.relation, c.count))
            << "from " << c.from << " relation " << c.relation << " count " << c.count;
    EXPECT_EQ(1, items[4]->GetIndexInRow());
    // A group is in no row, so asking for its next row gives back the group itself.
    EXPECT_EQ(g, g->GetItem(Item::kRow, 1));
}

// A list group has one item per row and so no columns to keep. Entering it downwards gives its
// first item from any column; leaving it upwards gives grid[3], the first item of the grid's last
// row, and not the last item grid[5].
TEST_F(ToolBoxTest, RowsCrossingIntoAListGroupLandOnItsEdgeItemWhateverTheColumn)
{
    // Three grid items per row (rows 0-2, 3-5), then a list group, then a grid group.
    Make(CExtToolBoxWnd::kDefaultStyle | CExtToolBoxWnd::kOneSelection, 54);
    std::vector<Item*> grid = Fill(Group(_T("grid"), false), 6);
    std::vector<Item*> list = Fill(Group(_T("list")), 3);
    std::vector<Item*> after = Fill(Group(_T("after"), false), 2);
    // The group was not kept in a variable, so it is reached through its item. The other two
    // groups stay inactive, and rows must still be found in them.
    m_box->ItemSelect(grid[0]->m_pParent, false, false);
    Lay();
    struct Case
    {
        Item* from;
        int count;
        Item* to;
    } const cases[] = {
        {grid[3], 1, list[0]},  {grid[4], 1, list[0]},  {grid[5], 1, list[0]},
        {list[0], -1, grid[3]}, {list[2], 1, after[0]}, {after[0], -1, list[2]},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.to, c.from->GetItem(Item::kRow, c.count))
            << (LPCTSTR)c.from->m_pParent->GetText() << " " << c.from->GetIndexInRow() << " " << c.count;
}

TEST_F(ToolBoxTest, SelectingAnItemOfAnInactiveGroupActivatesOrExpandsItsGroup)
{
    for (bool tree : {false, true})
    {
        Make(CExtToolBoxWnd::kDefaultStyle | (tree ? CExtToolBoxWnd::kTreeMode : 0));
        Item* a = Group(_T("a"));
        Item* b = Group(_T("b"));
        Fill(a, 2);
        Item* target = Fill(b, 2)[1];
        // Group a is made active first, so that selecting an item of b really has to change the
        // active group.
        m_box->ItemSelect(a, false, false);
        ASSERT_TRUE(m_box->ItemSelect(target, true, true));
        EXPECT_TRUE(target->Is(Item::kSelected)) << tree;
        EXPECT_EQ(b, m_box->GetActiveGroup()) << tree;
        EXPECT_FALSE(a->Is(Item::kActive)) << tree;
        // In the classic mode even the active group does not count as expanded; only the tree mode
        // has that state.
        EXPECT_EQ(tree, m_box->IsGroupExpanded(b));
        EXPECT_FALSE(CRect(Rect(target)).IsRectEmpty()) << tree;
        // The root is no selectable record, so the call must report failure.
        EXPECT_FALSE(m_box->ItemSelect(m_box->GetRootItem()));
    }
}

TEST_F(ToolBoxTest, ExpandingToTheSameStateStillUpdatesAndSucceeds)
{
    Make(CExtToolBoxWnd::kDefaultStyle | CExtToolBoxWnd::kTreeMode);
    Item* open = Group(_T("open"));
    Item* shut = Group(_T("shut"));
    Fill(open, 2);
    Fill(shut, 2);
    ASSERT_TRUE(m_box->ExpandGroup(open, 2, false));
    struct Case
    {
        Item* group;
        int action;
        // Action 2 expands, 1 collapses and 3 toggles. The first two rows ask for the state the
        // group already has; the last two toggle the shut group open and closed again, so the
        // order of the rows matters.
        bool expandedAfter;
    } cases[] = {{open, 2, true}, {shut, 1, false}, {shut, 3, true}, {shut, 3, false}};
    for (const Case& c : cases)
    {
        // Without a pending layout beforehand, the check that none is left would pass even if
        // ExpandGroup returned early for an unchanged state.
        m_box->ModifyToolBoxWndStyle(0, 0, false); // leaves a layout pending
        EXPECT_TRUE(m_box->ExpandGroup(c.group, c.action, true));
        EXPECT_EQ(c.expandedAfter, m_box->IsGroupExpanded(c.group)) << c.action;
        EXPECT_EQ(0, m_box->GetToolBoxState() & CExtToolBoxWnd::kStateLayoutPending) << c.action;
    }
    // Items cannot be expanded, only groups. Once the tree mode is removed, expanding fails for
    // groups as well.
    EXPECT_FALSE(m_box->ExpandGroup(Fill(open, 1)[0], 2));
    m_box->ModifyToolBoxWndStyle(0, CExtToolBoxWnd::kTreeMode, true);
    EXPECT_FALSE(m_box->ExpandGroup(open, 1));
    EXPECT_FALSE(m_box->ExpandAllGroups(1));
}

TEST_F(ToolBoxTest, TheSharedSelectionKeepsOneSelectedItemAcrossGroups)
{
    for (bool shared : {false, true})
    {
        Make(CExtToolBoxWnd::kDefaultStyle | (shared ? CExtToolBoxWnd::kOneSelection : 0));
        Item* first = Fill(Group(_T("a")), 2)[0];
        Item* second = Fill(Group(_T("b")), 2)[1];
        m_box->ItemSelect(first);
        m_box->ItemSelect(second);
        // Without the shared selection each group keeps its own selected item, so selecting in b
        // leaves the one in a alone.
        EXPECT_EQ(!shared, first->Is(Item::kSelected)) << shared;
        EXPECT_TRUE(second->Is(Item::kSelected)) << shared;
    }
}

// Four captions do not fit into 40 pixels, yet the content must not shrink to nothing. It gets the
// height of exactly one item, scrolled so that the selected one fills it.
TEST_F(ToolBoxTest, AWindowTooLowStillGivesTheActiveGroupItsSelectedRow)
{
    Make(CExtToolBoxWnd::kDefaultStyle, 120, 40);
    std::vector<Item*> groups;
    for (LPCTSTR t : {_T("a"), _T("b"), _T("c"), _T("d")})
        groups.push_back(Group(t));
    Item* selected = Fill(groups[2], 5)[3];
    m_box->ItemSelect(selected, true, true);
    RECT content;
    m_box->GetContentRect(content);
    EXPECT_EQ(selected->m_nHeight, content.bottom - content.top);
    const CRect item = Rect(selected);
    EXPECT_EQ(content.top, item.top);
    EXPECT_EQ(content.bottom, item.bottom);
    // The caption after the active group is pushed below the window.
    EXPECT_GE(Rect(groups[3]).top, 40);
}

TEST_F(ToolBoxTest, TheTreeModeShowsItsBarOnlyWhileTheContentIsTooHigh)
{
    Make(CExtToolBoxWnd::kDefaultStyle | CExtToolBoxWnd::kTreeMode | CExtToolBoxWnd::kTreeScrollBar, 120, 100);
    Item* g = Group(_T("g"));
    std::vector<Item*> items = Fill(g, 20);
    m_box->ExpandGroup(g, 2, true);
    ASSERT_TRUE(m_box->m_wndScrollBar.IsWindowVisible());
    // The bar takes its width from the captions too, so a caption narrower than the box shows that
    // the layout made room for it.
    EXPECT_LT(Rect(g).Width(), 120);
    // The bar scrolls the content: the last item comes into the window.
    m_box->SendMessage(WM_VSCROLL, MAKEWPARAM(SB_BOTTOM, 0), (LPARAM)m_box->m_wndScrollBar.m_hWnd);
    Lay();
    EXPECT_LE(Rect(items.back()).bottom, 100);
    EXPECT_GT(Rect(items.back()).top, 0);
    m_box->ExpandGroup(g, 1, true);
    EXPECT_FALSE(m_box->m_wndScrollBar.IsWindowVisible());
    EXPECT_EQ(120, Rect(g).Width());
    // The content had been scrolled to its end. Once it fits again the scroll position must return
    // to 0, or the caption would stay above the window with no bar to bring it back.
    EXPECT_EQ(0, Rect(g).top);
}

TEST_F(ToolBoxTest, AGroupSwitchPaintsSeventeenFramesAndStopsWhenItsWindowGoes)
{
    // The percent rises by 4 up to 32 and by 8 from there: eight frames below 32 and nine from 32
    // to 96. No frame is painted at 100.
    const std::vector<int> all = {0, 4, 8, 12, 16, 20, 24, 28, 32, 40, 48, 56, 64, 72, 80, 88, 96};
    // Zero never matches a frame count, since the count is at least 1 when it is compared, so that
    // pass runs to the end.
    for (int destroyAt : {0, 5})
    {
        Make();
        m_box->destroyAtFrame = destroyAt;
        Item* a = Group(_T("a"));
        Item* b = Group(_T("b"));
        Fill(a, 3);
        Fill(b, 3);
        m_box->ItemSelect(a, true, false);
        // The first activation has no group to switch from and must paint no frame, or its frames
        // would be mixed with those of the switch below.
        ASSERT_TRUE(m_box->switchPercents.empty());
        m_box->ItemSelect(b, true, false);
        // Destroying the window at the fifth frame leaves 0, 4, 8, 12 and 16. The whole switch
        // runs inside ItemSelect, so the list is complete when the call returns.
        const std::vector<int> expected(all.begin(), destroyAt == 0 ? all.end() : all.begin() + destroyAt);
        EXPECT_EQ(expected, m_box->switchPercents);
        EXPECT_FALSE(m_box->IsSwitchAnimating());
        // The mark on the group being left must be cleared on both ways out, also when the window
        // went in the middle of the switch.
        EXPECT_FALSE(a->Is(Item::kPrevious));
        EXPECT_EQ(destroyAt == 0, ::IsWindow(m_box->GetSafeHwnd()) != FALSE);
    }
}

TEST_F(ToolBoxTest, TheObjectAndItsWindowEndInEitherOrder)
{
    for (bool windowFirst : {true, false})
    {
        Make();
        Item* g = Group(_T("g"));
        Fill(g, 3)[1]->ModifyItemStyle(Item::kHover, 0);
        m_box->ItemSelect(g);
        // The handle is saved now, because after either ending the box can no longer be asked for
        // it.
        const HWND hwnd = m_box->GetSafeHwnd();
        if (windowFirst)
        {
            m_box->DestroyWindow();
            EXPECT_EQ(3, g->GetChildCount()); // the records stay with the object
        }
        // In the first pass this deletes an object whose window is already gone; in the second it
        // has to take the living window down with it.
        m_box.reset();
        EXPECT_FALSE(::IsWindow(hwnd));
    }
}
// SubclassWindow attaches to a window that already exists, so the box's own Create is not run. The
// tool tip and the scroll bar must therefore be set up on this path as well.
TEST_F(ToolBoxTest, ASubclassedControlTakesItsLowStyleWordAsTheToolBoxStyle)
{
    // The window class must be registered before CreateWindowEx can find it by name.
    ASSERT_TRUE(CExtToolBoxWnd::RegisterToolBoxClass());
    const DWORD own = CExtToolBoxWnd::kTreeMode | CExtToolBoxWnd::kTreeScrollBar | CExtToolBoxWnd::kOneSelection;
    const HWND hwnd = ::CreateWindowEx(0, CExtToolBoxWnd::g_strClassName, NULL, WS_CHILD | WS_VISIBLE | own, 0, 0, 100,
                                       100, m_parent.m_hWnd, NULL, NULL, NULL);
    ASSERT_TRUE(hwnd != NULL);
    m_box.reset(new RecordingToolBox);
    ASSERT_TRUE(m_box->SubclassWindow(hwnd));
    EXPECT_EQ(own, m_box->GetToolBoxWndStyle());
    // The bits are moved, not copied: once taken over as the tool box style they must be gone from
    // the window's own style.
    EXPECT_EQ(0u, m_box->GetStyle() & 0xFFFF);
    EXPECT_TRUE(m_box->GetToolTipCtrl().GetSafeHwnd() != NULL);
    EXPECT_TRUE(m_box->m_wndScrollBar.GetSafeHwnd() != NULL);
}

} // namespace
