// CExtMenuControlBar: the hook on the frame, its top-level parent (or the
// dialog) and the active MDI child. Every message of those windows passes
// here, so the common path is a few compares and no allocation.
#include "ExtMenuControlBar.h"

#include "PaintManager.h"
#include "PopupMenuWnd.h"

// Looks at each message of the hooked windows before the window itself does, and decides whether
// the bar takes it. OnHookWndMsg picks a handler by the window: frame, MDI client or hooked child.
// A handler that returns true ends the message with its lResult; false sends it on to the keyboard
// filter FilterFrameMessage and then to the base sink. Clicks on captions and icons become the
// bar's own system menus, and moves, sizes and commands end tracking. Bit 2 of m_nTrackingFlags,
// cleared when a menu reports it has closed, lets OnPopupNextPrev step from a system menu back to
// the buttons.
bool CExtMenuControlBar::IsFrameWindow(HWND hWnd) const
{
    if (IsDialogMode())
        return hWnd == m_hWndHooked;
    // The null test comes first because either stored handle may be null and would then equal a
    // null window.
    return hWnd != NULL && (hWnd == m_hWndDockFrame || hWnd == m_hWndTopParent);
}

// Takes the tracking down from the outside in: the mouse capture first, then the highlighted
// button, then an open drop-down. For a child it also cancels any popup menu still tracking.
void CExtMenuControlBar::EndTrackingOnFrameChange(bool bChild)
{
    HWND capture = ::GetCapture();
    if (capture != NULL)
    {
        CExtControlBar* holder = DYNAMIC_DOWNCAST(CExtControlBar, CWnd::FromHandlePermanent(capture));
        // A child's move or command does not end a row resize the user drags in the frame.
        const bool resizing = bChild && holder != NULL && (holder->IsRowResizing() || holder->IsRowRecalcing());
        // The bar's own capture is released in every case and another control bar's unless the
        // child case finds it resizing rows. Capture held by a window that is no control bar is
        // left alone.
        if (capture == m_hWnd || (holder != NULL && !resizing))
            ::ReleaseCapture();
    }
    ExitTrackingMode(true);
    if (g_bMenuTracking)
        CancelAllTracking();
    if (bChild && CExtPopupMenuWnd::IsMenuTracking())
        CExtPopupMenuWnd::CancelMenuTracking();
}

