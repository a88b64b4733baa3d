// The frame's bars filtered by kind, side, visibility and a point; a bar's
// row neighbours; the panel under a point inside a container; and the
// central-area question asked of the frame's children before they are
// repositioned. Points are screen coordinates.
#include "ExtControlBar.h"

#include "BarsInternal.h"
#include "ExtDynTabControlBar.h"

using namespace ExtBars;

namespace
{

// The window under a screen point whose hit test the point mask asks for.
bool HitCodeMatches(CWnd* pWnd, DWORD nMask, CPoint pt)
{
    static const struct
    {
        DWORD bit;
        LRESULT code;
    } s_codes[] = {{0x40000, HTLEFT},         {0x80000, HTRIGHT},         {0x100000, HTTOP},
                   {0x200000, HTBOTTOM},      {0x400000, HTTOPLEFT},      {0x800000, HTTOPRIGHT},
                   {0x1000000, HTBOTTOMLEFT}, {0x2000000, HTBOTTOMRIGHT}, {0x4000000, HTNOWHERE},
                   {0x10000000, HTGROWBOX},   {0x20000000, HTMINBUTTON},  {0x40000000, HTMAXBUTTON},
                   {0x80000000, HTCLIENT}};
    // 0xF7FC0000 is the union of the table's bits. A mask with none of them asks for no particular
    // hit code, so the bar passes without being sent a message.
    if ((nMask & 0xF7FC0000) == 0)
        return true;
    // The bar's own window procedure answers, so the result follows its handling of borders and
    // captions. MAKELPARAM keeps the low 16 bits of each coordinate, which is how this message
    // carries negative screen coordinates too.
    LRESULT nHit = pWnd->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(pt.x, pt.y));
    for (const auto& c : s_codes)
        if ((nMask & c.bit) && nHit == c.code)
            return true;
    return false;
}

// The filter groups are joined by AND, the bits within a group by OR: a bar must find its own
// kind, place, bar visibility and window visibility in the mask. A group with no bits set
// therefore rejects the bar.
bool PassesKindFilters(CExtControlBar* pBar, DWORD nMask)
{
    if (pBar->IsFixedMode() || pBar->IsFixedDockStyle())
    {
        if (!(nMask & CExtControlBar::kCollectFixed))
            return false;
    }
    else if (!(nMask &
               (pBar->IsMinimizedOnRow() ? CExtControlBar::kCollectResizableMin : CExtControlBar::kCollectResizable)))
        return false;
    if (pBar->IsFloating())
    {
        if (!(nMask & CExtControlBar::kCollectFloating))
            return false;
    }
    else
    {
        UINT nID = pBar->GetDockBarCtrlId();
        DWORD nSides = nMask & 0x78;
        // A bar under one of the four side dock bars needs that side's bit: with nSides 0x18, a
        // bar at the left gives 0x20 and is rejected. For another dock bar ID nBit becomes nSides
        // itself, so the bar passes as soon as one side is asked for.
        DWORD nBit = nID == AFX_IDW_DOCKBAR_TOP      ? 0x08
                     : nID == AFX_IDW_DOCKBAR_BOTTOM ? 0x10
                     : nID == AFX_IDW_DOCKBAR_LEFT   ? 0x20
                     : nID == AFX_IDW_DOCKBAR_RIGHT  ? 0x40
                                                     : nSides;
        if ((nSides & nBit) == 0)
            return false;
    }
    if (!(nMask & (pBar->IsVisible() ? CExtControlBar::kCollectBarVisible : CExtControlBar::kCollectBarHidden)))
        return false;
    // Tested apart from IsVisible because IsWindowVisible also depends on the parent windows: a
    // shown bar inside a hidden parent counts as hidden here.
    return (nMask &
            (pBar->IsWindowVisible() ? CExtControlBar::kCollectWndVisible : CExtControlBar::kCollectWndHidden)) != 0;
}

