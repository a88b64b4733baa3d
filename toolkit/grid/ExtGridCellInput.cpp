// CExtGridCell: mouse, keys and buttons. Check-box toggling, header-click
// sorting handed to the grid's press tracking, the four cell buttons with
// their states, F4 and Alt+Down opening the drop-down list, and typed
// characters starting an edit.
#include "ExtGridCell.h"

#include "ExtGridInputUtil.h"
#include "ExtGridSortOrder.h"
#include "ExtGridWnd.h"

// Turns clicks, key presses and button presses on a cell into check-state changes, drop-down
// lists, value steps, header sorting or the start of an edit. A true result reports the event as
// used, false leaves it to the caller. Mouse and keyboard meet in ApplyCheckState, OnButtonPressed
// and TrackDropDownList, and the check and pressed states live in the cell's style bits. The
// grid's own hooks run first for buttons but last for check boxes, and OnCellInputComplete tells
// the grid about a toggle or a step.
typedef CExtGridHitTestInfo H;
using zvgrid::FocusAndSelect;

namespace
{
// Stops mouse and key handling at the top of the handlers; GetButtonState also uses it to report
// buttons as disabled.
bool IsDisabled(const CExtGridCell& cell)
{
    return (cell.GetStyle() & __EGCS_NO_INPUT) != 0;
}

bool HasCheckBox(const CExtGridCell& cell)
{
    return (cell.GetStyle() & __EGCS_CHK_MASK) != 0;
}

} // namespace

void zvgrid::FocusAndSelect(CExtGridWnd& grid, LONG column, LONG row)
{
    CPoint cell(column, row);
    // The bounds are inclusive: in a grid of 4 columns, row selection of row 5 gives (0, 5, 3, 5),
    // and a single cell has equal left and right. Width() or IsRectEmpty() would therefore mislead
    // here.
    CRect wanted(column, row, column, row);
    DWORD unit = grid.GetSelectionUnit();
    if (unit == CExtGridBaseWnd::GRID_SEL_ROWS)
        wanted = CRect(0, row, grid.GetColumnCount() - 1, row);
    else if (unit == CExtGridBaseWnd::GRID_SEL_COLUMNS)
        wanted = CRect(column, 0, column, grid.GetRowCount() - 1);
    // Focus and selection are set only when they differ from what is wanted, so a click on the
    // cell that already has both causes neither change again.
    if (grid.GetFocusedCell() != cell)
        grid.SetFocusedCell(cell, true, true, false, false);
    if (grid.GetSelectionRegionCount() != 1 || grid.GetSelectionRegion(true, -1) != wanted)
        grid.SelectRange(wanted, true, false, false);
    grid.RequestRepaint();
}

