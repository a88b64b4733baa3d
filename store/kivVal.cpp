// Value definitions, values, tags, links and the named text attributes of
// any object.
#include "kivDB.h"
#include "kivObj.h"
#include "kivProject.h"

namespace
{

// These strings are stored as attribute names in the data. Changing one would make the texts
// already saved under it unreachable.
const wchar_t kShowName[] = L"_CAShowName";
const wchar_t kAppStr[] = L"_CAAppStr";
const wchar_t kAnnotate[] = L"kivAnnotate";

// Passing a null project through as a null database lets the create methods cover both cases with
// one test.
kivDB_C* DBOf(kivProject_C* project)
{
    return project ? project->GetDB() : nullptr;
}

// Live records of a link type that end at (endType, endId), in id order.
int LinksEndingAt(kivDB_C* db, uint8_t type, uint8_t endType, uint32_t endId, utPtrList_C& list)
{
    int n = 0;
    // This walks every record of the type, so its cost grows with their number and not with the
    // matches. The matches are collected first so that callers can delete them without disturbing
    // the walk.
    for (kivObj_C* rec = db->GetFirstObj(type); rec; rec = db->GetNextObj(rec))
    {
        // The cast holds only for types whose records are links. Values qualify, since they run
        // from an object to their definition.
        const kivLink_C* link = static_cast<const kivLink_C*>(rec);
        if (link->fEndType == endType && link->fEndID == endId)
        {
            list.AddTail(rec);
            ++n;
        }
    }
    return n;
}

// Deletes every record of the list.
void DeleteAll(kivDB_C* db, utList_C<kivObj_C>& list)
{
    utListNode_S* pos = list.GetHeadPosition();
    // GetNext moves pos on before DeleteObj runs, so the walk does not depend on the record just
    // deleted. The list itself is not emptied.
    while (pos)
        db->DeleteObj(utList_C<kivObj_C>::GetNext(pos), false);
}

} // namespace

// ---------------------------------------------------------------------------
// Named text attributes of any object

const wchar_t* kivObj_C::GetPropText(const wchar_t* name) const
{
    kivDB_C* db = GetDB();
    if (!db)
        return nullptr;
    kivProp_C* prop = db->FindPropByQuery(kivTypePropText, this, name);
    // The result points at the attribute's own text, so copy it before changing or deleting the
    // attribute. Null means there is no such attribute or no database.
    return prop ? static_cast<kivPropText_C*>(prop)->fValue : nullptr;
}

// Updates the attribute if the object has one of that name and creates it otherwise, so repeated
// calls do not pile up duplicates. A null text is refused and leaves the old value in place.
bool kivObj_C::SetPropText(const wchar_t* name, const wchar_t* text)
{
    kivDB_C* db = GetDB();
    if (!db || !text)
        return false;
    kivProp_C* prop = db->FindPropByQuery(kivTypePropText, this, name);
    if (prop)
    {
        static_cast<kivPropText_C*>(prop)->SetValue(text);
        return true;
    }
    return db->CreatePropText(kivTypePropText, this, name, text, 0) != nullptr;
}

bool kivObj_C::SetAnnotation(const wchar_t* text)
{
    kivDB_C* db = GetDB();
    if (!db)
        return false;
    if (text)
        return SetPropText(kAnnotate, text);
    // A null text removes the annotation, which SetPropText would not do. Removing one that does
    // not exist also counts as success.
    if (kivProp_C* prop = db->FindPropByQuery(kivTypePropText, this, kAnnotate))
        db->DeleteObj(prop, false);
    return true;
}

const wchar_t* kivObj_C::GetAnnotation() const
{
    return GetPropText(kAnnotate);
}
bool kivObj_C::HasShowName() const
{
    // Presence is what counts, so a show name whose text is empty still gives true.
    return GetPropText(kShowName) != nullptr;
}
const wchar_t* kivObj_C::GetShowName() const
{
    return GetPropText(kShowName);
}
const wchar_t* kivObj_C::GetAppStr() const
{
    return GetPropText(kAppStr);
}

