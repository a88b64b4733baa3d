// Test entry: one application object with a registry key, as the program has.
#include <afxwin.h>
#include <gtest/gtest.h>

#include <string.h>

#include <string>

namespace
{
class CNcFrameTestApp : public CWinApp
{
public:
    CNcFrameTestApp() : CWinApp(_T("ZvNcFrameTests")) {}
    void UseRegistry() { SetRegistryKey(_T("Zentrova Tests")); }
};
CNcFrameTestApp theApp;
} // namespace

// Under Wine without a window manager, hiding a managed top-level window
// waits for a manager that never answers, and the driver moves managed
// windows on its own; these windows stay unmanaged. The driver reads the
// setting when the process starts.
static const wchar_t kX11Key[] = L"Software\\Wine\\AppDefaults\\toolkit_ncframe_tests.exe\\X11 Driver";

static bool WindowsLeftUnmanaged()
{
    wchar_t value[8] = {};
    DWORD size = sizeof(value);
    return ::RegGetValueW(HKEY_CURRENT_USER, kX11Key, L"Managed", RRF_RT_REG_SZ, NULL, value, &size) == ERROR_SUCCESS &&
           lstrcmpiW(value, L"N") == 0;
}

static void LeaveWindowsUnmanagedUnderWine()
{
    HKEY hKey = NULL;
    if (::RegCreateKeyExW(HKEY_CURRENT_USER, kX11Key, 0, NULL, 0, KEY_SET_VALUE, NULL, &hKey, NULL) != ERROR_SUCCESS)
        return;
    ::RegSetValueExW(hKey, L"Managed", 0, REG_SZ, (const BYTE*)L"N", 2 * sizeof(wchar_t));
    ::RegCloseKey(hKey);
}

// Runs this program again (once) so that the driver reads the setting.
static int RunAgainUnmanaged()
{
    std::wstring cmd = ::GetCommandLineW();
    cmd += L" --ncframe-rerun";
    STARTUPINFOW si = {sizeof(si)};
    PROCESS_INFORMATION pi = {};
    if (!::CreateProcessW(NULL, &cmd[0], NULL, NULL, TRUE, 0, NULL, NULL, &si, &pi))
        return 1;
    ::WaitForSingleObject(pi.hProcess, INFINITE);
    DWORD code = 1;
    ::GetExitCodeProcess(pi.hProcess, &code);
    ::CloseHandle(pi.hThread);
    ::CloseHandle(pi.hProcess);
    return (int)code;
}

int main(int argc, char** argv)
{
    // Run once before the tests (a CTest fixture), so the setting is there at start.
    if (argc > 1 && strcmp(argv[1], "--prepare-wine") == 0)
    {
        LeaveWindowsUnmanagedUnderWine();
        return 0;
    }
    bool rerun = false;
    for (int i = 1; i < argc; ++i)
        rerun = rerun || strcmp(argv[i], "--ncframe-rerun") == 0;
    if (!WindowsLeftUnmanaged() && !rerun)
    {
        // The fixture's setting did not reach this process (a restarted
        // server): set it and start again.
        LeaveWindowsUnmanagedUnderWine();
        return RunAgainUnmanaged();
    }
    AfxWinInit(::GetModuleHandle(NULL), NULL, ::GetCommandLine(), SW_SHOWNORMAL);
    theApp.UseRegistry();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
