// The trip information page: its files, its tables with and without a trip,
// visits from the visit list and from a visit file, escaping, rebuilding on
// notifications, and the page commands injected through the text view.
#include "TripDetailFixture.h"

#include "CustomerVisitEdit.h"
#include "SportUser.h"
#include "TrackInfoWeb.h"
#include "TripDetailRes.h"
#include "TripPropDlgSeam.h"
#include "WebServiceConfig.h"
#include "kivObj.h"

#include <zvwebview.h>

#include <climits>

namespace
{
// Shows trips in a CTrackInfoWeb inside a test host window and checks what it writes and where it
// navigates. ShowTrack or a notification makes the page write a new file and navigate to it; the
// tests read that file back, raw through Page or as text lines through Lines, and take the
// navigations from the zvweb record. Inject sends an address through the same view, and the record
// then tells whether the page cancelled it. The record is global, so it is cleared before a step
// whose navigations are checked. The link parser is tested on its own, without a window.
class TrackInfoPage : public TripDetailTest
{
protected:
    void SetUp() override
    {
        TripDetailTest::SetUp();
        ASSERT_TRUE(
            m_page.Create(NULL, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 600, 400), &m_host, IDC_TRIP_INFO_BROWSER));
        // Drops whatever creating the page has recorded, so a test starts with an empty record.
        zvweb::ClearRecord();
    }
    void TearDown() override
    {
        // The hook is global. Resetting it here also covers a test that stopped at a failed
        // assertion, so the fake dialog can't leak into the next one.
        g_pfnRunTrackPropDlg = nullptr;
        m_page.DestroyWindow();
        TripDetailTest::TearDown();
    }
    std::wstring Page() { return ReadUtf16(m_page.GetPagePath()); }
    std::vector<std::wstring> Lines() { return zvweb::ParsePage(Page()).lines; }
    // The navigations of the view since the last clear: address, cancelled.
    std::vector<std::pair<std::wstring, bool>> Navigations()
    {
        std::vector<std::pair<std::wstring, bool>> list;
        // Keeps the order of the record and leaves out entries of other kinds and those without a
        // view window.
        for (const zvweb::RecordEntry& e : zvweb::GetRecord())
            if (e.kind == zvweb::recNavigation && e.hWndView != NULL)
                list.push_back({e.address, e.bCancelled});
        return list;
    }
    bool Inject(const wchar_t* address)
    {
        // After this the record holds the injected navigation and whatever it sets off, nothing
        // older. The result is true for a cancelled address as well, so only Navigations tells
        // whether the page took it.
        zvweb::ClearRecord();
        return zvweb::InjectNavigation(m_page.m_hWnd, address);
    }

    // Declared before the page because members are destroyed in reverse order: the page object
    // goes before its parent window.
    CTestHost m_host{700, 500};
    CTrackInfoWeb m_page;
};

TEST_F(TrackInfoPage, PageFilesCycleOverFiveNamesAsUtf16WithTheMarkAndAreNavigated)
{
    std::vector<CString> names;
    // Six pages for five names: the sixth has to reuse the first name.
    for (int i = 0; i < 6; ++i)
    {
        zvweb::ClearRecord();
        m_page.ShowTrack(nullptr);
        CString path = m_page.GetPagePath();
        names.push_back(path.Mid(path.ReverseFind(L'\\') + 1));
        std::string bytes = ReadBytes(path);
        ASSERT_GE(bytes.size(), 2u);
        // FF FE is the byte order mark of little-endian UTF-16.
        EXPECT_EQ("\xFF\xFE", bytes.substr(0, 2));
        std::vector<std::pair<std::wstring, bool>> nav = Navigations();
        ASSERT_FALSE(nav.empty());
        EXPECT_EQ(std::wstring(L"file:///") + (LPCWSTR)path, nav.front().first);
        EXPECT_FALSE(nav.front().second);
    }
    for (int i = 0; i < 5; ++i)
    {
        // The number starts after the 17 characters of "TrackInfoTempFile", and _wtoi stops at the
        // dot. The first number is not assumed, only the step: 3 is followed by 4, and 4 by 0.
        int n = _wtoi(names[i].Mid(17));
        EXPECT_EQ(CString(L"TrackInfoTempFile") + CString(std::to_wstring(n).c_str()) + L".htm", names[i]);
        EXPECT_EQ(std::to_wstring((n + 1) % 5), std::wstring(names[i + 1].Mid(17, 1)));
    }
    EXPECT_EQ(names[0], names[5]);
}

