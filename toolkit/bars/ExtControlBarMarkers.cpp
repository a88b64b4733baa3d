// The docking-marker sets of a resizable bar's drag: the frame set around
// the area inside the tool-bar circle and the central set over the target
// under the cursor; showing, hiding and destroying them.
#include "BarsInternal.h"
#include "ExtControlBar.h"
#include "ExtDockBar.h"
#include "ExtDynControlBar.h"
#include "ExtDynDockMarkerWnd.h"
#include "ExtDynTabControlBar.h"
#include "ExtMiniDockFrameWnd.h"
#include "PaintManager.h"

using namespace ExtBars;

// Both marker sets live in global arrays of CExtDynDockMarkerWnd, and their showing and clearing
// run through ShowDockMarkerSet and ClearDockMarkerSet. The frame set is rebuilt on each call from
// a trial layout of the frame; the central set is rebuilt when the window found under the cursor
// differs from g_hWndInnerMarkerTarget, which remembers the last target between mouse moves.
// Showing a set pumps paint messages, so walks copy window handles first and turn each back into
// an object just before use. DestroyDockMarkers drops both sets and the remembered target
// together.
HWND CExtControlBar::g_hWndInnerMarkerTarget = NULL;

namespace
{

// The window a bar under the cursor makes the target: its tab group, or for
// a container the panel (or its group) under the point.
HWND TargetOfBar(CExtControlBar* p, CPoint pt)
{
    // A tab group is a dynamic bar too, so it is excluded here and takes the path below instead of
    // being searched for a panel.
    if (p->IsKindOf(RUNTIME_CLASS(CExtDynControlBar)) && !p->IsKindOf(RUNTIME_CLASS(CExtDynTabControlBar)))
        return CExtControlBar::FindPanelAtPoint(p, pt.x, pt.y);
    CExtControlBar* pGroup = p->GetTabContainer();
    return pGroup != NULL ? pGroup->m_hWnd : p->m_hWnd;
}

bool WindowHolds(HWND h, CPoint pt)
{
    CRect rc;
    return h != NULL && ::IsWindowVisible(h) && ::GetWindowRect(h, &rc) && rc.PtInRect(pt);
}

// A resizable bar of the frame floating in another visible mini frame under the point.
HWND FindFloatingTarget(CFrameWnd* pFrame, CExtControlBar* pDragged, CPoint pt)
{
    // The mini frame carrying the dragged bar is left out below, since it can lie under the cursor
    // and would become its own target.
    CFrameWnd* pOwnMini = pDragged->IsFloating() ? pDragged->GetParentFrame() : NULL;
    ExtControlBarArray_t& all = CExtControlBar::g_AllBars.Get();
    for (INT_PTR i = 0; i < all.GetSize(); i++)
    {
        CExtControlBar* p = all[i];
        if (p == pDragged || p->m_pDockSite != pFrame || p->m_hWnd == NULL || p->IsFixedDockStyle() ||
            !p->IsVisible() || !p->IsFloating())
            continue;
        CFrameWnd* pMini = p->GetParentFrame();
        // Both the mini frame and the bar inside it must hold the point, so the cursor over the
        // mini frame's caption finds nothing here.
        if (pMini == NULL || pMini == pOwnMini || !pMini->IsKindOf(RUNTIME_CLASS(CExtMiniDockFrameWnd)) ||
            !WindowHolds(pMini->m_hWnd, pt) || !WindowHolds(p->m_hWnd, pt))
            continue;
        return TargetOfBar(p, pt);
    }
    return NULL;
}

// The central set's target under the point; bView: it is the view pane.
HWND FindInnerTarget(CFrameWnd* pFrame, CExtControlBar* pDragged, CPoint pt)
{
    // Floating frames are tried first because they lie above the main frame's children.
    if (HWND h = FindFloatingTarget(pFrame, pDragged, pt))
        return h;
    for (HWND h = ::GetTopWindow(pFrame->m_hWnd); h != NULL; h = ::GetWindow(h, GW_HWNDNEXT))
    {
        // The topmost visible child holding the point decides: the view pane is a target itself, a
        // dock bar of a non-zero circle is searched for a bar, and anything else ends the search
        // with no target.
        if (!WindowHolds(h, pt))
            continue;
        if (::GetDlgCtrlID(h) == AFX_IDW_PANE_FIRST)
            return h;
        CExtDockBar* pDock = DYNAMIC_DOWNCAST(CExtDockBar, CWnd::FromHandlePermanent(h));
        if (pDock == NULL || pDock->GetCircleNo() == 0)
            return NULL;
        for (HWND c = ::GetTopWindow(h); c != NULL; c = ::GetWindow(c, GW_HWNDNEXT))
        {
            CExtControlBar* p = AsExtBar(CWnd::FromHandlePermanent(c));
            if (p != NULL && p != pDragged && WindowHolds(c, pt))
                return TargetOfBar(p, pt);
        }
        return NULL;
    }
    return NULL;
}

// A running fade counts by its direction, not by visibility. A marker fading out is still on
// screen but reads as hidden, so a request to show it is not skipped.
bool IsShownOrShowing(CExtDynDockMarkerWnd* p)
{
    if (p->m_nFadeFlags & CExtDynDockMarkerWnd::kFadeRunning)
        return (p->m_nFadeFlags & CExtDynDockMarkerWnd::kFadeIn) != 0;
    return p->IsWindowVisible() != FALSE;
}

// The set's windows, for walks that may pump messages.
void HandlesOf(ExtDockMarkerArray_t& arrSet, CArray<HWND, HWND>& arr)
{
    for (INT_PTR i = 0; i < arrSet.GetSize(); i++)
        arr.Add(arrSet[i]->m_hWnd);
}

// Returns NULL for a window that has been destroyed, and for a handle that now belongs to a window
// of another class.
CExtDynDockMarkerWnd* LiveMarker(HWND h)
{
    return h != NULL && ::IsWindow(h) ? DYNAMIC_DOWNCAST(CExtDynDockMarkerWnd, CWnd::FromHandlePermanent(h)) : NULL;
}

} // namespace

