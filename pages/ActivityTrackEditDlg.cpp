/*
 * Shows one trip in a web map and in an editing view side by side, and wraps the work in an edit
 * that ends in one of three ways. OnInitDialog loads both sides and begins the edit; OnOK keeps
 * it, or deletes the trip if the view no longer holds one, and OnCancel discards it. With a trip,
 * each way out tells the other listeners before the dialog closes. While the edit runs, selections
 * made elsewhere are ignored.
 */
#include "ActivityTrackEditDlg.h"
#include "DlgAnchors.h"

#include "MainAreaMapWnd.h"
#include "NotifyCenter.h"
#include "RegOptions.h"
#include "SportDataMgr.h"
#include "SportTrack.h"
#include "TripPageRes.h"

namespace
{
// The four numbers are the left, top, right and bottom anchors in percent of the dialog. The two
// sides meet at 50, so widening the dialog by 200 pixels gives each of them 100 more.
const DlgAnchor_S kAnchors[] = {{IDC_TRACKEDIT_MAP_SIDE, 0, 0, 50, 100},
                                {IDC_TRACKEDIT_EDITOR_SIDE, 50, 0, 100, 100},
                                {IDC_TRACKEDIT_LINE, 0, 100, 100, 100},
                                {IDOK, 100, 100, 100, 100},
                                {IDCANCEL, 100, 100, 100, 100}};
} // namespace

void RunActivityTrackEditDlg(CSportTrack* track, CWnd* parent)
{
    CActivityTrackEditDlg dlg(track, parent);
    dlg.DoModal();
}

// The view object is made here, but its window only in OnInitDialog, so code that runs in between
// or after a failed creation has to test the window handle.
CActivityTrackEditDlg::CActivityTrackEditDlg(CSportTrack* track, CWnd* parent)
    : CExtNCW<CExtResizableDialog>(IDD_ACTIVITY_TRACK_EDIT, parent), m_pView(CMainAreaMapWnd::Create()),
      m_pTrack(track), m_nListener(CNotifyCenter::GetInstance()->Register(&CActivityTrackEditDlg::OnAppNotify, this)),
      m_bEditing(false)
{
}

CActivityTrackEditDlg::~CActivityTrackEditDlg()
{
    // Goes first so that no notification can reach the dialog while its view is being destroyed.
    CNotifyCenter::GetInstance()->Unregister(m_nListener);
    // The dialog owns the view: its window first, then the object.
    if (m_pView->GetSafeHwnd() != NULL)
        m_pView->DestroyWindow();
    delete m_pView;
}

void CActivityTrackEditDlg::DoDataExchange(CDataExchange* pDX)
{
    CExtNCW<CExtResizableDialog>::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_TRACKEDIT_MAP_SIDE, m_mapSide);
    DDX_Control(pDX, IDC_TRACKEDIT_EDITOR_SIDE, m_editorSide);
    DDX_Control(pDX, IDOK, m_btnOK);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
}

BOOL CActivityTrackEditDlg::OnInitDialog()
{
    if (!CExtNCW<CExtResizableDialog>::OnInitDialog())
        return FALSE;
    m_btnOK.SetDrawFocusRect(false);
    m_btnCancel.SetDrawFocusRect(false);
    AnchorDlgItems(*this, kAnchors);
    if (CWnd* browser = m_browser.Create(GetGoogleMapEngineSetting(), &m_mapSide))
    {
        m_mapSide.ShowTabWindow(false);
        m_mapSide.PageInsert(browser, L"Google Map", NULL, true, -1, true);
    }
    // The qualified name is needed because the view class has its own Create, which takes no
    // arguments and hides the one of CWnd.
    if (m_pView->CWnd::Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), &m_editorSide,
                              IDC_TRACKEDIT_MAPVIEW))
    {
        m_editorSide.ShowTabWindow(false);
        m_editorSide.PageInsert(m_pView, L"Map Editor");
    }
    m_browser.m_bFollowPosition = true;
    m_browser.m_bEnableEditMap = false;
    m_browser.m_bTrackEditEvents = true;
    // Both sides show the trip before the edit begins. Without a trip no edit is started and
    // m_bEditing stays false.
    SetTrack(m_pTrack);
    if (m_pTrack != nullptr)
    {
        m_pTrack->BeginEdit();
        m_bEditing = true;
    }
    return TRUE;
}

void CActivityTrackEditDlg::SetTrack(CSportTrack* track)
{
    m_pTrack = track;
    m_browser.LoadTrack(track, nullptr, nullptr);
    if (m_pView->GetSafeHwnd() != NULL)
        m_pView->SetCurrentTrack(track);
}

void CActivityTrackEditDlg::OnAppNotify(int sender, int code, void* data, void* user)
{
    CActivityTrackEditDlg* self = static_cast<CActivityTrackEditDlg*>(user);
    // Null data is ignored too, so the dialog keeps the trip it shows.
    if (sender == self->m_nListener || code != NC_TRACK_SELECTED || data == nullptr)
        return;
    // The working copy belongs to the trip the dialog opened with: a switch
    // would end the edit on a trip that has none.
    if (self->m_bEditing)
        return;
    CSportTrack* track = SelectedTrackOf(data);
    if (track != self->m_pTrack)
        self->SetTrack(track);
}

void CActivityTrackEditDlg::OnOK()
{
    if (m_pTrack == nullptr)
    {
        EndDialog(IDOK);
        return;
    }
    m_bEditing = false;
    // The view's current trip decides the outcome: still there means keep the edit, null means
    // that the editing dropped the trip.
    if (m_pView->GetCurrentTrack() != nullptr)
    {
        m_pTrack->EndEdit(true);
        // The line is fetched after EndEdit, so listeners get the one in force once the edit is
        // kept. Kind 0 carries a line, while the kind 2 sent by DeleteTrack carries none.
        NotifyKindObj_S change = {0, m_pTrack->GetTrackLine()};
        CNotifyCenter::GetInstance()->Notify(m_nListener, NC_TRACKS_CHANGED, &change);
    }
    else
        DeleteTrack();
    EndDialog(IDOK);
}

// Needs a trip, which OnOK has checked. The notice is the same as the one the command panel sends
// after a removal.
void CActivityTrackEditDlg::DeleteTrack()
{
    m_pTrack->DropFromDocument();
    NotifyKindObj_S change = {2, nullptr};
    CNotifyCenter::GetInstance()->Notify(m_nListener, NC_TRACKS_CHANGED, &change);
}

void CActivityTrackEditDlg::OnCancel()
{
    if (m_pTrack != nullptr)
    {
        m_bEditing = false;
        m_pTrack->EndEdit(false);
        // Sent although the edit was discarded; the line is again read after EndEdit, so it is the
        // one left after the discard.
        NotifyKindObj_S change = {0, m_pTrack->GetTrackLine()};
        CNotifyCenter::GetInstance()->Notify(m_nListener, NC_TRACKS_CHANGED, &change);
    }
    EndDialog(IDCANCEL);
}
