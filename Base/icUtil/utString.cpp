/*
 * Implements an owning wide string, a heap buffer with its length, and the searching, splitting,
 * formatting and escaping on top of it. Assign, Append and Replace finish a new buffer before
 * Adopt frees the old one, so their source may lie inside the string itself and a failed
 * allocation leaves the old text. A length above zero goes with a terminated buffer; at length
 * zero the buffer may be null or empty, and GetText covers both. Rewrites that replace single
 * units go through Rewrite, which measures in one pass and writes in a second, while EscapeHtml
 * collects its result in a separate string.
 */
#include "utString.h"
#include "utFormatImpl.h"
#include "utStringImpl.h"
#include "utList.h"

#include <algorithm>
#include <stdlib.h>
#include <string.h>
#include <utility>
#include <wchar.h>
#include <vector>

namespace
{

const wchar_t kEmpty[1] = {0};

// A heap block for n units plus the terminator, terminated at once.
wchar_t* NewBuffer(int n)
{
    wchar_t* p = static_cast<wchar_t*>(malloc((size_t(n) + 1) * sizeof(wchar_t)));
    if (p)
        p[0] = 0;
    return p;
}

} // namespace

utString_C::utString_C() : m_buffer(nullptr), m_length(0) {}

utString_C::utString_C(const wchar_t* text) : m_buffer(nullptr), m_length(0)
{
    Assign(text, utStrLenW(text));
}

utString_C::utString_C(const char* text) : m_buffer(nullptr), m_length(0)
{
    if (text && *text)
    {
        const wchar_t* wide = utA2W(text);
        Assign(wide, utStrLenW(wide));
    }
}

utString_C::utString_C(const utString_C& other) : m_buffer(nullptr), m_length(0)
{
    if (other.m_length)
        Assign(other.m_buffer, other.m_length);
}

// Takes the buffer over without copying. The source must be cleared, or both destructors would
// free the same block.
utString_C::utString_C(utString_C&& other) noexcept : m_buffer(other.m_buffer), m_length(other.m_length)
{
    other.m_buffer = nullptr;
    other.m_length = 0;
}

utString_C::~utString_C()
{
    Empty();
}

void utString_C::Empty()
{
    free(m_buffer);
    m_buffer = nullptr;
    m_length = 0;
}

// Takes ownership of a block that must come from malloc, since it is released with free. A null
// block leaves an empty string whatever length is passed.
void utString_C::Adopt(wchar_t* buffer, int length)
{
    free(m_buffer);
    m_buffer = buffer;
    m_length = buffer ? length : 0;
}

const wchar_t* utString_C::GetText() const
{
    return (m_length > 0 && m_buffer) ? m_buffer : kEmpty;
}

wchar_t utString_C::GetAt(int index) const
{
    return utStrUnitAt(m_buffer, m_length, index);
}

int utString_C::ToInt() const
{
    // A length above zero implies a buffer, so testing the length alone keeps null away from
    // _wtoi.
    return m_length ? _wtoi(m_buffer) : 0;
}

// Gives a writable buffer for n units plus the terminator. The old text is carried over only if
// keep is set and it is shorter than n. Units written by the caller do not count until SetLength
// is called; on a failed allocation the result is null and the string is unchanged.
wchar_t* utString_C::Reserve(int n, bool keep)
{
    if (n < 0)
        n = 0;
    wchar_t* buffer = NewBuffer(n);
    if (!buffer)
        return nullptr;
    int length = 0;
    if (keep && m_length > 0 && m_length < n)
    {
        memcpy(buffer, m_buffer, size_t(m_length) * sizeof(wchar_t));
        buffer[m_length] = 0;
        length = m_length;
    }
    Adopt(buffer, length);
    return buffer;
}

void utString_C::SetLength(int n)
{
    utStrCut(m_buffer, m_length, n);
}

utString_C& utString_C::operator=(const wchar_t* text)
{
    // The old buffer is freed only after the copy: text may lie inside it.
    int n = utStrLenW(text);
    wchar_t* buffer = NewBuffer(n);
    if (buffer && n)
        memcpy(buffer, text, (size_t(n) + 1) * sizeof(wchar_t));
    // An empty or null text leaves an allocated empty buffer here, while Assign would drop the
    // buffer. If the allocation failed, the string becomes empty.
    Adopt(buffer, n);
    return *this;
}

