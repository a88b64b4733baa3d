// Drop targets of a dragged resizable panel: the state computed for a
// cursor point (beside or into another panel, the frame edges, the central
// area, floating) and carrying a drop out. All points are screen
// coordinates; the frame's bars and the central area come from
// ExtControlBarFrameBars.cpp.
#include "ExtControlBar.h"

#include "BarsInternal.h"
#include "ExtDynDockMarkerWnd.h"
#include "ExtDynTabControlBar.h"
#include "ExtMiniDockFrameWnd.h"

#include <algorithm>

using namespace ExtBars;

namespace
{

// Also the unit for the size tests in CalcStateOverDocked: two stacked bands, 64 pixels, are the
// largest minimum size of either panel for which its bands are offered.
const int kBand = 32;      // caption and side bands over a target panel
// The part inside the frame is kEdgeBand minus kEdgeReach, so changing one of the two constants
// alone moves the inner limit. The edge strips in CalcStateFrameEdges are cut from a rectangle
// already inflated by kEdgeReach.
const int kEdgeBand = 16;  // frame-edge band: 12 pixels outside, 4 inside
const int kEdgeReach = 12; // how far the frame-edge band reaches outside
const int kAreaBand = 12;  // band along the central area's edges

// The high bit of GetKeyState means the key is down, as of the message the thread is handling
// rather than the physical key at this instant.
bool IsCtrlDown()
{
    return (::GetKeyState(VK_CONTROL) & 0x8000) != 0;
}

// Turns a kind into a dock bar id. Kinds run in groups of four in the order top, bottom, left,
// right, and nFirst is the first kind of the group: kind 11 with nFirst 9 gives index 2, the left
// side. The mask keeps the index within the four entries.
UINT SideOfKind(int nKind, int nFirst)
{
    return g_arrSideIds[(nKind - nFirst) & 3];
}

// A tab group whose strip shows, or NULL.
CExtDynTabControlBar* GroupWithStrip(CObject* p)
{
    CExtDynTabControlBar* pGroup = p != NULL ? DYNAMIC_DOWNCAST(CExtDynTabControlBar, p) : NULL;
    return pGroup != NULL && pGroup->m_wndTabs.m_hWnd != NULL && pGroup->m_wndTabs.IsWindowVisible() ? pGroup : NULL;
}

// Dereferences its argument at once, so pass only a non-null result of GroupWithStrip.
CRect StripRect(CExtDynTabControlBar* pGroup)
{
    CRect rc;
    pGroup->m_wndTabs.GetWindowRect(&rc);
    return rc;
}

// Half of rc for kinds 1 to 4: top, bottom, left, right. The division rounds down, so for a height
// of 101 both the top and the bottom half are 50 deep and the middle row belongs to neither.
CRect HalfOf(const CRect& rc, int nKind)
{
    CRect r = rc;
    switch (nKind)
    {
    case 1:
        r.bottom = r.top + rc.Height() / 2;
        break;
    case 2:
        r.top = r.bottom - rc.Height() / 2;
        break;
    case 3:
        r.right = r.left + rc.Width() / 2;
        break;
    default:
        r.left = r.right - rc.Width() / 2;
        break;
    }
    return r;
}

// The strip along side nSide (top, bottom, left, right) of rc, nH deep
// for top and bottom, nW for left and right.
CRect EdgeStrip(const CRect& rc, int nSide, int nH, int nW)
{
    CRect r = rc;
    if (nSide == 0)
        r.bottom = rc.top + nH;
    else if (nSide == 1)
        r.top = rc.bottom - nH;
    else if (nSide == 2)
        r.right = rc.left + nW;
    else
        r.left = rc.right - nW;
    return r;
}

CRect DockBarRect(CControlBar* pBar)
{
    CRect rc(0, 0, 0, 0);
    if (pBar->m_pDockBar != NULL && pBar->m_pDockBar->m_hWnd != NULL)
        pBar->m_pDockBar->GetWindowRect(&rc);
    return rc;
}

// The dock style bit a panel needs to dock at a side. An id that is not one of the four sides,
// such as AFX_IDW_DOCKBAR_FLOAT, yields CBRS_ALIGN_ANY, so a panel with at least one side enabled
// passes the test there.
DWORD SideAlignBit(UINT nID)
{
    switch (nID)
    {
    case AFX_IDW_DOCKBAR_TOP:
        return CBRS_ALIGN_TOP;
    case AFX_IDW_DOCKBAR_BOTTOM:
        return CBRS_ALIGN_BOTTOM;
    case AFX_IDW_DOCKBAR_LEFT:
        return CBRS_ALIGN_LEFT;
    case AFX_IDW_DOCKBAR_RIGHT:
        return CBRS_ALIGN_RIGHT;
    default:
        return CBRS_ALIGN_ANY;
    }
}

} // namespace

