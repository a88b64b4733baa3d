// The trip map page's commands, injected as the page would send them, and
// the notifications it turns into page calls.
#include "MapTestUtil.h"

#include <afxext.h>

#include "GoogleMapBrowser.h"
#include "JSONValue.h"
#include "MapPagePublish.h"
#include "MapScale.h"
#include "NotifyCenter.h"
#include "PhotoManager.h"
#include "kivProjExportHtml.h"

namespace
{
// The page handler with a record of what each command address gave.
class CRecordingMap : public CGoogleMapBrowser
{
public:
    // Runs the real handler with a cancel flag of its own, so the outcome is recorded even when
    // the caller passes no pointer. The caller's flag is written only when the handler cancelled
    // and otherwise keeps its value.
    bool OnCommandUrl(const wchar_t* pUrl, int* pCancel) override
    {
        int cancel = 0;
        bool taken = CGoogleMapBrowser::OnCommandUrl(pUrl, &cancel);
        if (pCancel && cancel)
            *pCancel = cancel;
        answers.push_back({taken, cancel != 0, ::GetCurrentThreadId()});
        return taken;
    }
    // What one address led to: the handler's return value, whether it cancelled the navigation,
    // and the thread it ran on.
    struct Answer
    {
        bool taken, cancelled;
        DWORD thread;
    };
    std::vector<Answer> answers;
};

CString Fmt(const wchar_t* format, double v)
{
    CString s;
    s.Format(format, v);
    return s;
}

// The two main-window parts the commands reach: the status bar with the
// location pane, and the trip play panel.
class CTestFrame : public CFrameWnd
{
public:
    // The second pane has the id 125, by which the pointer test finds it again. The bar must exist
    // before the panes can be set.
    CTestFrame()
    {
        Create(NULL, L"map command frame", WS_OVERLAPPEDWINDOW, CRect(0, 0, 600, 400));
        static const UINT panes[] = {ID_SEPARATOR, 125};
        bar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, AFX_IDW_STATUS_BAR);
        bar.SetIndicators(panes, 2);
    }
    CStatusBar bar;
};

// Writes down the play panel's calls in order, so a test can check that the view is set before the
// controls are updated.
struct FakePanel : ITripPlayPanel
{
    void SetEarthView(bool earth) override { calls.push_back(earth ? L"earth" : L"map"); }
    void UpdatePlayControls() override { calls.push_back(L"update"); }
    std::vector<std::wstring> calls;
};
// The panel hook is a plain function pointer. A lambda may become one only if it captures nothing,
// so the test's local panel has to be reached through this global.
FakePanel* g_panel = nullptr;

// One opened editor. The customer editor's entry leaves the track null and the track editor's
// entry leaves the customer null, which tells them apart.
struct DialogCall
{
    CCustomer* customer;
    CSportTrack* track;
    DWORD thread;
};
// Global for the same reason as the panel pointer: the editor hooks cannot capture the fixture.
// SetUp empties it for each test.
std::vector<DialogCall> g_dialogs;
// What the customer editor's replacement returns. SetUp does not reset it, so a test that depends
// on the answer must set it first.
INT_PTR g_editorAnswer = IDOK;

// A position notification as it was heard. The data is copied, because the listener gets only a
// pointer to it.
struct Heard
{
    int sender;
    NotifyMapPos_S pos;
};
std::vector<Heard> g_heard;
// The code decides what the data points to, so the cast is valid only for NC_MAP_POSITION and
// other codes are ignored.
void Listen(int sender, int code, void* data, void*)
{
    if (code == NC_MAP_POSITION)
        g_heard.push_back({sender, *static_cast<NotifyMapPos_S*>(data)});
}
} // namespace

