// CExtGridCell: the tip text of a hovered cell, shown in the shared tip window
// or the grid's tooltip control, and the content-expand popup that shows a
// cut-off text in full over the cell.
#include "ExtGridCell.h"
#include "ExtGridWnd.h"
#include "menus/PopupTipWnd.h"
#include "paint/PaintManager.h"

namespace
{
// One tool id serves whichever cell is hovered, so the control holds at most one cell tool for the
// grid, moved and retexted by UpdateTooltip.
const UINT_PTR kCellToolId = 1;
// Popup input: clicks, wheel and moves close it; it paints through its owner.
const DWORD kExpandFlags = 0x03EFE85F;
} // namespace

bool CExtGridCell::GetTooltipText(CString& strText, const CExtGridWnd& wndGrid, const CExtGridHitTestInfo& htInfo) const
{
    // A button keeps the text its caller prepared.
    if ((htInfo.m_dwAreaFlags & CExtGridHitTestInfo::PART_BUTTON) != 0)
        return !strText.IsEmpty();
    // When the grid's hook answers true its text stands, even an empty one, which means no tip.
    // Only otherwise does the cell's own text serve.
    if (const_cast<CExtGridWnd&>(wndGrid).OnGetTooltipText(*this, htInfo, strText))
        return !strText.IsEmpty();
    strText.Empty();
    GetText(strText);
    return !strText.IsEmpty();
}

bool CExtGridCell::OnShowTooltip(CExtGridWnd& wndGrid, const CExtGridHitTestInfo& htInfo)
{
    CString text;
    GetTooltipText(text, wndGrid, htInfo);
    CExtPopupMenuTipWnd* tip = wndGrid.GetTipWnd();
    if (text.IsEmpty() || tip == NULL)
        return false;
    // Takes down any MFC tooltip still showing, so that it doesn't stand beside the tip window.
    CWnd::CancelToolTips();
    CRect area = htInfo.m_rcItem;
    wndGrid.ClientToScreen(&area);
    tip->SetText(text);
    wndGrid.ShowTipWnd(*tip, area);
    return true;
}

bool CExtGridCell::UpdateTooltip(CExtGridWnd& wndGrid, const CExtGridHitTestInfo& htInfo)
{
    CToolTipCtrl& ctrl = wndGrid.m_wndToolTip;
    if (ctrl.GetSafeHwnd() == NULL)
        return false;
    CString text;
    GetTooltipText(text, wndGrid, htInfo);
    if (text.IsEmpty())
    {
        // The tool of a previously hovered cell would go on showing its old text here, so it is
        // removed.
        ctrl.DelTool(&wndGrid, kCellToolId);
        CWnd::CancelToolTips();
        return false;
    }
    // The one tool keeps a text while it exists.
    CString current;
    // An empty answer is taken to mean that the tool does not exist yet; a tool is added only with
    // a non-empty text, which makes this test work.
    ctrl.GetText(current, &wndGrid, kCellToolId);
    if (!current.IsEmpty())
    {
        ctrl.UpdateTipText(text, &wndGrid, kCellToolId);
        ctrl.SetToolRect(&wndGrid, kCellToolId, &htInfo.m_rcItem);
        return true;
    }
    return ctrl.AddTool(&wndGrid, text, &htInfo.m_rcItem, kCellToolId) != FALSE;
}

