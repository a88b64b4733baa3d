// Building and preparing menus: a tree root for a receiver, items from a
// Win32 menu, a menu resource or a command tree node, the MDI window list,
// the command-update pass, and the preparation half of TrackPopupMenu.
#include "PopupMenuWnd.h"

#include <afxadv.h>

#include "ExtCmdManager.h"
#include "PopupColorMenuWnd.h"
#include "PopupMenuSite.h"
#include "PopupSeams.h"
#include "PopupUndoRedoMenuWnd.h"
#include "bars/ExtControlBar.h"
#include "ResourceManager.h"
#include "toolbars/ExtCustomizeCmdTreeNode.h"
#include "toolbars/ExtCustomizeSite.h"

namespace
{
// Fills popup menus with items and gets them ready to show. Items come from a Win32 menu, a tree
// of command nodes or the open MDI child windows. The first two sources empty the menu, add its
// entries, recurse into submenus and put the recent files where their placeholder stood. Texts and
// accelerators come from commands shared through the command manager, found by the receiver
// window's profile, so the receiver must be set before building. TrackPopupMenu then closes what
// is in the way, runs the command-update pass and hands over to ShowLevel.
typedef CExtCustomizeCmdTreeNode Node;

bool IsRecentFileCommand(UINT id)
{
    return id >= 0xE110 && id <= 0xE11F;
}

LPCTSTR ProfileOf(HWND receiver)
{
    return g_CmdManagerHolder->GetProfileNameForWnd(receiver);
}

CExtCmdItem* TakeOrAllocCommand(HWND receiver, UINT id)
{
    // A command that already exists is reused, so callers overwrite its texts in place; null comes
    // back when allocation fails too.
    CExtCmdItem* cmd = g_CmdManagerHolder->GetCommand(ProfileOf(receiver), id);
    return cmd != NULL ? cmd : g_CmdManagerHolder->AllocCommand(ProfileOf(receiver), id);
}

// The command's accelerator text on an item, with a new mnemonic and size;
// the icon column never shrinks on an update.
void RefreshAccelText(CExtPopupMenuItemData& item, const CExtCmdItem& cmd)
{
    // Remembers the column width because Measure may compute a smaller one. With a column of 24
    // and a new measure of 16, the item gets 8 wider and its column returns to 24, so its text
    // stays in line with the other items. Button-style items keep the new measure.
    const int column = item.m_nIconAreaWidth;
    item.m_sAccelText = cmd.m_sAccelText;
    item.UpdateMnemonic();
    item.Measure();
    if (item.m_nIconAreaWidth < column && (item.m_nState1 & CExtPopupMenuItemData::kButtonStyle) == 0)
    {
        item.m_nWidth += column - item.m_nIconAreaWidth;
        item.m_nIconAreaWidth = column;
    }
}

CString LoadToolkitString(UINT id, LPCTSTR fallback)
{
    CString text;
    // An empty resource string counts as missing. Where the text serves as a format, the resource
    // must keep the placeholders of the fallback in the same order, as callers pass the result
    // straight to Format.
    if (!g_ResourceManagerHolder->LoadString(text, id) || text.IsEmpty())
        text = fallback;
    return text;
}
} // namespace

// Prepares this object as the root of a menu tree; the window comes later, with tracking. A menu
// that already hangs below a parent cannot become a root and gets false.
bool CExtPopupMenuWnd::CreatePopupMenu(HWND hWndCmdReceiver)
{
    if (GetItemCount() > 0)
        DeleteItem(-1);
    if (m_pWndParentMenu != NULL)
        return false;
    m_bTopLevel = true;
    m_hWndCmdReceiver = hWndCmdReceiver;
    m_sizeContent.cx = m_sizeContent.cy = 1;
    m_pWndParentMenu = NULL;
    return true;
}

bool CExtPopupMenuWnd::LoadMenuResource(HWND receiver, UINT resId, bool bPopupOnly, bool bNoRefToCmdMngr)
{
    CMenu menu;
    if (!g_ResourceManagerHolder->LoadMenu(&menu, resId))
        return false;
    const bool ok = UpdateFromMenu(receiver, &menu, bPopupOnly, true, bNoRefToCmdMngr);
    // The Win32 menu is gone after this, so the items must not keep its handle; they hold copies
    // of its texts, ids and states.
    menu.DestroyMenu();
    return ok;
}

