/*
 * Exports HTML map pages and the script records and gallery text that go with them, and compares
 * them with exact expected text. The page tests fill the fixture's line and POI lists, build a
 * page over them and read the file back through one helper. The record and gallery tests call the
 * writer functions directly on a POI and check the string they fill. Much of the expected text
 * concerns escaping, as the same value may pass through HTML, a script string and an attribute.
 */
#include <gtest/gtest.h>

#include "StoreFixture.h"
#include "kivProjExportHtml.h"

using namespace exptest;

namespace
{

const uint64_t kT = Count(2014, 2, 3, 12, 0, 0);
const uint64_t kSecond = 10000000ULL;

// The page is given pointers to these members, so they must outlive it. GoogleTest builds a new
// fixture for each test, so the lists start empty and the options start at their defaults.
class HtmlPage : public StoreFixture
{
protected:
    // The page was built with a pointer to options, so a path set here still reaches it. The check
    // is EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
    // function that returns one.
    std::string Export(kivProjExportHtml_C& page, const wchar_t* name)
    {
        std::wstring path = folder + name;
        options.outputPath = path.c_str();
        EXPECT_TRUE(page.Export());
        return ReadBytes(path);
    }
    kivExportOption_S options{1};
    utList_C<kivLine_C> lines;
    utList_C<kivPOI_C> pois;
};

void WriteFile(const std::wstring& path, const std::string& bytes)
{
    // Binary mode keeps line ends and a byte order mark as given; text mode would turn each LF
    // into CRLF and spoil the include test.
    FILE* f = _wfopen(path.c_str(), L"wb");
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
}

} // namespace

TEST_F(HtmlPage, EmptyPageHasTheFixedLines)
{
    options.encodedLevels = 0;
    kivProjExportHtml_C page(&options, &lines, &pois, nullptr);
    std::string html = Export(page, L"empty.htm");
    // The whole file is compared, from the UTF-8 byte order mark on. Both arrays are declared
    // although they are empty, and the title element is there without text.
    EXPECT_EQ(html, "\xEF\xBB\xBF<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\"  "
                    "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">\r\n"
                    "<!-- saved from url=(0014)about:internet -->\r\n"
                    "<html xmlns=\"http://www.w3.org/1999/xhtml\" xmlns:v=\"urn:schemas-microsoft-com:vml\">\r\n"
                    "<head>\r\n"
                    "<meta http-equiv=\"content-type\" content=\"text/html; charset=utf-8\"/>\r\n"
                    "<meta http-equiv=\"X-UA-Compatible\" content=\"IE=11,chrome=1\">\r\n"
                    "<meta http-equiv=\"X-UA-Compatible\" content=\"IE=edge,chrome=1\">\r\n"
                    "<title></title>\r\n"
                    "<script type=\"text/javascript\">\r\n//<![CDATA[\r\n"
                    "var gvoaMarkers = [];\r\nvar gvoaLines = [];\r\n"
                    "//]]>\r\n</script>\r\n</head>\r\n<body>\r\n</body>\r\n");
}

TEST_F(HtmlPage, MarkersSkipUnusablePositions)
{
    // North is cut at 89.5 while the same latitude in the south is kept. A position of 0,0 counts
    // as no position, but a single zero is valid, as 10,0 shows. A longitude above 180 is refused.
    struct Case
    {
        double lon, lat;
        bool written;
    } cases[] = {{8, 89.5, false}, {8, -89.5, true}, {0, 0, false}, {10, 0, true}, {180.5, 1, false}};
    // The skipped longitude must stay the last case, since the separator check at the end depends
    // on a skipped POI in that place.
    for (auto& c : cases)
        pois.AddTail(POI(L"p", c.lon, c.lat));
    kivProjExportHtml_C page(&options, &lines, &pois, nullptr);
    std::string html = Export(page, L"markers.htm");
    EXPECT_TRUE(Contains(html, "'lat':-89.500000,'lon':8.000000,"));
    EXPECT_TRUE(Contains(html, "'lat':0.000000,'lon':10.000000,"));
    EXPECT_FALSE(Contains(html, "89.5000000,'lon':8"));
    EXPECT_FALSE(Contains(html, "'lon':180.5"));
    // The last POI was skipped: its predecessor keeps the separator.
    EXPECT_TRUE(Contains(html, "'vedios':[]},];\r\n"));
}

