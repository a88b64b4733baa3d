// Check-box cells in a grid window: clicks and key releases cycle two or
// three states, move the focus to the cell and tell the grid each time.
#include <gtest/gtest.h>

#include "ExtGridCellCheck.h"
#include "ExtGridWnd.h"
#include "GridWndTestUtil.h"
#include "paint/PaintManager.h"

namespace
{
// Sends clicks and keys straight to check-box cells and watches the state, the focus and the
// grid's input notifications. The grid subclass counts those notifications, which lets a test tell
// an ignored click from one that was processed. The fixture installs a paint manager before it
// creates the window and removes it after the window is gone. The last test works differently: its
// bool cell is not in the grid and filters keys for a separate edit control.
class CCheckGrid : public CExtGridWnd
{
public:
    int m_nCompleted = 0;
    // After a normal TearDown the handle is already NULL; this covers an object that goes away
    // with its window still open.
    ~CCheckGrid() override
    {
        if (GetSafeHwnd() != NULL)
            DestroyWindow();
    }
    void OnCellInputComplete(CExtGridCell& cell, LONG column, LONG row, INT columnType, INT rowType,
                             HWND editor) override
    {
        m_nCompleted++;
        // Counting comes on top of the grid's own handling, which still has to run.
        CExtGridWnd::OnCellInputComplete(cell, column, row, columnType, rowType, editor);
    }
};

class CheckCellGrid : public testing::Test
{
protected:
    CCheckGrid grid;
    void SetUp() override
    {
        g_PaintManagerHolder.InstallPaintManager(new CExtPaintManager);
        ASSERT_TRUE(MakeGridWindow(grid, 0xA | CExtGridBaseWnd::GRID_SEL_CELLS, 400, 300));
        ASSERT_TRUE(grid.InsertColumns(0, 3, false));
        ASSERT_TRUE(grid.InsertRows(0, 3, false));
    }
    void TearDown() override
    {
        grid.DestroyWindow();
        g_PaintManagerHolder.InstallPaintManager(NULL);
    }
    // The cast is unchecked and relies on the cell being of the class passed to GetCell, so a cell
    // of another class must not already sit at that place.
    CExtGridCellCheckBox* Box(LONG column, LONG row)
    {
        return static_cast<CExtGridCellCheckBox*>(grid.GetCell(column, row, 0, 0, RUNTIME_CLASS(CExtGridCellCheckBox)));
    }
    // Stands in for the window's mouse handling: it fills in a hit on the check part with the
    // cell's real rectangles and calls the cell directly. The flags carry Shift and Ctrl.
    bool Click(CExtGridCell& cell, LONG column, LONG row, UINT flags = 0)
    {
        CExtGridHitTestInfo hit;
        hit.m_nColNo = column;
        hit.m_nRowNo = row;
        hit.m_dwAreaFlags = CExtGridHitTestInfo::AREA_DATA | CExtGridHitTestInfo::PART_CHECK;
        grid.CalcCellRects(column, row, 0, 0, &hit.m_rcItem, &hit.m_rcExtra);
        return cell.OnMouseClick(grid, hit, 1, 1, flags);
    }
};
} // namespace

TEST_F(CheckCellGrid, ClicksCycleTwoOrThreeStatesAndFocusTheCell)
{
    CExtGridCellCheckBox* three = Box(1, 2);
    ASSERT_NE(nullptr, three);
    three->SetThreeState(true);
    // A new box starts at 0, so three states run 0, 1, 2, 0, 1.
    int expected[] = {1, 2, 0, 1};
    for (int state : expected)
    {
        EXPECT_TRUE(Click(*three, 1, 2));
        EXPECT_EQ(state, three->GetCheck());
    }
    EXPECT_EQ(CPoint(1, 2), grid.GetFocusedCell());
    // One notification for each of the four clicks.
    EXPECT_EQ(4, grid.m_nCompleted);

    CExtGridCellCheckBox* two = Box(0, 0);
    int twoStates[] = {1, 0, 1};
    for (int state : twoStates)
    {
        EXPECT_TRUE(Click(*two, 0, 0));
        EXPECT_EQ(state, two->GetCheck());
    }
    // Indeterminate set through the style on a two-state box: a click clears it.
    two->ModifyStyle(__EGCS_CHK_INDETERMINATE | __EGCS_CHECKED, __EGCS_CHK_MASK);
    EXPECT_EQ(2, two->GetCheck());
    // A two-state box in state 2 goes to 0 and not to 1, so the first click always leads out of
    // the indeterminate state.
    EXPECT_TRUE(Click(*two, 0, 0));
    EXPECT_EQ(0, two->GetCheck());

    // Shift and Ctrl clicks and a disabled cell leave the state.
    int completed = grid.m_nCompleted;
    Click(*two, 0, 0, MK_SHIFT);
    Click(*two, 0, 0, MK_CONTROL);
    two->ModifyStyle(__EGCS_NO_INPUT, 0);
    EXPECT_FALSE(Click(*two, 0, 0));
    EXPECT_EQ(0, two->GetCheck());
    // The unchanged count shows that these clicks did not complete any input, beyond leaving the
    // state as it was.
    EXPECT_EQ(completed, grid.m_nCompleted);
}