bool CExtPopupMenuWnd::UpdateFromMenu(HWND receiver, CMenu* menu, bool bPopupOnly, bool bTopLevel, bool bNoRefToCmdMngr)
{
    // A null receiver keeps the one set earlier.
    if (receiver != NULL)
        m_hWndCmdReceiver = receiver;
    if (menu == NULL || !::IsMenu(menu->GetSafeHmenu()))
        return false;
    if (bPopupOnly)
    {
        // Menu resources usually wrap a context menu in a bar with one entry, so the submenu at
        // position 0 is the real content. If the first entry is not a submenu, the call fails
        // before any item is touched.
        HMENU sub = ::GetSubMenu(menu->GetSafeHmenu(), 0);
        if (sub == NULL || !::IsMenu(sub))
            return false;
        menu = CMenu::FromHandle(sub);
    }
    // Commands are registered before the items are built, because UpdateFromMenuItem gives up on
    // an id the manager does not know. With bNoRefToCmdMngr the items carry their own texts and
    // need no commands.
    if (!bNoRefToCmdMngr &&
        !g_CmdManagerHolder->LoadCommandsFromMenu(ProfileOf(m_hWndCmdReceiver), menu->GetSafeHmenu(), false, true))
        return false;
    return BuildItemsFromMenu(menu, bTopLevel, bNoRefToCmdMngr);
}

// Empties the tree from the bottom up: building a child from a null menu comes back here for that
// child's own items, then the child popup is destroyed, and last the items of this level are
// removed.
void CExtPopupMenuWnd::EmptyItems(bool bNoRefToCmdMngr)
{
    for (int i = 0; i < GetItemCount(); ++i)
    {
        CExtPopupMenuWnd* child = m_items[i]->IsPopup() ? m_items[i]->m_pPopup : NULL;
        if (child == NULL)
            continue;
        child->m_hWndCmdReceiver = m_hWndCmdReceiver;
        CloseWithoutFade(child);
        child->BuildItemsFromMenu(NULL, false, bNoRefToCmdMngr);
        m_items[i]->DestroyPopup();
    }
    RemoveAllItems();
}

bool CExtPopupMenuWnd::BuildItemsFromMenu(CMenu* menu, bool bTopLevel, bool bNoRefToCmdMngr)
{
    // The old items go even when menu is null; EmptyItems relies on that to clear a submenu.
    EmptyItems(bNoRefToCmdMngr);
    if (menu == NULL)
        return true;
    m_bTopLevel = bTopLevel;
    if (bTopLevel)
        m_pWndParentMenu = NULL;
    const HMENU hMenu = menu->GetSafeHmenu();
    const int count = ::GetMenuItemCount(hMenu);
    // Index at which the recent files go in, taken at the first placeholder; -1 means the menu has
    // none.
    int recentAt = -1;
    for (int pos = 0; pos < count; ++pos)
    {
        const UINT id = ::GetMenuItemID(hMenu, pos);
        // GetMenuItemID answers (UINT)-1 for a submenu, which lies outside the recent-file range,
        // so submenus pass on to the normal path.
        if (IsRecentFileCommand(id))
        {
            if (recentAt < 0)
                recentAt = GetItemCount();
            continue;
        }
        MENUITEMDATA* item = new MENUITEMDATA(this);
        item->m_hWndCmdReceiver = m_hWndCmdReceiver;
        item->UpdateFromMenuItem(m_hWndCmdReceiver, menu, (UINT)pos, bNoRefToCmdMngr);
        // Two separators in a row become one. The check looks at the last item kept, so separators
        // on both sides of a skipped recent-file placeholder also collapse.
        if (item->IsSeparator() && GetItemCount() > 0 && m_items[GetItemCount() - 1]->IsSeparator())
        {
            delete item;
            continue;
        }
        if (item->IsPopup() && item->m_pPopup != NULL)
        {
            CExtPopupMenuWnd* child = item->m_pPopup;
            child->m_hWndCmdReceiver = m_hWndCmdReceiver;
            // The child level is built with bTopLevel false, so it does not mark itself as a root;
            // its parent link is set here once it is filled.
            child->BuildItemsFromMenu(CMenu::FromHandle(::GetSubMenu(hMenu, pos)), false, bNoRefToCmdMngr);
            child->m_hWndCmdReceiver = m_hWndCmdReceiver;
            child->m_pWndParentMenu = this;
        }
        InsertItemAt(-1, item);
    }
    // Done after the loop, when all following items are in place. Take Print, separator,
    // placeholder, separator, Exit: recentAt is 2, the second separator is dropped and Exit lands
    // at 2. Three files then take 2 to 4, and a new separator goes in at 5, ahead of Exit.
    if (recentAt >= 0 && !bNoRefToCmdMngr && InsertRecentFiles(recentAt, true) < 0)
        return false;
    SyncItems();
    return true;
}

