/*
 * Wraps GDI bitmap work in short-lived memory DCs. Each fill, draw or pixel read selects its
 * source or target bitmap through CImageSurfaceDC, checks IsValid and releases the DC on return,
 * so no bitmap stays selected between calls.
 */
#include "ImageSurface.h"

CImageSurfaceDC::CImageSurfaceDC(HBITMAP bitmap) : m_hDC(::CreateCompatibleDC(NULL)), m_hOld(NULL)
{
    // A bitmap can be selected into one DC at a time; if it is already in use, m_hOld stays NULL
    // and IsValid reports false.
    if (m_hDC != NULL && bitmap != NULL)
        m_hOld = ::SelectObject(m_hDC, bitmap);
}

CImageSurfaceDC::~CImageSurfaceDC()
{
    if (m_hDC == NULL)
        return;
    if (m_hOld != NULL)
        ::SelectObject(m_hDC, m_hOld);
    ::DeleteDC(m_hDC);
}

CSize ImageBitmapSize(HBITMAP bitmap)
{
    BITMAP info = {};
    if (bitmap == NULL || ::GetObject(bitmap, sizeof(info), &info) == 0)
        return CSize(0, 0);
    return CSize(info.bmWidth, info.bmHeight);
}

HBITMAP ImageCreateBitmap(int cx, int cy)
{
    if (cx <= 0 || cy <= 0)
        return NULL;
    // The screen DC is needed here: a bitmap compatible with a fresh memory DC would be
    // monochrome.
    HDC screen = ::GetDC(NULL);
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, cx, cy);
    ::ReleaseDC(NULL, screen);
    return bitmap;
}

void ImageFillRect(HBITMAP bitmap, const RECT& rect, COLORREF colour)
{
    CImageSurfaceDC dc(bitmap);
    if (!dc.IsValid())
        return;
    HBRUSH brush = ::CreateSolidBrush(colour);
    ::FillRect(dc, &rect, brush);
    ::DeleteObject(brush);
}

void ImageDrawBitmap(HDC dst, const RECT& rect, HBITMAP src, CSize srcSize, COLORREF key, int stretchMode)
{
    CImageSurfaceDC from(src);
    if (!from.IsValid())
        return;
    // The brush origin is set after the stretch mode because HALFTONE requires it to avoid
    // misaligned patterns. Both are put back at the end.
    int oldMode = ::SetStretchBltMode(dst, stretchMode);
    POINT oldOrigin;
    ::SetBrushOrgEx(dst, 0, 0, &oldOrigin);
    int cx = rect.right - rect.left;
    int cy = rect.bottom - rect.top;
    if (key == CLR_NONE)
        ::StretchBlt(dst, rect.left, rect.top, cx, cy, from, 0, 0, srcSize.cx, srcSize.cy, SRCCOPY);
    else
        ::TransparentBlt(dst, rect.left, rect.top, cx, cy, from, 0, 0, srcSize.cx, srcSize.cy, key);
    ::SetBrushOrgEx(dst, oldOrigin.x, oldOrigin.y, NULL);
    ::SetStretchBltMode(dst, oldMode);
}

COLORREF ImageGetPixel(HBITMAP bitmap, int x, int y)
{
    CImageSurfaceDC dc(bitmap);
    return dc.IsValid() ? ::GetPixel(dc, x, y) : CLR_INVALID;
}
