// CExtGridBaseWnd: the one pass over visible cells that paints them or finds
// the cell under a point, so painting and hit testing cannot disagree; and
// what the base window paints for areas and cells.
#include "ExtGridBaseWnd.h"

#include <algorithm>

#include <vssym32.h>

#include "paint/PaintManager.h"

namespace
{
typedef CExtGridHitTestInfo H;

// Rectangle from a span along an axis and a span across it.
CRect AxisRect(bool horz, LONG along0, LONG along1, LONG across0, LONG across1)
{
    // "Along" is the axis being walked and "across" the other one, so one loop serves both
    // directions. AxisRect(true, 10, 30, 0, 100) gives left 10, top 0, right 30, bottom 100; with
    // false the same numbers give left 0, top 10, right 100, bottom 30.
    return horz ? CRect(along0, across0, along1, across1) : CRect(across0, along0, across1, along1);
}

// A horizontal band is one whose outer cells are counted along x, so it sits left or right of the
// data; near means the left or top side.
DWORD BandCode(bool horz, bool nearBand)
{
    if (horz)
        return nearBand ? CExtGridBaseWnd::GRID_AREA_LEFT : CExtGridBaseWnd::GRID_AREA_RIGHT;
    return nearBand ? CExtGridBaseWnd::GRID_AREA_TOP : CExtGridBaseWnd::GRID_AREA_BOTTOM;
}

// Gives -1 for outer columns on the left, 1 for those on the right and 0 for columns shared with
// the data. RowTypeOf does the same for top and bottom, so a corner is an area where both results
// are non-zero.
INT ColumnTypeOf(DWORD areaCode)
{
    if ((areaCode & H::AREA_LEFT) != 0)
        return -1;
    return (areaCode & H::AREA_RIGHT) != 0 ? 1 : 0;
}

INT RowTypeOf(DWORD areaCode)
{
    if ((areaCode & H::AREA_TOP) != 0)
        return -1;
    return (areaCode & H::AREA_BOTTOM) != 0 ? 1 : 0;
}

void FillRectColor(CDC& dc, const RECT& rc, COLORREF color)
{
    dc.FillSolidRect(&rc, color);
}

// The end coordinate is exclusive. An empty or reversed span draws nothing, which lets callers
// pass computed ends without checking them first.
void HorzLine(CDC& dc, LONG x0, LONG x1, LONG y, COLORREF color)
{
    if (x1 > x0)
        dc.FillSolidRect(x0, y, x1 - x0, 1, color);
}

void VertLine(CDC& dc, LONG x, LONG y0, LONG y1, COLORREF color)
{
    if (y1 > y0)
        dc.FillSolidRect(x, y0, 1, y1 - y0, color);
}
} // namespace

// Carries the arguments of a single pass through the area walkers. When painting is true, dc is
// valid and hit is NULL; when it is false, hit is set. The range member starts out empty and is
// filled in before the first walker runs.
struct CExtGridBaseWnd::WalkCtx
{
    CDC* dc;
    CExtGridHitTestInfo* hit;
    DWORD flags;
    CRect range;
    bool painting;
};

// A hit record wins over a device context: passing both means hit testing. WalkStrip and
// PaintOrHitTestCell ask this again from their own arguments, so both must be handed on unchanged.
bool CExtGridBaseWnd::IsPainting(CDC* dc, CExtGridHitTestInfo* hit) const
{
    return dc != NULL && dc->GetSafeHdc() != NULL && hit == NULL;
}

// Painting asks whether any part of the area lies in the clip region; hit testing asks whether the
// point is inside, with the right and bottom edges excluded. An empty area is never entered.
bool CExtGridBaseWnd::AreaEntered(const WalkCtx& ctx, const CRect& area) const
{
    if (area.IsRectEmpty())
        return false;
    return ctx.painting ? ctx.dc->RectVisible(&area) != FALSE : area.PtInRect(ctx.hit->m_ptClient) != FALSE;
}

// Runs one pass over the areas for either purpose. The walkers return false throughout a painting
// pass, so every area is reached, and true in a hit test as soon as the point is settled.
void CExtGridBaseWnd::WalkCells(CDC* dc, DWORD paintFlags, CExtGridHitTestInfo* hit)
{
    if (GetSafeHwnd() == NULL)
        return;
    WalkCtx ctx = {dc, hit, paintFlags, CRect(), IsPainting(dc, hit)};
    if (!ctx.painting && hit == NULL)
        return;
    GetContentRect();
    if (!ctx.painting)
    {
        CRect client;
        GetClientRect(&client);
        // A point outside the client area leaves the hit record as the caller passed it.
        if (!client.PtInRect(hit->m_ptClient))
            return;
        // Slots 4 to 7 are the corners. Their area code is stored up front, so a point in a corner
        // still reports its area when the walk ends early or finds no corner cell.
        for (int i = 4; i < 8; ++i)
            if (m_rcAreas[i].PtInRect(hit->m_ptClient))
            {
                hit->m_dwAreaFlags = AreaCodeOfSlot(i);
                break;
            }
    }
    CRect range;
    GetVisibleRange(range);
    LONG origin;
    // An axis whose scroll type is below item scrolling takes its range from GetVisibleDataRange,
    // the same source the strip loops use. Only first and last are wanted here; the origin is
    // dropped.
    if (GetHorzScrollType() < SCROLL_TYPE_ITEM)
        GetVisibleDataRange(true, range.left, range.right, origin);
    if (GetVertScrollType() < SCROLL_TYPE_ITEM)
        GetVisibleDataRange(false, range.top, range.bottom, origin);
    // First greater than last means an empty axis. The pass ends only if both axes are empty: with
    // columns but no rows, for instance, the headers still have to be walked.
    if (range.left > range.right && range.top > range.bottom)
        return;
    ctx.range = range;
    DWORD style = GetScrollItemStyle();
    // Chooses whether the outer loop goes over columns or rows. With GRID_WALK_COLUMNS set,
    // columns are walked if the horizontal axis scrolls by item; without it, if the vertical axis
    // scrolls by pixel or has a lower scroll type. Every other combination walks rows.
    bool columns = ((style & GRID_WALK_COLUMNS) != 0 && GetHorzScrollType() >= SCROLL_TYPE_ITEM) ||
                   ((style & GRID_WALK_COLUMNS) == 0 && GetVertScrollType() <= SCROLL_TYPE_PIXEL);
    // The order matters for painting: data first, then the far and near bands across the walk,
    // then the far and near strips along it, so later areas lie on top. The short circuit ends a
    // hit test at the first area that holds the point.
    if (WalkDataStrips(ctx, columns) || WalkCrossBand(ctx, columns, false) || WalkCrossBand(ctx, columns, true) ||
        WalkOuterStrips(ctx, columns, false) || WalkOuterStrips(ctx, columns, true))
        return;
    if (ctx.painting)
    {
        // Lines in the unused part of the data area come after the cells. The corner backgrounds
        // follow, before WalkCorner puts the corner cells on them.
        PaintEmptySpaceLines(*dc);
        for (int i = 4; i < 8; ++i)
            if (AreaEntered(ctx, m_rcAreas[i]))
                PaintArea(*dc, m_rcAreas[i], AreaCodeOfSlot(i));
    }
    for (int i = 4; i < 8; ++i)
        if (WalkCorner(ctx, i))
            return;
}

