/*
 * Reads and writes text files in UTF-8 or UTF-16 while callers deal in wchar_t units. Open clears
 * the state of an earlier file and handles the byte order mark; after that only calls for the
 * chosen direction work. Lines are read unit by unit through ReadChar, and output ends in
 * WriteBytes, which notes a failure for Close to report. In UTF-8 files a surrogate pair is one
 * sequence but two units, so one half is held in a member between calls.
 */
#include "utDM/uniFile.h"
#include "utFormatImpl.h"
#include "utStrFunc.h"

#include <stdio.h>
#include <string.h>
#include <vector>

utUniFile_C::utUniFile_C()
    : m_open(0), m_mode(0), m_encoding(0), m_indent(0), m_size(0), m_stream(nullptr), m_lastWritten(0),
      m_pendingHigh(0), m_pendingRead(0), m_writeFailed(false)
{
}

utUniFile_C::~utUniFile_C()
{
    // The result is lost here; call Close beforehand to learn whether the writes succeeded.
    Close();
}

bool utUniFile_C::Open(const wchar_t* path, int mode, int encoding)
{
    if (m_open || !path || !*path)
        return false;
    if (mode == utFileRead)
    {
        if (encoding != utEncDetect && encoding != utEncUtf8 && encoding != utEncUtf8Bom && encoding != utEncUtf16)
            return false;
    }
    else if (encoding != utEncUtf8 && encoding != utEncUtf8Bom && encoding != utEncUtf16)
        return false; // writing needs a definite encoding
    m_mode = mode;
    m_encoding = encoding;
    // A surrogate half or a CR left from an earlier file must not affect the first unit of this
    // one.
    m_lastWritten = m_pendingHigh = m_pendingRead = 0;
    m_writeFailed = false;
    return mode == utFileRead ? OpenRead(path) : OpenWrite(path);
}

// Binary mode for every encoding: text mode would stop at a 0x1A byte and
// fold CR LF byte pairs inside UTF-16 units.
bool utUniFile_C::OpenRead(const wchar_t* path)
{
    m_stream = _wfopen(path, L"rb");
    if (!m_stream)
        return false;
    _fseeki64(m_stream, 0, SEEK_END);
    long long size = _ftelli64(m_stream);
    // A failed query counts as 0, and a size over 0x7FFFFFFF is capped to fit the int.
    m_size = size < 0 ? 0 : size > 0x7FFFFFFF ? 0x7FFFFFFF : int(size);
    _fseeki64(m_stream, 0, SEEK_SET);

    unsigned char mark[3] = {0, 0, 0};
    size_t got = fread(mark, 1, 2, m_stream);
    int requested = m_encoding;
    bool accept;
    if (got == 2 && mark[0] == 0xFF && mark[1] == 0xFE)
    {
        accept = requested == utEncDetect || requested == utEncUtf16;
        m_encoding = utEncUtf16;
    }
    else
    {
        if (got == 2 && mark[0] == 0xEF && mark[1] == 0xBB)
        {
            // If the third byte does not complete the mark, the file is read from its start, so
            // these bytes count as text.
            if (fread(mark + 2, 1, 1, m_stream) != 1 || mark[2] != 0xBF)
                _fseeki64(m_stream, 0, SEEK_SET);
        }
        else
            _fseeki64(m_stream, 0, SEEK_SET);
        accept = requested == utEncDetect || requested == utEncUtf8Bom;
        m_encoding = utEncUtf8Bom;
    }
    if (!accept)
    {
        fclose(m_stream);
        m_stream = nullptr;
        m_encoding = requested;
        return false;
    }
    m_open = 1;
    return true;
}

bool utUniFile_C::OpenWrite(const wchar_t* path)
{
    m_stream = _wfopen(path, L"wb");
    if (!m_stream)
        return false;
    // Set before the mark is written; if that write fails, Open still succeeds and Close reports
    // it.
    m_open = 1;
    if (m_encoding == utEncUtf16)
        WriteBytes("\xFF\xFE", 2);
    else if (m_encoding == utEncUtf8Bom)
        WriteBytes("\xEF\xBB\xBF", 3);
    return true;
}

