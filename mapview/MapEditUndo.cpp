/*
 * Undo and redo records for map edits: moving or removing waypoints and places, and removing whole
 * tracks. Each record copies what it needs into snapshots while the objects still exist; Undo
 * repositions or recreates them and Redo applies the edit again. A recreated object is a new one,
 * so the snapshots keep no pointer to it but look it up by the id recorded at first, through maps
 * shared by all records and keyed by project serial and id. Undo has to run before Redo, because
 * it saves the positions that Redo returns to.
 */
#include "MapEditUndo.h"

#include <unordered_map>

#include "NotifyCenter.h"
#include "SportTrack.h"
#include "kivDB.h"
#include "kivObj.h"
#include "kivProject.h"

// ---- notifications and projects

void NotifyMapEdit(int kind, void* object)
{
    // The payload lives on this stack frame, so its address is valid only until Notify returns.
    MapEditChange_S change = {kind, object};
    CNotifyCenter::GetInstance()->Notify(NC_NO_SENDER, NC_TRACK_EDITED_ON_MAP, &change);
}

ProjectRef_S::ProjectRef_S(kivProject_C* project) : pProject(project), nSerial(project ? project->GetOpenSerial() : 0)
{
}

kivProject_C* ProjectRef_S::Live() const
{
    // An address can be reused after a project closes, so the pointer is handed out only while
    // IsOpenSerial accepts it together with the recorded serial.
    return kivProject_C::IsOpenSerial(pProject, nSerial) ? pProject : nullptr;
}

bool DeleteTrackLine(kivLine_C* line)
{
    if (!line || line->IsDeleted())
        return false;
    // A trip must not keep (and later write to) a deleted working line.
    CSportTrack* track = FindTrackByTrackLine(line);
    // The track is looked up beforehand but released only once the deletion has succeeded, so a
    // refused deletion leaves it attached.
    if (!line->DeleteLine(false))
        return false;
    if (track)
        track->ReleaseTrackLine();
    return true;
}

CSportTrack* FindTrackOfLine(const kivLine_C* line)
{
    if (!line)
        return nullptr;
    CSportTrack* track = FindTrackByTrackLine(line);
    return track ? track : FindTrackByIndexLine(line);
}

// ---- id maps

namespace
{

// The id is the one recorded at snapshot time, which may differ from the id of the object now
// stored under it. The serial keeps equal ids of different projects apart.
struct IdKey
{
    uint64_t serial;
    uint32_t id;
    bool operator==(const IdKey& o) const { return serial == o.serial && id == o.id; }
};

struct IdKeyHash
{
    // Without the multiplication, serial 1 with id 2 and serial 2 with id 1 would both combine to
    // 3.
    size_t operator()(const IdKey& k) const { return std::hash<uint64_t>()(k.serial * 0x9E3779B97F4A7C15ULL ^ k.id); }
};

typedef std::unordered_map<IdKey, kivObj_C*, IdKeyHash> IdMap;

IdMap& MapOf(MapEditIdKind_E kind)
{
    // One set of maps for the whole program, built at first use. The pointers are not owned, and
    // an entry stays until it is erased or overwritten.
    static IdMap g_WayPointIdMap, g_LineIdMap, g_POIIdMap;
    switch (kind)
    {
    case eIdWayPoint:
        return g_WayPointIdMap;
    case eIdLine:
        return g_LineIdMap;
    default:
        return g_POIIdMap;
    }
}

uint8_t StoreTypeOf(MapEditIdKind_E kind)
{
    switch (kind)
    {
    case eIdWayPoint:
        return kivTypeWP;
    case eIdLine:
        return kivTypeLine;
    default:
        return kivTypePOI;
    }
}

} // namespace

void SetMappedObject(MapEditIdKind_E kind, const ProjectRef_S& project, uint32_t id, kivObj_C* obj)
{
    if (!project.nSerial)
        return;
    MapOf(kind)[IdKey{project.nSerial, id}] = obj;
}

kivObj_C* GetMappedObject(MapEditIdKind_E kind, const ProjectRef_S& project, uint32_t id)
{
    // A closed project is rejected before the stored pointer is used.
    kivProject_C* live = project.Live();
    if (!live)
        return nullptr;
    IdMap& map = MapOf(kind);
    auto it = map.find(IdKey{project.nSerial, id});
    if (it == map.end() || !it->second)
        return nullptr;
    // The object may have been deleted outside the history: only a record
    // that its store still answers for under its own id counts.
    kivObj_C* obj = it->second;
    if (live->GetObjByID(StoreTypeOf(kind), obj->GetID()) != obj || obj->IsDeleted())
        return nullptr;
    return obj;
}

