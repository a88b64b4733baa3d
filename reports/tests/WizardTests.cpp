// The download wizard driven as a user would: a logger mounted as a drive
// (a folder given as the only drive, or the fake drive R:), a serial download
// through a fake device shell or from the simulated logger, with Next,
// Finish, Cancel and the clear-log question.
#include <functional>

#include "DevClock.h"
#include "GPSCmdObj.h"
#include "ImportWizard.h"
#include "LogRecords.h"
#include "ModalDriver.h"
#include "NotifyCenter.h"
#include "ProjectMgr.h"
#include "RegOptions.h"
#include "SportUser.h"
#include "ThreeDrives.h"
#include "TripTestUtil.h"

namespace
{

// Runs the real import wizard modally while a step function, called again and again inside its
// loop, presses the buttons; most tests are thus small state machines that end when the step
// answers true. The trips come from log files under a folder or drive, from a scripted
// ReadUserLog, or from the simulated logger. Run waits until the wizard is ready, RunAfterNext
// adds the first Next, and RunFromList waits for the list page. Device shell, message box and
// drive list are global hooks that SetUp installs and TearDown clears.
const int32_t kT0 = 1714552200; // 2024-05-01 08:30:00 UTC

// Nine points north about 0.55 km apart, or three 0.3 km apart.
std::string LogBytes(bool longDrive, int32_t start)
{
    // The log opens with one 'R' record; the points follow 30 s apart. The long drive has 8 gaps
    // of 0.005 degree, about 4.4 km, and the short one 2 gaps of 0.0027 degree, about 0.6 km, too
    // little for a trip.
    std::string s = Rec('R', 0, 0, 0, 0);
    int n = longDrive ? 9 : 3;
    for (int i = 0; i < n; ++i)
        s += Rec('P', 47.5 + i * (longDrive ? 0.005 : 0.0027), 8.25, start + i * 30);
    return s;
}

// An existing file is replaced, so a logger can be written again to the same root.
void WriteBytes(const CString& path, const std::string& bytes)
{
    HANDLE h = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD n = 0;
    ::WriteFile(h, bytes.data(), (DWORD)bytes.size(), &n, nullptr);
    CloseHandle(h);
}

bool Exists(const CString& path)
{
    return GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES;
}

// A mounted logger at root (ending in '\\'): its Device.sys names the model,
// 8-bit or UTF-16LE with its mark, and the log holds a long drive (A.BIN) and
// a short one (B.BIN).
void WriteLogger(const CString& root, const char* model, bool utf16, int32_t start)
{
    // Parents come first, since CreateDirectoryW creates one level only.
    for (const wchar_t* folder : {L"CONFIG", L"SESSION", L"SESSION\\GPSLog"})
        CreateDirectoryW(root + folder, nullptr);
    std::string sys = std::string(model) + " for identification\r\n";
    if (utf16)
    {
        // Writes the mark FF FE, then each character followed by a zero byte. This is valid
        // UTF-16LE only for ASCII text, so the model name must be ASCII.
        std::string wide = "\xFF\xFE";
        for (char c : sys)
            wide += std::string(1, c) + '\0';
        sys = wide;
    }
    WriteBytes(root + L"CONFIG\\Device.sys", sys);
    WriteBytes(root + L"SESSION\\GPSLog\\A.BIN", LogBytes(true, start));
    WriteBytes(root + L"SESSION\\GPSLog\\B.BIN", LogBytes(false, start + 7200));
}

// Empties a folder or drive root (ending in '\\').
void EmptyFolder(const CString& folder)
{
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW(folder + L"*", &fd);
    // A folder that is missing, or a root with nothing in it, leaves nothing to do.
    if (h == INVALID_HANDLE_VALUE)
        return;
    do
    {
        CString name = fd.cFileName;
        // Without this the recursion would re-enter the same folder or climb to its parent.
        if (name == L"." || name == L"..")
            continue;
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        {
            // RemoveDirectoryW removes only empty folders, so the contents go first.
            EmptyFolder(folder + name + L"\\");
            RemoveDirectoryW(folder + name);
        }
        else
            DeleteFileW(folder + name);
    } while (FindNextFileW(h, &fd));
    FindClose(h);
}

// The root source is a plain function pointer, so a test passes its folder through this global.
// The path must end in a backslash because names are appended directly.
CString g_root;
std::vector<CString> OnlyRoot()
{
    return {g_root};
}
// The fixture's default: with no drive to find, the wizard takes the serial download and real
// drives cannot influence the test.
std::vector<CString> NoDrive()
{
    return {};
}

// Posted: a click that opens a modal box must not run inside the driver's
// step, which is not re-entered.
void Click(HWND dialog, int id)
{
    // A button that is not there is ignored, so the step must judge success by what the wizard
    // does next.
    HWND button = ::GetDlgItem(dialog, id);
    if (button)
        ::PostMessageW(button, BM_CLICK, 0, 0);
}

// A device shell whose log download the test scripts.
struct ScriptedShell : IGPSShellSeam
{
    // Must be set before a serial download starts, because calling an empty std::function throws.
    // It runs on the download worker, not on the thread of the wizard.
    std::function<int(void*, utString_C&, unsigned char (*)(int, const wchar_t*, void*), void*, int&)> read;
    int calls = 0;
    int comPort = 0;
    int GetOption(const wchar_t* name, int def) override
    {
        // With scanning off, only the port given by GPSComPort counts.
        if (wcscmp(name, L"GPSAutoScan") == 0)
            return 0;
        if (wcscmp(name, L"GPSComPort") == 0)
            return comPort; // 0, no port: the password check never reaches a device
        return def;
    }
    void SetOption(const wchar_t*, int) override {}
    void SaveLogOptionRows(const GPSLogOptionRow_S*) override {}
    void RefreshDisplayTimeZone() override {}
    bool HasCurrentUser() override { return true; }
    int ReadUserLog(void* lines, utString_C& file, unsigned char, int, unsigned char (*fn)(int, const wchar_t*, void*),
                    void* data, int, int& deviceError) override
    {
        // Counted before the script runs, so a script sees 1 on its first attempt and can behave
        // differently on the second.
        ++calls;
        return read(lines, file, fn, data, deviceError);
    }
};

std::vector<int> g_deviceBoxes;
std::vector<DWORD> g_deviceBoxThreads;
// Answers OK at once, so no real box blocks the worker. The thread id is kept so that a test can
// tell who asked for the box.
int RecordDeviceBox(const wchar_t*, UINT, int textId)
{
    g_deviceBoxes.push_back(textId);
    g_deviceBoxThreads.push_back(GetCurrentThreadId());
    return IDOK;
}

class WizardTest : public WorkspaceTest
{
protected:
    void SetUp() override
    {
        WorkspaceTest::SetUp();
        m_user->SetActive(true);
        m_dm->m_pActiveUser = m_user;
        SetFilterOutNoSpeedSetting(false);
        // The tests expect imported trips to carry this type.
        SetDefaultSportTypeSetting(2);
        // The shell is handed over by address and is a member of the fixture, so TearDown must
        // withdraw it before the fixture is destroyed.
        CGPSCmdObj::SetSeams(&m_shell, nullptr, nullptr);
        SetDeviceMessageBox(&RecordDeviceBox);
        g_deviceBoxes.clear();
        g_deviceBoxThreads.clear();
        SetLoggerRootSource(&NoDrive);
    }
    void TearDown() override
    {
        SetLoggerRootSource(nullptr);
        SetDeviceMessageBox(nullptr);
        CGPSCmdObj::SetSeams(nullptr, nullptr, nullptr);
        WorkspaceTest::TearDown();
    }