// Adds a hosted trip page and a short trip to the map fixture, and puts recording hooks in place
// of the two editors, so commands that open a dialog return at once instead of blocking the test.
class TripCommandTest : public MapPageTest
{
protected:
    void SetUp() override
    {
        MapPageTest::SetUp();
        config.Clear(L"WebMapHost"); // reloads write pages but show nothing
        trip = MakeTrip(L"Morning", {P(0, 0, 50, 100, 0), P(2, 60, 50, 100, 1), P(4, 120, 50, 100, 2)});
        ASSERT_NE(nullptr, trip);
        ASSERT_NE(nullptr, map.Create(0, &host));
        // The size matters: GenerateData picks its zoom to fit the control's window.
        map.GetControl()->MoveWindow(0, 0, 400, 300);
        ASSERT_NE(HWND(NULL), StartBrowser(map));
        g_dialogs.clear();
        g_pfnRunCustomerEditDlg = [](CCustomer* c, CWnd*) -> INT_PTR
        {
            g_dialogs.push_back({c, nullptr, ::GetCurrentThreadId()});
            return g_editorAnswer;
        };
        g_pfnRunTrackEditDlg = [](CSportTrack* t, CWnd*) { g_dialogs.push_back({nullptr, t, ::GetCurrentThreadId()}); };
    }
    // The hooks are global and would stay set for later tests, where the panel hook would return a
    // pointer to a local that is gone. They are cleared before the base class pumps messages, so
    // nothing handled there can still reach them.
    void TearDown() override
    {
        g_pfnRunCustomerEditDlg = nullptr;
        g_pfnRunTrackEditDlg = nullptr;
        g_pfnGetTripPlayPanel = nullptr;
        g_pfnGetMarkerInfo = nullptr;
        MapPageTest::TearDown();
    }

    bool Send(const std::wstring& address) { return Inject(map, address); }

    // As a member of the derived fixture it is destroyed before the base class's host window, in
    // which it was created.
    CRecordingMap map;
    CSportTrack* trip = nullptr;
};

// Pins down which addresses the handler takes. Names are case-sensitive, and many commands need a
// certain number of values: RefreshStatus takes six but neither five nor seven, while GenerateData
// accepts extra ones.
TEST_F(TripCommandTest, CommandAddressesAreTakenOrPassedByNameCaseAndTokenCount)
{
    // taken and cancelled differ on purpose: an unknown or malformed "cmd:" address is not taken,
    // yet its navigation is still cancelled. The map editor command is recognised by position,
    // with its name after exactly eight characters: "abcdefgh" in front works, "abcdefg" does not.
    struct Case
    {
        const wchar_t* address;
        bool taken;
        bool cancelled;
        bool injected = true; // the engine hands over only "cmd:" addresses
    } cases[] = {
        {L"cmd:GenerateData", true, true},
        {L"cmd:GenerateData:x:y", true, true},
        {L"cmd:generatedata", false, true},
        {L"cmd:mapMouseMove:45.1:10.2", true, true},
        {L"cmd:mapMouseMove:45.1", false, true},
        {L"cmd:mapTypeChanged:Earth", true, true},
        {L"cmd:onSelectPOI:1:2", true, true},
        {L"cmd:wndZoomTo:45.1:10.2:12", true, true},
        {L"cmd:wndZoomTo:45.1:10.2", false, true},
        {L"cmd:RefreshStatus:1:2:3:4:5", false, true},
        {L"cmd:RefreshStatus:1:2:3:4:5:6", true, true},
        {L"cmd:RefreshStatus:1:2:3:4:5:6:7", false, true},
        {L"cmd:ReloadGoogleMapPage", true, true},
        {L"cmd:POIProperyEdit:3", true, true},
        {L"cmd:DestProperyEdit:3", true, true},
        {L"cmd:UserAddDest:1:2:3:4:5", true, true},
        {L"cmd:POISaveAsTarget:3", true, true},
        {L"cmd:onInitLayout", true, true},
        {L"cmd:onInitLayout:x", false, true},
        {L"cmd:onAfterInitGData", true, true},
        {L"cmd:appEditMap", false, true},
        {L"cmd:abcdefghappEditMap", true, true},
        {L"cmd:abcdefgappEditMap", false, true},
        {L"cmd:geoCode:1:2", false, true},
        {L"cmd:handleScriptError:boom", true, true},
        {L"cmd:handleScriptError", false, true},
        {L"javascript:GenerateData", true, true, false},
        {L"JavaScript:GenerateData", false, false, false},
        {L"Cmd:GenerateData", false, false, false},
    };
    for (const Case& c : cases)
    {
        map.answers.clear();
        // These addresses go straight to the handler without a cancel pointer; the recorder's own
        // flag still gives the answer.
        if (!c.injected)
            map.OnCommandUrl(c.address, nullptr);
        else
            ASSERT_TRUE(Send(c.address)) << CStringA(c.address).GetString();
        // Inject waits only for the navigation record, so the handler's answer is waited for
        // separately before it is read.
        ASSERT_TRUE(PumpUntil([&] { return !map.answers.empty(); })) << CStringA(c.address).GetString();
        EXPECT_EQ(c.taken, map.answers[0].taken) << CStringA(c.address).GetString();
        EXPECT_EQ(c.cancelled, map.answers[0].cancelled) << CStringA(c.address).GetString();
        // Commands run on the main thread, which owns the windows and data.
        EXPECT_EQ(::GetCurrentThreadId(), map.answers[0].thread);
        // A direct call involves no navigation, so there is no record to look at for those rows.
        if (c.injected)
        {
            EXPECT_TRUE(LastNavigationCancelled()) << CStringA(c.address).GetString();
        }
    }
}

