// The waypoint list: columns and cell texts, compass sectors, speeding rows,
// the fill deferred to the first paint of a hidden grid, and what a click
// announces.
#include "TripDetailFixture.h"

#include "ExtGridCellText.h"
#include "RegOptions.h"
#include "TripWaypointListWnd.h"
#include "WaypointListGridWnd.h"
#include "kivObj.h"

#include <cmath>

namespace
{
// Gives the tests a way to aim mouse messages at a row without knowing the header or row heights:
// it asks the grid's own hit test.
class CTestGrid : public CWaypointListGridWnd
{
public:
    // A client point inside the data cell of the row (column 1).
    CPoint CellPoint(LONG row)
    {
        // Walks down one pixel at a time at x = 60. With column widths 40 and 150, that x lies
        // past the first column and inside the second. The 400 steps match the grid height set in
        // SetUp.
        for (int y = 0; y < 400; ++y)
        {
            CExtGridHitTestInfo hit(CPoint(60, y));
            HitTest(hit, false, false);
            if (hit.IsDataCellHit() && hit.m_nRowNo == row)
                return CPoint(60, y);
        }
        // The row was not found. Callers check x against -1 before they send a click there.
        return CPoint(-1, -1);
    }
};

// Each test gets a fresh grid window, a child of the host window. m_host is declared before
// m_grid, so it is constructed first and destroyed last.
class WaypointList : public TripDetailTest
{
protected:
    void SetUp() override
    {
        TripDetailTest::SetUp();
        // A limit far above the speeds given to P, so rows stay uncoloured unless a test lowers
        // it.
        SetSpeedLimitSetting(1000.0);
        ASSERT_TRUE(m_grid.CreateEx(0, __EXT_SCROLLITEMWND_CLASS_NAME, L"", WS_CHILD | WS_VISIBLE,
                                    CRect(0, 0, 700, 400), &m_host, 1365));
    }
    void TearDown() override
    {
        // The grid's window goes before the base class cleans up, because the grid still refers to
        // the last trip it was given.
        m_grid.DestroyWindow();
        TripDetailTest::TearDown();
    }
    CString Text(LONG row, int column)
    {
        CExtReportGridItem* item = m_grid.GetItemAtRow(row);
        CExtReportGridColumn* col = m_grid.GetReportDataProvider()->GetActiveColumn(column);
        // Stays "?" when the row or column does not exist, so a comparison fails with a readable
        // value instead of a null dereference.
        CString text = L"?";
        if (item != nullptr && col != nullptr)
            m_grid.GetItemCell(col, item)->GetText(text);
        return text;
    }
    // Has no null check, unlike Text: the row and column must already exist, so call it only after
    // a fill.
    COLORREF Background(LONG row, int column)
    {
        CExtReportGridItem* item = m_grid.GetItemAtRow(row);
        CExtReportGridColumn* col = m_grid.GetReportDataProvider()->GetActiveColumn(column);
        return m_grid.GetItemCell(col, item)->GetStateBkColor(1);
    }
    LONG Rows() { return m_grid.CExtGridWnd::GetRowCount(); }

