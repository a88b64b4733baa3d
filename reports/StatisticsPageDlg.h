// The statistics page: the Report page's thirteen period radios, each
// setting the work area's range from today's date together with a time
// unit, and the work area itself. The main frame holds one without ever
// giving it a window; then every handler does nothing.
#pragma once

#include "ReportPageDlg.h"
#include "StatisticsWorkAreaDlg.h"

// A period radio of the statistics page and the time unit it shows.
struct StatPeriod_S
{
    UINT id;
    int timeUnit;
};
extern const StatPeriod_S g_StatPeriods[kReportPeriodCount];

class CStatisticsPageDlg : public CExtResizableDialog
{
public:
    CStatisticsPageDlg();
    ~CStatisticsPageDlg() override;

    // Creates the work area as a child of the parent (the page's host).
    bool CreateWorkArea(CWnd* parent);
    void SetTexts();
    void OnPeriodRadio(UINT id);

    CStatisticsWorkAreaDlg& GetWorkArea() { return m_workArea; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    DECLARE_MESSAGE_MAP()

private:
    static void OnNotify(int sender, int code, void* data, void* user);

    CPNRadioButton m_radios[kReportPeriodCount];
    CStatisticsWorkAreaDlg m_workArea;
    BYTE m_bFirstFocus;
    int m_nNotifyId;
};
