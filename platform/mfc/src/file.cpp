// CFile over a Win32 file handle.
#include <afx.h>

#include <shlwapi.h>

// Wraps a Win32 file handle and turns failed system calls into CFileException. Open translates
// flag bits into CreateFile arguments and reports failure by return value, while the opening
// constructor throws. The object's methods share a handle, a flag saying whether this object must
// close it, and a name used mainly for error messages. Close reports a failed close; Abort and the
// destructor do not. The static methods work on paths and need no open file.
IMPLEMENT_DYNAMIC(CFile, CObject)

const HANDLE CFile::hFileNull = INVALID_HANDLE_VALUE;

namespace
{

// Falls back to the path as given when it cannot be expanded.
CString FullPath(LPCTSTR path)
{
    TCHAR buf[MAX_PATH * 4];
    DWORD n = GetFullPathName(path, _countof(buf), buf, NULL);
    // On success the result is the length without the terminator; when the buffer is too small it
    // is the size needed. A value at or above the buffer size therefore means buf holds no usable
    // path.
    if (n == 0 || n >= _countof(buf))
        return CString(path);
    return CString(buf, (int)n);
}

// A zero FILETIME means that the time is not recorded. It becomes an empty CTime, which GetStatus
// recognises by GetTime() == 0 and replaces with the modification time.
CTime FromFileTime(const FILETIME& ft)
{
    if (ft.dwLowDateTime == 0 && ft.dwHighDateTime == 0)
        return CTime();
    return CTime(ft);
}

// Returns false for time 0, which stands for "not set", and leaves ft untouched. SetStatus then
// passes NULL for that time.
bool ToFileTime(const CTime& t, FILETIME& ft)
{
    if (t.GetTime() == 0)
        return false;
    // FILETIME counts 100 ns units from 1601, CTime seconds from 1970, and the constant is the
    // distance between them. One second after the 1970 epoch gives 116444736010000000.
    ULONGLONG v = (ULONGLONG)(t.GetTime() * 10000000LL + 116444736000000000LL);
    ft.dwLowDateTime = (DWORD)v;
    ft.dwHighDateTime = (DWORD)(v >> 32);
    return true;
}

} // namespace

CFile::CFile() : m_hFile(INVALID_HANDLE_VALUE), m_bCloseOnDelete(FALSE) {}

// The caller stays the owner: with m_bCloseOnDelete FALSE, neither the destructor nor Close closes
// this handle.
CFile::CFile(HANDLE hFile) : m_hFile(hFile), m_bCloseOnDelete(FALSE) {}

CFile::CFile(LPCTSTR lpszFileName, UINT nOpenFlags) : m_hFile(INVALID_HANDLE_VALUE), m_bCloseOnDelete(FALSE)
{
    // A constructor cannot return FALSE, so the failure is collected in a local object and thrown
    // again as a heap exception with the same cause, code and name.
    CFileException e;
    if (!Open(lpszFileName, nOpenFlags, &e))
        AfxThrowFileException(e.m_cause, e.m_lOsError, e.m_strFileName);
}

// A failed CloseHandle goes unnoticed here; call Close first when that matters.
CFile::~CFile()
{
    if (m_hFile != INVALID_HANDLE_VALUE && m_bCloseOnDelete)
        CloseHandle(m_hFile);
    m_hFile = INVALID_HANDLE_VALUE;
}

