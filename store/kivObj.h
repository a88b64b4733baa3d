// Store records: the common header kivObj_C, one record class per record
// kind, the object-type table that drives the store and the field map the
// table manager uses to copy record fields to and from SQL rows.
//
// Records are plain memory carved from their type's pool (kivObjTable_C):
// zero-filled, never constructed or destroyed, so the classes have no
// virtual functions and no member initialisers.
#pragma once

#include <cstdint>
#include <vector>

#include "kivGeo.h"
#include "kivMapText.h"
#include "kivTableMgr.h"
#include "utList.h"

class kivDB_C;
class kivProject_C;
class kivObj_C;
class kivType_C;
class kivTagD_C;
class kivValD_C;
class kivVal_C;
class kivLink_C;
class kivPOI_C;
class kivWayPoint_C;
class kivLine_C;
class kivMap_C;
class kivVP_C;
class kivGPSLog_C;
class kivVStyle_C;
class kivPropText_C;
class kivFileD_C;
class kivCP_C;
class kivGeoNode_C;
class utString_C;
class utTextBuffer_C;

// Object types (fUserType of the summary table).
enum : uint8_t
{
    kivTypeType = 1,
    kivTypeTag = 2,
    kivTypeFile = 3,
    kivTypeValD = 4,
    kivTypeNTag = 5,
    kivTypeFTag = 6,
    kivTypeVal = 7,
    kivTypeCP = 8,
    kivTypePOI = 9,
    kivTypeWP = 10,
    kivTypeLine = 11,
    kivTypeMap = 12,
    kivTypePropInt = 13,
    kivTypePropDouble = 14,
    kivTypePropText = 15,
    kivTypeVP = 16,
    kivTypeGPSLog = 17,
    kivTypeVStyle = 18,
    kivTypeVSTag = 19,
    kivTypeCount = 19
};

// Record kinds (fDBType of a type row): they select the record layout and
// the table layout. Kinds 10 to 15 have neither.
enum : uint8_t
{
    kivKindType = 1,
    kivKindTagFile = 2,
    kivKindValD = 3,
    kivKindLink = 4,
    kivKindVal = 5,
    kivKindCP = 6,
    kivKindPOI = 7,
    kivKindWP = 8,
    kivKindLine = 9,
    kivKindMap = 16,
    kivKindPropInt = 17,
    kivKindPropDouble = 18,
    kivKindPropText = 19,
    kivKindVP = 20,
    kivKindGPSLog = 21,
    kivKindVStyle = 22,
    kivKindMax = 22
};

// User flag of a system object.
const uint8_t kivSystemFlag = 0x80;

// The store's 19 types in order (type, kind, record size, table name), then
// the end row with type 0. kivTypeRow_S belongs to the table manager.
extern const kivTypeRow_S kivObjTypeTable[kivTypeCount + 1];

// Byte size of the record of a kind (header included); 0 for kinds without a
// layout.
uint32_t kivGetKindRecSize(uint8_t kind);

// ---------------------------------------------------------------------------
// Record fields by column, for the table manager.

enum kivFieldType_E : uint8_t
{
    kivFieldInt = 1,
    kivFieldDouble = 2,
    kivFieldText = 3
};

// The record field behind one column after fID and fZero. Only the
// accessors of the field's type are set. The setters store without saving
// and without interning: the loader interns texts in the database's pool
// first.
struct kivField_S
{
    const wchar_t* column; // L"fName"
    kivFieldType_E type;
    int32_t (*getInt)(const kivObj_C*);
    void (*setInt)(kivObj_C*, int32_t);
    double (*getDouble)(const kivObj_C*);
    void (*setDouble)(kivObj_C*, double);
    const wchar_t* (*getText)(const kivObj_C*);
    void (*setText)(kivObj_C*, const wchar_t*);
};

// The fields of a kind in the column order of its table (schema 16), one
// per column after fID and fZero. Null (count 0) for kinds without a layout.
const kivField_S* kivGetKindFields(uint8_t kind, int& count);
// The field of a kind behind the named column, or null.
const kivField_S* kivFindKindField(uint8_t kind, const wchar_t* column);

// ---------------------------------------------------------------------------
// Default colours.

bool kivGetDefaultColor(int index, uint8_t bytes[4]);
int kivGetDefaultColorCount();
inline uint32_t kivColorShift8(uint32_t c)
{
    return c >> 8;
}
inline uint32_t kivColorShift16(uint32_t c)
{
    return c >> 16;
}

// ---------------------------------------------------------------------------
// Common header.

class kivObj_C
{
public:
    kivDB_C* GetDB() const;
    uint8_t GetDBHandle() const { return m_nDB; }
    uint8_t GetType() const { return m_nType; }
    uint8_t GetKind() const;
    uint32_t GetID() const { return m_nID; }
    bool IsDeleted() const { return m_bZero != 0; }
    void SetDeleted(uint8_t deleted) { m_bZero = deleted; }
    uint8_t GetUserFlag() const { return m_nUserFlag; }
    void SetUserFlag(uint8_t flag, bool save);
    bool IsSystem() const { return m_nUserFlag == kivSystemFlag; }

    // Writes the record back through its database.
    bool Update();
    // Deletes the record through its database.
    bool Delete();
    // The project that opened the record's database, or null.
    kivProject_C* GetProject() const;
    // The visual style linked to the object (a VSTag row), or null.
    kivVStyle_C* GetVStyle() const;

    // Name of a named kind (null for the others).
    const wchar_t* GetObjName() const;
    // Stores the pointer as the name without interning it (named kinds only).
    void SetNameRaw(const wchar_t* name, bool save);

    // Free annotation: the text attribute "kivAnnotate".
    bool SetAnnotation(const wchar_t* text);
    const wchar_t* GetAnnotation() const;
    // Display name ("_CAShowName") and application text ("_CAAppStr").
    bool HasShowName() const;
    const wchar_t* GetShowName() const;
    const wchar_t* GetAppStr() const;

