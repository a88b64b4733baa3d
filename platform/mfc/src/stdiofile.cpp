// CStdioFile: a buffered file over a C stream.
#include <afx.h>

#include <errno.h>
#include <fcntl.h>
#include <io.h>
#include <string>

// Reads and writes a file through a C stream placed on top of the handle that CFile::Open obtains.
// Open passes the handle to a descriptor and then to a stream, and from there the stream owns it,
// so closing goes through fclose and m_hFile is only reset. The text mode chosen in Open decides
// whether strings are converted to the ANSI code page or moved as raw UTF-16 units. Most
// operations call CheckStream first and report failure by throwing, while Open returns FALSE and
// Abort ignores errors.
IMPLEMENT_DYNAMIC(CStdioFile, CFile)

namespace
{

// Holds the stream lock for a run of unlocked reads.
struct StreamLock
{
    FILE* f;
    // The _nolock reads below need this lock held; taking it once per line avoids locking for each
    // byte.
    explicit StreamLock(FILE* fp) : f(fp) { _lock_file(f); }
    ~StreamLock() { _unlock_file(f); }
};

// The next UTF-16LE unit of a locked stream; false at its end, where half a
// unit is dropped.
bool GetUnit(FILE* f, wchar_t& ch)
{
    int lo = _getc_nolock(f);
    if (lo == EOF)
        return false;
    int hi = _getc_nolock(f);
    if (hi == EOF)
        return false;
    // The low byte comes first: bytes 0x3D 0x26 give 0x263D. Both values are 0 to 255 here, so no
    // sign bits spread into the result.
    ch = (wchar_t)(lo | (hi << 8));
    return true;
}

CString FromAnsi(const std::string& bytes)
{
    if (bytes.empty())
        return CString();
    // The first call only measures, the second fills the buffer. The length is passed explicitly,
    // so zero bytes inside the line survive and the count includes no terminator; ReleaseBuffer
    // adds it.
    int n = MultiByteToWideChar(CP_ACP, 0, bytes.data(), (int)bytes.size(), NULL, 0);
    CString s;
    if (n > 0)
    {
        LPWSTR p = s.GetBuffer(n);
        n = MultiByteToWideChar(CP_ACP, 0, bytes.data(), (int)bytes.size(), p, n);
        s.ReleaseBuffer(n > 0 ? n : 0);
    }
    return s;
}

} // namespace

CStdioFile::CStdioFile() : m_pStream(NULL), m_textMode(textAnsi) {}

CStdioFile::CStdioFile(FILE* pOpenStream) : m_pStream(pOpenStream), m_textMode(textAnsi)
{
    if (pOpenStream)
        m_hFile = (HANDLE)_get_osfhandle(_fileno(pOpenStream));
    // A stream passed in stays the caller's: the destructor and Abort leave it open, and Close
    // only flushes it.
    m_bCloseOnDelete = FALSE;
}

CStdioFile::CStdioFile(LPCTSTR lpszFileName, UINT nOpenFlags) : m_pStream(NULL), m_textMode(textAnsi)
{
    CFileException e;
    if (!Open(lpszFileName, nOpenFlags, &e))
        AfxThrowFileException(e.m_cause, e.m_lOsError, e.m_strFileName);
}

CStdioFile::~CStdioFile()
{
    if (m_pStream != NULL && m_bCloseOnDelete)
        fclose(m_pStream);
    m_pStream = NULL;
    // The stream owned the handle.
    m_hFile = INVALID_HANDLE_VALUE;
}

void CStdioFile::SetTextMode(UINT nOpenFlags)
{
    // typeUnicode is tested first and wins if typeBinary is set as well.
    if (nOpenFlags & typeUnicode)
        m_textMode = textUnicode;
    else if (nOpenFlags & typeBinary)
        m_textMode = textBinary;
    else
        m_textMode = textAnsi;
}

void CStdioFile::CheckStream() const
{
    if (m_pStream == NULL)
        AfxThrowFileException(CFileException::invalidFile, ERROR_INVALID_HANDLE, m_strFileName);
}

