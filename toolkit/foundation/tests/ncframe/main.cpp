// Test entry: one application object with a registry key, as the program has.
#include <afxwin.h>
#include <gtest/gtest.h>

#include "../UnmanagedTestStart.h"

namespace
{
class CNcFrameTestApp : public CWinApp
{
public:
    CNcFrameTestApp() : CWinApp(_T("ZvNcFrameTests")) {}
    void UseRegistry() { SetRegistryKey(_T("Zentrova Tests")); }
};
CNcFrameTestApp theApp;
} // namespace

int main(int argc, char** argv)
{
    int code = 0;
    if (!StartUnmanagedTestProgram(code))
        return code;
    theApp.UseRegistry();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
