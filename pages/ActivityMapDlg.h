// CActivityMapDlg: the trip map panel the reports' map page embeds: the
// selected trip on the web map and, beside it, the markers panel. It
// follows the application's trip selection and loads the map only when it
// paints, so a hidden panel does no loading work.
#pragma once

#include <memory>

#include "ExtResizableDialog.h"
#include "GoogleMapBrowser.h"
#include "MarkersInfoWeb.h"
#include "TabPageWnds.h"

class CSportTrack;

class CActivityMapDlg : public CExtResizableDialog
{
    DECLARE_DYNAMIC(CActivityMapDlg)
public:
    CActivityMapDlg();
    ~CActivityMapDlg() override;

    // Keeps the trip (may be null); now: loads it, else at the next paint.
    void SetTrack(CSportTrack* track, bool now);

    CSportTrack* GetTrack() const { return m_pTrack; }
    bool IsPending() const { return m_bPending; }
    CGoogleMapBrowser& GetMap() { return m_map; }
    CMarkersInfoWeb& GetMarkers() { return m_markers; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnPaint();
    static void OnAppNotify(int sender, int code, void* data, void* user);
    DECLARE_MESSAGE_MAP()

    CTabPageWnds m_mapHost;
    CGoogleMapBrowser m_map;
    CTabPageWnds m_markersHost;
    CMarkersInfoWeb m_markers;
    bool m_bPending;
    CSportTrack* m_pTrack;
    int m_nListener;
};
