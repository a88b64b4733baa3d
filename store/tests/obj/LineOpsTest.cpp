// Lines as a whole: creation, split, merge, deletion, type changes.
#include "GeoTestUtil.h"

namespace
{

// Creates lines with known positions and times, puts them through whole-line operations and checks
// the objects in memory and, in several tests, what Reopen brings back. Timed lays out the lines,
// and Lons reads them as longitudes, which tell waypoints apart across lines and across a reopen.
// LineViewPointsTest adds StoredChain, which turns a view-point chain into one string. Pointers
// taken before Reopen are not used after it, so those tests keep ids. A line's start time decides
// its place in a merge, and a line without a type cannot be split.
class LineOpsTest : public GeoProjectTest
{
protected:
    // Waypoints lie 0.01 degrees and 10 seconds apart, with the latitude switching between 47.00
    // and 47.01. Four waypoints from 9.0 and 2000 give longitudes 9.00 to 9.03 and times 2000 to
    // 2030. The start time is set from the first log, as MergeLines goes by it.
    kivLine_C* Timed(const wchar_t* name, int n, double lon0, int64_t t0)
    {
        kivLine_C* line = NewLine(name);
        for (int i = 0; i < n; ++i)
            Append(line, lon0 + i * 0.01, 47.0 + (i % 2) * 0.01, t0 + i * 10);
        uint32_t h, l;
        double speed;
        line->GetFirstWP()->GetGPSLog(h, l, speed);
        line->SetTime(h, l);
        return line;
    }
    std::vector<double> Lons(const kivLine_C* line)
    {
        std::vector<double> v;
        for (kivWayPoint_C* wp : Chain(line))
            v.push_back(wp->fLongitude);
        return v;
    }
};

TEST_F(LineOpsTest, CreationAndRelations)
{
    EXPECT_EQ(kivLine_C::CreateLine(project.get(), L"x", nullptr, nullptr, nullptr), nullptr) << "a line needs a type";
    kivLine_C* line = NewLine(L"Trip");
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->GetMap(), project->GetGlobalMap());
    ASSERT_NE(line->GetGeoNode(), nullptr);
    EXPECT_EQ(line->GetGeoNode()->GetParent(), project->GetRootNode());
    EXPECT_EQ(line->GetType(), type);
    kivLine_C* group = kivLine_C::CreateGroupLine(project.get(), L"G", nullptr, nullptr);
    ASSERT_NE(group, nullptr);
    EXPECT_TRUE(group->IsGroup());
    EXPECT_EQ(group->GetGeoNode(), nullptr);
    kivLine_C* child = kivLine_C::CreateLine(project.get(), L"c", type, nullptr, group);
    utList_C<kivLine_C> children;
    EXPECT_EQ(group->GetChildLines(children), 1);
    EXPECT_EQ(children.GetHead(), child);
    EXPECT_EQ(child->GetParent(), group);
    utList_C<kivLine_C> none;
    EXPECT_EQ(line->GetChildLines(none), 0);

    kivLine_C* mid = MakeLine(5);
    for (kivWayPoint_C* wp : Chain(mid))
        wp->SetLevel(-1);
    utList_C<kivWayPoint_C> coarse;
    EXPECT_EQ(mid->GetWPList(coarse, false, 3), 2) << "first and last whatever their level";
    utList_C<kivWayPoint_C> all;
    EXPECT_EQ(mid->GetWPList(all, true, 99), 5);
}

