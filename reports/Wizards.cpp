#include "Wizards.h"

#include "ExportWizard.h"
#include "ImportNvmDlg.h"
#include "ImportWizard.h"
#include "ReportsRes.h"
#include "ResString.h"
#include "SportDataMgr.h"
#include "SportUser.h"

bool RunDownloadWizard(CWnd* parent, CImportedSpan& span)
{
    CString caption;
    LoadResString(IDS_RPT_DOWNLOAD_CAPTION, caption);
    CImportWizard wizard(caption, parent);
    wizard.InitPages();
    wizard.DoModal();
    return wizard.GetImportedSpan(span);
}

void RunExportWizard(CWnd* parent)
{
    CSportUser* user = CSportDataMgr::GetInstance()->m_pActiveUser;
    if (!user)
        return;
    CString caption;
    LoadResString(IDS_RPT_EXPORT_CAPTION, caption);
    CExportWizard wizard(caption, parent);
    struTrackFilter all = {};
    user->FilterTracks(all, wizard.m_TrackList, true);
    wizard.InitPages();
    wizard.DoModal();
}

bool RunImportNvmDialog(CWnd*)
{
    CImportNvmDlg dialog;
    return dialog.DoModal() == IDOK;
}