// Inserts one item per recent file from insertAt on and returns how many were added: 0 when there
// is no list or it is empty, -1 when an insertion fails. Items added before a failure stay in the
// menu.
int CExtPopupMenuWnd::InsertRecentFiles(int insertAt, bool separatorAfter)
{
    CWinApp* app = AfxGetApp();
    CRecentFileList* list = app != NULL ? app->m_pRecentFileList : NULL;
    if (list == NULL || list->GetSize() < 1)
        return 0;
    TCHAR curDir[MAX_PATH + 1] = {};
    const int curDirLen = (int)::GetCurrentDirectory(MAX_PATH, curDir);
    const CString toolbarFormat = LoadToolkitString(30004, _T("Recent file %d"));
    const CString tipFormat = LoadToolkitString(30005, _T("Recent file %d (\"%s\")"));
    int inserted = 0;
    for (int i = 1; i <= list->GetSize(); ++i)
    {
        CString name;
        // Skipped entries still use up their number i, so a command id keeps pointing at its place
        // in the list: entry 3 is 0xE112 even when entry 2 is empty.
        if (!list->GetDisplayName(name, i - 1, curDir, curDirLen, TRUE) || name.IsEmpty())
            continue;
        CExtCmdItem* cmd = TakeOrAllocCommand(m_hWndCmdReceiver, 0xE10F + i);
        if (cmd == NULL)
            break;
        // The mnemonic is the last digit, as one key must pick the item: entry 3 gives "&3 name",
        // entry 12 gives "1&2 name".
        if (i <= 9)
            cmd->m_sMenuText.Format(_T("&%d %s"), i, (LPCTSTR)name);
        else
            cmd->m_sMenuText.Format(_T("%d&%d %s"), i / 10, i % 10, (LPCTSTR)name);
        cmd->m_sToolbarText.Format(toolbarFormat, i);
        cmd->m_sTipTool.Format(tipFormat, i, (LPCTSTR)name);
        cmd->m_sTipStatus = cmd->m_sTipTool;
        if (!InsertItem(0xE10F + i, insertAt + inserted))
            return -1;
        ++inserted;
    }
    // A separator already following the placeholder serves: two in a row would show as a gap.
    const int after = insertAt + inserted;
    if (inserted > 0 && separatorAfter && !(after < GetItemCount() && m_items[after]->IsSeparator()) &&
        !InsertItem(0, after))
        return -1;
    return inserted;
}

// Fills this item from the entry at position pos. False means it could not be read, has no usable
// id, or has no command in the manager. A separator is an item with command id 0.
bool CExtPopupMenuItemData::UpdateFromMenuItem(HWND receiver, CMenu* menu, UINT pos, bool bNoRefToCmdMngr)
{
    TCHAR text[1024] = {};
    MENUITEMINFO mii = {};
    mii.cbSize = sizeof(mii);
    mii.fMask = MIIM_STATE | MIIM_ID | MIIM_SUBMENU | MIIM_CHECKMARKS | MIIM_TYPE | MIIM_DATA;
    mii.dwTypeData = text;
    // One character less than the buffer, so the text stays terminated.
    mii.cch = (UINT)(sizeof(text) / sizeof(text[0]) - 1);
    if (menu == NULL || !::GetMenuItemInfo(menu->GetSafeHmenu(), pos, TRUE, &mii))
        return false;
    m_nIndex = (int)pos;
    if ((mii.fType & MFT_SEPARATOR) != 0)
    {
        m_nCmdID = 0;
        Measure();
        return true;
    }
    const bool bold = (mii.fState & MFS_DEFAULT) != 0;
    if (bold != ((m_nState1 & kBold) != 0))
        m_nState1 = bold ? (BYTE)(m_nState1 | kBold) : (BYTE)(m_nState1 & ~kBold);
    // A submenu entry gets an empty popup here, or keeps the one it has; BuildItemsFromMenu fills
    // it afterwards.
    if (mii.hSubMenu != NULL)
    {
        if (m_pPopup == NULL && !CreatePopup())
            return false;
        m_nCmdID = kSubmenuID;
        SetText(text);
        Measure();
        return true;
    }
    if ((int)mii.wID <= 0)
        return false;
    m_nCmdID = mii.wID;
    if (bNoRefToCmdMngr)
    {
        // kOwnTexts makes UpdateItemsCmdUI leave this item's state alone, so the enabled and
        // checked bits copied here from the Win32 menu last.
        m_nState3 |= kOwnTexts;
        // Bits 0 and 1 together form MFS_DISABLED, so the item is enabled when both are clear.
        m_nState2 = (mii.fState & 3) == 0 ? (BYTE)(m_nState2 | kEnabled) : (BYTE)(m_nState2 & ~kEnabled);
        m_nState2 = (mii.fState & MFS_CHECKED) != 0 ? (BYTE)(m_nState2 | kChecked) : (BYTE)(m_nState2 & ~kChecked);
        SetText(text);
        Measure();
        return true;
    }
    CExtCmdItem* cmd = g_CmdManagerHolder->GetCommand(ProfileOf(receiver), m_nCmdID);
    if (cmd == NULL)
        return false;
    CString chosen = !cmd->m_sMenuText.IsEmpty()      ? cmd->m_sMenuText
                     : !cmd->m_sToolbarText.IsEmpty() ? cmd->m_sToolbarText
                                                      : CString(text);
    m_sAccelText = cmd->m_sAccelText;
    // Keeps the shortcut part of the menu text when the command's text has none: "Open\tCtrl+O"
    // with the command text "&Open" becomes "&Open\tCtrl+O".
    if (CString(text).Find(_T('\t')) >= 0 && chosen.Find(_T('\t')) < 0)
        chosen += CString(text).Mid(CString(text).Find(_T('\t')));
    SetText(chosen);
    Measure();
    return true;
}

