// The object database over real store files: creation, deletion, identifier
// reuse, save and reopen, look-ups and the handle limit.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <map>
#include <vector>

#include "ObjTestUtil.h"
#include "kivDB.h"
#include "kivObjTable.h"
#include "kivTableMgr.h"

namespace
{

// Gives each test a fresh store in its own temporary folder. Tests change it through db, and check
// the file itself through RawDb.
class DBTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        path = dir.File(L"store.poi");
        // A fatal failure here keeps the test body from running on a store that did not open.
        ASSERT_TRUE(Open());
    }
    // Releases the database while the folder still exists, since members such as dir are destroyed
    // only after TearDown.
    void TearDown() override { db.reset(); }

    // Uses a new object each time, so whatever a test finds after reopening was read from the
    // file.
    bool Open()
    {
        db.reset(new kivDB_C());
        return db->Open(kivObjTypeTable, path.c_str(), nullptr);
    }
    // Saves, closes and opens again. Record pointers taken earlier belong to the old object and
    // must be fetched anew by id.
    bool Reopen()
    {
        EXPECT_TRUE(db->Save());
        db->Close();
        return Open();
    }
    // SettingTheSameValueWritesNothing relies on the pixel position (1, 2) and the missing map
    // used here.
    kivPOI_C* POI(const wchar_t* name, double lon = 8.5, double lat = 47.25)
    {
        return db->CreatePOI(kivTypePOI, name, kivPoint_C(1, 2), kivGeoPoint_C(lon, lat, 400.0), nullptr, nullptr, 0);
    }
    std::string Sql(const char* fmt, int a)
    {
        char buf[256];
        snprintf(buf, sizeof buf, fmt, a);
        return buf;
    }

    TempDir dir;
    std::wstring path;
    std::unique_ptr<kivDB_C> db;
};

TEST_F(DBTest, RecordsResolveTheirDatabaseThroughTheHandle)
{
    kivPOI_C* poi = POI(L"a");
    ASSERT_NE(poi, nullptr);
    EXPECT_EQ(poi->GetDB(), db.get());
    EXPECT_EQ(kivDB_C::FromHandle(db->GetHandle()), db.get());
    EXPECT_EQ(poi->GetKind(), kivKindPOI);
    EXPECT_EQ(db->GetKind(kivTypeVSTag), kivKindLink);
    EXPECT_STREQ(db->GetTypeName(kivTypeGPSLog), L"GPSLog");
    // Kept before Close, to show afterwards that the number no longer leads to a database.
    uint8_t handle = db->GetHandle();
    db->Close();
    EXPECT_EQ(kivDB_C::FromHandle(handle), nullptr);
    EXPECT_EQ(db->GetState(), kivDB_C::eNotOpened);
}

TEST_F(DBTest, DeleteKeepsTheRowAndSaveWritesTheSummary)
{
    kivPOI_C* p[3] = {POI(L"one"), POI(L"two"), POI(L"three")};
    for (auto* x : p)
        ASSERT_NE(x, nullptr);
    db->DeleteObj(p[1], false);
    EXPECT_TRUE(p[1]->IsDeleted());
    EXPECT_EQ(p[1]->fName, nullptr) << "a deleted record's fields are cleared";
    EXPECT_EQ(db->CountObj(kivTypePOI), 2u);
    ASSERT_TRUE(db->Save());
    {
        // The block closes this second connection before the store is opened again.
        RawDb raw(path);
        // The row count includes the deleted record: three rows, one of them free, so two live
        // objects.
        EXPECT_EQ(raw.Int("SELECT fObjNo FROM NV_KIVLib WHERE fUserType=9"), 3);
        EXPECT_EQ(raw.Int("SELECT fObjFreeNo FROM NV_KIVLib WHERE fUserType=9"), 1);
        EXPECT_EQ(raw.Int("SELECT COUNT(*) FROM POI"), 3);
        EXPECT_EQ(raw.Int("SELECT fZero FROM POI WHERE fID=2"), 1);
        EXPECT_EQ(raw.Type("SELECT fName FROM POI WHERE fID=2"), SQLITE_NULL);
    }
    db->Close();
    ASSERT_TRUE(Open());
    EXPECT_EQ(db->CountObj(kivTypePOI), 2u);
    // Identifiers do not move up when a record before them is deleted.
    EXPECT_STREQ(static_cast<kivPOI_C*>(db->GetObj(kivTypePOI, 3))->fName, L"three");

    // The freed identifier comes back; its row is overwritten, not added.
    kivPOI_C* again = POI(L"again");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetID(), 2u);
    ASSERT_TRUE(Reopen());
    // The freed row is taken over: still three rows, the mark in fZero back at 0 and no free one
    // left.
    RawDb raw(path);
    EXPECT_EQ(raw.Int("SELECT COUNT(*) FROM POI"), 3);
    EXPECT_EQ(raw.Int("SELECT fZero FROM POI WHERE fID=2"), 0);
    EXPECT_EQ(raw.Int("SELECT fObjFreeNo FROM NV_KIVLib WHERE fUserType=9"), 0);
    EXPECT_STREQ(static_cast<kivPOI_C*>(db->GetObj(kivTypePOI, 2))->fName, L"again");
}

