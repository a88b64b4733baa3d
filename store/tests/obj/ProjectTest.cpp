// The store project: its global map, lists and searches by box and level.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ObjTestUtil.h"
#include "kivDB.h"
#include "kivProject.h"

namespace
{

template <class T> std::set<std::wstring> NamesOf(utListT_C<T>& list)
{
    // A set ignores the order of the list and merges equal names, so the tests check the count
    // separately. Null objects and objects without a name show up as "?".
    std::set<std::wstring> names;
    utListNode_S* pos = list.GetHeadPosition();
    while (pos)
    {
        // GetNext also moves pos on, which is what ends the loop.
        kivObj_C* o = utListT_C<T>::GetNext(pos);
        names.insert(o && o->GetObjName() ? o->GetObjName() : L"?");
    }
    return names;
}

class ProjectTest : public ::testing::Test
{
protected:
    // A fatal failure here keeps googletest from running the test body, so the tests may use
    // project and db unchecked.
    void SetUp() override
    {
        path = dir.File(L"nvuser.poi");
        project.reset(new kivProject_C(nullptr));
        ASSERT_TRUE(project->Open(path.c_str()));
        db = project->GetDB();
    }
    kivPOI_C* POI(const wchar_t* name, double lon, double lat, uint8_t flag = 0)
    {
        // The pixel position is the coordinates cut to whole numbers: 8.5, 47.5 lies at pixel 8,
        // 47. The search by pixels below relies on this.
        return db->CreatePOI(kivTypePOI, name, kivPoint_C((int)lon, (int)lat), kivGeoPoint_C(lon, lat, 0), nullptr,
                             nullptr, flag);
    }

