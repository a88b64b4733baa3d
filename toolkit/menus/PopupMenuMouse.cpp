// Mouse routing of an open menu tree: the site's thread mouse hook, the
// move, click and wheel translators of the focus menu, scrolling a long
// menu while the cursor rests on a scroll button, expanding a personalised
// menu after a rest on its expand button, and resizing a resizable menu.
// Every step that can destroy menus is followed by a test on a handle
// copied before it; nothing of a destroyed menu is touched.
#include "PopupMenuWnd.h"

#include <windowsx.h>

#include "PopupMenuSite.h"
#include "PopupSeams.h"
#include "toolbars/ExtCustomizeCmdTreeNode.h"
#include <zvwin_loop.h>

// Decides for each mouse message of the thread whether the open menus use it, swallow it or let it
// through. MouseHookProc finds the focus menu, converts the point to its client coordinates and
// calls the move, click or wheel translator. A translator that returns true has used the event;
// false with bPassOn set lets it through, and false without it leaves the decision to the caller.
// A menu hands points outside itself to its parent, so the event climbs the chain. The selection
// m_nCurIndex holds either an item index or the code of a part, and timers started by the moves do
// the scrolling and expanding. Resizing runs in its own message loop, which is started by a posted
// message after the hook has returned.
bool CExtPopupMenuWnd::g_bEatClosingClick = true;
// If this is off, resting on the expand button does nothing and the menu expands on a click.
bool CExtPopupMenuWnd::g_bExpandAfterDelay = true;
bool CExtPopupMenuWnd::g_bShowMenuScreenTips = true;
// If this is off, scrolling keeps its starting step; if on, OnScrollTick raises the step by about
// half after each ten ticks.
bool CExtPopupMenuWnd::g_bAccelerateScrolling = false;
// Upper limit of the distance scrolled in one tick. It is applied again on each tick, so a lower
// value takes effect during scrolling.
int CExtPopupMenuWnd::g_nScrollStepMax = 400;
int CExtPopupMenuWnd::g_nItemTipType = 0;
int CExtPopupMenuWnd::g_nTearOffTipType = 6;

namespace
{
const int kScrollStepStart = 5;
const UINT kScrollPeriod = 50;
// The hover counter starts at 1, becomes 50 on the first tick and grows by 50 until it reaches
// 1500 on the 30th; the 31st tick expands. With the unscaled period that is about 930 ms, so the
// end value is a count and not a time.
const UINT kExpandHoverPeriod = 30;
const int kExpandHoverStep = 50;
const int kExpandHoverEnd = 1500;
const int kSplitDropDownWidth = 16;

// The two ranges hold the down, up and double-click messages of the left, right and middle
// buttons. Moves and the wheel lie just outside them, and so do the extra buttons, which therefore
// pass through the hook.
bool IsButtonMessage(UINT msg)
{
    return (msg >= WM_LBUTTONDOWN && msg <= WM_MBUTTONDBLCLK) || (msg >= WM_NCLBUTTONDOWN && msg <= WM_NCMBUTTONDBLCLK);
}

bool IsDoubleClick(UINT msg)
{
    return msg == WM_LBUTTONDBLCLK || msg == WM_RBUTTONDBLCLK || msg == WM_MBUTTONDBLCLK || msg == WM_NCLBUTTONDBLCLK ||
           msg == WM_NCRBUTTONDBLCLK || msg == WM_NCMBUTTONDBLCLK;
}

// Double-clicks are left out on purpose of this test: ClickOnNegativeHit swallows them where it
// lets a plain press go on.
bool IsButtonDown(UINT msg)
{
    return msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN || msg == WM_MBUTTONDOWN || msg == WM_NCLBUTTONDOWN ||
           msg == WM_NCRBUTTONDOWN || msg == WM_NCMBUTTONDOWN;
}

// The version flag is tested first, so the composition call is made only where the system has it.
bool IsCompositionOn()
{
    return g_PaintManagerHolder.m_bOsVistaLater && g_PaintManagerHolder.m_dwmApi.IsCompositionEnabled();
}

POINT ToClient(HWND hWnd, POINT pt)
{
    ::ScreenToClient(hWnd, &pt);
    return pt;
}

// A window of the screen tip (or a child of it) lies under the point.
bool IsOnScreenTip(CExtPopupMenuWnd* menu, HWND under)
{
    const HWND tip = menu->GetScreenTipWnd().GetSafeHwnd();
    return tip != NULL && under != NULL && (under == tip || ::IsChild(tip, under));
}

// The split part of an item: a command node with a separate drop-down.
bool IsSplitItem(const CExtPopupMenuWnd::MENUITEMDATA& item)
{
    return item.m_pNode != NULL && (item.m_pNode->GetFlags() & CExtCustomizeCmdTreeNode::flagSeparatedDropDown) != 0;
}

// The drop-down part is a strip of 16 pixels at the trailing edge. For an item from 0 to 200 it
// starts at x = 184, or ends before x = 16 in a right-to-left menu.
bool IsOnDropDownPart(CExtPopupMenuWnd* menu, int index, const POINT& pt)
{
    RECT rc;
    if (!menu->GetItemRect(index, &rc))
        return false;
    return menu->IsRightToLeft() ? pt.x < rc.left + kSplitDropDownWidth : pt.x >= rc.right - kSplitDropDownWidth;
}

// The hook's WM_SETCURSOR for the window under a consumed move, so that it
// can still choose the cursor.
void LetWindowSetCursor(const POINT& ptScreen)
{
    // When the hook swallows a move, the system sends no WM_SETCURSOR for it, so the old cursor
    // would stay. The message is sent here by hand, but only to windows of this thread, as sending
    // to another thread could block the hook.
    const HWND under = ::WindowFromPoint(ptScreen);
    if (under == NULL || ::GetWindowThreadProcessId(under, NULL) != ::GetCurrentThreadId())
        return;
    const UINT hit = (UINT)::SendMessage(under, WM_NCHITTEST, 0, MAKELPARAM(ptScreen.x, ptScreen.y));
    // The hit-test message runs the window's own code, which may have destroyed it.
    if (!::IsWindow(under))
        return;
    const bool client = hit == HTNOWHERE || hit == HTCLIENT || hit == HTMINBUTTON || hit == HTMAXBUTTON ||
                        hit == HTCLOSE || hit == HTHELP;
    ::SendMessage(under, WM_SETCURSOR, (WPARAM)under,
                  client ? MAKELPARAM(HTCLIENT, WM_MOUSEMOVE) : MAKELPARAM(hit, WM_NCMOUSEMOVE));
}

// A click on another window's caption closes every menu and lets the click through.
bool IsCaptionClick(const MOUSEHOOKSTRUCT& data)
{
    // With desktop composition on, no click counts as a caption click and the normal click path
    // decides. Mini frames are excluded as well, so a click on the caption of a floating bar does
    // not take this way out.
    if (data.hwnd == NULL || IsCompositionOn())
        return false;
    if (data.wHitTestCode != HTCAPTION && data.wHitTestCode != HTSYSMENU)
        return false;
    CWnd* wnd = CWnd::FromHandlePermanent(data.hwnd);
    return wnd == NULL || !wnd->IsKindOf(RUNTIME_CLASS(CMiniFrameWnd));
}
} // namespace

