// Lines as a whole: creation, relations, start time, values and type,
// splitting, merging and deletion.
#include <cstdlib>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "kivGeoNode.h"
#include "kivStoreInt.h"
#include "utString.h"

using namespace kivInt;

namespace
{

// The line record with a node of the tree (none for a group line).
kivLine_C* NewLine(kivProject_C* project, const wchar_t* name, kivType_C* type, kivMap_C* map, kivLine_C* parent,
                   kivVP_C* ownerVP, bool group)
{
    kivDB_C* db = DBOf(project);
    if (!db)
        return nullptr;
    if (!map)
        map = project->GetGlobalMap();
    kivLine_C* line = db->CreateLineRec(kivTypeLine, name, type, parent, ownerVP, map, group ? 1 : 0);
    // EnsureLineNode gives the line its place in the geometry tree; a group line has no waypoints
    // of its own to cover.
    if (line && !group)
        EnsureLineNode(line);
    return line;
}

// The line's view points in chain order.
std::vector<kivVP_C*> ChainOf(kivDB_C* db, const kivLine_C* line)
{
    std::vector<kivVP_C*> v;
    // The limit ends the walk even if the chain loops back on itself.
    uint32_t limit = WalkLimit(db, kivTypeVP);
    for (kivVP_C* vp = line->GetFirstVP(); vp && limit; vp = vp->GetNext(), --limit)
        v.push_back(vp);
    return v;
}

// Takes out of chain the view points of the given waypoints, in the order of
// the waypoints (chain order within one waypoint); the rest stay in chain.
std::vector<kivVP_C*> TakeVPsOf(std::vector<kivVP_C*>& chain, const std::vector<uint32_t>& wps)
{
    std::unordered_set<uint32_t> wanted(wps.begin(), wps.end());
    std::unordered_map<uint32_t, std::vector<kivVP_C*>> byWP;
    std::vector<kivVP_C*> rest;
    // Splits the chain in one pass. For view points A on waypoint 1, B on 3, C on 2 and D on 3,
    // with waypoints 3 and 2 wanted, the result is B, D, C and A stays in chain.
    for (kivVP_C* vp : chain)
        (wanted.count(vp->GetWPID()) ? byWP[vp->GetWPID()] : rest).push_back(vp);
    std::vector<kivVP_C*> taken;
    for (uint32_t id : wps)
    {
        auto it = byWP.find(id);
        if (it == byWP.end())
            continue;
        taken.insert(taken.end(), it->second.begin(), it->second.end());
        // Erased once used, so an ID that occurs twice in wps does not deliver its view points
        // twice.
        byWP.erase(it);
    }
    chain.swap(rest);
    return taken;
}

// Makes vps the line's whole view-point chain, in this order, each with the
// line as parent; changed view points are saved, the line is not.
void StoreChain(kivLine_C* line, const std::vector<kivVP_C*>& vps)
{
    for (size_t i = 0; i < vps.size(); ++i)
    {
        // The last view point gets 0 as its successor, which cuts off whatever followed it in its
        // former chain.
        const uint32_t next = i + 1 < vps.size() ? vps[i + 1]->GetID() : 0;
        if (vps[i]->GetLineID() != line->GetID())
            vps[i]->SetLineID(line->GetID(), true);
        if (vps[i]->GetNextID() != next)
            vps[i]->SetNextID(next, true);
    }
    // Both ends are set in memory only, so callers follow with Update on the line.
    line->fStartID = vps.empty() ? 0 : vps.front()->GetID();
    line->fEndID = vps.empty() ? 0 : vps.back()->GetID();
}

void Rebuild(kivLine_C* line)
{
    // The old segments go before new ones are built from the chain, and levels are computed last,
    // on the finished geometry.
    line->ClearGeometry();
    line->BuildSegments();
    kivLine_C::ComputeWPLevels(line, 0);
}

} // namespace

