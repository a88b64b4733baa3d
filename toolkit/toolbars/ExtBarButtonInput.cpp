// CExtBarButton: clicks, executing the command, the drop-down menu, hover
// status text and tool tips.
#include "ExtBarButton.h"

#include "ExtCmdManager.h"
#include "ExtCustomizeCmdTreeNode.h"
#include "ExtToolControlBar.h"
#include "PopupMenuItems.h"
#include "PopupMenuWnd.h"
#include <zvwin_loop.h>

namespace
{
const UINT kIdleMessage = 0xE001; // AFX_IDS_IDLEMESSAGE

// Zero and ids with the top bit set are refused: 0x80000001 fails, 0xE001 passes.
bool IsUsableId(UINT id)
{
    return id != 0 && (id & 0x80000000) == 0;
}
} // namespace

// Without a bar the answer is no. OnHover asks this before it moves an open menu over to this
// button.
bool CExtBarButton::IsHoverTrackAllowed() const
{
    return m_pBar != NULL && m_pBar->AllowsMenuSwitchOnHover(this);
}

// The caller owns the new window: OnTrackPopup deletes it when no menu could be built into it.
CExtPopupMenuWnd* CExtBarButton::CreatePopupMenuWnd()
{
    return new CExtPopupMenuWnd;
}

// The low bits tell the menu which side the bar is docked on: 1 left, 3 right, 6 bottom, 4 top or
// no bar.
UINT CExtBarButton::GetTrackPopupFlags() const
{
    if (m_pBar == NULL)
        return 4;
    // KeyTipInvokeAction turns key-tip mode on just around its OnTrackPopup call, so that this bit
    // reaches menus opened by letter.
    UINT flags = m_pBar->IsKeyTipMode() ? 0x10000000 : 0;
    DWORD align = m_pBar->m_dwStyle & CBRS_ALIGN_ANY;
    // A floating bar has no docking side, so its menus open as if it were docked at the top.
    if (m_pBar->IsFloating())
        align = CBRS_ALIGN_TOP;
    if (align & CBRS_ALIGN_LEFT)
        flags |= 1;
    else if (align & CBRS_ALIGN_RIGHT)
        flags |= 3;
    else if (align & CBRS_ALIGN_BOTTOM)
        flags |= 6;
    else
        flags |= 4;
    return flags;
}

// The bar repaints by index, so a hidden button asks for no repaint. bUpdateNow still flushes
// whatever paint the bar has pending.
void CExtBarButton::RedrawButton(bool bUpdateNow)
{
    if (m_pBar == NULL)
        return;
    if (IsVisible() && !IsHidden())
        m_pBar->RedrawButton(m_pBar->FindButtonIndex(this));
    if (bUpdateNow && m_pBar->GetSafeHwnd() != NULL)
        m_pBar->UpdateWindow();
}

