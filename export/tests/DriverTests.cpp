/*
 * Runs the project export functions against a small store built by the fixture and checks the
 * bytes they write for GPX, CSV, NMEA, PLT, PCX5 and KML. Each test builds lines and POIs, exports
 * them into the fixture's folder, reads the file back and looks for exact fragments. Most lines
 * come from one three-point helper, so the expected numbers follow from its coordinates, times and
 * the start passed in. A waypoint whose time is 0 counts as not logged, and several tests turn on
 * how a format treats it.
 */
#include <gtest/gtest.h>

#include "StoreFixture.h"
#include "kivKMLExport.h"
#include "kivProjExport.h"

using namespace exptest;

namespace
{

// Noon on 3 February 2014; the dates and times in the expected texts are this moment plus the
// offsets used in each test.
const uint64_t kT = Count(2014, 2, 3, 12, 0, 0);
const uint64_t kSecond = 10000000ULL;

// Builds three logged waypoints 5 s apart, each 0.001 degree further north and east and one unit
// higher. The middle one differs in its last two fields: the 80 comes out as the heart rate in
// GPX.
std::vector<Pt> ThreePoints(double lat, uint64_t start)
{
    return {{8.0, lat, 400, start, 18.52, 0, 0, 0},
            {8.001, lat + 0.001, 401, start + 5 * kSecond, 36, 0, 80, -2},
            {8.002, lat + 0.002, 402, start + 10 * kSecond, 0, 0, 0, 0}};
}

class Drivers : public StoreFixture
{
};

} // namespace

// All calls share one path. The line formats must refuse an empty list without creating the file,
// so the check that it is absent has to come before the GPX call, which does create it.
TEST_F(Drivers, EmptyLineListWritesNoFile)
{
    utList_C<kivLine_C> none;
    std::wstring path = folder + L"empty.out";
    // A file left by an earlier run would make the Exists check below fail.
    DeleteFileW(path.c_str());
    EXPECT_FALSE(ExportProjectNMEA(project.get(), path.c_str(), none));
    EXPECT_FALSE(ExportProjectCSV(project.get(), path.c_str(), none, 0));
    EXPECT_FALSE(ExportProjectCSVRecords(project.get(), path.c_str(), none, 0));
    EXPECT_FALSE(ExportProjectPLT(project.get(), path.c_str(), none));
    EXPECT_FALSE(ExportProjectPCX5(project.get(), path.c_str(), none));
    EXPECT_FALSE(ExportProjectKMLWayPoints(project.get(), path.c_str(), none, true, false, false, nullptr));
    EXPECT_FALSE(Exists(path));
    // GPX writes what it has: the header alone.
    EXPECT_TRUE(ExportProjectGPX(project.get(), path.c_str(), &none, nullptr, nullptr, nullptr, 0, false, false, 0));
    EXPECT_TRUE(EndsWith(ReadBytes(path), "</metadata>\r\n</gpx>"));
}

