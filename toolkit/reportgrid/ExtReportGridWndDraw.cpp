// CExtReportGridWnd: group rows, their extra height, and the empty-view text.
#include "ExtReportGridWnd.h"

#include <algorithm>

#include "ToolkitArt.h"
#include "paint/PaintManager.h"

namespace
{
// Styled group rows: extra space above and below, and the bottom band.
const INT kGroupSpaceAbove = 12, kGroupSpaceBelow = 4, kGroupBand = 2;
} // namespace

CExtBitmap& CExtReportGridWnd::GetHeaderBitmap()
{
    static CExtBitmap s_bmp;
    if (s_bmp.IsEmpty())
        s_bmp.LoadFromBuffer(g_arrReportGridHeaderBitmap[0], (UINT)sizeof(g_arrReportGridHeaderBitmap[0]));
    return s_bmp;
}

bool CExtReportGridWnd::GetRowExtraSpace(CExtReportGridItem* pItem, INT& nValue, bool bWhich)
{
    nValue = 0;
    if (pItem == NULL || pItem->GetChildCount() == 0 || (m_dwReportStyle & RS_STYLED_GROUPS) == 0)
        return false;
    nValue = bWhich ? kGroupSpaceBelow : kGroupSpaceAbove;
    return true;
}

void CExtReportGridWnd::PaintCell(CDC& dc, LONG visibleColumn, LONG visibleRow, LONG column, LONG row, const RECT& full,
                                  const RECT& cell, const RECT& range, DWORD areaCode, DWORD highlight)
{
    CExtReportGridItem* pItem = areaCode == CExtGridHitTestInfo::AREA_DATA ? GetItemAtRow(row) : NULL;
    if (pItem == NULL || pItem->GetChildCount() == 0)
    {
        m_nPaintDepth++;
        m_nDataCellPaintDepth += pItem ? 1 : 0;
        CExtTreeGridWnd::PaintCell(dc, visibleColumn, visibleRow, column, row, full, cell, range, areaCode, highlight);
        m_nDataCellPaintDepth -= pItem ? 1 : 0;
        m_nPaintDepth--;
        // Data rows get only a bottom line, so nothing crosses a group row's band.
        if (pItem && HasHorzGridLines())
            dc.FillSolidRect(CRect(cell.left, cell.bottom - 1, cell.right, cell.bottom), GetGridLineColor());
        return;
    }
    // A group row is one cell over the whole data width, painted by its first visible column.
    if (visibleColumn != 0)
        return;
    CRect rcRow(full);
    rcRow.right = std::max(rcRow.right, m_rcAreas[8].right);
    CRect rcContent(cell);
    rcContent.right = rcRow.right;
    m_nPaintDepth++;
    CExtTreeGridWnd::PaintCell(dc, visibleColumn, visibleRow, column, row, full, cell, range, areaCode, highlight);
    m_nPaintDepth--;
    CExtTreeGridDataProvider* pProvider = GetTreeDataProvider();
    INT nIndent = pItem->GetIndent() < 0 ? pProvider->GetDefaultIndent() : pItem->GetIndent();
    CRect rcText(rcContent);
    rcText.left = std::min(rcText.right, cell.left + (LONG)pProvider->GetRowIndent((ULONG)row));
    (void)nIndent;
    PaintGroupRow(dc, pItem, rcRow, rcText);
}

bool CExtReportGridWnd::HasGridLines(bool horz, LONG column, LONG row, DWORD areaCode, DWORD highlight) const
{
    CExtReportGridItem* pItem =
        areaCode == CExtGridHitTestInfo::AREA_DATA ? const_cast<CExtReportGridWnd*>(this)->GetItemAtRow(row) : NULL;
    if ((pItem && pItem->GetChildCount() > 0) || (horz && m_nDataCellPaintDepth > 0))
        return false;
    return CExtTreeGridWnd::HasGridLines(horz, column, row, areaCode, highlight);
}

