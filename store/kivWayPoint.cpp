// Waypoints of a line: creation at the head, insertion, deletion and moves,
// keeping the waypoint chain, the line record and the line's segments in
// step.
#include <algorithm>
#include <cmath>
#include <vector>

#include "kivGeoNode.h"
#include "kivStoreInt.h"

using namespace kivInt;

namespace
{

// Bit 16, added to an order code to carry the flag in the same integer. Codes must stay below
// 65536, or an unflagged one would read as flagged.
const int32_t kOrderFlag = 0x10000;

// Level -1 marks a waypoint that no level lets through. With level 3, waypoints of level 0 and 3
// pass, those of level 4 and -1 do not.
bool LevelPasses(const kivWayPoint_C* wp, int level)
{
    int l = wp->GetLevel();
    return l != -1 && l <= level;
}

// A waypoint may join only a line of its own database that holds waypoints.
bool UsableLine(kivDB_C* db, kivLine_C* line)
{
    return line && line->GetDB() == db && !line->IsDeleted() && !line->IsGroup();
}

} // namespace

// Puts a new waypoint before the first one. It is created already pointing at the old head, so no
// other waypoint has to be rewritten; only the line's ids change. Returns null, with the line
// untouched, if the line is not usable or the record cannot be made.
kivWayPoint_C* kivWayPoint_C::AddWP(kivProject_C* project, kivLine_C* line, const kivPoint_C& pos,
                                    const kivGeoPoint_C& geo, kivMap_C* map, double temperature, double mbar,
                                    double bpm, double rpm, int orderCode, bool flag, double mbarAlti, double rpmSpeed)
{
    kivDB_C* db = DBOf(project);
    if (!db || !UsableLine(db, line))
        return nullptr;
    // An empty line has no head to go before. InsertWP without an anchor makes the waypoint both
    // first and last.
    kivWayPoint_C* first = line->GetFirstWP();
    if (!first)
        return InsertWP(project, line, pos, geo, map, nullptr, temperature, mbar, bpm, rpm, orderCode, flag, mbarAlti,
                        rpmSpeed);
    if (!map)
        map = project->GetGlobalMap();
    // Head waypoints store their order negated, the form GetOrderCode and IsOrderFlagged read.
    // Code 5 with the flag gives -(5 + 65536) = -65541.
    int32_t order = -(orderCode + (flag ? kOrderFlag : 0));
    kivWayPoint_C* wp = db->CreateWP(kivTypeWP, line, pos, geo, map, first, nullptr, order, temperature, mbar, bpm, rpm,
                                     mbarAlti, rpmSpeed);
    if (!wp)
        return nullptr;
    // Level 0 lets the waypoint pass in walks at each level from 0 to 17.
    wp->SetLevel(0);
    // Set only now that the record exists; a failed creation must not leave the line pointing at
    // nothing.
    line->f1stWPID = wp->GetID();
    if (!line->GetLastWP())
        line->fLstWPID = wp->GetID();
    line->InsertWPGeometry(wp, nullptr);
    line->Update();
    return wp;
}

