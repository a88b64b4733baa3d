// The font a themed control draws its text with.
#pragma once

#include <afxwin.h>

// The control's own font, else its parent's, else the GUI font, else the
// system font.
HFONT ExtControlFont(CWnd* control);
