// Exceptions of the class library: thrown as heap pointers, freed by Delete().
#include <afx.h>

#include <errno.h>
#include <new>

// Turns error codes into exception objects, and exception objects into text for the user. For file
// errors, ThrowOsError and ThrowErrno map a code to a cause and hand it to AfxThrowFileException,
// which allocates the object and throws its pointer. The handler asks GetErrorMessage for text or
// calls ReportError to show it, and calls Delete last, because the object may be gone afterwards.
// Simple exceptions supply only a fixed sentence, while file and archive exceptions fill a file
// name into a template chosen by cause.
IMPLEMENT_DYNAMIC(CException, CObject)
IMPLEMENT_DYNAMIC(CSimpleException, CException)
IMPLEMENT_DYNAMIC(CMemoryException, CSimpleException)
IMPLEMENT_DYNAMIC(CNotSupportedException, CSimpleException)
IMPLEMENT_DYNAMIC(CInvalidArgException, CSimpleException)
IMPLEMENT_DYNAMIC(CUserException, CSimpleException)
IMPLEMENT_DYNAMIC(CFileException, CException)
IMPLEMENT_DYNAMIC(CArchiveException, CException)

namespace
{

// Last step of the GetErrorMessage overrides. The size counts the terminator, so longer text is
// cut: with nMaxError 8, "Out of memory." becomes "Out of ". An empty message still counts as
// success.
BOOL CopyMessage(const CString& msg, LPTSTR lpszError, UINT nMaxError)
{
    if (lpszError == NULL || nMaxError == 0)
        return FALSE;
    lstrcpyn(lpszError, msg, (int)nMaxError);
    return TRUE;
}

// Returns an empty string when Windows has no text for the code, which callers must test before
// appending it.
CString SystemMessage(LONG lOsError)
{
    CString s;
    LPWSTR buf = NULL;
    // With ALLOCATE_BUFFER the buffer argument is really the address of a pointer, hence the cast.
    // IGNORE_INSERTS leaves sequences such as %1 in the text alone, since no arguments are passed
    // for them.
    DWORD n =
        FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_IGNORE_INSERTS,
                       NULL, (DWORD)lOsError, 0, (LPWSTR)&buf, 0, NULL);
    if (n && buf)
    {
        s = buf;
        // System messages end in a line break, which would spoil the sentence they are appended
        // to.
        s.TrimRight();
    }
    if (buf)
        LocalFree(buf);
    return s;
}

} // namespace

// The reserve object in AfxThrowMemoryException has static storage and must never reach the
// delete, so handlers call this instead of deleting the pointer themselves.
void CException::Delete()
{
    if (m_bAutoDelete > 0)
        delete this;
}

// The base class has no text of its own: it leaves an empty string and returns FALSE, which sends
// ReportError on to nMessageID.
BOOL CException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const
{
    if (pnHelpContext)
        *pnHelpContext = 0;
    if (lpszError && nMaxError)
        *lpszError = 0;
    return FALSE;
}

// Tries the exception's own message, then the string resource nMessageID, then a fixed sentence,
// so the box is never blank. Returns the MessageBox result.
int CException::ReportError(UINT nType, UINT nMessageID)
{
    TCHAR sz[1024];
    CString msg;
    if (GetErrorMessage(sz, _countof(sz)))
        msg = sz;
    else if (nMessageID != 0)
        msg.LoadString(nMessageID);
    if (msg.IsEmpty())
        msg = _T("An unsupported operation was attempted.");
    TCHAR title[MAX_PATH] = _T("");
    GetModuleFileName(NULL, title, MAX_PATH);
    // The title is the program's file name: C:\Tools\app.exe shows as app.exe. Without a backslash
    // the whole string is used.
    LPCTSTR name = _tcsrchr(title, _T('\\'));
    return MessageBox(GetActiveWindow(), msg, name ? name + 1 : title, nType);
}

// Derived classes change the text by overriding DefaultMessage alone; the buffer and help context
// rules stay here.
BOOL CSimpleException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const
{
    if (pnHelpContext)
        *pnHelpContext = 0;
    return CopyMessage(DefaultMessage(), lpszError, nMaxError);
}

