#include "SportTypes.h"

#include <cwchar>
#include <map>
#include <string>

#include "ModelGlobals.h"
#include "ProjectMgr.h"
#include "kivDB.h"
#include "kivObj.h"
#include "kivProject.h"

namespace {

const uint8_t kKindPOI = 9;
const uint8_t kKindLine = 11;

typedef std::map<std::wstring, kivValD_C*> DefMap;

struct TypeCaches
{
    kivType_C* track = nullptr;
    kivType_C* user = nullptr;
    kivType_C* customer = nullptr;
    kivType_C* dateRecord = nullptr;
    DefMap trackDefs;
    DefMap userDefs;
    DefMap dateRecordDefs;
};

void ResetTypeCaches();

TypeCaches& Caches()
{
    static TypeCaches s_caches;
    static bool s_registered = (RegisterModelReset(&ResetTypeCaches), true);
    (void)s_registered;
    return s_caches;
}

void ResetTypeCaches() { Caches() = TypeCaches(); }

kivType_C* CachedType(kivType_C*& slot, int kind, LPCWSTR name)
{
    if (!slot)
        slot = CProjectMgr::g_PrjMgr()->CreateType(kind, name);
    return slot;
}

kivValD_C* CachedDef(kivType_C* type, DefMap& map, LPCWSTR name)
{
    if (!type || !name)
        return nullptr;
    auto it = map.find(name);
    if (it != map.end())
        return it->second;
    kivValD_C* def = CProjectMgr::g_PrjMgr()->CreateValueDef(type, name, 1, false);
    map[name] = def;
    return def;
}

kivDB_C* DBOf(kivProject_C* project)
{
    return project && project->IsOpen() ? project->GetDB() : nullptr;
}

// The project's top-level type of the kind with the exact name, or null.
kivType_C* FindTopType(kivProject_C* project, int kind, LPCWSTR name)
{
    utList_C<kivType_C> types;
    project->GetSubTypes(types, nullptr);
    utListNode_S* pos = types.GetHeadPosition();
    while (pos) {
        kivType_C* t = utList_C<kivType_C>::GetNext(pos);
        if (GetTypeKind(t) == kind && (!name || (t->fName && wcscmp(t->fName, name) == 0)))
            return t;
    }
    return nullptr;
}

void DeleteLinks(kivDB_C* db, uint8_t type, uint8_t startType, uint32_t startId)
{
    utList_C<kivObj_C> links;
    db->FindLinks(links, type, startType, startId, 0, 0);
    utListNode_S* pos = links.GetHeadPosition();
    while (pos)
        db->DeleteObj(utList_C<kivObj_C>::GetNext(pos), false);
}

}  // namespace

kivType_C* GetTrackType() { return CachedType(Caches().track, kKindLine, L"TypeTrack"); }
kivType_C* GetUserType() { return CachedType(Caches().user, kKindPOI, L"TypeUser"); }
kivType_C* GetCustomerType() { return CachedType(Caches().customer, kKindPOI, L"TypeCustomer"); }
kivType_C* GetDateRecordType()
{
    return CachedType(Caches().dateRecord, kKindPOI, L"TypeDateRecord");
}

kivValD_C* GetTrackFieldDef(LPCWSTR name)
{
    return CachedDef(GetTrackType(), Caches().trackDefs, name);
}
kivValD_C* GetUserFieldDef(LPCWSTR name)
{
    return CachedDef(GetUserType(), Caches().userDefs, name);
}
kivValD_C* GetDateRecordFieldDef(LPCWSTR name)
{
    return CachedDef(GetDateRecordType(), Caches().dateRecordDefs, name);
}

kivType_C* GetPlaceMarkType() { return GetPlaceMarkTypeOf(CProjectMgr::g_PrjMgr()->m_pProject); }

kivType_C* GetPlaceMarkTypeOf(kivProject_C* project)
{
    if (!DBOf(project))
        return nullptr;
    if (kivType_C* t = FindTopType(project, kKindPOI, L"Place Mark"))
        return t;
    return StoreCreateType(project, L"Place Mark", L"Place Mark", nullptr, kKindPOI, true);
}

kivType_C* GetRouteTypeOf(kivProject_C* project)
{
    if (!DBOf(project))
        return nullptr;
    if (kivType_C* t = FindTopType(project, kKindLine, nullptr))
        return t;
    return StoreCreateType(project, L"Route", L"DefaultRouteIcon", nullptr, kKindLine, true);
}

// ---------------------------------------------------------------------------
// The project manager's find-or-create operations

kivType_C* CProjectMgr::CreateType(int kind, LPCWSTR name)
{
    if (!DBOf(m_pProject) || !name)
        return nullptr;
    if (kivType_C* t = FindTopType(m_pProject, kind, name))
        return t;
    return StoreCreateType(m_pProject, name, name, nullptr, (uint8_t)kind, true);
}

