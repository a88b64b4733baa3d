// The export wizard over two trips for every offered format, its failure
// and cancel paths, and the project-file import dialog.
#include "CmdMgr.h"
#include "CmdSeams.h"
#include "ExportWizard.h"
#include "FileOp.h"
#include "ImportNvmDlg.h"
#include "ModalDriver.h"
#include "RegOptions.h"
#include "TripHtmlExport.h"
#include "TripTestUtil.h"
#include "Wizards.h"

namespace
{

// The test's answer to the next Save As: a full path, or empty to cancel it. These globals outlive
// a single test, so one that clears g_viewBox has to set it back to true.
CString g_chosen;
bool g_viewBox = true; // the finish page's box left checked
// What the wizard last asked the Save As for, kept so that a test can compare it after the wizard
// has closed.
CString g_filter, g_defExt;
// Takes the place of the Save As dialog through SetExportSaveAs. A false return means that the
// user cancelled.
bool ChooseTarget(const CString& filter, const CString& defExt, CString& path)
{
    g_filter = filter;
    g_defExt = defExt;
    path = g_chosen;
    return !g_chosen.IsEmpty();
}

// The click is posted, not sent, so the driver's callback returns before the button acts; a sent
// Next or Finish would run its whole handler inside the callback. A dialog without the button is
// left alone.
void Post(HWND dialog, int id)
{
    if (HWND button = ::GetDlgItem(dialog, id))
        ::PostMessageW(button, BM_CLICK, 0, 0);
}

// Reads at most 127 characters; the zeroed buffer yields an empty string when nothing could be
// read.
CString LabelOf(CPropertyPage& page)
{
    wchar_t text[128] = {};
    ::GetDlgItemTextW(page.GetSafeHwnd(), 1339, text, 128);
    return text;
}

// Gives each export test two trips of the active user, a folder to write to and a Save As that
// answers from g_chosen.
class ExportTest : public WorkspaceTest
{
protected:
    void SetUp() override
    {
        // The base goes first because the lines below use m_dm and m_user. If an ASSERT here
        // fails, the test body is skipped but TearDown still runs.
        WorkspaceTest::SetUp();
        m_dm->m_pActiveUser = m_user;
        ASSERT_NE(MakeTrip(L"one", Straight(10, 0.5, 60, 30)), nullptr);
        ASSERT_NE(MakeTrip(L"two", Straight(10, 0.5, 60, 30, 86400)), nullptr);
        SetExportSaveAs(&ChooseTarget);
    }
    void TearDown() override
    {
        SetExportSaveAs(nullptr);
        WorkspaceTest::TearDown();
    }

