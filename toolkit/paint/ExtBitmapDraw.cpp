// CExtBitmap drawing: copies with a raster operation, alpha blending (the
// system AlphaBlend when present, else a manual blend), nine-part skins, and
// the flips of the pixel operations.
#include "ExtBitmap.h"

#include "PaintDib32.h"
#include "PaintManager.h"

#include <algorithm>

namespace
{

// The block's BITMAPINFO for GDI: 5-6-5 images need their masks spelled out.
struct DibInfo
{
    // GDI reads three colour masks straight after the header when the compression is BI_BITFIELDS,
    // so the two fields must stay adjacent and in this order.
    BITMAPINFOHEADER header;
    DWORD masks[3];
};

HBITMAP Section32(HDC hDC, int width, int height, void** bits)
{
    return zvpaint::CreateDib32(hDC, width, height, (DWORD**)bits);
}

// MulDiv rounds to the nearest whole number: M255(128, 128) is 16384 / 255 = 64.25, so 64, and
// M255(x, 255) gives x back.
inline int M255(int x, int y)
{
    return ::MulDiv(x, y, 255);
}

// StretchDIBits mirrors the picture for negative extents, so callers use this to drop inverted and
// empty pieces, such as the middle parts when the margins are wider than the destination.
bool Positive(const RECT& r)
{
    return r.right > r.left && r.bottom > r.top;
}

// Draws one piece of a skin: a raster copy or an alpha blend.
struct Piece
{
    // Not const, because AlphaBlendRects may convert the image's pixels in place.
    CExtBitmap* bitmap;
    HDC hDC;
    bool blend;
    DWORD rop;
    BYTE alpha;
    void operator()(const RECT& dst, const RECT& src) const
    {
        if (!Positive(dst) || !Positive(src))
            return;
        if (blend)
            bitmap->AlphaBlendRects(hDC, dst, src, alpha);
        else
            bitmap->DrawRects(hDC, dst, src, rop);
    }
};

// Lays tiles of the source piece over the part without scaling them along
// the tiled axes; the last tile of a row or column is cut.
void Tile(const Piece& draw, const RECT& dst, const RECT& src, bool alongX, bool alongY)
{
    const int sw = src.right - src.left, sh = src.bottom - src.top;
    // An empty source would give a step of 0 or less, and the loops below would not advance.
    if (sw <= 0 || sh <= 0 || !Positive(dst))
        return;
    // An axis that is not tiled takes one step as long as the whole destination, so its loop runs
    // once and the source is stretched along it.
    const int stepY = alongY ? sh : dst.bottom - dst.top;
    for (int y = dst.top; y < dst.bottom; y += stepY)
    {
        RECT rowDst = dst, rowSrc = src;
        rowDst.top = y;
        // The last row may be shorter. A destination 25 high with a source 10 high gives rows of
        // 10, 10 and 5, and the source is cut to 5 as well, so the scale stays 1 to 1.
        rowDst.bottom = std::min((LONG)(y + stepY), dst.bottom);
        if (alongY)
            rowSrc.bottom = rowSrc.top + (rowDst.bottom - rowDst.top);
        const int stepX = alongX ? sw : dst.right - dst.left;
        for (int x = dst.left; x < dst.right; x += stepX)
        {
            RECT d = rowDst, s = rowSrc;
            d.left = x;
            d.right = std::min((LONG)(x + stepX), dst.right);
            if (alongX)
                s.right = s.left + (d.right - d.left);
            draw(d, s);
        }
    }
}

// Splits both rectangles into nine parts by the same margins M, so corners keep their size while
// the edges and centre fill what is left. Type 0 draws nothing and still returns true, 1 centres
// the source unscaled, 3 tiles horizontally, 4 vertically, 5 both ways, and other values stretch.
// With 3 the left and right edges are still stretched, with 4 the top and bottom ones.
bool NineParts(const Piece& draw, HDC hDC, const RECT& D, const RECT& S, const RECT& M, int type, bool drawCenter,
               bool halftone)
{
    if (type == 0)
        return true;
    if (type == 1)
    {
        const int w = S.right - S.left, h = S.bottom - S.top;
        // A destination 100 wide and a source 40 wide give a left offset of (100 - 40) / 2 = 30. A
        // source larger than the destination gets a negative offset and sticks out on both sides.
        // The margins are not used.
        RECT d = {D.left + (D.right - D.left - w) / 2, D.top + (D.bottom - D.top - h) / 2, 0, 0};
        d.right = d.left + w;
        d.bottom = d.top + h;
        if (::RectVisible(hDC, &d))
            draw(d, S);
        return true;
    }
    const int oldMode = ::SetStretchBltMode(hDC, (halftone && g_PaintManagerHolder.m_bOsNT) ? HALFTONE : COLORONCOLOR);
    const bool tileTopBottom = type == 3 || type == 5, tileLeftRight = type == 4 || type == 5;
    auto part = [&](const RECT& d, const RECT& s, bool tiledX, bool tiledY)
    {
        if (!::RectVisible(hDC, &d))
            return; // once per part, never per tile
        if (tiledX || tiledY)
            Tile(draw, d, s, tiledX, tiledY);
        else
            draw(d, s);
    };
    const RECT tl = {D.left, D.top, D.left + M.left, D.top + M.top},
               tlS = {S.left, S.top, S.left + M.left, S.top + M.top};
    const RECT t = {D.left + M.left, D.top, D.right - M.right, D.top + M.top},
               tS = {S.left + M.left, S.top, S.right - M.right, S.top + M.top};
    const RECT tr = {D.right - M.right, D.top, D.right, D.top + M.top},
               trS = {S.right - M.right, S.top, S.right, S.top + M.top};
    const RECT l = {D.left, D.top + M.top, D.left + M.left, D.bottom - M.bottom},
               lS = {S.left, S.top + M.top, S.left + M.left, S.bottom - M.bottom};
    const RECT r = {D.right - M.right, D.top + M.top, D.right, D.bottom - M.bottom},
               rS = {S.right - M.right, S.top + M.top, S.right, S.bottom - M.bottom};
    const RECT bl = {D.left, D.bottom - M.bottom, D.left + M.left, D.bottom},
               blS = {S.left, S.bottom - M.bottom, S.left + M.left, S.bottom};
    const RECT b = {D.left + M.left, D.bottom - M.bottom, D.right - M.right, D.bottom},
               bS = {S.left + M.left, S.bottom - M.bottom, S.right - M.right, S.bottom};
    const RECT br = {D.right - M.right, D.bottom - M.bottom, D.right, D.bottom},
               brS = {S.right - M.right, S.bottom - M.bottom, S.right, S.bottom};
    const RECT c = {D.left + M.left, D.top + M.top, D.right - M.right, D.bottom - M.bottom},
               cS = {S.left + M.left, S.top + M.top, S.right - M.right, S.bottom - M.bottom};
    if (M.left > 0 && M.top > 0)
        part(tl, tlS, false, false);
    if (M.top > 0)
        part(t, tS, tileTopBottom, false);
    if (M.right > 0 && M.top > 0)
        part(tr, trS, false, false);
    if (M.left > 0)
        part(l, lS, false, tileLeftRight);
    if (M.right > 0)
        part(r, rS, false, tileLeftRight);
    if (M.left > 0 && M.bottom > 0)
        part(bl, blS, false, false);
    if (M.bottom > 0)
        part(b, bS, tileTopBottom, false);
    if (M.right > 0 && M.bottom > 0)
        part(br, brS, false, false);
    if (drawCenter)
        part(c, cS, type == 3 || type == 5, type == 4 || type == 5);
    ::SetStretchBltMode(hDC, oldMode);
    return true;
}

} // namespace

