#include "ZentrovaApp.h"

#include <windows.h>
#include <commctrl.h>
#include <gdiplus.h>
#include <shlobj.h>

#include <afxdisp.h>

#include <algorithm>
#include <new>

#include "CefWebBrowserV2.h"
#include "CmdLineParser.h"
#include "FolderPath.h"
#include "IconMgr.h"
#include "MainFrame.h"
#include "MapObjHdl.h"
#include "NotifyCenter.h"
#include "RegOptions.h"
#include "ResString.h"
#include "SportDataMgr.h"
#include "SportUser.h"
#include "TraceLog.h"
#include "UnitFormatter.h"
#include "icSys/sys.h"
#include "foundation/ExtCmdManager.h"
#include "menus/PopupMenuWnd.h"
#include "paint/PaintManager.h"
#include "profile/ProfileAppSeam.h"
#include "profile/ProfileDialogs.h"

namespace
{

const wchar_t kRegistryKey[] = L"Norvane Tech - ZentrologApp: 1.5";
const wchar_t kProfile[] = L"CZentrologApp-command-manager-profile: 1.6";

void Trace(LPCWSTR text)
{
    WriteTraceText(CString(text) + L"\n");
}

HANDLE g_hRestartMutex = NULL;

// The exit command of a replayed script: the options and the data are
// saved, then the frame closes as a user closes it.
int AppExitRoutine()
{
    static_cast<DeraradiRod*>(AfxGetApp())->SaveUnitOptions();
    const bool saved = CSportDataMgr::GetInstance()->SaveAll();
    if (CWnd* main = AfxGetMainWnd())
        main->PostMessage(WM_CLOSE);
    return saved ? 0 : 2;
}

} // namespace

CString GetMyDocumentsFolder()
{
    wchar_t docs[MAX_PATH] = {};
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_PERSONAL | CSIDL_FLAG_CREATE, nullptr, 0, docs)) || docs[0] == 0)
        return L"C:\\";
    return WithBackslash(docs);
}

CString GetWorkspaceFolder()
{
    CString folder = GetWorkspaceLocationSetting();
    if (folder.IsEmpty())
    {
        folder = GetMyDocumentsFolder() + L"Zentrova_Workspace";
        SetWorkspaceLocationSetting(folder);
    }
    return folder;
}

void SetupUiAdvancedOptions()
{
    g_CmdManagerHolder->SetupProfile(kProfile, NULL);
    g_PaintManagerHolder.InstallPaintManagerByClass(RUNTIME_CLASS(CExtPaintManagerOffice2007_R2_LunaBlue));
    CExtPopupMenuWnd::g_bMenuShadows = true;
    CExtPopupMenuWnd::g_bShowMenuScreenTips = true;
    CExtPopupMenuWnd::g_bHideRarelyUsedItems = false;
    CExtPopupMenuWnd::g_bHighlightRarelyUsedItems = false;
    CExtPopupMenuWnd::g_bAnimateExpanding = false;
    CExtPopupMenuWnd::g_bUseDesktopWorkArea = true;
    CExtPopupMenuWnd::g_nMenuAnimationType = 4; // "Fade"
    ApplyUiLanguageSetting();
}

int RestartApplication()
{
    g_hRestartMutex = ::CreateMutexW(NULL, TRUE, L"YOUR_RESTART-MUTEX_NAME");
    const DWORD error = ::GetLastError();
    if (error == ERROR_ALREADY_EXISTS || error == ERROR_ACCESS_DENIED)
    {
        // A copy was started already (by this process or another).
        if (g_hRestartMutex != NULL)
        {
            ::WaitForSingleObject(g_hRestartMutex, INFINITE);
            ::ReleaseMutex(g_hRestartMutex);
            ::CloseHandle(g_hRestartMutex);
            g_hRestartMutex = NULL;
        }
        return 0;
    }
    wchar_t exe[MAX_PATH] = {};
    ::GetModuleFileNameW(NULL, exe, MAX_PATH);
    CString line(exe);
    if (line.Find(L' ') >= 0)
        line = L"\"" + line + L"\"";
    line += L" --Restart";
    STARTUPINFOW si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    std::wstring buffer(line.GetString(), line.GetLength());
    buffer.push_back(0);
    const BOOL started = ::CreateProcessW(NULL, &buffer[0], NULL, NULL, FALSE, 0, NULL, NULL, &si, &pi);
    if (started)
    {
        ::CloseHandle(pi.hThread);
        ::CloseHandle(pi.hProcess);
    }
    return started;
}

