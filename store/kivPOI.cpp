// Places (POIs) and the tree of object types they hang in.
#include <algorithm>
#include <vector>

#include "kivStoreInt.h"

using namespace kivInt;

namespace
{

// Copies the list's pointers, not the objects, into a vector that can be sorted and walked on its
// own. The walk ends at the first null GetNext returns, so an empty list gives an empty vector.
template <class T> std::vector<T*> ToVector(utListT_C<T>& list)
{
    std::vector<T*> v;
    utListNode_S* pos = list.GetHeadPosition();
    while (T* item = utList_C<T>::GetNext(pos))
        v.push_back(item);
    return v;
}

} // namespace

// ---------------------------------------------------------------------------
// POIs

kivPOI_C* kivPOI_C::CreatePOI(kivProject_C* project, const wchar_t* name, kivType_C* type, const kivPoint_C& pos,
                              const kivGeoPoint_C& geo, kivMap_C* map, bool system)
{
    kivDB_C* db = DBOf(project);
    if (!db || !name || !type)
        return nullptr;
    kivPOI_C* poi = db->CreatePOI(kivTypePOI, name, pos, geo, type, map, system ? kivSystemFlag : 0);
    // Only a POI that was really made can change the project's extent, so a failed creation leaves
    // the box as it is.
    if (poi)
        project->InvalidateProjectBox();
    return poi;
}

// Takes away what hangs on the POI first and the record last, because values, links and VPs are
// all looked up through this POI's identifier. False, with nothing changed, when there is no
// database or the POI is already deleted.
bool kivPOI_C::DeletePOI()
{
    kivDB_C* db = DBOf(this);
    if (!db || IsDeleted())
        return false;
    if (kivVStyle_C* style = GetVStyle())
        style->UnlinkObj(this);
    // The kivInt:: prefix is needed: inside the class the member DeleteValues hides the helper of
    // the same name.
    kivInt::DeleteValues(db, kivTypePOI, GetID(), nullptr);
    utList_C<kivObj_C> links;
    db->FindLinks(links, kivTypeNTag, kivTypePOI, GetID(), 0, 0);
    db->FindLinks(links, kivTypeFTag, kivTypePOI, GetID(), 0, 0);
    // Only the link records are handed over for deletion, not the tags and files at their far
    // ends.
    DeleteAll(db, links);
    utList_C<kivVP_C> vps;
    db->QueryVPs(vps, kivTypeVP, 0, GetID(), 0, nullptr);
    utListNode_S* pos = vps.GetHeadPosition();
    // GetNext moves pos on before DeleteVP runs, so the walk does not depend on the VP just
    // deleted.
    while (kivVP_C* vp = utList_C<kivVP_C>::GetNext(pos))
        vp->DeleteVP();
    DeleteAttributes(db, this);
    // Fetched while this record is still live, since it is needed after DeleteObj.
    kivProject_C* project = GetProject();
    db->DeleteObj(this, false);
    if (project)
        project->InvalidateProjectBox();
    return true;
}

// A map identifier that does not resolve falls back to the project's global map, so callers see
// null only when there is no project or it has no such map.
kivMap_C* kivPOI_C::GetMap() const
{
    if (kivMap_C* map = static_cast<kivMap_C*>(Resolve(kivTypeMap, fMapID)))
        return map;
    kivProject_C* project = GetProject();
    return project ? project->GetGlobalMap() : nullptr;
}

bool kivPOI_C::SetType(kivType_C* type)
{
    return Retype(this, type);
}

int kivPOI_C::GetValues(utList_C<kivVal_C>& list, const kivType_C* type) const
{
    kivDB_C* db = DBOf(this);
    return db ? CollectValues(db, kivTypePOI, GetID(), type, list) : 0;
}

int kivPOI_C::DeleteValues(const kivType_C* type)
{
    kivDB_C* db = DBOf(this);
    return db ? kivInt::DeleteValues(db, kivTypePOI, GetID(), type) : 0;
}

// Appends the files at the far end of this POI's file links. Kind 0 takes every file, any other
// value only files whose fObjType equals it. Links without an end file are skipped, and the result
// counts what this call appended, not the length of the list.
int kivPOI_C::GetFileList(utList_C<kivFileD_C>& list, uint8_t kind) const
{
    kivDB_C* db = DBOf(this);
    if (!db)
        return 0;
    utList_C<kivLink_C> links;
    db->FindLinks(links, kivTypeFTag, kivTypePOI, GetID(), 0, 0);
    int n = 0;
    utListNode_S* pos = links.GetHeadPosition();
    while (kivLink_C* link = utList_C<kivLink_C>::GetNext(pos))
    {
        kivFileD_C* file = link->GetEndFile();
        if (file && (kind == 0 || file->fObjType == kind))
        {
            list.AddTail(file);
            ++n;
        }
    }
    return n;
}

