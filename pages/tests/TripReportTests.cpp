// The daily driving report, called directly: the legs between stops, the
// time above a low limit, the file cycle, the report written on timer 999
// and opened by the shell, place names answered while it waits, user texts
// escaped, and a trip without points.
#include "TripDetailFixture.h"

#include "GeoCodeMapWeb.h"
#include "RegOptions.h"
#include "SportUser.h"
#include "StatLabels.h"
#include "TrackInfoWeb.h"
#include "TripDetailRes.h"

#include <zvwebview.h>

namespace
{
// One recorded shell call. The strings are copied because the pointers in SHELLEXECUTEINFOW belong
// to the caller and may not outlive the call; for the parameters only their presence is kept.
struct ShellCall
{
    std::wstring verb, file;
    ULONG mask;
    int show;
    HINSTANCE instance;
    bool parameters;
};
std::vector<ShellCall> s_shell;
// The file of each recorded call. Its size also serves as the count of reports opened since SetUp
// cleared it.
std::vector<CString> s_opened;
// Has the signature of ShellExecuteExW so that it can take its place in s_pfnShellExecute. It
// starts nothing and returns FALSE, so the page sees every opening as failed.
BOOL WINAPI RecordOpen(SHELLEXECUTEINFOW* info)
{
    s_shell.push_back({info->lpVerb ? info->lpVerb : L"", info->lpFile ? info->lpFile : L"", info->fMask, info->nShow,
                       info->hInstApp, info->lpParameters != nullptr});
    s_opened.push_back(info->lpFile);
    return FALSE;
}

// Answers place-name questions the way the geocoding page does: later,
// through this thread's message queue, naming the first point "Depot" and
// every other "Office".
class QueuedPlaceAnswers
{
public:
    // The message-only window belongs to the thread that creates it, so its messages are handled
    // only when that thread dispatches them. It must exist before Ask is installed, because Ask
    // posts to it.
    QueuedPlaceAnswers()
    {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = &Proc;
        wc.hInstance = ::GetModuleHandleW(nullptr);
        wc.lpszClassName = L"ZvQueuedPlaceAnswers";
        ::RegisterClassW(&wc);
        s_wnd = ::CreateWindowW(wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, NULL, wc.hInstance, NULL);
        s_asked.clear();
        // The budget is global and outlives this object, so the old value is kept for the
        // destructor to put back.
        m_budget = GetPlaceRequestBudget();
        SetPlaceRequestBudget(1000);
        CSportDataMgr::GetInstance()->m_pfnGeoCode = &Ask;
    }
    // The hook is cleared before the window is destroyed, so no question can be posted to a dead
    // window.
    ~QueuedPlaceAnswers()
    {
        CSportDataMgr::GetInstance()->m_pfnGeoCode = nullptr;
        SetPlaceRequestBudget(m_budget);
        ::DestroyWindow(s_wnd);
    }
    // Static because Ask and Proc get no object. Entries are only appended while an instance
    // lives, since a posted message refers to its question by index.
    static std::vector<std::pair<double, double>> s_asked;

private:
    // Posts instead of answering directly: the caller gets control back with no name known, and
    // Proc runs only once the queue is read.
    static void Ask(double latitude, double longitude, void*)
    {
        s_asked.push_back({latitude, longitude});
        ::PostMessageW(s_wnd, WM_APP, s_asked.size() - 1, 0);
    }
    static LRESULT CALLBACK Proc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp)
    {
        if (msg != WM_APP)
            return ::DefWindowProcW(wnd, msg, wp, lp);
        wchar_t lat[32], lon[32];
        swprintf(lat, 32, L"%.8f", s_asked[wp].first);
        swprintf(lon, 32, L"%.8f", s_asked[wp].second);
        // The casts only fit the parameter type; the literals must not be written to. The two
        // coordinate buffers are local, so the fields are valid only during the call below.
        wchar_t* fields[] = {(wchar_t*)L"cmd", (wchar_t*)L"geoCode", lat, lon,
                             (wchar_t*)(wp == 0 ? L"Depot" : L"Office")};
        CGeoCodeMapWeb::TakeGeoCodeAnswer(5, fields);
        return 0;
    }
    static HWND s_wnd;
    int m_budget = 0;
};
std::vector<std::pair<double, double>> QueuedPlaceAnswers::s_asked;
HWND QueuedPlaceAnswers::s_wnd = NULL;

