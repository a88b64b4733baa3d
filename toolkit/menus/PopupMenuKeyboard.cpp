// Keyboard routing of an open menu tree: the site's thread keyboard hook, the
// key translator of the focus menu, the arrow-key target search and mnemonics.
#include "PopupMenuWnd.h"

#include "PopupAppearing.h"
#include "PopupMenuInplaceEdit.h"
#include "PopupMenuSite.h"
#include "PopupSeams.h"
#include "foundation/ExtKeyState.h"
#include "toolbars/ExtCustomizeCmdTreeNode.h"

// Shortest time in milliseconds between two accepted key presses. KeyboardHookProc swallows a
// faster one unless an in-place edit has the focus.
UINT CExtPopupMenuWnd::g_nKeyRepeatMinInterval = 20;
// Replaceable time source. It has to count milliseconds, since its differences are compared with
// g_nKeyRepeatMinInterval.
DWORD (*CExtPopupMenuWnd::g_pfnKeyClock)() = &::GetTickCount;
UINT CExtPopupMenuWnd::g_nMsgPopupNext = 0;
UINT CExtPopupMenuWnd::g_nMsgPopupPrev = 0;
const ACCEL CExtPopupMenuWnd::g_accelHelp = {FVIRTKEY, VK_F1, 0xE146};

namespace
{
// Time of the last accepted key press, shared by all menus. Swallowed repeats do not move it, so a
// held key still gets through once the interval has passed.
DWORD g_dwLastKeyDown = 0;

using zvtk::IsKeyDown;

// A split drop-down (an own command beside its list): Enter runs the command.
bool IsSplitDropDown(const CExtPopupMenuWnd::MENUITEMDATA& item)
{
    typedef CExtCustomizeCmdTreeNode Node;
    if (!item.IsPopup() || item.m_pNode == NULL)
        return false;
    const DWORD flags = item.m_pNode->GetFlags();
    // Both parts are needed. A separated drop-down that is neither a colour nor an undo/redo node
    // fails here and runs on Enter only if IsExecutable accepts it.
    return (flags & Node::flagSeparatedDropDown) != 0 && (flags & (Node::flagColorPopup | Node::flagUndoRedo)) != 0;
}

// An in-place edit of a menu has the focus.
bool IsMenuChildFocused(CExtPopupMenuWnd* menu)
{
    HWND focus = ::GetFocus();
    if (focus == NULL || (::GetWindowLong(focus, GWL_STYLE) & WS_CHILD) == 0)
        return false;
    HWND parent = ::GetParent(focus);
    if (menu != NULL)
        return parent == menu->GetSafeHwnd();
    // The permanent map is used because it holds the real menu objects and creates no temporary
    // wrapper for a foreign window.
    return DYNAMIC_DOWNCAST(CExtPopupMenuWnd, CWnd::FromHandlePermanent(parent)) != NULL;
}

// The deepest live menu of the open tree, following open submenus.
CExtPopupMenuWnd* DeepestLiveMenu(CExtPopupMenuWnd* top)
{
    CExtPopupMenuWnd* found = NULL;
    for (CExtPopupMenuWnd* menu = top; menu != NULL && CExtPopupMenuWnd::IsLiveMenu(menu);)
    {
        // A level without a window is not taken as the result, but the walk continues below it.
        if (::IsWindow(menu->GetSafeHwnd()))
            found = menu;
        const int cur = menu->m_nCurIndex;
        if (cur < 0 || cur >= menu->GetItemCount() || !menu->m_items[cur]->IsPopup())
            break;
        menu = menu->m_items[cur]->m_pPopup;
    }
    return found;
}
} // namespace

bool CExtPopupMenuWnd::IsModifierKeyDown(LPARAM keyData)
{
    // Bit 29 of a keystroke's lParam is the context code, set while Alt is down.
    if ((keyData & (1 << 29)) != 0)
        return true;
    static const int keys[] = {VK_MENU,     VK_RMENU, VK_LMENU,  VK_CONTROL, VK_RCONTROL,
                               VK_LCONTROL, VK_SHIFT, VK_RSHIFT, VK_LSHIFT};
    for (int vk : keys)
        if (IsKeyDown(vk))
            return true;
    return false;
}

