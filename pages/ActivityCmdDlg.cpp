/*
 * Runs the commands of a small button panel on one remembered trip. A selection notification
 * stores the trip and enables or disables the buttons that need one; each click handler then works
 * on that stored pointer. Removing a trip changes the document, saves it and tells the other
 * listeners, while the Google Earth command writes the trip's line to a new KML file and hands it
 * to the shell. The listener handle doubles as sender id, so the panel ignores its own notices.
 */
#include "ActivityCmdDlg.h"

#include "ActivityPageDlg.h"
#include "ActivityWaitCursor.h"
#include "ActivityTrackPropDlg.h"
#include "UniqueTempFolder.h"
#include "ActivityTrackEditDlg.h"
#include "NotifyCenter.h"
#include "ProjectMgr.h"
#include "ResString.h"
#include "SportDataMgr.h"
#include "SportTrack.h"
#include "SportUser.h"
#include "TripPageRes.h"
#include "kivProjExport.h"

BOOL(WINAPI* CActivityCmdDlg::s_pfnShellExecute)(SHELLEXECUTEINFOW* info) = &::ShellExecuteExW;
CString CActivityCmdDlg::s_strLastKmlPath;

namespace
{
// Counts the KML files of the run: file1.kml, file2.kml, ...
int s_nKmlCounter = 0;
} // namespace

BEGIN_MESSAGE_MAP(CActivityCmdDlg, CExtResizableDialog)
    ON_BN_CLICKED(IDC_ACTIVITY_REMOVE, OnRemoveTrack)
    ON_BN_CLICKED(IDC_ACTIVITY_EDIT, OnEditTrackProfile)
    ON_BN_CLICKED(IDC_ACTIVITY_SPLIT, OnSplitTrack)
    ON_BN_CLICKED(IDC_ACTIVITY_EARTH, OnViewInGoogleEarth)
END_MESSAGE_MAP()

CActivityCmdDlg::CActivityCmdDlg()
    : CExtResizableDialog(IDD_ACTIVITY_CMD, NULL), m_pTrack(nullptr),
      m_nListener(CNotifyCenter::GetInstance()->Register(&CActivityCmdDlg::OnAppNotify, this))
{
}

CActivityCmdDlg::~CActivityCmdDlg()
{
    CNotifyCenter::GetInstance()->Unregister(m_nListener);
}

void CActivityCmdDlg::DoDataExchange(CDataExchange* pDX)
{
    CExtResizableDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_ACTIVITY_SPLIT, m_btnSplit);
    DDX_Control(pDX, IDC_ACTIVITY_REMOVE, m_btnRemove);
    DDX_Control(pDX, IDC_ACTIVITY_EDIT, m_btnEdit);
    DDX_Control(pDX, IDC_ACTIVITY_EARTH, m_btnEarth);
}

BOOL CActivityCmdDlg::OnInitDialog()
{
    // The base call runs DoDataExchange, which attaches the button members to their windows. The
    // texts and enabled states must come after it, because both helpers skip buttons without a
    // window.
    CExtResizableDialog::OnInitDialog();
    ShowSizeGrip(false);
    LoadButtonTexts();
    UpdateButtons();
    return TRUE;
}

// PaintWhiteBackground sees each message first; when it returns true, its result is final and the
// base class never gets the message.
LRESULT CActivityCmdDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    if (PaintWhiteBackground(*this, message, result))
        return result;
    return CExtResizableDialog::WindowProc(message, wParam, lParam);
}

void CActivityCmdDlg::OnAppNotify(int sender, int code, void* data, void* user)
{
    CActivityCmdDlg* self = static_cast<CActivityCmdDlg*>(user);
    if (sender == self->m_nListener)
        return;
    if (code == NC_TRACK_SELECTED)
    {
        self->m_pTrack = SelectedTrackOf(data);
        self->UpdateButtons();
    }
    else if (code == NC_DISPLAY_OPTIONS_CHANGED)
        self->LoadButtonTexts();
}

