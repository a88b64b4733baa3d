// The customize sheet and its Toolbars page.
#include "ExtCustomizeForm.h"

#include "ExtCmdManager.h"
#include "ExtCustomizeDlgToolbarName.h"
#include "ExtCustomizePages.h"
#include "ExtCustomizeSite.h"
#include "ExtLocalResourceHelper.h"
#include "ExtToolControlBar.h"
#include "ResourceManager.h"

namespace
{
// Runs the modeless customize sheet and its Toolbars and Commands pages. The sheet is built from
// the site's flags, and the pages look the site up from their own window when they need it. The
// sync message goes from the sheet to its child windows; both pages answer it by rebuilding their
// lists and then pass it on to their own controls. Create, rename and delete go through the site,
// and since a modal box or a site call can end with the page destroyed, these handlers test a
// saved handle before touching members again. Closing ends customize mode first and destroys the
// window later.
const UINT kStrCaption = 30191;
const UINT kStrClose = 30200;
const UINT kStrToolbars = 30196;
const UINT kStrCommands = 30197;
const UINT kStrDeleteQuestion = 30219;
const DWORD kSheetFlags = PSH_MODELESS | PSH_NOAPPLYNOW | PSH_PROPSHEETPAGE;

CString NoAmpersands(CString text)
{
    text.Remove(_T('&'));
    return text;
}
} // namespace

void ExtCustomizeForwardToChildren(CWnd* wnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Only direct children are visited. The next sibling is looked up from the child just served,
    // so that child must still exist after the send.
    for (HWND child = ::GetWindow(wnd->m_hWnd, GW_CHILD); child != NULL; child = ::GetWindow(child, GW_HWNDNEXT))
        ::SendMessage(child, message, wParam, lParam);
}

// ---------------------------------------------------------------------------
// The sheet

IMPLEMENT_DYNAMIC(CExtCustomizeForm, CExtResPS)

CExtCustomizeForm::CExtCustomizeForm(CWnd* parent)
    : CExtResPS(ExtCustomizeText(kStrCaption, _T("Customize")), parent), m_bAutoDelete(true), m_listPages(10)
{
    m_psh.dwFlags |= kSheetFlags;
}

CExtCustomizeForm::~CExtCustomizeForm()
{
    while (!m_listPages.IsEmpty())
        delete m_listPages.RemoveHead();
}

void CExtCustomizeForm::AddCustomizePage(CPropertyPage* page)
{
    AddPage(page);
    // The list is what makes the sheet the owner: MFC's AddPage only records the pointer, and the
    // destructor deletes what is listed here. A page passed in must therefore come from new.
    m_listPages.AddTail(page);
}

void CExtCustomizeForm::RefreshToolbarChecks()
{
    for (POSITION pos = m_listPages.GetHeadPosition(); pos != NULL;)
    {
        CExtCustomizePageToolbars* page = DYNAMIC_DOWNCAST(CExtCustomizePageToolbars, m_listPages.GetNext(pos));
        if (page == NULL)
            continue;
        // A property page gets its window when it is first shown, so the list may not exist yet;
        // nothing is lost, because OnInitDialog fills it. The message is posted, not sent, so the
        // checks are read after the current handler has finished.
        if (page->GetBarList().GetSafeHwnd() != NULL)
            page->GetBarList().PostMessage(CExtCustomizeToolbarsListBox::kMsgSyncChecks);
        return;
    }
}

HWND CExtCustomizeForm::CreateForSite(CExtCustomizeSite* site, CWnd* frame)
{
    // Bits 0x01, 0x02, 0x08 and 0x20 each add a page; 0x4 adds none and is read by the Toolbars
    // page for its buttons. Flags of 0x0B (1 + 2 + 8) give Toolbars, Commands and Keyboard, with
    // Create, Rename and Delete hidden on the first.
    const DWORD flags = site->GetCustomizeFlags();
    CExtCustomizeForm* form = new CExtCustomizeForm(frame);
    if (flags & 0x01)
        form->AddCustomizePage(new CExtCustomizePageToolbars);
    if (flags & 0x02)
        form->AddCustomizePage(new CExtCustomizePageCommands);
    if (flags & 0x08)
        form->AddCustomizePage(new CExtCustomizePageKeyboard);
    if (flags & 0x20)
        form->AddCustomizePage(new CExtCustomizePageParms);
    const DWORD exStyle = g_ResourceManagerHolder->IsRightToLeft() > 0 ? WS_EX_LAYOUTRTL : 0;
    if (!form->Create(frame, WS_SYSMENU | WS_POPUP | WS_CAPTION | DS_MODALFRAME | WS_VISIBLE, exStyle))
    {
        delete form;
        return NULL;
    }
    // Callers get only the window handle. The object frees itself in PostNcDestroy, since
    // m_bAutoDelete starts out true.
    return form->m_hWnd;
}