// While the site holds a tree whose focus menu has no window, the focus goes
// to the deepest live menu; with none left the tree closes and takes its
// hooks with it, so no invisible menu holds the keyboard.
CExtPopupMenuWnd* CExtPopupMenuWnd::RecoverFocusMenu()
{
    CExtPopupMenuSite& site = g_PopupMenuSite;
    // NULL during closing keeps a key from putting the focus back into a tree that is going away.
    if (site.IsEmpty() || site.IsClosing())
        return NULL;
    CExtPopupMenuWnd* focus = site.GetFocusMenu();
    if (focus != NULL && IsLiveMenu(focus) && ::IsWindow(focus->GetSafeHwnd()))
        return focus;
    CExtPopupMenuWnd* deepest = DeepestLiveMenu(site.GetTopMenu());
    if (deepest != NULL)
    {
        site.SetFocusMenu(deepest);
        return deepest;
    }
    site.CloseTopMenu();
    return NULL;
}

// Returning 1 swallows the key, so the window behind the menu does not receive it; CallNextHookEx
// lets it through. Keys are handled in a fixed order: tear-off tracker, live focus menu, then the
// leftovers of a tree that has no live menu.
LRESULT CALLBACK CExtPopupMenuWnd::KeyboardHookProc(int nCode, WPARAM wParam, LPARAM lParam)
{
    CExtPopupMenuSite* site = g_PopupMenuSiteSlot.Peek();
    const HHOOK next = site != NULL ? site->GetKeyboardHook() : NULL;
    if (nCode != HC_ACTION || site == NULL)
        return ::CallNextHookEx(next, nCode, wParam, lParam);
    // A tear-off drag sees every key first, a key-up too: any key ends it.
    if (TEAROFFNOTIFICATON* tracker = GetTearOffTracker())
        if (tracker->FilterKey((UINT)wParam, LOWORD(lParam), HIWORD(lParam)))
            return 1;
    CExtPopupMenuWnd* focus = RecoverFocusMenu();
    if (focus != NULL)
    {
        // Bit 31 marks a key-up. Menus act on key-down only, so releases are swallowed while a
        // menu is live.
        if ((lParam & 0x80000000) != 0)
            return 1;
        const DWORD now = g_pfnKeyClock();
        // The absolute difference also copes with a wrapped tick counter: from 0xFFFFFFF0 to 5 it
        // gives 0xFFFFFFEB, far above the interval, so the key is accepted.
        const DWORD elapsed = now >= g_dwLastKeyDown ? now - g_dwLastKeyDown : g_dwLastKeyDown - now;
        // Typing into an in-place edit is exempt, otherwise fast keystrokes would lose characters.
        if (elapsed < g_nKeyRepeatMinInterval && !IsMenuChildFocused(NULL))
            return 1;
        g_dwLastKeyDown = now;
        bool bPassOn = false;
        // The low word of lParam is the repeat count, the high word the scan code with its flags.
        const bool eaten = focus->TranslateKeyboardEvent((UINT)wParam, LOWORD(lParam), HIWORD(lParam), bPassOn);
        // Only a key that was not eaten and is marked bPassOn goes on. The hook handle is read
        // again because the translation can end the tree.
        if (!eaten && bPassOn)
            return ::CallNextHookEx(site->GetKeyboardHook(), nCode, wParam, lParam);
        return 1;
    }
    // No live menu: the hook goes with the tree, so only the key that found it
    // dying is swallowed; a modifier's key-up ends what is left and passes on.
    if (CExtPopupToolbarTracking::Get().IsMenuBarKeyboardTracking())
        return 1;
    if ((lParam & 0x80000000) != 0 && IsModifierKeyDown(lParam))
    {
        CancelMenuTracking();
        return ::CallNextHookEx(site->GetKeyboardHook(), nCode, wParam, lParam);
    }
    return 1;
}

// Gives KeyEnter its target when nothing is selected; the first item flagged as default wins, and
// -1 means there is none.
int CExtPopupMenuWnd::FindDefaultItem() const
{
    for (int i = 0; i < GetItemCount(); ++i)
        if (!m_items[i]->IsSeparator() && (m_items[i]->m_nState3 & MENUITEMDATA::kDefault) != 0)
            return i;
    return -1;
}