void kivProp_C::SetName(const wchar_t* text)
{
    kivDB_C* db = GetDB();
    if (!db)
        return;
    // The name may change only between these two calls: KeyChanging has to see the old name and
    // KeyChanged the new one.
    db->KeyChanging(this);
    SetTextField(fName, text);
    db->KeyChanged(this);
}

// ---------------------------------------------------------------------------
// Value definitions

kivValD_C* kivValD_C::CreateValD(kivProject_C* project, const wchar_t* name, kivType_C* type, uint8_t objType,
                                 kivValD_C* predecessor, bool system)
{
    kivDB_C* db = DBOf(project);
    if (!db)
        return nullptr;
    // A given predecessor is used as it is. Without a type there is no chain to search, and it
    // stays null.
    if (!predecessor && type)
    {
        // Append after the last definition of the type's chain; the walk is
        // bounded so that a looped chain in a damaged file cannot hang it.
        uint32_t steps = db->CountObj(kivTypeValD);
        // After the loop predecessor holds the last definition visited, or null for an empty
        // chain. With three definitions in the project at most three steps are taken.
        for (kivValD_C* d = type->GetFirstValD(); d && steps; d = d->GetNext(), --steps)
            predecessor = d;
    }
    return db->CreateValD(kivTypeValD, name, type, objType, predecessor, system ? kivSystemFlag : 0);
}

kivType_C* kivValD_C::GetType() const
{
    return static_cast<kivType_C*>(Resolve(kivTypeType, fParentID));
}
kivValD_C* kivValD_C::GetNext() const
{
    return static_cast<kivValD_C*>(Resolve(kivTypeValD, fNextID));
}
kivValD_C* kivValD_C::GetPrev() const
{
    return static_cast<kivValD_C*>(Resolve(kivTypeValD, fPrevID));
}

// Joins the two neighbours, or moves the type's head when there is no previous definition. In A,
// B, C, unlinking B sets A's next to C and C's previous to A; unlinking A makes B the head with
// previous 0. This record's own fPrevID and fNextID keep their old values, so the caller must
// rewrite them or delete the record.
void kivValD_C::Unlink()
{
    kivValD_C* prev = GetPrev();
    kivValD_C* next = GetNext();
    if (prev)
        prev->SetField(prev->fNextID, fNextID, true);
    else if (kivType_C* type = GetType())
        type->SetValID(fNextID, true);
    if (next)
        next->SetField(next->fPrevID, fPrevID, true);
}

bool kivValD_C::DeleteValD()
{
    kivDB_C* db = GetDB();
    if (!db || IsDeleted())
        return false;
    // The values go first, because they point at this definition by identifier. Unlink then closes
    // the chain while the record still has its neighbours' identifiers, and only after that is the
    // record deleted.
    utList_C<kivObj_C> values;
    LinksEndingAt(db, kivTypeVal, kivTypeValD, m_nID, values);
    DeleteAll(db, values);
    Unlink();
    db->DeleteObj(this, false);
    return true;
}

// Moves the definition behind the target, or to the head of its type's chain when the target is
// null. Definitions move only within one type.
bool kivValD_C::MoveAfter(kivValD_C* target)
{
    if (!GetDB() || target == this)
        return false;
    kivType_C* type = GetType();
    if (target)
    {
        if (target->fParentID != fParentID)
            return false;
        Unlink();
        // The target's next has to be read after Unlink. Moving B behind A in A, B, C, the next is
        // then C; read earlier it would be B itself, and B would end up linked to itself.
        kivValD_C* next = target->GetNext();
        bool changed = SetField(fPrevID, target->m_nID, false);
        // SetField stands left of the || so that it runs even if the first field changed. Both
        // fields are set without saving and written by a single Update.
        changed = SetField(fNextID, next ? next->m_nID : 0u, false) || changed;
        if (changed)
            Update();
        target->SetField(target->fNextID, m_nID, true);
        if (next)
            next->SetField(next->fPrevID, m_nID, true);
        return true;
    }
    // A definition that is already the head reports false, as does one without a type, and nothing
    // is written.
    if (!type || type->fValID == m_nID)
        return false;
    Unlink();
    // Unlink has already closed the gap, so this is the head among the remaining definitions. It
    // is null when no other is left.
    kivValD_C* first = type->GetFirstValD();
    bool changed = SetField(fPrevID, 0u, false);
    changed = SetField(fNextID, first ? first->m_nID : 0u, false) || changed;
    if (changed)
        Update();
    if (first)
        first->SetField(first->fPrevID, m_nID, true);
    type->SetValID(m_nID, true);
    return true;
}

