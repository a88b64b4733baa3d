/*
 * Collects measure, purpose, date range and time unit and passes them to a chart page and a table
 * page in one tab container. User input and SetRange both end in Refresh, which copies the values
 * into the two views and updates them. Most values are read from the controls each time; the time
 * unit lives in m_nTimeUnit, and the radios merely display it. Chart mouse input takes a side path
 * through PreTranslateMessage.
 */
#include "StatisticsWorkAreaDlg.h"

#include "ReportPageDlg.h"

#include "NotifyCenter.h"
#include "ReportsRes.h"
#include "ResString.h"
#include "StatLabels.h"

namespace
{
// The measures of "Show:" in list order; the position is the chart's value kind.
const UINT kMeasures[] = {IDS_ST_DISTANCE,     IDS_ST_TOTAL_TIME,    IDS_ST_MOVING_TIME, IDS_ST_CALORIES,
                          IDS_ST_TOTAL_ASCENT, IDS_ST_AVERAGE_SPEED, IDS_ST_MAX_SPEED,   IDS_ST_ACTIVITY_COUNT};

// Pairs a radio with its unit; SetUnitRadios reads the pairs one way and OnCommand the other.
struct UnitRadio
{
    UINT id;
    int unit;
};
const UnitRadio kUnitRadios[] = {{IDC_ST_MONTH, CStatisticsWorkAreaDlg::UNIT_MONTH},
                                 {IDC_ST_WEEK, CStatisticsWorkAreaDlg::UNIT_WEEK},
                                 {IDC_ST_DAY, CStatisticsWorkAreaDlg::UNIT_DAY},
                                 {IDC_ST_ACTIVITY, CStatisticsWorkAreaDlg::UNIT_ACTIVITY}};

CSportDate FieldDate(const CExtDateTimeWnd& field)
{
    return CSportDate{field.GetYear(), field.GetMonth(), field.GetDay()};
}

// Makes dates comparable as numbers: 15 March 2024 becomes 20240315. Month and day together stay
// below 10000, so 20231231 sorts before 20240101. Only the order has meaning; the difference of
// two keys is not a number of days.
long DateKey(const CSportDate& d)
{
    return (long)d.nYear * 10000 + d.nMonth * 100 + d.nDay;
}

// The toolkit's default strip with its parent-layout flag set: it takes its
// band whenever the container lays out its children.
class CChartViewsTabWnd : public CExtTWPC<CExtTabWnd>
{
public:
    CChartViewsTabWnd() { m_bReflectParentSizing = true; }
};
} // namespace

CExtTabWnd* CChartViewsTabPageWnds::OnCreateTabWnd()
{
    return new CChartViewsTabWnd;
}

bool CChartViewsTabPageWnds::OnPageSelectionChanged(int oldIndex, int newIndex, bool before)
{
    bool result = CExtTabPageContainerWnd::OnPageSelectionChanged(oldIndex, newIndex, before);
    // The base class reports a page change before and after it happens, and only the second call
    // counts here. Page 0 is the chart; the measure combo is disabled on the table page, which
    // Refresh gives no measure.
    if (!before && m_pWorkArea != nullptr)
        m_pWorkArea->EnableShow(newIndex == 0);
    return result;
}

// ---------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CStatisticsWorkAreaDlg, CExtResizableDialog)
END_MESSAGE_MAP()

CStatisticsWorkAreaDlg::CStatisticsWorkAreaDlg()
    : CExtResizableDialog(IDD_STAT_WORKAREA, nullptr), m_container(this), m_nTimeUnit(UNIT_DAY)
{
    // Registered before any window exists; UpdateTexts checks for one itself.
    m_nNotifyId = CNotifyCenter::GetInstance()->Register(&CStatisticsWorkAreaDlg::OnNotify, this);
}

CStatisticsWorkAreaDlg::~CStatisticsWorkAreaDlg()
{
    CNotifyCenter::GetInstance()->Unregister(m_nNotifyId);
}

void CStatisticsWorkAreaDlg::OnNotify(int, int code, void*, void* user)
{
    if (code == NC_DISPLAY_OPTIONS_CHANGED)
        static_cast<CStatisticsWorkAreaDlg*>(user)->UpdateTexts();
}

void CStatisticsWorkAreaDlg::DoDataExchange(CDataExchange* pDX)
{
    CExtResizableDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_ST_GROUP, m_group);
    DDX_Control(pDX, IDC_ST_SHOW_LABEL, m_showLabel);
    DDX_Control(pDX, IDC_ST_SHOW, m_show);
    DDX_Control(pDX, IDC_ST_TYPE_LABEL, m_typeLabel);
    DDX_Control(pDX, IDC_ST_TYPE, m_types);
    DDX_Control(pDX, IDC_ST_FROM_LABEL, m_fromLabel);
    DDX_Control(pDX, IDC_ST_FROM, m_from);
    DDX_Control(pDX, IDC_ST_TO_LABEL, m_toLabel);
    DDX_Control(pDX, IDC_ST_TO, m_to);
    DDX_Control(pDX, IDC_ST_UNIT_GROUP, m_unitGroup);
    DDX_Control(pDX, IDC_ST_MONTH, m_month);
    DDX_Control(pDX, IDC_ST_WEEK, m_week);
    DDX_Control(pDX, IDC_ST_DAY, m_day);
    DDX_Control(pDX, IDC_ST_ACTIVITY, m_activity);
    DDX_Control(pDX, IDC_ST_VIEWS, m_container);
}

