// Registers one of the colour folder's window classes once per process: the
// platform's default window procedure (subclassing takes over), no icon, no
// background brush, no menu.
#pragma once

#include <afxwin.h>

bool ColorRegisterWndClass(LPCTSTR className, UINT classStyle, LPCTSTR cursor);

class CExtPaintManager;

// Fills `rect` with the background the window inherits from its themed
// parent (child areas excluded; the theme's bar-area painter, or its
// client-area painter), else with the theme's dialog face colour.
void ColorPaintInheritedBackground(CExtPaintManager* pm, CDC& dc, CWnd* wnd, const CRect& rect,
                                   bool clientPainter = false);
