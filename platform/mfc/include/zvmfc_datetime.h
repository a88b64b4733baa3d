// Dates as OLE automation DATE values (days since 30 December 1899, the
// time as the fraction; before that day the day count is negative while the
// fraction still counts forward) with a status, and spans of days. Years run
// from 100 to 9999 on the proleptic Gregorian calendar.
#pragma once

class CArchive;

class COleDateTimeSpan
{
public:
    enum DateTimeSpanStatus
    {
        valid = 0,
        invalid = 1,
        null = 2,
    };

    COleDateTimeSpan() : m_span(0), m_status(valid) {}
    COleDateTimeSpan(double days) : m_span(days), m_status(valid) {}
    COleDateTimeSpan(LONG days, int hours, int minutes, int seconds) { SetDateTimeSpan(days, hours, minutes, seconds); }

    void SetDateTimeSpan(LONG days, int hours, int minutes, int seconds);
    DateTimeSpanStatus GetStatus() const { return m_status; }
    void SetStatus(DateTimeSpanStatus status) { m_status = status; }
    double GetTotalDays() const { return m_span; }
    double GetTotalHours() const { return m_span * 24.0; }
    double GetTotalMinutes() const { return m_span * 1440.0; }
    double GetTotalSeconds() const { return m_span * 86400.0; }
    LONG GetDays() const { return (LONG)m_span; }
    LONG GetHours() const;
    LONG GetMinutes() const;
    LONG GetSeconds() const;
    operator double() const { return m_span; }

    COleDateTimeSpan operator+(const COleDateTimeSpan& other) const;
    COleDateTimeSpan operator-(const COleDateTimeSpan& other) const;
    COleDateTimeSpan& operator+=(const COleDateTimeSpan& other) { return *this = *this + other; }
    COleDateTimeSpan& operator-=(const COleDateTimeSpan& other) { return *this = *this - other; }
    COleDateTimeSpan operator-() const;
    bool operator==(const COleDateTimeSpan& other) const
    {
        return m_status == other.m_status && m_span == other.m_span;
    }
    bool operator!=(const COleDateTimeSpan& other) const { return !(*this == other); }
    bool operator<(const COleDateTimeSpan& other) const { return m_span < other.m_span; }
    bool operator>(const COleDateTimeSpan& other) const { return m_span > other.m_span; }
    bool operator<=(const COleDateTimeSpan& other) const { return m_span <= other.m_span; }
    bool operator>=(const COleDateTimeSpan& other) const { return m_span >= other.m_span; }

    double m_span;
    DateTimeSpanStatus m_status;
};

class COleDateTime
{
public:
    enum DateTimeStatus
    {
        error = -1,
        valid = 0,
        invalid = 1,
        null = 2,
    };

    COleDateTime() : m_dt(0), m_status(valid) {}
    COleDateTime(DATE value);
    COleDateTime(int year, int month, int day, int hour, int minute, int second)
    {
        SetDateTime(year, month, day, hour, minute, second);
    }
    COleDateTime(const SYSTEMTIME& time);

    static COleDateTime GetCurrentTime();

    DateTimeStatus GetStatus() const { return m_status; }
    void SetStatus(DateTimeStatus status) { m_status = status; }
    // 0 on success; a part out of range makes the value invalid.
    int SetDateTime(int year, int month, int day, int hour, int minute, int second);
    int SetDate(int year, int month, int day) { return SetDateTime(year, month, day, 0, 0, 0); }
    int SetTime(int hour, int minute, int second) { return SetDateTime(1899, 12, 30, hour, minute, second); }
    bool GetAsSystemTime(SYSTEMTIME& time) const;
    operator DATE() const { return m_dt; }

    // The parts are those of the value rounded to the second; -1 when not valid.
    int GetYear() const;
    int GetMonth() const;
    int GetDay() const;
    int GetHour() const;
    int GetMinute() const;
    int GetSecond() const;
    // 1 Sunday .. 7 Saturday.
    int GetDayOfWeek() const;
    int GetDayOfYear() const;

    COleDateTime operator+(const COleDateTimeSpan& span) const;
    COleDateTime operator-(const COleDateTimeSpan& span) const;
    COleDateTime& operator+=(const COleDateTimeSpan& span) { return *this = *this + span; }
    COleDateTime& operator-=(const COleDateTimeSpan& span) { return *this = *this - span; }
    COleDateTimeSpan operator-(const COleDateTime& other) const;

    // Ordered on the time line, so -1.25 (29 Dec 1899 06:00) lies after -1.0.
    bool operator==(const COleDateTime& other) const { return m_status == other.m_status && m_dt == other.m_dt; }
    bool operator!=(const COleDateTime& other) const { return !(*this == other); }
    bool operator<(const COleDateTime& other) const { return ToLinear(m_dt) < ToLinear(other.m_dt); }
    bool operator>(const COleDateTime& other) const { return ToLinear(m_dt) > ToLinear(other.m_dt); }
    bool operator<=(const COleDateTime& other) const { return ToLinear(m_dt) <= ToLinear(other.m_dt); }
    bool operator>=(const COleDateTime& other) const { return ToLinear(m_dt) >= ToLinear(other.m_dt); }

    // The system's date and time text (VAR_ flags); empty unless valid.
    CString Format(DWORD flags = 0, LCID lcid = LANG_USER_DEFAULT) const;

    // Helpers on the proleptic Gregorian calendar.
    static bool IsLeapYear(int year);
    static int DaysInMonth(int year, int month);
    // Day number of a date, 0 for 30 December 1899; and back.
    static LONG DayNumber(int year, int month, int day);
    static void FromDayNumber(LONG days, int& year, int& month, int& day);
    // A DATE as a continuous day count, and back.
    static double ToLinear(DATE value);
    static DATE FromLinear(double days);

    DATE m_dt;
    DateTimeStatus m_status;

private:
    bool GetParts(SYSTEMTIME& time) const;
};

CArchive& AFXAPI operator<<(CArchive& ar, const COleDateTime& value);
CArchive& AFXAPI operator>>(CArchive& ar, COleDateTime& value);
CArchive& AFXAPI operator<<(CArchive& ar, const COleDateTimeSpan& value);
CArchive& AFXAPI operator>>(CArchive& ar, COleDateTimeSpan& value);
