// Maps, their calibration and order, control points, and the project's box
// searches over maps, lines, POIs and waypoints.
#include "GeoTestUtil.h"
#include "utString.h"

namespace
{

// Gives each test one uncalibrated parent map, under which the maps of the test are created as
// siblings.
class MapTest : public GeoProjectTest
{
protected:
    void SetUp() override
    {
        // The base class has to run first, as CreateMap needs its project. If the parent cannot be
        // made, the fatal assertion keeps the test body from running with a null parent.
        GeoProjectTest::SetUp();
        parent = kivMap_C::CreateMap(project.get(), L"Parent", L"p.jpg", nullptr, nullptr);
        ASSERT_NE(parent, nullptr);
    }
    // Without an anchor the new map goes behind its siblings; with one it goes directly after the
    // anchor.
    kivMap_C* Child(const wchar_t* name, kivMap_C* anchor = nullptr)
    {
        return kivMap_C::CreateMap(project.get(), name, L"m.jpg", parent, anchor);
    }
    // Takes two opposite corners, each as longitude, latitude, and gives an upright box.
    static kivGeoRect_C Box(double x1, double y1, double x2, double y2)
    {
        kivGeoRect_C b;
        b.SetBox(x1, y1, x2, y2);
        return b;
    }
    kivMap_C* parent = nullptr;
};

TEST_F(MapTest, OrdersAmongSiblings)
{
    // Without an image file name no map is made, so this call uses up no order number.
    EXPECT_EQ(kivMap_C::CreateMap(project.get(), L"x", nullptr, parent, nullptr), nullptr);
    kivMap_C* m1 = Child(L"M1");
    kivMap_C* m2 = Child(L"M2");
    kivMap_C* m3 = Child(L"M3");
    EXPECT_EQ(m1->GetOrder(), 1);
    EXPECT_EQ(m2->GetOrder(), 2);
    EXPECT_EQ(m3->GetOrder(), 3);
    // Inserting after M1 takes place 2 and pushes M2 and M3 back by one, so the orders stay 1 to 4
    // without a gap.
    kivMap_C* m4 = Child(L"M4", m1);
    EXPECT_EQ(m1->GetOrder(), 1);
    EXPECT_EQ(m4->GetOrder(), 2);
    EXPECT_EQ(m2->GetOrder(), 3);
    EXPECT_EQ(m3->GetOrder(), 4);
    // M3 goes from place 4 to 2; only the maps it passes, M4 and M2, move back by one.
    ASSERT_TRUE(m3->MoveAfter(m1));
    EXPECT_EQ(m3->GetOrder(), 2);
    EXPECT_EQ(m4->GetOrder(), 3);
    EXPECT_EQ(m2->GetOrder(), 4);
    // Null means the first place here, unlike the null anchor of CreateMap, which means the last.
    ASSERT_TRUE(m2->MoveAfter(nullptr));
    EXPECT_EQ(m2->GetOrder(), 1);
    EXPECT_EQ(m1->GetOrder(), 2);
    EXPECT_EQ(m3->GetOrder(), 3);
    EXPECT_EQ(m4->GetOrder(), 4);
    utList_C<kivMap_C> kids;
    EXPECT_EQ(parent->GetChildMaps(kids), 4);
    // The children are listed by order, not by creation: M2 was made second but now leads.
    EXPECT_EQ(kids.GetHead(), m2);
}

TEST_F(MapTest, CalibrationWidensTheGlobalMap)
{
    kivMap_C* global = project->GetGlobalMap();
    kivMap_C* m = Child(L"M");
    // A new map has an image but no position on the globe yet.
    EXPECT_FALSE(m->IsUsable());
    EXPECT_FALSE(m->GetGeoRect().IsValid());
    // A slanted calibration keeps its corners.
    kivGeoRect_C slant(8.0, 47.0, 8.1, 48.0, 9.1, 48.1, 9.0, 47.1);
    ASSERT_TRUE(m->SetCalibration(slant));
    EXPECT_TRUE(m->IsCalibrated());
    EXPECT_EQ(m->GetLULong(), 8.1);
    EXPECT_EQ(m->GetRBLati(), 47.1);
    kivGeoRect_C corners = m->GetCornerRect();
    EXPECT_EQ(corners.GetCorner(2).x, 9.1);
    // The global map is usable from the start: its sides move out where the
    // box goes beyond them.
    EXPECT_EQ(global->GetRULong(), 9.1);
    EXPECT_EQ(global->GetRBLong(), 9.1);
    EXPECT_EQ(global->GetRULati(), 48.1);
    EXPECT_EQ(global->GetLULati(), 48.1);
    kivMap_C* remote = Child(L"Far");
    // A box to the west moves the left side to -3 and leaves the right side at 9.1. Widening does
    // not pull in a side that already reaches far enough.
    ASSERT_TRUE(remote->SetCalibration(Box(-3, 40, -2, 41)));
    EXPECT_EQ(global->GetLBLong(), -3);
    EXPECT_EQ(global->GetLULong(), -3);
    EXPECT_EQ(global->GetRULong(), 9.1);
    kivGeoRect_C pb;
    ASSERT_TRUE(project->GetProjectBox(pb));
    EXPECT_EQ(pb.GetMin().x, -3);
    EXPECT_EQ(global->GetGeoRect().GetMin().x, -3) << "the global map's box is the project box";

    // Overlaps: never the map asked; the global map without a box takes all.
    utList_C<kivMap_C> over;
    // The global map covers M but is not reported either, and Far does not touch it, so nothing is
    // left.
    EXPECT_EQ(m->GetOverlappingMaps(over, nullptr), 0);
    utList_C<kivMap_C> all;
    // The two are M and Far. The parent has no calibration and is not counted.
    EXPECT_EQ(global->GetOverlappingMaps(all, nullptr), 2);
    utList_C<kivMap_C> inBox;
    // The box lies inside M. The global map contains it as well, but is left out of this search
    // too.
    EXPECT_EQ(project->GetMapsInBox(inBox, Box(8.5, 47.5, 8.6, 47.6)), 1);
    EXPECT_EQ(inBox.GetHead(), m);

    // An invalid rectangle takes the calibration away, and the corner values then read 0.
    m->SetCalibration(kivGeoRect_C());
    EXPECT_FALSE(m->IsCalibrated());
    EXPECT_EQ(m->GetLULong(), 0);
}

TEST_F(MapTest, DeletingMapsKeepsOrDropsTheirObjects)
{
    kivMap_C* global = project->GetGlobalMap();
    kivMap_C* m = Child(L"M");
    m->SetCalibration(Box(8, 47, 9, 48));
    kivPOI_C* poi =
        kivPOI_C::CreatePOI(project.get(), L"p", type, kivPoint_C(5, 5), kivGeoPoint_C(8.5, 47.5, 0), m, false);
    kivLine_C* line = kivLine_C::CreateLine(project.get(), L"l", type, m, nullptr);
    kivCP_C* cp = kivCP_C::CreateCP(project.get(), L"cp", m, kivPoint_C(1, 2), kivGeoPoint_C(8, 47, 0));
    ASSERT_NE(cp, nullptr);
    // The altitude passed in is not kept: 0 goes in and -5000 comes back.
    EXPECT_EQ(cp->GetGeoPoint().z, -5000);
    // Moves the point on the image and on the globe in one call, so the pair stays matched.
    cp->SetPosition(kivPoint_C(3, 4), kivGeoPoint_C(8.2, 47.2, 0));
    EXPECT_EQ(cp->GetPos(), kivPoint_C(3, 4));
    EXPECT_EQ(cp->GetLatitude(), 47.2);
    kivMap_C* sub = kivMap_C::CreateMap(project.get(), L"sub", L"s.jpg", m, nullptr);

    EXPECT_FALSE(global->DeleteMap(true)) << "the global map stays";
    // With false, the POI and the line are handed to the global map and live on. The control point
    // and the sub-map go with the map in either case of what is kept.
    ASSERT_TRUE(m->DeleteMap(false));
    EXPECT_TRUE(cp->IsDeleted());
    EXPECT_TRUE(sub->IsDeleted());
    EXPECT_FALSE(poi->IsDeleted());
    EXPECT_EQ(poi->GetMapID(), global->GetID());
    EXPECT_EQ(line->GetMapID(), global->GetID());

    kivMap_C* m2 = Child(L"M2");
    m2->SetCalibration(Box(8, 47, 9, 48));
    kivPOI_C* p2 =
        kivPOI_C::CreatePOI(project.get(), L"p2", type, kivPoint_C(), kivGeoPoint_C(8.5, 47.5, 0), m2, false);
    kivLine_C* l2 = kivLine_C::CreateLine(project.get(), L"l2", type, m2, nullptr);
    // With true, the objects on the map are deleted together with it.
    ASSERT_TRUE(m2->DeleteMap(true));
    EXPECT_TRUE(p2->IsDeleted());
    EXPECT_TRUE(l2->IsDeleted());
}

TEST_F(MapTest, ProjectSearchesByBoxAndLevel)
{
    kivPOI_C* in =
        kivPOI_C::CreatePOI(project.get(), L"in", type, kivPoint_C(), kivGeoPoint_C(8.5, 47.5, 0), nullptr, false);
    kivPOI_C* zero =
        kivPOI_C::CreatePOI(project.get(), L"zero", type, kivPoint_C(), kivGeoPoint_C(0, 45, 0), nullptr, false);
    kivLine_C* line = MakeLine(5, 0.1);
    std::vector<kivWayPoint_C*> w = Chain(line);
    // At level 3 the waypoints with levels 0, 2 and 0 are found. Level 5 is above the one asked
    // for, and -1 marks a waypoint that is not shown.
    const int levels[] = {0, -1, 5, 2, 0};
    for (int i = 0; i < 5; ++i)
        w[i]->SetLevel(levels[i]);
    kivGeoRect_C pb;
    ASSERT_TRUE(project->GetProjectBox(pb));
    EXPECT_EQ(pb.GetMin().x, 8.0) << "a POI at longitude 0 is left out";
    EXPECT_NE(zero, nullptr);

    // One flag for each object type, at the type's number less one.
    uint8_t types[19] = {};
    types[kivTypePOI - 1] = 1;
    types[kivTypeWP - 1] = 1;
    utList_C<kivObj_C> found;
    EXPECT_EQ(project->GetObjByCoordA(found, nullptr, &pb, types, nullptr, 3), 1 + 3);
    EXPECT_EQ(found.GetHead(), in);
    // Levels outside the usual range switch the filter off, so all five waypoints are found, even
    // the one at -1. The POI at longitude 0 stays out because the box starts at 8.0.
    for (int level : {18, -5})
    {
        utList_C<kivObj_C> all;
        EXPECT_EQ(project->GetObjByCoordA(all, nullptr, &pb, types, nullptr, level), 1 + 5);
    }
    types[kivTypePOI - 1] = 0;
    types[kivTypeWP - 1] = 0;
    types[kivTypeLine - 1] = 1;
    utList_C<kivObj_C> lines;
    EXPECT_EQ(project->GetObjByCoordA(lines, nullptr, &pb, types, nullptr, -1), 1);
    utList_C<kivObj_C> away;
    kivGeoRect_C remote = Box(20, 20, 21, 21);
    EXPECT_EQ(project->GetObjByCoordA(away, nullptr, &remote, types, nullptr, -1), 0);
}

// Writes its arguments into the text, so the test can see what GetPOIJson hands to the writer.
// Brackets and commas come from the caller.
bool WritePOIStub(const kivPOI_C* poi, utString_C& out, const wchar_t* text, bool, int number,
                  const utList_C<kivFileD_C>* photos)
{
    utString_C s;
    s.Format(L"{'%s':'%s',%d,%d,%g}", text, poi->GetName(), number, photos ? 1 : 0, poi->fAltitude);
    out.Append(s);
    return true;
}

TEST_F(MapTest, JsonListsInTimeOrder)
{
    kivPOI_C* late =
        kivPOI_C::CreatePOI(project.get(), L"late", type, kivPoint_C(), kivGeoPoint_C(8, 47, -4000), nullptr, false);
    kivPOI_C* early =
        kivPOI_C::CreatePOI(project.get(), L"early", type, kivPoint_C(), kivGeoPoint_C(8, 47, 12), nullptr, false);
    kivPOI_C::CreatePOI(project.get(), L"untimed", type, kivPoint_C(), kivGeoPoint_C(8, 47, 1), nullptr, false);
    kivPOI_C::CreatePOI(project.get(), L"nowhere", type, kivPoint_C(), kivGeoPoint_C(), nullptr, false);
    // The high word decides before the low one: 1, 5 is earlier than 2, 0. The POI without a time
    // comes last.
    late->SetTime(2, 0);
    early->SetTime(1, 5);
    // The writer is shared by the whole program, so the old one is kept and put back; otherwise
    // later tests would write through the stub.
    kivPOIJsonWriter_T old = kivGetPOIJsonWriter();
    kivSetPOIJsonWriter(&WritePOIStub);
    utString_C out;
    // Four POIs exist, but the one without a position is left out.
    EXPECT_EQ(project->GetPOIJson(out, L"k", false, 7), 3);
    kivSetPOIJsonWriter(old);
    EXPECT_STREQ(out.GetText(), L"[{'k':'early',7,0,12},{'k':'late',7,0,0},{'k':'untimed',7,0,1}]");
    // The altitude -4000 is written as 0, while the POI itself must keep its value.
    EXPECT_EQ(late->fAltitude, -4000) << "only the text reads 0";

    kivLine_C* b = NewLine(L"b");
    Append(b, 8.25, 47.5);
    Append(b, 8.3, 47.6);
    // The later line is created first, so creation order alone would fail the check below.
    b->SetTime(9, 0);
    kivLine_C* a = NewLine(L"a");
    Append(a, 8.25, 47.5);
    a->SetTime(3, 0);
    // A line without waypoints gets no record and does not count.
    NewLine(L"empty");
    utString_C lines;
    EXPECT_EQ(project->GetLineJson(lines, false, false), 2);
    std::wstring text = lines.GetText();
    EXPECT_EQ(text.front(), L'[');
    EXPECT_EQ(text.back(), L']');
    EXPECT_LT(text.find(L"'name':\"a\""), text.find(L"'name':\"b\""));
    EXPECT_EQ(text.find(L"empty"), std::wstring::npos);
}

} // namespace
