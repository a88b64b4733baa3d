// A CFile over a COM stream, so archives read and write IStream data.
#include "zvwin_impl.h"
#include <afxole.h>

// Lets CFile users work on an IStream. The object holds one reference to the stream, taken over
// from the caller without adding another, and gives it up in Close. Without a stream, positioning,
// sizing and transfers throw, and a failing HRESULT from those calls becomes a file exception that
// carries the code.
IMPLEMENT_DYNAMIC(COleStreamFile, CFile)

COleStreamFile::COleStreamFile(LPSTREAM lpStream) : m_lpStream(lpStream)
{
    // This class's own destructor closes the stream, so the base class is told not to.
    m_bCloseOnDelete = FALSE;
}

COleStreamFile::~COleStreamFile()
{
    Close();
}

void COleStreamFile::Attach(LPSTREAM lpStream)
{
    Close();
    m_lpStream = lpStream;
}

LPSTREAM COleStreamFile::Detach()
{
    // Not released: the reference goes to the caller and this file is left without a stream.
    LPSTREAM p = m_lpStream;
    m_lpStream = NULL;
    return p;
}

BOOL COleStreamFile::CreateMemoryStream(CFileException* pError)
{
    Close();
    // With a null handle the stream allocates its own memory, and TRUE makes it free that memory
    // on the last release.
    HRESULT hr = ::CreateStreamOnHGlobal(NULL, TRUE, &m_lpStream);
    if (FAILED(hr))
    {
        m_lpStream = NULL;
        if (pError != NULL)
        {
            pError->m_cause = CFileException::genericException;
            pError->m_lOsError = (LONG)hr;
        }
        return FALSE;
    }
    return TRUE;
}

static void ThrowIfFailed(HRESULT hr)
{
    if (FAILED(hr))
        AfxThrowFileException(CFileException::genericException, (LONG)hr);
}

ULONGLONG COleStreamFile::GetPosition() const
{
    if (m_lpStream == NULL)
        AfxThrowFileException(CFileException::genericException);
    LARGE_INTEGER zero = {};
    ULARGE_INTEGER pos = {};
    // Moving by zero from the current place leaves the position alone and reports it.
    ThrowIfFailed(m_lpStream->Seek(zero, STREAM_SEEK_CUR, &pos));
    return pos.QuadPart;
}

ULONGLONG COleStreamFile::Seek(LONGLONG lOff, UINT nFrom)
{
    if (m_lpStream == NULL)
        AfxThrowFileException(CFileException::genericException);
    LARGE_INTEGER li;
    li.QuadPart = lOff;
    ULARGE_INTEGER pos = {};
    // Any origin other than begin or current is taken as the end, where a negative offset moves
    // back into the data.
    DWORD dwOrigin = nFrom == begin ? STREAM_SEEK_SET : nFrom == current ? STREAM_SEEK_CUR : STREAM_SEEK_END;
    HRESULT hr = m_lpStream->Seek(li, dwOrigin, &pos);
    if (FAILED(hr))
        AfxThrowFileException(CFileException::badSeek, (LONG)hr);
    return pos.QuadPart;
}

void COleStreamFile::SetLength(ULONGLONG dwNewLen)
{
    if (m_lpStream == NULL)
        AfxThrowFileException(CFileException::genericException);
    ULARGE_INTEGER n;
    n.QuadPart = dwNewLen;
    ThrowIfFailed(m_lpStream->SetSize(n));
}

ULONGLONG COleStreamFile::GetLength() const
{
    if (m_lpStream == NULL)
        AfxThrowFileException(CFileException::genericException);
    STATSTG st = {};
    // STATFLAG_NONAME leaves out the stream's name, which would otherwise have to be freed here.
    ThrowIfFailed(m_lpStream->Stat(&st, STATFLAG_NONAME));
    return st.cbSize.QuadPart;
}

UINT COleStreamFile::Read(void* lpBuf, UINT nCount)
{
    if (m_lpStream == NULL)
        AfxThrowFileException(CFileException::genericException);
    if (nCount == 0)
        return 0;
    ULONG nRead = 0;
    ThrowIfFailed(m_lpStream->Read(lpBuf, nCount, &nRead));
    // Reading past the end is not an error: asking for 100 bytes with 30 left returns 30.
    return nRead;
}

void COleStreamFile::Write(const void* lpBuf, UINT nCount)
{
    if (m_lpStream == NULL)
        AfxThrowFileException(CFileException::genericException);
    if (nCount == 0)
        return;
    ULONG nWritten = 0;
    HRESULT hr = m_lpStream->Write(lpBuf, nCount, &nWritten);
    // A short write throws even when the stream reports success; both cases carry the diskFull
    // cause.
    if (FAILED(hr) || nWritten < nCount)
        AfxThrowFileException(CFileException::diskFull, (LONG)hr);
}

void COleStreamFile::LockRange(ULONGLONG, ULONGLONG)
{
    AfxThrowNotSupportedException();
}

void COleStreamFile::UnlockRange(ULONGLONG, ULONGLONG)
{
    AfxThrowNotSupportedException();
}

void COleStreamFile::Abort()
{
    // Same as Close: no attempt is made to undo earlier writes.
    Close();
}

void COleStreamFile::Flush()
{
    if (m_lpStream != NULL)
        m_lpStream->Commit(STGC_DEFAULT);
}

void COleStreamFile::Close()
{
    if (m_lpStream != NULL)
    {
        m_lpStream->Release();
        // Clearing the pointer makes repeated calls harmless, such as the destructor's after an
        // explicit Close.
        m_lpStream = NULL;
    }
}

CFile* COleStreamFile::Duplicate() const
{
    if (m_lpStream == NULL)
        return NULL;
    LPSTREAM pClone = NULL;
    if (FAILED(m_lpStream->Clone(&pClone)))
        AfxThrowNotSupportedException();
    // The clone shares the bytes but has its own position. The new file owns the clone, and the
    // caller owns the new file.
    return new COleStreamFile(pClone);
}
