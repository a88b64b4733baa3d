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

    // Spans still to examine, first in first out.
    std::vector<Span_S> queue;
    queue.push_back({0, (uint32_t)wps.size() - 1});
    for (size_t head = 0; head < queue.size(); ++head)
    {
        const Span_S span = queue[head];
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
            queue.push_back({span.a, chosen});
            queue.push_back({chosen, span.b});
        }
    }
    queue.clear();
    queue.shrink_to_fit();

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
