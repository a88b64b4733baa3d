/*
 * Converts between calendar dates and OLE DATE values, and does arithmetic, formatting and
 * archiving with them. A DATE counts days from 30 December 1899, but below zero its fraction still
 * counts forward in time, so ToLinear makes it a plain number before arithmetic and FromLinear
 * turns the result back. The calendar getters go through GetParts, which rounds to whole seconds
 * and splits the days with FromDayNumber, the inverse of DayNumber. A status travels with the
 * value, and operands that are not valid pass theirs on to the result.
 */
#include <afx.h>

#include <math.h>
#include <oleauto.h>

namespace
{
// 1 January 100 and the first day after 31 December 9999 as day numbers.
const double kMinDays = -657434.0;
const double kMaxDays = 2958466.0;

// C++ division rounds toward zero, which would put days before the epoch in the wrong block.
// FloorDiv(-1, 86400) is -1, leaving a remainder of 86399 seconds.
LONGLONG FloorDiv(LONGLONG a, LONGLONG b)
{
    LONGLONG q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}
} // namespace

void COleDateTimeSpan::SetDateTimeSpan(LONG days, int hours, int minutes, int seconds)
{
    // The parts are not range-checked: 25 hours simply count as one day and one hour.
    m_span = days + hours / 24.0 + minutes / 1440.0 + seconds / 86400.0;
    m_status = valid;
}

LONG COleDateTimeSpan::GetHours() const
{
    // Rounding to whole seconds first keeps a binary fraction just under a second from losing it.
    // The sign survives: -1.5 days give -12 hours.
    const LONGLONG s = llround(m_span * 86400.0);
    return (LONG)((s / 3600) % 24);
}

LONG COleDateTimeSpan::GetMinutes() const
{
    const LONGLONG s = llround(m_span * 86400.0);
    return (LONG)((s / 60) % 60);
}

LONG COleDateTimeSpan::GetSeconds() const
{
    const LONGLONG s = llround(m_span * 86400.0);
    return (LONG)(s % 60);
}

COleDateTimeSpan COleDateTimeSpan::operator+(const COleDateTimeSpan& other) const
{
    COleDateTimeSpan r;
    if (m_status != valid || other.m_status != valid)
    {
        // Null results only when neither operand is invalid; invalid outweighs null.
        r.m_status = (m_status == null || other.m_status == null) && m_status != invalid && other.m_status != invalid
                         ? null
                         : invalid;
        return r;
    }
    r.m_span = m_span + other.m_span;
    return r;
}

COleDateTimeSpan COleDateTimeSpan::operator-(const COleDateTimeSpan& other) const
{
    return *this + (-other);
}

COleDateTimeSpan COleDateTimeSpan::operator-() const
{
    COleDateTimeSpan r(*this);
    r.m_span = -m_span;
    return r;
}

bool COleDateTime::IsLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int COleDateTime::DaysInMonth(int year, int month)
{
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return 0;
    return (month == 2 && IsLeapYear(year)) ? 29 : days[month - 1];
}

// Counting years from March puts the leap day last, so month lengths follow one formula. For 30
// December 1899 the era is 4, yoe 299 and doy 304, and the sum comes to 0.
LONG COleDateTime::DayNumber(int year, int month, int day)
{
    // Days since 1 March of year 0, then moved to 30 December 1899.
    const LONGLONG y = year - (month <= 2 ? 1 : 0);
    const LONGLONG era = FloorDiv(y, 400);
    const LONGLONG yoe = y - era * 400;
    const LONGLONG doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const LONGLONG doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return (LONG)(era * 146097 + doe - 719468 + 25569);
}

void COleDateTime::FromDayNumber(LONG days, int& year, int& month, int& day)
{
    const LONGLONG z = (LONGLONG)days - 25569 + 719468;
    const LONGLONG era = FloorDiv(z, 146097);
    const LONGLONG doe = z - era * 146097;
    // Takes out the leap days before dividing by 365; the last term keeps the final day of a
    // 400-year era in year 399.
    const LONGLONG yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const LONGLONG doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const LONGLONG mp = (5 * doy + 2) / 153;
    day = (int)(doy - (153 * mp + 2) / 5 + 1);
    // mp counts from March as 0, so 10 and 11 are January and February, which belong to the next
    // calendar year.
    month = (int)(mp < 10 ? mp + 3 : mp - 9);
    year = (int)(yoe + era * 400 + (month <= 2 ? 1 : 0));
}

// The DATE -1.25 is 29 December 1899, 06:00, and becomes -0.75, a quarter day after -1.
double COleDateTime::ToLinear(DATE value)
{
    if (value >= 0)
        return value;
    const double whole = trunc(value);
    return 2 * whole - value;
}

DATE COleDateTime::FromLinear(double days)
{
    if (days >= 0)
        return days;
    const double whole = floor(days);
    const double fraction = days - whole;
    // Reverses ToLinear: -0.75 has floor -1 and fraction 0.25, giving -1.25.
    return fraction == 0 ? whole : whole - fraction;
}

COleDateTime::COleDateTime(DATE value) : m_dt(value), m_status(valid)
{
    const double linear = ToLinear(value);
    // Written as a negated test so that NaN, which fails both comparisons, also ends up invalid.
    if (!(linear >= kMinDays && linear < kMaxDays))
        m_status = invalid;
}

COleDateTime::COleDateTime(const SYSTEMTIME& time)
{
    SetDateTime(time.wYear, time.wMonth, time.wDay, time.wHour, time.wMinute, time.wSecond);
}

COleDateTime COleDateTime::GetCurrentTime()
{
    SYSTEMTIME now;
    ::GetLocalTime(&now);
    return COleDateTime(now);
}

