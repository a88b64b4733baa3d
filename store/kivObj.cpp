/*
 * Describes the stored records as data and gives them their common behaviour. A type number leads
 * to a kind, and the kind leads to a record size and to a table of columns, each with typed getter
 * and setter functions, so generic code can read and write a record without knowing its class.
 * Records refer to each other by identifier, and the accessors turn those into pointers through
 * Resolve and the record's database. Setters change the record in memory first and call Update
 * only when asked to save, in most cases only after a real change.
 */
#include "kivObj.h"

#include <cmath>
#include <cwchar>

#include "kivDB.h"
#include "kivProject.h"

// ---------------------------------------------------------------------------
// Object-type table

const kivTypeRow_S kivObjTypeTable[kivTypeCount + 1] = {
    {kivTypeType, kivKindType, sizeof(kivType_C), L"TypeD"},
    {kivTypeTag, kivKindTagFile, sizeof(kivTagD_C), L"TagD"},
    {kivTypeFile, kivKindTagFile, sizeof(kivFileD_C), L"FileD"},
    {kivTypeValD, kivKindValD, sizeof(kivValD_C), L"ValD"},
    {kivTypeNTag, kivKindLink, sizeof(kivLink_C), L"NTag"},
    {kivTypeFTag, kivKindLink, sizeof(kivLink_C), L"FTag"},
    {kivTypeVal, kivKindVal, sizeof(kivVal_C), L"Val"},
    {kivTypeCP, kivKindCP, sizeof(kivCP_C), L"CP"},
    {kivTypePOI, kivKindPOI, sizeof(kivPOI_C), L"POI"},
    {kivTypeWP, kivKindWP, sizeof(kivWayPoint_C), L"WP"},
    {kivTypeLine, kivKindLine, sizeof(kivLine_C), L"Line"},
    {kivTypeMap, kivKindMap, sizeof(kivMap_C), L"Map"},
    {kivTypePropInt, kivKindPropInt, sizeof(kivPropInt_C), L"PropInt"},
    {kivTypePropDouble, kivKindPropDouble, sizeof(kivPropDouble_C), L"PropDouble"},
    {kivTypePropText, kivKindPropText, sizeof(kivPropText_C), L"PropText"},
    {kivTypeVP, kivKindVP, sizeof(kivVP_C), L"VP"},
    {kivTypeGPSLog, kivKindGPSLog, sizeof(kivGPSLog_C), L"GPSLog"},
    {kivTypeVStyle, kivKindVStyle, sizeof(kivVStyle_C), L"VStyle"},
    {kivTypeVSTag, kivKindLink, sizeof(kivLink_C), L"VSTag"},
    {0, 0, 0, nullptr},
};

// Several types can share a kind: TagD and FileD are both measured by their common kivTagFileD_C,
// and NTag, FTag and VSTag by kivLink_C. The 0 for an unknown kind is relied on by IsNamedKind,
// which takes it as no record at all.
uint32_t kivGetKindRecSize(uint8_t kind)
{
    switch (kind)
    {
    case kivKindType:
        return sizeof(kivType_C);
    case kivKindTagFile:
        return sizeof(kivTagFileD_C);
    case kivKindValD:
        return sizeof(kivValD_C);
    case kivKindLink:
        return sizeof(kivLink_C);
    case kivKindVal:
        return sizeof(kivVal_C);
    case kivKindCP:
        return sizeof(kivCP_C);
    case kivKindPOI:
        return sizeof(kivPOI_C);
    case kivKindWP:
        return sizeof(kivWayPoint_C);
    case kivKindLine:
        return sizeof(kivLine_C);
    case kivKindMap:
        return sizeof(kivMap_C);
    case kivKindPropInt:
        return sizeof(kivPropInt_C);
    case kivKindPropDouble:
        return sizeof(kivPropDouble_C);
    case kivKindPropText:
        return sizeof(kivPropText_C);
    case kivKindVP:
        return sizeof(kivVP_C);
    case kivKindGPSLog:
        return sizeof(kivGPSLog_C);
    case kivKindVStyle:
        return sizeof(kivVStyle_C);
    default:
        return 0;
    }
}