// srcY counts from the bottom row here, since the stored rows are bottom-up; Draw converts from
// rows counted from the top. Returns -1 for an empty image or no device context, otherwise the
// result of StretchDIBits.
int CExtBitmap::DrawNative(HDC hDC, int x, int y, int width, int height, int srcX, int srcY, int srcWidth,
                           int srcHeight, DWORD rop) const
{
    if (IsEmpty() || hDC == NULL)
        return -1;
    const BITMAPINFOHEADER* h = GetInfoHeader();
    DibInfo info = {*h, {}};
    const BITMAPINFO* bmi = (const BITMAPINFO*)h;
    if (h->biBitCount == 16)
    {
        // Masks for GDI: 5-6-5 needs them spelled out.
        info.header.biCompression = BI_BITFIELDS;
        const DWORD* prefix = (const DWORD*)m_pDib;
        // The block starts with its colour masks. An exact 5-6-5 match counts as such; other
        // 16-bit images are passed as 5-5-5, which is how GDI reads them without masks.
        bool is565 = prefix[0] == 0xF800 && prefix[1] == 0x07E0 && prefix[2] == 0x001F;
        info.masks[0] = is565 ? 0xF800 : 0x7C00;
        info.masks[1] = is565 ? 0x07E0 : 0x03E0;
        info.masks[2] = 0x001F;
        bmi = (const BITMAPINFO*)&info;
    }
    return ::StretchDIBits(hDC, x, y, width, height, srcX, srcY, srcWidth, srcHeight,
                           GetDIBBits(const_cast<BYTE*>(m_pDib)), bmi, DIB_RGB_COLORS, rop);
}

