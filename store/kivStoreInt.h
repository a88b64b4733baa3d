// Helpers shared by the record operations of the store; not for callers
// outside the store.
#pragma once

#include <cstdint>

#include "kivDB.h"
#include "kivObj.h"
#include "kivProject.h"

namespace kivInt
{

inline kivDB_C* DBOf(const kivProject_C* project)
{
    kivDB_C* db = project ? project->GetDB() : nullptr;
    return db && db->IsOpen() ? db : nullptr;
}

inline kivDB_C* DBOf(const kivObj_C* obj)
{
    kivDB_C* db = obj ? obj->GetDB() : nullptr;
    return db && db->IsOpen() ? db : nullptr;
}

inline uint32_t IdOf(const kivObj_C* obj)
{
    return obj ? obj->GetID() : 0;
}

// Upper bound of a walk along a chain of records of the type, so that a
// looped chain in a damaged file cannot hang it.
inline uint32_t WalkLimit(const kivDB_C* db, uint8_t type)
{
    return db->CountObj(type) + 1;
}

// Value rows from (startType, startId); with a type only those that end at
// one of its own definitions. Returns the number appended.
int CollectValues(kivDB_C* db, uint8_t startType, uint32_t startId, const kivType_C* type, utPtrList_C& list);
// Deletes what CollectValues lists.
int DeleteValues(kivDB_C* db, uint8_t startType, uint32_t startId, const kivType_C* type);
// Moves or drops the object's values when its type changes from oldType to
// newType (definitions are inherited from ancestor types).
void RetypeValues(kivDB_C* db, kivObj_C* obj, kivType_C* oldType, kivType_C* newType);
// SetType of a typed record: its values follow, then the new type id is saved.
template <class R> bool Retype(R* rec, kivType_C* type)
{
    kivDB_C* db = DBOf(rec);
    if (!db)
        return false;
    RetypeValues(db, rec, rec->GetType(), type);
    rec->SetTypeID(IdOf(type), true);
    return true;
}
// Deletes the named attributes the object owns, so that a record that later
// reuses its id does not inherit them.
void DeleteAttributes(kivDB_C* db, const kivObj_C* obj);
// Deletes every record of the list.
void DeleteAll(kivDB_C* db, utPtrList_C& list);

// The line's node in the project's tree, made when the line has none yet
// (lines created straight through the database). Null for group lines and
// outside a project.
kivGeoNode_C* EnsureLineNode(kivLine_C* line);
// The line's node with its segments, built when the line has waypoints but
// no segments yet (waypoints linked straight through the database).
kivGeoNode_C* EnsureSegments(const kivLine_C* line);

// The first and second time attribute ("t1"/"t2") of an object.
bool GetTimeProps(kivDB_C* db, const kivObj_C* obj, uint32_t& t1, uint32_t& t2);
bool SetTimeProps(kivDB_C* db, kivObj_C* obj, uint32_t t1, uint32_t t2);

} // namespace kivInt
