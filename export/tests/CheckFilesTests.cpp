// Writes one file of every format into the folder the external checkers
// read (ZV_EXPORT_CHECK_DIR), with "expected.json" describing what was
// exported. check_exports.py then reads them with the reference tools.
#include <gtest/gtest.h>

#include <sstream>

#include "StoreFixture.h"
#include "kivWebMapPage.h"
#include "kivKMLExport.h"
#include "kivProjExportHtml.h"

using namespace exptest;

namespace
{

// Times here count 100 ns ticks, so one second is 10,000,000 of them.
const uint64_t kSecond = 10000000ULL;

std::string JsonText(const wchar_t* text)
{
    std::string out = "\"";
    for (; *text; ++text)
    {
        unsigned c = uint16_t(*text);
        if (c == '"' || c == '\\')
        {
            out += '\\';
            out += char(c);
        }
        else if (c < 0x20 || c > 0x7E)
        {
            // A backslash, the letter u, four hex digits and the ending null take seven chars. The
            // cast to 16 bits above keeps the number from needing more than four digits.
            char buffer[8];
            snprintf(buffer, sizeof buffer, "\\u%04x", c);
            out += buffer;
        }
        else
        {
            out += char(c);
        }
    }
    return out + "\"";
}

// Adds nothing to the fixture; it gives the tests their suite name, while the project and the
// Line, POI, ValD and Value helpers come from StoreFixture.
class CheckFiles : public StoreFixture
{
};

} // namespace

TEST_F(CheckFiles, WriteEveryFormat)
{
    // An empty folder means that no external check was asked for, so the test skips before it
    // deletes or writes anything.
    std::wstring dir = CheckFolder();
    if (dir.empty())
        GTEST_SKIP() << "ZV_EXPORT_CHECK_DIR not set";
    // Nothing of an earlier run may stand in for this one's files.
    for (const wchar_t* name : {L"check.gpx", L"check_route.gpx", L"check_desc.gpx", L"check.kml", L"check_points.kml",
                                L"check.nmea", L"check.csv", L"check.htm", L"check_older.htm", L"expected.json"})
        DeleteFileW((dir + name).c_str());

    utList_C<kivLine_C> lines;
    std::ostringstream tracks;
    // 17 significant digits let a double be read back exactly, so a checker sees the same
    // coordinate that was exported.
    tracks.precision(17);
    for (const CheckLineDef& d : CheckLines())
    {
        std::vector<Pt> pts;
        // The line joins the list at the end of the loop body, so an empty list marks the first
        // pass, which needs no comma.
        tracks << (lines.IsEmpty() ? "" : ",") << "{\"name\":" << JsonText(d.name) << ",\"points\":[";
        for (int i = 0; i < d.count; ++i)
        {
            // Points lie 7 s apart plus 0, 123 or 246 ms in turn, so that formats with fractions
            // of a second have some to show. Point 4, for example, lies 28.123 s after the start.
            Pt p{d.lon + i * d.dlon,
                 d.lat + i * d.dlat,
                 100.5 + i,
                 d.start + uint64_t(i) * 7 * kSecond + uint64_t(i % 3) * 1230000,
                 3.6 * i,
                 0,
                 0,
                 0};
            pts.push_back(p);
            int ms;
            // Whole Unix seconds and the milliseconds come back separately; the JSON joins them
            // into one count of milliseconds.
            int64_t unix = kivUnixSeconds(p.time, &ms);
            tracks << (i ? "," : "") << "[" << p.lat << "," << p.lon << "," << p.alt << "," << unix * 1000 + ms << "]";
        }
        tracks << "]}";
        lines.AddTail(Line(d.name, pts, d.start));
    }
    // The names carry quotes, angle brackets, an ampersand, a closing script tag and a non-ASCII
    // letter, each of which some output format has to escape. The last position is negative in
    // both directions.
    struct PoiDef
    {
        const wchar_t* name;
        double lon, lat;
    } poiDefs[] = {
        {L"Home \"sweet\" <home> & </script> 'x'", 8.54, 47.37},
        {L"Pole", 8.5, 89.5}, // not on the map page
        {L"Caf\u00e9", -70.65, -33.45},
    };
    utList_C<kivPOI_C> pois;
    std::ostringstream markers;
    markers.precision(17);
    // Cleared after the first marker is really written, so a skipped POI cannot leave a stray or
    // missing comma.
    bool first = true;
    for (auto& p : poiDefs)
    {
        pois.AddTail(POI(p.name, p.lon, p.lat));
        // Mirrors the page's own northern limit: the Pole at 89.5 stays in the POI list and so in
        // the GPX, but must not be expected among the markers.
        if (p.lat >= 89)
            continue;
        markers << (first ? "" : ",") << "{\"name\":" << JsonText(p.name) << ",\"lat\":" << p.lat
                << ",\"lon\":" << p.lon << "}";
        first = false;
    }
    // Links the waypoint with index 3 of the first line to the first POI, so the exports meet a
    // track point that has a place with a name and values.
    ViewPoint(lines.GetHead(), 3, pois.GetHead());
    kivValD_C* descDef = ValD(L"Description", kivTypePOI);
    kivValD_C* extDef = ValD(L"Kind", kivTypePOI);
    Value(pois.GetHead(), descDef, L"front door");
    Value(pois.GetHead(), extDef, L"home & work");

    auto path = [&](const wchar_t* name) { return dir + name; };
    // The three GPX files differ in their arguments: the first has POIs with a description and an
    // extra value, the second is written as a route, and the third has the same arguments as the
    // second but stays a track.
    ASSERT_TRUE(ExportProjectGPX(project.get(), path(L"check.gpx").c_str(), &lines, &pois, descDef, extDef, 0, false,
                                 false, 0));
    ASSERT_TRUE(ExportProjectGPX(project.get(), path(L"check_route.gpx").c_str(), &lines, nullptr, nullptr, nullptr, 5,
                                 true, false, 0));
    ASSERT_TRUE(ExportProjectGPX(project.get(), path(L"check_desc.gpx").c_str(), &lines, nullptr, nullptr, nullptr, 5,
                                 false, false, 0));
    // The KML is written twice, first with the lines alone and then with the flags that add
    // waypoints and timed points.
    ASSERT_TRUE(
        ExportProjectKMLWayPoints(project.get(), path(L"check.kml").c_str(), lines, false, false, false, nullptr));
    ASSERT_TRUE(
        ExportProjectKMLWayPoints(project.get(), path(L"check_points.kml").c_str(), lines, true, false, true, nullptr));
    ASSERT_TRUE(ExportProjectNMEA(project.get(), path(L"check.nmea").c_str(), lines));
    ASSERT_TRUE(ExportProjectCSV(project.get(), path(L"check.csv").c_str(), lines, 120));

    kivExportOption_S options(1);
    options.encodedLevels = 0;
    options.outputPath = path(L"check.htm").c_str();
    kivProjExportHtml_C page(&options, &lines, &pois, nullptr);
    JSONValue_C* init = new JSONValue_C(JSONObject);
    // The title would end the script element early if it stood raw, and its &amp; must come back
    // undecoded. The same text is repeated as "title" in expected.json, so change both together.
    init->AddMember(L"title", new JSONValue_C(L"</script><b>&amp;"));
    page.m_head.variables.AddTail(new kivHtmlVar_S(L"var gvoInitOption", init));
    // A folder name that an HTML parser would misread if the path stood raw.
    page.m_head.scripts.AddTail(new kivHtmlFile_S(L"Tom&amp.files/x.js", 0));
    ASSERT_TRUE(page.Export());

    // The older page class is driven step by step: BeginPage with the folder, EndPage, then Save.
    // Its folder name holds the same kind of misleading &amp as the script path above.
    kivWebMapOption_S older;
    kivWebMapPage_C olderPage(&older, false);
    olderPage.BeginPage(L"C:\\R&amp.D\\");
    olderPage.EndPage();
    ASSERT_TRUE(olderPage.Save(path(L"check_older.htm").c_str()));

    std::ostringstream json;
    // The waypoint count is that of poiDefs, the Pole included, so it is one more than the number
    // of markers. The title can stand unescaped because it holds no quote or backslash.
    json << "{\"tracks\":[" << tracks.str() << "],\"markers\":[" << markers.str() << "],\"waypoints\":" << 3
         << ",\"title\":\"</script><b>&amp;\"}";
    // Written last, after each export has passed its ASSERT, so a failed export leaves no
    // expected.json behind.
    FILE* f = _wfopen(path(L"expected.json").c_str(), L"wb");
    ASSERT_NE(f, nullptr);
    fputs(json.str().c_str(), f);
    fclose(f);
}

