/*
 * Converts between 100-ns counts since 1601 and Unix time, and splits such counts into calendar
 * fields. Both field splits take their seconds from GetUnixTime and hand them to the C runtime,
 * whose refusal becomes a false result. Comparison works on the two halves directly.
 */
#include "icSys/sys.h"

#include <windows.h>
#include <time.h>

namespace
{

const int64_t kUnixEpoch = 116444736000000000LL; // 1970-01-01 in 100-ns units since 1601
const int64_t kPerSecond = 10000000LL;
const int64_t kPerMilli = 10000LL;

} // namespace

void utTime_C::SetNow()
{
    SetUnixTime(int64_t(_time64(nullptr)), 0);
}

void utTime_C::SetUnixTime(int64_t seconds, uint32_t milliseconds)
{
    // Unsigned arithmetic: out-of-range input wraps instead of being undefined.
    SetCount(uint64_t(seconds) * uint64_t(kPerSecond) + uint64_t(milliseconds) * uint64_t(kPerMilli) +
             uint64_t(kUnixEpoch));
}

bool utTime_C::GetUnixTime(int64_t& seconds, uint32_t* milliseconds) const
{
    int64_t t = int64_t(GetCount() - uint64_t(kUnixEpoch)); // counts before 1970 come out negative
    int64_t s = t / kPerSecond;
    // Division truncates toward zero, so a negative remainder needs one second less. One unit
    // before 1970 gives t = -1 and s = 0, corrected to -1; the milliseconds are then (-1 +
    // 10000000) / 10000 = 999, never negative.
    if (t % kPerSecond < 0)
        --s; // floor, also before 1970
    seconds = s;
    if (milliseconds)
        *milliseconds = uint32_t((t - s * kPerSecond) / kPerMilli);
    return true;
}

namespace
{

// The platform's 64-bit breakdown decides the range: it refuses times
// before 1970 and after about the year 3000.
bool SetFields(const tm& fields, int& year, int& month, int& day, int& hour, int& minute, int& second)
{
    // tm counts years from 1900 and months from 0: July 2006 arrives as 106 and 6.
    year = fields.tm_year + 1900;
    month = fields.tm_mon + 1;
    day = fields.tm_mday;
    hour = fields.tm_hour;
    minute = fields.tm_min;
    second = fields.tm_sec;
    return true;
}

} // namespace

bool utTime_C::GetUtcFields(int& year, int& month, int& day, int& hour, int& minute, int& second, int offsetSeconds,
                            int* milliseconds) const
{
    int64_t seconds;
    uint32_t ms;
    GetUnixTime(seconds, &ms);
    __time64_t t;
    tm fields;
    // The offset shifts the seconds before the split, so the fields show the shifted clock. On
    // overflow or refusal no output argument has been written.
    if (__builtin_add_overflow(seconds, int64_t(offsetSeconds), &t) || _gmtime64_s(&fields, &t) != 0)
        return false;
    if (milliseconds)
        *milliseconds = int(ms);
    return SetFields(fields, year, month, day, hour, minute, second);
}

bool utTime_C::GetLocalFields(int& year, int& month, int& day, int& hour, int& minute, int& second) const
{
    int64_t seconds;
    GetUnixTime(seconds, nullptr);
    __time64_t t = seconds;
    tm fields;
    if (_localtime64_s(&fields, &t) != 0)
        return false;
    return SetFields(fields, year, month, day, hour, minute, second);
}

int utCompareTime(uint32_t highA, uint32_t lowA, uint32_t highB, uint32_t lowB)
{
    // The low halves count only when the high halves are equal.
    if (highA != highB)
        return highA > highB ? 1 : -1;
    if (lowA != lowB)
        return lowA > lowB ? 1 : -1;
    return 0;
}
