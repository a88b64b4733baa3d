/*
 * Collects text and raw bytes in growing memory blocks, hands text back line by line, saves text
 * through utUniFile_C, and loads or saves bytes unchanged. An append checks the space, enlarges
 * the block through Regrow when needed, and copies the data in behind what is there. Regrow takes
 * larger blocks from one allocator shared by these buffers. The line reader works inside the text
 * itself and puts a temporary zero at a line's end, so a pass should be finished with EndRead
 * before the text is used otherwise.
 */
#include "utDM/uniFile.h"
#include "utString.h"

#include <limits.h>
#include <stddef.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

namespace
{

const int kTextStep = 8192;  // units
const int kFileStep = 20480; // bytes

// Blocks from here end up in free or realloc, so a replacement must hand out memory of the same
// heap.
utBufferAlloc_F g_alloc = &malloc;

// Resizes a block keeping its contents and zero-filling the new part; null
// (with the old block untouched) when no memory could be had.
void* Regrow(void* block, size_t oldBytes, size_t newBytes, bool zeroFill = true)
{
    if (newBytes <= oldBytes)
        return realloc(block, newBytes);
    // Not realloc: the platform's heap moves a large block with a plain
    // byte copy, most of the time of a text of a hundred megabytes.
    void* grown = g_alloc(newBytes);
    if (!grown)
        return nullptr;
    if (block)
        memcpy(grown, block, oldBytes);
    if (zeroFill || !block)
        memset(static_cast<char*>(grown) + oldBytes, 0, newBytes - oldBytes);
    free(block);
    return grown;
}

} // namespace

// Null brings malloc back. The former function is returned so that the caller can restore it
// later.
utBufferAlloc_F utSetBufferAlloc(utBufferAlloc_F alloc)
{
    utBufferAlloc_F old = g_alloc;
    g_alloc = alloc ? alloc : &malloc;
    return old;
}

// ---- utTextBuffer_C ----

utTextBuffer_C::utTextBuffer_C(int) : m_indent(0), m_capacity(kTextStep), m_length(0), m_data(nullptr)
{
    m_data = static_cast<wchar_t*>(calloc(size_t(kTextStep), sizeof(wchar_t)));
    // Without a block the capacity must be 0, because Regrow clears only what lies past the old
    // size.
    if (!m_data)
        m_capacity = 0;
}

utTextBuffer_C::~utTextBuffer_C()
{
    free(m_data);
}

void utTextBuffer_C::Clear()
{
    m_length = 0;
    if (m_data)
        memset(m_data, 0, size_t(m_capacity) * sizeof(wchar_t));
}

// Capacities are whole multiples of 8192 units above the need. A failed
// resize keeps the text and fails the append.
bool utTextBuffer_C::Grow(int need, bool zeroFill)
{
    // The upper bound leaves room for the rounding below, which adds up to one step.
    if (need < 0 || need > INT_MAX - kTextStep)
        return false;
    int capacity = (need / kTextStep + 1) * kTextStep;
    void* grown = Regrow(m_data, size_t(m_capacity) * sizeof(wchar_t), size_t(capacity) * sizeof(wchar_t), zeroFill);
    if (!grown)
        return false;
    m_data = static_cast<wchar_t*>(grown);
    m_capacity = capacity;
    return true;
}

bool utTextBuffer_C::Append(const wchar_t* text, int n)
{
    if (!text || n < 0)
        return false;
    if (n == 0)
        n = utStrLenW(text);
    if (n > INT_MAX - kTextStep - m_length)
        return false;
    // The text may come from this buffer, which growing moves.
    ptrdiff_t inside = (m_data && text >= m_data && text < m_data + m_capacity) ? text - m_data : -1;
    // At capacity 8192 a total of 8191 units already grows to 16384, so the closing zero has a
    // place.
    if (!m_data || m_length + n >= m_capacity - 1)
        if (!Grow(m_length + n + 1))
            return false;
    // Grow has freed the old block by now, so a pointer into it is rebuilt from its offset.
    if (inside >= 0)
        text = m_data + inside;
    // Text taken from this buffer may overlap its destination, hence memmove.
    memmove(m_data + m_length, text, size_t(n) * sizeof(wchar_t));
    m_length += n;
    m_data[m_length] = 0;
    return true;
}

