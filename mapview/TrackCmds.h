// The tool command object (the options dialog's settings) and the track
// command object (split, merge, move and remove on the trip map, undo and
// redo), with the edit operations that record their undo steps.
#pragma once

#include <windows.h>

#include <cstdint>
#include <set>

#include "CmdMgr.h"
#include "kivGeo.h"
#include "utList.h"

class CPDlgThread;
class CSportTrack;
class kivLine_C;
class kivObj_C;
class kivPOI_C;
class kivProject_C;
class kivWayPoint_C;

struct ToolOptions_S
{
    int32_t nDistanceUnit; // 0 metric, 1 imperial
    int32_t nLatLongUnit;  // 0 deg/min/sec, 1 decimal degrees
    uint8_t bChinaMap;     // carried, not applied
    LANGID nLanguage;      // 0 follows the system
    int32_t nSeparateMinutes;
    uint8_t bFilterNoSpeed;
};

class toolCmdObj_C : public cmdObj_V
{
public:
    static toolCmdObj_C* GetInstance();
    void RegisterCmds() override;

private:
    static bool s_bRegistered;
};

class trackCmdObj_C : public cmdObj_V
{
public:
    static trackCmdObj_C* GetInstance();
    void RegisterCmds() override;

private:
    static bool s_bRegistered;
};

const CCmdResult* ToolOptionsCmd(const ToolOptions_S& options);
const CCmdResult* SplitTrackCmd(kivWayPoint_C* wp, kivProject_C* project);
const CCmdResult* MergeTrackCmd(const wchar_t* name, utList_C<CSportTrack>& tracks);
const CCmdResult* MoveObjectCmd(kivObj_C* obj, const kivGeoPoint_C& pos, kivProject_C* project);
// The list is emptied on return.
const CCmdResult* RemoveObjectCmd(utList_C<kivObj_C>& objects, kivProject_C* project);

typedef std::set<kivLine_C*> TouchedLineSet;
bool MovePlaceMark(kivPOI_C* poi, const kivGeoPoint_C& pos, kivProject_C* project);
bool MoveWayPoint(kivWayPoint_C* wp, const kivGeoPoint_C& pos, kivProject_C* project);
bool RemovePlaceMark(kivPOI_C* poi, kivProject_C* project);
bool RemoveWayPoints(kivWayPoint_C* wp, TouchedLineSet& touched, kivProject_C* project);
bool RemoveTrack(kivLine_C* line, kivProject_C* project);

// Progress of a merge; false when the user pressed Cancel.
bool MergeProgress(int percent, CPDlgThread* window);

// The store project of the trip shown in the map editor: the script handlers
// of the track commands look their objects up in it. The trip map view sets
// it when it shows a trip and clears it when it closes.
void SetEditProject(kivProject_C* project);
kivProject_C* GetEditProject();

// The map level the edits work at: the map scale's zoom level.
int GetEditMapLevel();