// A tear-off drag sees the mouse before any menu.
bool CExtPopupMenuWnd::FilterTearOffMouse(UINT msg, POINT pt)
{
    // Without a drag in progress this returns at once and the menus get the event. During one,
    // double-clicks and other unlisted messages still go on to them.
    TEAROFFNOTIFICATON* tracker = GetTearOffTracker();
    if (tracker == NULL)
        return false;
    if (msg == WM_MOUSEMOVE || msg == WM_NCMOUSEMOVE)
        return tracker->FilterMouseMove(msg, pt.x, pt.y);
    if (msg == WM_MOUSEWHEEL || msg == WM_MOUSEHWHEEL)
        return tracker->FilterWheel();
    if (IsButtonMessage(msg) && !IsDoubleClick(msg))
        return tracker->FilterButton(msg, pt.x, pt.y);
    return false;
}

// Returning 1 swallows the event, while CallNextHookEx lets it through. The menus are asked only
// if a site exists, holds menus and is not closing. After a translator has run, the hook handle is
// read again from the site, since the call may have closed the tree.
LRESULT CALLBACK CExtPopupMenuWnd::MouseHookProc(int nCode, WPARAM wParam, LPARAM lParam)
{
    CExtPopupMenuSite* site = g_PopupMenuSiteSlot.Peek();
    const HHOOK next = site != NULL ? site->GetMouseHook() : NULL;
    if (nCode == HC_ACTION && site != NULL && FilterTearOffMouse((UINT)wParam, ((MOUSEHOOKSTRUCT*)lParam)->pt))
        return 1;
    if (nCode != HC_ACTION || site == NULL || site->IsEmpty() || site->IsClosing())
        return ::CallNextHookEx(next, nCode, wParam, lParam);
    // A focus menu without window gives the mouse to the deepest live menu,
    // or the tree closes and the event is the application's.
    CExtPopupMenuWnd* focus = RecoverFocusMenu();
    // The resize loop takes its own button-up; only the wheel stays the menu's.
    if (focus == NULL || (focus->IsResizing() && (UINT)wParam != WM_MOUSEWHEEL))
        return ::CallNextHookEx(site->GetMouseHook(), nCode, wParam, lParam);
    const UINT msg = (UINT)wParam;
    MOUSEHOOKSTRUCT& data = *(MOUSEHOOKSTRUCT*)lParam;
    const POINT pt = data.pt;
    const HWND hFocus = focus->GetSafeHwnd();
    bool bPassOn = false;
    bool eaten = false;
    if (IsButtonMessage(msg))
    {
        if (IsDoubleClick(msg))
            CExtPopupToolbarTracking::Get().ClearTrackingMenuButton();
        if (IsCaptionClick(data))
        {
            // The fade is switched off before the tracking is cancelled, so that the menus are
            // gone when the other window reacts to its caption.
            focus->m_dwTrackFlags |= kTrackNoFadeOut;
            CExtPopupToolbarTracking::Get().CancelAllTracking();
            CancelMenuTracking();
            return ::CallNextHookEx(g_PopupMenuSite.GetMouseHook(), nCode, wParam, lParam);
        }
        const POINT client = ToClient(hFocus, pt);
        eaten = focus->TranslateMouseClickEvent(msg, client.x, client.y, bPassOn);
        if (eaten)
            return 1;
        if (bPassOn)
            return ::CallNextHookEx(g_PopupMenuSite.GetMouseHook(), nCode, wParam, lParam);
        // A press on a menu item arrives here too, because the click translator returns false for
        // it without setting bPassOn. OnClickOutsideTree finds the point on an open menu, so such
        // a press is swallowed and closes nothing.
        return OnClickOutsideTree(msg, pt) ? 1
                                           : ::CallNextHookEx(g_PopupMenuSite.GetMouseHook(), nCode, wParam, lParam);
    }
    if (msg == WM_MOUSEMOVE)
    {
        const POINT client = ToClient(hFocus, pt);
        if (!focus->TranslateMouseMoveEvent(msg, client.x, client.y, bPassOn))
            return ::CallNextHookEx(g_PopupMenuSite.GetMouseHook(), nCode, wParam, lParam);
        LetWindowSetCursor(pt);
        return 1;
    }
    if (msg == WM_MOUSEWHEEL)
    {
        // The wheel is swallowed unless the translator declines it and asks for it to be passed
        // on, so windows behind an open menu do not scroll.
        eaten = focus->TranslateMouseWheelEvent(msg, (MOUSEHOOKSTRUCTEX*)lParam, bPassOn);
        if (!eaten && bPassOn)
            return ::CallNextHookEx(g_PopupMenuSite.GetMouseHook(), nCode, wParam, lParam);
        return 1;
    }
    return ::CallNextHookEx(site->GetMouseHook(), nCode, wParam, lParam);
}

