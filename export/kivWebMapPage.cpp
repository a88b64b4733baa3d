/*
 * Writes POIs and lines as script literals into one map page, and splits command texts of six
 * fields into typed values. ExportProjectMapData runs the whole sequence: head, markers, lines,
 * closing part, save. The page object gathers text in one buffer and widens one bounding rectangle
 * with each marker and line record. The rectangle is written only by EndPage, so that call has to
 * come after the records. BeginPage leaves a script block open that EndPage closes.
 */
#include "kivWebMapPage.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <vector>

#include "icSys/sys.h"
#include "kivMapText.h"
#include "kivProjExportHtml.h"

namespace
{

// Indexed by the option's language number, and the chosen text becomes part of a script file name
// in BeginPage. Changing the order changes which script a number loads.
const wchar_t* const kLanguages[] = {
    L"EN",      L"SimplifiedChinese", L"TraditionalChinese", L"Dutch",   L"French",  L"German",
    L"Italian", L"Japanese",          L"Portuguese",         L"Russian", L"Spanish", L"Korean"};

// Decimal text with '.' whatever the locale.
double ToDouble(const utString_C& text)
{
    std::string narrow;
    // A character outside ASCII becomes '?', which ends the number instead of being cut down to
    // some other valid digit.
    for (const wchar_t* p = text.GetText(); *p; ++p)
        narrow += char(*p < 128 ? *p : '?');
    const char* begin = narrow.c_str();
    // from_chars accepts a minus sign but no plus sign, so "+8.5" would otherwise read as 0.
    if (*begin == '+')
        ++begin;
    // This is also the result for text that holds no number, since from_chars leaves the value
    // alone on failure. Trailing text is ignored: "12.5x" gives 12.5.
    double value = 0;
    std::from_chars(begin, narrow.c_str() + narrow.size(), value);
    return value;
}

const wchar_t* Bool(bool b)
{
    return b ? L"true" : L"false";
}

// An HTML parser reads "&amp." in a raw attribute as "&.": the product
// folder and the script address are escaped.
std::wstring Attr(const std::wstring& text)
{
    std::wstring out;
    kivXmlEscape(out, text.c_str());
    return out;
}

} // namespace

const wchar_t* kivWebMapPage_C::LanguageScript(int language)
{
    // A number outside the table falls back to the first entry, EN. The limit 12 has to follow the
    // length of the table.
    return language >= 0 && language < 12 ? kLanguages[language] : kLanguages[0];
}

void kivWebMapIcon_S::WriteJson(Kind_E kind, utString_C& out) const
{
    // The rows are picked by Kind_E, so they must keep the order position, line, minimap.
    static const struct
    {
        const wchar_t* file;
        int size, ax, ay;
    } kDefaults[] = {{L"locate.png", 32, 24, 25}, {L"line_flag.png", 32, 12, 28}, {L"line_start.png", 16, 8, 8}};
    const wchar_t* path = relPath.GetLength() ? relPath.GetText() : L"web\\js\\imgctrl\\images\\";
    // The file name alone decides about size and anchor, because these belong to the image. An
    // icon without one ignores its own numbers: for ePosition it becomes locate.png, 32 by 32,
    // anchor 24,25. The folder falls back separately.
    bool defaults = fileName.GetLength() == 0;
    const wchar_t* file = defaults ? kDefaults[kind].file : fileName.GetText();
    int w = defaults ? kDefaults[kind].size : width, h = defaults ? kDefaults[kind].size : height;
    int ax = defaults ? kDefaults[kind].ax : anchorX, ay = defaults ? kDefaults[kind].ay : anchorY;
    utString_C piece;
    // The literal is appended and the old content of out is kept, so a caller that reuses a string
    // has to empty it first.
    out.Append(L"{'relPath':'");
    out.Append(kivScriptEscaped(path).c_str());
    out.Append(L"','fileName':'");
    out.Append(kivScriptEscaped(file).c_str());
    piece.Format(L"','width':%d,'height':%d,'anchorX':%d,'anchorY':%d}", w, h, ax, ay);
    out.Append(piece);
}