    // Stores a new field value; writes the record back when asked and the
    // value changed. True when the value changed.
    template <class T> bool SetField(T& field, T value, bool save)
    {
        if (field == value)
            return false;
        field = value;
        if (save)
            Update();
        return true;
    }

    // Header, in order. Eight bytes and no chain link: the identifier index
    // finds every record without one, and a million records are a million
    // times this size.
    uint8_t m_nDB;       // handle of the owning database
    uint8_t m_nUserFlag; // 0x80 system object; fUserFlag of TypeD and ValD
    uint8_t m_nType;     // object type 1..19
    uint8_t m_bZero;     // fZero: 1 while deleted
    uint32_t m_nID;      // fID; while deleted the next free identifier

protected:
    // Interns the text in the record's database and stores it, saving.
    bool SetTextField(const wchar_t*& field, const wchar_t* text);
    // Looks up the record (type, id) in this record's database; null for id 0.
    kivObj_C* Resolve(uint8_t type, uint32_t id) const;
    const wchar_t* GetPropText(const wchar_t* name) const;
    bool SetPropText(const wchar_t* name, const wchar_t* text);
};

#define KIV_FIELD(T, Name, field)                                                                                      \
    T Get##Name() const                                                                                                \
    {                                                                                                                  \
        return field;                                                                                                  \
    }                                                                                                                  \
    void Set##Name(T v, bool save)                                                                                     \
    {                                                                                                                  \
        SetField(field, v, save);                                                                                      \
    }
#define KIV_TEXT(Name, field)                                                                                          \
    const wchar_t* Get##Name() const                                                                                   \
    {                                                                                                                  \
        return field;                                                                                                  \
    }                                                                                                                  \
    void Set##Name(const wchar_t* t)                                                                                   \
    {                                                                                                                  \
        SetTextField(field, t);                                                                                        \
    }

// Records with a name: the name and a run-time pointer follow the header.
class kivNamedObj_C : public kivObj_C
{
public:
    KIV_TEXT(Name, fName)
    void* GetRunTime() const { return m_pRunTime; }
    void SetRunTime(void* p) { m_pRunTime = p; }

    const wchar_t* fName;
    void* m_pRunTime; // line: geometry node; file: the application's photo object
};

// Kind 1: object category.
class kivType_C : public kivNamedObj_C
{
public:
    KIV_TEXT(Icon, fIcon)
    KIV_FIELD(uint32_t, ParentID, fParentID)
    KIV_FIELD(uint32_t, ValID, fValID)
    KIV_FIELD(int32_t, Order, fOrder)
    KIV_FIELD(uint32_t, VStyleID, fVStyleID)
    kivType_C* GetParent() const;
    kivValD_C* GetFirstValD() const;
    kivVStyle_C* GetVStyle() const;

    // Name and icon are required. Without user flags a child takes its
    // parent's (without the system bit). The type follows insertAfter among
    // its siblings when that is one of them, else it goes last.
    static kivType_C* CreateType(kivProject_C* project, const wchar_t* name, const wchar_t* icon, kivType_C* parent,
                                 kivType_C* insertAfter, uint8_t userFlags, bool system);
    // Deletes the type, its value definitions and its child types. With the
    // flag its POIs, view points and lines are deleted; without it they lose
    // their values and move to this type's parent.
    bool DeleteType(bool deleteContents);
    void SetParent(kivType_C* parent);
    // Places the type right after the sibling; without one, first.
    bool MoveAfter(kivType_C* sibling);
    int GetChildren(utList_C<kivType_C>& list) const;
    // The value definitions that apply to objects of this type: with inherit,
    // the ancestors' (root first) before the type's own chain.
    int GetValDs(utList_C<kivValD_C>& list, bool inherit) const;
    int GetPOIs(utList_C<kivPOI_C>& list) const;
    int GetLines(utList_C<kivLine_C>& list) const;
    int GetVPs(utList_C<kivVP_C>& list) const;
    // Strict ancestry; false for null and for the type itself.
    bool IsDescendantOf(const kivType_C* type) const;
    bool IsAncestorOf(const kivType_C* type) const;
    // The user flags without the system bit, and the system bit. Hides the
    // header's whole byte, which kivObj_C::GetUserFlag still gives.
    uint8_t GetUserFlag() const { return m_nUserFlag & 0x7F; }
    bool IsSystemType() const { return (m_nUserFlag & kivSystemFlag) != 0; }

    const wchar_t* fIcon;
    uint32_t fParentID;
    uint32_t fValID;
    int32_t fOrder;
    uint32_t fVStyleID;
};

// Kind 2: tag (type 2) and file attachment (type 3).
class kivTagFileD_C : public kivNamedObj_C
{
public:
    KIV_FIELD(uint8_t, ObjKind, fObjType)
    KIV_TEXT(Description, fDescription)
    KIV_TEXT(UserText, fUserText)

    uint8_t fObjType;
    const wchar_t* fDescription;
    const wchar_t* fUserText;
};

class kivTagD_C : public kivTagFileD_C
{
public:
    static kivTagD_C* CreateTag(kivProject_C* project, const wchar_t* name, const wchar_t* showName,
                                const wchar_t* appStr);
    bool DeleteTag();
    bool SetShowName(const wchar_t* text);
    bool SetAppStr(const wchar_t* text);
    // NTag rows that end at this tag, and the POIs they start at (null entries
    // for POIs that no longer exist). Both return the number of rows.
    int GetLinks(utList_C<kivLink_C>& list) const;
    int GetPOIs(utList_C<kivPOI_C>& list) const;
};