// Turns a navigation code into an item index, kHitExpand when the hidden items must be shown
// first, or -1 for no target. Code -101 keeps the current item, -102 and -103 step to the next and
// previous item, -104 and -105 to the next and previous row; -100 asks for no item. It only
// searches; SelectNavigationTarget carries out the result.
int CExtPopupMenuWnd::FindNavigationTarget(int nCode)
{
    const int count = GetItemCount();
    bool mayExpand = false;
    if (m_bHasHiddenItems && !m_bExpanded)
    {
        bool anyDisplayed = false;
        // With not a single item displayed there is nothing to step to, so every code leads to
        // expansion.
        for (int i = 0; i < count && !anyDisplayed; ++i)
            anyDisplayed = m_items[i]->IsDisplayed();
        if (!anyDisplayed)
            return kHitExpand;
        mayExpand = true;
    }
    const int none = mayExpand ? kHitExpand : -1;
    if (nCode == -100 || count == 0)
        return none;
    const int cur = m_nCurIndex >= 0 && m_nCurIndex < count ? m_nCurIndex : -1;
    if (nCode == -101 && cur >= 0)
        return cur;
    // Without a current item each of these moves, backward ones too, starts at the first
    // selectable item.
    if (cur < 0 && (nCode == -101 || nCode == -102 || nCode == -103 || nCode == -104 || nCode == -105))
    {
        const int first = GetFirstSelectableIndex();
        return first >= 0 ? first : none;
    }
    // Every other code needs a current item (Page Up and Down find nothing).
    if (cur < 0)
        return -1;
    const bool iconOnly = (m_items[cur]->m_nState3 & MENUITEMDATA::kIconOnly) != 0;
    // Row moves make sense only from an icon-only item in a menu of at least two items; elsewhere
    // they become single steps.
    if ((nCode == -104 || nCode == -105) && (!iconOnly || count < 2))
        nCode = nCode == -104 ? -102 : -103;
    if (nCode == -102)
    {
        // Forward search first, then expansion, and only then the wrap to the top. With five
        // items, the current one 3 and item 4 not selectable, a menu that can expand returns
        // kHitExpand, while another one tries 0, 1 and 2.
        for (int i = cur + 1; i < count; ++i)
            if (IsItemSelectable(i))
                return i;
        if (mayExpand)
            return kHitExpand;
        for (int i = 0; i < cur; ++i)
            if (IsItemSelectable(i))
                return i;
        return -1;
    }
    if (nCode == -103)
    {
        // Moving back wraps to the end at once and does not ask for expansion.
        for (int i = cur - 1; i >= 0; --i)
            if (IsItemSelectable(i))
                return i;
        for (int i = count - 1; i > cur; --i)
            if (IsItemSelectable(i))
                return i;
        return -1;
    }
    if (nCode == -104 || nCode == -105)
        return FindRowTarget(nCode == -104, cur, none);
    return -1;
}

// Finds the item above or below cur in a layout where a displayed item with the wrap flag ends its
// row. The neighbouring row is bounded as start to end first, then searched by horizontal
// position. It does not wrap around: beyond the first or last row the result is none.
int CExtPopupMenuWnd::FindRowTarget(bool bNext, int cur, int none)
{
    const int count = GetItemCount();
    RECT rcCur;
    if (!GetItemRect(cur, &rcCur))
        return none;
    int start = -1, end = -1;
    if (bNext)
    {
        // With displayed items 0 to 5 and wraps at 2 and 5, cur 1 stops at 2, so the next row is 3
        // to 5.
        int i = cur;
        while (i < count && !(m_items[i]->IsDisplayed() && GetItemWrap(i)))
            ++i;
        start = i + 1;
        end = start;
        while (end < count && !(m_items[end]->IsDisplayed() && GetItemWrap(end)))
            ++end;
        // The last row may lack a closing wrap flag; it then ends at the last item.
        end = end < count ? end : count - 1;
    }
    else
    {
        // In the same layout cur 4 walks back to the wrap at 2, which ends the previous row, and
        // start moves down to 0.
        int i = cur - 1;
        while (i >= 0 && !(m_items[i]->IsDisplayed() && GetItemWrap(i)))
            --i;
        if (i < 0)
            return none;
        end = i;
        start = i - 1;
        while (start >= 0 && !(m_items[start]->IsDisplayed() && GetItemWrap(start)))
            --start;
        ++start;
    }
    // From the last row start lies past the end of the list, which means there is no row below.
    if (start >= count || start > end)
        return none;
    int fallback = -1;
    if (bNext)
    {
        // Takes the first selectable item whose left edge is at or right of the current one's. If
        // the row is too short, fallback holds its last selectable item.
        for (int i = start; i <= end; ++i)
        {
            RECT rc;
            if (!IsItemSelectable(i) || !GetItemRect(i, &rc))
                continue;
            if (rc.left >= rcCur.left)
                return i;
            fallback = i;
        }
    }
    else
    {
        // Mirrors the downward search: from the right end, the first item whose right edge does
        // not exceed the current one's, else the leftmost selectable item.
        for (int i = end; i >= start; --i)
        {
            RECT rc;
            if (!IsItemSelectable(i) || !GetItemRect(i, &rc))
                continue;
            if (rc.right <= rcCur.right)
                return i;
            fallback = i;
        }
    }
    return fallback >= 0 ? fallback : none;
}