TEST_F(TripCommandTest, ThePointerPositionGoesToTheLocationPaneInBothFormats)
{
    CTestFrame frame;
    CWnd* oldMain = AfxGetApp()->m_pMainWnd;
    // The command finds the status bar through the application's main window. The old one is put
    // back at the end, because the frame is local to this test.
    AfxGetApp()->m_pMainWnd = &frame;
    // With unit 0 the sign becomes a hemisphere letter and the fraction becomes minutes and
    // seconds: -70.675 has 0.675 * 60 = 40.5 minutes and gives 70 degrees 40'30" W. Unit 1 shows
    // six decimals. The tab and the trailing spaces belong to the expected text.
    struct Case
    {
        const wchar_t* unit;
        const wchar_t* address;
        const wchar_t* text;
    } cases[] = {
        {L"0", L"cmd:mapMouseMove:24.5:120.25",
         L"Latitude: 24\u00B030'0\"N \t Longitude: 120\u00B015'0\"E            "},
        {L"0", L"cmd:mapMouseMove:-33.8:-70.675",
         L"Latitude: 33\u00B048'0\"S \t Longitude: 70\u00B040'30\"W            "},
        {L"1", L"cmd:mapMouseMove:24.5:120.25",
         L"Latitude: 24.500000\u00B0 \t Longitude: 120.250000\u00B0            "},
    };
    for (const Case& c : cases)
    {
        ScopedOption unit(L"LatLongUnit", c.unit);
        ASSERT_TRUE(Send(c.address));
        CString text = frame.bar.GetPaneText(frame.bar.CommandToIndex(125));
        EXPECT_EQ(CString(c.text), text);
    }
    AfxGetApp()->m_pMainWnd = oldMain;
}

TEST_F(TripCommandTest, MapPositionsGoToTheOtherViewsOnlyWhenFollowing)
{
    // The notification centre outlives the test, so the listener has to be unregistered at the end
    // with the id returned here.
    int listener = CNotifyCenter::GetInstance()->Register(&Listen, nullptr);
    g_heard.clear();
    // The command itself is valid, but the map does not follow positions yet, so the other views
    // must hear nothing.
    ASSERT_TRUE(Send(L"cmd:wndZoomTo:45.1:10.2:12"));
    EXPECT_TRUE(g_heard.empty());

    map.m_bFollowPosition = true;
    map.m_bPageReady = true;
    ASSERT_TRUE(Send(L"cmd:wndZoomTo:45.1:10.2:12"));
    ASSERT_EQ(1u, g_heard.size());
    // The map signs the notification with its own id, which is how its own messages can be told
    // from those of other views.
    EXPECT_EQ(map.m_nNotifyId, g_heard[0].sender);
    EXPECT_EQ(12, g_heard[0].pos.nZoom);
    EXPECT_DOUBLE_EQ(45.1, g_heard[0].pos.dLatitude);
    EXPECT_DOUBLE_EQ(10.2, g_heard[0].pos.dLongitude);
    // Gives an echo time to reach the page before its absence is checked.
    PumpFor(100);
    EXPECT_TRUE(CallsOf(L"appZoomTo").empty()); // its own notification does not come back
    CNotifyCenter::GetInstance()->Unregister(listener);
}

