// CExtGridBaseWnd: members, counts, outer extents, the nine areas, measures
// per scroll type, cell rectangles and hit testing. Selection is in
// ExtGridBaseWndSelect.cpp, the pass and painting in ExtGridBaseWndDraw.cpp.
#include "ExtGridBaseWnd.h"

#include <algorithm>

#include "ResourceManager.h"
#include "paint/PaintManager.h"

IMPLEMENT_DYNCREATE(CExtGridBaseWnd, CExtScrollItemWnd)

namespace
{
// Total reported for an open (unlimited) axis, and the cap SumExtents puts on a sum of extents.
const LONG kOpenTotal = 0x7FFFFFFF;

// Index into both m_rcAreas and kAreaCodes, so the order here and in that table must stay the
// same. SLOT_DATA does double duty: an empty rectangle there marks the whole layout as stale.
enum AreaSlot
{
    SLOT_TOP,
    SLOT_BOTTOM,
    SLOT_LEFT,
    SLOT_RIGHT,
    SLOT_TOP_LEFT,
    SLOT_TOP_RIGHT,
    SLOT_BOTTOM_LEFT,
    SLOT_BOTTOM_RIGHT,
    SLOT_DATA,
};

// Area code for each slot, in AreaSlot order. A corner's code is the OR of its two sides: top
// 0x101 with left 0x104 gives top-left 0x105, and bottom 0x102 with right 0x108 gives 0x10A.
const DWORD kAreaCodes[9] = {0x101, 0x102, 0x104, 0x108, 0x105, 0x109, 0x106, 0x10A, 0x200};

// Takes the horizontal span from the left or right band and the vertical span from the top or
// bottom band. A side of x 0..60 and a band of y 0..18 give the corner (0, 0, 60, 18).
CRect NormalizedCorner(const CRect& side, const CRect& band)
{
    CRect corner(side.left, band.top, side.right, band.bottom);
    corner.NormalizeRect();
    return corner;
}
} // namespace

// ---------------------------------------------------------------------------
// CExtGridHitTestInfo

CExtGridHitTestInfo::CExtGridHitTestInfo(CPoint point)
    : m_ptClient(point), m_nRowNo(-1), m_nColNo(-1), m_nVisibleRowNo(-1), m_nVisibleColNo(-1), m_dwAreaFlags(0),
      m_rcItem(0, 0, 0, 0), m_rcExtra(0, 0, 0, 0), m_rcPart(0, 0, 0, 0), m_nButtonType(-1)
{
}

// Type codes are negative for the near band (left, top), positive for the far band (right, bottom)
// and 0 for data. Types (-1, 0) give AREA_LEFT | AREA_OUTER and (-1, -1) a top-left corner; only
// (0, 0) gives AREA_DATA.
DWORD CExtGridHitTestInfo::AreaOfTypes(INT columnType, INT rowType)
{
    DWORD area = 0;
    if (columnType != 0)
        area |= columnType < 0 ? AREA_LEFT : AREA_RIGHT;
    if (rowType != 0)
        area |= rowType < 0 ? AREA_TOP : AREA_BOTTOM;
    return area != 0 ? area | AREA_OUTER : (DWORD)AREA_DATA;
}

void CExtGridHitTestInfo::Reset()
{
    m_ptClient = CPoint(-1, -1);
    m_nRowNo = m_nColNo = m_nVisibleRowNo = m_nVisibleColNo = -1;
    m_nButtonType = -1;
    m_dwAreaFlags = 0;
    m_rcItem.SetRectEmpty();
    m_rcPart.SetRectEmpty();
}

// Reverses AreaOfTypes for the column axis, so the result can be passed back to CalcCellRect as a
// column type. Data and the top and bottom bands give 0.
INT CExtGridHitTestInfo::GetColumnType() const
{
    if ((m_dwAreaFlags & AREA_LEFT) != 0)
        return -1;
    return (m_dwAreaFlags & AREA_RIGHT) != 0 ? 1 : 0;
}

INT CExtGridHitTestInfo::GetRowType() const
{
    if ((m_dwAreaFlags & AREA_TOP) != 0)
        return -1;
    return (m_dwAreaFlags & AREA_BOTTOM) != 0 ? 1 : 0;
}

bool CExtGridHitTestInfo::IsNoCellHit() const
{
    // Data cells and corners need both indexes. A side band needs only the one that runs along it:
    // the row for left and right, the column for top and bottom.
    if ((m_dwAreaFlags & AREA_DATA) != 0 || IsCornerHit())
        return m_nRowNo < 0 || m_nColNo < 0;
    if ((m_dwAreaFlags & AREA_OUTER) == 0)
        return true;
    if ((m_dwAreaFlags & (AREA_LEFT | AREA_RIGHT)) != 0)
        return m_nRowNo < 0;
    if ((m_dwAreaFlags & (AREA_TOP | AREA_BOTTOM)) != 0)
        return m_nColNo < 0;
    return true;
}

bool CExtGridHitTestInfo::IsDataCellHit() const
{
    return (m_dwAreaFlags & AREA_DATA) != 0 && m_nRowNo >= 0 && m_nColNo >= 0;
}

// True for a header cell in a side band; corners do not count. *rowHeader is left alone when the
// hit is not in a side band, so the caller must initialise it, as HitTest does.
bool CExtGridHitTestInfo::IsOuterHeaderHit(bool* rowHeader) const
{
    if ((m_dwAreaFlags & AREA_OUTER) == 0 || IsCornerHit())
        return false;
    bool row = (m_dwAreaFlags & (AREA_LEFT | AREA_RIGHT)) != 0;
    bool column = (m_dwAreaFlags & (AREA_TOP | AREA_BOTTOM)) != 0;
    if (rowHeader != NULL)
        *rowHeader = row;
    return (row && m_nRowNo >= 0) || (column && m_nColNo >= 0);
}

