// Test entry: one application object, as the program has.
#include <afxwin.h>
#include <gtest/gtest.h>

#include "foundation/tests/ToolkitTestMain.h"

namespace
{
class CTestApp : public CWinApp
{
public:
    CTestApp() : CWinApp(_T("ZvMapViewTests")) {}
};
CTestApp theApp;
} // namespace

int main(int argc, char** argv)
{
    AfxWinInit(::GetModuleHandle(NULL), NULL, ::GetCommandLine(), SW_SHOWNORMAL);
    UseProgramMenuOptions();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
