// The program's start-up and shutdown lists in a child process: whatever the
// start-up got to, the shutdown leaves no lock file, and the trace log ends at
// process end with the texts of late destructors before its end line.
// Run with "--lifetime-child <workspace> <command log>" this program is the
// child.
#include <gmock/gmock.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "AppLifetime.h"
#include "ChildProcess.h"
#include "DeviceSeams.h"
#include "MapObjHdl.h"
#include "ModelGlobals.h"
#include "NotifyCenter.h"
#include "PhotoManager.h"
#include "RegOptions.h"
#include "SportDataMgr.h"
#include "TimeZoneList.h"
#include "UnitOptions.h"
#include "ZentrovaApp.h"

namespace
{

int SilentBox(LPCWSTR, UINT)
{
    return IDOK;
}

// A singleton first used after the trace log opened, like the data
// manager: destroyed at process end before the trace log, its text goes
// through the hook that start-up installed.
struct LateSingleton
{
    ~LateSingleton()
    {
        if (g_TraceLogHook != nullptr)
            g_TraceLogHook(L"###late destructor\r\n");
    }
};

void UseLateSingleton()
{
    static LateSingleton late;
}

// With seams: between start-up and shutdown the device layer's seams answer
// for the active user and log through the command manager; a failed check
// is exit code 10 + its bit.
// With a KMZ path: the installation folder is "install" beside the
// workspace, and between start-up and shutdown the open project is exported
// there (exit code 20 when that fails).
int RunLifetimeChild(const char* workspace, const char* commandLog, bool seams, const char* kmz = nullptr)
{
    g_pfnModelMessageBox = &SilentBox;
    CSportDataMgr::GetInstance()->m_nLockWaits = 2;
    AppStartArgs_S args;
    args.workspace = CString(workspace);
    args.commandLog = CString(commandLog);
    if (kmz != nullptr)
        args.installDir = args.workspace.Left(args.workspace.ReverseFind(L'\\') + 1) + L"install\\";
    AppSteps_S steps;
    int rc = AppStartUp(args, steps);
    UseLateSingleton();
    int failed = 0;
    if (seams && rc == 0)
    {
        CSportDataMgr* data = CSportDataMgr::GetInstance();
        if (AppDeviceShellSeam().HasCurrentUser())
            failed |= 1;
        data->m_pActiveUser = data->AddNewUser(L"Ann Driver");
        if (!AppDeviceShellSeam().HasCurrentUser())
            failed |= 2;
        AppDeviceCmdManagerSeam().LogCommand(L"gpsClearDeviceLog", "{ \"port\" : 7 }");
    }
    if (kmz != nullptr && rc == 0 &&
        !CPhotoManager::GetInstance()->ExportKMZ(CString(kmz), nullptr, nullptr, 240, nullptr, nullptr, false))
        failed = 10;
    bool saved = AppShutDown(steps);
    if (failed != 0)
        return 10 + failed;
    return AppExitCode(rc, saved, 0);
}

std::string Narrow(const std::wstring& s)
{
    return std::string(s.begin(), s.end());
}

class LifetimeTest : public testing::Test
{
protected:
    void SetUp() override
    {
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
        // Process ids repeat from run to run under Wine: the tick count keeps
        // an old run's folder out.
        m_dir = std::wstring(temp) + L"zvapp-life-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                std::to_wstring(GetTickCount64()) + L"-" +
                std::wstring(info->name(), info->name() + strlen(info->name())) + L"\\";
        CreateDirectoryW(m_dir.c_str(), nullptr);
        m_workspace = m_dir + L"ws";
    }

    void TearDown() override { RemoveTree(m_dir); }

    // This program as the child, with TMP and TEMP in the test's folder (the
    // trace log goes there); its exit code.
    DWORD RunChild(const wchar_t* mode = L"--lifetime-child", const std::wstring& extra = std::wstring())
    {
        return FinishChild(
            StartSelf(std::wstring(mode) + L" \"" + m_workspace + L"\" \"" + m_dir + L"cmd.cmd\"" + extra, m_dir));
    }

