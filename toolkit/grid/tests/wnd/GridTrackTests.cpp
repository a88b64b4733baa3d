// The grid base window's smaller services: the XOR tracker line of a resize,
// what hover repaints, and the focus kept on available data of an open-ended
// axis.
#include <gtest/gtest.h>

#include <vector>

#include "ExtGridBaseWnd.h"
#include "GridWndTestUtil.h"
#include "paint/tests/PaintTestHarness.h"

namespace
{
// Simulates data of limited length on an open-ended vertical axis. Rows from m_rowsAvailable on
// count as skipped, but only in the data area and only while vertical scrolling is open-ended;
// with a fixed row count no row is skipped.
class CTrackGrid : public CExtGridBaseWnd
{
public:
    LONG m_rowsAvailable = 10;
    ~CTrackGrid() override
    {
        if (GetSafeHwnd() != NULL)
            DestroyWindow();
    }
    bool IsRowSkipped(LONG row, DWORD areaCode) const override
    {
        return GetVertScrollType() == SCROLL_TYPE_OPEN && areaCode == GRID_AREA_DATA && row >= m_rowsAvailable;
    }
    // Neither end of the data is ever reported, so the skipped rows are the only limit the grid
    // gets from this class.
    bool IsOpenRangeAtStart(bool) const override { return false; }
    bool IsOpenRangeAtEnd(bool) const override { return false; }
};

class GridTrack : public testing::Test
{
protected:
    CTrackGrid grid;
    void SetUp() override
    {
        g_PaintManagerHolder.InstallPaintManager(new CExtPaintManager);
        ASSERT_TRUE(MakeGridWindow(grid, 0xA | CExtGridBaseWnd::GRID_SEL_CELLS, 400, 300));
        grid.SetOuterRowCountTop(1, false);
        grid.SetOuterColumnCountLeft(1, false);
        grid.SetColumnCount(4, false);
        grid.SetRowCount(6, true);
    }
    void TearDown() override
    {
        grid.DestroyWindow();
        g_PaintManagerHolder.InstallPaintManager(NULL);
    }
};

TEST_F(GridTrack, TrackerLineSitsOnTheEdgeAndDrawingTwiceRestoresThePixels)
{
    // The hit point is (100, 50) and the client area 400 by 300. For index 0 the line starts at
    // the point itself, x = 100; for column 2 it lies one pixel before, at 99, and an offset of 5
    // moves it to 104. Row 3 with offset -2 gives 50 - 1 - 2 = 47.
    struct Case
    {
        bool columns;
        LONG index, offset;
        CRect expected;
    } cases[] = {
        {true, 0, 0, CRect(100, 0, 101, 300)}, {true, 2, 0, CRect(99, 0, 100, 300)},
        {true, 2, 5, CRect(104, 0, 105, 300)}, {false, 0, 0, CRect(0, 50, 400, 51)},
        {false, 3, -2, CRect(0, 47, 400, 48)},
    };
    for (const Case& c : cases)
    {
        // The mode decides the direction of the line: 8 resizes columns and draws it vertically, 4
        // resizes rows and draws it horizontally.
        grid.m_nTrackingMode = c.columns ? 8 : 4;
        grid.m_htTracking = CExtGridHitTestInfo(CPoint(100, 50));
        (c.columns ? grid.m_htTracking.m_nColNo : grid.m_htTracking.m_nRowNo) = c.index;
        EXPECT_EQ(c.expected, grid.GetTrackerRect(c.offset)) << c.columns << c.index << c.offset;
    }
    // Pending painting is finished first; a repaint between two readings would change the pixels
    // and spoil the comparison.
    grid.UpdateWindow();
    PaintTestPump();
    grid.m_nTrackingMode = 8;
    grid.m_htTracking = CExtGridHitTestInfo(CPoint(150, 100));
    grid.m_htTracking.m_nColNo = 1;
    CRect line = grid.GetTrackerRect();
    // Samples every seventh pixel down the line's column from the window itself, 43 values for 300
    // pixels.
    auto column = [&]()
    {
        std::vector<COLORREF> pixels;
        HDC dc = ::GetDC(grid.m_hWnd);
        for (LONG y = 0; y < 300; y += 7)
            pixels.push_back(::GetPixel(dc, line.left, y));
        ::ReleaseDC(grid.m_hWnd, dc);
        return pixels;
    };
    std::vector<COLORREF> before = column();
    grid.DrawTrackerRect(line);
    EXPECT_NE(before, column());
    // Drawing with XOR is its own inverse, so the second call must use the same rectangle to
    // remove the line.
    grid.DrawTrackerRect(line);
    EXPECT_EQ(before, column());
}

TEST_F(GridTrack, HoverRepaintsTheRowStripOrTheCell)
{
    CRect client;
    grid.GetClientRect(&client);
    CRect cell;
    ASSERT_TRUE(grid.CalcCellRect(1, 2, 0, 0, NULL, &cell));
    CExtGridHitTestInfo hit(cell.CenterPoint());
    grid.HitTest(hit, false, false);
    // Both cases that repaint something contain bit 0x1; the last one lacks it and expects an
    // empty update rectangle.
    struct Case
    {
        DWORD hoverStyle;
        CRect expected;
    } cases[] = {
        {0x0D, CRect(client.left, cell.top, client.right, cell.bottom)},
        {0x41, cell},
        {0x04, CRect()}, // no hover tracking bit: nothing
    };
    for (const Case& c : cases)
    {
        grid.ModifyScrollItemStyleEx(c.hoverStyle, 0xFFFFFFFF, false);
        grid.UpdateWindow();
        // Empties the update region, so that what GetUpdateRect reports comes from
        // InvalidateHitCell alone.
        grid.ValidateRect(NULL);
        grid.InvalidateHitCell(hit);
        CRect update;
        grid.GetUpdateRect(&update);
        EXPECT_EQ(c.expected, update) << std::hex << c.hoverStyle;
    }
}

TEST_F(GridTrack, EachCellPartShowsTheCursorOfItsSlot)
{
    typedef CExtGridHitTestInfo H;
    // Distinct shared cursors stand for the slots.
    const LPCTSTR ids[] = {IDC_IBEAM, IDC_HAND, IDC_UPARROW, IDC_SIZEALL,    IDC_NO,
                           IDC_CROSS, IDC_HELP, IDC_WAIT,    IDC_APPSTARTING};
    for (int slot = 0; slot < CExtGridBaseWnd::CURSOR_PART_COUNT; ++slot)
        grid.m_hCursorParts[slot] = ::LoadCursor(NULL, ids[slot]);
    struct Case
    {
        DWORD part;
        INT button;
        int slot;
    } cases[] = {
        {H::PART_TEXT, -1, CExtGridBaseWnd::CURSOR_DATA_CELL},
        {H::PART_CHECK, -1, CExtGridBaseWnd::CURSOR_CHECK},
        {H::PART_BUTTON, 0, CExtGridBaseWnd::CURSOR_BUTTON_0},
        {H::PART_BUTTON, 1, CExtGridBaseWnd::CURSOR_BUTTON_1},
        {H::PART_BUTTON, 2, CExtGridBaseWnd::CURSOR_BUTTON_2},
        {H::PART_BUTTON, 3, CExtGridBaseWnd::CURSOR_BUTTON_3},
        {H::PART_FOCUS_ARROW, -1, CExtGridBaseWnd::CURSOR_FOCUS_ARROW},
        {H::PART_SORT_ARROW, -1, CExtGridBaseWnd::CURSOR_SORT_ARROW},
        {H::PART_ICON, -1, CExtGridBaseWnd::CURSOR_ICON},
    };
    for (const Case& c : cases)
    {
        // The hit is filled in by hand instead of by HitTest, so the cell does not need to have
        // these parts. The button number matters only for PART_BUTTON.
        CExtGridHitTestInfo hit;
        hit.m_nColNo = 1;
        hit.m_nRowNo = 1;
        hit.m_dwAreaFlags = H::AREA_DATA | c.part;
        hit.m_nButtonType = c.button;
        grid.UpdateCursor(hit);
        EXPECT_EQ(grid.m_hCursorParts[c.slot], ::GetCursor()) << std::hex << c.part << " " << c.button;
    }
    for (HCURSOR& cursor : grid.m_hCursorParts)
        cursor = NULL; // shared cursors: not the grid's to destroy
}

TEST_F(GridTrack, FocusStepsBackOntoAvailableRows)
{
    grid.ModifyScrollItemStyle(0xC, 0xC, true); // rows open-ended
    // A row count of -1 means the axis has no fixed end, which is why row 15 can take the focus.
    ASSERT_EQ(-1, grid.GetRowCount());
    grid.SetFocusedCell(CPoint(1, 15), false, false, false, false);
    // Rows 10 and up are skipped, so the focus moves back from row 15 to row 9, the last available
    // one, and keeps its column.
    grid.EnsureFocusAvailable(false);
    EXPECT_EQ(CPoint(1, 9), grid.GetFocusedCell());
    grid.m_rowsAvailable = 0;
    grid.SetFocusedCell(CPoint(1, 3), false, false, false, false);
    EXPECT_EQ(CPoint(1, 3), grid.GetAvailableCell(CPoint(1, 3))); // nothing available: the cell itself
}
} // namespace
