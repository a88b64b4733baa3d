// CExtStatusControlBar: painting through the paint manager, the size grip
// and the borders.
#include "ExtStatusControlBar.h"

#include "MemoryDC.h"
#include "PaintManager.h"
#include "PaintRecords.h"

namespace
{
// Draws the status bar in one of two modes, chosen by the kOptPmPainting option: through the
// installed paint manager, or by the platform control. Screen painting and printing meet in
// DoPaint, which lays down the background, then each pane with its separator, and last the size
// grip. The frame around the client area is drawn apart from that, by OnNcPaint on screen and by
// PrintInto for a print request. Colours are refreshed with SyncColors before drawing, and the
// manager is fetched anew through this helper and tested for NULL before use.
CExtPaintManager* Pm()
{
    return g_PaintManagerHolder.GetPaintManager();
}
} // namespace

void CExtStatusControlBar::OnPaint()
{
    // While bit 0 of the lock is set nothing is drawn, but the area must still be validated, or
    // Windows would keep sending WM_PAINT.
    if ((m_nPaintLock & 1) != 0)
    {
        ValidateRect(NULL);
        return;
    }
    if (!IsPmMode())
    {
        Default();
        return;
    }
    CPaintDC dc(this);
    DoPaint(&dc);
}

BOOL CExtStatusControlBar::OnEraseBkgnd(CDC* pDC)
{
    // Claiming the erase is done avoids flicker, since DoPaint covers the whole client area with
    // its own background.
    if (IsPmMode())
        return TRUE;
    return CStatusBar::OnEraseBkgnd(pDC);
}

void CExtStatusControlBar::OnNcPaint()
{
    if (!IsPmMode())
    {
        Default();
        return;
    }
    SyncColors();
    CWindowDC dc(this);
    CRect rcWnd, rcClient;
    GetWindowRect(&rcWnd);
    GetClientRect(&rcClient);
    ClientToScreen(&rcClient);
    // Both rectangles move from screen to window coordinates, the client one first because the
    // next call zeroes the corner it is measured from. With the window at (100,500) and the client
    // area at (102,503), the client rectangle ends up starting at (2,3).
    rcClient.OffsetRect(-rcWnd.TopLeft());
    rcWnd.OffsetRect(-rcWnd.TopLeft());
    dc.ExcludeClipRect(&rcClient);
    CExtPaintManager::BarBordersPaintRec rec(this, CExtPaintManager::BarBordersPaintRec::BORDER_STATUS_BAR,
                                             GetBarStyle(), rcWnd);
    if (CExtPaintManager* pm = Pm())
        pm->PaintControlBarBorders(dc, rec);
}

void CExtStatusControlBar::DrawBorders(CDC* pDC, CRect& rect)
{
    CExtPaintManager::BarBordersPaintRec rec(this, CExtPaintManager::BarBordersPaintRec::BORDER_STATUS_BAR,
                                             GetBarStyle(), rect);
    if (CExtPaintManager* pm = Pm())
        pm->PaintControlBarBorders(*pDC, rec);
}

void CExtStatusControlBar::DoPaint(CDC* pDC)
{
    SyncColors();
    CRect client;
    GetClientRect(&client);
    CExtPaintManager::ExcludeChildAreas(pDC->GetSafeHdc(), m_hWnd);
    CExtMemoryDC dc(pDC, &client, 3);
    // Only the pane texts are brought up to date here, not the pane rectangles.
    UpdateAllPanes(FALSE, TRUE);
    PaintStatusBackground(dc, CRect(CPoint(0, 0), client.Size()));
    CRect grip;
    if (IsParentResizable())
    {
        // The grip takes a strip as wide as a vertical scroll bar at the right edge: 783 to 800
        // for an 800 pixel client area and a 17 pixel bar. It is clipped out only after the
        // background is painted, so the background lies under the grip while panes cannot draw
        // into it.
        grip = client;
        grip.left = grip.right - ::GetSystemMetrics(SM_CXVSCROLL);
        dc.ExcludeClipRect(&grip);
    }
    CExtPaintManager* pm = Pm();
    CFont* oldFont = NULL;
    int oldMode = 0;
    COLORREF oldColor = 0;
    const bool pmMode = IsPmMode() && pm != NULL;
    if (pmMode)
    {
        oldFont = dc.SelectObject(pm->GetDefaultFont(this));
        oldMode = dc.SetBkMode(TRANSPARENT);
        oldColor = dc.SetTextColor(m_clrText);
    }
    const bool separators = pmMode && AreSeparatorsVisible();
    CRect prev;
    for (int i = 0; i < GetCount(); i++)
    {
        const CRect rc = GetPaneRect(i);
        HICON icon = (m_nOptions & kOptNoIcons) != 0 ? NULL : (HICON)SendMessage(SB_GETICON, i);
        PaintPaneBackground(dc, i, rc);
        const CString text = GetPaneText(i);
        PaintPane(dc, i, rc, GetPaneStyle(i), icon, text.IsEmpty() ? NULL : (LPCTSTR)text, GetPaneTextFormat(i));
        // A separator belongs between two panes, so the first pane gets none and prev carries the
        // last rectangle forward.
        if (separators && i > 0)
            PaintPaneSeparator(dc, i, prev, rc);
        prev = rc;
    }
    if (pmMode)
    {
        dc.SelectObject(oldFont);
        dc.SetBkMode(oldMode);
        dc.SetTextColor(oldColor);
    }
    // The rectangle stays empty unless the parent is resizable. The clip region has to go first
    // because it still shuts out the grip strip.
    if (!grip.IsRectEmpty())
    {
        dc.SelectClipRgn(NULL);
        PaintSizeGrip(dc, grip);
    }
}