LONG CExtGridBaseWnd::AxisExtent(bool horz, LONG index, INT& before, INT& after) const
{
    return horz ? GetColumnExtent(index, before, after) : GetRowExtent(index, before, after);
}

LONG CExtGridBaseWnd::OuterCount(bool horz, bool nearBand) const
{
    if (horz)
        return nearBand ? GetOuterColumnCountLeft() : GetOuterColumnCountRight();
    return nearBand ? GetOuterRowCountTop() : GetOuterRowCountBottom();
}

INT CExtGridBaseWnd::OuterExtent(bool horz, bool nearBand, LONG index) const
{
    return horz ? GetOuterColumnWidth(nearBand, index) : GetOuterRowHeight(nearBand, index, true);
}

// Walks the data area strip by strip and leaves the cells of each strip to WalkStrip. In a hit
// test it returns true for any point inside the data area, whether or not a cell lies there.
bool CExtGridBaseWnd::WalkDataStrips(WalkCtx& ctx, bool columns)
{
    const CRect& data = m_rcAreas[8];
    if (!AreaEntered(ctx, data))
        return false;
    if (ctx.painting)
        PaintArea(*ctx.dc, data, GRID_AREA_DATA);
    LONG first, last, pos;
    // The third result is the coordinate where the first visible strip starts; the loop adds each
    // extent to it to place the next one.
    GetVisibleDataRange(columns, first, last, pos);
    LONG across0 = columns ? data.top : data.left, across1 = columns ? data.bottom : data.right;
    for (LONG i = first; i <= last; ++i)
    {
        INT before = 0, after = 0;
        LONG extent = AxisExtent(columns, i, before, after);
        // A strip of zero extent takes no room and is passed over, but it still counts in the
        // visible index, which is i - first.
        if (extent == 0)
            continue;
        // The strip includes the extra space before and after the cells, the inner rectangle does
        // not. With pos 100, extent 50, before 5 and after 3, the strip spans 100 to 150, inner
        // spans 105 to 147, and the next strip starts at 150.
        CRect strip = AxisRect(columns, pos, pos + extent, across0, across1);
        CRect inner = AxisRect(columns, pos + before, pos + extent - after, across0, across1);
        pos += extent;
        bool stop = false;
        bool found = columns ? WalkColumnCells(ctx.dc, ctx.hit, strip, inner, i - first, i, ctx.range, stop,
                                               GRID_AREA_DATA, ctx.flags)
                             : WalkRowCells(ctx.dc, ctx.hit, strip, inner, i - first, i, ctx.range, stop,
                                            GRID_AREA_DATA, ctx.flags);
        if (found)
            return true;
        // A strip reported as skipped ends the whole loop, not just its own turn.
        if (stop)
            break;
    }
    // The point is in the data area but on no cell, for example past the last row. Only the area
    // is recorded, and the true result keeps the other areas from being tried.
    if (!ctx.painting)
        ctx.hit->m_dwAreaFlags = GRID_AREA_DATA;
    return !ctx.painting;
}

bool CExtGridBaseWnd::WalkCrossBand(WalkCtx& ctx, bool columns, bool nearBand)
{
    // Outer cells across the walk axis: column headers when walking columns.
    bool bandHorz = !columns;
    DWORD code = BandCode(bandHorz, nearBand);
    LONG count = OuterCount(bandHorz, nearBand);
    CRect area = GetAreaRect(code);
    if (count <= 0 || !AreaEntered(ctx, area))
        return false;
    if (ctx.painting)
        PaintArea(*ctx.dc, area, code);
    // Uses the same visible range and origin as the data strips, which keeps each header cell
    // lined up with its column or row.
    LONG first, last, pos;
    GetVisibleDataRange(columns, first, last, pos);
    INT columnType = ColumnTypeOf(code), rowType = RowTypeOf(code);
    for (LONG i = first; i <= last; ++i)
    {
        INT before = 0, after = 0;
        LONG extent = AxisExtent(columns, i, before, after);
        if (extent == 0)
            continue;
        LONG across = columns ? area.top : area.left;
        bool stopColumn = false, stopRow = false;
        // Steps through the outer lines of the band at one data position; across moves on by each
        // line's own size, so header rows may differ in height.
        for (LONG j = 0; j < count; ++j)
        {
            LONG outer = OuterExtent(bandHorz, nearBand, j);
            CRect full = AxisRect(columns, pos, pos + extent, across, across + outer);
            CRect cell = AxisRect(columns, pos + before, pos + extent - after, across, across + outer);
            across += outer;
            // Outer indexes travel as their bitwise complement: 0 becomes -1, 1 becomes -2. The
            // sign thus tells an outer index from a data index, and applying ~ again restores it.
            // OnCellRectsComputed gets the plain index together with the column and row type
            // instead.
            LONG column = columns ? i : ~j, row = columns ? ~j : i;
            OnCellRectsComputed(columns ? i : j, columns ? j : i, columnType, rowType, full, cell);
            if (PaintOrHitTestCell(ctx.dc, ctx.hit, columns ? i - first : j, columns ? j : i - first, column, row, full,
                                   cell, ctx.range, stopColumn, stopRow, code, ctx.flags))
                return true;
        }
        pos += extent;
        // Only the stop flag of the walked axis ends the loop. It is read after all outer lines at
        // this position have been visited.
        if (columns ? stopColumn : stopRow)
            break;
    }
    if (!ctx.painting)
        ctx.hit->m_dwAreaFlags = code;
    return !ctx.painting;
}

