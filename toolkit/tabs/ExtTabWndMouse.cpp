// The tab strip's mouse: presses on items and strip buttons, hover and its
// tips, selection on hover, drag reordering, focus and the system messages.
#include "ExtTabWnd.h"

#include "ExtCmdManager.h"
#include "ExtControlBar.h"
#include "PaintManager.h"
#include "menus/PopupMenuSite.h"
#include "menus/PopupMenuWnd.h"
#include "menus/PopupTipWnd.h"

namespace
{
const UINT_PTR kSmoothScrollTimerId = 1;
// Has to differ from the smooth scroll id, because HandleMouseMessage claims WM_TIMER by this
// number and leaves other ids to WindowProc.
const UINT_PTR kHoverSelectTimer = 2;
const UINT_PTR kTipToolId = 1;

// Relies on the button codes forming one unbroken run downwards from LEFTUP to SCROLL_END. A new
// button code has to lie inside that run to be recognised.
bool IsStripButtonCode(int code)
{
    return code <= CExtTabWnd::__ETWH_BUTTON_LEFTUP && code >= CExtTabWnd::__ETWH_BUTTON_SCROLL_END;
}

CPoint CursorIn(HWND wnd)
{
    CPoint pt;
    ::GetCursorPos(&pt);
    ::ScreenToClient(wnd, &pt);
    return pt;
}
} // namespace

// ---------------------------------------------------------------------------
// Buttons

bool CExtTabWnd::OnMouseButton(CPoint point, bool pressed, int button, UINT keyFlags)
{
    if (m_hWnd == NULL || !::IsWindow(m_hWnd))
        return false;
    // A press on a strip in an inactive MDI child activates that child first. The message is sent,
    // not posted, so the activation is finished before the hit test below.
    if (pressed)
    {
        CMDIChildWnd* child = DYNAMIC_DOWNCAST(CMDIChildWnd, GetParentFrame());
        if (child != NULL && DYNAMIC_DOWNCAST(CMDIFrameWnd, child->GetParentFrame()) != NULL &&
            ((CMDIFrameWnd*)child->GetParentFrame())->MDIGetActive() != child)
            child->GetParent()->SendMessage(WM_MDIACTIVATE, (WPARAM)child->m_hWnd);
    }
    const int code = ItemHitTest(point);
    if (IsStripButtonCode(code))
        return OnStripButtonClick(code, pressed, button, keyFlags);
    // Neither an item nor a button was hit, so a press begun elsewhere is dropped.
    if (code < 0)
    {
        OnPushTrackingStop(true);
        UpdateWindow();
        return false;
    }
    if (pressed)
    {
        // Kept as the origin for the drag threshold in OnMouseTrack.
        m_ptPress = point;
        return OnItemMouseButton(code, true, button, keyFlags);
    }
    // The close button works on release, and only if the cursor is still on the close button of
    // the item that was pressed. The pushed index is saved before tracking ends, and the click
    // comes last, with no use of the strip's state after it.
    if (m_bPushTracking && m_bPressedOnCloseButton && m_nPushedCode >= 0)
    {
        const int pushed = m_nPushedCode;
        TAB_ITEM_INFO* item = ItemGet(pushed);
        const bool onClose = item != NULL && item->GetCloseButtonRect().PtInRect(point);
        OnPushTrackingStop(true);
        if (onClose)
            OnItemCloseButtonClick(pushed);
        return true;
    }
    return OnItemMouseButton(code, false, button, keyFlags);
}

bool CExtTabWnd::OnItemMouseButton(int index, bool pressed, int button, UINT keyFlags)
{
    (void)keyFlags;
    // A press on the close button selects too: the MDI strips close the
    // selected child when it is released.
    if (pressed && OnPushTrackingStart(button, index))
        SetSelection(index, true, true);
    else
        OnPushTrackingStop(true);
    // Left and middle clicks count as handled; a right click goes on to the default window
    // procedure.
    return button != 2;
}

// ---------------------------------------------------------------------------
// Hover and tips

bool CExtTabWnd::g_bUseMenuTips = true;

// Decides between the two kinds of tip: NULL sends callers to the tooltip control instead.
CExtPopupMenuTipWnd* CExtTabWnd::GetMenuTipWnd()
{
    return g_bUseMenuTips ? g_PopupMenuSite.GetTipWnd() : NULL;
}