    // Clicks the format's radio, checks every trip,
    // goes to the finish page, reads its text and presses Finish.
    INT_PTR Run(int formatRadio, CString& finishText, bool& boxShown, int& format)
    {
        // Results come back through the references. A run cancelled before the finish page leaves
        // finishText and boxShown as the caller passed them.
        CExportWizard wizard(L"Export");
        struTrackFilter all = {};
        m_user->FilterTracks(all, wizard.m_TrackList, true);
        wizard.InitPages();
        // Counts the clicks already posted, while GetActiveIndex tells whether the page change has
        // happened. Both are tested because the callback can run again before a posted Next is
        // handled.
        int stage = 0;
        // Set up before DoModal, which blocks until the wizard closes. The callback returns false
        // to be called again and true once its last click is posted.
        CModalDriver driver(
            [&]
            {
                if (!wizard.GetSafeHwnd() || !wizard.IsDelayedInitDone())
                    return false;
                // The track export shows its own failure box.
                if (HWND box = FindThreadDialog(L"Failed to export", wizard.m_hWnd))
                {
                    // The stage stays as it is, so the walk goes on where it was once the box is
                    // gone.
                    Post(box, IDOK);
                    return false;
                }
                if (stage == 0)
                {
                    EXPECT_EQ(wizard.m_welcome.IsDlgButtonChecked(1346), BST_CHECKED) << "format 0 preselected";
                    ::SendMessageW(::GetDlgItem(wizard.m_welcome.m_hWnd, formatRadio), BM_CLICK, 0, 0);
                    Post(wizard.m_hWnd, ID_WIZNEXT);
                    stage = 1;
                }
                else if (stage == 1 && wizard.GetActiveIndex() == 1)
                {
                    HWND page = wizard.m_tracks.m_hWnd;
                    EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(page, 1264))) << "no clear-log box on export";
                    // FromHandlePermanent finds only windows attached to a lasting MFC object, so
                    // null would mean that the page left a plain control unwrapped.
                    for (int id : {1260, 1264})
                        EXPECT_NE(CWnd::FromHandlePermanent(::GetDlgItem(page, id)), nullptr)
                            << "toolkit control " << id;
                    // Sets the flags directly instead of clicking rows; the size comes from m_Rows
                    // so that every row has its flag.
                    wizard.m_tracks.m_Checked.assign(wizard.m_tracks.m_Rows.size(), true);
                    Post(wizard.m_hWnd, ID_WIZNEXT);
                    stage = 2;
                }
                else if (stage == 2 && wizard.GetActiveIndex() == 2)
                {
                    finishText = LabelOf(wizard.m_finish);
                    // The click toggles the box, so this unchecks it only because it starts
                    // checked. It is sent, not posted, to take effect before Finish, and it goes
                    // out even when the box is hidden.
                    if (!g_viewBox)
                        ::SendMessageW(::GetDlgItem(wizard.m_finish.m_hWnd, 1274), BM_CLICK, 0, 0);
                    boxShown = ::IsWindowVisible(::GetDlgItem(wizard.m_finish.m_hWnd, 1274)) != FALSE;
                    Post(wizard.m_hWnd, ID_WIZFINISH);
                    return true;
                }
                return false;
            });
        INT_PTR result = wizard.DoModal();
        format = wizard.m_welcome.m_nFormat;
        // A cancelled Save As ends the wizard before the finish page, so the driver is not
        // required to have completed its steps.
        if (result != IDCANCEL)
        {
            EXPECT_TRUE(driver.Done());
        }
        return result;
    }

    TempFolder m_out;
};

TEST_F(ExportTest, EveryOfferedFormatWritesItsFileAndSaysSo)
{
    // Each row pairs a radio button with the format it must select and the filter and extension
    // the Save As must receive: 1268, for example, must give format 3 and write trips.gpx.
    struct
    {
        int radio;
        int format;
        const wchar_t* filter;
        const wchar_t* ext;
    } cases[] = {
        {1267, 2, L"Google Earth KMZ File (*.kmz)|*.kmz||", L"kmz"},
        {1268, 3, L"GPX File(*.gpx)|*.gpx||", L"gpx"},
        {1269, 4, L"NMEA0183 File(*.nmea)|*.nmea||", L"nmea"},
        {1270, 5, L"KML File(*.kml)|*.kml||", L"kml"},
        {1271, 6, L"Excel File(*.csv)|*.csv||", L"csv"},
    };
    // Nothing is associated with .kmz here: the shell would show its own box.
    g_viewBox = false;
    for (auto& c : cases)
    {
        g_chosen = m_out.Path() + L"\\trips." + c.ext;
        CString text;
        bool box = false;
        int format = -1;
        Run(c.radio, text, box, format);
        EXPECT_EQ(format, c.format);
        EXPECT_EQ(g_filter, CString(c.filter));
        EXPECT_EQ(g_defExt, CString(c.ext));
        EXPECT_NE(GetFileAttributesW(g_chosen), INVALID_FILE_ATTRIBUTES) << c.ext;
        EXPECT_EQ(text, CString(L"The file is exported successfully!")) << c.ext;
        // Only the first row has format 2, so the box has to be hidden for the other four.
        EXPECT_EQ(box, c.format == 2) << "the view box only for KMZ";
    }
    // Reached even after a mismatch above, since EXPECT does not leave the test.
    g_viewBox = true;
}