namespace
{

// The GPS-log record of a new waypoint.
struct LogFields_S
{
    uint32_t time1, time2;
    double speed, gx, gy, gz;
};

// A null argument means that no log is wanted. The caller cannot tell this from a log that could
// not be made; either way the waypoint is created without one.
kivGPSLog_C* CreateLog(kivDB_C* db, const LogFields_S* log)
{
    return log ? db->CreateGPSLog(kivTypeGPSLog, log->time1, log->time2, log->speed, log->gx, log->gy, log->gz)
               : nullptr;
}

// With a log, the log's record is made first (once the waypoint is known to
// fit), so that the waypoint's row is written once, with the log's id.
kivWayPoint_C* InsertChained(kivProject_C* project, kivLine_C* line, const kivPoint_C& pos, const kivGeoPoint_C& geo,
                             kivMap_C* map, kivWayPoint_C* pred, double temperature, double mbar, double bpm,
                             double rpm, int orderCode, bool flag, double mbarAlti, double rpmSpeed,
                             const LogFields_S* logFields)
{
    kivDB_C* db = DBOf(project);
    // The position is tested before a missing map is replaced by the global one. Later on, the two
    // cases could no longer be told apart.
    if (!db || !UsableLine(db, line) || (!map && !geo.IsValid()))
        return nullptr;
    // An anchor on another line would tie the two chains together.
    if (pred && (pred->GetLineID() != line->GetID() || pred->IsDeleted()))
        return nullptr;
    if (!map)
        map = project->GetGlobalMap();
    // In a chain A, B, C the anchor B gives next = C. No anchor means appending: pred becomes C
    // and next stays null. On an empty line both stay null.
    kivWayPoint_C* next = nullptr;
    if (pred)
    {
        next = pred->GetNext();
    }
    else
    {
        pred = line->GetLastWP();
    }
    int32_t order = orderCode + (flag ? kOrderFlag : 0);
    kivGPSLog_C* log = CreateLog(db, logFields);
    kivWayPoint_C* wp =
        db->CreateWP(kivTypeWP, line, pos, geo, map, next, log, order, temperature, mbar, bpm, rpm, mbarAlti, rpmSpeed);
    if (!wp)
    {
        // No waypoint will ever name this log, so it must not stay behind.
        if (log)
            db->DeleteObj(log, false);
        return nullptr;
    }
    wp->SetLevel(0);
    bool changed = false;
    if (pred)
    {
        // The anchor is linked last. The new waypoint already points at next, so the chain has no
        // gap at any step.
        pred->SetNextID(wp->GetID(), true);
    }
    else
    {
        line->f1stWPID = wp->GetID();
        changed = true;
    }
    // True for an append and also for an anchor that was the last waypoint.
    if (!next)
    {
        line->fLstWPID = wp->GetID();
        changed = true;
    }
    line->InsertWPGeometry(wp, pred);
    // Between two waypoints neither of the line's end ids changes, so its record need not be
    // written.
    if (changed)
        line->Update();
    return wp;
}

} // namespace

kivWayPoint_C* kivWayPoint_C::InsertWP(kivProject_C* project, kivLine_C* line, const kivPoint_C& pos,
                                       const kivGeoPoint_C& geo, kivMap_C* map, kivWayPoint_C* pred, double temperature,
                                       double mbar, double bpm, double rpm, int orderCode, bool flag, double mbarAlti,
                                       double rpmSpeed)
{
    return InsertChained(project, line, pos, geo, map, pred, temperature, mbar, bpm, rpm, orderCode, flag, mbarAlti,
                         rpmSpeed, nullptr);
}

namespace
{

// Adds a log to a waypoint whose row is already written, which costs a second write for the log's
// id. If the log cannot be made, the waypoint stays and is returned without it.
kivWayPoint_C* AttachLog(kivDB_C* db, kivWayPoint_C* wp, uint32_t time1, uint32_t time2, double speed, double gx,
                         double gy, double gz)
{
    if (!wp)
        return nullptr;
    if (kivGPSLog_C* log = db->CreateGPSLog(kivTypeGPSLog, time1, time2, speed, gx, gy, gz))
        wp->SetGPSLogID(log->GetID(), true);
    return wp;
}

} // namespace

kivWayPoint_C* kivWayPoint_C::AddWPWithLog(kivProject_C* project, kivLine_C* line, const kivPoint_C& pos,
                                           const kivGeoPoint_C& geo, kivMap_C* map, double temperature, double mbar,
                                           double bpm, double rpm, int orderCode, bool flag, double mbarAlti,
                                           double rpmSpeed, uint32_t time1, uint32_t time2, double speed, double gx,
                                           double gy, double gz)
{
    kivWayPoint_C* wp =
        AddWP(project, line, pos, geo, map, temperature, mbar, bpm, rpm, orderCode, flag, mbarAlti, rpmSpeed);
    // With no database AddWP has returned null, and AttachLog stops on that before it uses the
    // database.
    return AttachLog(DBOf(project), wp, time1, time2, speed, gx, gy, gz);
}

// Fills the readings it is not given with zeros; GetGSensor reports such a waypoint as having no
// reading.
kivWayPoint_C* kivWayPoint_C::InsertWPWithLog(kivProject_C* project, kivLine_C* line, const kivPoint_C& pos,
                                              const kivGeoPoint_C& geo, kivMap_C* map, kivWayPoint_C* pred,
                                              uint32_t time1, uint32_t time2, double speed)
{
    return InsertWPWithLog(project, line, pos, geo, map, pred, 0, 0, 0, 0, 0, false, 0, 0, time1, time2, speed, 0, 0,
                           0);
}

