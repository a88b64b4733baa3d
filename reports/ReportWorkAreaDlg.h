// The report work area shown while the Report page is selected: filters
// (user, first and last day, purpose), the commands (Export Excel, Save as
// CSV, Delete Records, Configure Fields, Setting, show the expense items),
// the mileage report grid, the expense list and the total line. Every
// filter change refills the grid.
#pragma once

#include "ExpenseListWnd.h"
#include "ExtButton.h"
#include "ExtComboBox.h"
#include "ExtDateTimeWnd.h"
#include "ExtGroupBox.h"
#include "ExtLabel.h"
#include "ExtResizableDialog.h"
#include "MilReportListWnd.h"

// Where Save as CSV writes; tests may answer instead of the file dialog
// (false: cancelled).
typedef bool (*ReportSaveAs_F)(CString& path);
void SetReportSaveAs(ReportSaveAs_F saveAs);

// A first- or last-day field: date only, part flag 8 removed, its control id
// as the cookie of its change notification, set to now.
void SetUpDateField(CExtDateTimeWnd& field, const SYSTEMTIME& now);
// True for the completed change (not the one before it, while the field
// still holds the old date) of the field with either id.
bool IsDateFieldChanged(UINT message, WPARAM wParam, UINT first, UINT second);

class CReportWorkAreaDlg : public CExtResizableDialog
{
public:
    CReportWorkAreaDlg();
    ~CReportWorkAreaDlg() override;

    // Sets the date fields and fills the report.
    void SetDateRange(const CSportDateSpan& span);
    void RefreshReport();
    void RefreshAll();
    void SetTexts();
    void UpdateRateCaption();
    void FillUserCombo();
    void FillTypeCombo();
    int GetSelectedTripType();
    bool IsShowExpenseChecked();

    // The commands.
    void OnExportExcel();
    void OnSaveAsCsv();
    void OnDeleteRecords();
    void OnSetting();
    void OnConfigureFields();
    void OnShowExpenseItems();
    // A combo's selection changed; a date field's change notification.
    void OnFilterSelChange();
    LRESULT OnDateChanging(WPARAM wParam, LPARAM lParam);

    CMilReportListWnd& GetGrid() { return m_grid; }
    CExpenseListWnd& GetExpenseList() { return m_expenses; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    afx_msg void OnSize(UINT nType, int cx, int cy);
    DECLARE_MESSAGE_MAP()

private:
    static void OnNotify(int sender, int code, void* data, void* user);
    void Layout();
    // The expense list, created in its placeholder's place on first use.
    bool EnsureExpenseList();
    void ReplacePlaceholder(UINT id, CWnd& wnd);

    CExtGroupBox m_group;
    CExtLabel m_userLabel, m_fromLabel, m_toLabel, m_typeLabel, m_hint, m_rateLabel, m_total;
    CExtComboBox m_users, m_types;
    CExtDateTimeWnd m_from, m_to;
    CExtButton m_exportExcel, m_saveCsv, m_edit, m_delete, m_fields, m_setting;
    CExtCheckBox m_showExpenses;
    CMilReportListWnd m_grid;
    CExpenseListWnd m_expenses;
    int m_nShowExpense;
    int m_nNotifyId;
    // The date fields get their first dates: their announcements fill nothing.
    bool m_bSettingDates;
};
