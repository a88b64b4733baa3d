// Test entry: registers the test control in the test prefix for the run only.
#include <afxdisp.h>
#include <gtest/gtest.h>

#include "testctl/TestControlFixture.h"

namespace
{
class CTestApp : public CWinApp
{
public:
    CTestApp() : CWinApp(L"ZvOleTests") {}
};
CTestApp theApp;
} // namespace

int main(int argc, char** argv)
{
    return zvtestctl::RunTests(argc, argv);
}
