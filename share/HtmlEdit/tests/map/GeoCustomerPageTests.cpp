// The geocoding page and the customer location page; and what every map
// page does with each kind of upload reply.
#include "MapTestUtil.h"

#include "Coordinate.h"
#include "CustomerLocationMapHdl.h"
#include "GeoCodeMapWeb.h"
#include "GoogleMapBrowser.h"
#include "MapPagePublish.h"
#include "StatLabels.h"
#include "kivProject.h"

namespace
{
// One known location as the test compares it, with latitude before longitude; a geo point keeps
// them the other way round, as y and x.
struct Place
{
    CString name;
    double lat, lon;
};

// Asks the project for its points and keeps those whose type id is that of type 9, "TypeLocation".
// The list's order is kept, because the geocoding test takes the last entry as the newest place.
std::vector<Place> KnownLocations()
{
    std::vector<Place> out;
    CProjectMgr* pm = CProjectMgr::g_PrjMgr();
    kivType_C* type = pm->CreateType(9, L"TypeLocation");
    utList_C<kivPOI_C> pois;
    pm->m_pProject->GetPOIList(pois, nullptr, nullptr);
    utListNode_S* pos = pois.GetHeadPosition();
    while (kivPOI_C* poi = utList_C<kivPOI_C>::GetNext(pos))
        if (type && poi->fTypeID == type->GetID())
            out.push_back({poi->fName, poi->GetGeoPoint().y, poi->GetGeoPoint().x});
    return out;
}

// Stands in for the customer editor that the page reports to. Both callbacks append to one list,
// so their order shows too. The address is stored as it arrives, still percent-encoded, and a
// forced one gets the suffix " forced"; an expected text without the suffix therefore also
// requires that force was false.
class FakeOwner : public ICustomerEditDlg
{
public:
    CCustomer* GetCurrentCustomer() override { return customer; }
    void SetAddressFromMap(const CString& encoded, bool force) override
    {
        calls.push_back(L"address " + std::wstring(encoded.GetString()) + (force ? L" forced" : L""));
    }
    void UpdateCoordText() override { calls.push_back(L"coords"); }
    // The test changes or clears this while the page lives, to move between having a current
    // customer and having none.
    CCustomer* customer = nullptr;
    std::vector<std::wstring> calls;
};
} // namespace

// Follows a geocoding round trip: a lookup in the data manager becomes a script call, and answers
// injected as command addresses become points in the project. The first answer meets a pending
// point, the later ones do not.
TEST_F(MapPageTest, GeocodingQueriesGoToThePageAndAnswersBecomeKnownLocations)
{
    CGeoCodeMapWeb geo;
    ASSERT_NE(nullptr, geo.Create(1, &host));
    ASSERT_NE(HWND(NULL), StartBrowser(geo));

    // The data manager asks through its callback and keeps the point pending.
    m_dm->m_pfnGeoCode = &CGeoCodeMapWeb::GeoCodeCallback;
    m_dm->m_pGeoCodeUser = &geo;
    SetPlaceRequestBudget(1000);
    GetLocationName(47.0, 8.0, 0.1);
    // Only the lookup above may ask the page. With the callback gone, later lookups make no
    // further query and none of them calls into geo, which is local to this test.
    m_dm->m_pfnGeoCode = nullptr;
    ASSERT_TRUE(PumpUntil([] { return !CallsOf(L"onGeoCodeQuery").empty(); }));
    // The whole script record is compared, so a second query or any other call would fail here.
    // Coordinates travel as text with eight decimals.
    EXPECT_EQ(std::vector<std::wstring>{PageCall(L"onGeoCodeQuery", {L"47.00000000", L"8.00000000"})}, ScriptTexts());

    // The parser's own value for a longitude it cannot take.
    double farLon = 0;
    // The result is taken from the parser instead of being written into the table. farLon starts
    // at 0, so that is the expected longitude if the parser leaves the variable alone.
    ParsePageCoordinate(L"200.0", CCoordinate::AxisLongitude, farLon);
    struct Case
    {
        const wchar_t* address;
        const wchar_t* name; // null: no place
        double lat, lon;
    } cases[] = {
        {L"cmd:geoCode:47.05:8.05:Main%20Street", L"Main Street", 47.0, 8.0}, // the pending point, 7 km away
        {L"cmd:geoCode:48.5:9.5:Far%20Town", L"Far Town", 48.5, 9.5},
        // The pending point had its answer: this one stays where it is.
        {L"cmd:geoCode:47.01:7.99:Z%C3%BCrich%20%E5%8C%97", L"Z\u00FCrich \u5317", 47.01, 7.99},
        {L"cmd:geoCode:47.0:8.0", nullptr},
        {L"cmd:geoCode:47.0:8.0:a:b", nullptr},                   // an unencoded colon
        {L"cmd:geoCode:north:8.0:Nowhere", L"Nowhere", 0.0, 8.0}, // the parser's value
        {L"cmd:geoCode:95.0:8.0:Nowhere", nullptr},               // off the globe
        {L"cmd:geoCode:47.0:200.0:Far", L"Far", 47.0, farLon},
        {L"cmd:geoCode:47.0::Nowhere", nullptr},
        {L"cmd:GeoCode:47.0:8.0:Nowhere", nullptr},
    };
    // Places pile up over the rows, so a row's expected count depends on the rows before it. The
    // first three rows give 1, 2 and 3 places, the two without a usable name leave it at 3, and
    // the table ends with 5.
    std::vector<Place> expected;
    for (const Case& c : cases)
    {
        ASSERT_TRUE(Inject(geo, c.address));
        // This holds for the refused rows as well: a command address must not become a real page
        // load, even when its name or values are wrong.
        EXPECT_TRUE(LastNavigationCancelled());
        if (c.name)
            expected.push_back({c.name, c.lat, c.lon});
        PumpFor(30);
        std::vector<Place> got = KnownLocations();
        // Stops the test on a wrong count, since the comparison with the last place would then
        // look at the wrong entry.
        ASSERT_EQ(expected.size(), got.size()) << CStringA(c.address).GetString();
        if (got.empty())
            continue;
        // For a row that adds nothing this is still the place of an earlier row, which shows that
        // the refused command did not change it.
        const Place& last = got.back();
        EXPECT_EQ(expected.back().name, last.name) << CStringA(c.address).GetString();
        // The tolerance is tight enough to tell the pending point from the answer's own position:
        // the first row sends 47.05 but must be stored at 47.0.
        EXPECT_NEAR(expected.back().lat, last.lat, 1e-9);
        EXPECT_NEAR(expected.back().lon, last.lon, 1e-9);
    }
}