// The lines are added in the wrong order on purpose. Lines with a start time come first, earliest
// first, and a line without one goes last, even though its points, at 2 s, lie between those of
// the other two.
TEST_F(Drivers, LinesAreUsedInStartTimeOrder)
{
    kivLine_C* three = Line(L"three", ThreePoints(47, kT + 3 * kSecond), kT + 3 * kSecond);
    kivLine_C* none = Line(L"none", ThreePoints(46, kT + 2 * kSecond)); // logged, no start time
    kivLine_C* one = Line(L"one", ThreePoints(45, kT + kSecond), kT + kSecond);
    utList_C<kivLine_C> lines;
    lines.AddTail(three);
    lines.AddTail(none);
    lines.AddTail(one);
    kivExportOption_S options(1);
    // Inherits the base constructors and gives an Export that writes nothing, so the sorting can
    // be tested without a file.
    struct Probe : kivProjExport_C
    {
        using kivProjExport_C::kivProjExport_C;
        bool Export() override { return true; }
    } probe(&options, &lines, nullptr, nullptr);
    kivLine_C** sorted = probe.GetSortedLineArray();
    ASSERT_NE(sorted, nullptr);
    EXPECT_EQ(sorted[0], one);
    EXPECT_EQ(sorted[1], three);
    EXPECT_EQ(sorted[2], none);
    // The array ends with a null pointer, so a caller can walk it without knowing the count.
    EXPECT_EQ(sorted[3], nullptr);
    // A null POI list gives a null array, not an empty one.
    EXPECT_EQ(probe.GetPOIArray(), nullptr);

    // CSV sorts the caller's list itself and numbers the tracks in that order.
    std::wstring path = folder + L"order.csv";
    ASSERT_TRUE(ExportProjectCSV(project.get(), path.c_str(), lines, 0));
    // The caller sees the new order: "three" was added first, but after the export "one" is at the
    // head.
    EXPECT_EQ(lines.GetHead(), one);
    std::string csv = ReadBytes(path);
    // The first column counts rows through the whole file and the second counts tracks. With three
    // rows a line, the tracks start at rows 1, 4 and 7. Times are written without leading zeros,
    // as 12:0:1.
    EXPECT_TRUE(Contains(csv, "\r\n1,1,FIXED,2014/2/3,12:0:1,2014/2/3,12:0:1,0,45.000000,N,"));
    EXPECT_TRUE(Contains(csv, "\r\n4,2,FIXED,2014/2/3,12:0:3,"));
    EXPECT_TRUE(Contains(csv, "\r\n7,3,FIXED,2014/2/3,12:0:2,"));
}

TEST_F(Drivers, CSVRowsHeadingsAndFixCodes)
{
    std::vector<Pt> pts = ThreePoints(47, kT);
    // A time of 0 means that the point was not logged. It must take neither a row nor a row
    // number.
    pts.insert(pts.begin() + 1, Pt{8.0005, 47.0005, 400, 0, 0, 0, 0, 0}); // no log: no row
    kivLine_C* a = Line(L"a", pts, kT);
    kivLine_C* b = Line(L"b", ThreePoints(48, kT + 60 * kSecond), kT + 60 * kSecond);
    utList_C<kivLine_C> lines;
    lines.AddTail(a);
    lines.AddTail(b);
    std::wstring path = folder + L"rows.csv";
    ASSERT_TRUE(ExportProjectCSV(project.get(), path.c_str(), lines, 0));
    std::string csv = ReadBytes(path);
    int rows = 0;
    // Counts the CRLF pairs; stepping on by two moves past the pair just found, without which the
    // loop would find it again for ever.
    for (size_t p = 0; (p = csv.find("\r\n", p)) != std::string::npos; p += 2)
        ++rows;
    EXPECT_EQ(rows, 7); // header and six rows
    // Row 2 is the middle point of line "a", as the inserted point takes no number; it is the
    // point with -2 in its last field. Row 6 is the last point of "b", with 0 there.
    EXPECT_TRUE(Contains(csv, "\r\n2,1,SPS,"));
    EXPECT_TRUE(Contains(csv, "\r\n6,2,FIXED,"));
    EXPECT_FALSE(Contains(csv, "\r\n7,"));
    // The last row repeats the heading before it.
    EXPECT_TRUE(EndsWith(csv, ",402.000000,0.000000,33.786550,0.500000,-0.500000,1.000000\r\n"));
}

