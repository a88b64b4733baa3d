// CExtGridBaseWnd: the focused cell, the selection regions, how both follow
// inserted and removed columns and rows, and scrolling an item into view.
#include "ExtGridBaseWnd.h"

#include <algorithm>

namespace
{
// Stored regions may run backwards, with left greater than right, because the direction records
// where a drag began. Code that tests containment works on this copy and leaves the stored order
// alone.
CRect Normalized(const CRect& rc)
{
    CRect n = rc;
    n.NormalizeRect();
    return n;
}

// An axis whose two edges are both negative names no column or row, so such a region holds no
// cell. One negative edge is not enough: left -1 with right 3 passes.
bool BothNegative(const RECT& rc)
{
    return (rc.left < 0 && rc.right < 0) || (rc.top < 0 && rc.bottom < 0);
}
} // namespace

bool CExtGridBaseWnd::IsSelectionEnabled() const
{
    return true;
}

void CExtGridBaseWnd::OnSelectionChanged() {}

bool CExtGridBaseWnd::OnFocusChanging(CPoint, CPoint, bool&, bool&, bool&, bool&)
{
    return true;
}

void CExtGridBaseWnd::OnFocusChanged(CPoint, CPoint) {}

// The hook runs when a region is stored and again when GetSelectionRegion reads it back, so an
// override has to give the same result when it is fed its own output.
void CExtGridBaseWnd::AdjustSelectionRegion(RECT&) const {}

// Returns the adjusted region even when it is rejected and nothing is stored. No notification or
// repaint happens here; SelectRange does both after the call.
CRect CExtGridBaseWnd::AddSelectionRegion(const RECT& region)
{
    CRect rc = region;
    AdjustSelectionRegion(rc);
    if (BothNegative(rc))
        return rc;
    // Outside XOR mode an equal rectangle is taken out first, so selecting it again moves it to
    // the end of the list. In XOR mode both copies must stay, because two layers over a cell
    // cancel out.
    if (!IsSelectionXorMode())
        m_arrSelection.erase(std::remove(m_arrSelection.begin(), m_arrSelection.end(), rc), m_arrSelection.end());
    m_arrSelection.push_back(rc);
    return rc;
}

INT CExtGridBaseWnd::GetSelectionRegionCount() const
{
    return (INT)m_arrSelection.size();
}

// A negative index asks for the bounding box of all regions, which is normalized whatever the flag
// says. An empty list or an index past the end gives 0,0,0,0. Since edges are inclusive, that is
// also the rectangle of the first cell, so callers should check the count to tell them apart.
CRect CExtGridBaseWnd::GetSelectionRegion(bool normalize, INT index) const
{
    CRect result(0, 0, 0, 0);
    if (m_arrSelection.empty() || index >= (INT)m_arrSelection.size())
        return result;
    if (index >= 0)
    {
        result = m_arrSelection[index];
        AdjustSelectionRegion(result);
        return normalize ? Normalized(result) : result;
    }
    for (size_t i = 0; i < m_arrSelection.size(); ++i)
    {
        CRect rc = m_arrSelection[i];
        AdjustSelectionRegion(rc);
        rc.NormalizeRect();
        // The first region seeds the box; starting from the zero rectangle would stretch it to
        // cell 0,0. Regions (2,2,3,3) and (5,1,6,2) give (2,1,6,3).
        if (i == 0)
            result = rc;
        else
            result.SetRect(std::min(result.left, rc.left), std::min(result.top, rc.top),
                           std::max(result.right, rc.right), std::max(result.bottom, rc.bottom));
    }
    return result;
}