    // The child's trace log as text (it is UTF-16LE with a byte-order mark);
    // empty unless there is exactly one.
    std::wstring TraceLog()
    {
        const std::wstring folder = m_dir + L"Morvex\\";
        std::vector<std::wstring> files;
        WIN32_FIND_DATAW fd;
        HANDLE h = FindFirstFileW((folder + L"ZV*.log").c_str(), &fd);
        if (h != INVALID_HANDLE_VALUE)
        {
            do
                files.push_back(folder + fd.cFileName);
            while (FindNextFileW(h, &fd));
            FindClose(h);
        }
        if (files.size() != 1)
            return std::wstring();
        std::wstring text;
        HANDLE f = CreateFileW(files[0].c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        if (f == INVALID_HANDLE_VALUE)
            return text;
        wchar_t buf[4096];
        DWORD got;
        while (ReadFile(f, buf, sizeof buf, &got, nullptr) && got)
            text.append(buf, got / sizeof(wchar_t));
        CloseHandle(f);
        return text;
    }

    static bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

    std::wstring m_dir;
    std::wstring m_workspace;
};

const wchar_t kStart[] = L"\xFEFF>> Start debug dumping\n>>After ProcessRegressCmdArgs\n";
// The late singleton's text comes after the shutdown's last, before the end.
const wchar_t kEnd[] = L">>app exit\n###late destructor\r\n>> End of debug dumping\n";

testing::AssertionResult Complete(const std::wstring& log)
{
    const std::wstring start = kStart, end = kEnd;
    if (log.compare(0, start.size(), start) != 0)
        return testing::AssertionFailure() << "starts with " << Narrow(log.substr(0, start.size()));
    if (log.size() < end.size() || log.compare(log.size() - end.size(), end.size(), end) != 0)
        return testing::AssertionFailure()
               << "ends with " << Narrow(log.substr(log.size() - std::min(log.size(), end.size())));
    return testing::AssertionSuccess();
}

} // namespace

TEST_F(LifetimeTest, ARunSavesReleasesTheLockAndEndsItsTraceLog)
{
    ASSERT_EQ(0u, RunChild());
    EXPECT_FALSE(Exists(m_workspace + L"\\single"));
    EXPECT_TRUE(Exists(m_workspace + L"\\SportProjIndex\\nvuser.poi"));
    const std::wstring log = TraceLog();
    EXPECT_TRUE(Complete(log));
    // The project manager's lines in their order, the data saved at the end.
    const wchar_t* order[] = {L">>DeraradiRod::InitPrjMgr#Begin\n",
                              L">>DeraradiRod::InitPrjMgr#SetInstallDir\n",
                              L">>DeraradiRod::InitPrjMgr#SetWorkspace\n",
                              L">>DeraradiRod::InitPrjMgr#_CopyWebFiles\n",
                              L">>DeraradiRod::InitPrjMgr#SetTimeZone\n",
                              L">>DeraradiRod::InitPrjMgr#End\n",
                              L">>RegisterCmdTable\n",
                              L">>save project db\n"};
    size_t at = 0;
    for (const wchar_t* text : order)
    {
        size_t next = log.find(text, at);
        ASSERT_NE(next, std::wstring::npos) << Narrow(text);
        at = next;
    }
    EXPECT_EQ(log.find(L">>DeraradiRod::InitPrjMgr#_ShowProjectManagerError"), std::wstring::npos);
}

TEST_F(LifetimeTest, AStartUpThatFailsHalfWayStillEndsItsTraceLog)
{
    // Another copy holds the workspace: the start-up stops at the workspace.
    ASSERT_TRUE(CreateDirectoryW(m_workspace.c_str(), nullptr));
    const std::wstring lock = m_workspace + L"\\single";
    HANDLE other = CreateFileW(lock.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, other);
    EXPECT_EQ(1u, RunChild());
    // The other copy's lock is not the child's to remove.
    EXPECT_TRUE(Exists(lock));
    CloseHandle(other);

    const std::wstring log = TraceLog();
    EXPECT_TRUE(Complete(log));
    EXPECT_EQ(log.find(L">>save project db\n"), std::wstring::npos);
    EXPECT_EQ(log.find(L">>RegisterCmdTable\n"), std::wstring::npos);
    EXPECT_FALSE(Exists(m_workspace + L"\\SportProjIndex"));
}

TEST_F(LifetimeTest, TheDeviceSeamsReachTheActiveUserAndLogThroughTheCommandManager)
{
    ASSERT_EQ(0u, RunChild(L"--seams-child"));
    std::wstring log;
    HANDLE f =
        CreateFileW((m_dir + L"cmd.cmd").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, f);
    wchar_t buf[1024];
    DWORD got;
    while (ReadFile(f, buf, sizeof buf, &got, nullptr) && got)
        log.append(buf, got / sizeof(wchar_t));
    CloseHandle(f);
    EXPECT_NE(std::wstring::npos, log.find(L"gpsClearDeviceLog( { \"port\" : 7 } );")) << Narrow(log);
}

TEST_F(LifetimeTest, AKmzExportPacksTheIconPoolOfTheInstallationFolder)
{
    const std::wstring icons = m_dir + L"install\\icon\\";
    for (const std::wstring& folder : {m_dir + L"install", icons, icons + L"sub"})
        ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
    for (const wchar_t* name : {L"car.png", L"sub\\fuel.png"})
    {
        HANDLE f = CreateFileW((icons + name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        ASSERT_NE(INVALID_HANDLE_VALUE, f);
        CloseHandle(f);
    }
    const std::wstring kmz = m_dir + L"trips.kmz";
    ASSERT_EQ(0u, RunChild(L"--kmz-child", L" \"" + kmz + L"\""));
    std::string zip;
    HANDLE f = CreateFileW(kmz.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, f);
    char buf[4096];
    DWORD got;
    while (ReadFile(f, buf, sizeof buf, &got, nullptr) && got)
        zip.append(buf, got);
    CloseHandle(f);
    for (const char* entry : {"track.kml", "icon/car.png", "icon/sub/fuel.png"})
        EXPECT_NE(std::string::npos, zip.find(entry)) << entry;
}

// The start-up joins the photo manager to the photo list: a bind request
// sent there reaches it, and what it sends reaches the list's listeners.
// The class library's code (a quit message's) ends the program, unless the
// start-up ended early with its own code or the save at exit failed.
TEST(ExitCode, TheLibrarysCodeUnlessStartUpEndedEarlyOrTheSaveFailed)
{
    const struct
    {
        int start;
        bool saved;
        int library, want;
    } cases[] = {
        {0, true, 0, 0}, {0, true, 3, 3},  {0, false, 0, 2},  {0, false, 3, 3},
        {1, true, 0, 1}, {1, false, 5, 1}, {-1, true, 0, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.want, AppExitCode(c.start, c.saved, c.library)) << c.start << " " << c.saved << " " << c.library;
}

TEST(DisplayTimeZone, ADeviceCommandTakesTheZonesBiasAndTheDaylightOption)
{
    std::vector<TimeZoneInfo_S> zones;
    ASSERT_TRUE(LoadTimeZoneList(zones));
    auto zone = std::find_if(zones.begin(), zones.end(),
                             [](const TimeZoneInfo_S& z) { return z.tzi.Bias != 0 && z.tzi.DaylightBias != 0; });
    ASSERT_NE(zone, zones.end());
    const CString keptZone = GetPresetDispTimeZoneSetting();
    const int keptDaylight = GetDaylightSavingSetting();
    SetPresetDispTimeZoneSetting(zone->szStdName);
    for (int daylight : {1, 0})
    {
        SetDaylightSavingSetting(daylight);
        g_nDispTimeZoneBias = 12345;
        AppDeviceShellSeam().RefreshDisplayTimeZone();
        // The daylight hour is not folded into the bias.
        EXPECT_EQ((int)zone->tzi.Bias, g_nDispTimeZoneBias);
        EXPECT_EQ(daylight, (int)g_bDispTimeZoneDST);
        EXPECT_EQ(CString(zone->szStdName), g_strDispTimeZone);
    }
    // A zone of another installation leaves the display zone as it was.
    SetPresetDispTimeZoneSetting(L"Standard Time of Another Installation");
    SetDaylightSavingSetting(1);
    AppDeviceShellSeam().RefreshDisplayTimeZone();
    EXPECT_EQ((int)zone->tzi.Bias, g_nDispTimeZoneBias);
    EXPECT_EQ(0, (int)g_bDispTimeZoneDST);
    EXPECT_EQ(CString(zone->szStdName), g_strDispTimeZone);
    SetPresetDispTimeZoneSetting(keptZone);
    SetDaylightSavingSetting(keptDaylight);
}

TEST(PhotoNotifications, TheManagerIsJoinedToThePhotoListBothWays)
{
    InstallPhotoNotifications();
    CPhotoManager::GetInstance();
    const int id = CPhotoManager::GetNotifyId();
    ASSERT_GT(id, 0);
    static std::vector<int> heard;
    struct Listener
    {
        static void On(int sender, int code, void*, void*) { heard.push_back(sender * 100 + code); }
    };
    CNotifyCenter* photos = CNotifyCenter::GetPhotoInstance();
    const int mine = photos->Register(&Listener::On, nullptr);
    // No project open: the manager's bind finds nothing and must not fail.
    int32_t bind[2] = {1, 0};
    photos->Notify(mine, 11, bind);
    photos->Notify(id, 11, bind);
    photos->Unregister(mine);
    EXPECT_EQ(heard, std::vector<int>({id * 100 + 11}));
}

TEST(UnitOptions, TheApplicationsRecordIsAnsweredWhileItLives)
{
    // No application object yet: the fallback with the options' defaults.
    UnitOptions_S* fallback = &GetUnitOptions();
    EXPECT_EQ(1, fallback->nDistanceUnit);
    EXPECT_EQ(0, fallback->nLatLongUnit);
    {
        DeraradiRod app;
        EXPECT_EQ(&app.m_units, &GetUnitOptions());
        GetUnitOptions().nLatLongUnit = 1;
        EXPECT_EQ(1, app.m_units.nLatLongUnit);
        EXPECT_EQ(0, fallback->nLatLongUnit);
    }
    // Gone with the application: nothing points into it any more.
    EXPECT_EQ(fallback, &GetUnitOptions());
}

TEST(RouteIcons, TheApplicationOwnsTheListTheMapDrawsFrom)
{
    ASSERT_EQ(nullptr, g_pMapRouteIcons);
    {
        DeraradiRod app;
        EXPECT_EQ(nullptr, g_pMapRouteIcons) << "nothing to draw from before start-up builds it";
        EXPECT_EQ((HIMAGELIST)NULL, app.GetRouteIcons().GetImageList());
        app.BuildRouteIcons();
        EXPECT_EQ(&app.GetRouteIcons(), g_pMapRouteIcons);
        EXPECT_NE((HIMAGELIST)NULL, app.GetRouteIcons().GetImageList());
    }
    // Gone with the application: nothing points into it any more.
    EXPECT_EQ(nullptr, g_pMapRouteIcons);
}

int main(int argc, char** argv)
{
    for (int i = 1; i + 3 < argc; ++i)
    {
        if (strcmp(argv[i], "--kmz-child") == 0)
            return RunLifetimeChild(argv[i + 1], argv[i + 2], false, argv[i + 3]);
    }
    for (int i = 1; i + 2 < argc; ++i)
    {
        if (strcmp(argv[i], "--lifetime-child") == 0 || strcmp(argv[i], "--seams-child") == 0)
            return RunLifetimeChild(argv[i + 1], argv[i + 2], strcmp(argv[i], "--seams-child") == 0);
    }
    testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
