// Point filters, stop detection and the removal of stretches without speed,
// on lines of a real track file.
#include <set>

#include "kivObj.h"
#include "TrackFilter.h"
#include "TripTestUtil.h"

class TrackFilterTest : public WorkspaceTest
{
protected:
    void SetUp() override
    {
        WorkspaceTest::SetUp();
        CString file;
        m_project = NewTrackFile(file);
        ASSERT_NE(m_project, nullptr);
    }

    kivLine_C* Line(const std::vector<Pt>& pts) { return AddLine(m_project, L"Log", pts); }

    static std::vector<kivWayPoint_C*> Points(kivLine_C* line)
    {
        std::vector<kivWayPoint_C*> wps;
        line->GetWPList(wps, -1);
        return wps;
    }
    static bool Has(kivLine_C* line, kivWayPoint_C* wp)
    {
        for (kivWayPoint_C* w : Points(line))
            if (w == wp)
                return true;
        return false;
    }

    // Drive north at 50 km/h, a point every 5 s; spikes 1 km east at the
    // given indices.
    static std::vector<Pt> Road(int count, std::set<int> spikes)
    {
        std::vector<Pt> pts;
        for (int i = 0; i < count; ++i)
            pts.push_back(P(i * 50.0 / 720.0, i * 5.0, 50, 100, spikes.count(i) ? 1.0 : 0.0));
        return pts;
    }

    // Approach, a parked stretch of drifting points at 2 km, departure.
    static std::vector<Pt> Parked(int parkedCount)
    {
        std::vector<Pt> pts;
        for (int i = 0; i < 20; ++i)
            pts.push_back(P(i * 0.1, i * 10.0, 36));
        for (int j = 0; j < parkedCount; ++j)
            pts.push_back(P(2.0 + (j % 3) * 0.004, 200 + j * 10.0, 0, 100, (j % 2 ? 0.008 : -0.008)));
        double t = 200 + parkedCount * 10.0;
        for (int k = 1; k <= 10; ++k)
            pts.push_back(P(2.0 + k * 0.12, t + k * 12.0, 36));
        return pts;
    }

    std::vector<kivPOI_C*> PlaceMarks()
    {
        utList_C<kivPOI_C> pois;
        m_project->GetPOIList(pois, nullptr, nullptr);
        std::vector<kivPOI_C*> out;
        utListNode_S* pos = pois.GetHeadPosition();
        while (pos)
            out.push_back(utList_C<kivPOI_C>::GetNext(pos));
        return out;
    }

    kivProject_C* m_project = nullptr;
};

struct NoSpeedCase
{
    std::vector<double> speeds;
    std::vector<int> deleted; // record indices
};

class NoSpeedTest : public TrackFilterTest, public ::testing::WithParamInterface<NoSpeedCase>
{
};

