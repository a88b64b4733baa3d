/*
 * Reads the filter combos, the date fields and the expense check box and feeds them to the trip
 * grid, the expense list and the total line. Combo picks, date changes, the settings dialogs and
 * news of changed trips lead to RefreshReport, which reads the controls afresh instead of keeping
 * a copy of the filter. The window is built in steps: DoDataExchange binds the template controls,
 * OnInitDialog creates the grid, and the expense list waits until it is first wanted.
 * Notifications and size messages can arrive earlier, so their handlers test for a window first.
 */
#include "ReportWorkAreaDlg.h"

#include <afxdlgs.h>
#include <shellapi.h>

#include "ConfigureField.h"
#include "ExtDatePickerWnd.h"
#include "NotifyCenter.h"
#include "ProjectMgr.h"
#include "RateSettingDlg.h"
#include "Reimbursement.h"
#include "ReportCells.h"
#include "ReportsRes.h"
#include "ResString.h"
#include "SportDataMgr.h"
#include "SportTrack.h"
#include "SportUser.h"
#include "StatLabels.h"
#include "TripTypeOffered.h"

namespace
{

// While this is null, AskSavePath shows the file dialog.
ReportSaveAs_F g_pfnReportSaveAs = nullptr;

// False means cancelled, and OnSaveAsCsv then writes nothing. The dialog branch leaves path
// untouched in that case.
bool AskSavePath(CString& path)
{
    if (g_pfnReportSaveAs != nullptr)
        return g_pfnReportSaveAs(path);
    CFileDialog dlg(FALSE, L"csv", L"TrackData", 0, L"CSV (*.csv)|*.csv||");
    if (dlg.DoModal() != IDOK)
        return false;
    path = dlg.GetPathName();
    return true;
}

// Rewrites the shared g_TripTypeOffered table: purposes 0 to 5 on, 6 and 7 off. FillTypeCombo
// builds its rows from that table, and OnSetting sets it again before the rate dialog opens.
void OfferFirstSixPurposes()
{
    const unsigned char offered[8] = {1, 1, 1, 1, 1, 1, 0, 0};
    for (int i = 0; i < 8; ++i)
        g_TripTypeOffered[i] = offered[i];
}

// Client rectangles of the layout (x, y, width, height).
struct Place
{
    UINT id;
    int x, y, cx, cy;
};

// These places do not depend on the window size; Layout computes the others from the client area.
// The button row ends at 76 + 26 = 102, just above the hint that Layout puts at 105.
const Place kFixedPlaces[] = {
    {IDC_WA_USER_LABEL, 25, 26, 110, 18},  {IDC_WA_USER, 25, 44, 110, 22},
    {IDC_WA_FROM_LABEL, 143, 26, 110, 18}, {IDC_WA_FROM, 143, 44, 110, 22},
    {IDC_WA_TO_LABEL, 261, 26, 110, 18},   {IDC_WA_TO, 261, 44, 110, 22},
    {IDC_WA_TYPE_LABEL, 379, 26, 110, 18}, {IDC_WA_TYPE, 379, 44, 110, 22},
    {IDC_WA_EXPORT_EXCEL, 3, 76, 120, 26}, {IDC_WA_SAVE_CSV, 126, 76, 180, 26},
    {IDC_WA_DELETE, 309, 76, 120, 26},     {IDC_WA_FIELDS, 432, 76, 120, 26},
    {IDC_WA_SETTING, 588, 76, 130, 26},    {IDC_WA_SHOW_EXPENSES, 721, 76, 240, 26},
};

} // namespace

void SetReportSaveAs(ReportSaveAs_F saveAs)
{
    // Passing null brings the file dialog back.
    g_pfnReportSaveAs = saveAs;
}

BEGIN_MESSAGE_MAP(CReportWorkAreaDlg, CExtResizableDialog)
    ON_WM_SIZE()
END_MESSAGE_MAP()

CReportWorkAreaDlg::CReportWorkAreaDlg()
    : CExtResizableDialog(IDD_REPORT_WORKAREA, nullptr), m_nShowExpense(0), m_bSettingDates(false)
{
    // Registration lasts as long as the object, not the window, so OnNotify can run before a
    // window exists.
    m_nNotifyId = CNotifyCenter::GetInstance()->Register(&CReportWorkAreaDlg::OnNotify, this);
}

CReportWorkAreaDlg::~CReportWorkAreaDlg()
{
    // The center was given a raw this pointer, which must not outlive the object.
    CNotifyCenter::GetInstance()->Unregister(m_nNotifyId);
}

