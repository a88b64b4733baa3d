/*
 * Turns the way points of one track line into graph points with elapsed seconds, metres and two
 * curve values, and sums up top speed, stopped time, ascent and descent. Photo notifications
 * choose the line or mark the data stale, and picks in the window are sent out through the same
 * center. BuildPointData first gathers time, speed, altitude and distance for the whole line, then
 * derives the points from them, and ListPhotos finally ties photos to those points.
 */
#include "PixtrelGraphWnd.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "NotifyCenter.h"
#include "PhotoManager.h"
#include "kivGeo.h"
#include "kivObj.h"
#include "kivProject.h"
#include "utList.h"

namespace
{
struct RawPoint
{
    // In units of 100 ns: 10000000 make a second.
    uint64_t time;
    // In km/h; dividing by 3.6 gives m/s.
    double speed;
    double altitude;
    // Distance from the start of the line, not from the previous point.
    double km;
};

// Thousandths of m/s2 at point i: from the previous point to the next one
// while the speed keeps rising or falling through i, else to i itself.
int Acceleration(const std::vector<RawPoint>& raw, size_t i)
{
    if (i == 0)
        return 0;
    size_t later = i;
    if (i + 1 < raw.size())
    {
        const double a = raw[i - 1].speed, b = raw[i].speed, c = raw[i + 1].speed;
        // With speeds 0, 18, 36 km/h one second apart, the middle point gets 36 / 3.6 / 2 * 1000 =
        // 5000. With 0, 18, 9 it is a peak, so only the first step counts: 18 / 3.6 / 1 * 1000 =
        // 5000.
        if ((a < b && b < c) || (a > b && b > c))
            later = i + 1;
    }
    const int64_t seconds = (int64_t)((raw[later].time - raw[i - 1].time) / 10000000ULL);
    // Points less than a second apart would divide by zero.
    if (seconds <= 0)
        return 0;
    return (int)((raw[later].speed - raw[i - 1].speed) / 3.6 / seconds * 1000);
}
} // namespace

CPixtrelGraphWnd::CPixtrelGraphWnd() : m_pProject(nullptr)
{
    m_nNotifyId = CNotifyCenter::GetPhotoInstance()->Register(&CPixtrelGraphWnd::OnPhotoNotify, this);
}

CPixtrelGraphWnd::~CPixtrelGraphWnd()
{
    // The center holds this object's pointer, so it must be unregistered before the window is
    // gone.
    CNotifyCenter::GetPhotoInstance()->Unregister(m_nNotifyId);
}

void CPixtrelGraphWnd::ShowFirstLine(kivProject_C* project)
{
    m_pProject = project;
    kivLine_C* first = nullptr;
    if (project != nullptr)
    {
        utList_C<kivLine_C> lines;
        project->GetLineList(lines, nullptr, true);
        for (utListNode_S* pos = lines.GetHeadPosition(); pos != NULL && first == nullptr;)
        {
            kivLine_C* line = utList_C<kivLine_C>::GetNext(pos);
            // Groups are passed over. With no project, or with groups only, first stays null and
            // SetLine is called with null.
            if (!line->IsGroup())
                first = line;
        }
        lines.RemoveAll();
    }
    SetLine(first, true);
}

void CPixtrelGraphWnd::OnPhotoNotify(int sender, int code, void* data, void* user)
{
    CPixtrelGraphWnd* self = static_cast<CPixtrelGraphWnd*>(user);
    // The window has already acted on what it sent itself, such as a line chosen in its list.
    if (sender == self->m_nNotifyId)
        return;
    switch (code)
    {
    case GN_PROJECT_OPENED:
    case GN_PROJECT_CHANGED:
        self->ShowFirstLine(static_cast<kivProject_C*>(data));
        break;
    case GN_DATA_CHANGED:
    case GN_PHOTOS_BOUND:
        self->m_bDataStale = true;
        // New photo bindings only mark the data stale; they ask for no repaint here.
        if (code == GN_DATA_CHANGED && self->GetSafeHwnd() != NULL)
            self->Invalidate(FALSE);
        break;
    case GN_LINE_SHOWN:
        self->SetLine(static_cast<kivLine_C*>(data), false);
        break;
    case GN_UNITS_CHANGED:
        // Without data the formatter's present unit is kept and only m_nUnit is brought in line
        // with it.
        if (data != nullptr)
            CUnitFormatter::Instance().m_distanceUnit = *static_cast<const int*>(data);
        self->m_nUnit = CUnitFormatter::Instance().m_distanceUnit == CUnitFormatter::Kilometres ? 0 : 1;
        // Curve values are stored already converted, so a new unit needs them rebuilt, not just
        // redrawn.
        self->m_bDataStale = true;
        if (self->GetSafeHwnd() != NULL)
            self->Invalidate(FALSE);
        break;
    }
}

