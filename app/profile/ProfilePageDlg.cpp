// The User Profile page.
#include "ProfilePageDlg.h"

#include "ProfileRes.h"

namespace
{
// The page numbers follow the order in which CreateInfoPages inserts the pages, the information
// page first; change the two together.
enum
{
    kInfoContainerId = 1,
    kInfoPage = 0,
    kBikePage = 1,
};
}

// The tree gets a pointer to a page that is still being built, so its constructor may store the
// pointer but not call through it.
CProfilePageDlg::CProfilePageDlg() : CExtResizableDialog(IDD_PROFILE_PAGE, NULL), m_tree(this) {}

void CProfilePageDlg::DoDataExchange(CDataExchange* pDX)
{
    CExtResizableDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_PROFILE_TREE, m_tree);
}

BOOL CProfilePageDlg::OnInitDialog()
{
    CExtResizableDialog::OnInitDialog();
    ShowSizeGrip(false);
    AnchorDlgItem(IDC_PROFILE_TREE, 0, 0, 100, 100);
    return TRUE;
}

bool CProfilePageDlg::CreateInfoPages(CWnd* parent)
{
    if (!m_infoContainer.Create(parent, CRect(0, 0, 0, 0), kInfoContainerId,
                                WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN))
        return false;
    m_infoContainer.SendMessage(WM_SETFONT, (WPARAM)::GetStockObject(DEFAULT_GUI_FONT));
    m_infoContainer.SetWindowPos(NULL, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
    m_infoContainer.SetOrientation(0);
    m_infoContainer.SetSelectionBold(false);
    m_infoContainer.SetAutoHideScrollButtons(true);
    bool ok = m_infoPage.Create(IDD_PROFILE_USER_INFO, &m_infoContainer) != FALSE;
    if (ok)
        m_infoContainer.PageInsert(&m_infoPage, _T(""));
    // The second page is tried even when the first failed; the result is true when both were
    // created.
    bool bike = m_bikePage.Create(IDD_PROFILE_BIKE, &m_infoContainer) != FALSE;
    if (bike)
        m_infoContainer.PageInsert(&m_bikePage, _T(""));
    m_infoContainer.ShowTabWindow(false);
    return ok && bike;
}

// CProfileTreeCtrl::ShowSelection calls this. The pages and the panel are checked for a window
// first, because the tree can report a selection before they exist.
bool CProfilePageDlg::OnTreeSelection(int kind, ProfileTreeItem_S* record)
{
    if (kind == 1)
    {
        if (m_bikePage.GetSafeHwnd() != NULL)
            m_infoContainer.SelectPage(kBikePage);
        return true;
    }
    // The two heading items carry no record, so selecting one clears the information page and
    // leaves the command panel without a user.
    CSportUser* user = record != nullptr ? record->pUser : nullptr;
    if (m_infoPage.GetSafeHwnd() != NULL)
    {
        m_infoPage.SetUser(user);
        m_infoContainer.SelectPage(kInfoPage);
    }
    if (m_cmdPanel.GetSafeHwnd() != NULL)
        m_cmdPanel.SetSelection(user);
    return true;
}