bool CExtPopupMenuItemData::UpdateFromCmdTreeNode(HWND receiver, CExtCustomizeCmdTreeNode* node, int index)
{
    m_nIndex = index;
    m_pNode = node;
    if (node == NULL)
        return false;
    // The node may bind the item by itself; true means the work is done and nothing below runs.
    if (node->OnMenuItemBinding(m_pOwnerMenu, (LPARAM)this, (LPARAM)receiver, (LPARAM)index))
        return true;
    const DWORD flags = node->GetFlags();
    if ((flags & Node::flagMenuItemOpt40) != 0)
        m_nState1 |= kBold;
    if ((flags & Node::flagMenuItemOpt08) != 0)
        m_nState2 |= kTall;
    m_sExtendedText = node->GetExtendedText();
    CExtCmdItem* cmd =
        g_CmdManagerHolder->GetCommand(ProfileOf(receiver), node->GetCmdID((flags & Node::flagSeparatedDropDown) != 0));
    // The special drop-downs are tested before the general popup case, so a colour or undo/redo
    // node that also has child nodes still gets its control menu, not a submenu.
    if ((flags & Node::flagTextField) != 0)
        return BindFieldNode(receiver, node);
    if ((flags & Node::flagColorPopup) != 0)
        return BindColorNode(receiver, node, cmd);
    if ((flags & Node::flagUndoRedo) != 0)
        return BindUndoRedoNode(receiver, node, cmd);
    if ((flags & Node::flagPopup) != 0 || node->GetNodeCount() > 0)
    {
        if (m_pPopup == NULL)
            CreatePopup();
        m_nCmdID = kSubmenuID;
        m_sAccelText.Empty();
        SetText(node->GetTextInMenu(cmd));
        Measure();
        return true;
    }
    // An id of 0 turns the item into a separator, and a popup left from an earlier binding is
    // dropped with it.
    const UINT id = node->GetCmdID(true);
    if (id == 0)
    {
        DestroyPopup();
        m_nCmdID = 0;
        Measure();
        return true;
    }
    if (!CExtPopupMenuWnd::IsValidCmdID(id))
        return false;
    m_nCmdID = id;
    SetText(node->GetTextInMenu(cmd));
    m_sAccelText = cmd != NULL ? cmd->m_sAccelText : CString();
    // Told before measuring, so changes the node makes to the item's text count in its size. Popup
    // and separator items do not get this call.
    node->OnMenuItemBound(m_pOwnerMenu, (LPARAM)this, (LPARAM)receiver, (LPARAM)index);
    Measure();
    return true;
}

bool CExtPopupMenuItemData::BindColorNode(HWND receiver, CExtCustomizeCmdTreeNode* node, CExtCmdItem* cmd)
{
    // The colour menu's values and texts come through the customize site.
    CExtCustomizeSite* site = CExtCustomizeSite::FindCustomizeSite(receiver);
    // Checked before DestroyPopup: without a site the item keeps the popup it had.
    if (site == NULL)
        return false;
    const DWORD flags = node->GetFlags();
    DestroyPopup();
    CExtPopupColorMenuWnd* popup = new CExtPopupColorMenuWnd;
    popup->m_hWndCmdReceiver = receiver;
    popup->m_pNode = node;
    popup->m_lParamCookie = (LPARAM)node->GetLParam();
    popup->m_bEnableBtnColorDefault = (flags & Node::flagColorDefaultItem) != 0;
    popup->m_bEnableBtnColorCustom = (flags & Node::flagColorCustomItem) != 0;
    const CString caption = node->GetDropDownText();
    if (!caption.IsEmpty())
        popup->SetMenuCaption(caption);
    // The site writes the default and initial colours directly into the popup. The two button
    // texts below replace the popup's own when the site answers true with a text that is not
    // empty.
    site->OnColorItemGetValues(node, popup->m_clrDefault, popup->m_clrInitial);
    CString text;
    if (site->OnColorItemGetBtnText(NULL, node, true, text) && !text.IsEmpty())
        popup->m_sBtnTextColorDefault = text;
    text.Empty();
    if (site->OnColorItemGetBtnText(NULL, node, false, text) && !text.IsEmpty())
        popup->m_sBtnTextColorCustom = text;
    CExtCmdIcon icon;
    site->MakeColorButtonIcon(NULL, node, (COLORREF)node->GetLParam(), icon);
    // The popup is complete by now and passes to the item, which is why nothing here deletes it.
    SetPopup(m_nIndex, node->GetTextInMenu(cmd), icon, popup);
    m_sAccelText = cmd != NULL ? cmd->m_sAccelText : CString();
    Measure();
    return true;
}

