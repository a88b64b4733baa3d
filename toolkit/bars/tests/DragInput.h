// Synthetic input for the drag tests: absolute mouse moves and keys
// through SendInput, and a press followed by steps that run on a thread
// timer, so they also run while a drag loop pumps messages.
#pragma once

#include <afxwin.h>

#include "../../../platform/win/tests/test_util.h"

#include <functional>
#include <vector>

namespace DragInput
{

inline void MouseTo(POINT screen, DWORD flags = 0)
{
    INPUT in = {};
    in.type = INPUT_MOUSE;
    in.mi.dx = (LONG)((screen.x * 65536LL + 32768) / ::GetSystemMetrics(SM_CXSCREEN));
    in.mi.dy = (LONG)((screen.y * 65536LL + 32768) / ::GetSystemMetrics(SM_CYSCREEN));
    in.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | flags;
    ::SendInput(1, &in, sizeof(in));
}

inline void Key(WORD vk, bool bUp)
{
    INPUT in = {};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = vk;
    in.ki.dwFlags = bUp ? KEYEVENTF_KEYUP : 0;
    ::SendInput(1, &in, sizeof(in));
}

// Steps run one per thread-timer tick, also while a drag loop pumps.
inline std::vector<std::function<void()>> g_steps;
inline size_t g_nextStep = 0;
inline void CALLBACK RunStep(HWND, UINT, UINT_PTR, DWORD)
{
    if (g_nextStep < g_steps.size())
        g_steps[g_nextStep++]();
}

// Called by a step whose state has not come yet: it runs again on the next
// tick instead of the following step (the run's time bound still holds).
inline void StayOnStep()
{
    if (g_nextStep > 0)
        --g_nextStep;
}

// Presses the left button at `press`, then runs `steps` 80 ms apart.
inline void PressAndRun(POINT press, std::vector<std::function<void()>> steps)
{
    g_steps = std::move(steps);
    g_nextStep = 0;
    MouseTo(press);
    PumpPending();
    UINT_PTR timer = ::SetTimer(NULL, 0, 80, RunStep);
    MouseTo(press, MOUSEEVENTF_LEFTDOWN);
    const DWORD start = ::GetTickCount();
    while (g_nextStep < g_steps.size() && ::GetTickCount() - start < 30000)
    {
        PumpPending();
        ::Sleep(5);
    }
    ::KillTimer(NULL, timer);
    PumpPending();
}

inline std::function<void()> MoveStep(POINT pt)
{
    return [pt] { MouseTo(pt); };
}
inline std::function<void()> ReleaseStep(POINT pt)
{
    return [pt] { MouseTo(pt, MOUSEEVENTF_LEFTUP); };
}

// The middle of the window's client area on the screen: where a press
// inside a docked panel starts its drag.
inline CPoint ClientMiddle(CWnd* wnd)
{
    CRect rcClient;
    wnd->GetClientRect(&rcClient);
    wnd->ClientToScreen(&rcClient);
    return rcClient.CenterPoint();
}

// Moves from `from` to `to` in four equal steps.
inline void AppendMoves(std::vector<std::function<void()>>& steps, POINT from, POINT to)
{
    for (int k = 1; k <= 4; k++)
        steps.push_back(MoveStep(POINT{from.x + (to.x - from.x) * k / 4, from.y + (to.y - from.y) * k / 4}));
}
inline std::function<void()> EscapeStep()
{
    return []
    {
        Key(VK_ESCAPE, false);
        Key(VK_ESCAPE, true);
    };
}

} // namespace DragInput
using namespace DragInput;
