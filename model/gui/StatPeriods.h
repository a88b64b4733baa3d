// Helpers shared by the statistics table and the chart: the span of a
// period index, the purpose and range filter over the active user's trips,
// month abbreviations and a wait cursor.
#pragma once

#include <windows.h>

#include <vector>

#include "SportDate.h"
#include "SportUser.h"
#include "utList.h"

class CSportTrack;

// Period kinds of the table and the chart.
enum
{
    STAT_PERIOD_DAY = 0,
    STAT_PERIOD_WEEK = 1,
    STAT_PERIOD_MONTH = 2,
    STAT_PERIOD_TRIP = 3,
    STAT_ALL_PURPOSES = 8,
};

// Fixed English abbreviations, not the locale's; months below 1 give "Jan",
// above 12 "Dec".
const wchar_t* StatMonthAbbreviation(int month);
// The days of period index n (day, week or month kind; others give days).
void SetStatPeriodSpan(int periodKind, int n, CSportDateSpan& span);
// Filter of the purpose (0..7, or STAT_ALL_PURPOSES) over a range of days.
struTrackFilter MakeStatFilter(int purpose, int fromY, int fromM, int fromD, int toY, int toM, int toD);
// The active user's trips of the purpose inside the span, in start-time
// order; nothing without an active user.
void FilterStatSpan(int purpose, const CSportDateSpan& span, utList_C<CSportTrack>& out);
// The same over two dates.
void FilterStatRange(int purpose, const CSportDate& from, const CSportDate& to, utList_C<CSportTrack>& out);
// Index of the period of a date (day, week or month kind; others give days).
int StatPeriodIndex(int periodKind, const CSportDate& d);
// Number of periods (bars or rows) from one date to another, at least 0,
// and the index of the first; trip mode fills the trips and counts them,
// starting at 1.
int CountStatPeriods(int periodKind, int purpose, const CSportDate& from, const CSportDate& to,
                     utList_C<CSportTrack>& trips, int& firstIndex);
// The purpose's trips of count periods from firstIndex in one pass over the
// active user's trips (a trip belongs to the period holding its local start
// date); entry i is null when period i has none. Free with FreeStatBuckets.
std::vector<utList_C<CSportTrack>*> BucketStatTrips(int periodKind, int firstIndex, int count, int purpose);
void FreeStatBuckets(std::vector<utList_C<CSportTrack>*>& buckets);
// Local start date of a trip.
void StatTripStartDate(CSportTrack* pTrip, int& y, int& m, int& d);
CSportUser* StatActiveUser();

// The wait cursor for the length of a scope.
class CStatWaitCursor
{
public:
    CStatWaitCursor() : m_hOld(::SetCursor(::LoadCursor(NULL, IDC_WAIT))) {}
    ~CStatWaitCursor() { ::SetCursor(m_hOld); }

private:
    HCURSOR m_hOld;
};