// Unlike segments, the two lines share no waypoint: the cut falls after w[3], so w[0]..w[3] stay
// and w[4]..w[9] move, 4 + 6 = 10. The stretch from w[3] to w[4] then belongs to neither line.
TEST_F(LineOpsTest, SplittingKeepsBothHalvesWhole)
{
    kivLine_C* line = Timed(L"Trip", 10, 8.0, 5000);
    kivVStyle_C* style = kivVStyle_C::CreateObjStyle(project.get(), line);
    style->SetFColor(0x10, 0x20, 0x30, 0x40);
    style->SetWidth(5, true);
    style->SetIconName(L"car.png");
    std::vector<kivWayPoint_C*> w = Chain(line);
    kivVP_C* early = kivVP_C::CreateVPAt(project.get(), L"e", nullptr, line, nullptr, w[1]);
    kivVP_C* late = kivVP_C::CreateVPAt(project.get(), L"l", nullptr, line, nullptr, w[7]);
    kivVP_C* later = kivVP_C::CreateVPAt(project.get(), L"l2", nullptr, line, nullptr, w[8]);

    kivLine_C* nl = nullptr;
    ASSERT_TRUE(kivLine_C::SplitAtWP(w[3], &nl));
    ASSERT_NE(nl, nullptr);
    EXPECT_STREQ(nl->GetName(), L"Trip-2");
    EXPECT_EQ(nl->GetType(), type);
    EXPECT_EQ(nl->GetMap(), line->GetMap());
    EXPECT_EQ(Chain(line).size(), 4u);
    EXPECT_EQ(Chain(nl).size(), 6u);
    EXPECT_EQ(line->GetLastWP(), w[3]);
    EXPECT_EQ(nl->GetFirstWP(), w[4]);
    EXPECT_EQ(w[4]->GetLineID(), nl->GetID());
    EXPECT_EQ(line->GetWPCount(), 4);
    EXPECT_EQ(nl->GetWPCount(), 6);
    EXPECT_NEAR(nl->GetLength(), BruteLength(Chain(nl)), 1e-12);
    // The new line's time is its first waypoint's; its style copies the old.
    uint32_t h, l, wh, wl;
    double speed;
    ASSERT_TRUE(nl->GetTime(h, l));
    // w[4] was logged at 5000 + 4 * 10 = 5040, and the new line must start there, not at the old
    // line's 5000.
    w[4]->GetGPSLog(wh, wl, speed);
    EXPECT_EQ(h, wh);
    EXPECT_EQ(l, wl);
    kivVStyle_C* ns = nl->GetVStyle();
    ASSERT_NE(ns, nullptr);
    // The copy has to be a separate style, named after the new line's id; with one shared style, a
    // change for either line would show on both.
    EXPECT_NE(ns, style);
    EXPECT_STREQ(ns->GetName(), (L"Line_" + std::to_wstring(nl->GetID())).c_str());
    // The first three arguments land from the lowest byte up, so 0x10, 0x20, 0x30 read as
    // 0x302010. The top byte is 255 although 0x40 was passed.
    EXPECT_EQ(ns->fVSFColor, 0xFF302010u) << "alpha 255";
    EXPECT_EQ(ns->GetWidth(), 5);
    EXPECT_STREQ(ns->GetIconName(), L"car.png");
    // View points went with their waypoints.
    EXPECT_EQ(line->GetFirstVP(), early);
    EXPECT_EQ(line->GetLastVP(), early);
    EXPECT_EQ(early->GetNextID(), 0u);
    EXPECT_EQ(nl->GetFirstVP(), late);
    EXPECT_EQ(nl->GetLastVP(), later);
    EXPECT_EQ(late->GetLineID(), nl->GetID());
    // Levels are computed for both.
    EXPECT_EQ(w[4]->GetLevel(), 0);

    // At the last waypoint there is nothing to split.
    kivLine_C* none = nullptr;
    EXPECT_FALSE(kivLine_C::SplitAtWP(nl->GetLastWP(), &none));
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(Chain(nl).size(), 6u);
}

// A split has to create a line, and creation needs a type, so the call must fail and leave no
// trace. Comparing the chain with w compares pointers: the same objects must stand in the same
// order. The line count would show a record left over from the attempt.
TEST_F(LineOpsTest, ALineWithoutATypeIsNotSplitAndStaysWhole)
{
    kivLine_C* line = Timed(L"Trip", 10, 8.0, 5000);
    ASSERT_TRUE(line->SetType(nullptr));
    ASSERT_EQ(line->GetType(), nullptr);
    std::vector<kivWayPoint_C*> w = Chain(line);
    const double length = line->GetLength();
    const uint32_t lines = db->CountObj(kivTypeLine);
    kivLine_C* nl = nullptr;
    EXPECT_FALSE(kivLine_C::SplitAtWP(w[3], &nl)) << "the new half could not be made without a type";
    EXPECT_EQ(nl, nullptr);
    EXPECT_EQ(db->CountObj(kivTypeLine), lines);
    EXPECT_EQ(Chain(line), w);
    EXPECT_EQ(line->GetLastWP(), w[9]);
    EXPECT_EQ(line->GetWPCount(), 10) << "the geometry is back";
    EXPECT_DOUBLE_EQ(line->GetLength(), length);
}

