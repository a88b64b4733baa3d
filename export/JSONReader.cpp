/*
 * Turns JSON text, from memory or a stream, into a tree of JSONValue_C by recursive descent.
 * NextUnit delivers units and tracks the position, ReadRaw keeps the latest one in m_raw, and
 * Advance skips blanks and comments, resolves escapes and leaves the result in m_current. All
 * parsers share this cursor, so Reset runs before a source is attached. ParseValue picks a parser
 * from one unit of look-ahead; after a complete value m_current holds the first unit behind it,
 * where the enclosing container looks for its comma or bracket.
 */
#include "JSONReader.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cwctype>
#include <string>

namespace
{

// Indexed by error code, so the order must match the enum in the class and the bound in
// GetErrorMessage must follow the size of the table.
const wchar_t* const kErrorTexts[] = {
    L"Invalid Unicode escape sequence",
    L"Tried to read past End of File",
    L"Error reading Array, ] expected",
    L"Unquoted object names not allowed",
    L"Error reading Object, : expected after name",
    L"Error reading Object, } expected",
    L"Could not find a valid Object value",
    L"Invalid unquoted string, or misspelled literal",
    L"Duplicate value name in Object",
};

// Longest valid prefix as a double, '.' as decimal point whatever the locale.
double ToDouble(const std::string& run)
{
    const char* p = run.c_str();
    const char* end = p + run.size();
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-'))
    {
        negative = *p == '-';
        ++p;
    }
    double value = 0.0;
    auto result = std::from_chars(p, end, value, std::chars_format::general);
    if (result.ec == std::errc::invalid_argument)
        return negative ? -0.0 : 0.0;
    if (result.ec == std::errc::result_out_of_range)
    {
        // Too small rounds to zero, too large saturates as the C library does.
        size_t e = run.find_first_of("eE", size_t(p - run.c_str()));
        // from_chars reports both directions with one code and leaves value alone, so the sign of
        // the exponent decides: "1e-400" becomes 0, "1e400" becomes HUGE_VAL.
        bool tiny = e != std::string::npos && e + 1 < run.size() && run[e + 1] == '-';
        value = tiny ? 0.0 : HUGE_VAL;
    }
    return negative ? -value : value;
}

// Longest valid prefix as a 64-bit integer, saturating outside the range.
int64_t ToInt64(const std::string& run)
{
    size_t i = 0;
    bool negative = false;
    if (i < run.size() && (run[i] == '+' || run[i] == '-'))
    {
        negative = run[i] == '-';
        ++i;
    }
    uint64_t magnitude = 0;
    bool overflow = false;
    for (; i < run.size() && run[i] >= '0' && run[i] <= '9'; ++i)
    {
        unsigned digit = unsigned(run[i] - '0');
        // Tested before multiplying, so a wrapped product is never stored. Once overflow is set it
        // stays set, whatever digits follow.
        if (magnitude > (UINT64_MAX - digit) / 10)
            overflow = true;
        else
            magnitude = magnitude * 10 + digit;
    }
    if (negative)
    {
        // A magnitude of 9223372036854775808 is valid with a minus but does not fit int64_t before
        // negation, so it maps straight to INT64_MIN.
        if (overflow || magnitude > uint64_t(INT64_MAX) + 1)
            return INT64_MIN;
        return magnitude == uint64_t(INT64_MAX) + 1 ? INT64_MIN : -int64_t(magnitude);
    }
    if (overflow || magnitude > uint64_t(INT64_MAX))
        return INT64_MAX;
    return int64_t(magnitude);
}

} // namespace

bool JSONIsSpace(wchar_t c)
{
    switch (c)
    {
    case 0x0009:
    case 0x000B:
    case 0x000C:
    case 0x0020:
    case 0x00A0:
    case 0x1680:
    case 0x180E:
    case 0x202F:
    case 0x205F:
    case 0x3000:
        return true;
    default:
        return c >= 0x2000 && c <= 0x200A;
    }
}

bool JSONIsLineBreak(wchar_t c)
{
    return c == 0x0A || c == 0x0D || c == 0x2028 || c == 0x2029;
}

