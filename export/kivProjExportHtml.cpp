/*
 * Builds a map page in memory and saves it in one call at the end. Export writes the head set's
 * styles and scripts, then one script block that defines gvoaMarkers from the POIs, gvoaLines from
 * the sorted lines and the head variables, and last the body set. A POI's balloon text goes
 * through two layers, HTML first and script escaping over it, because it ends up inside a string
 * literal. The gallery writer is separate from Export and appends to the caller's string.
 */
#include "kivProjExportHtml.h"

#include <cstdlib>

#include "kivDB.h"
#include "utString.h"
#include "kivMapText.h"
#include "kivProject.h"

// The lists hold bare pointers, so each entry must come from new and belong to one set only.
// Deleting a variable also deletes its JSON value.
kivHtmlIncludes_S::~kivHtmlIncludes_S()
{
    while (kivHtmlFile_S* f = styles.RemoveHead())
        delete f;
    while (kivHtmlFile_S* f = scripts.RemoveHead())
        delete f;
    while (kivHtmlVar_S* v = variables.RemoveHead())
        delete v;
}

namespace
{

// Attribute value with &, <, > and " escaped: an HTML parser reads "&amp." in
// a raw path as "&.", so a folder named that way would lose its scripts.
std::wstring Attr(const wchar_t* text)
{
    std::wstring out;
    kivXmlEscape(out, text);
    std::wstring quoted;
    // Quotes are replaced after the general escaping, so that the ampersand this brings in is not
    // escaped again.
    for (wchar_t c : out)
    {
        if (c == L'"')
            quoted += L"&quot;";
        else
            quoted += c;
    }
    return quoted;
}

// Latitude 0 with longitude 0 counts as no position. Otherwise latitude must lie strictly between
// -90 and 89, and longitude within -180 to 180 inclusive; NaN fails these comparisons too.
bool UsablePosition(double lon, double lat)
{
    if (lat == 0 && lon == 0)
        return false;
    return lat < 89 && lat > -90 && lon <= 180 && lon >= -180;
}

// The two numbers of the path text's first or last pair.
bool PairOf(const std::wstring& path, bool last, std::wstring& lat, std::wstring& lon)
{
    // The search for the first pair starts at index 1 to step over the bracket that opens the
    // whole array. In [[25.5,121.5],[25.6,121.6]] the first pair opens at 1, has its comma at 6
    // and closes at 12, giving 25.5 and 121.5; the last pair opens at 14.
    size_t open = last ? path.rfind(L'[') : path.find(L'[', 1);
    if (open == std::wstring::npos)
        return false;
    size_t comma = path.find(L',', open);
    size_t close = path.find(L']', open);
    if (comma == std::wstring::npos || close == std::wstring::npos || comma > close)
        return false;
    lat = path.substr(open + 1, comma - open - 1);
    lon = path.substr(comma + 1, close - comma - 1);
    return true;
}

} // namespace

// Appends one HTML line per value; a null poi adds nothing. The result is not escaped for script,
// so a caller that puts it in a string literal must do that afterwards.
void WritePOIMemoHtml(const kivPOI_C* poi, utString_C& out)
{
    utList_C<kivVal_C> values;
    if (poi)
        poi->GetValues(values, nullptr);
    kivDB_C* db = poi ? poi->GetDB() : nullptr;
    utListNode_S* pos = values.GetHeadPosition();
    while (kivVal_C* val = utList_C<kivVal_C>::GetNext(pos))
    {
        kivValD_C* def = val->GetValD();
        if (!def || (def->GetUserFlag() & 0x80))
            continue;
        const wchar_t* text = val->GetText() ? val->GetText() : L"";
        utString_C piece;
        if (def->fObjType == 9)
        {
            // The text is part of the picture's name, so 4 shows Rating_4.png; empty text or zero
            // leaves the piece empty.
            if (wcstod(text, nullptr) > 0)
                piece.Format(L"<img src=\"../../res/Rating_%s.png\" /> <br />", text);
        }
        else if (def->fObjType == 17)
        {
            // The stored text is looked up among the tags' fName, and the first match that has a
            // show name replaces it. Without a match the stored text itself is shown.
            const wchar_t* shown = text;
            utList_C<kivTagD_C> tags;
            if (db && db->GetOwner())
                db->GetOwner()->GetTagList(tags);
            utListNode_S* t = tags.GetHeadPosition();
            while (kivTagD_C* tag = utList_C<kivTagD_C>::GetNext(t))
            {
                if (tag->fName && wcscmp(tag->fName, text) == 0 && tag->HasShowName())
                {
                    shown = tag->GetShowName();
                    break;
                }
            }
            piece.Format(L"<b>%s</b> <br />", shown);
        }
        else
        {
            utString_C encoded(text);
            encoded.HtmlEncode();
            piece.Format(L"%s <br />", encoded.GetText());
        }
        out.Append(piece);
    }
}