// The counterpart of WalkCrossBand for the other two sides: here each outer line is a full strip
// whose cells follow the data positions, so WalkStrip can do the inner loop.
bool CExtGridBaseWnd::WalkOuterStrips(WalkCtx& ctx, bool columns, bool nearBand)
{
    // Outer strips along the walk axis: row headers' columns when walking columns.
    DWORD code = BandCode(columns, nearBand);
    LONG count = OuterCount(columns, nearBand);
    CRect area = GetAreaRect(code);
    if (count <= 0 || !AreaEntered(ctx, area))
        return false;
    if (ctx.painting)
        PaintArea(*ctx.dc, area, code);
    LONG pos = columns ? area.left : area.top;
    LONG across0 = columns ? area.top : area.left, across1 = columns ? area.bottom : area.right;
    for (LONG j = 0; j < count; ++j)
    {
        LONG extent = OuterExtent(columns, nearBand, j);
        CRect strip = AxisRect(columns, pos, pos + extent, across0, across1);
        pos += extent;
        bool stop = false;
        // The same rectangle is passed as strip and inner because outer lines have no extra space
        // across them, so WalkStrip makes no extra space calls here. The index goes in as ~j to
        // mark it as outer.
        bool found = columns ? WalkColumnCells(ctx.dc, ctx.hit, strip, strip, j, ~j, ctx.range, stop, code, ctx.flags)
                             : WalkRowCells(ctx.dc, ctx.hit, strip, strip, j, ~j, ctx.range, stop, code, ctx.flags);
        if (found)
            return true;
        if (stop)
            break;
    }
    if (!ctx.painting)
        ctx.hit->m_dwAreaFlags = code;
    return !ctx.painting;
}

// Lays the corner out from outer row heights and outer column widths alone, since no data position
// is involved. Unlike the other outer walkers it passes plain, non-negative indexes, so
// PaintOrHitTestCell runs its skip checks on them, with the corner's area code.
bool CExtGridBaseWnd::WalkCorner(WalkCtx& ctx, int slot)
{
    const CRect& area = m_rcAreas[slot];
    DWORD code = AreaCodeOfSlot(slot);
    bool top = (code & H::AREA_TOP) != 0, left = (code & H::AREA_LEFT) != 0;
    LONG rows = OuterCount(false, top), columns = OuterCount(true, left);
    if (area.IsRectEmpty() || rows <= 0 || columns <= 0)
        return false;
    // Only the hit test is filtered by area here. In painting, each cell is checked against the
    // clip region in PaintOrHitTestCell.
    if (!ctx.painting && !area.PtInRect(ctx.hit->m_ptClient))
        return false;
    INT columnType = left ? -1 : 1, rowType = top ? -1 : 1;
    LONG y = area.top;
    for (LONG i = 0; i < rows; ++i)
    {
        LONG height = GetOuterRowHeight(top, i);
        LONG x = area.left;
        for (LONG j = 0; j < columns; ++j)
        {
            LONG width = GetOuterColumnWidth(left, j);
            CRect rc(x, y, x + width, y + height);
            x += width;
            bool stopColumn = false, stopRow = false;
            OnCellRectsComputed(j, i, columnType, rowType, rc, rc);
            if (PaintOrHitTestCell(ctx.dc, ctx.hit, j, i, j, i, rc, rc, ctx.range, stopColumn, stopRow, code,
                                   ctx.flags))
                return true;
        }
        y += height;
    }
    // For a point in the corner but on no cell this ends the pass; WalkCells has already stored
    // the area code.
    return !ctx.painting;
}

bool CExtGridBaseWnd::WalkColumnCells(CDC* dc, CExtGridHitTestInfo* hit, const RECT& strip, const RECT& inner,
                                      LONG visibleColumn, LONG column, const RECT& range, bool& stop, DWORD areaCode,
                                      DWORD paintFlags)
{
    return WalkStrip(true, dc, hit, strip, inner, visibleColumn, column, range, stop, areaCode, paintFlags);
}

bool CExtGridBaseWnd::WalkRowCells(CDC* dc, CExtGridHitTestInfo* hit, const RECT& strip, const RECT& inner,
                                   LONG visibleRow, LONG row, const RECT& range, bool& stop, DWORD areaCode,
                                   DWORD paintFlags)
{
    return WalkStrip(false, dc, hit, strip, inner, visibleRow, row, range, stop, areaCode, paintFlags);
}

