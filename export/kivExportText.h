// The text every export writer builds its file in: a utTextBuffer_C that
// grows geometrically and saves in one piece, plus the number formatting and
// escaping the writers share. Numbers always use '.' as decimal point.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "utDM/uniFile.h"
#include "icSys/sys.h"
#include "utString.h"

class kivExportText_C : public utTextBuffer_C
{
public:
    kivExportText_C() {}
    ~kivExportText_C() override;
    kivExportText_C(const kivExportText_C&) = delete;
    kivExportText_C& operator=(const kivExportText_C&) = delete;

    // The writers put millions of short pieces: what fits goes in here,
    // anything else (growth, a streamed file's spill) through PutSlow.
    void Put(const wchar_t* text, int n)
    {
        if (Fits(n) && text)
        {
            memmove(m_data + m_length, text, size_t(n) * sizeof(wchar_t));
            Commit(n);
        }
        else
        {
            PutSlow(text, n);
        }
    }
    void Put(const wchar_t* text);
    void Put(const utString_C& text) { Put(text.GetText(), text.GetLength()); }
    void Put(const std::wstring& text) { Put(text.c_str(), int(text.size())); }
    // ASCII only.
    void PutA(const char* text, int n)
    {
        if (Fits(n) && text)
        {
            wchar_t* w = m_data + m_length;
            for (int i = 0; i < n; ++i)
                w[i] = wchar_t(uint8_t(text[i]));
            Commit(n);
        }
        else
        {
            PutASlow(text, n);
        }
    }
    void PutA(const char* text);
    void PutChar(wchar_t c) { Put(&c, 1); }
    // printf "%.<decimals>f".
    void PutFixed(double value, int decimals);
    // printf "%d", or "%0<width>d" when width > 0.
    void PutInt(long long value, int width = 0);
    // printf-style through the library's formatter.
    void PutFormat(const wchar_t* format, ...);
    void CRLF() { Put(L"\r\n", 2); }

    // Saves the whole text in one piece: 1 UTF-8, 2 UTF-8 with EF BB BF,
    // 3 UTF-16LE with FF FE (LF written as CR LF). After StreamTo, finishes
    // the streamed file and puts it in place of path.
    bool Save(const wchar_t* path, int encoding);

    // From now on the text goes out to a file beside path as it grows
    // (UTF-8 encodings only), so that a document of millions of lines never
    // sits in memory whole; GetText then holds only what is not written yet.
    // Until Save the target is untouched, and a text never saved leaves no
    // file. False (the text stays in memory) when the file cannot be made.
    bool StreamTo(const wchar_t* path, int encoding);

private:
    // Units held before a streamed text goes out to its file.
    static const int kSpillUnits = 1 << 20;

    // n units go in without growing (with the room Reserve keeps) or
    // spilling.
    bool Fits(int n) const
    {
        return n > 0 && m_data && n < m_capacity - 2 - m_length && (!m_stream || m_length + n <= kSpillUnits);
    }
    void Commit(int n)
    {
        m_length += n;
        m_data[m_length] = 0;
    }
    void PutSlow(const wchar_t* text, int n);
    void PutASlow(const char* text, int n);
    void Reserve(int more);
    // Writes the text out to the stream; keeps a first half of a surrogate
    // pair at the end unless all.
    void Spill(bool all);
    void DropStream();

    FILE* m_stream = nullptr;
    bool m_streamOk = false;
    std::wstring m_streamPath;
};

// printf "%d", or "%0<width>d" when 0 < width <= 40, into a buffer of at
// least 48 bytes; returns the length (no terminator).
int kivFormatInt(char* out, long long value, int width = 0);

// ASCII formatted on the stack and put into a text in one piece: a writer
// of millions of points spends more on many small pieces than on the
// formatting. Flush before putting anything into the text directly.
class kivAsciiLine_C
{
public:
    explicit kivAsciiLine_C(kivExportText_C& text) : m_text(text), m_end(m_buffer) {}
    ~kivAsciiLine_C() { Flush(); }
    kivAsciiLine_C(const kivAsciiLine_C&) = delete;
    kivAsciiLine_C& operator=(const kivAsciiLine_C&) = delete;

    void Add(const char* text, int n)
    {
        if (n > kRoom - Used())
        {
            Flush();
            if (n > kRoom)
            {
                m_text.PutA(text, n);
                return;
            }
        }
        memcpy(m_end, text, size_t(n));
        m_end += n;
    }
    void Add(const char* text) { Add(text, int(strlen(text))); }
    void AddChar(char c)
    {
        Ensure(1);
        *m_end++ = c;
    }
    // As kivExportText_C::PutFixed and PutInt.
    void AddFixed(double value, int decimals);
    void AddInt(long long value, int width = 0)
    {
        Ensure(48);
        m_end += kivFormatInt(m_end, value, width);
    }
    void Flush()
    {
        if (m_end != m_buffer)
            m_text.PutA(m_buffer, int(m_end - m_buffer));
        m_end = m_buffer;
    }

private:
    static const int kRoom = 1024;
    int Used() const { return int(m_end - m_buffer); }
    void Ensure(int n)
    {
        if (n > kRoom - Used())
            Flush();
    }

    kivExportText_C& m_text;
    char m_buffer[kRoom];
    char* m_end;
};

// UTF-8 of n UTF-16 units appended to out; lone surrogates and zero units are
// left out, as the library's file writer does.
void kivAppendUtf8(std::string& out, const wchar_t* text, int n);
// The same bytes written to a stream piece by piece, so that a text of any
// size needs no second copy of itself; false when a write fails.
bool kivWriteUtf8(FILE* stream, const wchar_t* text, int n);

// printf "%.<decimals>f" into an ASCII buffer of at least 400 bytes; returns
// the length.
int kivFormatFixed(char* out, double value, int decimals);

// XML character data: &, < and > escaped.
void kivXmlEscape(std::wstring& out, const wchar_t* text);
// Text for a CDATA section: every "]]>" is split across two sections.
void kivCDataGuard(std::wstring& out, const wchar_t* text);
// A JavaScript string body: utString_C::EscapeJs, then '<' and '>' as \x3C
// and \x3E and the two Unicode line separators escaped, so that the text can
// neither close the script element nor the CDATA section around it.
void kivScriptEscape(utString_C& text);
// The second half alone, for a literal whose strings are already escaped.
void kivScriptGuard(utString_C& text);
std::wstring kivScriptEscaped(const wchar_t* text);

// Calendar fields of a utTime_C count (100-ns units since 1601-01-01 UTC)
// shifted by offsetSeconds, as utTime_C::GetUtcFields splits them.
struct kivTimeFields_S
{
    int year, month, day, hour, minute, second, millisecond;
};
bool kivSplitTime(uint64_t count, int offsetSeconds, kivTimeFields_S& f);
// "YYYY-MM-DDThh:mm:ss" of the fields (the caller adds fractions and zone).
void kivPutIsoTime(kivExportText_C& out, const kivTimeFields_S& f);
void kivAddIsoTime(kivAsciiLine_C& out, const kivTimeFields_S& f);
// Unix seconds of a count (floor) and the millisecond remainder.
int64_t kivUnixSeconds(uint64_t count, int* milliseconds = nullptr);
// The count of the store's time halves (high half first).
inline uint64_t kivTimeCount(uint32_t high, uint32_t low)
{
    return (uint64_t(high) << 32) | low;
}
