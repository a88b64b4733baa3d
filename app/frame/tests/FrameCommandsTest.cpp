// The main frame's commands with the program's resources: the logger drive
// scan and what the three device commands do with each drive set, clearing
// a mass-storage log, the menu preparation, Save Trips and Import nvm File,
// and the options dialog. Dialogs and boxes are answered from a thread
// timer inside their modal loops; the windows of other subsystems are a
// recording IFrameWindows.
#include <afxwin.h>
#include <gtest/gtest.h>
#include <shlobj.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <memory>

#include "FrameWindowsSeam.h"
#include "GPSCmdObj.h"
#include "LoggerDrives.h"
#include "MainFrame.h"
#include "ModalDriver.h"
#include "NotifyCenter.h"
#include "OptionsDlg.h"
#include "RegOptions.h"
#include "ResString.h"
#include "ResourceManager.h"
#include "TimeZoneList.h"
#include "AboutDlg.h"
#include "CmdMgr.h"
#include "ToolkitLifetime.h"
#include "ZentrovaApp.h"
#include "menus/PopupMenuWnd.h"

#include <minizip/zip.h>
// After zip.h, whose macros it uses.
#include <minizip/iowin32.h>

#include "../../../model/tests/trip/TripTestUtil.h"

namespace
{

class CTestApp : public CWinApp
{
public:
    CTestApp() : CWinApp(_T("ZvFrameCommandsTests")) {}
};
// A global object, so that it exists before main runs: AfxWinInit then fills in its instance
// handle, and AfxGetApp returns it to the options tests.
CTestApp theApp;

// Set in main before the first test and ends with a backslash. It carries the process id, so two
// runs at the same time do not share files.
std::wstring g_root;

// A fresh folder below the temporary folder, with a trailing backslash.
CString MakeFolder(const CString& name)
{
    // The name may hold several levels, as in clear-sr\SESSION\GPSLog, because SHCreateDirectoryEx
    // also creates the parents. A folder that exists already keeps its contents.
    const CString path = CString(g_root.c_str()) + name + L"\\";
    ::SHCreateDirectoryExW(NULL, path, NULL);
    return path;
}

void WriteBytes(const CString& path, const std::string& bytes)
{
    // CREATE_ALWAYS cuts an existing file to nothing first, so a test can write the same path
    // again with other content.
    HANDLE file = ::CreateFileW(path, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    DWORD written = 0;
    ::WriteFile(file, bytes.data(), (DWORD)bytes.size(), &written, NULL);
    ::CloseHandle(file);
}

// "Device.sys" in UTF-16LE with its mark, or in 8 bits.
void WriteDeviceSys(const CString& root, const std::wstring& text, bool utf16)
{
    ::SHCreateDirectoryExW(NULL, root + L"CONFIG", NULL);
    std::string bytes;
    // In UTF-16 the low byte of a character goes first, after the mark FF FE: L (0x004C) is
    // written as 4C 00. In the other form each character is narrowed to one byte, so the text has
    // to be plain ASCII.
    if (utf16)
    {
        bytes = "\xFF\xFE";
        for (wchar_t c : text)
            bytes += {char(c & 0xFF), char(c >> 8)};
    }
    else
        bytes.assign(text.begin(), text.end());
    WriteBytes(root + L"CONFIG\\Device.sys", bytes);
}

// The drive roots a scan is to find, in scan order. TestDrives hands them out through
// g_pfnListLoggerDrives, so a test chooses its drives by filling this list before the command
// runs.
std::vector<CString> g_drives;
std::vector<CString> TestDrives()
{
    return g_drives;
}

// Each call adds one line to calls, with a prefix for the operation followed by its strings. A
// test can so compare which operations ran, with what, and in which order, in a single vector
// comparison.
class CRecordingWindows : public IFrameWindows
{
public:
    bool RunImportWizard(CWnd*, const CString& title, COleDateTime& first, COleDateTime& last) override
    {
        calls.push_back(L"import:" + title);
        first = spanFirst;
        last = spanLast;
        // The test sets importsSpan to decide this answer, which tells the frame whether the
        // wizard brought in a span of trips.
        return importsSpan;
    }
    void RunExportWizard(CWnd*, const CString& title, utList_C<CSportTrack>&) override
    {
        calls.push_back(L"export:" + title);
    }
    INT_PTR RunImportNvmDialog(CWnd*, const CString& path) override
    {
        calls.push_back(L"nvm:" + path);
        return IDOK;
    }
    void UpdateOrbitDataAuto(const CString& firmware, const CString& model, const CString& root) override
    {
        // Joined with bars, so that one comparison shows the firmware and model together with the
        // drive they were used for, as in orbit:3.1|FR-5200SR|root.
        calls.push_back(L"orbit:" + firmware + L"|" + model + L"|" + root);
    }
    void RunMassStorageConfig(CWnd*, const CString& root) override { calls.push_back(L"config:" + root); }

    std::vector<CString> calls;
    bool importsSpan = false;
    COleDateTime spanFirst, spanLast;
};
// Global, because the seam is a plain function pointer that can carry no object. It outlives the
// single test, so the fixture's SetUp empties it.
CRecordingWindows g_windows;
IFrameWindows* RecordingWindows()
{
    return &g_windows;
}

std::vector<int> g_deviceErrors;
// Takes the place of the device code's message box: it keeps the text id and answers OK at once,
// so no modal box waits for a step.
int RecordDeviceBox(const wchar_t*, UINT, int textId)
{
    g_deviceErrors.push_back(textId);
    return IDOK;
}

// Keeps the names of logged commands and drops arguments, results and registrations. That is
// enough to see that a command was issued, with no device behind it.
struct CRecordingCmdManager : IGPSCmdManagerSeam
{
    void LogCommand(const wchar_t* name, const std::string&) override { logged.push_back(name); }
    void SetResult(const CCmdResult&) override {}
    void RegisterCommand(const wchar_t*, CCmdResult* (*)(const std::string&)) override {}
    std::vector<CString> logged;
};

// One expected dialog: a text it shows, what to do with it, the button.
struct DialogStep_S
{
    // The step is matched by this text alone, so it has to tell the dialog from others that may be
    // open, and it has to be in the language the dialog shows.
    CString text;
    int button;
    // May be left empty. When set, it runs while the dialog is open and before the button is
    // pressed: the place to fill in controls or to read texts that are gone once the dialog
    // closes.
    std::function<void(HWND)> act;
};

POINT CentreOf(HWND wnd)
{
    RECT r = {};
    ::GetWindowRect(wnd, &r);
    // Integer halves: two centred windows of odd and even width can differ by a pixel, which is
    // why the test that compares centres allows 2.
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// Runs the command; answers the dialogs in order; the texts of the boxes
// and dialogs met, in order. A dialog that does not come ends the wait.
std::vector<CString> RunAnswering(const std::function<void()>& command, std::deque<DialogStep_S> steps)
{
    std::vector<CString> met;
    // The callback is tried again and again while modal loops run. False means the awaited dialog
    // is not there yet, so one that opens late is met on a later try; true means nothing is left
    // to answer.
    CModalDriver driver(
        [&]() -> bool
        {
            if (steps.empty())
                return true;
            // Only the front step is looked for. This enforces the order: a dialog that belongs to
            // a later step is left alone until the earlier ones have been answered.
            HWND dialog = FindThreadDialog(steps.front().text);
            if (dialog == NULL)
                return false;
            // Records the text that was searched for, not what the dialog shows. Its size tells
            // the caller how many of the listed steps came.
            met.push_back(steps.front().text);
            // The step's own work comes first. The button is then posted, not sent, so the dialog
            // handles it from its own message loop after this callback has returned, and does not
            // close in the middle of a step.
            if (steps.front().act)
                steps.front().act(dialog);
            ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(steps.front().button, BN_CLICKED),
                           (LPARAM)::GetDlgItem(dialog, steps.front().button));
            // One step answers one dialog. A box that may come twice needs two steps with the same
            // text.
            steps.pop_front();
            return steps.empty();
        });
    // Returns once the modal dialogs it opened have closed. The pump after it is limited, so steps
    // that did not come by then end as a shorter met and not as an endless wait.
    command();
    PumpUntil([&] { return driver.Done(); }, 3000);
    return met;
}

// Each test gets a newly loaded main frame, while settings and seams are replaced once for the
// whole suite. The settings outlive the process, so the former values are kept in statics and
// written back at the end.
class FrameCommandsTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_language = GetDisplayLanguageSetting();
        s_autoScan = GetGPSAutoScanSetting();
        s_port = GetGPSComPortSetting();
        s_workspace = GetWorkspaceLocationSetting();
        s_zone = GetPresetDispTimeZoneSetting();
        // English (United States), because the steps find dialogs and boxes by their English
        // texts.
        SetDisplayLanguageSetting(0x0409);
        // A port nothing answers on, so that the serial path fails at once.
        SetGPSAutoScanSetting(false);
        SetGPSComPortSetting(250);
        SetupUiAdvancedOptions();
        // Both pointers are global to the program: from here on the frame works with g_drives and
        // g_windows until the suite's tear-down changes them back.
        g_pfnListLoggerDrives = &TestDrives;
        g_pfnGetFrameWindows = &RecordingWindows;
        SetDeviceMessageBox(&RecordDeviceBox);
    }
    static void TearDownTestSuite()
    {
        SetDisplayLanguageSetting(s_language);
        SetGPSAutoScanSetting(s_autoScan);
        SetGPSComPortSetting(s_port);
        SetWorkspaceLocationSetting(s_workspace);
        SetPresetDispTimeZoneSetting(s_zone);
        // Suites that run later scan the real removable drives again. The LoggerScan test on the
        // R: and S: drives depends on this pointer naming the real function.
        g_pfnListLoggerDrives = &ListRemovableDrives;
        g_pfnGetFrameWindows = nullptr;
    }
    void SetUp() override
    {
        // The recorders outlive the frame, so what an earlier test left in them is dropped before
        // the new frame is built.
        g_drives.clear();
        g_windows.calls.clear();
        g_windows.importsSpan = false;
        g_deviceErrors.clear();
        // Allocated with new and not deleted here: an MFC frame window deletes its own object when
        // the window is destroyed, which TearDown brings about.
        m_frame = new CMainFrame;
        ASSERT_TRUE(m_frame->LoadFrame(128, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE));
        m_frame->ShowWindow(SW_SHOW);
        // The condition is never true, so this pumps for the full time and lets messages posted
        // during creation be handled before the test starts.
        PumpUntil([] { return false; }, 50);
    }
    void TearDown() override
    {
        if (m_frame != nullptr && ::IsWindow(m_frame->m_hWnd))
            m_frame->DestroyWindow();
        // Lets messages posted during the destruction run out before the next test builds its
        // frame.
        PumpUntil([] { return false; }, 50);
    }
    // Sent, not posted: when this returns, the command has run to its end, including the dialogs
    // it opened. Tests can check its effects directly afterwards.
    void Command(UINT id) { m_frame->SendMessage(WM_COMMAND, id); }