// ---------------------------------------------------------------------------
// Field map

namespace
{

// The member pointer is a template argument, so each column gets its own plain function whose
// address fits in a table. The cast is unchecked: the caller must pass a record of the kind whose
// table holds the function. An unsigned 0xFFFFFFFF is read as -1, and SetI turns it back.
template <class R, class F, F R::*M> int32_t GetI(const kivObj_C* o)
{
    return (int32_t)(static_cast<const R*>(o)->*M);
}
template <class R, class F, F R::*M> void SetI(kivObj_C* o, int32_t v)
{
    // Narrows to the member's own type without a range check, so 256 written to an 8-bit field
    // becomes 0.
    static_cast<R*>(o)->*M = (F)v;
}
template <class R, double R::*M> double GetD(const kivObj_C* o)
{
    return static_cast<const R*>(o)->*M;
}
template <class R, double R::*M> void SetD(kivObj_C* o, double v)
{
    static_cast<R*>(o)->*M = v;
}
template <class R, const wchar_t* R::*M> const wchar_t* GetT(const kivObj_C* o)
{
    return static_cast<const R*>(o)->*M;
}
template <class R, const wchar_t* R::*M> void SetT(kivObj_C* o, const wchar_t* v)
{
    // Stores the pointer, not the characters, so the text has to outlive the record's use of it.
    static_cast<R*>(o)->*M = v;
}

int32_t GetHeaderFlag(const kivObj_C* o)
{
    return o->m_nUserFlag;
}
void SetHeaderFlag(kivObj_C* o, int32_t v)
{
    o->m_nUserFlag = (uint8_t)v;
}

// The POI's pixel position lives in DOUBLE columns.
double GetPixelX(const kivObj_C* o)
{
    return static_cast<const kivPOI_C*>(o)->m_nPixelX;
}
double GetPixelY(const kivObj_C* o)
{
    return static_cast<const kivPOI_C*>(o)->m_nPixelY;
}
int32_t PixelOf(double v)
{
    // Written as a negated range test so that NaN, which fails both comparisons, also ends up as
    // 0. It keeps the result of lround within 32 bits; halves round away from zero, so 12.5
    // becomes 13 and -12.5 becomes -13.
    if (!(v > -2147483648.0 && v < 2147483647.0))
        return 0;
    return (int32_t)std::lround(v);
}
void SetPixelX(kivObj_C* o, double v)
{
    static_cast<kivPOI_C*>(o)->m_nPixelX = PixelOf(v);
}
void SetPixelY(kivObj_C* o, double v)
{
    static_cast<kivPOI_C*>(o)->m_nPixelY = PixelOf(v);
}

} // namespace

// The column name is made from the member name, so FI(kivMap_C, fOrder) yields L"fOrder" and
// renaming a member renames its column. R has to be the class that declares f, because &R::f has
// that class's type and must match the template's F R::*. Only the accessor pair for the field's
// type is filled; the other pairs are null, so check the type before calling one.
#define FI(R, f)                                                                                                       \
    {                                                                                                                  \
        L## #f, kivFieldInt, &GetI<R, decltype(R::f), &R::f>, &SetI<R, decltype(R::f), &R::f>, nullptr, nullptr,       \
            nullptr, nullptr                                                                                           \
    }
#define FIC(col, R, f)                                                                                                 \
    {                                                                                                                  \
        col, kivFieldInt, &GetI<R, decltype(R::f), &R::f>, &SetI<R, decltype(R::f), &R::f>, nullptr, nullptr, nullptr, \
            nullptr                                                                                                    \
    }
#define FD(R, f)                                                                                                       \
    {                                                                                                                  \
        L## #f, kivFieldDouble, nullptr, nullptr, &GetD<R, &R::f>, &SetD<R, &R::f>, nullptr, nullptr                   \
    }
#define FT(R, f)                                                                                                       \
    {                                                                                                                  \
        L## #f, kivFieldText, nullptr, nullptr, nullptr, nullptr, &GetT<R, &R::f>, &SetT<R, &R::f>                     \
    }