BOOL CStdioFile::Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError)
{
    if (m_pStream != NULL)
        Abort();
    // The text and binary flags matter only to the stream, so they are removed before the base
    // class opens the handle.
    if (!CFile::Open(lpszFileName, nOpenFlags & ~(UINT)(typeText | typeBinary | typeUnicode), pError))
        return FALSE;

    // Room for the longest mode, three letters and the terminator, such as "r+b".
    wchar_t szMode[4];
    int nMode = 0;
    if (nOpenFlags & modeCreate)
        szMode[nMode++] = (nOpenFlags & modeNoTruncate) ? L'a' : L'w';
    else if (nOpenFlags & modeWrite)
        szMode[nMode++] = L'a';
    else
        szMode[nMode++] = L'r';
    // The plus sign adds the missing direction: modeReadWrite alone gives "r+", and modeCreate
    // with modeReadWrite gives "w+". modeCreate with modeWrite stays "w".
    if ((szMode[0] == L'r' && (nOpenFlags & modeReadWrite)) || (szMode[0] != L'r' && !(nOpenFlags & modeWrite)))
        szMode[nMode++] = L'+';

    int nFlags = _O_RDONLY | _O_TEXT;
    if (nOpenFlags & (modeWrite | modeReadWrite))
        nFlags ^= _O_RDONLY;
    // UTF-16 text goes through the stream as it is, like binary data.
    SetTextMode(nOpenFlags);
    if (m_textMode != textAnsi)
    {
        szMode[nMode++] = L'b';
        nFlags ^= _O_TEXT;
        nFlags |= _O_BINARY;
    }
    else
        szMode[nMode++] = L't';
    szMode[nMode] = 0;

    int fd = _open_osfhandle((intptr_t)m_hFile, nFlags);
    FILE* fp = fd == -1 ? NULL : _wfdopen(fd, szMode);
    if (fp == NULL)
    {
        // Saved at once, because the close calls below may change errno.
        int err = errno;
        if (fd != -1)
            _close(fd); // closes the handle too
        else
            CloseHandle(m_hFile);
        m_hFile = INVALID_HANDLE_VALUE;
        if (pError)
        {
            pError->m_cause = CFileException::ErrnoToException(err);
            pError->m_lOsError = _doserrno;
            pError->m_strFileName = lpszFileName;
        }
        m_strFileName.Empty();
        return FALSE;
    }
    m_pStream = fp;
    return TRUE;
}

void CStdioFile::WriteString(LPCTSTR lpsz)
{
    if (lpsz == NULL)
        AfxThrowInvalidArgException();
    CheckStream();
    // The length stops at the first zero, and no line end is added; the caller supplies it.
    size_t n = wcslen(lpsz);
    if (n == 0)
        return;
    if (m_textMode != textAnsi)
    {
        // UTF-16 little-endian units, exactly as given.
        if (fwrite(lpsz, sizeof(wchar_t), n, m_pStream) != n)
            CFileException::ThrowErrno(errno ? errno : EIO, m_strFileName);
        return;
    }
    CStringA bytes(lpsz, (int)n);
    if (bytes.IsEmpty())
        return;
    // The text-mode stream writes each LF as CR LF.
    if (fwrite(bytes.GetString(), 1, (size_t)bytes.GetLength(), m_pStream) != (size_t)bytes.GetLength())
        CFileException::ThrowErrno(errno ? errno : EIO, m_strFileName);
}

