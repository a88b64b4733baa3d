#include "Wizards.h"

#include "ExportWizard.h"
#include "ImportNvmDlg.h"
#include "ImportWizard.h"
#include "ReportsRes.h"
#include "ResString.h"
#include "SportDataMgr.h"
#include "SportUser.h"
#include "TrackPoints.h"
#include "utList.h"

bool RunDownloadWizard(CWnd* parent, CImportedSpan& span)
{
    CString caption;
    LoadResString(IDS_RPT_DOWNLOAD_CAPTION, caption);
    bool imported = false;
    {
        CImportWizard wizard(caption, parent);
        wizard.InitPages();
        wizard.DoModal();
        imported = wizard.GetImportedSpan(span);
    }
    // The download's decode buffers and the trips' point records wait for
    // reuse, and no second download follows soon: the memory goes back now,
    // not whenever the next large block is taken.
    utReleaseRecycledRuns();
    ReleaseSpareTrackPoints();
    return imported;
}

void RunExportWizard(CWnd* parent, const CString& caption, utList_C<CSportTrack>& tracks)
{
    CExportWizard wizard(caption, parent);
    for (utListNode_S* pos = tracks.GetHeadPosition(); pos;)
        wizard.m_TrackList.AddTail(utList_C<CSportTrack>::GetNext(pos));
    wizard.InitPages();
    wizard.DoModal();
}

bool RunImportNvmDialog(CWnd*)
{
    CImportNvmDlg dialog;
    return dialog.DoModal() == IDOK;
}
