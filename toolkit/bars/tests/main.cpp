// Test entry: one application object, as the program has one.
#include <afxwin.h>
#include <gtest/gtest.h>

#include <string.h>

#include <string>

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
    // Keyed by this program's own file name (two programs share this entry).
    wchar_t path[MAX_PATH] = {};
    ::GetModuleFileNameW(NULL, path, MAX_PATH);
    const wchar_t* name = wcsrchr(path, L'\\') != NULL ? wcsrchr(path, L'\\') + 1 : path;
    std::wstring key = std::wstring(L"Software\\Wine\\AppDefaults\\") + name + L"\\X11 Driver";
    HKEY hKey = NULL;
    if (::RegCreateKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, NULL, 0, KEY_SET_VALUE, NULL, &hKey, NULL) !=
        ERROR_SUCCESS)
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
