// The store file layout as the tests expect it (schema 16), and store files
// of the older schema versions 9..15 built by hand from the same layouts.
#pragma once

#include "SqlTestUtil.h"

#include <map>
#include <string>
#include <vector>

namespace sqltest
{

// One object type and its table. MakeStore writes these fields into the type's row in NV_KIVLib.
struct TableSpec
{
    // Goes into fUserType. Values start at 1, since 0 marks the version row.
    int type;
    // Goes into fDBType. It is not unique: NTag, FTag and VSTag share kind 4.
    int kind;
    const char* name;
};

// The 19 object types in type-table order.
inline const std::vector<TableSpec>& Types()
{
    // Keep the entries in type order without gaps. MakeStore writes the summary rows in this order
    // after the version row, and the upgrade test finds the row of type n at index n, so Line (11)
    // must be the twelfth row.
    static const std::vector<TableSpec> t = {
        {1, 1, "TypeD"}, {2, 2, "TagD"},     {3, 2, "FileD"},     {4, 3, "ValD"},         {5, 4, "NTag"},
        {6, 4, "FTag"},  {7, 5, "Val"},      {8, 6, "CP"},        {9, 7, "POI"},          {10, 8, "WP"},
        {11, 9, "Line"}, {12, 16, "Map"},    {13, 17, "PropInt"}, {14, 18, "PropDouble"}, {15, 19, "PropText"},
        {16, 20, "VP"},  {17, 21, "GPSLog"}, {18, 22, "VStyle"},  {19, 4, "VSTag"},
    };
    return t;
}

// One column of a table. CreateSql uses all three fields, while Expected16 uses only the name and
// the type.
struct Col
{
    const char* name;
    // Pasted as it stands into CREATE TABLE, so it may carry a DEFAULT clause, as in OldWP.
    const char* type;
    int since; // schema version that brought the column
};

// Columns after fID and fZero of every table at schema 16, with the version
// each came with. WP and Line have other layouts below version 12 (below).
inline const std::map<std::string, std::vector<Col>>& Layout16()
{
    // Order matters, as the tests compare columns by position. Within each table the versions
    // never go down, so leaving out newer columns gives a leading part of the full list. Map, for
    // example, has 4 of these columns at version 9, 9 at version 10 and all 18 from version 11. A
    // new column belongs at the end of its table, with the version that adds it.
    static const std::map<std::string, std::vector<Col>> m = {
        {"TypeD",
         {{"fName", "VARCHAR(256)", 9},
          {"fIcon", "VARCHAR(256)", 9},
          {"fParentID", "INT", 9},
          {"fValID", "INT", 9},
          {"fOrder", "INT", 10},
          {"fUserFlag", "INT", 12},
          {"fVStyleID", "INT", 12}}},
        {"TagD",
         {{"fName", "VARCHAR(256)", 9},
          {"fObjType", "INT", 9},
          {"fDescription", "VARCHAR(256)", 12},
          {"fUserText", "TEXT", 12}}},
        {"FileD",
         {{"fName", "VARCHAR(256)", 9},
          {"fObjType", "INT", 9},
          {"fDescription", "VARCHAR(256)", 12},
          {"fUserText", "TEXT", 12}}},
        {"ValD",
         {{"fName", "VARCHAR(256)", 9},
          {"fParentID", "INT", 9},
          {"fObjType", "INT", 9},
          {"fNextID", "INT", 9},
          {"fPrevID", "INT", 9},
          {"fUserFlag", "INT", 12}}},
        {"NTag", {{"fStartType", "INT", 9}, {"fStartID", "INT", 9}, {"fEndType", "INT", 9}, {"fEndID", "INT", 9}}},
        {"FTag", {{"fStartType", "INT", 9}, {"fStartID", "INT", 9}, {"fEndType", "INT", 9}, {"fEndID", "INT", 9}}},
        {"Val",
         {{"fStartType", "INT", 9},
          {"fStartID", "INT", 9},
          {"fEndType", "INT", 9},
          {"fEndID", "INT", 9},
          {"fValue", "TEXT", 9}}},
        {"CP",
         {{"fParentID", "INT", 9},
          {"fPosX", "INT", 9},
          {"fPosY", "INT", 9},
          {"fLongitude", "DOUBLE", 9},
          {"fLatitude", "DOUBLE", 9},
          {"fName", "TEXT", 11}}},
        {"POI",
         {{"fName", "VARCHAR(128)", 9},
          {"fTypeID", "INT", 9},
          {"fMapID", "INT", 9},
          {"fLongitude", "DOUBLE", 9},
          {"fLatitude", "DOUBLE", 9},
          {"fRealLong", "DOUBLE", 11},
          {"fRealLati", "DOUBLE", 11},
          {"fAltitude", "DOUBLE", 12}}},
        {"WP",
         {{"fParentID", "INT", 12},
          {"fNextID", "INT", 12},
          {"fGPSLogID", "INT", 12},
          {"fMapID", "INT", 12},
          {"fPosX", "INT", 12},
          {"fPosY", "INT", 12},
          {"fLongitude", "DOUBLE", 12},
          {"fLatitude", "DOUBLE", 12},
          {"fAltitude", "DOUBLE", 12},
          {"fOrder", "INT", 12},
          {"fTemperature", "DOUBLE", 13},
          {"fMBar", "DOUBLE", 13},
          {"fBPM", "DOUBLE", 13},
          {"fRPM", "DOUBLE", 13},
          {"fMBarAlti", "DOUBLE", 15},
          {"fRPMSpeed", "DOUBLE", 16}}},
        {"Line",
         {{"fName", "VARCHAR(256)", 12},
          {"fTypeID", "INT", 12},
          {"fIsGroup", "INT", 12},
          {"fParentID", "INT", 12},
          {"fVPID", "INT", 12},
          {"fStartID", "INT", 12},
          {"fEndID", "INT", 12},
          {"f1stWPID", "INT", 12},
          {"fLstWPID", "INT", 12},
          {"fMapID", "INT", 12}}},
        {"Map",
         {{"fName", "VARCHAR(256)", 9},
          {"fFile", "VARCHAR(256)", 9},
          {"fParentID", "INT", 9},
          {"fBeCal", "INT", 9},
          {"fOrder", "INT", 10},
          {"fMapLevel", "INT", 10},
          {"fMapGSize", "INT", 10},
          {"fMapWidth", "INT", 10},
          {"fMapHeight", "INT", 10},
          {"fMapGlobal", "INT", 11},
          {"fMapLBLong", "DOUBLE", 11},
          {"fMapLBLati", "DOUBLE", 11},
          {"fMapLULong", "DOUBLE", 11},
          {"fMapLULati", "DOUBLE", 11},
          {"fMapRULong", "DOUBLE", 11},
          {"fMapRULati", "DOUBLE", 11},
          {"fMapRBLong", "DOUBLE", 11},
          {"fMapRBLati", "DOUBLE", 11}}},
        {"PropInt",
         {{"fName", "VARCHAR(256)", 10},
          {"fObjType", "INT", 10},
          {"fObjID", "INT", 10},
          {"fUserFlag", "INT", 10},
          {"fValue", "INT", 10}}},
        {"PropDouble",
         {{"fName", "VARCHAR(256)", 10},
          {"fObjType", "INT", 10},
          {"fObjID", "INT", 10},
          {"fUserFlag", "INT", 10},
          {"fValue", "DOUBLE", 10}}},
        {"PropText",
         {{"fName", "VARCHAR(256)", 10},
          {"fObjType", "INT", 10},
          {"fObjID", "INT", 10},
          {"fUserFlag", "INT", 10},
          {"fValue", "TEXT", 10}}},
        {"VP",
         {{"fName", "VARCHAR(128)", 12},
          {"fTypeID", "INT", 12},
          {"fParentID", "INT", 12},
          {"fPOIID", "INT", 12},
          {"fWPID", "INT", 12},
          {"fVPID", "INT", 12},
          {"fOrder", "INT", 12}}},
        {"GPSLog",
         {{"fGPSTime1", "INT", 12},
          {"fGPSTime2", "INT", 12},
          {"fGPSSpeed", "DOUBLE", 12},
          {"fGSensorX", "DOUBLE", 14},
          {"fGSensorY", "DOUBLE", 14},
          {"fGSensorZ", "DOUBLE", 14}}},
        {"VStyle",
         {{"fName", "VARCHAR(256)", 12},
          {"fVSDefineType", "INT", 12},
          {"fVSStyleType", "INT", 12},
          {"fVSPattern", "INT", 12},
          {"fVSWidth", "INT", 12},
          {"fVSHeight", "INT", 12},
          {"fVSFColor", "INT", 12},
          {"fVSBColor", "INT", 12},
          {"fVSOColor", "INT", 12},
          {"fVSFontSize", "INT", 12},
          {"fVSFontName", "VARCHAR(128)", 12},
          {"fVSPatternName", "VARCHAR(128)", 12},
          {"fVSIconName", "VARCHAR(128)", 12}}},
        {"VSTag", {{"fStartType", "INT", 12}, {"fStartID", "INT", 12}, {"fEndType", "INT", 12}, {"fEndID", "INT", 12}}},
    };
    return m;
}

// Expected PRAGMA table_info of a table at schema 16: "name TYPE" per column.
inline std::vector<std::string> Expected16(const std::string& table)
{
    // CreateSql puts these two first in every table. The type reads plain INT because table_info
    // reports the primary key in a separate field.
    std::vector<std::string> out = {"fID INT", "fZero INT"};
    // No filter by version is needed, since no column is newer than 16. An unknown table name
    // makes at() throw.
    for (const Col& c : Layout16().at(table))
        out.push_back(std::string(c.name) + " " + c.type);
    return out;
}

// Waypoints and lines before version 12, as these tests assume them: the
// columns of the version-12 layouts that exist without the tables that only
// came at 12 (GPS log samples, view points), in another order, and fPosX and
// fPosY appended by step 10 to 11.
inline std::vector<Col> OldWP(int version)
{
    // With fID and fZero this makes 9 columns at versions 9 and 10, and 11 at version 11, the
    // number the test of a missing Line table expects after its rollback.
    std::vector<Col> c = {{"fParentID", "INT", 9},     {"fNextID", "INT", 9},      {"fMapID", "INT", 9},
                          {"fLongitude", "DOUBLE", 9}, {"fLatitude", "DOUBLE", 9}, {"fAltitude", "DOUBLE", 9},
                          {"fOrder", "INT", 9}};
    if (version >= 11)
    {
        // MakeStore does not set these two in its waypoint rows, so the default fills in 0. The
        // upgrade test then reads "0|0" from every version below 12.
        c.push_back({"fPosX", "INT DEFAULT 0", 11});
        c.push_back({"fPosY", "INT DEFAULT 0", 11});
    }
    return c;
}

// Seven of the ten version-12 columns; fVPID, fStartID and fEndID are absent. All are marked 9, so
// CreateSql keeps them at every older version.
inline std::vector<Col> OldLine()
{
    return {{"fName", "VARCHAR(256)", 9}, {"fTypeID", "INT", 9},  {"fIsGroup", "INT", 9}, {"fParentID", "INT", 9},
            {"f1stWPID", "INT", 9},       {"fLstWPID", "INT", 9}, {"fMapID", "INT", 9}};
}

inline std::string CreateSql(const std::string& table, const std::vector<Col>& cols, int version)
{
    // In SQLite only INTEGER PRIMARY KEY makes a column the rowid. With INT, fID is an ordinary
    // column with a unique index, and a plain scan returns rows in the order of insertion. The
    // out-of-order waypoints in MakeStore depend on this.
    std::string s = "CREATE TABLE " + table + " (fID INT PRIMARY KEY, fZero INT";
    // For CP at version 10 this writes the five columns marked 9 and leaves out fName, which is
    // marked 11.
    for (const Col& c : cols)
        if (c.since <= version)
            s += std::string(", ") + c.name + " " + c.type;
    return s + ");";
}

// Number of rows each fixture puts into a table.
inline int FixtureRows(const std::string& table)
{
    // Keep these counts in step with the INSERT statements in MakeStore, which also writes them to
    // fObjNo. The counts ignore the version: PropText gives 1 even for version 9, where the table
    // does not exist, so a caller has to correct for that as the upgrade test does.
    static const std::map<std::string, int> n = {
        {"TypeD", 2}, {"TagD", 1}, {"Map", 1}, {"POI", 1}, {"CP", 1}, {"WP", 3}, {"Line", 1}, {"PropText", 1},
    };
    auto it = n.find(table);
    return it == n.end() ? 0 : it->second;
}

// A store file of the given schema version (9..16; 0 writes a version-9
// file whose version row reads 0) with a few rows in the tables that
// existed then.
inline void MakeStore(const std::wstring& path, int version)
{
    // v picks the tables and columns, while version is what the version row stores. They differ
    // only for 0, which gets the version-9 layout.
    int v = version == 0 ? 9 : version;
    RawDb db(path);
    ASSERT_TRUE(db.ok());
    // Everything runs as one transaction. If a statement fails, sqlite3_exec stops before COMMIT,
    // and closing the connection rolls the rest back, so no half-built store is left. The path
    // should name a new file, because CREATE TABLE fails on a table that is already there.
    std::string sql = "BEGIN;"
                      "CREATE TABLE NV_KIVLib (fUserType INT, fDBType INT, fObjNo INT, fObjFreeNo INT, "
                      "fTypeName VARCHAR(128));";
    // This must be the first row inserted: the upgrade test reads the table without ORDER BY and
    // expects the version row at index 0. The version is in fDBType, the column that holds the
    // kind in the other rows.
    sql += "INSERT INTO NV_KIVLib VALUES(0, " + std::to_string(version) + ", 0, 0, NULL);";
    for (const TableSpec& t : Types())
    {
        // Types 1 to 12 exist at every version, 13 to 15 from version 10 and 16 to 19 from version
        // 12. Version 9 therefore gets 12 tables, versions 10 and 11 get 15, and later ones all
        // 19. This has to agree with the versions in Layout16.
        bool exists = t.type <= 12 || (t.type <= 15 && v >= 10) || v >= 12;
        if (!exists)
            continue;
        std::string name = t.name;
        int rows = FixtureRows(name);
        // TypeD is the one table whose fixture holds a row with fZero set to 1, its row 2. The
        // upgrade test expects the same number in the summary afterwards.
        int freeNo = name == "TypeD" ? 1 : 0;
        sql += "INSERT INTO NV_KIVLib VALUES(" + std::to_string(t.type) + ", " + std::to_string(t.kind) + ", " +
               std::to_string(rows) + ", " + std::to_string(freeNo) + ", '" + name + "');";
        // Layout16 marks every WP and Line column 12 or later, so below 12 CreateSql would leave
        // only fID and fZero. The older layouts replace them for that reason.
        std::vector<Col> cols = Layout16().at(name);
        if (name == "WP" && v < 12)
            cols = OldWP(v);
        else if (name == "Line" && v < 12)
            cols = OldLine();
        sql += CreateSql(name, cols, v);
    }
    // Rows; the fixed columns exist at every version.
    sql += "INSERT INTO TypeD (fID, fZero, fName, fIcon, fParentID, fValID) "
           "VALUES(1, 0, 'Places', 'pin.ico', 0, 0), (2, 1, NULL, NULL, 0, 0);";
    // The doubled quote is SQL escaping; the stored name is O'Hara. The upgrade test reads it back
    // to see that such a text survives.
    sql += "INSERT INTO TagD (fID, fZero, fName, fObjType) VALUES(1, 0, 'O''Hara', 3);";
    sql += "INSERT INTO Map (fID, fZero, fName, fFile, fParentID, fBeCal) "
           "VALUES(1, 0, 'GLOBAL', NULL, 0, 1);";
    // The columns left out here stay NULL if the table already has them. That is why the upgrade
    // test expects fRealLong to be NULL from version 11, but 0.0 from version 9 or 10, where the
    // upgrade adds it.
    sql += "INSERT INTO POI (fID, fZero, fName, fTypeID, fMapID, fLongitude, fLatitude) "
           "VALUES(1, 0, 'Home', 1, 1, 12, 34);";
    sql += "INSERT INTO CP (fID, fZero, fParentID, fPosX, fPosY, fLongitude, fLatitude) "
           "VALUES(1, 0, 1, 5, 6, 7.5, 8.5);";
    // Old waypoint tables are written out of identifier order: the upgrade
    // that rebuilds them must not keep that.
    sql += "INSERT INTO WP (fID, fZero, fParentID, fNextID, fMapID, fLongitude, fLatitude, "
           "fAltitude, fOrder) VALUES";
    // Below 12 waypoint 2 goes in before 1. From 12 on the rows are written in order, since the
    // upgrade test reads WP without ORDER BY and expects 1, 2, 3 for every version. Both branches
    // end in a comma because row 3 follows.
    sql += v < 12 ? "(2, 0, 1, 3, 1, 8.2, 47.2, 400, 2), (1, 0, 1, 2, 1, 8.1, 47.1, 410, 1), "
                  : "(1, 0, 1, 2, 1, 8.1, 47.1, 410, 1), (2, 0, 1, 3, 1, 8.2, 47.2, 400, 2), ";
    // The rows form the chain 1, 2, 3 through fNextID, and 0 ends it. The Line row below names 1
    // as its first waypoint and 3 as its last, so change them together.
    sql += "(3, 0, 1, 0, 1, 8.3, 47.3, 420, 3);";
    sql += "INSERT INTO Line (fID, fZero, fName, fTypeID, fIsGroup, fParentID, f1stWPID, "
           "fLstWPID, fMapID) VALUES(1, 0, 'Trip', 1, 0, 0, 1, 3, 1);";
    // Version 9 has no PropText table, and an INSERT into it would make the whole batch fail. The
    // row belongs to object type 9, which is POI in Types, with identifier 1, the POI added above.
    if (v >= 10)
        sql += "INSERT INTO PropText (fID, fZero, fName, fObjType, fObjID, fUserFlag, fValue) "
               "VALUES(1, 0, 'kivAnnotate', 9, 1, 0, 'note');";
    sql += "COMMIT;";
    // Exec returns "" on success, so a failure shows SQLite's message. The connection closes when
    // db goes out of scope, leaving the file free for the code under test.
    ASSERT_EQ(db.Exec(sql), "");
}

} // namespace sqltest
