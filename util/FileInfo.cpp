/*
 * Records path, attributes and size of files found by a directory search, and computes a checksum
 * and a CRC over their contents on request. Each sum has its own position, so a call can stop
 * early and a later one carries on from there through Continue. The size noted by Create decides
 * where a full read ends. The array places entries by size or path as they arrive and fills itself
 * by walking folders.
 */
#include "FileInfo.h"

#include <cstring>
#include <vector>

namespace
{

// A multiple of four, so that full blocks never split one of the 4-byte words GetChecksum adds up.
const DWORD kBlock = 16384;

const DWORD* CrcTable()
{
    static DWORD table[256];
    // The initialiser of a local static runs once, even when several threads get here together, so
    // the table is complete before anyone uses it.
    static bool made = []
    {
        for (DWORD i = 0; i < 256; ++i)
        {
            DWORD c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            table[i] = c;
        }
        return true;
    }();
    (void)made;
    return table;
}

int LastSeparator(const CString& path)
{
    // ReverseFind gives -1 when nothing is found, so the larger index is the last separator of
    // either kind, and adding 1 to the result is the start of the name even without a folder.
    int a = path.ReverseFind(L'\\'), b = path.ReverseFind(L'/');
    return a > b ? a : b;
}

// Drive part of a path: "C:" or nothing.
int DriveLength(const CString& path)
{
    return (path.GetLength() >= 2 && path[1] == L':') ? 2 : 0;
}

// Start of the extension (its dot) in the name part, or the path's length.
int ExtStart(const CString& path)
{
    // A dot inside a folder name does not count: in "a.b\c" the dot is at 1 and the separator at
    // 3, so the result is the length, 5.
    int dot = path.ReverseFind(L'.');
    return dot > LastSeparator(path) ? dot : path.GetLength();
}

} // namespace

// ---------------------------------------------------------------- CFileInfo

CFileInfo::CFileInfo() : m_userValue(0), m_attributes(INVALID_FILE_ATTRIBUTES), m_size(0)
{
    ResetSums();
}

CFileInfo::CFileInfo(const CFileInfo& other) : m_userValue(0), m_attributes(INVALID_FILE_ATTRIBUTES), m_size(0)
{
    ResetSums();
    *this = other;
}

CFileInfo& CFileInfo::operator=(const CFileInfo& other)
{
    m_userValue = other.m_userValue;
    m_path = other.m_path;
    m_attributes = other.m_attributes;
    m_size = other.m_size;
    m_checksum = other.m_checksum;
    m_crc = other.m_crc;
    m_crcPosition = other.m_crcPosition;
    m_checksumPosition = other.m_checksumPosition;
    m_crcFinal = other.m_crcFinal;
    return *this;
}

// Both sums cover the bytes before their position, so sum and position must be reset together. The
// CRC starts with all bits set and is inverted once at the end, which m_crcFinal records.
void CFileInfo::ResetSums()
{
    m_checksum = 0;
    m_crc = 0xFFFFFFFF;
    m_crcPosition = 0;
    m_checksumPosition = 0;
    m_crcFinal = false;
}

BOOL CFileInfo::Create(LPCTSTR path, int userValue)
{
    if (!path || !*path)
        return FALSE;
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW(path, &fd);
    // On failure the entry keeps its former contents.
    if (h == INVALID_HANDLE_VALUE)
        return FALSE;
    FindClose(h);
    CString given(path);
    // The search result holds only the bare name, so the folder part, separator included, is taken
    // from the given path.
    Create(given.Left(LastSeparator(given) + 1), fd, userValue);
    return TRUE;
}

// The folder must be empty or end in a separator, since the name is appended directly.
void CFileInfo::Create(const CString& folder, const WIN32_FIND_DATAW& found, int userValue)
{
    m_path = folder + found.cFileName;
    m_attributes = found.dwFileAttributes;
    // The high half is widened before the shift, as a 32-bit value cannot be shifted by 32. High 1
    // and low 0 give 4294967296.
    m_size = ((ULONGLONG)found.nFileSizeHigh << 32) | found.nFileSizeLow;
    m_userValue = userValue;
    ResetSums();
}

CString CFileInfo::GetFileName() const
{
    return m_path.Mid(LastSeparator(m_path) + 1);
}