void CExtPopupMenuWnd::SelectNavigationTarget(int nCode)
{
    // The handle is copied because selecting or expanding can destroy the menu and delete this
    // object, after which m_hWnd must not be read. The other methods here keep a copy for the same
    // reason and return as soon as the window or the object is gone.
    const HWND self = m_hWnd;
    const int target = FindNavigationTarget(nCode);
    if (GetItemCount() > 0 && target >= 0)
    {
        if (target != m_nCurIndex)
            SetCurrentItem(target, false, true, true);
        return;
    }
    if (target != kHitExpand)
        return;
    // The index is saved before expanding and selected again afterwards, so the following search
    // starts from the item the user was on.
    const int remembered = m_nCurIndex;
    ExpandMenu();
    if (!::IsWindow(self) || !IsLiveMenu(this))
        return;
    const bool animating = g_PopupMenuSite.GetAnimatingMenu() != NULL;
    if (remembered >= 0)
        SetCurrentItem(remembered, false, !animating, true);
    if (!::IsWindow(self) || !IsLiveMenu(this))
        return;
    // Looks for the next item now that the hidden ones are shown. A result of 0 or less counts as
    // no forward step: from the last of four selectable items the search wraps to 0, and the
    // selection stays on 3.
    int next = FindNavigationTarget(-102);
    if (next <= 0)
        next = remembered;
    if (next >= 0 && next != m_nCurIndex)
        SetCurrentItem(next, false, !animating, true);
}

// True means the key is finished: either the receiver marked it handled, or the menu died while
// the receiver ran. In both cases the caller must not go on with this menu.
bool CExtPopupMenuWnd::OfferKeyboardEvent(UINT nVirtualKey, UINT nRepeatCount, UINT nKeyFlags, bool& bPassOn)
{
    const HWND self = m_hWnd;
    if (g_nMsgTranslateKeyboardEvent == 0 || !::IsWindow(m_hWndCmdReceiver))
        return false;
    // The record lives on the stack, which works because SendMessage returns only after the
    // receiver is done; the receiver must not keep the pointer.
    TRANSLATE_KEYBOARD_EVENT_DATA data = {this, (BYTE)(bPassOn ? TRANSLATE_KEYBOARD_EVENT_DATA::kPassOn : 0),
                                          nVirtualKey, nRepeatCount, nKeyFlags};
    ::SendMessage(m_hWndCmdReceiver, g_nMsgTranslateKeyboardEvent, (WPARAM)&data, 0);
    if ((data.m_nFlags & TRANSLATE_KEYBOARD_EVENT_DATA::kHandled) != 0)
    {
        bPassOn = (data.m_nFlags & TRANSLATE_KEYBOARD_EVENT_DATA::kPassOn) != 0;
        return true;
    }
    return !::IsWindow(self) || !IsLiveMenu(this);
}

