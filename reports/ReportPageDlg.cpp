/*
 * Turns a click on a period radio into a date range for the mileage report. OnCommand looks the
 * control id up in the period table, OnPeriodRadio combines the row's kind with today's date into
 * a span, and the work area receives that span. The same path serves the default period, applied
 * on focus once the work area's window exists, so CreateWorkArea has to have run before a focus
 * has any effect. Notifications from the hub refresh the work area or reload the captions. The
 * radios paint their own boxes from a picture strip.
 */
#include "ReportPageDlg.h"

#include "MemoryDC.h"
#include "NotifyCenter.h"
#include "PaintManager.h"
#include "PaintRecords.h"
#include "RateSettingDlg.h"
#include "ReportsRes.h"
#include "ResString.h"

namespace
{

// Null means the system's local time.
LocalClock_F g_pfnTodayClock = nullptr;

} // namespace

// The row number is also the index into m_radios. Row 5 is the default that ApplyDefaultPeriod
// checks by number, so inserting or moving rows above it means changing that index too.
const ReportPeriod_S g_ReportPeriods[kReportPeriodCount] = {
    {IDC_RADIO_THIS_WEEK, IDS_RPT_THIS_WEEK, PERIOD_THIS_WEEK},
    {IDC_RADIO_LAST_WEEK, IDS_RPT_LAST_WEEK, PERIOD_LAST_WEEK},
    {IDC_RADIO_THIS_MONTH, IDS_RPT_THIS_MONTH, PERIOD_THIS_MONTH},
    {IDC_RADIO_LAST_MONTH, IDS_RPT_LAST_MONTH, PERIOD_LAST_MONTH},
    {IDC_RADIO_PAST_MONTH, IDS_RPT_PAST_MONTH, PERIOD_PAST_MONTH},
    {IDC_RADIO_PAST_3_MONTHS, IDS_RPT_PAST_3_MONTHS, PERIOD_PAST_3_MONTHS},
    {IDC_RADIO_PAST_6_MONTHS, IDS_RPT_PAST_6_MONTHS, PERIOD_PAST_6_MONTHS},
    {IDC_RADIO_THIS_YEAR, IDS_RPT_THIS_YEAR, PERIOD_THIS_YEAR},
    {IDC_RADIO_LAST_YEAR, IDS_RPT_LAST_YEAR, PERIOD_LAST_YEAR},
    {IDC_RADIO_PAST_YEAR, IDS_RPT_PAST_YEAR, PERIOD_PAST_YEAR},
    {IDC_RADIO_PAST_30_DAYS, IDS_RPT_PAST_30_DAYS, PERIOD_PAST_30_DAYS},
    {IDC_RADIO_PAST_60_DAYS, IDS_RPT_PAST_60_DAYS, PERIOD_PAST_60_DAYS},
    {IDC_RADIO_PAST_90_DAYS, IDS_RPT_PAST_90_DAYS, PERIOD_PAST_90_DAYS},
};

void SetTodayClock(LocalClock_F clock)
{
    g_pfnTodayClock = clock;
}

CSportDate GetTodayDate()
{
    // The clock is read once, so year, month and day belong to the same moment. Months count from
    // 1: 5 March 2024 gives {2024, 3, 5}.
    SYSTEMTIME now = {};
    if (g_pfnTodayClock != nullptr)
        g_pfnTodayClock(now);
    else
        ::GetLocalTime(&now);
    return CSportDate{now.wYear, now.wMonth, now.wDay};
}

// ---------------------------------------------------------------------------

CPNRadioButton::CPNRadioButton()
{
    m_nStateFlags &= ~STATE_FOCUS_RECT;
    SetBkColor(RGB(255, 255, 255));
    SetTextColorDisabled(0);
    SetTextColorNormal(0);
    SetTextColorHover(0);
    SetTextColorPressed(0);
}

// States 1, 3, 4, 6, 7, 9 and 10 give images 1 to 7 in that order; other values, such as 0, 2 or
// 5, fall back to image 0.
int CPNRadioButton::BoxImage(int state)
{
    switch (state)
    {
    case 1:
        return 1;
    case 3:
        return 2;
    case 4:
        return 3;
    case 6:
        return 4;
    case 7:
        return 5;
    case 9:
        return 6;
    case 10:
        return 7;
    }
    return 0;
}

