// The item interface of a popup menu: positions, texts, states, insertion,
// removal, searching and export to a Win32 menu.
#include "PopupMenuWnd.h"
#include "ExtLocalStatic.h"

#include "ExtCmdManager.h"
#include "toolbars/ExtCustomizeCmdTreeNode.h"

namespace
{
// Keeps the menu's array of items and answers for it by position: lookup, state bits, insertion,
// removal, search, export and command update. The array holds pointers and the menu owns the
// items, so removing one also deletes it. Most calls treat a bad position as a harmless miss,
// while GetItem throws. Inserting and deleting end in SyncItems, and removals also clear the
// current index, since it could point at another item afterwards. The CmdUI methods at the end
// write the same state bits the position methods use.
CExtCmdIcon& SharedEmptyIcon()
{
    static CExtLocalStatic<CExtCmdIcon> s_empty("popup-menu empty icon");
    CExtCmdIcon& empty = s_empty.Get();
    // Callers get a writable reference to one shared object, so it is emptied each time to drop
    // anything an earlier caller put in. It should not be kept or filled.
    empty.Empty();
    return empty;
}
} // namespace

// Throws on a bad position because a reference has no value for "no item". IsItemDisplayed and
// SetItemDisplayed inherit this.
CExtPopupMenuWnd::MENUITEMDATA& CExtPopupMenuWnd::GetItem(int pos)
{
    if (pos < 0 || pos >= GetItemCount())
        AfxThrowInvalidArgException();
    return *m_items[pos];
}

// Compares pointers, not contents: it finds this very item, or gives -1 when the item is not in
// this menu.
int CExtPopupMenuWnd::GetItemPos(const MENUITEMDATA* item) const
{
    for (int i = 0; i < GetItemCount(); ++i)
        if (m_items[i] == item)
            return i;
    return -1;
}

UINT CExtPopupMenuWnd::GetItemCmdID(int pos) const
{
    return (pos >= 0 && pos < GetItemCount()) ? m_items[pos]->GetCmdID() : 0;
}

CExtCmdIcon& CExtPopupMenuWnd::GetItemIcon(int pos)
{
    CExtCmdIcon* icon = (pos >= 0 && pos < GetItemCount()) ? m_items[pos]->GetIcon() : NULL;
    return icon != NULL ? *icon : SharedEmptyIcon();
}

CString CExtPopupMenuWnd::GetItemText(int pos) const
{
    return (pos >= 0 && pos < GetItemCount()) ? m_items[pos]->GetText() : CString();
}

CString CExtPopupMenuWnd::GetItemAccelText(int pos) const
{
    return (pos >= 0 && pos < GetItemCount()) ? m_items[pos]->GetAccelText() : CString();
}

// The search starts after the given position and does not wrap. A startAfter of -1 begins at 0 and
// 2 begins at 3, so passing the last hit back in walks through duplicates.
int CExtPopupMenuWnd::FindItemByCmdID(UINT id, int startAfter) const
{
    for (int i = startAfter < 0 ? 0 : startAfter + 1; i < GetItemCount(); ++i)
        if (m_items[i]->GetCmdID() == id)
            return i;
    return -1;
}

bool CExtPopupMenuWnd::SetItemIcon(int pos, const CExtCmdIcon& icon)
{
    return pos >= 0 && pos < GetItemCount() && m_items[pos]->SetIcon(icon);
}

bool CExtPopupMenuWnd::SetItemText(int pos, LPCTSTR text)
{
    if (pos < 0 || pos >= GetItemCount())
        return false;
    m_items[pos]->SetText(text);
    // The new text can need another width, so the item is measured again at once.
    m_items[pos]->Measure();
    return true;
}

bool CExtPopupMenuWnd::SetItemAccelText(int pos, LPCTSTR text)
{
    if (pos < 0 || pos >= GetItemCount())
        return false;
    // NULL is stored as an empty text.
    m_items[pos]->m_sAccelText = text != NULL ? text : _T("");
    return true;
}

CExtPopupMenuWnd* CExtPopupMenuWnd::GetItemPopup(int pos) const
{
    return (pos >= 0 && pos < GetItemCount() && m_items[pos]->IsPopup()) ? m_items[pos]->m_pPopup : NULL;
}

bool CExtPopupMenuWnd::IsItemDisplayed(int pos)
{
    return GetItem(pos).IsDisplayed();
}