// The options are read through the pointer until EndPage, so they must not be null and must live
// that long.
kivWebMapPage_C::kivWebMapPage_C(kivWebMapOption_S* options, bool ownsOptions)
    : m_ownsOptions(ownsOptions), m_options(options), m_markers(0), m_lines(0)
{
}

kivWebMapPage_C::~kivWebMapPage_C()
{
    if (m_ownsOptions)
        delete m_options;
}

void kivWebMapPage_C::BeginPage(const wchar_t* productFolder)
{
    kivExportText_C& t = m_text;
    // The "saved from url" comment makes Internet Explorer run the local page in the Internet
    // zone. The 0014 is the length of "about:internet" and has to match that text.
    t.Put(L"<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\"  "
          L"\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">\r\n"
          L"<!-- saved from url=(0014)about:internet -->\n"
          L"<html xmlns=\"http://www.w3.org/1999/xhtml\" xmlns:v=\"urn:schemas-microsoft-com:vml\">\r\n"
          L"<head>\r\n<meta http-equiv=\"content-type\" content=\"text/html; charset=utf-8\"/>\r\n"
          L"<title></title>\r\n");
    std::wstring folder = productFolder ? productFolder : L"";
    // Without a product folder the page gets no style sheets, no local scripts and no product
    // path, only the map service's script.
    if (!folder.empty())
    {
        t.Put(L"<link rel=\"stylesheet\" href=\"" + Attr(folder) +
              L"web\\js\\imgctrl\\lytebox.css\" type=\"text/css\" media=\"screen\" />\r\n");
        t.Put(L"<link rel=\"stylesheet\" href=\"" + Attr(folder) +
              L"web\\css\\nvgmapview.css\" type=\"text/css\"/>\r\n");
    }
    std::wstring address;
    // Region 2 has no address of its own and uses the default one; its effect is the China flag
    // and the shifted coordinates further on.
    switch (m_options->region)
    {
    case 3:
        address = L"http://maps.google.co.kr/maps?file=api&v=2&key=";
        break;
    case 4:
        address = L"http://maps.google.ru/maps?file=api&v=2&key=";
        break;
    default:
        address = L"http://maps.google.com/maps?file=api&v=2.140&key=";
        break;
    }
    // The address is put together with plain '&' and escaped once as a whole by Attr. Escaping the
    // pieces earlier would escape them twice.
    address += m_options->apiKey.GetText();
    t.Put(L"<script src=\"" + Attr(address) + L"\" type=\"text/javascript\"></script>\r\n");
    if (!folder.empty())
    {
        // The browser runs these in the order written, after the map service's script. Only the
        // language entry varies, and LanguageScript limits it to names from the table.
        std::wstring scripts[] = {L"web\\js\\gmap\\tlabel2.js", L"web\\js\\imgctrl\\lytebox.js",
                                  std::wstring(L"web\\js\\gmap\\stbl\\") + LanguageScript(m_options->language) + L".js",
                                  L"web\\js\\gmap\\nvgmapview.js"};
        for (const std::wstring& s : scripts)
            t.Put(L"<script type=\"text/javascript\" src=\"" + Attr(folder) + s + L"\"></script>\r\n");
    }
    // From here on the text is script inside a CDATA section, where entities are not decoded.
    // Values therefore go through kivScriptEscaped and not through Attr.
    t.Put(L"<script type=\"text/javascript\">\r\n//<![CDATA[\r\n");
    if (!folder.empty())
        t.Put(L"    gvsProductPath = \"" + kivScriptEscaped(folder.c_str()) + L"\";\r\n");
    if (m_options->region == 2)
        t.Put(L"    gvbChinaMap = true;\r\n");
    t.PutFormat(L"    gvnPoiType = %d;\r\n    gvnLineType = %d;\r\n", 9, 11);
}

void kivWebMapPage_C::BeginMarkers()
{
    // Restarting the count keeps the first marker free of a leading comma. The bounds are not
    // reset.
    m_markers = 0;
    m_text.Put(L"    gvoaMarkers = [\r\n");
}

