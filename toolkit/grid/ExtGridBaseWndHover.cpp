// CExtGridBaseWnd: hover, tooltips, content expansion and cursors. The hover
// record follows the cell under the mouse; timers 654 (retry while a popup
// menu tracks), 653 (delay before the content-expand window) and 652 (watch
// that closes it) drive the rest. Focus, size and visibility changes end it.
#include "ExtGridBaseWnd.h"

#include "ExtGridInputUtil.h"
#include "menus/PopupMenuSite.h"
#include "menus/PopupMenuWnd.h"
#include "menus/PopupTipWnd.h"

typedef CExtGridHitTestInfo H;

namespace
{
// Union of the ten bits BandBits can return, expansion and tooltip alike, so one zero test tells
// that both features are off.
const DWORD kTipBits = 0x3FF0000;
// 0x1 turns hover on for data cells and 0x2 for outer headers, as UpdateHover tests them one by
// one.
const DWORD kHoverBits = 0x3;

bool OnCell(const CExtGridHitTestInfo& hit)
{
    return !hit.IsNoCellHit();
}

// Expansion and tooltip bits of the hit's band; both 0 for a corner.
void BandBits(const CExtGridHitTestInfo& hit, DWORD& expand, DWORD& tip)
{
    expand = tip = 0;
    if (hit.IsCornerHit())
        return;
    // The column type is tested before the row type, and both zero means the inner band. Column
    // type -1 with row type 0 gives expand 0x400000 and tip 0x40000.
    INT ct = hit.GetColumnType(), rt = hit.GetRowType();
    if (ct < 0)
        expand = 0x400000, tip = 0x40000;
    else if (ct > 0)
        expand = 0x800000, tip = 0x80000;
    else if (rt < 0)
        expand = 0x100000, tip = 0x10000;
    else if (rt > 0)
        expand = 0x200000, tip = 0x20000;
    else
        expand = 0x2000000, tip = 0x1000000;
}
} // namespace

bool CExtGridBaseWnd::IsHoverDisabled() const
{
    return false;
}

CExtPopupMenuTipWnd* CExtGridBaseWnd::GetTipWnd()
{
    // A zero shape means the popup tip is not in use; PreTranslateMessage then feeds m_wndToolTip
    // instead.
    return m_nTipShape != 0 ? g_PopupMenuSite.GetTipWnd() : NULL;
}

void CExtGridBaseWnd::ShowTipWnd(CExtPopupMenuTipWnd& tip, const RECT& screenRect)
{
    tip.SetTipType(m_nTipShape);
    tip.Show(this, &screenRect);
}

bool CExtGridBaseWnd::ShowCellTooltip(const CExtGridHitTestInfo&)
{
    return false;
}

// Called twice per expansion: UpdateHover passes a delay to arm the timer, and OnTimer passes 0
// when that delay has run out. This version opens no window on the second call, so OnTimer finds
// no handle and cancels the hover.
bool CExtGridBaseWnd::ExpandCellContent(const CExtGridHitTestInfo&, UINT delay)
{
    if (delay == 0)
        return false;
    SetTimer(m_nTimerExpandDelay, delay, NULL);
    return true;
}

void CExtGridBaseWnd::HideContentExpand(bool keepRecord)
{
    if (m_wndContentExpand.GetSafeHwnd() != NULL)
        m_wndContentExpand.DestroyExpandWnd();
    // The delay timer goes on only if the cell under the mouse still equals this record, so a
    // caller with a pending delay must keep it.
    if (!keepRecord)
        m_htContentExpand.Reset();
}

// Takes down whichever tip is up, popup tip or tooltip control, and then the content-expand
// window. Neither tip window has to exist.
void CExtGridBaseWnd::HideTips(bool keepExpandRecord)
{
    CExtPopupMenuTipWnd* tip = m_nTipShape != 0 ? g_PopupMenuSite.PeekTipWnd() : NULL;
    if (tip != NULL && tip->GetSafeHwnd() != NULL && tip->IsWindowVisible())
        tip->Hide();
    if (m_wndToolTip.GetSafeHwnd() != NULL)
    {
        m_wndToolTip.DelTool(this, 1);
        m_wndToolTip.SendMessage(TTM_POP);
    }
    HideContentExpand(keepExpandRecord);
}

CPoint CExtGridBaseWnd::PointOrCursor(const CPoint* point)
{
    if (point != NULL)
        return *point;
    CPoint p;
    ::GetCursorPos(&p);
    ScreenToClient(&p);
    return p;
}

