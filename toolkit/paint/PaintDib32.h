// A bottom-up 32-bit DIB section of the given size (top-down for a negative
// height), for the drawing code that works on raw pixels (paint, menus).
#pragma once

#include <windows.h>

namespace zvpaint
{
inline HBITMAP CreateDib32(HDC dc, int width, int height, DWORD** bits)
{
    BITMAPINFO bmi = {};
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = width;
    bmi.bmiHeader.biHeight = height;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    bmi.bmiHeader.biCompression = BI_RGB;
    void* p = NULL;
    HBITMAP h = ::CreateDIBSection(dc, &bmi, DIB_RGB_COLORS, &p, NULL, 0);
    *bits = h != NULL ? (DWORD*)p : NULL;
    return h;
}
} // namespace zvpaint