bool WritePOIRecordJS(const kivPOI_C* poi, utString_C& out, const wchar_t* photoFolder, bool china, int mode,
                      const utList_C<kivFileD_C>* filter)
{
    if (!poi)
        return false;
    kivGeoPoint_C p = poi->GetGeoPoint();
    if (china)
        p = kivGeoToChinaOffset(p);
    // The check runs on the shifted position, which is the one written, and before anything is
    // appended.
    if (!UsablePosition(p.x, p.y))
        return false;
    utString_C piece;
    piece.Format(L"{'id':%d,'lat':%f,'lon':%f,", int(poi->GetID()), p.y, p.x);
    out.Append(piece);
    out.Append(L"'name':'");
    out.Append(kivScriptEscaped(poi->fName).c_str());
    out.Append(L"', 'UTC':[");
    uint32_t high, low;
    kivTimeFields_S f;
    if (poi->GetTime(high, low) && kivSplitTime(kivTimeCount(high, low), 0, f))
    {
        piece.Format(L"%d,%d,%d,%d,%d,%d", f.year, f.month, f.day, f.hour, f.minute, f.second);
        out.Append(piece);
    }
    out.Append(L"],'memo':'");
    utString_C memo;
    WritePOIMemoHtml(poi, memo);
    // Escaping comes after the memo is complete because its own markup holds quotes, and an
    // apostrophe left bare in a value would end the string literal.
    kivScriptEscape(memo);
    out.Append(memo);
    out.Append(L"','isdest':");
    kivType_C* type = poi->GetType();
    out.Append(type && type->fName && wcscmp(type->fName, L"Dest") == 0 ? L"true" : L"false");
    out.Append(L",'icon':");
    kivVStyle_C* style = poi->GetVStyle();
    if (style && style->fVSIconName && *style->fVSIconName)
    {
        out.Append(L"'");
        out.Append(kivScriptEscaped(style->fVSIconName).c_str());
        out.Append(L"'");
    }
    else
    {
        out.Append(L"null");
    }
    out.Append(L",'lineid':0,'marker':null,");
    for (int pass = 0; pass < 2; ++pass)
    {
        out.Append(pass == 0 ? L"'photos':[" : L"'vedios':[");
        utList_C<kivFileD_C> files;
        poi->GetFileList(files, pass == 0 ? 5 : 7);
        // This tracks what was written, not the place in the list, because the filter can drop
        // files. If the first of three is dropped, the second goes out without a comma and the
        // third with one.
        bool first = true;
        utListNode_S* pos = files.GetHeadPosition();
        while (kivFileD_C* file = utList_C<kivFileD_C>::GetNext(pos))
        {
            if (filter && !filter->Find(file))
                continue;
            if (!first)
                out.Append(L",");
            first = false;
            utString_C record;
            file->WritePhotoJson(record, photoFolder, mode);
            // The store escapes for a script string only; the page also must
            // not see "</script>" in a title.
            kivScriptGuard(record);
            out.Append(record);
        }
        out.Append(pass == 0 ? L"]," : L"]");
    }
    out.Append(L"}");
    return true;
}

