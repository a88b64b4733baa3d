// The table manager over real store files: the layout of a new file, loading,
// row writes and summary rows, upgrades through open, refused files left
// untouched.
#include "StoreFixtures.h"
#include "kivDB.h"
#include "kivObj.h"
#include "kivObjTable.h"
#include "kivTableMgr.h"

#include <algorithm>
#include <cstring>
#include <cwchar>

using namespace sqltest;

namespace
{

std::vector<std::string> TableNames(RawDb& db)
{
    return db.Rows("SELECT name FROM sqlite_master WHERE type='table' ORDER BY name");
}

kivPOI_C* NewPOI(kivDB_C& db, const wchar_t* name, int x = 1, int y = 2, double lon = 8.5, double lat = 47.25)
{
    return db.CreatePOI(kivTypePOI, name, kivPoint_C(x, y), kivGeoPoint_C(lon, lat, 400.0), nullptr, nullptr, 0);
}

TEST(TableLayout, FieldsOfEveryKindFollowTheColumns)
{
    for (int kind = 0; kind <= 25; ++kind)
    {
        int nc = 0, nf = 0;
        const kivColumn_S* cols = kivTableMgr_C::Columns((uint8_t)kind, nc);
        const kivField_S* fields = kivGetKindFields((uint8_t)kind, nf);
        ASSERT_EQ(nc, nf) << "kind " << kind;
        ASSERT_EQ(cols == nullptr, fields == nullptr) << "kind " << kind;
        for (int i = 0; i < nc; ++i)
        {
            EXPECT_STREQ(cols[i].name, fields[i].column) << "kind " << kind;
            bool text = kivTableMgr_C::IsTextType(cols[i].type);
            EXPECT_EQ(text, fields[i].type == kivFieldText) << Narrow(cols[i].name);
            if (!text)
            {
                EXPECT_EQ(cols[i].type == kivSqlDouble, fields[i].type == kivFieldDouble) << Narrow(cols[i].name);
            }
        }
    }
}

TEST(TableMgr, NewFileHasTheSummaryAndNineteenEmptyTables)
{
    TempDir dir;
    std::wstring path = dir.File(L"nvuser.poi");
    {
        kivDB_C db;
        ASSERT_TRUE(db.Open(kivObjTypeTable, path.c_str(), nullptr));
        kivTableMgr_C* tm = db.GetTableMgr();
        EXPECT_EQ(tm->GetTypeCount(), 19u);
        EXPECT_EQ(tm->KindOf(kivTypeVSTag), 4);
        EXPECT_EQ(tm->KindOf(20), 0); // not a type: no kind
        EXPECT_EQ(tm->NameOf(0), nullptr);
        EXPECT_STREQ(tm->NameOf(kivTypeGPSLog), L"GPSLog");
        EXPECT_TRUE(tm->InTransaction());
    }
    RawDb raw(path);
    std::vector<std::string> names = {"NV_KIVLib"};
    for (const TableSpec& t : Types())
        names.push_back(t.name);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(TableNames(raw), names);
    EXPECT_EQ(raw.Columns("NV_KIVLib"), (std::vector<std::string>{"fUserType INT", "fDBType INT", "fObjNo INT",
                                                                  "fObjFreeNo INT", "fTypeName VARCHAR(128)"}));
    for (const TableSpec& t : Types())
    {
        EXPECT_EQ(raw.Columns(t.name), Expected16(t.name)) << t.name;
        EXPECT_EQ(raw.One(std::string("SELECT COUNT(*) FROM ") + t.name), "0") << t.name;
        // The identifier is declared INT PRIMARY KEY.
        EXPECT_EQ(raw.One(std::string("SELECT pk FROM pragma_table_info('") + t.name + "') WHERE name='fID'"), "1");
    }
    std::vector<std::string> summary = {"0|16|0|0|NULL"};
    for (const TableSpec& t : Types())
        summary.push_back(std::to_string(t.type) + "|" + std::to_string(t.kind) + "|0|0|" + t.name);
    EXPECT_EQ(raw.Rows("SELECT * FROM NV_KIVLib"), summary);
    EXPECT_EQ(raw.One("PRAGMA encoding"), "UTF-16le");
}

TEST(TableMgr, CreateDeleteSaveReopen)
{
    TempDir dir;
    std::wstring path = dir.File(L"s.poi");
    {
        kivDB_C db;
        ASSERT_TRUE(db.Open(kivObjTypeTable, path.c_str(), nullptr));
        ASSERT_NE(NewPOI(db, L"a"), nullptr);
        kivPOI_C* b = NewPOI(db, L"b");
        ASSERT_NE(NewPOI(db, L"c", 12, 34, 8.5, 47.25), nullptr);
        db.DeleteObj(b, false);
        ASSERT_TRUE(db.Save());
        EXPECT_FALSE(db.GetTableMgr()->InTransaction());
        // Saved: another connection sees the rows and the summary.
        RawDb raw(path);
        EXPECT_EQ(raw.One("SELECT fObjNo, fObjFreeNo FROM NV_KIVLib WHERE fUserType=9"), "3|1");
        EXPECT_EQ(raw.Rows("SELECT fID, fZero, fName FROM POI"),
                  (std::vector<std::string>{"1|0|a", "2|1|NULL", "3|0|c"}));
        EXPECT_EQ(raw.One("SELECT fLongitude, fLatitude, fRealLong, fRealLati, fAltitude "
                          "FROM POI WHERE fID=3"),
                  "12.0|34.0|8.5|47.25|400.0");
        raw.Close();
        // A save without an open transaction commits nothing but still
        // rewrites the summary.
        EXPECT_TRUE(db.Save());
    }
    {
        kivDB_C db;
        ASSERT_TRUE(db.Open(kivObjTypeTable, path.c_str(), nullptr));
        kivTableMgr_C* tm = db.GetTableMgr();
        EXPECT_EQ(tm->GetRow(kivTypePOI)->savedCount, 3u);
        EXPECT_EQ(tm->GetRow(kivTypePOI)->savedFree, 1u);
        kivObjTable_C* t = tm->ObjectTableOf(kivTypePOI);
        EXPECT_EQ(t->Count(true), 2u);
        EXPECT_EQ(t->Count(false), 3u);
        EXPECT_EQ(t->GetFreeHead(), 2u);
        kivPOI_C* c = static_cast<kivPOI_C*>(db.GetObj(kivTypePOI, 3));
        ASSERT_NE(c, nullptr);
        EXPECT_STREQ(c->GetName(), L"c");
        EXPECT_EQ(c->GetPos(), kivPoint_C(12, 34));
        EXPECT_EQ(c->GetGeoPoint(), kivGeoPoint_C(8.5, 47.25, 400.0));
        // Texts come back interned in the database's pool.
        EXPECT_EQ(c->GetName(), db.InternText(L"c"));

        // The row of a reused identifier exists: InsertRow refuses it.
        kivObj_C* dead = db.GetObj(kivTypePOI, 2);
        ASSERT_NE(dead, nullptr);
        EXPECT_TRUE(dead->IsDeleted());
        EXPECT_FALSE(tm->InsertRow(dead));
        kivPOI_C* d = NewPOI(db, L"d");
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->GetID(), 2u);
        kivPOI_C* e = NewPOI(db, L"e");
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->GetID(), 4u);
    }
    RawDb raw(path);
    // Closing commits; every identifier has exactly one row, in order.
    EXPECT_EQ(raw.Rows("SELECT fID, fZero, fName FROM POI"),
              (std::vector<std::string>{"1|0|a", "2|0|d", "3|0|c", "4|0|e"}));
    EXPECT_EQ(raw.One("SELECT fObjNo, fObjFreeNo FROM NV_KIVLib WHERE fUserType=9"), "4|0");
}

