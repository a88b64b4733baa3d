// The profile page's command panel.
#include "ProfileCmdDlg.h"

#include "NotifyCenter.h"
#include "ProfileAppSeam.h"
#include "ProfileCmdObj.h"
#include "ProfileDialogs.h"
#include "ProfileRes.h"
#include "ResString.h"
#include "SportUser.h"

BEGIN_MESSAGE_MAP(CProfileCmdDlg, CExtResizableDialog)
    ON_BN_CLICKED(IDC_PROFILE_ADD_USER, OnAddUser)
    ON_BN_CLICKED(IDC_PROFILE_REMOVE_USER, OnRemoveUser)
    ON_BN_CLICKED(IDC_PROFILE_EDIT_USER, OnEditUser)
END_MESSAGE_MAP()

CProfileCmdDlg::CProfileCmdDlg()
    : CExtResizableDialog(IDD_PROFILE_CMD, NULL), m_pUser(nullptr),
      m_nListener(CNotifyCenter::GetInstance()->Register(&CProfileCmdDlg::OnAppNotify, this))
{
}

// The registration handed out this object's address, so it must end before the object does.
CProfileCmdDlg::~CProfileCmdDlg()
{
    CNotifyCenter::GetInstance()->Unregister(m_nListener);
}

void CProfileCmdDlg::DoDataExchange(CDataExchange* pDX)
{
    CExtResizableDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_PROFILE_ADD_USER, m_btnAdd);
    DDX_Control(pDX, IDC_PROFILE_REMOVE_USER, m_btnRemove);
    DDX_Control(pDX, IDC_PROFILE_EDIT_USER, m_btnEdit);
}

BOOL CProfileCmdDlg::OnInitDialog()
{
    CExtResizableDialog::OnInitDialog();
    ShowSizeGrip(false);
    LoadTexts();
    // A user chosen before the window existed was only stored; this brings the buttons into line
    // with it.
    SetSelection(m_pUser);
    return TRUE;
}

LRESULT CProfileCmdDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The links' own white, as on the trip page's panel.
    LRESULT result = 0;
    if (PaintWhiteBackground(*this, message, result))
        return result;
    return CExtResizableDialog::WindowProc(message, wParam, lParam);
}

// Runs at start and again when the display options change. A button without a window is skipped,
// and an empty text leaves the present caption standing.
void CProfileCmdDlg::LoadTexts()
{
    const struct
    {
        CWnd* button;
        UINT text;
    } kTexts[] = {{&m_btnAdd, IDS_PROFILE_ADD_USER},
                  {&m_btnRemove, IDS_PROFILE_REMOVE_USER},
                  {&m_btnEdit, IDS_PROFILE_EDIT_USER}};
    for (const auto& t : kTexts)
    {
        CString text;
        LoadResString(t.text, text);
        if (t.button->GetSafeHwnd() != NULL && !text.IsEmpty())
            t.button->SetWindowText(text);
    }
}

// May be called before the buttons exist: the user is stored in any case, and only live buttons
// are switched. Null disables both Remove and Edit.
void CProfileCmdDlg::SetSelection(CSportUser* user)
{
    m_pUser = user;
    if (m_btnRemove.GetSafeHwnd() != NULL)
        m_btnRemove.EnableWindow(user != nullptr);
    if (m_btnEdit.GetSafeHwnd() != NULL)
        m_btnEdit.EnableWindow(user != nullptr);
}

void CProfileCmdDlg::OnAddUser()
{
    ZvRunUserDialog(nullptr, nullptr);
}

void CProfileCmdDlg::OnRemoveUser()
{
    if (m_pUser == nullptr)
        return;
    CString question;
    LoadResString(IDS_PROFILE_CONFIRM_REMOVE, question);
    if (AfxMessageBox(question, MB_YESNO) != IDYES)
        return;
    // The removal frees the user and the tree refills: keep the name only.
    CString name = m_pUser->GetName();
    // Kept only to compare addresses after the removal; it must not be dereferenced once
    // RemoveUser has run. If the refilled tree has chosen another user meanwhile, m_pUser differs
    // and that selection stays.
    CSportUser* removed = m_pUser;
    CProfileCmdObj::GetInstance()->RemoveUser(name, removed);
    // Without the page's tree nobody chose a new selection: drop the freed one.
    if (m_pUser == removed)
        SetSelection(nullptr);
    // Comes last, when the user is gone and the selection no longer points to it.
    GetProfileAppSeam()->CheckActiveUser();
}

void CProfileCmdDlg::OnEditUser()
{
    if (m_pUser != nullptr)
        ZvRunUserDialog(m_pUser, this);
}

// Static callback: the object comes back through the user pointer given to Register. Notifications
// sent under this panel's own listener id are ignored.
void CProfileCmdDlg::OnAppNotify(int sender, int code, void*, void* user)
{
    CProfileCmdDlg* self = static_cast<CProfileCmdDlg*>(user);
    if (sender != self->m_nListener && code == NC_DISPLAY_OPTIONS_CHANGED)
        self->LoadTexts();
}