// Closing without a save commits too: the summary must count every row then,
// or the next new record would collide with a row already in the file.
TEST_F(DBTest, CloseWithoutSaveLeavesAConsistentFile)
{
    POI(L"a");
    POI(L"b");
    POI(L"c");
    // Identifier 1 is freed, with no Save to follow; Close alone has to bring the summary up to
    // date.
    db->DeleteObj(db->GetObj(kivTypePOI, 1), false);
    db->Close();
    {
        RawDb raw(path);
        EXPECT_EQ(raw.Int("SELECT fObjNo FROM NV_KIVLib WHERE fUserType=9"), 3);
        EXPECT_EQ(raw.Int("SELECT fObjFreeNo FROM NV_KIVLib WHERE fUserType=9"), 1);
    }
    ASSERT_TRUE(Open());
    EXPECT_EQ(db->CountObj(kivTypePOI), 2u);
    // The first new record takes the freed 1, the next one goes behind the three existing rows. A
    // summary that counted too few rows would hand out a number already in use.
    EXPECT_EQ(POI(L"d")->GetID(), 1u);
    EXPECT_EQ(POI(L"e")->GetID(), 4u);
    db->Close();
    ASSERT_TRUE(Open());
    EXPECT_EQ(db->CountObj(kivTypePOI), 4u);
}

TEST_F(DBTest, IterationSkipsDeletedRecords)
{
    kivPOI_C* p[4] = {POI(L"1"), POI(L"2"), POI(L"3"), POI(L"4")};
    db->DeleteObj(p[0], false);
    db->DeleteObj(p[1], false);
    db->DeleteObj(p[2], false);
    // If this put identifier 3 on the free list twice, both x and y below would get it.
    db->DeleteObj(p[2], false); // a second delete changes nothing
    EXPECT_EQ(db->GetFirstObj(kivTypePOI), p[3]);
    EXPECT_EQ(db->GetNextObj(p[3]), nullptr);
    EXPECT_EQ(db->GetFirstObj(kivTypeLine), nullptr);
    // Reuse follows the free list: last deleted first, each exactly once.
    EXPECT_EQ(POI(L"x")->GetID(), 3u);
    EXPECT_EQ(POI(L"y")->GetID(), 2u);
    EXPECT_EQ(POI(L"z")->GetID(), 1u);
    // With the free list used up, numbering goes on behind the four original records.
    EXPECT_EQ(POI(L"w")->GetID(), 5u);
}

