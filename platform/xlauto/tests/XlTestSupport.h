// Shared by the tests that drive the test spreadsheet server: finding its
// DLL, and handing a written workbook with what was sent to it to the
// independent reader on the host (check_xlsx.py), which the CTest check runs
// with ZV_XLSX_CHECK_DIR set.
#pragma once

#include <windows.h>

#include <string>
#include <utility>
#include <vector>

#include "../../testutil/ZvTempFolder.h"

namespace xltest
{

inline std::wstring EnvText(const wchar_t* name)
{
    wchar_t buf[1024] = {};
    DWORD n = GetEnvironmentVariableW(name, buf, 1024);
    return n && n < 1024 ? std::wstring(buf) : std::wstring();
}

// ZV_XLAUTO_DLL, else the build's place for it relative to the test's own
// folder (e.g. L"..\\platform\\xlauto\\zvxlauto.dll").
inline std::wstring FindServerDll(const wchar_t* relativeToExe)
{
    std::wstring env = EnvText(L"ZV_XLAUTO_DLL");
    if (!env.empty())
        return env;
    wchar_t exe[MAX_PATH + 1] = {};
    GetModuleFileNameW(nullptr, exe, MAX_PATH);
    std::wstring dir(exe);
    dir.erase(dir.find_last_of(L"\\/") + 1);
    wchar_t full[MAX_PATH + 1] = {};
    GetFullPathNameW((dir + relativeToExe).c_str(), MAX_PATH + 1, full, nullptr);
    return full;
}

inline std::string Utf8(const std::wstring& s)
{
    if (s.empty())
        return std::string();
    int n = WideCharToMultiByte(CP_UTF8, 0, s.data(), int(s.size()), nullptr, 0, nullptr, nullptr);
    std::string out(size_t(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, s.data(), int(s.size()), &out[0], n, nullptr, nullptr);
    return out;
}

inline std::string JsonText(const std::wstring& s)
{
    std::string out = "\"";
    for (char ch : Utf8(s))
    {
        unsigned char c = (unsigned char)ch;
        if (c == '"' || c == '\\')
        {
            out += '\\';
            out += ch;
        }
        else if (c < 0x20)
        {
            char buf[8];
            wsprintfA(buf, "\\u%04x", c);
            out += buf;
        }
        else
        {
            out += ch;
        }
    }
    return out + "\"";
}

// What a workbook should hold: its sheets in order with their names, and the
// raw texts sent to each cell, in sending order (a later one wins).
struct Expectation
{
    struct Sheet
    {
        std::wstring name;
        std::vector<std::pair<std::pair<int, int>, std::wstring>> cells;
        bool fitted = false; // its used columns must have widths
    };
    std::vector<Sheet> sheets;

    std::string Json() const
    {
        std::string j = "{\"sheets\": [";
        for (size_t i = 0; i < sheets.size(); ++i)
        {
            j += (i ? ", " : "") + std::string("{\"name\": ") + JsonText(sheets[i].name) + ", \"cells\": [";
            for (size_t k = 0; k < sheets[i].cells.size(); ++k)
            {
                const auto& c = sheets[i].cells[k];
                j += (k ? ", [" : "[") + std::to_string(c.first.first) + ", " + std::to_string(c.first.second) + ", " +
                     JsonText(c.second) + "]";
            }
            j += std::string("], \"fitted\": ") + (sheets[i].fitted ? "true" : "false") + "}";
        }
        return j + "]}";
    }
};

// With ZV_XLSX_CHECK_DIR set, copies the workbook there as <name>.xlsx and
// writes <name>.expect.json beside it. True when there is nothing to do.
inline bool HandToReader(const std::wstring& workbook, const Expectation& expect, const wchar_t* name)
{
    std::wstring dir = EnvText(L"ZV_XLSX_CHECK_DIR");
    if (dir.empty())
        return true;
    std::wstring base = dir + L"\\" + name;
    if (!CopyFileW(workbook.c_str(), (base + L".xlsx").c_str(), FALSE))
        return false;
    std::string json = expect.Json();
    HANDLE h = CreateFileW((base + L".expect.json").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    DWORD put = 0;
    BOOL ok = WriteFile(h, json.data(), DWORD(json.size()), &put, nullptr);
    CloseHandle(h);
    return ok && put == json.size();
}

// A fresh empty folder under the temporary folder, removed with its files.
class TempFolder : public ZvTempFolder
{
public:
    TempFolder() : ZvTempFolder(L"zvxl") {}
};

inline bool FileExists(const std::wstring& path)
{
    DWORD a = GetFileAttributesW(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

inline std::string ReadText(const std::wstring& path)
{
    std::string text;
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return text;
    char buf[4096];
    DWORD got = 0;
    while (ReadFile(h, buf, sizeof buf, &got, nullptr) && got)
        text.append(buf, got);
    CloseHandle(h);
    return text;
}

} // namespace xltest