int kivValD_C::GetValues(utList_C<kivVal_C>& list) const
{
    kivDB_C* db = GetDB();
    if (!db)
        return 0;
    return LinksEndingAt(db, kivTypeVal, kivTypeValD, m_nID, list);
}

kivVal_C* kivValD_C::FindValue(uint8_t startType, uint32_t startId) const
{
    kivDB_C* db = GetDB();
    if (!db)
        return nullptr;
    // A value is a link that starts at the owning object and ends at the definition, so naming
    // both ends identifies it.
    return static_cast<kivVal_C*>(db->FindLink(kivTypeVal, startType, startId, kivTypeValD, m_nID));
}

kivVal_C* kivValD_C::FindPOIValue(const kivPOI_C* poi) const
{
    return poi ? FindValue(kivTypePOI, poi->m_nID) : nullptr;
}
kivVal_C* kivValD_C::FindLineValue(const kivLine_C* line) const
{
    return line ? FindValue(kivTypeLine, line->m_nID) : nullptr;
}
kivVal_C* kivValD_C::FindVPValue(const kivVP_C* vp) const
{
    return vp ? FindValue(kivTypeVP, vp->m_nID) : nullptr;
}

bool kivValD_C::IsSame(const kivValD_C* other) const
{
    if (!other)
        return false;
    // Two different records count as the same when object type and name agree. The parent type is
    // not compared, so definitions under different types can match.
    return other == this || (other->fObjType == fObjType && other->fName == fName);
}

// ---------------------------------------------------------------------------
// Values

kivVal_C* kivVal_C::CreateVal(kivProject_C* project, const wchar_t* text, kivObj_C* obj, kivValD_C* def)
{
    kivDB_C* db = DBOf(project);
    if (!db || !text || !obj || !def)
        return nullptr;
    return db->CreateVal(kivTypeVal, obj, def, text);
}

bool kivVal_C::DeleteVal()
{
    kivDB_C* db = GetDB();
    if (!db || IsDeleted())
        return false;
    db->DeleteObj(this, false);
    return true;
}

bool kivVal_C::SetValD(kivValD_C* def)
{
    kivDB_C* db = GetDB();
    if (!db || !def)
        return false;
    // FindValue searches by this end, so fEndID changes only between the two key calls. The end
    // type is left alone, as a value always ends at a definition.
    db->KeyChanging(this);
    fEndID = def->m_nID;
    db->KeyChanged(this);
    return Update();
}

kivValD_C* kivVal_C::GetValD() const
{
    return static_cast<kivValD_C*>(Resolve(kivTypeValD, fEndID));
}

// ---------------------------------------------------------------------------
// Tags

kivTagD_C* kivTagD_C::CreateTag(kivProject_C* project, const wchar_t* name, const wchar_t* showName,
                                const wchar_t* appStr)
{
    kivDB_C* db = DBOf(project);
    if (!db)
        return nullptr;
    kivTagD_C* tag = static_cast<kivTagD_C*>(db->CreateTagOrFile(kivTypeTag, name, nullptr, 0, nullptr));
    if (!tag)
        return nullptr;
    // Show name and application string are separate text attributes of the tag. A null leaves the
    // attribute out, so HasShowName then gives false. The tag is returned even if creating an
    // attribute fails.
    if (showName)
        db->CreatePropText(kivTypePropText, tag, kShowName, showName, 0);
    if (appStr)
        db->CreatePropText(kivTypePropText, tag, kAppStr, appStr, 0);
    return tag;
}

