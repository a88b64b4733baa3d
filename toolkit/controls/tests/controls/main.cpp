// Test entry: one application object, as the program has one.
#include <afxwin.h>
#include <gtest/gtest.h>

#include "RegisteredMessages.h"

namespace
{
class CTestApp : public CWinApp
{
public:
    CTestApp() : CWinApp(_T("ZvControlsTests")) {}
};
CTestApp theApp;
} // namespace

int main(int argc, char** argv)
{
    AfxWinInit(::GetModuleHandle(NULL), NULL, ::GetCommandLine(), SW_SHOWNORMAL);
    // The popup date picker menu reports through the toolkit's registered messages.
    ExtRegisterToolkitMessages();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
