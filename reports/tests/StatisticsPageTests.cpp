// The statistics page and its work area in a host window under Xvfb, on a
// workspace with trips on 2024-03-07 (two, purposes 0 and 4), 03-08 and
// 04-02; today is fixed at 2024-04-10.
#include <gtest/gtest.h>

#include "ExtComboBox.h"
#include "ExtDatePickerWnd.h"
#include "NotifyCenter.h"
#include "PaintManager.h"
#include "ReportsRes.h"
#include "StatisticsPageDlg.h"
#include "TripTestUtil.h"
#include "test_util.h"

namespace
{
// Drives the statistics page and its work area with window messages and reads the results from the
// chart, the table and the controls. The fixture supplies four trips and a fixed clock, so a
// period counted back from today has known dates and known bars. A command from a page radio or a
// work-area control passes through the dialogs' handlers, which hand period, time unit, measure
// and purpose on to the two views. Windows are created in the order host, page, work area, and are
// destroyed before the paint manager is withdrawn. The last test uses the same dialogs without any
// window.
SYSTEMTIME g_statToday = {};
// The clock hook is a plain function with no context argument, so the date has to come from a
// global that is set before the hook is installed.
void StatClock(SYSTEMTIME& now)
{
    now = g_statToday;
}

class StatPage : public WorkspaceTest
{
protected:
    void SetUp() override
    {
        WorkspaceTest::SetUp();
        // The third field is the weekday and the fourth the day of the month: 3 is Wednesday, 10
        // the day, 12 the hour.
        g_statToday = SYSTEMTIME{2024, 4, 3, 10, 12, 0, 0, 0};
        SetTodayClock(&StatClock);
        g_PaintManagerHolder.InstallPaintManager(new CExtPaintManager);
        // The last argument of Straight is the start in seconds after the first trip: 7200 stays
        // on 03-07, 86400 gives 03-08 and 26 * 86400 gives 04-02. The last argument of MakeTrip is
        // the purpose.
        MakeTrip(L"A", Straight(5, 0.5, 60, 30, 0), 0);
        MakeTrip(L"B", Straight(5, 0.5, 60, 30, 7200), 4);
        MakeTrip(L"C", Straight(5, 0.5, 60, 30, 86400), 0);
        MakeTrip(L"E", Straight(5, 0.5, 60, 30, 26 * 86400), 2);
        m_dm->m_pActiveUser = m_user;
        m_host = ::CreateWindowExW(0, L"STATIC", L"host", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 1100, 700,
                                   NULL, NULL, ::GetModuleHandleW(NULL), NULL);
        // A failed assertion here skips the test body, but TearDown still runs.
        ASSERT_TRUE(m_page.Create(IDD_REPORT_PAGE, CWnd::FromHandle(m_host)));
        ASSERT_TRUE(m_page.CreateWorkArea(CWnd::FromHandle(m_host)));
        // Gives the views a real size; the hover test computes its point from the chart's plot
        // rectangle.
        Area().MoveWindow(0, 0, 1000, 600);
        PumpPending();
    }
    // The pump stands between destroying the windows and removing the paint manager, so messages
    // left behind by the windows are handled while the manager is still installed.
    void TearDown() override
    {
        SetTodayClock(nullptr);
        m_page.DestroyWindow();
        Area().DestroyWindow();
        ::DestroyWindow(m_host);
        PumpPending();
        g_PaintManagerHolder.InstallPaintManager(NULL);
        WorkspaceTest::TearDown();
    }
    CStatisticsWorkAreaDlg& Area() { return m_page.GetWorkArea(); }
    CChartWnd& Chart() { return Area().GetChart(); }
    CSportStatTableWnd& Table() { return Area().GetTable(); }
    // Sends only the command, which does not tick the button by itself. The call is synchronous,
    // so the views can be checked as soon as it returns.
    void Click(UINT id) { m_page.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
    // Passes the control's handle as a real notification does. Combo boxes need CBN_SELCHANGE sent
    // this way, because SetCurSel does not notify the parent.
    void ClickArea(UINT id, UINT code = BN_CLICKED)
    {
        Area().SendMessage(WM_COMMAND, MAKEWPARAM(id, code), (LPARAM)Area().GetDlgItem(id)->GetSafeHwnd());
    }
    int Checked(UINT id) { return (int)Area().GetDlgItem(id)->SendMessage(BM_GETCHECK); }
    CComboBox* Combo(UINT id) { return static_cast<CComboBox*>(Area().GetDlgItem(id)); }
    // The cast is unchecked, so the id must belong to a date field. The tests follow this with
    // ClickArea before they look at the views.
    void SetField(UINT id, int y, int m, int d)
    {
        static_cast<CExtDateTimeWnd*>(Area().GetDlgItem(id))->SetDate(y, m, d);
    }

    HWND m_host = NULL;
    CStatisticsPageDlg m_page;
};
// The expected dates are computed with CSportDateSpan from the same day as the fixed clock, then
// compared with what the click left in the chart.
TEST_F(StatPage, EachRadioGivesItsPeriodAndTimeUnit)
{
    struct Case
    {
        UINT id;
        CSportDate from, to;
        // 0 is day, 1 week, 2 month and 3 single activities, as the radio beside it shows.
        int unit;
        UINT unitRadio;
    } cases[] = {
        {IDC_RADIO_THIS_WEEK, {2024, 4, 7}, {2024, 4, 13}, 3, IDC_ST_ACTIVITY},
        {IDC_RADIO_PAST_3_MONTHS, {2024, 1, 10}, {2024, 4, 10}, 1, IDC_ST_WEEK},
        {IDC_RADIO_THIS_YEAR, {2024, 1, 1}, {2024, 12, 31}, 2, IDC_ST_MONTH},
        {IDC_RADIO_PAST_30_DAYS, {2024, 3, 11}, {2024, 4, 10}, 0, IDC_ST_DAY},
        {IDC_RADIO_PAST_60_DAYS, {2024, 2, 10}, {2024, 4, 10}, 1, IDC_ST_WEEK},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.id);
        CSportDateSpan span;
        // g_ReportPeriods pairs each radio id with the kind that SetPeriod takes.
        for (int i = 0; i < kReportPeriodCount; i++)
            if (g_ReportPeriods[i].id == k.id)
                span.SetPeriod(g_ReportPeriods[i].kind, 2024, 4, 10);
        Click(k.id);
        EXPECT_EQ(k.unit, Area().GetTimeUnit());
        EXPECT_EQ(k.unit, Chart().m_nPeriodKind);
        EXPECT_EQ(k.unit, Table().m_nPeriodKind);
        EXPECT_EQ(span.m_nStartYear, Chart().m_StartDate.nYear);
        EXPECT_EQ(span.m_nStartMonth, Chart().m_StartDate.nMonth);
        EXPECT_EQ(span.m_nStartDay, Chart().m_StartDate.nDay);
        EXPECT_EQ(span.m_nEndMonth, Chart().m_EndDate.nMonth);
        EXPECT_EQ(span.m_nEndDay, Chart().m_EndDate.nDay);
        // Checks all four unit radios, so one left ticked by the previous case is found too.
        for (UINT radio : {IDC_ST_MONTH, IDC_ST_WEEK, IDC_ST_DAY, IDC_ST_ACTIVITY})
            EXPECT_EQ(radio == k.unitRadio ? BST_CHECKED : BST_UNCHECKED, Checked(radio)) << radio;
    }
    // Past 30 days: one bar per day; the trip of 04-02 is on bar 22.
    Click(IDC_RADIO_PAST_30_DAYS);
    // Both ends count: 21 days from 03-11 to 03-31 plus 10 in April make 31 bars. Bar 21 is
    // therefore 04-01, which has no trip.
    ASSERT_EQ(31, Chart().m_nCount);
    EXPECT_EQ(0, Chart().m_pValues[21]);
    EXPECT_GT(Chart().m_pValues[22], 0);
}

// Nothing is clicked first, so these are the states that creating the work area leaves.
TEST_F(StatPage, OpeningSelectsTheFirstMeasureAndAllPurposes)
{
    CComboBox* show = Combo(IDC_ST_SHOW);
    ASSERT_EQ(8, show->GetCount());
    EXPECT_EQ(0, show->GetCurSel());
    CString text;
    show->GetLBText(7, text);
    EXPECT_EQ(CString(L"Number of Activities"), text);
    CComboBox* types = Combo(IDC_ST_TYPE);
    ASSERT_EQ(9, types->GetCount());
    EXPECT_EQ(8, types->GetCurSel());
    // Item data equals the index, which is why the other tests can pick a purpose with SetCurSel.
    // Index 8, after purposes 0 to 7, means all of them.
    for (int i = 0; i < 9; i++)
        EXPECT_EQ(i, (int)types->GetItemData(i));
    EXPECT_EQ(BST_CHECKED, Checked(IDC_ST_DAY));
    EXPECT_EQ(STAT_ALL_PURPOSES, Chart().m_nTripTypeFilter);
    EXPECT_TRUE(Chart().m_bEnabled);
    // The date fields' drop-downs offer no "None".
    for (UINT id : {IDC_ST_FROM, IDC_ST_TO})
        EXPECT_EQ(DWORD(CExtDatePickerWnd::DPS_DEFAULT),
                  static_cast<CExtDateTimeWnd*>(Area().GetDlgItem(id))->GetDropDownPickerStyle())
            << id;
}

TEST_F(StatPage, OptionsReachTheChartAndTheTable)
{
    SetField(IDC_ST_FROM, 2024, 3, 1);
    SetField(IDC_ST_TO, 2024, 4, 30);
    ClickArea(IDC_ST_MONTH);
    EXPECT_EQ(2, Chart().m_nPeriodKind);
    EXPECT_EQ(BST_CHECKED, Checked(IDC_ST_MONTH));
    EXPECT_EQ(BST_UNCHECKED, Checked(IDC_ST_DAY));
    Combo(IDC_ST_SHOW)->SetCurSel(7);
    ClickArea(IDC_ST_SHOW, CBN_SELCHANGE);
    EXPECT_EQ(7, Chart().m_nValueKind);
    // By month the range gives two bars: March holds A, B and C, April holds E.
    ASSERT_EQ(2, Chart().m_nCount);
    EXPECT_EQ(3, Chart().m_pValues[0]);
    EXPECT_EQ(1, Chart().m_pValues[1]);
    Combo(IDC_ST_TYPE)->SetCurSel(4);
    ClickArea(IDC_ST_TYPE, CBN_SELCHANGE);
    EXPECT_EQ(4, Chart().m_nTripTypeFilter);
    EXPECT_EQ(4, Table().m_nTripTypeFilter);
    // Only trip B has purpose 4, so March drops from 3 to 1 and the table has one row.
    EXPECT_EQ(1, Chart().m_pValues[0]);
    EXPECT_EQ(1, Table().CExtGridWnd::GetRowCount());

    // "To" before "From": the chart keeps its bars, the table gets the range.
    SetField(IDC_ST_TO, 2024, 2, 1);
    Combo(IDC_ST_TYPE)->SetCurSel(8);
    ClickArea(IDC_ST_TYPE, CBN_SELCHANGE);
    // The chart refuses the whole change, not just the dates: purpose 4 and the end in April are
    // still those of the previous selection.
    EXPECT_EQ(4, Chart().m_nTripTypeFilter);
    EXPECT_EQ(2, Chart().m_nCount);
    EXPECT_EQ(4, Chart().m_EndDate.nMonth);
    EXPECT_EQ(8, Table().m_nTripTypeFilter);
    EXPECT_EQ(2, Table().m_EndDate.nMonth);
    EXPECT_EQ(0, Table().CExtGridWnd::GetRowCount());
}

TEST_F(StatPage, TheViewsStripTakesItsBandWhenTheContainerLaysOutItsChildren)
{
    CExtTabWnd* strip = Area().GetContainer().GetSafeTabWindow();
    ASSERT_NE(nullptr, strip);
    ASSERT_TRUE(strip->IsWindowVisible());
    // WM_SIZEPARENT is MFC's layout request: a child cuts its own band off rect and adds it to
    // sizeTotal. If the strip took 20 of the 300 pixels, rect would be 280 high and sizeTotal.cy
    // 20.
    AFX_SIZEPARENTPARAMS layout = {};
    layout.rect = CRect(0, 0, 400, 300);
    strip->SendMessage(WM_SIZEPARENT, 0, (LPARAM)&layout);
    const CRect left(layout.rect);
    EXPECT_LT(left.Height(), 300);
    EXPECT_EQ(400, left.Width());
    EXPECT_EQ(300 - left.Height(), layout.sizeTotal.cy);
}

// Page 0 is the chart and page 1 the table. The measure and its label are disabled on the table
// page and must come back with the chart.
TEST_F(StatPage, TheTablePageGreysShow)
{
    CChartViewsTabPageWnds& views = Area().GetContainer();
    ASSERT_EQ(2, views.GetPageCount());
    views.SelectPage(1);
    PumpPending();
    EXPECT_FALSE(Area().GetDlgItem(IDC_ST_SHOW)->IsWindowEnabled());
    EXPECT_FALSE(Area().GetDlgItem(IDC_ST_SHOW_LABEL)->IsWindowEnabled());
    views.SelectPage(0);
    PumpPending();
    EXPECT_TRUE(Area().GetDlgItem(IDC_ST_SHOW)->IsWindowEnabled());
    EXPECT_TRUE(Area().GetDlgItem(IDC_ST_SHOW_LABEL)->IsWindowEnabled());
}

TEST_F(StatPage, DisplayOptionsReloadTheTextsAndKeepTheMeasure)
{
    Combo(IDC_ST_SHOW)->SetCurSel(3);
    // A dummy text in each dialog shows that both really reload theirs.
    Area().GetDlgItem(IDC_ST_MONTH)->SetWindowText(L"x");
    m_page.GetDlgItem(IDC_RADIO_THIS_WEEK)->SetWindowText(L"x");
    CNotifyCenter::GetInstance()->Notify(NC_NO_SENDER, NC_DISPLAY_OPTIONS_CHANGED, nullptr);
    CString text;
    Area().GetDlgItem(IDC_ST_MONTH)->GetWindowText(text);
    EXPECT_EQ(CString(L"Month"), text);
    m_page.GetDlgItem(IDC_RADIO_THIS_WEEK)->GetWindowText(text);
    EXPECT_EQ(CString(L"This Week"), text);
    // The list must be refilled, not appended to: 8 entries, not 16, with index 3 still selected.
    EXPECT_EQ(8, Combo(IDC_ST_SHOW)->GetCount());
    EXPECT_EQ(3, Combo(IDC_ST_SHOW)->GetCurSel());
}

TEST_F(StatPage, FirstFocusShowsThePastThreeMonthsByWeek)
{
    m_page.SendMessage(WM_SETFOCUS);
    EXPECT_EQ(BST_CHECKED, (int)m_page.GetDlgItem(IDC_RADIO_PAST_3_MONTHS)->SendMessage(BM_GETCHECK));
    EXPECT_EQ(1, Area().GetTimeUnit());
    // Three months before 2024-04-10 is 2024-01-10, so the start month is 1.
    EXPECT_EQ(1, Chart().m_StartDate.nMonth);
    // Later focus changes nothing.
    Click(IDC_RADIO_THIS_YEAR);
    m_page.SendMessage(WM_SETFOCUS);
    // This Year set the unit to 2; applying the opening default again would put it back to 1.
    EXPECT_EQ(2, Area().GetTimeUnit());
}

TEST_F(StatPage, MouseOverTheChartReachesItFromOtherWindows)
{
    SetField(IDC_ST_FROM, 2024, 3, 6);
    SetField(IDC_ST_TO, 2024, 3, 9);
    ClickArea(IDC_ST_DAY);
    ASSERT_EQ(4, Chart().m_nCount);
    Chart().UpdateWindow();
    PumpPending();
    ASSERT_GT(Chart().m_rcPlot.Width(), 10);
    // A move sent to the work area at a point over bar 2 of the chart.
    CPoint pt(Chart().m_rcPlot.left + Chart().m_rcPlot.Width() * 5 / 8, Chart().m_rcPlot.CenterPoint().y);
    // 5/8 of the width is the middle of the third of four equal bars, index 2. The point goes
    // through screen coordinates because the message must carry those of the work area.
    Chart().ClientToScreen(&pt);
    Area().ScreenToClient(&pt);
    MSG msg = {Area().GetSafeHwnd(), WM_MOUSEMOVE, 0, MAKELPARAM(pt.x, pt.y)};
    Area().PreTranslateMessage(&msg);
    EXPECT_EQ(2, Chart().m_nHoverIndex);
    // Outside the chart nothing is forwarded.
    MSG outside = {Area().GetSafeHwnd(), WM_MOUSEMOVE, 0, MAKELPARAM(5, 5)};
    Area().PreTranslateMessage(&outside);
    EXPECT_EQ(2, Chart().m_nHoverIndex);
}

// The inner block destroys both dialogs before the final Notify, so that call would reach them if
// their destructors had left a registration behind.
TEST(StatPageWithoutWindow, ConstructedPagesStaySilent)
{
    {
        CStatisticsPageDlg page;
        CStatisticsWorkAreaDlg area;
        for (int code :
             {NC_USERS_CHANGED, NC_TRACKS_CHANGED, NC_DISPLAY_OPTIONS_CHANGED, NC_OPTIONS_CHANGED_BY_COMMAND})
            CNotifyCenter::GetInstance()->Notify(NC_NO_SENDER, code, nullptr);
        CSportDateSpan span;
        span.SetPeriod(0, 2024, 4, 10);
        page.GetWorkArea().SetRange(span, 3);
        page.GetWorkArea().Refresh();
        EXPECT_EQ(NULL, page.GetSafeHwnd());
        EXPECT_EQ(NULL, page.GetWorkArea().GetSafeHwnd());
        EXPECT_EQ(NULL, page.GetWorkArea().GetChart().GetSafeHwnd());
        EXPECT_FALSE(page.GetWorkArea().GetChart().m_bEnabled);
        // SetRange asked for unit 3, but without a window the unit stays 0.
        EXPECT_EQ(0, page.GetWorkArea().GetTimeUnit());
    }
    // The registrations are blank: nothing freed is called.
    CNotifyCenter::GetInstance()->Notify(NC_NO_SENDER, NC_DISPLAY_OPTIONS_CHANGED, nullptr);
}

} // namespace
