// Program entry. The main frame is not built yet: the program runs the
// start-up steps that exist - command log, trace log, project and data
// managers on the workspace, command tables - replays the script given with
// "play", saves the document and exits.
#include <windows.h>
#include <shlobj.h>
#include <afx.h>

#include "CmdLineParser.h"
#include "CmdMgr.h"
#include "CmdPhotoIcons.h"
#include "CmdSeams.h"
#include "ModelGlobals.h"
#include "ProjectMgr.h"
#include "RegOptions.h"
#include "SportDataMgr.h"
#include "TraceLog.h"
#include "icSys/sys.h"

namespace {

CString DocumentsFolder()
{
    wchar_t docs[MAX_PATH] = {};
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_PERSONAL | CSIDL_FLAG_CREATE, nullptr, 0, docs)))
        return CString();
    CString folder(docs);
    if (folder.Right(1) != L"\\")
        folder += L"\\";
    return folder;
}

CString DefaultWorkspace()
{
    CString docs = DocumentsFolder();
    return docs.IsEmpty() ? docs : docs + L"Zentrova_Workspace";
}

// The "log", "dump" and "play" switches; both files are created afresh.
CString ProcessRegressCmdArgs()
{
    CString docs = DocumentsFolder();
    CString log = docs + L"cmdLog.cmd";
    CString dump = docs + L"dump.log";
    CString play;
    CCmdLineParser parser(GetCommandLineW(), FALSE);
    if (parser.HasKey(L"log"))
        parser.GetVal(L"log", log);
    if (parser.HasKey(L"dump"))
        parser.GetVal(L"dump", dump);
    if (parser.HasKey(L"play"))
        parser.GetVal(L"play", play);
    CCmdMgr::GetInstance()->SetLogFiles(log, dump, 0, 0);
    return play;
}

int ExitRoutine()
{
    return CSportDataMgr::GetInstance()->SaveAll() ? 0 : 2;
}

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    const CString play = ProcessRegressCmdArgs();
    g_TraceLogHook = &WriteTraceText;
    WriteTraceText(L">>Start\r\n");

    g_DispTimeZone.nBias = GetDisplayTimeZoneBias();

    CString install(utGetModuleFolder());
    CProjectMgr::g_PrjMgr()->SetInstallDir(install);
    // After the installation folder: a photo's place takes its icon from the
    // pool there into the project, and the KMZ packs that pool.
    InstallPhotoIconImport();

    CString workspace = GetWorkspaceLocationSetting();
    if (workspace.IsEmpty())
        workspace = DefaultWorkspace();
    WriteTraceText(L">>SetWorkspace\r\n");
    int rc = CSportDataMgr::GetInstance()->SetWorkspace(workspace);
    if (rc == CSportDataMgr::DM_WORKSPACE_IN_USE)
        return 1;

    WriteTraceText(L">>RegisterCmdTable\r\n");
    RegisterCmdTable();
    SetAppExitRoutine(&ExitRoutine);
    if (!play.IsEmpty())
        CCmdMgr::GetInstance()->PlayScript(play);

    WriteTraceText(L">>SaveAll\r\n");
    bool saved = CSportDataMgr::GetInstance()->SaveAll();
    WriteTraceText(L">>Exit\r\n");
    return saved ? 0 : 2;
}
