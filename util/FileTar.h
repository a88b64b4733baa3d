// The library's own archive container: a 520-byte header, a table of
// 780-byte entry records, then the contents of the files back to back.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#pragma pack(push, 1)
struct FileTarHeader
{
    char comment[512]; // 8-bit, zero-terminated
    uint32_t count;    // entry records that follow
    uint32_t magic;    // FileTarMagic
};

struct FileTarEntry
{
    uint32_t offset;   // of the content from the start of the archive
    uint32_t size;     // content bytes, 0 for folders
    wchar_t name[256]; // relative name, UTF-16, zero-terminated
    char comment[256]; // 8-bit, zero-terminated
    uint32_t kind;     // FileTarFolder or FileTarFile
};
#pragma pack(pop)

static_assert(sizeof(wchar_t) == 2, "archive names are UTF-16");
static_assert(sizeof(FileTarHeader) == 520, "archive header is 520 bytes");
static_assert(sizeof(FileTarEntry) == 780, "archive entry record is 780 bytes");

enum : uint32_t
{
    FileTarMagic = 0x01AD8C12,
    FileTarMaxEntries = 1024,
    FileTarFile = 0,
    FileTarFolder = 1,
};

class CFileTar
{
public:
    CFileTar();
    ~CFileTar();

    void SetBaseFolder(const wchar_t* path);
    const wchar_t* GetBaseFolder() const { return m_baseFolder.c_str(); }
    bool SetComment(const char* text);
    const char* GetComment() const { return m_header.comment; }
    int GetCount() const { return (int)m_entries.size(); }

    // 0 on success, 1 on failure.
    int AddFile(const wchar_t* name, const char* comment);
    int AddFolder(const wchar_t* name, const char* comment);
    int Save(const wchar_t* archivePath);

    static int ReadHeader(const wchar_t* archivePath, FileTarHeader& header);
    static int ReadEntry(const wchar_t* archivePath, FileTarEntry& entry, int index);
    static int ExtractEntry(const wchar_t* archivePath, int index, const wchar_t* targetPath);
    static int ExtractAll(const wchar_t* archivePath, const wchar_t* destFolder);

    // True when a stored name stays inside the folder it is extracted to.
    static bool IsSafeEntryName(const wchar_t* name);

private:
    CFileTar(const CFileTar&) = delete;
    CFileTar& operator=(const CFileTar&) = delete;

    int AddEntry(const wchar_t* name, const char* comment, uint32_t size, uint32_t kind);

    FileTarHeader m_header;
    std::vector<FileTarEntry> m_entries;
    std::wstring m_baseFolder;
};