LPTSTR CStdioFile::ReadString(LPTSTR lpsz, UINT nMax)
{
    if (lpsz == NULL || nMax == 0)
        AfxThrowInvalidArgException();
    CheckStream();
    // nMax counts the terminator, so at most nMax - 1 characters are stored. With nMax 1 nothing
    // is read and an empty string is returned.
    UINT nRoom = nMax - 1;
    UINT nGot = 0;
    bool eof = false;
    if (m_textMode != textAnsi)
    {
        StreamLock lock(m_pStream);
        while (nGot < nRoom)
        {
            wchar_t ch;
            if (!GetUnit(m_pStream, ch))
            {
                eof = true;
                break;
            }
            // The LF is stored, unlike in the CString overload, so a caller can tell a whole line
            // from one cut off at the limit.
            lpsz[nGot++] = ch;
            if (ch == L'\n')
                break;
        }
        lpsz[nGot] = 0;
    }
    else
    {
        std::string bytes;
        {
            StreamLock lock(m_pStream);
            while (bytes.size() < nRoom)
            {
                int c = _getc_nolock(m_pStream);
                if (c == EOF)
                {
                    eof = true;
                    break;
                }
                bytes += (char)c;
                if (c == '\n')
                    break;
            }
            // Do not split a double-byte character at the limit.
            if (!bytes.empty() && bytes.size() == nRoom && bytes.back() != '\n' && IsDBCSLeadByte((BYTE)bytes.back()))
            {
                ungetc((BYTE)bytes.back(), m_pStream);
                bytes.pop_back();
            }
        }
        CString s = FromAnsi(bytes);
        // The limit above counted bytes; this one counts converted characters and keeps the copy
        // and the terminator inside lpsz.
        nGot = (UINT)s.GetLength() < nRoom ? (UINT)s.GetLength() : nRoom;
        memcpy(lpsz, s.GetString(), nGot * sizeof(wchar_t));
        lpsz[nGot] = 0;
    }
    // EOF also stands for a read error. Clearing the error flag before throwing lets a later call
    // try again.
    if (eof && ferror(m_pStream))
    {
        clearerr(m_pStream);
        AfxThrowFileException(CFileException::genericException, _doserrno, m_strFileName);
    }
    // NULL means the end came before any character; a last line without LF is still returned
    // normally.
    return (nGot == 0 && eof) ? NULL : lpsz;
}

BOOL CStdioFile::ReadString(CString& rString)
{
    CheckStream();
    rString.Empty();
    // Tells an empty line from the end of the file. "a\n\nb" gives "a", "", "b" with TRUE, then
    // FALSE.
    bool any = false;
    bool eof = false;
    if (m_textMode != textAnsi)
    {
        StreamLock lock(m_pStream);
        for (;;)
        {
            wchar_t ch;
            if (!GetUnit(m_pStream, ch))
            {
                eof = true;
                break;
            }
            any = true;
            if (ch == L'\n')
                break;
            // The LF is consumed but not stored. In these modes the stream does not translate CR
            // LF, so a CR before it stays in the string.
            rString.AppendChar(ch);
        }
    }
    else
    {
        std::string bytes;
        {
            StreamLock lock(m_pStream);
            for (;;)
            {
                int c = _getc_nolock(m_pStream);
                if (c == EOF)
                {
                    eof = true;
                    break;
                }
                any = true;
                if (c == '\n')
                    break;
                bytes += (char)c;
            }
        }
        rString = FromAnsi(bytes);
    }
    if (eof && ferror(m_pStream))
    {
        clearerr(m_pStream);
        AfxThrowFileException(CFileException::genericException, _doserrno, m_strFileName);
    }
    return any ? TRUE : FALSE;
}

ULONGLONG CStdioFile::GetPosition() const
{
    CheckStream();
    __int64 pos = _ftelli64(m_pStream);
    if (pos < 0)
        CFileException::ThrowErrno(errno ? errno : EINVAL, m_strFileName);
    return (ULONGLONG)pos;
}

ULONGLONG CStdioFile::GetLength() const
{
    CheckStream();
    // The length is found by seeking to the end, so the old position is kept and restored before
    // the result is checked. Going through the stream counts data still in its buffer.
    __int64 cur = _ftelli64(m_pStream);
    if (cur < 0 || _fseeki64(m_pStream, 0, SEEK_END) != 0)
        CFileException::ThrowErrno(errno ? errno : EINVAL, m_strFileName);
    __int64 len = _ftelli64(m_pStream);
    _fseeki64(m_pStream, cur, SEEK_SET);
    if (len < 0)
        CFileException::ThrowErrno(errno ? errno : EINVAL, m_strFileName);
    return (ULONGLONG)len;
}