// Handles all cells of one strip, for data and outer strips in both directions. Returns true only
// when a hit test found its cell. The stop flag tells the caller that the strip itself is skipped
// and its loop should end.
bool CExtGridBaseWnd::WalkStrip(bool columnStrip, CDC* dc, CExtGridHitTestInfo* hit, const RECT& stripIn,
                                const RECT& innerIn, LONG visibleStrip, LONG index, const RECT& range, bool& stop,
                                DWORD areaCode, DWORD paintFlags)
{
    // Only data indexes are put to the skip check; a negative index is the complement of an outer
    // one.
    if (index >= 0)
    {
        stop = columnStrip ? IsColumnSkipped(index, areaCode) : IsRowSkipped(index, areaCode);
        if (stop)
            return false;
    }
    CRect strip = stripIn, inner = innerIn;
    bool painting = IsPainting(dc, hit);
    // A data strip needs both axes; an outer strip (the header row of a grid
    // without rows) only the one it walks, so that its captions still show.
    const LONG walked = columnStrip ? GetRowCount() : GetColumnCount();
    const LONG ownAxis = columnStrip ? GetColumnCount() : GetRowCount();
    // The comparison is with exactly zero, so a negative count passes and the visible range alone
    // bounds the walk. PaintSelectionAndFocus makes the same allowance for negative counts.
    if (strip.IsRectEmpty() || walked == 0 || (index >= 0 && ownAxis == 0))
        return false;
    if (painting ? !dc->RectVisible(&strip) : (hit == NULL || !strip.PtInRect(hit->m_ptClient)))
        return false;
    bool walkHorz = !columnStrip;
    LONG first, last, pos;
    GetVisibleDataRange(walkHorz, first, last, pos);
    const CRect& data = m_rcAreas[8];
    LONG dataLo = walkHorz ? data.left : data.top, dataHi = walkHorz ? data.right : data.bottom;
    LONG across0 = columnStrip ? strip.left : strip.top, across1 = columnStrip ? strip.right : strip.bottom;
    LONG inner0 = columnStrip ? inner.left : inner.top, inner1 = columnStrip ? inner.right : inner.bottom;
    INT columnType = ColumnTypeOf(areaCode), rowType = RowTypeOf(areaCode);
    LONG plainIndex = index < 0 ? ~index : index;
    // Extra space is painted only where the strip is larger than its inner part. The calls before
    // and after the loop come as a pair: a painting pass never returns from inside the loop, and a
    // break still leads to the second call.
    bool extra = painting && strip != inner;
    if (extra)
        PaintExtraSpace(columnStrip, false, *dc, strip, inner, visibleStrip, index, range, areaCode, paintFlags);
    for (LONG k = first; k <= last; ++k)
    {
        INT before = 0, after = 0;
        LONG extent = AxisExtent(walkHorz, k, before, after);
        LONG lo = pos;
        // The position moves on before any test, so cells that are passed over still push the
        // following ones along.
        pos += extent;
        // Drops cells lying wholly outside the data area on the walked axis. With data from 100 to
        // 300, a cell from 80 to 100 and one starting at 300 are both dropped, while one from 90
        // to 110 is kept.
        if (extent == 0 || pos <= dataLo || lo >= dataHi)
            continue;
        // The full rectangle takes in the extra space on both axes; the cell rectangle is reduced
        // on both, by the strip's inner edges across and by before and after along the walk.
        CRect full = AxisRect(walkHorz, lo, lo + extent, across0, across1);
        CRect cell = AxisRect(walkHorz, lo + before, lo + extent - after, inner0, inner1);
        LONG column = columnStrip ? index : k, row = columnStrip ? k : index;
        OnCellRectsComputed(columnStrip ? plainIndex : k, columnStrip ? k : plainIndex, columnType, rowType, full,
                            cell);
        bool stopColumn = false, stopRow = false;
        if (PaintOrHitTestCell(dc, hit, columnStrip ? visibleStrip : k - first, columnStrip ? k - first : visibleStrip,
                               column, row, full, cell, range, stopColumn, stopRow, areaCode, paintFlags))
            return true;
        // The strip's own index was checked at the top, so only the flag of the walked axis can
        // end this loop.
        if (columnStrip ? stopRow : stopColumn)
            break;
    }
    if (extra)
        PaintExtraSpace(columnStrip, true, *dc, strip, inner, visibleStrip, index, range, areaCode, paintFlags);
    return false;
}

void CExtGridBaseWnd::PaintExtraSpace(bool columnStrip, bool after, CDC& dc, const RECT& strip, const RECT& inner,
                                      LONG visible, LONG index, const RECT& range, DWORD areaCode, DWORD paintFlags)
{
    if (columnStrip)
        PaintColumnExtraSpace(after, dc, strip, inner, visible, index, range, areaCode, paintFlags);
    else
        PaintRowExtraSpace(after, dc, strip, inner, visible, index, range, areaCode, paintFlags);
}

// The one place where painting and hit testing part, after the same geometry and skip checks.
// Returns true only for a hit; false lets the caller go on to the next cell.
bool CExtGridBaseWnd::PaintOrHitTestCell(CDC* dc, CExtGridHitTestInfo* hit, LONG visibleColumn, LONG visibleRow,
                                         LONG column, LONG row, const RECT& fullIn, const RECT& cell, const RECT& range,
                                         bool& stopColumn, bool& stopRow, DWORD areaCode, DWORD paintFlags)
{
    CRect full = fullIn;
    bool painting = IsPainting(dc, hit);
    if (full.IsRectEmpty() || (painting && !dc->RectVisible(&full)))
        return false;
    // The assignments are deliberate: the flags go back to the caller, which uses them to end its
    // loop. Negative outer indexes are not checked.
    if (column >= 0 && (stopColumn = IsColumnSkipped(column, areaCode)))
        return false;
    if (row >= 0 && (stopRow = IsRowSkipped(row, areaCode)))
        return false;
    if (painting)
    {
        // Painting code receives plain indexes for outer cells and tells them apart by the area
        // code. FillHit below is given the indexes as they came in, complements included.
        if ((areaCode & H::AREA_OUTER) != 0)
        {
            column = column < 0 ? ~column : column;
            row = row < 0 ? ~row : row;
        }
        DWORD highlight = CalcHighlight(column, row, areaCode, paintFlags);
        PaintCell(*dc, visibleColumn, visibleRow, column, row, full, cell, range, areaCode, highlight);
        return false;
    }
    // The test uses the full rectangle, so a point in the extra space around a cell still hits
    // that cell. FillHit gets both rectangles.
    if (hit == NULL || !full.PtInRect(hit->m_ptClient))
        return false;
    FillHit(*hit, visibleColumn, visibleRow, column, row, full, cell, areaCode);
    return true;
}

// ---------------------------------------------------------------------------
// Highlight flags

