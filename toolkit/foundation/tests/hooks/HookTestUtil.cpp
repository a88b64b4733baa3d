/*
 * Gives the hook tests a window whose procedure logs the messages between g_nLoggedMin and
 * g_nLoggedMax, and the pumps that deliver them. Tests set the range, cause input, pump, then read
 * TestLog. WM_NCDESTROY is logged whatever the range.
 */
#include "HookTestUtil.h"

#include "../../../paint/tests/PaintTestHarness.h"

UINT g_nLoggedMin = WM_APP, g_nLoggedMax = WM_APP + 100;
void (*g_pfnOnOriginalNcDestroy)(HWND) = NULL;

HookLog& TestLog()
{
    // Allocated once and never deleted, so the log can still be used while static objects are
    // destroyed at exit.
    static HookLog* p = new HookLog;
    return *p;
}

std::string Entry(const char* who, UINT nMessage)
{
    return std::string(who) + ":" + std::to_string(nMessage);
}

LRESULT CALLBACK LoggingWndProc(HWND hWnd, UINT nMessage, WPARAM wParam, LPARAM lParam)
{
    if (nMessage == WM_NCDESTROY)
    {
        if (g_pfnOnOriginalNcDestroy != NULL)
            g_pfnOnOriginalNcDestroy(hWnd);
        TestLog().push_back(Entry("wnd", nMessage));
    }
    else if (nMessage >= g_nLoggedMin && nMessage <= g_nLoggedMax)
        TestLog().push_back(Entry("wnd", nMessage));
    // These messages get a computed answer that shows their arguments came through: WM_APP + 8
    // with 3 and 4 gives 8 * 1000 + 3 * 10 + 4 = 8034.
    if (nMessage >= WM_APP && nMessage < WM_APP + 100)
        return OriginalAnswer(nMessage, wParam, lParam);
    return ::DefWindowProc(hWnd, nMessage, wParam, lParam);
}

HWND CreateLoggingWindow(DWORD dwStyle, int x, int y, int cx, int cy, DWORD dwExStyle)
{
    static ATOM s_atom = 0;
    // The class is registered on the first call only; later windows share it.
    if (s_atom == 0)
    {
        WNDCLASSEX wc = {sizeof(wc)};
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = &LoggingWndProc;
        wc.hInstance = ::GetModuleHandle(NULL);
        wc.hCursor = ::LoadCursor(NULL, IDC_ARROW);
        wc.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
        wc.lpszClassName = _T("HookTestWnd");
        s_atom = ::RegisterClassEx(&wc);
    }
    return ::CreateWindowEx(dwExStyle, _T("HookTestWnd"), _T("hook test"), dwStyle, x, y, cx, cy, NULL, NULL,
                            ::GetModuleHandle(NULL), NULL);
}

// Without the thread's PreTranslateMessage: the hooks alone see the messages.
void PumpPending()
{
    PaintTestPump();
}

void PumpFor(DWORD nMs)
{
    const DWORD nStart = ::GetTickCount();
    // The body runs before the time is checked, so even 0 milliseconds pumps.
    do
    {
        PumpPending();
        ::MsgWaitForMultipleObjects(0, NULL, FALSE, 10, QS_ALLINPUT);
    } while (::GetTickCount() - nStart < nMs);
    PumpPending();
}