    CMainFrame* m_frame = nullptr;
    // Static, since the suite's set-up runs before there is a fixture object to hold them.
    static LANGID s_language;
    static bool s_autoScan;
    static int s_port;
    static CString s_workspace, s_zone;
};
LANGID FrameCommandsTest::s_language = 0;
bool FrameCommandsTest::s_autoScan = false;
int FrameCommandsTest::s_port = 0;
CString FrameCommandsTest::s_workspace, FrameCommandsTest::s_zone;

const wchar_t kRefused[] = L"Switch is not turned on or incompatible GPS device!";
const wchar_t kConfirm[] = L"Are you sure you want to clear all data?";

TEST(LoggerScan, EachDriveSetGivesItsModelFirmwareAndRoot)
{
    const CString refused = MakeFolder(L"drive-refused"), sr = MakeFolder(L"drive-sr"),
                  other = MakeFolder(L"drive-other"), anonymous = MakeFolder(L"drive-anon"),
                  empty = MakeFolder(L"drive-empty");
    // The files mix UTF-16 with 8-bit text and CRLF with plain LF line ends, so the scan has to
    // cope with both encodings and both line ends.
    WriteDeviceSys(refused, L"Logger data\r\nFR-409HU for identification\r\n", true);
    WriteDeviceSys(sr, L"Logger\nFR-5200SR for identification only\nVersion:1.2.3\n", false);
    // The version line differs here: VersionAP:AP-2.0.1 has to come out as 2.0.1, without its AP-
    // prefix.
    WriteDeviceSys(other, L"XY-77 for identification\nVersionAP:AP-2.0.1\n", true);
    WriteDeviceSys(anonymous, L"nothing to see\nVersion:9\n", false);
    // In {sr, anonymous} the model FR-5200SR stays from the first drive, while version 9 and the
    // root come from the second. In {refused, sr} the model ends as FR-5200SR, yet the scan stays
    // refused and is no mass storage: one refused drive decides. In {sr, empty} the root stays
    // with sr, as a drive without Device.sys changes nothing.
    struct Case_S
    {
        std::vector<CString> drives;
        bool refused, massStorage;
        const wchar_t *model, *firmware;
        CString root;
    } cases[] = {
        {{}, false, false, L"", L"", L""},
        {{empty}, false, false, L"", L"", L""},
        {{refused}, true, false, L"FR-409HU", L"", refused},
        {{sr}, false, true, L"FR-5200SR", L"1.2.3", sr},
        {{other}, false, false, L"XY-77", L"2.0.1", other},
        // What a later drive does not name carries over from the earlier.
        {{sr, refused}, true, false, L"FR-409HU", L"1.2.3", refused},
        {{refused, sr}, true, false, L"FR-5200SR", L"1.2.3", sr},
        {{sr, anonymous}, false, true, L"FR-5200SR", L"9", anonymous},
        {{anonymous, other}, false, false, L"XY-77", L"2.0.1", other},
        {{sr, empty}, false, true, L"FR-5200SR", L"1.2.3", sr},
    };
    for (const Case_S& c : cases)
    {
        g_drives = c.drives;
        // No fixture installs the lister for this suite, so each case sets it and puts the real
        // one back before its checks.
        g_pfnListLoggerDrives = &TestDrives;
        const LoggerScan_S scan = FindMassStorageLogger();
        g_pfnListLoggerDrives = &ListRemovableDrives;
        // back() must not be called on an empty vector, hence the separate word for no drives.
        const CString label = c.drives.empty() ? CString(L"none") : c.drives.back();
        EXPECT_EQ(c.refused, scan.Refused()) << (LPCWSTR)label;
        EXPECT_EQ(c.massStorage, scan.MassStorage()) << (LPCWSTR)label;
        EXPECT_EQ(CString(c.model), scan.model) << (LPCWSTR)label;
        EXPECT_EQ(CString(c.firmware), scan.firmware) << (LPCWSTR)label;
        EXPECT_EQ(c.root, scan.root) << (LPCWSTR)label;
    }
}

// Empties a folder: files and folders below it go, the folder stays.
void EmptyFolder(const CString& folder)
{
    WIN32_FIND_DATAW found;
    // The pattern is made by appending *, so folder has to end with a backslash. A folder that
    // does not exist gives an invalid handle and is left at that.
    HANDLE find = ::FindFirstFileW(folder + L"*", &found);
    if (find == INVALID_HANDLE_VALUE)
        return;
    do
    {
        const CString name = found.cFileName;
        // Without this skip the recursion would follow .. out of the folder and delete what lies
        // beside it.
        if (name == L"." || name == L"..")
            continue;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        {
            // The contents go first, because RemoveDirectory takes only an empty folder.
            EmptyFolder(folder + name + L"\\");
            ::RemoveDirectoryW(folder + name);
        }
        else
            ::DeleteFileW(folder + name);
    } while (::FindNextFileW(find, &found));
    ::FindClose(find);
}

// R: and S: of the test prefix are floppies mapped to folders
// (tools/wine-prefix.sh): the scan finds them as removable drives and reads
// them in drive order.
TEST(LoggerScan, TheFloppyDrivesOfThePrefixAreScannedInDriveOrder)
{
    // The two drives are a precondition. If one is not listed, the assertion ends the test here,
    // before EmptyFolder deletes anything on R: or S:.
    const std::vector<CString> drives = ListRemovableDrives();
    for (const wchar_t* root : {L"R:\\", L"S:\\"})
        ASSERT_NE(drives.end(), std::find(drives.begin(), drives.end(), CString(root))) << root;
    const wchar_t sr[] = L"FR-5200SR for identification only\r\nVersion:1.2.3\r\n";
    const wchar_t refused[] = L"FR-409HU for identification\r\n";
    // Each drive has a text or nullptr for no file. The last case shows the drive order: S: is
    // read after R:, so its root is the one reported, and its refusal wins over the accepted
    // logger on R:.
    struct Case_S
    {
        const wchar_t *r, *s;
        bool refused, massStorage;
        const wchar_t* root;
    } cases[] = {
        {nullptr, nullptr, false, false, L""},
        {sr, nullptr, false, true, L"R:\\"},
        {nullptr, sr, false, true, L"S:\\"},
        {sr, refused, true, false, L"S:\\"},
    };
    for (const Case_S& c : cases)
    {
        // Both drives start empty in each case, so a Device.sys left by the case before cannot
        // take part in the scan.
        EmptyFolder(L"R:\\");
        EmptyFolder(L"S:\\");
        if (c.r != nullptr)
            WriteDeviceSys(L"R:\\", c.r, false);
        // S: gets its file in UTF-16 and R: in 8 bits, so the case with both files also reads both
        // encodings in one scan.
        if (c.s != nullptr)
            WriteDeviceSys(L"S:\\", c.s, true);
        // No list is put in place here: the scan goes through ListRemovableDrives and reads the
        // mapped folders themselves.
        const LoggerScan_S scan = FindMassStorageLogger();
        EXPECT_EQ(c.refused, scan.Refused()) << c.root;
        EXPECT_EQ(c.massStorage, scan.MassStorage()) << c.root;
        EXPECT_EQ(CString(c.root), scan.root);
    }
    // The folders belong to the prefix and outlast the run, so they are left empty.
    EmptyFolder(L"R:\\");
    EmptyFolder(L"S:\\");
}