DWORD CExtGridBaseWnd::CalcHighlight(LONG column, LONG row, DWORD areaCode, DWORD paintFlags) const
{
    // Builds the highlight from the hover record, the selection and the focus position, each gated
    // by bits of the extended style. From paintFlags only the focus bit is kept.
    DWORD ex = GetScrollItemStyleEx();
    DWORD hl = paintFlags & HL_GRID_FOCUSED;
    INT columnType = ColumnTypeOf(areaCode), rowType = RowTypeOf(areaCode);
    // Corner cells belong to no data column or row, so nothing but the focus bit applies to them.
    if (columnType != 0 && rowType != 0)
        return hl;
    const H& hover = m_htHover;
    bool hoverData = hover.IsDataCellHit() && (ex & 0x1) != 0;
    bool hoverRowHeader = false;
    // IsOuterHeaderHit comes first because it also fills in hoverRowHeader, which the tests below
    // read to tell a row header from a column header.
    bool hoverHeader = hover.IsOuterHeaderHit(&hoverRowHeader) && (ex & 0x2) != 0 && (ex & 0x80) != 0;
    if ((areaCode & H::AREA_DATA) != 0)
    {
        // With the mouse on data cell (3, 5) and bits 0x1 and 0x40 set, that cell gets both hover
        // flags. Cell (3, 8) gets only the column flag, and only if 0x10 is set; cell (7, 5) only
        // the row flag, and only if 0x4 is set.
        if (hoverData && (ex & 0x40) != 0)
        {
            if (column == hover.m_nColNo && row == hover.m_nRowNo)
                hl |= HL_HOVER_COLUMN | HL_HOVER_ROW;
            if (column == hover.m_nColNo && (ex & 0x10) != 0)
                hl |= HL_HOVER_COLUMN;
            if (row == hover.m_nRowNo && (ex & 0x4) != 0)
                hl |= HL_HOVER_ROW;
        }
        if (hoverHeader && hoverRowHeader && row == hover.m_nRowNo && (ex & 0x4) != 0)
            hl |= HL_HOVER_ROW;
        if (hoverHeader && !hoverRowHeader && column == hover.m_nColNo && (ex & 0x10) != 0)
            hl |= HL_HOVER_COLUMN;
        // A -1 for the other axis asks about the column as a whole; the row test below does the
        // same with the arguments swapped.
        if ((ex & 0x100) != 0 && IsCellSelected(column, -1))
            hl |= HL_SEL_COLUMN;
        if ((ex & 0x400) != 0 && IsCellSelected(-1, row))
            hl |= HL_SEL_ROW;
        // The focus index must be non-negative, so a grid without a focused column highlights
        // none.
        if ((ex & 0x1000) != 0 && m_nFocusColumn >= 0 && column == m_nFocusColumn)
            hl |= HL_FOCUS_COLUMN;
        if ((ex & 0x4000) != 0 && m_nFocusRow >= 0 && row == m_nFocusRow)
            hl |= HL_FOCUS_ROW;
        return hl;
    }
    bool rowHeader = columnType != 0;
    // The header under the mouse gets both hover flags. PaintOuterCell relies on this: both
    // together mean hot, while a single flag only marks a header whose row or column is hovered in
    // the data.
    if (hoverHeader && hoverRowHeader == rowHeader && (rowHeader ? row == hover.m_nRowNo : column == hover.m_nColNo))
        hl |= HL_HOVER_COLUMN | HL_HOVER_ROW;
    if (rowHeader)
    {
        if (hoverData && (ex & 0x8) != 0 && row == hover.m_nRowNo)
            hl |= HL_HOVER_ROW;
        if ((ex & 0x800) != 0 && IsCellSelected(-1, row))
            hl |= HL_SEL_ROW;
        if ((ex & 0x8000) != 0 && m_nFocusRow >= 0 && row == m_nFocusRow)
            hl |= HL_FOCUS_ROW;
        // Row headers leave here, so the column tests below apply to column headers alone.
        return hl;
    }
    if (hoverData && (ex & 0x20) != 0 && column == hover.m_nColNo)
        hl |= HL_HOVER_COLUMN;
    if ((ex & 0x200) != 0 && IsCellSelected(column, -1))
        hl |= HL_SEL_COLUMN;
    if ((ex & 0x2000) != 0 && m_nFocusColumn >= 0 && column == m_nFocusColumn)
        hl |= HL_FOCUS_COLUMN;
    return hl;
}

DWORD CExtGridBaseWnd::GetHitHighlight(const CExtGridHitTestInfo& hit) const
{
    // Keeps only the area bits, since CalcHighlight decides by area and a hit record's flags may
    // hold others. Using the same calculation as painting gives a hit cell the flags it is painted
    // with.
    const DWORD areaBits = H::AREA_TOP | H::AREA_BOTTOM | H::AREA_LEFT | H::AREA_RIGHT | H::AREA_OUTER | H::AREA_DATA;
    return CalcHighlight(hit.m_nColNo, hit.m_nRowNo, hit.m_dwAreaFlags & areaBits,
                         IsFocusWithin() ? HL_GRID_FOCUSED : 0);
}

// ---------------------------------------------------------------------------
// Painting

COLORREF CExtGridBaseWnd::GetCellBackgroundColor(CDC&, LONG, LONG, LONG, LONG, INT, INT, DWORD, DWORD)
{
    // COLORREF(-1) stands for "no colour of its own". It cannot clash with a real RGB value, whose
    // top byte is zero, so black remains usable.
    return COLORREF(-1);
}

COLORREF CExtGridBaseWnd::GetGridLineColor()
{
    return GetThemeColor(COLOR_BTNFACE);
}

bool CExtGridBaseWnd::HasGridLines(bool horz, LONG, LONG, DWORD, DWORD) const
{
    return horz ? HasHorzGridLines() : HasVertGridLines();
}

void CExtGridBaseWnd::GetEmptySpaceLines(EMPTY_SPACE_LINES& lines) const
{
    lines = EMPTY_SPACE_LINES();
}

// Called for each cell with non-zero extent that a walker reaches, in painting and hit testing
// alike, and before the clip and point tests. A call therefore does not mean that the cell is
// painted.
void CExtGridBaseWnd::OnCellRectsComputed(LONG, LONG, INT, INT, const RECT&, const RECT&) {}

void CExtGridBaseWnd::PaintRowExtraSpace(bool, CDC&, const RECT&, const RECT&, LONG, LONG, const RECT&, DWORD, DWORD) {}

void CExtGridBaseWnd::PaintColumnExtraSpace(bool, CDC&, const RECT&, const RECT&, LONG, LONG, const RECT&, DWORD, DWORD)
{
}

HFONT CExtGridBaseWnd::GetGridFont()
{
    return GetItemFont();
}

void CExtGridBaseWnd::PaintBackground(CDC& dc, bool focused)
{
    CExtScrollItemWnd::PaintBackground(dc, focused);
}