// This column is backed by m_nUserFlag in the common header. The attribute tables instead use FI
// with kivProp_C, which has an fUserFlag member of its own.
#define FFLAG                                                                                                          \
    {                                                                                                                  \
        L"fUserFlag", kivFieldInt, &GetHeaderFlag, &SetHeaderFlag, nullptr, nullptr, nullptr, nullptr                  \
    }
#define FNAME FT(kivNamedObj_C, fName)

namespace
{

const kivField_S s_type[] = {
    FNAME, FT(kivType_C, fIcon),     FI(kivType_C, fParentID), FI(kivType_C, fValID), FI(kivType_C, fOrder),
    FFLAG, FI(kivType_C, fVStyleID),
};
const kivField_S s_tagFile[] = {
    FNAME,
    FI(kivTagFileD_C, fObjType),
    FT(kivTagFileD_C, fDescription),
    FT(kivTagFileD_C, fUserText),
};
const kivField_S s_valD[] = {
    FNAME, FI(kivValD_C, fParentID), FI(kivValD_C, fObjType), FI(kivValD_C, fNextID), FI(kivValD_C, fPrevID), FFLAG,
};
const kivField_S s_link[] = {
    FI(kivLink_C, fStartType),
    FI(kivLink_C, fStartID),
    FI(kivLink_C, fEndType),
    FI(kivLink_C, fEndID),
};
// The link columns plus a value, so a value record is tied to its two ends just as a link is.
const kivField_S s_val[] = {
    FI(kivLink_C, fStartType), FI(kivLink_C, fStartID), FI(kivLink_C, fEndType),
    FI(kivLink_C, fEndID),     FT(kivVal_C, fValue),
};
const kivField_S s_cp[] = {
    FI(kivCP_C, fParentID),  FI(kivCP_C, fPosX),     FI(kivCP_C, fPosY),
    FD(kivCP_C, fLongitude), FD(kivCP_C, fLatitude), FNAME,
};
// The columns named fLongitude and fLatitude carry the pixel position, converted by the accessors
// above. The position on the earth is in fRealLong and fRealLati.
const kivField_S s_poi[] = {
    FNAME,
    FI(kivPOI_C, fTypeID),
    FI(kivPOI_C, fMapID),
    {L"fLongitude", kivFieldDouble, nullptr, nullptr, &GetPixelX, &SetPixelX, nullptr, nullptr},
    {L"fLatitude", kivFieldDouble, nullptr, nullptr, &GetPixelY, &SetPixelY, nullptr, nullptr},
    FD(kivPOI_C, fRealLong),
    FD(kivPOI_C, fRealLati),
    FD(kivPOI_C, fAltitude),
};
const kivField_S s_wp[] = {
    FI(kivWayPoint_C, fParentID),  FI(kivWayPoint_C, fNextID),      FI(kivWayPoint_C, fGPSLogID),
    FI(kivWayPoint_C, fMapID),     FI(kivWayPoint_C, fPosX),        FI(kivWayPoint_C, fPosY),
    FD(kivWayPoint_C, fLongitude), FD(kivWayPoint_C, fLatitude),    FD(kivWayPoint_C, fAltitude),
    FI(kivWayPoint_C, fOrder),     FD(kivWayPoint_C, fTemperature), FD(kivWayPoint_C, fMBar),
    FD(kivWayPoint_C, fBPM),       FD(kivWayPoint_C, fRPM),         FD(kivWayPoint_C, fMBarAlti),
    FD(kivWayPoint_C, fRPMSpeed),
};
const kivField_S s_line[] = {
    FNAME,
    FI(kivLine_C, fTypeID),
    FI(kivLine_C, fIsGroup),
    FI(kivLine_C, fParentID),
    FI(kivLine_C, fVPID),
    FI(kivLine_C, fStartID),
    FI(kivLine_C, fEndID),
    FI(kivLine_C, f1stWPID),
    FI(kivLine_C, fLstWPID),
    FI(kivLine_C, fMapID),
};
const kivField_S s_map[] = {
    FNAME,
    FT(kivMap_C, fFile),
    FI(kivMap_C, fParentID),
    FI(kivMap_C, fBeCal),
    FI(kivMap_C, fOrder),
    FI(kivMap_C, fMapLevel),
    FI(kivMap_C, fMapGSize),
    FI(kivMap_C, fMapWidth),
    FI(kivMap_C, fMapHeight),
    FI(kivMap_C, fMapGlobal),
    FD(kivMap_C, fMapLBLong),
    FD(kivMap_C, fMapLBLati),
    FD(kivMap_C, fMapLULong),
    FD(kivMap_C, fMapLULati),
    FD(kivMap_C, fMapRULong),
    FD(kivMap_C, fMapRULati),
    FD(kivMap_C, fMapRBLong),
    FD(kivMap_C, fMapRBLati),
};
const kivField_S s_propInt[] = {
    FNAME, FI(kivProp_C, fObjType), FI(kivProp_C, fObjID), FI(kivProp_C, fUserFlag), FI(kivPropInt_C, fValue),
};
const kivField_S s_propDouble[] = {
    FNAME, FI(kivProp_C, fObjType), FI(kivProp_C, fObjID), FI(kivProp_C, fUserFlag), FD(kivPropDouble_C, fValue),
};
const kivField_S s_propText[] = {
    FNAME, FI(kivProp_C, fObjType), FI(kivProp_C, fObjID), FI(kivProp_C, fUserFlag), FT(kivPropText_C, fValue),
};
const kivField_S s_vp[] = {
    FNAME,
    FI(kivVP_C, fTypeID),
    FI(kivVP_C, fParentID),
    FI(kivVP_C, fPOIID),
    FI(kivVP_C, fWPID),
    FI(kivVP_C, fVPID),
    FI(kivVP_C, fOrder),
};
const kivField_S s_gpsLog[] = {
    FI(kivGPSLog_C, fGPSTime1), FI(kivGPSLog_C, fGPSTime2), FD(kivGPSLog_C, fGPSSpeed),
    FD(kivGPSLog_C, fGSensorX), FD(kivGPSLog_C, fGSensorY), FD(kivGPSLog_C, fGSensorZ),
};
const kivField_S s_vStyle[] = {
    FNAME,
    FI(kivVStyle_C, fVSDefineType),
    FI(kivVStyle_C, fVSStyleType),
    FI(kivVStyle_C, fVSPattern),
    FI(kivVStyle_C, fVSWidth),
    FI(kivVStyle_C, fVSHeight),
    FI(kivVStyle_C, fVSFColor),
    FI(kivVStyle_C, fVSBColor),
    FI(kivVStyle_C, fVSOColor),
    FI(kivVStyle_C, fVSFontSize),
    FT(kivVStyle_C, fVSFontName),
    FT(kivVStyle_C, fVSPatternName),
    FT(kivVStyle_C, fVSIconName),
};

} // namespace

