// Test support of the tests that run their own program as a child: a
// scratch folder removed with all it holds, and the child started with TMP
// and TEMP (where the trace log goes) pointed at a folder of the test's.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

// Deletes dir (which ends in a backslash) and everything below it.
inline void RemoveTree(const std::wstring& dir)
{
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW((dir + L"*").c_str(), &fd);
    if (h != INVALID_HANDLE_VALUE)
    {
        do
        {
            std::wstring name = fd.cFileName;
            if (name == L"." || name == L"..")
                continue;
            if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveTree(dir + name + L"\\");
            else
                DeleteFileW((dir + name).c_str());
        } while (FindNextFileW(h, &fd));
        FindClose(h);
    }
    RemoveDirectoryW(dir.c_str());
}

// This program as a child with the arguments, in this environment but for
// TMP and TEMP, which name temp, and the variables dropped (by their
// "NAME=" prefix); extra ones ("NAME=value") are added. The process handle,
// or null when the child did not start.
inline HANDLE StartSelf(const std::wstring& args, const std::wstring& temp,
                        const std::vector<std::wstring>& extra = std::vector<std::wstring>(),
                        const std::vector<std::wstring>& dropped = std::vector<std::wstring>())
{
    wchar_t exe[MAX_PATH];
    GetModuleFileNameW(nullptr, exe, MAX_PATH);
    std::wstring cmd = L"\"" + std::wstring(exe) + L"\" " + args;

    std::vector<std::wstring> drop = {L"TMP=", L"TEMP="};
    drop.insert(drop.end(), dropped.begin(), dropped.end());
    std::vector<wchar_t> env;
    wchar_t* block = GetEnvironmentStringsW();
    for (const wchar_t* p = block; *p; p += wcslen(p) + 1)
    {
        bool keep = true;
        for (const std::wstring& d : drop)
            keep = keep && _wcsnicmp(p, d.c_str(), d.size()) != 0;
        if (keep)
            env.insert(env.end(), p, p + wcslen(p) + 1);
    }
    FreeEnvironmentStringsW(block);
    std::vector<std::wstring> vars = {L"TMP=" + temp, L"TEMP=" + temp};
    vars.insert(vars.end(), extra.begin(), extra.end());
    for (const std::wstring& var : vars)
        env.insert(env.end(), var.c_str(), var.c_str() + var.size() + 1);
    env.push_back(0);

    STARTUPINFOW si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    std::vector<wchar_t> line(cmd.begin(), cmd.end());
    line.push_back(0);
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, CREATE_UNICODE_ENVIRONMENT, env.data(), nullptr,
                        &si, &pi))
        return nullptr;
    CloseHandle(pi.hThread);
    return pi.hProcess;
}

// The child's exit code once it ends, within two minutes, the handle then
// closed; 1000 without a child, 1001 when it did not end in time.
inline DWORD FinishChild(HANDLE process)
{
    if (!process)
        return 1000;
    DWORD code = 1001;
    if (WaitForSingleObject(process, 120000) == WAIT_OBJECT_0)
        GetExitCodeProcess(process, &code);
    CloseHandle(process);
    return code;
}
