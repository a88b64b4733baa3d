// Trip statistics computed from real track files.
#include <clocale>

#include "TrackStat.h"
#include "TripTestUtil.h"

using namespace TrackStat;

class TrackStatTest : public WorkspaceTest
{
};

TEST_F(TrackStatTest, SteadyDriveGivesDistanceTimesAndSpeeds)
{
    // 6 km north in 10 minutes at 36 km/h; two logged speeds are invalid.
    std::vector<Pt> pts = Straight(61, 0.1, 10, 36.0);
    // Both bad speeds sit inside the run, so a maximum that took 3500 or a moving time that
    // dropped the interval at -1 would fail the checks below.
    pts[20].speed = 3500.0;
    pts[40].speed = -1.0;
    CSportTrack* trip = MakeTrip(L"Drive", pts);
    ASSERT_NE(trip, nullptr);

    EXPECT_NEAR(trip->GetTotalDistance(), 6.0, 1e-5);
    EXPECT_EQ(trip->GetTotalTime(), 600 * kSecond);
    EXPECT_EQ(trip->GetTotalMovingTime(), 600 * kSecond);
    EXPECT_EQ(trip->GetTotalStoppedTime(), 0u);
    EXPECT_NEAR(trip->GetAverageSpeed(), 36.0, 1e-3);
    EXPECT_NEAR(trip->GetAverageMovingSpeed(), 36.0, 1e-3);
    EXPECT_DOUBLE_EQ(trip->GetMaxSpeed(), 36.0);
    EXPECT_EQ(trip->GetField(kDBVersion), CString(L"0.108000"));
    EXPECT_EQ(FileTimeToU64(trip->GetStartTime()), kBaseTime);
    EXPECT_EQ(FileTimeToU64(trip->GetEndTime()), kBaseTime + 600 * kSecond);
    // Stored for the next load of the document.
    uint64_t stored = 0;
    ASSERT_TRUE(SportParseTime(trip->GetField(kStartTime), stored));
    EXPECT_EQ(stored, kBaseTime);
}

TEST_F(TrackStatTest, EveryStatisticIsStoredWithADecimalPoint)
{
    // Whatever the C locale says, stored numbers use '.'.
    const char* old = setlocale(LC_NUMERIC, nullptr);
    // Copied, because a later setlocale call may overwrite the string that the returned pointer
    // refers to.
    std::string saved = old ? old : "C";
    bool comma = false;
    for (const char* name : {"de-DE", "German_Germany.1252", "German"})
    {
        // A successful setlocale is not enough: the decimal sign is checked too, and the locale
        // that passes stays set while the trip is built.
        if (setlocale(LC_NUMERIC, name) && localeconv()->decimal_point[0] == ',')
        {
            comma = true;
            break;
        }
    }
    CSportTrack* trip = MakeTrip(L"Drive", Straight(15, 0.1, 10, 36.0));
    double distance = trip ? trip->GetTotalDistance() : 0;
    // The locale belongs to the whole process, so it is restored before the ASSERT below can leave
    // the test and pass the comma on to later tests.
    setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_TRUE(comma) << "no locale with a decimal comma";
    ASSERT_NE(trip, nullptr);
    const wchar_t* reals[] = {kTotalDistance, kAverageSpeed, kMaxSpeed, kFlatDist, kOverallGrade, kMinElevation};
    for (const wchar_t* name : reals)
    {
        CString text = trip->GetField(name);
        EXPECT_NE(text.Find(L'.'), -1) << (LPCWSTR)text;
        EXPECT_EQ(text.Find(L','), -1) << (LPCWSTR)text;
    }
    EXPECT_NEAR(distance, 1.4, 1e-5);
}

// Four points within 0.1 km and a fifth 1.2 km away: one segment whose
// intervals 0-1, 1-2 and 2-3 count; 3-4 (into the anchor) counts neither way.
struct GapCase
{
    const char* what;
    double dt1;
    double speed1;
    double speed2;
    int stoppedSec;
};

class TrackGapTest : public WorkspaceTest, public ::testing::WithParamInterface<GapCase>
{
};

TEST_P(TrackGapTest, MovingAndStoppedIntervals)
{
    const GapCase& c = GetParam();
    std::vector<Pt> pts = {P(0, 0, 30), P(0.03, c.dt1, c.speed1), P(0.06, c.dt1 + 30, c.speed2),
                           P(0.09, c.dt1 + 60, 30), P(1.2, c.dt1 + 90, 30)};
    CSportTrack* trip = MakeTrip(L"Gaps", pts);
    ASSERT_NE(trip, nullptr);
    // The last point lies 90 s after point 1. With dt1 = 121 the total is 211 s, of which 121 are
    // stopped and 90 moving.
    const int total = (int)(c.dt1 + 90);
    EXPECT_EQ(SecondsOf(trip, kTotalTime), total);
    EXPECT_EQ(SecondsOf(trip, kTotalStoppedTime), c.stoppedSec) << c.what;
    EXPECT_EQ(SecondsOf(trip, kTotalMovingTime), total - c.stoppedSec) << c.what;
}

