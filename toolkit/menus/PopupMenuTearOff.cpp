// The tear-off drag: a press on a menu's tear-off bar asks the command
// receiver for a control bar with the same commands, then drags that bar's
// floating frame with the mouse while the menu hides. The tracker runs its
// own loop while the menu, the bar or the frame can be destroyed: every
// window is kept as a handle and checked again after each call that can
// destroy, and the hooks go on every way out.
#include <afxext.h>

#include "PopupMenuSite.h"
#include "PopupMenuWnd.h"
#include "PopupSeams.h"
#include "bars/ExtControlBar.h"

// Both message numbers start at zero, and zero means no number yet: Notify then sends nothing, and
// OnHookWndMsg ignores the float position message until its number is set.
UINT CExtPopupMenuWnd::g_nMsgTearOff = 0;
UINT CExtPopupMenuWnd::g_nMsgCustomFloatPos = 0;
CExtPopupMenuWnd::TEAROFFNOTIFICATON* CExtPopupMenuWnd::TEAROFFNOTIFICATON::g_pCurrent = NULL;

namespace
{
// Half the side of the square around the press that still counts as the tear-off zone. A press at
// (200, 300) gives 195 to 205 across and 295 to 305 down; PtInRect leaves out the right and bottom
// edges, so x runs from 195 to 204.
const int kThreshold = 5;
const int kZoneMargin = 15;
// Where the cursor sits inside the dragged frame, counted from its top left corner: with the
// cursor at (400, 250) the bar goes to (370, 240).
const POINT kFloatOffset = {30, 10};

bool IsLiveWindow(HWND hWnd)
{
    return hWnd != NULL && ::IsWindow(hWnd);
}

void ProcessPendingPaint()
{
    MSG msg;
    while (::PeekMessage(&msg, NULL, WM_PAINT, WM_PAINT, PM_REMOVE))
        ::DispatchMessage(&msg);
}

bool IsButtonUp(UINT msg)
{
    return msg == WM_LBUTTONUP || msg == WM_RBUTTONUP || msg == WM_MBUTTONUP || msg == WM_NCLBUTTONUP ||
           msg == WM_NCRBUTTONUP || msg == WM_NCMBUTTONUP;
}

bool RectsOverlap(HWND a, HWND b)
{
    RECT ra, rb, out;
    return IsLiveWindow(a) && IsLiveWindow(b) && ::GetWindowRect(a, &ra) && ::GetWindowRect(b, &rb) &&
           ::IntersectRect(&out, &ra, &rb);
}
} // namespace

CExtPopupMenuWnd::TEAROFFNOTIFICATON* CExtPopupMenuWnd::GetTearOffTracker()
{
    return TEAROFFNOTIFICATON::g_pCurrent;
}

void CExtPopupMenuWnd::StartTearOff()
{
    POINT pt;
    if (!::GetCursorPos(&pt) || GetTearOffTracker() != NULL)
        return;
    HideTips();
    ShowKeyTips(false);
    // The tracker lives on this stack frame, and Start returns only when the drag is over. The
    // menu may be destroyed by then, so nothing after the call touches a member.
    TEAROFFNOTIFICATON tracker(this, pt);
    tracker.Start();
}

LRESULT CExtPopupMenuWnd::OnStartTearOff(WPARAM, LPARAM)
{
    // The press that asked for it (any button) may already be over.
    const bool held = (::GetAsyncKeyState(VK_LBUTTON) & 0x8000) != 0 ||
                      (::GetAsyncKeyState(VK_RBUTTON) & 0x8000) != 0 || (::GetAsyncKeyState(VK_MBUTTON) & 0x8000) != 0;
    if (!held || !IsTearOffEnabled())
        return 0;
    StartTearOff();
    return 0;
}

CExtPopupMenuWnd::TEAROFFNOTIFICATON::TEAROFFNOTIFICATON(CExtPopupMenuWnd* menu, POINT ptStart)
    : CExtHookSink(false), m_hWndBar(NULL), m_hWndMenu(menu->GetSafeHwnd()), m_hWndHooked(NULL), m_pMenu(menu),
      m_pBar(NULL), m_ptStart(ptStart), m_dwFlags(0), m_nPhase(kPhaseQuery), m_bHadCapture(false)
{
    m_sizeThreshold.cx = m_sizeThreshold.cy = kThreshold;
    ::SetRect(&m_rcStart, ptStart.x - kThreshold, ptStart.y - kThreshold, ptStart.x + kThreshold,
              ptStart.y + kThreshold);
    ::SetRectEmpty(&m_rcCustomFloat);
}

