/*
 * Checks the script and markup of the web map page, and the parsing of the colon-separated command
 * arguments. One test exports markers and a line from a scratch store to a file and reads the
 * UTF-16 bytes back. Others drive the page writer directly and look at its text in memory, where
 * lines go between BeginLines and EndLines and EndPage comes last. The expected strings pin down
 * the exact spacing, line breaks and number of decimals, so a change of layout in the writer shows
 * up here.
 */
#include <gtest/gtest.h>

#include "StoreFixture.h"
#include "kivWebMapPage.h"

using namespace exptest;

namespace
{

class WebMapPage : public StoreFixture
{
};

// Joins byte pairs, low byte first, from index 2 on to pass over the byte-order mark: 41 00
// becomes 'A'. The uint8_t casts matter because a signed char of 0x80 or more would otherwise
// spread ones over the high byte. A single byte left at the end is ignored.
std::wstring Utf16(const std::string& bytes)
{
    std::wstring text;
    for (size_t i = 2; i + 1 < bytes.size(); i += 2)
        text += wchar_t(uint8_t(bytes[i]) | (uint8_t(bytes[i + 1]) << 8));
    return text;
}

bool Has(const std::wstring& s, const std::wstring& part)
{
    return s.find(part) != std::wstring::npos;
}

} // namespace

TEST_F(WebMapPage, PageOfMarkersAndLines)
{
    const uint64_t t = Count(2014, 2, 3, 12, 0, 0);
    utList_C<kivLine_C> lines;
    lines.AddTail(
        Line(L"Trip </script>", {{8.25, 47.5, 0, t, 0, 0, 0, 0}, {8.3, 47.6, 0, t + 10000000, 0, 0, 0, 0}}, t));
    utList_C<kivPOI_C> pois;
    kivPOI_C* late = POI(L"late", 8.0, 47.0);
    SetTime(late, t + 50000000);
    kivPOI_C* untimed = POI(L"untimed", 8.1, 47.1);
    kivPOI_C* early = POI(L"early", 8.2, 47.2);
    SetTime(early, t);
    // The list is filled in the order untimed, late, early, so the order found in the page must
    // come from the export: by time, with the POI that has no time last. Counts are in units of
    // 100 ns, which puts late 5 seconds after early.
    pois.AddTail(untimed);
    pois.AddTail(late);
    pois.AddTail(early);
    pois.AddTail(POI(L"bad", 300, 1));
    kivWebMapOption_S options;
    options.mapFlags = 2;
    options.toolBar = 1;
    options.funcAddPOI = 1;
    options.currentPOI = 7;
    options.lineIcon.relPath = L"my\\icons\\";
    options.lineIcon.fileName = L"flag.png";
    options.lineIcon.width = 20;
    options.lineIcon.height = 21;
    std::wstring path = folder + L"older.htm";
    ASSERT_TRUE(ExportProjectMapData(project.get(), path.c_str(), &lines, &pois, &options, L"photos"));
    std::string bytes = ReadBytes(path);
    ASSERT_TRUE(StartsWith(bytes, "\xFF\xFE"));
    std::wstring page = Utf16(bytes);
    // The CR LF pairs of the text are written once, not as CR CR LF.
    EXPECT_FALSE(Has(page, L"\r\r\n"));
    EXPECT_TRUE(Has(page, L"<!-- saved from url=(0014)about:internet -->\r\n<html "));
    EXPECT_TRUE(Has(page, L"    gvnPoiType = 9;\r\n    gvnLineType = 11;\r\n    gvoaMarkers = [\r\n{'id':"));
    size_t a = page.find(L"'name':'early'"), b = page.find(L"'name':'late'"), c = page.find(L"'name':'untimed'");
    EXPECT_TRUE(a < b && b < c);
    EXPECT_FALSE(Has(page, L"'name':'bad'"));
    EXPECT_TRUE(Has(page, L"    gvoaLines = [\r\n{'id':"));
    // The points are an encoded polyline, latitude first, in steps of 0.00001 degrees: 47.5 is
    // 4750000, written as "_j|`H", and 8.25 is "oijq@". The second point follows as the
    // differences 0.1 and 0.05, "_pR" and "owH". The level string has one letter for each point.
    // The angle brackets of the name are written as \x3C and \x3E, since a literal closing script
    // tag would end the script element early.
    EXPECT_TRUE(
        Has(page,
            L",'name':\"Trip \\x3C/script\\x3E\",'num':\"_j|`Hoijq@_pRowH\",'lev':\"PP\",'color':\"null\",'width':0,"));
    EXPECT_TRUE(Has(page, L"'startLat':47.500000,'startLon':8.250000,'marker':null,'startMarker':null}\r\n    ];\r\n"));
    EXPECT_TRUE(Has(
        page, L"    gvnCurPOIID = 7;\r\n    gvoInitOption = { 'mapType':0,'mapBigControl':true,'mapOverview':false,"));
    // The bounds cover markers and line together: both minima come from the POI late at 47.0, 8.0
    // and both maxima from the line's second point at 47.6, 8.3. The longitude of 300 must not
    // widen them.
    EXPECT_TRUE(Has(page, L"'minLat':47.000000,'minLon':8.000000,'maxLat':47.600000,'maxLon':8.300000,"));
    EXPECT_TRUE(Has(page, L"'tBar': {'funcReload':false,'funcSlideShow':false,'funcAddPOI':true},"));
    // Backslashes are doubled for the script strings. The line icon takes the values set above,
    // while the two icons left alone show their defaults.
    EXPECT_TRUE(Has(page,
                    L"'iconPosOpt': {'relPath':'web\\\\js\\\\imgctrl\\\\images\\\\','fileName':'locate.png',"
                    L"'width':32,'height':32,'anchorX':24,'anchorY':25},'iconLineOpt': {'relPath':'my\\\\icons\\\\',"
                    L"'fileName':'flag.png','width':20,'height':21,'anchorX':0,'anchorY':0},"
                    L"'iconMinimapPoiOpt': {'relPath':'web\\\\js\\\\imgctrl\\\\images\\\\','fileName':'line_start.png',"
                    L"'width':16,'height':16,'anchorX':8,'anchorY':8} };\r\n"));
    std::wstring end = L"</script>\r\n  </body>\r\n</html>";
    EXPECT_EQ(page.substr(page.size() - end.size()), end);
}