bool JSONIsNumberStart(wchar_t c)
{
    return (c >= L'0' && c <= L'9') || c == L'-';
}

// Checks the character set, not the grammar: "1-2" is collected as one run, of which ToInt64 uses
// the leading 1.
bool JSONIsNumberChar(wchar_t c)
{
    return (c >= L'0' && c <= L'9') || c == L'+' || c == L'-' || c == L'.' || c == L'e' || c == L'E';
}

int JSONHexDigitValue(wchar_t c)
{
    if (c >= L'0' && c <= L'9')
        return c - L'0';
    if (c >= L'a' && c <= L'f')
        return c - L'a' + 10;
    if (c >= L'A' && c <= L'F')
        return c - L'A' + 10;
    return -1;
}

JSONReader_C::JSONReader_C()
    : m_column(0), m_line(0), m_end(0), m_kind(eWideText), m_wide(nullptr), m_narrow(nullptr), m_narrowStream(nullptr),
      m_wideStream(nullptr), m_length(0), m_pos(-1), m_escaped(0), m_raw(0), m_current(0), m_lastStreamUnit(0),
      m_allowUnquoted(1), m_strictEscapes(0), m_depth(0)
{
}

JSONReader_C::~JSONReader_C() {}

const wchar_t* JSONReader_C::GetErrorMessage(int code)
{
    return code >= 0 && code <= 8 ? kErrorTexts[code] : L"";
}

utString_C* JSONReader_C::GetErrorText() const
{
    std::wstring text;
    for (size_t i = 0; i < m_errors.size(); ++i)
    {
        if (i)
            text += L'\n';
        text += GetErrorMessage(m_errors[i].code);
        text += L" on line ";
        text += std::to_wstring(m_errors[i].line);
        text += L", column ";
        text += std::to_wstring(m_errors[i].column);
        text += L'.';
    }
    utString_C* out = new utString_C;
    out->Assign(text.c_str(), int(text.size()));
    return out;
}

// Puts the cursor before the first unit. m_errors and the two options are left alone, so the
// records of several parses by one reader add up.
void JSONReader_C::Reset(SourceKind_E kind)
{
    m_kind = kind;
    m_end = 0;
    m_pos = -1;
    m_line = 1;
    m_column = 0;
    m_raw = 0;
    m_current = 0;
    m_escaped = 0;
    m_lastStreamUnit = 0;
    m_depth = 0;
}

// The text is not copied and must stay valid until the call returns. With null or a negative
// length m_length is 0, so UnitAt does not touch the pointer.
JSONValue_C* JSONReader_C::Parse(const wchar_t* text, int length)
{
    Reset(eWideText);
    m_wide = text;
    m_length = text && length > 0 ? length : 0;
    return Run();
}

JSONValue_C* JSONReader_C::Parse(const char* text, int length)
{
    Reset(eNarrowText);
    m_narrow = text;
    m_length = text && length > 0 ? length : 0;
    return Run();
}

JSONValue_C* JSONReader_C::Parse(const char* text)
{
    int length = 0;
    if (text)
        while (text[length] && length < INT_MAX)
            ++length;
    return Parse(text, length);
}

// Reading starts at the stream's current position. StepBack seeks backwards, so the stream has to
// be seekable.
JSONValue_C* JSONReader_C::Parse(std::istream& stream)
{
    Reset(eNarrowStream);
    m_narrowStream = &stream;
    return Run();
}

JSONValue_C* JSONReader_C::Parse(std::wistream& stream)
{
    Reset(eWideStream);
    m_wideStream = &stream;
    return Run();
}

JSONValue_C* JSONReader_C::Run()
{
    return ParseValue();
}

wchar_t JSONReader_C::UnitAt(int pos) const
{
    if (pos < 0 || pos >= m_length)
        return 0;
    return m_kind == eWideText ? m_wide[pos] : JSONWidenChar(m_narrow[pos]);
}

