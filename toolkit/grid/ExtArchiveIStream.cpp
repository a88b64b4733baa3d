/*
 * Adapts an MFC archive to a COM stream by handing calls to the CArchive or to the CFile under it.
 * Data goes through the archive's buffer, while seeking, locking and status go to the file, so the
 * buffer must be flushed before the file moves or is committed. The archive's direction decides
 * what works: Read and CopyTo need a loading archive, Write a storing one, and the wrong direction
 * answers S_FALSE.
 */
#include "ExtArchiveIStream.h"

namespace
{
// Turns a local CTime into a UTC FILETIME. A time of 0 or a failed first conversion returns before
// ft is written, so Stat, which ignores the result, keeps the zeros it put there.
bool TimeToFileTime(const CTime& t, FILETIME& ft)
{
    SYSTEMTIME st;
    FILETIME local;
    if (t.GetTime() == 0 || !t.GetAsSystemTime(st) || !SystemTimeToFileTime(&st, &local))
        return false;
    return LocalFileTimeToFileTime(&local, &ft) != FALSE;
}
} // namespace

CExtArchiveIStream::CExtArchiveIStream(CArchive* pArchive, bool bOwnsArchive)
    : m_nRefCount(1), m_pArchive(pArchive), m_nFlags(bOwnsArchive ? 1 : 0)
{
}

CExtArchiveIStream::~CExtArchiveIStream()
{
    // The CFile under an owned archive stays open and undeleted: CArchive::Close only detaches it.
    if (!(m_nFlags & 1) || m_pArchive == NULL)
        return;
    try
    {
        if (m_pArchive->IsStoring())
            m_pArchive->Flush();
        m_pArchive->Close();
    }
    catch (CException* e)
    {
        e->Delete();
    }
    delete m_pArchive;
    m_pArchive = NULL;
}

STDMETHODIMP CExtArchiveIStream::QueryInterface(REFIID riid, void** ppv)
{
    if (ppv == NULL)
        return E_NOINTERFACE;
    *ppv = NULL;
    if (riid != IID_IUnknown && riid != IID_ISequentialStream && riid != IID_IStream)
        return E_NOINTERFACE;
    *ppv = static_cast<IStream*>(this);
    AddRef();
    return S_OK;
}

STDMETHODIMP_(ULONG) CExtArchiveIStream::AddRef()
{
    return ++m_nRefCount;
}

STDMETHODIMP_(ULONG) CExtArchiveIStream::Release()
{
    // Kept in a local because the member is gone after delete this.
    ULONG n = --m_nRefCount;
    if (n == 0)
        delete this;
    return n;
}

STDMETHODIMP CExtArchiveIStream::Read(void* pv, ULONG cb, ULONG* pcbRead)
{
    if (pcbRead)
        *pcbRead = 0;
    if (m_pArchive == NULL || m_pArchive->IsStoring())
        return S_FALSE;
    if (cb == 0)
        return S_OK;
    if (pv == NULL)
        return E_INVALIDARG;
    try
    {
        // At the end of the data CArchive::Read returns fewer bytes than asked. That is still
        // S_OK, so only *pcbRead shows it.
        UINT n = m_pArchive->Read(pv, cb);
        if (pcbRead)
            *pcbRead = n;
        return S_OK;
    }
    catch (CException* e)
    {
        e->Delete();
    }
    return STG_E_ACCESSDENIED;
}

STDMETHODIMP CExtArchiveIStream::Write(const void* pv, ULONG cb, ULONG* pcbWritten)
{
    if (m_pArchive == NULL || m_pArchive->IsLoading())
        return S_FALSE;
    if (pcbWritten)
        *pcbWritten = 0;
    if (cb == 0)
        return S_OK;
    if (pv == NULL)
        return E_INVALIDARG;
    try
    {
        // CArchive::Write takes all the bytes or throws, so success reports the full cb. They may
        // still sit in the archive's buffer until Commit or Seek flushes it.
        m_pArchive->Write(pv, cb);
        if (pcbWritten)
            *pcbWritten = cb;
        return S_OK;
    }
    catch (CException* e)
    {
        e->Delete();
    }
    return STG_E_ACCESSDENIED;
}

STDMETHODIMP CExtArchiveIStream::Seek(LARGE_INTEGER dlibMove, DWORD dwOrigin, ULARGE_INTEGER* plibNewPosition)
{
    if (m_pArchive == NULL || m_pArchive->GetFile() == NULL)
        return S_FALSE;
    try
    {
        // While loading, the file is ahead of the reader by the unread buffer. With 4096 bytes
        // buffered and 100 consumed, the flush puts the file back at 100, so a relative move of 10
        // ends at 110.
        m_pArchive->Flush();
        UINT nFrom = dwOrigin == STREAM_SEEK_SET   ? CFile::begin
                     : dwOrigin == STREAM_SEEK_END ? CFile::end
                                                   : CFile::current;
        ULONGLONG nPos = m_pArchive->GetFile()->Seek(dlibMove.QuadPart, nFrom);
        if (plibNewPosition)
            plibNewPosition->QuadPart = (ULONGLONG)(LONGLONG)(LONG)(DWORD)nPos;
        return S_OK;
    }
    catch (CException* e)
    {
        e->Delete();
    }
    return STG_E_ACCESSDENIED;
}

