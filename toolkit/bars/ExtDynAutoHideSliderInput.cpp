// The auto-hide slider's input: the thread mouse and keyboard hooks, the
// caption buttons and the sizing edge they drive, and the non-client
// geometry (insets, rectangles, hit test).
#include "ExtDynAutoHideSlider.h"

#include "BarsInternal.h"
#include "ExtBarNcAreaButton.h"
#include "ExtDynAutoHideArea.h"
#include "ExtToolControlBar.h"
#include "PopupMenuWnd.h"

#include <algorithm>

using namespace ExtBars;

namespace
{

// At most one slider is served at a time, on the thread that installed them.
HHOOK g_hHookMouse = NULL;
// InstallHooks fills each handle only while it is NULL, so calling it again never chains a second
// hook of the same kind.
HHOOK g_hHookKeyboard = NULL;
// Kept as a window handle, not a pointer, so that GetHookTarget can tell when the slider's window
// has been destroyed.
HWND g_hWndHookTarget = NULL;

// HitTestSlider can also answer HTCLIENT or HTNOWHERE; only these four codes may start an edge
// drag.
bool IsEdgeCode(UINT nHit)
{
    return nHit == HTLEFT || nHit == HTRIGHT || nHit == HTTOP || nHit == HTBOTTOM;
}

} // namespace

// ---------------------------------------------------------------------------
// Hooks

CExtDynAutoHideSlider* CExtDynAutoHideSlider::GetHookTarget()
{
    // The handle can outlive its window, so it is checked before the lookup. The permanent map and
    // the downcast then turn a handle that now belongs to something else into NULL.
    if (g_hWndHookTarget == NULL || !::IsWindow(g_hWndHookTarget))
        return NULL;
    return DYNAMIC_DOWNCAST(CExtDynAutoHideSlider, CWnd::FromHandlePermanent(g_hWndHookTarget));
}

// One hook is enough for true, so a half-failed InstallHooks still counts as installed and in need
// of removal.
bool CExtDynAutoHideSlider::AreHooksInstalled()
{
    return g_hHookMouse != NULL || g_hHookKeyboard != NULL;
}

// Makes this slider the target even when the hooks already exist, so a second slider takes over
// the running hooks. On false, whichever hook did succeed stays in place until RemoveHooks.
bool CExtDynAutoHideSlider::InstallHooks()
{
    g_hWndHookTarget = m_hWnd;
    DWORD dwThread = ::GetCurrentThreadId();
    if (g_hHookMouse == NULL)
        g_hHookMouse = ::SetWindowsHookEx(WH_MOUSE, HookMouseProc, NULL, dwThread);
    if (g_hHookKeyboard == NULL)
        g_hHookKeyboard = ::SetWindowsHookEx(WH_KEYBOARD, HookKeyboardProc, NULL, dwThread);
    return g_hHookMouse != NULL && g_hHookKeyboard != NULL;
}

void CExtDynAutoHideSlider::RemoveHooks()
{
    // Another slider's hooks stay; a target that is gone leaves them to us.
    if (g_hWndHookTarget != m_hWnd && GetHookTarget() != NULL)
        return;
    if (g_hHookMouse != NULL)
        ::UnhookWindowsHookEx(g_hHookMouse);
    if (g_hHookKeyboard != NULL)
        ::UnhookWindowsHookEx(g_hHookKeyboard);
    // InstallHooks relies on NULL here to know that it must install again.
    g_hHookMouse = g_hHookKeyboard = NULL;
    g_hWndHookTarget = NULL;
}

