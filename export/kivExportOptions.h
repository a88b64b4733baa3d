// The export writers' own options behind the store's export forwarders
// (kivExport.h): every field has a default, and null options export the
// whole project.
#pragma once

#include "kivExport.h"
#include "kivProjExport.h"

struct kivWebMapOption_S;

struct kivExportOptions_S
{
    utList_C<kivLine_C>* lines = nullptr; // null: every line of the project
    utList_C<kivPOI_C>* pois = nullptr;   // null: none for GPX, all for the map page
    kivValD_C* descDef = nullptr;         // GPX waypoint description
    kivValD_C* extDef = nullptr;          // GPX waypoint extension type
    int headerKind = 0;                   // GPX header kind
    bool route = false;                   // GPX routes instead of tracks
    bool onlyShown = false;               // GPX: only waypoints of level 0 and up
    int timeMinutes = 0;                  // GPX time shift, CSV local-time offset
    const wchar_t* photoFolder = nullptr; // KML and map page
    const wchar_t* iconFolder = nullptr;  // KML
    kivExportProgress_F progress = nullptr;
    kivWebMapOption_S* mapOptions = nullptr;
};