TEST_F(LineOpsTest, MergingChainsByStartTime)
{
    kivLine_C* l1 = Timed(L"one", 3, 8.0, 1000);
    kivLine_C* l2 = Timed(L"two", 4, 9.0, 2000);
    kivLine_C* l3 = Timed(L"three", 2, 10.0, 3000);
    kivVP_C* v = kivVP_C::CreateVPAt(project.get(), L"v", nullptr, l2, nullptr, Chain(l2)[1]);
    // Added with start times 3000, 1000, 2000, so a merge that followed the list and not the times
    // would fail. The earliest line survives and takes the others' waypoints.
    utList_C<kivLine_C> list;
    list.AddTail(l3);
    list.AddTail(l1);
    list.AddTail(l2);
    kivLine_C* r = kivLine_C::MergeLines(list);
    ASSERT_EQ(r, l1);
    EXPECT_EQ(list.GetCount(), 1);
    EXPECT_EQ(list.GetHead(), l1);
    EXPECT_TRUE(l2->IsDeleted());
    EXPECT_TRUE(l3->IsDeleted());
    std::vector<double> lons = Lons(r);
    // Uses the same expressions as Timed, so the doubles can be compared exactly. Merging joins
    // the chains end to end and drops no waypoint: 3 + 4 + 2 = 9.
    std::vector<double> expect;
    for (int i = 0; i < 3; ++i)
        expect.push_back(8.0 + i * 0.01);
    for (int i = 0; i < 4; ++i)
        expect.push_back(9.0 + i * 0.01);
    for (int i = 0; i < 2; ++i)
        expect.push_back(10.0 + i * 0.01);
    EXPECT_EQ(lons, expect);
    EXPECT_EQ(r->GetWPCount(), 9);
    EXPECT_NEAR(r->GetLength(), BruteLength(Chain(r)), 1e-12);
    // The moved view points make R's chain.
    EXPECT_EQ(r->GetFirstVP(), v);
    EXPECT_EQ(r->GetLastVP(), v);
    EXPECT_EQ(v->GetLineID(), r->GetID());

    utList_C<kivLine_C> empty;
    EXPECT_EQ(kivLine_C::MergeLines(empty), nullptr);
    utList_C<kivLine_C> one;
    one.AddTail(r);
    EXPECT_EQ(kivLine_C::MergeLines(one), r);
}

// A view point appended at the chain's end, as photo binding and stop markers do.
kivVP_C* AppendVP(kivProject_C* project, kivLine_C* line, const wchar_t* name, kivWayPoint_C* wp)
{
    // The order of calls becomes the order of the chain, whatever the waypoint; the tests below
    // use this to build chains that disagree with the waypoint order.
    return kivVP_C::CreateVP(project, name, nullptr, line, nullptr, wp, nullptr);
}

// Checks how view points follow their waypoints through split and merge. The expected result is
// one string such as "ad"; a wrong parent, a waypoint on another line or a wrong last link adds a
// remark to the string and so breaks the comparison.
class LineViewPointsTest : public LineOpsTest
{
protected:
    // The stored chain of a line read back, by names, with every parent checked.
    std::wstring StoredChain(uint32_t lineId)
    {
        auto* line = static_cast<kivLine_C*>(db->GetObj(kivTypeLine, lineId));
        if (!line)
            return L"(no line)";
        std::wstring names;
        kivVP_C* last = nullptr;
        // The limit on the text length ends the walk if the links form a loop.
        for (kivVP_C* vp = line->GetFirstVP(); vp && names.size() < 100; vp = vp->GetNext())
        {
            names += vp->GetName();
            if (vp->GetLineID() != lineId)
                names += L"(other parent)";
            if (vp->GetWP() && vp->GetWP()->GetLineID() != lineId)
                names += L"(waypoint elsewhere)";
            last = vp;
        }
        if (line->GetLastVP() != last)
            names += L"(wrong last)";
        return names;
    }
};

