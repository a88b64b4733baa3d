/*
 * Keeps a singly linked list of logging modes and converts between calendar fields, GPS weeks and
 * seconds since 1970. ParseModeText collects the fields of one mode and appends them through Add,
 * which CopyFrom uses too. The time helpers build on each other: GPS weeks start from
 * DevLocalFieldsToUnix, and the FILETIME getters of a range go through DevUnixToLocalFields.
 */
#include "DevLogMode.h"

#include <time.h>

// Appends at the tail, so entries keep the order in which they were added; the list owns the
// returned entry, which is valid until Clear.
DevLogMode_S* DevLogModeList_S::Add(int T, int S, int D, unsigned char A, int L, int H, int LT, int MT, int HT,
                                    unsigned char B, unsigned char V)
{
    DevLogMode_S* e = new DevLogMode_S;
    e->T = T;
    e->S = S;
    e->D = D;
    e->A = A;
    e->L = L;
    e->H = H;
    e->LT = LT;
    e->MT = MT;
    e->HT = HT;
    e->B = B;
    e->V = V;
    if (!first)
    {
        first = e;
    }
    else
    {
        DevLogMode_S* p = first;
        while (p->next)
            p = p->next;
        p->next = e;
    }
    ++count;
    return e;
}

void DevLogModeList_S::Clear()
{
    while (first)
    {
        DevLogMode_S* n = first->next;
        delete first;
        first = n;
    }
    valid = 0;
    spare = 0;
    count = 0;
}

void DevLogModeList_S::CopyFrom(const DevLogModeList_S& other)
{
    // Copying onto itself must stop here, since Clear would delete the entries about to be read.
    if (&other == this)
        return;
    Clear();
    valid = other.valid;
    for (DevLogMode_S* e = other.first; e; e = e->next)
        Add(e->T, e->S, e->D, e->A, e->L, e->H, e->LT, e->MT, e->HT, e->B, e->V);
}

DevLogMode_S* DevLogModeList_S::GetAt(int index) const
{
    DevLogMode_S* e = first;
    for (int i = 0; e && i < index; ++i)
        e = e->next;
    return index < 0 ? nullptr : e;
}

// A letter selects a field and sets it to 0, and the digits after it build its value. "T10D0S0A0"
// gives T 10 and D, S and A 0, while L, H, LT, MT and HT stay -1.
void DevLogModeList_S::ParseModeText(const char* text)
{
    if (!text || !*text)
        return;
    int T = -1, S = -1, D = -1, L = -1, H = -1, LT = -1, MT = -1, HT = -1;
    unsigned char A = 0, B = 0, V = 0;
    int* target = nullptr;
    for (const char* p = text; *p; ++p)
    {
        char c = *p;
        switch (c)
        {
        case 'A':
        case 'B':
        case 'V':
        {
            // A, B and V take just the one character after them; with no target, further digits
            // are ignored.
            target = nullptr;
            if (p[1])
            {
                ++p;
                unsigned char on = (*p == '1') ? 1 : 0;
                (c == 'A' ? A : c == 'B' ? B : V) = on;
            }
            break;
        }
        case 'T':
            T = 0;
            target = &T;
            break;
        case 'D':
            D = 0;
            target = &D;
            break;
        case 'S':
            S = 0;
            target = &S;
            break;
        case 'L':
        case 'H':
        case 'M':
        {
            // LT, MT and HT are times; a lone L or H is a speed, a lone M nothing.
            bool time = p[1] == 'T';
            int* field = time ? (c == 'L' ? &LT : c == 'H' ? &HT : &MT) : (c == 'L' ? &L : c == 'H' ? &H : nullptr);
            if (time)
                ++p;
            if (field)
            {
                *field = 0;
                target = field;
            }
            break;
        }
        default:
            if (c >= '0' && c <= '9' && target)
                *target = *target * 10 + (c - '0');
            break;
        }
    }
    // The text carries whole km/h.
    if (L != -1)
        L *= 10;
    // The test keeps the "not set" mark, which would otherwise become -10. H120 is stored as 1200.
    if (H != -1)
        H *= 10;
    Add(T, S, D, A, L, H, LT, MT, HT, B, V);
}

bool DevLocalFieldsToUnix(int year, int month, int day, int hour, int minute, int second, int64_t& out)
{
    if (month < 1 || month > 12 || day < 1 || day > 31 || hour < 0 || hour > 23 || minute < 0 || minute > 59 ||
        second < 0 || second > 60)
        return false;
    // The conversion normalises the fields, so second 60 becomes second 0 of the next minute.
    struct tm t = {};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    t.tm_isdst = -1; // let the conversion decide daylight saving
    __time64_t v = _mktime64(&t);
    if (v == -1)
        return false;
    out = int64_t(v);
    return true;
}

int64_t DevGpsWeekToUnix(int64_t week, int64_t secondsOfWeek)
{
    int64_t base = 0;
    DevLocalFieldsToUnix(1980, 1, 6, 0, 0, 0, base);
    // Only the base date goes through the zone rules; weeks are added as a fixed 7 * 86400
    // seconds.
    return base + week * 604800 + secondsOfWeek;
}

// Counts in 400-year eras of 146097 days, with years that begin on 1 March so that the leap day
// comes last. For 1970-01-01: y 1969, era 4, yoe 369, doy 306, doe 135080; 584388 + 135080 -
// 719468 = 0.
int64_t DevDaysFromCivil(int y, int m, int d)
{
    y -= m <= 2;
    // Division truncates towards zero, so negative years are shifted by 399 to round down.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

namespace
{
// Calendar fields of seconds since 1970 through the given conversion.
bool SplitTime(errno_t (*convert)(struct tm*, const __time64_t*), int64_t t, int& year, int& month, int& day, int& hour,
               int& minute, int& second)
{
    __time64_t v = t;
    struct tm r;
    if (convert(&r, &v) != 0)
        return false;
    year = r.tm_year + 1900;
    month = r.tm_mon + 1;
    day = r.tm_mday;
    hour = r.tm_hour;
    minute = r.tm_min;
    second = r.tm_sec;
    return true;
}
} // namespace

bool DevUnixToLocalFields(int64_t t, int& year, int& month, int& day, int& hour, int& minute, int& second)
{
    return SplitTime(_localtime64_s, t, year, month, day, hour, minute, second);
}

bool DevUnixToUtcFields(int64_t t, int& year, int& month, int& day, int& hour, int& minute, int& second)
{
    return SplitTime(_gmtime64_s, t, year, month, day, hour, minute, second);
}

// The local fields are stored as if they were UTC, so the FILETIME shows local wall-clock time:
// 12:00 local reads as 12:00 when split without a zone conversion.
static bool ToFileTime(int64_t secs, FILETIME& out)
{
    int y, mo, d, h, mi, s;
    if (!DevUnixToLocalFields(secs, y, mo, d, h, mi, s))
        return false;
    SYSTEMTIME st = {};
    st.wYear = WORD(y);
    st.wMonth = WORD(mo);
    st.wDay = WORD(d);
    st.wHour = WORD(h);
    st.wMinute = WORD(mi);
    st.wSecond = WORD(s);
    FILETIME ft;
    if (!SystemTimeToFileTime(&st, &ft))
        return false;
    out = ft;
    return true;
}

// A range with 0 days counts as empty: the result is false and out stays untouched.
bool DevTimeRange_S::GetStartFileTime(FILETIME& out) const
{
    return days && ToFileTime(start, out);
}
bool DevTimeRange_S::GetEndFileTime(FILETIME& out) const
{
    return days && ToFileTime(end, out);
}
