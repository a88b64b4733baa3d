// The Customers page as windows over a real workspace: the tree and its
// notifications, the command panel's commands with their log line and
// result, the customer editor, and the information page's files, links and
// deferred display.
#include "CustomerFixture.h"
#include "FreedWatch.h"
#include "PanelPixels.h"

TEST_F(CustomerPage, UsersChangedBuildsTheRootAndTheCustomersInDocumentOrder)
{
    // The workspace has no customers yet, and still the root item must appear, without children
    // and without a selection.
    UsersChanged();
    EXPECT_EQ(CString(L"Customer List"), Tree().GetItemText(Tree().GetRootItem()));
    EXPECT_TRUE(ChildTexts().empty());
    EXPECT_EQ(nullptr, Panel().GetSelection());

    // The names are out of alphabetical order and one comes twice, so sorting the list or merging
    // equal names would show below.
    AddCustomer(L"Zed");
    AddCustomer(L"Acme");
    AddCustomer(L"Acme");
    UsersChanged();
    EXPECT_EQ((std::vector<CString>{L"Zed", L"Acme", L"Acme"}), ChildTexts());
    // The message returns the state bits covered by the mask, so the result is nonzero only for an
    // expanded root.
    EXPECT_TRUE(Tree().SendMessage(TVM_GETITEMSTATE, (WPARAM)Tree().GetRootItem(), TVIS_EXPANDED) & TVIS_EXPANDED);
    EXPECT_EQ(nullptr, SelectedCustomer());
    EXPECT_FALSE(ButtonEnabled(IDC_CUSTOMER_REMOVE));
    EXPECT_FALSE(ButtonEnabled(IDC_CUSTOMER_EDIT));
    EXPECT_TRUE(ButtonEnabled(IDC_CUSTOMER_ADD));
}

TEST_F(CustomerPage, CustomerChangesRebuildAndSelectByIdentity)
{
    // Two customers with the same name, so a selection made by name would pick the first and fail
    // the first case.
    CCustomer* first = AddCustomer(L"Acme");
    CCustomer* second = AddCustomer(L"Acme");
    UsersChanged();
    struct Case
    {
        const char* what;
        int kind;
        CCustomer* customer;
        // The customer expected to be selected afterwards. The cases build on each other: the
        // third clears the selection, so the unknown kind in the fourth must leave it empty even
        // though it names a customer.
        CCustomer* selected;
    } cases[] = {{"changed: the second of the two same-named", CustomerChange::kChanged, second, second},
                 {"added, as older senders say it", CustomerChange::kAdded, first, first},
                 {"removed: nothing selected", CustomerChange::kRemoved, nullptr, nullptr},
                 {"an unknown kind changes nothing", 7, second, nullptr}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        NotifyCustomers(c.kind, c.customer);
        // Tree, command panel and information dialog each hold their own idea of the current
        // customer, and all three must agree after every change.
        EXPECT_EQ(c.selected, SelectedCustomer());
        EXPECT_EQ(c.selected, Panel().GetSelection());
        EXPECT_EQ(c.selected, Info().GetCustomer());
        EXPECT_EQ(c.selected != nullptr, ButtonEnabled(IDC_CUSTOMER_REMOVE));
    }
}

TEST_F(CustomerPage, DisplayOptionsRebuildOnlyWithACustomerSelected)
{
    CCustomer* acme = AddCustomer(L"Acme");
    UsersChanged();
    // The root selected: the very same items stay.
    Tree().SelectItem(Tree().GetRootItem());
    // The item handle is the mark for a rebuild: items that were left alone keep theirs.
    HTREEITEM before = ChildAt(0);
    Notify(NC_DISPLAY_OPTIONS_CHANGED, nullptr);
    EXPECT_EQ(before, ChildAt(0));
    EXPECT_EQ(nullptr, Panel().GetSelection());
    // A customer selected: rebuilt, the customer selected again.
    Tree().SelectItem(ChildAt(0));
    // Renamed behind the tree's back, without a notification. The new name can only appear if the
    // next one rebuilds the items.
    acme->GetPOI()->SetName(L"Acme Two");
    Notify(NC_DISPLAY_OPTIONS_CHANGED, nullptr);
    EXPECT_EQ(std::vector<CString>{L"Acme Two"}, ChildTexts());
    EXPECT_EQ(acme, SelectedCustomer());
}

