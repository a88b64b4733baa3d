// The auto-hide slider: creation, sliding a panel in and out, the watch
// and hide timers, and the window's messages. The thread hooks, the
// caption-button and sizing-edge work they drive, and the non-client
// geometry are in ExtDynAutoHideSliderInput.cpp.
#include "ExtDynAutoHideSlider.h"

#include "BarsInternal.h"
#include "ExtBarNcAreaButton.h"
#include "ExtDockBar.h"
#include "ExtDynAutoHideArea.h"
#include "ExtDynControlBar.h"
#include "ExtToolControlBar.h"
#include "PaintManager.h"
#include "PaintRecords.h"
#include "PopupMenuWnd.h"
#include "PopupTipWnd.h"
#include "ResourceManager.h"

#include <zvole_site.h>

#include <algorithm>

using namespace ExtBars;

// Lends the content window of an auto-hidden panel to a child window laid over the frame, and
// gives it back when the panel hides. SlideBar leads to SlideIn or SlideOut. SlideIn moves the
// content over, animates, then installs the hooks and starts the watch timer; that timer arms a
// hide timer once focus and cursor are both elsewhere, and the hide timer calls SlideOut. The
// kShown flag and the bar and area handles are the shared state that the timers, painting and
// messages read. Window calls here can run code that destroys the slider, which then deletes
// itself, so liveness is checked again after them.
IMPLEMENT_DYNCREATE(CExtDynAutoHideSlider, CWnd)

const TCHAR CExtDynAutoHideSlider::g_szClassName[] = _T("Calvadi-AutohideSlider");
// The step count and the step time are shared by every slider, and a value of zero or less in
// either one turns the animation off in both directions.
int CExtDynAutoHideSlider::g_nAnimationStepCount = 5;
int CExtDynAutoHideSlider::g_nAnimationStepTime = 10;
bool CExtDynAutoHideSlider::g_bNoAnimationOnShow = false;
bool CExtDynAutoHideSlider::g_bNoAnimationOnHide = false;
// Stretches the watch and hide timer periods through ScaledPeriod; the animation steps are not
// affected.
double CExtDynAutoHideSlider::g_dTimeScale = 1.0;

// HTCLIENT in m_nSizingHitTest means that no sizing drag is running, and the timers and messages
// test for exactly that value.
CExtDynAutoHideSlider::CExtDynAutoHideSlider()
    : m_hWndArea(NULL), m_hWndBar(NULL), m_sizeContent(0, 0), m_nSliderFlags(0), m_nSizingHitTest(HTCLIENT),
      m_nSizingAnchorX(0), m_nSizingAnchorY(0), m_pHoverButton(NULL), m_pTipButton(NULL), m_pPressedButton(NULL),
      m_rcLimits(0, 0, 0, 0)
{
}

// ---------------------------------------------------------------------------
// Creation

bool CExtDynAutoHideSlider::RegisterSliderClass()
{
    // The lookup first makes repeated calls harmless, since both Create and PreCreateWindow come
    // through here.
    HINSTANCE hInst = AfxGetInstanceHandle();
    WNDCLASS wc = {};
    if (::GetClassInfo(hInst, g_szClassName, &wc))
        return true;
    wc.style = CS_GLOBALCLASS | CS_DBLCLKS;
    // DefWindowProc is enough as the class procedure because MFC puts its own procedure on the
    // window at creation.
    wc.lpfnWndProc = ::DefWindowProc;
    wc.hInstance = hInst;
    wc.hCursor = ::LoadCursor(NULL, IDC_ARROW);
    wc.lpszClassName = g_szClassName;
    return AfxRegisterClass(&wc) != FALSE;
}

// Puts in the class name here as well, so a creation that bypasses Create(CWnd*) still gets the
// registered class.
BOOL CExtDynAutoHideSlider::PreCreateWindow(CREATESTRUCT& cs)
{
    if (!RegisterSliderClass())
        return FALSE;
    cs.lpszClass = g_szClassName;
    return CWnd::PreCreateWindow(cs);
}

// Makes a hidden window of zero size; SlideIn gives it its place and shows it. It is a child of
// the frame, which is how GetFrame finds the frame again later.
bool CExtDynAutoHideSlider::Create(CWnd* pFrame)
{
    if (pFrame == NULL || pFrame->m_hWnd == NULL || !RegisterSliderClass())
        return false;
    // The slider lies over the frame's client area, so the frame must clip its children or its own
    // painting would draw across the panel.
    pFrame->ModifyStyle(0, WS_CLIPCHILDREN);
    if (!CWnd::CreateEx(0, g_szClassName, _T(""), WS_CHILD | WS_CLIPSIBLINGS, CRect(0, 0, 0, 0), pFrame, 1))
        return false;
    // A child of a right-to-left frame inherits the mirrored layout. It is removed here so that
    // the slider's own coordinates run left to right, and SlideSide swaps the sides instead.
    ModifyStyleEx(WS_EX_LAYOUTRTL | WS_EX_RTLREADING, 0, SWP_FRAMECHANGED);
    EnableToolTips(TRUE);
    if (m_wndToolTip.Create(this))
        m_wndToolTip.Activate(TRUE);
    return true;
}