TEST_F(FrameCommandsTest, TheThreeDeviceCommandsFollowTheDrivesModel)
{
    const CString refused = MakeFolder(L"cmd-refused"), sr = MakeFolder(L"cmd-sr"), other = MakeFolder(L"cmd-other");
    WriteDeviceSys(refused, L"x\nPL-5400S for identification\n", false);
    WriteDeviceSys(sr, L"x\nFR-5200SR for identification\nVersion:3.1\n", true);
    WriteDeviceSys(other, L"x\nAB-1 for identification\n", false);
    // Unlike a drive without Device.sys, this one has the file but no model in it. It still moves
    // the root, as the case with sr and bare shows.
    const CString bare = MakeFolder(L"cmd-bare");
    WriteDeviceSys(bare, L"x\n", false);
    const CString orbitSr = L"orbit:3.1|FR-5200SR|" + sr;
    // The commands differ in what they need. A refused drive stops all three with one box and no
    // further call. 32778 opens the import wizard with no drive, with a mass-storage drive and
    // with another model alike. 32777 updates a mass-storage drive and otherwise tries the serial
    // port, which fails here. 32776 asks before it clears, and No ends it.
    struct Case_S
    {
        std::vector<CString> drives;
        UINT command;
        std::deque<DialogStep_S> dialogs;
        std::vector<CString> calls;
        bool serialError;
    } cases[] = {
        {{refused}, 32778, {{kRefused, IDOK}}, {}, false},
        {{refused}, 32777, {{kRefused, IDOK}}, {}, false},
        {{refused}, 32776, {{kRefused, IDOK}}, {}, false},
        {{sr, refused}, 32778, {{kRefused, IDOK}}, {}, false},
        {{}, 32778, {}, {L"import:Download Trips From Device"}, false},
        {{sr}, 32778, {}, {L"import:Download Trips From Device"}, false},
        {{other}, 32778, {}, {L"import:Download Trips From Device"}, false},
        {{sr}, 32777, {}, {orbitSr, L"config:" + sr}, false},
        // A later drive whose file names nothing: the logger found keeps its
        // name, so its update stays a drive's (on the last drive's root).
        {{sr, bare}, 32777, {}, {L"orbit:3.1|FR-5200SR|" + bare, L"config:" + bare}, false},
        {{other}, 32777, {}, {}, true},
        {{}, 32777, {}, {}, true},
        {{sr}, 32776, {{kConfirm, IDNO}}, {}, false},
    };
    for (Case_S& c : cases)
    {
        g_drives = c.drives;
        g_windows.calls.clear();
        g_deviceErrors.clear();
        const size_t expected = c.dialogs.size();
        const std::vector<CString> met = RunAnswering([&] { Command(c.command); }, c.dialogs);
        const CString label = c.drives.empty() ? CString(L"none") : c.drives.back();
        // Fewer dialogs than steps means that an expected box did not come.
        EXPECT_EQ(expected, met.size()) << c.command << " " << (LPCWSTR)label;
        EXPECT_EQ(c.calls, g_windows.calls) << c.command << " " << (LPCWSTR)label;
        // The serial read fails on a silent port: its error box, nothing more.
        EXPECT_EQ(c.serialError, !g_deviceErrors.empty()) << c.command << " " << (LPCWSTR)label;
    }
}

TEST_F(FrameCommandsTest, ClearingWithoutAMassStorageDriveClearsTheSerialLoggerAfterYes)
{
    CRecordingCmdManager manager;
    // From here on the command object reports to manager, which lives on this test's stack.
    CGPSCmdObj::SetSeams(nullptr, &manager, nullptr);
    // No comes first and has to leave the log empty: a command issued before the question was
    // answered would show up here.
    RunAnswering([&] { Command(32776); }, {{kConfirm, IDNO}});
    EXPECT_TRUE(manager.logged.empty());
    RunAnswering([&] { Command(32776); }, {{kConfirm, IDYES}});
    // Taken out before manager goes out of scope, as the pointer would otherwise dangle when a
    // later test uses the command object.
    CGPSCmdObj::SetSeams(nullptr, nullptr, nullptr);
    EXPECT_EQ(std::vector<CString>{L"gpsClearDeviceLog"}, manager.logged);
}

TEST_F(FrameCommandsTest, ClearingAMassStorageLogRemovesTheFilesKeepsFoldersAndReportsOnce)
{
    const CString sr = MakeFolder(L"clear-sr");
    WriteDeviceSys(sr, L"FR-5200SR for identification\n", false);
    const CString log = MakeFolder(L"clear-sr\\SESSION\\GPSLog");
    // A folder with a file of its own inside the log folder, to show that clearing does not go
    // down into folders.
    MakeFolder(L"clear-sr\\SESSION\\GPSLog\\keep");
    for (const wchar_t* name : {L"a.log", L"b.log", L"c.log", L"keep\\inner.log"})
        WriteBytes(log + name, "data");
    // An open handle that shares no deletion: that file cannot go.
    HANDLE busy = ::CreateFileW(log + L"b.log", GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    ASSERT_NE(INVALID_HANDLE_VALUE, busy);
    g_drives = {sr};
    // Three steps are listed although two boxes are expected. The spare step would answer a second
    // report about b.log and raise the count to 3. When no second report comes, the limited wait
    // ends and met stays at 2.
    const std::vector<CString> met =
        RunAnswering([&] { Command(32776); }, {{kConfirm, IDYES}, {L"b.log", IDOK}, {L"b.log", IDOK}});
    ::CloseHandle(busy);
    // The confirmation and one report naming the file; no second report.
    EXPECT_EQ(2u, met.size());
    // With a.log and c.log both gone, the failure on b.log has not stopped the clearing, whichever
    // order the files were listed in.
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesW(log + L"a.log"));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesW(log + L"c.log"));
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesW(log + L"b.log"));
    // The file inside the kept folder is still there, so the folder was neither emptied nor
    // removed.
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesW(log + L"keep\\inner.log"));
}

TEST_F(FrameCommandsTest, AnImportedSpanSelectsTheReportPage)
{
    // Starts away from the report page, so that a switch can be seen. The first command brings no
    // span and must leave the page as it is; the second brings one and must select the report
    // page.
    m_frame->SelectPage(kPageUserProfile);
    Command(32778);
    EXPECT_EQ(kPageUserProfile, m_frame->GetNavigator().GetSelectedItemIndex());
    g_windows.importsSpan = true;
    Command(32778);
    EXPECT_EQ(kPageReport, m_frame->GetNavigator().GetSelectedItemIndex());
}

TEST_F(FrameCommandsTest, EveryMenuLevelReadsAboutZentrovaAndLacksTheTwoRemovedItems)
{
    // The frame shows its menu through the themed menu bar, so the popups
    // are built from the menu resource the bar is made of.
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(128));
    CMenu* bar = &menu;
    bool sawAbout = false;
    for (int i = 0; i < (int)bar->GetMenuItemCount(); ++i)
    {
        CExtPopupMenuWnd* popup = new CExtPopupMenuWnd;
        // Filled from the resource menu with the frame as its window, so the frame's menu
        // preparation has its say before the items are read.
        ASSERT_TRUE(popup->UpdateFromMenu(m_frame->m_hWnd, bar->GetSubMenu(i), false, true));
        ASSERT_TRUE(popup->TrackPopupMenu(CExtPopupMenuWnd::kTrackNoAnimation, 300, 300));
        for (int item = 0; item < popup->GetItemCount(); ++item)
        {
            const UINT id = popup->GetItemCmdID(item);
            EXPECT_NE(32797u, id) << i;
            EXPECT_NE(32798u, id) << i;
            // 57664 is MFC's standard ID_APP_ABOUT. Its text is compared wherever the id turns up.
            if (id == 57664)
            {
                sawAbout = true;
                EXPECT_EQ(CString(L"About Zentrova ... (&A)"), popup->GetItemText(item));
            }
        }
        // Each popup is closed before the next top-level menu is tracked, and the pump lets the
        // closing finish.
        CExtPopupMenuWnd::CancelMenuTracking();
        PumpUntil([] { return false; }, 30);
    }
    // The text is compared only where the id is found. Without this check the test would also pass
    // with no About item in the menu.
    EXPECT_TRUE(sawAbout);
}

TEST_F(FrameCommandsTest, TheViewItemOfTheCurrentPageCarriesTheRadioMark)
{
    m_frame->SelectPage(kPageCustomers);
    // The index is the page number, so the order has to match the page constants: page is compared
    // with kPageCustomers below.
    const UINT ids[] = {32781, 32780, 32795, 32783};
    for (int page = 0; page < 4; ++page)
    {
        // Filled by hand with a menu of one item, the way MFC does it before a menu opens. The
        // update handler can then be tried without showing a menu.
        CCmdUI ui;
        CMenu menu;
        menu.CreatePopupMenu();
        menu.AppendMenu(MF_STRING, ids[page], L"x");
        ui.m_pMenu = &menu;
        ui.m_nIndex = 0;
        ui.m_nIndexMax = 1;
        ui.m_nID = ids[page];
        // Routes the update to the frame's handler for this id. FALSE means that an item without a
        // handler is not disabled.
        ui.DoUpdate(m_frame, FALSE);
        // CCmdUI draws a radio mark as a check with another bitmap, so MF_CHECKED covers it.
        const UINT state = menu.GetMenuState(0, MF_BYPOSITION);
        EXPECT_EQ(page == kPageCustomers, (state & MF_CHECKED) != 0) << page;
    }
}

TEST_F(FrameCommandsTest, SaveTripsAsFilesWithoutAnActiveUserShowsNothing)
{
    // No user has been made active, so the command has to end without reaching the export wizard,
    // which would have left a line in calls.
    Command(32779);
    EXPECT_TRUE(g_windows.calls.empty());
}

