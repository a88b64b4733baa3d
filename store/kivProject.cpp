/*
 * Runs one opened object store: it opens the database, keeps a geometry tree beside it, and
 * answers list, area and JSON queries over the stored objects. Open has to succeed first. It finds
 * or makes the global map, builds the tree and registers a serial; without an open store the
 * queries give 0, false, null or an empty JSON array. Area queries take candidates from the
 * database and filter some of them here. The project box is kept in the tree's root and rebuilt on
 * demand once marked stale. The serial table has its own mutex, while the project's members are
 * used without a lock.
 */
#include "kivProject.h"

#include <cstdlib>
#include <cwchar>
#include <new>
#include <string>
#include <vector>

#include <mutex>
#include <unordered_map>

#include "kivDB.h"
#include "kivGeoNode.h"
#include "utList.h"
#include "utString.h"

// The log pointer is only stored; neither Close nor the destructor deletes it, so its owner must
// keep it alive.
kivProject_C::kivProject_C(utString_C* log)
    : m_log(log), m_state(eNotOpened), m_db(nullptr), m_globalMap(nullptr), m_root(nullptr), m_nodePool(nullptr)
{
    // Open calls Close, which deletes this pool, and then allocates another one. A failed
    // allocation leaves null, which NewNode and FreeNode check for.
    m_nodePool = new (std::nothrow) utFixedAlloc_C(sizeof(kivGeoNode_C), 64);
}

kivProject_C::~kivProject_C()
{
    Close();
}

namespace
{

// Open projects and the serial of their current opening. The download
// worker opens stores while the user-interface thread opens others.
std::mutex s_openLock;
// Keyed by address. A later project may be created at the address of a destroyed one, and the
// differing serial is what tells the two apart.
std::unordered_map<const kivProject_C*, uint64_t> s_openProjects;
// Incremented before use, so the first serial is 1 and 0 stays free to mean "not open".
uint64_t s_openCounter = 0;

} // namespace

// The lock covers the lookup alone. Another thread may close the project as soon as this returns,
// so the value proves nothing about later moments.
uint64_t kivProject_C::GetOpenSerial() const
{
    std::lock_guard<std::mutex> hold(s_openLock);
    auto it = s_openProjects.find(this);
    return it != s_openProjects.end() ? it->second : 0;
}

// The pointer serves only as a lookup key and is not dereferenced, so a holder may pass the
// address of a project that has since been destroyed. Reopening the same project also makes older
// serials fail, as Open stores a new number under the same key.
bool kivProject_C::IsOpenSerial(const kivProject_C* project, uint64_t serial)
{
    if (!project || !serial)
        return false;
    std::lock_guard<std::mutex> hold(s_openLock);
    auto it = s_openProjects.find(project);
    return it != s_openProjects.end() && it->second == serial;
}

// A null path is refused before Close, so the current store stays open in that case. Any other
// call closes the current store first, even if the new one then fails to open.
bool kivProject_C::Open(const wchar_t* path)
{
    if (!path)
        return false;
    Close();
    // Close has just deleted the previous pool. If this allocation fails, Open can still succeed,
    // only without a geometry tree.
    m_nodePool = new (std::nothrow) utFixedAlloc_C(sizeof(kivGeoNode_C), 64);
    m_db = new (std::nothrow) kivDB_C();
    if (!m_db || !m_db->Open(kivObjTypeTable, path, this))
    {
        // The database object stays allocated until the next Close, but the state makes IsOpen
        // false, so the queries refuse to use it.
        m_state = eOpenFailed;
        return false;
    }
    // Set before the tree is built, because BuildTree and UpdateProjectBox return early unless
    // IsOpen is true.
    m_state = eOpen;
    m_globalMap = FindGlobalMap();
    if (!m_globalMap)
        m_globalMap = CreateGlobalMap();
    if (!m_globalMap)
    {
        m_state = eOpenFailed;
        return false;
    }
    // The result is not checked: a store without a tree still counts as open, and line boxes are
    // then found by walking the waypoints.
    BuildTree();
    {
        // Registered last, so another thread cannot obtain a serial until the global map and the
        // tree are in place.
        std::lock_guard<std::mutex> hold(s_openLock);
        s_openProjects[this] = ++s_openCounter;
    }
    return true;
}

