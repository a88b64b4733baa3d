// Key tips of menu items built from command nodes, and the callbacks that
// connect node-backed drop-downs and in-place edits to the customize site.
#include "PopupMenuWnd.h"

#include <algorithm>

#include "ExtCmdManager.h"
#include "PaintManager.h"
#include "controls/ExtDatePickerWnd.h"
#include "PopupControlMenuWnd.h"
#include "PopupInplaceListBox.h"
#include "PopupListItemDraw.h"
#include "toolbars/ExtCustomizeCmdTreeNode.h"
#include "toolbars/ExtCustomizeSite.h"
#include "toolbars/ExtCustomizeTips.h"

// Shows key tips over menu items and footer buttons, matches typed characters against them, and
// binds command nodes to drop-downs and edit fields. The characters typed so far are kept in one
// buffer on the menu, which the items and the footer share, so a tip can take several keys. The
// menu offers a key to its visible items first and then to the footer; a completed tip runs its
// target and may end the menu. The node callbacks are passed the node as a cookie and look up the
// customize site from the window at each call.
typedef CExtPopupMenuItemData Item;
typedef CExtCustomizeCmdTreeNode Node;

namespace
{
bool InKeyTipMode(const CExtPopupMenuWnd* menu)
{
    return menu != NULL && menu->IsKeyTipMode();
}

// Takes the pointer by reference so the owner's member becomes NULL and the next show creates a
// new window. The window is destroyed before its object is deleted.
void DeleteTipWnd(CExtPopupKeyTipWnd*& wnd)
{
    if (wnd == NULL)
        return;
    if (wnd->GetSafeHwnd() != NULL)
        wnd->DestroyWindow();
    delete wnd;
    wnd = NULL;
}

Node* AsNode(void* cookie)
{
    return static_cast<Node*>(cookie);
}

CExtCustomizeSite* SiteOf(CWnd* wnd)
{
    return wnd != NULL ? CExtCustomizeSite::FindCustomizeSite(wnd->GetSafeHwnd()) : NULL;
}

// The site's margins as it gives them: none is an answer too.
CSize TextMargins(CExtCustomizeSite* site, Node* node)
{
    // The default applies when there is no site or it leaves the size alone. Negative answers
    // become 0, so (-3, 1) gives (0, 1).
    CSize size(2, 1);
    if (site != NULL)
        site->OnPopupListBoxGetTextMargins(size, NULL, node);
    return CSize(std::max<LONG>(size.cx, 0), std::max<LONG>(size.cy, 0));
}
} // namespace

// ---- key tips --------------------------------------------------------------------------------------

bool CExtPopupMenuWnd::IsKeyTipMode() const
{
    if (GetSafeHwnd() == NULL)
        return false;
    // A submenu opened from a menu in key-tip mode shows key tips too.
    for (const CExtPopupMenuWnd* m = this; m != NULL; m = m->m_pWndParentMenu)
        if ((m->m_dwTrackFlags & kTrackKeyTips) != 0)
            return true;
    return false;
}

void CExtPopupMenuWnd::ShowKeyTips(bool bShow)
{
    // Also reached when a show is asked for but the mode is off or the menu is hidden. The tips go
    // in both cases, but the typed keys are forgotten only on a real hide request.
    if (!bShow || !IsKeyTipMode() || !IsWindowVisible())
    {
        for (int i = 0; i < GetItemCount(); ++i)
            m_items[i]->UpdateKeyTips(false);
        UpdateFooterKeyTip(kHitRibbonOptions, false, NULL);
        UpdateFooterKeyTip(kHitRibbonExit, false, NULL);
        if (!bShow)
            m_keyTipTyped.Empty();
        return;
    }
    // The tips move as one batch, so none shows at a stale place meanwhile.
    HDWP defer = ::BeginDeferWindowPos(64);
    for (int i = 0; i < GetItemCount(); ++i)
    {
        MENUITEMDATA& item = *m_items[i];
        // Separators and items that are not displayed get false, which also removes a tip left
        // from an earlier state.
        item.UpdateKeyTips(item.IsDisplayed() && !item.IsSeparator());
    }
    UpdateFooterKeyTip(kHitRibbonOptions, true, &defer);
    UpdateFooterKeyTip(kHitRibbonExit, true, &defer);
    if (defer != NULL)
        ::EndDeferWindowPos(defer);
}