// Returns true if the click must be swallowed. It walks from the focus menu up through the
// parents, and if none of them lies under the point it closes the tree.
bool CExtPopupMenuWnd::OnClickOutsideTree(UINT msg, const POINT& pt)
{
    CExtPopupMenuSite* site = g_PopupMenuSiteSlot.Peek();
    if (site == NULL || site->IsEmpty() || site->IsClosing())
        return false;
    // A click on any menu of the open chain (or its screen tip) stays with the menus.
    const HWND under = ::WindowFromPoint(pt);
    for (CExtPopupMenuWnd* menu = site->GetFocusMenu(); menu != NULL && IsLiveMenu(menu); menu = menu->m_pWndParentMenu)
    {
        if (menu->GetSafeHwnd() != NULL && (menu->IsPointInWindow(pt.x, pt.y) || IsOnScreenTip(menu, under)))
            return true;
    }
    CExtPopupMenuWnd* top = site->GetTopMenu();
    if (top != NULL)
    {
        // Only the address of the top menu is used after this block, to compare it with the site's
        // current one; the closing may have destroyed the object.
        top->MarkTreeDone();
        top->CloseMenuTree(false);
    }
    // The tree may linger while it fades: the hooks must let go now.
    site = g_PopupMenuSiteSlot.Peek();
    if (site != NULL && !site->IsEmpty() && site->GetTopMenu() == top && !site->IsClosing())
        site->CloseTopMenu();
    // A plain press in a client area still reaches its window, so one click both closes the menu
    // and acts there. Other button messages, such as releases and presses outside client areas,
    // follow g_bEatClosingClick.
    if (msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN || msg == WM_MBUTTONDOWN)
        return false;
    return g_bEatClosingClick;
}

// Takes screen coordinates and asks for the window actually visible there, so a part of the menu
// covered by another window counts as outside. Child windows such as in-place edits count as
// inside.
bool CExtPopupMenuWnd::IsPointInWindow(int x, int y) const
{
    const POINT pt = {x, y};
    const HWND under = ::WindowFromPoint(pt);
    return m_hWnd != NULL && under != NULL && (under == m_hWnd || ::IsChild(m_hWnd, under));
}

int CExtPopupMenuWnd::FindItemOfChild(HWND child) const
{
    for (int i = 0; i < GetItemCount(); ++i)
        if (m_items[i]->m_pWndInplace != NULL && m_items[i]->m_pWndInplace->GetSafeHwnd() == child)
            return i;
    return -1;
}

// Takes client coordinates and works through the cases in order: menu not ready, resizing, the
// receiver's wish, an in-place child, a point outside, then the hit part or item. The order
// matters, since selecting an item in a menu that is still opening or closing would disturb it.
bool CExtPopupMenuWnd::TranslateMouseMoveEvent(UINT nMessage, int x, int y, bool& bPassOn)
{
    const HWND self = m_hWnd;
    if (self == NULL || !::IsWindow(self))
        return false;
    CExtPopupMenuSite& site = g_PopupMenuSite;
    // The move is swallowed while the site is busy or this menu is still opening, so nothing can
    // be selected yet.
    if (!m_bAnimationDone || site.IsClosing() || site.IsEmpty() || site.GetAnimatingMenu() != NULL)
        return true;
    if (IsResizing())
    {
        bPassOn = true;
        return false;
    }
    // True can also mean that the receiver destroyed this menu, so no member may be used after it.
    if (OfferMouseEvent(g_nMsgTranslateMouseMoveEvent, nMessage, x, y, bPassOn))
        return true;
    POINT ptScreen = {x, y};
    ClientToScreen(&ptScreen);
    const HWND under = ::WindowFromPoint(ptScreen);
    if (under != NULL && under != self && ::GetParent(under) == self)
    {
        // The cursor is over the child window of an in-place item. Its item becomes current, and
        // the move goes on to the child, which needs it for its own cursor and text selection.
        const int owner = FindItemOfChild(under);
        if (owner >= 0 && owner != m_nCurIndex)
            SetCurrentItem(owner, false, true, true, false);
        bPassOn = true;
        return false;
    }
    // While a child of this menu has the keyboard focus, moves elsewhere are swallowed, so
    // brushing another item does not take the selection away from the field being edited.
    const HWND focus = ::GetFocus();
    if (focus != NULL && focus != self && ::GetParent(focus) == self)
        return true;
    if (!IsPointInWindow(ptScreen.x, ptScreen.y))
        return MoveOutside(nMessage, ptScreen, bPassOn);

    const POINT pt = {x, y};
    bool edit = false, dropDown = false;
    const int hit = HitTest(pt, &edit, &dropDown);
    switch (hit)
    {
    case kHitExpand:
        ResetCurrentItem(true, true, false);
        if (!IsAlive(self, this))
            return true;
        TakeFocus();
        // The timer is started only when no count is running; otherwise each small move over the
        // button would start the wait again.
        if (g_bExpandAfterDelay && m_nExpandHover == 0)
        {
            m_nExpandHover = 1;
            SetTimer(kExpandHoverTimer, ScaledPeriod(kExpandHoverPeriod));
        }
        return true;
    case kHitTearOff:
        HoverTearOffBar();
        return true;
    case kHitScrollUp:
    case kHitScrollDown:
        return StartAutoScroll(hit);
    case kHitRibbonOptions:
    case kHitRibbonExit:
    {
        const int cur = m_nCurIndex;
        // If the current item has its submenu open, passing over a footer button on the way to
        // that submenu must not close it.
        if (cur >= 0 && cur < GetItemCount() && m_items[cur]->IsPopup() && m_items[cur]->m_pPopup != NULL &&
            m_items[cur]->m_pPopup->GetSafeHwnd() != NULL)
            return true;
        if (cur != hit)
        {
            ResetCurrentItem(true, true, false);
            if (!IsAlive(self, this))
                return true;
            // The code of the button is stored as the current index. It is no item index, so code
            // that works on the current item checks the range before using it.
            m_nCurIndex = hit;
            Invalidate(FALSE);
        }
        TakeFocus();
        return true;
    }
    default:
        break;
    }
    if (hit < 0 || hit >= GetItemCount())
        return false;
    return MoveInsideOnItem(hit, IsSplitItem(*m_items[hit]) && IsOnDropDownPart(this, hit, pt));
}