// May be called repeatedly or before any Open: erasing a missing key and deleting null do nothing.
// Record and node pointers handed out earlier must not be used afterwards.
void kivProject_C::Close()
{
    {
        // The serial is withdrawn before anything is deleted, so a check made from here on already
        // fails while the records are going away.
        std::lock_guard<std::mutex> hold(s_openLock);
        s_openProjects.erase(this);
    }
    delete m_db;
    m_db = nullptr;
    // Only cleared, not deleted: the map was obtained from the database, as a found or newly
    // created record.
    m_globalMap = nullptr;
    m_root = nullptr;
    // The nodes of the tree go with their pool.
    delete m_nodePool;
    m_nodePool = nullptr;
    m_state = eNotOpened;
}

bool kivProject_C::Save()
{
    return IsOpen() && m_db->Save();
}

bool kivProject_C::CallStub(void* arg)
{
    if (arg && IsOpen())
        kivStubFalse(m_db, arg);
    return false;
}

kivObj_C* kivProject_C::GetObjByID(uint8_t type, uint32_t id) const
{
    return IsOpen() ? m_db->GetObj(type, id) : nullptr;
}

// Tests the database rather than the project state. The selector 2 is the one GetMapList passes
// for global maps; if several match, the head of the result list is taken.
kivMap_C* kivProject_C::FindGlobalMap()
{
    if (!m_db || !m_db->IsOpen())
        return nullptr;
    utList_C<kivObj_C> maps;
    if (m_db->QueryMaps(maps, kivTypeMap, 2, 0, nullptr, 0) == 0)
        return nullptr;
    return static_cast<kivMap_C*>(maps.GetHead());
}

kivMap_C* kivProject_C::CreateGlobalMap()
{
    if (!m_db || !m_db->IsOpen())
        return nullptr;
    return m_db->CreateMap(kivTypeMap, L"GLOBAL", nullptr, nullptr, 1);
}

// A null parent becomes id 0, which selects the top-level types.
int kivProject_C::GetSubTypes(utList_C<kivType_C>& list, const kivType_C* parent)
{
    if (!IsOpen())
        return 0;
    return m_db->QueryByRef(list, kivTypeType, kivTypeType, parent ? parent->GetID() : 0, 0, 0);
}

kivType_C* kivProject_C::FindTopType(uint8_t kind, const wchar_t* name)
{
    utList_C<kivType_C> types;
    GetSubTypes(types, nullptr);
    utListNode_S* pos = types.GetHeadPosition();
    while (kivType_C* t = utList_C<kivType_C>::GetNext(pos))
    {
        // The name comparison is exact and case-sensitive. A type without a name can match only
        // when the caller passes a null name.
        if (t->GetUserFlag() == kind && (!name || (t->fName && wcscmp(t->fName, name) == 0)))
            return t;
    }
    return nullptr;
}

// Looks before creating, so an existing "Place Mark" type is reused. Null means that the store is
// not open or that creation gave nothing.
kivType_C* kivProject_C::GetPlaceMarkType()
{
    if (!IsOpen())
        return nullptr;
    if (kivType_C* t = FindTopType(kivTypePOI, L"Place Mark"))
        return t;
    return kivType_C::CreateType(this, L"Place Mark", L"Place Mark", nullptr, nullptr, kivTypePOI, true);
}