TEST(TableMgr, EveryKindRoundTrips)
{
    TempDir dir;
    std::wstring path = dir.File(L"s.poi");
    double corners[8];
    {
        kivDB_C db;
        ASSERT_TRUE(db.Open(kivObjTypeTable, path.c_str(), nullptr));
        kivType_C* type = db.CreateType(kivTypeType, L"Places", L"pin.ico", nullptr, 0x80);
        ASSERT_NE(type, nullptr);
        kivMap_C* map = db.CreateMap(kivTypeMap, L"GLOBAL", L"m.png", nullptr, 1);
        ASSERT_NE(map, nullptr);
        map->SetGridSize(65535, false);
        map->SetCorners(kivGeoRect_C(1, 2, 3, 4, 5, 6, 7, 8), true);
        memcpy(corners, &map->fMapLBLong, sizeof corners);
        kivLine_C* line = db.CreateLineRec(kivTypeLine, L"Trip", type, nullptr, nullptr, map, 1);
        ASSERT_NE(line, nullptr);
        kivGPSLog_C* log = db.CreateGPSLog(kivTypeGPSLog, 0x01D9ABCD, 0xFFFFFFFF, 55.5, 1, 2, 3);
        ASSERT_NE(log, nullptr);
        kivWayPoint_C* wp = db.CreateWP(kivTypeWP, line, kivPoint_C(-3, 4), kivGeoPoint_C(8.25, 47.5, 410.0), map,
                                        nullptr, log, -65537, 21.5, 1013.25, 120, 90, 405.5, 33.3);
        ASSERT_NE(wp, nullptr);
        kivVStyle_C* st = db.CreateVStyle(kivTypeVStyle, L"red", 2, 0xFFFF, 3, 5, 6, 0xFFFF0055, 0xFF7F00FF, 0x80000000,
                                          12, L"Arial", nullptr, L"i.ico");
        ASSERT_NE(st, nullptr);
        ASSERT_NE(db.CreatePropText(kivTypePropText, line, L"t", L"it's", 7), nullptr);
        ASSERT_NE(db.CreatePropDouble(kivTypePropDouble, line, L"d", -1.25, 0), nullptr);
        ASSERT_NE(db.CreatePropInt(kivTypePropInt, line, L"i", -7, 0), nullptr);
        ASSERT_NE(db.CreateLink(kivTypeVSTag, line, st), nullptr);
    }
    kivDB_C db;
    ASSERT_TRUE(db.Open(kivObjTypeTable, path.c_str(), nullptr));
    kivType_C* type = static_cast<kivType_C*>(db.GetObj(kivTypeType, 1));
    ASSERT_NE(type, nullptr);
    EXPECT_STREQ(type->GetIcon(), L"pin.ico");
    EXPECT_EQ(type->kivObj_C::GetUserFlag(), 0x80);
    kivMap_C* map = static_cast<kivMap_C*>(db.GetObj(kivTypeMap, 1));
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->GetGridSize(), 65535);
    EXPECT_EQ(map->GetGlobal(), 1);
    EXPECT_STREQ(map->GetFile(), L"m.png");
    EXPECT_EQ(memcmp(corners, &map->fMapLBLong, sizeof corners), 0);
    kivWayPoint_C* wp = static_cast<kivWayPoint_C*>(db.GetObj(kivTypeWP, 1));
    ASSERT_NE(wp, nullptr);
    EXPECT_EQ(wp->GetPos(), kivPoint_C(-3, 4));
    EXPECT_EQ(wp->GetGeoPoint(), kivGeoPoint_C(8.25, 47.5, 410.0));
    EXPECT_EQ(wp->GetOrder(), -65537);
    EXPECT_EQ(wp->GetGPSLogID(), 1u);
    EXPECT_EQ(wp->GetLineID(), 1u);
    EXPECT_DOUBLE_EQ(wp->GetMBarAlti(), 405.5);
    EXPECT_DOUBLE_EQ(wp->GetRPMSpeed(), 33.3);
    kivGPSLog_C* log = static_cast<kivGPSLog_C*>(db.GetObj(kivTypeGPSLog, 1));
    ASSERT_NE(log, nullptr);
    EXPECT_EQ(log->GetTime1(), 0x01D9ABCDu);
    EXPECT_EQ(log->GetTime2(), 0xFFFFFFFFu);
    EXPECT_DOUBLE_EQ(log->GetGSensorZ(), 3);
    kivVStyle_C* st = static_cast<kivVStyle_C*>(db.GetObj(kivTypeVStyle, 1));
    ASSERT_NE(st, nullptr);
    EXPECT_EQ(st->GetStyleType(), 0xFFFF);
    EXPECT_EQ(st->GetOColor(), 0x80000000u);
    EXPECT_EQ(st->GetPatternName(), nullptr);
    EXPECT_STREQ(st->GetIconName(), L"i.ico");
    kivLine_C* line = static_cast<kivLine_C*>(db.GetObj(kivTypeLine, 1));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->GetIsGroup(), 1);
    EXPECT_EQ(line->GetMapID(), 1u);
    kivPropText_C* pt = static_cast<kivPropText_C*>(db.GetObj(kivTypePropText, 1));
    ASSERT_NE(pt, nullptr);
    EXPECT_STREQ(pt->GetValue(), L"it's");
    EXPECT_EQ(pt->GetObjType(), kivTypeLine);
    EXPECT_EQ(pt->GetPropUserFlag(), 7u);
    EXPECT_DOUBLE_EQ(static_cast<kivPropDouble_C*>(db.GetObj(kivTypePropDouble, 1))->GetValue(), -1.25);
    EXPECT_EQ(static_cast<kivPropInt_C*>(db.GetObj(kivTypePropInt, 1))->GetValue(), -7);
    kivLink_C* link = static_cast<kivLink_C*>(db.GetObj(kivTypeVSTag, 1));
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->GetEndType(), kivTypeVStyle);
}

