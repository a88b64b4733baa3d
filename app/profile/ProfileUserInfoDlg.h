// CProfileUserInfoDlg: page 0 of the profile page's info container, the
// selected user's data as an HTML table in the WebBrowser control 1070.
#pragma once

#include "ExtResizableDialog.h"
#include "UserInfoWeb.h"

class CSportUser;

class CProfileUserInfoDlg : public CExtResizableDialog
{
public:
    CProfileUserInfoDlg();
    ~CProfileUserInfoDlg() override;

    // Remembers the user (null: none) and regenerates the page.
    void SetUser(CSportUser* user);
    CSportUser* GetUser() const { return m_pUser; }
    CUserInfoWeb& GetView() { return m_view; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    static void OnAppNotify(int sender, int code, void* data, void* user);

    CUserInfoWeb m_view;
    CSportUser* m_pUser;
    int m_nListener;
};
