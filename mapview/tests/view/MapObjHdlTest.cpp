// The map object handlers: distances, vertex picking, drawing and the
// waypoint information box.
#include "MapViewTestUtil.h"
#include "RegOptions.h"
#include "UnitFormatter.h"
#include "WayPointBand.h"

std::vector<CString> Answers::s_asked;
bool Answers::s_yes = false;

namespace
{

TEST(PointSegmentDistance, MeasuresToTheFootOrTheNearerEnd)
{
    struct Case
    {
        CPoint a, b, p;
        double expected;
    } cases[] = {
        {{0, 0}, {10, 0}, {5, 3}, 3},   // foot inside
        {{0, 0}, {10, 0}, {13, 4}, 5},  // beyond b
        {{0, 0}, {10, 0}, {-3, -4}, 5}, // before a
        {{0, 0}, {3, 1}, {1, 1}, 1},    // foot (1.2, 0.4) truncated to (1, 0)
        {{2, 2}, {2, 2}, {5, 6}, 5},    // ends on one pixel: a point
        {{7, 7}, {7, 7}, {7, 7}, 0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(PointSegmentDistance(c.a, c.b, c.p), c.expected) << c.p.x << "," << c.p.y;
    EXPECT_DOUBLE_EQ(PixelDistance(CPoint(0, 0), CPoint(3, 4)), 5);
}

TEST_F(MapViewTest, HandlersComeFromTheObjectType)
{
    kivObjHdlHolder h;
    MakeObjHandler(h, Obj(Line()));
    EXPECT_NE(dynamic_cast<kivLineHdl_C*>(h.get()), nullptr);
    MakeObjHandler(h, Obj(Wps()[0]));
    EXPECT_NE(dynamic_cast<kivWayPointHdl_C*>(h.get()), nullptr);
    MakeObjHandler(h, reinterpret_cast<kivObj_C*>(Line()->GetMap()));
    EXPECT_EQ(h.get(), nullptr);
    CString name;
    kivWayPointHdl_C(Wps()[0]).GetName(name);
    EXPECT_EQ(name, m_trip->GetName());
}

// The hit square takes its left and top edges, not its right and bottom.
TEST_F(MapViewTest, HitSquareEdgesOfAWayPoint)
{
    const CPoint w = PixelOf(3);
    kivWayPointHdl_C hdl(Wps()[3]);
    struct Case
    {
        CPoint centre;
        bool inside;
    } cases[] = {
        {{w.x + 4, w.y + 4}, true}, // waypoint at (x - 4, y - 4)
        {{w.x - 4, w.y}, false},    // waypoint at (x + 4, y)
        {{w.x, w.y - 4}, false},    // waypoint at (x, y + 4)
        {{w.x - 3, w.y - 3}, true},
    };
    for (const Case& c : cases)
    {
        CRect square(c.centre.x - 4, c.centre.y - 4, c.centre.x + 4, c.centre.y + 4);
        const double d = hdl.Distance(*m_view, square, c.centre);
        EXPECT_EQ(d >= 0, c.inside) << c.centre.x - w.x << "," << c.centre.y - w.y;
        if (c.inside)
        {
            EXPECT_DOUBLE_EQ(d, PixelDistance(w, c.centre));
        }
    }
}

TEST_F(MapViewTest, LineDistanceAndVertexPick)
{
    kivLineHdl_C line(Line());
    const CPoint w2 = PixelOf(2), w3 = PixelOf(3);
    struct Case
    {
        CPoint at;
        int vertex; // index picked, -1 for none
        bool onLine;
    } cases[] = {
        {{w3.x + 3, w3.y + 2}, 3, true},             // near a vertex
        {{w3.x, w3.y - 7}, 3, true},                 // on the line, 7 px from it
        {{w2.x + 2, (w2.y + w3.y) / 2}, -1, true},   // on the line, 20 px from both
        {{w2.x + 30, (w2.y + w3.y) / 2}, -1, false}, // far away
    };
    for (const Case& c : cases)
    {
        CRect square(c.at.x - 4, c.at.y - 4, c.at.x + 4, c.at.y + 4);
        const double d = line.Distance(*m_view, square, c.at);
        EXPECT_EQ(d >= 0 && d <= 4, c.onLine) << d;
        CPoint mid(-1, -1);
        kivWayPoint_C* wp = line.PickVertex(*m_view, square, c.at, mid, true);
        EXPECT_EQ(wp, c.vertex < 0 ? nullptr : Wps()[c.vertex]);
        EXPECT_EQ(mid, CPoint(0, 0)); // the view shows no midpoints
    }
    EXPECT_EQ(Wps().size(), (size_t)kTotal); // nothing inserted
}

TEST_F(MapViewTest, PolylineInTheStyleColourWithMarkersWhenSelected)
{
    // The line's style (the default blue, 3 pixels, without one).
    COLORREF colour = RGB(0, 0, 255);
    int width = 3;
    if (kivVStyle_C* style = Line()->GetVStyle())
    {
        uint8_t r, g, b, a;
        style->GetFColor(r, g, b, a);
        colour = RGB(r, g, b);
        width = std::max(1, (int)style->GetWidth());
    }
    DibCanvas canvas(kViewW, kViewH);
    canvas.Fill(RGB(242, 239, 233));
    kivLineHdl_C line(Line());
    ASSERT_TRUE(line.Draw(*m_view, canvas.DC(), CPoint(0, 0), false, false));
    const CPoint w2 = PixelOf(2), w3 = PixelOf(3);
    const int midY = (w2.y + w3.y) / 2;
    EXPECT_EQ(canvas.At(w2.x, midY), colour);
    EXPECT_EQ(canvas.At(w2.x + width / 2 + 2, midY), RGB(242, 239, 233));
    EXPECT_EQ(canvas.At(w3.x + 1, w3.y + 1), colour); // no marker when not selected

    canvas.Fill(RGB(242, 239, 233));
    ASSERT_TRUE(line.Draw(*m_view, canvas.DC(), CPoint(0, 0), true, false));
    EXPECT_EQ(canvas.At(w3.x - 3, w3.y - 3), RGB(0, 0, 0));       // marker border
    EXPECT_EQ(canvas.At(w3.x + 1, w3.y + 1), RGB(255, 255, 255)); // white vertex
    EXPECT_EQ(canvas.At(w2.x, midY), colour);                     // no midpoint marker
}

TEST_F(MapViewTest, WayPointMarkerColours)
{
    struct Case
    {
        bool selected, emphasis;
        COLORREF fill;
    } cases[] = {
        {true, true, RGB(189, 222, 252)},
        {true, false, RGB(189, 222, 252)},
        {false, true, RGB(128, 0, 0)},
        {false, false, RGB(255, 255, 255)},
    };
    const CPoint w = PixelOf(1);
    for (const Case& c : cases)
    {
        DibCanvas canvas(kViewW, kViewH);
        canvas.Fill(RGB(1, 2, 3));
        kivWayPointHdl_C(Wps()[1]).Draw(*m_view, canvas.DC(), CPoint(50, 50), c.selected, c.emphasis);
        EXPECT_EQ(canvas.At(w.x, w.y), c.fill);
        EXPECT_EQ(canvas.At(w.x + 2, w.y - 3), RGB(0, 0, 0));
        EXPECT_EQ(canvas.At(w.x + 3, w.y), RGB(1, 2, 3)); // (x + 3) is outside the square
    }
}

TEST_F(MapViewTest, InformationBoxOpensAboveAndLeftNearTheBottomRight)
{
    DibCanvas canvas(kViewW, kViewH);
    kivWayPointHdl_C hdl(Wps()[3]);
    const CPoint w = PixelOf(3);
    CFont font;
    font.CreatePointFont(90, L"Tahoma");
    struct Case
    {
        CPoint centreOffset; // moves the view so that the waypoint lands here
        CRect textArea;      // where the text must be, relative to the waypoint
    } cases[] = {
        {{-150, -100}, {-15, 15, 200, 120}}, // waypoint at (50, 50)
        {{150, 100}, {-215, -105, 0, 0}},    // waypoint at (350, 250)
    };
    for (const Case& c : cases)
    {
        CMapScale& scale = CMapScale::GetInstance();
        Recentre();
        double lon, lat;
        scale.PixelToGeo(w.x - c.centreOffset.x, w.y - c.centreOffset.y, lon, lat);
        scale.SetView(lon, lat, kLevel, kViewW, kViewH);
        const CPoint at = PixelOf(3);
        canvas.Fill(RGB(242, 239, 233));
        hdl.DrawLabel(*m_view, canvas.DC(), CPoint(0, 0), &font, 0, RGB(0, 0, 128));
        CRect text = c.textArea;
        text.OffsetRect(at);
        EXPECT_GT(canvas.Count(RGB(0, 0, 128), text), 50);
        EXPECT_EQ(canvas.Count(RGB(0, 0, 128), CRect(0, 0, kViewW, kViewH)), canvas.Count(RGB(0, 0, 128), text));
        EXPECT_EQ(canvas.At(at.x, at.y), RGB(128, 0, 0)); // dark red marker of a logged point
    }
}

// The box's texts in both distance units.
TEST_F(MapViewTest, InformationBoxTextsInBothUnits)
{
    kivWayPoint_C* wp = Wps()[3]; // 30 s after the start, 39 km/h, 103 m
    const int savedUnit = GetDistanceUnitSetting();
    SetDistanceUnitSetting(0);
    std::vector<CString> lines = WayPointInfoLines(wp);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], m_trip->GetName());
    EXPECT_EQ(lines[2], L"Elapsed Time: 0hr 00min 30sec");
    EXPECT_EQ(lines[3], L"Speed: 39 km/h");
    EXPECT_EQ(lines[4], L"Altitude: 103 m");

    SetDistanceUnitSetting(1);
    lines = WayPointInfoLines(wp);
    SetDistanceUnitSetting(savedUnit);
    CUnitFormatter::Instance().m_distanceUnit = CUnitFormatter::Kilometres;
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[3], L"Speed: 24 mi/h");   // 39 km/h
    EXPECT_EQ(lines[4], L"Altitude: 337 ft"); // 103 m
}

