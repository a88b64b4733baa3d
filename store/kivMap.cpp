// Maps and their control points: the global map and raster maps placed on
// the earth by calibration, ordered among their siblings.
#include <vector>

#include "kivStoreInt.h"

using namespace kivInt;

namespace
{

// Keeps the order in which the query lists the maps. CreateMap and MoveAfter judge the numbering
// by the first entry and then number by position in this vector, so they depend on that order.
std::vector<kivMap_C*> Siblings(kivDB_C* db, uint32_t parentId)
{
    utList_C<kivMap_C> list;
    db->QueryByRef(list, kivTypeMap, kivTypeMap, parentId, 0, 0);
    std::vector<kivMap_C*> v;
    utListNode_S* pos = list.GetHeadPosition();
    while (kivMap_C* m = utList_C<kivMap_C>::GetNext(pos))
        v.push_back(m);
    return v;
}

// Raises changed but never clears it, so a run of calls can share one flag and end in a single
// Update.
void SetDouble(double& field, double v, bool& changed)
{
    if (field != v)
    {
        field = v;
        changed = true;
    }
}

// The project box takes in every calibrated map.
void InvalidateProjectBoxOf(const kivMap_C* map)
{
    if (kivProject_C* project = map->GetProject())
        project->InvalidateProjectBox();
}

} // namespace

// ---------------------------------------------------------------------------
// Control points

kivCP_C* kivCP_C::CreateCP(kivProject_C* project, const wchar_t* name, kivMap_C* map, const kivPoint_C& pos,
                           const kivGeoPoint_C& geo)
{
    kivDB_C* db = DBOf(project);
    return db ? db->CreateCP(kivTypeCP, name, map, pos, geo) : nullptr;
}

void kivCP_C::SetPosition(const kivPoint_C& pos, const kivGeoPoint_C& geo)
{
    if (fPosX != pos.x || fPosY != pos.y)
    {
        fPosX = pos.x;
        fPosY = pos.y;
        Update();
    }
    if (fLongitude != geo.x || fLatitude != geo.y)
    {
        fLongitude = geo.x;
        fLatitude = geo.y;
        Update();
    }
}

// ---------------------------------------------------------------------------
// Maps

kivMap_C* kivMap_C::CreateMap(kivProject_C* project, const wchar_t* name, const wchar_t* file, kivMap_C* parent,
                              kivMap_C* anchor)
{
    return CreateMap(DBOf(project), name, file, parent, anchor);
}

kivMap_C* kivMap_C::CreateMap(kivDB_C* db, const wchar_t* name, const wchar_t* file, kivMap_C* parent, kivMap_C* anchor)
{
    if (!db || !db->IsOpen() || !name || !file)
        return nullptr;
    // Read before the new map is created, so the list cannot contain it and size() + 1 is the
    // place behind the existing siblings.
    const uint32_t parentId = IdOf(parent);
    std::vector<kivMap_C*> sibs = Siblings(db, parentId);
    kivMap_C* map = db->CreateMap(kivTypeMap, name, file, parent, 0);
    if (!map)
        return nullptr;
    if (anchor && anchor->fParentID == parentId && !sibs.empty())
    {
        // A first sibling with order 0 is taken as an unnumbered group, and then every sibling
        // gets a number. Otherwise only those behind the anchor move up: with A=1, B=2, C=3 and
        // anchor B, A and B stay, the new map gets 3 and C gets 4.
        bool all = sibs.front()->fOrder == 0;
        bool passed = false;
        int32_t c = 1;
        for (kivMap_C* s : sibs)
        {
            if (all || passed)
                s->SetOrder(c, true);
            if (s == anchor && !passed)
            {
                map->SetOrder(c + 1, true);
                ++c;
                passed = true;
            }
            ++c;
        }
        if (!passed)
            map->SetOrder((int32_t)sibs.size() + 1, true);
    }
    else
    {
        map->SetOrder((int32_t)sibs.size() + 1, true);
    }
    return map;
}

void kivMap_C::SetSize(const kivPoint_C& size)
{
    if (fMapWidth == size.x && fMapHeight == size.y)
        return;
    fMapWidth = size.x;
    fMapHeight = size.y;
    Update();
}

void kivMap_C::SetGridInfo(uint8_t level, uint16_t gridSize, int32_t width, int32_t height)
{
    fMapLevel = level;
    fMapGSize = gridSize;
    fMapWidth = width;
    fMapHeight = height;
    Update();
}

void kivMap_C::GetGridInfo(uint8_t& level, uint16_t& gridSize, int32_t& width, int32_t& height) const
{
    level = fMapLevel;
    gridSize = fMapGSize;
    width = fMapWidth;
    height = fMapHeight;
}

