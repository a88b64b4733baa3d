// The profile page, its panels and dialogs as windows: the tree, the user
// dialog's add and edit paths, the information page's files and its
// "cmd:editInfo" link, and the command panel's link buttons.
#include "PNHyperLinkButton.h"
#include "PanelPixels.h"
#include "ProfileDialogs.h"
#include "ProfileFixture.h"
#include "ProfilePageDlg.h"
#include "ProfileRes.h"
#include "ProfileUserDlg.h"
#include "ResourceManager.h"

#include <zvwebview.h>

namespace
{

// Fills the user dialog's edits, then presses a button (posted: the dialog
// runs its own loop).
bool FillUserDialog(HWND dlg, const wchar_t* name, const wchar_t* company, const wchar_t* period, UINT button)
{
    // The drivers below may look before the dialog is up. They hand this false on as "not done
    // yet" and are called again.
    if (dlg == NULL)
        return false;
    // A null text leaves the field as the dialog filled it, while L"" empties it. The tests use
    // both.
    if (name != nullptr)
        ::SetDlgItemTextW(dlg, IDC_USER_NAME, name);
    if (company != nullptr)
        ::SetDlgItemTextW(dlg, IDC_USER_COMPANY, company);
    if (period != nullptr)
        ::SetDlgItemTextW(dlg, IDC_USER_PERIOD, period);
    ::PostMessage(dlg, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
    return true;
}

HWND UserDialog()
{
    // The dialog has the same caption for a first user and for an edit, so one search serves both.
    return FindThreadDialog(L"Edit User Profile...");
}

using UserDialog_ = ProfileWorkspace;

// The call that opens the dialog does not return until the dialog closes, so the driver works it
// from inside that loop. Each step does one thing and returns false, which lets the dialog handle
// the posted message before the next step looks at the result. The step counter and the flags are
// locals that the lambda captures by reference, so they are declared before the driver.
TEST_F(UserDialog_, FirstUserCannotBeCancelledRefusesAnEmptyNameAndTakesBlanks)
{
    UserEvents events;
    int step = 0;
    bool cancelDisabled = false, stillOpenAfterEscape = false, askedForName = false;
    HWND dlg = NULL;
    CModalDriver driver(
        [&]
        {
            switch (step)
            {
            case 0: // Escape and Cancel end nothing
                dlg = UserDialog();
                if (dlg == NULL)
                    return false;
                // Cancel is tested twice over: the button must be disabled, and the command posted
                // straight to the dialog, as Escape would send it, must be ignored too.
                cancelDisabled = !::IsWindowEnabled(::GetDlgItem(dlg, IDCANCEL));
                ::PostMessage(dlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
                ++step;
                return false;
            case 1: // an empty name is refused with its message
                // Looked at one call later, when the posted cancel has had its turn. A closed
                // dialog would leave a dead handle, which is not visible.
                stillOpenAfterEscape = ::IsWindowVisible(dlg) != FALSE;
                FillUserDialog(dlg, L"", L"Acme", nullptr, IDOK);
                ++step;
                return false;
            case 2:
            {
                HWND box = FindThreadDialog(L"You must give a name.", dlg);
                if (box == NULL)
                    return false;
                askedForName = true;
                ::PostMessage(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
                ++step;
                return false;
            }
            case 3:
                // Waits until the message box is gone, so that the next OK does not reach the
                // dialog while it is still inside the message.
                if (FindThreadDialog(L"You must give a name.", dlg) != NULL)
                    return false;
                // Three blanks count as a name. Only the empty text is refused, and the list must
                // later show the blanks untrimmed.
                FillUserDialog(dlg, L"   ", L"Acme", L"2026", IDOK);
                ++step;
                return false;
            default:
                return true;
            }
        });
    // Returns only when the dialog has closed, so the flags below are final.
    EXPECT_TRUE(ZvRunFirstUserDialog(nullptr));
    EXPECT_TRUE(cancelDisabled);
    EXPECT_TRUE(stillOpenAfterEscape);
    EXPECT_TRUE(askedForName);
    ASSERT_EQ(std::vector<CString>{L"   "}, UserNames());
    CSportUser* user = m_dm->m_pActiveUser;
    ASSERT_NE(nullptr, user);
    // Adding is announced as kind 0 with the new user. There is no kind 2 after it and no call to
    // the application, both of which an edit makes.
    EXPECT_EQ((std::vector<std::pair<int, CSportUser*>>{{0, user}}), events.events) << "adding sends kind 0 only";
    EXPECT_EQ(0, m_seam.calls);

    Reload();
    ASSERT_EQ(1, m_dm->m_Users.GetCount());
    // Fetched again, because the pointer from before Reload belongs to the workspace that was
    // closed.
    user = m_dm->m_Users.GetHead();
    EXPECT_EQ(CString(L"Acme"), user->m_strCompany);
    EXPECT_EQ(CString(L"2026"), user->m_strCarPeriod);
    EXPECT_EQ(CString(L""), user->m_strAddress);
}

TEST_F(UserDialog_, AFirstUserTheStoreCannotMakeIsReportedAndTheDialogCanThenBeLeft)
{
    m_dm->CloseWorkspace(); // no project: the store can make no user
    UserEvents events;
    int step = 0;
    bool told = false, keptOpen = false, cancelEnabled = false;
    CString nameKept;
    HWND dlg = NULL;
    CModalDriver driver(
        [&]
        {
            switch (step)
            {
            case 0:
                dlg = UserDialog();
                if (dlg == NULL)
                    return false;
                // The name is a good one, so the refusal can only come from the store.
                FillUserDialog(dlg, L"Ann", nullptr, nullptr, IDOK);
                ++step;
                return false;
            case 1:
            {
                HWND box = FindThreadDialog(L"The user could not be created.", dlg);
                if (box == NULL)
                    return false;
                told = true;
                ::PostMessage(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
                ++step;
                return false;
            }
            case 2:
            {
                // As long as the message is up the dialog is not ready to be judged, so this step
                // waits for it to go.
                if (FindThreadDialog(L"The user could not be created.", dlg) != NULL)
                    return false;
                keptOpen = ::IsWindowVisible(dlg) != FALSE;
                // Cancel is disabled when a first user is asked for. After a failed creation it
                // has to be enabled, or the user could never leave the dialog.
                cancelEnabled = ::IsWindowEnabled(::GetDlgItem(dlg, IDCANCEL)) != FALSE;
                // The name is read before the cancel is posted, since the edit goes with the
                // dialog.
                wchar_t name[64] = {};
                ::GetDlgItemTextW(dlg, IDC_USER_NAME, name, 64);
                nameKept = name;
                ::PostMessage(dlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
                ++step;
                return false;
            }
            default:
                return true;
            }
        });
    // False means that no user was made, although the name was valid and OK was pressed.
    EXPECT_FALSE(ZvRunFirstUserDialog(nullptr));
    EXPECT_TRUE(told);
    EXPECT_TRUE(keptOpen);
    EXPECT_TRUE(cancelEnabled);
    EXPECT_EQ(CString(L"Ann"), nameKept);
    EXPECT_TRUE(events.events.empty()) << "no user, no announcement";
}

TEST_F(UserDialog_, EditingWritesTheSevenTextsAndTheNameThenAsksForTheActiveUser)
{
    CSportUser* ann = AddUser(L"Ann");
    // The address is set beforehand and not touched in the dialog. It must be shown there and must
    // come through OK unchanged.
    ann->SetAddress(L"Main St 1");
    UserEvents events;
    // With this the seam notes, at each call, how many events have been recorded so far, which
    // gives the order of the two.
    m_seam.watch = &events;
    CString shownAddress;
    CModalDriver driver(
        [&]
        {
            HWND dlg = UserDialog();
            if (dlg == NULL)
                return false;
            wchar_t text[64] = {};
            ::GetDlgItemTextW(dlg, IDC_USER_ADDRESS, text, 64);
            // Taken before OK is posted, while the edit still shows what the dialog loaded.
            shownAddress = text;
            ::SetDlgItemTextW(dlg, IDC_USER_PHONE, L"555-1");
            ::SetDlgItemTextW(dlg, IDC_USER_MAKE, L"Make");
            ::SetDlgItemTextW(dlg, IDC_USER_MODEL, L"Model");
            ::SetDlgItemTextW(dlg, IDC_USER_REGNUM, L"AB-12");
            // One visit is enough here: all fields are set in this call, and true ends the driver
            // once the button press is posted.
            return FillUserDialog(dlg, L"Anna", L"Acme", L"2020-2026", IDOK);
        });
    EXPECT_TRUE(ZvRunUserDialog(ann, nullptr));
    EXPECT_EQ(CString(L"Main St 1"), shownAddress);
    // An edit is announced as kind 2 with the user itself, once for all eight fields.
    EXPECT_EQ((std::vector<std::pair<int, CSportUser*>>{{2, ann}}), events.events);
    EXPECT_EQ(1, m_seam.calls);
    // The count is 1 if the event came first. Had the application been asked before the
    // announcement, it would be 0.
    EXPECT_EQ(std::vector<size_t>{1}, m_seam.eventsSeen) << "the active user is checked after the edit is announced";

    Reload();
    ASSERT_EQ(std::vector<CString>{L"Anna"}, UserNames());
    // After Reload the users are new objects, so ann is not used any more and the texts are read
    // from the list's head.
    CSportUser* u = m_dm->m_Users.GetHead();
    EXPECT_EQ(CString(L"Acme"), u->m_strCompany);
    EXPECT_EQ(CString(L"Main St 1"), u->m_strAddress);
    EXPECT_EQ(CString(L"555-1"), u->m_strPhoneNum);
    EXPECT_EQ(CString(L"Make"), u->m_strMakeOfCar);
    EXPECT_EQ(CString(L"Model"), u->m_strModelOfCar);
    EXPECT_EQ(CString(L"AB-12"), u->m_strRegNum);
    EXPECT_EQ(CString(L"2020-2026"), u->m_strCarPeriod);
}

TEST_F(UserDialog_, CancelChangesNothingAndTheAddressTakesAtMost128Characters)
{
    CSportUser* ann = AddUser(L"Ann");
    UserEvents events;
    int limit = 0;
    CModalDriver driver(
        [&]
        {
            HWND dlg = UserDialog();
            if (dlg == NULL)
                return false;
            // Asks the edit control for its limit, which holds for typed text, instead of typing
            // 129 characters.
            limit = (int)::SendDlgItemMessage(dlg, IDC_USER_ADDRESS, EM_GETLIMITTEXT, 0, 0);
            return FillUserDialog(dlg, L"Changed", L"Changed", nullptr, IDCANCEL);
        });
    EXPECT_FALSE(ZvRunUserDialog(ann, nullptr));
    EXPECT_EQ(128, limit);
    // No Reload took place, so ann is still the live object, and the typed texts must not have
    // reached it.
    EXPECT_EQ(CString(L"Ann"), ann->GetName());
    EXPECT_EQ(CString(L""), ann->m_strCompany);
    EXPECT_TRUE(events.events.empty());
    EXPECT_EQ(0, m_seam.calls);
}

// ---------------------------------------------------------------------------
// The page in a plain frame: the tree, the command panel and the info
// container in the frame's client area.

class ProfilePage : public ProfileWorkspace
{
protected:
    void SetUp() override
    {
        ProfileWorkspace::SetUp();
        zvweb::WebBackEnd();
        // On the heap because a CFrameWnd deletes itself when its window is destroyed.
        m_frame = new CFrameWnd;
        ASSERT_TRUE(
            m_frame->Create(NULL, _T("profile test frame"), WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 900, 600)));
        // The panel and the info pages belong to the page object, but their windows are children
        // of the frame, next to the page and not inside it.
        ASSERT_TRUE(m_page.Create(IDD_PROFILE_PAGE, m_frame));
        ASSERT_TRUE(m_page.GetCmdPanel().Create(IDD_PROFILE_CMD, m_frame));
        ASSERT_TRUE(m_page.CreateInfoPages(m_frame));
        // The plain frame does not arrange these windows, so they are placed by hand: the tree 200
        // wide and 400 high, the panel 100 high below it, the info container to the right of both.
        m_page.MoveWindow(0, 0, 200, 400);
        m_page.GetCmdPanel().MoveWindow(0, 400, 200, 100);
        m_page.GetInfoContainer().MoveWindow(200, 0, 600, 500);
        m_page.ShowWindow(SW_SHOW);
    }
    void TearDown() override
    {
        // The windows go first, while the workspace is still open. The other way round they would
        // still be up, holding users of a closed workspace.
        m_frame->DestroyWindow(); // deletes itself
        ProfileWorkspace::TearDown();
    }
    CProfileTreeCtrl& Tree() { return m_page.GetTree(); }
    std::vector<CString> Texts(HTREEITEM first)
    {
        std::vector<CString> texts;
        // A null first item gives an empty list, which is what a heading without users has to
        // compare equal to.
        for (HTREEITEM h = first; h != NULL; h = Tree().GetNextSiblingItem(h))
            texts.push_back(Tree().GetItemText(h));
        return texts;
    }
    bool ButtonEnabled(UINT id) { return ::IsWindowEnabled(::GetDlgItem(m_page.GetCmdPanel().m_hWnd, id)) != FALSE; }
    // The page file the view was last sent to, read back.
    std::vector<BYTE> ShownPage()
    {
        CString address = m_page.GetInfoPage().GetView().GetCurrentAddress();
        if (address.Left(8) != L"file:///")
            return std::vector<BYTE>();
        return FileBytes(address.Mid(8));
    }
    std::vector<std::wstring> ShownValues()
    {
        std::vector<std::wstring> values;
        // Takes the text behind the first tab, as for a page built directly, but from the file
        // that the view was really sent to.
        for (const std::wstring& line : zvweb::ParsePage(zvweb::DecodePage(ShownPage())).lines)
            if (line.find(L'\t') != std::wstring::npos)
                values.push_back(line.substr(line.find(L'\t') + 1));
        return values;
    }

    // Not deleted by the fixture. m_page is a plain member, so the object outlives its window,
    // which TearDown destroys together with the frame.
    CFrameWnd* m_frame = nullptr;
    CProfilePageDlg m_page;
};

// The three cases run on the same windows, so each also checks that the tree drops the users of
// the case before.
TEST_F(ProfilePage, TheTreeListsZeroOneAndThreeUsersWithTheActiveOneSelected)
{
    struct Case
    {
        std::vector<const wchar_t*> users;
        int active; // index, -1 none
    } cases[] = {{{}, -1}, {{L"Ann"}, 0}, {{L"Ann", L"Bob", L"Cy"}, 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.users.size());
        // GetNext moves pos on before it hands out the user, so that user can be removed and
        // deleted without losing the way.
        utListNode_S* pos = m_dm->m_Users.GetHeadPosition();
        while (CSportUser* u = utList_C<CSportUser>::GetNext(pos))
            m_dm->m_Users.Remove(u), delete u; // the tree only reads the list
        // Cleared because it may point at one of the users just deleted.
        m_dm->m_pActiveUser = nullptr;
        std::vector<CSportUser*> made;
        for (const wchar_t* name : c.users)
            made.push_back(AddUser(name));
        // Set after the adding, since a user just added becomes the active one. In the third case
        // that would be Cy, while the test wants Bob, who is neither first nor last.
        m_dm->m_pActiveUser = c.active >= 0 ? made[c.active] : nullptr;
        // The field was written directly, so the test announces the choice itself, as kind 3. The
        // tree, the panel and the page take the active user from there.
        NotifyKindObj_S data = {3, m_dm->m_pActiveUser};
        CNotifyCenter::GetInstance()->Notify(NC_NO_SENDER, NC_USERS_CHANGED, &data);

        HTREEITEM root = Tree().GetRootItem();
        ASSERT_NE((HTREEITEM)NULL, root);
        EXPECT_EQ(std::vector<CString>{L"Profile"}, Texts(root));
        HTREEITEM heading = Tree().GetChildItem(root);
        EXPECT_EQ(std::vector<CString>{L"User"}, Texts(heading));
        std::vector<CString> names(c.users.begin(), c.users.end());
        EXPECT_EQ(names, Texts(Tree().GetChildItem(heading)));
        // The two extra items are the root and the "User" heading, so three users make 5.
        EXPECT_EQ(c.users.size() + 2, Tree().GetCount());

        CSportUser* shown = c.active >= 0 ? made[c.active] : nullptr;
        EXPECT_EQ(shown, m_page.GetInfoPage().GetUser());
        EXPECT_EQ(shown, m_page.GetCmdPanel().GetSelection());
        // Remove and Edit need a user to work on, while Add must be possible with none.
        EXPECT_EQ(shown != nullptr, ButtonEnabled(IDC_PROFILE_REMOVE_USER));
        EXPECT_EQ(shown != nullptr, ButtonEnabled(IDC_PROFILE_EDIT_USER));
        EXPECT_TRUE(ButtonEnabled(IDC_PROFILE_ADD_USER));
        // The text view leaves out rows whose value cell is empty.
        std::vector<std::wstring> values = ShownValues();
        // A new user has a name and nothing else, which leaves one row. Without a user all 8 cells
        // hold dashes, so none is left out.
        ASSERT_EQ(shown != nullptr ? 1u : 8u, values.size());
        EXPECT_EQ(shown != nullptr ? std::wstring(shown->GetName()) : L"--", values[0]);
    }
}

TEST_F(ProfilePage, SelectingAHeadingShowsNoUserAndEverySelectionWritesTheNextPageFile)
{
    AddUser(L"Ann");
    AddUser(L"Bob");
    NotifyKindObj_S data = {3, m_dm->m_pActiveUser};
    CNotifyCenter::GetInstance()->Notify(NC_NO_SENDER, NC_USERS_CHANGED, &data);
    HTREEITEM root = Tree().GetRootItem();
    // The handle is used through the whole loop, which works because selecting an item does not
    // fill the tree anew.
    HTREEITEM ann = Tree().GetChildItem(Tree().GetChildItem(root));

    std::vector<CString> files;
    // No item is followed by itself, and the start differs from the selected Bob: a tree view
    // reports no change when the selected item is selected again, and then no page would be
    // written.
    for (HTREEITEM item : {root, ann, Tree().GetChildItem(root), ann, root, ann})
    {
        Tree().SelectItem(item);
        CString address = m_page.GetInfoPage().GetView().GetCurrentAddress();
        files.push_back(address.Mid(address.ReverseFind(L'\\') + 1));
        std::vector<BYTE> bytes = ShownPage();
        ASSERT_GE(bytes.size(), 2u);
        // FF FE is the byte-order mark of little-endian UTF-16.
        EXPECT_EQ(0xFF, bytes[0]);
        EXPECT_EQ(0xFE, bytes[1]);
        bool user = item == ann;
        EXPECT_EQ(user, ButtonEnabled(IDC_PROFILE_REMOVE_USER));
        EXPECT_EQ(user, ButtonEnabled(IDC_PROFILE_EDIT_USER));
        // The function at() throws when the page has no rows, where an index would read past the
        // end.
        EXPECT_EQ(user ? std::wstring(L"Ann") : L"--", ShownValues().at(0));
    }
    // Five names in turn, then the first again.
    for (int i = 0; i < 5; ++i)
        for (int j = i + 1; j < 5; ++j)
            EXPECT_NE(files[i], files[j]);
    // The sixth selection is back at the first name, so a page file is overwritten only after four
    // others have been written.
    EXPECT_EQ(files[0], files[5]);
    EXPECT_EQ(0, m_page.GetInfoContainer().GetSelectedPageIndex());
}

TEST_F(ProfilePage, RemoveUserAsksThenRemovesLogsOnceAndRefillsTheTree)
{
    AddUser(L"Ann");
    AddUser(L"Bob");
    NotifyKindObj_S data = {3, m_dm->m_pActiveUser};
    CNotifyCenter::GetInstance()->Notify(NC_NO_SENDER, NC_USERS_CHANGED, &data);
    // Bob was added last and is therefore the active user, so the panel must offer him and not
    // Ann.
    ASSERT_EQ(CString(L"Bob"), m_page.GetCmdPanel().GetSelection()->GetName());

    bool asked = false;
    CModalDriver driver(
        [&]
        {
            HWND box = FindThreadDialog(L"Are you sure you want to delete this user?");
            if (box == NULL)
                return false;
            asked = true;
            ::PostMessage(box, WM_COMMAND, MAKEWPARAM(IDYES, BN_CLICKED), 0);
            return true;
        });
    // Sent as the button itself would send it. The call returns only after the question has been
    // answered, so the driver has to press Yes from inside it.
    m_page.GetCmdPanel().SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PROFILE_REMOVE_USER, BN_CLICKED),
                                     (LPARAM)::GetDlgItem(m_page.GetCmdPanel().m_hWnd, IDC_PROFILE_REMOVE_USER));
    EXPECT_TRUE(asked);
    EXPECT_EQ(std::vector<CString>{L"Ann"}, UserNames());
    EXPECT_EQ(std::vector<std::wstring>{L"profileRemoveUser();"}, LogLines());
    // The removed user was the active one, so the application is asked once to see to a new one.
    EXPECT_EQ(1, m_seam.calls);
    EXPECT_EQ((std::vector<CString>{L"Ann"}), Texts(Tree().GetChildItem(Tree().GetChildItem(Tree().GetRootItem()))));
    // The test's seam only counts the call and picks nobody, so the panel stays without a user
    // even though Ann is left.
    EXPECT_EQ(nullptr, m_page.GetCmdPanel().GetSelection()) << "no active user until the application picks one";
}

TEST_F(ProfilePage, RemoveUserRemovesTheSelectedOneOfTwoNamesakes)
{
    CSportUser* first = AddUser(L"Bob");
    CSportUser* second = AddUser(L"Bob");
    // Both users are called Bob, so only the id tells them apart once Reload has replaced the
    // objects.
    const int keptId = first->GetUserID();
    NotifyKindObj_S data = {3, second};
    CNotifyCenter::GetInstance()->Notify(NC_NO_SENDER, NC_USERS_CHANGED, &data);
    ASSERT_EQ(second, m_page.GetCmdPanel().GetSelection());

    CModalDriver driver(
        [&]
        {
            HWND box = FindThreadDialog(L"Are you sure you want to delete this user?");
            if (box == NULL)
                return false;
            ::PostMessage(box, WM_COMMAND, MAKEWPARAM(IDYES, BN_CLICKED), 0);
            return true;
        });
    m_page.GetCmdPanel().SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PROFILE_REMOVE_USER, BN_CLICKED),
                                     (LPARAM)::GetDlgItem(m_page.GetCmdPanel().m_hWnd, IDC_PROFILE_REMOVE_USER));
    ASSERT_EQ(1, m_dm->m_Users.GetCount());
    // Compared as a pointer: a removal by name could have taken the first Bob, and the names would
    // look the same.
    EXPECT_EQ(first, m_dm->m_Users.GetHead());
    Reload();
    ASSERT_EQ(1, m_dm->m_Users.GetCount());
    // The list and the store could each lose a different Bob, so the id is checked again after the
    // workspace has been saved and read back.
    EXPECT_EQ(keptId, m_dm->m_Users.GetHead()->GetUserID()) << "the store lost the other namesake";
}

TEST_F(ProfilePage, EditInfoFromThePageOpensTheUserDialogInsteadOfNavigating)
{
    AddUser(L"Ann");
    NotifyKindObj_S data = {3, m_dm->m_pActiveUser};
    CNotifyCenter::GetInstance()->Notify(NC_NO_SENDER, NC_USERS_CHANGED, &data);
    HWND view = m_page.GetInfoPage().GetView().m_hWnd;
    zvweb::EnableRecord(true);
    // Drops entries left from before, so that the record holds only this test's navigations.
    zvweb::ClearRecord();

    int dialogs = 0;
    CModalDriver driver(
        [&]
        {
            HWND dlg = UserDialog();
            if (dlg == NULL)
                return false;
            ++dialogs;
            return FillUserDialog(dlg, nullptr, nullptr, nullptr, IDCANCEL);
        });
    // The dialog opens from inside the navigation, so the call comes back after the dialog has
    // closed and the count can be read at once.
    ASSERT_TRUE(zvweb::InjectNavigation(view, L"cmd:editInfo"));
    EXPECT_EQ(1, dialogs);

    // With no user shown the address is an ordinary navigation.
    Tree().SelectItem(Tree().GetRootItem());
    // The first navigation had the same address. Its entry must go, or the loop below could judge
    // the wrong one.
    zvweb::ClearRecord();
    ASSERT_TRUE(zvweb::InjectNavigation(view, L"cmd:editInfo"));
    // Still 1: the second navigation opened no dialog.
    EXPECT_EQ(1, dialogs);
    std::vector<zvweb::RecordEntry> record = zvweb::GetRecord();
    zvweb::EnableRecord(false);
    // Starts as false, so a navigation that was never recorded fails the test as well.
    bool proceeded = false;
    for (const zvweb::RecordEntry& e : record)
        if (e.kind == zvweb::recNavigation && e.address == L"cmd:editInfo")
            proceeded = !e.bCancelled;
    EXPECT_TRUE(proceeded);
}

TEST_F(ProfilePage, TheEditInfoNavigationWithAUserIsCancelled)
{
    AddUser(L"Ann");
    NotifyKindObj_S data = {3, m_dm->m_pActiveUser};
    CNotifyCenter::GetInstance()->Notify(NC_NO_SENDER, NC_USERS_CHANGED, &data);
    zvweb::EnableRecord(true);
    zvweb::ClearRecord();
    // While there is no dialog yet, FillUserDialog gets a null handle and returns false, and the
    // driver tries again.
    CModalDriver driver([&] { return FillUserDialog(UserDialog(), nullptr, nullptr, nullptr, IDCANCEL); });
    ASSERT_TRUE(zvweb::InjectNavigation(m_page.GetInfoPage().GetView().m_hWnd, L"cmd:editInfo"));
    std::vector<zvweb::RecordEntry> record = zvweb::GetRecord();
    zvweb::EnableRecord(false);
    // Adds 1 for a cancelled entry and takes off 100 for one let through. Only a single cancelled
    // entry gives 1; with one of each the sum would be -99.
    int cancelled = 0;
    for (const zvweb::RecordEntry& e : record)
        if (e.kind == zvweb::recNavigation && e.address == L"cmd:editInfo")
            cancelled += e.bCancelled ? 1 : -100;
    EXPECT_EQ(1, cancelled);
}

TEST_F(ProfilePage, ConfirmingTheDialogFromThePageShowsTheChangedUserOnANewPage)
{
    AddUser(L"Ann");
    NotifyKindObj_S data = {3, m_dm->m_pActiveUser};
    CNotifyCenter::GetInstance()->Notify(NC_NO_SENDER, NC_USERS_CHANGED, &data);
    // Kept for comparison: the changed user must be shown from a file with another name, not from
    // the same one rewritten.
    CString before = m_page.GetInfoPage().GetView().GetCurrentAddress();
    CModalDriver driver([&] { return FillUserDialog(UserDialog(), L"Anna <A>", L"Acme", nullptr, IDOK); });
    // The page is written and shown again from inside the page's own navigation.
    ASSERT_TRUE(zvweb::InjectNavigation(m_page.GetInfoPage().GetView().m_hWnd, L"cmd:editInfo"));
    // The tree shows the name as typed, while the page has to escape it. Both must read "Anna <A>"
    // in the end.
    EXPECT_EQ((std::vector<CString>{L"Anna <A>"}),
              Texts(Tree().GetChildItem(Tree().GetChildItem(Tree().GetRootItem()))));
    EXPECT_NE(before, m_page.GetInfoPage().GetView().GetCurrentAddress());
    std::vector<std::wstring> values = ShownValues();
    // Only the name and the company have text, and rows with an empty value are left out.
    ASSERT_EQ(2u, values.size());
    EXPECT_EQ(L"Anna <A>", values[0]);
    EXPECT_EQ(L"Acme", values[1]);
    // The view was sent to a new page while still handling a navigation, and its window must have
    // survived that.
    EXPECT_TRUE(PumpUntil([&] { return ::IsWindow(m_page.GetInfoPage().GetView().m_hWnd) != FALSE; }, 500));
}

TEST_F(ProfilePage, APageFileThatCannotBeWrittenShowsTheFileErrorAndStillNavigates)
{
    CSportUser* ann = AddUser(L"Ann");
    CString workspace = m_dm->m_strWorkspace;
    // Only the path is changed and the open store stays as it is, so writing the page file is what
    // fails.
    m_dm->m_strWorkspace = m_dir.Sub(L"no such folder");
    bool reported = false;
    CModalDriver driver(
        [&]
        {
            // The error's wording is not fixed here, so any dialog will do. The page's own windows
            // are dialogs too and are ruled out below.
            HWND box = FindThreadDialog(nullptr, m_page.m_hWnd);
            if (box == NULL || box == m_page.GetInfoPage().m_hWnd || box == m_page.GetCmdPanel().m_hWnd)
                return false;
            reported = true;
            ::PostMessage(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
            return true;
        });
    m_page.GetInfoPage().SetUser(ann);
    // Put back before the checks, so that TearDown finds the real workspace whatever they say.
    m_dm->m_strWorkspace = workspace;
    EXPECT_TRUE(reported);
    CString address = m_page.GetInfoPage().GetView().GetCurrentAddress();
    // Find gives 0 when the address begins with this text. The number in the name is left open, as
    // it depends on how many pages were written before.
    EXPECT_EQ(0, address.Find(L"file:///" + m_dir.Sub(L"no such folder\\UserInfoTempFile")));
    EXPECT_EQ(ann, m_page.GetInfoPage().GetUser());
}

TEST_F(ProfilePage, ALanguageChangeReloadsTheTreeThePanelAndThePage)
{
    AddUser(L"Ann");
    NotifyKindObj_S data = {3, m_dm->m_pActiveUser};
    CNotifyCenter::GetInstance()->Notify(NC_NO_SENDER, NC_USERS_CHANGED, &data);
    // The number in the file's name changes with every page written, so another address later
    // proves that the page was built again and not just kept.
    CString before = m_page.GetInfoPage().GetView().GetCurrentAddress();

    g_ResourceManagerHolder->SetLanguageSelection(true);
    g_ResourceManagerHolder->SetPreferredLanguage(MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN));
    CNotifyCenter::GetInstance()->Notify(0, NC_DISPLAY_OPTIONS_CHANGED, nullptr);
    // This can come before the checks, because they read texts that the windows and the page file
    // already hold.
    g_ResourceManagerHolder.Install(NULL);

    HTREEITEM root = Tree().GetRootItem();
    EXPECT_EQ(CString(L"Profil"), Tree().GetItemText(root));
    EXPECT_EQ(CString(L"Benutzer"), Tree().GetItemText(Tree().GetChildItem(root)));
    CString text;
    m_page.GetCmdPanel().GetDlgItemText(IDC_PROFILE_ADD_USER, text);
    EXPECT_EQ(CString(L"Neuen Benutzer hinzuf\u00fcgen..."), text);
    m_page.GetCmdPanel().GetDlgItemText(IDC_PROFILE_REMOVE_USER, text);
    EXPECT_EQ(CString(L"Remove User"), text) << "missing in German: English";
    EXPECT_NE(before, m_page.GetInfoPage().GetView().GetCurrentAddress()) << "the page was written again";
    std::vector<BYTE> bytes = ShownPage();
    std::wstring page = zvweb::DecodePage(bytes);
    EXPECT_NE(std::wstring::npos, page.find(L"Benutzerinformationen"));
    // The brackets and line ends around the label make sure that the cell holds exactly "User
    // Name" and not a longer text with these words in it.
    EXPECT_NE(std::wstring::npos, page.find(L">\nUser Name\n<")) << "labels missing in German stay English";
}

// Each link is looked at in six places: one just outside the middle of each side, and two just
// inside opposite corners. Places outside the panel's client area are skipped.
TEST_F(ProfilePage, ThePanelsLinksStandOnTheirOwnGround)
{
    // The links paint white: so does the panel around them, as under the trips.
    const std::vector<CString> wrong = panel_test::GroundAroundLinks(
        m_page.GetCmdPanel(), {IDC_PROFILE_ADD_USER, IDC_PROFILE_REMOVE_USER, IDC_PROFILE_EDIT_USER}, 0xFFFFFF);
    // Names the first wrong pixel with its link, colour and position. The temporary string lasts
    // until the end of the statement, long enough for the message to be built.
    EXPECT_TRUE(wrong.empty()) << (LPCWSTR)(wrong.empty() ? CString() : wrong.front());
}

// ---------------------------------------------------------------------------
// The link button

TEST(LinkButton, IsBlueOnWhiteInEveryStateAndSendsItsCommand)
{
    CPNHyperLinkButton button;
    // Goes through all eight combinations. A COLORREF is 0x00BBGGRR, so 0xFF0000 is blue here,
    // while blue in the bitmap below is 0x0000FF.
    for (bool visited : {false, true})
        for (bool hover : {false, true})
            for (bool pressed : {false, true})
                EXPECT_EQ(COLORREF(0xFF0000), button.GetLinkTextColor(visited, true, hover, pressed, false));

    CFrameWnd* frame = new CFrameWnd;
    ASSERT_TRUE(frame->Create(NULL, _T("link"), WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 300, 200)));
    // The rectangle is 180 by 30, the same size as the bitmap the button is painted into.
    ASSERT_TRUE(button.Create(_T("Add New User..."), WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(10, 10, 190, 40),
                              frame, 6001));

