/*
 * Connects the frame's commands and the report grid to the real wizards, dialogs and page switch.
 * InstallAppFrameWindows stores two getter functions in the seams' global pointers, and each
 * getter returns a static object without state that forwards its calls. RemoveAppFrameWindows
 * takes the getters out again.
 */
#include "FrameWindows.h"

#include "FrameWindowsSeam.h"
#include "MainFrame.h"
#include "ReportSeam.h"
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
        // When the wizard returns false, first and last stay as the caller set them.
        if (!RunDownloadWizard(parent, span))
            return false;
        // SetDate puts the time at midnight, so a span ending on 14 May gives a last value at the
        // start of that day, not its end.
        first.SetDate(span.first.nYear, span.first.nMonth, span.first.nDay);
        last.SetDate(span.last.nYear, span.last.nMonth, span.last.nDay);
        return true;
    }

    // The wizard lists the active user's trips itself, in start-time order.
    void RunExportWizard(CWnd* parent, const CString& title, utList_C<CSportTrack>& tracks) override
    {
        ::RunExportWizard(parent, title, tracks);
    }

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

// The report grid's "View Detail" switches the frame's page.
class CAppReportWindows : public IReportWindows
{
public:
    void SelectPage(int page) override
    {
        // With no main window, or one of another class, the cast gives null and the request is
        // dropped.
        if (CMainFrame* frame = dynamic_cast<CMainFrame*>(AfxGetMainWnd()))
            frame->SelectPage(page);
    }
};

CAppReportWindows g_reportWindows;

IReportWindows* GetAppReportWindows()
{
    return &g_reportWindows;
}

} // namespace

void InstallAppFrameWindows()
{
    g_pfnGetFrameWindows = &GetAppFrameWindows;
    g_pfnGetReportWindows = &GetAppReportWindows;
}

void RemoveAppFrameWindows()
{
    // Each pointer is cleared only while it still holds this file's getter, so one installed by
    // other code stays in place.
    if (g_pfnGetFrameWindows == &GetAppFrameWindows)
        g_pfnGetFrameWindows = nullptr;
    if (g_pfnGetReportWindows == &GetAppReportWindows)
        g_pfnGetReportWindows = nullptr;
}
