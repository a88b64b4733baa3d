// The control menu base: hosting, sizing and input passing.
#include "PopupControlMenuWnd.h"

#include <algorithm>

#include "PopupMenuSite.h"
#include "toolbars/ExtCustomizeCmdTreeNode.h"

// Hosts one child window inside a popup menu and sizes the menu level around it. After the base
// class has created the popup, the child comes from a virtual hook, and later layouts move it
// whenever its computed rectangle changes. Key, wheel and mouse input passes through a chain of
// early exits (dead window, busy site, resizing, outside handlers) before it is sent to the child
// as a record, or left to the child's own window procedure. Handlers that can close the menu save
// the window handle first and test it with IsAlive before touching members again.
IMPLEMENT_DYNCREATE(CExtPopupControlMenuWnd, CExtPopupMenuWnd)

UINT CExtPopupControlMenuWnd::g_nMsgControlInputRetranslate = 0;
// Shared by all control menus: clearing it turns off both kinds of shadow, while setting it still
// leaves the decision to the base class.
bool CExtPopupControlMenuWnd::g_bControlMenuShadows = true;

// For a mouse record the coordinates are already in the control's client space, because the
// callers convert them first. The pass pointer refers to the caller's own flag, so the receiver
// can change the result directly.
CExtPopupControlMenuWnd::CONTROLINPUTRETRANSLATEINFO::CONTROLINPUTRETRANSLATEINFO(CExtPopupControlMenuWnd* menu,
                                                                                  bool move, UINT message, int x, int y,
                                                                                  bool* pass)
    : m_nKind(move ? kMouseMove : kMouseClick), m_nMessageOrFlags(message), m_x(x), m_y(y), m_pbPass(pass), m_nChar(0),
      m_nRepCnt(0), m_wParam(0), m_pWheel(NULL), m_pMenu(menu)
{
}

// A wheel record carries its message in m_wParam and leaves m_nMessageOrFlags and the coordinates
// at 0; position data has to be read through m_pWheel.
CExtPopupControlMenuWnd::CONTROLINPUTRETRANSLATEINFO::CONTROLINPUTRETRANSLATEINFO(CExtPopupControlMenuWnd* menu,
                                                                                  WPARAM wheelMessage,
                                                                                  MOUSEHOOKSTRUCTEX* wheel, bool* pass)
    : m_nKind(kMouseWheel), m_nMessageOrFlags(0), m_x(0), m_y(0), m_pbPass(pass), m_nChar(0), m_nRepCnt(0),
      m_wParam(wheelMessage), m_pWheel(wheel), m_pMenu(menu)
{
}

// In a key record m_nMessageOrFlags holds the key flags, not a message, so a receiver must look at
// m_nKind before reading it.
CExtPopupControlMenuWnd::CONTROLINPUTRETRANSLATEINFO::CONTROLINPUTRETRANSLATEINFO(CExtPopupControlMenuWnd* menu,
                                                                                  UINT key, UINT repeat, UINT flags,
                                                                                  bool* pass)
    : m_nKind(kKeyboard), m_nMessageOrFlags(flags), m_x(0), m_y(0), m_pbPass(pass), m_nChar(key), m_nRepCnt(repeat),
      m_wParam(0), m_pWheel(NULL), m_pMenu(menu)
{
}

// Escape steps back one menu level by default; clearing m_bEscapeLeavesLevel sends the key to the
// control instead.
CExtPopupControlMenuWnd::CExtPopupControlMenuWnd() : m_bEscapeLeavesLevel(true), m_hWndControl(NULL)
{
    m_sizeControl.cx = 150;
    m_sizeControl.cy = 100;
    // A negative limit means no limit. ApplyControlSizeLimits needs both axes at 0 or more before
    // it uses a pair.
    m_sizeControlMin.cx = m_sizeControlMin.cy = -1;
    m_sizeControlMax.cx = m_sizeControlMax.cy = -1;
    ::SetRectEmpty(&m_rcControl);
}

LRESULT CExtPopupControlMenuWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The handle is dropped before the base class handles the message, so layout or input arriving
    // during teardown finds NULL and leaves the dying child alone.
    if (message == WM_CLOSE || message == WM_DESTROY)
        m_hWndControl = NULL;
    return CExtPopupMenuWnd::WindowProc(message, wParam, lParam);
}