void CExtGridBaseWnd::PaintForeground(CDC& dc, bool focused)
{
    // The text mode, colour and font set here are the defaults for all cells painted in the pass.
    // The old values are put back in reverse order, so the context is returned as it came.
    int mode = dc.SetBkMode(TRANSPARENT);
    COLORREF text = dc.SetTextColor(GetThemeColor(COLOR_BTNTEXT));
    HGDIOBJ font = ::SelectObject(dc.GetSafeHdc(), GetGridFont());
    // The NULL hit record is what makes this a painting pass.
    WalkCells(&dc, focused ? HL_GRID_FOCUSED : 0, NULL);
    ::SelectObject(dc.GetSafeHdc(), font);
    dc.SetTextColor(text);
    dc.SetBkMode(mode);
}

// Returns true only if the theme really drew the part, so callers can fall back to their own
// drawing on false.
bool CExtGridBaseWnd::PaintHeaderPart(CDC& dc, const RECT& rect, int part, int state)
{
    if ((GetScrollItemStyleEx() & GRIDEX_HEADER_THEME) == 0)
        return false;
    CExtUxTheme& ux = g_PaintManagerHolder.m_themeApi;
    // On failure to open there is nothing to close, so returning here keeps open and close calls
    // paired.
    if (!ux.IsControlsThemed(true) || ux.OpenThemeData(m_hWnd, L"HEADER") == NULL)
        return false;
    bool drawn = ux.DrawThemedBackground(m_hWnd, dc.GetSafeHdc(), part, state, &rect, &rect) == S_OK;
    ux.CloseThemeData();
    return drawn;
}

// Paints the background under an outer area's cells; the data area is left to PaintBackground.
void CExtGridBaseWnd::PaintArea(CDC& dc, const RECT& rect, DWORD areaCode)
{
    DWORD ex = GetScrollItemStyleEx();
    bool outer = (areaCode & H::AREA_OUTER) != 0;
    if (!outer)
        return;
    // Column and row are -1 because the call is for the area as a whole, not for a cell. A true
    // result means the paint manager has done all the work.
    if ((ex & GRIDEX_PM_COLORS) != 0 &&
        g_PaintManagerHolder->PaintGridOuterCellBackground(dc, rect, -1, -1, ColumnTypeOf(areaCode),
                                                           RowTypeOf(areaCode), (INT)areaCode, 0, this))
        return;
    FillRectColor(dc, rect, GetThemeColor(COLOR_BTNFACE));
    // The header look: item part left of data, right-hand item part elsewhere.
    int part = (areaCode == GRID_AREA_TOP_LEFT || areaCode == GRID_AREA_BOTTOM_LEFT) ? HP_HEADERITEM
               : (areaCode == GRID_AREA_TOP || areaCode == GRID_AREA_TOP_RIGHT || areaCode == GRID_AREA_BOTTOM_RIGHT)
                   ? HP_HEADERITEMRIGHT
                   : 0;
    // Part 0 means no header look: the left, right and bottom bands keep the plain fill from
    // above.
    if (part != 0 && PaintHeaderPart(dc, rect, part, HIS_NORMAL))
        return;
    bool corner = ColumnTypeOf(areaCode) != 0 && RowTypeOf(areaCode) != 0;
    if (corner && (ex & GRIDEX_CORNER_FRAME) != 0)
        PaintCornerFrame(dc, rect, areaCode);
}

// Answers only for an axis that scrolls by pixel. With a scroll limit of 200, position 0 has
// content hidden at the end only, position 200 at the start only, and position 50 at both.
bool CExtGridBaseWnd::IsContentHiddenBeyond(bool horz, bool start)
{
    if ((horz ? GetHorzScrollType() : GetVertScrollType()) != SCROLL_TYPE_PIXEL)
        return false;
    int bar = horz ? SB_HORZ : SB_VERT;
    LONG pos = GetBarScrollPos(bar);
    return start ? pos > 0 : pos < GetBarScrollLimit(bar);
}

void CExtGridBaseWnd::PaintCornerFrame(CDC& dc, const RECT& rect, DWORD areaCode)
{
    CRect r = rect;
    COLORREF shadow = GetThemeColor(COLOR_BTNSHADOW);
    dc.Draw3dRect(&r, GetThemeColor(COLOR_BTNHIGHLIGHT), shadow);
    if ((GetScrollItemStyleEx() & GRIDEX_CORNER_DOTS) == 0)
        return;
    // An inner edge turns dotted while content lies scrolled out of view behind it.
    bool left = ColumnTypeOf(areaCode) < 0, top = RowTypeOf(areaCode) < 0;
    // Picks the two edges that face the data: for the top left corner, the right and the bottom
    // one. Entry 0 is the vertical edge and entry 1 the horizontal one; the dotted flags and the
    // loop below depend on that order.
    CRect edges[2] = {left ? CRect(r.right - 1, r.top, r.right, r.bottom) : CRect(r.left, r.top, r.left + 1, r.bottom),
                      top ? CRect(r.left, r.bottom - 1, r.right, r.bottom) : CRect(r.left, r.top, r.right, r.top + 1)};
    bool dotted[2] = {IsContentHiddenBeyond(true, left), IsContentHiddenBeyond(false, top)};
    for (int i = 0; i < 2; ++i)
    {
        if (!dotted[i])
            continue;
        const CRect& e = edges[i];
        // Clears the solid frame edge first, so that the gaps between the dots show the face
        // colour.
        dc.FillSolidRect(&e, GetThemeColor(COLOR_BTNFACE));
        // Only the coordinate along the edge advances, by two. A vertical edge 10 pixels high gets
        // dots at offsets 0, 2, 4, 6 and 8.
        for (LONG x = e.left, y = e.top; x < e.right && y < e.bottom; (i == 0 ? y : x) += 2)
            dc.SetPixel(x, y, shadow);
    }
}

