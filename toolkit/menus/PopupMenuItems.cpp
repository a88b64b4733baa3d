/*
 * Keeps one menu entry's identity, texts, icon, size and child menu in step. The command id
 * decides what the entry is: 0 is a separator, kSubmenuID a submenu, any other value a command,
 * and the methods branch on that. Commands are looked up under the profile of m_hWndCmdReceiver,
 * so the receiver has to be set before a lookup. SetPopup and UpdateFromCmd store the id first,
 * then the texts and mnemonic, then measure, because the text setters ignore an item that is still
 * a separator.
 */
#include "PopupMenuItems.h"

#include "ExtCmdManager.h"
#include "PopupMenuWnd.h"
#include "toolbars/ExtCustomizeCmdTreeNode.h"

namespace
{
typedef CExtCustomizeCmdTreeNode Node;

// The same id can name different commands in different profiles, so the receiver window picks the
// profile. Callers treat NULL as "no such command".
CExtCmdItem* ProfileCommand(HWND receiver, UINT id)
{
    return g_CmdManagerHolder->GetCommand(g_CmdManagerHolder->GetProfileNameForWnd(receiver), id);
}
} // namespace

// A new item counts as a separator, since its id is 0. Margins of -1 select the defaults in
// GetMargins.
CExtPopupMenuItemData::CExtPopupMenuItemData(CExtPopupMenuWnd* owner)
    : m_pNode(NULL), m_pPopup(NULL), m_nIndex(-100), m_nCmdID(0), m_nWidth(0), m_nHeight(0), m_nIconAreaWidth(0),
      m_nMarginLeft(-1), m_nMarginTop(-1), m_nMarginRight(-1), m_nMarginBottom(-1), m_nState1(0), m_nState2(kEnabled),
      m_nState3(0), m_nState4(kEditable), m_pCbCommandHook(NULL), m_pCbItem(NULL), m_cMnemonic(0),
      m_hWndCmdReceiver(NULL), m_pWndInplace(NULL), m_pInplaceText(NULL), m_pCbInplaceValidate(NULL),
      m_pCbInplaceChanged(NULL), m_pCbInplaceKey(NULL), m_pInplaceCookie(NULL), m_nInplaceWidth(0), m_rcCached(),
      m_pOwnerMenu(owner), m_pKeyTipWnd(NULL), m_pKeyTipWnd2(NULL)
{
}

CExtPopupMenuItemData::~CExtPopupMenuItemData()
{
    UpdateKeyTips(false);
    DestroyPopup();
}

UINT CExtPopupMenuItemData::GetCmdID() const
{
    if (!IsPopup())
        return m_nCmdID;
    // A submenu names a command only through a customize node.
    if (m_pNode == NULL)
        return 0;
    const DWORD flags = m_pNode->GetFlags();
    if ((flags & Node::flagColorPopup) != 0)
        return 0;
    if ((flags & Node::flagUndoRedo) != 0)
        return m_pNode->GetCmdID(true);
    if ((flags & Node::flagSeparatedDropDown) == 0)
        return 0;
    CExtCmdItem* cmd = ProfileCommand(m_hWndCmdReceiver, m_pNode->GetCmdID(true));
    // A missing command gives 0xFFFFFFFF and not 0, so a test for non-zero still succeeds.
    return cmd != NULL ? cmd->m_nCmdID : (UINT)-1;
}

CExtCmdItem* CExtPopupMenuItemData::GetCmd() const
{
    if (IsSeparator() || (m_nState3 & kOwnTexts) != 0)
        return NULL;
    if (m_pNode != NULL)
    {
        const DWORD flags = m_pNode->GetFlags();
        // These node kinds and in-place items have a command of their own even when the item is a
        // submenu, so they are resolved before the submenu test below.
        if ((flags & (Node::flagSeparatedDropDown | Node::flagColorPopup | Node::flagUndoRedo)) != 0 || IsInplace())
            return ProfileCommand(m_hWndCmdReceiver, m_pNode->GetCmdID((flags & Node::flagSeparatedDropDown) != 0));
    }
    if (IsPopup())
        return NULL;
    HWND receiver = m_hWndCmdReceiver;
    // While the owner's menu chain fades out, its notify window supplies the profile instead,
    // provided that window still exists.
    if (m_pOwnerMenu != NULL && m_pOwnerMenu->IsFadeOutChain() && ::IsWindow(m_pOwnerMenu->m_hWndNotify))
        receiver = m_pOwnerMenu->m_hWndNotify;
    return g_CmdManagerHolder->GetCommand(g_CmdManagerHolder->GetProfileNameForWnd(receiver), m_nCmdID);
}