// The slider is created first because each of the four side areas is given a pointer to it.
CExtDynAutoHideSlider* CExtDynAutoHideSlider::CreateFrameSet(CFrameWnd* pFrame)
{
    CExtDynAutoHideSlider* pSlider = new CExtDynAutoHideSlider;
    if (!pSlider->Create(pFrame))
    {
        delete pSlider;
        return NULL;
    }
    for (UINT nID : g_arrSideIds)
    {
        CExtDynAutoHideArea* pArea = new CExtDynAutoHideArea;
        if (!pArea->Create(pFrame, pSlider, nID))
        {
            if (pArea->m_hWnd == NULL)
                delete pArea;
            return NULL;
        }
    }
    return pSlider;
}

// The window owns the object, so a slider must come from new and nobody may delete it once its
// window exists. The hooks go first, as they must not outlive the object.
void CExtDynAutoHideSlider::PostNcDestroy()
{
    RemoveHooks();
    delete this;
}

// ---------------------------------------------------------------------------
// Queries

CExtControlBar* CExtDynAutoHideSlider::GetBar() const
{
    // The bar is kept as a handle and looked up at each call, so a bar destroyed in the meantime
    // gives NULL instead of a stale pointer. Callers have to expect NULL even while the slider is
    // shown.
    return m_hWndBar != NULL && ::IsWindow(m_hWndBar) ? AsExtBar(CWnd::FromHandlePermanent(m_hWndBar)) : NULL;
}

CExtDynAutoHideArea* CExtDynAutoHideSlider::GetArea() const
{
    return m_hWndArea != NULL && ::IsWindow(m_hWndArea)
               ? DYNAMIC_DOWNCAST(CExtDynAutoHideArea, CWnd::FromHandlePermanent(m_hWndArea))
               : NULL;
}

CWnd* CExtDynAutoHideSlider::GetTipWnd() const
{
    CExtControlBar* pBar = GetBar();
    return pBar != NULL ? pBar->GetToolTipWnd() : NULL;
}

UINT CExtDynAutoHideSlider::GetSide() const
{
    // With nothing shown there is no area, and the top side is the fallback.
    return m_hWndArea != NULL ? (UINT)::GetDlgCtrlID(m_hWndArea) : AFX_IDW_DOCKBAR_TOP;
}

CFrameWnd* CExtDynAutoHideSlider::GetFrame() const
{
    return m_hWnd != NULL ? DYNAMIC_DOWNCAST(CFrameWnd, GetParent()) : NULL;
}

UINT CExtDynAutoHideSlider::ScaledPeriod(UINT nMs) const
{
    // With a scale of 2.0 a period of 100 becomes 200; with 0.001 it would be 0.1 and is raised to
    // 1, so the timer period never reaches zero.
    double d = nMs * g_dTimeScale;
    return d < 1.0 ? 1 : (UINT)d;
}

bool CExtDynAutoHideSlider::IsLiveShown() const
{
    return m_hWnd != NULL && ::IsWindow(m_hWnd) && IsShown() && ::IsWindowVisible(m_hWnd);
}

bool CExtDynAutoHideSlider::IsInSlider(HWND hWnd) const
{
    // IsChild covers descendants at any depth, so a control deep inside the panel's content counts
    // too.
    return hWnd != NULL && m_hWnd != NULL && (hWnd == m_hWnd || ::IsChild(m_hWnd, hWnd));
}

// Gives a slider only while it shows exactly this bar; an auto-hidden bar whose slider is closed,
// or busy with another bar, gives NULL.
CExtDynAutoHideSlider* CExtDynAutoHideSlider::FindSliderShowing(const CExtControlBar* pBar)
{
    if (pBar == NULL || pBar->m_hWnd == NULL || !pBar->IsAutoHideMode())
        return NULL;
    CExtDynAutoHideArea* pArea = CExtDynAutoHideArea::FindBarArea(const_cast<CExtControlBar*>(pBar));
    CExtDynAutoHideSlider* pSlider = pArea != NULL ? pArea->GetSlider() : NULL;
    if (pSlider == NULL || pSlider->m_hWnd == NULL || !pSlider->IsShown() || pSlider->m_hWndBar != pBar->m_hWnd)
        return NULL;
    return pSlider;
}

// Lets the bars veto the change before focus moves. True means that SetFocus was called, not that
// the window really took the focus.
bool CExtDynAutoHideSlider::FocusTo(HWND hWnd)
{
    CFrameWnd* pFrame = GetFrame();
    if (hWnd == NULL || pFrame == NULL || !CExtControlBar::QueryFocusChangingEnabled(pFrame->m_hWnd, this, hWnd))
        return false;
    ::SetFocus(hWnd);
    return true;
}

bool CExtDynAutoHideSlider::IsCursorNear() const
{
    CPoint pt;
    // An unreadable cursor position counts as near, so the panel stays open rather than hiding on
    // a guess.
    if (!::GetCursorPos(&pt))
        return true;
    CRect rc;
    GetWindowRect(&rc);
    if (rc.PtInRect(pt))
        return true;
    if (m_hWndArea == NULL || !::IsWindow(m_hWndArea))
        return false;
    ::GetWindowRect(m_hWndArea, &rc);
    // The margin of 2 pixels keeps the panel open while the cursor crosses the edge between tab
    // strip and slider.
    rc.InflateRect(2, 2);
    return rc.PtInRect(pt) != FALSE;
}