kivLine_C* kivLine_C::CreateLine(kivProject_C* project, const wchar_t* name, kivType_C* type, kivMap_C* map,
                                 kivLine_C* parent)
{
    // A type is required here and in CreateLineForVP, while CreateGroupLine accepts null.
    if (!type)
        return nullptr;
    return NewLine(project, name, type, map, parent, nullptr, false);
}

kivLine_C* kivLine_C::CreateLineForVP(kivProject_C* project, const wchar_t* name, kivType_C* type, kivVP_C* ownerVP,
                                      kivMap_C* map)
{
    if (!type)
        return nullptr;
    return NewLine(project, name, type, map, nullptr, ownerVP, false);
}

kivLine_C* kivLine_C::CreateGroupLine(kivProject_C* project, const wchar_t* name, kivType_C* type, kivMap_C* map)
{
    return NewLine(project, name, type, map, nullptr, nullptr, true);
}

kivVP_C* kivLine_C::GetOwnerVP() const
{
    return static_cast<kivVP_C*>(Resolve(kivTypeVP, fVPID));
}
kivVP_C* kivLine_C::GetFirstVP() const
{
    return static_cast<kivVP_C*>(Resolve(kivTypeVP, fStartID));
}
kivVP_C* kivLine_C::GetLastVP() const
{
    return static_cast<kivVP_C*>(Resolve(kivTypeVP, fEndID));
}

int kivLine_C::GetChildLines(utList_C<kivLine_C>& list) const
{
    kivDB_C* db = DBOf(this);
    if (!db || !IsGroup())
        return 0;
    return db->QueryLines(list, kivTypeLine, GetID(), 0, false, 0, nullptr);
}

// Asks the store for view points by this line's ID, whereas GetVPChain follows the next links from
// the first one. Use the chain where order matters.
int kivLine_C::GetVPList(utList_C<kivVP_C>& list) const
{
    kivDB_C* db = DBOf(this);
    return db ? db->QueryVPs(list, kivTypeVP, GetID(), 0, 0, nullptr) : 0;
}

int kivLine_C::GetVPChain(std::vector<kivVP_C*>& list) const
{
    kivDB_C* db = DBOf(this);
    if (!db)
        return 0;
    std::vector<kivVP_C*> chain = ChainOf(db, this);
    list.insert(list.end(), chain.begin(), chain.end());
    return (int)chain.size();
}

kivVP_C* kivLine_C::FindVPBefore(const kivWayPoint_C* wp) const
{
    kivDB_C* db = DBOf(this);
    if (!db || !wp || !GetFirstVP())
        return nullptr;
    // The last view point of each waypoint that carries some.
    std::unordered_map<uint32_t, kivVP_C*> lastOf;
    // Later view points overwrite earlier ones, which leaves the last one in chain order for each
    // waypoint.
    for (kivVP_C* vp : ChainOf(db, this))
        lastOf[vp->fWPID] = vp;
    // The nearest waypoint before wp that carries view points: its last one
    // is the view point the chain continues after.
    kivGeoNode_C* seg = wp->GetSegment();
    if (seg && seg->GetParent() == GetGeoNode())
    {
        bool own = true;
        // Goes back segment by segment, but forward inside each. So found keeps the latest hit
        // within a segment, and the nearest segment with a hit ends the search without walking the
        // line from its start.
        for (kivGeoNode_C* s = seg; s; s = s->GetPrevSibling(), own = false)
        {
            kivVP_C* found = nullptr;
            int steps = s->GetWPCount();
            for (kivWayPoint_C* cur = s->GetFirstWP(); cur && steps > 0; cur = cur->GetNext(), --steps)
            {
                if (own && cur == wp)
                    break;
                auto it = lastOf.find(cur->GetID());
                if (it != lastOf.end())
                    found = it->second;
                if (cur == s->GetLastWP())
                    break;
            }
            if (found)
                return found;
        }
        return nullptr;
    }
    // Without a segment in this line's tree, for instance after ClearGeometry, the chain is walked
    // from the start. If wp is never met, the result belongs to the last waypoint that carries
    // view points.
    kivVP_C* found = nullptr;
    uint32_t limit = WalkLimit(db, kivTypeWP);
    for (kivWayPoint_C* cur = GetFirstWP(); cur && cur != wp && limit; cur = cur->GetNext(), --limit)
    {
        auto it = lastOf.find(cur->GetID());
        if (it != lastOf.end())
            found = it->second;
    }
    return found;
}