    // Members are destroyed in reverse order, so the project goes before the folder that holds its
    // store.
    TempDir dir;
    std::wstring path;
    std::unique_ptr<kivProject_C> project;
    // Taken from project and not owned. It is stale once project is reset.
    kivDB_C* db = nullptr;
};

TEST_F(ProjectTest, ANewStoreGetsExactlyOneGlobalMap)
{
    kivMap_C* global = project->GetGlobalMap();
    ASSERT_NE(global, nullptr);
    EXPECT_STREQ(global->GetName(), L"GLOBAL");
    EXPECT_EQ(global->GetGlobal(), 1);
    EXPECT_EQ(db->CountObj(kivTypeMap), 1u);
    ASSERT_TRUE(project->Save());
    // The saved project is destroyed here before the same path is opened again. From now on db
    // points into the old one, so the checks go through project->GetDB().
    project.reset(new kivProject_C(nullptr));
    ASSERT_TRUE(project->Open(path.c_str()));
    EXPECT_EQ(project->GetDB()->CountObj(kivTypeMap), 1u);
    EXPECT_EQ(project->GetGlobalMap()->GetID(), 1u);
    EXPECT_FALSE(project->CallStub(project.get()));
}

TEST_F(ProjectTest, OpenFailsWithoutPathAndQueriesAnswerNothing)
{
    kivProject_C closed(nullptr);
    // A null path leaves the state at eNotOpened, whereas a path that is tried and fails, here a
    // folder, gives eOpenFailed. The queries must answer empty in this state too, without a store
    // behind them.
    EXPECT_FALSE(closed.Open(nullptr));
    EXPECT_EQ(closed.GetState(), kivProject_C::eNotOpened);
    EXPECT_FALSE(closed.Open(dir.Path().c_str()));
    EXPECT_EQ(closed.GetState(), kivProject_C::eOpenFailed);
    utList_C<kivPOI_C> pois;
    EXPECT_EQ(closed.GetPOIList(pois, nullptr, nullptr), 0);
    EXPECT_EQ(closed.GetObjByID(kivTypeMap, 1), nullptr);
    EXPECT_FALSE(closed.Save());
}

TEST_F(ProjectTest, ObjectsByBoxTypeAndLevel)
{
    POI(L"in", 8.5, 47.5);
    POI(L"out", 20.0, 47.5);
    kivLine_C* line = db->CreateLineRec(kivTypeLine, L"track", nullptr, nullptr, nullptr, nullptr, 0);
    // The five waypoints lie at longitudes 8.1 to 8.5, all inside the box, so only their levels
    // can tell them apart.
    const int levels[] = {0, 3, 4, -1, 17};
    for (int i = 0; i < 5; ++i)
    {
        kivWayPoint_C* wp = db->CreateWP(kivTypeWP, line, kivPoint_C(i, i), kivGeoPoint_C(8.1 + i * 0.1, 47.1, 0),
                                         nullptr, nullptr, nullptr, i, 0, 0, 0, 0, 0, 0);
        ASSERT_NE(wp, nullptr);
        wp->SetLevelValue(levels[i]);
    }
    kivGeoRect_C box;
    box.SetBox(8.0, 47.0, 9.0, 48.0);
    // One switch per object type, at the type's number less one.
    uint8_t types[kivTypeCount] = {};
    types[kivTypePOI - 1] = 1;
    types[kivTypeWP - 1] = 1;

    utList_C<kivObj_C> found;
    // Level 3 lets through the waypoints with 0 and 3. 4 and 17 are too high, and -1 is left out
    // as well. Places have no level and are not filtered, so "in" makes it 3, while "out" at
    // longitude 20 misses the box.
    EXPECT_EQ(project->GetObjByCoordA(found, nullptr, &box, types, nullptr, 3), 3);
    int wps = 0;
    utListNode_S* pos = found.GetHeadPosition();
    while (pos)
    {
        kivObj_C* o = utList_C<kivObj_C>::GetNext(pos);
        if (o->GetType() == kivTypeWP)
        {
            ++wps;
            EXPECT_LE(static_cast<kivWayPoint_C*>(o)->GetLevel(), 3);
            EXPECT_GE(static_cast<kivWayPoint_C*>(o)->GetLevel(), 0);
        }
        else
        {
            EXPECT_STREQ(o->GetObjName(), L"in");
        }
    }
    EXPECT_EQ(wps, 2);

    // Levels outside 0..17 do not filter.
    for (int level : {18, -5})
    {
        found.RemoveAll();
        // Without the filter all five waypoints and the place "in" count, which gives 6.
        EXPECT_EQ(project->GetObjByCoordA(found, nullptr, &box, types, nullptr, level), 6) << level;
    }
    // Lines meet the box through their waypoints; the name pattern applies.
    uint8_t lineOnly[kivTypeCount] = {};
    lineOnly[kivTypeLine - 1] = 1;
    // CreateWP did not chain the waypoints, so this does it by hand: the line starts at 1, and the
    // loop links 1 to 2 and so on up to 4 to 5. Without the chain the line has no waypoints to
    // meet the box with. The identifiers are known because the store is new.
    line->SetFirstWPID(1, false);
    for (uint32_t id = 1; id < 5; ++id)
        static_cast<kivWayPoint_C*>(db->GetObj(kivTypeWP, id))->SetNextID(id + 1, false);
    found.RemoveAll();
    // "RAC" is found inside "track", so the pattern matches any part of the name and ignores case.
    EXPECT_EQ(project->GetObjByCoordA(found, nullptr, &box, lineOnly, L"RAC", -1), 1);
    kivGeoRect_C away;
    away.SetBox(100.0, 10.0, 101.0, 11.0);
    // The list is not cleared in between, so the 0 counts the matches of this search and not the
    // length of the list.
    EXPECT_EQ(project->GetObjByCoordA(found, nullptr, &away, lineOnly, nullptr, -1), 0);
    EXPECT_EQ(project->GetObjByCoordA(found, nullptr, &away, lineOnly, L"nomatch", -1), 0);
}

TEST_F(ProjectTest, FreshAndReusedWaypointsAreAllFoundInTheirBox)
{
    kivType_C* type = kivType_C::CreateType(project.get(), L"Track", L"t.ico", nullptr, nullptr, 0, false);
    kivLine_C* line = kivLine_C::CreateLine(project.get(), L"fresh", type, nullptr, nullptr);
    ASSERT_NE(line, nullptr);
    std::vector<kivWayPoint_C*> made;
    // Longitudes 8.1 to 8.6 all lie inside the box. This goes through InsertWP rather than the
    // bare database call, so the levels come from the store itself.
    for (int i = 0; i < 6; ++i)
        made.push_back(kivWayPoint_C::InsertWP(project.get(), line, kivPoint_C(i, i),
                                               kivGeoPoint_C(8.1 + i * 0.1, 47.5, 0), nullptr, nullptr, 0, 0, 0, 0, i,
                                               false));
    kivGeoRect_C box;
    box.SetBox(8.0, 47.0, 9.0, 48.0);
    uint8_t types[kivTypeCount] = {};
    types[kivTypeWP - 1] = 1;
    auto count = [&](int level)
    {
        // A new list for each call keeps the counts independent of one another.
        utList_C<kivObj_C> found;
        return project->GetObjByCoordA(found, nullptr, &box, types, nullptr, level);
    };
    EXPECT_EQ(count(3), 6);
    EXPECT_EQ(count(-1), 6);
    // Deleted ones give their identifiers to the next ones, added at the head.
    EXPECT_TRUE(made[1]->DeleteWP());
    EXPECT_TRUE(made[4]->DeleteWP());
    for (int i = 0; i < 3; ++i)
        ASSERT_NE(kivWayPoint_C::AddWP(project.get(), line, kivPoint_C(9, 9), kivGeoPoint_C(8.55, 47.6 + i * 0.01, 0),
                                       nullptr, 0, 0, 0, 0, i, false),
                  nullptr);
    EXPECT_EQ(count(3), 7);
    EXPECT_EQ(count(-1), 7);
}

TEST_F(ProjectTest, ListsOfPoisTypesFilesAndMaps)
{
    POI(L"a", 8.5, 47.5);
    POI(L"b", 20.0, 47.5);
    // "almost" has the system bit and one more. GetSystemPOIs finds only "sys", so it compares the
    // whole flag and does not test the single bit.
    POI(L"sys", 8.6, 47.6, kivSystemFlag);
    POI(L"almost", 8.7, 47.7, kivSystemFlag | 1);

    utList_C<kivPOI_C> pois;
    EXPECT_EQ(project->GetPOIList(pois, nullptr, nullptr), 4);
    pois.RemoveAll();
    kivGeoRect_C box;
    box.SetBox(8.0, 47.0, 9.0, 48.0);
    EXPECT_EQ(project->GetPOIList(pois, nullptr, &box), 3);
    EXPECT_EQ(NamesOf(pois), (std::set<std::wstring>{L"a", L"sys", L"almost"}));
    pois.RemoveAll();
    EXPECT_EQ(project->GetSystemPOIs(pois), 1);
    EXPECT_STREQ(pois.GetHead()->GetName(), L"sys");
    pois.RemoveAll();
    // "b" at pixel 20 lies beyond the right edge 10, and the other three at pixel 8, 47 lie
    // inside.
    kivIntRect_C pix(0, 0, 10, 100);
    EXPECT_EQ(project->GetPOIListPixel(pois, nullptr, &pix), 3);

    // "second" is created first, so a list in order of creation would fail the check on the head
    // below.
    kivType_C* top2 = db->CreateType(kivTypeType, L"second", nullptr, nullptr, 0);
    kivType_C* top1 = db->CreateType(kivTypeType, L"first", nullptr, nullptr, 0);
    db->CreateType(kivTypeType, L"child", nullptr, top1, 0);
    top2->SetOrder(2, true);
    top1->SetOrder(1, true);
    utList_C<kivType_C> types;
    // A null parent asks for the top level only, so "child" is not counted.
    EXPECT_EQ(project->GetSubTypes(types, nullptr), 2);
    EXPECT_EQ(types.GetHead(), top1) << "ordered by fOrder";
    types.RemoveAll();
    EXPECT_EQ(project->GetSubTypes(types, top1), 1);
    EXPECT_STREQ(types.GetHead()->GetName(), L"child");

    // The numbers 2 and 3 are the file kinds the list can be narrowed to, and 0 takes every kind.
    db->CreateTagOrFile(kivTypeFile, L"photo", nullptr, 2, L"c:\\p.jpg");
    db->CreateTagOrFile(kivTypeFile, L"doc", nullptr, 3, L"c:\\d.txt");
    utList_C<kivFileD_C> files;
    EXPECT_EQ(project->GetFileList(files, 3), 1);
    EXPECT_STREQ(files.GetHead()->GetUserText(), L"c:\\d.txt");
    files.RemoveAll();
    EXPECT_EQ(project->GetFileList(files, 0), 2);

    // Only this map gets SetBeCal(1), which the search with true asks for. The last argument picks
    // between ordinary maps with 0 and the global one with 1, so the global map is missing from
    // the count of 2.
    kivMap_C* raster = db->CreateMap(kivTypeMap, L"raster", L"r.jpg", nullptr, 0);
    raster->SetBeCal(1, true);
    db->CreateMap(kivTypeMap, L"plain", nullptr, nullptr, 0);
    utList_C<kivMap_C> maps;
    EXPECT_EQ(project->GetMapList(maps, nullptr, false, 0), 2);
    maps.RemoveAll();
    EXPECT_EQ(project->GetMapList(maps, nullptr, true, 0), 1);
    EXPECT_EQ(maps.GetHead(), raster);
    maps.RemoveAll();
    EXPECT_EQ(project->GetMapList(maps, nullptr, false, 1), 1);
    EXPECT_EQ(maps.GetHead(), project->GetGlobalMap());
}

// The table is filled once per process by its first request. Opening a
// store with lines computes levels (mode 0), so the first request is made in
// a process of its own.
TEST(LevelTable, FirstRequestFixesTheFactor)
{
    // On Windows the death test starts the program again and runs only this test in it, so tables
    // filled by other tests do not matter. Nothing before this statement may ask for the table,
    // since the child would repeat it first. The second request, with mode 1, must return the same
    // pointer and the unchanged values of mode 2.
    EXPECT_EXIT(
        {
            const double* t = kivProject_C::GetLevelTable(2);
            const double* again = kivProject_C::GetLevelTable(1);
            bool ok = std::fabs(t[0] - 15.72864) < 1e-12 && std::fabs(t[17] - 0.00012) < 1e-12 && again == t &&
                      std::fabs(again[0] - 15.72864) < 1e-12;
            if (!ok)
                std::fprintf(stderr, "table %.10g %.10g\n", t[0], t[17]);
            std::exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    // In this process every request is mode 0.
    const double* t = kivProject_C::GetLevelTable(0);
    // These are a third of the values for mode 2: 15.72864 / 3 = 5.24288. In both modes the first
    // entry is 131072 times the last, which is 2 to the power 17.
    EXPECT_DOUBLE_EQ(t[0], 5.24288);
    EXPECT_DOUBLE_EQ(t[17], 0.00004);
}

} // namespace
