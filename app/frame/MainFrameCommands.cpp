// The main frame's device, wizard, option and file commands, the popup-menu
// preparation and the folder chooser. The windows of other subsystems are
// reached through IFrameWindows (FrameWindowsSeam.h).
#include <memory>
#include <vector>

#include "MainFrame.h"

#include <afxdlgs.h>
#include <commctrl.h>
#include <commdlg.h>
#include <shlobj.h>

#include "DeviceProgress.h"
#include "FrameWindowsSeam.h"
#include "GPSCmdObj.h"
#include "GPSConfigDlg.h"
#include "ModelConfigDlgs.h"
#include "LoggerDrives.h"
#include "NotifyCenter.h"
#include "OptionsDlg.h"
#include "PDlg.h"
#include "PasswordDlgs.h"
#include "RegOptions.h"
#include "ResString.h"
#include "SportDataMgr.h"
#include "SportUser.h"
#include "menus/PopupMenuWnd.h"

namespace
{

// The scan's verdict on a refused model: string 135; true when shown.
bool RefusedLogger(const LoggerScan_S& scan)
{
    if (scan.Refused())
        AfxMessageBox(LoadResString(135), MB_OK);
    return scan.Refused();
}

bool ConfirmClear()
{
    return AfxMessageBox(LoadResString(180), MB_YESNO) == IDYES;
}

CString g_strBrowseStart;

// The name the browser's tree shows for the folder the first `length`
// bytes of `pidl` lead to.
CString TreeNameOf(PCIDLIST_ABSOLUTE pidl, size_t length)
{
    std::vector<BYTE> prefix(reinterpret_cast<const BYTE*>(pidl), reinterpret_cast<const BYTE*>(pidl) + length);
    prefix.resize(length + sizeof(USHORT), 0);
    PWSTR name = nullptr;
    CString result;
    if (SUCCEEDED(
            ::SHGetNameFromIDList(reinterpret_cast<PCIDLIST_ABSOLUTE>(prefix.data()), SIGDN_NORMALDISPLAY, &name)))
        result = name;
    ::CoTaskMemFree(name);
    return result;
}

HTREEITEM FindTreeChild(HWND tree, HTREEITEM parent, const CString& name)
{
    ::SendMessageW(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(parent));
    for (HTREEITEM child = TreeView_GetChild(tree, parent); child != NULL; child = TreeView_GetNextSibling(tree, child))
    {
        wchar_t text[MAX_PATH] = {};
        TVITEMW item = {};
        item.mask = TVIF_TEXT;
        item.hItem = child;
        item.pszText = text;
        item.cchTextMax = MAX_PATH;
        if (TreeView_GetItem(tree, &item) && name == text)
            return child;
    }
    return NULL;
}

// The browser's tree item of the folder, opened down to it and found by the
// names the tree shows; NULL when a name is not there.
HTREEITEM OpenTreeTo(HWND tree, const CString& folder)
{
    PIDLIST_ABSOLUTE pidl = nullptr;
    if (tree == NULL || FAILED(::SHParseDisplayName(folder, nullptr, &pidl, 0, nullptr)))
        return NULL;
    HTREEITEM item = TreeView_GetRoot(tree);
    for (PCUIDLIST_RELATIVE id = pidl; item != NULL && !ILIsEmpty(id); id = ILNext(id))
    {
        const size_t length = reinterpret_cast<const BYTE*>(ILNext(id)) - reinterpret_cast<const BYTE*>(pidl);
        item = FindTreeChild(tree, item, TreeNameOf(pidl, length));
    }
    ::CoTaskMemFree(pidl);
    return item;
}

// Selects by the tree's names first: BFFM_SETSELECTION under Wine matches
// each folder's ID with the tree's byte for byte, dates included, so a folder
// on the path written to between its parse and the tree's filling left
// nothing selected, and OK took the Desktop.
void SelectInBrowser(HWND browser, const CString& folder)
{
    HWND tree = ::FindWindowExW(browser, NULL, WC_TREEVIEWW, NULL);
    if (HTREEITEM item = OpenTreeTo(tree, folder))
    {
        TreeView_SelectItem(tree, item);
        TreeView_EnsureVisible(tree, item);
    }
    else
        ::SendMessageW(browser, BFFM_SETSELECTIONW, TRUE, reinterpret_cast<LPARAM>(static_cast<LPCWSTR>(folder)));
}

int CALLBACK BrowseCallback(HWND wnd, UINT msg, LPARAM param, LPARAM)
{
    if (msg == BFFM_INITIALIZED && !g_strBrowseStart.IsEmpty())
        SelectInBrowser(wnd, g_strBrowseStart);
    else if (msg == BFFM_SELCHANGED)
    {
        wchar_t path[MAX_PATH] = {};
        if (::SHGetPathFromIDListW(reinterpret_cast<LPCITEMIDLIST>(param), path))
            ::SendMessageW(wnd, BFFM_SETSTATUSTEXTW, 0, reinterpret_cast<LPARAM>(path));
    }
    return 0;
}

} // namespace

