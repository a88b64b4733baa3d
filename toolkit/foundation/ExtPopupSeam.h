// The one narrow way from the foundation to popup menus and tip windows.
// Without an installed double, menus are the toolkit's own popup menus
// (filled from the Win32 menu; the choice is delivered as WM_SYSCOMMAND for
// a system command, else as WM_COMMAND) and tips the shared tip window.
#pragma once

#include <afxwin.h>

struct ExtPopupSeam_S
{
    // Tracks the menu for owner at pt with the popup menu's alignment codes
    // (3: right-to-left, 4: left-to-right; 0x40: first item selected);
    // true when the menu was shown.
    bool (*trackMenu)(HWND owner, HMENU menu, bool systemMenu, UINT alignFlags, POINT pt);
    bool (*isMenuTracking)();
    void (*cancelMenuTracking)();
    // A tip with text for the area (screen coordinates) of owner; "\r"
    // in the text asks for a multi-line tip.
    void (*showTip)(HWND owner, LPCTSTR text, const RECT& area);
    void (*hideTip)(HWND owner);
    // Tracks modally and returns the chosen command id (0: none) instead of
    // delivering it; null in a seam falls back to the platform's menu.
    UINT (*trackMenuForCommand)(HWND owner, HMENU menu, UINT alignFlags, POINT pt);
};

// Null restores the platform default.
void ExtSetPopupSeam(const ExtPopupSeam_S* seam);
const ExtPopupSeam_S& ExtGetPopupSeam();
// The installed seam's modal track, else the platform's.
UINT ExtTrackMenuForCommand(HWND owner, HMENU menu, UINT alignFlags, POINT pt);