// The options key's value as stored: type and text.
std::pair<DWORD, std::wstring> StoredOption(const wchar_t* name)
{
    wchar_t text[512] = {};
    DWORD type = 0, size = sizeof text;
    // RRF_RT_ANY accepts a value of whatever type, so that a test can check the type as well; it
    // needs RRF_NOEXPAND for expandable strings. A value that is not there gives type 0 and no
    // text.
    if (::RegGetValueW(HKEY_CURRENT_USER, L"Software\\Morvex Applications\\Zentrolog\\OptionsSetting", name,
                       RRF_RT_ANY | RRF_NOEXPAND, &type, text, &size) != ERROR_SUCCESS)
        return {0, L""};
    return {type, text};
}

// Counts the notifications of one code and keeps the last data word.
struct NotifyCounter
{
    explicit NotifyCounter(int code) : code(code)
    {
        // The lambda captures nothing, so that it can serve as a plain callback; the object
        // travels as the user argument. Its address is registered, so a counter must not be copied
        // or moved.
        id = CNotifyCenter::GetInstance()->Register(
            [](int, int c, void* data, void* user)
            {
                auto* self = static_cast<NotifyCounter*>(user);
                if (c != self->code)
                    return;
                ++self->count;
                // The data is read as a 32-bit integer, so the counter suits codes that send one
                // or send nothing. Nothing is kept as -1.
                self->data = data != nullptr ? *static_cast<int32_t*>(data) : -1;
            },
            this);
    }
    // The registration holds a pointer to this object and has to end with it.
    ~NotifyCounter() { CNotifyCenter::GetInstance()->Unregister(id); }
    int code, id, count = 0;
    int32_t data = 0;
};

// CB_SETCURSEL sends no CBN_SELCHANGE. The notification that a user's choice would cause is sent
// by hand, or the dialog's handler would not run.
void SelectComboItem(HWND dialog, int id, int index)
{
    ::SendDlgItemMessageW(dialog, id, CB_SETCURSEL, index, 0);
    ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), (LPARAM)::GetDlgItem(dialog, id));
}

CString ResText(UINT id)
{
    // The text follows the language the resource manager currently prefers, so reading the same id
    // twice shows whether the language has changed in between.
    CString text;
    LoadResString(id, text);
    return text;
}

// The texts of a box's children, one after another.
CString TextsOf(HWND box)
{
    CString all;
    // Visits the direct children only and joins their texts without a separator. A text longer
    // than 1023 characters is cut.
    for (HWND c = ::GetWindow(box, GW_CHILD); c != NULL; c = ::GetWindow(c, GW_HWNDNEXT))
    {
        wchar_t text[1024] = {};
        ::GetWindowTextW(c, text, 1024);
        all += text;
    }
    return all;
}

std::wstring ReadUtf16File(const CString& path)
{
    // Sharing for writing lets the file be read even while a writer still has it open.
    HANDLE file = ::CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_EXISTING, 0, NULL);
    std::wstring text;
    wchar_t buffer[4096];
    DWORD read = 0;
    // A file that cannot be opened gives an empty string, so a caller that counts matches in it
    // gets 0.
    while (file != INVALID_HANDLE_VALUE && ::ReadFile(file, buffer, sizeof buffer, &read, NULL) && read > 0)
        text.append(buffer, read / sizeof(wchar_t));
    ::CloseHandle(file);
    return text;
}

int Occurrences(const std::wstring& text, const std::wstring& part)
{
    int n = 0;
    // The search moves on by one character, so overlapping matches count too: aa occurs twice in
    // aaa.
    for (size_t at = text.find(part); at != std::wstring::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

const wchar_t kRestart[] = L"Need to restart the software to apply the settings";

// Runs the options dialog over the main frame, starting from known settings. The suite hooks are
// static and hide those of the base class, so they call them by name: the base first on the way in
// and last on the way out.
class OptionsDlgTest : public FrameCommandsTest
{
protected:
    // The options these tests change, put back for the other tests of the
    // prefix.
    static void SetUpTestSuite()
    {
        FrameCommandsTest::SetUpTestSuite();
        // Only the text is kept. An option that was not stored is saved as an empty string, which
        // the tear-down takes as the sign to delete it.
        for (const wchar_t* name : kChanged)
            s_saved.push_back(StoredOption(name).second);
    }
    static void TearDownTestSuite()
    {
        HKEY key = NULL;
        ::RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Morvex Applications\\Zentrolog\\OptionsSetting", 0,
                        KEY_SET_VALUE, &key);
        for (size_t i = 0; i < s_saved.size(); ++i)
        {
            // An empty text stands for an option that was not there before, so the value is
            // deleted, not stored empty. Otherwise it goes back as REG_SZ with the closing zero
            // counted: 45 takes (2 + 1) * 2 = 6 bytes.
            if (s_saved[i].empty())
                ::RegDeleteValueW(key, kChanged[i]);
            else
                ::RegSetValueExW(key, kChanged[i], 0, REG_SZ, (const BYTE*)s_saved[i].c_str(),
                                 DWORD((s_saved[i].size() + 1) * sizeof(wchar_t)));
        }
        ::RegCloseKey(key);
        FrameCommandsTest::TearDownTestSuite();
    }
    void SetUp() override
    {
        // Builds the frame first: it is made the application's main window in the next step.
        FrameCommandsTest::SetUp();
        ::AfxGetApp()->m_pMainWnd = m_frame;
        // Tests that press OK store new options, so the starting values are set again for each
        // test.
        SetDisplayLanguageSetting(0x0409);
        SetDistanceUnitSetting(0);
        SetLatLongUnitSetting(0);
        SetGoogleMapEngineSetting(0);
        // The dialog opens with a workspace that matches the stored one, so pressing OK without
        // changing it gives no reason for a restart.
        m_workspace = MakeFolder(L"workspace");
        SetWorkspaceLocationSetting(m_workspace);
        // The language of the running resources is kept apart from the stored setting. Both are
        // set, since a preview in an earlier test may have changed the first without the second.
        g_ResourceManagerHolder->SetPreferredLanguage(0x0409);
    }
    void TearDown() override
    {
        ::AfxGetApp()->m_pMainWnd = nullptr;
        // The main window pointer is cleared before the frame goes: MFC posts a quit message when
        // the application's main window is destroyed, and that would end the modal loops of later
        // tests.
        FrameCommandsTest::TearDown();
    }
    // Runs the dialog; act works on it before the button is pressed.
    INT_PTR Run(std::function<void(HWND)> act, int button, std::vector<DialogStep_S> more = {},
                std::vector<CString>* met = nullptr)
    {
        INT_PTR result = 0;
        // The options dialog is answered first, found by its language label; the steps in more
        // follow it, such as the restart box that OK can bring up.
        std::deque<DialogStep_S> steps = {{L"Preferred Language", button, act}};
        steps.insert(steps.end(), more.begin(), more.end());
        const std::vector<CString> seen = RunAnswering(
            [&]
            {
                // Built inside the command, so the dialog reads the settings as the test has just
                // left them and is gone again before Run returns.
                COptionsDlg dialog(m_frame);
                result = dialog.DoModal();
            },
            steps);
        if (met != nullptr)
            *met = seen;
        return result;
    }
    CString m_workspace;
    static constexpr const wchar_t* kChanged[] = {L"DistanceUnit",     L"LatLongUnit",    L"SeparateTrackMinute",
                                                  L"FilterOutNoSpeed", L"DaylightSaving", L"GoogleMapEngine"};
    static std::vector<std::wstring> s_saved;
};
std::vector<std::wstring> OptionsDlgTest::s_saved;

TEST_F(OptionsDlgTest, OkStoresTheOptionsAsTextLogsOneCommandAndKeepsRunningWhenNothingNeedsARestart)
{
    const CString log = CString(g_root.c_str()) + L"options-log.cmd";
    // Commands are logged to this file while the dialog runs; the log is redirected again before
    // the file is read.
    CCmdMgr::GetInstance()->SetLogFiles(log, nullptr, 0, 0);
    std::vector<CString> met;
    const INT_PTR result = Run(
        [](HWND dialog)
        {
            SelectComboItem(dialog, 1138, 1);
            ::SendDlgItemMessageW(dialog, 1140, BM_CLICK, 0, 0);
            ::SetDlgItemTextW(dialog, 1175, L"45");
            ::SendDlgItemMessageW(dialog, 1305, BM_SETCHECK, BST_UNCHECKED, 0);
            ::SendDlgItemMessageW(dialog, 1079, BM_SETCHECK, BST_CHECKED, 0);
        },
        IDOK, {}, &met);
    CCmdMgr::GetInstance()->SetLogFiles(L"", nullptr, 0, 0);
    EXPECT_EQ(IDOK, result);
    EXPECT_EQ(1u, met.size()) << "no restart message";
    // Combo item 1 of 1138 ends as DistanceUnit 1, and the cleared box 1305 as FilterOutNoSpeed 0.
    // DisplayLanguage is listed although it was not touched: OK stores it as well, as the decimal
    // text of 0x0409, which is 1033.
    const std::pair<const wchar_t*, const wchar_t*> stored[] = {
        {L"DistanceUnit", L"1"},     {L"LatLongUnit", L"1"},    {L"SeparateTrackMinute", L"45"},
        {L"FilterOutNoSpeed", L"0"}, {L"DaylightSaving", L"1"}, {L"DisplayLanguage", L"1033"},
    };
    for (const auto& value : stored)
    {
        // The type is checked too: the numbers are stored as strings, and a DWORD value would fail
        // here.
        EXPECT_EQ(DWORD(REG_SZ), StoredOption(value.first).first) << value.first;
        EXPECT_EQ(std::wstring(value.second), StoredOption(value.first).second) << value.first;
    }
    EXPECT_EQ(1, Occurrences(ReadUtf16File(log), L"toolOptions("));
}

TEST_F(OptionsDlgTest, NonNumericMinutesAndAnUnselectedDistanceUnitStoreZero)
{
    // The combo has no item for unit 2, so it opens with nothing selected and reports CB_ERR,
    // which is -1. OK has to store 0 and not that -1.
    SetDistanceUnitSetting(2);
    Run(
        [](HWND dialog)
        {
            EXPECT_EQ(CB_ERR, ::SendDlgItemMessageW(dialog, 1138, CB_GETCURSEL, 0, 0));
            ::SetDlgItemTextW(dialog, 1175, L"soon");
        },
        IDOK);
    EXPECT_EQ(std::wstring(L"0"), StoredOption(L"DistanceUnit").second);
    // The text soon holds no number, so the minutes end as 0.
    EXPECT_EQ(std::wstring(L"0"), StoredOption(L"SeparateTrackMinute").second);
}

TEST_F(OptionsDlgTest, AChangedWorkspaceOrAFirstLanguageRestartsAfterStoringIt)
{
    // Held here, so that no second program starts: the restart then
    // reports that none was started.
    HANDLE held = ::CreateMutexW(NULL, TRUE, L"YOUR_RESTART-MUTEX_NAME");
    const CString moved = MakeFolder(L"Workspace-moved");
    std::vector<CString> met;
    // The posted quit message ends the dialog's loop.
    Run([&](HWND dialog) { ::SetDlgItemTextW(dialog, 1346, moved); }, IDOK, {{kRestart, IDOK}}, &met);
    // The options dialog and the restart box: two dialogs met.
    EXPECT_EQ(2u, met.size());
    // The new folder is in the settings although the program is about to restart, so it was stored
    // before the restart was tried.
    EXPECT_EQ(moved, GetWorkspaceLocationSetting());

    // Zero means that no language has been chosen yet. Pressing OK without touching a control then
    // has to store one and ask for the restart.
    SetDisplayLanguageSetting(0);
    Run([](HWND) {}, IDOK, {{kRestart, IDOK}}, &met);
    EXPECT_EQ(2u, met.size());
    EXPECT_NE(0, GetDisplayLanguageSetting());
    ::ReleaseMutex(held);
    ::CloseHandle(held);
    MSG quit;
    // Quit messages left over from the restart are removed here. One that stayed in the queue
    // would end the first modal loop of the next test.
    while (::PeekMessageW(&quit, NULL, WM_QUIT, WM_QUIT, PM_REMOVE))
    {
    }
}

TEST_F(OptionsDlgTest, CancelUndoesALanguagePreviewEverywhereAndAnnouncesTheStoredLanguage)
{
    // Counting starts before the dialog opens, so a notification sent by the preview itself would
    // be counted as well.
    NotifyCounter changed(NC_DISPLAY_OPTIONS_CHANGED);
    CString preview;
    const INT_PTR result = Run(
        [&](HWND dialog)
        {
            SelectComboItem(dialog, 1232, 5); // Deutsch
            // Read while the dialog is still open: the choice switches the program's resources at
            // once, before OK or Cancel.
            preview = ResText(161);
            wchar_t title[64] = {};
            ::GetWindowTextW(dialog, title, 64);
            EXPECT_STREQ(L"Optionen", title);
        },
        IDCANCEL);
    EXPECT_EQ(IDCANCEL, result);
    EXPECT_EQ(CString(L"Optionen"), preview);
    // The same id as in the preview, read again after Cancel, is English once more.
    EXPECT_EQ(CString(L"Options"), ResText(161));
    EXPECT_EQ(0x0409, g_ResourceManagerHolder->GetPreferredLanguage());
    // The language went to German and back, yet a single notification is expected, and it carries
    // the stored language, not the previewed one.
    EXPECT_EQ(1, changed.count);
    EXPECT_EQ(0x0409, changed.data);
    EXPECT_EQ(0x0409, GetDisplayLanguageSetting());
}

TEST_F(OptionsDlgTest, TheHiddenEngineRadiosStoreTheEngineAtOnce)
{
    NotifyCounter engine(NC_MAP_ENGINE_CHANGED);
    Run(
        [](HWND dialog)
        {
            EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(dialog, 1323)));
            EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(dialog, 1321)));
            // A hidden button takes no click: its check and notification.
            ::SendDlgItemMessageW(dialog, 1323, BM_SETCHECK, BST_CHECKED, 0);
            ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(1323, BN_CLICKED), (LPARAM)::GetDlgItem(dialog, 1323));
        },
        IDCANCEL);
    // The dialog was ended with Cancel and the engine is stored all the same: the radio's handler
    // writes it, not OK. SetUp had set it to 0, so the 1 comes from this test.
    EXPECT_EQ(std::wstring(L"1"), StoredOption(L"GoogleMapEngine").second);
    EXPECT_EQ(1, engine.count);
}

