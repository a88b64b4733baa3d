// Tracked-area drawing: the inverted outlines that show where a dragged
// resizable bar or a row splitter would land. Drawn straight onto a window
// DC with an exclusive-or pattern, so the same call with the erase flag
// takes it away again. The frame may draw them itself through
// g_nMsgDrawTrackedArea.
#include "ExtControlBar.h"

#include "BarsInternal.h"
#include "ExtDockBar.h"
#include "ExtDynTabControlBar.h"
#include "ExtMiniDockFrameWnd.h"

using namespace ExtBars;

namespace
{

// DCX_WINDOW puts the origin at the window's outer corner, so callers pass window coordinates and
// not client ones. DCX_LOCKWINDOWUPDATE lets the outline be drawn even while LockWindowUpdate
// holds the window.
const DWORD kTrackDcFlags = DCX_WINDOW | DCX_CACHE | DCX_CLIPSIBLINGS | DCX_LOCKWINDOWUPDATE;

// The ring of rc that is frame-thick (SM_CXFRAME by SM_CYFRAME).
bool MakeFrameRing(CRgn& rgn, const CRect& rc)
{
    // rgn must not own a region yet, because CreateRectRgnIndirect attaches a new handle to it.
    // The inner rectangle is cut out of the outer one, which leaves only the border.
    CRect rcInner = rc;
    rcInner.DeflateRect(::GetSystemMetrics(SM_CXFRAME), ::GetSystemMetrics(SM_CYFRAME));
    CRgn rgnInner;
    return rgn.CreateRectRgnIndirect(&rc) && rgnInner.CreateRectRgnIndirect(&rcInner) &&
           rgn.CombineRgn(&rgn, &rgnInner, RGN_DIFF) != ERROR;
}

// A frame whose bottom edge carries a tab near one end (a drop into a tab
// group). bRtl puts the tab at the right end, bTop on the top edge where
// groups show their tabs on top.
bool MakeTabRing(CRgn& rgn, const CRect& rc, bool bRtl, bool bTop)
{
    const int cx = ::GetSystemMetrics(SM_CXFRAME), cy = ::GetSystemMetrics(SM_CYFRAME);
    // The tab is 18 pixels high, or half the outline when that is 35 pixels high or less: a height
    // of 35 gives 17, a height of 36 gives 18.
    const int L = rc.Height() > 35 ? 18 : rc.Height() / 2;
    CRect rcInner = rc;
    rcInner.DeflateRect(cx, cy);
    // Built with the tab at the left, then mirrored.
    CRect rcBody(rcInner.left, rcInner.top, rcInner.right, rcInner.bottom - L);
    // The four parts are the hollow areas to cut from rc. With rc (0,0,200,100) and a 4-pixel
    // frame, the body is (4,4,196,78), the lead (0,82,8,100), the tab (12,78,48,96) and the trail
    // (52,82,200,100). The tab touches the body at 78, so the two open into each other, while
    // 4-pixel walls stay around them.
    CRect rcLead(rc.left, rc.bottom - L, rc.left + 8, rc.bottom);
    CRect rcTab = rcLead;
    rcTab.OffsetRect(cx + 8, -cy);
    rcTab.right = rcTab.left + 36;
    // On a narrow outline the tab takes half of the room left up to the inner right edge instead
    // of its 36 pixels.
    if (rcTab.right > rcInner.right)
        rcTab.right = rcTab.left + (rcInner.right - rcTab.left) / 2;
    CRect rcTrail(rcTab.right + cx, rc.bottom - L, rc.right, rc.bottom);
    CRect parts[4] = {rcBody, rcLead, rcTab, rcTrail};
    for (CRect& p : parts)
    {
        // Mirroring swaps the roles of left and right to keep the rectangle normalized: within 0
        // to 200, the lead at 0..8 moves to 192..200.
        if (bRtl)
            p = CRect(rc.left + rc.right - p.right, p.top, rc.left + rc.right - p.left, p.bottom);
        if (bTop)
            p = CRect(p.left, rc.top + rc.bottom - p.bottom, p.right, rc.top + rc.bottom - p.top);
    }
    // CombineRgn needs an existing destination region, so the union starts as an empty one.
    CRgn rgnCut;
    if (!rgn.CreateRectRgnIndirect(&rc) || !rgnCut.CreateRectRgn(0, 0, 0, 0))
        return false;
    for (const CRect& p : parts)
    {
        CRgn rgnPart;
        if (!rgnPart.CreateRectRgnIndirect(&p) || rgnCut.CombineRgn(&rgnCut, &rgnPart, RGN_OR) == ERROR)
            return false;
    }
    return rgn.CombineRgn(&rgn, &rgnCut, RGN_DIFF) != ERROR;
}

// Draws one outline on the window DC of hWnd (rc in its window coordinates;
// NULL: the screen).
void DrawOnWindow(CExtControlBar* pBar, HWND hWnd, int nAreaType, const CRect& rc, bool bErase)
{
    HDC hDC = ::GetDCEx(hWnd, NULL, kTrackDcFlags);
    if (hDC == NULL)
        return;
    // A mirrored window would hand out a DC with right-to-left coordinates. The layout is forced
    // to left-to-right while drawing, to match rectangles computed from screen positions, and put
    // back before the DC returns to the cache.
    DWORD dwOldLayout = ::SetLayout(hDC, 0);
    CDC* pDC = CDC::FromHandle(hDC);
    if (pDC->RectVisible(&rc))
    {
        CExtControlBar::DRAW_TRACKED_AREA_DATA data(pBar, pDC, nAreaType, rc, bErase);
        data.Draw();
    }
    if (dwOldLayout != GDI_ERROR)
        ::SetLayout(hDC, dwOldLayout);
    ::ReleaseDC(hWnd, hDC);
}

CFrameWnd* DockSiteWindow(CExtControlBar* pBar)
{
    return pBar->m_pDockSite != NULL ? pBar->m_pDockSite : pBar->FindDockingFrame();
}

} // namespace

