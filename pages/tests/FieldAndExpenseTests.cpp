// The report field dialog (driven inside its modal loop, the registry
// redirected to a scratch key) and the expense list over a real workspace.
#include <afxwin.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ConfigureField.h"
#include "CustomerRes.h"
#include "ExpenseListWnd.h"
#include "PaintManager.h"
#include "ResourceManager.h"
#include "ModalDriver.h"
#include "RegOptions.h"
#include "TripExpense.h"
#include "TripTestUtil.h"

namespace
{
// Relative to HKEY_CURRENT_USER, which in this process leads to the scratch key while the tests
// run.
const wchar_t kOptions[] = L"Software\\Morvex Applications\\Zentrolog\\OptionsSetting";

// The whole test program writes its options below a scratch key.
class ScratchRegistry : public ::testing::Environment
{
public:
    void SetUp() override
    {
        wchar_t path[128];
        // The process id keeps two runs at the same time from sharing a key.
        swprintf(path, 128, L"Software\\ZentrovaTests\\pages-%lu", GetCurrentProcessId());
        m_path = path;
        // The key is created under the real HKEY_CURRENT_USER, so this has to come before the
        // redirection. From the next call on, the whole process sees the scratch key in its place.
        RegCreateKeyExW(HKEY_CURRENT_USER, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &m_key, nullptr);
        RegOverridePredefKey(HKEY_CURRENT_USER, m_key);
    }
    void TearDown() override
    {
        // The redirection has to end first: m_path is relative to the real HKEY_CURRENT_USER, and
        // the tree could not be found by that path below the scratch key.
        RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
        RegCloseKey(m_key);
        RegDeleteTreeW(HKEY_CURRENT_USER, m_path.c_str());
    }

private:
    std::wstring m_path;
    HKEY m_key = nullptr;
};
::testing::Environment* const s_registry = ::testing::AddGlobalTestEnvironment(new ScratchRegistry);

// The text of a value of the options key; "(none)" when absent.
std::wstring OptionText(const wchar_t* name)
{
    wchar_t buffer[64] = {};
    DWORD size = sizeof(buffer), type = 0;
    // Any type is accepted here, so a number stored where text is expected gives "(not text)" and
    // is not taken for an absent value.
    if (RegGetValueW(HKEY_CURRENT_USER, kOptions, name, RRF_RT_ANY, &type, buffer, &size) != ERROR_SUCCESS)
        return L"(none)";
    return type == REG_SZ ? buffer : L"(not text)";
}

void StoreFields(const std::vector<int>& ids)
{
    // Goes through the program's own save function, so the tests start from the same registry
    // format that the dialog reads. The ids are passed on unchecked, which lets a test store
    // unknown ones such as 42.
    CArray<int, int> fields;
    for (int id : ids)
        fields.Add(id);
    SaveReportGridFields(fields);
}

std::vector<std::wstring> Items(HWND list)
{
    std::vector<std::wstring> items;
    const int n = (int)::SendMessageW(list, LB_GETCOUNT, 0, 0);
    for (int i = 0; i < n; ++i)
    {
        wchar_t t[128] = {};
        ::SendMessageW(list, LB_GETTEXT, i, (LPARAM)t);
        items.push_back(t);
    }
    return items;
}

std::vector<std::wstring> Names(const std::vector<int>& ids)
{
    // Expected lists are written as ids and turned into names in the language now set, so the
    // expectations do not depend on translated texts.
    std::vector<std::wstring> names;
    for (int id : ids)
        names.push_back((LPCWSTR)CConfigureField::FieldName(id));
    return names;
}

// Runs the dialog; `act` works on it inside its modal loop and names the
// button that ends it. What the lists held at the end is kept.
struct FieldDialogRun
{
    INT_PTR result = 0;
    // Read before the closing button is posted, because the list boxes are gone once the dialog
    // has ended.
    std::vector<std::wstring> shown, hidden;
    std::vector<std::wstring> shownAtStart, hiddenAtStart;
    // -1 is also what a list box answers when nothing is selected.
    int selectedShown = -1, selectedHidden = -1;

