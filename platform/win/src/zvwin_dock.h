// Internal helpers shared by the docking layer's source files.
#pragma once

#include "zvwin_impl.h"

#include <afxext.h>

namespace zvwin
{

// Posted to a floating frame whose dock bar lost a bar while that bar was
// being destroyed: the frame closes itself when nothing is left in it.
UINT DockFrameCheckMessage();

// Placeholder id of a bar: its control id when it fits the placeholder
// range (1..0xFFFF), else 0 (such a bar leaves no placeholder).
UINT PlaceHolderId(const CControlBar* pBar);

// Whether p names a live window object of that handle (the object may have
// deleted itself in a call that destroyed windows).
inline bool IsLiveWindowObject(HWND hWnd, const CWnd* p)
{
    return hWnd != NULL && ::IsWindow(hWnd) && CWnd::FromHandlePermanent(hWnd) == p;
}

} // namespace zvwin