void CExtControlBar::ShowOuterDockMarkers(CFrameWnd* pFrame, bool bShow, CExtPaintManager* pPM)
{
    if (pFrame == NULL || pFrame->m_hWnd == NULL || pPM == NULL)
        return;
    // The zeroed structure leaves hDWP NULL, which MFC bars take as a query: they cut their space
    // from layout.rect without moving. With an 800x600 client area and a top dock bar 30 high, the
    // rectangle left is (0,30)-(800,600).
    AFX_SIZEPARENTPARAMS layout = {};
    layout.bStretch = TRUE;
    pFrame->GetClientRect(&layout.rect);
    QUERY_REPOSITION_CALC_EFFECT_DATA data;
    data.m_dwFlags = QUERY_REPOSITION_CALC_EFFECT_DATA::kModeQuery;
    data.m_pWndParent = pFrame;
    data.m_nIDFirst = 0, data.m_nIDLast = 0xFFFF, data.m_nIDLeftOver = AFX_IDW_PANE_FIRST;
    data.m_rcClient = layout.rect;
    data.m_nStretch = 1;
    for (HWND h = ::GetTopWindow(pFrame->m_hWnd); h != NULL; h = ::GetWindow(h, GW_HWNDNEXT))
    {
        if (::GetDlgCtrlID(h) == AFX_IDW_PANE_FIRST)
            continue;
        CWnd* p = CWnd::FromHandlePermanent(h);
        CExtDockBar* pDock = DYNAMIC_DOWNCAST(CExtDockBar, p);
        // The walk stops at the first dock bar of a non-zero circle, so it relies on circle zero
        // coming earlier in the z-order.
        if (pDock != NULL && pDock->GetCircleNo() != 0)
            break;
        if (p != NULL)
        {
            // The record is reused for the whole walk, so the exclusion of the previous window has
            // to be cleared before the next one answers.
            data.m_dwFlags &= ~QUERY_REPOSITION_CALC_EFFECT_DATA::kExcluded;
            if (g_nMsgQueryRepositionCalcEffect != 0)
                ::SendMessage(h, g_nMsgQueryRepositionCalcEffect, (WPARAM)&data, 0);
            if (data.IsExcluded())
                continue;
        }
        ::SendMessage(h, WM_SIZEPARENT, 0, (LPARAM)&layout);
    }
    CRect rc(layout.rect);
    pFrame->ClientToScreen(&rc);
    ExtDockMarkerArray_t& arr = CExtDynDockMarkerWnd::g_arrOuterMarkers.Get();
    ClearDockMarkerSet(arr, false);
    pPM->CreateDockMarkerWindows(0, 5, rc, arr, GetDockMarkerType(GetDraggedBar()), NULL);
    ShowDockMarkerSet(arr, bShow, false);
}

