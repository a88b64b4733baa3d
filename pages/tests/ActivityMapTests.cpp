// The trip map panel and its markers page over a real workspace: lazy map
// loads at paint, the placeholder page, and the values pushed into the page
// after the chart's markers change (a fake chart stands in for the graph
// window).
#include <afxwin.h>
#include <gtest/gtest.h>

#include <zvwebview.h>

#include <memory>
#include <set>

#include "ActivityMapDlg.h"
#include "CustomerFixture.h"
#include "JSONReader.h"
#include "ResourceManager.h"
#include "JSONValue.h"
#include "RegOptions.h"
#include "UnitFormatter.h"
#include "TripTestUtil.h"

namespace
{
// The fake chart: its markers at 1.234 km and 3.5 km, 10 minutes apart.
bool FakeChartMarkers(void* chart, MarkerInfo_S& info)
{
    // A null chart stands for one without markers, which leads the panel to its placeholders. Any
    // other pointer gets the same fixed values, since the fake tests the pointer and never reads
    // through it.
    if (chart == nullptr)
        return false;
    info = MarkerInfo_S{};
    // The two times lie 600 seconds apart, and the derived values below follow from that gap and
    // from the distances.
    const ULONGLONG t1 = kBaseTime, t2 = kBaseTime + 600 * kSecond;
    // Each 64-bit time is split into its low and high 32 bits, low half first: the cast drops the
    // upper bits and the shift brings them down.
    info.time1 = {(DWORD)t1, (DWORD)(t1 >> 32)};
    info.time2 = {(DWORD)t2, (DWORD)(t2 >> 32)};
    info.timeDiff = 600 * kSecond;
    info.distance1 = 1.234;
    info.distance2 = 3.5;
    info.distanceDiff = 2.266;
    info.speed1 = 30.0;
    info.speed2 = 50.0;
    // The derived numbers fit together: 2.266 km in 10 minutes is 2.266 * 6 = 13.596 km/h, a rise
    // of 22 m over 2266 m is a grade of 0.97 %, and 22 m in 10 minutes is 2.2 m per minute. Change
    // one input and these must be worked out again.
    info.averageSpeed = 13.596;
    info.elevation1 = 100.0;
    info.elevation2 = 122.0;
    info.elevationDiff = 22.0;
    info.grade = 0.97;
    info.verticalSpeed = 2.2;
    return true;
}

// Fixture that puts the map panel into a visible frame and replaces the chart's marker lookup with
// the fake. The tests drive it through notifications and paints, then compare page file paths and
// the script calls kept in the web view's record.
class ActivityMap : public WorkspaceTest
{
protected:
    void SetUp() override
    {
        WorkspaceTest::SetUp();
        // This pointer is global to the program, so TearDown has to reset it; otherwise the fake
        // would stay in force for later tests.
        g_pfnGetMarkerInfo = &FakeChartMarkers;
        m_frame = new CFrameWnd;
        ASSERT_TRUE(
            m_frame->Create(NULL, _T("trip map test frame"), WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 1000, 700)));
        ASSERT_TRUE(m_dlg.Create(IDD_ACTIVITY_MAP, m_frame));
        // The panel needs a real size and must be visible, because Windows sends no paint to a
        // hidden or empty window and the loads under test happen at paint.
        m_dlg.MoveWindow(0, 0, 900, 600);
        m_dlg.ShowWindow(SW_SHOW);
        zvweb::ClearRecord();
    }
    void TearDown() override
    {
        m_frame->DestroyWindow(); // deletes itself
        g_pfnGetMarkerInfo = nullptr;
        WorkspaceTest::TearDown();
    }
    // RDW_UPDATENOW has the paint handled before the call returns, so a test can check its effects
    // on the next line.
    void Paint() { m_dlg.RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW); }
    void Select(CSportTrack* track)
    {
        CSportTrack* data[1] = {track};
        Notify(NC_TRACK_SELECTED, data);
    }
    // The arguments of every UpdateTableValue call recorded since the last clear.
    std::vector<std::wstring> UpdateCalls()
    {
        std::vector<std::wstring> out;
        for (const zvweb::RecordEntry& e : zvweb::GetRecord())
            if (e.kind == zvweb::recCall && e.name == L"UpdateTableValue")
                out.push_back(e.args.empty() ? L"(no argument)" : e.args[0]);
        return out;
    }
    // The single pushed object's members as texts; empty when it is no
    // object of strings.
    std::map<std::wstring, std::wstring> PushedMembers()
    {
        std::map<std::wstring, std::wstring> members;
        std::vector<std::wstring> calls = UpdateCalls();
        // No call and several calls both give an empty map, so a test that expects 24 members
        // fails instead of reading one push out of many.
        if (calls.size() != 1)
            return members;
        JSONReader_C reader;
        std::unique_ptr<JSONValue_C> root(reader.Parse(calls[0].c_str(), (int)calls[0].size()));
        if (!root || reader.GetErrorCount() != 0 || root->GetType() != JSONObject)
            return members;
        // Members that are not strings are left out, which lowers the count the tests check.
        for (const auto& m : *root->GetObject())
            if (m.second->GetType() == JSONString)
                members[m.first] = m.second->GetString();
        return members;
    }
    std::wstring PageText() { return PageFileText(m_dlg.GetMarkers().GetPagePath()); }
    // Writes the placeholder page and waits until the view loaded it.
    void ResetAndLoad()
    {
        m_dlg.GetMarkers().Reset();
        // Only the name after the last backslash is kept, so the search below does not depend on
        // how the directory is written in the recorded address.
        const std::wstring name =
            (LPCWSTR)m_dlg.GetMarkers().GetPagePath().Mid(m_dlg.GetMarkers().GetPagePath().ReverseFind(L'\\') + 1);
        ASSERT_TRUE(PumpUntil(
            [&]
            {
                for (const zvweb::RecordEntry& e : zvweb::GetRecord())
                    if (e.kind == zvweb::recLoad && e.address.find(name) != std::wstring::npos)
                        return true;
                return false;
            }));
    }

    CFrameWnd* m_frame = nullptr;
    CActivityMapDlg m_dlg;
};
} // namespace

