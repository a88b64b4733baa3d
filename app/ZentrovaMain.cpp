// Program entry. The main frame is not built yet: the program runs the
// start-up list (command log, trace log, exporters, project and data
// managers on the workspace, command tables), replays the script given with
// "play", and runs the shutdown list, which saves the document.
#include <windows.h>
#include <shlobj.h>
#include <afx.h>

#include "AppLifetime.h"
#include "CmdLineParser.h"
#include "CmdMgr.h"
#include "RegOptions.h"
#include "icSys/sys.h"

namespace
{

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

// The "log", "dump" and "play" switches (both files are created afresh),
// the install folder and the workspace.
AppStartArgs_S ReadStartArgs(CString& play)
{
    AppStartArgs_S args;
    CString docs = DocumentsFolder();
    args.commandLog = docs + L"cmdLog.cmd";
    args.dumpFile = docs + L"dump.log";
    CCmdLineParser parser(GetCommandLineW(), FALSE);
    if (parser.HasKey(L"log"))
        parser.GetVal(L"log", args.commandLog);
    if (parser.HasKey(L"dump"))
        parser.GetVal(L"dump", args.dumpFile);
    if (parser.HasKey(L"play"))
        parser.GetVal(L"play", play);
    args.installDir = utGetModuleFolder();
    args.workspace = GetWorkspaceLocationSetting();
    if (args.workspace.IsEmpty())
        args.workspace = DefaultWorkspace();
    return args;
}

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    CString play;
    const AppStartArgs_S args = ReadStartArgs(play);
    AppSteps_S steps;
    int rc = AppStartUp(args, steps);
    if (rc == 0 && !play.IsEmpty())
        CCmdMgr::GetInstance()->PlayScript(play);
    bool saved = AppShutDown(steps);
    if (rc != 0)
        return rc;
    return saved ? 0 : 2;
}