// ---------------------------------------------------------------------------
// The state for a point

CExtControlBar::RefreshAutoHideAreasFn CExtControlBar::g_pfnRefreshAutoHideAreas = NULL;

// Takes the kind from the marker window under the cursor. True means the marker decided the state
// and CalcState stops there. A marker whose target panel is gone or does not accept the pairing
// returns false and sets bNoDock, which also turns off the later band searches, so the panel
// floats instead of docking to something beneath the marker.
bool CExtControlBar::InternalDraggingState_t::CalcStateOverMarker(CPoint pt, bool& bNoDock)
{
    CExtDynDockMarkerWnd* pMarker = CExtDynDockMarkerWnd::FromScreenPoint(pt);
    const int nKind = pMarker != NULL && pMarker->IsTargetMarker() ? pMarker->GetDragStateKind() : 0;
    if (nKind == 0)
        return false;
    HWND hTarget = pMarker->m_hWndTarget;
    CExtControlBar* pBar = m_pBar;
    // The marker keeps only a window handle, so it is checked and mapped back to a panel here.
    // Kinds 22 to 26 are refused when this gives NULL; kinds below 22 name a side of the frame and
    // need no panel.
    CExtControlBar* pT = hTarget != NULL && ::IsWindow(hTarget) ? AsExtBar(CWnd::FromHandlePermanent(hTarget)) : NULL;
    m_nKind = nKind;
    bool bRefused = false;
    if (nKind >= 22 && nKind <= 25)
        bRefused = pT == NULL || !pBar->CanDockBeside(pT) || !pT->CanDockBeside(pBar);
    else if (nKind == 26)
    {
        // Both panels must agree to be tabbed, except that a target which is already a tab group
        // is not asked.
        bRefused = pT == NULL || !pBar->CanTabWith(pT) ||
                   (!pT->IsKindOf(RUNTIME_CLASS(CExtDynTabControlBar)) && !pT->CanTabWith(pBar));
        CExtDynTabControlBar* pGroup = bRefused ? NULL : GroupWithStrip(pT);
        if (pGroup != NULL)
        {
            CRect rc;
            pGroup->GetWindowRect(&rc);
            // A group with a visible strip gets a tab position instead of the plain marker kind.
            // The probe point lies 2 pixels inside the left edge at mid height, so the index does
            // not depend on where the cursor is over the marker.
            m_nKind = 30;
            m_nTabIndex = pGroup->m_wndTabs.HitTestScreen(CPoint(rc.left + 2, rc.CenterPoint().y));
        }
    }
    if (bRefused)
    {
        m_nKind = 0;
        bNoDock = true;
        return false;
    }
    if (nKind >= 22)
        m_pTarget = pT;
    return true;
}

// Tests the outline only along the row: width in a horizontal row, height in a vertical one. On
// failure it clears m_nKind but leaves m_pTarget, which the caller has to reset.
bool CExtControlBar::InternalDraggingState_t::CheckOutline(int nMinW, int nMinH, bool bHorzRow)
{
    bool bTooSmall = bHorzRow ? m_rcTrack.Width() < nMinW : m_rcTrack.Height() < nMinH;
    if (bTooSmall)
        m_nKind = 0;
    return !bTooSmall;
}

// Claims the top 32 pixels of T for tabbing when both panels allow it, and returns where the next
// band starts. With T.top at 100, y from 100 to 131 tabs and docking above covers 132 to 163; if
// tabbing is not allowed, docking above takes 100 to 131 itself.
int CExtControlBar::InternalDraggingState_t::CalcStateTabBand(CPoint pt, CExtControlBar* pT, const CRect& T)
{
    if (!m_pBar->CanTabWith(pT) || !pT->CanTabWith(m_pBar))
        return T.top;
    if (pt.y < T.top + kBand)
    {
        m_nKind = GroupWithStrip(pT) != NULL ? 28 : 27;
        m_rcTrack = T;
    }
    return T.top + kBand; // the band for docking above moves below the caption band
}

