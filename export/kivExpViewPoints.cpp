/*
 * Walks a line's chain of kivVP_C objects in the database, and uses that walk to find the one that
 * refers to a given waypoint.
 */
#include "kivDB.h"
#include "kivExpStoreSeams.h"

// Appends to list without clearing it and returns only the number added now.
int kivExpLineVPs(const kivLine_C* line, utList_C<kivVP_C>& list) {
    if (!line || !line->GetDB()) return 0;
    kivDB_C* db = line->GetDB();
    int n = 0;
    // The bound stops a looped chain.
    uint32_t steps = db->CountObj(kivTypeVP);
    for (auto* vp = static_cast<kivVP_C*>(db->GetObj(kivTypeVP, line->fStartID)); vp && steps;
         vp = vp->GetNext(), --steps) {
        list.AddTail(vp);
        ++n;
    }
    return n;
}

// The first match in chain order wins; null means no line, no chain or no match.
kivVP_C* kivExpWaypointVP(const kivWayPoint_C* wp) {
    kivLine_C* line = wp ? wp->GetLine() : nullptr;
    if (!line || !line->fStartID) return nullptr;
    utList_C<kivVP_C> vps;
    kivExpLineVPs(line, vps);
    utListNode_S* pos = vps.GetHeadPosition();
    while (kivVP_C* vp = utList_C<kivVP_C>::GetNext(pos))
        if (vp->fWPID == wp->GetID()) return vp;
    return nullptr;
}