LRESULT CALLBACK CExtDynAutoHideSlider::HookMouseProc(int nCode, WPARAM wParam, LPARAM lParam)
{
    // Copied first, because handling the input can slide the slider out, and RemoveHooks then
    // clears the global.
    HHOOK hHook = g_hHookMouse;
    CExtDynAutoHideSlider* pTarget = GetHookTarget();
    // Codes other than HC_ACTION are passed on. One of them marks a message that was only peeked
    // at and stays queued, and acting on it would handle the same input twice.
    if (nCode != HC_ACTION || pTarget == NULL || !pTarget->IsLiveShown())
        return ::CallNextHookEx(hHook, nCode, wParam, lParam);
    // The point of the message itself: the cursor may have moved on since
    // it was queued.
    const MOUSEHOOKSTRUCT* pInfo = reinterpret_cast<const MOUSEHOOKSTRUCT*>(lParam);
    CPoint pt;
    if (pInfo != NULL)
        pt = pInfo->pt;
    else if (!::GetCursorPos(&pt))
        return 1;
    UINT nMsg = (UINT)wParam;
    if (nMsg == WM_NCMOUSEMOVE || nMsg == WM_MOUSEMOVE)
    {
        // A nonzero result keeps the message from its window, so windows under the cursor see no
        // moves during an edge drag.
        if (pTarget->OnHookMouseMove(nMsg == WM_NCMOUSEMOVE, pt.x, pt.y))
            return 1;
        return ::CallNextHookEx(hHook, nCode, wParam, lParam);
    }
    struct ButtonMsg
    {
        UINT nMsg;
        int nButton;
        bool bDown, bNonClient;
    };
    // Maps each message to button 1 (left), 2 (right) or 16 (middle) with its direction and area;
    // WM_NCRBUTTONDOWN, for example, becomes 2, down, non-client. Double-click messages are not
    // listed and pass through untouched.
    static const ButtonMsg arrButtons[] = {
        {WM_LBUTTONDOWN, 1, true, false},  {WM_LBUTTONUP, 1, false, false},    {WM_NCLBUTTONDOWN, 1, true, true},
        {WM_NCLBUTTONUP, 1, false, true},  {WM_RBUTTONDOWN, 2, true, false},   {WM_RBUTTONUP, 2, false, false},
        {WM_NCRBUTTONDOWN, 2, true, true}, {WM_NCRBUTTONUP, 2, false, true},   {WM_MBUTTONDOWN, 16, true, false},
        {WM_MBUTTONUP, 16, false, false},  {WM_NCMBUTTONDOWN, 16, true, true}, {WM_NCMBUTTONUP, 16, false, true},
    };
    for (const ButtonMsg& b : arrButtons)
        if (b.nMsg == nMsg)
        {
            // A click handler may destroy the slider, so pTarget is not used after this call.
            if (pTarget->OnHookMouseButton(b.nButton, b.bDown, b.bNonClient, pt.x, pt.y))
                return -1;
            break;
        }
    return ::CallNextHookEx(hHook, nCode, wParam, lParam);
}

LRESULT CALLBACK CExtDynAutoHideSlider::HookKeyboardProc(int nCode, WPARAM wParam, LPARAM lParam)
{
    HHOOK hHook = g_hHookKeyboard;
    CExtDynAutoHideSlider* pTarget = GetHookTarget();
    if (nCode != HC_ACTION || pTarget == NULL || !pTarget->IsLiveShown())
        return ::CallNextHookEx(hHook, nCode, wParam, lParam);
    MSG msg = {};
    msg.hwnd = pTarget->m_hWnd;
    // Bit 31 of a keyboard hook's lParam is set when the key is being released.
    msg.message = (lParam & 0x80000000) != 0 ? WM_KEYUP : WM_KEYDOWN;
    msg.wParam = wParam;
    msg.lParam = lParam;
    // The key is offered to the slider as if it had the focus; when PreTranslateMessage takes it,
    // the window that really has the focus never gets it.
    if (pTarget->PreTranslateMessage(&msg))
        return 1;
    return ::CallNextHookEx(hHook, nCode, wParam, lParam);
}

// ---------------------------------------------------------------------------
// Geometry