// Offers the move to the parent first, which does the same with its own parent, so a cursor over a
// menu several levels up reaches that menu. Only if the chain does not take the move does the
// focus menu look at its own selection.
bool CExtPopupMenuWnd::MoveOutside(UINT nMessage, const POINT& ptScreen, bool& bPassOn)
{
    const HWND self = m_hWnd;
    CExtPopupMenuWnd* parent = m_pWndParentMenu;
    if (parent != NULL && IsLiveMenu(parent) && parent->GetSafeHwnd() != NULL)
    {
        const POINT pc = ToClient(parent->GetSafeHwnd(), ptScreen);
        bool parentPass = false;
        if (parent->TranslateMouseMoveEvent(nMessage, pc.x, pc.y, parentPass))
        {
            // The parent may have closed this submenu while handling the move, so the member is
            // written only after the test. Clearing it makes a return to the same item count as a
            // new entry.
            if (IsAlive(self, this))
                m_nLastHover = -1;
            if (!parentPass)
                return true;
            bPassOn = true;
            return false;
        }
        if (!IsAlive(self, this))
            return true;
    }
    if (GetFocusMenu() == this)
    {
        const int cur = m_nCurIndex;
        if (cur >= 0 && cur < GetItemCount())
        {
            MENUITEMDATA& item = *m_items[cur];
            CExtPopupMenuWnd* child = item.IsPopup() ? item.m_pPopup : NULL;
            // A submenu with a selection of its own keeps its parent item selected, so the path to
            // it stays marked when the cursor leaves all menus.
            const bool childBusy = child != NULL && child->GetSafeHwnd() != NULL && child->m_nCurIndex >= 0;
            if (m_nLastHover == cur)
            {
                if (!childBusy)
                    ResetCurrentItem(true, true, false);
            }
            // A menu opened from the keyboard keeps its selection.
            else if (m_nLastHover < 0 && (::GetAsyncKeyState(VK_MENU) & 0x8000) == 0 &&
                     (m_dwTrackFlags & kTrackSelectFirst) == 0 && !childBusy)
                ResetCurrentItem(true, true, false);
            if (!IsAlive(self, this))
                return true;
        }
    }
    m_nLastHover = -1;
    return false;
}

// Selects the item under the cursor and starts what belongs to it, a submenu or a tip. True
// swallows the move. Repeated moves over the current item return false, as nothing changes any
// more.
bool CExtPopupMenuWnd::MoveInsideOnItem(int hit, bool bDropDownPart)
{
    const HWND self = m_hWnd;
    MENUITEMDATA& item = *m_items[hit];
    if (!IsItemSelectable(hit))
    {
        ResetCurrentItem(true, true, false);
        if (IsAlive(self, this))
            TakeFocus();
        return false;
    }
    if (IsSplitItem(item) && !bDropDownPart)
    {
        // On the command part of a split item the submenu must not open, so the item is selected
        // without hovering it and its tip is shown instead.
        HoverItem(-1);
        if (!IsAlive(self, this))
            return true;
        TakeFocus();
        const bool changed = hit != m_nCurIndex;
        if (changed)
            SetCurrentItem(hit, false, true, false, false);
        if (!IsAlive(self, this))
            return true;
        m_nLastHover = hit;
        Invalidate(FALSE);
        ShowItemTip(hit);
        return changed;
    }
    if (hit == m_nCurIndex)
    {
        // A split item selected from its command part: its drop-down part
        // still opens the submenu, or the arrow would never work.
        CExtPopupMenuWnd* open = item.IsPopup() ? item.m_pPopup : NULL;
        if (bDropDownPart && (open == NULL || open->GetSafeHwnd() == NULL))
            HoverItem(hit);
        return false;
    }
    HoverItem(-1);
    if (!IsAlive(self, this))
        return true;
    bool switched = false;
    CExtPopupMenuWnd* child = item.IsPopup() ? item.m_pPopup : NULL;
    if (child != NULL && child->GetSafeHwnd() != NULL)
    {
        // The item's submenu is already open, so the menu may only have to switch to it. If
        // HoverItem reports that through its second argument, selecting the item again is left
        // out.
        HoverItem(hit, &switched);
        if (!IsAlive(self, this))
            return true;
    }
    if (!switched)
    {
        TakeFocus();
        // Another open submenu closes only after its delay.
        SetCurrentItem(hit, false, true, false, true);
        if (!IsAlive(self, this))
            return true;
    }
    m_nLastHover = hit;
    if (item.IsPopup())
    {
        // A submenu would appear over a tip, so the tips go before it opens.
        HideTips(false);
        if (child == NULL || child->GetSafeHwnd() == NULL)
            HoverItem(hit);
    }
    else
        ShowItemTip(hit);
    return true;
}

// Shows one tip at most, and only for the focus menu. Key tips or a shown screen tip take
// precedence; the plain tool tip is the fallback and needs a text from GetTipText.
void CExtPopupMenuWnd::ShowItemTip(int index)
{
    if (!g_bShowMenuScreenTips || m_bSuppressTips || GetFocusMenu() != this || index < 0 || index >= GetItemCount())
        return;
    MENUITEMDATA& item = *m_items[index];
    if (IsFadeOutChain() &&
        (item.m_pKeyTipWnd != NULL || item.m_pKeyTipWnd2 != NULL || item.ShowScreenTip(m_wndScreenTip)))
        return;
    CString text;
    item.GetTipText(text);
    CRect rc;
    if (text.IsEmpty() || !GetItemRect(index, &rc))
        return;
    ClientToScreen(&rc);
    m_wndToolTip.SetText(text);
    m_wndToolTip.SetTipType(GetItemTipType());
    m_wndToolTip.Show(this, &rc);
}

