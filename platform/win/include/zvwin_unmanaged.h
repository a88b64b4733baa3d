// Test programs that show and hide many frames keep their windows unmanaged
// under Wine: without a window manager, hiding a managed top-level window
// waits for a manager that never answers, and the driver moves managed
// windows on its own. Header only; for test entry points.
#pragma once

#include <windows.h>

#include <stdlib.h>

#include <string>

// Wine's display driver reads the setting (keyed by the program's file name)
// when the process starts. Returns true when this process has run the
// program again with the setting in place; *exitCode is then that run's code.
// Returns false when the setting was already there: go on with the tests.
inline bool ZvRerunUnmanagedUnderWine(int* exitCode)
{
    wchar_t path[MAX_PATH] = {};
    ::GetModuleFileNameW(NULL, path, MAX_PATH);
    const wchar_t* name = wcsrchr(path, L'\\') != NULL ? wcsrchr(path, L'\\') + 1 : path;
    std::wstring key = std::wstring(L"Software\\Wine\\AppDefaults\\") + name + L"\\X11 Driver";
    wchar_t value[8] = {};
    DWORD size = sizeof(value);
    if (::RegGetValueW(HKEY_CURRENT_USER, key.c_str(), L"Managed", RRF_RT_REG_SZ, NULL, value, &size) ==
            ERROR_SUCCESS &&
        lstrcmpiW(value, L"N") == 0)
        return false;
    // A run started here never starts another, whatever the registry says.
    if (::GetEnvironmentVariableW(L"ZV_UNMANAGED_RERUN", value, 8) != 0)
        return false;
    HKEY hKey = NULL;
    if (::RegCreateKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, NULL, 0, KEY_SET_VALUE, NULL, &hKey, NULL) !=
        ERROR_SUCCESS)
        return false;
    ::RegSetValueExW(hKey, L"Managed", 0, REG_SZ, (const BYTE*)L"N", 2 * sizeof(wchar_t));
    ::RegCloseKey(hKey);
    ::SetEnvironmentVariableW(L"ZV_UNMANAGED_RERUN", L"1");
    std::wstring cmd = ::GetCommandLineW();
    STARTUPINFOW si = {sizeof(si)};
    PROCESS_INFORMATION pi = {};
    if (!::CreateProcessW(NULL, &cmd[0], NULL, NULL, TRUE, 0, NULL, NULL, &si, &pi))
    {
        *exitCode = 1;
        return true;
    }
    ::WaitForSingleObject(pi.hProcess, INFINITE);
    DWORD code = 1;
    ::GetExitCodeProcess(pi.hProcess, &code);
    ::CloseHandle(pi.hThread);
    ::CloseHandle(pi.hProcess);
    *exitCode = (int)code;
    return true;
}
