// View points: a second chain on a line, in waypoint order, each naming a
// waypoint of the line and possibly a POI.
#include "kivStoreInt.h"

using namespace kivInt;

namespace
{

// Linking a record to a line of another database would mix identifiers that mean nothing to each
// other.
bool UsableLine(kivDB_C* db, kivLine_C* line)
{
    return line && line->GetDB() == db && !line->IsDeleted();
}

// The view point before vp on its line's chain, or null.
kivVP_C* PrevOnChain(kivDB_C* db, const kivLine_C* line, const kivVP_C* vp)
{
    kivVP_C* prev = nullptr;
    uint32_t limit = WalkLimit(db, kivTypeVP);
    // The chain has forward links only, so the predecessor is found by walking from the head, with
    // limit stopping a looped chain. Null means either that vp is the head or that it was not
    // reached, so callers compare line->fStartID to tell the two apart.
    for (kivVP_C* cur = line->GetFirstVP(); cur && limit; cur = cur->GetNext(), --limit)
    {
        if (cur == vp)
            return prev;
        prev = cur;
    }
    return nullptr;
}

} // namespace

kivVP_C* kivVP_C::CreateVP(kivProject_C* project, const wchar_t* name, kivType_C* type, kivLine_C* line, kivPOI_C* poi,
                           kivWayPoint_C* wp, kivVP_C* pred)
{
    kivDB_C* db = DBOf(project);
    if (!db || !UsableLine(db, line) || !wp)
        return nullptr;
    // A predecessor on another line would join the two chains.
    if (pred && (pred->fParentID != line->GetID() || pred->IsDeleted()))
        return nullptr;
    // Without a predecessor the new view point goes to the end of the line.
    if (!pred)
        pred = line->GetLastVP();
    kivVP_C* next = pred ? pred->GetNext() : nullptr;
    // The new record is created already pointing at next, and only then is pred redirected to it.
    // For A, C with pred A, B is made with next C and then A is set to B, so C stays reachable
    // throughout.
    kivVP_C* vp = db->CreateVP(kivTypeVP, name, type, line, poi, wp, next, 0);
    if (!vp)
        return nullptr;
    bool changed = false;
    if (pred)
        pred->SetNextID(vp->GetID(), true);
    // This covers an empty line as well as a start identifier that no longer leads to a view
    // point.
    if (!line->fStartID || !line->GetFirstVP())
    {
        line->fStartID = vp->GetID();
        changed = true;
    }
    // With nothing after it, the new view point is the tail.
    if (!next)
    {
        line->fEndID = vp->GetID();
        changed = true;
    }
    if (changed)
        line->Update();
    return vp;
}

kivVP_C* kivVP_C::CreateVPAtHead(kivProject_C* project, const wchar_t* name, kivType_C* type, kivLine_C* line,
                                 kivPOI_C* poi, kivWayPoint_C* wp)
{
    kivDB_C* db = DBOf(project);
    if (!db || !UsableLine(db, line) || !wp)
        return nullptr;
    kivVP_C* first = line->GetFirstVP();
    // An empty line needs both its start and its end set, which CreateVP does.
    if (!first)
        return CreateVP(project, name, type, line, poi, wp, nullptr);
    kivVP_C* vp = db->CreateVP(kivTypeVP, name, type, line, poi, wp, first, 0);
    if (!vp)
        return nullptr;
    line->fStartID = vp->GetID();
    if (!line->fEndID)
        line->fEndID = vp->GetID();
    line->Update();
    return vp;
}

kivVP_C* kivVP_C::CreateVPAt(kivProject_C* project, const wchar_t* name, kivType_C* type, kivLine_C* line,
                             kivPOI_C* poi, kivWayPoint_C* wp)
{
    if (!line || !wp)
        return nullptr;
    // The line's first waypoint has nothing before it, so its view point goes to the head. Other
    // waypoints go behind the view point FindVPBefore gives, or to the head when there is none.
    if (wp->GetID() != line->f1stWPID)
        if (kivVP_C* before = line->FindVPBefore(wp))
            return CreateVP(project, name, type, line, poi, wp, before);
    return CreateVPAtHead(project, name, type, line, poi, wp);
}

// Values, owned lines and attributes go with the view point. Its place in the chain is closed
// before the record itself is deleted.
bool kivVP_C::DeleteVP()
{
    kivDB_C* db = DBOf(this);
    if (!db || IsDeleted())
        return false;
    DeleteValues(nullptr);
    utList_C<kivLine_C> owned;
    GetOwnedLines(owned);
    utListNode_S* pos = owned.GetHeadPosition();
    while (kivLine_C* l = utList_C<kivLine_C>::GetNext(pos))
        l->DeleteLine(false);
    if (kivLine_C* line = GetLine())
    {
        kivVP_C* prev = PrevOnChain(db, line, this);
        bool changed = false;
        if (prev)
        {
            prev->SetNextID(fVPID, true);
        }
        else if (line->fStartID == GetID())
        {
            line->fStartID = fVPID;
            changed = true;
        }
        // Deleting C from A, B, C makes B the tail; deleting the only view point leaves the end at
        // 0.
        if (line->fEndID == GetID())
        {
            line->fEndID = prev ? prev->GetID() : 0;
            changed = true;
        }
        if (changed)
            line->Update();
    }
    DeleteAttributes(db, this);
    db->DeleteObj(this, false);
    return true;
}