// Text sources deliver one 0 after the last unit; the read after it sets the
// end flag. Streams set it when they fail.
wchar_t JSONReader_C::NextUnit()
{
    if (m_kind == eNarrowStream || m_kind == eWideStream)
    {
        wchar_t unit = 0;
        bool ok;
        if (m_kind == eNarrowStream)
        {
            char c;
            ok = bool(m_narrowStream->get(c));
            unit = JSONWidenChar(c);
        }
        else
        {
            wchar_t c;
            ok = bool(m_wideStream->get(c));
            unit = c;
        }
        if (!ok)
        {
            m_end = 1;
            return 0;
        }
        if (m_pos < 0)
        {
            m_line = 1;
            m_column = 0;
        }
        else if (m_lastStreamUnit == L'\n')
        {
            ++m_line;
            m_column = 0;
        }
        ++m_column;
        ++m_pos;
        m_lastStreamUnit = unit;
        return unit;
    }
    if (m_pos < 0)
    {
        m_pos = 0;
        m_line = 1;
        m_column = 0;
    }
    else
    {
        // For the text "7" the first read gives the digit at position 0, the second gives 0 at
        // position 1, and the third ends up here.
        if (m_pos >= m_length)
        {
            m_end = 1;
            return 0;
        }
        if (UnitAt(m_pos) == L'\n')
        {
            ++m_line;
            m_column = 0;
        }
        ++m_column;
        ++m_pos;
    }
    return UnitAt(m_pos);
}

// Undoes the last n reads: m_raw becomes the unit delivered n reads earlier and the end flag is
// cleared. m_current is not touched; Advance sets it afterwards.
void JSONReader_C::StepBack(int n)
{
    if (n <= 0)
        return;
    if (m_column == n)
    {
        m_column = 1;
        --m_line;
    }
    else
    {
        m_column -= n;
    }
    m_end = 0;
    if (m_kind == eNarrowStream || m_kind == eWideStream)
    {
        // Back n + 1 units and read the unit at the new position again.
        if (m_kind == eNarrowStream)
        {
            m_narrowStream->clear();
            // The stream stands one past m_raw. With n = 2 and the last unit at offset 9, going
            // back 3 from 10 reaches 7, which the next get delivers.
            m_narrowStream->seekg(-std::streamoff(n + 1), std::ios_base::cur);
            char c;
            m_raw = m_narrowStream->get(c) ? JSONWidenChar(c) : 0;
        }
        else
        {
            m_wideStream->clear();
            m_wideStream->seekg(-std::streamoff(n + 1), std::ios_base::cur);
            wchar_t c;
            m_raw = m_wideStream->get(c) ? c : 0;
        }
        m_pos -= n;
        m_lastStreamUnit = m_raw;
        return;
    }
    m_pos -= n;
    if (m_pos < -1)
        m_pos = -1;
    m_raw = UnitAt(m_pos);
}

void JSONReader_C::AddError(int code)
{
    m_errors.push_back(Error_S{m_line, m_column, code});
}

// The read that first meets the end adds no error; each later one does, and leaves m_raw
// unchanged. Loops built on this must stop on m_end or on a 0 unit.
void JSONReader_C::ReadRaw()
{
    if (m_end)
    {
        AddError(eReadPastEnd);
        return;
    }
    m_raw = NextUnit();
}

// Moves to the next unit that matters. Skipping a blank or a comment restarts the loop, as either
// may follow the other. keepCurrent examines m_raw again instead of reading, for a caller already
// one past its token. m_escaped separates an escaped unit from a plain one: after \" m_current is
// a quote, yet ParseString must not end there.
void JSONReader_C::Advance(bool blanks, bool escapes, bool comments, bool keepCurrent)
{
    if (!keepCurrent)
        ReadRaw();
    m_escaped = 0;
    for (;;)
    {
        if (blanks && (JSONIsSpace(m_raw) || JSONIsLineBreak(m_raw)))
        {
            ReadRaw();
            continue;
        }
        if (comments && SkipComment())
            continue;
        if (escapes && m_raw == L'\\')
        {
            wchar_t c = ParseEscape();
            // An unknown escape letter returns 0 with m_raw back on the backslash, which then
            // counts as a plain character: \q gives a backslash, then q.
            if (c)
            {
                m_escaped = 1;
                m_current = c;
                return;
            }
        }
        break;
    }
    m_current = m_raw;
}

