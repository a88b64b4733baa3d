// Small services the themed controls share.
#pragma once

#include <afxwin.h>

// The control's own font, else its parent's, else the GUI font, else the
// system font.
HFONT ExtControlFont(CWnd* control);

// Repaints the control at once (invalidate and update), when it has a window.
void ExtRedrawNow(CWnd* control);

// Passes a WM_SYSCOLORCHANGE, WM_SETTINGCHANGE, WM_DISPLAYCHANGE or
// WM_THEMECHANGED of the window to the paint-manager and command-manager
// holders.
void ExtRelaySystemChange(CWnd* wnd, UINT message, WPARAM wParam, LPARAM lParam);
