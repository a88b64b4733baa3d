// Helpers of the hook tests: a plain window class whose procedure writes
// what it receives into a log, and a message pump.
#pragma once

#include <afxwin.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

// Entries like "wnd:273", "A:273", "postB:273".
typedef std::vector<std::string> HookLog;
HookLog& TestLog();
std::string Entry(const char* who, UINT nMessage);

// Messages the log records (the others are too many to assert on).
extern UINT g_nLoggedMin, g_nLoggedMax;

// A top-level window of the logging class ("HookTestWnd").
HWND CreateLoggingWindow(DWORD dwStyle = WS_OVERLAPPEDWINDOW, int x = 100, int y = 100, int cx = 300, int cy = 200,
                         DWORD dwExStyle = 0);
// The class's window procedure (what a hooked window's saved procedure is).
LRESULT CALLBACK LoggingWndProc(HWND hWnd, UINT nMessage, WPARAM wParam, LPARAM lParam);
// What the logging procedure answers for WM_APP + n.
inline LRESULT OriginalAnswer(UINT nMessage, WPARAM wParam, LPARAM lParam)
{
    return (LRESULT)(nMessage - WM_APP) * 1000 + (LRESULT)wParam * 10 + (LRESULT)lParam;
}
// Called by the logging procedure at WM_NCDESTROY, before it logs it.
extern void (*g_pfnOnOriginalNcDestroy)(HWND);

void PumpPending();
// Pumps for about nMs milliseconds.
void PumpFor(DWORD nMs);
