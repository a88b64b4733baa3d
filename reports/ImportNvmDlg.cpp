/*
 * Fills a user list and a trip type list when the dialog opens, and hands both to StoreUserAndType
 * on OK.
 */
#include "ImportNvmDlg.h"

#include "ReportsRes.h"
#include "ResString.h"
#include "UserTypePickers.h"

CImportNvmDlg::CImportNvmDlg() : CExtNCW<CExtResizableDialog>(IDD_IMPORT_NVM, nullptr) {}

void CImportNvmDlg::DoDataExchange(CDataExchange* pDX)
{
    CExtNCW<CExtResizableDialog>::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_TYPE_LABEL, m_typeLabel);
    DDX_Control(pDX, IDC_TYPE_LIST, m_types);
    DDX_Control(pDX, IDC_USER_LABEL, m_userLabel);
    DDX_Control(pDX, IDC_USER_LIST, m_users);
}

BOOL CImportNvmDlg::OnInitDialog()
{
    // The base call runs DoDataExchange, which attaches the labels and lists that FillControls
    // writes to.
    CExtNCW<CExtResizableDialog>::OnInitDialog();
    FillControls();
    return TRUE;
}

void CImportNvmDlg::FillControls()
{
    CString text;
    LoadResString(IDS_RPT_DEFAULT_USER, text);
    m_userLabel.SetWindowText(text);
    LoadResString(IDS_RPT_DEFAULT_TYPE, text);
    m_typeLabel.SetWindowText(text);
    FillUserAndTypeLists(m_users, m_types);
}

void CImportNvmDlg::OnOK()
{
    // Stored before the base class ends the dialog, while both lists can still be read.
    StoreUserAndType(m_users, m_types);
    CExtNCW<CExtResizableDialog>::OnOK();
}
