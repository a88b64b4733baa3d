/*
 * Expands short model lists into fixed tables of names and on/off flags, and keeps the progress
 * range and device info records consistent. The tables are built once from the row lists, and
 * GetGPSModelTable hands out the rows of one family. FindGPSModel walks them by id and the port
 * session by name, both relying on the closing row with id -1. A device info starts from Reset,
 * takes list entries through the Add methods and is duplicated by CopyFrom.
 */
#include "GPSTypes.h"

#include <initializer_list>

void GPSProgress_S::SetRange(int a, int b)
{
    // Low is settled first because high is then held against it, so the range never runs
    // backwards: SetRange(-5, 140) gives 0..100 and SetRange(60, 20) gives 60..60.
    low = a < 0 ? 0 : a > 100 ? 100 : a;
    high = b < low ? low : b > 100 ? 100 : b;
}

void GPSProgress_S::Set(GPSProgressFn fn, INT_PTR data, int a, int b)
{
    callback = fn;
    userData = data;
    SetRange(a, b);
}

namespace
{

// The flags are the indexes of the flags that are on, not their values: {3, 7, 13} sets flags[3],
// flags[7] and flags[13] to 1. Each number must stay below GPS_MODEL_FLAGS, the length of the
// array it indexes.
struct RowDef
{
    int id;
    const char* name;
    std::initializer_list<int> flags;
};

template <size_t N> struct Table
{
    GPSModelEntry_S rows[N + 1];
    explicit Table(const RowDef (&defs)[N])
    {
        for (size_t i = 0; i < N; ++i)
        {
            rows[i].id = defs[i].id;
            rows[i].name = defs[i].name;
            for (int k = 0; k < GPS_MODEL_FLAGS; ++k)
                rows[i].flags[k] = 0;
            for (int f : defs[i].flags)
                rows[i].flags[f] = 1;
        }
        // The closing row ends every walk over the table. Its name is null, so a loop must test
        // the id before it compares names.
        rows[N].id = -1;
        rows[N].name = nullptr;
        for (int k = 0; k < GPS_MODEL_FLAGS; ++k)
            rows[N].flags[k] = 0;
        rows[N].flags[13] = 1;
    }
};

// Row order matters. MatchModel compares the first row only as a prefix, so it must hold the
// family's general name. Rows that share an id are alternative spellings of one model, and
// FindGPSModel returns the first of them: id 1 gives "MVX_5200X".
const RowDef kFamily5[] = {
    {0, "MVX", {13}},
    {1, "MVX_5200X", {3, 7, 13}},
    {1, "MVX5200X", {3, 7, 13}},
    {1, "MVX5200", {3, 7, 13}},
    {2, "KR-V5200XT", {3, 4, 5, 7, 8, 9, 10, 12, 13}},
    {3, "DN-V5200XT", {3, 4, 5, 7, 8, 9, 13}},
    {4, "DN-V5200EY2", {2, 3, 4, 5, 7, 10, 11, 13}},
    {5, "DN-V5200EY1", {2, 3, 4, 5, 7, 10, 11, 13}},
    {6, "DN-V5200EY", {2, 3, 4, 5, 7, 10, 11, 13}},
    {8, "DN-V5600SR", {2, 3, 7, 10, 13}},
    {9, "HK07", {2, 3, 7, 10, 13}},
    {7, "MVX_V5600", {3, 7, 13}},
    {7, "MVX5600", {3, 7, 13}},
    {10, "PL-V5400", {3, 5, 7, 12, 13}},
    {11, "PL-V5400P", {3, 4, 5, 7, 12, 13}},
    {12, "PL-V5400P1", {3, 4, 5, 7, 12, 13}},
    {13, "DN-V5800", {}},
    {21, "5200HS", {2, 3, 4, 5, 7, 10, 11, 13}},
    {22, "5200HU", {2, 3, 4, 5, 7, 8, 10, 11, 13}},
};

const RowDef kFamily3[] = {
    {0, "VNX", {13}},
    {1, "VNX_312PROs", {0, 3, 4, 5, 6, 7, 13}},
    {2, "VNX_312PROj", {2, 3, 4, 5, 6, 7, 13}},
    {3, "VNX_312PRO", {3, 4, 5, 7, 13}},
    {4, "VNX_312A+", {3, 7, 13}},
    {5, "ORB_312A+", {3, 7, 13}},
    {6, "VNX_318G", {2, 13}},
    {7, "VNX_436", {1, 3, 7, 13}},
    {8, "VNX_436Lite", {1, 3, 7, 13}},
    {9, "VNX_436LiteH", {1, 2, 3, 7, 13}},
    {10, "VNX_425", {1, 2, 3, 6, 7, 13}},
    {11, "VNX_427", {2, 3, 13}},
    {12, "VNX_430Lite", {0, 3, 4, 6, 7, 13}},
    {13, "VNX_430E", {0, 3, 4, 6, 7, 13}},
    {14, "VNX_430EH", {0, 2, 3, 4, 6, 7, 13}},
    {15, "VNX_390", {0, 3, 4, 6, 7, 13}},
    {20, "FJ-395", {2, 6, 7, 13}},
    {16, "VNX_HR-5L", {1, 3, 6, 7, 13}},
    {17, "VNX_411", {13}},
    {18, "VNX_411E", {0, 2, 3, 4, 6, 7, 13}},
    {19, "VNX_425C", {0, 2, 3, 4, 6, 7}},
};

const RowDef kFamily13[] = {
    {0, "WRM", {3, 7, 13}},
    {1, "WRMs", {0, 3, 4, 5, 6, 7, 13}},
};

const RowDef kFamily23[] = {
    {0, "VNX_318G", {2, 13}},
};

const RowDef kFamily22[] = {
    {0, "ORB", {13}},
    {1, "ORB_312A+", {3, 7, 13}},
};

// The row count is taken from the list itself, so a model added to a list needs no change here.
const Table<sizeof(kFamily5) / sizeof(RowDef)> g_table5(kFamily5);
const Table<sizeof(kFamily3) / sizeof(RowDef)> g_table3(kFamily3);
const Table<sizeof(kFamily13) / sizeof(RowDef)> g_table13(kFamily13);
const Table<sizeof(kFamily23) / sizeof(RowDef)> g_table23(kFamily23);
const Table<sizeof(kFamily22) / sizeof(RowDef)> g_table22(kFamily22);

} // namespace