// Presses do little here: they start a resize or tear-off drag, reach in-place children or mark
// footer buttons. Commands run on the release, in ClickUpOnItem. As with moves, true means the
// event was used.
bool CExtPopupMenuWnd::TranslateMouseClickEvent(UINT nMessage, int x, int y, bool& bPassOn)
{
    const HWND self = m_hWnd;
    if (self == NULL || !::IsWindow(self))
        return false;
    CExtPopupMenuSite& site = g_PopupMenuSite;
    if (site.IsClosing() || site.IsEmpty() || site.GetAnimatingMenu() != NULL)
        return true;
    if (OfferMouseEvent(g_nMsgTranslateMouseClickEvent, nMessage, x, y, bPassOn))
        return true;
    const bool up = nMessage == WM_LBUTTONUP || nMessage == WM_NCLBUTTONUP;
    POINT ptScreen = {x, y};
    ClientToScreen(&ptScreen);
    if ((m_dwTrackFlags & kTrackResizable) != 0)
    {
        // The window is asked for its own border code, which OnNcHitTest gives for the resize bar.
        // HTBOTTOM and HTBOTTOMRIGHT both lie in the tested range. This comes before the item
        // tests because the bar belongs to no item.
        const LRESULT border = ::SendMessage(self, WM_NCHITTEST, 0, MAKELPARAM(ptScreen.x, ptScreen.y));
        if (border >= HTLEFT && border <= HTBOTTOMRIGHT)
        {
            // The resize runs a message loop of its own, which must not start inside the hook, so
            // it is posted. The point is packed in screen coordinates, as OnStartResize expects.
            if (!up)
                ::PostMessage(self, kMsgStartResize, 0, MAKELPARAM(ptScreen.x, ptScreen.y));
            bPassOn = false;
            return true;
        }
    }
    const HWND under = ::WindowFromPoint(ptScreen);
    if (under != NULL && under != self && ::GetParent(under) == self)
    {
        // The child gets the click itself, so a caret can be placed in an edit with one click; its
        // item is made current first to keep the selection in step.
        const int owner = FindItemOfChild(under);
        if (owner >= 0 && owner != m_nCurIndex)
            SetCurrentItem(owner, false, true, false, false);
        bPassOn = true;
        return false;
    }
    // A press on the menu bar's document button opens that button's own menu.
    if (!up && CExtPopupToolbarTracking::Get().IsMdiDocButtonAt(ptScreen))
    {
        CloseMenuTree(false);
        bPassOn = true;
        return false;
    }
    if (up && !IsPointInWindow(ptScreen.x, ptScreen.y))
        return ClickUpOutside(nMessage, ptScreen, bPassOn);
    const POINT pt = {x, y};
    bool edit = false, dropDown = false;
    const int hit = HitTest(pt, &edit, &dropDown);
    if (hit < 0 || hit >= GetItemCount())
        return ClickOnNegativeHit(nMessage, hit, pt, up, bPassOn);
    // Button-downs only select, through the moves.
    if (!up)
        return false;
    // The 16 pixel strip of a split item is treated like the drop-down button of an in-place item,
    // so both take the same path in ClickUpOnItem.
    if (IsSplitItem(*m_items[hit]) && IsOnDropDownPart(this, hit, pt))
        dropDown = true;
    return ClickUpOnItem(hit, edit, dropDown);
}

// Handles a release that does not lie on this menu. The parents get it first, which is how a click
// on an item of a parent menu works while a submenu has the focus.
bool CExtPopupMenuWnd::ClickUpOutside(UINT nMessage, const POINT& ptScreen, bool& bPassOn)
{
    const HWND self = m_hWnd;
    if (IsOnScreenTip(this, ::WindowFromPoint(ptScreen)))
        return true;
    CExtPopupMenuWnd* parent = m_pWndParentMenu;
    if (parent != NULL && IsLiveMenu(parent) && parent->GetSafeHwnd() != NULL)
    {
        const POINT pc = ToClient(parent->GetSafeHwnd(), ptScreen);
        bool parentPass = false;
        // If the parent made no use of the release, or wants it passed on, this submenu stays open
        // and the caller decides.
        if (!parent->TranslateMouseClickEvent(nMessage, pc.x, pc.y, parentPass) || parentPass)
            return false;
        // The parent used the click for something else, so this submenu has no place any more. It
        // may already have been closed by that click, hence the test.
        if (IsAlive(self, this))
            CloseWithoutFade(this);
        return true;
    }
    if (nMessage == WM_NCLBUTTONUP)
    {
        if (IsCompositionOn())
            return true;
        CloseMenuTree(false);
        return false;
    }
    // The release of the press that opened a menu bar's menu stays on its button.
    CExtPopupToolbarTracking& bars = CExtPopupToolbarTracking::Get();
    // Without an active menu bar, or with no window under the point, the release is swallowed and
    // the menu stays open. This covers a menu opened by a press whose release lands elsewhere.
    if (!bars.IsMenuTracking() || ::WindowFromPoint(ptScreen) == NULL)
        return true;
    if (bars.IsTrackingButtonAt(ptScreen))
        return true;
    (void)bPassOn;
    // Closed once the release is swallowed: a tree closed (and unhooked)
    // from inside the hook lets the release through.
    ::PostMessage(m_hWnd, WM_CANCELMODE, 0, 0);
    return true;
}

// Handles the parts that are not items, and points that hit nothing. A false result sends the hook
// to OnClickOutsideTree, which closes the tree if the point lies outside all menus.
bool CExtPopupMenuWnd::ClickOnNegativeHit(UINT nMessage, int hit, const POINT& pt, bool bUp, bool& bPassOn)
{
    const HWND self = m_hWnd;
    if (hit == kHitTearOff)
    {
        // The drag runs its own loop: started once the hook has returned.
        if (!bUp)
            ::PostMessage(self, kMsgStartTearOff, 0, 0);
        return true;
    }
    // StartAutoScroll returns false for any code other than the two scroll buttons, so this line
    // can be tried for each release.
    if (bUp && StartAutoScroll(hit))
        return true;
    if (hit == kHitRibbonOptions || hit == kHitRibbonExit)
    {
        if (!bUp)
        {
            Invalidate(FALSE);
            return true;
        }
        // The window is destroyed inside this call, so no member may be read afterwards; the hit
        // code is a local copy.
        CloseForFooterButton(hit);
        PlaySoundKind(3);
        return true;
    }
    if (hit == kHitExpand && bUp)
    {
        // The expand button works once: with nothing hidden or the menu already expanded, the
        // release is swallowed without effect.
        if (m_bHasHiddenItems && !m_bExpanded)
            ExpandMenu();
        return true;
    }
    if (bUp)
    {
        if (nMessage == WM_NCLBUTTONUP)
        {
            CloseMenuTree(false);
            return true;
        }
        return false;
    }
    // A press on the bar button that opened this joined menu closes it.
    if (m_bTopLevel && m_pWndParentMenu == NULL && m_bExcludeAreaValid && (m_dwTrackFlags & kTrackCombineMask) != 0)
    {
        // The exclude area is kept in screen coordinates, so the client point is converted before
        // the comparison. Swallowing the press keeps the button from opening the menu again at
        // once.
        POINT ptScreen = pt;
        ClientToScreen(&ptScreen);
        if (::PtInRect(&m_rcExcludeArea, ptScreen))
        {
            CloseMenuTree(false);
            return true;
        }
    }
    if (IsButtonDown(nMessage))
        return false;
    (void)self;
    // What arrives here is a double-click that hit no item. It is swallowed so that it does not
    // reach the window behind as a second click.
    bPassOn = false;
    return true;
}

