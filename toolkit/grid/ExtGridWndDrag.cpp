// CExtGridWnd: dragging a header cell. The drag image and the drop marker are
// content-expand windows; a drop moves the column or row, hands it to a
// custom target, or removes it when dropped outside the grid.
#include "ExtGridWnd.h"

#include "ExtGridCell.h"
#include "ExtGridInputUtil.h"
#include "ExtGridTrackLoop.h"
#include "ExtGridSortOrder.h"
#include "paint/PaintManager.h"

typedef CExtGridHitTestInfo H;

using zvgrid::RemoveMessage;

namespace
{
// Not NULL while a header drag runs. It is shared by all grids, so a second drag cannot start, and
// clearing it ends the running loop. It holds the cell, or the grid when there is no cell, and is
// only tested against NULL.
const void* g_pOuterDragged = NULL;
const DWORD kImageOptions = 0x03EFE05F;
const DWORD kMarkerOptions = 0x03EFF11F;

} // namespace

bool CExtGridWnd::g_bModalLoopIdle = false;

// Blocks until a message is waiting and leaves it in the queue for the calling loop. If
// g_bModalLoopIdle is set, idle work runs first, until OnIdle reports that it has no more.
void CExtGridWnd::WaitInModalLoop()
{
    CWinThread* thread = g_bModalLoopIdle ? AfxGetThread() : NULL;
    for (LONG n = 0; thread != NULL && thread->OnIdle(n); n++)
    {
    }
    MSG msg;
    // WaitMessage does not wake for messages that an earlier PeekMessage has already seen. Idle
    // work may have looked at the queue, so it is checked again before waiting.
    if (!::PeekMessage(&msg, NULL, 0, 0, PM_NOREMOVE))
        ::WaitMessage();
}

// False keeps the image over the header where the drag began. True makes TrackOuterCellDrag centre
// it on the pointer, with its bottom 4 pixels below.
bool CExtGridWnd::IsDragImageCentered() const
{
    return false;
}

// Called with false while the pointer is off the header strip, to ask for a target, and with true
// to carry out the drop. A negative result means there is no custom target.
INT CExtGridWnd::QueryCustomDropTarget(bool, INT, CPoint, CExtGridCell*, const CExtGridHitTestInfo&,
                                       CExtContentExpandWnd&, CExtContentExpandWnd&)
{
    return -1;
}

// Accepts only a cell of the same strip as the dragged header. Anything else, data cells included,
// comes back as a bare point without a cell, which UpdateDropTarget reads as having left the
// strip.
void CExtGridWnd::HitTestOuterCellDrop(const CExtGridHitTestInfo& dragged, CExtGridHitTestInfo& out, LONG x, LONG y)
{
    out = CExtGridHitTestInfo(CPoint(x, y));
    if (dragged.IsNoCellHit())
        return;
    CExtGridBaseWnd::HitTest(out, false, false, true);
    bool keep = !out.IsNoCellHit() && out.GetColumnType() == dragged.GetColumnType() &&
                out.GetRowType() == dragged.GetRowType();
    if (keep && !dragged.IsCornerHit())
    {
        // A header over data columns stays in its outer row; over rows, in its column.
        bool overColumns = dragged.GetColumnType() == 0;
        keep = overColumns ? out.m_nRowNo == dragged.m_nRowNo : out.m_nColNo == dragged.m_nColNo;
    }
    if (!keep)
        out = CExtGridHitTestInfo(CPoint(x, y));
}

