// CExtGridBaseWnd: the keyboard. Focus movement and selection by cell, row
// and column units, scrolling where no unit moves, Tab handed to the dialog.
#include "ExtGridBaseWnd.h"

#include "ExtGridInputUtil.h"

namespace
{
// An open axis has no fixed last index. Callers then scroll or probe for skipped rows and columns
// instead of limiting the target by a count.
bool IsOpen(const CExtGridBaseWnd& grid, bool rows)
{
    return (rows ? grid.GetVertScrollType() : grid.GetHorzScrollType()) == CExtScrollItemWnd::SCROLL_TYPE_OPEN;
}

// Sent as the serving bar sends it: a scroll window takes scroll messages
// only from its own bars, so keys that came without one would move nothing.
void SendScroll(CExtGridBaseWnd& grid, UINT message, WPARAM code)
{
    CScrollBar* bar = grid.GetScrollBarCtrl(message == WM_HSCROLL ? SB_HORZ : SB_VERT);
    grid.SendMessage(message, code, (LPARAM)(bar != NULL ? bar->m_hWnd : NULL));
}
} // namespace

// In this and the two system key handlers, a true result from the hook means the key is used up
// and default processing is skipped.
void CExtGridBaseWnd::OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (!OnKeyEvent(false, nChar, nRepCnt, nFlags))
        Default();
}

void CExtGridBaseWnd::OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (!OnSysKeyEvent(true, nChar, nRepCnt, nFlags))
        Default();
}

void CExtGridBaseWnd::OnSysKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (!OnSysKeyEvent(false, nChar, nRepCnt, nFlags))
        Default();
}

// Follows every scroll made by a key. The content has moved under a resting pointer without a
// mouse message, so the hover must be refreshed by hand.
void CExtGridBaseWnd::AfterKeyScroll()
{
    EnsureFocusAvailable(true);
    UpdateHover(NULL);
}

// Moves the focus to `target` on one axis and applies the selection: Shift
// alone extends the last region (with the axis' range style), no modifier
// (or Ctrl for the page and end keys, as the caller allows) replaces it.
void CExtGridBaseWnd::ApplyKeyMove(bool rows, LONG target, int modifiers, bool ensureOther)
{
    DWORD style = GetScrollItemStyle(), unit = GetSelectionUnit();
    DWORD multi = rows ? GRID_MULTI_ROW_RANGES : GRID_MULTI_COLUMN_RANGES;
    INT count = GetSelectionRegionCount();
    CRect last = count > 0 ? GetSelectionRegion(false, count - 1)
                           : CRect(0, 0, unit == GRID_SEL_ROWS ? GetColumnCount() - 1 : 0,
                                   unit == GRID_SEL_COLUMNS ? GetRowCount() - 1 : 0);
    CRect region;
    bool reset = true, extend = false;
    if ((modifiers & zvgrid::KM_SHIFT) != 0)
    {
        // Nothing can be extended here, so the focus stays where it is too. MoveByPage avoids this
        // exit by dropping Shift beforehand.
        if ((style & multi) == 0 || count == 0)
            return;
        region = last;
        (rows ? region.bottom : region.right) = target;
        reset = false;
        extend = true;
    }
    else if (unit == GRID_SEL_CELLS)
        region = rows ? CRect(last.right, target, last.right, target) : CRect(target, last.bottom, target, last.bottom);
    else if (rows)
        region = unit == GRID_SEL_ROWS ? CRect(last.left, target, last.right, target) : CRect(0, target, 0, target);
    else
        region = unit == GRID_SEL_COLUMNS ? CRect(target, last.top, target, last.bottom) : CRect(target, 0, target, 0);
    CPoint focus = GetFocusedCell();
    CPoint cell = rows ? CPoint(std::max(focus.x, 0L), target) : CPoint(target, std::max(focus.y, 0L));
    bool cancelled = false;
    // The focus goes first because the change can be refused; the selection is then left untouched
    // and the two stay in step.
    SetFocusedCell(cell, !rows || ensureOther, rows || ensureOther, false, false, &cancelled);
    if (!cancelled)
        SelectRange(region, reset, extend, false);
}