TEST_F(OptionsDlgTest, TheZoneComboShowsTheStoredZoneAndAnEmptyListKeepsIt)
{
    std::vector<TimeZoneInfo_S> zones;
    ASSERT_TRUE(LoadTimeZoneList(zones));
    // zones[4] is used below, so at least five entries are needed.
    ASSERT_GT(zones.size(), 4u);
    const TimeZoneInfo_S& zone = zones[4];
    // The setting holds the zone's standard name while the combo shows its display name, so the
    // dialog has to find one by the other.
    SetPresetDispTimeZoneSetting(zone.szStdName);
    CString shown;
    Run(
        [&](HWND dialog)
        {
            wchar_t text[256] = {};
            ::GetDlgItemTextW(dialog, 1068, text, 256);
            // Copied before the list is emptied. OK then finds no zone to take from the combo and
            // has to leave the stored one as it is.
            shown = text;
            ::SendDlgItemMessageW(dialog, 1068, CB_RESETCONTENT, 0, 0);
        },
        IDOK);
    EXPECT_EQ(CString(zone.szDisplayName), shown);
    EXPECT_EQ(CString(zone.szStdName), GetPresetDispTimeZoneSetting());
}

// What the dialog painted into its window surface (its children too), by
// window coordinates.
struct PaintedPixels_S
{
    int width = 0, height = 0;
    std::vector<COLORREF> pixels;
    // Rows follow each other from the top: in a window 100 wide, (3, 2) is pixels[203]. There is
    // no range check, so x and y have to lie inside the window.
    COLORREF At(int x, int y) const { return pixels[size_t(y) * width + x]; }
};

PaintedPixels_S ReadPainted(HWND window)
{
    // What the dialog shows by itself: pending paints only.
    ::RedrawWindow(window, NULL, NULL, RDW_ALLCHILDREN | RDW_UPDATENOW);
    PaintedPixels_S out;
    RECT r = {};
    ::GetWindowRect(window, &r);
    // The size of the whole window with caption and border, which matches the coordinates that
    // RectInWindow gives.
    out.width = r.right - r.left;
    out.height = r.bottom - r.top;
    // The negative height makes the bitmap top-down, so the first row in memory is the window's
    // top row. With 32 bits a pixel is one DWORD and the rows need no padding.
    BITMAPINFOHEADER bi = {sizeof bi, out.width, -out.height, 1, 32, BI_RGB};
    void* bits = NULL;
    // The DC of the whole window, not of its client area, so that (0, 0) is the outer corner of
    // the frame.
    HDC own = ::GetWindowDC(window);
    HDC mem = ::CreateCompatibleDC(own);
    HBITMAP dib = ::CreateDIBSection(mem, reinterpret_cast<BITMAPINFO*>(&bi), DIB_RGB_COLORS, &bits, NULL, 0);
    // The former bitmap is kept and selected back before dib is deleted, since a bitmap should not
    // be deleted while it is selected into a DC.
    HGDIOBJ old = ::SelectObject(mem, dib);
    ::BitBlt(mem, 0, 0, out.width, out.height, own, 0, 0, SRCCOPY);
    ::GdiFlush();
    // Read after GdiFlush: GDI may hold back drawing calls, and bits is sure to contain the copied
    // pixels only once they are carried out.
    const DWORD* p = static_cast<const DWORD*>(bits);
    // A pixel in the bitmap is 0x00RRGGBB and a COLORREF is 0x00BBGGRR, so red and blue change
    // places: 0x00102030 becomes RGB(0x10, 0x20, 0x30).
    for (int i = 0; i < out.width * out.height; ++i)
        out.pixels.push_back(RGB(GetBValue(p[i]), GetGValue(p[i]), GetRValue(p[i])));
    ::SelectObject(mem, old);
    ::DeleteObject(dib);
    ::DeleteDC(mem);
    ::ReleaseDC(window, own);
    return out;
}

int ColourDistance(COLORREF a, COLORREF b)
{
    // The largest difference in one channel, from 0 to 255. RGB(10, 20, 30) and RGB(12, 50, 30)
    // are 30 apart, because of green.
    return std::max({std::abs(GetRValue(a) - GetRValue(b)), std::abs(GetGValue(a) - GetGValue(b)),
                     std::abs(GetBValue(a) - GetBValue(b))});
}