TEST_F(ExportTest, AnUnwritableTargetSaysItFailedAndACancelledSaveAsWritesNothing)
{
    // The folder "missing" is not created, so the file cannot be opened for writing.
    g_chosen = m_out.Path() + L"\\missing\\trips.gpx";
    CString text;
    bool box = true;
    int format = -1;
    Run(1268, text, box, format);
    EXPECT_EQ(text, CString(L"The file could not be exported."));
    EXPECT_EQ(GetFileAttributesW(g_chosen), INVALID_FILE_ATTRIBUTES);

    // An empty choice makes ChooseTarget return false. The text still holds the earlier failure
    // message, so only the result is checked.
    g_chosen.Empty();
    EXPECT_EQ(Run(1268, text, box, format), IDCANCEL);
}

// "open" for .kmz (in the classes root of the test prefix) runs the recorder,
// as the shell runs an associated program; removed again at the end.
class ShellAssociation
{
public:
    explicit ShellAssociation(const CString& log) : m_log(log)
    {
        CString command;
        // The doubled percent sign leaves a literal "%1" in the command, which the shell replaces
        // with the opened file's path. The quotes keep paths with spaces in one piece.
        command.Format(L"\"%s\" \"%s\" \"%%1\"", ZV_OPEN_RECORDER, log.GetString());
        // The extension's key names a class, and the class's shell\open\command key holds the
        // command line. An old log is deleted afterwards so that it cannot pass for a new
        // recording.
        SetDefault(L".kmz", L"ZvTestKmzFile");
        SetDefault(L"ZvTestKmzFile\\shell\\open\\command", command);
        ::DeleteFileW(m_log);
    }
    ~ShellAssociation()
    {
        ::RegDeleteTreeW(HKEY_CLASSES_ROOT, L"ZvTestKmzFile");
        ::RegDeleteTreeW(HKEY_CLASSES_ROOT, L".kmz");
        ::DeleteFileW(m_log);
    }
    // What the recorder got, waiting up to two seconds for it to run.
    std::string Recorded() const
    {
        std::string text;
        // The first try does not wait and the other 39 wait 50 ms each, 1.95 s in all. A case that
        // expects nothing to open uses up the whole wait. A missing or still empty file counts as
        // not yet written.
        for (int i = 0; i < 40 && text.empty(); ++i)
        {
            if (i)
                ::Sleep(50);
            FILE* f = _wfopen(m_log, L"rb");
            if (!f)
                continue;
            char buf[1024];
            size_t n = fread(buf, 1, sizeof buf, f);
            fclose(f);
            text.assign(buf, n);
        }
        return text;
    }

private:
    // A null value name writes the key's default value, and missing parent keys are created on the
    // way. The size is in bytes and includes the terminator: the 13 characters of ZvTestKmzFile
    // make 28.
    static void SetDefault(const wchar_t* key, const CString& value)
    {
        HKEY h = nullptr;
        ::RegCreateKeyExW(HKEY_CLASSES_ROOT, key, 0, nullptr, 0, KEY_WRITE, nullptr, &h, nullptr);
        ::RegSetValueExW(h, nullptr, 0, REG_SZ, (const BYTE*)value.GetString(), (value.GetLength() + 1) * 2);
        ::RegCloseKey(h);
    }
    CString m_log;
};

std::string Narrow(const CString& s)
{
    std::string out;
    for (int i = 0; i < s.GetLength(); ++i)
        out += (char)s[i]; // the test's paths are ASCII
    return out;
}