int CExtBitmap::Draw(HDC hDC, int x, int y, int width, int height, int srcX, int srcY, int srcWidth, int srcHeight,
                     DWORD rop) const
{
    if (IsEmpty() || hDC == NULL)
        return -1;
    // Source rows counted from the top; the block is bottom-up.
    const int H = GetSize().cy;
    // An image 100 rows high with srcY 10 and srcHeight 20 starts at row 100 - 10 - 20 = 70 from
    // the bottom.
    return DrawNative(hDC, x, y, width, height, srcX, H - srcY - srcHeight, srcWidth, srcHeight, rop);
}

int CExtBitmap::DrawRects(HDC hDC, const RECT& dst, const RECT& src, DWORD rop) const
{
    return Draw(hDC, dst.left, dst.top, dst.right - dst.left, dst.bottom - dst.top, src.left, src.top,
                src.right - src.left, src.bottom - src.top, rop);
}

int CExtBitmap::DrawRect(HDC hDC, const RECT& dst, DWORD rop) const
{
    const CSize size = GetSize();
    return DrawRects(hDC, dst, CRect(0, 0, size.cx, size.cy), rop);
}

int CExtBitmap::DrawXY(HDC hDC, int x, int y, int width, int height, DWORD rop) const
{
    return DrawRect(hDC, CRect(x, y, x + width, y + height), rop);
}

// AlphaBlend is virtual, so a CExtBitmapCache called through this helper, or through the skin
// methods that end here, blends from its cached copy.
int CExtBitmap::AlphaBlendRects(HDC hDC, const RECT& dst, const RECT& src, BYTE constantAlpha)
{
    return AlphaBlend(hDC, dst.left, dst.top, dst.right - dst.left, dst.bottom - dst.top, src.left, src.top,
                      src.right - src.left, src.bottom - src.top, constantAlpha);
}

int CExtBitmap::AlphaBlendRect(HDC hDC, const RECT& dst, BYTE constantAlpha)
{
    const CSize size = GetSize();
    return AlphaBlendRects(hDC, dst, CRect(0, 0, size.cx, size.cy), constantAlpha);
}

int CExtBitmap::AlphaBlendXY(HDC hDC, int x, int y, int width, int height, BYTE constantAlpha)
{
    return AlphaBlendRect(hDC, CRect(x, y, x + width, y + height), constantAlpha);
}