TEST_P(NoSpeedTest, SlowStretchesLoseTheirInnerPoints)
{
    const NoSpeedCase& c = GetParam();
    std::vector<Pt> pts;
    for (size_t i = 0; i < c.speeds.size(); ++i)
        pts.push_back(P(i * 0.05, i * 10.0, c.speeds[i]));
    kivLine_C* line = Line(pts);
    std::vector<kivWayPoint_C*> before = Points(line);
    EXPECT_EQ(RemoveNoSpeedPoints(line), (int)c.deleted.size());
    std::vector<kivWayPoint_C*> after = Points(line);
    ASSERT_EQ(after.size(), before.size() - c.deleted.size());
    for (int i : c.deleted)
        EXPECT_FALSE(Has(line, before[i])) << i;
    if (!after.empty())
    {
        EXPECT_EQ(after.front(), before.front());
        EXPECT_EQ(after.back(), before.back());
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, NoSpeedTest,
                         ::testing::Values(NoSpeedCase{{0}, {}}, NoSpeedCase{{0, 0}, {}},
                                           NoSpeedCase{{0, 0, 0, 20, 30}, {}},          // cut moves back to record 0
                                           NoSpeedCase{{5, 0.5, 0.5, 0.5, 20}, {1, 2}}, // start stretch
                                           NoSpeedCase{{30, 2, 0, 0, 0}, {2, 3}},       // ends standing
                                           NoSpeedCase{{20, 2.5, 0.8, 0.5, 30, 25}, {2}}));

TEST_F(TrackFilterTest, AWaypointWithoutALogHasTheSpeedLoggedBeforeIt)
{
    // 0, 0, 30, four waypoints without a log, 30, 30. Read as standing, the
    // four would make a slow stretch and lose an inner point.
    std::vector<Pt> pts;
    const double speeds[] = {0, 0, 30, 0, 0, 0, 0, 30, 30};
    for (int i = 0; i < 9; ++i)
        pts.push_back(P(i * 0.05, i * 10.0, speeds[i]));
    kivLine_C* line = Line(pts);
    std::vector<kivWayPoint_C*> before = Points(line);
    for (int i = 3; i < 7; ++i)
        before[i]->SetGPSLogID(0, true);
    EXPECT_EQ(RemoveNoSpeedPoints(line), 0);
    EXPECT_EQ(Points(line), before);
}

TEST_F(TrackFilterTest, SpeedSpikeIsDeleted)
{
    kivLine_C* line = Line(Road(40, {30}));
    std::vector<kivWayPoint_C*> before = Points(line);
    // The spike and the point that jumps back from it are both too fast.
    EXPECT_EQ(FilterSpeedSpikes(line, false), 2);
    EXPECT_EQ(Points(line).size(), 40u);
    EXPECT_EQ(FilterSpeedSpikes(line, true), 2);
    EXPECT_FALSE(Has(line, before[30]));
    EXPECT_EQ(Points(line).size(), 38u);
    EXPECT_EQ(FilterSpeedSpikes(line, false), 0);
}

TEST_F(TrackFilterTest, SpikesCloseInTimeTakeThePointsBetween)
{
    // 100 s apart: everything between goes; 130 s apart: only the spikes
    // and the points right after them.
    EXPECT_EQ(FilterSpeedSpikes(Line(Road(70, {30, 50})), false), 22);
    EXPECT_EQ(FilterSpeedSpikes(Line(Road(70, {30, 56})), false), 4);
}

TEST_F(TrackFilterTest, JumpThatComesBackIsDeleted)
{
    std::vector<Pt> pts;
    for (int i = 0; i < 20; ++i)
        pts.push_back(P(i * 0.1, i * 10.0, 36));
    pts.push_back(P(1.9, 205, 36, 100, 0.5)); // jumps 0.5 km east
    pts.push_back(P(1.95, 220, 36));          // back near the jump's start
    for (int i = 1; i <= 5; ++i)
        pts.push_back(P(1.95 + i * 0.1, 220 + i * 10.0, 36));
    kivLine_C* line = Line(pts);
    std::vector<kivWayPoint_C*> before = Points(line);
    EXPECT_EQ(FilterJumpExcursions(line, true), 1);
    EXPECT_FALSE(Has(line, before[20]));
    EXPECT_TRUE(Has(line, before[21]));
}

TEST_F(TrackFilterTest, ParkedCarBecomesOneStopPointWithAPlaceMark)
{
    struct
    {
        int parked;
        const wchar_t* name;
    } cases[] = {{245, L"Stop for 40mins"}, {454, L"Stop for 1hr15mins"}};
    for (auto& c : cases)
    {
        kivLine_C* line = Line(Parked(c.parked));
        std::vector<kivWayPoint_C*> before = Points(line);
        const size_t poisBefore = PlaceMarks().size();
        utList_C<kivPOI_C> marks;
        // All inner parked points go but the one nearest the centre.
        EXPECT_EQ(DetectStops(line, marks, true), c.parked - 3);
        ASSERT_EQ(marks.GetCount(), 1);
        kivPOI_C* mark = marks.GetHead();
        ASSERT_NE(mark, nullptr);
        EXPECT_STREQ(mark->fName, c.name);
        EXPECT_EQ(PlaceMarks().size(), poisBefore + 1);
        EXPECT_TRUE(Has(line, before[20])); // the seed survives
        // The place mark hangs on the remaining parked point.
        std::vector<kivVP_C*> vps;
        line->GetVPChain(vps);
        ASSERT_EQ(vps.size(), 1u);
        EXPECT_EQ(vps[0]->GetPOI(), mark);
        kivWayPoint_C* stop = vps[0]->GetWP();
        ASSERT_NE(stop, nullptr);
        EXPECT_TRUE(Has(line, stop));
        EXPECT_NEAR(stop->fLatitude, LatOf(2.004), LatOf(0.01) - LatOf(0));
        uint32_t h = 0, l = 0;
        EXPECT_TRUE(mark->GetTime(h, l));
    }
}

TEST_F(TrackFilterTest, ShortClusterIsNoStopAndCountingChangesNothing)
{
    kivLine_C* shortStop = Line(Parked(14));
    utList_C<kivPOI_C> marks;
    EXPECT_EQ(DetectStops(shortStop, marks, true), 0);
    EXPECT_EQ(marks.GetCount(), 0);

    kivLine_C* line = Line(Parked(245));
    const size_t n = Points(line).size();
    EXPECT_GT(RunPointFilters(line, marks, false), 0);
    EXPECT_EQ(Points(line).size(), n);
    EXPECT_EQ(marks.GetCount(), 0);
    EXPECT_TRUE(PlaceMarks().empty());
}

// The pass shares the point records between its filters; each filter must
// still see the line as the filters before it left it.
TEST_F(TrackFilterTest, ThePassGivesWhatTheFiltersGiveOneAfterAnother)
{
    struct
    {
        const char* what;
        int spike; // index of a point 1 km off the road, -1 for none
    } cases[] = {{"parked only", -1}, {"a spike on the way in", 10}};
    for (auto& c : cases)
    {
        std::vector<Pt> pts = Parked(245);
        if (c.spike >= 0)
            pts[c.spike].eastKm = 1.0;
        kivLine_C* pass = Line(pts);
        kivLine_C* oneByOne = Line(pts);
        utList_C<kivPOI_C> passMarks, oneByOneMarks;
        int passed = RunPointFilters(pass, passMarks, true);
        int filtered = FilterSpeedSpikes(oneByOne, true);
        filtered += FilterJumpExcursions(oneByOne, true);
        filtered += DetectStops(oneByOne, oneByOneMarks, true);
        EXPECT_EQ(passed, filtered) << c.what;
        EXPECT_EQ(passMarks.GetCount(), oneByOneMarks.GetCount()) << c.what;
        std::vector<kivWayPoint_C*> a = Points(pass), b = Points(oneByOne);
        ASSERT_EQ(a.size(), b.size()) << c.what;
        for (size_t i = 0; i < a.size(); ++i)
        {
            EXPECT_EQ(a[i]->fLatitude, b[i]->fLatitude) << c.what << " " << i;
            EXPECT_EQ(a[i]->fLongitude, b[i]->fLongitude) << c.what << " " << i;
        }
    }
}

// The last recomputation of the levels is left out when the filters delete
// nothing: the levels must still be those of the remaining points.
TEST_F(TrackFilterTest, LevelsAfterTheRemovalAreThoseOfTheRemainingPoints)
{
    std::vector<Pt> road = Road(40, {});
    for (int i = 0; i < 5; ++i) // a standing start
        road[i].speed = 0;
    for (const std::vector<Pt>& pts : {road, Parked(245)})
    {
        kivLine_C* line = Line(pts);
        RemoveNoSpeedPoints(line);
        std::vector<kivWayPoint_C*> wps = Points(line);
        std::vector<int> levels;
        for (kivWayPoint_C* wp : wps)
            levels.push_back(wp->GetLevel());
        kivLine_C::ComputeWPLevels(line, 0);
        for (size_t i = 0; i < wps.size(); ++i)
            EXPECT_EQ(levels[i], wps[i]->GetLevel()) << i;
    }
}
