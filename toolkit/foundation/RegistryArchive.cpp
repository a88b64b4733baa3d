// Registry state archive: store, load, key-tree deletion, checksum and the
// toolkit version.
#include "RegistryArchive.h"

#include <vector>

namespace
{

// Saves a file's bytes as small binary registry values and rebuilds the file from them. Storing
// removes the old tree, writes the size, then the chunks in block subkeys, and finally a checksum
// text with descriptive values. Loading reads the size, fetches each chunk with the exact length
// it must have, and compares the checksum at the end. Both directions feed the same chunks in the
// same order to CExtIntegrityCheckSum, whose result depends on byte order.
const UINT kLineSize = 16;   // bytes per value
// One block key holds 128 * 16 = 2048 bytes. Loading uses these constants and not the sizes saved
// with the archive, so changing either makes existing archives unreadable.
const UINT kBlockSize = 128; // values per block key
const DWORD kFormatRevision = 0;

bool Fail(bool bThrow)
{
    // The throw does not return, so false reaches the caller just when exceptions are off.
    if (bThrow)
        AfxThrowUserException();
    return false;
}

CString BlockKeyPath(LPCTSTR strRegKeyPath, DWORD nChunk)
{
    // Chunk 130 lies in block 130 / 128 = 1, so its key ends in block_0x00000001.
    CString s;
    s.Format(_T("%s\\block_0x%08lX"), strRegKeyPath, (unsigned long)(nChunk / kBlockSize));
    return s;
}

CString ChunkValueName(DWORD nChunk)
{
    // The number counts through the whole archive and does not restart in each block: chunk 130 is
    // data_0x00000082.
    CString s;
    s.Format(_T("data_0x%08lX"), (unsigned long)nChunk);
    return s;
}

LONG SetDword(HKEY hKey, LPCTSTR strName, DWORD dwValue)
{
    return ::RegSetValueEx(hKey, strName, 0, REG_DWORD, (const BYTE*)&dwValue, sizeof(dwValue));
}

// Text values are stored with their terminating zero.
LONG SetText(HKEY hKey, LPCTSTR strName, const CString& strValue)
{
    // The size is in bytes, terminator included: three characters take 8 bytes in a Unicode build.
    return ::RegSetValueEx(hKey, strName, 0, REG_SZ, (const BYTE*)strValue.GetString(),
                           (DWORD)((strValue.GetLength() + 1) * sizeof(TCHAR)));
}

// Old archive out of the way first, so a shorter one leaves no stale blocks.
void DeleteOldArchive(LPCTSTR strRegKeyPath, HKEY hKeyRoot)
{
    CExtRegistry regOld;
    if (regOld.Open(hKeyRoot, strRegKeyPath, KEY_READ | KEY_CREATE_SUB_KEY | KEY_SET_VALUE) != ERROR_SUCCESS)
        return;
    // This empties the key of subkeys first, because RegDeleteKey refuses a key that still has
    // any. The key's own values go with the key.
    bool bDeleted = DeleteRegistryKeyTree(regOld);
    regOld.Close();
    if (bDeleted)
        ::RegDeleteKey(hKeyRoot, strRegKeyPath);
}

bool StoreChunks(CFile& file, LPCTSTR strRegKeyPath, HKEY hKeyRoot, CExtIntegrityCheckSum& checkSum)
{
    BYTE buffer[kLineSize];
    for (DWORD nChunk = 0;; nChunk++)
    {
        UINT nRead = file.Read(buffer, kLineSize);
        if (nRead == 0)
            return true;
        CExtRegistry regBlock;
        // Create opens the key if it exists, so the first chunk of a block makes the key and the
        // next 127 reuse it.
        if (regBlock.Create(hKeyRoot, BlockKeyPath(strRegKeyPath, nChunk), KEY_ALL_ACCESS) != ERROR_SUCCESS)
            return false;
        // Stores the length actually read. A 40-byte file gives values of 16, 16 and 8 bytes.
        if (::RegSetValueEx(regBlock, ChunkValueName(nChunk), 0, REG_BINARY, buffer, nRead) != ERROR_SUCCESS)
            return false;
        checkSum.Update(buffer, nRead);
    }
}

bool StoreTrailer(HKEY hKey, const CExtIntegrityCheckSum& checkSum)
{
    CString strGenerator;
    strGenerator.Format(_T("Calvadi registry archiver rev. %d"), 0);
    // The checksum is written after all chunks, so a store that stops among them leaves no
    // matching text for the load to accept. The chain ends at the first value that fails.
    return SetText(hKey, _T("data_integrity"), checkSum.GetText()) == ERROR_SUCCESS &&
           SetText(hKey, _T("data_generator"), strGenerator) == ERROR_SUCCESS &&
           SetText(hKey, _T("library_version"), _T("Calvadi v. ") + FormatLibraryVersion(_T('.'))) == ERROR_SUCCESS &&
           SetDword(hKey, _T("data_line_size"), kLineSize) == ERROR_SUCCESS &&
           SetDword(hKey, _T("data_block_size"), kBlockSize) == ERROR_SUCCESS &&
           SetDword(hKey, _T("data_fmt_rev"), kFormatRevision) == ERROR_SUCCESS;
}

bool ReadDataSize(HKEY hKey, DWORD& dwSize)
{
    DWORD dwType = 0, cb = sizeof(dwSize);
    return ::RegQueryValueEx(hKey, _T("data_size"), NULL, &dwType, (BYTE*)&dwSize, &cb) == ERROR_SUCCESS &&
           dwType == REG_DWORD && cb == sizeof(dwSize);
}

// One chunk of exactly the expected length into the file and the checksum.
bool LoadChunk(CFile& file, LPCTSTR strRegKeyPath, HKEY hKeyRoot, DWORD nChunk, DWORD nExpected,
               CExtIntegrityCheckSum& checkSum)
{
    CExtRegistry regBlock;
    if (regBlock.Open(hKeyRoot, BlockKeyPath(strRegKeyPath, nChunk), KEY_READ) != ERROR_SUCCESS)
        return false;
    BYTE buffer[kLineSize];
    DWORD dwType = 0, cb = sizeof(buffer);
    // On input cb is the buffer's capacity, on output the value's length. A longer value fails the
    // query itself, and a shorter one fails the comparison with nExpected.
    if (::RegQueryValueEx(regBlock, ChunkValueName(nChunk), NULL, &dwType, buffer, &cb) != ERROR_SUCCESS ||
        dwType != REG_BINARY || cb != nExpected)
        return false;
    checkSum.Update(buffer, cb);
    file.Write(buffer, cb);
    return true;
}

bool IsTextType(DWORD dwType)
{
    return dwType == REG_SZ || dwType == REG_EXPAND_SZ || dwType == REG_LINK || dwType == REG_MULTI_SZ;
}

// The stored text must equal the computed one, case included.
bool CheckIntegrity(HKEY hKey, const CExtIntegrityCheckSum& checkSum)
{
    const CString strExpected = checkSum.GetText();
    // The checksum text is 47 characters, so at most 48 with the terminator are accepted. The
    // buffer below has 49 zeroed elements, which keeps the last one zero even if the stored text
    // lacks its terminator.
    const DWORD cbMax = (DWORD)((strExpected.GetLength() + 1) * sizeof(TCHAR));
    DWORD dwType = 0, cb = 0;
    if (::RegQueryValueEx(hKey, _T("data_integrity"), NULL, &dwType, NULL, &cb) != ERROR_SUCCESS ||
        !IsTextType(dwType) || cb > cbMax)
        return false;
    std::vector<TCHAR> text(strExpected.GetLength() + 2, 0); // room for a missing terminator
    cb = cbMax;
    if (::RegQueryValueEx(hKey, _T("data_integrity"), NULL, &dwType, (BYTE*)text.data(), &cb) != ERROR_SUCCESS)
        return false;
    return strExpected == text.data();
}

} // namespace

