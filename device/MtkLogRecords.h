// Full log records of protocol A loggers (every logged field kept), the
// smaller filtered point type, and their CSV and text exports.
#pragma once

#include <windows.h> // first: LoadImage is a macro of it
#include <stdint.h>
#include <stdio.h>
#include <string>

#include "MtkLogDecoder.h"
#include "utList.h"

class CFile;
class kivProject_C;
class kivType_C;
class kivLine_C;

struct MtkSatellite_S
{
    uint32_t id; // low byte the id, 0x100 in use
    int16_t elevation, azimuth, snr;
};

enum
{
    RCR_T = 0x1,
    RCR_S = 0x2,
    RCR_D = 0x4,
    RCR_B = 0x8
};

struct MtkLogRecord_S
{
    uint32_t time;
    uint16_t fix;
    double lat, lon;
    float height, speed, heading;
    uint16_t dsta;
    float dage;
    uint16_t pdop, hdop, vdop; // hundredths
    uint16_t satCounts;        // low byte in view, high byte in use
    uint16_t satCount;
    MtkSatellite_S* sats;
    uint16_t reason;
    uint16_t millisecond;
    double distance;
    int16_t gX, gY, gZ;
    uint8_t skip;

    MtkLogRecord_S();
    MtkLogRecord_S(const MtkLogRecord_S& other);
    MtkLogRecord_S& operator=(const MtkLogRecord_S& other);
    ~MtkLogRecord_S();
    void Clear();
    // Only ever grows the list; new entries are zeroed.
    bool ResizeSatellites(int n);

    // 8-bit texts for the CSV writer; each has a wide twin with the same text
    // (the reason's twin also names bits 0x10, 0x20 and 0x40).
    bool FormatUtc(std::string& date, std::string& time) const;
    bool FormatUtcW(std::wstring& date, std::wstring& time) const;
    bool FormatLocal(int minutes, std::string& date, std::string& time) const;
    bool FormatLocalW(int minutes, std::wstring& date, std::wstring& time) const;
    std::string FormatReason() const;
    std::wstring FormatReasonW() const;
    const char* FormatFix() const;
    const wchar_t* FormatFixW() const;
    void FormatLatLon(std::string& lat, std::string& ns, std::string& lon, std::string& ew) const;
    void FormatLatLonW(std::wstring& lat, std::wstring& ns, std::wstring& lon, std::wstring& ew) const;
    std::string FormatSatCount() const;
    std::wstring FormatSatCountW() const;
    std::string FormatSatellites(bool elevation, bool azimuth, bool snr, bool withId = true) const;
    std::wstring FormatSatellitesW(bool elevation, bool azimuth, bool snr, bool withId = true) const;
};

class CMtkLogRecordArray
{
public:
    enum
    {
        GROW_STEP = 8192
    };
    CMtkLogRecordArray();
    ~CMtkLogRecordArray();
    CMtkLogRecordArray(const CMtkLogRecordArray&) = delete;
    CMtkLogRecordArray& operator=(const CMtkLogRecordArray&) = delete;

    bool Add(const MtkLogRecord_S& record);
    MtkLogRecord_S& GetAt(int index); // item 0 for an index out of range
    int GetCount() const { return m_count; }
    int GetCapacity() const { return m_capacity; }
    // Every record of a memory image with all its fields; 0 for an empty file.
    int LoadImage(CFile& image);

    bool WriteCsv(FILE* f, const LogFormat_S& selection, int minutes, bool leaveOutSkipped);
    void WriteCsvHeader(FILE* f, const LogFormat_S& selection);
    void WriteCsvLine(FILE* f, int number, const MtkLogRecord_S& r, const LogFormat_S& selection, int minutes);
    bool WriteText(FILE* f);
    void ClassifyMotion();
    // One line per motion segment of the text export; false when nothing was
    // made or the store refused a line (the lines made are then removed).
    bool ToTracks(kivProject_C* project, kivType_C* lineType, utList_C<kivLine_C>& lines);
    bool ToTracksByGap(kivProject_C* project, kivType_C* lineType, utList_C<kivLine_C>& lines, int minutes);

private:
    template <class OnSegment, class OnRecord> bool WalkSegments(OnSegment onSegment, OnRecord onRecord);

    int m_count;
    int m_capacity;
    MtkLogRecord_S* m_items;
};

struct GPSLogPointLite_S
{
    int64_t time;
    uint32_t fix;
    double lat, lon;
    float height, speed;
    int32_t pdop, hdop, vdop;
    int32_t marked;
    uint16_t millisecond;
    int16_t gX, gY, gZ;
    uint8_t flag1, flag2;

    bool operator==(const GPSLogPointLite_S& o) const
    {
        return time == o.time && millisecond == o.millisecond && lat == o.lat && lon == o.lon && height == o.height &&
               speed == o.speed && marked == o.marked;
    }
};

class CGPSLogPointLiteArray
{
public:
    enum
    {
        GROW_STEP = 8192
    };
    CGPSLogPointLiteArray();
    ~CGPSLogPointLiteArray();
    CGPSLogPointLiteArray(const CGPSLogPointLiteArray&) = delete;
    CGPSLogPointLiteArray& operator=(const CGPSLogPointLiteArray&) = delete;

    // False when the point is filtered out (no fix, bad position, time outside
    // the window). The stored copy takes its two byte flags from this call.
    bool Add(const GPSLogPointLite_S& point, uint8_t flag1 = 0, uint8_t flag2 = 0);
    GPSLogPointLite_S& GetAt(int index);
    int GetCount() const { return m_count; }
    int64_t GetWindowStart() const { return m_start; }
    int64_t GetWindowEnd() const { return m_end; }

private:
    int m_count, m_capacity;
    GPSLogPointLite_S* m_items;
    int64_t m_start, m_end;
};
