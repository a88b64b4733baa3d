#include "kivKMLWriter.h"

kivKMLWriter_C::kivKMLWriter_C() : m_depth(0)
{
    m_text.Put(L"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n");
    m_text.Put(L"<kml xmlns=\"http://earth.google.com/kml/2.0\">\r\n");
    m_text.Put(L"<Document>\r\n");
    m_depth = 1;
}

std::wstring kivKMLWriter_C::ColorText(uint32_t color)
{
    wchar_t buffer[16];
    static const wchar_t kHex[] = L"0123456789abcdef";
    for (int i = 0; i < 8; ++i)
        buffer[i] = kHex[(color >> (28 - 4 * i)) & 15];
    buffer[8] = 0;
    return buffer;
}

void kivKMLWriter_C::Indent()
{
    static const wchar_t kTabs[] = L"\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t";
    for (int n = m_depth; n > 0; n -= 16)
        m_text.Put(kTabs, n > 16 ? 16 : n);
}

void kivKMLWriter_C::StartTag(const wchar_t* name, const wchar_t* id)
{
    Indent();
    m_text.PutChar(L'<');
    m_text.Put(name);
    if (id)
    {
        // Attribute values also need the double quote escaped.
        m_work.clear();
        kivXmlEscape(m_work, id);
        m_text.Put(L" id=\"");
        for (wchar_t c : m_work)
        {
            if (c == L'"')
                m_text.Put(L"&quot;");
            else
                m_text.PutChar(c);
        }
        m_text.PutChar(L'"');
    }
    m_text.Put(L">\r\n");
    ++m_depth;
}

void kivKMLWriter_C::EndTag(const wchar_t* name)
{
    if (m_depth > 0)
        --m_depth;
    Indent();
    m_text.Put(L"</");
    m_text.Put(name);
    m_text.Put(L">\r\n");
}

void kivKMLWriter_C::TextElement(const wchar_t* name, const wchar_t* text)
{
    Element(name, text, false);
}

void kivKMLWriter_C::CDataElement(const wchar_t* name, const wchar_t* text)
{
    Element(name, text, true);
}

void kivKMLWriter_C::Element(const wchar_t* name, const wchar_t* text, bool cdata)
{
    if (!text || !*text)
        return;
    Indent();
    m_text.PutChar(L'<');
    m_text.Put(name);
    m_text.Put(cdata ? L"><![CDATA[" : L">");
    m_work.clear();
    if (cdata)
        kivCDataGuard(m_work, text);
    else
        kivXmlEscape(m_work, text);
    m_text.Put(m_work);
    m_text.Put(cdata ? L"]]></" : L"</");
    m_text.Put(name);
    m_text.Put(L">\r\n");
}

void kivKMLWriter_C::Triple(double lon, double lat, double alt)
{
    m_text.PutFixed(lon, 6);
    m_text.PutChar(L',');
    m_text.PutFixed(lat, 6);
    m_text.PutChar(L',');
    m_text.PutFixed(alt, 6);
}

void kivKMLWriter_C::BeginStyle(const wchar_t* id)
{
    StartTag(L"Style", id ? id : L"");
}

void kivKMLWriter_C::WriteIconStyle(const wchar_t* href, double scale)
{
    StartTag(L"IconStyle");
    Indent();
    m_text.Put(L"<scale>");
    m_text.PutFixed(scale, 2);
    m_text.Put(L"</scale>\r\n");
    StartTag(L"Icon");
    TextElement(L"href", href);
    EndTag(L"Icon");
    EndTag(L"IconStyle");
}

void kivKMLWriter_C::WriteLineStyle(const wchar_t* color, int width)
{
    StartTag(L"LineStyle");
    TextElement(L"color", color);
    if (width > 0)
    {
        Indent();
        m_text.Put(L"<width>");
        m_text.PutInt(width);
        m_text.Put(L"</width>\r\n");
    }
    EndTag(L"LineStyle");
}

void kivKMLWriter_C::EndStyle()
{
    EndTag(L"Style");
}

void kivKMLWriter_C::BeginFolder(const wchar_t* name)
{
    StartTag(L"Folder");
    TextElement(L"name", name);
}

void kivKMLWriter_C::EndFolder()
{
    EndTag(L"Folder");
}

void kivKMLWriter_C::WritePlacemark(const wchar_t* name, const wchar_t* styleUrl, const wchar_t* description,
                                    double lon, double lat, double alt, int range, int tilt, int heading)
{
    StartTag(L"Placemark");
    TextElement(L"name", name);
    CDataElement(L"description", description);
    TextElement(L"styleUrl", styleUrl);
    StartTag(L"LookAt");
    struct
    {
        const wchar_t* name;
        double value;
        int decimals;
    } items[] = {{L"longitude", lon, 6},
                 {L"latitude", lat, 6},
                 {L"range", double(range), -1},
                 {L"tilt", double(tilt), -1},
                 {L"heading", double(heading), -1}};
    for (auto& item : items)
    {
        Indent();
        m_text.PutChar(L'<');
        m_text.Put(item.name);
        m_text.PutChar(L'>');
        if (item.decimals < 0)
            m_text.PutInt((long long)item.value);
        else
            m_text.PutFixed(item.value, item.decimals);
        m_text.Put(L"</");
        m_text.Put(item.name);
        m_text.Put(L">\r\n");
    }
    EndTag(L"LookAt");
    PointElement(lon, lat, alt);
    EndTag(L"Placemark");
}

void kivKMLWriter_C::PointElement(double lon, double lat, double alt)
{
    StartTag(L"Point");
    Indent();
    m_text.Put(L"<coordinates>");
    Triple(lon, lat, alt);
    m_text.Put(L"</coordinates>\r\n");
    EndTag(L"Point");
}

void kivKMLWriter_C::WriteTimedPoint(const wchar_t* styleUrl, int64_t unixSeconds, double lon, double lat, double alt)
{
    StartTag(L"Placemark");
    TextElement(L"styleUrl", styleUrl);
    PointElement(lon, lat, alt);
    kivTimeFields_S f;
    if (unixSeconds > 0 && kivSplitTime(uint64_t(unixSeconds) * 10000000ULL + 116444736000000000ULL, 0, f))
    {
        StartTag(L"TimeInstant");
        Indent();
        m_text.Put(L"<timePosition>");
        kivPutIsoTime(m_text, f);
        m_text.Put(L"Z</timePosition>\r\n");
        EndTag(L"TimeInstant");
    }
    EndTag(L"Placemark");
}

void kivKMLWriter_C::BeginTrack(const wchar_t* name, const wchar_t* styleUrl, const wchar_t* description)
{
    StartTag(L"Placemark");
    TextElement(L"name", name);
    CDataElement(L"description", description);
    TextElement(L"styleUrl", styleUrl);
    StartTag(L"LineString");
    TextElement(L"tessellate", L"1");
    StartTag(L"coordinates");
}

void kivKMLWriter_C::AddCoordinate(double lon, double lat, double alt)
{
    Triple(lon, lat, alt);
    m_text.PutChar(L' ');
}

void kivKMLWriter_C::EndTrack()
{
    if (m_depth > 0)
        --m_depth;
    m_text.Put(L"</coordinates>\r\n");
    EndTag(L"LineString");
    EndTag(L"Placemark");
}

bool kivKMLWriter_C::Save(const wchar_t* path)
{
    if (m_depth > 0)
        --m_depth;
    m_text.Put(L"</Document>\r\n");
    m_text.Put(L"</kml>");
    return m_text.Save(path, utEncUtf8Bom);
}
