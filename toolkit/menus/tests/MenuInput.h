// Synthetic input for the menu tests: keys and mouse events go through the
// input queue with SendInput (the site's thread hooks never see posted
// input), each followed by a short pump.
#pragma once

#include <afxwin.h>
#include <gtest/gtest.h>

#include <vector>

#include "PopupMenuWnd.h"
#include "paint/tests/PaintTestHarness.h"

// Help topics the test application was asked for (main.cpp).
extern std::vector<std::pair<DWORD_PTR, UINT>> g_helpRequests;

namespace
{

// Keys reach the site's thread hook only through the input queue. A key
// with kShift or kCtrl is typed with that key held.
const WORD kShift = 0x100;
const WORD kCtrl = 0x200;

inline void TypeKeys(const std::vector<WORD>& keys)
{
    for (WORD key : keys)
    {
        // One event at a time: the hook reads the modifiers' state as it is now.
        auto send = [&](WORD vk, bool up)
        {
            INPUT i = {};
            i.type = INPUT_KEYBOARD;
            i.ki.wVk = vk;
            i.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
            ::SendInput(1, &i, sizeof(INPUT));
            for (int n = 0; n < 4; ++n)
            {
                PaintTestPump();
                ::Sleep(5);
            }
        };
        if (key & kShift)
            send(VK_SHIFT, false);
        if (key & kCtrl)
            send(VK_CONTROL, false);
        send(key & 0xFF, false);
        send(key & 0xFF, true);
        if (key & kCtrl)
            send(VK_CONTROL, true);
        if (key & kShift)
            send(VK_SHIFT, true);
    }
}

// Mouse input reaches the site's thread hook only through the input queue.
inline void SendMouse(DWORD flags, DWORD data = 0)
{
    INPUT i = {};
    i.type = INPUT_MOUSE;
    i.mi.dwFlags = flags;
    i.mi.mouseData = data;
    ::SendInput(1, &i, sizeof(INPUT));
    for (int n = 0; n < 4; ++n)
    {
        PaintTestPump();
        ::Sleep(5);
    }
}

inline void MoveTo(POINT pt)
{
    ::SetCursorPos(pt.x, pt.y);
    SendMouse(MOUSEEVENTF_MOVE);
}

inline void ClickAt(POINT pt)
{
    MoveTo(pt);
    SendMouse(MOUSEEVENTF_LEFTDOWN);
    SendMouse(MOUSEEVENTF_LEFTUP);
}

inline POINT ItemPoint(CExtPopupMenuWnd* menu, int index)
{
    CRect rc;
    EXPECT_TRUE(menu->GetItemRect(index, &rc));
    menu->ClientToScreen(&rc);
    return rc.CenterPoint();
}

inline POINT PartPoint(CExtPopupMenuWnd* menu, const RECT& part)
{
    CRect rc(part);
    menu->ClientToScreen(&rc);
    return rc.CenterPoint();
}

// Pumps for a while, whatever happens.
inline void PumpFor(int ms)
{
    for (int i = 0; i < ms / 5; ++i)
    {
        PaintTestPump();
        ::Sleep(5);
    }
}

} // namespace
