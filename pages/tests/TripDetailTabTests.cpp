// The detail tabs' window tree and captions, the trip they take when made
// late, and the play slider: times at positions, steps at the ends, the
// point found for a position and its two announcements.
#include "TripDetailFixture.h"

#include "TrackInfoWeb.h"
#include "TrackSlider.h"
#include "TripDetailRes.h"
#include "TripDetailTabWnd.h"
#include "kivObj.h"

namespace
{
// A missing strip or item gives "?", so a comparison with the expected caption fails with a
// readable message instead of ending the run on a null pointer.
CString Caption(CExtTabPageContainerWnd& tabs, int index)
{
    CExtTabWnd* strip = tabs.GetSafeTabWindow();
    return strip != nullptr && strip->ItemGet(index) != nullptr ? CString(strip->ItemGet(index)->GetText())
                                                                : CString(L"?");
}

using DetailTabs = TripDetailTest;

TEST_F(DetailTabs, CreateTabsBuildsTheSplitterWithTheInformationPageTheListAndThePlayDialog)
{
    CTestHost host(1000, 600);
    CTripDetailTabWnd tabs;
    ASSERT_TRUE(tabs.Create(&host, CRect(0, 0, 980, 560)));
    ASSERT_TRUE(tabs.CreateTabs());

    // The outer container has a single page, and that page is the splitter window itself. The page
    // counts are asserted before the handles are compared, so that a missing page stops the test
    // at its cause.
    ASSERT_EQ(1, tabs.GetPageCount());
    CExtSplitterWnd& splitter = tabs.GetSplitter();
    EXPECT_EQ(splitter.m_hWnd, tabs.GetPageHwnd(0));
    EXPECT_EQ(1, splitter.GetRowCount());
    EXPECT_EQ(2, splitter.GetColumnCount());

    CExtTabPageContainerWnd& left = tabs.GetLeftTabs();
    EXPECT_EQ(&splitter, left.GetParent());
    // A splitter finds its panes by control ID, so each inner container must carry the ID of its
    // row and column; with another ID the pane would not be laid out.
    EXPECT_EQ(splitter.IdFromRowCol(0, 0), left.GetDlgCtrlID());
    ASSERT_EQ(2, left.GetPageCount());
    EXPECT_EQ(tabs.GetInfoPage().m_hWnd, left.GetPageHwnd(0));
    EXPECT_EQ(tabs.GetWaypointList().m_hWnd, left.GetPageHwnd(1));
    EXPECT_EQ(0, left.GetSelectedPageIndex()) << "the information page is the one shown";
    EXPECT_EQ(CString(L"Trip Information"), Caption(left, 0));
    EXPECT_EQ(CString(L"Waypoint List"), Caption(left, 1));
    EXPECT_FALSE(tabs.GetInfoPage().GetPagePath().IsEmpty()) << "the page is built once with no trip";

    CExtTabPageContainerWnd& right = tabs.GetRightTabs();
    EXPECT_EQ(splitter.IdFromRowCol(0, 1), right.GetDlgCtrlID());
    ASSERT_EQ(1, right.GetPageCount());
    EXPECT_EQ(tabs.GetPlayDlg().m_hWnd, right.GetPageHwnd(0));
    EXPECT_EQ(CString(L"Trip Play"), Caption(right, 0));

    int cx = 0, cxMin = 0;
    splitter.GetColumnInfo(0, cx, cxMin);
    EXPECT_EQ(50, cxMin);
}

TEST_F(DetailTabs, ALanguageChangeReloadsTheTwoLeftCaptionsButNotTripPlay)
{
    CTestHost host(1000, 600);
    CTripDetailTabWnd tabs;
    ASSERT_TRUE(tabs.Create(&host, CRect(0, 0, 980, 560)));
    ASSERT_TRUE(tabs.CreateTabs());
    // The captions are first overwritten with markers. Without that, a caption that was never
    // reloaded would look the same as one that was, and the "c" that survives shows that the right
    // tab was left alone.
    tabs.GetLeftTabs().SetPageText(0, L"a");
    tabs.GetLeftTabs().SetPageText(1, L"b");
    tabs.GetRightTabs().SetPageText(0, L"c");
    LANGID language = 0x0409;
    CNotifyCenter::GetInstance()->Notify(NC_NO_SENDER, NC_DISPLAY_OPTIONS_CHANGED, &language);
    EXPECT_EQ(CString(L"Trip Information"), Caption(tabs.GetLeftTabs(), 0));
    EXPECT_EQ(CString(L"Waypoint List"), Caption(tabs.GetLeftTabs(), 1));
    EXPECT_EQ(CString(L"c"), Caption(tabs.GetRightTabs(), 0));
}

// The tabs may be made after a trip was announced (the work area is built
// when its page is first shown): the waypoint list and the play dialog then
// show that trip, the information page, which keeps nothing without a
// window, is built once with no trip, and the trip's track file is not
// opened before there is a window to show it.
TEST_F(DetailTabs, TabsMadeAfterATripWasAnnouncedBuildTheInformationPageOnceWithNoTrip)
{
    CSportTrack* trip = MakeTrip(L"Before the tabs", Straight(11, 0.2, 100, 7.2));
    ASSERT_NE(nullptr, trip);
    ASSERT_TRUE(SaveTrackFiles());
    // Saving first and then dropping the file leaves no track file open, so the later counts show
    // when one is opened because of the tabs.
    DiscardTrackFile(trip->GetTrackFile());
    ASSERT_EQ(0, GetOpenTrackFileCount());

    CTestHost host(1000, 600);
    CTripDetailTabWnd tabs;
    // The tabs object exists here but has no window yet. The announcement comes before Create, and
    // the trip must still reach the list and the play dialog made later.
    CNotifyCenter::GetInstance()->Notify(NC_NO_SENDER, NC_TRACK_SELECTED, &trip);
    EXPECT_EQ(0, GetOpenTrackFileCount()) << "no window, no track file";
    EXPECT_EQ(nullptr, tabs.GetInfoPage().GetTrack());

    // The page file names cycle: the name after the build's tells how many
    // builds there were.
    const CString before = NextTrackInfoPageName();
    ASSERT_TRUE(tabs.Create(&host, CRect(0, 0, 980, 560)));
    ASSERT_TRUE(tabs.CreateTabs());
    const CString after = NextTrackInfoPageName();
    // The number in the name starts at character 17. With n builds in between, the second name is
    // n + 1 steps after the first, and adding 5 before the remainder covers the wrap: 4 before and
    // 1 after give (1 - 4 + 5) % 5 - 1 = 1 build. No build gives 0. Four builds would come out as
    // -1, so the count is exact for up to three.
    const int built = (_wtoi(after.Mid(17)) - _wtoi(before.Mid(17)) + 5) % 5 - 1;
    EXPECT_EQ(1, built) << before << " " << after;
    EXPECT_EQ(nullptr, tabs.GetInfoPage().GetTrack());
    const std::wstring page = ReadUtf16(tabs.GetInfoPage().GetPagePath());
    EXPECT_EQ(std::wstring::npos, page.find(L"Before the tabs"));
    EXPECT_NE(std::wstring::npos, page.find(L"--"));
    EXPECT_EQ(trip, tabs.GetWaypointList().GetGrid().GetTrack());
    EXPECT_EQ(trip, tabs.GetPlayDlg().GetTrack());
    EXPECT_TRUE(tabs.GetPlayDlg().IsLoadPending()) << "the map loads at the first paint";
    // The list and the play dialog hold the same trip, yet one track file is open.
    EXPECT_EQ(1, GetOpenTrackFileCount());
}

TEST(TrackSliderSearch, TheLastPointNotLaterThanTheTimeAndAnEqualTimeMetOnTheWay)
{
    // Index 2 to 4 share the time 20. A search for 20 may stop at any equal entry it meets, here
    // 3, while 29 matches none and must give 4, the last entry before it. Times past the end give
    // the last index. An empty array gives 0 as well, so the result alone does not prove that a
    // point exists.
    const ULONGLONG times[] = {0, 10, 20, 20, 20, 30};
    struct
    {
        int count;
        ULONGLONG t;
        int index;
    } cases[] = {
        {6, 0, 0},  {6, 5, 0},  {6, 10, 1}, {6, 19, 1}, {6, 20, 3}, // halving meets index 3 first
        {6, 29, 4}, {6, 30, 5}, {6, 99, 5}, {1, 50, 0}, {0, 50, 0},
    };
    for (auto& c : cases)
        EXPECT_EQ(c.index, CTrackSlider::FindPointAtTime(times, c.count, c.t)) << c.count << " " << c.t;
}

class TrackSliderTest : public TripDetailTest
{
protected:
    void SetUp() override
    {
        TripDetailTest::SetUp();
        ASSERT_TRUE(m_slider.Create(WS_CHILD | WS_VISIBLE | TBS_AUTOTICKS, CRect(0, 0, 400, 30), &m_host, 1077));
        // With this range a position is a thousandth of the trip's duration; the 1000 s trips
        // below therefore move one second for each position.
        m_slider.SetRange(0, 1000);
    }
    void TearDown() override
    {
        // The slider goes first, while its host and the workspace with the trip still exist.
        m_slider.DestroyWindow();
        TripDetailTest::TearDown();
    }
    CTestHost m_host;
    CTrackSlider m_slider;
};

TEST_F(TrackSliderTest, TimesAndElapsedTimesAtTheEndsOfTheRange)
{
    // 1000 s from the first to the last point.
    CSportTrack* trip = MakeTrip(L"Span", Straight(11, 0.2, 100, 7.2));
    ASSERT_NE(nullptr, trip);
    m_slider.SetTrackLine(trip->GetTrackLine());
    EXPECT_EQ(trip, m_slider.GetTrack());
    EXPECT_EQ(kBaseTime, m_slider.TimeAt(0));
    EXPECT_EQ(kBaseTime + 1000 * kSecond, m_slider.TimeAt(1000));
    m_slider.SetPos(0);
    EXPECT_EQ(0, m_slider.GetElapsedAtPos());
    m_slider.SetPos(1000);
    EXPECT_EQ((LONGLONG)(1000 * kSecond), m_slider.GetElapsedAtPos());

    // Below 1000 units the elapsed time divides first and stays 0.
    CSportTrack* blink = MakeTrip(L"Blink", {P(0, 0, 10), P(2, 0.00005, 10)});
    ASSERT_NE(nullptr, blink);
    m_slider.SetTrackLine(blink->GetTrackLine());
    m_slider.SetPos(1000);
    // The two points are 500 time units apart. Dividing first makes 500 / 1000 = 0, and no
    // position can raise that again, whereas TimeAt keeps the full 500 at the right end.
    EXPECT_EQ(0, m_slider.GetElapsedAtPos());
    EXPECT_EQ(kBaseTime + 500, m_slider.TimeAt(1000));

    // Null forgets the trip and keeps the span.
    m_slider.SetTrackLine(nullptr);
    EXPECT_EQ(nullptr, m_slider.GetTrack());
    EXPECT_EQ(kBaseTime + 500, m_slider.TimeAt(1000));
    EXPECT_EQ(0, m_slider.GetElapsedAtPos());
}

TEST_F(TrackSliderTest, AStepClampsAtTheMaximumAndFromTheMaximumRewindsAndStops)
{
    struct
    {
        int from, to;
        // A step of 3 from 999 stops at 1000 and still answers true, so the last position is shown
        // before the end. The next step from 1000 goes back to 0 and answers false, which tells
        // the caller to stop playing.
        bool more;
    } cases[] = {{0, 3, true}, {996, 999, true}, {999, 1000, true}, {1000, 0, false}};
    for (auto& c : cases)
    {
        m_slider.SetPos(c.from);
        EXPECT_EQ(c.more, m_slider.Step(3)) << c.from;
        EXPECT_EQ(c.to, m_slider.GetPos()) << c.from;
    }
}

TEST_F(TrackSliderTest, APositionAnnouncesItsPointThenItsLocation)
{
    CSportTrack* trip = MakeTrip(L"Span", Straight(11, 0.2, 100, 7.2));
    ASSERT_NE(nullptr, trip);
    int count = 0;
    TrackPoint* points = trip->GetPoints(count);
    ASSERT_EQ(11, count);
    m_slider.SetTrackLine(trip->GetTrackLine());
    struct
    {
        int pos;
        // The points are 100 s apart, so position 99 still belongs to point 0 and 100 is the first
        // of point 1. Position 555 is second 555, between points 5 and 6, and takes the earlier
        // one.
        int point;
    } cases[] = {{0, 0}, {99, 0}, {100, 1}, {555, 5}, {1000, 10}};
    for (auto& c : cases)
    {
        // A new recorder for each position starts from no events, so exactly two must come from
        // moving the slider and reporting the move together.
        PointEvents events;
        m_slider.SetPos(c.pos);
        m_slider.OnPositionChanged();
        ASSERT_EQ(2u, events.events.size()) << c.pos;
        EXPECT_EQ(NC_WAYPOINT_SELECTED, events.events[0].code);
        EXPECT_EQ(points[c.point].waypoint, events.events[0].waypoint) << c.pos;
        EXPECT_EQ(NC_LOCATION_PICKED, events.events[1].code);
        EXPECT_DOUBLE_EQ(points[c.point].waypoint->fLatitude, events.events[1].latitude) << c.pos;
        EXPECT_DOUBLE_EQ(points[c.point].waypoint->fLongitude, events.events[1].longitude) << c.pos;
    }

    // Without a trip nothing is announced.
    PointEvents none;
    m_slider.SetTrackLine(nullptr);
    m_slider.OnPositionChanged();
    EXPECT_TRUE(none.events.empty());
}
} // namespace
