// CExtGridWnd: the cell appearance hooks with their neutral answers, the
// cell rectangles with every part of the cell's layout, the scroll-state
// filter for the provider, and the hovered cell's tip and content popup.
#include "ExtGridCell.h"
#include "ExtGridWnd.h"
#include "menus/PopupTipWnd.h"

namespace
{
// Slots of CExtGridCell::CalcLayout's rectangle array.
enum LayoutSlot
{
    // The order is a contract with CalcLayout, which fills the array by position; moving an entry
    // would hand callers the wrong rectangle.
    SLOT_REST,
    SLOT_TEXT,
    SLOT_FOCUS_ARROW,
    SLOT_ICON,
    SLOT_CHECK,
    SLOT_SORT_ARROW,
    SLOT_BUTTON_UP,
    SLOT_BUTTON_DOWN,
    SLOT_BUTTON_DROPDOWN,
    SLOT_BUTTON_ELLIPSIS,
    // Not a slot: it gives the length of the array passed to CalcLayout, so it has to stay last.
    SLOT_COUNT,
};
} // namespace

// ---------------------------------------------------------------------------
// Cell hooks

bool CExtGridWnd::OnPaintCellText(const CExtGridCell&, CDC&, LONG, LONG, INT, INT, const RECT&, DWORD, DWORD, INT)
{
    // False means the text was not painted here, which leaves the painting to the cell. A derived
    // grid that paints the text itself returns true.
    return false;
}

HFONT CExtGridWnd::OnGetPaintFont(const CExtGridCell&, LONG, LONG, INT, INT, bool& destroy)
{
    // No font is supplied, so there is none to destroy; the flag is set explicitly because it is
    // an output of the caller.
    destroy = false;
    return NULL;
}

COLORREF CExtGridWnd::OnGetTextColor(const CExtGridCell&, CDC*, LONG, LONG, INT, INT, DWORD, DWORD)
{
    // All bits set cannot be an RGB value, whose top byte is zero, so it is free to mean that no
    // colour is supplied. Black, being 0, stays available as a real answer.
    return COLORREF(-1);
}

COLORREF CExtGridWnd::OnGetBkColor(const CExtGridCell&, LONG, LONG, INT, INT, DWORD, DWORD)
{
    return COLORREF(-1);
}

bool CExtGridWnd::OnGetTooltipText(const CExtGridCell&, const CExtGridHitTestInfo&, CString&)
{
    // The string is left as it came in, as no text is supplied.
    return false;
}

bool CExtGridWnd::OnPaintCellBackground(const CExtGridCell&, CDC&, LONG, LONG, LONG, LONG, INT, INT, const RECT&,
                                        const RECT&, const RECT&, DWORD, DWORD)
{
    return false;
}

bool CExtGridWnd::OnPaintCellForeground(const CExtGridCell&, CDC&, LONG, LONG, LONG, LONG, INT, INT, const RECT&,
                                        const RECT&, const RECT&, DWORD, DWORD)
{
    return false;
}

// ---------------------------------------------------------------------------
// Cell rectangles

bool CExtGridWnd::CalcCellRects(LONG column, LONG row, INT columnType, INT rowType, RECT* cell, RECT* cellExtra,
                                RECT* text, RECT* rest, RECT* icon, RECT* check, RECT* buttonEllipsis,
                                RECT* buttonDropDown, RECT* buttonUp, RECT* buttonDown, RECT* focusArrow,
                                RECT* sortArrow)
{
    RECT* out[] = {cell,           cellExtra,      text,     rest,       icon,       check,
                   buttonEllipsis, buttonDropDown, buttonUp, buttonDown, focusArrow, sortArrow};
    // Every requested rectangle is emptied first, so a caller that ignores the result, or asks
    // about a position without a cell, reads empty rectangles and not old contents. Any of the
    // twelve pointers may be NULL.
    for (RECT* r : out)
        if (r != NULL)
            ::SetRectEmpty(r);
    CRect rcCell, rcExtra;
    // The extra rectangle comes before the cell rectangle in this call, the reverse of this
    // method's own parameter order.
    if (!CalcCellRect(column, row, columnType, rowType, &rcExtra, &rcCell))
        return false;
    if (cell != NULL)
        *cell = rcCell;
    if (cellExtra != NULL)
        *cellExtra = rcExtra;
    CExtGridCell* object = GetCell(column, row, columnType, rowType);
    // The position is valid even without a cell object or a window, so the result is true with
    // just the two outer rectangles filled. The window is also needed for the device context
    // below.
    if (object == NULL || GetSafeHwnd() == NULL)
        return true;
    // Negative types lie left or top, positive ones right or bottom. Column type -1 with row type
    // 0 gives outer and left; -1 with -1 is a corner and gives outer, left and top.
    DWORD area = (columnType == 0 && rowType == 0) ? CExtGridHitTestInfo::AREA_DATA
                                                   : CExtGridHitTestInfo::AREA_OUTER |
                                                         (columnType < 0   ? CExtGridHitTestInfo::AREA_LEFT
                                                          : columnType > 0 ? CExtGridHitTestInfo::AREA_RIGHT
                                                                           : 0) |
                                                         (rowType < 0   ? CExtGridHitTestInfo::AREA_TOP
                                                          : rowType > 0 ? CExtGridHitTestInfo::AREA_BOTTOM
                                                                        : 0);
    CClientDC dc(this);
    CRect parts[SLOT_COUNT];
    object->CalcLayout(*this, dc, column, row, columnType, rowType, rcExtra, rcCell, parts, area);
    // Pairs each output pointer with its slot, because the parameters and the slots come in
    // different orders. A new part needs an entry here, in the slot list and in the list of
    // rectangles emptied above.
    const struct
    {
        RECT* target;
        int slot;
    } map[] = {
        {text, SLOT_TEXT},
        {rest, SLOT_REST},
        {icon, SLOT_ICON},
        {check, SLOT_CHECK},
        {buttonEllipsis, SLOT_BUTTON_ELLIPSIS},
        {buttonDropDown, SLOT_BUTTON_DROPDOWN},
        {buttonUp, SLOT_BUTTON_UP},
        {buttonDown, SLOT_BUTTON_DOWN},
        {focusArrow, SLOT_FOCUS_ARROW},
        {sortArrow, SLOT_SORT_ARROW},
    };
    for (const auto& m : map)
        if (m.target != NULL)
            *m.target = parts[m.slot];
    return true;
}