bool BrowseForFolder(CString& result, const wchar_t* title, HWND owner, int, const wchar_t* initialFolder)
{
    g_strBrowseStart = initialFolder != nullptr ? initialFolder : L"";
    BROWSEINFOW info = {};
    info.hwndOwner = owner;
    info.lpszTitle = title;
    info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_STATUSTEXT;
    info.lpfn = &BrowseCallback;
    LPITEMIDLIST chosen = ::SHBrowseForFolderW(&info);
    if (chosen == nullptr)
    {
        result.Empty();
        return false;
    }
    wchar_t path[MAX_PATH] = {};
    const bool resolved = ::SHGetPathFromIDListW(chosen, path) != FALSE;
    ::CoTaskMemFree(chosen);
    if (resolved)
        result = path;
    return resolved;
}

void CMainFrame::OnImportWizard()
{
    if (RefusedLogger(FindMassStorageLogger()))
        return;
    COleDateTime first, last;
    if (!GetFrameWindows().RunImportWizard(this, LoadResString(540), first, last))
        return;
    SelectPage(kPageReport);
    if (CAppPage* report = GetPage(kPageReport))
    {
        report->SetDateRange(first, last);
        report->ClearRangeRadios();
    }
}

void CMainFrame::OnConfigDevice()
{
    const CString title = LoadResString(119);
    CPDlgThread progress;
    progress.SetTitle(title);
    progress.SetCancelText(LoadResString(91));
    progress.SetText(1, title);
    progress.SetProgress(0, 100);

    const LoggerScan_S scan = FindMassStorageLogger();
    if (RefusedLogger(scan))
        return;
    IFrameWindows& windows = GetFrameWindows();
    if (scan.MassStorage())
    {
        windows.UpdateOrbitDataAuto(scan.firmware, scan.model, scan.root);
        windows.RunMassStorageConfig(this, scan.root);
        return;
    }
    ConfigSerialLogger(progress);
}

void CMainFrame::ConfigSerialLogger(CPDlgThread& progress)
{
    CDeviceProgressTarget target(&progress);
    CGPSCtrl ctrl = {};
    ctrl.family = 5;
    ctrl.autoScan = GetGPSAutoScanSetting() ? 1 : 0;
    ctrl.comPort = GetGPSComPortSetting();
    // 115200 whatever "GPSBaudRate" holds: the family talks at that rate.
    ctrl.baudRate = 115200;
    ctrl.progress.Set(reinterpret_cast<GPSProgressFn>(DeviceProgressProc), reinterpret_cast<INT_PTR>(&target), 0, 100);

    unsigned char hasPassword = 0;
    unsigned char accepted = 0;
    CString user, password;
    if (CGPSCtrl(ctrl).GetPasswordState(hasPassword) == 0)
    {
        if (hasPassword)
        {
            CCheckPasswordDlg login(ctrl, CCheckPasswordDlg::MODE_LOGIN, 0);
            if (login.DoModal() != IDOK)
                return;
            login.GetUserPassword(user, password);
        }
        accepted = 1;
    }

    GPSDeviceInfo_S info{};
    progress.Show();
    const int read = ctrl.ReadConfig(info);
    // Ended, not hidden: a window that was still coming up would stay over
    // the dialog (or the error box) until this function returns.
    progress.Close();
    if (read != 0)
    {
        ShowDeviceError(read);
        return;
    }
    GetFrameWindows().UpdateOrbitDataAuto(CString(info.firmware.GetText()), CString(info.modelName.GetText()), L"");
    // A model whose row asks for a dialog of its own gets it; the others
    // the generic one.
    std::unique_ptr<CModelConfigDlg> model(NewModelConfigDlg(info.modelId, &info, hasPassword, user, password));
    if (model)
    {
        model->DoModal();
        return;
    }
    CGPSConfigDlg dialog(&info, 0, hasPassword, accepted, user, password, NULL);
    dialog.DoModal();
}