kivWayPoint_C* kivWayPoint_C::InsertWPWithLog(kivProject_C* project, kivLine_C* line, const kivPoint_C& pos,
                                              const kivGeoPoint_C& geo, kivMap_C* map, kivWayPoint_C* pred,
                                              double temperature, double mbar, double bpm, double rpm, int orderCode,
                                              bool flag, double mbarAlti, double rpmSpeed, uint32_t time1,
                                              uint32_t time2, double speed, double gx, double gy, double gz)
{
    const LogFields_S log = {time1, time2, speed, gx, gy, gz};
    return InsertChained(project, line, pos, geo, map, pred, temperature, mbar, bpm, rpm, orderCode, flag, mbarAlti,
                         rpmSpeed, &log);
}

// Appends a batch with few writes: each waypoint but the last is created with a link to the one
// expected next, so its row need not be written again when that one arrives. Points without a
// valid position are skipped. Returns how many were made; made[i], if wanted, holds the waypoint
// of points[i] or null.
int kivWayPoint_C::AppendWPsWithLog(kivProject_C* project, kivLine_C* line, const kivLogWP_S* points, int n,
                                    kivWayPoint_C** made)
{
    // Cleared before any return, so the caller can read the array even when nothing was made.
    for (int i = 0; made && i < n; ++i)
        made[i] = nullptr;
    kivDB_C* db = DBOf(project);
    if (!db || !UsableLine(db, line) || !points)
        return 0;
    kivMap_C* map = project->GetGlobalMap();
    kivWayPoint_C* pred = line->GetLastWP();
    // Kept for comparison at the end, so that the line's record is written at most once for the
    // whole batch.
    const uint32_t first = line->f1stWPID, last = line->fLstWPID;
    int count = 0;
    for (int i = 0; i < n; ++i)
    {
        const kivLogWP_S& p = points[i];
        // As InsertWPWithLog without a map: a point needs a position.
        if (!p.geo.IsValid())
            continue;
        kivGPSLog_C* log = db->CreateGPSLog(kivTypeGPSLog, p.time1, p.time2, p.speed, p.gx, p.gy, p.gz);
        // Of three points, the first two are created linked ahead and the third with no next. The
        // choice goes by index, before it is known whether the following point is usable.
        kivWayPoint_C* wp = i + 1 < n ? db->CreateWPLinkedAhead(kivTypeWP, line, p.pos, p.geo, map, log, p.order,
                                                                p.temperature, p.mbar, p.bpm, p.rpm, 0, 0)
                                      : db->CreateWP(kivTypeWP, line, p.pos, p.geo, map, nullptr, log, p.order,
                                                     p.temperature, p.mbar, p.bpm, p.rpm, 0, 0);
        if (!wp)
        {
            if (log)
                db->DeleteObj(log, false);
            continue;
        }
        wp->SetLevel(0);
        // Written only when the waypoint before did not foresee this one.
        if (pred)
            pred->SetNextID(wp->GetID(), true);
        else
            line->f1stWPID = wp->GetID();
        line->fLstWPID = wp->GetID();
        line->InsertWPGeometry(wp, pred);
        pred = wp;
        if (made)
            made[i] = wp;
        ++count;
    }
    // The last one made foresaw a waypoint that was not made.
    if (count && pred->fNextID)
        pred->SetNextID(0, true);
    if (line->f1stWPID != first || line->fLstWPID != last)
        line->Update();
    return count;
}

// Deletes just the log and the waypoint's own record. The neighbours' links, the line's end ids,
// its segments and the view points are left alone; Remove is the method that keeps those in step.
void kivWayPoint_C::DeleteWithLog()
{
    kivDB_C* db = DBOf(this);
    if (!db || IsDeleted())
        return;
    // The log is found through the waypoint, so it has to go first.
    if (kivGPSLog_C* log = GetGPSLogObj())
        db->DeleteObj(log, false);
    db->DeleteObj(this, false);
}

// Remove changes the link of the waypoint before in memory only and hands that waypoint back; it
// is written here.
bool kivWayPoint_C::DeleteWP()
{
    kivWayPoint_C* relinked = nullptr;
    if (!Remove(true, &relinked))
        return false;
    if (relinked)
        relinked->Update();
    return true;
}

