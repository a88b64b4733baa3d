// CProfileUserDlg: the modal dialog that creates a user or edits a user's
// name and its seven personal and vehicle texts. Every change goes to the
// store at once and is announced to every listener (1000: kind 0 added,
// kind 2 edited).
#pragma once

#include "ExtButton.h"
#include "ExtNcFrame.h"
#include "ExtResizableDialog.h"

class CSportUser;

class CProfileUserDlg : public CExtNCW<CExtResizableDialog>
{
public:
    // A null user makes a new one.
    CProfileUserDlg(CSportUser* user, CWnd* parent);

    void ShowUser(CSportUser* user);
    void LoadTexts();
    // Any text but an empty one is a name (blanks too).
    bool ValidateName();
    const CString& GetValidatedName() const { return m_strName; }

    // Set before DoModal for the first user of a workspace.
    bool m_bNoCancel;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void UpdateUser(const CString (&texts)[7]);
    bool CreateUser(const CString (&texts)[7]); // false: the store made no user

    CExtButton m_btnOK;
    CExtButton m_btnCancel;
    CSportUser* m_pUser;
    CString m_strName;
};