// Checks that the shift of 60 minutes moves 12:00:00.250 to 13:00:00.250 and keeps the
// milliseconds, and that a waypoint linked to a POI takes over its name and description.
TEST_F(Drivers, GPXShiftsTimesAndNamesPointsAfterTheirPlaces)
{
    std::vector<Pt> pts = ThreePoints(47, kT + 2500000); // 12:00:00.250
    kivLine_C* line = Line(L"Trip", pts, kT);
    kivPOI_C* place = POI(L"Caf\u00e9", 8.001, 47.001);
    // This link is what gives the track point its name; that the POI has the same coordinates is
    // not what the test sets up as the link.
    ViewPoint(line, 1, place);
    kivValD_C* desc = ValD(L"Description", kivTypePOI);
    Value(place, desc, L"Best coffee");
    kivPOI_C* nowhere = POI(L"Nowhere", -5000, -5000);
    (void)nowhere;
    utList_C<kivLine_C> lines;
    lines.AddTail(line);
    utList_C<kivPOI_C> pois;
    pois.AddTail(place);
    pois.AddTail(nowhere);
    std::wstring path = folder + L"shift.gpx";
    ASSERT_TRUE(ExportProjectGPX(project.get(), path.c_str(), &lines, &pois, desc, nullptr, 0, false, false, 60));
    std::string gpx = ReadBytes(path);
    // A file with a time shift is marked "local"; the route below, with a shift of 0, is marked
    // "utc".
    EXPECT_TRUE(Contains(gpx, "creator=\"Zentrova local\""));
    EXPECT_TRUE(Contains(gpx, "<time>2014-02-03T13:00:00.250Z</time>"));
    // The é is expected as its two UTF-8 bytes, C3 A9. The order also counts: name, then
    // description, then the extensions with the heart rate of the middle point.
    EXPECT_TRUE(Contains(gpx, "<name><![CDATA[Caf\xC3\xA9]]></name>\r\n<desc><![CDATA[Best coffee]]></desc>\r\n"
                              "<extensions><gpxtpx:TrackPointExtension><gpxtpx:hr>80</gpxtpx:hr>"));
    EXPECT_FALSE(Contains(gpx, "Nowhere")); // no valid position
    // The first and the last match are at the same place, so there is no second waypoint element.
    EXPECT_EQ(gpx.find("<wpt "), gpx.rfind("<wpt "));

    std::wstring routePath = folder + L"route.gpx";
    ASSERT_TRUE(
        ExportProjectGPX(project.get(), routePath.c_str(), &lines, nullptr, nullptr, nullptr, 0, true, false, 0));
    std::string route = ReadBytes(routePath);
    EXPECT_TRUE(Contains(route, "creator=\"Zentrova utc\""));
    // In a route the name follows the opening tag directly and the points are rtept elements; no
    // trk may appear beside it.
    EXPECT_TRUE(Contains(route, "<rte>\r\n<name><![CDATA[Trip]]></name>\r\n<rtept "));
    EXPECT_FALSE(Contains(route, "<trk>"));
}

TEST_F(Drivers, OnlyShownSkipsHiddenWaypoints)
{
    std::vector<Pt> pts = ThreePoints(47, kT);
    pts[1].level = -1;
    utList_C<kivLine_C> lines;
    lines.AddTail(Line(L"T", pts, kT));
    std::wstring path = folder + L"shown.gpx";
    ASSERT_TRUE(ExportProjectGPX(project.get(), path.c_str(), &lines, nullptr, nullptr, nullptr, 0, false, true, 0));
    std::string gpx = ReadBytes(path);
    EXPECT_FALSE(Contains(gpx, "47.001000000"));
    EXPECT_TRUE(Contains(gpx, "47.002000000"));
}

TEST_F(Drivers, NMEACourseComesFromThePreviousWaypointAndEveryLoggedWaypointIsAFix)
{
    utList_C<kivLine_C> lines;
    // The path goes one degree east and then one degree north, which gives courses of 90 and 0.
    // The first point has no predecessor and gets 0. The last point has a longitude of 200, which
    // is out of range.
    lines.AddTail(Line(L"T",
                       {{0, 0, 0, kT, 0, 0, 0, 0},
                        {1, 0, 0, kT + kSecond, 0, 0, 0, 0},
                        {1, 1, 0, kT + 2 * kSecond, 0, 0, 0, 0},
                        {200, 1, 0, kT + 3 * kSecond, 0, 0, 0, 0}},
                       kT));
    std::wstring path = folder + L"t.nmea";
    ASSERT_TRUE(ExportProjectNMEA(project.get(), path.c_str(), lines));
    std::string nmea = ReadBytes(path);
    // Positions are degrees followed by minutes, so 1 degree east is 00100.0000, and the date is
    // day, month, year: 030214.
    EXPECT_TRUE(Contains(nmea, "$GPRMC,120000.00,A,0000.0000,N,00000.0000,E,0.000000,0.000000,030214,,*"));
    EXPECT_TRUE(Contains(nmea, "$GPRMC,120001.00,A,0000.0000,N,00100.0000,E,0.000000,90.000000,"));
    EXPECT_TRUE(Contains(nmea, "$GPRMC,120002.00,A,0100.0000,N,00100.0000,E,0.000000,0.000000,"));
    // The point at longitude 200 is still written, as 20000.0000, and with a fix quality of 1.
    EXPECT_TRUE(Contains(nmea, "$GPGGA,120003.00,0100.0000,N,20000.0000,E,1,00,"));
    // The two hex digits after the star are the XOR of the characters between the dollar sign and
    // the star.
    EXPECT_TRUE(EndsWith(nmea, "$GPGSA,A,3,,,,,,,,,,,,,0.0,0.0,0.0*32\r\n"));
}