LPCTSTR CSimpleException::DefaultMessage() const
{
    return _T("An unsupported operation was attempted.");
}
LPCTSTR CMemoryException::DefaultMessage() const
{
    return _T("Out of memory.");
}
LPCTSTR CNotSupportedException::DefaultMessage() const
{
    return _T("An unsupported operation was attempted.");
}
LPCTSTR CInvalidArgException::DefaultMessage() const
{
    return _T("Encountered an improper argument.");
}
// GetErrorMessage therefore succeeds with an empty string for this class.
LPCTSTR CUserException::DefaultMessage() const
{
    return _T("");
}

// Shows no box, so a general handler can call ReportError here without a second message.
int CUserException::ReportError(UINT nType, UINT nMessageID)
{
    // The user was told already.
    (void)nType;
    (void)nMessageID;
    return 0;
}

// --- file exceptions -------------------------------------------------------

CFileException::CFileException(int cause, LONG lOsError, LPCTSTR lpszArchiveName)
    : m_cause(cause), m_lOsError(lOsError), m_strFileName(lpszArchiveName)
{
}

// Picks a template by cause, puts the file name in place of %1 and appends the system's text if
// there is one. For a.txt, "%1 was not found." becomes "a.txt was not found." followed by the
// Windows message.
BOOL CFileException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const
{
    if (pnHelpContext)
        *pnHelpContext = 0;
    // Indexed directly by m_cause, so the order must match the cause values; an entry inserted in
    // the middle shifts the ones after it.
    static const LPCTSTR texts[] = {
        _T("No error occurred."),
        _T("An unexpected error occurred while accessing %1."),
        _T("%1 was not found."),
        _T("%1 contains an incorrect path."),
        _T("%1 could not be opened because there are too many open files."),
        _T("Access to %1 was denied."),
        _T("An incorrect file handle was associated with %1."),
        _T("%1 could not be removed because it is the current directory."),
        _T("%1 could not be created because the directory is full."),
        _T("Seek failed on %1."),
        _T("A hardware I/O error was reported while accessing %1."),
        _T("A sharing violation occurred while accessing %1."),
        _T("A locking violation occurred while accessing %1."),
        _T("Disk full while accessing %1."),
        _T("An attempt was made to access %1 past its end."),
    };
    // The range check comes before the lookup, so an unknown cause gets the generic sentence
    // instead of reading outside the table.
    CString text = (m_cause >= 0 && m_cause < (int)_countof(texts)) ? texts[m_cause] : texts[genericException];
    CString name = m_strFileName.IsEmpty() ? CString(_T("an unnamed file")) : m_strFileName;
    text.Replace(_T("%1"), name);
    // Codes of zero or below carry no system text. CMemFile::Seek passes -1 for this reason, and
    // its errors show only the cause sentence.
    if (m_cause != none && m_lOsError > 0)
    {
        CString sys = SystemMessage(m_lOsError);
        if (!sys.IsEmpty())
            text += _T(" ") + sys;
    }
    return CopyMessage(text, lpszError, nMaxError);
}

// Many system codes fold into one cause: ERROR_FILE_EXISTS and ERROR_WRITE_PROTECT both give
// accessDenied. The exact code survives only in m_lOsError, which is why ThrowOsError passes both
// on.
int PASCAL CFileException::OsErrorToException(LONG lOsError)
{
    switch (lOsError)
    {
    case NO_ERROR:
        return none;
    case ERROR_FILE_NOT_FOUND:
        return fileNotFound;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_BAD_NETPATH:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_DIRECTORY:
        return badPath;
    case ERROR_TOO_MANY_OPEN_FILES:
        return tooManyOpenFiles;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
    case ERROR_CANNOT_MAKE:
        return accessDenied;
    case ERROR_INVALID_HANDLE:
        return invalidFile;
    case ERROR_CURRENT_DIRECTORY:
        return removeCurrentDir;
    case ERROR_NO_MORE_FILES:
        return directoryFull;
    case ERROR_SEEK:
    case ERROR_NEGATIVE_SEEK:
    case ERROR_SEEK_ON_DEVICE:
        return badSeek;
    case ERROR_NOT_READY:
    case ERROR_CRC:
    case ERROR_SECTOR_NOT_FOUND:
    case ERROR_WRITE_FAULT:
    case ERROR_READ_FAULT:
    case ERROR_GEN_FAILURE:
        return hardIO;
    case ERROR_SHARING_VIOLATION:
    case ERROR_SHARING_BUFFER_EXCEEDED:
        return sharingViolation;
    case ERROR_LOCK_VIOLATION:
    case ERROR_LOCK_FAILED:
        return lockViolation;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return diskFull;
    case ERROR_HANDLE_EOF:
        return endOfFile;
    default:
        return genericException;
    }
}

