/*
 * Builds a GPX document as text in m_text: the constructor writes the root element, the callers
 * add waypoints, tracks and routes, and Save closes the root and writes the file. Point elements
 * are formatted in a local kivAsciiLine_C, whose content reaches m_text only when it is flushed,
 * at the latest when the method returns. Text put into m_text directly must therefore follow a
 * flush, or it lands ahead of what is still buffered. Track and route points belong between the
 * matching Begin and End calls, which nothing here checks.
 */
#include "kivGPXWriter.h"

// Elements are written in the order the GPX 1.1 schema requires: ele and
// time, then name and desc, then extensions.

namespace
{
const wchar_t kCreator[] = L"Zentrova";
// Namespace of the program's own waypoint extension element.
const wchar_t kExtNamespace[] = L"urn:zentrova:gpx:extensions:1";
} // namespace

// localTime changes only the creator attribute; the times themselves are split with offset 0 and
// written as UTC either way.
kivGPXWriter_C::kivGPXWriter_C(int headerKind, bool localTime) : m_headerKind(headerKind)
{
    WriteHeader(localTime);
}

void kivGPXWriter_C::WriteHeader(bool localTime)
{
    m_text.Put(L"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n");
    // This form ends after its root tag, with no metadata block.
    if (m_headerKind == 4)
    {
        m_text.Put(L"<gpx version=\"v1.0.0\" creator=\"Zentrova tracking service\">\r\n");
        return;
    }
    m_text.Put(L"<gpx version=\"1.1\" creator=\"");
    m_text.Put(kCreator);
    m_text.Put(localTime ? L" local" : L" utc");
    m_text.Put(L"\" xsi:schemaLocation=\"http://www.topografix.com/GPX/1/1 "
               L"http://www.topografix.com/GPX/1/1/gpx.xsd "
               L"http://www.garmin.com/xmlschemas/GpxExtensions/v3 "
               L"http://www.garmin.com/xmlschemas/GpxExtensionsv3.xsd "
               L"http://www.garmin.com/xmlschemas/TrackPointExtension/v1 "
               L"http://www.garmin.com/xmlschemas/TrackPointExtensionv1.xsd\" "
               L"xmlns=\"http://www.topografix.com/GPX/1/1\" "
               L"xmlns:gpxtpx=\"http://www.garmin.com/xmlschemas/TrackPointExtension/v1\" "
               L"xmlns:gpxx=\"http://www.garmin.com/xmlschemas/GpxExtensions/v3\" "
               L"xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\r\n");
    m_text.Put(L"<metadata>\r\n");
    utTime_C now;
    now.SetNow();
    kivTimeFields_S f;
    // If the clock value cannot be split, the metadata element stays but holds no time.
    if (kivSplitTime(now.GetCount(), 0, f))
    {
        m_text.Put(L"<time>");
        kivPutIsoTime(m_text, f);
        m_text.Put(L"Z</time>");
    }
    m_text.Put(L"</metadata>\r\n");
}

// The flush comes first because the element goes straight into m_text, behind what line has
// buffered so far. On return line is empty. m_work is a member so that its storage is reused from
// call to call. A text "a]]>b" comes out as "a]]]]><![CDATA[>b", which a reader joins back to the
// original.
void kivGPXWriter_C::CData(kivAsciiLine_C& line, const wchar_t* tag, const wchar_t* text)
{
    line.Flush();
    m_text.PutChar(L'<');
    m_text.Put(tag);
    m_text.Put(L"><![CDATA[");
    m_work.clear();
    kivCDataGuard(m_work, text);
    m_text.Put(m_work);
    m_text.Put(L"]]></");
    m_text.Put(tag);
    m_text.Put(L">\r\n");
}

void kivGPXWriter_C::PointStart(kivAsciiLine_C& line, const char* tag, double lat, double lon)
{
    line.AddChar('<');
    line.Add(tag);
    line.Add(" lat=\"");
    line.AddFixed(lat, 9);
    line.Add("\" lon=\"");
    // The schema allows -180 <= lon < 180: +180 is written as -180, the same
    // meridian (also what rounds up to 180 at nine places).
    if (lon >= 180.0 - 5e-10)
        lon -= 360.0;
    // A value just below the limit shows why the test is not simply 180: 179.9999999996 would
    // print as 180.000000000, but becomes -180.0000000004 and prints as -180.000000000.
    line.AddFixed(lon, 9);
    line.Add("\">\r\n");
}

