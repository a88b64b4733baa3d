/*
 * Carries out the map edits: split, merge, move and remove, with undo and redo passed on to the
 * undo manager. Script handlers turn identifiers into objects of the edit project and call the
 * same command functions that typed callers use. A move or removal builds its undo record before
 * it changes the object, and g_nUndoStep counts the records of one remove command so that they can
 * be grouped. The zoom level of the shared CMapScale decides which waypoints count as hidden;
 * those next to an edited waypoint are deleted with it.
 */
#include "TrackCmds.h"

#include <cmath>
#include <vector>

#include "CmdSeams.h"
#include "MapEditUndo.h"
#include "MapScale.h"
#include "MergeProgress.h"
#include "NotifyCenter.h"
#include "SportTrack.h"
#include "UndoMgr.h"
#include "kivObj.h"
#include "kivProject.h"

namespace
{

// GetEditProject calls IsOpen through this pointer, so it must be replaced or set to null before
// the project is destroyed.
kivProject_C* s_pEditProject = nullptr;

const wchar_t* KindText(uint8_t type)
{
    switch (type)
    {
    case kivTypePOI:
        return L"placemark";
    case kivTypeWP:
        return L"waypoint";
    case kivTypeLine:
        return L"track";
    default:
        return nullptr;
    }
}

// 0 for a text that names none of the three kinds.
uint8_t KindOfText(const wchar_t* text)
{
    if (!text)
        return 0;
    if (wcscmp(text, L"placemark") == 0)
        return kivTypePOI;
    if (wcscmp(text, L"waypoint") == 0)
        return kivTypeWP;
    if (wcscmp(text, L"track") == 0)
        return kivTypeLine;
    return 0;
}

kivWayPoint_C* NextOnLine(kivWayPoint_C* wp, kivLine_C* line)
{
    // The walk ends at the line's own last waypoint, whatever GetNext would give there.
    return wp->GetID() == line->GetLastWPID() ? nullptr : wp->GetNext();
}

// The hidden waypoints on both sides of w at the map level: those after the
// visible waypoint before w up to w, and those after w up to the next
// visible one. Each is recorded, then deleted.
template <class Record> void TakeHiddenNeighbours(Record* record, kivWayPoint_C* w, kivLine_C* line, int level)
{
    // With waypoints A b c W d E, capitals being visible at the level, and W as w, the anchor is
    // A, b and c are recorded as before, d as after, and A, W and E stay. When no visible waypoint
    // precedes w, the anchor is null and the walk starts at the line's first one.
    kivWayPoint_C* p = w->GetPrevWP(level);
    record->SetAnchor(p);
    kivWayPoint_C* x = p ? NextOnLine(p, line) : line->GetFirstWP();
    while (x && x != w)
    {
        // The successor, the undo entry and the identifier are all taken while x is still live,
        // because its links cannot be counted on once DeleteWP has run.
        kivWayPoint_C* next = NextOnLine(x, line);
        record->AddBefore(x);
        const uint32_t id = x->GetID();
        x->DeleteWP();
        ClearMappedObject(eIdWayPoint, ProjectRef_S(record->m_pProject), id);
        x = next;
    }
    // The second walk starts from w's own links, so w must still be on the line: RemoveWayPoints
    // deletes it only after this call. A null n lets the walk run to the end of the line.
    kivWayPoint_C* n = w->GetNextWP(level);
    x = NextOnLine(w, line);
    while (x && x != n)
    {
        kivWayPoint_C* next = NextOnLine(x, line);
        record->AddAfter(x);
        const uint32_t id = x->GetID();
        x->DeleteWP();
        ClearMappedObject(eIdWayPoint, ProjectRef_S(record->m_pProject), id);
        x = next;
    }
}

void Recalc(kivLine_C* line)
{
    if (CSportTrack* track = FindTrackOfLine(line))
        track->CalcStatistics();
}

// A replayed or typed coordinate may be anything JSON can spell (1e999 reads
// as infinity); only a place on the globe can be stored or drawn.
bool IsStorablePosition(const kivGeoPoint_C& pos)
{
    // The limits are inclusive: longitude 180 passes and 180.5 does not. Altitude need only be
    // finite.
    return std::isfinite(pos.x) && std::isfinite(pos.y) && std::isfinite(pos.z) && std::fabs(pos.x) <= 180.0 &&
           std::fabs(pos.y) <= 90.0;
}

kivObj_C* ObjectOf(uint8_t kind, uint32_t id)
{
    kivProject_C* project = GetEditProject();
    return project ? project->GetObjByID(kind, id) : nullptr;
}

// ---- script handlers

const CCmdResult* SplitTrackHandler(JSONValue_C* args)
{
    kivProject_C* project = GetEditProject();
    // A null waypoint is passed on as it is; SplitTrackCmd logs it as 0 and refuses it.
    kivWayPoint_C* wp = static_cast<kivWayPoint_C*>(ObjectOf(kivTypeWP, (uint32_t)CmdArgInt(args, L"wayPointId")));
    return SplitTrackCmd(wp, project);
}

const CCmdResult* MergeTrackHandler(JSONValue_C*)
{
    utList_C<CSportTrack> none;
    return MergeTrackCmd(L"", none);
}

const CCmdResult* MoveObjectHandler(JSONValue_C* args)
{
    // This record serves only the refusals below; a request that gets through them returns the
    // record of MoveObjectCmd instead.
    static CCmdResult s_result;
    s_result.Reset();
    utString_C type = CmdArgText(args, L"objectType");
    uint8_t kind = KindOfText(type.GetText());
    if (!kind)
        return &s_result;
    kivProject_C* project = GetEditProject();
    kivObj_C* obj = ObjectOf(kind, (uint32_t)CmdArgInt(args, L"objectId"));
    if (!project || !obj)
        return &s_result;
    JSONValue_C* coord = args->GetMember(L"coord");
    double lat = 0, lng = 0, alt = 0;
    if (coord && coord->GetType() == JSONObject)
    {
        lat = coord->GetMember(L"lat")->GetDouble(0);
        lng = coord->GetMember(L"lng")->GetDouble(0);
        alt = coord->GetMember(L"alt")->GetDouble(0);
    }
    // The point takes x before y, so longitude comes first here.
    return MoveObjectCmd(obj, kivGeoPoint_C(lng, lat, alt), project);
}

const CCmdResult* RemoveObjectHandler(JSONValue_C* args)
{
    static CCmdResult s_result;
    s_result.Reset();
    kivProject_C* project = GetEditProject();
    JSONValue_C* ary = args ? args->GetMember(L"objectAry") : nullptr;
    JSONArray_T* items = ary ? ary->GetArray() : nullptr;
    if (!project || !items)
        return &s_result;
    utList_C<kivObj_C> objects;
    utListNode_S* pos = items->GetHeadPosition();
    while (JSONValue_C* item = JSONArray_T::GetNext(pos))
    {
        // A malformed entry or an unknown kind drops the whole command before anything has been
        // removed, whereas an identifier that finds no object is only skipped.
        if (item->GetType() != JSONObject)
            return &s_result;
        utString_C type = CmdArgText(item, L"objectType");
        uint8_t kind = KindOfText(type.GetText());
        if (!kind)
            return &s_result;
        // AddHead reverses the order: entries 1, 2, 3 are logged and removed as 3, 2, 1.
        if (kivObj_C* obj = project->GetObjByID(kind, (uint32_t)CmdArgInt(item, L"objectId")))
            objects.AddHead(obj);
    }
    return RemoveObjectCmd(objects, project);
}

const CCmdResult* UndoHandler(JSONValue_C*)
{
    return DoUndo();
}

const CCmdResult* RedoHandler(JSONValue_C*)
{
    return DoRedo();
}

const CmdTableEntry_S s_trackTable[] = {
    {L"splitTrack", &SplitTrackHandler},
    {L"mergeTrack", &MergeTrackHandler},
    {L"moveObject", &MoveObjectHandler},
    {L"removeObject", &RemoveObjectHandler},
    {L"undo", &UndoHandler},
    {L"redo", &RedoHandler},
};

} // namespace