// Reports failure through FALSE and the optional pError. A file that is already open is dropped
// first, and the members are set only after CreateFile succeeds, so a failed Open leaves the
// object closed.
BOOL CFile::Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError)
{
    if (pError)
        pError->Clear();
    if (m_hFile != INVALID_HANDLE_VALUE)
        Abort();

    // Fills pError if there is one and returns FALSE, so each error exit can be a single return
    // statement.
    auto fail = [&](int cause, LONG osError) -> BOOL
    {
        if (pError)
        {
            pError->m_cause = cause;
            pError->m_lOsError = osError;
            pError->m_strFileName = lpszFileName;
        }
        return FALSE;
    };
    if (lpszFileName == NULL || *lpszFileName == 0)
        return fail(CFileException::badPath, ERROR_INVALID_NAME);

    DWORD dwAccess;
    // The two low bits hold the access mode; a pattern matching none of the three cases is
    // refused.
    switch (nOpenFlags & 3)
    {
    case modeRead:
        dwAccess = GENERIC_READ;
        break;
    case modeWrite:
        dwAccess = GENERIC_WRITE;
        break;
    case modeReadWrite:
        dwAccess = GENERIC_READ | GENERIC_WRITE;
        break;
    default:
        return fail(CFileException::genericException, ERROR_INVALID_PARAMETER);
    }

    DWORD dwShare;
    // The flags name what others are denied, while CreateFile wants what they are allowed, so the
    // meaning is inverted: shareDenyWrite becomes FILE_SHARE_READ.
    switch (nOpenFlags & 0x70)
    {
    case shareCompat:
    case shareExclusive:
        dwShare = 0;
        break;
    case shareDenyWrite:
        dwShare = FILE_SHARE_READ;
        break;
    case shareDenyRead:
        dwShare = FILE_SHARE_WRITE;
        break;
    case shareDenyNone:
        dwShare = FILE_SHARE_READ | FILE_SHARE_WRITE;
        break;
    default:
        return fail(CFileException::genericException, ERROR_INVALID_PARAMETER);
    }

    // Child processes can inherit the handle unless modeNoInherit is given.
    SECURITY_ATTRIBUTES sa = {sizeof(sa), NULL, (nOpenFlags & modeNoInherit) ? FALSE : TRUE};

    DWORD dwCreate;
    // modeCreate alone empties an existing file; with modeNoTruncate its contents are kept.
    // Without modeCreate a missing file is an error.
    if (nOpenFlags & modeCreate)
        dwCreate = (nOpenFlags & modeNoTruncate) ? OPEN_ALWAYS : CREATE_ALWAYS;
    else
        dwCreate = OPEN_EXISTING;

    DWORD dwFlags = FILE_ATTRIBUTE_NORMAL;
    if (nOpenFlags & osRandomAccess)
        dwFlags |= FILE_FLAG_RANDOM_ACCESS;
    if (nOpenFlags & osSequentialScan)
        dwFlags |= FILE_FLAG_SEQUENTIAL_SCAN;
    if (nOpenFlags & osWriteThrough)
        dwFlags |= FILE_FLAG_WRITE_THROUGH;

    // The full path is stored at opening time, so a later change of the current directory does not
    // alter what GetFilePath returns.
    CString path = FullPath(lpszFileName);
    HANDLE h = CreateFile(lpszFileName, dwAccess, dwShare, &sa, dwCreate, dwFlags, NULL);
    if (h == INVALID_HANDLE_VALUE)
    {
        // Read before anything else runs, because later system calls may replace the error code.
        LONG err = (LONG)GetLastError();
        return fail(CFileException::OsErrorToException(err), err);
    }
    m_hFile = h;
    m_bCloseOnDelete = TRUE;
    m_strFileName = path;
    return TRUE;
}

// A move by zero bytes from the current place leaves the pointer alone and returns where it is.
ULONGLONG CFile::GetPosition() const
{
    LARGE_INTEGER zero = {}, pos = {};
    if (!SetFilePointerEx(m_hFile, zero, &pos, FILE_CURRENT))
        CFileException::ThrowOsError((LONG)GetLastError(), m_strFileName);
    return (ULONGLONG)pos.QuadPart;
}

