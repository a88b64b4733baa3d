// Texts of the colour cell: the two name tables (the first name of a colour
// wins; a name keeps its first colour), and the nine text modes written and
// read back.
#include "ExtGridCellColor.h"
#include "ExtLocalStatic.h"

#include <algorithm>
#include <map>
#include <string>

#include "ExtGridCellCombo.h"
#include "paint/ExtBitmap.h"

namespace
{
struct NamedColor
{
    LPCTSTR name;
    COLORREF color;
};

// Kept as given, although WebBisque repeats WebFloralWhite's value.
const NamedColor kWebColors[] = {
    {_T("WebSnow"), 0xFAFAFF},
    {_T("WebGhostWhite"), 0xFFF8F8},
    {_T("WebWhiteSmoke"), 0xF5F5F5},
    {_T("WebGainsboro"), 0xDCDCDC},
    {_T("WebFloralWhite"), 0xF0FAFF},
    {_T("WebOldLace"), 0xE6F5FD},
    {_T("WebLinen"), 0xE6F0FA},
    {_T("WebAntiqueWhite"), 0xD7EBFA},
    {_T("WebPapayaWhip"), 0xD5EFFF},
    {_T("WebBlanchedAlmond"), 0xCDEBFF},
    {_T("WebBisque"), 0xF0FAFF},
    {_T("WebPeachPuff"), 0xB9DAFF},
    {_T("WebNavajoWhite"), 0xADDEFF},
    {_T("WebMoccasin"), 0xB5E4FF},
    {_T("WebCornsilk"), 0xDCF8FF},
    {_T("WebIvory"), 0xF0FFFF},
    {_T("WebLemonChiffon"), 0xCDFAFF},
    {_T("WebSeashell"), 0xEEF5FF},
    {_T("WebHoneydew"), 0xF0FFF0},
    {_T("WebMintCream"), 0xFAFFF5},
    {_T("WebAzure"), 0xFFFFF0},
    {_T("WebAliceBlue"), 0xFFF8F0},
    {_T("Weblavender"), 0xFAE6E6},
    {_T("WebLavenderBlush"), 0xF5F0FF},
    {_T("WebMistyRose"), 0xE1E4FF},
    {_T("WebWhite"), 0xFFFFFF},
    {_T("WebBlack"), 0x000000},
    {_T("WebDarkSlateGray"), 0x4F4F2F},
    {_T("WebLightSlateGray"), 0x998877},
    {_T("WebGrey"), 0xBEBEBE},
    {_T("WebLightGray"), 0xD3D3D3},
    {_T("WebMidnightBlue"), 0x701919},
    {_T("WebCornflowerBlue"), 0xED9564},
    {_T("WebDarkSlateBlue"), 0x8B3D48},
    {_T("WebSlateBlue"), 0xCD5A6A},
    {_T("WebMediumSlateBlue"), 0xEE687B},
    {_T("WebLightSlateBlue"), 0xFF7084},
    {_T("WebNavyBlue"), 0x800000},
    {_T("WebDimGrey"), 0x696969},
    {_T("WebSlateGrey"), 0x908070},
    {_T("WebMediumBlue"), 0xCD0000},
    {_T("WebRoyalBlue"), 0xE16941},
    {_T("WebBlue"), 0xFF0000},
    {_T("WebDodgerBlue"), 0xFF901E},
    {_T("WebDeepSkyBlue"), 0xFFBF00},
    {_T("WebSkyBlue"), 0xEBCE87},
    {_T("WebLightSkyBlue"), 0xFACE87},
    {_T("WebSteelBlue"), 0xB48246},
    {_T("WebLightSteelBlue"), 0xDEC4B0},
    {_T("WebLightBlue"), 0xE6D8AD},
    {_T("WebPowderBlue"), 0xE6E0B0},
    {_T("WebPaleTurquoise"), 0xEEEEAF},
    {_T("WebDarkTurquoise"), 0xD1CE00},
    {_T("WebMediumTurquoise"), 0xCCD148},
    {_T("WebTurquoise"), 0xD0E040},
    {_T("WebCyan"), 0xFFFF00},
    {_T("WebLightCyan"), 0xFFFFE0},
    {_T("WebCadetBlue"), 0xA09E5F},
    {_T("WebMediumAquamarine"), 0xAACD66},
    {_T("WebAquamarine"), 0xD4FF7F},
    {_T("WebDarkGreen"), 0x006400},
    {_T("WebDarkOliveGreen"), 0x2F6B55},
    {_T("WebDarkSeaGreen"), 0x8FBC8F},
    {_T("WebSeaGreen"), 0x578B2E},
    {_T("WebMediumSeaGreen"), 0x71B33C},
    {_T("WebLightSeaGreen"), 0xAAB220},
    {_T("WebPaleGreen"), 0x98FB98},
    {_T("WebSpringGreen"), 0x7FFF00},
    {_T("WebLawnGreen"), 0x00FC7C},
    {_T("WebGreen"), 0x00FF00},
    {_T("WebChartreuse"), 0x00FF7F},
    {_T("WebMedSpringGreen"), 0x9AFA00},
    {_T("WebGreenYellow"), 0x2FFFAD},
    {_T("WebLimeGreen"), 0x32CD32},
    {_T("WebYellowGreen"), 0x32CD9A},
    {_T("WebForestGreen"), 0x228B22},
    {_T("WebOliveDrab"), 0x238E6B},
    {_T("WebDarkKhaki"), 0x6BB7BD},
    {_T("WebPaleGoldenrod"), 0xAAE8EE},
    {_T("WebLtGoldenrodYello"), 0xD2FAFA},
    {_T("WebLightYellow"), 0xE0FFFF},
    {_T("WebYellow"), 0x00FFFF},
    {_T("WebGold"), 0x00D7FF},
    {_T("WebLightGoldenrod"), 0x82DDEE},
    {_T("WebGoldenrod"), 0x20A5DA},
    {_T("WebDarkGoldenrod"), 0x0B86B8},
    {_T("WebRosyBrown"), 0x8F8FBC},
    {_T("WebIndianRed"), 0x5C5CCD},
    {_T("WebSaddleBrown"), 0x13458B},
    {_T("WebSienna"), 0x2D52A0},
    {_T("WebPeru"), 0x3F85CD},
    {_T("WebBurlywood"), 0x87B8DE},
    {_T("WebBeige"), 0xDCF5F5},
    {_T("WebWheat"), 0xB3DEF5},
    {_T("WebSandyBrown"), 0x60A4F4},
    {_T("WebTan"), 0x8CB4D2},
    {_T("WebChocolate"), 0x1E69D2},
    {_T("WebFirebrick"), 0x2222B2},
    {_T("WebBrown"), 0x2A2AA5},
    {_T("WebDarkSalmon"), 0x7A96E9},
    {_T("WebSalmon"), 0x7280FA},
    {_T("WebLightSalmon"), 0x7AA0FF},
    {_T("WebOrange"), 0x00A5FF},
    {_T("WebDarkOrange"), 0x008CFF},
    {_T("WebCoral"), 0x507FFF},
    {_T("WebLightCoral"), 0x8080F0},
    {_T("WebTomato"), 0x4763FF},
    {_T("WebOrangeRed"), 0x0045FF},
    {_T("WebRed"), 0x0000FF},
    {_T("WebHotPink"), 0xB469FF},
    {_T("WebDeepPink"), 0x9314FF},
    {_T("WebPink"), 0xCBC0FF},
    {_T("WebMediumVioletRed"), 0x8515C7},
    {_T("WebVioletRed"), 0x9020D0},
    {_T("WebMagenta"), 0xFF00FF},
    {_T("WebViolet"), 0xEE82EE},
    {_T("WebPlum"), 0xDDA0DD},
    {_T("WebLightPink"), 0xC1B6FF},
    {_T("WebPaleVioletRed"), 0x9370DB},
    {_T("WebMaroon"), 0x6030B0},
    {_T("WebOrchid"), 0xD670DA},
    {_T("WebMediumOrchid"), 0xD355BA},
    {_T("WebDarkOrchid"), 0xCC3299},
    {_T("WebDarkViolet"), 0xD30094},
    {_T("WebBlueViolet"), 0xE22B8A},
    {_T("WebPurple"), 0xF020A0},
    {_T("WebMediumPurple"), 0xDB7093},
    {_T("WebThistle"), 0xD8BFD8},
};

const NamedColor kPaletteColors[] = {
    {_T("Black"), 0x000000},         {_T("Brown"), 0x002AA5},       {_T("DarkOliveGreen"), 0x404000},
    {_T("DarkGreen"), 0x005500},     {_T("DarkTeal"), 0x5E0000},    {_T("DarkBlue"), 0x8B0000},
    {_T("Indigo"), 0x82004B},        {_T("DarkGrey"), 0x282828},    {_T("DarkRed"), 0x00008B},
    {_T("Orange"), 0x2068FF},        {_T("DarkYellow"), 0x008B8B},  {_T("Green"), 0x009300},
    {_T("Teal"), 0x8E8E38},          {_T("Blue"), 0xFF0000},        {_T("Blue-Grey"), 0xC07B7B},
    {_T("Grey-50"), 0x666666},       {_T("Red"), 0x0000FF},         {_T("LightOrange"), 0x5BADFF},
    {_T("Lime"), 0x32CD32},          {_T("SeaGreen"), 0x71B33C},    {_T("Aqua"), 0xD4FF7F},
    {_T("LightBlue"), 0xC09E7D},     {_T("Violet"), 0x800080},      {_T("Grey-40"), 0x7F7F7F},
    {_T("Pink"), 0xCBC0FF},          {_T("Gold"), 0x00D7FF},        {_T("Yellow"), 0x00FFFF},
    {_T("BrightGreen"), 0x00FF00},   {_T("Turquoise"), 0xD0E040},   {_T("Skyblue"), 0xFFFFC0},
    {_T("Plum"), 0x480048},          {_T("LightGrey"), 0xC0C0C0},   {_T("Rose"), 0xE1E4FF},
    {_T("Tan"), 0x8CB4D2},           {_T("LightYellow"), 0xE0FFFF}, {_T("PaleGreen "), 0x98FB98},
    {_T("PaleTurquoise"), 0xEEEEAF}, {_T("PaleBlue"), 0x8B8368},    {_T("Lavender"), 0xFAE6E6},
    {_T("White"), 0xFFFFFF},
};

// Both maps, built once per process from the tables in order.
struct NameMaps
{
    std::map<COLORREF, std::wstring> names;
    std::map<std::wstring, COLORREF> colors;

