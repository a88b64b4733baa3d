/*
 * Translates a click on a period radio into a date span counted from today and a time unit, and
 * hands both to the work area. Two parallel tables drive this: g_ReportPeriods gives the radio's
 * control, caption and period kind, g_StatPeriods its unit, and one index serves both. The work
 * area is a separate window made by CreateWorkArea; the first focus after that selects a default
 * period.
 */
#include "StatisticsPageDlg.h"

#include "NotifyCenter.h"
#include "ReportsRes.h"
#include "ResString.h"

// The Report page's radios (same order as g_ReportPeriods) with the time unit
// each shows: trips for a week or month, weeks for months, months for years.
const StatPeriod_S g_StatPeriods[kReportPeriodCount] = {
    {IDC_RADIO_THIS_WEEK, CStatisticsWorkAreaDlg::UNIT_ACTIVITY},
    {IDC_RADIO_LAST_WEEK, CStatisticsWorkAreaDlg::UNIT_ACTIVITY},
    {IDC_RADIO_THIS_MONTH, CStatisticsWorkAreaDlg::UNIT_ACTIVITY},
    {IDC_RADIO_LAST_MONTH, CStatisticsWorkAreaDlg::UNIT_ACTIVITY},
    {IDC_RADIO_PAST_MONTH, CStatisticsWorkAreaDlg::UNIT_ACTIVITY},
    {IDC_RADIO_PAST_3_MONTHS, CStatisticsWorkAreaDlg::UNIT_WEEK},
    {IDC_RADIO_PAST_6_MONTHS, CStatisticsWorkAreaDlg::UNIT_WEEK},
    {IDC_RADIO_THIS_YEAR, CStatisticsWorkAreaDlg::UNIT_MONTH},
    {IDC_RADIO_LAST_YEAR, CStatisticsWorkAreaDlg::UNIT_MONTH},
    {IDC_RADIO_PAST_YEAR, CStatisticsWorkAreaDlg::UNIT_MONTH},
    {IDC_RADIO_PAST_30_DAYS, CStatisticsWorkAreaDlg::UNIT_DAY},
    {IDC_RADIO_PAST_60_DAYS, CStatisticsWorkAreaDlg::UNIT_WEEK},
    {IDC_RADIO_PAST_90_DAYS, CStatisticsWorkAreaDlg::UNIT_WEEK},
};

BEGIN_MESSAGE_MAP(CStatisticsPageDlg, CExtResizableDialog)
    ON_WM_SETFOCUS()
END_MESSAGE_MAP()

CStatisticsPageDlg::CStatisticsPageDlg()
    : CExtResizableDialog(IDD_REPORT_PAGE, nullptr), m_bFirstFocus(0), m_nNotifyId(0)
{
}

CStatisticsPageDlg::~CStatisticsPageDlg()
{
    // 0 means never registered, which is the case when the page never got a window.
    if (m_nNotifyId != 0)
        CNotifyCenter::GetInstance()->Unregister(m_nNotifyId);
}

void CStatisticsPageDlg::OnNotify(int sender, int code, void*, void* user)
{
    CStatisticsPageDlg* self = static_cast<CStatisticsPageDlg*>(user);
    // Skips the page's own messages and anything that arrives while it has no window.
    if (sender == self->m_nNotifyId || self->GetSafeHwnd() == NULL)
        return;
    if (code == NC_USERS_CHANGED)
    {
        self->m_workArea.SetUnitRadios();
        self->m_workArea.Refresh();
    }
    else if (code == NC_DISPLAY_OPTIONS_CHANGED)
        self->SetTexts();
}

void CStatisticsPageDlg::DoDataExchange(CDataExchange* pDX)
{
    // Binds m_radios by position, so m_radios[i] is the control of g_ReportPeriods[i]; SetTexts
    // relies on that.
    CExtResizableDialog::DoDataExchange(pDX);
    for (int i = 0; i < kReportPeriodCount; ++i)
        DDX_Control(pDX, g_ReportPeriods[i].id, m_radios[i]);
}

BOOL CStatisticsPageDlg::OnInitDialog()
{
    CExtResizableDialog::OnInitDialog();
    ShowSizeGrip(false);
    // The test keeps a second window of the same object from registering again and losing the
    // first id.
    if (m_nNotifyId == 0)
        m_nNotifyId = CNotifyCenter::GetInstance()->Register(&CStatisticsPageDlg::OnNotify, this);
    m_bFirstFocus = 0;
    SetTexts();
    // The shared template's rate button has no use on this page.
    if (CWnd* rate = GetDlgItem(IDC_RATE_LINK))
        rate->ShowWindow(SW_HIDE);
    return TRUE;
}

bool CStatisticsPageDlg::CreateWorkArea(CWnd* parent)
{
    // A work area that already has a window is reused and only shown, so repeated calls do no
    // harm.
    if (m_workArea.GetSafeHwnd() == NULL && !m_workArea.Create(IDD_STAT_WORKAREA, parent))
        return false;
    m_workArea.ShowWindow(SW_SHOW);
    return true;
}

void CStatisticsPageDlg::SetTexts()
{
    for (int i = 0; i < kReportPeriodCount; ++i)
        if (m_radios[i].GetSafeHwnd() != NULL)
            m_radios[i].SetWindowText(LoadResString(g_ReportPeriods[i].caption));
}

void CStatisticsPageDlg::OnPeriodRadio(UINT id)
{
    // For example, the radio for the past 3 months is entry 5: the kind comes from
    // g_ReportPeriods[5] and the unit, weeks, from g_StatPeriods[5]. An id that is not in the
    // table changes nothing.
    for (int i = 0; i < kReportPeriodCount; ++i)
        if (g_StatPeriods[i].id == id)
        {
            const CSportDate today = GetTodayDate();
            CSportDateSpan span;
            span.SetPeriod(g_ReportPeriods[i].kind, today.nYear, today.nMonth, today.nDay);
            m_workArea.SetRange(span, g_StatPeriods[i].timeUnit);
        }
}

BOOL CStatisticsPageDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    if (HIWORD(wParam) == BN_CLICKED)
    {
        // The hidden rate button is swallowed here and does not reach the base class.
        if (id == IDC_RATE_LINK)
            return TRUE;
        for (const StatPeriod_S& period : g_StatPeriods)
            if (period.id == id)
            {
                OnPeriodRadio(id);
                return TRUE;
            }
    }
    return CExtResizableDialog::OnCommand(wParam, lParam);
}

void CStatisticsPageDlg::OnSetFocus(CWnd* pOldWnd)
{
    CExtResizableDialog::OnSetFocus(pOldWnd);
    // The flag is set only once a work area exists, so a focus that comes too early does not use
    // up the default selection.
    if (m_bFirstFocus || m_workArea.GetSafeHwnd() == NULL)
        return;
    m_bFirstFocus = 1;
    if (CWnd* radio = GetDlgItem(IDC_RADIO_PAST_3_MONTHS))
        radio->SendMessage(BM_SETCHECK, BST_CHECKED);
    // BM_SETCHECK only draws the mark and sends no click, so the range has to be applied by hand.
    OnPeriodRadio(IDC_RADIO_PAST_3_MONTHS);
}
