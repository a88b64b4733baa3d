/*
 * Drives a wizard that turns checked trips into one file on disk. Leaving the format page decides
 * whether a preview page stands before the finish page, and activating the finish page asks for a
 * path, runs the export command and shows the outcome. The sheet owns the pages and the trip list,
 * and pages find it through their parent window. InitPages has to run before the sheet is shown,
 * because it adds the first two pages and gives the trip page its list.
 */
#include "ExportWizard.h"

#include <afxdlgs.h>
#include <shellapi.h>

#include "CmdResult.h"
#include "ImportWizard.h"
#include "PrjCmds.h"
#include "ReportsRes.h"
#include "ResString.h"
#include "SportTrack.h"

namespace
{

// Posts the button state instead of sending it, so that it is handled after the page change in
// progress has finished. A page without a window, or one in a sheet that is not a wizard, is left
// alone.
void PostButtons(CPropertyPage* page, DWORD buttons)
{
    CPropertySheet* sheet = page->GetSafeHwnd() ? page->GetParentSheet() : nullptr;
    if (sheet && sheet->IsWizard())
        sheet->PostMessage(PSM_SETWIZBUTTONS, 0, buttons);
}

bool PlatformSaveAs(const CString& filter, const CString& defExt, CString& path)
{
    CFileDialog dialog(FALSE, defExt, nullptr, OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST, filter);
    if (dialog.DoModal() != IDOK)
        return false;
    path = dialog.GetPathName();
    return true;
}

// RunExport calls through this pointer without a check. It cannot become null, because
// SetExportSaveAs turns null back into the default.
ExportSaveAs_F g_pfnSaveAs = &PlatformSaveAs;

struct FormatRadio
{
    UINT id;
    UINT textId;
};
// The row index is the EXPORT_ value itself, so the rows must keep the order of that enum. The
// welcome page walks them from 0 to EXPORT_CSV.
const FormatRadio kRadios[] = {
    {IDC_EXP_FULL_HTML, IDS_RPT_FULL_HTML},
    {IDC_EXP_MHT, IDS_RPT_MHT},
    {IDC_EXP_KMZ, IDS_RPT_EXPORT_KMZ},
    {IDC_EXP_GPX, IDS_RPT_GPX},
    {IDC_EXP_NMEA, IDS_RPT_NMEA},
    {IDC_EXP_KML, IDS_RPT_KML},
    {IDC_EXP_CSV, IDS_RPT_CSV},
};

// Without a backslash ReverseFind gives -1 and Mid(0) returns the whole text. A path that ends in
// a backslash gives an empty name, which RunExport treats like a cancel.
CString FileNameOf(const CString& path)
{
    return path.Mid(path.ReverseFind(L'\\') + 1);
}

} // namespace

void SetExportSaveAs(ExportSaveAs_F saveAs)
{
    g_pfnSaveAs = saveAs ? saveAs : &PlatformSaveAs;
}

bool GetExportFilter(int format, CString& filter, CString& defExt)
{
    // Indexed by format. The first two rows are only placeholders that keep the index right, since
    // the HTML and MHT filters are built from resource strings below.
    static const wchar_t* const fixed[][2] = {
        {L"", L""},
        {L"", L""},
        {L"Google Earth KMZ File (*.kmz)|*.kmz||", L"kmz"},
        {L"GPX File(*.gpx)|*.gpx||", L"gpx"},
        {L"NMEA0183 File(*.nmea)|*.nmea||", L"nmea"},
        {L"KML File(*.kml)|*.kml||", L"kml"},
        {L"Excel File(*.csv)|*.csv||", L"csv"},
    };
    if (format < 0 || format > EXPORT_CSV)
        return false;
    if (format == EXPORT_FULL_HTML)
        filter.Format(L"%s(*.htm; *.html)|*.htm||", LoadResString(IDS_RPT_HTML_FULL_FILTER).GetString());
    else if (format == EXPORT_MHT)
        filter.Format(L"%s(*.mht)|*.mht||", LoadResString(IDS_RPT_MHT_FILTER).GetString());
    else
        filter = fixed[format][0];
    defExt = format == EXPORT_FULL_HTML ? L"htm html" : format == EXPORT_MHT ? L"mht" : fixed[format][1];
    return true;
}