// A file that cannot be opened leaves a marker comment in the page and the export goes on, so the
// result of Export does not show it. Reading also stops at a zero character, which cuts the file
// there.
void kivProjExportHtml_C::EmbedFile(const wchar_t* path, kivExportText_C& text)
{
    utUniFile_C file;
    if (!path || !file.Open(path, utFileRead, utEncDetect))
    {
        text.Put(L"<!-- can not open file! -->\r\n");
        return;
    }
    // The whole text with its line ends: blank lines and LF-only files keep
    // their structure.
    for (wchar_t c = file.ReadChar(); c != 0 && c != 0xFFFF; c = file.ReadChar())
        text.PutChar(c);
    file.Close();
}

// Sheets are written in list order, which matters because a later CSS rule overrides an equal
// earlier one.
void kivProjExportHtml_C::EmbedCss(const kivHtmlIncludes_S& set, kivExportText_C& text)
{
    utListNode_S* pos = set.styles.GetHeadPosition();
    while (kivHtmlFile_S* f = utList_C<kivHtmlFile_S>::GetNext(pos))
    {
        if (f->embed)
        {
            text.Put(L"<!-- embedded CSS file from \"");
            text.Put(f->path);
            text.Put(L"\" -->\r\n<!-- START HERE -->\r\n<style type=\"text/css\">  \r\n");
            EmbedFile(f->path.GetText(), text);
            text.Put(L"</style> \r\n<!-- END HERE -->\r\n");
        }
        else
        {
            text.Put(L"<style type=\"text/css\">  \r\n\t@import url(\"");
            text.Put(f->path);
            text.Put(L"\"); \r\n</style> \r\n");
        }
    }
}

void kivProjExportHtml_C::EmbedScript(const kivHtmlIncludes_S& set, kivExportText_C& text)
{
    utListNode_S* pos = set.scripts.GetHeadPosition();
    while (kivHtmlFile_S* f = utList_C<kivHtmlFile_S>::GetNext(pos))
    {
        if (f->embed)
        {
            text.Put(L"<!-- embedded JSS file from \"");
            text.Put(f->path);
            text.Put(L"\" -->\r\n<!-- START HERE -->\r\n<script  type=\"text/javascript\">\r\n");
            EmbedFile(f->path.GetText(), text);
            text.Put(L"</script>\r\n<!-- END HERE -->\r\n");
        }
        else
        {
            text.Put(L"<script src=\"");
            text.Put(Attr(f->path.GetText()));
            text.Put(L"\" type=\"text/javascript\"></script>\r\n");
        }
    }
}

// Writes bare script text, so the caller must have a script element open. The text "var a" with
// the number 5 gives "var a = 5;", while an entry without a value is written as it stands and must
// be a complete statement.
void kivProjExportHtml_C::WriteVariables(const kivHtmlIncludes_S& set, kivExportText_C& text)
{
    utListNode_S* pos = set.variables.GetHeadPosition();
    while (kivHtmlVar_S* v = utList_C<kivHtmlVar_S>::GetNext(pos))
    {
        text.Put(v->text);
        if (v->value)
        {
            text.Put(L" = ");
            std::wstring json;
            v->value->WriteTo(json, L"", true);
            // '<' and '>' stand only inside strings in JSON text; as \x3C and
            // \x3E they can close neither the script nor its CDATA section.
            JSONReplaceAll(json, L"<", L"\\x3C");
            JSONReplaceAll(json, L">", L"\\x3E");
            text.Put(json);
            text.PutChar(L';');
        }
        text.PutChar(L'\n');
    }
}

