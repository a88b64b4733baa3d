// The grid base window's keyboard and mouse: focus moves by unit, Tab handed
// to the dialog, click selection, and column resizing by dragging a header
// edge, live or with the tracker line, however the drag ends.
#include <gtest/gtest.h>

#include <vector>

#include "ExtGridBaseWnd.h"
#include "GridInputTestUtil.h"
#include "GridWndTestUtil.h"
#include "paint/tests/PaintTestHarness.h"

namespace
{
typedef CExtGridBaseWnd G;

// Stands in for a grid with real column storage: resize results are recorded instead of carried
// out. Column widths therefore stay the same during a drag test, and one header rectangle serves
// all its cases.
class CInputGrid : public CExtGridBaseWnd
{
public:
    struct Applied
    {
        bool column;
        LONG index;
        INT extent;
    };
    // Calls in the order they arrive, so back() is the width applied last.
    std::vector<Applied> m_applied;
    INT m_minimum = 0;
    ~CInputGrid() override
    {
        if (GetSafeHwnd() != NULL)
            DestroyWindow();
    }
    void ApplyExtent(bool column, LONG index, INT extent) override { m_applied.push_back({column, index, extent}); }
    // Returning true marks every column as resizable. A test sets the lower limit through
    // m_minimum; the upper one is too large to matter here.
    bool GetColumnExtentRange(LONG, INT& minimum, INT& maximum) const override
    {
        minimum = m_minimum;
        maximum = 0x7FFF;
        return true;
    }
};

class GridInput : public testing::Test
{
protected:
    CInputGrid grid;
    void SetUp() override
    {
        g_PaintManagerHolder.InstallPaintManager(new CExtPaintManager);
        // The column resize style is needed for a press on a header edge to start tracking.
        ASSERT_TRUE(MakeGridWindow(grid, 0xA | G::GRID_SEL_CELLS | G::GRID_RESIZE_COLUMN_HEADERS, 400, 300));
        grid.SetOuterRowCountTop(1, false);
        grid.SetOuterColumnCountLeft(1, false);
        grid.SetColumnCount(4, false);
        grid.SetRowCount(6, true);
        PaintTestPump();
    }
    void TearDown() override
    {
        grid.DestroyWindow();
        g_PaintManagerHolder.InstallPaintManager(NULL);
    }
    // Sends a full key press with an optional modifier. The modifier is simulated through HeldKey
    // for both messages and ends when the function returns. In the key-up lParam, bits 30 and 31
    // say that the key was down and is being released, with a repeat count of 1.
    void Key(UINT vk, WORD held = 0)
    {
        HeldKey hold(held);
        grid.SendMessage(WM_KEYDOWN, vk, 1);
        grid.SendMessage(WM_KEYUP, vk, 0xC0000001);
    }
    // Sends one mouse message in client coordinates. Moves carry no MK_LBUTTON, so a drag has to
    // continue from the grid's own tracking state. A held Ctrl is likewise not put into wParam; it
    // is seen only through the key state reader that HeldKey installs.
    void Mouse(UINT message, CPoint p, WORD held = 0)
    {
        HeldKey hold(held);
        grid.SendMessage(message, message == WM_MOUSEMOVE ? 0 : MK_LBUTTON, MAKELPARAM(p.x, p.y));
    }
    // Type 0 on both axes is a data cell, while -1 selects the outer cells at the left or at the
    // top.
    CPoint CellCentre(LONG column, LONG row, INT columnType = 0, INT rowType = 0)
    {
        CRect rc;
        EXPECT_TRUE(grid.CalcCellRect(column, row, columnType, rowType, NULL, &rc));
        return rc.CenterPoint();
    }
    // Sets the focus and lets the selection follow it, replacing what was selected before. The
    // cases whose key does nothing rely on this, since they still expect one region at the
    // starting cell.
    void Focus(CPoint cell) { grid.SetFocusedCell(cell, false, false, true, false); }
};

TEST_F(GridInput, KeysMoveTheFocusAndSelectionByTheUnit)
{
    const CRect none(-1, -1, -1, -1);
    // Each case gives the focus before and after one key press, and the selection as inclusive
    // column and row indexes. The grid has 4 columns and 6 rows, so a selected row r is {0, r, 3,
    // r} and a selected column c is {c, 0, c, 5}. At the border the focus stays put: Up from row 0
    // and Down from row 5 change nothing. End goes to the last column in the cell unit, but to the
    // last row in the row unit.
    struct Case
    {
        DWORD unit;
        CPoint from;
        UINT key;
        WORD held;
        CPoint to;
        CRect selection;
    } cases[] = {
        {G::GRID_SEL_CELLS, {1, 1}, VK_DOWN, 0, {1, 2}, {1, 2, 1, 2}},
        {G::GRID_SEL_CELLS, {1, 1}, VK_UP, 0, {1, 0}, {1, 0, 1, 0}},
        {G::GRID_SEL_CELLS, {1, 1}, VK_RIGHT, 0, {2, 1}, {2, 1, 2, 1}},
        {G::GRID_SEL_CELLS, {1, 0}, VK_UP, 0, {1, 0}, {1, 0, 1, 0}},
        {G::GRID_SEL_CELLS, {1, 5}, VK_DOWN, 0, {1, 5}, {1, 5, 1, 5}},
        {G::GRID_SEL_CELLS, {1, 1}, VK_HOME, 0, {0, 1}, {0, 1, 0, 1}},
        {G::GRID_SEL_CELLS, {1, 1}, VK_END, 0, {3, 1}, {3, 1, 3, 1}},
        // Shift without the range style, and Ctrl+Shift, do nothing.
        {G::GRID_SEL_CELLS, {1, 1}, VK_DOWN, VK_SHIFT, {1, 1}, {1, 1, 1, 1}},
        // keys left to default handling
        {G::GRID_SEL_CELLS, {1, 1}, VK_ESCAPE, 0, {1, 1}, {1, 1, 1, 1}},
        {G::GRID_SEL_CELLS, {1, 1}, VK_SPACE, 0, {1, 1}, {1, 1, 1, 1}},
        {G::GRID_SEL_CELLS, {1, 1}, VK_DELETE, 0, {1, 1}, {1, 1, 1, 1}},
        {G::GRID_SEL_ROWS, {1, 1}, VK_DOWN, 0, {1, 2}, {0, 2, 3, 2}},
        // the row unit scrolls sideways instead of moving the focus
        {G::GRID_SEL_ROWS, {1, 1}, VK_RIGHT, 0, {1, 1}, {0, 1, 3, 1}},
        {G::GRID_SEL_ROWS, {1, 1}, VK_END, 0, {1, 5}, {0, 5, 3, 5}},
        {G::GRID_SEL_COLUMNS, {1, 1}, VK_RIGHT, 0, {2, 1}, {2, 0, 2, 5}},
        {G::GRID_SEL_COLUMNS, {1, 1}, VK_DOWN, 0, {1, 1}, {1, 0, 1, 5}},
    };
    for (const Case& c : cases)
    {
        // Clears the old selection unit and sets the new one in a single call. This comes before
        // Focus, so that the starting selection is already made in the new unit.
        grid.ModifyScrollItemStyle(c.unit, G::GRID_SEL_MASK, false);
        Focus(c.from);
        Key(c.key, c.held);
        EXPECT_EQ(c.to, grid.GetFocusedCell()) << std::hex << c.unit << " key " << c.key;
        ASSERT_EQ(1, grid.GetSelectionRegionCount()) << std::hex << c.unit << " key " << c.key;
        EXPECT_EQ(c.selection, grid.GetSelectionRegion(true, 0)) << std::hex << c.unit << " key " << c.key;
    }
}

TEST_F(GridInput, ShiftArrowsExtendTheLastRegionWithTheRangeStyle)
{
    grid.ModifyScrollItemStyle(G::GRID_MULTI_ROW_RANGES, 0, false);
    // With row ranges allowed, the region keeps its starting corner at (1, 1) while the focus
    // moves away from it. Two steps down give rows 1 to 3.
    Focus(CPoint(1, 1));
    Key(VK_DOWN, VK_SHIFT);
    Key(VK_DOWN, VK_SHIFT);
    EXPECT_EQ(CPoint(1, 3), grid.GetFocusedCell());
    ASSERT_EQ(1, grid.GetSelectionRegionCount());
    EXPECT_EQ(CRect(1, 1, 1, 3), grid.GetSelectionRegion(true, 0));
    // only rows have the range style: Shift+Right does nothing
    Key(VK_RIGHT, VK_SHIFT);
    EXPECT_EQ(CPoint(1, 3), grid.GetFocusedCell());
}

// Records the requests to move the dialog focus. In WM_NEXTDLGCTL with a zero lParam, a wParam of
// 0 asks for the next control and a nonzero one for the previous.
class CDialogParent : public CWnd
{
public:
    std::vector<WPARAM> m_next;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_NEXTDLGCTL)
            m_next.push_back(wParam);
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

TEST_F(GridInput, TabAndShiftTabGoToTheParentDialog)
{
    CDialogParent parent;
    ASSERT_TRUE(
        parent.CreateEx(0, AfxRegisterWndClass(0), _T("parent"), WS_POPUP | WS_VISIBLE, 0, 0, 200, 200, NULL, NULL));
    CInputGrid child;
    ASSERT_TRUE(child.CreateEx(0, __EXT_SCROLLITEMWND_CLASS_NAME, _T(""), WS_CHILD | WS_VISIBLE, 0, 0, 100, 100,
                               parent.m_hWnd, NULL));
    // Tab alone must ask for the next control, and Shift+Tab in the block below for the previous
    // one, which gives the recorded order 0, 1.
    child.SendMessage(WM_KEYDOWN, VK_TAB, 1);
    {
        // The inner scope ends the simulated Shift right after the key, before the results are
        // checked.
        HeldKey shift(VK_SHIFT);
        child.SendMessage(WM_KEYDOWN, VK_TAB, 1);
    }
    EXPECT_EQ((std::vector<WPARAM>{0, 1}), parent.m_next);
    // DLGC_WANTTAB is not part of the answer, so a dialog's own keyboard handling keeps Tab for
    // navigation while arrows and characters go to the grid.
    EXPECT_EQ((UINT)(DLGC_WANTARROWS | DLGC_WANTCHARS), (UINT)child.SendMessage(WM_GETDLGCODE));
    child.DestroyWindow();
    parent.DestroyWindow();
}

TEST_F(GridInput, ClicksSelectAndCtrlClickAddsARegionOnlyWithMultipleRegions)
{
    struct Case
    {
        DWORD multi;
        INT regions;
    } cases[] = {{0, 1}, {G::GRID_MULTI_REGIONS, 2}};
    for (const Case& c : cases)
    {
        grid.ModifyScrollItemStyle(c.multi, G::GRID_MULTI_REGIONS, false);
        // A plain click reduces the selection to the clicked cell, which also removes the regions
        // left by the previous case.
        Mouse(WM_LBUTTONDOWN, CellCentre(0, 0));
        Mouse(WM_LBUTTONUP, CellCentre(0, 0));
        EXPECT_EQ(CPoint(0, 0), grid.GetFocusedCell());
        Mouse(WM_LBUTTONDOWN, CellCentre(2, 3), VK_CONTROL);
        Mouse(WM_LBUTTONUP, CellCentre(2, 3));
        EXPECT_EQ(CPoint(2, 3), grid.GetFocusedCell());
        EXPECT_EQ(c.regions, grid.GetSelectionRegionCount()) << c.multi;
        EXPECT_TRUE(grid.IsCellSelected(2, 3));
        // The first cell stays selected only if the Ctrl+click added a region; otherwise the
        // second click replaced it.
        EXPECT_EQ(c.regions == 2, grid.IsCellSelected(0, 0));
    }
}

TEST_F(GridInput, DraggingOverCellsExtendsTheRangeOnItsAxes)
{
    // The range style of each axis is needed for the region to grow in both directions: from (1,
    // 1) to (2, 3) it covers columns 1 to 2 and rows 1 to 3.
    grid.ModifyScrollItemStyle(G::GRID_DRAG_SELECTS | G::GRID_MULTI_ROW_RANGES | G::GRID_MULTI_COLUMN_RANGES, 0, false);
    Mouse(WM_LBUTTONDOWN, CellCentre(1, 1));
    // The grid holds the mouse capture from press to release, so moves outside its window would
    // still reach it.
    EXPECT_EQ(::GetCapture(), grid.m_hWnd);
    Mouse(WM_MOUSEMOVE, CellCentre(2, 3));
    Mouse(WM_LBUTTONUP, CellCentre(2, 3));
    EXPECT_NE(::GetCapture(), grid.m_hWnd);
    ASSERT_EQ(1, grid.GetSelectionRegionCount());
    EXPECT_EQ(CRect(1, 1, 2, 3), grid.GetSelectionRegion(true, 0));
    EXPECT_EQ(CPoint(2, 3), grid.GetFocusedCell());
}

TEST_F(GridInput, ResizingAColumnAppliesTheWidthReachedHoweverTheDragEnds)
{
    enum Ender
    {
        RELEASE,
        KEY,
        RIGHT_BUTTON,
        CAPTURE_LOST
    };
    struct Case
    {
        bool live;
        Ender ender;
    } cases[] = {{false, RELEASE},      {false, KEY},    {false, RIGHT_BUTTON},
                 {false, CAPTURE_LOST}, {true, RELEASE}, {true, KEY}};
    CRect header;
    ASSERT_TRUE(grid.CalcCellRect(1, 0, 0, -1, NULL, &header));
    // One pixel inside the right edge of column 1's header, within the resize zone.
    const CPoint press(header.right - 1, header.CenterPoint().y);
    for (const Case& c : cases)
    {
        // Bits to remove are cleared before bits to add are set. Naming the live bit in both
        // arguments therefore switches it on for live cases and off for the others.
        grid.ModifyScrollItemStyle(c.live ? G::GRID_LIVE_COLUMN_RESIZE : 0, G::GRID_LIVE_COLUMN_RESIZE, false);
        grid.m_applied.clear();
        Mouse(WM_LBUTTONDOWN, press);
        ASSERT_EQ(8, grid.m_nTrackingMode);
        EXPECT_EQ(::GetCapture(), grid.m_hWnd);
        Mouse(WM_MOUSEMOVE, press + CPoint(10, 5));
        // The pointer is now 40 pixels below the press and may have left the header; only the
        // horizontal distance counts for a column.
        Mouse(WM_MOUSEMOVE, press + CPoint(20, 40));
        // the tracker applies nothing before the end; live resizing applies each step
        EXPECT_EQ(c.live ? 2u : 0u, grid.m_applied.size());
        switch (c.ender)
        {
        case RELEASE:
            Mouse(WM_LBUTTONUP, press + CPoint(20, 0));
            break;
        case KEY:
            // Escape does not cancel the resize. It ends the drag and keeps the width reached,
            // like the other endings.
            grid.SendMessage(WM_KEYDOWN, VK_ESCAPE, 1);
            break;
        case RIGHT_BUTTON:
            // The right button goes down at the original press position, yet the expected width
            // still includes the 20 pixels: the last move decides, not this point.
            grid.SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(press.x, press.y));
            break;
        // Releasing the capture makes Windows send WM_CAPTURECHANGED to the grid, as happens when
        // another window takes the mouse.
        case CAPTURE_LOST:
            ::ReleaseCapture();
            break;
        }
        EXPECT_EQ(0, grid.m_nTrackingMode);
        EXPECT_NE(::GetCapture(), grid.m_hWnd);
        ASSERT_FALSE(grid.m_applied.empty());
        EXPECT_TRUE(grid.m_applied.back().column);
        EXPECT_EQ(1, grid.m_applied.back().index);
        // The width is the one at the press plus the distance moved, here 20. Pressing one pixel
        // inside the edge adds no offset.
        EXPECT_EQ(header.Width() + 20, grid.m_applied.back().extent) << c.live << " " << c.ender;
        if (!c.live)
        {
            // Without live resizing the whole drag results in exactly one applied width, at its
            // end.
            EXPECT_EQ(1u, grid.m_applied.size());
        }
    }
}

