// Test entry: one application object, as the program has one, and OLE on
// the UI thread for command drag and drop.
#include <ole2.h>

#include "foundation/tests/ToolkitTestMain.h"

namespace
{
CToolkitTestApp theApp(_T("ZvCustSiteTests"));
} // namespace

int main(int argc, char** argv)
{
    AfxWinInit(::GetModuleHandle(NULL), NULL, ::GetCommandLine(), SW_SHOWNORMAL);
    ::OleInitialize(NULL);
    UseProgramMenuOptions();
    testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    ::OleUninitialize();
    return result;
}