// Holds a report page whose shell calls go to RecordOpen. Report runs the whole cycle for a trip:
// show it, start the report, deliver the timer's tick, then parse the file that was written.
class TripReport : public TripDetailTest
{
protected:
    void SetUp() override
    {
        TripDetailTest::SetUp();
        s_opened.clear();
        s_shell.clear();
        CTrackInfoWeb::s_pfnShellExecute = &RecordOpen;
        ASSERT_TRUE(
            m_page.Create(NULL, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 600, 400), &m_host, IDC_TRIP_INFO_BROWSER));
    }
    void TearDown() override
    {
        // The function pointer is static and shared by all pages, so the real shell call is put
        // back for whatever runs next.
        CTrackInfoWeb::s_pfnShellExecute = &::ShellExecuteExW;
        m_page.DestroyWindow();
        TripDetailTest::TearDown();
    }
    // The statistics pass, then the timer's tick.
    std::vector<std::wstring> Report(CSportTrack* trip)
    {
        m_page.ShowTrack(trip);
        m_page.GenerateReport();
        // SendMessage runs the timer handler before it returns, so the file can be read on the
        // next line without waiting for a real timer.
        m_page.SendMessage(WM_TIMER, CTrackInfoWeb::kReportTimer, 0);
        return zvweb::ParsePage(ReadUtf16(m_page.GetReportPath())).lines;
    }
    // Returns the first line that starts with the given text. The placeholder makes a missing line
    // fail the comparison with a readable message.
    static std::wstring Find(const std::vector<std::wstring>& lines, const wchar_t* head)
    {
        for (const std::wstring& l : lines)
            if (l.compare(0, wcslen(head), head) == 0)
                return l;
        return L"(none)";
    }

    CTestHost m_host{700, 500};
    CTrackInfoWeb m_page;
};

TEST_F(TripReport, TwoStopsMakeThreeLegsFromStartTripToEndTrip)
{
    // Far above the 36 km/h of the points below, so the time above the limit must come out as
    // zero.
    SetSpeedLimitSetting(1000.0);
    // Stops of 300 s and 600 s after the 3rd and the 6th point.
    CSportTrack* trip = MakeTrip(L"Day", {P(0, 0, 36), P(0.5, 50, 36), P(1, 100, 36), P(1.1, 400, 36), P(1.6, 450, 36),
                                          P(2, 500, 36), P(2.1, 1100, 36), P(2.6, 1150, 36), P(3, 1200, 36)});
    ASSERT_NE(nullptr, trip);
    std::vector<std::wstring> lines = Report(trip);
    std::vector<std::wstring> legs;
    // Only the rows of the leg table contain tabs in the parsed page; the other lines are plain
    // text.
    for (const std::wstring& l : lines)
        if (l.find(L"\t") != std::wstring::npos)
            legs.push_back(l);
    ASSERT_EQ(4u, legs.size()) << "a header and three legs";
    EXPECT_EQ(L"Departed\tDriving Time\tArrived\tLocation Arrived\tDistance\tStopped Time", legs[0]);
    // The third member of SYSTEMTIME is the day of the week, so this is Thursday 7 March 2024,
    // 08:00. The expected text is formatted at run time because it depends on the system's locale.
    SYSTEMTIME st = {2024, 3, 4, 7, 8, 0, 0, 0};
    wchar_t date[64], time[64];
    ::GetDateFormatW(LOCALE_SYSTEM_DEFAULT, LOCALE_NOUSEROVERRIDE, &st, NULL, date, 64);
    ::GetTimeFormatW(LOCALE_SYSTEM_DEFAULT, LOCALE_NOUSEROVERRIDE, &st, NULL, time, 64);
    // The first leg runs from 0 s to 100 s, hence 1 min 40 s, and the stop until 400 s gives 5
    // min. The second runs from 400 s to 500 s, with a stop until 1100 s, which is 10 min.
    EXPECT_EQ(0u, legs[1].find(std::wstring(date) + L" " + time + L" - Start Trip\t00h:01m:40s\t"));
    EXPECT_NE(std::wstring::npos, legs[1].find(L"\t00h:05m:00s")) << legs[1];
    EXPECT_EQ(std::wstring::npos, legs[2].find(L"Start Trip"));
    EXPECT_NE(std::wstring::npos, legs[2].find(L"\t00h:01m:40s\t")) << legs[2];
    EXPECT_NE(std::wstring::npos, legs[2].find(L"\t00h:10m:00s")) << legs[2];
    EXPECT_NE(std::wstring::npos, legs[3].find(L"\tEnd Trip")) << legs[3];
    EXPECT_EQ(L"Daily Driving Report", lines[0].substr(0, 20));
    EXPECT_EQ(L"Above Speed Limit Duration: Over 1000.0 km/h for 00h:00m:00s",
              Find(lines, L"Above Speed Limit Duration:"));
    EXPECT_EQ(L"User Name: Driver", Find(lines, L"User Name:"));
    EXPECT_EQ(L"Maximum Speed: 36.0 km/h", Find(lines, L"Maximum Speed:"));
}