TEST_F(GridInput, ResizeStopsAtTheMinimumAndNeverStartsOnColumnZerosLeftEdge)
{
    grid.m_minimum = 30;
    CRect header0, header1;
    ASSERT_TRUE(grid.CalcCellRect(0, 0, 0, -1, NULL, &header0));
    ASSERT_TRUE(grid.CalcCellRect(1, 0, 0, -1, NULL, &header1));
    // near the border between two headers the left column is resized
    const CPoint press(header1.left + 1, header1.CenterPoint().y);
    Mouse(WM_LBUTTONDOWN, press);
    ASSERT_EQ(8, grid.m_nTrackingMode);
    EXPECT_EQ(0, grid.m_htTracking.m_nColNo);
    // Moving 200 pixels to the left asks for less than the minimum, so the applied width stops at
    // 30.
    Mouse(WM_MOUSEMOVE, press - CPoint(200, 0));
    Mouse(WM_LBUTTONUP, press - CPoint(200, 0));
    ASSERT_EQ(1u, grid.m_applied.size());
    EXPECT_EQ(0, grid.m_applied[0].index);
    EXPECT_EQ(30, grid.m_applied[0].extent);
    // No column lies to the left of column 0, so this edge has nothing to resize and the press
    // must not start tracking.
    Mouse(WM_LBUTTONDOWN, CPoint(header0.left + 1, header0.CenterPoint().y));
    EXPECT_EQ(0, grid.m_nTrackingMode);
    Mouse(WM_LBUTTONUP, CPoint(header0.left + 1, header0.CenterPoint().y));
}
} // namespace

