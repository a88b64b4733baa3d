// CExtGridWnd: work on whole columns and rows. Fitted extents share the data
// area by the weights of the header cells, a resized series stores its extent
// in its first outer cell, and columns and rows are hidden through the
// provider's index mapping.
#include "ExtGridWnd.h"

#include <algorithm>
#include <vector>

#include "ExtGridCell.h"

namespace
{
// One column or row while extents are shared out. DistributeExtents fills one Series per index,
// changes only these copies and writes the extents back to the cells as its last step, so an early
// return leaves the cells untouched.
struct Series
{
    // The limits stay at 0 and 0x7FFF when there is no cell, or when the cell does not report both
    // of them.
    INT extent, lo, hi;
    double weight;
    // May be NULL: the series then still takes part in the sums, but its new extent is stored
    // nowhere.
    CExtGridCell* cell;
};

// Used for the weighted shares. Unlike PixelPass, it lets a series at its lower limit grow again
// and one at its upper limit shrink.
bool CanMove(const Series& s, LONG delta)
{
    return delta < 0 ? s.extent > s.lo : s.extent < s.hi;
}

// One pixel to every series of [first, last) strictly between its limits: a
// series at either limit keeps its extent. The number moved.
LONG PixelPass(std::vector<Series>& series, size_t first, size_t last, LONG& delta)
{
    LONG moved = 0;
    for (size_t i = first; i < last && delta != 0; ++i)
    {
        if (series[i].extent <= series[i].lo || series[i].extent >= series[i].hi)
            continue;
        // The step has the sign of delta and is taken off it, so delta runs towards zero from
        // either side: -3 over five movable series takes one pixel from the first three and stops.
        LONG step = delta < 0 ? -1 : 1;
        series[i].extent += step;
        delta -= step;
        ++moved;
    }
    return moved;
}
} // namespace

// An axis counts as fitted only while it has its style bit and no scrolling, because fitting makes
// the series fill exactly the visible data area.
bool CExtGridWnd::IsFitted(bool columns) const
{
    return (m_dwGridStyleEx & (columns ? 0x1000 : 0x2000)) != 0 &&
           (columns ? GetHorzScrollType() : GetVertScrollType()) == SCROLL_TYPE_NONE;
}

// Measures every series, gives the difference between available and used space to those after
// lastFixed by weight, then spreads the rest pixel by pixel. A lastFixed of -1 makes every series
// flexible.
void CExtGridWnd::DistributeExtents(LONG total, bool columns, LONG lastFixed)
{
    LONG count = columns ? GetColumnCount() : GetRowCount();
    if (total <= 0 || count <= 0)
        return;
    std::vector<Series> series((size_t)count);
    double weights = 0;
    LONG extras = 0, sum = 0;
    bool allMin = true, allMax = true;
    for (LONG i = 0; i < count; ++i)
    {
        Series& s = series[(size_t)i];
        INT before = 0, after = 0;
        s.extent = std::max(0L, columns ? GetColumnExtent(i, before, after) : GetRowExtent(i, before, after));
        before = std::max(before, 0);
        after = std::max(after, 0);
        s.cell = ExtentCell(columns, i);
        s.lo = 0;
        s.hi = 0x7FFF;
        s.weight = 0;
        if (s.cell != NULL)
        {
            INT lo = 0, hi = 0;
            if (s.cell->AccessExtent(lo, true, -1) && s.cell->AccessExtent(hi, true, 1))
                s.lo = lo, s.hi = hi;
            if (!s.cell->AccessProportion(s.weight, true))
                s.weight = 0;
        }
        if (i <= lastFixed)
        {
            // Fixed series reduce the space left for the others: with a total of 300 and a first
            // column of 100 without margins, the flexible ones share 200.
            total -= s.extent + before + after;
            continue;
        }
        if (s.extent >= s.lo && s.extent <= s.hi)
            weights += s.weight;
        extras += before + after;
        sum += s.extent;
        allMin = allMin && s.extent <= s.lo;
        allMax = allMax && s.extent >= s.hi;
    }
    // Nothing is shared out when lastFixed is the last index, as no series is left to take up the
    // difference.
    size_t flexible = (size_t)std::max(0L, lastFixed + 1);
    if (flexible >= series.size() || (allMin && allMax))
        return;
    // Positive when there is room to fill, negative when the series must shrink. Margins are paid
    // for first, since they cannot be resized.
    LONG delta = std::max(total - extras, 0L) - sum;
    if (delta == 0 || (delta < 0 && allMin) || (delta > 0 && allMax))
        return;
    if (weights > 0)
    {
        // Shares come from the whole difference, so equal weights get equal shares.
        const LONG whole = delta;
        for (size_t i = flexible; i < series.size(); ++i)
        {
            Series& s = series[i];
            // With 300 available, three columns of 80 and weights 1, 1 and 2, the difference is 60
            // and the shares are 15, 15 and 30. The cast drops fractions: 10 over three equal
            // weights gives 3 each and leaves 1 for the pixel passes.
            LONG share = (LONG)((double)whole * s.weight / weights);
            if (share == 0 || !CanMove(s, whole))
                continue;
            INT next = (INT)std::max<LONG>(s.lo, std::min<LONG>(s.hi, s.extent + share));
            delta -= next - s.extent;
            s.extent = next;
        }
    }
    // Each pass that moves something brings delta nearer to zero, and a pass that moves nothing
    // ends the loop, so it cannot run forever when all series sit at their limits.
    while (delta != 0 && PixelPass(series, flexible, series.size(), delta) != 0)
    {
    }
    // The fixed series give way only for what the flexible ones could not absorb.
    while (delta != 0 && PixelPass(series, 0, flexible, delta) != 0)
    {
    }
    for (Series& s : series)
        if (s.cell != NULL)
            s.cell->AccessExtent(s.extent, false, 0);
}