TEST_F(ExportTest, KmzWithTheViewBoxCheckedOpensTheFileAndOtherwiseNothingIsOpened)
{
    // A local object, so the registry keys are removed even when an ASSERT below leaves the test
    // early.
    ShellAssociation open(m_out.Path() + L"\\opened.txt");
    CString log = m_out.Path() + L"\\cmdLog.cmd";
    CCmdMgr::GetInstance()->SetLogFiles(log, nullptr, 0, 0);
    struct
    {
        int radio;
        bool viewBox;
        const wchar_t* ext;
        // The second row shows that the unchecked box prevents opening, the third that a checked
        // setting has no effect on a format other than KMZ.
        bool opened;
    } cases[] = {{1267, true, L"kmz", true}, {1267, false, L"kmz", false}, {1268, true, L"gpx", false}};
    for (auto& c : cases)
    {
        g_chosen = m_out.Path() + L"\\view." + c.ext;
        g_viewBox = c.viewBox;
        CString text;
        bool box = false;
        int format = -1;
        Run(c.radio, text, box, format);
        // Waits for the recorder, which ends the path with a newline. Its file is deleted after
        // each case; otherwise the second case would read the first one's path.
        std::string recorded = open.Recorded();
        EXPECT_EQ(recorded, c.opened ? Narrow(g_chosen) + "\n" : std::string()) << Narrow(g_chosen);
        ::DeleteFileW(m_out.Path() + L"\\opened.txt");
    }
    g_viewBox = true;
    // Turns the command manager away from the log before it is read here and before its folder
    // goes.
    CCmdMgr::GetInstance()->SetLogFiles(L"", nullptr, 0, 0);
    FILE* f = _wfopen(log, L"rb");
    ASSERT_NE(f, nullptr);
    std::wstring text;
    wchar_t unit;
    // The log is read as UTF-16, one two-byte unit at a time, matching wchar_t on Windows.
    while (fread(&unit, 2, 1, f) == 1)
        text += unit;
    fclose(f);
    auto count = [&](const wchar_t* name)
    {
        int n = 0;
        for (size_t at = text.find(name); at != std::wstring::npos; at = text.find(name, at + 1))
            ++n;
        return n;
    };
    // Each export logged itself once, with both trips.
    EXPECT_EQ(count(L"exportKMZ( {"), 2);
    // Of the three runs, two were KMZ and one GPX, and they log under different command names; the
    // id list appears in all three.
    EXPECT_EQ(count(L"exportTrack( {"), 1);
    EXPECT_EQ(count(L"\"ext\" : \"gpx\""), 1);
    EXPECT_EQ(count(L"\"exportTrackIdList\" :  [ 1 , 1 ]"), 3) << CString(text.c_str()).GetString();
}

TEST(ExportFilterTest, HtmlFormatsOfferBothExtensionsAndOthersAreRefused)
{
    CString filter, ext;
    EXPECT_TRUE(GetExportFilter(EXPORT_FULL_HTML, filter, ext));
    EXPECT_EQ(ext, CString(L"htm html"));
    EXPECT_NE(filter.Find(L"(*.htm; *.html)|*.htm||"), -1);
    EXPECT_TRUE(GetExportFilter(EXPORT_MHT, filter, ext));
    EXPECT_EQ(ext, CString(L"mht"));
    // The values just above the csv's 6 and just below 0 must both be refused.
    EXPECT_FALSE(GetExportFilter(7, filter, ext));
    EXPECT_FALSE(GetExportFilter(-1, filter, ext));
}

class NvmDialogTest : public WorkspaceTest
{
protected:
    // Picks the user and type items, then presses the button.
    void Run(int userItem, int typeItem, int button)
    {
        CImportNvmDlg dialog;
        CModalDriver driver(
            [&]
            {
                // CB_SETCURSEL sends the dialog no selection-change notice, so the choice counts
                // only if the dialog reads its combo boxes when the button is pressed.
                if (!dialog.GetSafeHwnd() || !dialog.IsWindowVisible())
                    return false;
                ::SendDlgItemMessageW(dialog.m_hWnd, 1077, CB_SETCURSEL, userItem, 0);
                ::SendDlgItemMessageW(dialog.m_hWnd, 1075, CB_SETCURSEL, typeItem, 0);
                Post(dialog.m_hWnd, button);
                return true;
            });
        // DoModal returns the id of the button that closed the dialog, which proves that the
        // intended one did.
        EXPECT_EQ(dialog.DoModal(), button);
    }
};

