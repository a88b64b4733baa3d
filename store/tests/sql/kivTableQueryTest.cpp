// The table queries over a small store: every query with its filters, names
// with quotes and SQL in them, deleted objects never returned.
#include "SqlTestUtil.h"
#include "kivDB.h"
#include "kivObj.h"
#include "kivTableMgr.h"

using sqltest::TempDir;

namespace
{

class TableQueryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_db.Open(kivObjTypeTable, m_dir.File(L"q.poi").c_str(), nullptr));
        m_tm = m_db.GetTableMgr();

        m_global = m_db.CreateMap(kivTypeMap, L"GLOBAL", nullptr, nullptr, 1);
        m_street = m_db.CreateMap(kivTypeMap, L"Street map", L"s.png", m_global, 0);
        m_topo = m_db.CreateMap(kivTypeMap, L"Topo O'Brien", L"t.png", m_global, 0);
        kivMap_C* gone = m_db.CreateMap(kivTypeMap, L"Gone", nullptr, nullptr, 0);
        m_global->SetOrder(3, true);
        m_street->SetOrder(2, true);
        m_street->SetBeCal(1, true);
        m_topo->SetOrder(1, true);
        m_db.DeleteObj(gone, false);

        m_places = m_db.CreateType(kivTypeType, L"Places", nullptr, nullptr, 0);
        m_shops = m_db.CreateType(kivTypeType, L"Shops", nullptr, m_places, 0);
        m_fuel = m_db.CreateType(kivTypeType, L"Fuel", nullptr, m_places, 0);
        m_places->SetOrder(1, true);
        m_shops->SetOrder(3, true);
        m_fuel->SetOrder(2, true);

        struct P
        {
            const wchar_t* name;
            int x, y;
            double lon, lat;
            kivType_C* type;
            kivMap_C* map;
        };
        const P pois[] = {
            {L"Bob's Diner", 10, 10, 8.50, 47.30, m_shops, m_street},
            {L"O'Brien Pub", 20, 20, 8.60, 47.40, m_shops, m_topo},
            {L"Caf\u00e9 100%", 30, 30, 8.70, 47.50, m_fuel, m_street},
            {L"home", 40, 40, 9.50, 48.00, m_places, m_street},
            {L"HOME office", 50, 50, 10.0, 49.00, m_places, m_topo},
            {L"old home", 15, 15, 8.55, 47.35, m_shops, m_street},
        };
        for (const P& p : pois)
            m_poi.push_back(m_db.CreatePOI(kivTypePOI, p.name, kivPoint_C(p.x, p.y), kivGeoPoint_C(p.lon, p.lat, 0),
                                           p.type, p.map, 0));
        m_db.DeleteObj(m_poi[5], false);

        m_tag = static_cast<kivTagD_C*>(m_db.CreateTagOrFile(kivTypeTag, L"fav", nullptr, 0, nullptr));
        m_db.CreateLink(kivTypeNTag, m_poi[0], m_tag);
        m_db.CreateLink(kivTypeNTag, m_poi[1], m_tag);
        kivLink_C* dead = m_db.CreateLink(kivTypeNTag, m_poi[3], m_tag);
        m_db.DeleteObj(dead, false);

        m_db.CreateCP(kivTypeCP, L"corner 'a'", m_street, kivPoint_C(0, 0), kivGeoPoint_C(8.0, 47.0, 0));
        m_db.CreateCP(kivTypeCP, L"corner b", m_street, kivPoint_C(100, 100), kivGeoPoint_C(9.0, 48.0, 0));
        m_db.CreateCP(kivTypeCP, L"corner c", m_topo, kivPoint_C(5, 5), kivGeoPoint_C(8.5, 47.5, 0));

        m_group = m_db.CreateLineRec(kivTypeLine, L"All trips", nullptr, nullptr, nullptr, nullptr, 1);
        m_trip1 = m_db.CreateLineRec(kivTypeLine, L"Trip to O'Brien", nullptr, m_group, nullptr, m_street, 0);
        m_trip2 = m_db.CreateLineRec(kivTypeLine, L"trip home", nullptr, m_group, nullptr, m_topo, 0);

        // Waypoints of trip 1 added with orders out of creation order.
        const int orders[] = {30, 10, 20, -5};
        for (int i = 0; i < 4; ++i)
            m_wp.push_back(m_db.CreateWP(kivTypeWP, m_trip1, kivPoint_C(10 * i, 10 * i),
                                         kivGeoPoint_C(8.0 + i, 47.0 + i, 0), m_street, nullptr, nullptr, orders[i], 0,
                                         0, 0, 0, 0, 0));
        m_wp.push_back(m_db.CreateWP(kivTypeWP, m_trip2, kivPoint_C(5, 5), kivGeoPoint_C(8.5, 47.5, 0), m_topo, nullptr,
                                     nullptr, 15, 0, 0, 0, 0, 0, 0));

        m_vp.push_back(m_db.CreateVP(kivTypeVP, L"Start", nullptr, m_trip1, m_poi[0], m_wp[1], nullptr, 2));
        m_vp.push_back(m_db.CreateVP(kivTypeVP, L"Lunch at Bob's", nullptr, m_trip1, m_poi[0], m_wp[2], nullptr, 1));
        m_vp.push_back(m_db.CreateVP(kivTypeVP, L"End", nullptr, m_trip2, m_poi[1], m_wp[4], nullptr, 3));
        m_owned = m_db.CreateLineRec(kivTypeLine, L"detour", nullptr, nullptr, m_vp[0], m_street, 0);

        m_db.CreatePropInt(kivTypePropInt, m_trip1, L"t1", 5, 0);
        m_db.CreatePropInt(kivTypePropInt, m_trip1, L"t2", 6, 0);
        m_db.CreatePropInt(kivTypePropInt, m_trip2, L"t1", 7, 0);
        for (kivObj_C* o : std::initializer_list<kivObj_C*>{m_global, m_street, m_topo, m_places, m_shops, m_fuel,
                                                            m_tag, m_group, m_trip1, m_trip2, m_owned})
            ASSERT_NE(o, nullptr);
        for (kivObj_C* o : m_poi)
            ASSERT_NE(o, nullptr);
        for (kivObj_C* o : m_wp)
            ASSERT_NE(o, nullptr);
        for (kivObj_C* o : m_vp)
            ASSERT_NE(o, nullptr);
    }

    // Identifiers of the records a query appended, in list order.
    template <class Q> std::vector<uint32_t> Ids(Q query)
    {
        utList_C<kivObj_C> list;
        int n = query(list);
        std::vector<uint32_t> ids;
        for (utListNode_S* pos = list.GetHeadPosition(); pos; pos = pos->next)
            ids.push_back(static_cast<kivObj_C*>(pos->data)->GetID());
        EXPECT_EQ(n, (int)ids.size());
        return ids;
    }

    std::vector<uint32_t> POIs(const wchar_t* name, uint32_t map = 0, const kivIntRect_C* pix = nullptr,
                               const kivGeoRect_C* geo = nullptr)
    {
        return Ids([&](utPtrList_C& l) { return m_tm->QueryPOIs(l, kivTypePOI, map, name, pix, geo); });
    }

    typedef std::vector<uint32_t> V;

    TempDir m_dir;
    kivDB_C m_db;
    kivTableMgr_C* m_tm = nullptr;
    kivMap_C *m_global, *m_street, *m_topo;
    kivType_C *m_places, *m_shops, *m_fuel;
    kivTagD_C* m_tag;
    kivLine_C *m_group, *m_trip1, *m_trip2, *m_owned;
    std::vector<kivPOI_C*> m_poi;
    std::vector<kivWayPoint_C*> m_wp;
    std::vector<kivVP_C*> m_vp;
};

