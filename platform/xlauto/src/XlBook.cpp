/*
 * Turns the in-memory sheets of a workbook into an Office Open XML zip package and holds the rules
 * for what a cell may contain. Entered text passes through CellFromText, which sorts it into
 * formula, number, boolean or text. WriteWorkbook later renders each sheet with SheetXml, which
 * relies on Escape, FormatNumber and CellRef, and stores the parts through AddEntry. Part names,
 * relationship ids and content types all follow a sheet's position in the book, so they have to
 * come from the same numbering. All state lives in the Book and Sheet passed in.
 */
#include "XlBook.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <locale>
#include <sstream>

#include <minizip/zip.h>
// after zip.h, whose zlib macros it needs
#include <minizip/iowin32.h>

namespace xl
{

namespace
{

bool IsDigit(wchar_t c)
{
    return c >= L'0' && c <= L'9';
}

// Strict invariant number: [sign] digits [. digits] [e [sign] digits].
bool ParseNumber(const std::wstring& s, double& value)
{
    // The scan settles the grammar before the stream converts anything, so the result does not
    // depend on how much a stream would accept. "-1.5e3" passes with two mantissa digits and one
    // exponent digit; ".5" and "5." pass too, while "1e", "1,5" and "12 kg" fail.
    size_t i = 0, n = s.size();
    if (i < n && (s[i] == L'+' || s[i] == L'-'))
        ++i;
    size_t digits = 0;
    while (i < n && IsDigit(s[i]))
        ++i, ++digits;
    if (i < n && s[i] == L'.')
    {
        ++i;
        while (i < n && IsDigit(s[i]))
            ++i, ++digits;
    }
    // Digits are counted on both sides of the point, so a lone sign or "." is refused here.
    if (digits == 0)
        return false;
    if (i < n && (s[i] == L'e' || s[i] == L'E'))
    {
        ++i;
        if (i < n && (s[i] == L'+' || s[i] == L'-'))
            ++i;
        size_t exp = 0;
        while (i < n && IsDigit(s[i]))
            ++i, ++exp;
        if (exp == 0)
            return false;
    }
    if (i != n)
        return false;
    // Narrowing loses nothing, because only ASCII digits, signs, the point and the exponent letter
    // get this far. The classic locale keeps '.' as the decimal point whatever the global locale
    // is.
    std::istringstream in(std::string(s.begin(), s.end()));
    in.imbue(std::locale::classic());
    in >> value;
    // Out-of-range input such as "1e400" is refused, so CellFromText keeps it as text instead of
    // storing an infinity.
    return !in.fail() && value == value && value <= 1.79e308 && value >= -1.79e308;
}

// Strips spaces only. A tab or line break stays, so an entry containing one at its edge is not
// taken for a number. Input of nothing but spaces gives an empty string.
std::wstring Trim(const std::wstring& s)
{
    size_t a = s.find_first_not_of(L' ');
    if (a == std::wstring::npos)
        return std::wstring();
    size_t b = s.find_last_not_of(L' ');
    return s.substr(a, b - a + 1);
}

// Maps one UTF-16 unit at a time, so the length never changes. Used for comparing, not for stored
// text.
std::wstring Upper(std::wstring s)
{
    for (wchar_t& c : s)
        c = wchar_t(towupper(c));
    return s;
}

// Makes text fit for both element content and quoted attributes, which is why the quote is
// replaced as well. It works on UTF-8 bytes: the cast to unsigned char keeps bytes from 0x80 up
// out of the control character branch, so multibyte characters pass through whole. A control
// character becomes the spreadsheet format's own escape, for example byte 0x01 gives "_x0001_".
std::string Escape(const std::wstring& text)
{
    std::string utf8 = Utf8(text);
    std::string out;
    out.reserve(utf8.size() + 16);
    for (char ch : utf8)
    {
        unsigned char c = (unsigned char)ch;
        switch (c)
        {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            // Control characters other than tab and line ends are not XML.
            if (c >= 0x20 || c == '\t' || c == '\n' || c == '\r')
                out += ch;
            else
                out += "_x00" + std::string(1, "0123456789ABCDEF"[c >> 4]) +
                       std::string(1, "0123456789ABCDEF"[c & 15]) + "_";
        }
    }
    return out;
}

// Adds one complete part to the package, stamped with the local time. The entry is opened, written
// and closed here, so parts follow one another and never overlap.
bool AddEntry(zipFile zip, const char* name, const std::string& content)
{
    zip_fileinfo info = {};
    SYSTEMTIME st;
    ::GetLocalTime(&st);
    info.tmz_date.tm_year = st.wYear;
    // SYSTEMTIME counts months from 1, the zip structure from 0: June is 6 there and 5 here.
    info.tmz_date.tm_mon = st.wMonth - 1;
    info.tmz_date.tm_mday = st.wDay;
    info.tmz_date.tm_hour = st.wHour;
    info.tmz_date.tm_min = st.wMinute;
    info.tmz_date.tm_sec = st.wSecond;
    if (zipOpenNewFileInZip64(zip, name, &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, Z_DEFAULT_COMPRESSION,
                              0) != ZIP_OK)
        return false;
    // The write result is held back so that the entry is closed even after a failed write.
    bool ok = zipWriteInFileInZip(zip, content.data(), unsigned(content.size())) == ZIP_OK;
    return zipCloseFileInZip(zip) == ZIP_OK && ok;
}

const char kMainNs[] = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
const char kRelNs[] = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// Builds the worksheet part. The schema fixes the order of the elements: dimension, sheetFormatPr,
// cols, sheetData. The cell map is sorted by row, then column, which is the order sheetData needs,
// so one pass over it is enough.
std::string SheetXml(const Sheet& sheet)
{
    std::string x = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
    x += std::string("<worksheet xmlns=\"") + kMainNs + "\" xmlns:r=\"" + kRelNs + "\">";
    if (!sheet.cells.empty())
    {
        // Each bound starts at the opposite extreme so that the first cell replaces it. Cells at
        // (2,3) and (5,1) give "A2:C5".
        int minRow = kMaxRow, maxRow = 0, minCol = kMaxColumn, maxCol = 0;
        for (const auto& c : sheet.cells)
        {
            minRow = std::min(minRow, c.first.first);
            maxRow = std::max(maxRow, c.first.first);
            minCol = std::min(minCol, c.first.second);
            maxCol = std::max(maxCol, c.first.second);
        }
        x += "<dimension ref=\"" + CellRef(minRow, minCol) + ":" + CellRef(maxRow, maxCol) + "\"/>";
    }
    x += "<sheetFormatPr defaultRowHeight=\"15\"/>";
    if (!sheet.widths.empty())
    {
        x += "<cols>";
        for (const auto& w : sheet.widths)
        {
            std::string col = std::to_string(w.first);
            x += "<col min=\"" + col + "\" max=\"" + col + "\" width=\"" + FormatNumber(w.second) +
                 "\" bestFit=\"1\" customWidth=\"1\"/>";
        }
        x += "</cols>";
    }
    x += "<sheetData>";
    // Row 0 means that no row element is open yet; this works because cell rows count from 1. A
    // change of row closes the open element and starts the next, and rows without cells are not
    // written.
    int row = 0;
    for (const auto& c : sheet.cells)
    {
        if (c.first.first != row)
        {
            if (row)
                x += "</row>";
            row = c.first.first;
            x += "<row r=\"" + std::to_string(row) + "\">";
        }
        std::string ref = CellRef(c.first.first, c.first.second);
        const Cell& cell = c.second;
        switch (cell.kind)
        {
        case Cell::Text:
        {
            // XML readers may drop white space at the ends of the text unless it is marked as
            // preserved.
            bool keepSpace = !cell.text.empty() && (iswspace(cell.text.front()) || iswspace(cell.text.back()));
            // Inline strings keep the text in the sheet itself, so the package needs no shared
            // string part.
            x += "<c r=\"" + ref + "\" t=\"inlineStr\"><is><t" + (keepSpace ? " xml:space=\"preserve\"" : "") + ">" +
                 Escape(cell.text) + "</t></is></c>";
            break;
        }
        case Cell::Number:
            x += "<c r=\"" + ref + "\"><v>" + FormatNumber(cell.number) + "</v></c>";
            break;
        case Cell::Boolean:
            x += "<c r=\"" + ref + "\" t=\"b\"><v>" + (cell.number ? "1" : "0") + "</v></c>";
            break;
        // The stored formula has no "=", which is also how the f element wants it. No v element is
        // written, since the result is not known.
        case Cell::Formula:
            x += "<c r=\"" + ref + "\"><f>" + Escape(cell.text) + "</f></c>";
            break;
        }
    }
    if (row)
        x += "</row>";
    x += "</sheetData></worksheet>";
    return x;
}

} // namespace

// Converts UTF-16 to UTF-8 with an explicit length, so embedded zeros survive and no terminator is
// counted. Empty text returns early because the API treats a zero length as an error.
std::string Utf8(const std::wstring& text)
{
    if (text.empty())
        return std::string();
    // The first call only measures; the second fills a buffer of exactly that size.
    int n = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(size_t(n), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), &out[0], n, nullptr, nullptr);
    return out;
}