void CExtPopupMenuWnd::UpdateFooterKeyTip(int nHit, bool bShow, HDWP* pDefer)
{
    // A reference to the member pointer, so creating or deleting below updates the menu itself.
    CExtPopupKeyTipWnd*& wnd = nHit == kHitRibbonOptions ? m_pKeyTipWndOptions : m_pKeyTipWndExit;
    const CString text = (nHit == kHitRibbonOptions ? m_keyTipOptions : m_keyTipExit).GetKeyText();
    CRect rc;
    // A missing text, window or button rectangle removes the tip instead of leaving an old one on
    // screen.
    if (!bShow || text.IsEmpty() || GetSafeHwnd() == NULL || !GetItemRect(nHit, &rc) || rc.IsRectEmpty())
    {
        DeleteTipWnd(wnd);
        return;
    }
    ClientToScreen(&rc);
    if (wnd == NULL)
        wnd = new CExtPopupKeyTipWnd;
    // If the tip cannot be shown its window is deleted, so a non-NULL pointer means one that was
    // shown.
    if (wnd->ShowKeyTip(this, rc.CenterPoint().x, rc.bottom, text, true, pDefer))
        wnd->ShowWindow(SW_SHOWNOACTIVATE);
    else
        DeleteTipWnd(wnd);
}

// Handles one key for the two footer buttons. For a tip "XY", X is stored and returns true to wait
// for more; Y completes it, clears the buffer, notifies the receiver and closes the menu.
bool CExtPopupMenuWnd::ProcessFooterKeyTip(UINT nKey)
{
    for (int hit : {kHitRibbonOptions, kHitRibbonExit})
    {
        const CExtCustomizeCmdKeyTip& tip = hit == kHitRibbonOptions ? m_keyTipOptions : m_keyTipExit;
        CExtPopupKeyTipWnd* wnd = hit == kHitRibbonOptions ? m_pKeyTipWndOptions : m_pKeyTipWndExit;
        const int next = m_keyTipTyped.GetKeyCount();
        // The count test comes before GetKeyAt, so a tip that is already fully typed is not read
        // past its end.
        if (wnd == NULL || wnd->GetSafeHwnd() == NULL || !wnd->IsWindowVisible() || !tip.StartsWith(m_keyTipTyped) ||
            next >= tip.GetKeyCount() || (WCHAR)tip.GetKeyAt(next) != (WCHAR)nKey)
            continue;
        m_keyTipTyped.AppendKey(nKey);
        if (m_keyTipTyped.GetKeyCount() < tip.GetKeyCount())
            return true;
        m_keyTipTyped.Empty();
        // Posted before closing: the message waits in the receiver's queue, and the receiver
        // member is read while the menu surely still exists.
        if (::IsWindow(m_hWndCmdReceiver))
            ::PostMessage(m_hWndCmdReceiver, g_nMsgRibbonFileMenuButtonInvocation,
                          hit == kHitRibbonOptions ? kTrackRibbonOptions : kTrackRibbonExit, 0);
        CloseForFooterButton(hit);
        return true;
    }
    return false;
}

// Only the menu that holds the focus takes keys, so one key is not consumed by several open menus.
// Returns true when an item or footer button used the key, even if that ended the menu.
bool CExtPopupMenuWnd::ProcessKeyTipKey(UINT nKey, int* pnItem)
{
    if (!IsLiveMenu(this) || !IsKeyTipMode() || g_PopupMenuSite.GetFocusMenu() != this || IsCustomizeMode() ||
        IsContextHelpMode())
        return false;
    visible_items_t list;
    BuildVisibleItems(NULL, list);
    const HWND self = m_hWnd;
    for (INT_PTR i = 0; i < list.GetSize(); ++i)
    {
        // The visible list has its own order and length; m_nIndex leads back to the position in
        // m_items and is checked before use.
        const int pos = list[i].m_nIndex;
        if (pos < 0 || pos >= GetItemCount())
            continue;
        // Taking the key may run the item and end the tree with this menu.
        if (!m_items[pos]->ProcessKeyTipChar((WCHAR)nKey, m_keyTipTyped))
            continue;
        // Written before the liveness test because it is the caller's storage and stays valid when
        // the menu is gone.
        if (pnItem != NULL)
            *pnItem = pos;
        if (!::IsWindow(self) || !IsLiveMenu(this) || pos >= GetItemCount())
            return true;
        // A whole key tip was typed: the next key starts a new one.
        for (int k = 0; k < 2; ++k)
        {
            CExtCustomizeCmdKeyTip* tip = m_items[pos]->GetNodeKeyTip(k == 0);
            if (tip != NULL && tip->GetKeyCount() == m_keyTipTyped.GetKeyCount())
                m_keyTipTyped.Empty();
        }
        return true;
    }
    return ProcessFooterKeyTip(nKey);
}

