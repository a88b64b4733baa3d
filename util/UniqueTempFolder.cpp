#include "UniqueTempFolder.h"

CString CreateUniqueTempFolder()
{
    wchar_t temp[4097] = {};
    DWORD n = ::GetTempPathW(4097, temp);
    if (n == 0 || n > 4096)
        return CString();
    // The platform makes an empty file of this name, which stays; the name
    // is only the first candidate.
    wchar_t name[MAX_PATH] = {};
    if (!::GetTempFileNameW(temp, L"HTM", 0, name))
        return CString();
    CString candidate(name);
    for (int i = 1; ::GetFileAttributesW(candidate) != INVALID_FILE_ATTRIBUTES; ++i)
        candidate.Format(L"%s%d", temp, i);
    if (::CreateDirectoryW(candidate, nullptr))
        return candidate;
    return CString(temp);
}

CString CreateNumberedTempFolder(const wchar_t* stem)
{
    wchar_t temp[4097] = {};
    DWORD n = ::GetTempPathW(4097, temp);
    if (n == 0 || n > 4096)
        return CString();
    CString base(temp);
    base += stem ? stem : L"";
    CString candidate = base;
    for (int i = 1; i < 100000; ++i)
    {
        if (::GetFileAttributesW(candidate) == INVALID_FILE_ATTRIBUTES)
        {
            if (::CreateDirectoryW(candidate, nullptr))
                return candidate;
            // Another process may take the name between the check and the
            // creation: try the next one.
            if (::GetLastError() != ERROR_ALREADY_EXISTS)
                return CString();
        }
        candidate.Format(L"%s%d", (LPCWSTR)base, i);
    }
    return CString();
}
