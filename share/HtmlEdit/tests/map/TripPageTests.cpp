// The trip map page: the page it writes (read by Node), its include files
// and numbering, publishing through the stand-in service, and the ready
// cycle.
#include "MapTestUtil.h"

#include <bcrypt.h>

#include "GoogleMapBrowser.h"
#include "MapPagePublish.h"

namespace
{
// Fixed notation with eight decimals, so the unset bound -5000 becomes -5000.00000000 in the
// expected text.
std::string Num(double v)
{
    char buf[64];
    snprintf(buf, sizeof(buf), "%.8f", v);
    return buf;
}

// Builds one icon object as JSON. The fixed text takes about a hundred characters, so short file
// names fit the buffer; snprintf would cut a longer one and leave broken JSON.
std::string Icon(const char* file, int w, int h, int ax, int ay)
{
    char buf[256];
    snprintf(buf, sizeof(buf),
             "{\"relPath\":\"web/js/imgctrl/images/\",\"fileName\":\"%s\",\"width\":%d,\"height\":%d,"
             "\"anchorX\":%d,\"anchorY\":%d}",
             file, w, h, ax, ay);
    return buf;
}

// The expected map limits. -5000 lies outside every real latitude and longitude and stands for a
// limit that no marker has set. Brace initialization follows the member order, minLon, minLat,
// maxLat, maxLon, so the latitudes sit in the middle.
struct Bounds
{
    double minLon = -5000, minLat = -5000, maxLat = -5000, maxLon = -5000;
};

// Only the edit flag and the four limits vary between the cases here; everything else is the fixed
// set of options expected of each page in the table.
std::string InitOption(bool editMap, const Bounds& b)
{
    return std::string("{\"mapType\":0,\"mapBigControl\":true,\"mapOverview\":true,\"callByReload\":false,"
                       "\"enableEarthView\":true,\"enableEditMap\":") +
           (editMap ? "true" : "false") +
           ",\"enableGraphMarker\":false,\"fitToTrack\":true,\"zoomLevel\":2,\"startLat\":45,\"startLon\":10,"
           "\"minLon\":" +
           Num(b.minLon) + ",\"minLat\":" + Num(b.minLat) + ",\"maxLat\":" + Num(b.maxLat) +
           ",\"maxLon\":" + Num(b.maxLon) +
           ",\"tBar\":{\"funcReload\":false,\"funcSlideShow\":false,\"funcAddPOI\":false},"
           "\"poiCmd\":{\"funcEdit\":false,\"funcSaveAsTarget\":false},\"sBar\":true,"
           "\"iconPosOpt\":" +
           Icon("locate.png", 32, 32, 24, 25) + ",\"iconLineOpt\":" + Icon("line_flag.png", 32, 32, 12, 28) +
           ",\"iconLineEndOpt\":" + Icon("line_flag_red.png", 32, 32, 6, 28) +
           ",\"iconMinimapPoiOpt\":" + Icon("line_start.png", 16, 16, 8, 8) + "}";
}

// The opening bracket makes the length 1, so a comma is added only from the second name on: Far
// and Near give ["Far","Near"], and an empty list gives []. Names are not escaped, so they must
// hold no quotes or backslashes.
std::string Names(const std::vector<const char*>& names)
{
    std::string out = "[";
    for (const char* n : names)
        out += std::string(out.size() > 1 ? "," : "") + "\"" + n + "\"";
    return out + "]";
}

// Returns 64 lower-case hex digits, the form in which the browser's load record is compared below.
std::wstring Sha256(const std::string& bytes)
{
    BCRYPT_ALG_HANDLE alg = NULL;
    BCryptOpenAlgorithmProvider(&alg, BCRYPT_SHA256_ALGORITHM, NULL, 0);
    BCRYPT_HASH_HANDLE h = NULL;
    UCHAR hash[32] = {};
    BCryptCreateHash(alg, &h, NULL, 0, NULL, 0, 0);
    BCryptHashData(h, (PUCHAR)bytes.data(), (ULONG)bytes.size(), 0);
    BCryptFinishHash(h, hash, 32, 0);
    BCryptDestroyHash(h);
    BCryptCloseAlgorithmProvider(alg, 0);
    std::wstring hex;
    wchar_t buf[3];
    for (UCHAR c : hash)
    {
        swprintf(buf, 3, L"%02x", c);
        hex += buf;
    }
    return hex;
}
} // namespace

