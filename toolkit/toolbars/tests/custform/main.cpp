// Test entry: one application object, as the program has one, and OLE on
// the UI thread for command drag and drop.
#include <afxwin.h>
#include <gtest/gtest.h>
#include <ole2.h>

namespace
{
class CTestApp : public CWinApp
{
public:
    CTestApp() : CWinApp(_T("ZvCustFormTests")) {}
};
CTestApp theApp;
} // namespace

int main(int argc, char** argv)
{
    AfxWinInit(::GetModuleHandle(NULL), NULL, ::GetCommandLine(), SW_SHOWNORMAL);
    ::OleInitialize(NULL);
    testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    ::OleUninitialize();
    return result;
}
