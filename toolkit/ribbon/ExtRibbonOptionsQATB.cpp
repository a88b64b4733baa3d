// The quick access page of the ribbon options: its controls, the edited copy
// of the quick access collection and how OK applies it to the bar.
#include "ExtRibbonOptionsQATB.h"

#include <vector>

#include "ExtCmdManager.h"
#include "ExtRibbonButtons.h"
#include "ExtRibbonNode.h"
#include "ExtRibbonPage.h"
#include "ResourceManager.h"
#include "toolbars/ExtCustomizeDlgToolbarName.h"
#include "toolbars/ExtCustomizeTips.h"
#include "toolbars/ExtCustomizeForm.h"
#include "toolbars/ExtCustomizePages.h"
#include "zvwin_loop.h"

IMPLEMENT_DYNCREATE(CExtRibbonOptionsPageCustomizeQATB, CExtRibbonOptionsPage)

namespace
{
enum : UINT
{
    kCmdBelow = 30515,
    kCmdAbove = 30516,
    kStrResetText = 30517,
    kStrResetCaption = 30518,
    kStrAllCommands = 30235,
    kStrCaption = 30544,
    kStrTabFormat = 30545,
};

const COLORREF kPageText = RGB(0, 0, 0);
const COLORREF kPageBack = RGB(255, 255, 255);
// Drag behaviour of the two lists: the left one only highlights, the right
// one also takes the extra bit.
const DWORD kAvailableOptions = 0x6;
const DWORD kEditedOptions = 0xE;
// Small at level 10: the one size a quick access button has.
const DWORD kQuickAccessRule = 0x0A;

CExtCustomizeCmdTreeNode* ChildOfKind(CExtCustomizeCmdTreeNode* root, CRuntimeClass* kind)
{
    for (int i = 0; root != NULL && i < root->GetNodeCount(); i++)
        if (root->GetNodeAt(i)->IsKindOf(kind))
            return root->GetNodeAt(i);
    return NULL;
}

CExtRibbonNodeTabPageCollection* TabPages(CExtRibbonBar* bar)
{
    return static_cast<CExtRibbonNodeTabPageCollection*>(
        ChildOfKind(bar->GetRibbonRoot(), RUNTIME_CLASS(CExtRibbonNodeTabPageCollection)));
}

CExtRibbonNodeQuickAccessButtonsCollection* QuickAccess(CExtRibbonBar* bar)
{
    return static_cast<CExtRibbonNodeQuickAccessButtonsCollection*>(
        ChildOfKind(bar->GetRibbonRoot(), RUNTIME_CLASS(CExtRibbonNodeQuickAccessButtonsCollection)));
}

void MakeUserEntry(CExtRibbonNode* node)
{
    node->GetSizeRules().RemoveAll();
    node->GetSizeRules().Add(kQuickAccessRule);
    node->ModifyFlags(CExtRibbonNode::nodeQuickAccessUser);
}

bool IsUserEntry(const CExtCustomizeCmdTreeNode* node)
{
    return node != NULL && (node->GetFlags() & CExtRibbonNode::nodeQuickAccessUser) != 0;
}

// The bar's quick access buttons other than the content-expand button.
std::vector<CExtBarButton*> QuickButtons(CExtRibbonBar* bar)
{
    std::vector<CExtBarButton*> buttons;
    for (int i = 0; i < bar->GetQuickAccessButtonCount(); i++)
        if (bar->GetQuickAccessButton(i) != (CExtBarButton*)bar->GetQuickAccessExpandButton())
            buttons.push_back(bar->GetQuickAccessButton(i));
    return buttons;
}
} // namespace

CExtRibbonOptionsPageCustomizeQATB::CExtRibbonOptionsPageCustomizeQATB() : CExtRibbonOptionsPage(IDD) {}

CExtRibbonOptionsPageCustomizeQATB::~CExtRibbonOptionsPageCustomizeQATB() {}

