// Line geometry: segments of at most 512 waypoints, their boxes and lengths,
// and the node operations they are built from.
#include "GeoTestUtil.h"

namespace
{

// Builds lines of known size and checks what they report against sums and boxes taken straight
// from their waypoints. A test makes a line, reads its chain and segment nodes and, where it
// edits, reads them again. Neighbouring segments share a waypoint, so their counts sum to one more
// than the chain for each boundary. Nodes cache length and box, so these must be read before an
// edit if a stale value is to show. A vector of segments is a snapshot and has to be fetched again
// after nodes are added, split or merged.
class LineGeoTest : public GeoProjectTest
{
protected:
    // Tight box of the chain's positions.
    static kivGeoRect_C BruteBox(const std::vector<kivWayPoint_C*>& v)
    {
        kivGeoRect_C b;
        for (kivWayPoint_C* wp : v)
            b.Extend(wp->fLongitude, wp->fLatitude);
        return b;
    }
};

// A later segment starts on the last waypoint of the one before, so the indexes are 0..511,
// 511..1022 and 1022..1199. The counts sum to 512 + 512 + 178 = 1202; less the two shared
// waypoints that is 1200.
TEST_F(LineGeoTest, TwelveHundredWaypointsMakeThreeSegmentsSharingTheirEnds)
{
    kivLine_C* line = MakeLine(1200);
    std::vector<kivWayPoint_C*> wps = Chain(line);
    ASSERT_EQ(wps.size(), 1200u);
    std::vector<kivGeoNode_C*> segs = Segments(line);
    ASSERT_EQ(segs.size(), 3u);
    EXPECT_EQ(segs[0]->GetWPCount(), 512);
    EXPECT_EQ(segs[1]->GetWPCount(), 512);
    EXPECT_EQ(segs[2]->GetWPCount(), 178);
    EXPECT_EQ(line->GetWPCount(), 1200);
    EXPECT_EQ(segs[0]->GetLastWP(), wps[511]);
    EXPECT_EQ(segs[1]->GetFirstWP(), wps[511]);
    EXPECT_EQ(segs[1]->GetLastWP(), wps[1022]);
    EXPECT_EQ(wps[511]->GetSegment(), segs[1]) << "a shared waypoint names the later segment";
    EXPECT_EQ(wps[510]->GetSegment(), segs[0]);

    const double len = line->GetLength();
    EXPECT_NEAR(len, BruteLength(wps), 1e-9);
    EXPECT_EQ(line->GetDistanceToWP(wps[0]), 0.0);
    EXPECT_EQ(line->GetDistanceToWP(wps[1199]), len);
    EXPECT_NEAR(line->GetDistanceToWP(wps[511]), segs[0]->GetLength(), 1e-12);
    // The end iterator is one past the last element, so 701 takes in waypoints 0 to 700.
    std::vector<kivWayPoint_C*> head(wps.begin(), wps.begin() + 701);
    EXPECT_NEAR(line->GetDistanceToWP(wps[700]), BruteLength(head), 1e-9);

    // The same after the store is opened again.
    uint32_t id = line->GetID();
    Reopen();
    line = static_cast<kivLine_C*>(db->GetObj(kivTypeLine, id));
    EXPECT_EQ(line->GetWPCount(), 1200);
    EXPECT_NEAR(line->GetLength(), len, 1e-9);
}

TEST_F(LineGeoTest, BoxesAreTightAndFindSegments)
{
    kivLine_C* line = MakeLine(1200);
    std::vector<kivWayPoint_C*> wps = Chain(line);
    kivGeoRect_C box;
    ASSERT_TRUE(line->GetBoundingBox(box));
    kivGeoRect_C brute = BruteBox(wps);
    EXPECT_EQ(box.GetMin().x, brute.GetMin().x);
    EXPECT_EQ(box.GetMin().y, brute.GetMin().y);
    EXPECT_EQ(box.GetMax().x, brute.GetMax().x);
    EXPECT_EQ(box.GetMax().y, brute.GetMax().y);

    utList_C<kivGeoNode_C> found;
    EXPECT_EQ(line->GetSegments(found, kivGeoRect_C()), 3) << "no box: every segment";
    kivGeoRect_C west;
    // Waypoint 511, where the second segment begins, lies near 8.511, east of the 8.1 edge, so the
    // first segment alone meets the box.
    west.SetBox(7.0, 46.0, 8.1, 48.0); // waypoints 0..100
    utList_C<kivGeoNode_C> some;
    EXPECT_EQ(line->GetSegments(some, west), 1);
    EXPECT_EQ(some.GetHead(), Segments(line)[0]);
    // A straight east-west run has a box without area and is still found.
    kivLine_C* flat = MakeLine(5, 0.01, true);
    utList_C<kivGeoNode_C> flatSegs;
    kivGeoRect_C across;
    // The waypoints run from 8.00 to 8.04 in steps of 0.01, so this box holds just the one at
    // 8.02. An overlap test that asked for a positive area would miss the segment.
    across.SetBox(8.015, 46.9, 8.025, 47.1);
    EXPECT_EQ(flat->GetSegments(flatSegs, across), 1);
    kivGeoRect_C flatBox;
    // The result tells whether the box has an area; the box is filled in either way, as the next
    // check shows.
    EXPECT_FALSE(flat->GetBoundingBox(flatBox)) << "no area";
    EXPECT_EQ(flatBox.GetMax().x, 8.04);
}

TEST_F(LineGeoTest, OneWaypointLine)
{
    kivLine_C* line = MakeLine(1);
    std::vector<kivGeoNode_C*> segs = Segments(line);
    ASSERT_EQ(segs.size(), 1u);
    EXPECT_EQ(segs[0]->GetWPCount(), 1);
    EXPECT_EQ(line->GetWPCount(), 1);
    EXPECT_EQ(line->GetLength(), 0.0);
    kivGeoRect_C box;
    EXPECT_FALSE(line->GetBoundingBox(box));
    EXPECT_TRUE(box.IsPoint());
}

// The halves share waypoint 258: the first keeps 0..258, which is 259 waypoints, and the new node
// takes 258..511, which is 254. Together 513, one more than the line holds.
TEST_F(LineGeoTest, SplittingAFullSegmentKeepsLengthAndBoxRight)
{
    kivLine_C* line = MakeLine(512);
    std::vector<kivWayPoint_C*> wps = Chain(line);
    std::vector<kivGeoNode_C*> segs = Segments(line);
    ASSERT_EQ(segs.size(), 1u);
    // Length and box are read before the split so that the caches are filled; only then can a
    // value left over from the full segment show up below.
    const double before = line->GetLength();
    kivGeoRect_C box;
    line->GetBoundingBox(box);
    kivGeoNode_C* half = line->SplitSegmentNode(segs[0]);
    ASSERT_NE(half, nullptr);
    EXPECT_EQ(segs[0]->GetWPCount(), 259);
    EXPECT_EQ(half->GetWPCount(), 254);
    EXPECT_EQ(segs[0]->GetLastWP(), wps[258]);
    EXPECT_EQ(half->GetFirstWP(), wps[258]);
    EXPECT_EQ(wps[258]->GetSegment(), half);
    EXPECT_EQ(line->GetWPCount(), 512);
    // The first half gave waypoints away: its cached length and box must
    // not still count them.
    EXPECT_NEAR(line->GetLength(), before, 1e-9);
    EXPECT_NEAR(segs[0]->GetLength(), BruteLength({wps.begin(), wps.begin() + 259}), 1e-9);
    kivGeoRect_C first;
    line->GetBoundingBox(box);
    segs[0]->GetGeoBox(first);
    EXPECT_EQ(first.GetMax().x, wps[258]->fLongitude);
}

TEST_F(LineGeoTest, NodeBasics)
{
    kivLine_C* line = MakeLine(5);
    std::vector<kivWayPoint_C*> wps = Chain(line);
    kivGeoNode_C* node = project->NewNode(false, true);
    ASSERT_NE(node, nullptr);
    EXPECT_TRUE(node->IsBoxValid());
    node->AppendWP(wps[2], nullptr);
    kivGeoRect_C b;
    EXPECT_FALSE(node->GetGeoBox(b));
    EXPECT_TRUE(b.IsPoint());
    EXPECT_EQ(b.GetMin().x, wps[2]->fLongitude);
    EXPECT_EQ(node->GetLength(), 0.0);
    EXPECT_EQ(node->GetWPCount(), 1);
    project->FreeNode(node);

    // Level 18 or more lists everything; a level filters inner waypoints.
    wps[1]->SetLevel(-1);
    wps[2]->SetLevel(5);
    wps[3]->SetLevel(3);
    kivGeoNode_C* seg = Segments(line)[0];
    utList_C<kivWayPoint_C> all, some;
    // The levels in chain order are 0, -1, 5, 3, 0. Limit 18 lists even the -1, while limit 3
    // drops the -1 and the 5 and leaves the two ends and wps[3].
    EXPECT_EQ(seg->GetWPList(all, 18), 5);
    EXPECT_EQ(seg->GetWPList(some, 3), 3);
}

// The box spans 8..9 by 47..48. (8.5, 47.5) touches no edge, so its removal leaves the boxes
// valid; (9, 48) holds the east and north edges, so its removal marks every node up to the root.
TEST_F(LineGeoTest, RemovingInsideKeepsTheBoxRemovingOnTheEdgeMarksIt)
{
    kivLine_C* line = NewLine();
    Append(line, 8.0, 47.0);
    kivWayPoint_C* inside = Append(line, 8.5, 47.5);
    Append(line, 9.0, 48.0);
    kivWayPoint_C* edge = Append(line, 8.7, 47.2);
    Append(line, 8.8, 47.3);
    kivGeoRect_C box;
    ASSERT_TRUE(line->GetBoundingBox(box));
    kivGeoNode_C* seg = Segments(line)[0];
    ASSERT_TRUE(seg->IsBoxValid());
    ASSERT_TRUE(line->GetGeoNode()->IsBoxValid());
    EXPECT_TRUE(inside->DeleteWP());
    EXPECT_TRUE(seg->IsBoxValid());
    EXPECT_TRUE(line->GetGeoNode()->IsBoxValid());
    kivWayPoint_C* corner = line->GetFirstWP()->GetNext(); // (9, 48)
    EXPECT_TRUE(corner->DeleteWP());
    EXPECT_FALSE(seg->IsBoxValid());
    EXPECT_FALSE(line->GetGeoNode()->IsBoxValid());
    EXPECT_FALSE(project->GetRootNode()->IsBoxValid());
    // Reading works out a marked box again. What is left is (8, 47), (8.7, 47.2) and (8.8, 47.3),
    // hence the new maxima.
    ASSERT_TRUE(line->GetBoundingBox(box));
    EXPECT_EQ(box.GetMax().x, 8.8);
    EXPECT_EQ(box.GetMax().y, 47.3);
    EXPECT_NE(edge, nullptr);
}

// Waypoint 512 takes over as the shared one. The segments then hold 0..510 with 512, 512..1022 and
// 1022..1199: 512 + 511 + 178 - 2 = 1199.
TEST_F(LineGeoTest, RemovingTheSharedWaypointMovesTheBoundary)
{
    kivLine_C* line = MakeLine(1200);
    std::vector<kivWayPoint_C*> wps = Chain(line);
    ASSERT_TRUE(wps[511]->DeleteWP());
    std::vector<kivGeoNode_C*> segs = Segments(line);
    ASSERT_EQ(segs.size(), 3u);
    EXPECT_EQ(segs[0]->GetLastWP(), wps[512]);
    EXPECT_EQ(segs[1]->GetFirstWP(), wps[512]);
    EXPECT_EQ(wps[512]->GetSegment(), segs[1]);
    EXPECT_EQ(line->GetWPCount(), 1199);
    std::vector<kivWayPoint_C*> now = Chain(line);
    EXPECT_NEAR(line->GetLength(), BruteLength(now), 1e-9);
}

TEST_F(LineGeoTest, InsertingIntoFullSegments)
{
    kivLine_C* line = MakeLine(512);
    std::vector<kivWayPoint_C*> wps = Chain(line);
    // After the last waypoint of a full last segment: a new segment that
    // begins with that waypoint.
    kivWayPoint_C* tail = Append(line, 9.0, 47.0);
    std::vector<kivGeoNode_C*> segs = Segments(line);
    ASSERT_EQ(segs.size(), 2u);
    EXPECT_EQ(segs[1]->GetFirstWP(), wps[511]);
    EXPECT_EQ(segs[1]->GetLastWP(), tail);
    EXPECT_EQ(line->GetWPCount(), 513);

    // In the middle of a full segment: the segment is split first.
    kivLine_C* other = MakeLine(512);
    std::vector<kivWayPoint_C*> ow = Chain(other);
    kivWayPoint_C* mid = kivWayPoint_C::InsertWP(project.get(), other, kivPoint_C(), kivGeoPoint_C(8.1005, 47.1, 0),
                                                 nullptr, ow[100], 0, 0, 0, 0, 0, false);
    ASSERT_NE(mid, nullptr);
    segs = Segments(other);
    // The split comes before the insert and leaves ow[100] in the first half, so the new waypoint
    // joins that half: 260 + 254 - 1 = 513.
    ASSERT_EQ(segs.size(), 2u);
    EXPECT_EQ(other->GetWPCount(), 513);
    EXPECT_EQ(mid->GetSegment(), segs[0]);
    EXPECT_NEAR(other->GetLength(), BruteLength(Chain(other)), 1e-9);
}

TEST_F(LineGeoTest, MergingNeighbourSegments)
{
    kivLine_C* line = MakeLine(1200);
    std::vector<kivWayPoint_C*> wps = Chain(line);
    std::vector<kivGeoNode_C*> segs = Segments(line);
    const double len = line->GetLength();
    // MergeNext hands back the node it took out without freeing it; the caller passes it to
    // FreeNode. It does not hold to the 512 limit: 512 + 512 - 1 = 1023 waypoints end up in one
    // segment.
    kivGeoNode_C* freed = line->GetGeoNode()->MergeNext(segs[0]);
    ASSERT_EQ(freed, segs[1]);
    project->FreeNode(freed);
    segs = Segments(line);
    ASSERT_EQ(segs.size(), 2u);
    EXPECT_EQ(segs[0]->GetWPCount(), 1023);
    EXPECT_EQ(segs[0]->GetLastWP(), wps[1022]);
    EXPECT_EQ(wps[800]->GetSegment(), segs[0]);
    EXPECT_EQ(line->GetWPCount(), 1200);
    EXPECT_NEAR(line->GetLength(), len, 1e-9);
    EXPECT_EQ(line->GetGeoNode()->MergeNext(segs[1]), nullptr) << "the last has no next";
}

TEST_F(LineGeoTest, WaypointsLinkedThroughTheDatabaseGetSegmentsWhenRead)
{
    // A line record made straight through the database, its chain linked by
    // hand: the first reader builds the geometry.
    kivLine_C* line = db->CreateLineRec(kivTypeLine, L"raw", type, nullptr, nullptr, nullptr, 0);
    kivWayPoint_C* prev = nullptr;
    for (int i = 0; i < 600; ++i)
    {
        kivWayPoint_C* wp = db->CreateWP(kivTypeWP, line, kivPoint_C(), kivGeoPoint_C(8 + i * 1e-3, 47, 0), nullptr,
                                         nullptr, nullptr, i, 0, 0, 0, 0, 0, 0);
        if (prev)
            prev->SetNextID(wp->GetID(), true);
        else
            line->SetFirstWPID(wp->GetID(), true);
        line->SetLastWPID(wp->GetID(), true);
        prev = wp;
    }
    EXPECT_EQ(line->GetWPCount(), 600);
    EXPECT_NEAR(line->GetLength(), BruteLength(Chain(line)), 1e-9);
    // The 600 waypoints make 0..511 and 511..599, so 512 + 89 - 1 = 600.
    EXPECT_EQ(Segments(line).size(), 2u);
}

} // namespace
