// CChartWnd: the bar chart of the statistics page. One bar per day, week or
// month of a date range, or one per trip, showing one quantity of the active
// user's trips, with an average line, value and period labels, a ten-row
// grid with value axes on both sides and the bar under the mouse
// highlighted. The owner sets the parameters and m_bEnabled, then calls
// Update and invalidates; trip changes (1003) and option commands (1007)
// rebuild it once it is enabled.
#pragma once

#include <afxwin.h>

#include <vector>

#include "SportDate.h"
#include "StatPeriods.h"
#include "utList.h"

class CSportTrack;

class CChartWnd : public CWnd
{
    DECLARE_DYNCREATE(CChartWnd)
public:
    // Value kinds 0..9.
    enum
    {
        VALUE_DISTANCE = 0,
        VALUE_TOTAL_TIME,
        VALUE_MOVING_TIME,
        VALUE_CALORIES,
        VALUE_ASCENT,
        VALUE_AVERAGE_SPEED,
        VALUE_MAX_SPEED,
        VALUE_TRIP_COUNT,
        VALUE_HEART_RATE,
        VALUE_WEIGHT,
    };

    CChartWnd();
    ~CChartWnd() override;

    // Recomputes count, values, maximum, average, step and unit. Nothing
    // until enabled; no values (count 0) without an open project and an
    // active user.
    void Update();
    // Value of bar i; trip is the bar's trip in trip mode.
    double ComputeValue(int i, CSportTrack* trip);
    CString FormatValue(double value) const;
    CString FormatPeriodLabel(int i, CSportTrack* trip, bool shortForm) const;
    // The grid row's value for the largest value of a kind.
    static double StepFor(int valueKind, double maxValue);
    // Plot rectangle, row height and column width for a client rectangle.
    void Layout(const CRect& client);
    // Draws the chart over the client rectangle; changes nothing.
    void Draw(CDC& dc, const CRect& client) const;
    // The i-th trip of trip mode, or null.
    CSportTrack* TripAt(int i) const;

    int m_nHoverIndex;
    CRect m_rcPlot;
    int m_nRowHeight;
    int m_nColumnWidth;
    double m_dStep;
    double m_dBase;
    int m_nCount;
    double* m_pValues;
    double m_dMaxValue;
    double m_dAverage;
    int m_nFirstIndex;
    int m_nValueKind;
    int m_nPeriodKind;
    CSportDate m_StartDate;
    CSportDate m_EndDate;
    CString m_strUnit;
    // A purpose 0..7, or STAT_ALL_PURPOSES.
    int m_nTripTypeFilter;
    int m_nNotifyId;
    utList_C<CSportTrack> m_Trips;
    bool m_bEnabled;

protected:
    afx_msg void OnPaint();
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg LRESULT OnPrintClient(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    static void OnAppNotify(int sender, int code, void* data, void* user);
    // x of bar i's slot and y of a value, in the last layout.
    int BarLeft(int i, int gap) const;
    int ValueY(double value) const;
    void DrawGrid(CDC& dc, const CRect& client) const;
    void DrawBars(CDC& dc) const;
    void DrawLabels(CDC& dc) const;
    void DrawHover(CDC& dc) const;
    double Weight(const CSportDateSpan& span) const;
    // The trips of each bar while Update runs (null outside it).
    std::vector<utList_C<CSportTrack>*>* m_pBuckets = nullptr;
};
