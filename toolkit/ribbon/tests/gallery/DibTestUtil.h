// A 32-bit top-down memory bitmap for the gallery tests' pixel checks.
#pragma once

#include <afxwin.h>

class Dib
{
public:
    Dib(int cx, int cy) : m_cx(cx)
    {
        BITMAPINFO bi = {};
        bi.bmiHeader = {sizeof(BITMAPINFOHEADER), cx, -cy, 1, 32, BI_RGB};
        m_bitmap = ::CreateDIBSection(NULL, &bi, DIB_RGB_COLORS, (void**)&m_bits, NULL, 0);
        m_dc.CreateCompatibleDC(NULL);
        m_old = m_dc.SelectObject(CBitmap::FromHandle(m_bitmap));
    }
    ~Dib()
    {
        m_dc.SelectObject(m_old);
        ::DeleteObject(m_bitmap);
    }
    CDC& dc() { return m_dc; }
    COLORREF At(int x, int y) const
    {
        const DWORD p = m_bits[y * m_cx + x];
        return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    }

private:
    int m_cx;
    HBITMAP m_bitmap;
    DWORD* m_bits = nullptr;
    CDC m_dc;
    CBitmap* m_old;
};