// Runs the customer page's commands against one customer and checks three results for each: the
// scripts sent to the page, the calls to the owner and the customer's position.
TEST_F(MapPageTest, CustomerPageCommandsMoveTheCustomerAndFillTheAddress)
{
    // Declared before the page, which is given its address. Locals are destroyed in reverse order,
    // so the owner outlives the page.
    FakeOwner owner;
    owner.customer = AddCustomer(L"Acme", 46.0, 7.0);
    CCustomerLocationMapHdl page(&owner);
    ASSERT_NE(nullptr, page.Create(1, &host));
    ASSERT_NE(HWND(NULL), StartBrowser(page));

    // The rows share one customer and build on each other. A refused command repeats the position
    // of the row before: "AddCustomer:46.8" lacks a longitude, so the customer stays at 46.7, 7.7.
    // onInitGMap likewise sends the marker at 45.5, 6.5, where UpdateCustomerCoord left it.
    struct Case
    {
        const wchar_t* address;
        double lat, lon; // the customer's position afterwards
        std::vector<std::wstring> scripts;
        std::vector<std::wstring> owner;
    } cases[] = {
        {L"cmd:AddCustomer:46.5:7.5",
         46.5,
         7.5,
         {PageCall(L"onAddCustomer", {L"46.50000000", L"7.50000000", L"Acme"})},
         {L"coords"}},
        {L"cmd:AddCustomer:46.6:7.6:zoom",
         46.6,
         7.6,
         {PageCall(L"onAddCustomer", {L"46.60000000", L"7.60000000", L"Acme"}), PageCall(L"onZoomToCustomer")},
         {L"coords"}},
        {L"cmd:AddCustomer:46.7:7.7:other",
         46.7,
         7.7,
         {PageCall(L"onAddCustomer", {L"46.70000000", L"7.70000000", L"Acme"})},
         {L"coords"}},
        {L"cmd:AddCustomer:46.8", 46.7, 7.7, {}, {}},
        {L"cmd:AddCustomer:north:7.7", 46.7, 7.7, {}, {}},
        {L"cmd:AddCustomer:95:7.7", 46.7, 7.7, {}, {}},
        {L"cmd:UpdateCustomerCoord:45.5:6.5", 45.5, 6.5, {}, {L"coords"}},
        {L"cmd:UpdateCustomerCoord:45.6", 45.5, 6.5, {}, {}},
        {L"cmd:UpdateCustomerCoord:45.6:-181", 45.5, 6.5, {}, {}},
        {L"cmd:UpdateAddress:Main%20St%201", 45.5, 6.5, {}, {L"address Main%20St%201"}},
        {L"cmd:onInitGMap",
         45.5,
         6.5,
         {PageCall(L"onAddCustomer", {L"45.50000000", L"6.50000000", L"Acme"}), PageCall(L"onZoomToCustomer")},
         {}},
        {L"cmd:onInitGMap:x", 45.5, 6.5, {}, {}},
        {L"cmd:handleScriptError:boom", 45.5, 6.5, {}, {}},
    };
    for (const Case& c : cases)
    {
        // Both records start empty in each row, so the comparisons below see only what this
        // command caused.
        zvweb::ClearRecord();
        owner.calls.clear();
        ASSERT_TRUE(Inject(page, c.address));
        EXPECT_TRUE(LastNavigationCancelled());
        // Expected scripts can be waited for, but their absence cannot, so rows without scripts
        // get a fixed time in which an unwanted one could turn up.
        if (!c.scripts.empty())
            PumpUntil([&] { return ScriptTexts().size() >= c.scripts.size(); });
        else
            PumpFor(40);
        EXPECT_EQ(c.scripts, ScriptTexts()) << CStringA(c.address).GetString();
        EXPECT_EQ(c.owner, owner.calls) << CStringA(c.address).GetString();
        kivGeoPoint_C at = owner.customer->GetPOI()->GetGeoPoint();
        EXPECT_NEAR(c.lat, at.y, 1e-9) << CStringA(c.address).GetString();
        EXPECT_NEAR(c.lon, at.x, 1e-9) << CStringA(c.address).GetString();
    }

    // Locating sends the address and the customer's name; without a
    // customer, or for one without a valid position, no marker or search is
    // sent (the page is still asked to zoom when it starts).
    zvweb::ClearRecord();
    page.SendLocateCustomer(L"Main St 1, Bern");
    ASSERT_TRUE(PumpUntil([] { return !ScriptTexts().empty(); }));
    EXPECT_EQ(std::vector<std::wstring>{PageCall(L"onLocateCustomer", {L"Main St 1, Bern", L"Acme"})}, ScriptTexts());
    // Coordinates of -5000 lie outside the valid range and stand for a customer without a
    // position.
    CCustomer* lost = AddCustomer(L"Lost", -5000.0, -5000.0);
    zvweb::ClearRecord();
    page.SendAddCustomer(lost);
    page.SendAddCustomer(nullptr);
    // From here the editor has no current customer. The locate request and both commands that
    // follow must cope with that.
    owner.customer = nullptr;
    page.SendLocateCustomer(L"Main St 1, Bern");
    ASSERT_TRUE(Inject(page, L"cmd:AddCustomer:46.5:7.5"));
    ASSERT_TRUE(Inject(page, L"cmd:onInitGMap"));
    PumpFor(60);
    // Of the five attempts above only onInitGMap leaves a trace, its zoom call. No marker and no
    // search may be in the record.
    EXPECT_EQ(std::vector<std::wstring>{PageCall(L"onZoomToCustomer")}, ScriptTexts());
}