// Sets count and returns from the enclosing function, which is why the cases below need no break.
// It needs a real array: with a pointer the sizeof division would give a wrong count.
#define KIV_FIELDS(arr)                                                                                                \
    do                                                                                                                 \
    {                                                                                                                  \
        count = (int)(sizeof(arr) / sizeof((arr)[0]));                                                                 \
        return arr;                                                                                                    \
    } while (0)

// The returned table is static and must not be freed. An unknown kind gives null with count 0, so
// a loop over count does nothing.
const kivField_S* kivGetKindFields(uint8_t kind, int& count)
{
    switch (kind)
    {
    case kivKindType:
        KIV_FIELDS(s_type);
    case kivKindTagFile:
        KIV_FIELDS(s_tagFile);
    case kivKindValD:
        KIV_FIELDS(s_valD);
    case kivKindLink:
        KIV_FIELDS(s_link);
    case kivKindVal:
        KIV_FIELDS(s_val);
    case kivKindCP:
        KIV_FIELDS(s_cp);
    case kivKindPOI:
        KIV_FIELDS(s_poi);
    case kivKindWP:
        KIV_FIELDS(s_wp);
    case kivKindLine:
        KIV_FIELDS(s_line);
    case kivKindMap:
        KIV_FIELDS(s_map);
    case kivKindPropInt:
        KIV_FIELDS(s_propInt);
    case kivKindPropDouble:
        KIV_FIELDS(s_propDouble);
    case kivKindPropText:
        KIV_FIELDS(s_propText);
    case kivKindVP:
        KIV_FIELDS(s_vp);
    case kivKindGPSLog:
        KIV_FIELDS(s_gpsLog);
    case kivKindVStyle:
        KIV_FIELDS(s_vStyle);
    default:
        count = 0;
        return nullptr;
    }
}

