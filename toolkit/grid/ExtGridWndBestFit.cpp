// CExtGridWnd: best fit. A column's width (a row's height) becomes the
// largest size its cells measure, stored where the series keeps its extent.
#include "ExtGridWnd.h"

#include <algorithm>

#include "ExtGridCell.h"

namespace
{
typedef CExtGridHitTestInfo H;

// Turns the signs of the two types into area flags: zero on both axes is a data cell, otherwise
// each nonzero axis adds its side to AREA_OUTER. Types (0, -1) give AREA_OUTER | AREA_TOP, and
// (-1, -1) gives AREA_OUTER | AREA_LEFT | AREA_TOP.
DWORD AreaOf(INT columnType, INT rowType)
{
    if (columnType == 0 && rowType == 0)
        return H::AREA_DATA;
    return H::AREA_OUTER |
           (columnType < 0   ? H::AREA_LEFT
            : columnType > 0 ? H::AREA_RIGHT
                             : 0) |
           (rowType < 0   ? H::AREA_TOP
            : rowType > 0 ? H::AREA_BOTTOM
                          : 0);
}
} // namespace

// A column can be fitted only from an outer cell above or below the data, a row only from one
// beside it. The uniform style of the same axis forbids the fit, as one series cannot then have a
// size of its own.
bool CExtGridWnd::IsBestFitAllowed(bool columns, const CExtGridHitTestInfo& hit) const
{
    if (hit.IsNoCellHit() || hit.IsCornerHit() || (hit.m_dwAreaFlags & H::AREA_OUTER) == 0)
        return false;
    if (columns)
        return hit.GetRowType() != 0 && (GetScrollItemStyle() & GRID_UNIFORM_WIDTH) == 0;
    return hit.GetColumnType() != 0 && (GetScrollItemStyle() & GRID_UNIFORM_HEIGHT) == 0;
}

// Does nothing here. The size comes by reference and is compared with the maximum only after this
// call, so a change made to it counts in the fit.
void CExtGridWnd::OnBestFitColumnMeasure(LONG, LONG, INT, INT, CSize&) {}

void CExtGridWnd::OnBestFitRowMeasure(LONG, LONG, INT, INT, CSize&) {}

bool CExtGridWnd::BestFitColumn(LONG column, INT columnType, bool outer, bool data, bool visibleOnly, bool redraw)
{
    return BestFitSeries(true, column, columnType, outer, data, visibleOnly, redraw);
}

bool CExtGridWnd::BestFitRow(LONG row, INT rowType, bool outer, bool data, bool visibleOnly, bool redraw)
{
    return BestFitSeries(false, row, rowType, outer, data, visibleOnly, redraw);
}

// Returns the largest size on the fitted axis, without the extra spaces around the series, or 0
// when no cell was measured.
LONG CExtGridWnd::MeasureSeriesCells(bool columns, LONG index, INT type, bool outer, bool data, bool visibleOnly)
{
    // With no cells across, last is -1 and the data loop below does not run.
    LONG first = 0, last = (columns ? GetRowCount() : GetColumnCount()) - 1, origin = 0;
    // Open scrolling narrows the range to the visible cells even when visibleOnly is false.
    bool open = (columns ? GetVertScrollType() : GetHorzScrollType()) == SCROLL_TYPE_OPEN;
    if (visibleOnly || open)
    {
        if (columns)
            GetVisibleRowRange(first, last, origin);
        else
            GetVisibleColumnRange(first, last, origin);
    }
    CClientDC dc(this);
    // Cells measure text with whatever font the DC holds, so the grid font goes in first. The old
    // one must go back before the DC is released at the end of the method.
    HGDIOBJ oldFont = ::SelectObject(dc.GetSafeHdc(), GetGridFont());
    LONG widest = 0;
    // One cell: (index, type) on the fitted axis, (cross, crossType) on the other.
    auto measure = [&](LONG cross, INT crossType)
    {
        LONG column = columns ? index : cross, row = columns ? cross : index;
        INT columnType = columns ? type : crossType, rowType = columns ? crossType : type;
        CExtGridCell* cell = GetCell(column, row, columnType, rowType);
        if (cell == NULL)
            return;
        // The absolute indices are passed as the visible ones too, because a measured cell need
        // not be on screen.
        CSize size =
            cell->Measure(*this, dc, column, row, column, row, columnType, rowType, AreaOf(columnType, rowType), 0);
        if (columns)
            OnBestFitColumnMeasure(column, row, columnType, rowType, size);
        else
            OnBestFitRowMeasure(column, row, columnType, rowType, size);
        widest = std::max(widest, (LONG)(columns ? size.cx : size.cy));
    };
    bool dataSeries = type == 0;
    // For a data series the flag data covers these cells; for an outer series they are its own
    // header cells, so outer decides.
    if ((dataSeries && data) || (!dataSeries && outer))
        for (LONG i = std::max(0L, first); i <= last; ++i)
            measure(i, 0);
    // Headers at both ends are measured in full, whatever the visible range is.
    if (dataSeries && outer)
    {
        LONG nearCount = columns ? GetOuterRowCountTop() : GetOuterColumnCountLeft();
        LONG farCount = columns ? GetOuterRowCountBottom() : GetOuterColumnCountRight();
        for (LONG i = 0; i < nearCount; ++i)
            measure(i, -1);
        for (LONG i = 0; i < farCount; ++i)
            measure(i, 1);
    }
    ::SelectObject(dc.GetSafeHdc(), oldFont);
    return widest;
}