// A child's rectangle in its top-level window's window coordinates.
CRect RectInWindow(HWND window, HWND child)
{
    CRect outer, rc;
    ::GetWindowRect(window, &outer);
    ::GetWindowRect(child, &rc);
    // Both rectangles are in screen coordinates. With the window at (100, 50) and the child at
    // (120, 90), the result starts at (20, 40).
    rc.OffsetRect(-outer.left, -outer.top);
    return rc;
}

TEST_F(OptionsDlgTest, TheGripperAndTheRadiosStandOnTheDialogsBackground)
{
    Run(
        [](HWND dialog)
        {
            HWND gripper = ::FindWindowExW(dialog, NULL, L"Calvadi-SizeGripper", NULL);
            // A failed ASSERT leaves this lambda only. RunAnswering still presses Cancel
            // afterwards, so the dialog closes.
            ASSERT_NE(nullptr, gripper);
            const PaintedPixels_S painted = ReadPainted(dialog);
            // The gripper draws the triangle below its diagonal; the dialog
            // paints the rest of its square: none of it is left black.
            const CRect grip = RectInWindow(dialog, gripper);
            int black = 0;
            for (int y = grip.top; y < grip.bottom; ++y)
                for (int x = grip.left; x < grip.right; ++x)
                    black += painted.At(x, y) == RGB(0, 0, 0);
            EXPECT_EQ(0, black) << "black pixels in the gripper's square";

            // A radio's box is round and stands on the dialog's background,
            // as that shows left of the radio.
            for (int id : {1139, 1140})
            {
                const CRect radio = RectInWindow(dialog, ::GetDlgItem(dialog, id));
                // Each pixel is compared with the one two columns left of the radio in the same
                // row, so a background that changes from top to bottom is not taken for the box.
                // Up to 24 in a channel still counts as equal.
                auto differs = [&](int x, int y)
                { return ColourDistance(painted.At(x, y), painted.At(radio.left - 2, y)) > 24; };
                // Starts inside out, so the first differing pixel sets all four edges and later
                // ones widen them. Right and bottom lie one past the last pixel. The search covers
                // the radio's first 16 columns, to keep its label out of the box.
                CRect box(INT_MAX, INT_MAX, INT_MIN, INT_MIN);
                for (int y = radio.top; y < radio.bottom; ++y)
                    for (int x = radio.left; x < radio.left + 16; ++x)
                        if (differs(x, y))
                            box.SetRect(std::min<int>(box.left, x), std::min<int>(box.top, y),
                                        std::max<int>(box.right, x + 1), std::max<int>(box.bottom, y + 1));
                // The box has to be at least 11 pixels each way, so that a few stray pixels are
                // not measured as a radio.
                ASSERT_GE(box.Width(), 11) << "radio " << id;
                ASSERT_GE(box.Height(), 11) << "radio " << id;
                // A square box's top edge runs almost its whole width; a
                // round one's only across the middle.
                int top = 0;
                // Counts the differing pixels in the box's top row. For a box 13 wide the limit is
                // 13 * 2 / 3 = 8: a square's full row of 13 fails, while a round top of 5 passes.
                for (int x = box.left; x < box.right; ++x)
                    top += differs(x, box.top);
                EXPECT_LT(top, box.Width() * 2 / 3) << "radio " << id << " is drawn as a square";
            }
        },
        IDCANCEL);
}

namespace
{
// A workspace of its own with the user "Driver", and a packed trip of one
// line made in it.
class PackedTripWorkspace : public WorkspaceTest
{
public:
    // The base is a test fixture and cannot be created without a test body. The empty one allows
    // it to be used as a plain object inside a test of another fixture.
    void TestBody() override {}
    void Open()
    {
        // Kept before SetUp moves the data manager to a workspace of its own. The framework does
        // not call SetUp and TearDown for an object used this way, so each Open needs its Close.
        m_before = CSportDataMgr::GetInstance()->m_strWorkspace;
        SetUp();
        // The import command works on the active user, so the user of this workspace is made the
        // active one.
        m_dm->m_pActiveUser = m_user;
    }
    // The pages of later frames write into the data manager's folder: not
    // into this one, which goes with the test.
    void Close()
    {
        TearDown();
        m_dm->m_strWorkspace = m_before;
    }
    CSportUser* User() const { return m_user; }
    // Makes a trip, saves it to disk and zips its two files under their plain names. Gives false
    // as soon as one step has failed.
    bool Pack(const CString& zipPath)
    {
        CString file;
        kivProject_C* project = NewTrackFile(file);
        if (project == nullptr || AddLine(project, L"Packed", Straight(40, 0.1, 10, 36.0)) == nullptr)
            return false;
        // Saved before the files are read below: until then the new line exists in memory only.
        SaveTrackFiles();
        const CString folder = CombinePath(Workspace(), file, false);
        zlib_filefunc64_def io;
        // Makes minizip take the archive's path as wide characters, which is what the CString
        // passed to it gives.
        fill_win32_filefunc64W(&io);
        zipFile zip = zipOpen2_64(zipPath, APPEND_STATUS_CREATE, nullptr, &io);
        bool ok = zip != nullptr;
        for (const char* name : {"nvuser.nvx", "nvuser.poi"})
        {
            CFile in;
            // Each step runs only while ok still holds, so after a failure the rest of the loop
            // does nothing.
            ok = ok && in.Open(folder + L"\\" + CString(name), CFile::modeRead | CFile::shareDenyNone);
            // Sized to the whole file, so that one Read has to deliver all of it; a shorter read
            // clears ok.
            std::string bytes(ok ? (size_t)in.GetLength() : 0, '\0');
            ok = ok && in.Read(&bytes[0], (UINT)bytes.size()) == bytes.size();
            zip_fileinfo info = {};
            ok = ok && zipOpenNewFileInZip64(zip, name, &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                             Z_DEFAULT_COMPRESSION, 0) == ZIP_OK;
            ok = ok && zipWriteInFileInZip(zip, bytes.data(), (unsigned)bytes.size()) == ZIP_OK;
            ok = ok && zipCloseFileInZip(zip) == ZIP_OK;
        }
        // The close stands before ok, so an opened archive is closed after a failed step as well.
        // Its result counts too, because zipClose writes the archive's directory.
        return zip != nullptr && zipClose(zip, nullptr) == ZIP_OK && ok;
    }

private:
    CString m_before;
};
} // namespace

TEST_F(FrameCommandsTest, ImportNvmFileNamesAFileItCannotImportAndAnnouncesNothing)
{
    PackedTripWorkspace workspace;
    workspace.Open();
    // Created after Open, so notifications from setting up the workspace are not counted.
    NotifyCounter imported(NC_TRACKS_IMPORTED), changed(NC_TRACKS_CHANGED);
    // Cancelling the file dialog ends the command.
    RunAnswering([&] { Command(32799); }, {{L"nvm File(*.nvm)", IDCANCEL}});
    EXPECT_TRUE(g_windows.calls.empty());
    EXPECT_EQ(0, imported.count);

    const CString file = CString(g_root.c_str()) + L"trips.nvm";
    WriteBytes(file, "not really");
    // The file dialog belongs to the frame and opens over it, as every
    // other dialog does (a frame larger than the dialog, away from the
    // screen's corner).
    m_frame->MoveWindow(150, 120, 900, 700);
    HWND owner = NULL;
    POINT centre = {}, frameCentre = {};
    CString named;
    // The first step works in the file dialog, where 1148 is the standard file name field, and
    // takes its owner and position while it is open. The second finds the error box by resource
    // text 720 and keeps all of its texts for the checks below.
    const std::vector<CString> met =
        RunAnswering([&] { Command(32799); }, {{L"nvm File(*.nvm)", IDOK,
                                                [&](HWND dialog)
                                                {
                                                    owner = ::GetWindow(dialog, GW_OWNER);
                                                    centre = CentreOf(dialog);
                                                    frameCentre = CentreOf(m_frame->m_hWnd);
                                                    ::SetDlgItemTextW(dialog, 1148, file);
                                                }},
                                               {ResText(720), IDOK, [&](HWND box) { named = TextsOf(box); }}});
    ASSERT_EQ(2u, met.size());
    EXPECT_EQ(m_frame->m_hWnd, owner);
    EXPECT_LE(abs(centre.x - frameCentre.x), 2) << centre.x << " " << frameCentre.x;
    EXPECT_LE(abs(centre.y - frameCentre.y), 2) << centre.y << " " << frameCentre.y;
    ASSERT_EQ(1u, g_windows.calls.size());
    EXPECT_EQ(0, g_windows.calls[0].Left(4).Compare(L"nvm:"));
    // Mid(4) cuts off the prefix nvm: and leaves the path. The comparison ignores case, as the
    // file dialog may return the path written differently.
    EXPECT_EQ(0, file.CompareNoCase(g_windows.calls[0].Mid(4))) << (LPCWSTR)g_windows.calls[0];
    // Not an archive: the box names the file, and nothing is announced.
    EXPECT_NE(-1, named.Find(ResText(720) + L"\n")) << (LPCWSTR)named;
    EXPECT_NE(-1, named.Find(L"trips.nvm")) << (LPCWSTR)named;
    // The counters were not reset after the cancelled run, so zero here covers both runs.
    EXPECT_EQ(0, imported.count);
    EXPECT_EQ(0, changed.count);
    EXPECT_EQ(0, workspace.User()->GetTrackCount());
    workspace.Close();
}

