// Internal to the CExtBitmap sources: the layout of a DIB block and small
// helpers shared by the storage, BMP and GDI files.
#pragma once

#include "ExtBitmap.h"

namespace zvbmp
{

// Block layout: five DWORDs (red, green, blue, alpha masks, flags) padded to
// 32 bytes, the 40-byte header, the colour table, then rows on a 16-byte boundary.
const size_t kPrefixSize = 32;

inline size_t Align16(size_t n)
{
    return (n + 15) & ~(size_t)15;
}

inline DWORD* Prefix(const BYTE* block)
{
    return (DWORD*)block;
}

inline BITMAPINFOHEADER* Header(const BYTE* block)
{
    return (BITMAPINFOHEADER*)(block + kPrefixSize);
}

inline RGBQUAD* Table(const BYTE* block)
{
    return (RGBQUAD*)(block + kPrefixSize + sizeof(BITMAPINFOHEADER));
}

inline size_t BitsOffset(int bpp)
{
    return Align16(kPrefixSize + sizeof(BITMAPINFOHEADER) + 4 * (size_t)CExtBitmap::GetColorTableSize(bpp));
}

inline bool Is565(const BYTE* block)
{
    const DWORD* p = Prefix(block);
    return p[0] == 0xF800 && p[1] == 0x07E0 && p[2] == 0x001F;
}

inline HBITMAP Create32Section(HDC hDC, int width, int height, void** bits, bool topDown = false)
{
    BITMAPINFO bmi = {};
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = width;
    bmi.bmiHeader.biHeight = topDown ? -height : height;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    bmi.bmiHeader.biCompression = BI_RGB;
    void* p = NULL;
    HBITMAP h = ::CreateDIBSection(hDC, &bmi, DIB_RGB_COLORS, &p, NULL, 0);
    if (bits != NULL)
        *bits = h != NULL ? p : NULL;
    return h;
}

inline bool ValidRect(const RECT& r, const CSize& size)
{
    return r.left >= 0 && r.top >= 0 && r.right <= size.cx && r.bottom <= size.cy && r.right > r.left &&
           r.bottom > r.top;
}

[[noreturn]] inline void ThrowUser()
{
    AfxThrowUserException();
}
} // namespace zvbmp