// Strict asks for a rectangle with some area. Otherwise zero width or height is accepted too, as a
// column of width 0 has, and only inverted edges fail.
bool CExtGridHitTestInfo::IsItemRectValid(bool strict) const
{
    if (strict)
        return !m_rcItem.IsRectEmpty();
    return m_rcItem.left <= m_rcItem.right && m_rcItem.top <= m_rcItem.bottom;
}

// Tells whether two hits are on the same cell or header, for instance to see if the mouse has
// moved on. Corners and hits outside any area never compare equal, not even to themselves.
// checkValid has an effect only together with compareRects.
bool CExtGridHitTestInfo::IsEqual(const CExtGridHitTestInfo& other, bool compareRects, bool checkValid,
                                  bool compareHalf) const
{
    if (compareRects && (m_rcItem != other.m_rcItem || (checkValid && !IsItemRectValid(true))))
        return false;
    DWORD kinds = AREA_DATA | AREA_OUTER;
    // Both hits must be of the same kind, and a hit flagged as data and outer at once matches
    // nothing.
    if ((m_dwAreaFlags & kinds) != (other.m_dwAreaFlags & kinds) || (m_dwAreaFlags & kinds) == kinds)
        return false;
    if (compareHalf && (m_dwAreaFlags & SECOND_HALF) != (other.m_dwAreaFlags & SECOND_HALF))
        return false;
    if ((m_dwAreaFlags & AREA_DATA) != 0)
        return m_nRowNo == other.m_nRowNo && m_nColNo == other.m_nColNo;
    if ((m_dwAreaFlags & AREA_OUTER) == 0 || IsCornerHit())
        return false;
    // The sides must match exactly, so column 3 in the top band differs from column 3 in the
    // bottom one. After that only the index along the band counts: two outer rows of the top band
    // are equal for the same column.
    if ((m_dwAreaFlags & AREA_SIDES) != (other.m_dwAreaFlags & AREA_SIDES))
        return false;
    if ((m_dwAreaFlags & (AREA_TOP | AREA_BOTTOM)) != 0)
        return m_nColNo == other.m_nColNo;
    if ((m_dwAreaFlags & (AREA_LEFT | AREA_RIGHT)) != 0)
        return m_nRowNo == other.m_nRowNo;
    return false;
}

// ---------------------------------------------------------------------------
// Construction

HCURSOR CExtGridBaseWnd::LoadToolkitCursor(UINT id, LPCTSTR fallback)
{
    // The toolkit's own resource is tried first and the system cursor named by fallback second.
    // The result is NULL when neither loads, or when the first fails and no fallback was given.
    HINSTANCE module = g_ResourceManagerHolder->FindResource(RT_GROUP_CURSOR, MAKEINTRESOURCE(id));
    HCURSOR cursor = module != NULL ? ::LoadCursor(module, MAKEINTRESOURCE(id)) : NULL;
    if (cursor == NULL && fallback != NULL)
        cursor = ::LoadCursor(NULL, fallback);
    return cursor;
}

// Default extents are 60 by 18 scaled by DPI, and the row height never starts below 18 pixels. The
// saved scroll types start as item scrolling, which SetCount falls back to when an axis leaves
// open mode without having recorded another type. A focus of -1 means no focused cell.
CExtGridBaseWnd::CExtGridBaseWnd()
    : m_nMouseActivateCode(MA_ACTIVATE), m_nSavedHorzType(SCROLL_TYPE_ITEM), m_nSavedVertType(SCROLL_TYPE_ITEM),
      m_nResizeMarginLeft(3), m_nResizeMarginTop(3), m_nResizeMarginRight(3), m_nResizeMarginBottom(3),
      m_hCursorDefault(::LoadCursor(NULL, IDC_ARROW)), m_hCursorResizeColumn(LoadToolkitCursor(30262, IDC_SIZEWE)),
      m_hCursorResizeRow(LoadToolkitCursor(30260, IDC_SIZENS)), m_hCursorSelectColumnTop(NULL),
      m_hCursorSelectColumnBottom(NULL), m_hCursorSelectRowLeft(NULL), m_hCursorSelectRowRight(NULL), m_hCursorParts(),
      m_nCountOfRows(0), m_nCountOfColumns(0), m_nCountOfOuterRowsTop(0), m_nCountOfOuterColumnsLeft(0),
      m_nCountOfOuterRowsBottom(0), m_nCountOfOuterColumnsRight(0),
      m_nDefaultColumnWidth(g_PaintManagerHolder->ScaleByDpi(60, 0)),
      m_nDefaultRowHeight(std::max(18, g_PaintManagerHolder->ScaleByDpi(18, 1))), m_nFocusColumn(-1), m_nFocusRow(-1),
      m_nResizeGrabX(0), m_nResizeGrabY(0), m_nStateBits(0), m_nTimerHover(654), m_nTimerExpandDelay(653),
      m_nTimerExpandWatch(652), m_nTimerReserved(651), m_nTrackingMode(0), m_nExtentMin(0), m_nExtentMax(0),
      m_nExtentCurrent(0), m_hWndInplaceEditor(NULL), m_dwContentExpandFlags(3), m_nTipShape(4)
{
}

CExtGridBaseWnd::~CExtGridBaseWnd()
{
    // System cursors from LoadCursor(NULL, ...) are shared; DestroyCursor
    // refuses them, so every handle can go through it.
    HCURSOR own[] = {m_hCursorDefault,         m_hCursorResizeColumn,       m_hCursorResizeRow,
                     m_hCursorSelectColumnTop, m_hCursorSelectColumnBottom, m_hCursorSelectRowLeft,
                     m_hCursorSelectRowRight};
    for (HCURSOR cursor : own)
        if (cursor != NULL)
            ::DestroyCursor(cursor);
    for (HCURSOR cursor : m_hCursorParts)
        if (cursor != NULL)
            ::DestroyCursor(cursor);
}

