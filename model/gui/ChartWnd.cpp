// CChartWnd: values of the bars, their texts, notifications and the mouse.
#include "ChartWnd.h"

#include <algorithm>

#include "DateRecord.h"
#include "MemoryDC.h"
#include "NotifyCenter.h"
#include "PaintManager.h"
#include "ProjectMgr.h"
#include "SportDataMgr.h"
#include "SportTrack.h"
#include "SportUser.h"
#include "StatLabels.h"
#include "UnitFormatter.h"

// Lets MFC create the window from its runtime class, which needs the default constructor.
IMPLEMENT_DYNCREATE(CChartWnd, CWnd)

BEGIN_MESSAGE_MAP(CChartWnd, CWnd)
    ON_WM_PAINT()
    ON_WM_MOUSEMOVE()
    ON_MESSAGE(WM_PRINTCLIENT, OnPrintClient)
END_MESSAGE_MAP()

namespace
{
// Grid steps for durations, in seconds, from one minute to 10,000 hours. StepFor takes the first
// step that fits, so both tables must stay in ascending order.
const double kTimeSteps[] = {60,     300,     600,     900,     1200,    1800,     3600,    7200,
                             10800,  14400,   18000,   36000,   72000,   108000,   180000,  360000,
                             720000, 1080000, 1800000, 3600000, 7200000, 18000000, 36000000};
const double kValueSteps[] = {1,   2,    5,    10,   15,   20,    50,    100,   150,   200,
                              500, 1000, 1500, 2000, 5000, 10000, 15000, 20000, 100000};

// Durations are the values kept in seconds: they use the time steps and are shown as hours and
// minutes.
bool IsDurationKind(int kind)
{
    return kind == CChartWnd::VALUE_TOTAL_TIME || kind == CChartWnd::VALUE_MOVING_TIME;
}

// Converts seconds to the 100 ns units that SplitDuration takes: 5400 s become 54,000,000,000
// units. Negative input is raised to 0 first, because converting a negative double to an unsigned
// integer is undefined.
void SplitSeconds(double seconds, int& hours, int& minutes)
{
    int secs;
    SplitDuration((uint64_t)(std::max(0.0, seconds) * 10000000.0), hours, minutes, secs);
}
} // namespace

CChartWnd::CChartWnd()
    : m_nHoverIndex(-1), m_rcPlot(0, 0, 0, 0), m_nRowHeight(0), m_nColumnWidth(0), m_dStep(1), m_dBase(0), m_nCount(0),
      m_pValues(nullptr), m_dMaxValue(0), m_dAverage(0), m_nFirstIndex(0), m_nValueKind(0),
      m_nPeriodKind(STAT_PERIOD_DAY), m_StartDate{0, 0, 0}, m_EndDate{0, 0, 0}, m_nTripTypeFilter(STAT_ALL_PURPOSES),
      m_bEnabled(false)
{
    // Registers this object as the callback's user pointer, so the registration must not outlive
    // the object; the destructor ends it before it releases anything.
    m_nNotifyId = CNotifyCenter::GetInstance()->Register(&CChartWnd::OnAppNotify, this);
}

CChartWnd::~CChartWnd()
{
    CNotifyCenter::GetInstance()->Unregister(m_nNotifyId);
    m_Trips.RemoveAll();
    delete[] m_pValues;
}

void CChartWnd::OnAppNotify(int, int code, void*, void* user)
{
    // The callback is a plain function without an object, so the window comes back through the
    // pointer given at registration.
    CChartWnd* self = static_cast<CChartWnd*>(user);
    if (code != NC_TRACKS_CHANGED && code != NC_OPTIONS_CHANGED_BY_COMMAND)
        return;
    // The values are refreshed even when no window exists yet; repainting needs a handle and is
    // checked separately.
    self->Update();
    if (self->m_bEnabled && self->GetSafeHwnd() != NULL)
        self->Invalidate(FALSE);
}

