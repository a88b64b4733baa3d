/*
 * Builds paths as text, asks Windows about them, and wraps a few folder, file and stream calls so
 * that a null argument fails quietly. The path class edits its own text in place; its two status
 * tests hand that text to a temporary utFileName_C, which owns a copy of the path. All status and
 * size questions run through one query function. Name and folder parts are cut from the path into
 * a buffer shared per thread, so a caller must copy one answer before asking for the next.
 */
#include "utString.h"

#include <windows.h>
#include <stdlib.h>
#include <string.h>

namespace
{

// The file-status query: refuses null paths and paths of 260 units or more.
bool QueryStatus(const wchar_t* path, WIN32_FILE_ATTRIBUTE_DATA& data)
{
    if (!path || !*path || wcslen(path) >= MAX_PATH)
        return false;
    return GetFileAttributesExW(path, GetFileExInfoStandard, &data) != 0;
}

// The terminator counts too, so the longest answer is 511 units; for anything longer GetName and
// GetFolder return null.
const int kNameBufferUnits = 512;

// GetName and GetFolder answer in this buffer, one per thread.
wchar_t* NameBuffer()
{
    static thread_local wchar_t buffer[kNameBufferUnits];
    return buffer;
}

} // namespace

// ---- utPath_C ----

const wchar_t* utPath_C::AppendFolder(const wchar_t* name)
{
    Append(name);
    AppendChar(L'\\');
    return GetText();
}

const wchar_t* utPath_C::AppendFileName(const wchar_t* name, const wchar_t* suffix, bool check)
{
    Append(name);
    int n = utStrLenW(suffix);
    if (!n)
        return GetText();
    // The comparison is case-sensitive: "map.dat" with the suffix ".dat" compares from unit 7 - 4
    // = 3 and stays, while "map.DAT" becomes "map.DAT.dat".
    if (check && m_length > n && wcscmp(m_buffer + m_length - n, suffix) == 0)
        return GetText();
    Append(suffix);
    return GetText();
}

// Flag 1 takes one trailing backslash off, flag 0 makes sure there is one, and other values change
// nothing. An empty text stays empty, so it never turns into a root path.
void utPath_C::SetTrailingBackslash(int flag)
{
    if (m_length <= 0)
        return;
    bool has = m_buffer[m_length - 1] == L'\\';
    if (flag == 1 && has)
    {
        --m_length;
        m_buffer[m_length] = 0;
        if (!m_length)
            Empty();
    }
    else if (flag == 0 && !has)
        AppendChar(L'\\');
}

bool utPath_C::IsDirectory() const
{
    return utFileName_C(GetText(), L'\\').IsDirectory();
}
bool utPath_C::IsFile() const
{
    return utFileName_C(GetText(), L'\\').IsFile();
}

// ---- utFileName_C ----

utFileName_C::utFileName_C(const wchar_t* path, wchar_t separator) : m_separator(separator), m_path(utStrDupW(path)) {}

utFileName_C::~utFileName_C()
{
    utFree(m_path);
}

bool utFileName_C::IsDirectory() const
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    return QueryStatus(m_path, data) && (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool utFileName_C::IsFile() const
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    return QueryStatus(m_path, data) && !(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

unsigned long utFileName_C::GetFileSize() const
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    // Zero also stands for a folder or a failed query, so it does not prove that an empty file
    // exists.
    if (!QueryStatus(m_path, data) || (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return 0;
    return data.nFileSizeLow;
}

// Index of the first unit after the last separator: 8 for "C:\maps\a.txt", 0 without a separator.
// Only a failed mustExist test gives -1.
int utFileName_C::GetNameIndex(bool mustExist) const
{
    if (mustExist && !IsFile())
        return -1;
    int n = utStrLenW(m_path);
    for (int i = n - 1; i >= 0; --i)
        if (m_path[i] == m_separator)
            return i + 1;
    return 0;
}

const wchar_t* utFileName_C::GetName(bool dropExtension) const
{
    int n = utStrLenW(m_path);
    int start = 0, end = n;
    for (int i = n - 1; i >= 0; --i)
    {
        if (m_path[i] == m_separator)
        {
            start = i + 1;
            break;
        }
        // The scan runs backwards and each further dot lowers the end again, so the name is cut at
        // its first dot: "C:\a.tar.gz" gives "a".
        if (dropExtension && m_path[i] == L'.' && i > 0)
            end = i;
    }
    int count = end - start;
    if (count >= kNameBufferUnits)
        return nullptr;
    wchar_t* out = NameBuffer();
    if (count > 0)
        memcpy(out, m_path + start, size_t(count) * sizeof(wchar_t));
    out[count] = 0;
    return out;
}

// The folder keeps its trailing separator, so a file name can be appended directly. A path without
// a separator and a failed mustExist test both give an empty text.
const wchar_t* utFileName_C::GetFolder(bool mustExist) const
{
    int index = GetNameIndex(mustExist);
    wchar_t* out = NameBuffer();
    if (index < 0)
    {
        out[0] = 0;
        return out;
    }
    if (index >= kNameBufferUnits)
        return nullptr;
    if (index > 0)
        memcpy(out, m_path, size_t(index) * sizeof(wchar_t));
    out[index] = 0;
    return out;
}

// ---- file and stream wrappers ----

bool utCreateDirectory(const wchar_t* path)
{
    return path && CreateDirectoryW(path, nullptr);
}
bool utRemoveDirectory(const wchar_t* path)
{
    return path && RemoveDirectoryW(path);
}
bool utDeleteFile(const wchar_t* path)
{
    return path && DeleteFileW(path);
}

// The caller owns the stream and closes it with utFClose.
FILE* utFOpenW(const wchar_t* path, const wchar_t* mode)
{
    if (!path || !mode)
        return nullptr;
    return _wfopen(path, mode);
}

int utFClose(FILE* stream)
{
    return stream ? fclose(stream) : EOF;
}
wint_t utGetWC(FILE* stream)
{
    return stream ? fgetwc(stream) : WEOF;
}
int utGetC(FILE* stream)
{
    return stream ? fgetc(stream) : EOF;
}
