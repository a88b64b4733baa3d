// CExtGridWnd: provider ownership, index mapping, structure kept in step
// with the counts, cell painting, the provider's events, and sorting.
#include "ExtGridWnd.h"

#include <algorithm>

#include "ExtLocalResourceHelper.h"
#include "ExtMDP.h"

IMPLEMENT_DYNCREATE(CExtGridWnd, CExtGridBaseWnd)

BEGIN_MESSAGE_MAP(CExtGridWnd, CExtGridBaseWnd)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace
{
HCURSOR LoadDragRemoveCursor()
{
    CExtLocalResourceHelper scope;
    return ::LoadCursor(AfxGetResourceHandle(), MAKEINTRESOURCE(30290));
}
} // namespace

// The grid starts without a provider. Methods that need one ask QueryDataProvider, while several
// painting and extent queries test m_pDataProvider and do without, so that they do not bring one
// into being.
CExtGridWnd::CExtGridWnd()
    : m_hCursorDropPosition(::LoadCursor(NULL, IDC_ARROW)), m_hCursorDragRemove(LoadDragRemoveCursor()),
      m_pDataProvider(NULL), m_dwGridStyle(0x081E0090), m_dwGridStyleEx(0), m_nEditedColumn(-1), m_nEditedRow(-1),
      m_pDragImageWnd(NULL)
{
}

CExtGridWnd::~CExtGridWnd()
{
    // The grid owns its provider, so nothing else may delete it.
    delete m_pDataProvider;
    for (HCURSOR cursor : {m_hCursorDropPosition, m_hCursorDragRemove})
        if (cursor != NULL)
            ::DestroyCursor(cursor);
}

void CExtGridWnd::OnDestroy()
{
    CExtGridBaseWnd::OnDestroy();
    g_PaintManagerHolder.m_themeApi.CloseThemeData();
}

// ---------------------------------------------------------------------------
// Style words and the provider

DWORD CExtGridWnd::GetGridStyle() const
{
    return m_dwGridStyle;
}

DWORD CExtGridWnd::GetGridStyleEx() const
{
    return m_dwGridStyleEx;
}

namespace
{
// Adding comes after removing, so a bit named in both words ends up set. With 0x6 held, adding 0x1
// and removing 0x2 leaves 0x5 and returns 0x6.
DWORD ModifyWord(DWORD& word, DWORD add, DWORD remove)
{
    DWORD old = word;
    word = add | (old & ~remove);
    return old;
}
} // namespace

DWORD CExtGridWnd::ModifyGridStyle(DWORD add, DWORD remove, bool redraw)
{
    DWORD old = ModifyWord(m_dwGridStyle, add, remove);
    // WM_CANCELMODE goes out before the redraw so that an operation begun under the old style does
    // not run on under the new one. Without a window or a redraw it is not sent.
    if (redraw && GetSafeHwnd() != NULL)
        SendMessage(WM_CANCELMODE);
    RedrawAfterChange(redraw);
    return old;
}

DWORD CExtGridWnd::ModifyGridStyleEx(DWORD add, DWORD remove, bool redraw)
{
    DWORD old = ModifyWord(m_dwGridStyleEx, add, remove);
    if (redraw && GetSafeHwnd() != NULL)
        SendMessage(WM_CANCELMODE);
    RedrawAfterChange(redraw);
    return old;
}

CExtGridDataProvider* CExtGridWnd::QueryDataProvider()
{
    return MakeDataProvider<CExtMDP<CExtGridDataProviderMemory>>([](CExtGridDataProvider&) {});
}

// The provider's counts are used for a direction only when the style bit is on and that direction
// is not open-ended; otherwise the base class keeps the count.
bool CExtGridWnd::ExternalCounts(bool horz) const
{
    int type = horz ? GetHorzScrollType() : GetVertScrollType();
    return (GetScrollItemStyleEx() & GRIDEX_EXTERNAL_COUNTS) != 0 && type != SCROLL_TYPE_OPEN;
}

// The provider stores a direction as near outer series, far outer series, then data. This sum is
// therefore the stored index of the first data series: with 2 left and 1 right header columns,
// data column 0 is stored column 3.
ULONG CExtGridWnd::OuterTotal(bool horz) const
{
    if (horz)
        return (ULONG)(GetOuterColumnCountLeft() + GetOuterColumnCountRight());
    return (ULONG)(GetOuterRowCountTop() + GetOuterRowCountBottom());
}

LONG CExtGridWnd::GetColumnCount() const
{
    if (!ExternalCounts(true))
        return CExtGridBaseWnd::GetColumnCount();
    // The cast is needed because asking for the provider may create it. The stored count includes
    // the outer columns; the result stops at 0 when the provider holds fewer than those.
    CExtGridDataProvider* provider = const_cast<CExtGridWnd*>(this)->QueryDataProvider();
    return provider == NULL ? 0 : std::max(0L, (LONG)provider->GetStoredColumnCount() - (LONG)OuterTotal(true));
}

LONG CExtGridWnd::GetRowCount() const
{
    if (!ExternalCounts(false))
        return CExtGridBaseWnd::GetRowCount();
    CExtGridDataProvider* provider = const_cast<CExtGridWnd*>(this)->QueryDataProvider();
    return provider == NULL ? 0 : std::max(0L, (LONG)provider->GetStoredRowCount() - (LONG)OuterTotal(false));
}