BOOL CStatisticsWorkAreaDlg::OnInitDialog()
{
    CExtResizableDialog::OnInitDialog();
    // The container is set up before the pages are inserted.
    SetUpViewContainer(m_container);
    const DWORD style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    // The chart must go in first: OnPageSelectionChanged and UpdateTexts take page 0 as the chart
    // and page 1 as the table. A view whose window cannot be created gets no page.
    if (m_chart.CreateEx(0, AfxRegisterWndClass(0, ::LoadCursor(NULL, IDC_ARROW)), L"", style, CRect(0, 0, 0, 0),
                         &m_container, 0))
        m_container.PageInsert(&m_chart, LoadResString(IDS_ST_CHART_VIEW));
    if (m_table.CreateEx(0, __EXT_SCROLLITEMWND_CLASS_NAME, L"", style, CRect(0, 0, 0, 0), &m_container, 0))
        m_container.PageInsert(&m_table, LoadResString(IDS_ST_TABLE_VIEW));
    ShowSizeGrip(false);
    AnchorDlgItem(IDC_ST_GROUP, 0, 0, 100, 0);
    AnchorDlgItem(IDC_ST_VIEWS, 0, 0, 100, 100);
    SYSTEMTIME now = {};
    ::GetLocalTime(&now);
    // Setting the dates can already trigger Refresh through WindowProc. It returns early, because
    // the measure combo has no selection yet.
    SetUpDateField(m_from, now);
    SetUpDateField(m_to, now);
    // Fills the measure combo but restores its previous selection, which is none the first time,
    // so row 0 is selected afterwards.
    UpdateTexts();
    m_show.SetCurSel(0);
    FillPurposes();
    // Row 8 is All, since FillPurposes adds the purposes in order from 0.
    m_types.SetCurSel(8);
    SetUnitRadios();
    Refresh();
    return TRUE;
}

void CStatisticsWorkAreaDlg::FillPurposes()
{
    // The eight purposes at their own positions, then "All" (the chart's 8).
    m_types.ResetContent();
    for (int purpose = 0; purpose <= STAT_ALL_PURPOSES; purpose++)
        m_types.SetItemData(m_types.AddString(GetTripTypeText(purpose)), purpose);
}

void CStatisticsWorkAreaDlg::UpdateTexts()
{
    if (GetSafeHwnd() == NULL)
        return;
    m_group.SetWindowText(LoadResString(IDS_RPT_SEARCH_OPTIONS));
    m_showLabel.SetWindowText(LoadResString(IDS_RPT_SHOW));
    m_fromLabel.SetWindowText(LoadResString(IDS_RPT_FROM));
    m_toLabel.SetWindowText(LoadResString(IDS_RPT_TO));
    m_unitGroup.SetWindowText(LoadResString(IDS_ST_TIME_UNIT));
    m_month.SetWindowText(LoadResString(IDS_ST_MONTH));
    m_week.SetWindowText(LoadResString(IDS_ST_WEEK));
    m_day.SetWindowText(LoadResString(IDS_ST_DAY));
    m_activity.SetWindowText(LoadResString(IDS_ST_ACTIVITY));
    // Refilling the combo in a new language loses the selection. The measures keep their order, so
    // restoring the position restores the measure.
    const int selected = m_show.GetCurSel();
    m_show.ResetContent();
    for (int i = 0; i < (int)(sizeof(kMeasures) / sizeof(kMeasures[0])); i++)
        m_show.SetItemData(m_show.AddString(LoadResString(kMeasures[i])), i);
    m_show.SetCurSel(selected);
    // Page titles are set only when both views are present, because the indexes would not fit
    // otherwise.
    if (m_container.GetPageCount() >= 2)
    {
        m_container.SetPageText(0, LoadResString(IDS_ST_CHART_VIEW));
        m_container.SetPageText(1, LoadResString(IDS_ST_TABLE_VIEW));
    }
}

// Sets every radio, on or off, from m_nTimeUnit, so the group is also right when SetRange changes
// the unit without a click.
void CStatisticsWorkAreaDlg::SetUnitRadios()
{
    for (const UnitRadio& radio : kUnitRadios)
        if (CWnd* button = GetDlgItem(radio.id))
            button->SendMessage(BM_SETCHECK, radio.unit == m_nTimeUnit ? BST_CHECKED : BST_UNCHECKED);
}

void CStatisticsWorkAreaDlg::EnableShow(bool enable)
{
    if (m_showLabel.GetSafeHwnd() != NULL)
        m_showLabel.EnableWindow(enable);
    if (m_show.GetSafeHwnd() != NULL)
        m_show.EnableWindow(enable);
}