DWORD WINAPI TwoHoursEast(LPTIME_ZONE_INFORMATION tz)
{
    *tz = TIME_ZONE_INFORMATION{};
    tz->Bias = -120;
    return TIME_ZONE_ID_STANDARD;
}

// The log time is UTC and the display bias says UTC = local + bias: a zone
// two hours east of UTC (bias -120) shows a point logged at 08:00:30 UTC at
// 10:00:30, as every other view of the trip does.
TEST_F(MapViewTest, InformationBoxShowsTheLogTimeInTheDisplayZone)
{
    const CString savedZone = GetPresetDispTimeZoneSetting();
    const int savedDaylight = GetDaylightSavingSetting();
    SetSystemTimeZoneSource(&TwoHoursEast);
    SetPresetDispTimeZoneSetting(L"Standard Time of Another Installation");
    SetDaylightSavingSetting(0);
    ASSERT_EQ(-120, GetDisplayTimeZoneBias());
    const std::vector<CString> lines = WayPointInfoLines(Wps()[3]);
    SetSystemTimeZoneSource(nullptr);
    SetPresetDispTimeZoneSetting(savedZone);
    SetDaylightSavingSetting(savedDaylight);

    const SYSTEMTIME local = {2024, 3, 4, 7, 10, 0, 30, 0};
    wchar_t date[80], time[80];
    GetDateFormatW(LOCALE_SYSTEM_DEFAULT, LOCALE_NOUSEROVERRIDE, &local, NULL, date, 80);
    GetTimeFormatW(LOCALE_SYSTEM_DEFAULT, LOCALE_NOUSEROVERRIDE, &local, NULL, time, 80);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[1], CString(date) + L" " + time);
}