// ---------------------------------------------------------------------------
// Cells

bool CExtGridWnd::MapIndex(bool horz, LONG index, INT type, ULONG& stored)
{
    // Turns an index within a band into the provider's index; type is below 0 for the near band,
    // above 0 for the far one and 0 for data. With 2 left and 1 right columns, left 1 stays 1,
    // right 0 becomes 2 and data 4 becomes 7. The result tells whether the index exists; stored
    // may be written even when it is false, so callers must test the result first.
    if (index < 0)
        return false;
    LONG nearCount = horz ? GetOuterColumnCountLeft() : GetOuterRowCountTop();
    LONG farCount = horz ? GetOuterColumnCountRight() : GetOuterRowCountBottom();
    if (type < 0)
    {
        stored = (ULONG)index;
        return index < nearCount;
    }
    if (type > 0)
    {
        stored = (ULONG)(index + nearCount);
        return index < farCount;
    }
    int scroll = horz ? GetHorzScrollType() : GetVertScrollType();
    LONG count;
    if (scroll == SCROLL_TYPE_OPEN)
    {
        CExtGridDataProvider* provider = QueryDataProvider();
        if (provider == NULL)
            return false;
        count = (LONG)(horz ? provider->GetOpenEndedColumnCount() : provider->GetOpenEndedRowCount());
    }
    else
        count = horz ? GetColumnCount() : GetRowCount();
    stored = (ULONG)(index + nearCount + farCount);
    return index < count;
}

CExtGridCell* CExtGridWnd::GetCell(LONG column, LONG row, INT columnType, INT rowType, CRuntimeClass* initClass,
                                   bool autoFind, bool useColumnDefault)
{
    ULONG storedColumn, storedRow;
    // Both directions must map before the provider is asked for a cell. A null result can
    // therefore mean an index out of range, no provider, or no cell at that place.
    if (!MapIndex(true, column, columnType, storedColumn) || !MapIndex(false, row, rowType, storedRow))
        return NULL;
    CExtGridDataProvider* provider = QueryDataProvider();
    if (provider == NULL)
        return NULL;
    return provider->GetStoredCell((LONG)storedColumn, (LONG)storedRow, initClass, autoFind, useColumnDefault);
}

CExtGridCell* CExtGridWnd::GetCellAtHit(const CExtGridHitTestInfo& hit, CRuntimeClass* initClass)
{
    // A hit outside the cells has no usable indexes, so it yields no cell instead of a lookup.
    if (hit.IsNoCellHit())
        return NULL;
    return GetCell(hit.m_nColNo, hit.m_nRowNo, hit.GetColumnType(), hit.GetRowType(), initClass);
}

bool CExtGridWnd::AssignCellRange(LONG column, LONG row, const CExtGridCell* sample, LONG columnCount, LONG rowCount,
                                  INT columnType, INT rowType, bool redraw)
{
    if (column < 0 || row < 0 || columnCount < 0 || rowCount < 0)
        return false;
    // An empty range succeeds without asking for a provider, and before the corner test, so it
    // succeeds even for a corner.
    if (columnCount == 0 || rowCount == 0)
    {
        RedrawAfterChange(redraw);
        return true;
    }
    // Outer cells exist only beside data: header rows over data columns and
    // header columns beside data rows.
    if ((columnType != 0 && rowType != 0))
        return false;
    // A band is contiguous, so mapping the first and last series checks the whole range: 2 columns
    // from 3 test 3 and 4. One index out of range refuses everything; nothing is trimmed.
    ULONG storedColumn, storedRow, lastColumn, lastRow;
    if (!MapIndex(true, column, columnType, storedColumn) || !MapIndex(false, row, rowType, storedRow) ||
        !MapIndex(true, column + columnCount - 1, columnType, lastColumn) ||
        !MapIndex(false, row + rowCount - 1, rowType, lastRow))
        return false;
    CExtGridDataProvider* provider = QueryDataProvider();
    if (provider == NULL)
        return false;
    bool result = provider->SetStoredCellRange(storedColumn, storedRow, (ULONG)columnCount, (ULONG)rowCount, sample,
                                               false, NULL, true, true);
    RedrawAfterChange(redraw);
    return result;
}

LONG CExtGridWnd::InsertFont(HFONT font, LONG position, bool copy)
{
    CExtGridDataProvider* provider = QueryDataProvider();
    return provider != NULL ? provider->InsertFontEntry(font, position, copy) : -1;
}

CExtGridProviderIcon* CExtGridWnd::GetIcon(LONG index)
{
    CExtGridDataProvider* provider = QueryDataProvider();
    return provider != NULL ? provider->GetIconEntry(index) : NULL;
}

LONG CExtGridWnd::GetIconCount()
{
    CExtGridDataProvider* provider = QueryDataProvider();
    return provider != NULL ? provider->GetIconEntryCount() : 0;
}