// Common walk behind the waypoint lists and CountWPs; take is called for each waypoint that
// passes. An atMost of zero or less sets no limit, because n is at least 1 when compared.
template <class Take> int kivLine_C::WalkWPs(bool onMapOnly, int level, int atMost, Take take) const
{
    kivDB_C* db = DBOf(this);
    if (!db)
        return 0;
    const bool all = level < 0 || level > 17;
    int n = 0;
    uint32_t limit = WalkLimit(db, kivTypeWP);
    for (kivWayPoint_C* wp = GetFirstWP(); wp && limit; wp = wp->GetNext(), --limit)
    {
        // The two ends pass at any level, so a coarse level still yields the line's full extent.
        // The map filter below can still drop them.
        bool end = wp->GetID() == f1stWPID || wp->GetID() == fLstWPID;
        int l = wp->GetLevel();
        bool pass = end || all || (l != -1 && l <= level);
        if (onMapOnly && wp->fMapID != fMapID)
            pass = false;
        if (pass)
        {
            take(wp);
            if (++n == atMost)
                break;
        }
        if (wp->GetID() == fLstWPID)
            break;
    }
    return n;
}

int kivLine_C::GetWPList(utList_C<kivWayPoint_C>& list, bool onMapOnly, int level) const
{
    return WalkWPs(onMapOnly, level, -1, [&list](kivWayPoint_C* wp) { list.AddTail(wp); });
}

// Straight into the vector: a list node per waypoint would cost a long
// track's filters and statistics an allocation per point.
int kivLine_C::GetWPList(std::vector<kivWayPoint_C*>& list, int level) const
{
    return WalkWPs(false, level, -1, [&list](kivWayPoint_C* wp) { list.push_back(wp); });
}

int kivLine_C::CountWPs(int level, int atMost) const
{
    // The callback does nothing, since the walk itself counts. With atMost 2 a caller learns
    // whether there are at least two waypoints without walking a long line.
    return WalkWPs(false, level, atMost, [](kivWayPoint_C*) {});
}

bool kivLine_C::SetTime(uint32_t high, uint32_t low)
{
    kivDB_C* db = DBOf(this);
    return db && SetTimeProps(db, this, high, low);
}

bool kivLine_C::GetTime(uint32_t& high, uint32_t& low)
{
    kivDB_C* db = DBOf(this);
    // A line without a stored time fails here, even if its first waypoint has a GPS log.
    if (!db || !GetTimeProps(db, this, high, low))
        return false;
    uint32_t g1, g2;
    double speed;
    kivWayPoint_C* first = GetFirstWP();
    // The first waypoint's log wins over the stored time, and the stored value is brought in line
    // with it. Reading the time can therefore write to the store.
    if (first && first->GetGPSLog(g1, g2, speed) && (g1 != high || g2 != low))
    {
        high = g1;
        low = g2;
        SetTimeProps(db, this, g1, g2);
    }
    return true;
}

bool kivLine_C::GetEndTime(uint32_t& high, uint32_t& low) const
{
    kivWayPoint_C* last = GetLastWP();
    double speed;
    // The end time is not stored with the line; it comes from the last waypoint's log, so there is
    // none without a log.
    return last && last->GetGPSLog(high, low, speed);
}

int kivLine_C::GetValues(utList_C<kivVal_C>& list, const kivType_C* type) const
{
    kivDB_C* db = DBOf(this);
    return db ? CollectValues(db, kivTypeLine, GetID(), type, list) : 0;
}

