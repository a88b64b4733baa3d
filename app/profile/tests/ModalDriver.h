// Driving modal dialogs from inside their own loops in GUI tests: a pump
// with a condition, a thread timer that runs steps inside modal loops, and
// the search for a visible dialog of this thread by its texts.
#pragma once

#include <afxwin.h>

#include <functional>

// Pumps the thread's messages until the condition holds (bounded).
inline bool PumpUntil(const std::function<bool()>& condition, DWORD timeoutMs = 10000)
{
    DWORD start = ::GetTickCount();
    for (;;)
    {
        MSG msg;
        while (::PeekMessage(&msg, NULL, 0, 0, PM_REMOVE))
        {
            if (msg.message == WM_QUIT)
                continue;
            if (!AfxGetThread()->PreTranslateMessage(&msg))
            {
                ::TranslateMessage(&msg);
                ::DispatchMessage(&msg);
            }
        }
        if (condition())
            return true;
        if (::GetTickCount() - start > timeoutMs)
            return false;
        ::Sleep(5);
    }
}

// Runs step on a thread timer every 30 ms, also inside modal loops, until
// it answers true or it has made no progress for 15 s.
class CModalDriver
{
public:
    explicit CModalDriver(std::function<bool()> step) : m_step(std::move(step))
    {
        s_current = this;
        m_start = ::GetTickCount();
        m_timer = ::SetTimer(NULL, 0, 30, &Proc);
    }
    ~CModalDriver()
    {
        if (m_timer != 0)
            ::KillTimer(NULL, m_timer);
        s_current = nullptr;
    }
    bool Done() const { return m_done; }
    // A step of a longer script is done: the time without progress counts
    // afresh, so a long script on a loaded machine is not cut off midway.
    void Progress() { m_start = ::GetTickCount(); }

private:
    static void CALLBACK Proc(HWND, UINT, UINT_PTR id, DWORD)
    {
        CModalDriver* self = s_current;
        if (self == nullptr || self->m_timer != id || self->m_busy)
            return;
        self->m_busy = true;
        bool stop = self->m_step() || ::GetTickCount() - self->m_start > 15000;
        self->m_busy = false;
        if (stop)
        {
            self->m_done = true;
            ::KillTimer(NULL, id);
            self->m_timer = 0;
        }
    }
    std::function<bool()> m_step;
    UINT_PTR m_timer = 0;
    DWORD m_start = 0;
    bool m_busy = false;
    bool m_done = false;
    static inline CModalDriver* s_current = nullptr;
};

// The visible dialog-class top-level window of this thread that is not
// `except`, whose title or any child's text contains `text` (any when empty).
inline HWND FindThreadDialog(const wchar_t* text, HWND except = NULL)
{
    struct Search
    {
        const wchar_t* text;
        HWND except;
        HWND found;
    } s = {text, except, NULL};
    ::EnumThreadWindows(
        ::GetCurrentThreadId(),
        [](HWND h, LPARAM lp) -> BOOL
        {
            Search* s = (Search*)lp;
            wchar_t cls[32] = {};
            ::GetClassNameW(h, cls, 32);
            if (h == s->except || !::IsWindowVisible(h) || wcscmp(cls, L"#32770") != 0)
                return TRUE;
            bool match = s->text == nullptr || !*s->text;
            for (HWND c = h; !match && c != NULL; c = c == h ? ::GetWindow(h, GW_CHILD) : ::GetWindow(c, GW_HWNDNEXT))
            {
                wchar_t t[512] = {};
                ::GetWindowTextW(c, t, 512);
                match = wcsstr(t, s->text) != nullptr;
            }
            if (match)
                s->found = h;
            return s->found == NULL;
        },
        (LPARAM)&s);
    return s.found;
}