TEST(WebCmdArgs, SixFieldsOrNone)
{
    kivWebCmdArgs_S args(L"3:42:47.5:8.25:9:true");
    uint8_t b = 0;
    int i = 0, j = 0;
    double lat = 0, lon = 0;
    bool flag = false;
    EXPECT_TRUE(args.GetByte(b));
    EXPECT_EQ(b, 3);
    EXPECT_TRUE(args.GetInt(i));
    EXPECT_EQ(i, 42);
    EXPECT_TRUE(args.GetPosition(lat, lon));
    EXPECT_DOUBLE_EQ(lat, 47.5);
    EXPECT_DOUBLE_EQ(lon, 8.25);
    EXPECT_TRUE(args.GetInt2(j));
    EXPECT_EQ(j, 9);
    EXPECT_TRUE(args.GetFlag(flag));
    EXPECT_TRUE(flag);
    kivWebCmdArgs_S five(L"1:2:3:4:5");
    EXPECT_FALSE(five.GetByte(b));
    EXPECT_FALSE(five.GetFlag(flag));
    // The empty third field spoils the position but not the fields around it. "no" is a successful
    // read that yields false, so the return value and the flag have to be checked apart.
    kivWebCmdArgs_S partial(L"1:2::4:5:no");
    EXPECT_FALSE(partial.GetPosition(lat, lon));
    EXPECT_TRUE(partial.GetFlag(flag));
    EXPECT_FALSE(flag);
}

