// The main frame's commands with the program's resources: the logger drive
// scan and what the three device commands do with each drive set, clearing
// a mass-storage log, the menu preparation, Save Trips and Import nvm File,
// and the options dialog. Dialogs and boxes are answered from a thread
// timer inside their modal loops; the windows of other subsystems are a
// recording IFrameWindows.
#include <afxwin.h>
#include <gtest/gtest.h>
#include <shlobj.h>

#include <deque>
#include <functional>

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
#include "ToolkitLifetime.h"
#include "ZentrovaApp.h"
#include "menus/PopupMenuWnd.h"

namespace
{

class CTestApp : public CWinApp
{
public:
    CTestApp() : CWinApp(_T("ZvFrameCommandsTests")) {}
};
CTestApp theApp;

std::wstring g_root;

// A fresh folder below the temporary folder, with a trailing backslash.
CString MakeFolder(const CString& name)
{
    const CString path = CString(g_root.c_str()) + name + L"\\";
    ::SHCreateDirectoryExW(NULL, path, NULL);
    return path;
}

void WriteBytes(const CString& path, const std::string& bytes)
{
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

std::vector<CString> g_drives;
std::vector<CString> TestDrives()
{
    return g_drives;
}

class CRecordingWindows : public IFrameWindows
{
public:
    bool RunImportWizard(CWnd*, const CString& title, COleDateTime& first, COleDateTime& last) override
    {
        calls.push_back(L"import:" + title);
        first = spanFirst;
        last = spanLast;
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
        calls.push_back(L"orbit:" + firmware + L"|" + model + L"|" + root);
    }
    void RunMassStorageConfig(CWnd*, const CString& root) override { calls.push_back(L"config:" + root); }

    std::vector<CString> calls;
    bool importsSpan = false;
    COleDateTime spanFirst, spanLast;
};
CRecordingWindows g_windows;
IFrameWindows* RecordingWindows()
{
    return &g_windows;
}

std::vector<int> g_deviceErrors;
int RecordDeviceBox(const wchar_t*, UINT, int textId)
{
    g_deviceErrors.push_back(textId);
    return IDOK;
}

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
    CString text;
    int button;
    std::function<void(HWND)> act;
};

// Runs the command; answers the dialogs in order; the texts of the boxes
// and dialogs met, in order. A dialog that does not come ends the wait.
std::vector<CString> RunAnswering(const std::function<void()>& command, std::deque<DialogStep_S> steps)
{
    std::vector<CString> met;
    CModalDriver driver(
        [&]() -> bool
        {
            if (steps.empty())
                return true;
            HWND dialog = FindThreadDialog(steps.front().text);
            if (dialog == NULL)
                return false;
            met.push_back(steps.front().text);
            if (steps.front().act)
                steps.front().act(dialog);
            ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(steps.front().button, BN_CLICKED),
                           (LPARAM)::GetDlgItem(dialog, steps.front().button));
            steps.pop_front();
            return steps.empty();
        });
    command();
    PumpUntil([&] { return driver.Done(); }, 3000);
    return met;
}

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
        SetDisplayLanguageSetting(0x0409);
        // A port nothing answers on, so that the serial path fails at once.
        SetGPSAutoScanSetting(false);
        SetGPSComPortSetting(250);
        SetupUiAdvancedOptions();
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
        g_pfnListLoggerDrives = &ListRemovableDrives;
        g_pfnGetFrameWindows = nullptr;
    }
    void SetUp() override
    {
        g_drives.clear();
        g_windows.calls.clear();
        g_windows.importsSpan = false;
        g_deviceErrors.clear();
        m_frame = new CMainFrame;
        ASSERT_TRUE(m_frame->LoadFrame(128, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE));
        m_frame->ShowWindow(SW_SHOW);
        PumpUntil([] { return false; }, 50);
    }
    void TearDown() override
    {
        if (m_frame != nullptr && ::IsWindow(m_frame->m_hWnd))
            m_frame->DestroyWindow();
        PumpUntil([] { return false; }, 50);
    }
    void Command(UINT id) { m_frame->SendMessage(WM_COMMAND, id); }

    CMainFrame* m_frame = nullptr;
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
    WriteDeviceSys(refused, L"Logger data\r\nFR-409HU for identification\r\n", true);
    WriteDeviceSys(sr, L"Logger\nFR-5200SR for identification only\nVersion:1.2.3\n", false);
    WriteDeviceSys(other, L"XY-77 for identification\nVersionAP:AP-2.0.1\n", true);
    WriteDeviceSys(anonymous, L"nothing to see\nVersion:9\n", false);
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
        {{sr, refused}, true, false, L"FR-409HU", L"", refused},
        {{refused, sr}, true, false, L"FR-5200SR", L"1.2.3", sr},
        // The second drive names no model: it does not inherit the first's.
        {{sr, anonymous}, false, true, L"", L"9", anonymous},
    };
    for (const Case_S& c : cases)
    {
        g_drives = c.drives;
        g_pfnListLoggerDrives = &TestDrives;
        const LoggerScan_S scan = FindMassStorageLogger();
        g_pfnListLoggerDrives = &ListRemovableDrives;
        const CString label = c.drives.empty() ? CString(L"none") : c.drives.back();
        EXPECT_EQ(c.refused, scan.Refused()) << (LPCWSTR)label;
        EXPECT_EQ(c.massStorage, scan.MassStorage()) << (LPCWSTR)label;
        EXPECT_EQ(CString(c.model), scan.model) << (LPCWSTR)label;
        EXPECT_EQ(CString(c.firmware), scan.firmware) << (LPCWSTR)label;
        EXPECT_EQ(c.root, scan.root) << (LPCWSTR)label;
    }
}

