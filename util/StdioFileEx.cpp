/*
 * Reads and writes text over an MFC stdio stream, in UTF-16 little-endian or in an 8-bit code
 * page. Reading and writing choose their encoding separately: AdjustOpenFlags looks for the mark
 * FF FE and sets m_unicode for ReadString, while the modeWriteUnicode flag given to Open steers
 * the two writers. Without an open stream ReadString returns FALSE. The writers share m_pastStart,
 * which spares them asking the stream for its position, so the methods here that can move the file
 * back to its start clear it.
 */
#include "StdioFileEx.h"

#include <fcntl.h>
#include <io.h>

#include <cerrno>
#include <string>
#include <vector>

namespace
{

const int kLineBytes = 4096;
const UINT kUtf8 = 65001;

// -1 stands for the system's ANSI code page; other values pass unchanged, so 65001 selects UTF-8.
UINT ActualCodePage(int codePage)
{
    return codePage == -1 ? CP_ACP : (UINT)codePage;
}

} // namespace

CStdioFileEx::CStdioFileEx() : m_unicode(0), m_openFlags(0), m_codePage(-1), m_pastStart(false) {}

CStdioFileEx::CStdioFileEx(LPCTSTR path, UINT openFlags) : CStdioFileEx()
{
    // MFC throws exceptions by pointer and the catcher deletes them, so the object has to live on
    // the heap; after a successful open it is deleted here.
    CFileException* error = new CFileException;
    if (!Open(path, openFlags, error))
        throw error;
    error->Delete();
}

CStdioFileEx::~CStdioFileEx() {}

bool CStdioFileEx::HasUnicodeBom(LPCTSTR path)
{
    if (!path || !*path)
        return false;
    HANDLE h = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, NULL);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    BYTE mark[2] = {0, 0};
    DWORD got = 0;
    BOOL ok = ReadFile(h, mark, 2, &got, NULL);
    CloseHandle(h);
    return ok && got == 2 && mark[0] == 0xFF && mark[1] == 0xFE;
}

UINT CStdioFileEx::GetSystemCodePage()
{
    wchar_t buf[16] = {};
    if (!GetLocaleInfoW(LOCALE_SYSTEM_DEFAULT, LOCALE_IDEFAULTANSICODEPAGE, buf, 16))
        return 0;
    return (UINT)_wtoi(buf);
}

UINT CStdioFileEx::AdjustOpenFlags(LPCTSTR path, UINT openFlags)
{
    m_unicode = 0;
    // Text mode is asked for explicitly or by giving neither text nor binary.
    bool textMode = (openFlags & typeText) || !(openFlags & typeBinary);
    // A file opened with modeCreate or modeWrite is not probed, so m_unicode stays 0 for it.
    if (textMode && !(openFlags & (modeCreate | modeWrite)) && HasUnicodeBom(path))
    {
        m_unicode = 1;
        // Text mode would translate single bytes such as 0D and 0A inside 16-bit units, so a
        // marked file is read in binary and ReadString strips the line ends itself.
        openFlags = (openFlags & ~(UINT)typeText) | typeBinary;
    }
    m_openFlags = openFlags;
    return openFlags;
}

BOOL CStdioFileEx::Open(LPCTSTR path, UINT openFlags, CFileException* error)
{
    m_pastStart = false;
    UINT flags = AdjustOpenFlags(path, openFlags);
    if (!CStdioFile::Open(path, flags, error))
        return FALSE;
    // UTF-16 output must reach the file byte for byte.
    if ((m_openFlags & modeWriteUnicode) && m_pStream)
        _setmode(_fileno(m_pStream), _O_BINARY);
    return TRUE;
}

ULONGLONG CStdioFileEx::Seek(LONGLONG offset, UINT from)
{
    // After a seek the next UTF-16 text may land at position 0 and need the mark, so the writers
    // must ask the stream again.
    m_pastStart = false;
    return CStdioFile::Seek(offset, from);
}

void CStdioFileEx::SetLength(ULONGLONG length)
{
    m_pastStart = false;
    CStdioFile::SetLength(length);
}

void CStdioFileEx::Abort()
{
    m_pastStart = false;
    CStdioFile::Abort();
}

void CStdioFileEx::Close()
{
    m_pastStart = false;
    CStdioFile::Close();
}

ULONGLONG CStdioFileEx::GetCharCount() const
{
    if (!m_pStream)
        return 0;
    ULONGLONG length = GetLength();
    // The mark is left out and two bytes make one unit: a length of 10 gives 4. Line ends count
    // too, and for a code page the result is the length in bytes.
    if (m_unicode)
        return length >= 2 ? (length - 2) / 2 : 0;
    return length;
}

void CStdioFileEx::WriteBytes(const void* data, size_t n)
{
    if (n == 0)
        return;
    if (!m_pStream)
        AfxThrowFileException(CFileException::genericException, -1, m_strFileName);
    if (fwrite(data, 1, n, m_pStream) != n)
        CFileException::ThrowErrno(errno, m_strFileName);
}

