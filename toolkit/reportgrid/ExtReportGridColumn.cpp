// CExtReportGridColumn: names, categories, permissions, stored form and the
// sort order a header click asks for.
#include "ExtReportGridColumn.h"
#include "ExtReportGridDataProvider.h"
#include "ExtReportGridWnd.h"
#include "paint/PaintGlyphs.h"
#include "paint/PaintManager.h"

#include <algorithm>

// VERSIONABLE_SCHEMA lets MFC hand objects stored under another schema number to Serialize instead
// of throwing. If the stored fields change, raise the number and have Serialize tell the layouts
// apart.
IMPLEMENT_SERIAL(CExtReportGridColumn, CExtGridCellHeaderFilter, VERSIONABLE_SCHEMA | 1)

CExtReportGridColumn::CExtReportGridColumn(CExtGridDataProvider* pDataProvider)
    : CExtGridCellHeaderFilter(pDataProvider), m_nMenuCmdId(0), m_nFlags(FlagsStored), m_pOwner(NULL)
{
    m_nExtentMin = m_nExtentCurrent = 10;
}

EXT_GRID_CELL_IMPLEMENT_CLONE(CExtReportGridColumn)

CString CExtReportGridColumn::GetName() const
{
    CString s;
    GetText(s);
    return s;
}

// Goes through SetText, so renaming a column that has an owner also informs that owner.
void CExtReportGridColumn::SetName(LPCTSTR sName)
{
    SetText(sName ? sName : _T(""));
}

CString CExtReportGridColumn::GetCategory() const
{
    return m_strCategory;
}

void CExtReportGridColumn::SetCategory(LPCTSTR sCategory)
{
    if (sCategory == NULL)
        sCategory = _T("");
    if (m_pOwner)
    {
        // The owner is told before the member changes, and gets the old pair followed by the new
        // one. Moving "Size" from "File" to "Disk" passes "Size", "File", "Size", "Disk". The old
        // category is copied first, so it stays valid during the call.
        CString sName = GetName(), sOld = m_strCategory;
        m_pOwner->ChangeColumnNames(sName, sOld, sName, sCategory, true);
    }
    m_strCategory = sCategory;
}

// Stores both values directly and does not call ChangeColumnNames, unlike SetText and SetCategory.
// A caller that uses it on a column with an owner must keep the owner's view of the names in step
// itself.
void CExtReportGridColumn::SetNameAndCategory(LPCTSTR sName, LPCTSTR sCategory)
{
    StoreText(sName);
    m_strCategory = sCategory ? sCategory : _T("");
}

void CExtReportGridColumn::SetText(LPCTSTR str, bool)
{
    if (str == NULL)
        str = _T("");
    if (m_pOwner)
    {
        // Same order as in SetCategory: the owner hears of the rename while the column still
        // carries its old name, and StoreText follows.
        CString sOld = GetName(), sCategory = m_strCategory;
        m_pOwner->ChangeColumnNames(sOld, sCategory, str, sCategory, true);
    }
    StoreText(str);
}

bool CExtReportGridColumn::IsListedInColumnMenu() const
{
    return (m_nFlags & FlagInColumnMenu) != 0;
}

void CExtReportGridColumn::SetListedInColumnMenu(bool bSet)
{
    SetFlag(FlagInColumnMenu, bSet);
}

bool CExtReportGridColumn::IsUserAlignable() const
{
    return (m_nFlags & FlagUserAlignable) != 0;
}

void CExtReportGridColumn::SetUserAlignable(bool bSet)
{
    SetFlag(FlagUserAlignable, bSet);
}

bool CExtReportGridColumn::IsGroupable() const
{
    // Groups are the leading entries of the sort order, so a column that cannot be sorted cannot
    // be grouped either. FlagGroupable itself is kept, and takes effect again once the column is
    // sortable.
    return IsSortable() && (m_nFlags & FlagGroupable) != 0;
}

void CExtReportGridColumn::SetGroupable(bool bSet)
{
    SetFlag(FlagGroupable, bSet);
}