CExtCmdIcon* CExtPopupMenuItemData::GetIcon()
{
    if (IsSeparator())
        return NULL;
    // An own icon wins only for submenus and items with own texts; an empty one falls through to
    // the node or the command manager.
    if ((IsPopup() || (m_nState3 & kOwnTexts) != 0) && !m_iconOwn.IsEmpty())
        return &m_iconOwn;
    if (m_pNode != NULL)
        return m_pNode->GetIconPtrInMenu(ProfileCommand(m_hWndCmdReceiver, m_pNode->GetCmdID(false)));
    if (IsPopup())
        return NULL;
    return g_CmdManagerHolder->GetCommandIcon(g_CmdManagerHolder->GetProfileNameForWnd(m_hWndCmdReceiver), m_nCmdID);
}

// Splits at the first tab: "Open\tCtrl+O" gives the text "Open" and the accelerator "Ctrl+O".
// Without a tab the previous accelerator text stays.
void CExtPopupMenuItemData::SetText(LPCTSTR text)
{
    if (IsSeparator())
        return;
    CString s = text != NULL ? text : _T("");
    const int tab = s.Find(_T('\t'));
    if (tab >= 0)
    {
        m_sAccelText = s.Mid(tab + 1);
        s = s.Left(tab);
    }
    m_sText = s;
    UpdateMnemonic();
}

// Stores the text unsplit and leaves the mnemonic as it was; UpdateFromCmd therefore calls
// UpdateMnemonic afterwards.
void CExtPopupMenuItemData::UpdateText(LPCTSTR text)
{
    if (!IsSeparator())
        m_sText = text != NULL ? text : _T("");
}

void CExtPopupMenuItemData::UpdateAccelText(LPCTSTR text)
{
    if (!IsSeparator())
        m_sAccelText = text != NULL ? text : _T("");
}

void CExtPopupMenuItemData::SetStatusTip(LPCTSTR text)
{
    m_sStatusTip.Empty();
    if (text != NULL)
        m_sStatusTip = text;
}

bool CExtPopupMenuItemData::SetIcon(const CExtCmdIcon& icon)
{
    // GetIcon would not return an own icon for such an item, so it is refused here.
    if (!IsPopup() && (m_nState3 & kOwnTexts) == 0)
        return false;
    if (icon.IsEmpty())
        m_iconOwn.Empty();
    else
        m_iconOwn = icon;
    return true;
}

// "Save && E&xit" skips the doubled ampersand and yields 'X'. "A && B" yields none, as any
// ampersand rules out the implicit first letter.
void CExtPopupMenuItemData::UpdateMnemonic()
{
    m_cMnemonic = 0;
    const CString text = GetText();
    const int n = text.GetLength();
    for (int i = 0; i < n; ++i)
    {
        if (text[i] != _T('&'))
            continue;
        if (i + 1 >= n)
            return; // "&" as the last character marks nothing
        if (text[i + 1] == _T('&'))
        {
            ++i; // "&&" is a literal ampersand
            continue;
        }
        // CharUpperW converts a single character when the pointer's high part is zero, hence the
        // casts.
        m_cMnemonic = (WCHAR)(UINT_PTR)::CharUpperW((LPWSTR)(UINT_PTR)(WCHAR)text[i + 1]);
        return;
    }
    if (n > 0 && text.Find(_T('&')) < 0 && CExtPopupMenuWnd::g_bImplicitMnemonics)
        m_cMnemonic = (WCHAR)(UINT_PTR)::CharUpperW((LPWSTR)(UINT_PTR)(WCHAR)text[0]);
}