bool CExtPopupControlMenuWnd::IsShadowEnabled() const
{
    return g_bControlMenuShadows && CExtPopupMenuWnd::IsShadowEnabled();
}

bool CExtPopupControlMenuWnd::IsShadowWindowEnabled() const
{
    return g_bControlMenuShadows && CExtPopupMenuWnd::IsShadowWindowEnabled();
}

// Creation hook for derived menus. NULL is a valid result: the menu still opens, and the layout
// and input code skip the control.
HWND CExtPopupControlMenuWnd::OnCreateChildControl(const RECT& rect)
{
    (void)rect;
    return NULL;
}

// Places the control at its wanted size past the content origin, the left area and the margins.
// With content at (3,3), margins of 1, a left area of 20 and a 150x100 control, the result is
// (24,4,174,104); an enabled tear-off bar pushes it down by its height.
RECT& CExtPopupControlMenuWnd::GetControlRect(RECT& rect)
{
    ::SetRect(&rect, 0, 0, m_sizeControl.cx, m_sizeControl.cy);
    RECT content, margins;
    GetContentRect(&content);
    GetMenuMargins(margins);
    int dy = content.top + margins.top;
    if (IsTearOffEnabled())
        dy += GetTearOffBarHeight();
    ::OffsetRect(&rect, content.left + GetLeftAreaWidth() + margins.left, dy);
    return rect;
}

// The level is the control plus margins, shadow and left area. A 150x100 control with margins of
// 1, a shadow of 4 and a left area of 20 gives 176x106.
SIZE& CExtPopupControlMenuWnd::GetLevelWindowSize(SIZE& size)
{
    RECT m;
    GetMenuMargins(m);
    const int shadow = GetShadowSize();
    size.cx = m_sizeControl.cx + m.left + m.right + shadow + GetLeftAreaWidth();
    size.cy = m_sizeControl.cy + m.top + m.bottom + shadow;
    return size;
}

// Finds what the level adds beyond control, margins and shadow by subtracting them from the
// virtual GetLevelWindowSize, so an override that reserves more room is counted too. With this
// class's own sizing, extraCx equals the left area width and extraCy is 0.
void CExtPopupControlMenuWnd::SizeFromMenu(int& extraCx, int& extraCy, RECT& margins, int& shadow)
{
    GetMenuMargins(margins);
    shadow = GetShadowSize();
    SIZE total;
    GetLevelWindowSize(total);
    extraCx = total.cx - m_sizeControl.cx - margins.right - margins.left - shadow;
    extraCy = total.cy - m_sizeControl.cy - margins.bottom - margins.top - shadow;
}

void CExtPopupControlMenuWnd::ApplyControlSizeLimits()
{
    int extraCx = 0, extraCy = 0, shadow = 0;
    RECT m;
    SizeFromMenu(extraCx, extraCy, m, shadow);
    const int padCx = m.right + m.left + shadow, padCy = m.bottom + m.top + shadow;
    if (m_sizeControlMin.cx >= 0 && m_sizeControlMin.cy >= 0)
    {
        const SIZE was = GetMinResizeSize();
        const SIZE now = {std::max((int)was.cx, extraCx + (int)m_sizeControlMin.cx) - padCx,
                          std::max((int)was.cy, extraCy + (int)m_sizeControlMin.cy) - padCy};
        if (now.cx != was.cx || now.cy != was.cy)
            SetMinResizeSize(now);
    }
    if (m_sizeControlMax.cx >= 0 && m_sizeControlMax.cy >= 0)
    {
        const SIZE was = GetMaxResizeSize();
        const SIZE now = {std::min((int)was.cx, extraCx + (int)m_sizeControlMax.cx) - padCx,
                          std::min((int)was.cy, extraCy + (int)m_sizeControlMax.cy) - padCy};
        if (now.cx != was.cx || now.cy != was.cy)
            SetMaxResizeSize(now);
    }
}

bool CExtPopupControlMenuWnd::CreatePopupWindow(CWnd* parent)
{
    if (!CExtPopupMenuWnd::CreatePopupWindow(parent))
        return false;
    // The rectangle is stored before the child exists, so that RecalcLayout has a starting value
    // to compare against and does not move a child that is already in place.
    GetControlRect(m_rcControl);
    m_hWndControl = OnCreateChildControl(m_rcControl);
    return true;
}