// True means the frame never gets the message. Cases that break, rather than return, go on to the
// popup notifications and to RemoveFrameMenu at the end.
bool CExtMenuControlBar::HandleFrameMessage(LRESULT& lResult, HWND hWnd, UINT nMessage, WPARAM wParam, LPARAM lParam)
{
    // With a popup open, the frame is not told of clicks or changes in its child windows.
    if (nMessage == WM_PARENTNOTIFY && CExtPopupMenuWnd::IsMenuTracking())
    {
        lResult = 0;
        return true;
    }
    const bool dialog = IsDialogMode();
    switch (nMessage)
    {
    case WM_SIZE:
    case WM_ACTIVATEAPP:
    case WM_SYSCOMMAND:
        if (!IsTrackingKeptOnFrameChange())
            EndTrackingOnFrameChange(false);
        return false;
    case WM_COMMAND:
        // The high word is 0 for a menu and 1 for an accelerator. A control notification such as
        // EN_CHANGE (0x0300) is larger and leaves the tracking alone, so typing in an edit box
        // does not close a menu.
        if (HIWORD(wParam) <= 1 && !IsTrackingKeptOnFrameChange())
            EndTrackingOnFrameChange(false);
        break;
    case WM_NCLBUTTONUP:
    case WM_NCRBUTTONUP:
        if (dialog || !(wParam == HTSYSMENU || (nMessage == WM_NCRBUTTONUP && wParam == HTCAPTION)))
            break;
        {
            g_bMenuTrackingExpanded = false;
            if (IsCustomizeMode())
                return false;
            POINT pt;
            ::GetCursorPos(&pt);
            // A right click opens the menu at the pointer; a left click on the icon passes no
            // point and leaves the place to TrackFrameSystemMenu.
            if (TrackFrameSystemMenu(nMessage == WM_NCRBUTTONUP ? &pt : NULL, false))
            {
                lResult = 0;
                return true;
            }
            return false;
        }
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
        if (dialog)
            break;
        if (wParam == HTSYSMENU)
        {
            // Without the themed option the docking frame gets the press on its icon as usual. In
            // the other cases the press is swallowed here and the menu waits for the button's
            // release.
            if ((m_nOptionsA & kOptThemedSysMenu) == 0 && m_pDockSite != NULL && hWnd == m_pDockSite->m_hWnd)
                return false;
            lResult = 0;
            return true;
        }
        if (nMessage == WM_NCRBUTTONDOWN && wParam == HTCAPTION)
            return TrackSystemMenuOnClick(lResult, false, true);
        break;
    case WM_STYLECHANGING:
    case WM_STYLECHANGED:
        // A frame returns here, so a style change does not reach RemoveFrameMenu below.
        if (!dialog)
            return false;
        break;
    default:
        break;
    }
    // The zero test in this and the next two checks keeps an id that is still zero from matching
    // WM_NULL.
    if (nMessage == CExtPopupMenuWnd::g_nMsgNotifyMenuClosed && nMessage != 0 && !dialog)
    {
        m_nTrackingFlags &= ~2;
        return false;
    }
    if ((nMessage == CExtPopupMenuWnd::g_nMsgPopupNext || nMessage == CExtPopupMenuWnd::g_nMsgPopupPrev) &&
        nMessage != 0)
    {
        lResult = OnPopupNextPrev(nMessage == CExtPopupMenuWnd::g_nMsgPopupNext);
        return true;
    }
    if (nMessage == CExtPopupMenuWnd::g_nMsgNotifyMenuExpanded && nMessage != 0)
    {
        g_bMenuTrackingExpanded = true;
        lResult = 0;
        return true;
    }
    // Frame messages that had no earlier return end here, which is how a menu set on the frame
    // later is noticed without a special event.
    if (!dialog)
        RemoveFrameMenu();
    return false;
}

// Frame windows are tested first, then the client, then the hooked child. The child test excludes
// dialogs, where m_hWndHooked is the parent and has already matched as the frame.
bool CExtMenuControlBar::OnHookWndMsg(LRESULT& lResult, HWND hWndHooked, UINT nMessage, WPARAM& wParam, LPARAM& lParam)
{
    // A bar without a window, one no longer mapped to this object, or any bar being dragged turns
    // all handling off, and the message goes straight to the base sink.
    if (GetSafeHwnd() == NULL || CWnd::FromHandlePermanent(m_hWnd) != this || GetDraggedBar() != NULL)
        return CExtHookSink::OnHookWndMsg(lResult, hWndHooked, nMessage, wParam, lParam);
    // Kept because a handler can run a menu or command that destroys the bar's window; the test
    // after the handlers needs the old handle.
    const HWND self = m_hWnd;
    if (IsFrameWindow(hWndHooked))
    {
        if (HandleFrameMessage(lResult, hWndHooked, nMessage, wParam, lParam))
            return true;
    }
    else if (hWndHooked == m_hWndMdiClient && m_hWndMdiClient != NULL)
    {
        if (HandleMdiClientMessage(lResult, nMessage, wParam, lParam))
            return true;
    }
    else if (hWndHooked == m_hWndHooked && !IsDialogMode())
    {
        if (HandleMdiChildMessage(lResult, hWndHooked, nMessage, wParam, lParam))
            return true;
    }
    if (!::IsWindow(self))
        return CExtHookSink::OnHookWndMsg(lResult, hWndHooked, nMessage, wParam, lParam);
    // The filter reads the message and its parameters only, so time and point stay zero.
    MSG msg = {hWndHooked, nMessage, wParam, lParam, 0, {0, 0}};
    if (FilterFrameMessage(&msg))
    {
        lResult = 0;
        return true;
    }
    return CExtHookSink::OnHookWndMsg(lResult, hWndHooked, nMessage, wParam, lParam);
}