    // Runs the wizard; step(sheet) is called every 30 ms inside its modal
    // loops until it answers true.
    void Run(CImportWizard& wizard, const std::function<bool(CImportWizard&)>& step)
    {
        wizard.InitPages();
        // Must exist before DoModal, which returns only when the wizard has closed.
        CModalDriver driver(
            [&]
            {
                // Early turns are skipped: the window may not exist yet, or its delayed
                // initialisation may still be pending, and a click would come too soon.
                if (!wizard.GetSafeHwnd() || !wizard.IsDelayedInitDone())
                    return false;
                return step(wizard);
            });
        wizard.DoModal();
        // Shows that the step reached its end, and not that the wizard closed halfway through the
        // script.
        EXPECT_TRUE(driver.Done());
    }

    // Runs the wizard with Next pressed on its first page; atList(sheet) is
    // called once when the list page shows, then after(sheet) on every turn
    // until it answers true. The rows the list showed.
    size_t RunFromList(CImportWizard& wizard, const std::function<void(CImportWizard&)>& atList,
                       const std::function<bool(CImportWizard&)>& after)
    {
        // Stays 0 if the list page never appears, so a test that compares the row count also
        // notices that.
        size_t rows = 0;
        bool listed = false;
        RunAfterNext(wizard,
                     [&](CImportWizard& w)
                     {
                         if (listed)
                             return after(w);
                         // Index 0 is the first page and 2 the list page.
                         if (w.GetActiveIndex() != 2)
                             return false;
                         listed = true;
                         rows = w.m_select.m_Rows.Rows().size();
                         atList(w);
                         // Never the last turn, even when atList pressed Finish: the driver goes
                         // on so that after can deal with the boxes that follow.
                         return false;
                     });
        return rows;
    }