// Called for both press and release. The press opens menus or shows the status text; the release
// delivers the command, so a plain button does nothing until the mouse goes up.
void CExtBarButton::OnClick(CPoint point, bool bDown)
{
    if (m_pBar == NULL || m_pBar->IsCustomizeMode())
        return;
    const bool onArrow = IsSeparatedDropDown() && RectDropDown().PtInRect(point);
    // A disabled split button still answers on its arrow: the command is off, but its menu can be
    // opened.
    if (IsDisabled() && !(IsAbleToTrackMenu() && onArrow))
        return;
    CWnd* target = GetCmdTargetWnd();
    if (bDown)
    {
        // Both states are read before CancelAllTracking, so the press is judged by what was open
        // when it arrived.
        const bool wasTracked = g_pTrackingMenuButton == this;
        const bool alreadyOpen = CExtToolControlBar::g_bMenuTracking && m_pBar->GetMenuTrackingButton() >= 0 &&
                                 m_pBar->GetButtonPtr(m_pBar->GetMenuTrackingButton()) == this;
        if (!alreadyOpen)
            CExtToolControlBar::CancelAllTracking();
        SetDropDownPartActive(false);
        if (IsSeparatedDropDown())
            SetDropDownPartActive(onArrow);
        if (IsAbleToTrackMenu() && (!IsSeparatedDropDown() || onArrow))
        {
            if (alreadyOpen)
                return;
            // OnTrackPopup adds 0x100 to its flags while this is set, so a menu opened by a fresh
            // click starts without that flag.
            CExtToolControlBar::g_bMenuTrackingExpanded = false;
            if (wasTracked)
            {
                // A second press closes the menu.
                CExtPopupMenuWnd::CancelMenuTracking();
                g_pTrackingMenuButton = NULL;
                return;
            }
            OnTrackPopup(point, false, false);
            return;
        }
        if (target != NULL)
            CExtControlBar::ShowCommandStatusText(target, m_nCmdID);
        return;
    }
    if (target != NULL)
        CExtControlBar::ShowCommandStatusText(target, kIdleMessage);
    // Must be read before the next line clears the active part. It holds only if the arrow part is
    // still active and the mouse is released over the arrow.
    const bool upOnArrow = IsDropDownPartActive() && onArrow;
    SetDropDownPartActive(false);
    // The press has already dealt with the menu in these cases. A split button released on its
    // main part passes this test and goes on to deliver its command.
    if ((IsAbleToTrackMenu() && !IsSeparatedDropDown()) || upOnArrow)
        return;
    if (m_pCtrl != NULL && m_pCtrl->GetSafeHwnd() != NULL && m_pCtrl->IsWindowVisible())
    {
        // WM_CANCELMODE makes the bar give up the mouse capture. With a visible hosted control no
        // command is delivered from here.
        if (CWnd::GetCapture() == m_pBar)
            m_pBar->SendMessage(WM_CANCELMODE);
        return;
    }
    OnDeliverCmd();
}

// True means nothing is left to do. The bar gets the first chance through OnDeliverButtonCmd; only
// if it declines does the command item send the command to the target window.
bool CExtBarButton::OnDeliverCmd()
{
    if (m_pBar == NULL || m_pBar->OnDeliverButtonCmd(this))
        return true;
    if (!IsUsableId(m_nCmdID))
        return false;
    CExtCmdItem* item = GetCmdItem();
    if (item == NULL)
        return false;
    CWnd* target = GetCmdTargetWnd();
    return target != NULL && item->Deliver(target);
}

// Clears the way for a popup that the caller builds itself and then passes to TrackOwnPopup. That
// method uses m_pBar without a check, so it may be called only after true was returned here.
bool CExtBarButton::BeginOwnPopup()
{
    CExtToolControlBar* bar = m_pBar;
    if (bar == NULL || bar->GetSafeHwnd() == NULL || bar->IsCustomizeMode() || IsDisabled())
        return false;
    if (CExtToolControlBar::g_bMenuTracking && bar->GetMenuTrackingButton() == bar->FindButtonIndex(this))
        return false;
    // The cancel calls below close whatever is open; the flag is put back afterwards so that its
    // earlier value outlasts them.
    const bool saved = CExtToolControlBar::g_bMenuTracking;
    CExtToolControlBar::CancelAllTracking();
    CExtPopupMenuWnd::CancelMenuTracking();
    CExtToolControlBar::g_bMenuTracking = saved;
    if (bar->IsFloating())
    {
        CWnd* frame = bar->GetParentFrame();
        if (frame != NULL)
            frame->BringWindowToTop();
    }
    return true;
}

