// Test entry: one application object, as the program has one.
#include <afxwin.h>
#include <gtest/gtest.h>

#include <string.h>

namespace
{
class CTestApp : public CWinApp
{
public:
    CTestApp() : CWinApp(_T("ZvBarsTests")) {}
};
CTestApp theApp;
} // namespace

// Under Wine without a window manager, hiding a managed top-level window
// waits for a manager that never answers; these tests show and hide many
// frames, so their windows are left unmanaged (read when the process starts).
static void LeaveWindowsUnmanagedUnderWine()
{
    HKEY hKey = NULL;
    if (::RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Wine\\AppDefaults\\toolkit_bars_tests.exe\\X11 Driver", 0,
                          NULL, 0, KEY_SET_VALUE, NULL, &hKey, NULL) != ERROR_SUCCESS)
        return;
    ::RegSetValueExW(hKey, L"Managed", 0, REG_SZ, (const BYTE*)L"N", 2 * sizeof(wchar_t));
    ::RegCloseKey(hKey);
}

int main(int argc, char** argv)
{
    LeaveWindowsUnmanagedUnderWine();
    if (argc > 1 && strcmp(argv[1], "--prepare-wine") == 0)
        return 0;
    AfxWinInit(::GetModuleHandle(NULL), NULL, ::GetCommandLine(), SW_SHOWNORMAL);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