TEST_F(CustomerPage, TheRootShowsNoCustomerAndTheInformationWaitsForThePaint)
{
    CCustomer* acme = AddCustomer(L"Acme");
    UsersChanged();
    // Paints once before the selection, so that the pending state seen afterwards comes from the
    // selection alone.
    Paint();
    Tree().SelectItem(ChildAt(0));
    EXPECT_EQ(acme, Info().GetCustomer());
    EXPECT_TRUE(Info().IsPending());
    // The customer is already set in the dialog at this point, but the page on show is still the
    // old one. The path is taken now to prove that the paint writes a new file.
    const CString shownBefore = Info().GetInfoView().GetPagePath();
    Paint();
    EXPECT_FALSE(Info().IsPending());
    EXPECT_NE(shownBefore, Info().GetInfoView().GetPagePath());
    EXPECT_EQ(L"Acme", ShownValues().at(0));

    Tree().SelectItem(Tree().GetRootItem());
    EXPECT_EQ(nullptr, Panel().GetSelection());
    EXPECT_FALSE(ButtonEnabled(IDC_CUSTOMER_EDIT));
    Paint();
    const std::vector<std::wstring> values = ShownValues();
    // One "--" for each of the five rows: the page stays in place without a customer and only
    // loses its values.
    EXPECT_EQ(std::vector<std::wstring>(5, L"--"), values);
}

// ---------------------------------------------------------------------------
// Commands

