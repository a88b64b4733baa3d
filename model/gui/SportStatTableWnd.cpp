// CSportStatTableWnd: columns, period rows and their texts.
#include "SportStatTableWnd.h"

#include <algorithm>
#include <vector>

#include "ExtGridCellText.h"
#include "paint/PaintManager.h"
#include "SportDataMgr.h"
#include "SportTrack.h"
#include "SportUser.h"
#include "StatLabels.h"
#include "StatPeriods.h"

IMPLEMENT_DYNCREATE(CSportStatTableWnd, CExtReportGridWnd)

namespace
{
// The one table behind both the headings and the cells: RebuildColumns registers the columns in
// this order and FillRow walks m_Columns in step with it, so a change here moves both.
struct StatColumn
{
    int kind;
    int width;
};
// The nine statistics after "Date", in table order.
const StatColumn kStatColumns[] = {{kStatTotalDistance, 90}, {kStatTotalTime, 90},           {kStatMovingTime, 90},
                                   {kStatAverageSpeed, 120}, {kStatAverageMovingSpeed, 120}, {kStatMaxSpeed, 120},
                                   {kStatTotalCalories, 90}, {kStatTotalAscent, 90},         {kStatActivityCount, 140}};

} // namespace

CSportStatTableWnd::CSportStatTableWnd()
    : m_nFontIndex(-1), m_nCount(0), m_nFirstIndex(0), m_nPeriodKind(PERIOD_DAY), m_nTripTypeFilter(ALL_PURPOSES)
{
    m_StartDate = m_EndDate = CSportDate{2000, 1, 2};
}

CSportStatTableWnd::~CSportStatTableWnd()
{
    m_Trips.RemoveAll();
    m_Columns.RemoveAll();
}

void CSportStatTableWnd::SetPeriodSpan(int nIndex, CSportDateSpan& span) const
{
    SetStatPeriodSpan(m_nPeriodKind, nIndex, span);
}

// i counts from the table's first period; trip mode ignores it and takes the date from the trip. 5
// March 2020 reads "2020/3/5" as a day, "2020/Mar" as a month and "3/5" plus the trip's name as a
// trip. A null trip gives an empty label and leaves span as it was.
CString CSportStatTableWnd::FormatPeriodLabel(int i, CSportTrack* pTrip, CSportDateSpan& span)
{
    CString s;
    if (m_nPeriodKind == PERIOD_TRIP)
    {
        if (pTrip == NULL)
            return s;
        int y, m, d;
        StatTripStartDate(pTrip, y, m, d);
        span.m_nStartYear = span.m_nEndYear = y;
        span.m_nStartMonth = span.m_nEndMonth = m;
        span.m_nStartDay = span.m_nEndDay = d;
        s.Format(L"%d/%d %s", m, d, (LPCWSTR)pTrip->GetName());
        return s;
    }
    SetPeriodSpan(m_nFirstIndex + i, span);
    if (m_nPeriodKind == PERIOD_WEEK)
        s.Format(L"%d/%d/%d ~ %d/%d/%d", span.m_nStartYear, span.m_nStartMonth, span.m_nStartDay, span.m_nEndYear,
                 span.m_nEndMonth, span.m_nEndDay);
    else if (m_nPeriodKind == PERIOD_MONTH)
        s.Format(L"%d/%s", span.m_nStartYear, StatMonthAbbreviation(span.m_nStartMonth));
    else
        s.Format(L"%d/%d/%d", span.m_nStartYear, span.m_nStartMonth, span.m_nStartDay);
    return s;
}

void CSportStatTableWnd::FilterPeriod(const CSportDateSpan& span, utList_C<CSportTrack>& out) const
{
    FilterStatSpan(m_nTripTypeFilter, span, out);
}

// Clears rows and columns and registers the columns afresh, so that a second Update does not add
// to the first. FillRow relies on m_Columns holding the date column first and the statistics after
// it.
void CSportStatTableWnd::RebuildColumns()
{
    if (GetRowCount() > 0 || GetColumnCount(true, true) > 0)
    {
        // Removing rows leaves the grid's selection ranges as they were:
        // they would highlight whatever rows come next.
        ClearSelection(false, false);
        UnregisterAllItems(false);
        UnregisterColumns(NULL, NULL, false);
    }
    ModifyScrollItemStyle(0x0C000009, 0, false);
    ModifyScrollItemStyleEx(0x1000, 0, false);
    RegisterThemeFont();
    m_Columns.RemoveAll();
    CExtReportGridColumn* pDate = RegisterColumn(L"Date", NULL, true, false);
    if (pDate != NULL)
    {
        pDate->SetExtent(120, 0);
        m_Columns.AddTail(pDate);
    }
    CSportDataMgr* pDm = CSportDataMgr::GetInstance();
    for (const StatColumn& c : kStatColumns)
    {
        CExtReportGridColumn* pColumn = RegisterColumn(pDm->GetStatLabel(c.kind), NULL, true, false);
        if (pColumn == NULL)
            continue;
        pColumn->SetExtent(c.width, 0);
        m_Columns.AddTail(pColumn);
    }
}