class TripPageTest : public MapPageTest
{
protected:
    // A failed assertion here keeps the test body from running, so the tests use the trip, both
    // customers and the browser without checking them again.
    void SetUp() override
    {
        MapPageTest::SetUp();
        std::vector<Pt> pts;
        for (int i = 0; i < 5; ++i)
            pts.push_back(P(i, i * 60.0, 50, 100, i * 0.5));
        trip = MakeTrip(L"Morning", pts);
        ASSERT_NE(nullptr, trip);
        // Near takes its position from the trip's own coordinate helpers, while Far at 50, 10 is
        // expected on a page with the trip only when it is asked for by name.
        nearby = AddCustomer(L"Near", LatOf(2), LonOf(1));
        distant = AddCustomer(L"Far", 50.0, 10.0);
        ASSERT_TRUE(nearby->GetPOI() && distant->GetPOI());
        ASSERT_NE(nullptr, map.Create(1, &host));
        map.GetControl()->MoveWindow(0, 0, 400, 300);
        ASSERT_NE(HWND(NULL), StartBrowser(map));
    }

    // Loads and returns the page file written.
    std::string Load(CSportTrack* track, CCustomer* customer, CString* path = nullptr)
    {
        // The name must be built before LoadTrack, which moves the counter on when it writes a
        // page. The old file is deleted first because the numbers repeat, and a page left from an
        // earlier round would otherwise pass for a new one.
        CString file;
        file.Format(L"%sGMapV3TmpFile%d.htm", MapWorkspacePath().GetString(), CGoogleMapBrowser::s_nPageCounter);
        ::DeleteFileW(file);
        map.LoadTrack(track, customer, nullptr);
        if (path)
            *path = file;
        return ReadBytes(file);
    }

    std::string ProductPath() const
    {
        CString path = MapInstallPath() + L"/";
        return Utf8(path);
    }

    CGoogleMapBrowser map;
    CSportTrack* trip = nullptr;
    CCustomer* nearby = nullptr;
    CCustomer* distant = nullptr;
};

TEST_F(TripPageTest, PagesCarryTheTripTheCustomersNearItAndTheOptions)
{
    // A trip whose line has been taken away. Its page is expected to show no line, no customers
    // and unset limits, yet editing stays enabled because a track was given.
    CSportTrack* lineless = MakeTrip(L"Lost", {P(0, 0, 50), P(1, 60, 50)});
    ASSERT_NE(nullptr, lineless);
    kivLine_C* lost = lineless->GetTrackLine();
    ASSERT_NE(nullptr, lost);
    lost->DeleteLine(true);
    lineless->ReleaseTrackLine();
    ASSERT_EQ(nullptr, lineless->GetTrackLine());

    // The limits follow the markers and not the trip line: with Near alone, minimum and maximum
    // coincide. The mixed one takes its minima from Near and its maxima from Far, which needs Near
    // to lie south and west of 50, 10.
    Bounds none, nearOnly, both;
    nearOnly.minLon = nearOnly.maxLon = LonOf(1);
    nearOnly.minLat = nearOnly.maxLat = LatOf(2);
    both.minLon = LonOf(1);
    both.minLat = LatOf(2);
    both.maxLat = 50.0;
    both.maxLon = 10.0;
    struct Case
    {
        const char* name;
        CSportTrack* track;
        CCustomer* customer;
        // Sorted because the page's marker names are sorted before the comparison, so marker order
        // in the page does not matter. A near customer that is also asked for by name is expected
        // twice.
        std::vector<const char*> markers; // sorted
        std::vector<const char*> lines;
        Bounds bounds;
        bool editMap;
    } cases[] = {
        {"all_customers", nullptr, nullptr, {"Far", "Near"}, {}, both, false},
        {"one_customer", nullptr, distant, {"Far"}, {}, {50.0, 10.0, 50.0, 10.0}, false},
        {"trip_without_line", lineless, nullptr, {}, {}, none, true},
        {"trip_and_near_customers", trip, nullptr, {"Near"}, {"Morning"}, nearOnly, true},
        {"trip_and_a_far_customer", trip, distant, {"Far", "Near"}, {"Morning"}, both, true},
        {"trip_and_a_near_customer", trip, nearby, {"Near", "Near"}, {"Morning"}, nearOnly, true},
    };
    // Far lies at latitude 50 and longitude 10, so both longitudes become 10 and both latitudes
    // 50.
    cases[1].bounds.minLon = cases[1].bounds.maxLon = 10.0;
    cases[1].bounds.minLat = cases[1].bounds.maxLat = 50.0;
    for (const Case& c : cases)
    {
        std::string page = Load(c.track, c.customer);
        ASSERT_FALSE(page.empty()) << c.name;
        // The keys are JavaScript expressions, not just variable names; typeof lets the case state
        // that gvbChinaMap is not defined at all while the option is off.
        std::string want = "{\"gvoaMarkers.map(function (m) { return m.name; }).sort()\":" + Names(c.markers) +
                           ",\"gvoaLines.map(function (l) { return l.name; })\":" + Names(c.lines) +
                           ",\"gvoInitOption\":" + InitOption(c.editMap, c.bounds) + ",\"gvsProductPath\":\"" +
                           ProductPath() +
                           "\",\"gvnPoiType\":9,\"gvnLineType\":11,\"gApJsCtrl\":true,"
                           "\"gBrowserEngine\":\"CHROME\",\"typeof gvbChinaMap\":\"undefined\","
                           "\"typeof window.onload\":\"function\",\"gvoGMapLang\":\"en\",\"gvoLangTbl.code\":\"en\"}";
        WriteNodeCase(std::string("trip_") + c.name, PageScripts(page), want);
    }

    // The China option adds its variable and the language follows the option.
    ScopedOption china(L"UseChinaGoogleMap", L"1");
    // Set after the loop, so the cases above are still written with the language code en.
    ScopedOption language(L"DisplayLanguage", L"2052");
    std::string page = Load(nullptr, distant);
    WriteNodeCase("trip_china_map", PageScripts(page),
                  "{\"gvbChinaMap\":true,\"gvoGMapLang\":\"zh-CN\",\"gvoLangTbl.code\":\"zh-CN\","
                  "\"gvoaMarkers.length\":1}");
}