bool kivWebMapPage_C::AddMarker(const kivPOI_C* poi, const wchar_t* photoFolder)
{
    kivGeoPoint_C p = poi ? poi->GetGeoPoint() : kivGeoPoint_C();
    if (!p.IsValid())
        return false;
    bool china = m_options->region == 2;
    utString_C record;
    // The record is built in a local string first, so a POI the writer refuses leaves neither text
    // nor comma behind. With three POIs of which the second fails, the array holds two records and
    // one comma.
    if (!WritePOIRecordJS(poi, record, photoFolder, china, 0, nullptr))
        return false;
    if (m_markers++)
        m_text.Put(L",\r\n");
    m_text.Put(record);
    // The bounds take the shifted point in China mode, in step with the flag handed to the record
    // writer. In these points x is the longitude and y the latitude.
    if (china)
        p = kivGeoToChinaOffset(p);
    m_bounds.Extend(p.x, p.y);
    return true;
}

void kivWebMapPage_C::EndMarkers()
{
    m_text.Put(L"    ];\r\n");
}

void kivWebMapPage_C::BeginLines()
{
    m_lines = 0;
    m_text.Put(L"    gvoaLines = [\r\n");
}

void kivWebMapPage_C::PutLineHead(const kivWebMapLine_S& line)
{
    // The count is shared by AddLine and AddShortLine, so both kinds of record can be mixed in one
    // array and still be separated correctly.
    if (m_lines++)
        m_text.PutChar(L',');
    utString_C piece;
    piece.Format(L"{'id':%d,'name':\"", int(line.id));
    m_text.Put(piece);
    m_text.Put(kivScriptEscaped(line.name));
    m_text.Put(L"\",'num':\"");
    m_text.Put(line.points.GetText(), line.points.GetLength());
    m_text.Put(L"\",'lev':\"");
    m_text.Put(line.levels.GetText(), line.levels.GetLength());
    m_text.Put(L"\",'color':\"" + line.color + L"\",");
}

void kivWebMapPage_C::AddLine(const kivWebMapLine_S& line)
{
    PutLineHead(line);
    const kivGeoPoint_C& mn = line.box.GetMin();
    const kivGeoPoint_C& mx = line.box.GetMax();
    m_text.PutFormat(L"'width':%d,'distance':%f,'minLat':%f,'minLon':%f,'maxLat':%f,'maxLon':%f,"
                     L"'startLat':%f,'startLon':%f,'marker':null,'startMarker':null}",
                     line.width, line.distance, mn.y, mn.x, mx.y, mx.x, line.start.y, line.start.x);
    m_bounds.Extend(line.box);
}

void kivWebMapPage_C::AddPointList(const kivLine_C* line)
{
    // Writes only the bracketed list: neither the line count nor the bounds change.
    bool china = m_options->region == 2;
    int count = 0;
    m_text.Put(L"      [");
    kivForEachWaypoint(line, false,
                       [&](kivWayPoint_C* wp)
                       {
                           kivGeoPoint_C p = wp->GetGeoPoint();
                           if (china)
                               p = kivGeoToChinaOffset(p);
                           // The break comes before items 101, 201 and so on, and the comma then
                           // starts the new row. The test for a nonzero count keeps a break away
                           // from the first item.
                           if (count && count % 100 == 0)
                               m_text.Put(L"\r\n");
                           m_text.PutFormat(count ? L", new GLatLng(%f,%f)" : L"        new GLatLng(%f,%f)", p.y, p.x);
                           ++count;
                       });
    m_text.Put(L"\r\n      ]");
}

void kivWebMapPage_C::AddShortLine(const kivWebMapLine_S& line)
{
    PutLineHead(line);
    const kivGeoPoint_C& mn = line.box.GetMin();
    const kivGeoPoint_C& mx = line.box.GetMax();
    m_text.PutFormat(L"'width':%d,'minLat':%f,'minLon':%f,'maxLat':%f,'maxLon':%f,"
                     L"'marker':null,'startMarker':null}",
                     line.width, mn.y, mn.x, mx.y, mx.x);
    m_bounds.Extend(line.box);
}

void kivWebMapPage_C::EndLines()
{
    m_text.Put(L"\r\n    ];\r\n");
}