// The user argument is the this pointer handed to Register. Notifications sent under the dialog's
// own id are dropped, because OnDeleteRecords does one refill of its own at the end.
// DeferReportRefill is asked only for changed trips, and a true answer leaves the grid as it is.
void CReportWorkAreaDlg::OnNotify(int sender, int code, void*, void* user)
{
    CReportWorkAreaDlg* self = static_cast<CReportWorkAreaDlg*>(user);
    if (sender == self->m_nNotifyId || self->GetSafeHwnd() == NULL)
        return;
    if (code == NC_USERS_CHANGED)
        self->FillUserCombo();
    else if (code == NC_TRACKS_CHANGED && !DeferReportRefill())
        self->RefreshReport();
    else if (code == NC_DISPLAY_OPTIONS_CHANGED)
        self->SetTexts();
    // The grid refills itself in the new unit; the total line is ours. The
    // report still holds its trips, so the order of the listeners does not
    // matter.
    else if (code == NC_OPTIONS_CHANGED_BY_COMMAND && self->m_total.GetSafeHwnd() != NULL)
        self->m_total.SetWindowText(self->m_grid.Report().GetTotalLine());
}

void CReportWorkAreaDlg::DoDataExchange(CDataExchange* pDX)
{
    // The grid and the expense list are missing from this list on purpose: ReplacePlaceholder
    // creates their windows, and binding them here would attach them to the placeholders instead.
    CExtResizableDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_WA_GROUP, m_group);
    DDX_Control(pDX, IDC_WA_USER_LABEL, m_userLabel);
    DDX_Control(pDX, IDC_WA_USER, m_users);
    DDX_Control(pDX, IDC_WA_FROM_LABEL, m_fromLabel);
    DDX_Control(pDX, IDC_WA_FROM, m_from);
    DDX_Control(pDX, IDC_WA_TO_LABEL, m_toLabel);
    DDX_Control(pDX, IDC_WA_TO, m_to);
    DDX_Control(pDX, IDC_WA_TYPE_LABEL, m_typeLabel);
    DDX_Control(pDX, IDC_WA_TYPE, m_types);
    DDX_Control(pDX, IDC_WA_EXPORT_EXCEL, m_exportExcel);
    DDX_Control(pDX, IDC_WA_SAVE_CSV, m_saveCsv);
    DDX_Control(pDX, IDC_WA_EDIT, m_edit);
    DDX_Control(pDX, IDC_WA_DELETE, m_delete);
    DDX_Control(pDX, IDC_WA_FIELDS, m_fields);
    DDX_Control(pDX, IDC_WA_SETTING, m_setting);
    DDX_Control(pDX, IDC_WA_SHOW_EXPENSES, m_showExpenses);
    DDX_Control(pDX, IDC_WA_HINT, m_hint);
    DDX_Control(pDX, IDC_WA_RATE_LABEL, m_rateLabel);
    DDX_Control(pDX, IDC_WA_TOTAL, m_total);
}

void CReportWorkAreaDlg::ReplacePlaceholder(UINT id, CWnd& wnd)
{
    // The template holds a plain container window in the grid's place: the
    // grid is created there with the same id and rectangle.
    CWnd* placeholder = GetDlgItem(id);
    // Stays empty when the template has no such control; the new window then has no size until
    // Layout places it.
    CRect rc(0, 0, 0, 0);
    if (placeholder != NULL)
    {
        placeholder->GetWindowRect(&rc);
        ScreenToClient(&rc);
        // The rectangle has to be read before this. The placeholder goes before its successor is
        // created, so that one child carries the id and GetDlgItem in Layout finds the right
        // window.
        placeholder->DestroyWindow();
    }
    wnd.CreateEx(0, __EXT_SCROLLITEMWND_CLASS_NAME, L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_CLIPCHILDREN, rc, this,
                 id);
}

