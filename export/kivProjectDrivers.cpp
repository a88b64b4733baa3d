// Export drivers of a store project for GPX, NMEA, CSV, the track point file
// and PCX5.
#include <unordered_map>
#include <vector>

#include "kivExportText.h"
#include "kivGPXWriter.h"
#include "kivNMEAWriter.h"
#include "kivPointFileWriters.h"
#include "kivProjExport.h"
#include "kivGeo.h"
#include "kivProject.h"

namespace
{

// First view point of each waypoint of a line, built once per line.
class VPIndex_C
{
public:
    explicit VPIndex_C(const kivLine_C* line)
    {
        utList_C<kivVP_C> vps;
        if (line)
            line->GetVPList(vps);
        // emplace leaves an existing key alone, so the first view point in list order wins. If two
        // carry the fWPID 7, Find returns the earlier one.
        utListNode_S* pos = vps.GetHeadPosition();
        while (kivVP_C* vp = utList_C<kivVP_C>::GetNext(pos))
            m_first.emplace(vp->fWPID, vp);
    }
    kivVP_C* Find(const kivWayPoint_C* wp) const
    {
        if (m_first.empty())
            return nullptr;
        auto it = m_first.find(wp->GetID());
        return it == m_first.end() ? nullptr : it->second;
    }

private:
    std::unordered_map<uint32_t, kivVP_C*> m_first;
};

// Sorts a copy, so the caller's list keeps its order. An empty list is harmless, since
// kivSortLineArray returns at once for fewer than two entries.
std::vector<kivLine_C*> SortedLines(utList_C<kivLine_C>& list)
{
    std::vector<kivLine_C*> lines;
    utListNode_S* pos = list.GetHeadPosition();
    while (pos)
        lines.push_back(utList_C<kivLine_C>::GetNext(pos));
    kivSortLineArray(lines.data(), int(lines.size()));
    return lines;
}

// Null means no text: no definition, no POI or no value stored for this pair.
const wchar_t* ValueText(kivValD_C* def, const kivPOI_C* poi)
{
    if (!def || !poi)
        return nullptr;
    kivVal_C* val = def->FindPOIValue(poi);
    return val ? val->GetText() : nullptr;
}

// The line's waypoints that carry a GPS time, written as latitude,
// longitude, altitude and time.
template <class Writer> void WriteTimedPoints(kivLine_C* line, Writer& writer)
{
    // Passing false includes waypoints with a level below 0. The return inside the callback skips
    // one waypoint, not the rest of the line. In the point, y is latitude and x longitude, hence
    // the order of the arguments.
    kivForEachWaypoint(line, false,
                       [&](kivWayPoint_C* wp)
                       {
                           uint32_t high, low;
                           double speed;
                           if (!wp->GetGPSLog(high, low, speed))
                               return;
                           kivGeoPoint_C p = wp->GetGeoPoint();
                           writer.WritePoint(p.y, p.x, p.z, kivTimeCount(high, low));
                       });
}

} // namespace

// Lines go out in list order, without the sorting by start time that the other drivers do. Either
// list may be null or empty; the file is still saved.
bool ExportProjectGPX(kivProject_C*, const wchar_t* path, utList_C<kivLine_C>* lines, utList_C<kivPOI_C>* pois,
                      kivValD_C* descDef, kivValD_C* extDef, int headerKind, bool route, bool onlyShown,
                      int timeShiftMinutes)
{
    kivGPXWriter_C gpx(headerKind, timeShiftMinutes != 0);
    if (pois && !pois->IsEmpty())
    {
        utListNode_S* pos = pois->GetHeadPosition();
        while (kivPOI_C* poi = utList_C<kivPOI_C>::GetNext(pos))
        {
            kivGeoPoint_C p = poi->GetGeoPoint();
            // Positions outside the GPX ranges would make the file invalid.
            if (!p.IsValid())
                continue;
            uint64_t time = 0;
            uint32_t high, low;
            if (poi->GetTime(high, low))
                time = kivTimeCount(high, low);
            gpx.WriteWaypoint(poi->fName, p.y, p.x, poi->fAltitude, time, ValueText(descDef, poi),
                              ValueText(extDef, poi));
        }
    }
    if (lines && !lines->IsEmpty())
    {
        // The count has ten million steps per second, so 480 minutes become 288,000,000,000. The
        // cast comes first because a 32-bit product would overflow from 4 minutes on.
        int64_t shift = int64_t(timeShiftMinutes) * 60 * 10000000;
        utListNode_S* pos = lines->GetHeadPosition();
        while (kivLine_C* line = utList_C<kivLine_C>::GetNext(pos))
        {
            if (route)
                gpx.BeginRoute(line->fName);
            else
                gpx.BeginTrack(line->fName);
            VPIndex_C vps(line);
            kivForEachWaypoint(line, onlyShown,
                               [&](kivWayPoint_C* wp)
                               {
                                   kivGeoPoint_C p = wp->GetGeoPoint();
                                   if (!p.IsValid())
                                       return;
                                   const wchar_t* name = nullptr;
                                   const wchar_t* desc = nullptr;
                                   // The first view point of the waypoint supplies name and
                                   // description through its POI. Without one both stay null.
                                   if (kivVP_C* vp = vps.Find(wp))
                                   {
                                       if (kivPOI_C* poi = vp->GetPOI())
                                       {
                                           name = poi->fName;
                                           desc = ValueText(descDef, poi);
                                       }
                                   }
                                   uint64_t time = 0;
                                   uint32_t high, low;
                                   // Speed starts at 0 because a point without a GPS log is still
                                   // written here, unlike in WriteTimedPoints.
                                   double speed = 0;
                                   if (wp->GetGPSLog(high, low, speed))
                                       time = kivTimeCount(high, low);
                                   // A time of 0 stands for no time and must stay 0; shifted, it
                                   // would pass for a real one. The signed sum lets a negative
                                   // shift move the time back.
                                   if (time)
                                       time = uint64_t(int64_t(time) + shift);
                                   if (route)
                                       gpx.WriteRoutePoint(p.y, p.x, p.z, time, name, desc);
                                   else
                                       gpx.WriteTrackPoint(p.y, p.x, p.z, speed, time, name, desc, int(wp->fBPM));
                               });
            if (route)
                gpx.EndRoute();
            else
                gpx.EndTrack();
        }
    }
    return gpx.Save(path);
}