// The tests run from most to least specific, and whatever matches none stays text exactly as
// entered, spaces included. " 12 " becomes the number 12 and " true " the boolean 1, but " =A1"
// stays text because the formula test looks at the untrimmed entry.
Cell CellFromText(const std::wstring& text)
{
    Cell cell;
    cell.text = text;
    // A lone "=" is text, as there is no formula behind it.
    if (text.size() > 1 && text[0] == L'=')
    {
        cell.kind = Cell::Formula;
        cell.text = text.substr(1);
        return cell;
    }
    std::wstring t = Trim(text);
    if (ParseNumber(t, cell.number))
    {
        cell.kind = Cell::Number;
        return cell;
    }
    std::wstring u = Upper(t);
    if (u == L"TRUE" || u == L"FALSE")
    {
        cell.kind = Cell::Boolean;
        cell.number = u == L"TRUE" ? 1 : 0;
        return cell;
    }
    return cell;
}

std::string FormatNumber(double value)
{
    char buf[40];
    // Tries the shortest form first and reads it back. 0.1 is settled at 15 digits as "0.1", while
    // 0.1 + 0.2 needs all 17 and gives "0.30000000000000004". Seventeen digits are enough for any
    // finite double.
    for (int digits = 15; digits <= 17; ++digits)
    {
        snprintf(buf, sizeof buf, "%.*g", digits, value);
        for (char* p = buf; *p; ++p)
            if (*p == ',')
                *p = '.'; // whatever the C locale says
        std::istringstream in(buf);
        in.imbue(std::locale::classic());
        double back = 0;
        in >> back;
        if (back == value)
            break;
    }
    return buf;
}