namespace
{

// View points of the waypoints would otherwise name whatever records reuse
// their ids; one look-up serves the whole batch.
void DeleteViewPointsOf(kivDB_C* db, kivWayPoint_C* const* wps, int count)
{
    std::vector<uint32_t> ids;
    for (int i = 0; i < count; ++i)
        if (wps[i] && DBOf(wps[i]) == db && !wps[i]->IsDeleted())
            ids.push_back(wps[i]->GetID());
    if (ids.empty())
        return;
    // The binary search below needs the ids in order.
    std::sort(ids.begin(), ids.end());
    utList_C<kivVP_C> vps;
    // A single id narrows the query itself. For several, 0 is passed and the loop picks out the
    // matching view points.
    db->QueryVPs(vps, kivTypeVP, 0, 0, ids.size() == 1 ? ids[0] : 0, nullptr);
    utListNode_S* pos = vps.GetHeadPosition();
    while (kivVP_C* vp = utList_C<kivVP_C>::GetNext(pos))
        if (vp->fWPID && std::binary_search(ids.begin(), ids.end(), vp->fWPID))
            vp->DeleteVP();
}

} // namespace

// Deletes a batch of waypoints of one database and returns how many went. Null entries, entries of
// another database and those already deleted, such as duplicates, are skipped and not counted.
int kivWayPoint_C::DeleteWPs(kivWayPoint_C* const* wps, int count)
{
    // The first entry decides the database, so a null there ends the call with nothing deleted.
    kivDB_C* db = count > 0 && wps[0] ? DBOf(wps[0]) : nullptr;
    if (!db)
        return 0;
    // Must run before the removals, because it passes over waypoints that are already deleted.
    // Remove is then told to leave view points alone.
    DeleteViewPointsOf(db, wps, count);
    int deleted = 0;
    // The waypoint before a run of deleted ones is written once, with the
    // link past the whole run.
    kivWayPoint_C* pending = nullptr;
    // Deleting B and C from A, B, C, D: removing B links A to C and makes A pending. For C the
    // known waypoint before is A, which is linked to D. A is written once, after the loop.
    for (int i = 0; i < count; ++i)
    {
        kivWayPoint_C* relinked = nullptr;
        if (!wps[i] || DBOf(wps[i]) != db)
            continue;
        // In a run of neighbours the waypoint before the next one is known
        // already: the one just linked past the deleted.
        kivWayPoint_C* prev = pending && !pending->IsDeleted() && pending->fNextID == wps[i]->GetID() &&
                                      pending->GetLineID() == wps[i]->GetLineID()
                                  ? pending
                                  : nullptr;
        if (!wps[i]->Remove(false, &relinked, prev))
            continue;
        ++deleted;
        // Another waypoint was relinked, so the earlier one gets no further change and can be
        // written. If it has itself been deleted since, as when B and then A go, there is nothing
        // to write.
        if (pending && pending != relinked && !pending->IsDeleted())
            pending->Update();
        pending = relinked;
    }
    if (pending && !pending->IsDeleted())
        pending->Update();
    return deleted;
}

// Takes the waypoint out of everything that refers to it, then deletes its record. *relinked
// receives the waypoint before, whose new link is not yet written: the caller must call Update on
// it. knownPrev spares the search for that waypoint and must be its true neighbour.
bool kivWayPoint_C::Remove(bool viewPoints, kivWayPoint_C** relinked, kivWayPoint_C* knownPrev)
{
    *relinked = nullptr;
    kivDB_C* db = DBOf(this);
    if (!db || IsDeleted())
        return false;
    if (kivGPSLog_C* log = GetGPSLogObj())
        db->DeleteObj(log, false);
    kivWayPoint_C* self = this;
    if (viewPoints)
        DeleteViewPointsOf(db, &self, 1);
    kivLine_C* line = GetLine();
    if (line)
    {
        const uint32_t id = GetID();
        // Looked up before the geometry is removed, since GetPrevWP searches through the
        // waypoint's segment.
        kivWayPoint_C* prev = knownPrev ? knownPrev : GetPrevWP(-1);
        kivWayPoint_C* next = id != line->fLstWPID ? GetNext() : nullptr;
        line->RemoveWPGeometry(this);
        bool changed = false;
        if (prev)
        {
            prev->SetNextID(next ? next->GetID() : 0, false);
            *relinked = prev;
        }
        else if (line->f1stWPID == id)
        {
            line->f1stWPID = next ? next->GetID() : 0;
            changed = true;
            // A line that carries time properties takes them over from the log of its new first
            // waypoint. Without such a log the old ones stay.
            uint32_t t1, t2, g1, g2;
            double speed;
            if (next && GetTimeProps(db, line, t1, t2) && next->GetGPSLog(g1, g2, speed))
                SetTimeProps(db, line, g1, g2);
        }
        if (line->fLstWPID == id)
        {
            line->fLstWPID = prev ? prev->GetID() : 0;
            changed = true;
        }
        if (changed)
            line->Update();
    }
    // Last, because the steps above still read the waypoint's id, line and link.
    db->DeleteObj(this, false);
    return true;
}