bool CExtPopupMenuItemData::BindUndoRedoNode(HWND receiver, CExtCustomizeCmdTreeNode* node, CExtCmdItem* cmd)
{
    CExtCustomizeSite* site = CExtCustomizeSite::FindCustomizeSite(receiver);
    if (site == NULL)
        return false;
    DestroyPopup();
    CExtPopupUndoRedoMenuWnd* popup = new CExtPopupUndoRedoMenuWnd((LPARAM)node->GetLParam(), 0x50200068);
    popup->m_hWndCmdReceiver = receiver;
    popup->m_pNode = node;
    CSize size(0, 0);
    site->OnPopupListBoxCalcSize(size, NULL, node);
    // One dimension that is not positive discards both: an answer of 120 x 0 yields the node's own
    // width and height, not a mix of the two.
    if (size.cx <= 0 || size.cy <= 0)
        size = CSize(node->GetDropDownWidth(), node->GetDropDownHeight());
    popup->m_sizeControl = size;
    SetPopup(m_nIndex, node->GetTextInMenu(cmd), CExtCmdIcon(), popup);
    m_sAccelText = cmd != NULL ? cmd->m_sAccelText : CString();
    Measure();
    return true;
}

// The command tree counterpart of BuildItemsFromMenu. A null node just empties the menu and
// succeeds.
bool CExtPopupMenuWnd::LoadFromMenu(HWND receiver, CExtCustomizeCmdTreeNode* node, bool bTopLevel)
{
    m_pNode = node;
    if (receiver != NULL)
        m_hWndCmdReceiver = receiver;
    CExtCustomizeSite* site = CExtCustomizeSite::FindCustomizeSite(m_hWndCmdReceiver);
    const bool customizing = site != NULL && site->IsCustomizeMode();
    EmptyItems(false);
    if (node == NULL)
        return true;
    m_bTopLevel = bTopLevel;
    if (bTopLevel)
        m_pWndParentMenu = NULL;
    int recentAt = -1;
    const LPCTSTR profile = ProfileOf(m_hWndCmdReceiver);
    for (int i = 0; i < node->GetNodeCount(); ++i)
    {
        Node* child = node->GetNodeAt(i);
        if (child == NULL)
            continue;
        // A group start puts a separator in front of its node, even when that node is a
        // recent-file placeholder that is then skipped.
        if ((child->GetFlags() & Node::flagGroupStart) != 0)
        {
            MENUITEMDATA* sep = new MENUITEMDATA(this);
            sep->m_hWndCmdReceiver = m_hWndCmdReceiver;
            sep->Measure();
            InsertItemAt(-1, sep);
        }
        // In customize mode the placeholder stays as an ordinary item, so the user can work on the
        // node itself; otherwise the real files replace it.
        if (IsRecentFileCommand(child->GetCmdID(false)) && !customizing)
        {
            if (recentAt < 0)
                recentAt = GetItemCount();
            continue;
        }
        MENUITEMDATA* item = new MENUITEMDATA(this);
        item->m_hWndCmdReceiver = m_hWndCmdReceiver;
        item->UpdateFromCmdTreeNode(m_hWndCmdReceiver, child, GetItemCount());
        CExtCmdItem* cmd = NULL;
        // Field, colour and undo/redo drop-downs are control menus, not
        // submenus of nodes.
        const DWORD controlMenus = Node::flagTextField | Node::flagColorPopup | Node::flagUndoRedo;
        if (item->IsPopup() && item->m_pPopup != NULL && (child->GetFlags() & controlMenus) == 0)
        {
            CExtPopupMenuWnd* sub = item->m_pPopup;
            sub->m_hWndCmdReceiver = m_hWndCmdReceiver;
            sub->LoadFromMenu(m_hWndCmdReceiver, child, false);
            sub->m_pWndParentMenu = this;
        }
        else if (!item->IsSeparator() && !item->IsInplace())
        {
            // Submenus and control menus keep cmd null, so their text below comes from the node
            // alone.
            cmd = g_CmdManagerHolder->GetCommand(profile, child->GetCmdID(true));
            if (cmd != NULL)
                item->m_sAccelText = cmd->m_sAccelText;
        }
        if (!item->IsSeparator())
        {
            item->m_sText = child->GetTextInMenu(cmd);
            item->UpdateMnemonic();
            item->Measure();
        }
        InsertItemAt(-1, item);
    }
    // No trailing separator is asked for, because here separators come from the group flags of the
    // nodes.
    const int files = recentAt >= 0 ? InsertRecentFiles(recentAt, false) : 0;
    if (files < 0)
        return false;
    // With no files the separators around the placeholder meet. If the one before it is at 3,
    // recentAt is 4 and the next group's separator sits at 4, so that one is removed. The range
    // tests keep both indexes inside the list.
    if (recentAt >= 0 && files == 0 && recentAt > 0 && recentAt < GetItemCount() - 1 &&
        m_items[recentAt]->IsSeparator() && m_items[recentAt - 1]->IsSeparator())
    {
        MENUITEMDATA* item = m_items[recentAt];
        m_items.RemoveAt(recentAt);
        delete item;
    }
    SyncItems();
    return true;
}

