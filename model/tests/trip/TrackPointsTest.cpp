// Point records of a line and customer visits of a trip.
#include "Customer.h"
#include "TrackPoints.h"
#include "TripTestUtil.h"
#include "kivGeo.h"

class TrackPointsTest : public WorkspaceTest
{
protected:
    // Records of a line in a fresh track file.
    std::vector<TrackPoint> Build(const std::vector<Pt>& pts)
    {
        CString file;
        kivProject_C* project = NewTrackFile(file);
        kivLine_C* line = AddLine(project, L"Line", pts);
        int n = 0;
        TrackPoint* recs = BuildTrackPoints(line, n);
        std::vector<TrackPoint> out(recs, recs + n);
        FreeTrackPoints(recs);
        return out;
    }
};

TEST_F(TrackPointsTest, DistancesTimesAndClampedAltitudes)
{
    std::vector<TrackPoint> r =
        Build({P(0, 0, 30, -5), P(0.05, 10, 31, 12), P(0.1, 20, 32, 14), P(0.15, 201, 0, 15), P(0.2, 381, 33, 15)});
    ASSERT_EQ(r.size(), 5u);
    EXPECT_DOUBLE_EQ(r[0].altitude, 0.0);
    EXPECT_DOUBLE_EQ(r[1].altitude, 12.0);
    EXPECT_NEAR(r[4].distance, 0.2, 1e-6);
    EXPECT_EQ(r[3].elapsed, (LONGLONG)(201 * kSecond));
    EXPECT_DOUBLE_EQ(r[1].speed, 31.0);
    // A pause of 181 s marks the earlier record, one of 180 s does not.
    EXPECT_EQ(r[2].gap, 1);
    EXPECT_EQ(r[3].gap, 0);
    EXPECT_EQ(r[4].gap, 0);
    EXPECT_EQ(r[0].mark, 0);
}

TEST_F(TrackPointsTest, DistancesAndAnchorsAreThoseOfThePointDistanceBitForBit)
{
    // Zig-zags east and west, with a point straight back.
    std::vector<TrackPoint> r =
        Build({P(0, 0, 30), P(0.13, 10, 30, 100, 0.07), P(0.21, 20, 30, 100, -0.05), P(0.12, 30, 30),
               P(0.33, 40, 30, 100, 0.11), P(0.52, 50, 30, 100, -0.2), P(0.61, 60, 30), P(0.95, 70, 30, 100, 0.31)});
    ASSERT_EQ(r.size(), 8u);
    auto distance = [&r](size_t i, size_t k)
    { return kivGeoPointDistance(r[i].waypoint->GetGeoPoint(), r[k].waypoint->GetGeoPoint()); };
    size_t anchor = 0;
    for (size_t i = 1; i < r.size(); ++i)
    {
        EXPECT_EQ(r[i].distance, r[i - 1].distance + distance(i - 1, i)) << i;
        bool expected = distance(anchor, i) > 0.2 || i == r.size() - 1;
        EXPECT_EQ(r[i].anchor != 0, expected) << i;
        if (expected)
            anchor = i;
    }
}

TEST_F(TrackPointsTest, AnchorsEveryFifthRecordOnAStraightRoad)
{
    // 45 m apart: the fifth record is the first more than 0.2 km from its anchor.
    std::vector<TrackPoint> r = Build(Straight(23, 0.045, 5, 36));
    for (size_t i = 1; i < r.size(); ++i)
    {
        bool expected = i % 5 == 0 || i == r.size() - 1;
        EXPECT_EQ(r[i].anchor != 0, expected) << i;
    }
    EXPECT_EQ(r[0].anchor, 0);
}