// ---------------------------------------------------------------------------
// Start

BOOL CExtRibbonOptionsPageCustomizeQATB::OnInitDialog()
{
    if (!CExtRibbonOptionsPage::OnInitDialog())
        return FALSE;
    SetWindowText(ExtCustomizeText(kStrCaption, _T("Customize")));
    SubclassControls();
    ArrangeControls();
    return TRUE;
}

void CExtRibbonOptionsPageCustomizeQATB::SubclassControls()
{
    CExtRibbonBar* bar = GetRibbonBar();
    LPCTSTR profile = bar != NULL ? g_CmdManagerHolder->GetProfileNameForWnd(bar->GetSafeHwnd()) : NULL;
    // The lists show the bar's commands: they look them up in its profile.
    for (CommandList_t* list : {&m_wndAvailable, &m_wndEdited})
        list->m_strProfileName = profile != NULL ? profile : _T("");
    m_wndAvailable.m_dwOptions = kAvailableOptions;
    m_wndEdited.m_dwOptions = kEditedOptions;
    const struct
    {
        CWnd* wnd;
        UINT id;
    } controls[] = {
        {&m_wndChooseLabel, IDC_CHOOSE_LABEL},
        {&m_wndCategory, IDC_CATEGORY},
        {&m_wndAvailable, IDC_AVAILABLE},
        {&m_btnAdd, IDC_ADD},
        {&m_btnRemove, IDC_REMOVE},
        {&m_wndEditedLabel, IDC_EDITED_LABEL},
        {&m_wndEditedCombo, IDC_EDITED_COMBO},
        {&m_wndEdited, IDC_EDITED},
        {&m_btnReset, IDC_RESET},
        {&m_btnModify, IDC_MODIFY},
        {&m_btnUp, IDC_UP},
        {&m_btnDown, IDC_DOWN},
        {&m_wndBelow, IDC_BELOW},
        {&m_wndKeysLabel, IDC_KEYS_LABEL},
        {&m_btnCustomize, IDC_CUSTOMIZE_KEYS},
    };
    for (const auto& c : controls)
        c.wnd->SubclassDlgItem(c.id, this);
}

void CExtRibbonOptionsPageCustomizeQATB::ArrangeControls()
{
    const int keep = -1;
    const struct
    {
        UINT id;
        int l, t, r, b;
    } anchors[] = {
        {IDC_CATEGORY, 0, 0, 50, 0},           {IDC_AVAILABLE, 0, 0, 50, 100},
        {IDC_ADD, 50, 50, keep, keep},         {IDC_REMOVE, 50, 50, keep, keep},
        {IDC_EDITED_LABEL, 50, 0, keep, keep}, {IDC_EDITED_COMBO, 50, 0, 100, 0},
        {IDC_EDITED, 50, 0, 100, 100},         {IDC_RESET, 50, 100, keep, keep},
        {IDC_MODIFY, 50, 100, keep, keep},     {IDC_UP, 100, 50, keep, keep},
        {IDC_DOWN, 100, 50, keep, keep},       {IDC_BELOW, 0, 100, keep, keep},
        {IDC_KEYS_LABEL, 0, 100, keep, keep},  {IDC_CUSTOMIZE_KEYS, 0, 100, keep, keep},
    };
    for (const auto& a : anchors)
        AnchorDlgItem(a.id, a.l, a.t, a.r, a.b);

    for (CExtButton* button : std::initializer_list<CExtButton*>{&m_btnAdd, &m_btnRemove, &m_btnReset, &m_btnModify,
                                                                 &m_btnCustomize, &m_btnUp, &m_btnDown, &m_wndBelow})
        button->SetBkColor(kPageBack);
    for (CExtLabel* label : std::initializer_list<CExtLabel*>{&m_wndChooseLabel, &m_wndEditedLabel, &m_wndKeysLabel})
    {
        label->SetBkColor(kPageBack);
        label->SetTextColor(true, kPageText);
    }
    m_wndEditedLabel.ShowWindow(SW_HIDE);
    m_wndEditedCombo.ShowWindow(SW_HIDE);
    m_btnModify.EnableWindow(FALSE);
    m_btnModify.ShowWindow(SW_HIDE);
}

