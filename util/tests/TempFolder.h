// A fresh folder under the user's temporary path, removed with its contents.
#pragma once

#include <windows.h>
#include <shellapi.h>

#include <string>
#include <vector>

class TempFolder
{
public:
    TempFolder()
    {
        wchar_t tmp[MAX_PATH + 1];
        GetTempPathW(MAX_PATH + 1, tmp);
        // CreateDirectoryW fails for a name that exists, so a success proves the folder is new.
        // The process id keeps parallel runs apart, and the number moves on past names already
        // taken.
        for (unsigned n = GetTickCount();; ++n)
        {
            m_path = std::wstring(tmp) + L"zvutil" + std::to_wstring(GetCurrentProcessId()) + L"_" + std::to_wstring(n);
            if (CreateDirectoryW(m_path.c_str(), NULL))
                break;
        }
    }
    ~TempFolder()
    {
        wchar_t tmp[MAX_PATH + 1];
        GetTempPathW(MAX_PATH + 1, tmp);
        // Windows will not delete a folder that is the current directory, so step out of it first.
        SetCurrentDirectoryW(tmp);
        std::vector<wchar_t> from(m_path.begin(), m_path.end());
        // pFrom is a list of names closed by an extra null, hence two.
        from.push_back(0);
        from.push_back(0);
        SHFILEOPSTRUCTW op = {};
        op.wFunc = FO_DELETE;
        op.pFrom = from.data();
        op.fFlags = FOF_SILENT | FOF_NOCONFIRMATION | FOF_NOERRORUI;
        SHFileOperationW(&op);
    }
    const std::wstring& Path() const { return m_path; }
    std::wstring operator/(const std::wstring& name) const { return m_path + L"\\" + name; }

private:
    std::wstring m_path;
};

inline void WriteFileBytes(const std::wstring& path, const std::string& bytes)
{
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    DWORD put = 0;
    if (!bytes.empty())
        WriteFile(h, bytes.data(), (DWORD)bytes.size(), &put, NULL);
    CloseHandle(h);
}

inline std::string ReadFileBytes(const std::wstring& path)
{
    std::string out;
    // Sharing writes lets this read a file that a test still holds open for writing.
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, NULL);
    // A missing file reads the same as an empty one.
    if (h == INVALID_HANDLE_VALUE)
        return out;
    char buf[4096];
    DWORD got = 0;
    while (ReadFile(h, buf, sizeof buf, &got, NULL) && got)
        out.append(buf, got);
    CloseHandle(h);
    return out;
}

inline bool PathExists(const std::wstring& path)
{
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

inline bool IsFolder(const std::wstring& path)
{
    DWORD a = GetFileAttributesW(path.c_str());
    // INVALID_FILE_ATTRIBUTES has all bits set, so the directory bit alone would report a missing
    // path as a folder.
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}
