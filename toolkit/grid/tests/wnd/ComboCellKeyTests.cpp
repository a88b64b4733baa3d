// Combo cells under keys: typing a first letter picks the next item that
// starts with it, and an enumeration cell's editor steps through the items
// instead of taking typed text.
#include <gtest/gtest.h>

#include <vector>

#include "ExtGridCellCombo.h"
#include "ExtGridWnd.h"
#include "GridWndTestUtil.h"
#include "paint/PaintManager.h"

namespace
{
// Feeds keys and mouse messages to a combo cell that the fixture owns outside the grid. In the
// normal mode OnKeyEvent searches the items by first letter; in enumeration mode the two filter
// functions move the selection and rewrite the edit control. The five items and their order are
// shared by both tests, and the tables run as one sequence in which every row starts from the
// selection the last one left. The grid provides the styles and counts completed inputs.
class CComboGrid : public CExtGridWnd
{
public:
    int m_nCompleted = 0;
    void OnCellInputComplete(CExtGridCell& cell, LONG column, LONG row, INT columnType, INT rowType,
                             HWND editor) override
    {
        m_nCompleted++;
        CExtGridWnd::OnCellInputComplete(cell, column, row, columnType, rowType, editor);
    }
};

// The stored form is the only way into enumeration mode.
void MakeEnum(CExtGridCellComboBox& cell)
{
    CMemFile file;
    {
        // Leaving the block closes the archive and flushes its buffer, so the length read next is
        // complete.
        CArchive ar(&file, CArchive::store);
        cell.Serialize(ar);
    }
    const UINT size = (UINT)file.GetLength();
    // Detach hands the buffer over and leaves the file empty, which is why the size is taken
    // first. The buffer now has to be freed here.
    BYTE* bytes = file.Detach();
    // Counted from the end because the items before it vary in length. A field added to the end of
    // the stored form would shift this position.
    bytes[size - 2] = 1; // mode byte, before the image-list byte
    // Attaches to the buffer without copying or owning it, so the buffer may be freed only after
    // loading.
    CMemFile in(bytes, size);
    {
        CArchive ar(&in, CArchive::load);
        cell.Serialize(ar);
    }
    free(bytes);
}

class ComboKeys : public testing::Test
{
protected:
    CComboGrid grid;
    CExtGridCellComboBox cell;
    HWND edit = NULL;
    void SetUp() override
    {
        g_PaintManagerHolder.InstallPaintManager(new CExtPaintManager);
        ASSERT_TRUE(MakeGridWindow(grid, CExtGridBaseWnd::GRID_SEL_CELLS, 400, 300));
        grid.InsertColumns(0, 2, false);
        grid.InsertRows(0, 2, false);
        grid.SetFocusedCell(CPoint(1, 1), false, false, false, false);
        // The indexes used in the tables come from this order: red 0, Rose 1, blue 2, the empty
        // text 3, green 4.
        for (LPCTSTR text : {_T("red"), _T("Rose"), _T("blue"), _T(""), _T("green")})
            cell.AddString(text);
        // Bit 1 of the flags marks an item as enabled.
        cell.GetItem(4)->m_nFlags &= ~1; // green is disabled
        edit = ::CreateWindowEx(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE, 0, 0, 100, 20, grid.GetSafeHwnd(), NULL, NULL,
                                NULL);
    }
    void TearDown() override
    {
        ::DestroyWindow(edit);
        // The edit control is a child of the grid window, so it is destroyed first; destroying the
        // grid would take it along and leave a stale handle.
        grid.DestroyWindow();
        g_PaintManagerHolder.InstallPaintManager(NULL);
    }
    CString EditText()
    {
        TCHAR buf[32] = {};
        ::GetWindowText(edit, buf, 32);
        return buf;
    }
    bool AllSelected()
    {
        DWORD start = 0, end = 0;
        ::SendMessage(edit, EM_GETSEL, (WPARAM)&start, (LPARAM)&end);
        const DWORD length = (DWORD)::GetWindowTextLength(edit);
        // Empty text does not count as selected, since start and end would both be 0 without any
        // selection.
        return length > 0 && start == 0 && end == length;
    }
};
} // namespace