// In a submenu the parent's item is reset and selected again; in a top menu the step goes to the
// menu bar instead.
void CExtPopupMenuWnd::GoBackOneLevel()
{
    const HWND self = m_hWnd;
    CExtPopupMenuWnd* parent = m_pWndParentMenu;
    if (parent != NULL)
    {
        const HWND hParent = parent->m_hWnd;
        parent->TakeFocus();
        // Read before the reset, which may change the parent's current index.
        const int index = parent->m_nCurIndex;
        parent->ResetCurrentItem(false, true, false);
        if (::IsWindow(hParent) && IsLiveMenu(parent))
            parent->SetCurrentItem(index, false, true, true);
        // This menu may not survive the parent's reselection; it takes the focus back only if it
        // did.
        if (::IsWindow(self) && IsLiveMenu(this))
            TakeFocus();
        return;
    }
    PostBarStep(false);
}

void CExtPopupMenuWnd::PostBarStep(bool bNext)
{
    if (!CExtPopupToolbarTracking::Get().IsMenuBarKeyboardTracking())
        return;
    // Left and Right were already exchanged for a right-to-left menu: a
    // second exchange here would send the menu bar the wrong way.
    if (::IsWindow(m_hWndCmdReceiver))
        ::PostMessage(m_hWndCmdReceiver, bNext ? g_nMsgPopupNext : g_nMsgPopupPrev, 0, (LPARAM)this);
}

// Runs an item chosen by Enter or its mnemonic; false when the menu died.
bool CExtPopupMenuWnd::ActivateItem(int index, bool bRequireFocus, bool bSplitRuns)
{
    // The branches go from special to general: in-place edit, item callback, submenu to open, and
    // finally a command. Callers may touch the menu again only after true.
    const HWND self = m_hWnd;
    MENUITEMDATA& item = *m_items[index];
    if (item.IsInplace())
    {
        if (item.m_pWndInplace == NULL || !item.m_pWndInplace->IsWindowEnabled())
            return true;
        RECT rcItem, rcEdit;
        // The edit is placed over its field from the current item rectangle before it gets the
        // focus, as the layout may have changed since it was last shown.
        if (GetItemRect(index, &rcItem))
        {
            item.GetInplaceEditRect(&rcEdit, &rcItem, IsRightToLeft());
            item.m_pWndInplace->SetWindowPos(NULL, rcEdit.left, rcEdit.top, rcEdit.right - rcEdit.left,
                                             rcEdit.bottom - rcEdit.top, 0x254);
            item.m_pWndInplace->SetFocus();
        }
        return ::IsWindow(self);
    }
    // In context help mode the callback is skipped and the item goes on to the branches below.
    if (item.HasCallback() && !IsContextHelpMode())
    {
        RunItemCallback(index);
        return ::IsWindow(self) && IsLiveMenu(this);
    }
    // A submenu without a runnable command opens instead. With bSplitRuns, which KeyEnter passes,
    // a split drop-down is let through to its command.
    if (item.IsPopup() && !item.IsExecutable() && !(bSplitRuns && IsSplitDropDown(item)))
    {
        // A child that already has a window is left as it is.
        if (item.m_pPopup == NULL || item.m_pPopup->GetSafeHwnd() == NULL)
        {
            HoverItem(-1);
            if (::IsWindow(self) && IsLiveMenu(this))
                SetCurrentItem(index, true, true, true);
        }
        return ::IsWindow(self) && IsLiveMenu(this);
    }
    // The mnemonic path asks for this: if another menu holds the focus by now, nothing runs.
    if (bRequireFocus && GetFocusMenu() != this)
        return true;
    // A hook that returns true has taken over the command, so the tree is not marked as done and
    // ExecuteItem is skipped.
    if (item.GetCmdID() != 0 && item.m_pCbCommandHook != NULL && item.m_pCbCommandHook(this, &item))
        return ::IsWindow(self) && IsLiveMenu(this);
    MarkTreeDone();
    ExecuteItem(item);
    // False whatever the command did, since the tree has been marked as done and must not be used
    // any more.
    return false;
}

