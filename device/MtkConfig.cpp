// Settings read and write of protocol A loggers: model-dependent sequences
// of the single commands, steered by the model-table flags.
#include "MtkLoggerLink.h"

#include <stdio.h>
#include <string.h>
#include <string>

#include "DevClock.h"
#include "MtkLogDecoder.h"

namespace
{

typedef DevAwaitEnd AwaitEnd;

// Any non-zero number becomes 1, so a reply can never turn into 255, the value the options use for
// unknown.
inline unsigned char OnOff(int v)
{
    return v != 0 ? 1 : 0;
}

// "%.1f" with '.' whatever the locale.
std::string Fixed1(double v)
{
    bool neg = v < 0;
    // Rounds the magnitude half up: 2.25 gives 23 and prints "2.3". The sign is put back only
    // while tenths is non-zero, so -0.04 prints "0.0" and not "-0.0".
    long long tenths = (long long)((neg ? -v : v) * 10.0 + 0.5);
    char buf[48];
    snprintf(buf, sizeof(buf), "%s%lld.%lld", neg && tenths ? "-" : "", tenths / 10, tenths % 10);
    return buf;
}

} // namespace

// Decimal fraction with '.' whatever the locale (as far as it goes; 0 for none).
double DevParseDouble(const char* s)
{
    if (!s)
        return 0;
    while (*s == ' ' || *s == '\t')
        ++s;
    bool neg = false;
    if (*s == '+' || *s == '-')
        neg = *s++ == '-';
    double v = 0;
    // Parsing ends at the first character that does not fit: "1.10_x" gives 1.1 and "abc" gives 0.
    // Exponents are not understood, so "2e3" gives 2.
    while (*s >= '0' && *s <= '9')
        v = v * 10 + (*s++ - '0');
    if (*s == '.')
    {
        double scale = 0.1;
        for (++s; *s >= '0' && *s <= '9'; ++s, scale /= 10)
            v += (*s - '0') * scale;
    }
    return neg ? -v : v;
}

// The text is a count followed by triples of date, time and value, the layout WriteConfig sends
// with ZERI012. "1,20240131,083000,5" gives one entry for 31 January 2024, 08:30 local time, with
// value 5. An entry that fails a check is skipped and the rest are still taken.
void CMtkLoggerLink::ParseDatedEntries(const utStringA_C& text, GPSDeviceInfo_S& info)
{
    char** parts = nullptr;
    int count = text.Split(parts, ',');
    int n = count > 0 ? atoi(parts[0]) : 0;
    // Both the announced count and the parts present limit the loop: with 2 announced but only 4
    // parts, entry 0 needs part 3 and is read, entry 1 needs part 6 and is not.
    for (int e = 0; e < n && 3 * e + 3 < count; ++e)
    {
        int date = atoi(parts[3 * e + 1]);
        int hms = atoi(parts[3 * e + 2]);
        int year = date / 10000, month = date / 100 % 100, day = date % 100;
        // atoi has dropped the leading zero, so 083000 arrives as 83000: hour 8, minute 830 % 100
        // = 30. Seconds are not kept; the conversion below gets 0 for them.
        int hour = hms / 10000, minute = hms / 100 % 100;
        if (year <= 2000)
            continue;
        if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59)
            continue;
        int64_t t = 0;
        if (!DevLocalFieldsToUnix(year, month, day, hour, minute, 0, t))
            continue;
        info.AddDatedEntry(int(uint32_t(uint64_t(t))), int(uint32_t(uint64_t(t) >> 32)), atoi(parts[3 * e + 3]));
    }
    if (parts)
        utStringA_C::FreeSplit(parts);
}