// Long logs reach more than 20480 records of one type; reuse of their
// identifiers must survive save and reopen and rewrite exactly their rows.
TEST_F(DBTest, IdentifierReusePast20480SurvivesReopen)
{
    // Leaves 120 records above the 20480 mark, enough for the identifiers freed below.
    const uint32_t n = 20600;
    for (uint32_t i = 1; i <= n; ++i)
        ASSERT_NE(db->CreateGPSLog(kivTypeGPSLog, i, 0, 1.0, 0, 0, 0), nullptr) << i;
    // Lies on both sides of the mark and out of order. Without a reopen, reuse would begin with 1,
    // the last one deleted; after it, with 20485. So the order below shows that the list was
    // rebuilt from the file.
    const uint32_t freed[] = {20485, 5, 20481, 1};
    for (uint32_t id : freed)
        db->DeleteObj(db->GetObj(kivTypeGPSLog, id), false);
    ASSERT_TRUE(Reopen());
    EXPECT_EQ(db->CountObj(kivTypeGPSLog), n - 4);

    // After a load the free list runs from the highest identifier down.
    const uint32_t expect[] = {20485, 20481, 5, 1};
    for (uint32_t id : expect)
    {
        // The time carries the identifier, 7020485 for 20485, so a row written to the wrong place
        // would show.
        kivGPSLog_C* log = db->CreateGPSLog(kivTypeGPSLog, 7000000 + id, 0, 2.0, 0, 0, 0);
        ASSERT_NE(log, nullptr);
        EXPECT_EQ(log->GetID(), id);
        EXPECT_EQ(db->GetObj(kivTypeGPSLog, id), log);
    }
    // All four freed identifiers are taken again, so the next is 20601.
    EXPECT_EQ(db->CreateGPSLog(kivTypeGPSLog, 1, 0, 0, 0, 0, 0)->GetID(), n + 1);
    ASSERT_TRUE(Reopen());
    RawDb raw(path);
    for (uint32_t id : expect)
    {
        EXPECT_EQ(raw.Int(Sql("SELECT fGPSTime1 FROM GPSLog WHERE fID=%d", id).c_str()), 7000000 + id);
        EXPECT_EQ(raw.Int(Sql("SELECT fZero FROM GPSLog WHERE fID=%d", id).c_str()), 0);
        EXPECT_EQ(static_cast<kivGPSLog_C*>(db->GetObj(kivTypeGPSLog, id))->fGPSTime1, 7000000 + id);
    }
    // Four rows were rewritten in place and only one was added.
    EXPECT_EQ(raw.Int("SELECT COUNT(*) FROM GPSLog"), n + 1);
    // A neighbour of the reused rows still has its original time.
    EXPECT_EQ(static_cast<kivGPSLog_C*>(db->GetObj(kivTypeGPSLog, 20484))->fGPSTime1, 20484u);
}

TEST_F(DBTest, PoiKeepsPixelAndGeographicPositionInTheirColumns)
{
    kivPOI_C* poi =
        db->CreatePOI(kivTypePOI, L"p", kivPoint_C(12, 34), kivGeoPoint_C(8.5, 47.25, 512.0), nullptr, nullptr, 0);
    ASSERT_NE(poi, nullptr);
    ASSERT_TRUE(Reopen());
    {
        RawDb raw(path);
        // The pixel position goes to fLongitude and fLatitude, the geographic one to fRealLong and
        // fRealLati. The values are exact in binary, so plain equality will do.
        EXPECT_EQ(raw.Double("SELECT fLongitude FROM POI WHERE fID=1"), 12.0);
        EXPECT_EQ(raw.Double("SELECT fLatitude FROM POI WHERE fID=1"), 34.0);
        EXPECT_EQ(raw.Double("SELECT fRealLong FROM POI WHERE fID=1"), 8.5);
        EXPECT_EQ(raw.Double("SELECT fRealLati FROM POI WHERE fID=1"), 47.25);
        EXPECT_EQ(raw.Double("SELECT fAltitude FROM POI WHERE fID=1"), 512.0);
    }
    poi = static_cast<kivPOI_C*>(db->GetObj(kivTypePOI, 1));
    EXPECT_EQ(poi->GetPos(), kivPoint_C(12, 34));
    EXPECT_EQ(poi->GetGeoPoint(), kivGeoPoint_C(8.5, 47.25, 512.0));
}