void ClearMappedObject(MapEditIdKind_E kind, const ProjectRef_S& project, uint32_t id)
{
    MapOf(kind).erase(IdKey{project.nSerial, id});
}

size_t GetIdMapSize(MapEditIdKind_E kind)
{
    return MapOf(kind).size();
}

// ---- waypoint snapshots

WayPointSnapshot::WayPointSnapshot(kivWayPoint_C* wp, kivProject_C* project)
    : m_Project(project), m_nLevel(0), m_bHasLog(false), m_nTime1(0), m_nTime2(0), m_dSpeed(0), m_dTemperature(0),
      m_dMBar(0), m_dBPM(0), m_dRPM(0), m_dMBarAlti(0), m_dRPMSpeed(0), m_dGX(0), m_dGY(0), m_dGZ(0), m_nId(-1),
      m_nLineId(0)
{
    // Without a point m_nId stays -1, which the lookups take as nothing recorded; an edit record
    // uses such a snapshot to mean that it has no anchor.
    if (!wp)
        return;
    m_Before = wp->GetGeoPoint();
    m_nLevel = wp->GetLevel();
    m_bHasLog = wp->GetGPSLog(m_nTime1, m_nTime2, m_dSpeed);
    if (m_bHasLog)
        wp->GetGSensor(m_dGX, m_dGY, m_dGZ);
    m_dTemperature = wp->fTemperature;
    m_dMBar = wp->fMBar;
    m_dBPM = wp->fBPM;
    m_dRPM = wp->fRPM;
    m_dMBarAlti = wp->fMBarAlti;
    m_dRPMSpeed = wp->fRPMSpeed;
    m_nId = (int32_t)wp->GetID();
    m_nLineId = wp->GetLineID();
    SetMappedObject(eIdWayPoint, m_Project, (uint32_t)m_nId, wp);
    // The line is registered as well, so that GetLiveLine finds it, or its replacement once a
    // removed track has been recreated under the same recorded id.
    if (kivLine_C* line = wp->GetLine())
        SetMappedObject(eIdLine, m_Project, m_nLineId, line);
}

kivWayPoint_C* WayPointSnapshot::GetCurrent() const
{
    if (m_nId < 0)
        return nullptr;
    return static_cast<kivWayPoint_C*>(GetMappedObject(eIdWayPoint, m_Project, (uint32_t)m_nId));
}

kivLine_C* WayPointSnapshot::GetLiveLine() const
{
    if (m_nId < 0)
        return nullptr;
    return static_cast<kivLine_C*>(GetMappedObject(eIdLine, m_Project, m_nLineId));
}

// Makes a new waypoint at m_Before with the recorded readings, behind the given predecessor, and
// returns it so that the caller can chain the next one to it. The predecessor must be on the same
// line. On failure the result is null and the id maps stay as they were.
kivWayPoint_C* WayPointSnapshot::Recreate(kivWayPoint_C* after)
{
    kivProject_C* project = m_Project.Live();
    kivLine_C* line = GetLiveLine();
    if (!project || !line)
        return nullptr;
    if (after && after->GetLine() != line)
        return nullptr;
    const kivPoint_C pixel(-1, -1);
    kivWayPoint_C* wp;
    // Without a predecessor the point goes to the head: it came before
    // everything that is still there.
    if (m_bHasLog)
    {
        wp = after ? kivWayPoint_C::InsertWPWithLog(project, line, pixel, m_Before, nullptr, after, m_dTemperature,
                                                    m_dMBar, m_dBPM, m_dRPM, 0, false, m_dMBarAlti, m_dRPMSpeed,
                                                    m_nTime1, m_nTime2, m_dSpeed, m_dGX, m_dGY, m_dGZ)
                   : kivWayPoint_C::AddWPWithLog(project, line, pixel, m_Before, nullptr, m_dTemperature, m_dMBar,
                                                 m_dBPM, m_dRPM, 0, false, m_dMBarAlti, m_dRPMSpeed, m_nTime1, m_nTime2,
                                                 m_dSpeed, m_dGX, m_dGY, m_dGZ);
    }
    else
    {
        wp = after ? kivWayPoint_C::InsertWP(project, line, pixel, m_Before, nullptr, after, m_dTemperature, m_dMBar,
                                             m_dBPM, m_dRPM, 0, false, m_dMBarAlti, m_dRPMSpeed)
                   : kivWayPoint_C::AddWP(project, line, pixel, m_Before, nullptr, m_dTemperature, m_dMBar, m_dBPM,
                                          m_dRPM, 0, false, m_dMBarAlti, m_dRPMSpeed);
    }
    if (!wp)
        return nullptr;
    wp->SetLevel(m_nLevel);
    // Stored under the recorded id, not the new point's own, so that later Undo and Redo calls
    // holding the old id reach the new point.
    if (m_nId >= 0)
        SetMappedObject(eIdWayPoint, m_Project, (uint32_t)m_nId, wp);
    return wp;
}

