/*
 * Thins a recorded line in passes over slow stretches, speed spikes, jumps away and back, and
 * point clouds around a stop. The passes write marks into arrays of records, and DeleteMarked
 * turns the marks into a count and, with act, into one deletion. What a mark means differs from
 * pass to pass, so RunPointFilters has the shared records refreshed between its filters.
 * RemoveNoSpeedPoints thins the slow stretches first, recomputes the levels that the stop pass
 * reads, and then runs the point filters.
 */
#include "TrackFilter.h"

#include <afx.h>

#include <vector>

#include "SportTypes.h"
#include "TrackPoints.h"
#include "kivDB.h"
#include "kivObj.h"
#include "kivProject.h"

namespace
{
const LONGLONG kSpikeSpread = 1200000000LL;   // 120 s
const LONGLONG kExcursionSpan = 6000000000LL; // 600 s
const LONGLONG kLookAhead = 600000000LL;      // 60 s
const LONGLONG kMarkedStop = 9000000000LL;    // 15 min
const LONGLONG kOneMinute = 600000000LL;

// The record array of a line, freed when it goes out of scope.
class Records
{
public:
    explicit Records(kivLine_C* line) : m_line(line), m_pts(BuildTrackPoints(line, m_n)) {}
    ~Records() { FreeTrackPoints(m_pts); }
    Records(const Records&) = delete;
    Records& operator=(const Records&) = delete;
    int Count() const { return m_n; }
    TrackPoint& operator[](int i) { return m_pts[i]; }

    // Ready for the next filter: built again from the line after a filter
    // deleted waypoints; otherwise the same records with their marks
    // cleared, since building them is most of a filter's cost.
    void Refresh(bool deleted)
    {
        if (deleted)
        {
            FreeTrackPoints(m_pts);
            m_pts = BuildTrackPoints(m_line, m_n);
            return;
        }
        for (int i = 0; i < m_n; ++i)
            m_pts[i].mark = 0;
    }

private:
    kivLine_C* m_line;
    // Must stay declared before m_pts: members are initialized in declaration order, and the other
    // way round this 0 would overwrite the count stored by BuildTrackPoints.
    int m_n = 0;
    TrackPoint* m_pts;
};

double Dist(const TrackPoint& a, const TrackPoint& b)
{
    return kivGeoDistance(a.waypoint->fLongitude, a.waypoint->fLatitude, b.waypoint->fLongitude, b.waypoint->fLatitude);
}

// The standstill pass reads only each waypoint's speed; the full records
// (distances, smoothed heights, grades) would be worked out for nothing.
class Speeds
{
public:
    struct Rec
    {
        kivWayPoint_C* waypoint;
        double speed;
        int mark;
    };