// Moves the view point behind pred, or to the head when pred is null. It first takes the record
// out of the chain, then inserts it.
bool kivVP_C::MoveVP(kivVP_C* pred)
{
    kivDB_C* db = DBOf(this);
    kivLine_C* line = GetLine();
    if (!db || !line || pred == this)
        return false;
    if (pred && (pred->fParentID != line->GetID() || pred->IsDeleted()))
        return false;
    // Equal ends mean a single view point or none, so there is nothing to reorder.
    if (line->fStartID == line->fEndID)
        return false;
    const uint32_t id = GetID();
    kivVP_C* prev = PrevOnChain(db, line, this);
    // Already in the requested place: success without writing anything. For a null pred the start
    // is compared too, since a null prev can also mean not found.
    if (prev == pred && (pred || line->fStartID == id))
        return true;
    if (prev)
        prev->SetNextID(fVPID, true);
    else
        line->fStartID = fVPID;
    if (line->fEndID == id)
        line->fEndID = prev ? prev->GetID() : 0;
    if (pred)
    {
        // Moving A behind B in A, B: the start is already B, A takes B's next of 0, B then points
        // to A, and the end moves from B to A.
        fVPID = pred->fVPID;
        pred->SetNextID(id, true);
        if (line->fEndID == pred->GetID())
            line->fEndID = id;
    }
    else
    {
        fVPID = line->fStartID;
        line->fStartID = id;
        if (!line->fEndID)
            line->fEndID = id;
    }
    // This record's next and the line's ends were assigned directly, so they are saved here, after
    // both halves of the move are complete.
    Update();
    line->Update();
    return true;
}

kivType_C* kivVP_C::GetType() const
{
    return static_cast<kivType_C*>(Resolve(kivTypeType, fTypeID));
}

bool kivVP_C::SetType(kivType_C* type)
{
    return Retype(this, type);
}

int kivVP_C::GetValues(utList_C<kivVal_C>& list, const kivType_C* type) const
{
    kivDB_C* db = DBOf(this);
    return db ? CollectValues(db, kivTypeVP, GetID(), type, list) : 0;
}

int kivVP_C::DeleteValues(const kivType_C* type)
{
    kivDB_C* db = DBOf(this);
    // The namespace is needed because the member of the same name would hide the free function.
    return db ? kivInt::DeleteValues(db, kivTypeVP, GetID(), type) : 0;
}

void kivVP_C::SetPOI(uint32_t poiId, bool clearWP, bool save)
{
    // The comparison must come before the assignments. Setting the same POI still counts as a
    // change if clearWP drops a nonzero waypoint. With save false, the caller has to call Update.
    bool changed = fPOIID != poiId || (clearWP && fWPID != 0);
    fPOIID = poiId;
    if (clearWP)
        fWPID = 0;
    if (changed && save)
        Update();
}

void kivVP_C::SetWP(uint32_t wpId, bool clearPOI, bool save)
{
    bool changed = fWPID != wpId || (clearPOI && fPOIID != 0);
    fWPID = wpId;
    if (clearPOI)
        fPOIID = 0;
    if (changed && save)
        Update();
}

void kivVP_C::SetPOI(kivPOI_C* poi)
{
    SetPOI(IdOf(poi), false, true);
}
void kivVP_C::SetWP(kivWayPoint_C* wp)
{
    SetWP(IdOf(wp), false, true);
}

kivMap_C* kivVP_C::GetMap() const
{
    // The POI takes precedence over the waypoint. Once a POI is found its map is the answer, even
    // a null one.
    if (kivPOI_C* poi = GetPOI())
        return poi->GetMap();
    kivWayPoint_C* wp = GetWP();
    return wp ? wp->GetMap() : nullptr;
}

bool kivVP_C::GetPos(kivPoint_C& pos) const
{
    // The position comes from the waypoint alone, even if a POI is set. Without a waypoint pos is
    // left unchanged.
    kivWayPoint_C* wp = GetWP();
    if (!wp)
        return false;
    pos = wp->GetPos();
    return true;
}

bool kivVP_C::GetGeoPoint(kivGeoPoint_C& geo) const
{
    kivWayPoint_C* wp = GetWP();
    if (!wp)
        return false;
    geo = wp->GetGeoPoint();
    return true;
}

int kivVP_C::GetOwnedLines(utList_C<kivLine_C>& list) const
{
    kivDB_C* db = DBOf(this);
    return db ? db->QueryLines(list, kivTypeLine, 0, GetID(), false, 0, nullptr) : 0;
}

// Numbers the chain from this view point on, starting at n + 1, and stops as soon as the next
// order is already higher. Returns that higher order, or 0 when the chain or the walk limit ends.
int kivVP_C::Renumber(int n)
{
    kivDB_C* db = DBOf(this);
    if (!db)
        return 0;
    uint32_t limit = WalkLimit(db, kivTypeVP);
    kivVP_C* vp = this;
    for (;;)
    {
        vp->SetOrder(n + 1, true);
        kivVP_C* next = vp->GetNext();
        if (!next || !--limit)
            return 0;
        // With n = 4 and following orders 5 and 10, this one becomes 5 and the next 6; 10 is above
        // 6, so the walk stops and returns 10.
        if (next->fOrder > n + 1)
            return next->fOrder;
        vp = next;
        ++n;
    }
}