CRect CExtDynAutoHideSlider::CalcNcInsets() const
{
    // Not a rectangle but four widths, one for each side.
    CRect rc(kBorder, kBorder, kBorder, kBorder);
    // The wide sizing edge is opposite the side the panel comes from: a panel from the top is
    // dragged at its bottom. The default case serves the right side.
    switch (GetSide())
    {
    case AFX_IDW_DOCKBAR_TOP:
        rc.bottom = kEdge;
        break;
    case AFX_IDW_DOCKBAR_BOTTOM:
        rc.top = kEdge;
        break;
    case AFX_IDW_DOCKBAR_LEFT:
        rc.right = kEdge;
        break;
    default:
        rc.left = kEdge;
        break;
    }
    CExtControlBar* pBar = GetBar();
    bool bOnTop = true;
    // The caption width is added to the border already chosen. With a gripper size of 18 at the
    // top, a panel from the bottom gets a top inset of 5 + 18 = 23.
    if (pBar != NULL && pBar->IsBarWithGripper(&bOnTop))
        (bOnTop ? rc.top : rc.left) += bOnTop ? pBar->m_nGripperSize : pBar->m_nGripperIndent;
    return rc;
}

void CExtDynAutoHideSlider::GetSliderRects(CRect& rcInner, CRect& rcBorder, CRect& rcCaption) const
{
    CRect rcWnd;
    GetWindowRect(&rcWnd);
    rcWnd.OffsetRect(-rcWnd.TopLeft());
    rcInner = rcWnd;
    rcInner.DeflateRect(kBorder, kBorder);
    rcBorder = rcWnd;
    // Grown by 2 on every side, then pulled back by 4 on the sizing side, where it ends 2 inside
    // the window. For a 200 x 100 slider from the top, rcInner is (2, 2)-(198, 95) and rcBorder is
    // (-2, -2)-(202, 98).
    rcBorder.InflateRect(kBorder, kBorder);
    switch (GetSide())
    {
    case AFX_IDW_DOCKBAR_TOP:
        rcInner.bottom = rcWnd.bottom - kEdge;
        rcBorder.bottom -= kBorder * 2;
        break;
    case AFX_IDW_DOCKBAR_BOTTOM:
        rcInner.top = rcWnd.top + kEdge;
        rcBorder.top += kBorder * 2;
        break;
    case AFX_IDW_DOCKBAR_LEFT:
        rcInner.right = rcWnd.right - kEdge;
        rcBorder.right -= kBorder * 2;
        break;
    default:
        rcInner.left = rcWnd.left + kEdge;
        rcBorder.left += kBorder * 2;
        break;
    }
    // Stays empty for a bar without a gripper, so IsInCaption is false for every point.
    rcCaption.SetRectEmpty();
    CExtControlBar* pBar = GetBar();
    bool bOnTop = true;
    if (pBar == NULL || !pBar->IsBarWithGripper(&bOnTop))
        return;
    rcCaption = rcInner;
    if (bOnTop)
        rcCaption.bottom = rcCaption.top + pBar->m_nGripperSize;
    else
        rcCaption.right = rcCaption.left + pBar->m_nGripperIndent;
}

UINT CExtDynAutoHideSlider::HitTestSlider(CPoint ptScreen) const
{
    // A slider that is hidden or still moving reports no edge, so no drag can start on it.
    if (!IsShown() || IsAnimating())
        return HTCLIENT;
    // During a drag the code is fixed, even when the cursor runs ahead of the edge. HTCLIENT in
    // this field means that no drag is going on.
    if (m_nSizingHitTest != HTCLIENT)
        return m_nSizingHitTest;
    CRect rc;
    GetWindowRect(&rc);
    if (!rc.PtInRect(ptScreen))
        return HTNOWHERE;
    switch (GetSide())
    {
    case AFX_IDW_DOCKBAR_TOP:
        // With rc.bottom at 400, y from 395 to 399 is the edge; 400 is already outside the window.
        return ptScreen.y >= rc.bottom - kEdge ? HTBOTTOM : HTCLIENT;
    case AFX_IDW_DOCKBAR_BOTTOM:
        return ptScreen.y < rc.top + kEdge ? HTTOP : HTCLIENT;
    case AFX_IDW_DOCKBAR_LEFT:
        return ptScreen.x >= rc.right - kEdge ? HTRIGHT : HTCLIENT;
    default:
        return ptScreen.x < rc.left + kEdge ? HTLEFT : HTCLIENT;
    }
}

