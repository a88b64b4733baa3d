/*
 * Turns the system's file open dialog into a folder picker. The template window handled here is a
 * child of that dialog, so GetParent(m_hWnd) leads to the system's own controls. LayoutControls
 * moves the file name and type fields out of sight and puts a history combo and an own OK button
 * in their place. While the user browses, the change handlers copy the current path to the combo
 * and m_strPath; OnOK then checks the combo's text, saves the history and ends the dialog.
 */
#include "XFolderDialog.h"

#include <commctrl.h>

IMPLEMENT_DYNAMIC(CXFolderDialog, CFileDialog)

namespace
{
// A pattern that ordinary file names do not match, which leaves the folders in the list.
const TCHAR kNoFileFilter[] = _T("Files (*.XFolderDialog-8C0C924B-7A86-4e8d-8D6E-A1C50D74E8DF)|")
                              _T("*.XFolderDialog-8C0C924B-7A86-4e8d-8D6E-A1C50D74E8DF||");
const UINT_PTR kPlacesTimer = 1;
const int kHiddenPos = 10000;

// The first size event of the process focuses the history combo.
bool g_bSizedOnce = false;

void DefaultMessage(HWND hWndOwner, LPCTSTR sText)
{
    ::MessageBox(hWndOwner, sText, AfxGetAppName(), MB_OK);
}

bool PathExists(LPCTSTR sPath)
{
    return *sPath != 0 && ::GetFileAttributes(sPath) != INVALID_FILE_ATTRIBUTES;
}

BOOL CALLBACK FindListView(HWND hWnd, LPARAM lParam)
{
    TCHAR szClass[32] = {};
    ::GetClassName(hWnd, szClass, _countof(szClass));
    if (lstrcmp(szClass, WC_LISTVIEW) != 0)
        return TRUE;
    *(HWND*)lParam = hWnd;
    // Stops the enumeration at the first list view; if there is none, the caller's handle stays as
    // it was preset.
    return FALSE;
}

CRect ChildRect(HWND hWnd, HWND hWndTo)
{
    CRect rc;
    ::GetWindowRect(hWnd, &rc);
    ::MapWindowPoints(NULL, hWndTo, (LPPOINT)&rc, 2);
    return rc;
}
} // namespace

CXFolderDialog::MessageProc CXFolderDialog::g_pfnMessage = DefaultMessage;

BEGIN_MESSAGE_MAP(CXFolderDialog, CFileDialog)
    ON_WM_SIZE()
    ON_WM_TIMER()
    ON_CBN_SELENDOK(IDC_FOLDER_COMBO, OnHistorySelEndOk)
    ON_BN_CLICKED(IDC_FOLDER_OK, OnOK)
END_MESSAGE_MAP()

CXFolderDialog::CXFolderDialog(LPCTSTR sInitialFolder, DWORD dwFlags, CWnd* pParentWnd)
    : CFileDialog(TRUE, NULL, NULL, dwFlags | OFN_HIDEREADONLY, kNoFileFilter, pParentWnd), m_cmbHistory(FALSE),
      m_strInitialFolder(sInitialFolder ? sInitialFolder : _T("")), m_dwFlags(dwFlags), m_nFileNameLabelId(1090),
      m_nFileNameComboId(1148), m_nFileTypeLabelId(1089), m_nFileTypeComboId(1136), m_nPlacesBarId(1184),
      m_nLabelLeft(60), m_nStyleMode(0), m_bNtAbove4(false), m_bEndedByOk(false)
{
    m_ofn.Flags |= OFN_ENABLETEMPLATE;
    m_ofn.lpTemplateName = _T("IDD_XFOLDERDIALOG");
    OSVERSIONINFO info = {};
    info.dwOSVersionInfoSize = sizeof(info);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    if (::GetVersionEx(&info))
        m_bNtAbove4 = info.dwPlatformId == VER_PLATFORM_WIN32_NT && info.dwMajorVersion > 4;
#pragma GCC diagnostic pop
}