void CExtStatusControlBar::PaintStatusBackground(CDC& dc, const CRect& rc)
{
    CExtPaintManager* pm = Pm();
    if (IsPmMode() && pm != NULL)
    {
        // The manager may paint the bar itself, then the inherited dock area background is tried,
        // and the plain colour is the last resort.
        if (pm->PaintStatusBarBackground(dc, rc, this))
            return;
        if (pm->IsInheritedBackgroundEnabled(this) && pm->PaintBarAreaBackground(true, dc, this))
            return;
        dc.FillSolidRect(&rc, m_clrBack);
        return;
    }
    dc.FillSolidRect(&rc, m_clrBack);
    // With a DC in wParam the common control draws itself into that DC, here on top of the fill.
    DefWindowProc(WM_PAINT, (WPARAM)dc.GetSafeHdc(), 0);
}

void CExtStatusControlBar::PaintPaneBackground(CDC& dc, int nIndex, const CRect& rc)
{
    const COLORREF back = GetPaneBkColor(nIndex);
    // COLORREF(-1) stands for "no colour of its own" and leaves the pane to the manager.
    if (back != COLORREF(-1))
    {
        dc.FillSolidRect(&rc, back);
        return;
    }
    if (CExtPaintManager* pm = Pm())
        pm->PaintStatusBarPane(dc, nIndex, rc, this);
}

void CExtStatusControlBar::PaintPane(CDC& dc, int nIndex, const CRect& rcPane, UINT nStyle, HICON hIcon, LPCTSTR text,
                                     UINT nFormat)
{
    CExtPaintManager* pm = Pm();
    const bool pmMode = IsPmMode() && pm != NULL;
    const bool disabled = (nStyle & SBPS_DISABLED) != 0;
    if (pmMode)
    {
        const COLORREF color = GetPaneTextColor(nIndex, !disabled);
        // A manager that returns true has finished the pane: the icon, the text and also the
        // border at the end of this method are skipped.
        if (pm->PaintStatusBarPaneText(dc, nIndex, rcPane, nStyle, hIcon, text, nFormat, color, this))
            return;
        CRect rcText(rcPane);
        if (hIcon != NULL)
        {
            ICONINFO ii = {};
            BITMAP bm = {};
            // GetIconInfo hands out new bitmaps that the caller must delete, otherwise every
            // repaint would leak GDI objects.
            if (::GetIconInfo(hIcon, &ii))
            {
                ::GetObject(ii.hbmColor != NULL ? ii.hbmColor : ii.hbmMask, sizeof(bm), &bm);
                if (ii.hbmColor != NULL)
                    ::DeleteObject(ii.hbmColor);
                if (ii.hbmMask != NULL)
                    ::DeleteObject(ii.hbmMask);
            }
            // A monochrome icon has no colour bitmap and stacks two masks in one, so a mask 32
            // high means an icon 16 high. In a pane 22 high that icon starts 3 pixels below the
            // top.
            const int cy = ii.hbmColor != NULL ? bm.bmHeight : bm.bmHeight / 2;
            ::DrawIconEx(dc, rcPane.left + 1, rcPane.top + (rcPane.Height() - cy) / 2, hIcon, bm.bmWidth, cy, 0, NULL,
                         DI_NORMAL);
            rcText.left += bm.bmWidth + 1;
        }
        const bool skip = (disabled && IsHidingDisabledText()) || text == NULL || *text == 0;
        if (!skip)
        {
            rcText.DeflateRect(2, 0);
            COLORREF color = GetPaneTextColor(nIndex, !disabled);
            if (color == COLORREF(-1) && disabled)
                color = m_clrTextDisabled;
            // Without a colour of its own, enabled text keeps the m_clrText that DoPaint selected,
            // and restoring it afterwards changes nothing.
            const COLORREF old = color != COLORREF(-1) ? dc.SetTextColor(color) : dc.GetTextColor();
            dc.DrawText(text, -1, &rcText, nFormat);
            dc.SetTextColor(old);
        }
    }
    // Separators replace pane borders in manager mode. Otherwise the first pane follows the bar
    // option and ignores SBPS_NOBORDERS, which decides for the others.
    const bool border = !(pmMode && AreSeparatorsVisible()) &&
                        (nIndex == 0 ? (m_nOptions & kOptFirstPaneBorder) != 0 : (nStyle & SBPS_NOBORDERS) == 0);
    if (border && pm != NULL)
    {
        CExtPaintManager::BarBordersPaintRec rec(this, CExtPaintManager::BarBordersPaintRec::BORDER_STATUS_PANE,
                                                 GetBarStyle(), rcPane);
        pm->PaintControlBarBorders(dc, rec);
    }
}

