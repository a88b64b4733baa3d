// Random edit sequences over several lines; after every edit each line's
// waypoint chain, record, segments, cached length and box, and view-point
// chain must agree with a brute-force reading of its waypoints.
#include <algorithm>
#include <cstdlib>
#include <random>
#include <set>

#include "GeoTestUtil.h"

namespace
{

// Picks a line, a waypoint and one of eleven cases by random number, applies the edit and compares
// what the store reports with figures worked out from the waypoints alone. Check walks one line:
// its chain, the segments laid over that chain, then length, box and view points. CheckAll runs it
// for the whole list and holds the sum of chain sizes against the number of stored waypoints, so
// the list must follow each split and merge. A line must not become empty, since a later step
// picks a waypoint from it.
class LineInvariantTest : public GeoProjectTest
{
protected:
    // Checks one line; returns its chain.
    std::vector<kivWayPoint_C*> Check(kivLine_C* line, const char* op)
    {
        SCOPED_TRACE(testing::Message() << "after " << op << " on line " << line->GetID());
        std::vector<kivWayPoint_C*> chain = Chain(line);
        EXPECT_LT(chain.size(), 100000u) << "looped chain";
        if (chain.empty())
        {
            EXPECT_EQ(line->fLstWPID, 0u);
            return chain;
        }
        EXPECT_EQ(chain.back(), line->GetLastWP());
        EXPECT_EQ(chain.back()->fNextID, 0u);
        for (kivWayPoint_C* wp : chain)
        {
            EXPECT_FALSE(wp->IsDeleted());
            EXPECT_EQ(wp->GetLineID(), line->GetID());
        }

        // Segments cover the chain in order, neighbours sharing one waypoint.
        std::vector<kivGeoNode_C*> segs = Segments(line);
        EXPECT_FALSE(segs.empty());
        // The chain index where the next segment must begin. With counts 512, 512 and 178 it goes
        // 0, 511, 1022 and ends at 1199, because a segment starts on the waypoint that closed the
        // one before.
        size_t at = 0;
        int sum = 0;
        for (size_t k = 0; k < segs.size(); ++k)
        {
            kivGeoNode_C* s = segs[k];
            EXPECT_LE(s->GetWPCount(), kivGeoNode_C::kMaxSegmentWP);
            EXPECT_GE(s->GetWPCount(), 1);
            sum += s->GetWPCount();
            // ASSERT macros need a function returning void, and this one returns the chain, so a
            // bad index is reported with ADD_FAILURE and the loop is left before the chain is read
            // out of range.
            if (at >= chain.size())
            {
                ADD_FAILURE() << "segment " << k << " beyond the chain";
                break;
            }
            EXPECT_EQ(s->GetFirstWP(), chain[at]) << "segment " << k;
            // A count of 0 in the first segment wraps this to the largest size_t, which the next
            // test catches.
            size_t end = at + (size_t)s->GetWPCount() - 1;
            if (end >= chain.size())
            {
                ADD_FAILURE() << "segment " << k << " runs past the chain";
                break;
            }
            EXPECT_EQ(s->GetLastWP(), chain[end]) << "segment " << k;
            for (size_t i = at; i <= end; ++i)
            {
                // A shared waypoint names the later segment.
                kivGeoNode_C* expect = (i == end && k + 1 < segs.size()) ? segs[k + 1] : s;
                if (chain[i]->GetSegment() != expect)
                {
                    ADD_FAILURE() << "waypoint " << i << " names the wrong segment";
                    break;
                }
            }
            at = end;
        }
        EXPECT_EQ(at, chain.size() - 1) << "segments end at the last waypoint";
        // Each boundary waypoint is counted twice: 512 + 512 + 178 - 2 = 1200.
        EXPECT_EQ(sum - (int)(segs.size() - 1), (int)chain.size());
        EXPECT_EQ(line->GetWPCount(), (int)chain.size());

        // Cached length and boxes.
        double brute = BruteLength(chain);
        EXPECT_NEAR(line->GetLength(), brute, 1e-9 * std::max(1.0, brute));
        kivGeoRect_C box, tight;
        for (kivWayPoint_C* wp : chain)
            tight.Extend(wp->fLongitude, wp->fLatitude);
        // The result is not checked, as a line of one waypoint has no area. The corners are
        // compared exactly because they are waypoint coordinates, not sums.
        line->GetBoundingBox(box);
        EXPECT_EQ(box.GetMin().x, tight.GetMin().x);
        EXPECT_EQ(box.GetMin().y, tight.GetMin().y);
        EXPECT_EQ(box.GetMax().x, tight.GetMax().x);
        EXPECT_EQ(box.GetMax().y, tight.GetMax().y);
        size_t mid = chain.size() / 2;
        std::vector<kivWayPoint_C*> head(chain.begin(), chain.begin() + (long)mid + 1);
        EXPECT_NEAR(line->GetDistanceToWP(chain[mid]), BruteLength(head), 1e-9 * std::max(1.0, brute));

        // View points: one chain, all of this line, naming its waypoints.
        std::set<kivVP_C*> onChain;
        kivVP_C* last = nullptr;
        // The cap ends the walk if the links form a loop; the failed insert below then reports it.
        for (kivVP_C* vp = line->GetFirstVP(); vp && onChain.size() < 10000; vp = vp->GetNext())
        {
            EXPECT_TRUE(onChain.insert(vp).second) << "looped view points";
            EXPECT_EQ(vp->GetLineID(), line->GetID());
            kivWayPoint_C* wp = vp->GetWP();
            EXPECT_TRUE(wp && wp->GetLineID() == line->GetID()) << "view point " << vp->GetID();
            last = vp;
        }
        EXPECT_EQ(last, line->GetLastVP());
        utList_C<kivVP_C> byParent;
        EXPECT_EQ(line->GetVPList(byParent), (int)onChain.size());
        return chain;
    }