void CExtPopupControlMenuWnd::RecalcLayout()
{
    CExtPopupMenuWnd::RecalcLayout();
    if (m_hWndControl == NULL)
        return;
    RECT rc;
    GetControlRect(rc);
    // An unchanged rectangle ends here, which avoids a needless move and repaint on each layout
    // pass.
    if (::EqualRect(&rc, &m_rcControl))
        return;
    m_rcControl = rc;
    ::SetWindowPos(m_hWndControl, NULL, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top,
                   SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
    // The menu paints at once through a client DC instead of waiting for WM_PAINT, so the area
    // around the moved child matches its new place.
    if (IsWindowVisible())
    {
        CClientDC dc(this);
        DoPaint(&dc, true);
    }
}

// Takes size differences, not a new size: the menu grows by exactly what the control grows.
void CExtPopupControlMenuWnd::OnResized(int dx, int dy)
{
    m_sizeControl.cx += dx;
    m_sizeControl.cy += dy;
}

// Drops the parent's current item and selects it again. The index is read first because the reset
// clears it, and the handle is kept because the reset may destroy the parent, in which case the
// second selection is skipped.
void CExtPopupControlMenuWnd::ReturnToParent(CExtPopupMenuWnd* menu)
{
    CExtPopupMenuWnd* parent = menu != NULL ? menu->m_pWndParentMenu : NULL;
    if (parent == NULL || parent->GetSafeHwnd() == NULL)
        return;
    const HWND hParent = parent->m_hWnd;
    const int index = parent->GetCurrentIndex();
    parent->ResetCurrentItem(false, true, false);
    if (IsAlive(hParent, parent))
        parent->SetCurrentItem(index, false, true, true, false);
}

// With bCheckAnimatingOnly only a running animation counts as busy. The full check also counts a
// missing, closing or empty site.
bool CExtPopupControlMenuWnd::IsSiteBusy(bool bCheckAnimatingOnly) const
{
    CExtPopupMenuSite* site = g_PopupMenuSiteSlot.Peek();
    if (site == NULL)
        return !bCheckAnimatingOnly;
    if (site->GetAnimatingMenu() != NULL)
        return true;
    return !bCheckAnimatingOnly && (site->IsClosing() || site->IsEmpty());
}

// The record lives on the caller's stack and SendMessage returns only after the receiver is done,
// so the receiver must not keep the pointer. A result of 0 means not handled, which is also the
// answer while the message id is still 0.
LRESULT CExtPopupControlMenuWnd::SendRecord(CONTROLINPUTRETRANSLATEINFO& info) const
{
    if (m_hWndControl == NULL || !::IsWindow(m_hWndControl) || g_nMsgControlInputRetranslate == 0)
        return 0;
    return ::SendMessage(m_hWndControl, g_nMsgControlInputRetranslate, (WPARAM)&info, 0);
}

// Accepts the control and its descendants, but only windows with WS_CHILD; a top-level popup
// opened by the control does not count.
bool CExtPopupControlMenuWnd::IsControlWindow(HWND hWnd) const
{
    if (hWnd == NULL || m_hWndControl == NULL || (::GetWindowLong(hWnd, GWL_STYLE) & WS_CHILD) == 0)
        return false;
    return hWnd == m_hWndControl || ::IsChild(m_hWndControl, hWnd);
}

// Focus or capture inside the control counts as much as the pointer over it, so the control keeps
// getting input while the pointer is elsewhere.
bool CExtPopupControlMenuWnd::IsControlUnderInput(POINT ptScreen) const
{
    return IsControlWindow(::WindowFromPoint(ptScreen)) || IsControlWindow(::GetFocus()) ||
           IsControlWindow(::GetCapture());
}

// Returns 1 for handled, 0 for not handled and -1 for carry on. TranslateKeyboardEvent returns the
// first two as they are and goes on to TranslateControlKey only for -1.
int CExtPopupControlMenuWnd::PreTranslateControlKey(UINT nVirtualKey, UINT nRepeatCount, UINT nKeyFlags, bool& bPassOn)
{
    if (GetSafeHwnd() == NULL || IsSiteBusy(true))
        return 1;
    if (IsResizing())
    {
        bPassOn = true;
        return 0;
    }
    if (OfferKeyboardEvent(nVirtualKey, nRepeatCount, nKeyFlags, bPassOn))
        return 1;
    return -1;
}

bool CExtPopupControlMenuWnd::TranslateControlKey(UINT nVirtualKey, UINT nRepeatCount, UINT nKeyFlags, bool& bPassOn)
{
    // Escape is taken before the control sees it. A root menu ends tracking with 0; a submenu
    // hands control back to its parent.
    if (nVirtualKey == VK_ESCAPE && m_bEscapeLeavesLevel)
    {
        bPassOn = false;
        CExtPopupMenuWnd* parent = m_pWndParentMenu;
        if (parent == NULL)
        {
            EndTracking(0);
            return true;
        }
        const HWND self = m_hWnd;
        // Focus moves to the parent before the item is reset, and again afterwards if both menus
        // survive, since selecting the item again may have moved it.
        parent->TakeFocus();
        ReturnToParent(this);
        if (IsAlive(self, this) && IsLiveMenu(parent))
            parent->TakeFocus();
        return true;
    }
    if (m_hWndControl == NULL || !::IsWindow(m_hWndControl))
        return false;
    CONTROLINPUTRETRANSLATEINFO info(this, nVirtualKey, nRepeatCount, nKeyFlags, &bPassOn);
    return SendRecord(info) != 0;
}

bool CExtPopupControlMenuWnd::TranslateKeyboardEvent(UINT nVirtualKey, UINT nRepeatCount, UINT nKeyFlags, bool& bPassOn)
{
    const int pre = PreTranslateControlKey(nVirtualKey, nRepeatCount, nKeyFlags, bPassOn);
    if (pre >= 0)
        return pre != 0;
    return TranslateControlKey(nVirtualKey, nRepeatCount, nKeyFlags, bPassOn);
}

bool CExtPopupControlMenuWnd::TranslateMouseWheelEvent(UINT nMessage, MOUSEHOOKSTRUCTEX* data, bool& bPassOn)
{
    if (GetSafeHwnd() == NULL)
        return true;
    // During a resize the wheel is swallowed, unlike keys and moves, which are passed on.
    if (IsResizing())
    {
        bPassOn = false;
        return true;
    }
    if (IsSiteBusy(false))
        return true;
    if (OfferWheelEvent(nMessage, data, bPassOn))
        return true;
    // With a live control the record's answer is final; the search for a target window below runs
    // only without one.
    if (m_hWndControl != NULL && ::IsWindow(m_hWndControl))
    {
        CONTROLINPUTRETRANSLATEINFO info(this, (WPARAM)nMessage, data, &bPassOn);
        return SendRecord(info) != 0;
    }
    POINT pt;
    if (!::GetCursorPos(&pt))
        return true;
    // The window under the pointer comes first, then the focus window, then the capture window,
    // each used only if the one before is NULL.
    HWND target = ::WindowFromPoint(pt);
    if (target == NULL)
        target = ::GetFocus();
    if (target == NULL)
        target = ::GetCapture();
    if (IsControlWindow(target))
    {
        bPassOn = true;
        return false;
    }
    return true;
}

// Uses the same three-way result as the key version. Only animation is tested here, so a resize
// can go on while the site is closing; the caller makes the full check afterwards.
int CExtPopupControlMenuWnd::PreTranslateMouseMove(bool& bPassOn)
{
    if (GetSafeHwnd() == NULL)
        return 0;
    if (IsSiteBusy(true))
        return 1;
    if (IsResizing())
    {
        bPassOn = true;
        return 0;
    }
    return -1;
}

// Fills ptScreen only on the way to -1 or a border click, so callers may read it only after a -1
// result.
int CExtPopupControlMenuWnd::PreTranslateMouseClick(UINT nMessage, int x, int y, bool& bPassOn, POINT& ptScreen)
{
    if (GetSafeHwnd() == NULL)
        return 0;
    if (IsSiteBusy(false))
        return 1;
    if (OfferMouseEvent(g_nMsgTranslateMouseClickEvent, nMessage, x, y, bPassOn))
        return 1;
    ptScreen.x = x;
    ptScreen.y = y;
    ClientToScreen(&ptScreen);
    if (TrackBorderClick(nMessage, ptScreen, bPassOn))
        return 0;
    return -1;
}

bool CExtPopupControlMenuWnd::TranslateMouseMoveEvent(UINT nMessage, int x, int y, bool& bPassOn)
{
    const int pre = PreTranslateMouseMove(bPassOn);
    if (pre >= 0)
        return pre != 0;
    if (IsSiteBusy(false))
        return true;
    if (OfferMouseEvent(g_nMsgTranslateMouseMoveEvent, nMessage, x, y, bPassOn))
        return true;
    const HWND self = m_hWnd;
    POINT ptScreen = {x, y};
    ClientToScreen(&ptScreen);
    bool handled = false;
    if (m_hWndControl != NULL && ::IsWindow(m_hWndControl))
    {
        POINT ptControl = ptScreen;
        ::ScreenToClient(m_hWndControl, &ptControl);
        CONTROLINPUTRETRANSLATEINFO info(this, true, nMessage, ptControl.x, ptControl.y, &bPassOn);
        handled = SendRecord(info) != 0;
        // The control may have closed the menu while handling the record, so no member may be read
        // past this point without the test.
        if (!IsAlive(self, this))
            return true;
    }
    // The record has already been sent, yet the real message is still passed on so that the
    // control's window procedure receives it as well.
    if (IsControlUnderInput(ptScreen))
    {
        bPassOn = true;
        return false;
    }
    // A move the control handled is never treated as outside, which lets a drag begun in the
    // control run past the menu's edge.
    if (!handled && !IsPointInWindow(ptScreen.x, ptScreen.y))
        return MoveOutsideControlMenu(nMessage, ptScreen, bPassOn);
    if (!IsTearOffEnabled())
        return handled;
    const POINT pt = {x, y};
    if (HitTest(pt) != kHitTearOff)
    {
        HideTips();
        ::SetCursor(::LoadCursor(NULL, IDC_ARROW));
        Invalidate(FALSE);
        return handled;
    }
    HoverTearOffBar();
    return true;
}

// Offers the move to the parent in its own client coordinates. If the parent handles it without
// passing it on, this level closes; otherwise the parent's pass flag is handed back and the level
// stays open.
bool CExtPopupControlMenuWnd::MoveOutsideControlMenu(UINT nMessage, POINT ptScreen, bool& bPassOn)
{
    const HWND self = m_hWnd;
    if (IsTipShownForMenu())
    {
        HideTips();
        Invalidate(FALSE);
    }
    CExtPopupMenuWnd* parent = m_pWndParentMenu;
    if (!IsAlive(self, this) || parent == NULL || parent->GetSafeHwnd() == NULL)
        return false;
    POINT pt = ptScreen;
    parent->ScreenToClient(&pt);
    bool parentPass = false;
    if (!parent->TranslateMouseMoveEvent(nMessage, pt.x, pt.y, parentPass) || parentPass)
    {
        bPassOn = parentPass;
        return false;
    }
    if (IsAlive(self, this))
        CloseMenuTree(false);
    return true;
}

// Applies only to resizable menus. The menu asks itself for a hit test, and codes from HTLEFT to
// HTBOTTOMRIGHT are the borders and corners; any other hit ends the resize state.
bool CExtPopupControlMenuWnd::TrackBorderClick(UINT nMessage, POINT ptScreen, bool& bPassOn)
{
    if ((GetTrackFlags() & kTrackResizable) == 0)
        return false;
    const LRESULT hit = SendMessage(WM_NCHITTEST, 0, MAKELPARAM(ptScreen.x, ptScreen.y));
    if (hit < HTLEFT || hit > HTBOTTOMRIGHT)
    {
        m_bResizing = false;
        return false;
    }
    // A release on the border ends the resize. Any other message there starts tracking, limited to
    // height if the track flags say so.
    if (nMessage == WM_LBUTTONUP || nMessage == WM_NCLBUTTONUP)
        m_bResizing = false;
    else
    {
        m_bResizing = true;
        TrackResize(ptScreen.x, ptScreen.y, (GetTrackFlags() & kTrackResizeHeightOnly) != 0);
    }
    bPassOn = true;
    return true;
}

bool CExtPopupControlMenuWnd::TranslateMouseClickEvent(UINT nMessage, int x, int y, bool& bPassOn)
{
    const HWND self = m_hWnd;
    POINT ptScreen;
    const int pre = PreTranslateMouseClick(nMessage, x, y, bPassOn, ptScreen);
    if (pre >= 0)
        return pre != 0;
    // The handlers offered the click may have destroyed the menu, so this test comes before the
    // first member access.
    if (!IsAlive(self, this))
        return true;
    const POINT pt = {x, y};
    // A press on the tear-off bar starts the tear-off as in any menu.
    if (IsTearOffEnabled() && HitTest(pt) == kHitTearOff)
        return ClickOnNegativeHit(nMessage, kHitTearOff, pt, nMessage == WM_LBUTTONUP || nMessage == WM_NCLBUTTONUP,
                                  bPassOn);
    // Tested before the outside check, so a click passed to the control's own procedure does not
    // also send a record, unlike a move.
    if (IsControlUnderInput(ptScreen))
    {
        bPassOn = true;
        return false;
    }
    if (!IsPointInWindow(ptScreen.x, ptScreen.y))
        return ClickOutsideControlMenu(nMessage, ptScreen, bPassOn);
    // The exclude area is compared in screen coordinates, and only a left press in it closes the
    // tree; other messages go on to the control.
    if (m_bExcludeAreaValid && ::PtInRect(&m_rcExcludeArea, ptScreen) &&
        (nMessage == WM_LBUTTONDOWN || nMessage == WM_NCLBUTTONDOWN))
    {
        CloseMenuTree(false);
        return false;
    }
    if (m_hWndControl == NULL || !::IsWindow(m_hWndControl))
        return false;
    POINT ptControl = ptScreen;
    ::ScreenToClient(m_hWndControl, &ptControl);
    CONTROLINPUTRETRANSLATEINFO info(this, false, nMessage, ptControl.x, ptControl.y, &bPassOn);
    return SendRecord(info) != 0;
}

bool CExtPopupControlMenuWnd::ClickOutsideControlMenu(UINT nMessage, POINT ptScreen, bool& bPassOn)
{
    const HWND self = m_hWnd;
    CExtPopupMenuWnd* parent = m_pWndParentMenu;
    if (parent == NULL || parent->GetSafeHwnd() == NULL)
    {
        // A release outside a root menu is swallowed, so letting go of the button that opened the
        // menu does not close it; a press closes the tree and returns false.
        if (nMessage == WM_RBUTTONUP || nMessage == WM_LBUTTONUP)
            return true;
        CloseMenuTree(false);
        return false;
    }
    POINT pt = ptScreen;
    parent->ScreenToClient(&pt);
    bool edit = false;
    const int hit = parent->HitTest(pt, &edit);
    // The click landed on the parent item that opened this menu, so it must not be treated as a
    // click elsewhere.
    if (hit >= 0 && hit < parent->GetItemCount() && parent->GetItem(hit).m_pPopup == this)
    {
        MENUITEMDATA& item = parent->GetItem(hit);
        // A click in the item's edit part selects the item again, then shows the field if it is
        // hidden and gives it the focus.
        if (edit)
        {
            parent->TakeFocus();
            parent->ResetCurrentItem(false, true, false);
            parent->SetCurrentItem(hit, false, true, true, false);
            CWnd* field = item.m_pWndInplace;
            if (item.IsInplace() && item.IsEnabled() && field != NULL && field->GetSafeHwnd() != NULL)
            {
                RECT rcItem, rcEdit;
                parent->GetItemRect(hit, &rcItem);
                item.GetInplaceEditRect(&rcEdit, &rcItem, parent->IsRightToLeft());
                if (!field->IsWindowVisible())
                    field->SetWindowPos(NULL, rcEdit.left, rcEdit.top, rcEdit.right - rcEdit.left,
                                        rcEdit.bottom - rcEdit.top,
                                        SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER | SWP_SHOWWINDOW);
                field->SetFocus();
            }
        }
        // Only a split item (node flag 0x40) passes the click on to its parent.
        if (item.m_pNode == NULL || (item.m_pNode->GetFlags() & 0x40) == 0)
            return true;
    }
    bool parentPass = false;
    // Same contract as for moves, but a click the parent handles cancels tracking instead of
    // closing the tree.
    if (!parent->TranslateMouseClickEvent(nMessage, pt.x, pt.y, parentPass) || parentPass)
    {
        bPassOn = parentPass;
        return false;
    }
    if (IsAlive(self, this))
        CancelMenuTracking();
    return true;
}
