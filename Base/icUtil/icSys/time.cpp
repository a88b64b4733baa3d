#include "icSys/sys.h"

#include <windows.h>
#include <time.h>

namespace
{

const int64_t kUnixEpoch = 116444736000000000LL; // 1970-01-01 in 100-ns units since 1601
const int64_t kPerSecond = 10000000LL;
const int64_t kPerMilli = 10000LL;

// Splits a count of 100-ns units since 1601; false when the platform
// refuses it (before 1601 or past its range).
bool Breakdown(int64_t count, SYSTEMTIME& st)
{
    if (count < 0)
        return false;
    FILETIME ft;
    ft.dwLowDateTime = DWORD(uint64_t(count));
    ft.dwHighDateTime = DWORD(uint64_t(count) >> 32);
    return FileTimeToSystemTime(&ft, &st) != 0;
}

// Unix seconds back to a count; false on overflow.
bool CountOf(int64_t seconds, int64_t& count)
{
    return !__builtin_mul_overflow(seconds, kPerSecond, &count) && !__builtin_add_overflow(count, kUnixEpoch, &count);
}

// Civil date of a day count since 1970-01-01, in the proleptic Gregorian
// calendar the platform's breakdown uses. Computed here rather than asked
// for: the exporters split one time per point.
void CivilFromDays(int64_t days, int& year, int& month, int& day)
{
    int64_t z = days + 719468; // days since 0000-03-01
    int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    int64_t doe = z - era * 146097;
    int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    int64_t mp = (5 * doy + 2) / 153;
    day = int(doy - (153 * mp + 2) / 5 + 1);
    month = int(mp < 10 ? mp + 3 : mp - 9);
    year = int(yoe + era * 400 + (month <= 2 ? 1 : 0));
}

// The active zone's rules, read at most once a second per thread: asking the
// system for them on every conversion costs more than the conversion (an
// export converts one time per point).
const TIME_ZONE_INFORMATION* ActiveZone()
{
    thread_local TIME_ZONE_INFORMATION zone;
    thread_local ULONGLONG readAt = 0;
    thread_local bool have = false;
    ULONGLONG now = GetTickCount64();
    if (!have || now - readAt >= 1000)
    {
        have = GetTimeZoneInformation(&zone) != TIME_ZONE_ID_INVALID;
        readAt = now;
    }
    return have ? &zone : nullptr;
}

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
    if (t % kPerSecond < 0)
        --s; // floor, also before 1970
    seconds = s;
    if (milliseconds)
        *milliseconds = uint32_t((t - s * kPerSecond) / kPerMilli);
    return true;
}

bool utTime_C::GetUtcFields(int& year, int& month, int& day, int& hour, int& minute, int& second, int offsetSeconds,
                            int* milliseconds) const
{
    int64_t seconds;
    uint32_t ms;
    GetUnixTime(seconds, &ms);
    int64_t count;
    // The platform refuses counts before 1601 and past 63 bits.
    if (__builtin_add_overflow(seconds, int64_t(offsetSeconds), &seconds) || !CountOf(seconds, count) || count < 0)
        return false;
    int64_t days = seconds / 86400;
    int64_t rest = seconds % 86400;
    if (rest < 0)
    {
        --days;
        rest += 86400;
    }
    CivilFromDays(days, year, month, day);
    hour = int(rest / 3600);
    minute = int(rest / 60 % 60);
    second = int(rest % 60);
    if (milliseconds)
        *milliseconds = int(ms);
    return true;
}

bool utTime_C::GetLocalFields(int& year, int& month, int& day, int& hour, int& minute, int& second) const
{
    int64_t seconds;
    GetUnixTime(seconds, nullptr);
    int64_t count;
    SYSTEMTIME utc, local;
    if (!CountOf(seconds, count) || !Breakdown(count, utc))
        return false;
    if (!SystemTimeToTzSpecificLocalTime(ActiveZone(), &utc, &local))
        return false;
    year = local.wYear;
    month = local.wMonth;
    day = local.wDay;
    hour = local.wHour;
    minute = local.wMinute;
    second = local.wSecond;
    return true;
}

int utCompareTime(uint32_t highA, uint32_t lowA, uint32_t highB, uint32_t lowB)
{
    if (highA != highB)
        return highA > highB ? 1 : -1;
    if (lowA != lowB)
        return lowA > lowB ? 1 : -1;
    return 0;
}
