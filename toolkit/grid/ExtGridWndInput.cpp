// CExtGridWnd: the base window's mouse and key hooks handed to cells, the
// cell hooks a derived grid may take over, what follows a user's change of a
// cell value, and the modal loops of a pressed cell button and a pressed
// header cell.
#include "ExtGridWnd.h"

#include "ExtGridCell.h"
#include "ExtGridInputUtil.h"
#include "ExtGridTrackLoop.h"
#include "ExtGridSortOrder.h"

// Passes input from the base window on to cells and runs the modal loops that follow a pressed
// button or header. Clicks and keys go to the base window first and reach the cell only if it
// leaves them unhandled. Both loops peek at a message before removing it, handle the ones they
// know and pump the rest, with a process-wide marker keeping a second loop of the same kind from
// starting. Since pumped messages and cell callbacks can destroy the grid, its window handle is
// copied beforehand and tested before members are used again.
typedef CExtGridHitTestInfo H;

using zvgrid::EndsTrackingLoop;
using zvgrid::PumpOne;
using zvgrid::RemoveMessage;

namespace
{
// Process-wide markers: one loop of a kind at a time.
CExtGridCell* g_pButtonTracked = NULL;
// An untyped pointer because it holds the pressed cell or, for a header position without a cell,
// the grid itself. It is only compared with NULL.
const void* g_pOuterPressTracked = NULL;

bool IsWheel(UINT message)
{
    return message == WM_MOUSEWHEEL || message == 0x020E; // WM_MOUSEHWHEEL
}
} // namespace

// ---------------------------------------------------------------------------
// Dispatch to cells

bool CExtGridWnd::OnCellMouseClick(UINT button, UINT event, UINT keyFlags, LONG x, LONG y)
{
    if (CExtGridBaseWnd::OnCellMouseClick(button, event, keyFlags, x, y))
        return true;
    CExtGridHitTestInfo hit(CPoint(x, y));
    HitTest(hit, false, false);
    // A position outside the cells, or a cell without a valid rectangle, is reported as unhandled.
    if (hit.IsNoCellHit() || !hit.IsItemRectValid(false))
        return false;
    // Best fit from an edge comes before the cell, so a cell that handles clicks cannot swallow
    // it.
    if (button == 1 && event == 2 && (m_dwGridStyleEx & 0x3C000) != 0 && BestFitFromEdge(hit))
        return true;
    CExtGridCell* cell = GetCellAtHit(hit);
    if (cell != NULL && cell->OnMouseClick(*this, hit, button, event, keyFlags))
        return true;
    // Editing by mouse is the last resort, tried only when a cell exists and did not take the
    // click itself.
    return cell != NULL && EditByMouse(button, event, hit);
}

bool CExtGridWnd::OnSysKeyEvent(bool down, UINT key, UINT repeat, UINT flags)
{
    if (CExtGridBaseWnd::OnSysKeyEvent(down, key, repeat, flags))
        return true;
    CPoint focus = GetFocusedCell();
    // Both coordinates must be set. HideSeries can leave the focus with one axis at -1, and such a
    // half focus belongs to no cell.
    CExtGridCell* cell = focus.x >= 0 && focus.y >= 0 ? GetCell(focus.x, focus.y) : NULL;
    return cell != NULL && cell->OnSysKeyEvent(*this, down, key, repeat, flags);
}

bool CExtGridWnd::OnKeyEvent(bool down, UINT key, UINT repeat, UINT flags)
{
    if (CExtGridBaseWnd::OnKeyEvent(down, key, repeat, flags))
        return true;
    CPoint focus = GetFocusedCell();
    CExtGridCell* cell = focus.x >= 0 && focus.y >= 0 ? GetCell(focus.x, focus.y) : NULL;
    return cell != NULL && cell->OnKeyEvent(*this, down, key, repeat, flags);
}

bool CExtGridWnd::OnApplyCheckState(CExtGridCell&, INT, LONG, LONG, INT, INT)
{
    // False means not taken over. This hook and the two after it exist for a derived grid to
    // answer instead.
    return false;
}

bool CExtGridWnd::OnCellButtonPressed(CExtGridCell&, INT, const RECT&, const RECT&, LONG, LONG, INT, INT)
{
    return false;
}

bool CExtGridWnd::OnUpDownRepeat(CExtGridCell&, INT, bool, LONG, const RECT&, const RECT&, const RECT&, LONG, LONG, INT,
                                 INT)
{
    return false;
}

void CExtGridWnd::OnCellInputComplete(CExtGridCell& cell, LONG column, LONG row, INT columnType, INT rowType, HWND)
{
    // Only data cells are subject to filters; header cells skip the call and count as unfiltered.
    bool filtered = columnType == 0 && rowType == 0 && ReapplyFiltersFor(cell, column, row);
    CExtGridDataProvider* provider = GetDataProvider();
    if (provider != NULL)
    {
        // Both axes are sorted again, since the changed value may be a key for either. The grid
        // passes itself as the receiver of the sort events.
        provider->ReapplySortOrder(true, this);
        provider->ReapplySortOrder(false, this);
    }
    // No scrolling follows a change in a header cell, reapplied filters, or the loss of the window
    // during the steps above.
    if (filtered || GetSafeHwnd() == NULL || columnType != 0 || rowType != 0)
        return;
    EnsureVisibleColumn(column, false);
    EnsureVisibleRow(row, true);
}