TEST_F(ActivityMap, TheMapLoadsOnlyAtPaintAndTheSameTripAgainDoesNothing)
{
    CSportTrack* trip = MakeTrip(L"Drive", Straight(10, 0.5, 60, 30.0));
    ASSERT_TRUE(trip);
    Paint();
    // This first paint comes before any selection and gives the panel a page whose path serves as
    // the mark to compare with: a changed path means that a new page was written.
    const CString first = m_dlg.GetMarkers().GetPagePath();
    EXPECT_FALSE(first.IsEmpty());

    Select(trip);
    EXPECT_EQ(trip, m_dlg.GetTrack());
    EXPECT_TRUE(m_dlg.IsPending());
    EXPECT_EQ(first, m_dlg.GetMarkers().GetPagePath()) << "nothing loads before the paint";
    Paint();
    EXPECT_EQ(trip, m_dlg.GetMap().m_pTrack);
    EXPECT_NE(first, m_dlg.GetMarkers().GetPagePath());

    // Once the page reports its data ready, a paint settles the panel.
    int cancel = 0;
    // The handler is called directly, in place of the report the map page would send. Until it
    // arrives the panel counts as pending, even after a paint.
    m_dlg.GetMap().OnCommandUrl(L"cmd:onAfterInitGData", &cancel);
    Paint();
    EXPECT_FALSE(m_dlg.IsPending());
    const CString settled = m_dlg.GetMarkers().GetPagePath();
    Select(trip);
    EXPECT_FALSE(m_dlg.IsPending());
    Paint();
    EXPECT_EQ(settled, m_dlg.GetMarkers().GetPagePath());
}

TEST_F(ActivityMap, ThePageHasPlaceholdersAndItsFileNamesCycle)
{
    std::vector<CString> names;
    for (int i = 0; i < 6; ++i)
    {
        m_dlg.GetMarkers().Reset();
        const CString path = m_dlg.GetMarkers().GetPagePath();
        names.push_back(path.Mid(path.ReverseFind(L'\\') + 1));
    }
    // The first five names must differ pairwise, and the sixth must equal the first, which shows a
    // cycle of exactly five.
    for (int i = 0; i < 5; ++i)
        for (int j = i + 1; j < 5; ++j)
            EXPECT_NE(names[i], names[j]);
    EXPECT_EQ(names[0], names[5]);
    EXPECT_EQ(0, names[0].Find(L"MarkersInfoTempFile"));

    const std::wstring page = PageText();
    for (const wchar_t* cell :
         {L"id=TimeData1>--:--:--</TD>", L"id=TimeDataDiff>--:--:--</TD>", L"id=DistanceData1>-- </TD>",
          L"id=GradeData>-- %</TD>", L"id=MarkerInfo>Marker Info</TD>", L"function UpdateTableValue(tableValueJSON)"})
        EXPECT_NE(std::wstring::npos, page.find(cell)) << CStringA(cell).GetString();
}

