// CExtTreeGridWnd: header filters hide tree items instead of rows, and their
// value lists come from the item cells.
#include "ExtTreeGridWnd.h"

namespace
{
// Filtering walks the tree twice: ApplyFiltersToRows drops selection and focus, has
// ApplyItemFilters show the items again with an empty column list, then hides those that fail an
// active column filter. The items' hidden flags carry the result. CollectColumnTexts walks the
// tree separately to build a filter's value list.
CExtGridCellHeaderFilter* FilterOf(CExtTreeGridWnd& grid, LONG nColNo, LONG nOuterRow, bool bTop)
{
    CExtGridCell* pCell = grid.GetCell(nColNo, nOuterRow, 0, bTop ? -1 : 1, NULL, false, false);
    return pCell != NULL ? DYNAMIC_DOWNCAST(CExtGridCellHeaderFilter, pCell) : NULL;
}
} // namespace

void CExtTreeGridWnd::ApplyItemFilters(HTREEITEMGRID hItem, const std::vector<LONG>& columns, LONG nOuterRow, bool bTop,
                                       INT nDepth, bool bLeavesOnly)
{
    if (hItem == NULL)
        hItem = GetRootItem();
    if (hItem == NULL)
        return;
    if (hItem != GetRootItem())
    {
        bool bFails = false;
        // With bLeavesOnly, an item that has children skips the test and stays shown, even when
        // its children all fail.
        if (!columns.empty() && (!bLeavesOnly || hItem->GetChildCount() == 0))
            for (LONG nColNo : columns)
            {
                CExtGridCellHeaderFilter* pFilter = FilterOf(*this, nColNo, nOuterRow, bTop);
                CExtGridCell* pCell = GetItemCell(hItem, nColNo, 0, NULL, true, true);
                // One failing column is enough to hide the item; a missing filter or cell counts
                // as a pass.
                if (pFilter != NULL && pCell != NULL && pFilter->IsCellFilteredOut(*pCell))
                {
                    bFails = true;
                    break;
                }
            }
        SetItemHidden(hItem, bFails, false);
        // The walk stops here, so the flags of the items below stay as the previous walk left
        // them.
        if (bFails)
            return;
    }
    for (LONG i = 0; i < GetChildItemCount(hItem); i++)
        ApplyItemFilters(GetChildItem(hItem, i), columns, nOuterRow, bTop, nDepth + 1, bLeavesOnly);
}

void CExtTreeGridWnd::ApplyFiltersToRows(LONG outerRow, bool top, bool redraw)
{
    const LONG nFocusColumn = GetFocusedCell().x;
    // The focus is remembered as an item, because row numbers shift once items are hidden.
    HTREEITEMGRID hFocus = GetFocusedItem();
    ClearSelection(false, false);
    SetFocusedCell(CPoint(-1, -1), false, false, false, false);
    const std::vector<LONG> none;
    ApplyItemFilters(NULL, none, outerRow, top, 0, false);
    std::vector<LONG> active;
    CollectOuterRowFilters(outerRow, top, active);
    if (!active.empty())
        ApplyItemFilters(NULL, active, outerRow, top, 0, false);
    if (hFocus != NULL && IsItemDisplayed(hFocus))
        SetFocusedItemAndColumn(hFocus, nFocusColumn, false);
    AfterChange(redraw);
}

void CExtTreeGridWnd::ResetFilters(bool top, bool bottom, bool, bool)
{
    const std::vector<LONG> none;
    // With an empty list no filter cell is read, so the row and side passed here have no effect.
    ApplyItemFilters(NULL, none, 0, true, 0, false);
    CExtGridWnd::ResetFilters(top, bottom, false, false);
}

void CExtTreeGridWnd::CollectColumnTexts(HTREEITEMGRID hItem, CExtArray& values, LONG nColNo, bool bLeavesOnly,
                                         bool bIncludeHidden)
{
    if (hItem == NULL)
        hItem = GetRootItem();
    for (LONG i = 0; hItem != NULL && i < GetChildItemCount(hItem); i++)
    {
        HTREEITEMGRID hChild = GetChildItem(hItem, i);
        // A hidden child takes its whole subtree out of the list.
        if (!bIncludeHidden && IsItemHidden(hChild))
            continue;
        if (!bLeavesOnly || hChild->GetChildCount() == 0)
            if (CExtGridCell* pCell = GetItemCell(hChild, nColNo, 0, NULL, true, true))
            {
                CString sText;
                pCell->GetText(sText);
                values.InsertSorted(sText);
            }
        // Parents left out by bLeavesOnly are still entered, to reach their leaves.
        CollectColumnTexts(hChild, values, nColNo, bLeavesOnly, bIncludeHidden);
    }
}

bool CExtTreeGridWnd::CollectColumnValues(CExtArray& values, LONG column)
{
    // Hidden items are included, so a value that is filtered out stays in the list and can be
    // chosen again.
    CollectColumnTexts(NULL, values, column, false, true);
    return true;
}