bool CExtReportGridColumn::IsSortable() const
{
    return (GetStyleEx() & StyleExNotSortable) == 0;
}

void CExtReportGridColumn::SetSortable(bool bSet)
{
    // The style bit means "not sortable", hence the inversion. The first argument holds the bits
    // to add and the second those to remove, the reverse of CWnd::ModifyStyleEx.
    ModifyStyleEx(bSet ? 0 : StyleExNotSortable, bSet ? StyleExNotSortable : 0);
}

bool CExtReportGridColumn::IsDraggable() const
{
    return (GetStyleEx() & StyleExNotDraggable) == 0;
}

void CExtReportGridColumn::SetDraggable(bool bSet)
{
    ModifyStyleEx(bSet ? 0 : StyleExNotDraggable, bSet ? StyleExNotDraggable : 0);
}

bool CExtReportGridColumn::IsAscending() const
{
    return (m_nFlags & FlagAscending) != 0;
}

void CExtReportGridColumn::SetAscending(bool bSet)
{
    SetFlag(FlagAscending, bSet);
}

void CExtReportGridColumn::Serialize(CArchive& ar)
{
    CExtGridCellHeaderFilter::Serialize(ar);
    if (ar.IsStoring())
    {
        // Category, then flags as a DWORD, after the base class data; the loading branch must read
        // in the same order and widths.
        ar << m_strCategory;
        ar << (DWORD)(m_nFlags & FlagsStored);
        return;
    }
    DWORD dwFlags = 0;
    ar >> m_strCategory;
    ar >> dwFlags;
    // The menu command ID is not stored, so a loaded column starts without one.
    m_nMenuCmdId = 0;
    // Only the bits in FlagsStored come from the archive; the other bits keep their present
    // values, and unknown bits in the stored number are dropped.
    m_nFlags = (BYTE)((m_nFlags & ~FlagsStored) | (dwFlags & FlagsStored));
}

void CExtReportGridColumn::CopyFrom(const CExtGridCell& other)
{
    CExtGridCellHeaderFilter::CopyFrom(other);
    // The source may be another kind of cell. The cast then gives null, and the column falls back
    // to an empty category, all stored flags set and no menu command. m_pOwner is not assigned
    // here, so ownership does not travel with the copy.
    const CExtReportGridColumn* pSrc = dynamic_cast<const CExtReportGridColumn*>(&other);
    m_strCategory = pSrc ? pSrc->m_strCategory : CString();
    m_nFlags = (BYTE)((m_nFlags & ~FlagsStored) | (pSrc ? (pSrc->m_nFlags & FlagsStored) : FlagsStored));
    m_nMenuCmdId = pSrc ? pSrc->m_nMenuCmdId : 0;
}

void CExtReportGridColumn::BuildHeaderClickOrder(const CExtReportGridSortOrder& live, bool bShift,
                                                 CExtReportGridSortOrder& out)
{
    // Works on a copy, so the live order stays as it is until the caller applies the result.
    // Entries before GetGroupCount() are groups, and those after it are plain sorts.
    out.CopyFrom(live);
    INT nPos = out.Find(this);
    if (bShift)
    {
        // With Shift the other entries stay: a new column is added ascending, a present one
        // changes direction in its place. The flip reads the column's own flag, so that flag has
        // to agree with the live order.
        if (nPos < 0)
            out.Insert(this, -1, true);
        else
            out.SetAt(this, nPos, !IsAscending());
        return;
    }
    bool bAscending = nPos < 0 ? true : !IsAscending();
    INT nGroups = out.GetGroupCount();
    // A plain click drops the sorts but keeps the groups. With group A and sorts B and C, a click
    // on B leaves A, then B reversed; a click on A leaves only A, reversed; a click on a new D
    // leaves A, then D ascending.
    if (out.GetCount() > nGroups)
        out.Remove(nGroups, out.GetCount() - nGroups);
    // nPos was found before the removal but still holds for a group, because only entries behind
    // the groups were cut.
    if (nPos >= 0 && nPos < nGroups)
        out.SetAt(this, nPos, bAscending);
    else
        out.Insert(this, -1, bAscending);
}

