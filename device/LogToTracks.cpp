// Decoded log points into lines, waypoints and marked places of a store
// project: a new line at every time gap (or long, far step), points of
// interest for the points the user marked on the logger.
#include "GPSCtrl.h"

#include <stdio.h>
#include <wchar.h>

#include <string>
#include <vector>

#include "GPSLogPoint.h"
#include "DevLogMode.h"
#include "icSys/sys.h"
#include "kivObj.h"
#include "kivGeo.h"
#include "kivProject.h"

// Returns null, with lineCount unchanged, when an argument is missing or the line can't be
// created. A style that can't be made is no failure: the line just stays without one.
kivLine_C* AddLogTrack(kivProject_C* project, kivType_C* lineType, const wchar_t* name, const utTime_C& time,
                       int& lineCount)
{
    if (!project || !lineType || !name)
        return nullptr;
    kivLine_C* line = kivLine_C::CreateLine(project, name, lineType, nullptr, nullptr);
    if (!line)
        return nullptr;
    if (kivVStyle_C* style = kivVStyle_C::CreateObjStyle(project, line))
    {
        uint8_t c[4] = {0, 0, 0, 255};
        // The count before this line picks the colour, so lines made one after another ask for
        // successive default colours.
        kivGetDefaultColor(lineCount, c);
        style->SetWidth(5, false);
        style->SetPattern(0, false);
        style->SetFColor(c[0], c[1], c[2], c[3]);
        style->Update();
    }
    line->SetTime(time.fHigh, time.fLow);
    ++lineCount;
    return line;
}

// Every value goes into the rows as they are first written: no second
// write of the waypoint or of its log.
static kivLogWP_S LogWayPoint(const kivGeoPoint_C& point, const utTime_C& time, double speed, double s1, double s2,
                              double s3, double s4, int order, int gX, int gY, int gZ)
{
    kivLogWP_S w;
    w.pos = kivPoint_C(-1, -1);
    w.geo = point;
    w.temperature = s1;
    w.mbar = s2;
    w.bpm = s3;
    w.rpm = s4;
    w.order = order;
    w.time1 = time.fHigh;
    w.time2 = time.fLow;
    w.speed = speed;
    // The raw values are in 1/256 steps: 256 becomes 1.0 and -128 becomes -0.5.
    w.gx = gX / 256.0;
    w.gy = gY / 256.0;
    w.gz = gZ / 256.0;
    return w;
}

kivWayPoint_C* AddLogTrackPoint(kivProject_C* project, kivLine_C* line, const kivGeoPoint_C& point,
                                const utTime_C& time, double speed, double s1, double s2, double s3, double s4,
                                int order, int gX, int gY, int gZ)
{
    if (!project || !line)
        return nullptr;
    kivLogWP_S w = LogWayPoint(point, time, speed, s1, s2, s3, s4, order, gX, gY, gZ);
    // A run of one, written at once, for callers that need the waypoint straight away.
    kivWayPoint_C* wp = nullptr;
    kivWayPoint_C::AppendWPsWithLog(project, line, &w, 1, &wp);
    return wp;
}

namespace
{

// Points of the current line on their way into the store: appended in runs,
// so that each waypoint's row is written once, already linked to the next.
class PendingPoints
{
public:
    explicit PendingPoints(kivProject_C* project) : m_project(project) {}
    // The run's waypoints into the line; the last one made, or null.
    kivWayPoint_C* Flush(kivLine_C* line)
    {
        // Null for an empty run, so a caller can't take a waypoint of an earlier run for a new
        // one.
        if (m_points.empty())
            return nullptr;
        // One slot per pending point in the same order, which makes the last slot the point added
        // last.
        m_made.resize(m_points.size());
        kivWayPoint_C::AppendWPsWithLog(m_project, line, m_points.data(), (int)m_points.size(), m_made.data());
        m_points.clear();
        return m_made.back();
    }
    void Add(kivLine_C* line, const kivLogWP_S& p)
    {
        // The full run is written before the new point is added: the 4097th call stores the first
        // 4096. So at least one point is pending after every Add, and a Flush right after it
        // returns that point's waypoint.
        if (m_points.size() >= kRun)
            Flush(line);
        m_points.push_back(p);
    }

private:
    static constexpr size_t kRun = 4096;
    kivProject_C* m_project;
    // The points don't record which line they belong to, so the run must be flushed before the
    // caller changes to another line.
    std::vector<kivLogWP_S> m_points;
    std::vector<kivWayPoint_C*> m_made;
};

} // namespace

