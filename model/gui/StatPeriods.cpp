/*
 * Turns date ranges into numbered days, weeks or months and sorts the active user's trips into
 * them. A caller first asks CountStatPeriods for the number of periods and the index of the first,
 * passes both to BucketStatTrips, and gives the lists it gets to FreeStatBuckets when done. Trip
 * mode skips the buckets, as CountStatPeriods fills the caller's list itself. StatPeriodIndex and
 * SetStatPeriodSpan must stay the inverse of one another, because a trip is placed by the first
 * and checked against the second. No state is kept between calls; the active user is looked up
 * afresh.
 */
#include "StatPeriods.h"

#include <algorithm>

#include "SportDataMgr.h"
#include "SportTrack.h"

const wchar_t* StatMonthAbbreviation(int month)
{
    static const wchar_t* const kMonths[] = {L"Jan", L"Feb", L"Mar", L"Apr", L"May", L"Jun",
                                             L"Jul", L"Aug", L"Sep", L"Oct", L"Nov", L"Dec"};
    return kMonths[month < 1 ? 0 : (month > 12 ? 11 : month - 1)];
}

void SetStatPeriodSpan(int periodKind, int n, CSportDateSpan& span)
{
    if (periodKind == STAT_PERIOD_WEEK)
        span.SetWeekIndex(n);
    else if (periodKind == STAT_PERIOD_MONTH)
        span.SetMonthIndex(n);
    else
        span.SetDayIndex(n);
}

struTrackFilter MakeStatFilter(int purpose, int fromY, int fromM, int fromD, int toY, int toM, int toD)
{
    struTrackFilter filter = {};
    filter.bByPurpose = 1;
    // All purposes sets the eight flags, purpose 3 just flag 3, and a number outside 0..8 none.
    for (int j = 0; j < 8; j++)
        filter.bPurpose[j] = (purpose == STAT_ALL_PURPOSES || purpose == j) ? 1 : 0;
    filter.bByRange = 1;
    filter.nFromYear = fromY;
    filter.nFromMonth = fromM;
    filter.nFromDay = fromD;
    filter.nToYear = toY;
    filter.nToMonth = toM;
    filter.nToDay = toD;
    return filter;
}

CSportUser* StatActiveUser()
{
    return CSportDataMgr::GetInstance()->m_pActiveUser;
}

void FilterStatSpan(int purpose, const CSportDateSpan& span, utList_C<CSportTrack>& out)
{
    CSportUser* pUser = StatActiveUser();
    if (pUser == NULL)
        return;
    pUser->FilterTracks(MakeStatFilter(purpose, span.m_nStartYear, span.m_nStartMonth, span.m_nStartDay,
                                       span.m_nEndYear, span.m_nEndMonth, span.m_nEndDay),
                        out, true);
}

void StatTripStartDate(CSportTrack* pTrip, int& y, int& m, int& d)
{
    FILETIME start, end;
    pTrip->GetTimeSpan(start, end, true);
    int hh, mm, ss;
    FileTimeToLocalParts(start, y, m, d, hh, mm, ss, 0, false);
}

void FilterStatRange(int purpose, const CSportDate& from, const CSportDate& to, utList_C<CSportTrack>& out)
{
    CSportDateSpan span;
    span.m_nStartYear = from.nYear;
    span.m_nStartMonth = from.nMonth;
    span.m_nStartDay = from.nDay;
    span.m_nEndYear = to.nYear;
    span.m_nEndMonth = to.nMonth;
    span.m_nEndDay = to.nDay;
    FilterStatSpan(purpose, span, out);
}

int StatPeriodIndex(int periodKind, const CSportDate& d)
{
    if (periodKind == STAT_PERIOD_WEEK)
        return GetWeekIndex(d);
    // Counts months from January of year 1 as 0, so December 2019 (24227) and January 2020 (24228)
    // are neighbours.
    if (periodKind == STAT_PERIOD_MONTH)
        return d.nYear * 12 + d.nMonth - 13;
    return GetDayIndex(d);
}

namespace
{
// Puts a date into one number that sorts as the date does: 5 March 2020 gives 20200305.
long DateKey(int y, int m, int d)
{
    return (long)y * 10000 + m * 100 + d;
}
} // namespace

std::vector<utList_C<CSportTrack>*> BucketStatTrips(int periodKind, int firstIndex, int count, int purpose)
{
    std::vector<utList_C<CSportTrack>*> buckets(std::max(0, count), nullptr);
    if (count <= 0)
        return buckets;
    CSportDateSpan first, last, whole;
    SetStatPeriodSpan(periodKind, firstIndex, first);
    SetStatPeriodSpan(periodKind, firstIndex + count - 1, last);
    // Runs from the first day of the first period to the last day of the last, so one filter pass
    // covers them all.
    whole = first;
    whole.m_nEndYear = last.m_nEndYear;
    whole.m_nEndMonth = last.m_nEndMonth;
    whole.m_nEndDay = last.m_nEndDay;
    utList_C<CSportTrack> all;
    FilterStatSpan(purpose, whole, all);
    for (utListNode_S* pos = all.GetHeadPosition(); pos != NULL;)
    {
        CSportTrack* pTrip = utList_C<CSportTrack>::GetNext(pos);
        int y, m, d;
        StatTripStartDate(pTrip, y, m, d);
        const int i = StatPeriodIndex(periodKind, CSportDate{y, m, d}) - firstIndex;
        if (i < 0 || i >= count)
            continue;
        // Dates before the day count's origin all give index 0: keep only trips inside the span.
        CSportDateSpan span;
        SetStatPeriodSpan(periodKind, firstIndex + i, span);
        const long key = DateKey(y, m, d);
        if (key < DateKey(span.m_nStartYear, span.m_nStartMonth, span.m_nStartDay) ||
            key > DateKey(span.m_nEndYear, span.m_nEndMonth, span.m_nEndDay))
            continue;
        if (buckets[i] == nullptr)
            buckets[i] = new utList_C<CSportTrack>;
        buckets[i]->AddTail(pTrip);
    }
    all.RemoveAll();
    return buckets;
}

void FreeStatBuckets(std::vector<utList_C<CSportTrack>*>& buckets)
{
    for (utList_C<CSportTrack>* p : buckets)
    {
        if (p != nullptr)
            p->RemoveAll();
        delete p;
    }
    // Emptied so that no freed pointers stay behind and a second call does nothing.
    buckets.clear();
}

int CountStatPeriods(int periodKind, int purpose, const CSportDate& from, const CSportDate& to,
                     utList_C<CSportTrack>& trips, int& firstIndex)
{
    int last;
    if (periodKind == STAT_PERIOD_TRIP)
    {
        FilterStatRange(purpose, from, to, trips);
        last = trips.GetCount();
        firstIndex = 1;
    }
    else
    {
        firstIndex = StatPeriodIndex(periodKind, from);
        last = StatPeriodIndex(periodKind, to);
    }
    // Both ends count: indexes 100 to 106 are 7 periods. In trip mode, 1 to the number of trips
    // gives that number, and no trips give 0 - 1 + 1 = 0. An end before the start is held at 0.
    return std::max(0, last - firstIndex + 1);
}