// Splits the path at its last dot: "C:\Trips\Day.1.gpx" gives the name "Day.1.gpx", the extension
// "gpx" and the title "Day.1". For GPX, NMEA, KML and CSV the command learns the format from that
// extension alone, not from the format argument.
bool RunExportCommand(int format, const CString& path, utList_C<kivLine_C>& lines, int utcOffsetMinutes)
{
    CString name = FileNameOf(path);
    int dot = name.ReverseFind(L'.');
    CString ext = dot < 0 ? CString() : name.Mid(dot + 1);
    CString title = dot < 0 ? name : name.Left(dot);
    const CCmdResult* result = nullptr;
    if (format == EXPORT_FULL_HTML || format == EXPORT_MHT)
    {
        if (format == EXPORT_FULL_HTML && ext.CompareNoCase(L"html") == 0)
            ext = L"htm"; // the page writer knows only "htm"; the chosen path stays
        // Cutting off only the name keeps the trailing backslash: "C:\Trips\Day.htm" gives
        // "C:\Trips\".
        CString folder = path.Left(path.GetLength() - name.GetLength());
        // The list stays empty, so the command gets the trips without photos.
        utList_C<utList_C<CPhoto>> photos;
        HCURSOR old = ::SetCursor(::LoadCursor(NULL, IDC_WAIT));
        result = ExportHtmlCmd(ext, path, folder, title, lines, photos, 600);
        ::SetCursor(old);
    }
    else if (format == EXPORT_KMZ)
    {
        utList_C<utList_C<CPhoto>> photos;
        result = ExportKMZCmd(path, lines, photos, 240);
    }
    else if (format <= EXPORT_CSV)
        result = ExportTrackCmd(ext, path, lines, utcOffsetMinutes);
    // A null result, which also covers a format above EXPORT_CSV, counts as failure. Otherwise
    // only eFailed does.
    return result && result->m_nCode != CCmdResult::eFailed;
}

// ---------------------------------------------------------------- page 0

CExportWizardWelcomeDlg::CExportWizardWelcomeDlg()
    : CExtResizablePropertyPage(IDD_EXPORT_WELCOME, IDS_RPT_EXPORT_WELCOME)
{
}

BOOL CExportWizardWelcomeDlg::OnInitDialog()
{
    CExtResizablePropertyPage::OnInitDialog();
    for (int format = 0; format <= EXPORT_CSV; ++format)
        m_radios[format].SubclassDlgItem(kRadios[format].id, this);
    for (UINT id : {(UINT)IDC_EXP_HTML_GROUP, (UINT)IDC_EXP_FULL_HTML, (UINT)IDC_EXP_MHT})
        if (CWnd* item = GetDlgItem(id))
            item->ShowWindow(SW_HIDE);
    SetChecks();
    SetPageIcon(this, IDC_EXP_ICON, IDI_WIZ_EXPORT);
    SetWindowText(LoadResString(IDS_RPT_EXPORT_WELCOME));
    static const UINT labels[][2] = {{IDC_WIZ_LABEL1, IDS_RPT_EXPORT_CHOOSE},
                                     {IDC_EXP_HTML_GROUP, IDS_RPT_EXPORT_HTML},
                                     {IDC_EXP_EARTH_GROUP, IDS_RPT_EARTH},
                                     {IDC_EXP_FILE_GROUP, IDS_RPT_EXPORT_TRIP_FILE}};
    for (auto& l : labels)
        SetDlgItemText(l[0], LoadResString(l[1]));
    for (const FormatRadio& r : kRadios)
        SetDlgItemText(r.id, LoadResString(r.textId));
    return TRUE;
}

// Sets each button by hand, so that one choice holds across the radios even if the dialog template
// splits them into several groups.
void CExportWizardWelcomeDlg::SetChecks()
{
    for (int format = 0; format <= EXPORT_CSV; ++format)
        CheckDlgButton(kRadios[format].id, format == m_nFormat ? BST_CHECKED : BST_UNCHECKED);
}