void CExtPopupMenuWnd::SetItemDisplayed(int pos, bool displayed)
{
    MENUITEMDATA& item = GetItem(pos);
    // Only the forced bit changes. The separate kDisplayed bit is left alone, so clearing the
    // force does not by itself clear that one.
    if (displayed)
        item.m_nState1 |= MENUITEMDATA::kForcedDisplayed;
    else
        item.m_nState1 &= ~MENUITEMDATA::kForcedDisplayed;
    SyncItems();
}

bool CExtPopupMenuWnd::Bit1(int pos, BYTE bit) const
{
    return pos >= 0 && pos < GetItemCount() && (m_items[pos]->m_nState1 & bit) != 0;
}

bool CExtPopupMenuWnd::SetBit1(int pos, BYTE bit, bool on)
{
    if (pos < 0 || pos >= GetItemCount())
        return false;
    MENUITEMDATA& item = *m_items[pos];
    const BYTE old = item.m_nState1;
    item.m_nState1 = on ? (BYTE)(old | bit) : (BYTE)(old & ~bit);
    // Bold and button style affect the item's size, so it is measured again, but only when the bit
    // really flipped.
    if (old != item.m_nState1 && (bit == MENUITEMDATA::kBold || bit == MENUITEMDATA::kButtonStyle))
        item.Measure();
    return true;
}

bool CExtPopupMenuWnd::IsItemEnabled(int pos) const
{
    return pos >= 0 && pos < GetItemCount() && m_items[pos]->IsEnabled();
}

bool CExtPopupMenuWnd::EnableItem(int pos, bool on)
{
    if (pos < 0 || pos >= GetItemCount())
        return false;
    MENUITEMDATA& item = *m_items[pos];
    // Separators are skipped without an error: the call still returns true for them.
    if (!item.IsSeparator())
        item.m_nState2 =
            on ? (BYTE)(item.m_nState2 | MENUITEMDATA::kEnabled) : (BYTE)(item.m_nState2 & ~MENUITEMDATA::kEnabled);
    return true;
}

bool CExtPopupMenuWnd::IsItemDefault(int pos) const
{
    return pos >= 0 && pos < GetItemCount() && (m_items[pos]->m_nState3 & MENUITEMDATA::kDefault) != 0;
}

bool CExtPopupMenuWnd::SetItemDefault(int pos, bool on)
{
    if (pos < 0 || pos >= GetItemCount())
        return false;
    MENUITEMDATA& item = *m_items[pos];
    item.m_nState3 =
        on ? (BYTE)(item.m_nState3 | MENUITEMDATA::kDefault) : (BYTE)(item.m_nState3 & ~MENUITEMDATA::kDefault);
    // The default item is drawn bold, so both bits move together. Clearing the default also clears
    // a bold bit that was set on its own.
    return SetBit1(pos, MENUITEMDATA::kBold, on);
}

bool CExtPopupMenuWnd::GetItemUserMark(int pos) const
{
    return pos >= 0 && pos < GetItemCount() && (m_items[pos]->m_nState2 & MENUITEMDATA::kUserMark) != 0;
}

bool CExtPopupMenuWnd::SetItemUserMark(int pos, bool on)
{
    if (pos < 0 || pos >= GetItemCount())
        return false;
    MENUITEMDATA& item = *m_items[pos];
    item.m_nState2 =
        on ? (BYTE)(item.m_nState2 | MENUITEMDATA::kUserMark) : (BYTE)(item.m_nState2 & ~MENUITEMDATA::kUserMark);
    return true;
}

// Turns the caller's position into a real index. With 3 items, -1 and 3 both mean append and give
// 3, 1 stays 1, and 4 gives -1, which the insert methods report as failure.
int CExtPopupMenuWnd::ResolveInsertPos(int pos) const
{
    if (pos < 0 || pos == GetItemCount())
        return GetItemCount();
    return pos > GetItemCount() ? -1 : pos;
}

// A submenu with a parent is synchronized through that parent; a top-level menu, or one not yet
// attached, does it for itself.
void CExtPopupMenuWnd::InsertAndSync(MENUITEMDATA* item, int pos)
{
    InsertItemAt(pos, item);
    if (m_bTopLevel)
        SyncItems();
    else if (m_pWndParentMenu != NULL)
        m_pWndParentMenu->SyncItems();
    else
        SyncItems();
}

