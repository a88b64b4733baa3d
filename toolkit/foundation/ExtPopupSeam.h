// The one narrow way from the foundation to popup menus and tip windows.
// Without an installed double, menus are the toolkit's own popup menus
// (filled from the Win32 menu; the choice is delivered as WM_SYSCOMMAND for
// a system command, else as WM_COMMAND) and tips the shared tip window.
#pragma once

#include <afxwin.h>

class CExtPopupMenuWnd;

// A button's drop-down menu: the first submenu of menu is shown with the
// full track-flag word; the menu keeps clear of exclude (screen) and calls
// paint with cookie to draw what it covers of that area.
struct ExtDropDownTrack_t
{
    HWND owner;
    HMENU menu;
    bool noProfileUpdate;
    UINT flags;
    POINT pt;
    RECT exclude;
    void* cookie;
    void (*paint)(LPVOID cookie, CDC& dc, CExtPopupMenuWnd& menu, const RECT& rcArea, int side);
};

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
    // Shows a drop-down; with the modal and result bits (0x280) it returns
    // after the menu closed and *chosen is the command (0: none). Null in a
    // seam goes to the seam's trackMenu or trackMenuForCommand with the
    // submenu that would be shown.
    bool (*trackDropDown)(const ExtDropDownTrack_t& track, UINT* chosen);
};

// Null restores the platform default.
void ExtSetPopupSeam(const ExtPopupSeam_S* seam);
const ExtPopupSeam_S& ExtGetPopupSeam();
// The platform's seam with another menu track (tests record menus this way).
ExtPopupSeam_S ExtPopupSeamTrackingWith(bool (*trackMenu)(HWND, HMENU, bool, UINT, POINT));
// The installed seam's modal track, else the platform's.
UINT ExtTrackMenuForCommand(HWND owner, HMENU menu, UINT alignFlags, POINT pt);
// The installed seam's drop-down, else the fallback described above.
bool ExtTrackDropDown(const ExtDropDownTrack_t& track, UINT* chosen);