// A global map answers with the project's box, not its own corners; any other map gives its
// corners only when calibrated. Otherwise the box comes back as its default constructor left it,
// so callers have to test it.
kivGeoRect_C kivMap_C::GetGeoRect() const
{
    kivGeoRect_C box;
    if (IsGlobal())
    {
        if (kivProject_C* project = GetProject())
            project->GetProjectBox(box);
    }
    else if (IsCalibrated())
    {
        box = GetCornerRect();
    }
    return box;
}

bool kivMap_C::SetCalibration(const kivGeoRect_C& box)
{
    if (!DBOf(this))
        return false;
    InvalidateProjectBoxOf(this);
    if (box.IsValid())
    {
        // The corners are set unsaved so that they and fBeCal are stored by one Update.
        SetCorners(box, false);
        fBeCal = 1;
        Update();
        // Widens the global map's corners to take in the newly placed map; a global map that is
        // itself being calibrated is not extended again.
        if (kivProject_C* project = GetProject())
            if (kivMap_C* global = project->GetGlobalMap())
                if (global != this)
                    global->ExtendCalibration(box, true);
        return true;
    }
    // Passing an invalid box is the way to remove a calibration, and it still returns true; false
    // means there is no database.
    ClearCalibration(true);
    return true;
}

bool kivMap_C::ExtendCalibration(const kivGeoRect_C& box, bool save)
{
    if (!box.min.IsValid() || !box.max.IsValid())
        return false;
    const double x1 = box.min.x, y1 = box.min.y, x2 = box.max.x, y2 = box.max.y;
    bool changed = false;
    // Without a usable rectangle to grow, the box is taken over whole as four upright corners.
    // This path saves when asked and returns true even if the numbers were already the same.
    if (!IsUsable())
    {
        SetDouble(fMapLBLong, x1, changed);
        SetDouble(fMapLBLati, y1, changed);
        SetDouble(fMapLULong, x1, changed);
        SetDouble(fMapLULati, y2, changed);
        SetDouble(fMapRULong, x2, changed);
        SetDouble(fMapRULati, y2, changed);
        SetDouble(fMapRBLong, x2, changed);
        SetDouble(fMapRBLati, y1, changed);
        fBeCal = 1;
        if (save)
            Update();
        if (!IsGlobal())
            InvalidateProjectBoxOf(this);
        return true;
    }
    // Each side is judged by one corner, left and bottom by LB, right and top by RU, and a move is
    // written to both corners of that side. Sides only move outward: with longitudes 10 to 20, a
    // box from 5 to 15 sets the left side to 5 and leaves the right at 20.
    if (x1 < fMapLBLong)
    {
        SetDouble(fMapLBLong, x1, changed);
        SetDouble(fMapLULong, x1, changed);
    }
    if (y1 < fMapLBLati)
    {
        SetDouble(fMapLBLati, y1, changed);
        SetDouble(fMapRBLati, y1, changed);
    }
    if (x2 > fMapRULong)
    {
        SetDouble(fMapRULong, x2, changed);
        SetDouble(fMapRBLong, x2, changed);
    }
    if (y2 > fMapRULati)
    {
        SetDouble(fMapRULati, y2, changed);
        SetDouble(fMapLULati, y2, changed);
    }
    if (changed && save)
        Update();
    if (changed && !IsGlobal())
        InvalidateProjectBoxOf(this);
    return changed;
}

// The project box is invalidated even when save is false, since the map in memory has already lost
// its place.
void kivMap_C::ClearCalibration(bool save)
{
    fMapLBLong = fMapLBLati = fMapLULong = fMapLULati = 0;
    fMapRULong = fMapRULati = fMapRBLong = fMapRBLati = 0;
    fBeCal = 0;
    if (save)
        Update();
    if (!IsGlobal())
        InvalidateProjectBoxOf(this);
}

int kivMap_C::GetChildMaps(utList_C<kivMap_C>& list) const
{
    kivDB_C* db = DBOf(this);
    return db ? db->QueryByRef(list, kivTypeMap, kivTypeMap, GetID(), 0, 0) : 0;
}

int kivMap_C::GetPOIs(utList_C<kivPOI_C>& list) const
{
    kivDB_C* db = DBOf(this);
    return db ? db->QueryByRef(list, kivTypePOI, kivTypeMap, GetID(), 0, 0) : 0;
}

int kivMap_C::GetLines(utList_C<kivLine_C>& list) const
{
    kivDB_C* db = DBOf(this);
    return db ? db->QueryLines(list, kivTypeLine, 0, 0, false, GetID(), nullptr) : 0;
}

int kivMap_C::GetCPs(utList_C<kivCP_C>& list) const
{
    kivDB_C* db = DBOf(this);
    return db ? db->QueryByRef(list, kivTypeCP, kivTypeMap, GetID(), 0, 0) : 0;
}

