// A line's data for the web map pages: the encoded path with per-point zoom
// levels, the array of [latitude, longitude] pairs, the sampled path for
// playback and the line's record literal; and the China map offset.
#include <algorithm>
#include <cmath>
#include <string>

#include "icSys/sys.h"
#include "kivGeoNode.h"
#include "kivMapText.h"
#include "kivStoreInt.h"
#include "utDM/uniFile.h"
#include "utString.h"

using namespace kivInt;

// ---------------------------------------------------------------------------
// Number encoding

namespace
{

// Turns a line's waypoint chain into text for map pages, either as compact encoded numbers or as
// coordinate pairs. WriteLineJson picks one of the two forms and sets it into a record with the
// line's name, style, length and box, while the sampled path is a separate output of up to 100
// points. The full paths keep the ends and the waypoints whose level is not negative, so levels
// must have been computed beforehand. Positions pass through PositionOf, which applies the China
// offset on request.
thread_local utString_C t_encoded;

// Writes five bits per character, lowest first; 32 is added while more follow, then 63. For 100
// that is 4+32+63 = 99 and 3+63 = 66, giving "cB". The returned text lives in the thread's one
// buffer, so it must be copied before the next call.
const wchar_t* EncodeUnsigned(uint32_t n)
{
    // A 32-bit number needs at most seven characters and the closing zero.
    wchar_t buf[16];
    int len = 0;
    while (n >= 32)
    {
        buf[len++] = (wchar_t)(((n & 31) | 32) + 63);
        n >>= 5;
    }
    buf[len++] = (wchar_t)(n + 63);
    buf[len] = 0;
    t_encoded = buf;
    // Of the characters 63..126 only the backslash changes.
    t_encoded.EscapeJs();
    return t_encoded.GetText();
}

} // namespace

// Meant for numbers from zero up: -1 is taken as the largest unsigned value and comes out as seven
// characters.
const wchar_t* kivEncodeNumber(int n)
{
    return EncodeUnsigned((uint32_t)n);
}

// Moves the sign into the lowest bit so that small negative numbers stay short: 3 becomes 6 and -3
// becomes 5. The shift is done unsigned, which is defined for negative input too.
const wchar_t* kivEncodeSignedNumber(int n)
{
    uint32_t v = (uint32_t)n << 1;
    if (n < 0)
        v = ~v;
    return EncodeUnsigned(v);
}

// ---------------------------------------------------------------------------
// China map offset

namespace
{

// Reference points: longitude, latitude, then the latitude and longitude
// offsets in degrees.
struct ChinaRow_S
{
    double lon;
    double lat;
    // Latitude comes first here but second in the position above. All four are doubles, so a
    // mix-up with the table's order would compile without complaint.
    double dLat;
    double dLon;
};

const ChinaRow_S kChinaRows[] = {
#include "kivChinaOffsetTable.inc"
};

} // namespace

// Ties keep the earlier row.
int kivChinaOffsetIndex(double lon, double lat)
{
    // A row counts only when both axes are less than 2 degrees away. From a row at 116, 40 the
    // point 117.5, 40.5 is 1.5 away and matches; 118, 40 is exactly 2 away and gives -1.
    double best = 2.0;
    int found = -1;
    for (int i = 0; i < (int)(sizeof kChinaRows / sizeof kChinaRows[0]); ++i)
    {
        double d = std::max(std::fabs(lon - kChinaRows[i].lon), std::fabs(lat - kChinaRows[i].lat));
        if (d < best)
        {
            best = d;
            found = i;
        }
    }
    return found;
}

// A point with no row near it comes back unchanged.
kivGeoPoint_C kivGeoToChinaOffset(const kivGeoPoint_C& p)
{
    kivGeoPoint_C q = p;
    int row = kivChinaOffsetIndex(p.x, p.y);
    if (row >= 0)
    {
        q.x = p.x + kChinaRows[row].dLon;
        q.y = p.y + kChinaRows[row].dLat;
    }
    return q;
}

// Looks the row up by the shifted position. The offset is undone, up to rounding, when that finds
// the same row as the original position did.
kivGeoPoint_C kivGeoFromChinaOffset(const kivGeoPoint_C& p)
{
    kivGeoPoint_C q = p;
    int row = kivChinaOffsetIndex(p.x, p.y);
    if (row >= 0)
    {
        q.x = p.x - kChinaRows[row].dLon;
        q.y = p.y - kChinaRows[row].dLat;
    }
    return q;
}

