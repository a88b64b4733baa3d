// Docking marker and highlight windows: creation under one hidden host,
// painting, the hover watch, fading and the highlight's shape.
#include "ExtDynDockMarkerWnd.h"

#include <algorithm>

#include "BarsInternal.h"
#include "ExtControlBar.h"
#include "PaintManager.h"
#include "paint/PaintDib32.h"

using namespace ExtBars;

// Shows where a dragged bar can dock: small marker popups to aim at and, for one marker, a
// highlight over the area the bar would take. Each marker polls the cursor on a timer, asks
// FromScreenPoint whether it is the one hit and repaints when the answer changes. ShowHighlight
// replaces the marker's highlight window, whose constructor works out the area from the marker and
// the bar being dragged. Markers and highlights are popups owned by one shared hidden host window.
// A marker deletes itself when its window is destroyed, while a highlight is deleted by its
// marker.
IMPLEMENT_DYNAMIC(CExtDynDockMarkerWnd, CWnd)
IMPLEMENT_DYNAMIC(CExtDynDockHighlightWnd, CWnd)

CExtExplicitGlobal<ExtDockMarkerArray_t> CExtDynDockMarkerWnd::g_arrOuterMarkers;
// Entries are plain pointers to markers that delete themselves, so the destructor has to take its
// marker out of both sets.
CExtExplicitGlobal<ExtDockMarkerArray_t> CExtDynDockMarkerWnd::g_arrInnerMarkers;
// Made on first use by GetHostWnd and freed by DestroyHostWnd. The markers and highlights are
// owned by this window, so destroying it destroys them too.
CWnd* CExtDynDockMarkerWnd::g_pHostWnd = NULL;

namespace
{

// Returns true when the class is already known, so callers can ask before each creation. The class
// has no background brush: the windows paint their whole area themselves.
bool RegisterClassOnce(LPCTSTR strClass)
{
    HINSTANCE hInst = AfxGetInstanceHandle();
    WNDCLASS wc = {};
    if (::GetClassInfo(hInst, strClass, &wc))
        return true;
    wc.style = CS_GLOBALCLASS;
    wc.lpfnWndProc = ::DefWindowProc;
    wc.hInstance = hInst;
    wc.hCursor = ::LoadCursor(NULL, IDC_ARROW);
    wc.lpszClassName = strClass;
    return AfxRegisterClass(&wc) != FALSE;
}

CExtPaintManager* PM()
{
    return g_PaintManagerHolder.GetPaintManager();
}

// The holder knows layered windows and has the entry points they need.
bool LayersSupported()
{
    CExtPaintManager::CExtPaintManagerAutoPtr& h = g_PaintManagerHolder;
    return h.m_bLayeredWindowsAvailable && h.m_pfnSetLayeredWindowAttributes != NULL;
}

const DWORD kLayeredToolExStyle = WS_EX_LAYERED | WS_EX_TOOLWINDOW;

// The pointer is cleared before the window is destroyed, so code that runs during the destruction
// finds no half-dead highlight. The object is deleted here, so the highlight must not delete
// itself with its window.
void DropHighlight(CExtDynDockMarkerWnd* pMarker)
{
    CExtDynDockHighlightWnd* pHighlight = pMarker->m_pHighlightWnd;
    pMarker->m_pHighlightWnd = NULL;
    if (pHighlight == NULL)
        return;
    if (pHighlight->m_hWnd != NULL && ::IsWindow(pHighlight->m_hWnd))
        pHighlight->DestroyWindow();
    delete pHighlight;
}

// A set that was not built yet counts as empty. The callback must not remove markers: the index
// moves on by one each time, so the entry after a removed one would be skipped.
void ForEachMarker(void (*pfn)(CExtDynDockMarkerWnd*, void*), void* pData)
{
    for (CExtExplicitGlobal<ExtDockMarkerArray_t>* pSet :
         {&CExtDynDockMarkerWnd::g_arrOuterMarkers, &CExtDynDockMarkerWnd::g_arrInnerMarkers})
    {
        if (!pSet->IsBuilt())
            continue;
        ExtDockMarkerArray_t& arr = pSet->Get();
        for (INT_PTR i = 0; i < arr.GetSize(); i++)
            pfn(arr[i], pData);
    }
}

} // namespace

// ---------------------------------------------------------------------------
// The marker

