/*
 * Gives the library its null-tolerant string, number and heap helpers, and converts between wide
 * text and 8-bit Latin-1. The string functions settle null input first and then either call the C
 * runtime or walk the text themselves. Duplicated strings come from utMalloc and belong to the
 * caller. The whole-text converters write to per-thread vectors instead, so their results are
 * borrowed and last only until the next call that uses the same buffer. Lower-casing and accent
 * folding go unit by unit and do not depend on the locale.
 */
#include "utStrFunc.h"

#include <charconv>
#include <stdlib.h>
#include <string.h>
#include <wchar.h>
#include <malloc.h>
#include <string>
#include <vector>

int utStrLenA(const char* text)
{
    return text ? int(strlen(text)) : 0;
}
int utStrLenW(const wchar_t* text)
{
    return text ? int(wcslen(text)) : 0;
}

// The target must have room for the source and its terminator; no size is checked here.
char* utStrCpyA(char* target, const char* source)
{
    if (!target)
        return target;
    if (!source)
    {
        *target = 0;
        return target;
    }
    return strcpy(target, source);
}

wchar_t* utStrCpyW(wchar_t* target, const wchar_t* source)
{
    if (!target)
        return target;
    if (!source)
    {
        *target = 0;
        return target;
    }
    return wcscpy(target, source);
}

char* utStrNCpyA(char* target, const char* source, int n)
{
    if (!target)
        return target;
    if (!source)
    {
        *target = 0;
        return target;
    }
    if (n <= 0)
        return target;
    // Pads with zeros up to n, but writes no terminator when the source has n or more characters;
    // the caller then has to end the text.
    return strncpy(target, source, size_t(n));
}

wchar_t* utStrNCpyW(wchar_t* target, const wchar_t* source, int n)
{
    if (!target)
        return target;
    // Unlike the narrow version, a count of zero or less also empties the target, so the target
    // needs room for at least one unit.
    if (!source || n <= 0)
    {
        *target = 0;
        return target;
    }
    return wcsncpy(target, source, size_t(n));
}

// A null source makes the target an empty text, as the copies do.
wchar_t* utStrCatW(wchar_t* target, const wchar_t* source)
{
    if (!target)
        return target;
    if (!source)
    {
        *target = 0;
        return target;
    }
    return wcscat(target, source);
}

wchar_t* utStrNCatW(wchar_t* target, const wchar_t* source, int n)
{
    if (!target)
        return target;
    if (!source)
    {
        *target = 0;
        return target;
    }
    if (n <= 0)
        return target;
    // A terminator is added after the copied units, so the target needs room for its present text,
    // n units and one more.
    return wcsncat(target, source, size_t(n));
}

char* utStrDupA(const char* text)
{
    if (!text)
        return nullptr;
    size_t n = strlen(text) + 1;
    char* copy = static_cast<char*>(utMalloc(n, false));
    if (copy)
        memcpy(copy, text, n);
    return copy;
}

wchar_t* utStrDupW(const wchar_t* text)
{
    if (!text)
        return nullptr;
    size_t n = (wcslen(text) + 1) * sizeof(wchar_t);
    wchar_t* copy = static_cast<wchar_t*>(utMalloc(n, false));
    if (copy)
        memcpy(copy, text, n);
    return copy;
}

// Null equals nothing, not even another null.
bool utStrEqualA(const char* a, const char* b)
{
    if (!a || !b)
        return false;
    return strcmp(a, b) == 0;
}

wchar_t utToLowerW(wchar_t unit)
{
    return (unit >= L'A' && unit <= L'Z') ? wchar_t(unit + (L'a' - L'A')) : unit;
}

bool utIsDigitW(wchar_t unit)
{
    return unit >= L'0' && unit <= L'9';
}

bool utStrEqualW(const wchar_t* a, const wchar_t* b, bool ignoreCase)
{
    if (!a || !b)
        return false;
    for (;; ++a, ++b)
    {
        wchar_t ca = *a, cb = *b;
        if (ignoreCase)
        {
            ca = utToLowerW(ca);
            cb = utToLowerW(cb);
        }
        if (ca != cb)
            return false;
        // Both units are equal here, so a zero means that both texts ended together.
        if (!ca)
            return true;
    }
}

// The loop stops before the terminator, so searching for a zero gives null, where strchr would
// return the end of the text.
char* utStrChrA(const char* text, char c)
{
    if (!text)
        return nullptr;
    for (; *text; ++text)
        if (*text == c)
            return const_cast<char*>(text);
    return nullptr;
}

