#include "AppLifetime.h"

#include <afxwin.h>
#include <shellapi.h>

#include <string>

#include "CmdMgr.h"
#include "CmdPhotoIcons.h"
#include "CmdSeams.h"
#include "DeviceSeams.h"
#include "FolderPath.h"
#include "FrameWindows.h"
#include "ModelGlobals.h"
#include "NotifyCenter.h"
#include "PhotoManager.h"
#include "ProfileCmdObj.h"
#include "ProgressSeams.h"
#include "ProjectMgr.h"
#include "RegOptions.h"
#include "SportDataMgr.h"
#include "ToolkitLifetime.h"
#include "TraceLog.h"
#include "TripHtmlExport.h"
#include "kivStoreExportBridge.h"

namespace
{

void Trace(LPCWSTR text)
{
    WriteTraceText(CString(text) + L"\n");
}

// The exit command of a replayed script: save, then close the frame, which
// runs the normal exit path.
int ExitRoutine()
{
    const bool saved = CSportDataMgr::GetInstance()->SaveAll();
    if (CWnd* main = AfxGetMainWnd())
        main->PostMessage(WM_CLOSE);
    return saved ? 0 : 2;
}

void SendPhotoNotification(int sender, int event, const void* data, int)
{
    CNotifyCenter::GetPhotoInstance()->Notify(sender, event, const_cast<void*>(data));
}

PhotoNotifyCallback_F g_photoCallback = nullptr;

void ForwardPhotoNotification(int sender, int event, void* data, void*)
{
    g_photoCallback(sender, event, data, nullptr);
}

int RegisterPhotoListener(PhotoNotifyCallback_F callback)
{
    g_photoCallback = callback;
    return CNotifyCenter::GetPhotoInstance()->Register(&ForwardPhotoNotification, nullptr);
}

void UnregisterPhotoListener(int id)
{
    CNotifyCenter::GetPhotoInstance()->Unregister(id);
    g_photoCallback = nullptr;
}

} // namespace

void InstallPhotoNotifications()
{
    SetPhotoNotifySender(&SendPhotoNotification);
    SetPhotoNotifyRegistrar(&RegisterPhotoListener, &UnregisterPhotoListener);
}

void CopyWebFiles(const CString& installDir, const CString& workspace)
{
    // Both lists end with two zeros, as the shell's file operation wants.
    CString from = WithBackslash(installDir) + L"web\\jsprogressbarhandler\\*";
    CString to = WithBackslash(workspace);
    std::wstring src(from.GetString(), from.GetLength()), dst(to.GetString(), to.GetLength());
    src.append(2, L'\0');
    dst.append(2, L'\0');
    SHFILEOPSTRUCTW op = {};
    op.wFunc = FO_COPY;
    op.pFrom = src.c_str();
    op.pTo = dst.c_str();
    op.fFlags = FOF_SILENT | FOF_NOCONFIRMATION | FOF_NOCONFIRMMKDIR;
    SHFileOperationW(&op);
}

void AppStartToolkit(AppSteps_S& steps)
{
    // Before every step of the program's own, because they load strings
    // through the toolkit's resource manager and bind commands in its
    // command manager.
    ExtToolkitStartUp();
    steps.toolkit = true;

    // After the toolkit (the windows draw with it), before the workspace,
    // whose opening may wait for its lock or update old trips.
    InstallProgressSeams();
    steps.progress = true;
    // The export command sits below the page writer and reaches it here.
    InstallTripHtmlExporter();
}

void AppOpenCommandLogs(const AppStartArgs_S& args, AppSteps_S& steps)
{
    // First of the program's own, so that the command log holds every
    // command from the start.
    CCmdMgr::GetInstance()->SetLogFiles(args.commandLog, args.dumpFile, 0, 0);
    steps.commandLog = true;
    Trace(L">>After ProcessRegressCmdArgs");
}

