// The customer editor driven inside its modal loop, and the customer
// information page: its bytes, file names, escaping, links and the
// notifications it follows.
#include "CustomerFixture.h"

#include "CustomerInfoWeb.h"

namespace
{
std::wstring ItemText(HWND dlg, int id)
{
    // Starts zeroed, so a missing control reads as an empty text. A text longer than 511
    // characters is cut.
    wchar_t text[512] = {};
    ::GetDlgItemTextW(dlg, id, text, 512);
    return text;
}

std::vector<zvweb::RecordEntry> Navigations()
{
    std::vector<zvweb::RecordEntry> out;
    // Cancelled navigations are returned too, in the order recorded; the caller looks at
    // bCancelled to tell them apart.
    for (const zvweb::RecordEntry& e : zvweb::GetRecord())
        if (e.kind == zvweb::recNavigation)
            out.push_back(e);
    return out;
}

// The page the Part's table gives for the five values (null: no customer).
std::wstring ExpectedPage(const std::vector<std::wstring>* values)
{
    // The page is compared as a whole, so tabs, trailing blanks and line breaks count. Any edit to
    // the page template needs the same edit here.
    std::wstring page =
        L"<html>\n<head>\n<style type='text/css'>\t\n\thtml, body {\t\t\t\n\t\tmargin: 1px;\t\t\n"
        L"\t\tpadding: 1px;\t\t\n\t\twidth: 100%;\t\t\n\t\theight: 100%;\t\t\n"
        L"\t\tbackground-color: rgb(209,229,255); \n\t\tfont-family: tahoma, arial, courier, serif; \n"
        L"\t}\t\t\t\t\t\t\n   a:link { color:rgb(255,255,255); } \n"
        L"   a:visited { color:rgb(255,255,255); } \n   a:hover { color:rgb(255,255,255); } \n"
        L"   a { text-decoration:underline; } \n"
        L"\t.data_table  { border-collapse:collapse; background-color:rgb(207,227,255); width:300px; } \n"
        L"   .data_row    {background-color:rgb(21,66,139);} \n"
        L"   .data_header {font-size:14px; vertical-align:center; color:rgb(255,255,255); "
        L"padding-top:2px; padding-bottom:2px; padding-left:4px; padding-right:4px; } \n"
        L"   .data_var \t {font-size:12px; background-color:rgb(178,211,255); vertical-align:center; "
        L"padding-top:2px; padding-bottom:2px; padding-left:2px; padding-right:4px; "
        L"white-space:nowrap;} \n"
        L"   .data \t\t {font-size:12px; vertical-align:center; padding-top:2px; padding-bottom:2px; "
        L"padding-left:6px; padding-right:4px; white-space:nowrap;} \n"
        L"   .data_wrap\t {font-size:12px; vertical-align:center; padding-top:4px; "
        L"padding-bottom:4px; padding-left:4px; padding-right:4px; text-align:left;} \n"
        L"</style>\t\t\t\t\t\n<script type=\"text/javascript\">  \n<!--  \n"
        L"\tfunction editInfo() {  \n\t\twindow.location = 'cmd:editInfo';  \n\t}  \n// --> \n"
        L"</script> \n</head>\n<body>\n"
        L"<TABLE style=\"MARGIN-BOTTOM: 30px\" cellSpacing=0 cellPadding=0 width=\"100%\" border=0>\n"
        L"\t<TR class=data_row>\n";
    // With a customer the heading is a link that runs editInfo, which in turn goes to
    // cmd:editInfo. Without one it is plain text, as there is nothing to edit.
    if (values != nullptr)
        page += L"\t\t<TH class=data_header colSpan=3><a href='javascript:OnClick=editInfo()' title='Edit "
                L"Customer...'>Customer Information</a></TH></TR>\n";
    else
        page += L"\t\t<TH class=data_header colSpan=3>Customer Information</TH></TR>\n";
    // The labels set the order of the values too: name, contact, address, phone, description. The
    // caller's vector must hold all five.
    const wchar_t* labels[] = {L"Name", L"Contact Name", L"Address", L"Tel", L"Description"};
    for (int i = 0; i < 5; ++i)
    {
        page += L"\t<TR><TD class=data_var>" + std::wstring(labels[i]) + L"</TD>\n";
        // Values go in unescaped, so callers pass texts without HTML characters. An empty value
        // gives an empty cell, while a missing customer gives "--" in every row.
        page += L"\t\t<TD class=data_wrap colSpan=2>" + (values ? (*values)[i] : L"--") + L"</TD></TR>\n";
    }
    return page + L"</TABLE>\n</body>\n</html>\n";
}

void Fill(CCustomer* c, const wchar_t* contact, const wchar_t* address, const wchar_t* phone, const wchar_t* desc)
{
    c->SetContact(contact);
    c->SetAddress(address);
    c->SetPhoneNum(phone);
    c->SetDescription(desc);
}
} // namespace

