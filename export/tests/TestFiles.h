// Scratch files of the export tests and the folder the external checks read.
#pragma once

#include <windows.h>

#include <cstdio>
#include <string>

namespace exptest
{

// Wine hands out the same process ids run after run, and the temporary
// folder outlives the run: the start of this run tells the folders apart.
inline unsigned long long RunStamp()
{
    static const unsigned long long stamp = GetTickCount64();
    return stamp;
}

// A fresh folder under the system temporary folder.
inline std::wstring TempFolder(const wchar_t* name)
{
    wchar_t base[MAX_PATH];
    GetTempPathW(MAX_PATH, base);
    std::wstring folder = std::wstring(base) + L"zvexport_" + name + L"_" + std::to_wstring(GetCurrentProcessId()) +
                          L"_" + std::to_wstring(RunStamp());
    CreateDirectoryW(folder.c_str(), nullptr);
    return folder + L"\\";
}

inline std::string ReadBytes(const std::wstring& path)
{
    std::string bytes;
    FILE* f = _wfopen(path.c_str(), L"rb");
    if (!f)
        return bytes;
    char buffer[65536];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, f)) > 0)
        bytes.append(buffer, n);
    fclose(f);
    return bytes;
}

inline bool Exists(const std::wstring& path)
{
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

inline bool StartsWith(const std::string& s, const std::string& prefix)
{
    return s.compare(0, prefix.size(), prefix) == 0;
}

inline bool EndsWith(const std::string& s, const std::string& suffix)
{
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

inline bool Contains(const std::string& s, const std::string& part)
{
    return s.find(part) != std::string::npos;
}

// utTime_C count of a UTC date and time.
inline uint64_t Count(int y, int mo, int d, int h, int mi, int s, int ms = 0)
{
    SYSTEMTIME st = {};
    st.wYear = WORD(y);
    st.wMonth = WORD(mo);
    st.wDay = WORD(d);
    st.wHour = WORD(h);
    st.wMinute = WORD(mi);
    st.wSecond = WORD(s);
    st.wMilliseconds = WORD(ms);
    FILETIME ft;
    SystemTimeToFileTime(&st, &ft);
    return (uint64_t(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
}

// The folder the external checkers read, from the build (empty when unset).
inline std::wstring CheckFolder()
{
    wchar_t buffer[1024];
    DWORD n = GetEnvironmentVariableW(L"ZV_EXPORT_CHECK_DIR", buffer, 1024);
    if (!n || n >= 1024)
        return std::wstring();
    std::wstring folder(buffer, n);
    CreateDirectoryW(folder.c_str(), nullptr);
    if (folder.back() != L'\\' && folder.back() != L'/')
        folder += L'\\';
    return folder;
}

} // namespace exptest
