// Simplification levels of a line's waypoints: one Douglas-Peucker pass
// over the positions, then each waypoint's significance against the table
// of tolerances.
#include <emmintrin.h>

#include <cmath>
#include <vector>

#include "kivGeoNode.h"
#include "kivStoreInt.h"

using namespace kivInt;

namespace
{

// Deviations at or below this (degrees) do not split a span.
const double kSplitThreshold = 4e-5;

struct Span_S
{
    uint32_t a;
    uint32_t b;
};

// Spans still to examine, first in first out. Spans are index pairs into the
// walked chain, kept in one growing array: no allocation per split.
class kivLevelQueue
{
public:
    void Push(uint32_t a, uint32_t b) { m_spans.push_back({a, b}); }
    bool IsEmpty() const { return m_head == m_spans.size(); }
    Span_S Pop() { return m_spans[m_head++]; }

private:
    std::vector<Span_S> m_spans;
    size_t m_head = 0;
};

// The pass reads positions from a packed copy: walking the waypoint records
// themselves costs a cache miss per point and level of the pass.
struct Pos_S
{
    double lat;
    double lon;
};

// Plain planar measures in degrees.
double SquaredDistance(const Pos_S& a, const Pos_S& b)
{
    double dy = b.lat - a.lat;
    double dx = b.lon - a.lon;
    return dy * dy + dx * dx;
}

double SquaredPlanar(double lat1, double lon1, double lat2, double lon2)
{
    double dy = lat2 - lat1, dx = lon2 - lon1;
    return dy * dy + dx * dx;
}

// The square of the point's distance from the chord, before its root.
double SquaredSegmentDistance(const Pos_S& w, const Pos_S& a, const Pos_S& b, double len2)
{
    if ((a.lat == b.lat && a.lon == b.lon) || len2 <= 0)
        return SquaredPlanar(w.lat, w.lon, a.lat, a.lon);
    double t = ((w.lat - a.lat) * (b.lat - a.lat) + (w.lon - a.lon) * (b.lon - a.lon)) / len2;
    if (t <= 0)
        return SquaredPlanar(w.lat, w.lon, a.lat, a.lon);
    if (t >= 1)
        return SquaredPlanar(w.lat, w.lon, b.lat, b.lon);
    return SquaredPlanar(w.lat, w.lon, a.lat + t * (b.lat - a.lat), a.lon + t * (b.lon - a.lon));
}

// SquaredSegmentDistance of two neighbouring points at once, for a chord of
// some length: the same operations in the same order, so the squares come
// out the same to the bit.
__m128d SquaredChordDistance2(const Pos_S* w, const Pos_S& a, const Pos_S& b, double len2)
{
    const __m128d p0 = _mm_loadu_pd(&w[0].lat), p1 = _mm_loadu_pd(&w[1].lat);
    const __m128d wLat = _mm_unpacklo_pd(p0, p1), wLon = _mm_unpackhi_pd(p0, p1);
    const __m128d aLat = _mm_set1_pd(a.lat), aLon = _mm_set1_pd(a.lon);
    const __m128d bLat = _mm_set1_pd(b.lat), bLon = _mm_set1_pd(b.lon);
    const __m128d dLat = _mm_sub_pd(bLat, aLat), dLon = _mm_sub_pd(bLon, aLon);
    const __m128d t =
        _mm_div_pd(_mm_add_pd(_mm_mul_pd(_mm_sub_pd(wLat, aLat), dLat), _mm_mul_pd(_mm_sub_pd(wLon, aLon), dLon)),
                   _mm_set1_pd(len2));
    auto planar = [&](__m128d lat, __m128d lon)
    {
        const __m128d dy = _mm_sub_pd(lat, wLat), dx = _mm_sub_pd(lon, wLon);
        return _mm_add_pd(_mm_mul_pd(dy, dy), _mm_mul_pd(dx, dx));
    };
    const __m128d toA = planar(aLat, aLon), toB = planar(bLat, bLon);
    const __m128d toFoot = planar(_mm_add_pd(aLat, _mm_mul_pd(t, dLat)), _mm_add_pd(aLon, _mm_mul_pd(t, dLon)));
    // t <= 0 first, then t >= 1, as the scalar tests (neither holds for NaN).
    const __m128d before = _mm_cmple_pd(t, _mm_setzero_pd()), after = _mm_cmpge_pd(t, _mm_set1_pd(1.0));
    const __m128d beyond = _mm_or_pd(_mm_and_pd(after, toB), _mm_andnot_pd(after, toFoot));
    return _mm_or_pd(_mm_and_pd(before, toA), _mm_andnot_pd(before, beyond));
}

// Marks the point farthest from the span's chord with its deviation and
// queues the two halves, unless every point lies within the threshold.
void SplitSpan(const std::vector<Pos_S>& pos, std::vector<double>& value, Span_S span, kivLevelQueue& queue)
{
    const Pos_S& a = pos[span.a];
    const Pos_S& b = pos[span.b];
    const double len2 = SquaredDistance(a, b);
    double best = 0.0;
    double bestSquared = 0.0;
    uint32_t chosen = 0;
    // Only a larger square can have a larger root, so most points need no
    // root; the roots still decide, since two squares can share one and the
    // first of such points must stay the chosen one.
    auto consider = [&](uint32_t i, double s)
    {
        if (!(s > bestSquared))
            return;
        double d = std::sqrt(s);
        if (d > best)
        {
            best = d;
            bestSquared = s;
            chosen = i;
        }
    };
    uint32_t i = span.a + 1;
    // A long log spends most of the pass here: two points per step.
    if (!((a.lat == b.lat && a.lon == b.lon) || len2 <= 0))
    {
        for (; i + 1 < span.b; i += 2)
        {
            double s[2];
            _mm_storeu_pd(s, SquaredChordDistance2(&pos[i], a, b, len2));
            consider(i, s[0]);
            consider(i + 1, s[1]);
        }
    }
    for (; i < span.b; ++i)
        consider(i, SquaredSegmentDistance(pos[i], a, b, len2));
    if (best > kSplitThreshold)
    {
        value[chosen] = best;
        queue.Push(span.a, chosen);
        queue.Push(chosen, span.b);
    }
}

// Sets the line's flag of each sensor field the waypoint has a value in.
void SetDataFlags(kivLine_C* line, const kivWayPoint_C* wp)
{
    if (wp->fBPM != 0)
        line->m_bHasBPM = 1;
    if (wp->fRPM != 0)
        line->m_bHasRPM = 1;
    if (wp->fRPMSpeed != 0)
        line->m_bHasRPMSpeed = 1;
    if (wp->fMBarAlti != 0)
        line->m_bHasMBarAlti = 1;
}

} // namespace