DeraradiRod::DeraradiRod()
    : CWinApp(L"Zentrova"), m_units{1, 0, 0, 0}, m_routeIcons(GetSystemIconMgr()), m_bUnitsLoaded(false),
      m_bSubProcess(false), m_nExitCode(0), m_bFailFrame(false), m_gdiplusToken(0)
{
    SetUnitOptionsRecord(&m_units);
    SetProfileAppSeam(this);
}

DeraradiRod::~DeraradiRod()
{
    // Nothing may draw from the list once it is gone.
    if (g_pMapRouteIcons == &m_routeIcons)
        g_pMapRouteIcons = nullptr;
    SetProfileAppSeam(nullptr);
    SetUnitOptionsRecord(nullptr);
}

void DeraradiRod::BuildRouteIcons(HINSTANCE resources)
{
    m_routeIcons.Rebuild(resources);
    // The map's places draw their route icons from this list.
    g_pMapRouteIcons = &m_routeIcons;
}

int DeraradiRod::ExitEarly(int code)
{
    m_nExitCode = code;
    return FALSE;
}

BOOL DeraradiRod::InitInstance()
{
    // The engine's sub-processes run this program too: they must end before
    // anything of the program's own (logs, workspace) is touched.
    CefMainArgs mainArgs(::GetModuleHandleW(NULL));
    CefEnableHighDPISupport();
    CefRefPtr<CefApp> engineApp(new CCefWebBrowserV2);
    const int engineCode = CefExecuteProcess(mainArgs, engineApp, nullptr);
    if (engineCode >= 0)
    {
        m_bSubProcess = true;
        return ExitEarly(engineCode);
    }

    AppStartToolkit(m_steps);
    ProcessRegressCmdArgs();

    Trace(L">>CefInitialize");
    CefSettings settings;
    settings.multi_threaded_message_loop = 1;
    CefInitialize(mainArgs, settings, engineApp, nullptr);

    ::CoInitialize(NULL);
    Trace(L">>Initialize GDI+.");
    Gdiplus::GdiplusStartupInput gdiplusInput;
    Gdiplus::GdiplusStartup(&m_gdiplusToken, &gdiplusInput, NULL);

    Trace(L">>InitCommonControls");
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_WIN95_CLASSES};
    ::InitCommonControlsEx(&controls);
    AfxEnableControlContainer();

    Trace(L">>Initialize OLE libraries");
    if (!AfxOleInit())
    {
        CString text;
        LoadResString(100, text);
        AfxMessageBox(text, MB_OK);
        Trace(L">>Initialize OLE libraries failed");
        return ExitEarly(1);
    }

    Trace(L">>CWinApp::InitInstance");
    CWinApp::InitInstance();

    Trace(L">>InitPrjMgr");
    if (!InitPrjMgr())
        return ExitEarly(1);

    Trace(L">>SetupUiAdvancedOptions");
    SetupUiAdvancedOptions();

    // Without its workspace the program has no users to make and no data
    // to show: every later step would offer what cannot work.
    if (!m_steps.workspaceOpen)
        return ExitEarly(OfferOtherWorkspace());

    Trace(L">>Load Unit Options from reg");
    LoadUnitOptions();

    Trace(L">>Set registy key");
    SetRegistryKey(kRegistryKey);

    Trace(L">>init mainframe");
    CMainFrame* frame = new (std::nothrow) CMainFrame;
    if (frame == nullptr)
    {
        Trace(L">>allocate mainframe failed");
        return ExitEarly(1);
    }
    frame->m_bFailCreate = m_bFailFrame;
    m_pMainWnd = frame;
    // A frame without its window would take every later step down with it:
    // start-up ends as for a frame that could not be allocated. A failed
    // creation has already deleted the frame (with its window, or in its
    // place when none was made): it is not touched again.
    if (!frame->LoadFrame(128, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE))
    {
        Trace(L">>allocate mainframe failed");
        m_pMainWnd = nullptr;
        return ExitEarly(1);
    }

    Trace(L">>RegisterCmdTable");
    AppRegisterCommands(m_steps, &AppExitRoutine);

    // The class library's command-line record would be forced to FileNew,
    // and there are no document templates: nothing is opened.
    Trace(L">>ParseCommandLine");
    Trace(L">>ProcessShellCommand");

    Trace(L">>CMainFrame::ActivateFrame");
    frame->ActivateFrame(SW_MAXIMIZE);
    frame->SetFocus();

    // After the frame: the icons come from the pool the project manager
    // knows since InitPrjMgr.
    BuildRouteIcons();

    Trace(L">>CheckActiveUser");
    CheckActiveUser();
    if (frame->GetSafeHwnd() != NULL)
        frame->DragAcceptFiles(TRUE);
    if (!m_strPlay.IsEmpty() && frame->GetSafeHwnd() != NULL)
        frame->PostPlayScript(m_strPlay);
    return TRUE;
}

