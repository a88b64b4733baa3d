// CExtReportGridWnd: group rows, their extra height, and the empty-view text.
#include "ExtReportGridWnd.h"
#include "ExtLocalStatic.h"

#include <algorithm>

#include "ToolkitArt.h"
#include "paint/PaintManager.h"

namespace
{
// Styled group rows: extra space above and below, and the bottom band.
const INT kGroupSpaceAbove = 12, kGroupSpaceBelow = 4, kGroupBand = 2;
// Below a preview line's text.
const INT kPreviewSpace = 4;
} // namespace

// Loads the picture on first use and shares it between all grids. A failed load leaves it empty
// and is tried again on the next call, so callers test IsEmpty first.
CExtBitmap& CExtReportGridWnd::GetHeaderBitmap()
{
    static CExtLocalStatic<CExtBitmap> s_bmp("report-grid header bitmap");
    CExtBitmap& bmp = s_bmp.Get();
    if (bmp.IsEmpty())
        bmp.LoadFromBuffer(g_arrReportGridHeaderBitmap[0], (UINT)sizeof(g_arrReportGridHeaderBitmap[0]));
    return bmp;
}

// Gives the extra height above a row (bWhich false) or below it (bWhich true). Having children
// decides the kind: a group row gets fixed space when groups are styled, and a row without
// children gets space only below, for its preview line.
bool CExtReportGridWnd::GetRowExtraSpace(CExtReportGridItem* pItem, INT& nValue, bool bWhich)
{
    nValue = 0;
    // The item being measured asks too: answering 0 ends the recursion.
    if (pItem == NULL || GetSafeHwnd() == NULL || pItem == m_pMeasuredItem)
        return false;
    if (pItem->GetChildCount() == 0)
    {
        CExtGridCell* pPreview = bWhich && GetPreviewMode() ? pItem->GetPreviewCell() : NULL;
        INT nHeight = pPreview ? MeasurePreviewHeight(pItem, pPreview) : 0;
        if (nHeight <= 0)
            return false;
        // A preview text 13 pixels high gives 13 + 4 = 17.
        nValue = nHeight + kPreviewSpace;
        return true;
    }
    if ((m_dwReportStyle & RS_STYLED_GROUPS) == 0)
        return false;
    nValue = bWhich ? kGroupSpaceBelow : kGroupSpaceAbove;
    return true;
}

INT CExtReportGridWnd::MeasurePreviewHeight(CExtReportGridItem* pItem, CExtGridCell* pPreview)
{
    CString sText;
    pPreview->GetText(sText);
    if (sText.IsEmpty())
        return 0;
    CExtReportGridItem* pOld = m_pMeasuredItem;
    // Marks the item so that GetRowExtraSpace answers 0 for it meanwhile. The earlier mark is put
    // back at the end, so a measurement inside another one does not end the outer guard.
    m_pMeasuredItem = pItem;
    CClientDC dc(this);
    // Must be the font PaintPreviewText draws with, or the reserved height would not fit the text.
    HGDIOBJ hOldFont = ::SelectObject(dc.GetSafeHdc(), GetGridFont());
    // The text stays on one line, so the column widths play no part and only the height is used.
    CRect rc(0, 0, 0x7FFF, 0);
    dc.DrawText(sText, rc, DT_SINGLELINE | DT_NOPREFIX | DT_CALCRECT);
    ::SelectObject(dc.GetSafeHdc(), hOldFont);
    m_pMeasuredItem = pOld;
    return rc.Height();
}

COLORREF CExtReportGridWnd::GetPreviewTextColor(CExtReportGridItem* pItem, CExtGridCell*)
{
    CExtPaintManager* pPM = g_PaintManagerHolder.GetPaintManager();
    // Without focus the selection plays no part in the text colour.
    if (!HasFocus())
        return pPM->GetColor(COLOR_BTNTEXT);
    const LONG nRow = pItem ? GetItemRow(pItem) : -1;
    // Column 0 stands for the whole row in the selection test. An item that is NULL or has no row
    // gets the unselected colour.
    return nRow >= 0 && IsCellSelected(0, nRow) ? pPM->GetColor(COLOR_HIGHLIGHTTEXT) : RGB(0, 0, 255);
}