// Tests three bands in a fixed order: above, tab strip, below. The first that contains the point
// wins, even if it yields kind 0. The below band ends at the strip's top, or at T.bottom when
// there is no strip: with a bottom of 400 it covers 368 to 399. With bAboveBelow false the two
// docking bands give no kind, while the strip still works.
void CExtControlBar::InternalDraggingState_t::CalcStateBesideBands(CPoint pt, CExtControlBar* pT, const CRect& T,
                                                                   int nAboveTop, bool bAboveBelow)
{
    CExtDynTabControlBar* pGroup = GroupWithStrip(pT);
    const int nStripTop = pGroup != NULL ? StripRect(pGroup).top : T.bottom;
    if (pt.y >= nAboveTop && pt.y < nAboveTop + kBand)
        m_nKind = bAboveBelow ? 1 : 0;
    else if (pGroup != NULL && StripRect(pGroup).PtInRect(pt))
    {
        m_nKind = 29;
        m_nTabIndex = pGroup->m_wndTabs.HitTestScreen(pt);
        m_rcTrack = T;
    }
    else if (pt.y >= nStripTop - kBand && pt.y < nStripTop)
        m_nKind = bAboveBelow ? 2 : 0;
    if (m_nKind == 1 || m_nKind == 2)
        m_rcTrack = HalfOf(T, m_nKind);
}

// The result says only whether docking is refused, not whether a target was found. True makes
// CalcState skip every later search; false with m_nKind still 0 lets them go on. m_pTarget may
// then still be set, which is why CalcState clears it before trying the frame edges.
bool CExtControlBar::InternalDraggingState_t::CalcStateOverFloating(CPoint pt, int nMinW, int nMinH)
{
    CExtControlBar* pBar = m_pBar;
    ExtControlBarArray_t arr;
    CollectFrameBars(GetDockMarkerType(pBar) > 0 ? pBar : NULL, pBar->m_pDockSite, arr, 0x8584, pt.x, pt.y);
    if (arr.GetSize() == 0 || arr[0] == pBar)
        return false;
    CExtControlBar* pT = arr[0];
    CFrameWnd* pMini = pT->GetParentFrame();
    if (pMini == NULL)
        return false;
    m_pTarget = pT;
    CRect T;
    pMini->GetWindowRect(&T);
    const int tminW = pT->GetMinWidth(), tminH = pT->GetMinHeight();
    if ((pBar->m_dwDockStyle & CBRS_ALIGN_ANY) == 0)
        return false;
    // Above and below split the height, so half of T must hold either panel's minimum height. With
    // T 150 high and a minimum of 80 on either side, half is 75 and the whole block, tabbing
    // included, is passed over.
    if (T.Width() >= nMinW && T.Height() / 2 >= nMinH && T.Height() / 2 >= tminH)
    {
        const int nAboveTop = CalcStateTabBand(pt, pT, T);
        if (m_nKind == 0)
        {
            if (!pBar->CanDockBeside(pT) || !pT->CanDockBeside(pBar))
            {
                m_pTarget = NULL;
                return true; // refused: no docking anywhere for this point
            }
            CalcStateBesideBands(pt, pT, T, nAboveTop, true);
            if (m_nKind == 1 || m_nKind == 2)
            {
                CRect rcDock = DockBarRect(pT);
                m_rcTrack.left = std::min(m_rcTrack.left, rcDock.left);
                m_rcTrack.right = std::max(m_rcTrack.right, rcDock.right);
            }
        }
    }
    if (m_nKind == 0 && T.Height() >= nMinH && T.Width() / 2 >= nMinW && T.Width() / 2 >= tminW)
    {
        if (pt.x < T.left + kBand)
            m_nKind = 3;
        else if (pt.x >= T.right - kBand)
            m_nKind = 4;
        if (m_nKind != 0)
        {
            m_rcTrack = HalfOf(T, m_nKind);
            CRect rcDock = DockBarRect(pT);
            m_rcTrack.top = std::min(m_rcTrack.top, rcDock.top);
            m_rcTrack.bottom = std::max(m_rcTrack.bottom, rcDock.bottom);
        }
    }
    m_bSideBySide = m_nKind >= 1 && m_nKind <= 4;
    if (m_nKind != 0 && (m_rcTrack.Width() < nMinW || m_rcTrack.Height() < nMinH))
        m_nKind = 0;
    return false;
}