// Any top-level line type is accepted whatever its name, so "Route" is created only in a store
// that has no line type yet.
kivType_C* kivProject_C::GetRouteType()
{
    if (!IsOpen())
        return nullptr;
    if (kivType_C* t = FindTopType(kivTypeLine, nullptr))
        return t;
    return kivType_C::CreateType(this, L"Route", L"DefaultRouteIcon", nullptr, nullptr, kivTypeLine, true);
}

int kivProject_C::GetTagList(utList_C<kivTagD_C>& list)
{
    return IsOpen() ? m_db->QueryAll(kivTypeTag, list) : 0;
}

int kivProject_C::GetStyleList(utList_C<kivVStyle_C>& list)
{
    return IsOpen() ? m_db->QueryAll(kivTypeVStyle, list) : 0;
}

int kivProject_C::GetFileList(utList_C<kivFileD_C>& list, uint8_t kind)
{
    if (!IsOpen())
        return 0;
    int n = 0;
    for (kivObj_C* rec = m_db->GetFirstObj(kivTypeFile); rec; rec = m_db->GetNextObj(rec))
    {
        kivFileD_C* file = static_cast<kivFileD_C*>(rec);
        if (kind == 0 || file->fObjType == kind)
        {
            list.AddTail(file);
            ++n;
        }
    }
    return n;
}

// Both filters are translated to the selectors of QueryMaps: global gives 2 or 1, calibratedOnly
// gives 2 or 0, and a missing parent gives id 0.
int kivProject_C::GetMapList(utList_C<kivMap_C>& list, const kivMap_C* parent, bool calibratedOnly, uint8_t global)
{
    if (!IsOpen())
        return 0;
    return m_db->QueryMaps(list, kivTypeMap, global ? 2 : 1, calibratedOnly ? 2 : 0, nullptr,
                           parent ? parent->GetID() : 0);
}

namespace
{
// POIs of the map, or every POI without one.
int CollectPOIs(kivDB_C* db, const kivMap_C* map, utPtrList_C& list)
{
    if (map)
        return db->QueryByRef(list, kivTypePOI, kivTypeMap, map->GetID(), 0, 0);
    return db->QueryAll(kivTypePOI, list);
}

// The POIs of the map that pass keep, added to list; their count.
template <class Keep> int CollectPOIsWhere(kivDB_C* db, const kivMap_C* map, utList_C<kivPOI_C>& list, Keep keep)
{
    // The candidates go into a list of their own, because the caller's list may already hold
    // entries that must be neither filtered nor counted.
    utList_C<kivObj_C> all;
    CollectPOIs(db, map, all);
    int n = 0;
    utListNode_S* pos = all.GetHeadPosition();
    while (pos)
    {
        kivPOI_C* poi = static_cast<kivPOI_C*>(utList_C<kivObj_C>::GetNext(pos));
        if (keep(poi))
        {
            list.AddTail(poi);
            ++n;
        }
    }
    return n;
}

// The lines of the map (by id) whose name matches pattern and that pass
// keep, added to list; their count.
template <class Keep>
int CollectLinesWhere(kivDB_C* db, uint32_t mapId, const wchar_t* pattern, utList_C<kivObj_C>& list, Keep keep)
{
    utList_C<kivObj_C> lines;
    // The false here is the argument GetLineList sets to ask for groups alone, so groups and
    // ordinary lines both reach keep. A mapId of 0 stands for no map.
    db->QueryLines(lines, kivTypeLine, 0, 0, false, mapId, pattern);
    int n = 0;
    utListNode_S* pos = lines.GetHeadPosition();
    while (pos)
    {
        kivLine_C* line = static_cast<kivLine_C*>(utList_C<kivObj_C>::GetNext(pos));
        if (keep(line))
        {
            list.AddTail(line);
            ++n;
        }
    }
    return n;
}
} // namespace