TEST_F(NvmDialogTest, OkStoresTheUserAndTypeAndCancelStoresNothing)
{
    CSportUser* second = m_dm->AddNewUser(L"Second");
    ASSERT_NE(second, nullptr);
    // Starts with the second user active, so that picking item 0, the fixture's user, has a
    // visible effect.
    m_dm->m_pActiveUser = second;
    second->SetActive(true);
    m_user->SetActive(false);
    SetDefaultSportTypeSetting(0);

    // Makes the same choices as the OK run below, so the button alone accounts for the different
    // outcome.
    Run(0, 2, IDCANCEL);
    EXPECT_EQ(m_dm->m_pActiveUser, second);
    EXPECT_EQ(GetDefaultSportTypeSetting(), 0);

    Run(0, 2, IDOK);
    EXPECT_EQ(m_dm->m_pActiveUser, m_user);
    EXPECT_EQ(m_user->GetField(L"ActiveUser"), CString(L"1"));
    EXPECT_EQ(second->GetField(L"ActiveUser"), CString(L"0"));
    EXPECT_EQ(GetDefaultSportTypeSetting(), 2) << "Commute";
}

// Next without a radio exports format 0: the preview page comes before the
// finish page, each showing makes a folder of its own and none is deleted;
// the page is written at the chosen path, ".html" as well as ".htm".
TEST_F(ExportTest, NextWithoutARadioPreviewsAndExportsFullHtmlAndKeepsEveryPreviewFolder)
{
    InstallTripHtmlExporter();
    for (const wchar_t* ext : {L"htm", L"html"})
    {
        SCOPED_TRACE(CStringA(ext).GetString());
        g_chosen = m_out.Path() + L"\\trips." + ext;
        CExportWizard wizard(L"Export");
        struTrackFilter all = {};
        m_user->FilterTracks(all, wizard.m_TrackList, true);
        wizard.InitPages();
        std::vector<CString> folders;
        CString finishText;
        int stage = 0;
        // Same scheme as ExportTest::Run, with one page more: 1 is the trips, 2 the preview, 3 the
        // finish page. A stage whose page is not up yet returns before the increment and is tried
        // again.
        CModalDriver driver(
            [&]
            {
                if (!wizard.GetSafeHwnd() || !wizard.IsDelayedInitDone())
                    return false;
                int page = wizard.GetActiveIndex();
                switch (stage)
                {
                case 0:
                    // No radio is clicked, so the preselected format 0 is the one exported.
                    Post(wizard.m_hWnd, ID_WIZNEXT);
                    break;
                case 1:
                    if (page != 1)
                        return false;
                    wizard.m_tracks.m_Checked.assign(wizard.m_tracks.m_Rows.size(), true);
                    Post(wizard.m_hWnd, ID_WIZNEXT);
                    break;
                case 2:
                    if (page != 2)
                        return false;
                    EXPECT_EQ(wizard.GetActivePage(), &wizard.m_preview);
                    // Shown twice (Back is swallowed, so as a second
                    // activation): a second folder; the first stays as it is.
                    folders.push_back(wizard.m_preview.GetPreviewFolder());
                    // Leaves a mark in the first folder that would be lost if the second showing
                    // deleted or rebuilt it. The handle is closed at once, since an open one could
                    // itself block a deletion.
                    CloseHandle(
                        CreateFileW(folders[0] + L"\\mine.txt", GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr));
                    wizard.m_preview.OnSetActive();
                    folders.push_back(wizard.m_preview.GetPreviewFolder());
                    EXPECT_EQ(folders[1] + L"\\preview.htm", wizard.m_preview.GetPreviewPage());
                    EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(wizard.m_preview.GetPreviewPage()));
                    Post(wizard.m_hWnd, ID_WIZNEXT);
                    break;
                default:
                    if (page != 3)
                        return false;
                    finishText = LabelOf(wizard.m_finish);
                    Post(wizard.m_hWnd, ID_WIZFINISH);
                    return true;
                }
                ++stage;
                return false;
            });
        wizard.DoModal();
        EXPECT_TRUE(driver.Done());
        EXPECT_EQ(EXPORT_FULL_HTML, wizard.m_welcome.m_nFormat);
        EXPECT_NE(-1, g_filter.Find(L"(*.htm; *.html)|*.htm||"));
        // An ASSERT, because the lines below index both entries.
        ASSERT_EQ(2u, folders.size());
        EXPECT_NE(folders[0], folders[1]);
        for (const CString& folder : folders)
            EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(folder + L"\\preview.htm")) << folder.GetString();
        EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(folders[0] + L"\\mine.txt"));
        EXPECT_EQ(finishText, CString(L"The file is exported successfully!"));
        EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(g_chosen));
        // Both trips.htm and trips.html keep their side files in trips.files. It is deleted after
        // each pass so that the second cannot succeed on what the first left behind.
        EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(m_out.Path() + L"\\trips.files\\web"));
        ::DeleteFileW(g_chosen);
        FileOpDeleteFolder(m_out.Path() + L"\\trips.files", TRUE);
    }
    // Takes the exporter out again so that it does not stay installed for later tests.
    SetTripHtmlExporter(nullptr);
}

