// Test entry: one application object, as the program has one.
#include <afxwin.h>
#include <gtest/gtest.h>

#include <utility>
#include <vector>

std::vector<std::pair<DWORD_PTR, UINT>> g_helpCalls;

namespace
{
class CTestApp : public CWinApp
{
public:
    CTestApp() : CWinApp(_T("ZvMenuBarTests")) {}
    void WinHelp(DWORD_PTR dwData, UINT nCmd) override { g_helpCalls.push_back({dwData, nCmd}); }
};
CTestApp theApp;
} // namespace

int main(int argc, char** argv)
{
    AfxWinInit(::GetModuleHandle(NULL), NULL, ::GetCommandLine(), SW_SHOWNORMAL);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