// Handles one arrow key. It returns true even if nothing moved, which keeps the key from default
// processing. If the unit has no movement on this axis, or Ctrl is held, the arrow scrolls and
// leaves the move to nobody.
bool CExtGridBaseWnd::MoveAlongAxis(bool rows, int step, int modifiers)
{
    DWORD unit = GetSelectionUnit();
    bool moves =
        rows ? (unit == GRID_SEL_CELLS || unit == GRID_SEL_ROWS) : (unit == GRID_SEL_CELLS || unit == GRID_SEL_COLUMNS);
    UINT bar = rows ? WM_VSCROLL : WM_HSCROLL;
    WPARAM code = rows ? (step < 0 ? SB_LINEUP : SB_LINEDOWN) : (step < 0 ? SB_LINELEFT : SB_LINERIGHT);
    if (!moves || modifiers == zvgrid::KM_CTRL)
    {
        if (IsScrollEnabled(!rows))
        {
            SendScroll(*this, bar, code);
            AfterKeyScroll();
        }
        return true;
    }
    LONG count = rows ? GetRowCount() : GetColumnCount();
    CPoint focus = GetFocusedCell();
    LONG current = rows ? focus.y : focus.x;
    bool unset = current < 0;
    current = std::max(current, 0L);
    bool open = IsOpen(*this, rows);
    if (!open && count <= 0)
        return true;
    // An unset focus of -1 is taken as 0 and not stepped, so the first arrow press lands on index
    // 0 instead of 1.
    LONG target = current + (unset ? 0 : step);
    if (open)
    {
        // On an open axis index 0 is not necessarily the start of the data, so a step back from it
        // scrolls instead of stopping.
        if (step < 0 && current == 0)
        {
            SendScroll(*this, bar, code);
            AfterKeyScroll();
            return true;
        }
        // The next index is not available on the current page, so more data is scrolled in unless
        // the end has been reached.
        if (step > 0 && (rows ? IsRowSkipped(target, GRID_AREA_DATA) : IsColumnSkipped(target, GRID_AREA_DATA)))
        {
            if (!IsOpenRangeAtEnd(!rows))
            {
                SendScroll(*this, bar, code);
                AfterKeyScroll();
            }
            return true;
        }
    }
    else
        target = std::max(0L, std::min(count - 1, target));
    if (target == current && !unset)
        return true;
    if (modifiers != zvgrid::KM_NONE && modifiers != zvgrid::KM_SHIFT)
        return true;
    ApplyKeyMove(rows, target, modifiers, false);
    return true;
}

// Home and End act along the unit's own axis: through rows when rows are the unit, otherwise
// through columns. Ctrl scrolls the other axis to its end without choosing a new cell.
bool CExtGridBaseWnd::MoveToEnd(bool home, int modifiers)
{
    DWORD unit = GetSelectionUnit();
    bool ctrl = modifiers == zvgrid::KM_CTRL;
    if (unit == GRID_SEL_NONE)
    {
        if (ctrl)
            SendScroll(*this, WM_VSCROLL, home ? SB_TOP : SB_BOTTOM);
        else
            SendScroll(*this, WM_HSCROLL, home ? SB_LEFT : SB_RIGHT);
        AfterKeyScroll();
        return true;
    }
    bool rows = unit == GRID_SEL_ROWS;
    if (ctrl)
    {
        SendScroll(*this, rows ? WM_HSCROLL : WM_VSCROLL,
                   rows ? (home ? SB_LEFT : SB_RIGHT) : (home ? SB_TOP : SB_BOTTOM));
        AfterKeyScroll();
        return true;
    }
    // No last index can be computed on an open axis, so the scroll message does the jump.
    if (IsOpen(*this, rows))
    {
        SendScroll(*this, rows ? WM_VSCROLL : WM_HSCROLL,
                   rows ? (home ? SB_TOP : SB_BOTTOM) : (home ? SB_LEFT : SB_RIGHT));
        AfterKeyScroll();
        return true;
    }
    LONG count = rows ? GetRowCount() : GetColumnCount();
    if (count <= 0 || (modifiers != zvgrid::KM_NONE && modifiers != zvgrid::KM_SHIFT))
        return true;
    ApplyKeyMove(rows, home ? 0 : count - 1, modifiers, unit == GRID_SEL_CELLS);
    return true;
}

