/*
 * Turns store objects into pixels and back: MakeObjHandler picks a handler by the object's type,
 * and the handler projects geo positions through the view to draw, label or measure the object.
 * Moving a place and inserting a waypoint go the other way, from a view pixel to a geo point that
 * is written to the store. A handler holds nothing but a borrowed object pointer, so the object
 * has to outlive it. Text and lines are drawn by two shared routines that put the device context
 * back as they found it. The route icon list is the one global they rely on, and it may be null.
 */
#include "MapObjHdl.h"

#include <cmath>
#include <vector>

#include "AreaMapWnd.h"
#include "MapScale.h"
#include "RegOptions.h"
#include "ResString.h"
#include "RouteIconList.h"
#include "SportTrack.h"
#include "TrackPoints.h"
#include "UnitFormatter.h"
#include "WayPointBand.h"
#include "kivGeoNode.h"
#include "kivObj.h"

CRouteIconList* g_pMapRouteIcons = nullptr;

namespace
{
const int kPlaceIcon = 155;
const COLORREF kDarkRed = RGB(128, 0, 0);

CPoint ToCPoint(const kivPoint_C& p)
{
    return CPoint(p.x, p.y);
}

// The segments of the line inside the box, in line order.
std::vector<kivGeoNode_C*> SegmentsIn(kivLine_C* line, const kivGeoRect_C& box)
{
    std::vector<kivGeoNode_C*> out;
    utList_C<kivGeoNode_C> list;
    line->GetSegments(list, box);
    for (utListNode_S* pos = list.GetHeadPosition(); pos;)
        out.push_back(list.GetNext(pos));
    return out;
}

// The level goes straight to the store: drawing and vertex picking pass a zoom level, while the
// line's distance measurement passes -1.
std::vector<kivWayPoint_C*> WayPointsOf(kivGeoNode_C* seg, int level)
{
    std::vector<kivWayPoint_C*> out;
    utList_C<kivWayPoint_C> list;
    seg->GetWPList(list, level);
    for (utListNode_S* pos = list.GetHeadPosition(); pos;)
        out.push_back(list.GetNext(pos));
    return out;
}

// Takes 100-nanosecond FILETIME units, of which a minute has 600,000,000. A bias of -60 minutes
// therefore adds 36,000,000,000 units, one hour. The bias is widened to 64 bits before the
// multiplication, which would overflow an int after a few minutes. A value FileTimeToSystemTime
// rejects gives an empty text.
CString FormatLocalTime(ULONGLONG utc)
{
    // The display bias counts as UTC = local + bias, so local = UTC - bias.
    const ULONGLONG local = utc - (LONGLONG)GetDisplayTimeZoneBias() * 600000000LL;
    FILETIME ft;
    ft.dwHighDateTime = (DWORD)(local >> 32);
    ft.dwLowDateTime = (DWORD)local;
    SYSTEMTIME st;
    if (!FileTimeToSystemTime(&ft, &st))
        return CString();
    // Both buffers start out empty, so a formatting call that fails leaves its half of the text
    // blank instead of undefined.
    wchar_t date[80] = L"", time[80] = L"";
    GetDateFormatW(LOCALE_SYSTEM_DEFAULT, LOCALE_NOUSEROVERRIDE, &st, NULL, date, 80);
    GetTimeFormatW(LOCALE_SYSTEM_DEFAULT, LOCALE_NOUSEROVERRIDE, &st, NULL, time, 80);
    CString text;
    text.Format(L"%s %s", date, time);
    return text;
}
} // namespace