// The theme's standard font, registered afresh at each update; the copy of
// the last update goes first, or every update would leave a font behind.
void CSportStatTableWnd::RegisterThemeFont()
{
    CExtGridDataProvider* pProvider = QueryDataProvider();
    if (pProvider != NULL && m_nFontIndex >= 0 && m_nFontIndex < pProvider->GetFontEntryCount())
        pProvider->RemoveFontEntries(m_nFontIndex, 1);
    // If the theme has no font, the old index must not survive: the next call would remove
    // whatever entry then stood at that place.
    m_nFontIndex = -1;
    HFONT hFont = (HFONT)g_PaintManagerHolder->m_fontNormal.GetSafeHandle();
    if (hFont != NULL)
        m_nFontIndex = RegisterFont(hFont, -1, true);
}

void CSportStatTableWnd::FillRow(CExtReportGridItem* pItem, int i, const CString& sLabel, utList_C<CSportTrack>& trips)
{
    POSITION pos = m_Columns.GetHeadPosition();
    CExtReportGridColumn* pDate = pos ? (CExtReportGridColumn*)m_Columns.GetNext(pos) : NULL;
    CExtGridCell* pCell = pDate ? GetItemCell(pDate, pItem, RUNTIME_CLASS(CExtGridCellString), true, true) : NULL;
    if (pCell != NULL)
        pCell->SetText(sLabel, false);
    // Periods without trips have no row and the grid can sort its rows, so a row number does not
    // tell the period. If days 0 and 3 have trips, their rows 0 and 1 carry 0 and 3.
    pItem->SetLParam(i);
    for (const StatColumn& c : kStatColumns)
    {
        if (pos == NULL)
            break;
        CExtReportGridColumn* pColumn = (CExtReportGridColumn*)m_Columns.GetNext(pos);
        pCell = GetItemCell(pColumn, pItem, RUNTIME_CLASS(CExtGridCellString), true, true);
        if (pCell != NULL)
            pCell->SetText(FormatStatValue(CalcTrackListStat(trips, c.kind), c.kind), false);
    }
}

// Counts the periods, rebuilds the columns, sorts the trips into buckets, then registers as many
// rows as there are periods with trips and fills them. Trip mode needs no buckets, as
// CountStatPeriods has already put its trips into m_Trips.
void CSportStatTableWnd::Update()
{
    CStatWaitCursor wait;
    CSportUser* pUser = StatActiveUser();
    m_nCount = CountStatPeriods(m_nPeriodKind, m_nTripTypeFilter, m_StartDate, m_EndDate, m_Trips, m_nFirstIndex);
    // Comes before the early return so that an empty table still shows its headings.
    RebuildColumns();
    // No active user: an empty table, as for an empty range.
    if (m_nCount == 0 || pUser == NULL)
    {
        RegroupItems(GetSafeHwnd() != NULL);
        return;
    }

    std::vector<utList_C<CSportTrack>*> periods;
    if (m_nPeriodKind != PERIOD_TRIP)
        periods = BucketStatTrips(m_nPeriodKind, m_nFirstIndex, m_nCount, m_nTripTypeFilter);
    // The rows are counted first because RegisterItems gets an array of the final size. A 365-day
    // range with trips on 40 days gives 40 rows; in trip mode there are as many rows as trips.
    int nRows = m_nPeriodKind == PERIOD_TRIP ? m_nCount : 0;
    for (utList_C<CSportTrack>* p : periods)
        nRows += p != nullptr;

    CTypedPtrArray<CPtrArray, CExtReportGridItem*> arrItems;
    arrItems.SetSize(nRows);
    if (nRows > 0 && RegisterItems(arrItems, false, false))
    {
        int nRow = 0;
        utListNode_S* tripPos = m_Trips.GetHeadPosition();
        for (int i = 0; i < m_nCount && nRow < nRows; i++)
        {
            CSportDateSpan span;
            if (m_nPeriodKind == PERIOD_TRIP)
            {
                CSportTrack* pTrip = tripPos ? utList_C<CSportTrack>::GetNext(tripPos) : NULL;
                // A list of one trip lets FillRow serve both modes: the statistics of the list are
                // then those of the trip.
                utList_C<CSportTrack> one;
                one.AddTail(pTrip);
                FillRow(arrItems[nRow++], i, FormatPeriodLabel(i, pTrip, span), one);
                one.RemoveAll();
            }
            else if (periods[i] != nullptr)
                FillRow(arrItems[nRow++], i, FormatPeriodLabel(i, NULL, span), *periods[i]);
        }
    }
    // Reached whether or not the rows were registered, so the buckets are freed either way; in
    // trip mode the vector is empty.
    FreeStatBuckets(periods);
    RegroupItems(GetSafeHwnd() != NULL);
}
