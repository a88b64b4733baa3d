// Internal: the waypoint walk the drivers share.
#pragma once

#include "kivDB.h"

template <class F> void kivForEachWaypoint(const kivLine_C* line, bool onlyShown, F f)
{
    kivDB_C* db = line ? line->GetDB() : nullptr;
    if (!db)
        return;
    // The bound stops a looped chain.
    uint32_t steps = db->CountObj(kivTypeWP);
    kivWayPoint_C* last = line->GetLastWP();
    for (kivWayPoint_C* wp = line->GetFirstWP(); wp && steps; --steps)
    {
        if (!onlyShown || wp->GetLevel() >= 0)
            f(wp);
        if (wp == last)
            break;
        wp = wp->GetNext();
    }
}