// Takes over the popup: if tracking fails it is deleted here, so the caller must not touch it
// after the call.
void CExtBarButton::TrackOwnPopup(CExtPopupMenuWnd* popup, bool bSelectAny, bool bForceNoAnimation)
{
    CExtToolControlBar* bar = m_pBar;
    const int index = bar->FindButtonIndex(this);
    // For a bar docked at the top with both arguments false this gives 4 + 0x800 + 0x20 = 0x824;
    // bSelectAny raises it to 0x864.
    UINT flags = GetTrackPopupFlags() | 0x800 | 0x20 | (bSelectAny ? 0x40 : 0) | (bForceNoAnimation ? 0x8000 : 0);
    if (CExtToolControlBar::g_bMenuTrackingExpanded)
        flags |= 0x100;
    // m_rc is in the bar's client coordinates, while the menu needs screen coordinates. It is
    // anchored at the bottom left corner of this rectangle.
    CRect rcExclude = m_rc;
    bar->ClientToScreen(&rcExclude);
    bar->SetMenuTrackingButton(index);
    // The handle is kept because the bar's window can go away during tracking; it is tested before
    // the bar is used again.
    const HWND hBar = bar->m_hWnd;
    popup->m_hWndNotify = hBar;
    if (IsSeparatedDropDown())
        SetDropDownPartActive(true);
    g_pTrackingMenuButton = this;
    if (!popup->TrackPopupMenu(flags, rcExclude.left, rcExclude.bottom, &rcExclude, bar,
                               &CExtToolControlBar::PaintTrackedButtonInMenu))
    {
        g_pTrackingMenuButton = NULL;
        delete popup;
        CExtToolControlBar::CancelAllTracking();
        return;
    }
    CExtToolControlBar::g_bMenuTracking = true;
    if (::IsWindow(hBar))
        bar->SetMenuTrackingButton(index);
}

// Ties a menu item to this button's command node. Without a node or a parent node the item's index
// keeps the value it came with.
void CExtBarButton::BindChevronItem(CExtPopupMenuItemData& item, CExtPopupMenuWnd* popup)
{
    CExtCustomizeCmdTreeNode* node = GetCmdNode();
    item.m_pNode = node;
    CExtCustomizeCmdTreeNode* parent = node != NULL ? node->GetParentNode() : NULL;
    if (parent != NULL)
        item.m_nIndex = parent->GetNodeIndex(node);
    if ((popup->m_dwTrackFlags & 0x10000) != 0)
        item.m_nState1 |= CExtPopupMenuItemData::kChildFlag;
}

// Windows sends a normal press before the double click, so the menu that the first press opened is
// closed here, like on a second single press.
bool CExtBarButton::OnDblClick(CPoint)
{
    if (g_pTrackingMenuButton == this)
    {
        CExtPopupMenuWnd::CancelMenuTracking();
        g_pTrackingMenuButton = NULL;
    }
    return false;
}

