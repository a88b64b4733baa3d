// The customize form's Keyboard page: the keys of the selected command in
// the current menu variant, and assigning, removing and resetting them.
#include "ExtCmdManager.h"
#include "ExtCustomizeDlgToolbarName.h"
#include "ExtCustomizeForm.h"
#include "ExtCustomizePages.h"

typedef CExtCustomizeSite::CCmdKeyInfo KeyInfo;

namespace
{
const UINT kStrKeyboard = 30198;
const UINT kStrResetKeys = 30237;
} // namespace

// pszTitle points into the buffer of m_strCaption, so the caption is set first and must not change
// while the title is in use. Without PSP_USETITLE the property sheet would ignore pszTitle.
void ExtCustomizeSetPageTitle(CPropertyPage& page, UINT id, LPCTSTR fallback)
{
    page.m_strCaption = ExtCustomizeText(id, fallback);
    page.m_psp.pszTitle = page.m_strCaption;
    page.m_psp.dwFlags |= PSP_USETITLE;
}

// The base class handles the change first, so UpdateButtons reads the new key. With a parent of
// another class the cast gives null and nothing more happens.
void CExtCustomizePageKeyboard::CInternalHotKeyWnd::OnAccelChanged()
{
    CExtEditHotKeyBase::OnAccelChanged();
    if (CExtCustomizePageKeyboard* page = DYNAMIC_DOWNCAST(CExtCustomizePageKeyboard, GetParent()))
        page->UpdateButtons();
}

// Provides the runtime class that the hot-key box's DYNAMIC_DOWNCAST needs to recognise its page.
IMPLEMENT_DYNAMIC(CExtCustomizePageKeyboard, CExtResPP)

CExtCustomizePageKeyboard::CExtCustomizePageKeyboard() : CExtResPP(IDD), m_pCategory(NULL), m_pVariant(NULL), m_nCmd(0)
{
    ExtCustomizeSetPageTitle(*this, kStrKeyboard, _T("Keyboard"));
}

CExtCustomizeSite* CExtCustomizePageKeyboard::GetSite()
{
    return CExtCustomizeSite::FindCustomizeSite(m_hWnd);
}

void CExtCustomizePageKeyboard::ClosePopups()
{
    if (CExtCustomizeSite* site = GetSite())
        site->SetCustomizePopupState(-2);
}

BOOL CExtCustomizePageKeyboard::OnInitDialog()
{
    const BOOL result = CExtResPP::OnInitDialog();
    m_wndShortcutOwner.SubclassDlgItem(IDC_SHORTCUT_OWNER, this);
    m_wndDescription.SubclassDlgItem(IDC_DESCRIPTION, this);
    m_wndVariantLabel.SubclassDlgItem(IDC_VARIANT_LABEL, this);
    m_wndCommands.SubclassDlgItem(IDC_COMMANDS, this);
    m_wndKeys.SubclassDlgItem(IDC_KEYS, this);
    m_wndNewKey.SubclassDlgItem(IDC_NEW_KEY, this);
    m_comboVariant.SubclassDlgItem(IDC_VARIANT, this);
    m_comboCategory.SubclassDlgItem(IDC_CATEGORY, this);
    m_btnResetAll.SubclassDlgItem(IDC_RESET_ALL, this);
    m_btnRemove.SubclassDlgItem(IDC_REMOVE, this);
    m_btnAssign.SubclassDlgItem(IDC_ASSIGN, this);
    // Filling uses all the controls, so the message goes out only after they are attached. The
    // first fill thus takes the same path as later ones.
    SendMessage(CExtCustomizeSite::g_nMsgSyncContent, 0, 0);
    return result;
}

// Receives the categories during CategoryEnum. One that is not offered is left out of the combo,
// yet still answered with true. The root is stored as the item's data for OnCategoryChanged to
// read back; the page does not own it.
bool CExtCustomizePageKeyboard::OnCustomizeCategoryEnum(int index, CExtCustomizeCmdTreeNode* root, bool offered)
{
    (void)index;
    if (!offered)
        return true;
    // Categories built from menus carry their name as the root's menu text.
    CString name = root->GetNodeName();
    if (name.IsEmpty())
    {
        name = root->GetTextInMenu(NULL);
        name.Remove(_T('&'));
    }
    const int at = m_comboCategory.AddString(name);
    if (at >= 0)
        m_comboCategory.SetItemDataPtr(at, root);
    return true;
}

