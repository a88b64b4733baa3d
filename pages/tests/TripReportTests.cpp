// The daily driving report, called directly: the legs between stops, the
// time above a low limit, the file cycle, the report written on timer 999
// and opened by the shell, and a trip without points.
#include "TripDetailFixture.h"

#include "RegOptions.h"
#include "TrackInfoWeb.h"
#include "TripDetailRes.h"

#include <zvwebview.h>

namespace
{
std::vector<CString> s_opened;
void RecordOpen(const CString& address)
{
    s_opened.push_back(address);
}

class TripReport : public TripDetailTest
{
protected:
    void SetUp() override
    {
        TripDetailTest::SetUp();
        s_opened.clear();
        CTrackInfoWeb::s_pfnOpenReport = &RecordOpen;
        ASSERT_TRUE(
            m_page.Create(NULL, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 600, 400), &m_host, IDC_TRIP_INFO_BROWSER));
    }
    void TearDown() override
    {
        m_page.DestroyWindow();
        TripDetailTest::TearDown();
    }
    // The statistics pass, then the timer's tick.
    std::vector<std::wstring> Report(CSportTrack* trip)
    {
        m_page.ShowTrack(trip);
        m_page.GenerateReport();
        m_page.SendMessage(WM_TIMER, CTrackInfoWeb::kReportTimer, 0);
        return zvweb::ParsePage(ReadUtf16(m_page.GetReportPath())).lines;
    }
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
    SetSpeedLimitSetting(1000.0);
    // Stops of 300 s and 600 s after the 3rd and the 6th point.
    CSportTrack* trip = MakeTrip(L"Day", {P(0, 0, 36), P(0.5, 50, 36), P(1, 100, 36), P(1.1, 400, 36), P(1.6, 450, 36),
                                          P(2, 500, 36), P(2.1, 1100, 36), P(2.6, 1150, 36), P(3, 1200, 36)});
    ASSERT_NE(nullptr, trip);
    std::vector<std::wstring> lines = Report(trip);
    std::vector<std::wstring> legs;
    for (const std::wstring& l : lines)
        if (l.find(L"\t") != std::wstring::npos)
            legs.push_back(l);
    ASSERT_EQ(4u, legs.size()) << "a header and three legs";
    EXPECT_EQ(L"Departed\tDriving Time\tArrived\tLocation Arrived\tDistance\tStopped Time", legs[0]);
    SYSTEMTIME st = {2024, 3, 4, 7, 8, 0, 0, 0};
    wchar_t date[64], time[64];
    ::GetDateFormatW(LOCALE_SYSTEM_DEFAULT, LOCALE_NOUSEROVERRIDE, &st, NULL, date, 64);
    ::GetTimeFormatW(LOCALE_SYSTEM_DEFAULT, LOCALE_NOUSEROVERRIDE, &st, NULL, time, 64);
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
    for (int i = 0; i < 6; ++i)
    {
        CString before = m_page.GetReportPath();
        m_page.GenerateReport();
        EXPECT_EQ(before, m_page.GetReportPath()) << "nothing is written before the tick";
        EXPECT_EQ((size_t)i, s_opened.size());
        m_page.SendMessage(WM_TIMER, CTrackInfoWeb::kReportTimer, 0);
        CString path = m_page.GetReportPath();
        names.push_back(path.Mid(path.ReverseFind(L'\\') + 1));
        EXPECT_EQ("\xFF\xFE", ReadBytes(path).substr(0, 2));
        ASSERT_EQ((size_t)i + 1, s_opened.size());
        EXPECT_EQ(L"file:///" + path, s_opened.back());
    }
    for (int i = 0; i < 5; ++i)
    {
        int n = _wtoi(names[i].Mid(18));
        EXPECT_EQ(CString(L"TripReportTempFile") + CString(std::to_wstring(n).c_str()) + L".htm", names[i]);
        EXPECT_EQ(std::to_wstring((n + 1) % 5), std::wstring(names[i + 1].Mid(18, 1)));
    }
    EXPECT_EQ(names[0], names[5]);
}

TEST_F(TripReport, ATripWithoutPointsHasNoLegsAndNoMaximumSpeed)
{
    CSportTrack* trip = MakeTrip(L"Gone", Straight(4, 0.5, 60, 30));
    ASSERT_NE(nullptr, trip);
    trip->SetTrackName(L"gone");
    trip->ReleaseTrackLine();
    ASSERT_EQ(0, trip->GetPointCount());
    std::vector<std::wstring> lines = Report(trip);
    EXPECT_EQ(L"Maximum Speed: --", Find(lines, L"Maximum Speed:"));
    EXPECT_EQ(L"Departed\tDriving Time\tArrived\tLocation Arrived\tDistance\tStopped Time", lines.back());
    EXPECT_EQ(1u, s_opened.size());
}
} // namespace
