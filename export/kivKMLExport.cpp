/*
 * Writes projects as KML through a kivKMLWriter_C, in three ways: a whole project, the selection
 * held by kivProjExportKML_C, and a waypoint export for given lines that can be limited to ranges.
 * Each way writes the styles first, then placemarks and tracks that refer to them by id, and ends
 * with Save, whose result it returns. WayPointsExport does the work for both the full and the
 * range form; the set of included waypoints is what tells them apart.
 */
#include "kivKMLExport.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>
#include <unordered_set>

#include "kivExportText.h"
#include "kivProjExportHtml.h"
#include "kivProject.h"

namespace
{

const wchar_t kWaypointIcon[] = L"http://maps.google.com/mapfiles/kml/shapes/placemark_square.png";
const wchar_t kTrackPointIcon[] = L"http://maps.google.com/mapfiles/kml/pushpin/ylw-pushpin.png";

// The object ID keeps ids distinct when styles share a name or have none: "Road" with ID 12 gives
// "Road_12", a null name gives "_12".
std::wstring StyleId(const kivVStyle_C* style)
{
    utString_C id;
    id.Format(L"%s_%d", style->fName ? style->fName : L"", int(style->GetID()));
    return id.GetText();
}

// Builds the reference from the same StyleId that WriteStyles uses for the definition, so the two
// must change together. An object without a style gives an empty string.
std::wstring StyleUrl(const kivObj_C* obj)
{
    kivVStyle_C* style = obj->GetVStyle();
    return style ? L"#" + StyleId(style) : std::wstring();
}

// A null project writes no styles. A style with neither icon nor line settings still gets its
// empty element, so that references to its id have a target.
void WriteStyles(kivKMLWriter_C& kml, kivProject_C* project, const wchar_t* iconFolder, bool icons)
{
    utList_C<kivVStyle_C> styles;
    if (project)
        project->GetStyleList(styles);
    utListNode_S* pos = styles.GetHeadPosition();
    while (kivVStyle_C* style = utList_C<kivVStyle_C>::GetNext(pos))
    {
        kml.BeginStyle(StyleId(style).c_str());
        if (icons && style->fVSIconName && *style->fVSIconName)
        {
            utString_C href;
            href.Format(L"%s/%s", iconFolder ? iconFolder : L"", style->fVSIconName);
            kml.WriteIconStyle(href.GetText(), 0.70);
        }
        if (style->fVSFColor != 0 || style->fVSWidth > 0)
            kml.WriteLineStyle(kivKMLWriter_C::ColorText(style->fVSFColor).c_str(), style->fVSWidth);
        kml.EndStyle();
    }
}

// A POI without a valid position is left out altogether. filter limits the photos in the
// description; null keeps them all.
void WritePOIPlacemark(kivKMLWriter_C& kml, const kivPOI_C* poi, const wchar_t* photoFolder,
                       const utList_C<kivFileD_C>* filter)
{
    kivGeoPoint_C p = poi->GetGeoPoint();
    if (!p.IsValid())
        return;
    utString_C desc;
    WritePOIDescHtml(poi, desc, photoFolder, filter);
    kml.WritePlacemark(poi->fName, StyleUrl(poi).c_str(), desc.GetText(), p.x, p.y, poi->fAltitude, 6000, 45, 0);
}

void WriteTracks(kivKMLWriter_C& kml, utList_C<kivLine_C>& lines)
{
    kml.BeginFolder(L"Tracks");
    utListNode_S* pos = lines.GetHeadPosition();
    while (kivLine_C* line = utList_C<kivLine_C>::GetNext(pos))
    {
        // A line without waypoints gets no track, but the folder is written even if no line
        // remains.
        if (!line->GetFirstWP())
            continue;
        kml.BeginTrack(line->fName, StyleUrl(line).c_str(), nullptr);
        kivForEachWaypoint(line, false,
                           [&](kivWayPoint_C* wp)
                           {
                               kivGeoPoint_C p = wp->GetGeoPoint();
                               if (p.IsValid())
                                   kml.AddCoordinate(p.x, p.y, p.z);
                           });
        kml.EndTrack();
    }
    kml.EndFolder();
}

// "Time: %d/%02d/%02d %02d:%02d:%02d \nSpeed: %f" of the local time and the
// speed, formatted here: the general formatter costs more than the rest of
// a placemark, and this text is written once per point.
void WaypointDesc(std::wstring& out, uint64_t count, double speed)
{
    utTime_C t;
    t.SetCount(count);
    // The result of GetLocalFields is not checked, so the fields start at 0 to be defined in any
    // case.
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    t.GetLocalFields(y, mo, d, h, mi, s);
    if (!std::isfinite(speed))
    {
        // printf's own words for these.
        utString_C text;
        text.Format(L"Time: %d/%02d/%02d %02d:%02d:%02d \nSpeed: %f", y, mo, d, h, mi, s, speed);
        out.assign(text.GetText(), size_t(text.GetLength()));
        return;
    }
    // kivFormatFixed needs 400 free bytes at p. Even with each field at the eleven characters of
    // the longest negative int, at most 6 + 11 + 5 * 12 + 9 = 86 come before it, which leaves 514.
    // Longer labels or more fields eat into that margin.
    char buffer[600];
    char* p = buffer;
    auto add = [&p](const char* text) { p = std::copy(text, text + strlen(text), p); };
    add("Time: ");
    p += kivFormatInt(p, y);
    const struct
    {
        char before;
        int value;
    } fields[] = {{'/', mo}, {'/', d}, {' ', h}, {':', mi}, {':', s}};
    for (const auto& field : fields)
    {
        *p++ = field.before;
        // Two digits for all but the year: 5 March 2024, 7:08:09 at speed 3.5 gives "Time:
        // 2024/03/05 07:08:09", a space, a line break and "Speed: 3.500000".
        p += kivFormatInt(p, field.value, 2);
    }
    add(" \nSpeed: ");
    p += kivFormatFixed(p, speed, 6);
    out.assign(buffer, p);
}

// Shared by the waypoint and the range export; include is null for all.
bool WayPointsExport(kivProject_C* project, const wchar_t* path, utList_C<kivLine_C>& list, bool waypoints,
                     bool onlyShown, bool trackPoints, kivExportProgress_F progress,
                     const std::unordered_set<const kivWayPoint_C*>* include)
{
    // Returns before the writer exists, so an empty list leaves the target path untouched.
    if (list.IsEmpty())
        return false;
    kivKMLWriter_C kml;
    // A placemark per point runs to gigabytes of text for a long log.
    kml.StreamTo(path);
    WriteStyles(kml, project, nullptr, false);
    // The fixed ids wpIcon and taIcon cannot clash with a project style, because an id from
    // StyleId contains an underscore.
    if (waypoints)
    {
        kml.BeginStyle(L"wpIcon");
        kml.WriteIconStyle(kWaypointIcon, 0.70);
        kml.EndStyle();
    }
    if (trackPoints)
    {
        kml.BeginStyle(L"taIcon");
        kml.WriteIconStyle(kTrackPointIcon, 1.00);
        kml.EndStyle();
    }
    // Sorting works on a copy of the list, so the caller's order stays as it was.
    utList_C<kivLine_C> lines;
    utListNode_S* pos = list.GetHeadPosition();
    while (kivLine_C* line = utList_C<kivLine_C>::GetNext(pos))
        lines.AddTail(line);
    kivSortLineList(lines);
    // A null include lets all valid points through, while an empty set lets none through.
    auto take = [&](const kivWayPoint_C* wp)
    { return wp->GetGeoPoint().IsValid() && (!include || include->count(wp)); };
    // Only the range export replaces very low altitudes: -5000, the store's mark for none, becomes
    // 0 there, as does -3000 itself, while -2999 is kept. Without include the value is passed on
    // unchanged.
    auto altitude = [&](const kivWayPoint_C* wp)
    {
        double z = wp->GetGeoPoint().z;
        return include && z <= -3000 ? 0.0 : z;
    };
    // count cannot be 0 where it divides, since the division runs only inside a loop over these
    // same lines.
    int count = lines.GetCount(), index = 0;
    if (waypoints)
    {
        // Declared outside the loops so that its storage is reused for each point.
        std::wstring desc;
        kml.BeginFolder(L"WayPoints");
        pos = lines.GetHeadPosition();
        while (kivLine_C* line = utList_C<kivLine_C>::GetNext(pos))
        {
            kivForEachWaypoint(line, onlyShown,
                               [&](kivWayPoint_C* wp)
                               {
                                   uint32_t high, low;
                                   double speed;
                                   // high, low and speed are uninitialised until GetGPSLog
                                   // succeeds, so nothing may read them before this test. A point
                                   // without a log gets no placemark here but can still be part of
                                   // the track below.
                                   if (!take(wp) || !wp->GetGPSLog(high, low, speed))
                                       return;
                                   WaypointDesc(desc, kivTimeCount(high, low), speed);
                                   kivGeoPoint_C p = wp->GetGeoPoint();
                                   kml.WritePlacemark(nullptr, L"#wpIcon", desc.c_str(), p.x, p.y, altitude(wp), 6000,
                                                      45, 0);
                               });
            // Counted before the report, so three lines give 33, 66 and 100. This is the only pass
            // that reports progress; without waypoints the callback is not called.
            ++index;
            if (progress)
                progress(index * 100 / count);
        }
        kml.EndFolder();
    }
    pos = lines.GetHeadPosition();
    while (kivLine_C* line = utList_C<kivLine_C>::GetNext(pos))
    {
        // POIs are reached through the line's own list, and neither include nor onlyShown applies
        // to them: a range export still writes all that have a position. Two entries that lead to
        // the same POI give two placemarks. With no photo folder the descriptions carry no images.
        if (!line->GetFirstWP())
            continue;
        utList_C<kivVP_C> vps;
        line->GetVPList(vps);
        utListNode_S* v = vps.GetHeadPosition();
        while (kivVP_C* vp = utList_C<kivVP_C>::GetNext(v))
            if (kivPOI_C* poi = vp->GetPOI())
                WritePOIPlacemark(kml, poi, nullptr, nullptr);
    }
    kml.BeginFolder(L"Tracks");
    pos = lines.GetHeadPosition();
    while (kivLine_C* line = utList_C<kivLine_C>::GetNext(pos))
    {
        if (!line->GetFirstWP())
            continue;
        // Nests a folder named after the line, with Points inside it; the track goes into the
        // line's folder beside Points. That outer folder is closed only after the track, under the
        // same condition, so both tests must stay alike.
        if (trackPoints)
        {
            kml.BeginFolder(line->fName);
            kml.BeginFolder(L"Points");
            kivForEachWaypoint(line, onlyShown,
                               [&](kivWayPoint_C* wp)
                               {
                                   uint32_t high, low;
                                   double speed;
                                   if (!take(wp) || !wp->GetGPSLog(high, low, speed))
                                       return;
                                   kivGeoPoint_C p = wp->GetGeoPoint();
                                   // Whole seconds only; the milliseconds of the log are dropped.
                                   kml.WriteTimedPoint(L"#taIcon", kivUnixSeconds(kivTimeCount(high, low)), p.x, p.y,
                                                       altitude(wp));
                               });
            kml.EndFolder();
        }
        kml.BeginTrack(line->fName, StyleUrl(line).c_str(), nullptr);
        // All accepted points of a line go into one track, so ranges 2 to 4 and 8 to 9 give 2, 3,
        // 4, 8, 9 with a straight leg from 4 to 8.
        kivForEachWaypoint(line, onlyShown,
                           [&](kivWayPoint_C* wp)
                           {
                               if (!take(wp))
                                   return;
                               kivGeoPoint_C p = wp->GetGeoPoint();
                               kml.AddCoordinate(p.x, p.y, altitude(wp));
                           });
        kml.EndTrack();
        if (trackPoints)
            kml.EndFolder();
    }
    kml.EndFolder();
    return kml.Save(path);
}

} // namespace