namespace
{
bool FocusedRects(CExtGridWnd& grid, CRect& extra, CRect& cell)
{
    CPoint focus = grid.GetFocusedCell();
    return grid.CalcCellRects(focus.x, focus.y, 0, 0, &cell, &extra);
}

bool OpenDropDown(CExtGridCell& cell, CExtGridWnd& grid)
{
    CRect extra, rc;
    // Without rectangles there is nowhere to place the list, yet the key still counts as used.
    if (!FocusedRects(grid, extra, rc))
        return true;
    CPoint focus = grid.GetFocusedCell();
    // The two zeros are the column and row type of the inner data area, where the focused cell
    // lies.
    cell.TrackDropDownList(grid, extra, rc, focus.x, focus.y, 0, 0);
    return true;
}

// Toggles the focused check-box cell as a click on its box does.
bool ToggleFocused(CExtGridCell& cell, CExtGridWnd& grid)
{
    CPoint focus = grid.GetFocusedCell();
    CRect extra, rc;
    FocusedRects(grid, extra, rc);
    // An indeterminate cell carries the checked bit too, so toggling it gives 0, and the next
    // toggle gives 1.
    cell.ApplyCheckState((cell.GetStyle() & __EGCS_CHECKED) != 0 ? 0 : 1, grid, focus.x, focus.y, 0, 0, rc);
    grid.OnCellInputComplete(cell, focus.x, focus.y, 0, 0);
    return true;
}

// The grid style bit that lets a header of this band sort.
DWORD SortBitOfBand(const CExtGridHitTestInfo& hit)
{
    INT ct = hit.GetColumnType(), rt = hit.GetRowType();
    if (ct == 0)
        return rt < 0 ? 0x800000 : 0x1000000;
    return ct < 0 ? 0x2000000 : 0x4000000;
}

bool OuterCellClick(CExtGridCell& cell, CExtGridWnd& grid, const CExtGridHitTestInfo& hit, UINT flags)
{
    // Hits on an edge are refused here, so only the body of an outer cell starts sorting or press
    // tracking.
    if ((hit.m_dwAreaFlags & H::AREA_OUTER) == 0 || (hit.m_dwAreaFlags & H::EDGE_MASK) != 0 ||
        grid.GetDataProvider() == NULL)
        return false;
    bool outerColumn = hit.GetColumnType() != 0, corner = hit.IsCornerHit();
    // Sorting needs both the cell's consent and the grid's style bit for the band. Press tracking
    // below is decided separately, so a header may show the press without sorting.
    bool sorting =
        !corner && (cell.GetStyleEx() & __EGCS_EX_DISABLE_SORT) == 0 && (grid.GetGridStyle() & SortBitOfBand(hit)) != 0;
    DWORD trackBit = outerColumn ? 0x100 : 0x40;
    bool tracking =
        !corner && (cell.GetStyleEx() & __EGCS_EX_NO_HEADER_TRACKING) == 0 && (grid.GetGridStyleEx() & trackBit) != 0;
    if (!sorting && !tracking)
        return false;
    // Shift merges the new key into the present sort order only where the grid style allows it for
    // this direction; otherwise the flag stays false.
    bool merge = (flags & MK_SHIFT) != 0 && (grid.GetGridStyle() & (outerColumn ? 0x400000 : 0x200000)) != 0;
    CExtGridDataSortOrder order;
    // A cell at the left or right sorts by its row, a header or footer by its column.
    if (sorting)
        order.Add(outerColumn ? hit.m_nRowNo : hit.m_nColNo, true);
    // The order lives on this stack frame, so the pointer is good only during the call. Null means
    // tracking without a sort.
    grid.TrackOuterCellClick(&cell, hit, 1, flags, tracking, sorting ? &order : NULL, merge, outerColumn);
    return true;
}
} // namespace

bool CExtGridCell::OnMouseClick(CExtGridWnd& wndGrid, const CExtGridHitTestInfo& htInfo, UINT nButton, UINT nEvent,
                                UINT nFlags)
{
    if (IsDisabled(*this) || nButton != 1 || (nEvent != 1 && nEvent != 2))
        return false;
    // Buttons and check boxes react to plain clicks only. With Shift the click falls through to
    // the outer-cell path, with Ctrl it is left unused.
    if ((nFlags & (MK_SHIFT | MK_CONTROL)) == 0)
    {
        if ((htInfo.m_dwAreaFlags & H::PART_BUTTON) != 0)
            return wndGrid.TrackCellButton(this, CExtGridHitTestInfo(htInfo));
        if ((htInfo.m_dwAreaFlags & H::PART_CHECK) != 0 && HasCheckBox(*this))
        {
            LONG column = htInfo.m_nColNo, row = htInfo.m_nRowNo;
            INT ct = htInfo.GetColumnType(), rt = htInfo.GetRowType();
            // Only inner cells can take focus and selection; a check box in a header toggles
            // without moving either.
            if (ct == 0 && rt == 0)
                FocusAndSelect(wndGrid, column, row);
            ApplyCheckState((GetStyle() & __EGCS_CHECKED) != 0 ? 0 : 1, wndGrid, column, row, ct, rt, htInfo.m_rcItem);
            wndGrid.OnCellInputComplete(*this, column, row, ct, rt);
            return true;
        }
    }
    if ((nFlags & MK_CONTROL) != 0)
        return false;
    return OuterCellClick(*this, wndGrid, htInfo, nFlags);
}