// Part 0 is not used. Triples of day digits, hhmm and value follow: "1,135,0830,7" sets bits 1, 3
// and 5 (0x2A), hour 8, minute 30 and value 7. The i + 2 bound leaves out a triple that is cut
// short.
void CMtkLoggerLink::ParseDayEntries(const utStringA_C& text, GPSDeviceInfo_S& info)
{
    char** parts = nullptr;
    int count = text.Split(parts, ',');
    for (int i = 1; i + 2 < count; i += 3)
    {
        unsigned char days = 0;
        for (const char* c = parts[i]; *c; ++c)
            if (*c >= '0' && *c <= '6')
                days |= (unsigned char)(1 << (*c - '0'));
        int hhmm = atoi(parts[i + 1]);
        if (days && info.dayCount < GPSDeviceInfo_S::MAX_DAY)
            info.AddDayEntry(days, (unsigned char)(hhmm / 100), (unsigned char)(hhmm % 100), atoi(parts[i + 2]));
    }
    if (parts)
        utStringA_C::FreeSplit(parts);
}

// Without a valid reply option 5 becomes 255 and deviceName stays as it was. Once the logger has
// answered it becomes 1, even if the name is empty, so DownloadLog tests both the option and the
// name length.
void CMtkLoggerLink::ReadDeviceName(int code, GPSDeviceInfo_S& info)
{
    AwaitEnd end(*this);
    if (!Exchange(code, 2000, 2, 5, 3, 3, "ZERI002,2"))
    {
        info.options[5] = 255;
        return;
    }
    utStringA_C name = ReplyField(2);
    name.Trim();
    if (strcmp(name.GetText(), "0") == 0)
        name.Empty();
    info.deviceName = name;
    info.options[5] = 1;
}