BOOL CExtCustomizeForm::OnInitDialog()
{
    const BOOL result = CExtResPS::OnInitDialog();
    // The stand-in sheet keeps the standard buttons of a modeless sheet shown.
    const int standard[] = {IDOK, 0x3021 /* Apply */, IDHELP};
    for (int id : standard)
        if (CWnd* other = GetDlgItem(id))
            other->ShowWindow(SW_HIDE);
    // The Cancel button is reused as Close. Its click still arrives as IDCANCEL, which WindowProc
    // turns into the closing steps.
    CWnd* button = GetDlgItem(IDCANCEL);
    if (button == NULL)
        return result;
    button->ModifyStyle(BS_DEFPUSHBUTTON, 0);
    button->ShowWindow(SW_HIDE);
    button->ShowWindow(SW_SHOW);
    button->ModifyStyle(0, BS_DEFPUSHBUTTON);
    button->EnableWindow(TRUE);
    CRect buttonRect, sheet;
    button->GetWindowRect(&buttonRect);
    GetWindowRect(&sheet);
    // Makes room for the button row: one and a half button heights, so a 24-pixel button adds 36
    // pixels. The client area must be read after this resize, or the button would be placed
    // against the old bottom edge.
    sheet.bottom += buttonRect.Height() * 3 / 2;
    SetWindowPos(NULL, 0, 0, sheet.Width(), sheet.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    CRect client;
    GetClientRect(&client);
    // Leaves 10 pixels to the right and below. In a 400 by 300 client area a 75 by 23 button lands
    // at 315, 267.
    button->SetWindowPos(NULL, client.right - 10 - buttonRect.Width(), client.bottom - 10 - buttonRect.Height(), 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    button->SetWindowText(ExtCustomizeText(kStrClose, _T("Close")));
    return result;
}

LRESULT CExtCustomizeForm::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Windows uses the low four bits of a WM_SYSCOMMAND wParam itself, so they are masked off
    // before the compare: 0xF063 still counts as SC_CLOSE (0xF060).
    const bool closing = (message == WM_COMMAND && LOWORD(wParam) == IDCANCEL) ||
                         (message == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_CLOSE);
    if (closing)
    {
        if (OnQueryClose())
        {
            // EndCustomize may destroy this sheet, and PostNcDestroy then deletes the object, so
            // only locals are used after the call. WM_CLOSE is posted so that destruction starts
            // after this handler has returned.
            const HWND hWnd = m_hWnd;
            CExtCustomizeSite* site = CExtCustomizeSite::FindCustomizeSite(hWnd);
            if (site != NULL)
                site->EndCustomize();
            if (::IsWindow(hWnd))
                ::PostMessage(hWnd, WM_CLOSE, 0, 0);
        }
        // The message is swallowed even when OnQueryClose refuses, otherwise the base class would
        // close the sheet anyway.
        return 0;
    }
    // An id of zero would equal WM_NULL, so it is ruled out.
    if (message == CExtCustomizeSite::g_nMsgSyncContent && message != 0)
    {
        ExtCustomizeForwardToChildren(this, message, wParam, lParam);
        return 1;
    }
    return CExtResPS::WindowProc(message, wParam, lParam);
}

void CExtCustomizeForm::PostNcDestroy()
{
    // The base class runs first because the object may not exist after the next statement.
    CExtResPS::PostNcDestroy();
    if (m_bAutoDelete)
        delete this;
}

// ---------------------------------------------------------------------------
// Toolbars page

IMPLEMENT_DYNAMIC(CExtCustomizePageToolbars, CExtResPP)

CExtCustomizePageToolbars::CExtCustomizePageToolbars() : CExtResPP(IDD), m_bUserBar(false), m_pBar(NULL)
{
    ExtCustomizeSetPageTitle(*this, kStrToolbars, _T("Toolbars"));
}

CExtCustomizeSite* CExtCustomizePageToolbars::GetSite()
{
    return CExtCustomizeSite::FindCustomizeSite(m_hWnd);
}

BOOL CExtCustomizePageToolbars::OnInitDialog()
{
    const BOOL result = CExtResPP::OnInitDialog();
    // The controls must be attached before the sync message is sent at the end, because
    // OnSyncContent fills them through these members.
    m_btnReset.SubclassDlgItem(IDC_RESET, this);
    m_btnRename.SubclassDlgItem(IDC_RENAME, this);
    m_btnDelete.SubclassDlgItem(IDC_DELETE, this);
    m_btnCreate.SubclassDlgItem(IDC_CREATE, this);
    m_comboShowMenu.SubclassDlgItem(IDC_SHOW_MENU, this);
    m_wndList.SubclassDlgItem(IDC_LIST, this);
    CExtCustomizeSite* site = GetSite();
    // Without a site the flags are 0, which hides all four buttons.
    const DWORD flags = site != NULL ? site->GetCustomizeFlags() : 0;
    if ((flags & 0x4) == 0)
    {
        CRect create;
        m_btnCreate.GetWindowRect(&create);
        // MoveWindow places a child in its parent's client coordinates, so the screen rectangle is
        // converted before Reset takes over the place of Create.
        ScreenToClient(&create);
        m_btnRename.ShowWindow(SW_HIDE);
        m_btnDelete.ShowWindow(SW_HIDE);
        m_btnCreate.ShowWindow(SW_HIDE);
        m_btnReset.MoveWindow(&create);
    }
    if ((flags & 0x2) == 0)
        m_btnReset.ShowWindow(SW_HIDE);
    SendMessage(CExtCustomizeSite::g_nMsgSyncContent, 0, 0);
    return result;
}

LRESULT CExtCustomizePageToolbars::OnSyncContent(WPARAM wParam, LPARAM lParam)
{
    // The choice is remembered by text, because ResetContent drops the selection and the variants
    // may come back in another order or number.
    CString remembered;
    if (m_comboShowMenu.GetCurSel() >= 0)
        m_comboShowMenu.GetLBText(m_comboShowMenu.GetCurSel(), remembered);
    m_comboShowMenu.ResetContent();
    m_wndList.ResetContent();
    CExtCustomizeSite* site = GetSite();
    const int variants = site != NULL ? site->MenuInfoGetCount() : 0;
    int select = -1, active = -1;
    for (int i = 0; i < variants; i++)
    {
        CExtCustomizeSite::MENU_INFO* info = site->MenuInfoGetAt(i);
        // Row i must stay variant i, since OnShowMenuChanged uses the row number as the site's
        // index. This needs a combo box that does not sort.
        m_comboShowMenu.AddString(info->GetName());
        if (select < 0 && !remembered.IsEmpty() && remembered == info->GetName())
            select = i;
        if (active < 0 && info == site->MenuInfoActiveGet())
            active = i;
    }
    // A remembered name that is gone falls back to the active variant.
    if (select < 0)
        select = active;
    // If neither the remembered nor the active variant is found, row 0 is taken. SetCurSel sends
    // no notification, so refilling the box never switches the site's active variant.
    if (variants > 0)
        m_comboShowMenu.SetCurSel(select >= 0 ? select : 0);
    // With fewer than two variants there is nothing to choose, so the box and its label are
    // hidden.
    const int show = variants > 1 ? SW_SHOW : SW_HIDE;
    if (CWnd* label = GetDlgItem(IDC_SHOW_MENU_LABEL))
        label->ShowWindow(show);
    m_comboShowMenu.ShowWindow(show);

    CFrameWnd* frame = GetParentFrame();
    if (site != NULL && frame != NULL)
        for (POSITION pos = frame->m_listControlBars.GetHeadPosition(); pos != NULL;)
        {
            // The frame's list holds control bars of other kinds too; the cast gives NULL for
            // those and they are skipped.
            CExtToolControlBar* bar =
                DYNAMIC_DOWNCAST(CExtToolControlBar, (CObject*)frame->m_listControlBars.GetNext(pos));
            CString name;
            if (bar != NULL && site->IsBarRegistered(bar) && site->GetToolbarInfo(bar, NULL, NULL, &name))
                m_wndList.AddBar(bar, name);
        }
    if (m_wndList.GetCount() > 0)
        m_wndList.SetCurSel(0);
    ExtCustomizeForwardToChildren(this, CExtCustomizeSite::g_nMsgSyncContent, wParam, lParam);
    // Called directly because selecting a row from code sends no LBN_SELCHANGE. It also runs for
    // an empty list, to clear m_pBar and disable the buttons.
    OnToolbarSelChange();
    return 1;
}

void CExtCustomizePageToolbars::OnToolbarSelChange()
{
    // The old selection is cleared before anything is looked up, so a failed lookup leaves m_pBar
    // null and the other handlers do nothing.
    m_pBar = NULL;
    m_strBarName.Empty();
    m_bUserBar = false;
    m_btnCreate.EnableWindow(TRUE);
    CExtCustomizeSite* site = GetSite();
    const int index = m_wndList.GetCurSel();
    CExtToolControlBar* bar = DYNAMIC_DOWNCAST(CExtToolControlBar, m_wndList.GetBar(index));
    bool userBar = false;
    if (site != NULL && bar != NULL && site->IsBarRegistered(bar) &&
        site->GetToolbarInfo(bar, NULL, NULL, &m_strBarName, &userBar))
    {
        m_pBar = bar;
        m_bUserBar = userBar;
        // User bars can be renamed and deleted, other bars can only be reset.
        m_btnRename.EnableWindow(userBar);
        m_btnDelete.EnableWindow(userBar);
        m_btnReset.EnableWindow(!userBar);
        return;
    }
    m_btnRename.EnableWindow(FALSE);
    m_btnDelete.EnableWindow(FALSE);
    m_btnReset.EnableWindow(FALSE);
}

void CExtCustomizePageToolbars::OnCreateToolbar()
{
    CExtCustomizeSite* site = GetSite();
    if (site == NULL)
        return;
    const HWND hWnd = m_hWnd;
    CExtCustomizeDlgToolbarName dlg(CExtCustomizeDlgToolbarName::IDD_NEW, this);
    if (dlg.DoModal() != IDOK || !::IsWindow(hWnd))
        return;
    CExtToolControlBar* bar = site->ToolbarCreate(dlg.m_strToolbarName, 0);
    if (bar == NULL || !::IsWindow(hWnd))
        return;
    // The name is read back from the site, so the row shows what the site reports and not what was
    // typed.
    CString name;
    site->GetToolbarInfo(bar, NULL, NULL, &name);
    m_wndList.AddBar(bar, name);
    m_wndList.ApplyAllBarChecks();
    // Selects the last row, which counts on AddBar having appended the new bar.
    m_wndList.SetCurSel(m_wndList.GetCount() - 1);
    OnToolbarSelChange();
}

void CExtCustomizePageToolbars::OnRenameToolbar()
{
    CExtCustomizeSite* site = GetSite();
    CExtCmdProfile* profile = g_CmdManagerHolder->GetProfile(g_CmdManagerHolder->GetProfileNameForWnd(m_hWnd));
    if (site == NULL || m_pBar == NULL || profile == NULL)
        return;
    // The bar's control id doubles as its command id; the profile's command supplies the name to
    // edit, and the window caption is used when its menu text is empty.
    CExtCmdItem* item = profile->GetCommand((UINT)m_pBar->GetDlgCtrlID());
    if (item == NULL)
        return;
    CExtCustomizeDlgToolbarName dlg(CExtCustomizeDlgToolbarName::IDD_RENAME, this);
    dlg.m_strToolbarName = item->m_sMenuText;
    if (dlg.m_strToolbarName.IsEmpty())
        m_pBar->GetWindowText(dlg.m_strToolbarName);
    const HWND hWnd = m_hWnd;
    if (dlg.DoModal() != IDOK || !::IsWindow(hWnd) || m_pBar == NULL)
        return;
    // Kept in a local because a sync during ToolbarRename can clear or change m_pBar.
    CExtToolControlBar* bar = m_pBar;
    const int index = m_wndList.FindBar(bar);
    if (index >= 0)
    {
        // A list box cannot change a row's text, so the row is deleted and inserted again at the
        // same index. That loses its check, bar pointer and selection, which are put back one by
        // one; drawing is off meanwhile to avoid flicker.
        m_wndList.SetRedraw(FALSE);
        const int check = m_wndList.GetCheck(index);
        m_wndList.DeleteString(index);
        // The list shows the name without ampersands, while the site gets it as typed: "&Tools" is
        // listed as "Tools".
        m_wndList.InsertString(index, NoAmpersands(dlg.m_strToolbarName));
        m_wndList.SetItemData(index, (DWORD_PTR)bar);
        m_wndList.SetCheck(index, check);
        m_wndList.SetCurSel(index);
        m_wndList.SetRedraw(TRUE);
        m_wndList.Invalidate();
    }
    site->ToolbarRename(bar, dlg.m_strToolbarName);
    if (!::IsWindow(hWnd))
        return;
    // The row is searched for again, since the site call may have refilled the list.
    m_wndList.SetCurSel(m_wndList.FindBar(bar));
    OnToolbarSelChange();
    m_wndList.SendMessage(CExtCustomizeToolbarsListBox::kMsgSyncChecks);
}

void CExtCustomizePageToolbars::OnDeleteToolbar()
{
    CExtCustomizeSite* site = GetSite();
    if (site == NULL || m_pBar == NULL)
        return;
    CString text;
    m_pBar->GetWindowText(text);
    const HWND hWnd = m_hWnd;
    // m_pBar is tested again after the box, because a sync that arrives while the question is open
    // can clear it.
    if (ExtCustomizeMessageBox(this, kStrDeleteQuestion, _T("Are you sure you want to delete the '%s' toolbar?"),
                               MB_YESNO, text) != IDYES ||
        !::IsWindow(hWnd) || m_pBar == NULL)
        return;
    CExtToolControlBar* bar = m_pBar;
    // The row goes before the bar does, so nothing that runs during ToolbarDelete can reach the
    // bar through this row.
    const int index = m_wndList.FindBar(bar);
    if (index >= 0)
        m_wndList.DeleteString(index);
    site->ToolbarDelete(bar);
    if (!::IsWindow(hWnd))
        return;
    m_pBar = NULL;
    if (m_wndList.GetCount() > 0)
        m_wndList.SetCurSel(0);
    OnToolbarSelChange();
}

void CExtCustomizePageToolbars::OnResetToolbar()
{
    CExtCustomizeSite* site = GetSite();
    if (site != NULL && m_pBar != NULL && site->ConfirmResetToolbar(m_pBar))
        site->ResetToolbar(m_pBar);
}

void CExtCustomizePageToolbars::OnShowMenuChanged()
{
    CExtCustomizeSite* site = GetSite();
    if (site == NULL || !m_comboShowMenu.IsWindowVisible() || site->MenuInfoGetCount() == 0)
        return;
    const int index = m_comboShowMenu.GetCurSel();
    if (index < 0 || index >= site->MenuInfoGetCount())
        return;
    CExtCustomizeSite::MENU_INFO* info = site->MenuInfoGetAt(index);
    // Choosing the variant that is already active does not set it again.
    if (info != site->MenuInfoActiveGet())
        site->MenuInfoActiveSet(info);
}

LRESULT CExtCustomizePageToolbars::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == CExtCustomizeSite::g_nMsgSyncContent && message != 0)
        return OnSyncContent(wParam, lParam);
    if (message == WM_COMMAND)
    {
        const UINT id = LOWORD(wParam), code = HIWORD(wParam);
        if (id == IDC_LIST && code == LBN_SELCHANGE)
            return OnToolbarSelChange(), 0;
        if (id == IDC_SHOW_MENU && code == CBN_SELENDOK)
            return OnShowMenuChanged(), 0;
        // BN_CLICKED is 0, so the id has to decide; ids not listed here go on to the base class.
        if (code == BN_CLICKED)
            switch (id)
            {
            case IDC_CREATE:
                return OnCreateToolbar(), 0;
            case IDC_RENAME:
                return OnRenameToolbar(), 0;
            case IDC_DELETE:
                return OnDeleteToolbar(), 0;
            case IDC_RESET:
                return OnResetToolbar(), 0;
            default:
                break;
            }
    }
    return CExtResPP::WindowProc(message, wParam, lParam);
}