// ---------------------------------------------------------------------------
// Paths

namespace
{

kivGeoPoint_C PositionOf(const kivWayPoint_C* wp, bool china)
{
    kivGeoPoint_C p = wp->GetGeoPoint();
    return china ? kivGeoToChinaOffset(p) : p;
}

// Points the map cannot show are left out of the point texts.
bool Writable(const kivGeoPoint_C& p)
{
    // Needed on its own, because comparisons with NaN are false and the range test below would let
    // it through.
    if (std::isnan(p.x) || std::isnan(p.y))
        return false;
    if (p.y == 0 && p.x == 0)
        return false;
    // Longitude may be exactly 180 or -180, while latitude must lie strictly between -90 and 89.
    return !(p.y >= 89 || p.y <= -90 || p.x > 180 || p.x < -180);
}

void AppendFormat(std::wstring& out, const wchar_t* format, ...)
{
    utString_C piece;
    va_list args;
    va_start(args, format);
    piece.FormatV(format, args);
    va_end(args);
    out.append(piece.GetText(), (size_t)piece.GetLength());
}

// Latitude and longitude to 1e-5 degrees, rounded down.
int32_t Fixed5(double v)
{
    // Floor, not a plain cast, so that both sides of zero round the same way: -1.5 becomes -2,
    // where a cast would give -1.
    return (int32_t)std::floor(v * 100000.0);
}

} // namespace

// Both texts are emptied first and get one entry per kept waypoint, so they stay in step. Unlike
// the pair texts, this one leaves out no point for its position.
bool kivLine_C::GetEncodedPath(const kivLine_C* line, utTextBuffer_C* points, utTextBuffer_C* levels, bool china)
{
    if (!points || !levels || !line)
        return false;
    points->Clear();
    levels->Clear();
    kivDB_C* db = DBOf(line);
    kivWayPoint_C* first = line->GetFirstWP();
    kivWayPoint_C* last = line->GetLastWP();
    if (!db || !first || !last)
        return false;
    std::wstring pts, lev;
    int32_t prevLat = 0, prevLon = 0;
    uint32_t limit = WalkLimit(db, kivTypeWP);
    for (kivWayPoint_C* wp = first; wp && limit; wp = wp->GetNext(), --limit)
    {
        int level = wp->GetLevel();
        if (level >= 0 || wp == first || wp == last)
        {
            kivGeoPoint_C p = PositionOf(wp, china);
            int32_t ilat = Fixed5(p.y), ilon = Fixed5(p.x);
            // Differences are taken between the rounded numbers, so rounding errors do not add up
            // along the path. The first point is its difference from zero; a later step from
            // 5000000 to 5000012 is written as 12. Dropped waypoints leave the previous values
            // alone.
            pts += kivEncodeSignedNumber((int)(ilat - prevLat));
            pts += kivEncodeSignedNumber((int)(ilon - prevLon));
            prevLat = ilat;
            prevLon = ilon;
            // An end never shown (-1) gets zoom 18; a level past 17 would
            // hand the encoder a negative number and write garbage.
            lev += kivEncodeNumber(std::max(17 - level, 0));
        }
        if (wp == last)
            break;
    }
    points->Append(pts.c_str(), (int)pts.size());
    levels->Append(lev.c_str(), (int)lev.size());
    return true;
}