bool CXFolderDialog::UseNewRecord() const
{
    // 2 forces the newer record, 0 lets the system version decide, and other values give the older
    // one.
    return m_nStyleMode == 2 || (m_nStyleMode == 0 && m_bNtAbove4);
}

INT_PTR CXFolderDialog::DoModal()
{
    size_t nUsed = wcslen(m_szFileName);
    // The length is in characters but memset takes bytes: with 2-byte characters, a name of 5 is
    // kept and clearing starts at byte 10.
    memset(m_szFileName + nUsed, 0, sizeof(m_szFileName) - nUsed * sizeof(wchar_t));
    HWND hOwner = m_ofn.hwndOwner != NULL ? m_ofn.hwndOwner : ::GetActiveWindow();
    // Remembered so that an owner that was disabled before the call is not enabled after it.
    bool bDisabled = hOwner != NULL && ::IsWindowEnabled(hOwner);
    if (bDisabled)
        ::EnableWindow(hOwner, FALSE);
    OPENFILENAMEW ofn = m_ofn;
    ofn.hwndOwner = hOwner;
    ofn.Flags |= OFN_ENABLESIZING;
    ofn.lStructSize = UseNewRecord() ? sizeof(OPENFILENAMEW) : OPENFILENAME_SIZE_VERSION_400W;
    ofn.lpstrInitialDir = m_strInitialFolder.IsEmpty() ? NULL : (LPCTSTR)m_strInitialFolder;
    m_bEndedByOk = false;
    BOOL bOk = RunSystemDialog(ofn);
    // The size was chosen for this call only; m_ofn gets its own back before the copy.
    ofn.lStructSize = m_ofn.lStructSize;
    m_ofn = ofn;
    // Enabled before the focus call, because a disabled window cannot take the focus.
    if (bDisabled)
        ::EnableWindow(hOwner, TRUE);
    if (hOwner != NULL)
        ::SetFocus(hOwner);
    // OnOK ends the dialog itself, so its flag counts as a confirmation whatever the system call
    // returned.
    return bOk || m_bEndedByOk ? IDOK : IDCANCEL;
}

HWND CXFolderDialog::SystemControl(int nId) const
{
    return ::GetDlgItem(::GetParent(m_hWnd), nId);
}

BOOL CXFolderDialog::OnInitDialog()
{
    CFileDialog::OnInitDialog();
    m_cmbHistory.SubclassDlgItem(IDC_FOLDER_COMBO, this);
    // Limit and access check come before LoadHistory, which applies both while reading: at most 50
    // keys, without paths that no longer exist.
    m_cmbHistory.SetMaxHistoryItems(50);
    m_cmbHistory.SetCheckAccess(TRUE);
    m_cmbHistory.SetDropSize(20);
    m_cmbHistory.LoadHistory(_T("FolderHistory"), _T("Folder"), TRUE, NULL);
    // The newest entry replaces the current text that LoadHistory may have shown.
    if (m_cmbHistory.GetCount() > 0)
    {
        CString sFirst;
        m_cmbHistory.GetLBText(0, sFirst);
        m_cmbHistory.SetWindowText(sFirst);
    }
    if (SystemControl(m_nFileNameComboId) == NULL)
        m_nFileNameComboId = 1152;
    // Measured before LayoutControls moves the label away; without a label the constructor's 60
    // stays.
    if (HWND hLabel = SystemControl(m_nFileNameLabelId))
        m_nLabelLeft = ChildRect(hLabel, ::GetParent(m_hWnd)).left;
    ::SetWindowText(::GetParent(m_hWnd), m_strTitle.IsEmpty() ? _T("Select Folder") : (LPCTSTR)m_strTitle);
    return TRUE;
}