// A null or invalid box means no area filter, not an empty result. Otherwise each candidate's
// fRealLong and fRealLati are tested against the box.
int kivProject_C::GetPOIList(utList_C<kivPOI_C>& list, const kivMap_C* map, const kivGeoRect_C* box)
{
    if (!IsOpen())
        return 0;
    if (!box || !box->IsValid())
        return CollectPOIs(m_db, map, list);
    return CollectPOIsWhere(
        m_db, map, list, [box](const kivPOI_C* poi) { return box->Contains(poi->fRealLong, poi->fRealLati, false); });
}

// Same scheme as GetPOIList, but on the stored pixel position; a rectangle without area switches
// the filter off.
int kivProject_C::GetPOIListPixel(utList_C<kivPOI_C>& list, const kivMap_C* map, const kivIntRect_C* box)
{
    if (!IsOpen())
        return 0;
    if (!box || !box->IsArea())
        return CollectPOIs(m_db, map, list);
    return CollectPOIsWhere(m_db, map, list,
                            [box](const kivPOI_C* poi) { return box->Contains(poi->m_nPixelX, poi->m_nPixelY); });
}

int kivProject_C::GetLineList(utList_C<kivLine_C>& list, const wchar_t* pattern, bool all)
{
    if (!IsOpen())
        return 0;
    return m_db->QueryLines(list, kivTypeLine, 0, 0, !all, 0, pattern);
}

int kivProject_C::GetSystemPOIs(utList_C<kivPOI_C>& list)
{
    if (!IsOpen())
        return 0;
    int n = 0;
    for (kivObj_C* rec = m_db->GetFirstObj(kivTypePOI); rec; rec = m_db->GetNextObj(rec))
    {
        // Compared for equality, not as a bit mask: a POI whose flag holds the system bit together
        // with other bits is left out.
        if (rec->GetUserFlag() == kivSystemFlag)
        {
            list.AddTail(static_cast<kivPOI_C*>(rec));
            ++n;
        }
    }
    return n;
}

// The walk extends the box it is given and does not reset it, so callers pass a fresh one. Needs
// an open database, since the walk asks it for the waypoint count.
bool kivProject_C::GetLineBox(const kivLine_C* line, kivGeoRect_C& box) const
{
    // The tree's box of the line; a line outside the tree is walked.
    if (line->GetGeoNode())
    {
        // The cast is needed because GetBoundingBox is called on a non-const line.
        kivLine_C* l = const_cast<kivLine_C*>(line);
        l->GetBoundingBox(box);
        return box.min.IsValid() && box.max.IsValid();
    }
    // Walk the line's waypoint chain; the bound stops a looped chain.
    uint32_t steps = m_db->CountObj(kivTypeWP);
    bool any = false;
    for (kivWayPoint_C* wp = line->GetFirstWP(); wp && steps; wp = wp->GetNext(), --steps)
    {
        // Waypoints without a valid position are skipped, so one bad point does not stretch the
        // box. If no waypoint has a valid one, the result is false.
        if (!IsValidLonLat(wp->fLongitude, wp->fLatitude))
            continue;
        box.Extend(wp->fLongitude, wp->fLatitude);
        any = true;
    }
    return any;
}

