// CArchive: little-endian binary serialisation over a CFile, with the class
// library's forms for counts, strings, class references and objects.
#include <afx.h>

#include <string.h>
#include <unordered_map>
#include <vector>

namespace
{

// A tag is 16 bits wide: a value below 0x7FFF is an object index, the same with bit 15 set is a
// class index, and 0x7FFF announces a 32-bit tag whose top bit marks a class.
const WORD wNullTag = 0;
const WORD wNewClassTag = 0xFFFF;
const WORD wClassTag = 0x8000;
const DWORD dwBigClassTag = 0x80000000;
const WORD wBigObjectTag = 0x7FFF;
// Indices stay far below bit 31, so a 32-bit tag can carry one beside the class bit.
const UINT nMaxMapCount = 0x3FFFFFFE;
// Longest class name accepted in a class reference.
const WORD nMaxClassName = 255;

} // namespace

// Classes and objects draw their indices from one sequence that starts at 1, because 0 is the null
// tag. Storing and loading must hand out indices in exactly the same order, or back references
// point at the wrong entry. The pointers are not owned here.
struct CArchive::MapState
{
    // Storing: what has been written, to its index.
    std::unordered_map<const void*, UINT> stored;
    // Loading: index -> class or object read so far.
    struct Entry
    {
        void* p;
        bool isClass;
        // For a class, the schema number found in the archive, kept so that later references to
        // the class report it too.
        UINT nSchema;
    };
    // Slot 0 is a dummy, which makes the position in the vector equal to the archive index.
    std::vector<Entry> loaded;
};

// A buffer size below 16 is raised to 16, so a caller's buffer must have at least that much room.
// The file stays the caller's: the archive detaches from it but does not delete it.
CArchive::CArchive(CFile* pFile, UINT nMode, int nBufSize, void* lpBuf)
    : m_nObjectSchema((UINT)-1), m_pDocument(NULL), m_nMode(nMode), m_bUserBuf(lpBuf != NULL),
      m_nBufSize(nBufSize < 16 ? 16 : nBufSize), m_pFile(pFile), m_lpBufCur(NULL), m_lpBufMax(NULL), m_lpBufStart(NULL),
      m_pMap(NULL), m_nMapCount(1)
{
    if (pFile == NULL)
        AfxThrowInvalidArgException();
    m_strFileName = pFile->GetFilePath();
    m_lpBufStart = m_bUserBuf ? static_cast<BYTE*>(lpBuf) : new BYTE[(size_t)m_nBufSize];
    // When loading, equal pointers mean nothing is buffered, so the first read refills. When
    // storing, m_lpBufMax marks the end of the buffer and the gap up to it is the free room.
    if (IsLoading())
        m_lpBufCur = m_lpBufMax = m_lpBufStart;
    else
    {
        m_lpBufCur = m_lpBufStart;
        m_lpBufMax = m_lpBufStart + m_nBufSize;
    }
}

CArchive::~CArchive()
{
    if (m_pFile != NULL && !(m_nMode & bNoFlushOnDelete))
    {
        try
        {
            Close();
        }
        catch (CException* e)
        {
            // An exception leaving a destructor would end the program, so a failed flush goes
            // unreported here. Callers that need to know must call Close themselves. MFC
            // exceptions are thrown as pointers and have to be deleted.
            e->Delete();
        }
    }
    if (!m_bUserBuf)
        delete[] m_lpBufStart;
    m_lpBufStart = NULL;
    delete m_pMap;
}

UINT CArchive::GetObjectSchema()
{
    // A second call before another class or object has set the number gives (UINT)-1.
    UINT n = m_nObjectSchema;
    m_nObjectSchema = (UINT)-1; // to be asked once per object
    return n;
}

void CArchive::Close()
{
    if (m_pFile == NULL)
        return;
    // The pointer is dropped only after the flush succeeds. A second Close finds it NULL and does
    // nothing.
    Flush();
    m_pFile = NULL;
}

void CArchive::Abort()
{
    // Without a file the destructor skips Close, so bytes still in the buffer are dropped instead
    // of written.
    m_pFile = NULL;
}

