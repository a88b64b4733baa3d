// An open store: one object database, its "GLOBAL" map and the searches the
// program runs over the store's objects.
#pragma once

#include <cstdint>

#include "kivGeo.h"
#include "kivObj.h"
#include "utList.h"

class kivDB_C;
class kivGeoNode_C;
class utFixedAlloc_C;
class utString_C;

// Writer of one POI's JSON object (the web-map layer's): POI, output,
// text, flag, number and a photo list or null; true when it wrote the POI.
typedef bool (*kivPOIJsonWriter_T)(const kivPOI_C* poi, utString_C& out, const wchar_t* text, bool flag, int number,
                                   const utList_C<kivFileD_C>* photos);
// Installed by the layer that owns the writer; without one the POI list is
// empty.
void kivSetPOIJsonWriter(kivPOIJsonWriter_T writer);
kivPOIJsonWriter_T kivGetPOIJsonWriter();

// Orders by start time ("t1"/"t2" as one 64-bit time, high half first);
// objects without a time go last. qsort comparators over arrays of record
// pointers.
int kivComparePOITime(const void* a, const void* b);
int kivCompareLineTime(const void* a, const void* b);
// Waypoints by the GPS time of their GPS-log records.
int kivCompareWPTime(const void* a, const void* b);
// Sorts the list in place with the comparator.
void kivSortObjList(utPtrList_C& list, int (*compare)(const void*, const void*));

class kivProject_C
{
public:
    enum
    {
        eNotOpened = 0,
        eOpen = 1,
        eOpenFailed = 2
    };
    // Number of simplification levels (0..17).
    static const int kLevelCount = 18;

    // log: the message log of the owning project folder (may be null).
    explicit kivProject_C(utString_C* log);
    ~kivProject_C();
    kivProject_C(const kivProject_C&) = delete;
    kivProject_C& operator=(const kivProject_C&) = delete;

    // Opens the store file, creating it when missing, and makes sure it has
    // its global map.
    bool Open(const wchar_t* path);
    void Close();
    bool Save();
    // Asks the database's stub operation; always false.
    bool CallStub(void* arg);

    // Every successful open gets a serial of its own, never reused in the
    // process; 0 when the project is not open. Holders of record pointers
    // check it before they touch records of a project that may have closed.
    uint64_t GetOpenSerial() const;
    static bool IsOpenSerial(const kivProject_C* project, uint64_t serial);

    int GetState() const { return m_state; }
    bool IsOpen() const { return m_state == eOpen; }
    kivDB_C* GetDB() const { return m_db; }
    utString_C* GetLog() const { return m_log; }
    kivMap_C* GetGlobalMap() const { return m_globalMap; }
    kivGeoNode_C* GetRootNode() const { return m_root; }
    utFixedAlloc_C* GetNodePool() const { return m_nodePool; }

    kivObj_C* GetObjByID(uint8_t type, uint32_t id) const;
    static uint8_t GetObjType(const kivObj_C* obj) { return obj ? obj->GetType() : 0; }
    static bool IsObjType(const kivObj_C* obj, uint8_t type) { return GetObjType(obj) == type; }

    kivMap_C* FindGlobalMap();
    kivMap_C* CreateGlobalMap();

    // Lists; each appends to the caller's list and returns the number appended.
    int GetSubTypes(utList_C<kivType_C>& list, const kivType_C* parent);
    // The first top-level type of the kind (its user flags without the system
    // bit) with exactly the name; any name when null.
    kivType_C* FindTopType(uint8_t kind, const wchar_t* name);
    // The POI type "Place Mark", and the first line type (else a new
    // "Route"); made as system types when missing.
    kivType_C* GetPlaceMarkType();
    kivType_C* GetRouteType();
    int GetTagList(utList_C<kivTagD_C>& list);
    int GetStyleList(utList_C<kivVStyle_C>& list);
    // Files in id order; only those of the kind when kind is not 0.
    int GetFileList(utList_C<kivFileD_C>& list, uint8_t kind);
    int GetMapList(utList_C<kivMap_C>& list, const kivMap_C* parent, bool calibratedOnly, uint8_t global);
    // POIs of the map (all POIs without a map); only those inside the box
    // when it is valid.
    int GetPOIList(utList_C<kivPOI_C>& list, const kivMap_C* map, const kivGeoRect_C* box);
    int GetPOIListPixel(utList_C<kivPOI_C>& list, const kivMap_C* map, const kivIntRect_C* box);
    // Lines matching the name pattern (any name when null); only groups
    // unless all is set.
    int GetLineList(utList_C<kivLine_C>& list, const wchar_t* pattern, bool all);
    // POIs whose user flag is exactly the system flag.
    int GetSystemPOIs(utList_C<kivPOI_C>& list);

    // Objects of the selected types (typeSet[type - 1] non-zero; types 8, 9,
    // 10 and 11) on the map, matching the pattern, inside the box when it is
    // valid; waypoints only up to the level when it is 0..17.
    int GetObjByCoordA(utList_C<kivObj_C>& list, const kivMap_C* map, const kivGeoRect_C* box, const uint8_t* typeSet,
                       const wchar_t* pattern, int level);
    int GetObjByCoordPixel(utList_C<kivObj_C>& list, const kivMap_C* map, const kivIntRect_C* box,
                           const uint8_t* typeSet, const wchar_t* pattern);

    // Tolerances of the simplification levels, in degrees; filled on the
    // first call (mode 1 doubles, mode 2 triples them) and kept after.
    static const double* GetLevelTable(int mode);

    // Geometry tree: a root with one node per line (built at open).
    bool BuildTree();
    // Rebuilds the root's box from the maps, lines and POIs.
    bool UpdateProjectBox();
    // The project box (rebuilt first when stale); true when it is valid.
    bool GetProjectBox(kivGeoRect_C& box);
    // A POI or line was added, moved or removed.
    void InvalidateProjectBox();
    // Calibrated maps that meet the box.
    int GetMapsInBox(utList_C<kivMap_C>& list, const kivGeoRect_C& box);
    // A node from the pool, or null.
    kivGeoNode_C* NewNode(bool container, bool segment);
    void FreeNode(kivGeoNode_C* node);

    // JSON arrays of all POIs (by time; text, flag and number go to the POI
    // writer) and of all lines with a first waypoint (by start time).
    int GetPOIJson(utString_C& out, const wchar_t* text, bool flag, int number);
    int GetLineJson(utString_C& out, bool china, bool encoded);

private:
    // Box of the line's waypoints; false when it has none with a position.
    bool GetLineBox(const kivLine_C* line, kivGeoRect_C& box) const;

    utString_C* m_log;
    int m_state;
    kivDB_C* m_db;
    kivMap_C* m_globalMap;
    kivGeoNode_C* m_root;
    utFixedAlloc_C* m_nodePool;
};