    NameMaps()
    {
        for (const NamedColor& entry : kWebColors)
            Add(entry);
        for (const NamedColor& entry : kPaletteColors)
            Add(entry);
    }
    void Add(const NamedColor& entry)
    {
        CString lower(entry.name);
        lower.MakeLower();
        auto found = colors.find((LPCTSTR)lower);
        if (found == colors.end() || found->second == COLORREF(-1))
            colors[(LPCTSTR)lower] = entry.color;
        names.emplace(entry.color, entry.name);
    }
};

const NameMaps& Maps()
{
    static CExtLocalStatic<NameMaps> s_maps("colour name maps");
    return s_maps.Get();
}

BYTE Red(COLORREF c)
{
    return (BYTE)(c & 0xFF);
}
BYTE Green(COLORREF c)
{
    return (BYTE)((c >> 8) & 0xFF);
}
BYTE Blue(COLORREF c)
{
    return (BYTE)((c >> 16) & 0xFF);
}
BYTE Alpha(COLORREF c)
{
    return (BYTE)((c >> 24) & 0xFF);
}

int Scaled(double value)
{
    return std::min(255, (int)(value * 255.0 + 0.5));
}

// A number part: leading sign and digits, capped at 255, low eight bits.
BYTE PartValue(const CString& part)
{
    int n = _wtoi(part);
    if (n >= 255)
        n = 255;
    return (BYTE)(n & 0xFF);
}

double Unit(BYTE value)
{
    return std::min(1.0, (value + 0.5) / 255.0);
}
} // namespace