// ---------------------------------------------------------------------------
// Cell buttons

bool CExtGridWnd::TrackCellButton(CExtGridCell* cell, const CExtGridHitTestInfo& hit)
{
    // A second press is refused while one is tracked, which can happen because the loop pumps
    // messages to other windows and handlers.
    if (cell == NULL || g_pButtonTracked != NULL || hit.m_rcPart.IsRectEmpty() || GetSafeHwnd() == NULL)
        return false;
    INT type = hit.m_nButtonType;
    bool enabled = false, pressed = false, tracks = false;
    UINT delay = 0;
    if (!cell->GetButtonState(*this, type, enabled, pressed, tracks, delay) || !enabled)
        return false;
    // The rectangle and position are fixed at the press, so the button is tested against the same
    // area throughout the loop.
    const CRect button = hit.m_rcPart;
    const LONG column = hit.m_nColNo, row = hit.m_nRowNo;
    const INT ct = hit.GetColumnType(), rt = hit.GetRowType();
    HWND grid = m_hWnd;
    g_pButtonTracked = cell;
    cell->SetButtonPressed(type, true);
    InvalidateRect(&button);
    // A delay of zero means the button does not repeat, and no timer is started.
    if (delay != 0)
        SetTimer(m_nTimerReserved, delay, NULL);
    CExtMouseCaptureSink::SetCapture(grid);
    bool inside = true, clicked = false;
    LONG ticks = 0;
    while (::IsWindow(grid) && g_pButtonTracked != NULL)
    {
        MSG msg;
        if (!::PeekMessage(&msg, NULL, 0, 0, PM_NOREMOVE))
        {
            ::WaitMessage();
            continue;
        }
        if (msg.hwnd == grid && msg.message == WM_TIMER && msg.wParam == m_nTimerReserved)
        {
            RemoveMessage(msg);
            // The tick number starts at 0 and grows with each timer message, also while the
            // pointer is outside; the cell is told which through the inside argument.
            cell->OnUpDownButtonClick(*this, type, inside, ticks++, button, button, hit.m_rcItem, column, row, ct, rt);
            continue;
        }
        if (msg.hwnd == grid && msg.message == WM_MOUSEMOVE)
        {
            RemoveMessage(msg);
            bool now = button.PtInRect(CPoint(zvgrid::MessagePoint(msg.lParam))) != FALSE;
            // The look changes and is repainted only when the pointer crosses the button's edge,
            // not on every move.
            if (now != inside)
            {
                inside = now;
                cell->SetButtonPressed(type, inside);
                InvalidateRect(&button);
            }
            continue;
        }
        if (msg.hwnd == grid && msg.message == WM_LBUTTONUP)
        {
            // The release point decides, not the last move: if the pointer came back without a
            // move message in between, the button is first shown pressed again so that the handler
            // finds the expected state.
            clicked = button.PtInRect(CPoint(zvgrid::MessagePoint(msg.lParam))) != FALSE;
            if (clicked && !inside)
                cell->SetButtonPressed(type, true);
            RemoveMessage(msg);
            break;
        }
        if (msg.hwnd == grid && IsWheel(msg.message))
        {
            // Wheel messages are dropped, because scrolling would move the cell away from the
            // rectangle taken at the start.
            RemoveMessage(msg);
            continue;
        }
        if (EndsTrackingLoop(msg, grid) || !PumpOne())
            break;
    }
    g_pButtonTracked = NULL;
    // Everything from here on uses members, so a grid destroyed inside the loop ends the method at
    // once. The press still counts as handled.
    if (!::IsWindow(grid))
        return true;
    KillTimer(m_nTimerReserved);
    // Capture is released only if the grid still has it; by now it may belong to another window.
    if (::GetCapture() == grid)
        ::ReleaseCapture();
    if (clicked)
    {
        // A drop-down button stays pressed while its list is open.
        if (tracks)
            cell->SetButtonPressed(type, false);
        cell->OnButtonPressed(*this, type, hit.m_rcExtra, hit.m_rcItem, column, row, ct, rt);
        // The handler runs arbitrary code and may close the grid, so the window is tested again
        // before the button is reset.
        if (!::IsWindow(grid))
            return true;
    }
    // Reached after a click and after a cancelled press alike, so no path with a live window
    // leaves the button pressed.
    cell->SetButtonPressed(type, false);
    InvalidateRect(&button);
    return true;
}

// ---------------------------------------------------------------------------
// Header press

void CExtGridWnd::GetOuterDragThreshold(CSize& size) const
{
    // Reaching the limit on one axis is enough to start a drag: a move by (3, 3) stays a click,
    // one by (4, 0) becomes a drag.
    size = CSize(4, 4);
}