void CExtGridBaseWnd::PaintCell(CDC& dc, LONG visibleColumn, LONG visibleRow, LONG column, LONG row, const RECT& full,
                                const RECT& cellIn, const RECT&, DWORD areaCode, DWORD highlight)
{
    // Works on the reduced cell rectangle; the extra space around it is left to the extra space
    // methods.
    CRect rc = cellIn;
    (void)full;
    if (rc.IsRectEmpty())
        return;
    COLORREF color = GetCellBackgroundColor(dc, visibleColumn, visibleRow, column, row, ColumnTypeOf(areaCode),
                                            RowTypeOf(areaCode), areaCode, highlight);
    bool pressed = (highlight & (HL_PRESSED_COLUMN | HL_PRESSED_ROW)) != 0;
    if (color != COLORREF(-1) && !pressed)
        FillRectColor(dc, rc, color);
    // Outer cells take a path of their own and get no selection fill, focus frame or grid lines
    // from this method.
    if ((areaCode & H::AREA_OUTER) != 0)
    {
        PaintOuterCell(dc, rc, column, row, areaCode, highlight, color);
        return;
    }
    if (color == COLORREF(-1))
    {
        // Focus outranks selection, which outranks hover. The numbers are theme brush indexes;
        // outer cells use the same ones negated, and 0 means no fill.
        int brush = 0;
        if ((highlight & (HL_FOCUS_COLUMN | HL_FOCUS_ROW)) != 0)
            brush = 3;
        else if ((highlight & (HL_SEL_COLUMN | HL_SEL_ROW)) != 0)
            brush = 2;
        else if ((highlight & (HL_HOVER_COLUMN | HL_HOVER_ROW)) != 0)
            brush = 1;
        if (pressed)
            PaintPressed(dc, rc, highlight);
        else if (brush != 0)
            ::FillRect(dc.GetSafeHdc(), &rc, GetThemeBrush(brush));
    }
    // Comes after the highlight fill so that a selected cell's colour covers it, and before the
    // grid lines so that they stay visible.
    PaintSelectionAndFocus(dc, rc, column, row, highlight, color);
    if (pressed)
        return;
    COLORREF line = GetGridLineColor();
    if (HasGridLines(true, column, row, areaCode, highlight))
    {
        // The first line falls on the last pixel row of the cell above. A cell from 20 to 40 draws
        // at 19 and 39, and the next, from 40 to 60, at 39 and 59, so neighbours share a line
        // instead of doubling it.
        HorzLine(dc, rc.left, rc.right, rc.top - 1, line);
        HorzLine(dc, rc.left, rc.right, rc.bottom - 1, line);
    }
    if (HasGridLines(false, column, row, areaCode, highlight))
    {
        VertLine(dc, rc.left - 1, rc.top, rc.bottom, line);
        VertLine(dc, rc.right - 1, rc.top, rc.bottom, line);
    }
}

// Leaves the last pixel column or row unpainted, depending on which pressed flag is set, so
// adjoining pressed cells stay visibly apart.
void CExtGridBaseWnd::PaintPressed(CDC& dc, const CRect& rc, DWORD highlight)
{
    CRect r = rc;
    if ((highlight & HL_PRESSED_COLUMN) != 0)
        --r.right;
    if ((highlight & HL_PRESSED_ROW) != 0)
        --r.bottom;
    FillRectColor(dc, r, GetThemeColor(COLOR_3DDKSHADOW));
}

void CExtGridBaseWnd::PaintOuterCell(CDC& dc, const CRect& rc, LONG column, LONG row, DWORD areaCode, DWORD highlight,
                                     COLORREF explicitColor)
{
    DWORD ex = GetScrollItemStyleEx();
    INT columnType = ColumnTypeOf(areaCode), rowType = RowTypeOf(areaCode);
    // Tries the looks in order: paint manager, header theme, then plain drawing. Each one that
    // succeeds ends the method. A highlight bit within HL_NO_PM_MASK rules out the paint manager
    // for this cell.
    if ((ex & GRIDEX_PM_COLORS) != 0 && (highlight & HL_NO_PM_MASK) == 0 &&
        g_PaintManagerHolder->PaintGridOuterCellBackground(dc, rc, column, row, columnType, rowType, (INT)areaCode,
                                                           highlight, this))
        return;
    bool pressed = (highlight & (HL_PRESSED_COLUMN | HL_PRESSED_ROW)) != 0;
    bool hot = (highlight & (HL_HOVER_COLUMN | HL_HOVER_ROW)) == (HL_HOVER_COLUMN | HL_HOVER_ROW);
    if (PaintHeaderPart(dc, rc, HP_HEADERITEM, pressed ? HIS_PRESSED : (hot ? HIS_HOT : HIS_NORMAL)))
        return;
    // PaintCell holds this fill back for pressed cells, so here it supplies the colour that shows
    // in the pixels PaintPressed leaves free.
    if (explicitColor != COLORREF(-1))
        FillRectColor(dc, rc, explicitColor);
    if (pressed)
    {
        PaintPressed(dc, rc, highlight);
        return;
    }
    int brush = 0;
    if ((highlight & (HL_FOCUS_COLUMN | HL_FOCUS_ROW)) != 0)
        brush = -3;
    else if ((highlight & (HL_SEL_COLUMN | HL_SEL_ROW)) != 0)
        brush = -2;
    else if ((highlight & (HL_HOVER_COLUMN | HL_HOVER_ROW)) != 0)
        brush = -1;
    if (brush != 0)
    {
        ::FillRect(dc.GetSafeHdc(), &rc, GetThemeBrush(brush));
        return;
    }
    bool corner = columnType != 0 && rowType != 0;
    // Plain corner cells let the corner's own 3D frame show through.
    if (corner && (ex & (GRIDEX_CORNER_FRAME | GRIDEX_CORNER_DOTS)) == (GRIDEX_CORNER_FRAME | GRIDEX_CORNER_DOTS) &&
        (ex & (GRIDEX_HEADER_THEME | GRIDEX_PM_COLORS)) == 0)
        return;
    dc.Draw3dRect(&rc, GetThemeColor(COLOR_BTNHIGHLIGHT), GetThemeColor(COLOR_BTNSHADOW));
}

// Meant for horizontal or vertical lines with exclusive ends. Which pixels are inverted depends on
// x + y, so pieces drawn by separate cells stay in step: from (10, 5) to (14, 5) it inverts x = 11
// and 13. Inverting a pixel twice restores it, so drawing a line again erases it.
void CExtGridBaseWnd::PaintDottedLine(CDC& dc, LONG x0, LONG y0, LONG x1, LONG y1)
{
    // The focus frame's look for single lines: every other pixel inverted.
    for (LONG x = x0, y = y0; x < x1 || y < y1; x += (x1 > x0), y += (y1 > y0))
        if (((x + y) & 1) == 0)
            dc.PatBlt(x, y, 1, 1, DSTINVERT);
}

