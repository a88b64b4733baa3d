// Test entry: one application object, as the program has one.
#include "MenuInput.h"
#include "MenusTestMain.h"

std::vector<std::pair<DWORD_PTR, UINT>> g_helpRequests;

namespace
{
class CTestApp : public CWinApp
{
public:
    CTestApp() : CWinApp(_T("ZvMenusTests")) {}
    void WinHelp(DWORD_PTR dwData, UINT nCmd) override { g_helpRequests.push_back({dwData, nCmd}); }
};
CTestApp theApp;
} // namespace

int main(int argc, char** argv)
{
    return RunMenusTestProgram(argc, argv);
}