// ---------------------------------------------------------------------------
// Scroll state handed to the provider

bool CExtGridWnd::OnScrollStateChanging(const SCROLLSTATE& next, const SCROLLSTATE& cached)
{
    // The parameters are const, so the filtering works on copies, and the provider is given
    // pointers to these copies.
    SCROLLSTATE n = next, o = cached;
    // An axis that scrolls by pixels or not at all is cleared in both states, so it shows the
    // provider no difference; only the other scroll types are reported.
    if (GetHorzScrollType() <= SCROLL_TYPE_PIXEL)
    {
        n.ClearH();
        o.ClearH();
    }
    if (GetVertScrollType() <= SCROLL_TYPE_PIXEL)
    {
        n.ClearV();
        o.ClearV();
    }
    // While open-ended bars are updated the old half stands, so the provider
    // sees no change it would answer by loading data.
    if ((m_nStateBits & 2) != 0)
        n.AssignH(o);
    if ((m_nStateBits & 4) != 0)
        n.AssignV(o);
    CExtGridDataProvider* provider = QueryDataProvider();
    // Without a provider nobody can object, so the change is allowed.
    return provider == NULL || provider->ScrollStateChanging(&n, &o);
}

// ---------------------------------------------------------------------------
// Hover and cursor

void CExtGridWnd::OnHoverChanged(const CExtGridHitTestInfo& oldHover, const CExtGridHitTestInfo& newHover,
                                 bool entering, bool hideTips)
{
    CExtGridBaseWnd::OnHoverChanged(oldHover, newHover, entering, hideTips);
    // Cells hear about hovering only when one of these two style bits is set; the base window is
    // told in any case.
    if ((GetScrollItemStyleEx() & 0x3) == 0)
        return;
    // The hover walk reports a cell left with the tips hidden, and a cell entered apart.
    if (entering)
    {
        // The cell entered is looked up from the new hit and the cell left from the old one. A
        // call that is neither entering nor hiding tips notifies no cell.
        if (CExtGridCell* cell = GetCellAtHit(newHover))
            cell->OnCellHoverChange(*this, newHover, true, false);
    }
    else if (hideTips)
    {
        if (CExtGridCell* cell = GetCellAtHit(oldHover))
            cell->OnCellHoverChange(*this, oldHover, false, true);
    }
}

bool CExtGridWnd::UpdateCursor(const CExtGridHitTestInfo& hit)
{
    // A resize in progress keeps its own cursor.
    if (m_nTrackingMode == 0)
        if (CExtGridCell* cell = GetCellAtHit(hit))
            if (cell->OnSetCursor(*this, hit))
                return true;
    return CExtGridBaseWnd::UpdateCursor(hit);
}

// ---------------------------------------------------------------------------
// Tips and content expansion

bool CExtGridWnd::ShowCellTooltip(const CExtGridHitTestInfo& hit)
{
    CExtGridCell* cell = GetCellAtHit(hit);
    if (cell == NULL)
        return false;
    // An existing tip window lets the cell show its tip through OnShowTooltip; without one the
    // cell falls back on UpdateTooltip.
    if (GetTipWnd() != NULL)
        return cell->OnShowTooltip(*this, hit);
    return cell->UpdateTooltip(*this, hit);
}

bool CExtGridWnd::ExpandCellContent(const CExtGridHitTestInfo& hit, UINT delay)
{
    // A request with a delay is left to the base window; the cell is asked only when the expansion
    // is due at once.
    if (delay != 0)
        return CExtGridBaseWnd::ExpandCellContent(hit, delay);
    CExtGridCell* cell = GetCellAtHit(hit);
    if (cell != NULL && cell->OnHoverExpand(*this, hit))
        return true;
    // If no cell expands here, a popup still open from an earlier cell must not remain over this
    // one.
    HideContentExpand(false);
    return false;
}