// ---------------------------------------------------------------------------
// Sliding

void CExtDynAutoHideSlider::SlideBar(CExtControlBar* pBar, bool bShow, bool bAnimate, bool)
{
    // When hiding, pBar is ignored: SlideOut takes away whatever is shown.
    if (m_hWnd == NULL)
        return;
    if (bShow)
        SlideIn(pBar, bAnimate);
    else
        SlideOut(bAnimate);
}

// Works out the room left between the four sides, in frame client coordinates. rcFree is where the
// panel goes and rcLimits caps its size. False means that less than kMinSpace is left in one
// direction, and then nothing is shown.
bool CExtDynAutoHideSlider::CalcFreeSpace(CFrameWnd* pFrame, bool bRtl, CRect& rcFree, CRect& rcLimits) const
{
    CRect rcClient;
    pFrame->GetClientRect(&rcClient);
    rcLimits = rcClient;
    CExtDynAutoHideArea* arrAreas[4];
    // The index s is shared by this array, g_arrSideIds and the switch below, so all three must
    // keep the order top, bottom, left, right.
    CExtDynAutoHideArea::FindFrameAreas(pFrame->m_hWnd, &arrAreas[0], &arrAreas[1], &arrAreas[2], &arrAreas[3]);
    for (int s = 0; s < 4; s++)
    {
        // A visible tab area bounds the space; without one, the visible dock bar of that side
        // does. For example, a left area ending at x = 24 moves the left limit from 0 to 24.
        CWnd* pSide = arrAreas[s] != NULL && arrAreas[s]->IsWindowVisible() ? (CWnd*)arrAreas[s] : NULL;
        if (pSide == NULL)
        {
            CWnd* pDockBar = pFrame->GetControlBar(g_arrSideIds[s]);
            pSide = pDockBar != NULL && pDockBar->IsWindowVisible() ? pDockBar : NULL;
        }
        if (pSide == NULL)
            continue;
        CRect rc = WindowRectIn(pSide, pFrame);
        switch (s)
        {
        case 0:
            rcLimits.top = rc.bottom;
            rcClient.top = std::max(rcClient.top, rc.bottom);
            break;
        case 1:
            rcLimits.bottom = rc.top;
            rcClient.bottom = std::min(rcClient.bottom, rc.top);
            break;
        case 2:
            rcLimits.left = rc.right;
            rcClient.left = std::max(rcClient.left, rc.right);
            break;
        default:
            rcLimits.right = rc.left;
            rcClient.right = std::min(rcClient.right, rc.left);
            break;
        }
    }
    if (bRtl)
    {
        std::swap(rcClient.left, rcClient.right);
        std::swap(rcLimits.left, rcLimits.right);
        rcClient.NormalizeRect();
        rcLimits.NormalizeRect();
    }
    rcFree.IntersectRect(&rcClient, &rcLimits);
    return rcFree.Width() >= kMinSpace && rcFree.Height() >= kMinSpace;
}

namespace
{

// The side a slide runs from: a right-to-left frame swaps left and right.
UINT SlideSide(UINT nSide, bool bRtl)
{
    if (bRtl && nSide == AFX_IDW_DOCKBAR_LEFT)
        return AFX_IDW_DOCKBAR_RIGHT;
    if (bRtl && nSide == AFX_IDW_DOCKBAR_RIGHT)
        return AFX_IDW_DOCKBAR_LEFT;
    return nSide;
}

// rcFull cut to nLength across the side, anchored at the frame edge.
CRect CutAcross(UINT nSide, const CRect& rcFull, int nLength)
{
    // The edge at the frame side stays fixed and the opposite one moves: at the bottom side, a
    // rectangle from 0 to 600 cut to 200 runs from 400 to 600.
    CRect rc = rcFull;
    switch (nSide)
    {
    case AFX_IDW_DOCKBAR_TOP:
        rc.bottom = rc.top + nLength;
        break;
    case AFX_IDW_DOCKBAR_BOTTOM:
        rc.top = rc.bottom - nLength;
        break;
    case AFX_IDW_DOCKBAR_LEFT:
        rc.right = rc.left + nLength;
        break;
    default:
        rc.left = rc.right - nLength;
        break;
    }
    return rc;
}

bool IsHorzSide(UINT nSide)
{
    return nSide == AFX_IDW_DOCKBAR_TOP || nSide == AFX_IDW_DOCKBAR_BOTTOM;
}

// Hit-testing every button at (-1, -1) stands for a mouse that is over none of them. NULL is
// accepted because the bar may have gone during a slide.
void ResetCaptionState(CExtControlBar* pBar)
{
    if (pBar == NULL)
        return;
    pBar->m_nNcFlags &= ~1;
    for (INT_PTR i = 0; i < pBar->NcButtonsGetCount(); i++)
        pBar->NcButtonsGetAt(i)->OnNcAreaHitTest(CPoint(-1, -1));
}

bool IsQuitPending()
{
    MSG msg;
    // WM_QUIT is only looked at and stays queued, so the message loop that has to end still
    // receives it.
    return ::PeekMessage(&msg, NULL, WM_QUIT, WM_QUIT, PM_NOREMOVE) != FALSE;
}

} // namespace