// Plays the same command twice, with the editor cancelled and then confirmed. The editor opens
// both times, but only the confirmed one may add a customer and send onAddPOI.
TEST_F(TripCommandTest, AnAddedPointBecomesACustomerOnlyWhenTheEditorSaysOk)
{
    const int before = m_dm->m_Customers.GetCount();
    g_editorAnswer = IDCANCEL;
    ASSERT_TRUE(Send(L"cmd:UserAddPOI:45.1:10.2:x:y"));
    ASSERT_EQ(1u, g_dialogs.size());
    EXPECT_EQ(::GetCurrentThreadId(), g_dialogs[0].thread); // the modal editor belongs to the main thread
    EXPECT_EQ(before, m_dm->m_Customers.GetCount());
    PumpFor(100);
    EXPECT_TRUE(CallsOf(L"onAddPOI").empty());

    g_editorAnswer = IDOK;
    ASSERT_TRUE(Send(L"cmd:UserAddPOI:45.1:10.2:x:y"));
    ASSERT_EQ(2u, g_dialogs.size());
    // The second entry belongs to the confirmed editor. Nothing is read through the customer
    // pointer of the cancelled one.
    CCustomer* added = g_dialogs[1].customer;
    ASSERT_NE(nullptr, added);
    EXPECT_EQ(before + 1, m_dm->m_Customers.GetCount());
    EXPECT_EQ(CString(L"My Customer"), added->GetName());
    EXPECT_DOUBLE_EQ(45.1, added->GetPOI()->GetGeoPoint().y);
    EXPECT_DOUBLE_EQ(10.2, added->GetPOI()->GetGeoPoint().x);
    utString_C record;
    // The expected record comes from the program's own writer, so this checks that the page gets
    // that record for the new point, not how the record is laid out.
    WritePOIRecordJS(added->GetPOI(), record, CPhotoManager::GetInstance()->GetTempFolder(), false, 0, nullptr);
    ASSERT_TRUE(PumpUntil([] { return !CallsOf(L"onAddPOI").empty(); }));
    EXPECT_EQ(PageCall(L"onAddPOI", {CString(record.GetText())}), CallsOf(L"onAddPOI")[0]);
}

// Opening the editor needs both permission and a loaded trip. The command is sent once with both,
// then once with each of them missing, and only the first may open it.
TEST_F(TripCommandTest, TheMapEditorOpensByPositionForTheCurrentTripWhenAllowed)
{
    map.LoadTrack(trip, nullptr, nullptr);
    ASSERT_TRUE(Send(L"cmd:abcdefghappEditMap"));
    ASSERT_EQ(1u, g_dialogs.size());
    EXPECT_EQ(trip, g_dialogs[0].track);
    EXPECT_EQ(::GetCurrentThreadId(), g_dialogs[0].thread);

    map.m_bEnableEditMap = false;
    ASSERT_TRUE(Send(L"cmd:abcdefghappEditMap"));
    // Allowed again, so that the missing trip is the only reason left for the next command to be
    // ignored.
    map.m_bEnableEditMap = true;
    map.LoadTrack(nullptr, nullptr, nullptr);
    ASSERT_TRUE(Send(L"cmd:abcdefghappEditMap"));
    EXPECT_EQ(1u, g_dialogs.size());
}