void CExtPopupMenuWnd::RunItemCallback(int index)
{
    const HWND self = m_hWnd;
    MENUITEMDATA& item = *m_items[index];
    ItemCallbackFn callback = (ItemCallbackFn)item.m_pCbItem;
    if (callback == NULL)
        return;
    callback(this, &item);
    // The callback can close the menu, so the redraw waits for the test on the copied handle.
    if (IsAlive(self, this))
        Invalidate(FALSE);
}

// Decides what a release on an item does. In order: an item that cannot be selected keeps the menu
// open, an in-place item starts editing, a submenu item opens its submenu, a callback runs, and
// what is left executes its command. Except for a submenu that is already open, the click is used
// up.
bool CExtPopupMenuWnd::ClickUpOnItem(int hit, bool bEdit, bool bDropDown)
{
    const HWND self = m_hWnd;
    MENUITEMDATA& item = *m_items[hit];
    const bool help = IsContextHelpMode();
    if (!IsItemSelectable(hit))
    {
        ResetCurrentItem(true, true, false);
        if (IsAlive(self, this))
            TakeFocus();
        return true;
    }
    if (!item.IsPopup() && item.IsInplace() && !bDropDown && !help)
    {
        TakeFocus();
        if (hit != m_nCurIndex)
            SetCurrentItem(hit, false, true, false, false);
        if (IsAlive(self, this))
            ActivateItem(hit, false);
        (void)bEdit;
        return true;
    }
    if (item.IsPopup())
    {
        CExtPopupMenuWnd* child = item.m_pPopup;
        // The submenu is already open, so there is nothing to do. False leads to
        // OnClickOutsideTree, which swallows the click because it lies on a menu.
        if (child != NULL && child->GetSafeHwnd() != NULL)
            return false;
        if (help && item.IsInplace())
        {
            EndTracking(item.m_pNode != NULL ? item.m_pNode->GetCmdID(false) : 0, NULL);
            return true;
        }
        if (item.IsInplace() && bDropDown)
        {
            ResetCurrentItem(true, true, false);
            if (!IsAlive(self, this))
                return true;
        }
        if (!IsSplitItem(item))
        {
            // A click opens the submenu at once instead of after the hover delay. Split items go
            // on below, since their command part can be executed.
            SetCurrentItem(hit, true, true, false, false);
            return true;
        }
        if (bDropDown)
        {
            TakeFocus();
            return true;
        }
        if (hit != m_nCurIndex)
            SetCurrentItem(hit, false, true, false, false);
        if (!IsAlive(self, this))
            return true;
    }
    if (item.HasCallback() && !help)
    {
        RunItemCallback(hit);
        return true;
    }
    const DWORD nodeFlags = item.m_pNode != NULL ? item.m_pNode->GetFlags() : 0;
    // A submenu item can be executed if its node has bit 0x40 and at least one bit of 0x188000.
    // Flags of 0x8040 qualify, while 0x40 alone does not.
    const bool executable =
        item.IsExecutable() || (item.IsPopup() && (nodeFlags & 0x40) != 0 && (nodeFlags & 0x188000) != 0);
    if (!executable)
    {
        CloseMenuTree(false);
        return true;
    }
    // The hook can take over the command by returning true; then nothing is executed here. It may
    // also have destroyed the menu, and with it the item, which the next test finds out.
    if (item.GetCmdID() != 0 && item.m_pCbCommandHook != NULL && item.m_pCbCommandHook(this, &item))
        return true;
    if (!IsAlive(self, this))
        return true;
    // The tree is marked as done before the command runs, because the command may open windows or
    // run its own message loop.
    MarkTreeDone();
    ExecuteItem(item);
    return true;
}

bool CExtPopupMenuWnd::TranslateMouseWheelEvent(UINT nMessage, MOUSEHOOKSTRUCTEX* data, bool& bPassOn)
{
    if (IsResizing())
    {
        bPassOn = false;
        return true;
    }
    OfferWheelEvent(nMessage, data, bPassOn);
    // The base menu does not scroll with the wheel.
    return true;
}

bool CExtPopupMenuWnd::OfferWheelEvent(UINT nMessage, MOUSEHOOKSTRUCTEX* data, bool& bPassOn)
{
    if (g_nMsgTranslateMouseWheelEvent == 0 || !::IsWindow(m_hWndCmdReceiver))
        return false;
    // The record starts with the caller's current pass-on value. It is read back only if the
    // receiver marks the event as handled; otherwise the caller's value stays unchanged.
    TRANSLATE_MOUSE_WHEEL_EVENT_DATA record = {this, (BYTE)(bPassOn ? TRANSLATE_MOUSE_EVENT_DATA::kPassOn : 0),
                                               nMessage, data};
    ::SendMessage(m_hWndCmdReceiver, g_nMsgTranslateMouseWheelEvent, (WPARAM)&record, 0);
    if ((record.m_nFlags & TRANSLATE_MOUSE_EVENT_DATA::kHandled) == 0)
        return false;
    bPassOn = (record.m_nFlags & TRANSLATE_MOUSE_EVENT_DATA::kPassOn) != 0;
    return true;
}