TEST_F(HtmlPage, MarkerRecordCarriesTimeMemoTypeIconAndPhotos)
{
    // The name mixes quotes, tags and a closing script tag; the type "Dest" is what turns 'isdest'
    // to true.
    kivPOI_C* poi = POI(L"Caf\u00e9 \"Zur Linde\" <b> & </script>", 8.5, 47.25, 0, Type(L"Dest"));
    SetTime(poi, Count(2014, 2, 3, 4, 5, 6));
    Style(poi, 0, 0, L"cup.png");
    Photo(poi, L"It's me");
    // The 7 makes this file a clip, so it goes into the 'vedios' list and not into 'photos'.
    Photo(poi, L"clip </script>", 7);
    // The number picks how a value is shown: 5 gives text, 9 a rating picture, here Rating_4.png
    // for the value 4. The third argument hides a definition, so "secret" must not appear anywhere
    // in the record.
    kivValD_C* note = ValD(L"Note", 5);
    kivValD_C* rating = ValD(L"Rating", 9);
    kivValD_C* hidden = ValD(L"Internal", 5, true);
    Value(poi, note, L"a<b\nc");
    Value(poi, rating, L"4");
    Value(poi, hidden, L"secret");
    utString_C out;
    // A null filter lets all files through, unlike the empty filter list used further down, which
    // lets none through.
    ASSERT_TRUE(WritePOIRecordJS(poi, out, L"photos", false, 2, nullptr));
    std::wstring text = out.GetText();
    // The memo is escaped twice: first as HTML, so a<b becomes a&lt;b and the line break becomes a
    // br tag, then as a script string, so the tag's own brackets become \x3C and \x3E. The text
    // stops before the photo id, which the later checks skip.
    std::wstring expectedStart =
        L"{'id':" + std::to_wstring(poi->GetID()) +
        L",'lat':47.250000,'lon':8.500000,'name':'Caf\u00e9 \\\"Zur Linde\\\" \\x3Cb\\x3E & \\x3C/script\\x3E', "
        L"'UTC':[2014,2,3,4,5,6],'memo':'a&lt;b\\x3Cbr /\\x3Ec \\x3Cbr /\\x3E\\x3Cimg "
        L"src=\\\"../../res/Rating_4.png\\\" /\\x3E \\x3Cbr /\\x3E',"
        L"'isdest':true,'icon':'cup.png','lineid':0,'marker':null,'photos':[{'id':";
    EXPECT_EQ(text.substr(0, expectedStart.size()), expectedStart);
    EXPECT_NE(text.find(L"'thumb':'photos/t"), std::wstring::npos);
    // An apostrophe gets a backslash because the titles stand in single quotes.
    EXPECT_NE(text.find(L"'title':'It\\'s me'}],'vedios':[{'id':"), std::wstring::npos);
    EXPECT_NE(text.find(L"'title':'clip \\x3C/script\\x3E'}]}"), std::wstring::npos);
    EXPECT_EQ(text.find(L"secret"), std::wstring::npos);
    EXPECT_EQ(text.back(), L'}');

    // A filter that holds none of the files leaves both lists empty.
    utList_C<kivFileD_C> filter;
    utString_C filtered;
    ASSERT_TRUE(WritePOIRecordJS(poi, filtered, L"photos", false, 2, &filter));
    EXPECT_NE(std::wstring(filtered.GetText()).find(L"'photos':[],'vedios':[]}"), std::wstring::npos);
}