STDMETHODIMP CExtArchiveIStream::SetSize(ULARGE_INTEGER)
{
    return S_OK;
}

// Copies in pieces of at most 4096 bytes: 10000 goes as 4096, 4096 and 1808. A dry source or a
// short write ends the copy early with S_OK, so a caller that needs all of cb must compare the
// counts.
STDMETHODIMP CExtArchiveIStream::CopyTo(IStream* pstm, ULARGE_INTEGER cb, ULARGE_INTEGER* pcbRead,
                                        ULARGE_INTEGER* pcbWritten)
{
    if (pcbRead)
        pcbRead->QuadPart = 0;
    if (pcbWritten)
        pcbWritten->QuadPart = 0;
    if (pstm == NULL)
        return E_POINTER;
    ULONGLONG nLeft = cb.QuadPart;
    BYTE buf[4096];
    while (nLeft > 0)
    {
        ULONG nWant = nLeft < sizeof(buf) ? (ULONG)nLeft : (ULONG)sizeof(buf);
        ULONG nRead = 0;
        HRESULT hr = Read(buf, nWant, &nRead);
        if (hr != S_OK)
            return hr;
        if (nRead == 0)
            break;
        if (pcbRead)
            pcbRead->QuadPart += nRead;
        ULONG nWritten = 0;
        hr = pstm->Write(buf, nRead, &nWritten);
        // Added before hr is tested, so bytes a failing target did take are still counted.
        if (pcbWritten)
            pcbWritten->QuadPart += nWritten;
        if (hr != S_OK)
            return hr;
        if (nWritten < nRead)
            break;
        nLeft -= nRead;
    }
    return S_OK;
}

STDMETHODIMP CExtArchiveIStream::Commit(DWORD)
{
    if (m_pArchive == NULL)
        return STG_E_ACCESSDENIED;
    if (m_pArchive->IsLoading() || m_pArchive->GetFile() == NULL)
        return S_OK;
    try
    {
        // The archive goes first: its bytes must reach the file before the file's own flush can
        // push them on.
        m_pArchive->Flush();
        m_pArchive->GetFile()->Flush();
        return S_OK;
    }
    catch (CException* e)
    {
        e->Delete();
    }
    return STG_E_ACCESSDENIED;
}

STDMETHODIMP CExtArchiveIStream::Revert()
{
    return E_NOTIMPL;
}

STDMETHODIMP CExtArchiveIStream::LockRegion(ULARGE_INTEGER libOffset, ULARGE_INTEGER cb, DWORD)
{
    if (m_pArchive == NULL || m_pArchive->GetFile() == NULL)
        return STG_E_INVALIDFUNCTION;
    try
    {
        // A file that has no range locks, such as CMemFile, throws here, and the caller gets
        // STG_E_INVALIDFUNCTION.
        m_pArchive->GetFile()->LockRange(libOffset.LowPart, cb.LowPart);
        return S_OK;
    }
    catch (CException* e)
    {
        e->Delete();
    }
    return STG_E_INVALIDFUNCTION;
}

STDMETHODIMP CExtArchiveIStream::UnlockRegion(ULARGE_INTEGER libOffset, ULARGE_INTEGER cb, DWORD)
{
    if (m_pArchive == NULL || m_pArchive->GetFile() == NULL)
        return STG_E_INVALIDFUNCTION;
    try
    {
        m_pArchive->GetFile()->UnlockRange(libOffset.LowPart, cb.LowPart);
        return S_OK;
    }
    catch (CException* e)
    {
        e->Delete();
    }
    return STG_E_INVALIDFUNCTION;
}

STDMETHODIMP CExtArchiveIStream::Stat(STATSTG* pstatstg, DWORD)
{
    if (pstatstg == NULL)
        return E_INVALIDARG;
    if (m_pArchive == NULL)
        return STG_E_ACCESSDENIED;
    try
    {
        // Clears the fields not filled below, so the name pointer is null and a caller may free it
        // without harm.
        memset(pstatstg, 0, sizeof(*pstatstg));
        pstatstg->type = STGTY_STREAM;
        pstatstg->grfMode = STGM_WRITE;
        CFile* pFile = m_pArchive->GetFile();
        CFileStatus status;
        if (pFile == NULL || !pFile->GetStatus(status))
            return S_OK;
        TimeToFileTime(status.m_mtime, pstatstg->mtime);
        TimeToFileTime(status.m_ctime, pstatstg->ctime);
        TimeToFileTime(status.m_atime, pstatstg->atime);
        pstatstg->cbSize.QuadPart = pFile->GetLength();
        return S_OK;
    }
    catch (CException* e)
    {
        e->Delete();
    }
    return STG_E_ACCESSDENIED;
}

STDMETHODIMP CExtArchiveIStream::Clone(IStream** ppstm)
{
    if (ppstm)
        *ppstm = NULL;
    return E_NOTIMPL;
}