// ---------------------------------------------------------------------------
// Loading and the lists

bool CExtRibbonOptionsPageCustomizeQATB::LoadFromRibbon()
{
    CExtRibbonBar* bar = GetRibbonBar();
    if (bar == NULL || GetSafeHwnd() == NULL)
        return false;
    m_wndBelow.SetCheck(bar->IsQuickAccessAbove() ? BST_UNCHECKED : BST_CHECKED);
    m_wndCategory.ResetContent();
    auto* pages = TabPages(bar);
    const CString format = ExtCustomizeText(kStrTabFormat, _T("%s Tab"));
    for (int i = 0; pages != NULL && i < pages->GetNodeCount(); i++)
    {
        CExtCustomizeCmdTreeNode* page = pages->GetNodeAt(i);
        CString name = page->GetTextInToolbar(NULL);
        if (name.IsEmpty())
            name = page->GetTextInMenu(NULL);
        CString entry;
        entry.Format(format, (LPCTSTR)name);
        m_wndCategory.AddString(entry);
    }
    m_wndCategory.AddString(ExtCustomizeText(kStrAllCommands, _T("All commands")));
    m_wndCategory.SetCurSel(0);
    OnCategoryChanged();
    return ReloadEditedCopy(false);
}

bool CExtRibbonOptionsPageCustomizeQATB::ReloadEditedCopy(bool dropUserEntries)
{
    m_wndEdited.RemoveAllCmdNodes();
    m_pEdited.reset();
    CExtRibbonBar* bar = GetRibbonBar();
    auto* quick = bar != NULL ? QuickAccess(bar) : NULL;
    CObject* clone = ExtCloneSerializable(quick);
    m_pEdited.reset(DYNAMIC_DOWNCAST(CExtRibbonNodeQuickAccessButtonsCollection, clone));
    if (!m_pEdited)
    {
        delete clone;
        UpdateButtons();
        return false;
    }
    const std::vector<CExtBarButton*> buttons = QuickButtons(bar);
    size_t next = 0;
    for (int i = 0; i < m_pEdited->GetNodeCount();)
    {
        CExtCustomizeCmdTreeNode* entry = m_pEdited->GetNodeAt(i);
        CExtBarButton* button = next < buttons.size() ? buttons[next++] : NULL;
        const bool drop = dropUserEntries ? IsUserEntry(entry) : button != NULL && button->IsHidden();
        if (drop)
        {
            m_pEdited->RemoveNodes(i, 1);
            continue;
        }
        i++;
    }
    RefillEdited(0);
    return true;
}

void CExtRibbonOptionsPageCustomizeQATB::RefillEdited(int selected)
{
    // Refilled whole: the list keeps its nodes beside its strings.
    m_wndEdited.RemoveAllCmdNodes();
    for (int i = 0; m_pEdited && i < m_pEdited->GetNodeCount(); i++)
        m_pEdited->GetNodeAt(i)->AddToCommandList(&m_wndEdited, -1, true, false);
    m_wndEdited.SetCurSel(selected);
    UpdateButtons();
}