// The wizard shows the trips it is handed, in their order: the main
// frame's list is the one used.
TEST_F(ExportTest, TheWizardShowsTheTripsItIsHanded)
{
    utList_C<CSportTrack> given;
    struTrackFilter all = {};
    m_user->FilterTracks(all, given, true);
    ASSERT_EQ(2, given.GetCount());
    // Turns the order one, two into two, one. A wizard that fetched the trips itself would show
    // them in the filter's order and fail.
    CSportTrack* first = given.RemoveHead();
    given.AddTail(first); // the second trip first
    std::vector<CSportTrack*> rows;
    // Next may be posted only once: a second click waiting in the queue could leave the trips page
    // before its rows are read.
    bool nextPosted = false;
    CModalDriver driver(
        [&]
        {
            // RunExportWizard creates the wizard itself, so the test has to look for it among the
            // thread's windows. The callback captures nothing, as a Windows callback must, and
            // hands the pointer back through the LPARAM; returning FALSE ends the search.
            CExportWizard* wizard = nullptr;
            ::EnumThreadWindows(
                ::GetCurrentThreadId(),
                [](HWND h, LPARAM out) -> BOOL
                {
                    auto* found = dynamic_cast<CExportWizard*>(CWnd::FromHandlePermanent(h));
                    if (found)
                        *reinterpret_cast<CExportWizard**>(out) = found;
                    return found == nullptr;
                },
                (LPARAM)&wizard);
            if (wizard == nullptr || !wizard->IsDelayedInitDone())
                return false;
            if (wizard->GetActiveIndex() == 0)
            {
                if (!nextPosted)
                    Post(wizard->m_hWnd, ID_WIZNEXT);
                nextPosted = true;
                return false;
            }
            // Copies the rows while the wizard is still open, then cancels it, so nothing is
            // exported.
            rows = wizard->m_tracks.m_Rows;
            ::PostMessageW(wizard->m_hWnd, WM_COMMAND, IDCANCEL, 0);
            return true;
        });
    RunExportWizard(nullptr, L"Export", given);
    EXPECT_TRUE(driver.Done());
    // Guards the two index accesses below.
    ASSERT_EQ(2u, rows.size());
    EXPECT_EQ(given.GetHead(), rows[0]);
    EXPECT_EQ(first, rows[1]);
}

} // namespace