// A file attached to places and lines by FTag rows (start = the object).
class kivFileD_C : public kivTagFileD_C
{
public:
    // Kind of a photo.
    static const uint8_t kPhoto = 5;

#pragma push_macro("CreateFile")
#undef CreateFile
    // Null without a database or a name; links the object when given.
    static kivFileD_C* CreateFile(kivProject_C* project, const wchar_t* name, const wchar_t* description, uint8_t kind,
                                  const wchar_t* userText, kivObj_C* obj);
    // Reached under this name where <windows.h> renames CreateFile.
    static kivFileD_C* CreateFileW(kivProject_C* project, const wchar_t* name, const wchar_t* description, uint8_t kind,
                                   const wchar_t* userText, kivObj_C* obj)
    {
        return CreateFile(project, name, description, kind, userText, obj);
    }
#pragma pop_macro("CreateFile")

    // Deletes the file's links, then the file.
    bool Delete();
    int DeleteLinks();
    // Exclusive: the object's link becomes the only one. Otherwise a missing
    // link from the object is added.
    bool LinkObj(kivObj_C* obj, bool exclusive);
    // Deletes the links from the object, or every link without one.
    int Unlink(kivObj_C* obj);
    int GetLinkedPOIs(utList_C<kivPOI_C>& list) const;
    kivPOI_C* GetFirstLinkedPOI() const;
    int GetLinks(utList_C<kivLink_C>& list) const;

    // The file's kind (5 photo, 7 video), not the record kind of the base.
    uint8_t GetKind() const
    {
        return fObjType;
    }
    void SetKind(uint8_t kind)
    {
        SetField(fObjType, kind, true);
    }
    void* GetUserData() const
    {
        return m_pRunTime;
    }
    void SetUserData(void* p)
    {
        m_pRunTime = p;
    }

    // Album keys kept as text attributes ("flickrID", "flickrSrc"; "fbID",
    // "fbSrc", "fbThumb"). The getters answer only for a complete set.
    bool SetFlickr(const wchar_t* id, const wchar_t* src);
    bool SetFacebook(const wchar_t* id, const wchar_t* src, const wchar_t* thumb);
    bool GetFlickr(const wchar_t*& id, const wchar_t*& src) const;
    bool GetFacebook(const wchar_t*& id, const wchar_t*& src, const wchar_t*& thumb) const;
    // Local copies "<folder>/t<id>.jpg" and "<folder>/p<id>.jpg".
    utString_C GetThumbPath(const wchar_t* folder) const;
    utString_C GetPhotoPath(const wchar_t* folder) const;
    // The photo literal of the map pages; replaces out.
    void WritePhotoJson(utString_C& out, const wchar_t* folder, int mode) const;
};

// Kind 3: value definition, one custom field of an object type.
class kivValD_C : public kivNamedObj_C
{
public:
    static kivValD_C* CreateValD(kivProject_C* project, const wchar_t* name, kivType_C* type, uint8_t objType,
                                 kivValD_C* predecessor, bool system);
    bool DeleteValD();
    void SetName(const wchar_t* text) { SetTextField(fName, text); }
    void SetObjType(uint8_t objType) { SetField(fObjType, objType, true); }
    uint8_t GetObjType() const { return fObjType; }
    uint32_t GetParentID() const { return fParentID; }
    uint32_t GetNextID() const { return fNextID; }
    uint32_t GetPrevID() const { return fPrevID; }
    kivType_C* GetType() const;
    kivValD_C* GetNext() const;
    kivValD_C* GetPrev() const;
    bool MoveAfter(kivValD_C* target);
    int GetValues(utList_C<kivVal_C>& list) const;
    kivVal_C* FindPOIValue(const kivPOI_C* poi) const;
    kivVal_C* FindLineValue(const kivLine_C* line) const;
    kivVal_C* FindVPValue(const kivVP_C* vp) const;
    // The value row from (type, id) to this definition, or null.
    kivVal_C* FindValue(uint8_t startType, uint32_t startId) const;
    bool IsSame(const kivValD_C* other) const;

    uint8_t fObjType;
    uint32_t fParentID;
    uint32_t fNextID;
    uint32_t fPrevID;

private:
    void Unlink();
};

// Kind 4: link from one object to another (NTag, FTag, VSTag).
class kivLink_C : public kivObj_C
{
public:
    static kivLink_C* CreateNTag(kivProject_C* project, kivPOI_C* poi, kivTagD_C* tag);
    static kivLink_C* CreateFTag(kivProject_C* project, kivObj_C* obj, kivFileD_C* file);
    kivFileD_C* GetEndFile() const;
    uint8_t GetStartType() const { return fStartType; }
    uint8_t GetEndType() const { return fEndType; }
    uint32_t GetStartID() const { return fStartID; }
    uint32_t GetEndID() const { return fEndID; }
    kivObj_C* GetStartObj() const;
    kivObj_C* GetEndObj() const;
    kivPOI_C* GetStartPOI() const;
    kivTagD_C* GetEndTag() const;
    // With an object the link is re-pointed and saved; with null the link
    // row is deleted.
    bool SetStart(kivObj_C* obj);
    bool SetEnd(kivObj_C* obj);
    bool DeleteLink();

    uint8_t fStartType;
    uint8_t fEndType;
    uint32_t fStartID;
    uint32_t fEndID;

private:
    // Re-points one end (its type and id fields) under the index's key change.
    bool Repoint(uint8_t& type, uint32_t& id, kivObj_C* obj);
};

// Kind 5: value of an object (start) for a value definition (end).
class kivVal_C : public kivLink_C
{
public:
    static kivVal_C* CreateVal(kivProject_C* project, const wchar_t* text, kivObj_C* obj, kivValD_C* def);
    bool DeleteVal();
    void SetText(const wchar_t* text) { SetTextField(fValue, text); }
    const wchar_t* GetText() const { return fValue; }
    bool SetValD(kivValD_C* def);
    kivValD_C* GetValD() const;

    const wchar_t* fValue;
};