void DeraradiRod::ProcessRegressCmdArgs()
{
    CCmdLineParser parser(GetCommandLineW(), FALSE);
    m_args.commandLog = GetMyDocumentsFolder() + L"cmdLog.cmd";
    m_args.dumpFile = GetMyDocumentsFolder() + L"dump.log";
    m_strPlay.Empty();
    if (parser.HasKey(L"log"))
        parser.GetVal(L"log", m_args.commandLog);
    if (parser.HasKey(L"dump"))
        parser.GetVal(L"dump", m_args.dumpFile);
    if (parser.HasKey(L"play"))
        parser.GetVal(L"play", m_strPlay);
    m_bFailFrame = parser.HasKey(L"zvTestFailFrame");
    AppOpenCommandLogs(m_args, m_steps);
}

bool DeraradiRod::InitPrjMgr()
{
    m_args.installDir = WithBackslash(CString(utGetModuleFolder()));
    m_args.workspace = GetWorkspaceFolder();
    return AppInitPrjMgr(m_args, m_steps) == 0;
}

int DeraradiRod::OfferOtherWorkspace()
{
    const CString text = LoadResString(718) + L"\n" + m_args.workspace + L"\n\n" + LoadResString(719);
    CString parent = m_args.workspace;
    parent.TrimRight(L'\\');
    parent = parent.Left(std::max(parent.ReverseFind(L'\\'), 0));
    while (AfxMessageBox(text, MB_YESNO | MB_ICONSTOP) == IDYES)
    {
        CString chosen;
        if (!BrowseForFolder(chosen, LoadResString(662), NULL, 0, parent))
            continue;
        // The folder takes effect in a new copy, as after Options.
        SetWorkspaceLocationSetting(chosen);
        return RestartApplication() ? 0 : 1;
    }
    return 1;
}

void DeraradiRod::LoadUnitOptions()
{
    m_units.nDistanceUnit = GetDistanceUnitSetting();
    m_units.nWeightUnit = GetWeightUnitSetting();
    m_units.nHeightUnit = GetHeightUnitSetting();
    m_units.nLatLongUnit = GetLatLongUnitSetting();
    CUnitFormatter& formatter = CUnitFormatter::Instance();
    formatter.m_distanceUnit = m_units.nDistanceUnit;
    formatter.m_weightUnit = m_units.nWeightUnit;
    formatter.m_heightUnit = m_units.nHeightUnit;
    m_bUnitsLoaded = true;
}

void DeraradiRod::SaveUnitOptions()
{
    // Never-loaded values would overwrite the user's options with defaults.
    if (!m_bUnitsLoaded)
        return;
    SetDistanceUnitSetting(m_units.nDistanceUnit);
    SetWeightUnitSetting(m_units.nWeightUnit);
    SetHeightUnitSetting(m_units.nHeightUnit);
    SetLatLongUnitSetting(m_units.nLatLongUnit);
}

void DeraradiRod::CheckActiveUser()
{
    CSportDataMgr* data = CSportDataMgr::GetInstance();
    if (data->m_pActiveUser == nullptr)
    {
        utList_C<CSportUser> users;
        data->FindUser(nullptr, users);
        if (users.GetCount() == 0)
        {
            CString text;
            LoadResString(96, text);
            AfxMessageBox(text, MB_OK);
            // Its OK creates the user and tells everyone itself.
            ZvRunFirstUserDialog(m_pMainWnd);
            return;
        }
        data->m_pActiveUser = users.GetHead();
        utListNode_S* pos = data->m_Users.GetHeadPosition();
        while (pos)
        {
            CSportUser* user = utList_C<CSportUser>::GetNext(pos);
            user->SetActive(user == data->m_pActiveUser);
        }
    }
    NotifyKindObj_S change = {3, data->m_pActiveUser};
    CNotifyCenter::GetInstance()->Notify(-1, NC_USERS_CHANGED, &change);
}

BOOL DeraradiRod::PreTranslateMessage(MSG* pMsg)
{
    return CWinApp::PreTranslateMessage(pMsg);
}

int DeraradiRod::ExitInstance()
{
    if (m_bSubProcess)
        return m_nExitCode;
    SaveUnitOptions();
    if (m_gdiplusToken != 0)
    {
        Gdiplus::GdiplusShutdown(m_gdiplusToken);
        m_gdiplusToken = 0;
    }
    const bool saved = AppShutDown(m_steps);
    return AppExitCode(m_nExitCode, saved, CWinApp::ExitInstance());
}