    // The speed of a waypoint without a log is the last logged one before
    // it (0 before the first), as in the records of the trip.
    explicit Speeds(kivLine_C* line)
    {
        std::vector<kivWayPoint_C*> wps;
        if (line)
            line->GetWPList(wps, -1);
        m_recs.reserve(wps.size());
        double speed = 0;
        for (kivWayPoint_C* wp : wps)
        {
            uint32_t h, l;
            double s;
            if (wp->GetGPSLog(h, l, s))
                speed = s;
            m_recs.push_back({wp, speed, 0});
        }
    }
    int Count() const { return (int)m_recs.size(); }
    Rec& operator[](int i) { return m_recs[i]; }

private:
    std::vector<Rec> m_recs;
};

// Counts the records that pass the test and, with act, deletes their
// waypoints in one batch.
template <class Recs, class Test> int DeleteMarked(Recs& r, bool act, Test marked)
{
    // Once the batch is deleted, the records still hold pointers to its waypoints, so a caller
    // that goes on must rebuild them.
    std::vector<kivWayPoint_C*> doomed;
    for (int i = 0; i < r.Count(); ++i)
        if (marked(r[i]))
            doomed.push_back(r[i].waypoint);
    if (act)
        kivWayPoint_C::DeleteWPs(doomed.data(), (int)doomed.size());
    return (int)doomed.size();
}

// Returns null with nothing created when the line has no project or no place mark type is found.
// Position and, if logged, time come from wp.
kivPOI_C* CreateStopMark(kivLine_C* line, kivWayPoint_C* wp, LONGLONG duration)
{
    kivDB_C* db = line->GetDB();
    kivProject_C* project = db ? db->GetOwner() : nullptr;
    if (!project)
        return nullptr;
    kivType_C* type = GetPlaceMarkTypeOf(project);
    if (!type)
        return nullptr;
    int minutes = (int)(duration / kOneMinute);
    CString name;
    if (minutes < 60)
        name.Format(L"Stop for %dmins", minutes);
    else
        name.Format(L"Stop for %dhr%dmins", minutes / 60, minutes % 60);
    kivPOI_C* poi = kivPOI_C::CreatePOI(project, name, type, kivPoint_C(-1, -1), wp->GetGeoPoint(), nullptr, false);
    if (!poi)
        return nullptr;
    if (kivVStyle_C* style = kivVStyle_C::CreateObjStyle(project, poi))
        style->SetIconName(L"push_to_log.png");
    uint32_t h, l;
    double speed;
    if (wp->GetGPSLog(h, l, speed))
        poi->SetTime(h, l);
    kivVP_C::CreateVP(project, name, nullptr, line, poi, wp, nullptr);
    return poi;
}

// Marks records reached far faster than their logged speed explains, then joins marks that lie
// close in time.
int SpeedSpikes(Records& r, bool act)
{
    const int n = r.Count();
    for (int i = 1; i < n; ++i)
    {
        double dt = (double)((r[i].elapsed - r[i - 1].elapsed) / 10000000LL) / 3600.0;
        double dd = r[i].distance - r[i - 1].distance;
        // A speed of zero is taken as 2 km/h, so the limits stay above zero. With 12 km/h logged,
        // 0.4 km in 10 s is 144 km/h, more than 10 * 12: marked.
        double s = r[i].speed > 0 ? r[i].speed : 2.0;
        double v = dd / dt; // infinite for a zero step
        if ((dd > 0.3 && v > 10 * s) || (dd > 0.6 && v > 8 * s))
            r[i].mark = 1;
    }
    // m is the previous marked record, at first record 0. Marks at 5 and 9 less than 120 s apart
    // turn 5 to 8 into 2, 9 keeps its 1, and all five go.
    int m = 0;
    for (int i = 1; i < n; ++i)
    {
        if (!r[i].mark)
            continue;
        LONGLONG span = r[i].elapsed - r[m].elapsed;
        if (span >= 0 && span < kSpikeSpread)
            for (int k = m; k < i; ++k)
                r[k].mark = 2;
        m = i;
    }
    return DeleteMarked(r, act, [](const TrackPoint& p) { return p.mark == 1 || p.mark == 2; });
}

// A step of more than 0.3 km marks the record it lands on. Two successive marks enclose an
// excursion when the second lands near the record before the first.
int JumpExcursions(Records& r, bool act)
{
    const int n = r.Count();
    for (int i = 0; i + 1 < n; ++i)
        if (r[i + 1].distance - r[i].distance > 0.3)
            r[i + 1].mark = 1;
    // m - 1 is the record the last jump left from. With jumps landing on 10 and 14, record 14 is
    // compared with 9; if close enough, 10 to 13 go and 14 stays, as mark 1 deletes nothing here.
    int m = 1;
    for (int i = 1; i < n - 1; ++i)
    {
        if (!r[i].mark)
            continue;
        int before = m - 1;
        LONGLONG span = r[i].elapsed - r[before].elapsed;
        if (Dist(r[before], r[i]) < 0.15 && span >= 0 && span < kExcursionSpan)
            for (int k = m; k < i; ++k)
                r[k].mark = 2;
        m = i;
    }
    return DeleteMarked(r, act, [](const TrackPoint& p) { return p.mark == 2; });
}

// Grows a cluster from each seed in turn and, if it counts as a stop, keeps the waypoint nearest
// its mean position to stand for it.
int Stops(kivLine_C* line, Records& r, utList_C<kivPOI_C>& marks, bool act)
{
    const int n = r.Count();
    // Seeds: slow points followed by four more points no faster than 8 km/h.
    for (int i = 0; i + 10 < n; ++i)
    {
        if (r[i].speed >= 8.0)
            continue;
        bool calm = true;
        for (int k = i; k <= i + 4; ++k)
            calm = calm && !(r[k].speed > 8.0);
        if (calm)
            r[i].mark = 1;
    }

    int s = 0;
    while (s < n)
    {
        if (!r[s].mark)
        {
            ++s;
            continue;
        }
        // Grow the cluster while points stay within 0.3 km of the seed, or
        // come back within a minute.
        int e = s;
        // Length of the current run above 10 km/h; a slower record resets it. The run left at the
        // end is the departure and is cut off: e = 50 and fast = 3 give E = 47.
        int fast = 0;
        while (e < n)
        {
            bool inside = Dist(r[e], r[s]) < 0.3;
            if (!inside)
            {
                bool returns = false;
                for (int k = e + 1; k < n && r[k].elapsed - r[e].elapsed <= kLookAhead; ++k)
                {
                    if (Dist(r[k], r[s]) < 0.3)
                    {
                        returns = true;
                        break;
                    }
                }
                if (!returns)
                    break;
            }
            fast = r[e].speed > 10.0 ? fast + 1 : 0;
            ++e;
        }
        const int E = e - fast;
        const int last = E - 1;
        // Without a record between s and last, the mean below would divide by zero.
        if (last <= s + 1)
        {
            ++s;
            continue;
        }
        int slow = 0, quick = 0;
        for (int k = s; k < last; ++k)
            (r[k].speed <= 1.6 ? slow : quick)++;
        double lon = 0, lat = 0;
        for (int k = s + 1; k < last; ++k)
        {
            lon += r[k].waypoint->fLongitude;
            lat += r[k].waypoint->fLatitude;
        }
        const int inner = last - s - 1;
        lon /= inner;
        lat /= inner;
        int nearCount = 0, farCount = 0, detailed = 0, p = s + 1;
        double best = -1;
        for (int k = s + 1; k < last; ++k)
        {
            double d = kivGeoDistance(r[k].waypoint->fLongitude, r[k].waypoint->fLatitude, lon, lat);
            (d < 0.1 ? nearCount : farCount)++;
            if (best < 0 || d < best)
            {
                best = d;
                p = k;
            }
            if (r[k].waypoint->GetLevel() > 15)
                ++detailed;
        }
        // Besides 16 records and 0.3 km of track, one of four signs must hold. With 45 records
        // near the mean and 4 far from it, 45 > 40 is enough.
        const double path = r[last].distance - r[s].distance;
        const bool stop =
            E - s >= 16 && path >= 0.3 && (nearCount > 10 * farCount || slow > quick || path > 1.8 || detailed > 8);
        if (!stop)
        {
            s = E;
            continue;
        }
        for (int k = s + 1; k < last; ++k)
            r[k].mark = k == p ? 0 : 2;

        // Points on the way in and out that are still 0.1 km or more from
        // the stop point survive (at most 60 on each side).
        double minD = Dist(r[s + 1], r[p]);
        // first follows the closest approach to p on the way in, lastK the one on the way out; the
        // stop's duration is the time between them.
        int first = s + 1, walked = 0;
        for (int k = s + 2; k <= p - 1; ++k)
        {
            double d = Dist(r[k], r[p]);
            if (d < minD)
            {
                minD = d;
                first = k;
            }
            if (minD < 0.1 || ++walked == 61)
                break;
            r[k].mark = 0;
        }
        minD = Dist(r[E - 2], r[p]);
        int lastK = E - 2;
        walked = 0;
        for (int k = E - 2; k >= p + 1; --k)
        {
            double d = Dist(r[k], r[p]);
            if (d < minD)
            {
                minD = d;
                lastK = k;
            }
            if (minD < 0.1 || ++walked == 61)
                break;
            r[k].mark = 0;
        }
        const LONGLONG duration = r[lastK].elapsed - r[first].elapsed;
        // A waypoint that already has a VP gets no new place mark, which matters when the filters
        // run twice.
        if (duration > kMarkedStop && act && !r[p].waypoint->GetVP())
            marks.AddTail(CreateStopMark(line, r[p].waypoint, duration));
        s = E;
    }
    return DeleteMarked(r, act, [](const TrackPoint& p) { return p.mark == 2; });
}

} // namespace