// Needs the four outermost dock bars, circle 0, and gives up if one is absent. With the recorded
// rectangle's top at 100, the top band covers y from 88 to 103. Where bands overlap in a corner
// the loop order decides, so top and bottom win over left and right if the panel may dock there.
void CExtControlBar::InternalDraggingState_t::CalcStateFrameEdges(CPoint pt)
{
    CFrameWnd* pFrame = m_pBar->m_pDockSite;
    CExtDockBar* s[4];
    for (int i = 0; i < 4; i++)
        if ((s[i] = CExtDockBar::FindDockBarInFrame(pFrame, 0, g_arrSideIds[i], false)) == NULL)
            return;
    CRect I(s[2]->m_rcLastInvisiblePreCalc.left, s[0]->m_rcLastInvisiblePreCalc.top,
            s[3]->m_rcLastInvisiblePreCalc.right, s[1]->m_rcLastInvisiblePreCalc.bottom);
    CRect rcOuter = I;
    rcOuter.InflateRect(kEdgeReach, kEdgeReach);
    if (I.IsRectEmpty() || !rcOuter.PtInRect(pt))
        return;
    const CRect bands[4] = {CRect(rcOuter.left, rcOuter.top, rcOuter.right, rcOuter.top + kEdgeBand),
                            CRect(rcOuter.left, rcOuter.bottom - kEdgeBand, rcOuter.right, rcOuter.bottom),
                            CRect(rcOuter.left, rcOuter.top, rcOuter.left + kEdgeBand, rcOuter.bottom),
                            CRect(rcOuter.right - kEdgeBand, rcOuter.top, rcOuter.right, rcOuter.bottom)};
    for (int i = 0; i < 4; i++)
    {
        if (!(m_pBar->m_dwDockStyle & SideAlignBit(g_arrSideIds[i])) || !bands[i].PtInRect(pt))
            continue;
        m_nKind = 9 + i;
        m_nCircleNo = 1;
        m_rcTrack = EdgeStrip(I, i, m_pBar->m_nDockedHorzThickness, m_pBar->m_nDockedVertThickness);
        return;
    }
}

// Offers docking along the inner edges of the area the bars leave free. As in the frame-edge
// search, top and bottom are tried first, and a side the panel may not dock to is passed over.
void CExtControlBar::InternalDraggingState_t::CalcStateCentralArea(CPoint pt)
{
    CFrameWnd* pFrame = m_pBar->m_pDockSite;
    CRect F;
    pFrame->GetWindowRect(&F);
    // A cheap rejection of points far from the frame, made before the layout query below.
    F.InflateRect(32, 32);
    if (!F.PtInRect(pt))
        return;
    CRect R = RepositionBarsEx(pFrame, 0, 0xFFFF, AFX_IDW_PANE_FIRST, 1, NULL, NULL, true);
    pFrame->ClientToScreen(&R);
    if (R.IsRectEmpty() || !R.PtInRect(pt))
        return;
    CExtDockBar* pOwn = DYNAMIC_DOWNCAST(CExtDockBar, m_pBar->m_pDockBar);
    const UINT nOwnCircle = pOwn != NULL ? pOwn->GetCircleNo() : 0;
    const bool bLive = m_pBar->IsShowContentWhenDragging();
    const CRect bands[4] = {
        CRect(R.left, R.top, R.right, R.top + kAreaBand), CRect(R.left, R.bottom - kAreaBand, R.right, R.bottom),
        CRect(R.left, R.top, R.left + kAreaBand, R.bottom), CRect(R.right - kAreaBand, R.top, R.right, R.bottom)};
    for (int i = 0; i < 4; i++)
    {
        const UINT nSide = g_arrSideIds[i];
        if (!(m_pBar->m_dwDockStyle & SideAlignBit(nSide)))
            continue;
        CExtDockBar* pCircle0 = CExtDockBar::FindDockBarInFrame(pFrame, 0, nSide, false);
        if (pCircle0 == NULL)
            continue;
        // In a live drag the panel already sits in its dock bar. A point still over that bar keeps
        // it there as kind 13 instead of moving it to another circle.
        if (bLive && pOwn == pCircle0 && m_pBar->IsDocked())
        {
            CRect rcOwn;
            pCircle0->GetWindowRect(&rcOwn);
            if (rcOwn.PtInRect(pt))
            {
                m_nKind = 13;
                return;
            }
        }
        if (!bands[i].PtInRect(pt))
            continue;
        // The central area borders the innermost dock bar of the side, so the circle is counted
        // from the end of the inner links, not from circle 0.
        CExtDockBar* pInner = pCircle0;
        while (pInner->GetInnerLink() != NULL)
            pInner = pInner->GetInnerLink();
        const UINT n = pInner->GetCircleNo();
        // The perpendicular sides of circle n: left and right for top and bottom.
        const UINT nPerpA = i < 2 ? AFX_IDW_DOCKBAR_LEFT : AFX_IDW_DOCKBAR_TOP;
        const UINT nPerpB = i < 2 ? AFX_IDW_DOCKBAR_RIGHT : AFX_IDW_DOCKBAR_BOTTOM;
        CExtDockBar* pA = CExtDockBar::FindDockBarInFrame(pFrame, n, nPerpA, false);
        CExtDockBar* pB = CExtDockBar::FindDockBarInFrame(pFrame, n, nPerpB, false);
        bool bBothEmpty = (pA == NULL || pA->IsEmptyOfEntries()) && (pB == NULL || pB->IsEmptyOfEntries());
        // Normally the drop goes one circle further in. The innermost circle n is reused only when
        // it lies more than two beyond the panel's own and both perpendicular bars are empty or
        // absent. From circle 0, n of 2 gives 3; n of 3 gives 3 if those are empty, otherwise 4.
        m_nCircleNo = (n <= nOwnCircle + 2 || !bBothEmpty) ? n + 1 : n;
        m_nKind = 5 + i;
        // The strip is held to three quarters of the area: a thickness of 500 in an area 400 high
        // becomes 300. ApplyDragState stores this strip's depth as the panel's thickness, so the
        // limit affects the drop as well as the outline.
        m_rcTrack = EdgeStrip(R, i, std::min(m_pBar->m_nDockedHorzThickness, ::MulDiv(R.Height(), 3, 4)),
                              std::min(m_pBar->m_nDockedVertThickness, ::MulDiv(R.Width(), 3, 4)));
        return;
    }
}