// Page keys first go to the edge of the visible page and turn the page only from there. Without a
// unit that moves by rows they just scroll.
bool CExtGridBaseWnd::MoveByPage(bool up, int modifiers)
{
    DWORD unit = GetSelectionUnit();
    if (unit == GRID_SEL_NONE || unit == GRID_SEL_COLUMNS)
    {
        if (modifiers == zvgrid::KM_NONE)
            SendScroll(*this, WM_VSCROLL, up ? SB_PAGEUP : SB_PAGEDOWN);
        else if (modifiers == zvgrid::KM_SHIFT && unit == GRID_SEL_NONE)
            SendScroll(*this, WM_HSCROLL, up ? SB_PAGELEFT : SB_PAGERIGHT);
        else if (modifiers == zvgrid::KM_SHIFT)
            SendScroll(*this, WM_VSCROLL, up ? SB_PAGEUP : SB_PAGEDOWN);
        else
            return true;
        AfterKeyScroll();
        return true;
    }
    LONG count = GetRowCount();
    bool open = IsOpen(*this, true);
    if (!open && count <= 0)
        return true;
    LONG focusRow = GetFocusedCell().y;
    LONG target = 0;
    if ((modifiers & zvgrid::KM_CTRL) != 0 && modifiers != zvgrid::KM_OTHER)
        target = up ? 0 : count - 1;
    else
    {
        LONG first = 0, last = 0, origin = 0;
        // The first pass looks at the current page; if the focus is at its edge, the page is
        // turned and the second pass reads the new range. With rows 10 to 19 visible and focus on
        // 12, Page Down goes to 19. Pressed again, it scrolls, and if 20 to 29 are then visible it
        // goes to 29.
        for (int pass = 0; pass < 2; ++pass)
        {
            GetVisibleRowRange(first, last, origin);
            CRect data = m_rcAreas[8];
            // The bottom row may be cut off. A point just inside the lower left corner of the data
            // area is tested, and if its cell reaches below the area, that row is not counted: 10
            // to 19 becomes 10 to 18. Very short pages are left alone so that a target remains.
            if (last - first + 1 > 2 && !data.IsRectEmpty())
            {
                CExtGridHitTestInfo bottom(CPoint(data.left + 1, data.bottom - 1));
                HitTest(bottom, false, false);
                if (bottom.IsDataCellHit() && bottom.m_rcExtra.bottom > data.bottom && bottom.m_nRowNo == last)
                    --last;
            }
            bool atEdge = focusRow >= first && focusRow <= last && (up ? focusRow <= first : focusRow >= last - 1);
            if (pass == 1 || !atEdge)
                break;
            if (IsScrollEnabled(false))
                SendScroll(*this, WM_VSCROLL, up ? SB_PAGEUP : SB_PAGEDOWN);
            UpdateHover(NULL);
        }
        target = up ? first : last;
    }
    if (!open)
        target = std::max(0L, std::min(count - 1, target));
    else
    {
        // The page of an open axis may hold fewer rows than its range suggests, so the target
        // walks back to the nearest row that is not skipped. If there is none, no row can hold the
        // focus.
        while (target >= 0 && IsRowSkipped(target, GRID_AREA_DATA))
            --target;
        if (target < 0)
        {
            ClearFocus(true);
            return true;
        }
    }
    if (target == focusRow || modifiers == zvgrid::KM_OTHER)
        return true;
    // Ctrl pages like no modifier; Ctrl+Shift extends like Shift.
    int mode = modifiers == zvgrid::KM_CTRL ? zvgrid::KM_NONE
                                            : (modifiers == zvgrid::KM_CTRL_SHIFT ? zvgrid::KM_SHIFT : modifiers);
    // ApplyKeyMove would ignore Shift without the range style or a region, and the key would seem
    // dead; here it moves like a plain page key instead.
    if (mode == zvgrid::KM_SHIFT && ((GetScrollItemStyle() & GRID_MULTI_ROW_RANGES) == 0 || IsSelectionEmpty()))
        mode = zvgrid::KM_NONE;
    ApplyKeyMove(true, target, mode, unit == GRID_SEL_CELLS);
    return true;
}

// False means the key is not a movement key and OnKeyDown should pass it on; it does not report
// whether the focus moved.
bool CExtGridBaseWnd::MoveFocusByKey(UINT key, int modifiers)
{
    switch (key)
    {
    case VK_UP:
        return MoveAlongAxis(true, -1, modifiers);
    case VK_DOWN:
        return MoveAlongAxis(true, 1, modifiers);
    case VK_LEFT:
        return MoveAlongAxis(false, -1, modifiers);
    case VK_RIGHT:
        return MoveAlongAxis(false, 1, modifiers);
    case VK_HOME:
        return MoveToEnd(true, modifiers);
    case VK_END:
        return MoveToEnd(false, modifiers);
    case VK_PRIOR:
        return MoveByPage(true, modifiers);
    case VK_NEXT:
        return MoveByPage(false, modifiers);
    }
    return false;
}

void CExtGridBaseWnd::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // A held-back press ignores keys instead of being cancelled by them, so it can still become a
    // drag or a click.
    if (m_nTrackingMode == 10)
        return;
    if (m_nTrackingMode != 0)
    {
        // In any other mode the key only ends the tracking and is swallowed. During a resize this
        // keeps the current extent, whichever key it was.
        SendMessage(WM_CANCELMODE);
        return;
    }
    if (OnKeyEvent(true, nChar, nRepCnt, nFlags))
        return;
    if (nChar == VK_TAB)
    {
        CWnd* parent = GetParent();
        // For WM_NEXTDLGCTL with a zero lParam, 1 goes to the previous control and 0 to the next.
        // This stands before the test for an empty grid so that the user can always tab out of
        // one.
        if (parent != NULL)
            parent->SendMessage(WM_NEXTDLGCTL, zvgrid::KeyDown(VK_SHIFT) ? 1 : 0, 0);
        return;
    }
    bool empty = (GetColumnCount() == 0 || GetRowCount() == 0);
    if (empty)
        return;
    if (nChar == VK_RETURN || nChar == VK_F2)
    {
        if (!OnEditKey(nChar))
            Default();
        return;
    }
    CPoint before = GetFocusedCell();
    if (!MoveFocusByKey(nChar, zvgrid::ReadModifiers()))
    {
        Default();
        return;
    }
    // Keys that moved nothing, or only scrolled, skip this extra refresh; the scrolling paths have
    // updated the hover themselves.
    if (GetFocusedCell() != before)
    {
        UpdateScrollBars();
        Invalidate();
        UpdateHover(NULL);
    }
}