// Returns 0 on success and 1 on failure, when the value becomes 0 and invalid.
int COleDateTime::SetDateTime(int year, int month, int day, int hour, int minute, int second)
{
    if (year < 100 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) || hour < 0 ||
        hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
    {
        m_dt = 0;
        m_status = invalid;
        return 1;
    }
    const double linear = DayNumber(year, month, day) + (hour * 3600 + minute * 60 + second) / 86400.0;
    m_dt = FromLinear(linear);
    m_status = valid;
    return 0;
}

bool COleDateTime::GetParts(SYSTEMTIME& time) const
{
    if (m_status != valid)
        return false;
    const LONGLONG total = llround(ToLinear(m_dt) * 86400.0);
    // Split after rounding, so 23:59:59.7 carries over to midnight of the next day.
    const LONGLONG days = FloorDiv(total, 86400);
    const LONGLONG seconds = total - days * 86400;
    int y, mo, d;
    FromDayNumber((LONG)days, y, mo, d);
    // That carry can push the last half second of 9999 into year 10000.
    if (y < 100 || y > 9999)
        return false;
    time.wYear = (WORD)y;
    time.wMonth = (WORD)mo;
    time.wDay = (WORD)d;
    time.wHour = (WORD)(seconds / 3600);
    time.wMinute = (WORD)(seconds / 60 % 60);
    time.wSecond = (WORD)(seconds % 60);
    time.wMilliseconds = 0;
    // 30 December 1899 was a Saturday.
    time.wDayOfWeek = (WORD)(((days % 7) + 7 + 6) % 7);
    return true;
}

bool COleDateTime::GetAsSystemTime(SYSTEMTIME& time) const
{
    return GetParts(time);
}

int COleDateTime::GetYear() const
{
    SYSTEMTIME t;
    return GetParts(t) ? t.wYear : -1;
}

int COleDateTime::GetMonth() const
{
    SYSTEMTIME t;
    return GetParts(t) ? t.wMonth : -1;
}

int COleDateTime::GetDay() const
{
    SYSTEMTIME t;
    return GetParts(t) ? t.wDay : -1;
}

int COleDateTime::GetHour() const
{
    SYSTEMTIME t;
    return GetParts(t) ? t.wHour : -1;
}

int COleDateTime::GetMinute() const
{
    SYSTEMTIME t;
    return GetParts(t) ? t.wMinute : -1;
}

int COleDateTime::GetSecond() const
{
    SYSTEMTIME t;
    return GetParts(t) ? t.wSecond : -1;
}

int COleDateTime::GetDayOfWeek() const
{
    SYSTEMTIME t;
    // SYSTEMTIME counts Sunday as 0; this result counts it as 1.
    return GetParts(t) ? t.wDayOfWeek + 1 : -1;
}

int COleDateTime::GetDayOfYear() const
{
    SYSTEMTIME t;
    if (!GetParts(t))
        return -1;
    return (int)(DayNumber(t.wYear, t.wMonth, t.wDay) - DayNumber(t.wYear, 1, 1) + 1);
}

COleDateTime COleDateTime::operator+(const COleDateTimeSpan& span) const
{
    COleDateTime r;
    if (m_status != valid || span.m_status != COleDateTimeSpan::valid)
    {
        r.m_status = (m_status == null || span.m_status == COleDateTimeSpan::null) && m_status != invalid &&
                             span.m_status != COleDateTimeSpan::invalid
                         ? null
                         : invalid;
        return r;
    }
    // The constructor checks the range, so a sum outside the years 100 to 9999 comes back invalid.
    r = COleDateTime(FromLinear(ToLinear(m_dt) + span.m_span));
    return r;
}

COleDateTime COleDateTime::operator-(const COleDateTimeSpan& span) const
{
    return *this + (-span);
}

COleDateTimeSpan COleDateTime::operator-(const COleDateTime& other) const
{
    COleDateTimeSpan r;
    if (m_status != valid || other.m_status != valid)
    {
        r.m_status = (m_status == null || other.m_status == null) && m_status != invalid && other.m_status != invalid
                         ? COleDateTimeSpan::null
                         : COleDateTimeSpan::invalid;
        return r;
    }
    // Subtracting raw DATE values would be wrong when one of them is negative with a time of day.
    r.m_span = ToLinear(m_dt) - ToLinear(other.m_dt);
    return r;
}

CString COleDateTime::Format(DWORD flags, LCID lcid) const
{
    CString text;
    if (m_status != valid)
        return text;
    BSTR bstr = NULL;
    if (SUCCEEDED(::VarBstrFromDate(m_dt, lcid, flags, &bstr)) && bstr != NULL)
    {
        // The text is copied because the BSTR belongs to the caller and is freed right after.
        text = CString(bstr);
        ::SysFreeString(bstr);
    }
    return text;
}

CArchive& AFXAPI operator<<(CArchive& ar, const COleDateTime& value)
{
    // The status goes first as a LONG; the reading operator relies on this order and width.
    ar << (LONG)value.m_status;
    return ar << value.m_dt;
}

CArchive& AFXAPI operator>>(CArchive& ar, COleDateTime& value)
{
    LONG status = 0;
    ar >> status;
    value.m_status = (COleDateTime::DateTimeStatus)status;
    return ar >> value.m_dt;
}

CArchive& AFXAPI operator<<(CArchive& ar, const COleDateTimeSpan& value)
{
    ar << (LONG)value.m_status;
    return ar << value.m_span;
}

CArchive& AFXAPI operator>>(CArchive& ar, COleDateTimeSpan& value)
{
    LONG status = 0;
    ar >> status;
    value.m_status = (COleDateTimeSpan::DateTimeSpanStatus)status;
    return ar >> value.m_span;
}
