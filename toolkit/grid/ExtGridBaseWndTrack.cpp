// CExtGridBaseWnd: keeping the focus on available data of open-ended axes,
// repainting what hover highlights, the XOR tracker line of a resize, the
// tooltip control and the content-expand window's paint request.
#include "ExtGridBaseWnd.h"

#include "paint/PaintManager.h"

namespace
{
// Registered by name: the content-expand window asks its owner to paint.
UINT PaintItemContentMessage()
{
    // Windows returns the same number for the same string throughout a session, so the text has to
    // match the sender's exactly. The static keeps it to one registration.
    static const UINT message = ::RegisterWindowMessage(_T("CExtContentExpandWnd::g_nMsgPaintItemContent"));
    return message;
}
} // namespace

// On each open axis, steps the index back over skipped items and then once more if the item is cut
// off. If even index 0 is skipped, the original cell is returned, undoing a step already made on
// the other axis.
CPoint CExtGridBaseWnd::GetAvailableCell(CPoint cell)
{
    CPoint result = cell;
    CRect client;
    GetClientRect(&client);
    for (int axis = 0; axis < 2; ++axis)
    {
        bool horz = axis == 0;
        LONG& index = horz ? result.x : result.y;
        if ((horz ? GetHorzScrollType() : GetVertScrollType()) != SCROLL_TYPE_OPEN || index < 0)
            continue;
        while (horz ? IsColumnSkipped(index, GRID_AREA_DATA) : IsRowSkipped(index, GRID_AREA_DATA))
        {
            if (index == 0)
                return cell;
            --index;
        }
        if (index <= 0)
            continue;
        // A last series cut off by the window's far edge is not available.
        CPoint probe = horz ? CPoint(client.right - 1, client.top + 1) : CPoint(client.left + 1, client.bottom - 1);
        // The probe sits one pixel inside the far edge. In a client area 400 wide, a hit on column
        // 7 whose right edge is 430 counts as cut, so an index of 7 becomes 6. A hit on another
        // index changes nothing.
        CExtGridHitTestInfo hit(probe);
        HitTest(hit, false, false);
        LONG hitIndex = horz ? hit.m_nColNo : hit.m_nRowNo;
        bool cut = horz ? hit.m_rcExtra.right > client.right : hit.m_rcExtra.bottom > client.bottom;
        if (hit.IsDataCellHit() && !hit.m_rcExtra.IsRectEmpty() && hitIndex == index && cut)
            --index;
    }
    return result;
}

// Acts when at least one open axis has a focus index and its range stands at neither end. The
// selection is moved along with the focus.
void CExtGridBaseWnd::EnsureFocusAvailable(bool redraw)
{
    CPoint focus = GetFocusedCell();
    bool act = false;
    for (int axis = 0; axis < 2 && !act; ++axis)
    {
        bool horz = axis == 0;
        act = (horz ? GetHorzScrollType() : GetVertScrollType()) == SCROLL_TYPE_OPEN &&
              (horz ? focus.x : focus.y) >= 0 && !IsOpenRangeAtStart(horz) && !IsOpenRangeAtEnd(horz);
    }
    if (!act)
        return;
    CPoint available = GetAvailableCell(focus);
    // GetAvailableCell passes a negative index through unchanged, so a focus set on one axis alone
    // is cleared here.
    if (available.x < 0 || available.y < 0)
        ClearFocus(redraw);
    else
        SetFocusedCell(available, false, false, true, redraw);
}

void CExtGridBaseWnd::InvalidateHitCell(const CExtGridHitTestInfo& hit)
{
    if (GetSafeHwnd() == NULL || hit.IsNoCellHit() || hit.m_rcItem.IsRectEmpty())
        return;
    DWORD h = GetScrollItemStyleEx();
    if ((h & 0xFC) == 0 || (h & 0x03) == 0)
        return;
    CRect client;
    GetClientRect(&client);
    // The strips run across the whole client area and already cover the item, so the single-cell
    // test below is left out. Bits 0x30 repaint the full height, bits 0x0C the full width, and
    // both may apply.
    if ((h & 0x3C) != 0)
    {
        if ((h & 0x30) != 0)
            InvalidateRect(CRect(hit.m_rcItem.left, client.top, hit.m_rcItem.right, client.bottom), TRUE);
        if ((h & 0x0C) != 0)
            InvalidateRect(CRect(client.left, hit.m_rcItem.top, client.right, hit.m_rcItem.bottom), TRUE);
        return;
    }
    bool data = (hit.m_dwAreaFlags & CExtGridHitTestInfo::AREA_DATA) != 0;
    bool outer = (hit.m_dwAreaFlags & CExtGridHitTestInfo::AREA_OUTER) != 0;
    if (((h & 0x40) != 0 && data) || ((h & 0x80) != 0 && outer))
        InvalidateRect(&hit.m_rcItem, TRUE);
}

