// Test entry: one application object, as the program has one.
#include "menus/tests/MenusTestMain.h"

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
    return RunMenusTestProgram(argc, argv);
}
