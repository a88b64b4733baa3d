// Small services the themed controls share.
#pragma once

#include <afxcmn.h>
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

// The tooltip of a control (created inactive on first need), its one tool
// over the control's client area with the text, and its activation. A text
// with "\r" wraps at maxWidth.
void ExtEnsureControlTip(CWnd* control, CToolTipCtrl& tip);
void ExtSetControlTipText(CWnd* control, CToolTipCtrl& tip, LPCTSTR text, bool activate, int maxWidth);
void ExtActivateControlTip(CToolTipCtrl& tip, bool activate);

// A focus rectangle drawn with white text and black background colours.
void ExtDrawItemFocusRect(CDC& dc, const CRect& rect);
