// CExtGridWnd: filters. Header-filter cells in an outer row hide the data rows
// whose cells they reject (in an outer column, the data columns), through the
// provider's index mapping. One filter row (or column) per grid: applying the
// filters of one shows every row first, so two filter rows undo each other.
#include "ExtGridWnd.h"

#include <vector>

#include "ExtGridCellHeader.h"

namespace
{
// Hides data rows or columns whose cells are rejected by filter cells in an outer row or column,
// and keeps the value lists and stored states of those filters. Changes, reloads and rechecks all
// end in ApplyFilters, which first shows everything along the affected direction and then hides
// again from the current filter states. CollectOuterFilters supplies the positions of the filter
// cells to the other steps. The row and column variants share one body, steered by a flag, with
// nearSide standing for top or left.
CExtGridCellHeaderFilter* AsFilter(CExtGridCell* cell)
{
    return cell != NULL ? DYNAMIC_DOWNCAST(CExtGridCellHeaderFilter, cell) : NULL;
}
} // namespace

// In an outer row the index is a column; in an outer column it is a row. NULL comes back both for
// a missing cell and for one that is not a filter, so callers need a single test.
CExtGridCellHeaderFilter* CExtGridWnd::FilterCellAt(bool inRow, LONG outer, bool nearSide, LONG index)
{
    INT type = nearSide ? -1 : 1;
    return AsFilter(inRow ? GetCell(index, outer, 0, type, NULL, false, false)
                          : GetCell(outer, index, type, 0, NULL, false, false));
}

// The list is emptied first and filled in ascending order. SerializeOuterFilters relies on that
// order when it compares stored positions with present ones.
void CExtGridWnd::CollectOuterFilters(bool inRow, LONG outer, bool nearSide, std::vector<LONG>& indexes,
                                      bool activeOnly)
{
    indexes.clear();
    LONG count = inRow ? GetColumnCount() : GetRowCount();
    for (LONG i = 0; i < count; ++i)
        if (CExtGridCellHeaderFilter* filter = FilterCellAt(inRow, outer, nearSide, i))
            if (!activeOnly || filter->IsFilterActive())
                indexes.push_back(i);
}

void CExtGridWnd::CollectOuterRowFilters(LONG outerRow, bool top, std::vector<LONG>& columns)
{
    CollectOuterFilters(true, outerRow, top, columns, true);
}

void CExtGridWnd::CollectOuterColumnFilters(LONG outerColumn, bool left, std::vector<LONG>& rows)
{
    CollectOuterFilters(false, outerColumn, left, rows, true);
}

void CExtGridWnd::ApplyFilters(bool inRow, LONG outer, bool nearSide, bool redraw)
{
    // Filters in an outer row hide rows; in an outer column, columns.
    if (!(inRow ? ShowAllRows(false) : ShowAllColumns(false)))
        return;
    std::vector<LONG> filters;
    CollectOuterFilters(inRow, outer, nearSide, filters, true);
    // Counted after everything has been shown, so lines hidden by the previous filter state are
    // tested again.
    LONG count = inRow ? GetRowCount() : GetColumnCount();
    // Runs from the end because hiding a line moves the later ones down: with rows 0 to 4, hiding
    // row 3 turns row 4 into row 3, which has already been tested. Going forward would skip it.
    // Without active filters nothing is hidden again.
    for (LONG i = count - 1; i >= 0 && !filters.empty(); --i)
        for (LONG at : filters)
        {
            CExtGridCellHeaderFilter* filter = FilterCellAt(inRow, outer, nearSide, at);
            CExtGridCell* cell = inRow ? GetCell(at, i) : GetCell(i, at);
            // A line without a cell under a filter is not rejected by that filter.
            if (filter != NULL && cell != NULL && filter->IsCellFilteredOut(*cell))
            {
                if (inRow)
                    HideRows(i, 1, false);
                else
                    HideColumns(i, 1, false);
                // One rejection is enough, and index i now names a different line, so the
                // remaining filters must not test it.
                break;
            }
        }
    RedrawAfterChange(redraw);
}

void CExtGridWnd::ApplyFiltersToRows(LONG outerRow, bool top, bool redraw)
{
    ApplyFilters(true, outerRow, top, redraw);
}

void CExtGridWnd::ApplyFiltersToColumns(LONG outerColumn, bool left, bool redraw)
{
    ApplyFilters(false, outerColumn, left, redraw);
}