// Blends with the per-pixel alpha scaled by a. The system function gets premultiplied pixels
// through a temporary section; if it is absent, unsuited or fails, AlphaBlendManual does the work.
// A blend returns 0 and a failure -1, but an image without alpha returns what Draw returns.
int CExtBitmap::AlphaBlend(HDC hDC, int x, int y, int w, int h, int sx, int sy, int sw, int sh, BYTE a)
{
    if (IsEmpty() || hDC == NULL)
        return -1;
    if (!HasAlpha())
        return Draw(hDC, x, y, w, h, sx, sy, sw, sh, SRCCOPY);
    const bool p = IsPreMultiplied();
    auto systemBlend = g_PaintManagerHolder.m_pfnAlphaBlend;
    // A mirrored device context goes to the manual blend unless the DIB flags contain the value 2.
    if (systemBlend != NULL && ((GetDibFlags() & 2) != 0 || (::GetLayout(hDC) & LAYOUT_RTL) == 0))
    {
        CExtBitmap copy;
        CExtBitmap* source = this;
        if (!p)
        {
            // Converting in place changes the stored image, so later calls find it premultiplied
            // and skip this step. Otherwise a temporary copy is converted on each call.
            if (CanPreMultiplyInPlace())
            {
                SetPreMultiplied(true);
                PreMultiplyRGBChannels(true);
            }
            else
            {
                // Failure to copy ends the call with -1; the manual blend is not tried.
                if (!copy.AssignFromOther(*this) || !copy.Make32())
                    return -1;
                copy.PreMultiplyRGBChannels(true);
                source = &copy;
            }
        }
        // The premultiplied pixels go to GDI as they are stored.
        bool wasPre = source->IsPreMultiplied();
        source->SetPreMultiplied(false);
        HDC mem = ::CreateCompatibleDC(hDC);
        const CSize size = source->GetSize();
        void* bits = NULL;
        HBITMAP section = mem != NULL ? Section32(mem, size.cx, size.cy, &bits) : NULL;
        bool done = false;
        if (section != NULL)
        {
            // One copy is enough if the source is 32-bit and its rows run in the same order as
            // those of the section: rows of 4-byte pixels have no padding.
            memcpy(bits, GetDIBBits(source->m_pDib), (size_t)size.cx * size.cy * 4);
            HGDIOBJ old = ::SelectObject(mem, section);
            BLENDFUNCTION bf = {AC_SRC_OVER, 0, a, AC_SRC_ALPHA};
            done = systemBlend(hDC, x, y, w, h, mem, sx, sy, sw, sh, bf) != FALSE;
            ::SelectObject(mem, old);
            ::DeleteObject(section);
        }
        if (mem != NULL)
            ::DeleteDC(mem);
        source->SetPreMultiplied(wasPre);
        if (done)
            return 0;
    }
    // The manual blend reads the premultiplied flag afresh, so it fits an image that was converted
    // in place above.
    return AlphaBlendManual(hDC, x, y, w, h, sx, sy, sw, sh, a);
}

// Stretches the source to the target size first, blends it pixel by pixel over a copy of the
// target, and copies the result back. Both sections are w by h, which is why the sizes must be
// positive.
int CExtBitmap::AlphaBlendManual(HDC hDC, int x, int y, int w, int h, int sx, int sy, int sw, int sh, BYTE a)
{
    if (IsEmpty() || hDC == NULL || w <= 0 || h <= 0)
        return -1;
    const bool p = IsPreMultiplied();
    HDC srcDC = ::CreateCompatibleDC(NULL), dstDC = ::CreateCompatibleDC(NULL);
    void *srcBits = NULL, *dstBits = NULL;
    HBITMAP srcSection = srcDC != NULL ? Section32(srcDC, w, h, &srcBits) : NULL;
    HBITMAP dstSection = dstDC != NULL ? Section32(dstDC, w, h, &dstBits) : NULL;
    int result = -1;
    if (srcSection != NULL && dstSection != NULL)
    {
        HGDIOBJ oldSrc = ::SelectObject(srcDC, srcSection), oldDst = ::SelectObject(dstDC, dstSection);
        // COLORONCOLOR drops or repeats pixels instead of averaging them, so each stretched pixel
        // keeps the colour and alpha of one source pixel.
        const int m0 = ::SetStretchBltMode(hDC, COLORONCOLOR), m1 = ::SetStretchBltMode(srcDC, COLORONCOLOR),
                  m2 = ::SetStretchBltMode(dstDC, COLORONCOLOR);
        ::StretchBlt(dstDC, 0, 0, w, h, hDC, x, y, w, h, SRCCOPY);
        // The stored bytes (premultiplied or not) are what the blend below expects.
        bool wasPre = p;
        const_cast<CExtBitmap*>(this)->SetPreMultiplied(false);
        Draw(srcDC, 0, 0, w, h, sx, sy, sw, sh, SRCCOPY);
        const_cast<CExtBitmap*>(this)->SetPreMultiplied(wasPre);
        ::GdiFlush();
        // GDI may queue its calls; after the flush the drawn pixels can be read from memory.
        BYTE* s = (BYTE*)srcBits;
        BYTE* d = (BYTE*)dstBits;
        for (size_t i = 0, n = (size_t)w * h; i < n; ++i, s += 4, d += 4)
        {
            int B = s[0], G = s[1], R = s[2], A = s[3];
            // Colours that are not premultiplied are multiplied by the combined alpha: A 128 with
            // a 128 gives 64, and a red of 200 becomes M255(200, 64) = 50. Premultiplied colours
            // already contain A, so all four values are scaled by a alone.
            if (!p)
            {
                A = a != 255 ? M255(A, a) : A;
                B = M255(B, A), G = M255(G, A), R = M255(R, A);
            }
            else if (a != 255)
                B = M255(B, a), G = M255(G, a), R = M255(R, a), A = M255(A, a);
            // Saturated: a sum past 255 is white, never a wrapped dark value.
            d[0] = (BYTE)std::min(255, M255(255 - A, d[0]) + B);
            // A green of 50 with A 64 over a target of 100 gives M255(191, 100) = 75, plus 50, so
            // 125.
            d[1] = (BYTE)std::min(255, M255(255 - A, d[1]) + G);
            d[2] = (BYTE)std::min(255, M255(255 - A, d[2]) + R);
            d[3] = 0;
        }
        ::StretchBlt(hDC, x, y, w, h, dstDC, 0, 0, w, h, SRCCOPY);
        ::SetStretchBltMode(hDC, m0);
        ::SetStretchBltMode(srcDC, m1);
        ::SetStretchBltMode(dstDC, m2);
        ::SelectObject(srcDC, oldSrc);
        ::SelectObject(dstDC, oldDst);
        result = 0;
    }
    if (srcSection != NULL)
        ::DeleteObject(srcSection);
    if (dstSection != NULL)
        ::DeleteObject(dstSection);
    if (srcDC != NULL)
        ::DeleteDC(srcDC);
    if (dstDC != NULL)
        ::DeleteDC(dstDC);
    return result;
}

