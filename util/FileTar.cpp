/*
 * Packs files and folders into one archive and unpacks them again. The Add methods collect records
 * in memory under names relative to the base folder; Save opens the files by those names again, so
 * the base folder has to stay the same in between. Save lays out the offsets, then writes header,
 * record table and contents in that order. The reading functions work from an archive path alone
 * and share no state with an instance. ReadEntry, ExtractEntry and ExtractAll go through
 * OpenArchive and ReadRecord, and ExtractRecord writes a single target.
 */
#include "FileTar.h"

#include <cstring>
#include <cwchar>

namespace
{

const DWORD kChunk = 8092;
const uint64_t kTableStart = sizeof(FileTarHeader);

// Sole owner of a Win32 file handle, with INVALID_HANDLE_VALUE for "none". Copying is disabled
// because two owners would close the same handle twice; moving empties the source, which lets
// handles live in a vector and be returned from functions.
class Handle
{
public:
    explicit Handle(HANDLE h = INVALID_HANDLE_VALUE) : m_h(h) {}
    ~Handle() { Close(); }
    Handle(Handle&& o) noexcept : m_h(o.m_h) { o.m_h = INVALID_HANDLE_VALUE; }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    void Close()
    {
        if (m_h != INVALID_HANDLE_VALUE)
            CloseHandle(m_h);
        m_h = INVALID_HANDLE_VALUE;
    }
    bool Valid() const { return m_h != INVALID_HANDLE_VALUE; }
    HANDLE Get() const { return m_h; }

private:
    HANDLE m_h;
};

// Sharing for reading only means that nobody else can write to or delete the file while the handle
// is open. Save relies on this between measuring and copying.
HANDLE OpenForReading(const std::wstring& path)
{
    return CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                       nullptr);
}

// ReadFile succeeds with fewer bytes at the end of a file, so the count is compared too and a
// short read is a failure.
bool ReadExact(HANDLE h, void* buf, DWORD n)
{
    DWORD got = 0;
    return ReadFile(h, buf, n, &got, nullptr) && got == n;
}

bool WriteExact(HANDLE h, const void* buf, DWORD n)
{
    DWORD put = 0;
    return WriteFile(h, buf, n, &put, nullptr) && put == n;
}

bool SeekTo(HANDLE h, uint64_t pos)
{
    LARGE_INTEGER li;
    li.QuadPart = (LONGLONG)pos;
    return SetFilePointerEx(h, li, nullptr, FILE_BEGIN) != 0;
}

// Copies n bytes from the current position of one file to another.
bool CopyBytes(HANDLE from, HANDLE to, uint64_t n)
{
    std::vector<char> buf(kChunk);
    while (n > 0)
    {
        // For n = 20000 the blocks are 8092, 8092 and 3816 bytes.
        DWORD want = n > kChunk ? kChunk : (DWORD)n;
        if (!ReadExact(from, buf.data(), want) || !WriteExact(to, buf.data(), want))
            return false;
        n -= want;
    }
    return true;
}

// Header of an archive that can be trusted for its entry count.
bool ReadValidHeader(HANDLE h, FileTarHeader& header)
{
    memset(&header, 0, sizeof header);
    if (!SeekTo(h, 0) || !ReadExact(h, &header, sizeof header))
        return false;
    // The field comes from the file and may lack its terminator, so the last byte is forced to 0.
    header.comment[sizeof header.comment - 1] = 0;
    return header.magic == FileTarMagic && header.count <= FileTarMaxEntries;
}

// The archive open for reading with its header read and checked; an
// invalid handle when the path is null or the file is no archive.
Handle OpenArchive(const wchar_t* path, FileTarHeader& header)
{
    if (!path)
        return Handle();
    Handle f(OpenForReading(path));
    if (f.Valid() && !ReadValidHeader(f.Get(), header))
        f.Close();
    return f;
}

// Indexes start at 1: record 3 lies at 520 + 2 * 780 = 2080. On failure the entry is left zeroed,
// so no half-read record reaches the caller.
bool ReadRecord(HANDLE h, const FileTarHeader& header, int index, FileTarEntry& entry)
{
    memset(&entry, 0, sizeof entry);
    if (index < 1 || (uint32_t)index > header.count)
        return false;
    uint64_t pos = kTableStart + (uint64_t)(index - 1) * sizeof(FileTarEntry);
    if (!SeekTo(h, pos) || !ReadExact(h, &entry, sizeof entry))
    {
        memset(&entry, 0, sizeof entry);
        return false;
    }
    entry.name[255] = 0;
    entry.comment[255] = 0;
    return true;
}