// Adds to out in a fixed order: local time, memo, then photos. The time has no leading zeros here,
// unlike the waypoint text: 2024/3/5 7:8:9.
void WritePOIDescHtml(const kivPOI_C* poi, utString_C& out, const wchar_t* photoFolder,
                      const utList_C<kivFileD_C>* filter)
{
    uint32_t high, low;
    if (poi && poi->GetTime(high, low))
    {
        utTime_C t;
        t.SetCount(kivTimeCount(high, low));
        int y, mo, d, h, mi, s;
        if (t.GetLocalFields(y, mo, d, h, mi, s))
        {
            utString_C piece;
            piece.Format(L"%d/%d/%d %d:%d:%d <br />", y, mo, d, h, mi, s);
            out.Append(piece);
        }
    }
    WritePOIMemoHtml(poi, out);
    // Without a folder there is nothing to link to, so the photo captions are left out as well.
    if (!photoFolder || !*photoFolder)
        return;
    utList_C<kivFileD_C> files;
    if (poi)
        poi->GetFileList(files, 5);
    utListNode_S* pos = files.GetHeadPosition();
    while (kivFileD_C* file = utList_C<kivFileD_C>::GetNext(pos))
    {
        if (filter && !filter->Find(file))
            continue;
        utString_C piece;
        // The image name comes from the file object's ID: ID 17 links to p17.jpg in photoFolder.
        // Nothing here creates that image, so whoever fills the folder must use the same naming.
        piece.Format(L"<br /><img src=\"%s/p%d.jpg\" /><br />", photoFolder, int(file->GetID()));
        out.Append(piece);
        if (file->fUserText && *file->fUserText)
        {
            out.Append(file->fUserText);
            out.Append(L"<br />");
        }
    }
}

