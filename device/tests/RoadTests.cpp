// From decoded points to lines and places of a real store project, and the
// whole road from the simulated logger through the COM port into a project.
#include "SimFixture.h"

#include <windows.h>
#include <string>

#include "GPSLogPoint.h"
#include "LogImage.h"
#include "ProjectDb.h"
#include "ScratchStore.h"
#include "kivProject.h"
#include "icSys/sys.h"
#include "kivObj.h"

namespace
{

const int64_t T0 = 1714552200; // 2024-05-01 08:30:00 UTC (tests run in UTC)

GPSLogPoint_S P(int64_t t, double lat = 48.0, double lon = 11.0, int type = 0, uint16_t ms = 0)
{
    GPSLogPoint_S p;
    p.utcTime = t;
    p.millisecond = ms;
    p.lat = lat;
    p.lon = lon;
    p.speed = 30;
    p.fix = 2;
    p.type = type;
    return p;
}

int g_cancelFirst = 0;
// Returns 0, which cancels, only for the new-line status while g_cancelFirst is set; other reports
// let the call go on.
unsigned char CancelOnLine(int, INT_PTR, int status, ...)
{
    return status == GPS_ST_CREATE_LINE && g_cancelFirst ? 0 : 1;
}

} // namespace

TEST(LogToTracks, GapAndDistanceRules)
{
    // 0.01 degree of latitude is about 1.1 km.
    struct Case
    {
        // Seconds. With 0 the cases expect a split after more than 1200 s only if the points also
        // lie far enough apart (0.01 degree splits, 0.0045 degree, about 500 m, does not), and
        // after 18001 s even without movement. With 3600 exactly an hour still joins, and one
        // millisecond more splits.
        int gap;
        std::vector<GPSLogPoint_S> pts;
        int lines;
    } cases[] = {
        {0, {P(T0), P(T0 + 1200)}, 1},
        {0, {P(T0), P(T0 + 1201, 48.01)}, 2},
        {0, {P(T0), P(T0 + 1201, 48.0045)}, 1},
        {0, {P(T0), P(T0 + 18001)}, 2},
        {3600, {P(T0), P(T0 + 3600)}, 1},
        {3600, {P(T0), P(T0 + 3600, 48, 11, 0, 1)}, 2},
        {3600, {P(T0 + 10), P(T0 + 9, 48, 11, 0, 500)}, 1}, // half a second back: skipped
        {3600, {P(T0 + 10), P(T0 + 8)}, 2},                 // two seconds back: new line
        {3600, {P(T0, 48, 11, 2), P(0), P(T0 + 1)}, 1},
    };
    for (const Case& c : cases)
    {
        Store s;
        ASSERT_NE(s.project, nullptr);
        // Unfiltered, so that the point with time 0 reaches LogToTracks, which has to skip it
        // itself.
        CGPSLogPointArray pts(false);
        for (const GPSLogPoint_S& p : c.pts)
            pts.Append(p);
        // Zeroed, so there is no callback and nothing can cancel the call.
        CGPSCtrl ctrl = {};
        ctrl.progress.low = 90;
        ctrl.progress.high = 100;
        utList_C<kivLine_C> lines;
        EXPECT_EQ(ctrl.LogToTracks(s.project, s.lineType, pts, utStringA_C(""), lines, c.gap, -1), 0);
        EXPECT_EQ(lines.GetCount(), c.lines) << "gap " << c.gap << " second at " << c.pts[1].utcTime - T0;
        EXPECT_EQ(s.Lines(), c.lines);
    }
}

// Of the three points the first is only a place, the second only a waypoint and the marked third
// is both: hence two places and two waypoints.
TEST(LogToTracks, NamesPlacesAndRollback)
{
    Store s;
    ASSERT_NE(s.project, nullptr);
    CGPSLogPointArray pts(false);
    pts.Append(P(T0 - 60, 48.5, 11.5, 2)); // a place before any track point
    pts.Append(P(T0));
    pts.Append(P(T0 + 5, 48.0001, 11, 1)); // marked by the user
    CGPSCtrl ctrl = {};
    ctrl.progress.low = 90;
    ctrl.progress.high = 100;
    utList_C<kivLine_C> lines;
    ASSERT_EQ(ctrl.LogToTracks(s.project, s.lineType, pts, utStringA_C("Car1"), lines, 3600, -1), 0);
    ASSERT_EQ(lines.GetCount(), 1);
    // The name is the given prefix followed directly by the time of the first track point. The
    // place a minute earlier does not count, or it would read 08:29.
    EXPECT_STREQ(lines.GetHead()->GetName(), L"Car12024/05/01_08:30");
    EXPECT_EQ(s.POIs(), 2);
    EXPECT_EQ(lines.GetHead()->GetWPCount(), 2);

    CGPSLogPointArray none(false);
    // A point without a time leaves nothing to convert, which gives result 13.
    none.Append(P(0));
    EXPECT_EQ(ctrl.LogToTracks(s.project, s.lineType, none, utStringA_C(""), lines, 3600, -1), 13);

    // Cancelled at the first new line: nothing of this call stays.
    Store c;
    // Store c is new, so its line count shows only what the cancelled call left behind.
    g_cancelFirst = 1;
    ctrl.progress.callback = CancelOnLine;
    utList_C<kivLine_C> l2;
    EXPECT_EQ(ctrl.LogToTracks(c.project, c.lineType, pts, utStringA_C(""), l2, 3600, -1), 12);
    g_cancelFirst = 0;
    EXPECT_EQ(l2.GetCount(), 0);
    EXPECT_EQ(c.Lines(), 0);
}

// Lets each report go on, so the long log is converted with reporting but without a cancel.
unsigned char Carry(int, INT_PTR, int, ...)
{
    return 1;
}