void CArchive::Flush()
{
    if (m_pFile == NULL)
        return;
    // Loading moves the file back to where the caller has really read to. With 4096 bytes buffered
    // and 100 consumed, the seek is -3996, and other code can then go on reading the file
    // directly.
    if (IsLoading())
    {
        // Give back what was read ahead.
        if (m_lpBufMax != m_lpBufCur)
            m_pFile->Seek(-(LONGLONG)(m_lpBufMax - m_lpBufCur), CFile::current);
        // The buffer must count as empty now, or the bytes just given back would be delivered
        // twice.
        m_lpBufCur = m_lpBufMax;
    }
    else
    {
        if (m_lpBufCur != m_lpBufStart)
            m_pFile->Write(m_lpBufStart, (UINT)(m_lpBufCur - m_lpBufStart));
        m_lpBufCur = m_lpBufStart;
        m_pFile->Flush();
    }
}

// Tops the buffer up while keeping unread bytes. With a 4096-byte buffer, 3 bytes left and 4
// needed, the 3 move to the front and up to 4093 more are read behind them. Passing 0 asks for
// whatever is there and makes the end of the file no error.
void CArchive::FillBuffer(UINT nBytesNeeded)
{
    if (!IsLoading())
        AfxThrowArchiveException(CArchiveException::writeOnly, m_strFileName);
    if (m_pFile == NULL)
        AfxThrowArchiveException(CArchiveException::genericException, m_strFileName);
    // Move what is left to the front, then read as much as fits.
    UINT nUnused = (UINT)(m_lpBufMax - m_lpBufCur);
    if (nUnused > 0 && m_lpBufCur != m_lpBufStart)
        memmove(m_lpBufStart, m_lpBufCur, nUnused);
    m_lpBufCur = m_lpBufStart;
    m_lpBufMax = m_lpBufStart + nUnused;
    UINT nWant = nBytesNeeded < (UINT)m_nBufSize ? (UINT)m_nBufSize : nBytesNeeded;
    if (nWant > (UINT)m_nBufSize)
        nWant = (UINT)m_nBufSize;
    // CFile::Read may deliver less than asked, so it is repeated until the buffer is full or a
    // read gives 0, the end of the file.
    while ((UINT)(m_lpBufMax - m_lpBufStart) < nWant)
    {
        UINT n = m_pFile->Read(m_lpBufMax, nWant - (UINT)(m_lpBufMax - m_lpBufStart));
        if (n == 0)
            break;
        m_lpBufMax += n;
    }
    // Only a request that fits the buffer is enforced; a larger one leaves a full buffer at best
    // and the caller must go on from there.
    if ((UINT)(m_lpBufMax - m_lpBufCur) < nBytesNeeded && nBytesNeeded <= (UINT)m_nBufSize)
        AfxThrowArchiveException(CArchiveException::endOfFile, m_strFileName);
}

// Returns the number of bytes delivered, which is less than nMax when the data ends. ReadRaw is
// the variant that throws instead.
UINT CArchive::Read(void* lpBuf, UINT nMax)
{
    if (nMax == 0)
        return 0;
    if (lpBuf == NULL)
        AfxThrowInvalidArgException();
    if (!IsLoading())
        AfxThrowArchiveException(CArchiveException::writeOnly, m_strFileName);
    BYTE* p = static_cast<BYTE*>(lpBuf);
    UINT nDone = 0;
    while (nDone < nMax)
    {
        UINT nAvail = (UINT)(m_lpBufMax - m_lpBufCur);
        if (nAvail == 0)
        {
            UINT nLeft = nMax - nDone;
            // The buffer is empty at this point, so the file position is exactly the next byte
            // wanted and bypassing the buffer keeps the order.
            if (nLeft >= (UINT)m_nBufSize)
            {
                // Large reads go straight to the caller.
                UINT n = m_pFile->Read(p + nDone, nLeft);
                if (n == 0)
                    break;
                nDone += n;
                continue;
            }
            try
            {
                FillBuffer(0);
            }
            catch (CArchiveException* e)
            {
                // Only archive exceptions become a short count; a CFileException from the file
                // itself passes on to the caller.
                e->Delete();
            }
            nAvail = (UINT)(m_lpBufMax - m_lpBufCur);
            if (nAvail == 0)
                break;
        }
        UINT n = nMax - nDone < nAvail ? nMax - nDone : nAvail;
        memcpy(p + nDone, m_lpBufCur, n);
        m_lpBufCur += n;
        nDone += n;
    }
    return nDone;
}