CRect CExtDynAutoHideSlider::CalcFinalRect(UINT nSide, const CRect& rcFree, CSize size) const
{
    return CutAcross(nSide, rcFree, IsHorzSide(nSide) ? size.cy : size.cx);
}

// Content keeps its full size during a slide and is only shifted, so its controls are not laid out
// again at each step. From the top or left it hangs on the moving edge: with a client height of 50
// and content 180 high, y is -130 and the lowest 50 pixels show. From the bottom or right it stays
// at the origin.
void CExtDynAutoHideSlider::PlaceContent(UINT nSide, HWND hContent, const CRect&)
{
    if (hContent == NULL)
        return;
    CRect rcClient;
    GetClientRect(&rcClient);
    CPoint pt(0, 0);
    if (nSide == AFX_IDW_DOCKBAR_TOP)
        pt.y = rcClient.bottom - m_sizeContent.cy;
    else if (nSide == AFX_IDW_DOCKBAR_LEFT)
        pt.x = rcClient.right - m_sizeContent.cx;
    ::SetWindowPos(hContent, HWND_BOTTOM, pt.x, pt.y, m_sizeContent.cx, m_sizeContent.cy,
                   SWP_NOCOPYBITS | SWP_NOACTIVATE);
}

// Runs the intermediate steps only; the caller sets the final size or hides the window. While
// kAnimating is set, WM_SIZE leaves the content alone and neither the watch timer nor
// WM_CANCELMODE starts a slide.
void CExtDynAutoHideSlider::Animate(UINT nSide, const CRect& rcFull, bool bIn, HWND hContent)
{
    // Saved because the object may be deleted during a step, when reading m_hWnd would no longer
    // be possible.
    HWND hSelf = m_hWnd;
    int nCount = g_nAnimationStepCount;
    int nFull = IsHorzSide(nSide) ? rcFull.Height() : rcFull.Width();
    m_nSliderFlags |= kAnimating;
    for (int i = 0; i < nCount; i++)
    {
        // A quitting thread gets no more steps: the final state follows at once.
        if (IsQuitPending())
            break;
        DWORD dwStart = ::GetTickCount();
        // With 5 steps and a full length of 300, sliding in gives 0, 50, 100, 150, 200 and sliding
        // out gives 200, 150, 100, 50, 0.
        int nLen = ::MulDiv(nFull, bIn ? i : nCount - 1 - i, nCount + 1);
        CRect rc = CutAcross(nSide, rcFull, nLen);
        UINT nFlags = bIn ? (SWP_NOCOPYBITS | SWP_SHOWWINDOW | (i == 0 ? SWP_FRAMECHANGED : 0)) : 0;
        SetWindowPos(&wndTop, rc.left, rc.top, rc.Width(), rc.Height(),
                     nFlags | SWP_NOACTIVATE | (bIn ? 0 : SWP_NOZORDER));
        // The content can be destroyed between steps; the slide then goes on with an empty window.
        if (hContent != NULL && !::IsWindow(hContent))
            hContent = NULL;
        PlaceContent(nSide, hContent, rc);
        RedrawWindow(NULL, NULL,
                     RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_ERASENOW | RDW_NOFRAME);
        CExtPaintManager::PumpPaintMessagesAll();
        // The flag is not cleared on this path because the object may already be gone.
        if (!IsLive(hSelf, this))
            return;
        // Painting time counts towards the step: with a step time of 10 ms, a step that took 4 ms
        // sleeps for 6, and one that took 12 does not sleep at all. The unsigned difference stays
        // right when the tick count wraps.
        DWORD dwSpent = ::GetTickCount() - dwStart;
        if ((DWORD)g_nAnimationStepTime > dwSpent)
            ::Sleep(g_nAnimationStepTime - dwSpent);
    }
    m_nSliderFlags &= ~kAnimating;
}