TEST_F(ActivityMap, ChartMarkersPushOneObjectOfTwentyFourTextsIntoThePage)
{
    // The unit is fixed here because the expected texts below are in kilometres.
    SetDistanceUnitSetting(CUnitFormatter::Kilometres);
    ResetAndLoad();
    const std::wstring page = PageText();
    // Clearing has to wait until the page has loaded, since ResetAndLoad finds the load in this
    // same record. From here on, only calls caused by the notification count.
    zvweb::ClearRecord();
    int chart = 0;
    void* data[1] = {&chart};
    Notify(NC_MARKER_DATA, data);

    ASSERT_EQ(1u, UpdateCalls().size());
    std::map<std::wstring, std::wstring> members = PushedMembers();
    ASSERT_EQ(24u, members.size());
    // Each member name must be the id of an element in the page, or its text would have nowhere to
    // go. The closing bracket in the search keeps a name from matching a longer id that begins
    // with it.
    for (const auto& m : members)
        EXPECT_NE(std::wstring::npos, page.find(L"id=" + m.first + L">")) << CStringA(m.first.c_str()).GetString();
    EXPECT_EQ(L"1.2 km", members[L"DistanceData1"]);
    // From the unformatted values: 2.266, not 3.5 - 1.2.
    EXPECT_EQ(L"2.3 km", members[L"DistanceDataDiff"]);
    EXPECT_EQ(L"0hr 10min 00sec", members[L"TimeDataDiff"]);
    // Rounding to one decimal turns the fake's grade of 0.97 into 1.0.
    EXPECT_EQ(L"1.0 %", members[L"GradeData"]);
    EXPECT_EQ(L"Marker1", members[L"Marker1"]);
    EXPECT_TRUE(m_dlg.GetMarkers().IsValid());
}

TEST_F(ActivityMap, WithoutMarkersALanguageChangeKeepsThePlaceholders)
{
    ResetAndLoad();
    zvweb::ClearRecord();
    struct
    {
        const char* what;
        int code;
        void* chart;
    } cases[] = {{"language change", NC_DISPLAY_OPTIONS_CHANGED, nullptr},
                 {"a chart without markers", NC_MARKER_DATA, nullptr}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // PushedMembers accepts exactly one call, so what the case before pushed must be gone.
        zvweb::ClearRecord();
        void* data[1] = {c.chart};
        Notify(c.code, data);
        std::map<std::wstring, std::wstring> members = PushedMembers();
        ASSERT_EQ(24u, members.size());
        EXPECT_EQ(L"--:--:--", members[L"TimeData1"]);
        // The trailing blank belongs to the placeholder; the page file carries the same text in
        // its distance cell.
        EXPECT_EQ(L"-- ", members[L"ElevationDataDiff"]);
        EXPECT_EQ(L"-- %", members[L"GradeData"]);
        EXPECT_FALSE(m_dlg.GetMarkers().IsValid());
    }
}

TEST_F(ActivityMap, LabelsReachThePageAndThePushedObjectAsTheStringTableHasThem)
{
    // Switches the program to Italian for this test. The member initialisers read the old settings
    // before the constructor body changes them, and the destructor puts them back even when an
    // assertion ends the test early.
    struct Italian
    {
        bool selection = g_ResourceManagerHolder->IsLanguageSelectionOn();
        WORD language = g_ResourceManagerHolder->GetPreferredLanguage();
        Italian()
        {
            g_ResourceManagerHolder->SetLanguageSelection(true);
            g_ResourceManagerHolder->SetPreferredLanguage(MAKELANGID(LANG_ITALIAN, SUBLANG_ITALIAN));
        }
        ~Italian()
        {
            g_ResourceManagerHolder->SetPreferredLanguage(language);
            g_ResourceManagerHolder->SetLanguageSelection(selection);
        }
    } italian;
    ResetAndLoad();
    // The label's & and angle brackets stand in the page exactly as in the string table, and the
    // pushed object below must carry the same characters.
    EXPECT_NE(std::wstring::npos, PageText().find(L"id=MarkerInfo>Info & <marcatori></TD>"));
    zvweb::ClearRecord();
    void* data[1] = {nullptr};
    Notify(NC_MARKER_DATA, data);
    // PushedMembers parses the record anew on each call and takes nothing out of it, so it can be
    // asked twice.
    EXPECT_EQ(L"Info & <marcatori>", PushedMembers()[L"MarkerInfo"]);
    EXPECT_EQ(L"Marker1", PushedMembers()[L"Marker1"]);
}