// nState is 0 unchecked, 1 checked, 2 indeterminate. The style changes first, and the grid's hook
// then has the final say on the result, being called even when the style stayed the same.
bool CExtGridCell::ApplyCheckState(INT nState, CExtGridWnd& wndGrid, LONG nColNo, LONG nRowNo, INT nColType,
                                   INT nRowType, const RECT& rcCell)
{
    DWORD style = GetStyle();
    if ((style & __EGCS_CHK_MASK) == 0)
        return false;
    // Any kind other than radio falls back to a plain check box, which is how an indeterminate
    // cell returns to the two-state look for states 0 and 1.
    DWORD kind = (style & __EGCS_CHK_MASK) == __EGCS_CHK_RADIO ? __EGCS_CHK_RADIO : __EGCS_CHK_CHECK;
    // A radio button has no third state, so the request is refused before anything changes.
    if (kind == __EGCS_CHK_RADIO && nState == 2)
        return false;
    // The kind bits are in both the added and the removed mask: the old kind has to be cleared
    // before the new one is set.
    if (nState == 0)
        ModifyStyle(kind, __EGCS_CHECKED | __EGCS_CHK_MASK);
    else
        ModifyStyle(nState == 1 ? kind | __EGCS_CHECKED : __EGCS_CHK_INDETERMINATE | __EGCS_CHECKED, __EGCS_CHK_MASK);
    SetEmpty(false);
    if (GetStyle() != style && wndGrid.GetSafeHwnd() != NULL)
        wndGrid.InvalidateRect(&rcCell);
    return wndGrid.OnApplyCheckState(*this, nState, nColNo, nRowNo, nColType, nRowType);
}

// Button types are 0 ellipsis, 1 drop-down, 2 up and 3 down. The outputs are cleared first, so
// they are defined even when the result is false for a bad type or an absent button.
bool CExtGridCell::GetButtonState(const CExtGridWnd&, INT nButtonType, bool& bEnabled, bool& bPressed,
                                  bool& bTracksUntilRelease, UINT& nRepeatDelay) const
{
    bEnabled = bPressed = bTracksUntilRelease = false;
    nRepeatDelay = 0;
    struct Row
    {
        DWORD present, pressed;
        bool tracks;
        UINT delay;
    } rows[] = {{__EGCS_BUTTON_ELLIPSIS, __EGCS_PRESSED_ELLIPSIS, true, 0},
                {__EGCS_BUTTON_DROPDOWN, __EGCS_PRESSED_DROPDOWN, false, 0},
                {__EGCS_BUTTON_UPDOWN, __EGCS_PRESSED_UP, true, 300},
                {__EGCS_BUTTON_UPDOWN, __EGCS_PRESSED_DOWN, true, 300}};
    if (nButtonType < 0 || nButtonType > 3)
        return false;
    const Row& r = rows[nButtonType];
    DWORD style = GetStyle();
    if ((style & r.present) == 0)
        return false;
    // The step buttons are enabled only while a step is possible, so a cell at its limit shows
    // that button as disabled.
    bEnabled = !IsDisabled(*this) && (nButtonType < 2 || (nButtonType == 2 ? CanStepUp() : CanStepDown()));
    bPressed = (style & r.pressed) != 0;
    bTracksUntilRelease = r.tracks;
    nRepeatDelay = r.delay;
    return true;
}

