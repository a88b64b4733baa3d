/*
 * Keeps an 8-bit text as a heap block plus a byte count, the block being at least one byte longer
 * than the text so that C string functions find a terminator. Assigning and joining build the new
 * block before they free the old one, so arguments may point into the string itself and a failed
 * allocation leaves the text as it was. An empty string may have no block at all, which is why
 * GetText falls back on a static empty text. Methods that take a plain pointer stop at its first
 * zero byte, while copies between string objects go by length and carry zero bytes along.
 */
#include "utStringA.h"
#include "utFormatImpl.h"
#include "utStringImpl.h"

#include <stdlib.h>
#include <string.h>
#include <vector>

namespace
{

const char kEmpty[1] = {0};

// Zero-filled block for n bytes plus the terminator.
char* NewBuffer(int n)
{
    return static_cast<char*>(calloc(size_t(n) + 1, 1));
}

bool IsBlank(char c)
{
    // Bytes from 128 up fail this test whether char is signed or not, so Latin-1 letters survive
    // trimming; a zero byte is no blank either.
    return c >= 1 && c <= 32;
}

} // namespace

utStringA_C::utStringA_C() : m_buffer(nullptr), m_length(0) {}

utStringA_C::utStringA_C(const char* text) : m_buffer(nullptr), m_length(0)
{
    *this = text;
}

utStringA_C::utStringA_C(const char* text, int start, int count, bool binary) : m_buffer(nullptr), m_length(0)
{
    if (!text || start < 0 || count <= 0)
        return;
    // This path looks for no terminator, so start + count bytes must be readable; zero bytes in
    // the range are kept and counted.
    if (binary)
    {
        char* buffer = NewBuffer(count);
        if (!buffer)
            return;
        memcpy(buffer, text + start, size_t(count));
        m_buffer = buffer;
        m_length = count;
        return;
    }
    int length = utStrLenA(text);
    if (start >= length)
        return;
    // Clamps to the end of the text: start 3 and count 10 on a text of 5 bytes leave count 2.
    if (start + count > length)
        count = length - start;
    int n = utStrLenA(text + start); // bytes up to the first 0
    if (n > count)
        n = count;
    char* buffer = NewBuffer(n);
    if (!buffer)
        return;
    memcpy(buffer, text + start, size_t(n));
    m_buffer = buffer;
    m_length = n;
}

utStringA_C::utStringA_C(const wchar_t* text) : m_buffer(nullptr), m_length(0)
{
    if (text && *text)
        *this = utW2A(text);
}

utStringA_C::utStringA_C(const utStringA_C& other) : m_buffer(nullptr), m_length(0)
{
    if (other.m_length > 0)
        *this = other;
}

utStringA_C::utStringA_C(utStringA_C&& other) noexcept : m_buffer(other.m_buffer), m_length(other.m_length)
{
    // Both objects hold the block at this point; without the reset both destructors would free it.
    other.m_buffer = nullptr;
    other.m_length = 0;
}

utStringA_C::~utStringA_C()
{
    Empty();
}

void utStringA_C::Empty()
{
    free(m_buffer);
    m_buffer = nullptr;
    m_length = 0;
}

const char* utStringA_C::GetText() const
{
    return (m_length > 0 && m_buffer) ? m_buffer : kEmpty;
}

char utStringA_C::GetAt(int index) const
{
    return utStrUnitAt(m_buffer, m_length, index);
}

int utStringA_C::ToInt() const
{
    // atoi skips leading white space and stops at the first byte that is no digit, so "12mm" gives
    // 12.
    return m_length ? atoi(m_buffer) : 0;
}

bool utStringA_C::IsInteger() const
{
    if (m_length <= 0)
        return false;
    char first = m_buffer[0];
    // Stricter than ToInt: a sign may stand only in front and blanks are not skipped, so "-12"
    // passes while " 12" and "1.5" do not.
    if (first != '+' && first != '-' && !(first >= '0' && first <= '9'))
        return false;
    for (int i = 1; i < m_length; ++i)
        if (m_buffer[i] < '0' || m_buffer[i] > '9')
            return false;
    return true;
}

// Allocates even for n = 0, so the result is then an empty text with a block. Pointers taken
// earlier from GetText or GetBuffer are invalid once the old block is freed.
char* utStringA_C::Reserve(int n, bool keep)
{
    if (n < 0)
        n = 0;
    char* buffer = NewBuffer(n);
    if (!buffer)
        return m_buffer; // the old block stays in place
    int length = 0;
    if (keep && m_length > 0 && m_length < n)
    {
        memcpy(buffer, m_buffer, size_t(m_length));
        length = m_length;
    }
    free(m_buffer);
    m_buffer = buffer;
    m_length = length;
    return buffer;
}

void utStringA_C::SetLength(int n)
{
    utStrCut(m_buffer, m_length, n);
}

utStringA_C& utStringA_C::operator=(const char* text)
{
    int n = utStrLenA(text);
    char* buffer = n ? NewBuffer(n) : nullptr;
    if (n && !buffer)
        return *this;
    if (n)
        memcpy(buffer, text, size_t(n)); // text may lie in our own buffer
    free(m_buffer);
    m_buffer = buffer;
    m_length = n;
    return *this;
}