void CPixtrelGraphWnd::FillLineList()
{
    if (m_pLineList == nullptr || m_pLineList->GetSafeHwnd() == NULL)
        return;
    m_pLineList->ResetContent();
    // Checked after ResetContent, so a closed project leaves an empty list.
    if (m_pProject == nullptr)
        return;
    utList_C<kivLine_C> lines;
    m_pProject->GetLineList(lines, nullptr, true);
    for (utListNode_S* pos = lines.GetHeadPosition(); pos != NULL;)
    {
        kivLine_C* line = utList_C<kivLine_C>::GetNext(pos);
        if (line->IsGroup())
            continue;
        const int item = m_pLineList->AddString(line->GetName());
        // OnLineListChanged reads the line back from here.
        m_pLineList->SetItemData(item, (DWORD_PTR)line);
        if (line == m_pLine)
            m_pLineList->SetCurSel(item);
    }
    lines.RemoveAll();
}

void CPixtrelGraphWnd::OnLineListChanged()
{
    if (m_pLineList == nullptr || m_pLineList->GetCurSel() < 0)
        return;
    kivLine_C* line = (kivLine_C*)m_pLineList->GetItemData(m_pLineList->GetCurSel());
    // Sent under the own id, which OnPhotoNotify ignores, so the line is set here directly.
    CNotifyCenter::GetPhotoInstance()->Notify(m_nNotifyId, GN_LINE_SHOWN, line);
    SetLine(line, false);
}

void CPixtrelGraphWnd::OnPointPicked(kivWayPoint_C* wp, int)
{
    // A null pick is passed on as well; only the position below needs a real point.
    CNotifyCenter::GetPhotoInstance()->Notify(m_nNotifyId, GN_WAYPOINT_PICKED, wp);
    if (wp == nullptr)
        return;
    // Longitude first. The array lives on the stack, so a receiver must copy the values during the
    // call.
    double lonLat[2] = {wp->GetGeoPoint().x, wp->GetGeoPoint().y};
    CNotifyCenter::GetPhotoInstance()->Notify(m_nNotifyId, GN_POSITION_PICKED, lonLat);
}

void CPixtrelGraphWnd::ListPhotos()
{
    std::unordered_map<const kivWayPoint_C*, int> indexOf;
    // Finds a photo's point without scanning the line for each photo. If a way point occurs twice,
    // emplace keeps the first index.
    for (int i = 0; i < (int)m_Points.size(); i++)
        indexOf.emplace(m_Points[i].wp, i);
    for (CPhoto* photo = CPhotoManager::GetInstance()->GetFirstPhoto(); photo != nullptr; photo = photo->m_next)
    {
        const auto it = indexOf.find(photo->GetTrackPoint());
        // Photos without a point on this line are left out.
        if (it == indexOf.end())
            continue;
        const GraphPoint_S& p = m_Points[it->second];
        m_Photos.push_back(
            GraphPhoto_S{photo, p.wp, nullptr, p.seconds, p.metres, it->second, {p.value[0], p.value[1]}, {}});
    }
}