TEST_F(Drivers, PointFilesTakeOnlyLoggedWaypoints)
{
    std::vector<Pt> pts = ThreePoints(25.5, kT);
    // Takes the log away from the last point, so both formats must stop after two points.
    pts[2].time = 0;
    utList_C<kivLine_C> lines;
    lines.AddTail(Line(L"Trip", pts, kT));
    std::wstring plt = folder + L"t.plt", pcx = folder + L"t.pcx";
    ASSERT_TRUE(ExportProjectPLT(project.get(), plt.c_str(), lines));
    ASSERT_TRUE(ExportProjectPCX5(project.get(), pcx.c_str(), lines));
    std::string a = ReadBytes(plt), b = ReadBytes(pcx);
    // The altitude is in whole feet, cut and not rounded: 400 m is 1312.3 ft and 401 m is 1315.6
    // ft, written as 1312 and 1315. The day number counts from 30 December 1899, so noon gives the
    // .5 in 41673.5.
    EXPECT_TRUE(Contains(a, "\r\n0\r\n25.500000,8.000000,0,1312,41673.500000,2014/02/03,12:00:00\r\n"
                            "25.501000,8.001000,0,1315,"));
    EXPECT_FALSE(Contains(a, "25.502000"));
    EXPECT_TRUE(Contains(b, "H  TN Trip\r\n"));
    // 25.5 degrees is written as 25 degrees and 30 minutes. Minutes below ten are padded with a
    // blank, as in "E8 0.00000", and the altitude stays in metres.
    EXPECT_TRUE(Contains(b, "T  N2530.00000 E8 0.00000 03-FEB-14 12:00:00 400\r\n"));
    EXPECT_FALSE(Contains(b, "402\r\n"));
}

// No lists are passed, so the export has to find the line and the POIs in the project itself. The
// two last arguments are the folder names that photo and icon links start with.
TEST_F(Drivers, KMLOfTheWholeProject)
{
    kivLine_C* line = Line(L"Trip", ThreePoints(47, kT), kT);
    Style(line, 0, 2, nullptr);
    kivPOI_C* home = POI(L"", 8.5, 47.5);
    Style(home, 0xFF0000FFu, 0, L"home.png");
    Photo(home, L"Front door");
    // A longitude of 200 is out of range, so this POI must not reach the file.
    POI(L"Bad", 200, 47.5);
    std::wstring path = folder + L"project.kml";
    ASSERT_TRUE(ExportProjectKML(project.get(), path.c_str(), L"photo", L"icon"));
    std::string kml = ReadBytes(path);
    // A line colour of 0 is written out as eight zeros rather than being left out.
    EXPECT_TRUE(Contains(kml, "\t\t<LineStyle>\r\n\t\t\t<color>00000000</color>\r\n\t\t\t<width>2</width>\r\n"));
    EXPECT_TRUE(Contains(kml, "\t\t<IconStyle>\r\n\t\t\t<scale>0.70</scale>\r\n\t\t\t<Icon>\r\n"
                              "\t\t\t\t<href>icon/home.png</href>\r\n"));
    EXPECT_TRUE(Contains(kml, "<color>ff0000ff</color>"));
    // A POI without a name has no name element; its photo is in the description.
    EXPECT_TRUE(Contains(kml, "\t<Placemark>\r\n\t\t<description><![CDATA[<br /><img src=\"photo/p"));
    // The photo's file name holds an id given by the store, so the text before and after it is
    // checked separately.
    EXPECT_TRUE(Contains(kml, ".jpg\" /><br />Front door<br />]]></description>\r\n\t\t<styleUrl>#Style_"));
    EXPECT_FALSE(Contains(kml, "Bad"));
    EXPECT_TRUE(
        Contains(kml, "\t<Folder>\r\n\t\t<name>Tracks</name>\r\n\t\t<Placemark>\r\n\t\t\t<name>Trip</name>\r\n"));
    // KML wants longitude before latitude. Each triple is followed by a blank, the last one too.
    EXPECT_TRUE(Contains(kml, "<coordinates>\r\n8.000000,47.000000,400.000000 8.001000,47.001000,401.000000 "
                              "8.002000,47.002000,402.000000 </coordinates>\r\n"));
    EXPECT_TRUE(EndsWith(kml, "</Document>\r\n</kml>"));
}