// Last of the searches. It finds a docked panel under the point and tests the caption, above,
// strip and below bands, then the left and right ones. m_pTarget remains set only if a kind
// results.
void CExtControlBar::InternalDraggingState_t::CalcStateOverDocked(CPoint pt, int nMinW, int nMinH)
{
    CExtControlBar* pBar = m_pBar;
    ExtControlBarArray_t arr;
    CollectFrameBars(GetDockMarkerType(pBar) > 0 ? pBar : NULL, pBar->m_pDockSite, arr, 0x857C, pt.x, pt.y);
    if (arr.GetSize() != 1)
        return;
    CExtControlBar* pT = arr[0];
    // Over itself the panel stays where it is.
    if (pT == pBar)
    {
        m_nKind = 13;
        return;
    }
    CExtDockBar* pTDock = DYNAMIC_DOWNCAST(CExtDockBar, pT->m_pDockBar);
    if (!pBar->IsDockingToBarsEnabled() && (pTDock == NULL || pTDock->GetCircleNo() != 0))
        return;
    // A floating dock bar counts as a horizontal row. In a live drag the bands that would split
    // across the row are off: above and below in a horizontal row, left and right in a vertical
    // one. An outline drag offers all four.
    const UINT nSide = pT->GetDockBarCtrlId();
    const bool bHorzRow =
        nSide == AFX_IDW_DOCKBAR_TOP || nSide == AFX_IDW_DOCKBAR_BOTTOM || nSide == AFX_IDW_DOCKBAR_FLOAT;
    if (!(pBar->m_dwDockStyle & SideAlignBit(nSide)))
        return;
    const bool bLive = pBar->IsShowContentWhenDragging();
    CRect T;
    pT->GetWindowRect(&T);
    const int tminW = pT->GetMinWidth(), tminH = pT->GetMinHeight();
    m_pTarget = pT;
    if (T.Width() >= nMinW && nMinH <= 2 * kBand && tminH <= 2 * kBand)
    {
        const int nAboveTop = CalcStateTabBand(pt, pT, T);
        if (m_nKind == 0)
            CalcStateBesideBands(pt, pT, T, nAboveTop, !(bLive && bHorzRow));
    }
    if (m_nKind == 0 && T.Height() >= nMinH && nMinW <= 2 * kBand && tminW <= 2 * kBand)
    {
        if (pt.x < T.left + kBand)
            m_nKind = bLive && !bHorzRow ? 0 : 3;
        else if (pt.x >= T.right - kBand && (!bLive || bHorzRow))
            m_nKind = 4;
        if (m_nKind != 0)
            m_rcTrack = HalfOf(T, m_nKind);
    }
    m_bSideBySide = m_nKind >= 1 && m_nKind <= 4 && !(pT->IsDocked() && pT->IsSingleVisibleInRow(false, false));
    if (m_nKind >= 1 && m_nKind <= 4)
        CheckOutline(nMinW, nMinH, bHorzRow);
    if (m_nKind == 0)
        m_pTarget = NULL;
}