void CExtGridBaseWnd::PreSubclassWindow()
{
    m_rcAreas[SLOT_DATA].SetRectEmpty();
    CExtScrollItemWnd::PreSubclassWindow();
    // A count of -1 goes with an open axis. Counts set before the window was attached are replaced
    // here.
    m_nCountOfColumns = GetHorzScrollType() == SCROLL_TYPE_OPEN ? -1 : 0;
    m_nCountOfRows = GetVertScrollType() == SCROLL_TYPE_OPEN ? -1 : 0;
}

void CExtGridBaseWnd::PostNcDestroy()
{
    HideContentExpand();
    CExtScrollItemWnd::PostNcDestroy();
}

// Keeps the rule that a count is -1 exactly when its axis is open: a newly open axis gets -1, a -1
// left from open mode becomes 0, and other counts stay.
DWORD CExtGridBaseWnd::ModifyScrollItemStyle(DWORD add, DWORD remove, bool update)
{
    // Update is held back from the base class because the counts may not fit the new types yet;
    // the one redraw comes after they are fixed.
    DWORD old = CExtScrollItemWnd::ModifyScrollItemStyle(add, remove, false);
    int types[2] = {GetHorzScrollType(), GetVertScrollType()};
    LONG* counts[2] = {&m_nCountOfColumns, &m_nCountOfRows};
    for (int i = 0; i < 2; ++i)
    {
        if (types[i] == SCROLL_TYPE_OPEN)
            *counts[i] = -1;
        else if (*counts[i] == -1)
            *counts[i] = 0;
    }
    RedrawAfterChange(update && (add != 0 || remove != 0));
    return old;
}

// The layout is marked stale even when redraw is false, so a caller can make several changes
// quietly and ask for a redraw with the last.
void CExtGridBaseWnd::RedrawAfterChange(bool redraw)
{
    // Counts and extents shape the areas: lay them out again on next use.
    m_rcAreas[SLOT_DATA].SetRectEmpty();
    if (!redraw || GetSafeHwnd() == NULL)
        return;
    UpdateScrollBars();
    InvalidateContent();
}

// ---------------------------------------------------------------------------
// Counts and extents

LONG CExtGridBaseWnd::GetOuterColumnCountLeft() const
{
    return m_nCountOfOuterColumnsLeft;
}

LONG CExtGridBaseWnd::GetOuterColumnCountRight() const
{
    return m_nCountOfOuterColumnsRight;
}

LONG CExtGridBaseWnd::GetOuterRowCountTop() const
{
    return m_nCountOfOuterRowsTop;
}

LONG CExtGridBaseWnd::GetOuterRowCountBottom() const
{
    return m_nCountOfOuterRowsBottom;
}

namespace
{
// Stores the new count and returns the old one, which the setters hand to their caller.
LONG SwapCount(LONG& member, LONG count)
{
    LONG old = member;
    member = count;
    return old;
}
} // namespace

// An unchanged count returns early and keeps the current layout. Unlike SetCount, the outer
// setters never touch the scroll type, since the outer bands do not scroll.
LONG CExtGridBaseWnd::SetOuterColumnCountLeft(LONG count, bool redraw)
{
    if (count == m_nCountOfOuterColumnsLeft)
        return count;
    LONG old = SwapCount(m_nCountOfOuterColumnsLeft, count);
    RedrawAfterChange(redraw);
    return old;
}

LONG CExtGridBaseWnd::SetOuterColumnCountRight(LONG count, bool redraw)
{
    if (count == m_nCountOfOuterColumnsRight)
        return count;
    LONG old = SwapCount(m_nCountOfOuterColumnsRight, count);
    RedrawAfterChange(redraw);
    return old;
}

LONG CExtGridBaseWnd::SetOuterRowCountTop(LONG count, bool redraw)
{
    if (count == m_nCountOfOuterRowsTop)
        return count;
    LONG old = SwapCount(m_nCountOfOuterRowsTop, count);
    RedrawAfterChange(redraw);
    return old;
}

LONG CExtGridBaseWnd::SetOuterRowCountBottom(LONG count, bool redraw)
{
    if (count == m_nCountOfOuterRowsBottom)
        return count;
    LONG old = SwapCount(m_nCountOfOuterRowsBottom, count);
    RedrawAfterChange(redraw);
    return old;
}

namespace
{
// Uses find, not operator[], so a lookup never adds an entry and unset indexes keep following the
// default, even after it changes.
INT StoredExtent(const std::map<LONG, INT>& map, LONG index, INT fallback)
{
    auto it = map.find(index);
    return it != map.end() ? it->second : fallback;
}
} // namespace

// With zeroWhenNoRows a grid of 0 rows reports 0 and so has no room for the band. An open axis has
// a count of -1, not 0, and keeps its widths.
INT CExtGridBaseWnd::GetOuterColumnWidth(bool left, LONG index, bool zeroWhenNoRows) const
{
    if (zeroWhenNoRows && GetRowCount() == 0)
        return 0;
    return StoredExtent(left ? m_mapOuterWidthLeft : m_mapOuterWidthRight, index, m_nDefaultColumnWidth);
}

INT CExtGridBaseWnd::GetOuterRowHeight(bool top, LONG index, bool zeroWhenNoColumns) const
{
    if (zeroWhenNoColumns && GetColumnCount() == 0)
        return 0;
    return StoredExtent(top ? m_mapOuterHeightTop : m_mapOuterHeightBottom, index, m_nDefaultRowHeight);
}

// Writes only the map. m_rcAreas keeps the old band sizes until the data rectangle is emptied, for
// instance by UpdateScrollBars, so the caller must see to that. The same goes for
// SetOuterRowHeight and ResetOuterExtents.
void CExtGridBaseWnd::SetOuterColumnWidth(bool left, LONG index, INT width)
{
    (left ? m_mapOuterWidthLeft : m_mapOuterWidthRight)[index] = width;
}

void CExtGridBaseWnd::SetOuterRowHeight(bool top, LONG index, INT height)
{
    (top ? m_mapOuterHeightTop : m_mapOuterHeightBottom)[index] = height;
}