// Splitting after w[3] keeps a and d and moves b, c and e. Cutting the chain at one place would
// not do, because d stands behind b and c. Both halves keep their old relative order, giving "ad"
// and "bce".
TEST_F(LineViewPointsTest, SplittingMovesEveryViewPointWithItsWaypointWhateverTheChainOrder)
{
    kivLine_C* line = Timed(L"Trip", 8, 8.0, 5000);
    std::vector<kivWayPoint_C*> w = Chain(line);
    // Chain a(w1) b(w5) c(w5) d(w2) e(w6): two on one waypoint, d out of waypoint order.
    const wchar_t* names[] = {L"a", L"b", L"c", L"d", L"e"};
    const int at[] = {1, 5, 5, 2, 6};
    for (int i = 0; i < 5; ++i)
        ASSERT_NE(AppendVP(project.get(), line, names[i], w[at[i]]), nullptr);
    const uint32_t vps = db->CountObj(kivTypeVP);

    kivLine_C* nl = nullptr;
    ASSERT_TRUE(kivLine_C::SplitAtWP(w[3], &nl));
    const uint32_t oldId = line->GetID(), newId = nl->GetID();
    Reopen();
    EXPECT_EQ(L"ad", StoredChain(oldId));
    EXPECT_EQ(L"bce", StoredChain(newId));
    EXPECT_EQ(vps, db->CountObj(kivTypeVP));
}

TEST_F(LineViewPointsTest, MergingBringsEveryViewPointAlongInTheOrderOfItsWaypoints)
{
    kivLine_C* r = Timed(L"one", 3, 8.0, 1000);
    kivLine_C* x = Timed(L"two", 3, 9.0, 2000);
    std::vector<kivWayPoint_C*> xw = Chain(x);
    ASSERT_NE(AppendVP(project.get(), r, L"r", Chain(r)[1]), nullptr);
    // X's chain x2(w2) x0(w0) y(w1) z(w1): out of order, two on one waypoint.
    ASSERT_NE(AppendVP(project.get(), x, L"x2", xw[2]), nullptr);
    ASSERT_NE(AppendVP(project.get(), x, L"x0", xw[0]), nullptr);
    ASSERT_NE(AppendVP(project.get(), x, L"y", xw[1]), nullptr);
    ASSERT_NE(AppendVP(project.get(), x, L"z", xw[1]), nullptr);
    const uint32_t vps = db->CountObj(kivTypeVP);

    utList_C<kivLine_C> list;
    list.AddTail(x);
    list.AddTail(r);
    ASSERT_EQ(r, kivLine_C::MergeLines(list));
    const uint32_t rId = r->GetID();
    Reopen();
    // Merging, unlike splitting, puts the view points in waypoint order: x0 on w0, then y and z on
    // w1 in their chain order, then x2 on w2. They follow r because its line starts earlier.
    EXPECT_EQ(L"rx0yzx2", StoredChain(rId));
    EXPECT_EQ(vps, db->CountObj(kivTypeVP)) << "no view point is deleted with X's shell";
}

TEST_F(LineOpsTest, DeletingWithObjectsTakesThePOIs)
{
    kivLine_C* line = MakeLine(5);
    std::vector<kivWayPoint_C*> w = Chain(line);
    kivPOI_C* p1 =
        kivPOI_C::CreatePOI(project.get(), L"p1", type, kivPoint_C(), kivGeoPoint_C(8, 47, 0), nullptr, false);
    kivPOI_C* p2 =
        kivPOI_C::CreatePOI(project.get(), L"p2", type, kivPoint_C(), kivGeoPoint_C(8, 47, 0), nullptr, false);
    // The view points are what ties p1 and p2 to the line, so DeleteLine(true) has a way to reach
    // them.
    kivVP_C::CreateVPAt(project.get(), L"a", nullptr, line, p1, w[1]);
    kivVP_C::CreateVPAt(project.get(), L"b", nullptr, line, p2, w[3]);
    kivVStyle_C::CreateObjStyle(project.get(), line);
    line->SetTime(7, 8);
    const uint32_t id = line->GetID();
    ASSERT_TRUE(line->DeleteLine(true));
    EXPECT_TRUE(p1->IsDeleted());
    EXPECT_TRUE(p2->IsDeleted());
    EXPECT_EQ(db->CountObj(kivTypeWP), 0u);
    EXPECT_EQ(db->CountObj(kivTypeVP), 0u);
    EXPECT_EQ(db->CountObj(kivTypeVStyle), 0u);
    EXPECT_EQ(db->CountObj(kivTypeVSTag), 0u);
    EXPECT_EQ(project->GetRootNode()->GetChildCount(), 0);
    // A line that reuses the id does not inherit the old start time.
    kivLine_C* again = NewLine();
    // The check on the time proves something only if the id really is reused, so the test stops
    // here if it is not.
    ASSERT_EQ(again->GetID(), id);
    uint32_t h, l;
    EXPECT_FALSE(again->GetTime(h, l));

    kivLine_C* keep = MakeLine(3);
    kivPOI_C* p3 =
        kivPOI_C::CreatePOI(project.get(), L"p3", type, kivPoint_C(), kivGeoPoint_C(8, 47, 0), nullptr, false);
    kivVP_C::CreateVPAt(project.get(), L"c", nullptr, keep, p3, keep->GetFirstWP());
    ASSERT_TRUE(keep->DeleteLine(false));
    EXPECT_FALSE(p3->IsDeleted());
}