void CExtReportGridWnd::PaintPreviewText(CDC& dc, const RECT& rc, CExtReportGridItem* pItem, CExtGridCell* pPreview)
{
    const LONG nRow = pItem ? GetItemRow(pItem) : -1;
    // The caller goes on drawing with the same device context, so colour, background mode and font
    // are all put back afterwards.
    COLORREF clrOld = dc.SetTextColor(GetPreviewTextColor(pItem, pPreview));
    int nOldMode = dc.SetBkMode(TRANSPARENT);
    HGDIOBJ hOldFont = ::SelectObject(dc.GetSafeHdc(), GetGridFont());
    // The line belongs to the row, not to a column: no column's rules apply.
    pPreview->Paint(*this, dc, -1, nRow, -1, nRow, 0, 0, rc, rc, rc, CExtGridHitTestInfo::AREA_DATA, 0);
    ::SelectObject(dc.GetSafeHdc(), hOldFont);
    dc.SetBkMode(nOldMode);
    dc.SetTextColor(clrOld);
}

// Gives the rectangle that preview text and focus frame span: all columns, even those scrolled out
// of view. When scrolling by item, the row rectangle passed in is kept as the base.
CRect CExtReportGridWnd::GetWholeRowRect(CExtReportGridItem* pItem, const RECT& rcRow)
{
    CRect rc(rcRow);
    if (GetHorzScrollType() != SCROLL_TYPE_ITEM)
    {
        // From the first column's left edge (scrolled out of view or not) to the last one's right.
        LONG nFirst = 0, nLast = 0, x = 0;
        GetVisibleColumnRange(nFirst, nLast, x);
        const LONG nCount = CExtTreeGridWnd::GetColumnCount();
        INT before = 0, after = 0;
        // x is the screen position of the first visible column, so taking off that column's offset
        // gives the left edge of column 0. With x = -30 and an offset of 200 the row starts at
        // -230.
        rc.left = x - GetColumnOffset(std::max(0L, nFirst));
        rc.right =
            nCount > 0 ? rc.left + GetColumnOffset(nCount - 1) + GetColumnExtent(nCount - 1, before, after) : rc.left;
    }
    if (pItem && pItem->GetChildCount() > 0)
    {
        CExtTreeGridDataProvider* pProvider = GetTreeDataProvider();
        // A group row starts right of its indent: its own and that of each ancestor below the
        // root, which has no parent. A negative indent means the default, so with a default of 16,
        // an own indent of -1 and a parent's of 20 the left edge moves by 36.
        for (CExtTreeGridCellNode* p = pItem; p && p->GetParentNode(); p = p->GetParentNode())
            rc.left += p->GetIndent() < 0 ? (LONG)pProvider->GetDefaultIndent() : p->GetIndent();
    }
    return rc;
}

void CExtReportGridWnd::PaintRowOverlays(CDC& dc)
{
    // After every cell, whichever way the walk went: preview lines and the
    // focus rectangle span the whole row.
    const CRect& rcData = m_rcAreas[8];
    const bool bFocused = HasFocus();
    const LONG nFocusRow = GetFocusedCell().y;
    // nLast starts at -1, so a range that is left unfilled gives no rows to walk.
    LONG nFirst = 0, nLast = -1, y = 0;
    GetVisibleRowRange(nFirst, nLast, y);
    for (LONG row = std::max(0L, nFirst); row <= nLast && y < rcData.bottom; row++)
    {
        INT before = 0, after = 0;
        const LONG nExtent = GetRowExtent(row, before, after);
        const CRect rcRow(rcData.left, y, rcData.right, y + nExtent);
        // Moves on before any row is skipped, because the rows below take their position from it.
        y += nExtent;
        CExtReportGridItem* pItem = GetItemAtRow(row);
        CExtGridCell* pPreview =
            pItem && pItem->GetChildCount() == 0 && GetPreviewMode() ? pItem->GetPreviewCell() : NULL;
        const bool bFocusRow = bFocused && row == nFocusRow;
        if (pItem == NULL || (pPreview == NULL && !bFocusRow) || !dc.RectVisible(&rcRow))
            continue;
        const CRect rcWhole = GetWholeRowRect(pItem, rcRow);
        // The text takes the extra space at the row's lower end: in a row from 100 to 137 with 17
        // below, it lies from 120 to 137.
        if (pPreview && after > 0)
            PaintPreviewText(dc, CRect(rcWhole.left, rcRow.bottom - after, rcWhole.right, rcRow.bottom), pItem,
                             pPreview);
        // Calls the base class directly, past the depth test in this class's PaintFocusRect.
        if (bFocusRow)
            CExtTreeGridWnd::PaintFocusRect(dc, rcWhole);
    }
}