// Uses values at the edges of their fields, such as unsigned numbers above 0x7FFFFFFF and negative
// positions, where a wrong width or sign on the way to the file would show.
TEST_F(DBTest, EveryKindRoundTripsThroughTheFile)
{
    kivType_C* type = db->CreateType(kivTypeType, L"Cars", L"car.ico", nullptr, 0x81);
    kivVStyle_C* style = db->CreateVStyle(kivTypeVStyle, L"red", 3, 0xBEEF, 4, 5, 6, 0xFFFF0055u, 0x12345678u,
                                          0x80000000u, 11, L"Arial", L"dots", L"pin.png");
    kivMap_C* map = db->CreateMap(kivTypeMap, L"m", L"m.jpg", nullptr, 0);
    kivLine_C* line = db->CreateLineRec(kivTypeLine, L"track", type, nullptr, nullptr, map, 1);
    kivGPSLog_C* log = db->CreateGPSLog(kivTypeGPSLog, 0x80000001u, 0xFFFFFFFFu, 55.5, -1, 2, 3);
    // CreateWP takes this line although it is a group, which AddWP and InsertWP refuse. The order
    // is the one AddWP stores for code 5 with the flag.
    kivWayPoint_C* wp = db->CreateWP(kivTypeWP, line, kivPoint_C(-3, 9), kivGeoPoint_C(-122.25, 37.5, -12.5), map,
                                     nullptr, log, -0x10005, 21.5, 1013.25, 120, 90, 300.5, 33.25);
    kivCP_C* cp = db->CreateCP(kivTypeCP, L"cp", map, kivPoint_C(7, 8), kivGeoPoint_C(1.5, 2.5, 0));
    kivPropDouble_C* pd = db->CreatePropDouble(kivTypePropDouble, line, L"len", 3.25, 4);
    ASSERT_TRUE(type && style && map && line && log && wp && cp && pd);
    // The first two setters leave the row unwritten; the last one writes it with all three
    // changes.
    map->SetCorners(kivGeoRect_C(1, 2, 3, 4, 5, 6, 7, 8), false);
    map->SetGridSize(60000, false);
    map->SetMapLevel(200, true);
    ASSERT_TRUE(Reopen());

    // From here on, references are compared with the objects read after the reopen, so t, m, l and
    // g must be fetched before the records that point to them.
    auto* t = static_cast<kivType_C*>(db->GetObj(kivTypeType, 1));
    EXPECT_STREQ(t->GetName(), L"Cars");
    EXPECT_STREQ(t->GetIcon(), L"car.ico");
    EXPECT_EQ(t->kivObj_C::GetUserFlag(), 0x81);
    auto* s = static_cast<kivVStyle_C*>(db->GetObj(kivTypeVStyle, 1));
    EXPECT_EQ(s->fVSDefineType, 3);
    EXPECT_EQ(s->fVSStyleType, 0xBEEF);
    EXPECT_EQ(s->fVSFColor, 0xFFFF0055u);
    EXPECT_EQ(s->fVSOColor, 0x80000000u);
    EXPECT_STREQ(s->fVSIconName, L"pin.png");
    auto* m = static_cast<kivMap_C*>(db->GetObj(kivTypeMap, 1));
    EXPECT_STREQ(m->fFile, L"m.jpg");
    EXPECT_EQ(m->fMapGSize, 60000);
    EXPECT_EQ(m->fMapLevel, 200);
    EXPECT_EQ(m->fMapRBLati, 8.0);
    auto* l = static_cast<kivLine_C*>(db->GetObj(kivTypeLine, 1));
    EXPECT_EQ(l->fIsGroup, 1);
    EXPECT_EQ(l->GetType(), t);
    EXPECT_EQ(l->GetMap(), m);
    auto* g = static_cast<kivGPSLog_C*>(db->GetObj(kivTypeGPSLog, 1));
    EXPECT_EQ(g->fGPSTime1, 0x80000001u);
    EXPECT_EQ(g->fGPSTime2, 0xFFFFFFFFu);
    EXPECT_EQ(g->fGSensorX, -1.0);
    auto* w = static_cast<kivWayPoint_C*>(db->GetObj(kivTypeWP, 1));
    EXPECT_EQ(w->GetLine(), l);
    EXPECT_EQ(w->GetGPSLogObj(), g);
    EXPECT_EQ(w->GetPos(), kivPoint_C(-3, 9));
    EXPECT_EQ(w->GetGeoPoint(), kivGeoPoint_C(-122.25, 37.5, -12.5));
    EXPECT_EQ(w->fOrder, -0x10005);
    EXPECT_EQ(w->fRPMSpeed, 33.25);
    EXPECT_EQ(w->GetLevel(), 0);
    auto* c = static_cast<kivCP_C*>(db->GetObj(kivTypeCP, 1));
    EXPECT_STREQ(c->fName, L"cp");
    EXPECT_EQ(c->fLatitude, 2.5);
    auto* p = static_cast<kivPropDouble_C*>(db->GetObj(kivTypePropDouble, 1));
    EXPECT_EQ(p->GetOwner(), l);
    EXPECT_EQ(p->fValue, 3.25);
    EXPECT_EQ(p->fUserFlag, 4u);
    EXPECT_EQ(db->FindProp(kivTypePropDouble, l, L"len"), p);
}