    // Painted into a 32-bit top-down DIB: white ground, blue text.
    BITMAPINFO bi = {};
    // The negative height puts the top row first. Rows of 32-bit pixels have no padding, so the
    // pixel at x, y is px[y * 180 + x].
    bi.bmiHeader = {sizeof(BITMAPINFOHEADER), 180, -30, 1, 32, BI_RGB};
    void* bits = nullptr;
    HBITMAP dib = ::CreateDIBSection(NULL, &bi, DIB_RGB_COLORS, &bits, NULL, 0);
    CDC dc;
    dc.CreateCompatibleDC(NULL);
    HGDIOBJ old = ::SelectObject(dc.m_hDC, dib);
    button.PaintButton(dc, false, false);
    ::GdiFlush();
    const DWORD* px = (const DWORD*)bits;
    EXPECT_EQ(0xFFFFFFu, px[0] & 0xFFFFFF);
    // 29 * 180 + 179 = 5399 is the last pixel, the bottom right corner. With the first one it
    // shows that the ground is filled from end to end.
    EXPECT_EQ(0xFFFFFFu, px[29 * 180 + 179] & 0xFFFFFF);
    int blue = 0, other = 0;
    for (int i = 0; i < 180 * 30; ++i)
    {
        DWORD c = px[i] & 0xFFFFFF; // 0x00RRGGBB
        // Smoothed edges of blue text on white keep their blue byte at FF, as in 8080FF, and count
        // as neither. Black or grey text has a low blue byte and lands in the other count.
        if (c == 0x0000FF)
            ++blue;
        else if (c != 0xFFFFFF && (c & 0xFF) < 0x80)
            ++other; // anything dark that is not blue
    }
    // A few blue pixels are enough to show that text was drawn at all. Without this, an empty
    // white button would pass the check below.
    EXPECT_GT(blue, 10);
    EXPECT_EQ(0, other);
    ::SelectObject(dc.m_hDC, old);
    ::DeleteObject(dib);