// Lets the command receiver take a mouse event before the menu does. A message number of 0 or a
// receiver that is gone means there is no one to ask.
bool CExtPopupMenuWnd::OfferMouseEvent(UINT nRegMsg, UINT nMessage, int x, int y, bool& bPassOn)
{
    const HWND self = m_hWnd;
    if (nRegMsg == 0 || !::IsWindow(m_hWndCmdReceiver))
        return false;
    TRANSLATE_MOUSE_EVENT_DATA data = {this, (BYTE)(bPassOn ? TRANSLATE_MOUSE_EVENT_DATA::kPassOn : 0), nMessage, x, y};
    ::SendMessage(m_hWndCmdReceiver, nRegMsg, (WPARAM)&data, 0);
    if ((data.m_nFlags & TRANSLATE_MOUSE_EVENT_DATA::kHandled) != 0)
    {
        bPassOn = (data.m_nFlags & TRANSLATE_MOUSE_EVENT_DATA::kPassOn) != 0;
        return true;
    }
    // The receiver did not handle the event but may have destroyed the menu while looking at it.
    // Reporting that as used makes the callers stop before they touch a member. The record is on
    // the stack, so reading it above is still allowed.
    return !IsAlive(self, this);
}

void CExtPopupMenuWnd::HoverTearOffBar()
{
    const HWND self = m_hWnd;
    ResetCurrentItem(true, false, false);
    if (!IsAlive(self, this))
        return;
    TakeFocus();
    ::SetCursor(::LoadCursor(NULL, IDC_SIZEALL));
    if (!g_bShowMenuScreenTips || m_bSuppressTips || GetFocusMenu() != this)
        return;
    CRect bar(m_rcTearOffBar);
    ClientToScreen(&bar);
    // The tip is already shown for this bar, so it is not shown again on each move.
    if (m_wndToolTip.IsWindowVisible() && bar == CRect(m_wndToolTip.m_rcExcludeArea))
        return;
    CString text;
    if (!text.LoadString(30402))
        text = _T("Drag to make this menu float");
    m_wndToolTip.SetText(text);
    m_wndToolTip.SetTipType(g_nTearOffTipType);
    m_wndToolTip.Show(this, &bar);
}

void CExtPopupMenuWnd::CloseForFooterButton(int nHit)
{
    m_nCurIndex = -1;
    TakeFocus();
    // The program ends on Exit: nothing may linger fading.
    if (nHit == kHitRibbonExit)
        m_dwTrackFlags |= kTrackNoFadeOut;
    // Destroying the window is the last step, because nothing of the menu may be used after it.
    DestroyWindow();
}

// False means that the code is no scroll button or the window is gone; a menu destroyed on the way
// gives true, so that callers stop. Each move over the button comes here again and sets the step
// and the timer back to their start, so scrolling gains speed only while the cursor rests.
bool CExtPopupMenuWnd::StartAutoScroll(int nHit)
{
    const HWND self = m_hWnd;
    if ((nHit != kHitScrollUp && nHit != kHitScrollDown) || self == NULL || !::IsWindow(self))
        return false;
    HoverItem(-1);
    ResetCurrentItem(false, true, false);
    if (!IsAlive(self, this))
        return true;
    m_nCurIndex = nHit;
    Invalidate(FALSE);
    m_nScrollStep = kScrollStepStart;
    m_nScrollAccel = 0;
    SetTimer(kScrollTimer, ScaledPeriod(kScrollPeriod));
    if (!IsCustomizeMode())
        TakeFocus();
    return true;
}

// Moves the content by one step while the cursor is over a scroll button. Offsets are zero or
// negative: scrolling up adds to the offset until it is 0, scrolling down subtracts until it
// reaches GetScrollMin().
void CExtPopupMenuWnd::OnScrollTick()
{
    const HWND self = m_hWnd;
    HoverItem(-1);
    // The code of a scroll button is negative and is left alone here, so the button stays marked.
    // Only a real item selected in the meantime is reset.
    if (m_nCurIndex >= 0)
    {
        ResetCurrentItem(true, true, false);
        if (!IsAlive(self, this))
            return;
    }
    m_nScrollStep = (std::min)(m_nScrollStep, g_nScrollStepMax);
    POINT pt;
    ::GetCursorPos(&pt);
    ScreenToClient(&pt);
    const int old = m_nScrollOffset;
    bool stop = false;
    if (::PtInRect(&m_rcScrollUp, pt))
        m_nScrollOffset += m_nScrollStep;
    else if (::PtInRect(&m_rcScrollDown, pt))
        m_nScrollOffset -= m_nScrollStep;
    else
        stop = true;
    const int lowest = GetScrollMin();
    if (m_nScrollOffset >= 0 || m_nScrollOffset <= lowest)
        stop = true;
    // The last step is cut to fit. With a lowest offset of -140, a current one of -138 and a step
    // of 5, the sum is -143; it becomes -140 and the timer is stopped. A menu that fits gives a
    // range of 0 to 0 and stops at once.
    m_nScrollOffset = (std::min)(0, (std::max)(lowest, m_nScrollOffset));
    if (stop)
    {
        KillTimer(kScrollTimer);
        m_nScrollStep = kScrollStepStart;
        m_nScrollAccel = 0;
        if (m_nCurIndex == kHitScrollUp || m_nCurIndex == kHitScrollDown)
            m_nCurIndex = -1;
    }
    else if (g_bAccelerateScrolling)
    {
        // Each tick counts 50, so ten ticks make 500 and the step grows by half. MulDiv rounds to
        // the nearest number, so 5 becomes 8, then 12, then 18, until the limit is reached.
        m_nScrollAccel += (int)kScrollPeriod;
        if (m_nScrollAccel >= 500)
        {
            m_nScrollAccel = 0;
            const int base = ::MulDiv(m_nScrollStep, 100, 5);
            m_nScrollStep = (std::min)(g_nScrollStepMax, ::MulDiv(base + base / 2, 5, 100));
        }
    }
    // The item rectangles depend on the offset, so they are discarded when it has changed.
    if (m_nScrollOffset != old)
        ResetItemRects();
    Invalidate(FALSE);
}

