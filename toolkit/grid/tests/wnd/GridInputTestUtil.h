// Input helpers of the grid input tests: a key held in the state the
// toolkit's input handlers read.
#pragma once

#include <afxwin.h>

#include "foundation/ExtKeyState.h"
#include "paint/tests/PaintTestHarness.h"

class HeldKey
{
public:
    explicit HeldKey(WORD vk) : m_vk(vk)
    {
        if (m_vk == 0)
            return;
        Held()[m_vk]++;
        zvtk::g_keyStateReader = &IsHeld;
    }
    ~HeldKey()
    {
        if (m_vk == 0)
            return;
        Held()[m_vk]--;
        PaintTestPump();
    }

private:
    static int* Held()
    {
        static int held[256];
        return held;
    }
    // Keys not held here (the mouse buttons among them) read as they are.
    static bool IsHeld(int key)
    {
        if (key >= 0 && key < 256 && Held()[key] > 0)
            return true;
        return (::GetAsyncKeyState(key) & 0x8000) != 0;
    }
    WORD m_vk;
};
