// Test entry: one application object with a registry key, as the program has.
#include <afxwin.h>
#include <gtest/gtest.h>

#include <string.h>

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
// waits for a manager that never answers; these windows stay unmanaged.
static void LeaveWindowsUnmanagedUnderWine()
{
    HKEY hKey = NULL;
    if (::RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Wine\\AppDefaults\\toolkit_ncframe_tests.exe\\X11 Driver", 0,
                          NULL, 0, KEY_SET_VALUE, NULL, &hKey, NULL) != ERROR_SUCCESS)
        return;
    ::RegSetValueExW(hKey, L"Managed", 0, REG_SZ, (const BYTE*)L"N", 2 * sizeof(wchar_t));
    ::RegCloseKey(hKey);
}

int main(int argc, char** argv)
{
    LeaveWindowsUnmanagedUnderWine();
    // Run once before the tests (a CTest fixture), so the setting is read at start.
    if (argc > 1 && strcmp(argv[1], "--prepare-wine") == 0)
        return 0;
    AfxWinInit(::GetModuleHandle(NULL), NULL, ::GetCommandLine(), SW_SHOWNORMAL);
    theApp.UseRegistry();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