    // Runs the wizard with Next pressed on its first page; step(sheet) is
    // called on every turn after that until it answers true.
    void RunAfterNext(CImportWizard& wizard, const std::function<bool(CImportWizard&)>& step)
    {
        bool pressed = false;
        Run(wizard,
            [&](CImportWizard& w)
            {
                if (pressed)
                    return step(w);
                // The click is only posted, so step starts on the next turn, when the wizard has
                // had a chance to handle it.
                Click(w.m_hWnd, ID_WIZNEXT);
                pressed = true;
                return false;
            });
    }

    // Answers the box that asks whether to clear the logger; false while it is not shown.
    static bool AnswerClearAll(CImportWizard& w, int button)
    {
        // The box is found by part of its text among the thread's dialogs. Answering false makes
        // the driver look again on the next turn.
        HWND box = FindThreadDialog(L"clear all data", w.m_hWnd);
        if (!box)
            return false;
        Click(box, button);
        return true;
    }

    ScriptedShell m_shell;
};

TEST_F(WizardTest, TheWizardOpensCentredOverTheWindowItBelongsTo)
{
    HWND host = ::CreateWindowExW(0, L"STATIC", L"main", WS_POPUP | WS_VISIBLE, 500, 400, 700, 500, NULL, NULL,
                                  ::GetModuleHandleW(NULL), NULL);
    CImportWizard wizard(L"Download Trips From Device", CWnd::FromHandle(host));
    CRect shown;
    Run(wizard,
        [&](CImportWizard& w)
        {
            w.GetWindowRect(&shown);
            Click(w.m_hWnd, IDCANCEL);
            return true;
        });
    // The host spans 500 to 1200 and 400 to 900, so its centre is (850, 650). The tolerance of 1
    // covers rounding when the wizard's size is odd.
    EXPECT_NEAR(shown.CenterPoint().x, 850, 1);
    EXPECT_NEAR(shown.CenterPoint().y, 650, 1);
    ::DestroyWindow(host);
}

TEST_F(WizardTest, AMountedLoggerListsItsLogFilesAndFinishImportsAndClearsThem)
{
    for (bool utf16 : {false, true})
    {
        TempFolder drive;
        g_root = drive.Path() + L"\\";
        // The second round starts a day later, so its trip does not coincide with the one already
        // imported.
        WriteLogger(g_root, "FR-5200SR", utf16, kT0 + (utf16 ? 86400 : 0));
        SetLoggerRootSource(&OnlyRoot);
        int tripsBefore = m_user->GetTrackCount();

        CImportWizard wizard(L"Download Trips From Device");
        size_t rows = RunFromList(
            wizard,
            [&](CImportWizard& w)
            {
                EXPECT_TRUE(w.m_select.m_Rows.IsFileMode());
                EXPECT_EQ(w.m_select.m_grid.GetListColumnCount(), 3);
                EXPECT_EQ(w.m_select.m_grid.GetRowText(0, 1), L"A.BIN") << "bare file names";
                ::SendMessageW(::GetDlgItem(w.m_select.m_hWnd, 1264), BM_SETCHECK, BST_CHECKED, 0);
                ::SendMessageW(w.m_hWnd, WM_COMMAND, ID_WIZBACK, 0);
                // Back is sent, not posted, so the page index can be checked at once.
                EXPECT_EQ(w.GetActiveIndex(), 2) << "Back does nothing";
                Click(w.m_hWnd, ID_WIZFINISH);
            },
            [&](CImportWizard& w) { return AnswerClearAll(w, IDYES); });
        EXPECT_EQ(rows, 2u) << "one row per log file";
        EXPECT_EQ(m_shell.calls, 0) << "no serial download";
        // Both files are listed, but only A.BIN is long enough to become a trip.
        ASSERT_EQ(wizard.m_Outcome.tracks.size(), 1u) << "the short file makes no trip";
        EXPECT_EQ(m_user->GetTrackCount(), tripsBefore + 1);
        EXPECT_EQ(wizard.m_Outcome.tracks[0]->GetSportType(), 2);
        EXPECT_FALSE(wizard.m_Outcome.tracks[0]->GetTrackFile().IsEmpty());
        CImportedSpan span;
        EXPECT_TRUE(wizard.GetImportedSpan(span));
        // Clearing removes both log files, including the one that gave no trip, but leaves the
        // device's own Device.sys alone.
        EXPECT_FALSE(Exists(g_root + L"SESSION\\GPSLog\\A.BIN")) << "cleared after the saved import";
        EXPECT_FALSE(Exists(g_root + L"SESSION\\GPSLog\\B.BIN"));
        EXPECT_TRUE(Exists(g_root + L"CONFIG\\Device.sys"));
    }
}

// The trip information shows the trip selected after an import with its
// odometer: it is stored before the selection is announced.
TEST_F(WizardTest, TheSelectedImportedTripHasItsOdometerWhenAnnounced)
{
    TempFolder drive;
    g_root = drive.Path() + L"\\";
    WriteLogger(g_root, "FR-5200SR", false, kT0);
    SetLoggerRootSource(&OnlyRoot);
    struct Seen_S
    {
        // -1 marks values that were never announced, which an odometer beginning at 0 could not
        // show.
        double begin = -1, end = -1;
        // Static because the notification centre takes a plain function; the Seen_S to fill
        // arrives as the user pointer.
        static void On(int, int code, void* data, void* user)
        {
            // The data is a pointer to the trip pointer, and either may be null, for instance when
            // nothing is selected.
            CSportTrack* trip = code == NC_TRACK_SELECTED && data ? *static_cast<CSportTrack**>(data) : nullptr;
            if (trip == nullptr)
                return;
            // The values are copied during the notification. Reading them after the import would
            // also pass if the odometer had been stored too late.
            static_cast<Seen_S*>(user)->begin = trip->GetBeginMileageAuto();
            static_cast<Seen_S*>(user)->end = trip->GetEndMileageAuto();
        }
    } seen;
    const int listener = CNotifyCenter::GetInstance()->Register(&Seen_S::On, &seen);
    CImportWizard wizard(L"Download Trips From Device");
    int stage = 0;
    Run(wizard,
        [&](CImportWizard& w)
        {
            if (stage == 0)
                Click(w.m_hWnd, ID_WIZNEXT), stage = 1;
            else if (stage == 1 && w.GetActiveIndex() == 2)
            {
                Click(w.m_hWnd, ID_WIZFINISH);
                return true;
            }
            return false;
        });
    // The listener points at a local variable, so it must go before the test returns.
    CNotifyCenter::GetInstance()->Unregister(listener);
    ASSERT_EQ(wizard.m_Outcome.tracks.size(), 1u);
    const double km = wizard.m_Outcome.tracks[0]->GetTotalDistance();
    EXPECT_GT(km, 1.0);
    EXPECT_NEAR(seen.begin, 0.0, 0.001);
    // The trip is the first one, so the odometer begins at 0 and ends at the length of the trip.
    EXPECT_NEAR(seen.end, km, 0.05);
}

// The logger found by the real drive scan: R: holds it, S: a logger of
// another model. Yes to the clear question deletes R:'s log only after the
// trips were saved; with the workspace's store held by another program the
// log stays and a box says so; No keeps it.
TEST_F(WizardTest, ALoggerOnDriveRLosesItsLogOnlyWhenTheTripsWereSaved)
{
    // A null source brings back the real drive scan in place of the fixture's empty list.
    SetLoggerRootSource(nullptr);
    struct Case_S
    {
        const char* name;
        bool yes;
        bool saveFails;
    };
    for (const Case_S& c :
         {Case_S{"yes, saved", true, false}, Case_S{"yes, the save fails", true, true}, Case_S{"no", false, false}})
    {
        SCOPED_TRACE(c.name);
        // The log goes only for yes with a successful save: yes and saved gives false, yes with a
        // failed save gives true, no gives true.
        const bool saveFails = c.saveFails, logStays = !c.yes || c.saveFails;
        // Each case writes its loggers afresh, because the one before may have deleted R:'s log or
        // left it in place.
        EmptyFolder(L"R:\\");
        EmptyFolder(L"S:\\");
        WriteLogger(L"R:\\", "FR-5200SR", false, kT0);
        WriteLogger(L"S:\\", "XY-77", true, kT0 + 86400);
        HANDLE held = INVALID_HANDLE_VALUE;
        if (saveFails)
        {
            // Share mode 0 makes every other attempt to open this file fail while the handle is
            // open, which is how the save is made to fail. The handle must be open before the
            // wizard runs.
            held = CreateFileW(CombinePath(CProjectMgr::g_PrjMgr()->m_strProjectFolder, L"nvuser.poi", false),
                               GENERIC_READ, 0, nullptr, OPEN_ALWAYS, 0, nullptr);
            ASSERT_NE(held, INVALID_HANDLE_VALUE);
        }
        int trips = m_user->GetTrackCount();
        std::vector<CString> listed;
        bool keptBox = false;
        {
            CImportWizard wizard(L"Download Trips From Device");
            bool asked = false;
            RunFromList(
                wizard,
                [&](CImportWizard& w)
                {
                    // The rows hold full paths, while the grid shows bare file names. The paths
                    // tell R: from S:.
                    for (const CImportRow& row : w.m_select.m_Rows.Rows())
                        listed.push_back(row.strPath);
                    ::SendMessageW(::GetDlgItem(w.m_select.m_hWnd, 1264), BM_SETCHECK, BST_CHECKED, 0);
                    Click(w.m_hWnd, ID_WIZFINISH);
                },
                [&](CImportWizard& w)
                {
                    // First the question is answered. If the save works, that ends the script; if
                    // it fails, the script goes on until the box about the kept log appears and is
                    // closed.
                    if (!asked)
                    {
                        asked = AnswerClearAll(w, c.yes ? IDYES : IDNO);
                        return asked && !saveFails;
                    }
                    HWND box = FindThreadDialog(L"device log was kept", w.m_hWnd);
                    if (!box)
                        return false;
                    keptBox = true;
                    Click(box, IDOK);
                    return true;
                });
            EXPECT_EQ(wizard.m_Outcome.bSaved, !saveFails);
            EXPECT_EQ(wizard.m_Outcome.tracks.size(), 1u);
        }
        // Released only after the wizard is gone, so the store stayed locked for the whole import.
        if (held != INVALID_HANDLE_VALUE)
            CloseHandle(held);
        EXPECT_EQ(listed, (std::vector<CString>{L"R:\\SESSION\\GPSLog\\A.BIN", L"R:\\SESSION\\GPSLog\\B.BIN"}));
        EXPECT_EQ(m_shell.calls, 0) << "no serial download";
        // The user gains the trip even when saving fails; only the logger's data depends on the
        // save.
        EXPECT_EQ(m_user->GetTrackCount(), trips + 1);
        EXPECT_EQ(keptBox, saveFails);
        EXPECT_EQ(Exists(L"R:\\SESSION\\GPSLog\\A.BIN"), logStays);
        EXPECT_EQ(Exists(L"R:\\SESSION\\GPSLog\\B.BIN"), logStays);
        EXPECT_TRUE(Exists(L"S:\\SESSION\\GPSLog\\A.BIN")) << "the other logger is not touched";
    }
    // The drives are shared with other tests, so no logger may stay on them.
    EmptyFolder(L"R:\\");
    EmptyFolder(L"S:\\");
}

TEST_F(WizardTest, AFailedDownloadGoesBackToTheFirstPageAndASecondAttemptImports)
{
    CString file;
    kivProject_C* project = NewTrackFile(file);
    ASSERT_NE(project, nullptr);
    kivLine_C* line = AddLine(project, L"Drive", Straight(10, 0.5, 60, 30));
    m_shell.read = [&](void* lines, utString_C& name, unsigned char (*fn)(int, const wchar_t*, void*), void* data,
                       int& deviceError)
    {
        // The first attempt reports a device error, the second delivers the line prepared above
        // together with its track file.
        if (m_shell.calls == 1)
        {
            deviceError = 1;
            return 26;
        }
        fn(100, L"Done", data);
        static_cast<utList_C<kivLine_C>*>(lines)->AddTail(line);
        name = utString_C(file.GetString());
        return 0;
    };
    CImportWizard wizard(L"Download Trips From Device");
    int stage = 0;
    bool backOnFirstPage = false;
    Run(wizard,
        [&](CImportWizard& w)
        {
            switch (stage)
            {
            case 0:
                Click(w.m_hWnd, ID_WIZNEXT);
                stage = 1;
                return false;
            case 1:
                // The first page is also where the wizard started, so the call count is needed to
                // tell a return from the beginning. IsBusy covers the time until the worker has
                // finished.
                if (m_shell.calls < 1 || w.GetActiveIndex() != 0 || w.m_welcome.IsBusy())
                    return false;
                backOnFirstPage = ::IsWindowEnabled(::GetDlgItem(w.m_hWnd, ID_WIZNEXT)) != FALSE;
                // Next may be enabled a little later than the page appears; the step simply tries
                // again.
                if (!backOnFirstPage)
                    return false;
                Click(w.m_hWnd, ID_WIZNEXT);
                stage = 2;
                return false;
            default:
                if (w.GetActiveIndex() != 2)
                    return false;
                EXPECT_EQ(w.m_select.m_Rows.Rows().size(), 1u);
                // A serial download lists trips in six columns, whereas log files on a drive use
                // three.
                EXPECT_EQ(w.m_select.m_grid.GetListColumnCount(), 6);
                EXPECT_TRUE(w.m_select.m_grid.IsRowChecked(0));
                EXPECT_EQ(w.m_select.m_grid.GetRowTripType(0), 2) << "DefaultSportType";
                Click(w.m_hWnd, ID_WIZFINISH);
                return true;
            }
        });
    EXPECT_TRUE(backOnFirstPage);
    // Two attempts but one box: the successful one must not raise another.
    EXPECT_EQ(g_deviceBoxes.size(), 1u) << "the device error box";
    EXPECT_EQ(m_shell.calls, 2);
    ASSERT_EQ(wizard.m_Outcome.tracks.size(), 1u);
    EXPECT_EQ(wizard.m_Outcome.tracks[0]->GetTrackFile(), file);
    EXPECT_EQ(wizard.m_Outcome.tracks[0]->GetSportType(), 2);
}

TEST_F(WizardTest, CancelDuringAStalledDownloadWaitsForTheWorkerAndImportsNothing)
{
    bool sawCancel = false;
    m_shell.read = [&](void*, utString_C&, unsigned char (*fn)(int, const wchar_t*, void*), void* data, int& err)
    {
        // Ends after about 20 s (1000 times 20 ms) if Cancel never reaches the worker, so the test
        // fails instead of hanging.
        for (int i = 0; i < 1000; ++i)
        {
            // The progress callback answers zero once the user has cancelled; the download has to
            // ask for it, since nothing interrupts the worker.
            if (!fn(i % 100, L"Reading the log", data))
            {
                sawCancel = true;
                break;
            }
            ::Sleep(20);
        }
        ::Sleep(300); // the worker still runs after it saw the flag
        err = 0;
        return 26;
    };
    int trips = m_user->GetTrackCount();
    {
        CImportWizard wizard(L"Download Trips From Device");
        RunAfterNext(wizard,
                     [&](CImportWizard& w)
                     {
                         wchar_t text[64] = {};
                         ::GetDlgItemTextW(w.m_progress.GetSafeHwnd(), 1263, text, 64);
                         // Cancel is pressed only when the worker's own text is on the page, which
                         // proves that the download is already in its loop.
                         if (wcscmp(text, L"Reading the log") != 0)
                             return false;
                         Click(w.m_hWnd, IDCANCEL);
                         return true;
                     });
        EXPECT_FALSE(wizard.m_welcome.IsBusy()) << "the dialog ended only after the worker";
        CImportedSpan span;
        // Without imported trips there is no span to report.
        EXPECT_FALSE(wizard.GetImportedSpan(span));
    }
    EXPECT_TRUE(sawCancel);
    EXPECT_EQ(m_user->GetTrackCount(), trips);
}

// The serial download against the simulated logger of this executable
// (ZV_SIM_COM, control port ZV_SIM_CTL) loaded with three drives.
class WizardSimTest : public WizardTest
{
protected:
    void SetUp() override
    {
        WizardTest::SetUp();
        // One control connection serves all tests of this class; it is opened by the first and
        // kept.
        if (!s_sim)
            s_sim = new SimClient(ZV_SIM_CTL);
        ASSERT_TRUE(s_sim->Connected()) << "simulator control port " << ZV_SIM_CTL;
        // Each test starts with a full log, an empty transcript and no fault from the test before.
        ASSERT_TRUE(threedrives::Load(*s_sim));
        DevSetTimeScale(0.02); // the no-answer path waits 2% of the real time-outs
        m_shell.comPort = ZV_SIM_COM;
        // Passes the call on to the user's real ReadLog. The progress structure lives on the
        // stack, which is enough because ReadLog uses it only until it returns.
        m_shell.read = [this](void* lines, utString_C& name, unsigned char (*fn)(int, const wchar_t*, void*),
                              void* data, int& deviceError)
        {
            GPSTextProgress_S progress = {fn, data};
            CString file;
            int rc = m_user->ReadLog(*static_cast<utList_C<kivLine_C>*>(lines), file, 0, ZV_SIM_COM, deviceError,
                                     reinterpret_cast<INT_PTR>(&progress), 0);
            name = utString_C(file.GetString());
            return rc;
        };
    }
    void TearDown() override
    {
        // The time scale is global and would shorten the waits of later tests too.
        DevSetTimeScale(1.0);
        WizardTest::TearDown();
    }