const kivField_S* kivFindKindField(uint8_t kind, const wchar_t* column)
{
    int count = 0;
    const kivField_S* fields = kivGetKindFields(kind, count);
    // Tested first because wcscmp must not be given null. Names are compared exactly, including
    // case.
    if (!column)
        return nullptr;
    for (int i = 0; i < count; ++i)
    {
        if (std::wcscmp(fields[i].column, column) == 0)
            return &fields[i];
    }
    return nullptr;
}

// ---------------------------------------------------------------------------
// Default colours

namespace
{
const uint32_t s_defaultColors[10] = {
    0xFFFF0055, 0xFF7F00FF, 0xFF005555, 0xFFFF55AA, 0xFF7FAA00,
    0xFF00AAAA, 0xFFFFFF55, 0xFF7FFFFF, 0xFF000055, 0xFF7F5500,
};
}

bool kivGetDefaultColor(int index, uint8_t bytes[4])
{
    if (index < 0)
        index = -index;
    // Indexes past the end wrap round and small negative ones are mirrored: 12 picks entry 2 and
    // -3 picks entry 3. Entry 2 is 0xFF005555, so bytes[0] becomes 0x55, the lowest byte, and
    // bytes[3] becomes 0xFF, the highest.
    uint32_t c = s_defaultColors[index % 10];
    bytes[0] = (uint8_t)c;
    bytes[1] = (uint8_t)kivColorShift8(c);
    bytes[2] = (uint8_t)kivColorShift16(c);
    bytes[3] = (uint8_t)(c >> 24);
    return true;
}

int kivGetDefaultColorCount()
{
    // Has to agree with the size of s_defaultColors and the modulus in kivGetDefaultColor; change
    // all three together.
    return 10;
}

// ---------------------------------------------------------------------------
// Header

kivDB_C* kivObj_C::GetDB() const
{
    return kivDB_C::FromHandle(m_nDB);
}

uint8_t kivObj_C::GetKind() const
{
    // The record's database is asked first. Without one the static table answers, indexed by type
    // minus 1, so its rows have to stay in the order of the type numbers. A type outside the table
    // gives 0, which the callers treat as unnamed.
    if (kivDB_C* db = GetDB())
        return db->GetKind(m_nType);
    if (m_nType >= 1 && m_nType <= kivTypeCount)
        return kivObjTypeTable[m_nType - 1].kind;
    return 0;
}

void kivObj_C::SetUserFlag(uint8_t flag, bool save)
{
    SetField(m_nUserFlag, flag, save);
}

bool kivObj_C::Update()
{
    kivDB_C* db = GetDB();
    return db && db->UpdateObj(this);
}

namespace
{
// Decides whether a record may be cast to kivNamedObj_C. The kinds listed here are the ones whose
// column tables have no fName; a new kind without a name must be added, or GetObjName and
// SetNameRaw would treat other memory as its name.
bool IsNamedKind(uint8_t kind)
{
    switch (kind)
    {
    case kivKindLink:
    case kivKindVal:
    case kivKindWP:
    case kivKindGPSLog:
    case 0:
        return false;
    default:
        return kivGetKindRecSize(kind) != 0;
    }
}
} // namespace

const wchar_t* kivObj_C::GetObjName() const
{
    if (!IsNamedKind(GetKind()))
        return nullptr;
    return static_cast<const kivNamedObj_C*>(this)->fName;
}

void kivObj_C::SetNameRaw(const wchar_t* name, bool save)
{
    uint8_t kind = GetKind();
    if (!IsNamedKind(kind))
        return;
    // The name is part of an attribute's look-up key.
    kivDB_C* db = GetDB();
    bool keyed = db && (kind == kivKindPropInt || kind == kivKindPropDouble || kind == kivKindPropText);
    // The two calls must bracket the assignment: KeyChanging runs while the record still has its
    // old name, KeyChanged once it has the new one. Both run whether or not the change is saved.
    if (keyed)
        db->KeyChanging(this);
    // The pointer is stored as given, without the InternText step of SetTextField, so the caller
    // answers for the text's lifetime.
    static_cast<kivNamedObj_C*>(this)->fName = name;
    if (keyed)
        db->KeyChanged(this);
    if (save)
        Update();
}

