// The object database of one store file: string pool, table manager and the
// per-type object tables behind it. Every record is created, found, written
// back, deleted and queried through it.
#pragma once

#include <cstdint>
#include <memory>

#include "kivGeo.h"
#include "kivObj.h"
#include "utList.h"
#include "utString.h"

class kivProject_C;
class kivStringPool_C;
class kivTableMgr_C;
class kivObjTable_C;
class utMemBlock_C;
class kivLinkIndex_C;

class kivDB_C
{
public:
    enum
    {
        eNotOpened = 0,
        eOpen = 1,
        eOpenFailed = 2
    };
    // Bytes of the block the table manager is carved from.
    static const uint32_t kBlockSize = 4096;
    static const uint32_t kPoolBlockSize = 0x100000;

    kivDB_C();
    ~kivDB_C();
    kivDB_C(const kivDB_C&) = delete;
    kivDB_C& operator=(const kivDB_C&) = delete;

    // Opens (creating when missing) the store file. False when the file
    // cannot be opened or read, and when no database handle is free.
    bool Open(const kivTypeRow_S* types, const wchar_t* path, kivProject_C* owner);
    void Close();
    bool Save();

    static kivDB_C* FromHandle(uint8_t handle);
    const wchar_t* InternText(const wchar_t* text);
    const wchar_t* GetTypeName(uint8_t type) const;
    uint8_t GetKind(uint8_t type) const;
    static uint32_t GetKindSize(uint8_t kind) { return kivGetKindRecSize(kind); }

    // Zero-filled bytes from the database's block; null when it is used up.
    void* Alloc(uint32_t n);

    bool IsOpen() const { return m_state == eOpen; }
    uint8_t GetState() const { return m_state; }
    uint8_t GetHandle() const { return m_handle; }
    const wchar_t* GetPath() const { return m_path; }
    kivProject_C* GetOwner() const { return m_owner; }
    kivTableMgr_C* GetTableMgr() const { return m_tableMgr; }
    kivStringPool_C* GetStringPool() const { return m_pool; }
    kivObjTable_C* GetObjTable(uint8_t type) const;
    utString_C& GetLog() { return m_log; }
    const wchar_t* GetLogText() const { return m_log.GetText(); }

    // Records.
    kivObj_C* NewObj(uint8_t type, bool* reused);
    bool InsertObj(kivObj_C* rec);
    bool UpdateObj(kivObj_C* rec);
    void DeleteObj(kivObj_C* rec, bool keepRow);
    kivObj_C* GetObj(uint8_t type, uint32_t id) const;
    kivObj_C* GetFirstObj(uint8_t type) const;
    kivObj_C* GetNextObj(const kivObj_C* rec) const;
    // Live records of a type (deleted ones excluded).
    uint32_t CountObj(uint8_t type) const;

    // Creation, one operation per kind; the type selects among the types of
    // the kind. Null references leave their id 0.
    kivType_C* CreateType(uint8_t type, const wchar_t* name, const wchar_t* icon, kivType_C* parent, uint8_t userFlag);
    kivTagFileD_C* CreateTagOrFile(uint8_t type, const wchar_t* name, const wchar_t* description, uint8_t kind,
                                   const wchar_t* userText);
    kivValD_C* CreateValD(uint8_t type, const wchar_t* name, kivType_C* parent, uint8_t objType, kivValD_C* predecessor,
                          uint8_t userFlag);
    kivLink_C* CreateLink(uint8_t type, kivObj_C* start, kivObj_C* end);
    kivVal_C* CreateVal(uint8_t type, kivObj_C* start, kivObj_C* end, const wchar_t* value);
    kivCP_C* CreateCP(uint8_t type, const wchar_t* name, kivMap_C* map, const kivPoint_C& pos,
                      const kivGeoPoint_C& geo);
    kivPOI_C* CreatePOI(uint8_t type, const wchar_t* name, const kivPoint_C& pos, const kivGeoPoint_C& geo,
                        kivType_C* poiType, kivMap_C* map, uint8_t userFlag);
    kivVP_C* CreateVP(uint8_t type, const wchar_t* name, kivType_C* vpType, kivLine_C* line, kivPOI_C* poi,
                      kivWayPoint_C* wp, kivVP_C* next, int32_t order);
    kivWayPoint_C* CreateWP(uint8_t type, kivLine_C* line, const kivPoint_C& pos, const kivGeoPoint_C& geo,
                            kivMap_C* map, kivWayPoint_C* next, kivGPSLog_C* log, int32_t order, double temperature,
                            double mbar, double bpm, double rpm, double mbarAlti, double rpmSpeed);
    // CreateWP whose row already links to the identifier that the next new
    // waypoint of the type will get, so that a run of appended waypoints
    // writes each row once. The caller links what does come next (a no-op
    // when it got that identifier) or clears the link when nothing does.
    kivWayPoint_C* CreateWPLinkedAhead(uint8_t type, kivLine_C* line, const kivPoint_C& pos, const kivGeoPoint_C& geo,
                                       kivMap_C* map, kivGPSLog_C* log, int32_t order, double temperature, double mbar,
                                       double bpm, double rpm, double mbarAlti, double rpmSpeed);
    kivGPSLog_C* CreateGPSLog(uint8_t type, uint32_t time1, uint32_t time2, double speed, double gx, double gy,
                              double gz);
    kivVStyle_C* CreateVStyle(uint8_t type, const wchar_t* name, uint8_t defineType, uint16_t styleType,
                              int32_t pattern, int32_t width, int32_t height, uint32_t fColor, uint32_t bColor,
                              uint32_t oColor, int32_t fontSize, const wchar_t* fontName, const wchar_t* patternName,
                              const wchar_t* iconName);
    kivLine_C* CreateLineRec(uint8_t type, const wchar_t* name, kivType_C* lineType, kivLine_C* parent,
                             kivVP_C* ownerVP, kivMap_C* map, uint8_t isGroup);
    kivMap_C* CreateMap(uint8_t type, const wchar_t* name, const wchar_t* file, kivMap_C* parent, uint8_t global);
    kivPropInt_C* CreatePropInt(uint8_t type, kivObj_C* owner, const wchar_t* name, int32_t value, uint32_t userFlag);
    kivPropDouble_C* CreatePropDouble(uint8_t type, kivObj_C* owner, const wchar_t* name, double value,
                                      uint32_t userFlag);
    kivPropText_C* CreatePropText(uint8_t type, kivObj_C* owner, const wchar_t* name, const wchar_t* value,
                                  uint32_t userFlag);

