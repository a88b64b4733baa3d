// The trip map panel.
#include "ActivityMapDlg.h"

#include "CustomerRes.h"
#include "NotifyCenter.h"
#include "RegOptions.h"

IMPLEMENT_DYNAMIC(CActivityMapDlg, CExtResizableDialog)

BEGIN_MESSAGE_MAP(CActivityMapDlg, CExtResizableDialog)
    ON_WM_PAINT()
END_MESSAGE_MAP()

CActivityMapDlg::CActivityMapDlg()
    : CExtResizableDialog(IDD_ACTIVITY_MAP, NULL), m_bPending(true), m_pTrack(nullptr), m_nListener(0)
{
}

// A zero handle means OnInitDialog never reached its last step, so there is no registration to
// take back.
CActivityMapDlg::~CActivityMapDlg()
{
    // Before the members go: a notification must not reach a half-destroyed panel.
    if (m_nListener != 0)
        CNotifyCenter::GetInstance()->Unregister(m_nListener);
}

void CActivityMapDlg::DoDataExchange(CDataExchange* pDX)
{
    CExtResizableDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_ACTIVITY_MAP_HOST, m_mapHost);
    DDX_Control(pDX, IDC_ACTIVITY_MARKERS_HOST, m_markersHost);
}

BOOL CActivityMapDlg::OnInitDialog()
{
    if (!CExtResizableDialog::OnInitDialog())
        return FALSE;
    ShowSizeGrip(false);
    AnchorDlgItem(IDC_ACTIVITY_MAP_HOST, 0, 0, 100, 100);
    AnchorDlgItem(IDC_ACTIVITY_MARKERS_HOST, 100, 0, 100, 100);
    // A browser that cannot be created leaves its host empty, and the panel still opens.
    if (CWnd* browser = m_map.Create(GetGoogleMapEngineSetting(), &m_mapHost))
    {
        m_mapHost.ShowTabWindow(false);
        m_mapHost.PageInsert(browser, L"Google Map", NULL, true, -1, true);
    }
    m_map.m_bEnableEarthView = false;
    m_map.m_bEnableGraphMarker = true;
    if (m_markers.Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), &m_markersHost, IDC_MARKERS_BROWSER))
    {
        m_markersHost.ShowTabWindow(false);
        m_markersHost.PageInsert(&m_markers, L"Markers Info", NULL, true, -1, true);
    }
    // Only marks the load as pending, so the first paint brings up the map without a trip. The
    // listener is registered after this, when both browsers have been set up.
    SetTrack(nullptr, false);
    m_nListener = CNotifyCenter::GetInstance()->Register(&CActivityMapDlg::OnAppNotify, this);
    return TRUE;
}

// A deferred call replaces any trip still waiting: after two quick selections only the second is
// loaded at the next paint.
void CActivityMapDlg::SetTrack(CSportTrack* track, bool now)
{
    m_pTrack = track;
    if (!now)
    {
        m_bPending = true;
        if (GetSafeHwnd() != NULL)
            InvalidateRect(NULL, FALSE);
        return;
    }
    m_map.LoadTrack(track, nullptr, nullptr);
    // This branch does not invalidate the window, so a page that is not ready waits for the next
    // paint instead of causing a stream of them.
    m_markers.Reset();
    // Until the page reports its data ready, the next paint tries again.
    m_bPending = !m_map.m_bPageReady;
}

void CActivityMapDlg::OnPaint()
{
    {
        // The inner block ends the paint before the load starts. The update region is then already
        // validated, and an invalidation made during the load leads to a new paint.
        CPaintDC dc(this);
    }
    if (m_bPending)
        SetTrack(m_pTrack, true);
}

void CActivityMapDlg::OnAppNotify(int sender, int code, void* data, void* user)
{
    CActivityMapDlg* self = static_cast<CActivityMapDlg*>(user);
    if (sender == self->m_nListener || code != NC_TRACK_SELECTED)
        return;
    CSportTrack* track = SelectedTrackOf(data);
    // Selecting the same trip again is ignored, which saves a reload of the map.
    if (track != self->m_pTrack)
        self->SetTrack(track, false);
}
