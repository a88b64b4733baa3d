// What the grid window's modal loops (cell button, header press, header
// drag) share: the messages that end a loop, left queued for the thread, and
// removing the message a loop handled.
#pragma once

#include <windows.h>

namespace zvgrid
{
// The messages that end every modal loop of the grid, editing included.
inline bool EndsEveryLoop(const MSG& msg)
{
    switch (msg.message)
    {
    case WM_SYSCOLORCHANGE:
    case WM_SETTINGCHANGE:
    case WM_ACTIVATEAPP:
    case WM_CANCELMODE:
    case WM_SYSCOMMAND:
        return true;
    case WM_COMMAND:
        return HIWORD(msg.wParam) == 1 || msg.lParam == 0;
    }
    return false;
}

inline bool EndsTrackingLoop(const MSG& msg, HWND grid)
{
    if (EndsEveryLoop(msg))
        return true;
    switch (msg.message)
    {
    case WM_KILLFOCUS:
        return msg.hwnd == grid;
    case WM_CONTEXTMENU:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
        return true;
    case WM_CAPTURECHANGED:
        return (HWND)msg.lParam != grid;
    }
    if (msg.message >= WM_NCLBUTTONDOWN && msg.message <= WM_NCMBUTTONDBLCLK)
        return true;
    return msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST;
}

// Lets the thread handle one message; false when the queue says quit. The
// filter sees the message first and is true when it took it.
template <class Filter> bool PumpOne(Filter filter)
{
    MSG msg;
    if (!::PeekMessage(&msg, NULL, 0, 0, PM_REMOVE))
        return true;
    if (msg.message == WM_QUIT)
    {
        ::PostQuitMessage((int)msg.wParam);
        return false;
    }
    if (!filter(msg))
    {
        ::TranslateMessage(&msg);
        ::DispatchMessage(&msg);
    }
    return true;
}

inline bool PumpOne()
{
    return PumpOne([](MSG&) { return false; });
}

inline void RemoveMessage(const MSG& msg)
{
    MSG removed;
    ::PeekMessage(&removed, msg.hwnd, msg.message, msg.message, PM_REMOVE);
}
} // namespace zvgrid