// Counts the regions that contain the cell, edges included. A negative column or row matches
// everything on that axis, so column 4 with row -1 counts the regions that touch column 4.
LONG CExtGridBaseWnd::GetSelectionCoverage(LONG column, LONG row) const
{
    if (column < 0 && row < 0)
        return 0;
    LONG count = 0;
    for (INT i = 0; i < GetSelectionRegionCount(); ++i)
    {
        CRect rc = GetSelectionRegion(true, i);
        bool inColumn = column < 0 || (rc.left <= column && column <= rc.right);
        bool inRow = row < 0 || (rc.top <= row && row <= rc.bottom);
        count += (inColumn && inRow) ? 1 : 0;
    }
    return count;
}

// A negative column or row asks whether anything in that row or column is selected. In XOR mode a
// cell is selected when an odd number of regions cover it.
bool CExtGridBaseWnd::IsCellSelected(LONG column, LONG row) const
{
    if ((column < 0 && row < 0) || m_arrSelection.empty())
        return false;
    bool xorMode = IsSelectionXorMode();
    // A count for the whole line would mislead here. Two regions over column 2, rows 0-3 and rows
    // 2-5, give a coverage of 2, which is even, yet rows 0, 1, 4 and 5 are selected.
    if (xorMode && (column < 0 || row < 0))
    {
        // Regions may cancel each other: test the cells themselves.
        for (INT i = 0; i < GetSelectionRegionCount(); ++i)
        {
            CRect rc = GetSelectionRegion(true, i);
            if (column >= 0 && (column < rc.left || column > rc.right))
                continue;
            if (row >= 0 && (row < rc.top || row > rc.bottom))
                continue;
            LONG from = column < 0 ? rc.left : rc.top, to = column < 0 ? rc.right : rc.bottom;
            // Clamping to 0 keeps both indexes of the inner call non-negative, so it goes straight
            // to the parity test below and does not enter this loop again.
            for (LONG k = std::max(0L, from); k <= to; ++k)
                if (column < 0 ? IsCellSelected(k, row) : IsCellSelected(column, k))
                    return true;
        }
        return false;
    }
    LONG coverage = GetSelectionCoverage(column, row);
    return xorMode ? (coverage & 1) != 0 : coverage > 0;
}

bool CExtGridBaseWnd::IsCellSelectedForPaint(LONG column, LONG row) const
{
    return IsCellSelected(column, row);
}

bool CExtGridBaseWnd::RemoveSelectionRegion(INT index, bool redraw)
{
    if (!IsSelectionEnabled() || index < 0 || index >= GetSelectionRegionCount())
        return false;
    m_arrSelection.erase(m_arrSelection.begin() + index);
    OnSelectionChanged();
    RedrawAfterChange(redraw);
    return true;
}

// Replaces the region in place and keeps its position in the list. Equal regions are not merged,
// and OnSelectionChanged fires on each successful call, also when the caller is a loop such as the
// one in InsertItems.
bool CExtGridBaseWnd::SetSelectionRegion(INT index, const RECT& region, bool redraw)
{
    if (!IsSelectionEnabled() || index < 0 || index >= GetSelectionRegionCount())
        return false;
    CRect rc = region;
    AdjustSelectionRegion(rc);
    m_arrSelection[index] = rc;
    OnSelectionChanged();
    RedrawAfterChange(redraw);
    return true;
}

// An index outside the list appends instead of failing. SplitSelectionRegions relies on this when
// it splits the last region.
bool CExtGridBaseWnd::InsertSelectionRegion(INT index, const RECT& region, bool redraw)
{
    if (!IsSelectionEnabled() || BothNegative(region))
        return false;
    CRect rc = region;
    AdjustSelectionRegion(rc);
    if (index < 0 || index >= GetSelectionRegionCount())
        m_arrSelection.push_back(rc);
    else
        m_arrSelection.insert(m_arrSelection.begin() + index, rc);
    OnSelectionChanged();
    RedrawAfterChange(redraw);
    return true;
}