// Writes one record to target and returns 0 or 1. Any kind other than FileTarFolder is handled as
// a file. Parent folders are not created, so they must exist already.
int ExtractRecord(HANDLE archive, const FileTarEntry& entry, const wchar_t* target)
{
    if (!target || !*target)
        return 1;
    if (entry.kind == FileTarFolder)
    {
        SECURITY_ATTRIBUTES sa = {sizeof sa, nullptr, TRUE};
        if (CreateDirectoryW(target, &sa))
            return 0;
        // CreateDirectoryW also fails when the folder is there already; that case counts as
        // success, but a plain file of that name does not.
        DWORD attr = GetFileAttributesW(target);
        return (attr != INVALID_FILE_ATTRIBUTES && (attr & FILE_ATTRIBUTE_DIRECTORY)) ? 0 : 1;
    }

    LARGE_INTEGER len;
    if (!GetFileSizeEx(archive, &len))
        return 1;
    // The sum is taken in 64 bits, as two 32-bit fields could wrap round and pass the test.
    // Checking before the target is created leaves an existing file untouched when the record
    // points past the end of the archive.
    if ((uint64_t)entry.offset + entry.size > (uint64_t)len.QuadPart)
        return 1;
    if (!SeekTo(archive, entry.offset))
        return 1;
    Handle out(CreateFileW(target, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!out.Valid())
        return 1;
    if (!CopyBytes(archive, out.Get(), entry.size))
    {
        // The handle was opened without sharing, so the file cannot be deleted until it is closed.
        out.Close();
        DeleteFileW(target);
        return 1;
    }
    return 0;
}

} // namespace

CFileTar::CFileTar()
{
    memset(&m_header, 0, sizeof m_header);
    m_header.magic = FileTarMagic;
}

CFileTar::~CFileTar() {}

// Entry names are appended directly to the base folder, hence the closing backslash. Until this is
// called the base is empty and names are opened as given.
void CFileTar::SetBaseFolder(const wchar_t* path)
{
    m_baseFolder = path ? path : L"";
    if (m_baseFolder.empty() || m_baseFolder.back() != L'\\')
        m_baseFolder += L'\\';
}

bool CFileTar::SetComment(const char* text)
{
    if (!text)
        text = "";
    size_t n = strlen(text);
    // At most 511 bytes fit beside the terminator; a longer text is refused and the old comment
    // stays.
    if (n >= sizeof m_header.comment)
        return false;
    // Clearing the whole field keeps the rest of an earlier, longer comment out of the saved
    // header.
    memset(m_header.comment, 0, sizeof m_header.comment);
    memcpy(m_header.comment, text, n);
    return true;
}

// Appends a record whose offset stays 0 until Save works it out. The record is zeroed first, which
// terminates both strings and gives the unused bytes a fixed value in the archive.
int CFileTar::AddEntry(const wchar_t* name, const char* comment, uint32_t size, uint32_t kind)
{
    if (m_entries.size() >= FileTarMaxEntries || !name)
        return 1;
    if (!comment)
        comment = "";
    FileTarEntry e;
    memset(&e, 0, sizeof e);
    // Longer names or comments would not fit their fields.
    size_t nameLen = wcslen(name), commentLen = strlen(comment);
    if (nameLen == 0 || nameLen >= 256 || commentLen >= 256)
        return 1;
    wmemcpy(e.name, name, nameLen);
    memcpy(e.comment, comment, commentLen);
    e.size = size;
    e.kind = kind;
    m_entries.push_back(e);
    m_header.count = (uint32_t)m_entries.size();
    return 0;
}

int CFileTar::AddFile(const wchar_t* name, const char* comment)
{
    // AddEntry makes these tests too, but the name is needed here before that, to build the path.
    if (m_entries.size() >= FileTarMaxEntries || !name)
        return 1;
    Handle f(OpenForReading(m_baseFolder + name));
    if (!f.Valid())
        return 1;
    LARGE_INTEGER size;
    // The record stores the size in 32 bits, so larger files are refused.
    if (!GetFileSizeEx(f.Get(), &size) || (uint64_t)size.QuadPart > 0xFFFFFFFFull)
        return 1;
    return AddEntry(name, comment, (uint32_t)size.QuadPart, FileTarFile);
}

int CFileTar::AddFolder(const wchar_t* name, const char* comment)
{
    return AddEntry(name, comment, 0, FileTarFolder);
}