// Appends the visible MDI children to the existing items, nine at most, then a "More Windows" item
// if there are others. False when no MDI frame is found from the receiver upwards or an item
// cannot be added.
bool CExtPopupMenuWnd::AppendMdiWindowsList(HWND receiver)
{
    CWnd* wnd = CWnd::FromHandle(receiver != NULL ? receiver : m_hWndCmdReceiver);
    CMDIFrameWnd* frame = NULL;
    for (; wnd != NULL && wnd->GetSafeHwnd() != NULL; wnd = wnd->GetParentFrame())
    {
        frame = DYNAMIC_DOWNCAST(CMDIFrameWnd, wnd);
        if (frame != NULL)
            break;
    }
    if (frame == NULL)
        return false;
    receiver = receiver != NULL ? receiver : m_hWndCmdReceiver;
    // Sets the window list apart from what is already there, unless a separator ends the menu
    // already.
    if (GetItemCount() > 0 && !m_items[GetItemCount() - 1]->IsSeparator())
        InsertItem(0);
    const HWND client = frame->m_hWndMDIClient;
    HWND active = client != NULL ? (HWND)::SendMessage(client, WM_MDIGETACTIVE, 0, 0) : NULL;
    // The style bit, not IsWindowVisible: the list of a hidden frame still counts its windows.
    if (active != NULL && (::GetWindowLong(active, GWL_STYLE) & WS_VISIBLE) == 0)
        active = NULL;
    int n = 0;
    // MDI child windows have consecutive ids from 0xFF00, and the first id without a window ends
    // the loop. Hidden children are passed over without counting, so n numbers the visible ones:
    // with the second hidden, the third window shows as "&2".
    for (UINT id = 0xFF00; client != NULL; ++id)
    {
        HWND child = ::GetDlgItem(client, (int)id);
        if (child == NULL)
            break;
        if ((::GetWindowLong(child, GWL_STYLE) & WS_VISIBLE) == 0)
            continue;
        // Reached at the tenth visible window, which is not listed itself. With 12 visible windows
        // the menu shows 1 to 9, a separator and this item.
        if (++n == 10)
        {
            InsertItem(0);
            CExtCmdItem* more = TakeOrAllocCommand(receiver, 0xFF09);
            if (more == NULL)
                return false;
            more->m_sMenuText = more->m_sToolbarText = LoadToolkitString(30007, _T("More Windows"));
            more->m_sTipTool = more->m_sTipStatus = LoadToolkitString(30008, _T("Manage opened document windows"));
            const bool ok = InsertItem(0xFF09, -1, NULL, (const CExtCmdIcon*)NULL, receiver);
            SyncItems();
            return ok;
        }
        CExtCmdItem* cmd = TakeOrAllocCommand(receiver, id);
        if (cmd == NULL)
            return false;
        CString title;
        CWnd::FromHandle(child)->GetWindowText(title);
        cmd->m_sMenuText.Format(_T("&%d %s"), n, (LPCTSTR)title);
        cmd->m_sToolbarText = cmd->m_sMenuText;
        cmd->m_sTipTool.Format(LoadToolkitString(30006, _T("Document \"%s\"")), (LPCTSTR)title);
        cmd->m_sTipStatus = cmd->m_sTipTool;
        cmd->SetRadio(child == active);
        if (!InsertItem(id, -1, NULL, (const CExtCmdIcon*)NULL, receiver))
            return false;
        MENUITEMDATA& item = *m_items[GetItemCount() - 1];
        if (child == active)
            item.m_nState2 |= g_bMdiListUseCheckMark ? MENUITEMDATA::kChecked : MENUITEMDATA::kRadio;
    }
    SyncItems();
    return true;
}