void CExtReportGridWnd::PaintFocusRect(CDC& dc, const RECT& rect)
{
    // Cells painted inside a row leave the focus to the whole-row rectangle.
    if (m_nPaintDepth == 0)
        CExtTreeGridWnd::PaintFocusRect(dc, rect);
}

// Paints data rows and cells outside the data area through the base class, then adds the indent
// and grid lines. A group row is painted once, over the full width, on top of its first visible
// cell.
void CExtReportGridWnd::PaintCell(CDC& dc, LONG visibleColumn, LONG visibleRow, LONG column, LONG row, const RECT& full,
                                  const RECT& cell, const RECT& range, DWORD areaCode, DWORD highlight)
{
    // Stays NULL outside the data area, which sends header cells down the plain branch below.
    CExtReportGridItem* pItem = areaCode == CExtGridHitTestInfo::AREA_DATA ? GetItemAtRow(row) : NULL;
    // The cell paints its background over the whole rectangle: the indent goes on top.
    const bool bIndent = pItem && IsTreeColumn(column);
    if (pItem == NULL || pItem->GetChildCount() == 0)
    {
        // A preview line makes the cell taller than its drawing: the selection spans both.
        if (pItem && CRect(full) != CRect(cell) && IsCellSelected(column, row))
        {
            CExtPaintManager* pPM = g_PaintManagerHolder.GetPaintManager();
            // Fills the full rectangle before the cell is drawn, so the preview space takes the
            // selection colour too.
            dc.FillSolidRect(&full, pPM->GetColor(HasFocus() ? COLOR_HIGHLIGHT : COLOR_BTNFACE));
            // The focused cell goes back to the window colour, in step with
            // IsCellSelectedForPaint, which reports it as not selected.
            if (IsSingleRowFocus() && GetFocusedCell() == CPoint(column, row))
                dc.FillSolidRect(&cell, pPM->GetColor(COLOR_WINDOW));
        }
        // While this is above zero PaintFocusRect draws nothing. The second counter makes
        // HasGridLines refuse horizontal lines for data cells. Both must be back at their old
        // values after the call, or later painting would lose its focus frame and lines.
        m_nPaintDepth++;
        m_nDataCellPaintDepth += pItem ? 1 : 0;
        CExtTreeGridWnd::PaintCell(dc, visibleColumn, visibleRow, column, row, full, cell, range, areaCode, highlight);
        m_nDataCellPaintDepth -= pItem ? 1 : 0;
        m_nPaintDepth--;
        if (bIndent)
            PaintTreeIndent(dc, pItem, row, full, cell);
        // Data rows get only a bottom line, so nothing crosses a group row's band.
        if (pItem && HasHorzGridLines())
        {
            // Drawn here because the base class was just told to leave horizontal lines out. It
            // closes the cell itself, above any preview space.
            dc.FillSolidRect(CRect(cell.left, cell.bottom - 1, cell.right, cell.bottom), GetGridLineColor());
            // Without styled groups, or under a preview line, the row ends in a line too.
            if (((m_dwReportStyle & RS_STYLED_GROUPS) == 0 || GetPreviewMode()) && HasVertGridLines())
                dc.FillSolidRect(CRect(full.left, full.bottom - 1, full.right, full.bottom), GetGridLineColor());
        }
        return;
    }
    // A group row is one cell over the whole data width, painted by its first visible column.
    if (visibleColumn != 0)
        return;
    CRect rcRow(full);
    // Reaches to the edge of the data area even when the columns end before it.
    rcRow.right = std::max(rcRow.right, m_rcAreas[8].right);
    CRect rcContent(cell);
    rcContent.right = rcRow.right;
    m_nPaintDepth++;
    CExtTreeGridWnd::PaintCell(dc, visibleColumn, visibleRow, column, row, full, cell, range, areaCode, highlight);
    m_nPaintDepth--;
    if (bIndent)
        PaintTreeIndent(dc, pItem, row, full, cell);
    CExtTreeGridDataProvider* pProvider = GetTreeDataProvider();
    CRect rcText(rcContent);
    // The caption starts behind the row's full indent, but never beyond the right edge. With
    // cell.left at 0 and an indent of 32 it starts at 32, or at 31 with vertical grid lines.
    rcText.left = std::min(rcText.right, cell.left + (LONG)pProvider->GetRowIndent((ULONG)row));
    // Over the vertical line that ends the indent.
    if (HasVertGridLines())
        rcText.left--;
    PaintGroupRow(dc, pItem, rcRow, rcText);
}