void SetEditProject(kivProject_C* project)
{
    s_pEditProject = project;
}

kivProject_C* GetEditProject()
{
    // A project that has been closed counts as none, so the handlers refuse edits on it.
    return s_pEditProject && s_pEditProject->IsOpen() ? s_pEditProject : nullptr;
}

int GetEditMapLevel()
{
    return CMapScale::GetInstance().m_nZoomLevel;
}

bool trackCmdObj_C::s_bRegistered = false;

trackCmdObj_C* trackCmdObj_C::GetInstance()
{
    static trackCmdObj_C s_instance;
    return &s_instance;
}

void trackCmdObj_C::RegisterCmds()
{
    RegisterCmdTableOnce(s_bRegistered, s_trackTable);
}

// ---- split and merge

const CCmdResult* SplitTrackCmd(kivWayPoint_C* wp, kivProject_C*)
{
    static CCmdResult s_result;
    s_result.Reset();
    JSONValue_C args;
    args.SetObject();
    args.AddMember(L"wayPointId", new JSONValue_C(wp ? (int)wp->GetID() : 0));
    CCmdMgr::GetInstance()->LogCommand(L"splitTrack", &args);

    // A null or deleted waypoint, or a line without a track, gives a null track and takes the same
    // way out as a split that fails.
    CSportTrack* track = wp && !wp->IsDeleted() ? FindTrackOfLine(wp->GetLine()) : nullptr;
    if (!track || !track->Split(wp))
    {
        ClearUndoStacks();
        return &s_result;
    }
    // A split pushes no undo record here, and the older records were made while the line was still
    // whole, so none of them is kept.
    ClearRedoStack();
    ClearUndoStacks();
    NotifyKindObj_S changed = {0, track->GetTrackLine()};
    CNotifyCenter::GetInstance()->Notify(NC_NO_SENDER, NC_TRACKS_CHANGED, &changed);
    NotifyTrackSelected(NC_NO_SENDER, track);
    s_result.SetReturn(CCmdResult::eDone, true);
    CCmdMgr::GetInstance()->SetResult(s_result.m_nCode, &s_result.m_Value);
    return &s_result;
}