// The result is zeroed before anything else, so a caller that returns true has an answer for both
// the shown menu and the customizing case.
bool CExtMenuControlBar::TrackSystemMenuOnClick(LRESULT& lResult, bool child, bool atCursor)
{
    lResult = 0;
    // Customizing swallows the click without a menu.
    if (IsCustomizeMode())
        return true;
    // Each menu opened from here starts unexpanded; the expand notification handled in
    // HandleFrameMessage sets the flag again.
    g_bMenuTrackingExpanded = false;
    POINT pt;
    ::GetCursorPos(&pt);
    const POINT* at = atCursor ? &pt : NULL;
    return child ? TrackChildSystemMenu(at, false) : TrackFrameSystemMenu(at, false);
}

bool CExtMenuControlBar::HandleMdiChildNcClick(LRESULT& lResult, HWND hWnd, UINT nMessage, WPARAM wParam)
{
    const bool iconic = ::IsIconic(hWnd) != FALSE;
    const bool right = nMessage == WM_NCRBUTTONUP || nMessage == WM_NCRBUTTONDOWN;
    // Three clicks open the child's menu: a left release on the icon, a right release on caption
    // or icon, and a left press on the caption of a minimised child. The last one acts on the
    // press.
    const bool opens = (nMessage == WM_NCLBUTTONUP && wParam == HTSYSMENU) ||
                       (nMessage == WM_NCRBUTTONUP && (wParam == HTCAPTION || wParam == HTSYSMENU)) ||
                       (nMessage == WM_NCLBUTTONDOWN && wParam == HTCAPTION && iconic);
    if (opens || (nMessage == WM_NCRBUTTONDOWN && wParam == HTCAPTION))
        return TrackSystemMenuOnClick(lResult, true, right);
    // The press on a minimised child's caption has already opened the menu, so its release is
    // swallowed.
    if (nMessage == WM_NCLBUTTONUP && wParam == HTCAPTION && iconic)
    {
        lResult = 0;
        return true;
    }
    // The bar opens the system menu itself when asked to: the child's own press would open the plain one.
    if ((nMessage == WM_NCLBUTTONDOWN || nMessage == WM_NCRBUTTONDOWN) && wParam == HTSYSMENU &&
        (m_nOptionsB & kOptBChildSysMenu) != 0)
    {
        lResult = 0;
        return true;
    }
    return false;
}