// Kind 6: control point of a raster map.
class kivCP_C : public kivNamedObj_C
{
public:
    KIV_FIELD(uint32_t, ParentID, fParentID)
    kivPoint_C GetPos() const { return kivPoint_C(fPosX, fPosY); }
    void SetPos(const kivPoint_C& p, bool save);
    double GetLongitude() const { return fLongitude; }
    double GetLatitude() const { return fLatitude; }
    // Stores the longitude; writes the row only for a non-zero value.
    void SetLongitude(double v, bool save);
    void SetLatitude(double v, bool save) { SetField(fLatitude, v, save); }
    kivMap_C* GetMap() const;

    static kivCP_C* CreateCP(kivProject_C* project, const wchar_t* name, kivMap_C* map, const kivPoint_C& pos,
                             const kivGeoPoint_C& geo);
    // Each pair is written and saved only when it changed.
    void SetPosition(const kivPoint_C& pos, const kivGeoPoint_C& geo);
    // Longitude and latitude with altitude -5000.
    kivGeoPoint_C GetGeoPoint() const { return kivGeoPoint_C(fLongitude, fLatitude, -5000.0); }

    uint32_t fParentID;
    int32_t fPosX;
    int32_t fPosY;
    double fLongitude;
    double fLatitude;
};

// Kind 7: place. The pixel position is stored in the columns fLongitude and
// fLatitude, the geographic one in fRealLong and fRealLati.
class kivPOI_C : public kivNamedObj_C
{
public:
    KIV_FIELD(uint32_t, TypeID, fTypeID)
    KIV_FIELD(uint32_t, MapID, fMapID)
    kivPoint_C GetPos() const { return kivPoint_C(m_nPixelX, m_nPixelY); }
    void SetPos(const kivPoint_C& p, bool save);
    kivGeoPoint_C GetGeoPoint() const { return kivGeoPoint_C(fRealLong, fRealLati, fAltitude); }
    void SetGeoPoint(const kivGeoPoint_C& g, bool save);
    // The type record. Hides the header's type byte: ask kivObj_C::GetType
    // for that (so do the line and view point getters).
    kivType_C* GetType() const;
    // The POI's map; the global map when its map id does not resolve.
    kivMap_C* GetMap() const;

    // Needs a name and a type.
    static kivPOI_C* CreatePOI(kivProject_C* project, const wchar_t* name, kivType_C* type, const kivPoint_C& pos,
                               const kivGeoPoint_C& geo, kivMap_C* map, bool system);
    // Drops the POI's style link, values, tag and file links and view
    // points, then the POI.
    bool DeletePOI();
    void SetPos(const kivPoint_C& p) { SetPos(p, true); }
    void SetGeoPoint(const kivGeoPoint_C& g) { SetGeoPoint(g, true); }
    // Keeps the values that still have a matching definition.
    bool SetType(kivType_C* type);
    // Value rows of the POI; with a type only those of its own definitions.
    int GetValues(utList_C<kivVal_C>& list, const kivType_C* type) const;
    int DeleteValues(const kivType_C* type);
    // Files linked from the POI in link order; only the kind when not 0.
    int GetFileList(utList_C<kivFileD_C>& list, uint8_t kind) const;
    int GetFileLinks(utList_C<kivLink_C>& list) const;
    int GetTagLinks(utList_C<kivLink_C>& list) const;
    int GetTags(utList_C<kivTagD_C>& list) const;
    bool HasTags() const;
    int GetVPList(utList_C<kivVP_C>& list) const;
    // Line id of the waypoint of the POI's first view point (0 for none).
    uint32_t GetVPLineID() const;
    // Time halves "t1" (high) and "t2" (low); GetTime falls back to the GPS
    // time of the waypoint of the first view point.
    bool SetTime(uint32_t t1, uint32_t t2);
    bool GetTime(uint32_t& t1, uint32_t& t2) const;

    uint32_t fTypeID;
    uint32_t fMapID;
    int32_t m_nPixelX; // column fLongitude
    int32_t m_nPixelY; // column fLatitude
    double fRealLong;
    double fRealLati;
    double fAltitude;
};

// One logged point for kivWayPoint_C::AppendWPsWithLog: the waypoint's
// values and those of its GPS-log record.
struct kivLogWP_S
{
    kivPoint_C pos;
    kivGeoPoint_C geo;
    double temperature = 0, mbar = 0, bpm = 0, rpm = 0;
    int32_t order = 0; // stored as it stands
    uint32_t time1 = 0, time2 = 0;
    double speed = 0;
    double gx = 0, gy = 0, gz = 0;
};

// Kind 8: waypoint of a line.
class kivWayPoint_C : public kivObj_C
{
public:
    KIV_FIELD(uint32_t, LineID, fParentID)
    KIV_FIELD(uint32_t, NextID, fNextID)
    KIV_FIELD(uint32_t, GPSLogID, fGPSLogID)
    KIV_FIELD(uint32_t, MapID, fMapID)
    KIV_FIELD(int32_t, Order, fOrder)
    KIV_FIELD(double, Temperature, fTemperature)
    KIV_FIELD(double, MBar, fMBar)
    KIV_FIELD(double, BPM, fBPM)
    KIV_FIELD(double, RPM, fRPM)
    KIV_FIELD(double, MBarAlti, fMBarAlti)
    KIV_FIELD(double, RPMSpeed, fRPMSpeed)
    kivPoint_C GetPos() const { return kivPoint_C(fPosX, fPosY); }
    void SetPos(const kivPoint_C& p, bool save);
    kivGeoPoint_C GetGeoPoint() const { return kivGeoPoint_C(fLongitude, fLatitude, fAltitude); }
    void SetGeoPointRaw(const kivGeoPoint_C& g, bool save);
    kivLine_C* GetLine() const;
    kivMap_C* GetMap() const;
    kivWayPoint_C* GetNext() const;
    kivGPSLog_C* GetGPSLogObj() const;
    // Simplification level, read as an integer by truncation.
    int GetLevel() const { return (int)m_dLevel; }
    double GetLevelValue() const { return m_dLevel; }
    void SetLevelValue(double v) { m_dLevel = v; }
    void* GetSegNode() const { return m_pSegNode; }
    void SetSegNode(void* node) { m_pSegNode = node; }
    // Plain planar measures in degrees (latitude and longitude as plane
    // coordinates, as the simplification levels take them): the squared
    // length a-b, and w's distance from the segment a-b of that squared length.
    static double SquaredDistance(const kivWayPoint_C& a, const kivWayPoint_C& b);
    static double SegmentDistance(const kivWayPoint_C& w, const kivWayPoint_C& a, const kivWayPoint_C& b, double len2);

