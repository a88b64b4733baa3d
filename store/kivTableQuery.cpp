// The SELECTs of the object database's searches: a statement of object
// identifiers built from the caller's filters, each identifier turned into
// its in-memory record. Only live objects are ever returned.
#include "kivTableMgr.h"

#include "kivGeo.h"
#include "kivObj.h"
#include "kivObjTable.h"
#include "kivSQLite.h"

#include <cstdarg>
#include <cwchar>
#include <string>

namespace
{

// Each call adds one piece, which has to fit in 512 wide characters with its terminator. Callers
// in this file pass column literals and integers, which stay far below that. Longer or
// caller-supplied text belongs in a bound parameter.
void AppendF(std::wstring& s, const wchar_t* format, ...)
{
    wchar_t buf[512];
    va_list args;
    va_start(args, format);
    vswprintf(buf, 512, format, args);
    va_end(args);
    s += buf;
}

// Six decimals with '.' whatever the locale.
std::wstring Real(double v)
{
    // In a locale with a decimal comma, 12.5 prints as 12,500000 and becomes 12.500000. A comma
    // left in place would break the SQL around the number.
    wchar_t buf[64];
    swprintf(buf, 64, L"%f", v);
    for (wchar_t* p = buf; *p; ++p)
        if (*p == L',')
            *p = L'.';
    return buf;
}

// An id of 0 means no filter and adds nothing. The cast to int matches the int32_t casts of the
// bound queries, so 0xFFFFFFFF is written as -1 in both.
void AddId(std::wstring& clause, const wchar_t* column, uint32_t id)
{
    if (id)
        AppendF(clause, L"AND %ls = %d ", column, (int)id);
}

// The name goes in as a bound pattern, never as SQL text.
void AddName(std::wstring& clause, const wchar_t* name)
{
    // This adds the statement's only placeholder, so RunSelection can bind it at index 1. The
    // caller must hand the same name to RunSelection, or placeholder and binding no longer match.
    if (name)
        clause += L"AND fName LIKE ? ";
}

// A null box means no filter. BETWEEN includes both edges and needs the low value first, so a box
// whose min and max are swapped on an axis matches no row.
void AddPix(std::wstring& clause, const kivIntRect_C* box, const wchar_t* xCol, const wchar_t* yCol)
{
    if (!box)
        return;
    const kivPoint_C& a = box->min;
    const kivPoint_C& b = box->max;
    // A box without width or height counts as no filter rather than as an area that matches
    // nothing.
    if (a.x == b.x || a.y == b.y)
        return;
    AppendF(clause, L"AND ( %ls BETWEEN %d AND %d ) AND ( %ls BETWEEN %d AND %d ) ", xCol, a.x, b.x, yCol, a.y, b.y);
}

// A null or invalid box adds nothing. Here x is the longitude and y the latitude, and the bounds
// are written as text rounded to six decimals.
void AddGeo(std::wstring& clause, const kivGeoRect_C* box, const wchar_t* lonCol, const wchar_t* latCol)
{
    if (!box || !box->IsValid())
        return;
    const kivGeoPoint_C& lo = box->GetMin();
    const kivGeoPoint_C& hi = box->GetMax();
    clause += L"AND ( ";
    clause += lonCol;
    clause += L" BETWEEN " + Real(lo.x) + L" AND " + Real(hi.x) + L" ) AND ( ";
    clause += latCol;
    clause += L" BETWEEN " + Real(lo.y) + L" AND " + Real(hi.y) + L" ) ";
}

// The where text brings its own WHERE and any ORDER BY, and may end with or without a space.
// CollectIds reads the identifier by column position, so fID has to stay the only column selected.
std::wstring Select(const wchar_t* table, const std::wstring& where)
{
    std::wstring s = L"SELECT fID FROM ";
    s += table;
    s += L" ";
    s += where;
    s += L";";
    return s;
}

// One way to find rows of one kind by an object of another: the column of the searched table that
// holds the related object's identifier.
struct Relation_S
{
    uint8_t kind;
    uint8_t relKind;
    const wchar_t* column;
};

// The order within a pair matters: kind 9 searched by kind 20 uses fVPID, while kind 20 searched
// by kind 9 uses fParentID. Each pair occurs once, since RelationColumn stops at the first match.
const Relation_S kRelations[] = {
    {1, 1, L"fParentID"}, {3, 1, L"fParentID"}, {6, 16, L"fParentID"}, {7, 1, L"fTypeID"}, {7, 16, L"fMapID"},
    {8, 16, L"fMapID"},   {9, 1, L"fTypeID"},   {9, 9, L"fParentID"},  {9, 20, L"fVPID"},  {16, 16, L"fParentID"},
    {20, 1, L"fTypeID"},  {20, 7, L"fPOIID"},   {20, 9, L"fParentID"},
};

// Null means the two kinds have no direct relation. QueryByRelation treats that as no answer for
// its first relation and as no condition for its second.
const wchar_t* RelationColumn(uint8_t kind, uint8_t relKind)
{
    for (const Relation_S& r : kRelations)
        if (r.kind == kind && r.relKind == relKind)
            return r.column;
    return nullptr;
}

// Rows of the other kinds come in whatever order SQLite yields them. The single space keeps the
// statement well formed without a sort.
const wchar_t* OrderPiece(uint8_t kind)
{
    return (kind == 1 || kind == 16) ? L"ORDER BY fOrder" : L" ";
}

} // namespace

