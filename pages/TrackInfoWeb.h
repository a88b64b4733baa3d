// CTrackInfoWeb: the "Trip Information" page. It writes the selected trip
// (fields, statistics, customer visits, expenses) as an HTML page into a page
// file of the workspace folder and shows it in the WebBrowser control. The
// page's links come back as navigations: "cmd:editInfo" opens the trip
// property dialog, an Edit button's address opens the visit editor. It also
// writes the daily driving report (TripReport.cpp).
#pragma once

#include <shellapi.h>

#include "WebBrowser2.h"
#include "WebPage.h"

#include <utString.h>

class CSportTrack;

// The page of a trip (null: placeholders and a plain heading). Every data
// text is HTML-escaped.
CString BuildTrackInfoPage(CSportTrack* trip);
// "TrackInfoTempFile%d.htm", the number cycling through 0 to 4.
CString NextTrackInfoPageName();
// "TripReportTempFile%d.htm", the number cycling through 0 to 4.
CString NextTripReportName();
// Whether the address asks for the visit editor (it names
// "editCustomerVisit"), with the customer id: the leading digits of the text
// between "('" and "')", 0 when there are none.
bool ParseVisitLink(const CString& address, int& id);

class CTrackInfoWeb : public CWebBrowser2
{
public:
    CTrackInfoWeb();
    ~CTrackInfoWeb() override;

    // Writes the page of the trip (or of none) and navigates to it; without
    // a window it does nothing at all.
    void ShowTrack(CSportTrack* trip);
    CSportTrack* GetTrack() const { return m_pTrack; }
    const CString& GetCurrentAddress() const { return m_strAddress; }
    const utString_C& GetStatusText() const { return m_strStatus; }
    const CString& GetPagePath() const { return m_strPagePath; }

    // Page commands: each takes its address (setting *cancel to 1) or
    // leaves the flag alone.
    void OnCommandUrl(const CString& address, BOOL* cancel);
    void OnCmdEditInfo(const CString& address, BOOL* cancel);
    void OnCmdGenerateReport(const CString& address, BOOL* cancel);
    void OnCmdEditCustomerVisit(const CString& address, BOOL* cancel);

    // The daily driving report: the statistics pass asks for place names
    // and starts timer 999, whose tick writes and opens the report.
    void GenerateReport();
    void WriteTripReport();
    const CString& GetReportPath() const { return m_strReportPath; }
    double GetMaxSpeed() const { return m_dMaxSpeed; }
    LONGLONG GetTimeAboveLimit() const { return m_nTimeAboveLimit; }
    // Opens the written report; the shell's answer is not reported.
    static BOOL(WINAPI* s_pfnShellExecute)(SHELLEXECUTEINFOW* info);

    static void OnAppNotify(int sender, int code, void* data, void* user);

    enum
    {
        kReportTimer = 999
    };

protected:
    void OnNavigateComplete2(LPDISPATCH pDisp, VARIANT* URL);
    void OnBeforeNavigate2(LPDISPATCH pDisp, VARIANT* URL, VARIANT* Flags, VARIANT* TargetFrameName, VARIANT* PostData,
                           VARIANT* Headers, BOOL* Cancel);
    void OnCommandStateChange(long Command, BOOL Enable);
    void OnStatusTextChange(LPCTSTR Text);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    DECLARE_EVENTSINK_MAP()
    DECLARE_MESSAGE_MAP()

    CWebPage m_page; // kept with the view; the page calls nothing
    CString m_strAddress;
    utString_C m_strStatus;
    CSportTrack* m_pTrack;
    CString m_strDepartPlace;
    CString m_strArrivePlace;
    double m_dMaxSpeed;
    LONGLONG m_nTimeAboveLimit;
    int m_nNotifyId;
    CString m_strPagePath;
    CString m_strReportPath;
};
