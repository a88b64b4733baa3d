// CProfileTreeCtrl: the user tree of the profile page: "Profile", under it
// "User", under that one item per user of the data manager in list order.
// It refills itself whenever users change or the language changes, and
// hands the selected item to its page.
#pragma once

#include <afxcmn.h>

#include <memory>
#include <vector>

#include "ExtWFF.h"
#include "MemoryDC.h"

class CProfilePageDlg;
class CSportUser;

// The data of a user item (kind 0); vehicle items (kind 1) are never made.
struct ProfileTreeItem_S
{
    int nKind;
    CSportUser* pUser;
};

class CProfileTreeCtrl : public CExtWFF<CTreeCtrl>
{
public:
    explicit CProfileTreeCtrl(CProfilePageDlg* owner);
    ~CProfileTreeCtrl() override;

    void FillUsers();
    // Hands the selected item's record to the page; false when the tree is
    // empty or the page has no window.
    bool ShowSelection();

protected:
    afx_msg void OnSelChanged(NMHDR* pNMHDR, LRESULT* pResult);
    static void OnAppNotify(int sender, int code, void* data, void* user);
    DECLARE_MESSAGE_MAP()

    CProfilePageDlg* m_pOwner;
    CExtImageList m_images;
    std::vector<std::unique_ptr<ProfileTreeItem_S>> m_items;
    int m_nListener;
};
