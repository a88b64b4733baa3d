#include "FrameWindows.h"

#include "FrameWindowsSeam.h"
#include "MassStorageDialogs.h"
#include "Wizards.h"

namespace
{

class CAppFrameWindows : public IFrameWindows
{
public:
    bool RunImportWizard(CWnd* parent, const CString&, COleDateTime& first, COleDateTime& last) override
    {
        CImportedSpan span = {};
        if (!RunDownloadWizard(parent, span))
            return false;
        first.SetDate(span.first.nYear, span.first.nMonth, span.first.nDay);
        last.SetDate(span.last.nYear, span.last.nMonth, span.last.nDay);
        return true;
    }

    // The wizard lists the active user's trips itself, in start-time order.
    void RunExportWizard(CWnd* parent, const CString&, utList_C<CSportTrack>&) override { ::RunExportWizard(parent); }

    // The dialog stores the user and trip type; the frame then imports.
    INT_PTR RunImportNvmDialog(CWnd* parent, const CString&) override
    {
        return ::RunImportNvmDialog(parent) ? IDOK : IDCANCEL;
    }

    void UpdateOrbitDataAuto(const CString& firmware, const CString& model, const CString& driveRoot) override
    {
        ZvUpdateEpoAuto(firmware, model, driveRoot);
    }

    void RunMassStorageConfig(CWnd*, const CString& driveRoot) override { ZvRunMassStorageConfig(driveRoot); }
};

CAppFrameWindows g_windows;

IFrameWindows* GetAppFrameWindows()
{
    return &g_windows;
}

} // namespace

void InstallAppFrameWindows()
{
    g_pfnGetFrameWindows = &GetAppFrameWindows;
}

void RemoveAppFrameWindows()
{
    if (g_pfnGetFrameWindows == &GetAppFrameWindows)
        g_pfnGetFrameWindows = nullptr;
}