void CExtGridWnd::OnPaintManagerChanged(CExtPaintManager* pm)
{
    // Tests the member instead of asking for a provider, since without one there are no icons to
    // reset. The images are dropped before the base class handles the change, so anything it draws
    // cannot use the old ones.
    if (m_pDataProvider != NULL)
        for (LONG i = 0; i < m_pDataProvider->GetIconEntryCount(); ++i)
            if (CExtGridProviderIcon* icon = m_pDataProvider->GetIconEntry(i))
                icon->ClearStateImages();
    CExtGridBaseWnd::OnPaintManagerChanged(pm);
}

// ---------------------------------------------------------------------------
// Structure kept in step with the provider

LONG CExtGridWnd::SetOuterColumnCountLeft(LONG count, bool redraw)
{
    return SetOuterCount(true, true, count, redraw);
}

LONG CExtGridWnd::SetOuterColumnCountRight(LONG count, bool redraw)
{
    return SetOuterCount(true, false, count, redraw);
}

LONG CExtGridWnd::SetOuterRowCountTop(LONG count, bool redraw)
{
    return SetOuterCount(false, true, count, redraw);
}

LONG CExtGridWnd::SetOuterRowCountBottom(LONG count, bool redraw)
{
    return SetOuterCount(false, false, count, redraw);
}

// Changes one outer band in the provider first and in the base class afterwards, so a refusal by
// the provider leaves the grid's own count alone and returns the old value. A negative or
// unchanged count only triggers the redraw.
LONG CExtGridWnd::SetOuterCount(bool horz, bool nearBand, LONG count, bool redraw)
{
    LONG nearCount = horz ? GetOuterColumnCountLeft() : GetOuterRowCountTop();
    LONG farCount = horz ? GetOuterColumnCountRight() : GetOuterRowCountBottom();
    LONG old = nearBand ? nearCount : farCount;
    if (count < 0 || count == old)
    {
        RedrawAfterChange(redraw);
        return old;
    }
    CExtGridDataProvider* provider = QueryDataProvider();
    if (provider == NULL)
        return old;
    // Computed while the base class still has the old counts. A shrinking band adds a negative
    // difference cast to ULONG, which wraps to the right sum: 3 plus (ULONG)-1 is 2.
    ULONG columnTotal = OuterTotal(true), rowTotal = OuterTotal(false);
    (horz ? columnTotal : rowTotal) += (ULONG)(count - old);
    // When the provider accepts the totals itself, no series are inserted or removed here.
    // Otherwise the change is made at the end of the band: with 2 left columns, raising the right
    // ones from 1 to 3 inserts 2 at stored index 3, and the data moves from 3 to 5.
    if (!provider->SetOuterTotals(columnTotal, rowTotal))
    {
        // The far band's stored series follow the near band's.
        ULONG start = (ULONG)(nearBand ? 0 : nearCount);
        bool ok = count > old ? (horz ? provider->InsertStoredColumns(start + old, count - old)
                                      : provider->InsertStoredRows(start + old, count - old))
                              : (horz ? provider->RemoveStoredColumns(start + count, old - count)
                                      : provider->RemoveStoredRows(start + count, old - count));
        if (!ok)
            return old;
    }
    if (horz)
        return nearBand ? CExtGridBaseWnd::SetOuterColumnCountLeft(count, redraw)
                        : CExtGridBaseWnd::SetOuterColumnCountRight(count, redraw);
    return nearBand ? CExtGridBaseWnd::SetOuterRowCountTop(count, redraw)
                    : CExtGridBaseWnd::SetOuterRowCountBottom(count, redraw);
}

bool CExtGridWnd::InsertColumns(LONG position, LONG count, bool redraw)
{
    return InsertSeries(true, position, count, redraw);
}

bool CExtGridWnd::InsertRows(LONG position, LONG count, bool redraw)
{
    return InsertSeries(false, position, count, redraw);
}

LONG CExtGridWnd::RemoveColumns(LONG position, LONG count, bool redraw)
{
    return RemoveSeries(true, position, count, redraw);
}

bool CExtGridWnd::RemoveAllColumns(bool redraw)
{
    // The count -1 stands for all columns. The result is read from the count afterwards, so it is
    // also true when there was nothing to remove.
    if (GetColumnCount() > 0)
        RemoveColumns(0, -1, redraw);
    return GetColumnCount() == 0;
}

LONG CExtGridWnd::RemoveRows(LONG position, LONG count, bool redraw)
{
    return RemoveSeries(false, position, count, redraw);
}

// Inserts data series in the provider and then in the base class; the order matters, because a
// refusal by the provider must leave the grid's count unchanged. A negative position appends, and
// a position equal to the total is allowed.
bool CExtGridWnd::InsertSeries(bool horz, LONG position, LONG count, bool redraw)
{
    // With the style bit on, the grid does not insert in either direction, open-ended ones
    // included.
    if (ExternalCounts(horz) || (GetScrollItemStyleEx() & GRIDEX_EXTERNAL_COUNTS) != 0 || count < 0)
        return false;
    LONG total = horz ? GetColumnCount() : GetRowCount();
    if (position < 0)
        position = total;
    if (position > total)
        return false;
    if (count == 0)
    {
        RedrawAfterChange(redraw);
        return true;
    }
    CExtGridDataProvider* provider = QueryDataProvider();
    if (provider == NULL)
        return false;
    // The hover is dropped while its indexes still name the old cells; after the insertion they
    // could point at others.
    CancelHover(false);
    // Positions from the caller count data only, so the outer series are added: with 3 of them,
    // position 2 is stored index 5.
    ULONG stored = (ULONG)position + OuterTotal(horz);
    if (!(horz ? provider->InsertStoredColumns(stored, (ULONG)count)
               : provider->InsertStoredRows(stored, (ULONG)count)))
        return false;
    return horz ? CExtGridBaseWnd::InsertColumns(position, count, redraw)
                : CExtGridBaseWnd::InsertRows(position, count, redraw);
}

