// One decoded log point and the growable array that carries the points from
// a decoder to the conversion into store lines.
#pragma once

#include <stdint.h>

struct GPSLogPoint_S
{
    int32_t type; // 0 track point, 1 marked track point, 2 point of interest only
    int32_t newTrack;
    uint32_t fix;    // 0 no fix; else the logger's fix bits (or 1 = valid)
    int64_t utcTime; // seconds since 1970 UTC; 0 = no time
    double lat;
    double lon;
    float ele;
    float speed; // km/h; negative marks an unusable point
    float heading;
    float sensor[4];
    char tag;
    uint16_t millisecond;
    int16_t gX, gY, gZ;
    int16_t aux;
    const wchar_t* name;
    const wchar_t* trackName;
    const wchar_t* comment;
    const wchar_t* desc;

    GPSLogPoint_S();
    GPSLogPoint_S(const GPSLogPoint_S& other) = default;
    GPSLogPoint_S& operator=(const GPSLogPoint_S& other);

    void Clear();
    void InitTrackPoint(int64_t time, double latitude, double longitude, double elevation, double spd, bool marked,
                        const wchar_t* pointName, const wchar_t* pointComment);
    void InitWaypoint(const wchar_t* pointName, double latitude, double longitude, double elevation, int16_t value,
                      int64_t time, const wchar_t* pointComment);
    void InitTrackStart(const wchar_t* name, int number);
    void SetName(const wchar_t* text);
    void SetTrackName(const wchar_t* text);
    void SetComment(const wchar_t* text);
    void SetDesc(const wchar_t* text);

    bool HasFix() const { return fix != 0; }
    bool IsPositionValid() const { return lat >= -90 && lat <= 90 && lon >= -180 && lon <= 180; }
    bool IsTimeInRange(int64_t start, int64_t end) const
    {
        return start < utcTime && (end <= 0 || utcTime < end) && utcTime != 4294967295LL;
    }
    bool IsValid(int64_t start, int64_t end) const
    {
        return HasFix() && IsPositionValid() && IsTimeInRange(start, end);
    }
};

class CGPSLogPointArray
{
public:
    enum
    {
        GROW_STEP = 8192
    };

    explicit CGPSLogPointArray(bool filter);
    ~CGPSLogPointArray();
    CGPSLogPointArray(const CGPSLogPointArray&) = delete;
    CGPSLogPointArray& operator=(const CGPSLogPointArray&) = delete;

    void Append(const GPSLogPoint_S& point);
    void AddPoint(GPSLogPoint_S& point, bool marked, bool poi, bool newTrack);
    // Slot 0 for an index out of range.
    GPSLogPoint_S& GetAt(int index);
    const GPSLogPoint_S& GetAt(int index) const;
    int GetCount() const { return m_count; }
    int GetCapacity() const { return m_capacity; }
    void RemoveAll() { m_count = 0; }
    int64_t GetWindowStart() const { return m_windowStart; }
    int64_t GetWindowEnd() const { return m_windowEnd; }
    // Address room for slots points, so that growing to that many moves no
    // point; the capacity still grows 8192 slots at a time. False when the
    // room cannot be had; the array then stays as it was.
    bool Reserve(int slots);
    // Slots after growing from capacity: 8192 more, linearly; equal to
    // capacity when the count would pass INT_MAX.
    static int NextCapacity(int capacity);

private:
    enum
    {
        FIRST_ROOM = 64 * GROW_STEP // address room taken at first, about 60 MiB
    };
    bool Grow();
    bool MoveTo(int room, int need);
    void TouchAhead();

    bool m_filter;
    int m_count;
    int m_capacity;
    int64_t m_windowStart;
    int64_t m_windowEnd;
    GPSLogPoint_S* m_items; // the start of m_room reserved slots, m_capacity committed
    int m_room;
    int m_touched;        // slots whose memory has been touched
    GPSLogPoint_S m_none; // handed out when there is no storage at all
};
