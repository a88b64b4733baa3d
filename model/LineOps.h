// Line and waypoint operations (creation, walking, times, lengths,
// simplification levels, split, deletion) for the model: a narrow seam over
// the store's line and waypoint operations, which keep the geometry tree.
#pragma once

#include <cstdint>
#include <vector>

#include "utList.h"

class kivProject_C;
class kivLine_C;
class kivWayPoint_C;
class kivVP_C;
class kivPOI_C;
class kivType_C;
class kivMap_C;
class kivPoint_C;
class kivGeoPoint_C;
class kivGeoRect_C;

// Lines.
kivLine_C* CreateLine(kivProject_C* project, const wchar_t* name, kivType_C* type,
                      kivMap_C* map, kivLine_C* parent);
// Style link, view points (and with objects their POIs), waypoints with
// their logs, values and attributes, then the record.
bool DeleteLine(kivLine_C* line, bool withObjects);
// Waypoints from first to last; level 0..17 keeps inner waypoints of that
// detail (first and last always), anything else keeps all.
int GetLineWPs(kivLine_C* line, std::vector<kivWayPoint_C*>& out, int level = -1);
int GetLineWPCount(kivLine_C* line);
double GetLineLength(kivLine_C* line);
bool GetLineBox(kivLine_C* line, kivGeoRect_C& box);
// Start time in the attributes "t1"/"t2", kept in step with the first
// waypoint's logged time.
bool GetLineTime(kivLine_C* line, uint32_t& high, uint32_t& low);
bool SetLineTime(kivLine_C* line, uint32_t high, uint32_t low);
// GPS time of the last waypoint.
bool GetLineEndTime(kivLine_C* line, uint32_t& high, uint32_t& low);
// Douglas-Peucker significance mapped to levels 0..17 or -1.
void ComputeWPLevels(kivLine_C* line, int mode);
// The waypoints after wp move to a new line "%s-2"; false when there is
// nothing after wp.
bool SplitAtWP(kivWayPoint_C* wp, kivLine_C*& newLine);
// Chains the lines in the order of their start times into the first; the
// others are deleted. Returns the result.
kivLine_C* MergeLines(utList_C<kivLine_C>& lines);
// View points of the line in chain order.
int GetLineVPs(kivLine_C* line, std::vector<kivVP_C*>& out);

// Waypoints.
kivWayPoint_C* InsertWP(kivProject_C* project, kivLine_C* line, const kivPoint_C& pos,
                        const kivGeoPoint_C& geo, kivMap_C* map, kivWayPoint_C* after);
// Head insertion as the download uses it for placeholder points.
kivWayPoint_C* AddWPAtHead(kivProject_C* project, kivLine_C* line, const kivPoint_C& pos,
                           const kivGeoPoint_C& geo, kivMap_C* map);
kivWayPoint_C* InsertWPWithLog(kivProject_C* project, kivLine_C* line, const kivPoint_C& pos,
                               const kivGeoPoint_C& geo, kivMap_C* map, kivWayPoint_C* after,
                               uint32_t timeHigh, uint32_t timeLow, double speed);
bool DeleteWP(kivWayPoint_C* wp);
bool GetWPLog(const kivWayPoint_C* wp, uint32_t& high, uint32_t& low, double& speed);
// First view point of the line that refers to the waypoint.
kivVP_C* GetWPViewPoint(kivWayPoint_C* wp);
// A view point after the line's last one.
kivVP_C* CreateVP(kivProject_C* project, const wchar_t* name, kivType_C* type, kivLine_C* line,
                  kivPOI_C* poi, kivWayPoint_C* wp);