// Returns true when the key is used up. False with bPassOn set hands it to the next hook, and
// false alone still lets KeyboardHookProc swallow it.
bool CExtPopupMenuWnd::TranslateKeyboardEvent(UINT nVirtualKey, UINT nRepeatCount, UINT nKeyFlags, bool& bPassOn)
{
    const HWND self = m_hWnd;
    CExtPopupMenuSite& site = g_PopupMenuSite;
    // Keys arriving during an animation, a resize or the closing of the tree are used up without
    // effect, because item positions and the selection are not settled then.
    if (self == NULL || !::IsWindow(self) || !m_bAnimationDone || IsResizing() || site.IsClosing() || site.IsEmpty() ||
        site.GetAnimatingMenu() != NULL)
        return true;

    // The receiver may take the key over; only sent from this thread's hook.
    if (OfferKeyboardEvent(nVirtualKey, nRepeatCount, nKeyFlags, bPassOn))
        return true;

    const bool alt = IsKeyDown(VK_MENU), ctrl = IsKeyDown(VK_CONTROL), shift = IsKeyDown(VK_SHIFT);
    const int count = GetItemCount();
    int cur = m_nCurIndex >= 0 && m_nCurIndex < count ? m_nCurIndex : -1;

    // While an edit of this menu has the focus, keys belong to the edit and not to navigation.
    // Enter on an in-place item is the exception and goes on to KeyEnter.
    if (IsMenuChildFocused(this) && !(nVirtualKey == VK_RETURN && cur >= 0 && m_items[cur]->IsInplace()))
    {
        HWND edit = ::GetFocus();
        if (alt)
            ::PostMessage(self, WM_CANCELMODE, 0, 0);
        else if (nVirtualKey == VK_ESCAPE)
            ::SetFocus(self);
        else if (ctrl && (nVirtualKey == VK_INSERT || nVirtualKey == 'C'))
            ::SendMessage(edit, WM_COPY, 0, 0);
        else if ((ctrl && nVirtualKey == 'X') || (shift && nVirtualKey == VK_DELETE))
            ::SendMessage(edit, WM_CUT, 0, 0);
        else if ((ctrl && nVirtualKey == 'V') || (shift && nVirtualKey == VK_INSERT))
            ::SendMessage(edit, WM_PASTE, 0, 0);
        else if (nVirtualKey == VK_DELETE && !shift && CInPlaceEditWnd::g_nMsgDeleteSelection != 0)
            ::SendMessage(edit, CInPlaceEditWnd::g_nMsgDeleteSelection, 0, 0);
        else if (ctrl && nVirtualKey == 'A' && CInPlaceEditWnd::g_nMsgSelectAll != 0)
            ::SendMessage(edit, CInPlaceEditWnd::g_nMsgSelectAll, 0, 0);
        else
        {
            // Everything else, such as letters and arrows, has to reach the edit as normal input.
            bPassOn = true;
            return false;
        }
        return true;
    }

    const bool rows = IsRowLayout();
    // Tab is rewritten as an arrow key to share the navigation below: sideways from a button-style
    // item in a row layout, otherwise up or down.
    if (nVirtualKey == VK_TAB && !ctrl && !alt)
    {
        if (rows && cur >= 0 && GetItemButtonStyle(cur))
            nVirtualKey = shift ? VK_LEFT : VK_RIGHT;
        else
            nVirtualKey = shift ? VK_UP : VK_DOWN;
    }
    // From here on Left means back and Right means forward: the physical Left key of a
    // right-to-left menu arrives as VK_RIGHT.
    if (IsRightToLeft() && (nVirtualKey == VK_LEFT || nVirtualKey == VK_RIGHT))
        nVirtualKey = nVirtualKey == VK_LEFT ? VK_RIGHT : VK_LEFT;
    const bool iconOnly = cur >= 0 && (m_items[cur]->m_nState3 & MENUITEMDATA::kIconOnly) != 0;

    switch (nVirtualKey)
    {
    case VK_MENU:
        EndTracking(0, NULL);
        return true;
    case VK_ESCAPE:
        if (m_pWndParentMenu == NULL)
            EndTracking(0, NULL);
        else
            GoBackOneLevel();
        return true;
    // Used up here so that a space does not reach the mnemonic search.
    case VK_SPACE:
        return true;
    case VK_PRIOR:
    case VK_NEXT:
        SelectNavigationTarget(nVirtualKey == VK_PRIOR ? -106 : -107);
        return true;
    case VK_LEFT:
        // A row layout with a current item steps sideways; other menus go back one level.
        if (rows && cur >= 0 && count > 0)
            SelectNavigationTarget(-103);
        else
            GoBackOneLevel();
        return true;
    case VK_UP:
        // Row moves apply only to icon-only items or when nothing is current; from other items Up
        // is a single step.
        SelectNavigationTarget(rows && (cur < 0 || iconOnly) ? -105 : -103);
        return true;
    case VK_DOWN:
        if (ctrl)
        {
            if (m_bHasHiddenItems)
                ExpandMenu();
            return true;
        }
        SelectNavigationTarget(rows && (cur < 0 || iconOnly) ? -104 : -102);
        return true;
    case VK_RIGHT:
        KeyRight(cur, false);
        return true;
    case VK_F4:
        // F4 opens the list of an in-place item only if it is closed and has no callback.
        if (cur >= 0 && m_items[cur]->IsPopup() && m_items[cur]->IsInplace() && !m_items[cur]->HasCallback() &&
            (m_items[cur]->m_pPopup == NULL || m_items[cur]->m_pPopup->GetSafeHwnd() == NULL))
            SetCurrentItem(cur, true, true, true);
        return true;
    case VK_RETURN:
        return KeyEnter(bPassOn);
    default:
        break;
    }
    return TranslateMnemonic(nVirtualKey, ctrl, shift, bPassOn);
}