    // Adds a waypoint at the head of the line (order -(e [+ 0x10000])).
    static kivWayPoint_C* AddWP(kivProject_C* project, kivLine_C* line, const kivPoint_C& pos, const kivGeoPoint_C& geo,
                                kivMap_C* map, double temperature, double mbar, double bpm, double rpm, int orderCode,
                                bool flag, double mbarAlti = 0, double rpmSpeed = 0);
    // Inserts a waypoint after pred, or appends it at the tail without one
    // (order e [+ 0x10000]).
    static kivWayPoint_C* InsertWP(kivProject_C* project, kivLine_C* line, const kivPoint_C& pos,
                                   const kivGeoPoint_C& geo, kivMap_C* map, kivWayPoint_C* pred, double temperature,
                                   double mbar, double bpm, double rpm, int orderCode, bool flag, double mbarAlti = 0,
                                   double rpmSpeed = 0);
    // The same with a GPS-log record; the waypoint is returned even when the
    // record cannot be made.
    static kivWayPoint_C* AddWPWithLog(kivProject_C* project, kivLine_C* line, const kivPoint_C& pos,
                                       const kivGeoPoint_C& geo, kivMap_C* map, double temperature, double mbar,
                                       double bpm, double rpm, int orderCode, bool flag, double mbarAlti,
                                       double rpmSpeed, uint32_t time1, uint32_t time2, double speed, double gx,
                                       double gy, double gz);
    static kivWayPoint_C* InsertWPWithLog(kivProject_C* project, kivLine_C* line, const kivPoint_C& pos,
                                          const kivGeoPoint_C& geo, kivMap_C* map, kivWayPoint_C* pred,
                                          double temperature, double mbar, double bpm, double rpm, int orderCode,
                                          bool flag, double mbarAlti, double rpmSpeed, uint32_t time1, uint32_t time2,
                                          double speed, double gx, double gy, double gz);
    // Appends the points at the tail of the line on the global map, each a
    // waypoint with its GPS-log record, as InsertWPWithLog without a map or
    // predecessor would one by one (a point without a valid position is
    // refused); but each waypoint's row is written once, already linked to
    // the next, and the line's row once. made (n entries, may be null)
    // receives each waypoint, null where none was made. Returns the number
    // made.
    static int AppendWPsWithLog(kivProject_C* project, kivLine_C* line, const kivLogWP_S* points, int n,
                                kivWayPoint_C** made);
    // A waypoint without sensor values, with its logged time and speed.
    static kivWayPoint_C* InsertWPWithLog(kivProject_C* project, kivLine_C* line, const kivPoint_C& pos,
                                          const kivGeoPoint_C& geo, kivMap_C* map, kivWayPoint_C* pred, uint32_t time1,
                                          uint32_t time2, double speed);
    // Unlinks the waypoint from its line and deletes it with its GPS log.
    bool DeleteWP();
    // The same for waypoints of one line given in chain order; each run of
    // neighbours is linked past with one write. Returns the number deleted.
    static int DeleteWPs(kivWayPoint_C* const* wps, int count);
    // Deletes the GPS log and the waypoint, leaving neighbours and line alone
    // (the whole line is going).
    void DeleteWithLog();
    // Moves the waypoint after pred on its line; to the head without one.
    bool MoveWP(kivWayPoint_C* pred);
    void SetPos(const kivPoint_C& p);
    // Moves the waypoint, keeping the line's boxes and length right. An
    // altitude of 0 or less keeps the old altitude.
    void SetGeoPoint(const kivGeoPoint_C& g);
    // With a level 0..17 only waypoints whose level is not -1 and not above
    // it count; any other level means every waypoint.
    kivWayPoint_C* GetNextWP(int level) const;
    kivWayPoint_C* GetPrevWP(int level) const;
    bool GetGPSLog(uint32_t& time1, uint32_t& time2, double& speed) const;
    // True when the record exists and a value is not 0.
    bool GetGSensor(double& x, double& y, double& z) const;
    // The view points of the line that refer to this waypoint (a run of the
    // line's chain), and the first of them.
    int GetVPList(utList_C<kivVP_C>& list) const;
    kivVP_C* GetVP() const;
    // Order code of a waypoint added at the head (0 for the others).
    int GetOrderCode() const;
    bool IsOrderFlagged() const;
    void SetLevel(int level) { m_dLevel = (double)level; }
    kivGeoNode_C* GetSegment() const { return static_cast<kivGeoNode_C*>(m_pSegNode); }

    uint32_t fParentID;
    uint32_t fNextID;
    uint32_t fGPSLogID;
    uint32_t fMapID;
    int32_t fPosX;
    int32_t fPosY;
    double fLongitude;
    double fLatitude;
    double fAltitude;
    int32_t fOrder;
    double fTemperature;
    double fMBar;
    double fBPM;
    double fRPM;
    double fMBarAlti;
    double fRPMSpeed;
    double m_dLevel;  // run-time
    void* m_pSegNode; // run-time

private:
    // DeleteWP without writing the waypoint now linked past this one (it is
    // handed back in relinked) and, unless asked, without its view points.
    // knownPrev: the waypoint before this one when the caller knows it.
    bool Remove(bool viewPoints, kivWayPoint_C** relinked, kivWayPoint_C* knownPrev = nullptr);
};