DWORD CExtGridCell::SetButtonPressed(INT nButtonType, bool bPressed)
{
    static const DWORD present[] = {__EGCS_BUTTON_ELLIPSIS, __EGCS_BUTTON_DROPDOWN, __EGCS_BUTTON_UPDOWN,
                                    __EGCS_BUTTON_UPDOWN};
    static const DWORD pressed[] = {__EGCS_PRESSED_ELLIPSIS, __EGCS_PRESSED_DROPDOWN, __EGCS_PRESSED_UP,
                                    __EGCS_PRESSED_DOWN};
    DWORD style = GetStyle();
    // The range test must come first, since the type indexes the tables. A refused call returns
    // the style unchanged.
    if (nButtonType < 0 || nButtonType > 3 || (style & present[nButtonType]) == 0)
        return style;
    return bPressed ? ModifyStyle(pressed[nButtonType], 0) : ModifyStyle(0, pressed[nButtonType]);
}

bool CExtGridCell::OnButtonPressed(CExtGridWnd& wndGrid, INT nButtonType, const RECT& rcCellExtra, const RECT& rcCell,
                                   LONG nColNo, LONG nRowNo, INT nColType, INT nRowType)
{
    if (wndGrid.OnCellButtonPressed(*this, nButtonType, rcCellExtra, rcCell, nColNo, nRowNo, nColType, nRowType))
        return true;
    // Taken before the action, so that the window can be tested afterwards without going through
    // wndGrid.
    HWND hWnd = wndGrid.GetSafeHwnd();
    if (nColType == 0 && nRowType == 0)
        FocusAndSelect(wndGrid, nColNo, nRowNo);
    bool acted = false;
    if (nButtonType == 1)
    {
        // Paints the button's present state before the list opens.
        wndGrid.InvalidateRect(&rcCellExtra);
        wndGrid.UpdateNow();
        TrackDropDownList(wndGrid, rcCellExtra, rcCell, nColNo, nRowNo, nColType, nRowType);
        acted = true;
    }
    else if (nButtonType == 2 || nButtonType == 3)
    {
        bool enabled = false, pressed = false, tracks = false;
        UINT delay = 0;
        bool up = nButtonType == 2;
        // GetButtonState supplies the checks for presence and for disabled cells; a step that
        // fails reports no input to the grid.
        if (GetButtonState(wndGrid, nButtonType, enabled, pressed, tracks, delay) && enabled &&
            (up ? CanStepUp() && StepUp() : CanStepDown() && StepDown()))
        {
            wndGrid.OnCellInputComplete(*this, nColNo, nRowNo, nColType, nRowType);
            acted = true;
        }
    }
    // The action may have destroyed the grid: touch it only when it lives.
    if (!::IsWindow(hWnd) || !acted)
        return acted;
    wndGrid.InvalidateRect(&rcCellExtra);
    if (nButtonType == 1)
        wndGrid.UpdateNow();
    return true;
}

bool CExtGridCell::OnUpDownButtonClick(CExtGridWnd& wndGrid, INT nButtonType, bool bPressed, LONG nTickCounter,
                                       const RECT& rcButton, const RECT& rcRepaint, const RECT& rcCell, LONG nColNo,
                                       LONG nRowNo, INT nColType, INT nRowType)
{
    // The grid's hook sees every call, released or pressed, and a true result replaces the default
    // step.
    if (wndGrid.OnUpDownRepeat(*this, nButtonType, bPressed, nTickCounter, rcButton, rcRepaint, rcCell, nColNo, nRowNo,
                               nColType, nRowType))
        return true;
    if (!bPressed || (nButtonType != 2 && nButtonType != 3))
        return false;
    bool enabled = false, pressed = false, tracks = false;
    UINT delay = 0;
    bool up = nButtonType == 2;
    // The state is read anew on each call, so repeating ends by itself once the cell can step no
    // further.
    if (!GetButtonState(wndGrid, nButtonType, enabled, pressed, tracks, delay) || !enabled ||
        !(up ? CanStepUp() && StepUp() : CanStepDown() && StepDown()))
        return false;
    wndGrid.OnCellInputComplete(*this, nColNo, nRowNo, nColType, nRowType);
    wndGrid.InvalidateRect(&rcRepaint);
    return true;
}

// Base cells have no value to step. A cell with up and down buttons must override both the Can
// test and the matching step, because callers need both to be true.
bool CExtGridCell::CanStepUp() const
{
    return false;
}