int kivLine_C::DeleteValues(const kivType_C* type)
{
    kivDB_C* db = DBOf(this);
    // The qualifier is needed because the member of the same name hides the function in kivInt.
    return db ? kivInt::DeleteValues(db, kivTypeLine, GetID(), type) : 0;
}

bool kivLine_C::SetType(kivType_C* type)
{
    return Retype(this, type);
}

// ---------------------------------------------------------------------------
// Splitting

bool kivLine_C::SplitAtWP(kivWayPoint_C* wp, kivLine_C** newLine)
{
    if (newLine)
        *newLine = nullptr;
    kivDB_C* db = DBOf(wp);
    kivLine_C* line = wp ? wp->GetLine() : nullptr;
    kivProject_C* project = line ? line->GetProject() : nullptr;
    // A split at the last waypoint is refused, since nothing would be left for the new line. wp
    // itself stays on the old line.
    if (!db || !line || !project || line->IsGroup() || wp->GetID() == line->fLstWPID)
        return false;
    kivWayPoint_C* w1 = wp->GetNext();
    if (!w1)
        return false;
    // Geometry is dropped before waypoints change lines, because segments hold pointers to the
    // waypoints and counts of them.
    line->ClearGeometry();

    utString_C name;
    name.Format(L"%s-2", line->fName ? line->fName : L"");
    kivLine_C* nl = CreateLine(project, name.GetText(), line->GetType(), line->GetMap(), nullptr);
    if (!nl)
    {
        // Nothing moved (a line without a type lands here too): the old line
        // gets its geometry back.
        Rebuild(line);
        return false;
    }
    // The new line gets a style object of its own with the old values copied in, so later changes
    // to one line's style leave the other alone.
    if (kivVStyle_C* old = line->GetVStyle())
    {
        if (kivVStyle_C* s = kivVStyle_C::CreateObjStyle(project, nl))
        {
            uint8_t b0, b1, b2, b3;
            if (old->fVSIconName)
                s->SetIconName(old->fVSIconName);
            old->GetFColor(b0, b1, b2, b3);
            // The fourth component is set to 255 for both colours, whatever the old style held.
            s->SetFColor(b0, b1, b2, 255);
            old->GetBColor(b0, b1, b2, b3);
            s->SetBColor(b0, b1, b2, 255);
            s->SetWidth(old->fVSWidth, false);
            s->SetHeight(old->fVSHeight, false);
            s->SetPattern(old->fVSPattern, false);
            if (old->fVSPatternName)
                s->SetPatternName(old->fVSPatternName);
            s->SetFontSize(old->fVSFontSize, false);
            if (old->fVSFontName)
                s->SetFontName(old->fVSFontName);
            s->Update();
        }
    }

    kivWayPoint_C* lastWalked = nullptr;
    std::vector<uint32_t> walked;
    uint32_t limit = WalkLimit(db, kivTypeWP);
    for (kivWayPoint_C* cur = w1; cur && limit; cur = cur->GetNext(), --limit)
    {
        walked.push_back(cur->GetID());
        cur->SetLineID(nl->GetID(), true);
        // The first waypoint moved becomes the start of the new line, and its GPS log, if there is
        // one, supplies the line's start time.
        if (!lastWalked)
        {
            nl->f1stWPID = cur->GetID();
            uint32_t t1, t2;
            double speed;
            if (cur->GetGPSLog(t1, t2, speed))
                nl->SetTime(t1, t2);
        }
        lastWalked = cur;
    }
    // Every view point goes with its waypoint, however the chain was ordered
    // and however many a waypoint carries; each chain keeps only its own.
    std::vector<kivVP_C*> chain = ChainOf(db, line);
    // The whole chain was read before any link is rewritten. With waypoints 1 to 5 split at 3 and
    // view points on 2, 4, 5 and 4, the new line gets those on 4, 4 and 5, and the old line keeps
    // the one on 2.
    StoreChain(nl, TakeVPsOf(chain, walked));
    StoreChain(line, chain);
    // Cuts the waypoint chain. Without this, a walk that runs until there is no next waypoint, as
    // in FindVPBefore, would continue into the new line.
    wp->SetNextID(0, true);
    line->fLstWPID = wp->GetID();
    line->Update();
    nl->fLstWPID = lastWalked->GetID();
    nl->Update();

    // Done after both lines are saved with their new ends, because the segments are built from
    // those waypoint ranges.
    Rebuild(line);
    Rebuild(nl);
    if (newLine)
        *newLine = nl;
    return true;
}