void CExtTabWnd::ShowMenuTip(CExtPopupMenuTipWnd* tip, const RECT& screenRect, LPCTSTR text)
{
    if (tip == NULL)
        return;
    tip->SetTipType(CExtPopupMenuTipWnd::kTypeRectCursor);
    tip->SetText(text);
    tip->Show(this, &screenRect);
}

void CExtTabWnd::HideTips()
{
    // Hiding must not make the shared tip; one still waiting for its delay
    // is hidden too, or it would show after the cursor left.
    if (g_bUseMenuTips)
        if (CExtPopupMenuSite* site = g_PopupMenuSiteSlot.Peek())
            if (CExtPopupMenuTipWnd* tip = site->PeekTipWnd())
                if (tip->GetSafeHwnd() != NULL)
                    tip->Hide();
    // The tool is removed as well as the tip popped, so mouse messages relayed later cannot bring
    // it up again.
    if (m_wndToolTip.GetSafeHwnd() != NULL)
    {
        m_wndToolTip.DelTool(this, kTipToolId);
        m_wndToolTip.SendMessage(TTM_POP);
    }
}

// Shows one tip for a client rectangle, by preference in the menu-style window. Empty text hides
// whatever is showing. menuTipGrow widens the rectangle for the menu tip only.
void CExtTabWnd::ShowTip(LPCTSTR text, const CRect& rect, int menuTipGrow)
{
    if (!AreToolTipsEnabled())
        return;
    CExtPopupMenuTipWnd* menuTip = GetMenuTipWnd();
    if (menuTip == NULL && m_wndToolTip.GetSafeHwnd() == NULL)
        return;
    if (text == NULL || *text == 0)
    {
        HideTips();
        return;
    }
    if (menuTip != NULL)
    {
        CRect screen = rect;
        screen.InflateRect(menuTipGrow, menuTipGrow);
        ClientToScreen(&screen);
        ShowMenuTip(menuTip, screen, text);
        return;
    }
    // The single tool is replaced rather than added to, so the control never holds an old text or
    // rectangle under the same id.
    m_wndToolTip.DelTool(this, kTipToolId);
    m_wndToolTip.AddTool(this, text, &rect, kTipToolId);
}

// Moving over items needs a repaint only if they show close buttons or the painter draws a hover
// state.
bool CExtTabWnd::IsHoverRedrawNeeded()
{
    if ((GetTabWndStyleEx() & __ETWS_EX_CLOSE_ON_TABS) != 0)
        return true;
    CExtPaintManager* pm = g_PaintManagerHolder.GetPaintManager();
    return pm != NULL && pm->IsTabItemHoverPainted(this);
}

// Returns true if the code is now, or already was, the tracked one, and false if hovering is not
// allowed at the moment.
bool CExtTabWnd::OnHoverTrackingStart(int code)
{
    if (m_bHoverTracking && code == m_nHoverTrackCode)
        return true;
    if (!CExtPopupMenuWnd::IsHoverAllowed(m_hWnd, ::GetActiveWindow()))
        return false;
    m_bHoverTracking = true;
    m_nHoverPaintCode = code;
    Invalidate();
    UpdateWindow();
    // With the mouse captured, moves outside the window still arrive, and OnMouseTrack needs such
    // a move to end the hover.
    if (::GetCapture() != m_hWnd)
        CExtMouseCaptureSink::SetCapture(m_hWnd);
    m_nHoverTrackCode = code;
    if (IsStripButtonCode(code))
    {
        const CRect* rc = GetButtonRect(code);
        // Button tips start here; for items the old tip is just hidden, as OnMouseTrack decides on
        // theirs.
        ShowTip(GetStripButtonText(code), rc != NULL ? *rc : CRect(0, 0, 0, 0));
    }
    else
        HideTips();
    return true;
}

void CExtTabWnd::OnHoverTrackingStop(bool releaseCapture)
{
    m_nHoverTrackCode = -1;
    if (m_bHoverTracking)
    {
        m_nHoverPaintCode = -1;
        m_bHoverTracking = false;
        Invalidate();
    }
    // ReleaseCapture sends WM_CAPTURECHANGED at once, and its handler sends WM_CANCELMODE while
    // m_bHoverTracking is set. The flag must therefore be cleared before this line.
    if (releaseCapture && m_hWnd != NULL && ::GetCapture() == m_hWnd)
        ::ReleaseCapture();
}

