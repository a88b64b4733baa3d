// Small services the themed controls share.
#pragma once

#include <afxwin.h>

// The control's own font, else its parent's, else the GUI font, else the
// system font.
HFONT ExtControlFont(CWnd* control);

// Repaints the control at once (invalidate and update), when it has a window.
void ExtRedrawNow(CWnd* control);

// Passes a system change (WM_SYSCOLORCHANGE, WM_SETTINGCHANGE,
// WM_DISPLAYCHANGE, WM_THEMECHANGED) to the paint manager holder and the
// command manager; false for any other message.
bool ExtRelaySystemChange(CWnd* control, UINT message, WPARAM wParam, LPARAM lParam);
