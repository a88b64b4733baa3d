#include "StatPeriods.h"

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
    if (periodKind == STAT_PERIOD_MONTH)
        return d.nYear * 12 + d.nMonth - 13;
    return GetDayIndex(d);
}