// True means that m_raw already holds the unit after the comment, or that the source ended inside
// it. A slash that opens no comment is handed back through StepBack.
bool JSONReader_C::SkipComment()
{
    if (m_raw != L'/')
        return false;
    ReadRaw();
    if (m_raw == L'*')
    {
        // The opening star also counts as a closing one: "/*/" is complete.
        for (;;)
        {
            if (m_end)
                return true;
            if (m_raw == L'/')
            {
                ReadRaw();
                return true;
            }
            while (m_raw != L'*' && !m_end)
                ReadRaw();
            if (m_end)
                return true;
            ReadRaw();
        }
    }
    if (m_raw == L'/')
    {
        while (!JSONIsLineBreak(m_raw) && !m_end)
            ReadRaw();
        while (JSONIsLineBreak(m_raw) && !m_end)
            ReadRaw();
        return true;
    }
    StepBack(1);
    return false;
}

wchar_t JSONReader_C::ParseEscape()
{
    ReadRaw();
    switch (m_raw)
    {
    case L'"':
        return L'"';
    case L'\\':
        return L'\\';
    case L'/':
        return L'/';
    case L'b':
        return 8;
    case L'f':
        return 12;
    case L'n':
        return 10;
    case L'r':
        return 13;
    case L't':
        return 9;
    case L'v':
        if (!m_strictEscapes)
            return 11;
        break;
    case L'u':
    {
        int code = ParseHex4();
        if (code < 0)
        {
            // Read the whole sequence again as plain characters.
            AddError(eBadUnicodeEscape);
            StepBack(2);
            return L'\\';
        }
        return wchar_t(code);
    }
    default:
        break;
    }
    StepBack(1);
    return 0;
}

int JSONReader_C::ParseHex4()
{
    int code = 0;
    for (int k = 0; k < 4; ++k)
    {
        ReadRaw();
        int digit = JSONHexDigitValue(m_raw);
        if (digit < 0)
        {
            if (k)
                StepBack(k);
            return -1;
        }
        code = code * 16 + digit;
    }
    return code;
}

// Reads one unit first, so the cursor must stand on the separator before the value or before the
// start of the source. JSONDouble stands for any number here; ParseNumber chooses between integer
// and double.
int JSONReader_C::PeekKind()
{
    Advance(true, false, true, false);
    wchar_t c = m_current;
    if (c == L'"')
        return JSONString;
    if (c == L'[')
        return JSONArray;
    if (c == L'{')
        return JSONObject;
    if (JSONIsNumberStart(c))
        return JSONDouble;
    if (c == L't' || c == L'f' || c == L'n')
        return JSONLiteral;
    return JSONNone;
}

JSONValue_C* JSONReader_C::ParseValue()
{
    int kind = PeekKind();
    // Recursion goes one level deeper per container, so this bound limits stack use. m_depth
    // counts the containers already open: 512 may nest, the 513th is refused.
    if ((kind == JSONArray || kind == JSONObject) && m_depth >= kMaxDepth)
        kind = JSONNone;
    if (kind == JSONNone)
        AddError(eNoValue);
    // A value comes back even after a failure, then of kind JSONNone. ParseArray drops such an
    // item, while ParseObject keeps it under its name.
    JSONValue_C* value = new JSONValue_C;
    switch (kind)
    {
    case JSONString:
        ParseString(value);
        break;
    case JSONDouble:
        ParseNumber(value);
        break;
    case JSONLiteral:
        ParseLiteral(value);
        break;
    case JSONArray:
        ++m_depth;
        ParseArray(value);
        --m_depth;
        break;
    case JSONObject:
        ++m_depth;
        ParseObject(value);
        --m_depth;
        break;
    default:
        break;
    }
    return value;
}

void JSONReader_C::ParseString(JSONValue_C* value)
{
    std::wstring text;
    Advance(false, true, false, false);
    // A 0 ends the string as well as a plain quote, so a string cut off by the end of the text
    // keeps what was read.
    while (m_escaped || (m_current != L'"' && m_current != 0))
    {
        text += m_current;
        Advance(false, true, false, false);
    }
    Advance(true, true, true, false);
    value->SetString(text.c_str());
}