bool kivLine_C::GetPathJson(const kivLine_C* line, int& count, utString_C& text, bool china, kivGeoPoint_C* maxPt,
                            kivGeoPoint_C* minPt)
{
    count = 0;
    kivDB_C* db = DBOf(line);
    kivWayPoint_C* first = line ? line->GetFirstWP() : nullptr;
    kivWayPoint_C* last = line ? line->GetLastWP() : nullptr;
    if (!db || !first || !last)
        return false;
    // Start values outside the range of coordinates, so the first written point replaces them. If
    // no point can be written, the text is "[]" and these values reach the caller, who can tell by
    // a count of 0.
    double maxLat = -1000, maxLon = -1000, minLat = 1000, minLon = 1000;
    std::wstring out = L"[";
    uint32_t limit = WalkLimit(db, kivTypeWP);
    for (kivWayPoint_C* wp = first; wp && limit; wp = wp->GetNext(), --limit)
    {
        if (wp->GetLevel() >= 0 || wp == first || wp == last)
        {
            kivGeoPoint_C p = PositionOf(wp, china);
            if (Writable(p))
            {
                AppendFormat(out, count > 0 ? L",[%f,%f]" : L"[%f,%f]", p.y, p.x);
                ++count;
                maxLat = std::max(maxLat, p.y);
                maxLon = std::max(maxLon, p.x);
                minLat = std::min(minLat, p.y);
                minLon = std::min(minLon, p.x);
            }
        }
        if (wp == last)
            break;
    }
    out += L"]";
    text = out.c_str();
    if (maxPt)
    {
        maxPt->x = maxLon;
        maxPt->y = maxLat;
    }
    if (minPt)
    {
        minPt->x = minLon;
        minPt->y = minLat;
    }
    return true;
}

namespace
{

// Unix seconds of a waypoint's GPS time.
bool WPUnixTime(const kivWayPoint_C* wp, int64_t& secs)
{
    uint32_t t1, t2;
    double speed;
    // Without a log, secs keeps what the caller put there, and the playback loop relies on that.
    if (!wp->GetGPSLog(t1, t2, speed))
        return false;
    return utTime_C(t1, t2).GetUnixTime(secs);
}

class SampleWriter_C
{
public:
    SampleWriter_C(std::wstring& out, bool china) : m_out(out), m_china(china) {}
    void Write(const kivWayPoint_C* wp)
    {
        kivGeoPoint_C p = PositionOf(wp, m_china);
        if (!Writable(p))
            return;
        // The comma depends on what was written and not on the position in the path, since the
        // first waypoint may have been skipped. No outer brackets are added.
        AppendFormat(m_out, L"%s[%f,%f]", m_any ? L"," : L"", p.y, p.x);
        m_any = true;
    }

private:
    std::wstring& m_out;
    bool m_china;
    bool m_any = false;
};

} // namespace

// Writes the first waypoint, 98 samples and the last. Samples are spaced evenly in time when the
// line has a start and a later end, otherwise evenly by waypoint count. A waypoint can appear
// several times, and the text is appended to the buffer.
bool kivLine_C::GetSampledPathJson(kivLine_C* line, utTextBuffer_C* text, bool china)
{
    kivDB_C* db = DBOf(line);
    if (!db || !text)
        return false;
    kivWayPoint_C* first = line->GetFirstWP();
    kivWayPoint_C* last = line->GetLastWP();
    int n = line->GetWPCount();
    if (n == 0 && first)
    {
        // A line outside the tree: count along the chain.
        uint32_t limit = WalkLimit(db, kivTypeWP);
        for (kivWayPoint_C* wp = first; wp && limit; wp = wp->GetNext(), --limit)
        {
            ++n;
            if (wp == last)
                break;
        }
    }
    if (n < 2 || !first || !last)
        return false;

    // With 250 waypoints the step is 2.5, so the samples fall on indexes 2, 5, 7, 10 and so on;
    // with 50 it is 0.5 and waypoints repeat.
    double step = n / 100.0;
    bool timeMode = false;
    uint32_t h, l, eh, el;
    int64_t start = 0, end = 0;
    if (line->GetTime(h, l) && line->GetEndTime(eh, el) && utTime_C(h, l).GetUnixTime(start) &&
        utTime_C(eh, el).GetUnixTime(end) && end > start)
    {
        double s = (double)(end - start) / 100.0;
        if (s > 0)
        {
            step = s;
            timeMode = true;
        }
    }

    std::wstring out;
    SampleWriter_C writer(out, china);
    writer.Write(first);
    kivWayPoint_C* cur = first;
    if (timeMode)
    {
        // Without a logged time the first waypoint starts at the line's time.
        int64_t curTime = start;
        WPUnixTime(first, curTime);
        double t = (double)curTime;
        for (int j = 1; j <= 98; ++j)
        {
            t += step;
            int64_t target = (int64_t)t;
            for (;;)
            {
                if (curTime >= target || cur == last)
                    break;
                kivWayPoint_C* next = cur->GetNext();
                if (!next)
                    break;
                // A waypoint without a logged time counts as reached with
                // the time before it.
                int64_t nextTime = curTime;
                WPUnixTime(next, nextTime);
                // Stops short of the target, so the sample is the last waypoint before it. With
                // times 0, 7 and 14 and target 10, the one at 7 is written. During a long gap it
                // is written again and again, which keeps the pause in the playback.
                if (nextTime >= target)
                    break;
                cur = next;
                curTime = nextTime;
            }
            writer.Write(cur);
        }
    }
    else
    {
        double position = 0;
        int index = 0;
        for (int j = 1; j <= 98; ++j)
        {
            position += step;
            int target = (int)std::floor(position);
            while (index < target && cur != last)
            {
                kivWayPoint_C* next = cur->GetNext();
                if (!next)
                    break;
                cur = next;
                ++index;
            }
            writer.Write(cur);
        }
    }
    writer.Write(last);
    text->Append(out.c_str(), (int)out.size());
    return true;
}