// ---------------------------------------------------------------------------
// Merging

kivLine_C* kivLine_C::MergeLines(utList_C<kivLine_C>& lines)
{
    if (lines.IsEmpty())
        return nullptr;
    if (lines.GetCount() == 1)
        return lines.GetHead();
    // After sorting, the first line survives and the others are joined behind it in that order.
    // The list is used up on the way and holds just the survivor at the end.
    kivSortObjList(lines, kivCompareLineTime);
    kivLine_C* r = lines.RemoveHead();
    kivDB_C* db = DBOf(r);
    if (!db || r->IsGroup())
    {
        // The line is put back so that the caller's list is complete on failure, although now
        // sorted.
        lines.AddHead(r);
        return nullptr;
    }
    // l is the tail of the joined waypoint chain throughout the loop. It stays null as long as no
    // waypoint has been seen.
    kivWayPoint_C* l = r->GetLastWP();
    std::vector<kivVP_C*> rChain = ChainOf(db, r);
    r->ClearGeometry();
    std::unordered_set<kivLine_C*> seen{r};
    while (!lines.IsEmpty())
    {
        kivLine_C* x = lines.RemoveHead();
        // Each line once, of the same store, and never a group.
        if (!x || x->GetDB() != db || x->IsDeleted() || x->IsGroup() || !seen.insert(x).second)
            continue;
        x->ClearGeometry();
        kivWayPoint_C* xl = x->GetLastWP();
        uint32_t limit = WalkLimit(db, kivTypeWP);
        bool firstOfX = true;
        std::vector<uint32_t> walked;
        for (kivWayPoint_C* wp = x->GetFirstWP(); wp && limit; wp = wp->GetNext(), --limit)
        {
            walked.push_back(wp->GetID());
            if (firstOfX)
            {
                // Hooks this line's first waypoint behind the current tail, or makes it the
                // survivor's start if there is no tail. A line without waypoints never gets here,
                // so the next one joins at the same tail.
                if (l)
                    l->SetNextID(wp->GetID(), true);
                else
                    r->f1stWPID = wp->GetID();
                firstOfX = false;
            }
            wp->SetLineID(r->GetID(), true);
            l = wp;
            if (wp == xl)
                break;
        }
        // X's view points follow R's in the order of X's waypoints; one whose
        // waypoint is not on X still comes along rather than being deleted.
        std::vector<kivVP_C*> chain = ChainOf(db, x);
        std::vector<kivVP_C*> moved = TakeVPsOf(chain, walked);
        moved.insert(moved.end(), chain.begin(), chain.end());
        // Must happen before DeleteShell, which deletes the view points that GetVPList finds under
        // the old line's ID.
        for (kivVP_C* vp : moved)
            vp->SetLineID(r->GetID(), true);
        rChain.insert(rChain.end(), moved.begin(), moved.end());
        // The emptied record lets go of its ends, since those waypoints and view points now belong
        // to r.
        x->fStartID = x->fEndID = 0;
        x->f1stWPID = x->fLstWPID = 0;
        x->DeleteShell();
    }
    // One call after the loop links all the joins. Chains v1, v2 and v3 become v1, v2, v3 with v3
    // last.
    StoreChain(r, rChain);
    if (l)
        r->fLstWPID = l->GetID();
    r->Update();
    // The old geometry was cleared before the loop, so building is enough here.
    r->BuildSegments();
    ComputeWPLevels(r, 0);
    lines.AddTail(r);
    return r;
}