TEST_F(HtmlPage, LineRecords)
{
    // This line starts one second before the trip but is added after it, so it comes first just
    // because of the sorting.
    kivLine_C* single = Line(L"one", {{8, 47, 0, kT, 0, 0, 0, 0}}, kT);
    kivLine_C* trip =
        Line(L"Trip \"A\"", {{8.25, 47.5, 0, kT + kSecond, 0, 0, 0, 0}, {8.3, 47.6, 0, kT + 2 * kSecond, 0, 0, 0, 0}},
             kT + kSecond);
    // The lowest byte is red: 0x00CC8811 holds red 11, green 88 and blue cc, so the page shows
    // #1188cc.
    Style(trip, 0x00CC8811u, 4, nullptr);
    lines.AddTail(trip);
    lines.AddTail(single);
    options.encodedLevels = 0;
    kivProjExportHtml_C page(&options, &lines, &pois, nullptr);
    std::string html = Export(page, L"lines.htm");
    // Sorted by time: the one-point line first writes only its line break.
    std::string expected = "var gvoaLines = [\r\n\r\n{'id':" + std::to_string(trip->GetID()) +
                           ",'name':\"Trip \\\"A\\\"\",'num':\"_j|`Hoijq@_pRowH\",'pathAry':[[47.500000,8.250000],"
                           "[47.600000,8.300000]],'color':\"#1188cc\",'width':4,'distance':";
    EXPECT_TRUE(Contains(html, expected)) << html;
    // The second point lies north-east of the first, so the start equals the minimum corner and
    // the end equals the maximum corner.
    EXPECT_TRUE(Contains(html, ",'minLat':47.500000,'minLon':8.250000,'maxLat':47.600000,'maxLon':8.300000,"
                               "'startLat':47.500000,'startLon':8.250000,'endLat':47.600000,'endLon':8.300000,"
                               "'playPoints': [[47.500000,8.250000],"));
    EXPECT_TRUE(Contains(html, "'marker':null,'startMarker':null}];\r\n"));
}

TEST_F(HtmlPage, IncludesVariablesAndBody)
{
    std::wstring css = folder + L"page.css", js = folder + L"page.js";
    WriteFile(css, "body { color: red; }\r\n");
    // LF line ends and a blank line: the copy keeps both.
    WriteFile(js, "\xEF\xBB\xBF// first\n\nvar gX = 1;\n");
    kivProjExportHtml_C page(&options, &lines, &pois, nullptr);
    // The second argument chooses how a file is included: 1 copies its content into the page, 0
    // writes a reference to it.
    page.m_head.styles.AddTail(new kivHtmlFile_S(css.c_str(), 1));
    page.m_head.styles.AddTail(new kivHtmlFile_S(L"remote.css", 0));
    page.m_head.scripts.AddTail(new kivHtmlFile_S(js.c_str(), 1));
    page.m_head.scripts.AddTail(new kivHtmlFile_S(L"http://x/a.js?k=1&v=2", 0));
    // A file to be copied that cannot be opened leaves a comment in its place, and the export
    // still succeeds.
    page.m_head.scripts.AddTail(new kivHtmlFile_S(L"missing.js", 1));
    JSONValue_C* init = new JSONValue_C(JSONObject);
    // The members are added as zoomLevel, title but written in name order, title first.
    init->AddMember(L"zoomLevel", new JSONValue_C(2));
    init->AddMember(L"title", new JSONValue_C(L"a\"b</script>"));
    page.m_head.variables.AddTail(new kivHtmlVar_S(L"gvoInitOption", init));
    // With a null value the name is written as it stands, as a whole statement, with no equals
    // sign or value added.
    page.m_head.variables.AddTail(new kivHtmlVar_S(L"gvnPoiType = 9; ", nullptr));
    // Text set on the head is dropped, whereas text set on the body is written.
    page.m_head.text = L"<p>ignored</p>";
    page.m_body.variables.AddTail(new kivHtmlVar_S(L"gBody", new JSONValue_C(L"x")));
    page.m_body.text = L"<div id='map_canvas'></div>";
    std::string html = Export(page, L"includes.htm");
    EXPECT_TRUE(Contains(html, "<!-- START HERE -->\r\n<style type=\"text/css\">  \r\nbody { color: red; }\r\n"
                               "</style> \r\n<!-- END HERE -->\r\n"));
    EXPECT_TRUE(Contains(html, "<style type=\"text/css\">  \r\n\t@import url(\"remote.css\"); \r\n</style> \r\n"));
    // The byte order mark of the copied file is gone: its first comment follows directly after the
    // opening tag.
    EXPECT_TRUE(Contains(html, "<script  type=\"text/javascript\">\r\n// first\n\nvar gX = 1;\n</script>\r\n"));
    // In the src attribute the ampersand has to become &amp;.
    EXPECT_TRUE(Contains(html, "<script src=\"http://x/a.js?k=1&amp;v=2\" type=\"text/javascript\"></script>\r\n"));
    EXPECT_TRUE(Contains(html, "<!-- can not open file! -->\r\n"));
    EXPECT_TRUE(Contains(html,
                         "];\r\ngvoInitOption =  { \"title\" : \"a\\\"b\\x3C/script\\x3E\" , \"zoomLevel\" : 2 } ;\n"
                         "gvnPoiType = 9; \n//]]>\r\n"));
    EXPECT_FALSE(Contains(html, "ignored"));
    // The body's variables get a script block of their own, placed before the body text.
    EXPECT_TRUE(Contains(html, "<body>\r\n<script type=\"text/javascript\">\r\n//<![CDATA[\r\ngBody = \"x\";\n"
                               "//]]>\r\n</script>\r\n<div id='map_canvas'></div></body>\r\n"));
}