// Every column of every object type, over more records than one run of the
// identifier index holds, reads back after a reopen exactly as it was held
// in memory before the save.
TEST_F(DBTest, EveryColumnOfEveryTypeReadsBackAsItWasHeld)
{
    // At 300 records per type, the seeds below stay apart: k * 40 + c reaches little over 12000,
    // well under the 100000 between two types.
    const uint32_t perType = 300;
    struct Cell_S
    {
        int32_t i;
        double d;
        std::wstring t;
    };
    // One flat list in the order type, record, column. The loop after the reopen must run in the
    // same order, as it finds each cell by counting.
    std::vector<Cell_S> held;
    for (const kivTypeRow_S* row = kivObjTypeTable; row->type; ++row)
    {
        int n = 0;
        const kivField_S* fields = kivGetKindFields(row->kind, n);
        for (uint32_t k = 1; k <= perType; ++k)
        {
            kivObj_C* rec = db->NewObj(row->type, nullptr);
            ASSERT_NE(rec, nullptr);
            ASSERT_EQ(rec->GetID(), k);
            for (int c = 0; c < n; ++c)
            {
                const kivField_S& f = fields[c];
                // Differs for each cell as long as a type has fewer than 40 columns. Type 9,
                // record 2, column 3 gives 900083, stored as -900083 in an integer column because
                // 3 is odd.
                int32_t seed = int32_t(row->type * 100000 + k * 40 + c);
                if (f.type == kivFieldInt)
                    f.setInt(rec, (c % 2 ? -seed : seed));
                else if (f.type == kivFieldDouble)
                    f.setDouble(rec, seed / 8.0 - 1e6);
                else
                    f.setText(rec, db->InternText(std::to_wstring(seed).c_str()));
            }
            // The fields are filled before the insert, so the row gets them all.
            ASSERT_TRUE(db->InsertObj(rec));
            // What the record holds, after any narrowing to its field's width.
            for (int c = 0; c < n; ++c)
            {
                const kivField_S& f = fields[c];
                Cell_S cell{0, 0, L""};
                if (f.type == kivFieldInt)
                    cell.i = f.getInt(rec);
                else if (f.type == kivFieldDouble)
                    cell.d = f.getDouble(rec);
                else
                    cell.t = f.getText(rec);
                held.push_back(cell);
            }
        }
    }
    ASSERT_TRUE(Reopen());

    size_t at = 0, wrong = 0;
    for (const kivTypeRow_S* row = kivObjTypeTable; row->type; ++row)
    {
        int n = 0;
        const kivField_S* fields = kivGetKindFields(row->kind, n);
        EXPECT_EQ(db->CountObj(row->type), perType) << row->name;
        for (uint32_t k = 1; k <= perType; ++k)
        {
            kivObj_C* rec = db->GetObj(row->type, k);
            ASSERT_NE(rec, nullptr) << row->name << " " << k;
            ASSERT_EQ(rec->GetID(), k);
            for (int c = 0; c < n; ++c, ++at)
            {
                const kivField_S& f = fields[c];
                bool same = f.type == kivFieldInt      ? f.getInt(rec) == held[at].i
                            : f.type == kivFieldDouble ? f.getDouble(rec) == held[at].d
                                                       : held[at].t == f.getText(rec);
                // Counts each mismatch but reports only the first five, so that one broken column
                // does not flood the output.
                if (!same && ++wrong <= 5)
                    ADD_FAILURE() << "type " << int(row->type) << " id " << k << " column " << c;
            }
        }
    }
    EXPECT_EQ(wrong, 0u);
}

TEST_F(DBTest, SettingTheSameValueWritesNothing)
{
    kivPOI_C* poi = POI(L"p");
    // Ends the open transaction, so that one found later must have been started by the setters
    // below.
    ASSERT_TRUE(db->Save());
    ASSERT_FALSE(db->GetTableMgr()->InTransaction());
    poi->SetMapID(0, true);
    poi->SetPos(kivPoint_C(1, 2), true);
    poi->SetName(L"p");
    EXPECT_FALSE(db->GetTableMgr()->InTransaction()) << "an unchanged value started a write";
    // A real change must start a write. The store holds no map 4; the number is kept as it is.
    poi->SetMapID(4, true);
    EXPECT_TRUE(db->GetTableMgr()->InTransaction());
    ASSERT_TRUE(Reopen());
    EXPECT_EQ(static_cast<kivPOI_C*>(db->GetObj(kivTypePOI, 1))->GetMapID(), 4u);
}

