// Test entry: one application object, as the program has one.
#include <afxwin.h>
#include <gtest/gtest.h>

#include "../../foundation/tests/UnmanagedTestStart.h"

namespace
{
class CTestApp : public CWinApp
{
public:
    CTestApp() : CWinApp(_T("ZvBarsTests")) {}
};
CTestApp theApp;
} // namespace

int main(int argc, char** argv)
{
    int code = 0;
    if (!StartUnmanagedTestProgram(code))
        return code;
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
