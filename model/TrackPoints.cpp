#include "TrackPoints.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <type_traits>
#include <vector>

#include "Customer.h"
#include "SportDataMgr.h"
#include "SportDate.h"
#include "SportObj.h"
#include "SportTrack.h"
#include "kivGeo.h"
#include "kivObj.h"

namespace
{
const double kAnchorSpacing = 0.2; // km, straight from the previous anchor
const double kMaxGrade = 20.0;
const double kVisitRadius = 0.3; // km
const int kMinVisitMinutes = 15;

uint64_t LogTime(uint32_t high, uint32_t low)
{
    return ((uint64_t)high << 32) | low;
}

static_assert(std::is_trivially_copyable<TrackPoint>::value, "records are zeroed and reused as raw memory");

// A record array carries its capacity in front of its first record.
struct ArrayHead
{
    size_t capacity;
    size_t pad; // keeps the records 16-byte aligned
};

// The largest array freed last is kept for the next build: a long trip's
// records are built several times in a row (filters, statistics), and the
// first touches of fresh memory cost more than the build itself.
std::mutex g_spareLock;
ArrayHead* g_spare = nullptr;
const size_t kSpareMin = 4096; // records; smaller arrays are freed at once

ArrayHead* HeadOf(TrackPoint* points)
{
    return reinterpret_cast<ArrayHead*>(points) - 1;
}

// n zeroed records.
TrackPoint* AllocPoints(size_t n)
{
    ArrayHead* head = nullptr;
    {
        std::lock_guard<std::mutex> lock(g_spareLock);
        if (g_spare && g_spare->capacity >= n)
            std::swap(head, g_spare);
    }
    if (!head)
    {
        head = static_cast<ArrayHead*>(malloc(sizeof(ArrayHead) + n * sizeof(TrackPoint)));
        if (!head)
            return nullptr;
        head->capacity = n;
    }
    TrackPoint* points = reinterpret_cast<TrackPoint*>(head + 1);
    memset(static_cast<void*>(points), 0, n * sizeof(TrackPoint));
    return points;
}
// The waypoints' positions with their latitudes' sines and cosines worked
// out once: every point takes part in two distances of the build, each of
// which would compute both again. The same distances, bit for bit, as
// kivGeoPointDistance.
class Places
{
public:
    explicit Places(const std::vector<kivWayPoint_C*>& wps) : m_places(wps.size())
    {
        for (size_t i = 0; i < wps.size(); ++i)
        {
            const kivWayPoint_C* wp = wps[i];
            Place_S& p = m_places[i];
            p.valid = wp->GetGeoPoint().IsValid();
            p.lon = wp->fLongitude;
            if (p.valid)
                p.lat = kivGeoLatOf(wp->fLatitude);
        }
    }

    double Distance(int i, int k) const
    {
        const Place_S& p = m_places[i];
        const Place_S& q = m_places[k];
        if (!p.valid || !q.valid)
            return 0.0;
        return kivGeoDistance(p.lon, p.lat, q.lon, q.lat);
    }

private:
    struct Place_S
    {
        bool valid;
        double lon;
        kivGeoLat_S lat;
    };
    std::vector<Place_S> m_places;
};

} // namespace

