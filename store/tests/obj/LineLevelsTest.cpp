// Simplification levels of a line's waypoints.
#include "GeoTestUtil.h"

#include <cmath>

namespace
{

class LineLevelsTest : public GeoProjectTest
{
protected:
    // First and last on the equator-ish chord, one middle waypoint off it.
    kivLine_C* Bent(double offset)
    {
        kivLine_C* line = NewLine();
        Append(line, 8.0, 47.0);
        Append(line, 8.5, 47.0 + offset);
        Append(line, 9.0, 47.0);
        return line;
    }
    int MiddleLevel(kivLine_C* line)
    {
        kivLine_C::ComputeWPLevels(line, 0);
        return line->GetFirstWP()->GetNext()->GetLevel();
    }
};

TEST_F(LineLevelsTest, MiddleWaypointByItsDistanceFromTheChord)
{
    struct Case
    {
        double offset;
        int level;
    } cases[] = {
        {0.0, -1}, {3e-5, -1}, {0.001, 13}, {-0.001, 13}, {0.00005, 17}, {0.0001, 16}, {1.0, 3}, {6.0, 0}, {0.0205, 8},
    };
    for (const Case& c : cases)
    {
        kivLine_C* line = Bent(c.offset);
        EXPECT_EQ(MiddleLevel(line), c.level) << "offset " << c.offset;
        EXPECT_EQ(line->GetFirstWP()->GetLevel(), 0);
        EXPECT_EQ(line->GetLastWP()->GetLevel(), 0);
    }
}

// Distances in plain degrees: to the foot of the perpendicular inside the
// segment, to the nearer end beyond it, to a when both ends coincide.
TEST_F(LineLevelsTest, SegmentDistanceIsPlanarToTheSegmentOrItsEnds)
{
    kivLine_C* line = NewLine();
    Append(line, 8.0, 47.0);  // a
    Append(line, 10.0, 47.0); // b: 2 degrees east of a
    Append(line, 9.0, 47.5);  // above the middle
    Append(line, 7.0, 47.0);  // 1 degree before a
    Append(line, 13.0, 51.0); // beyond b: 3 east, 4 north
    Append(line, 8.0, 47.0);  // a again
    std::vector<kivWayPoint_C*> wp = Chain(line);
    ASSERT_EQ(6u, wp.size());
    const double len2 = kivWayPoint_C::SquaredDistance(*wp[0], *wp[1]);
    EXPECT_DOUBLE_EQ(4.0, len2);
    EXPECT_DOUBLE_EQ(0.5, kivWayPoint_C::SegmentDistance(*wp[2], *wp[0], *wp[1], len2));
    EXPECT_DOUBLE_EQ(1.0, kivWayPoint_C::SegmentDistance(*wp[3], *wp[0], *wp[1], len2));
    EXPECT_DOUBLE_EQ(5.0, kivWayPoint_C::SegmentDistance(*wp[4], *wp[0], *wp[1], len2));
    EXPECT_DOUBLE_EQ(std::sqrt(1.25), kivWayPoint_C::SegmentDistance(*wp[2], *wp[0], *wp[5], 0.0));
}

TEST_F(LineLevelsTest, NestedSplitsAndRepeatedPasses)
{
    kivLine_C* line = NewLine();
    // A zig-zag: every inner waypoint matters at some scale.
    const double lat[] = {0, 0.3, 0.1, 0.2, 0.0002, 0, 0.5, 0};
    for (int i = 0; i < 8; ++i)
        Append(line, 8.0 + i * 0.1, 47.0 + lat[i]);
    kivLine_C::ComputeWPLevels(line, 0);
    std::vector<int> first;
    for (kivWayPoint_C* wp : Chain(line))
        first.push_back(wp->GetLevel());
    kivLine_C::ComputeWPLevels(line, 0);
    std::vector<int> second;
    for (kivWayPoint_C* wp : Chain(line))
        second.push_back(wp->GetLevel());
    EXPECT_EQ(first, second) << "significances are cleared before they are measured again";
    EXPECT_EQ(first.front(), 0);
    EXPECT_EQ(first.back(), 0);
    for (size_t i = 1; i + 1 < first.size(); ++i)
    {
        EXPECT_GE(first[i], -1);
        EXPECT_LE(first[i], 17);
    }
    // The peak at 0.5 is the coarsest inner detail.
    EXPECT_EQ(first[6], 4);
}

TEST_F(LineLevelsTest, OfTwoWaypointsAtTheSameRoundedDistanceTheFirstSplits)
{
    // The chord is a single point; the two inner waypoints lie an ulp apart,
    // their squared distances differ in the last bit and their roots do not.
    // A pass comparing squares alone would split at the second.
    kivLine_C* line = NewLine();
    Append(line, 8.0, 47.0);
    kivWayPoint_C* first = Append(line, 8.008385804403224, 47.00069836382287);
    kivWayPoint_C* second = Append(line, 8.008385804403225, 47.00069836382285);
    Append(line, 8.0, 47.0);
    kivLine_C::ComputeWPLevels(line, 0);
    EXPECT_EQ(first->GetLevel(), 10) << "the first splits the line";
    EXPECT_EQ(second->GetLevel(), -1) << "the second lies on the chord of the half after it";
}

TEST_F(LineLevelsTest, SegmentBoundariesAlwaysShow)
{
    kivLine_C* line = MakeLine(1200, 0.001, true);
    kivLine_C::ComputeWPLevels(line, 0);
    std::vector<kivWayPoint_C*> wps = Chain(line);
    EXPECT_EQ(wps[511]->GetLevel(), 0);
    EXPECT_EQ(wps[1022]->GetLevel(), 0);
    EXPECT_EQ(wps[510]->GetLevel(), -1);
    EXPECT_EQ(wps[600]->GetLevel(), -1);
    utList_C<kivWayPoint_C> coarse;
    EXPECT_EQ(line->GetWPList(coarse, false, 3), 4) << "ends and the two boundaries";
}

TEST_F(LineLevelsTest, SensorFlagsAndShortLines)
{
    kivLine_C* line = NewLine();
    for (int i = 0; i < 6; ++i)
        kivWayPoint_C::InsertWP(project.get(), line, kivPoint_C(), kivGeoPoint_C(8 + i * 0.01, 47, 0), nullptr, nullptr,
                                0, 0, i == 4 ? 120.0 : 0.0, 0, 0, false, 0, i == 2 ? 3.5 : 0.0);
    kivLine_C::ComputeWPLevels(line, 0);
    EXPECT_EQ(line->m_bHasBPM, 1);
    EXPECT_EQ(line->m_bHasRPMSpeed, 1);
    EXPECT_EQ(line->m_bHasRPM, 0);
    EXPECT_EQ(line->m_bHasMBarAlti, 0);

    kivLine_C* two = NewLine();
    kivWayPoint_C::InsertWP(project.get(), two, kivPoint_C(), kivGeoPoint_C(8, 47, 0), nullptr, nullptr, 0, 0, 90, 0, 0,
                            false);
    Append(two, 9, 48);
    two->GetFirstWP()->SetLevel(7);
    kivLine_C::ComputeWPLevels(two, 0);
    EXPECT_EQ(two->GetFirstWP()->GetLevel(), 7) << "two waypoints are left as they are";
    EXPECT_EQ(two->m_bHasBPM, 0);

    // One waypoint: its level and the line's flags are set anew from it.
    kivLine_C* one = NewLine();
    kivWayPoint_C* lone = kivWayPoint_C::InsertWP(project.get(), one, kivPoint_C(), kivGeoPoint_C(8, 47, 0), nullptr,
                                                  nullptr, 0, 0, 90, 0, 0, false);
    lone->SetLevel(7);
    one->m_bHasRPM = 1; // left from an earlier pass
    kivLine_C::ComputeWPLevels(one, 0);
    EXPECT_EQ(lone->GetLevel(), 0);
    EXPECT_EQ(one->m_bHasBPM, 1);
    EXPECT_EQ(one->m_bHasRPM, 0);
    EXPECT_EQ(one->m_bHasRPMSpeed, 0);
    EXPECT_EQ(one->m_bHasMBarAlti, 0);
}

TEST_F(LineLevelsTest, LevelsAreComputedWhenTheStoreOpens)
{
    kivLine_C* line = Bent(0.001);
    uint32_t id = line->GetID();
    EXPECT_EQ(line->GetFirstWP()->GetNext()->GetLevel(), 0) << "new waypoints read 0";
    Reopen();
    line = static_cast<kivLine_C*>(db->GetObj(kivTypeLine, id));
    EXPECT_EQ(line->GetFirstWP()->GetNext()->GetLevel(), 13);
}

} // namespace