CExtPopupMenuWnd::TEAROFFNOTIFICATON::~TEAROFFNOTIFICATON()
{
    RemoveAllWindowHooks();
    if (g_pCurrent == this)
        g_pCurrent = NULL;
}

// Sends the tracker itself to the command receiver and waits for the answer, so the receiver can
// store the bar's handle, flags or a float rectangle in it. The result tells whether the menu's
// window outlived the call, not whether anyone answered; on false the menu must not be touched.
bool CExtPopupMenuWnd::TEAROFFNOTIFICATON::Notify(int nPhase)
{
    m_nPhase = nPhase;
    if (!IsLiveWindow(m_hWndMenu) || !IsLiveMenu(m_pMenu))
        return false;
    const HWND receiver = m_pMenu->m_hWndCmdReceiver;
    if (g_nMsgTearOff != 0 && IsLiveWindow(receiver))
        ::SendMessage(receiver, g_nMsgTearOff, (WPARAM)this, 0);
    return IsLiveWindow(m_hWndMenu);
}

bool CExtPopupMenuWnd::TEAROFFNOTIFICATON::Start()
{
    if (!Notify(kPhaseQuery) || !IsLiveWindow(m_hWndBar) || (m_dwFlags & kCancelled) != 0)
        return false;
    // Only a permanently attached CExtControlBar gives m_pBar. For another kind of window it stays
    // null: the loop still starts, but the first DragStep to get that far finds no frame and
    // cancels.
    CExtControlBar* bar = DYNAMIC_DOWNCAST(CExtControlBar, CWnd::FromHandlePermanent(m_hWndBar));
    m_pBar = bar != NULL && bar->GetSafeHwnd() == m_hWndBar ? bar : NULL;
    return TrackLoop();
}

bool CExtPopupMenuWnd::TEAROFFNOTIFICATON::TrackLoop()
{
    g_pCurrent = this;
    m_dwFlags &= ~kHiding;
    m_nPhase = kPhaseDrag;
    // Picks the window to hook. A bar that is no CExtControlBar is hooked itself, a floating bar
    // through its frame; a docked bar has no floating frame yet, so DragStep hooks it after the
    // first float.
    if (m_hWndHooked == NULL)
    {
        if (m_pBar == NULL)
            m_hWndHooked = m_hWndBar;
        else if (m_pBar->IsFloating() && m_pBar->GetParentFrame() != NULL)
            m_hWndHooked = m_pBar->GetParentFrame()->GetSafeHwnd();
    }
    if (m_hWndHooked != NULL)
        HookWindow(m_hWndHooked);
    // Each pass waits for input or about 20 ms, dispatches what has come, then takes one drag
    // step, so the bar follows the cursor even when no mouse message arrives. The filters called
    // meanwhile may already have ended the drag, hence the second round of tests after the pump.
    MSG msg;
    while (!IsEnded())
    {
        if (!IsLiveWindow(m_hWndBar))
        {
            m_dwFlags |= kCancelled;
            break;
        }
        if (!IsLiveWindow(m_hWndMenu))
            break;
        ::MsgWaitForMultipleObjects(0, NULL, FALSE, 20, QS_ALLINPUT);
        PumpPendingMessages(false);
        // A quit ends the drag; the program's own loop sees it again.
        if (::PeekMessage(&msg, NULL, WM_QUIT, WM_QUIT, PM_NOREMOVE))
        {
            m_dwFlags |= kCancelled;
            break;
        }
        if (IsEnded() || !IsLiveWindow(m_hWndBar) || !IsLiveWindow(m_hWndMenu))
            continue;
        // Another window took the capture: the drag ends where the bar is.
        if (m_bHadCapture && ::GetCapture() != m_hWndBar)
        {
            m_dwFlags |= kDone;
            break;
        }
        DragStep(false);
        ProcessPendingPaint();
    }
    // GetCapture gives null when nobody holds the capture; the null test keeps that from matching
    // an unset bar handle.
    if (::GetCapture() == m_hWndBar && m_hWndBar != NULL)
        ::ReleaseCapture();
    RemoveAllWindowHooks();
    // The tracking is over before the menus are closed: closing is refused
    // while a tear-off runs.
    if (g_pCurrent == this)
        g_pCurrent = NULL;
    // A visible menu means the drag ended inside the zone, so the tree stays open. A hidden one
    // means the cursor had left the zone, and the menu tracking is closed.
    if (IsLiveWindow(m_hWndMenu) && Notify(kPhaseEnd) && IsLiveWindow(m_hWndMenu) && !::IsWindowVisible(m_hWndMenu))
    {
        CExtPopupToolbarTracking& bars = CExtPopupToolbarTracking::Get();
        const bool menuBarTracking = bars.IsMenuTracking();
        bars.BroadcastMenuClosed();
        CancelMenuTracking();
        if (menuBarTracking)
            bars.CancelAllTracking();
    }
    return (m_dwFlags & kDone) != 0;
}

