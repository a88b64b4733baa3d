// Shared records of the device link: progress block, result and status
// codes, model tables and the device-information record.
#pragma once

#include <stdint.h>
#include <stddef.h>
#include <basetsd.h>

#include "utStringA.h"
#include "utString.h"
#include "DevLogMode.h"

// Result codes of every device operation.
enum GPSResult_E
{
    GPS_OK = 0,
    GPS_ERR_CONNECT = 1,
    GPS_ERR_WRITE = 2,
    GPS_ERR_READ = 3,
    GPS_ERR_PROJECT = 10,
    GPS_ERR_TEMPFILE = 11,
    GPS_CANCELLED = 12,
    GPS_NO_DATA = 13,
    GPS_NO_DEVICE = 14,
    GPS_ERR_EPO_FETCH = 15,
    GPS_ERR_EPO_UPLOAD = 16,
    GPS_ERR_DEST_LIST = 17,
    GPS_UNSUPPORTED = 18,
};

// Progress status codes; the callers turn them into texts.
enum GPSStatus_E
{
    GPS_ST_FIRMWARE = 101,
    GPS_ST_LOG_ENTRY = 102,
    GPS_ST_LOG_SECTOR = 103,
    GPS_ST_CREATE_LINE = 104,
    GPS_ST_SCAN_PORT = 105,
    GPS_ST_READ_LOG = 106,
    GPS_ST_READ_STATUS = 107,
    GPS_ST_CLEAR_LOG = 108,
    GPS_ST_CONFIGURE = 109,
    GPS_ST_TEXT = 110,
    GPS_ST_INIT = 111,
    GPS_ST_LOG_BYTES = 112,
    GPS_ST_HOT_START = 113,
    GPS_ST_UPLOAD_DEST = 114,
};

// callback(percent, userData, status, ...) returns 0 to ask the running step to stop.
typedef unsigned char (*GPSProgressFn)(int percent, INT_PTR userData, int status, ...);

struct GPSProgress_S
{
    int low; // 100: no range opened yet
    int high;
    GPSProgressFn callback;
    INT_PTR userData;

    void Reset() { low = 100; }
    void SetRange(int a, int b);
    // Tells the callback, when there is one; its answer is not asked for.
    void Report(int percent, int status)
    {
        if (callback)
            callback(percent, userData, status);
    }
    // Closes the range at its top.
    void Finish(int status)
    {
        low = high;
        Report(high, status);
    }
    void Set(GPSProgressFn fn, INT_PTR data, int a, int b);
};

enum
{
    GPS_MODEL_FLAGS = 16
};

struct GPSModelEntry_S
{
    int id; // -1 ends a table
    const char* name;
    unsigned char flags[GPS_MODEL_FLAGS];
};

// The family's table (first row: the name prefix row), or null.
const GPSModelEntry_S* GetGPSModelTable(int family);
const GPSModelEntry_S* FindGPSModel(int family, int id);
inline bool HasFlag(const GPSModelEntry_S* row, int flag)
{
    return row && row->flags[flag] == 1;
}

struct GPSDatedEntry_S
{
    int timeLow;
    int timeHigh;
    int value;
    int64_t Time() const { return int64_t((uint64_t(uint32_t(timeHigh)) << 32) | uint32_t(timeLow)); }
};

struct GPSDayEntry_S
{
    unsigned char days; // bits 0..6
    unsigned char hour;
    unsigned char minute;
    int value;
};

struct GPSReading_S
{
    double number;
    int integer;
};

struct GPSDeviceInfo_S
{
    enum
    {
        MAX_DATED = 3,
        MAX_DAY = 21,
        N_CRITERIA = 12,
        N_OPTIONS = 24
    };

    utStringA_C text0;
    int modelId;
    utStringA_C firmware;
    utString_C modelName;
    int int0;
    utStringA_C text1;
    utStringA_C deviceName;
    int comPort;
    int memUsedPercent;
    int unused[3];
    int memUsedBytes;
    int criteria[N_CRITERIA];
    unsigned char options[N_OPTIONS];
    int auxValue1, auxValue2;
    GPSReading_S readings[4];
    DevLogModeList_S logModes;
    unsigned char listsValid;
    int datedCount;
    GPSDatedEntry_S datedEntries[MAX_DATED];
    int dayCount;
    GPSDayEntry_S dayEntries[MAX_DAY];
    int logFormat;
    int unused2[2];
    int recordCount;
    DevTimeRange_S epoRange;

    GPSDeviceInfo_S();
    GPSDeviceInfo_S(const GPSDeviceInfo_S&) = delete;
    GPSDeviceInfo_S& operator=(const GPSDeviceInfo_S&) = delete;

    void Reset();
    void CopyFrom(const GPSDeviceInfo_S& other);
    bool AddDatedEntry(int timeLow, int timeHigh, int value);
    bool AddDayEntry(unsigned char days, unsigned char hour, unsigned char minute, int value);
    void CopyEntryLists(const GPSDeviceInfo_S& other);
    void ClearEntryLists()
    {
        datedCount = 0;
        dayCount = 0;
    }
};

// Used memory in percent of a flash whose 64 KiB sectors hold 65024 data bytes each.
int GPSMemUsedPercent(int usedBytes, int flashSize);
