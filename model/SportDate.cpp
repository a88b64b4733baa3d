/*
 * Does calendar arithmetic by turning a date into the FILETIME count of its noon, adding whole
 * days in 100-ns units and turning the sum back, which leaves month ends and leap years to the
 * system calls. DateNoonCount and DateOfCount are the two directions; AddDays joins them, and the
 * span setters build on it. SetPeriod combines those setters for the report periods. The index
 * functions divide the distance between two noon counts, and the splitters at the end work on raw
 * counts.
 */
#include "SportDate.h"

namespace
{

const uint64_t kMinute = 600000000ull;
const uint64_t kHour = 36000000000ull;
const uint64_t kDay = 864000000000ull;
const uint64_t kWeek = 6048000000000ull;

// Must stay a Sunday: SetWeekIndex starts its week n * 7 days after this date, and SetWeek runs
// from Sunday to Saturday.
const int kRefYear = 2000, kRefMonth = 1, kRefDay = 2;

// The date shifted by a number of days (negative: back).
void AddDays(int year, int month, int day, int days, int& outYear, int& outMonth, int& outDay)
{
    uint64_t c = DateNoonCount(year, month, day);
    // The product is formed signed and added modulo 2^64, so -7 days takes 7 * kDay off the count.
    c += (uint64_t)((int64_t)days * (int64_t)kDay);
    DateOfCount(c, outYear, outMonth, outDay);
}

} // namespace

uint64_t DateNoonCount(int year, int month, int day)
{
    SYSTEMTIME st = {};
    st.wYear = (WORD)year;
    st.wMonth = (WORD)month;
    st.wDay = (WORD)day;
    st.wHour = 12;
    FILETIME ft;
    if (!::SystemTimeToFileTime(&st, &ft))
        return 0;
    return ((uint64_t)ft.dwHighDateTime << 32) | ft.dwLowDateTime;
}

bool DateOfCount(uint64_t count, int& year, int& month, int& day, int* dayOfWeek)
{
    FILETIME ft;
    ft.dwLowDateTime = (DWORD)count;
    ft.dwHighDateTime = (DWORD)(count >> 32);
    SYSTEMTIME st;
    if (!::FileTimeToSystemTime(&ft, &st))
        return false;
    year = st.wYear;
    month = st.wMonth;
    day = st.wDay;
    if (dayOfWeek)
        *dayOfWeek = st.wDayOfWeek;
    return true;
}

int CompareDates(int y1, int m1, int d1, int y2, int m2, int d2)
{
    if (y1 != y2)
        return y1 < y2 ? -1 : 1;
    if (m1 != m2)
        return m1 < m2 ? -1 : 1;
    if (d1 != d2)
        return d1 < d2 ? -1 : 1;
    return 0;
}

