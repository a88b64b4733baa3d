// Calendar periods, day and week numbers counted from Sunday 2000-01-02, and
// splitting of FILETIME values into local parts and spans.
#pragma once

#include <windows.h>
#include <stdint.h>

struct CSportDate
{
    int nYear;
    int nMonth;
    int nDay;
};

// An inclusive range of calendar days.
class CSportDateSpan
{
public:
    CSportDateSpan() : m_nStartYear(0), m_nStartMonth(0), m_nStartDay(0), m_nEndYear(0), m_nEndMonth(0), m_nEndDay(0) {}

    // Sunday to Saturday around the date.
    void SetWeek(int year, int month, int day);
    // First to last day of the month; the day is not used.
    void SetMonth(int year, int month, int day);
    // Report period 0..12 relative to the date; other kinds give all 0.
    void SetPeriod(int kind, int year, int month, int day);
    void SetDayIndex(int n);
    void SetWeekIndex(int n);
    void SetMonthIndex(int n);

    int m_nStartYear;
    int m_nStartMonth;
    int m_nStartDay;
    int m_nEndYear;
    int m_nEndMonth;
    int m_nEndDay;
};

// Report period kinds of SetPeriod.
enum
{
    PERIOD_THIS_WEEK = 0,
    PERIOD_THIS_MONTH,
    PERIOD_THIS_YEAR,
    PERIOD_LAST_WEEK,
    PERIOD_LAST_MONTH,
    PERIOD_LAST_YEAR,
    PERIOD_PAST_MONTH,
    PERIOD_PAST_3_MONTHS,
    PERIOD_PAST_6_MONTHS,
    PERIOD_PAST_YEAR,
    PERIOD_PAST_30_DAYS,
    PERIOD_PAST_60_DAYS,
    PERIOD_PAST_90_DAYS,
};

// Whole days / weeks from 2000-01-02; dates before it give 0.
int GetDayIndex(int year, int month, int day);
int GetWeekIndex(int year, int month, int day);
inline int GetDayIndex(const CSportDate& d)
{
    return GetDayIndex(d.nYear, d.nMonth, d.nDay);
}
inline int GetWeekIndex(const CSportDate& d)
{
    return GetWeekIndex(d.nYear, d.nMonth, d.nDay);
}

// Local calendar parts of t: local = t - (bias - 60 with daylight saving,
// else bias) minutes.
void FileTimeToLocalParts(const FILETIME& t, int& year, int& month, int& day, int& hour, int& minute, int& second,
                          int bias, bool daylight);
// Hours, minutes, seconds of end - start (unsigned 64-bit; truncating).
void SplitTimeSpan(const FILETIME& start, const FILETIME& end, int& hours, int& minutes, int& seconds);
void SplitDuration(uint64_t duration, int& hours, int& minutes, int& seconds);

// Noon (UTC) of a date as a FILETIME count; 0 for a date the system refuses.
uint64_t DateNoonCount(int year, int month, int day);
// The date of a FILETIME count; false, with the fields untouched, when the
// system refuses it.
bool DateOfCount(uint64_t count, int& year, int& month, int& day, int* dayOfWeek = nullptr);
// -1, 0 or 1 as the first date is before, on or after the second.
int CompareDates(int y1, int m1, int d1, int y2, int m2, int d2);

// Days in the month (1..12) of the year.
int DaysInMonth(int year, int month);