// Shows pBar's content, first sliding out another bar if one is open. True means that the bar is
// shown, also when it already was. Each early false leaves the content in its own bar.
bool CExtDynAutoHideSlider::SlideIn(CExtControlBar* pBar, bool bAnimate)
{
    if (pBar == NULL || pBar->m_hWnd == NULL)
        return false;
    if (CExtPopupMenuTipWnd* pTip = DYNAMIC_DOWNCAST(CExtPopupMenuTipWnd, GetTipWnd()))
        pTip->Hide();
    bAnimate = bAnimate && g_nAnimationStepCount > 0 && g_nAnimationStepTime > 0 && !g_bNoAnimationOnShow;
    CFrameWnd* pFrame = GetFrame();
    if (pFrame == NULL)
        return false;
    bool bRtl = (pFrame->GetExStyle() & WS_EX_LAYOUTRTL) != 0;
    HWND hSelf = m_hWnd, hBar = pBar->m_hWnd;
    CExtPopupMenuWnd::CancelMenuTracking();
    CWnd::CancelToolTips();
    // Cancelling menus and tooltips can run other code, so both the slider and the bar are checked
    // before they are used again.
    if (!IsLive(hSelf, this) || !IsLive(hBar, pBar))
        return false;
    if (IsShown() && m_hWndBar == hBar)
        return true;
    // There is one slider for all four sides, so the previous panel must return its content before
    // the members are overwritten.
    if (IsShown())
        SlideOut(bAnimate);
    if (!IsLive(hSelf, this) || !IsLive(hBar, pBar))
        return false;
    CRect rcFree, rcLimits;
    if (!CalcFreeSpace(pFrame, bRtl, rcFree, rcLimits))
        return false;
    CExtDockBar* pDockBar = DYNAMIC_DOWNCAST(CExtDockBar, pBar->m_pDockBar);
    CWnd* pArea = pDockBar != NULL ? pDockBar->GetAutoHideArea() : NULL;
    if (pArea == NULL || pArea->m_hWnd == NULL)
        return false;
    UINT nSide = (UINT)pArea->GetDlgCtrlID();
    CExtControlBar* pSizes = pBar;
    // A member of a tab group takes its size from the outer bar that holds the group, so every tab
    // of the group opens with the group's dimensions.
    if (pDockBar->IsKindOf(RUNTIME_CLASS(CExtDockDynBar)))
        if (CExtControlBar* pOuter = AsExtBar(pDockBar->GetParent()))
            pSizes = pOuter;
    bool bHorz = IsHorzSide(nSide);
    CSize size = bHorz ? CSize(pSizes->m_nDockedHorzLength, pSizes->m_nDockedHorzThickness)
                       : CSize(pSizes->m_nDockedVertThickness, pSizes->m_nDockedVertLength);
    // The docked size is raised to kMinSpace and then cut to the limits: a stored width of 900 in
    // a space 600 wide becomes 600.
    size.cx = std::min(std::max(size.cx, (LONG)kMinSpace), (LONG)rcLimits.Width());
    size.cy = std::min(std::max(size.cy, (LONG)kMinSpace), (LONG)rcLimits.Height());
    if (size.cx < kMinSpace || size.cy < kMinSpace)
        return false;
    // Only the dimension across the side can be replaced, height at top and bottom and width at
    // left and right; a negative value keeps the docked size.
    if (bHorz && pBar->GetAutoHideHeight() >= 0)
        size.cy = pBar->GetAutoHideHeight();
    if (!bHorz && pBar->GetAutoHideWidth() >= 0)
        size.cx = pBar->GetAutoHideWidth();

    // Set before any window is moved, because the non-client size and painting find the bar
    // through these members.
    m_nSliderFlags |= kShown;
    m_hWndBar = hBar;
    m_rcLimits = rcLimits;
    m_hWndArea = pArea->m_hWnd;
    UINT nSlide = SlideSide(nSide, bRtl);
    CRect rcFinal = CalcFinalRect(nSlide, rcFree, size);
    CRect rcInsets = CalcNcInsets();
    m_sizeContent = CSize(std::max(0, rcFinal.Width() - (int)rcInsets.left - (int)rcInsets.right),
                          std::max(0, rcFinal.Height() - (int)rcInsets.top - (int)rcInsets.bottom));

    // Only the bar's first child is moved; the bar window itself stays where it is, and SlideOut
    // returns the child to it.
    HWND hContent = ::GetWindow(hBar, GW_CHILD);
    if (hContent != NULL)
    {
        ::SetParent(hContent, m_hWnd);
        CExtControlBar::UpdateOleControlFlags(pFrame);
        ::SetWindowPos(hContent, NULL, 0, 0, 0, 0,
                       SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_FRAMECHANGED | SWP_SHOWWINDOW |
                           SWP_NOOWNERZORDER | SWP_NOZORDER);
    }
    if (bAnimate)
    {
        Animate(nSlide, rcFinal, true, hContent);
        if (!IsLive(hSelf, this))
            return false;
    }
    if (hContent != NULL && ::IsWindow(hContent))
        ::SetWindowPos(hContent, HWND_BOTTOM, 0, 0, m_sizeContent.cx, m_sizeContent.cy,
                       SWP_NOCOPYBITS | SWP_SHOWWINDOW | SWP_NOACTIVATE);
    // Above the frame's other children: the view and the panels would
    // otherwise cover it and take its input.
    SetWindowPos(&wndTop, rcFinal.left, rcFinal.top, rcFinal.Width(), rcFinal.Height(),
                 SWP_NOACTIVATE | SWP_NOCOPYBITS | SWP_SHOWWINDOW | (bAnimate ? 0 : SWP_FRAMECHANGED));
    RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME);
    if (!IsLive(hSelf, this))
        return false;
    if (IsQuitPending())
    {
        // The thread is ending: leave nothing hooked behind.
        SlideOut(false);
        return false;
    }
    // Hooks and timer start last, when the slider stands at its final place, so they never act on
    // a half-open panel.
    InstallHooks();
    if (CExtControlBar* pShown = GetBar())
        ResetCaptionState(pShown);
    SetTimer(kWatchTimer, ScaledPeriod(100), NULL);
    return true;
}