// Items without a node have no key tips; the other key tip methods rely on this NULL.
CExtCustomizeCmdKeyTip* Item::GetNodeKeyTip(bool bFirst) const
{
    return m_pNode != NULL ? m_pNode->GetKeyTip(bFirst) : NULL;
}

void Item::GetKeyTipText(CString& out, int parameter, bool bFirst) const
{
    out.Empty();
    if (CExtCustomizeCmdKeyTip* tip = GetNodeKeyTip(bFirst))
        out = tip->GetKeyText(parameter);
}

void Item::UpdateKeyTips(bool bShow, int parameter)
{
    if (!bShow)
    {
        DeleteTipWnd(m_pKeyTipWnd);
        DeleteTipWnd(m_pKeyTipWnd2);
        return;
    }
    CExtPopupMenuWnd* menu = m_pOwnerMenu;
    // The item does not store its rectangle, so its position is looked up through the owner menu.
    // An item without an owner, or not in its list, gets -1 and shows nothing.
    const int pos = menu != NULL ? menu->GetItemPos(this) : -1;
    RECT rc;
    if (pos < 0 || menu->GetSafeHwnd() == NULL || !menu->GetItemRect(pos, &rc))
        return;
    menu->ClientToScreen(&rc);
    for (int k = 0; k < 2; ++k)
    {
        const bool first = k == 0;
        CString text;
        GetKeyTipText(text, parameter, first);
        if (text.IsEmpty())
            continue;
        CExtPopupKeyTipWnd*& wnd = first ? m_pKeyTipWnd : m_pKeyTipWnd2;
        if (wnd == NULL)
            wnd = new CExtPopupKeyTipWnd;
        // Centred on the item's bottom edge: the first past the icon column, the second at the right end.
        const int x = first ? rc.left + m_nIconAreaWidth : rc.right;
        if (wnd->ShowKeyTip(menu, x, rc.bottom, text, IsEnabled()))
            wnd->ShowWindow(SW_SHOWNOACTIVATE);
        else
            DeleteTipWnd(wnd);
    }
}

// Tries the first tip, then the second, and takes the character only when it is the next key of a
// tip whose window is visible. The buffer grows only on a match, so a wrong key leaves the typed
// prefix as it was.
bool Item::ProcessKeyTipChar(WCHAR ch, CExtCustomizeCmdKeyTip& typed)
{
    // Disabled items refuse keys even though their tips are shown.
    if (!InKeyTipMode(m_pOwnerMenu) || !IsEnabled())
        return false;
    for (int k = 0; k < 2; ++k)
    {
        const bool first = k == 0;
        CExtCustomizeCmdKeyTip* tip = GetNodeKeyTip(first);
        CExtPopupKeyTipWnd* wnd = GetKeyTipWnd(first);
        if (tip == NULL || wnd == NULL || wnd->GetSafeHwnd() == NULL || !wnd->IsWindowVisible() ||
            !tip->StartsWith(typed))
            continue;
        const int next = typed.GetKeyCount();
        if ((WCHAR)tip->GetKeyAt(next) != ch)
            continue;
        typed.AppendKey(ch);
        // The item runs only when its tip is complete: with "FS", F alone is stored and S invokes.
        // Invoking can end the menu together with this item, so nothing after it may touch
        // members.
        if (typed.GetKeyCount() == tip->GetKeyCount())
            InvokeKeyTip(first);
        return true;
    }
    return false;
}

