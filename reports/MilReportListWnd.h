// The mileage report grid: one row per trip of the report's filter with the
// configured columns between a "View Detail" and an "Edit..." button
// column, the total line, missing place names filled by a timer, and the
// CSV and workbook output. The values come from CMilReport.
#pragma once

#include <vector>

#include "ExtPPVW.h"
#include "MilReport.h"

class CSportTrack;

class CMilReportListWnd : public CExtPPVW<CExtReportGridWnd>
{
public:
    enum
    {
        kPlaceTimerId = 100,
        kPlaceTimerMs = 2000,
        kRowHeight = 20 // pixels
    };

    CMilReportListWnd();
    ~CMilReportListWnd() override;

    // Stores the filter, refills, and gives the total line.
    void SetFilter(CSportUser* user, int purpose, CString& total, const CSportDateSpan& span);
    void SetColumnCaptions(const CString captions[kCaptionCount]);
    void Fill();
    CSportTrack* GetFocusedItemData();
    void SelectTrack(CSportTrack* trip);
    // Writes the CSV; a failure is shown in a message box.
    void WriteCsv(const CString& path);
    void ExportExcel();
    // One pass over the trips' missing place names; true when one was set.
    bool ResolvePlaceNames(double radius);
    void ResolvePlaceNamesFinal();

    CMilReport& Report() { return m_report; }
    const CString& GetTotalLine() const { return m_strTotal; }
    // The trip of a shown row, or null.
    CSportTrack* GetRowTrack(LONG row);
    // Data of the selected rows, first to last.
    void GetSelectedTracks(std::vector<CSportTrack*>& trips);
    // Columns of the last fill: field numbers, -1 for the button columns.
    const std::vector<int>& GetColumnFields() const { return m_fields; }
    UINT_PTR GetPlaceTimer() const { return m_nPlaceTimer; }
    // Tests tick the place timer themselves: a long period keeps the real
    // ticks out of their way on a loaded machine.
    static void SetPlaceTimerPeriod(UINT ms) { s_nPlaceTimerMs = ms; }

    // A left release on a row makes its trip the current trip (1005).
    bool OnCellMouseClick(UINT button, UINT event, UINT keyFlags, LONG x, LONG y) override;

    BYTE m_bShowExpense;

protected:
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    DECLARE_MESSAGE_MAP()

private:
    static void OnNotify(int sender, int code, void* data, void* user);
    void ClearGrid();
    void AddColumns();
    void FillRow(CExtReportGridItem* item, CSportTrack* trip);

    CMilReport m_report;
    CString m_strTotal;
    UINT_PTR m_nPlaceTimer;
    static inline UINT s_nPlaceTimerMs = kPlaceTimerMs;
    bool m_bPending = false;
    int m_nNotifyId;
    std::vector<int> m_fields;
    std::vector<CExtReportGridColumn*> m_columns;
};

// How many timer ticks the report waits for requested place names.
int& PlaceNameCountdown();