// ---------------------------------------------------------------------------
// Commands page

void ExtCustomizeFillCommandList(CExtCustomizeCommandListBox& list, CExtCustomizeCmdTreeNode* category)
{
    list.SetRedraw(FALSE);
    list.RemoveAllCmdNodes();
    for (int i = 0; category != NULL && i < category->GetNodeCount(); i++)
        list.AddCmdNode(category->GetNodeAt(i));
    // Turning drawing back on does not repaint what changed meanwhile, hence the Invalidate and
    // UpdateWindow. A null category leaves the list empty.
    list.SetRedraw(TRUE);
    list.Invalidate();
    list.UpdateWindow();
}

IMPLEMENT_DYNAMIC(CExtCustomizePageCommands, CExtResPP)

CExtCustomizePageCommands::CExtCustomizePageCommands() : CExtResPP(IDD), m_pCategory(NULL)
{
    ExtCustomizeSetPageTitle(*this, kStrCommands, _T("Commands"));
}

BOOL CExtCustomizePageCommands::OnInitDialog()
{
    const BOOL result = CExtResPP::OnInitDialog();
    m_wndCategories.SubclassDlgItem(IDC_CATEGORIES, this);
    m_wndCommands.SubclassDlgItem(IDC_COMMANDS, this);
    m_wndDescription.SubclassDlgItem(IDC_DESCRIPTION, this);
    SendMessage(CExtCustomizeSite::g_nMsgSyncContent, 0, 0);
    return result;
}

