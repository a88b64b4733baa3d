// CActivityPageDlg: the Trip Details page. It owns the calendar, the trip
// tree (its only control), the command panel and the work area (the trip
// detail tabs and a hidden geocoding page). The frame creates the panes;
// the page builds its work area and turns the user's calendar clicks into a
// tree selection.
#pragma once

#include "ActivityCalendar.h"
#include "ActivityCmdDlg.h"
#include "ActivityTreeCtrl.h"
#include "ExtResizableDialog.h"
#include "GeoCodeMapWeb.h"
#include "TabPageWnds.h"
#include "TripDetailTabWnd.h"

class CActivityPageDlg : public CExtResizableDialog
{
public:
    CActivityPageDlg();
    ~CActivityPageDlg() override;

    // Builds the work area inside parent: its container, the trip detail
    // tabs as its first page, then the hidden geocoding page and the
    // geocoding hook; false at the first window that could not be made.
    bool CreateWorkArea(CWnd* parent);

    CActivityCalendar& GetCalendar() { return m_calendar; }
    CActivityTreeCtrl& GetTree() { return m_tree; }
    CActivityCmdDlg& GetCmdPanel() { return m_cmdPanel; }
    CTabPageWnds& GetWorkArea() { return m_workArea; }
    CGeoCodeMapWeb& GetGeoCodePage() { return m_geoCode; }
    CTripDetailTabWnd& GetDetailTabs() { return m_detailTabs; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    afx_msg LRESULT OnCalendarSelection(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    // Construction order is destruction order reversed: keep it.
    CActivityCalendar m_calendar;
    CActivityTreeCtrl m_tree;
    CActivityCmdDlg m_cmdPanel;
    CTabPageWnds m_workArea;
    CGeoCodeMapWeb m_geoCode;
    CTripDetailTabWnd m_detailTabs;
};

// The geocoding hook the page installs in the data manager; user is the
// page's geocoding page.
void ForwardGeoCodeQuery(double first, double second, void* user);