// Fills the buffer and writes it out only when more data arrives for a full one. With a 16-byte
// buffer holding 10 bytes, a write of 40 copies 6, writes the 16 out, then sends the remaining 34
// straight to the file.
void CArchive::Write(const void* lpBuf, UINT nMax)
{
    if (nMax == 0)
        return;
    if (lpBuf == NULL)
        AfxThrowInvalidArgException();
    if (IsLoading())
        AfxThrowArchiveException(CArchiveException::readOnly, m_strFileName);
    if (m_pFile == NULL)
        AfxThrowArchiveException(CArchiveException::genericException, m_strFileName);
    const BYTE* p = static_cast<const BYTE*>(lpBuf);
    while (nMax > 0)
    {
        UINT nRoom = (UINT)(m_lpBufMax - m_lpBufCur);
        if (nRoom == 0)
        {
            // The buffered bytes are older than the rest of p, so they must reach the file before
            // any direct write.
            m_pFile->Write(m_lpBufStart, (UINT)(m_lpBufCur - m_lpBufStart));
            m_lpBufCur = m_lpBufStart;
            if (nMax >= (UINT)m_nBufSize)
            {
                m_pFile->Write(p, nMax);
                return;
            }
            continue;
        }
        UINT n = nMax < nRoom ? nMax : nRoom;
        memcpy(m_lpBufCur, p, n);
        m_lpBufCur += n;
        p += n;
        nMax -= n;
    }
}

CArchive& CArchive::WriteRaw(const void* p, UINT n)
{
    Write(p, n);
    return *this;
}

CArchive& CArchive::ReadRaw(void* p, UINT n)
{
    // A partial read is an error here, so a caller never goes on with a half-filled value.
    if (Read(p, n) != n)
        AfxThrowArchiveException(CArchiveException::endOfFile, m_strFileName);
    return *this;
}

// --- counts ----------------------------------------------------------------

void CArchive::WriteCount(DWORD_PTR dwCount)
{
    // 0xFFFF is the escape to the next wider form, so it cannot be a count itself: 65534 takes 2
    // bytes, while 65535 takes 2 + 4.
    if (dwCount < 0xFFFF)
    {
        *this << (WORD)dwCount;
        return;
    }
    *this << (WORD)0xFFFF;
    // The same rule one step up: 0xFFFFFFFF is reserved, and a count that large takes 2 + 4 + 8
    // bytes.
    if ((ULONGLONG)dwCount < 0xFFFFFFFFull)
    {
        *this << (DWORD)dwCount;
        return;
    }
    *this << (DWORD)0xFFFFFFFF;
    *this << (ULONGLONG)dwCount;
}

DWORD_PTR CArchive::ReadCount()
{
    WORD w;
    *this >> w;
    // Widens in the same steps as WriteCount; a full-ones value is not a count but says that a
    // wider field follows.
    if (w != 0xFFFF)
        return w;
    DWORD dw;
    *this >> dw;
    if (dw != 0xFFFFFFFF)
        return dw;
    ULONGLONG q;
    *this >> q;
    return (DWORD_PTR)q;
}

// --- strings ---------------------------------------------------------------

namespace
{

// The length counts characters, not bytes. Each width reserves its highest value as the escape to
// the next, so 254 is one byte and 255 is 0xFF followed by a WORD.
void WriteStringLength(CArchive& ar, ULONGLONG nLength, bool bUnicode)
{
    if (bUnicode)
    {
        ar << (BYTE)0xFF;
        ar << (WORD)0xFFFE;
    }
    if (nLength < 0xFF)
    {
        ar << (BYTE)nLength;
        return;
    }
    ar << (BYTE)0xFF;
    // The limit is 0xFFFE and not 0xFFFF because a WORD of 0xFFFE after 0xFF marks a wide string;
    // a narrow string of 65534 characters would otherwise be read as wide.
    if (nLength < 0xFFFE)
    {
        ar << (WORD)nLength;
        return;
    }
    ar << (WORD)0xFFFF;
    if (nLength < 0xFFFFFFFF)
    {
        ar << (DWORD)nLength;
        return;
    }
    ar << (DWORD)0xFFFFFFFF;
    ar << (ULONGLONG)nLength;
}

} // namespace