void CPixtrelGraphWnd::BuildPointData()
{
    m_Points.clear();
    m_Photos.clear();
    // Reset before the early return, so an empty line shows zeros and not the last line's totals.
    m_dMaxSpeed = m_dStoppedTime = m_dTotalAscent = m_dTotalDescent = 0;
    std::vector<kivWayPoint_C*> wps;
    if (m_pLine != nullptr)
        m_pLine->GetWPList(wps, -1);
    if (wps.empty())
        return;

    std::vector<RawPoint> raw(wps.size());
    uint64_t time = 0;
    for (kivWayPoint_C* wp : wps)
    {
        uint32_t h, l;
        double s;
        // The first logged time becomes the start. Points before it get that same time, and a line
        // without any log has 0 throughout.
        if (wp->GetGPSLog(h, l, s))
        {
            time = ((uint64_t)h << 32) | l;
            break;
        }
    }
    const uint64_t start = time;
    // A run of slow points counts as stopped once a second one extends it.
    int slowCount = 0;
    uint64_t slowFirst = 0, slowLast = 0;
    double km = 0;
    for (size_t i = 0; i < wps.size(); i++)
    {
        uint32_t h, l;
        double speed = 0;
        if (wps[i]->GetGPSLog(h, l, speed))
            time = std::max(start, ((uint64_t)h << 32) | l);
        // Speeds outside 0 to 3000 become 0, which also makes the point a slow one below.
        if (speed < 0 || speed > 3000)
            speed = 0;
        m_dMaxSpeed = std::max(m_dMaxSpeed, speed);
        const kivGeoPoint_C geo = wps[i]->GetGeoPoint();
        if (i > 0)
        {
            const kivGeoPoint_C prev = wps[i - 1]->GetGeoPoint();
            km += kivGeoDistance(prev.x, prev.y, geo.x, geo.y);
            const uint64_t gap = time - raw[i - 1].time;
            if (gap > 60 * 10000000ULL && slowCount < 2)
                m_dStoppedTime += (double)(gap / 10000000ULL);
        }
        if (speed <= 1)
        {
            if (slowCount++ == 0)
                slowFirst = time;
            slowLast = time;
        }
        else
        {
            // Slow points at 100, 130 and 160 s followed by a fast one add 60 s: the span ends at
            // the last slow point.
            if (slowCount >= 2)
                m_dStoppedTime += (double)((slowLast - slowFirst) / 10000000ULL);
            slowCount = 0;
        }
        raw[i] = RawPoint{time, speed, geo.z, km};
    }
    // A run that lasts to the end of the line has no fast point to close it.
    if (slowCount >= 2)
        m_dStoppedTime += (double)((slowLast - slowFirst) / 10000000ULL);

    const bool imperial = m_nUnit != 0;
    double turn = raw[0].altitude;
    int direction = 0;
    m_Points.resize(wps.size());
    for (size_t i = 0; i < wps.size(); i++)
    {
        GraphPoint_S& p = m_Points[i];
        p.seconds = (int)((raw[i].time - start) / 10000000ULL);
        p.metres = (int)(raw[i].km * 1000);
        p.wp = wps[i];
        // The two ends are always key points; the others become key only where the altitude turns.
        p.key = (i == 0 || i + 1 == wps.size()) ? 1 : 0;
        // Ascent and descent count a climb or drop beyond 9 from the last turn.
        const double alt = raw[i].altitude;
        // Altitudes 100, 105, 112, 115, 108, 102 give an ascent of 12 + 3 and a descent of 13. The
        // 105 and 108 are within 9 of the last turn and add nothing. The point at 102 becomes key,
        // as the change of direction is noticed there and not at the top.
        if (alt - turn > 9)
        {
            if (direction < 0)
                p.key = 1;
            m_dTotalAscent += alt - turn;
            turn = alt;
            direction = 1;
        }
        else if (turn - alt > 9)
        {
            if (direction > 0)
                p.key = 1;
            m_dTotalDescent += turn - alt;
            turn = alt;
            direction = -1;
        }
        else if ((direction > 0 && alt > turn) || (direction < 0 && alt < turn))
        {
            if (direction > 0)
                m_dTotalAscent += alt - turn;
            else
                m_dTotalDescent += turn - alt;
            turn = alt;
        }
        for (int c = 0; c < 2; c++)
        {
            int v = 0;
            // An id not listed leaves the value at 0. Only speed and altitude follow the unit;
            // distance stays in metres.
            switch (m_Curves[c].id)
            {
            case 1:
                v = (int)(imperial ? raw[i].speed * CUnitFormatter::MilesPerKm : raw[i].speed);
                break;
            case 2:
                // Compared in metres before conversion; anything lower is drawn as 0.
                v = alt < -500 ? 0 : (int)(imperial ? alt * CUnitFormatter::FeetPerMetre : alt);
                break;
            case 3:
                v = p.metres;
                break;
            case 4:
                v = p.seconds;
                break;
            case 5:
                // Looks at the next point too, which is why raw is filled completely in a pass of
                // its own.
                v = Acceleration(raw, i);
                break;
            }
            p.value[c] = v;
        }
    }
    // Copies seconds, metres and curve values out of m_Points, so it has to run after they are
    // final.
    ListPhotos();
}
