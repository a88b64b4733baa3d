// CSportStatTableWnd: the table view of the statistics page. One row per
// day, week or month of a date range that has trips, or one row per trip,
// with the period's label and nine statistics of its trips. Sorting,
// grouping and the header menu are the report grid's own.
#pragma once

#include <afxwin.h>

#include "ExtPPVW.h"
#include "SportDate.h"
#include "utList.h"

class CSportTrack;

class CSportStatTableWnd : public CExtPPVW<CExtReportGridWnd>
{
    DECLARE_DYNCREATE(CSportStatTableWnd)
public:
    enum
    {
        PERIOD_DAY = 0,
        PERIOD_WEEK = 1,
        PERIOD_MONTH = 2,
        PERIOD_TRIP = 3,
        ALL_PURPOSES = 8,
    };

    CSportStatTableWnd();
    ~CSportStatTableWnd() override;

    // Rebuilds columns and rows from the parameters below. With no active
    // user, or an end before the start, the table keeps its columns and has no rows.
    void Update();
    // The label of period i (trip mode: of the trip) and that period's span.
    CString FormatPeriodLabel(int i, CSportTrack* pTrip, CSportDateSpan& span);

    int m_nFontIndex;
    int m_nCount;
    int m_nFirstIndex;
    int m_nPeriodKind;
    CSportDate m_StartDate;
    CSportDate m_EndDate;
    // A purpose 0..7, or ALL_PURPOSES.
    int m_nTripTypeFilter;
    CPtrList m_Columns;
    // The trips of trip mode; the caller empties the list before each Update.
    utList_C<CSportTrack> m_Trips;

private:
    void RebuildColumns();
    void RegisterThemeFont();
    void SetPeriodSpan(int nIndex, CSportDateSpan& span) const;
    // The trips of the purpose filter inside the span, in start-time order.
    void FilterPeriod(const CSportDateSpan& span, utList_C<CSportTrack>& out) const;
    void FillRow(CExtReportGridItem* pItem, int i, const CString& sLabel, utList_C<CSportTrack>& trips);
};