// Mirrors InsertSeries: provider first, then base class. A result of 0 covers both a refusal and
// an empty range.
LONG CExtGridWnd::RemoveSeries(bool horz, LONG position, LONG count, bool redraw)
{
    if ((GetScrollItemStyleEx() & GRIDEX_EXTERNAL_COUNTS) != 0 || position < 0)
        return 0;
    LONG total = horz ? GetColumnCount() : GetRowCount();
    if (count < 0)
    {
        // "All" only makes sense from the first series.
        if (position != 0)
            return 0;
        count = total;
    }
    // A range running past the end is refused as a whole: with 5 series, 3 from position 3 removes
    // nothing.
    if (position + count > total)
        return 0;
    if (count == 0)
    {
        RedrawAfterChange(redraw);
        return 0;
    }
    CExtGridDataProvider* provider = QueryDataProvider();
    if (provider == NULL)
        return 0;
    CancelHover(false);
    ULONG stored = (ULONG)position + OuterTotal(horz);
    if (!(horz ? provider->RemoveStoredColumns(stored, (ULONG)count)
               : provider->RemoveStoredRows(stored, (ULONG)count)))
        return 0;
    return horz ? CExtGridBaseWnd::RemoveColumns(position, count, redraw)
                : CExtGridBaseWnd::RemoveRows(position, count, redraw);
}

// ---------------------------------------------------------------------------
// Extents

CExtGridCell* CExtGridWnd::ExtentCell(bool column, LONG index) const
{
    // One cell speaks for the whole series: the first near header, else the first far header, else
    // the first data cell. Size and limits set on other cells of the series have no effect.
    // Without a provider there is no such cell, and the callers fall back to defaults.
    CExtGridWnd* self = const_cast<CExtGridWnd*>(this);
    if (index < 0 || self->m_pDataProvider == NULL)
        return NULL;
    if (column)
    {
        if (GetOuterRowCountTop() > 0)
            return self->GetCell(index, 0, 0, -1, NULL, false, false);
        if (GetOuterRowCountBottom() > 0)
            return self->GetCell(index, 0, 0, 1, NULL, false, false);
        return self->GetCell(index, 0, 0, 0, NULL, false, false);
    }
    if (GetOuterColumnCountLeft() > 0)
        return self->GetCell(0, index, -1, 0, NULL, false, false);
    if (GetOuterColumnCountRight() > 0)
        return self->GetCell(0, index, 1, 0, NULL, false, false);
    return self->GetCell(0, index, 0, 0, NULL, false, false);
}

namespace
{
LONG CellExtent(CExtGridCell* cell, INT& extraBefore, INT& extraAfter, LONG fallback)
{
    // Without a cell, or with one that gives no extent, the fallback is returned and the extra
    // space set by the caller stays. Otherwise both extras are replaced and included in the sum:
    // 80 with 4 before and 2 after returns 86.
    INT extent = 0;
    if (cell == NULL || !cell->AccessExtent(extent, true, 0))
        return fallback;
    INT before = 0, after = 0;
    cell->AccessExtraSpace(before, true, false);
    cell->AccessExtraSpace(after, true, true);
    extraBefore = before;
    extraAfter = after;
    return extent + before + after;
}
} // namespace

LONG CExtGridWnd::GetColumnExtent(LONG column, INT& extraBefore, INT& extraAfter) const
{
    // The base class is called first in any case, because it supplies the extra space and the
    // extent used when no cell has its own. With uniform widths that answer is final.
    LONG fallback = CExtGridBaseWnd::GetColumnExtent(column, extraBefore, extraAfter);
    if ((GetScrollItemStyle() & GRID_UNIFORM_WIDTH) != 0)
        return fallback;
    return CellExtent(ExtentCell(true, column), extraBefore, extraAfter, fallback);
}

LONG CExtGridWnd::GetRowExtent(LONG row, INT& extraBefore, INT& extraAfter) const
{
    LONG fallback = CExtGridBaseWnd::GetRowExtent(row, extraBefore, extraAfter);
    if ((GetScrollItemStyle() & GRID_UNIFORM_HEIGHT) != 0)
        return fallback;
    return CellExtent(ExtentCell(false, row), extraBefore, extraAfter, fallback);
}

namespace
{
bool CellExtentRange(CExtGridCell* cell, INT& minimum, INT& maximum)
{
    // A cell counts only when it gives both limits; with one missing, the open range from 0 to
    // 0x7FFF stays. Equal limits return false, which means the series has a fixed size.
    minimum = 0;
    maximum = 0x7FFF;
    INT lo = 0, hi = 0;
    if (cell != NULL && cell->AccessExtent(lo, true, -1) && cell->AccessExtent(hi, true, 1))
    {
        minimum = lo;
        maximum = hi;
    }
    return minimum != maximum;
}
} // namespace

