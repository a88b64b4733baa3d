// Whole columns and rows of a data-bound grid: fitted extents shared by the
// header cells' weights, a resized fitted column, and hiding with the
// selection clipped.
#include <gtest/gtest.h>

#include <vector>

#include "ExtGridCellLayers.h"
#include "ExtGridCellText.h"
#include "ExtGridWnd.h"
#include "GridWndTestUtil.h"
#include "paint/tests/PaintTestHarness.h"

namespace
{
// A header cell that keeps an extent, its limits and a weight.
class FitHeaderCell : public CExtGCP<CExtGCE<CExtGridCellString>>
{
    DECLARE_SERIAL(FitHeaderCell)
public:
    typedef CExtGCP<CExtGCE<CExtGridCellString>> Base;
    // The default argument also makes this the default constructor, which MFC's dynamic creation
    // needs to build a cell from RUNTIME_CLASS(FitHeaderCell).
    explicit FitHeaderCell(CExtGridDataProvider* p = NULL) : Base(p) {}
    EXT_GRID_CELL_DECLARE_CLONE()
};
// In MFC's runtime class chain the parent is CExtGridCellString itself; the template layers
// between the two classes do not appear there.
IMPLEMENT_SERIAL(FitHeaderCell, CExtGridCellString, VERSIONABLE_SCHEMA | 1)
EXT_GRID_CELL_IMPLEMENT_CLONE(FitHeaderCell)

class CFitGridWnd : public CExtGridWnd
{
public:
    // The window has to go while the derived part of the object still exists, because virtual
    // calls made from a base destructor no longer reach the overrides below. After a normal
    // TearDown the handle is already NULL and nothing happens here.
    ~CFitGridWnd() override
    {
        if (GetSafeHwnd() != NULL)
            DestroyWindow();
    }
    // Derived grids fit their own way: the calls that reach these entries.
    int m_fittedColumns = 0, m_fittedRows = 0;
    bool BestFitColumn(LONG column, INT columnType, bool outer, bool data, bool visibleOnly = false,
                       bool redraw = true) override
    {
        // Counting before forwarding means a refused fit counts as well; the base class still does
        // the real work, so the widths can be checked together with the counter.
        ++m_fittedColumns;
        return CExtGridWnd::BestFitColumn(column, columnType, outer, data, visibleOnly, redraw);
    }
    bool BestFitRow(LONG row, INT rowType, bool outer, bool data, bool visibleOnly = false, bool redraw = true) override
    {
        ++m_fittedRows;
        return CExtGridWnd::BestFitRow(row, rowType, outer, data, visibleOnly, redraw);
    }
};

class GridFit : public testing::Test
{
protected:
    CFitGridWnd grid;
    void SetUp() override
    {
        // The paint manager goes in before the window is created, and TearDown takes it out only
        // after the window is destroyed, so the grid lives entirely under this one manager.
        g_PaintManagerHolder.InstallPaintManager(new CExtPaintManager);
        // no horizontal scrolling, item scrolling vertically
        ASSERT_TRUE(MakeGridWindow(grid, 0x8 | CExtGridBaseWnd::GRID_SEL_CELLS, 400, 300));
        // The outer row has to exist before the loop below asks for its cells. Each column then
        // gets a FitHeaderCell at row type -1, and that cell is where the column's width, limits
        // and weight are kept.
        grid.SetOuterRowCountTop(1, false);
        grid.InsertColumns(0, 3, false);
        grid.InsertRows(0, 4, true);
        for (LONG c = 0; c < 3; ++c)
            grid.GetCell(c, 0, 0, -1, RUNTIME_CLASS(FitHeaderCell));
    }
    void TearDown() override
    {
        grid.DestroyWindow();
        g_PaintManagerHolder.InstallPaintManager(NULL);
    }
    // Writes one column's layout data into its header cell. In AccessExtent the last argument
    // picks the value: 0 is the current extent, -1 the minimum and 1 the maximum; false as the
    // middle argument means set. The cell is used without a NULL check, so the column must be one
    // that SetUp gave a header cell.
    void SetColumn(LONG c, INT width, double weight, INT lo = 0, INT hi = 0x7FFF)
    {
        CExtGridCell* cell = grid.GetCell(c, 0, 0, -1);
        cell->AccessExtent(width, false, 0);
        cell->AccessExtent(lo, false, -1);
        cell->AccessExtent(hi, false, 1);
        cell->AccessProportion(weight, false);
    }
    // Reads the extents back from the grid rather than from the cells, in column order and for the
    // columns currently shown, so hidden columns have no entry. The before and after values are
    // required by the call but not used.
    std::vector<INT> Widths()
    {
        std::vector<INT> w;
        for (LONG c = 0; c < grid.GetColumnCount(); ++c)
        {
            INT before = 0, after = 0;
            w.push_back((INT)grid.GetColumnExtent(c, before, after));
        }
        return w;
    }
};

TEST_F(GridFit, DistributeExtentsSharesByWeightWithinLimits)
{
    // All columns start at 100 pixels, 300 together, and the difference to the total is shared.
    // For 400 with weights 1, 1, 2 the extra 100 splits into 25, 25, 50. With column 2 limited to
    // 110 it takes only 10 of its 50, and the other 40 go to columns 0 and 1 as 20 each, giving
    // 145, 145, 110. With column 0 fixed, 100 splits 1 to 2 into 33 and 66, and the leftover pixel
    // goes to column 1: 134 and 166.
    struct Case
    {
        const char* name;
        double weights[3];
        // Limits of column 2 alone; columns 0 and 1 run from 0 to 0x7FFF in every case.
        INT minimum2, maximum2;
        // A fixed index of -1 means that no column is held back from the sharing.
        LONG total, fixed;
        std::vector<INT> expected;
    } cases[] = {
        {"weights 1 1 2", {1, 1, 2}, 0, 0x7FFF, 400, -1, {125, 125, 150}},
        {"shrinking", {1, 1, 2}, 0, 0x7FFF, 200, -1, {75, 75, 50}},
        {"no weights: a pixel per column per pass", {0, 0, 0}, 0, 0x7FFF, 310, -1, {104, 103, 103}},
        {"a limit passes its rest on", {1, 1, 2}, 0, 110, 400, -1, {145, 145, 110}},
        {"column 0 fixed", {1, 1, 2}, 0, 0x7FFF, 400, 0, {100, 134, 166}},
        {"nothing to share", {1, 1, 2}, 0, 0x7FFF, 0, -1, {100, 100, 100}},
        // The pixel passes move only series strictly between their limits.
        {"a column at its maximum is not shrunk pixel by pixel", {0, 0, 0}, 0, 100, 290, -1, {95, 95, 100}},
        {"a column at its minimum is not grown pixel by pixel", {0, 0, 0}, 100, 0x7FFF, 310, -1, {105, 105, 100}},
    };
    for (const Case& c : cases)
    {
        // Starting again from 100 pixels keeps the cases independent, since each DistributeExtents
        // call leaves its result in the header cells.
        for (LONG i = 0; i < 3; ++i)
            SetColumn(i, 100, c.weights[i], i == 2 ? c.minimum2 : 0, i == 2 ? c.maximum2 : 0x7FFF);
        grid.DistributeExtents(c.total, true, c.fixed);
        EXPECT_EQ(c.expected, Widths()) << c.name;
    }
}

TEST_F(GridFit, AFittedColumnResizedByTheUserKeepsItsWidthAndTheOthersShareTheRest)
{
    for (LONG i = 0; i < 3; ++i)
        SetColumn(i, 50, 1);
    // Style bit 0x1000 makes the columns fill the data area, so the three 50 pixel columns are
    // stretched until their sum equals its width.
    grid.ModifyGridStyleEx(0x1000, 0, true);
    grid.UpdateScrollBars();
    const LONG data = grid.GetAreaRect(CExtGridBaseWnd::GRID_AREA_DATA).Width();
    std::vector<INT> w = Widths();
    ASSERT_EQ(data, w[0] + w[1] + w[2]);
    // Column 0 gains 30 pixels, which the other two must give up, about 15 each because their
    // weights are equal. An odd remainder cannot be halved, hence the tolerance of one pixel
    // between them.
    grid.ApplyExtent(true, 0, w[0] + 30);
    std::vector<INT> after = Widths();
    EXPECT_EQ(w[0] + 30, after[0]);
    EXPECT_EQ(data, after[0] + after[1] + after[2]);
    EXPECT_LE(std::abs(after[1] - after[2]), 1);
}

TEST_F(GridFit, AFittedColumnsRangeIsWhatTheColumnsAfterItCanGiveOrTake)
{
    SetColumn(0, 100, 1);
    SetColumn(1, 100, 1, 30);
    SetColumn(2, 100, 1, 50, 120);
    INT lo = 0, hi = 0;
    EXPECT_TRUE(grid.GetColumnExtentRange(1, lo, hi));
    EXPECT_EQ(30, lo) << "not fitted: the cell's own limits";
    EXPECT_EQ(0x7FFF, hi);
    grid.ModifyGridStyleEx(0x1000, 0, false);
    // columns 1 and 2 hold 200 pixels; column 2 takes 50 to 120 of them
    EXPECT_TRUE(grid.GetColumnExtentRange(1, lo, hi));
    // The two columns share 200 pixels, so column 1 ends up between 200 - 120 = 80 and 200 - 50 =
    // 150. Its own limits, 30 and 0x7FFF, lie outside that range and do not narrow it further.
    EXPECT_EQ(80, lo);
    EXPECT_EQ(150, hi);
    // The answer is about the narrowed range: the last column cannot change.
    EXPECT_FALSE(grid.GetColumnExtentRange(2, lo, hi));
    EXPECT_EQ(100, lo) << "the last column keeps what it holds";
    EXPECT_EQ(100, hi);
}

TEST_F(GridFit, AFittedColumnWhoseNeighboursCanGiveNothingIsNotResized)
{
    // Column 2 is fixed at 100 pixels: what column 1 gains it has to take from it.
    SetColumn(0, 100, 1);
    SetColumn(1, 100, 1);
    SetColumn(2, 100, 1, 100, 100);
    grid.ModifyGridStyleEx(0x1000, 0, false);
    grid.ModifyScrollItemStyle(CExtGridBaseWnd::GRID_RESIZE_COLUMN_HEADERS, 0, true);
    // Widths are read only after fitting is on, because columns 0 and 1 may have been changed to
    // fill the window. The expected ranges are built from these values: column 0 can shrink to 0
    // or take all of column 1, while column 1 has only the rigid column 2 after it.
    const std::vector<INT> w = Widths();
    const struct
    {
        LONG column;
        bool resizable;
        INT lo, hi;
    } cases[] = {
        {0, true, 0, w[0] + w[1]},
        {1, false, w[1], w[1]},
        {2, false, 100, 100},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.column);
        // Starting from -1 shows that both limits are filled in even when the call returns false.
        INT lo = -1, hi = -1;
        EXPECT_EQ(c.resizable, grid.GetColumnExtentRange(c.column, lo, hi));
        EXPECT_EQ(c.lo, lo);
        EXPECT_EQ(c.hi, hi);
        if (c.column == 2)
            continue; // no resize zone after the last fitted column
        // A press on the header's right edge starts tracking only for a resizable column.
        CRect header;
        ASSERT_TRUE(grid.CalcCellRect(c.column, 0, 0, -1, NULL, &header));
        const LPARAM at = MAKELPARAM(header.right - 1, header.CenterPoint().y);
        grid.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at);
        // Tracking mode 8 is a column resize in progress; 0 means none.
        EXPECT_EQ(c.resizable ? 8 : 0, grid.m_nTrackingMode);
        // Escape ends the drag by applying the width reached, not by undoing it. The mouse has not
        // moved since the press, so the widths stay as they were, which the last check of the test
        // relies on.
        grid.SendMessage(WM_KEYDOWN, VK_ESCAPE, 1);
        grid.SendMessage(WM_LBUTTONUP, 0, at);
        EXPECT_EQ(0, grid.m_nTrackingMode);
    }
    EXPECT_EQ(w, Widths()) << "nothing was resized";
}

