// The current item and its submenu, the hover and close timers, closing a
// subtree, the keyboard focus between levels, expanding a personalised
// menu, executing an item, ending the tracking with the chosen command, and
// the modal wait of TrackPopupMenu. Every call that can destroy windows is
// followed by a test on a window handle copied before it.
#include "PopupMenuWnd.h"

#include "ExtCmdManager.h"
#include "PopupMenuSite.h"
#include "PopupSeams.h"
#include "bars/ExtControlBar.h"
#include "SoundPlayer.h"
#include "toolbars/ExtCustomizeCmdTreeNode.h"
#include "toolbars/ExtCustomizeSite.h"

namespace
{
// Read without building: after the teardown a closing menu finds no entry.
bool IsFocusChanging(const CExtPopupMenuWnd* menu)
{
    int count = 0;
    // Peek gives null when the map was never built or is already gone, and that reads as no
    // change. Leave removes an entry whose count runs out, so being in the map is the whole
    // answer.
    CMap<CExtPopupMenuWnd*, CExtPopupMenuWnd*, int, int>* map = CExtPopupMenuWnd::g_mapFocusChanges.Peek();
    return map != nullptr && map->Lookup(const_cast<CExtPopupMenuWnd*>(menu), count) != FALSE;
}

UINT StatusPromptFor(UINT id)
{
    if (!CExtCmdItem::IsSystemCommand(id))
        return id;
    // A listed system command gets its own prompt, 0xF020 for example 0xEF02; an unlisted one
    // falls back to 0xE001, the prompt shown when no item is current.
    const UINT prompt = CExtPopupMenuWnd::GetSystemCommandPrompt(id);
    return prompt != 0 ? prompt : 0xE001;
}

CWnd* StatusOwner(HWND menu)
{
    HWND owner = menu != NULL ? ::GetWindow(menu, GW_OWNER) : NULL;
    if (owner == NULL && menu != NULL)
        owner = ::GetParent(menu);
    return CWnd::FromHandle(owner);
}

void PlayMenuSound(int kind)
{
    if (CExtSoundPlayer* player = g_SoundPlayerHolder.GetPlayer())
        player->PlayEventSound(kind);
}

// A drop-down that shows its last chosen child takes the child's command and,
// when the receiver knows that command, the texts the child shows for it.
void ShowChosenChild(CExtCustomizeCmdTreeNode* parent, CExtCustomizeCmdTreeNode* node, HWND receiver)
{
    const UINT id = node->GetCmdID(false);
    parent->SetCmdID(id, true);
    CExtCmdItem* cmd = ::IsWindow(receiver)
                           ? g_CmdManagerHolder->GetCommand(g_CmdManagerHolder->GetProfileNameForWnd(receiver), id)
                           : NULL;
    if (cmd == NULL)
        return;
    // Whole texts: the parent's own display style decides what it shows.
    parent->SetTextInToolbar(node->GetTextInToolbar(cmd, true));
    parent->SetTextInMenu(node->GetTextInMenu(cmd, true));
}
} // namespace

// Counts instead of flagging, because tracked calls nest for one menu: SetCurrentItem holds a
// tracker while it calls ResetCurrentItem, which makes its own. A second Enter turns 1 into 2, and
// the entry survives the first Leave.
void CExtPopupMenuWnd::ItemFocusTracker_t::Enter()
{
    int count = 0;
    g_mapFocusChanges->Lookup(m_pMenu, count);
    g_mapFocusChanges->SetAt(m_pMenu, count + 1);
}

void CExtPopupMenuWnd::ItemFocusTracker_t::Leave()
{
    int count = 0;
    CMap<CExtPopupMenuWnd*, CExtPopupMenuWnd*, int, int>* map = g_mapFocusChanges.Peek();
    if (map == nullptr || !map->Lookup(m_pMenu, count))
        return;
    if (count <= 1)
        map->RemoveKey(m_pMenu);
    else
        map->SetAt(m_pMenu, count - 1);
}

bool CExtPopupMenuWnd::ItemFocusTracker_t::IsActive() const
{
    return IsFocusChanging(m_pMenu);
}

bool CExtPopupMenuWnd::IsItemFocusChangeInProgress()
{
    CMap<CExtPopupMenuWnd*, CExtPopupMenuWnd*, int, int>* map = g_mapFocusChanges.Peek();
    return map != nullptr && map->GetCount() > 0;
}

bool CExtPopupMenuWnd::IsItemFocusChanging() const
{
    return !m_bTreeDone && IsFocusChanging(this);
}