bool CExtPopupMenuWnd::InsertItem(UINT id, int pos, LPCTSTR text, const CExtCmdIcon* icon, HWND receiver)
{
    pos = ResolveInsertPos(pos);
    if (pos < 0)
        return false;
    MENUITEMDATA* item = new MENUITEMDATA(this);
    // The item's own receiver wins over the menu's; it also selects the command profile searched
    // below.
    item->m_hWndCmdReceiver = receiver != NULL ? receiver : m_hWndCmdReceiver;
    if (id == MENUITEMDATA::kSubmenuID)
    {
        CExtCmdIcon none;
        item->SetPopup(pos, text, icon != NULL ? *icon : none, NULL);
    }
    else if (id == 0)
        item->Measure();
    else if (id != 0)
    {
        // An ordinary ID must be a known command in the receiver's profile. InsertItemWithText has
        // no such condition.
        CExtCmdItem* cmd =
            g_CmdManagerHolder->GetCommand(g_CmdManagerHolder->GetProfileNameForWnd(item->m_hWndCmdReceiver), id);
        if (cmd == NULL || !item->UpdateFromCmd(*cmd, pos))
        {
            // The item is not in the array yet, so nobody else would delete it.
            delete item;
            return false;
        }
    }
    InsertAndSync(item, pos);
    return true;
}

bool CExtPopupMenuWnd::InsertItem(UINT id, int pos, LPCTSTR text, HICON icon, HWND receiver)
{
    // A NULL icon passes on as an empty wrapper, not as a null pointer.
    CExtCmdIcon wrapped;
    if (icon != NULL)
        wrapped.AssignFromHICON(icon, true);
    return InsertItem(id, pos, text, &wrapped, receiver);
}

// Builds the item from the caller's texts, icon and check state without looking up the command, so
// an ID that is not registered works too.
bool CExtPopupMenuWnd::InsertItemWithText(UINT id, int pos, LPCTSTR text, LPCTSTR accelText, const CExtCmdIcon& icon,
                                          int checkKind, HWND receiver)
{
    pos = ResolveInsertPos(pos);
    if (pos < 0)
        return false;
    MENUITEMDATA* item = new MENUITEMDATA(this);
    item->m_hWndCmdReceiver = receiver != NULL ? receiver : m_hWndCmdReceiver;
    // Marks the texts as the item's own rather than the command's.
    item->m_nState3 |= MENUITEMDATA::kOwnTexts;
    if (id == MENUITEMDATA::kSubmenuID)
    {
        CExtCmdIcon none;
        item->SetPopup(pos, text != NULL ? text : _T(""), none, NULL);
        item->SetIcon(icon);
    }
    else if (id == 0)
        item->Measure();
    else if (id != 0)
    {
        item->m_nCmdID = id;
        item->UpdateText(text);
        item->UpdateAccelText(accelText);
        // Runs after UpdateText, because the mnemonic belongs to the new text.
        item->UpdateMnemonic();
        item->SetIcon(icon);
        static const BYTE checkBits[4] = {0, MENUITEMDATA::kChecked, MENUITEMDATA::kIndeterminate,
                                          MENUITEMDATA::kRadio};
        // 1 sets checked, 2 indeterminate and 3 radio, one bit each. Other values set none and do
        // not reach the table.
        if (checkKind >= 1 && checkKind <= 3)
            item->m_nState2 |= checkBits[checkKind];
        item->Measure();
    }
    item->m_nState1 |= MENUITEMDATA::kDisplayed;
    item->m_nIndex = pos;
    InsertAndSync(item, pos);
    return true;
}

bool CExtPopupMenuWnd::InsertItemWithText(UINT id, int pos, LPCTSTR text, LPCTSTR accelText, HICON icon, int checkKind,
                                          HWND receiver)
{
    CExtCmdIcon wrapped;
    if (icon != NULL)
        wrapped.AssignFromHICON(icon, true);
    return InsertItemWithText(id, pos, text, accelText, wrapped, checkKind, receiver);
}

// On success the child belongs to the new item and is deleted with it. On failure nothing was
// taken over and the caller still holds the child.
bool CExtPopupMenuWnd::InsertPopup(CExtPopupMenuWnd* child, int pos, LPCTSTR text, const CExtCmdIcon& icon)
{
    pos = ResolveInsertPos(pos);
    if (pos < 0 || child == NULL)
        return false;
    // The child stops being a top-level menu, so items added to it later can be synchronized
    // through its parent.
    child->m_bTopLevel = false;
    MENUITEMDATA* item = new MENUITEMDATA(this);
    item->m_hWndCmdReceiver = m_hWndCmdReceiver;
    item->SetPopup(pos, text, icon, child);
    item->m_nState1 |= MENUITEMDATA::kDisplayed;
    InsertAndSync(item, pos);
    return true;
}

void CExtPopupMenuWnd::RemoveAllItems()
{
    while (m_items.GetSize() > 0)
    {
        MENUITEMDATA* item = m_items[m_items.GetSize() - 1];
        // The slot is removed before the item is deleted, so the array does not hold a dangling
        // pointer while destructors run.
        m_items.RemoveAt(m_items.GetSize() - 1);
        delete item; // deletes a child menu with it
    }
    m_nCurIndex = -1;
}