// Picks the smallest step whose tenfold reaches the maximum, to suit the ten rows that Layout
// makes. A maximum of 130 gives 15, since 10 * 10 falls short and 15 * 10 = 150 covers it; a
// duration of 5400 s gives 600. A maximum of 0 gives the first step, and one beyond the table gets
// the last step.
double CChartWnd::StepFor(int valueKind, double maxValue)
{
    const double* steps = IsDurationKind(valueKind) ? kTimeSteps : kValueSteps;
    const size_t n =
        IsDurationKind(valueKind) ? sizeof(kTimeSteps) / sizeof(double) : sizeof(kValueSteps) / sizeof(double);
    for (size_t i = 0; i < n; i++)
        if (steps[i] * 10 >= maxValue)
            return steps[i];
    return steps[n - 1];
}

// Walks the list from its head, so the cost grows with the index. An index past the end gives
// NULL, while 0 or less gives the first trip.
CSportTrack* CChartWnd::TripAt(int i) const
{
    utListNode_S* pos = m_Trips.GetHeadPosition();
    for (; pos != NULL && i > 0; i--)
        utList_C<CSportTrack>::GetNext(pos);
    return pos != NULL ? utList_C<CSportTrack>::GetNext(pos) : NULL;
}

// Rebuilds the bars: collects the periods, computes a value for each, then derives maximum,
// average, grid step and unit. It does nothing while the chart is disabled, so enabling the chart
// has to be followed by another call.
void CChartWnd::Update()
{
    if (!m_bEnabled)
        return;
    CStatWaitCursor wait;
    m_Trips.RemoveAll();
    CSportUser* pUser = StatActiveUser();
    m_nCount = CountStatPeriods(m_nPeriodKind, m_nTripTypeFilter, m_StartDate, m_EndDate, m_Trips, m_nFirstIndex);
    // The old array is freed and the pointer cleared before the early return below, so the
    // destructor cannot free it twice.
    delete[] m_pValues;
    m_pValues = nullptr;
    // Without a project or a user there are no values: the count says so,
    // so that painting never reads past them.
    if (CProjectMgr::g_PrjMgr()->GetProject() == NULL || pUser == NULL)
        m_nCount = 0;
    else if (m_nCount == 0)
        return; // no bars: the last scale and unit stay, nothing draws them
    if (m_nCount > 0)
    {
        m_pValues = new double[m_nCount];
        m_dMaxValue = m_dAverage = 0;
        // The trips of all bars in one pass rather than one filter per bar.
        std::vector<utList_C<CSportTrack>*> buckets;
        // Per-trip bars take their trip straight from m_Trips, and weights come from the user's
        // date records, so neither needs the trips sorted into buckets.
        if (m_nPeriodKind != STAT_PERIOD_TRIP && m_nValueKind != VALUE_WEIGHT)
        {
            buckets = BucketStatTrips(m_nPeriodKind, m_nFirstIndex, m_nCount, m_nTripTypeFilter);
            // The member points at a local vector, so it is valid just for the loop below and must
            // be cleared before this block ends.
            m_pBuckets = &buckets;
        }
        double sum = 0;
        int positive = 0;
        utListNode_S* pos = m_Trips.GetHeadPosition();
        for (int i = 0; i < m_nCount; i++)
        {
            // The list position advances together with the bar index, which gives bar i the i-th
            // trip without a search from the head for each bar.
            CSportTrack* pTrip = m_nPeriodKind == STAT_PERIOD_TRIP && pos ? utList_C<CSportTrack>::GetNext(pos) : NULL;
            m_pValues[i] = ComputeValue(i, pTrip);
            // Bars without a value are left out of the average: 10, 0 and 20 give 15, not 10.
            if (m_pValues[i] > 0)
            {
                sum += m_pValues[i];
                positive++;
            }
            m_dMaxValue = std::max(m_dMaxValue, m_pValues[i]);
        }
        m_dAverage = positive > 0 ? sum / positive : 0;
        // Cleared before the buckets are freed; with a null pointer ComputeValue filters the trips
        // itself.
        m_pBuckets = nullptr;
        FreeStatBuckets(buckets);
    }
    m_dStep = StepFor(m_nValueKind, m_dMaxValue);

    const CUnitFormatter& units = CUnitFormatter::Instance();
    CString value;
    switch (m_nValueKind)
    {
    case VALUE_DISTANCE:
        m_strUnit = CSportDataMgr::GetInstance()->GetStatUnit(kStatTotalDistance);
        break;
    case VALUE_TOTAL_TIME:
    case VALUE_MOVING_TIME:
        m_strUnit = L"hr:min";
        break;
    case VALUE_CALORIES:
        m_strUnit = L"Kcal";
        break;
    case VALUE_ASCENT:
        // The formatted 0 is thrown away; the call serves to fetch the unit text. The speed case
        // does the same.
        units.FormatAltitude(0, value, m_strUnit);
        break;
    case VALUE_AVERAGE_SPEED:
    case VALUE_MAX_SPEED:
        units.FormatSpeed(0, value, m_strUnit, 1);
        break;
    case VALUE_TRIP_COUNT:
        m_strUnit = L"#";
        break;
    }
}

