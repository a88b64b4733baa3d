// Texts of the serial logger dialogs from the string table.
#pragma once

#include <afxwin.h>

// The string in the interface language; empty when the table lacks it.
CString LoadDeviceText(UINT id);
// A missing string keeps the window's template text rather than blanking it.
void SetDeviceText(CWnd* wnd, UINT id);
// The string formatted with the arguments (printf style).
CString FormatDeviceText(UINT id, ...);