void CExtTabWnd::OnMouseTrack(UINT keyFlags, CPoint point)
{
    // A button is held and something was pushed, so the move belongs to the press and not to
    // hovering.
    if ((keyFlags & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON)) != 0 && m_nPushedCode != -1)
    {
        if (m_nPushedCode < 0 || ItemGet(m_nPushedCode) == NULL)
        {
            HideTips();
            // The pushed code is a strip button or a vanished item. The press is cancelled unless
            // m_nPressedButtons is set or a smooth scroll is still running.
            if (m_nPressedButtons == 0 && m_nPendingScrollDistance == 0)
                SendMessage(WM_CANCELMODE);
            return;
        }
        // A drag begins after more than 5 pixels on either axis: pressed at x 100, a move to 105
        // does nothing and 106 starts it. A press on the close button never turns into a drag.
        if ((abs(point.x - m_ptPress.x) > 5 || abs(point.y - m_ptPress.y) > 5) && !m_bPressedOnCloseButton &&
            CanDragItem(m_nPushedCode))
        {
            HideTips();
            DoItemDrag(m_nPushedCode);
        }
        return;
    }
    if (m_bPushTracking)
    {
        HideTips();
        return;
    }
    if (!CExtPopupMenuWnd::IsHoverAllowed(m_hWnd, ::GetActiveWindow()))
        return;
    const int code = ItemHitTest(point);
    if (IsStripButtonCode(code))
    {
        // The start is tried only for a new code; if it is refused, no tip may stay up.
        if (code == m_nHoverTrackCode || OnHoverTrackingStart(code))
            return;
        HideTips();
        return;
    }
    if (code < 0)
    {
        OnHoverTrackingStop(true);
        UpdateWindow();
        HideTips();
        return;
    }
    // For a changed code the start is called for its effect as well as its result, and
    // IsHoverRedrawNeeded is asked only once it has succeeded.
    if (code != m_nHoverTrackCode && (!OnHoverTrackingStart(code) || IsHoverRedrawNeeded()))
    {
        Invalidate();
        UpdateWindow();
    }
    if (ItemGetVisibleCount() == 0)
    {
        HideTips();
        return;
    }
    if ((GetTabWndStyle() & __ETWS_HOVER_SELECT) != 0)
    {
        // Entering another item starts a fresh wait of 200 ms, while moves within the waiting item
        // leave the timer alone, so small movements do not delay the selection.
        if (code != m_nHoverSelectIndex)
        {
            ScheduleHoverSelect(-1, 0);
            ScheduleHoverSelect(code, 200);
            HideTips();
            return;
        }
    }
    TAB_ITEM_INFO* item = ItemGet(code);
    CString text = item->GetTooltipText();
    // An item without its own tip shows its full text, but only when the layout had to cut it
    // short.
    if (text.IsEmpty() && m_bTextTruncated && item->IsTruncated())
        text = item->GetText();
    ShowTip(text, GetItemClientRect(item), 4);
}

// ---------------------------------------------------------------------------
// Selection on hover

bool CExtTabWnd::ScheduleHoverSelect(int index, UINT delay)
{
    // A negative index just cancels the pending selection. In the other case the old timer is
    // dropped too, so after a false result nothing is pending.
    if (index < 0)
    {
        KillTimer(kHoverSelectTimer);
        m_nHoverSelectIndex = -1;
        return true;
    }
    KillTimer(kHoverSelectTimer);
    m_nHoverSelectIndex = -1;
    TAB_ITEM_INFO* item = ItemGet(index);
    if (ItemGetVisibleCount() == 0 || item == NULL || !item->IsVisible())
        return false;
    m_nHoverSelectIndex = index;
    SetTimer(kHoverSelectTimer, delay, NULL);
    return true;
}

void CExtTabWnd::OnHoverSelectTimer()
{
    // Window timers repeat, so this one is stopped on its first tick. The index is copied and
    // reset before SetSelection can run.
    KillTimer(kHoverSelectTimer);
    const int pending = m_nHoverSelectIndex;
    m_nHoverSelectIndex = -1;
    TAB_ITEM_INFO* item = ItemGet(pending);
    // During the wait the item may have been removed, hidden or selected by other means.
    if (item == NULL || pending == m_nSelIndex || !item->IsVisible())
        return;
    // The cursor's present position is tested, since it may have left the item without another
    // move being handled.
    if (ItemHitTest(CursorIn(m_hWnd)) == pending)
        SetSelection(pending, true, true);
}