// ---------------------------------------------------------------------------
// Editor

TEST_F(CustomerPage, TheEditorShowsTheCustomerAndOkStoresNameAndFourTexts)
{
    CCustomer* acme = AddCustomer(L"Acme", 25.0, 121.5);
    Fill(acme, L"Ann", L"Main St 1", L"555", L"Big");
    CustomerEvents events;
    std::vector<std::wstring> shown;
    // The driver must exist before Run is called, because Run does not return until the dialog
    // closes. Its callback is called again and again from inside the modal loop: false means not
    // yet, true means done.
    CModalDriver driver(
        [&]
        {
            HWND dlg = EditorDialog();
            if (dlg == NULL)
                return false;
            // The controls are read before any of them is changed, so this list holds what the
            // dialog showed when it opened.
            for (int id :
                 {IDC_CUSTEDIT_NAME, IDC_CUSTEDIT_CONTACT, IDC_CUSTEDIT_ADDRESS, IDC_CUSTEDIT_PHONE, IDC_CUSTEDIT_DESC,
                  IDC_CUSTEDIT_LOCATION, IDC_CUSTEDIT_NAME_LABEL, IDC_CUSTEDIT_LOCATION_LABEL})
                shown.push_back(ItemText(dlg, id));
            // A hidden button adds an empty text. The expected list ends with one, so the locate
            // button must not be visible.
            shown.push_back(::IsWindowVisible(::GetDlgItem(dlg, IDC_CUSTEDIT_LOCATE)) ? L"locate shown" : L"");
            ::SetDlgItemTextW(dlg, IDC_CUSTEDIT_NAME, L"Acme Ltd");
            ::SetDlgItemTextW(dlg, IDC_CUSTEDIT_CONTACT, L"Bo");
            ::SetDlgItemTextW(dlg, IDC_CUSTEDIT_ADDRESS, L"");
            ::SetDlgItemTextW(dlg, IDC_CUSTEDIT_PHONE, L"777");
            ::SetDlgItemTextW(dlg, IDC_CUSTEDIT_DESC, L"Two\r\nlines");
            ::PostMessage(dlg, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
            // OK was posted, not sent, so the dialog handles it in its own loop after this
            // callback has returned.
            return true;
        });
    EXPECT_EQ(IDOK, CCustomerEditDlg::Run(acme, NULL));
    EXPECT_EQ((std::vector<std::wstring>{L"Acme", L"Ann", L"Main St 1", L"555", L"Big", L"25.000000000 / 121.500000000",
                                         L"Name", L"Location:", L""}),
              shown);
    // Changing the name and four texts together gives a single notification, which carries the
    // same customer pointer.
    EXPECT_EQ((std::vector<std::pair<int, CCustomer*>>{{CustomerChange::kChanged, acme}}), events.events);

    // From here on the customer is taken from the list again and not through the old pointer, so
    // the checks see what was stored.
    Reload();
    ASSERT_EQ(1, m_dm->m_Customers.GetCount());
    CCustomer* stored = m_dm->m_Customers.GetHead();
    EXPECT_EQ(CString(L"Acme Ltd"), stored->GetName());
    EXPECT_EQ(CString(L"Bo"), stored->m_strContact);
    EXPECT_EQ(CString(L""), stored->m_strAddress);
    EXPECT_EQ(CString(L"777"), stored->m_strPhoneNum);
    EXPECT_EQ(CString(L"Two\r\nlines"), stored->m_strDescription);
}

TEST_F(CustomerPage, AnEmptyNameIsRefusedWithTheMessageAndTheDialogStays)
{
    CCustomer* acme = AddCustomer(L"Acme");
    CustomerEvents events;
    // Steps of the exchange: 0 empties the name and presses OK, 1 waits for the message and
    // confirms it, 2 waits until the message is gone and then cancels the editor. Each step may
    // take several calls of the callback.
    int step = 0;
    bool stayed = false;
    CModalDriver driver(
        [&]
        {
            HWND dlg = EditorDialog();
            if (step == 0 && dlg != NULL)
            {
                ::SetDlgItemTextW(dlg, IDC_CUSTEDIT_NAME, L"");
                ::PostMessage(dlg, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
                step = 1;
            }
            else if (step == 1)
            {
                // The message box may not be up yet on this call; the step then stays at 1 and the
                // search is repeated on the next one.
                HWND box = FindThreadDialog(L"You must give a name.");
                if (box != NULL)
                {
                    ::PostMessage(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
                    step = 2;
                }
            }
            else if (step == 2 && FindThreadDialog(L"You must give a name.") == NULL && dlg != NULL)
            {
                // Reached only when the message has closed and the editor is still there, which is
                // what the test has to show.
                stayed = true;
                ::PostMessage(dlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
                return true;
            }
            return false;
        });
    EXPECT_EQ(IDCANCEL, CCustomerEditDlg::Run(acme, NULL));
    EXPECT_TRUE(stayed);
    EXPECT_EQ(CString(L"Acme"), acme->GetName());
    EXPECT_TRUE(events.events.empty());
}

TEST_F(CustomerPage, MapCommandsMoveTheCustomerAtOnceAndFillOnlyAnEmptyAddress)
{
    CCustomer* acme = AddCustomer(L"Acme");
    // The dialog is built here instead of through Run because the callback needs the object
    // itself, to reach its map page and to call SetAddressFromMap.
    CCustomerEditDlg dlg(acme, NULL);
    std::vector<std::wstring> locations, addresses;
    // Latitude comes before longitude in the coordinate command, and the addresses are
    // percent-encoded. The second address must have no effect, as the first has already filled the
    // field.
    const wchar_t* const commands[] = {L"cmd:UpdateCustomerCoord:45.5:6.5", L"cmd:UpdateAddress:Main%20St%201",
                                       L"cmd:UpdateAddress:Other%20Road"};
    size_t next = 0;
    // Two separate counters. The first limits the attempts to get a browser window; the second
    // lets ten further calls pass once the window exists, so that the first command goes out on
    // the eleventh.
    int waits = 0, settle = 10;
    CModalDriver driver(
        [&]
        {
            HWND hDlg = EditorDialog();
            if (hDlg == NULL)
                return false;
            // The engine's browser exists from its first navigation on.
            CWnd* control = dlg.GetMapPage().GetControl();
            HWND browser = control != nullptr ? ::GetWindow(control->GetSafeHwnd(), GW_CHILD) : NULL;
            // The counter moves only while there is no browser. Calls 1 to 99 each start a
            // navigation and wait; call 100 skips both branches and falls through to the cancel
            // below, so a browser that never appears cannot hang the test.
            if (browser == NULL && ++waits < 100)
                dlg.GetMapPage().Navigate(L"about:blank");
            if (browser == NULL && waits < 100)
                return false;
            if (browser == NULL)
            {
                ::PostMessage(hDlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
                return true;
            }
            // A command sent while the first page still loads is dropped.
            if (settle-- > 0)
                return false;
            // The effect of a command is read one call after it was sent, which gives the dialog
            // time to handle it. On the first pass nothing has been sent, so there is nothing to
            // read.
            if (next > 0)
            {
                locations.push_back(ItemText(hDlg, IDC_CUSTEDIT_LOCATION));
                addresses.push_back(ItemText(hDlg, IDC_CUSTEDIT_ADDRESS));
            }
            // All three commands have been sent and their results read by now, which leaves three
            // locations and three addresses. The forced address below adds the fourth address.
            if (next == sizeof(commands) / sizeof(commands[0]))
            {
                // A forced address replaces the text; Cancel keeps the position.
                dlg.SetAddressFromMap(L"Z%C3%BCrich", true);
                addresses.push_back(ItemText(hDlg, IDC_CUSTEDIT_ADDRESS));
                ::PostMessage(hDlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
                return true;
            }
            // Sends one command per call and moves the index on, so the next call reads the result
            // of this one.
            zvweb::InjectNavigation(browser, commands[next++]);
            return false;
        });
    EXPECT_EQ(IDCANCEL, dlg.DoModal());
    // The same position three times: the first command sets it and the two address commands leave
    // it alone.
    EXPECT_EQ((std::vector<std::wstring>(3, L"45.500000000 / 6.500000000")), locations);
    EXPECT_EQ((std::vector<std::wstring>{L"", L"Main St 1", L"Main St 1", L"Z\u00FCrich"}), addresses);
    // Latitude is y and longitude is x. The position stays although the dialog was cancelled,
    // because the command writes it to the customer at once.
    EXPECT_DOUBLE_EQ(45.5, acme->GetPOI()->GetGeoPoint().y);
    EXPECT_DOUBLE_EQ(6.5, acme->GetPOI()->GetGeoPoint().x);
    // The address, by contrast, lived only in the dialog's field, and Cancel dropped it.
    EXPECT_EQ(CString(L""), acme->m_strAddress);
}

// ---------------------------------------------------------------------------
// Information page

TEST_F(CustomerPage, ThePageFileHoldsThePageTextWithAndWithoutACustomer)
{
    // The contact is left empty on purpose: an empty text must give an empty cell, not the "--" of
    // the page without a customer.
    CCustomer* acme = AddCustomer(L"Acme");
    Fill(acme, L"", L"Main St 1", L"555", L"Big one");
    const std::vector<std::wstring> values = {L"Acme", L"", L"Main St 1", L"555", L"Big one"};
    // With true as the second argument the page file is written during the call, so no paint is
    // needed before reading it.
    Info().ShowCustomer(acme, true);
    EXPECT_EQ(ExpectedPage(&values), PageFileText(Info().GetInfoView().GetPagePath()));
    Info().ShowCustomer(nullptr, true);
    EXPECT_EQ(ExpectedPage(nullptr), PageFileText(Info().GetInfoView().GetPagePath()));
}

TEST_F(CustomerPage, InsertedTextsAreEscapedAndPlainTextsStayAsTheyAre)
{
    CCustomer* c = AddCustomer(L"A&B <Co>");
    Fill(c, L"\"Jo\"", L"x' onmouseover='location=\"cmd:editInfo\"", L"<script>", L"plain");
    const std::wstring page = BuildCustomerInfoPage(c).GetString();
    // Each text is searched with the bracket before it and the closing tag behind it, so the whole
    // cell must match. The third one holds both kinds of quotes and would end an attribute if they
    // were left as they are.
    const wchar_t* const present[] = {L">A&amp;B &lt;Co&gt;</TD>", L">&quot;Jo&quot;</TD>",
                                      L">x&#39; onmouseover=&#39;location=&quot;cmd:editInfo&quot;</TD>",
                                      L">&lt;script&gt;</TD>", L">plain</TD>"};
    for (const wchar_t* p : present)
        EXPECT_NE(std::wstring::npos, page.find(p)) << CStringA(p).GetString();
    // The page's own script tag has a type attribute, so the bare tag could only come from the
    // customer's address.
    EXPECT_EQ(std::wstring::npos, page.find(L"<script>"));
}

TEST_F(CustomerPage, PageNamesCycleThroughFiveNumbers)
{
    std::vector<CString> names;
    // Showing no customer six times still writes a page each time, so the names move on even when
    // the content stays the same.
    for (int i = 0; i < 6; ++i)
    {
        Info().ShowCustomer(nullptr, true);
        const CString path = Info().GetInfoView().GetPagePath();
        names.push_back(path.Mid(path.ReverseFind(L'\\') + 1));
    }
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ(0, names[i].Find(L"CustomerInfoTempFile"));
        for (int j = i + 1; j < 5; ++j)
            EXPECT_NE(names[i], names[j]);
    }
    EXPECT_EQ(names[0], names[5]);
}

TEST_F(CustomerPage, TheEditLinkOpensTheEditorAndOtherAddressesLoad)
{
    CCustomer* acme = AddCustomer(L"Acme");
    Info().ShowCustomer(acme, true);
    HWND view = Info().GetInfoView().m_hWnd;
    zvweb::ClearRecord();
    ASSERT_TRUE(zvweb::InjectNavigation(view, L"javascript:OnClick=editInfo()"));
    bool opened = false;
    {
        // The block ends the driver before the second half of the test, where no editor is
        // expected.
        CModalDriver driver(
            [&]
            {
                HWND dlg = EditorDialog();
                if (dlg == NULL)
                    return false;
                opened = ItemText(dlg, IDC_CUSTEDIT_NAME) == L"Acme";
                ::PostMessage(dlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
                return true;
            });
        // The editor's modal loop runs inside this call, so the driver above has to be in place
        // first. The call returns after the driver has cancelled the dialog.
        ASSERT_TRUE(zvweb::InjectNavigation(view, L"cmd:editInfo"));
    }
    EXPECT_TRUE(opened);
    // Without a customer the address is no command of the page.
    Info().ShowCustomer(nullptr, true);
    // Removes what showing the empty page recorded, so that the single navigation counted below is
    // the injected one.
    zvweb::ClearRecord();
    ASSERT_TRUE(zvweb::InjectNavigation(view, L"cmd:editInfo"));
    std::vector<zvweb::RecordEntry> last = Navigations();
    ASSERT_EQ(1u, last.size());
    // The view lets the address go on as an ordinary one. With a customer shown, the same address
    // opened the editor.
    EXPECT_FALSE(last[0].bCancelled);
}

TEST_F(CustomerPage, LanguageChangesRegenerateThePageAndEngineChangesTheMap)
{
    CCustomer* acme = AddCustomer(L"Acme");
    Info().ShowCustomer(acme, true);
    // The page path and the map's window handle are the two marks here: a new path means the page
    // was written again, a dead handle means the map control was replaced.
    const CString page = Info().GetInfoView().GetPagePath();
    CWnd* mapControl = Info().GetMapPage()->GetControl();
    const HWND mapWindow = mapControl->GetSafeHwnd();

    // A language change touches the texts only, so the map window must survive it.
    Notify(NC_DISPLAY_OPTIONS_CHANGED, nullptr);
    EXPECT_NE(page, Info().GetInfoView().GetPagePath());
    EXPECT_EQ(mapWindow, Info().GetMapPage()->GetControl()->GetSafeHwnd());

    const CString regenerated = Info().GetInfoView().GetPagePath();
    // The reverse case: the engine change replaces the map control, while the page file, which has
    // nothing to do with the engine, keeps its path.
    Notify(NC_MAP_ENGINE_CHANGED, nullptr);
    EXPECT_EQ(regenerated, Info().GetInfoView().GetPagePath());
    EXPECT_FALSE(::IsWindow(mapWindow));
    ASSERT_NE(nullptr, Info().GetMapPage()->GetControl());
    EXPECT_TRUE(::IsWindow(Info().GetMapPage()->GetControl()->GetSafeHwnd()));
    // The new control must be found under the same id as the old one, or code that looks it up by
    // id would lose the map.
    EXPECT_EQ(1, Info().GetInfoView().GetParent()->GetDlgItem(IDC_CUSTOMER_INFO_MAP) != nullptr);
    EXPECT_EQ(acme, Info().GetCustomer());
}