int kivPOI_C::GetFileLinks(utList_C<kivLink_C>& list) const
{
    kivDB_C* db = DBOf(this);
    return db ? db->FindLinks(list, kivTypeFTag, kivTypePOI, GetID(), 0, 0) : 0;
}

int kivPOI_C::GetTagLinks(utList_C<kivLink_C>& list) const
{
    kivDB_C* db = DBOf(this);
    return db ? db->FindLinks(list, kivTypeNTag, kivTypePOI, GetID(), 0, 0) : 0;
}

// Links whose tag does not resolve are left out, so the count can be lower than that of
// GetTagLinks.
int kivPOI_C::GetTags(utList_C<kivTagD_C>& list) const
{
    utList_C<kivLink_C> links;
    GetTagLinks(links);
    int n = 0;
    utListNode_S* pos = links.GetHeadPosition();
    while (kivLink_C* link = utList_C<kivLink_C>::GetNext(pos))
    {
        if (kivTagD_C* tag = link->GetEndTag())
        {
            list.AddTail(tag);
            ++n;
        }
    }
    return n;
}

bool kivPOI_C::HasTags() const
{
    utList_C<kivLink_C> links;
    return GetTagLinks(links) > 0;
}

// Appends the VPs in ascending identifier order, whatever order the query finds them in: 9, 4, 7
// becomes 4, 7, 9. GetVPLineID and GetTime take the head of this list, so the sort decides which
// VP they use. The object table reuses freed identifiers, so the lowest one need not be the oldest
// VP.
int kivPOI_C::GetVPList(utList_C<kivVP_C>& list) const
{
    kivDB_C* db = DBOf(this);
    if (!db)
        return 0;
    utList_C<kivVP_C> found;
    db->QueryVPs(found, kivTypeVP, 0, GetID(), 0, nullptr);
    std::vector<kivVP_C*> v = ToVector(found);
    std::sort(v.begin(), v.end(), [](const kivVP_C* a, const kivVP_C* b) { return a->GetID() < b->GetID(); });
    for (kivVP_C* vp : v)
        list.AddTail(vp);
    return (int)v.size();
}

// Looks at the VP with the lowest identifier only. If that one has no waypoint the answer is 0,
// and later VPs are not tried.
uint32_t kivPOI_C::GetVPLineID() const
{
    utList_C<kivVP_C> vps;
    GetVPList(vps);
    kivVP_C* vp = vps.GetHead();
    kivWayPoint_C* wp = vp ? vp->GetWP() : nullptr;
    return wp ? wp->GetLineID() : 0;
}

bool kivPOI_C::SetTime(uint32_t t1, uint32_t t2)
{
    kivDB_C* db = DBOf(this);
    return db && SetTimeProps(db, this, t1, t2);
}

// A time stored on the POI itself wins. Without one, the GPS log of the waypoint under the
// lowest-numbered VP supplies it.
bool kivPOI_C::GetTime(uint32_t& t1, uint32_t& t2) const
{
    kivDB_C* db = DBOf(this);
    if (!db)
        return false;
    if (GetTimeProps(db, this, t1, t2))
        return true;
    utList_C<kivVP_C> vps;
    GetVPList(vps);
    kivVP_C* vp = vps.GetHead();
    kivWayPoint_C* wp = vp ? vp->GetWP() : nullptr;
    // Filled by GetGPSLog along with the times and then dropped.
    double speed;
    return wp && wp->GetGPSLog(t1, t2, speed);
}

// ---------------------------------------------------------------------------
// Types