// Does nothing when no panel is shown, so repeated calls are harmless. The content is returned to
// its bar before the window is hidden, and the members are cleared at the very end.
void CExtDynAutoHideSlider::SlideOut(bool bAnimate)
{
    if (!IsShown() || m_hWnd == NULL)
        return;
    HWND hSelf = m_hWnd;
    CExtControlBar* pBar = GetBar();
    int nIndex = -1;
    CExtDynAutoHideArea* pArea = CExtDynAutoHideArea::FindBarArea(pBar, &nIndex);
    // The tab is deselected quietly, since an ordinary selection change would itself ask for a
    // slide.
    if (pArea != NULL)
        pArea->SelectQuietly(-1);
    RemoveHooks();
    // A sizing drag ends with the slide (a quit ends it so too): the mouse
    // goes back, or the hidden slider would keep every click.
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    m_nSizingHitTest = HTCLIENT;
    bAnimate = bAnimate && g_nAnimationStepCount > 0 && g_nAnimationStepTime > 0 && !g_bNoAnimationOnHide;
    HWND hContent = ::GetWindow(m_hWnd, GW_CHILD);
    if (bAnimate && IsWindowVisible())
    {
        CFrameWnd* pFrame = GetFrame();
        bool bRtl = pFrame != NULL && (pFrame->GetExStyle() & WS_EX_LAYOUTRTL) != 0;
        // Starts from the present rectangle rather than a computed one, so a panel that was
        // resized shrinks from the size it has now.
        CRect rc = pFrame != NULL ? WindowRectIn(this, pFrame) : CRect(0, 0, 0, 0);
        Animate(SlideSide(GetSide(), bRtl), rc, false, hContent);
        if (!IsLive(hSelf, this))
            return;
        // Looked up again because the bar may have been destroyed while the steps pumped messages.
        pBar = GetBar();
    }
    ResetCaptionState(pBar);
    KillTimer(kWatchTimer);
    KillTimer(kHideTimerId);
    m_nSliderFlags &= ~kHideTimer;
    hContent = ::GetWindow(m_hWnd, GW_CHILD);
    // Must be read before the content changes parent; afterwards the focused control is no longer
    // a descendant of the slider and the answer would be false.
    bool bFocusWasIn = IsInSlider(::GetFocus());
    if (hContent != NULL && pBar != NULL && pBar->m_hWnd != NULL)
    {
        ::SetParent(hContent, pBar->m_hWnd);
        CExtControlBar::UpdateOleControlFlags(pBar->m_pDockSite);
        CRect rc;
        pBar->GetClientRect(&rc);
        ::SetWindowPos(hContent, HWND_BOTTOM, rc.left, rc.top, rc.Width(), rc.Height(),
                       SWP_NOCOPYBITS | SWP_SHOWWINDOW | SWP_NOACTIVATE);
    }
    SetWindowPos(NULL, 0, 0, 0, 0,
                 SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOOWNERZORDER | SWP_NOZORDER | SWP_NOACTIVATE);
    if (!IsLive(hSelf, this))
        return;
    if (pArea != NULL && ::IsWindow(pArea->m_hWnd))
        pArea->SelectQuietly(-1);
    m_nSliderFlags &= ~(kShown | kFocused | kHideTimer);
    m_hWndArea = NULL;
    m_hWndBar = NULL;
    m_nSizingHitTest = HTCLIENT;
    m_pHoverButton = m_pTipButton = m_pPressedButton = NULL;
    m_rcLimits.SetRectEmpty();
    CFrameWnd* pFrame = GetFrame();
    // The focused control now sits in a hidden bar, so focus is offered to the frame.
    if (bFocusWasIn && pFrame != NULL)
        FocusTo(pFrame->m_hWnd);
}

// ---------------------------------------------------------------------------
// Timers

void CExtDynAutoHideSlider::OnWatchTimer()
{
    if (!IsLiveShown())
    {
        KillTimer(kWatchTimer);
        return;
    }
    if (m_nSizingHitTest != HTCLIENT || IsAnimating())
        return;
    CFrameWnd* pFrame = GetFrame();
    CExtCustomizeSite* pSite = CExtCustomizeSite::FindCustomizeSite(m_hWnd);
    // The panel must not stay open during a bar drag, print preview or customizing; the
    // WM_CANCELMODE handler closes it without animation.
    if (CExtControlBar::GetDraggedBar() != NULL || CExtControlBar::IsPrintPreviewActive(pFrame) ||
        (pSite != NULL && pSite->IsCustomizeMode()))
    {
        SendMessage(WM_CANCELMODE);
        return;
    }
    bool bFocused = IsInSlider(::GetFocus());
    // The caption is painted differently with focus, so a change repaints the non-client area.
    // Hiding is left to the next tick.
    if (bFocused != IsFocused())
    {
        m_nSliderFlags = (BYTE)(bFocused ? (m_nSliderFlags | kFocused) : (m_nSliderFlags & ~kFocused));
        SendMessage(WM_NCPAINT);
        return;
    }
    if (bFocused || (m_nSliderFlags & kHideTimer) != 0 || IsCursorNear())
        return;
    m_nSliderFlags |= kHideTimer;
    SetTimer(kHideTimerId, ScaledPeriod(500), NULL);
}

