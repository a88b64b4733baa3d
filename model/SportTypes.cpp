/*
 * Finds or creates the store types and value definitions the sport objects use, and reads and
 * writes the text rows attached to records. A type getter goes through a cache slot to the project
 * manager's find-or-create call; a field getter first obtains its type, then looks in the name map
 * kept for that type. The caches hold raw pointers into the main project, so the function that
 * empties them is registered on first use. The value-row functions work from a definition and a
 * record alone.
 */
#include "SportTypes.h"

#include <cwchar>
#include <map>
#include <string>
#include <string_view>

#include "ModelGlobals.h"
#include "ProjectMgr.h"
#include "kivDB.h"
#include "kivObj.h"
#include "kivProject.h"

namespace
{

const uint8_t kKindPOI = 9;
const uint8_t kKindLine = 11;

// Found by the caller's text as it is: every field read asks here, and a key
// made for each look-up cost an allocation per read.
typedef std::map<std::wstring, kivValD_C*, std::less<>> DefMap;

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
    // The comma expression turns the registration into a static initialiser, so it runs once, on
    // the first call, after s_caches exists.
    static bool s_registered = (RegisterModelReset(&ResetTypeCaches), true);
    (void)s_registered;
    return s_caches;
}

void ResetTypeCaches()
{
    // Slots and maps are emptied together, so no cached definition outlasts the type it was looked
    // up under.
    Caches() = TypeCaches();
}

kivType_C* CachedType(kivType_C*& slot, int kind, LPCWSTR name)
{
    // A failed creation leaves the slot null, so the next call tries again; a type asked for
    // before the project opens is found later.
    if (!slot)
        slot = CProjectMgr::g_PrjMgr()->CreateType(kind, name);
    return slot;
}

kivValD_C* CachedDef(kivType_C* type, DefMap& map, LPCWSTR name)
{
    // Leaving before the map is touched keeps a missing type from being recorded as a missing
    // field.
    if (!type || !name)
        return nullptr;
    auto it = map.find(std::wstring_view(name));
    if (it != map.end())
        return it->second;
    kivValD_C* def = CProjectMgr::g_PrjMgr()->CreateValueDef(type, name, 1, false);
    // Unlike a type slot, a null is remembered: creation is not tried again for this name until
    // the caches are reset.
    map.emplace(name, def);
    return def;
}

// Doubles as the test for a usable project: null, closed and database-less projects all give null.
kivDB_C* DBOf(kivProject_C* project)
{
    return project && project->IsOpen() ? project->GetDB() : nullptr;
}

} // namespace

kivType_C* GetTrackType()
{
    return CachedType(Caches().track, kKindLine, L"TypeTrack");
}
kivType_C* GetUserType()
{
    return CachedType(Caches().user, kKindPOI, L"TypeUser");
}
kivType_C* GetCustomerType()
{
    return CachedType(Caches().customer, kKindPOI, L"TypeCustomer");
}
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

kivType_C* GetPlaceMarkType()
{
    return GetPlaceMarkTypeOf(CProjectMgr::g_PrjMgr()->m_pProject);
}

kivType_C* GetPlaceMarkTypeOf(kivProject_C* project)
{
    return DBOf(project) ? project->GetPlaceMarkType() : nullptr;
}

kivType_C* GetRouteTypeOf(kivProject_C* project)
{
    return DBOf(project) ? project->GetRouteType() : nullptr;
}

// ---------------------------------------------------------------------------
// The project manager's find-or-create operations

kivType_C* CProjectMgr::CreateType(int kind, LPCWSTR name)
{
    if (!DBOf(m_pProject) || !name)
        return nullptr;
    if (kivType_C* t = m_pProject->FindTopType((uint8_t)kind, name))
        return t;
    // An empty name may match an existing type above, but no new type is made under it.
    if (!*name)
        return nullptr;
    return kivType_C::CreateType(m_pProject, name, name, nullptr, nullptr, (uint8_t)kind, true);
}

kivValD_C* CProjectMgr::CreateValueDef(kivType_C* type, LPCWSTR name, uint8_t objType, bool system)
{
    if (!DBOf(m_pProject) || !type || !name)
        return nullptr;
    utList_C<kivValD_C> defs;
    type->GetValDs(defs, false);
    utListNode_S* pos = defs.GetHeadPosition();
    while (pos)
    {
        kivValD_C* d = utList_C<kivValD_C>::GetNext(pos);
        // Both the object type and the exact, case-sensitive name must match. The system flag
        // plays no part here; it matters only when a definition is created.
        if (d->fObjType == objType && d->fName && wcscmp(d->fName, name) == 0)
            return d;
    }
    return kivValD_C::CreateValD(m_pProject, name, type, objType, nullptr, system);
}

// ---------------------------------------------------------------------------
// Value rows

CString ReadValueText(kivValD_C* def, const kivObj_C* rec)
{
    if (!def || !rec)
        return CString();
    kivVal_C* val = def->FindValue(rec->GetType(), rec->GetID());
    // A missing row and a row without text both read as empty. A caller that must tell them apart
    // has to call FindValue itself, as the CSportUser constructor does for the gender.
    return val && val->GetText() ? CString(val->GetText()) : CString();
}

bool WriteValueText(kivValD_C* def, kivObj_C* rec, LPCWSTR text)
{
    if (!def || !rec)
        return false;
    // Null is stored as empty text; the row is kept, not deleted.
    if (!text)
        text = L"";
    if (kivVal_C* val = def->FindValue(rec->GetType(), rec->GetID()))
    {
        val->SetText(text);
        return true;
    }
    kivDB_C* db = rec->GetDB();
    if (!db)
        return false;
    return kivVal_C::CreateVal(db->GetOwner(), text, rec, def) != nullptr;
}