TEST_F(TableQueryTest, AllLiveOrdersTypesAndMapsByOrder)
{
    EXPECT_EQ(Ids([&](utPtrList_C& l) { return m_tm->QueryAllLive(l, kivTypePOI); }), (V{1, 2, 3, 4, 5}));
    EXPECT_EQ(Ids([&](utPtrList_C& l) { return m_tm->QueryAllLive(l, kivTypeType); }), (V{1, 3, 2}));
    EXPECT_EQ(Ids([&](utPtrList_C& l) { return m_tm->QueryAllLive(l, kivTypeMap); }), (V{3, 2, 1}));
    EXPECT_EQ(Ids([&](utPtrList_C& l) { return m_tm->QueryAllLive(l, 0); }), V{});
    EXPECT_EQ(Ids([&](utPtrList_C& l) { return m_tm->QueryAllLive(l, 20); }), V{});
}

TEST_F(TableQueryTest, ByRelationPicksTheColumnByKinds)
{
    auto rel = [&](uint8_t type, uint8_t t1, uint32_t id1, uint8_t t2 = 0, uint32_t id2 = 0)
    { return Ids([&](utPtrList_C& l) { return m_tm->QueryByRelation(l, type, t1, id1, t2, id2); }); };
    EXPECT_EQ(rel(kivTypePOI, kivTypeType, m_shops->GetID()), (V{1, 2}));
    EXPECT_EQ(rel(kivTypePOI, kivTypeMap, m_street->GetID()), (V{1, 3, 4}));
    EXPECT_EQ(rel(kivTypePOI, kivTypeType, m_places->GetID(), kivTypeMap, m_topo->GetID()), (V{5}));
    // Children of a type, in display order.
    EXPECT_EQ(rel(kivTypeType, kivTypeType, m_places->GetID()), (V{3, 2}));
    EXPECT_EQ(rel(kivTypeMap, kivTypeMap, m_global->GetID()), (V{3, 2}));
    EXPECT_EQ(rel(kivTypeCP, kivTypeMap, m_street->GetID()), (V{1, 2}));
    EXPECT_EQ(rel(kivTypeWP, kivTypeMap, m_topo->GetID()), (V{5}));
    EXPECT_EQ(rel(kivTypeLine, kivTypeLine, m_group->GetID()), (V{2, 3}));
    EXPECT_EQ(rel(kivTypeLine, kivTypeVP, m_vp[0]->GetID()), (V{4}));
    EXPECT_EQ(rel(kivTypeVP, kivTypePOI, m_poi[0]->GetID()), (V{1, 2}));
    EXPECT_EQ(rel(kivTypeVP, kivTypeLine, m_trip2->GetID()), (V{3}));
    // Pairs without a column answer nothing.
    EXPECT_EQ(rel(kivTypePOI, kivTypeWP, 1), V{});
    EXPECT_EQ(rel(kivTypeVP, kivTypeMap, m_street->GetID()), V{});
    EXPECT_EQ(rel(kivTypePOI, 0, 0, kivTypeMap, m_street->GetID()), V{});
    EXPECT_EQ(rel(kivTypePOI, kivTypeWP, 1, kivTypeMap, m_street->GetID()), V{});
}