TEST_F(Drivers, KMLWaypointsWithTimedPoints)
{
    kivLine_C* line = Line(L"Trip", ThreePoints(47, kT), kT);
    kivPOI_C* stop = POI(L"Stop", 8.001, 47.001);
    ViewPoint(line, 1, stop);
    utList_C<kivLine_C> lines;
    lines.AddTail(line);
    std::vector<int> progress;
    // The lambda captures nothing, so it can reach the local vector just through this static
    // pointer, which must be set before the export runs.
    static std::vector<int>* sink;
    sink = &progress;
    std::wstring path = folder + L"wp.kml";
    ASSERT_TRUE(ExportProjectKMLWayPoints(project.get(), path.c_str(), lines, true, false, true,
                                          [](int p) { sink->push_back(p); }));
    // With a single line the callback is expected exactly once, with 100.
    EXPECT_EQ(progress, std::vector<int>({100}));
    std::string kml = ReadBytes(path);
    // Two shared styles are defined and both must be referred to further down: wpIcon at a scale
    // of 0.70 and taIcon at 1.00.
    EXPECT_TRUE(Contains(kml, "\t<Style id=\"wpIcon\">\r\n\t\t<IconStyle>\r\n\t\t\t<scale>0.70</scale>"));
    EXPECT_TRUE(Contains(kml, "\t<Style id=\"taIcon\">\r\n\t\t<IconStyle>\r\n\t\t\t<scale>1.00</scale>"));
    EXPECT_TRUE(Contains(kml, "<name>WayPoints</name>"));
    EXPECT_TRUE(Contains(kml, "]]></description>\r\n\t\t\t<styleUrl>#wpIcon</styleUrl>\r\n"));
    EXPECT_TRUE(Contains(kml, "<styleUrl>#taIcon</styleUrl>\r\n"));
    // These are the values of the middle point, 5 s after the start, with the speed it was given.
    EXPECT_TRUE(Contains(kml, "<description><![CDATA[Time: 2014/02/03 12:00:05 \nSpeed: 36.000000]]></description>"));
    EXPECT_TRUE(Contains(kml, "\t<Placemark>\r\n\t\t<name>Stop</name>\r\n"));
    EXPECT_TRUE(Contains(kml, "<name>Points</name>"));
    EXPECT_TRUE(Contains(kml, "<timePosition>2014-02-03T12:00:10Z</timePosition>"));

    // The two entries are the ends of one range. Both ends are written, and the coordinates start
    // at 8.001, without the line's first point.
    utList_C<kivWayPoint_C> pairs;
    pairs.AddTail(wps[line][1]);
    pairs.AddTail(wps[line][2]);
    std::wstring ranges = folder + L"ranges.kml";
    ASSERT_TRUE(ExportProjectKMLRanges(project.get(), ranges.c_str(), lines, false, false, false, nullptr, pairs));
    EXPECT_TRUE(Contains(ReadBytes(ranges), "<coordinates>\r\n8.001000,47.001000,401.000000 "
                                            "8.002000,47.002000,402.000000 </coordinates>"));
}