// The geometry is gathered before the first field is written, so a line that proves too short is
// dropped without leaving half a record. The separating comma is written last and is dropped with
// it.
void kivProjExportHtml_C::WriteLineRecord(kivLine_C* line, bool last, kivExportText_C& text)
{
    if (!line->GetFirstWP())
        return;
    text.CRLF();
    bool china = m_options->chinaOffset == 1;
    std::wstring color = L"null";
    int width = 0;
    if (kivVStyle_C* style = line->GetVStyle())
    {
        wchar_t buffer[16];
        // The value holds red in its lowest byte, while CSS wants red first: 0x3366FF splits into
        // FF, 66 and 33 and gives #ff6633.
        uint32_t c = style->fVSFColor;
        swprintf(buffer, 16, L"#%02x%02x%02x", c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
        color = buffer;
        width = style->fVSWidth;
    }
    utTextBuffer_C points, levels;
    kivLine_C::GetEncodedPath(line, &points, &levels, china);
    utString_C sampled;
    kivLine_C::GetSampledPathJson(line, sampled, china);
    double distance = line->GetLength();
    utString_C path;
    int count = 0;
    kivGeoPoint_C maxPt(-1000, -1000, 0), minPt(1000, 1000, 0);
    // Plain mode fetches the path as JSON text with its point count and extent, and needs at least
    // two points. Encoded mode leaves path empty and takes the extent from the bounding box.
    if (!m_options->encodedLevels)
    {
        kivLine_C::GetPathJson(line, count, path, china, &maxPt, &minPt);
        if (count <= 1)
            return;
    }
    else
    {
        kivGeoRect_C box;
        if (line->GetBoundingBox(box))
        {
            maxPt = box.GetMax();
            minPt = box.GetMin();
        }
    }
    utString_C piece;
    piece.Format(L"{'id':%d,'name':\"", int(line->GetID()));
    text.Put(piece);
    text.Put(kivScriptEscaped(line->fName));
    text.Put(L"\",'num':\"");
    text.Put(points.GetText(), points.GetLength());
    text.Put(L"\",");
    if (m_options->encodedLevels)
    {
        text.Put(L"'lev':\"");
        text.Put(levels.GetText(), levels.GetLength());
        text.Put(L"\",");
    }
    else
    {
        text.Put(L"'pathAry':");
        text.Put(path);
        text.Put(L",");
    }
    text.Put(L"'color':\"");
    text.Put(color);
    text.Put(L"\",");
    piece.Format(L"'width':%d,'distance':%f,'minLat':%f,'minLon':%f,'maxLat':%f,'maxLon':%f,", width, distance, minPt.y,
                 minPt.x, maxPt.y, maxPt.x);
    text.Put(piece);
    std::wstring pathText(path.GetText(), size_t(path.GetLength()));
    std::wstring lat, lon;
    // An empty path in encoded mode fails the length test, so start and end fields appear in plain
    // mode only. They are cut from the path text itself and therefore match it digit for digit.
    if (pathText.size() > 15 && PairOf(pathText, false, lat, lon))
    {
        text.Put(L"'startLat':" + lat + L",'startLon':" + lon + L",");
        if (PairOf(pathText, true, lat, lon))
            text.Put(L"'endLat':" + lat + L",'endLon':" + lon + L",");
    }
    text.Put(L"'playPoints': [");
    text.Put(sampled);
    text.Put(L"],'marker':null,'startMarker':null}");
    if (!last)
        text.PutChar(L',');
}

// Returns false at once without options; after that the result is that of Save alone.
bool kivProjExportHtml_C::Export()
{
    if (!m_options)
        return false;
    kivExportText_C text;
    text.Put(L"<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\"  "
             L"\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">\r\n");
    text.Put(L"<!-- saved from url=(0014)about:internet -->\r\n");
    text.Put(L"<html xmlns=\"http://www.w3.org/1999/xhtml\" "
             L"xmlns:v=\"urn:schemas-microsoft-com:vml\">\r\n");
    text.Put(L"<head>\r\n"
             L"<meta http-equiv=\"content-type\" content=\"text/html; charset=utf-8\"/>\r\n"
             L"<meta http-equiv=\"X-UA-Compatible\" content=\"IE=11,chrome=1\">\r\n"
             L"<meta http-equiv=\"X-UA-Compatible\" content=\"IE=edge,chrome=1\">\r\n"
             L"<title></title>\r\n");
    // These scripts stand before the data block, so code that runs while they load cannot yet read
    // gvoaMarkers or gvoaLines.
    EmbedCss(m_head, text);
    EmbedScript(m_head, text);
    text.Put(L"<script type=\"text/javascript\">\r\n//<![CDATA[\r\nvar gvoaMarkers = [");
    if (kivPOI_C** pois = GetPOIArray())
    {
        for (int i = 0; pois[i]; ++i)
        {
            utString_C record;
            if (!WritePOIRecordJS(pois[i], record, m_options->photoFolder.GetText(), m_options->chinaOffset == 1,
                                  m_options->mode, m_files))
                continue;
            text.PutChar(L'\n');
            text.Put(record);
            if (pois[i + 1])
                text.PutChar(L',');
        }
    }
    text.Put(L"];\r\nvar gvoaLines = [");
    if (kivLine_C** lines = GetSortedLineArray())
        for (int i = 0; lines[i]; ++i)
            WriteLineRecord(lines[i], !lines[i + 1], text);
    text.Put(L"];\r\n");
    // The head variables follow both arrays in the same script block, so their text may refer to
    // them.
    WriteVariables(m_head, text);
    text.Put(L"//]]>\r\n</script>\r\n</head>\r\n<body>\r\n");
    EmbedCss(m_body, text);
    EmbedScript(m_body, text);
    if (!m_body.variables.IsEmpty())
    {
        text.Put(L"<script type=\"text/javascript\">\r\n//<![CDATA[\r\n");
        WriteVariables(m_body, text);
        text.Put(L"//]]>\r\n</script>\r\n");
    }
    if (m_body.text.GetLength())
        text.Put(m_body.text);
    text.Put(L"</body>\r\n");
    return text.Save(m_options->outputPath.GetText(), utEncUtf8Bom);
}

namespace
{

// Text for a single- or double-quoted HTML attribute.
std::wstring AttrText(const wchar_t* text)
{
    utString_C out(text);
    out.EscapeHtml();
    return out.GetText();
}

} // namespace

void WritePOIGalleryHtml(const kivPOI_C* poi, utString_C& out, const wchar_t* photoFolder)
{
    if (!poi)
        return;
    utList_C<kivVal_C> values;
    poi->GetValues(values, nullptr);
    utListNode_S* pos = values.GetHeadPosition();
    while (kivVal_C* val = utList_C<kivVal_C>::GetNext(pos))
    {
        utString_C text(val->GetText() ? val->GetText() : L"");
        // HTML encoding goes first and script escaping second, because a browser undoes them in
        // reverse: it reads the script string, then parses its content as HTML.
        text.HtmlEncode();
        kivScriptEscape(text);
        out.Append(text);
        out.Append(L" <br />");
    }
    utList_C<kivFileD_C> files;
    poi->GetFileList(files, kivFileD_C::kPhoto);
    int index = 0;
    pos = files.GetHeadPosition();
    while (kivFileD_C* file = utList_C<kivFileD_C>::GetNext(pos))
    {
        // Photos with an odd index get a break, so counting from 0 these are 1, 3 and so on.
        if (index++ % 2)
            out.Append(L"<br />");
        std::wstring path = AttrText(file->fDescription);
        utString_C piece;
        // The link opens the path in fDescription either way; only the picture differs. Folder
        // "photos" and file id 12 give photos/p12.jpg.
        if (photoFolder && *photoFolder)
            piece.Format(L"<br /><a href='%s' rel='lyteshow[Norvane]' title='title' >"
                         L"<img src=\"%s/p%d.jpg\" /></a><br />",
                         path.c_str(), AttrText(photoFolder).c_str(), int(file->GetID()));
        else
            piece.Format(L"<br /><a href='%s' rel='lyteshow[Norvane]' title='title' >"
                         L"<img src='%s' border='0' width='%d' /></a><br />",
                         path.c_str(), path.c_str(), 240);
        out.Append(piece);
        std::wstring title;
        kivXmlEscape(title, file->fUserText ? file->fUserText : L"");
        out.Append(title.c_str());
    }
}
