// The text view's page model: decoding a page file, its plain-text layout
// and the function names its scripts declare, and drawing it.
#include <zvwebview.h>

#include <cwctype>

namespace zvweb
{

// A byte order mark decides the encoding: FF FE means UTF-16 little-endian, anything else is read
// as UTF-8, with its own mark dropped if present.
std::wstring DecodePage(const std::vector<BYTE>& bytes)
{
    size_t n = bytes.size();
    // The halving drops an odd last byte, which cannot form a whole unit.
    if (n >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE)
        return std::wstring((const wchar_t*)(bytes.data() + 2), (n - 2) / 2);
    size_t skip = (n >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) ? 3 : 0;
    // Empty input returns here because MultiByteToWideChar treats a length of 0 as an error.
    if (n == skip)
        return std::wstring();
    const char* p = (const char*)bytes.data() + skip;
    int len = (int)(n - skip);
    // The first call only counts the units, so that the string has its final size before the
    // second call fills it.
    int w = ::MultiByteToWideChar(CP_UTF8, 0, p, len, NULL, 0);
    std::wstring out(w, L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, p, len, &out[0], w);
    return out;
}

namespace
{

// Only the text is lowered, so prefix must be given in lower case. Running off the end of s counts
// as no match.
bool StartsWithNoCase(const std::wstring& s, size_t pos, const wchar_t* prefix)
{
    for (size_t i = 0; prefix[i] != 0; i++)
        if (pos + i >= s.size() || towlower(s[pos + i]) != prefix[i])
            return false;
    return true;
}

size_t FindNoCase(const std::wstring& s, size_t pos, const wchar_t* what)
{
    for (; pos < s.size(); pos++)
        if (StartsWithNoCase(s, pos, what))
            return pos;
    return std::wstring::npos;
}

// Takes the name without its ampersand and semicolon: both "#65" and "#x41" give "A". Names match
// case-sensitively, and an unknown one is put back as it was written.
std::wstring DecodeEntity(const std::wstring& name)
{
    if (!name.empty() && name[0] == L'#')
    {
        unsigned long v = (name.size() > 1 && (name[1] == L'x' || name[1] == L'X'))
                              ? wcstoul(name.c_str() + 2, NULL, 16)
                              : wcstoul(name.c_str() + 1, NULL, 10);
        // Zero also covers a number without digits, and an overflowing one comes back from wcstoul
        // as its largest value, so both end as the replacement character.
        if (v == 0 || v > 0x10FFFF)
            return L"\uFFFD";
        if (v >= 0x10000)
        {
            // wchar_t has 16 bits on Windows, so larger code points become a surrogate pair:
            // 128512 is 0x1F600 and gives D83D DE00.
            v -= 0x10000;
            return std::wstring{(wchar_t)(0xD800 + (v >> 10)), (wchar_t)(0xDC00 + (v & 0x3FF))};
        }
        return std::wstring(1, (wchar_t)v);
    }
    static const struct
    {
        const wchar_t* name;
        wchar_t ch;
    } k[] = {{L"amp", L'&'}, {L"lt", L'<'}, {L"gt", L'>'}, {L"quot", L'"'}, {L"apos", L'\''}, {L"nbsp", L' '}};
    for (const auto& e : k)
        if (name == e.name)
            return std::wstring(1, e.ch);
    return L"&" + name + L";";
}

// Tags after which the text goes on in a new line.
bool IsBlockTag(const std::wstring& tag)
{
    // Compared as they stand, so the caller must lower the tag first. ParsePage handles tr before
    // it asks here, because a row also resets the cell state.
    static const wchar_t* k[] = {L"h1", L"h2",    L"h3", L"h4", L"h5",   L"h6",    L"p",  L"tr", L"li", L"div",
                                 L"br", L"table", L"ul", L"ol", L"body", L"title", L"hr", L"dt", L"dd"};
    for (const wchar_t* t : k)
        if (tag == t)
            return true;
    return false;
}

void FlushLine(std::wstring& line, std::vector<std::wstring>& lines)
{
    // Trailing blanks go first, so a line of nothing but spaces and tabs counts as empty and is
    // not stored. Empty cells at the end of a row vanish the same way.
    while (!line.empty() && (line.back() == L' ' || line.back() == L'\t'))
        line.pop_back();
    if (!line.empty())
        lines.push_back(line);
    line.clear();
}

// A text search, not a parser: "function go(" adds go. Names are added in order of appearance, and
// repeats are kept.
void AddFunctionNames(const std::wstring& script, std::vector<std::wstring>& names)
{
    for (size_t pos = 0; (pos = script.find(L"function", pos)) != std::wstring::npos; pos += 8)
    {
        // The word must stand alone: the tail of "myfunction" is skipped here, and "functional"
        // below, where a space has to follow.
        if (pos > 0 && (iswalnum(script[pos - 1]) || script[pos - 1] == L'_' || script[pos - 1] == L'$'))
            continue;
        size_t i = pos + 8;
        if (i >= script.size() || !iswspace(script[i]))
            continue;
        while (i < script.size() && iswspace(script[i]))
            i++;
        size_t start = i;
        while (i < script.size() && (iswalnum(script[i]) || script[i] == L'_' || script[i] == L'$'))
            i++;
        size_t end = i;
        while (i < script.size() && iswspace(script[i]))
            i++;
        // An anonymous "function (" has an empty name, so end equals start and nothing is added.
        if (end > start && i < script.size() && script[i] == L'(')
            names.push_back(script.substr(start, end - start));
    }
}

} // namespace

// One pass from left to right: text gathers in line, and block tags and table rows move it to
// page.lines through FlushLine. Unknown tags are dropped while their text stays.
PageText ParsePage(const std::wstring& html)
{
    PageText page;
    std::wstring line;
    bool bInRow = false;
    bool bFirstCell = true;
    size_t i = 0;
    while (i < html.size())
    {
        wchar_t c = html[i];
        if (c == L'<')
        {
            if (html.compare(i, 4, L"<!--") == 0)
            {
                size_t e = html.find(L"-->", i + 4);
                // An unclosed comment swallows the rest of the page.
                i = e == std::wstring::npos ? html.size() : e + 3;
                continue;
            }
            size_t e = html.find(L'>', i);
            // A "<" that no ">" follows ends the parse; the text gathered so far is still flushed
            // after the loop.
            if (e == std::wstring::npos)
                break;
            size_t t = i + 1;
            bool bClose = t < e && html[t] == L'/';
            if (bClose)
                t++;
            std::wstring tag;
            // Stops at the first character that is not a letter or digit, so attributes are left
            // out, and a doctype yields an empty tag that matches nothing below.
            while (t < e && (iswalnum(html[t])))
                tag.push_back((wchar_t)towlower(html[t++]));
            i = e + 1;
            if (!bClose && (tag == L"script" || tag == L"style"))
            {
                // The body is skipped as a whole, so that a "<" inside a script or style sheet is
                // not taken for a tag. Without an end tag it runs to the end of the page.
                size_t end = FindNoCase(html, i, tag == L"script" ? L"</script" : L"</style");
                std::wstring body = html.substr(i, end == std::wstring::npos ? std::wstring::npos : end - i);
                if (tag == L"script")
                {
                    page.scriptText += body;
                    page.scriptText += L"\n";
                    AddFunctionNames(body, page.functions);
                }
                i = end == std::wstring::npos ? html.size() : html.find(L'>', end) + 1;
                // When the end tag has no ">", find returns npos and adding 1 wraps to 0; without
                // this check the parse would start over from the top for ever.
                if (i == 0)
                    i = html.size();
                continue;
            }
            if (tag == L"tr")
            {
                FlushLine(line, page.lines);
                bInRow = !bClose;
                bFirstCell = true;
            }
            else if ((tag == L"td" || tag == L"th") && !bClose && bInRow)
            {
                // Tabs go between cells and not before the first: a row with cells a and b becomes
                // "a", a tab, "b", which DrawPage expands to columns.
                if (!bFirstCell)
                    line += L"\t";
                bFirstCell = false;
            }
            else if (IsBlockTag(tag))
                FlushLine(line, page.lines);
            continue;
        }
        if (c == L'&')
        {
            size_t e = html.find(L';', i);
            // A semicolon further off than this belongs to later text, so the ampersand is then
            // kept as an ordinary character.
            if (e != std::wstring::npos && e - i <= 10)
            {
                line += DecodeEntity(html.substr(i + 1, e - i - 1));
                i = e + 1;
                continue;
            }
        }
        if (iswspace(c))
        {
            // Runs of white space shrink to one space, and none is added at the start of a line or
            // straight after a cell's tab.
            if (!line.empty() && line.back() != L' ' && line.back() != L'\t')
                line += L' ';
        }
        else
            line += c;
        i++;
    }
    FlushLine(line, page.lines);
    return page;
}

void DrawPage(HDC hdc, const RECT& rc, const PageText& page)
{
    // System brushes and stock fonts belong to Windows, so neither is deleted here.
    HBRUSH hbr = ::GetSysColorBrush(COLOR_WINDOW);
    ::FillRect(hdc, &rc, hbr);
    HFONT hFont = (HFONT)::GetStockObject(DEFAULT_GUI_FONT);
    HGDIOBJ hOld = ::SelectObject(hdc, hFont);
    int oldMode = ::SetBkMode(hdc, TRANSPARENT);
    // The page's own text only: its address is the program's business (a
    // temporary file's path means nothing to the user).
    COLORREF oldColor = ::SetTextColor(hdc, ::GetSysColor(COLOR_WINDOWTEXT));
    TEXTMETRIC tm;
    ::GetTextMetrics(hdc, &tm);
    int lineHeight = tm.tmHeight + tm.tmExternalLeading;
    RECT r = {rc.left + 4, rc.top + 2, rc.right - 4, rc.top + 2 + lineHeight};
    // One row per stored line, without wrapping: text too wide for the row ends in an ellipsis,
    // and an ampersand is drawn as itself.
    for (const std::wstring& line : page.lines)
    {
        // Rows starting below the area are not drawn, so a long page costs no more than the
        // visible part.
        if (r.top >= rc.bottom)
            break;
        r.bottom = r.top + lineHeight;
        ::DrawText(hdc, line.c_str(), (int)line.size(), &r,
                   DT_SINGLELINE | DT_NOPREFIX | DT_EXPANDTABS | DT_END_ELLIPSIS);
        r.top += lineHeight;
    }
    ::SetTextColor(hdc, oldColor);
    ::SetBkMode(hdc, oldMode);
    ::SelectObject(hdc, hOld);
}

} // namespace zvweb