// On failure the status is reset and holds just the stored name.
BOOL CFile::GetStatus(CFileStatus& rStatus) const
{
    rStatus = CFileStatus();
    lstrcpyn(rStatus.m_szFullName, m_strFileName, MAX_PATH);
    BY_HANDLE_FILE_INFORMATION info;
    if (m_hFile == INVALID_HANDLE_VALUE || !GetFileInformationByHandle(m_hFile, &info))
        return FALSE;
    // Only the low eight attribute bits are kept, as m_attribute is filled as a BYTE; SetStatus
    // takes the higher bits from the file itself.
    rStatus.m_attribute = (BYTE)(info.dwFileAttributes & 0xFF);
    // Joins two 32-bit halves: high 1 and low 0 give 4294967296 bytes.
    rStatus.m_size = ((ULONGLONG)info.nFileSizeHigh << 32) | info.nFileSizeLow;
    rStatus.m_ctime = FromFileTime(info.ftCreationTime);
    rStatus.m_atime = FromFileTime(info.ftLastAccessTime);
    rStatus.m_mtime = FromFileTime(info.ftLastWriteTime);
    // File systems that do not record creation or access times would otherwise report an empty
    // time.
    if (rStatus.m_ctime.GetTime() == 0)
        rStatus.m_ctime = rStatus.m_mtime;
    if (rStatus.m_atime.GetTime() == 0)
        rStatus.m_atime = rStatus.m_mtime;
    return TRUE;
}

// Queries by path without opening the file.
BOOL PASCAL CFile::GetStatus(LPCTSTR lpszFileName, CFileStatus& rStatus)
{
    rStatus = CFileStatus();
    if (lpszFileName == NULL || *lpszFileName == 0)
        return FALSE;
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesEx(lpszFileName, GetFileExInfoStandard, &data))
        return FALSE;
    lstrcpyn(rStatus.m_szFullName, FullPath(lpszFileName), MAX_PATH);
    rStatus.m_attribute = (BYTE)(data.dwFileAttributes & 0xFF);
    rStatus.m_size = ((ULONGLONG)data.nFileSizeHigh << 32) | data.nFileSizeLow;
    rStatus.m_mtime = FromFileTime(data.ftLastWriteTime);
    rStatus.m_ctime = FromFileTime(data.ftCreationTime);
    rStatus.m_atime = FromFileTime(data.ftLastAccessTime);
    if (rStatus.m_ctime.GetTime() == 0)
        rStatus.m_ctime = rStatus.m_mtime;
    if (rStatus.m_atime.GetTime() == 0)
        rStatus.m_atime = rStatus.m_mtime;
    return TRUE;
}

// Applies attributes and times; the size and name in the status are ignored. A read-only file gets
// its new attributes before the times are written. Any other file gets them last, so that a
// read-only flag being added comes after the time change.
void PASCAL CFile::SetStatus(LPCTSTR lpszFileName, const CFileStatus& status)
{
    DWORD attr = GetFileAttributes(lpszFileName);
    if (attr == INVALID_FILE_ATTRIBUTES)
        CFileException::ThrowOsError((LONG)GetLastError(), lpszFileName);
    // Replaces the low byte and keeps the rest: attributes 0x2021 with m_attribute 0x20 become
    // 0x2020.
    if ((attr & 0xFF) != status.m_attribute && (attr & FILE_ATTRIBUTE_READONLY))
        SetFileAttributes(lpszFileName, (attr & ~0xFFu) | status.m_attribute);

    FILETIME c, a, m;
    bool bc = ToFileTime(status.m_ctime, c), ba = ToFileTime(status.m_atime, a), bm = ToFileTime(status.m_mtime, m);
    if (bc || ba || bm)
    {
        // FILE_FLAG_BACKUP_SEMANTICS is needed for opening a directory, and FILE_WRITE_ATTRIBUTES
        // is enough access for setting times.
        HANDLE h = CreateFile(lpszFileName, FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, NULL);
        if (h == INVALID_HANDLE_VALUE)
            CFileException::ThrowOsError((LONG)GetLastError(), lpszFileName);
        BOOL ok = SetFileTime(h, bc ? &c : NULL, ba ? &a : NULL, bm ? &m : NULL);
        // Saved before CloseHandle, which could overwrite it.
        LONG err = (LONG)GetLastError();
        CloseHandle(h);
        if (!ok)
            CFileException::ThrowOsError(err, lpszFileName);
    }
    if ((attr & 0xFF) != status.m_attribute && !(attr & FILE_ATTRIBUTE_READONLY))
        if (!SetFileAttributes(lpszFileName, (attr & ~0xFFu) | status.m_attribute))
            CFileException::ThrowOsError((LONG)GetLastError(), lpszFileName);
}