kivType_C* kivType_C::CreateType(kivProject_C* project, const wchar_t* name, const wchar_t* icon, kivType_C* parent,
                                 kivType_C* insertAfter, uint8_t userFlags, bool system)
{
    kivDB_C* db = DBOf(project);
    if (!db || !name || !icon)
        return nullptr;
    uint8_t flags = userFlags;
    // The parent's flags are inherited only when the caller gives none. The system flag is added
    // afterwards, so asking for a system type does not block the inheritance.
    if (flags == 0 && parent)
        flags = parent->GetUserFlag();
    if (system)
        flags |= kivSystemFlag;
    // The siblings are gathered before the new type exists, so the list leaves it out and count +
    // 1 is the place at the end: 4 after three siblings.
    utList_C<kivType_C> children;
    if (parent)
        parent->GetChildren(children);
    else
        project->GetSubTypes(children, nullptr);
    kivType_C* type = db->CreateType(kivTypeType, name, icon, parent, flags);
    if (!type)
        return nullptr;
    const uint32_t parentId = IdOf(parent);
    // An insertAfter that hangs under a different parent is ignored, and the type goes to the end.
    if (insertAfter && insertAfter->fParentID == parentId && children.GetCount() > 0)
    {
        // A first sibling with order 0 means the siblings carry no numbers yet, so all of them are
        // numbered from 1. Otherwise those up to insertAfter keep theirs and only the later ones
        // shift. Inserting after A in A, B, C gives A 1, new 2, B 3, C 4 either way.
        bool all = children.GetHead()->fOrder == 0;
        bool passed = false;
        int32_t c = 1;
        utListNode_S* pos = children.GetHeadPosition();
        while (kivType_C* s = utList_C<kivType_C>::GetNext(pos))
        {
            if (all || passed)
                s->SetOrder(c, true);
            if (s == insertAfter && !passed)
            {
                type->SetOrder(c + 1, true);
                // Steps over the number the new type just took; the increment below then moves on
                // to the next sibling.
                ++c;
                passed = true;
            }
            ++c;
        }
        if (!passed)
            type->SetOrder(children.GetCount() + 1, true);
    }
    else
    {
        type->SetOrder(children.GetCount() + 1, true);
    }
    return type;
}

// Removes the type and its whole subtree. With deleteContents the POIs, VPs and lines go too;
// without it they lose their values and move to the parent type.
bool kivType_C::DeleteType(bool deleteContents)
{
    kivDB_C* db = DBOf(this);
    if (!db || IsDeleted())
        return false;
    // Child types first: their objects move up to this type and are then
    // handled with it, so that none is left naming a deleted type.
    utList_C<kivType_C> children;
    GetChildren(children);
    // Passes false even when deleteContents is set: the child's objects land on this type, and the
    // queries below, which must therefore run after this loop, find them and apply the caller's
    // choice.
    for (kivType_C* child : ToVector(children))
        child->DeleteType(false);

    const uint32_t parentId = fParentID;
    utList_C<kivPOI_C> pois;
    GetPOIs(pois);
    for (kivPOI_C* poi : ToVector(pois))
    {
        if (deleteContents)
        {
            poi->DeletePOI();
        }
        else
        {
            // The values go before the move and before this type's value definitions are deleted
            // further down.
            poi->DeleteValues(nullptr);
            poi->SetTypeID(parentId, true);
        }
    }
    utList_C<kivVP_C> vps;
    // Queried after the POI loop because DeletePOI deletes VPs as well.
    GetVPs(vps);
    for (kivVP_C* vp : ToVector(vps))
    {
        // The vector is a snapshot, so an entry may have been deleted since it was filled.
        if (vp->IsDeleted())
            continue;
        if (deleteContents)
        {
            vp->DeleteVP();
        }
        else
        {
            vp->DeleteValues(nullptr);
            vp->SetTypeID(parentId, true);
        }
    }
    utList_C<kivLine_C> lines;
    GetLines(lines);
    for (kivLine_C* line : ToVector(lines))
    {
        if (line->IsDeleted())
            continue;
        if (deleteContents)
        {
            line->DeleteLine(false);
        }
        else
        {
            line->DeleteValues(nullptr);
            line->SetTypeID(parentId, true);
        }
    }
    std::vector<kivValD_C*> defs;
    uint32_t limit = WalkLimit(db, kivTypeValD);
    // The chain is collected in full before any deletion, because GetNext has to be read from a
    // definition that still exists. The limit ends the walk if the chain loops back on itself.
    for (kivValD_C* d = GetFirstValD(); d && limit; d = d->GetNext(), --limit)
        defs.push_back(d);
    for (kivValD_C* d : defs)
        d->DeleteValD();
    DeleteAttributes(db, this);
    db->DeleteObj(this, false);
    return true;
}

void kivType_C::SetParent(kivType_C* parent)
{
    // A type that was its own parent would send the upward walks round in circles.
    if (parent == this)
        return;
    SetParentID(IdOf(parent), true);
}