void CStatisticsWorkAreaDlg::SetRange(const CSportDateSpan& span, int timeUnit)
{
    if (m_from.GetSafeHwnd() == NULL || m_to.GetSafeHwnd() == NULL)
        return;
    m_from.SetDate(span.m_nStartYear, span.m_nStartMonth, span.m_nStartDay);
    m_to.SetDate(span.m_nEndYear, span.m_nEndMonth, span.m_nEndDay);
    // The date fields may announce their changes and cause a Refresh with the old unit; the call
    // at the end brings dates and unit together.
    m_nTimeUnit = timeUnit;
    SetUnitRadios();
    Refresh();
}

void CStatisticsWorkAreaDlg::Refresh()
{
    if (m_chart.GetSafeHwnd() == NULL)
        return;
    // No measure means nothing to draw, which also covers the time before OnInitDialog has
    // selected one.
    const int show = m_show.GetCurSel();
    if (show < 0)
        return;
    const int measure = (int)m_show.GetItemData(show);
    const int typeSel = m_types.GetCurSel();
    // Without a selected row the purpose is -1, which differs from the 8 stored with All.
    const int purpose = typeSel >= 0 ? (int)m_types.GetItemData(typeSel) : -1;
    const CSportDate from = FieldDate(m_from), to = FieldDate(m_to);
    // Equal dates pass and give a range of one day. When the end lies before the start, for
    // instance while the user has changed only one field, the chart keeps its last valid range.
    if (DateKey(to) >= DateKey(from))
    {
        m_chart.m_nValueKind = measure;
        m_chart.m_nPeriodKind = m_nTimeUnit;
        m_chart.m_StartDate = from;
        m_chart.m_EndDate = to;
        m_chart.m_nTripTypeFilter = purpose;
        m_chart.m_bEnabled = true;
        m_chart.Update();
        m_chart.InvalidateRect(NULL, FALSE);
    }
    if (m_table.GetSafeHwnd() != NULL)
    {
        m_table.m_nPeriodKind = m_nTimeUnit;
        m_table.m_StartDate = from;
        m_table.m_EndDate = to;
        m_table.m_nTripTypeFilter = purpose;
        // Emptied before Update, so no trip of the previous range is left in the list when it
        // runs.
        m_table.m_Trips.RemoveAll();
        m_table.Update();
    }
}

BOOL CStatisticsWorkAreaDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam), code = HIWORD(wParam);
    if ((id == IDC_ST_SHOW || id == IDC_ST_TYPE) && code == CBN_SELCHANGE)
    {
        Refresh();
        return TRUE;
    }
    for (const UnitRadio& radio : kUnitRadios)
        if (radio.id == id && code == BN_CLICKED)
        {
            m_nTimeUnit = radio.unit;
            // m_nTimeUnit is set first, because the radios and the Refresh below both take the
            // unit from it.
            SetUnitRadios();
            Refresh();
            return TRUE;
        }
    return CExtResizableDialog::OnCommand(wParam, lParam);
}

LRESULT CStatisticsWorkAreaDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Unlike in the report work area, the message still goes on to the base class after the
    // refresh.
    if (IsDateFieldChanged(message, wParam, IDC_ST_FROM, IDC_ST_TO))
        Refresh();
    return CExtResizableDialog::WindowProc(message, wParam, lParam);
}

// Passes mouse moves and left button messages to the chart when they were meant for another window
// but lie over the chart's rectangle. Messages addressed to the chart itself are left out, or it
// would get them twice.
void CStatisticsWorkAreaDlg::ForwardMouseToChart(const MSG& msg)
{
    if (m_chart.GetSafeHwnd() == NULL || msg.hwnd == m_chart.GetSafeHwnd())
        return;
    if (msg.message != WM_MOUSEMOVE && msg.message != WM_LBUTTONDOWN && msg.message != WM_LBUTTONUP)
        return;
    // The casts to short keep negative coordinates, which occur when the mouse is captured and
    // leaves the window to the left or top: a low word of 0xFFF6 is -10, not 65526.
    CPoint pt((short)LOWORD(msg.lParam), (short)HIWORD(msg.lParam));
    ::ClientToScreen(msg.hwnd, &pt);
    CRect rc;
    m_chart.GetWindowRect(&rc);
    if (!rc.PtInRect(pt))
        return;
    // The point went from the sender's client area to the screen for the test; the chart expects
    // its own client coordinates.
    m_chart.ScreenToClient(&pt);
    m_chart.SendMessage(msg.message, msg.wParam, MAKELPARAM(pt.x, pt.y));
}

BOOL CStatisticsWorkAreaDlg::PreTranslateMessage(MSG* pMsg)
{
    // The chart gets a copy at once; the message itself then continues to its own window as usual.
    ForwardMouseToChart(*pMsg);
    return CExtResizableDialog::PreTranslateMessage(pMsg);
}