utStringA_C& utStringA_C::operator=(const utStringA_C& other)
{
    if (this == &other)
        return *this;
    if (other.m_length <= 0)
    {
        Empty();
        return *this;
    }
    char* buffer = NewBuffer(other.m_length);
    if (!buffer)
        return *this;
    memcpy(buffer, other.m_buffer, size_t(other.m_length));
    free(m_buffer);
    m_buffer = buffer;
    m_length = other.m_length;
    return *this;
}

utStringA_C& utStringA_C::operator=(utStringA_C&& other) noexcept
{
    // utStrMove frees the target before it takes the source, so moving a string onto itself would
    // lose the text.
    if (this != &other)
        utStrMove(m_buffer, m_length, other.m_buffer, other.m_length);
    return *this;
}

void utStringA_C::Append(const char* text)
{
    int n = utStrLenA(text);
    if (!n)
        return;
    // Each append allocates the exact new size and copies the old text again, so building a long
    // text byte by byte takes time that grows with the square of its length.
    char* buffer = NewBuffer(m_length + n);
    if (!buffer)
        return;
    if (m_length)
        memcpy(buffer, m_buffer, size_t(m_length));
    memcpy(buffer + m_length, text, size_t(n));
    free(m_buffer);
    m_buffer = buffer;
    m_length += n;
}

void utStringA_C::Append(const utStringA_C& other)
{
    if (other.m_length <= 0)
        return;
    char* buffer = NewBuffer(m_length + other.m_length);
    if (!buffer)
        return;
    if (m_length)
        memcpy(buffer, m_buffer, size_t(m_length));
    // other may be this very string: both copies read the old block before it is freed, so "ab"
    // appended to itself gives "abab".
    memcpy(buffer + m_length, other.m_buffer, size_t(other.m_length));
    int n = m_length + other.m_length;
    free(m_buffer);
    m_buffer = buffer;
    m_length = n;
}

void utStringA_C::AppendChar(char c)
{
    if (!c)
        return;
    char text[2] = {c, 0};
    Append(text);
}

utStringA_C utStringA_C::operator+(const char* text) const
{
    utStringA_C result(*this);
    result.Append(text);
    return result;
}

utStringA_C utStringA_C::operator+(const utStringA_C& other) const
{
    utStringA_C result(*this);
    result.Append(other);
    return result;
}

bool utStringA_C::operator>(const utStringA_C& other) const
{
    // Empty strings may have a null block, so they are settled before strcmp sees them: an empty
    // one is never greater, and a text is greater than an empty one.
    if (m_length <= 0)
        return false;
    if (other.m_length <= 0)
        return true;
    return strcmp(m_buffer, other.m_buffer) > 0; // msvcrt compares bytes unsigned
}

int utStringA_C::Find(const char* text, int start) const
{
    if (m_length <= 0 || !text || !*text)
        return -1;
    if (start < 0)
        start = 0;
    if (start >= m_length)
        return -1;
    // strstr ends at a zero byte inside the text, whereas FindChar searches the full length. The
    // result counts from the beginning of the text, not from start.
    const char* hit = strstr(m_buffer + start, text);
    return hit ? int(hit - m_buffer) : -1;
}

int utStringA_C::Find(const utStringA_C& other, int start) const
{
    return Find(other.GetText(), start);
}

int utStringA_C::FindChar(char c, int start) const
{
    if (m_length <= 0 || !c || start < 0 || start >= m_length)
        return -1;
    const char* hit = static_cast<const char*>(memchr(m_buffer + start, c, size_t(m_length - start)));
    return hit ? int(hit - m_buffer) : -1;
}

utStringA_C utStringA_C::Mid(int start, int count) const
{
    if (start > m_length)
        return utStringA_C();
    if (start < 0)
        start = 0;
    // A count below 1 means up to the end, as does one that reaches too far: on "abcdef", Mid(2,
    // 0) gives "cdef" and Mid(4, 9) gives "ef".
    if (count < 1 || start + count > m_length)
        count = m_length - start;
    if (count <= 0)
        return utStringA_C();
    return utStringA_C(m_buffer, start, count, true);
}

void utStringA_C::TrimLeft()
{
    int n = utStrLeading(m_buffer, m_length, IsBlank);
    if (!n)
        return;
    if (n == m_length)
    {
        Empty();
        return;
    }
    *this = utStringA_C(m_buffer, n, m_length - n, true);
}

void utStringA_C::TrimRight()
{
    int n = utStrKept(m_buffer, m_length, IsBlank);
    if (n == m_length)
        return;
    if (!n)
    {
        Empty();
        return;
    }
    // Cutting in place needs no new block; the cleared tail supplies the terminator.
    memset(m_buffer + n, 0, size_t(m_length - n));
    m_length = n;
}

void utStringA_C::Trim()
{
    // The right end goes first because it is cut in place, which leaves less for TrimLeft to copy.
    TrimRight();
    TrimLeft();
}