void CStdioFileEx::WriteString(LPCTSTR text)
{
    if (!text)
        return;
    if (m_openFlags & modeWriteUnicode)
    {
        // Asking the stream for its position costs two system calls, once
        // per text of a log that writes and flushes many small texts.
        if (!m_pastStart && (!m_pStream || _ftelli64(m_pStream) == 0))
        {
            static const BYTE mark[2] = {0xFF, 0xFE};
            WriteBytes(mark, 2);
        }
        // An empty text adds nothing here, but at the start of the file the mark has gone out
        // before it.
        WriteBytes(text, wcslen(text) * sizeof(wchar_t));
        m_pastStart = true;
        return;
    }

    const int len = (int)wcslen(text);
    if (len == 0)
        return;
    UINT cp = ActualCodePage(m_codePage);
    // With UTF-8 the platform accepts neither these flags nor a default character.
    DWORD flags = cp == kUtf8 ? 0 : (WC_COMPOSITECHECK | WC_SEPCHARS);
    const char* defaultChar = cp == kUtf8 ? NULL : "#";
    // This call only measures; a later one fills a buffer of that size. Passing len leaves out the
    // closing zero, so none reaches the file.
    int n = WideCharToMultiByte(cp, flags, text, len, NULL, 0, defaultChar, NULL);
    if (n == 0 && flags)
    {
        // Some code pages take no conversion flags.
        flags = 0;
        n = WideCharToMultiByte(cp, flags, text, len, NULL, 0, defaultChar, NULL);
    }
    if (n == 0 && defaultChar)
    {
        defaultChar = NULL;
        n = WideCharToMultiByte(cp, flags, text, len, NULL, 0, NULL, NULL);
    }
    if (n <= 0)
        return;
    std::vector<char> bytes(n);
    n = WideCharToMultiByte(cp, flags, text, len, bytes.data(), n, defaultChar, NULL);
    if (n > 0)
        WriteBytes(bytes.data(), (size_t)n);
}

void CStdioFileEx::WriteStringFlushed(LPCTSTR text)
{
    if (!(m_openFlags & modeWriteUnicode) || !m_pStream)
    {
        WriteString(text);
        Flush();
        return;
    }
    // Normally empty: costs no system call.
    Flush();
    if (!text)
        return;
    // The flush has emptied the stream's buffer, so the stream's position is that of the file
    // itself.
    if (!m_pastStart && _ftelli64(m_pStream) == 0)
    {
        static const BYTE mark[2] = {0xFF, 0xFE};
        CFile::Write(mark, 2);
    }
    m_pastStart = true;
    CFile::Write(text, (UINT)(wcslen(text) * sizeof(wchar_t)));
}

bool CStdioFileEx::ReadUnicodeLine(CString& text)
{
    // At the start two bytes are skipped as the mark; a file with fewer has no line to give.
    if (_ftelli64(m_pStream) == 0)
    {
        BYTE mark[2];
        if (fread(mark, 1, 2, m_pStream) != 2)
            return false;
    }
    std::wstring line;
    // Tells the end of the file from a last line that lacks its line feed, which still counts.
    bool any = false;
    wchar_t unit;
    while (fread(&unit, sizeof unit, 1, m_pStream) == 1)
    {
        any = true;
        line += unit;
        if (unit == L'\n')
            break;
    }
    if (!any)
        return false;
    text = CString(line.c_str(), (int)line.size());
    return true;
}

bool CStdioFileEx::ReadCodePageLine(CString& text)
{
    std::vector<char> buf(kLineBytes, 0);
    // At most 4095 bytes are taken at a time, so a longer line comes back in pieces over several
    // calls.
    if (!fgets(buf.data(), kLineBytes, m_pStream))
        return false;
    int n = (int)strlen(buf.data());
    text.Empty();
    if (n == 0)
        return true;
    UINT cp = ActualCodePage(m_codePage);
    std::vector<wchar_t> wide(kLineBytes, 0);
    DWORD flags = cp == kUtf8 ? 0 : MB_PRECOMPOSED;
    int units = MultiByteToWideChar(cp, flags, buf.data(), n, wide.data(), kLineBytes - 1);
    if (units == 0 && flags && GetLastError() == ERROR_INVALID_FLAGS)
        units = MultiByteToWideChar(cp, 0, buf.data(), n, wide.data(), kLineBytes - 1);
    if (units > 0)
        text = CString(wide.data(), units);
    // A line that can't be converted comes back empty with true, because false would tell the
    // caller that the file has ended.
    return true;
}

BOOL CStdioFileEx::ReadString(CString& text)
{
    if (!m_pStream)
        return FALSE;
    bool got = m_unicode ? ReadUnicodeLine(text) : ReadCodePageLine(text);
    if (!got)
        return FALSE;
    int len = text.GetLength();
    // One line end at most is removed: "ab\r\n" becomes "ab", and a blank line becomes an empty
    // text with TRUE.
    if (len >= 2 && text[len - 2] == L'\r' && text[len - 1] == L'\n')
        text.Truncate(len - 2);
    else if (len >= 1 && (text[len - 1] == L'\r' || text[len - 1] == L'\n'))
        text.Truncate(len - 1);
    return TRUE;
}
