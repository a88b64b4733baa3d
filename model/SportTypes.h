// Store types and value definitions of the sport objects: found or created
// on demand in the open main project and cached for the process.
#pragma once

#include <afx.h>
#include <stdint.h>

#include "kivObj.h"
#include "utList.h"

class kivProject_C;

// Cached types ("TypeTrack" 11, "TypeUser" 9, "TypeCustomer" 9,
// "TypeDateRecord" 9); null while they cannot be found or made.
kivType_C* GetTrackType();
kivType_C* GetUserType();
kivType_C* GetCustomerType();
kivType_C* GetDateRecordType();

// Field definitions under those types; a null result is cached by name.
kivValD_C* GetTrackFieldDef(LPCWSTR name);
kivValD_C* GetUserFieldDef(LPCWSTR name);
kivValD_C* GetDateRecordFieldDef(LPCWSTR name);

// "Place Mark" (POI) of the open project or of a given one; the first line
// type of a project, else a new "Route".
kivType_C* GetPlaceMarkType();
kivType_C* GetPlaceMarkTypeOf(kivProject_C* project);
kivType_C* GetRouteTypeOf(kivProject_C* project);

// Kind of a store type: the low seven bits of its user flag.
inline int GetTypeKind(const kivType_C* type)
{
    return type ? (type->GetUserFlag() & 0x7F) : 0;
}

// ---------------------------------------------------------------------------
// Value rows of any record.

// Text of the row from the record to the definition; empty when none.
CString ReadValueText(kivValD_C* def, const kivObj_C* rec);
// Replaces the row's text, or creates the row in the record's project.
bool WriteValueText(kivValD_C* def, kivObj_C* rec, LPCWSTR text);