// Works out what a release at this point would do. Returns false only when the pointer is still in
// the same half of the same cell, where the earlier result stands.
bool CExtGridWnd::UpdateDropTarget(const CExtGridHitTestInfo& dragged, CPoint point, CExtGridHitTestInfo& drop,
                                   CExtContentExpandWnd& marker, CExtContentExpandWnd& image, CExtGridCell* cell,
                                   INT& customTarget, bool& valid, bool& outside)
{
    CExtGridHitTestInfo target;
    HitTestOuterCellDrop(dragged, target, point.x, point.y);
    if (target.IsNoCellHit())
    {
        INT custom = QueryCustomDropTarget(false, customTarget, point, cell, dragged, marker, image);
        // A changed custom target makes the earlier move or removal result stale.
        if (custom != customTarget)
            valid = outside = false;
        customTarget = custom;
        if (custom < 0)
        {
            valid = false;
            outside = true;
            marker.DestroyExpandWnd();
        }
        // Storing a hit without a cell makes the next cell count as new, even if it is the one the
        // pointer just left.
        drop = target;
        return true;
    }
    if (!drop.IsNoCellHit() && target.m_nColNo == drop.m_nColNo && target.m_nRowNo == drop.m_nRowNo &&
        (target.m_dwAreaFlags & H::SECOND_HALF) == (drop.m_dwAreaFlags & H::SECOND_HALF))
        return false;
    drop = target;
    valid = false;
    bool rows = dragged.GetColumnType() != 0;
    LONG from = rows ? dragged.m_nRowNo : dragged.m_nColNo, to = rows ? target.m_nRowNo : target.m_nColNo;
    bool after = (target.m_dwAreaFlags & H::SECOND_HALF) != 0;
    // These drops would leave the series where it is. For from 3 they are both halves of 3, the
    // second half of 2 and the first half of 4; valid stays false and no marker is shown.
    if (to == from || (after && to == from - 1) || (!after && to == from + 1))
    {
        marker.DestroyExpandWnd();
        outside = false;
        return true;
    }
    const CRect& rc = target.m_rcItem;
    // The marker line is one pixel thick and lies inside the target cell. For a column cell from
    // 100 to 160 it spans 100 to 101 in the first half and 159 to 160 in the second.
    CRect line = rows ? CRect(rc.left, after ? rc.bottom - 1 : rc.top, rc.right, (after ? rc.bottom - 1 : rc.top) + 1)
                      : CRect(after ? rc.right - 1 : rc.left, rc.top, (after ? rc.right - 1 : rc.left) + 1, rc.bottom);
    // Inserting the marker after the image in the z-order keeps it beneath the image. The drop
    // stays valid even if the marker cannot be shown.
    if (marker.Activate(line, this, kMarkerOptions) && image.GetSafeHwnd() != NULL)
        ::SetWindowPos(marker.GetSafeHwnd(), image.GetSafeHwnd(), 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    valid = true;
    outside = false;
    return true;
}

// Runs the whole drag in its own message loop and returns when it is over. The cell can take the
// drag over by returning true from OnOuterCellDragBegin.
void CExtGridWnd::TrackOuterCellDrag(CExtGridCell* cell, const CExtGridHitTestInfo& hit, INT button, UINT keyFlags)
{
    if (g_pOuterDragged != NULL || GetSafeHwnd() == NULL ||
        (cell != NULL && cell->OnOuterCellDragBegin(*this, hit, button, keyFlags)))
        return;
    // PaintExpandedContent reads this hit and m_pDragImageWnd to draw the image, so both are set
    // before Activate, which may already paint.
    m_htOuterDrag = hit;
    CRect imageRect = hit.m_rcItem;
    // The image shows the whole caption, even of a narrowed column.
    if (cell != NULL)
    {
        CClientDC dc(this);
        const CSize measured = cell->Measure(*this, dc, hit.m_nVisibleColNo, hit.m_nVisibleRowNo, hit.m_nColNo,
                                             hit.m_nRowNo, hit.GetColumnType(), hit.GetRowType(), hit.m_dwAreaFlags, 0);
        if (measured.cx > imageRect.Width())
            imageRect.right = imageRect.left + measured.cx;
    }
    if (IsDragImageCentered())
        imageRect.OffsetRect(hit.m_ptClient.x - imageRect.CenterPoint().x, hit.m_ptClient.y + 4 - imageRect.bottom);
    CExtContentExpandWnd image, marker;
    m_pDragImageWnd = &image;
    if (!image.Activate(imageRect, this, kImageOptions))
    {
        m_pDragImageWnd = NULL;
        m_htOuterDrag.Reset();
        return;
    }
    // Kept in a local because messages handled in the loop may destroy the grid, after which its
    // members must not be read.
    HWND grid = m_hWnd;
    g_pOuterDragged = cell != NULL ? (const void*)cell : (const void*)this;
    CExtMouseCaptureSink::SetCapture(grid);
    ::SetCursor(m_hCursorDropPosition);
    UINT release = button == 2 ? WM_RBUTTONUP : (button == 4 ? WM_MBUTTONUP : WM_LBUTTONUP);
    CExtGridHitTestInfo drop;
    INT customTarget = -1;
    bool valid = false, outside = false;
    CPoint last = hit.m_ptClient;
    const CPoint imageOrigin = image.GetWindowRectScreen().TopLeft();
    while (::IsWindow(grid) && g_pOuterDragged != NULL)
    {
        MSG msg;
        // Messages are only looked at here; each branch below decides whether to remove one or
        // leave it for normal handling.
        if (!::PeekMessage(&msg, NULL, 0, 0, PM_NOREMOVE))
        {
            WaitInModalLoop();
            continue;
        }
        // A Shift or Ctrl key held since the start keeps sending key-downs, which are swallowed.
        // Any other key message cancels the drag and stays in the queue.
        if (msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST)
        {
            if (msg.message == WM_KEYDOWN && ((msg.wParam == VK_SHIFT && (keyFlags & MK_SHIFT) != 0) ||
                                              (msg.wParam == VK_CONTROL && (keyFlags & MK_CONTROL) != 0)))
            {
                RemoveMessage(msg);
                continue;
            }
            valid = outside = false; // a cancel
            customTarget = -1;
            break;
        }
        if (msg.message == WM_MOUSEMOVE)
        {
            if (msg.hwnd != grid)
                break;
            RemoveMessage(msg);
            CPoint p(zvgrid::MessagePoint(msg.lParam));
            // Windows can send a mouse move without any movement; skipping it avoids needless work
            // and repainting.
            if (p == last)
                continue;
            last = p;
            UpdateDropTarget(hit, p, drop, marker, image, cell, customTarget, valid, outside);
            ::SetCursor(outside && customTarget < 0 ? m_hCursorDragRemove : m_hCursorDropPosition);
            CPoint offset = p - hit.m_ptClient;
            ::SetWindowPos(image.GetSafeHwnd(), NULL, imageOrigin.x + offset.x, imageOrigin.y + offset.y, 0, 0,
                           SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            // Paint messages come only when the queue has nothing else, so the windows are painted
            // at once to keep up with the pointer.
            image.UpdateWindow();
            if (marker.GetSafeHwnd() != NULL)
                marker.UpdateWindow();
            UpdateWindow();
            continue;
        }
        if (msg.hwnd == grid && msg.message == release)
        {
            RemoveMessage(msg);
            break;
        }
        // The wheel is swallowed so that the grid does not scroll away under the saved hit.
        if (msg.hwnd == grid && msg.message == WM_MOUSEWHEEL)
        {
            RemoveMessage(msg);
            continue;
        }
        if (zvgrid::EndsTrackingLoop(msg, grid) || !zvgrid::PumpOne())
            break;
    }
    g_pOuterDragged = NULL;
    marker.DestroyExpandWnd();
    image.DestroyExpandWnd();
    // From here on members are used, so a destroyed grid must leave first. The two expand windows
    // are locals and already closed.
    if (!::IsWindow(grid))
        return;
    m_pDragImageWnd = NULL;
    m_htOuterDrag.Reset();
    // Capture is given up before the drop handlers run, and only if this grid still holds it.
    if (::GetCapture() == grid)
        ::ReleaseCapture();
    // A valid move comes first, then a custom target, then removal. After a cancel none of them
    // runs.
    if (valid)
        OnOuterCellDrop(hit, drop);
    else if (customTarget >= 0)
        QueryCustomDropTarget(true, customTarget, last, cell, hit, marker, image);
    else if (outside)
        OnOuterCellDropOutside(hit);
    // A drop handler may itself have destroyed the grid.
    if (!::IsWindow(grid))
        return;
    UpdateHover(NULL);
    Invalidate();
}

// The source cell is asked first (true), then the destination cell (false); either can handle the
// drop by returning true. Otherwise the data provider moves the series.
void CExtGridWnd::OnOuterCellDrop(const CExtGridHitTestInfo& dragged, const CExtGridHitTestInfo& target)
{
    CExtGridCell* source = GetCellAtHit(dragged);
    if (source != NULL && source->OnOuterCellDrop(*this, true, dragged, target))
        return;
    CExtGridCell* destination = GetCellAtHit(target);
    if (destination != NULL && destination->OnOuterCellDrop(*this, false, dragged, target))
        return;
    CExtGridDataProvider* provider = GetDataProvider();
    if (provider == NULL)
        return;
    bool columns = dragged.GetColumnType() == 0;
    // Provider indices count the outer series of both sides ahead of the data. With one outer
    // column on each side, dropping column 3 on the second half of column 5 moves 5 to position 8,
    // that is 5 + 2 + 1.
    ULONG total = columns ? (ULONG)(GetOuterColumnCountLeft() + GetOuterColumnCountRight())
                          : (ULONG)(GetOuterRowCountTop() + GetOuterRowCountBottom());
    LONG from = columns ? dragged.m_nColNo : dragged.m_nRowNo, to = columns ? target.m_nColNo : target.m_nRowNo;
    ULONG destinationIndex = (ULONG)to + total + ((target.m_dwAreaFlags & H::SECOND_HALF) != 0 ? 1 : 0);
    provider->MoveSeries(columns, (ULONG)from + total, destinationIndex, this);
    SendMessage(WM_CANCELMODE);
}

// The cell may handle the drop itself; otherwise the series is removed only if the style bit for
// its axis allows it.
void CExtGridWnd::OnOuterCellDropOutside(const CExtGridHitTestInfo& dragged)
{
    CExtGridCell* cell = GetCellAtHit(dragged);
    if (cell != NULL && cell->OnOuterCellDropOutside(*this, dragged))
        return;
    bool rowHeader = dragged.GetColumnType() != 0;
    if ((GetGridStyleEx() & (rowHeader ? 0x800 : 0x400)) == 0)
        return;
    // Keys of the order across the other axis name the removed series.
    CExtGridDataSortOrder order;
    // Read before the removal, since afterwards the same index would name another series.
    GetSortOrder(order, rowHeader);
    LONG index = rowHeader ? dragged.m_nRowNo : dragged.m_nColNo;
    // With a single key, removing its series leaves nothing to sort by, so the order is applied
    // again only if there were at least two.
    bool wasKey = order.GetCount() >= 2 && order.FindKey(index) >= 0;
    if (rowHeader)
        RemoveRows(index, 1, true);
    else
        RemoveColumns(index, 1, true);
    CExtGridDataProvider* provider = GetDataProvider();
    if (wasKey && provider != NULL)
    {
        provider->ReapplySortOrder(rowHeader, this);
        Invalidate();
    }
}

void CExtGridWnd::PaintOuterCellDragImage(CDC& dc, LONG visibleColumn, LONG visibleRow, LONG column, LONG row,
                                          const RECT& rect, DWORD areaFlags)
{
    if (::IsRectEmpty(&rect))
        return;
    // The types are read back from the area flags, left and top giving -1, right and bottom 1,
    // because GetCell needs them to find an outer cell.
    INT columnType = (areaFlags & H::AREA_LEFT) != 0 ? -1 : ((areaFlags & H::AREA_RIGHT) != 0 ? 1 : 0);
    INT rowType = (areaFlags & H::AREA_TOP) != 0 ? -1 : ((areaFlags & H::AREA_BOTTOM) != 0 ? 1 : 0);
    // The DC belongs to the caller, so the background mode and font are saved here and put back at
    // the end.
    int mode = dc.SetBkMode(TRANSPARENT);
    CFont* font = dc.SelectObject(CFont::FromHandle(GetGridFont()));
    // The image is a raised copy of the header, not its pressed look in the grid.
    const DWORD kDragImageLook = 0x200;
    CExtGridCell* cell = GetCell(column, row, columnType, rowType);
    if (cell == NULL)
        CExtGridBaseWnd::PaintCell(dc, visibleColumn, visibleRow, column, row, rect, rect, rect, areaFlags,
                                   kDragImageLook);
    else
    {
        cell->PaintBackground(*this, dc, visibleColumn, visibleRow, column, row, columnType, rowType, rect, rect, rect,
                              areaFlags, kDragImageLook);
        cell->Paint(*this, dc, visibleColumn, visibleRow, column, row, columnType, rowType, rect, rect, rect, areaFlags,
                    kDragImageLook);
    }
    dc.SelectObject(font);
    dc.SetBkMode(mode);
}

// Draws for two uses: the drag image while TrackOuterCellDrag runs, and otherwise the cell
// expanded in place. The WPARAM carries a pointer to the paint record; zero goes to the base
// class.
bool CExtGridWnd::PaintExpandedContent(WPARAM paintRecord)
{
    if (paintRecord == 0)
        return CExtGridBaseWnd::PaintExpandedContent(paintRecord);
    CExtContentExpandWnd::PAINT_ITEM_CONTENT& p =
        *reinterpret_cast<CExtContentExpandWnd::PAINT_ITEM_CONTENT*>(paintRecord);
    if (m_pDragImageWnd == NULL || m_htOuterDrag.IsNoCellHit())
    {
        // Not dragging: the expanded cell shows its content in full.
        CExtGridCell* cell = GetCellAtHit(m_htContentExpand);
        // False tells the caller that nothing was drawn, either for want of a cell or because the
        // cell declined.
        return cell != NULL && cell->PaintExpanded(*this, p.m_dc, m_htContentExpand, p.m_rcItem);
    }
    // The hit saved at the start of the drag is used, so the image keeps showing the dragged
    // header wherever the pointer goes.
    const CExtGridHitTestInfo& h = m_htOuterDrag;
    PaintOuterCellDragImage(p.m_dc, h.m_nVisibleColNo, h.m_nVisibleRowNo, h.m_nColNo, h.m_nRowNo, p.m_rcItem,
                            h.m_dwAreaFlags & 0x30F);
    return true;
}