// Refreshes accelerators, enabled and checked states for this level and, through the popups, for
// the levels below.
void CExtPopupMenuWnd::UpdateItemsCmdUI()
{
    // The no-update flag is looked at on the top level; as submenus are reached by recursion from
    // there, it holds for the whole tree.
    if (IsContextHelpMode() || (m_bTopLevel && (m_dwTrackFlags & kTrackNoCmdUI) != 0))
        return;
    CWnd* receiver = CWnd::FromHandle(m_hWndCmdReceiver);
    if (receiver == NULL || receiver->GetSafeHwnd() == NULL)
        return;
    // Updates are routed from a frame, as MFC does for menus, so that the active view and document
    // can answer too. A receiver without a parent frame is asked directly.
    CCmdTarget* target = receiver->IsFrameWnd() ? receiver : (CCmdTarget*)receiver->GetParentFrame();
    if (target == NULL)
        target = receiver;
    CExtCustomizeSite* site = CExtCustomizeSite::FindCustomizeSite(m_hWndCmdReceiver);
    const bool customizing = site != NULL && site->IsCustomizeMode();
    const LPCTSTR profile = ProfileOf(m_hWndCmdReceiver);
    bool resync = false;
    for (int i = 0; i < GetItemCount(); ++i)
    {
        MENUITEMDATA* item = m_items[i];
        if (item->IsSeparator())
            continue;
        const UINT id = item->GetCmdID();
        CExtCmdItem* cmd = item->IsPopup() ? NULL : g_CmdManagerHolder->GetCommand(profile, id);
        // Own-text items too: a shortcut changed in the key map shows at once.
        if (cmd != NULL && !CExtCmdItem::IsSystemCommand(id))
            RefreshAccelText(*item, *cmd);
        if ((item->m_nState3 & MENUITEMDATA::kOwnTexts) != 0)
            continue;
        if (item->IsPopup())
        {
            if (site != NULL && item->m_pNode != NULL)
            {
                CExtPopupMenuCmdUI ui(this, item);
                ui.m_nID = item->m_pNode->GetCmdID(false);
                ui.m_nIndex = (UINT)i;
                ui.m_nIndexMax = (UINT)GetItemCount();
                ui.DoUpdate(target, TRUE);
                if (customizing)
                    item->m_nState2 |= MENUITEMDATA::kForcedEnabled;
            }
            if (item->m_pPopup != NULL)
                item->m_pPopup->UpdateItemsCmdUI();
            continue;
        }
        // Callback items take no command update; SyncItems runs once after the loop for all of
        // them.
        if (item->HasCallback())
        {
            resync = true;
            continue;
        }
        bool checked = false;
        // The site's answer comes before the normal routing. It forces the item on, sets or clears
        // its check, clears the indeterminate state and copies the check to the shared command.
        if (site != NULL && site->QueryCmdState(id, checked))
        {
            item->m_nState2 |= MENUITEMDATA::kForcedEnabled;
            item->m_nState2 = checked ? (BYTE)(item->m_nState2 | MENUITEMDATA::kChecked)
                                      : (BYTE)(item->m_nState2 & ~MENUITEMDATA::kChecked);
            item->m_nState2 &= (BYTE)~MENUITEMDATA::kIndeterminate;
            if (cmd != NULL)
                cmd->SetChecked(checked);
            continue;
        }
        if (CExtCmdItem::IsSystemCommand(id) || CExtCmdItem::IsWindowListCommand(id))
            continue;
        CExtPopupMenuCmdUI ui(this, item);
        ui.m_nID = id;
        ui.m_nIndex = (UINT)i;
        ui.m_nIndexMax = (UINT)GetItemCount();
        // TRUE disables a command for which the target has no handler. In customize mode the item
        // is then forced on again, as every command must stay selectable for editing.
        ui.DoUpdate(target, TRUE);
        if (customizing)
            item->m_nState2 |= MENUITEMDATA::kForcedEnabled;
    }
    if (resync)
        SyncItems();
}