TEST_F(WebMapPage, PointListBreaksEveryHundredItemsAndKeepsEveryPoint)
{
    std::vector<Pt> pts;
    for (int i = 0; i < 201; ++i)
        pts.push_back({8.0 + i * 0.001, 47.0, 0, 0, 0, 0, 0, 0});
    pts[5].lon = 300; // not a position, but the list takes every waypoint
    kivLine_C* line = Line(L"long", pts);
    kivWebMapOption_S options;
    kivWebMapPage_C page(&options, false);
    page.AddPointList(line);
    std::wstring text(page.GetText().GetText(), page.GetText().GetLength());
    EXPECT_EQ(text.rfind(L"      [        new GLatLng(47.000000,8.000000), new GLatLng(", 0), 0u);
    EXPECT_TRUE(Has(text, L"(47.000000,8.004000), new GLatLng(47.000000,300.000000), new GLatLng(47.000000,8.006000)"));
    // 201 items: a break before items 100 and 200, and the closing one.
    size_t breaks = 0;
    for (size_t p = 0; (p = text.find(L"\r\n", p)) != std::wstring::npos; ++p)
        ++breaks;
    EXPECT_EQ(breaks, 3u);
    // The break comes before the comma, not after it: item 99 ends its row and item 100 opens the
    // next one with its separator.
    EXPECT_TRUE(Has(text, L"(47.000000,8.099000)\r\n, new GLatLng(47.000000,8.100000)"));
    const std::wstring tail = L"(47.000000,8.199000)\r\n, new GLatLng(47.000000,8.200000)\r\n      ]";
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
}

TEST_F(WebMapPage, ShortLineRecordsAndTheirBounds)
{
    kivWebMapOption_S options;
    kivWebMapPage_C page(&options, false);
    kivWebMapLine_S a;
    a.id = 3;
    a.name = L"A </script>";
    a.points.Append(L"abc", 3);
    a.levels.Append(L"PP", 2);
    a.width = 2;
    a.box.Extend(8.0, 47.0);
    a.box.Extend(8.5, 47.5);
    kivWebMapLine_S b;
    b.id = 4;
    b.name = L"B";
    b.color = L"#112233";
    b.box.Extend(9.0, 46.0);
    b.box.Extend(9.5, 46.5);
    page.BeginLines();
    page.AddShortLine(a);
    page.AddShortLine(b);
    page.EndLines();
    page.EndPage();
    std::wstring text(page.GetText().GetText(), page.GetText().GetLength());
    EXPECT_TRUE(Has(text, L"    gvoaLines = [\r\n{'id':3,'name':\"A \\x3C/script\\x3E\",'num':\"abc\",'lev':\"PP\","
                          L"'color':\"null\",'width':2,'minLat':47.000000,'minLon':8.000000,'maxLat':47.500000,"
                          L"'maxLon':8.500000,'marker':null,'startMarker':null},{'id':4,'name':\"B\",'num':\"\","
                          L"'lev':\"\",'color':\"#112233\",'width':0,'minLat':46.000000,"));
    EXPECT_FALSE(Has(text, L"'distance'"));
    // The bounds of the map are the union of both boxes: minLat and maxLon come from b, minLon and
    // maxLat from a.
    EXPECT_TRUE(Has(text, L"'minLat':46.000000,'minLon':8.000000,'maxLat':47.500000,'maxLon':9.500000,"));
}

TEST_F(WebMapPage, HeadEscapesTheProductFolderAndScriptAddressForAttributes)
{
    // The folder already holds something that looks like the start of an entity. Its ampersand
    // must still be escaped, giving "&amp;amp.", so that a browser decoding the attribute gets the
    // real folder name back.
    kivWebMapOption_S options;
    options.apiKey = L"k&1";
    kivWebMapPage_C page(&options, false);
    page.BeginPage(L"C:\\R&amp.D\\");
    std::wstring text(page.GetText().GetText(), page.GetText().GetLength());
    EXPECT_TRUE(Has(text, L"<link rel=\"stylesheet\" href=\"C:\\R&amp;amp.D\\web\\js\\imgctrl\\lytebox.css\" "
                          L"type=\"text/css\" media=\"screen\" />\r\n"));
    EXPECT_TRUE(Has(text, L"maps?file=api&amp;v=2.140&amp;key=k&amp;1\" type=\"text/javascript\"></script>\r\n"));
    EXPECT_TRUE(Has(
        text, L"<script type=\"text/javascript\" src=\"C:\\R&amp;amp.D\\web\\js\\gmap\\nvgmapview.js\"></script>\r\n"));
}
