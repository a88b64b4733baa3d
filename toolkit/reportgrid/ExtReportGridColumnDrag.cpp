// CExtReportGridColumnDrag: the modal loop shared by chip drags and chooser
// row drags, its image and marker windows, and the group-level insertion.
#include "ExtReportGridColumnDrag.h"

#include <stdlib.h>

#include <algorithm>

#include "ExtGridInputUtil.h"
#include "ExtGridTrackLoop.h"
#include "ExtReportGridGroupAreaWnd.h"
#include "paint/PaintManager.h"

namespace
{
const DWORD kImageOptions = 0x03EFE05F;
const DWORD kMarkerOptions = 0x03EFF11F;
// The drag that runs; its source paints the image.
CExtReportGridColumnDrag* g_pRunning = NULL;
} // namespace

// Handles are stored beside the references because the windows can go during the modal loop, and
// only a handle can still be tested then. By default the image appears at once and the column has
// no group level of its own; a caller that needs otherwise sets m_bWaitThreshold or m_nOwnLevel
// before Run.
CExtReportGridColumnDrag::CExtReportGridColumnDrag(CExtReportGridWnd& grid, CWnd& source, CExtReportGridColumn& column,
                                                   CExtReportGridGroupAreaWnd* pArea)
    : m_bWaitThreshold(false), m_nOwnLevel(-1), m_hCursorOutside(::LoadCursor(NULL, IDC_NO)), m_target(kNoTarget),
      m_nAreaIndex(-1), m_grid(grid), m_source(source), m_column(column), m_pArea(pArea),
      m_hSource(source.GetSafeHwnd()), m_hGrid(grid.GetSafeHwnd()),
      m_hArea(pArea != NULL ? pArea->GetSafeHwnd() : NULL), m_bDragging(false)
{
}

CExtReportGridColumnDrag::~CExtReportGridColumnDrag()
{
    Finish();
}

void CExtReportGridColumnDrag::Finish()
{
    // Cleared before the windows go, so a late paint request finds no drag. Finish may run twice,
    // by the caller and by the destructor, and it releases the capture only while the source still
    // holds it.
    if (g_pRunning == this)
        g_pRunning = NULL;
    m_marker.DestroyExpandWnd();
    m_image.DestroyExpandWnd();
    if (::IsWindow(m_hSource) && ::GetCapture() == m_hSource)
        ::ReleaseCapture();
}

INT CExtReportGridColumnDrag::HeaderDropIndex(const CExtGridHitTestInfo& hit)
{
    // The first half of a header cell inserts before its column and the second half after it:
    // column 3 gives 3 or 4.
    return hit.m_nColNo + ((hit.m_dwAreaFlags & CExtGridHitTestInfo::SECOND_HALF) != 0 ? 1 : 0);
}

// Group levels are the leading entries of the order, as many as the group count, and plain sort
// keys follow. A column already present is moved and keeps its direction, while a new one starts
// ascending. The result tells whether the order changed.
bool CExtReportGridColumnDrag::InsertGroupLevel(CExtReportGridSortOrder& order, CExtReportGridColumn* pColumn,
                                                INT nIndex)
{
    const CExtReportGridSortOrder before(order);
    INT nGroups = order.GetGroupCount();
    bool bAscending = true;
    const INT nPos = order.Find(pColumn);
    if (nPos >= 0)
    {
        order.GetAt(nPos, &bAscending);
        if (nPos < nGroups)
        {
            // Removing a level shifts the later ones down, so the target index moves with them.
            // With groups A, B, C and A dropped at 2, the count falls to 2 and the index to 1,
            // giving B, A, C.
            nGroups--;
            if (nPos < nIndex)
                nIndex--;
        }
        order.SetGroupCount(nGroups);
        order.Remove(nPos);
    }
    // The index is capped at the group count, so the new level cannot land among the sort keys.
    // The count then grows by one to take it in.
    order.Insert(pColumn, std::min(nIndex, nGroups), bAscending);
    order.SetGroupCount(nGroups + 1);
    return !order.IsEqual(before);
}