// The address and the status text are what the browser last reported, for
// the page's own file and for any other navigation alike.
TEST_F(TrackInfoPage, TheAddressAndStatusTextAreTheBrowsersLastReports)
{
    m_page.ShowTrack(nullptr);
    const CString file = L"file:///" + m_page.GetPagePath();
    EXPECT_EQ(file, m_page.GetCurrentAddress());
    // The status text arrives while messages are handled, so it is waited for; the address must
    // still be the same afterwards.
    EXPECT_TRUE(PumpUntil([&] { return wcscmp(m_page.GetStatusText().GetText(), L"Done") == 0; }));
    EXPECT_EQ(file, m_page.GetCurrentAddress());
    ASSERT_TRUE(Inject(L"cmd:noSuchCommand"));
    // An address the page has no command for still becomes the current one.
    EXPECT_EQ(CString(L"cmd:noSuchCommand"), m_page.GetCurrentAddress());
}

TEST_F(TrackInfoPage, WithoutATripThePageHoldsPlaceholdersAndAPlainHeading)
{
    m_page.ShowTrack(nullptr);
    std::wstring body = BodyOf(Page());
    EXPECT_EQ(std::wstring::npos, body.find(L"<a ")) << "the heading is no link";
    // Only the trip table is there; the statistics, visit and expense tables need a trip.
    EXPECT_EQ(1, CountOf(body, L"</TABLE>"));
    // One placeholder for each of the nine rows below the heading, which together make the ten
    // lines checked next.
    EXPECT_EQ(9, CountOf(body, L">--<"));
    std::vector<std::wstring> lines = Lines();
    ASSERT_EQ(10u, lines.size());
    EXPECT_EQ(L"Trip Information", lines[0]);
    EXPECT_EQ(L"Trip Name \t--", lines[1]);
    EXPECT_EQ(L"Comments \t--", lines[9]);

    // The button images come from the web-map host, or from nowhere.
    CString host = GetWebServiceUrl(EWebService::WebMap);
    std::wstring page = Page();
    if (host.IsEmpty())
        EXPECT_EQ(std::wstring::npos, page.find(L"url("));
    else
        EXPECT_NE(std::wstring::npos, page.find(std::wstring(host) + L"/media/square-blue-left.gif"));
}

TEST_F(TrackInfoPage, ATripShowsItsRowsStatisticsVisitsAndExpensesInOrder)
{
    AddCustomer(L"Acme");
    CSportTrack* trip = VisitTrip(L"Morning");
    ASSERT_NE(nullptr, trip);
    trip->SetStartPlace(L"Home");
    trip->SetEndPlace(L"Office");
    trip->SetNote(L"Main St 1");
    trip->SetTimeZone(-60, true, L"W. Europe Standard Time");
    ASSERT_NE(nullptr, trip->AddExpense(2024, 3, 7, L"Fuel", L"Full tank", 45.5));
    m_page.ShowTrack(trip);
    // The id is not chosen by the test, so it is read from the only customer and used to build the
    // expected link.
    int id = (int)m_dm->m_Customers.GetHead()->GetPOI()->GetID();
    // The figures hang together: 20:30 stopped and 3:50 moving make the 24:20 in total. The stay
    // from 10:01:20 to 10:23:10 lasts 21:50 and shows as 00:21, because the seconds are dropped,
    // not rounded. The visit times are padded with zeros while the expense date is not, and the
    // amount 45.5 gets two decimals. The zone row shows the name and the daylight-saving flag, not
    // the offset of -60.
    const std::wstring expected[] = {
        L"Trip Information",
        L"Trip Name \tMorning",
        L"User \tDriver",
        L"Type",
        L"Time Zone \tW. Europe Standard Time (with daylight saving time)",
        L"Start Place \tHome",
        L"End Place \tOffice",
        L"Begin Mileage \t0.0 km",
        L"End Mileage \t0.0 km",
        L"Comments \tMain St 1",
        L"Time 00:24:20 Distance 2.3km",
        L"Stopped Time: 00:20:30 Moving Time:00:03:50",
        L"Maximum Speed: 36.00km/h Average Speed: 36.25km/h",
        L"Visited Customer \tStay Time (HH:MM) \tStart ~ End Time",
        L"Acme \t00:21 \t2024/03/07_10:01:20 ~ 2024/03/07_10:23:10 \tEdit...",
        L"Trip Expense",
        L"Date \tCategory \tAmount \tDescription",
        L"2024/3/7 \tFuel \t45.50 \tFull tank",
    };
    EXPECT_EQ(std::vector<std::wstring>(std::begin(expected), std::end(expected)), Lines());
    std::wstring body = BodyOf(Page());
    EXPECT_NE(std::wstring::npos, body.find(L"href=\"javascript:OnClick=editInfo()\" title='Edit Trip...'"));
    // The customer's id stands in quotes inside the link, the form from which ParseVisitLink reads
    // it back.
    EXPECT_NE(std::wstring::npos,
              body.find(L"href=\"javascript:OnClick=editCustomerVisit('" + std::to_wstring(id) + L"')\""));
    // The trip, its statistics, the visits and the expenses have one table each.
    EXPECT_EQ(4, CountOf(body, L"</TABLE>"));
}

