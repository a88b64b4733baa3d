// The automation objects of the test spreadsheet server: Application,
// Workbooks, Workbook, Sheets, Worksheet and Range, reached only through
// IDispatch (by name or by the spreadsheet program's own dispatch ids).
#pragma once

#include <windows.h>

#include <oaidl.h>

// Live objects and server locks, for DllCanUnloadNow.
extern volatile LONG g_xlObjects;
extern volatile LONG g_xlLocks;

// A new Application object with one reference.
IDispatch* CreateXlApplication();
