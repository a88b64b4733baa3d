// CExtReportGridWnd: header filters over report items (group rows never hold
// filter values), and header requests and edited values sorted through the
// report order.
#include "ExtReportGridWnd.h"

// Passes filter and edit events to the base grid, then brings the report's groups into line with
// the result. Filtering narrows the items first, and a group left with no visible child is hidden
// after them. A new filter on a column in the sort order, or an edited data cell while an order
// exists, leads to RegroupItems. Sort requests from a header change a copy of the order and hand
// it to SetSortOrder.
void CExtReportGridWnd::ApplyItemFilters(HTREEITEMGRID hItem, const std::vector<LONG>& columns, LONG nOuterRow,
                                         bool bTop, INT nDepth, bool bLeavesOnly)
{
    (void)bLeavesOnly;
    CExtTreeGridWnd::ApplyItemFilters(hItem, columns, nOuterRow, bTop, nDepth, true);
    if (hItem == NULL || columns.empty() || hItem->GetChildCount() == 0)
        return;
    const INT nGroups = GetSortOrder().GetGroupCount();
    // Depths beyond the group count belong to report items, whose visibility the base call has
    // settled. With two group levels, depth 2 passes and depth 3 returns here.
    if (nGroups <= 0 || nGroups < nDepth)
        return;
    for (LONG i = 0; i < GetChildItemCount(hItem); i++)
        if (!IsItemHidden(GetChildItem(hItem, i)))
            return;
    SetItemHidden(hItem, true, false);
}

void CExtReportGridWnd::CollectColumnTexts(HTREEITEMGRID hItem, CExtArray& values, LONG nColNo, bool bLeavesOnly,
                                           bool bIncludeHidden)
{
    (void)bLeavesOnly;
    CExtTreeGridWnd::CollectColumnTexts(hItem, values, nColNo, true, bIncludeHidden);
}

void CExtReportGridWnd::ResetFilters(bool top, bool bottom, bool left, bool right)
{
    (void)bottom, (void)left, (void)right;
    if (!top)
        return;
    // Remembers whether a filter was dropped; if not, selection and focus stay as they are. The
    // items are refiltered once, after the loop, not per column.
    bool bCleared = false;
    POSITION pos = GetFirstColumnPosition(NULL, true, true);
    while (pos != NULL)
    {
        CExtReportGridColumn* pColumn = GetNextColumn(pos, NULL, true, true);
        if (pColumn->IsFilterActive())
        {
            pColumn->ClearFilter();
            bCleared = true;
        }
    }
    if (!bCleared)
        return;
    const std::vector<LONG> none;
    ApplyItemFilters(NULL, none, 0, true, 0, true);
    ClearSelection(false, false);
    SetFocusedCell(CPoint(-1, -1), false, false, false, false);
    AfterChange(true);
}

void CExtReportGridWnd::OnFilterChanged(LPVOID reserved, const CExtGridHitTestInfo& hit)
{
    // Taken before the base call, since this object may be destroyed during it and its members
    // could then not be read.
    const HWND hWnd = GetSafeHwnd();
    CExtTreeGridWnd::OnFilterChanged(reserved, hit);
    // The filter's window may be gone, or belong to another object, by now.
    if (hWnd == NULL || !::IsWindow(hWnd) || CWnd::FromHandlePermanent(hWnd) != this)
        return;
    if (hit.GetColumnType() != 0 || hit.GetRowType() == 0)
        return;
    CExtReportGridDataProvider* pProvider = GetReportDataProvider();
    CExtReportGridColumn* pColumn = pProvider ? pProvider->GetActiveColumn(hit.m_nColNo) : NULL;
    if (pColumn != NULL && pColumn->IsSortable() && GetSortOrder().Find(pColumn) >= 0)
        RegroupItems(true);
}

void CExtReportGridWnd::OnCellInputComplete(CExtGridCell& cell, LONG column, LONG row, INT columnType, INT rowType,
                                            HWND editor)
{
    const HWND hWnd = GetSafeHwnd();
    CExtTreeGridWnd::OnCellInputComplete(cell, column, row, columnType, rowType, editor);
    if (hWnd == NULL || !::IsWindow(hWnd) || CWnd::FromHandlePermanent(hWnd) != this)
        return;
    if (columnType == 0 && rowType == 0 && !GetSortOrder().IsEmpty())
        RegroupItems(true);
}

bool CExtReportGridWnd::QueryFilterOption(LONG index, bool columnsSorted, bool ascending, bool merge)
{
    (void)merge;
    CExtReportGridDataProvider* pProvider = GetReportDataProvider();
    CExtReportGridColumn* pColumn = pProvider && !columnsSorted ? pProvider->GetActiveColumn(index) : NULL;
    if (pColumn == NULL)
        return true;
    // Works on a copy, so the live order stays untouched until SetSortOrder. A column already
    // sorted in the requested direction returns early; in the other direction it keeps its
    // position and just flips.
    CExtReportGridSortOrder order;
    order.CopyFrom(GetSortOrder());
    INT nPos = order.Find(pColumn);
    bool bWasAscending = false;
    if (nPos < 0)
        order.Insert(pColumn, -1, ascending);
    else if (order.GetAt(nPos, &bWasAscending), bWasAscending == ascending)
        return true;
    else
        order.SetAt(pColumn, nPos, ascending);
    SetSortOrder(order, false, true);
    return true;
}