// Unlike in Append, null text or a negative length is no failure: it gives a line of just the
// indent and the line feed.
bool utTextBuffer_C::AppendLine(const wchar_t* text, int n)
{
    if (!text || n < 0)
        n = 0;
    else if (n == 0)
        n = utStrLenW(text);
    int indent = m_indent > 0 ? m_indent : 0;
    if (n > INT_MAX - kTextStep - m_length - indent - 2)
        return false;
    if (!m_data || m_length + n + indent + 1 >= m_capacity - 1)
        if (!Grow(m_length + n + indent + 2))
            return false;
    for (int i = 0; i < indent; ++i)
        m_data[m_length++] = L'\t';
    if (n)
        memcpy(m_data + m_length, text, size_t(n) * sizeof(wchar_t));
    m_length += n;
    m_data[m_length++] = L'\n';
    m_data[m_length] = 0;
    return true;
}

bool utTextBuffer_C::SaveToFile(const wchar_t* path, int encoding)
{
    utUniFile_C file;
    if (!file.Open(path, utFileWrite, encoding))
        return false;
    int written = file.WriteChars(m_data, m_length);
    bool closed = file.Close();
    // WriteChars returns the count it was given, so a failed write shows only in the result of
    // Close. An empty text returns false, though the file has been created by then.
    return written > 0 && closed;
}

// ---- utTextReader_C ----

utTextReader_C::utTextReader_C(int maxLineLength)
    : m_active(0), m_patched(0), m_savedUnit(0), m_maxLineLength(maxLineLength > 0 ? maxLineLength : 8192),
      m_patchedIndex(0), m_position(0)
{
}

void utTextReader_C::BeginRead()
{
    EndRead();
    m_active = 1;
    m_position = 0;
}

// Returns a pointer into the text, good until the next call or EndRead. For "ab\ncd" the first
// call puts a zero over the line feed at index 2; the second restores it and returns "cd", which
// ends at the text's own zero.
wchar_t* utTextReader_C::NextLine()
{
    // Must come before the search: when "abcdef" is cut at a limit of 4, the saved unit is the "e"
    // that starts the next piece.
    if (m_patched)
    {
        m_data[m_patchedIndex] = m_savedUnit;
        m_patched = 0;
    }
    if (!m_active || !m_data || m_position >= m_length)
        return nullptr;
    int start = m_position;
    int limit = m_length - start > m_maxLineLength ? start + m_maxLineLength : m_length;
    int cut = -1;
    for (int i = start; i < limit; ++i)
        if (m_data[i] == L'\n')
        {
            cut = i;
            break;
        }
    if (cut >= 0)
        m_position = cut + 1;
    else if (limit < m_length)
        m_position = cut = limit; // over-long line: continue at the cut
    else
        m_position = m_length; // last line runs to the end
    if (cut >= 0)
    {
        m_savedUnit = m_data[cut];
        m_data[cut] = 0;
        m_patchedIndex = cut;
        m_patched = 1;
    }
    return m_data + start;
}

void utTextReader_C::EndRead()
{
    if (m_patched)
    {
        m_data[m_patchedIndex] = m_savedUnit;
        m_patched = 0;
    }
    m_active = 0;
    m_position = 0;
}

// ---- utFileBuf_C ----

utFileBuf_C::utFileBuf_C(int mode) : m_mode(mode), m_capacity(0), m_length(0), m_data(nullptr) {}

utFileBuf_C::~utFileBuf_C()
{
    free(m_data);
}

bool utFileBuf_C::Resize(int n)
{
    // A request of 0 means twice the present size. Asking for less than is held succeeds without
    // shrinking.
    if (n == 0)
        n = m_capacity > INT_MAX / 2 ? INT_MAX : 2 * m_capacity;
    if (n < kFileStep)
        n = kFileStep;
    if (n <= m_capacity)
        return true;
    void* grown = Regrow(m_data, size_t(m_capacity), size_t(n));
    if (!grown)
        return false;
    m_data = static_cast<unsigned char*>(grown);
    m_capacity = n;
    return true;
}