// ---------------------------------------------------------------------------
// CExtRegistry

LONG CExtRegistry::Open(HKEY hKeyRoot, LPCTSTR strPath, REGSAM nAccess)
{
    // Closing first lets one object be reused without leaking the key it held.
    Close();
    return ::RegOpenKeyEx(hKeyRoot, strPath, 0, nAccess, &m_hKey);
}

LONG CExtRegistry::Create(HKEY hKeyRoot, LPCTSTR strPath, REGSAM nAccess)
{
    Close();
    return ::RegCreateKeyEx(hKeyRoot, strPath, 0, NULL, REG_OPTION_NON_VOLATILE, nAccess, NULL, &m_hKey, NULL);
}

void CExtRegistry::Close()
{
    if (m_hKey != NULL)
    {
        ::RegCloseKey(m_hKey);
        m_hKey = NULL;
    }
}

// ---------------------------------------------------------------------------
// CExtIntegrityCheckSum

void CExtIntegrityCheckSum::Reset()
{
    m_nLane = 0;
    for (DWORD& dwLane : m_arrLanes)
        dwLane = 0;
}

// Bytes are dealt to four lanes in turn, and the current lane is kept between calls, so splitting
// the data differently gives the same result. Null data adds nothing.
void CExtIntegrityCheckSum::Update(const BYTE* pData, size_t nLength)
{
    for (size_t i = 0; pData != NULL && i < nLength; i++)
    {
        DWORD& h = m_arrLanes[m_nLane];
        h = (h << 4) + pData[i];
        DWORD g = h & 0xF0000000u;
        // Folds the top four bits back into bits 4 to 7 and clears them. From 0x01234567, byte
        // 0x89 gives 0x123456F9; g is 0x10000000, so the lane becomes 0x023456E9.
        if (g != 0)
            h = h ^ (g >> 24) ^ g;
        m_nLane = (m_nLane + 1) % 4;
    }
}