int AppInitPrjMgr(const AppStartArgs_S& args, AppSteps_S& steps)
{
    Trace(L">>DeraradiRod::InitPrjMgr#Begin");
    Trace(L">>DeraradiRod::InitPrjMgr#strInstallDir=" + args.installDir);
    Trace(L">>DeraradiRod::InitPrjMgr#strWorkspace=" + args.workspace);
    CProjectMgr::g_PrjMgr();
    g_TraceLogHook = &WriteTraceText;
    CSportDataMgr::GetInstance();
    CProjectMgr::g_PrjMgr()->SetInstallDir(args.installDir);
    // After the installation folder: a photo's place takes its icon from the
    // pool there into the project, and the KMZ export packs that same pool.
    InstallPhotoIconImport();
    InstallPhotoNotifications();
    Trace(L">>DeraradiRod::InitPrjMgr#SetInstallDir");

    // Before the workspace and the commands, because both may export
    // through the store's forwarders.
    kivInstallExportDrivers();
    steps.exporters = true;

    steps.workspace = true;
    const int rc = CSportDataMgr::GetInstance()->SetWorkspace(args.workspace);
    Trace(L">>DeraradiRod::InitPrjMgr#SetWorkspace");
    // Another copy runs on this workspace: the data model has said so, and
    // going on would work on data that copy owns.
    if (rc == CSportDataMgr::DM_WORKSPACE_IN_USE)
        return 1;
    if (rc != 0)
        Trace(L">>DeraradiRod::InitPrjMgr#_ShowProjectManagerError");
    else
        steps.workspaceOpen = true;

    // A workspace that did not open is left exactly as it was.
    Trace(L">>DeraradiRod::InitPrjMgr#_CopyWebFiles");
    if (steps.workspaceOpen)
        CopyWebFiles(args.installDir, args.workspace);

    const int bias = GetDisplayTimeZoneBias();
    const CString zone = GetPresetDispTimeZoneSetting();
    CString text;
    text.Format(L">>DeraradiRod::InitPrjMgr#DispTimeZoneBias=%d,PresetDispTimeZone=%s\n", bias, zone.GetString());
    WriteTraceText(text);
    Trace(L">>DeraradiRod::InitPrjMgr#SetTimeZone");
    g_nDispTimeZoneBias = bias;
    g_bDispTimeZoneDST = FALSE;
    g_strDispTimeZone = zone;
    Trace(L">>DeraradiRod::InitPrjMgr#End");
    return 0;
}

void AppRegisterCommands(AppSteps_S& steps, AppExitRoutine_F exitRoutine)
{
    // After the workspace, because the commands work on its data.
    RegisterCmdTable();
    CProfileCmdObj::GetInstance()->RegisterCmds();
    // The device table stays unregistered; its commands log through the
    // command manager and read the active user all the same.
    InstallAppDeviceSeams();
    InstallAppFrameWindows();
    SetAppExitRoutine(exitRoutine != nullptr ? exitRoutine : &ExitRoutine);
    steps.commands = true;
}

int AppStartUp(const AppStartArgs_S& args, AppSteps_S& steps)
{
    AppStartToolkit(steps);
    AppOpenCommandLogs(args, steps);
    int rc = AppInitPrjMgr(args, steps);
    if (rc != 0)
        return rc;
    Trace(L">>RegisterCmdTable");
    AppRegisterCommands(steps);
    return 0;
}

int AppExitCode(int startCode, bool saved, int libraryCode)
{
    if (startCode != 0)
        return startCode;
    // Data that could not be saved are never reported as a clean end.
    if (!saved && libraryCode == 0)
        return 2;
    return libraryCode;
}

bool AppShutDown(AppSteps_S& steps)
{
    // Before the data managers close, because a command may work on their
    // data until here and none runs after it; this also closes the command
    // log opened first.
    if (steps.commands || steps.commandLog)
    {
        SetAppExitRoutine(nullptr);
        RemoveAppFrameWindows();
        RemoveAppDeviceSeams();
        CCmdMgr::GetInstance()->Shutdown();
        steps.commands = steps.commandLog = false;
    }

    // Save before closing, because closing discards the working copies;
    // closing releases the workspace lock.
    bool saved = true;
    if (steps.workspace)
    {
        if (steps.workspaceOpen)
        {
            Trace(L">>save project db");
            saved = CSportDataMgr::GetInstance()->SaveAll();
        }
        CSportDataMgr::GetInstance()->CloseWorkspace();
        steps.workspace = steps.workspaceOpen = false;
    }
    Trace(L">>app exit");

    // After the workspace closed: the drivers stay while anything may still
    // export.
    if (steps.exporters)
    {
        kivRemoveExportDrivers();
        steps.exporters = false;
    }

    // After the workspace and the commands, because their windows and
    // commands may use toolkit objects until here.
    if (steps.progress)
    {
        RemoveProgressSeams();
        steps.progress = false;
    }
    if (steps.toolkit)
    {
        ExtToolkitTearDown();
        steps.toolkit = false;
    }

    // The trace log and its hook stay: the log closes at process end, after
    // the destructors of the singletons made after it, whose texts it keeps.
    return saved;
}