TEST_F(TripReport, TheTimeAboveALowLimitRunsFromTheFirstFastPointToTheLast)
{
    SetSpeedLimitSetting(50.0);
    CSportTrack* trip =
        MakeTrip(L"Fast", {P(0, 0, 30), P(0.5, 10, 30), P(1, 20, 60), P(1.5, 30, 70), P(2, 40, 80), P(2.5, 50, 90)});
    ASSERT_NE(nullptr, trip);
    std::vector<std::wstring> lines = Report(trip);
    // The first point above 50 km/h is at 20 s with 60 km/h and the last at 50 s with 90 km/h,
    // which makes 30 s.
    EXPECT_EQ(30 * (LONGLONG)kSecond, m_page.GetTimeAboveLimit());
    EXPECT_EQ(L"Above Speed Limit Duration: Over 50.0 km/h for 00h:00m:30s", Find(lines, L"Above Speed Limit"));
    EXPECT_EQ(L"Maximum Speed: 90.0 km/h", Find(lines, L"Maximum Speed:"));
}

TEST_F(TripReport, TheReportIsWrittenOnTheTimersTickInFiveFilesInTurnAndOpened)
{
    CSportTrack* trip = MakeTrip(L"Day", Straight(4, 0.5, 60, 30));
    ASSERT_NE(nullptr, trip);
    m_page.ShowTrack(trip);
    std::vector<CString> names;
    // Six rounds for five file names, so the last round has to come back to the first name.
    for (int i = 0; i < 6; ++i)
    {
        CString before = m_page.GetReportPath();
        m_page.GenerateReport();
        EXPECT_EQ(before, m_page.GetReportPath()) << "nothing is written before the tick";
        EXPECT_EQ((size_t)i, s_opened.size());
        m_page.SendMessage(WM_TIMER, CTrackInfoWeb::kReportTimer, 0);
        CString path = m_page.GetReportPath();
        names.push_back(path.Mid(path.ReverseFind(L'\\') + 1));
        // The two bytes are the UTF-16 little-endian byte order mark.
        EXPECT_EQ("\xFF\xFE", ReadBytes(path).substr(0, 2));
        ASSERT_EQ((size_t)i + 1, s_opened.size());
        EXPECT_EQ(L"file:///" + path, s_opened.back());
    }
    // Opened as the user's browser would open a link: the shell's own
    // messages are not switched off.
    const ShellCall& call = s_shell.back();
    EXPECT_EQ(L"Open", call.verb);
    EXPECT_EQ(0u, call.mask);
    EXPECT_EQ(SW_SHOWNORMAL, call.show);
    EXPECT_EQ(AfxGetInstanceHandle(), call.instance);
    EXPECT_FALSE(call.parameters);
    for (int i = 0; i < 5; ++i)
    {
        // The fixed part of the name has 18 characters, so the rest is the number and the
        // extension. The first number is not assumed, since earlier reports in the same process
        // may have moved it: starting at 3, the names run 3, 4, 0, 1, 2, 3.
        int n = _wtoi(names[i].Mid(18));
        EXPECT_EQ(CString(L"TripReportTempFile") + CString(std::to_wstring(n).c_str()) + L".htm", names[i]);
        EXPECT_EQ(std::to_wstring((n + 1) % 5), std::wstring(names[i + 1].Mid(18, 1)));
    }
    EXPECT_EQ(names[0], names[5]);
}