// Generates the page once for each display language and checks the files on disk: the page must
// embed the matching language script, and the init file must name the matching language code.
TEST_F(MapPageTest, CustomerPageLanguageFollowsTheDisplayLanguage)
{
    config.Clear(L"WebMapHost"); // pages are written, nothing is shown
    // No owner is needed, because this test only generates pages and sends no commands.
    CCustomerLocationMapHdl page(nullptr);
    ASSERT_NE(nullptr, page.Create(1, &host));
    const CString workspace = MapWorkspacePath();
    // The options are decimal language ids. The last two, 1054 and 1053, have no script of their
    // own here and must fall back to English.
    struct Case
    {
        const wchar_t* option;
        const wchar_t* file;
        const wchar_t* code;
    } cases[] = {
        {L"1033", L"EN.js", L"en"},
        {L"2052", L"SimplifiedChinese.js", L"zh-CN"},
        {L"1028", L"TraditionalChinese.js", L"zh-TW"},
        {L"1043", L"Dutch.js", L"nl"},
        {L"1036", L"French.js", L"fr"},
        {L"1031", L"German.js", L"de"},
        {L"1040", L"Italian.js", L"it"},
        {L"1041", L"Japanese.js", L"ja"},
        {L"1046", L"Portuguese.js", L"pt"},
        {L"1049", L"Russian.js", L"ru"},
        {L"3082", L"Spanish.js", L"es"},
        {L"1042", L"Korean.js", L"ko"},
        {L"1054", L"EN.js", L"en"},
        {L"1053", L"EN.js", L"en"},
    };
    for (const Case& c : cases)
    {
        ScopedOption language(L"DisplayLanguage", c.option);
        // Has to be read before GeneratePage, as it gives the number of the page file about to be
        // written. The init file has the next number, wrapping at 15: 7 gives page file 7 and init
        // file 8, while 14 gives init file 0.
        const int number = CCustomerLocationMapHdl::s_nPageCounter;
        page.GeneratePage();
        CString path, init;
        path.Format(L"%sCustomerLocationMapTempFile%d.htm", workspace.GetString(), number);
        init.Format(L"%sGMapV3InitFile%d.js", workspace.GetString(), (number + 1) % 15);
        std::string html = ReadBytes(path);
        std::string script =
            "<!-- embedded JSS file from \"" + Utf8(MapInstallPath()) + "/web/js/gmap/stbl/" + Utf8(c.file) + "\" -->";
        EXPECT_NE(std::string::npos, html.find(script)) << Utf8(c.option);
        CString want = CString(L"\uFEFFvar gvoGMapLang = '") + c.code + L"';\n";
        // Compares raw bytes: the init file is UTF-16 with a byte-order mark in front, two bytes
        // for each character and no terminating null.
        EXPECT_EQ(std::string((const char*)want.GetString(), want.GetLength() * 2), ReadBytes(init)) << Utf8(c.option);
        // One language is enough for the support links and the Node case. The case has a fixed
        // name, so a second language would overwrite it.
        if (wcscmp(c.option, L"1033") == 0)
        {
            const std::string support = Utf8(WebMapAddress(L"/KIV/webApp/zentrolog/gpsZentrolog"));
            EXPECT_NE(std::string::npos, html.find("@import url(\"" + support + "/web/css/customerGMapV3.css\")"));
            // The order in the page is checked as well: expose.js, then the language script, then
            // customerGMapV3.js.
            EXPECT_LT(html.find("<script src=\"" + support + "/web/js/gmap/expose.js\""), html.find(script));
            EXPECT_LT(html.find(script), html.find("<script src=\"" + support + "/web/js/gmapV3/customerGMapV3.js\""));
            WriteNodeCase("customer_page", PageScripts(html),
                          "{\"gvoInitOption\":{\"mapType\":0,\"mapBigControl\":true,\"mapOverview\":true,"
                          "\"callByReload\":false,\"zoomLevel\":1,\"startLat\":45,\"startLon\":10,\"minLon\":-5000,"
                          "\"minLat\":-5000,\"maxLat\":-5000,\"maxLon\":-5000},"
                          "\"gvsProductPath\":\"" +
                              Utf8(MapInstallPath()) +
                              "/\",\"gvnPoiType\":9,\"gvnLineType\":11,\"gApJsCtrl\":true,"
                              "\"gBrowserEngine\":\"CHROME\",\"typeof gvbChinaMap\":\"undefined\","
                              "\"gvoaMarkers.length\":0,\"gvoaLines.length\":0,\"gvoGMapLang\":\"en\","
                              "\"typeof window.onload\":\"function\"}");
        }
    }
}