// Needs a statement in m_sql that is prepared and fully bound, and finalizes it at the end.
// Records are appended to the list without clearing it, and the result counts only those added by
// this call.
int kivTableMgr_C::CollectIds(utPtrList_C& list, uint8_t type)
{
    kivObjTable_C* table = ObjectTableOf(type);
    int n = 0;
    uint8_t row = 0;
    // A failing step ends the loop just like the end of the data, so the records gathered up to
    // then are still returned.
    while (m_sql->Step(row) && row)
    {
        uint32_t id = (uint32_t)m_sql->ColumnInt(1);
        kivObj_C* rec = table ? table->GetById(id) : nullptr;
        // The record in memory has the last word. A row with fZero=0 is dropped if its identifier
        // has no record or the record is marked deleted, so the count can be lower than the number
        // of rows.
        if (rec && !rec->IsDeleted())
        {
            list.AddTail(rec);
            ++n;
        }
    }
    m_sql->Finalize();
    return n;
}

// The name must be given exactly when the SQL contains the placeholder from AddName. Failure and
// an empty result both come back as 0.
int kivTableMgr_C::RunSelection(utPtrList_C& list, uint8_t type, const wchar_t* sql, const wchar_t* name)
{
    if (!m_sql)
        return 0;
    BeginIfNeeded();
    if (!m_sql->Prepare(sql))
        return 0;
    // The pattern must outlive the statement's steps (bound without a copy).
    std::wstring pattern;
    // The name matches anywhere in fName: "ab" is bound as "%ab%". Any % or _ inside the name
    // keeps its LIKE meaning.
    if (name)
    {
        pattern = L"%";
        pattern += name;
        pattern += L"%";
        // CollectIds is not reached on this path, so the prepared statement has to be finalized
        // here.
        if (!m_sql->BindText(1, pattern.c_str()))
        {
            m_sql->Finalize();
            return 0;
        }
    }
    return CollectIds(list, type);
}

int kivTableMgr_C::QueryAllLive(utPtrList_C& list, uint8_t type)
{
    const wchar_t* table = NameOf(type);
    if (!table)
        return 0;
    std::wstring where = L"WHERE fZero=0 ";
    where += OrderPiece(KindOf(type));
    // The temporary string from Select lives until the end of this full expression, so its text
    // stays valid through preparing and stepping. The other callers of RunSelection rely on the
    // same lifetime.
    return RunSelection(list, type, Select(table, where).c_str(), nullptr);
}