    // A click is a command to the parent; no address is opened.
    struct Sink : CWnd
    {
        int commands = 0;
        BOOL OnCommand(WPARAM wParam, LPARAM) override
        {
            if (LOWORD(wParam) == 6001)
                ++commands;
            // Returning TRUE tells MFC that the command is handled, so it is not routed any
            // further.
            return TRUE;
        }
    };
    Sink sink;
    ASSERT_TRUE(
        sink.CreateEx(0, AfxRegisterWndClass(0), _T("sink"), WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 100), frame, 1));
    // A button sends its command to its parent, so it is moved under the sink. MFC keeps the owner
    // apart from the parent, so that is set as well.
    button.SetParent(&sink);
    button.SetOwner(&sink);
    // Pressing and releasing at the same point inside the button makes one click.
    button.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    button.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    // Gives the command up to two seconds to arrive, in case it is posted and not sent. The check
    // after it wants exactly one, so a click reported twice fails.
    PumpUntil([&] { return sink.commands > 0; }, 2000);
    EXPECT_EQ(1, sink.commands);
    // Taken down from the inside out: the button sits in the sink and the sink in the frame. The
    // first two are locals whose windows must go before the objects do, while the frame deletes
    // itself.
    button.DestroyWindow();
    sink.DestroyWindow();
    frame->DestroyWindow();
}

} // namespace
