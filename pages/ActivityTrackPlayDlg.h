// CActivityTrackPlayDlg: the "Trip Play" page (template 304). The selected
// trip on a map page and a time slider over the trip; Play moves the slider
// by 3 of its 1000 positions every 200 ms, and every position is announced
// as the selected waypoint and the current location. It is also the map
// pages' trip play panel.
#pragma once

#include "ExtButton.h"
#include "ExtResizableDialog.h"
#include "GoogleMapBrowser.h"
#include "MapPageSeams.h"
#include "TabPageWnds.h"
#include "TrackSlider.h"
#include "controls/ExtGroupBox.h"

#include <memory>

class CSportTrack;

class CActivityTrackPlayDlg : public CExtResizableDialog, public ITripPlayPanel
{
public:
    CActivityTrackPlayDlg();
    ~CActivityTrackPlayDlg() override;

    // Now: loads the map at once; otherwise the next paint loads it.
    // Without a window it only keeps the trip.
    void ShowTrack(CSportTrack* trip, bool now);
    // A new map page with the engine of the options; with reload it shows
    // the current trip again.
    void CreateMapPage(bool reload);
    void SetControlTexts();
    void UpdatePlayControls() override;
    void SetEarthView(bool earth) override { m_bEarthView = earth; }
    void PublishSliderPosition();

    CTrackSlider& GetSlider() { return m_wndSlider; }
    CExtButton& GetPlayButton() { return m_btnPlay; }
    CGoogleMapBrowser* GetMap() { return m_pMap.get(); }
    CTabPageWnds& GetMapContainer() { return m_wndMapContainer; }
    CSportTrack* GetTrack() const { return m_pTrack; }
    bool IsLoadPending() const { return m_bLoadPending; }
    bool IsPlaying() const { return m_nTimer != 0; }
    bool IsEarthView() const { return m_bEarthView; }

    static void OnAppNotify(int sender, int code, void* data, void* user);

    enum
    {
        kPlayTimer = 20,
        kPlayPeriodMs = 200,
        kPlayStep = 3,
    };

    // Test entry points of the message handlers.
    void Tick() { OnTimer(kPlayTimer); }
    void PressPlay() { OnPlay(); }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnPaint();
    afx_msg void OnPlay();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnGroupBox() {}
    DECLARE_MESSAGE_MAP()

    void StopPlay();

    CTabPageWnds m_wndMapContainer;
    // Recreated with each map page: a facade is created once.
    std::unique_ptr<CGoogleMapBrowser> m_pMap;
    CExtGroupBox m_wndGroup;
    CExtButton m_btnPlay;
    CTrackSlider m_wndSlider;
    bool m_bLoadPending;
    CSportTrack* m_pTrack;
    UINT_PTR m_nTimer;
    bool m_bEarthView;
    int m_nNotifyId;
};