// Shared by Right and by Enter on a submenu. Right may move on along the menu bar, while
// bFromEnter rules that out, so Enter on a submenu only opens it.
void CExtPopupMenuWnd::KeyRight(int cur, bool bFromEnter)
{
    if (IsRowLayout() && cur >= 0 && !m_items[cur]->IsPopup())
    {
        SelectNavigationTarget(-102);
        return;
    }
    if (cur < 0)
    {
        if (GetItemCount() > 0 && !bFromEnter)
            PostBarStep(true);
        return;
    }
    MENUITEMDATA& item = *m_items[cur];
    if (item.IsPopup())
    {
        if (item.m_pPopup != NULL && item.m_pPopup->GetSafeHwnd() != NULL)
            return;
        const HWND self = m_hWnd;
        // HoverItem can end the menu, hence the test before the submenu is opened.
        HoverItem(-1);
        if (::IsWindow(self) && IsLiveMenu(this))
            SetCurrentItem(cur, true, true, true);
        return;
    }
    if (!bFromEnter)
        PostBarStep(true);
}

bool CExtPopupMenuWnd::KeyEnter(bool& bPassOn)
{
    const HWND self = m_hWnd;
    // With nothing selected Enter goes to the default item; without one the key is used up and
    // nothing runs.
    if (m_nCurIndex < 0 || m_nCurIndex >= GetItemCount())
    {
        const int def = FindDefaultItem();
        if (def < 0)
            return true;
        SetCurrentItem(def, false, true, true);
        if (!::IsWindow(self) || !IsLiveMenu(this))
            return true;
    }
    // Read again, because the selection above may have changed the index.
    const int cur = m_nCurIndex;
    if (cur < 0 || cur >= GetItemCount())
        return true;
    MENUITEMDATA& item = *m_items[cur];
    if (item.IsInplace())
    {
        if (item.m_pWndInplace == NULL || !item.m_pWndInplace->IsWindowEnabled())
            return true;
        // A visible edit handles Enter itself, so the key is passed on; a hidden one is first
        // shown and focused by ActivateItem.
        if (item.m_pWndInplace->IsWindowVisible())
        {
            bPassOn = true;
            return false;
        }
        ActivateItem(cur, false);
        return true;
    }
    // A split drop-down is kept out of this branch so that Enter runs its command below and does
    // not open its list.
    if (item.IsPopup() && !item.IsExecutable() && !IsSplitDropDown(item))
    {
        KeyRight(cur, true);
        return true;
    }
    ActivateItem(cur, false, true);
    return true;
}