int FilterSpeedSpikes(kivLine_C* line, bool act)
{
    Records r(line);
    return SpeedSpikes(r, act);
}

int FilterJumpExcursions(kivLine_C* line, bool act)
{
    Records r(line);
    return JumpExcursions(r, act);
}

int DetectStops(kivLine_C* line, utList_C<kivPOI_C>& marks, bool act)
{
    Records r(line);
    return Stops(line, r, marks, act);
}

// The order counts: with act, later filters measure a line already rid of earlier finds. With act
// clear each sees the whole line, and a point found by two filters counts twice.
int RunPointFilters(kivLine_C* line, utList_C<kivPOI_C>& marks, bool act)
{
    Records r(line);
    int spikes = SpeedSpikes(r, act);
    r.Refresh(act && spikes > 0);
    int jumps = JumpExcursions(r, act);
    r.Refresh(act && jumps > 0);
    return spikes + jumps + Stops(line, r, marks, act);
}

// A stretch is open at the start and again after a record below 3 km/h; it closes above 16 km/h.
// The distance between the limits keeps small changes of speed from toggling it.
int RemoveNoSpeedPoints(kivLine_C* line)
{
    int count = 0;
    {
        Speeds r(line);
        const int n = r.Count();
        bool inStretch = true;
        int start = 0, last = 0;
        for (int i = 0; i < n; ++i)
        {
            const double v = r[i].speed;
            if (inStretch)
            {
                if (v <= 1.0)
                    last = i;
                if (v > 16.0)
                {
                    // Records from last on are kept as the start of the movement, with one more if
                    // it stood still: last = 8 becomes 7, and start to 6 are marked.
                    if (last > 0 && r[last - 1].speed < 0.1)
                        last = last - 1;
                    for (int k = start; k < last; ++k)
                        r[k].mark = 1;
                    inStretch = false;
                }
            }
            else if (v < 3.0 && i < n - 1)
            {
                start = last = i + 1;
                inStretch = true;
            }
        }
        // A stretch still open at the end is marked whole, not just up to last.
        if (inStretch && start < n)
            for (int k = start; k < n; ++k)
                r[k].mark = 1;
        // The first and the last waypoint always stay.
        if (n > 0)
        {
            r[0].mark = 0;
            r[n - 1].mark = 0;
        }
        count = DeleteMarked(r, true, [](const Speeds::Rec& p) { return p.mark == 1; });
    }
    // Stops reads GetLevel, so the levels must fit the thinned line before the filters run.
    kivLine_C::ComputeWPLevels(line, 0);
    utList_C<kivPOI_C> marks;
    int filtered = RunPointFilters(line, marks, true);
    // Deletions give the remaining points new neighbours and distances, so a second run can find
    // more.
    if (filtered > 0)
        RunPointFilters(line, marks, true);
    // Levels follow from the waypoints alone: unchanged ones keep theirs.
    if (filtered > 0)
        kivLine_C::ComputeWPLevels(line, 0);
    return count;
}