std::string CellRef(int row, int column)
{
    std::string letters;
    // Column letters are a base 26 count without a zero, hence the c - 1 in both places. 28 gives
    // 'B', then 27 / 26 = 1 gives 'A': "AB". 26 gives 'Z' and stops.
    for (int c = column; c > 0; c = (c - 1) / 26)
        letters.insert(letters.begin(), char('A' + (c - 1) % 26));
    return letters + std::to_string(row);
}

// Measures by character count, not by font. Columns in the range that hold no cells keep the width
// they had, and later cell changes do not refit anything.
void AutoFitColumns(Sheet& sheet, int firstColumn, int lastColumn)
{
    std::map<int, size_t> longest;
    for (const auto& c : sheet.cells)
    {
        int col = c.first.second;
        if (col < firstColumn || col > lastColumn)
            continue;
        const Cell& cell = c.second;
        size_t len = cell.kind == Cell::Number    ? FormatNumber(cell.number).size()
                     : cell.kind == Cell::Boolean ? 5
                     : cell.kind == Cell::Formula ? 8 // the value is not known here
                                                  : cell.text.size();
        size_t& m = longest[col];
        m = std::max(m, len);
    }
    // 1.71 is added as padding and 255 is the upper limit: a longest entry of 5 characters gives a
    // width of 6.71.
    for (const auto& l : longest)
        sheet.widths[l.first] = std::min(255.0, double(l.second) + 1.71);
}

// Passing the sheet being renamed as self lets it keep its name or change only the case; nullptr
// compares against every sheet, as needed for a new one. The reason is set only on refusal.
bool CheckSheetName(const Book& book, const Sheet* self, const std::wstring& name, std::wstring& why)
{
    if (name.empty() || name.size() > 31)
    {
        why = L"A sheet name must have 1 to 31 characters.";
        return false;
    }
    // front() and back() need at least one character, so the length test has to come first.
    if (name.find_first_of(L":\\/?*[]") != std::wstring::npos || name.front() == L'\'' || name.back() == L'\'')
    {
        why = L"A sheet name cannot contain : \\ / ? * [ ] or begin or end with an apostrophe.";
        return false;
    }
    for (const auto& s : book.sheets)
        if (s.get() != self && Upper(s->name) == Upper(name))
        {
            why = L"That name is already taken by another sheet.";
            return false;
        }
    return true;
}