// Forgets the stored sizes of the chosen bands, whose entries then take the default width or
// height again.
void CExtGridBaseWnd::ResetOuterExtents(bool left, bool right, bool top, bool bottom)
{
    if (left)
        m_mapOuterWidthLeft.clear();
    if (right)
        m_mapOuterWidthRight.clear();
    if (top)
        m_mapOuterHeightTop.clear();
    if (bottom)
        m_mapOuterHeightBottom.clear();
}

LONG CExtGridBaseWnd::GetColumnCount() const
{
    return m_nCountOfColumns;
}

LONG CExtGridBaseWnd::GetRowCount() const
{
    return m_nCountOfRows;
}

LONG CExtGridBaseWnd::SetColumnCount(LONG count, bool redraw)
{
    return SetCount(true, count, redraw);
}

LONG CExtGridBaseWnd::SetRowCount(LONG count, bool redraw)
{
    return SetCount(false, count, redraw);
}

// Changes a count and switches the axis in or out of open mode with it. From item scrolling, -1
// saves the item type and opens the axis; a later 50 finds the axis open and brings item scrolling
// back.
LONG CExtGridBaseWnd::SetCount(bool horz, LONG count, bool redraw)
{
    LONG& member = horz ? m_nCountOfColumns : m_nCountOfRows;
    int& saved = horz ? m_nSavedHorzType : m_nSavedVertType;
    if (count == member)
        return count;
    LONG old = SwapCount(member, count);
    int type = horz ? GetHorzScrollType() : GetVertScrollType();
    int next = type;
    if (count == -1)
    {
        // An axis that is already open must not be saved, or the type to return to would be lost.
        if (type != SCROLL_TYPE_OPEN)
            saved = type;
        next = SCROLL_TYPE_OPEN;
    }
    else if (type == SCROLL_TYPE_OPEN)
        next = saved;
    if (next != type)
    {
        DWORD mask = horz ? SISTYLE_HORZ_TYPE_MASK : SISTYLE_VERT_TYPE_MASK;
        // The base version is enough because the count is already set. The vertical type sits two
        // bits above the horizontal one in the style, hence the shift.
        CExtScrollItemWnd::ModifyScrollItemStyle((DWORD)(horz ? next : next << 2), mask, false);
    }
    RedrawAfterChange(redraw);
    return old;
}

INT CExtGridBaseWnd::GetDefaultColumnWidth() const
{
    return m_nDefaultColumnWidth;
}

INT CExtGridBaseWnd::GetDefaultRowHeight() const
{
    return m_nDefaultRowHeight;
}

INT CExtGridBaseWnd::SetDefaultColumnWidth(INT width, bool redraw)
{
    INT old = m_nDefaultColumnWidth;
    if (width == old)
        return old;
    m_nDefaultColumnWidth = width;
    RedrawAfterChange(redraw);
    return old;
}

INT CExtGridBaseWnd::SetDefaultRowHeight(INT height, bool redraw)
{
    INT old = m_nDefaultRowHeight;
    if (height == old)
        return old;
    m_nDefaultRowHeight = height;
    RedrawAfterChange(redraw);
    return old;
}

// Default for grids with equal columns; the index is ignored. An override returns the full extent,
// and the two extras are parts of it that CalcCellRect cuts off the cell: 60 with extras 4 and 6
// leaves a cell 50 wide.
LONG CExtGridBaseWnd::GetColumnExtent(LONG, INT& extraBefore, INT& extraAfter) const
{
    extraBefore = extraAfter = 0;
    return m_nDefaultColumnWidth;
}

LONG CExtGridBaseWnd::GetRowExtent(LONG, INT& extraBefore, INT& extraAfter) const
{
    extraBefore = extraAfter = 0;
    return m_nDefaultRowHeight;
}

CSize CExtGridBaseWnd::GetScrollStepPixels() const
{
    return CSize(m_nDefaultColumnWidth, m_nDefaultRowHeight);
}

CRect CExtGridBaseWnd::GetResizeMargins() const
{
    // The rectangle only carries four separate margins; it has no position or size.
    return CRect(m_nResizeMarginLeft, m_nResizeMarginTop, m_nResizeMarginRight, m_nResizeMarginBottom);
}

// Distance from the start of the first column to the start of this one. An index out of range
// gives 0, the same as column 0, and so does any index on an open axis, whose count is -1.
LONG CExtGridBaseWnd::GetColumnOffset(LONG column) const
{
    if (column < 0 || column >= GetColumnCount())
        return 0;
    // The uniform style skips GetColumnExtent altogether, so a class whose columns differ in width
    // must not set it. Without the style the cost grows with the column index.
    if ((GetScrollItemStyle() & GRID_UNIFORM_WIDTH) != 0)
        return column * m_nDefaultColumnWidth;
    LONG offset = 0;
    for (LONG i = 0; i < column; ++i)
    {
        INT before, after;
        offset += GetColumnExtent(i, before, after);
    }
    return offset;
}

// Row counterpart of GetColumnOffset, with the same rules for range, open axis and uniform style.
LONG CExtGridBaseWnd::GetRowOffset(LONG row) const
{
    if (row < 0 || row >= GetRowCount())
        return 0;
    if ((GetScrollItemStyle() & GRID_UNIFORM_HEIGHT) != 0)
        return row * m_nDefaultRowHeight;
    LONG offset = 0;
    for (LONG i = 0; i < row; ++i)
    {
        INT before, after;
        offset += GetRowExtent(i, before, after);
    }
    return offset;
}

bool CExtGridBaseWnd::GetColumnExtentRange(LONG, INT& minimum, INT& maximum) const
{
    minimum = 0;
    maximum = 0x7FFF;
    return true;
}

bool CExtGridBaseWnd::GetRowExtentRange(LONG, INT& minimum, INT& maximum) const
{
    minimum = 0;
    maximum = 0x7FFF;
    return true;
}

// ---------------------------------------------------------------------------
// Layout