bool CExtGridBaseWnd::SelectRange(const RECT& range, bool reset, bool extendLast, bool redraw)
{
    if (!IsSelectionEnabled())
        return false;
    DWORD style = GetScrollItemStyle();
    // Without GRID_MULTI_REGIONS the list is emptied even when reset is false. A call with
    // extendLast then finds nothing to extend and adds its range as a new region.
    if ((style & GRID_MULTI_REGIONS) == 0 || reset)
        m_arrSelection.clear();
    CRect rc = range;
    AdjustSelectionRegion(rc);
    if (extendLast && !m_arrSelection.empty())
        m_arrSelection.back() = rc;
    else
        AddSelectionRegion(rc);
    // The focus goes to the right and bottom edges as given, which is the moving end of a
    // backwards range: (5,2,3,2) puts it on column 3. Select is passed as false because
    // SetFocusedCell would otherwise select a span and come back into SelectRange.
    if ((style & GRID_FOCUS_FOLLOWS_SELECTION) != 0)
        SetFocusedCell(CPoint(rc.right, rc.bottom), redraw, redraw, false, false);
    if (redraw && m_nFocusColumn >= 0)
        EnsureVisibleColumn(m_nFocusColumn, false);
    if (redraw && m_nFocusRow >= 0)
        EnsureVisibleRow(m_nFocusRow, false);
    OnSelectionChanged();
    if (redraw && GetSafeHwnd() != NULL)
        InvalidateContent();
    return true;
}

bool CExtGridBaseWnd::ClearSelection(bool selectFocusedSpan, bool redraw)
{
    if (!IsSelectionEnabled())
        return false;
    m_arrSelection.clear();
    // When a span gets selected, SelectRange raises OnSelectionChanged, so it is raised here just
    // for the plain clear.
    if (selectFocusedSpan)
        SelectFocusedSpan(GetFocusedCell(), true, false, redraw);
    else
    {
        OnSelectionChanged();
        if (redraw && GetSafeHwnd() != NULL)
            InvalidateContent();
    }
    return true;
}

// Widens a cell to the unit the grid selects by. With five columns and row selection, cell (2,3)
// becomes (0,3,4,3). If a count is negative the axis has no last index to reach, so the single
// cell is kept. In an empty grid the unit falls back to none, which avoids a span ending at -1.
void CExtGridBaseWnd::SelectFocusedSpan(CPoint cell, bool reset, bool extendLast, bool redraw)
{
    DWORD unit = GetSelectionUnit();
    bool open = GetColumnCount() < 0 || GetRowCount() < 0;
    CRect span(cell.x, cell.y, cell.x, cell.y);
    if (unit != GRID_SEL_NONE && unit != GRID_SEL_CELLS && !open)
    {
        if (GetColumnCount() == 0 || GetRowCount() == 0)
            unit = GRID_SEL_NONE;
        else if (unit == GRID_SEL_ROWS)
            span.SetRect(0, cell.y, GetColumnCount() - 1, cell.y);
        else
            span.SetRect(cell.x, 0, cell.x, GetRowCount() - 1);
    }
    if (unit == GRID_SEL_NONE)
    {
        if (redraw && GetSafeHwnd() != NULL)
            InvalidateContent();
        return;
    }
    SelectRange(span, reset, extendLast, redraw);
}

CPoint CExtGridBaseWnd::GetFocusedCell() const
{
    return CPoint(m_nFocusColumn, m_nFocusRow);
}

