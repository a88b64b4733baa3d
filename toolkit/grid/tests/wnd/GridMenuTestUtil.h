// Shared by the grid tests that open popup menus: menus that show at once,
// without animation or fading, over a plain paint manager, and back.
#pragma once

#include <vector>

#include "menus/PopupMenuWnd.h"
#include "paint/PaintManager.h"

// Each key pressed and released, for one SendInput.
inline std::vector<INPUT> KeyPresses(const std::vector<WORD>& keys)
{
    std::vector<INPUT> input;
    for (WORD vk : keys)
        for (DWORD flags : {0UL, (DWORD)KEYEVENTF_KEYUP})
        {
            INPUT one = {};
            one.type = INPUT_KEYBOARD;
            one.ki.wVk = vk;
            one.ki.dwFlags = flags;
            input.push_back(one);
        }
    return input;
}

inline void BeginQuickMenus()
{
    CExtPopupBaseWnd::g_dTimeScale = 0.02;
    CExtPopupMenuWnd::g_nMenuAnimationType = CExtPopupBaseWnd::atNone;
    CExtPopupMenuWnd::g_nFadeOutStepCount = 0;
    g_PaintManagerHolder.InstallPaintManager(new CExtPaintManager);
}

inline void EndQuickMenus()
{
    g_PaintManagerHolder.InstallPaintManager(NULL);
    CExtPopupBaseWnd::g_dTimeScale = 1.0;
    CExtPopupMenuWnd::g_nFadeOutStepCount = 8;
}
