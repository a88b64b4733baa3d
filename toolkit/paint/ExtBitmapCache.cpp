/*
 * Blends a bitmap from a prepared copy of its pixels instead of preparing them anew on each call.
 * AlphaBlend builds that copy the first time it is needed and goes to the base class when the copy
 * or the system function cannot be used. Assigning, emptying or changing the image deletes the
 * copy, and the next blend makes a new one from the current pixels. The image itself stays in the
 * base class.
 */
#include "ExtBitmapCache.h"

#include "PaintManager.h"

CExtBitmapCache::CExtBitmapCache() : m_hBitmapCache(NULL) {}

CExtBitmapCache::CExtBitmapCache(const CExtBitmap& other) : m_hBitmapCache(NULL)
{
    CExtBitmap::AssignFromOther(other, false);
}

CExtBitmapCache::CExtBitmapCache(const CExtBitmapCache& other) : CExtBitmap(), m_hBitmapCache(NULL)
{
    CExtBitmap::AssignFromOther(other, false); // the image, never the cache
}

CExtBitmapCache& CExtBitmapCache::operator=(const CExtBitmap& other)
{
    if (&other != this)
        AssignFromOther(other, false);
    return *this;
}

CExtBitmapCache::~CExtBitmapCache()
{
    CExtBitmapCache::Empty();
}

void CExtBitmapCache::DropCache()
{
    if (m_hBitmapCache != NULL)
        ::DeleteObject(m_hBitmapCache);
    m_hBitmapCache = NULL;
}

bool CExtBitmapCache::AssignFromOther(const CExtBitmap& other, bool enableThrow)
{
    CExtBitmapCache::Empty();
    return CExtBitmap::AssignFromOther(other, enableThrow);
}

void CExtBitmapCache::Empty()
{
    DropCache();
    CExtBitmap::Empty();
}

bool CExtBitmapCache::IsEmpty() const
{
    return CExtBitmap::IsEmpty();
}

void CExtBitmapCache::OnContentChanged()
{
    DropCache();
    CExtBitmap::OnContentChanged();
}

void CExtBitmapCache::BuildCache()
{
    DropCache();
    // Without a system blend or an alpha channel no copy is made, and AlphaBlend ends in the base
    // class.
    if (g_PaintManagerHolder.m_pfnAlphaBlend == NULL || !HasAlpha())
        return;
    if (!IsPreMultiplied())
    {
        SetPreMultiplied(true);
        PreMultiplyRGBChannels(true); // drops the (empty) cache
    }
    // The premultiplied pixels go to the section as they are stored.
    const CSize size = GetSize();
    BITMAPINFO bmi = {};
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = size.cx;
    bmi.bmiHeader.biHeight = size.cy;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    bmi.bmiHeader.biCompression = BI_RGB;
    void* bits = NULL;
    HBITMAP section = ::CreateDIBSection(NULL, &bmi, DIB_RGB_COLORS, &bits, NULL, 0);
    if (section == NULL)
        return;
    // Rows of 32-bit pixels need no padding, so one copy of width * height * 4 bytes moves the
    // whole image.
    memcpy(bits, GetDIBBits(m_pDib), (size_t)size.cx * size.cy * 4);
    m_hBitmapCache = section;
}

int CExtBitmapCache::AlphaBlend(HDC hDC, int x, int y, int w, int h, int sx, int sy, int sw, int sh, BYTE a)
{
    if (IsEmpty() || hDC == NULL)
        return -1;
    if (m_hBitmapCache == NULL)
        BuildCache();
    auto systemBlend = g_PaintManagerHolder.m_pfnAlphaBlend;
    // A mirrored device context is left to the base class, as is a failed build, which leaves the
    // handle NULL.
    if (systemBlend != NULL && m_hBitmapCache != NULL && (::GetLayout(hDC) & LAYOUT_RTL) == 0)
    {
        HDC mem = ::CreateCompatibleDC(NULL);
        if (mem != NULL)
        {
            HGDIOBJ old = ::SelectObject(mem, m_hBitmapCache);
            BLENDFUNCTION bf = {AC_SRC_OVER, 0, a, AC_SRC_ALPHA};
            BOOL done = systemBlend(hDC, x, y, w, h, mem, sx, sy, sw, sh, bf);
            ::SelectObject(mem, old);
            ::DeleteDC(mem);
            if (done)
                return 0;
        }
    }
    return CExtBitmap::AlphaBlend(hDC, x, y, w, h, sx, sy, sw, sh, a);
}