// A level from 0 to 17 drops waypoints above it and those with level -1; a level outside that
// range turns the filter off. Level 5 lists a waypoint of level 3 but not one of level 6. Matches
// are appended to list, and the result counts only those.
int kivMap_C::GetWPs(utList_C<kivWayPoint_C>& list, int level) const
{
    kivDB_C* db = DBOf(this);
    if (!db)
        return 0;
    utList_C<kivWayPoint_C> all;
    db->QueryByRef(all, kivTypeWP, kivTypeMap, GetID(), 0, 0);
    int n = 0;
    utListNode_S* pos = all.GetHeadPosition();
    while (kivWayPoint_C* wp = utList_C<kivWayPoint_C>::GetNext(pos))
    {
        int l = wp->GetLevel();
        if (level >= 0 && level <= 17 && (l == -1 || l > level))
            continue;
        list.AddTail(wp);
        ++n;
    }
    return n;
}

int kivMap_C::GetOverlappingMaps(utList_C<kivMap_C>& list, const kivGeoRect_C* box) const
{
    kivDB_C* db = DBOf(this);
    if (!db)
        return 0;
    utList_C<kivMap_C> candidates;
    db->QueryMaps(candidates, kivTypeMap, 1, 2, nullptr, 0);
    // A valid box takes precedence; without one the map's own corners are tested. A global map
    // asked without a box skips the test and gets every candidate except itself.
    const bool given = box && box->IsValid();
    const kivGeoRect_C test = given ? *box : GetCornerRect();
    const bool every = !given && IsGlobal();
    int n = 0;
    utListNode_S* pos = candidates.GetHeadPosition();
    while (kivMap_C* m = utList_C<kivMap_C>::GetNext(pos))
    {
        if (m == this)
            continue;
        if (every || m->GetGeoRect().Intersects(test))
        {
            list.AddTail(m);
            ++n;
        }
    }
    return n;
}

bool kivMap_C::MoveAfter(kivMap_C* anchor)
{
    kivDB_C* db = DBOf(this);
    if (!db || anchor == this)
        return false;
    if (anchor && anchor->fParentID != fParentID)
        return false;
    std::vector<kivMap_C*> sibs = Siblings(db, fParentID);
    if (!anchor)
    {
        if (fOrder == 1)
            return true;
        SetOrder(1, true);
        int32_t i = 2;
        for (kivMap_C* s : sibs)
        {
            if (s != this)
                s->SetOrder(i++, true);
        }
        return true;
    }
    // If the first sibling is not numbered 1, the whole group is renumbered. Otherwise writing
    // starts at the map's old place or behind the anchor, whichever comes first. From A=1, B=2,
    // C=3, D=4, moving D behind A gives D=2, B=3, C=4; moving A behind C gives B=1, C=2, A=3, D=4.
    bool all = !sibs.empty() && sibs.front()->fOrder != 1;
    bool started = false;
    int32_t i = 1;
    for (kivMap_C* s : sibs)
    {
        if (s == this)
        {
            // The map's old place is passed without advancing i, which closes the gap it leaves.
            started = true;
            continue;
        }
        if (all || started)
            s->SetOrder(i, true);
        if (s == anchor)
        {
            SetOrder(i + 1, true);
            ++i;
            started = true;
        }
        ++i;
    }
    return true;
}

bool kivMap_C::DeleteMap(bool deleteObjects)
{
    kivDB_C* db = DBOf(this);
    if (!db || IsDeleted() || IsGlobal())
        return false;
    kivProject_C* project = GetProject();
    kivMap_C* global = project ? project->GetGlobalMap() : nullptr;
    utList_C<kivCP_C> cps;
    GetCPs(cps);
    DeleteAll(db, cps);

    utList_C<kivPOI_C> pois;
    GetPOIs(pois);
    utList_C<kivLine_C> lines;
    GetLines(lines);
    // Points of interest and lines move to the global map only if the caller wants them kept, this
    // map is usable and a global map exists; otherwise they are deleted. Control points are
    // deleted in either case.
    const bool keep = !deleteObjects && IsUsable() && global;
    utListNode_S* pos = pois.GetHeadPosition();
    while (kivPOI_C* poi = utList_C<kivPOI_C>::GetNext(pos))
    {
        if (keep)
            poi->SetMapID(global->GetID(), true);
        else
            poi->DeletePOI();
    }
    pos = lines.GetHeadPosition();
    while (kivLine_C* line = utList_C<kivLine_C>::GetNext(pos))
    {
        if (line->IsDeleted())
            continue;
        if (keep)
            line->SetMapID(global->GetID(), true);
        else
            line->DeleteLine(false);
    }
    utList_C<kivMap_C> children;
    GetChildMaps(children);
    pos = children.GetHeadPosition();
    while (kivMap_C* child = utList_C<kivMap_C>::GetNext(pos))
        child->DeleteMap(deleteObjects);
    DeleteAttributes(db, this);
    db->DeleteObj(this, false);
    if (project)
        project->InvalidateProjectBox();
    return true;
}