bool CExtCustomizePageCommands::OnCustomizeCategoryEnum(int index, CExtCustomizeCmdTreeNode* root, bool offered)
{
    (void)offered;
    // Categories built from menus carry their name as the root's menu text.
    CString name = root->GetNodeName();
    if (name.IsEmpty())
        name = NoAmpersands(root->GetTextInMenu(NULL));
    const int at = m_wndCategories.InsertString(index, name);
    // The row only borrows the node; OnCategorySelChange reads the pointer back from here.
    if (at >= 0)
        m_wndCategories.SetItemDataPtr(at, root);
    return true;
}

LRESULT CExtCustomizePageCommands::OnSyncContent(WPARAM wParam, LPARAM lParam)
{
    m_wndCategories.ResetContent();
    m_wndCommands.RemoveAllCmdNodes();
    // Old node pointers are dropped before the site enumerates again, so none is used after its
    // tree has been replaced.
    m_pCategory = NULL;
    // The profile name is looked up once and then kept; while it is empty, each sync tries again.
    if (m_strProfileName.IsEmpty())
    {
        LPCTSTR name = g_CmdManagerHolder->GetProfileNameForWnd(m_hWnd);
        if (name != NULL)
            m_strProfileName = name;
    }
    if (CExtCustomizeSite* site = CExtCustomizeSite::FindCustomizeSite(m_hWnd))
        site->CategoryEnum(this);
    if (m_wndCategories.GetCount() > 0)
    {
        m_wndCategories.SetCurSel(0);
        OnCategorySelChange();
    }
    ExtCustomizeForwardToChildren(this, CExtCustomizeSite::g_nMsgSyncContent, wParam, lParam);
    return 1;
}