// Waypoints go into the store in runs: across the runs' ends (run length,
// progress reports, a marked point) the line stays one chain in the order of
// the log, and the marked place names its own waypoint.
TEST(LogToTracks, ALongLogStaysOneChainInTheOrderOfTheLog)
{
    const int n = 9000, marked = 4500;
    // Runs once without a callback and once with one; both must give the same chain.
    for (bool reports : {false, true})
    {
        Store s;
        ASSERT_NE(s.project, nullptr);
        CGPSLogPointArray pts(false);
        // One point per second, each a little further north, so neither time nor distance splits
        // the line and every waypoint can be told by its time.
        for (int i = 0; i < n; ++i)
            pts.Append(P(T0 + i, 48.0 + i * 1e-5, 11.0, i == marked ? 1 : 0));
        CGPSCtrl ctrl = {};
        ctrl.progress.callback = reports ? Carry : nullptr;
        ctrl.progress.high = 100;
        utList_C<kivLine_C> lines;
        ASSERT_EQ(ctrl.LogToTracks(s.project, s.lineType, pts, utStringA_C(""), lines, 3600, -1), 0);
        ASSERT_EQ(lines.GetCount(), 1);
        kivLine_C* line = lines.GetHead();
        EXPECT_EQ(line->GetWPCount(), n);
        int i = 0;
        kivWayPoint_C* last = nullptr;
        // The bound on i ends the walk even if the chain is too long or closes into a circle, so
        // the test fails instead of hanging.
        for (kivWayPoint_C* wp = line->GetFirstWP(); wp && i <= n; wp = wp->GetNext(), ++i)
        {
            utTime_C t;
            // The i-th waypoint must carry the time of the i-th point, so a lost, doubled or
            // swapped one shows at the first wrong index.
            t.SetUnixTime(T0 + i, 0);
            uint32_t h = 0, l = 0;
            double speed = 0;
            ASSERT_TRUE(wp->GetGPSLog(h, l, speed)) << i;
            ASSERT_EQ(h, t.fHigh) << i;
            ASSERT_EQ(l, t.fLow) << i;
            ASSERT_EQ(wp->GetOrder(), -2) << i;
            if (i == marked)
            {
                kivVP_C* vp = wp->GetVP();
                ASSERT_NE(vp, nullptr);
                EXPECT_NE(vp->GetPOI(), nullptr);
            }
            last = wp;
        }
        EXPECT_EQ(i, n) << "reports " << reports;
        // The forward walk must end at the waypoint the line itself holds as its last, with no
        // successor.
        EXPECT_EQ(last, line->GetLastWP());
        EXPECT_EQ(last->GetNextID(), 0u);
        EXPECT_EQ(s.POIs(), 1);
    }
}

// Takes the simulator connection, the reset before each test and the test clock from SimTest.
class RoadTest : public SimTest
{
};

TEST_F(RoadTest, LoggerMemoryBecomesLinesOfAProject)
{
    // This format stores time, validity, position, height, speed and rcr: 32 bytes, or 34 with '*'
    // and the checksum.
    LogImageBuilder b(0x2003F);
    for (int i = 0; i < 120; ++i)
    {
        ImgPoint p;
        p.utc = uint32_t(T0 + i * 5);
        p.lat = 48.0 + i * 0.0005;
        p.lon = 11.0;
        p.speed = 36;
        // The one record with the extra bit 0x08 accounts for the single place expected below.
        p.rcr = i == 60 ? 0x09 : 0x01;
        b.AddPoint(p);
    }
    for (int i = 0; i < 80; ++i)
    { // two hours later
        ImgPoint p;
        // The first run ends at T0 + 595, so the pause is 6605 s, more than the 3600 s passed as
        // the gap, and a second line starts.
        p.utc = uint32_t(T0 + 7200 + i * 5);
        p.lat = 48.2;
        p.lon = 11.0 + i * 0.0005;
        p.speed = 40;
        b.AddPoint(p);
    }
    ASSERT_TRUE(sim->Image(0, b.Build()));
    // Build pads the sector to 65536 bytes, but only 512 + 200 * 34 = 7312 of them are in use.
    sim->Set("used", std::to_string(b.UsedBytes()));
    sim->Set("records", "200");
    sim->Set("name", "Car1");

    Store s;
    ASSERT_NE(s.project, nullptr);
    CGPSCtrl ctrl = Ctrl();
    utList_C<kivLine_C> lines;
    ASSERT_EQ(ctrl.ReadLog2KIVPro(s.project, s.lineType, lines, 3600), 0);
    ASSERT_EQ(lines.GetCount(), 2);
    // GetNext moves pos on, so the two calls must stay in this order.
    utListNode_S* pos = lines.GetHeadPosition();
    kivLine_C* first = utList_C<kivLine_C>::GetNext(pos);
    kivLine_C* second = utList_C<kivLine_C>::GetNext(pos);
    EXPECT_STREQ(first->GetName(), L"Car12024/05/01_08:30");
    EXPECT_STREQ(second->GetName(), L"Car12024/05/01_10:30");
    EXPECT_EQ(first->GetWPCount(), 120);
    EXPECT_EQ(second->GetWPCount(), 80);
    EXPECT_GT(first->GetLength(), 1.0);
    EXPECT_EQ(s.POIs(), 1);
    // Reading the log must leave the logger recording.
    EXPECT_EQ(sim->Get("logging"), "1");

    // An empty logger gives "no data".
    sim->Reset();
    // Records are announced, but no image is sent after the reset.
    sim->Set("records", "5");
    utList_C<kivLine_C> none;
    EXPECT_EQ(ctrl.ReadLog2KIVPro(s.project, s.lineType, none, 3600), 13);
}