namespace
{
// Hover is allowed only under an active top-level window: the grid is a child here.
class GridHover : public GridInput
{
protected:
    CWnd frame;
    // Replaces the base SetUp completely, because the grid must be created as a child of the
    // frame. The frame comes first here, and TearDown destroys it after the grid.
    void SetUp() override
    {
        g_PaintManagerHolder.InstallPaintManager(new CExtPaintManager);
        ASSERT_TRUE(
            frame.CreateEx(0, AfxRegisterWndClass(0), _T("frame"), WS_POPUP | WS_VISIBLE, 0, 0, 420, 320, NULL, NULL));
        ASSERT_TRUE(grid.CreateEx(0, __EXT_SCROLLITEMWND_CLASS_NAME, _T(""), WS_CHILD | WS_VISIBLE, 0, 0, 400, 300,
                                  frame.m_hWnd, NULL));
        grid.ModifyScrollItemStyle(0xA | G::GRID_SEL_CELLS, 0xFFFFFFFF, false);
        // hover over data cells, highlighting the hovered cell
        grid.ModifyScrollItemStyleEx(0x1 | 0x40, 0, false);
        grid.SetOuterRowCountTop(1, false);
        grid.SetOuterColumnCountLeft(1, false);
        grid.SetColumnCount(4, false);
        grid.SetRowCount(6, true);
        // The frame has to be the active window before any mouse move is sent, or the grid would
        // not start hovering.
        frame.SetForegroundWindow();
        frame.SetActiveWindow();
        grid.SetFocus();
        PaintTestPump();
    }
    void TearDown() override
    {
        grid.DestroyWindow();
        frame.DestroyWindow();
        g_PaintManagerHolder.InstallPaintManager(NULL);
    }
};

TEST_F(GridHover, MovingBetweenCellsKeepsTheCaptureAndLeavingReleasesIt)
{
    Mouse(WM_MOUSEMOVE, CellCentre(0, 0));
    EXPECT_EQ(0, grid.m_htHover.m_nColNo);
    EXPECT_EQ(0, grid.m_htHover.m_nRowNo);
    EXPECT_EQ(::GetCapture(), grid.m_hWnd);
    Mouse(WM_MOUSEMOVE, CellCentre(2, 1));
    EXPECT_EQ(2, grid.m_htHover.m_nColNo);
    EXPECT_EQ(1, grid.m_htHover.m_nRowNo);
    EXPECT_EQ(::GetCapture(), grid.m_hWnd);
    // outside the grid's windows the hover ends
    Mouse(WM_MOUSEMOVE, CPoint(600, 600));
    EXPECT_TRUE(grid.m_htHover.IsNoCellHit());
    EXPECT_NE(::GetCapture(), grid.m_hWnd);
}

TEST_F(GridHover, FocusMovingToTheGridsOwnEditorChangesNothing)
{
    CEdit editor;
    ASSERT_TRUE(editor.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 50, 20), &grid, 100));
    Mouse(WM_MOUSEMOVE, CellCentre(1, 1));
    ASSERT_EQ(1, grid.m_htHover.m_nColNo);
    // Registers the edit control by hand as the grid's in-place editor, without starting a real
    // edit.
    grid.m_hWndInplaceEditor = editor.m_hWnd;
    // The wParam of WM_KILLFOCUS names the window that receives the focus. While that is the
    // grid's own editor the hover stays; with 0 below, the focus leaves the grid and the hover is
    // cancelled.
    grid.SendMessage(WM_KILLFOCUS, (WPARAM)editor.m_hWnd);
    EXPECT_EQ(1, grid.m_htHover.m_nColNo) << "no cancel";
    grid.m_hWndInplaceEditor = NULL;
    grid.SendMessage(WM_KILLFOCUS, 0);
    EXPECT_TRUE(grid.m_htHover.IsNoCellHit());
    editor.DestroyWindow();
}