// Acts once per arming. If the cursor has come back by now, the panel stays and the watch timer
// can arm the wait again.
void CExtDynAutoHideSlider::OnHideTimer()
{
    // The timer is left running here, so the question comes up again one period later, until the
    // menu is closed.
    if (CExtToolControlBar::g_bMenuTracking || CExtPopupMenuWnd::IsMenuTracking())
        return;
    m_nSliderFlags &= ~kHideTimer;
    KillTimer(kHideTimerId);
    // A sizing drag may take the cursor past the slider: it is not leaving.
    // The watch timer starts the wait again once the drag is over.
    if (m_nSizingHitTest != HTCLIENT)
        return;
    if (IsLiveShown() && !IsCursorNear())
        SlideBar(GetBar(), false, true);
}

// ---------------------------------------------------------------------------
// Messages

void CExtDynAutoHideSlider::PaintNc(CDC& dc)
{
    CRect rcWnd, rcClient;
    NcRects(this, rcWnd, rcClient);
    CExtPaintManager* pm = g_PaintManagerHolder.GetPaintManager();
    if (!pm->IsInheritedBackgroundEnabled(this) || !pm->PaintBarAreaBackground(false, dc, this))
        dc.FillSolidRect(&rcWnd, pm->GetColor(COLOR_3DFACE, this));
    CExtControlBar* pBar = GetBar();
    // Without a bar or an area there is no caption to draw, and the background alone is left.
    if (pBar == NULL || GetArea() == NULL)
        return;
    CRect rcInner, rcBorder, rcCaption;
    GetSliderRects(rcInner, rcBorder, rcCaption);
    dc.Draw3dRect(&rcBorder, pm->GetColor(COLOR_3DFACE, this), pm->GetColor(COLOR_3DDKSHADOW, this));
    rcBorder.DeflateRect(1, 1);
    dc.Draw3dRect(&rcBorder, pm->GetColor(COLOR_3DHILIGHT, this), pm->GetColor(COLOR_3DSHADOW, this));
    bool bOnTop = true, bText = true;
    if (!pBar->IsBarWithGripper(&bOnTop, &bText))
        return;
    pBar->RepositionNcButtons();
    // The caption and the buttons may select their own objects into the DC, so its state is
    // restored after them.
    int nSaved = dc.SaveDC();
    pBar->PaintCaptionGrip(dc, rcCaption, bOnTop, IsFocused());
    pBar->NcButtonsPaint(dc);
    dc.RestoreDC(nSaved);
}

// The area sees each message first, then the tooltip, then an OLE control for keys; the base class
// gets what is left.
BOOL CExtDynAutoHideSlider::PreTranslateMessage(MSG* pMsg)
{
    CExtDynAutoHideArea* pArea = GetArea();
    if (pArea != NULL && pArea->PreTranslateMessage(pMsg))
        return TRUE;
    CExtControlBar* pBar = GetBar();
    // The slider's own tooltip is fed only when the bar has no tip window, so that two tips don't
    // compete.
    if (pBar != NULL && m_wndToolTip.m_hWnd != NULL && pBar->GetToolTipWnd() == NULL)
        m_wndToolTip.RelayEvent(pMsg);
    if (pBar != NULL && pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST && TranslateOleAccelerator(pMsg))
        return TRUE;
    return CWnd::PreTranslateMessage(pMsg);
}

bool CExtDynAutoHideSlider::TranslateOleAccelerator(MSG* pMsg)
{
    // The OLE controls from the focus up to the slider: their in-place
    // active objects see their keys first.
    HWND hFocus = ::GetFocus();
    if (!IsInSlider(hFocus))
        return false;
    for (HWND h = hFocus; h != NULL; h = ::GetParent(h))
    {
        CWnd* pWnd = CWnd::FromHandlePermanent(h);
        COleControlSite* pSite = pWnd != NULL ? pWnd->m_pCtrlSite : NULL;
        IOleInPlaceActiveObject* pActive = NULL;
        if (pSite != NULL && pSite->m_pObject != NULL &&
            SUCCEEDED(pSite->m_pObject->QueryInterface(IID_IOleInPlaceActiveObject, (void**)&pActive)) &&
            pActive != NULL)
        {
            HRESULT hr = pActive->TranslateAccelerator(pMsg);
            pActive->Release();
            // S_OK means that the control used the key. With any other result the search goes on
            // to the next outer control and stops at the slider.
            if (hr == S_OK)
                return true;
        }
        if (h == m_hWnd)
            break;
    }
    return false;
}