TrackPoint* BuildTrackPoints(kivLine_C* line, int& count)
{
    count = 0;
    std::vector<kivWayPoint_C*> wps;
    if (line)
        line->GetWPList(wps, -1);
    int n = (int)wps.size();
    if (n == 0)
        return nullptr;
    TrackPoint* pts = AllocPoints(n);
    if (!pts)
        return nullptr;
    const Places places(wps);

    // A leading waypoint without a log takes the first logged time, so that
    // elapsed times start at 0.
    uint64_t time = 0;
    double speed = 0;
    for (kivWayPoint_C* wp : wps)
    {
        uint32_t h, l;
        double s;
        if (wp->GetGPSLog(h, l, s))
        {
            time = LogTime(h, l);
            break;
        }
    }
    uint64_t time0 = time;
    for (int i = 0; i < n; ++i)
    {
        TrackPoint& p = pts[i];
        kivWayPoint_C* wp = wps[i];
        uint32_t h, l;
        double s;
        if (wp->GetGPSLog(h, l, s))
        {
            time = LogTime(h, l);
            speed = s;
        }
        if (i == 0)
            time0 = time;
        p.waypoint = wp;
        p.elapsed = i == 0 ? 0 : (LONGLONG)(time - time0);
        p.speed = speed;
        p.altitude = wp->fAltitude < 0 ? 0 : wp->fAltitude;
        p.distance = i == 0 ? 0 : pts[i - 1].distance + places.Distance(i - 1, i);
    }

    // Smoothing segments end where the line is more than 0.2 km (straight)
    // from the previous anchor, and at the last record.
    int a = 0;
    for (int i = 1; i < n; ++i)
    {
        pts[i].anchor = 0;
        double d = places.Distance(a, i);
        if (d <= kAnchorSpacing && i != n - 1)
            continue;
        double sum = 0;
        int cnt = 0;
        for (int k = a; k < i; ++k)
        {
            if (pts[k].altitude > -200)
            {
                sum += pts[k].altitude;
                ++cnt;
            }
        }
        double h = cnt ? sum / cnt : pts[a].smoothAltitude;
        double g = 0;
        if (a != 0)
        {
            g = (h - pts[a].smoothAltitude) * 100.0 / ((pts[i].distance - pts[a].distance) * 1000.0);
            if (g > kMaxGrade || g < -kMaxGrade)
                g = 0;
        }
        for (int k = a; k <= i; ++k)
        {
            pts[k].smoothAltitude = h;
            pts[k].grade = g;
        }
        a = i;
        pts[i].anchor = 1;
    }

    for (int i = 1; i < n; ++i)
    {
        double diff = pts[i].smoothAltitude - pts[i - 1].smoothAltitude;
        pts[i].ascent = pts[i - 1].ascent + (diff > 0 ? diff : 0);
        pts[i].descent = pts[i - 1].descent + (diff < 0 ? -diff : 0);
    }
    for (int i = 0; i + 1 < n; ++i)
        pts[i].gap = pts[i + 1].elapsed - pts[i].elapsed > kGapLimit ? 1 : 0;
    count = n;
    return pts;
}

void FreeTrackPoints(TrackPoint* points)
{
    if (!points)
        return;
    ArrayHead* head = HeadOf(points);
    if (head->capacity >= kSpareMin)
    {
        std::lock_guard<std::mutex> lock(g_spareLock);
        if (!g_spare || g_spare->capacity < head->capacity)
            std::swap(head, g_spare);
    }
    free(head);
}

size_t ReleaseSpareTrackPoints()
{
    ArrayHead* spare = nullptr;
    {
        std::lock_guard<std::mutex> lock(g_spareLock);
        std::swap(spare, g_spare);
    }
    size_t records = spare ? spare->capacity : 0;
    free(spare);
    return records;
}

void FormatDuration(LONGLONG count, CString& text)
{
    LONGLONG hours = count / 36000000000LL;
    LONGLONG rest = count - hours * 36000000000LL;
    LONGLONG minutes = rest / 600000000LL;
    LONGLONG seconds = (rest - minutes * 600000000LL) / 10000000LL;
    text.Format(L"%dhr %.2dmin %.2dsec", (int)hours, (int)minutes, (int)seconds);
}

// ---------------------------------------------------------------------------
// The trip's point cache

void CSportTrack::DropPoints()
{
    FreeTrackPoints(m_pPoints);
    m_pPoints = nullptr;
    m_nPointCount = 0;
}

int CSportTrack::GetPointCount()
{
    if (m_nPointCount > 0)
        return m_nPointCount;
    kivLine_C* line = GetTrackLine();
    if (!line)
        return 0;
    DropPoints();
    m_pPoints = BuildTrackPoints(line, m_nPointCount);
    return m_nPointCount;
}

TrackPoint* CSportTrack::ReloadPoints()
{
    DropPoints();
    if (kivLine_C* line = GetTrackLine())
        m_pPoints = BuildTrackPoints(line, m_nPointCount);
    return m_pPoints;
}

TrackPoint* CSportTrack::GetPoints(int& count)
{
    count = 0;
    kivLine_C* line = GetTrackLine();
    if (!line)
        return nullptr;
    if (!m_pPoints)
        m_pPoints = BuildTrackPoints(line, m_nPointCount);
    count = m_nPointCount;
    return m_pPoints;
}