bool CExtDynAutoHideSlider::IsInCaption(CPoint ptScreen) const
{
    CRect rcInner, rcBorder, rcCaption;
    GetSliderRects(rcInner, rcBorder, rcCaption);
    CRect rcWnd;
    GetWindowRect(&rcWnd);
    // GetSliderRects works from the window's corner, while the point is in screen coordinates.
    rcCaption.OffsetRect(rcWnd.TopLeft());
    return rcCaption.PtInRect(ptScreen) != FALSE;
}

// ---------------------------------------------------------------------------
// The hooks' work

bool CExtDynAutoHideSlider::OnHookMouseButton(int nButton, bool bDown, bool, int x, int y)
{
    CExtControlBar* pBar = GetBar();
    if (!IsLiveShown() || pBar == NULL || GetArea() == NULL)
        return false;
    CPoint pt(x, y);
    CRect rcWnd;
    GetWindowRect(&rcWnd);
    bool bInWnd = rcWnd.PtInRect(pt) != FALSE;
    if (nButton == 2)
    {
        // A right press inside only brings the focus into the slider. It is not swallowed, so the
        // window under the cursor still receives it.
        if (bDown && bInWnd && !IsInSlider(::GetFocus()))
            FocusTo(m_hWnd);
        else if (!bInWnd)
            m_pPressedButton = NULL;
        return false;
    }
    // Any other button cancels a pending caption button press.
    if (nButton != 1)
    {
        m_pPressedButton = NULL;
        return false;
    }
    // Taken before the focus change and the slide, which can destroy either window; IsLive needs
    // the old handle together with the pointer.
    HWND hSelf = m_hWnd, hBar = pBar->m_hWnd;
    if (bDown)
    {
        if (m_nSizingHitTest == HTCLIENT)
        {
            // A window lying over the slider, such as a popup, keeps its click.
            if (!IsInSlider(::WindowFromPoint(pt)))
                return false;
            UINT nHit = HitTestSlider(pt);
            if (IsEdgeCode(nHit))
            {
                CPoint ptFrame = pt;
                GetParent()->ScreenToClient(&ptFrame);
                m_nSizingHitTest = (int)nHit;
                m_nSizingAnchorX = ptFrame.x;
                m_nSizingAnchorY = ptFrame.y;
                // Captured, so the drag's input stays on this thread's hooks
                // outside the frame; losing the capture ends the drag.
                SetCapture();
                return true;
            }
        }
        else if (!bInWnd)
            return false;
        if (!bInWnd)
        {
            m_pPressedButton = NULL;
            return false;
        }
        bool bInCaption = IsInCaption(pt);
        if (bInCaption)
        {
            HWND hContent = ::GetWindow(m_hWnd, GW_CHILD);
            FocusTo(hContent != NULL ? hContent : m_hWnd);
            // The focus change runs other windows' handlers, so slider and bar are checked again
            // before any member is touched.
            if (!IsLive(hSelf, this) || !IsLive(hBar, pBar))
                return true;
        }
        SendMessage(WM_NCPAINT);
        CExtBarNcAreaButton* pBtn = NULL;
        pBar->HitTestNcButtons(x, y, &pBtn);
        // Only remembered here; the click happens on release. A press beside the buttons stores
        // NULL and so cancels an older press.
        m_pPressedButton = pBtn;
        return pBtn != NULL || bInCaption;
    }
    if (m_nSizingHitTest != HTCLIENT)
    {
        // Reset before ReleaseCapture, which sends WM_CAPTURECHANGED at once, so that message
        // finds the drag already over.
        m_nSizingHitTest = HTCLIENT;
        if (::GetCapture() == m_hWnd)
            ::ReleaseCapture();
        return true;
    }
    if (!bInWnd || m_pPressedButton == NULL)
    {
        m_pPressedButton = NULL;
        return false;
    }
    CExtBarNcAreaButton* pBtn = NULL;
    pBar->HitTestNcButtons(x, y, &pBtn);
    // Press and release must hit the same button; sliding off it before letting go cancels the
    // click.
    if (pBtn != m_pPressedButton)
    {
        m_pPressedButton = NULL;
        SendMessage(WM_NCPAINT);
        return false;
    }
    // Cleared before the click, whose handler may destroy the button or the slider.
    m_pPressedButton = NULL;
    // The button's point is relative to the caption window, taken before the slide.
    CPoint ptWnd(x - rcWnd.left, y - rcWnd.top);
    if (pBtn->IsSlideOutBeforeClick())
    {
        // Slides out without animation, so the panel is already hidden when the click runs. The
        // button is used afterwards only if the bar survived.
        SlideBar(pBar, false, false);
        if (!IsLive(hBar, pBar))
            return true;
    }
    pBtn->OnNcAreaClicked(ptWnd);
    return true;
}