bool CExtMenuControlBar::HandleMdiChildMessage(LRESULT& lResult, HWND hWnd, UINT nMessage, WPARAM wParam, LPARAM lParam)
{
    if (nMessage == WM_PARENTNOTIFY && CExtPopupMenuWnd::IsMenuTracking())
    {
        lResult = 0;
        return true;
    }
    switch (nMessage)
    {
    case WM_NCLBUTTONUP:
    case WM_NCRBUTTONUP:
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
        // In print preview the child's clicks skip this handling and meet the preview test at the
        // end.
        if (!IsDockSiteInPrintPreview() && HandleMdiChildNcClick(lResult, hWnd, nMessage, wParam))
            return true;
        break;
    case WM_COMMAND:
    case WM_SIZE:
    case WM_ACTIVATEAPP:
    case WM_SYSCOMMAND:
    case WM_WINDOWPOSCHANGED:
    {
        // As for the frame, only menu and accelerator commands (high word 0 or 1) count; control
        // notifications leave the tracking alone.
        if (nMessage == WM_COMMAND && HIWORD(wParam) > 1)
            break;
        // A child that moves, sizes or runs a menu command ends any
        // tracking, whatever the bar's option for frame changes says.
        EndTrackingOnFrameChange(true);
        // lParam is a WINDOWPOS for this one message only, so the message is compared before the
        // pointer is read.
        const bool frameChanged =
            nMessage == WM_WINDOWPOSCHANGED && (((const WINDOWPOS*)lParam)->flags & SWP_FRAMECHANGED) != 0;
        // Plain moves and sizes stop here. Commands, activation and a changed frame go on to the
        // menu check.
        if (nMessage == WM_SIZE || (nMessage == WM_WINDOWPOSCHANGED && !frameChanged))
            return false;
        RemoveFrameMenu();
        // Maximising or restoring the child changes its frame: the bar's
        // document buttons follow at the rebuild; a maximised child that
        // already has its document button needs none.
        if (frameChanged && !IsCustomizeMode() && !(::IsZoomed(hWnd) && HasMdiDocButton()))
            PostUpdateMenuBar();
        return false;
    }
    default:
        break;
    }
    // Unlike the frame's handler, this one swallows the notification after clearing the bit.
    if (nMessage == CExtPopupMenuWnd::g_nMsgNotifyMenuClosed && nMessage != 0)
    {
        m_nTrackingFlags &= ~2;
        return true;
    }
    if ((nMessage == CExtPopupMenuWnd::g_nMsgPopupNext || nMessage == CExtPopupMenuWnd::g_nMsgPopupPrev) &&
        nMessage != 0)
    {
        lResult = OnPopupNextPrev(nMessage == CExtPopupMenuWnd::g_nMsgPopupNext);
        return true;
    }
    if (IsDockSiteInPrintPreview())
    {
        lResult = 0;
        return true;
    }
    return false;
}

bool CExtMenuControlBar::HandleMdiClientMessage(LRESULT& lResult, UINT nMessage, WPARAM wParam, LPARAM lParam)
{
    switch (nMessage)
    {
    case WM_PARENTNOTIFY:
        if (!CExtPopupMenuWnd::IsMenuTracking())
            return false;
        lResult = 0;
        return true;
    case WM_MDISETMENU:
    {
        // The document menu replaces the frame menu on the bar; the client
        // itself never puts a menu on the frame.
        HMENU previous = m_menuDoc.Detach();
        if (wParam != 0)
            m_menuDoc.Attach((HMENU)wParam);
        // An in-place active object shows its menu on the frame itself.
        if (IsDockSiteOleInPlaceActive())
            ::SetMenu(m_hWndDockFrame, (HMENU)wParam);
        else
        {
            // SetMenu is called only when a menu is there, which spares the frame a needless
            // change of its non-client area.
            if (::GetMenu(m_hWndDockFrame) != NULL)
                ::SetMenu(m_hWndDockFrame, NULL);
            PostUpdateMenuBar();
        }
        // The client's own procedure still runs, but with null menus, so it has nothing to put on
        // the frame.
        CallOriginalWndProc(WM_MDISETMENU, 0, 0);
        // The sender gets the old document menu, as WM_MDISETMENU promises. It was detached, not
        // destroyed, so its ownership passes to the sender.
        lResult = (LRESULT)previous;
        SyncActiveChildHook();
        m_nOptionsA &= ~kOptSyncPending;
        return true;
    }
    case WM_MDIREFRESHMENU:
        CallOriginalWndProc(WM_MDIREFRESHMENU, 0, 0);
        SyncActiveChildHook();
        m_nOptionsA &= ~kOptSyncPending;
        lResult = 0;
        return true;
    case WM_CONTEXTMENU:
    {
        CFrameWnd* frame = m_pDockSite;
        if (frame != NULL && !IsPanelsMenuBlocked(this))
        {
            // The panels menu can move the focus; the callback gives it back if that window still
            // exists.
            const HWND focus = ::GetFocus();
            CPoint pt;
            ::GetCursorPos(&pt);
            CExtControlBar::TrackPanelsMenu(frame->m_hWnd, frame, 6, WM_CONTEXTMENU, this, pt, this,
                                            [focus]
                                            {
                                                if (focus != NULL && ::IsWindow(focus))
                                                    ::SetFocus(focus);
                                                return true;
                                            });
        }
        lResult = 0;
        return true;
    }
    case WM_MDIACTIVATE:
    case WM_MDIDESTROY:
    case WM_MDINEXT:
        // Posted, because the hook runs before the client acts: asked now, the active child would
        // still be the old one.
        PostSyncMdiButtons();
        break;
    default:
        return false;
    }
    if (nMessage != WM_MDIACTIVATE || !g_PaintManagerHolder.m_bOsWinXPLater)
        return false;
    // Switching between maximised children would show each restored for a
    // moment: the client is painted once, after the switch.
    bool maximized = false;
    GetActiveMdiChild(&maximized);
    const HWND client = m_hWndMdiClient;
    if (maximized)
        ::SendMessage(client, WM_SETREDRAW, FALSE, 0);
    // For WM_MDIACTIVATE sent to the client, wParam is the child to activate. A minimised one is
    // restored first, while drawing is still off.
    const HWND next = (HWND)wParam;
    if (next != NULL && ::IsIconic(next))
        ::SendMessage(client, WM_MDIRESTORE, (WPARAM)next, 0);
    // The client's procedure is called from here so that redrawing can be turned on after it; the
    // true below keeps the message from being processed twice.
    lResult = CallOriginalWndProc(nMessage, wParam, lParam);
    if (maximized && ::IsWindow(client))
    {
        ::SendMessage(client, WM_SETREDRAW, TRUE, 0);
        ::RedrawWindow(client, NULL, NULL, RDW_INVALIDATE | RDW_ALLCHILDREN);
    }
    return true;
}