// Each selected type appends its matches to the same list, and n adds up the counts. typeSet is
// indexed by type minus one, so it needs an entry for the highest of the four types tested here.
int kivProject_C::GetObjByCoordA(utList_C<kivObj_C>& list, const kivMap_C* map, const kivGeoRect_C* box,
                                 const uint8_t* typeSet, const wchar_t* pattern, int level)
{
    if (!IsOpen() || !typeSet)
        return 0;
    const uint32_t mapId = map ? map->GetID() : 0;
    const bool useBox = box && box->IsValid();
    int n = 0;
    if (typeSet[kivTypeLine - 1])
        n += CollectLinesWhere(m_db, mapId, pattern, list,
                               [&](kivLine_C* line)
                               {
                                   // Without a usable box the line is accepted unmeasured, so
                                   // lines that have no position are listed too.
                                   if (!useBox)
                                       return true;
                                   kivGeoRect_C lineBox;
                                   // A line on one point has a box of no area; it still meets the
                                   // box when the point lies inside.
                                   if (!GetLineBox(line, lineBox))
                                       return false;
                                   // Ranges overlapping on both axes, touching included; a line
                                   // whose box has no area (one point, a straight north-south
                                   // run) meets the box as well.
                                   return !(lineBox.max.x < box->min.x || lineBox.min.x > box->max.x ||
                                            lineBox.max.y < box->min.y || lineBox.min.y > box->max.y);
                               });
    if (typeSet[kivTypePOI - 1])
        n += m_db->QueryPOIs(list, kivTypePOI, nullptr, useBox ? box : nullptr, mapId, pattern);
    if (typeSet[kivTypeCP - 1])
        n += m_db->QueryCPs(list, kivTypeCP, nullptr, useBox ? box : nullptr, mapId, pattern);
    if (typeSet[kivTypeWP - 1])
    {
        utList_C<kivObj_C> wps;
        m_db->QueryWPs(wps, kivTypeWP, 0, mapId, nullptr, useBox ? box : nullptr, 0, -1);
        utListNode_S* pos = wps.GetHeadPosition();
        while (pos)
        {
            kivWayPoint_C* wp = static_cast<kivWayPoint_C*>(utList_C<kivObj_C>::GetNext(pos));
            // A level outside 0 to 17, such as -1, turns this filter off. With level 5, waypoints
            // of levels 0 to 5 stay, while 6 and above and those marked -1 are dropped.
            if (level >= 0 && level < kLevelCount)
            {
                int l = wp->GetLevel();
                if (l == -1 || l > level)
                    continue;
            }
            list.AddTail(wp);
            ++n;
        }
    }
    return n;
}

// Pixel counterpart of GetObjByCoordA, without a level filter. A null rectangle or one without
// area leaves the results unrestricted by position.
int kivProject_C::GetObjByCoordPixel(utList_C<kivObj_C>& list, const kivMap_C* map, const kivIntRect_C* box,
                                     const uint8_t* typeSet, const wchar_t* pattern)
{
    if (!IsOpen() || !typeSet)
        return 0;
    const uint32_t mapId = map ? map->GetID() : 0;
    const kivIntRect_C* pix = (box && box->IsArea()) ? box : nullptr;
    int n = 0;
    if (typeSet[kivTypeLine - 1])
        n += CollectLinesWhere(m_db, mapId, pattern, list,
                               [&](kivLine_C* line)
                               {
                                   if (!pix)
                                       return true;
                                   bool meets = false;
                                   uint32_t steps = m_db->CountObj(kivTypeWP);
                                   // A line meets the rectangle when one of its waypoints lies
                                   // inside, and the walk ends at the first such waypoint. The
                                   // step count, set to the number of waypoints in the store, ends
                                   // it on a looped chain.
                                   for (kivWayPoint_C* wp = line->GetFirstWP(); wp && steps && !meets;
                                        wp = wp->GetNext(), --steps)
                                       meets = pix->Contains(wp->fPosX, wp->fPosY);
                                   return meets;
                               });
    if (typeSet[kivTypePOI - 1])
        n += m_db->QueryPOIs(list, kivTypePOI, pix, nullptr, mapId, pattern);
    if (typeSet[kivTypeCP - 1])
        n += m_db->QueryCPs(list, kivTypeCP, pix, nullptr, mapId, pattern);
    if (typeSet[kivTypeWP - 1])
        n += m_db->QueryWPs(list, kivTypeWP, 0, mapId, pix, nullptr, 0, -1);
    return n;
}

