/*
 * Walks a folder tree and writes it into a zip archive that the caller has opened; the archive
 * itself is not closed here. AddFolderToZip lists one level, gives each item to AddZipEntry and
 * calls itself for subfolders, with the entry name so far as the new prefix. AddZipEntry opens an
 * entry, copies the file in blocks and closes the entry before the next one starts.
 */
#include "ZipFolder.h"

#include <windows.h>

#include <string>
#include <vector>

#include "FileInfo.h"

namespace
{

std::string Utf8(const CString& s)
{
    // Passing the length keeps the terminator out of the count, so the result holds just the
    // name's bytes; an empty name gives 0 and skips the second call.
    int n = ::WideCharToMultiByte(CP_UTF8, 0, s, s.GetLength(), nullptr, 0, nullptr, nullptr);
    std::string out(size_t(n), '\0');
    if (n > 0)
        ::WideCharToMultiByte(CP_UTF8, 0, s, s.GetLength(), &out[0], n, nullptr, nullptr);
    return out;
}

CString WithTrailingBackslash(LPCWSTR path)
{
    CString p(path);
    if (p.IsEmpty() || p[p.GetLength() - 1] != L'\\')
        p += L'\\';
    return p;
}

// Zip entry time from the file's last write time, in local time.
void EntryTime(const CFileInfo& entry, zip_fileinfo& info)
{
    SYSTEMTIME st = {};
    WIN32_FILE_ATTRIBUTE_DATA data;
    FILETIME local;
    // Each call needs the result of the one before. A failure, or a year before 1980 where zip
    // dates begin, falls back to 1 January 1980.
    if (::GetFileAttributesExW(entry.GetFilePath(), GetFileExInfoStandard, &data) &&
        ::FileTimeToLocalFileTime(&data.ftLastWriteTime, &local) && ::FileTimeToSystemTime(&local, &st) &&
        st.wYear >= 1980)
    {
        info.tmz_date.tm_year = st.wYear;
        // minizip counts months from 0, so March, 3 in SYSTEMTIME, becomes 2.
        info.tmz_date.tm_mon = st.wMonth - 1;
        info.tmz_date.tm_mday = st.wDay;
        info.tmz_date.tm_hour = st.wHour;
        info.tmz_date.tm_min = st.wMinute;
        info.tmz_date.tm_sec = st.wSecond;
    }
    else
    {
        info.tmz_date.tm_year = 1980;
        info.tmz_date.tm_mday = 1;
    }
    info.external_fa = entry.GetAttributes() & 0xFF;
}

const uLong kZipUtf8Names = 1 << 11;

bool AddZipEntry(zipFile archive, const std::string& name, const CFileInfo& entry, bool folder)
{
    zip_fileinfo info = {};
    EntryTime(entry, info);
    // 0xFFFFFFFF in a 32-bit size field is the zip64 marker, so files from 4,294,967,295 bytes up
    // need the zip64 form.
    int zip64 = !folder && entry.GetSize() >= 0xFFFFFFFFull;
    if (zipOpenNewFileInZip4_64(archive, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, folder ? 0 : Z_DEFLATED,
                                folder ? 0 : Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY,
                                nullptr, 0, 0, kZipUtf8Names, zip64) != ZIP_OK)
        return false;
    bool ok = true;
    if (!folder)
    {
        HANDLE h =
            ::CreateFileW(entry.GetFilePath(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        ok = h != INVALID_HANDLE_VALUE;
        std::vector<char> buf(1 << 16);
        DWORD got = 0;
        while (ok && ::ReadFile(h, buf.data(), DWORD(buf.size()), &got, nullptr) && got)
            ok = zipWriteInFileInZip(archive, buf.data(), got) == ZIP_OK;
        if (h != INVALID_HANDLE_VALUE)
            ::CloseHandle(h);
    }
    // The close comes before the test of ok so that the entry is ended even when the file could
    // not be opened or written.
    return zipCloseFileInZip(archive) == ZIP_OK && ok;
}

} // namespace

bool AddFolderToZip(zipFile archive, LPCWSTR folder, LPCWSTR prefix, int depth)
{
    if (!archive || !folder || !*folder)
        return false;
    CFileInfoArray entries;
    entries.AddDir(WithTrailingBackslash(folder), L"*", FALSE, CFileInfoArray::PathAscending, TRUE);
    bool ok = true;
    for (INT_PTR i = 0; i < entries.GetSize(); ++i)
    {
        const CFileInfo& entry = entries[i];
        CString file = entry.GetFileName();
        CString name = (prefix && *prefix) ? CString(prefix) + L"/" + file : file;
        if (entry.GetAttributes() & FILE_ATTRIBUTE_DIRECTORY)
        {
            // Depth grows by one per level, so a caller starting at 1 skips the folder directly
            // below its root.
            if (depth == 1 && entry.GetFileTitle().CompareNoCase(L"image") == 0)
                continue;
            // The call stands left of "&& ok" so that an earlier failure does not keep later
            // entries from being added.
            ok = AddZipEntry(archive, Utf8(name) + "/", entry, true) && ok;
            ok = AddFolderToZip(archive, WithTrailingBackslash(entry.GetFilePath()), name, depth + 1) && ok;
        }
        else
        {
            ok = AddZipEntry(archive, Utf8(name), entry, false) && ok;
        }
    }
    return ok;
}
