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

namespace childprocess
{

// What CreateProcessW is given and gives back, owned by whichever of the
// caller and the starting thread lets go of it last.
struct StartCall
{
    std::vector<wchar_t> line;
    std::vector<wchar_t> env;
    PROCESS_INFORMATION pi = {};
    DWORD error = 0;
    LONG owners = 2;
};

inline void Release(StartCall* call)
{
    if (InterlockedDecrement(&call->owners) != 0)
        return;
    if (call->pi.hProcess) // the caller gave up on a start that came back later
    {
        TerminateProcess(call->pi.hProcess, 1002);
        CloseHandle(call->pi.hProcess);
    }
    delete call;
}

inline DWORD WINAPI Start(void* arg)
{
    StartCall* call = static_cast<StartCall*>(arg);
    STARTUPINFOW si = {};
    si.cb = sizeof si;
    if (CreateProcessW(nullptr, call->line.data(), nullptr, nullptr, FALSE, CREATE_UNICODE_ENVIRONMENT,
                       call->env.data(), nullptr, &si, &call->pi))
        CloseHandle(call->pi.hThread);
    else
        call->error = GetLastError();
    Release(call);
    return 0;
}

} // namespace childprocess

// This program as a child with the arguments, in this environment but for
// TMP and TEMP, which name temp, and the variables dropped (by their
// "NAME=" prefix); extra ones ("NAME=value") are added. The process handle,
// or null when the child did not start (the reason in GetLastError:
// ERROR_TIMEOUT when the start had not come back within two minutes).
inline HANDLE StartSelf(const std::wstring& args, const std::wstring& temp,
                        const std::vector<std::wstring>& extra = std::vector<std::wstring>(),
                        const std::vector<std::wstring>& dropped = std::vector<std::wstring>())
{
    wchar_t exe[MAX_PATH];
    GetModuleFileNameW(nullptr, exe, MAX_PATH);
    std::wstring cmd = L"\"" + std::wstring(exe) + L"\" " + args;

    std::vector<std::wstring> drop = {L"TMP=", L"TEMP="};
    drop.insert(drop.end(), dropped.begin(), dropped.end());
    childprocess::StartCall* call = new childprocess::StartCall;
    std::vector<wchar_t>& env = call->env;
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
    call->line.assign(cmd.begin(), cmd.end());
    call->line.push_back(0);

    // Under Wine, CreateProcessW waits without a bound for the child to come
    // up: on a thread of its own, a start that never returns fails the test
    // in two minutes instead of holding the whole program to its time-out.
    HANDLE thread = CreateThread(nullptr, 0, childprocess::Start, call, 0, nullptr);
    if (!thread)
    {
        const DWORD error = GetLastError();
        delete call;
        SetLastError(error);
        return nullptr;
    }
    const bool returned = WaitForSingleObject(thread, 120000) == WAIT_OBJECT_0;
    CloseHandle(thread);
    if (!returned)
    {
        childprocess::Release(call);
        SetLastError(ERROR_TIMEOUT);
        return nullptr;
    }
    HANDLE process = call->pi.hProcess;
    const DWORD error = call->error;
    call->pi.hProcess = nullptr;
    childprocess::Release(call);
    SetLastError(error);
    return process;
}

// The child's exit code once it ends, within two minutes, the handle then
// closed; 1000 without a child, 1001 when it did not end in time (it is then
// ended, so that it holds neither the test's output nor its files).
inline DWORD FinishChild(HANDLE process)
{
    if (!process)
        return 1000;
    DWORD code = 1001;
    if (WaitForSingleObject(process, 120000) == WAIT_OBJECT_0)
        GetExitCodeProcess(process, &code);
    else
        TerminateProcess(process, 1001);
    CloseHandle(process);
    return code;
}
