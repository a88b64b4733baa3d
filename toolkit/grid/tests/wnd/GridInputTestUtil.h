// Input helpers of the grid input tests: a key held in the input queue's
// state (the grid reads modifiers with the asynchronous key state).
#pragma once

#include <afxwin.h>

#include "paint/tests/PaintTestHarness.h"

class HeldKey
{
public:
    explicit HeldKey(WORD vk) : m_vk(vk) { Send(false); }
    ~HeldKey() { Send(true); }

private:
    void Send(bool up)
    {
        if (m_vk == 0)
            return;
        INPUT in = {};
        in.type = INPUT_KEYBOARD;
        in.ki.wVk = m_vk;
        in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
        ::SendInput(1, &in, sizeof(in));
        // Until the key's state changed: on a busy machine the input can take
        // far longer than a few pumps to arrive.
        for (const DWORD start = ::GetTickCount();
             ((::GetAsyncKeyState(m_vk) & 0x8000) != 0) == up && ::GetTickCount() - start < 10000;)
        {
            PaintTestPump();
            ::Sleep(5);
        }
        PaintTestPump();
    }
    WORD m_vk;
};