// Counts ticks without looking at the cursor and checks its position once at the end, so leaving
// the button for a moment does not restart the wait. If the cursor is elsewhere by then, nothing
// expands.
void CExtPopupMenuWnd::OnExpandHoverTick()
{
    if (m_nExpandHover < kExpandHoverEnd)
    {
        m_nExpandHover = m_nExpandHover <= 1 ? kExpandHoverStep : m_nExpandHover + kExpandHoverStep;
        return;
    }
    KillTimer(kExpandHoverTimer);
    // Back to 0, so that the next rest on the button can start a new count.
    m_nExpandHover = 0;
    if (!m_bHasHiddenItems || m_bExpanded || g_PopupMenuSite.GetAnimatingMenu() != NULL)
        return;
    POINT pt;
    ::GetCursorPos(&pt);
    ScreenToClient(&pt);
    if (HitTest(pt) == kHitExpand)
        ExpandMenu();
}

LRESULT CExtPopupMenuWnd::OnStartResize(WPARAM, LPARAM lParam)
{
    // This must be set before TrackResize is called, because its loop runs only as long as the
    // flag is true. The signed macros below keep coordinates correct on a screen left of or above
    // the main one.
    m_bResizing = true;
    TrackResize(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam), (m_dwTrackFlags & kTrackResizeHeightOnly) != 0);
    return 0;
}

// Applies one new size during the drag. The size variable belongs to the caller and holds the
// current outer size; the content rectangle changes by the same difference, so borders and margins
// stay as they were.
void CExtPopupMenuWnd::ResizeTo(int cx, int cy, SIZE& size)
{
    const int dx = cx - size.cx, dy = cy - size.cy;
    size.cx = cx;
    size.cy = cy;
    m_rcContent.right += dx;
    m_rcContent.bottom += dy;
    OnResized(dx, dy);
    // OnResized can run code that closes the menu, and the steps below need the window.
    if (!::IsWindow(m_hWnd))
        return;
    const bool shadow = m_wndShadow.GetSafeHwnd() != NULL;
    // The shadow is a separate window made for the old size, so it is removed and created again
    // after the menu has its new size.
    if (shadow)
        m_wndShadow.DestroyWindow();
    // Nothing is drawn yet, as the old layout would show for a moment. Items and parts are placed
    // first, and then the whole window is redrawn.
    SetWindowPos(NULL, 0, 0, cx, cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
    if (shadow && IsShadowWindowEnabled())
        m_wndShadow.Create(m_hWnd, g_PaintManagerHolder->GetMenuShadowSize());
    ResetItemRects();
    RecalcLayout();
    RedrawWindow(NULL, NULL, RDW_FRAME | RDW_ALLCHILDREN | RDW_ERASE | RDW_INVALIDATE);
    // The drag loop reads its own messages, so waiting paint messages are handled now to let the
    // window follow the cursor.
    CExtPaintManager::PumpPaintMessagesAll();
}

// Runs the drag until a button is released, a key is pressed, the program is deactivated, the
// tracking is cancelled or the menu is destroyed. The size reached by then is kept. The point is
// where the drag began, in screen coordinates.
void CExtPopupMenuWnd::TrackResize(int x, int y, bool bHeightOnly)
{
    const HWND self = m_hWnd;
    ResetCurrentItem(true, true, false);
    if (!IsAlive(self, this))
        return;
    TakeFocus();
    ShowKeyTips(false);
    const SIZE minSize = GetMinResizeSize(), maxSize = GetMaxResizeSize();
    CRect window;
    GetWindowRect(&window);
    SIZE size = {window.Width(), window.Height()};
    const SIZE start = size;
    // With the capture set, moves outside the small menu window still arrive here.
    SetCapture();
    MSG msg;
    while (IsAlive(self, this) && m_bResizing)
    {
        // Wait only on an empty queue: WaitMessage ignores messages a peek
        // has seen, and the release may already be queued.
        if (!::PeekMessage(&msg, NULL, 0, 0, PM_NOREMOVE))
        {
            ::WaitMessage();
            continue;
        }
        const UINT m = msg.message;
        if (m == WM_LBUTTONUP || m == WM_RBUTTONUP || m == WM_MBUTTONUP || m == WM_NCLBUTTONUP || m == WM_NCRBUTTONUP ||
            m == WM_NCMBUTTONUP || m == WM_KEYDOWN)
        {
            ::PeekMessage(&msg, NULL, m, m, PM_REMOVE);
            break;
        }
        // These messages end the drag but stay in the queue, so the code that normally handles
        // them still gets them.
        if (m == WM_ACTIVATEAPP || m == WM_CANCELMODE)
            break;
        if (m == WM_MOUSEMOVE)
        {
            ::PeekMessage(&msg, NULL, m, m, PM_REMOVE);
            POINT pt;
            ::GetCursorPos(&pt);
            // The new size is the starting size plus the whole distance from the press, so limits
            // cause no drift. From a width of 200 with a maximum of 220, moving 30 to the right
            // gives 220, and coming back to 10 gives 210. If the limits contradict each other, the
            // minimum wins.
            const int cx = bHeightOnly
                               ? size.cx
                               : (std::max)((int)minSize.cx, (std::min)((int)maxSize.cx, (int)(start.cx + pt.x - x)));
            const int cy = (std::max)((int)minSize.cy, (std::min)((int)maxSize.cy, (int)(start.cy + pt.y - y)));
            if (cx != size.cx || cy != size.cy)
                ResizeTo(cx, cy, size);
            continue;
        }
        if (AfxGetThread() == NULL)
        {
            // GetMessage returns 0 for a quit message and has then removed it. It is posted again
            // so that the outer loop ends too.
            if (!::GetMessage(&msg, NULL, 0, 0))
            {
                ::PostQuitMessage((int)msg.wParam);
                break;
            }
            ::TranslateMessage(&msg);
            ::DispatchMessage(&msg);
            continue;
        }
        if (!AfxPumpNestedMessage())
            break;
    }
    // The menu may have been destroyed in the loop, so the flag is cleared only if it is alive.
    // The capture is compared with the copied handle and needs no such test.
    if (IsAlive(self, this))
        m_bResizing = false;
    if (::GetCapture() == self)
        ::ReleaseCapture();
}