TEST_F(FrameCommandsTest, ImportNvmFileAnnouncesAnImportedTripWithoutABox)
{
    PackedTripWorkspace workspace;
    workspace.Open();
    const CString file = CString(g_root.c_str()) + L"packed.nvm";
    ASSERT_TRUE(workspace.Pack(file));
    NotifyCounter imported(NC_TRACKS_IMPORTED), changed(NC_TRACKS_CHANGED);
    // The error box is listed as a second step although it must not come: if it did, it would be
    // answered and met would have two entries.
    const std::vector<CString> met =
        RunAnswering([&] { Command(32799); },
                     {{L"nvm File(*.nvm)", IDOK, [&](HWND dialog) { ::SetDlgItemTextW(dialog, 1148, file); }},
                      {ResText(720), IDOK}});
    EXPECT_EQ(1u, met.size()) << "no error box";
    ASSERT_EQ(1, workspace.User()->GetTrackCount());
    // Pack has already made a track file in this workspace. The imported trip gets one of its own
    // and does not take over that one.
    EXPECT_EQ(CString(L"TrackFile_2"), workspace.User()->GetTracks().GetHead()->GetTrackFile());
    EXPECT_EQ(1, imported.count);
    EXPECT_EQ(1, changed.count);
    workspace.Close();
}

TEST_F(FrameCommandsTest, TheFolderBrowserOpensAtTheStartingFolderAndReturnsTheChoice)
{
    const CString start = MakeFolder(L"browse-start");
    // The browser shows and returns a folder without its closing backslash, so that is cut off for
    // the comparison.
    const CString expected = start.Left(start.GetLength() - 1);
    CString chosen;
    bool picked = false;
    // The status line shows the selected path, which finds the browser.
    const std::vector<CString> met = RunAnswering(
        [&] { picked = BrowseForFolder(chosen, L"Select Folder:", m_frame->m_hWnd, 0, expected); }, {{expected, IDOK}});
    EXPECT_EQ(1u, met.size());
    EXPECT_TRUE(picked);
    EXPECT_EQ(0, expected.CompareNoCase(chosen)) << (LPCWSTR)chosen;
    // chosen still holds the path from the first run, so the check after Cancel shows that it is
    // emptied and not just left alone.
    RunAnswering([&] { picked = BrowseForFolder(chosen, L"Select Folder:", m_frame->m_hWnd, 0, expected); },
                 {{expected, IDCANCEL}});
    EXPECT_FALSE(picked);
    EXPECT_TRUE(chosen.IsEmpty());
}

// Each time the browser's tree opens a folder, the watched folder's date
// moves on a day, as if something wrote into it meanwhile.
CString g_writtenFolder;
int g_writes = 0;

LRESULT CALLBACK WriteOnTreeExpand(int code, WPARAM wParam, LPARAM lParam)
{
    // A WH_CALLWNDPROC hook gets the message as a CWPSTRUCT before the window does, so the
    // folder's date has changed by the time the tree expands.
    const CWPSTRUCT* msg = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (code == HC_ACTION && msg->message == TVM_EXPAND)
    {
        // CreateFile opens a folder only with FILE_FLAG_BACKUP_SEMANTICS. The right to write
        // attributes is enough to set the date.
        HANDLE dir = ::CreateFileW(g_writtenFolder, FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL,
                                   OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, NULL);
        // The remainder keeps the day between 1 and 28, valid in January: write 1 gives day 2,
        // write 27 gives day 28 and write 28 gives day 1. Two writes in a row therefore give
        // different dates.
        SYSTEMTIME day = {2001, 1, 0, WORD(1 + ++g_writes % 28), 12, 0, 0, 0};
        FILETIME written = {};
        ::SystemTimeToFileTime(&day, &written);
        ::SetFileTime(dir, NULL, NULL, &written);
        ::CloseHandle(dir);
    }
    // Each message is passed on, as the hook only watches.
    return ::CallNextHookEx(NULL, code, wParam, lParam);
}

TEST_F(FrameCommandsTest, TheFolderBrowserSelectsTheStartingFolderWhileAFolderOnItsPathIsWrittenTo)
{
    g_writtenFolder = MakeFolder(L"browse-written");
    const CString start = MakeFolder(L"browse-written\\start");
    const CString expected = start.Left(start.GetLength() - 1);
    g_writes = 0;
    // Limited to this thread, on which the browser runs its dialog; a procedure inside the program
    // itself needs no module handle.
    HHOOK hook = ::SetWindowsHookExW(WH_CALLWNDPROC, &WriteOnTreeExpand, NULL, ::GetCurrentThreadId());
    ASSERT_NE(nullptr, hook);
    CString chosen;
    bool picked = false;
    // Found by its title: with nothing selected, OK takes the Desktop.
    const std::vector<CString> met =
        RunAnswering([&] { picked = BrowseForFolder(chosen, L"Select Folder:", m_frame->m_hWnd, 0, expected); },
                     {{L"Select Folder:", IDOK}});
    ::UnhookWindowsHookEx(hook);
    // Shows that the folder was written to more than once during the browsing. With no writes the
    // test would prove nothing.
    EXPECT_GT(g_writes, 1);
    EXPECT_EQ(1u, met.size());
    EXPECT_TRUE(picked);
    EXPECT_EQ(0, expected.CompareNoCase(chosen)) << (LPCWSTR)chosen;
}