// Opens the button's menu, closing any other one first. The result is -1 on every path, so it says
// nothing about success.
int CExtBarButton::OnTrackPopup(CPoint point, bool bSelectAny, bool bForceNoAnimation)
{
    CExtToolControlBar* bar = m_pBar;
    if (bar == NULL || bar->GetSafeHwnd() == NULL || bar->IsCustomizeMode())
        return -1;
    // A button with a hosted control never builds a menu here. The control is sent the request
    // instead, with the button in wParam and bSelectAny in lParam.
    if (m_pCtrl != NULL)
    {
        if (m_pCtrl->GetSafeHwnd() != NULL)
            m_pCtrl->SendMessage(CExtToolControlBar::g_nMsgContinueTrackMenu, (WPARAM)this, bSelectAny);
        return -1;
    }
    if (!IsAbleToTrackMenu())
        return -1;
    const int index = bar->FindButtonIndex(this);
    const bool saved = CExtToolControlBar::g_bMenuTracking;
    // This button's menu is already the open one; going on would close it and open it again.
    if (saved && bar->GetMenuTrackingButton() == index)
        return -1;
    CExtToolControlBar::CancelAllTracking();
    CExtPopupMenuWnd::CancelMenuTracking();
    CWnd* target = GetCmdTargetWnd();
    CExtPopupMenuWnd* popup = CreatePopupMenuWnd();
    UINT flags = GetTrackPopupFlags() | 0x800 | 0x20 | (bForceNoAnimation ? 0x8000 : 0) | (bSelectAny ? 0x40 : 0);
    bool built = false;
    const HWND hTarget = target != NULL ? target->GetSafeHwnd() : NULL;
    // The command node wins over the menu handle. If neither is there, built stays false and the
    // empty popup is deleted below.
    if (m_pNode != NULL)
        built = popup->LoadFromMenu(hTarget, m_pNode, true);
    else if (m_hMenu != NULL)
    {
        CMenu* menu = CMenu::FromHandle(m_hMenu);
        // For a menu bar popup the items sit in the first submenu of the handle, so that one is
        // loaded. GetSubMenu may return NULL, which counts as not built.
        if (IsMenuBarPopup())
            menu = menu->GetSubMenu(0);
        built = menu != NULL && popup->UpdateFromMenu(hTarget, menu, false, true, false);
    }
    if (built && IsAppendMdiWindowsMenu() && !bar->IsCustomizeMode())
        popup->AppendMdiWindowsList(hTarget);
    CExtToolControlBar::g_bMenuTracking = saved;
    CRect rcExclude = m_rc;
    bar->ClientToScreen(&rcExclude);
    bar->ClientToScreen(&point);
    if (CExtToolControlBar::g_bMenuTrackingExpanded)
        flags |= 0x100;
    bar->SetMenuTrackingButton(index);
    if (IsSeparatedDropDown())
        SetDropDownPartActive(true);
    const HWND hBar = bar->m_hWnd;
    popup->m_hWndNotify = hBar;
    g_pTrackingMenuButton = this;
    // With auto-change the button takes on the command picked from its menu, so this method has to
    // wait for the choice. In context help mode a pick must not change the button, so the plain
    // way is used.
    const bool autoChange = IsAutoChangeID() && !CExtControlBar::IsContextHelpMode(bar);
    if (!autoChange)
    {
        // The menu posts the chosen command to its receiver itself.
        if (!built || !popup->TrackPopupMenu(flags, rcExclude.left, rcExclude.bottom, &rcExclude, bar,
                                             &CExtToolControlBar::PaintTrackedButtonInMenu))
        {
            g_pTrackingMenuButton = NULL;
            delete popup;
            CExtToolControlBar::CancelAllTracking();
            return -1;
        }
        CExtToolControlBar::g_bMenuTracking = true;
        if (::IsWindow(hBar))
            bar->SetMenuTrackingButton(index);
        return -1;
    }
    // Set before the call, not after it as in the branch above, because this call comes back only
    // when the menu is done.
    CExtToolControlBar::g_bMenuTracking = true;
    UINT chosen = 0;
    const bool ok = built && popup->TrackPopupMenu(flags | 0x280, rcExclude.left, rcExclude.bottom, &rcExclude, bar,
                                                   &CExtToolControlBar::PaintTrackedButtonInMenu, &chosen);
    if (!built)
        delete popup;
    g_pTrackingMenuButton = NULL;
    // The wait may have destroyed the bar (and this button with it).
    if (!::IsWindow(hBar))
        return -1;
    CExtToolControlBar::CancelAllTracking();
    if (!ok)
        return -1;
    ModifyStyle(0, kStylePressed);
    bar->Invalidate();
    // Zero means that the menu closed without a choice, and the button keeps its command.
    if (chosen != 0)
    {
        // The id has to change before OnDeliverCmd below, which delivers the button's current
        // command.
        SetCmdID(chosen, true, false);
        if (m_pNode != NULL)
            SetCmdNode(m_pNode);
        // The new command may need a button of another size, so the layout is redone, by the frame
        // if there is one.
        CFrameWnd* frame = bar->GetParentFrame();
        if (frame != NULL)
            frame->RecalcLayout();
        else
            bar->RecalcButtonPositions();
        OnDeliverCmd();
        // The delivered command may have destroyed the bar, hence the second test of the handle.
        if (::IsWindow(hBar))
            bar->UpdateButtonCmdUI(index);
    }
    return -1;
}

// False means that the bar was destroyed while the frame handled the message; the caller must then
// return without touching any member. True also covers the cases where nothing was sent.
bool CExtBarButton::NotifyItemCovering(bool bHover, bool& bSuspendTips)
{
    // The frame hears which item the pointer covers and may keep its tips off.
    if (CExtPopupMenuWnd::IsMenuTracking() || CExtControlBar::IsContextHelpMode(m_pBar))
        return true;
    CWnd* frame = m_pBar->GetParentFrame();
    if (frame == NULL)
        frame = m_pBar->GetParent();
    if (frame == NULL || CExtPopupMenuWnd::g_nMsgItemCoveringNotification == 0)
        return true;
    const HWND hBar = m_pBar->m_hWnd;
    // A local structure is enough, as SendMessage returns only after the receiver is done. The
    // receiver answers by setting bits in m_nFlags.
    CExtPopupMenuWnd::ITEM_COVERING_DATA data = {NULL, this, bHover ? 1 : 0, -1, 0};
    frame->SendMessage(CExtPopupMenuWnd::g_nMsgItemCoveringNotification, (WPARAM)&data, 0);
    if (!::IsWindow(hBar))
        return false;
    bSuspendTips = (data.m_nFlags & CExtPopupMenuWnd::ITEM_COVERING_DATA::kSuppressTips) != 0;
    return true;
}