void WayPointSnapshot::RestoreBefore()
{
    if (kivWayPoint_C* wp = GetCurrent())
    {
        // The current position is saved before it is overwritten. For a point moved from 10 to 20,
        // m_Before holds 10, and m_After becomes 20 here for Redo to return to.
        m_After = wp->GetGeoPoint();
        wp->SetGeoPoint(m_Before);
    }
}

void WayPointSnapshot::RestoreAfter()
{
    if (kivWayPoint_C* wp = GetCurrent())
    {
        // m_After is filled only by RestoreBefore, so that must have run first.
        m_Before = wp->GetGeoPoint();
        wp->SetGeoPoint(m_After);
    }
}

void WayPointSnapshot::Delete()
{
    if (kivWayPoint_C* wp = GetCurrent())
    {
        wp->DeleteWP();
        // With the entry gone, GetCurrent returns null until Recreate registers a new point.
        ClearMappedObject(eIdWayPoint, m_Project, (uint32_t)m_nId);
    }
}

// ---- place snapshots

PlaceMarkSnapshot::PlaceMarkSnapshot(kivPOI_C* poi, kivProject_C* project)
    : m_Project(project), m_nId(-1), m_pType(nullptr)
{
    if (!poi)
        return;
    m_strName = poi->GetName() ? poi->GetName() : L"";
    m_pType = poi->GetType();
    m_nId = (int32_t)poi->GetID();
    m_Before = poi->GetGeoPoint();
    if (kivVStyle_C* style = kivVStyle_C::GetObjStyle(project, poi))
        m_strIconName = style->GetIconName() ? style->GetIconName() : L"";
    SetMappedObject(eIdPOI, m_Project, (uint32_t)m_nId, poi);
}

kivPOI_C* PlaceMarkSnapshot::GetCurrent() const
{
    if (m_nId < 0)
        return nullptr;
    return static_cast<kivPOI_C*>(GetMappedObject(eIdPOI, m_Project, (uint32_t)m_nId));
}

kivPOI_C* PlaceMarkSnapshot::Recreate()
{
    kivProject_C* project = m_Project.Live();
    if (!project || m_nId < 0)
        return nullptr;
    kivPOI_C* poi = kivPOI_C::CreatePOI(project, m_strName, m_pType, kivPoint_C(-1, -1), m_Before, nullptr, false);
    if (!poi)
        return nullptr;
    if (kivVStyle_C* style = kivVStyle_C::CreateObjStyle(project, poi))
    {
        style->SetIconName(m_strIconName);
        project->GetDB()->UpdateObj(style);
    }
    SetMappedObject(eIdPOI, m_Project, (uint32_t)m_nId, poi);
    return poi;
}

void PlaceMarkSnapshot::RestoreBefore()
{
    if (kivPOI_C* poi = GetCurrent())
    {
        m_After = poi->GetGeoPoint();
        poi->SetGeoPoint(m_Before);
    }
}

void PlaceMarkSnapshot::RestoreAfter()
{
    if (kivPOI_C* poi = GetCurrent())
    {
        m_Before = poi->GetGeoPoint();
        poi->SetGeoPoint(m_After);
    }
}

void PlaceMarkSnapshot::Delete()
{
    if (kivPOI_C* poi = GetCurrent())
    {
        poi->DeletePOI();
        ClearMappedObject(eIdPOI, m_Project, (uint32_t)m_nId);
    }
}

// ---- waypoint records

namespace
{

void RecalcTrackOf(kivLine_C* line)
{
    if (CSportTrack* track = FindTrackOfLine(line))
        track->CalcStatistics();
}

void DeleteAll(WayPointSnapshotList& list)
{
    for (WayPointSnapshot& s : list)
        s.Delete();
}

} // namespace