// Tips and the expand window may lie under the mouse themselves. Counting them as the grid's own
// keeps UpdateHover from cancelling the hover they belong to.
bool CExtGridBaseWnd::IsOwnWindow(HWND hWnd)
{
    // Windows not yet created have NULL handles too, so without this test a NULL argument would
    // match one of them.
    if (hWnd == NULL)
        return false;
    CExtPopupMenuTipWnd* tip = m_nTipShape != 0 ? g_PopupMenuSite.PeekTipWnd() : NULL;
    return hWnd == m_hWnd || hWnd == m_wndToolTip.GetSafeHwnd() || hWnd == m_wndContentExpand.GetSafeHwnd() ||
           (tip != NULL && hWnd == tip->GetSafeHwnd());
}

// Stops the three hover timers, hides the tips, repaints the hovered cell and empties the record.
// With no window handle the timers, tips and capture are left alone, but the record is still
// cleared.
void CExtGridBaseWnd::CancelHover(bool releaseCapture)
{
    if (GetSafeHwnd() != NULL)
    {
        KillTimer(m_nTimerHover);
        KillTimer(m_nTimerExpandDelay);
        KillTimer(m_nTimerExpandWatch);
        HideTips();
    }
    if (OnCell(m_htHover))
    {
        CExtGridHitTestInfo hover = m_htHover;
        // Old and new are the same hit, so OnHoverChanged hides tips and returns before its
        // repaint step. That is why the cell is invalidated separately on the next line.
        OnHoverChanged(hover, hover, false, true);
        InvalidateHitCell(hover);
        // Cleared before UpdateCursor so that the cursor is chosen from an empty record and not
        // from the cell just left.
        m_htHover.Reset();
        UpdateCursor(m_htHover);
    }
    m_htHover.Reset();
    if (releaseCapture && GetSafeHwnd() != NULL && ::GetCapture() == m_hWnd)
        ::ReleaseCapture();
}

void CExtGridBaseWnd::OnHoverChanged(const CExtGridHitTestInfo& oldHover, const CExtGridHitTestInfo& newHover, bool,
                                     bool hideTips)
{
    // Leaving the old cell must not disarm the delay just armed for the new one.
    if (hideTips)
        HideTips(true);
    // Equal hits need no repaint and no capture change, so a mouse move inside one cell ends here.
    if ((GetScrollItemStyleEx() & kHoverBits) == 0 || oldHover.IsEqual(newHover, true, true, true))
        return;
    // On a move from one cell to another the capture is released here and taken again below. On a
    // move off the cells it stays released.
    if (OnCell(oldHover) && oldHover.IsItemRectValid(false))
    {
        InvalidateHitCell(oldHover);
        if (::GetCapture() == m_hWnd)
            ::ReleaseCapture();
    }
    if (OnCell(newHover) && newHover.IsItemRectValid(false))
    {
        InvalidateHitCell(newHover);
        // Holding the capture over a cell is how the grid learns the mouse left it.
        if (::GetCapture() != m_hWnd)
            CExtMouseCaptureSink::SetCapture(m_hWnd);
    }
}

