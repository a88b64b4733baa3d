// Test entry: one application object, as the program has one.
#include <afxwin.h>
#include <gtest/gtest.h>

#include "RegisteredMessages.h"

namespace
{
class CTestApp : public CWinApp
{
public:
    CTestApp() : CWinApp(_T("ZvNavigationTests")) {}
};
CTestApp theApp;
} // namespace

int main(int argc, char** argv)
{
    AfxWinInit(::GetModuleHandle(NULL), NULL, ::GetCommandLine(), SW_SHOWNORMAL);
    // The menus' messages, as the program's start-up registers them.
    ExtRegisterToolkitMessages();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
