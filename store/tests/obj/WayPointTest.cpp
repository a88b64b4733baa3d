// Waypoints and view points of a line.
#include "GeoTestUtil.h"

namespace
{

// Checks how a line keeps its waypoints and view points in order, and how its length, time and
// project box follow changes. The helpers reduce each chain to a list of identifiers, which can be
// compared in one step and stay usable after the project is reopened, when object pointers do not.
// Tests insert, move and delete through the chain and then compare it with a hand-written order, a
// length computed from scratch, or the rows of a second file built another way.
class WayPointTest : public GeoProjectTest
{
protected:
    kivWayPoint_C* Head(kivLine_C* line, double lon, int code, bool flag)
    {
        // AddWP puts the waypoint in front of the current first one. The code and the flag are
        // packed into its single order number.
        return kivWayPoint_C::AddWP(project.get(), line, kivPoint_C(), kivGeoPoint_C(lon, 47, 0), nullptr, 0, 0, 0, 0,
                                    code, flag);
    }
    std::vector<uint32_t> Ids(const kivLine_C* line)
    {
        std::vector<uint32_t> v;
        for (kivWayPoint_C* wp : Chain(line))
            v.push_back(wp->GetID());
        return v;
    }
    std::vector<uint32_t> VPIds(const kivLine_C* line)
    {
        std::vector<uint32_t> v;
        // The limit of 100 keeps a ring of bad links from hanging the test.
        for (kivVP_C* vp = line->GetFirstVP(); vp && v.size() < 100; vp = vp->GetNext())
            v.push_back(vp->GetID());
        return v;
    }
};

TEST_F(WayPointTest, AddingAtTheHeadAndAppendingAtTheTail)
{
    kivLine_C* line = NewLine();
    kivWayPoint_C* w1 = Append(line, 8.0, 47.0);
    kivWayPoint_C* w2 = Head(line, 7.9, 5, true);
    kivWayPoint_C* w3 = Head(line, 7.8, 5, false);
    EXPECT_EQ(Ids(line), (std::vector<uint32_t>{w3->GetID(), w2->GetID(), w1->GetID()}));
    EXPECT_EQ(line->GetFirstWP(), w3);
    EXPECT_EQ(line->GetLastWP(), w1);
    // A head waypoint stores its code negated, with 65536 added when flagged: -(65536 + 5) =
    // -65541. Unflagged, the same code gives -5.
    EXPECT_EQ(w2->GetOrder(), -65541);
    EXPECT_EQ(w2->GetOrderCode(), 5);
    EXPECT_TRUE(w2->IsOrderFlagged());
    EXPECT_EQ(w3->GetOrder(), -5);
    EXPECT_EQ(w3->GetOrderCode(), 5);
    EXPECT_FALSE(w3->IsOrderFlagged());
    kivWayPoint_C* w4 = kivWayPoint_C::InsertWP(project.get(), line, kivPoint_C(), kivGeoPoint_C(8.1, 47, 0), nullptr,
                                                nullptr, 0, 0, 0, 0, 5, true);
    // InsertWP packs the same code and flag but keeps the sum positive, 65536 + 5.
    EXPECT_EQ(w4->GetOrder(), 65541);
    EXPECT_EQ(w4->GetOrderCode(), 0) << "only negative orders carry a code";
    EXPECT_EQ(line->GetLastWP(), w4);
    EXPECT_EQ(line->GetWPCount(), 4);
    // No map was passed, so the waypoint belongs to the project's global map.
    EXPECT_EQ(w4->GetMapID(), project->GetGlobalMap()->GetID());
    EXPECT_EQ(w3->GetLevel(), 0);

    // Refused: an anchor on another line, no map and no position, a group.
    kivLine_C* other = MakeLine(2);
    EXPECT_EQ(kivWayPoint_C::InsertWP(project.get(), line, kivPoint_C(), kivGeoPoint_C(1, 1, 0), nullptr,
                                      other->GetFirstWP(), 0, 0, 0, 0, 0, false),
              nullptr);
    EXPECT_EQ(kivWayPoint_C::InsertWP(project.get(), line, kivPoint_C(), kivGeoPoint_C(), nullptr, nullptr, 0, 0, 0, 0,
                                      0, false),
              nullptr);
    kivLine_C* group = kivLine_C::CreateGroupLine(project.get(), L"G", type, nullptr);
    EXPECT_EQ(Append(group, 1, 1), nullptr);
    // The refused calls must not have left a partly linked waypoint behind.
    EXPECT_EQ(Ids(line).size(), 4u);
}

TEST_F(WayPointTest, GPSLogsAndTheLineTime)
{
    kivLine_C* line = NewLine();
    // The fourth argument gives the waypoint a log; the third waypoint is appended without one,
    // and GetGPSLog returns false for it.
    kivWayPoint_C* a = Append(line, 8.0, 47.0, 1000);
    kivWayPoint_C* b = Append(line, 8.1, 47.0, 1060);
    Append(line, 8.2, 47.0);
    uint32_t h, l, bh, bl;
    double speed;
    ASSERT_TRUE(a->GetGPSLog(h, l, speed));
    EXPECT_EQ(speed, 10.0);
    ASSERT_TRUE(b->GetGPSLog(bh, bl, speed));
    double x, y, z;
    EXPECT_FALSE(a->GetGSensor(x, y, z)) << "all zero";
    EXPECT_FALSE(line->GetLastWP()->GetGPSLog(h, l, speed));

    uint32_t t1, t2;
    EXPECT_FALSE(line->GetTime(t1, t2)) << "no attributes yet";
    // The values 1 and 2 create the attributes but are not what GetTime returns below, since the
    // first waypoint has a log.
    ASSERT_TRUE(line->SetTime(1, 2));
    // The stored time follows the first waypoint's logged time.
    ASSERT_TRUE(line->GetTime(t1, t2));
    ASSERT_TRUE(a->GetGPSLog(h, l, speed));
    EXPECT_EQ(t1, h);
    EXPECT_EQ(t2, l);
    EXPECT_FALSE(line->GetEndTime(t1, t2)) << "the last waypoint has no log";

    const uint32_t logs = db->CountObj(kivTypeGPSLog);
    ASSERT_TRUE(a->DeleteWP());
    // The deleted waypoint's log row goes with it, and b becomes the first waypoint.
    EXPECT_EQ(db->CountObj(kivTypeGPSLog), logs - 1);
    EXPECT_EQ(line->GetFirstWP(), b);
    // The attributes are read directly to see what is stored. bh and bl were taken from b's log
    // before a was deleted.
    kivPropInt_C* p1 = static_cast<kivPropInt_C*>(db->FindProp(kivTypePropInt, line, L"t1"));
    kivPropInt_C* p2 = static_cast<kivPropInt_C*>(db->FindProp(kivTypePropInt, line, L"t2"));
    EXPECT_EQ((uint32_t)p1->fValue, bh) << "the line's time moved to the new first waypoint";
    EXPECT_EQ((uint32_t)p2->fValue, bl);
}

// A run appended at once leaves in the file exactly the rows that the same
// points appended one by one leave (each waypoint linked to the next, the
// line's first and last, the logs): on an empty line, after waypoints, with
// identifiers taken back from deleted waypoints, and with a point refused
// for its position inside or at the end of the run.
TEST_F(WayPointTest, AppendedRunWritesTheRowsOfOneByOneAppends)
{
    struct Case
    {
        // For example, {6, 4, 7, -1} appends six points, deletes the first four and adds a run of
        // seven, so the run needs more rows than were freed. {5, 5, 3, -1} starts from a line
        // emptied by deletion, and {0, 0, 1, 0} is a run whose only point is refused.
        int before, deleted, run, refused; // refused: index in the run, or -1
    } cases[] = {{0, 0, 1, -1}, {0, 0, 6, -1}, {3, 0, 4, -1}, {6, 4, 7, -1}, {6, 2, 2, -1},
                 {5, 5, 3, -1}, {2, 0, 5, 2},  {2, 0, 5, 4},  {4, 3, 4, 3},  {0, 0, 1, 0}};
    for (const Case& c : cases)
    {
        std::vector<std::string> rows[2];
        // Pass 0 appends the points one by one and pass 1 hands them over as a run, each into its
        // own file.
        for (int byRun = 0; byRun < 2; ++byRun)
        {
            const std::wstring file = dir.File((L"run" + std::to_wstring(byRun) + L".poi").c_str());
            // The two file names are used again for every case, so the previous case's file has to
            // go first. On the first case there is nothing to delete, which does no harm.
            DeleteFileW(file.c_str());
            {
                // The project lives in an inner block so that it is closed before its file is read
                // as raw rows.
                kivProject_C p(nullptr);
                ASSERT_TRUE(p.Open(file.c_str()));
                kivType_C* t = kivType_C::CreateType(&p, L"Track", L"track.ico", nullptr, nullptr, 0, false);
                kivLine_C* line = kivLine_C::CreateLine(&p, L"L", t, nullptr, nullptr);
                std::vector<kivLogWP_S> pts(c.before + c.run);
                for (size_t i = 0; i < pts.size(); ++i)
                {
                    kivLogWP_S& w = pts[i];
                    // Fields vary from point to point, so a value written to the wrong row shows
                    // up as a difference. Both passes compute identical points from the index.
                    w.geo = kivGeoPoint_C(8 + i * 1e-3, 47 + (i % 3) * 1e-4, 400 + i);
                    w.temperature = i * 0.5;
                    w.rpm = i % 2;
                    w.order = -int(i % 3);
                    w.time1 = 30000000 + i;
                    w.time2 = 7 * i;
                    w.speed = i * 1.25;
                    w.gz = i / 256.0;
                }
                // Latitude 95 lies beyond the pole, which is what gets this point refused.
                if (c.refused >= 0)
                    pts[c.before + c.refused].geo = kivGeoPoint_C(8, 95, 400);
                // The null anchor makes each call append at the tail, which is the behaviour the
                // run has to reproduce.
                auto one = [&](const kivLogWP_S& w)
                {
                    return kivWayPoint_C::InsertWPWithLog(&p, line, w.pos, w.geo, nullptr, nullptr, w.temperature,
                                                          w.mbar, w.bpm, w.rpm, w.order, false, 0, 0, w.time1, w.time2,
                                                          w.speed, w.gx, w.gy, w.gz);
                };
                std::vector<kivWayPoint_C*> made;
                for (int i = 0; i < c.before; ++i)
                    made.push_back(one(pts[i]));
                // Deleting from the front frees identifiers while later waypoints stay linked,
                // unless the case deletes them all.
                for (int i = 0; i < c.deleted; ++i)
                    ASSERT_TRUE(made[i]->DeleteWP());
                if (byRun)
                {
                    std::vector<kivWayPoint_C*> got(c.run);
                    // The comparison counts as 1 when a point is refused: a run of five with one
                    // refusal reports four. got is indexed by input point, so the refused one
                    // keeps its place as a null.
                    EXPECT_EQ(kivWayPoint_C::AppendWPsWithLog(&p, line, &pts[c.before], c.run, got.data()),
                              c.run - (c.refused >= 0));
                    if (c.refused >= 0)
                        EXPECT_EQ(got[c.refused], nullptr);
                }
                else
                {
                    for (int i = c.before; i < c.before + c.run; ++i)
                        one(pts[i]);
                }
                // Case {6, 4, 7, -1} gives 6 - 4 + 7 = 9, and {2, 0, 5, 2} gives 2 + 5 - 1 = 6.
                EXPECT_EQ(line->GetWPCount(), c.before - c.deleted + c.run - (c.refused >= 0));
                ASSERT_TRUE(p.Save());
            }
            rows[byRun] = RawDb(file).Rows();
        }
        EXPECT_EQ(rows[0], rows[1]) << c.before << " before, " << c.deleted << " deleted, a run of " << c.run
                                    << " refusing " << c.refused;
    }
}

TEST_F(WayPointTest, MovingAndStepping)
{
    kivLine_C* line = MakeLine(6);
    std::vector<kivWayPoint_C*> w = Chain(line);
    w[2]->SetGeoPoint(kivGeoPoint_C(8.002, 47.3, 0));
    EXPECT_EQ(w[2]->fAltitude, 100) << "altitude 0 keeps the old one";
    EXPECT_EQ(w[2]->fLatitude, 47.3);
    w[2]->SetGeoPoint(kivGeoPoint_C(8.002, 47.3, 250));
    EXPECT_EQ(w[2]->fAltitude, 250);
    // The line's length must match a full recomputation after one of its points has moved.
    EXPECT_NEAR(line->GetLength(), BruteLength(Chain(line)), 1e-9);
    kivGeoRect_C box;
    project->GetProjectBox(box);
    EXPECT_EQ(box.GetMax().y, 47.3) << "the project box follows";

    const int levels[] = {0, -1, 5, 2, 9, 0};
    for (int i = 0; i < 6; ++i)
        w[i]->SetLevel(levels[i]);
    // A step takes the next waypoint whose level is from 0 up to the argument. From w[0] with 3 it
    // passes w[1] at -1 and w[2] at 5 and stops at w[3] at 2. A negative argument takes the direct
    // neighbour whatever its level.
    EXPECT_EQ(w[0]->GetNextWP(3), w[3]);
    EXPECT_EQ(w[3]->GetNextWP(3), w[5]);
    EXPECT_EQ(w[0]->GetNextWP(-1), w[1]);
    EXPECT_EQ(w[4]->GetPrevWP(3), w[3]);
    EXPECT_EQ(w[2]->GetPrevWP(-1), w[1]);
    EXPECT_EQ(w[0]->GetPrevWP(-1), nullptr);
    EXPECT_EQ(w[1]->GetPrevWP(4), w[0]);

    // The waypoint goes right behind the given one: 0 1 2 3 4 5 becomes 0 4 1 2 3 5. Null then
    // moves w[5] to the front, giving 5 0 4 1 2 3, so both ends of the line change.
    ASSERT_TRUE(w[4]->MoveWP(w[0]));
    EXPECT_EQ(Ids(line), (std::vector<uint32_t>{w[0]->GetID(), w[4]->GetID(), w[1]->GetID(), w[2]->GetID(),
                                                w[3]->GetID(), w[5]->GetID()}));
    ASSERT_TRUE(w[5]->MoveWP(nullptr));
    EXPECT_EQ(line->GetFirstWP(), w[5]);
    EXPECT_EQ(line->GetLastWP(), w[3]);
    EXPECT_FALSE(w[1]->MoveWP(w[1]));
    EXPECT_EQ(line->GetWPCount(), 6);
    EXPECT_NEAR(line->GetLength(), BruteLength(Chain(line)), 1e-9);
}

TEST_F(WayPointTest, ViewPointChains)
{
    kivLine_C* line = MakeLine(8);
    std::vector<kivWayPoint_C*> w = Chain(line);
    // The view points are created out of order, so their places in the chain must come from their
    // waypoints and not from creation.
    kivVP_C* v3 = kivVP_C::CreateVPAt(project.get(), L"c", nullptr, line, nullptr, w[3]);
    kivVP_C* v1 = kivVP_C::CreateVPAt(project.get(), L"a", nullptr, line, nullptr, w[1]);
    kivVP_C* v6 = kivVP_C::CreateVPAt(project.get(), L"d", nullptr, line, nullptr, w[6]);
    kivVP_C* v3b = kivVP_C::CreateVPAt(project.get(), L"c2", nullptr, line, nullptr, w[3]);
    kivVP_C* v0 = kivVP_C::CreateVPAt(project.get(), L"z", nullptr, line, nullptr, w[0]);
    // Waypoint order; a second view point of a waypoint goes in front of
    // the first.
    EXPECT_EQ(VPIds(line), (std::vector<uint32_t>{v0->GetID(), v1->GetID(), v3b->GetID(), v3->GetID(), v6->GetID()}));
    EXPECT_EQ(line->GetLastVP(), v6);
    utList_C<kivVP_C> at3;
    EXPECT_EQ(w[3]->GetVPList(at3), 2);
    EXPECT_EQ(w[3]->GetVP(), v3b);
    // w[5] and w[4] carry no view point, so the search goes back to w[3], where v3 is the later of
    // the two.
    EXPECT_EQ(line->FindVPBefore(w[5]), v3) << "the nearest waypoint before, its last view point";
    kivGeoPoint_C g;
    ASSERT_TRUE(v6->GetGeoPoint(g));
    EXPECT_EQ(g.x, w[6]->fLongitude);
    EXPECT_EQ(v6->GetMap(), project->GetGlobalMap());

    // A move may break waypoint order: v6 now stands second although its waypoint is the furthest
    // along. As it was the tail, the line's last view point must fall back to v3.
    ASSERT_TRUE(v6->MoveVP(v0));
    EXPECT_EQ(VPIds(line), (std::vector<uint32_t>{v0->GetID(), v6->GetID(), v1->GetID(), v3b->GetID(), v3->GetID()}));
    EXPECT_EQ(line->GetLastVP(), v3);
    ASSERT_TRUE(v6->MoveVP(v3));
    EXPECT_EQ(line->GetLastVP(), v6);

    // Deleting the middle of three leaves the first linked to the third,
    // also in the file.
    ASSERT_TRUE(v1->DeleteVP());
    ASSERT_TRUE(v3->DeleteVP());
    ASSERT_TRUE(v3b->DeleteVP());
    EXPECT_EQ(VPIds(line), (std::vector<uint32_t>{v0->GetID(), v6->GetID()}));
    // Identifiers are copied now because Reopen replaces the objects that these pointers refer to.
    uint32_t lineId = line->GetID(), first = v0->GetID(), last = v6->GetID();
    Reopen();
    line = static_cast<kivLine_C*>(db->GetObj(kivTypeLine, lineId));
    EXPECT_EQ(VPIds(line), (std::vector<uint32_t>{first, last}));
    EXPECT_EQ(line->GetLastVP()->GetID(), last);

    // A deleted waypoint takes its view points along.
    kivWayPoint_C* carrier = static_cast<kivVP_C*>(db->GetObj(kivTypeVP, first))->GetWP();
    ASSERT_TRUE(carrier->DeleteWP());
    // The deleted waypoint carried the head of the chain, so the line's first view point has to
    // advance to the remaining one.
    EXPECT_EQ(VPIds(line), (std::vector<uint32_t>{last}));
    EXPECT_EQ(line->GetFirstVP()->GetID(), last);
}

TEST_F(WayPointTest, RenumberingViewPoints)
{
    kivLine_C* line = MakeLine(4);
    std::vector<kivWayPoint_C*> w = Chain(line);
    std::vector<kivVP_C*> v;
    for (int i = 0; i < 4; ++i)
        v.push_back(kivVP_C::CreateVP(project.get(), L"v", nullptr, line, nullptr, w[i], nullptr));
    v[2]->SetOrder(2, true);
    v[3]->SetOrder(9, true);
    // Counting starts at 1, so v[0] and v[1] get 1 and 2. The 2 set on v[2] is then taken and
    // becomes 3, while the 9 on v[3] is still ahead of the count and stays, leaving a gap. The
    // result equals the last number, 9.
    EXPECT_EQ(v[0]->Renumber(0), 9);
    EXPECT_EQ(v[0]->GetOrder(), 1);
    EXPECT_EQ(v[1]->GetOrder(), 2);
    EXPECT_EQ(v[2]->GetOrder(), 3);
    EXPECT_EQ(v[3]->GetOrder(), 9);
    EXPECT_EQ(v[3]->Renumber(20), 0);
}

} // namespace