bool utFileBuf_C::LoadFile(const wchar_t* path)
{
    if (m_mode != 1)
        return false;
    Clear();
    unsigned long size = utFileName_C(path, L'\\').GetFileSize();
    if (size == 0 || size > unsigned(INT_MAX - 2 * kFileStep))
        return false;
    // Rounds to a whole step above the size: 20480 bytes get 40960, which leaves a place for the
    // zero byte.
    if (!Resize(int(size / kFileStep) * kFileStep + kFileStep))
        return false;
    FILE* stream = path ? _wfopen(path, L"rb") : nullptr;
    if (!stream)
        return false;
    size_t room = size_t(m_capacity) - 1; // a zero byte always follows the data
    size_t total = 0;
    // fread may deliver less than asked, so the length is taken from what arrived and not from the
    // size queried before.
    while (total < room)
    {
        size_t got = fread(m_data + total, 1, room - total, stream);
        if (!got)
            break;
        total += got;
    }
    fclose(stream);
    m_length = int(total);
    return true;
}

// Growth doubles, so that appending byte by byte stays linear; there is
// always room for a zero byte after the data.
bool utFileBuf_C::Append(int n, const void* bytes)
{
    if (n <= 0 || !bytes || n > INT_MAX - 1 - m_length)
        return false;
    int need = m_length + n;
    if (need >= m_capacity)
    {
        int doubled = m_capacity > INT_MAX / 2 ? INT_MAX : 2 * m_capacity;
        if (!Resize(need + 1 > doubled ? need + 1 : doubled))
            return false;
    }
    memcpy(m_data + m_length, bytes, size_t(n));
    m_length = need;
    return true;
}

bool utFileBuf_C::AppendByte(unsigned char byte)
{
    return Append(1, &byte);
}

bool utFileBuf_C::SaveFile(const wchar_t* path)
{
    // An empty buffer is refused before the file is opened, so an existing file keeps its
    // contents.
    if (m_mode != 2 || m_length <= 0)
        return false;
    return utWriteFile(path, m_length, m_data);
}

void utFileBuf_C::Clear()
{
    m_length = 0;
    if (m_data)
        memset(m_data, 0, size_t(m_capacity));
}

bool utWriteFile(const wchar_t* path, int n, const void* bytes)
{
    if (!path || n <= 0 || !bytes)
        return false;
    FILE* stream = _wfopen(path, L"wb");
    if (!stream)
        return false;
    bool ok = fwrite(bytes, 1, size_t(n), stream) == size_t(n);
    // Buffered bytes may go out only at fclose, so its failure counts as a failed write.
    if (fclose(stream) != 0)
        ok = false;
    return ok;
}

// ---- utByteBuf_C ----

utByteBuf_C::utByteBuf_C() : m_capacity(0), m_length(0), m_data(nullptr) {}

utByteBuf_C::~utByteBuf_C()
{
    free(m_data);
}

bool utByteBuf_C::Append(int n, const void* bytes)
{
    // This limit keeps the new capacity, at most need plus one step, from overflowing.
    if (n <= 0 || !bytes || n > INT_MAX / 2 - m_length)
        return false;
    int need = m_length + n;
    if (need >= m_capacity)
    {
        int step = m_capacity ? m_capacity : 64;
        // The step is the present capacity, so the block at least doubles: 64 held and 200 needed
        // give (3 + 1) * 64 = 256.
        int capacity = (need / step + 1) * step;
        void* grown = Regrow(m_data, size_t(m_capacity), size_t(capacity));
        if (!grown)
            return false; // the bytes held so far stay
        m_data = static_cast<unsigned char*>(grown);
        m_capacity = capacity;
    }
    memcpy(m_data + m_length, bytes, size_t(n));
    m_length = need;
    return true;
}

void utByteBuf_C::Clear()
{
    m_length = 0;
    if (m_data)
        memset(m_data, 0, size_t(m_capacity));
}