BOOL CReportWorkAreaDlg::OnInitDialog()
{
    // The base call runs DoDataExchange, so the member controls have windows only from here on.
    CExtResizableDialog::OnInitDialog();
    ShowSizeGrip(false);
    AnchorDlgItem(IDC_WA_GROUP, 0, 0, 100, 0);
    ReplacePlaceholder(IDC_WA_GRID, m_grid);
    SYSTEMTIME now = {};
    ::GetLocalTime(&now);
    // Setting the first dates makes the fields announce changes; the flag lets OnDateChanging
    // ignore them while the texts and combos are not ready.
    m_bSettingDates = true;
    SetUpDateField(m_from, now);
    SetUpDateField(m_to, now);
    m_bSettingDates = false;
    m_total.SetFontBold(true);
    SetTexts();
    // Neither combo has a selection yet, so this fill uses a null user and type 8. That is the
    // same filter as the All rows selected by the two calls below, which is why no second fill
    // follows.
    RefreshReport();
    FillUserCombo();
    FillTypeCombo();
    return TRUE;
}

// The rate label stays hidden, and the Setting button carries the rate caption instead, set only
// when the reimbursement object exists. RefreshAll calls this again after the rate dialog.
void CReportWorkAreaDlg::UpdateRateCaption()
{
    if (m_rateLabel.GetSafeHwnd() != NULL)
        m_rateLabel.ShowWindow(SW_HIDE);
    if (CSportDataMgr::GetInstance()->m_pReimbursement != nullptr && m_setting.GetSafeHwnd() != NULL)
        m_setting.SetWindowText(LoadResString(IDS_RPT_RATE_CAPTION));
}

void CReportWorkAreaDlg::SetTexts()
{
    UpdateRateCaption();
    m_group.SetWindowText(LoadResString(IDS_RPT_SEARCH_OPTIONS));
    m_userLabel.SetWindowText(LoadResString(IDS_RPT_USER));
    m_fromLabel.SetWindowText(LoadResString(IDS_RPT_FROM));
    m_toLabel.SetWindowText(LoadResString(IDS_RPT_TO));
    m_typeLabel.SetWindowText(LoadResString(IDS_RPT_SHOW));
    // The position in this table is the index under which the grid receives the text, so the order
    // must stay in step with the grid's caption indexes.
    static const UINT captions[kCaptionCount] = {
        IDS_RPT_START_TIME,    IDS_RPT_START_ADDRESS, IDS_RPT_END_ADDRESS, IDS_RPT_END_TIME,      IDS_RPT_MILEAGE,
        IDS_RPT_REIMBURSEMENT, IDS_RPT_TIME,          IDS_RPT_TYPE,        IDS_RPT_TRIP_TIME,     IDS_RPT_TRIPS,
        IDS_RPT_COMMENTS,      IDS_RPT_TRIP_NAME_COL, IDS_RPT_KM,          IDS_RPT_MILES,         IDS_RPT_EXPENSE,
        IDS_RPT_TOTAL_AMOUNT,  IDS_RPT_DATE,          IDS_RPT_CATEGORY,    IDS_RPT_AMOUNT,        IDS_RPT_DESCRIPTION,
        IDS_RPT_USER_NAME,     IDS_RPT_EDIT,          IDS_RPT_VIEW_DETAIL, IDS_RPT_BEGIN_MILEAGE, IDS_RPT_END_MILEAGE};
    CString texts[kCaptionCount];
    for (int i = 0; i < kCaptionCount; ++i)
        texts[i] = LoadResString(captions[i]);
    m_grid.SetColumnCaptions(texts);
    m_exportExcel.SetWindowText(LoadResString(IDS_RPT_EXPORT_EXCEL));
    m_saveCsv.SetWindowText(LoadResString(IDS_RPT_SAVE_CSV));
    m_edit.SetWindowText(LoadResString(IDS_RPT_EDIT));
    m_delete.SetWindowText(LoadResString(IDS_RPT_REMOVE));
    m_fields.SetWindowText(LoadResString(IDS_RPT_CONFIGURE));
    m_hint.SetWindowText(LoadResString(IDS_RPT_HINT));
    m_showExpenses.SetWindowText(LoadResString(IDS_RPT_SHOW_EXPENSES));
}

// Rebuilds the list and selects the same user again, matched by the pointer kept as item data. The
// old pointer is only compared, not followed, so it may belong to a user who is gone; the
// selection then falls back to row 0, All, whose item data is 0.
void CReportWorkAreaDlg::FillUserCombo()
{
    int current = m_users.GetCurSel();
    DWORD_PTR keep = current >= 0 ? m_users.GetItemData(current) : 0;
    m_users.ResetContent();
    m_users.SetItemData(m_users.AddString(LoadResString(IDS_RPT_ALL)), 0);
    int select = 0;
    utList_C<CSportUser> users;
    CSportDataMgr::GetInstance()->FindUser(nullptr, users);
    utListNode_S* pos = users.GetHeadPosition();
    while (pos)
    {
        CSportUser* user = utList_C<CSportUser>::GetNext(pos);
        int item = m_users.AddString(user->GetName());
        m_users.SetItemData(item, (DWORD_PTR)user);
        if ((DWORD_PTR)user == keep)
            select = item;
    }
    m_users.SetCurSel(select);
}