double PixelDistance(const CPoint& a, const CPoint& b)
{
    const double dx = a.x - b.x, dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

double PointSegmentDistance(const CPoint& a, const CPoint& b, const CPoint& p)
{
    // Projects p on the line through a and b; t is 0 at a and 1 at b. With a (0,0), b (10,0) and p
    // (5,3), t is 0.5, the foot is (5,0) and the distance 3. With p (14,3), t is 1.4, so the
    // nearer end counts and the distance is 5. The products are taken in double because squared
    // pixel differences can exceed an int, for example 50000 * 50000.
    const int dx = b.x - a.x, dy = b.y - a.y;
    const double len2 = double(dx) * dx + double(dy) * dy;
    // Consecutive waypoints often share a pixel at coarse levels.
    if (len2 == 0)
        return PixelDistance(a, p);
    const double t = (double(p.x - a.x) * dx + double(p.y - a.y) * dy) / len2;
    if (t < 0 || t > 1)
        return std::min(PixelDistance(a, p), PixelDistance(b, p));
    // The foot is cut to whole pixels, so the result can differ from the exact distance by a
    // fraction of a pixel on each axis.
    const CPoint foot(a.x + int(dx * t), a.y + int(dy * t));
    return PixelDistance(foot, p);
}

void DrawOutlinedText(CDC* dc, CFont* font, CPoint pt, const CString& text, int sizeIndex, COLORREF colour)
{
    CString shown = text;
    // DrawText takes a single ampersand as the underline prefix of the next letter; a doubled one
    // prints as one.
    shown.Replace(L"&", L"&&");
    CFont* oldFont = font ? dc->SelectObject(font) : nullptr;
    const COLORREF oldColour = dc->GetTextColor();
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    const CPoint at(pt.x + sizeIndex, pt.y + sizeIndex);
    const UINT format = DT_SINGLELINE | DT_NOCLIP;
    dc->SetTextColor(RGB(255, 255, 255));
    // Eight white copies, one for each neighbouring pixel, make the outline. The coloured text has
    // to come last, or the white would cover it.
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (dx || dy)
            {
                // The rectangle has no size and only gives the top left corner; DT_NOCLIP is what
                // lets the text show outside it.
                CRect r(at.x + dx, at.y + dy, at.x + dx, at.y + dy);
                dc->DrawText(shown, &r, format);
            }
    dc->SetTextColor(colour);
    CRect r(at.x, at.y, at.x, at.y);
    dc->DrawText(shown, &r, format);
    dc->SetBkMode(oldMode);
    dc->SetTextColor(oldColour);
    // Without a font the text used the one already selected, so there is nothing to put back.
    if (oldFont)
        dc->SelectObject(oldFont);
}

CString TripNameOfLine(const kivLine_C* line)
{
    CSportTrack* trip = line ? FindTrackByTrackLine(line) : nullptr;
    return trip ? trip->GetName() : CString();
}

void MakeObjHandler(kivObjHdlHolder& holder, kivObj_C* obj)
{
    // The old handler goes first, so a null object or an unhandled type leaves the holder empty
    // rather than with a handler for the previous object.
    holder.reset();
    if (!obj)
        return;
    switch (obj->GetType())
    {
    case kivTypePOI:
        holder.reset(new kivPOIHdl_C(static_cast<kivPOI_C*>(obj)));
        break;
    case kivTypeWP:
        holder.reset(new kivWayPointHdl_C(static_cast<kivWayPoint_C*>(obj)));
        break;
    case kivTypeLine:
        holder.reset(new kivLineHdl_C(static_cast<kivLine_C*>(obj)));
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------------------
// Places.

kivPOIHdl_C::kivPOIHdl_C(kivPOI_C* poi) : kivObjHdl_V((kivObj_C*)poi) {}

kivPOI_C* kivPOIHdl_C::POI() const
{
    return static_cast<kivPOI_C*>(m_pObj);
}

void kivPOIHdl_C::GetName(CString& name)
{
    name = POI()->GetName();
}

kivMap_C* kivPOIHdl_C::GetMap()
{
    return POI()->GetMap();
}

void kivPOIHdl_C::GetIconName(CString& name)
{
    kivVStyle_C* style = POI()->GetVStyle();
    // A place without a style, or with a style that names no icon, gives an empty name, and Draw
    // then leaves the route icon out.
    name = style && style->GetIconName() ? style->GetIconName() : L"";
}

// False just when the place's own map is the view's map and that map is not global; a place
// without a map in a view without one falls under this too. Draw and DrawLabel then do nothing,
// and MoveBy works on the stored map position instead of the geo point.
bool kivPOIHdl_C::ShownOn(AreaMapWnd_V& view)
{
    kivMap_C* map = view.GetMap();
    return POI()->GetMap() != map || (map && map->IsGlobal());
}

bool kivPOIHdl_C::Draw(AreaMapWnd_V& view, CDC* dc, CPoint offset, bool selected, bool emphasis)
{
    if (!ShownOn(view))
        return false;
    const kivPoint_C px = view.GeoToPixelPoint(POI()->GetGeoPoint());
    const int x = offset.x + px.x, y = offset.y + px.y;
    const int w = g_pMapRouteIcons ? g_pMapRouteIcons->GetIconWidth() : 16;
    const int h = g_pMapRouteIcons ? g_pMapRouteIcons->GetIconHeight() : 16;
    if (selected || emphasis)
    {
        // Loaded once and kept for the whole run, shared by all place handlers. If the load fails
        // the handle stays null and is not tried again.
        static HICON s_icon = (HICON)LoadImageW(AfxGetResourceHandle(), MAKEINTRESOURCEW(kPlaceIcon), IMAGE_ICON, 24,
                                                24, LR_DEFAULTCOLOR);
        // With 16-pixel route icons this 24-pixel picture starts at x - 11, y - 12 and the route
        // icon below at x - 7, y - 8, which leaves a rim of 4 pixels on every side. It must be
        // drawn before the route icon to lie behind it.
        if (s_icon)
            DrawIconEx(dc->GetSafeHdc(), x - w / 2 - 3, y - w / 2 - 4, s_icon, 24, 24, 0, NULL, DI_NORMAL);
    }
    // GetIconName is virtual, so a derived handler can change the icon without replacing Draw.
    CString icon;
    GetIconName(icon);
    if (!icon.IsEmpty() && g_pMapRouteIcons && g_pMapRouteIcons->GetImageList())
        ImageList_DrawEx(g_pMapRouteIcons->GetImageList(), g_pMapRouteIcons->Lookup(icon), dc->GetSafeHdc(),
                         x - h / 2 + 1, y - h / 2, w, h, CLR_NONE, CLR_NONE, ILD_IMAGE);
    return true;
}

bool kivPOIHdl_C::DrawLabel(AreaMapWnd_V& view, CDC* dc, CPoint offset, CFont* font, int sizeIndex, COLORREF colour)
{
    if (!ShownOn(view))
        return false;
    const kivPoint_C px = view.GeoToPixelPoint(POI()->GetGeoPoint());
    const int h = g_pMapRouteIcons ? g_pMapRouteIcons->GetIconHeight() : 16;
    CString name;
    GetName(name);
    DrawOutlinedText(dc, font, CPoint(offset.x + px.x - h / 2, offset.y + px.y + h / 2), name, sizeIndex, colour);
    return true;
}

bool kivPOIHdl_C::MoveBy(AreaMapWnd_V& view, CPoint offset)
{
    kivPOI_C* poi = POI();
    kivMap_C* map = view.GetMap();
    // Here the geo point is the position that counts: it is projected, shifted in pixels and
    // projected back, and the stored map position stays as it was.
    if (ShownOn(view))
    {
        const kivPoint_C px = view.GeoToPixelPoint(poi->GetGeoPoint());
        poi->SetGeoPoint(view.PixelToGeoPoint(CPoint(px.x + offset.x, px.y + offset.y)));
        return true;
    }
    // On its own map the stored position is shifted and the geo point derived from it. Without a
    // usable map the geo point cannot be worked out and keeps its old value.
    const kivPoint_C pos(poi->GetPos().x + offset.x, poi->GetPos().y + offset.y);
    poi->SetPos(pos);
    if (map && map->IsUsable())
        poi->SetGeoPoint(view.PixelToGeoPoint(CPoint(pos.x, pos.y)));
    return true;
}

double kivPOIHdl_C::Distance(AreaMapWnd_V& view, const CRect& hit, CPoint pt)
{
    const CPoint px = ToCPoint(view.GeoToPixelPoint(POI()->GetGeoPoint()));
    return hit.PtInRect(px) ? PixelDistance(px, pt) : -1;
}

// ---------------------------------------------------------------------------
// Waypoints.

kivWayPoint_C* kivWayPointHdl_C::WP() const
{
    return reinterpret_cast<kivWayPoint_C*>(m_pObj);
}

void kivWayPointHdl_C::GetName(CString& name)
{
    name = TripNameOfLine(WP()->GetLine());
}

kivMap_C* kivWayPointHdl_C::GetMap()
{
    kivLine_C* line = WP()->GetLine();
    return line ? line->GetMap() : nullptr;
}

bool kivWayPointHdl_C::Draw(AreaMapWnd_V& view, CDC* dc, CPoint, bool selected, bool emphasis)
{
    // Selection wins over emphasis: the emphasis flag is passed on only for a waypoint that is not
    // selected.
    DrawVertexMarker(dc, view.GeoToPixelPoint(WP()->GetGeoPoint()), !selected && emphasis, selected);
    return true;
}

double kivWayPointHdl_C::Distance(AreaMapWnd_V& view, const CRect& hit, CPoint pt)
{
    const CPoint px = ToCPoint(view.GeoToPixelPoint(WP()->GetGeoPoint()));
    return hit.PtInRect(px) ? PixelDistance(px, pt) : -1;
}

std::vector<CString> WayPointInfoLines(kivWayPoint_C* wp)
{
    // The list starts with the trip name even if that is empty, so callers may read the first
    // entry unchecked. Without a log it stays the only one; otherwise there are four lines, or
    // five when the line has a start time.
    std::vector<CString> lines(1, TripNameOfLine(wp->GetLine()));
    uint32_t t1 = 0, t2 = 0;
    double speed = 0;
    if (!wp->GetGPSLog(t1, t2, speed))
        return lines;
    double altitude = wp->GetGeoPoint().z;
    const bool imperial = GetDistanceUnitSetting() == 1;
    if (imperial)
    {
        CUnitFormatter& units = CUnitFormatter::Instance();
        // The unit must be set before the conversions and is not put back afterwards. In the other
        // case the logged values are shown as they are.
        units.m_distanceUnit = CUnitFormatter::Miles;
        speed = units.ConvertSpeed(speed);
        altitude = units.ConvertAltitude(altitude);
    }
    // The log keeps the time as two halves, the high one first: t1 = 1 and t2 = 5 make 4294967301.
    const ULONGLONG logTime = ((ULONGLONG)t1 << 32) | t2;
    lines.push_back(FormatLocalTime(logTime));
    kivLine_C* line = wp->GetLine();
    uint32_t s1 = 0, s2 = 0;
    CString text;
    if (line && line->GetTime(s1, s2))
    {
        CString duration;
        // The unsigned difference is cast to a signed value, so a waypoint logged before the
        // line's start gives a negative duration rather than a huge one.
        FormatDuration((LONGLONG)(logTime - (((ULONGLONG)s1 << 32) | s2)), duration);
        text.Format(L"%s %s", LoadResString(142).GetString(), duration.GetString());
        lines.push_back(text);
    }
    // The cast drops the fraction, so 12.9 shows as 12.
    text.Format(L"%s %d %s", LoadResString(145).GetString(), (int)speed,
                LoadResString(imperial ? 143 : 144).GetString());
    lines.push_back(text);
    text.Format(L"%s %d %s", LoadResString(148).GetString(), (int)altitude,
                LoadResString(imperial ? 146 : 147).GetString());
    lines.push_back(text);
    return lines;
}

bool kivWayPointHdl_C::DrawLabel(AreaMapWnd_V& view, CDC* dc, CPoint, CFont* font, int sizeIndex, COLORREF colour)
{
    kivWayPoint_C* wp = WP();
    const kivPoint_C px = view.GeoToPixelPoint(wp->GetGeoPoint());
    CRect client;
    view.GetClientRect(&client);
    CPoint origin(px.x - 15, px.y + 15);
    // Near the right or bottom edge the box opens to the left or above.
    if (origin.x > client.Width() - 300)
        origin.x = px.x - 215;
    if (origin.y > client.Height() - 120)
        origin.y = px.y - 105;
    const std::vector<CString> lines = WayPointInfoLines(wp);
    DrawOutlinedText(dc, font, origin, lines[0], sizeIndex, colour);
    if (lines.size() > 1)
        DrawVertexMarker(dc, px, true, false);
    for (size_t i = 1; i < lines.size(); ++i)
    {
        origin.y += 18;
        DrawOutlinedText(dc, font, origin, lines[i], sizeIndex, colour);
    }
    return true;
}

// ---------------------------------------------------------------------------
// Lines.

kivLine_C* kivLineHdl_C::Line() const
{
    return static_cast<kivLine_C*>(m_pObj);
}

void kivLineHdl_C::GetName(CString& name)
{
    name = TripNameOfLine(Line());
}

kivMap_C* kivLineHdl_C::GetMap()
{
    return Line()->GetMap();
}

bool kivLineHdl_C::Draw(AreaMapWnd_V& view, CDC* dc, CPoint, bool selected, bool)
{
    return DrawPolyline(view, dc, selected);
}

bool kivLineHdl_C::DrawPolyline(AreaMapWnd_V& view, CDC* dc, bool selected)
{
    CRect client;
    view.GetClientRect(&client);
    const std::vector<kivGeoNode_C*> segs = SegmentsIn(Line(), view.PixelRectToGeoRect(client));
    if (segs.empty())
        return false;
    int level = view.GetScale().m_nZoomLevel;
    // The level is capped when many segments are in view: six segments at level 18 are read at 16,
    // five still at 18.
    if (segs.size() > 5 && level > 16)
        level = 16;
    std::vector<POINT> pts;
    for (kivGeoNode_C* seg : segs)
    {
        const std::vector<kivWayPoint_C*> wps = WayPointsOf(seg, level);
        // One segment without waypoints at this level gives up the whole line. Points are
        // collected before any drawing, so no partial line appears.
        if (wps.empty())
            return false;
        for (kivWayPoint_C* wp : wps)
        {
            const kivPoint_C p = view.GeoToPixelPoint(wp->GetGeoPoint());
            // Repeats of the previous pixel are dropped: (4,4), (4,4), (5,4) become two points.
            // The list runs on across segments, so the last point of one is joined to the first of
            // the next.
            if (pts.empty() || pts.back().x != p.x || pts.back().y != p.y)
                pts.push_back(POINT{p.x, p.y});
        }
    }
    kivVStyle_C* style = Line()->GetVStyle();
    // A line without a style is drawn solid blue, 3 pixels wide.
    uint8_t r = 0, g = 0, b = 255, a = 255;
    int width = 3, pattern = PS_SOLID;
    if (style)
    {
        style->GetFColor(r, g, b, a);
        width = style->GetWidth();
        pattern = style->GetPattern();
    }
    LOGBRUSH brush = {BS_SOLID, RGB(r, g, b), 0};
    // The mask lets only the dash style through, so other bits in the stored pattern cannot change
    // the pen's type, caps or joins.
    HPEN pen = ExtCreatePen(PS_GEOMETRIC | (pattern & PS_STYLE_MASK), width, &brush, 0, NULL);
    HGDIOBJ old = SelectObject(dc->GetSafeHdc(), pen);
    Polyline(dc->GetSafeHdc(), pts.data(), (int)pts.size());
    // The pen has to leave the device context before it is deleted, as GDI does not delete a
    // selected pen.
    SelectObject(dc->GetSafeHdc(), old);
    DeleteObject(pen);
    // The markers come after the polyline to lie on top of it. Midpoints are taken between the
    // points kept above: (10,10) and (20,30) give (15,20).
    if (selected)
        for (size_t i = 0; i < pts.size(); ++i)
        {
            if (i > 0 && view.ShowsMidpoints())
                DrawVertexMarker(dc, kivPoint_C((pts[i - 1].x + pts[i].x) / 2, (pts[i - 1].y + pts[i].y) / 2), false,
                                 true);
            DrawVertexMarker(dc, kivPoint_C(pts[i].x, pts[i].y), false, false);
        }
    return true;
}

bool kivLineHdl_C::DrawLabel(AreaMapWnd_V& view, CDC* dc, CPoint, CFont* font, int sizeIndex, COLORREF colour)
{
    // A line has no single position to label, so its name goes beside the mouse cursor, converted
    // from screen to client coordinates.
    CPoint cursor;
    if (!GetCursorPos(&cursor) || !view.GetSafeHwnd())
        return false;
    view.ScreenToClient(&cursor);
    CRect client;
    view.GetClientRect(&client);
    CPoint origin(cursor.x - 15, cursor.y + 15);
    if (origin.x > client.Width() - 300)
        origin.x = cursor.x - 215;
    if (origin.y > client.Height() - 120)
        origin.y = cursor.y - 105;
    CString name;
    GetName(name);
    DrawOutlinedText(dc, font, origin, name, sizeIndex, colour);
    return true;
}

double kivLineHdl_C::Distance(AreaMapWnd_V& view, const CRect& hit, CPoint pt)
{
    double best = -1;
    for (kivGeoNode_C* seg : SegmentsIn(Line(), view.PixelRectToGeoRect(hit)))
    {
        const std::vector<kivWayPoint_C*> wps = WayPointsOf(seg, -1);
        for (size_t i = 1; i < wps.size(); ++i)
        {
            const CPoint a = ToCPoint(view.GeoToPixelPoint(wps[i - 1]->GetGeoPoint()));
            const CPoint b = ToCPoint(view.GeoToPixelPoint(wps[i]->GetGeoPoint()));
            CRect box(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
            // IntersectRect reports no overlap for an empty rectangle, and a level or upright
            // stretch has one: (10,5) to (40,5) has height 0. Such stretches skip the test and are
            // measured in any case, so the result can be larger than the hit square.
            const bool flat = box.Width() == 0 || box.Height() == 0;
            CRect meet;
            if (!flat && !meet.IntersectRect(&box, &hit))
                continue;
            const double d = PointSegmentDistance(a, b, pt);
            if (best < 0 || d < best)
                best = d;
        }
    }
    return best;
}

kivWayPoint_C* kivLineHdl_C::PickVertex(AreaMapWnd_V& view, const CRect& hit, CPoint pt, CPoint& midpoint,
                                        bool allowInsert)
{
    // A midpoint other than (0,0) tells the caller that a midpoint was hit, even when no insertion
    // is allowed and the result is null.
    midpoint = CPoint(0, 0);
    static CPoint s_midpoint;
    kivWayPoint_C* result = nullptr;
    kivWayPoint_C* before = nullptr;
    double best = -1;
    const int level = view.GetScale().m_nZoomLevel;
    const bool midpoints = view.ShowsMidpoints();
    for (kivGeoNode_C* seg : SegmentsIn(Line(), view.PixelRectToGeoRect(hit)))
    {
        for (kivWayPoint_C* wp : WayPointsOf(seg, level))
        {
            const CPoint q = ToCPoint(view.GeoToPixelPoint(wp->GetGeoPoint()));
            CPoint candidate = q;
            bool isMid = false;
            kivWayPoint_C* next = wp->GetNextWP(-1);
            // A midpoint is tried only while no vertex has won and this vertex lies outside the
            // square. If the midpoint is outside too, the waypoint is passed over. Where no
            // midpoint is tried, a vertex outside the square can still win by the distance test:
            // with a square of 10 centred on the point, one 8 pixels to the right counts.
            if (!hit.PtInRect(q) && midpoints && next && !result)
            {
                const CPoint n = ToCPoint(view.GeoToPixelPoint(next->GetGeoPoint()));
                const CPoint mid((q.x + n.x) / 2, (q.y + n.y) / 2);
                if (!hit.PtInRect(mid))
                    continue;
                candidate = mid;
                isMid = true;
            }
            const double d = PixelDistance(candidate, pt);
            // On equal distances the earlier candidate stays.
            if (d > hit.Width() || (best >= 0 && d >= best))
                continue;
            best = d;
            if (isMid)
            {
                result = nullptr;
                s_midpoint = candidate;
                before = wp;
            }
            else
                result = wp;
        }
        // This waits for the end of the segment so that a nearer vertex in it can still beat the
        // midpoint. A best distance without a result means a midpoint leads, and s_midpoint and
        // before were then set in this call. An inserted waypoint becomes the result, which keeps
        // later segments from inserting another.
        if (best < 0 || result)
            continue;
        midpoint = s_midpoint;
        if (allowInsert && before)
        {
            const kivGeoPoint_C geo = view.PixelToGeoPoint(s_midpoint);
            result = kivWayPoint_C::InsertWP(Line()->GetProject(), Line(), kivPoint_C(s_midpoint.x, s_midpoint.y), geo,
                                             Line()->GetMap(), before, 0, 0, 0, 0, 0, false);
        }
    }
    return result;
}