bool CExtReportGridColumn::OnOuterCellTrackEnd(CExtGridWnd& wndGrid, const CExtGridHitTestInfo& htInfo,
                                               INT nMouseButton, UINT nFlags, bool bReleasedInside, bool bDragStarted)
{
    // False is returned only for a drag; clicks that are ignored below still return true.
    if (bDragStarted)
        return false;
    CExtReportGridWnd* pGrid = dynamic_cast<CExtReportGridWnd*>(&wndGrid);
    // Alt is asked for separately because the MK_ mouse flags have no bit for it.
    bool bAlt = (::GetKeyState(VK_MENU) & 0x8000) != 0;
    bool bTopHeader = htInfo.GetRowType() < 0 && htInfo.GetColumnType() == 0;
    if (!bReleasedInside || nMouseButton != 1 || (nFlags & MK_CONTROL) != 0 || bAlt || !bTopHeader || pGrid == NULL)
        return true;
    CExtReportGridSortOrder order;
    BuildHeaderClickOrder(pGrid->GetSortOrder(), (nFlags & MK_SHIFT) != 0, order);
    pGrid->SetSortOrder(order, true, true);
    return true;
}

CSize& CExtReportGridColumn::MeasureGroupChip(CSize& size)
{
    // The width starts from the column's extent, or 75 if there is none, and grows to fit the
    // content: extent 40 with content 62 wide gives 62, while extent 120 stays 120. Without a
    // report grid as owner the height is 23. The result is written to the caller's size and
    // returned by reference.
    INT nExtent = 0;
    if (!GetExtent(nExtent) || nExtent <= 0)
        nExtent = 75;
    size = CSize(nExtent, 23);
    CExtReportGridWnd* pGrid = dynamic_cast<CExtReportGridWnd*>(m_pOwner);
    if (pGrid == NULL)
        return size;
    size.cy = pGrid->GetOuterRowHeight(true, 0);
    // Measuring the content needs a device context, so it waits until the grid has a window.
    if (pGrid->GetSafeHwnd() != NULL)
    {
        CClientDC dc(pGrid);
        CExtGridHitTestInfo hit;
        hit.m_nColNo = 0;
        hit.m_nRowNo = 0;
        // Marks the hit as a top header cell, so that the content is measured as a header and not
        // as data.
        hit.m_dwAreaFlags = CExtGridBaseWnd::GRID_AREA_TOP;
        CSize content = MeasureHelper(*pGrid, dc, hit, 0);
        size.cx = std::max((LONG)size.cx, content.cx);
    }
    return size;
}

namespace
{
// The header separator colours of the flat look.
const COLORREF kHeaderSeparator = RGB(172, 168, 153), kHeaderLight = RGB(255, 255, 255);

void VerticalLine(CDC& dc, LONG x, const RECT& rc, COLORREF colour)
{
    // The line stops short of the cell's edges: for top 0 and bottom 23 it starts at 2 and is 17
    // pixels high.
    dc.FillSolidRect(x, rc.top + 2, 1, (rc.bottom - 4) - (rc.top + 2), dc.GetNearestColor(colour));
}

// The built-in sort arrow: a 10 x 10 triangle outlined in shadow on its
// left, light on its right and base (indices into the four-colour table).
const UINT kArrowUp[100] = {
    0, 0, 0, 0, 1, 2, 0, 0, 0, 0, //
    0, 0, 0, 0, 1, 2, 0, 0, 0, 0, //
    0, 0, 0, 1, 0, 0, 2, 0, 0, 0, //
    0, 0, 0, 1, 0, 0, 2, 0, 0, 0, //
    0, 0, 1, 0, 0, 0, 0, 2, 0, 0, //
    0, 0, 1, 0, 0, 0, 0, 2, 0, 0, //
    0, 1, 0, 0, 0, 0, 0, 0, 2, 0, //
    0, 1, 0, 0, 0, 0, 0, 0, 2, 0, //
    1, 0, 0, 0, 0, 0, 0, 0, 0, 2, //
    2, 2, 2, 2, 2, 2, 2, 2, 2, 2, //
};
const UINT kArrowDown[100] = {
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, //
    1, 0, 0, 0, 0, 0, 0, 0, 0, 2, //
    0, 1, 0, 0, 0, 0, 0, 0, 2, 0, //
    0, 1, 0, 0, 0, 0, 0, 0, 2, 0, //
    0, 0, 1, 0, 0, 0, 0, 2, 0, 0, //
    0, 0, 1, 0, 0, 0, 0, 2, 0, 0, //
    0, 0, 0, 1, 0, 0, 2, 0, 0, 0, //
    0, 0, 0, 1, 0, 0, 2, 0, 0, 0, //
    0, 0, 0, 0, 1, 2, 0, 0, 0, 0, //
    0, 0, 0, 0, 1, 2, 0, 0, 0, 0, //
};
} // namespace

