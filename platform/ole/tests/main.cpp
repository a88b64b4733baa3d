// Test entry: registers the test control in the test prefix for the run only.
#include <afxdisp.h>
#include <gtest/gtest.h>

namespace
{
class CTestApp : public CWinApp
{
public:
    CTestApp() : CWinApp(L"ZvOleTests") {}
};
CTestApp theApp;
} // namespace

int main(int argc, char** argv)
{
    AfxWinInit(::GetModuleHandle(NULL), NULL, ::GetCommandLine(), SW_SHOWNORMAL);
    AfxOleInit();
    AfxEnableControlContainer();
    HMODULE hCtl = ::LoadLibraryW(L"zvtestctl.dll");
    typedef HRESULT(__stdcall * RegFn)();
    RegFn reg = hCtl != NULL ? (RegFn)::GetProcAddress(hCtl, "DllRegisterServer") : NULL;
    RegFn unreg = hCtl != NULL ? (RegFn)::GetProcAddress(hCtl, "DllUnregisterServer") : NULL;
    if (reg == NULL || FAILED(reg()))
    {
        fprintf(stderr, "the test control could not be registered\n");
        return 1;
    }
    testing::InitGoogleTest(&argc, argv);
    int result = RUN_ALL_TESTS();
    unreg();
    return result;
}