void kivWebMapPage_C::EndPage()
{
    const kivWebMapOption_S& o = *m_options;
    kivExportText_C& t = m_text;
    if (o.balloonOnFocus)
        t.Put(L"    gvbBullonOnfocus = true;\r\n");
    // The variable is written only for a positive id, so the default 0 means that no POI is
    // current.
    if (o.currentPOI > 0)
        t.PutFormat(L"    gvnCurPOIID = %d;\r\n", o.currentPOI);
    // The bounds are final only now; a marker or line added later would be missing from the
    // start-up rectangle.
    const kivGeoPoint_C& mn = m_bounds.GetMin();
    const kivGeoPoint_C& mx = m_bounds.GetMax();
    const kivMapPageOption_S controls{o.mapFlags};
    t.PutFormat(L"    gvoInitOption = { 'mapType':%d,'mapBigControl':%s,'mapOverview':%s,"
                L"'callByReload':%s,'zoomLevel':%d,'startLat':%f,'startLon':%f,'minLat':%f,"
                L"'minLon':%f,'maxLat':%f,'maxLon':%f,",
                o.mapType, Bool(controls.ShowBigControl()), Bool(controls.ShowOverview()), Bool(o.callByReload), o.zoom,
                o.startLat, o.startLon, mn.y, mn.x, mx.y, mx.x);
    // Without a tool bar its three function switches have no effect, since the script receives
    // null in place of the object.
    if (o.toolBar)
        t.PutFormat(L"'tBar': {'funcReload':%s,'funcSlideShow':%s,'funcAddPOI':%s},", Bool(o.funcReload),
                    Bool(o.funcSlideShow), Bool(o.funcAddPOI));
    else
        t.Put(L"'tBar':null,");
    t.PutFormat(L"'poiCmd': {'funcEdit':%s,'funcSaveAsTarget':%s},'sBar':%s,", Bool(o.funcEdit),
                Bool(o.funcSaveAsTarget), Bool(o.statusBar));
    utString_C icon;
    o.positionIcon.WriteJson(kivWebMapIcon_S::ePosition, icon);
    t.Put(L"'iconPosOpt': ");
    t.Put(icon);
    // WriteJson appends, so without emptying the string the next literal would repeat the one
    // before it.
    icon.Empty();
    o.lineIcon.WriteJson(kivWebMapIcon_S::eLine, icon);
    t.Put(L",'iconLineOpt': ");
    t.Put(icon);
    icon.Empty();
    o.minimapIcon.WriteJson(kivWebMapIcon_S::eMinimap, icon);
    t.Put(L",'iconMinimapPoiOpt': ");
    t.Put(icon);
    // GUnload is attached only if GMap2 exists. If the map script did not load, naming GUnload
    // would itself raise a script error.
    t.Put(L" };\r\n    window.onload = mapMain;\r\n"
          L"    if (typeof(GMap2) != 'undefined') window.onunload = GUnload;\r\n"
          L"//]]>\r\n</script>\r\n</head>\r\n  <body>\r\n<script type=\"text/javascript\">\r\n"
          L"//<![CDATA[\r\ninitLayout();\r\n//]]>\r\n</script>\r\n  </body>\r\n</html>");
}

bool kivWebMapPage_C::Save(const wchar_t* path)
{
    return m_text.Save(path, utEncUtf16);
}