TEST(TableMgr, TypeTableNotNumberedInOrderWorksBySearch)
{
    static const kivTypeRow_S types[] = {
        {1, 1, kivGetKindRecSize(1), L"TypeD"},
        {9, 7, kivGetKindRecSize(7), L"POI"},
        {12, 16, kivGetKindRecSize(16), L"Map"},
        {0, 0, 0, nullptr},
    };
    TempDir dir;
    std::wstring path = dir.File(L"s.poi");
    for (int round = 0; round < 2; ++round)
    {
        kivDB_C db;
        ASSERT_TRUE(db.Open(types, path.c_str(), nullptr)) << round;
        kivTableMgr_C* tm = db.GetTableMgr();
        EXPECT_EQ(tm->GetTypeCount(), 3u);
        EXPECT_EQ(tm->KindOf(9), 7);
        EXPECT_EQ(tm->KindOf(2), 0);
        EXPECT_STREQ(tm->NameOf(12), L"Map");
        EXPECT_EQ(tm->ObjectTableOf(10), nullptr);
        if (round == 0)
        {
            ASSERT_NE(NewPOI(db, L"x"), nullptr);
        }
        else
        {
            kivPOI_C* p = static_cast<kivPOI_C*>(db.GetObj(9, 1));
            ASSERT_NE(p, nullptr);
            EXPECT_STREQ(p->GetName(), L"x");
        }
    }
    RawDb raw(path);
    EXPECT_EQ(raw.Rows("SELECT fUserType, fObjNo, fTypeName FROM NV_KIVLib"),
              (std::vector<std::string>{"0|0|NULL", "1|0|TypeD", "9|1|POI", "12|0|Map"}));
    raw.Close();
    // The full type table does not match this file's summary.
    kivDB_C db;
    EXPECT_FALSE(db.Open(kivObjTypeTable, path.c_str(), nullptr));
}