void kivLine_C::ComputeWPLevels(kivLine_C* line, int mode)
{
    kivDB_C* db = DBOf(line);
    if (!db || !line->GetProject())
        return;
    kivWayPoint_C* first = line->GetFirstWP();
    kivWayPoint_C* last = line->GetLastWP();
    if (!first || !last || first->GetNext() == last)
        return;
    if (first == last)
    {
        // A lone waypoint has nothing to split, yet the line's flags and its
        // level are set anew from it.
        line->m_bHasMBarAlti = line->m_bHasRPM = line->m_bHasRPMSpeed = line->m_bHasBPM = 0;
        first->SetLevel(0);
        kivProject_C::GetLevelTable(mode);
        SetDataFlags(line, first);
        return;
    }

    // One walk of the chain; the pass then works on positions in the array.
    std::vector<kivWayPoint_C*> wps;
    uint32_t limit = WalkLimit(db, kivTypeWP);
    for (kivWayPoint_C* wp = first; wp && limit; wp = wp->GetNext(), --limit)
    {
        wps.push_back(wp);
        if (wp == last)
            break;
    }
    if (wps.size() < 3)
        return;

    std::vector<Pos_S> pos(wps.size());
    for (size_t i = 0; i < wps.size(); ++i)
        pos[i] = {wps[i]->fLatitude, wps[i]->fLongitude};
    // Every inner point is examined in the first span and ends with 0 or
    // the deviation at which it split a span.
    std::vector<double> value(wps.size(), 0.0);
    {
        kivLevelQueue queue;
        queue.Push(0, (uint32_t)wps.size() - 1);
        while (!queue.IsEmpty())
            SplitSpan(pos, value, queue.Pop(), queue);
    }
    for (size_t i = 1; i + 1 < wps.size(); ++i)
        wps[i]->SetLevelValue(value[i]);

    line->m_bHasMBarAlti = line->m_bHasRPM = line->m_bHasRPMSpeed = line->m_bHasBPM = 0;
    first->SetLevel(0);
    last->SetLevel(0);
    const double* table = kivProject_C::GetLevelTable(mode);

    auto flags = [line](const kivWayPoint_C* wp) { SetDataFlags(line, wp); };
    auto levelOf = [table](double s)
    {
        if (!(s > 0))
            return -1;
        int n = 0;
        while (n < kivProject_C::kLevelCount && table[n] > s)
            ++n;
        return n;
    };

    kivGeoNode_C* node = line->GetGeoNode();
    if (node && node->GetFirstChild())
    {
        for (kivGeoNode_C* seg = node->GetFirstChild(); seg; seg = seg->GetNextSibling())
        {
            int steps = seg->GetWPCount();
            for (kivWayPoint_C* wp = seg->GetFirstWP(); wp && steps > 0; wp = wp->GetNext(), --steps)
            {
                flags(wp);
                if (wp == first)
                    continue;
                if (wp == seg->GetFirstWP())
                {
                    wp->SetLevel(0);
                    continue;
                }
                if (wp == last || wp == seg->GetLastWP())
                    break;
                wp->SetLevel(levelOf(wp->GetLevelValue()));
            }
        }
    }
    else
    {
        // No segments (a line outside the tree): one run.
        for (size_t i = 0; i < wps.size(); ++i)
        {
            flags(wps[i]);
            if (i != 0 && i + 1 != wps.size())
                wps[i]->SetLevel(levelOf(wps[i]->GetLevelValue()));
        }
    }
}

double kivWayPoint_C::SquaredDistance(const kivWayPoint_C& a, const kivWayPoint_C& b)
{
    return ::SquaredDistance({a.fLatitude, a.fLongitude}, {b.fLatitude, b.fLongitude});
}

double kivWayPoint_C::SegmentDistance(const kivWayPoint_C& w, const kivWayPoint_C& a, const kivWayPoint_C& b,
                                      double len2)
{
    return std::sqrt(SquaredSegmentDistance({w.fLatitude, w.fLongitude}, {a.fLatitude, a.fLongitude},
                                            {b.fLatitude, b.fLongitude}, len2));
}