TEST_F(TrackInfoPage, AVisitFileGivesTheRowsAndANeverVisitedEntryKeepsItsEditButton)
{
    AddCustomer(L"Acme");
    CSportTrack* trip = VisitTrip(L"08/15 to 10:30");
    ASSERT_NE(nullptr, trip);
    CString path = CCustomerVisitEdit::VisitFilePath(trip);
    // A slash or a colon can't stand in a Windows file name, so both become underscores: "08/15 to
    // 10:30" gives "08_15 to 10_30.txt".
    EXPECT_EQ(CombinePath(Workspace(), trip->GetTrackFile(), true) + L"08_15 to 10_30.txt", path);
    CCustomerVisitEdit::VisitList list(2);
    // The names differ from the customer "Acme" added above, so finding them on the page proves
    // that the rows come from the file and not from the visits computed along the track.
    list[0].id = 12;
    list[0].name = L"My Customer";
    list[0].start = U64ToFileTime(kBaseTime);
    // 5400 seconds after the start, which gives the stay of 01:30 from 08:00 to 09:30.
    list[0].end = U64ToFileTime(kBaseTime + 5400 * kSecond);
    list[1].id = 13;
    list[1].name = L"Gone <Ltd>";
    // No start or end is set for this entry; the page shows 00:00 and "Never Visited" in their
    // place.
    list[1].bVisit = false;
    ASSERT_TRUE(CCustomerVisitEdit::WriteVisitFile(path, list));
    m_page.ShowTrack(trip);
    std::vector<std::wstring> lines = Lines();
    // Ten lines of trip data, three of statistics, the heading of the visit table and two visits,
    // which puts the visits at 14 and 15. The trip has no expenses, so nothing follows.
    ASSERT_EQ(16u, lines.size());
    EXPECT_EQ(L"My Customer \t01:30 \t2024/03/07_08:00:00 ~ 2024/03/07_09:30:00 \tEdit...", lines[14]);
    EXPECT_EQ(L"Gone <Ltd> \t00:00 \tNever Visited \tEdit...", lines[15]);
    std::wstring body = BodyOf(Page());
    EXPECT_NE(std::wstring::npos, body.find(L"Gone &lt;Ltd&gt;"));
    EXPECT_NE(std::wstring::npos, body.find(L"editCustomerVisit('13')"));

    // Visits no longer found along the track: no table, file or not.
    CSportTrack* away = MakeTrip(L"08/15 to 10:30", Straight(5, 0.5, 60, 30, 5000));
    ASSERT_NE(nullptr, away);
    ::CopyFileW(path, CCustomerVisitEdit::VisitFilePath(away), FALSE);
    // This trip has its own copy of the visit file, so the absent table can't be put down to an
    // absent file.
    m_page.ShowTrack(away);
    EXPECT_EQ(2, CountOf(BodyOf(Page()), L"</TABLE>")) << "the trip and its statistics only";
}