TEST_F(TripCommandTest, TheMapTypeTellsThePlayPanelWhetherTheEarthIsShown)
{
    ASSERT_TRUE(Send(L"cmd:mapTypeChanged:Earth")); // no panel: nothing happens
    FakePanel panel;
    g_panel = &panel;
    // Returns the global pointer because a lambda used as a function pointer cannot capture the
    // local panel.
    g_pfnGetTripPlayPanel = []() -> ITripPlayPanel* { return g_panel; };
    ASSERT_TRUE(Send(L"cmd:mapTypeChanged:Earth"));
    ASSERT_TRUE(Send(L"cmd:mapTypeChanged:Map"));
    // Each type change gives two calls, the view first and the controls after it. The command sent
    // before the hook was set must not show up here.
    EXPECT_EQ((std::vector<std::wstring>{L"earth", L"update", L"map", L"update"}), panel.calls);
}

TEST_F(TripCommandTest, GenerateDataSendsTheLinesPointsIconAndAFittingZoom)
{
    // Near is never passed to LoadTrack, only added to the customer list, yet it is expected among
    // the points sent.
    CCustomer* nearby = AddCustomer(L"Near", LatOf(1), LonOf(1));
    CCustomer* distant = AddCustomer(L"Far", 50.0, 10.0);
    // Set by hand in place of the page's own onAfterInitGData. The zoom is not sent to a page that
    // is not ready.
    map.m_bPageReady = true;
    map.LoadTrack(trip, distant, nullptr);
    ASSERT_TRUE(Send(L"cmd:GenerateData"));
    // The checks below read the other calls without waiting again, so they count on the data and
    // the edit state having arrived by the time the zoom has.
    ASSERT_TRUE(PumpUntil([] { return !CallsOf(L"appZoomTo").empty(); }));

    std::vector<std::wstring> data = CallsOf(L"appGenerateData");
    ASSERT_EQ(1u, data.size());
    // Defines the function the script calls, so Node can run the call exactly as it was sent and
    // then examine gd. Lines and points are evaluated as script expressions, while the icon has to
    // be strict JSON.
    const std::string receiver = "var gd; function appGenerateData(a, b, c) { gd = { lines: eval('(' + a + ')'), "
                                 "points: eval('(' + b + ')'), icon: JSON.parse(c) }; }\n";
    // The point names are sorted before the comparison, so the order in which the points are sent
    // does not matter.
    WriteNodeCase("generate_data_trip", receiver + Utf8(data[0].c_str()),
                  "{\"gd.lines.map(function (l) { return l.name; })\":[\"Morning\"],"
                  "\"gd.points.map(function (p) { return p.name; }).sort()\":[\"Far\",\"Near\"],"
                  "\"gd.icon\":{\"relPath\":\"web/js/imgctrl/images/\",\"fileName\":\"locate.png\",\"width\":32,"
                  "\"height\":32,\"anchorX\":24,\"anchorY\":25}}");
    EXPECT_EQ(std::vector<std::wstring>{PageCall(L"appEnableEditMap", {L"true"})}, CallsOf(L"appEnableEditMap"));

    // The zoom fits the trip and both customers into the page's window.
    kivGeoRect_C box;
    // Rebuilds the area the page has to show: the trip's box, widened by each customer. Extend
    // takes the longitude first, the reverse of AddCustomer.
    trip->GetTrackLine()->GetBoundingBox(box);
    box.Extend(LonOf(1), LatOf(1));
    box.Extend(10.0, 50.0);
    CRect rc;
    map.GetControl()->GetWindowRect(&rc);
    int zoom =
        CMapScale::GetInstance().FitZoomLevel(box.min.x, box.max.x, box.min.y, box.max.y, rc.Width(), rc.Height());
    CString level;
    level.Format(L"%d", zoom);
    // The centre is the middle of the box, sent as latitude and then longitude with eight
    // decimals, followed by the zoom level.
    EXPECT_EQ(std::vector<std::wstring>{PageCall(L"appZoomTo", {Fmt(L"%.8f", (box.min.y + box.max.y) * 0.5),
                                                                Fmt(L"%.8f", (box.min.x + box.max.x) * 0.5), level})},
              CallsOf(L"appZoomTo"));
    (void)nearby;
}