const double* kivProject_C::GetLevelTable(int mode)
{
    static double s_table[kLevelCount];
    // Entry 0 is non-zero once filled, so it doubles as the "done" mark. The mode of later calls
    // therefore has no effect.
    if (s_table[0] == 0.0)
    {
        // With factor 1, entry 0 is 0.00004 * 131072 = 5.24288 and each next entry is half the one
        // before, down to 0.00004 at entry 17. The shift 17 - i must not go negative, so raising
        // kLevelCount means changing it as well.
        double m = mode == 1 ? 2.0 : mode == 2 ? 3.0 : 1.0;
        for (int i = 0; i < kLevelCount; ++i)
            s_table[i] = m * 0.00004 * (double)(1u << (17 - i));
    }
    return s_table;
}

// ---------------------------------------------------------------------------
// Geometry tree

kivGeoNode_C* kivProject_C::NewNode(bool container, bool segment)
{
    if (!m_nodePool)
        return nullptr;
    kivGeoNode_C* node = static_cast<kivGeoNode_C*>(m_nodePool->Alloc());
    // The block is merely cast and no constructor runs here, so Init has to set up the node before
    // anyone uses it.
    if (node)
        node->Init(container, segment);
    return node;
}

// Only returns the block to the pool. The node is not unlinked from its parent or from its line
// here.
void kivProject_C::FreeNode(kivGeoNode_C* node)
{
    if (node && m_nodePool)
        m_nodePool->Free(node);
}

// Gives each line that is not a group a node under the root, then fills the root's box. Relies on
// the state being eOpen and on m_root holding no earlier tree, as Close leaves it.
bool kivProject_C::BuildTree()
{
    if (!IsOpen())
        return false;
    m_root = NewNode(true, false);
    if (!m_root)
        return false;
    for (kivObj_C* rec = m_db->GetFirstObj(kivTypeLine); rec; rec = m_db->GetNextObj(rec))
    {
        kivLine_C* line = static_cast<kivLine_C*>(rec);
        if (line->IsGroup())
            continue;
        kivGeoNode_C* node = NewNode(true, false);
        // Running out of nodes does not stop the build: the line stays without a node, and
        // GetLineBox falls back to its waypoints.
        if (!node)
            continue;
        // Adding after the last child keeps the nodes in the database's record order.
        m_root->AddChild(node, m_root->GetLastChild());
        // The line gets its node before its segments are built and its waypoint levels computed.
        line->SetGeoNode(node);
        line->BuildSegments();
        kivLine_C::ComputeWPLevels(line, 0);
    }
    return UpdateProjectBox();
}

// Recomputes the box from nothing rather than growing the old one, so it can also shrink after
// something was moved or deleted.
bool kivProject_C::UpdateProjectBox()
{
    if (!IsOpen() || !m_globalMap || !m_root)
        return false;
    kivGeoRect_C g;
    auto extend = [&g](const kivGeoRect_C& b)
    {
        // Point by point: a box without area still counts.
        if (b.min.IsValid() && b.max.IsValid())
        {
            g.Extend(b.min.x, b.min.y);
            g.Extend(b.max.x, b.max.y);
        }
    };
    for (kivObj_C* rec = m_db->GetFirstObj(kivTypeMap); rec; rec = m_db->GetNextObj(rec))
    {
        kivMap_C* map = static_cast<kivMap_C*>(rec);
        // The global map is left out, so its own extent does not feed into the box of the
        // project's contents.
        if (!map->IsGlobal())
            extend(map->GetGeoRect());
    }
    for (kivObj_C* rec = m_db->GetFirstObj(kivTypeLine); rec; rec = m_db->GetNextObj(rec))
    {
        kivGeoRect_C box;
        if (GetLineBox(static_cast<kivLine_C*>(rec), box))
            extend(box);
    }
    for (kivObj_C* rec = m_db->GetFirstObj(kivTypePOI); rec; rec = m_db->GetNextObj(rec))
    {
        kivPOI_C* poi = static_cast<kivPOI_C*>(rec);
        // A POI with a zero in either coordinate does not count towards the box.
        if (poi->fRealLong != 0 && poi->fRealLati != 0 && IsValidLonLat(poi->fRealLong, poi->fRealLati))
            g.Extend(poi->fRealLong, poi->fRealLati);
    }
    // Replaces the root's box with the one just gathered.
    m_root->SetGeoBox(g, true);
    m_globalMap->fBeCal = 1;
    return true;
}

