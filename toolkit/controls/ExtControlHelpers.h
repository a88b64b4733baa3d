// Small services the themed controls share.
#pragma once

#include <afxwin.h>

// The control's own font, else its parent's, else the GUI font, else the
// system font.
HFONT ExtControlFont(CWnd* control);

// Repaints the control at once (invalidate and update), when it has a window.
void ExtRedrawNow(CWnd* control);
