/*
 * Upgrade picks the steps and Step maps a version number to the method that raises it by one. The
 * step methods build SQL text and pass it to Run, InsertSummary or CreateKindTable, which share
 * the single current statement of m_sql and so must each finish before the next begins. A running
 * ok flag skips the rest of a step after the first failure. RebuildTable handles layouts that
 * ALTER TABLE ADD cannot produce, by copying rows into a newly created table. Undoing a half-done
 * step is left to whoever owns the transaction.
 */
#include "kivSchemaUpgrader.h"

#include "kivSQLite.h"
#include "kivTableMgr.h"

#include <cwchar>
#include <string>
#include <vector>

namespace
{

const wchar_t kSummary[] = L"NV_KIVLib";
// With DEFAULT 0, rows that already exist read 0 in the new column instead of NULL.
const wchar_t kAlterIntSp[] = L"ALTER TABLE %ls ADD %ls INT DEFAULT 0 ;";
const wchar_t kAlterInt[] = L"ALTER TABLE %ls ADD %ls INT DEFAULT 0;";
const wchar_t kAlterDoubleSp[] = L"ALTER TABLE %ls ADD %ls DOUBLE DEFAULT 0 ;";

// SQLite cannot bind table or column names as parameters, so they are formatted into the text.
// Arguments beyond the format's placeholders are ignored. The result is a temporary, so its
// c_str() lasts only until the end of the full expression, which is enough for a call to Run.
std::wstring Fmt(const wchar_t* format, const wchar_t* a, const wchar_t* b = nullptr, const wchar_t* c = nullptr)
{
    wchar_t buf[512];
    swprintf(buf, 512, format, a, b, c);
    return buf;
}

} // namespace

bool kivSchemaUpgrader_C::Run(const wchar_t* sql)
{
    uint8_t row = 0;
    if (!m_sql->Prepare(sql))
        return false;
    bool ok = m_sql->Step(row);
    // Needed after a failed step too: the wrapper still holds the handle then, and an open
    // statement could get in the way of later schema changes.
    m_sql->Finalize();
    return ok;
}

bool kivSchemaUpgrader_C::SetVersion(int32_t v)
{
    wchar_t buf[128];
    // The WHERE clause limits the change to summary rows whose fUserType is 0.
    swprintf(buf, 128, L"UPDATE %ls SET %ls=%d WHERE %ls=0", kSummary, L"fDBType", v, L"fUserType");
    return Run(buf);
}

bool kivSchemaUpgrader_C::InsertSummary(int32_t type, int32_t kind, const wchar_t* name)
{
    // No column list is given, so the summary table must have exactly five columns, in the order
    // bound below.
    std::wstring sql = Fmt(L"INSERT INTO %ls VALUES(?, ?, ?, ?, ?);", kSummary);
    uint8_t row = 0;
    if (!m_sql->Prepare(sql.c_str()))
        return false;
    m_sql->BindInt(1, type);
    m_sql->BindInt(2, kind);
    m_sql->BindInt(3, 0);
    m_sql->BindInt(4, 0);
    // The text is bound without a copy, so name must stay alive until the step has run; the
    // callers here pass literals.
    m_sql->BindText(5, name);
    bool ok = m_sql->Step(row);
    m_sql->Finalize();
    return ok;
}

bool kivSchemaUpgrader_C::CreateKindTable(const wchar_t* name, uint8_t kind)
{
    wchar_t buf[2048];
    // Nothing is run when the table manager cannot produce the text for this kind.
    if (!kivTableMgr_C::FormatCreateTable(buf, 2048, name, kind))
        return false;
    return Run(buf);
}

bool kivSchemaUpgrader_C::Upgrade(int32_t version)
{
    if (!m_sql || version < 9 || version > 15)
        return false;
    // Starts as false so that a call which runs no step does not count as a success. From version
    // 13 the loop runs Step(13), Step(14) and so on until kivSchemaVersion is reached.
    bool ok = false;
    for (int32_t v = version; v < kivSchemaVersion; ++v)
    {
        ok = Step(v);
        if (!ok)
            break;
    }
    return ok;
}