// Kind 9: track or route.
class kivLine_C : public kivNamedObj_C
{
public:
    KIV_FIELD(uint8_t, IsGroup, fIsGroup)
    KIV_FIELD(uint32_t, TypeID, fTypeID)
    KIV_FIELD(uint32_t, ParentID, fParentID)
    KIV_FIELD(uint32_t, VPID, fVPID)
    KIV_FIELD(uint32_t, StartID, fStartID)
    KIV_FIELD(uint32_t, EndID, fEndID)
    KIV_FIELD(uint32_t, FirstWPID, f1stWPID)
    KIV_FIELD(uint32_t, LastWPID, fLstWPID)
    KIV_FIELD(uint32_t, MapID, fMapID)
    kivType_C* GetType() const;
    kivLine_C* GetParent() const;
    kivWayPoint_C* GetFirstWP() const;
    kivWayPoint_C* GetLastWP() const;
    kivMap_C* GetMap() const;

    // Creation. Without a map the global map is used; lines get a node of
    // the project's geometry tree, group lines none.
    static kivLine_C* CreateLine(kivProject_C* project, const wchar_t* name, kivType_C* type, kivMap_C* map,
                                 kivLine_C* parent);
    static kivLine_C* CreateLineForVP(kivProject_C* project, const wchar_t* name, kivType_C* type, kivVP_C* ownerVP,
                                      kivMap_C* map);
    static kivLine_C* CreateGroupLine(kivProject_C* project, const wchar_t* name, kivType_C* type, kivMap_C* map);

    kivVP_C* GetOwnerVP() const;
    bool IsGroup() const { return fIsGroup == 1; }
    int GetChildLines(utList_C<kivLine_C>& list) const;
    kivVP_C* GetFirstVP() const;
    kivVP_C* GetLastVP() const;
    // The line's view points by their order field.
    int GetVPList(utList_C<kivVP_C>& list) const;
    // The view points along the chain from the first, appended to the list.
    int GetVPChain(std::vector<kivVP_C*>& list) const;
    // The first view point of the first waypoint that carries view points,
    // searched segment by segment back from the waypoint's segment.
    kivVP_C* FindVPBefore(const kivWayPoint_C* wp) const;
    // Waypoints first to last; inner ones only up to the level when it is
    // 0..17; with onMapOnly only those on the line's map.
    int GetWPList(utList_C<kivWayPoint_C>& list, bool onMapOnly, int level) const;
    // The same walk over every map, appended to the vector.
    int GetWPList(std::vector<kivWayPoint_C*>& list, int level) const;
    // How many of them there are, counting no further than atMost (all for a
    // negative atMost).
    int CountWPs(int level, int atMost) const;
    // The walk of all three: each waypoint that passes goes to take.
    template <class Take> int WalkWPs(bool onMapOnly, int level, int atMost, Take take) const;

    // Start time: the attributes "t1" (high) and "t2" (low).
    bool SetTime(uint32_t high, uint32_t low);
    // Corrects the attributes to the first waypoint's logged time.
    bool GetTime(uint32_t& high, uint32_t& low);
    bool GetEndTime(uint32_t& high, uint32_t& low) const;

    int GetValues(utList_C<kivVal_C>& list, const kivType_C* type) const;
    int DeleteValues(const kivType_C* type);
    // Keeps the values that still have a matching definition.
    bool SetType(kivType_C* type);

    // Cuts the line after wp; the waypoints behind it form a new line.
    static bool SplitAtWP(kivWayPoint_C* wp, kivLine_C** newLine);
    // Chains the lines in the order of their start times into the first;
    // the others are deleted. The list ends holding the result.
    static kivLine_C* MergeLines(utList_C<kivLine_C>& lines);
    bool DeleteLine(bool withObjects);
    // Deletes the line but keeps its waypoints (they moved elsewhere).
    bool DeleteShell();

    // Geometry: segments of at most 512 waypoints under the line's node.
    kivGeoNode_C* GetGeoNode() const { return static_cast<kivGeoNode_C*>(m_pRunTime); }
    void SetGeoNode(kivGeoNode_C* node) { m_pRunTime = node; }
    bool BuildSegments();
    void ClearGeometry();
    kivGeoNode_C* NewSegment(kivWayPoint_C* first, kivGeoNode_C* after);
    kivGeoNode_C* SplitSegmentNode(kivGeoNode_C* seg);
    void FreeSegment(kivGeoNode_C* seg);
    // 0 (no segment), 1, or 2 when a previous segment shares the waypoint.
    int FindWPSegments(const kivWayPoint_C* wp, kivGeoNode_C** seg, kivGeoNode_C** prev) const;
    // The chain is relinked before a waypoint is inserted and after one is
    // removed.
    bool InsertWPGeometry(kivWayPoint_C* wp, kivWayPoint_C* anchor);
    bool RemoveWPGeometry(kivWayPoint_C* wp);
    bool RebuildBoxes();
    bool GetBoundingBox(kivGeoRect_C& box);
    bool GetPixelBox(kivIntRect_C& box);
    int GetSegments(utList_C<kivGeoNode_C>& list, const kivGeoRect_C& box);
    int GetSegmentsInPixelBox(utList_C<kivGeoNode_C>& list, const kivIntRect_C& box);
    kivGeoNode_C* GetFirstSegment() const;
    // Length in km, the sum of the segments' lengths.
    double GetLength();
    double GetDistanceToWP(const kivWayPoint_C* wp);
    int GetWPCount() const;

    // Simplification levels of every waypoint (and the sensor flags).
    static void ComputeWPLevels(kivLine_C* line, int mode);

    // Web-map texts (China: positions moved into the China map offset).
    static bool GetEncodedPath(const kivLine_C* line, utTextBuffer_C* points, utTextBuffer_C* levels, bool china);
    static bool GetPathJson(const kivLine_C* line, int& count, utString_C& text, bool china, kivGeoPoint_C* maxPt,
                            kivGeoPoint_C* minPt);
    static bool GetSampledPathJson(kivLine_C* line, utTextBuffer_C* text, bool china);
    static bool GetSampledPathJson(kivLine_C* line, utString_C& text, bool china);
    static bool WriteLineJson(kivLine_C* line, utString_C& out, bool china, int unused, bool encoded);