// Points on the antimeridian: the schema allows -180 <= lon < 180, so +180
// is written as -180 (the same meridian); latitude keeps its +-90.
TEST_F(CheckFiles, TheAntimeridianIsWrittenAsMinus180)
{
    std::wstring dir = CheckFolder();
    if (dir.empty())
        GTEST_SKIP() << "ZV_EXPORT_CHECK_DIR not set";
    std::wstring file = dir + L"check_antimeridian.gpx";
    DeleteFileW(file.c_str());
    // The third longitude is below 180 but rounds to 180.000000000 at nine decimals, so the change
    // to -180 has to hold for the rounded text too. The times of 0 mark points without a log,
    // which GPX still writes.
    std::vector<Pt> pts = {{179.5, 10.0, 1, 0, 0, 0, 0, 0},
                           {180.0, 10.5, 2, 0, 0, 0, 0, 0},
                           {179.99999999999, 11.0, 3, 0, 0, 0, 0, 0},
                           {-180.0, 11.5, 4, 0, 0, 0, 0, 0}};
    utList_C<kivLine_C> lines;
    lines.AddTail(Line(L"Dateline", pts));
    utList_C<kivPOI_C> pois;
    pois.AddTail(POI(L"North", 180.0, 90.0));
    pois.AddTail(POI(L"South", 180.0, -90.0));
    ASSERT_TRUE(ExportProjectGPX(project.get(), file.c_str(), &lines, &pois, nullptr, nullptr, 0, false, false, 0));
    std::string text = ReadBytes(file);
    // The opening quote belongs to the search text, so "-180." does not match it.
    EXPECT_EQ(std::string::npos, text.find("lon=\"180."));
    EXPECT_NE(std::string::npos, text.find("lat=\"10.500000000\" lon=\"-180.000000000\""));
    EXPECT_NE(std::string::npos, text.find("lat=\"11.000000000\" lon=\"-180.000000000\""));
    // At the poles the latitude stays at 90 and -90 while the longitude is still moved to -180.
    EXPECT_NE(std::string::npos, text.find("lat=\"90.000000000\" lon=\"-180.000000000\""));
    EXPECT_NE(std::string::npos, text.find("lat=\"-90.000000000\" lon=\"-180.000000000\""));
    EXPECT_NE(std::string::npos, text.find("lon=\"179.500000000\""));
}