bool ExportProjectMapData(kivProject_C*, const wchar_t* path, utList_C<kivLine_C>* lines, utList_C<kivPOI_C>* pois,
                          kivWebMapOption_S* options, const wchar_t* photoFolder)
{
    // Declared before the page so that it outlives it. The page is told not to own its options,
    // because these are either this local object or the caller's.
    kivWebMapOption_S defaults;
    kivWebMapPage_C page(options ? options : &defaults, false);
    page.BeginPage(utGetModuleFolder());
    page.BeginMarkers();
    if (pois)
    {
        struct Timed
        {
            kivPOI_C* poi;
            uint64_t time;
        };
        std::vector<Timed> sorted;
        utListNode_S* pos = pois->GetHeadPosition();
        while (kivPOI_C* poi = utList_C<kivPOI_C>::GetNext(pos))
        {
            // Time 0 stands for a POI without a time, and the sort below relies on it.
            Timed t{poi, 0};
            uint32_t high, low;
            if (poi->GetTime(high, low))
                t.time = kivTimeCount(high, low);
            sorted.push_back(t);
        }
        std::stable_sort(sorted.begin(), sorted.end(),
                         [](const Timed& a, const Timed& b)
                         {
                             // Timed POIs come first in rising order and untimed ones go to the
                             // end: times 0, 500, 200 become 200, 500, 0. The stable sort keeps
                             // the list order among equals.
                             if ((a.time == 0) != (b.time == 0))
                                 return a.time != 0;
                             return a.time < b.time;
                         });
        for (const Timed& t : sorted)
            page.AddMarker(t.poi, photoFolder);
    }
    page.EndMarkers();
    page.BeginLines();
    if (lines)
    {
        // The pointers are copied so that sorting leaves the order of the caller's list alone.
        std::vector<kivLine_C*> sorted;
        utListNode_S* pos = lines->GetHeadPosition();
        while (pos)
            sorted.push_back(utList_C<kivLine_C>::GetNext(pos));
        kivSortLineArray(sorted.data(), int(sorted.size()));
        bool china = (options ? options->region : 0) == 2;
        for (kivLine_C* line : sorted)
        {
            kivWayPoint_C* first = line->GetFirstWP();
            // A line without waypoints has no start point to write and is left out.
            if (!first)
                continue;
            kivWebMapLine_S rec;
            rec.id = line->GetID();
            rec.name = line->fName;
            if (kivVStyle_C* style = line->GetVStyle())
            {
                wchar_t buffer[16];
                uint32_t c = style->fVSFColor;
                // The lowest byte of the colour is red, so the bytes are written in reverse:
                // 0x102030 becomes #302010. A line without a style keeps the record's default
                // colour and width.
                swprintf(buffer, 16, L"#%02x%02x%02x", c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
                rec.color = buffer;
                rec.width = style->fVSWidth;
            }
            kivLine_C::GetEncodedPath(line, &rec.points, &rec.levels, china);
            rec.distance = line->GetLength();
            line->GetBoundingBox(rec.box);
            rec.start = first->GetGeoPoint();
            if (china)
                rec.start = kivGeoToChinaOffset(rec.start);
            page.AddLine(rec);
        }
    }
    page.EndLines();
    page.EndPage();
    // The result reports the saving only; POIs and lines skipped above do not make the export
    // fail.
    return page.Save(path);
}

kivWebCmdArgs_S::kivWebCmdArgs_S(const wchar_t* text)
{
    std::wstring s = text ? text : L"";
    std::vector<std::wstring> parts;
    size_t start = 0;
    // Empty parts are kept, so "3:::::true" yields six fields with the middle four empty. A null
    // text gives a single empty part and fails the count below.
    for (size_t p; (p = s.find(L':', start)) != std::wstring::npos; start = p + 1)
        parts.push_back(s.substr(start, p - start));
    parts.push_back(s.substr(start));
    if (parts.size() != 6)
        return;
    for (int i = 0; i < 6; ++i)
        field[i] = parts[size_t(i)].c_str();
}

bool kivWebCmdArgs_S::GetByte(uint8_t& value) const
{
    // As in the other getters, an empty field returns false and leaves the caller's value
    // untouched, so a default set beforehand survives.
    if (!field[0].GetLength())
        return false;
    // The cast keeps the low eight bits: 300 becomes 44.
    value = uint8_t(field[0].ToInt());
    return true;
}

bool kivWebCmdArgs_S::GetInt(int& value) const
{
    if (!field[1].GetLength())
        return false;
    value = field[1].ToInt();
    return true;
}

bool kivWebCmdArgs_S::GetPosition(double& a, double& b) const
{
    // Both numbers must be present; with only one of them neither output is changed.
    if (!field[2].GetLength() || !field[3].GetLength())
        return false;
    a = ToDouble(field[2]);
    b = ToDouble(field[3]);
    return true;
}

bool kivWebCmdArgs_S::GetInt2(int& value) const
{
    if (!field[4].GetLength())
        return false;
    value = field[4].ToInt();
    return true;
}

bool kivWebCmdArgs_S::GetFlag(bool& value) const
{
    if (!field[5].GetLength())
        return false;
    // Only the exact lower-case text counts as true. Other non-empty text, such as "1", sets
    // false, and the getter still returns true because the field was there.
    value = wcscmp(field[5].GetText(), L"true") == 0;
    return true;
}
