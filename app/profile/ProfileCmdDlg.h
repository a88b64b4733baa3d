// CProfileCmdDlg: the command panel under the user tree: Add New User,
// Remove User and Edit User Profile as link buttons; the last two need a
// selected user.
#pragma once

#include "ExtResizableDialog.h"
#include "PNHyperLinkButton.h"

class CSportUser;

class CProfileCmdDlg : public CExtResizableDialog
{
public:
    CProfileCmdDlg();
    ~CProfileCmdDlg() override;

    void LoadTexts();
    // Remembers the user and enables Remove and Edit exactly with one.
    void SetSelection(CSportUser* user);
    CSportUser* GetSelection() const { return m_pUser; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnAddUser();
    void OnRemoveUser();
    void OnEditUser();
    static void OnAppNotify(int sender, int code, void* data, void* user);
    DECLARE_MESSAGE_MAP()

    CPNHyperLinkButton m_btnAdd;
    CPNHyperLinkButton m_btnRemove;
    CPNHyperLinkButton m_btnEdit;
    CSportUser* m_pUser;
    int m_nListener;
};
