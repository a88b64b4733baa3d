#include "UniqueTempFolder.h"

CString CreateUniqueTempFolder()
{
    wchar_t temp[MAX_PATH + 1] = {};
    DWORD n = ::GetTempPathW(MAX_PATH + 1, temp);
    if (n == 0 || n > MAX_PATH)
        return CString();
    CString base(temp);
    if (base.Right(1) != L"\\")
        base += L'\\';
    for (int i = 1; i < 100000; ++i)
    {
        CString candidate;
        candidate.Format(L"%s%d", (LPCWSTR)base, i);
        if (::GetFileAttributesW(candidate) != INVALID_FILE_ATTRIBUTES)
            continue;
        if (::CreateDirectoryW(candidate, nullptr))
            return candidate;
        // Another process may take the same number between the check and
        // the creation: try the next one.
        if (::GetLastError() != ERROR_ALREADY_EXISTS)
            return CString();
    }
    return CString();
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