bool CExtPopupMenuWnd::TranslateHelpKey(UINT nVirtualKey, bool& bPassOn)
{
    const ACCEL* help = GetItemHelpAccel();
    const int cur = m_nCurIndex;
    if (help == NULL || cur < 0 || cur >= GetItemCount() || nVirtualKey != help->key)
        return false;
    const BYTE mods =
        (IsKeyDown(VK_MENU) ? FALT : 0) | (IsKeyDown(VK_CONTROL) ? FCONTROL : 0) | (IsKeyDown(VK_SHIFT) ? FSHIFT : 0);
    // The modifiers must match exactly: for an accelerator with none, F1 fits but Alt+F1 does not.
    // The mask drops other fVirt bits such as FVIRTKEY.
    if (mods != (help->fVirt & (FALT | FCONTROL | FSHIFT)))
        return false;
    const MENUITEMDATA& item = *m_items[cur];
    if (item.IsSeparator() || item.IsPopup() || item.HasCallback())
        return false;
    // Copied before EndTracking, since the item may be gone once the tree has closed.
    const UINT id = item.GetCmdID();
    bPassOn = false;
    EndTracking(0, NULL);
    if (CWinApp* app = AfxGetApp())
        app->WinHelp(id, HELP_CONTEXT);
    return true;
}

// Tries a key tip first, then the mnemonic of an item, then the help key. An item that shares its
// character with others is only selected, so pressing the key again moves on to the next one.
bool CExtPopupMenuWnd::TranslateMnemonic(UINT nVirtualKey, bool ctrl, bool shift, bool& bPassOn)
{
    const bool keyTipKey = (nVirtualKey >= 'A' && nVirtualKey <= 'Z') || (nVirtualKey >= '0' && nVirtualKey <= '9');
    if (keyTipKey && IsKeyTipMode() && ProcessKeyTipKey(nVirtualKey))
        return true;
    if (shift || ctrl)
        return false;
    BYTE state[256];
    if (!::GetKeyboardState(state))
        return false;
    WCHAR text[4] = {};
    const UINT scan = ::MapVirtualKey(nVirtualKey, 0);
    // Exactly one character is required. Keys that produce none, such as F1, and dead keys can
    // only be the help key.
    if (::ToUnicodeEx(nVirtualKey, scan, state, text, 1, 1, ::GetKeyboardLayout(::GetCurrentThreadId())) != 1)
        return TranslateHelpKey(nVirtualKey, bPassOn);
    const HWND self = m_hWnd;
    const int cur = m_nCurIndex;
    const int found = FindItemByMnemonic(text[0], cur, true, false);
    if (found < 0)
    {
        // The current item alone has that character: it acts.
        if (cur >= 0 && cur < GetItemCount() && m_items[cur]->HasMnemonic() &&
            m_items[cur]->GetMnemonic() == (WCHAR)(UINT_PTR)::CharUpperW((LPWSTR)(UINT_PTR)text[0]))
        {
            ActivateItem(cur, true);
            return true;
        }
        return TranslateHelpKey(nVirtualKey, bPassOn);
    }
    // The search continues from the found item: if it finds nothing or comes back to the same
    // item, the character is unique. With 'S' on items 1 and 4, starting at 1 finds 4, so it is
    // not.
    const bool unique =
        FindItemByMnemonic(text[0], found, true, false) < 0 || FindItemByMnemonic(text[0], found, true, false) == found;
    const bool hidden = !m_items[found]->IsDisplayed();
    if (hidden && (!m_bHasHiddenItems || m_bExpanded))
        return false;
    // A hidden command that its mnemonic names alone runs without showing the rest.
    if (hidden && (m_items[found]->IsPopup() || !unique))
    {
        KillTimer(kExpandHoverTimer);
        KillTimer(666);
        // Animation is switched off for this one call so the items are in place when the selection
        // follows; the setting is restored right after.
        const bool animate = g_bAnimateExpanding;
        g_bAnimateExpanding = false;
        ExpandMenu();
        g_bAnimateExpanding = animate;
        if (!::IsWindow(self) || !IsLiveMenu(this))
            return true;
        // Marks the expansion as finished at once. TranslateKeyboardEvent ignores keys while this
        // flag is false or the site has an animating menu.
        m_bAnimationDone = true;
        g_PopupMenuSite.SetAnimatingMenu(NULL);
        MarkAppearing(false);
        Invalidate();
    }
    if (found != m_nCurIndex)
    {
        // A submenu is opened together with its selection, which is why it needs no further
        // activation below.
        SetCurrentItem(found, m_items[found]->IsPopup(), true, true);
        if (!::IsWindow(self) || !IsLiveMenu(this))
            return true;
    }
    if (!unique || found >= GetItemCount())
        return true;
    if (m_items[found]->IsPopup() && !m_items[found]->IsExecutable())
        return true;
    ActivateItem(found, true);
    return true;
}
