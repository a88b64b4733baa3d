// Shared by the dialog tests: pumping the queue as a dialog's thread does
// or plainly, a child's place in its parent, and running a sheet modally
// around a test body.
#pragma once

#include <afxwin.h>

#include <functional>

class CExtResizablePropertySheet;

// Dispatches what is queued, through the thread's PreTranslateMessage, in
// three rounds 20 ms apart (timers and posted follow-ups get their turn).
inline void PumpDialogs()
{
    for (int round = 0; round < 3; ++round)
    {
        MSG msg;
        while (::PeekMessage(&msg, NULL, 0, 0, PM_REMOVE))
        {
            if (!AfxGetThread()->PreTranslateMessage(&msg))
            {
                ::TranslateMessage(&msg);
                ::DispatchMessage(&msg);
            }
        }
        ::Sleep(20);
    }
}
// Dispatches what is queued now, without the thread's PreTranslateMessage.
inline void PumpQueued()
{
    MSG msg;
    while (::PeekMessage(&msg, NULL, 0, 0, PM_REMOVE))
    {
        ::TranslateMessage(&msg);
        ::DispatchMessage(&msg);
    }
}

// The child's window rectangle in the parent's client coordinates.
inline CRect ChildRect(HWND parent, HWND child)
{
    CRect rc;
    ::GetWindowRect(child, &rc);
    ::MapWindowPoints(NULL, parent, (LPPOINT)&rc, 2);
    return rc;
}

// Runs body inside the sheet's modal loop once its delayed set-up is done,
// then cancels the sheet.
void RunSheet(CExtResizablePropertySheet& sheet, const std::function<void(CExtResizablePropertySheet&)>& body);
