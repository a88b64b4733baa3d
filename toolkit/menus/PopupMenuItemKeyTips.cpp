// Key tips of menu items built from command nodes, and the callbacks that
// connect node-backed drop-downs and in-place edits to the customize site.
#include "PopupMenuWnd.h"

#include "PaintManager.h"
#include "controls/ExtDatePickerWnd.h"
#include "PopupControlMenuWnd.h"
#include "PopupInplaceListBox.h"
#include "PopupListItemDraw.h"
#include "toolbars/ExtCustomizeCmdTreeNode.h"
#include "toolbars/ExtCustomizeSite.h"
#include "toolbars/ExtCustomizeTips.h"

typedef CExtPopupMenuItemData Item;
typedef CExtCustomizeCmdTreeNode Node;

namespace
{
bool InKeyTipMode(const CExtPopupMenuWnd* menu)
{
    if (menu == NULL || menu->GetSafeHwnd() == NULL)
        return false;
    for (const CExtPopupMenuWnd* m = menu; m != NULL; m = m->m_pWndParentMenu)
        if ((m->m_dwTrackFlags & CExtPopupMenuWnd::kTrackKeyTips) != 0)
            return true;
    return false;
}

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

CSize TextMargins(CExtCustomizeSite* site, Node* node)
{
    CSize size(0, 0);
    if (site != NULL)
        site->OnPopupListBoxGetTextMargins(size, NULL, node);
    return size.cx > 0 && size.cy > 0 ? size : CSize(2, 1);
}
} // namespace

// ---- key tips --------------------------------------------------------------------------------------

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
        const int height = rc.bottom - rc.top;
        const int x = first ? rc.left + height / 2 : rc.right - height / 2;
        if (wnd->ShowKeyTip(menu, x, rc.top + height / 2, text, IsEnabled()))
            wnd->ShowWindow(SW_SHOWNOACTIVATE);
        else
            DeleteTipWnd(wnd);
    }
}

bool Item::ProcessKeyTipChar(WCHAR ch, CExtCustomizeCmdKeyTip& typed)
{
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
        if (typed.GetKeyCount() == tip->GetKeyCount())
            InvokeKeyTip(first);
        return true;
    }
    return false;
}

bool Item::InvokeKeyTip(bool bFirst)
{
    CExtPopupMenuWnd* menu = m_pOwnerMenu;
    if (menu == NULL || menu->GetSafeHwnd() == NULL)
        return false;
    const int pos = menu->GetItemPos(this);
    const DWORD flags = m_pNode != NULL ? m_pNode->GetFlags() : 0;
    const bool separated = (flags & Node::flagSeparatedDropDown) != 0;
    if (IsPopup() && !IsInplace() && (bFirst || !separated))
    {
        menu->SetCurrentItem(pos, true, true, true);
        return true;
    }
    if (!bFirst)
        return separated;
    menu->SetCurrentItem(pos, false, true);
    if (IsInplace())
    {
        CWnd* edit = m_pWndInplace;
        if (edit != NULL && edit->GetSafeHwnd() != NULL && (m_nState4 & kEditable) != 0)
        {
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
    return site == NULL || site->OnTextFieldVerify(NULL, AsNode(node), before, after);
}

void Item::NodeInplaceChanged(CWnd* edit, void* node, const CString& text)
{
    CExtCustomizeSite* site = SiteOf(edit);
    if (site == NULL || node == NULL)
        return;
    CString stored = AsNode(node)->GetExtendedText();
    site->OnTextFieldInplaceTextSet(NULL, AsNode(node), stored, text);
    AsNode(node)->SetExtendedText(stored);
}

bool Item::NodeInplaceKey(LRESULT* result, UINT msg, WPARAM wParam, LPARAM lParam, CWnd* edit, void* node)
{
    CExtCustomizeSite* site = SiteOf(edit);
    if (site == NULL || msg == CExtCustomizeSite::g_nMsgQueryCustomizeSite || edit == NULL || !edit->IsWindowVisible())
        return false;
    LRESULT local = 0;
    return site->OnTextFieldWndProcHook(result != NULL ? *result : local, msg, wParam, lParam, edit, NULL,
                                        AsNode(node));
}