// Sends each page through each kind of upload reply. An accepted reply makes the page load its
// hosted copy. After a refused one the trip and geocoding pages load nothing, while the customer
// page shows its local file, except when the reply is empty.
TEST_F(MapPageTest, EveryPageShowsOnlyAHostedCopyOfAnAcceptedUpload)
{
    FakeOwner owner;
    CGoogleMapBrowser trip;
    CGeoCodeMapWeb geo;
    CCustomerLocationMapHdl customer(&owner);
    nvWebBrowser* pages[] = {&trip, &geo, &customer};
    for (nvWebBrowser* p : pages)
    {
        ASSERT_NE(nullptr, p->Create(0, &host));
        ASSERT_NE(HWND(NULL), StartBrowser(*p));
    }
    // The index follows the order of the pages array. The trip page is made to generate through
    // LoadTrack, here with no trip and no customers.
    auto generate = [&](int i)
    {
        if (i == 0)
            trip.LoadTrack(nullptr, nullptr, nullptr);
        else if (i == 1)
            geo.GeneratePage();
        else
            customer.GeneratePage();
    };
    struct Case
    {
        const wchar_t* faults;
        bool hosted;
        bool localOnCustomerPage;
    } cases[] = {
        {L"", true, false},
        {L"/_fault/errtype", false, true},
        {L"/_fault/html404", false, true},
        {L"/_fault/notjson", false, true},
        {L"/_fault/nonstring", false, true},
        {L"/_fault/hostile", false, true},
        {L"/_fault/hostile/_arg/slash", false, true},
        {L"/_fault/hostile/_arg/quote", false, true},
        {L"/_fault/hostile/_arg/long", false, true},
        {L"/_fault/nonutf8", false, true},
        {L"/_fault/empty", false, false},
    };
    for (const Case& c : cases)
    {
        for (int i = 0; i < 3; ++i)
        {
            // Each call takes a new tag, and Uploads counts under the current tag only, so earlier
            // pages and rows do not add to the count.
            PointAt(c.faults);
            zvweb::ClearRecord();
            generate(i);
            // There is no pumping before this check: the upload must have reached the stub by the
            // time the generating call returns.
            ASSERT_EQ(1u, Uploads().size()) << Utf8(c.faults) << " page " << i;
            const bool local = i == 2 && c.localOnCustomerPage;
            auto loaded = [&](const wchar_t* part)
            {
                for (const zvweb::RecordEntry& e : RecordOf(zvweb::recNavigation))
                    if (e.address.find(part) != std::wstring::npos)
                        return true;
                return false;
            };
            if (c.hosted)
                EXPECT_TRUE(PumpUntil([&] { return loaded(L"/Pellavo/userData/KIV/Zentrova/"); }))
                    << Utf8(c.faults) << " page " << i;
            else if (local)
                EXPECT_TRUE(PumpUntil([&] { return loaded(L"CustomerLocationMapTempFile"); }))
                    << Utf8(c.faults) << " page " << i;
            else
            {
                // Nothing can be waited for here, so a late navigation gets some time to appear
                // before the record is required to be empty.
                PumpFor(100);
                EXPECT_TRUE(RecordOf(zvweb::recNavigation).empty()) << Utf8(c.faults) << " page " << i;
            }
        }
    }

    // An editor opened again makes and publishes its page anew.
    PointAt();
    customer.GeneratePage();
    ASSERT_EQ(1u, Uploads().size());
    CCustomerLocationMapHdl again(&owner);
    ASSERT_NE(nullptr, again.Create(0, &host));
    ASSERT_NE(HWND(NULL), StartBrowser(again));
    // The search below would also match the first editor's hosted page, so anything recorded for
    // it has to go first.
    zvweb::ClearRecord();
    again.GeneratePage();
    EXPECT_TRUE(PumpUntil(
        []
        {
            for (const zvweb::RecordEntry& e : RecordOf(zvweb::recNavigation))
                if (e.address.find(L"/Pellavo/userData/KIV/Zentrova/") != std::wstring::npos)
                    return true;
            return false;
        }));
    // Both editors publish under the same tag. The second upload shows that the page was not taken
    // over from the first editor.
    EXPECT_EQ(2u, Uploads().size());
}

