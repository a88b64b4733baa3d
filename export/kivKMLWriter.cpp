/*
 * Builds a KML document as text, from the prolog the constructor puts in to the closing tags Save
 * adds. The public methods format into a kivAsciiLine_C over m_text, and the private helpers take
 * that line by reference, so their pieces stay in order. m_depth ties the tag helpers together:
 * StartTag raises it, EndTag lowers it and Indent turns it into tabs. Callers must pair each Begin
 * method with its End method, add coordinates only between BeginTrack and EndTrack, and call Save
 * last.
 */
#include "kivKMLWriter.h"

kivKMLWriter_C::kivKMLWriter_C() : m_depth(0)
{
    m_text.Put(L"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n");
    m_text.Put(L"<kml xmlns=\"http://earth.google.com/kml/2.0\">\r\n");
    m_text.Put(L"<Document>\r\n");
    // The kml and Document tags above bypass StartTag, so the depth is set by hand: children of
    // Document get one tab.
    m_depth = 1;
}

// Takes the highest four bits first and keeps leading zeros: 0x1a gives 0000001a. Bytes are not
// reordered, so the value must already be in KML's order of alpha, blue, green, red.
std::wstring kivKMLWriter_C::ColorText(uint32_t color)
{
    wchar_t buffer[16];
    static const wchar_t kHex[] = L"0123456789abcdef";
    for (int i = 0; i < 8; ++i)
        buffer[i] = kHex[(color >> (28 - 4 * i)) & 15];
    buffer[8] = 0;
    return buffer;
}

void kivKMLWriter_C::Indent(kivAsciiLine_C& line)
{
    static const char kTabs[] = "\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t";
    // Adds at most 16 tabs a turn, the length of kTabs: depth 20 gives 16 and then 4, depth 0
    // gives none.
    for (int n = m_depth; n > 0; n -= 16)
        line.Add(kTabs, n > 16 ? 16 : n);
}

// A null id writes no attribute, an empty one writes an empty attribute. The depth rises after the
// indent, so only what follows moves one tab in.
void kivKMLWriter_C::StartTag(kivAsciiLine_C& line, const char* name, const wchar_t* id)
{
    Indent(line);
    line.AddChar('<');
    line.Add(name);
    if (id)
    {
        line.Add(" id=\"");
        AddText(line, id, kAttribute);
        line.AddChar('"');
    }
    line.Add(">\r\n");
    ++m_depth;
}

void kivKMLWriter_C::EndTag(kivAsciiLine_C& line, const char* name)
{
    // Lowered before the indent so that the closing tag lines up with its opening tag; the test
    // keeps an unmatched call from making the depth negative.
    if (m_depth > 0)
        --m_depth;
    Indent(line);
    line.Add("</");
    line.Add(name);
    line.Add(">\r\n");
}

// The text must not be null. A single non-ASCII character sends the whole text down the wide path;
// pure ASCII text is escaped straight into the line.
void kivKMLWriter_C::AddText(kivAsciiLine_C& line, const wchar_t* text, TextKind kind)
{
    const wchar_t* p = text;
    while (*p && uint16_t(*p) < 0x80)
        ++p;
    if (*p)
    {
        // Not ASCII: escaped in wide text and put in after the line so far.
        line.Flush();
        m_work.clear();
        if (kind == kCData)
            kivCDataGuard(m_work, text);
        else
            kivXmlEscape(m_work, text);
        for (wchar_t c : m_work)
        {
            // kivXmlEscape is not told the kind of text, so the quote is handled here, for
            // attributes only.
            if (c == L'"' && kind == kAttribute)
                m_text.Put(L"&quot;", 6);
            else
                m_text.PutChar(c);
        }
        return;
    }
    // The same escapes as above, on ASCII text.
    for (p = text; *p; ++p)
    {
        const char c = char(*p);
        if (kind == kCData)
        {
            // This sequence would end the CDATA section early, so it is split: the section closes
            // after the two brackets and a new one opens before the last character. Testing p[1]
            // before p[2] stops the look-ahead at the terminator.
            if (c == ']' && p[1] == L']' && p[2] == L'>')
            {
                line.Add("]]]]><![CDATA[>");
                // With the loop's own step this passes all three characters.
                p += 2;
            }
            else
            {
                line.AddChar(c);
            }
            continue;
        }
        switch (c)
        {
        case '&':
            line.Add("&amp;");
            break;
        case '<':
            line.Add("&lt;");
            break;
        case '>':
            line.Add("&gt;");
            break;
        case '"':
            if (kind == kAttribute)
                line.Add("&quot;");
            else
                line.AddChar(c);
            break;
        default:
            line.AddChar(c);
            break;
        }
    }
}

void kivKMLWriter_C::Element(kivAsciiLine_C& line, const char* name, const wchar_t* text, bool cdata)
{
    if (!text || !*text)
        return;
    Indent(line);
    line.AddChar('<');
    line.Add(name);
    line.Add(cdata ? "><![CDATA[" : ">");
    AddText(line, text, cdata ? kCData : kCharData);
    line.Add(cdata ? "]]></" : "</");
    line.Add(name);
    line.Add(">\r\n");
}

// KML wants longitude before latitude, the reverse of the usual spoken order.
void kivKMLWriter_C::Triple(kivAsciiLine_C& line, double lon, double lat, double alt)
{
    line.AddFixed(lon, 6);
    line.AddChar(',');
    line.AddFixed(lat, 6);
    line.AddChar(',');
    line.AddFixed(alt, 6);
}

void kivKMLWriter_C::BeginStyle(const wchar_t* id)
{
    kivAsciiLine_C line(m_text);
    // A null id becomes an empty one, so StartTag still writes the attribute.
    StartTag(line, "Style", id ? id : L"");
}