CExtDynDockMarkerWnd::CExtDynDockMarkerWnd(CExtControlBar* pTargetBar, HWND hWndTarget, int eMarkerType,
                                           const CExtBitmap& bmpHover, const CExtBitmap& bmpNormal, HRGN hRgn,
                                           const RECT& rcScreen, const CExtBitmap* pBmpBackground, int nImageOffsetX,
                                           int nImageOffsetY, CFrameWnd* pDockSite, bool bOuterMarker)
    : m_bOuterMarker(bOuterMarker), m_eMarkerType(eMarkerType), m_hWndHotChild(NULL), m_pHighlightWnd(NULL),
      m_hWndTarget(hWndTarget), m_pTargetBar(pTargetBar), m_ptImageOffset(nImageOffsetX, nImageOffsetY),
      m_nHoverState(0), m_nFadeFlags(0), m_nFadePercent(100), m_pDockSite(pDockSite)
{
    RegisterWithPaintManager();
    m_bmpHover = bmpHover;
    m_bmpNormal = bmpNormal;
    if (pBmpBackground != NULL)
        m_bmpBackground = *pBmpBackground;
    // m_rgnShape takes the region over from the caller, so it is also freed when no host window is
    // available and the constructor returns early.
    if (hRgn != NULL)
        m_rgnShape.Attach(hRgn);
    CWnd* pHost = RegisterClassOnce(ZV_DOCK_MARKER_CLASS) ? GetHostWnd() : NULL;
    if (pHost == NULL)
        return;
    const bool bLayered = LayersSupported();
    // The popup is created without WS_VISIBLE and stays hidden until ShowMarker or a fade shows
    // it.
    if (!CreateEx(bLayered ? kLayeredToolExStyle : WS_EX_TOOLWINDOW, ZV_DOCK_MARKER_CLASS, _T(""), WS_POPUP, rcScreen,
                  pHost, 0))
        return;
    // A layered window is not drawn until its attributes have been set once, so it gets full
    // opacity right away.
    if (bLayered)
        SetAlpha(255);
    // After a successful SetWindowRgn the system owns the region. Without Detach the CRgn would
    // delete it a second time.
    if (m_rgnShape.GetSafeHandle() != NULL && ::SetWindowRgn(m_hWnd, (HRGN)m_rgnShape.GetSafeHandle(), FALSE))
        m_rgnShape.Detach(); // the window owns it now
    // The watch timer runs as long as the window exists; its handler returns at once while the
    // marker is hidden.
    SetTimer(kWatchTimer, 50, NULL);
}

// Reached through PostNcDestroy, m_hWnd is already NULL, so ShowHighlight(false) skips the alpha
// and only drops the highlight. The sets are walked backwards so that a removal does not shift
// entries still to be looked at.
CExtDynDockMarkerWnd::~CExtDynDockMarkerWnd()
{
    ShowHighlight(false);
    UnregisterFromPaintManager();
    // A marker that ends by itself (after its fade) leaves no stale entry.
    for (CExtExplicitGlobal<ExtDockMarkerArray_t>* pSet : {&g_arrOuterMarkers, &g_arrInnerMarkers})
    {
        if (!pSet->IsBuilt())
            continue;
        ExtDockMarkerArray_t& arr = pSet->Get();
        for (INT_PTR i = arr.GetSize() - 1; i >= 0; i--)
            if (arr[i] == this)
                arr.RemoveAt(i);
    }
}

void CExtDynDockMarkerWnd::RegisterWithPaintManager()
{
    g_PaintManagerHolder.RegisterBridge(this);
    m_bRegisteredWithPm = true;
}

void CExtDynDockMarkerWnd::UnregisterFromPaintManager()
{
    // The slot is checked first because a marker may outlive the paint manager holder at shutdown.
    // The flag makes a second call harmless.
    if (m_bRegisteredWithPm && g_PaintManagerHolderSlot.IsBuilt())
        g_PaintManagerHolder.UnregisterBridge(this);
    m_bRegisteredWithPm = false;
}

CExtPaintManager* CExtDynDockMarkerWnd::GetPaintManager()
{
    return g_PaintManagerHolder.GetPaintManager();
}

CWnd* CExtDynDockMarkerWnd::GetHostWnd()
{
    // The host is reused while its window lives. If the window was destroyed from outside, the
    // left-over CWnd object is deleted and a new host is made. NULL means that no marker or
    // highlight can be created.
    if (g_pHostWnd != NULL && ::IsWindow(g_pHostWnd->m_hWnd))
        return g_pHostWnd;
    delete g_pHostWnd;
    g_pHostWnd = NULL;
    if (!RegisterClassOnce(ZV_DOCK_MARKER_CLASS))
        return NULL;
    CWnd* pHost = new CWnd;
    if (!pHost->CreateEx(WS_EX_TOOLWINDOW, ZV_DOCK_MARKER_CLASS, _T(""), WS_POPUP, CRect(0, 0, 0, 0),
                         CWnd::GetDesktopWindow(), 0))
    {
        delete pHost;
        return NULL;
    }
    g_pHostWnd = pHost;
    return pHost;
}