bool kivSchemaUpgrader_C::Step(int32_t from)
{
    switch (from)
    {
    case 9:
        return Step9To10();
    case 10:
        return Step10To11();
    case 11:
        return Step11To12();
    case 12:
    case 13:
    case 14:
    case 15:
        // These versions differ only by added columns, so one method serves them all; from 12 it
        // is asked for 13.
        return AppendColumnsStep(from + 1);
    default:
        return false;
    }
}

// Every step succeeds only when all of its statements do, and raises the
// version row last, so a step that fails part-way never reports success nor
// leaves a file claiming a version whose columns it lacks.
bool kivSchemaUpgrader_C::Step9To10()
{
    bool ok = false;
    int32_t n = 0;
    std::wstring sql = Fmt(L"SELECT COUNT(*) FROM %ls;", kSummary);
    if (m_sql->Prepare(sql.c_str()))
    {
        uint8_t row = 0;
        ok = m_sql->Step(row) && row;
        // Read before Finalize, because ColumnInt returns 0 once the statement is no longer in the
        // stepped state.
        n = m_sql->ColumnInt(1);
        m_sql->Finalize();
    }
    static const struct
    {
        int32_t kind;
        const wchar_t* name;
    } props[3] = {{17, L"PropInt"}, {18, L"PropDouble"}, {19, L"PropText"}};
    // The row count serves as the next free number. With 13 rows present the three entries get 13,
    // 14 and 15, and the step to version 12 carries on with its fixed 16 to 19.
    for (int i = 0; i < 3 && ok; ++i)
        ok = InsertSummary(n++, props[i].kind, props[i].name);
    if (ok)
        ok = CreateKindTable(L"PropInt", 17);
    if (ok)
        ok = CreateKindTable(L"PropDouble", 18);
    if (ok)
        ok = CreateKindTable(L"PropText", 19);
    if (ok)
        ok = Run(Fmt(kAlterIntSp, L"TypeD", L"fOrder").c_str());
    if (ok)
        ok = Run(Fmt(kAlterIntSp, L"Map", L"fOrder").c_str());
    static const wchar_t* const mapCols[4] = {L"fMapLevel", L"fMapGSize", L"fMapWidth", L"fMapHeight"};
    for (int i = 0; i < 4 && ok; ++i)
        ok = Run(Fmt(kAlterInt, L"Map", mapCols[i]).c_str());
    if (ok)
        ok = SetVersion(10);
    return ok;
}

bool kivSchemaUpgrader_C::Step10To11()
{
    // No default here, so existing rows read NULL. Adding a column that is already there is an
    // error in SQLite, so this step cannot be repeated on a file that has been through it.
    bool ok = Run(Fmt(L"ALTER TABLE %ls ADD %ls TEXT;", L"CP", L"fName").c_str());
    if (ok)
        ok = Run(Fmt(kAlterDoubleSp, L"POI", L"fRealLong").c_str());
    if (ok)
        ok = Run(Fmt(kAlterDoubleSp, L"POI", L"fRealLati").c_str());
    if (ok)
        ok = Run(Fmt(kAlterIntSp, L"WP", L"fPosX").c_str());
    if (ok)
        ok = Run(Fmt(kAlterIntSp, L"WP", L"fPosY").c_str());
    if (ok)
        ok = Run(Fmt(kAlterIntSp, L"Map", L"fMapGlobal").c_str());
    static const wchar_t* const corners[8] = {L"fMapLBLong", L"fMapLBLati", L"fMapLULong", L"fMapLULati",
                                              L"fMapRULong", L"fMapRULati", L"fMapRBLong", L"fMapRBLati"};
    for (int i = 0; i < 8 && ok; ++i)
        ok = Run(Fmt(kAlterDoubleSp, L"Map", corners[i]).c_str());
    if (ok)
        ok = SetVersion(11);
    return ok;
}

