// KML 2.0 element writer: builds the whole document in memory, one element
// per line, children one tab deeper than their parent.
#pragma once

#include <cstdint>
#include <string>

#include "kivExportText.h"

class kivKMLWriter_C
{
public:
    kivKMLWriter_C();

    void BeginStyle(const wchar_t* id);
    void WriteIconStyle(const wchar_t* href, double scale);
    void WriteLineStyle(const wchar_t* color, int width);
    void EndStyle();
    void BeginFolder(const wchar_t* name);
    void EndFolder();
    void WritePlacemark(const wchar_t* name, const wchar_t* styleUrl, const wchar_t* description, double lon,
                        double lat, double alt, int range, int tilt, int heading);
    // No TimeInstant when the seconds are 0 or less.
    void WriteTimedPoint(const wchar_t* styleUrl, int64_t unixSeconds, double lon, double lat, double alt);
    void BeginTrack(const wchar_t* name, const wchar_t* styleUrl, const wchar_t* description);
    void AddCoordinate(double lon, double lat, double alt);
    void EndTrack();
    // Closes the document and saves it as UTF-8 with a byte-order mark.
    bool Save(const wchar_t* path);
    // Writes the document out to a file beside path while it is built; Save
    // (with the same path) puts it in place (see kivExportText_C::StreamTo).
    bool StreamTo(const wchar_t* path) { return m_text.StreamTo(path, utEncUtf8Bom); }

    const kivExportText_C& GetText() const { return m_text; }

    // "%08x" of a 32-bit colour value.
    static std::wstring ColorText(uint32_t color);

private:
    // How AddText escapes: character data, an attribute value (the double
    // quote too), or the body of a CDATA section.
    enum TextKind
    {
        kCharData,
        kAttribute,
        kCData
    };
    // Tags and numbers are formatted in a line on the stack and put into the
    // text in one piece; only text that is not ASCII goes in directly.
    void Indent(kivAsciiLine_C& line);
    void StartTag(kivAsciiLine_C& line, const char* name, const wchar_t* id = nullptr);
    void EndTag(kivAsciiLine_C& line, const char* name);
    void AddText(kivAsciiLine_C& line, const wchar_t* text, TextKind kind);
    // Nothing for an empty text; otherwise the element on a line of its own.
    void Element(kivAsciiLine_C& line, const char* name, const wchar_t* text, bool cdata);
    // A Point element of one coordinate triple.
    void PointElement(kivAsciiLine_C& line, double lon, double lat, double alt);
    static void Triple(kivAsciiLine_C& line, double lon, double lat, double alt);

    kivExportText_C m_text;
    int m_depth;
    std::wstring m_work;
};