bool CExtGridWnd::IsOpenRangeAtStart(bool horz) const
{
    // Outside open-ended scrolling, or without a provider, no further series can be fetched, so
    // the range counts as being at its start.
    if ((horz ? GetHorzScrollType() : GetVertScrollType()) != SCROLL_TYPE_OPEN || m_pDataProvider == NULL)
        return true;
    return m_pDataProvider->IsRangeAtStart(horz);
}

bool CExtGridWnd::IsOpenRangeAtEnd(bool horz) const
{
    if ((horz ? GetHorzScrollType() : GetVertScrollType()) != SCROLL_TYPE_OPEN || m_pDataProvider == NULL)
        return true;
    if (!m_pDataProvider->IsRangeAtEnd(horz))
        return false;
    // The provider has no more: the end is reached once the last cell shows whole.
    CRect area = const_cast<CExtGridWnd*>(this)->GetContentRect();
    // Probes one pixel inside the far edge. No cell there means empty space after the last one,
    // hence the end. With the area ending at 500, a cell reaching 520 is still cut off, so the end
    // is not reached yet.
    CExtGridHitTestInfo hit(horz ? CPoint(area.right - 1, area.top + 1) : CPoint(area.left + 1, area.bottom - 1));
    const_cast<CExtGridWnd*>(this)->HitTest(hit, false, false);
    if (hit.IsNoCellHit() || hit.m_rcItem.IsRectEmpty())
        return true;
    return horz ? hit.m_rcItem.right <= area.right : hit.m_rcItem.bottom <= area.bottom;
}

bool CExtGridWnd::GetColumnExtentRange(LONG column, INT& minimum, INT& maximum) const
{
    if ((GetScrollItemStyle() & GRID_UNIFORM_WIDTH) != 0)
    {
        minimum = 2;
        maximum = 0x7FFF;
        return true;
    }
    // The result is ignored on purpose: for fitted columns the limits may still close in below, so
    // they are compared only at the end.
    CellExtentRange(ExtentCell(true, column), minimum, maximum);
    // A fitted column whose neighbours can give or take nothing cannot be resized.
    if (IsFitted(true))
        NarrowFittedRange(column, minimum, maximum);
    return minimum != maximum;
}

// Fitted columns keep their total: the range of a column shrinks to what the
// columns after it can give or take within their own limits.
void CExtGridWnd::NarrowFittedRange(LONG column, INT& minimum, INT& maximum) const
{
    // Sums up this column and those after it; earlier columns play no part. A later column without
    // limits of its own enters both sums with its present extent, so it can neither give nor take.
    LONG total = 0, othersMin = 0, othersMax = 0;
    for (LONG i = column; i < GetColumnCount(); ++i)
    {
        INT before = 0, after = 0;
        LONG extent = std::max(0L, GetColumnExtent(i, before, after)) + std::max(before, 0) + std::max(after, 0);
        total += extent;
        if (i == column)
            continue;
        CExtGridCell* cell = ExtentCell(true, i);
        INT lo = 0, hi = 0;
        bool own = cell != NULL && cell->AccessExtent(lo, true, -1) && cell->AccessExtent(hi, true, 1);
        othersMin += own ? lo : extent;
        othersMax += own ? hi : extent;
    }
    const INT ownMin = minimum, ownMax = maximum;
    // The maximum is what remains when the later columns shrink to their least, the minimum what
    // remains when they grow to their most, both held within the column's own limits. At 100 wide
    // with limits 20 to 300, before one column of 80 with limits 50 to 120 and no extra space, the
    // total is 180 and the range 60 to 130. The last column has nothing after it, so at 100 it
    // gets 100 to 100 and is fixed.
    maximum = (INT)std::min<LONG>(std::max<LONG>(total - othersMin, ownMin), ownMax);
    minimum = (INT)std::min<LONG>(maximum, std::max<LONG>(ownMin, std::min<LONG>(ownMax, total - othersMax)));
}

bool CExtGridWnd::GetRowExtentRange(LONG row, INT& minimum, INT& maximum) const
{
    if ((GetScrollItemStyle() & GRID_UNIFORM_HEIGHT) != 0)
    {
        minimum = 2;
        maximum = 0x7FFF;
        return true;
    }
    return CellExtentRange(ExtentCell(false, row), minimum, maximum);
}

bool CExtGridWnd::IsColumnSkipped(LONG column, DWORD areaCode) const
{
    if (GetHorzScrollType() != SCROLL_TYPE_OPEN || areaCode != GRID_AREA_DATA || m_pDataProvider == NULL)
        return false;
    return column >= (LONG)m_pDataProvider->GetOpenEndedColumnCount() - (LONG)OuterTotal(true);
}

bool CExtGridWnd::IsRowSkipped(LONG row, DWORD areaCode) const
{
    if (GetVertScrollType() != SCROLL_TYPE_OPEN || areaCode != GRID_AREA_DATA || m_pDataProvider == NULL)
        return false;
    return row >= (LONG)m_pDataProvider->GetOpenEndedRowCount() - (LONG)OuterTotal(false);
}