void CExtGridBaseWnd::PaintSelectionAndFocus(CDC& dc, const CRect& rc, LONG column, LONG row, DWORD highlight,
                                             COLORREF explicitColor)
{
    bool focused = (highlight & HL_GRID_FOCUSED) != 0;
    // Without focus the selection shows only if the style asks for it, and then in the face
    // colour; the focus marks further down always need the focus.
    if (!focused && (GetScrollItemStyle() & GRID_SHOW_SELECTION_ALWAYS) == 0)
        return;
    bool pressed = (highlight & (HL_PRESSED_COLUMN | HL_PRESSED_ROW)) != 0;
    if (!pressed && IsCellSelectedForPaint(column, row))
        FillRectColor(dc, rc,
                      explicitColor != COLORREF(-1) ? explicitColor
                                                    : GetThemeColor(focused ? COLOR_HIGHLIGHT : COLOR_BTNFACE));
    if (!focused)
        return;
    bool hLines = HasHorzGridLines(), vLines = HasVertGridLines();
    DWORD unit = GetSelectionUnit();
    // When single cells are selected, the focus is a frame around one cell, drawn one pixel
    // shorter where a grid line takes the last row or column.
    if (unit == GRID_SEL_CELLS && column == m_nFocusColumn && row == m_nFocusRow)
    {
        CRect r = rc;
        r.bottom -= hLines ? 1 : 0;
        r.right -= vLines ? 1 : 0;
        PaintFocusRect(dc, r);
        return;
    }
    bool byColumn = unit == GRID_SEL_COLUMNS;
    // Past this point the unit is whole columns or whole rows and the cell lies in the focused
    // one, so byColumn being false means rows.
    if ((unit != GRID_SEL_COLUMNS && unit != GRID_SEL_ROWS) ||
        (byColumn ? column != m_nFocusColumn : row != m_nFocusRow))
        return;
    // Lines along both long sides of the cell, and across the ends of the span.
    LONG first, last, origin;
    // The span of a focused column runs over rows and that of a focused row over columns, hence
    // the negated axis.
    GetVisibleDataRange(!byColumn, first, last, origin);
    LONG count = byColumn ? GetRowCount() : GetColumnCount();
    // With a negative count the true ends are not available, so the visible range stands in for
    // them. Otherwise the caps belong to index 0 and count - 1, and cells between them get side
    // lines only.
    LONG spanFirst = count < 0 ? first : 0, spanLast = count < 0 ? last : count - 1;
    LONG along = byColumn ? row : column;
    LONG grow = hLines && byColumn ? 0 : 1;
    if (byColumn)
    {
        PaintDottedLine(dc, rc.left, rc.top - grow, rc.left, rc.bottom + grow);
        PaintDottedLine(dc, rc.right - 1, rc.top - grow, rc.right - 1, rc.bottom + grow);
        if (along == spanFirst)
            PaintDottedLine(dc, rc.left, rc.top, rc.right, rc.top);
        if (along == spanLast)
            PaintDottedLine(dc, rc.left, rc.bottom - 1, rc.right, rc.bottom - 1);
        return;
    }
    grow = vLines ? 0 : 1;
    PaintDottedLine(dc, rc.left - grow, rc.top, rc.right + grow, rc.top);
    PaintDottedLine(dc, rc.left - grow, rc.bottom - 1, rc.right + grow, rc.bottom - 1);
    if (along == spanFirst)
        PaintDottedLine(dc, rc.left, rc.top, rc.left, rc.bottom);
    if (along == spanLast)
        PaintDottedLine(dc, rc.right - 1, rc.top, rc.right - 1, rc.bottom);
}

void CExtGridBaseWnd::PaintEmptySpaceLines(CDC& dc)
{
    EMPTY_SPACE_LINES lines;
    GetEmptySpaceLines(lines);
    if (!lines.Any())
        return;
    const CRect& data = m_rcAreas[8];
    COLORREF color = GetThemeColor(COLOR_BTNFACE);
    LONG firstColumn, lastColumn, x, firstRow, lastRow, y;
    GetVisibleDataRange(true, firstColumn, lastColumn, x);
    GetVisibleDataRange(false, firstRow, lastRow, y);
    std::vector<LONG> columnEdges, rowEdges;
    // Collects the right edge of each visible column and stops once the data area is filled.
    // Afterwards x is where the columns end, and y, from the loop below, where the rows end.
    for (LONG i = firstColumn; i <= lastColumn && x < data.right; ++i)
    {
        INT b, a;
        x += GetColumnExtent(i, b, a);
        columnEdges.push_back(x);
    }
    for (LONG i = firstRow; i <= lastRow && y < data.bottom; ++i)
    {
        INT b, a;
        y += GetRowExtent(i, b, a);
        rowEdges.push_back(y);
    }
    // If the columns or rows fill the area, the end is capped at its border. The spans below then
    // become empty, and the line helpers draw nothing.
    LONG xEnd = std::min(x, data.right), yEnd = std::min(y, data.bottom);
    if (lines.columnLinesBelow)
        for (LONG edge : columnEdges)
            VertLine(dc, edge - 1, yEnd, data.bottom, color);
    if (lines.rowLinesRight)
        for (LONG edge : rowEdges)
            HorzLine(dc, xEnd, data.right, edge - 1, color);
    // Continues the row pattern below the last row. With yEnd 100, step 20 and a bottom of 150,
    // lines fall at 119 and 139. The flags choose the part under the columns, the part to their
    // right, or both. The check for a positive step also keeps the loop from running forever.
    if (lines.rowStep > 0 && (lines.rowLinesBelow || lines.rowLinesCorner))
        for (LONG ly = yEnd + lines.rowStep; ly <= data.bottom; ly += lines.rowStep)
            HorzLine(dc, lines.rowLinesBelow ? data.left : xEnd, lines.rowLinesCorner ? data.right : xEnd, ly - 1,
                     color);
    if (lines.columnStep > 0 && (lines.columnLinesRight || lines.columnLinesCorner))
        for (LONG lx = xEnd + lines.columnStep; lx <= data.right; lx += lines.columnStep)
            VertLine(dc, lx - 1, lines.columnLinesRight ? data.top : yEnd, lines.columnLinesCorner ? data.bottom : yEnd,
                     color);
}