// The POI has one value, a photo with a title, a photo without one and a clip. The clip must leave
// no trace in either text.
TEST_F(HtmlPage, GalleryListsValuesAndPhotoLinks)
{
    kivPOI_C* poi = POI(L"Spot", 8.5, 47.25);
    Value(poi, ValD(L"Note", 5), L"a<b & 'c'");
    kivFileD_C* first = Photo(poi, L"It's <me>");
    kivFileD_C* second = Photo(poi, L"");
    Photo(poi, L"clip", 7);
    // The apostrophe in the folder name becomes &#39; inside the src attribute, while the value
    // text above gets a backslash before its quotes.
    utString_C withFolder;
    WritePOIGalleryHtml(poi, withFolder, L"tmp's");
    // The link leads to the file's own path even when a folder is given; the folder affects just
    // the picture source.
    std::wstring link = L"<br /><a href='C:\\pics\\photo.jpg' rel='lyteshow[Norvane]' title='title' >";
    // A photo with an empty title ends after its picture, without the title and the break that
    // would follow it.
    std::wstring expected = L"a&lt;b & \\'c\\' <br />" + link + L"<img src=\"tmp&#39;s/p" +
                            std::to_wstring(first->GetID()) + L".jpg\" /></a><br />It's &lt;me&gt;<br />" + link +
                            L"<img src=\"tmp&#39;s/p" + std::to_wstring(second->GetID()) + L".jpg\" /></a><br />";
    EXPECT_EQ(std::wstring(withFolder.GetText()), expected);

    // Without a folder both links take the file's own path.
    utString_C own;
    WritePOIGalleryHtml(poi, own, nullptr);
    std::wstring img = L"<img src='C:\\pics\\photo.jpg' border='0' width='240' /></a><br />";
    EXPECT_EQ(std::wstring(own.GetText()),
              L"a&lt;b & \\'c\\' <br />" + link + img + L"It's &lt;me&gt;<br />" + link + img);

    // A null POI must leave the string empty and not fail.
    utString_C none;
    WritePOIGalleryHtml(nullptr, none, L"x");
    EXPECT_EQ(none.GetLength(), 0);
}
