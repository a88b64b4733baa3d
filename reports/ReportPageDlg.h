// The Report page of the navigation pane: thirteen period radios that set
// the work area's date range from today's date, a hidden link to the rate
// dialog, and the work area itself, created by the main frame in its main
// area through CreateWorkArea.
#pragma once

#include "ExtButton.h"
#include "ExtResizableDialog.h"
#include "PNHyperLinkButton.h"
#include "ReportWorkAreaDlg.h"
#include "SportDate.h"
#include "TabPageWnds.h"

// A radio button of the report and statistics pages: white, black text, no
// focus rectangle, its box drawn from the strip bitmap 138.
class CPNRadioButton : public CExtRadioButton
{
public:
    CPNRadioButton();
    // Draws the box of the given state over the painted control.
    bool OnPaintBox(CDC& dc, const RECT& box, int state);
    bool OnAfterPaint(CDC& dc, const RECT& rc, void* rec) override;
    // Image of the strip for a box state.
    static int BoxImage(int state);
};

// Today's local date; tests may set the clock (never the program).
CSportDate GetTodayDate();
typedef void (*LocalClock_F)(SYSTEMTIME& now);
void SetTodayClock(LocalClock_F clock);

// A period radio: control id, caption string, kind of CSportDateSpan::SetPeriod.
struct ReportPeriod_S
{
    UINT id;
    UINT caption;
    int kind;
};
const int kReportPeriodCount = 13;
extern const ReportPeriod_S g_ReportPeriods[kReportPeriodCount];

// The look of a page's view container: default GUI font, static edge, tabs
// on top with a bold selection, scroll buttons only when needed.
void SetUpViewContainer(CExtTabPageContainerWnd& container);

class CReportPageDlg : public CExtResizableDialog
{
public:
    CReportPageDlg();
    ~CReportPageDlg() override;

    bool CreateWorkArea(CWnd* parent);
    void ClearRangeRadios();
    void SetTexts();
    // Sets the period of the radio and fills the report.
    void OnPeriodRadio(UINT id);

    CReportWorkAreaDlg& GetWorkArea() { return m_workArea; }
    CTabPageWnds& GetContainer() { return m_container; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    void OnRateSettingLink();
    DECLARE_MESSAGE_MAP()

private:
    static void OnNotify(int sender, int code, void* data, void* user);
    // "Past 3 Months", once, at the first focus that finds the work area;
    // until then the report keeps its first span, today.
    void ApplyDefaultPeriod();

    CPNRadioButton m_radios[kReportPeriodCount];
    CPNHyperLinkButton m_rateLink;
    CTabPageWnds m_container;
    CReportWorkAreaDlg m_workArea;
    BYTE m_bFirstFocus; // the default period was applied
    int m_nNotifyId;
};