// Moves an open drop-down to its neighbour. From either end of the row it goes to the frame's
// system menu, and from that menu back into the row.
LRESULT CExtMenuControlBar::OnPopupNextPrev(bool bNext)
{
    const int count = GetButtonsCount();
    const int current = GetMenuTrackingButton();
    const bool preview = !IsDialogMode() && IsDockSiteInPrintPreview();
    // Refuses a negative index, the button already open, and any opening in print preview. It
    // names the base method because the override would highlight the button through a message.
    auto open = [&](int index)
    {
        if (index >= 0 && index != current && !preview)
            CExtToolControlBar::TrackButtonMenu(index, true);
    };
    auto nextFrom = [&](int from) { return GetNextVisibleButton(from, bNext, true); };
    if (count == 0)
        return 0;
    if (current < 0)
    {
        if ((m_nTrackingFlags & 2) == 0 || preview)
            return 0;
        // Coming from the system menu, the search starts at the opposite end: with 5 buttons, Next
        // looks forward from 4 and Prev back from 0.
        int first = bNext ? nextFrom(count - 1) : nextFrom(0);
        open(first);
        return 0;
    }
    // Hidden and disabled buttons at the end do not count. With buttons 0 to 4 and 4 disabled this
    // gives 3, so Next on button 3 already moves to the system menu.
    int lastEnabled = -1;
    for (int i = count - 1; i >= 0 && lastEnabled < 0; i--)
        if (GetButtonPtr(i)->IsVisibleLeaf() && !GetButtonPtr(i)->IsDisabled())
            lastEnabled = i;
    if (!IsDialogMode() && ((bNext && current == lastEnabled) || (!bNext && current == 0)))
    {
        const HWND self = m_hWnd;
        const bool shown = !IsCustomizeMode() && TrackFrameSystemMenu(NULL, true);
        if (!::IsWindow(self))
            return 0;
        // When no system menu came up and the themed option is off, the step goes on along the
        // row; with the option on, the current menu stays.
        if (!shown && (m_nOptionsA & kOptThemedSysMenu) == 0)
            open(nextFrom(current));
        return 0;
    }
    open(nextFrom(current));
    return 0;
}
