// Two operations over any report grid, shared by the trip expense grid and
// the report page's lists: emptying a grid of its selection, rows and
// columns, and collecting the item data of the selected item rows.
#pragma once

#include "reportgrid/ExtReportGridWnd.h"

// Clears the selection, unregisters every item and every column (active or
// hidden) and clears the focus. Safe on a grid without a window.
void ClearReportGrid(CExtReportGridWnd& grid);

// Empties `items`, then appends the item data (the row's LParam) of every
// selected item row in row order; group rows are skipped. Returns the count.
INT GetSelectedItems(CExtReportGridWnd& grid, CPtrList& items);