// Cuts after the last separator of either kind. With no separator both searches give -1, and
// Mid(0) returns the whole name.
CString CFile::GetFileName() const
{
    int i = m_strFileName.ReverseFind(_T('\\'));
    int j = m_strFileName.ReverseFind(_T('/'));
    if (j > i)
        i = j;
    return m_strFileName.Mid(i + 1);
}

// Removes only the last extension: a.tar.gz gives a.tar. The test is dot > 0 so that a name like
// .profile is not reduced to nothing.
CString CFile::GetFileTitle() const
{
    CString name = GetFileName();
    int dot = name.ReverseFind(_T('.'));
    return dot > 0 ? name.Left(dot) : name;
}

CString CFile::GetFilePath() const
{
    return m_strFileName;
}

// Changes only the stored name; nothing on disk is renamed and the handle stays as it is.
void CFile::SetFilePath(LPCTSTR lpszNewName)
{
    m_strFileName = lpszNewName;
}

void PASCAL CFile::Rename(LPCTSTR lpszOldName, LPCTSTR lpszNewName)
{
    if (!MoveFile(lpszOldName, lpszNewName))
        CFileException::ThrowOsError((LONG)GetLastError(), lpszOldName);
}

void PASCAL CFile::Remove(LPCTSTR lpszFileName)
{
    if (!DeleteFile(lpszFileName))
        CFileException::ThrowOsError((LONG)GetLastError(), lpszFileName);
}

ULONGLONG CFile::SeekToEnd()
{
    return Seek(0, end);
}

void CFile::SeekToBegin()
{
    Seek(0, begin);
}

// Returns a new object that the caller must delete, or NULL if no file is open. Both handles refer
// to the same open file and share one file pointer, so a Seek or Read through one moves the other.
CFile* CFile::Duplicate() const
{
    if (m_hFile == INVALID_HANDLE_VALUE)
        return NULL;
    HANDLE h;
    if (!DuplicateHandle(GetCurrentProcess(), m_hFile, GetCurrentProcess(), &h, 0, FALSE, DUPLICATE_SAME_ACCESS))
        CFileException::ThrowOsError((LONG)GetLastError(), m_strFileName);
    CFile* p = new CFile(h);
    p->m_bCloseOnDelete = m_bCloseOnDelete;
    p->m_strFileName = m_strFileName;
    return p;
}

// nFrom goes straight to SetFilePointerEx, so begin, current and end must equal FILE_BEGIN,
// FILE_CURRENT and FILE_END. A position past the end is accepted; one before the start throws.
ULONGLONG CFile::Seek(LONGLONG lOff, UINT nFrom)
{
    if (nFrom > end)
        AfxThrowInvalidArgException();
    LARGE_INTEGER off, pos;
    off.QuadPart = lOff;
    if (!SetFilePointerEx(m_hFile, off, &pos, nFrom))
        CFileException::ThrowOsError((LONG)GetLastError(), m_strFileName);
    return (ULONGLONG)pos.QuadPart;
}

// SetEndOfFile cuts or extends at the current position, so the seek must come first. The position
// is left at the new end; save it beforehand if it is still needed.
void CFile::SetLength(ULONGLONG dwNewLen)
{
    Seek((LONGLONG)dwNewLen, begin);
    if (!SetEndOfFile(m_hFile))
        CFileException::ThrowOsError((LONG)GetLastError(), m_strFileName);
}

ULONGLONG CFile::GetLength() const
{
    LARGE_INTEGER size;
    if (!GetFileSizeEx(m_hFile, &size))
        CFileException::ThrowOsError((LONG)GetLastError(), m_strFileName);
    return (ULONGLONG)size.QuadPart;
}