// Covers a map without a trip. The data and the edit state are sent in any case, but the zoom has
// to wait until the page has reported that it is ready.
TEST_F(TripCommandTest, GenerateDataWithoutContentSendsEmptyArraysAndTheDefaultZoomOnlyWhenReady)
{
    // A page of its own, on which LoadTrack is never called, so it has nothing to draw.
    CRecordingMap empty;
    ASSERT_NE(nullptr, empty.Create(0, &host));
    empty.GetControl()->MoveWindow(0, 0, 300, 200);
    ASSERT_NE(HWND(NULL), StartBrowser(empty));
    ASSERT_TRUE(Inject(empty, L"cmd:GenerateData"));
    ASSERT_TRUE(PumpUntil([] { return !CallsOf(L"appEnableEditMap").empty(); }));
    PumpFor(100);
    EXPECT_TRUE(CallsOf(L"appZoomTo").empty()); // the page is not ready yet
    ASSERT_EQ(1u, CallsOf(L"appGenerateData").size());
    // Both arguments must evaluate to empty arrays, not to missing or empty text, which would not
    // give an array here.
    WriteNodeCase("generate_data_empty",
                  "var gd; function appGenerateData(a, b, c) { gd = [eval('(' + a + ')'), eval('(' + b + ')')]; }\n" +
                      Utf8(CallsOf(L"appGenerateData")[0].c_str()),
                  "{\"gd\":[[],[]]}");
    EXPECT_EQ(std::vector<std::wstring>{PageCall(L"appEnableEditMap", {L"false"})}, CallsOf(L"appEnableEditMap"));

    zvweb::ClearRecord();
    // This report makes the page ready, so the same GenerateData command now sends a zoom too.
    ASSERT_TRUE(Inject(empty, L"cmd:onAfterInitGData"));
    ASSERT_TRUE(Inject(empty, L"cmd:GenerateData"));
    ASSERT_TRUE(PumpUntil([] { return !CallsOf(L"appZoomTo").empty(); }));
    // With nothing to fit, the view falls back to latitude 45, longitude 10 and zoom level 2.
    EXPECT_EQ(std::vector<std::wstring>{PageCall(L"appZoomTo", {L"45.00000000", L"10.00000000", L"2"})},
              CallsOf(L"appZoomTo"));
}