// Needs no workspace or browser, as it only calls the mapping functions. The system route differs
// from the option: 2052 as an option is 0x0804 and gives Simplified Chinese, but the same id as
// the system language gives Traditional.
TEST(MapLanguage, SystemLanguagesMapByPrimaryLanguageOnly)
{
    struct Case
    {
        LANGID system;
        const wchar_t* file;
        const wchar_t* code;
    } cases[] = {
        {0x0804, L"TraditionalChinese.js", L"zh-TW"}, // any Chinese
        {0x0C04, L"TraditionalChinese.js", L"zh-TW"},
        {0x0404, L"TraditionalChinese.js", L"zh-TW"},
        {0x0807, L"German.js", L"de"},
        {0x080A, L"Spanish.js", L"es"},
        {0x0816, L"EN.js", L"en"}, // Portuguese only through the option
        {0x041E, L"EN.js", L"en"}, // Thai
        {0x0809, L"EN.js", L"en"},
        {0x0412, L"Korean.js", L"ko"},
        {0x0413, L"Dutch.js", L"nl"},
    };
    for (const Case& c : cases)
    {
        const int index = MapLanguageIndexOf(MapUiLanguageOfSystem(c.system));
        EXPECT_STREQ(c.file, MapLanguageScriptFile(index)) << c.system;
        EXPECT_STREQ(c.code, MapLanguageCode(index)) << c.system;
    }
    // An index of 12 or -1 must also end in English, both for the script file and for the code.
    EXPECT_STREQ(L"EN.js", MapLanguageScriptFile(12));
    EXPECT_STREQ(L"en", MapLanguageCode(-1));
}