// Loads the nine purpose texts into the shared text table before reading them back for the rows,
// so the two steps cannot be swapped.
void CReportWorkAreaDlg::FillTypeCombo()
{
    static const UINT ids[9] = {IDS_RPT_BUSINESS, IDS_RPT_CHARITY, IDS_RPT_COMMUTE, IDS_RPT_MEDICAL, IDS_RPT_PERSONAL,
                                IDS_RPT_OTHER,    IDS_RPT_PUBLIC,  IDS_RPT_PRIVATE, IDS_RPT_ALL};
    CString texts[9];
    for (int i = 0; i < 9; ++i)
        texts[i] = LoadResString(ids[i]);
    SetTripTypeTexts(texts);
    m_types.ResetContent();
    OfferFirstSixPurposes();
    // The purpose number travels as item data because rows and purposes differ: All is added first
    // with 8, so in insertion order purpose 0 stands at row 1.
    m_types.SetItemData(m_types.AddString(GetTripTypeText(8)), 8);
    for (int purpose = 0; purpose < 8; ++purpose)
        if (g_TripTypeOffered[purpose])
            m_types.SetItemData(m_types.AddString(GetTripTypeText(purpose)), purpose);
    m_types.SetCurSel(0);
}

// With no selection this gives 8, the number stored with the All row, so an empty combo counts as
// All.
int CReportWorkAreaDlg::GetSelectedTripType()
{
    int current = m_types.GetCurSel();
    return current >= 0 ? (int)m_types.GetItemData(current) : 8;
}

// Asking also stores the answer in m_nShowExpense, which Layout uses to divide the height. Call
// this before Layout whenever the check box may have changed.
bool CReportWorkAreaDlg::IsShowExpenseChecked()
{
    m_nShowExpense = m_showExpenses.SendMessage(BM_GETCHECK) == BST_CHECKED ? 1 : 0;
    return m_nShowExpense != 0;
}

void CReportWorkAreaDlg::RefreshReport()
{
    if (m_grid.GetSafeHwnd() == NULL)
        return;
    int current = m_users.GetCurSel();
    // FillUserCombo stored the user pointer as item data; the 0 of the All row turns into a null
    // user here.
    CSportUser* user = current >= 0 ? reinterpret_cast<CSportUser*>(m_users.GetItemData(current)) : nullptr;
    CSportDateSpan span;
    span.m_nStartYear = m_from.GetYear();
    span.m_nStartMonth = m_from.GetMonth();
    span.m_nStartDay = m_from.GetDay();
    span.m_nEndYear = m_to.GetYear();
    span.m_nEndMonth = m_to.GetMonth();
    span.m_nEndDay = m_to.GetDay();
    CString total;
    // The total is handed to the grid empty and shown right after, so the total line must be set
    // after this call.
    m_grid.SetFilter(user, GetSelectedTripType(), total, span);
    m_total.SetWindowText(total);
    // Read before EnsureExpenseList, because that may run Layout, which needs the current
    // m_nShowExpense. The list is created only when the box is checked; if creation fails, the
    // trip grid and total are already up to date.
    bool show = IsShowExpenseChecked();
    if (show && EnsureExpenseList())
        m_expenses.Fill(user, span.m_nStartYear, span.m_nStartMonth, span.m_nStartDay, span.m_nEndYear,
                        span.m_nEndMonth, span.m_nEndDay);
    m_grid.m_bShowExpense = show ? 1 : 0;
}

// Made when first shown: most reports never show it, and its grid cost a
// fifth of a second of every start.
bool CReportWorkAreaDlg::EnsureExpenseList()
{
    if (m_expenses.GetSafeHwnd() != NULL)
        return true;
    ReplacePlaceholder(IDC_WA_EXPENSES, m_expenses);
    // The new list still has the placeholder's rectangle; this gives it its share of the height.
    Layout();
    return m_expenses.GetSafeHwnd() != NULL;
}

void CReportWorkAreaDlg::RefreshAll()
{
    RefreshReport();
    UpdateRateCaption();
}