// The zone is the square around the press plus the tear-off bar in screen coordinates, stretched
// by kZoneMargin up and down but not sideways. A bar from y 220 to 228 accepts y from 205 to 242.
bool CExtPopupMenuWnd::TEAROFFNOTIFICATON::IsInTearOffZone(POINT pt) const
{
    if (::PtInRect(&m_rcStart, pt))
        return true;
    if (!IsLiveWindow(m_hWndMenu) || !IsLiveMenu(m_pMenu))
        return false;
    RECT bar = m_pMenu->m_rcTearOffBar;
    if (::IsRectEmpty(&bar))
        return false;
    ::MapWindowPoints(m_hWndMenu, NULL, (POINT*)&bar, 2);
    ::InflateRect(&bar, 0, kZoneMargin);
    return ::PtInRect(&bar, pt) != FALSE;
}

// Climbs from this menu towards the top parent and stops at the first one no longer live. With
// bOverlappingOnly, menus that the bar doesn't cover keep their picture, which spares them a full
// redraw at each step.
void CExtPopupMenuWnd::TEAROFFNOTIFICATON::RepaintChain(bool bOverlappingOnly)
{
    for (CExtPopupMenuWnd* menu = m_pMenu; menu != NULL && IsLiveMenu(menu); menu = menu->m_pWndParentMenu)
    {
        const HWND hWnd = menu->GetSafeHwnd();
        if (!IsLiveWindow(hWnd) || (bOverlappingOnly && !RectsOverlap(hWnd, m_hWndBar)))
            continue;
        menu->m_shadow.Reset();
        ::RedrawWindow(hWnd, NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_FRAME);
    }
}

// Needs m_pBar: DragStep calls it only after finding the bar's frame. The bar is hidden before the
// menu comes back, without activation, and either call can destroy a window, so the caller tests
// both handles again.
void CExtPopupMenuWnd::TEAROFFNOTIFICATON::ShowMenuAgain()
{
    CFrameWnd* docking = m_pBar->GetDockingFrame();
    if (::IsWindowVisible(m_hWndBar) && docking != NULL)
    {
        m_dwFlags |= kHiding;
        docking->ShowControlBar(m_pBar, FALSE, FALSE);
        if (!IsLiveWindow(m_hWndMenu) || !IsLiveWindow(m_hWndBar))
            return;
    }
    m_dwFlags |= kHiding;
    ::ShowWindow(m_hWndMenu, SW_SHOWNA);
    RepaintChain(false);
}

void CExtPopupMenuWnd::TEAROFFNOTIFICATON::DetachFromMenu(CWnd* frame)
{
    // Set before the calls below, so that a drag step entered from their messages doesn't detach
    // again. The flag stays for the rest of the drag, even when the cursor returns to the zone.
    m_dwFlags |= kDetached;
    if (::IsWindowVisible(m_hWndBar))
    {
        CFrameWnd* docking = m_pBar->GetDockingFrame();
        if (docking != NULL)
            docking->ShowControlBar(m_pBar, FALSE, FALSE);
        if (m_pBar->IsFloating() && frame != NULL && IsLiveWindow(frame->GetSafeHwnd()))
            RepaintChain(true);
    }
    if (!m_pBar->IsFixedDockStyle() && m_pBar->IsAutoHideMode())
    {
        m_pBar->SetAutoHideMode(false);
        RepaintChain(false);
    }
}