// The version-11 layouts of WP and Line are not known in full, so rows are
// carried over by column name, in identifier order; columns the old table
// lacks read 0 (numbers) or NULL (texts). References into the tables that
// only appear at version 12 (GPS log samples, view points) cannot exist yet
// and are set to 0.
bool kivSchemaUpgrader_C::TableColumns(const wchar_t* table, std::vector<Column_S>& out)
{
    out.clear();
    std::wstring sql = Fmt(L"PRAGMA table_info(%ls);", table);
    if (!m_sql->Prepare(sql.c_str()))
        return false;
    uint8_t row = 0;
    bool ok;
    // The loop ends with ok true when the rows run out and false when a step fails. A table that
    // does not exist gives no rows, hence true with an empty list, which RebuildTable then rejects
    // for lack of fID.
    while ((ok = m_sql->Step(row)) && row)
    {
        const wchar_t* name = m_sql->ColumnText(2);
        const wchar_t* type = m_sql->ColumnText(3);
        Column_S c;
        c.name = name ? name : L"";
        c.numeric = type && (wcsstr(type, L"INT") || wcsstr(type, L"DOUBLE"));
        out.push_back(c);
    }
    m_sql->Finalize();
    return ok;
}

bool kivSchemaUpgrader_C::RebuildTable(const wchar_t* table, const wchar_t* createSql)
{
    std::vector<Column_S> oldCols, newCols;
    // The old columns must be read before the rename, while the table still has this name.
    if (!TableColumns(table, oldCols))
        return false;
    auto has = [&](const std::wstring& c)
    {
        // Compared without regard to case, as SQLite treats column names.
        for (auto& o : oldCols)
            if (_wcsicmp(o.name.c_str(), c.c_str()) == 0)
                return true;
        return false;
    };
    // Checked before anything is changed; fID is also needed for the ordering of the copy.
    if (!has(L"fID") || !has(L"fZero"))
        return false;

    static const wchar_t* const unborn[] = {L"fGPSLogID", L"fVPID", L"fStartID", L"fEndID"};
    auto isUnborn = [&](const std::wstring& c)
    {
        for (auto u : unborn)
            if (c == u)
                return true;
        return false;
    };

    // The rename frees the name for the new layout while the old rows stay readable.
    std::wstring oldName = std::wstring(L"kivOld_") + table;
    if (!Run((L"ALTER TABLE " + std::wstring(table) + L" RENAME TO " + oldName + L";").c_str()))
        return false;
    if (!Run(createSql) || !TableColumns(table, newCols))
        return false;

    std::wstring into = L"INSERT INTO " + std::wstring(table) + L" (";
    std::wstring from = L" SELECT ";
    // Both lists grow in step, so each target column has one source expression. For an old WP
    // without fAltitude, the column list gets fAltitude and the SELECT gets 0 at the same
    // position, while fGPSLogID gets 0 even if the old table has it.
    for (size_t i = 0; i < newCols.size(); ++i)
    {
        const Column_S& c = newCols[i];
        if (i)
        {
            into += L", ";
            from += L", ";
        }
        into += c.name;
        if (isUnborn(c.name))
            from += L"0";
        else if (has(c.name))
            from += c.name;
        else
            from += c.numeric ? L"0" : L"NULL";
    }
    std::wstring sql = into + L")" + from + L" FROM " + oldName + L" ORDER BY fID;";
    if (!Run(sql.c_str()))
        return false;
    return Run((L"DROP TABLE " + oldName + L";").c_str());
}

