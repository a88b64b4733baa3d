#include "kivExportText.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstring>
#include <vector>

#include <windows.h>

void kivExportText_C::Reserve(int more)
{
    if (more < 0 || m_length > INT_MAX - 16 - more)
        return;
    if (m_stream && m_length + more > kSpillUnits)
        Spill(false);
    int need = m_length + more + 1;
    if (m_data && need < m_capacity - 1)
        return;
    // Doubling keeps a file of millions of lines linear, quadrupling past a
    // million units moves a large text less often; the room is not
    // zero-filled, so what is never written costs address space only.
    int factor = m_capacity >= (1 << 20) ? 4 : 2;
    int grown = m_capacity > INT_MAX / 8 ? need : factor * m_capacity;
    Grow(need > grown ? need : grown, false);
}

void kivExportText_C::PutSlow(const wchar_t* text, int n)
{
    if (!text || n <= 0)
        return;
    Reserve(n);
    utTextBuffer_C::Append(text, n);
}

void kivExportText_C::Put(const wchar_t* text)
{
    if (text)
        Put(text, int(wcslen(text)));
}

void kivExportText_C::PutASlow(const char* text, int n)
{
    if (!text || n <= 0)
        return;
    Reserve(n);
    if (!m_data || m_length + n >= m_capacity - 1)
    {
        // Growing failed: go through the checked path unit by unit.
        for (int i = 0; i < n; ++i)
        {
            wchar_t c = wchar_t(uint8_t(text[i]));
            utTextBuffer_C::Append(&c, 1);
        }
        return;
    }
    wchar_t* w = m_data + m_length;
    for (int i = 0; i < n; ++i)
        w[i] = wchar_t(uint8_t(text[i]));
    m_length += n;
    m_data[m_length] = 0;
}

void kivExportText_C::PutA(const char* text)
{
    if (text)
        PutA(text, int(strlen(text)));
}

