// The user dialog.
#include "ProfileUserDlg.h"

#include "NotifyCenter.h"
#include "ProfileAppSeam.h"
#include "ProfileDialogs.h"
#include "ProfileRes.h"
#include "ResString.h"
#include "SportDataMgr.h"
#include "SportUser.h"
#include "kivObj.h"

namespace
{

// The seven texts in the order the setters run.
struct UserField_S
{
    UINT edit;
    UINT label;
    UINT text;
    CString CSportUser::*value;
    void (CSportUser::*set)(LPCWSTR);
};

// ShowUser, LoadTexts, OnOK, UpdateUser and CreateUser all walk this table. texts[i] belongs to
// row i, so a new row also means changing the literal 7 in the loops and in the array parameters.
const UserField_S kUserFields[7] = {
    {IDC_USER_COMPANY, IDC_USER_COMPANY_LABEL, IDS_PROFILE_COMPANY, &CSportUser::m_strCompany, &CSportUser::SetCompany},
    {IDC_USER_ADDRESS, IDC_USER_ADDRESS_LABEL, IDS_PROFILE_ADDRESS, &CSportUser::m_strAddress, &CSportUser::SetAddress},
    {IDC_USER_PHONE, IDC_USER_PHONE_LABEL, IDS_PROFILE_PHONE, &CSportUser::m_strPhoneNum, &CSportUser::SetPhoneNum},
    {IDC_USER_MAKE, IDC_USER_MAKE_LABEL, IDS_PROFILE_MAKE_OF_CAR, &CSportUser::m_strMakeOfCar,
     &CSportUser::SetMakeOfCar},
    {IDC_USER_MODEL, IDC_USER_MODEL_LABEL, IDS_PROFILE_MODEL_OF_CAR, &CSportUser::m_strModelOfCar,
     &CSportUser::SetModelOfCar},
    {IDC_USER_REGNUM, IDC_USER_REGNUM_LABEL, IDS_PROFILE_REG_NUM, &CSportUser::m_strRegNum, &CSportUser::SetRegNum},
    {IDC_USER_PERIOD, IDC_USER_PERIOD_LABEL, IDS_PROFILE_CAR_PERIOD, &CSportUser::m_strCarPeriod,
     &CSportUser::SetCarPeriod},
};

const int kAddressLimit = 128;

// A missing string keeps the template's text rather than blanking it.
void SetTextFromTable(CWnd* wnd, UINT id)
{
    CString text;
    LoadResString(id, text);
    if (wnd != nullptr && !text.IsEmpty())
        wnd->SetWindowText(text);
}

void AnnounceUser(int kind, CSportUser* user)
{
    // The data lives on the stack, so a listener must not keep its address after the call. With no
    // sender named, no listener takes the message for its own and skips it.
    NotifyKindObj_S data = {kind, user};
    CNotifyCenter::GetInstance()->Notify(NC_NO_SENDER, NC_USERS_CHANGED, &data);
}

} // namespace

CProfileUserDlg::CProfileUserDlg(CSportUser* user, CWnd* parent)
    : CExtNCW<CExtResizableDialog>(IDD_PROFILE_USER, parent), m_bNoCancel(false), m_pUser(user)
{
}

void CProfileUserDlg::DoDataExchange(CDataExchange* pDX)
{
    CExtNCW<CExtResizableDialog>::DoDataExchange(pDX);
    DDX_Control(pDX, IDOK, m_btnOK);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
}

BOOL CProfileUserDlg::OnInitDialog()
{
    CExtNCW<CExtResizableDialog>::OnInitDialog();
    ShowSizeGrip(false);
    m_btnOK.SetDrawFocusRect(false);
    m_btnCancel.SetDrawFocusRect(false);
    // The limit holds for typing and pasting. A longer stored address put in by ShowUser is still
    // shown whole.
    SendDlgItemMessage(IDC_USER_ADDRESS, EM_LIMITTEXT, kAddressLimit, 0);
    if (m_bNoCancel)
        m_btnCancel.EnableWindow(FALSE);
    // For a new user this does nothing, and the fields stay as the template made them.
    ShowUser(m_pUser);
    LoadTexts();
    return TRUE;
}

void CProfileUserDlg::ShowUser(CSportUser* user)
{
    if (user == nullptr)
        return;
    // The shown user is also the one OnOK will change, so a call with another user redirects the
    // edit.
    m_pUser = user;
    SetDlgItemText(IDC_USER_NAME, user->GetName());
    for (const UserField_S& f : kUserFields)
        SetDlgItemText(f.edit, user->*f.value);
}