// A 2 x 2 24-bit bitmap file.
std::string TinyBitmapFile()
{
    std::string b = "BM";
    // Bitmap files store numbers low byte first: 54 is written as 36 00 00 00.
    auto u32 = [&](uint32_t v) { b += {char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
    auto u16 = [&](uint16_t v) { b += {char(v), char(v >> 8)}; };
    // The headers take 14 + 40 = 54 bytes, which is also where the pixels start. A row of two
    // pixels is 6 bytes, padded to 8 because rows fill whole groups of four; two rows make 16.
    u32(54 + 16), u16(0), u16(0), u32(54);
    u32(40), u32(2), u32(2), u16(1), u16(24), u32(0), u32(16), u32(2835), u32(2835), u32(0), u32(0);
    for (int row = 0; row < 2; ++row)
        b += std::string("\x10\x20\x30\x40\x50\x60\0\0", 8);
    return b;
}

// Filled while the dialog is open, since its controls no longer exist once DoModal returns.
struct AboutView_S
{
    CString title, version, buildDate, company, link;
    bool logoShown, companyShown, linkShown;
};

AboutView_S ShowAbout()
{
    AboutView_S view = {};
    auto shown = [](HWND dialog, int id)
    {
        // A control counts as shown when its rectangle has an area; the visible style is not
        // looked at.
        CRect rc;
        ::GetWindowRect(::GetDlgItem(dialog, id), &rc);
        return !rc.IsRectEmpty();
    };
    auto text = [](HWND dialog, int id)
    {
        wchar_t t[256] = {};
        ::GetDlgItemTextW(dialog, id, t, 256);
        return CString(t);
    };
    // The dialog is found by its version line. If that never appears, view keeps its empty start
    // values and the caller's text checks fail.
    RunAnswering([] { CAboutDlg().DoModal(); }, {{L"Morvex - Zentrova 1.28.000", IDOK,
                                                  [&](HWND dialog)
                                                  {
                                                      wchar_t t[64] = {};
                                                      ::GetWindowTextW(dialog, t, 64);
                                                      view.title = t;
                                                      view.version = text(dialog, 1008);
                                                      view.buildDate = text(dialog, 1073);
                                                      view.company = text(dialog, 1225);
                                                      view.link = text(dialog, 1224);
                                                      view.logoShown = shown(dialog, 1222);
                                                      view.companyShown = shown(dialog, 1225);
                                                      view.linkShown = shown(dialog, 1224);
                                                  }}});
    return view;
}

// The bundle key of the test prefix, present for the test's lifetime.
struct BundleKey
{
    explicit BundleKey(const std::vector<std::pair<const wchar_t*, CString>>& values)
    {
        ::RegCreateKeyExW(HKEY_LOCAL_MACHINE, kBundleKey, 0, NULL, 0, KEY_ALL_ACCESS, NULL, &key, NULL);
        // The size is in bytes and counts the closing zero, as REG_SZ requires.
        for (const auto& v : values)
            ::RegSetValueExW(key, v.first, 0, REG_SZ, (const BYTE*)(LPCWSTR)v.second,
                             (v.second.GetLength() + 1) * sizeof(wchar_t));
    }
    // Removes the whole key and not just the values set here, so the tests start again from no
    // bundle.
    ~BundleKey()
    {
        ::RegCloseKey(key);
        ::RegDeleteKeyW(HKEY_LOCAL_MACHINE, kBundleKey);
    }
    HKEY key = NULL;
};

TEST(AboutBox, TheBundleKeyAddsTheSecondLogoCompanyAndLinkAndTheirAbsenceHidesThem)
{
    ::RegDeleteKeyW(HKEY_LOCAL_MACHINE, kBundleKey);
    // The key has just been deleted, so this showing has no bundle values to read.
    const AboutView_S bare = ShowAbout();
    EXPECT_EQ(CString(L"About"), bare.title);
    EXPECT_EQ(CString(L"Morvex - Zentrova 1.28.000"), bare.version);
    EXPECT_EQ(CString(L"Build Date: Jun  7 2022"), bare.buildDate);
    EXPECT_FALSE(bare.logoShown);
    EXPECT_FALSE(bare.companyShown);
    EXPECT_FALSE(bare.linkShown);

    const CString logo = CString(g_root.c_str()) + L"logo.bmp";
    WriteBytes(logo, TinyBitmapFile());
    // Lives until the end of the test, so the key is there while the second dialog reads it.
    BundleKey bundle(
        {{L"LogoFileName", logo}, {L"CompanyName", L"Acme Roads"}, {L"CompanyURL", L"http://acme.invalid/"}});
    const AboutView_S full = ShowAbout();
    EXPECT_TRUE(full.logoShown);
    EXPECT_TRUE(full.companyShown);
    EXPECT_TRUE(full.linkShown);
    EXPECT_EQ(CString(L"Acme Roads"), full.company);
    EXPECT_EQ(CString(L"http://acme.invalid/"), full.link);
}

TEST(UsersManual, TheLanguageChoosesTheBundleValueWithoutFallingBackToEnglish)
{
    // A stored language is taken as it is; with 0 the system's decides. System 0x0C04 is brought
    // to 1028 and 0x080A to 3082, while 0x0416 falls to English, although a stored 1046 gets the
    // Portuguese manual. A stored 0x0813 stays 0x0813, and just its value name becomes
    // UsersManual_EN.
    struct Case_S
    {
        LANGID stored, system, language;
        const wchar_t* value;
    } cases[] = {
        {0, 0x0407, 1031, L"UsersManual_German"},
        {0, 0x0804, 1028, L"UsersManual_TC"},
        {0, 0x0C04, 1028, L"UsersManual_TC"},
        {0, 0x080A, 3082, L"UsersManual_Spanish"},
        {0, 0x0416, 1033, L"UsersManual_EN"},
        {0, 0x041D, 1033, L"UsersManual_EN"},
        {2052, 0x0407, 2052, L"UsersManual_SC"},
        {1046, 0x0409, 1046, L"UsersManual_Portuguese"},
        {0x0C0A, 0x0409, 0x0C0A, L"UsersManual_Spanish"},
        {0x0419, 0, 0x0419, L"UsersManual_Russian"},
        {0x0813, 0, 0x0813, L"UsersManual_EN"},
    };
    for (const Case_S& c : cases)
    {
        EXPECT_EQ(c.language, UsersManualLanguage(c.stored, c.system)) << c.stored << " " << c.system;
        EXPECT_STREQ(c.value, UsersManualValueName(UsersManualLanguage(c.stored, c.system)));
    }

    const LANGID stored = GetDisplayLanguageSetting();
    CString path;
    ::RegDeleteKeyW(HKEY_LOCAL_MACHINE, kBundleKey);
    // Without the key, the path is the program folder with the installed manual's name.
    GetUsersManualPath(path, L"C:\\Program\\");
    EXPECT_EQ(CString(L"C:\\Program\\Zentrova_UsersManual.pdf"), path);
    {
        BundleKey bundle({{L"UsersManual_SC", L"D:\\manuals\\sc.pdf"}, {L"UsersManual_EN", L"D:\\manuals\\en.pdf"}});
        SetDisplayLanguageSetting(2052);
        GetUsersManualPath(path, L"C:\\Program\\");
        EXPECT_EQ(CString(L"D:\\manuals\\sc.pdf"), path);
        // The bundle has no German value. The path then goes to the installed manual and not to
        // UsersManual_EN, although that one is present.
        SetDisplayLanguageSetting(1031);
        GetUsersManualPath(path, L"C:\\Program\\");
        EXPECT_EQ(CString(L"C:\\Program\\Zentrova_UsersManual.pdf"), path);
    }
    // These tests have no fixture to put the language back, so it is done here.
    SetDisplayLanguageSetting(stored);
}

// The ".pdf" association pointed at a recorder for the test's lifetime: the
// shell's command line appends the path it was given to a log.
struct PdfRecorder
{
    PdfRecorder()
    {
        log = CString(g_root.c_str()) + L"opened.txt";
        ::DeleteFileW(log);
        // RegQueryValue takes and returns the size in bytes, hence sizeof and not the number of
        // characters.
        LONG size = sizeof old;
        // Remembers whether there was an association at all: the destructor writes the old one
        // back or removes the key.
        hadPdf = ::RegQueryValueW(HKEY_CLASSES_ROOT, L".pdf", old, &size) == ERROR_SUCCESS;
        CString command;
        // The double percent sign is Format's way to write one, so the stored command holds %1,
        // which the shell replaces with the path it opens.
        command.Format(L"cmd.exe /c echo %%1>>\"%s\"", (LPCWSTR)log);
        ::RegSetValueW(HKEY_CLASSES_ROOT, L".pdf", REG_SZ, kProgId, 0);
        ::RegSetValueW(HKEY_CLASSES_ROOT, CString(kProgId) + L"\\shell\\open\\command", REG_SZ, command, 0);
    }
    ~PdfRecorder()
    {
        ::RegDeleteTreeW(HKEY_CLASSES_ROOT, kProgId);
        if (hadPdf)
            ::RegSetValueW(HKEY_CLASSES_ROOT, L".pdf", REG_SZ, old, 0);
        else
            ::RegDeleteTreeW(HKEY_CLASSES_ROOT, L".pdf");
    }
    // The first path recorded, once the shell's command has written it.
    CString Opened()
    {
        CString text;
        // The command runs in a process of its own, so the log may not exist yet or may still be
        // empty. Either way text stays empty and the next round tries again, until the limit.
        PumpUntil(
            [&]
            {
                CStdioFile file;
                if (file.Open(log, CFile::modeRead))
                    file.ReadString(text);
                return !text.IsEmpty();
            },
            10000);
        // The line may carry the shell's quotation marks and the blanks or carriage return around
        // them; what is left is the bare path.
        return text.Trim(L" \r\"");
    }
    static constexpr LPCWSTR kProgId = L"ZvTest.PdfRecorder";
    CString log;
    wchar_t old[256] = {};
    bool hadPdf = false;
};

TEST(UsersManual, TheManualOpensThroughItsAssociationAndAMissingOneShowsNothing)
{
    const CString folder = MakeFolder(L"install");
    const CString manual = folder + L"Zentrova_UsersManual.pdf";
    const CString chinese = MakeFolder(L"manuals") + L"sc.pdf";
    // An extension for which no program is registered: the file exists, but the shell has nothing
    // to open it with.
    const CString orphan = MakeFolder(L"manuals") + L"manual.zvnoprogram";
    const LANGID stored = GetDisplayLanguageSetting();
    // An empty opened means that nothing may start and no box may show. The third case has no file
    // at the path, and the fourth has one that no program is registered for.
    struct Case_S
    {
        LANGID language;
        const wchar_t* bundleValue;
        CString bundlePath;
        bool manualThere;
        CString opened;
    } cases[] = {
        {0x0409, nullptr, CString(), true, manual},
        {2052, L"UsersManual_SC", chinese, true, chinese},
        {0x0409, nullptr, CString(), false, CString()},
        {0x0409, L"UsersManual_EN", orphan, true, CString()},
    };
    WriteBytes(chinese, "%PDF-1.4\n");
    WriteBytes(orphan, "%PDF-1.4\n");
    for (const Case_S& c : cases)
    {
        SCOPED_TRACE(testing::Message() << (LPCSTR)CStringA(c.bundlePath) << " " << c.manualThere);
        ::DeleteFileW(manual);
        if (c.manualThere)
            WriteBytes(manual, "%PDF-1.4\n");
        ::RegDeleteKeyW(HKEY_LOCAL_MACHINE, kBundleKey);
        // Made only for the cases with a bundle value. Declared inside the loop, so the key is
        // gone again before the next case.
        std::unique_ptr<BundleKey> bundle;
        if (c.bundleValue != nullptr)
            bundle.reset(new BundleKey({{c.bundleValue, c.bundlePath}}));
        SetDisplayLanguageSetting(c.language);
        // A new one for each case: its constructor deletes the log, so a path recorded earlier
        // cannot pass for this one.
        PdfRecorder recorder;
        // The shell's answer is not looked at: no box, whatever happens.
        const std::vector<CString> met = RunAnswering([&] { OpenUsersManual(folder); }, {{L"manual", IDOK}});
        EXPECT_EQ(0u, met.size());
        // With nothing to open there is no path to wait for, and the count of boxes above is the
        // whole check.
        if (!c.opened.IsEmpty())
        {
            EXPECT_EQ(c.opened, recorder.Opened());
        }
    }
    SetDisplayLanguageSetting(stored);
}

} // namespace

int main(int argc, char** argv)
{
    // A program with its own main has to start MFC by hand, before the toolkit or a window is
    // used.
    AfxWinInit(::GetModuleHandle(NULL), NULL, ::GetCommandLine(), SW_SHOWNORMAL);
    ExtToolkitStartUp();
    wchar_t temp[MAX_PATH] = {};
    ::GetTempPathW(MAX_PATH, temp);
    g_root = std::wstring(temp) + L"zv-frame-commands-" + std::to_wstring(::GetCurrentProcessId()) + L"\\";
    ::SHCreateDirectoryExW(NULL, g_root.c_str(), NULL);
    testing::InitGoogleTest(&argc, argv);
    // The result is kept so that the toolkit can be shut down after the last test and before the
    // program returns it.
    const int rc = RUN_ALL_TESTS();
    ExtToolkitTearDown();
    return rc;
}