TEST_F(FrameCommandsTest, TheThreeDeviceCommandsFollowTheDrivesModel)
{
    const CString refused = MakeFolder(L"cmd-refused"), sr = MakeFolder(L"cmd-sr"), other = MakeFolder(L"cmd-other");
    WriteDeviceSys(refused, L"x\nPL-5400S for identification\n", false);
    WriteDeviceSys(sr, L"x\nFR-5200SR for identification\nVersion:3.1\n", true);
    WriteDeviceSys(other, L"x\nAB-1 for identification\n", false);
    const CString orbitSr = L"orbit:3.1|FR-5200SR|" + sr;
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
        EXPECT_EQ(expected, met.size()) << c.command << " " << (LPCWSTR)label;
        EXPECT_EQ(c.calls, g_windows.calls) << c.command << " " << (LPCWSTR)label;
        // The serial read fails on a silent port: its error box, nothing more.
        EXPECT_EQ(c.serialError, !g_deviceErrors.empty()) << c.command << " " << (LPCWSTR)label;
    }
}

TEST_F(FrameCommandsTest, ClearingWithoutAMassStorageDriveClearsTheSerialLoggerAfterYes)
{
    CRecordingCmdManager manager;
    CGPSCmdObj::SetSeams(nullptr, &manager, nullptr);
    RunAnswering([&] { Command(32776); }, {{kConfirm, IDNO}});
    EXPECT_TRUE(manager.logged.empty());
    RunAnswering([&] { Command(32776); }, {{kConfirm, IDYES}});
    CGPSCmdObj::SetSeams(nullptr, nullptr, nullptr);
    EXPECT_EQ(std::vector<CString>{L"gpsClearDeviceLog"}, manager.logged);
}

TEST_F(FrameCommandsTest, ClearingAMassStorageLogRemovesTheFilesKeepsFoldersAndReportsOnce)
{
    const CString sr = MakeFolder(L"clear-sr");
    WriteDeviceSys(sr, L"FR-5200SR for identification\n", false);
    const CString log = MakeFolder(L"clear-sr\\SESSION\\GPSLog");
    MakeFolder(L"clear-sr\\SESSION\\GPSLog\\keep");
    for (const wchar_t* name : {L"a.log", L"b.log", L"c.log", L"keep\\inner.log"})
        WriteBytes(log + name, "data");
    // An open handle that shares no deletion: that file cannot go.
    HANDLE busy = ::CreateFileW(log + L"b.log", GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    ASSERT_NE(INVALID_HANDLE_VALUE, busy);
    g_drives = {sr};
    const std::vector<CString> met =
        RunAnswering([&] { Command(32776); }, {{kConfirm, IDYES}, {L"b.log", IDOK}, {L"b.log", IDOK}});
    ::CloseHandle(busy);
    // The confirmation and one report naming the file; no second report.
    EXPECT_EQ(2u, met.size());
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesW(log + L"a.log"));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesW(log + L"c.log"));
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesW(log + L"b.log"));
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesW(log + L"keep\\inner.log"));
}

