// Log-mode entries of the loggers that keep their log settings as a list of
// modes, and the validity period of assisted-GPS data.
#pragma once

#include <stdint.h>
#include <windows.h>

// One logging mode; integers are tenths (-1 = not set).
struct DevLogMode_S
{
    int T = -1, S = -1, D = -1, L = -1, H = -1, LT = -1, MT = -1, HT = -1;
    unsigned char A = 0, B = 0, V = 0;
    DevLogMode_S* next = nullptr;

    void SetT(int v) { T = v; }
    void SetS(int v) { S = v; }
    void SetD(int v) { D = v; }
    void SetL(int v) { L = v; }
    void SetH(int v) { H = v; }
    void SetLT(int v) { LT = v; }
    void SetMT(int v) { MT = v; }
    void SetHT(int v) { HT = v; }
    void SetA(unsigned char v) { A = v; }
    void SetB(unsigned char v) { B = v; }
    void SetV(unsigned char v) { V = v; }
    DevLogMode_S* GetNext() const { return next; }
};

// The entry list of a device record; owns its entries.
struct DevLogModeList_S
{
    unsigned char valid = 0;
    unsigned char spare = 0;
    int count = 0;
    DevLogMode_S* first = nullptr;

    DevLogModeList_S() = default;
    ~DevLogModeList_S() { Clear(); }
    DevLogModeList_S(const DevLogModeList_S&) = delete;
    DevLogModeList_S& operator=(const DevLogModeList_S&) = delete;

    DevLogMode_S* Add(int T, int S, int D, unsigned char A, int L, int H, int LT, int MT, int HT, unsigned char B,
                      unsigned char V);
    void Clear();
    void CopyFrom(const DevLogModeList_S& other);
    // Appends one entry parsed from a mode text such as "T10D0S0A0"; nothing
    // for a null or empty text.
    void ParseModeText(const char* text);
    DevLogMode_S* GetAt(int index) const;
};

struct DevTimeRange_S
{
    int days = 0;
    int64_t start = 0;
    int64_t end = 0;

    DevTimeRange_S() = default;
    DevTimeRange_S(int d, int64_t s, int64_t e) : days(d), start(s), end(e) {}
    void Set(int d, int64_t s, int64_t e)
    {
        days = d;
        start = s;
        end = e;
    }
    void Clear()
    {
        days = 0;
        start = 0;
        end = 0;
    }
    void CopyFrom(const DevTimeRange_S& o)
    {
        days = o.days;
        start = o.start;
        end = o.end;
    }

    bool GetStartFileTime(FILETIME& out) const;
    bool GetEndFileTime(FILETIME& out) const;
    bool GetStart(int64_t& out) const
    {
        if (!days)
            return false;
        out = start;
        return true;
    }
    bool GetEnd(int64_t& out) const
    {
        if (!days)
            return false;
        out = end;
        return true;
    }
};

// Local-time helpers of the device link (the C runtime's zone rules).
// Seconds since 1970 from local calendar fields; false when out of range.
bool DevLocalFieldsToUnix(int year, int month, int day, int hour, int minute, int second, int64_t& out);
// Local calendar fields of seconds since 1970; false when not convertible.
bool DevUnixToLocalFields(int64_t t, int& year, int& month, int& day, int& hour, int& minute, int& second);
bool DevUnixToUtcFields(int64_t t, int& year, int& month, int& day, int& hour, int& minute, int& second);
// Seconds since 1970 of a GPS week and time of week, counted from 1980-01-06
// 00:00 taken as local time, as the loggers' orbit-data ranges are reported.
int64_t DevGpsWeekToUnix(int64_t week, int64_t secondsOfWeek);
// Days since 1970-01-01 of a proleptic Gregorian date; no time zone.
int64_t DevDaysFromCivil(int y, int m, int d);
