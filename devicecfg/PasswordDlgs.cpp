/*
 * Collects account texts from two dialogs, refuses empty fields, upper-cases the rest and lets the
 * logger decide whether they are right. The shared base binds and labels the OK and Cancel buttons
 * and holds the controller block. Each derived dialog's OK handler first runs a Verify method,
 * which does the checks and the device exchange, and closes the dialog only when that returns
 * true. A refused attempt shows a message and leaves the dialog open for another try.
 */
#include "PasswordDlgs.h"

#include "DeviceCfgRes.h"
#include "DeviceCfgText.h"

namespace
{

// Literal on purpose: these two appear in English in every language.
const wchar_t kWrongAccount[] = L"The username or password you entered is incorrect.";
const wchar_t kConfirmDiffers[] = L"New Password and Confirm New Password are different";

void ShowEmptyAccount()
{
    AfxMessageBox(LoadDeviceText(IDS_DEV_EMPTY_ACCOUNT), MB_OK);
}

// The text of an edit, or false (after message 661) when it is empty.
bool TakeField(CWnd* dlg, UINT id, CString& text)
{
    dlg->GetDlgItemText(id, text);
    if (!text.IsEmpty())
        return true;
    ShowEmptyAccount();
    return false;
}

// Labels and edits of both templates, in template order.
const UINT kCheckLabels[] = {IDC_PWD_USER_LABEL, IDC_PWD_PASSWORD_LABEL};
const UINT kCheckEdits[] = {IDC_PWD_USER, IDC_PWD_PASSWORD};
const UINT kSetLabels[] = {IDC_PWD_USER_LABEL, IDC_PWD_PASSWORD_LABEL, IDC_PWD_NEW_USER_LABEL,
                           IDC_PWD_NEW_PASSWORD_LABEL, IDC_PWD_CONFIRM_LABEL};
const UINT kSetEdits[] = {IDC_PWD_USER, IDC_PWD_PASSWORD, IDC_PWD_NEW_USER, IDC_PWD_NEW_PASSWORD, IDC_PWD_CONFIRM};

// The single N makes the compiler reject a label or edit array whose length differs from its id
// table, so a field added to a template needs its id in the table and a larger member array.
template <size_t N>
void BindFields(CDataExchange* pDX, const UINT (&labelIds)[N], CExtLabel (&labels)[N], const UINT (&editIds)[N],
                CExtEdit (&edits)[N])
{
    for (size_t i = 0; i < N; ++i)
    {
        DDX_Control(pDX, labelIds[i], labels[i]);
        DDX_Control(pDX, editIds[i], edits[i]);
    }
}

void InitButtons(CExtButton& ok, CExtButton& cancel)
{
    SetDeviceText(&ok, IDS_DEV_OK);
    SetDeviceText(&cancel, IDS_DEV_CANCEL);
}

} // namespace

CString DeviceAccountText(const CString& text)
{
    CString out = text;
    // Works in place on a copy, so the length never changes: "user-1é" becomes "USER-1é", since
    // the accented letter lies outside a to z.
    for (int i = 0; i < out.GetLength(); ++i)
    {
        wchar_t c = out[i];
        if (c >= L'a' && c <= L'z')
            out.SetAt(i, wchar_t(c - L'a' + L'A'));
    }
    return out;
}

CDeviceAccountDlg::CDeviceAccountDlg(UINT templateId, const CGPSCtrl& ctrl)
    : CExtNCW<CExtResizableDialog>(templateId, NULL), m_ctrl(ctrl)
{
}

void CDeviceAccountDlg::DoDataExchange(CDataExchange* pDX)
{
    CExtNCW<CExtResizableDialog>::DoDataExchange(pDX);
    DDX_Control(pDX, IDOK, m_btnOK);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
}

BOOL CDeviceAccountDlg::OnInitDialog()
{
    CExtNCW<CExtResizableDialog>::OnInitDialog();
    ShowSizeGrip(false);
    // The base OnInitDialog comes first because its data exchange attaches the button members that
    // are labelled here.
    InitButtons(m_btnOK, m_btnCancel);
    return TRUE;
}

BEGIN_MESSAGE_MAP(CCheckPasswordDlg, CDeviceAccountDlg)
    ON_BN_CLICKED(IDOK, OnClickedOk)
END_MESSAGE_MAP()

CCheckPasswordDlg::CCheckPasswordDlg(const CGPSCtrl& ctrl, int mode, unsigned char switchValue)
    : CDeviceAccountDlg(IDD_CHECK_PASSWORD, ctrl), m_nMode(mode), m_bSwitchValue(switchValue)
{
}

void CCheckPasswordDlg::DoDataExchange(CDataExchange* pDX)
{
    CDeviceAccountDlg::DoDataExchange(pDX);
    BindFields(pDX, kCheckLabels, m_labels, kCheckEdits, m_edits);
}