int DaysInMonth(int year, int month)
{
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return 0;
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

void CSportDateSpan::SetWeek(int year, int month, int day)
{
    int y, m, d, w = 0;
    if (!DateOfCount(DateNoonCount(year, month, day), y, m, d, &w))
        return;
    // The weekday (0 = Sunday) is the distance back to the start: Wednesday 2000-01-05 has w = 3,
    // giving 2000-01-02 to 2000-01-08. For a refused date the return above leaves the span as it
    // was.
    AddDays(year, month, day, -w, m_nStartYear, m_nStartMonth, m_nStartDay);
    AddDays(m_nStartYear, m_nStartMonth, m_nStartDay, 6, m_nEndYear, m_nEndMonth, m_nEndDay);
}

void CSportDateSpan::SetMonth(int year, int month, int /*day*/)
{
    m_nStartYear = year;
    m_nStartMonth = month;
    m_nStartDay = 1;
    int ny = month == 12 ? year + 1 : year;
    int nm = month == 12 ? 1 : month + 1;
    // The last day is the first of the next month less one day: December 2023 steps to 2024-01-01
    // and back to 2023-12-31.
    AddDays(ny, nm, 1, -1, m_nEndYear, m_nEndMonth, m_nEndDay);
}

void CSportDateSpan::SetPeriod(int kind, int year, int month, int day)
{
    *this = CSportDateSpan();
    auto pastMonths = [&](int back)
    {
        int m = month - back, y = year;
        // One wrap is enough because the calls below go back 6 months at the most: January less 3
        // gives -2, which becomes October of the year before.
        if (m < 1)
        {
            m += 12;
            y -= 1;
        }
        int last = DaysInMonth(y, m);
        m_nStartYear = y;
        m_nStartMonth = m;
        // The day is cut to the length of the target month: 2023-05-31 less 3 months starts on
        // 2023-02-28.
        m_nStartDay = day < last ? day : last;
    };
    auto endIsDate = [&]()
    {
        m_nEndYear = year;
        m_nEndMonth = month;
        m_nEndDay = day;
    };
    switch (kind)
    {
    case PERIOD_THIS_WEEK:
        SetWeek(year, month, day);
        break;
    case PERIOD_THIS_MONTH:
        SetMonth(year, month, day);
        break;
    case PERIOD_THIS_YEAR:
        m_nStartYear = m_nEndYear = year;
        m_nStartMonth = m_nStartDay = 1;
        m_nEndMonth = 12;
        m_nEndDay = 31;
        break;
    case PERIOD_LAST_WEEK:
        SetWeek(year, month, day);
        AddDays(m_nStartYear, m_nStartMonth, m_nStartDay, -7, m_nStartYear, m_nStartMonth, m_nStartDay);
        AddDays(m_nEndYear, m_nEndMonth, m_nEndDay, -7, m_nEndYear, m_nEndMonth, m_nEndDay);
        break;
    case PERIOD_LAST_MONTH:
        if (month == 1)
            SetMonth(year - 1, 12, 1);
        else
            SetMonth(year, month - 1, 1);
        break;
    case PERIOD_LAST_YEAR:
        m_nStartYear = m_nEndYear = year - 1;
        m_nStartMonth = m_nStartDay = 1;
        m_nEndMonth = 12;
        m_nEndDay = 31;
        break;
    case PERIOD_PAST_MONTH:
        pastMonths(1);
        endIsDate();
        break;
    case PERIOD_PAST_3_MONTHS:
        pastMonths(3);
        endIsDate();
        break;
    case PERIOD_PAST_6_MONTHS:
        pastMonths(6);
        endIsDate();
        break;
    case PERIOD_PAST_YEAR:
    {
        int last = DaysInMonth(year - 1, month);
        m_nStartYear = year - 1;
        m_nStartMonth = month;
        m_nStartDay = day < last ? day : last;
        endIsDate();
        break;
    }
    case PERIOD_PAST_30_DAYS:
    case PERIOD_PAST_60_DAYS:
    case PERIOD_PAST_90_DAYS:
    {
        int days = kind == PERIOD_PAST_30_DAYS ? 30 : kind == PERIOD_PAST_60_DAYS ? 60 : 90;
        // Both ends belong to the range: 30 days back from 2023-03-31 is 2023-03-01, which makes
        // 31 calendar days.
        AddDays(year, month, day, -days, m_nStartYear, m_nStartMonth, m_nStartDay);
        endIsDate();
        break;
    }
    default:
        break;
    }
}

void CSportDateSpan::SetDayIndex(int n)
{
    AddDays(kRefYear, kRefMonth, kRefDay, n, m_nStartYear, m_nStartMonth, m_nStartDay);
    m_nEndYear = m_nStartYear;
    m_nEndMonth = m_nStartMonth;
    m_nEndDay = m_nStartDay;
}

void CSportDateSpan::SetWeekIndex(int n)
{
    AddDays(kRefYear, kRefMonth, kRefDay, n * 7, m_nStartYear, m_nStartMonth, m_nStartDay);
    AddDays(m_nStartYear, m_nStartMonth, m_nStartDay, 6, m_nEndYear, m_nEndMonth, m_nEndDay);
}

void CSportDateSpan::SetMonthIndex(int n)
{
    // Months count from January of year 1, not from the 2000 reference: 24278 / 12 = 2023 with
    // remainder 2 gives March 2024.
    SetMonth(n / 12 + 1, n % 12 + 1, 1);
}

int GetDayIndex(int year, int month, int day)
{
    uint64_t c = DateNoonCount(year, month, day), ref = DateNoonCount(kRefYear, kRefMonth, kRefDay);
    // Compared before subtracting because the counts are unsigned. A date the system refuses has
    // count 0 and so gives index 0 too.
    return c > ref ? (int)((c - ref) / kDay) : 0;
}

int GetWeekIndex(int year, int month, int day)
{
    uint64_t c = DateNoonCount(year, month, day), ref = DateNoonCount(kRefYear, kRefMonth, kRefDay);
    return c > ref ? (int)((c - ref) / kWeek) : 0;
}

void FileTimeToLocalParts(const FILETIME& t, int& year, int& month, int& day, int& hour, int& minute, int& second,
                          int bias, bool daylight)
{
    // With bias 300 and daylight saving the shift is 240, so local time is 4 hours behind t; a
    // negative bias moves it ahead through unsigned wrap-around.
    int shift = daylight ? bias - 60 : bias;
    uint64_t local =
        (((uint64_t)t.dwHighDateTime << 32) | t.dwLowDateTime) - (uint64_t)((int64_t)shift * (int64_t)kMinute);
    FILETIME ft;
    ft.dwLowDateTime = (DWORD)local;
    ft.dwHighDateTime = (DWORD)(local >> 32);
    SYSTEMTIME st = {};
    ::FileTimeToSystemTime(&ft, &st);
    year = st.wYear;
    month = st.wMonth;
    day = st.wDay;
    hour = st.wHour;
    minute = st.wMinute;
    second = st.wSecond;
}

void SplitDuration(uint64_t d, int& hours, int& minutes, int& seconds)
{
    // Hours are not folded into days. 37,250,000,000 units give h = 1, the remaining 1,250,000,000
    // give m = 2, and the last 50,000,000 are 5 seconds.
    uint64_t h = d / kHour;
    uint64_t r = d - h * kHour;
    uint64_t m = r / kMinute;
    hours = (int)h;
    minutes = (int)m;
    seconds = (int)((r - m * kMinute) / 10000000ull);
}

void SplitTimeSpan(const FILETIME& start, const FILETIME& end, int& hours, int& minutes, int& seconds)
{
    uint64_t s = ((uint64_t)start.dwHighDateTime << 32) | start.dwLowDateTime;
    uint64_t e = ((uint64_t)end.dwHighDateTime << 32) | end.dwLowDateTime;
    // end must not lie before start: the unsigned difference would wrap to a huge duration.
    SplitDuration(e - s, hours, minutes, seconds);
}