// Styled group rows have no grid lines at all. Horizontal lines are also refused while PaintCell
// is inside a data cell, since it draws them itself afterwards.
bool CExtReportGridWnd::HasGridLines(bool horz, LONG column, LONG row, DWORD areaCode, DWORD highlight) const
{
    CExtReportGridItem* pItem =
        areaCode == CExtGridHitTestInfo::AREA_DATA ? const_cast<CExtReportGridWnd*>(this)->GetItemAtRow(row) : NULL;
    if ((pItem && pItem->GetChildCount() > 0 && (m_dwReportStyle & RS_STYLED_GROUPS) != 0) ||
        (horz && m_nDataCellPaintDepth > 0))
        return false;
    return CExtTreeGridWnd::HasGridLines(horz, column, row, areaCode, highlight);
}

namespace
{
// Styled group rows by themed colour scheme 1-3: band, caption.
const COLORREF kSchemeBand[3] = {RGB(123, 164, 224), RGB(181, 196, 143), RGB(165, 164, 189)};
const COLORREF kSchemeCaption[3] = {RGB(55, 104, 185), RGB(115, 137, 84), RGB(112, 111, 145)};
const COLORREF kStyledIndent = RGB(253, 238, 201);

// Gives 1 to 3, or 0 for any other scheme. Callers index the colour tables with n - 1, so they
// must test for 0 first.
int ThemeScheme(CExtPaintManager* pPM)
{
    int n = pPM->GetThemeScheme();
    return n >= 1 && n <= 3 ? n : 0;
}
} // namespace

// Paints the indent over the full row height, preview space included, because the cell has already
// covered it with its own background.
void CExtReportGridWnd::PaintTreeIndent(CDC& dc, CExtReportGridItem* pItem, LONG row, const RECT& full,
                                        const RECT& cell)
{
    CExtTreeGridDataProvider* pProvider = GetTreeDataProvider();
    if (pItem == NULL || pProvider == NULL)
        return;
    CExtPaintManager* pPM = g_PaintManagerHolder.GetPaintManager();
    auto indentOf = [&](CExtTreeGridCellNode* p)
    { return p->GetIndent() < 0 ? (LONG)pProvider->GetDefaultIndent() : (LONG)p->GetIndent(); };
    // Ends at the cell's right edge when the tree column is narrower than the indent.
    LONG xRight = std::min((LONG)cell.right, cell.left + (LONG)pProvider->GetRowIndent((ULONG)row));
    if ((m_dwReportStyle & RS_STYLED_GROUPS) != 0)
    {
        // The group's own level is left to PaintGroupRow, which puts the expand button there.
        if (pItem->GetChildCount() > 0)
            xRight -= indentOf(pItem);
        if (xRight > cell.left)
            dc.FillSolidRect(CRect(cell.left, full.top, xRight, full.bottom),
                             ThemeScheme(pPM) ? kStyledIndent : pPM->GetColor(COLOR_BTNFACE));
        return;
    }
    // One column per level, each ending in a one-pixel line of the window colour.
    for (CExtTreeGridCellNode* p = pItem; p && p->GetParentNode() && xRight > cell.left; p = p->GetParentNode())
    {
        // Works from right to left, from the item up to the root. Two levels of 16 with cell.left
        // at 0 give 16 to 32 for the item and 0 to 16 for its parent.
        const LONG xLeft = std::max((LONG)cell.left, xRight - indentOf(p));
        if (xLeft < xRight)
        {
            // The second fill is one pixel narrower, so the window colour stays as the line: for
            // 16 to 32 the face colour covers 16 to 31 and the line is at 31.
            dc.FillSolidRect(CRect(xLeft, full.top, xRight, full.bottom), pPM->GetColor(COLOR_WINDOW));
            dc.FillSolidRect(CRect(xLeft, full.top, xRight - 1, full.bottom), ::GetSysColor(COLOR_BTNFACE));
        }
        xRight = xLeft;
    }
}

