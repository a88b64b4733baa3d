// Simplification levels of a line's waypoints: one Douglas-Peucker pass
// over the positions, then each waypoint's significance against the table
// of tolerances.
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

// Marks the waypoint farthest from the span's chord with its deviation and
// queues the two halves, unless every waypoint lies within the threshold.
void SplitSpan(const std::vector<kivWayPoint_C*>& wps, Span_S span, kivLevelQueue& queue)
{
    const kivWayPoint_C* a = wps[span.a];
    const kivWayPoint_C* b = wps[span.b];
    const double len2 = kivWayPoint_C::SquaredDistance(a, b);
    double best = 0.0;
    uint32_t chosen = 0;
    for (uint32_t i = span.a + 1; i < span.b; ++i)
    {
        kivWayPoint_C* w = wps[i];
        w->SetLevelValue(0.0);
        double d = kivWayPoint_C::SegmentDistance(w, a, b, len2);
        if (d > best)
        {
            best = d;
            chosen = i;
        }
    }
    if (best > kSplitThreshold)
    {
        wps[chosen]->SetLevelValue(best);
        queue.Push(span.a, chosen);
        queue.Push(chosen, span.b);
    }
}

} // namespace

void kivLine_C::ComputeWPLevels(kivLine_C* line, int mode)
{
    kivDB_C* db = DBOf(line);
    if (!db || !line->GetProject())
        return;
    kivWayPoint_C* first = line->GetFirstWP();
    kivWayPoint_C* last = line->GetLastWP();
    if (!first || !last || first == last || first->GetNext() == last)
        return;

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

    {
        kivLevelQueue queue;
        queue.Push(0, (uint32_t)wps.size() - 1);
        while (!queue.IsEmpty())
            SplitSpan(wps, queue.Pop(), queue);
    }

    line->m_bHasMBarAlti = line->m_bHasRPM = line->m_bHasRPMSpeed = line->m_bHasBPM = 0;
    first->SetLevel(0);
    last->SetLevel(0);
    const double* table = kivProject_C::GetLevelTable(mode);

    auto flags = [line](const kivWayPoint_C* wp)
    {
        if (wp->fBPM != 0)
            line->m_bHasBPM = 1;
        if (wp->fRPM != 0)
            line->m_bHasRPM = 1;
        if (wp->fRPMSpeed != 0)
            line->m_bHasRPMSpeed = 1;
        if (wp->fMBarAlti != 0)
            line->m_bHasMBarAlti = 1;
    };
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
