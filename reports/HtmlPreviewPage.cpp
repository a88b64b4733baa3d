/*
 * Builds a preview from the trips checked in the surrounding export wizard whenever the page
 * becomes active, and shows it in a browser inside a tab container. OnInitDialog creates container
 * and browser once; OnSetActive gathers the track lines, hands them to CTripHtmlExport and keeps
 * the folder it returns. Both activation handlers also post the wizard's button state.
 */
#include "HtmlPreviewPage.h"

#include "ExportWizard.h"
#include "ImportWizard.h"
#include "RegOptions.h"
#include "ReportsRes.h"
#include "ResString.h"
#include "SportTrack.h"
#include "TripHtmlExport.h"

CExportWizardHtmlPreviewDlg::CExportWizardHtmlPreviewDlg()
    : CExtResizablePropertyPage(IDD_EXPORT_HTML_PREVIEW, IDS_RPT_PREVIEW_CAPTION)
{
}

BOOL CExportWizardHtmlPreviewDlg::OnInitDialog()
{
    CExtResizablePropertyPage::OnInitDialog();
    m_label.SubclassDlgItem(IDC_PREVIEW_LABEL, this);
    m_label.SetFontBold(true);
    // The container takes the place of the template's frame.
    CRect area(0, 0, 100, 100);
    if (CWnd* frame = GetDlgItem(IDC_PREVIEW_TABS))
    {
        // The rectangle is read before the frame is destroyed; destroying it frees the control ID
        // that the container takes over.
        frame->GetWindowRect(&area);
        ScreenToClient(&area);
        frame->DestroyWindow();
    }
    if (m_tabs.Create(this, area, IDC_PREVIEW_TABS))
    {
        AnchorPageControl(this, IDC_PREVIEW_TABS, AnchorLeftTop, AnchorRightBottom);
        if (CWnd* view = m_browser.Create(GetGoogleMapEngineSetting(), &m_tabs))
            m_tabs.PageInsert(view, L"Google Map", NULL, true, -1, true);
        m_tabs.ShowTabWindow(false);
    }
    AnchorPageControl(this, IDC_PREVIEW_LABEL, AnchorLeftTop, AnchorLeftTop);
    SetWindowText(LoadResString(IDS_RPT_PREVIEW_CAPTION));
    m_label.SetWindowText(LoadResString(IDS_RPT_PREVIEW_LABEL));
    return TRUE;
}

BOOL CExportWizardHtmlPreviewDlg::OnSetActive()
{
    BOOL ok = CExtResizablePropertyPage::OnSetActive();
    CExportWizard* sheet = dynamic_cast<CExportWizard*>(GetParentSheet());
    // Posted rather than sent, so the sheet changes its buttons after the page switch in progress.
    if (sheet && sheet->IsWizard())
        sheet->PostMessage(PSM_SETWIZBUTTONS, 0, PSWIZB_BACK | PSWIZB_NEXT | PSWIZB_DISABLEDFINISH);
    utList_C<CSportTrack> tracks;
    utList_C<kivLine_C> lines;
    if (sheet)
        sheet->GetSelectedTracks(tracks);
    // Trips without a track line are left out; outside an export wizard the list stays empty and
    // the preview still runs.
    for (utListNode_S* pos = tracks.GetHeadPosition(); pos;)
        if (kivLine_C* line = utList_C<CSportTrack>::GetNext(pos)->GetTrackLine())
            lines.AddTail(line);
    utList_C<CPhoto> noPhotos;
    m_strFolder = CTripHtmlExport(&m_browser).ShowPreview(m_strPage, &lines, &noPhotos, 0);
    return ok;
}

BOOL CExportWizardHtmlPreviewDlg::OnKillActive()
{
    BOOL ok = CExtResizablePropertyPage::OnKillActive();
    CPropertySheet* sheet = GetParentSheet();
    if (sheet && sheet->IsWizard())
        sheet->PostMessage(PSM_SETWIZBUTTONS, 0, PSWIZB_DISABLEDFINISH);
    return ok;
}