TEST_F(CustomerPage, AddThenCancelLeavesTheListUnchangedAndSendsNothing)
{
    AddCustomer(L"Acme");
    UsersChanged();
    CustomerEvents events;
    bool seen = false;
    // Set up before the click because Click returns only after the editor has closed.
    CModalDriver driver(
        [&]
        {
            HWND dlg = EditorDialog();
            if (dlg == NULL)
                return false;
            seen = true;
            ::PostMessage(dlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
            return true;
        });
    Click(IDC_CUSTOMER_ADD);
    EXPECT_TRUE(seen);
    // Only the customer from the start is left, so the one created for the editor is not kept in
    // the list after Cancel.
    EXPECT_EQ(1, m_dm->m_Customers.GetCount());
    EXPECT_TRUE(events.events.empty());
    EXPECT_EQ(std::vector<CString>{L"Acme"}, ChildTexts());
}

TEST_F(CustomerPage, AddThenOkKeepsMyCustomerSelectedWithoutLocation)
{
    UsersChanged();
    CustomerEvents events;
    std::wstring location;
    CModalDriver driver(
        [&]
        {
            HWND dlg = EditorDialog();
            if (dlg == NULL)
                return false;
            wchar_t text[64] = {};
            ::GetDlgItemTextW(dlg, IDC_CUSTEDIT_LOCATION, text, 64);
            location = text;
            ::PostMessage(dlg, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
            return true;
        });
    Click(IDC_CUSTOMER_ADD);
    // A new customer has no position yet, and the editor shows dashes for both coordinates.
    EXPECT_EQ(L"-- / --", location);
    ASSERT_EQ(1, m_dm->m_Customers.GetCount());
    CCustomer* added = m_dm->m_Customers.GetHead();
    EXPECT_EQ(CString(L"My Customer"), added->GetName());
    // A single notification arrives, of the changed kind and not the added kind, and it comes with
    // OK. The tree still has to select the new customer from it.
    EXPECT_EQ((std::vector<std::pair<int, CCustomer*>>{{CustomerChange::kChanged, added}}), events.events);
    EXPECT_EQ(added, SelectedCustomer());
    EXPECT_EQ(added, Panel().GetSelection());
}

TEST_F(CustomerPage, RemoveAsksAndRemovesTheSelectedOneOfTwoSameNamedCustomers)
{
    CCustomer* first = AddCustomer(L"Acme", 46.0, 7.0);
    CCustomer* second = AddCustomer(L"Acme", 47.0, 8.0);
    UsersChanged();
    // The watch has to begin while the customer is alive. After the removal the pointer serves
    // only as an address to ask about.
    freedwatch::Watch(second);
    // No comes first: the second round works only if that answer left the customer in the list.
    for (UINT answer : {IDNO, IDYES})
    {
        SCOPED_TRACE(answer == IDYES ? "yes" : "no");
        // Selects the second customer again at the start of each round, by pointer, since the name
        // alone would not tell the two apart.
        NotifyCustomers(CustomerChange::kChanged, second);
        ASSERT_EQ(second, Panel().GetSelection());
        bool asked = false;
        CModalDriver driver(
            [&]
            {
                HWND box = FindThreadDialog(L"Are you sure you want to delete the customer?");
                if (box == NULL)
                    return false;
                asked = true;
                ::PostMessage(box, WM_COMMAND, MAKEWPARAM(answer, BN_CLICKED), 0);
                return true;
            });
        Click(IDC_CUSTOMER_REMOVE);
        EXPECT_TRUE(asked);
    }
    // Only the answer Yes wrote the line; the one selected went, not the first of the name.
    EXPECT_EQ(std::vector<std::wstring>{L"customerRemoveCustomer();"}, LogLines());
    ASSERT_EQ(1, m_dm->m_Customers.GetCount());
    EXPECT_EQ(first, m_dm->m_Customers.GetHead());
    EXPECT_TRUE(freedwatch::Freed(second));
    const CCmdResult& result = CCmdMgr::GetInstance()->GetResult();
    // The command reports in two places: the code says that it ran, and the "return" member says
    // whether a customer was removed. The next test gets the same code with "false".
    EXPECT_EQ(1, result.m_nCode);
    EXPECT_EQ(L"true", ResultReturn());
    EXPECT_EQ(std::vector<CString>{L"Acme"}, ChildTexts());
    EXPECT_EQ(nullptr, Panel().GetSelection());
    EXPECT_FALSE(ButtonEnabled(IDC_CUSTOMER_REMOVE));
}

TEST_F(CustomerPage, RemovingACustomerNoLongerListedAnswersFalse)
{
    CCustomer* gone = AddCustomer(L"Gone");
    // Takes the customer out of the list without freeing it, so it belongs to the test from here
    // on, which deletes it at the end.
    m_dm->RemoveCustomer(gone);
    CustomerEvents events;
    // Called directly on the command object, since the panel can only remove what the tree has
    // selected and this customer is not in it.
    const int* code = CCustomerCmdObj::GetInstance()->CustomerRemoveCustomerCmd(gone);
    EXPECT_EQ(1, *code);
    EXPECT_EQ(L"false", ResultReturn());
    // Nothing was removed, so nobody is notified, yet the command still writes its line to the
    // log.
    EXPECT_TRUE(events.events.empty());
    EXPECT_EQ(std::vector<std::wstring>{L"customerRemoveCustomer();"}, LogLines());
    delete gone;
}

TEST_F(CustomerPage, TheCustomerCommandNamesStayOutOfScripts)
{
    // The manager must not find these names, although the removal writes one of them to the log.
    for (const wchar_t* name : {L"customerAddNewCustomer", L"customerRemoveCustomer", L"customerUpdateCustomerData"})
        EXPECT_TRUE(CCmdMgr::GetInstance()->FindCmd(name) == nullptr) << CStringA(name).GetString();
}

TEST_F(CustomerPage, DisplayOptionsRelabelTheButtons)
{
    // The buttons are given a wrong text first; otherwise labels that were never set again would
    // pass as well.
    for (UINT id : {IDC_CUSTOMER_ADD, IDC_CUSTOMER_REMOVE, IDC_CUSTOMER_EDIT})
        ::SetDlgItemTextW(Panel().m_hWnd, id, L"stale");
    Notify(NC_DISPLAY_OPTIONS_CHANGED, nullptr);
    const std::pair<UINT, const wchar_t*> expected[] = {{IDC_CUSTOMER_ADD, L"Add new customer..."},
                                                        {IDC_CUSTOMER_REMOVE, L"Remove customer..."},
                                                        {IDC_CUSTOMER_EDIT, L"Edit customer profile..."}};
    for (const auto& e : expected)
    {
        wchar_t text[64] = {};
        ::GetDlgItemTextW(Panel().m_hWnd, e.first, text, 64);
        EXPECT_STREQ(e.second, text);
    }
}

TEST_F(CustomerPage, ThePanelsLinksStandOnTheirOwnGround)
{
    // The links paint white: so does the panel around them, as under the trips.
    const std::vector<CString> wrong =
        panel_test::GroundAroundLinks(Panel(), {IDC_CUSTOMER_ADD, IDC_CUSTOMER_REMOVE, IDC_CUSTOMER_EDIT}, 0xFFFFFF);
    // An empty list means that the ground around every link has the expected colour. On failure
    // the first entry goes into the message.
    EXPECT_TRUE(wrong.empty()) << (LPCWSTR)(wrong.empty() ? CString() : wrong.front());
}
