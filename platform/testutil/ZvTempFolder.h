// Test support of the platform's libraries: a fresh empty folder under the
// temporary folder, removed with its files (not sub-folders) at the end.
#pragma once

#include <windows.h>

#include <string>

class ZvTempFolder
{
public:
    // prefix tells the tests' folders apart ("zvimg"); the process and a
    // counter tell the folders of one test program apart.
    explicit ZvTempFolder(const wchar_t* prefix)
    {
        wchar_t temp[MAX_PATH + 1] = {};
        GetTempPathW(MAX_PATH + 1, temp);
        static int s_n = 0;
        do
        {
            m_path =
                std::wstring(temp) + prefix + std::to_wstring(GetCurrentProcessId()) + L"_" + std::to_wstring(++s_n);
        } while (!CreateDirectoryW(m_path.c_str(), nullptr));
    }
    ~ZvTempFolder()
    {
        WIN32_FIND_DATAW fd;
        HANDLE h = FindFirstFileW((m_path + L"\\*").c_str(), &fd);
        if (h != INVALID_HANDLE_VALUE)
        {
            do
            {
                DeleteFileW((m_path + L"\\" + fd.cFileName).c_str());
            } while (FindNextFileW(h, &fd));
            FindClose(h);
        }
        RemoveDirectoryW(m_path.c_str());
    }
    ZvTempFolder(const ZvTempFolder&) = delete;
    ZvTempFolder& operator=(const ZvTempFolder&) = delete;
    const std::wstring& Path() const { return m_path; }
    std::wstring File(const wchar_t* name) const { return m_path + L"\\" + name; }

private:
    std::wstring m_path;
};