// The fallback when nothing else claimed the point. A floating panel keeps its frame's size, and
// the frame is shifted by the grab offset and by the grip's smaller dimension d: the point
// (500,300) with offset (40,10) and d of 12 puts the corner at (448,284). Otherwise the remembered
// floating size is used, shifted by the offset alone.
void CExtControlBar::InternalDraggingState_t::CalcStateFloatOutline(CPoint pt)
{
    CExtControlBar* pBar = m_pBar;
    m_pTarget = NULL;
    m_nTabIndex = -1;
    const CPoint off = pBar->m_ptDragOffsetFloating;
    if (pBar->IsFloating() && pBar->GetParentFrame() != NULL)
    {
        CRect rcGrip = pBar->GetGripRect();
        int d = std::min(rcGrip.Width(), rcGrip.Height());
        pBar->GetParentFrame()->GetWindowRect(&m_rcTrack);
        m_rcTrack.MoveToXY(pt.x - off.x - d, pt.y - off.y - d / 2);
        return;
    }
    m_rcTrack.SetRect(pt.x, pt.y, pt.x + pBar->m_sizeFloated.cx, pt.y + pBar->m_sizeFloated.cy);
    m_rcTrack.OffsetRect(-off.x, -off.y);
}

// Fills the state by trying sources in order: marker, floating panel, frame edges, central area,
// docked panel, and finally the floating outline. The first one to set m_nKind wins. bNoDock set
// by the caller skips all the docking sources, so only floating remains.
void CExtControlBar::InternalDraggingState_t::CalcState(CPoint pt, bool bNoDock)
{
    if (m_pBar == NULL)
        return;
    m_bEmpty = false;
    CExtControlBar* pBar = m_pBar;
    if (pBar->IsFixedMode() || pBar->IsFixedDockStyle())
    {
        CalcStateFixed(pt, bNoDock);
        return;
    }
    const int nMarkers = GetDockMarkerType(pBar);
    const bool bLive = pBar->IsShowContentWhenDragging();
    // In a live drag without markers, a point still over the panel's own dock bar returns before
    // the reset below, so the kind and outline from the previous point stay in force.
    if (bLive && nMarkers < 1 && pBar->IsDocked() && pBar->m_pDockBar != NULL)
    {
        CRect rcDock;
        pBar->m_pDockBar->GetWindowRect(&rcDock);
        if (rcDock.PtInRect(pt))
            return;
    }
    m_rcTrack.SetRectEmpty();
    m_nKind = 0;
    m_pTarget = NULL;
    m_nTabIndex = -1;
    m_nCircleNo = 0;
    m_bSideBySide = false;
    const int nMinW = std::max(8, pBar->GetMinWidth()), nMinH = std::max(8, pBar->GetMinHeight());
    CFrameWnd* pFrame = pBar->m_pDockSite;
    // Set while the cursor is over the panel's own floating frame, in an outline drag or when the
    // panel is a container. The band searches are then skipped and the panel floats.
    bool bOverOwnFrame = false;
    if (!bNoDock && pFrame != NULL && nMarkers < 1)
    {
        CFrameWnd* pMini = pBar->IsFloating() ? pBar->GetParentFrame() : NULL;
        bool bContainer = pBar->IsKindOf(RUNTIME_CLASS(CExtDynControlBar));
        if (pMini != NULL && pMini->IsKindOf(RUNTIME_CLASS(CMiniFrameWnd)) && (bContainer || !bLive))
        {
            CRect rcMini;
            pMini->GetWindowRect(&rcMini);
            bOverOwnFrame = rcMini.PtInRect(pt) != FALSE;
        }
    }
    // Comes before the Ctrl test, so holding Ctrl suppresses the bands but not a marker.
    if (!bNoDock && pFrame != NULL && nMarkers >= 1 && pBar->IsFloating() && CalcStateOverMarker(pt, bNoDock))
        return;
    if (!bNoDock && pFrame != NULL && !IsCtrlDown() && !bOverOwnFrame)
    {
        bool bRefused = pBar->IsDockingToBarsEnabled() && CalcStateOverFloating(pt, nMinW, nMinH);
        if (m_nKind == 0 && !bRefused)
        {
            m_pTarget = NULL;
            CalcStateFrameEdges(pt);
        }
        if (m_nKind == 0 && !bRefused)
            CalcStateCentralArea(pt);
        if (m_nKind == 0 && !bRefused)
            CalcStateOverDocked(pt, nMinW, nMinH);
    }
    // With markers in use, ordinary bands must not dock the panel. Of what the searches found,
    // only the tab group kinds 28 to 30 survive; the rest, kind 13 included, turn into floating.
    if (nMarkers >= 1 && m_nKind != 0 && (m_nKind < 28 || m_nKind > 30))
        m_nKind = 0;
    if (m_nKind == 0)
        CalcStateFloatOutline(pt);
}