// Works on a copy of the records, so a failure leaves the entries of the object as they were.
// Nothing is created at archivePath until the inputs are open and the layout fits in 32 bits.
int CFileTar::Save(const wchar_t* archivePath)
{
    if (!archivePath || !*archivePath)
        return 1;

    // Every file must be readable before anything is written, or the offsets
    // of the records would not match the contents.
    std::vector<FileTarEntry> records = m_entries;
    std::vector<Handle> inputs;
    inputs.reserve(records.size());
    // Contents begin behind the table: with two entries at 520 + 2 * 780 = 2080. If the first file
    // has 100 bytes, the second starts at 2180.
    uint64_t offset = kTableStart + (uint64_t)records.size() * sizeof(FileTarEntry);
    for (FileTarEntry& e : records)
    {
        e.offset = (uint32_t)offset;
        if (e.kind == FileTarFolder)
        {
            e.size = 0;
            // The empty handle keeps inputs parallel to records, so that one index serves both in
            // the copy loop.
            inputs.emplace_back();
            continue;
        }
        // The handles stay open until Save returns, so the sizes taken here still hold when the
        // contents are copied.
        inputs.emplace_back(OpenForReading(m_baseFolder + e.name));
        LARGE_INTEGER size;
        if (!inputs.back().Valid() || !GetFileSizeEx(inputs.back().Get(), &size))
            return 1;
        // Take the size as it is now: the file may have changed since AddFile.
        e.size = (uint32_t)size.QuadPart;
        if ((uint64_t)size.QuadPart > 0xFFFFFFFFull || offset > 0xFFFFFFFFull)
            return 1;
        offset += e.size;
    }
    // Catches a last file that ends beyond the range, which the test inside the loop sees only
    // when another file follows.
    if (offset > 0xFFFFFFFFull)
        return 1;

    Handle out(CreateFileW(archivePath, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!out.Valid())
        return 1;
    FileTarHeader header = m_header;
    header.count = (uint32_t)records.size();
    header.magic = FileTarMagic;
    bool ok = WriteExact(out.Get(), &header, sizeof header);
    for (size_t i = 0; ok && i < records.size(); ++i)
        ok = WriteExact(out.Get(), &records[i], sizeof records[i]);
    for (size_t i = 0; ok && i < records.size(); ++i)
    {
        if (records[i].kind != FileTarFolder)
            ok = CopyBytes(inputs[i].Get(), out.Get(), records[i].size);
    }
    if (!ok)
    {
        out.Close();
        DeleteFileW(archivePath);
        return 1;
    }
    // Offsets and fresh sizes are taken over only once the archive is complete.
    for (size_t i = 0; i < records.size(); ++i)
        m_entries[i] = records[i];
    m_header.count = header.count;
    return 0;
}

// Hands back the first 520 bytes with the comment terminated; magic and count are returned as
// read, without the tests of ReadValidHeader. On failure the header is all zeros.
int CFileTar::ReadHeader(const wchar_t* archivePath, FileTarHeader& header)
{
    memset(&header, 0, sizeof header);
    if (!archivePath)
        return 1;
    Handle f(OpenForReading(archivePath));
    if (!f.Valid() || !ReadExact(f.Get(), &header, sizeof header))
    {
        memset(&header, 0, sizeof header);
        return 1;
    }
    header.comment[sizeof header.comment - 1] = 0;
    return 0;
}

int CFileTar::ReadEntry(const wchar_t* archivePath, FileTarEntry& entry, int index)
{
    memset(&entry, 0, sizeof entry);
    FileTarHeader header;
    Handle f(OpenArchive(archivePath, header));
    if (!f.Valid())
        return 1;
    return ReadRecord(f.Get(), header, index, entry) ? 0 : 1;
}

// The target path comes wholly from the caller; the name stored in the record plays no part.
int CFileTar::ExtractEntry(const wchar_t* archivePath, int index, const wchar_t* targetPath)
{
    FileTarHeader header;
    FileTarEntry entry;
    Handle f(OpenArchive(archivePath, header));
    if (!f.Valid() || !ReadRecord(f.Get(), header, index, entry))
        return 1;
    return ExtractRecord(f.Get(), entry, targetPath);
}

bool CFileTar::IsSafeEntryName(const wchar_t* name)
{
    if (!name || !*name || name[0] == L'\\' || name[0] == L'/')
        return false;
    for (const wchar_t* p = name; *p; ++p)
    {
        // Refusing the colon rules out drive letters and stream names; the other characters are
        // not valid in Windows file names.
        if (*p < 0x20 || wcschr(L":*?\"<>|", *p))
            return false;
    }
    // Every component must name something below the folder: no empty
    // components and none made of dots and blanks only (such as "..").
    const wchar_t* start = name;
    for (const wchar_t* p = name;; ++p)
    {
        if (*p == 0 || *p == L'\\' || *p == L'/')
        {
            bool trailing = (*p != 0 && p[1] == 0);
            if (p == start)
                return false;
            bool onlyDots = true;
            for (const wchar_t* q = start; q < p; ++q)
            {
                if (*q != L'.' && *q != L' ')
                    onlyDots = false;
            }
            if (onlyDots)
                return false;
            if (*p == 0 || trailing)
                break;
            start = p + 1;
        }
    }
    return true;
}

// Extracts in table order, so a folder's record has to come before the files inside it unless the
// folder exists already. A refused name or a failed extraction makes the result 1, but the
// remaining entries are still tried. An empty destFolder makes the names relative to the current
// directory.
int CFileTar::ExtractAll(const wchar_t* archivePath, const wchar_t* destFolder)
{
    FileTarHeader header;
    Handle f(OpenArchive(archivePath, header));
    if (!f.Valid())
        return 1;
    std::wstring dest = destFolder ? destFolder : L"";
    if (!dest.empty() && dest.back() != L'\\' && dest.back() != L'/')
        dest += L'\\';
    int result = 0;
    for (uint32_t i = 1; i <= header.count; ++i)
    {
        FileTarEntry entry;
        // A record that cannot be read ends the loop, unlike the failures below.
        if (!ReadRecord(f.Get(), header, (int)i, entry))
        {
            result = 1;
            break;
        }
        if (!IsSafeEntryName(entry.name))
        {
            result = 1;
            continue;
        }
        if (ExtractRecord(f.Get(), entry, (dest + entry.name).c_str()) != 0)
            result = 1;
    }
    return result;
}
