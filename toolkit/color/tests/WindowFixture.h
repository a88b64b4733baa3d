// Window tests of the colour folder: message pumping and reading what a
// window paints through WM_PRINTCLIENT into a 32-bit top-down DIB.
#pragma once

#include <afxwin.h>
#include <vector>

inline void PumpWindows()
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
}

// What `wnd` paints into its client area, as RGB colours.
class CClientShot
{
public:
    explicit CClientShot(CWnd& wnd)
    {
        CRect client;
        wnd.GetClientRect(&client);
        m_size = client.Size();
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = m_size.cx;
        info.bmiHeader.biHeight = -m_size.cy;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        void* bits = NULL;
        HDC dc = ::CreateCompatibleDC(NULL);
        HBITMAP dib = ::CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, NULL, 0);
        HGDIOBJ old = ::SelectObject(dc, dib);
        wnd.SendMessage(WM_PRINTCLIENT, (WPARAM)dc, PRF_CLIENT);
        ::GdiFlush();
        const DWORD* p = (const DWORD*)bits;
        m_pixels.assign(p, p + m_size.cx * m_size.cy);
        ::SelectObject(dc, old);
        ::DeleteObject(dib);
        ::DeleteDC(dc);
    }
    COLORREF At(int x, int y) const
    {
        DWORD v = m_pixels[y * m_size.cx + x];
        return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
    }

private:
    CSize m_size;
    std::vector<DWORD> m_pixels;
};

#include <functional>

// Runs `fn` once from a thread timer, which fires inside a modal loop.
class CModalAction
{
public:
    CModalAction(UINT delay, std::function<void()> fn) : m_fn(std::move(fn))
    {
        s_current = this;
        m_timer = ::SetTimer(NULL, 0, delay, &Proc);
    }
    ~CModalAction()
    {
        if (m_timer != 0)
            ::KillTimer(NULL, m_timer);
        s_current = NULL;
    }

private:
    static void CALLBACK Proc(HWND, UINT, UINT_PTR id, DWORD)
    {
        ::KillTimer(NULL, id);
        if (s_current != NULL && s_current->m_timer == id)
        {
            s_current->m_timer = 0;
            s_current->m_fn();
        }
    }
    std::function<void()> m_fn;
    UINT_PTR m_timer;
    static inline CModalAction* s_current = NULL;
};