    void CheckAll(std::vector<kivLine_C*>& lines, const char* op)
    {
        // A waypoint left behind by an edit raises the stored count above this sum; one reached
        // from two lines raises the sum.
        size_t total = 0;
        for (kivLine_C* l : lines)
            total += Check(l, op).size();
        // Every live waypoint sits on one of the lines.
        EXPECT_EQ(db->CountObj(kivTypeWP), total) << "after " << op;
    }

    kivLine_C* TimedLine(int n, double lon0, int64_t t0)
    {
        kivLine_C* line = NewLine();
        for (int i = 0; i < n; ++i)
            Append(line, lon0 + i * 0.0003, 47.0 + 0.002 * std::sin(i * 0.05), t0 + i);
        uint32_t h, l;
        double speed;
        line->GetFirstWP()->GetGPSLog(h, l, speed);
        // The start time comes from the first waypoint's log; MergeLines puts lines in order of
        // this time.
        line->SetTime(h, l);
        return line;
    }
};

class LineInvariantSeeds : public LineInvariantTest, public ::testing::WithParamInterface<unsigned>
{
};

TEST_P(LineInvariantSeeds, RandomEditsKeepEveryCacheTrue)
{
    // The sizes give three, two and one segments to begin with (1100 is 512 + 512 + 78 - 2), so
    // there are shared waypoints to edit from the first step.
    std::vector<kivLine_C*> lines = {TimedLine(1100, 8.0, 1000000), TimedLine(600, 9.0, 2000000),
                                     TimedLine(40, 10.0, 3000000)};
    for (kivLine_C* l : lines)
    {
        std::vector<kivWayPoint_C*> c = Chain(l);
        // Indexes 5, 102, 199 and so on: 12 view points on the first line, 7 on the second, 1 on
        // the third.
        for (size_t i = 5; i < c.size(); i += 97)
            ASSERT_NE(kivVP_C::CreateVPAt(project.get(), L"vp", nullptr, l, nullptr, c[i]), nullptr);
    }
    CheckAll(lines, "setup");
    std::mt19937 rng(GetParam());
    int steps = 400;
    // A value of 0, or text that atoi cannot read, skips the edits and leaves the setup and reopen
    // checks.
    if (const char* env = std::getenv("ZV_GEO_STEPS"))
        steps = std::atoi(env);
    auto pick = [&rng](size_t n) { return (size_t)(rng() % n); };
    // The remainder is 0..2000, so the shift is -0.01 to 0.01 degrees.
    auto jitter = [&rng]() { return ((int)(rng() % 2001) - 1000) * 1e-5; };

    // Stops after the first step that fails, since a broken line would go on failing and hide
    // which edit broke it.
    for (int step = 0; step < steps && !HasFailure(); ++step)
    {
        kivLine_C* line = lines[pick(lines.size())];
        // pick takes a remainder, so the chain must not be empty. The cases keep to that: deletes
        // leave at least three waypoints, and a split leaves one or more on both sides.
        std::vector<kivWayPoint_C*> c = Chain(line);
        kivWayPoint_C* wp = c[pick(c.size())];
        kivGeoPoint_C to(wp->fLongitude + jitter(), wp->fLatitude + jitter(), 0);
        const char* op = "";
        std::string detail;
        switch (rng() % 11)
        {
        case 0:
            op = "add at head";
            ASSERT_NE(kivWayPoint_C::AddWP(project.get(), line, kivPoint_C(), to, nullptr, 0, 0, 0, 0, 1, true),
                      nullptr);
            break;
        case 1:
        case 2:
            op = "insert after";
            ASSERT_NE(kivWayPoint_C::InsertWP(project.get(), line, kivPoint_C(), to, nullptr, wp, 0, 0, 0, 0, 0, false),
                      nullptr);
            break;
        case 3:
            op = "append";
            ASSERT_NE(Append(line, to.x, to.y), nullptr);
            break;
        case 4:
            op = "delete";
            if (c.size() > 3)
            {
                EXPECT_TRUE(wp->DeleteWP());
            }
            break;
        case 5:
        {
            op = "delete a run";
            size_t at = std::find(c.begin(), c.end(), wp) - c.begin();
            // A run of 1 to 20, cut at the chain's end: from index 38 of 40 at most 2.
            size_t n = std::min(1 + pick(20), c.size() - at);
            if (c.size() - n >= 3)
            {
                EXPECT_EQ(kivWayPoint_C::DeleteWPs(&c[at], (int)n), (int)n);
            }
            break;
        }
        case 6:
        {
            op = "move";
            // Only waypoints without view points: the view-point chain
            // follows the waypoint order.
            utList_C<kivVP_C> vps;
            kivWayPoint_C* pred = pick(10) == 0 ? nullptr : c[pick(c.size())];
            if (wp->GetVPList(vps) == 0 && pred != wp && c.size() > 1)
            {
                auto at = [&c](kivWayPoint_C* w)
                { return w ? (long)(std::find(c.begin(), c.end(), w) - c.begin()) : -1L; };
                detail =
                    std::to_string(at(wp)) + " after " + std::to_string(at(pred)) + " of " + std::to_string(c.size());
                EXPECT_TRUE(wp->MoveWP(pred));
            }
            break;
        }
        case 7:
        case 8:
            op = "move position";
            wp->SetGeoPoint(to);
            break;
        case 9:
            op = "split";
            if (wp != c.back() && lines.size() < 6)
            {
                kivLine_C* nl = nullptr;
                ASSERT_TRUE(kivLine_C::SplitAtWP(wp, &nl));
                // The new half joins the list; otherwise its waypoints would count as strays in
                // CheckAll.
                lines.push_back(nl);
            }
            break;
        case 10:
            op = "merge";
            // Merging needs three lines or more, so at least two remain; with fewer the turn goes
            // to a new view point.
            if (lines.size() > 2)
            {
                size_t a = pick(lines.size()), b = pick(lines.size());
                // This leaves the switch, not the loop, so the lines are still checked.
                if (a == b)
                    break;
                utList_C<kivLine_C> two;
                two.AddTail(lines[a]);
                two.AddTail(lines[b]);
                kivLine_C* r = kivLine_C::MergeLines(two);
                ASSERT_TRUE(r == lines[a] || r == lines[b]);
                kivLine_C* gone = r == lines[a] ? lines[b] : lines[a];
                EXPECT_TRUE(gone->IsDeleted());
                lines.erase(std::find(lines.begin(), lines.end(), gone));
            }
            else
            {
                op = "create view point";
                kivVP_C::CreateVPAt(project.get(), L"vp", nullptr, line, nullptr, wp);
            }
            break;
        }
        // Stands outside the switch and before CheckAll, so the trace is still in scope when a
        // check fails.
        SCOPED_TRACE(testing::Message() << "step " << step << ": " << detail);
        CheckAll(lines, op);
    }

    // Everything survives a save and a fresh open.
    std::vector<uint32_t> ids;
    std::vector<double> lengths;
    for (kivLine_C* l : lines)
    {
        // The pointers are not used past Reopen, so ids and lengths are carried over as plain
        // values.
        ids.push_back(l->GetID());
        lengths.push_back(l->GetLength());
    }
    Reopen();
    lines.clear();
    for (size_t i = 0; i < ids.size(); ++i)
    {
        lines.push_back(static_cast<kivLine_C*>(db->GetObj(kivTypeLine, ids[i])));
        EXPECT_NEAR(lines.back()->GetLength(), lengths[i], 1e-9 * std::max(1.0, lengths[i]));
    }
    CheckAll(lines, "reopen");
}

unsigned SeedsFromEnvironment(unsigned i)
{
    // With the variable set to 100 the three runs get 100, 101 and 102; text that is no number
    // counts as 0.
    const char* env = std::getenv("ZV_GEO_SEED0");
    return (env ? (unsigned)std::atoi(env) : 20240611u) + i;
}

INSTANTIATE_TEST_SUITE_P(Seeds, LineInvariantSeeds,
                         ::testing::Values(SeedsFromEnvironment(0), SeedsFromEnvironment(1), SeedsFromEnvironment(2)));

} // namespace
