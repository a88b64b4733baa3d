// Program entry. The main frame is not built yet: the program runs the
// start-up steps that exist - trace log, project and data managers on the
// workspace - saves the document and exits.
#include <windows.h>
#include <shlobj.h>
#include <afx.h>

#include "ModelGlobals.h"
#include "ProjectMgr.h"
#include "RegOptions.h"
#include "SportDataMgr.h"
#include "TraceLog.h"
#include "icSys/sys.h"

namespace {

CString DefaultWorkspace()
{
    wchar_t docs[MAX_PATH] = {};
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_PERSONAL | CSIDL_FLAG_CREATE, nullptr, 0, docs)))
        return CString();
    CString folder(docs);
    if (folder.Right(1) != L"\\")
        folder += L"\\";
    return folder + L"Zentrova_Workspace";
}

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    g_TraceLogHook = &WriteTraceText;
    WriteTraceText(L">>Start\r\n");

    g_DispTimeZone.nBias = GetDisplayTimeZoneBias();

    CString install(utGetModuleFolder());
    CProjectMgr::g_PrjMgr()->SetInstallDir(install);

    CString workspace = GetWorkspaceLocationSetting();
    if (workspace.IsEmpty())
        workspace = DefaultWorkspace();
    WriteTraceText(L">>SetWorkspace\r\n");
    int rc = CSportDataMgr::GetInstance()->SetWorkspace(workspace);
    if (rc == CSportDataMgr::DM_WORKSPACE_IN_USE)
        return 1;

    WriteTraceText(L">>SaveAll\r\n");
    bool saved = CSportDataMgr::GetInstance()->SaveAll();
    WriteTraceText(L">>Exit\r\n");
    return saved ? 0 : 2;
}
