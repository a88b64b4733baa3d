/*
 * Keeps the values and attributes attached to an object in line with its type, and removes them
 * when they no longer apply. Values hang on definitions, and definitions belong to types in a
 * parent chain, so most of the work is walking those chains and gathering links into lists before
 * changing or deleting records. WalkLimit bounds the chain walks. The kivObj_C methods at the end
 * reach the database through the object itself.
 */
#include "kivStoreInt.h"

#include <vector>

namespace
{

// The type's own value definitions in chain order.
void OwnDefs(kivDB_C* db, const kivType_C* type, std::vector<kivValD_C*>& defs)
{
    // Appends without clearing, so RetypeValues can gather the definitions of several types in one
    // vector.
    uint32_t limit = kivInt::WalkLimit(db, kivTypeValD);
    for (kivValD_C* d = type->GetFirstValD(); d && limit; d = d->GetNext(), --limit)
        defs.push_back(d);
}

// Strictly above: the walk is bounded so that a looped parent chain cannot
// hang it.
bool IsStrictAncestor(kivDB_C* db, const kivType_C* a, const kivType_C* of)
{
    if (!a || !of)
        return false;
    uint32_t limit = kivInt::WalkLimit(db, kivTypeType);
    for (const kivType_C* t = of->GetParent(); t && limit; t = t->GetParent(), --limit)
    {
        if (t == a)
            return true;
    }
    return false;
}

} // namespace

namespace kivInt
{

int CollectValues(kivDB_C* db, uint8_t startType, uint32_t startId, const kivType_C* type, utPtrList_C& list)
{
    // Without a type, all values of the object are gathered in one query, whatever their
    // definition. With a type, only its own definitions count, so callers wanting inherited values
    // must walk the parents themselves.
    if (!type)
        return db->FindLinks(list, kivTypeVal, startType, startId, 0, 0);
    std::vector<kivValD_C*> defs;
    OwnDefs(db, type, defs);
    int n = 0;
    for (kivValD_C* d : defs)
        n += db->FindLinks(list, kivTypeVal, startType, startId, kivTypeValD, d->GetID());
    return n;
}

int DeleteValues(kivDB_C* db, uint8_t startType, uint32_t startId, const kivType_C* type)
{
    utList_C<kivObj_C> list;
    int n = CollectValues(db, startType, startId, type, list);
    DeleteAll(db, list);
    return n;
}

void DeleteAll(kivDB_C* db, utPtrList_C& list)
{
    utListNode_S* pos = list.GetHeadPosition();
    while (pos)
    {
        kivObj_C* rec = static_cast<kivObj_C*>(pos->data);
        // Moves on before the delete, so the walk never reads a node after its record is gone.
        pos = pos->next;
        db->DeleteObj(rec, false);
    }
}

// Suppose B and C both have parent A. From A to B nothing changes, from B to A the values of B's
// own definitions are deleted, and from B to C they are moved to matching definitions of C or
// deleted. Values defined by A survive in all three cases.
void RetypeValues(kivDB_C* db, kivObj_C* obj, kivType_C* oldType, kivType_C* newType)
{
    const uint8_t st = obj->GetType();
    const uint32_t sid = obj->GetID();
    // The new type inherits every definition of the old one.
    if (!oldType || oldType == newType || IsStrictAncestor(db, oldType, newType))
        return;
    uint32_t limit = WalkLimit(db, kivTypeType);
    if (newType && IsStrictAncestor(db, newType, oldType))
    {
        for (kivType_C* t = oldType; t && t != newType && limit; t = t->GetParent(), --limit)
            DeleteValues(db, st, sid, t);
        return;
    }
    // Nearest common ancestor, remembering the types passed from the new one.
    std::vector<kivType_C*> passed;
    kivType_C* common = nullptr;
    for (kivType_C* a = newType; a && limit; a = a->GetParent(), --limit)
    {
        if (a == oldType || IsStrictAncestor(db, a, oldType))
        {
            common = a;
            break;
        }
        passed.push_back(a);
    }
    // No shared ancestor, which includes a null new type, means no definition carries over, so all
    // values go.
    if (!common)
    {
        DeleteValues(db, st, sid, nullptr);
        return;
    }
    utList_C<kivVal_C> values;
    limit = WalkLimit(db, kivTypeType);
    for (kivType_C* t = oldType; t && t != common && limit; t = t->GetParent(), --limit)
        CollectValues(db, st, sid, t, values);
    // The new type's own definitions come first, then those of its parents, so a match nearest to
    // the new type wins.
    std::vector<kivValD_C*> defs;
    for (kivType_C* t : passed)
        OwnDefs(db, t, defs);
    utListNode_S* pos = values.GetHeadPosition();
    while (kivVal_C* v = utList_C<kivVal_C>::GetNext(pos))
    {
        kivValD_C* own = v->GetValD();
        bool moved = false;
        for (size_t i = 0; i < defs.size(); ++i)
        {
            if (own && defs[i]->IsSame(own))
            {
                v->SetValD(defs[i]);
                // A used definition is taken out, so it receives at most one value; a second old
                // value matching only that one is deleted.
                defs.erase(defs.begin() + (long)i);
                moved = true;
                break;
            }
        }
        if (!moved)
            db->DeleteObj(v, false);
    }
}

void DeleteAttributes(kivDB_C* db, const kivObj_C* obj)
{
    static const uint8_t kTypes[] = {kivTypePropInt, kivTypePropDouble, kivTypePropText};
    for (uint8_t t : kTypes)
    {
        // A fresh list per kind, so records deleted in one pass are not met again in the next.
        utList_C<kivObj_C> list;
        db->QueryAttributes(list, t, obj->GetType(), obj->GetID());
        DeleteAll(db, list);
    }
}

bool GetTimeProps(kivDB_C* db, const kivObj_C* obj, uint32_t& t1, uint32_t& t2)
{
    kivProp_C* p1 = db->FindProp(kivTypePropInt, obj, L"t1");
    kivProp_C* p2 = db->FindProp(kivTypePropInt, obj, L"t2");
    // Both must exist; otherwise t1 and t2 are left untouched.
    if (!p1 || !p2)
        return false;
    // The unsigned number is stored in a signed field and cast back: 4000000000 is held as
    // -294967296 and reads as 4000000000 again.
    t1 = (uint32_t) static_cast<kivPropInt_C*>(p1)->fValue;
    t2 = (uint32_t) static_cast<kivPropInt_C*>(p2)->fValue;
    return true;
}

bool SetTimeProps(kivDB_C* db, kivObj_C* obj, uint32_t t1, uint32_t t2)
{
    const wchar_t* names[2] = {L"t1", L"t2"};
    const uint32_t values[2] = {t1, t2};
    bool ok = true;
    for (int i = 0; i < 2; ++i)
    {
        if (kivProp_C* p = db->FindProp(kivTypePropInt, obj, names[i]))
            static_cast<kivPropInt_C*>(p)->SetValue((int32_t)values[i], true);
        else
            ok = db->CreatePropInt(kivTypePropInt, obj, names[i], (int32_t)values[i], 0) && ok;
    }
    return ok;
}

} // namespace kivInt

// ---------------------------------------------------------------------------
// Header operations that need the database

bool kivObj_C::Delete()
{
    kivDB_C* db = kivInt::DBOf(this);
    // An object without a database or already deleted is refused, so a second call returns false.
    if (!db || IsDeleted())
        return false;
    db->DeleteObj(this, false);
    return true;
}

kivProject_C* kivObj_C::GetProject() const
{
    kivDB_C* db = GetDB();
    return db ? db->GetOwner() : nullptr;
}
