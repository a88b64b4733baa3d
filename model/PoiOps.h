// POI creation and time for the model: a narrow seam over the store's POI
// operations.
#pragma once

#include <cstdint>

class kivProject_C;
class kivPOI_C;
class kivType_C;
class kivMap_C;
class kivPoint_C;
class kivGeoPoint_C;

// Needs a name and a type; user flag 0x80 with the system flag.
kivPOI_C* CreatePOI(kivProject_C* project, const wchar_t* name, kivType_C* type,
                    const kivPoint_C& pos, const kivGeoPoint_C& geo, kivMap_C* map, bool system);
// Time halves as the integer attributes "t1" (high) and "t2" (low).
bool SetPOITime(kivPOI_C* poi, uint32_t high, uint32_t low);
bool GetPOITime(kivPOI_C* poi, uint32_t& high, uint32_t& low);