// Runs what the tip stands for: a submenu opens, an in-place item receives the focus, and another
// item ends tracking with its command. Returns false when nothing was done for the tip.
bool Item::InvokeKeyTip(bool bFirst)
{
    CExtPopupMenuWnd* menu = m_pOwnerMenu;
    if (menu == NULL || menu->GetSafeHwnd() == NULL)
        return false;
    const int pos = menu->GetItemPos(this);
    const DWORD flags = m_pNode != NULL ? m_pNode->GetFlags() : 0;
    const bool separated = (flags & Node::flagSeparatedDropDown) != 0;
    // The second tip opens the submenu too, unless the node has a separated drop-down. In-place
    // items are excluded because their first tip leads to the edit field.
    if (IsPopup() && !IsInplace() && (bFirst || !separated))
    {
        menu->SetCurrentItem(pos, true, true, true);
        return true;
    }
    // Edit fields and plain commands answer to the first tip only, so the second goes no further.
    if (!bFirst)
        return separated;
    menu->SetCurrentItem(pos, false, true);
    if (IsInplace())
    {
        CWnd* edit = m_pWndInplace;
        // A field that is not editable is selected but does not get the focus.
        if (edit != NULL && edit->GetSafeHwnd() != NULL && (m_nState4 & kEditable) != 0)
        {
            // The edit may have been created with an empty rectangle, so it is placed over its
            // field before it receives the focus.
            if (!edit->IsWindowVisible())
            {
                RECT rc, rcEdit;
                menu->GetItemRect(pos, &rc);
                GetInplaceEditRect(&rcEdit, &rc, menu->IsRightToLeft());
                edit->SetWindowPos(NULL, rcEdit.left, rcEdit.top, rcEdit.right - rcEdit.left,
                                   rcEdit.bottom - rcEdit.top, 0x254);
            }
            edit->SetFocus();
        }
        return true;
    }
    menu->EndTracking(GetCmdID(), m_hWndCmdReceiver);
    return true;
}

// ---- node callbacks --------------------------------------------------------------------------------

bool Item::NodeListSelection(CExtPopupInplaceListBox& list, void* node, int event)
{
    CExtCustomizeSite* site = SiteOf(&list);
    if (site == NULL)
        return false;
    switch (event)
    {
    case 0:
        return site->OnPopupListBoxSelChange(NULL, AsNode(node), &list);
    case 1:
        return site->OnPopupListBoxSelEndOK(NULL, AsNode(node), &list);
    case 2:
        return site->OnPopupListBoxSelEndCancel(NULL, AsNode(node), &list);
    case 3:
        return site->OnPopupListBoxClose(NULL, AsNode(node), &list);
    default:
        return false;
    }
}

bool Item::NodeListInitContent(CExtPopupInplaceListBox& list, void* node)
{
    CExtCustomizeSite* site = SiteOf(&list);
    return site != NULL && site->OnPopupListBoxInitContent(NULL, AsNode(node), &list);
}

bool Item::NodeListItemDraw(CExtPopupInplaceListBox& list, void* node, LPDRAWITEMSTRUCT dis)
{
    CExtCustomizeSite* site = SiteOf(&list);
    if (site == NULL)
        return false;
    // The site may draw the item itself; the standard drawing runs only when it returns false.
    // Measuring follows the same order with the same font and margins, so the default sizes and
    // drawing agree.
    if (site->OnPopupListBoxItemDraw(NULL, AsNode(node), &list, dis))
        return true;
    CExtPaintManager* pm = g_PaintManagerHolder.GetPaintManager();
    return ExtDrawPopupListItem(list, dis, pm, &pm->m_fontNormal, TextMargins(site, AsNode(node)));
}

bool Item::NodeListItemMeasure(CExtPopupInplaceListBox& list, void* node, LPMEASUREITEMSTRUCT mis)
{
    CExtCustomizeSite* site = SiteOf(&list);
    if (site == NULL)
        return false;
    if (site->OnPopupListBoxItemMeasure(NULL, AsNode(node), &list, mis))
        return true;
    return ExtMeasurePopupListItem(list, mis, &g_PaintManagerHolder.GetPaintManager()->m_fontNormal,
                                   TextMargins(site, AsNode(node)));
}

