// The daily driving report of the trip on the information page: a statistics
// pass, then (on timer 999, so that place-name answers can arrive) the page,
// written into the workspace folder and opened by the shell.
#include "TrackInfoWeb.h"

#include "InfoPageHtml.h"
#include "RegOptions.h"
#include "SportDate.h"
#include "SportTrack.h"
#include "SportUser.h"
#include "StatLabels.h"
#include "TrackPoints.h"
#include "TripDetailFormat.h"
#include "UnitFormatter.h"

#include <vector>

namespace
{
// In kilometres, so 100 m. The early request and the later lookup use the same radius, so both ask
// about the same surroundings.
const double kPlaceRadiusKm = 0.1;

// The field widths are minimums: 5 minutes 7 seconds gives "00h:05m:07s", while three-digit hours
// would still print in full.
CString HmsText(ULONGLONG duration)
{
    int h, m, s;
    SplitDuration(duration, h, m, s);
    CString text;
    text.Format(L"%02dh:%02dm:%02ds", h, m, s);
    return text;
}

// The formatter picks the unit and returns it apart from the number; this joins the two with a
// space.
CString ValueUnit(double value, bool speed)
{
    CString v, u;
    if (speed)
        CUnitFormatter::Instance().FormatSpeed(value, v, u, 1);
    else
        CUnitFormatter::Instance().FormatDistance(value, v, u, false);
    return v + L" " + u;
}

// Looks the name up at the time of writing and escapes it, because the result goes straight into
// the table's HTML.
CString Place(const TrackPointInfo& p)
{
    return EscapeInfoText(FindLocationName(p.latitude, p.longitude, kPlaceRadiusKm));
}

// One row per leg: a leg arrives at every stop and at the last point.
void AppendLegs(CString& page, CSportTrack* trip, int n, int bias)
{
    page += L"<table style='MARGIN-BOTTOM: 10px' cellSpacing=\"1\" cellPadding=\"5\" border=\"1\">\n<tr>"
            L"<th>Departed</th><th>Driving Time</th><th>Arrived</th><th>Location Arrived</th>"
            L"<th>Distance</th><th>Stopped Time</th></tr>\n";
    // Index of the point the current leg starts from.
    int depart = 0;
    for (int i = 0; i < n; ++i)
    {
        TrackPointInfo from = {}, to = {};
        trip->GetPointInfo(to, i);
        // Only a point flagged as a gap, or the last point, closes a leg. With 5 points and a gap
        // at index 2, the rows cover points 0 to 2 and 3 to 4. With no points only the header row
        // is written.
        if (!to.gap && i != n - 1)
            continue;
        trip->GetPointInfo(from, depart);
        CString departed = FormatDisplayTime(from.time, bias, true) + (depart == 0 ? L" - Start Trip" : L"");
        CString stopped = L"End Trip";
        if (i != n - 1)
        {
            // Reading i + 1 is in range because the last point is excluded. The stop lasts from
            // the arrival to the next recorded point: arriving at 10:00 with the next point at
            // 10:20 gives 00h:20m:00s.
            TrackPointInfo next = {};
            trip->GetPointInfo(next, i + 1);
            stopped = HmsText(FileTimeToU64(next.time) - FileTimeToU64(to.time));
        }
        // Driving time and distance are differences between the leg's two end points, so they rely
        // on the points' distance being a running total over the trip.
        page += L"<tr><td>" + departed + L"</td><td>" + HmsText(FileTimeToU64(to.time) - FileTimeToU64(from.time)) +
                L"</td><td>" + FormatDisplayTime(to.time, bias, true) + L"</td><td>" + Place(to) + L"</td><td>" +
                ValueUnit(to.distance - from.distance, false) + L"</td><td>" + stopped + L"</td></tr>\n";
        depart = i + 1;
    }
    page += L"</table>\n";
}
} // namespace

// The shell call goes through this pointer, so it can be replaced without touching the report
// code; it starts out as the system function.
BOOL(WINAPI* CTrackInfoWeb::s_pfnShellExecute)(SHELLEXECUTEINFOW* info) = &::ShellExecuteExW;