TEST_F(CheckCellGrid, SpaceReleaseCyclesAndEnterOnlyOnReadOnlyCells)
{
    CExtGridCellCheckBox* box = Box(2, 1);
    box->SetThreeState(true);
    grid.SetFocusedCell(CPoint(2, 1), true, true, false, false);
    struct Row
    {
        UINT key;
        bool down;
        bool readOnly;
        bool handled;
        // State after the event. The rows share one box and build on each other: 0, 1, 1, 2, 0, so
        // their order matters.
        int state;
    } rows[] = {
        {VK_SPACE, true, false, false, 0}, {VK_SPACE, false, false, true, 1}, {VK_RETURN, false, false, false, 1},
        {VK_RETURN, false, true, true, 2}, {VK_SPACE, false, true, true, 0},
    };
    for (const Row& r : rows)
    {
        // The first argument adds bits and the second removes them, so the read-only style is
        // switched both ways and never carries over.
        box->ModifyStyle(r.readOnly ? __EGCS_READ_ONLY : 0, r.readOnly ? 0 : __EGCS_READ_ONLY);
        EXPECT_EQ(r.handled, box->OnKeyEvent(grid, r.down, r.key, 1, 0)) << r.key << " " << r.down;
        EXPECT_EQ(r.state, box->GetCheck()) << r.key << " " << r.down;
    }
}

TEST_F(CheckCellGrid, BoolEditorUpAndDownSetTheValueAndSelectItsText)
{
    CExtGridCellBool cell;
    cell.SetBoolValue(true);
    // Read-only refers to the user's typing; the cell can still replace the text with
    // SetWindowText.
    HWND edit = ::CreateWindowEx(0, L"EDIT", L"True", WS_CHILD | WS_VISIBLE | ES_READONLY, 0, 0, 100, 20,
                                 grid.GetSafeHwnd(), NULL, NULL, NULL);
    ASSERT_NE((HWND)NULL, edit);
    ::SendMessage(edit, EM_SETSEL, 1, 2);
    // Up on true is consumed and leaves text and selection alone.
    EXPECT_TRUE(cell.FilterInplaceKey(edit, grid, VK_UP, 1, 0, true));
    DWORD start = 0, end = 0;
    ::SendMessage(edit, EM_GETSEL, (WPARAM)&start, (LPARAM)&end);
    // The partial selection from 1 to 2 is a marker: setting or selecting the text again would
    // have moved it.
    EXPECT_EQ(1u, start);
    EXPECT_EQ(2u, end);
    EXPECT_TRUE(cell.FilterInplaceKey(edit, grid, VK_DOWN, 1, 0, true));
    EXPECT_FALSE(cell.GetBoolValue());
    wchar_t text[16] = {};
    ::GetWindowText(edit, text, 16);
    EXPECT_STREQ(L"False", text);
    ::SendMessage(edit, EM_GETSEL, (WPARAM)&start, (LPARAM)&end);
    EXPECT_EQ(0u, start);
    // "False" has five characters, so 0 to 5 is the whole text.
    EXPECT_EQ(5u, end);
    // A disabled cell filters nothing.
    cell.ModifyStyle(__EGCS_NO_INPUT, 0);
    // The value is false at this point, so Up would have had something to change if the cell were
    // enabled.
    EXPECT_FALSE(cell.FilterInplaceKey(edit, grid, VK_UP, 1, 0, true));
    EXPECT_FALSE(cell.GetBoolValue());
    ::DestroyWindow(edit);
}