// ---------------------------------------------------------------------------
// Hit testing and painting

CExtGridHitTestInfo& CExtGridWnd::HitTest(CExtGridHitTestInfo& hit, bool convertLeadingEdges, bool dropFirstEdges,
                                          bool markSecondHalf)
{
    // The base class has to run first: the steps below only correct the flags it sets and look up
    // the cell it found.
    CExtGridBaseWnd::HitTest(hit, convertLeadingEdges, dropFirstEdges, markSecondHalf);
    bool outer = (hit.m_dwAreaFlags & CExtGridHitTestInfo::AREA_OUTER) != 0;
    // Fitted series have no resize zone after the last one.
    if (outer && (m_dwGridStyleEx & 0x2000) != 0 && GetVertScrollType() == SCROLL_TYPE_NONE &&
        hit.GetColumnType() != 0 && hit.m_nRowNo == GetRowCount() - 1)
        hit.m_dwAreaFlags &= ~(DWORD)CExtGridHitTestInfo::EDGE_BOTTOM;
    // The same for width, in the header rows: with 5 columns, column 4 loses its right edge there.
    // The scroll type must be none, and the data cells keep their edges.
    if (outer && (m_dwGridStyleEx & 0x1000) != 0 && GetHorzScrollType() == SCROLL_TYPE_NONE && hit.GetRowType() != 0 &&
        hit.m_nColNo == GetColumnCount() - 1)
        hit.m_dwAreaFlags &= ~(DWORD)CExtGridHitTestInfo::EDGE_RIGHT;
    // Comes last, so the cell refines a hit whose edge flags are already final.
    CExtGridCell* cell = GetCellAtHit(hit);
    if (cell != NULL)
        cell->HitTestParts(*this, hit, hit.m_ptClient);
    return hit;
}

COLORREF CExtGridWnd::GetCellBackgroundColor(CDC&, LONG, LONG, LONG column, LONG row, INT columnType, INT rowType,
                                             DWORD areaCode, DWORD highlight)
{
    // COLORREF(-1) means that the cell has no colour of its own; it is returned without a provider
    // as well as without a cell.
    if (m_pDataProvider == NULL)
        return COLORREF(-1);
    CExtGridCell* cell = GetCell(column, row, columnType, rowType, NULL, false, false);
    return cell != NULL ? cell->GetBkColor(*this, column, row, columnType, rowType, areaCode, highlight) : COLORREF(-1);
}

namespace
{
// Gives the band types GetCell expects: -1 for left or top, 1 for right or bottom, 0 for neither.
// Plain data therefore gives 0 and 0, and a corner two values other than 0.
void TypesOfArea(DWORD areaCode, INT& columnType, INT& rowType)
{
    typedef CExtGridHitTestInfo H;
    columnType = (areaCode & H::AREA_LEFT) != 0 ? -1 : ((areaCode & H::AREA_RIGHT) != 0 ? 1 : 0);
    rowType = (areaCode & H::AREA_TOP) != 0 ? -1 : ((areaCode & H::AREA_BOTTOM) != 0 ? 1 : 0);
}
} // namespace

// Tells whether a cell shares the row or column of the pressed header. The pressed header cell
// itself is always marked; the rest depends on the extended style. Corners are never marked,
// neither as the pressed cell nor as the one asked about.
DWORD CExtGridWnd::GetPressedHighlight(LONG column, LONG row, DWORD areaCode) const
{
    const CExtGridHitTestInfo& pressed = m_htOuterDrag;
    bool rowHeader = false;
    if (pressed.IsNoCellHit() || !pressed.IsOuterHeaderHit(&rowHeader) || pressed.IsCornerHit())
        return 0;
    bool outer = (areaCode & CExtGridHitTestInfo::AREA_OUTER) != 0;
    INT columnType = 0, rowType = 0;
    TypesOfArea(areaCode, columnType, rowType);
    if (outer && columnType != 0 && rowType != 0)
        return 0;
    if (rowHeader)
    {
        // A row header is pressed: its own cell, then its row by extended bits 2 and 3.
        if (row != pressed.m_nRowNo || rowType != 0)
            return 0;
        bool self = outer && columnType == pressed.GetColumnType() && column == pressed.m_nColNo;
        DWORD wanted = !outer ? 0x4 : 0x8;
        return self || (m_dwGridStyleEx & wanted) != 0 ? HL_PRESSED_ROW : 0;
    }
    // The same for a pressed column header, with bit 0x1 for the data cells below it and 0x2 for
    // other header cells of that column. With the header of column 3 pressed and only 0x1 set,
    // data cells in column 3 are marked and a second header row is not.
    if (column != pressed.m_nColNo || columnType != 0)
        return 0;
    bool self = outer && rowType == pressed.GetRowType() && row == pressed.m_nRowNo;
    DWORD wanted = !outer ? 0x1 : 0x2;
    return self || (m_dwGridStyleEx & wanted) != 0 ? HL_PRESSED_COLUMN : 0;
}