    uint8_t fIsGroup;
    uint32_t fTypeID;
    uint32_t fParentID;
    uint32_t fVPID;
    uint32_t fStartID;
    uint32_t fEndID;
    uint32_t f1stWPID;
    uint32_t fLstWPID;
    uint32_t fMapID;
    uint8_t m_bHasMBarAlti; // run-time flags of the level computation
    uint8_t m_bHasRPM;
    uint8_t m_bHasRPMSpeed;
    uint8_t m_bHasBPM;
};

// Kind 16: map.
class kivMap_C : public kivNamedObj_C
{
public:
    const wchar_t* GetFile() const { return fFile; }
    void SetFile(const wchar_t* t) { SetTextField(fFile, t); }
    KIV_FIELD(uint32_t, ParentID, fParentID)
    KIV_FIELD(uint8_t, BeCal, fBeCal)
    KIV_FIELD(uint8_t, Global, fMapGlobal)
    KIV_FIELD(int32_t, Order, fOrder)
    KIV_FIELD(uint8_t, MapLevel, fMapLevel)
    uint16_t GetGridSize() const { return fMapGSize; }
    void SetGridSize(uint16_t v, bool save) { SetField(fMapGSize, v, save); }
    KIV_FIELD(int32_t, Width, fMapWidth)
    KIV_FIELD(int32_t, Height, fMapHeight)
    kivMap_C* GetParent() const;
    // The four corners (left-bottom, left-top, right-top, right-bottom).
    kivGeoRect_C GetCorners() const;
    void SetCorners(const kivGeoRect_C& box, bool save);

    // Null without a name, a file or a database. The map follows anchor
    // among the maps of its parent, or goes last.
    static kivMap_C* CreateMap(kivProject_C* project, const wchar_t* name, const wchar_t* file, kivMap_C* parent,
                               kivMap_C* anchor);
    static kivMap_C* CreateMap(kivDB_C* db, const wchar_t* name, const wchar_t* file, kivMap_C* parent,
                               kivMap_C* anchor);
    bool IsGlobal() const { return fMapGlobal == 1; }
    bool IsCalibrated() const { return fBeCal == 1; }
    bool IsUsable() const { return IsGlobal() || IsCalibrated(); }
    void SetSize(const kivPoint_C& size);
    kivPoint_C GetSize() const { return kivPoint_C(fMapWidth, fMapHeight); }
    void SetGridInfo(uint8_t level, uint16_t gridSize, int32_t width, int32_t height);
    void GetGridInfo(uint8_t& level, uint16_t& gridSize, int32_t& width, int32_t& height) const;
    uint8_t GetLevel() const { return fMapLevel; }
    void SetLevel(uint8_t level) { SetField(fMapLevel, level, true); }
    KIV_FIELD(double, LBLong, fMapLBLong)
    KIV_FIELD(double, LBLati, fMapLBLati)
    KIV_FIELD(double, LULong, fMapLULong)
    KIV_FIELD(double, LULati, fMapLULati)
    KIV_FIELD(double, RULong, fMapRULong)
    KIV_FIELD(double, RULati, fMapRULati)
    KIV_FIELD(double, RBLong, fMapRBLong)
    KIV_FIELD(double, RBLati, fMapRBLati)
    kivGeoRect_C GetCornerRect() const { return GetCorners(); }
    // Global map: the project box; calibrated map: its corners; else empty.
    kivGeoRect_C GetGeoRect() const;
    bool SetCalibration(const kivGeoRect_C& box);
    bool ExtendCalibration(const kivGeoRect_C& box, bool save);
    void ClearCalibration(bool save);
    int GetChildMaps(utList_C<kivMap_C>& list) const;
    int GetPOIs(utList_C<kivPOI_C>& list) const;
    int GetLines(utList_C<kivLine_C>& list) const;
    int GetCPs(utList_C<kivCP_C>& list) const;
    int GetWPs(utList_C<kivWayPoint_C>& list, int level) const;
    // Calibrated non-global maps other than this one that meet the box (this
    // map's corners when the box is not valid).
    int GetOverlappingMaps(utList_C<kivMap_C>& list, const kivGeoRect_C* box) const;
    bool MoveAfter(kivMap_C* anchor);
    // Never the global map. Without the flag a usable map hands its POIs and
    // lines to the global map; with it they are deleted.
    bool DeleteMap(bool deleteObjects);

    const wchar_t* fFile;
    uint32_t fParentID;
    uint8_t fBeCal;
    uint8_t fMapGlobal;
    int32_t fOrder;
    uint8_t fMapLevel;
    uint16_t fMapGSize;
    int32_t fMapWidth;
    int32_t fMapHeight;
    double fMapLBLong;
    double fMapLBLati;
    double fMapLULong;
    double fMapLULati;
    double fMapRULong;
    double fMapRULati;
    double fMapRBLong;
    double fMapRBLati;
};

// Kinds 17 to 19: named attributes hung on any object.
class kivProp_C : public kivNamedObj_C
{
public:
    void SetName(const wchar_t* text);
    uint8_t GetObjType() const { return fObjType; }
    uint32_t GetObjID() const { return fObjID; }
    KIV_FIELD(uint32_t, PropUserFlag, fUserFlag)
    kivObj_C* GetOwner() const;

    uint8_t fObjType;
    uint32_t fObjID;
    uint32_t fUserFlag;
};

class kivPropInt_C : public kivProp_C
{
public:
    KIV_FIELD(int32_t, Value, fValue)
    int32_t fValue;
};

class kivPropDouble_C : public kivProp_C
{
public:
    KIV_FIELD(double, Value, fValue)
    double fValue;
};