void CStdioFile::SetLength(ULONGLONG dwNewLen)
{
    CheckStream();
    // The size is changed on the descriptor below the stream, so buffered output has to reach the
    // file first.
    if (fflush(m_pStream) != 0)
        CFileException::ThrowErrno(errno, m_strFileName);
    // _chsize_s returns its error code, so that value is thrown rather than errno.
    int err = _chsize_s(_fileno(m_pStream), (__int64)dwNewLen);
    if (err != 0)
        CFileException::ThrowErrno(err, m_strFileName);
}

ULONGLONG CStdioFile::Seek(LONGLONG lOff, UINT nFrom)
{
    CheckStream();
    // An unknown origin becomes -1 and is rejected before the stream is moved.
    int origin = nFrom == begin ? SEEK_SET : nFrom == current ? SEEK_CUR : nFrom == end ? SEEK_END : -1;
    if (origin < 0)
        AfxThrowInvalidArgException();
    if (_fseeki64(m_pStream, lOff, origin) != 0)
        AfxThrowFileException(CFileException::badSeek, _doserrno, m_strFileName);
    return GetPosition();
}

UINT CStdioFile::Read(void* lpBuf, UINT nCount)
{
    if (nCount == 0)
        return 0;
    if (lpBuf == NULL)
        AfxThrowInvalidArgException();
    CheckStream();
    size_t n = fread(lpBuf, 1, nCount, m_pStream);
    // Zero bytes at the end of the file is a normal result; zero without the end flag is an error.
    // A short, nonzero count is returned as it is.
    if (n == 0 && !feof(m_pStream))
    {
        clearerr(m_pStream);
        CFileException::ThrowErrno(errno ? errno : EIO, m_strFileName);
    }
    return (UINT)n;
}

void CStdioFile::Write(const void* lpBuf, UINT nCount)
{
    if (nCount == 0)
        return;
    if (lpBuf == NULL)
        AfxThrowInvalidArgException();
    CheckStream();
    // Success may mean only that the data is buffered; a disk error can still appear in Flush or
    // Close.
    if (fwrite(lpBuf, 1, nCount, m_pStream) != nCount)
        CFileException::ThrowErrno(errno ? errno : EIO, m_strFileName);
}

void CStdioFile::Abort()
{
    // The result of fclose is dropped, so this path does not report lost output; Close does.
    if (m_pStream != NULL && m_bCloseOnDelete)
        fclose(m_pStream);
    m_pStream = NULL;
    m_hFile = INVALID_HANDLE_VALUE;
    m_bCloseOnDelete = FALSE;
    m_strFileName.Empty();
}

void CStdioFile::Flush()
{
    if (m_pStream != NULL && fflush(m_pStream) != 0)
        CFileException::ThrowErrno(errno ? errno : EIO, m_strFileName);
}

void CStdioFile::Close()
{
    int nErr = 0;
    if (m_pStream != NULL)
    {
        if (m_bCloseOnDelete)
            nErr = fclose(m_pStream);
        else
            nErr = fflush(m_pStream);
    }
    // errno is taken before the string work below can change it. The members are reset before the
    // throw, so a failed close still leaves the object closed and the destructor cannot close the
    // stream twice.
    int err = errno;
    m_pStream = NULL;
    m_hFile = INVALID_HANDLE_VALUE;
    m_bCloseOnDelete = FALSE;
    // Copied because the member is emptied before the exception needs the name.
    CString name = m_strFileName;
    m_strFileName.Empty();
    if (nErr != 0)
        CFileException::ThrowErrno(err ? err : EIO, name);
}

CFile* CStdioFile::Duplicate() const
{
    AfxThrowNotSupportedException();
}

void CStdioFile::LockRange(ULONGLONG, ULONGLONG)
{
    AfxThrowNotSupportedException();
}

void CStdioFile::UnlockRange(ULONGLONG, ULONGLONG)
{
    AfxThrowNotSupportedException();
}