bool utUniFile_C::Close()
{
    if (!m_open)
        return false;
    bool ok = !m_writeFailed;
    if (m_stream && fclose(m_stream) != 0)
        ok = false;
    m_stream = nullptr;
    m_open = 0;
    return ok;
}

int utUniFile_C::WriteBytes(const void* bytes, int n)
{
    if (n <= 0)
        return 0;
    size_t done = fwrite(bytes, 1, size_t(n), m_stream);
    // Stays set until the next Open, so later writes that succeed cannot hide a failed one.
    if (done != size_t(n))
        m_writeFailed = true;
    return int(done);
}

// ---- reading ----

int utUniFile_C::ReadUtf8Unit(wchar_t& unit)
{
    if (m_pendingRead)
    {
        unit = m_pendingRead;
        m_pendingRead = 0;
        return 1;
    }
    int lead = fgetc(m_stream);
    if (lead == EOF)
        return 0;
    utUtf8_T bytes[4] = {utUtf8_T(lead), 0, 0, 0};
    // Length 0 covers trailing bytes without a lead, C0, C1 and leads from F5 up; each such byte
    // reads as one 0xFFFD.
    int length = lead < 0x80                    ? 1
                 : lead >= 0xC2 && lead <= 0xDF ? 2
                 : lead >= 0xE0 && lead <= 0xEF ? 3
                 : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                : 0;
    unit = 0xFFFD; // what a broken sequence reads as
    if (!length)
        return 1;
    for (int i = 1; i < length; ++i)
    {
        int c = fgetc(m_stream);
        if (c == EOF)
            return 1;
        if (c < 0x80 || c > 0xBF)
        {
            // This byte may start the next character, so it goes back: E2 41 reads as 0xFFFD and
            // then as "A".
            ungetc(c, m_stream);
            return 1;
        }
        bytes[i] = utUtf8_T(c);
    }
    const utUtf8_T* source = bytes;
    utUtf16_T out[2];
    utUtf16_T* target = out;
    // The strict conversion refuses what the loop lets through, such as E0 80 80. The unit is then
    // still 0xFFFD and the whole sequence is used up.
    if (utConvUtf8ToUtf16(&source, bytes + length, &target, out + 2, true) != utConvOK)
        return 1;
    unit = out[0];
    // F0 9F 98 80 gives D83D now and DE00 on the next call.
    if (target - out == 2)
        m_pendingRead = out[1];
    return 1;
}

// Returns 0xFFFF when the file is not open for reading and 0 at its end; a zero unit in the file
// looks the same as the end.
wchar_t utUniFile_C::ReadChar()
{
    if (!m_open || m_mode != utFileRead)
        return 0xFFFF;
    if (m_encoding != utEncUtf16)
    {
        wchar_t unit = 0;
        return ReadUtf8Unit(unit) ? unit : 0;
    }
    unsigned char pair[2];
    if (fread(pair, 1, 2, m_stream) != 2)
        return 0;
    return wchar_t(pair[0] | (pair[1] << 8));
}

// The line lies in a static buffer shared by all objects, good only until the next ReadLine on any
// of them. The line feed is dropped but a CR before it stays. A length of 0 can mean an empty line
// or the end of the file.
int utUniFile_C::ReadLine(wchar_t*& line)
{
    if (!m_open || m_mode != utFileRead)
    {
        line = nullptr;
        return -1;
    }
    // Grows past 8192 units for a longer line.
    static std::vector<wchar_t> buffer(8192);
    size_t n = 0;
    for (;;)
    {
        wchar_t unit = ReadChar();
        if (unit == 0 || unit == L'\n')
            break;
        // Keeps one place free for the closing zero.
        if (n + 1 >= buffer.size())
            buffer.resize(buffer.size() * 2);
        buffer[n++] = unit;
    }
    buffer[n] = 0;
    line = buffer.data();
    return int(n);
}

// Takes units as stored, without decoding, and passes over a half that ReadUtf8Unit may have
// pending.
int utUniFile_C::ReadUnits(wchar_t* buffer, int n)
{
    if (!m_open || m_mode != utFileRead)
        return -1;
    if (!buffer || n <= 0)
        return 0;
    return int(fread(buffer, sizeof(wchar_t), size_t(n), m_stream));
}