// First half of the report: one pass requests the place names and collects the top speed and the
// time above the limit in members, which WriteTripReport reads later. They are reset here, so a
// second run does not add to the first.
void CTrackInfoWeb::GenerateReport()
{
    if (m_pTrack == nullptr)
        return;
    CTripWaitCursor wait;
    double limit = GetSpeedLimitSetting();
    m_strDepartPlace.Empty();
    m_strArrivePlace.Empty();
    // Below any real speed, so even a trip that stands still at 0 replaces it.
    m_dMaxSpeed = -1.0;
    m_nTimeAboveLimit = 0;
    int n = m_pTrack->GetPointCount();
    bool running = false;
    ULONGLONG runStart = 0;
    for (int i = 0; i < n; ++i)
    {
        TrackPointInfo p = {};
        m_pTrack->GetPointInfo(p, i);
        if (p.waypoint == nullptr)
            continue;
        // The answer comes later: the data manager learns unknown places.
        if (i == 0 || i == n - 1 || p.gap)
            GetLocationName(p.latitude, p.longitude, kPlaceRadiusKm);
        if (p.speed > m_dMaxSpeed)
            m_dMaxSpeed = p.speed;
        // Zero or less means no limit is set. The test comes after the maximum, which is therefore
        // still found without a limit.
        if (limit <= 0)
            continue;
        ULONGLONG t = FileTimeToU64(p.time);
        if (p.speed > limit && !running)
        {
            runStart = t;
            // A run lasts from the first point above the limit to the first point no longer above
            // it, or to the last point. With a limit of 50 and speeds 40, 60, 70, 45 at 0, 10, 20
            // and 30 s, it opens at 10 s, closes at 30 s and adds 20 s, counted in FILETIME units
            // of 100 ns.
            running = true;
        }
        else if (running && (p.speed <= limit || i == n - 1))
        {
            m_nTimeAboveLimit += (LONGLONG)(t - runStart);
            running = false;
        }
    }
    // The place names come back as navigations through this thread's message
    // queue: a sleep here would write the report before any could arrive.
    SetTimer(kReportTimer, 3000, NULL);
}

// Second half of the report: relies on the maximum speed and the time above the limit left by
// GenerateReport, and looks the place names up again, now that answers have had time to arrive.
void CTrackInfoWeb::WriteTripReport()
{
    if (m_pTrack == nullptr)
        return;
    CTripWaitCursor wait;
    int n = m_pTrack->GetPointCount();
    int bias = GetDisplayTimeZoneBias();
    TrackPointInfo first = {}, last = {};
    if (n > 0)
    {
        m_pTrack->GetPointInfo(first, 0);
        m_pTrack->GetPointInfo(last, n - 1);
        // Kept unescaped in the members; escaping happens below, where the names enter the page.
        m_strDepartPlace = FindLocationName(first.latitude, first.longitude, kPlaceRadiusKm);
        m_strArrivePlace = FindLocationName(last.latitude, last.longitude, kPlaceRadiusKm);
    }
    CString page = L"<html>\n<head>\n<style type=\"text/css\">\nhtml, body {margin: 10px; padding: 10px; "
                   L"width: 100%; height: 100%; font-family: tahoma, arial, courier, serif;}\n</style>\n"
                   L"<script type=\"text/javascript\">\n</script>\n</head>\n<body>\n";
    // Without points the first record is all zero, so the date is left blank instead of being
    // formatted from a zero time.
    page += L"<center>Daily Driving Report<br/>Date span: " +
            (n > 0 ? FormatDisplayTime(first.time, bias, false) : CString()) + L"<br/><br/></center>\n";
    if (m_pTrack->GetUser() != nullptr)
        page += L"User Name: " + EscapeInfoText(m_pTrack->GetUser()->GetName()) + L"<br/>\n";
    page += L"Depart From: " + EscapeInfoText(m_strDepartPlace) + L"<br/>\n";
    page += L"Arrive At: " + EscapeInfoText(m_strArrivePlace) + L"<br/>\n";
    page += L"Total Driving Time: " + HmsText(m_pTrack->GetTotalMovingTime()) + L"<br/>\n";
    page += L"Total Distance Traveled: " + ValueUnit(m_pTrack->GetTotalDistance(), false) + L"<br/>\n";
    page += L"Maximum Speed: " + ValueUnit(m_dMaxSpeed, true) + L"<br/>\n";
    CString above;
    // Format takes variable arguments, so the strings are passed as plain pointers; the
    // temporaries behind them live until the statement ends.
    above.Format(L"Over %s for %s", (LPCTSTR)ValueUnit(GetSpeedLimitSetting(), true),
                 (LPCTSTR)HmsText((ULONGLONG)m_nTimeAboveLimit));
    page += L"Above Speed Limit Duration: " + above + L"<br/><br/>\n";
    AppendLegs(page, m_pTrack, n, bias);
    page += L"</body>\n</html>\n";
    m_strReportPath = InfoPageWorkspacePath(NextTripReportName());
    WriteInfoPageFile(m_strReportPath, page);
    CString address = L"file:///" + m_strReportPath;
    // The initialiser sets the structure's size, which the shell requires, and zeroes the
    // remaining fields.
    SHELLEXECUTEINFOW info = {sizeof(info)};
    info.lpVerb = L"Open";
    info.lpFile = address;
    info.nShow = SW_SHOWNORMAL;
    info.hInstApp = AfxGetInstanceHandle();
    s_pfnShellExecute(&info);
}
