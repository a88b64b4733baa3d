/*
 * Lets callers use the frame's windows without checking whether real ones are installed:
 * GetFrameWindows falls back to an object that opens nothing and answers as if the user had
 * cancelled.
 */
#include "FrameWindowsSeam.h"

namespace
{

class CSilentFrameWindows : public IFrameWindows
{
public:
    bool RunImportWizard(CWnd*, const CString&, COleDateTime&, COleDateTime&) override { return false; }
    void RunExportWizard(CWnd*, const CString&, utList_C<CSportTrack>&) override {}
    INT_PTR RunImportNvmDialog(CWnd*, const CString&) override { return IDCANCEL; }
    void UpdateOrbitDataAuto(const CString&, const CString&, const CString&) override {}
    void RunMassStorageConfig(CWnd*, const CString&) override {}
};

} // namespace

GetFrameWindows_F g_pfnGetFrameWindows = nullptr;

IFrameWindows& GetFrameWindows()
{
    static CSilentFrameWindows silent;
    // A missing getter and a getter that returns null both lead to the silent object, which is
    // static so that the returned reference outlives the call.
    IFrameWindows* installed = g_pfnGetFrameWindows != nullptr ? g_pfnGetFrameWindows() : nullptr;
    return installed != nullptr ? *installed : silent;
}