WayPointEditUndo_C::WayPointEditUndo_C(kivWayPoint_C* wp, kivProject_C* project)
    : m_pProject(project), m_Edited(wp, project), m_Anchor(nullptr, project)
{
}

void WayPointEditUndo_C::SetAnchor(kivWayPoint_C* wp)
{
    m_Anchor = WayPointSnapshot(wp, m_pProject);
}

void WayPointEditUndo_C::AddBefore(kivWayPoint_C* wp)
{
    // Points must be added in line order, here and in AddAfter, since Undo inserts each behind the
    // one before it.
    m_Before.emplace_back(wp, m_pProject);
}

void WayPointEditUndo_C::AddAfter(kivWayPoint_C* wp)
{
    m_After.emplace_back(wp, m_pProject);
}

// For a line A, p, q, W, r with anchor A and moved point W, p goes behind A, q behind p and r
// behind W. W must still exist, as it gives both the line and the place for the points after it.
void MoveWayPointUndo_C::Undo()
{
    m_Edited.RestoreBefore();
    kivWayPoint_C* w = m_Edited.GetCurrent();
    if (!w)
        return;
    // The hidden points lay between the anchor and the moved point; without
    // an anchor they began at the head of the line.
    kivWayPoint_C* a = m_Anchor.GetCurrent();
    // An anchor was recorded but is gone, so the point now in front of the moved one stands in.
    // Left null, it would send the hidden points to the head of the line.
    if (!a && m_Anchor.m_nId >= 0)
        a = w->GetPrevWP(-1);
    // A point that cannot be recreated is skipped, and the next one goes behind the last one made.
    for (WayPointSnapshot& s : m_Before)
        if (kivWayPoint_C* made = s.Recreate(a))
            a = made;
    kivWayPoint_C* b = w;
    for (WayPointSnapshot& s : m_After)
        if (kivWayPoint_C* made = s.Recreate(b))
            b = made;
    kivLine_C* line = w->GetLine();
    RecalcTrackOf(line);
    NotifyMapEdit(MapEditChange_S::eWayPointMoved, line);
}

void MoveWayPointUndo_C::Redo()
{
    m_Edited.RestoreAfter();
    kivWayPoint_C* w = m_Edited.GetCurrent();
    if (!w)
        return;
    // Reached only when the moved point was found, so a missing point leaves the hidden ones in
    // place.
    DeleteAll(m_Before);
    DeleteAll(m_After);
    kivLine_C* line = w->GetLine();
    RecalcTrackOf(line);
    NotifyMapEdit(MapEditChange_S::eWayPointMoved, line);
}

void RemoveWayPointUndo_C::Undo()
{
    kivWayPoint_C* a = nullptr;
    kivLine_C* line = nullptr;
    // A recorded anchor that no longer exists ends the undo, since the place in the line is then
    // unknown; a record without an anchor means the head.
    if (m_Anchor.m_nId >= 0)
    {
        a = m_Anchor.GetCurrent();
        line = a ? a->GetLine() : nullptr;
    }
    else
    {
        // The removed points were the first of the line: they go back to
        // its head.
        line = m_Edited.GetLiveLine();
    }
    if (!line)
        return;
    for (WayPointSnapshot& s : m_Before)
        if (kivWayPoint_C* made = s.Recreate(a))
            a = made;
    // If the edited point cannot be made, the points after it are not restored either, having
    // nothing to follow.
    kivWayPoint_C* b = m_Edited.Recreate(a);
    if (b)
        for (WayPointSnapshot& s : m_After)
            if (kivWayPoint_C* made = s.Recreate(b))
                b = made;
    kivLine_C::ComputeWPLevels(line, 0);
    NotifyMapEdit(MapEditChange_S::ePlaceMoved, line);
}

void RemoveWayPointUndo_C::Redo()
{
    kivWayPoint_C* w = m_Edited.GetCurrent();
    if (!w)
        return;
    // Taken before the deletions, which remove the point it is read from. The statistics come
    // after them, so that they cover only the points that remain.
    kivLine_C* line = w->GetLine();
    DeleteAll(m_Before);
    DeleteAll(m_After);
    m_Edited.Delete();
    RecalcTrackOf(line);
    NotifyMapEdit(MapEditChange_S::eWayPointsRemoved, line);
}

// ---- place records

void MovePlaceMarkUndo_C::Undo()
{
    m_Place.RestoreBefore();
    NotifyMapEdit(MapEditChange_S::ePlaceMoved, nullptr);
}