bool MergeProgress(int percent, CPDlgThread* window)
{
    if (IsCmdProgressCancelled(window))
        return false;
    SetCmdProgressPos(window, percent);
    return true;
}

const CCmdResult* MergeTrackCmd(const wchar_t* name, utList_C<CSportTrack>& tracks)
{
    static CCmdResult s_result;
    s_result.Reset();
    JSONValue_C args;
    args.SetObject();
    CCmdMgr::GetInstance()->LogCommand(L"mergeTrack", &args);

    CString title = CmdResText(317, L"Merge Tracks...") + L"...";
    CPDlgThread* window = OpenCmdProgress(title, L"", title, 100, false);
    // The progress hook is global. The earlier one is put back as soon as the merge returns,
    // before the window closes, so that MergeProgress is not called later with a window that is
    // gone. Keep returns out of this stretch.
    MergeProgressFn previous = g_pfnReportMergeProgress;
    g_pfnReportMergeProgress = &MergeProgress;
    CSportTrack* merged = MergeTracks(name ? name : L"", tracks, window);
    g_pfnReportMergeProgress = previous;

    if (merged)
    {
        NotifyKindObj_S changed = {0, merged->GetTrackLine()};
        CNotifyCenter::GetInstance()->Notify(NC_NO_SENDER, NC_TRACKS_CHANGED, &changed);
        NotifyTrackSelected(NC_NO_SENDER, merged);
        // Older undo records were made against the lines as they stood before the merge. A failed
        // merge leaves the stacks alone.
        ClearUndoStacks();
        s_result.SetReturn(CCmdResult::eDone, true);
    }
    else
    {
        s_result.SetReturn(CCmdResult::eFailed, false);
    }
    CCmdMgr::GetInstance()->SetResult(s_result.m_nCode, &s_result.m_Value);
    CloseCmdProgress(window);
    return &s_result;
}

// ---- moves

const CCmdResult* MoveObjectCmd(kivObj_C* obj, const kivGeoPoint_C& pos, kivProject_C* project)
{
    static CCmdResult s_result;
    s_result.Reset();
    // A position off the globe is refused like a missing object: nothing
    // logged, changed or pushed on the undo stack.
    if (!obj || obj->IsDeleted() || !IsStorablePosition(pos))
        return &s_result;
    const uint8_t type = kivProject_C::GetObjType(obj);
    JSONValue_C args;
    args.SetObject();
    if (const wchar_t* kind = KindText(type))
        args.AddMember(L"objectType", new JSONValue_C(kind));
    args.AddMember(L"objectId", new JSONValue_C((int)obj->GetID()));
    // The member names are the ones MoveObjectHandler reads, so a logged move can be replayed.
    JSONValue_C* coord = new JSONValue_C;
    coord->SetObject();
    coord->AddMember(L"lat", new JSONValue_C(pos.y));
    coord->AddMember(L"lng", new JSONValue_C(pos.x));
    coord->AddMember(L"alt", new JSONValue_C(pos.z));
    args.AddMember(L"coord", coord);
    CCmdMgr::GetInstance()->LogCommand(L"moveObject", &args);

    // Only placemarks and waypoints can be moved. A track has been logged by now, but it ends here
    // with the reset record and no posted result.
    if (type == kivTypePOI)
        MovePlaceMark(static_cast<kivPOI_C*>(obj), pos, project);
    else if (type == kivTypeWP)
        MoveWayPoint(static_cast<kivWayPoint_C*>(obj), pos, project);
    else
        return &s_result;
    s_result.SetReturn(CCmdResult::eDone, true);
    CCmdMgr::GetInstance()->SetResult(s_result.m_nCode, &s_result.m_Value);
    return &s_result;
}