bool CExtReportGridColumnDrag::PaintImage(HWND hOwner, WPARAM paintRecord)
{
    CExtReportGridColumnDrag* pDrag = g_pRunning;
    // Paints only for the window that is the source of the running drag; otherwise the caller
    // treats the message as its own.
    if (pDrag == NULL || paintRecord == 0 || pDrag->m_hSource != hOwner)
        return false;
    CExtContentExpandWnd::PAINT_ITEM_CONTENT& p =
        *reinterpret_cast<CExtContentExpandWnd::PAINT_ITEM_CONTENT*>(paintRecord);
    CDC& dc = p.m_dc;
    const int nOldMode = dc.SetBkMode(TRANSPARENT);
    const COLORREF clrOld = dc.SetTextColor(g_PaintManagerHolder->GetColor(18));
    HGDIOBJ hOldFont = ::SelectObject(dc.GetSafeHdc(), pDrag->m_grid.GetItemFont());
    const CRect& rc = p.m_rcItem;
    const DWORD dwHeader = CExtGridBaseWnd::GRID_AREA_TOP;
    // The column paints itself as a header cell of the grid, background before content, so the
    // image matches its look in the header.
    pDrag->m_column.PaintBackground(pDrag->m_grid, dc, 0, 0, 0, 0, 0, -1, rc, rc, rc, dwHeader, 0);
    pDrag->m_column.Paint(pDrag->m_grid, dc, 0, 0, 0, 0, 0, -1, rc, rc, rc, dwHeader, 0);
    ::SelectObject(dc.GetSafeHdc(), hOldFont);
    dc.SetTextColor(clrOld);
    dc.SetBkMode(nOldMode);
    return true;
}

bool CExtReportGridColumnDrag::BeginImage()
{
    m_bDragging = true;
    // Set before the image window is activated, because PaintImage needs it for the very first
    // paint.
    g_pRunning = this;
    return m_image.Activate(m_rcImage, &m_source, kImageOptions);
}