    void Run(const std::function<UINT(HWND)>& act)
    {
        bool acted = false;
        // The callback answers false while the dialog is not there yet, to be called again, and
        // true when its work is done. It is set up before DoModal, which blocks until the dialog
        // ends.
        CModalDriver driver(
            [&]()
            {
                HWND dlg = FindThreadDialog(L"Configure Field");
                if (dlg == NULL || acted)
                    return acted;
                // Set before act runs. If the callback is entered again while act is sending
                // messages, it returns at once and the action is not done twice.
                acted = true;
                HWND s = ::GetDlgItem(dlg, IDC_FIELD_SHOWN), h = ::GetDlgItem(dlg, IDC_FIELD_HIDDEN);
                shownAtStart = Items(s);
                hiddenAtStart = Items(h);
                // The value returned is the id of the button to press, IDOK or IDCANCEL in these
                // tests. It is posted below, so the lists can still be read first.
                UINT end = act(dlg);
                shown = Items(s);
                hidden = Items(h);
                selectedShown = (int)::SendMessageW(s, LB_GETCURSEL, 0, 0);
                selectedHidden = (int)::SendMessageW(h, LB_GETCURSEL, 0, 0);
                ::PostMessageW(dlg, WM_COMMAND, end, 0);
                return true;
            });
        CConfigureField dlg;
        result = dlg.DoModal();
    }
};

// Setting the selection by message sends no change notice to the dialog, so a button must look at
// the list's selection when it is clicked.
void Select(HWND dlg, int list, int index)
{
    ::SendDlgItemMessageW(dlg, list, LB_SETCURSEL, index, 0);
}
// Sends the same command as a real click, with the button's handle. It is sent and not posted, so
// the lists have changed by the time the call returns.
void Click(HWND dlg, int button)
{
    ::SendMessageW(dlg, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), (LPARAM)::GetDlgItem(dlg, button));
}

class ConfigureFieldTest : public ::testing::Test
{
protected:
    // Each test starts with no stored options. The tree is deleted below the scratch key, since
    // the environment's SetUp runs before the first test.
    void SetUp() override { RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Morvex Applications"); }
};
} // namespace

TEST_F(ConfigureFieldTest, WithNothingStoredEveryFieldIsShownInIdOrder)
{
    FieldDialogRun run;
    run.Run([](HWND) { return IDCANCEL; });
    EXPECT_EQ(IDCANCEL, run.result);
    EXPECT_EQ(Names({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}), run.shownAtStart);
    EXPECT_TRUE(run.hiddenAtStart.empty());
    EXPECT_EQ(L"User Name", run.shownAtStart[0]);
    // Showing the full default and cancelling must not write that default to the registry.
    EXPECT_EQ(L"(none)", OptionText(L"ReportGridFieldNum"));
}

TEST_F(ConfigureFieldTest, TheApplicationsMainWindowOwnsTheDialog)
{
    CWnd main;
    ASSERT_TRUE(main.CreateEx(0, AfxRegisterWndClass(0), L"Main", WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 200), NULL, 0));
    CWnd* before = AfxGetApp()->m_pMainWnd;
    // The dialog takes its owner from the application's main window, so this window stands in for
    // it during the run.
    AfxGetApp()->m_pMainWnd = &main;
    HWND owner = NULL;
    FieldDialogRun run;
    run.Run(
        [&](HWND d)
        {
            owner = ::GetWindow(d, GW_OWNER);
            return IDCANCEL;
        });
    // Put back before the window is destroyed: MFC posts a quit message when the current main
    // window goes away, and that would end the dialogs of later tests.
    AfxGetApp()->m_pMainWnd = before;
    // DestroyWindow clears m_hWnd, so the handle is kept for the comparison.
    const HWND mainWnd = main.m_hWnd;
    main.DestroyWindow();
    EXPECT_EQ(mainWnd, owner);
}