// ---------------------------------------------------------------------------
// Carrying a drop out

namespace
{

// A docked bar leaving its row gives its length to the nearest visible
// neighbour after it (else before it).
void GiveRowLengthAway(CExtControlBar* pBar)
{
    if (pBar->m_pDockBar == NULL || pBar->m_pDockBar->m_bFloating || !pBar->IsVisible())
        return;
    CDockBar* pDock = pBar->m_pDockBar;
    const INT_PTR n = pDock->FindBar(pBar);
    // CDockBar keeps a NULL separator at index 0, so a real entry has a positive index, and the
    // walk below ends at the NULLs that bound the row.
    if (n <= 0)
        return;
    CExtControlBar* pTo = NULL;
    for (int nStep : {1, -1})
    {
        CExtControlBar* pLastWalked = NULL;
        for (INT_PTR i = n + nStep; i > 0 && i < pDock->m_arrBars.GetSize() && pDock->m_arrBars[i] != NULL; i += nStep)
        {
            // CDockBar can also hold placeholder ids in this array, so the entry must be tested
            // before it is cast and used as a pointer.
            CExtControlBar* p = IsBarEntry(pDock->m_arrBars[i]) ? AsExtBar((CControlBar*)pDock->m_arrBars[i]) : NULL;
            if (p == NULL)
                continue;
            pLastWalked = p;
            if (p->IsVisible())
                break;
        }
        if ((pTo = pLastWalked) != NULL)
            break;
    }
    if (pTo == NULL)
        return;
    CRect rc;
    pBar->GetWindowRect(&rc);
    // Only the length along the row passes on: a panel 200 wide leaving a horizontal row raises a
    // neighbour's stored 300 to 500.
    if (pBar->IsDockedHorizontally())
        pTo->m_nDockedHorzLength += rc.Width();
    else
        pTo->m_nDockedVertLength += rc.Height();
}

} // namespace