bool ExportProjectNMEA(kivProject_C*, const wchar_t* path, utList_C<kivLine_C>& list)
{
    // An empty list fails before Save is reached, so no file is written.
    if (list.IsEmpty())
        return false;
    kivNMEAWriter_C nmea;
    for (kivLine_C* line : SortedLines(list))
    {
        const kivWayPoint_C* prev = nullptr;
        kivForEachWaypoint(line, false,
                           [&](kivWayPoint_C* wp)
                           {
                               uint32_t high, low;
                               double speed;
                               kivGeoPoint_C p = wp->GetGeoPoint();
                               if (wp->GetGPSLog(high, low, speed))
                               {
                                   uint64_t time = kivTimeCount(high, low);
                                   double course = 0;
                                   // The course runs from the previous waypoint to this one, and
                                   // is 0 for the first of each line, as prev starts out null
                                   // there.
                                   if (prev)
                                   {
                                       kivGeoPoint_C q = prev->GetGeoPoint();
                                       course = kivGeoBearing(q.x, q.y, p.x, p.y);
                                   }
                                   nmea.WriteFix(p.y, p.x, p.z, speed, course, time);
                               }
                               // Set for waypoints without a GPS time as well, so the next course
                               // starts from the direct neighbour even if that one wrote no fix.
                               prev = wp;
                           });
    }
    return nmea.Save(path);
}

static bool CSVExport(const wchar_t* path, utList_C<kivLine_C>& list, int offsetMinutes, int layout)
{
    if (list.IsEmpty())
        return false;
    // This reorders the caller's own list, so track numbers, counted from 1, follow the start
    // times. A line that yields no rows still uses up a number.
    kivSortLineList(list);
    kivCSVWriter_C csv(layout, offsetMinutes);
    csv.Begin();
    int track = 0;
    utListNode_S* pos = list.GetHeadPosition();
    while (kivLine_C* line = utList_C<kivLine_C>::GetNext(pos))
    {
        ++track;
        VPIndex_C vps(line);
        std::vector<kivWayPoint_C*> wps;
        // Collected first because the heading of a row needs the waypoint after it.
        kivForEachWaypoint(line, false, [&](kivWayPoint_C* wp) { wps.push_back(wp); });
        double heading = 0;
        for (size_t i = 0; i < wps.size(); ++i)
        {
            kivWayPoint_C* wp = wps[i];
            kivGeoPoint_C p = wp->GetGeoPoint();
            // The last waypoint has no successor and keeps the heading before it: for A, B and C
            // the rows get A to B, B to C and again B to C. A single waypoint gets 0.
            if (i + 1 < wps.size())
            {
                kivGeoPoint_C q = wps[i + 1]->GetGeoPoint();
                heading = kivGeoBearing(p.x, p.y, q.x, q.y);
            }
            uint32_t high, low;
            double speed;
            if (!wp->GetGPSLog(high, low, speed))
                continue;
            uint64_t time = kivTimeCount(high, low);
            // The log object is used without a null check, which relies on GetGPSLog having
            // succeeded just above. Keep this order.
            kivGPSLog_C* log = wp->GetGPSLogObj();
            csv.WriteRow(track, 0, p.y, p.x, p.z, time, speed, heading, wp->fOrder, log->fGSensorX, log->fGSensorY,
                         log->fGSensorZ, vps.Find(wp) != nullptr);
        }
    }
    return csv.Save(path);
}

bool ExportProjectCSV(kivProject_C*, const wchar_t* path, utList_C<kivLine_C>& lines, int offsetMinutes)
{
    return CSVExport(path, lines, offsetMinutes, 0);
}

bool ExportProjectCSVRecords(kivProject_C*, const wchar_t* path, utList_C<kivLine_C>& lines, int offsetMinutes)
{
    return CSVExport(path, lines, offsetMinutes, 1);
}

bool ExportProjectPLT(kivProject_C*, const wchar_t* path, utList_C<kivLine_C>& list)
{
    if (list.IsEmpty())
        return false;
    kivTrackFileWriter_C plt;
    // Points of all lines follow one another in order of start time, with no call between lines to
    // mark a new one.
    for (kivLine_C* line : SortedLines(list))
        WriteTimedPoints(line, plt);
    return plt.Save(path);
}

bool ExportProjectPCX5(kivProject_C*, const wchar_t* path, utList_C<kivLine_C>& list)
{
    if (list.IsEmpty())
        return false;
    kivPCX5Writer_C pcx;
    for (kivLine_C* line : SortedLines(list))
    {
        // Opens the line's own track before its points; a line without timed points still gets
        // this call.
        pcx.BeginTrack(line->fName);
        WriteTimedPoints(line, pcx);
    }
    return pcx.Save(path);
}