bool kivProject_C::GetProjectBox(kivGeoRect_C& box)
{
    if (!m_globalMap || !m_root)
        return false;
    if (!m_root->IsBoxValid())
        UpdateProjectBox();
    return m_root->GetGeoBox(box);
}

// Only marks the box stale. A run of edits thus costs a single rebuild, made by the next
// GetProjectBox.
void kivProject_C::InvalidateProjectBox()
{
    if (m_root)
        m_root->SetBoxValid(false);
}

int kivProject_C::GetMapsInBox(utList_C<kivMap_C>& list, const kivGeoRect_C& box)
{
    if (!IsOpen() || !m_globalMap)
        return 0;
    return m_globalMap->GetOverlappingMaps(list, &box);
}

// ---------------------------------------------------------------------------
// Sorting and JSON lists

namespace
{

kivPOIJsonWriter_T s_poiWriter = nullptr;

// The object's "t1"/"t2" as one time; false when it has none.
bool TimeOf(const kivObj_C* obj, uint64_t& t)
{
    kivDB_C* db = obj ? obj->GetDB() : nullptr;
    if (!db)
        return false;
    kivProp_C* p1 = db->FindProp(kivTypePropInt, obj, L"t1");
    kivProp_C* p2 = db->FindProp(kivTypePropInt, obj, L"t2");
    if (!p1 || !p2)
        return false;
    // The casts to uint32_t stop sign extension: a negative low half would otherwise fill the high
    // half with ones. With t1 = 1 and t2 = 5 the time is 4294967296 + 5 = 4294967301.
    t = ((uint64_t)(uint32_t) static_cast<kivPropInt_C*>(p1)->fValue << 32) |
        (uint32_t) static_cast<kivPropInt_C*>(p2)->fValue;
    return true;
}

// Two objects without a time compare equal, and one with a time precedes one without. The times
// are compared, not subtracted, as a 64-bit difference need not fit in an int.
int CompareTimes(bool hasA, uint64_t a, bool hasB, uint64_t b)
{
    if (!hasB)
        return hasA ? -1 : 0;
    if (!hasA)
        return 1;
    return a < b ? -1 : a > b ? 1 : 0;
}

// qsort passes the address of an array element. The element is itself a record pointer, hence the
// extra dereference.
const kivObj_C* Item(const void* p)
{
    return *static_cast<const kivObj_C* const*>(p);
}

} // namespace

void kivSetPOIJsonWriter(kivPOIJsonWriter_T writer)
{
    s_poiWriter = writer;
}
kivPOIJsonWriter_T kivGetPOIJsonWriter()
{
    return s_poiWriter;
}

int kivComparePOITime(const void* a, const void* b)
{
    uint64_t ta = 0, tb = 0;
    bool ha = TimeOf(Item(a), ta), hb = TimeOf(Item(b), tb);
    return CompareTimes(ha, ta, hb, tb);
}

int kivCompareLineTime(const void* a, const void* b)
{
    // TimeOf reads properties that any object may carry, so lines can share the POI comparison.
    return kivComparePOITime(a, b);
}

int kivCompareWPTime(const void* a, const void* b)
{
    uint32_t h, l;
    double speed;
    const kivWayPoint_C* wa = static_cast<const kivWayPoint_C*>(Item(a));
    const kivWayPoint_C* wb = static_cast<const kivWayPoint_C*>(Item(b));
    uint64_t ta = 0, tb = 0;
    bool ha = wa && wa->GetGPSLog(h, l, speed);
    // h and l are used again for the second waypoint, so the first time has to be packed before
    // the next GetGPSLog call.
    if (ha)
        ta = ((uint64_t)h << 32) | l;
    bool hb = wb && wb->GetGPSLog(h, l, speed);
    if (hb)
        tb = ((uint64_t)h << 32) | l;
    return CompareTimes(ha, ta, hb, tb);
}

