// Test entry: one application object, as the program has one.
#include "foundation/tests/ToolkitTestMain.h"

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
    return RunToolkitTests(argc, argv);
}