// Rebuilds the page from the site. The category, variant, command and keys are dropped first,
// since the old pointers may not outlive a rebuild of the site's content.
LRESULT CExtCustomizePageKeyboard::OnSyncContent(WPARAM wParam, LPARAM lParam)
{
    m_comboCategory.ResetContent();
    m_comboVariant.ResetContent();
    m_wndCommands.RemoveAllCmdNodes();
    m_wndKeys.ResetContent();
    m_wndNewKey.EmptyAccel();
    m_btnAssign.EnableWindow(FALSE);
    m_pCategory = NULL;
    m_pVariant = NULL;
    m_nCmd = 0;
    m_keys.RemoveAll();
    if (m_strProfileName.IsEmpty())
    {
        LPCTSTR name = g_CmdManagerHolder->GetProfileNameForWnd(m_hWnd);
        if (name != NULL)
            m_strProfileName = name;
    }
    CExtCustomizeSite* site = GetSite();
    if (site != NULL)
        site->CategoryEnum(this);
    if (m_comboCategory.GetCount() > 0)
    {
        // SetCurSel sends no notification, so the handler is called by hand. No variant is chosen
        // yet, so the key list stays empty until OnMenuVariantChanged below runs the same chain
        // again.
        m_comboCategory.SetCurSel(0);
        OnCategoryChanged();
    }
    const int variants = site != NULL ? site->MenuInfoGetCount() : 0;
    for (int i = 0; i < variants; i++)
    {
        CExtCustomizeSite::MENU_INFO* info = site->MenuInfoGetAt(i);
        m_comboVariant.AddString(info->GetName());
        // The site's index serves as the combo's index, which holds only as long as the combo
        // keeps the order of insertion.
        if (info == site->MenuInfoActiveGet())
            m_comboVariant.SetCurSel(i);
    }
    if (variants > 0)
        OnMenuVariantChanged();
    // One variant leaves nothing to choose.
    const int show = variants > 1 ? SW_SHOW : SW_HIDE;
    m_wndVariantLabel.ShowWindow(show);
    m_comboVariant.ShowWindow(show);
    if (site != NULL && (site->GetCustomizeFlags() & 0x10) == 0)
        m_wndNewKey.SetModifierMask(FCONTROL);
    ExtCustomizeForwardToChildren(this, CExtCustomizeSite::g_nMsgSyncContent, wParam, lParam);
    UpdateButtons();
    return 1;
}

// Finds the variant by the name shown in the combo, so two variants of the same name could not be
// told apart here. An empty name selects none. The command list, description and keys are then
// refilled through OnCategoryChanged.
void CExtCustomizePageKeyboard::OnMenuVariantChanged()
{
    m_pVariant = NULL;
    m_nCmd = 0;
    m_keys.RemoveAll();
    const int index = m_comboVariant.GetCurSel();
    CExtCustomizeSite* site = GetSite();
    if (m_comboVariant.GetCount() > 0 && index >= 0 && site != NULL)
    {
        CString name;
        m_comboVariant.GetLBText(index, name);
        m_pVariant = name.IsEmpty() ? NULL : site->MenuInfoFind(name);
    }
    OnCategoryChanged();
}

// Second step of the chain from variant to category to command: OnCommandChanged follows, so the
// keys shown never belong to the previous category.
void CExtCustomizePageKeyboard::OnCategoryChanged()
{
    m_wndDescription.SetWindowText(_T(""));
    const int index = m_comboCategory.GetCurSel();
    m_pCategory = index >= 0 ? (CExtCustomizeCmdTreeNode*)m_comboCategory.GetItemDataPtr(index) : NULL;
    ExtCustomizeFillCommandList(m_wndCommands, m_pCategory);
    OnCommandChanged();
}