BOOL CExportWizardWelcomeDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (HIWORD(wParam) == BN_CLICKED)
        for (int format = 0; format <= EXPORT_CSV; ++format)
            if (LOWORD(wParam) == kRadios[format].id)
            {
                m_nFormat = format;
                SetChecks();
                // TRUE marks the click as handled, so the base class does not see it.
                return TRUE;
            }
    return CExtResizablePropertyPage::OnCommand(wParam, lParam);
}

BOOL CExportWizardWelcomeDlg::OnSetActive()
{
    BOOL ok = CExtResizablePropertyPage::OnSetActive();
    PostButtons(this, PSWIZB_NEXT | PSWIZB_DISABLEDFINISH);
    SetChecks();
    return ok;
}

// Rebuilds the tail of the wizard for the chosen format. The order must be welcome, trips, preview
// (HTML and MHT only), finish, and AddPage can only append. Going from HTML to GPX, for example,
// takes out finish and preview and then appends finish again.
BOOL CExportWizardWelcomeDlg::OnKillActive()
{
    BOOL ok = CExtResizablePropertyPage::OnKillActive();
    CExportWizard* sheet = dynamic_cast<CExportWizard*>(GetSafeHwnd() ? GetParentSheet() : nullptr);
    if (ok && sheet)
    {
        // The preview comes before the finish page, and only for HTML.
        bool html = m_nFormat == EXPORT_FULL_HTML || m_nFormat == EXPORT_MHT;
        bool hasPreview = sheet->GetPageIndex(&sheet->m_preview) >= 0;
        // The finish page is taken out only when the preview has to come or go. If nothing
        // changes, the pages stay as they are.
        if (html != hasPreview && sheet->GetPageIndex(&sheet->m_finish) >= 0)
            sheet->RemovePage(&sheet->m_finish);
        if (html && !hasPreview)
            sheet->AddPage(&sheet->m_preview);
        else if (!html && hasPreview)
            sheet->RemovePage(&sheet->m_preview);
        if (sheet->GetPageIndex(&sheet->m_finish) < 0)
            sheet->AddPage(&sheet->m_finish);
        // The finish page reads this flag in its OnInitDialog, so it has to be set before that
        // page is first shown.
        sheet->m_finish.m_bHideViewBox = m_nFormat != EXPORT_KMZ;
    }
    PostButtons(this, PSWIZB_NEXT | PSWIZB_DISABLEDFINISH);
    return ok;
}

// ---------------------------------------------------------------- page 1

CWizardSelTrack::CWizardSelTrack() : CExtResizablePropertyPage(IDD_WIZARD_SEL, IDS_RPT_SELECT_TRIPS) {}

void CWizardSelTrack::DoDataExchange(CDataExchange* pDX)
{
    CExtResizablePropertyPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_SEL_LABEL, m_label);
    DDX_Control(pDX, IDC_SEL_GRID, m_grid);
    DDX_Control(pDX, IDC_SEL_CLEAR, m_checkBox);
}

BOOL CWizardSelTrack::OnInitDialog()
{
    CExtResizablePropertyPage::OnInitDialog();
    AnchorDlgItem(IDC_SEL_LABEL, AnchorLeftTop, AnchorLeftTop);
    AnchorDlgItem(IDC_SEL_GRID, AnchorLeftTop, AnchorRightBottom);
    FillRows();
    SetWindowText(LoadResString(IDS_RPT_SELECT_TRIPS));
    m_label.SetWindowText(LoadResString(IDS_RPT_SELECT_EXPORT));
    return TRUE;
}

BOOL CWizardSelTrack::OnSetActive()
{
    BOOL ok = CExtResizablePropertyPage::OnSetActive();
    PostButtons(this, PSWIZB_NEXT | PSWIZB_DISABLEDFINISH);
    if (m_checkBox.GetSafeHwnd())
        m_checkBox.ShowWindow(m_bShowCheckBox ? SW_SHOW : SW_HIDE);
    // The rows are rebuilt on each activation, so earlier checks do not survive a return to this
    // page.
    FillRows();
    return ok;
}