bool CPNRadioButton::OnAfterPaint(CDC& dc, const RECT&, void* rec)
{
    // The toolkit's radio painting hands over its record with the box.
    const CExtPaintManager::CheckRadioPaintRec* paint = static_cast<CExtPaintManager::CheckRadioPaintRec*>(rec);
    return paint != nullptr && OnPaintBox(dc, paint->boxRect, paint->state);
}

bool CPNRadioButton::OnPaintBox(CDC& dc, const RECT& box, int state)
{
    // Saved so that the clipping to the box can be undone before the caller goes on with the same
    // device context.
    int saved = dc.SaveDC();
    dc.IntersectClipRect(&box);
    // The background is the control's own colour if one is set, otherwise the inherited
    // background, and a solid fill when inheritance is off or its painting fails. It has to be
    // laid down before the image, which it would cover.
    COLORREF background = m_clrBackground;
    if (background != (COLORREF)-1)
        dc.FillSolidRect(&box, background);
    else if (!g_PaintManagerHolder->IsInheritedBackgroundEnabled(this) ||
             !g_PaintManagerHolder->PaintInheritedBackground(true, dc, this))
        dc.FillSolidRect(&box, g_PaintManagerHolder->GetColor(1000, this));
    CExtImageList images(IDB_REPORT_RADIOS, 13, AfxGetResourceHandle());
    bool drawn =
        images.GetSafeHandle() != NULL && ImageList_Draw((HIMAGELIST)images.GetSafeHandle(), BoxImage(state),
                                                         dc.GetSafeHdc(), box.left, box.top, ILD_NORMAL) != FALSE;
    dc.RestoreDC(saved);
    return drawn;
}

// ---------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CReportPageDlg, CExtResizableDialog)
    ON_WM_SETFOCUS()
END_MESSAGE_MAP()

CReportPageDlg::CReportPageDlg() : CExtResizableDialog(IDD_REPORT_PAGE, nullptr), m_bFirstFocus(0)
{
    // Registered in the constructor body, when the work area member that OnNotify uses is already
    // built.
    m_nNotifyId = CNotifyCenter::GetInstance()->Register(&CReportPageDlg::OnNotify, this);
}

CReportPageDlg::~CReportPageDlg()
{
    // Runs before the members are destroyed, so the hub no longer holds this object when the work
    // area goes.
    CNotifyCenter::GetInstance()->Unregister(m_nNotifyId);
}

void CReportPageDlg::OnNotify(int sender, int code, void*, void* user)
{
    CReportPageDlg* self = static_cast<CReportPageDlg*>(user);
    // Skips notifications this page sent itself under its own id.
    if (sender == self->m_nNotifyId)
        return;
    // A user change refreshes the report. New captions need the controls, so they are skipped
    // while there is no window; OnInitDialog loads them when one is created.
    if (code == NC_USERS_CHANGED)
        self->m_workArea.RefreshAll();
    else if (code == NC_DISPLAY_OPTIONS_CHANGED && self->GetSafeHwnd() != NULL)
        self->SetTexts();
}

void CReportPageDlg::DoDataExchange(CDataExchange* pDX)
{
    CExtResizableDialog::DoDataExchange(pDX);
    for (int i = 0; i < kReportPeriodCount; ++i)
        DDX_Control(pDX, g_ReportPeriods[i].id, m_radios[i]);
    DDX_Control(pDX, IDC_RATE_LINK, m_rateLink);
}

BOOL CReportPageDlg::OnInitDialog()
{
    CExtResizableDialog::OnInitDialog();
    ShowSizeGrip(false);
    AnchorDlgItem(IDC_RATE_LINK, 0, 100, 100, 100);
    // Lets the default period be applied again if the dialog window is created anew.
    m_bFirstFocus = 0;
    SetTexts();
    m_rateLink.ShowWindow(SW_HIDE);
    return TRUE;
}