void CExtCustomizePageKeyboard::AddKeyEntry(const KeyInfo& key)
{
    CString text;
    if (CExtCustomizeSite* site = GetSite())
        site->FormatKeyName(text, key);
    else
        text = ExtFormatCmdKeyName(key);
    const int at = m_wndKeys.AddString(text);
    // The key travels with its entry as a packed DWORD, so OnRemove can rebuild it without parsing
    // the displayed text.
    if (at >= 0)
        m_wndKeys.SetItemData(at, key.ToDWORD());
}

// Clears the old command before looking at the new one. m_nCmd becomes nonzero only if the profile
// knows the command and a variant is chosen; at 0, assigning and removing are refused. A separator
// or an empty selection leaves the description blank.
void CExtCustomizePageKeyboard::OnCommandChanged()
{
    m_wndKeys.ResetContent();
    m_nCmd = 0;
    m_keys.RemoveAll();
    CExtCustomizeCmdTreeNode* node = m_wndCommands.GetCmdNode(m_wndCommands.GetCurSel());
    CExtCmdProfile* profile = g_CmdManagerHolder->GetProfile(m_strProfileName);
    CExtCmdItem* item = node != NULL && profile != NULL ? profile->GetCommand(node->GetCmdID(false)) : NULL;
    m_wndDescription.SetWindowText(item != NULL ? item->GetStatusTipText() : CString());
    if (item != NULL && m_pVariant != NULL)
    {
        m_nCmd = node->GetCmdID(false);
        if (m_pVariant->GetKeysForCmd(m_nCmd, m_keys) && m_keys.GetSize() > 0)
        {
            m_wndKeys.SetRedraw(FALSE);
            for (INT_PTR i = 0; i < m_keys.GetSize(); i++)
                AddKeyEntry(m_keys[i]);
            m_wndKeys.SetRedraw(TRUE);
            m_wndKeys.Invalidate();
            // A typed key is dropped only if the new command already has keys; otherwise it stays
            // in the box, ready to be assigned.
            m_wndNewKey.EmptyAccel();
        }
    }
    UpdateButtons();
}

KeyInfo CExtCustomizePageKeyboard::GetNewKey() const
{
    if (m_wndNewKey.GetSafeHwnd() == NULL || !m_wndNewKey.IsKeyDefined())
        return KeyInfo();
    return KeyInfo::FromAccel(m_wndNewKey.GetAccel());
}

// Names the command that holds the key in the current variant: menu text, else tool tip, else
// tool-bar text. A status tip follows on a second line in brackets, as in "Copy", then "(Copies
// the selection)". An unused key gives an empty string.
CString CExtCustomizePageKeyboard::DescribeOwner(const KeyInfo& key)
{
    const UINT owner = key.IsEmpty() || m_pVariant == NULL ? 0 : m_pVariant->GetCmdByKey(key);
    CExtCmdProfile* profile = g_CmdManagerHolder->GetProfile(m_strProfileName);
    CExtCmdItem* item = owner != 0 && profile != NULL ? profile->GetCommand(owner) : NULL;
    if (item == NULL)
        return CString();
    CString text = item->m_sMenuText;
    if (text.IsEmpty())
        text = item->m_sTipTool;
    if (text.IsEmpty())
        text = item->m_sToolbarText;
    const CString tip = item->GetStatusTipText();
    if (!tip.IsEmpty())
        text += _T("\r\n(") + tip + _T(")");
    return text;
}

void CExtCustomizePageKeyboard::UpdateButtons()
{
    // The Assign button is the last control OnInitDialog attaches, so its handle shows that the
    // others are there too. Earlier calls, such as from the hot-key box, do nothing.
    if (m_btnAssign.GetSafeHwnd() == NULL)
        return;
    const KeyInfo key = GetNewKey();
    // The owner is looked up only when the typed key differs from the one last described, which
    // also spares the text a needless repaint.
    if (key != m_lastNewKey)
    {
        m_lastNewKey = key;
        m_wndShortcutOwner.SetWindowText(DescribeOwner(key));
    }
    m_btnAssign.EnableWindow(!key.IsEmpty() && m_nCmd != 0);
    m_btnRemove.EnableWindow(m_wndKeys.GetCount() > 0 && m_wndKeys.GetCurSel() >= 0);
    m_btnResetAll.EnableWindow(m_pVariant != NULL);
}