void kivKMLWriter_C::WriteIconStyle(const wchar_t* href, double scale)
{
    kivAsciiLine_C line(m_text);
    StartTag(line, "IconStyle");
    Indent(line);
    line.Add("<scale>");
    line.AddFixed(scale, 2);
    line.Add("</scale>\r\n");
    StartTag(line, "Icon");
    Element(line, "href", href, false);
    EndTag(line, "Icon");
    EndTag(line, "IconStyle");
}

void kivKMLWriter_C::WriteLineStyle(const wchar_t* color, int width)
{
    kivAsciiLine_C line(m_text);
    StartTag(line, "LineStyle");
    Element(line, "color", color, false);
    // Without a positive width the element is left out and the reader's default applies.
    if (width > 0)
    {
        Indent(line);
        line.Add("<width>");
        line.AddInt(width);
        line.Add("</width>\r\n");
    }
    EndTag(line, "LineStyle");
}

void kivKMLWriter_C::EndStyle()
{
    kivAsciiLine_C line(m_text);
    EndTag(line, "Style");
}

void kivKMLWriter_C::BeginFolder(const wchar_t* name)
{
    kivAsciiLine_C line(m_text);
    StartTag(line, "Folder");
    Element(line, "name", name, false);
}

void kivKMLWriter_C::EndFolder()
{
    kivAsciiLine_C line(m_text);
    EndTag(line, "Folder");
}

// The description goes in as CDATA, so HTML in it keeps its tags. The altitude appears in the
// Point only, not in the LookAt.
void kivKMLWriter_C::WritePlacemark(const wchar_t* name, const wchar_t* styleUrl, const wchar_t* description,
                                    double lon, double lat, double alt, int range, int tilt, int heading)
{
    kivAsciiLine_C line(m_text);
    StartTag(line, "Placemark");
    Element(line, "name", name, false);
    Element(line, "description", description, true);
    Element(line, "styleUrl", styleUrl, false);
    StartTag(line, "LookAt");
    struct
    {
        const char* name;
        double value;
        // -1 marks a value that came in as an int and goes out through AddInt, without a decimal
        // point.
        int decimals;
    } items[] = {{"longitude", lon, 6},
                 {"latitude", lat, 6},
                 {"range", double(range), -1},
                 {"tilt", double(tilt), -1},
                 {"heading", double(heading), -1}};
    for (auto& item : items)
    {
        Indent(line);
        line.AddChar('<');
        line.Add(item.name);
        line.AddChar('>');
        if (item.decimals < 0)
            line.AddInt((long long)item.value);
        else
            line.AddFixed(item.value, item.decimals);
        line.Add("</");
        line.Add(item.name);
        line.Add(">\r\n");
    }
    EndTag(line, "LookAt");
    PointElement(line, lon, lat, alt);
    EndTag(line, "Placemark");
}

void kivKMLWriter_C::PointElement(kivAsciiLine_C& line, double lon, double lat, double alt)
{
    StartTag(line, "Point");
    Indent(line);
    line.Add("<coordinates>");
    Triple(line, lon, lat, alt);
    line.Add("</coordinates>\r\n");
    EndTag(line, "Point");
}

void kivKMLWriter_C::WriteTimedPoint(const wchar_t* styleUrl, int64_t unixSeconds, double lon, double lat, double alt)
{
    kivAsciiLine_C line(m_text);
    StartTag(line, "Placemark");
    Element(line, "styleUrl", styleUrl, false);
    PointElement(line, lon, lat, alt);
    kivTimeFields_S f;
    // Converts to 100 ns ticks since 1601: second 1 of 1970 becomes 116444736010000000. The sign
    // is tested first, so no negative value reaches the unsigned cast. Offset 0 keeps the fields
    // in UTC, as the Z below states.
    if (unixSeconds > 0 && kivSplitTime(uint64_t(unixSeconds) * 10000000ULL + 116444736000000000ULL, 0, f))
    {
        StartTag(line, "TimeInstant");
        Indent(line);
        line.Add("<timePosition>");
        kivAddIsoTime(line, f);
        line.Add("Z</timePosition>\r\n");
        EndTag(line, "TimeInstant");
    }
    EndTag(line, "Placemark");
}

// Leaves Placemark, LineString and coordinates open for AddCoordinate; EndTrack closes the three
// in reverse order.
void kivKMLWriter_C::BeginTrack(const wchar_t* name, const wchar_t* styleUrl, const wchar_t* description)
{
    kivAsciiLine_C line(m_text);
    StartTag(line, "Placemark");
    Element(line, "name", name, false);
    Element(line, "description", description, true);
    Element(line, "styleUrl", styleUrl, false);
    StartTag(line, "LineString");
    Element(line, "tessellate", L"1", false);
    StartTag(line, "coordinates");
}

void kivKMLWriter_C::AddCoordinate(double lon, double lat, double alt)
{
    kivAsciiLine_C line(m_text);
    Triple(line, lon, lat, alt);
    // The space separates this triple from the next; a line break or a space inside a triple would
    // not do the same job as the commas.
    line.AddChar(' ');
}

void kivKMLWriter_C::EndTrack()
{
    // The closing coordinates tag follows the last triple on its line, so EndTag, which would
    // indent it, is not used and its step in depth is made here.
    if (m_depth > 0)
        --m_depth;
    kivAsciiLine_C line(m_text);
    line.Add("</coordinates>\r\n");
    EndTag(line, "LineString");
    EndTag(line, "Placemark");
}

bool kivKMLWriter_C::Save(const wchar_t* path)
{
    if (m_depth > 0)
        --m_depth;
    m_text.Put(L"</Document>\r\n");
    m_text.Put(L"</kml>");
    return m_text.Save(path, utEncUtf8Bom);
}
