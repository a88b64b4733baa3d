// The store operations the exporters need whose store side is not built yet
// (waypoint and view-point access, POI and line times, object styles, file
// attachments, line lengths and paths, geometry). Each is one small function
// with the store's documented behaviour, read-only, in a file named for what
// it does; the store's own operations replace them one by one.
#pragma once

#include <cstdint>

#include "kivGeo.h"
#include "kivObj.h"
#include "utDM/uniFile.h"
#include "utList.h"
#include "utString.h"

class kivProject_C;

// kivExpGeoMath.cpp: great-circle distance in km and initial bearing in
// degrees [0, 360); both 0 for equal points.
double kivExpGeoDistance(double lon1, double lat1, double lon2, double lat2);
double kivExpGeoBearing(double lon1, double lat1, double lon2, double lat2);
// 0 when either point is not valid.
double kivExpGeoPointDistance(const kivGeoPoint_C& p, const kivGeoPoint_C& q);

// kivExpObjTime.cpp: times as utTime_C counts (high half first).
// The waypoint's GPS log time and speed (km/h); false without a log record.
bool kivExpWaypointLog(const kivWayPoint_C* wp, uint64_t& time, double& speed);
// Line start time: the "t1"/"t2" attributes, corrected to the first
// waypoint's logged time when it has one; false without the attributes.
bool kivExpLineTime(const kivLine_C* line, uint64_t& time);
// The last waypoint's logged time; false when there is none.
bool kivExpLineEndTime(const kivLine_C* line, uint64_t& time);
// POI time: its "t1"/"t2" attributes, else the logged time of the waypoint
// of its first view point; false when neither exists.
bool kivExpPOITime(const kivPOI_C* poi, uint64_t& time);

// kivExpViewPoints.cpp: the first view point of the waypoint's line that
// refers to the waypoint, or null.
kivVP_C* kivExpWaypointVP(const kivWayPoint_C* wp);
// The line's view points in chain order.
int kivExpLineVPs(const kivLine_C* line, utList_C<kivVP_C>& list);

// kivExpObjStyle.cpp: the visual style linked to the object, or null.
kivVStyle_C* kivExpObjStyle(const kivObj_C* obj);

// kivExpAttachments.cpp: the files linked to a POI (kind 0: every kind) and
// the POI's value rows in store order.
int kivExpPOIFiles(const kivPOI_C* poi, utList_C<kivFileD_C>& list, uint8_t kind);
int kivExpPOIValues(const kivPOI_C* poi, utList_C<kivVal_C>& list);
// The photo record literal of the map pages; texts escaped for a script
// string. Replaces out.
void kivExpWritePhotoJson(const kivFileD_C* file, utString_C& out, const wchar_t* folder,
                          int mode);

// kivExpLinePaths.cpp: line geometry for the web map.
double kivExpLineLength(const kivLine_C* line);
int kivExpLineWPCount(const kivLine_C* line);
bool kivExpLineBox(const kivLine_C* line, kivGeoRect_C& box);
const wchar_t* kivExpEncodeNumber(int n);
const wchar_t* kivExpEncodeSignedNumber(int n);
bool kivExpGetEncodedPath(const kivLine_C* line, utTextBuffer_C* points, utTextBuffer_C* levels,
                          bool china);
// "[" [lat,lon] pairs "]"; bounds as (max lon, max lat) and (min lon, min lat).
bool kivExpGetPathJson(const kivLine_C* line, int& count, utString_C& text, bool china,
                       kivGeoPoint_C* maxPt, kivGeoPoint_C* minPt);
bool kivExpGetSampledPathJson(const kivLine_C* line, utString_C& text, bool china);

// kivExpChinaOffset.cpp: position moved into the China map's offset
// coordinates.
kivGeoPoint_C kivExpToChinaOffset(const kivGeoPoint_C& p);