void CExtDynDockMarkerWnd::DestroyHostWnd()
{
    if (g_pHostWnd == NULL)
        return;
    CWnd* pHost = g_pHostWnd;
    // Cleared before the window is destroyed, so that GetHostWnd cannot hand out the dying host in
    // the meantime.
    g_pHostWnd = NULL;
    if (pHost->m_hWnd != NULL && ::IsWindow(pHost->m_hWnd))
        pHost->DestroyWindow();
    delete pHost;
}

// Forces the marker class whatever class the caller passed; FALSE stops the creation.
BOOL CExtDynDockMarkerWnd::PreCreateWindow(CREATESTRUCT& cs)
{
    if (!RegisterClassOnce(ZV_DOCK_MARKER_CLASS))
        return FALSE;
    cs.lpszClass = ZV_DOCK_MARKER_CLASS;
    return CWnd::PreCreateWindow(cs);
}

// The highlight goes first. The base call ends in PostNcDestroy, which deletes this object, so no
// member may be used after DestroyWindow returns.
BOOL CExtDynDockMarkerWnd::DestroyWindow()
{
    ShowHighlight(false);
    return CWnd::DestroyWindow();
}

// Markers must therefore be created with new and ended through DestroyWindow, not deleted while
// their window exists.
void CExtDynDockMarkerWnd::PostNcDestroy()
{
    delete this;
}

LRESULT CExtDynDockMarkerWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case WM_PAINT:
    {
        CPaintDC dc(this);
        DoPaint(&dc);
        return 0;
    }
    case WM_PRINT:
    case WM_PRINTCLIENT:
        DoPaint(CDC::FromHandle((HDC)wParam));
        return 0;
    // Claims the background as erased, which avoids flicker; DoPaint draws the background itself.
    case WM_ERASEBKGND:
        return 1;
    // Leaves the whole window rectangle as client area, so client and window coordinates have the
    // same origin.
    case WM_NCCALCSIZE:
        return 0;
    // A click neither activates the marker nor reaches it as a mouse message, so the drag keeps
    // its focus.
    case WM_MOUSEACTIVATE:
        return MA_NOACTIVATEANDEAT;
    case WM_TIMER:
        if (wParam == kWatchTimer)
        {
            OnWatchTimer();
            return 0;
        }
        if (wParam == kFadeTimer)
        {
            // The step may end the fade and delete this object, so the handler returns without
            // touching a member.
            OnFadeStep();
            return 0;
        }
        break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

// Paints from back to front: the background picture, the marker's own image at its offset and
// natural size, then whatever the paint manager adds on top.
void CExtDynDockMarkerWnd::DoPaint(CDC* pDC)
{
    if (pDC == NULL || pDC->GetSafeHdc() == NULL)
        return;
    CRect rc;
    GetClientRect(&rc);
    if (!m_bmpBackground.IsEmpty())
        m_bmpBackground.AlphaBlendRect(pDC->GetSafeHdc(), rc, 255);
    // Hover states 0 (not yet known) and 2 (cursor elsewhere) both use the normal picture.
    CExtBitmap& bmp = m_nHoverState == 1 ? m_bmpHover : m_bmpNormal;
    if (!bmp.IsEmpty())
    {
        const CSize size = bmp.GetSize();
        bmp.AlphaBlendRect(pDC->GetSafeHdc(), CRect(m_ptImageOffset, CSize(size.cx, size.cy)) + CPoint(rc.left, rc.top),
                           255);
    }
    if (CExtPaintManager* pm = PM())
        pm->PaintDockMarker(*pDC, rc, m_eMarkerType, m_nHoverState == 1, this);
}

