// The trip play dialog.
#include "ActivityTrackPlayDlg.h"

#include "InfoPageHtml.h"
#include "NotifyCenter.h"
#include "RegOptions.h"
#include "SportTrack.h"
#include "TripDetailRes.h"

namespace
{
// The play dialog that answers the map pages' panel seam.
CActivityTrackPlayDlg* s_pPanel = nullptr;

// Reads s_pPanel at each call, so the answer follows the dialog made last and turns null when that
// one is destroyed.
ITripPlayPanel* LivePanel()
{
    return s_pPanel;
}
} // namespace

CActivityTrackPlayDlg::CActivityTrackPlayDlg()
    : CExtResizableDialog(IDD_TRIP_PLAY, NULL), m_pMap(new CGoogleMapBrowser), m_bLoadPending(true), m_pTrack(nullptr),
      m_nTimer(0), m_bEarthView(false)
{
    // Registered here and not in OnInitDialog, so a selection made before the window exists is
    // kept in m_pTrack. This is why the methods that notifications reach test for a window first.
    m_nNotifyId = CNotifyCenter::GetInstance()->Register(&CActivityTrackPlayDlg::OnAppNotify, this);
    s_pPanel = this;
    g_pfnGetTripPlayPanel = &LivePanel;
}

CActivityTrackPlayDlg::~CActivityTrackPlayDlg()
{
    // A newer dialog may have taken over the panel. If A is made, then B, destroying A must leave
    // B's registration in place.
    if (s_pPanel == this)
    {
        s_pPanel = nullptr;
        g_pfnGetTripPlayPanel = nullptr;
    }
    // The notify center holds this object as a raw pointer; a callback after destruction would use
    // freed memory.
    CNotifyCenter::GetInstance()->Unregister(m_nNotifyId);
}

BEGIN_MESSAGE_MAP(CActivityTrackPlayDlg, CExtResizableDialog)
    ON_WM_PAINT()
    ON_WM_TIMER()
    ON_WM_HSCROLL()
    ON_BN_CLICKED(IDC_PLAY_BUTTON, OnPlay)
    ON_BN_CLICKED(IDC_PLAY_GROUP, OnGroupBox)
END_MESSAGE_MAP()

void CActivityTrackPlayDlg::DoDataExchange(CDataExchange* pDX)
{
    CExtResizableDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_PLAY_MAP, m_wndMapContainer);
    DDX_Control(pDX, IDC_PLAY_GROUP, m_wndGroup);
    DDX_Control(pDX, IDC_PLAY_BUTTON, m_btnPlay);
    DDX_Control(pDX, IDC_PLAY_SLIDER, m_wndSlider);
}

BOOL CActivityTrackPlayDlg::OnInitDialog()
{
    if (!CExtResizableDialog::OnInitDialog())
        return FALSE;
    ShowSizeGrip(false);
    AnchorDlgItem(IDC_PLAY_MAP, 0, 0, 100, 100);
    AnchorDlgItem(IDC_PLAY_GROUP, 0, 100, 100, 100);
    AnchorDlgItem(IDC_PLAY_SLIDER, 0, 100, 100, 100);
    AnchorDlgItem(IDC_PLAY_BUTTON, 0, 100, 0, 100);
    CreateMapPage(false);
    // At kPlayStep 3 a full run takes 334 steps (1000 / 3, rounded up), about 67 seconds at 200 ms
    // each.
    m_wndSlider.SetRange(0, 1000, FALSE);
    m_wndSlider.SetTicFreq(250);
    SetControlTexts();
    // A dialog made after a trip was announced shows that trip.
    ShowTrack(m_pTrack, false);
    UpdatePlayControls();
    return TRUE;
}

void CActivityTrackPlayDlg::SetControlTexts()
{
    if (GetSafeHwnd() == NULL)
        return;
    m_wndGroup.SetWindowText(InfoPageLabel(IDS_TD_PLAY_CONTROL, L"Play Control"));
    m_btnPlay.SetWindowText(InfoPageLabel(IDS_TD_PLAY, L"Play"));
}

void CActivityTrackPlayDlg::CreateMapPage(bool reload)
{
    // Without a window there is no page to replace: the dialog makes its
    // map page with the options' engine when it is made.
    if (GetSafeHwnd() == NULL)
        return;
    // The container lets go of its pages first, because they show the browser window that belongs
    // to the map object replaced next.
    m_wndMapContainer.PageRemoveAll(true);
    m_pMap.reset(new CGoogleMapBrowser);
    CWnd* browser = m_pMap->Create(GetGoogleMapEngineSetting(), &m_wndMapContainer);
    m_wndMapContainer.ShowTabWindow(false);
    if (browser != nullptr)
        m_wndMapContainer.PageInsert(browser, L"Google Map");
    // Set again for each map page, since the flag lives in the object just created.
    m_pMap->m_bEnableEarthView = false;
    if (reload)
        m_pMap->LoadTrack(m_pTrack, nullptr, nullptr);
}

