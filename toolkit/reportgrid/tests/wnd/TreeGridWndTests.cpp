// The tree grid window under Xvfb: the item interface the property grid
// uses, focus that follows its item, keys, mouse and the outline painting.
#include <gtest/gtest.h>

#include "ExtGridCellText.h"
#include "ExtTreeGridWnd.h"
#include "GridWndTestUtil.h"
#include "paint/tests/PaintTestHarness.h"

namespace
{
// Builds a small tree for the tests: a holds a1 and a2, a2 holds a21, and b stands beside a.
// Everything starts collapsed, so two rows show until a test expands something. The item handles
// stay valid for the whole test, while row numbers shift with each expand, collapse or hide, so
// helpers look rows up afresh from the item.
class TreeGridWnd : public testing::Test
{
protected:
    CExtTreeGridWnd grid;
    HTREEITEMGRID a = NULL, a1 = NULL, a2 = NULL, a21 = NULL, b = NULL;

    void SetUp() override
    {
        g_PaintManagerHolder.InstallPaintManager(new CExtPaintManager);
        // A fatal failure in SetUp makes gtest skip the test body, so the tests can use the window
        // and handles without checking them again. TearDown still runs.
        ASSERT_TRUE(MakeGridWindow(grid, 0xA | CExtGridBaseWnd::GRID_SEL_CELLS, 400, 300));
        grid.SetOuterRowCountTop(1, false);
        ASSERT_TRUE(grid.InsertColumns(0, 2, false));
        a = grid.InsertItems(NULL, -1, 1, false);
        b = grid.InsertItems(NULL, -1, 1, false);
        // The call inserts two children but returns one handle, for the first of them. The second
        // is fetched by its index under a.
        a1 = grid.InsertItems(a, -1, 2, false);
        a2 = grid.GetChildItem(a, 1);
        a21 = grid.InsertItems(a2, -1, 1, false);
        const wchar_t* names[] = {L"a", L"b", L"a1", L"a2", L"a21"};
        HTREEITEMGRID items[] = {a, b, a1, a2, a21};
        for (int i = 0; i < 5; i++)
            grid.GetItemCell(items[i], 0, 0, RUNTIME_CLASS(CExtGridCellString))->SetText(names[i]);
    }
    void TearDown() override
    {
        // The window goes before the paint manager, so it does not outlive the manager it was
        // created under.
        grid.DestroyWindow();
        g_PaintManagerHolder.InstallPaintManager(NULL);
    }
    // Asks the installed manager at call time, so it works only between SetUp and TearDown.
    // Expected colors thus follow the theme instead of being fixed numbers.
    static COLORREF Theme(int index) { return g_PaintManagerHolder.GetPaintManager()->GetColor(index); }
    CRect CellOf(HTREEITEMGRID item, LONG column = 0)
    {
        // The item must be on a shown row, because the rectangle is found through its current row
        // number. The check is EXPECT, since ASSERT returns void and cannot be used in a function
        // that returns a value.
        CRect rc;
        EXPECT_TRUE(grid.CalcCellRect(column, grid.GetItemRow(item), 0, 0, NULL, &rc));
        return rc;
    }
    void Click(UINT message, CPoint pt)
    {
        // The release waits in the queue: a press may start the grid's modal tracking loop.
        grid.PostMessage(WM_LBUTTONUP, 0, MAKELPARAM(pt.x, pt.y));
        // SendMessage returns only once the press has been handled, whereas the posted release
        // above returned at once. The tests can therefore check the result as soon as Click
        // returns.
        grid.SendMessage(message, 0, MAKELPARAM(pt.x, pt.y));
        PaintTestPump();
    }
};

TEST_F(TreeGridWnd, ThePropertyGridCallsWorkOnAPlainTreeGrid)
{
    EXPECT_EQ(2, grid.GetRowCount());
    // Without a runtime class, a cell that was not created yet comes back as null. The next call
    // names a class and so creates it, and the repeated lookup then finds the same object.
    EXPECT_EQ(nullptr, grid.GetItemCell(a, 1, 0, NULL, true, true));
    CExtGridCell* pCell = grid.GetItemCell(a, 1, 0, RUNTIME_CLASS(CExtGridCellString));
    ASSERT_NE(nullptr, pCell);
    EXPECT_EQ(pCell, grid.GetItemCell(a, 1, 0, NULL, true, true));
    // Column 2 is past the two columns, so even a runtime class creates nothing there. The root
    // item has no cells either.
    EXPECT_EQ(nullptr, grid.GetItemCell(a, 2, 0, RUNTIME_CLASS(CExtGridCellString)));
    EXPECT_EQ(nullptr, grid.GetItemCell(grid.GetRootItem(), 0));
    // Siblings and children at both ends.
    EXPECT_EQ(a, grid.GetFirstSiblingItem(b));
    EXPECT_EQ(b, grid.GetLastSiblingItem(a));
    EXPECT_EQ(a1, grid.GetFirstSiblingItem(a2));
    EXPECT_EQ(a2, grid.GetLastSiblingItem(a1));
    EXPECT_EQ(a21, grid.GetFirstSiblingItem(a21));
    EXPECT_EQ(nullptr, grid.GetFirstSiblingItem(NULL));
    EXPECT_EQ(nullptr, grid.GetFirstSiblingItem(grid.GetRootItem()));

    grid.ExpandItem(a, 2);
    EXPECT_TRUE(grid.IsItemExpanded(a));
    // Expanding a opens one level only: a, a1, a2 and b take rows 0 to 3, and a21 stays hidden
    // under the collapsed a2.
    EXPECT_EQ(4, grid.GetRowCount());
    EXPECT_EQ(a2, grid.GetItemAtRow(2));
    EXPECT_EQ(b, grid.GetItemAtRow(3));
    CExtGridHitTestInfo hit;
    // Row 2 is a2. Opening it puts a21 on row 3 and pushes b down to row 4.
    grid.ExpandRow(2, hit, 3);
    EXPECT_EQ(a21, grid.GetItemAtRow(3));
    grid.ExpandItem(a, 1);
    EXPECT_FALSE(grid.IsItemExpanded(a));
    EXPECT_EQ(2, grid.GetRowCount());
    EXPECT_EQ(nullptr, grid.GetItemAtRow(2));

    grid.SetFocusedItem(b);
    grid.LockFocus(true);
    // While the lock is on, this request is dropped and not kept for later: focus is still on b,
    // and a has to be asked for again after unlocking.
    grid.SetFocusedItem(a);
    EXPECT_EQ(b, grid.GetFocusedItem());
    grid.LockFocus(false);
    grid.SetFocusedItem(a);
    EXPECT_EQ(a, grid.GetFocusedItem());
}

TEST_F(TreeGridWnd, TheFocusStaysOnItsItemWhileRowsComeAndGo)
{
    grid.SetFocusedItem(a21); // expands its ancestors
    EXPECT_EQ(3, grid.GetItemRow(a21));
    // The collapse hides the focused a21, so focus moves up to a, the ancestor that is still
    // shown.
    grid.ExpandItem(a, 1);
    EXPECT_EQ(a, grid.GetFocusedItem());

    grid.SetFocusedItem(b);
    // Hiding a moves b from row 1 to row 0. Focus has to follow the item and not the row number,
    // both here and when a returns.
    grid.SetItemHidden(a, true);
    EXPECT_EQ(b, grid.GetFocusedItem());
    EXPECT_EQ(0, grid.GetItemRow(b));
    grid.SetItemHidden(a, false);
    EXPECT_EQ(b, grid.GetFocusedItem());
    EXPECT_EQ(1, grid.GetItemRow(b));
    // Hiding the focused item itself clears the focus; it does not pass to a, though a is still
    // shown.
    grid.SetItemHidden(b, true);
    EXPECT_EQ(nullptr, grid.GetFocusedItem());
}

TEST_F(TreeGridWnd, LeftRightAndTheNumericPadExpandCollapseAndClimb)
{
    grid.SetFocusedItem(a2);
    grid.ExpandItem(a2, 2);
    // One key press with the state expected after it. The steps share one grid, so each starts
    // where the previous one ended and their order matters.
    struct Step
    {
        UINT key;
        bool handled;
        HTREEITEMGRID focus;
        bool a2Expanded;
    } steps[] = {
        {VK_LEFT, true, a2, false},     // collapses
        {VK_RIGHT, true, a2, true},     // expands
        {VK_SUBTRACT, true, a2, false}, // collapses without asking
        {VK_ADD, true, a2, true},       {VK_LEFT, true, a2, false}, {VK_LEFT, true, a, false}, // to the parent
        {VK_LEFT, true, a, false},                                                             // collapses a
        {VK_LEFT, false, a, false},                                                            // never to the root
    };
    for (const Step& s : steps)
    {
        EXPECT_EQ(s.handled, grid.OnKeyEvent(true, s.key, 1, 0)) << s.key;
        EXPECT_EQ(s.focus, grid.GetFocusedItem()) << s.key;
        EXPECT_EQ(s.a2Expanded, grid.IsItemExpanded(a2)) << s.key;
    }
    grid.SetFocusedItem(b);
    // On the leaf b, Right has nothing to open and is reported as unhandled, while the numeric pad
    // plus is still reported as handled.
    EXPECT_FALSE(grid.OnKeyEvent(true, VK_RIGHT, 1, 0));
    EXPECT_TRUE(grid.OnKeyEvent(true, VK_ADD, 1, 0));
    grid.SetFocusedItem(a);
    // The steps left a collapsed. This key arrives as a window message rather than a direct call,
    // so the route from message to key handler is covered too.
    grid.SendMessage(WM_KEYDOWN, VK_ADD, 0);
    EXPECT_TRUE(grid.IsItemExpanded(a));
}

TEST_F(TreeGridWnd, APressOnTheButtonOrADoubleClickOnAParentToggles)
{
    CRect cell = CellOf(a);
    // The button is 9 pixels wide and starts 5 pixels into a top-level cell, so its middle column
    // is left + 5 + 4 = left + 9.
    Click(WM_LBUTTONDOWN, CPoint(cell.left + 9, cell.CenterPoint().y));
    EXPECT_TRUE(grid.IsItemExpanded(a));
    // A leaf's outline and a double click on a leaf are ordinary clicks.
    CRect leaf = CellOf(a1);
    Click(WM_LBUTTONDBLCLK, CPoint(leaf.right - 5, leaf.CenterPoint().y));
    EXPECT_TRUE(grid.IsItemExpanded(a));
    // Column 1 has no outline, so this shows that a double click on the parent's row toggles it
    // outside the tree column as well.
    CRect other = CellOf(a, 1);
    Click(WM_LBUTTONDBLCLK, other.CenterPoint());
    EXPECT_FALSE(grid.IsItemExpanded(a));

    CExtGridHitTestInfo hit(CPoint(cell.left + 9, cell.CenterPoint().y));
    grid.HitTest(hit, false, false);
    // The mask keeps just the outline and button bits, so other area flags set by the hit test do
    // not affect the comparison. The button reads as collapsed because the double click has just
    // closed a.
    EXPECT_EQ(
        (DWORD)(CExtTreeGridWnd::HT_OUTLINE | CExtTreeGridWnd::HT_EXPAND_BUTTON | CExtTreeGridWnd::HT_BUTTON_COLLAPSED),
        hit.m_dwAreaFlags & 0x1C0000);
}

TEST_F(TreeGridWnd, ADoubleClickOnAParentsCheckBoxChecksAndLeavesTheRowAsItWas)
{
    CExtGridCell* check = grid.GetItemCell(a, 1, 0, RUNTIME_CLASS(CExtGridCellString));
    check->ModifyStyle(__EGCS_CHK_CHECK);
    check->SetText(L"paid");
    CRect cell = CellOf(a, 1);
    // An x of -1 means not found yet. The loop probes the middle line of the cell pixel by pixel
    // and stops at the first x that hits the check box, so the test does not depend on where the
    // box is laid out.
    CPoint box(-1, cell.CenterPoint().y);
    for (LONG x = cell.left; x < cell.right && box.x < 0; x++)
    {
        CExtGridHitTestInfo hit(CPoint(x, box.y));
        grid.HitTest(hit, false, false);
        if (hit.m_dwAreaFlags & CExtGridHitTestInfo::PART_CHECK)
            box.x = x;
    }
    ASSERT_GE(box.x, 0);
    Click(WM_LBUTTONDBLCLK, box);
    EXPECT_FALSE(grid.IsItemExpanded(a));
    EXPECT_EQ((DWORD)__EGCS_CHECKED, check->GetStyle() & __EGCS_CHECKED);
}

TEST_F(TreeGridWnd, TheOutlineHasNineByNineBoxesAndDottedLines)
{
    grid.ExpandItem(a, 2);
    PaintDib dib(400, 300);
    grid.PaintBackground(dib.dc(), false);
    grid.PaintForeground(dib.dc(), false);
    COLORREF frame = Theme(COLOR_3DDKSHADOW), fill = Theme(COLOR_WINDOW), line = Theme(COLOR_3DSHADOW);
    struct Box
    {
        HTREEITEMGRID item;
        LONG indent;
        bool expanded;
    } boxes[] = {{a, 0, true}, {a2, 19, false}};
    for (const Box& box : boxes)
    {
        CRect cell = CellOf(box.item);
        // The box is centered in the row: in a row 19 pixels high it starts (19 - 9) / 2 = 5
        // pixels down. Its pixels run from offset 0 to 8, with the middle at 4.
        LONG x0 = cell.left + box.indent + 5, y0 = cell.top + (cell.Height() - 9) / 2;
        for (LONG i = 0; i < 9; i++)
        {
            EXPECT_EQ(frame, dib.Px(x0 + i, y0)) << i;
            EXPECT_EQ(frame, dib.Px(x0, y0 + i)) << i;
            EXPECT_EQ(frame, dib.Px(x0 + 8, y0 + i)) << i;
        }
        EXPECT_EQ(frame, dib.Px(x0 + 2, y0 + 4));
        EXPECT_EQ(frame, dib.Px(x0 + 6, y0 + 4));
        // Two pixels above the center lies the upright stroke of the plus. It is drawn for the
        // collapsed a2 and missing for the expanded a, which shows a minus.
        EXPECT_EQ(box.expanded ? fill : frame, dib.Px(x0 + 4, y0 + 2));
        EXPECT_EQ(fill, dib.Px(x0 + 1, y0 + 1));
    }
    // b, the last top-level leaf: a corner, dots every other pixel.
    CRect cell = CellOf(b);
    LONG y = cell.top + std::min(19, cell.Height()) / 2;
    // Dots fall on even coordinates, so an odd start is rounded up: 9 becomes 10, and 10 stays.
    // That makes x + 2 a dot and x + 3 a gap.
    LONG x = cell.left + 9 + ((cell.left + 9) & 1);
    EXPECT_EQ(line, dib.Px(x + 2, y));
    EXPECT_NE(line, dib.Px(x + 3, y));
    EXPECT_NE(line, dib.Px(cell.left + 9, cell.bottom - 2));
    // a has a following sibling: its vertical line runs the full height.
    CRect cellA1 = CellOf(a1);
    LONG xv = cellA1.left + 9;
    // Rounds up to an even y as above, then the check steps back 2 to stay inside the row: a
    // bottom of 39 gives 37, then 38, and pixel 36 is tested.
    LONG yv = cellA1.bottom - 2 + ((cellA1.bottom - 2) & 1);
    EXPECT_EQ(line, dib.Px(xv, yv - 2));
}

// Shown rows by their column-0 text.
std::wstring ShownRows(CExtTreeGridWnd& grid)
{
    std::wstring s;
    for (LONG r = 0; r < grid.GetRowCount(); r++)
    {
        CString t;
        // No runtime class is needed, because SetUp already gave every item a column 0 cell.
        grid.GetItemCell(grid.GetItemAtRow(r), 0)->GetText(t);
        s += (r ? L" " : L"") + std::wstring(t);
    }
    return s;
}

TEST_F(TreeGridWnd, HeaderFiltersHideFailingItemsWithTheirSubtrees)
{
    // All five items must be open at the start, so that a row missing later was removed by the
    // filter and not by a collapsed parent.
    grid.ExpandAllItems(NULL, 2, false);
    HTREEITEMGRID items[] = {a, b, a1, a2, a21};
    const wchar_t* keys[] = {L"x", L"y", L"y", L"x", L"y"};
    for (int i = 0; i < 5; i++)
        grid.GetItemCell(items[i], 1, 0, RUNTIME_CLASS(CExtGridCellString))->SetText(keys[i]);
    CExtGridCellHeaderFilter* filter =
        DYNAMIC_DOWNCAST(CExtGridCellHeaderFilter, grid.GetCell(1, 0, 0, -1, RUNTIME_CLASS(CExtGridCellHeaderFilter)));
    ASSERT_NE(nullptr, filter);
    CExtArray values;
    ASSERT_TRUE(grid.CollectColumnValues(values, 1));
    // Five cells hold only x and y, so repeated values are collected once.
    ASSERT_EQ(2, values.GetSize());

    struct Case
    {
        const wchar_t* equal;
        const wchar_t* shown;
    } cases[] = {
        {L"x", L"a a2"}, // a passing parent keeps its passing children only
        {L"y", L"b"},    // a failing parent takes its passing children along
    };
    for (const Case& c : cases)
    {
        // Assigning replaces the previous case's value. For x, a and a2 pass while a1, a21 and b
        // fail; for y, a fails and hides a1 and a21 although both hold y, which leaves b.
        filter->m_arrConditions[CExtGridCellHeaderFilter::IS_EQUAL] = c.equal;
        grid.ApplyFiltersToRows(0, true, true);
        EXPECT_EQ(c.shown, ShownRows(grid)) << c.equal;
        // Hidden items still give their values.
        values.RemoveAll();
        grid.CollectColumnValues(values, 1);
        EXPECT_EQ(2, values.GetSize()) << c.equal;
        grid.RefreshColumnFilterValues(-1, true, 0);
        EXPECT_EQ(2, filter->m_arrStoredValues.GetSize()) << c.equal;
    }
    grid.ResetFilters(true, false, false, false);
    EXPECT_EQ(L"a a1 a2 a21 b", ShownRows(grid));
}

TEST_F(TreeGridWnd, TheGridsRowMappingAndRowFiltersDoNothingOnATree)
{
    grid.SetOuterColumnCountLeft(1, false);
    CExtGridCellHeaderFilter* filter =
        DYNAMIC_DOWNCAST(CExtGridCellHeaderFilter, grid.GetCell(0, 0, -1, 0, RUNTIME_CLASS(CExtGridCellHeaderFilter)));
    ASSERT_NE(nullptr, filter);
    filter->m_arrConditions[CExtGridCellHeaderFilter::IS_EQUAL] = L"x";
    // Makes sure the filter really is active; otherwise the empty list below would prove nothing
    // about the tree.
    ASSERT_TRUE(filter->IsFilterActive());
    std::vector<LONG> rows;
    grid.CollectOuterColumnFilters(0, true, rows);
    EXPECT_TRUE(rows.empty());
    EXPECT_FALSE(grid.ShowAllRows());
}

TEST_F(TreeGridWnd, BestFitWidensTheTreeColumnByTheRowsIndent)
{
    grid.ExpandAllItems(NULL, 2, false);
    // The column's width lives in its header cell.
    ASSERT_NE(nullptr, grid.GetCell(0, 0, 0, -1, RUNTIME_CLASS(CExtGridCellHeader)));
    const CString wide = L"A rather wide text";
    auto fit = [&](HTREEITEMGRID wideItem)
    {
        HTREEITEMGRID items[] = {a, b, a1, a2, a21};
        // Every cell is rewritten on each call, so the wide text sits on one item only and the
        // second measurement owes nothing to the first.
        for (HTREEITEMGRID item : items)
            grid.GetItemCell(item, 0)->SetText(item == wideItem ? wide : CString(L"."));
        EXPECT_TRUE(grid.BestFitColumn(0, 0, false, true, false, false));
        INT before = 0, after = 0;
        return grid.GetColumnExtent(0, before, after);
    };
    const LONG top = fit(b), deep = fit(a21);
    // a21 sits three levels down, b one: two default indents more.
    EXPECT_EQ(top + 2 * grid.GetTreeDataProvider()->GetDefaultIndent(), deep);
}
} // namespace