COLORREF CExtReportGridWnd::GetGroupBandColor()
{
    CExtPaintManager* pPM = g_PaintManagerHolder.GetPaintManager();
    int n = ThemeScheme(pPM);
    return n ? kSchemeBand[n - 1] : pPM->GetColor(COLOR_BTNSHADOW);
}

// Paints background, band, expand button and caption in that order, each over the one before. It
// starts at the group's own indent level, as PaintTreeIndent has done those to the left.
void CExtReportGridWnd::PaintGroupRow(CDC& dc, CExtReportGridItem* pItem, const RECT& rcRow, const RECT& rcText)
{
    CExtPaintManager* pPM = g_PaintManagerHolder.GetPaintManager();
    const bool bStyled = (m_dwReportStyle & RS_STYLED_GROUPS) != 0;
    // GetFocus can return NULL, which would equal the handle of a grid without a window, hence the
    // second test.
    const bool bFocused = ::GetFocus() == GetSafeHwnd() && GetSafeHwnd() != NULL;
    const LONG nRow = GetItemRow(pItem);
    const bool bSelected = nRow >= 0 && IsCellSelected(0, nRow);
    CExtTreeGridDataProvider* pProvider = GetTreeDataProvider();
    const INT nIndent = pItem->GetIndent() < 0 ? (INT)pProvider->GetDefaultIndent() : pItem->GetIndent();
    // The button gets the last indent level, directly left of the caption: with rcText.left at 32
    // and an indent of 16 it lies from 16 to 32. In styled rows it stays clear of the band below.
    const CRect rcGlyph(rcText.left - nIndent, rcRow.top, rcText.left, rcRow.bottom - (bStyled ? kGroupBand : 0));
    CRect rcFill(rcGlyph.left, rcRow.top, rcRow.right, rcRow.bottom);
    if (bStyled)
        dc.FillSolidRect(rcFill, pPM->GetColor(COLOR_WINDOW));
    else
    {
        dc.FillSolidRect(rcFill, ::GetSysColor(COLOR_BTNFACE));
        // The last pixel row keeps the plain colour. Without focus the fill is the face colour
        // again, so a selected row then looks like the others.
        if (bSelected)
            dc.FillSolidRect(CRect(rcFill.left, rcFill.top, rcFill.right, rcFill.bottom - 1),
                             ::GetSysColor(bFocused ? COLOR_HIGHLIGHT : COLOR_BTNFACE));
        // Lies one pixel above this row, on the bottom line of the row before it, and parts the
        // two.
        dc.FillSolidRect(CRect(rcFill.left, rcFill.top - 1, rcFill.right, rcFill.top), ::GetSysColor(COLOR_WINDOW));
    }
    if (bStyled)
        dc.FillSolidRect(CRect(rcRow.left, rcRow.bottom - kGroupBand, rcRow.right, rcRow.bottom), GetGroupBandColor());
    // Without an indent there is no room for a button.
    if (pItem->GetChildCount() > 0 && nIndent > 0)
        PaintExpandButton(dc, pItem, pItem->IsExpanded(), rcGlyph);
    CString sCaption = GetGroupRowCaption(pItem);
    // Nothing in the device context has been changed yet, so leaving here needs no restoring.
    if (sCaption.IsEmpty())
        return;
    CRect rc(rcText);
    rc.left += 1;
    rc.right -= 3;
    // Centres the caption in the space above the band.
    if (bStyled)
        rc.bottom -= kGroupBand;
    COLORREF clrText;
    if (!bStyled)
        clrText = ::GetSysColor(bSelected && bFocused ? COLOR_HIGHLIGHTTEXT : COLOR_BTNTEXT);
    else if (bSelected && bFocused)
        clrText = pPM->GetColor(ThemeScheme(pPM) ? COLOR_WINDOW : COLOR_HIGHLIGHTTEXT);
    else
    {
        int n = ThemeScheme(pPM);
        clrText = n ? kSchemeCaption[n - 1] : pPM->GetColor(COLOR_BTNSHADOW);
    }
    CFont& font = (m_dwReportStyle & RS_BOLD_GROUP_CAPTIONS) != 0 ? pPM->m_fontDefaultBold : pPM->m_fontDefault;
    CFont* pOld = dc.SelectObject(&font);
    int nOldMode = dc.SetBkMode(TRANSPARENT);
    COLORREF clrOld = dc.SetTextColor(clrText);
    // A caption that is too long ends in an ellipsis, and DT_NOPREFIX keeps an ampersand in a
    // group's text as it is.
    dc.DrawText(sCaption, rc, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_END_ELLIPSIS | DT_NOPREFIX);
    dc.SetTextColor(clrOld);
    dc.SetBkMode(nOldMode);
    dc.SelectObject(pOld);
}