TEST_F(TableQueryTest, POINameIsACaseInsensitiveSubstring)
{
    EXPECT_EQ(POIs(nullptr), (V{1, 2, 3, 4, 5}));
    EXPECT_EQ(POIs(L"home"), (V{4, 5})); // "old home" is deleted
    EXPECT_EQ(POIs(L"HoMe"), (V{4, 5}));
    EXPECT_EQ(POIs(L"Bob's"), (V{1}));
    EXPECT_EQ(POIs(L"'"), (V{1, 2}));
    EXPECT_EQ(POIs(L"o'b"), (V{2}));
    EXPECT_EQ(POIs(L"100%"), (V{3}));
    EXPECT_EQ(POIs(L""), (V{1, 2, 3, 4, 5}));
    EXPECT_EQ(POIs(L"nowhere"), V{});
    EXPECT_EQ(POIs(L"home", m_street->GetID()), (V{4}));
}

TEST_F(TableQueryTest, NamesCannotInjectSql)
{
    const wchar_t* attacks[] = {
        L"x' OR '1'='1",
        L"%' OR 1=1 --",
        L"'; DROP TABLE POI; --",
        L"\") OR (\"\"=\"",
    };
    for (const wchar_t* a : attacks)
    {
        EXPECT_EQ(POIs(a), V{}) << sqltest::Narrow(a);
        EXPECT_EQ(Ids([&](utPtrList_C& l) { return m_tm->QueryLines(l, kivTypeLine, 0, 0, 0, false, a); }), V{});
    }
    EXPECT_EQ(POIs(nullptr).size(), 5u); // the table is still there
}