bool PassesPointFilters(CExtControlBar* pBar, DWORD nMask, CPoint pt)
{
    // With none of these bits set the caller asks nothing about the point, and pt is not looked
    // at.
    if ((nMask & 0xF7FF8000) == 0)
        return true;
    CRect rc;
    // A floating bar is measured by its frame, so a point on the frame's caption or border gets
    // past this first test. The later tests still use the bar's own rectangles.
    CFrameWnd* pMini = pBar->IsFloating() ? pBar->GetParentFrame() : NULL;
    (pMini != NULL ? (CWnd*)pMini : (CWnd*)pBar)->GetWindowRect(&rc);
    if (!rc.PtInRect(pt))
        return false;
    if (nMask & CExtControlBar::kCollectInClient)
    {
        CRect rcClient;
        pBar->GetClientRect(&rcClient);
        pBar->ClientToScreen(&rcClient);
        if (!rcClient.PtInRect(pt))
            return false;
    }
    if (nMask & CExtControlBar::kCollectInCaption)
    {
        CRect rcGrip = pBar->GetGripRect();
        CRect rcWnd;
        pBar->GetWindowRect(&rcWnd);
        // The grip rectangle is relative to the window's top left corner, so it is moved to screen
        // coordinates before the point is tried. A bar without a grip fails here.
        rcGrip.OffsetRect(rcWnd.TopLeft());
        if (rcGrip.IsRectEmpty() || !rcGrip.PtInRect(pt))
            return false;
    }
    return HitCodeMatches(pBar, nMask, pt);
}

} // namespace

// ---------------------------------------------------------------------------
// Collecting the frame's bars

void CExtControlBar::CollectFrameBars(CExtControlBar* pExclude, CFrameWnd* pFrame, ExtControlBarArray_t& arr,
                                      DWORD nMask, int x, int y)
{
    // The mask needs at least one bit from each of these three groups, since a bar could not pass
    // the filters otherwise. 0x301, for example, has nothing from 0xC00 and returns with arr as it
    // came.
    if (pFrame == NULL || (nMask & 0x300) == 0 || (nMask & 0x007) == 0 || (nMask & 0xC00) == 0)
        return;
    // The comparison is exact. kCollectAll skips the kind and point filters altogether, while the
    // same value with one more bit goes through them.
    const bool bAll = nMask == kCollectAll;
    const CPoint pt(x, y);
    // By index, re-reading the size: the queries below may pump messages.
    for (INT_PTR i = 0; i < g_AllBars->GetSize(); i++)
    {
        CExtControlBar* pBar = g_AllBars->GetAt(i);
        if (pBar == pExclude || pBar->m_hWnd == NULL || pBar->m_pDockSite != pFrame ||
            (pBar->m_dwBarFlags & kNonFrameParent))
            continue;
        // A container that is not a tab group merely arranges panels, so it is not reported
        // itself; its panels are judged by their own entries in the list.
        CExtDynControlBar* pContainer = DYNAMIC_DOWNCAST(CExtDynControlBar, pBar);
        if (pContainer != NULL && !pContainer->IsTabGroup())
            continue;
        if (!bAll && (!PassesKindFilters(pBar, nMask) || !PassesPointFilters(pBar, nMask, pt)))
            continue;
        // A member of a tab group counts as its group (nested groups too).
        CExtControlBar* pAdd = pBar;
        // The filters above were applied to the member, so a group is reported as soon as one of
        // its members passes. With two passing tabs the group is reached twice, and the search of
        // arr below keeps it to one entry.
        for (CExtControlBar* pGroup = pAdd->GetTabContainer(); pGroup != NULL; pGroup = pAdd->GetTabContainer())
            pAdd = pGroup;
        // The climb can end at the excluded bar although the member it started from was a
        // different one, so the exclusion is checked again.
        if (pAdd == pExclude)
            continue;
        bool bSeen = false;
        for (INT_PTR k = 0; k < arr.GetSize() && !bSeen; k++)
            bSeen = arr[k] == pAdd;
        if (!bSeen)
            arr.Add(pAdd);
        // This looks at the size of arr, not at what was just added, so arr has to be empty on
        // entry for the result to be the first match.
        if ((nMask & kCollectFirstAtPoint) && arr.GetSize() > 0)
            return;
    }
}

