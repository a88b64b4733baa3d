#include "kivExportText.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstring>
#include <vector>

#include <windows.h>

namespace
{
// Units held before a streamed text goes out to its file.
const int kSpillUnits = 1 << 20;
} // namespace

void kivExportText_C::Reserve(int more)
{
    if (more < 0 || m_length > INT_MAX - 16 - more)
        return;
    if (m_stream && m_length + more > kSpillUnits)
        Spill(false);
    int need = m_length + more + 1;
    if (m_data && need < m_capacity - 1)
        return;
    // Doubling keeps a file of millions of lines linear; Grow adds its step.
    int doubled = m_capacity > INT_MAX / 4 ? need : 2 * m_capacity;
    Grow(need > doubled ? need : doubled);
}

void kivExportText_C::Put(const wchar_t* text, int n)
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

void kivExportText_C::PutA(const char* text, int n)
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

int kivFormatFixed(char* out, double value, int decimals)
{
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

void kivExportText_C::PutInt(long long value, int width)
{
    char buffer[32];
    char* p = buffer;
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
    for (int pad = width - n - (value < 0 ? 1 : 0); pad > 0; --pad)
        *p++ = '0';
    while (n)
        *p++ = digits[--n];
    PutA(buffer, int(p - buffer));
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

// The text files' own conversion (utUniFile_C writes the same bytes): pairs
// joined, lone surrogates and zero units dropped.
void kivAppendUtf8(std::string& out, const wchar_t* text, int n)
{
    if (!text || n <= 0)
        return;
    const size_t base = out.size();
    out.resize(base + size_t(n) * 3); // at most three bytes per unit
    utUtf8_T* const first = reinterpret_cast<utUtf8_T*>(&out[base]);
    utUtf8_T* target = first;
    const utUtf16_T* p = text;
    const utUtf16_T* const end = text + n;
    const utUtf16_T* stop = text; // the next zero unit, or the end
    while (p < end)
    {
        if (p >= stop)
        {
            stop = p;
            while (stop < end && *stop)
                ++stop;
        }
        if (utConvUtf16ToUtf8(&p, stop, &target, first + size_t(n) * 3, true) != utConvOK || p == stop)
            ++p; // past the lone surrogate, or past the zero unit
    }
    out.resize(base + size_t(target - first));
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
    m_bytes.clear();
    kivAppendUtf8(m_bytes, m_data, n);
    if (!m_bytes.empty() && fwrite(m_bytes.data(), 1, m_bytes.size(), m_stream) != m_bytes.size())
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
    std::string bytes;
    bytes.reserve(size_t(m_length) + size_t(m_length) / 8 + 4);
    if (encoding == utEncUtf8Bom)
        bytes = "\xEF\xBB\xBF";
    kivAppendUtf8(bytes, GetText(), m_length);
    FILE* stream = _wfopen(path, L"wb");
    if (!stream)
        return false;
    bool ok = bytes.empty() || fwrite(bytes.data(), 1, bytes.size(), stream) == bytes.size();
    if (fclose(stream) != 0)
        ok = false;
    return ok;
}

void kivXmlEscape(std::wstring& out, const wchar_t* text)
{
    if (!text)
        return;
    for (; *text; ++text)
    {
        switch (*text)
        {
        case L'&':
            out += L"&amp;";
            break;
        case L'<':
            out += L"&lt;";
            break;
        case L'>':
            out += L"&gt;";
            break;
        default:
            out += *text;
            break;
        }
    }
}

void kivCDataGuard(std::wstring& out, const wchar_t* text)
{
    if (!text)
        return;
    for (const wchar_t* p = text; *p; ++p)
    {
        if (p[0] == L']' && p[1] == L']' && p[2] == L'>')
        {
            out += L"]]]]><![CDATA[>";
            p += 2;
        }
        else
        {
            out += *p;
        }
    }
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

void kivPutIsoTime(kivExportText_C& out, const kivTimeFields_S& f)
{
    out.PutInt(f.year, 4);
    out.PutChar(L'-');
    out.PutInt(f.month, 2);
    out.PutChar(L'-');
    out.PutInt(f.day, 2);
    out.PutChar(L'T');
    out.PutInt(f.hour, 2);
    out.PutChar(L':');
    out.PutInt(f.minute, 2);
    out.PutChar(L':');
    out.PutInt(f.second, 2);
}