void CExtReportGridColumnDrag::MoveImage(CPoint pt)
{
    if (m_image.GetSafeHwnd() == NULL)
        return;
    // Moves by the distance from the last tracked point, so Track may update m_ptLast only after
    // this call.
    const CPoint origin = m_image.GetWindowRectScreen().TopLeft() + (pt - m_ptLast);
    ::SetWindowPos(m_image.GetSafeHwnd(), NULL, origin.x, origin.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    m_image.m_rcWnd.OffsetRect(pt - m_ptLast);
}

// Over a header cell of the grid's top row the marker shows the cell edge the column would land at.
bool CExtReportGridColumnDrag::TrackHeader(CPoint pt)
{
    CPoint ptGrid = pt;
    ::MapWindowPoints(m_hSource, m_hGrid, &ptGrid, 1);
    CExtGridHitTestInfo ht(ptGrid);
    m_grid.HitTest(ht, false, false, true);
    if (ht.IsNoCellHit() || (ht.m_dwAreaFlags & CExtGridHitTestInfo::AREA_TOP) == 0 || ht.GetColumnType() != 0 ||
        ht.m_nColNo < 0)
        return false;
    m_target = kHeaderTarget;
    m_htHeader = ht;
    m_nAreaIndex = -1;
    const bool bAfter = (ht.m_dwAreaFlags & CExtGridHitTestInfo::SECOND_HALF) != 0;
    // The marker is one pixel wide and stays inside the cell: a cell from 50 to 120 puts it at 50
    // or 119.
    const LONG x = bAfter ? ht.m_rcItem.right - 1 : ht.m_rcItem.left;
    m_marker.Activate(CRect(x, ht.m_rcItem.top, x + 1, ht.m_rcItem.bottom), &m_grid, kMarkerOptions);
    ::SetCursor(m_grid.m_hCursorDropPosition);
    return true;
}

void CExtReportGridColumnDrag::TrackArea(CPoint pt)
{
    INT nIndex = -1;
    if (m_hArea != NULL && ::IsWindow(m_hArea))
    {
        CPoint ptArea = pt;
        ::MapWindowPoints(m_hSource, m_hArea, &ptArea, 1);
        nIndex = m_pArea->GetDropIndex(ptArea);
    }
    if (nIndex < 0)
    {
        // Leaving both targets clears the earlier one, so a release here drops nothing.
        m_target = kNoTarget;
        m_nAreaIndex = -1;
        m_marker.DestroyExpandWnd();
        ::SetCursor(m_hCursorOutside);
        return;
    }
    ::SetCursor(m_grid.m_hCursorDropPosition);
    // The marker is already right for an unchanged index. Coming from the header counts as a
    // change, because the marker then stood at a header cell.
    const bool bSame = m_target == kAreaTarget && nIndex == m_nAreaIndex;
    m_target = kAreaTarget;
    if (bSame)
        return;
    // Recorded even where the marker is hidden: at the chip's own level or just after it,
    // InsertGroupLevel yields the same order.
    m_nAreaIndex = nIndex;
    CPoint ptMarker;
    INT nHeight = 0;
    // At its own level or just after it a chip would not move.
    if ((m_nOwnLevel >= 0 && (nIndex == m_nOwnLevel || nIndex == m_nOwnLevel + 1)) ||
        !m_pArea->GetDropMarker(nIndex, ptMarker, nHeight))
        m_marker.DestroyExpandWnd();
    else
        m_marker.Activate(CRect(ptMarker.x, ptMarker.y, ptMarker.x + 1, ptMarker.y + nHeight), m_pArea, kMarkerOptions);
}

void CExtReportGridColumnDrag::Track(CPoint pt)
{
    MoveImage(pt);
    m_ptLast = pt;
    // The header is tried first, and the group area is consulted only when the point is over no
    // usable header cell.
    if (!TrackHeader(pt))
        TrackArea(pt);
    // Image, marker, source, grid and area show the new state at once.
    for (HWND h : {m_image.GetSafeHwnd(), m_marker.GetSafeHwnd(), m_hSource, m_hGrid, m_hArea})
        if (h != NULL && ::IsWindow(h))
            ::UpdateWindow(h);
}

// Runs until a release, a key or a lost window ends the drag. m_target keeps its last value even
// on kCancelled, so a caller must weigh the result and the target together.
CExtReportGridColumnDrag::Result CExtReportGridColumnDrag::Run(CPoint ptPress, const CRect& rcImage)
{
    m_ptPress = m_ptLast = ptPress;
    m_rcImage = rcImage;
    CSize sizeThreshold(4, 4);
    m_grid.GetDragThreshold(sizeThreshold);
    ::SetCapture(m_hSource);
    ::SetCursor(m_grid.m_hCursorDropPosition);
    if (!m_bWaitThreshold)
        BeginImage();
    for (;;)
    {
        // Tested on each turn, since any message dispatched below may have destroyed a window.
        if (!::IsWindow(m_hSource) || !::IsWindow(m_hGrid))
            return kCancelled;
        MSG msg;
        // Messages are only peeked at, so one that ends tracking without being handled here stays
        // queued for its normal receiver.
        if (!::PeekMessage(&msg, NULL, 0, 0, PM_NOREMOVE))
        {
            CExtGridWnd::WaitInModalLoop();
            continue;
        }
        if (msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST)
        {
            zvgrid::RemoveMessage(msg);
            // Shift and Ctrl are swallowed without effect; any other key message cancels.
            if (msg.wParam == VK_SHIFT || msg.wParam == VK_CONTROL)
                continue;
            return kCancelled;
        }
        if (msg.message == WM_MOUSEWHEEL && msg.hwnd == m_hSource)
        {
            zvgrid::RemoveMessage(msg);
            continue;
        }
        if (msg.message == WM_MOUSEMOVE && msg.hwnd == m_hSource)
        {
            zvgrid::RemoveMessage(msg);
            const CPoint pt(zvgrid::MessagePoint(msg.lParam));
            if (!m_bDragging)
            {
                // Waits only while both distances are below the threshold: with 4 by 4, a move of
                // (3, 3) waits and (4, 0) starts the drag.
                if (abs(pt.x - m_ptPress.x) < sizeThreshold.cx && abs(pt.y - m_ptPress.y) < sizeThreshold.cy)
                    continue;
                BeginImage();
            }
            // Moving the image makes the system send a move in place: nothing to track.
            else if (pt == m_ptLast)
                continue;
            Track(pt);
            continue;
        }
        if (zvgrid::EndsTrackingLoop(msg, m_hSource))
        {
            if (msg.hwnd == m_hSource && msg.message == WM_LBUTTONUP)
            {
                zvgrid::RemoveMessage(msg);
                // A release before the threshold is a click, and m_ptLast tells the caller where
                // it happened.
                if (!m_bDragging)
                {
                    m_ptLast = zvgrid::MessagePoint(msg.lParam);
                    return kClick;
                }
            }
            // Once the image is up, whatever ends tracking counts as a drop, and m_target decides
            // what it does.
            return m_bDragging ? kDropped : kCancelled;
        }
        // Other messages are dispatched as usual, so painting goes on during the drag.
        if (!zvgrid::PumpOne())
            return kCancelled;
    }
}
