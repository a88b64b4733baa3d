/*
 * Finds the times of waypoints, lines and POIs, which come from two sources: a pair of integer
 * properties read by PropTime, or the GPS log record read by kivExpWaypointLog. Both join two
 * 32-bit halves into one count and leave the output untouched when they fail, which lets callers
 * try one source after the other.
 */
#include "kivDB.h"
#include "kivExpStoreSeams.h"

namespace {

bool PropTime(const kivObj_C* obj, uint64_t& time) {
    kivDB_C* db = obj ? obj->GetDB() : nullptr;
    if (!db) return false;
    auto* t1 = static_cast<kivPropInt_C*>(db->FindProp(kivTypePropInt, obj, L"t1"));
    auto* t2 = static_cast<kivPropInt_C*>(db->FindProp(kivTypePropInt, obj, L"t2"));
    if (!t1 || !t2) return false;
    // The cast to uint32_t stops sign extension: t1 = 1 with t2 = -1 gives 0x1FFFFFFFF, whereas a
    // negative low half would otherwise overwrite the high one.
    time = (uint64_t(uint32_t(t1->fValue)) << 32) | uint32_t(t2->fValue);
    return true;
}

}  // namespace

bool kivExpWaypointLog(const kivWayPoint_C* wp, uint64_t& time, double& speed) {
    if (!wp || !wp->fGPSLogID) return false;
    kivGPSLog_C* log = wp->GetGPSLogObj();
    if (!log) return false;
    time = (uint64_t(log->fGPSTime1) << 32) | log->fGPSTime2;
    speed = log->fGPSSpeed;
    return true;
}

bool kivExpLineTime(const kivLine_C* line, uint64_t& time) {
    if (!PropTime(line, time)) return false;
    // The first waypoint's logged time wins over a stale attribute.
    uint64_t logged;
    double speed;
    // Read into a separate variable so that a waypoint without a log keeps the property time.
    if (kivExpWaypointLog(line->GetFirstWP(), logged, speed)) time = logged;
    return true;
}

bool kivExpLineEndTime(const kivLine_C* line, uint64_t& time) {
    double speed;
    return line && kivExpWaypointLog(line->GetLastWP(), time, speed);
}

bool kivExpPOITime(const kivPOI_C* poi, uint64_t& time) {
    if (PropTime(poi, time)) return true;
    kivDB_C* db = poi ? poi->GetDB() : nullptr;
    if (!db) return false;
    utList_C<kivObj_C> vps;
    if (!db->QueryVPs(vps, kivTypeVP, 0, poi->GetID(), 0, nullptr)) return false;
    double speed;
    kivVP_C* vp = static_cast<kivVP_C*>(vps.GetHead());
    return vp && kivExpWaypointLog(vp->GetWP(), time, speed);
}