void CActivityCmdDlg::LoadButtonTexts()
{
    const struct
    {
        CWnd* button;
        UINT text;
    } kTexts[] = {{&m_btnSplit, IDS_ACTIVITY_SPLIT},
                  {&m_btnRemove, IDS_ACTIVITY_REMOVE},
                  {&m_btnEdit, IDS_ACTIVITY_EDIT},
                  {&m_btnEarth, IDS_ACTIVITY_EARTH}};
    // The window test matters because a display options notice can arrive before the dialog has
    // been created.
    for (const auto& t : kTexts)
        if (t.button->GetSafeHwnd() != NULL)
            t.button->SetWindowText(LoadResString(t.text));
}

void CActivityCmdDlg::UpdateButtons()
{
    // The casts give the braced list a single element type, without which the loop would not
    // compile.
    for (CWnd* button : {(CWnd*)&m_btnSplit, (CWnd*)&m_btnRemove, (CWnd*)&m_btnEdit})
        if (button->GetSafeHwnd() != NULL)
            button->EnableWindow(m_pTrack != nullptr);
}

void CActivityCmdDlg::OnRemoveTrack()
{
    if (m_pTrack == nullptr)
        return;
    if (AfxMessageBox(LoadResString(IDS_ACTIVITY_CONFIRM_REMOVE), MB_YESNO) != IDYES)
        return;
    CSportDataMgr* dm = CSportDataMgr::GetInstance();
    CSportUser* active = dm->m_pActiveUser;
    // A trip is removed only while its own user is the active one; otherwise the command ends here
    // without a change, even after the user said yes.
    if (active == nullptr || active->GetUserID() != m_pTrack->GetUserID())
        return;
    CActivityWaitCursor wait;
    // Expenses keep the no-trip id 100000; the trip object stays until exit.
    m_pTrack->DropFromDocument();
    // Saved before the notice goes out, so listeners that react to it find the change already
    // handed to the data manager.
    dm->SaveAll();
    NotifyKindObj_S change = {2, nullptr};
    CNotifyCenter::GetInstance()->Notify(m_nListener, NC_TRACKS_CHANGED, &change);
}

// Relies on UpdateButtons, which keeps this button disabled while there is no trip.
void CActivityCmdDlg::OnEditTrackProfile()
{
    CActivityTrackPropDlg dlg(m_pTrack, AfxGetMainWnd());
    dlg.DoModal();
}

void CActivityCmdDlg::OnSplitTrack()
{
    CActivityWaitCursor wait;
    RunActivityTrackEditDlg(m_pTrack, AfxGetMainWnd());
}

void CActivityCmdDlg::OnViewInGoogleEarth()
{
    // This button is never disabled, so a missing trip or a trip without a line has to be caught
    // here.
    kivLine_C* line = m_pTrack != nullptr ? m_pTrack->GetTrackLine() : nullptr;
    if (line == nullptr)
        return;
    utList_C<kivLine_C> lines;
    lines.AddTail(line);
    // The first export of a run is file1.kml, the second file2.kml. The number is used up even if
    // the missing project below stops the export.
    ++s_nKmlCounter;
    const CString folder = CreateUniqueTempFolder();
    CString path;
    path.Format(L"%s\\file%d.kml", folder.GetString(), s_nKmlCounter);
    kivProject_C* project = CProjectMgr::g_PrjMgr()->m_pProject;
    if (project == nullptr)
        return;
    ExportProjectKMLWayPoints(project, path, lines, false, false, false, nullptr);
    s_strLastKmlPath = path;
    // Whichever program is registered for KML files opens it; the answer
    // is not looked at.
    SHELLEXECUTEINFOW info = {sizeof(info)};
    // The members not set here stay zero from the initializer, so the call has no owner window and
    // no parameters.
    info.lpVerb = L"Open";
    info.lpFile = path;
    info.nShow = SW_SHOWNORMAL;
    s_pfnShellExecute(&info);
}
