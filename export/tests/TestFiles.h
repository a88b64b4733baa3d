// Scratch files of the export tests and the folder the external checks read.
#pragma once

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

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
    // Year, month, day of the week (unused), day, hour, minute, second, millisecond.
    SYSTEMTIME st = {WORD(y), WORD(mo), 0, WORD(d), WORD(h), WORD(mi), WORD(s), WORD(ms)};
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

// The lines of the check files that outside tools read: a name to escape in
// every format, both hemispheres, starts with milliseconds and across a
// year's end. Each has count points from (lon, lat) in steps of (dlon, dlat).
struct CheckLineDef
{
    const wchar_t* name;
    double lon, lat, dlon, dlat;
    int count;
    uint64_t start;
};
inline const std::vector<CheckLineDef>& CheckLines()
{
    static const std::vector<CheckLineDef> lines = {
        {L"Trip <A> & \"B\" </script>", 8.5412345, 47.3712345, 0.00071, 0.00043, 25, Count(2014, 2, 3, 12, 34, 5, 250)},
        {L"Santiago]]>", -70.6512345, -33.4512345, -0.0011, 0.00077, 17, Count(2015, 8, 20, 23, 59, 40, 990)},
        {L"Caf\u00e9 route", 121.5012345, 25.0312345, 0.0003, -0.0002, 9, Count(2016, 12, 31, 23, 59, 58)},
    };
    return lines;
}

} // namespace exptest