void CExtRibbonOptionsPageCustomizeQATB::OnCategoryChanged()
{
    m_wndAvailable.RemoveAllCmdNodes();
    CExtRibbonBar* bar = GetRibbonBar();
    auto* pages = bar != NULL ? TabPages(bar) : NULL;
    const int category = m_wndCategory.GetCurSel();
    if (pages != NULL && category >= 0)
    {
        if (category >= pages->GetNodeCount())
        {
            if (auto* file = ChildOfKind(bar->GetRibbonRoot(), RUNTIME_CLASS(CExtRibbonNodeFile)))
                file->AddToCommandList(&m_wndAvailable);
            for (int i = 0; i < pages->GetNodeCount(); i++)
                pages->GetNodeAt(i)->AddToCommandList(&m_wndAvailable);
        }
        else
            pages->GetNodeAt(category)->AddToCommandList(&m_wndAvailable);
    }
    m_wndAvailable.SetCurSel(0);
    UpdateButtons();
}

// ---------------------------------------------------------------------------
// Editing

void CExtRibbonOptionsPageCustomizeQATB::AddSelected()
{
    const int source = m_wndAvailable.GetCurSel();
    CExtCustomizeCmdTreeNode* node = m_wndAvailable.GetCmdNode(source);
    if (GetRibbonBar() == NULL || !m_pEdited || node == NULL)
        return;
    const int selected = m_wndEdited.GetCurSel();
    const int position = selected >= 0 ? selected + 1 : m_wndEdited.GetCount();
    CObject* clone = ExtCloneSerializable(node);
    CExtRibbonNode* entry = DYNAMIC_DOWNCAST(CExtRibbonNode, clone);
    if (entry == NULL)
    {
        // Only the ids, flags and lParam survive: the rest belongs to the other kind.
        delete clone;
        entry = new CExtRibbonNode(node->GetCmdID(false), node->GetCmdID(true), NULL, node->GetFlags(), NULL, NULL,
                                   NULL, (DWORD)node->GetLParam());
    }
    MakeUserEntry(entry);
    m_pEdited->InsertNode(NULL, entry, position);
    RefillEdited(position);
}

void CExtRibbonOptionsPageCustomizeQATB::RemoveSelected()
{
    const int selected = m_wndEdited.GetCurSel();
    if (!m_pEdited || selected < 0 || selected >= m_pEdited->GetNodeCount())
        return;
    m_pEdited->RemoveNodes(selected, 1);
    const int count = m_pEdited->GetNodeCount();
    RefillEdited(selected < count ? selected : count - 1);
}

void CExtRibbonOptionsPageCustomizeQATB::MoveSelected(int delta)
{
    const int from = m_wndEdited.GetCurSel();
    const int to = from + delta;
    if (!m_pEdited || from < 0 || to < 0 || to >= m_pEdited->GetNodeCount() || from >= m_pEdited->GetNodeCount())
        return;
    m_pEdited->SwapNodes(from, to);
    RefillEdited(to);
}

bool CExtRibbonOptionsPageCustomizeQATB::ResetToDefaults()
{
    const CString text = ExtCustomizeText(
        kStrResetText, _T("Are you sure you want to restore the Quick Access Toolbar to its default contents?"));
    const CString caption = ExtCustomizeText(kStrResetCaption, _T("Reset Customizations"));
    if (::MessageBox(GetSafeHwnd(), text, caption, MB_YESNO | MB_ICONWARNING) != IDYES)
        return false;
    return ReloadEditedCopy(true);
}

void CExtRibbonOptionsPageCustomizeQATB::EnableItem(UINT id, bool enable)
{
    if (CWnd* item = GetDlgItem(id))
        item->EnableWindow(enable ? TRUE : FALSE);
}

bool CExtRibbonOptionsPageCustomizeQATB::IsChangedFromDefaults()
{
    CExtRibbonBar* bar = GetRibbonBar();
    if (bar == NULL || !m_pEdited)
        return false;
    std::vector<UINT> defaults;
    for (CExtBarButton* button : QuickButtons(bar))
        if (!CExtRibbonBar::IsUserQuickAccessButton(button) && button->GetCmdNode() != NULL)
            defaults.push_back(button->GetCmdNode()->GetCmdID(false));
    if ((int)defaults.size() != m_pEdited->GetNodeCount())
        return true;
    for (size_t i = 0; i < defaults.size(); i++)
        if (m_pEdited->GetNodeAt((int)i)->GetCmdID(false) != defaults[i])
            return true;
    return false;
}