// Undoes WriteStringLength and reports the character width through bUnicode. The bytes FF FE FF 05
// mean a wide string of 5 characters; a lone 05 means a narrow one of 5.
DWORD_PTR CArchive::ReadStringLength(bool& bUnicode)
{
    bUnicode = false;
    BYTE b;
    *this >> b;
    if (b < 0xFF)
        return b;
    WORD w;
    *this >> w;
    if (w == 0xFFFE)
    {
        // The marker is only a prefix, so the length starts over with its one-byte form.
        bUnicode = true;
        *this >> b;
        if (b < 0xFF)
            return b;
        *this >> w;
    }
    if (w < 0xFFFF)
        return w;
    DWORD dw;
    *this >> dw;
    if (dw < 0xFFFFFFFF)
        return dw;
    ULONGLONG q;
    *this >> q;
    return (DWORD_PTR)q;
}

void CArchive::WriteStringW(const wchar_t* psz, DWORD_PTR nLength)
{
    WriteStringLength(*this, nLength, true);
    const BYTE* p = reinterpret_cast<const BYTE*>(psz);
    ULONGLONG nBytes = (ULONGLONG)nLength * sizeof(wchar_t);
    while (nBytes > 0)
    {
        // Write takes a UINT count, so longer data goes out in pieces of 1 GB.
        UINT n = nBytes > 0x40000000u ? 0x40000000u : (UINT)nBytes;
        Write(p, n);
        p += n;
        nBytes -= n;
    }
}

void CArchive::WriteStringA(const char* psz, DWORD_PTR nLength)
{
    WriteStringLength(*this, nLength, false);
    ULONGLONG nBytes = nLength;
    while (nBytes > 0)
    {
        UINT n = nBytes > 0x40000000u ? 0x40000000u : (UINT)nBytes;
        Write(psz, n);
        psz += n;
        nBytes -= n;
    }
}

namespace
{

// Reads n units of size T in chunks, so a bogus length fails at the end of
// the data instead of asking for memory it never fills.
template <typename C> CStringT<C> ReadUnits(CArchive& ar, DWORD_PTR nLength)
{
    // Checked before any reading; the cap also keeps the total within the int lengths that
    // CStringT works with.
    if (nLength > 0x3FFFFFF0)
        AfxThrowArchiveException(CArchiveException::genericException);
    CStringT<C> s;
    const UINT nChunk = 4096;
    C buf[nChunk];
    while (nLength > 0)
    {
        UINT n = nLength > nChunk ? nChunk : (UINT)nLength;
        if (ar.Read(buf, n * (UINT)sizeof(C)) != n * sizeof(C))
            AfxThrowArchiveException(CArchiveException::endOfFile);
        s.Append(buf, (int)n);
        nLength -= n;
    }
    return s;
}

} // namespace

// The archive, not the caller, decides the width: a string stored narrow is converted after
// reading. Archives written with either character type can thus be read by both string classes.
CStringW CArchive::ReadStringW()
{
    bool bUnicode;
    DWORD_PTR n = ReadStringLength(bUnicode);
    if (bUnicode)
        return ReadUnits<wchar_t>(*this, n);
    return CStringW(ReadUnits<char>(*this, n));
}

CStringA CArchive::ReadStringA()
{
    bool bUnicode;
    DWORD_PTR n = ReadStringLength(bUnicode);
    if (bUnicode)
        return CStringA(ReadUnits<wchar_t>(*this, n));
    return ReadUnits<char>(*this, n);
}

CArchive& AFXAPI operator<<(CArchive& ar, const CStringW& str)
{
    ar.WriteStringW(str.GetString(), (DWORD_PTR)str.GetLength());
    return ar;
}

CArchive& AFXAPI operator>>(CArchive& ar, CStringW& str)
{
    str = ar.ReadStringW();
    return ar;
}

CArchive& AFXAPI operator<<(CArchive& ar, const CStringA& str)
{
    ar.WriteStringA(str.GetString(), (DWORD_PTR)str.GetLength());
    return ar;
}