// Clears the active filters on the chosen sides. If none was active it returns early, leaving
// selection, focus and display untouched.
void CExtGridWnd::ResetFilters(bool top, bool bottom, bool left, bool right)
{
    bool cleared = false;
    const struct
    {
        bool chosen, inRow, nearSide;
    } sides[] = {{top, true, true}, {bottom, true, false}, {left, false, true}, {right, false, false}};
    for (const auto& side : sides)
    {
        if (!side.chosen)
            continue;
        LONG outerCount = side.inRow ? (side.nearSide ? GetOuterRowCountTop() : GetOuterRowCountBottom())
                                     : (side.nearSide ? GetOuterColumnCountLeft() : GetOuterColumnCountRight());
        std::vector<LONG> active;
        for (LONG outer = 0; outer < outerCount; ++outer)
        {
            CollectOuterFilters(side.inRow, outer, side.nearSide, active, true);
            for (LONG at : active)
            {
                // The position was collected just above as a filter cell, so the lookup is used
                // without a NULL test.
                FilterCellAt(side.inRow, outer, side.nearSide, at)->ClearFilter();
                cleared = true;
            }
        }
    }
    if (!cleared)
        return;
    ShowAllColumns(false);
    ShowAllRows(false);
    // Selection and focus are held as positions, which may name other cells once hidden lines are
    // back, so both are dropped.
    m_arrSelection.clear();
    m_nFocusColumn = m_nFocusRow = -1;
    RedrawAfterChange(true);
}

// Works in two ways. With an index of 0 or more it tells whether that one series has an active
// filter and leaves the found values alone. With a negative index it searches for the series that
// holds filter cells and reports its place.
bool CExtGridWnd::FindFilterSeries(bool rows, LONG index, bool nearSide, LONG& foundIndex, bool& foundNearSide)
{
    if ((GetScrollItemStyleEx() & GRIDEX_EXTERNAL_COUNTS) != 0 ||
        (rows ? GetVertScrollType() : GetHorzScrollType()) == SCROLL_TYPE_OPEN)
        return false;
    std::vector<LONG> cells;
    auto holdsActive = [&](LONG outer, bool side)
    {
        CollectOuterFilters(rows, outer, side, cells, true);
        return !cells.empty();
    };
    if (index >= 0)
        return holdsActive(index, nearSide);
    for (bool side : {true, false})
    {
        LONG count = rows ? (side ? GetOuterRowCountTop() : GetOuterRowCountBottom())
                          : (side ? GetOuterColumnCountLeft() : GetOuterColumnCountRight());
        for (LONG outer = 0; outer < count; ++outer)
        {
            CollectOuterFilters(rows, outer, side, cells, false);
            // The first series with any filter cell settles the search, active or not. If top row
            // 0 has none and top row 1 has inactive ones, foundIndex becomes 1, the result is
            // false and the bottom rows are not looked at.
            if (cells.empty())
                continue;
            foundIndex = outer;
            foundNearSide = side;
            return holdsActive(outer, side);
        }
    }
    return false;
}

// A nonzero column type marks a filter in an outer column, which hides columns; otherwise the hit
// is treated as an outer row, which hides rows. A negative type means the left or top side.
void CExtGridWnd::OnFilterChanged(LPVOID, const CExtGridHitTestInfo& hit)
{
    bool outerColumn = hit.GetColumnType() != 0;
    if (outerColumn)
        ApplyFiltersToColumns(hit.m_nColNo, hit.GetColumnType() < 0, true);
    else
        ApplyFiltersToRows(hit.m_nRowNo, hit.GetRowType() < 0, true);
    // Filters can be applied without a window; just the repainting needs one.
    if (GetSafeHwnd() == NULL)
        return;
    InvalidateRect(&hit.m_rcItem, TRUE);
    UpdateWindow();
}

bool CExtGridWnd::QueryFilterOption(LONG, bool, bool, bool)
{
    return false;
}