LPCTSTR CExtGridCellColor::GetColorName(COLORREF clr) const
{
    auto found = Maps().names.find(clr);
    return found != Maps().names.end() ? found->second.c_str() : NULL;
}

COLORREF CExtGridCellColor::FindColorByName(LPCTSTR sLowerCaseName) const
{
    if (sLowerCaseName == NULL)
        return COLORREF(-1);
    auto found = Maps().colors.find(sLowerCaseName);
    return found != Maps().colors.end() ? found->second : COLORREF(-1);
}

void CExtGridCellColor::GetListSeparator(CString& strSeparator) const
{
    zvgrid::LocaleListSeparator(strSeparator);
}

void CExtGridCellColor::FormatColorText(CString& strText, COLORREF clr) const
{
    CString s;
    GetListSeparator(s);
    const int r = Red(clr), g = Green(clr), b = Blue(clr), a = Alpha(clr);
    LPCTSTR name = NULL;
    switch (m_nTextMode)
    {
    case MODE_NONE:
        strText.Empty();
        break;
    case MODE_NAME:
        if ((name = GetColorName(clr)) != NULL)
        {
            strText = name;
            break;
        }
        // fall through: a colour without a name shows its numbers
    case MODE_RGB:
        strText.Format(_T("%d%s %d%s %d"), r, (LPCTSTR)s, g, (LPCTSTR)s, b);
        break;
    case MODE_HEX:
        strText.Format(_T("%02X%02X%02X"), r, g, b);
        break;
    case MODE_NAME_ALPHA:
        if ((name = GetColorName(clr & 0x00FFFFFF)) != NULL)
        {
            strText.Format(_T("%s%s %d"), name, (LPCTSTR)s, a);
            break;
        }
        // fall through
    case MODE_RGBA:
        strText.Format(_T("%d%s %d%s %d%s %d"), r, (LPCTSTR)s, g, (LPCTSTR)s, b, (LPCTSTR)s, a);
        break;
    case MODE_HEX_ALPHA:
        strText.Format(_T("%02X%02X%02X%02X"), r, g, b, a);
        break;
    case MODE_HSL:
    {
        double h = 0, sat = 0, l = 0;
        CExtBitmap::RGBToHLS(clr & 0x00FFFFFF, &h, &sat, &l);
        strText.Format(_T("%d%s %d%s %d"), Scaled(h), (LPCTSTR)s, Scaled(sat), (LPCTSTR)s, Scaled(l));
        break;
    }
    case MODE_INVERTED:
        strText.Format(_T("%d%s %d%s %d"), 255 - r, (LPCTSTR)s, 255 - g, (LPCTSTR)s, 255 - b);
        break;
    default:
        break;
    }
}