// One step of the drag, run by the loop, by mouse moves and once more by EndDrag. The cursor's
// place decides the picture: inside the zone the menu shows and the bar hides, outside it the menu
// hides and the bar floats at the cursor.
void CExtPopupMenuWnd::TEAROFFNOTIFICATON::DragStep(bool bFinal)
{
    if ((m_dwFlags & kDone) != 0 || !IsLiveWindow(m_hWndBar) || !IsLiveWindow(m_hWndMenu) || !IsLiveMenu(m_pMenu) ||
        m_pMenu->GetSafeHwnd() != m_hWndMenu)
        return;
    if (!Notify(kPhaseDrag) || !IsLiveWindow(m_hWndBar))
        return;
    CFrameWnd* frame = m_pBar != NULL ? m_pBar->GetParentFrame() : NULL;
    if (frame == NULL)
    {
        m_dwFlags |= kCancelled;
        return;
    }
    POINT pt;
    if (!::GetCursorPos(&pt))
        return;
    if (IsInTearOffZone(pt))
    {
        if (!::IsWindowVisible(m_hWndMenu))
            ShowMenuAgain();
        if (!IsLiveWindow(m_hWndMenu) || !IsLiveWindow(m_hWndBar))
            return;
        const HWND shadow = m_pMenu->m_wndShadow.GetSafeHwnd();
        if (IsLiveWindow(shadow) && !::IsWindowVisible(shadow))
            ::ShowWindow(shadow, SW_SHOWNA);
    }
    else
    {
        if ((m_dwFlags & kDetached) == 0)
            DetachFromMenu(frame);
        if (!IsLiveWindow(m_hWndMenu) || !IsLiveWindow(m_hWndBar))
            return;
        for (CExtPopupMenuWnd* menu = m_pMenu; menu != NULL && IsLiveMenu(menu); menu = menu->m_pWndParentMenu)
            if (IsLiveWindow(menu->m_wndShadow.GetSafeHwnd()))
                menu->m_wndShadow.ShowWindow(SW_HIDE);
        if (::IsWindowVisible(m_hWndMenu))
            ::ShowWindow(m_hWndMenu, SW_HIDE);
        // A custom float rectangle stored during this step's notification places the bar once.
        const bool custom = !::IsRectEmpty(&m_rcCustomFloat);
        const POINT target = custom ? POINT{m_rcCustomFloat.left, m_rcCustomFloat.top}
                                    : POINT{pt.x - kFloatOffset.x, pt.y - kFloatOffset.y};
        ::SetRectEmpty(&m_rcCustomFloat);
        CFrameWnd* floating = m_pBar->IsFloating() ? m_pBar->GetParentFrame() : NULL;
        RECT rc = {};
        if (floating != NULL)
            floating->GetWindowRect(&rc);
        // A docked bar is floated; a floating one moves only when its corner is off the target, so
        // a resting mouse causes no repeated calls.
        if (floating == NULL || rc.left != target.x || rc.top != target.y)
            m_pBar->FloatControlBar(target.x, target.y, CBRS_ALIGN_TOP);
        if (!IsLiveWindow(m_hWndBar) || !IsLiveWindow(m_hWndMenu))
            return;
        if (m_hWndHooked == NULL && m_pBar->IsFloating() && m_pBar->GetParentFrame() != NULL)
        {
            m_hWndHooked = m_pBar->GetParentFrame()->GetSafeHwnd();
            HookWindow(m_hWndHooked);
        }
        if (!::IsWindowVisible(m_hWndBar))
        {
            CFrameWnd* docking = m_pBar->GetDockingFrame();
            if (docking != NULL)
                docking->ShowControlBar(m_pBar, TRUE, FALSE);
            if (!IsLiveWindow(m_hWndBar) || !IsLiveWindow(m_hWndMenu))
                return;
            // A bar made hidden leaves its new floating frame hidden too.
            CFrameWnd* floatingNow = m_pBar->IsFloating() ? m_pBar->GetParentFrame() : NULL;
            if (floatingNow != NULL && !floatingNow->IsWindowVisible())
                floatingNow->ShowWindow(SW_SHOWNA);
        }
        if (!IsLiveWindow(m_hWndBar) || !IsLiveWindow(m_hWndMenu))
            return;
        RepaintChain(true);
    }
    // The final step must not take the capture back just before the loop releases it. What
    // SetCapture achieved is read back, as the loop relies on it.
    if (!bFinal && IsLiveWindow(m_hWndBar) && ::GetCapture() != m_hWndBar)
    {
        ::SetCapture(m_hWndBar);
        m_bHadCapture = ::GetCapture() == m_hWndBar;
    }
}