// The frame is taken from pBar itself. Results are appended to arr without clearing it, and a null
// pBar leaves it unchanged.
void CExtControlBar::GetSiblingFrameBars(CExtControlBar* pBar, bool bExcludeSelf, ExtControlBarArray_t& arr,
                                         DWORD nMask, int x, int y)
{
    if (pBar != NULL)
        CollectFrameBars(bExcludeSelf ? pBar : NULL, pBar->FindDockingFrame(), arr, nMask, x, y);
}

CControlBar* CExtControlBar::FindRowNeighbour(bool bForward, bool bExtBarsOnly, bool bResizableOnly) const
{
    if (m_pDockBar == NULL)
        return NULL;
    // Rows in m_arrBars are separated by NULL and entry 0 is a leading NULL, so a real position is
    // above 0. In NULL, A, placeholder, B, NULL the forward neighbour of A is B, and B has none.
    INT_PTR n = m_pDockBar->FindBar(const_cast<CExtControlBar*>(this));
    if (n <= 0)
        return NULL;
    const INT_PTR nStep = bForward ? 1 : -1;
    for (INT_PTR i = n + nStep; i > 0 && i < m_pDockBar->m_arrBars.GetSize(); i += nStep)
    {
        void* p = m_pDockBar->m_arrBars[i];
        if (p == NULL)
            break; // the row ends
        if (!IsBarEntry(p))
            continue;
        CControlBar* pBar = (CControlBar*)p;
        // Without bExtBarsOnly the first real bar is the answer, so bResizableOnly has an effect
        // only together with bExtBarsOnly.
        if (!bExtBarsOnly)
            return pBar;
        CExtControlBar* pExt = AsExtBar(pBar);
        if (pExt != NULL && (!bResizableOnly || !pExt->IsFixedMode()))
            return pExt;
    }
    return NULL;
}

CControlBar* CExtControlBar::FindRowEndBar(bool bForward) const
{
    if (m_pDockBar == NULL)
        return NULL;
    INT_PTR n = m_pDockBar->FindBar(const_cast<CExtControlBar*>(this));
    if (n <= 0)
        return NULL;
    // Starting from this bar means that a bar already at the end of its row is its own answer.
    // NULL is left for a bar that is not in a dock bar.
    CControlBar* pEnd = const_cast<CExtControlBar*>(this);
    const INT_PTR nStep = bForward ? 1 : -1;
    for (INT_PTR i = n + nStep; i > 0 && i < m_pDockBar->m_arrBars.GetSize(); i += nStep)
    {
        void* p = m_pDockBar->m_arrBars[i];
        if (p == NULL)
            break; // the row ends
        if (IsBarEntry(p))
            pEnd = (CControlBar*)p;
    }
    return pEnd;
}

// Descends through nested containers until it meets a plain panel or a tab group. A group answers
// with its own window, whichever tab the point is on.
HWND CExtControlBar::FindPanelAtPoint(CExtControlBar* pContainer, int x, int y)
{
    CExtDynControlBar* pDyn = DYNAMIC_DOWNCAST(CExtDynControlBar, pContainer);
    if (pDyn == NULL || pDyn->GetInnerDockBar() == NULL)
        return NULL;
    if (pDyn->IsTabGroup())
        return pDyn->m_hWnd;
    ExtControlBarArray_t arr;
    pDyn->GetInnerBars(arr);
    for (INT_PTR i = 0; i < arr.GetSize(); i++)
    {
        CExtControlBar* p = arr[i];
        CRect rc;
        p->GetWindowRect(&rc);
        if (!p->IsWindowVisible() || !rc.PtInRect(CPoint(x, y)))
            continue;
        CExtDynControlBar* pNested = DYNAMIC_DOWNCAST(CExtDynControlBar, p);
        if (pNested == NULL || pNested->IsTabGroup())
            return p->GetTabContainer() != NULL ? p->GetTabContainer()->m_hWnd : p->m_hWnd;
        // The nested container's answer is final: a point between its panels gives NULL, and the
        // remaining panels of this level are not tried.
        return FindPanelAtPoint(pNested, x, y);
    }
    return NULL;
}

// ---------------------------------------------------------------------------
// The central area

