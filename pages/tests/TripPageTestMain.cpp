// Test entry: one application object with the control container enabled, as
// the program has.
#include <afxdisp.h>
#include <afxwin.h>
#include <gtest/gtest.h>

namespace
{
class CTestApp : public CWinApp
{
public:
    CTestApp() : CWinApp(_T("ZvTripPageTests")) {}
};
CTestApp theApp;
} // namespace

int main(int argc, char** argv)
{
    AfxWinInit(::GetModuleHandle(NULL), NULL, ::GetCommandLine(), SW_SHOWNORMAL);
    ::CoInitialize(NULL);
    AfxEnableControlContainer();
    testing::InitGoogleTest(&argc, argv);
    int rc = RUN_ALL_TESTS();
    ::CoUninitialize();
    return rc;
}