bool kivObj_C::SetTextField(const wchar_t*& field, const wchar_t* text)
{
    kivDB_C* db = GetDB();
    if (!db)
        return false;
    // The field gets the pointer InternText returns, not the caller's buffer. A null text clears
    // the field. The result is false only when there is no database, so true does not mean that
    // the value changed.
    const wchar_t* pooled = text ? db->InternText(text) : nullptr;
    SetField(field, pooled, true);
    return true;
}

// Identifier 0 means no reference. A missing database, an unknown record and a deleted one also
// give null, so callers cannot tell these cases apart and must check the result. The accessors
// below can cast it because each asks for a fixed type.
kivObj_C* kivObj_C::Resolve(uint8_t type, uint32_t id) const
{
    if (id == 0)
        return nullptr;
    kivDB_C* db = GetDB();
    if (!db)
        return nullptr;
    kivObj_C* rec = db->GetObj(type, id);
    return (rec && !rec->IsDeleted()) ? rec : nullptr;
}

// ---------------------------------------------------------------------------
// Record accessors that resolve identifiers

kivType_C* kivType_C::GetParent() const
{
    return static_cast<kivType_C*>(Resolve(kivTypeType, fParentID));
}
kivValD_C* kivType_C::GetFirstValD() const
{
    return static_cast<kivValD_C*>(Resolve(kivTypeValD, fValID));
}
kivVStyle_C* kivType_C::GetVStyle() const
{
    return static_cast<kivVStyle_C*>(Resolve(kivTypeVStyle, fVStyleID));
}

namespace
{
// Copies a point into a record's two position fields; true when they changed.
template <class F> bool SetPoint(F& x, F& y, const kivPoint_C& p)
{
    if (x == p.x && y == p.y)
        return false;
    x = p.x;
    y = p.y;
    return true;
}
} // namespace

void kivCP_C::SetPos(const kivPoint_C& p, bool save)
{
    // SetPoint has to stand before save in the condition: it does the writing, so with the order
    // reversed an unsaved call would leave the position unchanged.
    if (SetPoint(fPosX, fPosY, p) && save)
        Update();
}
void kivCP_C::SetLongitude(double v, bool save)
{
    if (fLongitude == v)
        return;
    fLongitude = v;
    if (save && v != 0.0)
        Update();
}
kivMap_C* kivCP_C::GetMap() const
{
    return static_cast<kivMap_C*>(Resolve(kivTypeMap, fParentID));
}

void kivPOI_C::SetPos(const kivPoint_C& p, bool save)
{
    if (SetPoint(m_nPixelX, m_nPixelY, p) && save)
        Update();
}
// An unchanged position returns early, leaving the project box valid. A change invalidates the box
// even when save is false, because the position in memory has already moved.
void kivPOI_C::SetGeoPoint(const kivGeoPoint_C& g, bool save)
{
    if (fRealLong == g.x && fRealLati == g.y && fAltitude == g.z)
        return;
    fRealLong = g.x;
    fRealLati = g.y;
    fAltitude = g.z;
    if (save)
        Update();
    // The project box may no longer fit.
    if (kivProject_C* project = GetProject())
        project->InvalidateProjectBox();
}
kivType_C* kivPOI_C::GetType() const
{
    return static_cast<kivType_C*>(Resolve(kivTypeType, fTypeID));
}