// Averages the weights recorded in the span, both end days included. Days without a weight do not
// count: 70 and 72 in a week of seven days give 71. Without a user or a weight the result is 0,
// which Update leaves out of its average.
double CChartWnd::Weight(const CSportDateSpan& span) const
{
    CSportUser* pUser = StatActiveUser();
    if (pUser == NULL)
        return 0;
    double sum = 0;
    int n = 0;
    const int last = GetDayIndex(span.m_nEndYear, span.m_nEndMonth, span.m_nEndDay);
    // Counting in day indexes lets the loop cross month and year ends; SetDayIndex turns each
    // index back into a date.
    for (int d = GetDayIndex(span.m_nStartYear, span.m_nStartMonth, span.m_nStartDay); d <= last; d++)
    {
        CSportDateSpan day;
        day.SetDayIndex(d);
        CDateRecord* pRecord = pUser->GetDateRecord(day.m_nStartYear, day.m_nStartMonth, day.m_nStartDay);
        double weight;
        if (pRecord != NULL && pRecord->GetWeight(weight))
        {
            sum += weight;
            n++;
        }
    }
    return n > 0 ? sum / n : 0;
}

// Works out the date span of the bar, gathers its trips and reduces them to one number. Distances,
// altitudes and speeds are converted to the user's units here, so the maximum, average and grid
// step that Update derives are in display units too. Durations stay in seconds.
double CChartWnd::ComputeValue(int i, CSportTrack* trip)
{
    CSportDateSpan span;
    if (m_nPeriodKind == STAT_PERIOD_TRIP)
    {
        if (trip != NULL)
        {
            // A trip's span is its start day alone, so the weight shown for a trip is that of the
            // day it began.
            StatTripStartDate(trip, span.m_nStartYear, span.m_nStartMonth, span.m_nStartDay);
            span.m_nEndYear = span.m_nStartYear;
            span.m_nEndMonth = span.m_nStartMonth;
            span.m_nEndDay = span.m_nStartDay;
        }
    }
    else
        SetStatPeriodSpan(m_nPeriodKind, m_nFirstIndex + i, span);
    if (m_nValueKind == VALUE_WEIGHT)
        return Weight(span);

    utList_C<CSportTrack> trips;
    if (m_nPeriodKind == STAT_PERIOD_TRIP)
    {
        if (trip != NULL)
            trips.AddTail(trip);
    }
    else if (m_pBuckets != nullptr && i >= 0 && i < (int)m_pBuckets->size())
    {
        // A null bucket leaves the list empty, so the statistic runs over no trips.
        if ((*m_pBuckets)[i] != nullptr)
            for (utListNode_S* pos = (*m_pBuckets)[i]->GetHeadPosition(); pos != NULL;)
                trips.AddTail(utList_C<CSportTrack>::GetNext(pos));
    }
    else
        FilterStatSpan(m_nTripTypeFilter, span, trips);
    const CUnitFormatter& units = CUnitFormatter::Instance();
    double value = 0;
    switch (m_nValueKind)
    {
    case VALUE_DISTANCE:
        value = units.ConvertDistance(CalcTrackListStat(trips, kStatTotalDistance));
        break;
    case VALUE_TOTAL_TIME:
        value = CalcTrackListStat(trips, kStatTotalTime);
        break;
    case VALUE_MOVING_TIME:
        value = CalcTrackListStat(trips, kStatMovingTime);
        break;
    case VALUE_CALORIES:
        value = CalcTrackListStat(trips, kStatTotalCalories);
        break;
    case VALUE_ASCENT:
        value = units.ConvertAltitude(CalcTrackListStat(trips, kStatTotalAscent));
        break;
    case VALUE_AVERAGE_SPEED:
        value = units.ConvertSpeed(CalcTrackListStat(trips, kStatAverageSpeed));
        break;
    case VALUE_MAX_SPEED:
        value = units.ConvertSpeed(CalcTrackListStat(trips, kStatMaxSpeed));
        break;
    case VALUE_TRIP_COUNT:
        value = trips.GetCount();
        break;
    case VALUE_HEART_RATE:
        value = CalcTrackListStat(trips, kStatAverageHeartRate);
        break;
    }
    trips.RemoveAll();
    return value;
}