bool kivSchemaUpgrader_C::Step11To12()
{
    // Waypoints with the version-12 layout; the columns of later versions are
    // appended by the following steps.
    static const wchar_t kWP12[] = L"CREATE TABLE WP (fID INT PRIMARY KEY, fZero INT, fParentID INT, fNextID INT, "
                                   L"fGPSLogID INT, fMapID INT, fPosX INT, fPosY INT, fLongitude DOUBLE, "
                                   L"fLatitude DOUBLE, fAltitude DOUBLE, fOrder INT);";
    // Spelled out in its version-12 form because the step to 14 adds the fGSensor columns, which
    // would fail if they were already present.
    static const wchar_t kGPSLog12[] = L"CREATE TABLE GPSLog (fID INT PRIMARY KEY, fZero INT, fGPSTime1 INT, "
                                       L"fGPSTime2 INT, fGPSSpeed DOUBLE);";
    wchar_t lineSql[2048];
    // Line takes the table manager's layout for kind 9, as no later step here adds columns to it.
    bool ok = kivTableMgr_C::FormatCreateTable(lineSql, 2048, L"Line", 9);
    if (ok)
        ok = RebuildTable(L"WP", kWP12);
    if (ok)
        ok = RebuildTable(L"Line", lineSql);
    if (ok)
        ok = InsertSummary(16, 20, L"VP");
    if (ok)
        ok = InsertSummary(17, 21, L"GPSLog");
    if (ok)
        ok = InsertSummary(18, 22, L"VStyle");
    if (ok)
        ok = InsertSummary(19, 4, L"VSTag");
    if (ok)
        ok = CreateKindTable(L"VP", 20);
    if (ok)
        ok = Run(kGPSLog12);
    if (ok)
        ok = CreateKindTable(L"VStyle", 22);
    if (ok)
        ok = CreateKindTable(L"VSTag", 4);
    if (ok)
        ok = Run(Fmt(kAlterDoubleSp, L"POI", L"fAltitude").c_str());
    // Existing TypeD rows read 9 in this column, whereas the ValD column of the same name starts
    // at 0.
    if (ok)
        ok = Run(Fmt(L"ALTER TABLE %ls ADD %ls INT DEFAULT 9 ;", L"TypeD", L"fUserFlag").c_str());
    if (ok)
        ok = Run(Fmt(kAlterIntSp, L"TypeD", L"fVStyleID").c_str());
    if (ok)
        ok = Run(Fmt(kAlterIntSp, L"ValD", L"fUserFlag").c_str());
    for (const wchar_t* t : {L"TagD", L"FileD"})
    {
        if (ok)
            ok = Run(Fmt(L"ALTER TABLE %ls ADD %ls VARCHAR(256) ;", t, L"fDescription").c_str());
        if (ok)
            ok = Run(Fmt(L"ALTER TABLE %ls ADD %ls TEXT ;", t, L"fUserText").c_str());
    }
    if (ok)
        ok = SetVersion(12);
    return ok;
}

bool kivSchemaUpgrader_C::AppendColumnsStep(int32_t to)
{
    // Each list ends with nullptr, which stops the loop below; a column added without keeping it
    // last would be read past the end.
    static const wchar_t* const wp13[] = {L"fTemperature", L"fMBar", L"fBPM", L"fRPM", nullptr};
    static const wchar_t* const gps14[] = {L"fGSensorX", L"fGSensorY", L"fGSensorZ", nullptr};
    static const wchar_t* const wp15[] = {L"fMBarAlti", nullptr};
    static const wchar_t* const wp16[] = {L"fRPMSpeed", nullptr};
    const wchar_t* table = L"WP";
    const wchar_t* const* cols = nullptr;
    switch (to)
    {
    case 13:
        cols = wp13;
        break;
    case 14:
        cols = gps14;
        table = L"GPSLog";
        break;
    case 15:
        cols = wp15;
        break;
    case 16:
        cols = wp16;
        break;
    default:
        return false;
    }
    bool ok = true;
    // For version 13 this runs four ALTER statements on WP, and only then is the version raised.
    for (int i = 0; cols[i] && ok; ++i)
        ok = Run(Fmt(kAlterDoubleSp, table, cols[i]).c_str());
    if (ok)
        ok = SetVersion(to);
    return ok;
}