// Fills info setting by setting, with the model's flags choosing the questions. A switch without
// an answer is mostly marked 255, unknown, and the read goes on. An essential value that fails
// ends it with a non-zero result, 1 standing for no port. What was read up to then stays in info.
int CMtkLoggerLink::ReadConfig(GPSDeviceInfo_S& info, GPSProgress_S& progress)
{
    int low0 = progress.low;
    int range = progress.callback ? progress.high - progress.low : 0;
    if (progress.callback)
        progress.callback(progress.low, progress.userData, GPS_ST_READ_STATUS);
    // These locals stand above the first goto because C++ forbids jumping past an initialisation
    // into its scope. That is why row starts as null and is looked up after the port check.
    int result = 0;
    unsigned char* o = info.options;
    int* c = info.criteria;
    const GPSModelEntry_S* row = nullptr;
    bool fam5 = family == 5;
    bool models10to12 = fam5 && modelId >= 10 && modelId <= 12;

    if (!port)
    {
        result = 1;
        goto done;
    }
    info.comPort = portNumber;
    row = FindGPSModel(family, modelId);

    if (HasFlag(row, 7))
        ReadDeviceName(63, info);

    if (models10to12)
    {
        unsigned char sw[3];
        GPSReading_S pairs[4];
        if (QueryModelSettings(sw, pairs) == 0)
        {
            o[16] = sw[0];
            o[11] = sw[1];
            o[19] = sw[2];
            for (int k = 0; k < 4; ++k)
            {
                // The on/off option of a pair is not read but derived: a positive number means on.
                // WriteConfig mirrors this by sending 0 as the number of a pair that is off.
                o[20 + k] = pairs[k].number > 0 ? 1 : 0;
                info.readings[k] = pairs[k];
            }
        }
        else
        {
            o[16] = o[11] = o[19] = o[20] = o[21] = o[22] = 255;
            info.readings[3].number = -1.0;
        }
        if (HasFlag(row, 4))
        {
            AwaitEnd end(*this);
            if (Exchange(17, 2000, 2, 5, 5, 5, "PVNXV5400B,8,0"))
            {
                o[12] = OnOff(ReplyInt(3));
                o[13] = OnOff(ReplyInt(4));
            }
        }
    }
    else
    {
        if (!HasFlag(row, 0))
        {
            if (HasFlag(row, 5))
            {
                AwaitEnd end(*this);
                // 255 marks the switch as unknown. WriteConfig does not write an option with that
                // value, so a lost reply here cannot become a setting later.
                o[11] = Exchange(67, 2000, 2, 5, 3, 3, "ZERI003,0") ? OnOff(ReplyInt(2)) : 255;
            }
            if (HasFlag(row, 4))
            {
                AwaitEnd end(*this);
                o[12] = Exchange(71, 2000, 2, 5, 3, 3, "ZERI004,0") ? OnOff(ReplyInt(2)) : 255;
            }
        }
        if (modelId == 20)
        {
            AwaitEnd end(*this);
            if (Exchange(55, 2000, 2, 5, 4, 4, "ZERI395,0,11"))
            {
                o[16] = OnOff(ReplyInt(3));
            }
            else
            {
                o[16] = 0;
                result = 2;
            }
        }
        if (HasFlag(row, 9) && result == 0)
        {
            AwaitEnd end(*this);
            if (Exchange(75, 2000, 2, 5, 4, 4, "ZERI020,0"))
            {
                info.auxValue1 = ReplyInt(2);
                info.auxValue2 = ReplyInt(3);
                // On needs both values to be non-zero: 5 and 0 read as off. WriteConfig sends 0
                // and 0 for off, which reads back the same way.
                o[18] = (info.auxValue1 != 0 && info.auxValue2 != 0) ? 1 : 0;
            }
            else
            {
                o[18] = 255;
            }
        }
        if (HasFlag(row, 11) && result == 0)
        {
            AwaitEnd end(*this);
            o[17] = Exchange(23, 2000, 2, 5, 3, 3, "ZERI000,MODE") ? OnOff(ReplyInt(2)) : 255;
        }
    }

    if (HasFlag(row, 12) && result == 0)
    {
        AwaitEnd end(*this);
        o[14] = Exchange(95, 2000, 2, 5, 3, 3, "ZERI005,1") ? OnOff(ReplyInt(2)) : 255;
    }

    if (HasFlag(row, 8) && result == 0)
    {
        // A record read before (the settings dialog reconnects into the main
        // frame's record) holds the entries of that read: they are replaced,
        // else a later write would put each entry twice onto the logger.
        info.ClearEntryLists();
        info.listsValid = 1;
        utStringA_C text;
        if (QueryDatedEntries(text) == 0)
            ParseDatedEntries(text, info);
        if (QueryDayEntries(text) == 0)
            ParseDayEntries(text, info);
    }

    progress.low = low0 + range / 2;
    if (progress.callback)
        progress.callback(progress.low, progress.userData, GPS_ST_READ_STATUS);

    if (result == 0)
    {
        result = QueryFlashSize();
        if (result == 0)
        {
            int word = 0;
            result = QueryLogFormat(word);
            if (result == 0)
            {
                // The whole word is kept beside the three options taken from it, because
                // WriteConfig builds the new format from logFormat and not from options 2 to 4.
                info.logFormat = word;
                o[2] = (word & LOG_HEIGHT) ? 1 : 0;
                o[3] = (word & LOG_SPEED) ? 1 : 0;
                o[4] = (word & LOG_RCR) ? 1 : 0;
            }
        }
    }
    if (result == 0)
    {
        utStringA_C fw;
        result = QueryFirmware(fw);
        if (result == 0)
            info.firmware = fw;
    }

    if (HasFlag(row, 0))
    {
        if (result == 0)
        {
            AwaitEnd end(*this);
            if (!Exchange(99, 3000, 2, 5, 3, -1, "ZERI390,0"))
            {
                result = 2;
                goto done;
            }
            info.logModes.Clear();
            // The number of modes varies, so each field from index 2 on is parsed as one. The list
            // is marked valid after the loop; WriteConfig writes modes only if both its records
            // have that mark.
            for (int i = 2; i < ReplyCount(); ++i)
                info.logModes.ParseModeText(ReplyField(i).GetText());
            info.logModes.valid = 1;
        }
        if (result == 0 && modelId == 18)
        {
            AwaitEnd end(*this);
            o[15] = Exchange(43, 2000, 2, 5, 3, 3, "ZERI411,0") ? OnOff(ReplyInt(2)) : 255;
        }
    }
    else if (result == 0)
    {
        if (HasFlag(row, 1))
        {
            unsigned char on = 0;
            int lowSpeed = 0, highSpeed = 0;
            if (QuerySpeedLogging(on, lowSpeed, highSpeed) != 0)
            {
                result = 2;
                goto done;
            }
            o[6] = on == 1 ? 1 : 0;
            c[10] = lowSpeed;
            c[11] = highSpeed;
        }
        int t = 0, d = 0, s = 0;
        if (fam5 && modelId >= 4 && modelId <= 6)
        {
            if (QueryIntervals(t, d, s) != 0)
            {
                result = 2;
                goto done;
            }
        }
        else
        {
            static const int kCodes[3] = {135, 137, 139};
            int* outs[3] = {&t, &d, &s};
            for (int i = 0; i < 3; ++i)
            {
                AwaitEnd end(*this);
                if (!Exchange(kCodes[i], 1000, 2, 5, 4, 4, "PMTK182,2,%d", 3 + i))
                {
                    result = 2;
                    goto done;
                }
                *outs[i] = ReplyInt(3);
            }
        }
        // Times arrive in tenths of the unit kept in c[5]. A time from 1 to 9 is less than one
        // unit and means the fast rate: the 2 that WriteConfig sets gives option 15 = 1 and,
        // except for model 20, c[5] = 0. A time of 0 does not count as fast by itself.
        if ((t != 0 && t < 10) || o[17] == 1)
        {
            c[5] = modelId == 20 ? t : 0;
            o[15] = 1;
        }
        else if (HasFlag(row, 2))
        {
            if (modelId == 20)
            {
                AwaitEnd end(*this);
                if (Exchange(51, 2000, 2, 5, 4, 4, "ZERI395,0,7"))
                    o[15] = OnOff(ReplyInt(3));
                c[5] = t;
            }
            else
            {
                o[15] = 0;
                c[5] = t / 10;
            }
        }
        else
        {
            o[15] = 255;
            c[5] = t / 10;
        }
        c[7] = int(unsigned(d) / 10);
        c[9] = int(unsigned(s) / 10);
    }

    if (result == 0)
    {
        AwaitEnd end(*this);
        if (!Exchange(145, 1000, 2, 5, 4, 4, "PMTK182,2,8"))
        {
            result = 2;
            goto done;
        }
        info.memUsedBytes = HexToInt(ReplyField(3).GetText());
        info.memUsedPercent = GPSMemUsedPercent(info.memUsedBytes, flashSize);
    }
    if (result == 0)
    {
        AwaitEnd end(*this);
        if (!Exchange(147, 1000, 2, 5, 4, 4, "PMTK182,2,10"))
        {
            result = 2;
            goto done;
        }
        info.recordCount = HexToInt(ReplyField(3).GetText());
    }
    if (result == 0)
    {
        AwaitEnd end(*this);
        if (Exchange(141, 1000, 2, 5, 4, 4, "PMTK182,2,6"))
            o[1] = ReplyInt(3) == 1 ? 1 : 0;
        else
            result = 2;
    }

// Every exit passes here, so progress stands at the caller's high mark after a failure too.
done:
    progress.low = progress.high;
    if (progress.callback)
        progress.callback(progress.high, progress.userData, GPS_ST_READ_STATUS);
    return result;
}