TEST_F(GridFit, HidingColumnsClipsTheSelectionAndShowAllRestoresTheCount)
{
    grid.InsertColumns(3, 2, true);
    // Selection rectangles hold inclusive cell indexes, not pixels: this one covers columns 2 to 4
    // and rows 0 to 1.
    grid.SelectRange(CRect(2, 0, 4, 1), true, false, false);
    // The second argument is a count. Columns 1 and 2 go, old columns 3 and 4 become 1 and 2, and
    // the selection keeps just those two.
    ASSERT_TRUE(grid.HideColumns(1, 2, true));
    EXPECT_EQ(3, grid.GetColumnCount());
    ASSERT_EQ(1, grid.GetSelectionRegionCount());
    EXPECT_EQ(CRect(1, 0, 2, 1), grid.GetSelectionRegion(true, 0));
    // Three columns are left, and two starting at index 2 would need a fourth, so the call is
    // refused. A count of 0, as in the next call, succeeds.
    EXPECT_FALSE(grid.HideColumns(2, 2, true)) << "beyond the columns left";
    EXPECT_TRUE(grid.HideColumns(0, 0, true));
    ASSERT_TRUE(grid.ShowAllColumns(true));
    EXPECT_EQ(5, grid.GetColumnCount());

    // Hiding columns 1 and 2 of 5: the focused column follows or is dropped,
    // and a focused row stays focused.
    struct FocusCase
    {
        CPoint before, after;
    } focusCases[] = {
        {CPoint(4, 2), CPoint(-1, 2)}, {CPoint(-1, 2), CPoint(-1, 2)}, {CPoint(4, -1), CPoint(-1, -1)},
        {CPoint(3, 1), CPoint(2, 1)},  {CPoint(2, 1), CPoint(1, 1)},   {CPoint(0, 3), CPoint(0, 3)},
    };
    for (const FocusCase& c : focusCases)
    {
        grid.SetFocusedCell(c.before, false, false, false, false);
        ASSERT_TRUE(grid.HideColumns(1, 2, false));
        EXPECT_EQ(c.after, grid.GetFocusedCell()) << c.before.x << "," << c.before.y;
        // Showing the columns again gives the next case all five to start from.
        ASSERT_TRUE(grid.ShowAllColumns(false));
    }

    // The text marks row 3, so that after rows 0 to 2 are hidden it can be recognised as the new
    // row 0.
    grid.GetCell(0, 3, 0, 0, RUNTIME_CLASS(CExtGridCellString))->SetText(_T("last"));
    ASSERT_TRUE(grid.HideRows(0, 3, true));
    EXPECT_EQ(1, grid.GetRowCount());
    CString text;
    grid.GetCell(0, 0)->GetText(text);
    EXPECT_EQ(CString(_T("last")), text);
    ASSERT_TRUE(grid.ShowAllRows(true));
    EXPECT_EQ(4, grid.GetRowCount());
}
} // namespace