// The rows are pointers to the elements of the track list, which must therefore outlive them and
// keep its nodes while the page is in use. GetNext moves pos on, which is why the loop has no step
// of its own. A null list gives no rows.
void CWizardSelTrack::FillRows()
{
    m_Rows.clear();
    for (utListNode_S* pos = m_pTracks ? m_pTracks->GetHeadPosition() : nullptr; pos;)
        m_Rows.push_back(utList_C<CSportTrack>::GetNext(pos));
    // Entry i of m_Checked belongs to entry i of m_Rows. GetSelectedTracks relies on both having
    // the same length.
    m_Checked.assign(m_Rows.size(), false);
    if (m_grid.GetSafeHwnd())
        m_grid.FillGrid(&m_Rows, &m_Checked);
}

// ---------------------------------------------------------------- finish

CExportWizardFinishDlg::CExportWizardFinishDlg() : CExtResizablePropertyPage(IDD_EXPORT_FINISH, IDS_RPT_EXPORT_WIZARD)
{
}

BOOL CExportWizardFinishDlg::OnInitDialog()
{
    CExtResizablePropertyPage::OnInitDialog();
    m_label.SubclassDlgItem(IDC_WIZ_LABEL1, this);
    for (UINT id : {(UINT)IDC_EXP_ICON, (UINT)IDC_WIZ_LABEL1, (UINT)IDC_EXP_VIEW_KMZ})
        AnchorDlgItem(id, AnchorLeftTop, AnchorLeftTop);
    m_label.SetFontBold(true);
    SetPageIcon(this, IDC_EXP_ICON, IDI_WIZ_EXPORT);
    CheckDlgButton(IDC_EXP_VIEW_KMZ, m_bViewInEarth ? BST_CHECKED : BST_UNCHECKED);
    if (m_bHideViewBox)
        GetDlgItem(IDC_EXP_VIEW_KMZ)->ShowWindow(SW_HIDE);
    SetWindowText(LoadResString(IDS_RPT_EXPORT_WIZARD));
    m_label.SetWindowText(LoadResString(IDS_RPT_EXPORT_DONE));
    SetDlgItemText(IDC_EXP_VIEW_KMZ, LoadResString(IDS_RPT_VIEW_KMZ));
    return TRUE;
}

// Arriving here is what starts the export. Only Finish is offered, since the file has been dealt
// with by the time the user can press a button. RunExport may also close the whole sheet when the
// user cancels the file dialog.
BOOL CExportWizardFinishDlg::OnSetActive()
{
    BOOL ok = CExtResizablePropertyPage::OnSetActive();
    PostButtons(this, PSWIZB_FINISH);
    if (CExportWizard* sheet = dynamic_cast<CExportWizard*>(GetParentSheet()))
        sheet->RunExport();
    return ok;
}

void CExportWizardFinishDlg::ShowResult(bool ok)
{
    if (!GetSafeHwnd())
        return;
    m_label.SetWindowText(LoadResString(ok ? IDS_RPT_EXPORT_DONE : IDS_RPT_EXPORT_FAILED));
    // Hiding the box does more than tidy up: OpenExportedFile opens nothing unless the box is
    // visible.
    if (!ok)
        GetDlgItem(IDC_EXP_VIEW_KMZ)->ShowWindow(SW_HIDE);
}

BOOL CExportWizardFinishDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // Keeps the flag equal to the box. The message still goes on to the base class.
    if (LOWORD(wParam) == IDC_EXP_VIEW_KMZ && HIWORD(wParam) == BN_CLICKED)
        m_bViewInEarth = IsDlgButtonChecked(IDC_EXP_VIEW_KMZ) == BST_CHECKED;
    return CExtResizablePropertyPage::OnCommand(wParam, lParam);
}

// ---------------------------------------------------------------- sheet

CExportWizard::CExportWizard(const wchar_t* caption, CWnd* parent, UINT firstPage)
    : CExtNCW<CExtResizablePropertySheet>(caption, parent, firstPage)
{
}

// Adds only the two fixed pages. The others are appended when the welcome page is left, once the
// format is known.
void CExportWizard::InitPages()
{
    AddPage(&m_welcome);
    AddPage(&m_tracks);
    m_psh.dwFlags |= PSH_WIZARD | PSH_WIZARDHASFINISH;
    // The V1 size makes the common controls treat the header as the older, shorter structure and
    // ignore the fields added after it.
    m_psh.dwSize = PROPSHEETHEADER_V1_SIZE;
    m_psh.hInstance = AfxGetInstanceHandle();
    m_tracks.m_bShowCheckBox = false;
    // Only the address is stored, so m_TrackList may be filled after this call, as long as that
    // happens before the trip page is shown.
    m_tracks.m_pTracks = &m_TrackList;
}