TEST_F(LineOpsTest, ChangingTheTypeKeepsMatchingValues)
{
    // B and D are children of A. A defines Driver, B defines Cost and Note, and D has a Cost of
    // its own. The line starts as B with three values, and each SetType works on what the last one
    // left: 2, 1, 1 and 0 values.
    kivType_C* a = kivType_C::CreateType(project.get(), L"A", L"a", nullptr, nullptr, 0, false);
    kivType_C* b = kivType_C::CreateType(project.get(), L"B", L"b", a, nullptr, 0, false);
    kivType_C* d = kivType_C::CreateType(project.get(), L"D", L"d", a, nullptr, 0, false);
    kivValD_C* da = kivValD_C::CreateValD(project.get(), L"Driver", a, kivTypeLine, nullptr, false);
    kivValD_C* db1 = kivValD_C::CreateValD(project.get(), L"Cost", b, kivTypeLine, nullptr, false);
    kivValD_C* db2 = kivValD_C::CreateValD(project.get(), L"Note", b, kivTypeLine, nullptr, false);
    kivValD_C* dd = kivValD_C::CreateValD(project.get(), L"Cost", d, kivTypeLine, nullptr, false);
    kivLine_C* line = kivLine_C::CreateLine(project.get(), L"t", b, nullptr, nullptr);
    kivVal_C::CreateVal(project.get(), L"Ann", line, da);
    kivVal_C* cost = kivVal_C::CreateVal(project.get(), L"12", line, db1);
    kivVal_C::CreateVal(project.get(), L"x", line, db2);

    // To a sibling: the equal definition takes the value, the other goes.
    ASSERT_TRUE(line->SetType(d));
    EXPECT_EQ(line->GetTypeID(), d->GetID());
    EXPECT_EQ(cost->GetValD(), dd);
    utList_C<kivVal_C> vals;
    EXPECT_EQ(line->GetValues(vals, nullptr), 2);
    utList_C<kivVal_C> own;
    EXPECT_EQ(line->GetValues(own, d), 1);

    // To the parent: the child's own values go, the parent's stay.
    ASSERT_TRUE(line->SetType(a));
    utList_C<kivVal_C> left;
    EXPECT_EQ(line->GetValues(left, nullptr), 1);
    EXPECT_STREQ(left.GetHead()->GetText(), L"Ann");
    // Down again: nothing changes.
    ASSERT_TRUE(line->SetType(b));
    utList_C<kivVal_C> same;
    EXPECT_EQ(line->GetValues(same, nullptr), 1);
    // To no type: every value goes.
    ASSERT_TRUE(line->SetType(nullptr));
    utList_C<kivVal_C> gone;
    EXPECT_EQ(line->GetValues(gone, nullptr), 0);
}

} // namespace