// Reads the logger's present settings into cur and then sends mostly what differs: memory mode and
// format, then modes or intervals, then switches, lists and name. info changes on the way, as the
// final format word, a default time and a shortened name are put back into it. Of the steps after
// the switches label, only the auxiliary values affect the return value.
int CMtkLoggerLink::WriteConfig(GPSDeviceInfo_S& info, GPSProgress_S& progress)
{
    if (progress.callback)
        progress.callback(progress.low, progress.userData, GPS_ST_CONFIGURE);
    GPSDeviceInfo_S cur;
    GPSProgress_S silent = {0, 100, nullptr, 0};
    int result = port ? ReadConfig(cur, silent) : 1;
    const GPSModelEntry_S* row = FindGPSModel(family, modelId);
    unsigned char* o = info.options;
    const unsigned char* co = cur.options;
    int* c = info.criteria;
    const int* cc = cur.criteria;
    bool modesWritten = false;
    bool nameSent = false;
    bool fam5 = family == 5;
    bool models4to6 = fam5 && modelId >= 4 && modelId <= 6;
    // An unknown wish is not written, but a known one is written over an unknown present value:
    // changed(255, 0, 255) is false and changed(1, 255, 255) is true.
    auto changed = [](int v, int now, int unknown) { return v != unknown && v != now; };

    if (result != 0)
        goto done;

    // Memory-full mode.
    if (changed(o[1], co[1], 255))
    {
        AwaitEnd end(*this);
        if (!Exchange(131, 1000, 2, 5, -1, -1, "PMTK182,1,6,%d", o[1] == 1 ? 1 : 2))
        {
            result = 2;
            goto switches;
        }
    }

    {
        // The fields every track needs are always logged.
        LogFormat_S fmt;
        // The inner braces are needed: they end the scope of fmt and word before the switches
        // label, as the goto above may not jump past their initialisation into it.
        fmt.FromWord(uint32_t(info.logFormat));
        fmt.AddTrackFields();
        // Flag 2 models can log several records within one second, which only the millisecond
        // field tells apart.
        if (HasFlag(row, 2))
            fmt.SetMS(true);
        uint32_t word = fmt.ToWord();
        if (word != uint32_t(cur.logFormat))
        {
            // Per-satellite values only go with the satellite list.
            if (!(word & LOG_SID))
                word &= ~uint32_t(LOG_ELE | LOG_AZI | LOG_SNR);
            result = SetLogFormat(int(word));
        }
        info.logFormat = int(word);
    }

    if (HasFlag(row, 0))
    {
        if (result == 0 && cur.logModes.valid && info.logModes.valid)
        {
            result = WriteLogModes(info.logModes, HasFlag(row, 5) ? 1 : 0, HasFlag(row, 4) ? 1 : 0);
            modesWritten = true;
            if (result == 0 && modelId == 18 && changed(o[15], co[15], 255))
            {
                AwaitEnd end(*this);
                result = Exchange(45, 2000, 2, 5, -1, -1, "ZERI411,2,%d", OptionBit(o[15])) ? 0 : 2;
            }
        }
        goto switches;
    }
    if (result != 0)
        goto switches;

    if (HasFlag(row, 1))
    {
        // The sentence carries no wanted state, so it goes out only when the two states differ.
        if (o[6] != co[6])
        {
            AwaitEnd end(*this);
            if (!Exchange(81, 2000, 2, 5, -1, -1, "ZERI011,2"))
            {
                result = 2;
                goto switches;
            }
        }
        if (o[6] == 1 && (c[10] != cc[10] || c[11] != cc[11]))
        {
            AwaitEnd end(*this);
            result = Exchange(83, 2000, 2, 5, -1, -1, "ZERI011,3,%d,%d", c[10], c[11]) ? 0 : 2;
            goto switches;
        }
    }

    if (HasFlag(row, 2) && o[15] == 1)
    {
        int r = 0;
        if (fam5 && (modelId == 5 || modelId == 6 || modelId == 4))
        {
            if (!(modelId == 4 && o[17] == 1))
                r = SetIntervalTime(2);
            if (r == 0)
                r = SetIntervalDistance(0);
            if (r == 0)
                r = SetIntervalSpeed(0);
        }
        else if (modelId == 20)
        {
            r = SetFastRate(1);
            if (r == 0)
                r = SetLogTime(2);
            if (r == 0)
                r = SetLogDistance(0);
            if (r == 0)
                r = SetLogSpeed(0);
        }
        int fixMs = 0;
        r = QueryFixInterval(fixMs);
        if (r == 0)
        {
            // A log time of 2 tenths needs a fix at least every 200 ms. A fixMs of 1000 is
            // therefore lowered to 200 first, while 200 or 100 is kept.
            if (fixMs < 201)
            {
                r = SetLogTime(2);
            }
            else
            {
                r = SetFixInterval(200);
                if (r == 0)
                    r = SetLogTime(2);
            }
        }
        result = r;
        goto switches;
    }
    // The fast rate is switched off before the normal intervals go out. All three are sent whether
    // changed or not, and a time of 0 goes out as 50.
    if (HasFlag(row, 2) && modelId == 20)
    {
        int r = SetFastRate(0);
        if (r == 0)
            r = SetLogTime(c[5] == 0 ? 50 : c[5] * 10);
        if (r == 0)
            r = SetLogDistance(c[7] * 10);
        if (r == 0)
            r = SetLogSpeed(c[9] * 10);
        result = r;
        goto switches;
    }

    if (HasFlag(row, 2) && modelId == 21)
        result = SetFixInterval(1000);
    // With no criterion left the logger would have nothing to trigger a record, so when all three
    // are 0 or -1 the time becomes 5 or 1.
    if (c[5] < 1 && c[9] < 1 && c[7] < 1)
        c[5] = HasFlag(row, 2) ? 5 : 1;
    if (result == 0)
    {
        // -1 means leave alone. A 0 is sent even if cc[5] is 0 as well, because ReadConfig reports
        // 0 both for no time interval and for a fast one such as 2 tenths; a plain comparison
        // would leave the fast one in the logger.
        if (c[5] == 0 || (c[5] != -1 && c[5] != cc[5]))
        {
            // The unsigned cast lets one test limit both ends: 1500 becomes 999 and goes out as
            // 9990, and a negative value such as -5 turns into a huge one and is limited to 999
            // too.
            unsigned v = unsigned(c[5]) > 999u ? 999u : unsigned(c[5]);
            result = models4to6 ? SetIntervalTime(int(v * 10)) : SetLogTime(int(v * 10));
        }
    }
    if (result == 0 && c[7] != -1 && c[7] != cc[7])
    {
        unsigned v = unsigned(c[7]) > 9999u ? 9999u : unsigned(c[7]);
        result = models4to6 ? SetIntervalDistance(int(v * 10)) : SetLogDistance(int(v * 10));
    }
    if (result == 0 && c[9] != -1 && c[9] != cc[9])
    {
        unsigned v = unsigned(c[9]) > 999u ? 999u : unsigned(c[9]);
        result = models4to6 ? SetIntervalSpeed(int(v * 10)) : SetLogSpeed(int(v * 10));
    }

switches:
    if (fam5 && modelId >= 10 && modelId <= 12)
    {
        if (result == 0)
        {
            static const int kItem[3] = {16, 11, 19};
            for (int i = 0; i < 3; ++i)
            {
                // Items 1, 2 and 3 stand for options 16, 11 and 19, the order in which ReadConfig
                // takes them from sw. The codes are 3, 5 and 7.
                if (changed(o[kItem[i]], co[kItem[i]], 255))
                {
                    AwaitEnd end(*this);
                    Exchange(3 + 2 * i, 2000, 2, 5, -1, -1, "PVNXV5400B,%d,%d", i + 1, OptionBit(o[kItem[i]]));
                }
            }
            for (int k = 0; k < 4; ++k)
            {
                if (o[20 + k] == 255)
                    continue;
                // A pair that is off goes out with number 0. For k = 1, number 2.5 and integer 3
                // the sentence is "PVNXV5400B,5,2.5,3"; Fixed1 keeps a locale's decimal comma from
                // splitting the number into two fields.
                double v = o[20 + k] == 1 ? info.readings[k].number : 0;
                AwaitEnd end(*this);
                if (v > 0)
                    Exchange(9 + 2 * k, 2000, 2, 5, -1, -1, "PVNXV5400B,%d,%s,%d", 4 + k, Fixed1(v).c_str(),
                             info.readings[k].integer);
                else
                    Exchange(9 + 2 * k, 2000, 2, 5, -1, -1, "PVNXV5400B,%d,0,%d", 4 + k, info.readings[k].integer);
            }
            if (HasFlag(row, 4) && (o[12] != 255 || o[13] != 255))
            {
                AwaitEnd end(*this);
                Exchange(19, 2000, 2, 5, -1, -1, "PVNXV5400B,8,1,%d,%d", OptionBit(o[12]), OptionBit(o[13]));
            }
        }
    }
    else
    {
        if (!HasFlag(row, 0))
        {
            if (HasFlag(row, 5) && result == 0 && changed(o[11], co[11], 255))
            {
                AwaitEnd end(*this);
                Exchange(69, 2000, 2, 5, -1, -1, "ZERI003,2,%d", OptionBit(o[11]));
            }
            if (HasFlag(row, 4) && result == 0 && changed(o[12], co[12], 255))
            {
                AwaitEnd end(*this);
                Exchange(73, 2000, 2, 5, -1, -1, "ZERI004,2,%d", OptionBit(o[12]));
            }
        }
        if (HasFlag(row, 9) && result == 0 && o[18] != 255)
            result = o[18] == 1 ? WriteAuxValues(info.auxValue1, info.auxValue2) : WriteAuxValues(0, 0);
        if (modelId == 20)
        {
            AwaitEnd end(*this);
            Exchange(57, 2000, 2, 5, -1, -1, "ZERI395,11,%d", OptionBit(o[16]));
        }
    }

    if (HasFlag(row, 12) && result == 0 && o[14] != 255)
    {
        AwaitEnd end(*this);
        Exchange(97, 2000, 2, 5, -1, -1, "ZERI005,2,%d", OptionBit(o[14]));
    }

    // The complete lists are sent anew, so listsValid has to be 1: a record whose lists were not
    // read would replace the logger's entries with none.
    if (HasFlag(row, 8) && result == 0 && info.listsValid == 1)
    {
        std::string body = "ZERI012," + std::to_string(info.datedCount);
        char part[96];
        for (int i = 0; i < info.datedCount; ++i)
        {
            // Entries were read as local times; they go back as local fields so
            // that an unchanged entry is written unchanged.
            int y = 0, mo = 0, d = 0, h = -1, mi = -1, s = 0;
            if (!DevUnixToLocalFields(info.datedEntries[i].Time(), y, mo, d, h, mi, s))
            {
                // A time that cannot be converted goes out as zeros instead of being left out, so
                // that the count sent ahead stays right. ParseDatedEntries drops such an entry by
                // its year.
                y = mo = d = 0;
                h = mi = s = 0;
            }
            snprintf(part, sizeof(part), ",%4d%02d%02d,%02d%02d%02d,%d", y, mo, d, h, mi, s,
                     info.datedEntries[i].value);
            body += part;
        }
        {
            AwaitEnd end(*this);
            Exchange(87, 2000, 2, 5, -1, -1, "%s", body.c_str());
        }
        // Entries without a day are skipped, so the count is known only after the loop and the
        // text is gathered apart. Days 0x2A, 8:30 and value 7 give ",135,0830,7", as
        // ParseDayEntries reads it.
        int withDays = 0;
        std::string entries;
        for (int i = 0; i < info.dayCount; ++i)
        {
            const GPSDayEntry_S& e = info.dayEntries[i];
            if (!(e.days & 0x7F))
                continue;
            ++withDays;
            std::string digits;
            for (int b = 0; b < 7; ++b)
                if (e.days & (1 << b))
                    digits += char('0' + b);
            snprintf(part, sizeof(part), ",%s,%02d%02d,%d", digits.c_str(), e.hour, e.minute, e.value);
            entries += part;
        }
        body = "ZERI013," + std::to_string(withDays) + entries;
        AwaitEnd end(*this);
        Exchange(91, 2000, 2, 5, -1, -1, "%s", body.c_str());
    }

    if (HasFlag(row, 7) && result == 0 && strcmp(info.deviceName.GetText(), cur.deviceName.GetText()) != 0)
    {
        if (info.deviceName.GetLength() > 31)
            info.deviceName = info.deviceName.Mid(0, 31);
        // An empty name is sent as one space, which ReadDeviceName trims back to empty. The cut to
        // 31 characters above also changes the caller's record.
        const char* name = info.deviceName.GetLength() ? info.deviceName.GetText() : " ";
        DevSleep(int(DevScaled(1000)));
        AwaitEnd end(*this);
        Exchange(65, 2000, 2, 5, -1, -1, "ZERI002,1,%s", name);
        nameSent = true;
    }

    // PMTK101 is the hot start command of MTK receivers. It follows written log modes unless a
    // name was sent; no reply is awaited, so a pause comes after it.
    if (modesWritten && !nameSent)
    {
        SendFrame(FrameSentence("PMTK101"), 0);
        DevSleep(int(DevScaled(1000)));
    }

done:
    progress.low = progress.high;
    if (progress.callback)
        progress.callback(progress.high, progress.userData, GPS_ST_CONFIGURE);
    return result;
}