// Returns true once a hit has been processed in full. When the hover is cancelled it returns
// whether a cell had been hovered, and the other early exits return false.
bool CExtGridBaseWnd::UpdateHover(const CPoint* point)
{
    bool wasOnCell = OnCell(m_htHover);
    if (IsHoverDisabled() || GetSafeHwnd() == NULL)
        return false;
    if (CExtPopupMenuWnd::IsMenuTracking())
    {
        // Try again in 10 ms. OnTimer lets this timer run while the menu tracks, then kills it and
        // calls back with NULL, so the retry uses the mouse position of that moment.
        SetTimer(m_nTimerHover, 10, NULL);
        return false;
    }
    if (!CExtPopupMenuWnd::IsHoverAllowed(m_hWnd, ::GetActiveWindow()))
    {
        CancelHover(true);
        return wasOnCell;
    }
    CPoint p = PointOrCursor(point);
    CPoint screen = p;
    ClientToScreen(&screen);
    // WindowFromPoint expects screen coordinates, hence the converted copy; p stays in client
    // coordinates for the hit tests.
    if (!IsOwnWindow(::WindowFromPoint(screen)))
    {
        CancelHover(true);
        return wasOnCell;
    }
    DWORD ex = GetScrollItemStyleEx();
    if ((ex & (kHoverBits | kTipBits)) == 0)
        return false;
    CExtGridHitTestInfo hit(p);
    HitTest(hit, false, true);
    // Off the cells both before and now: there is no record to change and no cell to repaint.
    if (!wasOnCell && !OnCell(hit))
        return false;
    if ((ex & kTipBits) == 0 || m_nTrackingMode != 0 || !OnCell(hit))
    {
        if (!OnCell(hit) || m_nTrackingMode != 0)
            HideTips();
    }
    else if (!hit.IsEqual(m_htHover, true, true, true))
    {
        DWORD expand = 0, tip = 0;
        BandBits(hit, expand, tip);
        // Expansion wins over the tooltip: if the band has both bits set, ShowCellTooltip is not
        // called.
        if ((ex & expand) != 0)
        {
            // Must come before the new hit is stored, because HideTips also resets
            // m_htContentExpand.
            HideTips();
            if (!hit.IsEqual(m_htContentExpand, true, true, true))
            {
                m_htContentExpand = hit;
                ExpandCellContent(hit, 200);
            }
        }
        else if ((ex & tip) != 0)
        {
            HideContentExpand();
            ShowCellTooltip(hit);
        }
    }
    if ((ex & kHoverBits) != 0)
    {
        // Data cells need bit 0x1, and outer headers other than corners need 0x2. A hit outside
        // the enabled kinds gets no entering call below, though the cell being left is still
        // reported.
        bool rowHeader = false;
        bool tracked = ((ex & 0x1) != 0 && hit.IsDataCellHit()) ||
                       ((ex & 0x2) != 0 && hit.IsOuterHeaderHit(&rowHeader) && !hit.IsCornerHit());
        CExtGridHitTestInfo old = m_htHover;
        if (hit.IsEqual(old, true, true, true) && OnCell(hit))
            OnHoverChanged(old, hit, false, false);
        else
        {
            if (OnCell(old))
                OnHoverChanged(old, hit, false, true);
            if (OnCell(hit) && tracked)
                OnHoverChanged(old, hit, true, false);
        }
    }
    // Stored after the calls above, so they still see the old cell in the member. It is stored
    // even with the hover bits off, since the tip branch compares with it to avoid asking again
    // for the same cell.
    m_htHover = hit;
    CExtGridHitTestInfo cursorHit(p);
    HitTest(cursorHit, true, true);
    UpdateCursor(cursorHit);
    return true;
}

// ---------------------------------------------------------------------------
// Timers

void CExtGridBaseWnd::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == m_nTimerHover)
    {
        if (CExtPopupMenuWnd::IsMenuTracking())
            return;
        KillTimer(m_nTimerHover);
        UpdateHover(NULL);
        return;
    }
    if (nIDEvent == m_nTimerExpandDelay)
    {
        // One-shot: the delay is killed before anything else, and so is the watch left by an
        // earlier expansion.
        KillTimer(m_nTimerExpandDelay);
        KillTimer(m_nTimerExpandWatch);
        if ((GetScrollItemStyleEx() & kTipBits) != 0)
        {
            if (m_nTrackingMode != 0)
                return;
            // A held modifier key or mouse button blocks the expansion.
            bool idle = !zvgrid::KeyDown(VK_MENU) && !zvgrid::KeyDown(VK_CONTROL) && !zvgrid::KeyDown(VK_SHIFT) &&
                        !zvgrid::KeyDown(VK_LBUTTON) && !zvgrid::KeyDown(VK_RBUTTON) && !zvgrid::KeyDown(VK_MBUTTON);
            if (idle && !IsHoverDisabled() && !CExtPopupMenuWnd::IsMenuTracking() &&
                CExtPopupMenuWnd::IsHoverAllowed(m_hWnd, ::GetActiveWindow()))
            {
                CPoint p;
                ::GetCursorPos(&p);
                ScreenToClient(&p);
                CExtGridHitTestInfo hit(p);
                HitTest(hit, true, true);
                if (hit.IsEqual(m_htContentExpand, true, true, true))
                {
                    ExpandCellContent(hit, 0);
                    // The return value of ExpandCellContent is ignored; an existing window handle
                    // is what counts as success and starts the 20 ms watch.
                    if (m_wndContentExpand.GetSafeHwnd() != NULL)
                    {
                        SetTimer(m_nTimerExpandWatch, 20, NULL);
                        return;
                    }
                }
            }
        }
        // Reached when no window opened: the hover ends and the capture is released. A running
        // tracking mode is left undisturbed.
        if (m_nTrackingMode == 0)
            CancelHover(true);
        return;
    }
    if (nIDEvent == m_nTimerExpandWatch)
    {
        CPoint p;
        ::GetCursorPos(&p);
        // Stay open while the mouse is over the expand window. Otherwise it closes on this tick,
        // about 20 ms after the mouse leaves.
        if (m_wndContentExpand.GetSafeHwnd() != NULL && ::WindowFromPoint(p) == m_wndContentExpand.GetSafeHwnd())
            return;
        KillTimer(m_nTimerExpandWatch);
        HideContentExpand();
        return;
    }
    if (nIDEvent == m_nTimerReserved)
        return;
    Default();
}