void CExtGridWnd::PaintCell(CDC& dc, LONG visibleColumn, LONG visibleRow, LONG column, LONG row, const RECT& full,
                            const RECT& cellRect, const RECT& range, DWORD areaCode, DWORD highlight)
{
    // Merged before anything is drawn, so that the cell's background, the grid's background and
    // the cell's content all see the same highlight.
    highlight |= GetPressedHighlight(column, row, areaCode);
    INT columnType = 0, rowType = 0;
    TypesOfArea(areaCode, columnType, rowType);
    CExtGridCell* cell = GetCell(column, row, columnType, rowType);
    // The grid's own background (selection, focus, lines) only where the cell paints none.
    if (cell == NULL || !cell->PaintBackground(*this, dc, visibleColumn, visibleRow, column, row, columnType, rowType,
                                               full, cellRect, range, areaCode, highlight))
        CExtGridBaseWnd::PaintCell(dc, visibleColumn, visibleRow, column, row, full, cellRect, range, areaCode,
                                   highlight);
    if (cell == NULL)
        return;
    // The content goes last, on top of whichever background was drawn; before it, the background
    // would cover it.
    cell->Paint(*this, dc, visibleColumn, visibleRow, column, row, columnType, rowType, full, cellRect, range, areaCode,
                highlight);
}

void CExtGridWnd::GetEmptySpaceLines(EMPTY_SPACE_LINES& lines) const
{
    // Six neighbouring bits of the extended style, moved down to bit 0, switch the lines one by
    // one: 0x5 gives row lines below and to the right and no others. The steps come from the
    // default sizes, as no real series lies there.
    DWORD bits = m_dwGridStyleEx >> GRIDEX2_EMPTY_SPACE_LINES_SHIFT;
    lines.rowLinesBelow = (bits & 0x1) != 0;
    lines.columnLinesBelow = (bits & 0x2) != 0;
    lines.rowLinesRight = (bits & 0x4) != 0;
    lines.columnLinesRight = (bits & 0x8) != 0;
    lines.rowLinesCorner = (bits & 0x10) != 0;
    lines.columnLinesCorner = (bits & 0x20) != 0;
    lines.columnStep = GetDefaultColumnWidth();
    lines.rowStep = GetDefaultRowHeight();
}

// ---------------------------------------------------------------------------
// Provider events: focus and single-series regions stay on the moved data

void CExtGridWnd::OnSortEnter(bool) {}

void CExtGridWnd::OnSortLeave(bool) {}

namespace
{
// An index that is neither a nor b comes back unchanged, so the caller can tell by comparison
// whether anything moved.
LONG SwapMap(LONG index, LONG a, LONG b)
{
    return index == a ? b : (index == b ? a : index);
}

// Here to is the position before which the series goes, counted before the move. From 2 to 5: 2
// becomes 4, 3 becomes 2, 4 becomes 3 and 5 stays. From 5 to 2: 5 becomes 2, and 2 to 4 go up by
// one. It must agree with CExtGridDataSortOrder::AdjustForMove, or selection and sort keys would
// follow different series.
LONG MoveMap(LONG index, LONG from, LONG to)
{
    if (to > from)
    {
        if (index == from)
            return to - 1;
        return index > from && index < to ? index - 1 : index;
    }
    if (index == from)
        return to;
    return index >= to && index < from ? index + 1 : index;
}
} // namespace

void CExtGridWnd::RepointSingleSeriesRegions(bool columns, LONG (*map)(LONG, LONG, LONG), LONG a, LONG b)
{
    for (INT i = 0; i < GetSelectionRegionCount(); ++i)
    {
        CRect rc = GetSelectionRegion(false, i);
        LONG& lo = columns ? rc.left : rc.top;
        LONG& hi = columns ? rc.right : rc.bottom;
        // A region over several series cannot follow one of them by changing its bounds, so it is
        // left alone; the callers ask for a split first.
        if (lo != hi)
            continue;
        LONG next = map(lo, a, b);
        if (next != lo)
        {
            lo = hi = next;
            SetSelectionRegion(i, rc, false);
        }
    }
}

// Keeps focus and selection on their data when the provider exchanges two series. The provider
// reports stored indexes, so the outer series are taken off first: with 3 of them, a swap of 5 and
// 7 is one of data series 2 and 4, and a focus on 2 goes to 4.
void CExtGridWnd::OnSeriesSwapped(bool columns, ULONG first, ULONG second, ULONG swapCounter)
{
    LONG outer = (LONG)OuterTotal(columns);
    LONG a = (LONG)first - outer, b = (LONG)second - outer;
    CPoint focus = GetFocusedCell();
    LONG& index = columns ? focus.x : focus.y;
    LONG moved = SwapMap(index, a, b);
    if (moved != index)
    {
        index = moved;
        SetFocusedCell(focus, false, false, false, false);
    }
    // Splitting is asked for only at the first swap of a run, when the counter is 0; the later
    // swaps work on the regions that left behind.
    if (swapCounter == 0)
        SplitSelectionRegions(columns, !columns);
    RepointSingleSeriesRegions(columns, &SwapMap, a, b);
}