void CExtGridWnd::ApplyExtent(bool column, LONG index, INT extent)
{
    DWORD uniform = column ? GRID_UNIFORM_WIDTH : GRID_UNIFORM_HEIGHT;
    // With uniform extents there is no size per series, so index is ignored and the default for
    // the whole axis changes.
    if ((GetScrollItemStyle() & uniform) != 0)
    {
        if (column)
            SetDefaultColumnWidth(extent, false);
        else
            SetDefaultRowHeight(extent, false);
        UpdateScrollBars();
        Invalidate();
        return;
    }
    CExtGridCell* cell = ExtentCell(column, index);
    INT lo = 0, hi = 0;
    if (cell == NULL || !cell->AccessExtent(lo, true, -1) || !cell->AccessExtent(hi, true, 1))
        return;
    // The requested extent is clamped to the cell's own limits before it is stored: limits of 20
    // and 200 turn a request for 5 into 20.
    extent = std::max(lo, std::min(hi, extent));
    if (cell->AccessExtent(extent, false, 0) && IsFitted(column))
    {
        RedrawAfterChange(false);
        CRect data = GetAreaRect(GRID_AREA_DATA);
        // Passing index as the last fixed series makes the ones after it absorb the change, so the
        // resized series and those before it keep their extents while the others have room.
        DistributeExtents(column ? data.Width() : data.Height(), column, index);
    }
    RedrawAfterChange(true);
}

void CExtGridWnd::RecalcBarsLayout(RECT* out, bool apply, const RECT* in)
{
    CExtGridBaseWnd::RecalcBarsLayout(out, apply, in);
    // A call that only measures must not change any stored extent, so the sharing happens only
    // when the layout is applied.
    if (!apply || (!IsFitted(true) && !IsFitted(false)))
        return;
    CRect data = m_rcAreas[8];
    for (int axis = 0; axis < 2; ++axis)
        if (IsFitted(axis == 0))
            DistributeExtents(axis == 0 ? data.Width() : data.Height(), axis == 0, -1);
    // The areas depend on the extents just shared out.
    CExtGridBaseWnd::RecalcBarsLayout(out, apply, in);
}

// ---------------------------------------------------------------------------
// Hiding and showing