bool MovePlaceMark(kivPOI_C* poi, const kivGeoPoint_C& pos, kivProject_C* project)
{
    if (!poi)
        return false;
    (new MovePlaceMarkUndo_C(poi, project))->Push();
    // The undo record above was built while the placemark still had its old position; it must stay
    // ahead of the two setters.
    int x = 0, y = 0;
    CMapScale::GetInstance().GeoToPixel(pos.x, pos.y, x, y);
    poi->SetPos(kivPoint_C(x, y));
    poi->SetGeoPoint(pos);
    NotifyMapEdit(MapEditChange_S::ePlaceMoved, poi);
    return true;
}

bool MoveWayPoint(kivWayPoint_C* wp, const kivGeoPoint_C& pos, kivProject_C* project)
{
    kivLine_C* line = wp ? wp->GetLine() : nullptr;
    if (!line)
        return false;
    // Built before the move but pushed only after TakeHiddenNeighbours has added the deleted
    // waypoints, so that one undo step covers both.
    MoveWayPointUndo_C* record = new MoveWayPointUndo_C(wp, project);
    int x = 0, y = 0;
    CMapScale::GetInstance().GeoToPixel(pos.x, pos.y, x, y);
    wp->SetPos(kivPoint_C(x, y));
    wp->SetGeoPoint(pos);
    // Hidden waypoints between this one and its visible neighbours still lie on the old path. Left
    // in place, they would bend the line back there once they are shown.
    TakeHiddenNeighbours(record, wp, line, GetEditMapLevel());
    record->Push();
    // A placemark tied to this waypoint gets the same pixel and map position, so the two do not
    // drift apart.
    if (kivVP_C* vp = wp->GetVP())
        if (kivPOI_C* poi = vp->GetPOI())
        {
            poi->SetPos(kivPoint_C(x, y));
            poi->SetGeoPoint(pos);
        }
    // Comes last because the deleted neighbours change the statistics as well as the move does.
    Recalc(line);
    NotifyMapEdit(MapEditChange_S::eWayPointMoved, line);
    return true;
}

// ---- removals

bool RemovePlaceMark(kivPOI_C* poi, kivProject_C* project)
{
    if (!poi)
        return false;
    (new RemovePlaceMarkUndo_C(poi, project))->Push();
    // One step for each record pushed; RemoveObjectCmd reads the total at its end.
    ++g_nUndoStep;
    const uint32_t id = poi->GetID();
    poi->DeletePOI();
    ClearMappedObject(eIdPOI, ProjectRef_S(project), id);
    // The placemark is deleted by now, so listeners get the identifier saved beforehand instead of
    // the object.
    NotifyMapEdit(MapEditChange_S::ePlaceRemoved, MapEditChange_S::FromId(id));
    return true;
}

bool RemoveTrack(kivLine_C* line, kivProject_C* project)
{
    if (!line)
        return false;
    (new RemoveTrackUndo_C(line, project))->Push();
    ++g_nUndoStep;
    // Saved before the line is deleted, since both the mapping and the notification below need it.
    const uint32_t id = line->GetID();
    DeleteTrackLine(line);
    ClearMappedObject(eIdLine, ProjectRef_S(project), id);
    NotifyMapEdit(MapEditChange_S::eLineRemoved, MapEditChange_S::FromId(id));
    return true;
}

// Adds to touched a line that loses waypoints but survives. Statistics and the change notification
// are left to the caller, which handles them once per line however many waypoints went.
bool RemoveWayPoints(kivWayPoint_C* wp, TouchedLineSet& touched, kivProject_C* project)
{
    kivLine_C* line = wp ? wp->GetLine() : nullptr;
    if (!line)
        return false;
    const int level = GetEditMapLevel();
    RemoveWayPointUndo_C* record = new RemoveWayPointUndo_C(wp, project);
    TakeHiddenNeighbours(record, wp, line, level);
    const uint32_t id = wp->GetID();
    wp->DeleteWP();
    ClearMappedObject(eIdWayPoint, ProjectRef_S(project), id);
    // Pushed only now, when the record holds the waypoint and all the hidden neighbours deleted
    // with it.
    record->Push();
    ++g_nUndoStep;
    // More than one waypoint still shown at the level (the ends always are).
    if (line->CountWPs(level, 2) > 1)
    {
        touched.insert(line);
    }
    else
    {
        // A single shown waypoint makes no line, so the whole track goes. It leaves the set so
        // that the caller does not recalculate a deleted line, and with both stacks cleared this
        // removal cannot be undone.
        RemoveTrack(line, project);
        touched.erase(line);
        ClearUndoStacks();
        ClearRedoStack();
        // The discarded steps are gone: a group pushed at the end of the
        // command must not count them.
        g_nUndoStep = 0;
    }
    return true;
}