// Returns the previous focus on success and on refusal alike, so the cancelled pointer is what
// tells the two apart. OnFocusChanging gets the four flags by reference and may change them before
// they are used. OnFocusChanged runs even if the cell is the same as before; the repaint does not.
CPoint CExtGridBaseWnd::SetFocusedCell(CPoint cell, bool ensureColumn, bool ensureRow, bool select, bool redraw,
                                       bool* cancelled)
{
    CPoint old = GetFocusedCell();
    if (!OnFocusChanging(old, cell, ensureColumn, ensureRow, select, redraw))
    {
        if (cancelled != NULL)
            *cancelled = true;
        return old;
    }
    if (cancelled != NULL)
        *cancelled = false;
    m_nFocusColumn = cell.x;
    m_nFocusRow = cell.y;
    if (select)
        SelectFocusedSpan(cell, true, false, false);
    if (ensureColumn && cell.x >= 0)
        EnsureVisibleColumn(cell.x, false);
    if (ensureRow && cell.y >= 0)
        EnsureVisibleRow(cell.y, false);
    OnFocusChanged(old, cell);
    if (redraw && old != cell && GetSafeHwnd() != NULL)
        InvalidateContent(true);
    return old;
}

// Goes through SetFocusedCell, so OnFocusChanging can refuse this as well and the focus then
// stays. The selection is left alone.
CPoint CExtGridBaseWnd::ClearFocus(bool redraw)
{
    return SetFocusedCell(CPoint(-1, -1), false, false, false, redraw);
}

// Looks for the next selected cell along one row or column, leaving out the start cell itself and
// without wrapping round. A negative start begins at the edge: with five columns, backward starts
// at 4 and forward at 0. The answer is -1 when nothing is found or an axis has no fixed count.
LONG CExtGridBaseWnd::FindNextSelectedIndex(bool alongRow, bool forward, LONG column, LONG row) const
{
    if (GetColumnCount() < 0 || GetRowCount() < 0)
        return -1;
    LONG fixed = alongRow ? row : column, fixedCount = alongRow ? GetRowCount() : GetColumnCount();
    LONG start = alongRow ? column : row, count = alongRow ? GetColumnCount() : GetRowCount();
    if (fixed < 0 || fixed >= fixedCount || count == 0 || start >= count)
        return -1;
    LONG step = forward ? 1 : -1;
    LONG i;
    if (start < 0)
        i = forward ? 0 : count - 1;
    else
    {
        if (!forward && start == 0)
            return -1;
        i = start + step;
    }
    for (; i >= 0 && i < count; i += step)
        if (alongRow ? IsCellSelected(i, row) : IsCellSelected(column, i))
            return i;
    return -1;
}

// The first pass cuts regions into single columns, and the second cuts the results into single
// rows. With both flags set, region (1,0,2,1) ends as four one-cell regions.
void CExtGridBaseWnd::SplitSelectionRegions(bool byColumns, bool byRows)
{
    for (int pass = 0; pass < 2; ++pass)
    {
        bool columns = pass == 0;
        if (!(columns ? byColumns : byRows))
            continue;
        // Runs backwards because the pieces are inserted behind index i; going forwards, the loop
        // would meet them again.
        for (INT i = GetSelectionRegionCount() - 1; i >= 0; --i)
        {
            CRect rc = GetSelectionRegion(true, i);
            LONG from = columns ? rc.left : rc.top, to = columns ? rc.right : rc.bottom;
            if (from == to)
                continue;
            CRect piece = rc;
            for (LONG k = from; k <= to; ++k)
            {
                (columns ? piece.left : piece.top) = k;
                (columns ? piece.right : piece.bottom) = k;
                // The first piece takes the region's own slot and the others follow it in order.
                // Columns 2-4 at index 1 become column 2 at index 1, column 3 at index 2 and
                // column 4 at index 3.
                if (k == from)
                    SetSelectionRegion(i, piece, false);
                else
                    InsertSelectionRegion(i + (INT)(k - from), piece, false);
            }
        }
    }
}

// ---------------------------------------------------------------------------
// Inserting and removing columns and rows

bool CExtGridBaseWnd::InsertColumns(LONG position, LONG count, bool redraw)
{
    return InsertItems(true, position, count, redraw);
}

bool CExtGridBaseWnd::InsertRows(LONG position, LONG count, bool redraw)
{
    return InsertItems(false, position, count, redraw);
}