TEST_F(TrackInfoPage, DataTextsAreEscapedAndPlainTextsStayAsTheyAre)
{
    CSportTrack* trip = MakeTrip(L"Trip", Straight(4, 0.5, 60, 30));
    ASSERT_NE(nullptr, trip);
    // Written unescaped, this name would run as a script and navigate to the page's own edit
    // command.
    trip->SetName(L"<script>location='cmd:editInfo'</script>");
    trip->SetStartPlace(L"A & B \"quoted\"");
    trip->SetNote(L"Main St 1, O'Hara");
    ASSERT_NE(nullptr, trip->AddExpense(2024, 3, 7, L"<i>Fuel</i>", L"x > y", 1));
    m_page.ShowTrack(trip);
    std::wstring body = BodyOf(Page());
    EXPECT_EQ(std::wstring::npos, body.find(L"<script>"));
    EXPECT_EQ(std::wstring::npos, body.find(L"<i>"));
    const wchar_t* escaped[] = {L"&lt;script&gt;location=&#39;cmd:editInfo&#39;&lt;/script&gt;",
                                L"A &amp; B &quot;quoted&quot;", L"Main St 1, O&#39;Hara", L"&lt;i&gt;Fuel&lt;/i&gt;",
                                L"x &gt; y"};
    for (const wchar_t* e : escaped)
        EXPECT_NE(std::wstring::npos, body.find(e)) << e;
    // Matching the text together with the brackets around it shows that the cell holds exactly
    // this text.
    trip->SetNote(L"Main St 1");
    m_page.ShowTrack(trip);
    EXPECT_NE(std::wstring::npos, BodyOf(Page()).find(L">Main St 1<"));
}

TEST_F(TrackInfoPage, ATripWithoutAZoneShowsTheComputersStandardZone)
{
    CSportTrack* trip = MakeTrip(L"Trip", Straight(4, 0.5, 60, 30));
    ASSERT_NE(nullptr, trip);
    // The expected name is read from the computer the test runs on, so no particular zone is
    // assumed.
    TIME_ZONE_INFORMATION tz = {};
    ::GetTimeZoneInformation(&tz);
    m_page.ShowTrack(trip);
    // Index 4 is the zone row, after the heading and the rows for name, user and type.
    EXPECT_EQ(std::wstring(L"Time Zone \t") + tz.StandardName, Lines()[4]);
    // The trip's daylight-saving flag still shows beside the computer's name.
    trip->SetTimeZone(0, true, L"");
    m_page.ShowTrack(trip);
    EXPECT_EQ(std::wstring(L"Time Zone \t") + tz.StandardName + L" (with daylight saving time)", Lines()[4]);
}

TEST_F(TrackInfoPage, NotificationsRebuildThePageButTheSameTripSelectedAgainDoesNot)
{
    CSportTrack* trip = MakeTrip(L"Trip", Straight(4, 0.5, 60, 30));
    ASSERT_NE(nullptr, trip);
    m_page.ShowTrack(nullptr);
    // The cases depend on their order: the first selects a trip while the page shows none, and the
    // second repeats that selection. The data of a selection is the address of the trip pointer,
    // not the trip pointer itself.
    struct
    {
        int code;
        void* data;
        bool rebuilt;
    } cases[] = {
        {NC_TRACK_SELECTED, &trip, true},
        {NC_TRACK_SELECTED, &trip, false},
        {NC_TRACKS_CHANGED, nullptr, true},
        {NC_DISPLAY_OPTIONS_CHANGED, nullptr, true},
        {NC_OPTIONS_CHANGED_BY_COMMAND, nullptr, true},
        {NC_TRACK_EDITED_ON_MAP, nullptr, false},
    };
    for (auto& c : cases)
    {
        CString before = m_page.GetPagePath();
        CNotifyCenter::GetInstance()->Notify(NC_NO_SENDER, c.code, c.data);
        // A rebuild moves on to the next of the five file names, so a changed path is the sign of
        // one.
        EXPECT_EQ(c.rebuilt, before != m_page.GetPagePath()) << c.code;
        // Notifications that carry no trip must leave the shown one in place.
        EXPECT_EQ(trip, m_page.GetTrack());
    }
}

// Without a window the page does nothing at all: neither a direct call nor
// a notification stores the trip, writes a page or navigates.
TEST_F(TrackInfoPage, WithoutAWindowShowTrackDoesNotEvenStoreTheTrip)
{
    CSportTrack* trip = MakeTrip(L"Trip", Straight(4, 0.5, 60, 30));
    ASSERT_NE(nullptr, trip);
    // Constructed but never created as a window. It exists while the notifications below go out,
    // so it has the chance to react to them.
    CTrackInfoWeb windowless;
    windowless.ShowTrack(trip);
    CNotifyCenter::GetInstance()->Notify(NC_NO_SENDER, NC_TRACK_SELECTED, &trip);
    CNotifyCenter::GetInstance()->Notify(NC_NO_SENDER, NC_TRACKS_CHANGED, nullptr);
    EXPECT_EQ(nullptr, windowless.GetTrack());
    EXPECT_TRUE(windowless.GetPagePath().IsEmpty());
    EXPECT_TRUE(windowless.GetCurrentAddress().IsEmpty());
    EXPECT_EQ(trip, m_page.GetTrack()) << "the page with a window took the selection";
}