bool CExtPopupMenuWnd::DeleteItem(int pos)
{
    // A negative position addresses the whole menu: its items are built again from no source menu.
    if (pos < 0)
    {
        const bool ok = BuildItemsFromMenu(NULL, m_bTopLevel);
        SyncItems();
        return ok;
    }
    if (pos >= GetItemCount())
        return false;
    MENUITEMDATA* item = m_items[pos];
    // The child menu is reset before the item that owns it is deleted.
    if (item->m_pPopup != NULL)
        item->m_pPopup->BuildItemsFromMenu(NULL, false);
    m_items.RemoveAt(pos);
    delete item;
    m_nCurIndex = -1;
    SyncItems();
    return true;
}

int CExtPopupMenuWnd::RemoveSeparators()
{
    int removed = 0;
    // Runs backwards, so a removal shifts only positions that were already checked.
    for (int i = GetItemCount() - 1; i >= 0; --i)
        if (m_items[i]->IsSeparator())
        {
            MENUITEMDATA* item = m_items[i];
            m_items.RemoveAt(i);
            delete item;
            ++removed;
        }
    m_nCurIndex = -1;
    // Synchronizing is skipped when no separator was found.
    if (removed > 0)
        SyncItems();
    return removed;
}

// Finds the next usable item with this mnemonic. From position 2 of 5 it tries 3, 4, 0 and 1; the
// start item itself is not returned, so pressing the key again moves on to the next match.
int CExtPopupMenuWnd::FindItemByMnemonic(WCHAR ch, int startAfter, bool bWrap, bool bDisplayedOnly) const
{
    if (ch == L'0')
        return -1;
    // CharUpperW converts a single character when it is passed in place of the pointer, so f
    // becomes F. The comparison below is exact and relies on mnemonics being held in upper case.
    ch = (WCHAR)(UINT_PTR)::CharUpperW((LPWSTR)(UINT_PTR)ch);
    if (ch == 0)
        return -1;
    auto matches = [&](int i)
    {
        const MENUITEMDATA& item = *m_items[i];
        if (i == startAfter || !item.HasMnemonic() || item.GetMnemonic() != ch)
            return false;
        if (bDisplayedOnly && !item.IsDisplayed())
            return false;
        // Whether a submenu is usable is decided by its own disabled bit and by its command, if it
        // has one. Other items need the enabled or forced-enabled bit.
        if (item.IsPopup())
        {
            if ((item.m_nState1 & MENUITEMDATA::kPopupDisabled) != 0)
                return false;
            CExtCmdItem* cmd = item.GetCmd();
            return cmd == NULL || (cmd->m_dwStateFlags & CExtCmdItem::STATE_DISABLED) == 0;
        }
        return (item.m_nState2 & (MENUITEMDATA::kForcedEnabled | MENUITEMDATA::kEnabled)) != 0;
    };
    const int n = GetItemCount();
    for (int i = startAfter < 0 ? 0 : startAfter + 1; i < n; ++i)
        if (matches(i))
            return i;
    if (bWrap)
        for (int i = 0; i < n; ++i)
            if (matches(i))
                return i;
    for (int i = 0; i < startAfter && i < n; ++i)
        if (matches(i))
            return i;
    return -1;
}

// Matches the whole text exactly, including case. The search continues from the top after the last
// item but leaves out startAfter itself, so a sole match at that position gives -1.
int CExtPopupMenuWnd::FindItemByText(LPCTSTR text, int startAfter) const
{
    if (text == NULL || *text == 0)
        return -1;
    const int n = GetItemCount();
    for (int i = startAfter < 0 ? 0 : startAfter + 1; i < n; ++i)
        if (m_items[i]->GetText() == text)
            return i;
    for (int i = 0; i < startAfter && i < n; ++i)
        if (m_items[i]->GetText() == text)
            return i;
    return -1;
}

bool CExtPopupMenuWnd::AreAllItemsHidden() const
{
    // A hidden item with a callback counts as content, so a menu holding one is not reported as
    // all hidden.
    for (int i = 0; i < GetItemCount(); ++i)
        if (m_items[i]->IsDisplayed() || m_items[i]->HasCallback())
            return false;
    return true;
}