bool CExtReportGridColumn::PaintBackground(const CExtGridWnd& wndGrid, CDC& dc, LONG nVisibleColNo, LONG nVisibleRowNo,
                                           LONG nColNo, LONG nRowNo, INT nColType, INT nRowType,
                                           const RECT& rcCellExtra, const RECT& rcCell, const RECT& rcVisibleRange,
                                           DWORD dwAreaFlags, DWORD dwHelperPaintFlags) const
{
    (void)nVisibleColNo, (void)nVisibleRowNo, (void)nRowNo, (void)nColType, (void)nRowType, (void)rcCellExtra,
        (void)rcVisibleRange;
    CExtReportGridWnd* pGrid = dynamic_cast<CExtReportGridWnd*>(m_pOwner);
    CExtGridWnd& grid = const_cast<CExtGridWnd&>(wndGrid);
    const CRect rc = rcCell;
    if (rc.IsRectEmpty())
        return true;
    // Chooses between three looks: the grid's own header painter, the classic raised button, and
    // flat separators. Without a report grid as owner, or with one of these helper bits set, the
    // classic look is used at once.
    bool bClassic = pGrid == NULL || (dwHelperPaintFlags & 0x1C80) != 0;
    if (!bClassic)
    {
        const bool bDataArea = (dwAreaFlags & CExtGridBaseWnd::GRID_AREA_DATA) == CExtGridBaseWnd::GRID_AREA_DATA;
        // The state bit tells the painter that the header is drawn in the data area. It must be
        // cleared right after the call, before the early return, or it would affect later
        // painting.
        pGrid->ModifyPaintStateBits(bDataArea ? 2 : 0, 0);
        const bool bPainted = pGrid->PaintHeaderBackground(dc, rc, const_cast<CExtReportGridColumn*>(this));
        pGrid->ModifyPaintStateBits(0, bDataArea ? 2 : 0);
        if (bPainted)
            return true;
        // The painter declined. The flat look below is kept for RS_STYLED_GROUPS; it draws only
        // lines and does not fill the cell.
        bClassic = (pGrid->GetReportStyle() & CExtReportGridWnd::RS_STYLED_GROUPS) == 0;
    }
    if (bClassic)
    {
        dc.FillSolidRect(&rc, grid.GetThemeColor(COLOR_BTNFACE));
        dc.Draw3dRect(&rc, grid.GetThemeColor(COLOR_BTNHIGHLIGHT), grid.GetThemeColor(COLOR_BTNSHADOW));
        return true;
    }
    // A separator is two lines: a dark one on the last pixel of a column and a light one on the
    // first pixel of the next. The last column has no neighbour, so if the columns do not fill the
    // width it draws both, the light one at rc.right, just outside its cell.
    const bool bLast = nColNo == wndGrid.GetColumnCount() - 1;
    if (!bLast)
        VerticalLine(dc, rc.right - 1, rc, kHeaderSeparator);
    else if (!grid.IsFitted(true))
    {
        VerticalLine(dc, rc.right - 1, rc, kHeaderSeparator);
        VerticalLine(dc, rc.right, rc, kHeaderLight);
    }
    if (nColNo >= 0)
        VerticalLine(dc, rc.left, rc, kHeaderLight);
    return true;
}