void CXFolderDialog::OnSize(UINT nType, int cx, int cy)
{
    CFileDialog::OnSize(nType, cx, cy);
    LayoutControls();
    if (!g_bSizedOnce)
    {
        g_bSizedOnce = true;
        m_cmbHistory.SetFocus();
        // Growing the dialog sends another size event, so it is left to a timer instead of being
        // done inside this one.
        SetTimer(kPlacesTimer, 20, NULL);
        return;
    }
    m_cmbHistory.SetEditSel(-1, 0);
    if (HWND hName = SystemControl(m_nFileNameComboId))
        ::SetFocus(hName);
}

void CXFolderDialog::LayoutControls()
{
    HWND hDialog = ::GetParent(m_hWnd);
    // Size events can arrive before OnInitDialog has attached the combo.
    if (!::IsWindow(m_cmbHistory.m_hWnd) || hDialog == NULL)
        return;
    // Moved away and disabled but not destroyed: OnHistorySelEndOk still needs the file name
    // field.
    const int hidden[] = {m_nFileNameComboId, m_nFileNameLabelId, m_nFileTypeLabelId, m_nFileTypeComboId};
    for (int nId : hidden)
        if (HWND h = SystemControl(nId))
        {
            ::SetWindowPos(h, NULL, kHiddenPos, kHiddenPos, 1, 1, SWP_NOZORDER | SWP_NOACTIVATE);
            ::EnableWindow(h, FALSE);
        }
    HWND hOk = SystemControl(IDOK);
    if (hOk == NULL)
        return;
    ::ShowWindow(hOk, SW_HIDE);
    // A hidden button keeps its rectangle, so the own button follows the place the system gives to
    // its OK.
    CRect rcOk = ChildRect(hOk, m_hWnd);
    CWnd* pButton = GetDlgItem(IDC_FOLDER_OK);
    CWnd* pLabel = GetDlgItem(IDC_FOLDER_LABEL);
    if (pButton != NULL)
        pButton->MoveWindow(&rcOk);
    CRect rcLabel(0, 0, 0, 0);
    if (pLabel != NULL)
    {
        rcLabel = ChildRect(pLabel->m_hWnd, m_hWnd);
        // m_nLabelLeft was measured in the dialog's coordinates, while the label is placed in
        // those of the template window.
        CPoint ptLeft(m_nLabelLeft, 0);
        ::MapWindowPoints(hDialog, m_hWnd, &ptLeft, 1);
        rcLabel.OffsetRect(ptLeft.x - rcLabel.left, rcOk.top + 2 - rcLabel.top);
        pLabel->MoveWindow(&rcLabel);
    }
    CRect rcCombo = ChildRect(m_cmbHistory.m_hWnd, m_hWnd);
    // Fills the space between label and button with gaps of 2 and 6: a label ending at 100 and a
    // button starting at 400 give a combo from 102, 292 wide. Without a label it starts at 2.
    m_cmbHistory.SetWindowPos(NULL, rcLabel.right + 2, rcOk.top, rcOk.left - 6 - (rcLabel.right + 2), rcCombo.Height(),
                              SWP_NOZORDER | SWP_NOACTIVATE);
    HWND hPlaces = SystemControl(m_nPlacesBarId);
    HWND hCancel = SystemControl(IDCANCEL);
    if (hPlaces != NULL && hCancel != NULL)
    {
        // Only the height changes, so that the bar ends level with the Cancel button.
        CRect rcPlaces = ChildRect(hPlaces, hDialog), rcCancel = ChildRect(hCancel, hDialog);
        ::SetWindowPos(hPlaces, NULL, 0, 0, rcPlaces.Width(), rcCancel.bottom - rcPlaces.top,
                       SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

void CXFolderDialog::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != kPlacesTimer)
    {
        CFileDialog::OnTimer(nIDEvent);
        return;
    }
    // Windows timers repeat; one measurement is enough.
    KillTimer(kPlacesTimer);
    GrowForPlacesBar();
}

void CXFolderDialog::GrowForPlacesBar()
{
    HWND hPlaces = SystemControl(m_nPlacesBarId);
    if (hPlaces == NULL)
        return;
    int nButtons = (int)::SendMessage(hPlaces, TB_BUTTONCOUNT, 0, 0);
    int nButtonHeight = HIWORD(::SendMessage(hPlaces, TB_GETBUTTONSIZE, 0, 0));
    // 5 buttons of 60 need 302; a bar of 250 then makes the dialog 52 higher.
    int nNeeded = nButtons * nButtonHeight + 2;
    CRect rcPlaces;
    ::GetWindowRect(hPlaces, &rcPlaces);
    if (rcPlaces.Height() >= nNeeded || nButtonHeight >= ::GetSystemMetrics(SM_CYSCREEN))
        return;
    HWND hDialog = ::GetParent(m_hWnd);
    CRect rcDialog;
    ::GetWindowRect(hDialog, &rcDialog);
    ::SetWindowPos(hDialog, NULL, 0, 0, rcDialog.Width(), rcDialog.Height() + nNeeded - rcPlaces.Height(),
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CXFolderDialog::ShowPath(const CString& sPath)
{
    m_strPath = sPath;
    m_cmbHistory.SetWindowText(sPath);
}

void CXFolderDialog::OnFileNameChange()
{
    HWND hList = NULL;
    ::EnumChildWindows(::GetParent(m_hWnd), FindListView, (LPARAM)&hList);
    int nItem = hList != NULL ? ListView_GetNextItem(hList, -1, LVNI_SELECTED) : -1;
    // With nothing selected, the path shown last stays.
    if (nItem < 0)
        return;
    TCHAR szItem[MAX_PATH] = {};
    ListView_GetItemText(hList, nItem, 0, szItem, MAX_PATH);
    CString sPath = GetFolderPath();
    // A drive root already ends in a backslash: "C:\" and "Temp" give "C:\Temp", while "C:\Data"
    // needs one added.
    if (sPath.Right(1) != _T("\\"))
        sPath += _T("\\");
    ShowPath(sPath + szItem);
}

void CXFolderDialog::OnFolderChange()
{
    ShowPath(GetFolderPath());
}

void CXFolderDialog::OnHistorySelEndOk()
{
    int nSel = m_cmbHistory.GetCurSel();
    if (nSel < 0)
        return;
    CString sFolder;
    m_cmbHistory.GetLBText(nSel, sFolder);
    // The field is only borrowed: SendMessage returns after the dialog has handled the command,
    // and the former text is then put back.
    HWND hName = SystemControl(m_nFileNameComboId);
    if (!PathExists(sFolder) || hName == NULL)
        return;
    // The system dialog opens a folder typed as the file name.
    TCHAR szKept[MAX_PATH * 4] = {};
    ::GetWindowText(hName, szKept, _countof(szKept));
    ::SetWindowText(hName, sFolder);
    ::SendMessage(::GetParent(m_hWnd), WM_COMMAND, IDOK, 0);
    ::SetWindowText(hName, szKept);
}

void CXFolderDialog::OnOK()
{
    CString sFolder;
    m_cmbHistory.GetWindowText(sFolder);
    // Returning here leaves the dialog open, so the user can correct the text.
    if (!PathExists(sFolder))
    {
        CString sText;
        sText.Format(_T("The folder '%s' isn't accessible."), (LPCTSTR)sFolder);
        g_pfnMessage(::GetParent(m_hWnd), sText);
        return;
    }
    // Saved while the combo still exists, since SaveHistory reads its list and its text.
    m_cmbHistory.SaveHistory(TRUE);
    // The caller reads what the user confirmed, also a typed folder.
    m_strPath = sFolder;
    m_bEndedByOk = true;
    ::EndDialog(::GetParent(m_hWnd), IDOK);
}