TEST_F(TableQueryTest, POIBoxes)
{
    kivIntRect_C pix(12, 12, 45, 45);
    EXPECT_EQ(POIs(nullptr, 0, &pix), (V{2, 3, 4}));
    // A box whose corners share an x value does not filter.
    kivIntRect_C flat(20, 0, 20, 100);
    EXPECT_EQ(POIs(nullptr, 0, &flat), (V{1, 2, 3, 4, 5}));
    kivGeoRect_C geo(kivGeoPoint_C(8.55, 47.0, 0), kivGeoPoint_C(9.6, 48.5, 0));
    EXPECT_EQ(POIs(nullptr, 0, nullptr, &geo), (V{2, 3, 4}));
    EXPECT_EQ(POIs(L"o", 0, &pix, &geo), (V{2, 4}));
    kivGeoRect_C point(kivGeoPoint_C(8.5, 47.3, 0), kivGeoPoint_C(8.5, 47.3, 0));
    EXPECT_EQ(POIs(nullptr, 0, nullptr, &point), (V{1, 2, 3, 4, 5}));
    kivGeoRect_C unset;
    EXPECT_EQ(POIs(nullptr, 0, nullptr, &unset), (V{1, 2, 3, 4, 5}));
}

TEST_F(TableQueryTest, ControlPoints)
{
    auto cps = [&](uint32_t map, const wchar_t* name, const kivIntRect_C* pix, const kivGeoRect_C* geo)
    { return Ids([&](utPtrList_C& l) { return m_tm->QueryControlPoints(l, kivTypeCP, map, name, pix, geo); }); };
    EXPECT_EQ(cps(m_street->GetID(), nullptr, nullptr, nullptr), (V{1, 2}));
    EXPECT_EQ(cps(0, L"'A'", nullptr, nullptr), (V{1}));
    kivIntRect_C pix(1, 1, 200, 200);
    EXPECT_EQ(cps(0, nullptr, &pix, nullptr), (V{2, 3}));
    kivGeoRect_C geo(kivGeoPoint_C(8.2, 47.2, 0), kivGeoPoint_C(8.8, 47.8, 0));
    EXPECT_EQ(cps(0, L"corner", nullptr, &geo), (V{3}));
}

TEST_F(TableQueryTest, ViewPointsInOrder)
{
    auto vps = [&](uint32_t line, uint32_t poi, uint32_t wp, const wchar_t* name)
    { return Ids([&](utPtrList_C& l) { return m_tm->QueryViewPoints(l, kivTypeVP, line, poi, wp, name); }); };
    EXPECT_EQ(vps(0, 0, 0, nullptr), (V{2, 1, 3}));
    EXPECT_EQ(vps(m_trip1->GetID(), 0, 0, nullptr), (V{2, 1}));
    EXPECT_EQ(vps(0, m_poi[1]->GetID(), 0, nullptr), (V{3}));
    EXPECT_EQ(vps(0, 0, m_wp[1]->GetID(), nullptr), (V{1}));
    EXPECT_EQ(vps(0, 0, 0, L"bob's"), (V{2}));
}