// ---------------------------------------------------------------------------
// Drag

bool CExtTabWnd::CanDragItem(int index) const
{
    // Items of a grouped strip cannot be dragged, even with the dragging style set.
    const DWORD style = GetTabWndStyle();
    return ItemGet(index) != NULL && (style & __ETWS_ITEM_DRAGGING) != 0 && (style & __ETWS_GROUPED) == 0;
}

// Runs its own message loop until the button is released or something else ends the drag. The item
// moves as soon as the cursor reaches another one, and the variable a keeps following its current
// index.
void CExtTabWnd::DoItemDrag(int index)
{
    // The loop dispatches messages: the strip may be destroyed under it.
    const HWND self = m_hWnd;
    if (::GetCapture() != self)
        CExtMouseCaptureSink::SetCapture(self);
    m_bDragging = true;
    int a = index;
    bool done = false;
    while (!done && ::IsWindow(self))
    {
        MSG msg;
        // Wait only on an empty queue: WaitMessage ignores what was seen already.
        if (!::PeekMessage(&msg, NULL, 0, 0, PM_NOREMOVE))
        {
            if (!::WaitMessage())
                break;
            // The message was only looked at and is still in the queue; the next round picks it
            // up.
            continue;
        }
        if (msg.message == WM_MOUSEMOVE)
        {
            // Only the last queued move counts, so the drag keeps up with the mouse.
            MSG next;
            while (::PeekMessage(&next, NULL, WM_MOUSEMOVE, WM_MOUSEMOVE, PM_REMOVE))
                msg = next;
            // The coordinates are signed because a captured mouse reports negative values left of
            // or above the window. They refer to the window the message was meant for, so they are
            // mapped to the strip.
            CPoint pt((short)LOWORD(msg.lParam), (short)HIWORD(msg.lParam));
            ::MapWindowPoints(msg.hwnd, self, &pt, 1);
            CPoint screen = pt;
            ClientToScreen(&screen);
            CRect wnd;
            GetWindowRect(&wnd);
            const bool horizontal = IsHorizontal();
            const int along = horizontal ? screen.x : screen.y;
            const int lo = horizontal ? wnd.left : wnd.top, hi = horizontal ? wnd.right : wnd.bottom;
            // Past either end of the window the strip scrolls by itself. A scroll already under
            // way is not restarted, so further moves do not reset its distance.
            if (along < lo || along >= hi)
            {
                if (m_nPendingScrollDistance == 0)
                    ScrollBy(along < lo ? -1 : 1, true);
                continue;
            }
            // The cursor is back between the ends, so the automatic scroll stops at once.
            if (m_nPendingScrollDistance != 0)
            {
                m_nPendingScrollDistance = 0;
                KillTimer(kSmoothScrollTimerId);
            }
            const int c = ItemHitTest(pt);
            // The dead zone stops two neighbours of different length from swapping back and forth:
            // after a move the cursor may lie over the other item again. While it stays in the
            // zone, moves by a single place are ignored, but longer ones still go through.
            if (ItemGet(a) != NULL && ItemGet(c) != NULL && a != c &&
                !(m_rcDragDeadZone.PtInRect(pt) && abs(a - c) < 2))
            {
                int leading = 0, trailing = 0, edge = 0;
                GetItemAreaMargins(leading, trailing, edge);
                // The target's rectangle is copied before ItemMove can change it, then shifted
                // from strip to client coordinates to compare with the cursor.
                CRect zone = ItemGet(c)->GetItemRect();
                if (horizontal)
                    zone.OffsetRect(leading - m_nScrollPos, 0);
                else
                    zone.OffsetRect(0, leading - m_nScrollPos);
                m_rcDragDeadZone = zone;
                // If the move is refused, the zone is dropped so that it does not block the next
                // attempt.
                if (ItemMove(a, c, true))
                    a = c;
                else
                    m_rcDragDeadZone.SetRectEmpty();
            }
            continue;
        }
        bool ends = false;
        switch (msg.message)
        {
        case WM_CAPTURECHANGED:
            ends = (HWND)msg.wParam != self;
            break;
        case WM_SYSCOLORCHANGE:
        case WM_SETTINGCHANGE:
        case WM_ACTIVATEAPP:
        case WM_CANCELMODE:
        case WM_CONTEXTMENU:
        case WM_LBUTTONUP:
            ends = true;
            break;
        default:
            // Loss of the capture ends the drag too, whichever message happens to bring it to
            // light.
            ends = (msg.message >= 0xA1 && msg.message <= 0xA9) || (msg.message >= 0x204 && msg.message <= 0x20A) ||
                   ::GetCapture() != self;
            break;
        }
        // Only now is the message taken from the queue; if it has gone in the meantime, the loop
        // starts over.
        if (!::PeekMessage(&msg, NULL, msg.message, msg.message, PM_REMOVE))
            continue;
        // Posted again so that the application's main loop also sees the request to quit.
        if (msg.message == WM_QUIT)
        {
            ::PostQuitMessage((int)msg.wParam);
            break;
        }
        if (!AfxGetThread()->PreTranslateMessage(&msg))
        {
            ::TranslateMessage(&msg);
            ::DispatchMessage(&msg);
        }
        // Set after dispatch, so the message that ends the drag is still processed normally.
        done = ends;
    }
    // The window was destroyed while messages were dispatched, so no member may be touched from
    // here on.
    if (!::IsWindow(self))
        return;
    if (::GetCapture() == self)
        ::ReleaseCapture();
    m_nPushedCode = -1;
    m_bPushTracking = false;
    m_nPendingScrollDistance = 0;
    m_rcDragDeadZone.SetRectEmpty();
    KillTimer(kSmoothScrollTimerId);
    UpdateTabWnd(true);
    // Cleared last, so handlers that run during ReleaseCapture and UpdateTabWnd still see a drag
    // in progress.
    m_bDragging = false;
}