TEST(TableMgr, FailedCreateRemovesTheNewFile)
{
    // Kind 12 passes the type-table check but has no table layout.
    static const kivTypeRow_S types[] = {
        {1, 1, kivGetKindRecSize(1), L"TypeD"},
        {7, 12, 64, L"Odd"},
        {0, 0, 0, nullptr},
    };
    static const kivTypeRow_S unnamed[] = {
        {2, 7, kivGetKindRecSize(7), nullptr},
        {0, 0, 0, nullptr},
    };
    TempDir dir;
    std::wstring path = dir.File(L"s.poi");
    for (const kivTypeRow_S* t : {types, unnamed})
    {
        kivDB_C db;
        EXPECT_FALSE(db.Open(t, path.c_str(), nullptr));
        EXPECT_EQ(db.GetState(), kivDB_C::eOpenFailed);
        EXPECT_FALSE(Exists(path));
    }
    kivDB_C db;
    EXPECT_FALSE(db.Open(kivObjTypeTable, nullptr, nullptr));
}

// Files that cannot be opened are refused and stay byte for byte as they were.
struct Refused
{
    const char* what;
    void (*spoil)(const std::wstring& path);
};

void PrintTo(const Refused& r, std::ostream* os)
{
    *os << r.what;
}

void MakeSaved(const std::wstring& path)
{
    kivDB_C db;
    ASSERT_TRUE(db.Open(kivObjTypeTable, path.c_str(), nullptr));
    for (int i = 0; i < 300; ++i)
        ASSERT_NE(NewPOI(db, L"a fairly long name so that the file spans several pages"), nullptr);
    ASSERT_TRUE(db.Save());
}