void CExtGridBaseWnd::RecalcBarsLayout(RECT* out, bool apply, const RECT* in)
{
    // Cuts the outer bands from the rectangle the base class leaves; the rest is the data area.
    // With (0, 0, 300, 200), a top band of 18 and a left band of 60, the left band is (0, 18, 60,
    // 200), the top band (60, 0, 300, 18), the corner (0, 0, 60, 18) and the data (60, 18, 300,
    // 200).
    CRect r;
    CExtScrollItemWnd::RecalcBarsLayout(&r, apply, in);
    for (CRect& area : m_rcAreas)
        area.SetRectEmpty();
    // Heights are asked with the zero-when-empty option and widths without it: a grid with no
    // columns loses its top and bottom bands, while one with no rows keeps its left and right
    // ones.
    LONG top = 0, bottom = 0, left = 0, right = 0;
    for (LONG i = 0; i < m_nCountOfOuterRowsTop; ++i)
        top += GetOuterRowHeight(true, i, true);
    for (LONG i = 0; i < m_nCountOfOuterRowsBottom; ++i)
        bottom += GetOuterRowHeight(false, i, true);
    for (LONG i = 0; i < m_nCountOfOuterColumnsLeft; ++i)
        left += GetOuterColumnWidth(true, i, false);
    for (LONG i = 0; i < m_nCountOfOuterColumnsRight; ++i)
        right += GetOuterColumnWidth(false, i, false);
    CRect& rcTop = m_rcAreas[SLOT_TOP];
    CRect& rcBottom = m_rcAreas[SLOT_BOTTOM];
    if (top > 0)
    {
        rcTop = CRect(r.left, r.top, std::max(r.left, r.right), r.top + top);
        r.top = rcTop.bottom;
        // A band taller than the window leaves a data area of height 0, not a negative one.
        r.bottom = std::max(r.bottom, r.top);
    }
    if (bottom > 0)
    {
        // With r from y 18 to 30 and a band of 20, the band starts as 10..30, the data area closes
        // at 18 and the band moves down by 8 to 18..38.
        rcBottom = CRect(r.left, r.bottom - bottom, std::max(r.left, r.right), r.bottom);
        r.bottom = std::max(rcBottom.top, r.top);
        // Too little room: the band is pushed down, partly out of the window.
        if (rcBottom.top < r.bottom)
            rcBottom.OffsetRect(0, r.bottom - rcBottom.top);
    }
    if (left > 0)
    {
        CRect& rc = m_rcAreas[SLOT_LEFT];
        rc = CRect(r.left, r.top, r.left + left, r.bottom);
        r.left = rc.right;
        r.right = std::max(r.right, r.left);
        // The bands were laid out over the full width. They now give up the part beside the left
        // band, which becomes the corner, so no two areas overlap. Absent bands are skipped to
        // keep them empty.
        for (CRect* band : {&rcTop, &rcBottom})
            if (!band->IsRectEmpty())
                band->left = r.left;
        if (!rcTop.IsRectEmpty())
            m_rcAreas[SLOT_TOP_LEFT] = NormalizedCorner(rc, rcTop);
        if (!rcBottom.IsRectEmpty())
            m_rcAreas[SLOT_BOTTOM_LEFT] = NormalizedCorner(rc, rcBottom);
    }
    if (right > 0)
    {
        CRect& rc = m_rcAreas[SLOT_RIGHT];
        rc = CRect(r.right - right, r.top, r.right, r.bottom);
        // The data area may shrink to nothing but not turn inside out. With data from x 60 to 100
        // and a band of 60, the band starts as 40..100 and is moved right to 60..120.
        r.right = std::max(rc.left, r.left);
        if (rc.left < r.right)
            rc.OffsetRect(r.right - rc.left, 0);
        for (CRect* band : {&rcTop, &rcBottom})
            if (!band->IsRectEmpty())
                band->right = std::max(band->left, r.right);
        if (!rcTop.IsRectEmpty())
            m_rcAreas[SLOT_TOP_RIGHT] = NormalizedCorner(rc, rcTop);
        if (!rcBottom.IsRectEmpty())
            m_rcAreas[SLOT_BOTTOM_RIGHT] = NormalizedCorner(rc, rcBottom);
    }
    m_rcAreas[SLOT_DATA] = r;
    if (out != NULL)
        *out = r;
}

// Lays the areas out on demand. Empty means stale, so a grid with no room for data is laid out
// again on each call. Code that reads m_rcAreas directly must call this first.
CRect CExtGridBaseWnd::GetContentRect()
{
    if (m_rcAreas[SLOT_DATA].IsRectEmpty() && GetSafeHwnd() != NULL)
        RecalcBarsLayout(NULL, false, NULL);
    return m_rcAreas[SLOT_DATA];
}

DWORD CExtGridBaseWnd::AreaCodeOfSlot(int slot)
{
    return slot >= 0 && slot < 9 ? kAreaCodes[slot] : 0;
}

CRect CExtGridBaseWnd::GetAreaRect(DWORD areaCode)
{
    GetContentRect();
    // Codes are compared whole: a hit's flags with edge or half bits added match no area, and the
    // result is empty.
    for (int i = 0; i < 9; ++i)
        if (kAreaCodes[i] == areaCode)
            return m_rcAreas[i];
    return CRect(0, 0, 0, 0);
}

void CExtGridBaseWnd::UpdateScrollBars()
{
    // Dropped before the base class runs, so any measure it takes from GetContentRect comes from a
    // fresh layout.
    m_rcAreas[SLOT_DATA].SetRectEmpty();
    CExtScrollItemWnd::UpdateScrollBars();
}

// ---------------------------------------------------------------------------
// Measures

LONG CExtGridBaseWnd::SumExtents(bool horz) const
{
    // An open axis has a count of -1 and sums to 0.
    LONG count = std::max(0L, horz ? GetColumnCount() : GetRowCount());
    DWORD uniform = horz ? GRID_UNIFORM_WIDTH : GRID_UNIFORM_HEIGHT;
    if ((GetScrollItemStyle() & uniform) != 0)
        return count * (horz ? m_nDefaultColumnWidth : m_nDefaultRowHeight);
    // Summed in 64 bits and then capped, so many large extents give kOpenTotal and not a wrapped,
    // negative size.
    LONGLONG sum = 0;
    for (LONG i = 0; i < count; ++i)
    {
        INT before, after;
        sum += horz ? GetColumnExtent(i, before, after) : GetRowExtent(i, before, after);
    }
    return (LONG)std::min(sum, (LONGLONG)kOpenTotal);
}

