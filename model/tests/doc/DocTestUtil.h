// A fresh folder under the temporary folder for one test, removed with
// everything in it at the end.
#pragma once

#include <windows.h>

#include <afx.h>

#include "FileOp.h"
#include "ProjectMgr.h"

class TempDir
{
public:
    TempDir()
    {
        wchar_t temp[MAX_PATH + 1] = {};
        GetTempPathW(MAX_PATH + 1, temp);
        static int s_counter = 0;
        // CreateDirectoryW fails when the name exists, so the loop moves on to the next number.
        // Process 1234 tries zvdoc1234_1, then zvdoc1234_2; the process ID keeps parallel runs
        // apart.
        for (;;)
        {
            m_path.Format(L"%szvdoc%lu_%d", temp, GetCurrentProcessId(), ++s_counter);
            if (CreateDirectoryW(m_path, nullptr))
                break;
        }
    }
    ~TempDir() { FileOpDeleteFolder(m_path, TRUE); }
    // A copy would remove the same folder a second time, and while the other object still uses it.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const CString& Path() const { return m_path; }
    CString Sub(LPCWSTR name) const { return CombinePath(m_path, name, false); }

private:
    CString m_path;
};

// Replaces an existing file. The text is written up to its terminating zero, without the zero
// itself.
inline bool WriteFileText(LPCWSTR path, const char* text)
{
    HANDLE h = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    DWORD n = 0;
    BOOL ok = WriteFile(h, text, (DWORD)strlen(text), &n, nullptr);
    CloseHandle(h);
    return ok != FALSE;
}

// Holds a file open without sharing, as another running copy would.
class ExclusiveFile
{
public:
    // OPEN_ALWAYS creates a missing file and keeps the content of an existing one. Check IsOpen,
    // since the constructor reports no failure.
    explicit ExclusiveFile(LPCWSTR path)
        : m_h(CreateFileW(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, 0, nullptr))
    {
    }
    ~ExclusiveFile()
    {
        if (m_h != INVALID_HANDLE_VALUE)
            CloseHandle(m_h);
    }
    bool IsOpen() const { return m_h != INVALID_HANDLE_VALUE; }

private:
    HANDLE m_h;
};