void CExtReportGridColumn::PaintSortArrow(const CExtGridWnd& wndGrid, CDC& dc, const RECT& rcSortArrow, LONG nColNo,
                                          LONG nRowNo, INT nColType, INT nRowType, DWORD dwAreaFlags,
                                          DWORD dwHelperPaintFlags) const
{
    (void)nColNo, (void)nRowNo, (void)dwAreaFlags;
    const DWORD dwStyle = GetStyle();
    // No arrow for a clipped rectangle, for a data cell (both types 0), without the sort arrow
    // style, or when one of the two masked bits suppresses it.
    if (!dc.RectVisible(&rcSortArrow) || (dwHelperPaintFlags & 0x200) != 0 || (nColType == 0 && nRowType == 0) ||
        (dwStyle & __EGCS_SORT_ARROW) == 0 || (GetStyleEx() & 0x20) != 0)
        return;
    // The direction comes from the cell style, not from FlagAscending, which the header click
    // reads; code that changes the sort must keep both in agreement.
    const bool bAscending = (dwStyle & __EGCS_SORT_DESCENDING) == 0;
    // The paint manager goes first when the grid uses its colours; if it returns false, the
    // built-in triangle is drawn.
    if ((wndGrid.GetScrollItemStyleEx() & CExtGridBaseWnd::GRIDEX_PM_COLORS) != 0 &&
        g_PaintManagerHolder->PaintReportGridSortArrow(dc, rcSortArrow, bAscending,
                                                       const_cast<CExtReportGridColumn*>(this)))
        return;
    CExtGridWnd& grid = const_cast<CExtGridWnd&>(wndGrid);
    // The arrow tables index into this array, so its order matters: 1 is the shadow side and 2 the
    // light side.
    const COLORREF colours[4] = {0, grid.GetThemeColor(COLOR_BTNSHADOW), grid.GetThemeColor(COLOR_BTNHIGHLIGHT),
                                 grid.GetThemeColor(COLOR_3DDKSHADOW)};
    const CExtPaintManager::GlyphRec arrow(10, 10, 4, bAscending ? kArrowUp : kArrowDown);
    g_PaintManagerHolder->PaintGlyphCentered(dc, rcSortArrow, arrow, colours);
}

COLORREF CExtReportGridColumn::GetTextColor(const CExtGridWnd& wndGrid, LONG nColNo, LONG nRowNo, INT nColType,
                                            INT nRowType, DWORD dwAreaFlags, DWORD dwHelperPaintFlags) const
{
    if ((wndGrid.GetScrollItemStyleEx() & CExtGridBaseWnd::GRIDEX_PM_COLORS) != 0)
    {
        COLORREF clr = g_PaintManagerHolder->GetReportGridColumnTextColor(const_cast<CExtReportGridColumn*>(this),
                                                                          dwHelperPaintFlags);
        // COLORREF(-1) means the paint manager has no colour for this column, and the base class
        // decides.
        if (clr != COLORREF(-1))
            return clr;
    }
    return CExtGridCellHeaderFilter::GetTextColor(wndGrid, nColNo, nRowNo, nColType, nRowType, dwAreaFlags,
                                                  dwHelperPaintFlags);
}

bool CExtReportGridColumn::OnMouseClick(CExtGridWnd& wndGrid, const CExtGridHitTestInfo& htInfo, UINT nButton,
                                        UINT nEvent, UINT nFlags)
{
    // The base class sees the click first, and the context menu is considered only if it leaves
    // the click unhandled.
    if (CExtGridCellHeaderFilter::OnMouseClick(wndGrid, htInfo, nButton, nEvent, nFlags))
        return true;
    CExtReportGridWnd* pGrid = dynamic_cast<CExtReportGridWnd*>(m_pOwner);
    if (pGrid == NULL || nButton != 2 || nEvent != 0)
        return false;
    // The point is relative to wndGrid, the window that was clicked, so that window converts it to
    // the screen coordinates handed to the menu.
    CPoint pt = htInfo.m_ptClient;
    wndGrid.ClientToScreen(&pt);
    return pGrid->TrackContextMenu(this, pt);
}