// The unit depends on each axis: pixels for pixel scrolling, items for item scrolling, kOpenTotal
// for an open one. An axis without scrolling gives 0, except when neither scrolls; then the plain
// counts are returned.
CSize CExtGridBaseWnd::GetTotalSize() const
{
    int types[2] = {GetHorzScrollType(), GetVertScrollType()};
    if (types[0] == SCROLL_TYPE_NONE && types[1] == SCROLL_TYPE_NONE)
        return CSize(GetColumnCount(), GetRowCount());
    LONG totals[2] = {0, 0};
    LONG counts[2] = {GetColumnCount(), GetRowCount()};
    for (int i = 0; i < 2; ++i)
    {
        if (types[i] == SCROLL_TYPE_PIXEL)
            totals[i] = SumExtents(i == 0);
        else if (types[i] == SCROLL_TYPE_ITEM)
            totals[i] = std::max(0L, counts[i]);
        else if (types[i] == SCROLL_TYPE_OPEN)
            totals[i] = kOpenTotal;
    }
    return CSize(totals[0], totals[1]);
}

// Counts the whole items that fit in the data area from the scroll position, forwards for
// direction >= 0 and backwards below it. With 10 rows of 18 in 100 pixels, position 0 gives 5.
// Position 8 takes rows 8 and 9, then fills the rest with 7, 6 and 5, which is 5 again.
LONG CExtGridBaseWnd::CountPageItems(bool horz, int direction) const
{
    CExtGridBaseWnd* self = const_cast<CExtGridBaseWnd*>(this);
    CRect data = self->GetContentRect();
    LONG room = horz ? data.Width() : data.Height();
    LONG count = std::max(0L, horz ? GetColumnCount() : GetRowCount());
    CPoint pos = self->GetScrollPosPoint();
    LONG start = horz ? pos.x : pos.y;
    auto extent = [&](LONG i)
    {
        INT before, after;
        return horz ? GetColumnExtent(i, before, after) : GetRowExtent(i, before, after);
    };
    LONG items = 0, sum = 0;
    LONG i = start;
    if (direction >= 0)
    {
        for (; i < count && sum + extent(i) <= room; ++i, ++items)
            sum += extent(i);
        // Stopping before the last item means the room ran out, so the page is full. Otherwise the
        // items ended first and the walk goes on backwards with the room that is left.
        if (i < count)
            return items;
        i = start - 1;
    }
    else
        i = start - 1;
    // The upper bound is tested here too, because a scroll position past the end would make the
    // walk start on an item that does not exist.
    for (; i >= 0 && i < count && sum + extent(i) <= room; --i, ++items)
        sum += extent(i);
    return items;
}

CSize CExtGridBaseWnd::GetItemsPerPage(int direction) const
{
    CSize items = CExtScrollItemWnd::GetItemsPerPage(direction);
    int types[2] = {GetHorzScrollType(), GetVertScrollType()};
    CRect data = const_cast<CExtGridBaseWnd*>(this)->GetContentRect();
    LONG* values[2] = {&items.cx, &items.cy};
    LONG extents[2] = {data.Width(), data.Height()};
    for (int i = 0; i < 2; ++i)
    {
        if (types[i] == SCROLL_TYPE_PIXEL)
            *values[i] = std::max(0L, extents[i]);
        else if (types[i] == SCROLL_TYPE_ITEM)
            *values[i] = CountPageItems(i == 0, direction);
        // An item larger than the whole data area gives 0; a page of at least 1 keeps paging from
        // standing still.
        if (*values[i] == 0)
            *values[i] = 1;
    }
    return items;
}

// Gives the first and last visible index, both inclusive, and the client coordinate where the
// first one starts. Nothing visible is first 0 and last -1, so a loop from first to last does not
// run.
void CExtGridBaseWnd::GetVisibleDataRange(bool horz, LONG& first, LONG& last, LONG& origin) const
{
    CRect data = const_cast<CExtGridBaseWnd*>(this)->GetContentRect();
    first = 0;
    last = -1;
    origin = horz ? data.left : data.top;
    int type = horz ? GetHorzScrollType() : GetVertScrollType();
    // Item scrolling stops on whole items, so the first one starts right at the edge of the data
    // area, where origin already is.
    if (type >= SCROLL_TYPE_ITEM)
    {
        CRect range;
        GetVisibleRange(range);
        first = horz ? range.left : range.top;
        last = horz ? range.right : range.bottom;
        return;
    }
    LONG count = horz ? GetColumnCount() : GetRowCount();
    CPoint pos = const_cast<CExtGridBaseWnd*>(this)->GetScrollPosPoint();
    LONG p = type != SCROLL_TYPE_NONE ? (horz ? pos.x : pos.y) : 0;
    LONG room = horz ? data.Width() : data.Height();
    LONG a = 0;
    bool seen = false;
    for (LONG i = 0; i < count; ++i)
    {
        INT before, after;
        LONG b = a + (horz ? GetColumnExtent(i, before, after) : GetRowExtent(i, before, after));
        // Visible means that the start or the end lies in the view, or that the item spans it.
        // Ends are inclusive: at scroll position 60, a column from 0 to 60 still counts as the
        // first.
        bool visible = (a >= p && a <= p + room) || (b >= p && b <= p + room) || (a <= p && b >= p + room);
        if (visible)
        {
            if (!seen)
            {
                first = i;
                // Negative relative to the data area when the first item is partly scrolled off:
                // columns of 60 at position 100 start with column 1, and its origin is 60 - 100 =
                // -40 from the data edge.
                origin = a + (horz ? data.left : data.top) - p;
            }
            seen = true;
            last = i;
        }
        else if (seen)
            break;
        a = b;
    }
    if (!seen)
        first = 0;
}