TEST_F(TripReport, PlaceNamesAnsweredThroughTheQueueDuringTheWaitAreInTheReport)
{
    CSportTrack* trip = MakeTrip(L"Day", Straight(4, 0.5, 60, 30));
    ASSERT_NE(nullptr, trip);
    QueuedPlaceAnswers answers;
    m_page.ShowTrack(trip);
    m_page.GenerateReport();
    // The pass has asked for the first and the last point, but no answer can
    // be in before this thread reads its queue: a report written at the end
    // of the pass, however long it slept, would name no place.
    ASSERT_EQ(2u, QueuedPlaceAnswers::s_asked.size());
    EXPECT_EQ(CString(), FindLocationName(LatOf(0), LonOf(0), 0.1));
    EXPECT_TRUE(s_opened.empty());
    // No tick is sent by hand here. Pumping the queue delivers both the posted answers and the
    // page's own timer, and the wait ends once the report is opened or 20 seconds have passed.
    ASSERT_TRUE(PumpUntil([] { return !s_opened.empty(); }, 20000));
    std::vector<std::wstring> lines = zvweb::ParsePage(ReadUtf16(m_page.GetReportPath())).lines;
    EXPECT_EQ(L"Depart From: Depot", Find(lines, L"Depart From:"));
    EXPECT_EQ(L"Arrive At: Office", Find(lines, L"Arrive At:"));
}

TEST_F(TripReport, TheUsersNameAndThePlacesAreWrittenAsTextNotAsMarkup)
{
    // Typed by the user, opened by a browser outside the program.
    m_user = m_dm->AddNewUser(L"<script>alert('x')</script> & Co");
    ASSERT_NE(nullptr, m_user);
    CSportTrack* trip = MakeTrip(L"Day", Straight(4, 0.5, 60, 30));
    ASSERT_NE(nullptr, trip);
    Report(trip);
    // The raw file is searched rather than the parsed lines, because the escaping shows only in
    // the markup.
    std::wstring page = ReadUtf16(m_page.GetReportPath());
    EXPECT_EQ(std::wstring::npos, page.find(L"<script>alert"));
    EXPECT_NE(std::wstring::npos,
              page.find(L"User Name: &lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt; &amp; Co<br/>"));
}

TEST_F(TripReport, ATripWithoutPointsHasNoLegsAndShowsTheStartingMaximumSpeed)
{
    CSportTrack* trip = MakeTrip(L"Gone", Straight(4, 0.5, 60, 30));
    ASSERT_NE(nullptr, trip);
    trip->SetTrackName(L"gone");
    trip->ReleaseTrackLine();
    // Guards the setup: with points still loaded, the maximum would be a real speed and the checks
    // below would mean nothing.
    ASSERT_EQ(0, trip->GetPointCount());
    std::vector<std::wstring> lines = Report(trip);
    // The maximum starts at -1 and no point raises it. It is converted like any other speed, so in
    // miles -1.0 becomes -0.62 and is shown as -0.6.
    EXPECT_EQ(L"Maximum Speed: -1.0 km/h", Find(lines, L"Maximum Speed:"));
    SetDistanceUnitSetting(1);
    lines = Report(trip);
    EXPECT_EQ(L"Maximum Speed: -0.6 mph", Find(lines, L"Maximum Speed:"));
    // With no legs, the table's header is the last line of the page.
    EXPECT_EQ(L"Departed\tDriving Time\tArrived\tLocation Arrived\tDistance\tStopped Time", lines.back());
    // Both reports were opened, so a trip without points still gets its file.
    EXPECT_EQ(2u, s_opened.size());
}
} // namespace