bool CExtDynAutoHideSlider::OnHookMouseMove(bool, int x, int y)
{
    CExtControlBar* pBar = GetBar();
    if (!IsLiveShown() || pBar == NULL || GetArea() == NULL)
        return false;
    if (m_nSizingHitTest == HTCLIENT)
    {
        TrackNcButtonHover();
        return false;
    }
    CWnd* pFrame = GetParent();
    CPoint pt(x, y);
    pFrame->ScreenToClient(&pt);
    CRect rcLimits = m_rcLimits;
    // Keeps the dragged edge 20 pixels inside the limits: with limits from 0 to 800, a cursor at x
    // = 900 gives 780.
    rcLimits.DeflateRect(kMinSpace, kMinSpace);
    CRect rc = WindowRectIn(this, pFrame), rcOld = rc;
    // If the limits are too small for both margins, the left or top bound wins.
    int nX = std::max((int)rcLimits.left, std::min((int)pt.x, (int)rcLimits.right));
    int nY = std::max((int)rcLimits.top, std::min((int)pt.y, (int)rcLimits.bottom));
    // Only the dragged edge moves; the opposite one stays where it is.
    switch (m_nSizingHitTest)
    {
    case HTLEFT:
        rc.left = nX;
        break;
    case HTRIGHT:
        rc.right = nX;
        break;
    case HTTOP:
        rc.top = nY;
        break;
    default:
        rc.bottom = nY;
        break;
    }
    // A move that changes nothing, such as one beyond the limit, is still swallowed but causes no
    // resize or repaint.
    if (rc == rcOld)
        return true;
    if (m_nSizingHitTest == HTLEFT || m_nSizingHitTest == HTRIGHT)
        pBar->SetAutoHideWidth(rc.Width());
    else
        pBar->SetAutoHideHeight(rc.Height());
    // SWP_NOACTIVATE leaves the activation alone during the drag. SWP_NOCOPYBITS discards the old
    // pixels, hence the full redraw of frame and children below.
    SetWindowPos(NULL, rc.left, rc.top, rc.Width(), rc.Height(),
                 SWP_NOZORDER | SWP_NOCOPYBITS | SWP_NOOWNERZORDER | SWP_NOACTIVATE);
    RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME);
    return true;
}

