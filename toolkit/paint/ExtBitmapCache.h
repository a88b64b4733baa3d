// CExtBitmapCache: a CExtBitmap for images that are alpha-blended often. It
// keeps a premultiplied 32-bit DIB-section copy, made on the first blend and
// dropped whenever the image changes, so each blend is one system AlphaBlend.
#pragma once

#include "ExtBitmap.h"

class CExtBitmapCache : public CExtBitmap
{
public:
    CExtBitmapCache();
    CExtBitmapCache(const CExtBitmap& other);
    CExtBitmapCache(const CExtBitmapCache& other);
    CExtBitmapCache& operator=(const CExtBitmap& other);
    ~CExtBitmapCache() override;

    bool AssignFromOther(const CExtBitmap& other, bool enableThrow = false) override;
    void Empty() override;
    bool IsEmpty() const override;
    int AlphaBlend(HDC hDC, int x, int y, int width, int height, int srcX, int srcY, int srcWidth, int srcHeight,
                   BYTE constantAlpha = 255) override;
    void OnContentChanged() override;

    HBITMAP GetCachedBitmap() const { return m_hBitmapCache; }

protected:
    HBITMAP m_hBitmapCache;

    void BuildCache();
    void DropCache();
};