utString_C& utString_C::operator=(const utString_C& other)
{
    if (this != &other)
        Assign(other.m_buffer, other.m_length);
    return *this;
}

utString_C& utString_C::operator=(utString_C&& other) noexcept
{
    if (this != &other)
        utStrMove(m_buffer, m_length, other.m_buffer, other.m_length);
    return *this;
}

// The units need no terminator, so a part of a longer text can be passed. The count must not reach
// past the source.
void utString_C::Assign(const wchar_t* units, int n)
{
    if (!units || n <= 0)
    {
        Empty();
        return;
    }
    wchar_t* buffer = NewBuffer(n);
    if (!buffer)
        return;
    memcpy(buffer, units, size_t(n) * sizeof(wchar_t));
    buffer[n] = 0;
    Adopt(buffer, n);
}

void utString_C::Append(const wchar_t* text)
{
    int n = utStrLenW(text);
    if (!n)
        return;
    wchar_t* buffer = NewBuffer(m_length + n);
    if (!buffer)
        return;
    if (m_length)
        memcpy(buffer, m_buffer, size_t(m_length) * sizeof(wchar_t));
    memcpy(buffer + m_length, text, size_t(n) * sizeof(wchar_t));
    buffer[m_length + n] = 0;
    Adopt(buffer, m_length + n);
}

void utString_C::Append(const utString_C& other)
{
    if (!other.m_length)
        return;
    utString_C copy(other); // other may be this string
    Append(copy.GetText());
}

// A zero unit is ignored, as it would only end the text early.
void utString_C::AppendChar(wchar_t unit)
{
    if (!unit)
        return;
    wchar_t text[2] = {unit, 0};
    Append(text);
}

// A negative start counts as 0. The result is an index into the whole text, not relative to start,
// and -1 when nothing is found.
int utString_C::Find(const wchar_t* text, int start) const
{
    if (!m_length || !text || !*text)
        return -1;
    if (start < 0)
        start = 0;
    if (start >= m_length)
        return -1;
    const wchar_t* hit = wcsstr(m_buffer + start, text);
    return hit ? int(hit - m_buffer) : -1;
}

utString_C utString_C::Mid(int start, int count) const
{
    utString_C result;
    if (start > m_length)
        return result;
    if (start < 0)
        start = 0;
    // A count below 1 means the rest of the text, and one that is too large is cut. For "hello",
    // Mid(1, 3) gives "ell" and Mid(3, 10) gives "lo", because 13 > 5 lowers the count to 2.
    if (count < 1 || start + count > m_length)
        count = m_length - start;
    if (count > 0)
        result.Assign(m_buffer + start, count);
    return result;
}

// Notes all matches first, so that the result can be allocated once at its exact size. A null or
// empty newText deletes the matches.
void utString_C::Replace(const wchar_t* oldText, const wchar_t* newText)
{
    int oldLen = utStrLenW(oldText);
    if (!oldLen || !m_length)
        return;
    int newLen = utStrLenW(newText);
    utList_C<void> positions;
    // Continuing behind the match keeps matches from overlapping: "aaa" holds "aa" once. The list
    // stores the index itself as its pointer value, so a match at 0 is a null pointer and the end
    // must be told by the position, not by the data.
    for (int at = Find(oldText, 0); at >= 0; at = Find(oldText, at + oldLen))
        positions.AddTail(reinterpret_cast<void*>(intptr_t(at)));
    if (positions.IsEmpty())
        return;
    // Replacing "-" by "--" in "a-b-c" gives 5 + 2 * (2 - 1) = 7. The sum is zero when the matches
    // cover the whole text and are deleted.
    long long total = (long long)m_length + (long long)positions.GetCount() * (newLen - oldLen);
    if (total <= 0)
    {
        Empty();
        return;
    }
    wchar_t* buffer = NewBuffer(int(total));
    if (!buffer)
        return;
    utListNode_S* pos = positions.GetHeadPosition();
    int next = int(intptr_t(utList_C<void>::GetNext(pos)));
    int w = 0;
    for (int i = 0; i < m_length;)
    {
        if (i == next)
        {
            if (newLen)
                memcpy(buffer + w, newText, size_t(newLen) * sizeof(wchar_t));
            w += newLen;
            i += oldLen;
            // After the last match next becomes -1, which no index equals, so the remaining units
            // are simply copied.
            next = pos ? int(intptr_t(utList_C<void>::GetNext(pos))) : -1;
        }
        else
            buffer[w++] = m_buffer[i++];
    }
    buffer[w] = 0;
    Adopt(buffer, w);
}