// Returns null when the project, the name or the project's place type is missing, or when the
// place can't be created. A null time leaves the place without one.
kivPOI_C* AddLogPOI(kivProject_C* project, const wchar_t* name, kivWayPoint_C* waypoint, const kivGeoPoint_C& point,
                    const utTime_C* time)
{
    if (!project || !name)
        return nullptr;
    // The type comes from the project that receives the place, not from
    // whatever project happens to be open.
    kivType_C* type = project->GetPlaceMarkType();
    if (!type)
        return nullptr;
    kivPOI_C* poi = kivPOI_C::CreatePOI(project, name, type, kivPoint_C(-1, -1), point, nullptr, false);
    if (!poi)
        return nullptr;
    if (kivVStyle_C* style = kivVStyle_C::CreateObjStyle(project, poi))
    {
        style->SetIconName(L"push_to_log.png");
        style->Update();
    }
    if (time)
        poi->SetTime(time->fHigh, time->fLow);
    // Ties the place to its waypoint and that waypoint's line. Places without a waypoint stand
    // alone.
    if (waypoint)
        kivVP_C::CreateVP(project, L"", nullptr, waypoint->GetLine(), poi, waypoint, nullptr);
    return poi;
}

// Made only for the points that become places, not for each of the
// hundreds of thousands of a full log.
static std::wstring PoiLabel(const GPSLogPoint_S& p)
{
    wchar_t label[128];
    swprintf(label, 128, L"Lat:%f, Lon:%f, Ele:%f", p.lat, p.lon, double(p.ele));
    return label;
}

void RemoveLogLines(utList_C<kivLine_C>& lines)
{
    // Each line leaves the list before it is deleted, so the list ends empty and never holds a
    // deleted line.
    while (kivLine_C* line = lines.RemoveHead())
        line->DeleteLine(true);
}

void RemoveLogPOIs(utList_C<kivPOI_C>& pois)
{
    while (kivPOI_C* poi = pois.RemoveHead())
        poi->DeletePOI();
}