void CExtBarButton::OnHover(CPoint point, bool bHover, bool& bSuspendTips)
{
    bSuspendTips = false;
    if (m_pBar == NULL || m_pBar->IsCustomizeMode())
        return;
    // While a menu is open the arrow state is left alone on both entering and leaving, so a split
    // button keeps the look it got when its menu opened.
    const bool popupOpen = CExtPopupMenuWnd::IsMenuTracking();
    if (!NotifyItemCovering(bHover, bSuspendTips))
        return;
    CWnd* target = GetCmdTargetWnd();
    if (!bHover)
    {
        if (!popupOpen)
            SetDropDownPartActive(false);
        if (target != NULL)
            CExtControlBar::ShowCommandStatusText(target, kIdleMessage);
        return;
    }
    if (!popupOpen)
        SetDropDownPartActive(IsSeparatedDropDown() && RectDropDown().PtInRect(point));
    // With a menu open, moving the pointer may switch to this button's menu; OnTrackPopup closes
    // the old one. No status text is shown in that case.
    if (CExtToolControlBar::g_bMenuTracking)
    {
        if (IsHoverTrackAllowed())
            OnTrackPopup(point, false, false);
        return;
    }
    if (target == NULL)
        return;
    // These buttons have no single command to describe, so the idle text is shown.
    const bool idle = m_pBar->IsMenuBarLike() || IsContentExpandButton() || !IsUsableId(m_nCmdID);
    CExtControlBar::ShowCommandStatusText(target, idle ? kIdleMessage : m_nEffectiveCmdID);
}

// The arrow and the main part of a split button can have separate tips; GetScreenTip gets true for
// the main part. An empty tip counts as none, which lets OnToolHitTest fall back to the plain
// text.
CExtCustomizeCmdScreenTip* CExtBarButton::ScreenTipAt(CPoint point, bool* onArrow) const
{
    const bool arrow = IsSeparatedDropDown() && RectDropDown().PtInRect(point);
    if (onArrow != NULL)
        *onArrow = arrow;
    CExtCustomizeCmdScreenTip* tip = m_pInitialNode != NULL ? m_pInitialNode->GetScreenTip(!arrow) : NULL;
    return tip != NULL && !tip->IsEmpty() ? tip : NULL;
}

// Returns -1 for no tip, otherwise the effective command id. pTI may be NULL when only the id is
// wanted. As a side effect the arrow part is made active or inactive to match the point.
int CExtBarButton::OnToolHitTest(CPoint point, TOOLINFO* pTI)
{
    if (!IsDisplayScreenTip())
        return -1;
    bool onArrow = false;
    CExtCustomizeCmdScreenTip* screenTip = ScreenTipAt(point, &onArrow);
    SetDropDownPartActive(onArrow);
    // A screen tip of the node: the bar sees the marker text.
    if (screenTip != NULL)
    {
        if (pTI != NULL)
            FillToolInfo(pTI, onArrow ? RectDropDown() : RectWithoutDropDown(), _T("ScreenTip"));
        return (int)m_nEffectiveCmdID;
    }
    CExtCmdItem* item = GetCmdItem();
    if (item == NULL || item->m_sTipTool.IsEmpty())
        return -1;
    if (pTI != NULL)
    {
        CString text = item->m_sTipTool;
        // A tip "Save" with the shortcut "Ctrl+S" becomes "Save (Ctrl+S)".
        if (IsDisplayShortcutKeysOnScreenTip() && !item->m_sAccelText.IsEmpty())
            text += _T(" (") + item->m_sAccelText + _T(")");
        FillToolInfo(pTI, m_rc, text);
    }
    return (int)m_nEffectiveCmdID;
}