TEST_F(TrackPointsTest, SmoothedAltitudeGradesAndAscent)
{
    // Anchors at 0.3, 0.6, 0.9 km and the last record; each segment takes
    // the mean altitude of its records before the anchor.
    std::vector<TrackPoint> r =
        Build({P(0, 0, 40, 100), P(0.3, 30, 40, 109), P(0.6, 60, 40, 100), P(0.9, 90, 40, 130), P(1.0, 100, 40, 130)});
    ASSERT_EQ(r.size(), 5u);
    EXPECT_DOUBLE_EQ(r[1].smoothAltitude, 109.0);
    EXPECT_DOUBLE_EQ(r[2].smoothAltitude, 100.0);
    EXPECT_NEAR(r[2].grade, -3.0, 1e-6); // 109 -> 100 over 0.3 km
    // 100 -> 130 over 0.1 km is 30 %, beyond the plausible 20 %.
    EXPECT_DOUBLE_EQ(r[4].smoothAltitude, 130.0);
    EXPECT_DOUBLE_EQ(r[4].grade, 0.0);
    EXPECT_DOUBLE_EQ(r[4].ascent, 9.0 + 30.0);
    EXPECT_DOUBLE_EQ(r[4].descent, 9.0);
}

TEST_F(TrackPointsTest, PointInfoOfTheCache)
{
    CSportTrack* trip = MakeTrip(L"Drive", Straight(15, 0.1, 10, 36));
    ASSERT_NE(trip, nullptr);
    TrackPointInfo info{};
    ASSERT_EQ(trip->GetPointCount(), 15);
    trip->GetPointInfo(info, 4);
    ASSERT_NE(info.waypoint, nullptr);
    EXPECT_NEAR(info.distance, 0.4, 1e-6);
    EXPECT_DOUBLE_EQ(info.speed, 36.0);
    EXPECT_EQ(info.pace, 1000000000LL); // 100 s per km
    EXPECT_EQ(info.elapsed, (LONGLONG)(40 * kSecond));
    EXPECT_NEAR(info.latitude, LatOf(0.4), 1e-12);
    trip->GetPointInfo(info, 15);
    EXPECT_EQ(info.waypoint, nullptr);
    trip->GetPointInfo(info, -1);
    EXPECT_EQ(info.waypoint, nullptr);
}

TEST(FormatDurationTest, HoursMinutesSeconds)
{
    CString text;
    FormatDuration((LONGLONG)((2 * 3600 + 5 * 60 + 59) * kSecond + 9000000), text);
    EXPECT_EQ(text, CString(L"2hr 05min 59sec"));
    FormatDuration(0, text);
    EXPECT_EQ(text, CString(L"0hr 00min 00sec"));
}

// A customer 0.2 km east of the road; the car drives up, parks at the
// customer for the given time and drives on (or ends there).
class CustomerVisitTest : public WorkspaceTest
{
protected:
    std::vector<Pt> Route(double parkedSec, bool endsThere)
    {
        std::vector<Pt> pts;
        for (int i = 0; i <= 10; ++i)
            pts.push_back(P(i * 0.1, i * 10.0, 36)); // up to 1.0 km north
        double t = 100;
        pts.push_back(P(1.0, t + 30, 0, 100, 0.2 - 0.005)); // at the customer
        pts.push_back(P(1.0, t + 30 + parkedSec, 0, 100, 0.2 - 0.004));
        if (!endsThere)
            for (int i = 1; i <= 10; ++i)
                pts.push_back(P(1.0 + i * 0.1, t + 60 + parkedSec + i * 10.0, 36));
        return pts;
    }

    CCustomer* AddCustomer()
    {
        CCustomer* c = new CCustomer(L"Acme", kivGeoPoint_C(LonOf(0.2), LatOf(1.0), -5000.0));
        m_dm->m_Customers.AddTail(c);
        return c;
    }
};