void JSONReader_C::ParseNumber(JSONValue_C* value)
{
    std::string run;
    while (JSONIsNumberChar(m_current))
    {
        run += char(m_current);
        Advance(false, true, false, false);
    }
    // A point or an exponent makes a double even of a whole number: 10 is stored as an integer,
    // 1e1 as the double 10.
    if (run.find_first_of(".eE") != std::string::npos)
    {
        value->SetDouble(ToDouble(run));
    }
    else
    {
        uint64_t n = uint64_t(ToInt64(run));
        value->SetInt64(uint32_t(n), uint32_t(n >> 32));
    }
    // The unit that ended the run is already read, so it is examined again. Reading on would lose
    // the comma in [1,2].
    Advance(true, true, true, true);
}

// PeekKind let t, f or n through, so the default case is n. On a mismatch the value stays JSONNone
// and m_current stays on the differing unit.
void JSONReader_C::ParseLiteral(JSONValue_C* value)
{
    const wchar_t* rest;
    int code;
    switch (m_current)
    {
    case L't':
        rest = L"rue";
        code = JSONTrue;
        break;
    case L'f':
        rest = L"alse";
        code = JSONFalse;
        break;
    default:
        rest = L"ull";
        code = JSONNull;
        break;
    }
    for (; *rest; ++rest)
    {
        Advance(false, true, true, false);
        if (m_current != *rest)
        {
            AddError(eBadLiteral);
            return;
        }
    }
    Advance(true, true, true, false);
    value->SetLiteral(code);
}

void JSONReader_C::ParseArray(JSONValue_C* value)
{
    value->SetArray();
    do
    {
        if (m_end)
        {
            Advance(true, true, true, false);
            return;
        }
        JSONValue_C* item = ParseValue();
        if (item->GetType() == JSONNone)
        {
            AddError(eNoValue);
            // A dropped item leaves no gap: [1,,3] gives the two elements 1 and 3, since the
            // second comma is in m_current and keeps the loop going.
            delete item;
        }
        else
        {
            value->Append(item);
        }
    } while (m_current == L',');
    if (m_current == L']')
        Advance(true, true, true, false);
    else
        AddError(eArrayEnd);
}

void JSONReader_C::ParseObject(JSONValue_C* value)
{
    value->SetObject();
    while (!m_end)
    {
        Advance(true, true, true, false);
        // Tested ahead of the name, which accepts both {} and a comma before the closing brace.
        if (m_current == L'}')
        {
            Advance(true, true, true, false);
            return;
        }
        std::wstring name;
        ParseName(name);
        if (m_current != L':')
        {
            AddError(eObjectColon);
            return;
        }
        JSONValue_C* member = ParseValue();
        // On true the object owns the member. False can here mean only that the name exists: the
        // first value stays and the later one is deleted.
        if (!value->AddMember(name.c_str(), member))
        {
            AddError(eDuplicateName);
            delete member;
        }
        if (m_current == L',')
            continue;
        if (m_current != L'}')
            AddError(eObjectEnd);
        Advance(true, true, true, false);
        return;
    }
}

// Starts on the first unit of the name and, when the name ends properly, leaves m_current where
// the colon is due. A quoted name needs the same quote that opened it, so 'a"b' is one name; an
// unquoted one ends at a colon or white space. Escaped units end neither.
void JSONReader_C::ParseName(std::wstring& name)
{
    wchar_t quote = 0;
    if (m_current == L'"' || m_current == L'\'')
    {
        quote = m_current;
        Advance(false, true, false, false);
    }
    else if (!m_allowUnquoted)
    {
        AddError(eUnquotedName);
    }
    while (!m_end)
    {
        if (!m_escaped)
        {
            if (quote && m_current == quote)
            {
                Advance(true, true, true, false);
                return;
            }
            if (!quote)
            {
                if (m_current == L':')
                    return;
                if (std::iswspace(m_current))
                {
                    Advance(true, true, true, false);
                    return;
                }
            }
        }
        if (m_current)
            name += m_current;
        Advance(false, true, false, false);
    }
}