// Places this type right after the sibling, or first when sibling is null, and renumbers the
// others. Both must share a parent. The siblings are expected in ascending fOrder, since their
// list position becomes their number.
bool kivType_C::MoveAfter(kivType_C* sibling)
{
    kivDB_C* db = DBOf(this);
    if (!db || sibling == this)
        return false;
    if (sibling && sibling->fParentID != fParentID)
        return false;
    utList_C<kivType_C> sibs;
    kivType_C* parent = GetParent();
    if (parent)
        parent->GetChildren(sibs);
    else if (kivProject_C* project = GetProject())
        project->GetSubTypes(sibs, nullptr);
    std::vector<kivType_C*> v = ToVector(sibs);
    if (!sibling)
    {
        if (fOrder == 1)
            return true;
        SetOrder(1, true);
        // With A 1, B 2, C 3, moving C to the front gives C 1, then A 2 and B 3.
        int32_t i = 2;
        for (kivType_C* s : v)
        {
            if (s != this)
                s->SetOrder(i++, true);
        }
        return true;
    }
    // If the first sibling is not number 1, the numbering cannot be built on and everyone is
    // renumbered.
    bool all = !v.empty() && v.front()->fOrder != 1;
    bool started = false;
    int32_t i = 1;
    for (kivType_C* s : v)
    {
        if (s == this)
        {
            // From its old place on, the gap has to be closed, so i stays put and the later
            // siblings move down. Moving A after C in A, B, C, D gives B 1, C 2, A 3, D 4.
            started = true;
            continue;
        }
        if (all || started)
            s->SetOrder(i, true);
        if (s == sibling)
        {
            SetOrder(i + 1, true);
            ++i;
            // When the type moves forward instead, renumbering starts here. Moving D after A
            // leaves A 1 and gives D 2, B 3, C 4.
            started = true;
        }
        ++i;
    }
    return true;
}

int kivType_C::GetChildren(utList_C<kivType_C>& list) const
{
    kivDB_C* db = DBOf(this);
    return db ? db->QueryByRef(list, kivTypeType, kivTypeType, GetID(), 0, 0) : 0;
}

// With inherit set, the ancestors' definitions come first, outermost ancestor first, and this
// type's own come last. An ancestor's are sorted by identifier, while the type's own follow their
// chain.
int kivType_C::GetValDs(utList_C<kivValD_C>& list, bool inherit) const
{
    kivDB_C* db = DBOf(this);
    if (!db)
        return 0;
    int n = 0;
    if (inherit)
    {
        std::vector<const kivType_C*> up;
        uint32_t limit = WalkLimit(db, kivTypeType);
        for (const kivType_C* t = GetParent(); t && limit; t = t->GetParent(), --limit)
            up.push_back(t);
        // The vector was filled from the nearest parent upwards, so it is read backwards to start
        // at the root.
        for (auto it = up.rbegin(); it != up.rend(); ++it)
        {
            utList_C<kivValD_C> defs;
            db->QueryByRef(defs, kivTypeValD, kivTypeType, (*it)->GetID(), 0, 0);
            std::vector<kivValD_C*> v = ToVector(defs);
            std::sort(v.begin(), v.end(),
                      [](const kivValD_C* a, const kivValD_C* b) { return a->GetID() < b->GetID(); });
            for (kivValD_C* d : v)
                list.AddTail(d);
            n += (int)v.size();
        }
    }
    uint32_t limit = WalkLimit(db, kivTypeValD);
    for (kivValD_C* d = GetFirstValD(); d && limit; d = d->GetNext(), --limit)
    {
        list.AddTail(d);
        ++n;
    }
    return n;
}

// Matches this type's own identifier, so POIs of child types are not included.
int kivType_C::GetPOIs(utList_C<kivPOI_C>& list) const
{
    kivDB_C* db = DBOf(this);
    return db ? db->QueryByRef(list, kivTypePOI, kivTypeType, GetID(), 0, 0) : 0;
}

int kivType_C::GetLines(utList_C<kivLine_C>& list) const
{
    kivDB_C* db = DBOf(this);
    return db ? db->QueryByRef(list, kivTypeLine, kivTypeType, GetID(), 0, 0) : 0;
}

int kivType_C::GetVPs(utList_C<kivVP_C>& list) const
{
    kivDB_C* db = DBOf(this);
    return db ? db->QueryByRef(list, kivTypeVP, kivTypeType, GetID(), 0, 0) : 0;
}

// A type does not count as its own descendant. Comparing pointers is enough because the object
// table keeps one record per identifier, and the limit ends the climb if the parents form a loop.
bool kivType_C::IsDescendantOf(const kivType_C* type) const
{
    kivDB_C* db = DBOf(this);
    if (!db || !type || type == this)
        return false;
    uint32_t limit = WalkLimit(db, kivTypeType);
    for (const kivType_C* t = GetParent(); t && limit; t = t->GetParent(), --limit)
    {
        if (t == type)
            return true;
    }
    return false;
}

bool kivType_C::IsAncestorOf(const kivType_C* type) const
{
    return type && type->IsDescendantOf(this);
}