// Returns true only when the logger accepts the account. The entered texts stay in m_strUser and
// m_strPassword even after a refusal, so callers should read the result strings instead.
bool CCheckPasswordDlg::VerifyLogin()
{
    GetDlgItemText(IDC_PWD_USER, m_strUser);
    GetDlgItemText(IDC_PWD_PASSWORD, m_strPassword);
    if (m_strUser.IsEmpty() || m_strPassword.IsEmpty())
    {
        ShowEmptyAccount();
        return false;
    }
    m_strUser = DeviceAccountText(m_strUser);
    m_strPassword = DeviceAccountText(m_strPassword);
    // Every attempt is a fresh exchange on a copy: the controller may change its block.
    CGPSCtrl ctrl = m_ctrl;
    // Starts as a failure, so a mode that is neither login nor switch contacts no logger and ends
    // in the wrong-account message, as does every nonzero result.
    int rc = -1;
    if (m_nMode == MODE_LOGIN)
        rc = ctrl.Login(m_strUser, m_strPassword);
    else if (m_nMode == MODE_SWITCH)
        rc = ctrl.LoginEx(m_strUser, m_strPassword, m_bSwitchValue);
    if (rc == 0)
        return true;
    AfxMessageBox(kWrongAccount, MB_OK);
    return false;
}

// Called after VerifyLogin succeeds; until then GetUserPassword gives empty strings, whatever was
// typed in refused attempts.
void CCheckPasswordDlg::KeepEnteredLogin()
{
    m_strResultUser = m_strUser;
    m_strResultPassword = m_strPassword;
}

void CCheckPasswordDlg::OnClickedOk()
{
    if (!VerifyLogin())
        return;
    KeepEnteredLogin();
    CDeviceAccountDlg::OnOK();
}

void CCheckPasswordDlg::GetUserPassword(CString& user, CString& password) const
{
    user = m_strResultUser;
    password = m_strResultPassword;
}

BEGIN_MESSAGE_MAP(CSetPasswordDlg, CDeviceAccountDlg)
    ON_BN_CLICKED(IDOK, OnClickedOk)
END_MESSAGE_MAP()

CSetPasswordDlg::CSetPasswordDlg(const CGPSCtrl& ctrl) : CDeviceAccountDlg(IDD_SET_PASSWORD, ctrl) {}

void CSetPasswordDlg::DoDataExchange(CDataExchange* pDX)
{
    CDeviceAccountDlg::DoDataExchange(pDX);
    BindFields(pDX, kSetLabels, m_labels, kSetEdits, m_edits);
}

// Checks run from local to remote: empty old account, empty new account, empty confirmation,
// mismatch, and only then the exchange with the logger. Each failure shows one message and returns
// at once.
bool CSetPasswordDlg::VerifyChange()
{
    CString newUser, newPassword, confirm;
    GetDlgItemText(IDC_PWD_USER, m_strOldUser);
    GetDlgItemText(IDC_PWD_PASSWORD, m_strOldPassword);
    if (m_strOldUser.IsEmpty() || m_strOldPassword.IsEmpty())
    {
        ShowEmptyAccount();
        return false;
    }
    GetDlgItemText(IDC_PWD_NEW_USER, newUser);
    GetDlgItemText(IDC_PWD_NEW_PASSWORD, newPassword);
    if (newUser.IsEmpty() || newPassword.IsEmpty())
    {
        ShowEmptyAccount();
        return false;
    }
    if (!TakeField(this, IDC_PWD_CONFIRM, confirm))
        return false;
    m_strOldUser = DeviceAccountText(m_strOldUser);
    m_strOldPassword = DeviceAccountText(m_strOldPassword);
    newUser = DeviceAccountText(newUser);
    newPassword = DeviceAccountText(newPassword);
    // Both sides are upper-cased before comparing, so "abc1" confirmed as "ABC1" passes. The new
    // user name has no confirmation field.
    if (newPassword != DeviceAccountText(confirm))
    {
        AfxMessageBox(kConfirmDiffers, MB_OK);
        return false;
    }
    CGPSCtrl ctrl = m_ctrl;
    if (ctrl.SetPassword(m_strOldUser, m_strOldPassword, newUser, newPassword) == 0)
        return true;
    AfxMessageBox(kWrongAccount, MB_OK);
    return false;
}

void CSetPasswordDlg::OnClickedOk()
{
    if (!VerifyChange())
        return;
    // VerifyChange holds the new account only in local strings, so it is read and upper-cased
    // again here, before OnOK ends the dialog. The public members therefore change only after the
    // logger has accepted the account.
    GetDlgItemText(IDC_PWD_NEW_USER, m_strNewUser);
    GetDlgItemText(IDC_PWD_NEW_PASSWORD, m_strNewPassword);
    m_strNewUser = DeviceAccountText(m_strNewUser);
    m_strNewPassword = DeviceAccountText(m_strNewPassword);
    CDeviceAccountDlg::OnOK();
}