void CExtRibbonOptionsPageCustomizeQATB::UpdateButtons()
{
    if (GetSafeHwnd() == NULL)
        return;
    const int selected = m_wndEdited.GetCurSel();
    EnableItem(IDC_ADD, m_wndAvailable.GetCurSel() >= 0);
    EnableItem(IDC_REMOVE, selected >= 0);
    EnableItem(IDC_UP, selected > 0);
    EnableItem(IDC_DOWN, selected >= 0 && selected < m_wndEdited.GetCount() - 1);
    EnableItem(IDC_RESET, IsChangedFromDefaults());
}

// ---------------------------------------------------------------------------
// Keyboard customization

namespace
{
// The keyboard page alone in a modeless customize form owned by the dialog.
HWND OpenKeyboardForm(LPCTSTR profile, CWnd* dialog)
{
    std::unique_ptr<CExtCustomizeForm> form(new CExtCustomizeForm(dialog));
    CExtCustomizePageKeyboard* keys = new CExtCustomizePageKeyboard;
    keys->m_strProfileName = profile != NULL ? profile : _T("");
    form->AddCustomizePage(keys);
    const DWORD exStyle = g_ResourceManagerHolder->IsRightToLeft() > 0 ? WS_EX_LAYOUTRTL : 0;
    if (!form->Create(dialog, WS_SYSMENU | WS_POPUP | WS_CAPTION | DS_MODALFRAME | WS_VISIBLE, exStyle))
        return NULL;
    // From here the window owns the form.
    form->m_bAutoDelete = TRUE;
    return form.release()->m_hWnd;
}

bool IsFormClosing(const MSG& msg)
{
    switch (msg.message)
    {
    case WM_COMMAND:
        return LOWORD(msg.wParam) == IDOK || LOWORD(msg.wParam) == IDCANCEL;
    case WM_SYSCOMMAND:
        return (msg.wParam & 0xFFF0) == SC_CLOSE;
    case WM_DESTROY:
    case WM_CLOSE:
        return true;
    }
    return false;
}
} // namespace

void CExtRibbonOptionsPageCustomizeQATB::RunFormLoop(HWND form, CWnd* dialog)
{
    while (::IsWindow(form))
    {
        MSG msg;
        if (!::PeekMessage(&msg, NULL, 0, 0, PM_NOREMOVE))
        {
            ::WaitMessage();
            continue;
        }
        if (msg.hwnd == form && IsFormClosing(msg))
        {
            if (dialog != NULL && !dialog->IsWindowEnabled())
                dialog->EnableWindow(TRUE);
            SetFocus();
        }
        // The application is ending: the outer loop sees the quit too.
        if (!AfxPumpNestedMessage())
            return;
    }
}

void CExtRibbonOptionsPageCustomizeQATB::CustomizeKeyboard()
{
    CExtRibbonBar* bar = GetRibbonBar();
    if (bar == NULL)
        return;
    // The options dialog is the page's parent.
    CWnd* dialog = GetParent();
    if (dialog != NULL)
        dialog->EnableWindow(FALSE);
    HWND form = NULL;
    try
    {
        form = OpenKeyboardForm(g_CmdManagerHolder->GetProfileNameForWnd(bar->GetSafeHwnd()), dialog);
        if (form != NULL)
            RunFormLoop(form, dialog);
    }
    catch (CException* e)
    {
        e->Delete();
    }
    if (dialog != NULL && ::IsWindow(dialog->m_hWnd))
        dialog->EnableWindow(TRUE);
    if (GetSafeHwnd() != NULL)
        SetFocus();
    if (form != NULL && ::IsWindow(form))
        ::DestroyWindow(form);
    if (GetSafeHwnd() != NULL && ::IsWindow(bar->GetSafeHwnd()))
        bar->SyncAccelTable(false);
}

