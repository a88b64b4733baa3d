// Column layouts of the store's tables (schema 16) and the CREATE TABLE text
// built from them; shared by the table manager and the schema upgrader.
#include "kivTableMgr.h"

#include <cwchar>
#include <string>

namespace
{

// The one-letter names only keep the tables below readable. They are undefined again right after
// the last table, since macros this short would otherwise replace identifiers in the code that
// follows.
#define I kivSqlInt
#define D kivSqlDouble
#define T kivSqlText
#define V256 kivSqlVarchar256
#define V128 kivSqlVarchar128

// Entry order is part of the file format: CREATE TABLE declares columns in this order, and loading
// and binding go by position. Entry 0 is SQL column 3, after fID and fZero, so these 7 entries
// make a table of 9 columns.
const kivColumn_S kKind1[] = {{L"fName", V256}, {L"fIcon", V256},  {L"fParentID", I}, {L"fValID", I},
                              {L"fOrder", I},   {L"fUserFlag", I}, {L"fVStyleID", I}};
const kivColumn_S kKind2[] = {{L"fName", V256}, {L"fObjType", I}, {L"fDescription", V256}, {L"fUserText", T}};
const kivColumn_S kKind3[] = {{L"fName", V256}, {L"fParentID", I}, {L"fObjType", I},
                              {L"fNextID", I},  {L"fPrevID", I},   {L"fUserFlag", I}};
const kivColumn_S kKind4[] = {{L"fStartType", I}, {L"fStartID", I}, {L"fEndType", I}, {L"fEndID", I}};
// The layout of kind 4 with fValue appended, so the four columns naming the two ends have the same
// positions in both kinds.
const kivColumn_S kKind5[] = {{L"fStartType", I}, {L"fStartID", I}, {L"fEndType", I}, {L"fEndID", I}, {L"fValue", T}};
const kivColumn_S kKind6[] = {{L"fParentID", I},  {L"fPosX", I},     {L"fPosY", I},
                              {L"fLongitude", D}, {L"fLatitude", D}, {L"fName", T}};
const kivColumn_S kKind7[] = {{L"fName", V128},  {L"fTypeID", I},   {L"fMapID", I},    {L"fLongitude", D},
                              {L"fLatitude", D}, {L"fRealLong", D}, {L"fRealLati", D}, {L"fAltitude", D}};
// With 16 entries the table has 18 columns. Its UPDATE binds fZero as parameter 1, these as 2 to
// 17 and fID as 18.
const kivColumn_S kKind8[] = {{L"fParentID", I}, {L"fNextID", I}, {L"fGPSLogID", I},    {L"fMapID", I},
                              {L"fPosX", I},     {L"fPosY", I},   {L"fLongitude", D},   {L"fLatitude", D},
                              {L"fAltitude", D}, {L"fOrder", I},  {L"fTemperature", D}, {L"fMBar", D},
                              {L"fBPM", D},      {L"fRPM", D},    {L"fMBarAlti", D},    {L"fRPMSpeed", D}};
const kivColumn_S kKind9[] = {{L"fName", V256}, {L"fTypeID", I}, {L"fIsGroup", I}, {L"fParentID", I}, {L"fVPID", I},
                              {L"fStartID", I}, {L"fEndID", I},  {L"f1stWPID", I}, {L"fLstWPID", I},  {L"fMapID", I}};
const kivColumn_S kKind16[] = {{L"fName", V256},   {L"fFile", V256},   {L"fParentID", I},  {L"fBeCal", I},
                               {L"fOrder", I},     {L"fMapLevel", I},  {L"fMapGSize", I},  {L"fMapWidth", I},
                               {L"fMapHeight", I}, {L"fMapGlobal", I}, {L"fMapLBLong", D}, {L"fMapLBLati", D},
                               {L"fMapLULong", D}, {L"fMapLULati", D}, {L"fMapRULong", D}, {L"fMapRULati", D},
                               {L"fMapRBLong", D}, {L"fMapRBLati", D}};
// Kinds 17, 18 and 19 differ only in the SQL type of fValue: INT, DOUBLE and TEXT. Keep their
// other columns alike.
const kivColumn_S kKind17[] = {{L"fName", V256}, {L"fObjType", I}, {L"fObjID", I}, {L"fUserFlag", I}, {L"fValue", I}};
const kivColumn_S kKind18[] = {{L"fName", V256}, {L"fObjType", I}, {L"fObjID", I}, {L"fUserFlag", I}, {L"fValue", D}};
const kivColumn_S kKind19[] = {{L"fName", V256}, {L"fObjType", I}, {L"fObjID", I}, {L"fUserFlag", I}, {L"fValue", T}};
const kivColumn_S kKind20[] = {{L"fName", V128}, {L"fTypeID", I}, {L"fParentID", I}, {L"fPOIID", I},
                               {L"fWPID", I},    {L"fVPID", I},   {L"fOrder", I}};
const kivColumn_S kKind21[] = {{L"fGPSTime1", I}, {L"fGPSTime2", I}, {L"fGPSSpeed", D},
                               {L"fGSensorX", D}, {L"fGSensorY", D}, {L"fGSensorZ", D}};
const kivColumn_S kKind22[] = {
    {L"fName", V256},       {L"fVSDefineType", I},     {L"fVSStyleType", I},  {L"fVSPattern", I}, {L"fVSWidth", I},
    {L"fVSHeight", I},      {L"fVSFColor", I},         {L"fVSBColor", I},     {L"fVSOColor", I},  {L"fVSFontSize", I},
    {L"fVSFontName", V128}, {L"fVSPatternName", V128}, {L"fVSIconName", V128}};

#undef I
#undef D
#undef T
#undef V256
#undef V128

// N is deduced from the array, so the count follows the initializer when a column is added. The
// pointer refers to static data and must not be freed.
template <size_t N> const kivColumn_S* Layout(const kivColumn_S (&cols)[N], int& count)
{
    count = (int)N;
    return cols;
}

} // namespace

