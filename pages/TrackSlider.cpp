// The trip play dialog's time slider.
#include "TrackSlider.h"

#include "NotifyCenter.h"
#include "SportTrack.h"
#include "TrackPoints.h"
#include "kivObj.h"

#include <vector>

namespace
{
void IgnoreNotify(int, int, void*, void*) {}

// Joins the two halves of a 64-bit time: high 1 and low 0 give 4294967296. The cast must come
// before the shift, as shifting a 32-bit value by 32 is undefined.
ULONGLONG Join(uint32_t high, uint32_t low)
{
    return ((ULONGLONG)high << 32) | low;
}
} // namespace

CTrackSlider::CTrackSlider()
    : m_pTrack(nullptr), m_pLine(nullptr), m_nStart(0), m_nEnd(0), m_nDuration(0), m_pLabel(nullptr)
{
    // A listener that does nothing: the announcements carry an id of their own.
    m_nSenderId = CNotifyCenter::GetInstance()->Register(&IgnoreNotify, this);
}

CTrackSlider::~CTrackSlider()
{
    CNotifyCenter::GetInstance()->Unregister(m_nSenderId);
}

void CTrackSlider::SetTrackLine(kivLine_C* line)
{
    m_pLine = line;
    if (line == nullptr)
    {
        m_pTrack = nullptr;
        return;
    }
    // The line may be a trip's track line or its index line, so the second lookup runs only when
    // the first finds nothing.
    m_pTrack = FindTrackByTrackLine(line);
    if (m_pTrack == nullptr)
        m_pTrack = FindTrackByIndexLine(line);
    uint32_t high = 0, low = 0;
    if (line->GetTime(high, low))
        m_nStart = Join(high, low);
    if (line->GetEndTime(high, low))
        m_nEnd = Join(high, low);
    m_nDuration = (LONGLONG)(m_nEnd - m_nStart);
}

// Rounds differently from TimeAt: with a duration of 1999, position 1000 gives 1000 here, while
// TimeAt adds the full 1999 to the start.
LONGLONG CTrackSlider::GetElapsedAtPos()
{
    if (m_pLine == nullptr)
        return 0;
    // Division first: a span under 1000 units gives 0 at every position.
    return (LONGLONG)GetPos() * (m_nDuration / 1000);
}

ULONGLONG CTrackSlider::TimeAt(int position) const
{
    return m_nStart + (ULONGLONG)(m_nDuration * position / 1000);
}

// The end is shown for one step before the rewind. With maximum 1000, position 995 and step 10,
// the first call stops at 1000 and answers true; the next sets 0 and answers false.
bool CTrackSlider::Step(int step)
{
    int pos = GetPos();
    int max = GetRangeMax();
    if (pos == max)
    {
        SetPos(0);
        return false;
    }
    SetPos(pos + step < max ? pos + step : max);
    return true;
}

// The times must ascend. Whatever is at hi or beyond is later than t, and lo moves only to times
// before t. For 10, 20, 30 and t = 25, lo becomes 1, then hi becomes 2, and 1 is returned. A t
// before the first time also gives 0.
int CTrackSlider::FindPointAtTime(const ULONGLONG* times, int count, ULONGLONG t)
{
    int lo = 0, hi = count;
    while (hi > lo + 1)
    {
        int mid = (lo + hi) / 2;
        if (times[mid] == t)
            return mid;
        if (times[mid] > t)
            hi = mid;
        else
            lo = mid;
    }
    return lo;
}

void CTrackSlider::OnPositionChanged()
{
    if (m_pLine == nullptr || m_pTrack == nullptr)
        return;
    int pos = GetPos();
    pos = pos < 0 ? 0 : (pos > 1000 ? 1000 : pos);
    ULONGLONG t = TimeAt(pos);
    int count = 0;
    TrackPoint* points = m_pTrack->GetPoints(count);
    if (points == nullptr || count == 0)
        return;
    // The times are gathered afresh on each move, so the cost grows with the number of points.
    std::vector<ULONGLONG> times((size_t)count);
    for (int i = 0; i < count; ++i)
    {
        uint32_t high = 0, low = 0;
        double speed = 0;
        points[i].waypoint->GetGPSLog(high, low, speed);
        times[(size_t)i] = Join(high, low);
    }
    TrackPointInfo info = {};
    m_pTrack->GetPointInfo(info, FindPointAtTime(times.data(), count, t));
    if (info.waypoint == nullptr)
        return;
    // The listeners get the address of this pointer, and the record is a local, so neither may be
    // kept after the call.
    TrackPointInfo* record = &info;
    CNotifyCenter::GetInstance()->Notify(m_nSenderId, NC_WAYPOINT_SELECTED, &record);
    NotifyLatLon_S where = {info.latitude, info.longitude};
    CNotifyCenter::GetInstance()->Notify(m_nSenderId, NC_LOCATION_PICKED, &where);
}

void CTrackSlider::UpdateTimeLabel()
{
    if (m_pLabel == nullptr || m_pLabel->GetSafeHwnd() == NULL)
        return;
    CString text;
    FormatDuration(GetElapsedAtPos(), text);
    m_pLabel->SetWindowText(text);
}