void CExtGridBaseWnd::GetVisibleColumnRange(LONG& first, LONG& last, LONG& xFirst) const
{
    GetVisibleDataRange(true, first, last, xFirst);
}

void CExtGridBaseWnd::GetVisibleRowRange(LONG& first, LONG& last, LONG& yFirst) const
{
    GetVisibleDataRange(false, first, last, yFirst);
}

// ---------------------------------------------------------------------------
// Cell rectangles and hit testing

bool CExtGridBaseWnd::CalcCellRect(LONG column, LONG row, INT columnType, INT rowType, RECT* full, RECT* cell,
                                   LONG* visibleColumn, LONG* visibleRow)
{
    // Solves the two axes separately, each as an outer band or as data by its type, then joins
    // them. The outputs are zeroed here and written again only on success, so each false return
    // leaves them empty.
    CRect rcFull(0, 0, 0, 0), rcCell(0, 0, 0, 0);
    LONG vis[2] = {0, 0};
    if (full != NULL)
        *full = rcFull;
    if (cell != NULL)
        *cell = rcCell;
    if (visibleColumn != NULL)
        *visibleColumn = 0;
    if (visibleRow != NULL)
        *visibleRow = 0;
    if (GetSafeHwnd() == NULL)
        return false;
    // Called for its side effect: m_rcAreas is read directly below and must be current.
    GetContentRect();
    CRect range;
    GetVisibleRange(range);
    LONG index[2] = {column, row};
    INT type[2] = {columnType, rowType};
    LONG lo[2], hi[2], innerLo[2], innerHi[2];
    for (int axis = 0; axis < 2; ++axis)
    {
        bool horz = axis == 0;
        LONG i = index[axis];
        if (type[axis] != 0)
        {
            bool nearBand = type[axis] < 0;
            const CRect& area =
                m_rcAreas[horz ? (nearBand ? SLOT_LEFT : SLOT_RIGHT) : (nearBand ? SLOT_TOP : SLOT_BOTTOM)];
            LONG count = horz ? (nearBand ? m_nCountOfOuterColumnsLeft : m_nCountOfOuterColumnsRight)
                              : (nearBand ? m_nCountOfOuterRowsTop : m_nCountOfOuterRowsBottom);
            if (area.IsRectEmpty() || i < 0 || i >= count)
                return false;
            // An outer index counts from the start of its own band. Bands do not scroll, so the
            // visible index is the index itself, and the full and cell rectangles agree on this
            // axis.
            LONG pos = horz ? area.left : area.top;
            for (LONG k = 0; k < i; ++k)
                pos += horz ? GetOuterColumnWidth(nearBand, k) : GetOuterRowHeight(nearBand, k, true);
            LONG extent = horz ? GetOuterColumnWidth(nearBand, i) : GetOuterRowHeight(nearBand, i, true);
            lo[axis] = innerLo[axis] = pos;
            hi[axis] = innerHi[axis] = pos + extent;
            vis[axis] = i;
            continue;
        }
        if ((horz ? range.left > range.right : range.top > range.bottom))
            return false;
        LONG first, last, pos;
        GetVisibleDataRange(horz, first, last, pos);
        // A data item scrolled out of view has no rectangle, and the call fails. HitTest relies on
        // this for the cell before the one hit.
        if (i < first || i > last)
            return false;
        INT before = 0, after = 0;
        // Adds the items between the first visible one and the one asked for. With first 3 at -40
        // and widths of 60, column 5 runs from 80 to 140 and has visible index 2.
        for (LONG k = first; k < i; ++k)
            pos += horz ? GetColumnExtent(k, before, after) : GetRowExtent(k, before, after);
        LONG extent = horz ? GetColumnExtent(i, before, after) : GetRowExtent(i, before, after);
        lo[axis] = pos;
        hi[axis] = pos + extent;
        innerLo[axis] = pos + before;
        innerHi[axis] = pos + extent - after;
        vis[axis] = i - first;
    }
    rcFull.SetRect(lo[0], lo[1], hi[0], hi[1]);
    rcCell.SetRect(innerLo[0], innerLo[1], innerHi[0], innerHi[1]);
    if (full != NULL)
        *full = rcFull;
    if (cell != NULL)
        *cell = rcCell;
    if (visibleColumn != NULL)
        *visibleColumn = vis[0];
    if (visibleRow != NULL)
        *visibleRow = vis[1];
    // The caller's rectangles are already filled in, so nothing this call does to rcFull or rcCell
    // can reach them.
    OnCellRectsComputed(column, row, columnType, rowType, rcFull, rcCell);
    return true;
}

void CExtGridBaseWnd::FillHit(CExtGridHitTestInfo& hit, LONG visibleColumn, LONG visibleRow, LONG column, LONG row,
                              const RECT& full, const RECT& cell, DWORD areaCode) const
{
    // Replaces the flags, which drops edge bits from an earlier cell. m_ptClient has to be set
    // before, as it decides the new ones.
    hit.m_dwAreaFlags = areaCode;
    hit.m_nColNo = column;
    hit.m_nRowNo = row;
    hit.m_nVisibleColNo = visibleColumn;
    hit.m_nVisibleRowNo = visibleRow;
    hit.m_rcExtra = full;
    hit.m_rcItem = cell;
    // Edges are reported only inside the inner cell rectangle, not on the extra space around it.
    if (!hit.m_rcItem.PtInRect(hit.m_ptClient))
        return;
    const CPoint& p = hit.m_ptClient;
    const CRect& rc = hit.m_rcItem;
    // With the cell at x 0..60 and margins of 3, x 0 to 2 is the left edge and 57 to 59 the right
    // one. A very narrow cell can report both.
    if (p.x < rc.left + m_nResizeMarginLeft)
        hit.m_dwAreaFlags |= CExtGridHitTestInfo::EDGE_LEFT;
    if (p.y < rc.top + m_nResizeMarginTop)
        hit.m_dwAreaFlags |= CExtGridHitTestInfo::EDGE_TOP;
    if (p.x >= rc.right - m_nResizeMarginRight)
        hit.m_dwAreaFlags |= CExtGridHitTestInfo::EDGE_RIGHT;
    if (p.y >= rc.bottom - m_nResizeMarginBottom)
        hit.m_dwAreaFlags |= CExtGridHitTestInfo::EDGE_BOTTOM;
}

