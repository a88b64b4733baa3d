// Schema upgrades of hand-made store files of every version 9..15 (and 0).
#include "StoreFixtures.h"
#include "kivSQLite.h"
#include "kivSchemaUpgrader.h"

using namespace sqltest;

namespace
{

// Runs the upgrader over a file inside one transaction, as the table manager
// does, and commits when it succeeded.
bool UpgradeFile(const std::wstring& path, int version)
{
    kivSQLite_C sql;
    uint8_t isNew = 0;
    if (!sql.Open(path.c_str(), isNew))
        return false;
    sql.Transaction(true);
    kivSchemaUpgrader_C up(&sql);
    bool ok = up.Upgrade(version);
    if (ok)
        sql.Transaction(false);
    else
        sql.Rollback();
    sql.Close();
    return ok;
}

class UpgradeFromVersion : public ::testing::TestWithParam<int>
{
};

TEST_P(UpgradeFromVersion, EndsWithTheCurrentLayoutAndKeepsRows)
{
    const int version = GetParam();
    const int v = version == 0 ? 9 : version;
    TempDir dir;
    std::wstring path = dir.File(L"old.poi");
    MakeStore(path, version);
    ASSERT_TRUE(UpgradeFile(path, v));

    RawDb db(path);
    for (const TableSpec& t : Types())
        EXPECT_EQ(db.Columns(t.name), Expected16(t.name)) << t.name << " from " << version;

    // Summary: version row, then all 19 types in order with their kinds.
    std::vector<std::string> summary = db.Rows("SELECT * FROM NV_KIVLib");
    ASSERT_EQ(summary.size(), 20u);
    EXPECT_EQ(summary[0], "0|16|0|0|NULL");
    for (const TableSpec& t : Types())
    {
        int rows = FixtureRows(t.name);
        if (t.type >= 13 && t.type <= 15 && v < 10)
            rows = 0; // the attribute tables came with the upgrade
        if (t.type >= 16 && v < 12)
            rows = 0;
        int freeNo = std::string(t.name) == "TypeD" ? 1 : 0;
        EXPECT_EQ(summary[t.type], std::to_string(t.type) + "|" + std::to_string(t.kind) + "|" + std::to_string(rows) +
                                       "|" + std::to_string(freeNo) + "|" + t.name);
    }

    // Rows kept, added columns at their defaults: fUserFlag of types that
    // existed before 12 reads 9, other numbers 0, texts NULL.
    std::string added = std::string(v < 10 ? "0" : "NULL") + "|" + (v < 12 ? "9|0" : "NULL|NULL");
    EXPECT_EQ(db.Rows("SELECT fID, fZero, fName, fOrder, fUserFlag, fVStyleID FROM TypeD"),
              (std::vector<std::string>{"1|0|Places|" + added, "2|1|NULL|" + added}));
    if (v < 12)
    {
        EXPECT_EQ(db.One("SELECT fName, fObjType, fDescription, fUserText FROM TagD"), "O'Hara|3|NULL|NULL");
        EXPECT_EQ(db.One("SELECT fRealLong, fRealLati, fAltitude FROM POI"), v < 11 ? "0.0|0.0|0.0" : "NULL|NULL|0.0");
    }
    if (v < 10)
    {
        EXPECT_EQ(db.One("SELECT fOrder, fMapLevel, fMapGSize, fMapWidth, fMapHeight, fMapGlobal, "
                         "fMapLBLong, fMapLBLati, fMapLULong, fMapLULati, fMapRULong, fMapRULati, "
                         "fMapRBLong, fMapRBLati FROM Map"),
                  "0|0|0|0|0|0|0.0|0.0|0.0|0.0|0.0|0.0|0.0|0.0");
    }
    EXPECT_EQ(db.One("SELECT fName, fParentID, fPosX, fPosY FROM CP"), "NULL|1|5|6");

    // Waypoints in identifier order, every value where the old table had it.
    EXPECT_EQ(db.Rows("SELECT fID, fParentID, fNextID, fGPSLogID, fMapID, fLongitude, "
                      "fAltitude, fOrder, ifnull(fTemperature, 'NULL'), ifnull(fRPMSpeed, 'NULL') "
                      "FROM WP"),
              (std::vector<std::string>{"1|1|2|" + std::string(v < 12 ? "0" : "NULL") + "|1|8.1|410.0|1|" +
                                            (v < 13 ? "0.0" : "NULL") + "|" + (v < 16 ? "0.0" : "NULL"),
                                        "2|1|3|" + std::string(v < 12 ? "0" : "NULL") + "|1|8.2|400.0|2|" +
                                            (v < 13 ? "0.0" : "NULL") + "|" + (v < 16 ? "0.0" : "NULL"),
                                        "3|1|0|" + std::string(v < 12 ? "0" : "NULL") + "|1|8.3|420.0|3|" +
                                            (v < 13 ? "0.0" : "NULL") + "|" + (v < 16 ? "0.0" : "NULL")}));
    EXPECT_EQ(db.One("SELECT fName, fTypeID, fIsGroup, fVPID, fStartID, fEndID, f1stWPID, "
                     "fLstWPID, fMapID FROM Line"),
              v < 12 ? "Trip|1|0|0|0|0|1|3|1" : "Trip|1|0|NULL|NULL|NULL|1|3|1");
    if (v < 12)
    {
        EXPECT_EQ(db.One("SELECT fPosX, fPosY FROM WP WHERE fID=2"), "0|0");
    }
    // No helper table is left behind.
    EXPECT_EQ(db.One("SELECT COUNT(*) FROM sqlite_master WHERE name LIKE 'kivOld%'"), "0");
}

INSTANTIATE_TEST_SUITE_P(Versions, UpgradeFromVersion, ::testing::Values(0, 9, 10, 11, 12, 13, 14, 15));

TEST(SchemaUpgrader, RefusesVersionsOutsideNineToFifteen)
{
    TempDir dir;
    std::wstring path = dir.File(L"s.poi");
    MakeStore(path, 16);
    kivSQLite_C sql;
    uint8_t isNew = 0;
    ASSERT_TRUE(sql.Open(path.c_str(), isNew));
    kivSchemaUpgrader_C up(&sql);
    for (int v : {-1, 0, 1, 8, 16, 17})
        EXPECT_FALSE(up.Upgrade(v)) << v;
}

TEST(SchemaUpgrader, LastStepOnlyAppendsWheelSpeed)
{
    TempDir dir;
    std::wstring path = dir.File(L"s.poi");
    MakeStore(path, 15);
    std::vector<std::string> before;
    {
        RawDb db(path);
        before = db.Columns("WP");
    }
    ASSERT_TRUE(UpgradeFile(path, 15));
    RawDb db(path);
    before.push_back("fRPMSpeed DOUBLE");
    EXPECT_EQ(db.Columns("WP"), before);
    EXPECT_EQ(db.One("SELECT fDBType FROM NV_KIVLib WHERE fUserType=0"), "16");
}

// A step that fails part-way leaves the version it started from: the version
// row is raised only after the step's columns exist.
TEST(SchemaUpgrader, FailedStepKeepsItsVersion)
{
    for (int from : {9, 10, 11, 12})
    {
        TempDir dir;
        std::wstring path = dir.File(L"s.poi");
        MakeStore(path, from);
        {
            RawDb db(path);
            // The last table each step touches is missing.
            const char* drop = from == 9 ? "Map" : from == 10 ? "WP" : from == 11 ? "FileD" : "WP";
            ASSERT_EQ(db.Exec(std::string("DROP TABLE ") + drop), "");
        }
        kivSQLite_C sql;
        uint8_t isNew = 0;
        ASSERT_TRUE(sql.Open(path.c_str(), isNew));
        kivSchemaUpgrader_C up(&sql);
        EXPECT_FALSE(up.Step(from)) << from;
        sql.Close(); // nothing rolled back here: the statements were autocommitted
        RawDb db(path);
        EXPECT_EQ(db.One("SELECT fDBType FROM NV_KIVLib WHERE fUserType=0"), std::to_string(from)) << from;
    }
}

TEST(SchemaUpgrader, VersionElevenWithoutLineTableFails)
{
    TempDir dir;
    std::wstring path = dir.File(L"s.poi");
    MakeStore(path, 11);
    {
        RawDb db(path);
        ASSERT_EQ(db.Exec("DROP TABLE Line"), "");
    }
    EXPECT_FALSE(UpgradeFile(path, 11));
    RawDb db(path);
    // Rolled back by the caller: the file is the version-11 file it was.
    EXPECT_EQ(db.One("SELECT fDBType FROM NV_KIVLib WHERE fUserType=0"), "11");
    EXPECT_EQ(db.Columns("WP").size(), 11u);
    EXPECT_EQ(db.One("SELECT COUNT(*) FROM sqlite_master WHERE name LIKE 'kivOld%'"), "0");
}

} // namespace