namespace
{
// Gives the width the cell itself asks for, as the reference for a best fit. The cell must already
// exist, because the pointer is used unchecked.
LONG Measured(CExtGridWnd& grid, LONG column, LONG row, INT columnType, INT rowType)
{
    CClientDC dc(&grid);
    CExtGridCell* cell = grid.GetCell(column, row, columnType, rowType);
    return cell->Measure(grid, dc, column, row, column, row, columnType, rowType, 0x200, 0).cx;
}

TEST_F(GridFit, BestFitTakesTheWidestMeasureOfTheChosenCells)
{
    SetColumn(0, 40, 0);
    grid.GetCell(0, 0, 0, -1)->SetText(L"Kilometres driven in total");
    grid.GetCell(0, 1, 0, 0, RUNTIME_CLASS(CExtGridCellString))->SetText(L"12");
    grid.GetCell(0, 2, 0, 0, RUNTIME_CLASS(CExtGridCellString))->SetText(L"1234567");
    const LONG header = Measured(grid, 0, 0, 0, -1), data = Measured(grid, 0, 2, 0, 0);
    // The header must be wider than the data, or the cases below could not tell which cells were
    // measured.
    ASSERT_GT(header, data);
    struct Case
    {
        bool outer, data;
        LONG expected;
    } cases[] = {{false, true, data}, {true, false, header}, {true, true, header}};
    for (const Case& c : cases)
    {
        // Back to 40 pixels, so that a width left by the previous case cannot pass for a new fit.
        SetColumn(0, 40, 0);
        EXPECT_TRUE(grid.BestFitColumn(0, 0, c.outer, c.data, false, true));
        EXPECT_EQ(c.expected, Widths()[0]) << c.outer << c.data;
    }
    // Nothing to measure, an index out of range, uniform widths: refused.
    EXPECT_FALSE(grid.BestFitColumn(0, 0, false, false));
    EXPECT_FALSE(grid.BestFitColumn(7, 0, true, true));
    // A column whose cells are all missing keeps its width.
    SetColumn(1, 40, 0);
    grid.GetCell(1, 0, 0, -1)->SetText(L"");
    // Only data cells are asked for, and none was ever created in column 1, so there is no measure
    // to apply.
    EXPECT_FALSE(grid.BestFitColumn(1, 0, false, true));
    EXPECT_EQ(40, Widths()[1]);
}

TEST_F(GridFit, ADoubleClickOnAHeaderEdgeFitsTheColumnLeftOfIt)
{
    grid.GetCell(0, 0, 0, -1)->SetText(L"Kilometres driven in total");
    SetColumn(0, 40, 0);
    CRect header;
    ASSERT_TRUE(grid.CalcCellRect(0, 0, 0, -1, NULL, &header));
    CPoint edge(header.right - 1, header.CenterPoint().y);
    // Without the style bits the double-click is no best fit.
    grid.OnCellMouseClick(1, 2, 0, edge.x, edge.y);
    EXPECT_EQ(40, Widths()[0]);
    // These bits turn on best fit by double-click for columns; the corresponding row bits follow
    // further down.
    grid.ModifyGridStyleEx(0x4000 | 0x100000, 0, false);
    EXPECT_TRUE(grid.OnCellMouseClick(1, 2, 0, edge.x, edge.y));
    EXPECT_EQ(Measured(grid, 0, 0, 0, -1), Widths()[0]);
    // The leading edge of column 1 is column 0's edge too.
    SetColumn(0, 40, 0);
    // The rectangle has to be computed again, because column 1 moved when column 0 went back to 40
    // pixels.
    ASSERT_TRUE(grid.CalcCellRect(1, 0, 0, -1, NULL, &header));
    EXPECT_TRUE(grid.OnCellMouseClick(1, 2, 0, header.left + 1, header.CenterPoint().y));
    EXPECT_EQ(Measured(grid, 0, 0, 0, -1), Widths()[0]);
    // Of the three double-clicks so far, the first came before the style bits were set and must
    // not have reached the override.
    EXPECT_EQ(2, grid.m_fittedColumns) << "a derived grid's best fit is the one used";

    // A row's bottom edge in a left outer cell fits the row through its entry too.
    grid.SetOuterColumnCountLeft(1, false);
    grid.GetCell(0, 1, -1, 0, RUNTIME_CLASS(FitHeaderCell))->SetText(L"row");
    grid.ModifyGridStyleEx(0x10000 | 0x400000, 0, true);
    CRect left;
    ASSERT_TRUE(grid.CalcCellRect(0, 1, -1, 0, NULL, &left));
    EXPECT_TRUE(grid.OnCellMouseClick(1, 2, 0, left.CenterPoint().x, left.bottom - 1));
    EXPECT_EQ(1, grid.m_fittedRows);
}
} // namespace
