#include "GPSLogPoint.h"

#include <stdlib.h>
#include <string.h>
#include <limits.h>
#include <time.h>
#include <new>
#include <algorithm>

#include <windows.h>

#include "kivStringPool.h"
#include "DevLogMode.h"

namespace
{

// Texts of every point live here for the life of the process.
kivStringPool_C* g_pointTexts = nullptr;

kivStringPool_C* PointTexts()
{
    static kivStringPool_C* pool = (g_pointTexts = new kivStringPool_C(4096));
    return pool;
}

const wchar_t* Intern(const wchar_t* text)
{
    return PointTexts()->Intern(text);
}

} // namespace

GPSLogPoint_S::GPSLogPoint_S()
{
    PointTexts();
    Clear();
}

GPSLogPoint_S& GPSLogPoint_S::operator=(const GPSLogPoint_S& other)
{
    if (this != &other)
        memcpy((void*)this, (const void*)&other, sizeof(*this));
    return *this;
}

void GPSLogPoint_S::Clear()
{
    memset((void*)this, 0, sizeof(*this));
}

void GPSLogPoint_S::InitTrackPoint(int64_t time, double latitude, double longitude, double elevation, double spd,
                                   bool marked, const wchar_t* pointName, const wchar_t* pointComment)
{
    type = marked ? 1 : 0;
    utcTime = time;
    lat = latitude;
    lon = longitude;
    ele = float(elevation);
    speed = float(spd);
    if (pointName)
        name = Intern(pointName);
    if (pointComment)
        comment = Intern(pointComment);
}

void GPSLogPoint_S::InitWaypoint(const wchar_t* pointName, double latitude, double longitude, double elevation,
                                 int16_t value, int64_t time, const wchar_t* pointComment)
{
    type = 2;
    lat = latitude;
    lon = longitude;
    ele = float(elevation);
    aux = value;
    utcTime = time;
    if (pointName)
        name = Intern(pointName);
    if (pointComment)
        comment = Intern(pointComment);
}

void GPSLogPoint_S::InitTrackStart(const wchar_t* text, int number)
{
    newTrack = number ? number : 1;
    if (text)
        trackName = Intern(text);
}

void GPSLogPoint_S::SetName(const wchar_t* text)
{
    if (text)
        name = Intern(text);
}
void GPSLogPoint_S::SetTrackName(const wchar_t* text)
{
    if (text)
        trackName = Intern(text);
}
void GPSLogPoint_S::SetComment(const wchar_t* text)
{
    if (text)
        comment = Intern(text);
}
void GPSLogPoint_S::SetDesc(const wchar_t* text)
{
    if (text)
        desc = Intern(text);
}

CGPSLogPointArray::CGPSLogPointArray(bool filter)
    : m_filter(filter), m_count(0), m_capacity(0), m_windowStart(0), m_windowEnd(0), m_items(nullptr), m_room(0),
      m_touched(0)
{
    DevLocalFieldsToUnix(2000, 1, 1, 0, 0, 0, m_windowStart);
    m_windowEnd = filter ? int64_t(_time64(nullptr)) + 864000 : 0;
    Grow();
}

CGPSLogPointArray::~CGPSLogPointArray()
{
    if (m_items)
        VirtualFree(m_items, 0, MEM_RELEASE);
}

int CGPSLogPointArray::NextCapacity(int capacity)
{
    return capacity > INT_MAX - GROW_STEP ? capacity : capacity + GROW_STEP;
}

// Each step commits 8192 more zero-filled slots at the end of address room
// kept for the array, so the points already held are not copied; only when
// the room runs out do they move, into room twice as large.
bool CGPSLogPointArray::Grow()
{
    if (m_count < m_capacity)
        return true;
    const int slots = NextCapacity(m_capacity);
    if (slots == m_capacity)
        return false;
    if (slots > m_room && !MoveTo(m_room > INT_MAX / 2 ? INT_MAX : (std::max)(2 * m_room, (int)FIRST_ROOM), slots))
        return false;
    if (!VirtualAlloc(m_items, size_t(slots) * sizeof(GPSLogPoint_S), MEM_COMMIT, PAGE_READWRITE))
        return false;
    m_capacity = slots;
    return true;
}

bool CGPSLogPointArray::Reserve(int slots)
{
    return slots <= m_room || MoveTo(slots, slots);
}

// New address room of room slots (need at least), with the current capacity
// committed and the points copied over; false leaves the array as it was.
bool CGPSLogPointArray::MoveTo(int room, int need)
{
    if (room < need)
        room = need;
    void* fresh = VirtualAlloc(nullptr, size_t(room) * sizeof(GPSLogPoint_S), MEM_RESERVE, PAGE_NOACCESS);
    if (!fresh && room > need)
        fresh = VirtualAlloc(nullptr, size_t(room = need) * sizeof(GPSLogPoint_S), MEM_RESERVE, PAGE_NOACCESS);
    if (!fresh)
        return false;
    if (m_capacity > 0 && !VirtualAlloc(fresh, size_t(m_capacity) * sizeof(GPSLogPoint_S), MEM_COMMIT, PAGE_READWRITE))
    {
        VirtualFree(fresh, 0, MEM_RELEASE);
        return false;
    }
    GPSLogPoint_S* items = static_cast<GPSLogPoint_S*>(fresh);
    if (m_items)
    {
        memcpy((void*)items, (const void*)m_items, size_t(m_count) * sizeof(GPSLogPoint_S));
        VirtualFree(m_items, 0, MEM_RELEASE);
    }
    m_items = items;
    m_room = room;
    m_touched = m_count;
    return true;
}

// The fresh slots are first touched a mebibyte at a time ahead of the points
// copied in: page faults taken in one run cost far less than the same faults
// spread among the decoding. The slots are zero and unused; zero is written.
void CGPSLogPointArray::TouchAhead()
{
    const int step = int((1u << 20) / sizeof(GPSLogPoint_S));
    int to = m_capacity - m_touched > step ? m_touched + step : m_capacity;
    volatile unsigned char* p = reinterpret_cast<unsigned char*>(m_items + m_touched);
    size_t bytes = size_t(to - m_touched) * sizeof(GPSLogPoint_S);
    for (size_t i = 0; i < bytes; i += 4096)
        p[i] = 0;
    m_touched = to;
}

void CGPSLogPointArray::Append(const GPSLogPoint_S& point)
{
    if (m_filter && !point.IsValid(m_windowStart, m_windowEnd))
        return;
    if (!Grow())
        return;
    if (m_count >= m_touched)
        TouchAhead();
    memcpy((void*)&m_items[m_count], (const void*)&point, sizeof(GPSLogPoint_S));
    ++m_count;
}

void CGPSLogPointArray::AddPoint(GPSLogPoint_S& point, bool marked, bool poi, bool newTrack)
{
    if (marked)
        point.type = 1;
    if (poi)
        point.type = 2;
    if (newTrack)
        point.newTrack = 1;
    Append(point);
}

GPSLogPoint_S& CGPSLogPointArray::GetAt(int index)
{
    if (m_capacity == 0)
        return m_none;
    if (index < 0 || index >= m_count)
        index = 0;
    return m_items[index];
}

const GPSLogPoint_S& CGPSLogPointArray::GetAt(int index) const
{
    return const_cast<CGPSLogPointArray*>(this)->GetAt(index);
}