// Lines are split by time and distance here, not by the newTrack mark. GPS_NO_DATA means no
// points, or none that passed the filter; a line that can't be made gives GPS_ERR_PROJECT and a
// callback answering 0 gives GPS_CANCELLED. The last parameter is not used.
int CGPSCtrl::LogToTracks(kivProject_C* project, kivType_C* lineType, CGPSLogPointArray& points,
                          const utStringA_C& prefix, utList_C<kivLine_C>& lines, int gap, int)
{
    utList_C<kivLine_C> existing;
    // Just the number of lines is wanted: the colours continue after those already in the project.
    int lineCount = project ? project->GetLineList(existing, nullptr, true) : 0;
    existing.RemoveAll();
    int count = points.GetCount();
    if (count == 0)
        return GPS_NO_DATA;

    // Times are counted in units of 100 nanoseconds.
    const int64_t kSecond = 10000000;
    kivLine_C* line = nullptr;
    int64_t prevTime = 0;
    float prevLat = 0, prevLon = 0;
    int used = 0;
    // Far enough below any percentage that the first check for a 5 percent step succeeds.
    int lastReported = -1000;
    int result = 0;
    int low = progress.low, high = progress.high;
    utString_C wprefix(prefix.GetText());
    PendingPoints pending(project);

    for (int j = 0; j < count && result == 0; ++j)
    {
        const GPSLogPoint_S& p = points.GetAt(j);
        // Points without a time or with a negative speed are passed over and don't count as used.
        if (p.utcTime == 0 || p.speed < 0)
            continue;
        utTime_C t;
        t.SetUnixTime(p.utcTime, p.millisecond);
        int64_t now = int64_t(t.GetCount());
        int64_t d = now - prevTime;
        // A step back of less than a second is dropped as jitter, while a longer one starts a new
        // line below: 0.4 seconds back loses the point, 2 seconds back splits the track.
        if (line && d < 0 && d > -kSecond)
            continue;

        ++used;
        // For a range of 20 to 80 and 1000 points, the 500th gives 20 + 500 * 60 / 1000 = 50. The
        // product is taken in 64 bits because a long log could overflow an int.
        int pct = low + int(int64_t(j + 1) * (high - low) / count);
        if (pct > high - 1)
            pct = high - 1;

        kivGeoPoint_C geo(p.lon, p.lat, p.ele);
        // Points of type 2 become places of their own: they open no line and leave prevTime and
        // the previous position alone.
        if (p.type != 2)
        {
            bool start = !line || d < 0;
            // The gap is in seconds and must be exceeded: with 300, a step of exactly 300 seconds
            // stays on the line and 301 starts a new one.
            if (!start && gap > 0)
                start = d > int64_t(gap) * kSecond;
            // Without a gap, more than 5 hours splits in any case, and more than 20 minutes splits
            // only if the position also moved by at least 1.0 in the measure of kivGeoDistance.
            if (!start && gap <= 0)
            {
                if (d > 18000 * kSecond)
                    start = true;
                else if (d > 1200 * kSecond)
                    start = kivGeoDistance(prevLon, prevLat, float(p.lon), float(p.lat)) >= 1.0;
            }
            if (start)
            {
                // The old line gets its pending points before its levels are computed; otherwise
                // its tail would be left out, or end up on the new line.
                if (line)
                {
                    pending.Flush(line);
                    kivLine_C::ComputeWPLevels(line, 0);
                }
                int y = 0, mo = 0, dd = 0, h = -1, mi = -1, s = 0;
                // If the conversion fails the fields are put back to fixed values, and the name
                // becomes "Track0/00/00_-1:-1".
                if (!DevUnixToLocalFields(p.utcTime, y, mo, dd, h, mi, s))
                {
                    y = mo = dd = 0;
                    h = mi = -1;
                }
                wchar_t name[256];
                if (prefix.GetLength() == 0)
                    swprintf(name, 256, L"Track%d/%02d/%02d_%02d:%02d", y, mo, dd, h, mi);
                else
                    swprintf(name, 256, L"%ls%d/%02d/%02d_%02d:%02d", wprefix.GetText(), y, mo, dd, h, mi);
                line = AddLogTrack(project, lineType, name, t, lineCount);
                if (!line)
                {
                    result = GPS_ERR_PROJECT;
                    break;
                }
                // The list is also what the clean-up after an error or a cancel works from.
                lines.AddTail(line);
                if (progress.callback)
                {
                    // Counts as a report, so the 5 percent check below doesn't repeat it for the
                    // same point.
                    lastReported = pct;
                    if (!progress.callback(pct, progress.userData, GPS_ST_CREATE_LINE, lineCount))
                    {
                        result = GPS_CANCELLED;
                        break;
                    }
                }
            }
        }
        // The line may still be null here, when only type 2 points have come so far. The run is
        // empty then, and Flush returns before it uses the line.
        if (progress.callback && pct - lastReported >= 5)
        {
            // The callback finds every point before this one in the store.
            pending.Flush(line);
            lastReported = pct;
            if (!progress.callback(pct, progress.userData, GPS_ST_CREATE_LINE, lineCount))
            {
                result = GPS_CANCELLED;
                break;
            }
        }
        if (p.type == 2)
        {
            AddLogPOI(project, PoiLabel(p).c_str(), nullptr, geo, &t);
            continue;
        }
        // A fix of 2 or more is stored as a negative order, 3 as -3; lower values give 0.
        int order = p.fix >= 2 ? -int(p.fix) : 0;
        pending.Add(line, LogWayPoint(geo, t, p.speed, 0, 0, 0, 0, order, p.gX, p.gY, p.gZ));
        // The place needs a waypoint that exists, so the run is written early, and Flush returns
        // the one for this very point.
        if (p.type == 1)
            AddLogPOI(project, PoiLabel(p).c_str(), pending.Flush(line), geo, &t);
        prevTime = now;
        prevLat = float(p.lat);
        prevLon = float(p.lon);
    }

    if (result == 0 && used == 0)
        return GPS_NO_DATA;
    if (result != 0)
    {
        // Deletes everything in the list, including lines the caller had in it on entry. Points
        // still pending are dropped unwritten.
        RemoveLogLines(lines);
        return result;
    }
    if (line)
    {
        // The last line has no successor to finish it, so it is done here.
        pending.Flush(line);
        kivLine_C::ComputeWPLevels(line, 0);
    }
    return 0;
}