// Counterpart of OsErrorToException for C runtime codes; unlisted values again become
// genericException.
int PASCAL CFileException::ErrnoToException(int nErrno)
{
    switch (nErrno)
    {
    case 0:
        return none;
    case EPERM:
    case EACCES:
        return accessDenied;
    case EBADF:
        return invalidFile;
    case EDEADLOCK:
        return sharingViolation;
    case EMFILE:
        return tooManyOpenFiles;
    case ENOENT:
    case ENFILE:
        return fileNotFound;
    case ENOSPC:
        return diskFull;
    case EINVAL:
    case EIO:
        return hardIO;
    default:
        return genericException;
    }
}

// Returns normally when the code is zero, so code after a call is reached only in that case.
// Callers read GetLastError before other calls can change it.
void PASCAL CFileException::ThrowOsError(LONG lOsError, LPCTSTR lpszFileName)
{
    if (lOsError != 0)
        AfxThrowFileException(OsErrorToException(lOsError), lOsError, lpszFileName);
}

// The cause comes from nErrno but the system code from _doserrno, read at this moment. Call it
// right after the failing runtime function, before another one overwrites that value.
void PASCAL CFileException::ThrowErrno(int nErrno, LPCTSTR lpszFileName)
{
    if (nErrno != 0)
        AfxThrowFileException(ErrnoToException(nErrno), _doserrno, lpszFileName);
}

// --- archive exceptions ----------------------------------------------------

CArchiveException::CArchiveException(int cause, LPCTSTR lpszArchiveName)
    : m_cause(cause), m_strFileName(lpszArchiveName)
{
}

// Works like the file version but has no system code to append.
BOOL CArchiveException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const
{
    if (pnHelpContext)
        *pnHelpContext = 0;
    // The order must follow the archive cause values, as m_cause is the index.
    static const LPCTSTR texts[] = {
        _T("No error occurred."),
        _T("An unexpected error occurred while reading %1."),
        _T("Tried to write to %1 while it was being read."),
        _T("An attempt was made to read %1 past its end."),
        _T("Tried to read from %1 while it was being written."),
        _T("%1 has an invalid format."),
        _T("%1 contained an unexpected object."),
        _T("%1 contains an incorrect schema."),
    };
    CString text = (m_cause >= 0 && m_cause < (int)_countof(texts)) ? texts[m_cause] : texts[genericException];
    text.Replace(_T("%1"), m_strFileName.IsEmpty() ? CString(_T("an unnamed file")) : m_strFileName);
    return CopyMessage(text, lpszError, nMaxError);
}

// --- throw helpers ---------------------------------------------------------

void AFXAPI AfxThrowMemoryException()
{
    // With no memory left for a new exception, throw one kept for that case.
    static CMemoryException reserve(FALSE);
    // The nothrow form returns NULL on failure instead of throwing, which lets the next test fall
    // back to the reserve.
    CMemoryException* p = new (std::nothrow) CMemoryException();
    if (p == NULL)
        throw &reserve;
    throw p;
}

void AFXAPI AfxThrowNotSupportedException()
{
    throw new CNotSupportedException();
}

void AFXAPI AfxThrowInvalidArgException()
{
    throw new CInvalidArgException();
}

void AFXAPI AfxThrowUserException()
{
    throw new CUserException();
}

// The object is on the heap, so the handler catches a pointer and owns it until it calls Delete.
void AFXAPI AfxThrowFileException(int cause, LONG lOsError, LPCTSTR lpszFileName)
{
    throw new CFileException(cause, lOsError, lpszFileName);
}

void AFXAPI AfxThrowArchiveException(int cause, LPCTSTR lpszArchiveName)
{
    throw new CArchiveException(cause, lpszArchiveName);
}

// Ends the process at once: unlike the throw helpers, no handler runs and no destructors unwind
// the stack.
void AFXAPI AfxAbort()
{
    abort();
}
