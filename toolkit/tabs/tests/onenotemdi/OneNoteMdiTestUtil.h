// Helpers of the OneNote and MDI strip tests: a 32-bit memory bitmap to paint
// into, a colour comparison with tolerance and a pump that waits.
#pragma once

#include <afxwin.h>

#include <cstdlib>

#include "../../../../platform/win/tests/test_util.h"
#include "ToolkitLifetime.h"

struct TestDib
{
    CDC dc;
    HBITMAP bitmap = NULL;
    HGDIOBJ old = NULL;
    DWORD* bits = nullptr;
    int width, height;
    TestDib(int cx, int cy) : width(cx), height(cy)
    {
        BITMAPINFO bi = {};
        bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
        bi.bmiHeader.biWidth = cx;
        bi.bmiHeader.biHeight = -cy;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        bitmap = ::CreateDIBSection(NULL, &bi, DIB_RGB_COLORS, (void**)&bits, NULL, 0);
        dc.CreateCompatibleDC(NULL);
        old = ::SelectObject(dc.GetSafeHdc(), bitmap);
        dc.FillSolidRect(0, 0, cx, cy, RGB(255, 0, 255));
    }
    ~TestDib()
    {
        ::SelectObject(dc.GetSafeHdc(), old);
        ::DeleteObject(bitmap);
    }
    COLORREF At(int x, int y) const
    {
        ::GdiFlush();
        if (x < 0 || y < 0 || x >= width || y >= height)
            return CLR_INVALID;
        const DWORD p = bits[y * width + x];
        return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    }
};

inline bool Near(COLORREF a, COLORREF b, int tolerance)
{
    return std::abs(GetRValue(a) - GetRValue(b)) <= tolerance && std::abs(GetGValue(a) - GetGValue(b)) <= tolerance &&
           std::abs(GetBValue(a) - GetBValue(b)) <= tolerance;
}

// Pumps for ms milliseconds, so that timers fire.
inline void PumpFor(DWORD ms)
{
    const DWORD end = ::GetTickCount() + ms;
    do
    {
        PumpPending();
        ::Sleep(5);
    } while ((LONG)(end - ::GetTickCount()) > 0);
    PumpPending();
}