const Refused kRefused[] = {
    {"not a database", [](const std::wstring& p) { WriteBytes(p, std::string(8192, 'x')); }},
    {"truncated",
     [](const std::wstring& p)
     {
         MakeSaved(p);
         std::string b = ReadBytes(p);
         ASSERT_GT(b.size(), 8192u);
         WriteBytes(p, b.substr(0, b.size() / 2));
     }},
    {"page garbled",
     [](const std::wstring& p)
     {
         MakeSaved(p);
         std::string b = ReadBytes(p);
         // An impossible b-tree page type on the last page.
         b[b.size() - 4096] = 0x37;
         WriteBytes(p, b);
     }},
    {"version 17",
     [](const std::wstring& p)
     {
         MakeStore(p, 16);
         RawDb(p).Exec("UPDATE NV_KIVLib SET fDBType=17 WHERE fUserType=0");
     }},
    {"version 8",
     [](const std::wstring& p)
     {
         MakeStore(p, 9);
         RawDb(p).Exec("UPDATE NV_KIVLib SET fDBType=8 WHERE fUserType=0");
     }},
    {"kind of a type differs",
     [](const std::wstring& p)
     {
         MakeStore(p, 16);
         RawDb(p).Exec("UPDATE NV_KIVLib SET fDBType=5 WHERE fUserType=9");
     }},
    {"types in another order",
     [](const std::wstring& p)
     {
         MakeStore(p, 16);
         RawDb(p).Exec("UPDATE NV_KIVLib SET fTypeName='FileD' WHERE fUserType=2;"
                       "UPDATE NV_KIVLib SET fTypeName='TagD' WHERE fUserType=3;");
     }},
    {"summary row missing",
     [](const std::wstring& p)
     {
         MakeStore(p, 16);
         RawDb(p).Exec("DELETE FROM NV_KIVLib WHERE fUserType=19");
     }},
    {"empty summary",
     [](const std::wstring& p)
     {
         MakeStore(p, 16);
         RawDb(p).Exec("DELETE FROM NV_KIVLib");
     }},
    {"fewer rows than fObjNo",
     [](const std::wstring& p)
     {
         MakeStore(p, 16);
         RawDb(p).Exec("UPDATE NV_KIVLib SET fObjNo=4 WHERE fUserType=10");
     }},
    {"rows out of identifier order",
     [](const std::wstring& p)
     {
         MakeStore(p, 16);
         RawDb(p).Exec("UPDATE WP SET fID=9 WHERE fID=1; UPDATE WP SET fID=1 WHERE fID=2;"
                       "UPDATE WP SET fID=2 WHERE fID=9;");
     }},
    {"upgrade step fails",
     [](const std::wstring& p)
     {
         MakeStore(p, 10);
         RawDb(p).Exec("DROP TABLE Map");
     }},
    {"upgrade of 11 without lines",
     [](const std::wstring& p)
     {
         MakeStore(p, 11);
         RawDb(p).Exec("DROP TABLE Line");
     }},
    // The upgrade itself succeeds; the load afterwards fails.
    {"upgraded file fails to load",
     [](const std::wstring& p)
     {
         MakeStore(p, 12);
         RawDb(p).Exec("UPDATE NV_KIVLib SET fObjNo=5 WHERE fUserType=11");
     }},
    // The loader has no row to read from it, but a later write would fail.
    {"object table without rows missing",
     [](const std::wstring& p)
     {
         MakeStore(p, 16);
         RawDb(p).Exec("DROP TABLE NTag");
     }},
    {"object table column missing",
     [](const std::wstring& p)
     {
         MakeStore(p, 16);
         RawDb(p).Exec("ALTER TABLE VSTag RENAME TO Old; CREATE TABLE VSTag (fID INT, fZero INT);");
     }},
    // Columns the upgrade does not expect: the result would not be the
    // current layout.
    {"unexpected column",
     [](const std::wstring& p)
     {
         MakeStore(p, 14);
         RawDb(p).Exec("ALTER TABLE POI ADD fExtra INT");
     }},
};