// Finds the cell under hit.m_ptClient, which the caller sets, and then refines it in a fixed
// order: restore the outer index, move leading edges to the cell before, drop first edges, mark
// the half. Without a window the flags are 0 and the other members keep their old values.
CExtGridHitTestInfo& CExtGridBaseWnd::HitTest(CExtGridHitTestInfo& hit, bool convertLeadingEdges, bool dropFirstEdges,
                                              bool markSecondHalf)
{
    typedef CExtGridHitTestInfo H;
    hit.m_dwAreaFlags = 0;
    if (GetSafeHwnd() == NULL)
        return hit;
    WalkCells(NULL, 0, &hit);
    bool outer = (hit.m_dwAreaFlags & H::AREA_OUTER) != 0;
    // In a side band a negative index is a complemented one, and ~ turns it back: -1 becomes 0 and
    // -3 becomes 2. If the column is not negative, the row is the one to turn. Corners are left as
    // they are.
    if (outer && (hit.m_nRowNo >= 0 || hit.m_nColNo >= 0) && !hit.IsCornerHit())
    {
        if (hit.m_nColNo < 0)
            hit.m_nColNo = ~hit.m_nColNo;
        else
            hit.m_nRowNo = ~hit.m_nRowNo;
    }
    if (hit.IsNoCellHit())
        return hit;
    if (convertLeadingEdges)
    {
        // A leading edge belongs to the cell before it: resizing drags that one.
        struct Step
        {
            DWORD from, to;
            bool horz;
        } steps[] = {{H::EDGE_LEFT, H::EDGE_RIGHT, true}, {H::EDGE_TOP, H::EDGE_BOTTOM, false}};
        for (const Step& s : steps)
        {
            LONG& index = s.horz ? hit.m_nColNo : hit.m_nRowNo;
            // The first cell has none before it, so its leading edge stays as it is.
            if ((hit.m_dwAreaFlags & s.from) == 0 || index <= 0)
                continue;
            CRect full, cell;
            LONG vc, vr;
            // The hit changes only if the cell before can be located; when that cell is scrolled
            // out, the leading edge stays on the current one. With columns of 60, x = 61 is the
            // left edge of column 1 and becomes the right edge of column 0.
            if (!CalcCellRect(hit.m_nColNo - (s.horz ? 1 : 0), hit.m_nRowNo - (s.horz ? 0 : 1), hit.GetColumnType(),
                              hit.GetRowType(), &full, &cell, &vc, &vr))
                continue;
            --index;
            hit.m_dwAreaFlags = (hit.m_dwAreaFlags & ~s.from) | s.to;
            hit.m_rcExtra = full;
            hit.m_rcItem = cell;
            hit.m_nVisibleColNo = vc;
            hit.m_nVisibleRowNo = vr;
        }
    }
    // Removes the leading edges the conversion could not move because no cell comes before index
    // 0.
    if (dropFirstEdges)
    {
        if (hit.m_nColNo == 0)
            hit.m_dwAreaFlags &= ~(DWORD)H::EDGE_LEFT;
        if (hit.m_nRowNo == 0)
            hit.m_dwAreaFlags &= ~(DWORD)H::EDGE_TOP;
    }
    bool rowHeader = false;
    if (markSecondHalf && hit.IsOuterHeaderHit(&rowHeader))
    {
        // Row headers are split into upper and lower halves, column headers into left and right.
        // For a column header from 60 to 120 the second half starts at 90, so x = 100 gets
        // SECOND_HALF.
        CRect half = hit.m_rcItem;
        if (rowHeader)
            half.top = half.top + half.Height() / 2;
        else
            half.left = half.left + half.Width() / 2;
        if (half.PtInRect(hit.m_ptClient))
            hit.m_dwAreaFlags |= H::SECOND_HALF;
    }
    return hit;
}

bool CExtGridBaseWnd::ScrollBy(LONG dx, LONG dy, bool doScroll)
{
    // The popup would otherwise stay over whatever cell scrolls in under it.
    if (dx != 0 || dy != 0)
        HideContentExpand();
    // An open in-place editor blocks scrolling, as its window would not move with its cell. A
    // handle whose window is already gone does not.
    if (m_hWndInplaceEditor != NULL && ::IsWindow(m_hWndInplaceEditor))
        return false;
    CPoint before = GetScrollPosPoint();
    CSize pageBefore = GetPageSize(0);
    bool result = CExtScrollItemWnd::ScrollBy(dx, dy, doScroll);
    CSize pageAfter = GetPageSize(0);
    // With items of different sizes the page can change as others scroll in, which changes the
    // bars' limits. They are updated and the missing part is scrolled: of 5 rows asked with 3
    // done, 2 more are tried.
    if (result && doScroll && pageAfter != pageBefore)
    {
        UpdateScrollBars();
        CPoint done = GetScrollPosPoint() - before;
        if (done.x != dx || done.y != dy)
            result = CExtScrollItemWnd::ScrollBy(dx - done.x, dy - done.y, doScroll);
    }
    bool openH = GetHorzScrollType() == SCROLL_TYPE_OPEN, openV = GetVertScrollType() == SCROLL_TYPE_OPEN;
    if (openH || openV)
    {
        // The open-axis bits, 2 for horizontal and 4 for vertical, are set only while
        // UpdateScrollBars runs. The saved byte then puts back the earlier state, including bits
        // that were already set.
        BYTE saved = m_nStateBits;
        m_nStateBits |= (openH ? 2 : 0) | (openV ? 4 : 0);
        UpdateScrollBars();
        m_nStateBits = saved;
    }
    return result;
}