CString CFileInfo::GetFileDrive() const
{
    return m_path.Left(DriveLength(m_path));
}

CString CFileInfo::GetFileDir() const
{
    int drive = DriveLength(m_path);
    int sep = LastSeparator(m_path);
    // The result keeps its trailing separator and omits the drive: "C:\a\b.txt" gives "\a\".
    return sep < drive ? CString() : m_path.Mid(drive, sep + 1 - drive);
}

CString CFileInfo::GetFileTitle() const
{
    int start = LastSeparator(m_path) + 1;
    // In "C:x.txt" there is no separator, so the start is moved past the drive and the title is
    // "x".
    if (start < DriveLength(m_path))
        start = DriveLength(m_path);
    return m_path.Mid(start, ExtStart(m_path) - start);
}

CString CFileInfo::GetFileExt() const
{
    return m_path.Mid(ExtStart(m_path));
}

template <typename AddBlock>
void CFileInfo::Continue(ULONGLONG& position, ULONGLONG upTo, volatile LONG* abort, volatile LONGLONG* progress,
                         AddBlock add)
{
    // Rounded up to a multiple of four so the next call resumes on a word boundary: 5 becomes 8.
    // This may pass the end of the file, in which case a read of 0 bytes ends the loop.
    ULONGLONG target = (upTo + 3) & ~3ull;
    if (upTo == 0 || upTo > m_size)
        target = m_size;
    if (position >= target)
        return;
    // A failed open changes neither sum nor position, so a later call can try again from the same
    // place.
    HANDLE h = CreateFileW(m_path, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, NULL);
    if (h == INVALID_HANDLE_VALUE)
        return;
    LARGE_INTEGER li;
    li.QuadPart = (LONGLONG)position;
    if (SetFilePointerEx(h, li, NULL, FILE_BEGIN))
    {
        std::vector<BYTE> buf(kBlock);
        while (position < target && !(abort && *abort))
        {
            ULONGLONG left = target - position;
            DWORD want = left < kBlock ? (DWORD)left : kBlock;
            DWORD got = 0;
            if (!ReadFile(h, buf.data(), want, &got, NULL) || got == 0)
                break;
            add(buf.data(), got);
            // Adds to whatever the counter holds, so one counter can run across several files.
            if (progress)
                InterlockedExchangeAdd64(progress, (LONGLONG)got);
            // Moves only after the block has been added, which keeps sum and position in step when
            // the loop is aborted or a read fails.
            position += got;
        }
    }
    CloseHandle(h);
}

DWORD CFileInfo::GetChecksum(ULONGLONG upTo, BOOL restart, volatile LONG* abort, volatile LONGLONG* progress)
{
    if (restart)
    {
        m_checksum = 0;
        m_checksumPosition = 0;
    }
    // Adds little-endian 4-byte words, wrapping at 32 bits. Bytes 1, 2, 3, 4, 5 give 0x04030201 +
    // 0x05 = 0x04030206.
    Continue(m_checksumPosition, upTo, abort, progress,
             [this](const BYTE* p, DWORD n)
             {
                 DWORD i = 0;
                 for (; i + 4 <= n; i += 4)
                     m_checksum +=
                         (DWORD)p[i] | ((DWORD)p[i + 1] << 8) | ((DWORD)p[i + 2] << 16) | ((DWORD)p[i + 3] << 24);
                 // Collects the last one to three bytes as if padded with zeros; when none remain
                 // it adds 0.
                 DWORD word = 0;
                 for (DWORD k = 0; i + k < n; ++k)
                     word |= (DWORD)p[i + k] << (8 * k);
                 m_checksum += word;
             });
    return m_checksum;
}

DWORD CFileInfo::GetCRC(ULONGLONG upTo, BOOL restart, volatile LONG* abort, volatile LONGLONG* progress)
{
    if (restart)
    {
        m_crc = 0xFFFFFFFF;
        m_crcPosition = 0;
        m_crcFinal = false;
    }
    // Once the final inversion is done, more data would spoil the result, so later calls return
    // the stored CRC unless restart is set.
    if (!m_crcFinal)
    {
        const DWORD* table = CrcTable();
        Continue(m_crcPosition, upTo, abort, progress,
                 [this, table](const BYTE* p, DWORD n)
                 {
                     DWORD c = m_crc;
                     for (DWORD i = 0; i < n; ++i)
                         c = table[(c ^ p[i]) & 0xFF] ^ (c >> 8);
                     m_crc = c;
                 });
        // Until the whole file is read, the return value is the running, uninverted state. An
        // empty file finishes at once with 0; the attribute test keeps an entry that was never
        // filled from being finished.
        if (m_crcPosition >= m_size && m_attributes != INVALID_FILE_ATTRIBUTES)
        {
            m_crc ^= 0xFFFFFFFF;
            m_crcFinal = true;
        }
    }
    return m_crc;
}

