// The user information page.
#include "ProfileUserInfoDlg.h"

#include "NotifyCenter.h"
#include "ProfileRes.h"

// Listening starts before the window exists; a notification that early is harmless, since
// ShowUserInfo returns without a window.
CProfileUserInfoDlg::CProfileUserInfoDlg()
    : CExtResizableDialog(IDD_PROFILE_USER_INFO, NULL), m_pUser(nullptr),
      m_nListener(CNotifyCenter::GetInstance()->Register(&CProfileUserInfoDlg::OnAppNotify, this))
{
}

CProfileUserInfoDlg::~CProfileUserInfoDlg()
{
    CNotifyCenter::GetInstance()->Unregister(m_nListener);
}

void CProfileUserInfoDlg::DoDataExchange(CDataExchange* pDX)
{
    CExtResizableDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_USER_INFO_BROWSER, m_view);
}

BOOL CProfileUserInfoDlg::OnInitDialog()
{
    CExtResizableDialog::OnInitDialog();
    ShowSizeGrip(false);
    AnchorDlgItem(IDC_USER_INFO_BROWSER, 0, 0, 100, 100);
    // Comes after the base call, whose data exchange attaches m_view; before that no page would be
    // written.
    SetUser(nullptr);
    return TRUE;
}

void CProfileUserInfoDlg::SetUser(CSportUser* user)
{
    m_pUser = user;
    m_view.ShowUserInfo(user);
}

// The labels are fixed when the page is built, so a language change writes it again. User changes
// arrive through the tree, which calls SetUser after refilling.
void CProfileUserInfoDlg::OnAppNotify(int sender, int code, void*, void* user)
{
    CProfileUserInfoDlg* self = static_cast<CProfileUserInfoDlg*>(user);
    if (sender != self->m_nListener && code == NC_DISPLAY_OPTIONS_CHANGED)
        self->m_view.ShowUserInfo(self->m_pUser);
}
