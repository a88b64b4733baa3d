// Unicode text files (UTF-8, UTF-8 with mark, UTF-16LE with mark), the
// in-memory text buffer they are built in, and two byte buffers.
#pragma once

#include <stdarg.h>
#include <stdio.h>

// Encoding codes shared by every caller.
enum utEncoding_E
{
    utEncDetect = 0,  // reading only
    utEncUtf8 = 1,    // UTF-8 without byte-order mark (writing only)
    utEncUtf8Bom = 2, // UTF-8, EF BB BF
    utEncUtf16 = 3    // UTF-16 little-endian, FF FE
};

enum utFileMode_E
{
    utFileRead = 1,
    utFileWrite = 2
};

class utUniFile_C
{
public:
    utUniFile_C();
    ~utUniFile_C();
    utUniFile_C(const utUniFile_C&) = delete;
    utUniFile_C& operator=(const utUniFile_C&) = delete;

    bool Open(const wchar_t* path, int mode, int encoding);
    // False when a write failed or the stream could not be closed cleanly.
    bool Close();

    bool IsOpen() const { return m_open != 0; }
    int GetMode() const { return m_mode; }
    int GetEncoding() const { return m_encoding; }
    int GetSize() const { return m_size; }
    int GetIndent() const { return m_indent; }
    void SetIndent(int indent) { m_indent = indent; }

    // Reading: UTF-16 files unit by unit; UTF-8 files are decoded to UTF-16.
    wchar_t ReadChar(); // 0 at the end, 0xFFFF when not open for reading
    // Line up to LF (not stored) in one process-wide buffer, overwritten by
    // the next call: files are read this way on one thread at a time. -1 and
    // null when not open for reading.
    int ReadLine(wchar_t*& line);
    int ReadUnits(wchar_t* buffer, int n);
    int ReadBytes(void* buffer, int n);

    // Writing; -1 when not open for writing.
    int WriteChar(wchar_t unit);
    int WriteChars(const wchar_t* units, int n);
    int WriteRaw(const wchar_t* units, int n);
    // indent set: first the file's indent count of TABs.
    int WriteLine(bool indent, const wchar_t* text, int n);
    int WriteFormatLine(bool indent, const wchar_t* format, ...);

protected:
    bool OpenRead(const wchar_t* path);
    bool OpenWrite(const wchar_t* path);

private:
    int WriteBytes(const void* bytes, int n);
    int WriteLineUnits(bool indent, const wchar_t* text, int n);
    int ReadUtf8Unit(wchar_t& unit);

    unsigned char m_open;
    int m_mode;
    int m_encoding;
    int m_indent;
    int m_size;
    FILE* m_stream;
    wchar_t m_lastWritten; // the UTF-16 writer adds no CR after a CR
    wchar_t m_pendingHigh; // high surrogate waiting for its low half (UTF-8 writer)
    wchar_t m_pendingRead; // low surrogate of a decoded 4-byte UTF-8 sequence
    bool m_writeFailed;
};

class utTextBuffer_C
{
public:
    explicit utTextBuffer_C(int n = 0);
    virtual ~utTextBuffer_C();
    utTextBuffer_C(const utTextBuffer_C&) = delete;
    utTextBuffer_C& operator=(const utTextBuffer_C&) = delete;

    void Clear();
    bool Append(const wchar_t* text, int n = 0);
    bool AppendLine(const wchar_t* text, int n = 0);
    bool SaveToFile(const wchar_t* path, int encoding);

    const wchar_t* GetText() const { return m_data ? m_data : L""; }
    int GetLength() const { return m_length; }
    int GetCapacity() const { return m_capacity; }
    int GetIndent() const { return m_indent; }
    void SetIndent(int indent) { m_indent = indent; }

protected:
    // zeroFill false leaves the new room as the heap gives it (the text
    // keeps its terminator): room never written is then never touched.
    bool Grow(int need, bool zeroFill = true);

    int m_indent;
    int m_capacity;
    int m_length;
    wchar_t* m_data;
};

// Hands out the lines of its text one by one, cutting them in place.
class utTextReader_C : public utTextBuffer_C
{
public:
    explicit utTextReader_C(int maxLineLength = 8192);

    void BeginRead();
    wchar_t* NextLine();
    void EndRead();

private:
    unsigned char m_active;
    unsigned char m_patched;
    wchar_t m_savedUnit;
    int m_maxLineLength;
    int m_patchedIndex;
    int m_position;
};

class utFileBuf_C
{
public:
    explicit utFileBuf_C(int mode);
    ~utFileBuf_C();
    utFileBuf_C(const utFileBuf_C&) = delete;
    utFileBuf_C& operator=(const utFileBuf_C&) = delete;

    bool LoadFile(const wchar_t* path);
    bool Append(int n, const void* bytes);
    bool AppendByte(unsigned char byte);
    bool SaveFile(const wchar_t* path);
    void Clear();

    unsigned char* GetData() const { return m_data; }
    int GetLength() const { return m_length; }
    int GetCapacity() const { return m_capacity; }

private:
    bool Resize(int n);

    int m_mode;
    int m_capacity;
    int m_length;
    unsigned char* m_data;
};

class utByteBuf_C
{
public:
    utByteBuf_C();
    ~utByteBuf_C();
    utByteBuf_C(const utByteBuf_C&) = delete;
    utByteBuf_C& operator=(const utByteBuf_C&) = delete;

    bool Append(int n, const void* bytes);
    void Clear();

    unsigned char* GetData() const { return m_data; }
    int GetLength() const { return m_length; }
    int GetCapacity() const { return m_capacity; }

private:
    int m_capacity;
    int m_length;
    unsigned char* m_data;
};

bool utWriteFile(const wchar_t* path, int n, const void* bytes);

// The allocation the three buffers grow with (malloc unless replaced).
// A failed growth keeps the data and fails the append; tests put in an
// allocation that fails to see it. Returns the one replaced.
typedef void* (*utBufferAlloc_F)(size_t bytes);
utBufferAlloc_F utSetBufferAlloc(utBufferAlloc_F alloc);