// Gives a line one pixel thick across the data and the non-empty areas around it. With the tracked
// point at 120 and offset 0, the line covers 119 to 120, or 120 to 121 for index 0. An offset of 5
// puts it at 124.
CRect CExtGridBaseWnd::GetTrackerRect(INT offset)
{
    CRect bounds = GetContentRect();
    const CRect& top = m_rcAreas[0];
    const CRect& bottom = m_rcAreas[1];
    const CRect& left = m_rcAreas[2];
    const CRect& right = m_rcAreas[3];
    if (!top.IsRectEmpty())
        bounds.top = top.top;
    if (!bottom.IsRectEmpty())
        bounds.bottom = bottom.bottom;
    if (!left.IsRectEmpty())
        bounds.left = left.left;
    if (!right.IsRectEmpty())
        bounds.right = right.right;
    const CPoint& p = m_htTracking.m_ptClient;
    bool columns = m_nTrackingMode == 8;
    LONG at = columns ? p.x : p.y;
    LONG index = columns ? m_htTracking.m_nColNo : m_htTracking.m_nRowNo;
    // The first series' leading edge has no line before it to stand on.
    LONG lo = (index == 0 && offset == 0) ? at : at - 1 + offset;
    if (columns)
        return CRect(lo, bounds.top, lo + 1, bounds.bottom);
    return CRect(bounds.left, lo, bounds.right, lo + 1);
}

// PATINVERT flips the pixels, so drawing the same rectangle a second time restores them. To move
// the line, a caller first repeats the old rectangle, before anything beneath it is repainted.
void CExtGridBaseWnd::DrawTrackerRect(const RECT& rect)
{
    if (GetSafeHwnd() == NULL)
        return;
    // DCX_LOCKWINDOWUPDATE allows drawing while LockWindowUpdate holds the window. The brush below
    // is shared by MFC and must not be deleted.
    HDC dc = ::GetDCEx(m_hWnd, NULL, DCX_CACHE | DCX_PARENTCLIP | DCX_CLIPSIBLINGS | DCX_LOCKWINDOWUPDATE);
    if (dc == NULL)
        return;
    CBrush* halftone = CDC::GetHalftoneBrush();
    HGDIOBJ old = ::SelectObject(dc, halftone != NULL ? halftone->GetSafeHandle() : NULL);
    ::PatBlt(dc, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, PATINVERT);
    ::SelectObject(dc, old);
    ::ReleaseDC(m_hWnd, dc);
}

bool CExtGridBaseWnd::PaintExpandedContent(WPARAM)
{
    return false;
}

bool CExtGridBaseWnd::InitAfterCreate()
{
    if (!CExtScrollItemWnd::InitAfterCreate())
        return false;
    // With a non-zero tip shape the tooltip control is not created, which is why WindowProc tests
    // its handle before using it.
    if (m_nTipShape != 0)
        return true;
    EnableToolTips(TRUE);
    if (!m_wndToolTip.Create(this))
        return false;
    m_wndToolTip.Activate(TRUE);
    return true;
}

LRESULT CExtGridBaseWnd::OnPaintExpandedItemContent(WPARAM wParam, LPARAM)
{
    return PaintExpandedContent(wParam) ? 1 : 0;
}

LRESULT CExtGridBaseWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // A registered message number is known only at run time, so it is compared here and cannot be
    // an entry in a static message switch.
    if (message == PaintItemContentMessage())
        return OnPaintExpandedItemContent(wParam, lParam);
    // Raises the tooltip above other windows without moving, resizing or activating it. The
    // notification still goes on to the base class.
    if (message == WM_NOTIFY && m_nTipShape == 0 && m_wndToolTip.GetSafeHwnd() != NULL)
    {
        const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header != NULL && header->code == TTN_SHOW && header->hwndFrom == m_wndToolTip.GetSafeHwnd())
            ::SetWindowPos(header->hwndFrom, HWND_TOP, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE);
    }
    return CExtScrollItemWnd::WindowProc(message, wParam, lParam);
}