// The path must end in a five-character extension such as ".xlsx", because the name of the calls
// file is cut from it. False means that either file failed; if only the calls file did, the
// workbook stays on disk.
bool WriteWorkbook(const Book& book, const std::wstring& path)
{
    zlib_filefunc64_def io;
    // The wide-character file functions make the library take the path as UTF-16, which is what
    // the zipOpen2_64 call below passes.
    fill_win32_filefunc64W(&io);
    zipFile zip = zipOpen2_64(path.c_str(), APPEND_STATUS_CREATE, nullptr, &io);
    if (!zip)
        return false;
    size_t n = book.sheets.size();
    std::string types = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                        "<Default Extension=\"rels\" "
                        "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                        "<Override PartName=\"/xl/workbook.xml\" ContentType=\"application/"
                        "vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
                        "<Override PartName=\"/xl/styles.xml\" ContentType=\"application/"
                        "vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>";
    for (size_t i = 1; i <= n; ++i)
        types += "<Override PartName=\"/xl/worksheets/sheet" + std::to_string(i) +
                 ".xml\" ContentType=\"application/"
                 "vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>";
    types += "</Types>";

    std::string rels = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                       "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                       "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                       "relationships/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>";

    std::string workbook = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
    workbook += std::string("<workbook xmlns=\"") + kMainNs + "\" xmlns:r=\"" + kRelNs +
                "\"><bookViews><workbookView/></bookViews><sheets>";
    std::string bookRels = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                           "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    // Sheet i gets the relationship id "rId" + i and the part sheet<i>.xml, matching the content
    // types above and the entries written below.
    for (size_t i = 1; i <= n; ++i)
    {
        std::string id = std::to_string(i);
        workbook +=
            "<sheet name=\"" + Escape(book.sheets[i - 1]->name) + "\" sheetId=\"" + id + "\" r:id=\"rId" + id + "\"/>";
        bookRels += "<Relationship Id=\"rId" + id +
                    "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
                    "worksheet\" Target=\"worksheets/sheet" +
                    id + ".xml\"/>";
    }
    // Formulas carry no stored result: the reader computes them on opening.
    workbook += "</sheets><calcPr calcId=\"0\" fullCalcOnLoad=\"1\"/></workbook>";
    // The styles take the first id after the sheets: with three sheets these are rId1 to rId3 and
    // the styles rId4.
    bookRels += "<Relationship Id=\"rId" + std::to_string(n + 1) +
                "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
                "styles\" Target=\"styles.xml\"/></Relationships>";

    // The smallest usable style sheet. Cells name no style and so use cell format 0; the first two
    // fills are the ones the format reserves.
    std::string styles = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
    styles += std::string("<styleSheet xmlns=\"") + kMainNs +
              "\"><fonts count=\"1\"><font><sz val=\"11\"/><name val=\"Calibri\"/></font></fonts>"
              "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
              "<fill><patternFill patternType=\"gray125\"/></fill></fills>"
              "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border>"
              "</borders><cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" "
              "borderId=\"0\"/></cellStyleXfs><cellXfs count=\"1\"><xf numFmtId=\"0\" "
              "fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/></cellXfs>"
              "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/>"
              "</cellStyles></styleSheet>";

    // The chain stops at the first part that fails, and the loop below then adds no sheets.
    bool ok = AddEntry(zip, "[Content_Types].xml", types) && AddEntry(zip, "_rels/.rels", rels) &&
              AddEntry(zip, "xl/workbook.xml", workbook) && AddEntry(zip, "xl/_rels/workbook.xml.rels", bookRels) &&
              AddEntry(zip, "xl/styles.xml", styles);
    for (size_t i = 1; ok && i <= n; ++i)
        ok = AddEntry(zip, ("xl/worksheets/sheet" + std::to_string(i) + ".xml").c_str(), SheetXml(*book.sheets[i - 1]));
    // zipClose comes first in the expression so that the archive is closed whatever happened
    // before. The file has to be closed before it can be deleted.
    ok = zipClose(zip, nullptr) == ZIP_OK && ok;
    if (!ok)
    {
        ::DeleteFileW(path.c_str());
        return false;
    }

    // The calls, one a line, UTF-8.
    std::wstring callsPath = path.substr(0, path.size() - 5) + L".calls.txt";
    std::string text;
    for (const std::wstring& c : book.calls)
        text += Utf8(c) + "\n";
    // CREATE_ALWAYS replaces the list of an earlier save, just as the workbook itself is replaced.
    HANDLE h = ::CreateFileW(callsPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    DWORD put = 0;
    ok = ::WriteFile(h, text.data(), DWORD(text.size()), &put, nullptr) && put == text.size();
    ::CloseHandle(h);
    return ok;
}

} // namespace xl
