/*
 * Gives the model plain functions over the store's lines, waypoints and view points. Each call
 * goes to the matching store method, and little is added on the way: many functions answer a null
 * line or waypoint with false, 0 or null, and lists are copied into vectors. The creating
 * functions hand the project on without checking it, so the caller must have one.
 */
#include "LineOps.h"

#include "kivDB.h"
#include "kivGeo.h"
#include "kivObj.h"
#include "kivProject.h"

// ---------------------------------------------------------------------------
// Lines

kivLine_C* CreateLine(kivProject_C* project, const wchar_t* name, kivType_C* type, kivMap_C* map,
                      kivLine_C* parent) {
    return kivLine_C::CreateLine(project, name ? name : L"", type, map, parent);
}

bool DeleteLine(kivLine_C* line, bool withObjects) { return line && line->DeleteLine(withObjects); }

int GetLineWPs(kivLine_C* line, std::vector<kivWayPoint_C*>& out, int level) {
    if (!line)
        return 0;
    // The store fills its own list type, so the pointers are copied over one by one. They are
    // appended to out, and a caller that reuses a vector has to clear it first.
    utList_C<kivWayPoint_C> list;
    int n = line->GetWPList(list, false, level);
    // Room for old and new elements together: 3 held and 10 found reserve 13.
    out.reserve(out.size() + n);
    utListNode_S* pos = list.GetHeadPosition();
    while (pos)
        out.push_back(utList_C<kivWayPoint_C>::GetNext(pos));
    return n;
}

int GetLineWPCount(kivLine_C* line) { return line ? line->GetWPCount() : 0; }

double GetLineLength(kivLine_C* line) { return line ? line->GetLength() : 0.0; }

bool GetLineBox(kivLine_C* line, kivGeoRect_C& box) {
    if (!line)
        return false;
    // A line along a meridian or a parallel has a box without area; it is
    // still the line's box.
    line->GetGeoRect(box);
    // Success is judged by the two corners, so the box may be used only after true.
    return box.GetMin().IsValid() && box.GetMax().IsValid();
}

// high and low are the upper and lower 32 bits of one 64-bit time.
bool GetLineTime(kivLine_C* line, uint32_t& high, uint32_t& low) {
    return line && line->GetTime(high, low);
}

bool SetLineTime(kivLine_C* line, uint32_t high, uint32_t low) {
    return line && line->SetTime(high, low);
}

bool GetLineEndTime(kivLine_C* line, uint32_t& high, uint32_t& low) {
    return line && line->GetEndTime(high, low);
}

void ComputeWPLevels(kivLine_C* line, int mode) {
    if (line)
        kivLine_C::ComputeWPLevels(line, mode);
}

bool SplitAtWP(kivWayPoint_C* wp, kivLine_C*& newLine) {
    // Cleared first, so that a null wp does not leave the caller with an old pointer.
    newLine = nullptr;
    return wp && kivLine_C::SplitAtWP(wp, &newLine);
}

kivLine_C* MergeLines(utList_C<kivLine_C>& lines) { return kivLine_C::MergeLines(lines); }

int GetLineVPs(kivLine_C* line, std::vector<kivVP_C*>& out) {
    kivDB_C* db = line ? line->GetDB() : nullptr;
    if (!db)
        return 0;
    size_t start = out.size();
    // A chain cannot hold more view points than the database does. The limit ends the walk even if
    // damaged links run in a circle and never meet the last one; with 5 view points stored, at
    // most 6 steps are made.
    uint32_t limit = db->CountObj(kivTypeVP) + 1;
    kivVP_C* last = line->GetLastVP();
    for (kivVP_C* vp = line->GetFirstVP(); vp && limit; vp = vp->GetNext(), --limit) {
        out.push_back(vp);
        // Tested after the push, so the last view point is included, and its next link is not
        // followed.
        if (vp == last)
            break;
    }
    // Counts just the view points added here, not what out held before.
    return (int)(out.size() - start);
}

// ---------------------------------------------------------------------------
// Waypoints

kivWayPoint_C* InsertWP(kivProject_C* project, kivLine_C* line, const kivPoint_C& pos,
                        const kivGeoPoint_C& geo, kivMap_C* map, kivWayPoint_C* after) {
    return kivWayPoint_C::InsertWP(project, line, pos, geo, map, after, 0, 0, 0, 0, 0, false);
}

kivWayPoint_C* AddWPAtHead(kivProject_C* project, kivLine_C* line, const kivPoint_C& pos,
                           const kivGeoPoint_C& geo, kivMap_C* map) {
    // Takes no predecessor, unlike InsertWP.
    return kivWayPoint_C::AddWP(project, line, pos, geo, map, 0, 0, 0, 0, 0, false);
}

kivWayPoint_C* InsertWPWithLog(kivProject_C* project, kivLine_C* line, const kivPoint_C& pos,
                               const kivGeoPoint_C& geo, kivMap_C* map, kivWayPoint_C* after,
                               uint32_t timeHigh, uint32_t timeLow, double speed) {
    return kivWayPoint_C::InsertWPWithLog(project, line, pos, geo, map, after, 0, 0, 0, 0, 0, false,
                                          0, 0, timeHigh, timeLow, speed, 0, 0, 0);
}

bool DeleteWP(kivWayPoint_C* wp) { return wp && wp->DeleteWP(); }

bool GetWPLog(const kivWayPoint_C* wp, uint32_t& high, uint32_t& low, double& speed) {
    return wp && wp->GetGPSLog(high, low, speed);
}

kivVP_C* GetWPViewPoint(kivWayPoint_C* wp) { return wp ? wp->GetVP() : nullptr; }

// A null name becomes an empty string, as in CreateLine, so the store gets a valid pointer.
kivVP_C* CreateVP(kivProject_C* project, const wchar_t* name, kivType_C* type, kivLine_C* line,
                  kivPOI_C* poi, kivWayPoint_C* wp) {
    return kivVP_C::CreateVP(project, name ? name : L"", type, line, poi, wp, nullptr);
}
