// Shared by the combo cell tests: an image list of 16 x 16 images, each
// filled with one colour, so that a drawn icon can be told by its pixels.
#pragma once

#include <afxwin.h>
#include <commctrl.h>

#include <initializer_list>

inline HIMAGELIST MakeColourImages(std::initializer_list<COLORREF> colours)
{
    HIMAGELIST images = ImageList_Create(16, 16, ILC_COLOR32, (int)colours.size(), 0);
    HDC screen = ::GetDC(NULL);
    for (COLORREF colour : colours)
    {
        HBITMAP bitmap = ::CreateCompatibleBitmap(screen, 16, 16);
        HDC dc = ::CreateCompatibleDC(screen);
        HGDIOBJ old = ::SelectObject(dc, bitmap);
        RECT rc = {0, 0, 16, 16};
        HBRUSH brush = ::CreateSolidBrush(colour);
        ::FillRect(dc, &rc, brush);
        ::DeleteObject(brush);
        ::SelectObject(dc, old);
        ::DeleteDC(dc);
        ImageList_Add(images, bitmap, NULL);
        ::DeleteObject(bitmap);
    }
    ::ReleaseDC(NULL, screen);
    return images;
}
