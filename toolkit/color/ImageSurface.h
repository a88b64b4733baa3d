// Bitmap helpers of the image editor: a memory DC that selects one picture,
// and whole-bitmap copies, crops, stretches and fills. Pictures are
// device-dependent bitmaps compatible with the screen. Every function that
// returns a bitmap gives the caller a new handle (NULL on failure).
#pragma once

#include <afxwin.h>

// Memory DC compatible with the screen with one bitmap selected; the previous
// bitmap is selected back on destruction so the picture can be deleted after.
class CImageSurfaceDC
{
public:
    explicit CImageSurfaceDC(HBITMAP bitmap);
    ~CImageSurfaceDC();
    CImageSurfaceDC(const CImageSurfaceDC&) = delete;
    CImageSurfaceDC& operator=(const CImageSurfaceDC&) = delete;

    operator HDC() const { return m_hDC; }
    bool IsValid() const { return m_hDC != NULL && m_hOld != NULL; }

private:
    HDC m_hDC;
    HGDIOBJ m_hOld;
};

CSize ImageBitmapSize(HBITMAP bitmap);
HBITMAP ImageCreateBitmap(int cx, int cy);
void ImageFillRect(HBITMAP bitmap, const RECT& rect, COLORREF colour);
// Draws `src` (its top-left srcSize part) into `dst` at `rect`, stretched, and
// leaves out the pixels of `key` unless it is CLR_NONE.
void ImageDrawBitmap(HDC dst, const RECT& rect, HBITMAP src, CSize srcSize, COLORREF key, int stretchMode);
COLORREF ImageGetPixel(HBITMAP bitmap, int x, int y);
