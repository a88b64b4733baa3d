// The walk that finds the container whose picture continues under a window
// (a floating or docked tool bar, or the frame), shared by the looks that
// paint bar-area backgrounds. Internal to toolkit/paint.
#pragma once

#include <windows.h>

class CWnd;

namespace zvpaint
{

struct BarAreaContainer
{
    enum Kind
    {
        kOther,
        kFloatingToolBar,
        kDockedToolBar
    };
    HWND container = NULL;
    Kind kind = kOther;
    bool horizontal = true; // a docked tool bar's orientation
    CWnd* bar = NULL;       // the tool bar of the two tool-bar kinds
};

// False when the walk from `target` upwards ends without a container.
bool FindBarAreaContainer(HWND target, BarAreaContainer& out);

// `container`'s client rectangle in `window`'s client or window coordinates.
RECT BarAreaRect(HWND container, HWND window, bool clientArea);

} // namespace zvpaint
