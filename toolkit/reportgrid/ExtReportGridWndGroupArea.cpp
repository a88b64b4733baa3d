// CExtReportGridWnd: its group area (creation, showing, layout) and the
// header drags that end in the area or outside the grid.
#include <algorithm>

#include "ExtReportGridColumnDrag.h"
#include "ExtReportGridGroupAreaWnd.h"

#include "navigation/ExtContentExpandWnd.h"

namespace
{
// Lets a column header be dropped on a strip above the grid to become a group level, and manages
// the strip's window and visibility. A drag calls QueryCustomDropTarget repeatedly with commit
// false to find a position and place the marker, then with commit true to change the sort order at
// the position found before. HitTest and HitTestHeaderBand keep the header band reachable when the
// grid has no columns.
const DWORD kMarkerOptions = 0x03EFF11F;
} // namespace

CExtReportGridGroupAreaWnd* CExtReportGridWnd::GetGroupArea()
{
    return m_pGroupArea;
}

bool CExtReportGridWnd::IsGroupAreaVisible() const
{
    // Reads the area's own WS_VISIBLE bit, which stays set while a parent window is hidden.
    // ShowGroupArea can therefore compare it with the requested state.
    return m_pGroupArea != NULL && m_pGroupArea->GetSafeHwnd() != NULL && (m_pGroupArea->GetStyle() & WS_VISIBLE) != 0;
}

bool CExtReportGridWnd::ShowGroupArea(bool bShow)
{
    CExtReportGridGroupAreaWnd* pArea = GetGroupArea();
    // False means there is no area window to show; a request for the state already in force counts
    // as success and skips the layout.
    if (pArea == NULL || pArea->GetSafeHwnd() == NULL)
        return false;
    if (IsGroupAreaVisible() == bShow)
        return true;
    pArea->ShowWindow(bShow ? SW_SHOWNA : SW_HIDE);
    RecalcBarsLayout(NULL, true);
    UpdateScrollBars();
    Invalidate();
    return true;
}

CExtReportGridGroupAreaWnd* CExtReportGridWnd::CreateGroupArea()
{
    if (m_pGroupArea != NULL || GetSafeHwnd() == NULL)
        return m_pGroupArea;
    CExtReportGridGroupAreaWnd* pArea = new CExtReportGridGroupAreaWnd(this);
    // Set before CreateArea, so GetGroupArea already returns the new object while its window is
    // being made. A failure sets it back to NULL, and a later call can try again.
    m_pGroupArea = pArea;
    if (!pArea->CreateArea())
    {
        // A window that was made deletes its object when it goes.
        if (pArea->GetSafeHwnd() != NULL)
            pArea->DestroyWindow();
        else
            delete pArea;
        m_pGroupArea = NULL;
    }
    return m_pGroupArea;
}

CString CExtReportGridWnd::GetEmptyGroupAreaText()
{
    CString s;
    // The built-in text stands in when the string resource is missing or empty.
    if (!s.LoadString(30502) || s.IsEmpty())
        s = _T("Drag a column header here to group by that content.");
    return s;
}

bool CExtReportGridWnd::IsDragImageCentered() const
{
    return true;
}