TEST_F(DBTest, FindLinksMatchesStartOnlyOrAllFour)
{
    kivPOI_C* a = POI(L"a");
    kivPOI_C* b = POI(L"b");
    auto* t1 = db->CreateTagOrFile(kivTypeTag, L"t1", nullptr, 0, nullptr);
    auto* t2 = db->CreateTagOrFile(kivTypeTag, L"t2", nullptr, 0, nullptr);
    kivLink_C* l1 = db->CreateLink(kivTypeNTag, a, t1);
    kivLink_C* l2 = db->CreateLink(kivTypeNTag, a, t2);
    kivLink_C* l3 = db->CreateLink(kivTypeNTag, b, t1);
    ASSERT_TRUE(l1 && l2 && l3);

    utList_C<kivObj_C> list;
    // An end type and id of 0 match links to any end, so both of a's links count.
    EXPECT_EQ(db->FindLinks(list, kivTypeNTag, kivTypePOI, a->GetID(), 0, 0), 2);
    EXPECT_EQ(list.GetHead(), l1);
    // FindLinks adds to the list it is given, so it is emptied between look-ups whose first entry
    // is checked.
    list.RemoveAll();
    EXPECT_EQ(db->FindLinks(list, kivTypeNTag, kivTypePOI, a->GetID(), kivTypeTag, t2->GetID()), 1);
    EXPECT_EQ(list.GetHead(), l2);
    list.RemoveAll();
    EXPECT_EQ(db->FindLinks(list, kivTypeNTag, kivTypePOI, b->GetID(), kivTypeTag, t2->GetID()), 0);
    EXPECT_EQ(db->FindLinks(list, kivTypePOI, kivTypePOI, a->GetID(), 0, 0), 0) << "only link types";
    EXPECT_EQ(db->FindFirstLink(kivTypeNTag, kivTypePOI, a->GetID()), l1) << "the lowest id of the start";
    EXPECT_EQ(db->FindFirstLink(kivTypeNTag, kivTypePOI, b->GetID()), l3);
    EXPECT_EQ(db->FindFirstLink(kivTypePOI, kivTypePOI, a->GetID()), nullptr) << "only link types";

    // Re-pointing and deleting keep the look-up current, also after reopen.
    l1->SetEnd(t2);
    EXPECT_EQ(db->FindLinks(list, kivTypeNTag, kivTypePOI, a->GetID(), kivTypeTag, t2->GetID()), 2);
    list.RemoveAll();
    l2->SetStart(nullptr);
    EXPECT_TRUE(l2->IsDeleted());
    ASSERT_TRUE(Reopen());
    // Fetched by number, as the old pointers are gone: a and b are objects 1 and 2, t2 is tag 2.
    // What remains is one link from a to t2 and one from b to t1.
    EXPECT_EQ(db->FindLinks(list, kivTypeNTag, kivTypePOI, 1, kivTypeTag, 2), 1);
    EXPECT_EQ(db->FindLinks(list, kivTypeNTag, kivTypePOI, 2, 0, 0), 1);
    kivLink_C* first = db->FindFirstLink(kivTypeNTag, kivTypePOI, 1);
    ASSERT_NE(first, nullptr);
    // This was a's last link, so nothing else can answer the look-up that follows.
    db->DeleteObj(first, false);
    EXPECT_EQ(db->FindFirstLink(kivTypeNTag, kivTypePOI, 1), nullptr) << "a deleted link is not found";
}