    // Look-ups. FindLinks matches the start, and the end as well when endType
    // is not 0; records in id order.
    int FindLinks(utPtrList_C& list, uint8_t type, uint8_t startType, uint32_t startId, uint8_t endType,
                  uint32_t endId) const;
    // The first live link or value record of the type from (startType,
    // startId) to (endType, endId), in id order; null when none.
    kivLink_C* FindLink(uint8_t type, uint8_t startType, uint32_t startId, uint8_t endType, uint32_t endId) const;
    // The first live link of the type from (startType, startId) to anything,
    // in id order (the head of what FindLinks lists); null when none.
    kivLink_C* FindFirstLink(uint8_t type, uint8_t startType, uint32_t startId) const;
    kivProp_C* FindProp(uint8_t type, const kivObj_C* owner, const wchar_t* name);
    kivProp_C* FindPropByQuery(uint8_t type, const kivObj_C* owner, const wchar_t* name);

    // Queries over the store file; each appends live records and returns the
    // number appended.
    int QueryAll(uint8_t type, utPtrList_C& list);
    int QueryByRef(utPtrList_C& list, uint8_t type, uint8_t refType, uint32_t refId, uint8_t refType2, uint32_t refId2);
    int QueryMaps(utPtrList_C& list, uint8_t type, int globalFilter, int calFilter, const wchar_t* name,
                  uint32_t parentId);
    int QueryPOIs(utPtrList_C& list, uint8_t type, const kivIntRect_C* pix, const kivGeoRect_C* geo, uint32_t mapId,
                  const wchar_t* name);
    int QueryCPs(utPtrList_C& list, uint8_t type, const kivIntRect_C* pix, const kivGeoRect_C* geo, uint32_t parentId,
                 const wchar_t* name);
    int QueryWPs(utPtrList_C& list, uint8_t type, uint32_t lineId, uint32_t mapId, const kivIntRect_C* pix,
                 const kivGeoRect_C* geo, int32_t orderLow, int32_t orderHigh);
    int QueryVPs(utPtrList_C& list, uint8_t type, uint32_t lineId, uint32_t poiId, uint32_t wpId, const wchar_t* name);
    int QueryLines(utPtrList_C& list, uint8_t type, uint32_t parentId, uint32_t vpId, bool groupsOnly, uint32_t mapId,
                   const wchar_t* name);
    // Links of a link type by start, end or both (a side with type or id 0
    // does not filter; neither side gives 0).
    int QueryLinks(utPtrList_C& list, uint8_t type, uint8_t startType, uint32_t startId, uint8_t endType,
                   uint32_t endId);
    int QueryAttributes(utPtrList_C& list, uint8_t type, uint8_t ownerType, uint32_t ownerId);

    // Called by the record setters around a change of the start or end of a
    // link or value, or of the owner or name of an attribute, so that the
    // look-up indexes follow.
    void KeyChanging(kivObj_C* rec);
    void KeyChanged(kivObj_C* rec);

    // Changes whenever a record of the type is created, written or deleted
    // through this database, and when the file is opened or closed. No two
    // databases of the process ever show the same value, so a caller that
    // keeps something derived from the records compares it to know when to
    // derive again.
    uint64_t GetChangeStamp(uint8_t type) const { return m_stamps[type]; }

private:
    bool OpenImpl(const kivTypeRow_S* types, const wchar_t* path);
    static void PrepareIndex(void* self, const kivTableMgr_C& mgr);
    kivObj_C* NewRecord(uint8_t type, uint8_t kind, bool* reused);
    kivObj_C* FinishCreate(kivObj_C* rec, bool reused);
    kivWayPoint_C* MakeWP(uint8_t type, kivLine_C* line, const kivPoint_C& pos, const kivGeoPoint_C& geo, kivMap_C* map,
                          kivWayPoint_C* next, bool linkAhead, kivGPSLog_C* log, int32_t order, double temperature,
                          double mbar, double bpm, double rpm, double mbarAlti, double rpmSpeed);
    void ClearFields(kivObj_C* rec);
    // Summary rows of types whose counts changed are written before every
    // commit (Save and Close) instead of once per new or deleted record.
    void MarkSummary(uint8_t type) { m_summaryDirty[type] = 1; }
    bool FlushSummaries();
    void Touch(uint8_t type);
    void TouchAll();

    uint8_t m_state;
    uint8_t m_handle;
    const wchar_t* m_path;
    utString_C m_log;
    kivProject_C* m_owner;
    kivTableMgr_C* m_tableMgr;
    utMemBlock_C* m_block;
    kivStringPool_C* m_pool;
    // Look-up of link, value and attribute records by their keys.
    std::unique_ptr<kivLinkIndex_C> m_index;
    uint8_t m_summaryDirty[256];
    uint64_t m_stamps[256];
};

// Ignores its arguments and answers false.
bool kivStubFalse(void* a, void* b);