// Gathers the cell texts of one column or row in sorted order. It returns true even if no cell was
// found, so an empty list is a valid result.
bool CExtGridWnd::CollectSeriesValues(CExtArray& values, bool column, LONG index)
{
    CExtGridDataProvider* provider = QueryDataProvider();
    // What matters is the mapping of the direction being walked: rows for a column's values,
    // columns for a row's.
    bool mapped = provider != NULL && (column ? provider->IsRowMappingEnabled() : provider->IsColumnMappingEnabled());
    // Hidden rows too: a value a filter hid must stay in its list, or the user
    // could never check it again.
    LONG first = mapped ? (LONG)OuterTotal(!column) : 0;
    // Unmapped positions count the outer lines too, so the walk starts behind them: with 2 outer
    // rows and an unmapped count of 12, i runs from 2 to 11.
    LONG end = mapped ? (LONG)provider->GetUnmappedCount(!column) : (column ? GetRowCount() : GetColumnCount());
    // The fixed position needs the same shift past the outer lines. If its own direction is mapped
    // as well, it must also be translated to a stored position, because GetUnmappedCell bypasses
    // both mappings.
    LONG across = index + (LONG)OuterTotal(column);
    if (mapped && (column ? provider->IsColumnMappingEnabled() : provider->IsRowMappingEnabled()))
        across = column ? provider->ColumnVisibleToStored(across) : provider->RowVisibleToStored(across);
    for (LONG i = first; i < end; ++i)
    {
        // What the filter test sees: cells from column or row defaults count too.
        CExtGridCell* cell = !mapped  ? (column ? GetCell(index, i) : GetCell(i, index))
                             : column ? provider->GetUnmappedCell(across, i)
                                      : provider->GetUnmappedCell(i, across);
        if (cell == NULL)
            continue;
        CString text;
        cell->GetText(text);
        values.InsertSorted(text);
    }
    return true;
}

bool CExtGridWnd::CollectColumnValues(CExtArray& values, LONG column)
{
    return CollectSeriesValues(values, true, column);
}

bool CExtGridWnd::CollectRowValues(CExtArray& values, LONG row)
{
    return CollectSeriesValues(values, false, row);
}

// A negative index refreshes the filters of the whole outer series, otherwise a single one. With 4
// columns, -1 covers 0 to 3, 2 covers just 2, and 9 covers none because the loop also stops at the
// count.
void CExtGridWnd::RefreshFilterValues(bool column, LONG index, bool nearSide, LONG outer)
{
    LONG count = column ? GetColumnCount() : GetRowCount();
    LONG first = index < 0 ? 0 : index, last = index < 0 ? count - 1 : index;
    INT type = nearSide ? -1 : 1;
    for (LONG i = first; i <= last && i < count; ++i)
    {
        CExtGridCell* cell = column ? GetCell(i, outer, 0, type, RUNTIME_CLASS(CExtGridCellHeaderFilter))
                                    : GetCell(outer, i, type, 0, RUNTIME_CLASS(CExtGridCellHeaderFilter));
        CExtGridCellHeaderFilter* filter = AsFilter(cell);
        if (filter == NULL)
            continue;
        // Emptied before refilling, so values that no longer occur in the series drop out of the
        // list.
        filter->m_arrStoredValues.RemoveAll();
        if (column)
            CollectColumnValues(filter->m_arrStoredValues, i);
        else
            CollectRowValues(filter->m_arrStoredValues, i);
    }
}

void CExtGridWnd::RefreshColumnFilterValues(LONG column, bool top, LONG outerRow)
{
    RefreshFilterValues(true, column, top, outerRow);
}

void CExtGridWnd::RefreshRowFilterValues(LONG row, bool left, LONG outerColumn)
{
    RefreshFilterValues(false, row, left, outerColumn);
}

// The first outer cell found decides alone, looking from the top or left side before the bottom or
// right. Without any such cell the flag counts as clear, and skip gives the same answer without
// looking.
bool CExtGridWnd::IsHeaderFlagClear(bool column, LONG index, bool skip)
{
    if (skip)
        return true;
    for (INT type : {-1, 1})
    {
        LONG outerCount = column ? (type < 0 ? GetOuterRowCountTop() : GetOuterRowCountBottom())
                                 : (type < 0 ? GetOuterColumnCountLeft() : GetOuterColumnCountRight());
        for (LONG outer = 0; outer < outerCount; ++outer)
        {
            CExtGridCell* cell = column ? GetCell(index, outer, 0, type, NULL, false, false)
                                        : GetCell(outer, index, type, 0, NULL, false, false);
            if (cell != NULL)
                return (cell->GetStyleEx() & 0x1000) == 0;
        }
    }
    return true;
}

bool CExtGridWnd::IsColumnHeaderFlagClear(LONG column, bool skip)
{
    return IsHeaderFlagClear(true, column, skip);
}

bool CExtGridWnd::IsRowHeaderFlagClear(LONG row, bool skip)
{
    return IsHeaderFlagClear(false, row, skip);
}

