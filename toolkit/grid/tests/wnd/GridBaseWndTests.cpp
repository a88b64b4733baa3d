// The grid base window under Xvfb: the nine areas for tables of outer counts
// and window sizes, hit records for a table of points, the region algebra,
// focus and regions following inserts and removals, and painted pixels.
#include <gtest/gtest.h>

#include <vector>

#include "ExtGridBaseWnd.h"
#include "GridWndTestUtil.h"
#include "paint/tests/PaintTestHarness.h"

namespace
{
typedef CExtGridHitTestInfo H;

// A grid with switches the tests set and records they read: it can refuse focus changes, widen
// selection regions, press column headers, and note which data cells were painted and in what
// order.
class CTestGrid : public CExtGridBaseWnd
{
public:
    bool m_veto = false;
    int m_selectionChanges = 0;
    std::vector<CPoint> m_painted; // data cells PaintCell was called for
    DWORD m_extraHighlight = 0;    // added to the highlight of column headers
    bool m_wholeRows = false;      // new selection regions span every column

    void AdjustSelectionRegion(RECT& region) const override
    {
        // Columns 0 to 5 are the full width of the six-column grids in the selection tests. The
        // rows are left as they came.
        if (m_wholeRows)
            region.left = 0, region.right = 5;
    }

    bool Make(DWORD style, int cx, int cy) { return MakeGridWindow(*this, style, cx, cy); }
    // Destroys the window while the object is still a CTestGrid, so messages sent during
    // destruction reach these overrides. The check covers a grid whose window was never made.
    ~CTestGrid() override
    {
        if (GetSafeHwnd() != NULL)
            DestroyWindow();
    }
    // Returning false refuses the change.
    bool OnFocusChanging(CPoint, CPoint, bool&, bool&, bool&, bool&) override { return !m_veto; }
    void OnSelectionChanged() override { ++m_selectionChanges; }
    void PaintCell(CDC& dc, LONG vc, LONG vr, LONG column, LONG row, const RECT& full, const RECT& cell,
                   const RECT& range, DWORD areaCode, DWORD highlight) override
    {
        // Cells are recorded in the order of the calls, which the walk order test relies on.
        // Header cells are passed on without being recorded.
        if (areaCode == GRID_AREA_DATA)
            m_painted.push_back(CPoint(column, row));
        // The code must be equal, not merely share a bit, so cells in the corners do not get the
        // extra highlight.
        if (areaCode == GRID_AREA_TOP)
            highlight |= m_extraHighlight;
        CExtGridBaseWnd::PaintCell(dc, vc, vr, column, row, full, cell, range, areaCode, highlight);
    }
    // The grid's own painting into a DIB, with or without the focus flag.
    void PaintInto(PaintDib& dib, bool focused)
    {
        // The background has to come first, or it would cover the cells.
        PaintBackground(dib.dc(), focused);
        PaintForeground(dib.dc(), focused);
    }
};

// The low two bits hold the horizontal scroll type and the next two the vertical one: 1 is pixels,
// 2 is items and 3 is open-ended. 0xA is 2 in both places.
const DWORD kItems = 0xA; // item scrolling on both axes

class GridBase : public testing::Test
{
protected:
    void SetUp() override { g_PaintManagerHolder.InstallPaintManager(new CExtPaintManager); }
    // Grids local to a test body are gone by now, but a grid that is a fixture member is destroyed
    // only after this call.
    void TearDown() override { g_PaintManagerHolder.InstallPaintManager(NULL); }
};

// ---------------------------------------------------------------------------
// Layout

TEST_F(GridBase, AreasFollowOuterCountsAndWindowSize)
{
    // Outer columns are 60 wide and outer rows 18 high. With all sides in use, two bottom rows
    // take 36, so the data ends at 200 - 36 = 164, and one right column makes it end at 400 - 60 =
    // 340. Without data columns there is no top band, and the data starts at y = 0 even though two
    // top rows are set.
    struct Case
    {
        const char* name;
        int cy;
        LONG columns, rows, top, bottom, left, right;
        CRect data, top_, bottom_, left_, right_, topLeft, bottomRight;
    } cases[] = {
        {"no bands", 200, 3, 3, 0, 0, 0, 0, CRect(0, 0, 400, 200), CRect(), CRect(), CRect(), CRect(), CRect(),
         CRect()},
        {"top and left", 200, 3, 3, 1, 0, 1, 0, CRect(60, 18, 400, 200), CRect(60, 0, 400, 18), CRect(),
         CRect(0, 18, 60, 200), CRect(), CRect(0, 0, 60, 18), CRect()},
        {"all sides", 200, 3, 3, 1, 2, 1, 1, CRect(60, 18, 340, 164), CRect(60, 0, 340, 18), CRect(60, 164, 340, 200),
         CRect(0, 18, 60, 164), CRect(340, 18, 400, 164), CRect(0, 0, 60, 18), CRect(340, 164, 400, 200)},
        {"bands without data columns", 200, 0, 3, 2, 0, 1, 0, CRect(60, 0, 400, 200), CRect(), CRect(),
         CRect(0, 0, 60, 200), CRect(), CRect(), CRect()},
        // too small: the bottom band is pushed below the top band and out of the window
        {"too small for both bands", 30, 3, 3, 1, 1, 0, 0, CRect(0, 18, 400, 18), CRect(0, 0, 400, 18),
         CRect(0, 18, 400, 36), CRect(), CRect(), CRect(), CRect()},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CTestGrid grid;
        ASSERT_TRUE(grid.Make(0, 400, c.cy));
        // Only the last of the six calls passes true; the rectangles are read after it.
        grid.SetColumnCount(c.columns, false);
        grid.SetRowCount(c.rows, false);
        grid.SetOuterRowCountTop(c.top, false);
        grid.SetOuterRowCountBottom(c.bottom, false);
        grid.SetOuterColumnCountLeft(c.left, false);
        grid.SetOuterColumnCountRight(c.right, true);
        EXPECT_EQ(c.data, grid.GetContentRect());
        // In an area code 0x1 is top, 0x2 bottom, 0x4 left and 0x8 right, each with 0x100 for the
        // outer areas. Corners combine two: 0x105 is top and left, 0x10A is bottom and right.
        EXPECT_EQ(c.top_, grid.GetAreaRect(0x101));
        EXPECT_EQ(c.bottom_, grid.GetAreaRect(0x102));
        EXPECT_EQ(c.left_, grid.GetAreaRect(0x104));
        EXPECT_EQ(c.right_, grid.GetAreaRect(0x108));
        EXPECT_EQ(c.topLeft, grid.GetAreaRect(0x105));
        EXPECT_EQ(c.bottomRight, grid.GetAreaRect(0x10A));
    }
}

TEST_F(GridBase, OpenEndedColumnCountSwitchesTheScrollType)
{
    CTestGrid grid;
    ASSERT_TRUE(grid.Make(kItems, 300, 200));
    // A count of -1 stands for an open end: the horizontal type becomes 3 and the total width the
    // largest LONG. Setting a real count brings item scrolling, type 2, back.
    EXPECT_EQ(0, grid.SetColumnCount(-1));
    EXPECT_EQ(3, grid.GetHorzScrollType());
    EXPECT_EQ(0x7FFFFFFF, grid.GetTotalSize().cx);
    grid.SetColumnCount(0);
    EXPECT_EQ(2, grid.GetHorzScrollType());
    // and the other way: an open-ended style gives count -1, leaving it count 0
    grid.SetRowCount(5, false);
    // The second argument names the bits to clear and the first those to set. Clearing comes
    // first, otherwise 0xC with 0xC would end up with no bits at all.
    grid.ModifyScrollItemStyle(0xC, 0xC, false);
    EXPECT_EQ(-1, grid.GetRowCount());
    // The five rows set earlier do not return when the open-ended style is left; the count
    // restarts at 0.
    grid.ModifyScrollItemStyle(0x8, 0xC, false);
    EXPECT_EQ(0, grid.GetRowCount());
}

// ---------------------------------------------------------------------------
// Hit testing

class HitGrid : public GridBase
{
protected:
    CTestGrid grid;
    CRect data;
    void SetUp() override
    {
        GridBase::SetUp();
        // The window is larger than its cells: the columns end at 60 + 5 x 60 = 360 and the rows
        // at 36 + 5 x 18 = 126. This leaves room inside the data area and the bands for points
        // that hit no cell.
        ASSERT_TRUE(grid.Make(kItems, 500, 250));
        grid.SetColumnCount(5, false);
        grid.SetRowCount(5, false);
        grid.SetOuterRowCountTop(2, false);
        grid.SetOuterColumnCountLeft(1, true);
        data = grid.GetContentRect();
        // One left column of 60 and two top rows of 18 put the data's corner at (60, 36). The
        // points in these tests are written as offsets from it.
        ASSERT_EQ(CRect(60, 36, 500, 250), data);
    }
    // Builds a record from a point and lets the grid fill it in. The three switches are off unless
    // a test asks for them.
    H Hit(CPoint p, bool convert = false, bool drop = false, bool half = false)
    {
        H hit(p);
        grid.HitTest(hit, convert, drop, half);
        return hit;
    }
};

TEST_F(HitGrid, PointsGiveAreasIndexesAndEdges)
{
    // Flag 0x200 is the data area. Without conversion x = 120 is the left edge of column 1; with
    // it, the same point is the right edge of column 0, so one boundary has one owner. Column 0
    // has no column before it, and with both convert and drop set its left edge gives no edge
    // flag. For halves, y = 86 is 14 pixels into an 18-pixel row, past the middle, while y = 77 is
    // only 5 into it.
    struct Case
    {
        CPoint p;
        bool convert, drop, half;
        DWORD flags;
        LONG column, row;
    } cases[] = {
        {CPoint(60 + 70, 36 + 8), false, false, false, 0x200, 1, 0},
        // the boundary between columns 0 and 1 within the margins
        {CPoint(60 + 60, 36 + 8), false, false, false, 0x200 | H::EDGE_LEFT, 1, 0},
        {CPoint(60 + 60, 36 + 8), true, false, false, 0x200 | H::EDGE_RIGHT, 0, 0},
        {CPoint(60 + 1, 36 + 8), false, false, false, 0x200 | H::EDGE_LEFT, 0, 0},
        {CPoint(60 + 1, 36 + 8), true, true, false, 0x200, 0, 0},
        {CPoint(60 + 30, 36 + 18 + 1), true, false, false, 0x200 | H::EDGE_BOTTOM, 0, 0},
        {CPoint(60 + 30, 36 + 17), false, false, false, 0x200 | H::EDGE_BOTTOM, 0, 0},
        // header bands: plain band indexes, corner never complemented
        {CPoint(60 + 130, 18 + 8), false, false, false, 0x101, 2, 1},
        {CPoint(30, 18 + 8), false, false, false, 0x105, 0, 1},
        {CPoint(30, 36 + 36 + 14), false, false, true, 0x104 | H::SECOND_HALF, 0, 2},
        {CPoint(30, 36 + 36 + 5), false, false, true, 0x104, 0, 2},
        {CPoint(60 + 130 + 25, 10), false, false, true, 0x101 | H::SECOND_HALF, 2, 0},
        // areas without a cell
        {CPoint(60 + 320, 36 + 8), false, false, false, 0x200, -1, -1},
        {CPoint(60 + 320, 8), false, false, false, 0x101, -1, -1},
        {CPoint(30, 36 + 100), false, false, false, 0x104, -1, -1},
        {CPoint(600, 10), false, false, false, 0, -1, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.p.x << "," << c.p.y << " convert " << c.convert);
        H hit = Hit(c.p, c.convert, c.drop, c.half);
        EXPECT_EQ(c.flags, hit.m_dwAreaFlags) << std::hex << hit.m_dwAreaFlags;
        EXPECT_EQ(c.column, hit.m_nColNo);
        EXPECT_EQ(c.row, hit.m_nRowNo);
    }
    H converted = Hit(CPoint(60 + 60, 36 + 8), true);
    // Conversion moves the whole record, not just the index: the rectangle and the visible column
    // also belong to column 0.
    EXPECT_EQ(CRect(60, 36, 120, 54), converted.m_rcItem);
    EXPECT_EQ(0, converted.m_nVisibleColNo);
}

TEST_F(HitGrid, CellRectsAgreeWithHitTesting)
{
    // A type of -1 means the left or the top band and 0 the data. The four cases cover a data
    // cell, a row header, a column header and the top-left corner.
    struct Case
    {
        LONG column, row;
        INT columnType, rowType;
    } cases[] = {{3, 4, 0, 0}, {0, 0, -1, 0}, {2, 1, 0, -1}, {0, 1, -1, -1}};
    for (const Case& c : cases)
    {
        CRect full, cell;
        ASSERT_TRUE(grid.CalcCellRect(c.column, c.row, c.columnType, c.rowType, &full, &cell));
        // The way there and back: the centre of a cell's rectangle must hit the same cell, with
        // the same types and the same full rectangle.
        H hit = Hit(full.CenterPoint());
        EXPECT_EQ(c.column, hit.m_nColNo);
        EXPECT_EQ(c.row, hit.m_nRowNo);
        EXPECT_EQ(c.columnType, hit.GetColumnType());
        EXPECT_EQ(c.rowType, hit.GetRowType());
        EXPECT_EQ(full, hit.m_rcExtra);
    }
    // Columns run from 0 to 4, and the top band has only rows 0 and 1. An index past the end or a
    // band that does not exist makes the call fail.
    EXPECT_FALSE(grid.CalcCellRect(5, 0, 0, 0));
    EXPECT_FALSE(grid.CalcCellRect(0, 2, 0, -1));
    EXPECT_FALSE(grid.CalcCellRect(0, 0, 1, 0)); // no right band
}

TEST_F(HitGrid, HitRecordsCompareByCellNotByPoint)
{
    // Both points are in the header of column 2, but in band rows 0 and 1. By default that counts
    // as the same header; the second argument makes the band row matter.
    H upper = Hit(CPoint(60 + 130, 5)), lower = Hit(CPoint(60 + 140, 18 + 9));
    EXPECT_TRUE(upper.IsEqual(lower));
    EXPECT_FALSE(upper.IsEqual(lower, true));
    H other = Hit(CPoint(60 + 70, 5));
    EXPECT_FALSE(upper.IsEqual(other));
    H corner1 = Hit(CPoint(30, 5)), corner2 = Hit(CPoint(30, 5));
    // Two corner hits do not compare equal, not even from the same point.
    EXPECT_FALSE(corner1.IsEqual(corner2));
    H a = Hit(CPoint(60 + 10, 36 + 5)), b = Hit(CPoint(60 + 50, 36 + 10));
    EXPECT_TRUE(a.IsEqual(b));
    EXPECT_TRUE(a.IsEqual(b, true, true));
    // The points are 5 and 14 pixels into the same 18-pixel row header, so they lie in different
    // halves. Only the last argument makes that count.
    H half1 = Hit(CPoint(30, 36 + 5), false, false, true), half2 = Hit(CPoint(30, 36 + 14), false, false, true);
    EXPECT_TRUE(half1.IsEqual(half2));
    EXPECT_FALSE(half1.IsEqual(half2, false, false, true));
    H copy = a;
    EXPECT_TRUE(copy.IsEqual(a, true));
    // Resetting the copy clears its indexes to -1, the state of a record that hit no cell.
    copy.Reset();
    EXPECT_EQ(-1, copy.m_nColNo);
    EXPECT_TRUE(copy.IsNoCellHit());
}

// ---------------------------------------------------------------------------
// Selection and focus

class SelGrid : public GridBase
{
protected:
    CTestGrid grid;
    void SetUp() override
    {
        GridBase::SetUp();
        ASSERT_TRUE(grid.Make(kItems | CExtGridBaseWnd::GRID_SEL_CELLS, 500, 250));
        grid.SetColumnCount(6, false);
        grid.SetRowCount(6, false);
    }
    // Only adds bits, so styles set one after another in a test pile up.
    void Style(DWORD add) { grid.ModifyScrollItemStyle(add, 0, false); }
};

TEST_F(SelGrid, RegionAlgebra)
{
    // Regions hold inclusive cell indexes: left and right are columns, top and bottom are rows.
    // With xor a cell is selected when an odd number of regions cover it, so two equal regions are
    // both stored and cancel out. In a query, -1 matches any row or column: {5, -1} asks whether
    // column 5 has a selected cell at all.
    struct Case
    {
        const char* name;
        bool xorMode;
        std::vector<CRect> regions;
        INT stored;
        std::vector<CPoint> selected, unselected;
    } cases[] = {
        {"identical regions collapse", false, {CRect(1, 1, 2, 2), CRect(1, 1, 2, 2)}, 1, {{1, 1}, {2, 2}}, {{3, 3}}},
        {"identical regions cancel with xor", true, {CRect(1, 1, 2, 2), CRect(1, 1, 2, 2)}, 2, {}, {{1, 1}, {2, 2}}},
        {"overlap cancels with xor", true, {CRect(0, 0, 2, 0), CRect(2, 0, 3, 0)}, 2, {{0, 0}, {3, 0}}, {{2, 0}}},
        {"inverted region", false, {CRect(3, 4, 1, 2)}, 1, {{1, 2}, {3, 4}, {2, 3}}, {{0, 2}}},
        {"both columns negative never stored", false, {CRect(-1, 0, -1, 2)}, 0, {}, {{0, 0}}},
        {"column span with any row", false, {CRect(5, 3, 5, 4)}, 1, {{5, -1}, {-1, 3}}, {{4, -1}, {-1, 0}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The xor bit is cleared and then set again only where wanted, so no case inherits it from
        // the one before.
        grid.ModifyScrollItemStyle(c.xorMode ? CExtGridBaseWnd::GRID_XOR_SELECTION : 0,
                                   CExtGridBaseWnd::GRID_XOR_SELECTION, false);
        grid.ClearSelection(false, false);
        for (const CRect& r : c.regions)
        {
            // The returned region is compared with the last one stored. The check is skipped when
            // nothing was stored, as with the region whose columns are both negative.
            const CRect appended = grid.AddSelectionRegion(r);
            if (grid.GetSelectionRegionCount() > 0)
                EXPECT_EQ(grid.GetSelectionRegion(false, grid.GetSelectionRegionCount() - 1), appended);
        }
        EXPECT_EQ(c.stored, grid.GetSelectionRegionCount());
        for (CPoint p : c.selected)
            EXPECT_TRUE(grid.IsCellSelected(p.x, p.y)) << p.x << "," << p.y;
        for (CPoint p : c.unselected)
            EXPECT_FALSE(grid.IsCellSelected(p.x, p.y)) << p.x << "," << p.y;
    }
    // The region appended is the one the hook made of it.
    grid.m_wholeRows = true;
    // The columns 1 to 3 become 0 to 5 while rows 2 to 3 stay as given.
    EXPECT_EQ(CRect(0, 2, 5, 3), grid.AddSelectionRegion(CRect(1, 2, 3, 3)));
}

TEST_F(SelGrid, SelectRangeReplacesUnlessSeveralRegionsAreAllowed)
{
    grid.SelectRange(CRect(0, 0, 1, 1), true, false, false);
    // Although this call does not ask for a reset, the old region is replaced as long as
    // GRID_MULTI_REGIONS is not set.
    grid.SelectRange(CRect(3, 3, 4, 4), false, false, false);
    EXPECT_EQ(1, grid.GetSelectionRegionCount());
    Style(CExtGridBaseWnd::GRID_MULTI_REGIONS);
    grid.SelectRange(CRect(0, 0, 1, 1), false, false, false);
    EXPECT_EQ(2, grid.GetSelectionRegionCount());
    // Index -1 gives the bounds of the whole selection: (3, 3, 4, 4) and (0, 0, 1, 1) together
    // span (0, 0, 4, 4).
    EXPECT_EQ(CRect(0, 0, 4, 4), grid.GetSelectionRegion(true, -1));
    grid.SelectRange(CRect(0, 0, 2, 5), false, true, false); // extends the last one
    EXPECT_EQ(2, grid.GetSelectionRegionCount());
    EXPECT_EQ(CRect(0, 0, 2, 5), grid.GetSelectionRegion(false, 1));
    // An index beyond the stored regions yields a null rectangle here.
    EXPECT_TRUE(grid.GetSelectionRegion(true, 7).IsRectNull());
    Style(CExtGridBaseWnd::GRID_FOCUS_FOLLOWS_SELECTION);
    grid.SelectRange(CRect(1, 2, 3, 4), true, false, false);
    // The focus goes to the last column and row of the new range.
    EXPECT_EQ(CPoint(3, 4), grid.GetFocusedCell());
    // One region is left after the reset, so there is no index 3 to remove.
    EXPECT_FALSE(grid.RemoveSelectionRegion(3));
    // Refused because both rows are negative, the counterpart of the negative columns in the
    // region table.
    EXPECT_FALSE(grid.InsertSelectionRegion(0, CRect(0, -1, 2, -2)));
}

TEST_F(SelGrid, InsertAndRemoveMoveAndClipRegionsAndFocus)
{
    // Removing columns 2 and 3 from a region over 1 to 4 leaves 1 to 2, and a focus on 5 moves
    // down to 3. A focus on a removed column becomes -1. Inserting two columns at the region's
    // first column shifts 1 to 3 into 3 to 5, while inserting inside it stretches it to 1 to 5. A
    // focus at the insert position moves along. A count of -1 removes everything from the position
    // on.
    struct Case
    {
        const char* name;
        bool insert;
        LONG position, count;
        CRect region;
        bool regionKept;
        CRect after;
        LONG focus, focusAfter;
        LONG countAfter;
    } cases[] = {
        {"remove inside a region", false, 2, 2, CRect(1, 0, 4, 0), true, CRect(1, 0, 2, 0), 5, 3, 4},
        {"remove the last two", false, 4, 2, CRect(4, 0, 5, 0), false, CRect(), 1, 1, 4},
        {"remove clips to the new last", false, 4, 2, CRect(3, 0, 5, 0), true, CRect(3, 0, 3, 0), 4, -1, 4},
        {"remove all from a position", false, 2, -1, CRect(0, 0, 1, 0), true, CRect(0, 0, 1, 0), 2, -1, 2},
        {"insert before", true, 1, 2, CRect(1, 0, 3, 0), true, CRect(3, 0, 5, 0), 1, 3, 8},
        {"insert inside", true, 2, 2, CRect(1, 0, 3, 0), true, CRect(1, 0, 5, 0), 0, 0, 8},
        {"append", true, 6, 1, CRect(4, 0, 5, 0), true, CRect(4, 0, 5, 0), 5, 5, 7},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The case before leaves between 2 and 8 columns, so each one starts again from six.
        grid.SetColumnCount(6, false);
        grid.ClearSelection(false, false);
        // With all its flags false this call moves only the focus, so the region added next is the
        // only one.
        grid.SetFocusedCell(CPoint(c.focus, 0), false, false, false, false);
        grid.AddSelectionRegion(c.region);
        // Inserting reports success, removing the number of columns taken away. For a count of -1
        // at position 2 that is 6 - 2 = 4.
        if (c.insert)
        {
            EXPECT_TRUE(grid.InsertColumns(c.position, c.count, false));
        }
        else
            EXPECT_EQ(c.count < 0 ? 6 - c.position : c.count, grid.RemoveColumns(c.position, c.count, false));
        EXPECT_EQ(c.countAfter, grid.GetColumnCount());
        // Fatal, since the next check reads region 0.
        ASSERT_EQ(c.regionKept ? 1 : 0, grid.GetSelectionRegionCount());
        if (c.regionKept)
        {
            EXPECT_EQ(c.after, grid.GetSelectionRegion(false, 0));
        }
        EXPECT_EQ(c.focusAfter, grid.GetFocusedCell().x);
    }
    // rows mirror columns; removing every row clears focus and selection
    grid.SetFocusedCell(CPoint(1, 1), false, false, true, false);
    EXPECT_EQ(6, grid.RemoveRows(0, -1, false));
    // With no rows left the column of the focus goes to -1 as well, not just the row.
    EXPECT_EQ(CPoint(-1, -1), grid.GetFocusedCell());
    EXPECT_TRUE(grid.IsSelectionEmpty());
    // A start beyond the last column removes nothing and returns 0; a negative insert count is
    // refused.
    EXPECT_EQ(0, grid.RemoveColumns(9, 1, false));
    EXPECT_FALSE(grid.InsertColumns(0, -1, false));
}

TEST_F(SelGrid, VetoedFocusChangeLeavesEverythingAsItWas)
{
    // With default arguments moving the focus also selects the cell, hence the one region.
    grid.SetFocusedCell(CPoint(1, 1));
    ASSERT_EQ(1, grid.GetSelectionRegionCount());
    grid.m_veto = true;
    bool cancelled = false;
    // The return value is the cell that has the focus after the call, so a refused move returns
    // the old one.
    EXPECT_EQ(CPoint(1, 1), grid.SetFocusedCell(CPoint(3, 3), true, true, true, true, &cancelled));
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(CPoint(1, 1), grid.GetFocusedCell());
    EXPECT_EQ(CRect(1, 1, 1, 1), grid.GetSelectionRegion(false, 0));
    grid.m_veto = false;
    grid.SetFocusedCell(CPoint(3, 3), true, true, true, true, &cancelled);
    // The flag was still true from the refused call, so a successful move must write false to it.
    EXPECT_FALSE(cancelled);
    EXPECT_EQ(CRect(3, 3, 3, 3), grid.GetSelectionRegion(false, 0));
    // the row unit selects the whole row
    grid.ModifyScrollItemStyle(CExtGridBaseWnd::GRID_SEL_ROWS, CExtGridBaseWnd::GRID_SEL_MASK, false);
    grid.SetFocusedCell(CPoint(2, 4));
    EXPECT_EQ(CRect(0, 4, 5, 4), grid.GetSelectionRegion(false, 0));
}

TEST_F(SelGrid, FindNextSelectedIndexAtBothEnds)
{
    Style(CExtGridBaseWnd::GRID_MULTI_REGIONS);
    grid.SelectRange(CRect(2, 0, 2, 0), false, false, false);
    grid.SelectRange(CRect(2, 5, 2, 5), false, false, false);
    // Rows 0 and 5 are selected in column 2. The start itself is not examined: forward from 0
    // finds 5. A start of -1 means outside the grid on either side, so forward gives the first hit
    // and backward the last. From 6, past the last row, forward finds nothing.
    struct Case
    {
        bool forward;
        LONG start, result;
    } cases[] = {{true, -1, 0}, {true, 0, 5},   {true, 5, -1}, {false, -1, 5},
                 {false, 5, 0}, {false, 0, -1}, {true, 6, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(c.result, grid.FindNextSelectedIndex(false, c.forward, 2, c.start)) << c.forward << c.start;
    // The first argument picks the direction: false looks for rows within a column, true for
    // columns within a row. Column 7 does not exist, so nothing is found.
    EXPECT_EQ(-1, grid.FindNextSelectedIndex(false, true, 7, -1));
    EXPECT_EQ(2, grid.FindNextSelectedIndex(true, true, -1, 5));
    EXPECT_EQ(0, grid.FindFirstSelectedInColumn(2));
}

TEST_F(SelGrid, SplitRegionsIntoColumnsThenRows)
{
    grid.AddSelectionRegion(CRect(1, 1, 2, 2));
    grid.AddSelectionRegion(CRect(4, 0, 4, 0));
    grid.SplitSelectionRegions(true, true);
    // The first region splits into four cells, with the column changing slowest. The second is
    // already a single cell and keeps its place after them.
    std::vector<CRect> expected = {CRect(1, 1, 1, 1), CRect(1, 2, 1, 2), CRect(2, 1, 2, 1), CRect(2, 2, 2, 2),
                                   CRect(4, 0, 4, 0)};
    ASSERT_EQ((INT)expected.size(), grid.GetSelectionRegionCount());
    for (INT i = 0; i < grid.GetSelectionRegionCount(); ++i)
        EXPECT_EQ(expected[i], grid.GetSelectionRegion(false, i)) << i;
}

TEST_F(SelGrid, EnsureVisibleScrollsTheItemNextToTheFarEdge)
{
    grid.SetColumnCount(40, false);
    grid.SetRowCount(100, true);
    CRect data = grid.GetContentRect();
    // Columns are 60 pixels wide; the division drops a partly visible one. The content rectangle
    // is read after the counts are set.
    LONG fullyVisible = data.Width() / 60;
    EXPECT_TRUE(grid.EnsureVisibleColumn(20));
    // The column becomes the last one that fits. With 8 whole columns the first visible one is 20
    // - 8 + 1 = 13.
    EXPECT_EQ(20 - fullyVisible + 1, grid.GetScrollPosPoint().x);
    EXPECT_TRUE(grid.EnsureVisibleColumn(3));
    // Column 3 lies to the left of the view, so it becomes the first visible column.
    EXPECT_EQ(3, grid.GetScrollPosPoint().x);
    EXPECT_FALSE(grid.EnsureVisibleColumn(40));
    // pixel scrolling with individual extents lines the row's bottom up with the data bottom
    grid.ModifyScrollItemStyle(0x4, 0xC, true);
    EXPECT_TRUE(grid.EnsureVisibleRow(50));
    CRect full;
    ASSERT_TRUE(grid.CalcCellRect(3, 50, 0, 0, &full)); // column 3 is the first visible
    EXPECT_EQ(grid.GetContentRect().bottom, full.bottom);
}

// ---------------------------------------------------------------------------
// Painting

class PaintGrid : public GridBase
{
protected:
    CTestGrid grid;
    // Makes the member grid with four rows, four columns and one header row. Tests that need
    // another style per case create their own grid instead.
    void Make(DWORD style)
    {
        ASSERT_TRUE(grid.Make(kItems | CExtGridBaseWnd::GRID_SEL_CELLS | style, 400, 200));
        grid.SetColumnCount(4, false);
        grid.SetRowCount(4, false);
        grid.SetOuterRowCountTop(1, true);
    }
    COLORREF Sys(int index) { return ::GetSysColor(index); }
};

TEST_F(PaintGrid, SelectedCellColourDependsOnFocusAndStyle)
{
    // Without the focus a selected cell looks like any other, unless GRID_SHOW_SELECTION_ALWAYS
    // gives it the button face colour.
    struct Case
    {
        DWORD style;
        bool focused;
        int color; // system colour index of the selected cell
    } cases[] = {
        {0, true, COLOR_HIGHLIGHT},
        {0, false, COLOR_WINDOW},
        {CExtGridBaseWnd::GRID_SHOW_SELECTION_ALWAYS, false, COLOR_BTNFACE},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.style + c.focused);
        CTestGrid g;
        ASSERT_TRUE(g.Make(kItems | CExtGridBaseWnd::GRID_SEL_CELLS | c.style, 400, 200));
        g.SetColumnCount(4, false);
        g.SetRowCount(4, true);
        // Sets the focus and, by default, the selection, so both the fill and the frame concern
        // this cell.
        g.SetFocusedCell(CPoint(1, 1));
        PaintDib dib(400, 200);
        g.PaintInto(dib, c.focused);
        CRect cell;
        ASSERT_TRUE(g.CalcCellRect(1, 1, 0, 0, NULL, &cell));
        EXPECT_EQ(Sys(c.color), dib.Px(cell.left + 10, cell.top + 8));
        // Ten pixels to the left is inside column 0, which shows that the fill stops at the cell's
        // edge.
        EXPECT_EQ(Sys(COLOR_WINDOW), dib.Px(cell.left - 10, cell.top + 8)); // the cell before it
        // the focus frame only with the focus: its top-left pixel is inverted
        bool framed = false;
        // Any differing pixel among the first four counts, so the check does not depend on which
        // of them the frame inverts.
        for (int x = cell.left; x < cell.left + 4; ++x)
            framed = framed || dib.Px(x, cell.top) != Sys(c.color);
        EXPECT_EQ(c.focused, framed);
    }
}

TEST_F(PaintGrid, GridLinesLieOnBothSidesOfTheCellEdge)
{
    Make(CExtGridBaseWnd::GRID_HORZ_LINES | CExtGridBaseWnd::GRID_VERT_LINES);
    PaintDib dib(400, 200);
    grid.PaintInto(dib, false);
    CRect cell;
    ASSERT_TRUE(grid.CalcCellRect(1, 1, 0, 0, NULL, &cell));
    COLORREF line = Sys(COLOR_BTNFACE);
    // The line above the cell lies in the last pixel row of the cell before it, and the cell's own
    // line in its own last pixel row. Columns work the same way, so neighbours share one line
    // instead of drawing two.
    EXPECT_EQ(line, dib.Px(cell.left + 10, cell.top - 1));
    EXPECT_EQ(line, dib.Px(cell.left + 10, cell.bottom - 1));
    EXPECT_EQ(line, dib.Px(cell.left - 1, cell.top + 8));
    EXPECT_EQ(line, dib.Px(cell.right - 1, cell.top + 8));
    EXPECT_EQ(Sys(COLOR_WINDOW), dib.Px(cell.left + 10, cell.top + 8));
}

TEST_F(PaintGrid, PressedColumnHeaderIsFilledShortOfItsRightEdge)
{
    Make(0);
    // Applies to each cell of the top band, so the first header can be checked without a mouse.
    grid.m_extraHighlight = CExtGridBaseWnd::HL_PRESSED_COLUMN;
    PaintDib dib(400, 200);
    grid.PaintInto(dib, false);
    CRect header;
    ASSERT_TRUE(grid.CalcCellRect(0, 0, 0, -1, NULL, &header));
    EXPECT_EQ(Sys(COLOR_3DDKSHADOW), dib.Px(header.left + 5, header.top + 5));
    // The fill reaches the bottom row and the last column but one; the column at right - 1 keeps
    // the button face.
    EXPECT_EQ(Sys(COLOR_3DDKSHADOW), dib.Px(header.right - 2, header.bottom - 1));
    EXPECT_EQ(Sys(COLOR_BTNFACE), dib.Px(header.right - 1, header.top + 5));
}

TEST_F(PaintGrid, ClippedPaintVisitsOnlyTheVisibleCell)
{
    Make(0);
    CRect cell;
    ASSERT_TRUE(grid.CalcCellRect(2, 3, 0, 0, NULL, &cell));
    PaintDib dib(400, 200);
    // The clip region is two pixels smaller than the cell on each side, so it touches no
    // neighbour.
    dib.dc().IntersectClipRect(cell.left + 2, cell.top + 2, cell.right - 2, cell.bottom - 2);
    grid.PaintInto(dib, false);
    // Only data cells are recorded, so the count says nothing about headers.
    ASSERT_EQ(1u, grid.m_painted.size());
    EXPECT_EQ(CPoint(2, 3), grid.m_painted[0]);
}

TEST_F(PaintGrid, WalkOrderFollowsStyleAndScrollTypes)
{
    struct Case
    {
        DWORD style;
        bool columnsFirst;
    } cases[] = {
        {kItems | CExtGridBaseWnd::GRID_WALK_COLUMNS, true},
        {0x1 | 0x4, true}, // pixels vertically, 0x100 clear
        {kItems, false},
    };
    for (const Case& c : cases)
    {
        CTestGrid g;
        ASSERT_TRUE(g.Make(c.style, 400, 200));
        g.SetColumnCount(2, false);
        g.SetRowCount(2, true);
        PaintDib dib(400, 200);
        g.PaintInto(dib, false);
        ASSERT_EQ(4u, g.m_painted.size());
        // The second cell painted tells the order: (0, 1) means going down column 0 first, (1, 0)
        // means going along row 0 first.
        EXPECT_EQ(c.columnsFirst ? CPoint(0, 1) : CPoint(1, 0), g.m_painted[1]) << std::hex << c.style;
    }
}

TEST_F(PaintGrid, PlainCornerCellsLeaveTheCornerFrameVisible)
{
    Make(0);
    grid.SetOuterColumnCountLeft(1, true);
    grid.ModifyScrollItemStyleEx(CExtGridBaseWnd::GRIDEX_CORNER_FRAME | CExtGridBaseWnd::GRIDEX_CORNER_DOTS, 0, true);
    // Filled beforehand with an unusual colour, so a pixel the painting missed cannot pass for a
    // frame colour.
    PaintDib dib(400, 200, RGB(1, 2, 3));
    grid.PaintInto(dib, false);
    CRect corner = grid.GetAreaRect(0x105);
    ASSERT_FALSE(corner.IsRectEmpty());
    // The frame is light on the left and dark on the right. A corner cell that painted its own
    // background over it would hide both.
    EXPECT_EQ(Sys(COLOR_BTNHIGHLIGHT), dib.Px(corner.left, corner.top + 5));
    EXPECT_EQ(Sys(COLOR_BTNSHADOW), dib.Px(corner.right - 1, corner.top + 5));
    // a header cell of the top band keeps its own 3D rectangle
    CRect header;
    ASSERT_TRUE(grid.CalcCellRect(0, 0, 0, -1, NULL, &header));
    EXPECT_EQ(Sys(COLOR_BTNHIGHLIGHT), dib.Px(header.left, header.top + 5));
}

TEST_F(PaintGrid, ACornerEdgeTurnsDottedWhileContentIsScrolledBehindIt)
{
    // Columns scroll by pixels, rows by items.
    ASSERT_TRUE(grid.Make(0x1 | 0x8 | CExtGridBaseWnd::GRID_SEL_CELLS, 400, 200));
    // Twenty columns of 60 pixels are far wider than the window, which leaves room to scroll by
    // 30.
    grid.SetColumnCount(20, false);
    grid.SetRowCount(4, false);
    grid.SetOuterRowCountTop(1, false);
    grid.SetOuterColumnCountLeft(1, true);
    grid.ModifyScrollItemStyleEx(CExtGridBaseWnd::GRIDEX_CORNER_FRAME | CExtGridBaseWnd::GRIDEX_CORNER_DOTS, 0, true);
    CRect corner = grid.GetAreaRect(0x105);
    // The edge has to be long enough for half of its pixels to be clearly fewer than all of them.
    ASSERT_GT(corner.Height(), 6);
    const COLORREF shadow = Sys(COLOR_BTNSHADOW);
    struct Case
    {
        LONG pos;
        bool dotted;
    } cases[] = {{0, false}, {30, true}};
    for (const Case& c : cases)
    {
        grid.SetBarScrollPos(SB_HORZ, c.pos, true);
        // Makes sure the position was accepted and not clamped.
        ASSERT_EQ(c.pos, grid.GetBarScrollPos(SB_HORZ));
        PaintDib dib(400, 200, RGB(1, 2, 3));
        grid.PaintInto(dib, false);
        int shadowPixels = 0;
        // Leaves out the first and last pixel, where the frame's other edges meet this one. With
        // an 18-pixel corner 16 remain: all of them dark when solid, about 8 when dotted, with one
        // either way for where the dots start.
        for (LONG y = corner.top + 1; y < corner.bottom - 1; ++y)
            shadowPixels += dib.Px(corner.right - 1, y) == shadow;
        LONG edge = corner.Height() - 2;
        if (c.dotted)
            EXPECT_NEAR(edge / 2, shadowPixels, 1) << c.pos;
        else
            EXPECT_EQ(edge, shadowPixels) << c.pos;
        // the bottom edge faces rows that scroll by items: always solid
        EXPECT_EQ(shadow, dib.Px(corner.left + 3, corner.bottom - 1));
        // Two neighbouring pixels are checked because a dotted line would miss one of them.
        EXPECT_EQ(shadow, dib.Px(corner.left + 4, corner.bottom - 1));
    }
}
} // namespace

namespace
{
struct HeaderDraw
{
    int part, state;
    CRect rect;
};
// A global, since the recorder is a plain function put in place of an API pointer and gets no
// object to store into.
std::vector<HeaderDraw> g_headerDraws;

// Notes the call and draws nothing. Returning S_OK tells the caller that the theme did the
// drawing.
HRESULT WINAPI RecordHeaderDraw(HTHEME, HDC, int part, int state, const RECT* rect, const RECT*)
{
    g_headerDraws.push_back({part, state, *rect});
    return S_OK;
}

TEST_F(PaintGrid, HeaderLookFollowsVisualStylesAndPressedState)
{
    Make(0);
    grid.SetOuterColumnCountLeft(1, true);
    grid.ModifyScrollItemStyleEx(CExtGridBaseWnd::GRIDEX_HEADER_THEME, 0, true);
    grid.m_extraHighlight = CExtGridBaseWnd::HL_PRESSED_COLUMN;
    // A reference into the global paint manager holder, so the changes below would outlast the
    // test if they were not undone.
    CExtUxTheme& ux = g_PaintManagerHolder.m_themeApi;
    FakeVisualStyles styles(ux);
    // Saved after the fake styles are set up, so what is put back at the end is what they had in
    // place.
    auto savedDraw = ux.m_pfnDrawThemeBackground;
    auto savedVersion = ux.m_nComCtlVersion;
    ux.m_pfnDrawThemeBackground = &RecordHeaderDraw;
    // A version word of 6 in the high half and 0 in the low half, 0x00060000.
    ux.m_nComCtlVersion = MAKELONG(0, 6);
    for (bool themed : {true, false})
    {
        SCOPED_TRACE(themed);
        FakeVisualStyles::s_themeActive = FakeVisualStyles::s_appThemed = themed;
        FakeVisualStyles::s_appProperties = themed ? STAP_ALLOW_CONTROLS : 0;
        // Cleared for each pass, or the unthemed one would find the draws of the themed one.
        g_headerDraws.clear();
        PaintDib dib(400, 200);
        grid.PaintInto(dib, false);
        CRect header;
        ASSERT_TRUE(grid.CalcCellRect(0, 0, 0, -1, NULL, &header));
        // Packs the first draw with exactly this rectangle into one number, part times ten plus
        // state: part 3 in state 1 gives 31. Zero means that nothing was drawn there through the
        // theme.
        auto drawnAt = [&](const CRect& rc)
        {
            for (const HeaderDraw& d : g_headerDraws)
                if (d.rect == rc)
                    return d.part * 10 + d.state;
            return 0;
        };
        EXPECT_EQ(themed ? 31 : 0, drawnAt(grid.GetAreaRect(0x101))); // top band: right-hand item part
        EXPECT_EQ(themed ? 11 : 0, drawnAt(grid.GetAreaRect(0x105))); // top-left corner: item part
        EXPECT_EQ(themed ? 13 : 0, drawnAt(header));                  // the pressed column header
        // The row header stays in the normal state, 11, because the extra highlight goes only to
        // the top band.
        CRect rowHeader;
        ASSERT_TRUE(grid.CalcCellRect(0, 1, -1, 0, NULL, &rowHeader));
        EXPECT_EQ(themed ? 11 : 0, drawnAt(rowHeader));
        // without the theme the pressed header is the classic dark fill
        EXPECT_EQ(themed, dib.Px(header.left + 5, header.top + 5) != ::GetSysColor(COLOR_3DDKSHADOW));
    }
    // Both are put back before the fake styles go out of scope, so later tests do not call the
    // recorder.
    ux.m_pfnDrawThemeBackground = savedDraw;
    ux.m_nComCtlVersion = savedVersion;
}
} // namespace
