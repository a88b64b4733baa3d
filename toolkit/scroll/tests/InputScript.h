// Real mouse input for tests of tracking loops: SendInput moves and
// presses, and a script of steps run one per thread-timer tick while the
// loop under test pumps messages.
#pragma once

#include <afxwin.h>

#include <functional>
#include <vector>

namespace zvscrolltest
{
inline void MouseAt(POINT screen, DWORD flags)
{
    INPUT in = {};
    in.type = INPUT_MOUSE;
    in.mi.dx = (LONG)((screen.x * 65536LL + 32768) / ::GetSystemMetrics(SM_CXSCREEN));
    in.mi.dy = (LONG)((screen.y * 65536LL + 32768) / ::GetSystemMetrics(SM_CYSCREEN));
    in.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | flags;
    ::SendInput(1, &in, sizeof(in));
}

// Steps run one per thread-timer tick while the bar's loop pumps messages;
// the last one releases the button.
inline std::vector<std::function<void()>> g_script;
inline size_t g_next = 0;
inline bool g_done = false;
inline void CALLBACK RunScript(HWND, UINT, UINT_PTR, DWORD)
{
    if (g_next < g_script.size())
        g_script[g_next++]();
    else
        g_done = true;
}

// Presses at `screen`, runs `steps` 120 ms apart, releases at `release`.
inline void Press(POINT screen, std::vector<std::function<void()>> steps, POINT release)
{
    g_script = std::move(steps);
    g_script.push_back([release] { MouseAt(release, MOUSEEVENTF_LEFTUP); });
    g_next = 0;
    g_done = false;
    MouseAt(screen, 0);
    UINT_PTR timer = ::SetTimer(NULL, 0, 120, RunScript);
    MouseAt(screen, MOUSEEVENTF_LEFTDOWN);
    const DWORD start = ::GetTickCount();
    MSG msg;
    while (!g_done && ::GetTickCount() - start < 5000)
    {
        while (::PeekMessage(&msg, NULL, 0, 0, PM_REMOVE))
            ::DispatchMessage(&msg);
        ::Sleep(5);
    }
    ::KillTimer(NULL, timer);
    while (::PeekMessage(&msg, NULL, 0, 0, PM_REMOVE))
        ::DispatchMessage(&msg);
}
// One wheel notch (delta) with the cursor at `screen`.
inline void WheelAt(POINT screen, int delta)
{
    MouseAt(screen, 0);
    INPUT in = {};
    in.type = INPUT_MOUSE;
    in.mi.mouseData = (DWORD)delta;
    in.mi.dwFlags = MOUSEEVENTF_WHEEL;
    ::SendInput(1, &in, sizeof(in));
}

inline void KeyEvent(WORD vk, bool up)
{
    INPUT in = {};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = vk;
    in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    ::SendInput(1, &in, sizeof(in));
}

// Dispatches what is queued for about ms milliseconds.
inline void PumpFor(DWORD ms)
{
    const DWORD start = ::GetTickCount();
    MSG msg;
    do
    {
        while (::PeekMessage(&msg, NULL, 0, 0, PM_REMOVE))
        {
            ::TranslateMessage(&msg);
            ::DispatchMessage(&msg);
        }
        ::Sleep(5);
    } while (::GetTickCount() - start < ms);
}
} // namespace zvscrolltest