void CMainFrame::OnClearDeviceLog()
{
    const LoggerScan_S scan = FindMassStorageLogger();
    if (RefusedLogger(scan))
        return;
    if (!scan.MassStorage())
    {
        if (ConfirmClear())
            CGPSCmdObj::g_GetCmdObj().ClearDeviceLog();
        return;
    }
    if (!ConfirmClear())
        return;
    const std::vector<CString> failed = ClearMassStorageLog(scan.root);
    if (failed.empty())
        return;
    // One report for the lot, worded as the first failure's file error.
    const DWORD error =
        ::GetFileAttributesW(failed.front()) == INVALID_FILE_ATTRIBUTES ? ERROR_FILE_NOT_FOUND : ERROR_ACCESS_DENIED;
    CFileException fault(CFileException::OsErrorToException(error), error, failed.front());
    fault.ReportError();
}

void CMainFrame::OnOptions()
{
    COptionsDlg dialog(this);
    dialog.DoModal();
}

void CMainFrame::OnExportWizard()
{
    CSportUser* user = CSportDataMgr::GetInstance()->m_pActiveUser;
    if (user == nullptr)
        return;
    struTrackFilter filter = {};
    utList_C<CSportTrack> tracks;
    user->FilterTracks(filter, tracks, false);
    GetFrameWindows().RunExportWizard(this, LoadResString(374), tracks);
}

void CMainFrame::OnImportNvmFile()
{
    // The class library's dialog, as every other file dialog: it opens over
    // the frame, not in the screen's corner.
    CFileDialog dialog(TRUE, L"nvm", NULL, OFN_PATHMUSTEXIST | OFN_OVERWRITEPROMPT, L"nvm File(*.nvm)|*.nvm||", this);
    if (dialog.DoModal() != IDOK || dialog.GetPathName().IsEmpty())
        return;
    const CString path = dialog.GetPathName();
    if (GetFrameWindows().RunImportNvmDialog(this, path) != IDOK)
        return;
    BeginWaitCursor();
    const bool done =
        CSportUser::ImportNvmFile(path, CSportDataMgr::GetInstance()->m_pActiveUser, GetDefaultSportTypeSetting());
    EndWaitCursor();
    // A failed import is named with its file; the views have nothing new to show.
    if (!done)
    {
        AfxMessageBox(LoadResString(720) + L"\n" + path, MB_OK | MB_ICONSTOP);
        return;
    }
    NotifyKindObj_S imported = {0, nullptr};
    CNotifyCenter::GetInstance()->Notify(NC_NO_SENDER, NC_TRACKS_IMPORTED, &imported);
    NotifyKindObj_S changed = {0, nullptr};
    CNotifyCenter::GetInstance()->Notify(NC_NO_SENDER, NC_TRACKS_CHANGED, &changed);
}

LRESULT CMainFrame::OnPrepareMenu(WPARAM wParam, LPARAM lParam)
{
    auto* data = reinterpret_cast<CExtPopupMenuWnd::PREPARE_MENU_DATA*>(wParam);
    auto* menu = data != nullptr ? data->m_pPopup : reinterpret_cast<CExtPopupMenuWnd*>(lParam);
    if (menu == nullptr)
        return 1;
    bool changed = false;
    const int about = menu->FindItemByCmdID(57664);
    if (about >= 0)
    {
        CString text;
        text.Format(LoadResString(633), L"Zentrova");
        menu->SetItemText(about, text);
        changed = true;
    }
    for (UINT removed : {32797u, 32798u})
    {
        const int index = menu->FindItemByCmdID(removed);
        if (index >= 0)
        {
            menu->DeleteItem(index);
            changed = true;
        }
    }
    if (changed && data != nullptr)
        data->m_dwFlags |= CExtPopupMenuWnd::PREPARE_MENU_DATA::kChanged;
    return 1;
}

void CMainFrame::OnCommandDoesNothing() {}