namespace
{

// n / 10^D, a point and D digits of n % 10^D: the divisor a constant, so no
// division is done.
template <int D> char* PutScaled(char* p, uint64_t n)
{
    uint64_t scale = 1;
    for (int i = 0; i < D; ++i)
        scale *= 10;
    char digits[24];
    int count = 0;
    for (uint64_t v = n / scale; count == 0 || v; v /= 10)
        digits[count++] = char('0' + v % 10);
    while (count)
        *p++ = digits[--count];
    if (D)
    {
        *p++ = '.';
        uint64_t f = n % scale;
        for (int i = D; i-- > 0; f /= 10)
            p[i] = char('0' + f % 10);
        p += D;
    }
    return p;
}

// The exact shortcut of kivFormatFixed, or -1 where the general path must
// decide. Scaled below 2^48, a unit in the last place of the product is at
// most 1/16 and the product lies within half a unit of the exact decimal
// scaling; away from one half by more than four units, its nearest integer
// is the exact value's, so the digits are those printf rounds to.
int FormatFixedFast(char* out, double value, int decimals)
{
    static const double kScale[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
    if (decimals < 0 || decimals > 9)
        return -1;
    const double x = std::fabs(value) * kScale[decimals];
    if (!(x < 281474976710656.0))
        return -1;
    const double whole = std::floor(x);
    const double fraction = x - whole;
    if (std::fabs(fraction - 0.5) <= x * 0x1p-50)
        return -1;
    const uint64_t n = uint64_t(whole) + (fraction > 0.5 ? 1 : 0);
    char* p = out;
    if (std::signbit(value))
        *p++ = '-';
    switch (decimals)
    {
    case 0:
        p = PutScaled<0>(p, n);
        break;
    case 1:
        p = PutScaled<1>(p, n);
        break;
    case 2:
        p = PutScaled<2>(p, n);
        break;
    case 3:
        p = PutScaled<3>(p, n);
        break;
    case 4:
        p = PutScaled<4>(p, n);
        break;
    case 5:
        p = PutScaled<5>(p, n);
        break;
    case 6:
        p = PutScaled<6>(p, n);
        break;
    case 7:
        p = PutScaled<7>(p, n);
        break;
    case 8:
        p = PutScaled<8>(p, n);
        break;
    default:
        p = PutScaled<9>(p, n);
        break;
    }
    *p = 0;
    return int(p - out);
}

} // namespace

int kivFormatFixed(char* out, double value, int decimals)
{
    int fast = FormatFixedFast(out, value, decimals);
    if (fast >= 0)
        return fast;
    if (!std::isfinite(value))
    {
        // What printf writes for these.
        const char* t = std::isnan(value) ? "nan" : value < 0 ? "-inf" : "inf";
        strcpy(out, t);
        return int(strlen(t));
    }
    auto r = std::to_chars(out, out + 400, value, std::chars_format::fixed, decimals);
    *r.ptr = 0;
    return int(r.ptr - out);
}

void kivExportText_C::PutFixed(double value, int decimals)
{
    char buffer[400];
    PutA(buffer, kivFormatFixed(buffer, value, decimals));
}

int kivFormatInt(char* out, long long value, int width)
{
    char* p = out;
    unsigned long long magnitude = value < 0 ? 0ULL - (unsigned long long)value : (unsigned long long)value;
    if (value < 0)
        *p++ = '-';
    char digits[24];
    int n = 0;
    do
    {
        digits[n++] = char('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude);
    for (int pad = (width > 40 ? 40 : width) - n - (value < 0 ? 1 : 0); pad > 0; --pad)
        *p++ = '0';
    while (n)
        *p++ = digits[--n];
    return int(p - out);
}

void kivExportText_C::PutInt(long long value, int width)
{
    char buffer[48];
    PutA(buffer, kivFormatInt(buffer, value, width));
}

void kivAsciiLine_C::AddFixed(double value, int decimals)
{
    Ensure(400);
    m_end += kivFormatFixed(m_end, value, decimals);
}

void kivExportText_C::PutFormat(const wchar_t* format, ...)
{
    utString_C text;
    va_list args;
    va_start(args, format);
    text.FormatV(format, args);
    va_end(args);
    Put(text);
}

namespace
{

// The text files' own conversion (utUniFile_C writes the same bytes): pairs
// joined, lone surrogates and zero units dropped. Converts from p on until
// the end or until the room (at least 4 bytes) is full; returns the bytes
// written.
size_t ConvertUtf8(const wchar_t*& p, const wchar_t* end, char* out, size_t room)
{
    utUtf8_T* const first = reinterpret_cast<utUtf8_T*>(out);
    utUtf8_T* target = first;
    while (p < end)
    {
        int rc = utConvUtf16ToUtf8(&p, end, &target, first + room, true);
        if (rc == utConvOK || rc == utConvTargetExhausted)
            break;
        ++p; // past the lone surrogate
    }
    // A zero unit is the only source of a zero byte; a surrogate half next
    // to one has no partner and was dropped above.
    char* const last = reinterpret_cast<char*>(target);
    char* keep = out;
    for (uint64_t v; last - keep >= 8; keep += 8)
    {
        memcpy(&v, keep, 8);
        if ((v - 0x0101010101010101ULL) & ~v & 0x8080808080808080ULL)
            break; // a zero byte among these eight
    }
    while (keep < last && *keep)
        ++keep;
    if (keep == last)
        return size_t(last - out);
    for (const char* q = keep; q < last; ++q)
        if (*q)
            *keep++ = *q;
    return size_t(keep - out);
}

} // namespace

void kivAppendUtf8(std::string& out, const wchar_t* text, int n)
{
    if (!text || n <= 0)
        return;
    const size_t base = out.size();
    const size_t room = size_t(n) * 3; // at most three bytes per unit
    out.resize(base + room);
    const wchar_t* p = text;
    out.resize(base + ConvertUtf8(p, text + n, &out[base], room));
}

bool kivWriteUtf8(FILE* stream, const wchar_t* text, int n)
{
    if (!text || n <= 0)
        return true;
    // One piece per thread, kept: a streamed text comes here once per
    // million units, and fresh pages each time cost more than converting.
    thread_local std::vector<char> piece;
    if (piece.empty())
        piece.resize(size_t(1) << 20);
    const wchar_t* p = text;
    const wchar_t* const end = text + n;
    while (p < end)
    {
        size_t bytes = ConvertUtf8(p, end, piece.data(), piece.size());
        if (bytes && fwrite(piece.data(), 1, bytes, stream) != bytes)
            return false;
    }
    return true;
}

kivExportText_C::~kivExportText_C()
{
    DropStream();
}

void kivExportText_C::DropStream()
{
    if (!m_stream)
        return;
    fclose(m_stream);
    m_stream = nullptr;
    DeleteFileW(m_streamPath.c_str());
    m_streamPath.clear();
}

bool kivExportText_C::StreamTo(const wchar_t* path, int encoding)
{
    if (m_stream || !path || !*path || (encoding != utEncUtf8 && encoding != utEncUtf8Bom))
        return false;
    m_streamPath = path;
    m_streamPath += L".part";
    m_stream = _wfopen(m_streamPath.c_str(), L"wb");
    if (!m_stream)
    {
        m_streamPath.clear();
        return false;
    }
    m_streamOk = encoding != utEncUtf8Bom || fwrite("\xEF\xBB\xBF", 1, 3, m_stream) == 3;
    return true;
}

void kivExportText_C::Spill(bool all)
{
    if (!m_stream || !m_data)
        return;
    int n = m_length;
    uint16_t last = n > 0 ? uint16_t(m_data[n - 1]) : 0;
    if (!all && last >= 0xD800 && last <= 0xDBFF)
        --n;
    if (!kivWriteUtf8(m_stream, m_data, n))
        m_streamOk = false;
    memmove(m_data, m_data + n, size_t(m_length - n) * sizeof(wchar_t));
    m_length -= n;
    m_data[m_length] = 0;
}

bool kivExportText_C::Save(const wchar_t* path, int encoding)
{
    if (!path || !*path)
        return false;
    if (m_stream)
    {
        Spill(true);
        bool ok = m_streamOk;
        if (fclose(m_stream) != 0)
            ok = false;
        m_stream = nullptr;
        ok = ok && MoveFileExW(m_streamPath.c_str(), path, MOVEFILE_REPLACE_EXISTING);
        if (!ok)
            DeleteFileW(m_streamPath.c_str());
        m_streamPath.clear();
        return ok;
    }
    if (encoding == utEncUtf16)
        return SaveToFile(path, encoding);
    FILE* stream = _wfopen(path, L"wb");
    if (!stream)
        return false;
    bool ok = encoding != utEncUtf8Bom || fwrite("\xEF\xBB\xBF", 1, 3, stream) == 3;
    ok = ok && kivWriteUtf8(stream, GetText(), m_length);
    if (fclose(stream) != 0)
        ok = false;
    return ok;
}

// Runs of plain characters are appended whole: one unit at a time costs
// more than the scan.
void kivXmlEscape(std::wstring& out, const wchar_t* text)
{
    if (!text)
        return;
    const wchar_t* run = text;
    for (const wchar_t* p = text;; ++p)
    {
        const wchar_t c = *p;
        if (c != 0 && c != L'&' && c != L'<' && c != L'>')
            continue;
        out.append(run, size_t(p - run));
        if (c == 0)
            return;
        out += c == L'&' ? L"&amp;" : c == L'<' ? L"&lt;" : L"&gt;";
        run = p + 1;
    }
}

void kivCDataGuard(std::wstring& out, const wchar_t* text)
{
    if (!text)
        return;
    const wchar_t* run = text;
    for (const wchar_t* p = text; *p; ++p)
    {
        if (p[0] == L']' && p[1] == L']' && p[2] == L'>')
        {
            out.append(run, size_t(p - run));
            out += L"]]]]><![CDATA[>";
            p += 2;
            run = p + 1;
        }
    }
    out.append(run, wcslen(run));
}

void kivScriptEscape(utString_C& text)
{
    text.EscapeJs();
    kivScriptGuard(text);
}

void kivScriptGuard(utString_C& text)
{
    const wchar_t* p = text.GetText();
    bool change = false;
    for (const wchar_t* q = p; *q; ++q)
        if (*q == L'<' || *q == L'>' || *q == 0x2028 || *q == 0x2029)
            change = true;
    if (!change)
        return;
    std::wstring out;
    for (; *p; ++p)
    {
        switch (*p)
        {
        case L'<':
            out += L"\\x3C";
            break;
        case L'>':
            out += L"\\x3E";
            break;
        case 0x2028:
            out += L"\\u2028";
            break;
        case 0x2029:
            out += L"\\u2029";
            break;
        default:
            out += *p;
            break;
        }
    }
    text.Assign(out.c_str(), int(out.size()));
}

std::wstring kivScriptEscaped(const wchar_t* text)
{
    utString_C s(text ? text : L"");
    kivScriptEscape(s);
    return std::wstring(s.GetText(), size_t(s.GetLength()));
}

int64_t kivUnixSeconds(uint64_t count, int* milliseconds)
{
    utTime_C t;
    t.SetCount(count);
    int64_t seconds = 0;
    uint32_t ms = 0;
    t.GetUnixTime(seconds, &ms);
    if (milliseconds)
        *milliseconds = int(ms);
    return seconds;
}

bool kivSplitTime(uint64_t count, int offsetSeconds, kivTimeFields_S& f)
{
    utTime_C t;
    t.SetCount(count);
    return t.GetUtcFields(f.year, f.month, f.day, f.hour, f.minute, f.second, offsetSeconds, &f.millisecond);
}

void kivAddIsoTime(kivAsciiLine_C& out, const kivTimeFields_S& f)
{
    auto two = [](int v) { return v >= 0 && v <= 99; };
    if (f.year >= 0 && f.year <= 9999 && two(f.month) && two(f.day) && two(f.hour) && two(f.minute) && two(f.second))
    {
        // The usual fields, written at once.
        const char text[19] = {char('0' + f.year / 1000),
                               char('0' + f.year / 100 % 10),
                               char('0' + f.year / 10 % 10),
                               char('0' + f.year % 10),
                               '-',
                               char('0' + f.month / 10),
                               char('0' + f.month % 10),
                               '-',
                               char('0' + f.day / 10),
                               char('0' + f.day % 10),
                               'T',
                               char('0' + f.hour / 10),
                               char('0' + f.hour % 10),
                               ':',
                               char('0' + f.minute / 10),
                               char('0' + f.minute % 10),
                               ':',
                               char('0' + f.second / 10),
                               char('0' + f.second % 10)};
        out.Add(text, 19);
        return;
    }
    out.AddInt(f.year, 4);
    out.AddChar('-');
    out.AddInt(f.month, 2);
    out.AddChar('-');
    out.AddInt(f.day, 2);
    out.AddChar('T');
    out.AddInt(f.hour, 2);
    out.AddChar(':');
    out.AddInt(f.minute, 2);
    out.AddChar(':');
    out.AddInt(f.second, 2);
}

void kivPutIsoTime(kivExportText_C& out, const kivTimeFields_S& f)
{
    kivAsciiLine_C line(out);
    kivAddIsoTime(line, f);
}