const kivColumn_S* kivTableMgr_C::Columns(uint8_t kind, int& count)
{
    switch (kind)
    {
    case 1:
        return Layout(kKind1, count);
    case 2:
        return Layout(kKind2, count);
    case 3:
        return Layout(kKind3, count);
    case 4:
        return Layout(kKind4, count);
    case 5:
        return Layout(kKind5, count);
    case 6:
        return Layout(kKind6, count);
    case 7:
        return Layout(kKind7, count);
    case 8:
        return Layout(kKind8, count);
    case 9:
        return Layout(kKind9, count);
    case 16:
        return Layout(kKind16, count);
    case 17:
        return Layout(kKind17, count);
    case 18:
        return Layout(kKind18, count);
    case 19:
        return Layout(kKind19, count);
    case 20:
        return Layout(kKind20, count);
    case 21:
        return Layout(kKind21, count);
    case 22:
        return Layout(kKind22, count);
    default:
        // The count is cleared as well, so a caller that loops over it without testing the pointer
        // does nothing.
        count = 0;
        return nullptr;
    }
}

// The text goes into CREATE TABLE only. CheckLayouts compares column names and not types, so a
// change here affects just the tables created afterwards.
const wchar_t* kivTableMgr_C::SqlTypeText(kivSqlType_E type)
{
    switch (type)
    {
    case kivSqlInt:
        return L"INT";
    case kivSqlDouble:
        return L"DOUBLE";
    case kivSqlText:
        return L"TEXT";
    case kivSqlVarchar256:
        return L"VARCHAR(256)";
    case kivSqlVarchar128:
        return L"VARCHAR(128)";
    }
    // Reached only by a value outside the enumeration.
    return L"";
}

// Kind 4 with the name X gives "CREATE TABLE X (fID INT PRIMARY KEY, fZero INT, fStartType INT,
// fStartID INT, fEndType INT, fEndID INT);". The name is inserted unquoted, so it must be a plain
// SQL identifier.
bool kivTableMgr_C::FormatCreateTable(wchar_t* buf, size_t cap, const wchar_t* name, uint8_t kind)
{
    int count = 0;
    const kivColumn_S* cols = Columns(kind, count);
    if (!cols || !name || !buf)
        return false;
    std::wstring s = L"CREATE TABLE ";
    s += name;
    // In SQLite, INT PRIMARY KEY, unlike INTEGER PRIMARY KEY, makes an ordinary column with a
    // unique index, not an alias of the rowid.
    s += L" (fID INT PRIMARY KEY, fZero INT";
    for (int i = 0; i < count; ++i)
    {
        s += L", ";
        s += cols[i].name;
        s += L" ";
        s += SqlTypeText(cols[i].type);
    }
    s += L");";
    // The extra one is the terminator: a buffer of 4096 takes at most 4095 characters. A text that
    // does not fit leaves buf untouched.
    if (s.size() + 1 > cap)
        return false;
    wcscpy(buf, s.c_str());
    return true;
}