TEST_F(FrameCommandsTest, AnImportedSpanSelectsTheReportPage)
{
    m_frame->SelectPage(kPageUserProfile);
    Command(32778);
    EXPECT_EQ(kPageUserProfile, m_frame->GetNavigator().GetSelectedItemIndex());
    g_windows.importsSpan = true;
    Command(32778);
    EXPECT_EQ(kPageReport, m_frame->GetNavigator().GetSelectedItemIndex());
}

TEST_F(FrameCommandsTest, EveryMenuLevelReadsAboutZentrovaAndLacksTheTwoRemovedItems)
{
    CMenu* bar = m_frame->GetMenu();
    ASSERT_NE(nullptr, bar);
    bool sawAbout = false;
    for (int i = 0; i < (int)bar->GetMenuItemCount(); ++i)
    {
        CExtPopupMenuWnd* popup = new CExtPopupMenuWnd;
        ASSERT_TRUE(popup->UpdateFromMenu(m_frame->m_hWnd, bar->GetSubMenu(i), false, true));
        ASSERT_TRUE(popup->TrackPopupMenu(CExtPopupMenuWnd::kTrackNoAnimation, 300, 300));
        for (int item = 0; item < popup->GetItemCount(); ++item)
        {
            const UINT id = popup->GetItemCmdID(item);
            EXPECT_NE(32797u, id) << i;
            EXPECT_NE(32798u, id) << i;
            if (id == 57664)
            {
                sawAbout = true;
                EXPECT_EQ(CString(L"About Zentrova ... (&A)"), popup->GetItemText(item));
            }
        }
        CExtPopupMenuWnd::CancelMenuTracking();
        PumpUntil([] { return false; }, 30);
    }
    EXPECT_TRUE(sawAbout);
}

TEST_F(FrameCommandsTest, TheViewItemOfTheCurrentPageCarriesTheRadioMark)
{
    m_frame->SelectPage(kPageCustomers);
    const UINT ids[] = {32781, 32780, 32795, 32783};
    for (int page = 0; page < 4; ++page)
    {
        CCmdUI ui;
        CMenu menu;
        menu.CreatePopupMenu();
        menu.AppendMenu(MF_STRING, ids[page], L"x");
        ui.m_pMenu = &menu;
        ui.m_nIndex = 0;
        ui.m_nIndexMax = 1;
        ui.m_nID = ids[page];
        ui.DoUpdate(m_frame, FALSE);
        const UINT state = menu.GetMenuState(0, MF_BYPOSITION);
        EXPECT_EQ(page == kPageCustomers, (state & MF_CHECKED) != 0) << page;
    }
}

TEST_F(FrameCommandsTest, SaveTripsAsFilesWithoutAnActiveUserShowsNothing)
{
    Command(32779);
    EXPECT_TRUE(g_windows.calls.empty());
}

} // namespace

int main(int argc, char** argv)
{
    AfxWinInit(::GetModuleHandle(NULL), NULL, ::GetCommandLine(), SW_SHOWNORMAL);
    ExtToolkitStartUp();
    wchar_t temp[MAX_PATH] = {};
    ::GetTempPathW(MAX_PATH, temp);
    g_root = std::wstring(temp) + L"zv-frame-commands-" + std::to_wstring(::GetCurrentProcessId()) + L"\\";
    ::SHCreateDirectoryExW(NULL, g_root.c_str(), NULL);
    testing::InitGoogleTest(&argc, argv);
    const int rc = RUN_ALL_TESTS();
    ExtToolkitTearDown();
    return rc;
}