void CReportPageDlg::SetTexts()
{
    for (int i = 0; i < kReportPeriodCount; ++i)
        m_radios[i].SetWindowText(LoadResString(g_ReportPeriods[i].caption));
    m_rateLink.SetWindowText(LoadResString(IDS_RPT_RATE_LINK));
}

void SetUpViewContainer(CExtTabPageContainerWnd& container)
{
    container.SendMessage(WM_SETFONT, (WPARAM)::GetStockObject(DEFAULT_GUI_FONT), TRUE);
    container.ModifyStyleEx(0, WS_EX_STATICEDGE);
    // Moves and resizes nothing: SWP_FRAMECHANGED makes Windows recalculate the frame, without
    // which the new edge style might not show.
    container.SetWindowPos(NULL, 0, 0, 0, 0,
                           SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED |
                               SWP_NOOWNERZORDER);
    container.SetOrientation(0);
    container.SetSelectionBold(true);
    container.SetAutoHideScrollButtons(true);
}

bool CReportPageDlg::CreateWorkArea(CWnd* parent)
{
    // The container comes first because it is the parent of the work area. False means one of the
    // two windows could not be created.
    if (!m_container.Create(parent, CRect(0, 0, 0, 0), 1, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN))
        return false;
    SetUpViewContainer(m_container);
    if (!m_workArea.Create(IDD_REPORT_WORKAREA, &m_container))
        return false;
    m_container.PageInsert(&m_workArea, L"WorkArea");
    // With a single page there is nothing to switch between, so the tabs are hidden.
    m_container.ShowTabWindow(false);
    return true;
}

void CReportPageDlg::ClearRangeRadios()
{
    // Radios not yet bound by DoDataExchange have no window to send to and are passed over.
    for (CPNRadioButton& radio : m_radios)
        if (radio.GetSafeHwnd() != NULL)
            radio.SendMessage(BM_SETCHECK, BST_UNCHECKED);
}

void CReportPageDlg::OnPeriodRadio(UINT id)
{
    for (const ReportPeriod_S& period : g_ReportPeriods)
        if (period.id == id)
        {
            // Read at the click, not when the page opens, so a program left running past midnight
            // uses the new date. An id that is not in the table changes nothing.
            CSportDate today = GetTodayDate();
            CSportDateSpan span;
            span.SetPeriod(period.kind, today.nYear, today.nMonth, today.nDay);
            m_workArea.SetDateRange(span);
        }
}

BOOL CReportPageDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    UINT id = LOWORD(wParam);
    // BN_CLICKED is 0, which menu commands carry as well, so the id has to match too. Whatever is
    // not handled here goes on to the base class.
    if (HIWORD(wParam) == BN_CLICKED)
    {
        if (id == IDC_RATE_LINK)
        {
            OnRateSettingLink();
            return TRUE;
        }
        for (const ReportPeriod_S& period : g_ReportPeriods)
            if (period.id == id)
            {
                OnPeriodRadio(id);
                return TRUE;
            }
    }
    return CExtResizableDialog::OnCommand(wParam, lParam);
}

void CReportPageDlg::OnSetFocus(CWnd* pOldWnd)
{
    CExtResizableDialog::OnSetFocus(pOldWnd);
    ApplyDefaultPeriod();
}

void CReportPageDlg::ApplyDefaultPeriod()
{
    // Leaving before the flag is set keeps the default pending, so a later focus tries again.
    if (m_workArea.GetSafeHwnd() == NULL || m_bFirstFocus)
        return;
    // Set before the report is filled, so that a focus message arriving meanwhile returns at the
    // test above.
    m_bFirstFocus = 1;
    ClearRangeRadios();
    // BM_SETCHECK sets the mark without sending a click and does not clear the other radios. Hence
    // the clearing before it and the direct call to OnPeriodRadio after it.
    m_radios[5].SendMessage(BM_SETCHECK, BST_CHECKED);
    OnPeriodRadio(IDC_RADIO_PAST_3_MONTHS);
}

void CReportPageDlg::OnRateSettingLink()
{
    // The dialog stores the rates itself on OK, so its result is not needed here.
    CReimbersementRateSettingDlg dlg(this);
    dlg.DoModal();
}