struct Tagged
{
    int kind;
    int count;
    CString text;
};

TEST(CopyStringMember, CopiesTheObjectsStringIntoOut)
{
    Tagged tagged = {1, 2, L"Depot"};
    CString out = L"old";
    CString& result = CopyStringMember<&Tagged::text>(&tagged, out);
    EXPECT_EQ(&result, &out);
    EXPECT_EQ(out, L"Depot");
    tagged.text = L"changed";
    EXPECT_EQ(out, L"Depot"); // a copy, not a view of the member
    CopyStringMember<&Tagged::text>(static_cast<const Tagged*>(nullptr), out);
    EXPECT_TRUE(out.IsEmpty());
}

TEST_F(MapViewTest, OutlinedTextIsWhiteAroundTheColour)
{
    DibCanvas canvas(200, 60);
    canvas.Fill(RGB(0, 0, 0));
    CFont font;
    font.CreatePointFont(120, L"Tahoma");
    DrawOutlinedText(canvas.DC(), &font, CPoint(10, 10), L"A&B", 3, RGB(0, 0, 128));
    EXPECT_GT(canvas.Count(RGB(0, 0, 128), CRect(13, 13, 200, 60)), 20);
    EXPECT_EQ(canvas.Count(RGB(0, 0, 128), CRect(0, 0, 13, 60)), 0); // moved by the size index
    EXPECT_GT(canvas.Count(RGB(255, 255, 255), CRect(0, 0, 200, 60)), 20);
}

} // namespace
