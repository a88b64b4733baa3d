/*
 * Passes POI creation and time access on to kivPOI_C; for a null POI the time functions return
 * false and leave the halves untouched.
 */
#include "PoiOps.h"

#include "kivObj.h"

kivPOI_C* CreatePOI(kivProject_C* project, const wchar_t* name, kivType_C* type,
                    const kivPoint_C& pos, const kivGeoPoint_C& geo, kivMap_C* map, bool system) {
    return kivPOI_C::CreatePOI(project, name, type, pos, geo, map, system);
}

bool SetPOITime(kivPOI_C* poi, uint32_t high, uint32_t low) {
    return poi && poi->SetTime(high, low);
}

bool GetPOITime(kivPOI_C* poi, uint32_t& high, uint32_t& low) {
    return poi && poi->GetTime(high, low);
}