// Many rows share keys and crowd the look-up's slots: after creations,
// deletions, reused identifiers and re-pointed rows, every look-up still
// finds exactly the rows a walk over all of them finds, also after a reopen.
// The larger store is reopened with slots made ahead of its rows.
TEST_F(DBTest, ValueLookUpsAgreeWithAWalkOverEveryRow)
{
    const uint32_t fields = 6;
    kivType_C* type = db->CreateType(kivTypeType, L"T", nullptr, nullptr, 0);
    std::vector<kivValD_C*> defs;
    for (uint32_t d = 0; d < fields; ++d)
        defs.push_back(db->CreateValD(kivTypeValD, (L"F" + std::to_wstring(d)).c_str(), type, kivTypePOI,
                                      defs.empty() ? nullptr : defs.back(), 0));
    uint32_t carriers = 0;
    // The second round adds to the same store, for 6000 objects in all, and so works on rows that
    // were loaded from the file.
    for (uint32_t more : {150u, 5850u})
    {
        std::vector<kivPOI_C*> pois;
        for (uint32_t i = 0; i < more; ++i)
            pois.push_back(POI(L"p"));
        std::vector<kivVal_C*> vals;
        for (uint32_t i = 0; i < more; ++i)
            for (uint32_t d = 0; d < fields; ++d)
                if ((i * 7 + d) % 5 != 0)
                    vals.push_back(db->CreateVal(kivTypeVal, pois[i], defs[d], L"v"));
        for (size_t k = 0; k < vals.size(); ++k)
        {
            // A third of the values go. Of the rest, those at multiples of 7 move to another
            // definition: k = 7 to defs[1], k = 14 to defs[2]. An object may then have several
            // values for one definition.
            if (k % 3 == 0)
                db->DeleteObj(vals[k], false);
            else if (k % 7 == 0)
                vals[k]->SetValD(defs[(k / 7) % fields]);
        }
        // These take over freed identifiers and fall on only ten pairs of object and definition,
        // four on each, so that equal keys pile up.
        for (uint32_t i = 0; i < 40; ++i)
            ASSERT_NE(db->CreateVal(kivTypeVal, pois[i % 5], defs[i % 2], L"again"), nullptr);
        carriers += more;

        // One walk over every row gives what each look-up must find.
        auto walk = [&]
        {
            std::map<std::pair<uint32_t, uint32_t>, std::vector<uint32_t>> ids;
            // Deleted records are still returned here and must be skipped; the first null marks
            // the end.
            for (uint32_t id = 1; kivObj_C* rec = db->GetObj(kivTypeVal, id); ++id)
            {
                auto* v = static_cast<kivVal_C*>(rec);
                if (v->IsDeleted() || v->fStartType != kivTypePOI)
                    continue;
                ids[{v->fStartID, 0}].push_back(id);
                if (v->fEndType == kivTypeValD)
                    ids[{v->fStartID, v->fEndID}].push_back(id);
            }
            return ids;
        };
        // Keeps the order of the list, so the comparison also demands ascending identifiers, as
        // the walk yields them.
        auto found = [&](uint32_t poi, uint32_t def)
        {
            utList_C<kivObj_C> list;
            db->FindLinks(list, kivTypeVal, kivTypePOI, poi, def ? kivTypeValD : 0, def);
            std::vector<uint32_t> ids;
            for (utListNode_S* pos = list.GetHeadPosition(); pos; pos = pos->next)
                ids.push_back(static_cast<kivObj_C*>(pos->data)->GetID());
            return ids;
        };
        auto check = [&]
        {
            auto expected = walk();
            // Objects are numbered from 1 without gaps, as none is deleted. A pair the walk did
            // not meet gives an empty list, which the look-up must match.
            for (uint32_t poi = 1; poi <= carriers; ++poi)
                for (uint32_t def = 0; def <= fields; ++def)
                    ASSERT_EQ(found(poi, def), expected[std::make_pair(poi, def)])
                        << "object " << poi << " definition " << def;
        };
        check();
        // The definitions' pointers do not outlive the reopen, so their identifiers are noted
        // first and the objects fetched again for the next round.
        std::vector<uint32_t> defIds;
        for (kivValD_C* def : defs)
            defIds.push_back(def->GetID());
        ASSERT_TRUE(Reopen());
        check();
        for (uint32_t d = 0; d < fields; ++d)
            defs[d] = static_cast<kivValD_C*>(db->GetObj(kivTypeValD, defIds[d]));
    }
}

TEST_F(DBTest, FindPropComparesNamesByText)
{
    kivPOI_C* poi = POI(L"p");
    kivPropInt_C* t1 = db->CreatePropInt(kivTypePropInt, poi, L"t1", 42, 0);
    ASSERT_NE(t1, nullptr);
    EXPECT_EQ(db->CreatePropInt(kivTypePropInt, nullptr, L"t1", 1, 0), nullptr);
    // Put together at run time, so it shares no address with the literal. A comparison of pointers
    // would miss it.
    std::wstring other = L"t";
    other += L"1";
    EXPECT_EQ(db->FindProp(kivTypePropInt, poi, other.c_str()), t1);
    EXPECT_EQ(db->FindPropByQuery(kivTypePropInt, poi, other.c_str()), t1);
    EXPECT_EQ(db->FindProp(kivTypePropInt, poi, L"t2"), nullptr);
    EXPECT_EQ(db->FindProp(kivTypePropInt, nullptr, L"t1"), nullptr);

    // The old name must stop matching at once, and the new one must find the same record.
    t1->SetName(L"t2");
    EXPECT_EQ(db->FindProp(kivTypePropInt, poi, L"t1"), nullptr);
    EXPECT_EQ(db->FindProp(kivTypePropInt, poi, L"t2"), t1);
    db->DeleteObj(t1, false);
    EXPECT_EQ(db->FindProp(kivTypePropInt, poi, L"t2"), nullptr);
    EXPECT_EQ(db->FindPropByQuery(kivTypePropInt, poi, L"t2"), nullptr);
}

TEST_F(DBTest, CreatorsRefuseATypeOfAnotherKind)
{
    EXPECT_EQ(db->CreatePOI(kivTypeLine, L"p", kivPoint_C(), kivGeoPoint_C(), nullptr, nullptr, 0), nullptr);
    EXPECT_EQ(db->CreateLink(kivTypeVal, nullptr, nullptr), nullptr);
    // A link may be created with neither end; it is the wrong kind of type that the line above is
    // refused for.
    EXPECT_NE(db->CreateLink(kivTypeVSTag, nullptr, nullptr), nullptr);
    // The refused creation must not leave a record behind under the line type.
    EXPECT_EQ(db->CountObj(kivTypeLine), 0u);
}