// The rows sit on both sides of two limits: 1.0 km/h still counts as stopped but 1.5 as moving,
// and a gap of 120 s is still accepted but 121 s is not. In the first row, 0.5 km/h at two points
// stops 60 of the 120 s.
INSTANTIATE_TEST_SUITE_P(Rules, TrackGapTest,
                         ::testing::Values(GapCase{"walking pace below 1 km/h is stopped", 30, 0.5, 0.5, 60},
                                           GapCase{"a gap of 121 s is stopped at any speed", 121, 50, 50, 121},
                                           GapCase{"a gap of 120 s at 1.5 km/h is moving", 120, 1.5, 1.5, 0},
                                           GapCase{"exactly 1.0 km/h is not moving", 30, 1.0, 40, 30}));

TEST_F(TrackStatTest, EndBeforeStartCountsOneHour)
{
    // The line starts at 600 s and ends at 100 s. The expected 3600 s stands in for the span of
    // -500 s; it is not the 600 s between the earliest and the latest point.
    std::vector<Pt> pts = {P(0, 600, 40), P(0.6, 700, 40), P(1.2, 100, 40)};
    CSportTrack* trip = MakeTrip(L"Clock", pts);
    ASSERT_NE(trip, nullptr);
    EXPECT_EQ(SecondsOf(trip, kTotalTime), 3600);
    // Over exactly one hour the speed in km/h equals the distance in km.
    EXPECT_NEAR(trip->GetAverageSpeed(), trip->GetTotalDistance(), 1e-9);
}

TEST_F(TrackStatTest, ElevationExtremesSkipInvalidAltitudes)
{
    std::vector<Pt> pts = {P(0, 0, 40, -300), P(0.5, 45, 40, 120), P(1.0, 90, 40, 130), P(1.5, 135, 40, -250)};
    CSportTrack* trip = MakeTrip(L"Hills", pts);
    ASSERT_NE(trip, nullptr);
    // The first and last altitudes, -300 and -250, are invalid and are stored as 0 instead of
    // borrowing the neighbours' 120 and 130.
    EXPECT_DOUBLE_EQ(FieldOf(trip, kStartElevation), 0.0);
    EXPECT_DOUBLE_EQ(FieldOf(trip, kEndElevation), 0.0);
    EXPECT_DOUBLE_EQ(FieldOf(trip, kMinElevation), 120.0);
    EXPECT_DOUBLE_EQ(FieldOf(trip, kMaxElevation), 130.0);
}

TEST_F(TrackStatTest, NoValidAltitudeStoresZeroMinimum)
{
    std::vector<Pt> pts = {P(0, 0, 40, -300), P(0.6, 60, 40, -300), P(1.2, 120, 40, -300)};
    CSportTrack* trip = MakeTrip(L"Tunnel", pts);
    ASSERT_NE(trip, nullptr);
    EXPECT_EQ(trip->GetField(kMinElevation), CString(L"0.000000"));
}

TEST_F(TrackStatTest, ClimbThresholdOfSegments)
{
    // Points 0.3 km apart: every record is an anchor, so each segment is two
    // records (distance, no time). The first segment rises by the given
    // height, the rest is level.
    struct
    {
        double rise;
        double ascentKm;
    } cases[] = {{12.0, 0.3}, {10.4, 0.0}};
    for (auto& c : cases)
    {
        std::vector<Pt> pts = {P(0, 0, 40, 100), P(0.3, 30, 40, 100 + c.rise), P(0.6, 60, 40, 100 + c.rise),
                               P(0.9, 90, 40, 100 + c.rise), P(1.2, 120, 40, 100 + c.rise)};
        CSportTrack* trip = MakeTrip(L"Ramp", pts);
        ASSERT_NE(trip, nullptr);
        // 12 m over 0.3 km is a 4 % grade and counts as ascent; 10.4 m is about 3.47 % and leaves
        // all 1.2 km flat.
        EXPECT_NEAR(FieldOf(trip, kAscentDist), c.ascentKm, 1e-5) << c.rise;
        EXPECT_NEAR(FieldOf(trip, kFlatDist), 1.2 - c.ascentKm, 1e-5) << c.rise;
        EXPECT_EQ(SecondsOf(trip, kAscentTime), 0);
        EXPECT_DOUBLE_EQ(FieldOf(trip, kMaxAscentVerticalSpeed), 0.0);
        // In percent, rise / 300 m * 100 is rise / 3. The steepest grade is recorded even for the
        // 10.4 m rise that adds no ascent distance.
        EXPECT_NEAR(FieldOf(trip, kMaxAscentGrade), c.rise / 3.0, 1e-4);
    }
}

TEST_F(TrackStatTest, TripWithoutTrackFileKeepsItsFigures)
{
    CSportTrack* trip = MakeTrip(L"Gone", Straight(15, 0.1, 10, 36.0));
    ASSERT_NE(trip, nullptr);
    DiscardTrackFile(trip->GetTrackFile());
    // The trip now names a file that does not exist, so the recalculation has no line to work on
    // and must keep the 1.4 km computed in MakeTrip.
    trip->SetField(L"FieldTrackFile", L"NoSuchFile");
    trip->CalcStatistics();
    EXPECT_EQ(trip->GetTrackLine(), nullptr);
    EXPECT_EQ(trip->GetPointCount(), 0);
    EXPECT_NEAR(trip->GetTotalDistance(), 1.4, 1e-5);
}