// Drives the map through the notification centre instead of page commands, and compares the
// complete list of scripts that each notification causes.
TEST_F(TripCommandTest, NotificationsBecomePageCalls)
{
    kivLine_C* line = trip->GetTrackLine();
    ASSERT_NE(nullptr, line);
    CCustomer* customer = AddCustomer(L"Stop", 47.2, 8.1);
    utString_C lineRecord;
    kivLine_C::WriteLineJson(line, lineRecord, false, 0, false);
    // The expected call is built with the program's own line writer, so the rows check when a line
    // is sent, not how it is written.
    const CString edit = PageCall(L"onEditLine", {CString(lineRecord.GetText())}).c_str();

    // The number is the kind of change. Kind 0 without an object reloads the page and with a line
    // sends that line; kinds 5 and 6 also send the line, and kind 3 sends nothing.
    NotifyKindObj_S reload = {0, nullptr}, lineChanged = {0, line}, poiChanged = {0, customer->GetPOI()};
    NotifyKindObj_S moved = {5, line}, removed = {6, line}, other = {3, line};
    // Only a line is sent back: a place would be written as a line record.
    NotifyKindObj_S placeMoved = {5, customer->GetPOI()}, placeRemoved = {6, customer->GetPOI()};
    // The zoom comes first, then latitude and longitude. All zeros count as no position and are
    // ignored, but 0, 0 with zoom 5 is a real place and must be passed on.
    NotifyMapPos_S pos = {12, 45.1, 10.2}, origin = {0, 0, 0}, originZoomed = {5, 0, 0};
    NotifyLatLon_S at = {47.5, 8.25};
    NotifyChart_S noChart = {nullptr};
    // The two flags are set on the map before each notification: follow lets positions through,
    // and editEvents lets edits made on another map through.
    struct Case
    {
        const char* name;
        int code;
        void* data;
        bool follow, editEvents;
        std::vector<std::wstring> calls;
    } cases[] = {
        {"reload", NC_TRACKS_CHANGED, &reload, false, false, {PageCall(L"appReload")}},
        {"line", NC_TRACKS_CHANGED, &lineChanged, false, false, {edit.GetString()}},
        {"poi", NC_TRACKS_CHANGED, &poiChanged, false, false, {}},
        {"moved", NC_TRACKS_CHANGED, &moved, false, false, {edit.GetString()}},
        {"removed", NC_TRACKS_CHANGED, &removed, false, false, {edit.GetString()}},
        {"place moved", NC_TRACKS_CHANGED, &placeMoved, false, false, {}},
        {"place removed", NC_TRACKS_CHANGED, &placeRemoved, false, false, {}},
        {"other", NC_TRACKS_CHANGED, &other, false, false, {}},
        {"edit off", NC_TRACK_EDITED_ON_MAP, &reload, false, false, {}},
        {"edit on", NC_TRACK_EDITED_ON_MAP, &lineChanged, false, true, {edit.GetString()}},
        {"position off", NC_MAP_POSITION, &pos, false, false, {}},
        {"position",
         NC_MAP_POSITION,
         &pos,
         true,
         false,
         {PageCall(L"appZoomTo", {L"45.10000000", L"10.20000000", L"12"})}},
        {"origin", NC_MAP_POSITION, &origin, true, false, {}},
        {"origin zoomed",
         NC_MAP_POSITION,
         &originZoomed,
         true,
         false,
         {PageCall(L"appZoomTo", {L"0.00000000", L"0.00000000", L"5"})}},
        {"location", NC_LOCATION_PICKED, &at, false, false, {PageCall(L"onPosition", {L"47.50000000", L"8.25000000"})}},
        {"no chart marks", NC_MARKER_DATA, &noChart, false, false, {}},
    };
    map.m_bPageReady = true;
    for (const Case& c : cases)
    {
        map.m_bFollowPosition = c.follow;
        map.m_bTrackEditEvents = c.editEvents;
        zvweb::ClearRecord();
        // Each row is sent twice, first from no sender and then under the map's own id. The
        // expected list holds only the calls of the first, so an echo would show up as an extra
        // script.
        CNotifyCenter::GetInstance()->Notify(NC_NO_SENDER, c.code, c.data);
        // Its own notifications never come back.
        CNotifyCenter::GetInstance()->Notify(map.m_nNotifyId, c.code, c.data);
        if (!c.calls.empty())
            PumpUntil([&] { return ScriptTexts().size() >= c.calls.size(); });
        else
            PumpFor(60);
        EXPECT_EQ(c.calls, ScriptTexts()) << c.name;
    }
}

