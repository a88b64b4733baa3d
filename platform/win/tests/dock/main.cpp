// Test entry of the docking layer: one application object, as the program has one.
#include <afxwin.h>
#include <gtest/gtest.h>
#include <zvwin_unmanaged.h>

namespace
{
class CDockTestApp : public CWinApp
{
public:
    CDockTestApp() : CWinApp(_T("ZvDockTests")) {}
};
CDockTestApp theApp;
} // namespace

int main(int argc, char** argv)
{
    int code = 0;
    if (ZvRerunUnmanagedUnderWine(&code))
        return code;
    AfxWinInit(::GetModuleHandle(NULL), NULL, ::GetCommandLine(), SW_SHOWNORMAL);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