// Works on an array of the pointers, because qsort needs contiguous elements, and then refills the
// list. qsort is not stable, so objects that compare equal may come out in any order.
void kivSortObjList(utPtrList_C& list, int (*compare)(const void*, const void*))
{
    if (list.GetCount() < 2 || !compare)
        return;
    std::vector<void*> items;
    items.reserve((size_t)list.GetCount());
    for (utListNode_S* pos = list.GetHeadPosition(); pos; pos = pos->next)
        items.push_back(pos->data);
    std::qsort(items.data(), items.size(), sizeof(void*), compare);
    list.RemoveAll();
    for (void* item : items)
        list.AddTail(item);
}

// Returns the number of objects written, which can be lower than the number of POIs: those without
// a valid position, or for which the writer produces nothing, are passed over. With no writer
// installed the output is "[]".
int kivProject_C::GetPOIJson(utString_C& out, const wchar_t* text, bool flag, int number)
{
    out = L"[";
    if (!IsOpen())
    {
        out.Append(L"]");
        return 0;
    }
    utList_C<kivPOI_C> pois;
    for (kivObj_C* rec = m_db->GetFirstObj(kivTypePOI); rec; rec = m_db->GetNextObj(rec))
        pois.AddTail(static_cast<kivPOI_C*>(rec));
    kivSortObjList(pois, kivComparePOITime);
    std::wstring text2;
    int n = 0;
    utListNode_S* pos = pois.GetHeadPosition();
    while (kivPOI_C* poi = utList_C<kivPOI_C>::GetNext(pos))
    {
        if (!s_poiWriter || !IsValidLonLat(poi->fRealLong, poi->fRealLati))
            continue;
        // The writer reads the record: a very low altitude reads as 0.
        const double alt = poi->fAltitude;
        // Changes the stored record for the length of the writer call. The old altitude must be
        // put back before any continue, or the record would keep the 0.
        if (alt <= -3000)
            poi->fAltitude = 0;
        utString_C one;
        bool wrote = s_poiWriter(poi, one, text, flag, number, nullptr);
        poi->fAltitude = alt;
        if (!wrote || one.GetLength() == 0)
            continue;
        // n counts only the objects written so far, so a skipped POI leaves no stray comma: the
        // first one written sees 0 and gets none before it.
        if (n++)
            text2 += L",";
        text2.append(one.GetText(), (size_t)one.GetLength());
    }
    text2 += L"]";
    out.Append(text2.c_str());
    return n;
}

int kivProject_C::GetLineJson(utString_C& out, bool china, bool encoded)
{
    out = L"[";
    if (!IsOpen())
    {
        out.Append(L"]");
        return 0;
    }
    utList_C<kivLine_C> lines;
    for (kivObj_C* rec = m_db->GetFirstObj(kivTypeLine); rec; rec = m_db->GetNextObj(rec))
    {
        kivLine_C* line = static_cast<kivLine_C*>(rec);
        // A line without a first waypoint has nothing to draw and is dropped before the sort.
        if (line->GetFirstWP())
            lines.AddTail(line);
    }
    kivSortObjList(lines, kivCompareLineTime);
    std::wstring text;
    int n = 0;
    utListNode_S* pos = lines.GetHeadPosition();
    while (kivLine_C* line = utList_C<kivLine_C>::GetNext(pos))
    {
        utString_C one;
        if (!kivLine_C::WriteLineJson(line, one, china, 0, encoded))
            continue;
        // Lines that WriteLineJson refuses have already been passed over, so separators and the
        // returned count cover written lines alone.
        if (n++)
            text += L",";
        text.append(one.GetText(), (size_t)one.GetLength());
    }
    text += L"]";
    out.Append(text.c_str());
    return n;
}