// A count below nCount is not an error, and 0 for a nonzero request means the end of the data. A
// pipe whose writer has closed also counts as the end.
UINT CFile::Read(void* lpBuf, UINT nCount)
{
    if (nCount == 0)
        return 0;
    if (lpBuf == NULL)
        AfxThrowInvalidArgException();
    DWORD nRead = 0;
    if (!ReadFile(m_hFile, lpBuf, nCount, &nRead, NULL))
    {
        DWORD err = GetLastError();
        if (err != ERROR_HANDLE_EOF && err != ERROR_BROKEN_PIPE)
            CFileException::ThrowOsError((LONG)err, m_strFileName);
    }
    return (UINT)nRead;
}

void CFile::Write(const void* lpBuf, UINT nCount)
{
    if (nCount == 0)
        return;
    if (lpBuf == NULL)
        AfxThrowInvalidArgException();
    DWORD nWritten = 0;
    if (!WriteFile(m_hFile, lpBuf, nCount, &nWritten, NULL))
        CFileException::ThrowOsError((LONG)GetLastError(), m_strFileName);
    // A short write is reported as a full disk, so callers never need to check a count.
    if (nWritten != nCount)
        AfxThrowFileException(CFileException::diskFull, ERROR_DISK_FULL, m_strFileName);
}

// The 64-bit values are split into halves for the API: position 0x100000010 becomes low 0x10 and
// high 1.
void CFile::LockRange(ULONGLONG dwPos, ULONGLONG dwCount)
{
    if (!LockFile(m_hFile, (DWORD)dwPos, (DWORD)(dwPos >> 32), (DWORD)dwCount, (DWORD)(dwCount >> 32)))
        CFileException::ThrowOsError((LONG)GetLastError(), m_strFileName);
}

// The range must be exactly one locked earlier; part of a locked range cannot be released.
void CFile::UnlockRange(ULONGLONG dwPos, ULONGLONG dwCount)
{
    if (!UnlockFile(m_hFile, (DWORD)dwPos, (DWORD)(dwPos >> 32), (DWORD)dwCount, (DWORD)(dwCount >> 32)))
        CFileException::ThrowOsError((LONG)GetLastError(), m_strFileName);
}

// Closes without reporting errors and forgets the name, which suits cleanup after another failure.
void CFile::Abort()
{
    if (m_hFile != INVALID_HANDLE_VALUE)
    {
        if (m_bCloseOnDelete)
            CloseHandle(m_hFile);
        m_hFile = INVALID_HANDLE_VALUE;
    }
    m_strFileName.Empty();
}

void CFile::Flush()
{
    if (m_hFile == INVALID_HANDLE_VALUE)
        return;
    if (!FlushFileBuffers(m_hFile))
    {
        DWORD err = GetLastError();
        // A handle opened only for reading has nothing to flush.
        if (err != ERROR_ACCESS_DENIED && err != ERROR_INVALID_HANDLE)
            CFileException::ThrowOsError((LONG)err, m_strFileName);
    }
}

// The object is reset before the exception is thrown, so it counts as closed even after an error.
// A second Close does nothing. The name is copied first because the error still needs it.
void CFile::Close()
{
    BOOL bError = FALSE;
    DWORD err = 0;
    if (m_hFile != INVALID_HANDLE_VALUE)
    {
        if (m_bCloseOnDelete && !CloseHandle(m_hFile))
        {
            bError = TRUE;
            err = GetLastError();
        }
        m_hFile = INVALID_HANDLE_VALUE;
    }
    m_bCloseOnDelete = FALSE;
    CString name = m_strFileName;
    m_strFileName.Empty();
    if (bError)
        CFileException::ThrowOsError((LONG)err, name);
}

UINT CFile::GetBufferPtr(UINT nCommand, UINT nCount, void** ppBufStart, void** ppBufMax)
{
    // Plain files have no buffer of their own.
    (void)nCommand;
    (void)nCount;
    (void)ppBufStart;
    (void)ppBufMax;
    // Zero answers the bufferCheck query with "no direct access", where CMemFile returns
    // bufferDirect. The output pointers are not written.
    return 0;
}