CExtControlBar::DRAW_TRACKED_AREA_DATA::DRAW_TRACKED_AREA_DATA(CExtControlBar* pBar, CDC* pDC, int nAreaType,
                                                               const RECT& rc, bool bErase)
    : m_pBar(pBar), m_pDC(pDC), m_nAreaType(nAreaType), m_rc(rc), m_nFlags(bErase ? kErase : 0)
{
}

// Offers the drawing to the docking frame and returns true if it took it. The message carries the
// address of this object, which works because SendMessage returns only after the handler is done;
// a handler must not keep the pointer.
bool CExtControlBar::DRAW_TRACKED_AREA_DATA::Notify()
{
    if (m_pBar == NULL || m_pBar->m_hWnd == NULL || g_nMsgDrawTrackedArea == 0)
        return false;
    CFrameWnd* pFrame = m_pBar->GetParentFrame();
    // The bar may sit in a floating mini frame; the message then goes to that frame's parent.
    if (pFrame != NULL && pFrame->IsKindOf(RUNTIME_CLASS(CExtMiniDockFrameWnd)))
        pFrame = pFrame->GetParentFrame();
    if (pFrame == NULL)
        return false;
    // The flag is cleared first, so that only an answer to this very message counts as handled.
    m_nFlags &= ~kHandled;
    pFrame->SendMessage(g_nMsgDrawTrackedArea, (WPARAM)this);
    return (m_nFlags & kHandled) != 0;
}

void CExtControlBar::DRAW_TRACKED_AREA_DATA::Draw()
{
    if (!Notify())
        PaintHalftone();
}

void CExtControlBar::DRAW_TRACKED_AREA_DATA::PaintHalftone()
{
    // PATINVERT combines brush and screen by exclusive-or, so painting the same rectangle a second
    // time restores the pixels. Drawing and erasing therefore share this call and the erase flag
    // is not looked at.
    PaintDefault(CDC::GetHalftoneBrush(), PATINVERT);
}