// Expects a value as ComputeValue returns it, already in display units, and adds the unit text
// that Update chose. 5400 s become "01hr:30min" and three trips "#(3)".
CString CChartWnd::FormatValue(double value) const
{
    CString s;
    int hours, minutes;
    switch (m_nValueKind)
    {
    case VALUE_DISTANCE:
    case VALUE_AVERAGE_SPEED:
    case VALUE_MAX_SPEED:
        s.Format(L"%.1f %s", value, (LPCWSTR)m_strUnit);
        break;
    case VALUE_TOTAL_TIME:
    case VALUE_MOVING_TIME:
        SplitSeconds(value, hours, minutes);
        s.Format(L"%.2dhr:%.2dmin", hours, minutes);
        break;
    case VALUE_CALORIES:
    case VALUE_ASCENT:
        // The cast cuts the fraction off rather than rounding: 812.9 is shown as 812.
        s.Format(L"%d %s", (int)value, (LPCWSTR)m_strUnit);
        break;
    case VALUE_TRIP_COUNT:
        s.Format(L"#(%d)", (int)value);
        break;
    case VALUE_WEIGHT:
        s.Format(L"%.2f %s", value, (LPCWSTR)m_strUnit);
        break;
    }
    return s;
}

// Builds the text for a bar; the short form leaves out parts such as the trip name, the year or
// the end of a week. For per-trip bars the caller supplies the trip, and NULL gives an empty text.
CString CChartWnd::FormatPeriodLabel(int i, CSportTrack* trip, bool shortForm) const
{
    CString s;
    if (m_nPeriodKind == STAT_PERIOD_TRIP)
    {
        if (trip == NULL)
            return s;
        int y, m, d;
        StatTripStartDate(trip, y, m, d);
        if (shortForm)
            s.Format(L"%d/%d", m, d);
        else
            s.Format(L"%s %.2d/%.2d", (LPCWSTR)trip->GetName(), m, d);
        return s;
    }
    CSportDateSpan span;
    // The same index sum as in ComputeValue, so that label and value describe the same period.
    SetStatPeriodSpan(m_nPeriodKind, m_nFirstIndex + i, span);
    if (m_nPeriodKind == STAT_PERIOD_WEEK)
    {
        if (shortForm)
            s.Format(L"%.2d/%.2d", span.m_nStartMonth, span.m_nStartDay);
        else
            s.Format(L"%.2d/%.2d - %.2d/%.2d", span.m_nStartMonth, span.m_nStartDay, span.m_nEndMonth, span.m_nEndDay);
    }
    else if (m_nPeriodKind == STAT_PERIOD_MONTH)
    {
        if (shortForm)
            s = StatMonthAbbreviation(span.m_nStartMonth);
        else
            s.Format(L"%d %s", span.m_nStartYear, StatMonthAbbreviation(span.m_nStartMonth));
    }
    else if (shortForm)
        s.Format(L"%d", span.m_nStartDay);
    else
        s.Format(L"%.d/%.2d/%.2d", span.m_nStartYear, span.m_nStartMonth, span.m_nStartDay);
    return s;
}

