// Registers one of the colour folder's window classes once per process: the
// platform's default window procedure (subclassing takes over), no icon, no
// background brush, no menu.
#pragma once

#include <afxwin.h>

bool ColorRegisterWndClass(LPCTSTR className, UINT classStyle, LPCTSTR cursor);
