/*
 * Empties a report grid, or collects the data of its selected rows, using only the grid passed in
 * and keeping no state between calls. Clearing removes rows before columns and resets selection
 * and focus last; collecting reads the selection row by row and leaves the grid unchanged.
 */
#include "ReportGridHelpers.h"

void ClearReportGrid(CExtReportGridWnd& grid)
{
    grid.ClearSelection(false, false);
    grid.UnregisterAllItems(false);
    grid.BeginColumnBatch();
    if (CExtReportGridDataProvider* pProvider = grid.GetReportDataProvider())
    {
        // Hidden columns first: unregistering an active one renumbers both lists.
        while (CExtReportGridColumn* pColumn =
                   pProvider->GetHiddenColumnCount() > 0 ? pProvider->GetHiddenColumn(0) : NULL)
            if (!grid.UnregisterColumn(pColumn, false))
                break;
        while (CExtReportGridColumn* pColumn =
                   pProvider->GetActiveColumnCount() > 0 ? pProvider->GetActiveColumn(0) : NULL)
            if (!grid.UnregisterColumn(pColumn, false))
                break;
    }
    grid.EndColumnBatch();
    grid.ClearSelection(false, false);
    grid.SetFocusedCell(CPoint(-1, -1), false, false, false, false);
    if (grid.GetSafeHwnd() != NULL)
        grid.Invalidate();
}

INT GetSelectedItems(CExtReportGridWnd& grid, CPtrList& items)
{
    items.RemoveAll();
    LONG nRows = grid.GetRowCount();
    LONG nColumns = grid.CExtTreeGridWnd::GetColumnCount();
    if (nRows == 0 || nColumns == 0 || grid.GetSelectionRegionCount() == 0)
        return 0;
    for (LONG r = 0; r < nRows; r++)
    {
        // In cell selection mode a row counts when any of its cells is selected.
        LONG c = 0;
        while (c < nColumns && !grid.IsCellSelected(c, r))
            c++;
        // The scan ran past the last column, so no cell of this row is selected.
        if (c == nColumns)
            continue;
        CExtReportGridItem* pItem = grid.GetItemAtRow(r);
        if (pItem != NULL && pItem->GetChildCount() == 0)
            items.AddTail(reinterpret_cast<void*>(pItem->GetLParam()));
    }
    return (INT)items.GetCount();
}