// Carries out the state CalcState produced. bFinal matters only for marker kinds 14 to 26, which
// dock nothing until the drop; other kinds act at once, also during a live drag. False means
// nothing was applied or the docking call reported failure.
bool CExtControlBar::ApplyDragState(InternalDraggingState_t& state, bool bFinal)
{
    ClearHotDockMarker(false);
    if (state.m_bEmpty || IsFixedMode() || IsFixedDockStyle())
        return false;
    int nKind = state.m_nKind;
    CFrameWnd* pSite = m_pDockSite;
    CExtControlBar* pTarget = state.m_pTarget != NULL ? AsExtBar(state.m_pTarget) : NULL;
    // A target destroyed while messages were pumped is not used.
    if (pTarget != NULL && (pTarget->m_hWnd == NULL || !::IsWindow(pTarget->m_hWnd)))
        pTarget = NULL;
    if (nKind >= 14 && nKind <= 26)
    {
        if (!bFinal)
        {
            // Live, a marker only lights up: the one under the cursor, when it is this drop.
            CPoint pt;
            CExtDynDockMarkerWnd* pMarker = ::GetCursorPos(&pt) ? CExtDynDockMarkerWnd::FromScreenPoint(pt) : NULL;
            if (pMarker != NULL && pMarker->GetDragStateKind() == nKind)
                pMarker->ShowHighlight(true);
            return false;
        }
        // Kinds 14 to 17 and 18 to 21 are the same four sides, told apart by the second argument.
        // Neither group uses a target panel.
        if (nKind <= 21)
            return DockControlBarInnerOuter(SideOfKind(nKind, nKind <= 17 ? 14 : 18), nKind >= 18, pSite, true);
        if (nKind == 26)
            return pTarget != NULL && pTarget->DockControlBarIntoTabbedContainer(this, 0, pSite, true);
        // Marker kinds 22 to 25 become 1 to 4 and go on to the beside-a-panel branch below.
        nKind -= 21;
    }
    if (nKind == 0)
    {
        // Must run before the panel floats, while it still has its place in the row and its docked
        // window size.
        GiveRowLengthAway(this);
        FloatControlBar(state.m_rcTrack.left, state.m_rcTrack.top, CBRS_ALIGN_TOP);
        // Keeps the docking context's remembered floating position in step with the drop.
        if (m_pDockContext != NULL)
            m_pDockContext->m_ptMRUFloatPos = state.m_rcTrack.TopLeft();
        if (pSite == NULL || pSite->m_hWnd == NULL)
            return true;
        if (!IsShowContentWhenDragging())
            pSite->RecalcLayout();
        else if (g_pfnRefreshAutoHideAreas != NULL)
            g_pfnRefreshAutoHideAreas(pSite);
        return true;
    }
    if (nKind >= 1 && nKind <= 4)
        return pTarget != NULL && DockControlBarBesideHalf(pTarget, SideOfKind(nKind, 1), true);
    if (nKind >= 5 && nKind <= 12)
    {
        if (pSite == NULL)
            return false;
        UINT nSide = SideOfKind(nKind, nKind <= 8 ? 5 : 9);
        // Only the central-area kinds take over the outline's depth, which may have been limited:
        // height for top and bottom, width for left and right. Frame-edge kinds 9 to 12 leave the
        // thickness alone.
        if (nKind <= 8)
            (nKind <= 6 ? m_nDockedHorzThickness : m_nDockedVertThickness) =
                nKind <= 6 ? state.m_rcTrack.Height() : state.m_rcTrack.Width();
        CExtDockBar* pDock = CExtDockBar::FindDockBarInFrame(pSite, 0, nSide, false);
        if (pDock == NULL)
            return false;
        // Has to precede the lookup of circle 1 below, so that the lookup sees the circles as they
        // are after the insertion.
        if (nKind == 11 || nKind == 12)
            pDock->InsertInnerCircle();
        UINT nCircle = nKind <= 8 ? state.m_nCircleNo : 1;
        if (nCircle != 0)
            pDock = CExtDockBar::FindDockBarInFrame(pSite, nCircle, nSide, true);
        if (pDock == NULL)
            return false;
        CFrameWnd* pOldParent = GetParentFrame();
        // The handle is kept rather than the pointer because docking the panel elsewhere can
        // destroy its old floating frame. The frame is looked up again from the handle before its
        // layout is recalculated.
        HWND hOldParent = pOldParent != NULL ? pOldParent->m_hWnd : NULL;
        bool bHadDockBar = m_pDockBar != NULL;
        pDock->DockControlBarFirstOrLast(this, nKind <= 8);
        if (bHadDockBar)
        {
            pSite->RecalcLayout();
            CFrameWnd* pOld = hOldParent != NULL && ::IsWindow(hOldParent)
                                  ? DYNAMIC_DOWNCAST(CFrameWnd, CWnd::FromHandlePermanent(hOldParent))
                                  : NULL;
            if (pOld != NULL && pOld != pSite)
            {
                if (pOld->IsKindOf(RUNTIME_CLASS(CExtMiniDockFrameWnd)))
                    pOld->RecalcLayout();
                else
                    pOld->DelayRecalcLayout();
            }
        }
        // Nothing moves or resizes; SWP_FRAMECHANGED makes Windows recalculate the non-client area
        // for the new docking place.
        SetWindowPos(NULL, 0, 0, 0, 0,
                     SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
        return true;
    }
    if (nKind == 13)
    {
        if (pSite != NULL)
            pSite->DelayRecalcLayout();
        return true;
    }
    // Kinds 29 and 30 carry a tab position found by hit testing. Kinds 27 and 28 come from the
    // caption band, which has none, and pass -1.
    if (nKind >= 27 && nKind <= 30)
        return pTarget != NULL &&
               pTarget->DockControlBarIntoTabbedContainer(this, nKind >= 29 ? state.m_nTabIndex : -1, pSite, true);
    return false;
}
