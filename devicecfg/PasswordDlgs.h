// The logger account dialogs. CCheckPasswordDlg has the logger verify a user
// name and password (login mode) or switch its password check on or off
// with them (switch mode); CSetPasswordDlg replaces the account. Both do the
// device exchange inside OK and stay open until the logger accepts or the
// user cancels. Every text is upper-cased (a to z only) before it is sent
// or kept.
#pragma once

#include "ExtButton.h"
#include "ExtEdit.h"
#include "ExtLabel.h"
#include "ExtNcFrame.h"
#include "ExtResizableDialog.h"
#include "GPSCtrl.h"

// Letters a to z become A to Z; everything else stays.
CString DeviceAccountText(const CString& text);

// What both account dialogs are: a dialog of fixed size with flat OK and
// Cancel buttons, over the controller block each attempt copies.
class CDeviceAccountDlg : public CExtNCW<CExtResizableDialog>
{
public:
    CDeviceAccountDlg(UINT templateId, const CGPSCtrl& ctrl);

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;

    CExtButton m_btnOK;
    CExtButton m_btnCancel;
    CGPSCtrl m_ctrl;
};

class CCheckPasswordDlg : public CDeviceAccountDlg
{
public:
    enum
    {
        MODE_LOGIN = 0,
        MODE_SWITCH = 1
    };
    // switchValue: 1 switch the check on, 0 off (switch mode only).
    CCheckPasswordDlg(const CGPSCtrl& ctrl, int mode, unsigned char switchValue);

    // After IDOK: the verified account, upper case.
    void GetUserPassword(CString& user, CString& password) const;

    bool VerifyLogin();
    void KeepEnteredLogin();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnClickedOk();
    DECLARE_MESSAGE_MAP()

    CExtLabel m_labels[2];
    CExtEdit m_edits[2];
    int m_nMode;
    unsigned char m_bSwitchValue;
    CString m_strUser, m_strPassword;
    CString m_strResultUser, m_strResultPassword;
};

class CSetPasswordDlg : public CDeviceAccountDlg
{
public:
    explicit CSetPasswordDlg(const CGPSCtrl& ctrl);

    bool VerifyChange();

    // After IDOK: the new account, upper case.
    CString m_strNewUser;
    CString m_strNewPassword;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnClickedOk();
    DECLARE_MESSAGE_MAP()

    CExtLabel m_labels[5];
    CExtEdit m_edits[5];
    CString m_strOldUser, m_strOldPassword;
};