LONG CExtGridBaseWnd::RemoveColumns(LONG position, LONG count, bool redraw)
{
    return RemoveItems(true, position, count, redraw);
}

LONG CExtGridBaseWnd::RemoveRows(LONG position, LONG count, bool redraw)
{
    return RemoveItems(false, position, count, redraw);
}

// Returns false for an open axis or a negative count, and true without any change for a count of
// zero. A position that is negative or at the end appends, so the focus and the regions keep their
// indexes.
bool CExtGridBaseWnd::InsertItems(bool horz, LONG position, LONG count, bool redraw)
{
    LONG& total = horz ? m_nCountOfColumns : m_nCountOfRows;
    int type = horz ? GetHorzScrollType() : GetVertScrollType();
    if (count < 0 || type == SCROLL_TYPE_OPEN || total < 0)
        return false;
    if (count == 0)
        return true;
    CancelHover(false);
    LONG old = total;
    total += count;
    if (position >= 0 && position < old)
    {
        LONG& focus = horz ? m_nFocusColumn : m_nFocusRow;
        if (focus >= position)
            focus += count;
        for (INT i = 0; i < GetSelectionRegionCount(); ++i)
        {
            CRect rc = m_arrSelection[i];
            LONG& a = horz ? rc.left : rc.top;
            LONG& b = horz ? rc.right : rc.bottom;
            if (a < position && b < position)
                continue;
            // Each edge moves on its own, so backwards regions work too. Inserting 2 columns at 3
            // turns 3-4 into 5-6, while 1-4 grows to 1-6 and takes in the new columns.
            if (a >= position)
                a += count;
            if (b >= position)
                b += count;
            SetSelectionRegion(i, rc, false);
        }
    }
    RedrawAfterChange(redraw);
    return true;
}

// Returns how many items were really removed. A negative count means everything from position to
// the end.
LONG CExtGridBaseWnd::RemoveItems(bool horz, LONG position, LONG count, bool redraw)
{
    LONG& total = horz ? m_nCountOfColumns : m_nCountOfRows;
    int type = horz ? GetHorzScrollType() : GetVertScrollType();
    if (position < 0 || type == SCROLL_TYPE_OPEN || position >= total)
        return 0;
    CancelHover(false);
    // Comparing with what is left avoids adding position and count, which could overflow. With 10
    // items, position 7 and count 5, the count becomes 3.
    if (count < 0 || count > total - position)
        count = total - position;
    if (count == 0)
    {
        RedrawAfterChange(redraw);
        return 0;
    }
    total -= count;
    if (total == 0)
    {
        ClearFocus(false);
        ClearSelection(false, false);
        RedrawAfterChange(redraw);
        return count;
    }
    LONG last = position + count - 1;
    LONG& focus = horz ? m_nFocusColumn : m_nFocusRow;
    // After removing items 3-4, a focus on 6 moves to 4, while a focus on 3 or 4 is cleared on
    // both axes. No focus, -1, matches neither branch because position is not negative.
    if (focus > last)
        focus -= count;
    else if (focus >= position)
        ClearFocus(false);
    // Edges inside the removed range land on its first column, or on the
    // one before it when the removed columns were the last ones.
    LONG landing = position == total ? position - 1 : position;
    // Backwards, since dropping a region shifts the ones behind it.
    for (INT i = GetSelectionRegionCount() - 1; i >= 0; --i)
    {
        CRect rc = m_arrSelection[i];
        LONG& a = horz ? rc.left : rc.top;
        LONG& b = horz ? rc.right : rc.bottom;
        if (a >= position && a <= last && b >= position && b <= last)
        {
            RemoveSelectionRegion(i, false);
            continue;
        }
        // Removing columns 3-4 of 10 turns region 2-6 into 2-4 and 4-7 into 3-5. Removing 8-9
        // leaves 8 columns, so landing is 7 and region 5-9 becomes 5-7.
        for (LONG* edge : {&a, &b})
        {
            if (*edge > last)
                *edge -= count;
            else if (*edge >= position)
                *edge = landing;
        }
        SetSelectionRegion(i, rc, false);
    }
    RedrawAfterChange(redraw);
    return count;
}