CString CExtIntegrityCheckSum::GetText() const
{
    CString strText;
    for (int i = 0; i < 4; i++)
    {
        const DWORD h = m_arrLanes[i];
        CString strLane;
        // Highest byte first: 0x023456E9 prints as "02 34 56 E9". CheckIntegrity compares this
        // text exactly, so its format is part of the archive format.
        strLane.Format(_T("%02X %02X %02X %02X"), (UINT)(h >> 24) & 0xFF, (UINT)(h >> 16) & 0xFF, (UINT)(h >> 8) & 0xFF,
                       (UINT)h & 0xFF);
        if (i > 0)
            strText += _T(' ');
        strText += strLane;
    }
    return strText;
}

// ---------------------------------------------------------------------------
// Version

DWORD GetLibraryVersion(bool bShortForm)
{
    const DWORD dwVersion = 0x02080200;
    return bShortForm ? (dwVersion >> 16) : dwVersion;
}

CString FormatLibraryVersion(TCHAR chSeparator)
{
    const DWORD v = GetLibraryVersion(false);
    CString s;
    s.Format(_T("%d%c%d%c%d%c%d"), (int)((v >> 24) & 0xFF), chSeparator, (int)((v >> 16) & 0xFF), chSeparator,
             (int)((v >> 8) & 0xFF), chSeparator, (int)(v & 0xFF));
    return s;
}

// ---------------------------------------------------------------------------
// Archive

bool DeleteRegistryKeyTree(HKEY hKey)
{
    DWORD nSubKeys = 0, nMaxName = 0;
    if (::RegQueryInfoKey(hKey, NULL, NULL, NULL, &nSubKeys, &nMaxName, NULL, NULL, NULL, NULL, NULL, NULL) !=
        ERROR_SUCCESS)
        return false;
    std::vector<TCHAR> name(nMaxName + 2, 0);
    // Runs from the highest index down, since deleting a key renumbers those after it. With three
    // subkeys the order is 2, 1, 0.
    for (DWORD i = nSubKeys; i-- > 0;)
    {
        // Must be set again on each pass, because the call replaces the capacity with the name's
        // length.
        DWORD cch = (DWORD)name.size();
        if (::RegEnumKeyEx(hKey, i, name.data(), &cch, NULL, NULL, NULL, NULL) != ERROR_SUCCESS)
            return false;
        CExtRegistry regSub;
        if (regSub.Open(hKey, name.data(), KEY_ALL_ACCESS) != ERROR_SUCCESS || !DeleteRegistryKeyTree(regSub))
            return false;
        regSub.Close();
        if (::RegDeleteKey(hKey, name.data()) != ERROR_SUCCESS)
            return false;
    }
    // The key passed in and its own values remain; deleting them is up to the caller. A false
    // result can leave part of the tree already deleted.
    return true;
}

bool RegistryArchiveStore(CFile& file, LPCTSTR strRegKeyPath, HKEY hKeyRoot, bool bEnableThrowExceptions)
{
    if (strRegKeyPath == NULL)
        return Fail(bEnableThrowExceptions);
    DeleteOldArchive(strRegKeyPath, hKeyRoot);
    // The whole file is stored, wherever its position was on entry.
    file.SeekToBegin();
    const ULONGLONG nLength = file.GetLength();
    CExtRegistry regArchive;
    if (regArchive.Create(hKeyRoot, strRegKeyPath, KEY_ALL_ACCESS) != ERROR_SUCCESS)
        return false;
    if (SetDword(regArchive, _T("data_size"), (DWORD)nLength) != ERROR_SUCCESS)
        return Fail(bEnableThrowExceptions);
    CExtIntegrityCheckSum checkSum;
    if (!StoreChunks(file, strRegKeyPath, hKeyRoot, checkSum) || !StoreTrailer(regArchive, checkSum))
        return Fail(bEnableThrowExceptions);
    return true;
}

bool RegistryArchiveLoad(CFile& file, LPCTSTR strRegKeyPath, HKEY hKeyRoot, bool bEnableThrowExceptions)
{
    if (strRegKeyPath == NULL)
        return Fail(bEnableThrowExceptions);
    CExtRegistry regArchive;
    DWORD dwSize = 0;
    if (regArchive.Open(hKeyRoot, strRegKeyPath, KEY_READ) != ERROR_SUCCESS || !ReadDataSize(regArchive, dwSize))
        return Fail(bEnableThrowExceptions);
    // An empty archive succeeds at once, without a checksum test and without touching the file.
    if (dwSize == 0)
        return true;
    CExtIntegrityCheckSum checkSum;
    DWORD nDone = 0;
    for (DWORD nChunk = 0; nDone < dwSize; nChunk++)
    {
        // For a size of 40 the expected lengths are 16, 16 and 8, matching what StoreChunks wrote.
        const DWORD nExpected = dwSize - nDone < kLineSize ? dwSize - nDone : kLineSize;
        if (!LoadChunk(file, strRegKeyPath, hKeyRoot, nChunk, nExpected, checkSum))
            return Fail(bEnableThrowExceptions);
        nDone += nExpected;
    }
    // The chunks are already in the file by now, so after a failed load its contents must not be
    // used.
    if (!CheckIntegrity(regArchive, checkSum))
        return Fail(bEnableThrowExceptions);
    file.SeekToBegin();
    return true;
}