// Related identifiers are bound even when 0, unlike in AddId, so a relId1 of 0 finds the rows
// whose column holds 0. The second relation is optional and is switched off by a relType2 of 0.
int kivTableMgr_C::QueryByRelation(utPtrList_C& list, uint8_t type, uint8_t relType1, uint32_t relId1, uint8_t relType2,
                                   uint32_t relId2)
{
    const wchar_t* table = NameOf(type);
    if (!table || !m_sql)
        return 0;
    uint8_t kind = KindOf(type);
    const wchar_t* col1 = relType1 ? RelationColumn(kind, KindOf(relType1)) : nullptr;
    // If the second kind has no column, its condition is left out and the first relation alone
    // decides the result.
    const wchar_t* col2 = relType2 ? RelationColumn(kind, KindOf(relType2)) : nullptr;
    // Without a column for the first relation the question has no answer.
    if (!col1)
        return 0;
    std::wstring where = L"WHERE fZero=0 AND ";
    where += col1;
    where += L"=? ";
    // For kind 20 with related kinds 9 and 7 the text becomes "WHERE fZero=0 AND fParentID=? AND
    // fPOIID=? ". The second BindInt below must depend on the same test as this block.
    if (col2)
    {
        where += L"AND ";
        where += col2;
        where += L"=? ";
    }
    where += OrderPiece(kind);
    BeginIfNeeded();
    if (!m_sql->Prepare(Select(table, where).c_str()))
        return 0;
    m_sql->BindInt(1, (int32_t)relId1);
    if (col2)
        m_sql->BindInt(2, (int32_t)relId2);
    return CollectIds(list, type);
}

int kivTableMgr_C::QueryPOIs(utPtrList_C& list, uint8_t type, uint32_t mapId, const wchar_t* name,
                             const kivIntRect_C* pix, const kivGeoRect_C* geo)
{
    const wchar_t* table = NameOf(type);
    if (!table || KindOf(type) != kivKindPOI)
        return 0;
    // The clause opens with a condition that is always present, so every helper can start with
    // AND. With map 5 and a name it reads "fZero=0 AND fMapID = 5 AND fName LIKE ? ".
    std::wstring c = L"fZero=0 ";
    AddId(c, L"fMapID", mapId);
    AddName(c, name);
    // In this table fLongitude and fLatitude are compared with the pixel box, and the geographic
    // box uses fRealLong and fRealLati. Control points and waypoints use fLongitude and fLatitude
    // for the geographic box instead.
    AddPix(c, pix, L"fLongitude", L"fLatitude");
    AddGeo(c, geo, L"fRealLong", L"fRealLati");
    return RunSelection(list, type, Select(table, L"WHERE " + c).c_str(), name);
}

int kivTableMgr_C::QueryControlPoints(utPtrList_C& list, uint8_t type, uint32_t mapId, const wchar_t* name,
                                      const kivIntRect_C* pix, const kivGeoRect_C* geo)
{
    const wchar_t* table = NameOf(type);
    if (!table || KindOf(type) != kivKindCP)
        return 0;
    std::wstring c = L"fZero=0 ";
    // A control point refers to its map through fParentID, where a POI uses fMapID.
    AddId(c, L"fParentID", mapId);
    AddName(c, name);
    AddPix(c, pix, L"fPosX", L"fPosY");
    AddGeo(c, geo, L"fLongitude", L"fLatitude");
    return RunSelection(list, type, Select(table, L"WHERE " + c).c_str(), name);
}

int kivTableMgr_C::QueryViewPoints(utPtrList_C& list, uint8_t type, uint32_t lineId, uint32_t poiId, uint32_t wpId,
                                   const wchar_t* name)
{
    const wchar_t* table = NameOf(type);
    if (!table || KindOf(type) != kivKindVP)
        return 0;
    std::wstring c = L"fZero=0 ";
    AddId(c, L"fParentID", lineId);
    AddId(c, L"fPOIID", poiId);
    AddId(c, L"fWPID", wpId);
    AddName(c, name);
    // Every piece of the clause ends in a space, so ORDER BY can be appended directly. The sort
    // follows the numbers that kivVP_C::Renumber writes.
    return RunSelection(list, type, Select(table, L"WHERE " + c + L"ORDER BY fOrder ").c_str(), name);
}

int kivTableMgr_C::QueryWaypoints(utPtrList_C& list, uint8_t type, uint32_t lineId, uint32_t mapId,
                                  const kivIntRect_C* pix, const kivGeoRect_C* geo, int32_t orderLow, int32_t orderHigh)
{
    const wchar_t* table = NameOf(type);
    if (!table || KindOf(type) != kivKindWP)
        return 0;
    std::wstring c = L"fZero=0 ";
    AddId(c, L"fParentID", lineId);
    AddId(c, L"fMapID", mapId);
    AddPix(c, pix, L"fPosX", L"fPosY");
    AddGeo(c, geo, L"fLongitude", L"fLatitude");
    // The range applies only with a nonzero low and a high of at least 0. Low 3 and high 7 select
    // orders 3 to 7 inclusive, while low 0 or high -1 leaves the order unrestricted.
    if (orderLow != 0 && orderHigh >= 0)
        AppendF(c, L"AND ( %ls BETWEEN %d AND %d ) ", L"fOrder", orderLow, orderHigh);
    return RunSelection(list, type, Select(table, L"WHERE " + c + L"ORDER BY fOrder ").c_str(), nullptr);
}