TEST_F(TripCommandTest, ChartMarksReachThePageInTheChosenDistanceUnit)
{
    // Static, so the hook below can use it without capturing it. Its address also serves as the
    // chart that the hook recognises.
    static MarkerInfo_S s_info;
    // Times count in steps of 100 nanoseconds, ten million to the second. The added 3723 seconds
    // are 3600 + 2 * 60 + 3, which makes the first mark 09:02:03; the second is ten minutes later.
    const int64_t t1 = 133542720000000000LL + 3723LL * 10000000LL; // 08:00:00 UTC + 1:02:03
    const int64_t t2 = t1 + 600LL * 10000000LL;
    // The 64-bit time is split into its low half and then its high half, as in a FILETIME.
    s_info.time1 = {DWORD(t1), DWORD(t1 >> 32)};
    s_info.time2 = {DWORD(t2), DWORD(t2 >> 32)};
    s_info.distance1 = 10.0;
    // Values are stored in kilometres and chosen to convert neatly: 16.09344 km is 10 miles, and
    // the speed of 80.4672 km/h is 50 mph. The 10 km of the first mark show as 6.2 mi.
    s_info.distance2 = 16.09344;
    s_info.speed1 = 50.0;
    s_info.speed2 = 80.4672;
    s_info.elevation1 = 100.0;
    s_info.elevation2 = 200.0;
    s_info.latitude1 = 47.1;
    s_info.longitude1 = 8.2;
    s_info.latitude2 = 47.3;
    s_info.longitude2 = 8.4;
    // Any other chart pointer is answered with false, which means that the chart has no marks. The
    // last part of this test relies on that.
    g_pfnGetMarkerInfo = [](void* chart, MarkerInfo_S& info)
    {
        if (chart != &s_info)
            return false;
        info = s_info;
        return true;
    };
    map.m_bEnableGraphMarker = true;
    struct Case
    {
        const wchar_t* unit;
        const char* distance1;
        const char* speed2;
    } cases[] = {
        {L"0", "10.0 km", "80.5 km/h"},
        {L"1", "6.2 mi", "50.0 mph"},
    };
    for (const Case& c : cases)
    {
        // The unit must be in place before the notification, as the texts sent to the page already
        // contain converted numbers.
        ScopedOption unit(L"DistanceUnit", c.unit);
        zvweb::ClearRecord();
        NotifyChartMarkers(NC_NO_SENDER, &s_info);
        ASSERT_TRUE(PumpUntil([] { return !CallsOf(L"onUpdateMarker").empty(); }));
        EXPECT_TRUE(map.m_bMarkerInfoValid);
        // The one argument: a JSON object of texts, unpacked from the script.
        std::wstring script = CallsOf(L"onUpdateMarker")[0];
        // The argument lies between the first and the last single quote of the script. Its escapes
        // are undone below, before the text is parsed as JSON.
        size_t from = script.find(L"'") + 1, to = script.rfind(L"'");
        std::wstring arg = script.substr(from, to - from);
        CString json = arg.c_str();
        json.Replace(L"\\'", L"'");
        json.Replace(L"\\\"", L"\"");
        json.Replace(L"\\\\", L"\\");
        webstub::Json info;
        ASSERT_TRUE(webstub::ParseJson(Utf8(json), info)) << Utf8(json);
        EXPECT_EQ("Marker Info", info["MarkerInfo"].str);
        EXPECT_EQ("Marker1", info["Marker1"].str);
        EXPECT_EQ("47.10000000", info["Marker1Lat"].str);
        EXPECT_EQ("8.40000000", info["Marker2Lng"].str);
        EXPECT_EQ("Time (h:m:s)", info["Time"].str);
        EXPECT_EQ("09:02:03", info["TimeData1"].str); // the tests run in UTC
        EXPECT_EQ(c.distance1, info["DistanceData1"].str);
        EXPECT_EQ(c.speed2, info["SpeedData2"].str);
        EXPECT_EQ("Elevation", info["Elevation"].str);
        // The total count catches a text that was added or dropped without being checked by name
        // above.
        EXPECT_EQ(19u, info.size());
    }

    // A chart without marks: nothing is sent and the state says so.
    MarkerInfo_S none;
    zvweb::ClearRecord();
    // The hook does not know this address and returns false, so the marks from the rows above have
    // to be given up.
    NotifyChartMarkers(NC_NO_SENDER, &none);
    EXPECT_FALSE(map.m_bMarkerInfoValid);
    // A page that finishes starting must not be sent the earlier marks again once they are no
    // longer valid.
    ASSERT_TRUE(Send(L"cmd:onAfterInitGData"));
    EXPECT_TRUE(CallsOf(L"onUpdateMarker").empty());
}