// Any address naming the command opens the editor; an id that is no number
// opens it for customer 0, which has no visit.
TEST(VisitLink, AnAddressNamingTheCommandIsTakenWithTheLeadingDigitsOfItsQuotedId)
{
    // The name of the command alone decides whether an address is taken; the id needs the form
    // ('digits') as well. Without the quotes or the closing bracket it is 0, and a bracket ahead
    // of the command spoils it too, as in the case starting with "a)b". Trailing letters are
    // ignored, so '12ab' gives 12, and a number too large for an int ends at INT_MAX.
    struct
    {
        const wchar_t* address;
        bool taken;
        int id;
    } cases[] = {
        {L"javascript:OnClick=editCustomerVisit('17')", true, 17},
        {L"javascript:OnClick=editCustomerVisit('0')", true, 0},
        {L"javascript:OnClick=editCustomerVisit('abc')", true, 0},
        {L"javascript:OnClick=editCustomerVisit('12ab')", true, 12},
        {L"javascript:OnClick=editCustomerVisit('')", true, 0},
        {L"javascript:OnClick=editCustomerVisit(17)", true, 0},
        {L"javascript:OnClick=editCustomerVisit('17'", true, 0},
        {L"editCustomerVisit:17", true, 0},
        {L"a)b editCustomerVisit('17')", true, 0},
        {L"x javascript:OnClick=editCustomerVisit('17')x", true, 17},
        {L"javascript:OnClick=editCustomerVisit('99999999999')", true, INT_MAX},
        {L"javascript:OnClick=editInfo()", false, 0},
        {L"cmd:editInfo", false, 0},
    };
    for (auto& c : cases)
    {
        // Starts at a value no case expects, so the check below shows that the id is set to 0 even
        // when the address is not taken.
        int id = -1;
        EXPECT_EQ(c.taken, ParseVisitLink(c.address, id)) << c.address;
        EXPECT_EQ(c.id, id) << c.address;
    }
}

// The hook is a plain function pointer and can't capture anything, so the answer to give and the
// number of calls are kept in these variables.
INT_PTR s_propResult = IDCANCEL;
int s_propCalls = 0;
INT_PTR FakePropDlg(CSportTrack*, CWnd*)
{
    ++s_propCalls;
    return s_propResult;
}

TEST_F(TrackInfoPage, TheHeaderLinkPassesAndTheEditInfoCommandOpensThePropertyDialog)
{
    g_pfnRunTrackPropDlg = &FakePropDlg;
    s_propCalls = 0;
    m_page.ShowTrack(nullptr);
    ASSERT_TRUE(Inject(L"cmd:editInfo"));
    EXPECT_EQ((std::vector<std::pair<std::wstring, bool>>{{L"cmd:editInfo", false}}), Navigations())
        << "without a trip the command is not taken";
    EXPECT_EQ(0, s_propCalls);

    CSportTrack* trip = MakeTrip(L"Trip", Straight(4, 0.5, 60, 30));
    ASSERT_NE(nullptr, trip);
    m_page.ShowTrack(trip);
    ASSERT_TRUE(Inject(L"javascript:OnClick=editInfo()"));
    // The address of the heading link passes uncancelled and opens nothing by itself; it takes
    // cmd:editInfo to open the dialog.
    EXPECT_EQ((std::vector<std::pair<std::wstring, bool>>{{L"javascript:OnClick=editInfo()", false}}), Navigations());
    for (INT_PTR result : {IDCANCEL, IDOK})
    {
        s_propResult = result;
        CString before = m_page.GetPagePath();
        ASSERT_TRUE(Inject(L"cmd:editInfo"));
        // A rebuild navigates to its file inside the command's navigation.
        std::vector<std::pair<std::wstring, bool>> nav = Navigations();
        ASSERT_FALSE(nav.empty());
        // The navigation of a rebuild is recorded ahead of the command's own, so the command is
        // the last entry with either answer.
        EXPECT_EQ(L"cmd:editInfo", nav.back().first);
        EXPECT_TRUE(nav.back().second);
        // Cancelling the dialog leaves the page as it is; only OK makes it write a new file.
        EXPECT_EQ(result == IDOK, before != m_page.GetPagePath()) << result;
    }
    // One call for each of the two answers, so the command without a trip and the heading link
    // have added none.
    EXPECT_EQ(2, s_propCalls);
}
} // namespace