void CProfileUserDlg::LoadTexts()
{
    SetTextFromTable(this, IDS_PROFILE_EDIT_USER);
    SetTextFromTable(GetDlgItem(IDC_USER_GROUP), IDS_PROFILE_GROUP);
    SetTextFromTable(GetDlgItem(IDC_USER_NAME_LABEL), IDS_PROFILE_USER_NAME_LABEL);
    for (const UserField_S& f : kUserFields)
        SetTextFromTable(GetDlgItem(f.label), f.text);
    SetTextFromTable(&m_btnOK, IDS_PROFILE_OK);
    SetTextFromTable(&m_btnCancel, IDS_PROFILE_CANCEL);
}

bool CProfileUserDlg::ValidateName()
{
    CString name;
    GetDlgItemText(IDC_USER_NAME, name);
    if (!name.IsEmpty())
    {
        // The name is stored just when it passes; UpdateUser and CreateUser read it from here and
        // not from the control.
        m_strName = name;
        return true;
    }
    CString text;
    LoadResString(IDS_PROFILE_NEED_NAME, text);
    AfxMessageBox(text, MB_OK);
    return false;
}

// The name is checked before anything is changed. A rejected name or a failed creation returns
// without EndDialog, which keeps the dialog open. The base OnOK is not called; EndDialog closes
// the dialog directly.
void CProfileUserDlg::OnOK()
{
    if (!ValidateName())
    {
        if (CWnd* edit = GetDlgItem(IDC_USER_NAME))
            edit->SetFocus();
        return;
    }
    // The fields are read in full before a user is touched, so both branches work from the same
    // texts.
    CString texts[7];
    for (int i = 0; i < 7; ++i)
        GetDlgItemText(kUserFields[i].edit, texts[i]);
    if (m_pUser != nullptr)
        UpdateUser(texts);
    else if (!CreateUser(texts))
    {
        CString text;
        LoadResString(IDS_PROFILE_NOT_CREATED, text);
        AfxMessageBox(text, MB_OK | MB_ICONSTOP);
        // The typed texts stay for another try, and a first user that
        // cannot be made must not keep the program waiting for one.
        if (m_bNoCancel)
        {
            m_bNoCancel = false;
            if (CWnd* cancel = GetDlgItem(IDCANCEL))
                cancel->EnableWindow(TRUE);
        }
        return;
    }
    EndDialog(IDOK);
}

void CProfileUserDlg::OnCancel()
{
    // Escape and the close box end here too: the first user cannot be skipped.
    if (!m_bNoCancel)
        CExtNCW<CExtResizableDialog>::OnCancel();
}

// The name has no row in the table and is set by hand, on the user and on its store record when
// there is one. The seven texts go through their setters.
void CProfileUserDlg::UpdateUser(const CString (&texts)[7])
{
    m_pUser->m_strName = m_strName;
    if (kivPOI_C* poi = m_pUser->GetPOI())
        poi->SetName(m_strName);
    for (int i = 0; i < 7; ++i)
        (m_pUser->*kUserFields[i].set)(texts[i]);
    // Listeners read the user when they hear of it, so the announcement waits until the name and
    // all texts are in place.
    AnnounceUser(2, m_pUser);
    GetProfileAppSeam()->CheckActiveUser();
}

// Returns false before any text is set or anything is announced, so OnOK can report the failure
// and let the user try again with no listener having heard of a new user.
bool CProfileUserDlg::CreateUser(const CString (&texts)[7])
{
    CSportUser* user = CSportDataMgr::GetInstance()->AddNewUser(m_strName);
    if (user == nullptr)
        return false;
    for (int i = 0; i < 7; ++i)
        (user->*kUserFields[i].set)(texts[i]);
    AnnounceUser(0, user);
    return true;
}

bool ZvRunUserDialog(CSportUser* user, CWnd* parent)
{
    // The dialog ends with IDOK after a successful update or creation; Cancel, Escape and the
    // close box give false.
    CProfileUserDlg dlg(user, parent);
    return dlg.DoModal() == IDOK;
}

bool ZvRunFirstUserDialog(CWnd* parent)
{
    CProfileUserDlg dlg(nullptr, parent);
    // Must come before DoModal, because OnInitDialog reads it to disable the Cancel button.
    dlg.m_bNoCancel = true;
    // IDOK alone is not enough: the dialog does not set the active user itself, so that is checked
    // too. IDCANCEL can occur after a failed creation, when OnOK enables Cancel again.
    return dlg.DoModal() == IDOK && CSportDataMgr::GetInstance()->m_pActiveUser != nullptr;
}