TEST_F(TableQueryTest, WaypointsWithOrderRange)
{
    auto wps = [&](uint32_t line, uint32_t map, const kivIntRect_C* pix, const kivGeoRect_C* geo, int lo, int hi)
    { return Ids([&](utPtrList_C& l) { return m_tm->QueryWaypoints(l, kivTypeWP, line, map, pix, geo, lo, hi); }); };
    EXPECT_EQ(wps(m_trip1->GetID(), 0, nullptr, nullptr, 0, 0), (V{4, 2, 3, 1}));
    EXPECT_EQ(wps(0, 0, nullptr, nullptr, 0, 0), (V{4, 2, 5, 3, 1}));
    EXPECT_EQ(wps(0, m_topo->GetID(), nullptr, nullptr, 0, 0), (V{5}));
    // A low bound of 0 does not filter; a negative high bound neither.
    EXPECT_EQ(wps(m_trip1->GetID(), 0, nullptr, nullptr, 0, 100), (V{4, 2, 3, 1}));
    EXPECT_EQ(wps(m_trip1->GetID(), 0, nullptr, nullptr, 10, -1), (V{4, 2, 3, 1}));
    EXPECT_EQ(wps(m_trip1->GetID(), 0, nullptr, nullptr, 10, 20), (V{2, 3}));
    EXPECT_EQ(wps(0, 0, nullptr, nullptr, -10, 12), (V{4, 2}));
    kivIntRect_C pix(5, 5, 25, 25);
    EXPECT_EQ(wps(0, 0, &pix, nullptr, 0, 0), (V{2, 5, 3}));
    kivGeoRect_C geo(kivGeoPoint_C(8.9, 47.9, 0), kivGeoPoint_C(10.5, 50, 0));
    EXPECT_EQ(wps(m_trip1->GetID(), 0, nullptr, &geo, 0, 0), (V{2, 3}));
}

TEST_F(TableQueryTest, Lines)
{
    auto lines = [&](uint32_t parent, uint32_t vp, uint32_t map, bool groups, const wchar_t* name)
    { return Ids([&](utPtrList_C& l) { return m_tm->QueryLines(l, kivTypeLine, parent, vp, map, groups, name); }); };
    EXPECT_EQ(lines(0, 0, 0, false, nullptr), (V{1, 2, 3, 4}));
    EXPECT_EQ(lines(0, 0, 0, true, nullptr), (V{1}));
    EXPECT_EQ(lines(m_group->GetID(), 0, 0, false, nullptr), (V{2, 3}));
    EXPECT_EQ(lines(0, m_vp[0]->GetID(), 0, false, nullptr), (V{4}));
    EXPECT_EQ(lines(0, 0, m_street->GetID(), false, nullptr), (V{2, 4}));
    EXPECT_EQ(lines(0, 0, 0, false, L"TRIP"), (V{1, 2, 3}));
    EXPECT_EQ(lines(0, 0, 0, false, L"O'Brien"), (V{2}));
}

TEST_F(TableQueryTest, MapsByChoices)
{
    auto maps = [&](int global, int cal, uint32_t parent, const wchar_t* name)
    { return Ids([&](utPtrList_C& l) { return m_tm->QueryMaps(l, kivTypeMap, global, cal, parent, name); }); };
    EXPECT_EQ(maps(0, 0, 0, nullptr), (V{3, 2, 1}));
    EXPECT_EQ(maps(2, 0, 0, nullptr), (V{1}));
    EXPECT_EQ(maps(1, 0, 0, nullptr), (V{3, 2}));
    EXPECT_EQ(maps(1, 2, 0, nullptr), (V{2}));
    EXPECT_EQ(maps(0, 1, 0, nullptr), (V{3, 1}));
    EXPECT_EQ(maps(7, 7, 0, nullptr), (V{3, 2, 1}));
    EXPECT_EQ(maps(0, 0, m_global->GetID(), L"o'b"), (V{3}));
}