void CExtReportGridWnd::PaintExpandButton(CDC& dc, HTREEITEMGRID hItem, bool bExpanded, const RECT& rcButton)
{
    if ((m_dwReportStyle & RS_STYLED_GROUPS) == 0)
    {
        // Without styled groups the classic square, never the theme's icons.
        m_iconExpanded.Empty();
        // Both icons are dropped on each call without styled groups, so none loaded earlier stays
        // in use after the style is switched off. Switching it on again reloads them.
        m_iconCollapsed.Empty();
    }
    else
    {
        CExtPaintManager* pPM = g_PaintManagerHolder.GetPaintManager();
        // Loaded only while empty, so repeated painting costs one load.
        if (m_iconExpanded.IsEmpty())
            pPM->LoadTreeExpandGlyphBitmap(m_iconExpanded, true, true);
        if (m_iconCollapsed.IsEmpty())
            pPM->LoadTreeExpandGlyphBitmap(m_iconCollapsed, false, true);
    }
    // The base class draws only when both icons are there; with one missing, both states get the
    // hand-drawn square, so they match.
    if (!m_iconExpanded.IsEmpty() && !m_iconCollapsed.IsEmpty())
    {
        CExtTreeGridWnd::PaintExpandButton(dc, hItem, bExpanded, rcButton);
        return;
    }
    const CRect rcArea(rcButton);
    // Centres a 12 by 12 square: in an area 16 wide and 20 high it starts 2 pixels in and 4 down.
    CRect rc(CPoint(rcArea.left + (rcArea.Width() - 12) / 2, rcArea.top + (rcArea.Height() - 12) / 2), CSize(12, 12));
    dc.FillSolidRect(rc, ::GetSysColor(COLOR_BTNFACE));
    dc.Draw3dRect(rc, ::GetSysColor(COLOR_BTNHIGHLIGHT), ::GetSysColor(COLOR_3DDKSHADOW));
    rc.DeflateRect(1, 1);
    dc.Draw3dRect(rc, ::GetSysColor(COLOR_BTNFACE), ::GetSysColor(COLOR_BTNSHADOW));
    // After the two edges a 6 by 6 field is left for the bars: 12 less 1 and then 2 on each side.
    rc.DeflateRect(2, 2);
    const COLORREF clrBar = ::GetSysColor(COLOR_BTNTEXT);
    const LONG yMid = rc.top + rc.Height() / 2, xMid = rc.left + rc.Width() / 2;
    dc.FillSolidRect(CRect(rc.left, yMid, rc.right, yMid + 1), clrBar);
    // The second bar turns the minus of an open group into the plus of a closed one.
    if (!bExpanded)
        dc.FillSolidRect(CRect(xMid, rc.top, xMid + 1, rc.bottom), clrBar);
}