void CExtCustomizePageKeyboard::OnAssign()
{
    KeyInfo key = GetNewKey();
    // A key the command already has is not added a second time.
    if (m_pVariant == NULL || m_nCmd == 0 || key.IsEmpty() || m_keys.FindKey(key) >= 0)
        return;
    m_keys.AddKey(key);
    m_pVariant->AssignKey(m_nCmd, key);
    AddKeyEntry(key);
    m_wndKeys.SetCurSel(m_wndKeys.GetCount() - 1);
    // An empty last key matches the box emptied below, so UpdateButtons will see no change; that
    // is why the owner text is cleared here by hand.
    m_lastNewKey = KeyInfo();
    m_wndShortcutOwner.SetWindowText(_T(""));
    m_wndNewKey.EmptyAccel();
    UpdateButtons();
}

void CExtCustomizePageKeyboard::OnRemove()
{
    const int index = m_wndKeys.GetCurSel();
    if (m_pVariant == NULL || m_nCmd == 0 || m_wndKeys.GetCount() == 0 || index < 0)
        return;
    // Read before DeleteString, which takes the item data away with the entry.
    KeyInfo key = KeyInfo::FromDWORD((DWORD)m_wndKeys.GetItemData(index));
    m_pVariant->RemoveKey(key);
    m_keys.RemoveKey(key);
    // Unlike in OnAssign, the new-key box keeps its key. Forgetting the last key makes
    // UpdateButtons look up the owner again, which matters if the typed key is the one just
    // removed.
    m_lastNewKey = KeyInfo();
    m_wndShortcutOwner.SetWindowText(_T(""));
    m_wndKeys.DeleteString(index);
    // Deleting the selected entry leaves no selection, so this call disables Remove until another
    // key is picked.
    UpdateButtons();
}

void CExtCustomizePageKeyboard::OnResetAll()
{
    if (m_pVariant == NULL)
        return;
    // The message box runs its own message loop, during which the page can be destroyed or a sync
    // can clear m_pVariant. Both are tested again, the window first, through the saved handle.
    const HWND hWnd = m_hWnd;
    if (ExtCustomizeMessageBox(this, kStrResetKeys, _T("Are you sure you want to reset the key assignments?"),
                               MB_YESNO) != IDYES ||
        !::IsWindow(hWnd) || m_pVariant == NULL)
        return;
    m_pVariant->ResetAccelTable();
    // The reset replaces the variant's key table, so the selected command's keys are read anew.
    OnCommandChanged();
}

LRESULT CExtCustomizePageKeyboard::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // An id of 0 would match WM_NULL and refill the page on it, so it is ruled out.
    if (message == CExtCustomizeSite::g_nMsgSyncContent && message != 0)
        return OnSyncContent(wParam, lParam);
    if (message != WM_COMMAND)
        return CExtResPP::WindowProc(message, wParam, lParam);
    const UINT id = LOWORD(wParam), code = HIWORD(wParam);
    // CBN_SELENDOK comes once a choice is accepted, so moving through the open drop-down list does
    // not reload the page.
    if (code == CBN_SELENDOK && (id == IDC_CATEGORY || id == IDC_VARIANT))
    {
        ClosePopups();
        return (id == IDC_CATEGORY ? OnCategoryChanged() : OnMenuVariantChanged()), 0;
    }
    // The command list also sends this code itself at each button release, so one click can bring
    // it twice. The handler rebuilds everything from the selection, so the second call ends in the
    // same state.
    if (code == LBN_SELCHANGE && id == IDC_COMMANDS)
        return OnCommandChanged(), 0;
    if (code == LBN_SELCHANGE && id == IDC_KEYS)
        return UpdateButtons(), 0;
    if (code == BN_CLICKED && (id == IDC_ASSIGN || id == IDC_REMOVE || id == IDC_RESET_ALL))
    {
        ClosePopups();
        if (id == IDC_ASSIGN)
            OnAssign();
        else if (id == IDC_REMOVE)
            OnRemove();
        else
            OnResetAll();
        return 0;
    }
    return CExtResPP::WindowProc(message, wParam, lParam);
}