// Runs of delimiters count as one and empty tokens are not produced: "a,,b" gives the index pairs
// 0,0 and 3,3. An early return of 0 leaves tokens untouched, so the caller should set it to null
// beforehand. A text made only of delimiters also returns 0 but does set an array, which FreeSplit
// must release.
int utString_C::Split(const wchar_t* delimiters, wchar_t**& tokens) const
{
    if (!m_length || !delimiters || !*delimiters)
        return 0;
    const int kTableEntries = 8192; // two entries per token
    std::vector<int> table;
    table.reserve(64);
    int i = 0;
    while (i < m_length)
    {
        while (i < m_length && wcschr(delimiters, m_buffer[i]))
            ++i;
        if (i >= m_length)
            break;
        int first = i;
        while (i < m_length && !wcschr(delimiters, m_buffer[i]))
            ++i;
        if (int(table.size()) + 2 > kTableEntries - 1)
            break; // at most 4095 tokens
        table.push_back(first);
        table.push_back(i - 1);
    }
    int count = int(table.size() / 2);
    // One entry more than there are tokens; the zero fill makes it the null at which FreeSplit
    // stops.
    wchar_t** array = static_cast<wchar_t**>(calloc(size_t(count) + 1, sizeof(wchar_t*)));
    if (!array)
        return 0;
    for (int t = 0; t < count; ++t)
    {
        // The table holds the last index inclusively, hence the + 1.
        int first = table[2 * t], n = table[2 * t + 1] - first + 1;
        array[t] = NewBuffer(n);
        if (array[t])
        {
            memcpy(array[t], m_buffer + first, size_t(n) * sizeof(wchar_t));
            array[t][n] = 0;
        }
    }
    tokens = array;
    return count;
}

void utString_C::FreeSplit(wchar_t**& tokens)
{
    if (!tokens)
        return;
    for (wchar_t** p = tokens; *p; ++p)
        free(*p);
    free(tokens);
    // Cleared so that a second call does nothing.
    tokens = nullptr;
}

void utString_C::TrimLeft(wchar_t unit)
{
    int n = utStrLeading(m_buffer, m_length, [unit](wchar_t c) { return c == unit; });
    if (!n)
        return;
    if (n == m_length)
    {
        Empty();
        return;
    }
    utString_C rest;
    rest.Assign(m_buffer + n, m_length - n);
    *this = static_cast<utString_C&&>(rest);
}

void utString_C::TrimRight(wchar_t unit)
{
    int n = utStrKept(m_buffer, m_length, [unit](wchar_t c) { return c == unit; });
    if (n == m_length)
        return;
    if (!n)
    {
        Empty();
        return;
    }
    // Shortening from the right needs no new buffer, only a terminator at the new end.
    m_length = n;
    m_buffer[n] = 0;
}

void utString_C::Trim(wchar_t unit)
{
    TrimLeft(unit);
    TrimRight(unit);
}

int utString_C::Format(const wchar_t* format, ...)
{
    va_list args;
    va_start(args, format);
    int n = FormatV(format, args);
    va_end(args);
    return n;
}

// The result is formatted apart and assigned afterwards, so an argument may point into this
// string's own text. Returns the new length.
int utString_C::FormatV(const wchar_t* format, va_list args)
{
    std::wstring out;
    out.reserve(64);
    utFormatToW(out, format, args);
    Assign(out.data(), int(out.size()));
    if (!m_length)
        Reserve(0, false); // a formatted empty text keeps an empty buffer
    return m_length;
}

int utString_C::EstimateFormatLength(const wchar_t* format, va_list args)
{
    return utEstimateFormatW(format, args);
}