    CTestHost m_host{800, 500};
    CTestGrid m_grid;
};

TEST_F(WaypointList, ColumnsAndCellTextsInBothLatLongModes)
{
    // Three points north, 1 km and 100 s apart; the last one is faster.
    CSportTrack* trip = MakeTrip(L"North", {P(0, 0, 36), P(1, 100, 36), P(2, 200, 52.34)});
    ASSERT_NE(nullptr, trip);
    SetLatLongUnitSetting(1);
    m_grid.FillWaypoints(trip, true);

    const wchar_t* captions[] = {L"#", L"Date/Time", L"Latitude:", L"Longitude:", L"Speed", L"Course"};
    const int widths[] = {40, 150, 80, 80, 80, 80};
    ASSERT_EQ(6, m_grid.GetColumnCount(true, false));
    for (int c = 0; c < 6; ++c)
    {
        CExtReportGridColumn* col = m_grid.GetReportDataProvider()->GetActiveColumn(c);
        EXPECT_EQ(CString(captions[c]), col->GetName()) << c;
        INT width = 0;
        col->GetExtent(width);
        EXPECT_EQ(widths[c], width) << c;
    }
    ASSERT_EQ(3, Rows());
    // The third field is the weekday (4 is Thursday), then day 7 and the time 08:01:40, which is
    // 100 s after a start at 08:00:00.
    SYSTEMTIME st = {2024, 3, 4, 7, 8, 1, 40, 0}; // the second point, UTC
    wchar_t date[64], time[64];
    ::GetDateFormatW(LOCALE_SYSTEM_DEFAULT, LOCALE_NOUSEROVERRIDE, &st, NULL, date, 64);
    ::GetTimeFormatW(LOCALE_SYSTEM_DEFAULT, LOCALE_NOUSEROVERRIDE, &st, NULL, time, 64);
    // The expected text is formatted straight from UTC, so it can match the cell only while the
    // display bias is zero.
    ASSERT_EQ(0, GetDisplayTimeZoneBias());
    EXPECT_EQ(CString(L"2"), Text(1, 0));
    EXPECT_EQ(CString(date) + L" " + time, Text(1, 1));
    EXPECT_EQ(CString(L"47.000000\xB0"), Text(0, 2));
    EXPECT_EQ(CString(L"8.000000\xB0"), Text(0, 3));
    EXPECT_EQ(CString(L"36.0 km/h"), Text(1, 4));
    EXPECT_EQ(CString(L"52.3 km/h"), Text(2, 4));
    // A course points from one point to the next, so the first two rows read N and the last has
    // none.
    EXPECT_EQ(CString(L"N"), Text(0, 5));
    EXPECT_EQ(CString(L"N"), Text(1, 5));
    EXPECT_EQ(CString(L"--"), Text(2, 5)) << "the last point has no course";

    // Degrees, minutes, seconds and the hemisphere letter; 1007 refills.
    SetLatLongUnitSetting(0);
    CNotifyCenter::GetInstance()->Notify(NC_NO_SENDER, NC_OPTIONS_CHANGED_BY_COMMAND, nullptr);
    EXPECT_EQ(CString(L"47.000000\xB0"), Text(0, 2)) << "the grid alone does not listen to 1007";
    m_grid.FillWaypoints(trip, true);
    // The literal is split after \xB0 because a hex escape takes in every hex digit that follows;
    // joined, the 0 of the minutes would become part of the character.
    EXPECT_EQ(CString(L"47\xB0"
                      L"0'0\"N"),
              Text(0, 2));
    EXPECT_EQ(CString(L"8\xB0"
                      L"0'0\"E"),
              Text(0, 3));
}

// Sectors are 45 degrees wide and begin at their direction, not centred on it: 44.9 is still N and
// 45 is already NE. 360 falls in the last sector, NW, instead of wrapping to N. Values outside 0
// to 360, and NaN, give "--".
TEST(WaypointCompass, SectorsStartAtTheirDirection)
{
    struct
    {
        double degrees;
        const wchar_t* text;
    } cases[] = {{0, L"N"},    {44.9, L"N"}, {45, L"NE"},    {89.99, L"NE"},  {90, L"E"},
                 {135, L"SE"}, {180, L"S"},  {225, L"SW"},   {270, L"W"},     {315, L"NW"},
                 {359, L"NW"}, {360, L"NW"}, {-0.01, L"--"}, {360.01, L"--"}, {NAN, L"--"}};
    for (auto& c : cases)
        EXPECT_EQ(CString(c.text), CWaypointListGridWnd::CompassText(c.degrees)) << c.degrees;
}

TEST_F(WaypointList, PointsAboveALowLimitColourTheirWholeRow)
{
    CSportTrack* trip = MakeTrip(L"Fast", {P(0, 0, 36), P(1, 100, 120), P(2, 200, 36)});
    ASSERT_NE(nullptr, trip);
    // At 1000 no row is over the limit; at 100 only the middle point, at 120, is. The grid is
    // refilled after each change of the limit.
    for (double limit : {1000.0, 100.0})
    {
        SetSpeedLimitSetting(limit);
        m_grid.FillWaypoints(trip, true);
        for (LONG row = 0; row < 3; ++row)
            for (int c = 0; c < 6; ++c)
            {
                // COLORREF(-1) is what a cell without a colour of its own returns.
                COLORREF expected = limit < 120 && row == 1 ? RGB(255, 61, 61) : COLORREF(-1);
                EXPECT_EQ(expected, Background(row, c)) << limit << " " << row << " " << c;
            }
    }
}

TEST_F(WaypointList, ATripSelectedWhileHiddenFillsAtTheFirstPaint)
{
    CSportTrack* trip = MakeTrip(L"Later", Straight(4, 0.5, 60, 30));
    ASSERT_NE(nullptr, trip);
    m_grid.ShowWindow(SW_HIDE);
    // The notification carries the address of the trip pointer, not the pointer itself.
    CNotifyCenter::GetInstance()->Notify(NC_NO_SENDER, NC_TRACK_SELECTED, &trip);
    EXPECT_EQ(trip, m_grid.GetTrack());
    EXPECT_TRUE(m_grid.IsFillPending());
    EXPECT_EQ(0, Rows());
    // The host must be shown too: a child of a hidden parent is not visible and gets no paint.
    m_host.ShowWindow(SW_SHOW);
    m_grid.ShowWindow(SW_SHOW);
    // UpdateWindow sends WM_PAINT directly, so the deferred fill has run when it returns and no
    // message loop is needed.
    m_grid.UpdateWindow();
    EXPECT_FALSE(m_grid.IsFillPending());
    EXPECT_EQ(4, Rows());

    // A visible grid fills at once; an announced point gets the focus.
    CSportTrack* other = MakeTrip(L"Now", Straight(6, 0.5, 60, 30));
    CNotifyCenter::GetInstance()->Notify(NC_NO_SENDER, NC_TRACK_SELECTED, &other);
    EXPECT_EQ(6, Rows());
    TrackPointInfo info = {};
    other->GetPointInfo(info, 4);
    TrackPointInfo* record = &info;
    CNotifyCenter::GetInstance()->Notify(NC_NO_SENDER, NC_WAYPOINT_SELECTED, &record);
    ASSERT_NE(nullptr, m_grid.GetFocusedItem());
    // The item's LParam holds the index of its point, here the 4 passed to GetPointInfo.
    EXPECT_EQ(4, (int)m_grid.GetFocusedItem()->GetLParam());
}

TEST_F(WaypointList, AReleaseAnnouncesTheRowsPointAndAPressDoesNot)
{
    m_host.ShowWindow(SW_SHOW);
    CSportTrack* trip = MakeTrip(L"Click", Straight(5, 0.5, 60, 30));
    ASSERT_NE(nullptr, trip);
    m_grid.FillWaypoints(trip, true);
    int count = 0;
    TrackPoint* points = trip->GetPoints(count);
    CPoint pt = m_grid.CellPoint(2);
    ASSERT_NE(-1, pt.x);
    PointEvents events;
    m_grid.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
    EXPECT_TRUE(events.events.empty()) << "a press announces nothing";
    m_grid.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(pt.x, pt.y));
    // One release gives two events: the first carries the waypoint, the second its latitude and
    // longitude.
    ASSERT_EQ(2u, events.events.size());
    EXPECT_EQ(points[2].waypoint, events.events[0].waypoint);
    EXPECT_DOUBLE_EQ(points[2].waypoint->fLatitude, events.events[1].latitude);
    EXPECT_DOUBLE_EQ(points[2].waypoint->fLongitude, events.events[1].longitude);
}

TEST_F(WaypointList, AClickWhileTheTripHasNoPointsAnnouncesNothing)
{
    m_host.ShowWindow(SW_SHOW);
    CSportTrack* trip = MakeTrip(L"Empty", Straight(5, 0.5, 60, 30));
    ASSERT_NE(nullptr, trip);
    m_grid.FillWaypoints(trip, true);
    // The position is taken while the trip still has points. The rows stay after the line is
    // released, so the click lands on a row whose point no longer exists.
    CPoint pt = m_grid.CellPoint(1);
    ASSERT_NE(-1, pt.x);
    // The trip's line is gone from its track file: no points any more.
    trip->SetTrackName(L"gone");
    trip->ReleaseTrackLine();
    ASSERT_EQ(0, trip->GetPointCount());
    PointEvents events;
    m_grid.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
    m_grid.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(pt.x, pt.y));
    EXPECT_TRUE(events.events.empty());
}
} // namespace