// ---------------------------------------------------------------------------
// Cursors

bool CExtGridBaseWnd::UpdateCursor(const CExtGridHitTestInfo& hit)
{
    HCURSOR cursor = NULL;
    // Modes 8 and 9 ignore the hit, so the resize cursor holds while the mouse crosses other
    // cells. Other nonzero modes leave the current cursor as it is.
    if (m_nTrackingMode == 8)
        cursor = m_hCursorResizeColumn != NULL ? m_hCursorResizeColumn : ::LoadCursor(NULL, IDC_SIZEWE);
    else if (m_nTrackingMode == 9)
        cursor = m_hCursorResizeRow != NULL ? m_hCursorResizeRow : ::LoadCursor(NULL, IDC_SIZENS);
    else if (m_nTrackingMode != 0)
        return true;
    else
    {
        DWORD style = GetScrollItemStyle();
        bool rowHeader = false;
        bool header = hit.IsOuterHeaderHit(&rowHeader) && !hit.IsCornerHit();
        if ((style & 0x740000) != 0 && hit.m_nRowNo >= 0 && hit.m_nColNo >= 0 &&
            (hit.m_dwAreaFlags & H::EDGE_MASK) != 0 && !hit.IsCornerHit())
        {
            bool vert = (hit.m_dwAreaFlags & (H::EDGE_TOP | H::EDGE_BOTTOM)) != 0;
            bool horz = (hit.m_dwAreaFlags & (H::EDGE_LEFT | H::EDGE_RIGHT)) != 0;
            INT lo = 0, hi = 0;
            // Top and bottom edges resize rows, left and right edges columns. Where both kinds are
            // flagged the row is tried first, and the column gets its turn if the row may not be
            // resized. The extent calls serve as yes/no tests; lo and hi are not used.
            if (vert &&
                ((hit.IsDataCellHit() && (style & GRID_RESIZE_ROW_CELLS) != 0) ||
                 (header && rowHeader && (style & GRID_RESIZE_ROW_HEADERS) != 0)) &&
                GetRowExtentRange(hit.m_nRowNo, lo, hi))
                cursor = m_hCursorResizeRow != NULL ? m_hCursorResizeRow : ::LoadCursor(NULL, IDC_SIZENS);
            else if (horz &&
                     ((hit.IsDataCellHit() && (style & GRID_RESIZE_COLUMN_CELLS) != 0) ||
                      (header && !rowHeader && (style & GRID_RESIZE_COLUMN_HEADERS) != 0)) &&
                     GetColumnExtentRange(hit.m_nColNo, lo, hi))
                cursor = m_hCursorResizeColumn != NULL ? m_hCursorResizeColumn : ::LoadCursor(NULL, IDC_SIZEWE);
        }
        if (cursor == NULL)
        {
            // Parts in the order they are asked; slots as m_hCursorParts lists them.
            static const DWORD parts[] = {H::PART_FOCUS_ARROW, H::PART_SORT_ARROW, H::PART_ICON, H::PART_BUTTON,
                                          H::PART_CHECK};
            // Parallel to parts, so both arrays must keep the same order and length. The -1 for
            // PART_BUTTON sends the lookup to buttonSlots.
            static const int partSlots[] = {CURSOR_FOCUS_ARROW, CURSOR_SORT_ARROW, CURSOR_ICON, -1, CURSOR_CHECK};
            static const int buttonSlots[] = {CURSOR_BUTTON_0, CURSOR_BUTTON_1, CURSOR_BUTTON_2, CURSOR_BUTTON_3};
            for (int i = 0; i < 5 && cursor == NULL; ++i)
            {
                if ((hit.m_dwAreaFlags & parts[i]) == 0)
                    continue;
                // The button type is clamped to 0..3: type 7 uses CURSOR_BUTTON_3 and -1 uses
                // CURSOR_BUTTON_0. The first flagged part ends the search even if its slot is
                // NULL, and the later fallbacks then apply.
                int slot = partSlots[i] >= 0 ? partSlots[i] : buttonSlots[std::max(0, std::min(3, hit.m_nButtonType))];
                cursor = m_hCursorParts[slot];
                break;
            }
            if (cursor == NULL && hit.IsDataCellHit() && (hit.m_nRowNo >= 0 || hit.m_nColNo >= 0))
                cursor = m_hCursorParts[CURSOR_DATA_CELL];
        }
        if (cursor == NULL && header)
        {
            INT ct = hit.GetColumnType(), rt = hit.GetRowType();
            if (rt != 0 && (style & GRID_COLUMN_HEADER_SELECTS) != 0 && hit.m_nColNo >= 0)
            {
                // A reference to the member, so the cursor loaded on first use is kept there for
                // later calls.
                HCURSOR& c = rt < 0 ? m_hCursorSelectColumnTop : m_hCursorSelectColumnBottom;
                if (c == NULL)
                    c = LoadToolkitCursor(rt < 0 ? 30275 : 30276, IDC_ARROW);
                cursor = c;
            }
            else if (ct != 0 && (style & GRID_ROW_HEADER_SELECTS) != 0 && hit.m_nRowNo >= 0)
            {
                HCURSOR& c = ct < 0 ? m_hCursorSelectRowLeft : m_hCursorSelectRowRight;
                if (c == NULL)
                    c = LoadToolkitCursor(ct < 0 ? 30278 : 30277, IDC_ARROW);
                cursor = c;
            }
        }
    }
    if (cursor == NULL)
        cursor = m_hCursorDefault != NULL ? m_hCursorDefault : ::LoadCursor(NULL, IDC_ARROW);
    ::SetCursor(cursor);
    return true;
}