namespace
{

// Rewrites a text unit by unit. makePiece gives a fresh piece for each pass;
// piece(u) is what stands for u, or null for u itself. Nothing changes when
// no unit is replaced.
template <class MakePiece> void Rewrite(utString_C& text, MakePiece makePiece)
{
    const wchar_t* units = text.GetText();
    const int length = text.GetLength();
    int n = 0;
    bool change = false;
    // A piece function may carry state from unit to unit, as in StripTags. Each pass therefore
    // gets a fresh one, or the second would start in the state the first ended in and the count
    // would not match what is written.
    auto count = makePiece();
    for (int i = 0; i < length; ++i)
    {
        const wchar_t* piece = count(units[i]);
        change |= piece != nullptr;
        // An empty piece adds 0 and so removes the unit. "a<b" under HtmlEncode counts 1 + 4 + 1 =
        // 6.
        n += piece ? int(wcslen(piece)) : 1;
    }
    if (!change)
        return;
    utString_C out;
    wchar_t* w = out.Reserve(n, false);
    if (!w)
        return;
    auto write = makePiece();
    for (int i = 0; i < length; ++i)
    {
        const wchar_t* piece = write(units[i]);
        if (!piece)
            *w++ = units[i];
        else
            for (; *piece; ++piece)
                *w++ = *piece;
    }
    // Reserve left the length at 0; the terminator and the real length are set only here.
    out.SetLength(n);
    text = std::move(out);
}

} // namespace

// Carriage returns vanish and line feeds become breaks, so "a\r\nb" gives one "<br />". Ampersands
// and quotes are left alone, which lets entities already in the text pass through.
void utString_C::HtmlEncode()
{
    Rewrite(*this,
            []
            {
                return [](wchar_t u) -> const wchar_t*
                {
                    switch (u)
                    {
                    case L'\n':
                        return L"<br />";
                    case L'\r':
                        return L"";
                    case L'<':
                        return L"&lt;";
                    case L'>':
                        return L"&gt;";
                    default:
                        return nullptr;
                    }
                };
            });
}

void utString_C::EscapeJs()
{
    // The order matters: for a text ending in "\r\n" the line feed must go first, before the
    // carriage return is the last unit.
    TrimRight(L'\n');
    TrimRight(L'\r');
    Rewrite(*this,
            []
            {
                return [](wchar_t u) -> const wchar_t*
                {
                    switch (u)
                    {
                    case L'\t':
                        return L"\\t";
                    case L'\n':
                        return L"\\n";
                    case L'\r':
                        return L"\\r";
                    case L'"':
                        return L"\\\"";
                    case L'\'':
                        return L"\\'";
                    case L'\\':
                        return L"\\\\";
                    default:
                        return nullptr;
                    }
                };
            });
}

void utString_C::EscapeHtml()
{
    static const wchar_t* const kRefs[][2] = {
        {L"&", L"&amp;"}, {L"<", L"&lt;"}, {L">", L"&gt;"}, {L"\"", L"&quot;"}, {L"'", L"&#39;"}};
    utString_C out;
    for (int i = 0; i < m_length; ++i)
    {
        // Each source unit is looked up once and the output is not scanned again, so the ampersand
        // of an inserted reference is not escaped a second time.
        const wchar_t* ref = NULL;
        for (const auto& r : kRefs)
            if (m_buffer[i] == r[0][0])
                ref = r[1];
        if (ref)
            out.Append(ref);
        else
            out.AppendChar(m_buffer[i]);
    }
    // Every reference is longer than the one unit it replaces, so an equal length means that
    // nothing was replaced.
    if (out.GetLength() != m_length)
        *this = std::move(out);
}

// Drops everything from an opening bracket to the next closing one, which itself becomes a line
// break: "<b>hi</b>" gives "\r\nhi\r\n". Once the text holds a closing bracket, an opening one
// that is never closed drops the rest.
void utString_C::StripTags()
{
    // A text without a closing bracket is left as it stands, even with an opening one.
    if (std::find(GetText(), GetText() + m_length, L'>') == GetText() + m_length)
        return;
    Rewrite(*this,
            []
            {
                return [inTag = false](wchar_t u) mutable -> const wchar_t*
                {
                    if (u == L'>')
                    {
                        inTag = false;
                        return L"\r\n";
                    }
                    if (u == L'<')
                        inTag = true;
                    return inTag ? L"" : nullptr;
                };
            });
}

// Works in place because one unit replaces one unit. Only A to Z change; accented capitals stay.
void utString_C::MakeLower()
{
    for (int i = 0; i < m_length; ++i)
        m_buffer[i] = utToLowerW(m_buffer[i]);
}

// The length stays the same, since each unit that is no letter after folding becomes one space:
// "No. 7" turns into "no   ".
void utString_C::ToLetters()
{
    for (int i = 0; i < m_length; ++i)
        m_buffer[i] = utLetterOrSpace(m_buffer[i]);
}