bool CExtGridWnd::HideSeries(bool columns, LONG first, LONG count, bool redraw)
{
    // All refusals come before the provider is touched. An empty range inside the axis succeeds
    // without any change or redraw.
    bool open = (columns ? GetHorzScrollType() : GetVertScrollType()) == SCROLL_TYPE_OPEN;
    LONG total = columns ? GetColumnCount() : GetRowCount();
    if ((GetScrollItemStyleEx() & GRIDEX_EXTERNAL_COUNTS) != 0 || open || first < 0 || count < 0 ||
        first + count > total)
        return false;
    if (count == 0)
        return true;
    // The provider counts the outer series in front of the data ones: with one outer column, data
    // column 2 is provider column 3. The window's own count, selection and focus change only after
    // the provider has agreed.
    CExtGridDataProvider* provider = QueryDataProvider();
    ULONG outer = OuterTotal(columns);
    if (provider == NULL || !(columns ? provider->HideMappedColumns(outer + (ULONG)first, (ULONG)count)
                                      : provider->HideMappedRows(outer + (ULONG)first, (ULONG)count)))
        return false;
    (columns ? m_nCountOfColumns : m_nCountOfRows) -= count;
    const LONG end = first + count, left = total - count;
    std::vector<CRect> kept;
    for (CRect region : m_arrSelection)
    {
        // References into the loop's copy of the region let one piece of code serve both axes; the
        // edited copy is what goes into the kept list.
        LONG& a = columns ? region.left : region.top;
        LONG& b = columns ? region.right : region.bottom;
        // Regions may be stored with their edges in either order, hence the min and max. One lying
        // wholly in the hidden range disappears.
        if (std::min(a, b) >= first && std::max(a, b) < end)
            continue;
        for (LONG* edge : {&a, &b})
            *edge = *edge >= end ? *edge - count : (*edge > first ? first : *edge);
        if (a >= left && b >= left)
            continue;
        kept.push_back(region);
    }
    m_arrSelection.swap(kept);
    LONG& focus = columns ? m_nFocusColumn : m_nFocusRow;
    const LONG other = columns ? m_nFocusRow : m_nFocusColumn;
    if (focus >= 0)
    {
        if (focus >= left)
            --focus;
        else if (focus > first)
            focus = first;
        // A focus that still does not fit loses this axis only; the whole
        // focus goes when the other axis has none either.
        if (focus < 0 || focus >= left)
        {
            focus = -1;
            if (other < 0)
                m_nFocusColumn = m_nFocusRow = -1;
        }
    }
    RedrawAfterChange(redraw);
    return true;
}

bool CExtGridWnd::ShowAllSeries(bool columns, bool redraw)
{
    CExtGridDataProvider* provider = QueryDataProvider();
    if (provider == NULL || (GetScrollItemStyleEx() & GRIDEX_EXTERNAL_COUNTS) != 0 ||
        (columns ? GetHorzScrollType() : GetVertScrollType()) == SCROLL_TYPE_OPEN)
        return false;
    // Without a mapping nothing is hidden, so the selection and focus survive this call.
    if (!(columns ? provider->IsColumnMappingEnabled() : provider->IsRowMappingEnabled()))
        return true;
    if (!(columns ? provider->EnableColumnMapping(false) : provider->EnableRowMapping(false)))
        return false;
    // With the mapping off the provider reports all stored series, outer ones included; these are
    // subtracted to get the data count.
    LONG stored = (LONG)(columns ? provider->GetStoredColumnCount() : provider->GetStoredRowCount());
    (columns ? m_nCountOfColumns : m_nCountOfRows) = std::max(0L, stored - (LONG)OuterTotal(columns));
    // Selection and focus hold visible indexes, which mean other series once the hidden ones are
    // back.
    m_arrSelection.clear();
    m_nFocusColumn = m_nFocusRow = -1;
    RedrawAfterChange(redraw);
    return true;
}

bool CExtGridWnd::HideColumns(LONG first, LONG count, bool redraw)
{
    return HideSeries(true, first, count, redraw);
}

bool CExtGridWnd::HideRows(LONG first, LONG count, bool redraw)
{
    return HideSeries(false, first, count, redraw);
}

bool CExtGridWnd::ShowAllColumns(bool redraw)
{
    return ShowAllSeries(true, redraw);
}

bool CExtGridWnd::ShowAllRows(bool redraw)
{
    return ShowAllSeries(false, redraw);
}
