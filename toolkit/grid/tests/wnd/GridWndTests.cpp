// The data-bound grid window: stored-index mapping with bands on all sides,
// outer count setters changing the stored series, inserts and removals,
// cell ranges, the provider's swap and move events, and sorting with sort
// arrows through the grid.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ExtGridCellText.h"
#include "ExtGridWnd.h"
#include "GridWndTestUtil.h"
#include "paint/PaintManager.h"

namespace
{
// The destructor runs while the object still has its own class, so messages sent during
// destruction reach a complete window. After TearDown or a test has destroyed the window the
// handle is null, and the check skips a second call.
class CTestGridWnd : public CExtGridWnd
{
public:
    ~CTestGridWnd() override
    {
        if (GetSafeHwnd() != NULL)
            DestroyWindow();
    }
};

// Each test starts with an empty grid and its own paint manager. A test first calls Shape to set
// the bands and data size, fills cells through Put, and then reads back either through the grid
// (Text) or straight from the provider (StoredText). Comparing the two views shows how grid
// indexes relate to stored ones.
class GridWnd : public testing::Test
{
protected:
    CTestGridWnd grid;
    void SetUp() override
    {
        // The window is created visible, so the paint manager has to be in place for the messages
        // that creation sends.
        g_PaintManagerHolder.InstallPaintManager(new CExtPaintManager);
        ASSERT_TRUE(MakeGridWindow(grid, 0xA | CExtGridBaseWnd::GRID_SEL_CELLS, 400, 300));
    }
    void TearDown() override
    {
        // The window goes first, while the paint manager it draws with is still installed.
        grid.DestroyWindow();
        g_PaintManagerHolder.InstallPaintManager(NULL);
    }
    // The bands are set before the data is inserted at index 0, so that index already means the
    // first series behind both bands. The stored count is the sum of all three parts: left 1,
    // right 1 and 3 columns give 5. A failed assertion here leaves this helper but not the test
    // that called it.
    void Shape(LONG left, LONG right, LONG top, LONG bottom, LONG columns, LONG rows)
    {
        grid.SetOuterColumnCountLeft(left, false);
        grid.SetOuterColumnCountRight(right, false);
        grid.SetOuterRowCountTop(top, false);
        grid.SetOuterRowCountBottom(bottom, false);
        ASSERT_TRUE(grid.InsertColumns(0, columns, false));
        ASSERT_TRUE(grid.InsertRows(0, rows, false));
    }
    // Passing a runtime class makes GetCell create the cell when the position is still empty. The
    // result is null when the grid refuses the position, and then no text is set.
    CExtGridCell* Put(LONG column, LONG row, INT columnType, INT rowType, const wchar_t* text)
    {
        CExtGridCell* cell = grid.GetCell(column, row, columnType, rowType, RUNTIME_CLASS(CExtGridCellString));
        if (cell != NULL)
            cell->SetText(text);
        return cell;
    }
    // Takes provider indexes, which count the outer bands too. With one left and one right column,
    // stored column 2 is data column 0. The "-" tells a missing cell from one with empty text.
    std::wstring StoredText(LONG column, LONG row)
    {
        CExtGridCell* cell = grid.GetDataProvider()->GetStoredCell(column, row);
        if (cell == NULL)
            return L"-";
        CString text;
        cell->GetText(text);
        return std::wstring(text);
    }
    // Takes grid indexes with a band type: -1 is the left or top band, 0 the data, 1 the right or
    // bottom band. With no runtime class given, a missing cell is not created but reported as "-".
    std::wstring Text(LONG column, LONG row, INT columnType = 0, INT rowType = 0)
    {
        CExtGridCell* cell = grid.GetCell(column, row, columnType, rowType, NULL, false, false);
        if (cell == NULL)
            return L"-";
        CString text;
        cell->GetText(text);
        return std::wstring(text);
    }
};

TEST_F(GridWnd, IndexesMapToStoredIndexesWithBandsOnAllSides)
{
    // Both bands are stored ahead of the data: left column at 0, right at 1, data columns at 2 to
    // 4; top rows at 0 and 1, bottom at 2, data rows at 3 to 5.
    Shape(1, 1, 2, 1, 3, 3);
    CExtGridDataProvider* provider = grid.GetDataProvider();
    ASSERT_NE(nullptr, provider);
    EXPECT_EQ(5u, provider->GetStoredColumnCount());
    EXPECT_EQ(6u, provider->GetStoredRowCount());
    // Data column 1 with top row 1 is stored at column 1 + 2 = 3, row 1. Each band checks its own
    // length, so row 2 is valid in the data but refused in the top band, which holds two rows.
    struct Case
    {
        LONG column, row;
        INT columnType, rowType;
        LONG storedColumn, storedRow; // -1: refused
    } cases[] = {
        {0, 0, 0, 0, 2, 3},   {2, 2, 0, 0, 4, 5},    {0, 0, 1, 0, 1, 3},    {0, 1, -1, 0, 0, 4},
        {1, 1, 0, -1, 3, 1},  {1, 0, 0, 1, 3, 2},    {0, 1, -1, -1, 0, 1},  {0, 0, 1, 1, 1, 2},
        {3, 0, 0, 0, -1, -1}, {1, 0, -1, 0, -1, -1}, {0, 2, 0, -1, -1, -1}, {-1, 0, 0, 0, -1, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.column << "," << c.row << " types " << c.columnType << "," << c.rowType);
        CExtGridCell* cell = grid.GetCell(c.column, c.row, c.columnType, c.rowType, RUNTIME_CLASS(CExtGridCellString));
        if (c.storedColumn < 0)
        {
            EXPECT_EQ(nullptr, cell);
            continue;
        }
        ASSERT_NE(nullptr, cell);
        // The same pointer from both sides proves that the cell was created at the expected stored
        // position, not merely that a cell exists.
        EXPECT_EQ(cell, provider->GetStoredCell(c.storedColumn, c.storedRow));
    }
}

TEST_F(GridWnd, HeaderCellAccessorsFindDefaultsAsTheyAreAsked)
{
    // Stored columns and rows both run 0 to 3: the left or top band at 0, the right or bottom band
    // at 1, data at 2 and 3. No cells are put in, so whatever the accessors find has to come from
    // a default.
    Shape(1, 1, 1, 1, 2, 2);
    CExtGridDataProvider* provider = grid.GetDataProvider();
    ASSERT_NE(nullptr, provider);
    // Every stored column and row gets a default naming it.
    for (ULONG i = 0; i < 4; ++i)
    {
        CExtGridCellString column, row;
        column.SetText(std::wstring(L"c" + std::to_wstring(i)).c_str());
        row.SetText(std::wstring(L"r" + std::to_wstring(i)).c_str());
        ASSERT_TRUE(provider->BindColumnDefaultCell(i, &column));
        ASSERT_TRUE(provider->BindRowDefaultCell(i, &row));
    }
    // The four accessors share one signature, so a member pointer lets a single loop drive them
    // all.
    typedef CExtGridCell* (CExtGridWnd::*Accessor)(LONG, LONG, CRuntimeClass*, bool, bool);
    struct Case
    {
        const char* name;
        Accessor get;
        // (index 0): by the row's default; (index 1): by the column's default
        CPoint byRow, byColumn;
        const wchar_t *rowDefault, *columnDefault;
    } cases[] = {
        {"top", &CExtGridWnd::GetTopHeaderCell, CPoint(0, 0), CPoint(1, 0), L"r0", L"c3"},
        {"bottom", &CExtGridWnd::GetBottomHeaderCell, CPoint(0, 0), CPoint(1, 0), L"r1", L"c3"},
        {"left", &CExtGridWnd::GetLeftHeaderCell, CPoint(0, 0), CPoint(0, 1), L"r2", L"c0"},
        {"right", &CExtGridWnd::GetRightHeaderCell, CPoint(0, 0), CPoint(0, 1), L"r2", L"c1"},
    };
    auto text = [](CExtGridCell* cell)
    {
        CString t;
        if (cell == NULL)
            return std::wstring(L"-");
        cell->GetText(t);
        return std::wstring(t);
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // With auto-find off, the last argument, which picks the column's default, makes no
        // difference.
        EXPECT_EQ(nullptr, (grid.*c.get)(c.byRow.x, c.byRow.y, NULL, false, true)) << "without auto-find";
        EXPECT_EQ(c.rowDefault, text((grid.*c.get)(c.byRow.x, c.byRow.y, NULL, true, false)));
        EXPECT_EQ(c.columnDefault, text((grid.*c.get)(c.byColumn.x, c.byColumn.y, NULL, true, true)));
    }
}

// Stands in for the visual-styles library's close call.
int g_themeCloses = 0;
// The signature and calling convention have to match the function pointer it replaces.
HRESULT WINAPI CountThemeClose(HTHEME)
{
    ++g_themeCloses;
    return S_OK;
}

TEST_F(GridWnd, DestroyingTheGridClosesTheHeaderThemeLeftOpen)
{
    CExtUxTheme& ux = g_PaintManagerHolder.m_themeApi;
    const auto realClose = ux.m_pfnCloseThemeData;
    // The handle set next is not a real theme handle, so the close function is replaced before the
    // grid can pass it on.
    ux.m_pfnCloseThemeData = &CountThemeClose;
    ux.m_hTheme = (HTHEME)0x5A5A;
    // Records the grid as the window the theme belongs to, which ties the open handle to this
    // grid's destruction.
    ux.m_hWndTheme = grid.m_hWnd;
    g_themeCloses = 0;
    grid.DestroyWindow();
    // The result is copied out and the shared theme object restored before the checks, so a failed
    // check cannot leave the made-up handle or the counting function to later tests.
    const HTHEME left = ux.m_hTheme;
    ux.m_pfnCloseThemeData = realClose;
    ux.m_hTheme = NULL;
    ux.m_hWndTheme = NULL;
    EXPECT_EQ(1, g_themeCloses);
    EXPECT_EQ(nullptr, left);
}

TEST_F(GridWnd, OuterCountSettersChangeTheStoredSeriesOfTheirBand)
{
    // Stored columns are now left 0 to 2, right 3 to 5, data 6 and 7.
    Shape(3, 3, 0, 0, 2, 1);
    for (LONG j = 0; j < 3; ++j)
    {
        Put(j, 0, -1, 0, std::to_wstring(10 + j).c_str());
        Put(j, 0, 1, 0, std::to_wstring(20 + j).c_str());
    }
    Put(0, 0, 0, 0, L"d0");
    Put(1, 0, 0, 0, L"d1");
    // The setter returns the old count. Shrinking the right band drops its last series and keeps
    // "20", leaving 10, 11, 12, 20, d0, d1.
    EXPECT_EQ(3, grid.SetOuterColumnCountRight(1));
    EXPECT_EQ(L"20", Text(0, 0, 1, 0));
    EXPECT_EQ(L"d0", Text(0, 0));
    EXPECT_EQ(L"d1", Text(1, 0));
    // The left band shrinks the same way. The stored row becomes 10, 20, d0, d1, so the right band
    // and the data each move down by two.
    EXPECT_EQ(3, grid.SetOuterColumnCountLeft(1));
    EXPECT_EQ(L"10", StoredText(0, 0));
    EXPECT_EQ(L"20", StoredText(1, 0));
    EXPECT_EQ(L"d0", StoredText(2, 0));
    EXPECT_EQ(4u, grid.GetDataProvider()->GetStoredColumnCount());
    // growing a band inserts empty series inside it
    grid.SetOuterRowCountTop(2);
    grid.SetOuterRowCountBottom(1);
    // One data row plus two top rows and one bottom row. The data is still found at data row 0,
    // although its stored row is now 3.
    EXPECT_EQ(4u, grid.GetDataProvider()->GetStoredRowCount());
    EXPECT_EQ(L"d1", Text(1, 0));
    EXPECT_EQ(L"-", Text(1, 0, 0, 1));
}

TEST_F(GridWnd, InsertAndRemoveWithOpenCountsAndExternalCounts)
{
    Shape(1, 0, 1, 0, 2, 2);
    Put(0, 0, 0, 0, L"a");
    Put(1, 0, 0, 0, L"b");
    // Index -1 appends, so "a" and "b" keep their places and the count becomes 4.
    EXPECT_TRUE(grid.InsertColumns(-1, 2));
    EXPECT_EQ(4, grid.GetColumnCount());
    EXPECT_EQ(L"b", Text(1, 0));
    // Inserting at 0 pushes the data along but stays behind the outer column: "a" moves from 0 to
    // 1.
    EXPECT_TRUE(grid.InsertColumns(0, 1));
    EXPECT_EQ(L"a", Text(1, 0));
    EXPECT_FALSE(grid.InsertColumns(9, 1));
    // A count of -1 removes nothing when the start is 2, while further down the same count from
    // start 0 removes all the columns.
    EXPECT_EQ(0, grid.RemoveColumns(2, -1));
    EXPECT_EQ(5, grid.GetColumnCount());
    // Columns 4 and 5 are asked for but 4 is the last. The request is refused as a whole, not cut
    // down to what exists.
    EXPECT_EQ(0, grid.RemoveColumns(4, 2));
    EXPECT_EQ(1, grid.RemoveColumns(0, 1));
    EXPECT_EQ(L"a", Text(0, 0));
    // The first argument adds style bits and the second removes them, so the later call with the
    // arguments exchanged turns the external counts off again.
    grid.ModifyScrollItemStyleEx(CExtGridWnd::GRIDEX_EXTERNAL_COUNTS, 0, false);
    EXPECT_FALSE(grid.InsertColumns(0, 1));
    EXPECT_EQ(0, grid.RemoveColumns(0, 1));
    EXPECT_EQ(4, grid.GetColumnCount()); // read from the provider: 5 stored less 1 outer
    EXPECT_FALSE(grid.RemoveAllColumns(false)) << "refused while the counts are external";
    EXPECT_EQ(4, grid.GetColumnCount());
    grid.ModifyScrollItemStyleEx(0, CExtGridWnd::GRIDEX_EXTERNAL_COUNTS, false);
    EXPECT_EQ(4, grid.RemoveColumns(0, -1));
    EXPECT_EQ(0, grid.GetColumnCount());
    // Removing all the data columns leaves the outer one stored.
    EXPECT_EQ(1u, grid.GetDataProvider()->GetStoredColumnCount());
    EXPECT_TRUE(grid.RemoveAllColumns(false)) << "nothing left to remove";
    // Appending also works when there are no data columns left.
    EXPECT_TRUE(grid.InsertColumns(-1, 3));
    EXPECT_TRUE(grid.RemoveAllColumns(false));
    EXPECT_EQ(0, grid.GetColumnCount());
    EXPECT_EQ(1u, grid.GetDataProvider()->GetStoredColumnCount()) << "the outer column stays";
}

TEST_F(GridWnd, CellRangesReachOuterBandsBesideData)
{
    Shape(1, 0, 2, 0, 3, 3);
    CExtGridCellString sample;
    sample.SetText(L"h");
    // The arguments are the start column and row, the sample, the width and height, then the band
    // types. This fills three cells of the second top row.
    EXPECT_TRUE(grid.AssignCellRange(0, 1, &sample, 3, 1, 0, -1));
    for (LONG c = 0; c < 3; ++c)
        EXPECT_EQ(L"h", Text(c, 1, 0, -1));
    // The first top row was outside the range and has no cell.
    EXPECT_EQ(L"-", Text(0, 0, 0, -1));
    EXPECT_TRUE(grid.AssignCellRange(0, 0, &sample, 1, 3, -1, 0));
    EXPECT_EQ(L"h", Text(0, 2, -1, 0));
    EXPECT_FALSE(grid.AssignCellRange(0, 0, &sample, 1, 1, -1, -1)); // corners are not ranges
    // Start 2 plus width 2 reaches 4, past the 3 columns, so the range is refused.
    EXPECT_FALSE(grid.AssignCellRange(2, 0, &sample, 2, 1));         // beyond the columns
    EXPECT_FALSE(grid.AssignCellRange(-1, 0, &sample, 1, 1));
    // A range of zero width is accepted with nothing to fill.
    EXPECT_TRUE(grid.AssignCellRange(0, 0, &sample, 0, 1));
}

TEST_F(GridWnd, SwapsAndMovesKeepFocusAndSingleRowRegionsOnTheirData)
{
    Shape(0, 0, 1, 0, 1, 6);
    // Moving one row out of a selected pair splits the selection, which needs more than one region
    // to be allowed.
    grid.ModifyScrollItemStyle(CExtGridBaseWnd::GRID_MULTI_REGIONS, 0, false);
    grid.SetFocusedCell(CPoint(0, 1), false, false, false, false);
    // The rectangle includes its right and bottom edges: column 0, rows 1 and 2.
    grid.SelectRange(CRect(0, 1, 0, 2), true, false, false);
    CExtGridDataProvider* provider = grid.GetDataProvider();
    // stored rows are data rows + 1: move data row 1 to the end
    ASSERT_TRUE(provider->MoveSeries(false, 2, 7, &grid));
    // The target 7 is counted before the move and lies just past the last stored row, 6. The row
    // ends at stored row 6, data row 5, and the focus goes with it.
    EXPECT_EQ(CPoint(0, 5), grid.GetFocusedCell());
    // Selected rows 1 and 2 are now at 5 and 1, no longer neighbours, so they take two regions.
    ASSERT_EQ(2, grid.GetSelectionRegionCount());
    EXPECT_TRUE(grid.IsCellSelected(0, 5));
    EXPECT_TRUE(grid.IsCellSelected(0, 1)); // old row 2 moved up into row 1
    EXPECT_FALSE(grid.IsCellSelected(0, 2));
    ULONG counter = 0;
    // Stored rows 6 and 1 are data rows 5 and 0. Swapping them brings the focused row to the top,
    // and its selection comes along.
    ASSERT_TRUE(provider->SwapSeries(6, 1 + 0, counter, &grid, false));
    EXPECT_EQ(CPoint(0, 0), grid.GetFocusedCell());
    EXPECT_TRUE(grid.IsCellSelected(0, 0));
    EXPECT_FALSE(grid.IsCellSelected(0, 5));
}

// Four rows behind two header rows and one row-header column. Column 0 holds distinct letters in
// the order c, a, d, b, while column 1 holds pairs of equal values.
class GridSort : public GridWnd
{
protected:
    void SetUp() override
    {
        GridWnd::SetUp();
        Shape(1, 0, 2, 0, 2, 4);
        const wchar_t* values[4][2] = {{L"c", L"x"}, {L"a", L"y"}, {L"d", L"x"}, {L"b", L"y"}};
        for (LONG r = 0; r < 4; ++r)
            for (LONG c = 0; c < 2; ++c)
                Put(c, r, 0, 0, values[r][c]);
        // ArrowBits reads the header cells without a null check, so both header rows are filled.
        for (LONG c = 0; c < 2; ++c)
            for (LONG j = 0; j < 2; ++j)
                Put(c, j, 0, -1, L"head");
        // The row header keeps the row's original number, which shows where a row came from after
        // a sort.
        for (LONG r = 0; r < 4; ++r)
            Put(0, r, -1, 0, std::to_wstring(r).c_str());
    }
    // Joins the column from top to bottom, so one comparison checks the whole order. Before any
    // sort column 0 reads "cadb".
    std::wstring Column(LONG c)
    {
        std::wstring s;
        for (LONG r = 0; r < 4; ++r)
            s += Text(c, r);
        return s;
    }
    // A key is a column index with a flag, true for ascending. Indexes are the grid's own, or
    // stored ones when the order goes straight to the provider.
    static CExtGridDataSortOrder Order(std::initializer_list<std::pair<LONG, bool>> keys)
    {
        CExtGridDataSortOrder order;
        for (auto& k : keys)
            order.Add(k.first, k.second);
        return order;
    }
    // Masks out the other style bits, so the result is 0 for a column without an arrow.
    DWORD ArrowBits(LONG column, LONG outerRow)
    {
        return grid.GetCell(column, outerRow, 0, -1)->GetStyle() & (__EGCS_SORT_ARROW | __EGCS_SORT_DESCENDING);
    }
};

TEST_F(GridSort, ReplaceMergeAndInvertWithArrowsOnEveryHeaderRow)
{
    grid.SetFocusedCell(CPoint(0, 0), false, false, false, false); // the row holding "c"
    ASSERT_TRUE(grid.SetSortOrder(Order({{0, true}}), false));
    EXPECT_EQ(L"abcd", Column(0));
    EXPECT_EQ(L"head", Text(0, 0, 0, -1)); // outer rows never move
    EXPECT_EQ(L"head", Text(0, 1, 0, -1));
    EXPECT_EQ(L"1", Text(0, 0, -1, 0)); // row headers travel with their rows
    // "c" comes third in "abcd", so the focus follows it from row 0 to row 2.
    EXPECT_EQ(CPoint(0, 2), grid.GetFocusedCell());
    for (LONG j = 0; j < 2; ++j)
    {
        EXPECT_EQ((DWORD)__EGCS_SORT_ARROW, ArrowBits(0, j));
        EXPECT_EQ(0u, ArrowBits(1, j));
    }
    // replace with invert on the same single key: descending
    ASSERT_TRUE(grid.SetSortOrder(Order({{0, true}}), false, false, true));
    // The request says ascending, but column 0 is already the one ascending key, so the invert
    // flag turns it to descending.
    EXPECT_EQ(L"dcba", Column(0));
    EXPECT_EQ((DWORD)(__EGCS_SORT_ARROW | __EGCS_SORT_DESCENDING), ArrowBits(0, 1));
    // merge adds a key in front position order; replace without invert drops it again
    ASSERT_TRUE(grid.SetSortOrder(Order({{1, true}}), false, true, true));
    CExtGridDataSortOrder current;
    ASSERT_TRUE(grid.GetSortOrder(current, false));
    // The merge keeps the existing key, still descending, and adds column 1 after it. Column 1 was
    // not a key before, so inverting leaves it ascending.
    EXPECT_TRUE(current == Order({{0, false}, {1, true}}));
    EXPECT_EQ((DWORD)__EGCS_SORT_ARROW, ArrowBits(1, 0));
    ASSERT_TRUE(grid.SetSortOrder(Order({{1, true}}), false));
    EXPECT_EQ(L"xxyy", Column(1));
    // The replacement drops column 0 from the order, and its arrow goes too.
    EXPECT_EQ(0u, ArrowBits(0, 0));
    // The same column twice in one order is refused.
    EXPECT_FALSE(grid.SetSortOrder(Order({{1, true}, {1, true}}), false));
    EXPECT_FALSE(grid.SetSortOrder(Order({{2, true}}), false)); // beyond the columns
}

TEST_F(GridSort, ProviderKeysOnOuterSeriesVanishFromTheGridsOrder)
{
    // Stored column 0 is the row header and data starts at stored column 1.
    CExtGridDataSortOrder stored = Order({{0, true}, {2, false}}); // the row-header column, data column 1
    ASSERT_TRUE(grid.GetDataProvider()->SetProviderSortOrder(stored, false));
    CExtGridDataSortOrder order;
    ASSERT_TRUE(grid.GetSortOrder(order, false));
    // Stored key 2 becomes data column 2 - 1 = 1 and keeps its direction. Stored key 0 has no data
    // column, so the grid leaves it out.
    EXPECT_TRUE(order == Order({{1, false}}));
}
TEST_F(GridWnd, CursorsComeFromTheToolkitsResourcesWithTheirHotSpots)
{
    struct Case
    {
        UINT id;
        DWORD x, y;
    } cases[] = {{30260, 7, 8}, {30262, 8, 7},  {30275, 4, 8}, {30276, 4, 0},
                 {30277, 0, 4}, {30278, 10, 4}, {30290, 0, 0}};
    for (const Case& c : cases)
    {
        HCURSOR cursor = CExtGridBaseWnd::LoadToolkitCursor(c.id, NULL);
        ASSERT_NE(nullptr, cursor) << c.id;
        // GetIconInfo creates bitmaps that the caller has to delete.
        ICONINFO info = {};
        ASSERT_TRUE(::GetIconInfo(cursor, &info));
        EXPECT_EQ(c.x, info.xHotspot) << c.id;
        EXPECT_EQ(c.y, info.yHotspot) << c.id;
        ::DeleteObject(info.hbmMask);
        // A black-and-white cursor has no colour bitmap; its mask holds both parts.
        if (info.hbmColor != NULL)
            ::DeleteObject(info.hbmColor);
        ::DestroyCursor(cursor);
    }
    EXPECT_NE(nullptr, grid.m_hCursorDragRemove);
    // LoadCursor returns a shared handle for a system cursor, so a different handle shows that the
    // resize cursor is not the system one.
    EXPECT_NE(::LoadCursor(NULL, IDC_SIZEWE), grid.m_hCursorResizeColumn);
}
} // namespace

