// Test entry: one application object, as the program has one.
#include <afxwin.h>
#include <gtest/gtest.h>

#include "foundation/tests/ToolkitTestMain.h"
#include <shellapi.h>

namespace
{
class CTestApp : public CWinApp
{
public:
    CTestApp() : CWinApp(_T("ZvGridWndTests")) {}
};
CTestApp theApp;
} // namespace

// Link tests register this program as a link handler: started with
// --record-link, it writes the argument it received to the file named in
// ZV_LINK_RECORD and ends.
static bool RecordLinkArgument()
{
    int count = 0;
    LPWSTR* args = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    bool recorder = args != NULL && count >= 2 && lstrcmpW(args[1], L"--record-link") == 0;
    WCHAR path[MAX_PATH] = {};
    if (recorder && ::GetEnvironmentVariableW(L"ZV_LINK_RECORD", path, MAX_PATH) > 0)
    {
        HANDLE file = ::CreateFileW(path, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
        LPCWSTR arg = count >= 3 ? args[2] : L"";
        DWORD written = 0;
        ::WriteFile(file, arg, lstrlenW(arg) * sizeof(WCHAR), &written, NULL);
        ::CloseHandle(file);
    }
    ::LocalFree(args);
    return recorder;
}

int main(int argc, char** argv)
{
    if (RecordLinkArgument())
        return 0;
    AfxWinInit(::GetModuleHandle(NULL), NULL, ::GetCommandLine(), SW_SHOWNORMAL);
    UseProgramMenuOptions();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
