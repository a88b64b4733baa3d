// Helpers shared by the tests: a scratch folder and raw file bytes.
#pragma once
#include <afx.h>
#include <string>

// A fresh folder under the temp folder, removed with its files at the end.
class TempDir
{
public:
    TempDir()
    {
        TCHAR base[MAX_PATH];
        GetTempPath(MAX_PATH, base);
        // The counter keeps folders apart when several are made by one process in the same tick.
        // GetTempPath() ends its result with a backslash, so the format adds none.
        m_path.Format(L"%szvmfc_%lu_%lu", base, GetCurrentProcessId(), GetTickCount() + s_n++);
        CreateDirectory(m_path, NULL);
    }
    ~TempDir()
    {
        WIN32_FIND_DATA fd;
        HANDLE h = FindFirstFile(m_path + L"\\*", &fd);
        if (h != INVALID_HANDLE_VALUE)
        {
            // DeleteFile() simply fails on the "." and ".." entries. Only plain files are removed,
            // so tests must not create subfolders.
            do
                DeleteFile(m_path + L"\\" + fd.cFileName);
            while (FindNextFile(h, &fd));
            // The open search would keep the folder from being removed.
            FindClose(h);
        }
        RemoveDirectory(m_path);
    }
    CString File(LPCTSTR name) const { return m_path + L"\\" + name; }

private:
    CString m_path;
    static inline unsigned s_n = 0;
};

inline std::string ReadBytes(LPCTSTR path)
{
    std::string out;
    HANDLE h = CreateFile(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_EXISTING, 0, NULL);
    // A file that cannot be opened gives the same empty result as an empty file.
    if (h == INVALID_HANDLE_VALUE)
        return out;
    char buf[4096];
    DWORD n;
    while (ReadFile(h, buf, sizeof buf, &n, NULL) && n > 0)
        out.append(buf, n);
    CloseHandle(h);
    return out;
}

inline void WriteBytes(LPCTSTR path, const std::string& bytes)
{
    // Replaces an existing file.
    HANDLE h = CreateFile(path, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    DWORD n;
    WriteFile(h, bytes.data(), (DWORD)bytes.size(), &n, NULL);
    CloseHandle(h);
}
