// CTripDetailTabWnd: the "Trip Detail" page of the Trip Details work area.
// A splitter of two columns: on the left a tab container with the trip
// information page and the waypoint list, on the right the trip play dialog.
#pragma once

#include "ActivityTrackPlayDlg.h"
#include "TrackInfoWeb.h"
#include "TripWaypointListWnd.h"
#include "navigation/ExtSplitterWnd.h"
#include "tabs/ExtTabPageContainerWnd.h"

class CTripDetailTabWnd : public CExtTabPageContainerWnd
{
public:
    CTripDetailTabWnd();
    ~CTripDetailTabWnd() override;

    // Builds the inner windows once the tab window exists; false at the
    // first window that cannot be made (the ones made before stay).
    bool CreateTabs();
    // Both columns: ideal width 500, minimum 50 pixels.
    void SetSplitterColumns();

    CExtSplitterWnd& GetSplitter() { return m_wndSplitter; }
    CExtTabPageContainerWnd& GetLeftTabs() { return m_wndLeftTabs; }
    CExtTabPageContainerWnd& GetRightTabs() { return m_wndRightTabs; }
    CTrackInfoWeb& GetInfoPage() { return m_wndInfo; }
    CTripWaypointListWnd& GetWaypointList() { return m_wndWaypoints; }
    CActivityTrackPlayDlg& GetPlayDlg() { return m_wndPlay; }

    static void OnAppNotify(int sender, int code, void* data, void* user);

private:
    bool CreateTabStrip(CExtTabPageContainerWnd& tabs, int column);
    void LoadCaptions();

    CExtSplitterWnd m_wndSplitter;
    CExtTabPageContainerWnd m_wndLeftTabs;
    CTrackInfoWeb m_wndInfo;
    CTripWaypointListWnd m_wndWaypoints;
    CExtTabPageContainerWnd m_wndRightTabs;
    CActivityTrackPlayDlg m_wndPlay;
    int m_nNotifyId;
};