kivValD_C* CProjectMgr::CreateValueDef(kivType_C* type, LPCWSTR name, uint8_t objType,
                                       bool system)
{
    if (!DBOf(m_pProject) || !type || !name)
        return nullptr;
    utList_C<kivValD_C> defs;
    StoreGetOwnValDs(type, defs);
    utListNode_S* pos = defs.GetHeadPosition();
    while (pos) {
        kivValD_C* d = utList_C<kivValD_C>::GetNext(pos);
        if (d->fObjType == objType && d->fName && wcscmp(d->fName, name) == 0)
            return d;
    }
    return kivValD_C::CreateValD(m_pProject, name, type, objType, nullptr, system);
}

// ---------------------------------------------------------------------------
// Store operations

kivType_C* StoreCreateType(kivProject_C* project, LPCWSTR name, LPCWSTR icon, kivType_C* parent,
                           uint8_t userFlags, bool system)
{
    kivDB_C* db = DBOf(project);
    if (!db || !name || !*name || !icon || !*icon)
        return nullptr;
    uint8_t flags = userFlags;
    if (flags == 0 && parent)
        flags = parent->GetUserFlag() & 0x7F;
    if (system)
        flags |= 0x80;
    utList_C<kivType_C> siblings;
    int count = project->GetSubTypes(siblings, parent);
    kivType_C* type = db->CreateType(kivTypeType, name, icon, parent, flags);
    if (type)
        type->SetOrder(count + 1, true);
    return type;
}

int StoreGetOwnValDs(kivType_C* type, utList_C<kivValD_C>& list)
{
    kivDB_C* db = type ? type->GetDB() : nullptr;
    if (!db)
        return 0;
    // Bounded walk: a looped chain in a damaged file must not hang us.
    uint32_t steps = db->CountObj(kivTypeValD);
    int n = 0;
    for (kivValD_C* d = type->GetFirstValD(); d && steps; d = d->GetNext(), --steps) {
        list.AddTail(d);
        ++n;
    }
    return n;
}

bool StoreDeletePOI(kivPOI_C* poi)
{
    kivDB_C* db = poi ? poi->GetDB() : nullptr;
    if (!db || poi->IsDeleted())
        return false;
    const uint32_t id = poi->GetID();

    // Style links; a style no other object uses goes with them.
    utList_C<kivObj_C> styleLinks;
    db->FindLinks(styleLinks, kivTypeVSTag, kivTypePOI, id, 0, 0);
    utListNode_S* pos = styleLinks.GetHeadPosition();
    while (pos) {
        kivLink_C* link = static_cast<kivLink_C*>(utList_C<kivObj_C>::GetNext(pos));
        uint8_t styleType = link->fEndType;
        uint32_t styleId = link->fEndID;
        db->DeleteObj(link, false);
        utList_C<kivObj_C> users;
        if (styleType == kivTypeVStyle &&
            db->QueryLinks(users, kivTypeVSTag, 0, 0, styleType, styleId) == 0)
            db->DeleteObj(db->GetObj(kivTypeVStyle, styleId), false);
    }

    DeleteLinks(db, kivTypeVal, kivTypePOI, id);
    DeleteLinks(db, kivTypeNTag, kivTypePOI, id);
    DeleteLinks(db, kivTypeFTag, kivTypePOI, id);

    // View points that show the POI, unlinked from their line's chain.
    utList_C<kivObj_C> vps;
    db->QueryVPs(vps, kivTypeVP, 0, id, 0, nullptr);
    pos = vps.GetHeadPosition();
    while (pos) {
        kivVP_C* vp = static_cast<kivVP_C*>(utList_C<kivObj_C>::GetNext(pos));
        if (kivLine_C* line = vp->GetLine()) {
            if (line->fVPID == vp->GetID()) {
                line->SetVPID(vp->fVPID, true);
            } else {
                uint32_t steps = db->CountObj(kivTypeVP);
                for (kivVP_C* p = static_cast<kivVP_C*>(db->GetObj(kivTypeVP, line->fVPID));
                     p && steps; p = p->GetNext(), --steps) {
                    if (p->fVPID == vp->GetID()) {
                        p->SetNextID(vp->fVPID, true);
                        break;
                    }
                }
            }
        }
        DeleteLinks(db, kivTypeVal, kivTypeVP, vp->GetID());
        db->DeleteObj(vp, false);
    }

    db->DeleteObj(poi, false);
    return true;
}

// ---------------------------------------------------------------------------
// Value rows

CString ReadValueText(kivValD_C* def, const kivObj_C* rec)
{
    if (!def || !rec)
        return CString();
    kivVal_C* val = def->FindValue(rec->GetType(), rec->GetID());
    return val && val->GetText() ? CString(val->GetText()) : CString();
}

bool WriteValueText(kivValD_C* def, kivObj_C* rec, LPCWSTR text)
{
    if (!def || !rec)
        return false;
    if (!text)
        text = L"";
    if (kivVal_C* val = def->FindValue(rec->GetType(), rec->GetID())) {
        val->SetText(text);
        return true;
    }
    kivDB_C* db = rec->GetDB();
    if (!db)
        return false;
    return kivVal_C::CreateVal(db->GetOwner(), text, rec, def) != nullptr;
}