void kivWayPoint_C::SetPos(const kivPoint_C& p, bool save)
{
    if (SetPoint(fPosX, fPosY, p) && save)
        Update();
}
// Unlike the point of interest's setter, this changes only the waypoint and does not invalidate
// the project box.
void kivWayPoint_C::SetGeoPointRaw(const kivGeoPoint_C& g, bool save)
{
    if (fLongitude == g.x && fLatitude == g.y && fAltitude == g.z)
        return;
    fLongitude = g.x;
    fLatitude = g.y;
    fAltitude = g.z;
    if (save)
        Update();
}
kivLine_C* kivWayPoint_C::GetLine() const
{
    return static_cast<kivLine_C*>(Resolve(kivTypeLine, fParentID));
}
kivMap_C* kivWayPoint_C::GetMap() const
{
    return static_cast<kivMap_C*>(Resolve(kivTypeMap, fMapID));
}
// The chain ends at identifier 0, but a deleted next waypoint gives null as well and so ends a
// walk early.
kivWayPoint_C* kivWayPoint_C::GetNext() const
{
    return static_cast<kivWayPoint_C*>(Resolve(kivTypeWP, fNextID));
}
kivGPSLog_C* kivWayPoint_C::GetGPSLogObj() const
{
    return static_cast<kivGPSLog_C*>(Resolve(kivTypeGPSLog, fGPSLogID));
}

kivType_C* kivLine_C::GetType() const
{
    return static_cast<kivType_C*>(Resolve(kivTypeType, fTypeID));
}
kivLine_C* kivLine_C::GetParent() const
{
    return static_cast<kivLine_C*>(Resolve(kivTypeLine, fParentID));
}
kivWayPoint_C* kivLine_C::GetFirstWP() const
{
    return static_cast<kivWayPoint_C*>(Resolve(kivTypeWP, f1stWPID));
}
kivWayPoint_C* kivLine_C::GetLastWP() const
{
    return static_cast<kivWayPoint_C*>(Resolve(kivTypeWP, fLstWPID));
}
kivMap_C* kivLine_C::GetMap() const
{
    return static_cast<kivMap_C*>(Resolve(kivTypeMap, fMapID));
}

kivMap_C* kivMap_C::GetParent() const
{
    return static_cast<kivMap_C*>(Resolve(kivTypeMap, fParentID));
}
// The corners are passed in the order LB, LU, RU, RB, the same order in which SetCorners reads
// corner[0] to corner[3].
kivGeoRect_C kivMap_C::GetCorners() const
{
    return kivGeoRect_C(fMapLBLong, fMapLBLati, fMapLULong, fMapLULati, fMapRULong, fMapRULati, fMapRBLong, fMapRBLati);
}
void kivMap_C::SetCorners(const kivGeoRect_C& box, bool save)
{
    const double v[8] = {box.corner[0].x, box.corner[0].y, box.corner[1].x, box.corner[1].y,
                         box.corner[2].x, box.corner[2].y, box.corner[3].x, box.corner[3].y};
    // Runs parallel to v, so both arrays must keep the same order: corner[2].x is v[4] and goes to
    // f[4], which is fMapRULong. Only the corners are set here; fBeCal and the project box are
    // left to callers such as SetCalibration.
    double* f[8] = {&fMapLBLong, &fMapLBLati, &fMapLULong, &fMapLULati,
                    &fMapRULong, &fMapRULati, &fMapRBLong, &fMapRBLati};
    bool changed = false;
    for (int i = 0; i < 8; ++i)
    {
        if (*f[i] != v[i])
        {
            *f[i] = v[i];
            changed = true;
        }
    }
    if (changed && save)
        Update();
}

// The owner's type is stored in the record along with its identifier, so the result can be of
// different classes and stays a plain kivObj_C.
kivObj_C* kivProp_C::GetOwner() const
{
    return Resolve(fObjType, fObjID);
}

kivLine_C* kivVP_C::GetLine() const
{
    return static_cast<kivLine_C*>(Resolve(kivTypeLine, fParentID));
}
kivPOI_C* kivVP_C::GetPOI() const
{
    return static_cast<kivPOI_C*>(Resolve(kivTypePOI, fPOIID));
}
kivWayPoint_C* kivVP_C::GetWP() const
{
    return static_cast<kivWayPoint_C*>(Resolve(kivTypeWP, fWPID));
}
// The link to the next record is kept in fVPID; 0 or a deleted record ends the chain.
kivVP_C* kivVP_C::GetNext() const
{
    return static_cast<kivVP_C*>(Resolve(kivTypeVP, fVPID));
}