class RefusedFile : public ::testing::TestWithParam<Refused>
{
};

TEST_P(RefusedFile, IsLeftUnchanged)
{
    TempDir dir;
    std::wstring path = dir.File(L"s.poi");
    GetParam().spoil(path);
    std::string before = ReadBytes(path);
    ASSERT_FALSE(before.empty());
    {
        kivDB_C db;
        EXPECT_FALSE(db.Open(kivObjTypeTable, path.c_str(), nullptr));
        EXPECT_EQ(db.GetState(), kivDB_C::eOpenFailed);
        EXPECT_EQ(db.GetObj(kivTypePOI, 1), nullptr);
    }
    EXPECT_TRUE(ReadBytes(path) == before);
    EXPECT_FALSE(Exists(path + L"-journal"));
}

INSTANTIATE_TEST_SUITE_P(Files, RefusedFile, ::testing::ValuesIn(kRefused),
                         [](const ::testing::TestParamInfo<Refused>& i)
                         {
                             std::string n = i.param.what;
                             for (char& c : n)
                                 if (!isalnum((unsigned char)c))
                                     c = '_';
                             return n;
                         });

TEST(TableMgr, OldFilesOpenUpgradedAndLoaded)
{
    for (int version : {0, 9, 10, 11, 12, 13, 14, 15, 16})
    {
        TempDir dir;
        std::wstring path = dir.File(L"s.poi");
        MakeStore(path, version);
        {
            kivDB_C db;
            ASSERT_TRUE(db.Open(kivObjTypeTable, path.c_str(), nullptr)) << version;
            kivPOI_C* poi = static_cast<kivPOI_C*>(db.GetObj(kivTypePOI, 1));
            ASSERT_NE(poi, nullptr);
            EXPECT_STREQ(poi->GetName(), L"Home");
            EXPECT_EQ(poi->GetPos(), kivPoint_C(12, 34));
            kivType_C* dead = static_cast<kivType_C*>(db.GetObj(kivTypeType, 2));
            ASSERT_NE(dead, nullptr);
            EXPECT_TRUE(dead->IsDeleted());
            kivWayPoint_C* wp = static_cast<kivWayPoint_C*>(db.GetObj(kivTypeWP, 3));
            ASSERT_NE(wp, nullptr);
            EXPECT_DOUBLE_EQ(wp->GetGeoPoint().GetX(), 8.3);
            EXPECT_EQ(wp->GetGPSLogID(), 0u);
            kivLine_C* line = static_cast<kivLine_C*>(db.GetObj(kivTypeLine, 1));
            ASSERT_NE(line, nullptr);
            EXPECT_EQ(line->GetFirstWPID(), 1u);
            EXPECT_EQ(line->GetLastWPID(), 3u);
            // The deleted type's identifier is reused, its row rewritten.
            kivType_C* t = db.CreateType(kivTypeType, L"New", nullptr, nullptr, 0);
            ASSERT_NE(t, nullptr);
            EXPECT_EQ(t->GetID(), 2u);
            ASSERT_TRUE(db.Save());
        }
        RawDb raw(path);
        EXPECT_EQ(raw.One("SELECT fDBType FROM NV_KIVLib WHERE fUserType=0"), "16");
        EXPECT_EQ(raw.One("SELECT COUNT(*) FROM NV_KIVLib"), "20");
        for (const TableSpec& t : Types())
            EXPECT_EQ(raw.Columns(t.name), Expected16(t.name)) << t.name << " " << version;
        EXPECT_EQ(raw.Rows("SELECT fID, fZero, fName FROM TypeD"), (std::vector<std::string>{"1|0|Places", "2|0|New"}));
    }
}