TEST_F(ConfigureFieldTest, MovesAndTransfersFollowTheSelection)
{
    // Each case starts with fields 2, 5 and 9 shown and the other 11 hidden in id order. The
    // action is followed by the expected lists and selections, with -1 for none. Hiding field 5,
    // for instance, puts it behind the 11 hidden ones at index 11 and leaves nothing selected in
    // the shown list.
    struct Case
    {
        const char* what;
        std::function<void(HWND)> act;
        std::vector<int> shown, hidden;
        int selShown, selHidden;
    } cases[] = {
        {"up at the top does nothing",
         [](HWND d) { Select(d, IDC_FIELD_SHOWN, 0), Click(d, IDC_FIELD_UP); },
         {2, 5, 9},
         {0, 1, 3, 4, 6, 7, 8, 10, 11, 12, 13},
         0,
         -1},
        {"down at the bottom does nothing",
         [](HWND d) { Select(d, IDC_FIELD_SHOWN, 2), Click(d, IDC_FIELD_DOWN); },
         {2, 5, 9},
         {0, 1, 3, 4, 6, 7, 8, 10, 11, 12, 13},
         2,
         -1},
        {"up",
         [](HWND d) { Select(d, IDC_FIELD_SHOWN, 2), Click(d, IDC_FIELD_UP); },
         {2, 9, 5},
         {0, 1, 3, 4, 6, 7, 8, 10, 11, 12, 13},
         1,
         -1},
        {"down",
         [](HWND d) { Select(d, IDC_FIELD_SHOWN, 0), Click(d, IDC_FIELD_DOWN); },
         {5, 2, 9},
         {0, 1, 3, 4, 6, 7, 8, 10, 11, 12, 13},
         1,
         -1},
        {"no selection moves nothing",
         [](HWND d) { Click(d, IDC_FIELD_UP), Click(d, IDC_FIELD_HIDE); },
         {2, 5, 9},
         {0, 1, 3, 4, 6, 7, 8, 10, 11, 12, 13},
         -1,
         -1},
        {"hide appends to the hidden list and selects it",
         [](HWND d) { Select(d, IDC_FIELD_SHOWN, 1), Click(d, IDC_FIELD_HIDE); },
         {2, 9},
         {0, 1, 3, 4, 6, 7, 8, 10, 11, 12, 13, 5},
         -1,
         11},
        {"show appends to the shown list",
         [](HWND d) { Select(d, IDC_FIELD_HIDDEN, 0), Click(d, IDC_FIELD_SHOW); },
         {2, 5, 9, 0},
         {1, 3, 4, 6, 7, 8, 10, 11, 12, 13},
         3,
         -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // SetUp runs once for the whole table, so each case stores its own start state.
        StoreFields({2, 5, 9});
        FieldDialogRun run;
        run.Run(
            [&](HWND d)
            {
                c.act(d);
                return IDCANCEL;
            });
        EXPECT_EQ(Names(c.shown), run.shown);
        EXPECT_EQ(Names(c.hidden), run.hidden);
        EXPECT_EQ(c.selShown, run.selectedShown);
        EXPECT_EQ(c.selHidden, run.selectedHidden);
        // Cancel stores nothing, whatever moved.
        EXPECT_EQ(L"3", OptionText(L"ReportGridFieldNum"));
        // The last field is checked as well as the count, because a move keeps the count. Had "up"
        // been stored, field 5 would be here and not 9.
        EXPECT_EQ(L"9", OptionText(L"ReportGridField_2"));
    }
}

TEST_F(ConfigureFieldTest, OkStoresTheShownOrderAsDecimalTextAndDropsUnknownIds)
{
    // Fields have the ids 0 to 13, so 42 and -1 are dropped and the dialog shows 13, 3. Moving the
    // second one up gives 3, 13.
    StoreFields({13, 42, 3, -1});
    FieldDialogRun run;
    run.Run(
        [](HWND d)
        {
            Select(d, IDC_FIELD_SHOWN, 1);
            Click(d, IDC_FIELD_UP);
            return IDOK;
        });
    EXPECT_EQ(IDOK, run.result);
    EXPECT_EQ(Names({3, 13}), run.shown);
    // The unknown ids must be gone from the stored count too: 2 and no longer 4. OptionText also
    // proves that the number is kept as text.
    EXPECT_EQ(L"2", OptionText(L"ReportGridFieldNum"));
    EXPECT_EQ(L"3", OptionText(L"ReportGridField_0"));
    EXPECT_EQ(L"13", OptionText(L"ReportGridField_1"));
}

TEST_F(ConfigureFieldTest, HidingEveryFieldStoresAnEmptyList)
{
    StoreFields({7, 8});
    FieldDialogRun run;
    run.Run(
        [](HWND d)
        {
            // The lower field moves up to index 0 after the first one is hidden, and hiding clears
            // the selection, so index 0 is selected again each time.
            for (int i = 0; i < 2; ++i)
                Select(d, IDC_FIELD_SHOWN, 0), Click(d, IDC_FIELD_HIDE);
            return IDOK;
        });
    EXPECT_TRUE(run.shown.empty());
    EXPECT_EQ(14u, run.hidden.size());
    // An empty list is stored as a count of 0, which differs from having no value at all.
    EXPECT_EQ(L"0", OptionText(L"ReportGridFieldNum"));
    // The report reads an empty list as the full default.
    CArray<int, int> fields;
    LoadReportGridFields(fields);
    EXPECT_EQ(14, fields.GetSize());
}

TEST_F(ConfigureFieldTest, AHiddenFieldWhoseNameBeginsAShownOnesStaysOfferedInTheHiddenList)
{
    // The destructor puts the language back even when an ASSERT leaves the test early. Later tests
    // expect the earlier language, such as "User Name" for field 0.
    struct Italian
    {
        // These initialisers run before the constructor's body, so they hold the old settings and
        // not the Italian ones.
        bool selection = g_ResourceManagerHolder->IsLanguageSelectionOn();
        WORD language = g_ResourceManagerHolder->GetPreferredLanguage();
        Italian()
        {
            g_ResourceManagerHolder->SetLanguageSelection(true);
            g_ResourceManagerHolder->SetPreferredLanguage(MAKELANGID(LANG_ITALIAN, SUBLANG_ITALIAN));
        }
        ~Italian()
        {
            g_ResourceManagerHolder->SetPreferredLanguage(language);
            g_ResourceManagerHolder->SetLanguageSelection(selection);
        }
    } italian;
    // The case rests on this text: another field's name is the beginning of it. If shown fields
    // were looked up by the start of their names, that other field would be missing from the
    // hidden list.
    ASSERT_EQ(L"Chilometraggio iniziale", std::wstring(CConfigureField::FieldName(12)));
    StoreFields({12});
    FieldDialogRun run;
    run.Run([](HWND) { return IDCANCEL; });
    EXPECT_EQ(Names({12}), run.shownAtStart);
    // All 13 other fields must be offered. Names still gives Italian texts here, because italian
    // lives until the end of the test.
    EXPECT_EQ(Names({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13}), run.hiddenAtStart);
}

// ---------------------------------------------------------------------------
// Expense list

namespace
{
class ExpenseListTest : public WorkspaceTest
{
protected:
    void SetUp() override
    {
        WorkspaceTest::SetUp();
        // Installed before the list window is created and removed only after it is destroyed, so
        // the window has a paint manager for its whole life.
        g_PaintManagerHolder.InstallPaintManager(new CExtPaintManager);
        ASSERT_TRUE(m_list.CreateEx(0, __EXT_SCROLLITEMWND_CLASS_NAME, _T(""), WS_POPUP | WS_VISIBLE, 0, 0, 600, 400,
                                    NULL, NULL));
    }
    void TearDown() override
    {
        m_list.DestroyWindow();
        g_PaintManagerHolder.InstallPaintManager(NULL);
        WorkspaceTest::TearDown();
    }
    // A trip on the day `day` days after 2024-03-07.
    CSportTrack* TripOnDay(LPCWSTR name, int day) { return MakeTrip(name, Straight(10, 0.5, 60, 30.0, day * 86400.0)); }
    // Every row as its five cell texts joined by "|".
    std::vector<std::wstring> Rows()
    {
        std::vector<std::wstring> rows;
        // The qualified name asks for the row count as the base grid class gives it.
        for (LONG r = 0; r < m_list.CExtGridWnd::GetRowCount(); ++r)
        {
            CExtReportGridItem* item = m_list.GetItemAtRow(r);
            std::wstring row;
            for (LONG c = 0; c < m_list.GetColumnCount(); ++c)
            {
                CString t;
                m_list.GetItemCell(item, c)->GetText(t);
                // The separator stands before each cell but the first. A row whose trip name is
                // empty therefore begins with "|", and an empty last cell leaves a "|" at the end.
                row += (c ? L"|" : L"") + std::wstring(t);
            }
            rows.push_back(row);
        }
        return rows;
    }
    CExpenseListWnd m_list;
};
} // namespace

TEST_F(ExpenseListTest, OneRowPerExpenseGroupedByTripWithTheNameOnTheFirstRowOnly)
{
    // This trip has no expenses. It gives no row, yet GetTripCount below still counts it.
    CSportTrack* none = TripOnDay(L"Quiet", 0);
    CSportTrack* one = TripOnDay(L"Short", 1);
    CSportTrack* three = TripOnDay(L"Long", 2);
    ASSERT_TRUE(none && one && three);
    // The expenses of the later trip are added first, so the expected order of rows shows that
    // they follow the trips and not the order of entry.
    CTripExpense* first = three->AddExpense(2024, 3, 9, L"Toll", L"Bridge", 1234.5);
    three->AddExpense(2024, 3, 9, L"Parking", L"", 3.0);
    three->AddExpense(2024, 3, 10, L"Meal", L"Lunch", 12.25);
    one->AddExpense(2024, 3, 8, L"Fuel", L"Tank", 40.0);
    // Detached expenses belong to no trip and never show.
    ASSERT_TRUE(CTripExpense::Create(EXPENSE_NO_TRIP, 2024, 3, 8, L"Lost", L"", 9.0));

    m_list.Fill(m_user, 2024, 3, 1, 2024, 3, 31);

    EXPECT_EQ(3, m_list.GetTripCount());
    // The currency text depends on the user's locale, so the expected rows use the list's own
    // function. The check against GetCurrencyFormatW further down ties that function to the
    // system.
    const std::wstring a = (LPCWSTR)CExpenseListWnd::FormatAmount(1234.5);
    const std::vector<std::wstring> expected = {
        L"Short|2024/3/8|Fuel|" + std::wstring(CExpenseListWnd::FormatAmount(40.0)) + L"|Tank",
        L"Long|2024/3/9|Toll|" + a + L"|Bridge",
        L"|2024/3/9|Parking|" + std::wstring(CExpenseListWnd::FormatAmount(3.0)) + L"|",
        L"|2024/3/10|Meal|" + std::wstring(CExpenseListWnd::FormatAmount(12.25)) + L"|Lunch"};
    EXPECT_EQ(expected, Rows());
    // Row 1 is the first row of "Long". The row must lead back to the very expense object it was
    // made from.
    EXPECT_EQ(first, CExpenseListWnd::ExpenseOf(m_list.GetItemAtRow(1)));

    // The amount is the locale's currency text of "1234.50".
    wchar_t buffer[100] = {};
    // The number passed in must use a dot as its decimal sign whatever the locale. The result has
    // the locale's signs.
    ASSERT_NE(0, GetCurrencyFormatW(LOCALE_USER_DEFAULT, 0, L"1234.50", NULL, buffer, 100));
    EXPECT_EQ(std::wstring(buffer), a);

    // A second fill replaces the content, columns included.
    m_list.Fill(nullptr, 2024, 3, 9, 2024, 3, 9);
    // The span of one day selects trips by their own day, not expenses by theirs: only "Long" is
    // on March 9, and its meal of March 10 is among the 3 rows. A null user is accepted here,
    // unlike the unknown one in the next test.
    EXPECT_EQ(1, m_list.GetTripCount());
    EXPECT_EQ(3u, Rows().size());
    EXPECT_EQ(5, m_list.GetColumnCount());
}

TEST_F(ExpenseListTest, AnEmptySpanOrAnUnknownUserGivesTheColumnsOnly)
{
    CSportTrack* trip = TripOnDay(L"Drive", 0);
    ASSERT_TRUE(trip);
    trip->AddExpense(2024, 3, 7, L"Toll", L"", 2.0);
    // The second case passes the address of another member as a user. It is not null and matches
    // no listed user, so Fill may compare the pointer but must not read through it.
    struct
    {
        const char* what;
        CSportUser* user;
        int span[6];
    } cases[] = {
        {"start after end", m_user, {2024, 3, 8, 2024, 3, 6}},
        {"a user the manager does not list", reinterpret_cast<CSportUser*>(&m_dir), {2024, 1, 1, 2024, 12, 31}}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Filled with a good span first, so the empty result afterwards shows that the old row was
        // removed and not that nothing was ever there.
        m_list.Fill(m_user, 2024, 1, 1, 2024, 12, 31);
        ASSERT_EQ(1u, Rows().size());
        m_list.Fill(c.user, c.span[0], c.span[1], c.span[2], c.span[3], c.span[4], c.span[5]);
        EXPECT_TRUE(Rows().empty());
        // The five columns must be there even without rows, and not be added a second time to
        // those of the first fill.
        EXPECT_EQ(5, m_list.GetColumnCount());
        EXPECT_EQ(0, m_list.GetTripCount());
    }
}