TEST_F(TripPageTest, PageFilesCycleThroughFifteenNumbersWithTheNextInitFile)
{
    config.Clear(L"WebMapHost"); // nothing is uploaded
    const CString workspace = MapWorkspacePath();
    const CString install = MapInstallPath();
    // The counter is static and keeps its value between tests, so the expectations are relative to
    // where it stands now.
    const int start = CGoogleMapBrowser::s_nPageCounter;
    // One round more than there are numbers, so the count wraps and the first page number is used
    // a second time.
    for (int i = 0; i < 16; ++i)
    {
        const int number = CGoogleMapBrowser::s_nPageCounter;
        CString path;
        std::string page = Load(trip, nullptr, &path);
        ASSERT_FALSE(page.empty()) << i;
        EXPECT_NE(-1, path.Find(L"GMapV3TmpFile")) << i;
        CString init;
        // The init file is numbered one ahead of its page: page 3 goes with init file 4, and page
        // 14 wraps to init file 0.
        init.Format(L"%sGMapV3InitFile%d.js", workspace.GetString(), (number + 1) % 15);
        // The file is UTF-16 with a byte order mark. The text has 24 characters of two bytes each,
        // and the explicit lengths keep the zero bytes in the comparison and the terminator out.
        EXPECT_EQ(std::string("\xFF\xFE", 2) + std::string((const char*)L"var gvoGMapLang = 'en';\n", 24 * 2),
                  ReadBytes(init))
            << i;

        // The includes, in order: referenced by address or embedded.
        const std::string support = Utf8(WebMapAddress(L"/KIV/webApp/zentrolog/gpsZentrolog/"));
        const std::vector<std::string> entries = {
            "@import url(\"" + support + "web/slider/css/luna/luna.css\")",
            "@import url(\"" + support + "web/css/nvgmapviewV3.css\")",
            "<script src=\"" + support + "web/js/gmap/expose.js\"",
            "<!-- embedded JSS file from \"" + Utf8(init) + "\" -->",
            "<!-- embedded JSS file from \"" + Utf8(install) + "/web/js/gmap/stbl/EN.js\" -->",
            "<!-- embedded JSS file from \"" + Utf8(install) + "/web/js/imgctrl/lytebox.js\" -->",
            "<script src=\"" + support + "web/slider/js/range.js\"",
            "<script src=\"" + support + "web/slider/js/timer.js\"",
            "<script src=\"" + support + "web/slider/js/slider.js\"",
            "<script src=\"" + support + "web/js/gmapV3/gmapviewV3_1.js\"",
            "var gvoaMarkers = [",
        };
        // Each search starts at the previous match, which is what checks the order. A missing
        // entry leaves the position alone, so the later ones are still looked for and reported.
        size_t at = 0;
        for (const std::string& e : entries)
        {
            size_t found = page.find(e, at);
            EXPECT_NE(std::string::npos, found) << i << ": " << e;
            at = found == std::string::npos ? at : found;
        }
        EXPECT_EQ(std::string::npos, page.find("can not open file")) << i;
    }
    // Sixteen steps come to one step past the start: from 3, (3 + 16) % 15 gives 4.
    EXPECT_EQ((start + 16) % 15, CGoogleMapBrowser::s_nPageCounter);
}