// A null or closed project fails before any output is written.
bool ExportProjectKML(kivProject_C* project, const wchar_t* path, const wchar_t* photoFolder, const wchar_t* iconFolder)
{
    if (!project || !project->IsOpen())
        return false;
    kivKMLWriter_C kml;
    WriteStyles(kml, project, iconFolder, true);
    utList_C<kivPOI_C> pois;
    project->GetPOIList(pois, nullptr, nullptr);
    utListNode_S* pos = pois.GetHeadPosition();
    while (kivPOI_C* poi = utList_C<kivPOI_C>::GetNext(pos))
        WritePOIPlacemark(kml, poi, photoFolder, nullptr);
    utList_C<kivLine_C> lines;
    // If GetLineList returns false, the document has no Tracks folder at all.
    if (project->GetLineList(lines, nullptr, true))
        WriteTracks(kml, lines);
    return kml.Save(path);
}

bool ExportProjectKMLWayPoints(kivProject_C* project, const wchar_t* path, utList_C<kivLine_C>& lines, bool waypoints,
                               bool onlyShown, bool trackPoints, kivExportProgress_F progress)
{
    return WayPointsExport(project, path, lines, waypoints, onlyShown, trackPoints, progress, nullptr);
}

// pairs is read two entries at a time, as the first and last waypoint of a range. Each range is
// walked along the line of its first waypoint and collected into one set, so overlapping ranges
// add a point only once. An empty pairs list selects no points, which differs from the null
// include of the unrestricted export.
bool ExportProjectKMLRanges(kivProject_C* project, const wchar_t* path, utList_C<kivLine_C>& lines, bool waypoints,
                            bool onlyShown, bool trackPoints, kivExportProgress_F progress,
                            utList_C<kivWayPoint_C>& pairs)
{
    std::unordered_set<const kivWayPoint_C*> include;
    utListNode_S* pos = pairs.GetHeadPosition();
    while (kivWayPoint_C* first = utList_C<kivWayPoint_C>::GetNext(pos))
    {
        kivWayPoint_C* second = utList_C<kivWayPoint_C>::GetNext(pos);
        kivLine_C* line = first->GetLine();
        bool inside = false;
        // Walks hidden points too, because a range may start or end on one; onlyShown is applied
        // later, when the points are written.
        kivForEachWaypoint(line, false,
                           [&](kivWayPoint_C* wp)
                           {
                               // Testing the start before the insert and the end after it makes
                               // both ends inclusive: pair 3 and 5 takes 3, 4, 5, and a pair of
                               // the same point takes just that point. If second does not follow
                               // first on this line, the range runs to the line's end.
                               if (wp == first)
                                   inside = true;
                               if (inside)
                                   include.insert(wp);
                               if (wp == second)
                                   inside = false;
                           });
    }
    return WayPointsExport(project, path, lines, waypoints, onlyShown, trackPoints, progress, &include);
}

bool kivProjExportKML_C::Export()
{
    if (!m_options)
        return false;
    kivKMLWriter_C kml;
    WriteStyles(kml, m_project, m_options->iconFolder.GetText(), true);
    // The array ends with a null entry, and a null array means no POIs. m_files acts as the photo
    // filter, so when it is set only files in it are linked.
    if (kivPOI_C** pois = GetPOIArray())
        for (int i = 0; pois[i]; ++i)
            WritePOIPlacemark(kml, pois[i], m_options->photoFolder.GetText(), m_files);
    if (m_lines && !m_lines->IsEmpty())
        WriteTracks(kml, *m_lines);
    return kml.Save(m_options->outputPath.GetText());
}