void CExtControlBar::ShowInnerDockMarkers(CFrameWnd* pFrame, bool bShow, CExtPaintManager* pPM)
{
    CExtControlBar* pDragged = GetDraggedBar();
    if (pDragged == NULL || pFrame == NULL || pFrame->m_hWnd == NULL || pPM == NULL)
        return;
    CPoint pt;
    // While the cursor is over a marker the set stays as it is; otherwise reaching for a marker
    // could change the target and remove it.
    if (!::GetCursorPos(&pt) || CExtDynDockMarkerWnd::FromScreenPoint(pt) != NULL)
        return;
    ExtDockMarkerArray_t& arr = CExtDynDockMarkerWnd::g_arrInnerMarkers.Get();
    HWND hTarget = FindInnerTarget(pFrame, pDragged, pt);
    // The remembered window may have been destroyed since the last move. Its handle is dropped
    // before the comparison below.
    if (g_hWndInnerMarkerTarget != NULL && !::IsWindow(g_hWndInnerMarkerTarget))
        g_hWndInnerMarkerTarget = NULL;
    if (hTarget == g_hWndInnerMarkerTarget)
    {
        // Both are NULL here, perhaps because a dead target was just forgotten. Its markers may
        // still be in the array, so they are cleared even though nothing seems to have changed.
        if (hTarget == NULL)
            ClearDockMarkerSet(arr, true);
        return;
    }
    ClearDockMarkerSet(arr, true);
    g_hWndInnerMarkerTarget = hTarget;
    if (hTarget == NULL)
        return;
    CExtControlBar* pT = AsExtBar(CWnd::FromHandlePermanent(hTarget));
    if (pT != NULL)
    {
        // Agreement must be mutual: either both bars accept tabbing with each other, or both
        // accept docking beside each other.
        const bool bAccepts = (pDragged->CanTabWith(pT) && pT->CanTabWith(pDragged)) ||
                              (pDragged->CanDockBeside(pT) && pT->CanDockBeside(pDragged));
        if (pT->IsFixedMode() || pT->IsFixedDockStyle() || !bAccepts)
        {
            // A refused target is not remembered, so the next move tests it again.
            g_hWndInnerMarkerTarget = NULL;
            return;
        }
    }
    CRect rc;
    ::GetWindowRect(hTarget, &rc);
    pPM->CreateDockMarkerWindows((LPARAM)hTarget, pT != NULL ? 7 : 6, rc, arr, GetDockMarkerType(pDragged), pT);
    ShowDockMarkerSet(arr, bShow, true);
}

// Hides or shows the existing windows without rebuilding them, so both sets and the remembered
// target survive a hide.
void CExtControlBar::ShowAllDockMarkers(bool bShow)
{
    ShowDockMarkerSet(CExtDynDockMarkerWnd::g_arrOuterMarkers.Get(), bShow, false);
    ShowDockMarkerSet(CExtDynDockMarkerWnd::g_arrInnerMarkers.Get(), bShow, true);
}

void CExtControlBar::ShowDockMarkerSet(ExtDockMarkerArray_t& arrSet, bool bShow, bool bAnimate)
{
    CArray<HWND, HWND> arr;
    HandlesOf(arrSet, arr);
    for (INT_PTR i = 0; i < arr.GetSize(); i++)
    {
        CExtDynDockMarkerWnd* p = LiveMarker(arr[i]);
        // Markers already in the wished state, or fading towards it, are left alone so that their
        // fade does not start again.
        if (p != NULL && IsShownOrShowing(p) != bShow)
            p->ShowMarker(bShow, bAnimate);
    }
    CExtPaintManager::PumpPaintMessagesAll();
}

void CExtControlBar::ClearDockMarkerSet(ExtDockMarkerArray_t& arrSet, bool bAnimate)
{
    if (arrSet.GetSize() == 0)
        return;
    // Hiding comes first because it may start a fade, and the fade flags decide below how each
    // window ends.
    ShowDockMarkerSet(arrSet, false, bAnimate);
    CArray<HWND, HWND> arr;
    HandlesOf(arrSet, arr);
    // The array is emptied before any window is destroyed, so code called during destruction sees
    // an empty set.
    arrSet.RemoveAll();
    for (INT_PTR i = 0; i < arr.GetSize(); i++)
    {
        CExtDynDockMarkerWnd* p = LiveMarker(arr[i]);
        if (p == NULL)
            continue;
        // A marker still fading is flagged for destruction instead of being destroyed at once,
        // which would cut the fade short.
        if (p->m_nFadeFlags & CExtDynDockMarkerWnd::kFadeRunning)
            p->m_nFadeFlags |= CExtDynDockMarkerWnd::kFadeDestroy;
        else
            p->DestroyWindow();
    }
}

void CExtControlBar::ClearHotDockMarker(bool bRepaint)
{
    CExtDynDockMarkerWnd::HideOtherHighlights(NULL, bRepaint);
}

void CExtControlBar::DestroyDockMarkers()
{
    ClearDockMarkerSet(CExtDynDockMarkerWnd::g_arrOuterMarkers.Get(), false);
    ClearDockMarkerSet(CExtDynDockMarkerWnd::g_arrInnerMarkers.Get(), false);
    // Without this reset, a new drag over the same window would match the old target and return
    // before building any markers.
    g_hWndInnerMarkerTarget = NULL;
}
