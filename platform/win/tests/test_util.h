// Helpers of the window-layer tests.
#pragma once

#include <afxwin.h>
#include <afxpriv.h>
#include <gtest/gtest.h>

#include <functional>

// Processes pending messages without blocking.
inline void PumpPending()
{
    MSG msg;
    while (::PeekMessage(&msg, NULL, 0, 0, PM_REMOVE))
    {
        if (msg.message == WM_QUIT)
            continue; // a test's main window may post it; it must not leak into later tests
        if (!AfxGetThread()->PreTranslateMessage(&msg))
        {
            ::TranslateMessage(&msg);
            ::DispatchMessage(&msg);
        }
    }
}

// Whether window a lies above window b in the z-order.
inline bool IsAbove(HWND a, HWND b)
{
    for (HWND h = ::GetWindow(a, GW_HWNDNEXT); h != NULL; h = ::GetWindow(h, GW_HWNDNEXT))
        if (h == b)
            return true;
    return false;
}

// Runs fn from a timer on the current thread once the loop pumps messages.
class CTimerAction
{
public:
    CTimerAction(UINT nDelay, std::function<void()> fn) : m_fn(std::move(fn))
    {
        s_pCurrent = this;
        m_nTimer = ::SetTimer(NULL, 0, nDelay, &Proc);
    }
    ~CTimerAction()
    {
        if (m_nTimer != 0)
            ::KillTimer(NULL, m_nTimer);
        s_pCurrent = NULL;
    }

private:
    static void CALLBACK Proc(HWND, UINT, UINT_PTR id, DWORD)
    {
        ::KillTimer(NULL, id);
        if (s_pCurrent != NULL && s_pCurrent->m_nTimer == id)
        {
            s_pCurrent->m_nTimer = 0;
            s_pCurrent->m_fn();
        }
    }
    std::function<void()> m_fn;
    UINT_PTR m_nTimer;
    static inline CTimerAction* s_pCurrent = NULL;
};

// Calls fn on every tick of a thread timer, also inside modal loops, until
// it answers true.
struct CTickUntil
{
    static inline std::function<bool()> s_fn;
    UINT_PTR m_nTimer;
    explicit CTickUntil(std::function<bool()> fn)
    {
        s_fn = std::move(fn);
        m_nTimer = ::SetTimer(NULL, 0, 30, &Proc);
    }
    ~CTickUntil()
    {
        ::KillTimer(NULL, m_nTimer);
        s_fn = nullptr;
    }

private:
    static void CALLBACK Proc(HWND, UINT, UINT_PTR id, DWORD)
    {
        // A tick inside fn (a nested loop it starts) must not run it again.
        std::function<bool()> fn = std::move(s_fn);
        s_fn = nullptr;
        if (!fn)
            return;
        if (fn())
            ::KillTimer(NULL, id);
        else
            s_fn = std::move(fn);
    }
};

// True once the window's modal loop runs and the window shows. Driving a
// modal window before then acts on a window that is not there yet or is
// still being set up: a loop shows a hidden window only when its queue
// first runs empty.
inline bool InModalLoop(const CWnd& wnd)
{
    return (wnd.m_nFlags & WF_MODALLOOP) != 0 && ::IsWindowVisible(wnd.m_hWnd);
}

// A plain top-level window for tests that need a parent.
inline HWND CreateTestParent()
{
    return ::CreateWindowEx(0, _T("STATIC"), _T("parent"), WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, NULL, NULL,
                            ::GetModuleHandle(NULL), NULL);
}