bool CExtGridCellColor::ParseColorText(LPCTSTR sText, COLORREF& clr) const
{
    CString text = sText != NULL ? sText : _T("");
    text.Remove(_T(' '));
    CString separator;
    GetListSeparator(separator);
    if (m_nTextMode == MODE_NONE)
        return false;
    if (m_nTextMode == MODE_NAME)
    {
        CString lower = text;
        lower.MakeLower();
        const COLORREF named = FindColorByName(lower);
        if (named != COLORREF(-1))
        {
            clr = named;
            return true;
        }
    }
    if (m_nTextMode == MODE_HEX || m_nTextMode == MODE_HEX_ALPHA)
    {
        CString digits = text;
        digits.Replace(separator, _T(""));
        LPWSTR end = NULL;
        const DWORD n = wcstoul(digits, &end, 16);
        // A blank text is no colour: nothing was read.
        if (digits.IsEmpty() || end == NULL || *end != 0)
            return false;
        clr = m_nTextMode == MODE_HEX
                  ? RGB((n >> 16) & 0xFF, (n >> 8) & 0xFF, n & 0xFF)
                  : (COLORREF)(((n & 0xFF) << 24) | ((n >> 8) & 0xFF) << 16 | ((n >> 16) & 0xFF) << 8 | (n >> 24));
        return true;
    }
    if (m_nTextMode == MODE_NAME_ALPHA)
    {
        const int at = text.Find(separator);
        CString name = at >= 0 ? text.Left(at) : text;
        const BYTE alpha = at >= 0 ? PartValue(text.Mid(at + separator.GetLength())) : 0;
        name.MakeLower();
        const COLORREF named = FindColorByName(name);
        if (named != COLORREF(-1))
        {
            clr = (named & 0x00FFFFFF) | ((COLORREF)alpha << 24);
            return true;
        }
    }
    return ParseNumbers(text, separator, clr);
}

bool CExtGridCellColor::ParseNumbers(const CString& text, const CString& separator, COLORREF& clr) const
{
    const int length = separator.GetLength();
    const bool four = m_nTextMode == MODE_RGBA || m_nTextMode == MODE_NAME_ALPHA;
    const int s1 = text.Find(separator);
    const int s2 = s1 < 0 ? -1 : text.Find(separator, s1 + length);
    const int s3 = s2 < 0 || !four ? -1 : text.Find(separator, s2 + length);
    if (text.IsEmpty() || s1 <= 0 || s2 < 0 || s2 == s1 + length || (four && (s3 < 0 || s3 == s2 + length)))
        return false;
    const BYTE p1 = PartValue(text.Left(s1)), p2 = PartValue(text.Mid(s1 + length, s2 - s1 - length));
    const BYTE p3 = PartValue(four ? text.Mid(s2 + length, s3 - s2 - length) : text.Mid(s2 + length));
    const BYTE p4 = four ? PartValue(text.Mid(s3 + length)) : 0;
    switch (m_nTextMode)
    {
    case MODE_RGB:
    case MODE_NAME:
        clr = RGB(p1, p2, p3);
        return true;
    case MODE_RGBA:
    case MODE_NAME_ALPHA:
        clr = RGB(p1, p2, p3) | ((COLORREF)p4 << 24);
        return true;
    case MODE_HSL:
        // The text reads hue, saturation, lightness.
        clr = CExtBitmap::HLSToRGB(Unit(p1), Unit(p3), Unit(p2));
        return true;
    case MODE_INVERTED:
        clr = RGB(255 - p1, 255 - p2, 255 - p3);
        return true;
    default:
        return false;
    }
}