    static int Count(const std::vector<std::string>& transcript, const char* prefix)
    {
        int n = 0;
        // rfind with position 0 compares only at the start of the line, so this counts lines that
        // begin with the prefix.
        for (const std::string& line : transcript)
            n += line.rfind(prefix, 0) == 0 ? 1 : 0;
        return n;
    }

    static SimClient* s_sim;
};

SimClient* WizardSimTest::s_sim = nullptr;

// Transcript length at each notification the import sends.
std::vector<size_t> g_notified;
// The length is also the index of the next command to be logged, which lets the test compare it
// with the position of the erase.
void RecordNotification(int, int, void*, void* sim)
{
    g_notified.push_back(static_cast<SimClient*>(sim)->Transcript().size());
}

TEST_F(WizardSimTest, YesToClearingErasesTheLoggerOnlyAfterTheLastNotification)
{
    // A mounted logger of another model does not stop the serial download.
    SetLoggerRootSource(nullptr);
    // R: must hold no logger that matches, or the wizard would list its files and skip the serial
    // download.
    EmptyFolder(L"R:\\");
    EmptyFolder(L"S:\\");
    WriteLogger(L"S:\\", "XY-77", false, threedrives::kT0);
    g_notified.clear();
    // Registered after SetUp has loaded the simulator, so the lengths refer to the transcript of
    // this download.
    int listener = CNotifyCenter::GetInstance()->Register(&RecordNotification, s_sim);
    CImportWizard wizard(L"Download Trips From Device");
    size_t rows = RunFromList(
        wizard,
        [&](CImportWizard& w)
        {
            ::SendMessageW(::GetDlgItem(w.m_select.m_hWnd, 1264), BM_SETCHECK, BST_CHECKED, 0);
            Click(w.m_hWnd, ID_WIZFINISH);
        },
        [&](CImportWizard& w) { return AnswerClearAll(w, IDYES); });
    CNotifyCenter::GetInstance()->Unregister(listener);
    // The first day's two drives share a row, so three drives give two rows. The 0.9 km drive
    // makes no trip, which leaves two.
    EXPECT_EQ(rows, 2u) << "one line a day";
    EXPECT_EQ(wizard.m_Outcome.tracks.size(), 2u);
    const std::vector<std::string> transcript = s_sim->Transcript();
    // Must stay an assertion: the loop below has no bound of its own and relies on an erase being
    // there.
    ASSERT_EQ(Count(transcript, "PMTK182,6"), 1) << "one erase";
    ASSERT_FALSE(g_notified.empty());
    size_t erase = 0;
    while (transcript[erase].rfind("PMTK182,6", 0) != 0)
        ++erase;
    // If the last notification came after 40 logged commands, the erase must stand at index 40 or
    // later.
    EXPECT_GE(erase, g_notified.back()) << "the erase came after the last notification";
    EXPECT_TRUE(Exists(L"S:\\SESSION\\GPSLog\\A.BIN")) << "the other logger is not touched";
    EmptyFolder(L"S:\\");
}

TEST_F(WizardSimTest, ALoggerThatDoesNotAnswerShowsTheBoxOnTheWorkerAndASecondAttemptWorks)
{
    // The simulator then leaves every PMTK command unanswered, so the download runs into its
    // shortened time-outs.
    s_sim->Fault("noanswer PMTK");
    CImportWizard wizard(L"Download Trips From Device");
    int stage = 0;
    bool nextEnabled = false;
    Run(wizard,
        [&](CImportWizard& w)
        {
            if (stage == 0)
            {
                Click(w.m_hWnd, ID_WIZNEXT);
                stage = 1;
            }
            else if (stage == 1 && !g_deviceBoxes.empty() && w.GetActiveIndex() == 0 && !w.m_welcome.IsBusy())
            {
                nextEnabled = ::IsWindowEnabled(::GetDlgItem(w.m_hWnd, ID_WIZNEXT)) != FALSE;
                // Load resets the simulator, which ends the fault, and writes the drives again. If
                // Next is still disabled or Load fails, the next turn tries again.
                if (!nextEnabled || !threedrives::Load(*s_sim))
                    return false;
                Click(w.m_hWnd, ID_WIZNEXT);
                stage = 2;
            }
            else if (stage == 2 && w.GetActiveIndex() == 2)
            {
                Click(w.m_hWnd, ID_WIZFINISH);
                return true;
            }
            return false;
        });
    EXPECT_TRUE(nextEnabled) << "back on the first page with Next";
    ASSERT_EQ(g_deviceBoxes.size(), 1u) << "one device error box";
    // The test thread runs the wizard's loop, so a different id means the worker raised the box
    // itself.
    EXPECT_NE(g_deviceBoxThreads[0], GetCurrentThreadId()) << "shown by the download worker";
    EXPECT_EQ(wizard.m_Outcome.tracks.size(), 2u);
    // Load emptied the transcript before the second attempt, so this covers the download that
    // succeeded.
    EXPECT_EQ(Count(s_sim->Transcript(), "PMTK182,6"), 0) << "no erase without the box";
}

} // namespace