void CExtBarButton::FillToolInfo(TOOLINFO* pTI, const RECT& rc, LPCTSTR text) const
{
    pTI->rect = rc;
    pTI->uId = m_nEffectiveCmdID;
    pTI->hwnd = m_pBar->GetSafeHwnd();
    // The framework frees the text: a heap copy, or the callback marker without memory.
    const size_t len = _tcslen(text) + 1;
    LPTSTR copy = (LPTSTR)malloc(len * sizeof(TCHAR));
    if (copy != NULL)
        memcpy(copy, text, len * sizeof(TCHAR));
    pTI->lpszText = copy != NULL ? copy : LPSTR_TEXTCALLBACK;
}

// Returns -1 where there is no help, -3 if a menu button gave no answer, otherwise an id. In help
// mode a menu button opens its menu and waits in TrackHelpModeMenu until an item or another button
// answers.
int CExtBarButton::OnHelpHitTest(CPoint point)
{
    if (IsSeparator())
        return -1;
    if (IsAbleToTrackMenu())
    {
        CExtToolControlBar* bar = m_pBar;
        if (bar == NULL || !CExtControlBar::IsContextHelpMode(bar))
            return -3;
        OnTrackPopup(point, false, false);
        const int result = TrackHelpModeMenu(bar);
        // The wait can end with the menu still on screen, so it is closed before the answer goes
        // back.
        CExtPopupMenuWnd::CancelMenuTracking();
        return result;
    }
    return GetCmdItem() != NULL ? (int)m_nCmdID : -1;
}

// Adds this button to a popup as an item or a submenu. A hosted control is asked first; if it
// returns 0 the button is added in the ordinary way.
bool CExtBarButton::PutToPopupMenu(CExtPopupMenuWnd* popup)
{
    if (m_pCtrl != NULL)
    {
        if (m_pCtrl->GetSafeHwnd() != NULL &&
            m_pCtrl->SendMessage(CExtControlBar::g_nMsgPutToPopupMenu, (WPARAM)popup) != 0)
            return true;
    }
    CWnd* target = GetCmdTargetWnd();
    const HWND hTarget = target != NULL ? target->GetSafeHwnd() : NULL;
    CExtCmdItem* item = GetCmdItem();
    if (IsAbleToTrackMenu())
    {
        CString text = item != NULL ? item->m_sMenuText : CString();
        if (text.IsEmpty() && item != NULL)
            text = item->m_sToolbarText;
        CExtPopupMenuWnd* sub = new CExtPopupMenuWnd;
        bool built = false;
        if (m_pNode != NULL)
            built = sub->LoadFromMenu(hTarget, m_pNode, false);
        else if (m_hMenu != NULL)
        {
            CMenu* menu = CMenu::FromHandle(m_hMenu);
            if (IsMenuBarPopup())
                menu = menu->GetSubMenu(0);
            built = menu != NULL && sub->UpdateFromMenu(hTarget, menu, false, false, false);
        }
        // InsertPopup takes over the submenu only when it succeeds; otherwise it is still ours to
        // delete.
        if (!built || !popup->InsertPopup(sub, -1, text, GetIconOrEmpty()))
        {
            delete sub;
            return false;
        }
        return true;
    }
    // Nothing is inserted for a separator, yet it counts as success.
    if (IsSeparator())
        return true;
    // The item is appended, so the count before inserting is its position, which EnableItem needs
    // afterwards.
    const int pos = popup->GetItemCount();
    if ((popup->m_dwTrackFlags & 0x10000) == 0)
        return popup->InsertItem(m_nEffectiveCmdID, -1, (LPCTSTR)NULL, (const CExtCmdIcon*)NULL, hTarget);
    if (!popup->InsertItemWithText(m_nEffectiveCmdID, -1, GetText(), _T(""), GetIconOrEmpty(),
                                   (m_nStyle & kStyleChecked) ? 1 : 0, hTarget))
        return false;
    popup->EnableItem(pos, !IsDisabled());
    return true;
}