wchar_t* utStrChrW(const wchar_t* text, wchar_t c)
{
    if (!text)
        return nullptr;
    for (; *text; ++text)
        if (*text == c)
            return const_cast<wchar_t*>(text);
    return nullptr;
}

// Searches backwards from the index from, inclusive. In "a.b.c" with from 2 it passes 'b' and
// finds the dot at 1; a from of 99 is first lowered to 4 and finds the dot at 3.
template <class C> static C* RChrFrom(const C* text, int from, C c)
{
    if (!text || !*text || from < 0)
        return nullptr;
    int len = 0;
    while (text[len])
        ++len;
    if (from >= len)
        from = len - 1; // never look past the text
    for (int i = from; i >= 0; --i)
        if (text[i] == c)
            return const_cast<C*>(text + i);
    return nullptr;
}

char* utStrRChrFromA(const char* text, int from, char c)
{
    return RChrFrom(text, from, c);
}
wchar_t* utStrRChrFromW(const wchar_t* text, int from, wchar_t c)
{
    return RChrFrom(text, from, c);
}

// An empty pattern finds nothing here, whereas strstr would report a match at the start.
char* utStrStrA(const char* text, const char* pattern)
{
    if (!text || !pattern || !*text || !*pattern)
        return nullptr;
    return const_cast<char*>(strstr(text, pattern));
}

wchar_t* utStrStrW(const wchar_t* text, const wchar_t* pattern)
{
    if (!text || !pattern || !*text || !*pattern)
        return nullptr;
    return const_cast<wchar_t*>(wcsstr(text, pattern));
}

template <class C> static C* RStr(const C* text, const C* pattern)
{
    if (!text || !pattern || !*text || !*pattern)
        return nullptr;
    size_t n = std::char_traits<C>::length(text), m = std::char_traits<C>::length(pattern);
    if (m > n)
        return nullptr;
    // Tries the last possible start first. For "ababa" and "aba" that is 5 - 3 = 2, which already
    // matches. The test comes before the decrement, so the unsigned index still reaches 0 and then
    // stops without wrapping.
    for (size_t i = n - m + 1; i-- > 0;)
        if (std::char_traits<C>::compare(text + i, pattern, m) == 0)
            return const_cast<C*>(text + i);
    return nullptr;
}

char* utStrRStrA(const char* text, const char* pattern)
{
    return RStr(text, pattern);
}
wchar_t* utStrRStrW(const wchar_t* text, const wchar_t* pattern)
{
    return RStr(text, pattern);
}

// Finds the first character above 32 when wantText is set, otherwise the first at or below 32.
// Without one the result is null, not the end of the text.
char* utStrFindBlankA(const char* text, bool wantText)
{
    if (!text)
        return nullptr;
    // Read as unsigned, so that Latin-1 letters from 128 up count as text and not as negative
    // values below 32.
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p)
        if (wantText ? (*p > 32) : (*p <= 32))
            return const_cast<char*>(reinterpret_cast<const char*>(p));
    return nullptr;
}

int utAtoi(const char* text)
{
    return text ? atoi(text) : 0;
}
int utWtoi(const wchar_t* text)
{
    return text ? _wtoi(text) : 0;
}

// Reads like the standard conversion (leading blanks, sign, digits,
// exponent) but with '.' as the decimal point whatever the locale.
static double ParseReal(const char* p)
{
    while (*p == ' ' || (*p >= 9 && *p <= 13))
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-')
    {
        negative = *p == '-';
        ++p;
    }
    // One sign has been taken off already. from_chars accepts a minus of its own, so without this
    // test "+-5" would read as -5.
    if (*p == '+' || *p == '-')
        return 0.0;
    const char* end = p + strlen(p);
    double value = 0.0;
    // Stops at the first character that does not fit, so "-1.5e3x" gives 1500 here and -1500 after
    // the sign. The general format knows no hexadecimal prefix: "0x10" reads as 0.
    std::from_chars_result r = std::from_chars(p, end, value, std::chars_format::general);
    // from_chars leaves value untouched when the number is out of range, so the result has to come
    // from strtod.
    if (r.ec == std::errc::result_out_of_range)
        value = strtod(p, nullptr); // keeps the standard overflow/underflow results
    else if (r.ec != std::errc())
        return 0.0;
    return negative ? -value : value;
}

double utAtof(const char* text)
{
    return text ? ParseReal(text) : 0.0;
}

double utWtof(const wchar_t* text)
{
    if (!text)
        return 0.0;
    // Only ASCII units can belong to a number.
    std::string narrow;
    for (; *text && *text < 0x80; ++text)
        narrow += char(*text);
    return ParseReal(narrow.c_str());
}

void* utMalloc(size_t n, bool zero)
{
    if (n == 0)
        return nullptr;
    return zero ? calloc(1, n) : malloc(n);
}