// ---------------------------------------------------------------------------
// Messages

bool CExtRibbonOptionsPageCustomizeQATB::OnPageCommand(UINT id, UINT code)
{
    switch (id)
    {
    case IDC_CATEGORY:
        if (code == CBN_SELCHANGE)
            OnCategoryChanged();
        return code == CBN_SELCHANGE;
    case IDC_AVAILABLE:
    case IDC_EDITED:
        if (code == LBN_SELCHANGE)
            UpdateButtons();
        return code == LBN_SELCHANGE;
    }
    if (code != BN_CLICKED)
        return false;
    switch (id)
    {
    case IDC_ADD:
        AddSelected();
        return true;
    case IDC_REMOVE:
        RemoveSelected();
        return true;
    case IDC_UP:
    case IDC_DOWN:
        MoveSelected(id == IDC_UP ? -1 : 1);
        return true;
    case IDC_RESET:
        ResetToDefaults();
        return true;
    case IDC_CUSTOMIZE_KEYS:
        CustomizeKeyboard();
        return true;
    }
    return false;
}

LRESULT CExtRibbonOptionsPageCustomizeQATB::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND && lParam != 0 && OnPageCommand(LOWORD(wParam), HIWORD(wParam)))
        return 0;
    return CExtRibbonOptionsPage::WindowProc(message, wParam, lParam);
}

// ---------------------------------------------------------------------------
// OK

void CExtRibbonOptionsPageCustomizeQATB::ApplyToRibbon()
{
    CExtRibbonBar* bar = GetRibbonBar();
    if (bar == NULL || bar->GetSafeHwnd() == NULL)
        return;
    const bool below = m_wndBelow.GetCheck() == BST_CHECKED;
    if (below == bar->IsQuickAccessAbove())
        bar->SendMessage(WM_COMMAND, below ? kCmdBelow : kCmdAbove, 0);
    auto* quick = QuickAccess(bar);
    if (quick == NULL)
        return;
    const bool unchanged = !IsChangedFromDefaults();
    for (CExtBarButton* button : QuickButtons(bar))
    {
        CExtCustomizeCmdTreeNode* node = button->GetCmdNode();
        if (node == NULL)
            continue;
        if (!IsUserEntry(node))
        {
            button->ModifyStyle(unchanged ? 0 : CExtBarButton::kStyleHidden,
                                unchanged ? CExtBarButton::kStyleHidden : 0);
            continue;
        }
        bar->RemoveButton(bar->FindButtonIndex(button), false);
        if (node->GetParentNode() != NULL)
            node->RemoveFromParent();
    }
    for (int i = 0; !unchanged && m_pEdited && i < m_pEdited->GetNodeCount(); i++)
    {
        CExtRibbonNode* entry = DYNAMIC_DOWNCAST(CExtRibbonNode, m_pEdited->GetNodeAt(i));
        // A ribbon node clones as its own kind.
        CExtRibbonNode* clone = entry != NULL ? (CExtRibbonNode*)ExtCloneSerializable(entry) : NULL;
        if (clone == NULL)
            continue;
        MakeUserEntry(clone);
        quick->InsertNode(NULL, clone);
        // The button sorts itself in before the content-expand button,
        // which the first one creates.
        CExtBarButton* button = clone->CreateRibbonButton(bar);
        if (button == NULL || !bar->InsertSpecButton(-1, button, false))
        {
            delete button;
            clone->RemoveFromParent();
        }
    }
    bar->UpdateRibbonLayout();
    CWnd* frame = bar->GetParentFrame();
    if (bar->IsQuickAccessInCaption() && bar->IsQuickAccessAbove() && frame != NULL &&
        (frame->GetStyle() & WS_CHILD) == 0)
        frame->SendMessage(WM_NCPAINT, 1);
}