TEST_F(TripPageTest, TheUploadedPageIsTheWrittenOneAndItsHostedCopyIsLoaded)
{
    CString path;
    std::string page = Load(trip, nullptr, &path);
    std::vector<webstub::Json> uploads = Uploads();
    ASSERT_EQ(1u, uploads.size());
    std::string id, type, file;
    // Parts are picked by name, so this loop does not depend on the order in which the form sends
    // them.
    for (const webstub::Json& part : uploads[0]["parts"].items)
    {
        if (part["name"].str == "proj_id")
            id = part["text"].str;
        else if (part["name"].str == "proj_type")
            type = part["text"].str;
        else if (part["name"].str == "file")
            file = webstub::Base64Decode(part["data_b64"].str);
    }
    EXPECT_EQ("Zentrova", type);
    EXPECT_EQ(page, file);
    // Converting back to text rejects leading zeros and trailing characters: "007" gives 7, which
    // prints as "7" and does not match.
    int number = atoi(id.c_str());
    EXPECT_TRUE(number >= 1 && number <= 1000000 && std::to_string(number) == id) << id;

    // The hosted address can only be built now, since it contains the identifier just read from
    // the upload.
    const std::wstring hosted =
        (webstub::GetStub().HttpUrl(tag) + L"/Pellavo/userData/KIV/Zentrova/" + FromUtf8(id) + L".html").GetString();
    ASSERT_TRUE(PumpUntil([&] { return HasLoad(hosted); }));
    for (const zvweb::RecordEntry& e : RecordOf(zvweb::recLoad))
        if (e.address == hosted)
        {
            // The load record is compared by size and digest, which shows that the hosted copy has
            // the same bytes as the local file.
            EXPECT_EQ(page.size(), e.nSize);
            EXPECT_EQ(Sha256(page), e.digest);
        }

    // Every page gets an identifier of its own.
    Load(trip, nullptr);
    uploads = Uploads();
    ASSERT_EQ(2u, uploads.size());
    // The first two texts are joined, so it does not matter which of them is the identifier.
    EXPECT_NE(uploads[0]["parts"][0]["text"].str + uploads[0]["parts"][1]["text"].str,
              uploads[1]["parts"][0]["text"].str + uploads[1]["parts"][1]["text"].str);
}

TEST_F(TripPageTest, AReadyPageIsOnlyToldToReloadUntilItLoadsAgain)
{
    // The first load writes and uploads a page; the injected command then plays the page's own
    // report that its data is set up, which turns m_bPageReady on.
    Load(trip, nullptr);
    ASSERT_EQ(1u, Uploads().size());
    ASSERT_TRUE(Inject(map, L"cmd:onAfterInitGData"));
    EXPECT_TRUE(map.m_bPageReady);

    const int counter = CGoogleMapBrowser::s_nPageCounter;
    // Cleared so that the script list checked below holds only what the second LoadTrack causes.
    zvweb::ClearRecord();
    map.LoadTrack(nullptr, distant, nullptr);
    ASSERT_TRUE(PumpUntil([] { return !CallsOf(L"appReloadData").empty(); }));
    // Comparing the whole list also rules out extra script calls. The unchanged counter and upload
    // count show that no new page was written or sent.
    EXPECT_EQ(std::vector<std::wstring>{PageCall(L"appReloadData")}, ScriptTexts());
    EXPECT_EQ(counter, CGoogleMapBrowser::s_nPageCounter);
    EXPECT_EQ(1u, Uploads().size());
    EXPECT_EQ(1, map.m_CustomerList.GetCount()); // the content changed all the same

    // The reloaded page ends the ready state and brings the postponed work: a new page with the
    // next number and a second upload.
    EXPECT_TRUE(map.OnPageLoaded());
    EXPECT_FALSE(map.m_bPageReady);
    EXPECT_EQ(2u, Uploads().size());
    EXPECT_EQ((counter + 1) % 15, CGoogleMapBrowser::s_nPageCounter);
}