void CExtReportGridWnd::PaintGroupRow(CDC& dc, CExtReportGridItem* pItem, const RECT& rcRow, const RECT& rcText)
{
    CExtPaintManager* pPM = g_PaintManagerHolder.GetPaintManager();
    bool bStyled = (m_dwReportStyle & RS_STYLED_GROUPS) != 0;
    CRect rcFill(rcText.left, rcRow.top, rcRow.right, rcRow.bottom);
    dc.FillSolidRect(rcFill, pPM->GetColor(bStyled ? COLOR_WINDOW : COLOR_BTNFACE));
    if (bStyled)
        dc.FillSolidRect(CRect(rcRow.left, rcRow.bottom - kGroupBand, rcRow.right, rcRow.bottom), pPM->GetColor(16));
    CString sCaption = GetGroupRowCaption(pItem);
    if (sCaption.IsEmpty())
        return;
    CRect rc(rcText);
    rc.left += 1;
    rc.right -= 3;
    if (bStyled)
        rc.bottom -= kGroupBand;
    CFont& font = (m_dwReportStyle & RS_BOLD_GROUP_CAPTIONS) != 0 ? pPM->m_fontDefaultBold : pPM->m_fontDefault;
    CFont* pOld = dc.SelectObject(&font);
    int nOldMode = dc.SetBkMode(TRANSPARENT);
    COLORREF clrOld = dc.SetTextColor(pPM->GetColor(bStyled ? 16 : COLOR_BTNTEXT));
    dc.DrawText(sCaption, rc, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_END_ELLIPSIS | DT_NOPREFIX);
    dc.SetTextColor(clrOld);
    dc.SetBkMode(nOldMode);
    dc.SelectObject(pOld);
}

void CExtReportGridWnd::PaintForeground(CDC& dc, bool focused)
{
    CExtTreeGridWnd::PaintForeground(dc, focused);
    if (CExtTreeGridWnd::GetRowCount() > 0)
        return;
    CRect rc(m_rcAreas[8]);
    rc.DeflateRect(5, 5);
    if (m_rcAreas[8].Width() <= 10 || m_rcAreas[8].Height() <= 10 || rc.IsRectEmpty())
        return;
    CExtPaintManager* pPM = g_PaintManagerHolder.GetPaintManager();
    CFont* pOld = dc.SelectObject(&pPM->m_fontDefault);
    int nOldMode = dc.SetBkMode(TRANSPARENT);
    COLORREF clrOld = dc.SetTextColor(pPM->GetColor(COLOR_WINDOWTEXT));
    CString sText = GetEmptyViewText();
    // Centred as a block: measure, then place.
    CRect rcMeasure(rc);
    dc.DrawText(sText, rcMeasure, DT_CENTER | DT_WORDBREAK | DT_NOPREFIX | DT_CALCRECT);
    CRect rcDraw(rc.left, rc.top + (rc.Height() - rcMeasure.Height()) / 2, rc.right,
                 rc.top + (rc.Height() + rcMeasure.Height()) / 2);
    dc.DrawText(sText, rcDraw, DT_CENTER | DT_WORDBREAK | DT_NOPREFIX);
    dc.SetTextColor(clrOld);
    dc.SetBkMode(nOldMode);
    dc.SelectObject(pOld);
}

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
    sTip.Format(sFormat, pColumn ? (LPCTSTR)pColumn->GetName() : _T(""));
    return sTip;
}

bool CExtReportGridWnd::OnGetTooltipText(const CExtGridCell& cell, const CExtGridHitTestInfo& hit, CString& text)
{
    const CExtReportGridColumn* pColumn = dynamic_cast<const CExtReportGridColumn*>(&cell);
    const DWORD dwFlags = hit.m_dwAreaFlags;
    const bool bTopHeader = (dwFlags & 0x10F) == GRID_AREA_TOP && (dwFlags & CExtGridHitTestInfo::EDGE_MASK) == 0;
    if (pColumn == NULL || !bTopHeader)
        return CExtTreeGridWnd::OnGetTooltipText(cell, hit, text);
    if ((dwFlags & CExtGridHitTestInfo::PART_BUTTON) != 0 || !pColumn->IsSortable())
        return false;
    text = GetSortByTipText(const_cast<CExtReportGridColumn*>(pColumn));
    return true;
}

void CExtReportGridWnd::PaintArea(CDC& dc, const RECT& rect, DWORD areaCode)
{
    CExtTreeGridWnd::PaintArea(dc, rect, areaCode);
    if (areaCode == GRID_AREA_TOP)
        PaintHeaderBackground(dc, rect, this);
}