CRect CExtControlBar::RepositionBarsEx(CWnd* pParent, UINT nIDFirst, UINT nIDLast, UINT nIDLeftOver, UINT nFlags,
                                       LPCRECT lpRectParam, LPCRECT lpRectClient, bool bStretch)
{
    CRect rcResult(0, 0, 0, 0);
    if (pParent == NULL || pParent->m_hWnd == NULL)
        return rcResult;
    AFX_SIZEPARENTPARAMS layout = {};
    layout.bStretch = bStretch;
    if (lpRectClient != NULL)
        layout.rect = *lpRectClient;
    else
        pParent->GetClientRect(&layout.rect);
    const bool bQuery = nFlags == 1;
    // A null hDWP makes the bars report the space they would take without moving. Otherwise they
    // add their moves to this batch, and the left-over window joins it at the end.
    layout.hDWP = bQuery ? NULL : ::BeginDeferWindowPos(8);
    QUERY_REPOSITION_CALC_EFFECT_DATA data;
    data.m_dwFlags = nFlags & QUERY_REPOSITION_CALC_EFFECT_DATA::kModeMask;
    data.m_pWndParent = pParent;
    data.m_nIDFirst = nIDFirst, data.m_nIDLast = nIDLast, data.m_nIDLeftOver = nIDLeftOver;
    data.m_rect = lpRectParam != NULL ? CRect(*lpRectParam) : CRect(0, 0, 0, 0);
    // Filled before the loop, so the record starts with the full area and not with what the bars
    // leave over.
    data.m_rcClient = layout.rect;
    data.m_nStretch = bStretch ? 1 : 0;
    HWND hLeftOver = NULL;
    for (HWND h = ::GetTopWindow(pParent->m_hWnd); h != NULL; h = ::GetWindow(h, GW_HWNDNEXT))
    {
        UINT nID = (UINT)::GetDlgCtrlID(h);
        // The left-over window gets what remains, which is known only after the bars have taken
        // their strips, so it is set aside here.
        if (nID == nIDLeftOver)
        {
            hLeftOver = h;
            continue;
        }
        if (CWnd::FromHandlePermanent(h) == NULL)
            continue;
        // One record serves all the children; without this reset, one child's exclusion would
        // carry over to the next.
        data.m_dwFlags &= ~QUERY_REPOSITION_CALC_EFFECT_DATA::kExcluded;
        // Only this thread may be handed the record's address.
        if (g_nMsgQueryRepositionCalcEffect != 0 && ::GetWindowThreadProcessId(h, NULL) == ::GetCurrentThreadId())
            ::SendMessage(h, g_nMsgQueryRepositionCalcEffect, (WPARAM)&data, 0);
        // An exclusion counts only while measuring. In a real layout the child still takes its
        // strip.
        if (bQuery && data.IsExcluded())
            continue;
        if (nID >= nIDFirst && nID <= nIDLast)
            ::SendMessage(h, WM_SIZEPARENT, 0, (LPARAM)&layout);
    }
    if (bQuery)
    {
        if (bStretch)
            return layout.rect;
        return CRect(0, 0, layout.sizeTotal.cx, layout.sizeTotal.cy);
    }
    CRect rc = layout.rect;
    // Here lpRectParam holds four margins, not a rectangle: 0,28,800,600 with margins 2,2,2,2
    // becomes 2,30,798,598.
    if (nFlags == 2 && lpRectParam != NULL)
        rc.DeflateRect(lpRectParam->left, lpRectParam->top, lpRectParam->right, lpRectParam->bottom);
    if (hLeftOver != NULL)
    {
        CWnd* pLeftOver = CWnd::FromHandle(hLeftOver);
        // Turns the client area wanted into a window rectangle, in place, so the adjusted
        // rectangle is also what the caller gets back.
        pLeftOver->CalcWindowRect(&rc);
        if (layout.hDWP != NULL)
            layout.hDWP = ::DeferWindowPos(layout.hDWP, hLeftOver, NULL, rc.left, rc.top, rc.Width(), rc.Height(),
                                           SWP_NOACTIVATE | SWP_NOZORDER);
    }
    if (layout.hDWP != NULL)
        ::EndDeferWindowPos(layout.hDWP);
    return rc;
}