TEST_F(ComboKeys, TypingAFirstLetterPicksTheNextEnabledItemStartingWithIt)
{
    struct Case
    {
        UINT key;
        bool consumed;
        // The search starts after the current item, ignores case and wraps: r gives red, R gives
        // Rose, r gives red again. A second b finds nothing but the current item and is not
        // consumed.
        INT current;
    } cases[] = {
        {'r', true, 0},  {'R', true, 1},  {'r', true, 0},
        {'B', true, 2},  {'b', false, 2}, {'g', false, 2}, // green is disabled
        {'x', false, 2},
    };
    int completed = 0;
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.consumed, cell.OnKeyEvent(grid, true, c.key, 1, 0)) << (char)c.key;
        EXPECT_EQ(c.current, cell.GetCurSel()) << (char)c.key;
        completed += c.consumed ? 1 : 0;
    }
    // Four keys were consumed and each completed one input; the refused ones reported nothing.
    EXPECT_EQ(completed, grid.m_nCompleted);
    CString text;
    cell.GetText(text);
    EXPECT_STREQ(_T("blue"), text);
    // key releases, cells that type into their editor and disabled cells do not search
    EXPECT_FALSE(cell.OnKeyEvent(grid, false, 'r', 1, 0));
    cell.ModifyStyleEx(__EGCS_EX_NO_TYPING_EDIT);
    cell.OnKeyEvent(grid, true, 'r', 1, 0);
    // Taken off again so that the next refusal comes from the disabled style alone.
    cell.ModifyStyleEx(0, __EGCS_EX_NO_TYPING_EDIT);
    cell.ModifyStyle(__EGCS_NO_INPUT);
    EXPECT_FALSE(cell.OnKeyEvent(grid, true, 'r', 1, 0));
    EXPECT_EQ(2, cell.GetCurSel());
}

TEST_F(ComboKeys, AnEnumerationEditorStepsThroughTheItemsInsteadOfTyping)
{
    // outside enumeration mode the editor types as usual
    EXPECT_FALSE(cell.FilterInplaceMessage(edit, grid, WM_CHAR, 'b', 1));
    EXPECT_FALSE(cell.FilterInplaceKey(edit, grid, VK_UP, 1, 0, true));
    // Stores and reloads the cell, so the starting selection is set after it.
    MakeEnum(cell);
    ASSERT_TRUE(cell.IsEnumMode());
    cell.SetCurSel(1, true);
    struct Case
    {
        const char* what;
        UINT message;
        // For the wheel the high word is the signed turn: 120 moves to the next item, -120 to the
        // previous one, 0 nowhere.
        WPARAM wParam;
        // Starting from 1: 2, 1, 2, 1, 1, 4, 4, 4, 3. The letter g reaches the disabled green
        // here, which the search outside the editor skips.
        INT current;
        bool selectsAll;
    } cases[] = {
        {"Up takes the next item", WM_KEYDOWN, VK_UP, 2, true},
        {"Down the previous", WM_KEYDOWN, VK_DOWN, 1, true},
        {"wheel forward: next", WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 2, false},
        {"wheel back: previous", WM_MOUSEWHEEL, MAKEWPARAM(0, (WORD)(SHORT)-120), 1, false},
        {"no turn", WM_MOUSEWHEEL, 0, 1, false},
        {"a letter searches every item", WM_CHAR, 'g', 4, true},
        {"other characters are swallowed", WM_CHAR, '#', 4, false},
        {"Delete is swallowed", WM_KEYDOWN, VK_DELETE, 4, false},
        {"a double-click takes the previous item", WM_LBUTTONDBLCLK, MK_LBUTTON, 3, false},
    };
    for (const Case& c : cases)
    {
        ::SetWindowText(edit, _T("typed"));
        ::SendMessage(edit, EM_SETSEL, 1, 2);
        // Keys and other messages enter through different functions, so each row is sent to the
        // one that handles its kind.
        const bool consumed = c.message == WM_KEYDOWN ? cell.FilterInplaceKey(edit, grid, (UINT)c.wParam, 1, 0, true)
                                                      : cell.FilterInplaceMessage(edit, grid, c.message, c.wParam, 0);
        EXPECT_TRUE(consumed) << c.what;
        EXPECT_EQ(c.current, cell.GetCurSel()) << c.what;
        // The text was reset to "typed" beforehand, so any other content was written by the cell.
        // The last row ends on the empty item and changes the text to nothing.
        const bool changed = EditText() != _T("typed");
        if (changed)
        {
            EXPECT_EQ(CString(cell.GetItemText(c.current)), EditText()) << c.what;
        }
        // The selection counts only where the text changed; for swallowed messages both sides are
        // false.
        EXPECT_EQ(c.selectsAll && changed, AllSelected() && changed) << c.what;
    }
    // with the grid's bit 0x40 the arrows leave the items alone
    grid.ModifyGridStyle(0x40, 0, false);
    EXPECT_FALSE(cell.FilterInplaceKey(edit, grid, VK_UP, 1, 0, true));
    // Still the item the double-click left, so the refused key did not move the selection.
    EXPECT_EQ(3, cell.GetCurSel());
}