INT CExtReportGridWnd::QueryCustomDropTarget(bool commit, INT current, CPoint point, CExtGridCell* cell,
                                             const CExtGridHitTestInfo& hit, CExtContentExpandWnd& marker,
                                             CExtContentExpandWnd& image)
{
    CExtReportGridColumn* pColumn = dynamic_cast<CExtReportGridColumn*>(cell);
    CExtReportGridGroupAreaWnd* pArea = GetGroupArea();
    if (pColumn == NULL || pArea == NULL || !IsGroupAreaVisible())
        return CExtTreeGridWnd::QueryCustomDropTarget(commit, current, point, cell, hit, marker, image);
    if (!commit)
    {
        // The point arrives in grid coordinates, while the area's drop positions are in its own,
        // so it is mapped there and the marker is mapped back below.
        CPoint pt = point;
        MapWindowPoints(pArea, &pt, 1);
        const INT nIndex = pArea->GetDropIndex(pt);
        CPoint ptMarker;
        INT nHeight = 0;
        if (nIndex < 0 || !pArea->GetDropMarker(nIndex, ptMarker, nHeight))
        {
            marker.DestroyExpandWnd();
            return -1;
        }
        // The marker is moved only when the position changes, not on each mouse move. A marker at
        // (40, 6) with height 20 gives the one pixel wide rectangle (40, 6)-(41, 26), still in
        // area coordinates.
        if (nIndex != current)
        {
            CRect rc(ptMarker.x, ptMarker.y, ptMarker.x + 1, ptMarker.y + nHeight);
            pArea->MapWindowPoints(this, &rc);
            // Inserting the marker after the drag image in the z-order keeps it beneath the image.
            if (marker.Activate(rc, this, kMarkerOptions) && image.GetSafeHwnd() != NULL)
                ::SetWindowPos(marker.GetSafeHwnd(), image.GetSafeHwnd(), 0, 0, 0, 0,
                               SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        }
        return nIndex;
    }
    if (current < 0)
        return -1;
    // The column is hidden only if SetSortOrder accepts the changed copy and
    // KeepsGroupedColumnVisible does not object.
    CExtReportGridSortOrder copy(GetSortOrder());
    CExtReportGridColumnDrag::InsertGroupLevel(copy, pColumn, current);
    if (SetSortOrder(copy, true, false) && !KeepsGroupedColumnVisible(pColumn->GetName(), pColumn->GetCategory()))
        ActivateColumnObject(pColumn, false, -1, true);
    RecalcBarsLayout(NULL, true);
    UpdateScrollBars();
    Invalidate();
    pArea->Invalidate();
    return current;
}

void CExtReportGridWnd::OnOuterCellDropOutside(const CExtGridHitTestInfo& dragged)
{
    CExtReportGridColumn* pColumn = dynamic_cast<CExtReportGridColumn*>(GetCellAtHit(dragged));
    if (pColumn == NULL || !IsOwnColumn(pColumn))
    {
        CExtTreeGridWnd::OnOuterCellDropOutside(dragged);
        return;
    }
    ActivateColumnObject(pColumn, false, -1, true);
}

bool CExtReportGridWnd::HitTestHeaderBand(CPoint pt, LONG& nRow, CRect& rcRow)
{
    // Without columns the header band has no height: it lies over the data area's top.
    const CRect rcContent = GetContentRect(), rcArea = GetAreaRect(GRID_AREA_TOP);
    if (pt.x < rcContent.left || pt.x >= rcContent.right)
        return false;
    LONG top = rcArea.IsRectEmpty() ? rcContent.top : rcArea.top;
    // Rows are half open: with two rows of 20 pixels from top 0, y 19 is row 0 and y 20 is row 1.
    // When false is returned, nRow and rcRow hold no usable result.
    for (nRow = 0; nRow < GetOuterRowCountTop(); nRow++)
    {
        const INT nHeight = GetOuterRowHeight(true, nRow);
        rcRow.SetRect(rcContent.left, top, rcContent.right, top + nHeight);
        top += nHeight;
        if (pt.y >= rcRow.top && pt.y < rcRow.bottom)
            return true;
    }
    return false;
}

CExtGridHitTestInfo& CExtReportGridWnd::HitTest(CExtGridHitTestInfo& hit, bool convertLeadingEdges, bool dropFirstEdges,
                                                bool markSecondHalf)
{
    CExtTreeGridWnd::HitTest(hit, convertLeadingEdges, dropFirstEdges, markSecondHalf);
    LONG nRow = -1;
    CRect rc;
    if (!hit.IsNoCellHit() || GetColumnCount() > 0 || !HitTestHeaderBand(hit.m_ptClient, nRow, rc))
        return hit;
    // Only the first 10 pixels of the row count as column 0, or fewer if the row is narrower. With
    // left 0, x 9 hits and x 10 leaves the base result unchanged.
    rc.right = std::min<LONG>(rc.right, rc.left + 10);
    if (!rc.PtInRect(hit.m_ptClient))
        return hit;
    hit.m_dwAreaFlags = GRID_AREA_TOP;
    hit.m_nColNo = hit.m_nVisibleColNo = 0;
    hit.m_nRowNo = hit.m_nVisibleRowNo = nRow;
    hit.m_rcItem = hit.m_rcExtra = rc;
    return hit;
}