CArchive& AFXAPI operator>>(CArchive& ar, CStringA& str)
{
    str = ar.ReadStringA();
    return ar;
}

// Writes the bare characters with no length, terminator or line end. A caller that wants
// ReadString to find the line again must put the newline into the text.
void CArchive::WriteString(LPCTSTR lpsz)
{
    if (lpsz == NULL)
        AfxThrowInvalidArgException();
    Write(lpsz, (UINT)(lstrlen(lpsz) * sizeof(TCHAR)));
}

// Reads one line of at most nMax - 1 characters and drops its CR, LF or CR LF. NULL means the data
// ended before any character; an empty line gives an empty string instead. A longer line is
// continued by the next call.
LPTSTR CArchive::ReadString(LPTSTR lpsz, UINT nMax)
{
    if (lpsz == NULL || nMax == 0)
        AfxThrowInvalidArgException();
    UINT nRead = 0;
    bool eof = false;
    while (nRead < nMax - 1)
    {
        TCHAR ch;
        if (Read(&ch, sizeof ch) != sizeof ch)
        {
            eof = true;
            break;
        }
        if (ch == _T('\r') || ch == _T('\n'))
        {
            if (ch == _T('\r'))
            {
                // CR LF is one line end, so the LF is swallowed. From "a\rb" the call returns "a"
                // and 'b' opens the next line.
                TCHAR next;
                if (Read(&next, sizeof next) == sizeof next && next != _T('\n'))
                {
                    // A lone CR: give the next character back.
                    if (m_lpBufCur - m_lpBufStart >= (ptrdiff_t)sizeof next)
                        m_lpBufCur -= sizeof next;
                }
            }
            lpsz[nRead] = 0;
            return lpsz;
        }
        lpsz[nRead++] = ch;
    }
    lpsz[nRead] = 0;
    return (eof && nRead == 0) ? NULL : lpsz;
}

BOOL CArchive::ReadString(CString& rString)
{
    rString.Empty();
    TCHAR buf[128];
    bool any = false;
    for (;;)
    {
        LPTSTR p = ReadString(buf, _countof(buf));
        if (p == NULL)
            break;
        any = true;
        int n = lstrlen(buf);
        rString += buf;
        // 127 characters mean the line may go on, so another piece is read. For a line of exactly
        // 127 the next call meets the line end at once, returns an empty piece and ends the loop.
        if (n < (int)_countof(buf) - 1)
            break; // the line ended before the buffer filled
    }
    return any ? TRUE : FALSE;
}

// --- class references and objects -----------------------------------------

void CRuntimeClass::Store(CArchive& ar) const
{
    // The name is stored as a length and bytes without a terminator; Load adds that back.
    WORD nLen = (WORD)strlen(m_lpszClassName);
    ar << (WORD)m_wSchema << nLen;
    ar.Write(m_lpszClassName, nLen);
}

// NULL means a name that is too long, cut short or unknown to FromName; ReadClass turns it into a
// badClass exception. The schema number is already set in those cases.
CRuntimeClass* PASCAL CRuntimeClass::Load(CArchive& ar, UINT* pwSchemaNum)
{
    WORD wSchema, nLen;
    ar >> wSchema >> nLen;
    if (pwSchemaNum)
        *pwSchemaNum = wSchema;
    // This bound leaves room for the terminator in szName.
    if (nLen > nMaxClassName)
        return NULL;
    char szName[nMaxClassName + 1];
    if (ar.Read(szName, nLen) != nLen)
        return NULL;
    szName[nLen] = 0;
    return FromName(szName);
}

// Must run before an index is handed out, while m_nMapCount is still the next free one.
void CArchive::CheckCount()
{
    if (m_nMapCount >= nMaxMapCount)
        AfxThrowArchiveException(CArchiveException::badIndex, m_strFileName);
}