bool CExtPopupMenuWnd::TrackPopupMenu(UINT flags, int x, int y, LPCRECT exclude, LPVOID cookie,
                                      PaintCombinedContentFn paint, UINT* pnResultCmdID, bool bCookieIsObject)
{
    // Another standalone or fade-chain tree closes first.
    for (POSITION pos = g_listAllMenus->GetHeadPosition(); pos != NULL;)
    {
        CExtPopupMenuWnd* other = g_listAllMenus->GetNext(pos);
        if (other == this || other->m_pWndParentMenu != NULL || other->GetSafeHwnd() == NULL ||
            (other->m_dwTrackFlags & (kTrackStandalone | kTrackFadeOutChain)) == 0 ||
            IsKindOfClassNamed(other, "CExtRibbonPopupMenuWnd"))
            continue;
        other->m_dwTrackFlags |= kTrackNoFadeOut;
        // Read before DestroyWindow, which may delete the menu or change the top one; after that
        // call the other pointer is not used again.
        const bool wasTop = g_PopupMenuSite.GetTopMenu() == other;
        other->DestroyWindow();
        if (wasTop)
            g_PopupMenuSite.CloseTopMenu();
        CExtPopupToolbarTracking::Get().BroadcastMenuClosed();
        CExtPopupToolbarTracking::Get().CancelAllTracking();
        // One tree is closed per call; the loop does not go on over a list that the closing may
        // have changed.
        break;
    }
    if ((flags & kTrackResizable) != 0 && !m_wndShadow.IsAvailable())
        flags |= kTrackNoShadow;
    bool pumped = false;
    if (CExtPopupMenuTipWnd* tip = g_PopupMenuSite.PeekTipWnd())
        if (tip->GetSafeHwnd() != NULL && tip->IsWindowVisible())
        {
            tip->Hide();
            tip->DestroyWindow();
            pumped = true;
        }
    CWnd::CancelToolTips();
    if (m_wndToolTip.GetSafeHwnd() != NULL && m_wndToolTip.IsWindowVisible())
    {
        m_wndToolTip.Hide();
        m_wndToolTip.DestroyWindow();
        pumped = true;
    }
    // Lets waiting paint messages through, so the area the tips covered is redrawn before the menu
    // appears over it.
    if (pumped)
        CExtPaintManager::PumpPaintMessagesAll();
    if (pnResultCmdID != NULL)
        *pnResultCmdID = 0;
    CWnd* receiver = CWnd::FromHandlePermanent(m_hWndCmdReceiver);
    if (receiver != NULL && CExtControlBar::IsContextHelpMode(receiver))
        flags |= kTrackContextHelp;
    m_pCustomizeSite = CExtCustomizeSite::FindCustomizeSite(m_hWndCmdReceiver);
    if ((flags & kTrackForCustomize) != 0)
        flags = (flags & ~0x8F0u) | 0x2001700u;
    HWND focus = ::GetFocus();
    // Looks at the focus window and its parent, because in an editable combo box the focus is in
    // the inner edit control. An open drop-down list is closed so it does not stay over the menu.
    for (int i = 0; i < 2 && focus != NULL; ++i, focus = ::GetParent(focus))
    {
        TCHAR cls[32] = {};
        ::GetClassName(focus, cls, 31);
        const DWORD style = (DWORD)::GetWindowLong(focus, GWL_STYLE);
        if (lstrcmpi(cls, _T("ComboBox")) == 0 && (style & (CBS_DROPDOWN | CBS_DROPDOWNLIST)) != 0 &&
            ::SendMessage(focus, CB_GETDROPPEDSTATE, 0, 0))
        {
            ::SendMessage(focus, CB_SHOWDROPDOWN, FALSE, 0);
            break;
        }
    }
    CExtPopupMenuSite& site = g_PopupMenuSite;
    if (!site.IsEmpty())
    {
        if (site.IsClosing())
            return false;
        if ((m_dwTrackFlags & kTrackStandalone) == 0)
            site.CloseTopMenu();
    }
    const HWND capture = ::GetCapture();
    // A window of this program that holds the mouse gets its drag or press cancelled; otherwise it
    // would compete with the menu for mouse input.
    if (capture != NULL && CWnd::FromHandlePermanent(capture) != NULL)
    {
        ::ReleaseCapture();
        ::SendMessage(capture, WM_CANCELMODE, 0, 0);
    }
    if (!site.IsEmpty())
        site.CloseTopMenu();
    // Tested this late because closing menus and WM_CANCELMODE run other handlers, which may have
    // destroyed the receiver.
    if (!::IsWindow(m_hWndCmdReceiver))
        return false;
    if ((flags & kTrackContextHelp) != 0)
        flags |= kTrackShowAll;
    // Standalone and customize menus do not register as the site's top menu, so the site neither
    // tracks them nor holds their result pointer.
    const bool ownTree = (flags & (kTrackStandalone | kTrackForCustomize)) == 0;
    if (ownTree)
    {
        site.SetTopMenu(this);
        site.SetResultPointer(pnResultCmdID);
    }
    // Stored before the update pass, which reads kTrackNoCmdUI from here.
    m_dwTrackFlags = flags;
    if ((flags & (kTrackContextHelp | kTrackForCustomize)) == 0)
        UpdateItemsCmdUI();
    // From here the menu may be deleted under us: only locals are used.
    const HWND receiverCopy = m_hWndCmdReceiver;
    (void)receiverCopy;
    if (!ShowLevel(flags, x, y, exclude, cookie, paint, bCookieIsObject))
    {
        // The caller still owns the menu: take it out of the site without deleting it.
        if (ownTree && IsLiveMenu(this) && site.GetTopMenu() == this)
            site.ForgetTopMenu();
        return false;
    }
    // A non-modal menu returns as soon as it is shown; a modal one waits here until tracking ends.
    if ((flags & kTrackModal) == 0)
        return true;
    ModalWait(flags);
    return true;
}