void CExtGridWnd::OnSeriesMoved(bool columns, ULONG from, ULONG to)
{
    // A series put before itself or before its successor stays where it is, so a move of 4 to 5
    // changes nothing.
    if (to == from || to == from + 1)
        return;
    LONG outer = (LONG)OuterTotal(columns);
    LONG a = (LONG)from - outer, b = (LONG)to - outer;
    CPoint focus = GetFocusedCell();
    LONG& index = columns ? focus.x : focus.y;
    LONG moved = MoveMap(index, a, b);
    if (moved != index)
    {
        index = moved;
        SetFocusedCell(focus, false, false, false, false);
    }
    // Tested only after the focus has been updated, since the focus has to follow even when
    // nothing is selected.
    if (IsSelectionEmpty())
        return;
    SplitSelectionRegions(columns, !columns);
    RepointSingleSeriesRegions(columns, &MoveMap, a, b);
}

// ---------------------------------------------------------------------------
// Sorting (orders in data indexes; the provider's are stored indexes)

void CExtGridWnd::ShiftOrder(CExtGridDataSortOrder& order, LONG total, bool up) const
{
    // Shifting is treated as inserting or removing the outer series at 0. With 2 of them, key 4
    // becomes 6 on the way to the provider and 4 again on the way back. Going down also drops keys
    // below the total, which have no data index.
    if (total > 0)
        order.AdjustForInsertRemove(0, total, up);
}

// Returns the provider's order in data indexes. The order is emptied on entry and again on
// failure, so a caller never keeps old or partly filled keys.
bool CExtGridWnd::GetSortOrder(CExtGridDataSortOrder& order, bool columns)
{
    order.Empty();
    CExtGridDataProvider* provider = QueryDataProvider();
    if (provider == NULL || !provider->GetProviderSortOrder(order, columns))
    {
        order.Empty();
        return false;
    }
    // Keys of a column order are rows: shift by the outer rows.
    ShiftOrder(order, (LONG)OuterTotal(!columns), false);
    return true;
}

bool CExtGridWnd::SetSortOrder(const CExtGridDataSortOrder& order, bool columns, bool merge, bool invert, bool redraw)
{
    if (!order.IsValid())
        return false;
    LONG total = (LONG)OuterTotal(!columns);
    // The order in force is needed for merging, for the toggle and for clearing the old arrows, so
    // failing to read it ends the call before anything changes.
    CExtGridDataSortOrder current;
    if (!GetSortOrder(current, columns))
        return false;
    CExtGridDataSortOrder next;
    if (merge)
    {
        next = current;
        next.Merge(order, invert);
    }
    else
    {
        next = order;
        // Asking again for the single key already in use reverses it: with 3 ascending in force, 3
        // comes out descending whatever direction was passed. Without merge, invert has no effect
        // on orders of several keys.
        if (invert && current.GetCount() == 1 && next.GetCount() == 1 &&
            current.GetAt(0).m_nRowColNo == next.GetAt(0).m_nRowColNo)
            next.ElementAt(0).m_bAscending = !current.GetAt(0).m_bAscending;
    }
    // The provider expects stored indexes, while current and the arrow code below use data
    // indexes; that is why the order is shifted up here and down again after success.
    ShiftOrder(next, total, true);
    bool result = m_pDataProvider->SetProviderSortOrder(next, columns, this);
    if (result)
    {
        ShiftOrder(next, total, false);
        // The old arrows go first. In the other order, a key present in both orders would lose the
        // arrow it had just been given.
        UpdateSortArrows(columns, current, false);
        UpdateSortArrows(columns, next, true);
    }
    // This also runs when the provider has refused the order.
    if (redraw)
    {
        CancelHover(false);
        RedrawAfterChange(true);
    }
    return result;
}

void CExtGridWnd::UpdateSortArrows(bool columns, const CExtGridDataSortOrder& order, bool set)
{
    // A row order's keys are columns: their headers are in the top and bottom bands.
    struct Band
    {
        LONG count;
        INT columnType, rowType;
    } bands[2] = {
        {columns ? GetOuterColumnCountLeft() : GetOuterRowCountTop(), columns ? -1 : 0, columns ? 0 : -1},
        {columns ? GetOuterColumnCountRight() : GetOuterRowCountBottom(), columns ? 1 : 0, columns ? 0 : 1},
    };
    // Visits every header cell of each key in both bands, so with two header rows both cells of a
    // sorted column change. Keys whose cells do not exist are passed over.
    for (INT_PTR k = 0; k < order.GetCount(); ++k)
    {
        const CExtGridDataSortOrder::ITEM_INFO& key = order.GetAt(k);
        for (const Band& band : bands)
            for (LONG j = 0; j < band.count; ++j)
            {
                CExtGridCell* cell = columns ? GetCell(j, key.m_nRowColNo, band.columnType, band.rowType)
                                             : GetCell(key.m_nRowColNo, j, band.columnType, band.rowType);
                if (cell == NULL)
                    continue;
                // Both arrow bits are in the remove word each time, so a key turning from
                // descending to ascending does not keep the descending bit. With set false nothing
                // is added and the arrow disappears.
                DWORD add = set ? (__EGCS_SORT_ARROW | (key.m_bAscending ? 0 : __EGCS_SORT_DESCENDING)) : 0;
                cell->ModifyStyle(add, __EGCS_SORT_ARROW | __EGCS_SORT_DESCENDING);
            }
    }
}