int kivTableMgr_C::QueryLines(utPtrList_C& list, uint8_t type, uint32_t parentId, uint32_t vpId, uint32_t mapId,
                              bool groupsOnly, const wchar_t* name)
{
    const wchar_t* table = NameOf(type);
    if (!table || KindOf(type) != kivKindLine)
        return 0;
    std::wstring c = L"fZero=0 ";
    AddId(c, L"fParentID", parentId);
    AddId(c, L"fVPID", vpId);
    AddId(c, L"fMapID", mapId);
    AddName(c, name);
    // Without the flag, groups and ordinary lines are returned together.
    if (groupsOnly)
        AppendF(c, L"AND %ls = %d ", L"fIsGroup", 1);
    return RunSelection(list, type, Select(table, L"WHERE " + c).c_str(), name);
}

int kivTableMgr_C::QueryMaps(utPtrList_C& list, uint8_t type, int globalChoice, int calChoice, uint32_t parentId,
                             const wchar_t* name)
{
    const wchar_t* table = NameOf(type);
    if (!table || KindOf(type) != kivKindMap)
        return 0;
    std::wstring c = L"fZero=0 ";
    AddId(c, L"fParentID", parentId);
    AddName(c, name);
    // Each choice has three states: 1 asks for a stored 0, 2 asks for a stored 1, and any other
    // value sets no condition. calChoice works the same way.
    if (globalChoice == 1 || globalChoice == 2)
        AppendF(c, L"AND %ls = %d ", L"fMapGlobal", globalChoice - 1);
    if (calChoice == 1 || calChoice == 2)
        AppendF(c, L"AND %ls = %d ", L"fBeCal", calChoice - 1);
    return RunSelection(list, type, Select(table, L"WHERE " + c + L"ORDER BY fOrder ").c_str(), name);
}

int kivTableMgr_C::QueryLinks(utPtrList_C& list, uint8_t type, uint8_t startType, uint32_t startId, uint8_t endType,
                              uint32_t endId)
{
    const wchar_t* table = NameOf(type);
    uint8_t kind = KindOf(type);
    if (!table || !m_sql || (kind != kivKindLink && kind != kivKindVal))
        return 0;
    // An end counts only when both its type and its identifier are nonzero. With neither end given
    // the answer is empty, not every link of the type.
    bool start = startType && startId;
    bool end = endType && endId;
    if (!start && !end)
        return 0;
    std::wstring where = L"WHERE fZero=0 ";
    if (start)
        where += L"AND fStartType=? AND fStartID=? ";
    if (end)
        where += L"AND fEndType=? AND fEndID=? ";
    BeginIfNeeded();
    if (!m_sql->Prepare(Select(table, where).c_str()))
        return 0;
    // The running index follows the order of the placeholders above. With both ends given, the end
    // type and identifier are parameters 3 and 4; with the end alone they are 1 and 2.
    int p = 1;
    if (start)
    {
        m_sql->BindInt(p++, startType);
        m_sql->BindInt(p++, (int32_t)startId);
    }
    if (end)
    {
        m_sql->BindInt(p++, endType);
        m_sql->BindInt(p++, (int32_t)endId);
    }
    return CollectIds(list, type);
}

int kivTableMgr_C::QueryAttributesOf(utPtrList_C& list, uint8_t type, uint8_t ownerType, uint32_t ownerId)
{
    const wchar_t* table = NameOf(type);
    uint8_t kind = KindOf(type);
    // The range test relies on the attribute kinds being numbered consecutively from
    // kivKindPropInt to kivKindPropText.
    if (!table || !m_sql || kind < kivKindPropInt || kind > kivKindPropText)
        return 0;
    BeginIfNeeded();
    if (!m_sql->Prepare(Select(table, L"WHERE fZero=0 AND fObjType=? AND fObjID=?").c_str()))
        return 0;
    m_sql->BindInt(1, ownerType);
    m_sql->BindInt(2, (int32_t)ownerId);
    return CollectIds(list, type);
}