TEST_F(CustomerVisitTest, StaysLongerThanFifteenMinutesAreVisits)
{
    CCustomer* acme = AddCustomer();
    ASSERT_NE(acme->GetPOI(), nullptr);
    struct
    {
        double parkedSec;
        int visits;
    } cases[] = {{15 * 60 + 59 - 110, 0}, {16 * 60 - 110, 1}};
    for (auto& c : cases)
    {
        CSportTrack* trip = MakeTrip(L"Visit", Route(c.parkedSec, false));
        ASSERT_NE(trip, nullptr);
        utList_C<CCustomerVisit>& visits = trip->FindCustomerVisits();
        ASSERT_EQ(visits.GetCount(), c.visits) << c.parkedSec;
        if (c.visits)
        {
            CCustomerVisit* v = visits.GetHead();
            EXPECT_EQ(v->customer, acme);
            // From the first point within 0.3 km to the first one outside.
            EXPECT_EQ(FileTimeToU64(v->start), kBaseTime + 80 * kSecond);
            EXPECT_EQ(FileTimeToU64(v->end), kBaseTime + (ULONGLONG)(190 + c.parkedSec) * kSecond);
        }
    }
}

TEST_F(CustomerVisitTest, ATripEndingAtTheCustomerEndsItsVisitThere)
{
    AddCustomer();
    CSportTrack* trip = MakeTrip(L"Home", Route(3600, true));
    ASSERT_NE(trip, nullptr);
    utList_C<CCustomerVisit>& visits = trip->FindCustomerVisits();
    ASSERT_EQ(visits.GetCount(), 1);
    EXPECT_EQ(FileTimeToU64(visits.GetHead()->end), kBaseTime + (130 + 3600) * kSecond);
}

// A trip straight north has a box without width; a customer 0.2 km beside
// the road where the car parks is still visited.
TEST_F(CustomerVisitTest, ACustomerBesideAStraightShortTripIsFound)
{
    CCustomer* acme = AddCustomer();
    std::vector<Pt> pts;
    for (int i = 0; i <= 10; ++i)
        pts.push_back(P(i * 0.1, i * 10.0, 36));
    pts.push_back(P(1.0, 100 + 20 * 60, 0));
    for (int i = 1; i <= 10; ++i)
        pts.push_back(P(1.0 + i * 0.1, 100 + 20 * 60 + i * 10.0, 36));
    CSportTrack* trip = MakeTrip(L"Straight", pts);
    ASSERT_NE(trip, nullptr);
    utList_C<CCustomerVisit>& visits = trip->FindCustomerVisits();
    ASSERT_EQ(visits.GetCount(), 1);
    EXPECT_EQ(visits.GetHead()->customer, acme);
}

// A freed large array is handed to the next build: what the caller wrote
// into the old records must not show through in the new ones.
TEST_F(TrackPointsTest, ARebuiltArrayStartsFromCleanRecords)
{
    CString file;
    kivProject_C* project = NewTrackFile(file);
    kivLine_C* big = AddLine(project, L"Big", Straight(6000, 0.01, 1, 36));
    kivLine_C* small = AddLine(project, L"Small", Straight(5000, 0.01, 1, 36));
    int n = 0;
    TrackPoint* first = BuildTrackPoints(small, n);
    ASSERT_EQ(n, 5000);
    std::vector<TrackPoint> fresh(first, first + n);
    FreeTrackPoints(first);
    TrackPoint* dirty = BuildTrackPoints(big, n);
    ASSERT_EQ(n, 6000);
    memset(static_cast<void*>(dirty), 0x5A, n * sizeof(TrackPoint));
    FreeTrackPoints(dirty);
    TrackPoint* again = BuildTrackPoints(small, n);
    ASSERT_EQ(n, 5000);
    EXPECT_EQ(0, memcmp(again, fresh.data(), n * sizeof(TrackPoint)));
    FreeTrackPoints(again);

    // Given back on request, so that an import's last trip does not hold it.
    EXPECT_EQ(ReleaseSpareTrackPoints(), 6000u);
    EXPECT_EQ(ReleaseSpareTrackPoints(), 0u);
}