void MovePlaceMarkUndo_C::Redo()
{
    m_Place.RestoreAfter();
    NotifyMapEdit(MapEditChange_S::ePlaceMoved, nullptr);
}

void RemovePlaceMarkUndo_C::Undo()
{
    kivPOI_C* poi = m_Place.Recreate();
    if (poi)
        NotifyMapEdit(MapEditChange_S::ePlaceRecreated, poi);
}

void RemovePlaceMarkUndo_C::Redo()
{
    if (kivPOI_C* poi = m_Place.GetCurrent())
    {
        // Read before Delete; listeners get the id because the object is gone by then.
        const uint32_t id = poi->GetID();
        m_Place.Delete();
        NotifyMapEdit(MapEditChange_S::ePlaceRemoved, MapEditChange_S::FromId(id));
    }
}

// ---- track record

RemoveTrackUndo_C::RemoveTrackUndo_C(kivLine_C* line, kivProject_C* project)
    : m_Project(project), m_nLineId(0), m_pType(nullptr), m_nTime1(0), m_nTime2(0), m_nWidth(0), m_nPattern(0)
{
    m_FColor[0] = m_FColor[1] = m_FColor[2] = 0;
    m_FColor[3] = 255;
    if (!line)
        return;
    m_nLineId = line->GetID();
    m_strName = line->GetName() ? line->GetName() : L"";
    m_pType = line->GetType();
    line->GetTime(m_nTime1, m_nTime2);
    if (kivVStyle_C* style = kivVStyle_C::GetObjStyle(project, line))
    {
        style->GetFColor(m_FColor[0], m_FColor[1], m_FColor[2], m_FColor[3]);
        m_FColor[3] = 255;
        m_nWidth = style->GetWidth();
        m_nPattern = style->GetPattern();
    }
    // Copied in list order, which Undo relies on to chain the points. The record must therefore be
    // built before the line is deleted.
    utList_C<kivWayPoint_C> wps;
    line->GetWPList(wps, false, -1);
    m_WayPoints.reserve(size_t(wps.GetCount()));
    utListNode_S* pos = wps.GetHeadPosition();
    while (kivWayPoint_C* wp = utList_C<kivWayPoint_C>::GetNext(pos))
        m_WayPoints.emplace_back(wp, project);
    // Needed for a line without waypoints, whose id no waypoint snapshot registers.
    SetMappedObject(eIdLine, m_Project, m_nLineId, line);
}

void RemoveTrackUndo_C::Undo()
{
    kivProject_C* project = m_Project.Live();
    if (!project)
        return;
    kivLine_C* line = kivLine_C::CreateLine(project, m_strName, m_pType, nullptr, nullptr);
    if (!line)
        return;
    // Must precede the waypoint loop: Recreate finds its line through this entry and makes nothing
    // while it is missing.
    SetMappedObject(eIdLine, m_Project, m_nLineId, line);
    line->SetTime(m_nTime1, m_nTime2);
    if (kivVStyle_C* style = kivVStyle_C::CreateObjStyle(project, line))
    {
        style->SetFColor(m_FColor[0], m_FColor[1], m_FColor[2], m_FColor[3]);
        bool changed = false;
        if (style->GetWidth() != m_nWidth)
        {
            style->SetWidth(m_nWidth, false);
            changed = true;
        }
        if (style->GetPattern() != m_nPattern)
        {
            style->SetPattern(m_nPattern, false);
            changed = true;
        }
        if (changed)
            project->GetDB()->UpdateObj(style);
    }
    // The first point has no predecessor, and each later one follows the last one made.
    kivWayPoint_C* prev = nullptr;
    for (WayPointSnapshot& s : m_WayPoints)
        if (kivWayPoint_C* made = s.Recreate(prev))
            prev = made;
    NotifyMapEdit(MapEditChange_S::eLineRecreated, line);
}

void RemoveTrackUndo_C::Redo()
{
    kivLine_C* line = static_cast<kivLine_C*>(GetMappedObject(eIdLine, m_Project, m_nLineId));
    if (!line)
        return;
    // A recreated line may have another id than m_nLineId, so listeners get its current one, read
    // before the deletion.
    const uint32_t id = line->GetID();
    DeleteTrackLine(line);
    // The waypoint entries stay in their map: GetMappedObject ignores deleted objects, and the
    // next Undo overwrites the entry of each point it recreates.
    ClearMappedObject(eIdLine, m_Project, m_nLineId);
    NotifyMapEdit(MapEditChange_S::eLineRemoved, MapEditChange_S::FromId(id));
}