const CCmdResult* RemoveObjectCmd(utList_C<kivObj_C>& objects, kivProject_C* project)
{
    static CCmdResult s_result;
    s_result.Reset();
    // An empty list is neither logged nor reported to the manager; the caller just gets the reset
    // record.
    if (objects.IsEmpty())
        return &s_result;
    CCmdWaitCursor wait;

    std::vector<kivObj_C*> list;
    JSONValue_C args;
    args.SetObject();
    JSONValue_C* ary = new JSONValue_C;
    ary->SetArray();
    utListNode_S* pos = objects.GetHeadPosition();
    while (pos)
    {
        // The loop tests the position, not the object, so a null entry does not end the walk. It
        // is logged as an empty item and skipped during removal.
        kivObj_C* obj = utList_C<kivObj_C>::GetNext(pos);
        list.push_back(obj);
        JSONValue_C* item = new JSONValue_C;
        item->SetObject();
        if (const wchar_t* kind = obj ? KindText(kivProject_C::GetObjType(obj)) : nullptr)
        {
            item->AddMember(L"objectType", new JSONValue_C(kind));
            item->AddMember(L"objectId", new JSONValue_C((int)obj->GetID()));
        }
        ary->Append(item);
    }
    args.AddMember(L"objectAry", ary);
    CCmdMgr::GetInstance()->LogCommand(L"removeObject", &args);

    TouchedLineSet touched;
    // Starts the count afresh, so that steps from earlier edits are not drawn into this command's
    // group.
    g_nUndoStep = 0;
    kivLine_C* lastLine = nullptr;
    for (kivObj_C* obj : list)
    {
        // An object named twice, or a point of a track removed before it in
        // this command, is already gone.
        if (!obj || obj->IsDeleted())
            continue;
        switch (kivProject_C::GetObjType(obj))
        {
        case kivTypePOI:
            RemovePlaceMark(static_cast<kivPOI_C*>(obj), project);
            break;
        case kivTypeWP:
        {
            kivWayPoint_C* wp = static_cast<kivWayPoint_C*>(obj);
            if (kivLine_C* line = wp->GetLine())
            {
                lastLine = line;
                RemoveWayPoints(wp, touched, project);
            }
            break;
        }
        case kivTypeLine:
            RemoveTrack(static_cast<kivLine_C*>(obj), project);
            // A waypoint of this line may have been removed earlier in the same command, in which
            // case the line is still in the set.
            touched.erase(static_cast<kivLine_C*>(obj));
            break;
        default:
            break;
        }
    }
    // The set test keeps out a line that has since been removed whole, as both ways of removing a
    // track here erase it from the set.
    if (lastLine && touched.count(lastLine))
    {
        kivLine_C::ComputeWPLevels(lastLine, 0);
        if (CSportTrack* track = FindTrackOfLine(lastLine))
            track->ReloadPoints();
    }
    // Runs once per line: three waypoints taken from one track give one recalculation and one
    // notification.
    for (kivLine_C* line : touched)
    {
        Recalc(line);
        NotifyMapEdit(MapEditChange_S::eWayPointsRemoved, line);
    }
    // Emptied so that the caller is not left holding pointers to deleted objects.
    objects.RemoveAll();
    // Removing two placemarks pushes two records and brings the count to 2, so a group goes on top
    // of them. A single removal needs no group, and a count reset by RemoveWayPoints leaves out
    // the discarded steps.
    if (g_nUndoStep > 1)
        (new MultiUndoObj_C)->Push();
    s_result.SetReturn(CCmdResult::eDone, true);
    CCmdMgr::GetInstance()->SetResult(s_result.m_nCode, &s_result.m_Value);
    return &s_result;
}

void RegisterCmdTable()
{
    toolCmdObj_C::GetInstance()->RegisterCmds();
    trackCmdObj_C::GetInstance()->RegisterCmds();
}
