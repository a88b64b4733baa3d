// The customer visit editor and the visit file: the first OK, unchanged
// times on a daylight-saving trip, "Never visited", the ANSI bytes, a long
// list read back whole, a target not in the list still written, a trip without visits, a
// file that cannot be written, the date drop-downs without "None", a picked
// day stored with its time, a time that cannot be shown refused, and the Edit
// button of the information page opening the editor.
#include "TripDetailFixture.h"

#include "CustomerVisitEdit.h"
#include "TrackInfoWeb.h"
#include "TripDetailRes.h"
#include "controls/ExtDatePickerWnd.h"
#include "kivObj.h"
#include "PopupControlMenuWnd.h"
#include "PopupMenuSite.h"
#include "RegisteredMessages.h"

#include <zvwebview.h>

namespace
{
// The tests share m_acme and m_beta, which TwoVisitTrip fills. StoreAcmeVisit and IdOf(m_acme) may
// be used only after that, or after a test has set m_acme itself, because IdOf follows the pointer
// at once.
class VisitEditor : public TripDetailTest
{
protected:
    // A visit file of the one visit to "Acme" at path.
    bool StoreAcmeVisit(const CString& path)
    {
        // Just the id and the name are set. The entry still counts as visited: the JSON test below
        // writes an entry built the same way and gets "bVisit" : 1.
        CCustomerVisitEdit::VisitList list(1);
        list[0].id = IdOf(m_acme);
        list[0].name = L"Acme";
        return CCustomerVisitEdit::WriteVisitFile(path, list);
    }
    // Stops of 20 minutes beside "Acme" (1 km north) and "Beta" (2 km north).
    CSportTrack* TwoVisitTrip(LPCWSTR name)
    {
        m_acme = AddCustomer(L"Acme", 1.0);
        m_beta = AddCustomer(L"Beta", 2.0);
        std::vector<Pt> pts;
        double t = 0;
        for (int leg = 0; leg < 2; ++leg)
        {
            // At 36 km/h a step of 100 m takes 10 s, so position, time and speed agree. The first
            // leg runs from 0.1 km at 10 s to 1.0 km at 100 s, its stop lasts until 1300 s, and
            // the second leg reaches 2.0 km at 1400 s.
            for (int i = 1; i <= 10; ++i)
                pts.push_back(P(leg + i * 0.1, t += 10, 36));
            // The stop is one later point at the same kilometre: 1200 s further on with speed 0,
            // which the editor shows as a stay of 00:20.
            pts.push_back(P(leg + 1.0, t += 1200, 0, 100, 0.195)); // beside the customer
        }
        // Ten more moving points up to 3.0 km, so the second stop is followed by driving and is
        // not simply the end of the trip.
        for (int i = 1; i <= 10; ++i)
            pts.push_back(P(2.0 + i * 0.1, t += 10, 36));
        // The loops advance t before they use it and so begin at 10 s. The start at 0 s goes in
        // front here, which keeps the times ascending.
        pts.insert(pts.begin(), P(0, 0, 36));
        return MakeTrip(name, pts);
    }
    int IdOf(CCustomer* c) { return (int)c->GetPOI()->GetID(); }
    // Opens the editor, runs the action on it, and answers the result.
    INT_PTR RunEditor(CSportTrack* trip, int id, std::function<void(HWND)> action)
    {
        // The driver must exist before DoModal, which does not return until the dialog ends. The
        // action works on the open dialog and has to close it too, for example with Press.
        CDialogDriver driver(L"Customer Visit edit", std::move(action));
        CCustomerVisitEdit editor(trip, id, nullptr);
        INT_PTR result = editor.DoModal();
        // The dialog's result alone would not prove that the action ran on it.
        EXPECT_TRUE(driver.Done());
        return result;
    }
    // Posted rather than sent, so the action can return first. The dialog then handles the button
    // from its own message loop and is not closed underneath the running action.
    static void Press(HWND dlg, UINT id) { ::PostMessage(dlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
    static std::wstring Text(HWND dlg, UINT id)
    {
        // The zeroed buffer makes a missing control read as empty text. A text longer than 255
        // characters is cut.
        wchar_t text[256] = {};
        ::GetDlgItemTextW(dlg, id, text, 256);
        return text;
    }

    // A write time long past marks a file nobody has written since.
    static constexpr ULONGLONG kAged = 125911584000000000ULL; // 2000-01-01
    static bool AgeFile(const CString& path)
    {
        // OPEN_EXISTING turns a missing file into a failure instead of creating an empty one. The
        // right to write attributes is enough for SetFileTime.
        HANDLE file = ::CreateFileW(path, FILE_WRITE_ATTRIBUTES, 0, NULL, OPEN_EXISTING, 0, NULL);
        FILETIME t = {(DWORD)kAged, (DWORD)(kAged >> 32)};
        // The handle is tested first, so SetFileTime is not tried after a failed open. The two
        // NULLs leave the creation and access times as they are.
        bool ok = file != INVALID_HANDLE_VALUE && ::SetFileTime(file, NULL, NULL, &t);
        ::CloseHandle(file);
        return ok;
    }
    static ULONGLONG WriteTime(const CString& path)
    {
        // For a missing file the struct stays zero and so does the result. That is below kAged, so
        // both the "written again" check and the "not written" check fail.
        WIN32_FILE_ATTRIBUTE_DATA data = {};
        ::GetFileAttributesExW(path, GetFileExInfoStandard, &data);
        return FileTimeToU64(data.ftLastWriteTime);
    }

    // Null until a test adds the customers. The trip without visits sets m_acme alone, so m_beta
    // stays null there.
    CCustomer* m_acme = nullptr;
    CCustomer* m_beta = nullptr;
};

TEST_F(VisitEditor, TheFirstOkWritesEveryVisitAndTheEditedOneFollowsTheCheckBox)
{
    CSportTrack* trip = TwoVisitTrip(L"Round");
    ASSERT_NE(nullptr, trip);
    ASSERT_EQ(2, trip->FindCustomerVisits().GetCount());
    utListNode_S* pos = trip->GetVisits().GetHeadPosition();
    // Copies, so the later comparison with the file does not depend on what the trip's own list
    // holds after the editor has run.
    CCustomerVisit found[2];
    found[0] = *utList_C<CCustomerVisit>::GetNext(pos);
    found[1] = *utList_C<CCustomerVisit>::GetNext(pos);
    bool enabledBefore = false, disabledAfter = false;
    std::wstring name, stay;
    INT_PTR result = RunEditor(trip, IdOf(m_beta),
                               [&](HWND dlg)
                               {
                                   name = Text(dlg, IDC_VISIT_NAME);
                                   stay = Text(dlg, IDC_VISIT_STAY);
                                   // Read before the click on "Never visited", so that the
                                   // disabled state afterwards is shown to come from the check
                                   // box.
                                   enabledBefore = ::IsWindowEnabled(::GetDlgItem(dlg, IDC_VISIT_START)) &&
                                                   ::IsWindowEnabled(::GetDlgItem(dlg, IDC_VISIT_STAY));
                                   ::SendDlgItemMessageW(dlg, IDC_VISIT_NEVER, BM_CLICK, 0, 0);
                                   // BM_CLICK is sent, not posted, so the dialog has already
                                   // reacted when this line asks for the state of the fields.
                                   disabledAfter = !::IsWindowEnabled(::GetDlgItem(dlg, IDC_VISIT_START)) &&
                                                   !::IsWindowEnabled(::GetDlgItem(dlg, IDC_VISIT_END)) &&
                                                   !::IsWindowEnabled(::GetDlgItem(dlg, IDC_VISIT_STAY));
                                   Press(dlg, IDOK);
                               });
    EXPECT_EQ(IDOK, result);
    EXPECT_EQ(L"Beta", name);
    EXPECT_EQ(L"00:20", stay);
    EXPECT_TRUE(enabledBefore);
    EXPECT_TRUE(disabledAfter);

    CCustomerVisitEdit::VisitList list;
    ASSERT_TRUE(CCustomerVisitEdit::ReadVisitFile(CCustomerVisitEdit::VisitFilePath(trip), list));
    ASSERT_EQ(2u, list.size());
    // The file keeps the order of the stops along the trip: "Acme" at 1 km comes before "Beta" at
    // 2 km. The entry that was not edited must be there too, still visited and with the times that
    // were found.
    EXPECT_EQ(IdOf(m_acme), list[0].id);
    EXPECT_TRUE(list[0].bVisit);
    EXPECT_EQ(FileTimeToU64(found[0].start), FileTimeToU64(list[0].start));
    EXPECT_EQ(FileTimeToU64(found[0].end), FileTimeToU64(list[0].end));
    EXPECT_EQ(IdOf(m_beta), list[1].id);
    EXPECT_FALSE(list[1].bVisit);
    EXPECT_EQ(FileTimeToU64(found[1].start), FileTimeToU64(list[1].start)) << "the disabled fields' times are kept";
}

TEST_F(VisitEditor, ConfirmingUnchangedKeepsTheTimesOnADaylightSavingTrip)
{
    CSportTrack* trip = TwoVisitTrip(L"Summer");
    ASSERT_NE(nullptr, trip);
    // An error in the conversion to local time and back may show with only one setting of the
    // flag, so both are tried. A lost hour would put the stored time 36000000000 file time units
    // off.
    for (bool dst : {false, true})
    {
        // The bias is in minutes with the Windows sign, so -60 means one hour ahead of UTC. The
        // file of the previous round is deleted next, otherwise the editor would start from stored
        // times instead of the visits found now.
        trip->SetTimeZone(-60, dst, L"W. Europe Standard Time");
        ::DeleteFileW(CCustomerVisitEdit::VisitFilePath(trip));
        trip->FindCustomerVisits();
        // Taken after the zone change and the new search, so it holds the times that the editor is
        // about to show.
        CCustomerVisit acme = *trip->GetVisits().GetHead();
        EXPECT_EQ(IDOK, RunEditor(trip, IdOf(m_acme), [](HWND dlg) { Press(dlg, IDOK); }));
        CCustomerVisitEdit::VisitList list;
        ASSERT_TRUE(CCustomerVisitEdit::ReadVisitFile(CCustomerVisitEdit::VisitFilePath(trip), list));
        ASSERT_EQ(2u, list.size());
        EXPECT_EQ(FileTimeToU64(acme.start), FileTimeToU64(list[0].start)) << dst;
        EXPECT_EQ(FileTimeToU64(acme.end), FileTimeToU64(list[0].end)) << dst;
        EXPECT_TRUE(list[0].bVisit);
    }
}

TEST_F(VisitEditor, OkWritesTheListEvenWhenTheCustomerIsNotInIt)
{
    CSportTrack* trip = TwoVisitTrip(L"Kept");
    ASSERT_NE(nullptr, trip);
    // 999 is an id that neither customer has. The editor then has no entry to change, and OK must
    // still write the list.
    CString path = CCustomerVisitEdit::VisitFilePath(trip);
    // No file yet: the visits found along the trip are stored, all visited.
    EXPECT_EQ(IDOK, RunEditor(trip, 999, [](HWND dlg) { Press(dlg, IDOK); }));
    CCustomerVisitEdit::VisitList list;
    ASSERT_TRUE(CCustomerVisitEdit::ReadVisitFile(path, list));
    ASSERT_EQ(2u, list.size());
    EXPECT_EQ(IdOf(m_acme), list[0].id);
    EXPECT_EQ(IdOf(m_beta), list[1].id);
    EXPECT_TRUE(list[0].bVisit && list[1].bVisit);
    // A stored list is written back as it was read.
    ASSERT_TRUE(StoreAcmeVisit(path));
    // The rewritten file is expected to have the same bytes, so its content cannot tell a rewrite
    // from no write. Setting the write time back to the year 2000 makes the difference visible.
    std::string before = ReadBytes(path);
    ASSERT_TRUE(AgeFile(path));
    EXPECT_EQ(IDOK, RunEditor(trip, 999, [](HWND dlg) { Press(dlg, IDOK); }));
    EXPECT_EQ(before, ReadBytes(path));
    EXPECT_LT(kAged, WriteTime(path)) << "the file was written again";
    // Cancel writes nothing.
    ASSERT_TRUE(AgeFile(path));
    // Here the customer is in the list, so it is Cancel and not an unknown id that keeps the file
    // from being written.
    EXPECT_EQ(IDCANCEL, RunEditor(trip, IdOf(m_acme), [](HWND dlg) { Press(dlg, IDCANCEL); }));
    EXPECT_EQ(kAged, WriteTime(path));
}

TEST_F(VisitEditor, ATripWithNoVisitsAlongItShowsAnEmptyEditorAndKeepsItsFile)
{
    m_acme = AddCustomer(L"Acme", 1.0);
    std::vector<Pt> pts;
    // The trip runs from 10 to 12 km, 9 km or more past "Acme", so no visit can be found along it.
    for (int i = 0; i <= 20; ++i)
        pts.push_back(P(10 + i * 0.1, i * 10.0, 36));
    CSportTrack* trip = MakeTrip(L"Away", pts);
    ASSERT_NE(nullptr, trip);
    ASSERT_EQ(0, trip->FindCustomerVisits().GetCount());
    CString path = CCustomerVisitEdit::VisitFilePath(trip);
    // The file does name "Acme", yet the editor must show its placeholders: with no visit found
    // along the trip, the stored entry is not offered for editing.
    ASSERT_TRUE(StoreAcmeVisit(path));
    std::string before = ReadBytes(path);
    std::wstring name, stay;
    EXPECT_EQ(IDOK, RunEditor(trip, IdOf(m_acme),
                              [&](HWND dlg)
                              {
                                  name = Text(dlg, IDC_VISIT_NAME);
                                  stay = Text(dlg, IDC_VISIT_STAY);
                                  Press(dlg, IDOK);
                              }));
    EXPECT_EQ(L"--", name);
    EXPECT_EQ(L"--:--", stay);
    // The same bytes are required whether or not OK wrote the file again. The write time is not
    // looked at here.
    EXPECT_EQ(before, ReadBytes(path));
}

TEST_F(VisitEditor, AVisitFileThatCannotBeWrittenIsReportedAndTheEditorStaysOpen)
{
    CSportTrack* trip = TwoVisitTrip(L"Locked");
    ASSERT_NE(nullptr, trip);
    CString path = CCustomerVisitEdit::VisitFilePath(trip);
    // A folder where the file's new copy goes makes the write fail.
    ASSERT_TRUE(::CreateDirectoryW(path + L".new", NULL));
    std::wstring message;
    bool openAfter = false;
    INT_PTR result = RunEditor(trip, IdOf(m_acme),
                               [&](HWND dlg)
                               {
                                   // This second driver is made inside the action because the
                                   // warning appears only in answer to OK. It finds the box by the
                                   // application's name, which is the title of an MFC message box.
                                   CDialogDriver box(AfxGetAppName(),
                                                     [&](HWND b)
                                                     {
                                                         // 0xFFFF is the id of the text control in a Windows
                                                         // message box.
                                                         wchar_t text[256] = {};
                                                         ::GetDlgItemTextW(b, 0xFFFF, text, 256);
                                                         message = text;
                                                         ::PostMessage(b, WM_COMMAND, IDOK, 0);
                                                     });
                                   // Returns once the warning is answered.
                                   ::SendMessageW(dlg, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
                                   EXPECT_TRUE(box.Done());
                                   // This has to be read now, before Cancel really closes the
                                   // editor.
                                   openAfter = ::IsWindowVisible(dlg) != FALSE;
                                   Press(dlg, IDCANCEL);
                               });
    ::RemoveDirectoryW(path + L".new");
    EXPECT_EQ(IDCANCEL, result);
    EXPECT_EQ(L"The customer visits could not be saved.", message);
    EXPECT_TRUE(openAfter);
    // There was no visit file before, and the failed write must not leave one behind.
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesW(path));
}

// Drops the field's month calendar, tells whether it offers "None" (by its
// style and by any point that hits the button), then picks the next day.
bool DropOffersNoneAndPickNextDay(HWND dlg, UINT id)
{
    // As the program's start-up does: the calendar opens at the field's day.
    ExtRegisterToolkitMessages();
    // Finds only a window that an MFC object is attached to for good. The editor's date fields are
    // such windows, and no temporary wrapper is made.
    CWnd* field = CWnd::FromHandlePermanent(::GetDlgItem(dlg, id));
    field->SendMessage(WM_KEYDOWN, VK_F4);
    CExtPopupMenuWnd* top = g_PopupMenuSite.GetTopMenu();
    // EXPECT does not leave the function, and ASSERT cannot be used where a value is returned,
    // hence the separate test below. Its answer of true makes the caller's check for "no None"
    // fail as well.
    EXPECT_TRUE(top != nullptr && top->IsKindOf(RUNTIME_CLASS(CExtPopupDatePickerMenuWnd))) << id;
    if (top == nullptr || !top->IsKindOf(RUNTIME_CLASS(CExtPopupDatePickerMenuWnd)))
        return true;
    auto* picker = static_cast<CExtDatePickerWnd*>(
        CWnd::FromHandlePermanent(static_cast<CExtPopupDatePickerMenuWnd*>(top)->GetControlHwnd()));
    // One sign of "None" is enough, the style bit or a hit on the button, so either of them alone
    // makes the answer true.
    bool none = (picker->GetPickerStyle() & CExtDatePickerWnd::DPS_NONE_BUTTON) != 0, today = false;
    CRect client;
    picker->GetClientRect(&client);
    // Each pixel of the calendar is tried, so the test needs no knowledge of where the buttons
    // lie.
    for (int y = client.top; y < client.bottom; ++y)
        for (int x = client.left; x < client.right; ++x)
        {
            const int hit = picker->HitTest(CPoint(x, y));
            none = none || hit == CExtDatePickerWnd::HT_NONE_BUTTON;
            today = today || hit == CExtDatePickerWnd::HT_TODAY_BUTTON;
        }
    // Finding "Today" proves that the scan reached the footer. Without that, a scan that never hit
    // "None" would prove nothing.
    EXPECT_TRUE(today) << "the footer is still there";
    // The right arrow moves the selection on by one day and Return picks it.
    picker->SendMessage(WM_KEYDOWN, VK_RIGHT);
    picker->SendMessage(WM_KEYDOWN, VK_RETURN);
    // Lets waiting messages run before the check that the calendar is gone. The next drop-down
    // must not find this one still on top.
    CExtPopupMenuWnd::PumpPendingMessages();
    EXPECT_EQ(nullptr, g_PopupMenuSite.GetTopMenu());
    return none;
}

TEST_F(VisitEditor, TheTimeDropDownsOfferNoNoneAndAPickedDayIsStoredWithItsTime)
{
    CSportTrack* trip = TwoVisitTrip(L"Picked");
    ASSERT_NE(nullptr, trip);
    trip->SetTimeZone(-60, true, L"W. Europe Standard Time");
    trip->FindCustomerVisits();
    CCustomerVisit acme = *trip->GetVisits().GetHead();
    // Both begin as true, so the test also fails if the action never gets to the fields.
    bool startNone = true, endNone = true;
    EXPECT_EQ(IDOK, RunEditor(trip, IdOf(m_acme),
                              [&](HWND dlg)
                              {
                                  startNone = DropOffersNoneAndPickNextDay(dlg, IDC_VISIT_START);
                                  // Both days are moved before OK. With the start alone moved, the
                                  // visit would begin 23 hours 40 minutes after its end.
                                  endNone = DropOffersNoneAndPickNextDay(dlg, IDC_VISIT_END);
                                  Press(dlg, IDOK);
                              }));
    EXPECT_FALSE(startNone);
    EXPECT_FALSE(endNone);
    CCustomerVisitEdit::VisitList list;
    ASSERT_TRUE(CCustomerVisitEdit::ReadVisitFile(CCustomerVisitEdit::VisitFilePath(trip), list));
    ASSERT_EQ(2u, list.size());
    // kSecond is in file time units, so a day can be added to the stored values directly. The time
    // of day must stay the same.
    const ULONGLONG day = 86400 * kSecond;
    EXPECT_EQ(FileTimeToU64(acme.start) + day, FileTimeToU64(list[0].start));
    EXPECT_EQ(FileTimeToU64(acme.end) + day, FileTimeToU64(list[0].end));
}

// A field left without a time must not be stored as 1601: a stored time it
// cannot show (beyond the calendar), or a calendar's "None" that reaches it.
TEST_F(VisitEditor, AFieldWithoutATimeIsRefusedAndTheStoredVisitKept)
{
    CSportTrack* trip = TwoVisitTrip(L"Far");
    ASSERT_NE(nullptr, trip);
    trip->FindCustomerVisits();
    CString path = CCustomerVisitEdit::VisitFilePath(trip);
    CCustomerVisitEdit::VisitList list;
    // This list of good visits is the base from which each case makes its own copy, so a case
    // spoils one time and the next starts afresh.
    CCustomerVisitEdit::AppendFoundVisits(trip->GetVisits(), list);
    ASSERT_EQ(2u, list.size());
    const struct
    {
        UINT field;
        bool farStored; // else "None" is chosen
    } cases[] = {{IDC_VISIT_START, true}, {IDC_VISIT_END, true}, {IDC_VISIT_END, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.field << " far " << c.farStored);
        CCustomerVisitEdit::VisitList stored = list;
        // The top bit puts the value beyond what Windows can turn into a calendar date, so the
        // field has no time from the moment the editor opens.
        if (c.farStored)
            (c.field == IDC_VISIT_START ? stored[0].start : stored[0].end).dwHighDateTime = 0x80000000;
        ASSERT_TRUE(CCustomerVisitEdit::WriteVisitFile(path, stored));
        const std::string before = ReadBytes(path);
        std::wstring message;
        bool openAfter = false;
        HWND focus = NULL, empty = NULL;
        INT_PTR result =
            RunEditor(trip, IdOf(m_acme),
                      [&](HWND dlg)
                      {
                          empty = ::GetDlgItem(dlg, c.field);
                          if (!c.farStored)
                          {
                              // Sends the field the message a calendar sends for its selection,
                              // with both ends null, without needing a "None" button to press.
                              CExtDatePickerWnd::SELECTION_NOTIFY_DATA none = {};
                              none.m_dtBegin.SetStatus(COleDateTime::null);
                              none.m_dtEnd.SetStatus(COleDateTime::null);
                              none.m_nFlags = 0x03;
                              ::SendMessageW(empty, CExtDatePickerWnd::g_nMsgSelectionNotification, (WPARAM)&none, 0);
                          }
                          // Must be waiting before OK is sent, because that call comes back only
                          // when the message box has been answered.
                          CDialogDriver box(AfxGetAppName(),
                                            [&](HWND b)
                                            {
                                                wchar_t text[256] = {};
                                                ::GetDlgItemTextW(b, 0xFFFF, text, 256);
                                                message = text;
                                                ::PostMessage(b, WM_COMMAND, IDOK, 0);
                                            });
                          ::SendMessageW(dlg, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
                          EXPECT_TRUE(box.Done());
                          openAfter = ::IsWindowVisible(dlg) != FALSE;
                          // Read while the editor is still open. The refusal is expected to put
                          // the focus on the field that has no time.
                          focus = ::GetFocus();
                          Press(dlg, IDCANCEL);
                      });
        EXPECT_EQ(IDCANCEL, result);
        EXPECT_EQ(L"Please choose the start and the end time of the visit.", message);
        EXPECT_TRUE(openAfter);
        EXPECT_EQ(empty, focus);
        // The out-of-range time must survive in the file exactly as stored, not be replaced by a
        // default.
        EXPECT_EQ(before, ReadBytes(path));
    }
}

TEST(VisitFile, IsOneLineOfJsonInTheAnsiCodePage)
{
    wchar_t temp[MAX_PATH] = {};
    ::GetTempPathW(MAX_PATH, temp);
    CString path = CString(temp) + L"zv-visit-file.txt";
    CCustomerVisitEdit::VisitList list(1);
    list[0].id = 12;
    // Three cases in one name: a quotation mark that JSON must escape, an accented letter that
    // code page 1252 has, and a character that it lacks.
    list[0].name = L"My \"Caf\x00E9\" \x4E2D";
    list[0].start = U64ToFileTime(132223104000000000ULL + 8 * 36000000000ULL); // 2020-01-01 08:00 UTC
    // 3600000000 units are 6 minutes, and 95 times 6 is 570 minutes, or 9 hours 30.
    list[0].end = U64ToFileTime(132223104000000000ULL + 95 * 3600000000ULL);   // 09:30
    ASSERT_TRUE(CCustomerVisitEdit::WriteVisitFile(path, list));
    // The expected bytes hold for this code page only: the accented letter becomes the single byte
    // E9 and the character without a match becomes "#".
    ASSERT_EQ(1252u, ::GetACP());
    // Each time is split into two 32-bit halves, written as decimal text. For the start, 30785657
    // * 4294967296 + 1999126528 = 132223392000000000, which is 08:00.
    EXPECT_EQ(
        std::string(" [  { \"bVisit\" : 1 , \"endHigh\" : \"30785670\" , \"endLow\" : \"164551680\" , \"id\" : 12 , "
                    "\"name\" : \"My \\\"Caf\xE9\\\" #\" , \"startHigh\" : \"30785657\" , \"startLow\" : "
                    "\"1999126528\" }  ] "),
        TripDetailTest::ReadBytes(path));

    // Forty visits are far beyond one line buffer and come back whole; a
    // shorter list then leaves no old bytes behind.
    CCustomerVisitEdit::VisitList many(40);
    for (int i = 0; i < 40; ++i)
    {
        many[i].id = 100 + i;
        many[i].name.Format(L"Customer number %d with a long name", i);
        // Entries 0, 3, 6 and so on up to 39 are not visited, 14 of the 40, so a flag that is lost
        // or shifted to a neighbour shows up.
        many[i].bVisit = i % 3 != 0;
        // Visits start 600 s apart and last 300 s. Entry 2, for example, runs from 1200 s to 1500
        // s after the base, so no two entries share a time.
        many[i].start = U64ToFileTime(kBaseTime + i * 600 * kSecond);
        many[i].end = U64ToFileTime(kBaseTime + (i * 600 + 300) * kSecond);
    }
    ASSERT_TRUE(CCustomerVisitEdit::WriteVisitFile(path, many));
    // Makes sure that the list is really long enough for the case being tested, should names or
    // format become shorter.
    ASSERT_GT(TripDetailTest::ReadBytes(path).size(), 4095u);
    CCustomerVisitEdit::VisitList back;
    ASSERT_TRUE(CCustomerVisitEdit::ReadVisitFile(path, back));
    ASSERT_EQ(40u, back.size());
    for (int i = 0; i < 40; ++i)
    {
        EXPECT_EQ(many[i].id, back[i].id);
        EXPECT_EQ(many[i].name, back[i].name);
        EXPECT_EQ(many[i].bVisit, back[i].bVisit);
        EXPECT_EQ(FileTimeToU64(many[i].start), FileTimeToU64(back[i].start));
        EXPECT_EQ(FileTimeToU64(many[i].end), FileTimeToU64(back[i].end));
    }
    ASSERT_TRUE(CCustomerVisitEdit::WriteVisitFile(path, list));
    std::string bytes = TripDetailTest::ReadBytes(path);
    EXPECT_EQ(0u, bytes.find(" [  { \"bVisit\" : 1 ,"));
    // The closing text is 5 characters long and find gives its first place. Had bytes of the
    // longer list remained, that place would be earlier than 5 from the end.
    EXPECT_EQ(bytes.size() - 5, bytes.find("}  ] "));
    ::DeleteFileW(path);
}

TEST_F(VisitEditor, TheEditButtonOfTheInformationPageOpensTheEditorForItsCustomer)
{
    CSportTrack* trip = TwoVisitTrip(L"Page");
    ASSERT_NE(nullptr, trip);
    CTestHost host(700, 500);
    CTrackInfoWeb page;
    ASSERT_TRUE(page.Create(NULL, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 600, 400), &host, IDC_TRIP_INFO_BROWSER));
    page.ShowTrack(trip);
    std::wstring name;
    // Made before the navigation, because the editor opens and closes while InjectNavigation is
    // still running.
    CDialogDriver driver(L"Customer Visit edit",
                         [&](HWND dlg)
                         {
                             name = Text(dlg, IDC_VISIT_NAME);
                             Press(dlg, IDOK);
                         });
    // Kept for comparison: after OK the page must come from another path.
    CString before = page.GetPagePath();
    // Empties the record, so the checks at the end see just what this click causes.
    zvweb::ClearRecord();
    CString address;
    address.Format(L"javascript:OnClick=editCustomerVisit('%d')", IdOf(m_beta));
    ASSERT_TRUE(zvweb::InjectNavigation(page.m_hWnd, address));
    EXPECT_TRUE(driver.Done());
    EXPECT_EQ(L"Beta", name);
    EXPECT_NE(before, page.GetPagePath()) << "OK rebuilds the page";
    // Stays false if the address was never recorded, so a navigation that did not happen fails the
    // test too. It must be cancelled, since the address is a message to the program and not a page
    // to load.
    bool cancelled = false;
    for (const zvweb::RecordEntry& e : zvweb::GetRecord())
        if (e.kind == zvweb::recNavigation && e.address == (LPCWSTR)address)
            cancelled = e.bCancelled;
    EXPECT_TRUE(cancelled);
    for (const zvweb::RecordEntry& e : zvweb::GetRecord())
        EXPECT_NE(zvweb::recCall, e.kind) << "no script runs (no alert box)";
    // The page is a child of host and is destroyed while both objects are still alive.
    page.DestroyWindow();
}
} // namespace