bool CExtGridCell::CanStepDown() const
{
    return false;
}

bool CExtGridCell::StepUp()
{
    return false;
}

bool CExtGridCell::StepDown()
{
    return false;
}

bool CExtGridCell::OnSysKeyEvent(CExtGridWnd& wndGrid, bool bKeyDownEvent, UINT nChar, UINT, UINT)
{
    if (IsDisabled(*this) || !bKeyDownEvent)
        return false;
    bool altAlone = zvgrid::KeyDown(VK_MENU) && !zvgrid::KeyDown(VK_CONTROL) && !zvgrid::KeyDown(VK_SHIFT);
    if (!altAlone || (GetStyle() & __EGCS_BUTTON_DROPDOWN) == 0)
        return false;
    // Alt+Up is used up without effect, so it does not reach other handling while the cell has a
    // drop-down button.
    if (nChar == VK_UP)
        return true;
    return nChar == VK_DOWN && OpenDropDown(*this, wndGrid);
}

bool CExtGridCell::OnKeyEvent(CExtGridWnd& wndGrid, bool bKeyDownEvent, UINT nChar, UINT, UINT)
{
    if (IsDisabled(*this))
        return false;
    DWORD style = GetStyle();
    if (!bKeyDownEvent)
    {
        // Check boxes toggle on key release. Enter does so only in read-only cells; elsewhere it
        // is left to the caller.
        bool toggles = nChar == VK_SPACE || (nChar == VK_RETURN && (style & __EGCS_READ_ONLY) != 0);
        return toggles && HasCheckBox(*this) && ToggleFocused(*this, wndGrid);
    }
    // F4 has to be tested before the function-key range below, which would turn it away. Any
    // modifier leaves it unused, and the drop-down button wins over the ellipsis.
    if (nChar == VK_F4)
    {
        if (zvgrid::ReadModifiers() != zvgrid::KM_NONE)
            return false;
        if ((style & __EGCS_BUTTON_DROPDOWN) != 0)
            return OpenDropDown(*this, wndGrid);
        if ((style & __EGCS_BUTTON_ELLIPSIS) != 0)
        {
            CRect extra, rc;
            FocusedRects(wndGrid, extra, rc);
            CPoint focus = wndGrid.GetFocusedCell();
            OnButtonPressed(wndGrid, 0, extra, rc, focus.x, focus.y, 0, 0);
            return true;
        }
        return false;
    }
    static const UINT kNavigation[] = {VK_BACK, VK_TAB,  VK_RETURN, VK_ESCAPE, VK_PRIOR, VK_NEXT,   VK_END,
                                       VK_HOME, VK_LEFT, VK_UP,     VK_RIGHT,  VK_DOWN,  VK_INSERT, VK_DELETE};
    for (UINT key : kNavigation)
        if (nChar == key)
            return false;
    if (nChar >= VK_F1 && nChar <= VK_F12)
        return false;
    // Both grid style bits must be set, hence the comparison with the whole mask instead of a test
    // for non-zero.
    if ((wndGrid.GetGridStyle() & 0x8000010) != 0x8000010 || (GetStyleEx() & __EGCS_EX_NO_TYPING_EDIT) != 0)
        return false;
    CString text;
    MSG msg;
    // TranslateMessage posts WM_CHAR before the key-down is dispatched, so the typed characters
    // already wait in the queue. They are removed and handed to the editor as its starting text:
    // typing "a" opens the edit with "a". Keys that yield no character leave the text empty and
    // start nothing.
    while (::PeekMessage(&msg, wndGrid.GetSafeHwnd(), WM_CHAR, WM_CHAR, PM_REMOVE))
        text += (TCHAR)msg.wParam;
    if (text.IsEmpty())
        return false;
    CPoint focus = wndGrid.GetFocusedCell();
    return wndGrid.EditCell(focus.x, focus.y, 0, 0, true, text);
}