// Makes a new Win32 menu that the caller must destroy. Destroying it also destroys the submenus
// attached here.
HMENU CExtPopupMenuWnd::ExportToMenu(bool bDeep) const
{
    HMENU menu = ::CreatePopupMenu();
    if (menu == NULL)
        return NULL;
    for (int i = 0; i < GetItemCount(); ++i)
    {
        const MENUITEMDATA& item = *m_items[i];
        if (item.IsSeparator())
        {
            ::AppendMenu(menu, MF_SEPARATOR, 0, NULL);
            continue;
        }
        CString text = item.GetText();
        // Win32 menus separate the shortcut with a tab, so "Open" with Ctrl+O becomes
        // "Open\tCtrl+O". A track flag of this menu can leave the shortcut out.
        if (!item.GetAccelText().IsEmpty() && (m_dwTrackFlags & kTrackNoAccelTextExport) == 0)
            text += _T("\t") + item.GetAccelText();
        if (item.IsPopup())
        {
            // A shallow export, or an item without a child menu, still gets an empty submenu, so
            // the entry remains a popup.
            HMENU sub = (bDeep && item.m_pPopup != NULL) ? item.m_pPopup->ExportToMenu(true) : ::CreatePopupMenu();
            ::AppendMenu(menu, MF_STRING | MF_POPUP, (UINT_PTR)sub, text);
        }
        else
            ::AppendMenu(menu, MF_STRING, item.GetCmdID(), text);
    }
    return menu;
}

void CExtPopupMenuWnd::SetItemsCmdReceiver(HWND receiver, bool bThisLevelOnly)
{
    for (int i = 0; i < GetItemCount(); ++i)
    {
        MENUITEMDATA& item = *m_items[i];
        if (item.IsSeparator())
            continue;
        // The receiver of a popup item itself is not changed; only command items get the new one.
        if (item.IsPopup())
        {
            if (!bThisLevelOnly && item.m_pPopup != NULL)
                item.m_pPopup->SetItemsCmdReceiver(receiver, true);
            continue;
        }
        item.m_hWndCmdReceiver = receiver;
    }
}

// ---------------------------------------------------------------------------
// Command update

void CExtPopupMenuWnd::CExtPopupMenuCmdUI::Enable(BOOL bOn)
{
    // MFC reads this flag to learn that a handler decided the state, and would otherwise disable a
    // command without a handler. It is set before the early returns so that it counts for popups
    // and separators too.
    m_bEnableChanged = TRUE;
    // A popup can be disabled here only when it comes from a command node.
    if (m_pItem->IsPopup() && m_pItem->m_pNode == NULL)
        return;
    if (m_pItem->IsSeparator())
        return;
    // A forced-enabled item stays enabled whatever the handler asks.
    const bool on = bOn || (m_pItem->m_nState2 & MENUITEMDATA::kForcedEnabled) != 0;
    m_pItem->m_nState2 =
        on ? (BYTE)(m_pItem->m_nState2 | MENUITEMDATA::kEnabled) : (BYTE)(m_pItem->m_nState2 & ~MENUITEMDATA::kEnabled);
}

void CExtPopupMenuWnd::CExtPopupMenuCmdUI::SetCheck(int nCheck)
{
    if (m_pItem->IsPopup())
        return;
    BYTE& s = m_pItem->m_nState2;
    // 0 clears both bits, 1 sets only checked, and 2 sets checked and indeterminate together.
    s = nCheck >= 2 ? (BYTE)(s | MENUITEMDATA::kIndeterminate) : (BYTE)(s & ~MENUITEMDATA::kIndeterminate);
    s = nCheck != 0 ? (BYTE)(s | MENUITEMDATA::kChecked) : (BYTE)(s & ~MENUITEMDATA::kChecked);
}

void CExtPopupMenuWnd::CExtPopupMenuCmdUI::SetRadio(BOOL bOn)
{
    if (m_pItem->IsPopup())
        return;
    BYTE& s = m_pItem->m_nState2;
    // Changes the radio bit alone; the check bits are left to SetCheck.
    s = bOn ? (BYTE)(s | MENUITEMDATA::kRadio) : (BYTE)(s & ~MENUITEMDATA::kRadio);
}

void CExtPopupMenuWnd::CExtPopupMenuCmdUI::SetText(LPCTSTR text)
{
    if (text == NULL || m_pItem->IsPopup())
        return;
    m_pItem->SetText(text);
    // A menu built from the customize tree is built again from its nodes.
    if (CExtCustomizeCmdTreeNode* node = m_pItem->m_pNode)
    {
        // The node gets the text as well, otherwise a rebuilt menu would show the old one.
        node->SetTextInToolbar(text);
        node->SetTextInMenu(text);
    }
    // Comes last, so the size matches the text just set.
    m_pItem->Measure();
}