// Returns true when the series has the fitted size, even if nothing had to change, and false when
// the fit is refused or cannot be stored.
bool CExtGridWnd::BestFitSeries(bool columns, LONG index, INT type, bool outer, bool data, bool visibleOnly,
                                bool redraw)
{
    if (index < 0 || (!outer && !data) ||
        (GetScrollItemStyle() & (columns ? GRID_UNIFORM_WIDTH : GRID_UNIFORM_HEIGHT)) != 0)
        return false;
    LONG count = type == 0  ? (columns ? GetColumnCount() : GetRowCount())
                 : type < 0 ? (columns ? GetOuterColumnCountLeft() : GetOuterRowCountTop())
                            : (columns ? GetOuterColumnCountRight() : GetOuterRowCountBottom());
    if (index >= count || GetSafeHwnd() == NULL)
        return false;
    LONG widest = MeasureSeriesCells(columns, index, type, outer, data, visibleOnly);
    if (type != 0)
    {
        // A measured size of zero would collapse the outer series, so the old size stays.
        if (widest <= 0)
            return false;
        INT current = columns ? GetOuterColumnWidth(type < 0, index) : GetOuterRowHeight(type < 0, index);
        if (widest == current)
            return true;
        if (columns)
            SetOuterColumnWidth(type < 0, index, (INT)widest);
        else
            SetOuterRowHeight(type < 0, index, (INT)widest);
    }
    else
    {
        INT before = 0, after = 0;
        LONG current = columns ? GetColumnExtent(index, before, after) : GetRowExtent(index, before, after);
        // The current extent includes the spaces, so they are added before comparing. With widest
        // 60, before 4 and after 6, 70 is compared but 60 goes to the cell.
        LONG wanted = widest + before + after;
        if (wanted == current)
            return true;
        if (wanted <= 0)
            return false;
        CExtGridCell* cell = ExtentCell(columns, index);
        // Defaults for when the cell sets no limits. With limits 20 and 50, a widest of 60 is
        // stored as 50; if the limits cross, the lower one wins.
        INT lo = 0, hi = 0x7FFF;
        if (cell == NULL)
            return false;
        cell->AccessExtent(lo, true, -1);
        cell->AccessExtent(hi, true, 1);
        // The cell holds the extent without the extra spaces around it.
        INT extent = std::max(lo, std::min(hi, (INT)widest));
        if (!cell->AccessExtent(extent, false, 0))
            return false;
        // In this mode the extents depend on the size of the data area, so changing one means
        // distributing them again.
        if (IsFitted(columns))
        {
            CRect area = GetAreaRect(GRID_AREA_DATA);
            DistributeExtents(columns ? area.Width() : area.Height(), columns, index);
        }
    }
    RedrawAfterChange(redraw);
    return true;
}

// Returns true once the edge is accepted as a best fit request, whatever the fit itself returns.
bool CExtGridWnd::BestFitFromEdge(const CExtGridHitTestInfo& hit)
{
    DWORD edges = hit.m_dwAreaFlags & H::EDGE_MASK;
    if (edges == 0)
        return false;
    bool columns = (edges & (H::EDGE_LEFT | H::EDGE_RIGHT)) != 0;
    bool outerHit = (hit.m_dwAreaFlags & H::AREA_OUTER) != 0;
    DWORD ex = m_dwGridStyleEx;
    DWORD where = columns ? (outerHit ? 0x4000 : 0x8000) : (outerHit ? 0x10000 : 0x20000);
    if ((ex & where) == 0 || !IsBestFitAllowed(columns, hit))
        return false;
    LONG index = columns ? hit.m_nColNo : hit.m_nRowNo;
    INT type = columns ? hit.GetColumnType() : hit.GetRowType();
    // A leading edge belongs to the series before it.
    if ((edges & (columns ? H::EDGE_LEFT : H::EDGE_TOP)) != 0)
        --index;
    // The left edge of column 4 fits column 3, but that of column 0 gives -1 and has nothing to
    // fit.
    if (index < 0)
        return false;
    // Separate style bits for columns and rows choose the cells to measure. With both outer and
    // data off, nothing is fitted, yet the edge still counts as handled.
    bool outer = (ex & (columns ? 0x100000 : 0x400000)) != 0;
    bool data = (ex & (columns ? 0x200000 : 0x800000)) != 0;
    bool visibleOnly = (ex & (columns ? 0x40000 : 0x80000)) != 0;
    // Through the virtual entries, so that derived grids fit their own way.
    if (outer || data)
    {
        if (columns)
            BestFitColumn(index, type, outer, data, visibleOnly, true);
        else
            BestFitRow(index, type, outer, data, visibleOnly, true);
    }
    return true;
}