// ---------------------------------------------------------------- CFileInfoArray

CFileInfoArray::CFileInfoArray()
{
    SetSize(0, 50);
}

// Expects the array to be sorted by the same mode already. The entry goes before the first one
// that is equal or beyond it: 20 added to 10, 20, 30 ascending lands at index 1. Other modes
// append.
int CFileInfoArray::AddFileInfo(CFileInfo& entry, int sortMode)
{
    INT_PTR n = GetSize();
    INT_PTR at = n;
    if (sortMode >= SizeAscending && sortMode <= PathDescending)
    {
        for (INT_PTR i = 0; i < n; ++i)
        {
            const CFileInfo& e = GetAt(i);
            bool stop = false;
            switch (sortMode)
            {
            case SizeAscending:
                stop = e.GetSize() >= entry.GetSize();
                break;
            case SizeDescending:
                stop = e.GetSize() <= entry.GetSize();
                break;
            case PathAscending:
                stop = wcscmp(e.GetFilePath(), entry.GetFilePath()) >= 0;
                break;
            default:
                stop = wcscmp(e.GetFilePath(), entry.GetFilePath()) <= 0;
                break;
            }
            if (stop)
            {
                at = i;
                break;
            }
        }
    }
    InsertAt(at, entry);
    return (int)at;
}

int CFileInfoArray::AddFile(LPCTSTR path, int sortMode)
{
    CFileInfo entry;
    entry.Create(path, 0);
    return AddFileInfo(entry, sortMode);
}

int CFileInfoArray::AddDir(LPCTSTR folder, LPCTSTR mask, BOOL recurse, int sortMode, BOOL addFolders,
                           volatile LONG* abort, volatile LONG* counter)
{
    if (!folder || !*folder)
        return 0;
    CString dir(folder);
    if (dir[dir.GetLength() - 1] != L'\\' && dir[dir.GetLength() - 1] != L'/')
        dir += L'\\';
    CString pattern(mask && *mask ? mask : L"*");
    int added = 0;
    WIN32_FIND_DATAW fd;
    // An entry made from the match in hand.
    auto addFound = [&]()
    {
        CFileInfo entry;
        entry.Create(dir, fd);
        AddFileInfo(entry, sortMode);
        ++added;
        if (counter)
            InterlockedIncrement(counter);
    };

    // The first pass searches with "*" to reach subfolders whose names do not fit the mask; files
    // wait for the second pass.
    HANDLE h = FindFirstFileW(dir + L"*", &fd);
    if (h != INVALID_HANDLE_VALUE)
    {
        do
        {
            // Following "." or ".." would recurse without end. In a do-while loop, continue still
            // evaluates the condition, so the search moves on.
            if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || wcscmp(fd.cFileName, L".") == 0 ||
                wcscmp(fd.cFileName, L"..") == 0)
                continue;
            // Entries are made from the match in hand: searching each path
            // again lists the whole folder once per entry.
            if (addFolders)
                addFound();
            // Only the returned total is added here, because the nested call has already raised
            // the shared counter for its own entries.
            if (recurse)
                added += AddDir(dir + fd.cFileName + L"\\", pattern, recurse, sortMode, addFolders, abort, counter);
        } while (!(abort && *abort) && FindNextFileW(h, &fd));
        FindClose(h);
    }
    if (abort && *abort)
        return added;

    h = FindFirstFileW(dir + pattern, &fd);
    if (h != INVALID_HANDLE_VALUE)
    {
        do
        {
            // The mask can match folders too, and those were dealt with in the first pass.
            if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                continue;
            addFound();
        } while (!(abort && *abort) && FindNextFileW(h, &fd));
        FindClose(h);
    }
    return added;
}