namespace
{
// An open-ended vertical axis ends only when the provider has no more rows and
// the last row in view shows whole; other axes never scroll past their range.
TEST_F(GridWnd, OpenEndedAxisEndsWhenTheLastCellShowsWhole)
{
    Shape(0, 0, 0, 0, 2, 100);
    // The axis is not open yet, and such an axis reports both ends whatever the scroll position.
    EXPECT_TRUE(grid.IsOpenRangeAtStart(false));
    EXPECT_TRUE(grid.IsOpenRangeAtEnd(false));
    grid.SetVertScrollType(CExtScrollItemWnd::SCROLL_TYPE_OPEN, false);
    EXPECT_TRUE(grid.IsOpenRangeAtStart(false));
    CRect area = grid.GetContentRect();
    // One pixel inside the bottom left corner, to find the row that touches the lower edge.
    CExtGridHitTestInfo hit(CPoint(area.left + 1, area.bottom - 1));
    grid.HitTest(hit, false, false);
    ASSERT_FALSE(hit.IsNoCellHit());
    // Whether the default row height happens to fit is not fixed here, so the expected answer is
    // taken from the row's own rectangle.
    EXPECT_EQ(hit.m_rcItem.bottom <= area.bottom, grid.IsOpenRangeAtEnd(false));
    // Grow the rows so the one at the bottom edge is cut.
    grid.SetDefaultRowHeight(area.Height() / 3 + 7);
    // With a content height of 300 a row is 107 high: two rows end at 214 and the third at 321,
    // past the edge.
    EXPECT_FALSE(grid.IsOpenRangeAtEnd(false));
    // The horizontal axis was left as it was and still reports its end.
    EXPECT_TRUE(grid.IsOpenRangeAtEnd(true));
}
} // namespace