void CReportWorkAreaDlg::SetDateRange(const CSportDateSpan& span)
{
    // Without a window there are no date fields to set, and the span is dropped, not kept for
    // later.
    if (m_from.GetSafeHwnd() == NULL)
        return;
    // Each field announces its change, and each change refills.
    m_from.SetDate(span.m_nStartYear, span.m_nStartMonth, span.m_nStartDay);
    m_to.SetDate(span.m_nEndYear, span.m_nEndMonth, span.m_nEndDay);
    // The refill after the first field can pair the new start with the old end. This one runs with
    // both dates in place and does not depend on either field having announced a change.
    RefreshReport();
}

BOOL CReportWorkAreaDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    UINT id = LOWORD(wParam), code = HIWORD(wParam);
    if (code == CBN_SELCHANGE && (id == IDC_WA_USER || id == IDC_WA_TYPE))
    {
        OnFilterSelChange();
        return TRUE;
    }
    if (code == BN_CLICKED)
    {
        // A new command button needs a row here. Clicks with an id that is not listed go on to the
        // base class.
        static const struct
        {
            UINT id;
            void (CReportWorkAreaDlg::*command)();
        } commands[] = {
            {IDC_WA_EXPORT_EXCEL, &CReportWorkAreaDlg::OnExportExcel},
            {IDC_WA_SAVE_CSV, &CReportWorkAreaDlg::OnSaveAsCsv},
            {IDC_WA_DELETE, &CReportWorkAreaDlg::OnDeleteRecords},
            {IDC_WA_SETTING, &CReportWorkAreaDlg::OnSetting},
            {IDC_WA_FIELDS, &CReportWorkAreaDlg::OnConfigureFields},
            {IDC_WA_SHOW_EXPENSES, &CReportWorkAreaDlg::OnShowExpenseItems},
        };
        for (const auto& c : commands)
            if (c.id == id)
            {
                (this->*c.command)();
                return TRUE;
            }
    }
    return CExtResizableDialog::OnCommand(wParam, lParam);
}

void SetUpDateField(CExtDateTimeWnd& field, const SYSTEMTIME& now)
{
    // The field must already be bound to its window, or there is no control id to read.
    // IsDateFieldChanged tells the fields apart by this cookie.
    field.m_lParamCookie = field.GetDlgCtrlID();
    field.SetDisplayMode(CExtDateTimeWnd::MODE_DATE);
    // "None" would leave the span without a start or an end.
    field.ModifyDropDownPickerStyle(CExtDatePickerWnd::DPS_NONE_BUTTON, 0);
    field.SetDateTimeParts(now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond);
}

bool IsDateFieldChanged(UINT message, WPARAM wParam, UINT first, UINT second)
{
    // The notification carries a pointer to its record in wParam, so the message and a non-zero
    // value are both checked before the cast.
    if (message != CExtDateTimeWnd::g_nMsgChangingNotification || wParam == 0)
        return false;
    const CExtDateTimeWnd::CHANGING_NOTIFICATION* n =
        reinterpret_cast<const CExtDateTimeWnd::CHANGING_NOTIFICATION*>(wParam);
    return n->m_bChanged && (n->m_lParamCookie == (LPARAM)first || n->m_lParamCookie == (LPARAM)second);
}

LRESULT CReportWorkAreaDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // A notification with a record ends here: the base class does not see it, even when
    // OnDateChanging decides to ignore it.
    if (message == CExtDateTimeWnd::g_nMsgChangingNotification && wParam != 0)
        return OnDateChanging(wParam, lParam);
    return CExtResizableDialog::WindowProc(message, wParam, lParam);
}

void CReportWorkAreaDlg::OnFilterSelChange()
{
    RefreshReport();
}

LRESULT CReportWorkAreaDlg::OnDateChanging(WPARAM wParam, LPARAM)
{
    if (!m_bSettingDates &&
        IsDateFieldChanged(CExtDateTimeWnd::g_nMsgChangingNotification, wParam, IDC_WA_FROM, IDC_WA_TO))
        RefreshReport();
    return 0;
}

void CReportWorkAreaDlg::OnSize(UINT nType, int cx, int cy)
{
    CExtResizableDialog::OnSize(nType, cx, cy);
    Layout();
}