namespace
{
// Messages pumped by the help-mode loop can lead back into OnHelpHitTest; this flag stops a second
// loop from starting inside the first.
bool g_bHelpModeMenuBusy = false;

// What a message waiting in the help-mode menu loop answers: an id (the
// loop ends) or 0 (it goes on).
int HelpModeAnswer(const MSG& msg)
{
    if (msg.message == WM_LBUTTONDOWN)
    {
        // FromHandlePermanent finds only windows that already have a CWnd object, so clicks on
        // other windows, or on windows that are not bars, give 0.
        CExtControlBar* bar = DYNAMIC_DOWNCAST(CExtControlBar, CWnd::FromHandlePermanent(msg.hwnd));
        if (bar == NULL)
            return 0;
        // The casts to short keep the sign: a low word of 0xFFFB means -5, not 65531.
        const int id = bar->GetHelpHitTestResult((short)LOWORD(msg.lParam), (short)HIWORD(msg.lParam));
        return id > 0 ? id : 0;
    }
    // The high word is 0 for a menu and 1 for an accelerator. Notifications with higher codes,
    // such as EN_CHANGE, are not answers.
    if (msg.message == WM_COMMAND && HIWORD(msg.wParam) <= 1)
        return LOWORD(msg.wParam);
    if (msg.message == WM_SYSCOMMAND)
    {
        // Windows uses the low four bits of a system command itself, so they are masked off before
        // comparing.
        switch (msg.wParam & 0xFFF0)
        {
        case SC_SIZE:
        case SC_MOVE:
        case SC_MINIMIZE:
        case SC_MAXIMIZE:
        case SC_NEXTWINDOW:
        case SC_PREVWINDOW:
        case SC_CLOSE:
        case SC_RESTORE:
        case SC_TASKLIST:
            // Packs the system commands closely from 0x1EF00 on: SC_SIZE (0xF000) gives 0x1EF00,
            // SC_CLOSE (0xF060) gives 0x1EF06.
            return (int)(((msg.wParam & 0xFFF0) - 0xF000) >> 4) + 0x1EF00;
        default:
            return (int)msg.wParam;
        }
    }
    return 0;
}
} // namespace

void CExtBarButton::BringFloatingBarForward(CExtToolControlBar* bar)
{
    if (bar == NULL || !bar->IsFloating())
        return;
    CWnd* top = bar->GetTopLevelParent();
    CWnd* foreground = CWnd::GetForegroundWindow();
    // Activation is left alone when the foreground window is this one or one of its children, so
    // the focus is not pulled away from a control in it.
    if (top != NULL && foreground != top && (foreground == NULL || !top->IsChild(foreground)))
        top->SetForegroundWindow();
    if (CWnd* frame = bar->GetParentFrame())
        frame->BringWindowToTop();
}

// Runs a message loop of its own until a message answers with an id. Returns -3 if the loop may
// not start, the bar's window dies or the pump stops.
int CExtBarButton::TrackHelpModeMenu(CExtToolControlBar* bar)
{
    if (bar == NULL || bar->GetSafeHwnd() == NULL || !CExtControlBar::IsContextHelpMode(bar) || g_bHelpModeMenuBusy)
        return -3;
    g_bHelpModeMenuBusy = true;
    const HWND hBar = bar->m_hWnd;
    int result = -3;
    CWinThread* thread = AfxGetThread();
    // The bar or its frame may die while the menu is open: only the handle is kept.
    while (::IsWindow(hBar) && thread != NULL)
    {
        MSG msg;
        // The message is only looked at, not removed, so that it can be judged first; one without
        // an answer stays queued for the pump below.
        if (!::PeekMessage(&msg, NULL, 0, 0, PM_NOREMOVE))
        {
            ::WaitMessage();
            continue;
        }
        const int answer = HelpModeAnswer(msg);
        if (answer != 0)
        {
            // Taken here: the frame's help loop would answer the same click again.
            ::PeekMessage(&msg, msg.hwnd, msg.message, msg.message, PM_REMOVE);
            result = answer;
            break;
        }
        if (!AfxPumpNestedMessage())
            break;
    }
    g_bHelpModeMenuBusy = false;
    return result;
}