TEST(DBOpen, EveryOperationOfAFailedDatabaseAnswersNothing)
{
    TempDir dir;
    kivDB_C db;
    // A folder is no store file.
    EXPECT_FALSE(db.Open(kivObjTypeTable, dir.Path().c_str(), nullptr));
    EXPECT_EQ(db.GetState(), kivDB_C::eOpenFailed);
    // Handle 0 stands for none, as in the handle table's Register.
    EXPECT_EQ(db.GetHandle(), 0);
    utList_C<kivObj_C> list;
    EXPECT_EQ(db.NewObj(kivTypePOI, nullptr), nullptr);
    EXPECT_EQ(db.CreateMap(kivTypeMap, L"m", nullptr, nullptr, 1), nullptr);
    EXPECT_EQ(db.GetObj(kivTypePOI, 1), nullptr);
    EXPECT_EQ(db.GetFirstObj(kivTypePOI), nullptr);
    EXPECT_EQ(db.QueryAll(kivTypePOI, list), 0);
    EXPECT_EQ(db.QueryMaps(list, kivTypeMap, 0, 0, nullptr, 0), 0);
    EXPECT_EQ(db.FindLinks(list, kivTypeNTag, 9, 1, 0, 0), 0);
    EXPECT_EQ(db.FindProp(kivTypePropInt, nullptr, L"t1"), nullptr);
    EXPECT_FALSE(db.Save());
    // Passes if it returns at all: deleting null on a database that is not open must do nothing.
    db.DeleteObj(nullptr, false);
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_FALSE(db.Open(kivObjTypeTable, nullptr, nullptr)) << "no path, no store";
}

// At the 255th open store no handle is left. The open must fail and say so
// rather than leave records that resolve to no database.
TEST(DBOpen, OpenFailsWhenNoHandleIsFree)
{
    TempDir dir;
    kivHandleTable_C* table = kivHandleTable_C::Instance(true);
    std::vector<uint8_t> taken;
    for (;;)
    {
        // Fills the table with an address where no database lives. This works because nothing
        // looks these handles up before they are given back.
        uint8_t h = table->Register(reinterpret_cast<kivDB_C*>(0x1000));
        if (!h)
            break;
        taken.push_back(h);
    }
    std::wstring path = dir.File(L"full.poi");
    kivDB_C db;
    EXPECT_FALSE(db.Open(kivObjTypeTable, path.c_str(), nullptr));
    EXPECT_EQ(db.GetState(), kivDB_C::eOpenFailed);
    EXPECT_NE(std::wstring(db.GetLogText()).find(L"handle"), std::wstring::npos) << db.GetLogText();
    EXPECT_FALSE(FileExists(path)) << "nothing is written without a handle";

    // With one handle free again, the same object can be opened after its failure and must get
    // exactly that handle.
    table->Unregister(taken.back());
    EXPECT_TRUE(db.Open(kivObjTypeTable, path.c_str(), nullptr));
    EXPECT_EQ(db.GetHandle(), taken.back());
    EXPECT_NE(db.CreateMap(kivTypeMap, L"m", nullptr, nullptr, 0)->GetDB(), nullptr);
    db.Close();
    // Leaves out the last handle, which db.Close has already given back. The count of 0 then also
    // shows that no earlier test kept one.
    for (size_t i = 0; i + 1 < taken.size(); ++i)
        table->Unregister(taken[i]);
    EXPECT_EQ(table->GetUsedCount(), 0);
}

TEST(DefaultColors, IndexWrapsAtTenAndBytesComeLowFirst)
{
    uint8_t b[4] = {};
    // Index 13 wraps round to entry 3.
    EXPECT_TRUE(kivGetDefaultColor(13, b));
    EXPECT_EQ(b[0], 0xAA);
    EXPECT_EQ(b[1], 0x55);
    EXPECT_EQ(b[2], 0xFF);
    EXPECT_EQ(b[3], 0xFF);
    EXPECT_TRUE(kivGetDefaultColor(0, b));
    EXPECT_EQ(b[0], 0x55);
    EXPECT_EQ(b[3], 0xFF);
    EXPECT_EQ(kivGetDefaultColorCount(), 10);
}

} // namespace