void CReportWorkAreaDlg::Layout()
{
    // Size messages can come while the dialog is being created, before DoDataExchange has bound
    // the labels.
    if (m_userLabel.GetSafeHwnd() == NULL)
        return;
    CRect client;
    GetClientRect(&client);
    const int w = client.Width(), h = client.Height();
    auto move = [this](UINT id, int x, int y, int cx, int cy)
    {
        if (CWnd* wnd = GetDlgItem(id))
            wnd->MoveWindow(x, y, cx, cy, TRUE);
    };
    for (const Place& p : kFixedPlaces)
        move(p.id, p.x, p.y, p.cx, p.cy);
    move(IDC_WA_HINT, 25, 105, w - 25, 18);
    // 147 is the 123 above the grid plus 24 for the total line. With h = 547, half is 200: the
    // grid covers 123 to 323, the expenses 341 to 517, and the total starts at 526. Without
    // expenses the grid gets all 400 and ends at 523.
    const int half = (h - 147) / 2;
    // The expense id belongs to the placeholder until the list exists and to the list afterwards,
    // so both branches work in either state. Hiding is done by shrinking it to nothing.
    if (m_nShowExpense)
    {
        move(IDC_WA_GRID, 3, 123, w - 6, half);
        move(IDC_WA_EXPENSES, 3, half + 141, w - 6, half - 24);
    }
    else
    {
        move(IDC_WA_GRID, 3, 123, w - 6, h - 147);
        move(IDC_WA_EXPENSES, 0, 0, 0, 0);
    }
    move(IDC_WA_TOTAL, 129, h - 21, w - 132, 20);
    m_edit.ShowWindow(SW_HIDE);
}

void CReportWorkAreaDlg::OnShowExpenseItems()
{
    // Updates m_nShowExpense, so the Layout below already uses the new split. The refill is needed
    // only when showing, since the expense list is not filled while the box is unchecked.
    bool show = IsShowExpenseChecked();
    Layout();
    if (show)
        RefreshReport();
    m_grid.m_bShowExpense = show ? 1 : 0;
}

void CReportWorkAreaDlg::OnExportExcel()
{
    CLSID clsid;
    // Looks only for Excel's registration and does not start it. Without one, the report is
    // written as a CSV file in the workspace directory and opened with whatever program is
    // associated with that type.
    if (SUCCEEDED(::CLSIDFromProgID(L"Excel.Application", &clsid)))
    {
        m_grid.ExportExcel();
        return;
    }
    SYSTEMTIME now = {};
    ::GetLocalTime(&now);
    CString path = MakeFallbackCsvPath(CProjectMgr::g_PrjMgr()->m_strWorkspaceDir, now);
    m_grid.WriteCsv(path);
    SHELLEXECUTEINFOW info = {sizeof(info)};
    info.lpVerb = L"Open";
    // This points into path's own buffer, so path must stay alive and unchanged until the call
    // below returns.
    info.lpFile = path;
    info.nShow = SW_SHOWNORMAL;
    ::ShellExecuteExW(&info);
}

void CReportWorkAreaDlg::OnSaveAsCsv()
{
    CString path;
    if (AskSavePath(path))
        m_grid.WriteCsv(path);
}

void CReportWorkAreaDlg::OnDeleteRecords()
{
    std::vector<CSportTrack*> trips;
    m_grid.GetSelectedTracks(trips);
    // The empty test comes first, so nobody is asked to confirm deleting nothing.
    if (trips.empty() || AfxMessageBox(LoadResString(IDS_RPT_DELETE_ASK), MB_YESNO) != IDYES)
        return;
    // Announces an empty selection before the first trip is dropped, so listeners can let go of a
    // trip that is about to leave the document.
    NotifyTrackSelected(m_nNotifyId, nullptr);
    for (CSportTrack* trip : trips)
    {
        // The object stays: other windows may hold it until they rebuild.
        trip->DropFromDocument();
        NotifyKindObj_S record = {0, nullptr};
        // Sent once for each trip, under this dialog's own id, so OnNotify skips it and the grid
        // is refilled once, after the loop.
        CNotifyCenter::GetInstance()->Notify(m_nNotifyId, NC_TRACKS_CHANGED, &record);
    }
    RefreshReport();
}

void CReportWorkAreaDlg::OnSetting()
{
    // The rate dialog opens with the six purposes offered. Its result is not examined: report and
    // caption are refreshed after a cancel as well.
    OfferFirstSixPurposes();
    CReimbersementRateSettingDlg dlg(nullptr);
    dlg.DoModal();
    RefreshAll();
}

void CReportWorkAreaDlg::OnConfigureFields()
{
    CConfigureField dlg(this);
    if (dlg.DoModal() == IDOK)
        RefreshReport();
}