void CSportTrack::GetPointInfo(TrackPointInfo& info, int index)
{
    if (index < 0 || index > m_nPointCount - 1)
    {
        info.waypoint = nullptr;
        return;
    }
    int count = 0;
    TrackPoint* pts = GetPoints(count);
    if (!pts || index >= count)
    {
        info.waypoint = nullptr;
        return;
    }
    const TrackPoint& p = pts[index];
    kivWayPoint_C* wp = p.waypoint;
    info.waypoint = wp;
    info.gap = p.gap;
    info.longitude = wp->fLongitude;
    info.latitude = wp->fLatitude;
    info.altitude = wp->fAltitude;
    info.distance = p.distance;
    uint32_t h = 0, l = 0, h0 = 0, l0 = 0;
    double speed = 0, s0 = 0;
    wp->GetGPSLog(h, l, speed);
    pts[0].waypoint->GetGPSLog(h0, l0, s0);
    info.time.dwHighDateTime = h;
    info.time.dwLowDateTime = l;
    info.speed = speed;
    if (speed > 0)
        info.pace = (LONGLONG)(36000000000.0 / speed);
    info.elapsed = (LONGLONG)(LogTime(h, l) - LogTime(h0, l0));
}

// ---------------------------------------------------------------------------
// Customer visits

utList_C<CCustomerVisit>& CSportTrack::FindCustomerVisits()
{
    utListNode_S* pos = m_Visits.GetHeadPosition();
    while (pos)
        delete utList_C<CCustomerVisit>::GetNext(pos);
    m_Visits.RemoveAll();

    kivLine_C* line = GetTrackLine();
    if (!line)
        return m_Visits;
    kivGeoRect_C box;
    // A line along a meridian or a parallel has a box without area; it is
    // still the line's box.
    line->GetBoundingBox(box);
    if (!box.GetMin().IsValid() || !box.GetMax().IsValid())
        return m_Visits;
    int n = 0;
    TrackPoint* pts = BuildTrackPoints(line, n);
    utList_C<CCustomer> customers;
    // The search box grows by a quarter of its size, which is less than the
    // visit radius for a short or straight trip: widen it by the radius first
    // so that no customer within reach is left out.
    {
        const double kKmPerDegreeMin = 110.0; // a little under the real value: errs wide
        double dy = kVisitRadius / kKmPerDegreeMin;
        double lat = std::max(std::fabs(box.min.y), std::fabs(box.max.y)) + dy;
        double c = std::cos(std::min(lat, 89.0) * 3.14159265358979323846 / 180.0);
        double dx = std::min(180.0, dy / c);
        box.SetBox(box.min.x - dx, box.min.y - dy, box.max.x + dx, box.max.y + dy);
    }
    CSportDataMgr::GetInstance()->FindCustomersNearTrack(box, customers);

    auto timeOf = [&](int i)
    {
        uint32_t h = 0, l = 0;
        double s;
        pts[i].waypoint->GetGPSLog(h, l, s);
        FILETIME t;
        t.dwHighDateTime = h;
        t.dwLowDateTime = l;
        return t;
    };
    pos = customers.GetHeadPosition();
    while (pos)
    {
        CCustomer* customer = utList_C<CCustomer>::GetNext(pos);
        if (!customer)
            continue;
        double lon = 0, lat = 0;
        if (kivPOI_C* poi = customer->GetPOI())
        {
            lon = poi->fRealLong;
            lat = poi->fRealLati;
        }
        int run = -1;
        for (int i = 0; i < n; ++i)
        {
            kivWayPoint_C* wp = pts[i].waypoint;
            double d = kivGeoDistance(lon, lat, wp->fLongitude, wp->fLatitude);
            int closeAt = -1;
            if (d < kVisitRadius)
            {
                if (run < 0)
                    run = i;
                if (i == n - 1)
                    closeAt = i;
            }
            else if (run >= 0)
            {
                closeAt = i;
            }
            if (closeAt < 0)
                continue;
            FILETIME start = timeOf(run), end = timeOf(closeAt);
            int hours = 0, minutes = 0, seconds = 0;
            SplitTimeSpan(start, end, hours, minutes, seconds);
            if (hours * 60 + minutes > kMinVisitMinutes)
            {
                CCustomerVisit* visit = new CCustomerVisit;
                visit->customer = customer;
                visit->start = start;
                visit->end = end;
                m_Visits.AddTail(visit);
            }
            run = -1;
        }
    }
    FreeTrackPoints(pts);
    return m_Visits;
}