// Moves the waypoint behind pred, or to the head if pred is null, keeping its record and id.
// Moving B behind C in A, B, C, D links A to C, B to D and C to B, giving A, C, B, D.
bool kivWayPoint_C::MoveWP(kivWayPoint_C* pred)
{
    kivDB_C* db = DBOf(this);
    kivLine_C* line = GetLine();
    if (!db || !line || pred == this)
        return false;
    if (pred && (pred->GetLineID() != line->GetID() || pred->IsDeleted()))
        return false;
    // Equal ends mean at most one waypoint, so there is nowhere to move to.
    if (line->f1stWPID == line->fLstWPID)
        return false;
    const uint32_t id = GetID();
    kivWayPoint_C* prev = GetPrevWP(-1);
    // A null prev may also mean that the waypoint was not found in the chain, so the head is
    // checked as well.
    if (prev == pred && (pred || line->f1stWPID == id))
        return true; // already there
    line->RemoveWPGeometry(this);
    // Take it out of the chain.
    if (prev)
        prev->SetNextID(fNextID, true);
    else
        line->f1stWPID = fNextID;
    if (line->fLstWPID == id)
        line->fLstWPID = prev ? prev->GetID() : 0;
    // And put it back after pred, or at the head.
    if (pred)
    {
        // Read before pred is relinked; the other way round the waypoint would point at itself.
        fNextID = pred->fNextID;
        pred->SetNextID(id, true);
        if (line->fLstWPID == pred->GetID())
            line->fLstWPID = id;
    }
    else
    {
        fNextID = line->f1stWPID;
        line->f1stWPID = id;
        if (!line->fLstWPID)
            line->fLstWPID = id;
    }
    // fNextID was assigned directly, without the write that SetNextID can do, so the record is
    // written here.
    Update();
    line->Update();
    line->InsertWPGeometry(this, pred);
    return true;
}

void kivWayPoint_C::SetPos(const kivPoint_C& p)
{
    if (fPosX == p.x && fPosY == p.y)
        return;
    SetPos(p, true);
    // The segments' pixel boxes no longer fit.
    if (kivLine_C* line = GetLine())
    {
        kivGeoNode_C* seg = nullptr;
        kivGeoNode_C* prev = nullptr;
        line->FindWPSegments(this, &seg, &prev);
        if (seg)
            seg->InvalidateUp();
        if (prev)
            prev->InvalidateUp();
    }
}

// Stores a new geographic position and marks what was derived from the old one: the lengths of the
// segments and the line, and the boxes that no longer fit.
void kivWayPoint_C::SetGeoPoint(const kivGeoPoint_C& point)
{
    kivGeoPoint_C g = point;
    SetLevel(0);
    // A height of 0 or less counts as not given: with fAltitude 400, a point with z = 0 is stored
    // with 400.
    if (g.z <= 0)
        g.z = fAltitude;
    const kivGeoPoint_C old = GetGeoPoint();
    bool stale = false;
    kivLine_C* line = GetLine();
    if (line)
    {
        kivGeoNode_C* segs[2] = {nullptr, nullptr};
        line->FindWPSegments(this, &segs[0], &segs[1]);
        for (kivGeoNode_C* seg : segs)
        {
            if (!seg)
                continue;
            // The line's length is the sum of the segments' lengths.
            seg->SetLengthValid(false);
            // If the old position lay on the box's edge, the box may have to shrink and cannot
            // simply be extended. Otherwise extending it is enough, and only the ancestors are out
            // of date.
            bool onEdge = seg->UpdateGeoBox(old.x, old.y, kivGeoNode_C::eTest);
            bool grew = seg->UpdateGeoBox(g.x, g.y, kivGeoNode_C::eExtend);
            if (onEdge)
            {
                seg->InvalidateUp();
                stale = true;
            }
            else if (grew)
            {
                seg->InvalidateAncestors();
                stale = true;
            }
        }
        if (kivGeoNode_C* node = line->GetGeoNode())
            node->SetLengthValid(false);
    }
    SetGeoPointRaw(g, true);
    // Asked for only after the new position is stored. The returned box itself is dropped.
    if (stale)
    {
        if (kivProject_C* project = GetProject())
        {
            kivGeoRect_C scratch;
            project->GetProjectBox(scratch);
        }
    }
}