namespace
{

// The log's record is written before its waypoint's: each waypoint must
// still come back from the file with its own log, and a refused waypoint
// must leave no live log behind.
TEST_F(LineOpsTest, LoggedWaypointsComeBackWithTheirLogsAndARefusedOneLeavesNone)
{
    kivLine_C* line = Timed(L"Logged", 5, 8.0, 1714552200);
    kivLine_C* group = kivLine_C::CreateGroupLine(project.get(), L"G", nullptr, nullptr);
    // A group line takes no waypoints, so the call returns null, and the count below must stay at
    // the 5 logs of the other line.
    EXPECT_EQ(kivWayPoint_C::InsertWPWithLog(project.get(), group, kivPoint_C(), kivGeoPoint_C(8, 47, 100), nullptr,
                                             nullptr, 1, 2, 30.0),
              nullptr);
    EXPECT_EQ(db->CountObj(kivTypeGPSLog), 5u);
    const uint32_t lineId = line->GetID();
    Reopen();
    line = static_cast<kivLine_C*>(db->GetObj(kivTypeLine, lineId));
    ASSERT_NE(line, nullptr);
    std::vector<kivWayPoint_C*> wps = Chain(line);
    ASSERT_EQ(wps.size(), 5u);
    EXPECT_EQ(db->CountObj(kivTypeGPSLog), 5u);
    for (size_t i = 0; i < wps.size(); ++i)
    {
        uint32_t h = 0, l = 0;
        double speed = 0;
        ASSERT_TRUE(wps[i]->GetGPSLog(h, l, speed)) << i;
        // The two halves form a Windows file time in 100 ns ticks. Dividing by 10000000 gives
        // seconds, and 11644473600 is the distance from its epoch to the Unix one; waypoint 2 must
        // come out as 1714552220.
        uint64_t ft = ((uint64_t)h << 32) | l;
        EXPECT_EQ(ft / 10000000ULL - 11644473600ULL, 1714552200ULL + i * 10) << i;
        EXPECT_EQ(speed, 10.0) << i;
    }
}

} // namespace

namespace
{

// A batch deletes what one-by-one deletes would: the same chain, ends, logs
// and view points, and the links reach the file.
TEST_F(LineOpsTest, DeletingABatchLeavesWhatDeletingOneByOneLeaves)
{
    // Covers the head (0, 1, 2), the tail (18, 19), a run inside (7 to 10) and lone waypoints (5,
    // 14). These 11 of 20 leave 9: 3, 4, 6, 11, 12, 13, 15, 16 and 17.
    const std::vector<int> doomed = {0, 1, 2, 5, 7, 8, 9, 10, 14, 18, 19};
    auto build = [this](const wchar_t* name)
    {
        kivLine_C* line = Timed(name, 20, 8.0, 1714552200);
        std::vector<kivWayPoint_C*> c = Chain(line);
        // Waypoints 1 and 8 are deleted later and take their view points along, so just the one on
        // 12 is left.
        for (int i : {1, 8, 12})
            EXPECT_NE(kivVP_C::CreateVPAt(project.get(), L"vp", nullptr, line, nullptr, c[i]), nullptr);
        return line;
    };
    kivLine_C* batch = build(L"Batch");
    kivLine_C* single = build(L"Single");
    std::vector<kivWayPoint_C*> b = Chain(batch), s = Chain(single), gone;
    for (int i : doomed)
    {
        gone.push_back(b[i]);
        // Both chains were read before the first delete, so index i names the same position on
        // both lines throughout; a chain read anew after a delete would be shifted.
        EXPECT_TRUE(s[i]->DeleteWP());
    }
    EXPECT_EQ(kivWayPoint_C::DeleteWPs(gone.data(), (int)gone.size()), (int)doomed.size());
    const uint32_t ids[2] = {batch->GetID(), single->GetID()};
    Reopen();
    kivLine_C* lines[2];
    for (int k = 0; k < 2; ++k)
        lines[k] = static_cast<kivLine_C*>(db->GetObj(kivTypeLine, ids[k]));
    ASSERT_TRUE(lines[0] && lines[1]);
    EXPECT_EQ(Lons(lines[0]), Lons(lines[1]));
    EXPECT_EQ(Chain(lines[0]).size(), 20u - doomed.size());
    std::vector<kivVP_C*> vps[2];
    for (int k = 0; k < 2; ++k)
    {
        lines[k]->GetVPChain(vps[k]);
        uint32_t h = 0, l = 0;
        double speed;
        EXPECT_TRUE(lines[k]->GetLastWP()->GetGPSLog(h, l, speed));
    }
    ASSERT_EQ(vps[0].size(), 1u);
    ASSERT_EQ(vps[1].size(), 1u);
    EXPECT_EQ(vps[0][0]->GetWP()->fLongitude, vps[1][0]->GetWP()->fLongitude);
    // Two lines with 9 waypoints each make 18 logs; a log that outlived its waypoint would raise
    // the count.
    EXPECT_EQ(db->CountObj(kivTypeGPSLog), 2 * (20u - doomed.size()));
    EXPECT_EQ(lines[0]->GetFirstWP()->fLongitude, lines[1]->GetFirstWP()->fLongitude);
    EXPECT_EQ(lines[0]->GetLastWP()->fLongitude, lines[1]->GetLastWP()->fLongitude);
}

} // namespace
