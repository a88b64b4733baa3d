// The statistics work area: the graph options (measure, trip purpose, first
// and last day, time unit) above a tab container whose pages are the bar
// chart and the statistics table. Every option change hands the options to
// both; the chart keeps its bars while the last day is before the first.
#pragma once

#include "ChartWnd.h"
#include "ExtButton.h"
#include "ExtComboBox.h"
#include "ExtDateTimeWnd.h"
#include "ExtGroupBox.h"
#include "ExtLabel.h"
#include "ExtResizableDialog.h"
#include "ExtTabPageContainerWnd.h"
#include "SportStatTableWnd.h"

class CStatisticsWorkAreaDlg;

// The container of the chart and the table: the "Show:" option only applies
// to the chart, so it is greyed while the table is selected.
class CChartViewsTabPageWnds : public CExtTabPageContainerWnd
{
public:
    explicit CChartViewsTabPageWnds(CStatisticsWorkAreaDlg* workArea) : m_pWorkArea(workArea) {}
    CExtTabWnd* OnCreateTabWnd() override;
    bool OnPageSelectionChanged(int oldIndex, int newIndex, bool before) override;

private:
    CStatisticsWorkAreaDlg* m_pWorkArea;
};

class CStatisticsWorkAreaDlg : public CExtResizableDialog
{
public:
    // Time units: one bar or row per day, week, month or trip.
    enum
    {
        UNIT_DAY = 0,
        UNIT_WEEK = 1,
        UNIT_MONTH = 2,
        UNIT_ACTIVITY = 3,
    };

    CStatisticsWorkAreaDlg();
    ~CStatisticsWorkAreaDlg() override;

    // Sets both days and the time unit, then refreshes (only with a window).
    void SetRange(const CSportDateSpan& span, int timeUnit);
    // Hands the options to the chart and the table (only with a chart window).
    void Refresh();
    // Language texts (only with a window).
    void UpdateTexts();
    // Checks exactly the radio of the stored time unit.
    void SetUnitRadios();
    // Greys "Show:" and its list unless the chart page is selected.
    void EnableShow(bool enable);

    int GetTimeUnit() const { return m_nTimeUnit; }
    CChartWnd& GetChart() { return m_chart; }
    CSportStatTableWnd& GetTable() { return m_table; }
    CChartViewsTabPageWnds& GetContainer() { return m_container; }
    // Also hands mouse input over the chart to it.
    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    DECLARE_MESSAGE_MAP()

private:
    static void OnNotify(int sender, int code, void* data, void* user);
    void FillPurposes();
    // Mouse input over the chart reaches it even when another window gets it.
    void ForwardMouseToChart(const MSG& msg);

    CExtGroupBox m_group, m_unitGroup;
    CExtLabel m_showLabel, m_typeLabel, m_fromLabel, m_toLabel;
    CExtComboBox m_show, m_types;
    CExtDateTimeWnd m_from, m_to;
    CExtRadioButton m_month, m_week, m_day, m_activity;
    CChartViewsTabPageWnds m_container;
    CChartWnd m_chart;
    CSportStatTableWnd m_table;
    int m_nTimeUnit;
    int m_nNotifyId;
};