// Polls the cursor instead of waiting for mouse messages, which would not arrive while another
// window holds the capture or lies above the marker.
void CExtDynDockMarkerWnd::OnWatchTimer()
{
    if (!IsWindowVisible())
        return;
    if (m_hWndTarget != NULL && !::IsWindow(m_hWndTarget))
    {
        // The target went away: the drag computes its markers again at once.
        CExtControlBar::ShowDockMarkerSet(g_arrInnerMarkers.Get(), false, true);
        // From here on the marker's own members are left alone. The mouse move is posted rather
        // than sent, so the dragged bar handles it only after this timer handler has returned.
        CExtControlBar* pDragged = CExtControlBar::GetDraggedBar();
        if (pDragged != NULL && ::IsWindow(pDragged->m_hWnd))
        {
            CPoint pt;
            ::GetCursorPos(&pt);
            ::ScreenToClient(pDragged->m_hWnd, &pt);
            const WPARAM wFlags = (::GetKeyState(VK_CONTROL) & 0x8000) ? (MK_CONTROL | MK_LBUTTON) : 0;
            ::PostMessage(pDragged->m_hWnd, WM_MOUSEMOVE, wFlags, MAKELPARAM(pt.x, pt.y));
        }
        return;
    }
    CPoint pt;
    // 1 means that this marker is the one hit, 2 that it is not or that the cursor position is
    // unavailable. The constructor's 0 equals neither, so the first tick while visible always
    // counts as a change.
    const int nHover = ::GetCursorPos(&pt) && FromScreenPoint(pt) == this ? 1 : 2;
    if (nHover == m_nHoverState)
        return;
    m_nHoverState = nHover;
    if (nHover != 1)
        ShowHighlight(false);
    // The type 4 marker of the same target notes which of the markers on it is hot, and is
    // repainted with it.
    if (!m_bOuterMarker && m_eMarkerType != 4)
    {
        CExtDynDockMarkerWnd* pBack = FindMarker(m_hWndTarget, 4, false);
        // Timers fire in no fixed order. When the cursor moves from marker A to B and B ticks
        // first, the note already holds B; A then finds that it is not its own handle and leaves
        // it alone.
        if (pBack != NULL && (nHover == 1 || pBack->m_hWndHotChild == m_hWnd))
        {
            pBack->m_hWndHotChild = nHover == 1 ? m_hWnd : NULL;
            pBack->RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        }
    }
    RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

// Does nothing for a window created without the layered style, so callers need not check.
void CExtDynDockMarkerWnd::SetAlpha(BYTE nAlpha)
{
    CExtPaintManager::CExtPaintManagerAutoPtr& h = g_PaintManagerHolder;
    if ((GetExStyle() & WS_EX_LAYERED) && h.m_pfnSetLayeredWindowAttributes != NULL)
        h.m_pfnSetLayeredWindowAttributes(m_hWnd, 0, nAlpha, LWA_ALPHA);
}

bool CExtDynDockMarkerWnd::CanUseLayers()
{
    return LayersSupported() && CExtPaintManager::GetDisplayBitsPerPixel() > 8;
}

// Fading needs layered windows, more than 8 bits per pixel and a marker style other than 1.
// Otherwise ShowMarker switches visibility at once.
bool CExtDynDockMarkerWnd::CanFade() const
{
    CExtPaintManager* pm = PM();
    return CanUseLayers() && pm != NULL && pm->m_nDockMarkerStyle != 1;
}

// Sets the marker's alpha for the new state and always drops the old highlight, so showing twice
// builds a fresh one. Hiding always returns true; showing returns false when no highlight window
// came about.
bool CExtDynDockMarkerWnd::ShowHighlight(bool bShow)
{
    if (m_hWnd != NULL && (GetExStyle() & WS_EX_LAYERED) && LayersSupported() && PM() != NULL)
        SetAlpha(PM()->GetDockMarkerAlpha(bShow, m_eMarkerType, 0));
    DropHighlight(this);
    if (!bShow)
        return true;
    // The other highlights go, and pending paints run, before the new one is made. Without layers
    // the new highlight copies the screen below it, and remains of an old one would stay in that
    // copy.
    HideOtherHighlights(this, true);
    m_pHighlightWnd = new CExtDynDockHighlightWnd(this);
    // The highlight's constructor reports failure only by leaving m_hWnd NULL, for example when no
    // bar is being dragged or the area is empty. The nested call puts the alpha back and deletes
    // the object.
    if (m_pHighlightWnd->m_hWnd == NULL)
    {
        ShowHighlight(false);
        return false;
    }
    return true;
}

void CExtDynDockMarkerWnd::HideOtherHighlights(CExtDynDockMarkerWnd* pKeep, bool bPumpPaint)
{
    ForEachMarker(
        [](CExtDynDockMarkerWnd* p, void* pKeep)
        {
            if (p != pKeep && p->m_pHighlightWnd != NULL)
                p->ShowHighlight(false);
        },
        pKeep);
    if (bPumpPaint)
        CExtPaintManager::PumpPaintMessagesAll();
}

// Returns the first marker of that type and target that has a window. The set must hold no NULL
// entries, as each one is dereferenced.
CExtDynDockMarkerWnd* CExtDynDockMarkerWnd::FindMarker(HWND hWndTarget, int eMarkerType, bool bOuter)
{
    CExtExplicitGlobal<ExtDockMarkerArray_t>& set = bOuter ? g_arrOuterMarkers : g_arrInnerMarkers;
    if (!set.IsBuilt())
        return NULL;
    ExtDockMarkerArray_t& arr = set.Get();
    for (INT_PTR i = 0; i < arr.GetSize(); i++)
        if (arr[i]->m_hWndTarget == hWndTarget && arr[i]->m_eMarkerType == eMarkerType && arr[i]->m_hWnd != NULL)
            return arr[i];
    return NULL;
}

bool CExtDynDockMarkerWnd::HitTest(CPoint ptScreen) const
{
    CRect rc;
    if (m_hWnd == NULL || !IsWindowVisible() || !::GetWindowRect(m_hWnd, &rc) || !rc.PtInRect(ptScreen))
        return false;
    // GetWindowRgn copies the window's region into an existing one, so an empty region is made
    // first. ERROR means that the window has no region, and then its whole rectangle counts.
    HRGN hRgn = ::CreateRectRgn(0, 0, 0, 0);
    const bool bShaped = ::GetWindowRgn(m_hWnd, hRgn) != ERROR;
    // Regions are relative to the window's top left corner: with the window at (100, 200), the
    // screen point (110, 205) is tested as (10, 5).
    const bool bIn = !bShaped || ::PtInRegion(hRgn, ptScreen.x - rc.left, ptScreen.y - rc.top);
    ::DeleteObject(hRgn);
    return bIn;
}

// The markers are asked themselves: the dragged bar's floating frame may lie
// above them. A marker wins over the compass background it sits on.
CExtDynDockMarkerWnd* CExtDynDockMarkerWnd::FromScreenPoint(CPoint ptScreen)
{
    CExtDynDockMarkerWnd* pFound = NULL;
    for (CExtExplicitGlobal<ExtDockMarkerArray_t>* pSet : {&g_arrInnerMarkers, &g_arrOuterMarkers})
    {
        if (!pSet->IsBuilt())
            continue;
        ExtDockMarkerArray_t& arr = pSet->Get();
        for (INT_PTR i = 0; i < arr.GetSize(); i++)
        {
            CExtDynDockMarkerWnd* p = arr[i];
            if (!p->HitTest(ptScreen))
                continue;
            if (p->IsTargetMarker())
                return p;
            // Kept only as a fallback while the search goes on, so a target marker of the outer
            // set still wins over a background marker of the inner set.
            if (pFound == NULL)
                pFound = p;
        }
    }
    return pFound;
}

// Types 0 to 3 are the top, bottom, left and right sides and 8 is docking as a tab; other types
// are not places to drop on.
bool CExtDynDockMarkerWnd::IsTargetMarker() const
{
    return (m_eMarkerType >= 0 && m_eMarkerType <= 3) || m_eMarkerType == 8;
}

// 0 means no docking. The side's type is added to 14 without a target, to 18 for a target that is
// no control bar and to 22 for a control bar: the left marker (2) gives 16, 20 or 24. A tab (26)
// needs a living control bar as its target.
int CExtDynDockMarkerWnd::GetDragStateKind() const
{
    if (!IsTargetMarker())
        return 0;
    const bool bTab = m_eMarkerType == 8;
    if (m_hWndTarget != NULL && ::IsWindow(m_hWndTarget) && AsExtBar(CWnd::FromHandlePermanent(m_hWndTarget)) != NULL)
        return bTab ? 26 : 22 + m_eMarkerType;
    if (bTab)
        return 0;
    return (m_hWndTarget != NULL ? 18 : 14) + m_eMarkerType;
}

void CExtDynDockMarkerWnd::ShowMarker(bool bShow, bool bAnimate)
{
    if (bAnimate && CanFade())
    {
        StartFade(bShow);
        return;
    }
    // A running fade is finished first. With kFadeDestroy still set, StopFade would delete this
    // object while the lines below go on using it.
    if (m_nFadeFlags & kFadeRunning)
    {
        m_nFadeFlags &= ~kFadeDestroy; // a member of a set is not to end by itself
        StopFade();
    }
    // Read only after StopFade, which may itself have shown or hidden the window.
    const bool bVisible = IsWindowVisible() != FALSE;
    if (bShow && !bVisible)
        ShowWindow(SW_SHOWNOACTIVATE);
    else if (!bShow && bVisible)
        ShowWindow(SW_HIDE);
}

void CExtDynDockMarkerWnd::StartFade(bool bFadeIn)
{
    if (m_nFadeFlags & kFadeRunning)
    {
        m_nFadeFlags &= ~kFadeDestroy;
        StopFade();
    }
    const bool bVisible = IsWindowVisible() != FALSE;
    // The marker is already in the wanted state, so there is nothing to fade.
    if (bVisible == bFadeIn)
        return;
    if (CanFade())
    {
        // A fade in starts at 0 and a fade out at 100. The alpha is set before the window is
        // shown, so that it does not flash up at full strength.
        m_nFadePercent = bVisible ? 100 : 0;
        SetAlpha(bVisible ? 255 : 0);
        if (!bVisible)
            ShowWindow(SW_SHOWNOACTIVATE);
        CExtPaintManager::PumpPaintMessagesAll();
    }
    // This also clears kFadeDestroy, so the flag lasts only when it is set after StartFade.
    m_nFadeFlags = (BYTE)((m_nFadeFlags & ~(kFadeIn | kFadeDestroy)) | (bFadeIn ? kFadeIn : 0) | kFadeRunning);
    SetTimer(kFadeTimer, 1, NULL);
    OnFadeStep();
}

void CExtDynDockMarkerWnd::OnFadeStep()
{
    if (!(m_nFadeFlags & kFadeRunning))
        return;
    const bool bIn = (m_nFadeFlags & kFadeIn) != 0;
    // The end is tested before the step, so the last value stays visible for one timer interval. A
    // fade in goes 25, 50, 75, 100, and the fifth call stops it.
    if ((!bIn && m_nFadePercent <= 0) || (bIn && m_nFadePercent >= 100))
    {
        StopFade();
        return;
    }
    m_nFadePercent += bIn ? 25 : -25;
    if (CanFade() && PM() != NULL)
    {
        // A marker the cursor reached while it still faded in keeps its
        // highlighted alpha: a busy machine ran the last steps after the hover.
        const bool bHighlighted = m_pHighlightWnd != NULL;
        // The percentage scales the marker's normal alpha, not 255: with a normal alpha of 200, a
        // step at 25 percent gives 50.
        SetAlpha(bHighlighted ? PM()->GetDockMarkerAlpha(true, m_eMarkerType, 0)
                              : (BYTE)(PM()->GetDockMarkerAlpha(false, m_eMarkerType, 0) * m_nFadePercent / 100));
        RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
    }
}

// Brings the window to the state the fade was heading for, whether the fade ran out or was cut
// short: hidden after a fade out, visible after a fade in.
void CExtDynDockMarkerWnd::StopFade()
{
    if (!(m_nFadeFlags & kFadeRunning))
        return;
    KillTimer(kFadeTimer);
    const bool bIn = (m_nFadeFlags & kFadeIn) != 0, bVisible = IsWindowVisible() != FALSE;
    if (!bIn && bVisible)
        ShowWindow(SW_HIDE);
    else if (bIn && !bVisible)
        ShowWindow(SW_SHOWNOACTIVATE);
    RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
    m_nFadeFlags &= ~kFadeRunning;
    // Has to stay the last statement, and callers must not use the marker afterwards unless they
    // cleared kFadeDestroy before.
    if (m_nFadeFlags & kFadeDestroy)
        DestroyWindow(); // deletes this object
}

// ---------------------------------------------------------------------------
// The highlight

CExtDynDockHighlightWnd::CExtDynDockHighlightWnd(CExtDynDockMarkerWnd* pMarker) : m_pMarker(pMarker)
{
    RegisterWithPaintManager();
    CExtControlBar* pDragged = CExtControlBar::GetDraggedBar();
    // Without a dragged bar there is no thickness to show, so the object stays without a window.
    if (pDragged == NULL || pMarker == NULL)
        return;
    const CRect rc = CalcHighlightRect(pMarker, pDragged);
    if (rc.IsRectEmpty() || !RegisterClassOnce(ZV_DOCK_HIGHLIGHT_CLASS))
        return;
    CWnd* pHost = CExtDynDockMarkerWnd::GetHostWnd();
    if (pHost == NULL)
        return;
    const bool bLayered = LayersSupported();
    if (!CreateEx(bLayered ? kLayeredToolExStyle : WS_EX_TOOLWINDOW, ZV_DOCK_HIGHLIGHT_CLASS, _T(""), WS_POPUP, rc,
                  pHost, 0))
        return;
    // With layers the picture is handed over once, here, while the window is still hidden. Without
    // them WM_PAINT draws it through PaintCached.
    if (bLayered && PM() != NULL)
    {
        const bool bTab = pMarker->m_eMarkerType == 8;
        CRect rcArea(0, 0, rc.Width(), rc.Height()), rcTab(0, 0, 0, 0);
        if (bTab)
            CalcTabShape(rc.Width(), rc.Height(), IsRTL(), rcArea, rcTab);
        PM()->PaintDockHighlight(m_hWnd, rc.Width(), rc.Height(), bTab, CExtControlBar::g_bTabsAtTop, rcArea, rcTab,
                                 COLORREF(-1), COLORREF(-1), 2);
    }
    // Shown only now, after its picture is set, and without activation, so the drag is not
    // disturbed.
    SetWindowPos(pHost, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

CExtDynDockHighlightWnd::~CExtDynDockHighlightWnd()
{
    UnregisterFromPaintManager();
}

void CExtDynDockHighlightWnd::RegisterWithPaintManager()
{
    g_PaintManagerHolder.RegisterBridge(this);
    m_bRegisteredWithPm = true;
}

void CExtDynDockHighlightWnd::UnregisterFromPaintManager()
{
    if (m_bRegisteredWithPm && g_PaintManagerHolderSlot.IsBuilt())
        g_PaintManagerHolder.UnregisterBridge(this);
    m_bRegisteredWithPm = false;
}

CExtPaintManager* CExtDynDockHighlightWnd::GetPaintManager()
{
    return g_PaintManagerHolder.GetPaintManager();
}

// Returns the screen area the dragged bar would take, or an empty rectangle when there is none;
// the constructor then creates no window.
CRect CExtDynDockHighlightWnd::CalcHighlightRect(CExtDynDockMarkerWnd* pMarker, CExtControlBar* pDragged)
{
    CRect T(0, 0, 0, 0);
    bool bFree = true;
    if (pMarker->m_hWndTarget == NULL)
    {
        if (!CExtDynDockMarkerWnd::g_arrOuterMarkers.IsBuilt())
            return T;
        ExtDockMarkerArray_t& arr = CExtDynDockMarkerWnd::g_arrOuterMarkers.Get();
        // The area is read from the outer markers by index, so all four must be there, in the
        // order top, bottom, left, right.
        if (arr.GetSize() != 4)
            return T;
        CRect r[4];
        for (int i = 0; i < 4; i++)
            if (arr[i]->m_hWnd != NULL)
                arr[i]->GetWindowRect(&r[i]);
        // Each side comes from the outer edge of its own marker. The plate margins are then added,
        // so a left marker at 110 with a margin of 10 gives a left edge of 100.
        T.SetRect(r[2].left, r[0].top, r[3].right, r[1].bottom);
        RECT m = {};
        if (PM() != NULL)
            PM()->GetDockMarkerPlateMargins(m);
        T.InflateRect(m.left, m.top, m.right, m.bottom);
    }
    else
    {
        if (!::IsWindow(pMarker->m_hWndTarget))
            return T;
        ::GetWindowRect(pMarker->m_hWndTarget, &T);
        // Docking next to a control bar shares its space, so the highlight covers half of it. Any
        // other target gives up a strip as thick as the dragged bar.
        bFree = AsExtBar(CWnd::FromHandlePermanent(pMarker->m_hWndTarget)) == NULL;
    }
    // The last docked thickness is used, but not less than the minimum: 120 with a minimum of 150
    // gives a strip 150 deep.
    const int nHorz = std::max(pDragged->m_nDockedHorzThickness, g_nMinHorzThickness);
    const int nVert = std::max(pDragged->m_nDockedVertThickness, g_nMinVertThickness);
    switch (pMarker->m_eMarkerType)
    {
    case 0:
        T.bottom = bFree ? T.top + nHorz : T.top + T.Height() / 2;
        break;
    case 1:
        T.top = bFree ? T.bottom - nHorz : T.bottom - T.Height() / 2;
        break;
    case 2:
        T.right = bFree ? T.left + nVert : T.left + T.Width() / 2;
        break;
    case 3:
        T.left = bFree ? T.right - nVert : T.right - T.Width() / 2;
        break;
    // A tab takes the whole target; CalcTabShape later cuts the tab's outline out of it.
    case 8:
        break;
    default:
        T.SetRectEmpty();
    }
    return T;
}

// Splits the area into a body and a tab at the top or bottom edge. For 200 by 100 with tabs at the
// bottom, the body ends at 82 and the tab spans 82 to 100 and 8 to 44 across, or 156 to 192 from
// right to left.
void CExtDynDockHighlightWnd::CalcTabShape(int cx, int cy, bool bRTL, CRect& rcArea, CRect& rcTab)
{
    // The tab is 18 high, or half the height when there are fewer than 36 pixels: a height of 20
    // gives 10.
    const int t = cy < 36 ? cy / 2 : 18;
    const bool bTop = CExtControlBar::g_bTabsAtTop;
    rcArea.SetRect(0, 0, cx, cy);
    if (bTop)
        rcArea.top += t;
    else
        rcArea.bottom -= t;
    // The tab is 36 wide after an indent of 8, or half of what the indent leaves: a width of 40
    // leaves 32 and gives 16.
    const int w = cx - 8 < 36 ? (cx - 8) / 2 : 36;
    rcTab.top = bTop ? 0 : cy - t;
    rcTab.bottom = rcTab.top + t;
    rcTab.left = bRTL ? cx - 8 - w : 8;
    rcTab.right = rcTab.left + w;
}

// The direction comes from the dragged bar's dock site, as the highlight is a popup outside the
// frame. Without a site it counts as left to right.
bool CExtDynDockHighlightWnd::IsRTL() const
{
    CExtControlBar* pDragged = CExtControlBar::GetDraggedBar();
    CFrameWnd* pSite = pDragged != NULL ? pDragged->m_pDockSite : NULL;
    return pSite != NULL && pSite->m_hWnd != NULL && (pSite->GetExStyle() & WS_EX_LAYOUTRTL) != 0;
}

BOOL CExtDynDockHighlightWnd::PreCreateWindow(CREATESTRUCT& cs)
{
    if (!RegisterClassOnce(ZV_DOCK_HIGHLIGHT_CLASS))
        return FALSE;
    cs.lpszClass = ZV_DOCK_HIGHLIGHT_CLASS;
    return CWnd::PreCreateWindow(cs);
}

LRESULT CExtDynDockHighlightWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case WM_MOUSEACTIVATE:
        return MA_NOACTIVATEANDEAT;
    case WM_NCCALCSIZE:
        return 0;
    case WM_PAINT:
        // A layered highlight got its picture in the constructor, so the message goes on to the
        // default handling.
        if (GetExStyle() & WS_EX_LAYERED)
            break;
        {
            CPaintDC dc(this);
            PaintCached(dc);
        }
        return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

// Without layers: the screen under the window, blended once and kept.
void CExtDynDockHighlightWnd::PaintCached(CDC& dc)
{
    CRect rc;
    GetClientRect(&rc);
    // The screen is copied only while the cache is empty. A later copy would contain the highlight
    // itself and tint it a second time.
    if (m_bmpCache.IsEmpty() && !rc.IsRectEmpty() && PM() != NULL)
    {
        CPoint ptOrg(0, 0);
        ClientToScreen(&ptOrg);
        HDC hScreen = ::GetDC(NULL);
        HDC hMem = hScreen != NULL ? ::CreateCompatibleDC(hScreen) : NULL;
        DWORD* pBits = NULL;
        HBITMAP hDib = hMem != NULL ? zvpaint::CreateDib32(hMem, rc.Width(), rc.Height(), &pBits) : NULL;
        if (hDib != NULL && pBits != NULL)
        {
            HGDIOBJ hOld = ::SelectObject(hMem, hDib);
            ::BitBlt(hMem, 0, 0, rc.Width(), rc.Height(), hScreen, ptOrg.x, ptOrg.y, SRCCOPY);
            ::SelectObject(hMem, hOld);
            const bool bTab = m_pMarker != NULL && m_pMarker->m_eMarkerType == 8;
            CRect rcArea(rc), rcTab(0, 0, 0, 0);
            if (bTab)
                CalcTabShape(rc.Width(), rc.Height(), IsRTL(), rcArea, rcTab);
            // Works directly on the DIB's pixels, so the copied screen content shows through the
            // tint.
            PM()->ColorizeDockHighlightBits((COLORREF*)pBits, rc.Width(), rc.Height(), bTab,
                                            CExtControlBar::g_bTabsAtTop, rcArea, rcTab, COLORREF(-1), COLORREF(-1), 2);
            m_bmpCache.FromHBITMAP(hDib);
        }
        // Each handle is released on its own, so a failure halfway leaks nothing. The cache then
        // stays empty and the next paint tries again.
        if (hDib != NULL)
            ::DeleteObject(hDib);
        if (hMem != NULL)
            ::DeleteDC(hMem);
        if (hScreen != NULL)
            ::ReleaseDC(NULL, hScreen);
    }
    if (!m_bmpCache.IsEmpty())
        m_bmpCache.AlphaBlendRect(dc.GetSafeHdc(), rc, 255);
}