UINT CExtPopupMenuWnd::GetSystemCommandPrompt(UINT id)
{
    // The two tables are read by one shared index, so a new command needs an entry at the same
    // place in both and a larger loop bound. Zero tells StatusPromptFor that the id isn't listed.
    static const UINT sysIds[9] = {0xF000, 0xF010, 0xF020, 0xF030, 0xF040, 0xF050, 0xF060, 0xF120, 0xF130};
    static const UINT strIds[9] = {0xEF00, 0xEF01, 0xEF02, 0xEF03, 0xEF04, 0xEF05, 0xEF06, 0xEF12, 0xEF13};
    for (int i = 0; i < 9; ++i)
        if (sysIds[i] == id)
            return strIds[i];
    return 0;
}

void CExtPopupMenuWnd::CloseWithoutFade(CExtPopupMenuWnd* menu)
{
    // Navigation closes are never faded; the count comes back if the menu lives.
    const int steps = menu->m_nFadeStepCount;
    // Has to be set before CloseMenuTree, which asks IsFadeOutEnabled how to close. Callers that
    // go on with their own menu test its window afterwards, since the closing can take it along.
    menu->m_nFadeStepCount = -1;
    menu->CloseMenuTree(false);
    if (IsLiveMenu(menu))
        menu->m_nFadeStepCount = steps;
}

bool CExtPopupMenuWnd::IsCursorOnItem(int pos)
{
    POINT pt;
    RECT rc;
    if (!::GetCursorPos(&pt) || !GetItemRect(pos, &rc))
        return false;
    ScreenToClient(&pt);
    return ::PtInRect(&rc, pt) != FALSE;
}

bool CExtPopupMenuWnd::IsItemSelectable(int pos) const
{
    if (pos < 0 || pos >= GetItemCount())
        return false;
    const MENUITEMDATA& item = *m_items[pos];
    if (!item.IsDisplayed() || item.IsSeparator())
        return false;
    if (item.IsPopup() && item.m_pNode == NULL)
        return (item.m_nState1 & MENUITEMDATA::kPopupDisabled) == 0;
    return item.IsEnabled();
}

int CExtPopupMenuWnd::GetFirstSelectableIndex() const
{
    for (int i = 0; i < GetItemCount(); ++i)
        if (IsItemSelectable(i))
            return i;
    return -1;
}

// Tells the receiver that an item was left (kind 0), made current (1) or hovered (2). The result
// says whether the caller may go on with this menu, not whether anything was sent: in customize or
// help mode nothing goes out and a living window still gives true.
bool CExtPopupMenuWnd::NotifyItemCovering(int kind, int index, BYTE flags)
{
    const HWND self = m_hWnd, receiver = m_hWndCmdReceiver;
    if (self == NULL || !::IsWindow(self) || IsCustomizeMode() || IsContextHelpMode() || !::IsWindow(receiver))
        return self != NULL && ::IsWindow(self);
    ITEM_COVERING_DATA data = {this, NULL, kind, index, flags};
    ::SendMessage(receiver, g_nMsgItemCoveringNotification, (WPARAM)&data, 0);
    if (!::IsWindow(self) || !IsLiveMenu(this))
        return false;
    m_bSuppressTips = (data.m_nFlags & ITEM_COVERING_DATA::kSuppressTips) != 0;
    return true;
}

