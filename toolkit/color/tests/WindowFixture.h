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