// The base class paints the cells first, then preview lines and the focus frame go over them. The
// text for an empty view follows only when there are no rows.
void CExtReportGridWnd::PaintForeground(CDC& dc, bool focused)
{
    CExtTreeGridWnd::PaintForeground(dc, focused);
    PaintRowOverlays(dc);
    if (CExtTreeGridWnd::GetRowCount() > 0)
        return;
    CRect rc(m_rcAreas[8]);
    rc.DeflateRect(5, 5);
    // The margin takes 5 pixels from each side, so an area of 10 or less in either direction has
    // no room for text.
    if (m_rcAreas[8].Width() <= 10 || m_rcAreas[8].Height() <= 10 || rc.IsRectEmpty())
        return;
    CExtPaintManager* pPM = g_PaintManagerHolder.GetPaintManager();
    HGDIOBJ hOldFont = ::SelectObject(dc.GetSafeHdc(), GetGridFont());
    int nOldMode = dc.SetBkMode(TRANSPARENT);
    COLORREF clrOld = dc.SetTextColor(pPM->GetColor(COLOR_BTNTEXT));
    CString sText = GetEmptyViewText();
    // Centred as a block: measure, then place.
    CRect rcMeasure(rc);
    // Changes only the copy. The wrapping flags must match those of the drawing call below, or the
    // measured height would be wrong.
    dc.DrawText(sText, rcMeasure, DT_CENTER | DT_WORDBREAK | DT_NOPREFIX | DT_CALCRECT);
    // With rc from 5 to 105 and a text 26 high, the block lies from 5 + 37 = 42 to 5 + 63 = 68.
    CRect rcDraw(rc.left, rc.top + (rc.Height() - rcMeasure.Height()) / 2, rc.right,
                 rc.top + (rc.Height() + rcMeasure.Height()) / 2);
    dc.DrawText(sText, rcDraw, DT_CENTER | DT_WORDBREAK | DT_NOPREFIX);
    dc.SetTextColor(clrOld);
    dc.SetBkMode(nOldMode);
    ::SelectObject(dc.GetSafeHdc(), hOldFont);
}

// Returns true once something was painted. The paint manager is asked first when the grid uses its
// colours; the built-in picture comes second and only with styled groups.
bool CExtReportGridWnd::PaintHeaderBackground(CDC& dc, const RECT& rc, CObject* pSource)
{
    if ((GetScrollItemStyleEx() & GRIDEX_PM_COLORS) != 0 &&
        g_PaintManagerHolder->PaintReportGridHeaderBackground(dc, rc, pSource))
        return true;
    CExtBitmap& bmp = GetHeaderBitmap();
    if ((m_dwReportStyle & RS_STYLED_GROUPS) == 0 || bmp.IsEmpty())
        return false;
    const RECT rcKeep = {0, 0, 0, 4};
    return bmp.DrawSkinPartsRect(dc.GetSafeHdc(), rc, rcKeep, 2, true, false, SRCCOPY);
}

CString CExtReportGridWnd::GetSortByTipText(CExtReportGridColumn* pColumn)
{
    CString sFormat, sTip;
    if (!sFormat.LoadString(30500))
        sFormat = _T("Sort by: %s");
    // The loaded string is used as a format, so a translation must keep exactly one %s. A NULL
    // column gives an empty name.
    sTip.Format(sFormat, pColumn ? (LPCTSTR)pColumn->GetName() : _T(""));
    return sTip;
}

bool CExtReportGridWnd::OnGetTooltipText(const CExtGridCell& cell, const CExtGridHitTestInfo& hit, CString& text)
{
    // The cast gives NULL for cells that are not columns, and those get the base class's tip.
    const CExtReportGridColumn* pColumn = dynamic_cast<const CExtReportGridColumn*>(&cell);
    const DWORD dwFlags = hit.m_dwAreaFlags;
    const bool bTopHeader = (dwFlags & 0x10F) == GRID_AREA_TOP && (dwFlags & CExtGridHitTestInfo::EDGE_MASK) == 0;
    if (pColumn == NULL || !bTopHeader)
        return CExtTreeGridWnd::OnGetTooltipText(cell, hit, text);
    // Returns false without asking the base class, so the header button and unsortable columns
    // show no tip from here.
    if ((dwFlags & CExtGridHitTestInfo::PART_BUTTON) != 0 || !pColumn->IsSortable())
        return false;
    text = GetSortByTipText(const_cast<CExtReportGridColumn*>(pColumn));
    return true;
}