// A level outside 0 to 17 means the direct neighbour, whatever its level.
kivWayPoint_C* kivWayPoint_C::GetNextWP(int level) const
{
    if (level < 0 || level > 17)
        return GetNext();
    kivDB_C* db = DBOf(this);
    if (!db)
        return nullptr;
    // Bounds the walk, so that links forming a loop cannot keep it running for ever.
    uint32_t limit = WalkLimit(db, kivTypeWP);
    for (kivWayPoint_C* wp = GetNext(); wp && limit; wp = wp->GetNext(), --limit)
    {
        if (LevelPasses(wp, level))
            return wp;
    }
    return nullptr;
}

// Waypoints hold no link back, so the one before is found through the segment or by walking from
// the head. Within levels 0 to 17 the last passing waypoint met before this one is the answer.
kivWayPoint_C* kivWayPoint_C::GetPrevWP(int level) const
{
    kivDB_C* db = DBOf(this);
    kivLine_C* line = GetLine();
    if (!db || !line || line->f1stWPID == GetID())
        return nullptr;
    if (level < 0 || level > 17)
    {
        kivGeoNode_C* seg = GetSegment();
        if (seg && seg->GetParent() == line->GetGeoNode())
        {
            kivWayPoint_C* p = nullptr;
            if (this != seg->GetFirstWP())
                p = seg->GetPrevInSegment(this);
            else if (seg->GetPrevSibling())
                p = seg->GetPrevSibling()->GetPrevInSegment(this);
            // If the segment gives no answer, the walk from the head decides.
            if (p)
                return p;
        }
        kivWayPoint_C* prev = nullptr;
        uint32_t limit = WalkLimit(db, kivTypeWP);
        for (kivWayPoint_C* wp = line->GetFirstWP(); wp && limit; wp = wp->GetNext(), --limit)
        {
            if (wp == this)
                return prev;
            prev = wp;
        }
        return nullptr;
    }
    kivWayPoint_C* first = line->GetFirstWP();
    kivWayPoint_C* best = nullptr;
    uint32_t limit = WalkLimit(db, kivTypeWP);
    for (kivWayPoint_C* wp = first; wp && wp != this && limit; wp = wp->GetNext(), --limit)
    {
        if (LevelPasses(wp, level))
            best = wp;
    }
    // Unlike GetNextWP, this falls back to the line's first waypoint when none passes, even if
    // that one's own level is too high.
    return best ? best : first;
}

bool kivWayPoint_C::GetGPSLog(uint32_t& time1, uint32_t& time2, double& speed) const
{
    kivGPSLog_C* log = GetGPSLogObj();
    if (!log)
        return false;
    time1 = log->fGPSTime1;
    time2 = log->fGPSTime2;
    speed = log->fGPSSpeed;
    return true;
}

// Three zeros count as no reading: the outputs are set, but the result is false.
bool kivWayPoint_C::GetGSensor(double& x, double& y, double& z) const
{
    kivGPSLog_C* log = GetGPSLogObj();
    if (!log)
        return false;
    x = log->fGSensorX;
    y = log->fGSensorY;
    z = log->fGSensorZ;
    return x != 0 || y != 0 || z != 0;
}

// Adds to the list without clearing it. Relies on a waypoint's view points standing next to each
// other in the line's chain, and stops at the first other one after a match.
int kivWayPoint_C::GetVPList(utList_C<kivVP_C>& list) const
{
    kivDB_C* db = DBOf(this);
    kivLine_C* line = GetLine();
    if (!db || !line)
        return 0;
    int n = 0;
    uint32_t limit = WalkLimit(db, kivTypeVP);
    for (kivVP_C* vp = line->GetFirstVP(); vp && limit; vp = vp->GetNext(), --limit)
    {
        if (vp->fWPID == GetID())
        {
            list.AddTail(vp);
            ++n;
        }
        else if (n)
        {
            break;
        }
    }
    return n;
}

kivVP_C* kivWayPoint_C::GetVP() const
{
    utList_C<kivVP_C> list;
    GetVPList(list);
    return list.GetHead();
}

// Undoes AddWP's packing: -65541 becomes 65541 and, less the flag, 5. An order of 0 or above gives
// 0.
int kivWayPoint_C::GetOrderCode() const
{
    int32_t n = -fOrder;
    if (n <= 0)
        return 0;
    return n >= kOrderFlag ? n - kOrderFlag : n;
}

bool kivWayPoint_C::IsOrderFlagged() const
{
    return -fOrder >= kOrderFlag;
}
