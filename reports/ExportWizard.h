// The export wizard behind "Save Trips as Files...": page 0 chooses the file
// format, page 1 the trips, and the finish page asks for the target file,
// runs the matching export command and says whether it worked; a KMZ file
// can then be opened in the program associated with it. Page 1 keeps its
// trips and checks in two lists that its grid shows and edits.
#pragma once

#include <vector>

#include "ExtButton.h"
#include "ExtLabel.h"
#include "ExtNcFrame.h"
#include "ExtResizablePage.h"
#include "HtmlPreviewPage.h"
#include "WizardSelTrackGrid.h"
#include "utList.h"

class CSportTrack;
class kivLine_C;

enum
{
    EXPORT_FULL_HTML = 0,
    EXPORT_MHT = 1,
    EXPORT_KMZ = 2,
    EXPORT_GPX = 3,
    EXPORT_NMEA = 4,
    EXPORT_KML = 5,
    EXPORT_CSV = 6,
};

// The Save As filter ('|'-separated) and default extension of a format;
// false outside 0..6.
bool GetExportFilter(int format, CString& filter, CString& defExt);
// Runs the format's export command on the lines; true when the command
// reported success. For format 0, ".html" counts as ".htm".
bool RunExportCommand(int format, const CString& path, utList_C<kivLine_C>& lines, int utcOffsetMinutes);

// The Save As step: true with a path, false when cancelled. Tests replace
// it (null puts the platform's dialog back).
typedef bool (*ExportSaveAs_F)(const CString& filter, const CString& defExt, CString& path);
void SetExportSaveAs(ExportSaveAs_F saveAs);

class CExportWizardWelcomeDlg : public CExtResizablePropertyPage
{
public:
    CExportWizardWelcomeDlg();
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    // The chosen format: 0 (full HTML pages) until a radio is clicked; the
    // HTML radios are hidden, so Next alone leads to the HTML preview.
    int m_nFormat = EXPORT_FULL_HTML;

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void SetChecks();
};

class CWizardSelTrack : public CExtResizablePropertyPage
{
public:
    CWizardSelTrack();
    BOOL OnSetActive() override;
    // Rebuilds the rows from the track list, all unchecked.
    void FillRows();

    bool m_bShowCheckBox = true;
    utList_C<CSportTrack>* m_pTracks = nullptr;
    std::vector<CSportTrack*> m_Rows;
    std::vector<bool> m_Checked;
    CWizardSelTrackGridListWnd m_grid;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;

    CExtLabel m_label;
    CExtCheckBox m_checkBox; // shown only while m_bShowCheckBox
};

class CExportWizardFinishDlg : public CExtResizablePropertyPage
{
public:
    CExportWizardFinishDlg();
    BOOL OnSetActive() override;
    // Shows the success or the failure text.
    void ShowResult(bool ok);

    bool m_bViewInEarth = true;
    bool m_bHideViewBox = false;

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    CExtLabel m_label;
};

class CExportWizard : public CExtNCW<CExtResizablePropertySheet>
{
public:
    explicit CExportWizard(const wchar_t* caption, CWnd* parent = NULL, UINT firstPage = 0);

    void InitPages();
    void RunExport();
    void OpenExportedFile();
    int GetSelectedTracks(utList_C<CSportTrack>& out) const;
    int GetSelectedTrackLines(utList_C<kivLine_C>& out, int* utcOffsetMinutes) const;

    CExportWizardWelcomeDlg m_welcome;
    CWizardSelTrack m_tracks;
    CExportWizardHtmlPreviewDlg m_preview;
    CExportWizardFinishDlg m_finish;
    utList_C<CSportTrack> m_TrackList;
    CString m_strExportPath;
    bool m_bExported = false;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};