void kivGPXWriter_C::WritePointTail(kivAsciiLine_C& line, double alt, uint64_t time)
{
    // An exact comparison: only the marker value itself drops the element, other negative
    // altitudes are written.
    if (alt != kNoAltitude)
    {
        line.Add("<ele>");
        line.AddFixed(alt, 6);
        line.Add("</ele>\r\n");
    }
    kivTimeFields_S f;
    if (time && kivSplitTime(time, 0, f))
    {
        line.Add("<time>");
        kivAddIsoTime(line, f);
        line.AddChar('.');
        // Padded to three digits, so 7 ms gives ".007" and not ".7".
        line.AddInt(f.millisecond, 3);
        line.Add("Z</time>\r\n");
    }
}

void kivGPXWriter_C::WriteWaypoint(const wchar_t* name, double lat, double lon, double alt, uint64_t time,
                                   const wchar_t* description, const wchar_t* extType)
{
    kivAsciiLine_C line(m_text);
    PointStart(line, "wpt", lat, lon);
    WritePointTail(line, alt, time);
    CData(line, L"name", name ? name : L"");
    if (description && *description)
        CData(line, L"desc", description);
    if (extType && *extType)
    {
        // Direct puts keep their order here because the last thing done with line was a CData
        // call, which left it empty. Anything added to line before this block would need a flush.
        m_text.Put(L"<extensions><extType xmlns=\"");
        m_text.Put(kExtNamespace);
        m_text.Put(L"\">");
        m_work.clear();
        kivXmlEscape(m_work, extType);
        m_text.Put(m_work);
        m_text.Put(L"</extType></extensions>\r\n");
    }
    line.Add("</wpt>\r\n");
}

// Opens the track and its single segment together; EndTrack closes both.
void kivGPXWriter_C::BeginTrack(const wchar_t* name)
{
    kivAsciiLine_C line(m_text);
    line.Add("<trk>\r\n");
    CData(line, L"name", name ? name : L"");
    line.Add("<trkseg>\r\n");
}

void kivGPXWriter_C::WriteTrackPoint(double lat, double lon, double alt, double speed, uint64_t time,
                                     const wchar_t* name, const wchar_t* description, int heartRate)
{
    kivAsciiLine_C line(m_text);
    PointStart(line, "trkpt", lat, lon);
    WritePointTail(line, alt, time);
    if (name && *name)
        CData(line, L"name", name);
    // This text replaces the caller's description. It shows lon as passed in, since PointStart
    // wraps only its own copy.
    if (m_headerKind == 5)
    {
        line.Add("<desc><![CDATA[lat.=");
        line.AddFixed(lat, 6);
        line.Add(", lon.=");
        line.AddFixed(lon, 6);
        line.Add(", Alt.=");
        line.AddFixed(alt, 6);
        line.Add("m. Speed=");
        line.AddFixed(speed, 6);
        line.Add("m/h.]]></desc>\r\n");
    }
    else if (description && *description)
    {
        CData(line, L"desc", description);
    }
    if (heartRate > 0)
    {
        line.Add("<extensions><gpxtpx:TrackPointExtension><gpxtpx:hr>");
        line.AddInt(heartRate);
        line.Add("</gpxtpx:hr></gpxtpx:TrackPointExtension></extensions>\r\n");
    }
    line.Add("</trkpt>\r\n");
}

// Can write to m_text directly because each point method's buffer was flushed when that method
// returned.
void kivGPXWriter_C::EndTrack()
{
    m_text.Put(L"</trkseg>\r\n</trk>\r\n");
}

// A route has no segment level, so only one element is left open for EndRoute.
void kivGPXWriter_C::BeginRoute(const wchar_t* name)
{
    kivAsciiLine_C line(m_text);
    line.Add("<rte>\r\n");
    CData(line, L"name", name ? name : L"");
}

void kivGPXWriter_C::WriteRoutePoint(double lat, double lon, double alt, uint64_t time, const wchar_t* name,
                                     const wchar_t* description)
{
    kivAsciiLine_C line(m_text);
    PointStart(line, "rtept", lat, lon);
    WritePointTail(line, alt, time);
    if (name && *name)
        CData(line, L"name", name);
    if (description && *description)
        CData(line, L"desc", description);
    line.Add("</rtept>\r\n");
}

void kivGPXWriter_C::EndRoute()
{
    m_text.Put(L"</rte>\r\n");
}

// Appends the closing tag on each call, so it must be called once, after the last element.
bool kivGPXWriter_C::Save(const wchar_t* path)
{
    m_text.Put(L"</gpx>");
    return m_text.Save(path, utEncUtf8Bom);
}