TEST(TableMgr, SummaryFailuresGoToTheMessageLog)
{
    TempDir dir;
    std::wstring path = dir.File(L"s.poi");
    kivDB_C db;
    ASSERT_TRUE(db.Open(kivObjTypeTable, path.c_str(), nullptr));
    ASSERT_NE(NewPOI(db, L"a"), nullptr);
    ASSERT_TRUE(db.Save());
    {
        RawDb raw(path);
        ASSERT_EQ(raw.Exec("ALTER TABLE NV_KIVLib RENAME TO Elsewhere"), "");
    }
    kivTableMgr_C* tm = db.GetTableMgr();
    EXPECT_FALSE(tm->UpdateSummaryRow(kivTypePOI));
    EXPECT_STREQ(db.GetLogText(), L"update row data(POI) to summary table failed.");
    EXPECT_FALSE(db.Save());
    EXPECT_STREQ(db.GetLogText(), L"update data to summary table failed.");
}

} // namespace

// A create refused because its table went away takes its identifier back:
// the summary rows count only rows the file holds, so the file saved after
// it still opens with everything it held.
TEST(TableMgr, ARefusedCreateLeavesTheSummaryAsItWas)
{
    TempDir dir;
    std::wstring path = dir.File(L"s.poi");
    {
        kivDB_C db;
        ASSERT_TRUE(db.Open(kivObjTypeTable, path.c_str(), nullptr));
        kivPOI_C* a = NewPOI(db, L"a");
        kivPOI_C* b = NewPOI(db, L"b");
        ASSERT_NE(db.CreateLink(kivTypeNTag, a, b), nullptr);
        ASSERT_TRUE(db.Save());
        ASSERT_EQ(RawDb(path).Exec("ALTER TABLE NTag RENAME TO Away"), "");

        EXPECT_EQ(db.CreateLink(kivTypeNTag, b, a), nullptr);
        EXPECT_EQ(db.CreateLink(kivTypeNTag, a, a), nullptr);
        EXPECT_EQ(db.GetObjTable(kivTypeNTag)->Count(false), 1u);
        ASSERT_NE(NewPOI(db, L"c"), nullptr);
        ASSERT_TRUE(db.Save());
    }
    EXPECT_EQ(RawDb(path).Exec("ALTER TABLE Away RENAME TO NTag"), "");
    RawDb raw(path);
    EXPECT_EQ(raw.One("SELECT fObjNo, fObjFreeNo FROM NV_KIVLib WHERE fUserType=5"), "1|0");
    raw.Close();
    kivDB_C db;
    ASSERT_TRUE(db.Open(kivObjTypeTable, path.c_str(), nullptr));
    EXPECT_EQ(db.CountObj(kivTypePOI), 3u);
    EXPECT_EQ(db.CountObj(kivTypeNTag), 1u);
    kivLink_C* link = db.FindLink(kivTypeNTag, kivTypePOI, 1, kivTypePOI, 2);
    EXPECT_NE(link, nullptr);
    // The identifier is handed out again once the table is back.
    kivLink_C* again = db.CreateLink(kivTypeNTag, db.GetObj(kivTypePOI, 3), link);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetID(), 2u);
}