// Leaves margins around the plot and splits it into ten rows and one column per bar. A client area
// of 600 by 300 gives a plot of 510 by 245, rows of 24 and, with 12 bars, columns of 42.
// Whole-number division drops the rest, and the check for 0 bars avoids dividing by zero.
void CChartWnd::Layout(const CRect& client)
{
    m_rcPlot.SetRect(client.left + 45, client.top + 35, client.right - 45, client.bottom - 20);
    m_nRowHeight = m_rcPlot.Height() / 10;
    m_nColumnWidth = m_nCount > 0 ? m_rcPlot.Width() / m_nCount : 0;
}

void CChartWnd::OnPaint()
{
    CPaintDC paint(this);
    CExtPaintManager::ExcludeChildAreas(paint.GetSafeHdc(), m_hWnd);
    CRect rc;
    GetClientRect(&rc);
    // Drawing goes to memory first to avoid flicker. The buffer is declared after the paint DC and
    // so is destroyed before it, while its target still exists for the final copy.
    CExtMemoryDC dc(&paint, &rc, CExtMemoryDC::MDCOPT_TO_MEMORY | CExtMemoryDC::MDCOPT_FILL_SURFACE);
    if (m_nCount > 0)
        Layout(rc);
    Draw(dc, rc);
}

// Draws into a DC supplied by the sender, so there is no BeginPaint and no memory buffer here.
// FromHandle returns a temporary object that must not be deleted.
LRESULT CChartWnd::OnPrintClient(WPARAM wParam, LPARAM)
{
    CDC* dc = CDC::FromHandle((HDC)wParam);
    CRect rc;
    GetClientRect(&rc);
    if (m_nCount > 0)
        Layout(rc);
    Draw(*dc, rc);
    return 0;
}

void CChartWnd::OnMouseMove(UINT nFlags, CPoint point)
{
    CWnd::OnMouseMove(nFlags, point);
    // Update may have left fewer bars than the remembered index allows, so a stale index is
    // dropped before it is used again.
    if (m_nHoverIndex > m_nCount - 1 || m_nHoverIndex < -1)
    {
        m_nHoverIndex = -1;
        return;
    }
    int index = -1;
    // Multiplying before dividing keeps the precision: with the plot starting at 45, a width of
    // 510 and 12 bars, x = 300 gives 255 * 12 / 510 = 6. Both edges are excluded, so the result
    // stays between 0 and m_nCount - 1; elsewhere it remains -1, meaning no bar.
    if (point.x > m_rcPlot.left && point.x < m_rcPlot.right && m_nCount > 0 && m_rcPlot.Width() > 10)
        index = (point.x - m_rcPlot.left) * m_nCount / m_rcPlot.Width();
    const int previous = m_nHoverIndex;
    m_nHoverIndex = index;
    // Repaints just when the pointer reaches another bar or leaves the bars, not on each mouse
    // message.
    if (index != previous)
        InvalidateRect(NULL, FALSE);
}