// Opens the popup only if the text is cut off by its cell, its part or the grid's client area.
// False means nothing was opened.
bool CExtGridCell::OnHoverExpand(CExtGridWnd& wndGrid, const CExtGridHitTestInfo& htInfo)
{
    CRect part = htInfo.m_rcPart;
    if ((GetStyleEx() & 0x8) != 0 || IsEmpty() || wndGrid.m_hWndInplaceEditor != NULL ||
        (htInfo.m_dwAreaFlags & CExtGridHitTestInfo::PART_TEXT) == 0 || part.IsRectEmpty())
        return false;
    LONG column = htInfo.m_nColNo, row = htInfo.m_nRowNo;
    INT columnType = htInfo.GetColumnType(), rowType = htInfo.GetRowType();
    DWORD area = htInfo.m_dwAreaFlags;
    CClientDC dc(&wndGrid);
    CSize needed =
        Measure(wndGrid, dc, htInfo.m_nVisibleColNo, htInfo.m_nVisibleRowNo, column, row, columnType, rowType, area, 0);
    CRect cell = htInfo.m_rcItem;
    // Both directions must fit: a cell of 80 by 20 that needs 95 by 16 goes on, because its width
    // is too small.
    if (cell.Width() >= needed.cx && cell.Height() >= needed.cy)
        return false;
    CSize text = MeasureText(wndGrid, dc, column, row, columnType, rowType, 0);
    UINT flags = GetDrawTextFlags(wndGrid, column, row, columnType, rowType, area, 0, false);
    // Places the full text where the cell draws it, so the popup lies over the visible piece.
    // Centred text 60 wide in a part from 10 to 50 starts at 10 + (40 - 60) / 2 = 0 and sticks out
    // evenly on both sides.
    LONG x = (flags & DT_RIGHT) != 0    ? part.right - text.cx
             : (flags & DT_CENTER) != 0 ? part.left + (part.Width() - text.cx) / 2
                                        : part.left;
    LONG y = (flags & DT_BOTTOM) != 0    ? part.bottom - text.cy
             : (flags & DT_VCENTER) != 0 ? part.top + (part.Height() - text.cy) / 2
                                         : part.top;
    CRect popup(x, y, x + text.cx, y + text.cy);
    CRect client;
    wndGrid.GetClientRect(&client);
    CRect inside;
    // No popup is needed when the text lies wholly in its part and that part wholly in the client
    // area. The second test catches a cell scrolled partly out of view.
    if (inside.IntersectRect(&popup, &part) && inside == popup && inside.IntersectRect(&part, &client) &&
        inside == part)
        return false;
    // Room for the frame and its padding; PaintExpanded takes the same 2 pixels off again, so the
    // two must agree.
    popup.InflateRect(2, 2);
    CExtContentExpandWnd& expand = wndGrid.m_wndContentExpand;
    const int shadow = ExpandShadowSize();
    // Without a layered shadow window the popup paints its shadow itself.
    const bool layered = expand.m_ctrlShadow.IsAvailable();
    if (!layered)
    {
        popup.right += shadow;
        popup.bottom += shadow;
    }
    // Monitor bounds are in screen coordinates, so the rectangle is converted for the alignment
    // and then back to the grid's client coordinates for Activate.
    wndGrid.ClientToScreen(&popup);
    popup = CExtPaintManager::AlignRectToMonitor(popup);
    wndGrid.ScreenToClient(&popup);
    if (!expand.Activate(popup, &wndGrid, kExpandFlags))
        return false;
    // The shadow needs the popup's window, so it can be created only after Activate, and only if
    // it doesn't exist yet.
    if (layered && expand.GetSafeHwnd() != NULL && expand.m_ctrlShadow.GetSafeHwnd() == NULL)
        expand.m_ctrlShadow.Create(expand.GetSafeHwnd(), shadow);
    return true;
}

// Used both to widen the popup and to paint it, so that the strip added matches the strip taken
// off.
int CExtGridCell::ExpandShadowSize()
{
    return g_PaintManagerHolder->GetTipShadowSize();
}

bool CExtGridCell::PaintExpanded(CExtGridWnd& wndGrid, CDC& dc, const CExtGridHitTestInfo& htInfo,
                                 const RECT& rcPopup) const
{
    CRect rc = rcPopup;
    // Without a shadow window the popup was made larger at the right and bottom; that strip is
    // left out of the box and holds the painted shadow.
    if (wndGrid.m_wndContentExpand.m_ctrlShadow.GetSafeHwnd() == NULL)
    {
        const int shadow = ExpandShadowSize();
        rc.right -= shadow;
        rc.bottom -= shadow;
        CExtWndShadow painted;
        painted.Paint(g_PaintManagerHolder.GetPaintManager(), dc, rc, CRect(0, 0, 0, 0), CRect(0, 0, 0, 0), shadow, 75,
                      100, false, false);
    }
    dc.FillSolidRect(&rc, wndGrid.GetThemeColor(COLOR_INFOBK));
    COLORREF frame = wndGrid.GetThemeColor(COLOR_3DDKSHADOW);
    dc.Draw3dRect(&rc, frame, frame);
    // Undoes the inflation from OnHoverExpand, leaving the text the rectangle it was measured for.
    rc.DeflateRect(2, 2);
    HGDIOBJ oldFont = ::SelectObject(dc.GetSafeHdc(), wndGrid.GetGridFont());
    // Transparent mode keeps the text from painting its own background over the fill.
    int oldMode = dc.SetBkMode(TRANSPARENT);
    PaintText(wndGrid, dc, htInfo.m_nColNo, htInfo.m_nRowNo, htInfo.GetColumnType(), htInfo.GetRowType(), rc,
              htInfo.m_dwAreaFlags, 0);
    // The DC belongs to the caller, so its mode and font are put back.
    dc.SetBkMode(oldMode);
    ::SelectObject(dc.GetSafeHdc(), oldFont);
    return true;
}