// The rows belong to the static tables and must not be freed. An unknown family gives null, which
// callers have to test.
const GPSModelEntry_S* GetGPSModelTable(int family)
{
    switch (family)
    {
    case 3:
        return g_table3.rows;
    case 5:
        return g_table5.rows;
    case 13:
        return g_table13.rows;
    case 22:
        return g_table22.rows;
    case 23:
        return g_table23.rows;
    default:
        return nullptr;
    }
}

const GPSModelEntry_S* FindGPSModel(int family, int id)
{
    const GPSModelEntry_S* row = GetGPSModelTable(family);
    if (!row || id == -1)
        return nullptr;
    // The closing row's negative id stops the search, so an id that is not listed ends in null.
    for (; row->id >= 0; ++row)
        if (row->id == id)
            return row;
    return nullptr;
}

int GPSMemUsedPercent(int usedBytes, int flashSize)
{
    // Only whole blocks of 65536 bytes count, each with 65024 usable bytes. A flashSize of 4194304
    // is 64 blocks or 4161536 bytes, so 2080768 used bytes give 50. A size below one block leaves
    // no capacity and reports 100.
    double cap = double(flashSize / 65536) * 65024.0;
    if (cap <= 0)
        return 100;
    double q = double(usedBytes) * 100.0 / cap;
    // The fraction is cut off, except that anything above 99 already reads as full: 98.9 gives 98,
    // 99.0 gives 99 and 99.1 gives 100.
    return q > 99.0 ? 100 : int(q);
}

GPSDeviceInfo_S::GPSDeviceInfo_S()
{
    Reset();
}

void GPSDeviceInfo_S::Reset()
{
    text0.Empty();
    modelId = -1;
    firmware.Empty();
    modelName = L"";
    int0 = 0;
    text1.Empty();
    deviceName.Empty();
    comPort = -1;
    memUsedPercent = -1;
    for (int& v : unused)
        v = -1;
    memUsedBytes = -1;
    for (int& v : criteria)
        v = -1;
    for (unsigned char& o : options)
        o = 255;
    // This one option starts at 0, so the line must follow the loop that fills them all with 255.
    options[8] = 0;
    auxValue1 = auxValue2 = 0;
    for (GPSReading_S& r : readings)
    {
        r.number = 0;
        r.integer = 0;
    }
    logModes.Clear();
    listsValid = 0;
    // Zero counts are enough to empty both lists; the old entries stay in memory but
    // CopyEntryLists reads only up to the counts.
    datedCount = 0;
    dayCount = 0;
    logFormat = -1;
    unused2[0] = unused2[1] = -1;
    recordCount = -1;
    epoRange.Clear();
}

void GPSDeviceInfo_S::CopyFrom(const GPSDeviceInfo_S& o)
{
    if (&o == this)
        return;
    text0 = o.text0;
    modelId = o.modelId;
    firmware = o.firmware;
    modelName = o.modelName;
    int0 = o.int0;
    text1 = o.text1;
    deviceName = o.deviceName;
    comPort = o.comPort;
    memUsedPercent = o.memUsedPercent;
    for (int i = 0; i < 3; ++i)
        unused[i] = o.unused[i];
    memUsedBytes = o.memUsedBytes;
    for (int i = 0; i < N_CRITERIA; ++i)
        criteria[i] = o.criteria[i];
    for (int i = 0; i < N_OPTIONS; ++i)
        options[i] = o.options[i];
    auxValue1 = o.auxValue1;
    auxValue2 = o.auxValue2;
    for (int i = 0; i < 4; ++i)
        readings[i] = o.readings[i];
    logModes.CopyFrom(o.logModes);
    // Brings over listsValid and both counts along with the entries.
    CopyEntryLists(o);
    logFormat = o.logFormat;
    unused2[0] = o.unused2[0];
    unused2[1] = o.unused2[1];
    recordCount = o.recordCount;
    epoRange.CopyFrom(o.epoRange);
}

bool GPSDeviceInfo_S::AddDatedEntry(int timeLow, int timeHigh, int value)
{
    // A full list refuses the entry and stays unchanged, so the caller learns of the loss only
    // from the false result.
    if (datedCount >= MAX_DATED)
        return false;
    datedEntries[datedCount++] = {timeLow, timeHigh, value};
    return true;
}

bool GPSDeviceInfo_S::AddDayEntry(unsigned char days, unsigned char hour, unsigned char minute, int value)
{
    if (dayCount >= MAX_DAY)
        return false;
    dayEntries[dayCount++] = {days, hour, minute, value};
    return true;
}

void GPSDeviceInfo_S::CopyEntryLists(const GPSDeviceInfo_S& o)
{
    // Without this test a copy onto itself would zero the counts below and lose both lists.
    if (&o == this)
        return;
    datedCount = 0;
    dayCount = 0;
    listsValid = o.listsValid;
    for (int i = 0; i < o.datedCount; ++i)
        datedEntries[datedCount++] = o.datedEntries[i];
    for (int i = 0; i < o.dayCount; ++i)
        dayEntries[dayCount++] = o.dayEntries[i];
}