void CExtCustomizePageCommands::OnCategorySelChange()
{
    m_wndDescription.SetWindowText(_T(""));
    const int index = m_wndCategories.GetCurSel();
    // No selection gives a null category, which empties the command list.
    m_pCategory = index >= 0 ? (CExtCustomizeCmdTreeNode*)m_wndCategories.GetItemDataPtr(index) : NULL;
    ExtCustomizeFillCommandList(m_wndCommands, m_pCategory);
}

void CExtCustomizePageCommands::OnCommandSelChange()
{
    CExtCustomizeCmdTreeNode* node = m_wndCommands.GetCmdNode(m_wndCommands.GetCurSel());
    CExtCmdProfile* profile = g_CmdManagerHolder->GetProfile(m_strProfileName);
    // A missing node, profile or command ends in an empty description, so the text of the previous
    // command does not linger.
    CExtCmdItem* item = node != NULL && profile != NULL ? profile->GetCommand(node->GetCmdID(false)) : NULL;
    m_wndDescription.SetWindowText(item != NULL ? item->GetStatusTipText() : CString());
}

LRESULT CExtCustomizePageCommands::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == CExtCustomizeSite::g_nMsgSyncContent && message != 0)
        return OnSyncContent(wParam, lParam);
    if (message == WM_COMMAND && HIWORD(wParam) == LBN_SELCHANGE)
    {
        if (LOWORD(wParam) == IDC_CATEGORIES)
            return OnCategorySelChange(), 0;
        if (LOWORD(wParam) == IDC_COMMANDS)
            return OnCommandSelChange(), 0;
    }
    return CExtResPP::WindowProc(message, wParam, lParam);
}