// Adds to text and does not replace what it held.
bool kivLine_C::GetSampledPathJson(kivLine_C* line, utString_C& text, bool china)
{
    utTextBuffer_C buf;
    bool ok = GetSampledPathJson(line, &buf, china);
    text.Append(buf.GetText());
    return ok;
}

// Builds a script literal with single-quoted keys, not strict JSON.
bool kivLine_C::WriteLineJson(kivLine_C* line, utString_C& out, bool china, int, bool encoded)
{
    kivDB_C* db = DBOf(line);
    if (!db)
        return false;
    utString_C name(line->fName ? line->fName : L"");
    name.EscapeJs();
    utString_C color(L"null");
    int width = 0;
    kivGeoPoint_C startPt, endPt;
    kivGeoRect_C box;
    line->GetBoundingBox(box);

    utTextBuffer_C points(10240), levels(5120);
    utString_C path;
    if (encoded)
    {
        GetEncodedPath(line, &points, &levels, china);
    }
    else
    {
        int count = 0;
        // An empty array keeps the record well formed when the line has no path.
        if (!GetPathJson(line, count, path, china, nullptr, nullptr))
            path = L"[]";
    }
    double distance = line->GetLength();
    uint32_t h, l;
    line->GetTime(h, l);
    if (kivWayPoint_C* first = line->GetFirstWP())
        startPt = PositionOf(first, china);
    if (kivWayPoint_C* last = line->GetLastWP())
        endPt = PositionOf(last, china);
    if (kivVStyle_C* style = line->GetVStyle())
    {
        uint8_t b0, b1, b2, b3;
        style->GetFColor(b0, b1, b2, b3);
        // Two hex digits each, so 255, 128, 0 becomes #ff8000. A line without a style keeps the
        // word null and width 0.
        color.Format(L"#%02x%02x%02x", b0, b1, b2);
        width = style->fVSWidth;
    }
    if (encoded)
    {
        // The point and level texts go in unescaped, as the encoder has already escaped their
        // backslashes.
        out.Format(L"{'id':%d,'name':\"%s\",'num':\"%s\",'lev':\"%s\",'color':\"%s\",'width':%d,"
                   L"'distance':%f,'minLat':%f,'minLon':%f,'maxLat':%f,'maxLon':%f,"
                   L"'startLat':%f,'startLon':%f,'endLat':%f,'endLon':%f,'marker':null,"
                   L"'startMarker':null}",
                   (int)line->GetID(), name.GetText(), points.GetText(), levels.GetText(), color.GetText(), width,
                   distance, box.min.y, box.min.x, box.max.y, box.max.x, startPt.y, startPt.x, endPt.y, endPt.x);
    }
    else
    {
        // The path stands without quotes because it is an array literal. The arguments must follow
        // the order of the keys, latitude (y) before longitude (x).
        out.Format(L"{'id':%d,'name':\"%s\",'pathAry':%s,'color':\"%s\",'width':%d,"
                   L"'distance':%f,'minLat':%f,'minLon':%f,'maxLat':%f,'maxLon':%f,"
                   L"'startLat':%f,'startLon':%f,'endLat':%f,'endLon':%f,'marker':null,"
                   L"'startMarker':null}",
                   (int)line->GetID(), name.GetText(), path.GetText(), color.GetText(), width, distance, box.min.y,
                   box.min.x, box.max.y, box.max.x, startPt.y, startPt.x, endPt.y, endPt.x);
    }
    return true;
}