// Checks one cell against the active filters of its column and of its row, and reapplies a series
// only when its filter rejects the cell. The result tells whether that happened, in which case
// positions the caller holds may be out of date.
bool CExtGridWnd::ReapplyFiltersFor(CExtGridCell& cell, LONG column, LONG row)
{
    bool applied = false;
    LONG outer = -1;
    bool nearSide = true;
    // False here also covers a filter series that exists but has nothing active, so the lookup
    // below is made only when something can be rejected.
    if (FindFilterSeries(true, -1, true, outer, nearSide))
    {
        CExtGridCellHeaderFilter* filter = FilterCellAt(true, outer, nearSide, column);
        if (filter != NULL && filter->IsCellFilteredOut(cell))
        {
            ApplyFiltersToRows(outer, nearSide, true);
            applied = true;
        }
    }
    if (FindFilterSeries(false, -1, true, outer, nearSide))
    {
        CExtGridCellHeaderFilter* filter = FilterCellAt(false, outer, nearSide, row);
        if (filter != NULL && filter->IsCellFilteredOut(cell))
        {
            ApplyFiltersToColumns(outer, nearSide, true);
            applied = true;
        }
    }
    return applied;
}

// ---------------------------------------------------------------------------
// Stored filter states of one outer series

bool CExtGridWnd::SerializeOuterFilters(CArchive& ar, bool inRow, bool nearSide, LONG outer, bool redraw,
                                        bool throwErrors)
{
    LONG outerCount = inRow ? (nearSide ? GetOuterRowCountTop() : GetOuterRowCountBottom())
                            : (nearSide ? GetOuterColumnCountLeft() : GetOuterColumnCountRight());
    // An outer position that does not exist is refused before the archive is touched, and without
    // an exception even when throwErrors is set.
    if (outer < 0 || outer >= outerCount)
        return false;
    std::vector<LONG> cells;
    // Inactive filters are included, so the stored positions describe the layout of the series and
    // not its momentary state.
    CollectOuterFilters(inRow, outer, nearSide, cells, false);
    try
    {
        if (ar.IsStoring())
        {
            // The layout is a zero marker, the count, the positions and then the filter states.
            // Filters at columns 0, 2 and 3 write 0, 3, 0, 2, 3, followed by three states in that
            // order.
            ar << (DWORD)0 << (DWORD)cells.size();
            for (LONG at : cells)
                ar << (DWORD)at;
            for (LONG at : cells)
                FilterCellAt(inRow, outer, nearSide, at)->SerializeFilter(ar);
            return true;
        }
        DWORD marker = 0, count = 0;
        ar >> marker >> count;
        // Loading requires filter cells at exactly the stored positions, since the states that
        // follow carry no position of their own here. All positions are compared before the first
        // state is read, so a mismatch leaves the filters unchanged.
        bool match = marker == 0 && count == cells.size();
        for (DWORD i = 0; match && i < count; ++i)
        {
            DWORD at = 0;
            ar >> at;
            match = (LONG)at == cells[i];
        }
        if (!match)
        {
            // This exception is caught by the handler below, which passes it on because
            // throwErrors is set.
            if (throwErrors)
                AfxThrowUserException();
            return false;
        }
        for (LONG at : cells)
            FilterCellAt(inRow, outer, nearSide, at)->SerializeFilter(ar);
    }
    catch (CException* e)
    {
        if (throwErrors)
            throw;
        // An MFC exception that is not passed on has to be deleted by whoever catches it.
        e->Delete();
        return false;
    }
    // Reached after loading alone, since storing returns earlier: the new states have no effect on
    // the visible lines until they are applied.
    if (inRow)
        ApplyFiltersToRows(outer, nearSide, true);
    else
        ApplyFiltersToColumns(outer, nearSide, true);
    if (redraw && GetSafeHwnd() != NULL)
    {
        UpdateScrollBars();
        InvalidateContent(true);
    }
    return true;
}

bool CExtGridWnd::SerializeOuterRowFilters(CArchive& ar, bool top, LONG outerRow, bool redraw, bool throwErrors)
{
    return SerializeOuterFilters(ar, true, top, outerRow, redraw, throwErrors);
}

bool CExtGridWnd::SerializeOuterColumnFilters(CArchive& ar, bool left, LONG outerColumn, bool redraw, bool throwErrors)
{
    return SerializeOuterFilters(ar, false, left, outerColumn, redraw, throwErrors);
}