bool kivTagD_C::DeleteTag()
{
    kivDB_C* db = GetDB();
    if (!db || IsDeleted())
        return false;
    // The links are removed before the tag so that no NTag record is left ending at a deleted tag.
    // The tagged POIs themselves are not touched.
    utList_C<kivObj_C> links;
    LinksEndingAt(db, kivTypeNTag, kivTypeTag, m_nID, links);
    DeleteAll(db, links);
    db->DeleteObj(this, false);
    return true;
}

bool kivTagD_C::SetShowName(const wchar_t* text)
{
    return SetPropText(kShowName, text);
}
bool kivTagD_C::SetAppStr(const wchar_t* text)
{
    return SetPropText(kAppStr, text);
}

int kivTagD_C::GetLinks(utList_C<kivLink_C>& list) const
{
    kivDB_C* db = GetDB();
    if (!db)
        return 0;
    return LinksEndingAt(db, kivTypeNTag, kivTypeTag, m_nID, list);
}

// Adds one entry per link, so a POI linked to the tag twice appears twice. The result is the
// number of links.
int kivTagD_C::GetPOIs(utList_C<kivPOI_C>& list) const
{
    utList_C<kivLink_C> links;
    int n = GetLinks(links);
    utListNode_S* pos = links.GetHeadPosition();
    while (pos)
        list.AddTail(utList_C<kivLink_C>::GetNext(pos)->GetStartPOI());
    return n;
}

// ---------------------------------------------------------------------------
// Links

kivLink_C* kivLink_C::CreateNTag(kivProject_C* project, kivPOI_C* poi, kivTagD_C* tag)
{
    kivDB_C* db = DBOf(project);
    if (!db || !poi || !tag)
        return nullptr;
    // The POI is the start and the tag the end, which GetStartPOI, GetEndTag and the tag's own
    // link searches take for granted.
    return db->CreateLink(kivTypeNTag, poi, tag);
}

kivObj_C* kivLink_C::GetStartObj() const
{
    return Resolve(fStartType, fStartID);
}
kivObj_C* kivLink_C::GetEndObj() const
{
    return Resolve(fEndType, fEndID);
}
kivPOI_C* kivLink_C::GetStartPOI() const
{
    // The type is fixed to POI and fStartType is not consulted, so call this only on links that
    // start at a POI. GetStartObj handles any start, and GetEndTag has the same limit for tags.
    return static_cast<kivPOI_C*>(Resolve(kivTypePOI, fStartID));
}
kivTagD_C* kivLink_C::GetEndTag() const
{
    return static_cast<kivTagD_C*>(Resolve(kivTypeTag, fEndID));
}

// The type and id parameters refer to this link's own fields, so assigning to them changes the
// link itself. Both assignments must stay between KeyChanging and KeyChanged, so that the key is
// never seen with a new type and an old identifier.
bool kivLink_C::Repoint(uint8_t& type, uint32_t& id, kivObj_C* obj)
{
    kivDB_C* db = GetDB();
    if (!db)
        return false;
    // A link needs both ends, so setting one to null deletes the whole link.
    if (!obj)
        return DeleteLink();
    db->KeyChanging(this);
    type = obj->m_nType;
    id = obj->m_nID;
    db->KeyChanged(this);
    return Update();
}

bool kivLink_C::SetStart(kivObj_C* obj)
{
    return Repoint(fStartType, fStartID, obj);
}

bool kivLink_C::SetEnd(kivObj_C* obj)
{
    return Repoint(fEndType, fEndID, obj);
}

bool kivLink_C::DeleteLink()
{
    kivDB_C* db = GetDB();
    if (!db || IsDeleted())
        return false;
    db->DeleteObj(this, false);
    return true;
}