LRESULT CExtDynAutoHideSlider::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case WM_NCCALCSIZE:
    {
        // The first rectangle lies at the very start of the structure, so this cast also holds
        // when wParam is FALSE and lParam points to a single RECT.
        NCCALCSIZE_PARAMS* p = reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam);
        CRect rc = CalcNcInsets();
        CExtControlBar* pBar = GetBar();
        bool bOnTop = true;
        // One more pixel is taken on the caption's side, at the top or at the left.
        if (pBar != NULL && pBar->IsBarWithGripper(&bOnTop))
            (bOnTop ? rc.top : rc.left) += 1;
        CRect& rcClient = *reinterpret_cast<CRect*>(&p->rgrc[0]);
        rcClient.DeflateRect(rc.left, rc.top, rc.right, rc.bottom);
        // The first animation step has length 0, less than the insets, and would otherwise give a
        // client rectangle turned inside out.
        if (rcClient.right < rcClient.left)
            rcClient.right = rcClient.left;
        if (rcClient.bottom < rcClient.top)
            rcClient.bottom = rcClient.top;
        return 0;
    }
    case WM_NCHITTEST:
        // The casts to short keep the sign, since monitors left of or above the primary one have
        // negative coordinates.
        return HitTestSlider(CPoint((short)LOWORD(lParam), (short)HIWORD(lParam)));
    case WM_NCPAINT:
        PaintNcBuffered(this, [](CWnd* p, CDC& dc) { static_cast<CExtDynAutoHideSlider*>(p)->PaintNc(dc); });
        return 0;
    case WM_PAINT:
    {
        CPaintDC dc(this);
        // The content covers the client area, so it is filled only when there is none. The
        // CPaintDC is needed in both cases, or WM_PAINT would keep coming.
        if (::GetWindow(m_hWnd, GW_CHILD) == NULL)
        {
            CRect rc;
            GetClientRect(&rc);
            dc.FillSolidRect(&rc, g_PaintManagerHolder->GetColor(COLOR_3DFACE, this));
        }
        return 0;
    }
    case WM_ERASEBKGND:
        return TRUE;
    case WM_SIZE:
        // During an animation the content must keep its final size, so only a real resize changes
        // m_sizeContent.
        if (IsShown() && !IsAnimating())
        {
            m_sizeContent = CSize(LOWORD(lParam), HIWORD(lParam));
            if (HWND hContent = ::GetWindow(m_hWnd, GW_CHILD))
                ::SetWindowPos(hContent, NULL, 0, 0, m_sizeContent.cx, m_sizeContent.cy, SWP_NOZORDER | SWP_NOACTIVATE);
        }
        break;
    case WM_SETFOCUS:
        // The slider never keeps the focus while shown but hands it to the content; FocusTo
        // refuses a NULL window.
        if (IsShown())
            FocusTo(::GetWindow(m_hWnd, GW_CHILD));
        return 0;
    case WM_CANCELMODE:
    {
        LRESULT lResult = CWnd::WindowProc(message, wParam, lParam);
        // Whatever cancels the frame's modes also closes the panel at once, except during a sizing
        // drag or an animation.
        if (IsShown() && !IsAnimating() && m_nSizingHitTest == HTCLIENT)
            SlideBar(GetBar(), false, false);
        return lResult;
    }
    case WM_CAPTURECHANGED:
        m_nSizingHitTest = HTCLIENT; // a lost capture ends a sizing drag
        break;
    // Children still exist when their parent gets WM_DESTROY and are destroyed right after it, so
    // this is the last moment to move the content out.
    case WM_DESTROY:
    {
        RemoveHooks();
        KillTimer(kWatchTimer);
        KillTimer(kHideTimerId);
        // The content goes back to a live bar; only an orphan dies with the slider.
        HWND hContent = ::GetWindow(m_hWnd, GW_CHILD);
        CExtControlBar* pBar = GetBar();
        if (hContent != NULL && pBar != NULL && pBar->m_hWnd != NULL)
        {
            ::ShowWindow(hContent, SW_HIDE);
            ::SetParent(hContent, pBar->m_hWnd);
        }
        else if (hContent != NULL)
            ::DestroyWindow(hContent);
        // Both are reset so that the WM_CANCELMODE sent next passes its test and SlideOut clears
        // the remaining state.
        m_nSliderFlags &= ~kAnimating;
        m_nSizingHitTest = HTCLIENT;
        SendMessage(WM_CANCELMODE);
        break;
    }
    case WM_CLOSE:
        // The default handling would destroy the window, but the slider is reused for every panel
        // and lives as long as its frame.
        return 0;
    case WM_SIZEPARENT:
        // The slider floats over the layout and claims no space when the frame arranges its bars.
        return 0;
    case WM_TIMER:
        if (wParam == kWatchTimer)
        {
            OnWatchTimer();
            return 0;
        }
        if (wParam == kHideTimerId)
        {
            OnHideTimer();
            return 0;
        }
        break;
    case WM_CONTEXTMENU:
        OnSliderContextMenu(CPoint((short)LOWORD(lParam), (short)HIWORD(lParam)));
        return 0;
    default:
        break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

// Opens the panels menu for the caption and borders only; a point over the content is ignored.
void CExtDynAutoHideSlider::OnSliderContextMenu(CPoint ptScreen)
{
    CExtControlBar* pBar = GetBar();
    CFrameWnd* pFrame = GetFrame();
    if (pBar == NULL || pFrame == NULL || CExtControlBar::IsPanelsMenuBlocked(this))
        return;
    CRect rcClient;
    GetClientRect(&rcClient);
    ClientToScreen(&rcClient);
    // A menu opened from the keyboard arrives as (-1, -1), and the cursor position takes its
    // place.
    if (ptScreen.x == -1 && ptScreen.y == -1)
        ::GetCursorPos(&ptScreen);
    if (rcClient.PtInRect(ptScreen))
        return;
    CExtControlBar::TrackPanelsMenu(m_hWnd, pFrame, 4, WM_CONTEXTMENU, pBar, ptScreen, NULL, [] { return true; });
}