void CExtGridBaseWnd::SetCursorAtPoint(CPoint client)
{
    CExtGridHitTestInfo hit(client);
    HitTest(hit, true, true);
    UpdateCursor(hit);
}

BOOL CExtGridBaseWnd::OnSetCursor(CWnd*, UINT, UINT)
{
    CPoint p;
    ::GetCursorPos(&p);
    ScreenToClient(&p);
    SetCursorAtPoint(p);
    // TRUE ends WM_SETCURSOR processing, so default handling does not replace the cursor just set.
    return TRUE;
}

// ---------------------------------------------------------------------------
// Focus, size, position, wheel and the tooltip relay

void CExtGridBaseWnd::OnSetFocus(CWnd*)
{
    Default();
    // The message carries no mouse position, so NULL makes UpdateHover read the cursor itself.
    UpdateHover(NULL);
    InvalidateContent();
}

void CExtGridBaseWnd::OnKillFocus(CWnd* pNewWnd)
{
    // Focus moving into our own in-place editor is not a loss of focus.
    if (pNewWnd != NULL && m_hWndInplaceEditor != NULL && pNewWnd->GetSafeHwnd() == m_hWndInplaceEditor)
        return;
    Default();
    // Sent, not posted, so the cancel handling has finished before the content is invalidated.
    SendMessage(WM_CANCELMODE);
    InvalidateContent();
}

void CExtGridBaseWnd::OnSize(UINT nType, int cx, int cy)
{
    CExtScrollItemWnd::OnSize(nType, cx, cy);
    RedrawAfterChange(false);
    if (!IsWindowVisible())
        SendMessage(WM_CANCELMODE);
    EnsureFocusAvailable(true);
}

void CExtGridBaseWnd::OnWindowPosChanged(WINDOWPOS*)
{
    // Default processing of this message sends WM_SIZE when the size changed, so OnSize may run
    // inside this call. The steps below also cover moves and show or hide changes.
    Default();
    RedrawAfterChange(false);
    if (!IsWindowVisible())
        SendMessage(WM_CANCELMODE);
    EnsureFocusAvailable(true);
}

bool CExtGridBaseWnd::HandleMouseWheel(UINT flags, short delta, LONG x, LONG y)
{
    // With an in-place editor open the wheel is refused, so the cells do not scroll away beneath
    // it.
    if (m_hWndInplaceEditor != NULL && ::IsWindow(m_hWndInplaceEditor))
        return false;
    HideContentExpand();
    bool result = CExtScrollItemWnd::HandleMouseWheel(flags, delta, x, y);
    CPoint p(x, y);
    ScreenToClient(&p);
    // Scrolling can bring another cell under a mouse that has not moved, so the hover is worked
    // out again afterwards.
    UpdateHover(&p);
    return result;
}

BOOL CExtGridBaseWnd::PreTranslateMessage(MSG* pMsg)
{
    // The tooltip control learns of mouse moves through this relay. It is skipped while a menu
    // tracks or when a popup tip shape is in use.
    if (!CExtPopupMenuWnd::IsMenuTracking() && m_nTipShape == 0 && m_wndToolTip.GetSafeHwnd() != NULL)
        m_wndToolTip.RelayEvent(pMsg);
    return CExtScrollItemWnd::PreTranslateMessage(pMsg);
}