// Same pattern as the names in LogToTracks, but in UTC rather than local time.
static std::wstring UtcTrackName(int64_t utcTime)
{
    int y = 0, mo = 0, d = 0, h = -1, mi = -1, s = 0;
    if (!DevUnixToUtcFields(utcTime, y, mo, d, h, mi, s))
    {
        y = mo = d = 0;
        h = mi = -1;
    }
    wchar_t name[64];
    swprintf(name, 64, L"Track%d/%02d/%02d_%02d:%02d", y, mo, d, h, mi);
    return name;
}

// The simpler way in: new lines start only at the newTrack mark, each point is written at once,
// and there is no progress or cancelling.
int LogPointsToTracks(kivProject_C* project, kivType_C* lineType, CGPSLogPointArray& points, utList_C<kivLine_C>& lines)
{
    utList_C<kivLine_C> existing;
    int lineCount = project ? project->GetLineList(existing, nullptr, true) : 0;
    existing.RemoveAll();
    kivLine_C* line = nullptr;
    int used = 0;
    for (int j = 0; j < points.GetCount(); ++j)
    {
        const GPSLogPoint_S& p = points.GetAt(j);
        // Speeds over 1000 are passed over here as well, which LogToTracks doesn't do.
        if (p.utcTime == 0 || p.speed < 0 || p.speed > 1000)
            continue;
        ++used;
        utTime_C t;
        t.SetUnixTime(p.utcTime, p.millisecond);
        kivGeoPoint_C geo(p.lon, p.lat, p.ele);
        if (p.type == 2)
        {
            AddLogPOI(project, PoiLabel(p).c_str(), nullptr, geo, &t);
            continue;
        }
        if (!line || p.newTrack)
        {
            if (line)
                kivLine_C::ComputeWPLevels(line, 0);
            // A name carried by the point wins; an empty one counts as none.
            std::wstring name = p.name && *p.name ? std::wstring(p.name) : UtcTrackName(p.utcTime);
            line = AddLogTrack(project, lineType, name.c_str(), t, lineCount);
            if (!line)
            {
                RemoveLogLines(lines);
                return GPS_ERR_PROJECT;
            }
            lines.AddTail(line);
        }
        // The sensors are reordered to fit the parameters: 2 is stored as temperature, 3 as mbar,
        // 0 as bpm and 1 as rpm.
        kivWayPoint_C* wp = AddLogTrackPoint(project, line, geo, t, p.speed, p.sensor[2], p.sensor[3], p.sensor[0],
                                             p.sensor[1], 0, 0, 0, 0);
        if (p.type == 1)
            AddLogPOI(project, PoiLabel(p).c_str(), wp, geo, &t);
    }
    if (used == 0)
        return GPS_NO_DATA;
    if (line)
        kivLine_C::ComputeWPLevels(line, 0);
    return 0;
}