// Gives an object an index without transferring any data, so that references to it can be
// resolved. Both directions must call this at the same point of the sequence, since it shifts the
// indices that follow.
void CArchive::MapObject(const CObject* pOb)
{
    if (m_pMap == NULL)
        m_pMap = new MapState;
    CheckCount();
    if (IsStoring())
    {
        if (pOb != NULL && m_pMap->stored.find(pOb) == m_pMap->stored.end())
            m_pMap->stored[pOb] = m_nMapCount++;
    }
    else
    {
        if (m_pMap->loaded.empty())
            m_pMap->loaded.push_back({NULL, false, 0});
        m_pMap->loaded.push_back({const_cast<CObject*>(pOb), false, 0});
        m_nMapCount++;
    }
}

// The first use of a class writes 0xFFFF, schema and name and takes the next index; later uses
// write only that index. A class with index 1 comes back as 0x8001.
void CArchive::WriteClass(const CRuntimeClass* pClassRef)
{
    if (pClassRef == NULL)
        AfxThrowInvalidArgException();
    if (!IsStoring())
        AfxThrowArchiveException(CArchiveException::genericException, m_strFileName);
    if (pClassRef->m_wSchema == 0xFFFF)
        AfxThrowNotSupportedException(); // the class is not serial
    if (m_pMap == NULL)
        m_pMap = new MapState;
    auto it = m_pMap->stored.find(pClassRef);
    if (it != m_pMap->stored.end())
    {
        UINT nClassIndex = it->second;
        // Index 0x7FFF needs the long form: with the class bit it would become 0xFFFF, the tag for
        // a new class.
        if (nClassIndex < wBigObjectTag)
            *this << (WORD)(wClassTag | nClassIndex);
        else
        {
            *this << wBigObjectTag;
            *this << (DWORD)(dwBigClassTag | nClassIndex);
        }
        return;
    }
    *this << wNewClassTag;
    pClassRef->Store(*this);
    CheckCount();
    m_pMap->stored[pClassRef] = m_nMapCount++;
}

// Reads one tag and resolves it. A class is returned as such; for an object reference or null the
// result is NULL and the index is left in *pObTag for the caller to look up.
CRuntimeClass* CArchive::ReadClass(const CRuntimeClass* pClassRefRequested, UINT* pSchema, DWORD* pObTag)
{
    if (!IsLoading())
        AfxThrowArchiveException(CArchiveException::genericException, m_strFileName);
    if (pClassRefRequested != NULL && (pClassRefRequested->m_wSchema & ~VERSIONABLE_SCHEMA) == 0xFFFF)
        AfxThrowArchiveException(CArchiveException::badClass, m_strFileName);
    if (m_pMap == NULL)
        m_pMap = new MapState;
    if (m_pMap->loaded.empty())
        m_pMap->loaded.push_back({NULL, false, 0});

    WORD wTag;
    *this >> wTag;
    // Short tags are widened so that one test on the top bit serves both forms: 0x8003 becomes
    // 0x80000003 and 0x0005 stays 5.
    DWORD obTag;
    if (wTag == wBigObjectTag)
        *this >> obTag;
    else
        obTag = ((DWORD)(wTag & wClassTag) << 16) | (wTag & ~wClassTag);

    // SerializeClass passes no pObTag because it can only accept a class; ReadObject passes one.
    if (!(obTag & dwBigClassTag))
    {
        // An object reference (or null), not a class.
        if (pObTag == NULL)
            AfxThrowArchiveException(CArchiveException::badIndex, m_strFileName);
        *pObTag = obTag;
        return NULL;
    }

    CRuntimeClass* pClassRef;
    UINT nSchema;
    // Tested on wTag, since 0xFFFF widens to 0x80007FFF, which is also the long form of class
    // index 0x7FFF.
    if (wTag == wNewClassTag)
    {
        pClassRef = CRuntimeClass::Load(*this, &nSchema);
        if (pClassRef == NULL)
            AfxThrowArchiveException(CArchiveException::badClass, m_strFileName);
        // A versionable class accepts a different schema number and is expected to ask for it with
        // GetObjectSchema; other classes must match exactly.
        if ((pClassRef->m_wSchema & ~VERSIONABLE_SCHEMA) != nSchema && !(pClassRef->m_wSchema & VERSIONABLE_SCHEMA))
            AfxThrowArchiveException(CArchiveException::badSchema, m_strFileName);
        CheckCount();
        m_pMap->loaded.push_back({pClassRef, true, nSchema});
        m_nMapCount++;
    }
    else
    {
        DWORD nClassIndex = obTag & ~dwBigClassTag;
        // The index comes from the archive, so slot 0, positions past the end and slots holding
        // objects are refused before the pointer is cast.
        if (nClassIndex == 0 || nClassIndex >= m_pMap->loaded.size() || !m_pMap->loaded[nClassIndex].isClass)
            AfxThrowArchiveException(CArchiveException::badIndex, m_strFileName);
        pClassRef = static_cast<CRuntimeClass*>(m_pMap->loaded[nClassIndex].p);
        nSchema = m_pMap->loaded[nClassIndex].nSchema;
    }

    if (pClassRefRequested != NULL && !pClassRef->IsDerivedFrom(pClassRefRequested))
        AfxThrowArchiveException(CArchiveException::badClass, m_strFileName);
    if (pSchema != NULL)
        *pSchema = nSchema;
    else
        m_nObjectSchema = nSchema;
    if (pObTag != NULL)
        *pObTag = obTag;
    return pClassRef;
}