// Like NineParts without tiling, but the top band reaches e rows further down in the destination
// and f rows further in the source. With M.top 5, e 10 and f 4, source rows 0 to 9 fill
// destination rows 0 to 15, and the middle starts at 15 and 9.
bool CExtBitmap::DrawSkinParts(HDC hDC, const RECT& D, const RECT& S, const RECT& M, int e, int f, bool drawCenter,
                               bool halftone, DWORD rop) const
{
    if (IsEmpty() || hDC == NULL)
        return false;
    const int oldMode = ::SetStretchBltMode(hDC, (halftone && g_PaintManagerHolder.m_bOsNT) ? HALFTONE : COLORONCOLOR);
    auto piece = [&](const RECT& d, const RECT& s)
    {
        if (Positive(d) && Positive(s))
            DrawRects(hDC, d, s, rop);
    };
    if (M.top > 0 || e > 0)
    {
        piece({D.left + M.left, D.top, D.right - M.right, D.top + M.top + e},
              {S.left + M.left, S.top, S.right - M.right, S.top + M.top + f});
        if (M.left > 0)
        {
            // The corner keeps its size, and the e extra rows under it are filled separately from
            // the f source rows, so the corner is not stretched.
            piece({D.left, D.top, D.left + M.left, D.top + M.top}, {S.left, S.top, S.left + M.left, S.top + M.top});
            if (e > 0)
                piece({D.left, D.top + M.top, D.left + M.left, D.top + M.top + e},
                      {S.left, S.top + M.top, S.left + M.left, S.top + M.top + f});
        }
        if (M.right > 0)
        {
            piece({D.right - M.right, D.top, D.right, D.top + M.top},
                  {S.right - M.right, S.top, S.right, S.top + M.top});
            if (e > 0)
                piece({D.right - M.right, D.top + M.top, D.right, D.top + M.top + e},
                      {S.right - M.right, S.top + M.top, S.right, S.top + M.top + f});
        }
    }
    if (M.bottom > 0)
        piece({D.left + M.left, D.bottom - M.bottom, D.right - M.right, D.bottom},
              {S.left + M.left, S.bottom - M.bottom, S.right - M.right, S.bottom});
    if (M.left > 0)
    {
        piece({D.left, D.top + M.top + e, D.left + M.left, D.bottom - M.bottom},
              {S.left, S.top + M.top + f, S.left + M.left, S.bottom - M.bottom});
        if (M.bottom > 0)
            piece({D.left, D.bottom - M.bottom, D.left + M.left, D.bottom},
                  {S.left, S.bottom - M.bottom, S.left + M.left, S.bottom});
    }
    if (M.right > 0)
    {
        piece({D.right - M.right, D.top + M.top + e, D.right, D.bottom - M.bottom},
              {S.right - M.right, S.top + M.top + f, S.right, S.bottom - M.bottom});
        if (M.bottom > 0)
            piece({D.right - M.right, D.bottom - M.bottom, D.right, D.bottom},
                  {S.right - M.right, S.bottom - M.bottom, S.right, S.bottom});
    }
    if (drawCenter)
        piece({D.left + M.left, D.top + M.top + e, D.right - M.right, D.bottom - M.bottom},
              {S.left + M.left, S.top + M.top + f, S.right - M.right, S.bottom - M.bottom});
    ::SetStretchBltMode(hDC, oldMode);
    return true;
}