int utUniFile_C::ReadBytes(void* buffer, int n)
{
    if (!m_open || m_mode != utFileRead)
        return -1;
    if (!buffer || n <= 0)
        return 0;
    return int(fread(buffer, 1, size_t(n), m_stream));
}

// ---- writing ----

int utUniFile_C::WriteChar(wchar_t unit)
{
    if (!m_open || m_mode == utFileRead)
        return -1;
    if (m_encoding == utEncUtf16)
    {
        // LF becomes CR LF, unless the text already put the CR there.
        if (unit == L'\n' && m_lastWritten != L'\r')
            WriteBytes("\r\0", 2);
        unsigned char pair[2] = {static_cast<unsigned char>(unit & 0xFF), static_cast<unsigned char>(unit >> 8)};
        WriteBytes(pair, 2);
        m_lastWritten = unit;
        return 1;
    }
    if (unit == 0)
    {
        m_pendingHigh = 0; // halves on either side of a zero are no pair
        return 0;
    }
    utUtf16_T units[2];
    int count = 0;
    if (unit >= 0xD800 && unit <= 0xDBFF)
    {
        m_pendingHigh = unit; // waits for its low half; a lone one is dropped
        return 1;
    }
    if (unit >= 0xDC00 && unit <= 0xDFFF)
    {
        if (!m_pendingHigh)
            return 1; // lone low surrogate: nothing to write
        // D83D held from before and DE00 now are encoded together as F0 9F 98 80; neither would
        // convert alone.
        units[count++] = m_pendingHigh;
    }
    m_pendingHigh = 0;
    units[count++] = unit;
    const utUtf16_T* source = units;
    utUtf8_T bytes[8];
    utUtf8_T* target = bytes;
    if (utConvUtf16ToUtf8(&source, units + count, &target, bytes + sizeof bytes, true) == utConvOK)
        WriteBytes(bytes, int(target - bytes));
    // In UTF-8 a line feed goes out as it came; only the UTF-16 branch above adds a CR.
    m_lastWritten = unit;
    return 1;
}

int utUniFile_C::WriteChars(const wchar_t* units, int n)
{
    if (!m_open || m_mode == utFileRead)
        return -1;
    if (!units || n <= 0)
        return 0;
    for (int i = 0; i < n; ++i)
        WriteChar(units[i]);
    // Counts the units taken, even if a write failed.
    return n;
}

int utUniFile_C::WriteRaw(const wchar_t* units, int n)
{
    if (!m_open || m_mode == utFileRead)
        return -1;
    if (!units || n <= 0)
        n = utStrLenW(units);
    if (n <= 0)
        return 0;
    WriteBytes(units, n * int(sizeof(wchar_t))); // x86 is little-endian
    // Lets a line feed that follows through WriteChar see a CR written here.
    m_lastWritten = units[n - 1];
    return n;
}

// UTF-16 files take the line as raw units; UTF-8 files get it encoded, so
// that no UTF-16 bytes end up inside UTF-8 text.
int utUniFile_C::WriteLineUnits(bool indent, const wchar_t* text, int n)
{
    if (!text)
        n = 0;
    else if (n <= 0)
        n = utStrLenW(text);
    int tabs = indent && m_indent > 0 ? m_indent : 0;
    // The line is put together first, so a UTF-16 file gets it in one write. The returned count
    // includes the tabs and the line feed.
    std::vector<wchar_t> line(size_t(tabs), L'\t');
    line.insert(line.end(), text, text + n);
    line.push_back(L'\n');
    if (m_encoding == utEncUtf16)
        return WriteRaw(line.data(), int(line.size()));
    return WriteChars(line.data(), int(line.size()));
}

int utUniFile_C::WriteLine(bool indent, const wchar_t* text, int n)
{
    if (!m_open || m_mode == utFileRead)
        return -1;
    return WriteLineUnits(indent, text, n);
}

int utUniFile_C::WriteFormatLine(bool indent, const wchar_t* format, ...)
{
    if (!m_open || m_mode == utFileRead || !format)
        return -1;
    std::wstring text;
    va_list args;
    va_start(args, format);
    utFormatToW(text, format, args);
    va_end(args);
    // An empty result still writes a line: its length of 0 is measured again and stays 0.
    return WriteLineUnits(indent, text.c_str(), int(text.size()));
}
