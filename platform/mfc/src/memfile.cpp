// CMemFile: a file held in memory.
#include <afx.h>

#include <stdlib.h>
#include <string.h>

// Keeps a file's contents in one memory block and offers the CFile operations on it. Read, Write
// and Seek share a position; Write and SetLength call GrowFile when the block is too small. The
// file size is how much of the block counts as content, and the buffer size is how much room it
// has. m_bAutoDelete tells whether the block belongs to this object or to the caller of Attach.
IMPLEMENT_DYNAMIC(CMemFile, CFile)

CMemFile::CMemFile(UINT nGrowBytes)
    : m_nGrowBytes(nGrowBytes), m_nPosition(0), m_nBufferSize(0), m_nFileSize(0), m_lpBuffer(NULL), m_bAutoDelete(TRUE)
{
}

// The members get neutral values first because Attach looks at m_lpBuffer and would otherwise free
// a random address.
CMemFile::CMemFile(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes)
    : m_nGrowBytes(0), m_nPosition(0), m_nBufferSize(0), m_nFileSize(0), m_lpBuffer(NULL), m_bAutoDelete(TRUE)
{
    Attach(lpBuffer, nBufferSize, nGrowBytes);
}

CMemFile::~CMemFile()
{
    if (m_lpBuffer && m_bAutoDelete)
        Free(m_lpBuffer);
    m_lpBuffer = NULL;
}

// Takes over a caller's block without owning it, after freeing any block of its own. The caller
// must keep the bytes alive while they are in use here.
void CMemFile::Attach(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes)
{
    if (lpBuffer == NULL && nBufferSize != 0)
        AfxThrowInvalidArgException();
    if (m_lpBuffer && m_bAutoDelete)
        Free(m_lpBuffer);
    m_nGrowBytes = nGrowBytes;
    m_nPosition = 0;
    m_nBufferSize = nBufferSize;
    // Without growth the caller's bytes are the file; with growth they are
    // room for a file that starts empty.
    m_nFileSize = nGrowBytes == 0 ? nBufferSize : 0;
    m_lpBuffer = lpBuffer;
    m_bAutoDelete = FALSE;
}

// Hands the block to the caller, who must now release it if it was owned here. The object is empty
// afterwards but keeps m_nGrowBytes, so a growing file can be written again.
BYTE* CMemFile::Detach()
{
    BYTE* p = m_lpBuffer;
    m_lpBuffer = NULL;
    m_nFileSize = 0;
    m_nBufferSize = 0;
    m_nPosition = 0;
    m_bAutoDelete = TRUE;
    return p;
}

BYTE* CMemFile::Alloc(SIZE_T nBytes)
{
    return static_cast<BYTE*>(malloc(nBytes));
}

// Zero is handled apart because realloc with size 0 does not behave the same everywhere.
BYTE* CMemFile::Realloc(BYTE* lpMem, SIZE_T nBytes)
{
    if (nBytes == 0)
    {
        Free(lpMem);
        return NULL;
    }
    return static_cast<BYTE*>(realloc(lpMem, nBytes));
}

BYTE* CMemFile::Memcpy(BYTE* lpMemTarget, const BYTE* lpMemSource, SIZE_T nBytes)
{
    return static_cast<BYTE*>(memcpy(lpMemTarget, lpMemSource, nBytes));
}

void CMemFile::Free(BYTE* lpMem)
{
    free(lpMem);
}

// Grows the buffer in whole steps of m_nGrowBytes (at least half the current
// size at a time, so that long files do not copy over and over).
void CMemFile::GrowFile(SIZE_T dwNewLen)
{
    if (dwNewLen <= m_nBufferSize)
        return;
    // A file without a growth step has a fixed size, so a write past its buffer ends here.
    if (m_nGrowBytes == 0)
        AfxThrowMemoryException();
    SIZE_T nWant = dwNewLen;
    SIZE_T nHalf = m_nBufferSize / 2;
    // With a step of 1024 and a 4096-byte buffer, a request for 4097 is raised to 6144, which is
    // exactly 6 steps.
    if (m_nBufferSize + nHalf > nWant && m_nBufferSize + nHalf > m_nBufferSize)
        nWant = m_nBufferSize + nHalf;
    SIZE_T nSteps = (nWant + m_nGrowBytes - 1) / m_nGrowBytes;
    // Guards the multiplication below, which could wrap to a small size on overflow.
    if (nSteps > ((SIZE_T)-1) / m_nGrowBytes)
        AfxThrowMemoryException();
    SIZE_T nNewSize = nSteps * m_nGrowBytes;

    BYTE* pNew;
    if (m_lpBuffer == NULL)
        pNew = Alloc(nNewSize);
    else if (!m_bAutoDelete)
    {
        // The caller's bytes are not ours to resize: move to our own block.
        pNew = Alloc(nNewSize);
        if (pNew)
            Memcpy(pNew, m_lpBuffer, m_nFileSize);
    }
    else
        pNew = Realloc(m_lpBuffer, nNewSize);
    // The members change only after this test. A failed realloc leaves the old block valid, so the
    // file is still intact when the exception is thrown.
    if (pNew == NULL)
        AfxThrowMemoryException();
    m_lpBuffer = pNew;
    m_nBufferSize = nNewSize;
    m_bAutoDelete = TRUE;
}

ULONGLONG CMemFile::GetLength() const
{
    return m_nFileSize;
}

ULONGLONG CMemFile::GetPosition() const
{
    return m_nPosition;
}

// Only the size is filled in; name, times and attributes keep their defaults.
BOOL CMemFile::GetStatus(CFileStatus& rStatus) const
{
    rStatus = CFileStatus();
    rStatus.m_size = m_nFileSize;
    return TRUE;
}