// ---------------------------------------------------------------------------
// Messages

BOOL CExtTabWnd::PreTranslateMessage(MSG* pMsg)
{
    // The tooltip control learns of mouse movement through relayed messages; this is skipped when
    // the menu-style tip is in use.
    if (AreToolTipsEnabled() && GetMenuTipWnd() == NULL && m_wndToolTip.GetSafeHwnd() != NULL)
        m_wndToolTip.RelayEvent(pMsg);
    return CWnd::PreTranslateMessage(pMsg);
}

// True means the message is finished and result is its return value. False sends it on to
// WindowProc's own switch and then to CWnd.
bool CExtTabWnd::HandleMouseMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    result = 0;
    const CPoint pt((short)LOWORD(lParam), (short)HIWORD(lParam));
    switch (message)
    {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
        return OnMouseButton(pt, message == WM_LBUTTONDOWN, 1, (UINT)wParam);
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
        return OnMouseButton(pt, message == WM_RBUTTONDOWN, 2, (UINT)wParam);
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
        return OnMouseButton(pt, message == WM_MBUTTONDOWN, 16, (UINT)wParam);
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK:
    case WM_CONTEXTMENU:
        // Double clicks and context menu requests stop here without any default processing.
        return true;
    case WM_MOUSEMOVE:
        OnMouseTrack((UINT)wParam, pt);
        return true;
    case WM_MOUSEACTIVATE:
    {
        HWND top = ::GetAncestor(m_hWnd, GA_ROOT);
        if (::GetForegroundWindow() != ::GetLastActivePopup(top) && GetParent() != NULL)
            GetParent()->SetFocus();
        // A click must not activate the strip, but MA_NOACTIVATE still lets the click itself
        // through.
        result = MA_NOACTIVATE;
        return true;
    }
    // The strip never keeps the keyboard focus; it hands it to its parent.
    case WM_SETFOCUS:
        if (GetParent() != NULL)
            GetParent()->SetFocus();
        return true;
    case WM_CANCELMODE:
        CWnd::WindowProc(message, wParam, lParam);
        // A page scroll is allowed to finish. Any other smooth scroll aims for the far end of the
        // range and has to be stopped here.
        if ((GetTabWndStyle() & __ETWS_SCROLL_BY_PAGE) == 0)
        {
            KillTimer(kSmoothScrollTimerId);
            m_nPendingScrollDistance = 0;
        }
        OnPushTrackingStop(true);
        OnHoverTrackingStop(true);
        return true;
    case WM_CAPTURECHANGED:
        CWnd::WindowProc(message, wParam, lParam);
        // If no other window took the capture, a hover still in progress is cancelled as a whole.
        // Otherwise the capture now belongs to that window, so tracking stops without releasing
        // it.
        if ((HWND)lParam == NULL || (HWND)lParam == m_hWnd)
        {
            if (m_bHoverTracking)
                SendMessage(WM_CANCELMODE);
        }
        else
        {
            OnPushTrackingStop(false);
            OnHoverTrackingStop(false);
        }
        return true;
    case WM_TIMER:
        if (wParam != kHoverSelectTimer)
            return false;
        OnHoverSelectTimer();
        return true;
    case WM_SIZE:
    case WM_WINDOWPOSCHANGED:
    case WM_SHOWWINDOW:
        result = CWnd::WindowProc(message, wParam, lParam);
        // WM_SHOWWINDOW arrives before the visibility changes, so wParam tells whether the window
        // is being shown; for the other messages the actual state is asked.
        if (message == WM_SHOWWINDOW ? wParam != 0 : IsWindowVisible() != FALSE)
        {
            if (message != WM_SHOWWINDOW)
                HideTips();
            UpdateTabWnd(true);
        }
        return true;
    case WM_SETCURSOR:
    {
        CExtCustomizeSite* site = CExtCustomizeSite::FindCustomizeSite(m_hWnd);
        // In customize or context help mode the cursor is left alone: the message counts as
        // handled with a result of 0.
        if ((site != NULL && site->IsCustomizeMode()) || CExtControlBar::IsContextHelpMode(this))
            return true;
        ::SetCursor(::LoadCursor(NULL, IDC_ARROW));
        result = 1;
        return true;
    }
    case WM_SETFONT:
        // Only the handle is stored, so the sender has to keep the font alive while the strip uses
        // it.
        m_hFont = (HFONT)wParam;
        m_bLayoutDirty = true;
        // The low word of lParam is the sender's request for an immediate redraw.
        if (RecalcLayout() && LOWORD(lParam) != 0)
        {
            Invalidate();
            UpdateWindow();
        }
        return true;
    case WM_GETFONT:
        result = (LRESULT)m_hFont;
        return true;
    case WM_SETTINGCHANGE:
    case WM_SYSCOLORCHANGE:
    case WM_DISPLAYCHANGE:
    case WM_THEMECHANGED:
        // The paint manager is told before the command manager, which is handed the paint manager
        // as an argument.
        result = CWnd::WindowProc(message, wParam, lParam);
        if (message == WM_SETTINGCHANGE)
        {
            g_PaintManagerHolder.OnSettingChange(this, (UINT)wParam, (LPCTSTR)lParam);
            g_CmdManagerHolder.OnSettingChange(g_PaintManagerHolder.GetPaintManager(), this, (UINT)wParam,
                                               (LPCTSTR)lParam);
        }
        else if (message == WM_SYSCOLORCHANGE)
        {
            g_PaintManagerHolder.OnSysColorChange(this);
            g_CmdManagerHolder.OnSysColorChange(g_PaintManagerHolder.GetPaintManager(), this);
        }
        else if (message == WM_DISPLAYCHANGE)
        {
            g_PaintManagerHolder.OnDisplayChange(this, (INT)wParam, LOWORD(lParam), HIWORD(lParam));
            g_CmdManagerHolder.OnDisplayChange(g_PaintManagerHolder.GetPaintManager(), this, (INT)wParam,
                                               LOWORD(lParam), HIWORD(lParam));
        }
        else
        {
            g_PaintManagerHolder.OnThemeChanged(this, wParam, lParam);
            g_CmdManagerHolder.OnThemeChanged(g_PaintManagerHolder.GetPaintManager(), this, wParam, lParam);
        }
        if (message == WM_SETTINGCHANGE || message == WM_SYSCOLORCHANGE)
            Invalidate();
        return true;
    case WM_NOTIFY:
    {
        const NMHDR* hdr = (const NMHDR*)lParam;
        // Raises the tooltip above other windows without activating it as it appears. The
        // notification still gets its default handling.
        if (hdr != NULL && hdr->hwndFrom == m_wndToolTip.GetSafeHwnd() && hdr->code == TTN_SHOW)
            ::SetWindowPos(hdr->hwndFrom, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        return false;
    }
    default:
        return false;
    }
}