bool CExtBitmap::DrawSkinPartsEx(HDC hDC, const RECT& dst, const RECT& src, const RECT& margins, int type,
                                 bool drawCenter, bool halftone, DWORD rop) const
{
    if (IsEmpty() || hDC == NULL)
        return false;
    // The cast removes const for the sake of Piece, which calls the const DrawRects when blend is
    // false.
    Piece draw = {const_cast<CExtBitmap*>(this), hDC, false, rop, 255};
    return NineParts(draw, hDC, dst, src, margins, type, drawCenter, halftone);
}

bool CExtBitmap::AlphaBlendSkinPartsEx(HDC hDC, const RECT& dst, const RECT& src, const RECT& margins, int type,
                                       bool drawCenter, bool halftone, BYTE constantAlpha)
{
    if (IsEmpty() || hDC == NULL)
        return false;
    Piece draw = {this, hDC, true, SRCCOPY, constantAlpha};
    return NineParts(draw, hDC, dst, src, margins, type, drawCenter, halftone);
}

bool CExtBitmap::DrawSkinPartsRect(HDC hDC, const RECT& dst, const RECT& margins, int type, bool drawCenter,
                                   bool halftone, DWORD rop) const
{
    const CSize size = GetSize();
    return DrawSkinPartsEx(hDC, dst, CRect(0, 0, size.cx, size.cy), margins, type, drawCenter, halftone, rop);
}

bool CExtBitmap::AlphaBlendSkinParts(HDC hDC, const RECT& dst, const RECT& margins, int type, bool drawCenter,
                                     bool halftone, BYTE constantAlpha)
{
    const CSize size = GetSize();
    return AlphaBlendSkinPartsEx(hDC, dst, CRect(0, 0, size.cx, size.cy), margins, type, drawCenter, halftone,
                                 constantAlpha);
}

// Mirrors the image, or the part of rect that lies inside it, by exchanging pixels in place.
// Images below 16 bits per pixel are refused, and so is a rectangle wholly outside.
bool CExtBitmap::Flip(bool horizontally, bool vertically, const RECT* rect)
{
    if ((!horizontally && !vertically) || IsEmpty() || GetBPP() < 16)
        return false;
    const CSize size = GetSize();
    CRect r = rect != NULL ? CRect(*rect) : CRect(0, 0, size.cx, size.cy);
    r.IntersectRect(r, CRect(0, 0, size.cx, size.cy));
    if (r.IsRectEmpty())
        return false;
    auto swapPixels = [&](int x0, int y0, int x1, int y1)
    {
        RGBQUAD a = {}, b = {};
        GetPixel(x0, y0, a);
        GetPixel(x1, y1, b);
        SetPixel(x0, y0, b);
        SetPixel(x1, y1, a);
    };
    const bool pre = IsPreMultiplied();
    SetPreMultiplied(false); // exchange stored values as they are
    // Half the width is enough, since each step moves two columns. With a width of 5, k takes 0
    // and 1 and the middle column stays.
    if (horizontally)
        for (int k = 0; k < r.Width() / 2; ++k)
            for (int y = r.top; y < r.bottom; ++y)
                swapPixels(r.left + k, y, r.right - 1 - k, y);
    if (vertically)
        for (int k = 0; k < r.Height() / 2; ++k)
            for (int x = r.left; x < r.right; ++x)
                swapPixels(x, r.top + k, x, r.bottom - 1 - k);
    SetPreMultiplied(pre);
    // Comes last, when pixels and flag are final, so that a derived cache is dropped.
    OnContentChanged();
    return true;
}

bool CExtBitmap::Scale(int newWidth, int newHeight)
{
    return Scale(newWidth, newHeight, Filter(Filter::Box));
}