int CExportWizard::GetSelectedTracks(utList_C<CSportTrack>& out) const
{
    out.RemoveAll();
    for (size_t i = 0; i < m_tracks.m_Rows.size(); ++i)
        if (m_tracks.m_Checked[i])
            out.AddTail(m_tracks.m_Rows[i]);
    return out.GetCount();
}

// Collects the lines of the checked trips. The offset is the bias with its sign turned, plus 60
// minutes in summer time: a bias of -60 gives 60, or 120 with dst. With no trip checked the offset
// is not written, so the caller has to preset it.
int CExportWizard::GetSelectedTrackLines(utList_C<kivLine_C>& out, int* utcOffsetMinutes) const
{
    utList_C<CSportTrack> tracks;
    GetSelectedTracks(tracks);
    out.RemoveAll();
    for (utListNode_S* pos = tracks.GetHeadPosition(); pos;)
    {
        CSportTrack* track = utList_C<CSportTrack>::GetNext(pos);
        out.AddTail(track->GetTrackLine());
        int bias = 0;
        bool dst = false;
        CString zone;
        track->GetTimeZone(bias, dst, zone);
        // One offset for all: the command takes one, the last trip's.
        if (utcOffsetMinutes)
            *utcOffsetMinutes = dst ? 60 - bias : -bias;
    }
    return out.GetCount();
}

void CExportWizard::RunExport()
{
    // Both results are cleared first, so that a run which stops early cannot leave the path or
    // success of a former one behind.
    m_strExportPath.Empty();
    m_bExported = false;
    int format = m_welcome.m_nFormat;
    CString filter, defExt, path;
    if (!GetExportFilter(format, filter, defExt))
        return;
    if (!g_pfnSaveAs(filter, defExt, path) || FileNameOf(path).IsEmpty())
    {
        // A cancelled file dialog or a path without a file name ends the wizard, as there is
        // nothing left to finish.
        EndDialog(IDCANCEL);
        return;
    }
    m_strExportPath = path;
    utList_C<kivLine_C> lines;
    int offset = 0;
    GetSelectedTrackLines(lines, &offset);
    m_bExported = RunExportCommand(format, path, lines, offset);
    m_finish.ShowResult(m_bExported);
}

// Opens the file only if it is a KMZ, the export succeeded, and the box is both visible and
// ticked. The visibility test needs the sheet to be still on screen.
void CExportWizard::OpenExportedFile()
{
    CWnd* box = m_finish.GetSafeHwnd() ? m_finish.GetDlgItem(IDC_EXP_VIEW_KMZ) : nullptr;
    bool viewBox = box && box->IsWindowVisible() && m_finish.m_bViewInEarth;
    if (m_welcome.m_nFormat != EXPORT_KMZ || !viewBox || !m_bExported || m_strExportPath.IsEmpty())
        return;
    // Sets cbSize and zeroes the remaining fields.
    SHELLEXECUTEINFO info = {sizeof(info)};
    info.lpVerb = L"Open";
    info.lpFile = m_strExportPath;
    info.nShow = SW_SHOWNORMAL;
    ::ShellExecuteEx(&info);
}

LRESULT CExportWizard::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Back is swallowed here, so neither the sheet nor its pages react to it.
    if (message == WM_COMMAND && LOWORD(wParam) == ID_WIZBACK)
        return 0;
    if (message == WM_COMMAND && LOWORD(wParam) == ID_WIZFINISH)
    {
        // Has to come before EndDialog, because it asks the finish page's box whether it is
        // visible.
        OpenExportedFile();
        EndDialog(ID_WIZFINISH);
        return 0;
    }
    // The base class handles WM_INITDIALOG first, so that the sheet's own setup is done when
    // StartWizardSheet runs.
    LRESULT result = CExtNCW<CExtResizablePropertySheet>::WindowProc(message, wParam, lParam);
    if (message == WM_INITDIALOG)
        StartWizardSheet(this);
    return result;
}