void CActivityTrackPlayDlg::ShowTrack(CSportTrack* trip, bool now)
{
    m_pTrack = trip;
    m_bLoadPending = true;
    // Without a window the trip waits for it, and so does the opening of
    // its track file.
    if (GetSafeHwnd() == NULL)
        return;
    // The slider gets the new line at once, even when the map itself waits for the next paint.
    m_wndSlider.SetTrackLine(trip != nullptr ? trip->GetTrackLine() : nullptr);
    if (now)
    {
        m_pMap->LoadTrack(trip, nullptr, nullptr);
        m_bLoadPending = false;
        UpdatePlayControls();
        return;
    }
    // Makes sure a WM_PAINT follows, which is where the pending load happens.
    InvalidateRect(NULL, FALSE);
}

void CActivityTrackPlayDlg::OnPaint()
{
    // A hidden tab is not painted: its map loads when it is shown.
    if (m_bLoadPending)
        ShowTrack(m_pTrack, true);
    // Default processing validates the update region; without it Windows would keep sending
    // WM_PAINT.
    Default();
}

void CActivityTrackPlayDlg::UpdatePlayControls()
{
    if (GetSafeHwnd() == NULL)
        return;
    // Play and the slider need a trip. After a deferred ShowTrack this state is brought up to date
    // when the paint loads the map.
    BOOL enable = m_pTrack != nullptr;
    m_btnPlay.EnableWindow(enable);
    m_wndSlider.EnableWindow(enable);
}

void CActivityTrackPlayDlg::StopPlay()
{
    // Clearing m_nTimer matters as much as killing the timer: a nonzero value is what IsPlaying
    // and OnPlay take for a running play.
    KillTimer(kPlayTimer);
    m_nTimer = 0;
    m_btnPlay.SetWindowText(InfoPageLabel(IDS_TD_PLAY, L"Play"));
}

void CActivityTrackPlayDlg::OnPlay()
{
    if (m_nTimer != 0)
    {
        StopPlay();
        return;
    }
    // The same button starts and stops, so its text names what the next press does.
    m_nTimer = SetTimer(kPlayTimer, kPlayPeriodMs, NULL);
    m_btnPlay.SetWindowText(InfoPageLabel(IDS_TD_STOP, L"Stop"));
}

void CActivityTrackPlayDlg::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != kPlayTimer)
    {
        CExtResizableDialog::OnTimer(nIDEvent);
        return;
    }
    // A false Step ends the play. The m_nTimer test covers Tick, which can arrive here with no
    // play running. The position is published in either case, so the last one is announced too.
    if (!m_wndSlider.Step(kPlayStep) && m_nTimer != 0)
        StopPlay();
    PublishSliderPosition();
}

void CActivityTrackPlayDlg::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    // Only the slider's own scrolling is published; messages from other scroll bars just go to the
    // base class.
    if (pScrollBar != nullptr && pScrollBar->GetSafeHwnd() == m_wndSlider.GetSafeHwnd())
        PublishSliderPosition();
    CExtResizableDialog::OnHScroll(nSBCode, nPos, pScrollBar);
}

void CActivityTrackPlayDlg::PublishSliderPosition()
{
    // Timer steps and user scrolling both end here, so label and listeners are updated the same
    // way for each.
    m_wndSlider.UpdateTimeLabel();
    m_wndSlider.OnPositionChanged();
}

void CActivityTrackPlayDlg::OnAppNotify(int sender, int code, void* data, void* user)
{
    CActivityTrackPlayDlg* self = (CActivityTrackPlayDlg*)user;
    // The dialog skips notifications sent under its own id, so it does not react to itself.
    if (sender == self->m_nNotifyId)
        return;
    if (code == NC_TRACK_SELECTED)
    {
        CSportTrack* trip = SelectedTrackOf(data);
        // Announcing the trip already shown does not reload the map.
        if (trip != self->m_pTrack)
            self->ShowTrack(trip, false);
    }
    else if (code == NC_DISPLAY_OPTIONS_CHANGED)
        self->SetControlTexts();
    else if (code == NC_MAP_ENGINE_CHANGED)
        self->CreateMapPage(true);
}