class kivPropText_C : public kivProp_C
{
public:
    KIV_TEXT(Value, fValue)
    const wchar_t* fValue;
};

// Kind 20: view point of a line.
class kivVP_C : public kivNamedObj_C
{
public:
    KIV_FIELD(uint32_t, TypeID, fTypeID)
    KIV_FIELD(uint32_t, LineID, fParentID)
    KIV_FIELD(uint32_t, POIID, fPOIID)
    KIV_FIELD(uint32_t, WPID, fWPID)
    KIV_FIELD(uint32_t, NextID, fVPID)
    KIV_FIELD(int32_t, Order, fOrder)
    kivLine_C* GetLine() const;
    kivPOI_C* GetPOI() const;
    kivWayPoint_C* GetWP() const;
    kivVP_C* GetNext() const;

    // Line and waypoint are required. Linked after pred, else after the
    // line's last view point.
    static kivVP_C* CreateVP(kivProject_C* project, const wchar_t* name, kivType_C* type, kivLine_C* line,
                             kivPOI_C* poi, kivWayPoint_C* wp, kivVP_C* pred);
    static kivVP_C* CreateVPAtHead(kivProject_C* project, const wchar_t* name, kivType_C* type, kivLine_C* line,
                                   kivPOI_C* poi, kivWayPoint_C* wp);
    // Keeps the chain in waypoint order.
    static kivVP_C* CreateVPAt(kivProject_C* project, const wchar_t* name, kivType_C* type, kivLine_C* line,
                               kivPOI_C* poi, kivWayPoint_C* wp);
    // Deletes its values and the lines it owns, unlinks it, deletes it.
    bool DeleteVP();
    bool MoveVP(kivVP_C* pred);
    bool SetType(kivType_C* type);
    kivType_C* GetType() const;
    int GetValues(utList_C<kivVal_C>& list, const kivType_C* type) const;
    int DeleteValues(const kivType_C* type);
    void SetPOI(uint32_t poiId, bool clearWP, bool save);
    void SetWP(uint32_t wpId, bool clearPOI, bool save);
    void SetPOI(kivPOI_C* poi);
    void SetWP(kivWayPoint_C* wp);
    kivWayPoint_C* GetWayPoint() const { return GetWP(); }
    kivVP_C* GetNextVP() const { return GetNext(); }
    kivMap_C* GetMap() const;
    bool GetPos(kivPoint_C& pos) const;
    bool GetGeoPoint(kivGeoPoint_C& geo) const;
    int GetOwnedLines(utList_C<kivLine_C>& list) const;
    // Orders this view point n + 1 and the following ones while needed.
    int Renumber(int n);

    uint32_t fTypeID;
    uint32_t fParentID;
    uint32_t fPOIID;
    uint32_t fWPID;
    uint32_t fVPID;
    int32_t fOrder;
};

// Kind 21: logged GPS data of one waypoint.
class kivGPSLog_C : public kivObj_C
{
public:
    KIV_FIELD(uint32_t, Time1, fGPSTime1)
    KIV_FIELD(uint32_t, Time2, fGPSTime2)
    KIV_FIELD(double, Speed, fGPSSpeed)
    KIV_FIELD(double, GSensorX, fGSensorX)
    KIV_FIELD(double, GSensorY, fGSensorY)
    KIV_FIELD(double, GSensorZ, fGSensorZ)

    uint32_t fGPSTime1;
    uint32_t fGPSTime2;
    double fGPSSpeed;
    double fGSensorX;
    double fGSensorY;
    double fGSensorZ;
};

// Kind 22: visual style.
class kivVStyle_C : public kivNamedObj_C
{
public:
    KIV_FIELD(uint8_t, DefineType, fVSDefineType)
    KIV_FIELD(uint16_t, StyleType, fVSStyleType)
    KIV_FIELD(int32_t, Pattern, fVSPattern)
    KIV_FIELD(int32_t, Width, fVSWidth)
    KIV_FIELD(int32_t, Height, fVSHeight)
    KIV_FIELD(uint32_t, FColor, fVSFColor)
    KIV_FIELD(uint32_t, BColor, fVSBColor)
    KIV_FIELD(uint32_t, OColor, fVSOColor)
    KIV_FIELD(int32_t, FontSize, fVSFontSize)
    KIV_TEXT(FontName, fVSFontName)
    KIV_TEXT(PatternName, fVSPatternName)
    KIV_TEXT(IconName, fVSIconName)

    // A new style for the object (named "<table>_<id>"), replacing its old
    // one; without an object a "system" style.
    static kivVStyle_C* CreateObjStyle(kivProject_C* project, kivObj_C* obj);
    static kivVStyle_C* GetObjStyle(kivProject_C* project, const kivObj_C* obj);
    // The object's first VSTag row, or null.
    static kivLink_C* FindStyleLink(const kivObj_C* obj);
    int GetStyleLinks(utList_C<kivLink_C>& list) const;
    kivLink_C* LinkObj(kivObj_C* obj);
    // Drops the object's links (all without one); the style goes with its
    // last link.
    bool UnlinkObj(const kivObj_C* obj);
    void SetFColor(uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3);
    void SetBColor(uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3);
    // The first three bytes; the fourth is always 255.
    void GetFColor(uint8_t& b0, uint8_t& b1, uint8_t& b2, uint8_t& b3) const;
    void GetBColor(uint8_t& b0, uint8_t& b1, uint8_t& b2, uint8_t& b3) const;

    uint8_t fVSDefineType;
    uint16_t fVSStyleType;
    int32_t fVSPattern;
    int32_t fVSWidth;
    int32_t fVSHeight;
    uint32_t fVSFColor;
    uint32_t fVSBColor;
    uint32_t fVSOColor;
    int32_t fVSFontSize;
    const wchar_t* fVSFontName;
    const wchar_t* fVSPatternName;
    const wchar_t* fVSIconName;
};

#undef KIV_FIELD
#undef KIV_TEXT
