// The 16 x 16 icon of the tool-bar benches: a 32-bit gradient.
#pragma once

#include "paint/ExtCmdIcon.h"

inline CExtCmdIcon MakeBenchIcon()
{
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = 16;
    // A negative height makes the bitmap top-down, so index 0 is the top left pixel.
    info.bmiHeader.biHeight = -16;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = NULL;
    HBITMAP bitmap = ::CreateDIBSection(NULL, &info, DIB_RGB_COLORS, &bits, NULL, 0);
    // The OR keeps alpha at 0xFF for all 256 pixels. Pixel 1 is 0xFF010203; at higher indexes the
    // low bytes carry into their neighbours.
    for (int i = 0; i < 256; i++)
        static_cast<DWORD*>(bits)[i] = 0xFF000000 | (DWORD)(i * 0x010203);
    CExtCmdIcon icon;
    icon.AssignFromHBITMAP(bitmap);
    return icon;
}