bool CExtPopupMenuWnd::TEAROFFNOTIFICATON::FilterWheel()
{
    return IsCurrent();
}

bool CExtPopupMenuWnd::TEAROFFNOTIFICATON::FilterMouseMove(UINT nMessage, int x, int y)
{
    (void)nMessage, (void)x, (void)y;
    if (!IsCurrent())
        return false;
    if (!IsEnded())
        DragStep(false);
    return true;
}

void CExtPopupMenuWnd::TEAROFFNOTIFICATON::EndDrag()
{
    // The order matters: DragStep returns at once when kDone is set, so marking first would leave
    // the bar at its previous place instead of at the released cursor.
    DragStep(true);
    m_dwFlags |= kDone;
}

bool CExtPopupMenuWnd::TEAROFFNOTIFICATON::FilterButton(UINT nMessage, int x, int y)
{
    (void)x, (void)y;
    if (!IsCurrent())
        return false;
    if (IsButtonUp(nMessage) && !IsEnded())
        EndDrag();
    return true;
}

bool CExtPopupMenuWnd::TEAROFFNOTIFICATON::FilterKey(UINT nVirtualKey, UINT nRepCnt, UINT nFlags)
{
    (void)nVirtualKey, (void)nRepCnt, (void)nFlags;
    if (!IsCurrent())
        return false;
    // Any key, Escape included, finishes the drag with kDone rather than cancelling it, and the
    // bar stays where the last step put it.
    if (!IsEnded())
        EndDrag();
    return true;
}

bool CExtPopupMenuWnd::TEAROFFNOTIFICATON::OnHookWndMsg(LRESULT& lResult, HWND hWndHooked, UINT nMessage,
                                                        WPARAM& wParam, LPARAM& lParam)
{
    // The base sink gets the message in either case and its result is returned; handled only adds
    // a repaint of the menu chain after it.
    bool handled = false;
    if (hWndHooked == m_hWndHooked)
    {
        if ((nMessage == WM_SIZE || nMessage == WM_WINDOWPOSCHANGED) && m_pBar == NULL && ::IsWindowVisible(hWndHooked))
            handled = true;
        else if (nMessage == WM_SHOWWINDOW && wParam == 0)
        {
            m_dwFlags |= kHiding;
            handled = true;
        }
        else if (nMessage == g_nMsgCustomFloatPos && g_nMsgCustomFloatPos != 0 && (HWND)wParam == hWndHooked &&
                 lParam != 0 && (::InSendMessageEx(NULL) & ISMEX_SEND) == 0)
        {
            // Kept for the drag step that floats the bar next (another
            // thread's record is refused: it points into that thread's memory).
            m_rcCustomFloat = *(const RECT*)lParam;
            handled = true;
        }
    }
    if (!handled)
        return CExtHookSink::OnHookWndMsg(lResult, hWndHooked, nMessage, wParam, lParam);
    const bool result = CExtHookSink::OnHookWndMsg(lResult, hWndHooked, nMessage, wParam, lParam);
    for (CExtPopupMenuWnd* menu = m_pMenu; menu != NULL && IsLiveMenu(menu); menu = menu->m_pWndParentMenu)
        if (IsLiveWindow(menu->GetSafeHwnd()))
            ::InvalidateRect(menu->GetSafeHwnd(), NULL, TRUE);
    ProcessPendingPaint();
    return result;
}