// ---------------------------------------------------------------------------
// Scrolling an item into view

bool CExtGridBaseWnd::EnsureVisibleColumn(LONG column, bool redraw)
{
    return EnsureVisible(true, column, redraw);
}

bool CExtGridBaseWnd::EnsureVisibleRow(LONG row, bool redraw)
{
    return EnsureVisible(false, row, redraw);
}

// Scroll positions are pixels for SCROLL_TYPE_PIXEL and item indexes otherwise, and delta uses the
// same unit. An axis that does not scroll counts as success. An open axis, an index past the end
// or a missing window is a failure.
bool CExtGridBaseWnd::EnsureVisible(bool horz, LONG index, bool redraw)
{
    if (index < 0)
        return false;
    int type = horz ? GetHorzScrollType() : GetVertScrollType();
    if (type == SCROLL_TYPE_NONE)
        return true;
    LONG count = horz ? GetColumnCount() : GetRowCount();
    if (type == SCROLL_TYPE_OPEN || index >= count || GetSafeHwnd() == NULL)
        return false;
    bool pixels = type == SCROLL_TYPE_PIXEL;
    bool uniform = (GetScrollItemStyle() & (horz ? GRID_UNIFORM_WIDTH : GRID_UNIFORM_HEIGHT)) != 0;
    INT defaultExtent = horz ? m_nDefaultColumnWidth : m_nDefaultRowHeight;
    CPoint posPoint = GetScrollPosPoint();
    LONG pos = horz ? posPoint.x : posPoint.y;
    LONG limit = GetBarScrollLimit(horz ? SB_HORZ : SB_VERT);
    CRect data = GetContentRect();
    LONG room = horz ? data.Width() : data.Height();
    auto extent = [&](LONG i)
    {
        INT before, after;
        return horz ? GetColumnExtent(i, before, after) : GetRowExtent(i, before, after);
    };
    auto offset = [&](LONG i)
    {
        if (uniform)
            return i * defaultExtent;
        return horz ? GetColumnOffset(i) : GetRowOffset(i);
    };
    LONG delta = 0;
    if (pos <= limit)
    {
        LONG first, last, origin;
        GetVisibleDataRange(horz, first, last, origin);
        // In pixel mode the first item may be partly scrolled off, so it is aligned too. With
        // 50-pixel items and a position of 120, item 2 starts at 100 and delta is -20.
        if (index < first || (index == first && pixels))
            delta = pixels ? offset(index) - pos : index - pos;
        else if (index > first && index < last)
            delta = 0;
        else if (index >= last)
        {
            // Make the item the last fully visible one next to the far edge.
            LONG farEdge = (index + 1 < count) ? offset(index + 1) : offset(index) + extent(index);
            // An item as large as the view or larger is aligned by its start. Aligning its far
            // edge would push the start out of sight.
            if (pixels && room <= extent(index))
                delta = offset(index) - pos;
            else if (pixels)
                delta = std::max(0L, farEdge - room - pos);
            else
            {
                // Walks back from the item while whole items still fit. With room 200 and 50-pixel
                // items, index 9 gives 6 as the first item, so position 4 needs a delta of 2. The
                // min covers an item too large to fit alone, which then becomes the first one
                // itself.
                LONG sum = 0, firstItem = index;
                while (firstItem >= 0 && sum + extent(firstItem) <= room)
                    sum += extent(firstItem--);
                firstItem = std::min(index, firstItem + 1);
                delta = std::max(0L, firstItem - pos);
            }
        }
    }
    if (delta != 0)
        return horz ? ScrollBy(delta, 0) : ScrollBy(0, delta);
    if (redraw)
        InvalidateContent();
    return true;
}