// Moves the selection and, with bOpen, opens the item's submenu. The steps are: reset the old
// item, notify, close sibling submenus, mark and scroll the new item, open its submenu, restart
// the expand timer. Calling it again for the current item skips the first two steps, which lets
// the open timer open a submenu for an item already selected. bKeep leaves old submenus to their
// close delay.
void CExtPopupMenuWnd::SetCurrentItem(int nIndex, bool bOpen, bool bRepaint, bool bSelectFirst, bool bKeep)
{
    const HWND self = m_hWnd;
    ItemFocusTracker_t tracker(this);
    if (nIndex != m_nCurIndex)
    {
        ResetCurrentItem(false, true, bKeep);
        if (!::IsWindow(self) || !IsLiveMenu(this))
            return;
        // Set before the notification, so the receiver finds the new item current. A negative
        // index ends here, with nothing selected.
        m_nCurIndex = nIndex;
        if (nIndex < 0)
            return;
        BYTE flags =
            (bOpen ? ITEM_COVERING_DATA::kOpenSubmenu : 0) | (bSelectFirst ? ITEM_COVERING_DATA::kSelectFirst : 0);
        if (!NotifyItemCovering(1, nIndex, flags))
            return;
    }
    if (nIndex < 0 || nIndex >= GetItemCount())
        return;
    // Before a submenu opens, the others of this level go at once, including those still waiting
    // for their close delay; the open timer is dropped since the opening happens now.
    if (!bKeep && bOpen)
    {
        for (int i = 0; i < GetItemCount(); ++i)
        {
            CExtPopupMenuWnd* child = m_items[i]->IsPopup() ? m_items[i]->m_pPopup : NULL;
            if (i == nIndex || child == NULL || child->GetSafeHwnd() == NULL)
                continue;
            CloseWithoutFade(child);
            if (!::IsWindow(self))
                return;
        }
        KillTimer(kOpenTimer);
    }
    MENUITEMDATA& item = *m_items[nIndex];
    const bool selectable = IsItemSelectable(nIndex);
    if (selectable)
    {
        item.m_nState1 |= MENUITEMDATA::kSelected;
        if (m_bScrolling)
            ScrollItemIntoView(nIndex);
    }
    UINT prompt = 0xE001;
    if (selectable && !item.IsPopup() && !item.IsSeparator() && (item.m_nState3 & MENUITEMDATA::kOwnTexts) == 0 &&
        IsValidCmdID(item.m_nCmdID))
        prompt = StatusPromptFor(item.m_nCmdID);
    CExtControlBar::ShowCommandStatusText(StatusOwner(self), prompt);
    if (!::IsWindow(self) || !IsLiveMenu(this))
        return;
    if (bRepaint && IsWindowVisible())
        Invalidate(FALSE);
    CExtPopupMenuWnd* child = item.IsPopup() ? item.m_pPopup : NULL;
    const bool canOpen = bOpen && selectable && child != NULL && child->CanOpenAsSubmenu() &&
                         !(item.m_pWndInplace != NULL && item.m_pWndInplace->GetSafeHwnd() != NULL &&
                           item.m_pWndInplace->IsWindowVisible());
    bool opened = false;
    if (canOpen)
    {
        if (!IsCustomizeMode())
            DropFocus();
        CRect rc;
        GetItemRect(nIndex, &rc);
        ClientToScreen(&rc);
        // A submenu that still has its window is only made visible again, without moving or
        // activating it; otherwise the level is built.
        if (child->GetSafeHwnd() != NULL)
        {
            if (!child->IsWindowVisible())
            {
                child->SetWindowPos(NULL, 0, 0, 0, 0,
                                    SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
                child->Invalidate(FALSE);
            }
            opened = true;
        }
        else
        {
            // Just the bits in 0x2101600 pass from this level to the submenu: flags of 0x2000003
            // hand on 0x2000000, and the low bits are dropped. An item marked kChildFlag adds
            // 0x20.
            const UINT flags =
                ((item.m_nState1 & MENUITEMDATA::kChildFlag) != 0 ? 0x20u : 0u) | (m_dwTrackFlags & 0x2101600u);
            child->m_pWndParentMenu = this;
            opened = child->ShowLevel(flags, rc.right, rc.top, &rc, (LPVOID)(INT_PTR)nIndex,
                                      IsRowLayout() ? &PaintParentItemInCombinedArea : NULL, false);
            if (!::IsWindow(self) || !IsLiveMenu(this))
                return;
        }
        if (opened && bSelectFirst && IsLiveMenu(child) && child->GetSafeHwnd() != NULL)
        {
            child->SelectFirstOnShow(g_PopupMenuSite.GetAnimatingMenu() == NULL);
            if (!::IsWindow(self) || !IsLiveMenu(this))
                return;
        }
    }
    if (opened)
    {
        Invalidate(FALSE);
        tracker.Leave();
        KillTimer(kExpandTimer);
        return;
    }
    tracker.Leave();
    KillTimer(kExpandTimer);
    // The countdown to the full menu starts afresh with each change of item, as long as no submenu
    // opened. It needs a top-level menu that still hides items and a positive delay.
    if (m_bTopLevel && m_bHasHiddenItems && !m_bExpanded && g_nAutoExpandDelay > 0)
        SetTimer(kExpandTimer, ScaledPeriod((UINT)g_nAutoExpandDelay));
}

void CExtPopupMenuWnd::SelectFirstOnShow(bool bRepaint)
{
    SetCurrentItem(FindNavigationTarget(-101), false, bRepaint, true, false);
}

// Offsets are zero at the top and negative further down. The visible band leaves out the margins,
// a button height at both ends and the expand button. If the band ends at 400 and the item at 430,
// an offset of -10 becomes -40, unless GetScrollMin stops it sooner. Moving the offset makes the
// item rectangles stale, hence the reset.
void CExtPopupMenuWnd::ScrollItemIntoView(int nIndex)
{
    CRect rc;
    if (!GetItemRect(nIndex, &rc))
        return;
    RECT g;
    GetMenuMargins(g);
    const int buttons = m_rcScrollUp.bottom - m_rcScrollUp.top;
    const int top = m_rcContent.top + g.top + buttons;
    int bottom = m_rcContent.bottom - g.bottom - buttons;
    if (m_bHasHiddenItems)
        bottom -= m_rcExpandButton.bottom - m_rcExpandButton.top;
    const int old = m_nScrollOffset;
    if (rc.bottom > bottom)
        m_nScrollOffset -= rc.bottom - bottom;
    else if (rc.top < top)
        m_nScrollOffset += top - rc.top;
    m_nScrollOffset = (std::min)(0, (std::max)(GetScrollMin(), m_nScrollOffset));
    if (m_nScrollOffset != old)
        ResetItemRects();
}

// Takes the current item back: tips, in-place window, selection mark, submenu, status text. It
// also runs for a menu without a window, so self is tested for null before an IsWindow check can
// end it early. With bDelayedClose the submenu gets a timer instead of closing now.
void CExtPopupMenuWnd::ResetCurrentItem(bool bRepaint, bool bHideTips, bool bDelayedClose)
{
    const HWND self = m_hWnd;
    if (!IsCustomizeMode() && bHideTips)
    {
        HideTips(true);
        if (self != NULL && !::IsWindow(self))
            return;
    }
    RECT rc;
    // The rectangle has to be found while m_nCurIndex still names the old item.
    if (self != NULL && m_nCurIndex >= 0 && GetItemRect(m_nCurIndex, &rc))
        InvalidateRect(&rc, TRUE);
    ItemFocusTracker_t tracker(this);
    if (m_nCurIndex < 0 || m_nCurIndex >= GetItemCount())
        m_nCurIndex = -1;
    else
    {
        const int index = m_nCurIndex;
        MENUITEMDATA& item = *m_items[index];
        if (item.IsInplace() && item.m_pWndInplace != NULL && item.m_pWndInplace->GetSafeHwnd() != NULL &&
            item.m_pWndInplace->IsWindowVisible())
            item.m_pWndInplace->ShowWindow(SW_HIDE);
        item.m_nState1 &= ~MENUITEMDATA::kSelected;
        if (!NotifyItemCovering(0, index, 0) && self != NULL)
            return;
        m_nCurIndex = -1;
        CExtPopupMenuWnd* child = item.IsPopup() ? item.m_pPopup : NULL;
        if (child != NULL && child->GetSafeHwnd() != NULL)
        {
            if (bDelayedClose)
            {
                // The flag keeps a repeated reset from restarting the delay, since SetTimer with
                // the same id starts the interval again. The timer belongs to the submenu, which
                // then closes itself in OnMenuTimer.
                if (!child->m_bDelayedClosePending)
                {
                    child->m_bDelayedClosePending = true;
                    child->SetTimer(kCloseTimer, ScaledPeriod((UINT)g_nSubmenuCloseDelay));
                }
            }
            else
            {
                CloseWithoutFade(child);
                if (self != NULL && !::IsWindow(self))
                    return;
            }
        }
    }
    CExtControlBar::ShowCommandStatusText(StatusOwner(self), 0xE001);
    if (self == NULL || !::IsWindow(self) || !IsLiveMenu(this))
        return;
    if (bRepaint && IsWindowVisible())
        Invalidate(FALSE);
    tracker.Leave();
    ShowKeyTips(true);
    KillTimer(kExpandTimer);
}

// Works in two ways: when the item's submenu is already open, the selection jumps to the item at
// once and pbSwitched becomes true; otherwise the open timer starts and OnMenuTimer does the rest.
void CExtPopupMenuWnd::HoverItem(int nIndex, bool* pbSwitched)
{
    if (pbSwitched != NULL)
        *pbSwitched = false;
    const HWND self = m_hWnd;
    CExtPopupMenuWnd* child =
        (nIndex >= 0 && nIndex < GetItemCount() && m_items[nIndex]->IsPopup()) ? m_items[nIndex]->m_pPopup : NULL;
    if (child != NULL && child->GetSafeHwnd() != NULL)
    {
        for (int i = 0; i < GetItemCount(); ++i)
        {
            CExtPopupMenuWnd* other = m_items[i]->IsPopup() ? m_items[i]->m_pPopup : NULL;
            if (i == nIndex || other == NULL || other->GetSafeHwnd() == NULL)
                continue;
            CloseWithoutFade(other);
            if (!::IsWindow(self))
                return;
        }
        // Both are needed: killing a timer doesn't remove a timer message already queued, and the
        // cleared flag makes the handler ignore it.
        child->m_bDelayedClosePending = false;
        child->KillTimer(kCloseTimer);
        child->ResetCurrentItem(true, true, false);
        if (!::IsWindow(self) || !IsLiveMenu(child))
            return;
        child->TakeFocus();
        m_nPendingHover = -1;
        KillTimer(kExpandHoverTimer);
        // The mark moves by hand here, because SetCurrentItem would first reset the old item and
        // notify the receiver.
        if (m_nCurIndex >= 0 && m_nCurIndex < GetItemCount())
            m_items[m_nCurIndex]->m_nState1 &= ~MENUITEMDATA::kSelected;
        m_nCurIndex = nIndex;
        m_items[nIndex]->m_nState1 |= MENUITEMDATA::kSelected;
        Invalidate(FALSE);
        if (pbSwitched != NULL)
            *pbSwitched = true;
        return;
    }
    ItemFocusTracker_t tracker(this);
    if (m_nPendingHover != nIndex && m_nPendingHover >= 0 && self != NULL)
        KillTimer(kOpenTimer);
    if (nIndex < 0)
    {
        m_nPendingHover = -1;
        return;
    }
    // Moving within one item leaves its timer alone; restarting it at each move would put the
    // opening off for as long as the mouse moves.
    if (m_nPendingHover == nIndex)
        return;
    m_nPendingHover = nIndex;
    if (!NotifyItemCovering(2, nIndex, 0))
        return;
    KillTimer(kExpandTimer);
    SetTimer(kOpenTimer, ScaledPeriod((UINT)g_nSubmenuOpenDelay));
}

void CExtPopupMenuWnd::OnMenuTimer(UINT_PTR nIDEvent)
{
    const HWND self = m_hWnd;
    switch (nIDEvent)
    {
    // A one-shot timer. When HoverItem has withdrawn the close, the flag is down and nothing
    // happens; after the close the menu may be gone, so no member is read.
    case kCloseTimer:
        KillTimer(kCloseTimer);
        if (m_bDelayedClosePending)
        {
            m_bDelayedClosePending = false;
            CloseWithoutFade(this);
        }
        return;
    case kOpenTimer:
    {
        // While a menu animates the timer keeps running and the opening is tried again at the next
        // tick; a closing tree, below, drops it for good.
        if (g_PopupMenuSite.GetAnimatingMenu() != NULL)
            return;
        KillTimer(kOpenTimer);
        if (g_PopupMenuSite.IsClosing())
            return;
        Invalidate(FALSE);
        const int pending = m_nPendingHover;
        if (pending >= 0 && IsCursorOnItem(pending))
        {
            SetCurrentItem(pending, true, true, false, false);
            if (!::IsWindow(self) || !IsLiveMenu(this))
                return;
        }
        m_nPendingHover = -1;
        return;
    }
    case kScrollTimer:
        OnScrollTick();
        return;
    case kExpandHoverTimer:
        OnExpandHoverTick();
        return;
    case kExpandTimer:
    {
        if (m_nCurIndex >= 0 && m_nCurIndex < GetItemCount())
        {
            MENUITEMDATA& item = *m_items[m_nCurIndex];
            // With the focus in the item's in-place window the timer also runs on and asks again
            // later, whereas an open submenu stops it.
            if (item.m_pWndInplace != NULL && item.m_pWndInplace->GetSafeHwnd() == ::GetFocus())
                return;
            if (item.IsPopup() && item.m_pPopup != NULL && item.m_pPopup->GetSafeHwnd() != NULL)
            {
                KillTimer(kExpandTimer);
                return;
            }
        }
        KillTimer(kExpandTimer);
        ExpandMenu();
        return;
    }
    }
}

// Closes from the innermost submenu outwards, then this window. With bItemsOnly it stops after the
// submenus and the cleared selection. False means the menu was lost before its own turn; true
// doesn't promise that the object still exists.
bool CExtPopupMenuWnd::CloseMenuTree(bool bItemsOnly)
{
    const HWND self = m_hWnd;
    CExtControlBar::ShowCommandStatusText(StatusOwner(self), 0xE001);
    if (!IsLiveMenu(this))
        return false;
    if (!IsCustomizeMode())
    {
        HideTips(false);
        ReleaseAppearance();
        DropFocus();
    }
    for (int i = 0; i < GetItemCount(); ++i)
    {
        MENUITEMDATA& item = *m_items[i];
        item.m_nState1 &= ~MENUITEMDATA::kSelected;
        if (item.IsPopup() && item.m_pPopup != NULL && item.m_pPopup->GetSafeHwnd() != NULL)
        {
            item.m_pPopup->CloseMenuTree(false);
            if (!IsLiveMenu(this))
                return false;
        }
    }
    m_nCurIndex = m_nLastHover = -1;
    if (bItemsOnly)
        return true;
    const bool fades = IsFadeOutEnabled();
    // A fading menu has to stay visible for its fade; otherwise shadow and window are hidden
    // before the window is destroyed.
    if (!fades && self != NULL && ::IsWindow(self))
    {
        if (m_wndShadow.GetSafeHwnd() != NULL && m_wndShadow.IsWindowVisible())
            m_wndShadow.ShowWindow(SW_HIDE);
        ShowWindow(SW_HIDE);
    }
    // Read before the window goes: a top menu's window takes the object with it.
    const bool customize = IsCustomizeMode();
    const bool topLevel = m_bTopLevel;
    if (!customize)
    {
        m_nPendingHover = -1;
        if (self != NULL && ::IsWindow(self))
            DestroyWindow();
    }
    // From here on only the copies are used, since DestroyWindow may have deleted the object.
    if (topLevel && !customize && !fades && CExtPopupToolbarTracking::Get().IsMenuBarKeyboardTracking())
    {
        CExtPopupToolbarTracking::Get().BroadcastMenuClosed();
        CExtPopupToolbarTracking::Get().CancelAllTracking();
    }
    return true;
}

// Spreads up to the parents and down the chain of current submenus. The flag is set before either
// call, which stops parent and child from calling each other without end.
void CExtPopupMenuWnd::MarkTreeDone()
{
    if (m_bTreeDone)
        return;
    m_bTreeDone = true;
    if (m_pWndParentMenu != NULL && !m_pWndParentMenu->m_bTreeDone)
        m_pWndParentMenu->MarkTreeDone();
    if (m_nCurIndex >= 0 && m_nCurIndex < GetItemCount() && m_items[m_nCurIndex]->IsPopup())
    {
        CExtPopupMenuWnd* child = m_items[m_nCurIndex]->m_pPopup;
        if (child != NULL && !child->m_bTreeDone)
            child->MarkTreeDone();
    }
}

void CExtPopupMenuWnd::TakeFocus()
{
    if ((m_dwTrackFlags & kTrackStandalone) != 0)
        return;
    g_PopupMenuSite.SetFocusMenu(GetSafeHwnd() != NULL ? this : NULL);
    if (GetSafeHwnd() != NULL)
        ShowKeyTips(true);
}

CExtPopupMenuWnd* CExtPopupMenuWnd::GetFocusMenu()
{
    if ((m_dwTrackFlags & kTrackStandalone) != 0)
        return this;
    return g_PopupMenuSite.GetFocusMenu();
}

void CExtPopupMenuWnd::DropFocus()
{
    CExtPopupMenuSite* site = g_PopupMenuSiteSlot.Peek();
    // Only the holder gives the focus up, so a closing menu can't take it from another; a site
    // that is closing is left as it is.
    if (site != NULL && !site->IsEmpty() && !site->IsClosing() && site->GetFocusMenu() == this)
        site->SetFocusMenu(NULL);
}

void CExtPopupMenuWnd::HideTips(bool bRedraw)
{
    if (GetSafeHwnd() == NULL)
        return;
    if (m_wndScreenTip.GetSafeHwnd() != NULL)
        m_wndScreenTip.Hide();
    if (m_wndToolTip.GetSafeHwnd() != NULL)
        m_wndToolTip.Hide();
    if (bRedraw && g_PopupMenuSite.GetAnimatingMenu() == NULL && IsWindowVisible())
    {
        // The picture without the tip stands at once, not when the queue gets
        // to it; an appearance left unfinished restarts as none first (the
        // base's restart: the menu's own would cancel a pending hover).
        if (!m_bAnimationDone)
        {
            m_nAnimationType = atNone;
            CExtPopupBaseWnd::StartAnimation();
        }
        RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
    }
}

bool CExtPopupMenuWnd::IsTipShownForMenu() const
{
    return !IsCustomizeMode() && GetSafeHwnd() != NULL && !IsFadeOutChain() && g_PopupMenuSite.GetFocusMenu() == this &&
           m_wndToolTip.GetSafeHwnd() != NULL && m_wndToolTip.IsWindowVisible();
}

// Brings the menu back to a plain state before closing or a new placement: region, animation
// timer, shadows and bitmaps. The window part needs a handle, the rest is released without one.
void CExtPopupMenuWnd::ReleaseAppearance()
{
    if (GetSafeHwnd() != NULL)
    {
        SetWindowRgn(NULL, FALSE);
        KillTimer(kAnimationTimer);
    }
    m_shadow.Reset();
    m_shadowExclude.Reset();
    FreeAnimationBitmaps();
}

LRESULT CExtPopupMenuWnd::ExpandMenu()
{
    const HWND self = m_hWnd;
    m_nPendingHover = -1;
    HideTips(false);
    if (self == NULL || !::IsWindow(self) || g_PopupMenuSite.GetAnimatingMenu() == this ||
        (m_wndScreenTip.GetSafeHwnd() != NULL && m_wndScreenTip.IsWindowVisible()))
        return 0;
    m_bExpanded = true;
    SIZE before;
    GetLevelWindowSize(before);
    SyncItems();
    SIZE after;
    GetLevelWindowSize(after);
    // If the added items leave the size as it was, updating the window is enough; growing from 180
    // by 200 to 180 by 320 takes a new placement. When that fails the receiver isn't told.
    if (before.cx == after.cx && before.cy == after.cy)
        UpdateWindow();
    else if (!PlaceExpanded())
        return 0;
    return ::IsWindow(m_hWndCmdReceiver) ? ::SendMessage(m_hWndCmdReceiver, g_nMsgNotifyMenuExpanded, 0, (LPARAM)this)
                                         : 0;
}

bool CExtPopupMenuWnd::PlaceExpanded()
{
    const HWND self = m_hWnd;
    CRect old;
    GetWindowRect(&old);
    // The shadow window keeps its old size until the animation ends.
    m_bRebuildShadow = m_wndShadow.GetSafeHwnd() != NULL;
    SetWindowRgn(NULL, FALSE);
    // Over a shadow window the menu stays up, and still covers what lies below.
    if (m_wndShadow.GetSafeHwnd() == NULL && !HideForNewPlacement())
        return false;
    ReleaseAppearance();
    m_bAnimationDone = false;
    CRect rc;
    CalcPlacementRect(rc);
    if (rc.IsRectEmpty() || !::IsWindow(self))
        return false;
    if (rc.TopLeft() != old.TopLeft() && m_wndShadow.GetSafeHwnd() != NULL)
        m_wndShadow.DestroyWindow();
    ApplyWindowRegion();
    // The type must be chosen before StartAnimation; the final size and position are applied after
    // the layout, without activating the menu.
    m_nAnimationType = g_bAnimateExpanding ? atExpand : atInstant;
    StartAnimation();
    if (!::IsWindow(self))
        return false;
    RecalcLayout();
    SetWindowPos(NULL, rc.left, rc.top, rc.Width(), rc.Height(), SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    return ::IsWindow(self) != FALSE;
}

// An ordinary item ends the tracking with its id. With a customize site there are two special
// cases: a child of a suitable drop-down first hands its command to the parent, and a colour
// drop-down ends with 0 and is activated through the site.
void CExtPopupMenuWnd::ExecuteItem(MENUITEMDATA& item)
{
    ShowKeyTips(false);
    if (!IsFadeOutEnabled() && m_wndShadow.GetSafeHwnd() != NULL)
        m_wndShadow.DestroyWindow();
    CExtCustomizeCmdTreeNode* node = item.m_pNode;
    CExtCustomizeSite* site = node != NULL ? CExtCustomizeSite::FindCustomizeSite(m_hWndCmdReceiver) : NULL;
    if (node != NULL && site != NULL)
    {
        const DWORD flags = node->GetFlags();
        const DWORD idNode = CExtCustomizeCmdTreeNode::flagSeparatedDropDown;
        const DWORD colour = CExtCustomizeCmdTreeNode::flagColorPopup;
        if (item.IsExecutable() && (flags & (colour | idNode)) == 0)
        {
            CExtCustomizeCmdTreeNode* parent = node->GetParentNode();
            const DWORD pf = parent != NULL ? parent->GetFlags() : 0;
            // Both bits must be set in the parent, so the masked value is compared with the mask;
            // testing it for nonzero would let through a parent with only one of them.
            if (parent != NULL &&
                (pf & (idNode | CExtCustomizeCmdTreeNode::flagAutoChangeId)) ==
                    (idNode | CExtCustomizeCmdTreeNode::flagAutoChangeId) &&
                (pf & colour) == 0)
                ShowChosenChild(parent, node, m_hWndCmdReceiver);
        }
        else if (!item.IsExecutable() && (flags & (colour | idNode)) == (colour | idNode))
        {
            // The site acts once the tree is closed; the item may be gone
            // with its menu by then, so the site gets its address as a key.
            LPVOID key = &item;
            EndTracking(0, NULL);
            // The site is checked again because the closing runs other code, and its query can
            // still refuse the activation.
            if (CExtCustomizeSite::IsLiveSite(site) && site->OnCmdNodeQueryActivation(NULL, node, key, true))
                site->OnCmdNodeActivate(NULL, node, key, true);
            return;
        }
    }
    const UINT id = item.IsPopup() && node != NULL ? node->GetCmdID(true) : item.GetCmdID();
    EndTracking(id, item.m_hWndCmdReceiver);
}

// Stores the result, hides and closes the tree, then delivers the command. Window handles, flags
// and the command are copied first, since the messages sent on the way can destroy the menu; after
// the closed notice, members are read only when a liveness test has passed.
bool CExtPopupMenuWnd::EndTracking(UINT nCmdID, HWND hWndDeliver)
{
    const HWND self = m_hWnd;
    ShowKeyTips(false);
    const bool customize = IsCustomizeMode();
    const bool fades = IsFadeOutEnabled();
    const DWORD flags = m_dwTrackFlags;
    if (!fades && m_wndShadow.GetSafeHwnd() != NULL)
        m_wndShadow.DestroyWindow();
    // Written before the closed notice and the command go out, so their handlers find the result
    // set. 0 stands for no command.
    if (UINT* result = g_PopupMenuSite.GetResultPointer())
        *result = nCmdID;
    CExtCmdItem* cmd = NULL;
    if (nCmdID != 0 && (flags & kTrackResultOnly) == 0)
        cmd = g_CmdManagerHolder->GetCommand(g_CmdManagerHolder->GetProfileNameForWnd(m_hWndCmdReceiver), nCmdID);
    CExtPopupMenuWnd* top = g_PopupMenuSite.GetTopMenu();
    const HWND topWnd = top != NULL ? top->GetSafeHwnd() : NULL;
    if (hWndDeliver == NULL)
        hWndDeliver = m_hWndCmdReceiver;
    if (!fades)
    {
        for (CExtPopupMenuWnd* menu = this; menu != NULL; menu = menu->m_pWndParentMenu)
            if (menu->GetSafeHwnd() != NULL)
                menu->ShowWindow(SW_HIDE);
        if (!g_PaintManagerHolder.m_bLayeredWindowsAvailable)
            CExtPaintManager::PumpPaintMessagesAll();
    }
    const HWND notify = m_hWndNotify;
    if (::IsWindow(notify))
        ::SendMessage(notify, g_nMsgNotifyMenuClosed, (WPARAM)nCmdID, (LPARAM)this);
    if (!fades)
    {
        // Posted, not sent: the top menu closes only when messages are next pumped, and this code
        // still has work to do.
        if (::IsWindow(topWnd))
            ::PostMessage(topWnd, WM_CLOSE, 0, 0);
        CExtPopupToolbarTracking::Get().BroadcastMenuClosed();
        if (CExtPopupToolbarTracking::Get().IsMenuBarKeyboardTracking())
            CExtPopupToolbarTracking::Get().CancelAllTracking();
    }
    const bool alive = self != NULL && ::IsWindow(self) && IsLiveMenu(this);
    if (::IsWindow(hWndDeliver) && (!alive || !customize))
    {
        if (cmd != NULL)
        {
            if ((flags & kTrackResultOnly) == 0)
            {
                // The tree is closed before the command runs, so its handler doesn't find it still
                // open; Deliver itself needs only the local copies.
                if (!fades)
                    g_PopupMenuSite.CloseTopMenu();
                cmd->Deliver(hWndDeliver);
            }
        }
        else
        {
            const bool stillAlive = self != NULL && ::IsWindow(self) && IsLiveMenu(this);
            // In a fading tree the end is handed down to the open submenu, which delivers the
            // command in its turn; returning its answer keeps the command from going out twice.
            if (stillAlive && fades && m_nCurIndex >= 0 && m_nCurIndex < GetItemCount() &&
                m_items[m_nCurIndex]->IsPopup() && m_items[m_nCurIndex]->m_pPopup != NULL &&
                m_items[m_nCurIndex]->m_pPopup->GetSafeHwnd() != NULL)
            {
                CExtPopupMenuWnd* child = m_items[m_nCurIndex]->m_pPopup;
                if (nCmdID == 0)
                    child->m_nFadeStepCount = -1;
                return child->EndTracking(nCmdID, hWndDeliver);
            }
            // Posted so that the handler runs after the closing. An id of 0 sends nothing.
            if ((flags & kTrackResultOnly) == 0 && nCmdID != 0)
                ::PostMessage(hWndDeliver, WM_COMMAND, (WPARAM)nCmdID, 0);
        }
        PlayMenuSound(3); // "MenuCommand"
    }
    if (self == NULL || !::IsWindow(self) || !IsLiveMenu(this))
        return true;
    if (fades)
        DestroyWindow();
    else
        g_PopupMenuSite.CloseTopMenu();
    return true;
}

void CExtPopupMenuWnd::ModalWait(UINT flags)
{
    // The tree deletes this object when it closes: after the loop only the
    // copies below are used.
    const HWND self = m_hWnd;
    CExtPopupMenuWnd* const menu = this;
    MSG msg;
    while (IsMenuTracking() && ::IsWindow(self))
    {
        // A quit request ends the wait; the program's own loop sees it again.
        if (::PeekMessage(&msg, NULL, WM_QUIT, WM_QUIT, PM_NOREMOVE))
            break;
        // Not WaitMessage: it sleeps on a message that a peek already saw, such
        // as a timer that came due during the quit check above, and the menu
        // would wait for good.
        ::MsgWaitForMultipleObjectsEx(0, NULL, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        PumpPendingMessages(g_bIdleWhileTracking);
    }
    if (CExtPopupToolbarTracking::Get().IsMenuBarKeyboardTracking() || (flags & kTrackStandalone) != 0)
        return;
    CExtPopupMenuSite* site = g_PopupMenuSiteSlot.Peek();
    // The saved address is only compared, never followed, so it may belong to a deleted menu. The
    // tree is closed only when this menu is still its top, not when another has taken its place.
    if (site != NULL && site->GetTopMenu() == menu)
        site->CloseTopMenu();
}