TEST_F(TableQueryTest, LinksAndAttributes)
{
    auto links = [&](uint8_t type, uint8_t st, uint32_t sid, uint8_t et, uint32_t eid)
    { return Ids([&](utPtrList_C& l) { return m_tm->QueryLinks(l, type, st, sid, et, eid); }); };
    EXPECT_EQ(links(kivTypeNTag, 0, 0, kivTypeTag, m_tag->GetID()), (V{1, 2}));
    EXPECT_EQ(links(kivTypeNTag, kivTypePOI, m_poi[1]->GetID(), 0, 0), (V{2}));
    EXPECT_EQ(links(kivTypeNTag, kivTypePOI, m_poi[1]->GetID(), kivTypeTag, m_tag->GetID()), (V{2}));
    EXPECT_EQ(links(kivTypeNTag, kivTypePOI, m_poi[3]->GetID(), 0, 0), V{});
    // A side with type or id 0 does not count; with neither side nothing comes.
    EXPECT_EQ(links(kivTypeNTag, kivTypePOI, 0, 0, 0), V{});
    EXPECT_EQ(links(kivTypeNTag, 0, 0, 0, 0), V{});
    EXPECT_EQ(links(kivTypePOI, kivTypePOI, 1, 0, 0), V{}); // not a link kind

    auto attrs = [&](uint8_t type, uint8_t ot, uint32_t oid)
    { return Ids([&](utPtrList_C& l) { return m_tm->QueryAttributesOf(l, type, ot, oid); }); };
    EXPECT_EQ(attrs(kivTypePropInt, kivTypeLine, m_trip1->GetID()), (V{1, 2}));
    EXPECT_EQ(attrs(kivTypePropInt, kivTypeLine, m_trip2->GetID()), (V{3}));
    EXPECT_EQ(attrs(kivTypePropText, kivTypeLine, m_trip2->GetID()), V{});
    EXPECT_EQ(attrs(kivTypeLine, kivTypeLine, m_trip2->GetID()), V{});
}

TEST_F(TableQueryTest, QueriesForAnotherKindAnswerNothing)
{
    EXPECT_EQ(Ids([&](utPtrList_C& l) { return m_tm->QueryPOIs(l, kivTypeWP, 0, nullptr, nullptr, nullptr); }), V{});
    EXPECT_EQ(Ids([&](utPtrList_C& l) { return m_tm->QueryWaypoints(l, kivTypePOI, 0, 0, nullptr, nullptr, 0, 0); }),
              V{});
    EXPECT_EQ(Ids([&](utPtrList_C& l) { return m_tm->QueryMaps(l, kivTypeLine, 0, 0, 0, nullptr); }), V{});
}

TEST_F(TableQueryTest, DeletedObjectsNeverAppear)
{
    m_db.DeleteObj(m_poi[0], false);
    m_db.DeleteObj(m_wp[1], false);
    m_db.DeleteObj(m_topo, false);
    EXPECT_EQ(POIs(L"o"), (V{2, 4, 5}));
    EXPECT_EQ(Ids([&](utPtrList_C& l)
                  { return m_tm->QueryWaypoints(l, kivTypeWP, m_trip1->GetID(), 0, nullptr, nullptr, 0, 0); }),
              (V{4, 3, 1}));
    EXPECT_EQ(Ids([&](utPtrList_C& l) { return m_tm->QueryMaps(l, kivTypeMap, 0, 0, 0, nullptr); }), (V{2, 1}));
    // And a query runs inside the store's open transaction.
    ASSERT_TRUE(m_db.Save());
    EXPECT_FALSE(m_tm->InTransaction());
    POIs(nullptr);
    EXPECT_TRUE(m_tm->InTransaction());
}

} // namespace