// Types 0 and 1 fill the whole rectangle, 2 fills the frame ring, 3 the ring with a tab; other
// types paint nothing.
void CExtControlBar::DRAW_TRACKED_AREA_DATA::PaintDefault(CBrush* pBrush, DWORD dwRop)
{
    if (m_pDC == NULL || m_pDC->GetSafeHdc() == NULL || pBrush == NULL)
        return;
    CRgn rgn;
    bool bClip = false;
    if (m_nAreaType == 3)
    {
        bool bRtl = false;
        CFrameWnd* pSite = m_pBar != NULL ? DockSiteWindow(m_pBar) : NULL;
        if (pSite != NULL && pSite->m_hWnd != NULL)
            bRtl = (pSite->GetExStyle() & WS_EX_LAYOUTRTL) != 0;
        bClip = MakeTabRing(rgn, m_rc, bRtl, CExtControlBar::g_bTabsAtTop);
        if (!bClip)
        {
            // MakeTabRing can fail after it has created rgn. The leftover must go before
            // MakeFrameRing attaches a new region to the same object.
            rgn.DeleteObject();
            bClip = MakeFrameRing(rgn, m_rc);
        }
    }
    else if (m_nAreaType == 2)
        bClip = MakeFrameRing(rgn, m_rc);
    else if (m_nAreaType != 0 && m_nAreaType != 1)
        return;
    // Without its clip region a ring would come out as a filled rectangle, so nothing is drawn.
    if ((m_nAreaType == 2 || m_nAreaType == 3) && !bClip)
        return;
    // RestoreDC below drops the clip region again. RGN_AND narrows the clipping the DC already has
    // instead of replacing it.
    int nSaved = m_pDC->SaveDC();
    if (bClip)
        m_pDC->SelectClipRgn(&rgn, RGN_AND);
    CBrush* pOld = m_pDC->SelectObject(pBrush);
    m_pDC->PatBlt(m_rc.left, m_rc.top, m_rc.Width(), m_rc.Height(), dwRop);
    m_pDC->SelectObject(pOld);
    m_pDC->RestoreDC(nSaved);
}

// Called once to show the outline and once more to remove it. Kind, target and m_rcTrack must be
// the same in both calls, or the second exclusive-or leaves traces behind.
void CExtControlBar::InternalDraggingState_t::DrawTrackedArea(bool bErase)
{
    CExtControlBar* pBar = m_pBar;
    if (pBar == NULL || m_nKind == 13 || pBar->IsFixedMode() || pBar->IsFixedDockStyle())
        return;
    const bool bLive = pBar->IsShowContentWhenDragging();
    const bool bMarkers = GetDockMarkerType(pBar) > 0;
    if ((!bLive && m_rcTrack.IsRectEmpty()) || (bLive && !bMarkers))
        return;
    // Kinds 28-30 preview a drop into a tab group with temporary tabs.
    if (m_nKind >= 28 && m_nKind <= 30 && m_pTarget != NULL)
    {
        CExtDynTabControlBar* pGroup = DYNAMIC_DOWNCAST(CExtDynTabControlBar, m_pTarget);
        if (pGroup == NULL || pGroup->m_hWnd == NULL || !::IsWindow(pGroup->m_hWnd))
            return;
        // With markers on, the floating frame is hidden while the tab preview shows; the marker
        // branch below shows it again, without activating it, once the kind is no longer 28 to 30.
        CFrameWnd* pMini = bMarkers && pBar->IsFloating() ? pBar->GetParentFrame() : NULL;
        if (pMini != NULL && pMini->IsWindowVisible())
            pMini->ShowWindow(SW_HIDE);
        if (m_nKind >= 29)
            pGroup->m_wndTabs.ScheduleHoverSelect(-1, 0);
        pGroup->ShowDropPreview(pBar, m_nKind >= 29 ? m_nTabIndex : -1, !bErase);
        return;
    }
    if (bMarkers)
    {
        CFrameWnd* pMini = pBar->IsFloating() ? pBar->GetParentFrame() : NULL;
        if (pMini != NULL && !pMini->IsWindowVisible())
            pMini->ShowWindow(SW_SHOWNA);
        // Everything below runs only without markers, thus also without live content, and with a
        // non-empty m_rcTrack.
        return;
    }
    CFrameWnd* pSite = DockSiteWindow(pBar);
    if (pSite == NULL || pSite->m_hWnd == NULL)
        return;
    CRect rc = m_rcTrack, rcSite;
    pSite->GetWindowRect(&rcSite);
    CControlBar* pTargetBar = DYNAMIC_DOWNCAST(CControlBar, m_pTarget);
    CDockBar* pTargetDock = DYNAMIC_DOWNCAST(CDockBar, m_pTarget);
    // The target may be a dock bar itself or a bar docked in one; in the second case its dock bar
    // is used.
    if (pTargetDock == NULL && pTargetBar != NULL)
        pTargetDock = pTargetBar->m_pDockBar;
    HWND hWnd = NULL;
    if (m_pTarget != NULL)
    {
        if (pTargetDock != NULL && pTargetDock->m_hWnd != NULL)
        {
            CRect rcDock;
            pTargetDock->GetWindowRect(&rcDock);
            // The outline is cut to the part inside the target dock bar; with no overlap there is
            // nothing to show.
            if (!rc.IntersectRect(&rc, &rcDock))
                return;
        }
        CFrameWnd* pTargetFrame = pTargetDock != NULL ? pTargetDock->GetParentFrame() : NULL;
        if (pTargetFrame != NULL && pTargetFrame != pSite)
        {
            // A target in a floating frame: drawn on the desktop.
            rc.OffsetRect(-1, -1);
            if (rc.Width() < 2 * ::GetSystemMetrics(SM_CXFRAME) + 1 ||
                rc.Height() < 2 * ::GetSystemMetrics(SM_CYFRAME) + 1)
                return;
            DrawOnWindow(pBar, NULL, m_nKind == 27 ? 3 : 2, rc, bErase);
            return;
        }
        hWnd = pSite->m_hWnd;
    }
    else if (m_nKind >= 5 && m_nKind <= 12)
        hWnd = pSite->m_hWnd;
    // The ring needs at least one hollow pixel inside: a frame width of 4 asks for 9 pixels or
    // more.
    if (rc.Width() < 2 * ::GetSystemMetrics(SM_CXFRAME) + 1 || rc.Height() < 2 * ::GetSystemMetrics(SM_CYFRAME) + 1)
        return;
    if (hWnd != NULL)
        rc.OffsetRect(-rcSite.left, -rcSite.top);
    DrawOnWindow(pBar, hWnd, m_nKind == 27 ? 3 : 2, rc, bErase);
}