bool Item::NodeDateInitContent(CExtPopupInplaceDatePicker& picker, void* node)
{
    CExtCustomizeSite* site = SiteOf((CWnd*)&picker);
    return site != NULL && site->OnPopupDatePickerInitContent(NULL, AsNode(node), (CExtDatePickerWnd*)&picker);
}

// The notification is a pointer carried in a WPARAM. No window is passed along, so the site is
// found from the picker handle inside the data.
bool Item::NodeDateSelection(WPARAM notification, void* node)
{
    const CExtDatePickerWnd::SELECTION_NOTIFY_DATA* data =
        (const CExtDatePickerWnd::SELECTION_NOTIFY_DATA*)notification;
    CExtCustomizeSite* site = data != NULL ? CExtCustomizeSite::FindCustomizeSite(data->m_hWndPicker) : NULL;
    return site != NULL && site->OnPopupDatePickerSelChange(NULL, AsNode(node), (LPVOID)notification);
}

bool Item::NodeInplaceValidate(CWnd* edit, void* node, const CString& before, const CString& after)
{
    CExtCustomizeSite* site = SiteOf(edit);
    // Without a site there is nobody to object, so the change is accepted.
    return site == NULL || site->OnTextFieldVerify(NULL, AsNode(node), before, after);
}

void Item::NodeInplaceChanged(CWnd* edit, void* node, const CString& text)
{
    CExtCustomizeSite* site = SiteOf(edit);
    if (site == NULL || node == NULL)
        return;
    // Starts as the node's current text. The site sees it together with the new text, and what it
    // holds after the call is saved in the node.
    CString stored = AsNode(node)->GetExtendedText();
    site->OnTextFieldInplaceTextSet(NULL, AsNode(node), stored, text);
    AsNode(node)->SetExtendedText(stored);
}

bool Item::NodeInplaceKey(LRESULT* result, UINT msg, WPARAM wParam, LPARAM lParam, CWnd* edit, void* node)
{
    CExtCustomizeSite* site = SiteOf(edit);
    // The site's hook sees messages only while the edit is visible, so those sent during creation
    // or while hidden pass by. The query message is not offered to it either.
    if (site == NULL || msg == CExtCustomizeSite::g_nMsgQueryCustomizeSite || edit == NULL || !edit->IsWindowVisible())
        return false;
    // Stands in for the result when the caller passed no place for it.
    LRESULT local = 0;
    return site->OnTextFieldWndProcHook(result != NULL ? *result : local, msg, wParam, lParam, edit, NULL,
                                        AsNode(node));
}

// ---- field nodes ------------------------------------------------------------------------------------