// ---------------------------------------------------------------------------
// Deleting

namespace
{

// Steps shared by both deletes: style link, view points, child lines,
// geometry, values and attributes, record.
bool DeleteLineImpl(kivLine_C* line, bool withObjects, bool keepWaypoints)
{
    kivDB_C* db = DBOf(line);
    if (!db || line->IsDeleted())
        return false;
    if (kivVStyle_C* style = line->GetVStyle())
        style->UnlinkObj(line);
    utList_C<kivVP_C> vps;
    line->GetVPList(vps);
    std::vector<kivPOI_C*> pois;
    utListNode_S* pos = vps.GetHeadPosition();
    while (kivVP_C* vp = utList_C<kivVP_C>::GetNext(pos))
    {
        if (vp->IsDeleted())
            continue;
        // The kivPOI_C is fetched before its view point is deleted, as the link is read through
        // the view point.
        if (kivPOI_C* poi = vp->GetPOI())
            pois.push_back(poi);
        vp->DeleteVP();
    }
    if (withObjects && !keepWaypoints)
    {
        for (kivPOI_C* poi : pois)
        {
            // Several view points can lead to the same kivPOI_C, which is then in the vector more
            // than once.
            if (!poi->IsDeleted())
                poi->DeletePOI();
        }
    }
    if (!keepWaypoints)
    {
        // Waypoints are collected first because deleting during the walk would put the next link
        // at risk. The geometry is then cleared before they go, so no segment is left pointing at
        // a deleted waypoint.
        std::vector<kivWayPoint_C*> wps;
        uint32_t limit = WalkLimit(db, kivTypeWP);
        kivWayPoint_C* last = line->GetLastWP();
        for (kivWayPoint_C* wp = line->GetFirstWP(); wp && limit; wp = wp->GetNext(), --limit)
        {
            wps.push_back(wp);
            if (wp == last)
                break;
        }
        line->ClearGeometry();
        for (kivWayPoint_C* wp : wps)
            wp->DeleteWithLog();
    }
    if (line->IsGroup())
    {
        utList_C<kivLine_C> children;
        line->GetChildLines(children);
        pos = children.GetHeadPosition();
        // A child that is itself a group deletes its own children in turn. Children are deleted
        // with their waypoints but without their kivPOI_C objects, even if withObjects is true.
        while (kivLine_C* child = utList_C<kivLine_C>::GetNext(pos))
            child->DeleteLine(false);
    }
    if (kivGeoNode_C* node = line->GetGeoNode())
    {
        kivProject_C* project = line->GetProject();
        line->ClearGeometry();
        if (kivGeoNode_C* parent = node->GetParent())
        {
            // RemoveChild does not climb when this was the sole child and may stop early
            // otherwise, so the boxes above are marked separately once the waypoints are gone.
            parent->RemoveChild(node);
            if (!keepWaypoints)
                parent->InvalidateUp();
        }
        // The node goes back to the project after it has been emptied and unlinked, and the line's
        // pointer to it is cleared right after.
        if (project)
            project->FreeNode(node);
        line->SetGeoNode(nullptr);
    }
    kivInt::DeleteValues(db, kivTypeLine, line->GetID(), nullptr);
    DeleteAttributes(db, line);
    // The record goes last, because the steps above still need its ID, project and node.
    db->DeleteObj(line, false);
    return true;
}

} // namespace

bool kivLine_C::DeleteLine(bool withObjects)
{
    return DeleteLineImpl(this, withObjects, false);
}

bool kivLine_C::DeleteShell()
{
    // Keeps the waypoints but not the view points still filed under this line, so MergeLines moves
    // those away before calling.
    return DeleteLineImpl(this, false, true);
}