// The splitter outlines of a row resize (across the whole dock bar) and of
// a recalculation (across the bar), on the docking frame's window DC.
void CExtControlBar::DrawRowResizeTracker(bool bErase)
{
    CFrameWnd* pSite = DockSiteWindow(this);
    if (m_pDockBar == NULL || m_pDockBar->m_hWnd == NULL || pSite == NULL || pSite->m_hWnd == NULL)
        return;
    CRect rc, rcSite;
    m_pDockBar->GetWindowRect(&rc);
    if (rc.IsRectEmpty())
        return;
    pSite->GetWindowRect(&rcSite);
    // The strip is centred on m_nTrackPos, a screen coordinate: position 300 with a height of 5
    // gives 298 to 303. Its length stays that of the whole dock bar.
    if (IsDockedHorizontally())
        rc.top = m_nTrackPos - m_rcRowResize.Height() / 2, rc.bottom = rc.top + m_rcRowResize.Height();
    else
        rc.left = m_nTrackPos - m_rcRowResize.Width() / 2, rc.right = rc.left + m_rcRowResize.Width();
    rc.OffsetRect(-rcSite.left, -rcSite.top);
    DrawOnWindow(this, pSite->m_hWnd, 0, rc, bErase);
}

void CExtControlBar::DrawRowRecalcTracker(bool bErase)
{
    CFrameWnd* pSite = DockSiteWindow(this);
    if (pSite == NULL || pSite->m_hWnd == NULL)
        return;
    CRect rc, rcSite;
    GetWindowRect(&rc);
    pSite->GetWindowRect(&rcSite);
    // Bit 2 of m_nNcFlags tells which of the bar's two splitters is dragged, and so whose
    // thickness the outline takes.
    const CRect& rcSplitter = (m_nNcFlags & 2) ? m_rcRowRecalcLeading : m_rcRowRecalcTrailing;
    if (IsDockedHorizontally())
        rc.left = m_nTrackPos - rcSplitter.Width() / 2, rc.right = rc.left + rcSplitter.Width();
    else
        rc.top = m_nTrackPos - rcSplitter.Height() / 2, rc.bottom = rc.top + rcSplitter.Height();
    rc.OffsetRect(-rcSite.left, -rcSite.top);
    DrawOnWindow(this, pSite->m_hWnd, 0, rc, bErase);
}
