#include "AppLifetime.h"

#include "CmdMgr.h"
#include "CmdPhotoIcons.h"
#include "CmdSeams.h"
#include "ModelGlobals.h"
#include "ProgressSeams.h"
#include "ProjectMgr.h"
#include "RegOptions.h"
#include "SportDataMgr.h"
#include "ToolkitLifetime.h"
#include "TraceLog.h"
#include "kivStoreExportBridge.h"

namespace
{

int ExitRoutine()
{
    return CSportDataMgr::GetInstance()->SaveAll() ? 0 : 2;
}

} // namespace

int AppStartUp(const AppStartArgs_S& args, AppSteps_S& steps)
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

    // First of the program's own, so that the command log holds every
    // command from the start.
    CCmdMgr::GetInstance()->SetLogFiles(args.commandLog, args.dumpFile, 0, 0);
    steps.commandLog = true;

    g_TraceLogHook = &WriteTraceText;
    WriteTraceText(L">>Start\r\n");
    steps.traceLog = true;

    g_DispTimeZone.nBias = GetDisplayTimeZoneBias();
    CProjectMgr::g_PrjMgr()->SetInstallDir(args.installDir);
    // After the installation folder: a photo's place takes its icon from the
    // pool there into the project, and the KMZ packs that pool.
    InstallPhotoIconImport();

    // Before the workspace and the commands, because both may export
    // through the store's forwarders.
    kivInstallExportDrivers();
    steps.exporters = true;

    WriteTraceText(L">>SetWorkspace\r\n");
    steps.workspace = true;
    int rc = CSportDataMgr::GetInstance()->SetWorkspace(args.workspace);
    if (rc == CSportDataMgr::DM_WORKSPACE_IN_USE)
        return 1;
    steps.workspaceOpen = true;

    // After the workspace, because the commands work on its data.
    WriteTraceText(L">>RegisterCmdTable\r\n");
    RegisterCmdTable();
    SetAppExitRoutine(&ExitRoutine);
    steps.commands = true;
    return 0;
}

bool AppShutDown(AppSteps_S& steps)
{
    // Before the data managers close, because a command may work on their
    // data until here and none runs after it; this also closes the command
    // log opened first.
    if (steps.commands || steps.commandLog)
    {
        SetAppExitRoutine(nullptr);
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
            WriteTraceText(L">>SaveAll\r\n");
            saved = CSportDataMgr::GetInstance()->SaveAll();
        }
        WriteTraceText(L">>CloseWorkspace\r\n");
        CSportDataMgr::GetInstance()->CloseWorkspace();
        steps.workspace = steps.workspaceOpen = false;
    }

    // After the workspace closed: the drivers stay while anything may still
    // export.
    if (steps.exporters)
    {
        kivRemoveExportDrivers();
        steps.exporters = false;
    }

    // After the workspace and the commands, because their windows and
    // commands may use toolkit objects until here; before the trace log
    // closes, so the log shows it.
    if (steps.progress)
    {
        RemoveProgressSeams();
        steps.progress = false;
    }
    if (steps.toolkit)
    {
        WriteTraceText(L">>ToolkitTearDown\r\n");
        ExtToolkitTearDown();
        steps.toolkit = false;
    }

    // Last, because every step above writes to it.
    if (steps.traceLog)
    {
        WriteTraceText(L">>Exit\r\n");
        g_TraceLogHook = nullptr;
        GetTraceLog().Close();
        steps.traceLog = false;
    }
    return saved;
}