void CExtReportGridWnd::PaintArea(CDC& dc, const RECT& rect, DWORD areaCode)
{
    CExtTreeGridWnd::PaintArea(dc, rect, areaCode);
    // The result is not needed: when nothing was painted, the base class's background stays.
    if (areaCode == GRID_AREA_TOP)
        PaintHeaderBackground(dc, rect, this);
}

bool CExtReportGridWnd::IsCellSelectedForPaint(LONG column, LONG row) const
{
    // With single-row focus the focused cell stands out of its selected row.
    if (IsSingleRowFocus() && GetFocusedCell() == CPoint(column, row))
        return false;
    return CExtTreeGridWnd::IsCellSelectedForPaint(column, row);
}

COLORREF CExtReportGridWnd::OnGetTextColor(const CExtGridCell& cell, CDC* dc, LONG column, LONG row, INT columnType,
                                           INT rowType, DWORD areaFlags, DWORD highlight)
{
    // The focused cell lies on the window colour inside its selected row, so it takes the normal
    // text colour instead of the selection's.
    if (IsSingleRowFocus() && columnType == 0 && rowType == 0 && GetFocusedCell() == CPoint(column, row))
        return g_PaintManagerHolder.GetPaintManager()->GetColor(COLOR_BTNTEXT);
    return CExtTreeGridWnd::OnGetTextColor(cell, dc, column, row, columnType, rowType, areaFlags, highlight);
}

bool CExtReportGridWnd::OnPaintCellBackground(const CExtGridCell& cell, CDC& dc, LONG visibleColumn, LONG visibleRow,
                                              LONG column, LONG row, INT columnType, INT rowType,
                                              const RECT& rcCellExtra, const RECT& rcCell, const RECT& range,
                                              DWORD areaFlags, DWORD highlight)
{
    // Painted already: data cells by the row painting, styled header cells by the header picture.
    if ((columnType == 0 && rowType == 0) ||
        ((m_dwReportStyle & RS_STYLED_GROUPS) != 0 && columnType == 0 && rowType < 0))
        return true;
    return CExtTreeGridWnd::OnPaintCellBackground(cell, dc, visibleColumn, visibleRow, column, row, columnType, rowType,
                                                  rcCellExtra, rcCell, range, areaFlags, highlight);
}

// Sets an item's height to that of its tallest cell. The base class walks the cells and reports
// each size to OnBestFitRowMeasure, which collects the maximum in m_nFittedRowHeight.
bool CExtReportGridWnd::BestFitRow(LONG row, INT rowType, bool outer, bool data, bool visibleOnly, bool redraw)
{
    CExtReportGridItem* pItem = rowType == 0 ? GetItemAtRow(row) : NULL;
    if (pItem == NULL)
        return CExtTreeGridWnd::BestFitRow(row, rowType, outer, data, visibleOnly, redraw);
    // The item holds its row's height: the grid measures, the item keeps the
    // tallest cell; its extra space comes on top by itself.
    const INT nOld = m_nFittedRowHeight;
    // Zero switches the collecting on, as OnBestFitRowMeasure ignores a negative value. The old
    // value is put back after the walk.
    m_nFittedRowHeight = 0;
    // No redraw yet: the new height is not in the item until SetExtent below.
    CExtTreeGridWnd::BestFitRow(row, rowType, outer, data, visibleOnly, false);
    const INT nHeight = m_nFittedRowHeight;
    m_nFittedRowHeight = nOld;
    // With nothing measured the item keeps the height it had.
    if (nHeight <= 0)
        return false;
    pItem->SetExtent(nHeight);
    if (redraw && GetSafeHwnd())
    {
        RecalcBarsLayout(NULL, true);
        UpdateScrollBars();
        Invalidate();
    }
    return true;
}

void CExtReportGridWnd::OnBestFitRowMeasure(LONG column, LONG row, INT columnType, INT rowType, CSize& size)
{
    CExtTreeGridWnd::OnBestFitRowMeasure(column, row, columnType, rowType, size);
    // Heights of 17, 21 and 19 leave 21. A negative value means no item's row is being fitted, so
    // nothing is collected.
    if (m_nFittedRowHeight >= 0)
        m_nFittedRowHeight = std::max(m_nFittedRowHeight, (INT)size.cy);
}