void utStringA_C::MakeLower()
{
    // Only A to Z change, whatever the locale; accented Latin-1 capitals stay as they are.
    for (int i = 0; i < m_length; ++i)
        if (m_buffer[i] >= 'A' && m_buffer[i] <= 'Z')
            m_buffer[i] = char(m_buffer[i] + ('a' - 'A'));
}

void utStringA_C::KeepLetters(bool lettersOnly)
{
    // Compacts in place: w never passes i, so no unread byte is overwritten. "A1 b" becomes "A b"
    // with w = 3, or "Ab" when lettersOnly is set.
    int w = 0;
    for (int i = 0; i < m_length; ++i)
    {
        char c = m_buffer[i];
        bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (letter || (!lettersOnly && (c == ' ' || c == '\t')))
            m_buffer[w++] = c;
    }
    if (!w)
    {
        Empty();
        return;
    }
    memset(m_buffer + w, 0, size_t(m_length - w));
    m_length = w;
}

int utStringA_C::Format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    int n = FormatV(format, args);
    va_end(args);
    return n;
}

int utStringA_C::FormatV(const char* format, va_list args)
{
    std::string out;
    // The result is complete in out before Reserve frees the old block, so the arguments may point
    // into this string.
    utFormatToA(out, format, args);
    char* buffer = Reserve(int(out.size()), false);
    if (!buffer)
        return m_length;
    memcpy(buffer, out.data(), out.size());
    m_length = int(out.size());
    return m_length;
}

int utStringA_C::EstimateFormatLength(const char* format, va_list args)
{
    return utEstimateFormatA(format, args);
}

// Token boundaries: leading separators are skipped; every separator that
// does not directly follow another one ends a token.
int utStringA_C::Split(char**& tokens, char separator) const
{
    // The returns of 0 leave tokens untouched, so a caller that goes on to FreeSplit must have set
    // it to null beforehand.
    if (m_length <= 0 || !separator)
        return 0;
    int first = 0;
    while (first < m_length && m_buffer[first] == separator)
        ++first;
    if (first >= m_length)
        return 0;
    // Holds the end of each token but the last, which runs to the end of the text. ",,a,b" split
    // at ',' gives first = 2 and cuts = {3}, hence "a" from 2 to 3 and "b" from 4 to 5; "a," gives
    // "a" and an empty token.
    std::vector<int> cuts;
    for (int i = first; i < m_length; ++i)
        if (m_buffer[i] == separator && m_buffer[i - 1] != separator)
            cuts.push_back(i);
    int count = int(cuts.size()) + 1;
    char** array = static_cast<char**>(calloc(size_t(count) + 1, sizeof(char*)));
    if (!array)
        return 0;
    int start = first;
    for (int t = 0; t < count; ++t)
    {
        int end = t < int(cuts.size()) ? cuts[size_t(t)] : m_length;
        int n = end - start;
        array[t] = NewBuffer(n > 0 ? n : 0);
        if (array[t] && n > 0)
            memcpy(array[t], m_buffer + start, size_t(n));
        start = end + 1;
    }
    tokens = array;
    return count;
}

int utStringA_C::SplitAny(char**& tokens, const char* delimiters) const
{
    if (m_length <= 0 || !delimiters || !*delimiters)
        return 0;
    const int kTableEntries = 8192;
    // Start and end of each token in pairs. A run of delimiters counts as one, so no token is
    // empty here.
    std::vector<int> table;
    int i = 0;
    while (i < m_length)
    {
        // strchr also finds the terminator of delimiters, so a zero byte inside the text separates
        // tokens too.
        while (i < m_length && strchr(delimiters, m_buffer[i]))
            ++i;
        if (i >= m_length)
            break;
        int first = i;
        while (i < m_length && !strchr(delimiters, m_buffer[i]))
            ++i;
        // 4095 tokens fill 8190 entries; the next pair would make 8192, which is above 8191, and
        // the rest of the text is left out.
        if (int(table.size()) + 2 > kTableEntries - 1)
            break; // at most 4095 tokens
        table.push_back(first);
        table.push_back(i);
    }
    // A text of delimiters only gives 0 here but still an array holding just its null entry, which
    // has to be freed as well.
    int count = int(table.size() / 2);
    char** array = static_cast<char**>(calloc(size_t(count) + 1, sizeof(char*)));
    if (!array)
        return 0;
    for (int t = 0; t < count; ++t)
    {
        int start = table[size_t(2 * t)], n = table[size_t(2 * t + 1)] - start;
        array[t] = NewBuffer(n);
        if (array[t])
            memcpy(array[t], m_buffer + start, size_t(n));
    }
    tokens = array;
    return count;
}

// Clears the caller's pointer, so a second call returns at once. The walk ends at the first null
// entry, so a caller must not null out an entry in the middle.
void utStringA_C::FreeSplit(char**& tokens)
{
    if (!tokens)
        return;
    for (char** p = tokens; *p; ++p)
        free(*p);
    free(tokens);
    tokens = nullptr;
}
