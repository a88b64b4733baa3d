// Undo records of the map edits. An undo may bring back store objects that
// were deleted, and the store gives a re-created object a new record, so the
// records keep snapshots that name objects by the identifier they had when
// the snapshot was taken; process-wide id maps turn such an identifier into
// the live object of the moment.
#pragma once

#include <afx.h>

#include <cstdint>
#include <vector>

#include "UndoMgr.h"
#include "kivGeo.h"

class kivLine_C;
class kivObj_C;
class kivPOI_C;
class kivProject_C;
class kivType_C;
class kivWayPoint_C;

// Data of event 1004 (and 1003): what changed and on which object. Kinds 2
// and 4 carry the identifier of a deleted object instead of a pointer.
struct MapEditChange_S
{
    enum
    {
        ePlaceMoved = 0, // place, null (undo/redo) or line (waypoints back)
        eLineRecreated = 1,
        eLineRemoved = 2, // identifier
        ePlaceRecreated = 3,
        ePlaceRemoved = 4, // identifier
        eWayPointsRemoved = 5,
        eWayPointMoved = 6
    };
    int32_t nKind;
    void* pObject;

    uint32_t GetId() const { return (uint32_t)(uintptr_t)pObject; }
    static void* FromId(uint32_t id) { return (void*)(uintptr_t)id; }
};

// Sends event 1004 from no sender with the change.
void NotifyMapEdit(int kind, void* object);

// A store project as the records know it: the pointer and the serial of the
// opening it belonged to. A project closed (or reopened) since is not live.
struct ProjectRef_S
{
    kivProject_C* pProject = nullptr;
    uint64_t nSerial = 0;

    ProjectRef_S() {}
    explicit ProjectRef_S(kivProject_C* project);
    kivProject_C* Live() const;
};

// The id maps: the live object a recorded identifier stands for in a project
// (by the project's opening, so identifiers of different track files never
// meet). Lookups give null for objects deleted since.
enum MapEditIdKind_E
{
    eIdWayPoint,
    eIdLine,
    eIdPOI
};
void SetMappedObject(MapEditIdKind_E kind, const ProjectRef_S& project, uint32_t id, kivObj_C* obj);
kivObj_C* GetMappedObject(MapEditIdKind_E kind, const ProjectRef_S& project, uint32_t id);
void ClearMappedObject(MapEditIdKind_E kind, const ProjectRef_S& project, uint32_t id);
size_t GetIdMapSize(MapEditIdKind_E kind);

// The statistics of the trip that owns the line (working line first, then
// the main project's index line).
class CSportTrack;
CSportTrack* FindTrackOfLine(const kivLine_C* line);
// Deletes the line (linked objects kept) and lets its trip forget it.
bool DeleteTrackLine(kivLine_C* line);

class WayPointSnapshot
{
public:
    WayPointSnapshot(kivWayPoint_C* wp, kivProject_C* project);

    kivWayPoint_C* GetCurrent() const;
    // A new waypoint on the live line right after the given one, or at the
    // head of the line without one. Null when the line is gone.
    kivWayPoint_C* Recreate(kivWayPoint_C* after);
    void RestoreBefore();
    void RestoreAfter();
    // Deletes the live waypoint and clears its id map entry.
    void Delete();
    kivLine_C* GetLiveLine() const;

    ProjectRef_S m_Project;
    kivGeoPoint_C m_Before;
    kivGeoPoint_C m_After;
    int m_nLevel;
    bool m_bHasLog;
    uint32_t m_nTime1;
    uint32_t m_nTime2;
    double m_dSpeed;
    // Sensor values, so that a re-created point carries what the removed one
    // had.
    double m_dTemperature, m_dMBar, m_dBPM, m_dRPM, m_dMBarAlti, m_dRPMSpeed;
    double m_dGX, m_dGY, m_dGZ;
    int32_t m_nId; // -1: a snapshot of nothing
    uint32_t m_nLineId;
};

class PlaceMarkSnapshot
{
public:
    PlaceMarkSnapshot(kivPOI_C* poi, kivProject_C* project);

    kivPOI_C* GetCurrent() const;
    kivPOI_C* Recreate();
    void RestoreBefore();
    void RestoreAfter();
    void Delete();

    ProjectRef_S m_Project;
    int32_t m_nId;
    kivGeoPoint_C m_Before;
    kivGeoPoint_C m_After;
    CString m_strName;
    kivType_C* m_pType;
    CString m_strIconName;
};

typedef std::vector<WayPointSnapshot> WayPointSnapshotList;

// What a move and a removal of a waypoint both record: the edited point,
// the visible point before it (the anchor, possibly of nothing) and the
// hidden points taken away on either side, in line order.
class WayPointEditUndo_C : public UndoObj_V
{
public:
    WayPointEditUndo_C(kivWayPoint_C* wp, kivProject_C* project);
    void SetAnchor(kivWayPoint_C* wp);
    void AddBefore(kivWayPoint_C* wp);
    void AddAfter(kivWayPoint_C* wp);

    kivProject_C* m_pProject;
    WayPointSnapshot m_Edited;
    WayPointSnapshot m_Anchor;
    WayPointSnapshotList m_Before;
    WayPointSnapshotList m_After;
};

class MoveWayPointUndo_C : public WayPointEditUndo_C
{
public:
    MoveWayPointUndo_C(kivWayPoint_C* wp, kivProject_C* project) : WayPointEditUndo_C(wp, project) {}
    void Undo() override;
    void Redo() override;
};

class RemoveWayPointUndo_C : public WayPointEditUndo_C
{
public:
    RemoveWayPointUndo_C(kivWayPoint_C* wp, kivProject_C* project) : WayPointEditUndo_C(wp, project) {}
    void Undo() override;
    void Redo() override;
};

class MovePlaceMarkUndo_C : public UndoObj_V
{
public:
    MovePlaceMarkUndo_C(kivPOI_C* poi, kivProject_C* project) : m_Place(poi, project) {}
    void Undo() override;
    void Redo() override;

    PlaceMarkSnapshot m_Place;
};

class RemovePlaceMarkUndo_C : public UndoObj_V
{
public:
    RemovePlaceMarkUndo_C(kivPOI_C* poi, kivProject_C* project) : m_Place(poi, project) {}
    void Undo() override;
    void Redo() override;

    PlaceMarkSnapshot m_Place;
};

class RemoveTrackUndo_C : public UndoObj_V
{
public:
    RemoveTrackUndo_C(kivLine_C* line, kivProject_C* project);
    void Undo() override;
    void Redo() override;

    ProjectRef_S m_Project;
    uint32_t m_nLineId;
    CString m_strName;
    kivType_C* m_pType;
    uint32_t m_nTime1;
    uint32_t m_nTime2;
    uint8_t m_FColor[4];
    int32_t m_nWidth;
    int32_t m_nPattern;
    WayPointSnapshotList m_WayPoints;
};