static CExtPopupMenuWnd* CreateNodeDropDown(CExtCustomizeSite* site, Node* node, HWND receiver)
{
    CWnd* target = CWnd::FromHandle(receiver);
    // A drop-down supplied by the site is returned as it is, without the callbacks and sizes set
    // up below.
    if (site != NULL)
        if (CExtPopupMenuWnd* own = site->OnTextFieldCreateDropDown(NULL, node, target, true))
            return own;
    CExtPopupMenuWnd* popup = NULL;
    if ((node->GetFlags() & Node::flagDateField) != 0)
    {
        CSize dimension(1, 1);
        DWORD style = 0x1E17;
        if (site != NULL)
            site->OnPopupDatePickerGetParams(NULL, node, dimension, style);
        CExtPopupDatePickerMenuWnd* date = new CExtPopupDatePickerMenuWnd(0, dimension, 0x52000000, style);
        date->m_pCbSelection = Item::NodeDateSelection;
        // The node itself is the cookie, so it must outlive the drop-down that calls back with it.
        // The list below depends on this too.
        date->m_pSelectionCookie = node;
        date->m_pCbInitContent = Item::NodeDateInitContent;
        date->m_pInitContentCookie = node;
        popup = date;
    }
    else
    {
        CExtPopupListBoxMenuWnd* list = new CExtPopupListBoxMenuWnd(0, 0x50200160);
        list->m_pCbSelection = Item::NodeListSelection;
        list->m_pSelectionCookie = node;
        list->m_pCbInitContent = Item::NodeListInitContent;
        list->m_pInitContentCookie = node;
        list->m_pCbDrawItem = Item::NodeListItemDraw;
        list->m_pCbMeasureItem = Item::NodeListItemMeasure;
        list->m_pDrawMeasureCookie = node;
        DWORD style = list->m_dwListBoxStyles;
        // The site works on a copy, and its style is adopted only when it returns true.
        if (site != NULL && site->OnPopupListBoxGetStyle(NULL, node, style))
            list->m_dwListBoxStyles = style;
        CSize size(0, 0);
        if (site != NULL)
            site->OnPopupListBoxCalcSize(size, NULL, node);
        // One missing dimension replaces both. A site answer of (200, 0) drops the 200 as well,
        // and the node's sizes or the defaults are used.
        if (size.cx <= 0 || size.cy <= 0)
        {
            // Negative node sizes mean "as wide as the field with its button".
            CExtPaintManager* pm = g_PaintManagerHolder.GetPaintManager();
            const int field = node->GetTextFieldWidth() + (pm != NULL ? pm->GetDropDownButtonWidth(NULL) : 0);
            // With a field of 100, a button of 16 and no positive node sizes, the list becomes 116
            // wide and 250 high.
            size.cx = node->GetDropDownWidth() > 0 ? node->GetDropDownWidth() : field;
            size.cy = node->GetDropDownHeight() > 0 ? node->GetDropDownHeight() : 250;
        }
        list->m_sizeControl = size;
        popup = list;
    }
    // The menu is not yet owned by an item at this point, so a failed creation has to delete it
    // here.
    if (!popup->CreatePopupMenu(receiver))
    {
        delete popup;
        return NULL;
    }
    return popup;
}

// Turns this item into the field described by the node. Combo and date nodes receive a drop-down
// and the submenu ID; others keep the node's command ID. False means the drop-down could not be
// made, and the edit settings below are then not applied.
bool Item::BindFieldNode(HWND receiver, Node* node)
{
    CExtCustomizeSite* site = CExtCustomizeSite::FindCustomizeSite(receiver);
    const DWORD flags = node->GetFlags();
    CExtCmdItem* cmd =
        g_CmdManagerHolder->GetCommand(g_CmdManagerHolder->GetProfileNameForWnd(receiver), node->GetCmdID(false));
    const CString text = node->GetTextInMenu(cmd);
    if ((flags & (Node::flagCombo | Node::flagDateField)) != 0)
    {
        m_iconOwn.Empty();
        // The old drop-down goes before the new one is created, so on failure the item is left
        // without either.
        DestroyPopup();
        CExtPopupMenuWnd* child = CreateNodeDropDown(site, node, receiver);
        if (child == NULL)
            return false;
        m_pPopup = child;
        child->m_hWndCmdReceiver = receiver;
        child->m_bTopLevel = false;
        // Links the child to this menu, so key-tip mode set on a parent is found from the
        // drop-down as well.
        child->m_pWndParentMenu = m_pOwnerMenu;
        m_nCmdID = kSubmenuID;
    }
    else
    {
        DestroyPopup();
        m_nCmdID = node->GetCmdID(false);
    }
    SetText(text);
    m_sFieldText = node->GetExtendedText();
    // The site may replace the node's text before the field shows it.
    if (site != NULL)
        site->OnTextFieldInplaceTextGet(NULL, node, m_sFieldText);
    // Points into this item, so the edit's value pointer is good only while the item exists.
    // Committed text goes to the node through the change callback, not through this pointer.
    m_pInplaceText = &m_sFieldText;
    m_pCbInplaceValidate = NodeInplaceValidate;
    m_pCbInplaceChanged = NodeInplaceChanged;
    m_pCbInplaceKey = NodeInplaceKey;
    m_pInplaceCookie = node;
    m_nInplaceWidth = node->GetTextFieldWidth();
    m_nState1 |= kDisplayed;
    // Such a field shows its text but is not offered for typing; InvokeKeyTip tests the same bit
    // before giving it the focus.
    if ((flags & Node::flagTextFieldOption) != 0)
        m_nState4 &= ~kEditable;
    else
        m_nState4 |= kEditable;
    m_sAccelText.Empty();
    // Measured last, once the text, the field width and the state bits are in place.
    Measure();
    return true;
}