// Only moves the position, which may lie past the end; memory is taken by a later Write. In a
// 10-byte file, -4 from end gives 6.
ULONGLONG CMemFile::Seek(LONGLONG lOff, UINT nFrom)
{
    LONGLONG base;
    switch (nFrom)
    {
    case begin:
        base = 0;
        break;
    case current:
        base = (LONGLONG)m_nPosition;
        break;
    case end:
        base = (LONGLONG)m_nFileSize;
        break;
    default:
        AfxThrowInvalidArgException();
    }
    LONGLONG pos = base + lOff;
    if ((lOff > 0 && pos < base) || pos < 0)
        AfxThrowFileException(CFileException::badSeek, -1, m_strFileName);
    m_nPosition = (SIZE_T)pos;
    return m_nPosition;
}

// New bytes are zeroed. Shrinking pulls the position back to the new end but keeps the buffer, so
// growing again within it needs no allocation.
void CMemFile::SetLength(ULONGLONG dwNewLen)
{
    // SIZE_T can be narrower than the 64-bit argument, so the test has to come before the casts.
    if (dwNewLen > (ULONGLONG)(SIZE_T)-1)
        AfxThrowMemoryException();
    if (dwNewLen > m_nBufferSize)
        GrowFile((SIZE_T)dwNewLen);
    if (dwNewLen > m_nFileSize)
        memset(m_lpBuffer + m_nFileSize, 0, (SIZE_T)dwNewLen - m_nFileSize);
    if (dwNewLen < m_nPosition)
        m_nPosition = (SIZE_T)dwNewLen;
    m_nFileSize = (SIZE_T)dwNewLen;
}

UINT CMemFile::Read(void* lpBuf, UINT nCount)
{
    if (nCount == 0 || m_nPosition >= m_nFileSize)
        return 0;
    if (lpBuf == NULL)
        AfxThrowInvalidArgException();
    // At position 8 of a 10-byte file, a request for 5 bytes copies 2.
    SIZE_T nRead = m_nFileSize - m_nPosition;
    if (nRead > nCount)
        nRead = nCount;
    Memcpy(static_cast<BYTE*>(lpBuf), m_lpBuffer + m_nPosition, nRead);
    m_nPosition += nRead;
    return (UINT)nRead;
}

void CMemFile::Write(const void* lpBuf, UINT nCount)
{
    if (nCount == 0)
        return;
    if (lpBuf == NULL)
        AfxThrowInvalidArgException();
    SIZE_T nEnd = m_nPosition + nCount;
    // An unsigned sum that wraps ends up below its start; without the test the copy would run past
    // the buffer.
    if (nEnd < m_nPosition)
        AfxThrowMemoryException();
    // Growing comes before anything is stored, so a failed allocation leaves contents and position
    // unchanged. It may also move m_lpBuffer.
    if (nEnd > m_nBufferSize)
        GrowFile(nEnd);
    // A gap left by seeking past the end reads back as zeros.
    if (m_nPosition > m_nFileSize)
        memset(m_lpBuffer + m_nFileSize, 0, m_nPosition - m_nFileSize);
    Memcpy(m_lpBuffer + m_nPosition, static_cast<const BYTE*>(lpBuf), nCount);
    m_nPosition = nEnd;
    // Overwriting bytes in the middle leaves the size alone.
    if (m_nPosition > m_nFileSize)
        m_nFileSize = m_nPosition;
}

void CMemFile::Abort()
{
    Close();
}

void CMemFile::Flush() {}

// Frees an owned block but leaves an attached one to its caller. The growth step is cleared too,
// so a later non-empty Write throws from GrowFile.
void CMemFile::Close()
{
    m_nGrowBytes = 0;
    m_nPosition = 0;
    m_nBufferSize = 0;
    m_nFileSize = 0;
    if (m_lpBuffer && m_bAutoDelete)
        Free(m_lpBuffer);
    m_lpBuffer = NULL;
}

// Gives direct access to the block in place of copying. A writer asks with bufferWrite, stores its
// bytes between the two pointers, then reports the number used with bufferCommit. The pointers
// become stale once the buffer grows or is freed.
UINT CMemFile::GetBufferPtr(UINT nCommand, UINT nCount, void** ppBufStart, void** ppBufMax)
{
    if (nCommand == bufferCheck)
        return bufferDirect;
    if (nCommand == bufferCommit)
    {
        m_nPosition += nCount;
        if (m_nPosition > m_nFileSize)
            m_nFileSize = m_nPosition;
        return 0;
    }
    if (ppBufStart == NULL || ppBufMax == NULL)
        AfxThrowInvalidArgException();
    if (nCommand == bufferWrite && m_nPosition + nCount > m_nBufferSize)
        GrowFile(m_nPosition + nCount);
    SIZE_T pos = m_nPosition;
    SIZE_T limit;
    if (nCommand == bufferWrite)
        limit = m_nBufferSize;
    else
        limit = m_nFileSize;
    if (pos > limit)
        pos = limit;
    SIZE_T avail = limit - pos;
    // In a read, (UINT)-1 asks for everything up to the end of the file.
    if (nCount != (UINT)-1 && avail > nCount)
        avail = nCount;
    *ppBufStart = m_lpBuffer + pos;
    *ppBufMax = m_lpBuffer + pos + avail;
    // A read counts as consumed at once, while a write moves the position only when it is
    // committed.
    if (nCommand == bufferRead)
        m_nPosition = pos + avail;
    return (UINT)avail;
}

CFile* CMemFile::Duplicate() const
{
    AfxThrowNotSupportedException();
}

void CMemFile::LockRange(ULONGLONG, ULONGLONG)
{
    AfxThrowNotSupportedException();
}

void CMemFile::UnlockRange(ULONGLONG, ULONGLONG)
{
    AfxThrowNotSupportedException();
}