void CExtGridWnd::TrackOuterCellClick(CExtGridCell* cell, const CExtGridHitTestInfo& hit, INT button, UINT keyFlags,
                                      bool dragAllowed, const CExtGridDataSortOrder* order, bool merge, bool columns)
{
    if (g_pOuterPressTracked != NULL || GetSafeHwnd() == NULL)
        return;
    g_pOuterPressTracked = cell != NULL ? (const void*)cell : (const void*)this;
    // A cell that takes over at the start ends tracking before capture is set. The marker must be
    // cleared here, or no header press could be tracked again.
    if (cell != NULL && cell->OnOuterCellTrackBegin(*this, hit, button, keyFlags))
    {
        g_pOuterPressTracked = NULL;
        return;
    }
    HWND grid = m_hWnd;
    bool highlights = (GetGridStyleEx() & 0xF) != 0;
    m_htOuterDrag = hit;
    if (highlights)
        Invalidate();
    CExtMouseCaptureSink::SetCapture(grid);
    CSize threshold;
    GetOuterDragThreshold(threshold);
    bool overData = hit.GetColumnType() == 0;
    // Headers above or below the data and headers beside it have separate style bits for dropping
    // the pressed look while the pointer leaves and returns.
    bool noPressedLook = (overData && (GetGridStyleEx() & 0x10) != 0) || (!overData && (GetGridStyleEx() & 0x20) != 0);
    // The loop waits for the release of the button that started it; any value other than 2 or 4 is
    // taken as the left button.
    UINT release = button == 2 ? WM_RBUTTONUP : (button == 4 ? WM_MBUTTONUP : WM_LBUTTONUP);
    bool inside = true, releasedInside = false, drag = false;
    while (::IsWindow(grid) && g_pOuterPressTracked != NULL)
    {
        MSG msg;
        if (!::PeekMessage(&msg, NULL, 0, 0, PM_NOREMOVE))
        {
            ::WaitMessage();
            continue;
        }
        // A held Shift or Ctrl key keeps sending key-down messages. They are removed here so that
        // they do not reach the test that ends the loop.
        if (msg.message == WM_KEYDOWN && ((msg.wParam == VK_SHIFT && (keyFlags & MK_SHIFT) != 0) ||
                                          (msg.wParam == VK_CONTROL && (keyFlags & MK_CONTROL) != 0)))
        {
            RemoveMessage(msg);
            continue;
        }
        bool mouse = msg.message == WM_MOUSEMOVE || msg.message == release;
        if (msg.hwnd == grid && mouse)
        {
            CPoint p(zvgrid::MessagePoint(msg.lParam));
            bool now = hit.m_rcItem.PtInRect(p) != FALSE;
            if (now != inside)
            {
                inside = now;
                if (!noPressedLook)
                {
                    if (inside)
                    {
                        m_htOuterDrag = hit;
                        m_htOuterDrag.m_ptClient = p;
                    }
                    else
                        m_htOuterDrag.Reset();
                }
                if (cell != NULL)
                    cell->OnOuterCellTrackStep(*this, hit, button, keyFlags, inside);
                if (highlights)
                    Invalidate();
            }
            RemoveMessage(msg);
            if (msg.message == release)
            {
                releasedInside = inside;
                break;
            }
            CPoint moved = p - hit.m_ptClient;
            // The distance is measured from the point of the press, not from the previous move, so
            // a slow drag still adds up to the threshold.
            if (dragAllowed && (std::abs(moved.x) >= threshold.cx || std::abs(moved.y) >= threshold.cy))
            {
                drag = true;
                break;
            }
            continue;
        }
        if (msg.hwnd == grid && IsWheel(msg.message))
        {
            RemoveMessage(msg);
            continue;
        }
        if (EndsTrackingLoop(msg, grid) || !PumpOne())
            break;
    }
    g_pOuterPressTracked = NULL;
    if (!::IsWindow(grid))
        return;
    if (highlights)
        Invalidate();
    if (::GetCapture() == grid)
        ::ReleaseCapture();
    // The cell hears about the end first and can claim it, which prevents both sorting and
    // dragging.
    bool claimed = cell != NULL && cell->OnOuterCellTrackEnd(*this, hit, button, keyFlags, releasedInside, drag);
    // A release inside the header sorts, and passing the threshold drags. The two exclude each
    // other, since starting a drag leaves the loop before any release is seen.
    if (!claimed && releasedInside && order != NULL)
        SetSortOrder(*order, columns, merge, true, true);
    else if (!claimed && !releasedInside && drag)
        TrackOuterCellDrag(cell, hit, button, keyFlags);
    if (!::IsWindow(grid))
        return;
    // Reset even when the cell claimed the end: a stale record would paint the header pressed.
    m_htOuterDrag.Reset();
    if (highlights)
        Invalidate();
    // Moves were consumed by the loop, so the hover state is brought up to date once tracking is
    // over.
    UpdateHover(NULL);
}