void CExtDynAutoHideSlider::TrackNcButtonHover()
{
    // While a popup menu is tracking, the hover state is left exactly as it is.
    if (CExtPopupMenuWnd::IsMenuTracking())
        return;
    CExtControlBar* pBar = GetBar();
    CPoint pt;
    // Reads the current cursor position, not the message's point, and counts only if the slider is
    // the window under it.
    bool bOver = pBar != NULL && IsShown() && !CExtToolControlBar::g_bMenuTracking &&
                 CExtControlBar::GetDraggedBar() == NULL && ::GetCursorPos(&pt) && IsInSlider(::WindowFromPoint(pt));
    if (bOver)
    {
        CExtBarNcAreaButton* pBtn = NULL;
        pBar->HitTestNcButtons(pt.x, pt.y, &pBtn);
        CWnd* pTip = pBar->GetToolTipWnd();
        // The tip is shown on entering a button, not again on each move within it.
        if (pBtn != NULL && pTip != NULL && pBtn != m_pHoverButton)
        {
            TOOLINFO ti = {};
            ti.cbSize = sizeof(ti);
            ti.hinst = AfxGetInstanceHandle();
            CRect rcWnd;
            GetWindowRect(&rcWnd);
            // The text is a heap copy freed here after use. LPSTR_TEXTCALLBACK is a marker value,
            // not memory, and must not reach free.
            if (pBtn->OnToolHitTest(CPoint(pt.x - rcWnd.left, pt.y - rcWnd.top), &ti) > 0 && ti.lpszText != NULL &&
                ti.lpszText != LPSTR_TEXTCALLBACK)
            {
                CRect rcBtn = pBtn->GetRect();
                rcBtn.OffsetRect(rcWnd.TopLeft());
                if (*ti.lpszText != 0)
                    pBar->ShowToolTip(pTip, rcBtn, ti.lpszText);
                free(ti.lpszText);
            }
        }
        // Repaints only on a change. pBtn may be NULL here, which clears the hover when the cursor
        // is between buttons.
        if (pBtn != m_pHoverButton)
        {
            m_pHoverButton = pBtn;
            SendMessage(WM_NCPAINT);
        }
        return;
    }
    if (m_pHoverButton != NULL)
        m_pHoverButton->SetHoverPushed(false, false);
    m_pHoverButton = NULL;
    if (m_hWnd != NULL && IsShown())
        SendMessage(WM_NCPAINT);
}

INT_PTR CExtDynAutoHideSlider::OnToolHitTest(CPoint point, TOOLINFO* pTI) const
{
    CExtDynAutoHideSlider* pThis = const_cast<CExtDynAutoHideSlider*>(this);
    CExtControlBar* pBar = GetBar();
    // Serves only bars without a tip window of their own; for the others TrackNcButtonHover shows
    // the tip.
    if (pBar == NULL || !(pBar->GetBarStyle() & CBRS_TOOLTIPS) || pBar->GetToolTipWnd() != NULL ||
        m_wndToolTip.m_hWnd == NULL || !IsShown() || CExtPopupMenuWnd::IsMenuTracking() ||
        CExtControlBar::GetDraggedBar() != NULL)
        return -1;
    CPoint pt = point;
    ClientToScreen(&pt);
    CExtBarNcAreaButton* pBtn = NULL;
    pBar->HitTestNcButtons(pt.x, pt.y, &pBtn);
    // Remembering the last button keeps its tool from being added again on every query.
    if (pBtn == NULL || pBtn == m_pTipButton)
        return -1;
    TOOLINFO ti = {};
    ti.cbSize = sizeof(ti);
    CRect rcWnd;
    GetWindowRect(&rcWnd);
    if (pBtn->OnToolHitTest(CPoint(pt.x - rcWnd.left, pt.y - rcWnd.top), &ti) == 1)
        return -1;
    pThis->m_pTipButton = pBtn;
    if (ti.lpszText != NULL && ti.lpszText != LPSTR_TEXTCALLBACK)
    {
        pThis->m_wndToolTip.AddTool(pThis, ti.lpszText, &ti.rect, 1);
        free(ti.lpszText);
    }
    (void)pTI;
    // Every path returns -1, so MFC's own tip handling gets no tool; the tips come from
    // m_wndToolTip.
    return -1;
}