void CArchive::SerializeClass(const CRuntimeClass* pClassRef)
{
    if (IsStoring())
        WriteClass(pClassRef);
    else
        ReadClass(pClassRef, &m_nObjectSchema);
}

// Writes 0 for NULL, the index for an object already stored, and otherwise the class followed by
// the contents. Sharing is kept this way: an object reached through two pointers is stored once.
void CArchive::WriteObject(const CObject* pOb)
{
    if (!IsStoring())
        AfxThrowArchiveException(CArchiveException::genericException, m_strFileName);
    if (pOb == NULL)
    {
        *this << wNullTag;
        return;
    }
    if (m_pMap == NULL)
        m_pMap = new MapState;
    auto it = m_pMap->stored.find(pOb);
    if (it != m_pMap->stored.end())
    {
        UINT nObIndex = it->second;
        if (nObIndex < wBigObjectTag)
            *this << (WORD)nObIndex;
        else
        {
            *this << wBigObjectTag;
            *this << (DWORD)nObIndex;
        }
        return;
    }
    // The class takes its index before the object. In a fresh archive the first object has class
    // index 1 and object index 2.
    WriteClass(pOb->GetRuntimeClass());
    CheckCount();
    // Entered before Serialize, so an object that refers back to itself finds its index instead of
    // being written again without end.
    m_pMap->stored[pOb] = m_nMapCount++;
    const_cast<CObject*>(pOb)->Serialize(*this);
}

// Mirrors WriteObject and has to hand out indices in the same order. A repeated reference returns
// the same pointer as before, so a caller must not delete it once per reference.
CObject* CArchive::ReadObject(const CRuntimeClass* pClassRefRequested)
{
    UINT nSchema = 0;
    DWORD obTag = 0;
    CRuntimeClass* pClassRef = ReadClass(pClassRefRequested, &nSchema, &obTag);
    if (pClassRef == NULL)
    {
        if (obTag == 0)
            return NULL;
        // A plain index must name an object slot; a class found there would be cast to the wrong
        // type.
        if (obTag >= m_pMap->loaded.size() || m_pMap->loaded[obTag].isClass)
            AfxThrowArchiveException(CArchiveException::badIndex, m_strFileName);
        CObject* pOb = static_cast<CObject*>(m_pMap->loaded[obTag].p);
        if (pOb != NULL && pClassRefRequested != NULL && !pOb->IsKindOf(pClassRefRequested))
            AfxThrowArchiveException(CArchiveException::badClass, m_strFileName);
        return pOb;
    }
    CObject* pOb = pClassRef->CreateObject();
    if (pOb == NULL)
        AfxThrowArchiveException(CArchiveException::badClass, m_strFileName);
    CheckCount();
    // Entered before the contents are read, so references back to this object resolve. Such a
    // reference yields an object that is not completely loaded yet.
    m_pMap->loaded.push_back({pOb, false, nSchema});
    m_nMapCount++;
    // Objects read inside Serialize set their own schema number; restoring the old one lets the
    // enclosing object still ask for its own.
    UINT nSchemaSave = m_nObjectSchema;
    m_nObjectSchema = nSchema;
    pOb->Serialize(*this);
    m_nObjectSchema = nSchemaSave;
    return pOb;
}
