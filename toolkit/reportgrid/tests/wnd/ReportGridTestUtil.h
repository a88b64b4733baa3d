// Shared by the report grid window tests: a catcher of message boxes.
#pragma once

#include <afxwin.h>

#include <string>
#include <vector>

// Records the text of every message box and closes it.
struct BoxCatcher
{
    static std::vector<std::wstring>& Texts()
    {
        static std::vector<std::wstring> texts;
        return texts;
    }
    static BOOL CALLBACK Child(HWND hWnd, LPARAM)
    {
        wchar_t cls[32] = {}, text[256] = {};
        ::GetClassNameW(hWnd, cls, 32);
        ::GetWindowTextW(hWnd, text, 256);
        if (_wcsicmp(cls, L"Static") == 0 && text[0])
            Texts().push_back(text);
        return TRUE;
    }
    static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam)
    {
        if (code == HCBT_ACTIVATE)
        {
            HWND hWnd = (HWND)wParam;
            ::EnumChildWindows(hWnd, Child, 0);
            ::PostMessage(hWnd, WM_COMMAND, IDOK, 0);
        }
        return ::CallNextHookEx(NULL, code, wParam, lParam);
    }
    HHOOK hook;
    BoxCatcher() : hook(::SetWindowsHookEx(WH_CBT, Hook, NULL, ::GetCurrentThreadId())) { Texts().clear(); }
    ~BoxCatcher() { ::UnhookWindowsHookEx(hook); }
};