void CExtStatusControlBar::PaintSizeGrip(CDC& dc, const CRect& rc)
{
    // In manager mode the background painted earlier already shows here. The fill comes before the
    // visibility test, so a hidden grip still leaves a clean strip.
    if (!IsPmMode())
        dc.FillSolidRect(&rc, m_clrBack);
    if (!IsSizeGripVisible())
        return;
    CRect moved(rc);
    moved.OffsetRect(-1, -1);
    if (CExtPaintManager* pm = Pm())
        pm->PaintResizingGripper(dc, moved, this);
}

void CExtStatusControlBar::PaintPaneSeparator(CDC& dc, int nIndex, const CRect& rcPrev, const CRect& rc)
{
    CExtPaintManager* pm = Pm();
    if (pm == NULL || pm->PaintStatusBarSeparator(dc, nIndex, rcPrev, rc, this))
        return;
    // The fallback line fills the space between the panes, one pixel short at top and bottom: a
    // pane ending at 100 and one from 102, spanning 2 to 20, give (100,3)-(102,19).
    CRect gap(rcPrev.right, rc.top + 1, rc.left, rc.bottom - 1);
    pm->PaintSeparatorLine(dc, gap, true, true, this);
}

LRESULT CExtStatusControlBar::PrintInto(HDC hDC, LPARAM flags)
{
    CDC* pDC = CDC::FromHandle(hDC);
    CRect rcWnd, rcClient;
    GetWindowRect(&rcWnd);
    GetClientRect(&rcClient);
    ClientToScreen(&rcClient);
    const CPoint offset = rcClient.TopLeft() - rcWnd.TopLeft();
    if ((flags & PRF_NONCLIENT) != 0)
    {
        const int saved = pDC->SaveDC();
        CRect whole(CPoint(0, 0), rcWnd.Size());
        pDC->ExcludeClipRect(CRect(offset, rcClient.Size()));
        CExtPaintManager::BarBordersPaintRec rec(this, CExtPaintManager::BarBordersPaintRec::BORDER_STATUS_BAR,
                                                 GetBarStyle(), whole);
        if (CExtPaintManager* pm = Pm())
            pm->PaintControlBarBorders(*pDC, rec);
        pDC->RestoreDC(saved);
    }
    if ((flags & (PRF_CLIENT | PRF_ERASEBKGND)) != 0)
    {
        const int saved = pDC->SaveDC();
        // When the frame is printed too, the DC origin is the window corner, so client drawing
        // must be shifted by the border size. For a client-only request the origin already is the
        // client corner.
        if ((flags & PRF_NONCLIENT) != 0)
            pDC->OffsetViewportOrg(offset.x, offset.y);
        DoPaint(pDC);
        pDC->RestoreDC(saved);
    }
    if ((flags & PRF_CHILDREN) != 0)
        CExtPaintManager::PrintChildren(m_hWnd, WM_PRINT, hDC, flags);
    return 1;
}

LRESULT CExtStatusControlBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (IsPmMode() && (message == WM_PRINT || message == WM_PRINTCLIENT))
        return PrintInto((HDC)wParam, lParam);
    return CStatusBar::WindowProc(message, wParam, lParam);
}