TEST_F(GridHover, CtrlHeldWhenTheExpandDelayEndsCancelsTheHover)
{
    grid.ModifyScrollItemStyleEx(0x2000000, 0, false); // expand data cells
    CPoint at = CellCentre(1, 2);
    CPoint screen = at;
    // SetCursorPos takes screen coordinates, while the mouse messages below use client ones, so
    // both forms of the point are kept.
    grid.ClientToScreen(&screen);
    ::SetCursorPos(screen.x, screen.y);
    // Hovering another cell first makes the next move a change of cell, which starts the delay for
    // cell (1, 2).
    Mouse(WM_MOUSEMOVE, CellCentre(0, 0));
    Mouse(WM_MOUSEMOVE, at);
    ASSERT_EQ(1, grid.m_htContentExpand.m_nColNo) << "the delay started for this cell";
    {
        HeldKey ctrl(VK_CONTROL);
        // The timer message is sent directly, so the test does not wait for the delay and Ctrl is
        // certain to be held when it is handled.
        grid.SendMessage(WM_TIMER, grid.m_nTimerExpandDelay);
        // checked before the key's release lets the cursor's moves hover again
        EXPECT_TRUE(grid.m_htHover.IsNoCellHit());
        EXPECT_EQ(NULL, grid.m_wndContentExpand.GetSafeHwnd());
    }
}
} // namespace
