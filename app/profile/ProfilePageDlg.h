// CProfilePageDlg: the User Profile page of the navigator: the user tree.
// The frame also shows its command panel under it and, in the work area,
// the info container that CreateInfoPages builds (page 0 the user
// information page, page 1 the unused vehicle page).
#pragma once

#include "ExtResizableDialog.h"
#include "ProfileBikeDlg.h"
#include "ProfileCmdDlg.h"
#include "ProfileTreeCtrl.h"
#include "ProfileUserInfoDlg.h"
#include "TabPageWnds.h"

typedef CTabPageWnds CProfileInfoContainer;

class CProfilePageDlg : public CExtResizableDialog
{
public:
    CProfilePageDlg();

    // Builds the info container as child 1 of parent and its two pages;
    // false when a page could not be created.
    bool CreateInfoPages(CWnd* parent);
    // Kind 1 shows the vehicle page; kind 0 shows the record's user (or
    // none) on the information page and in the command panel.
    bool OnTreeSelection(int kind, ProfileTreeItem_S* record);

    CProfileTreeCtrl& GetTree() { return m_tree; }
    CProfileCmdDlg& GetCmdPanel() { return m_cmdPanel; }
    CProfileInfoContainer& GetInfoContainer() { return m_infoContainer; }
    CProfileUserInfoDlg& GetInfoPage() { return m_infoPage; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;

    CProfileTreeCtrl m_tree;
    CProfileCmdDlg m_cmdPanel;
    CProfileInfoContainer m_infoContainer;
    CProfileUserInfoDlg m_infoPage;
    CProfileBikeDlg m_bikePage;
};