// Negative margins mean defaults of 1, 0, 1 and 1, so a 100 by 20 item measures 102 by 21.
void CExtPopupMenuItemData::GetMargins(int* l, int* t, int* r, int* b) const
{
    if (l != NULL)
        *l = m_nMarginLeft < 0 ? 1 : m_nMarginLeft;
    if (t != NULL)
        *t = m_nMarginTop < 0 ? 0 : m_nMarginTop;
    if (r != NULL)
        *r = m_nMarginRight < 0 ? 1 : m_nMarginRight;
    if (b != NULL)
        *b = m_nMarginBottom < 0 ? 1 : m_nMarginBottom;
}

int CExtPopupMenuItemData::GetMeasuredWidth() const
{
    int l, r;
    GetMargins(&l, NULL, &r, NULL);
    return m_nWidth + l + r;
}

int CExtPopupMenuItemData::GetMeasuredHeight() const
{
    int t, b;
    GetMargins(NULL, &t, NULL, &b);
    return m_nHeight + t + b;
}

// Call it only while m_pPopup is NULL, as SetPopup does: the pointer is overwritten.
bool CExtPopupMenuItemData::CreatePopup()
{
    m_pPopup = new CExtPopupMenuWnd;
    m_pPopup->m_hWndCmdReceiver = m_hWndCmdReceiver;
    return true;
}

void CExtPopupMenuItemData::DestroyPopup()
{
    if (IsPopup() || (m_nState3 & kOwnTexts) != 0)
        m_iconOwn.Empty();
    if (m_pPopup == NULL)
        return;
    CExtPopupMenuWnd* child = m_pPopup;
    // Cleared first, so code that runs during DestroyWindow finds no child here.
    m_pPopup = NULL;
    if (child->GetSafeHwnd() != NULL && ::IsWindow(child->GetSafeHwnd()))
        child->DestroyWindow();
    // Destroying the window may already have deleted the menu object; the check prevents a second
    // delete.
    if (CExtPopupMenuWnd::IsLiveMenu(child))
        delete child;
}

void CExtPopupMenuItemData::SetPopup(int index, LPCTSTR text, const CExtCmdIcon& icon, CExtPopupMenuWnd* child)
{
    // An existing child is kept and the argument ignored. Otherwise the item takes over the given
    // menu, or creates one for NULL.
    if (m_pPopup == NULL)
    {
        if (child != NULL)
        {
            m_pPopup = child;
            child->m_hWndCmdReceiver = m_hWndCmdReceiver;
        }
        else
            CreatePopup();
    }
    m_nCmdID = kSubmenuID;
    m_sText.Empty();
    m_sAccelText.Empty();
    m_nIndex = index;
    if (icon.IsEmpty())
        m_iconOwn.Empty();
    else
        m_iconOwn = icon;
    SetText(text);
    Measure();
}

bool CExtPopupMenuItemData::UpdateFromCmd(const CExtCmdItem& cmd, int index)
{
    m_sText.Empty();
    m_sAccelText.Empty();
    m_nCmdID = cmd.m_nCmdID;
    // The signed test rejects 0 and ids from 0x80000000 up, which includes kSubmenuID; the item
    // then becomes a separator.
    if ((int)m_nCmdID <= 0)
    {
        m_nCmdID = 0;
        m_nIndex = -100;
        return false;
    }
    if (index >= 0)
        m_nIndex = index;
    UpdateText(cmd.m_sMenuText);
    UpdateAccelText(cmd.m_sAccelText);
    UpdateMnemonic();
    Measure();
    return true;
}

bool CExtPopupMenuItemData::IsEnabled() const
{
    if (IsSeparator())
        return false;
    if (IsPopup() && (m_nState1 & kPopupDisabled) != 0)
        return false;
    // A submenu bound to a command follows that command's update like a command item.
    if (IsPopup() && GetCmd() == NULL)
        return true;
    return (m_nState2 & (kForcedEnabled | kEnabled)) != 0;
}

bool CExtPopupMenuItemData::IsExecutable() const
{
    if (IsSeparator() || IsInplace())
        return false;
    if (!IsPopup())
        return true;
    return m_pNode != NULL && (m_pNode->GetFlags() & Node::flagColorPopup) == 0 &&
           ProfileCommand(m_hWndCmdReceiver, m_pNode->GetCmdID(true)) != NULL;
}