// Acts as utMalloc for a null block and as utFree for size zero. When growing fails the result is
// null and the old block is still valid and still the caller's, so p must not be overwritten
// unchecked.
void* utRealloc(void* p, size_t n, bool zero)
{
    if (!p)
        return utMalloc(n, zero);
    if (n == 0)
    {
        free(p);
        return nullptr;
    }
    // The old size has to be read before realloc, after which p may be gone. Growing from 16 to 40
    // bytes then clears the 24 bytes from offset 16.
    size_t old = zero ? _msize(p) : 0;
    void* q = realloc(p, n);
    if (q && zero && n > old)
        memset(static_cast<char*>(q) + old, 0, n - old);
    return q;
}

void utMemSet(void* target, int value, size_t n)
{
    if (target)
        memset(target, value, n);
}
// memmove lets source and target overlap.
void utMemCopy(void* target, const void* source, size_t n)
{
    if (target && source)
        memmove(target, source, n);
}
void utFree(void* p)
{
    free(p);
}

// ---- Latin-1 conversion ----

wchar_t utFoldAccent(wchar_t u)
{
    // Folding maps one unit to one unit, so a text keeps its length; units without a plain letter
    // below come back unchanged.
    if (u < 192 || u > 255)
        return u;
    if (u <= 197)
        return L'A';
    if (u == 199)
        return L'C';
    if (u >= 200 && u <= 203)
        return L'E';
    if (u >= 204 && u <= 207)
        return L'I';
    if (u == 209)
        return L'N';
    if (u >= 210 && u <= 214)
        return L'O';
    if (u >= 217 && u <= 220)
        return L'U';
    if (u == 221)
        return L'Y';
    if (u >= 225 && u <= 229)
        return L'a';
    if (u == 231)
        return L'c';
    if (u >= 232 && u <= 235)
        return L'e';
    if (u >= 236 && u <= 239)
        return L'i';
    if (u == 241)
        return L'n';
    if (u >= 242 && u <= 246)
        return L'o';
    if (u >= 249 && u <= 252)
        return L'u';
    if (u == 253 || u == 255)
        return L'y';
    return u;
}

// Accents are folded before the cut to eight bits, so 233 becomes a plain 'e' and cannot be
// recovered by utA2W.
char utNarrowChar(wchar_t unit)
{
    return char(utFoldAccent(unit) & 0xFF);
}

// Folds first and lowers second: 201 becomes 'E' and then 'e'. Digits and punctuation turn into
// spaces.
wchar_t utLetterOrSpace(wchar_t unit)
{
    wchar_t c = utToLowerW(utFoldAccent(unit));
    return (c >= L'a' && c <= L'z') ? c : L' ';
}

// Per-thread result buffers: the user-interface thread and the download
// worker convert at the same time, and input has no length limit.
template <class C> static C* ThreadBuffer(std::vector<C>& buffer, size_t units)
{
    // Grows only, with one unit extra for the terminator. Growing may move the storage, which
    // makes pointers from earlier calls invalid.
    if (buffer.size() < units + 1)
        buffer.resize(units + 1);
    return buffer.data();
}

// utA2W and utFoldAccentsW share one wide buffer: each overwrites the
// other's last result (folding that result in place is fine).
static thread_local std::vector<wchar_t> g_wideBuffer;

const wchar_t* utFoldAccentsW(const wchar_t* text)
{
    size_t n = size_t(utStrLenW(text));
    // If text is the last result in this buffer, the buffer already holds n + 1 units and does not
    // move, and each unit is read before it is overwritten.
    wchar_t* out = ThreadBuffer(g_wideBuffer, n);
    for (size_t i = 0; i < n; ++i)
        out[i] = utFoldAccent(text[i]);
    out[n] = 0;
    return out;
}

const char* utW2A(const wchar_t* text)
{
    static thread_local std::vector<char> buffer;
    size_t n = size_t(utStrLenW(text));
    char* out = ThreadBuffer(buffer, n);
    for (size_t i = 0; i < n; ++i)
        out[i] = utNarrowChar(text[i]);
    out[n] = 0;
    return out;
}

const wchar_t* utA2W(const char* text)
{
    size_t n = size_t(utStrLenA(text));
    wchar_t* out = ThreadBuffer(g_wideBuffer, n);
    // Without the unsigned cast a byte such as 0xE9 would be sign-extended to 0xFFE9 where char is
    // signed.
    for (size_t i = 0; i < n; ++i)
        out[i] = wchar_t(static_cast<unsigned char>(text[i]));
    out[n] = 0;
    return out;
}
