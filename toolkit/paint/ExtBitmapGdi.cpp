// CExtBitmap and GDI: bitmaps, surfaces and icons in, bitmaps and icons out.
#include "ExtBitmap.h"

#include "ExtBitmapBlock.h"
#include "PaintManager.h"

#include <algorithm>

using namespace zvbmp;

namespace
{

HDC ScreenCompatibleDC()
{
    return ::CreateCompatibleDC(NULL);
}

} // namespace

// Reads the bitmap's pixels into a new block of the same depth, or, for a partial rectangle, loads
// the whole bitmap and cuts the part out. The old image is emptied first, so a failed read leaves
// none. The bitmap must not be selected into a device context, since GetDIBits requires that.
bool CExtBitmap::FromHBITMAP(HBITMAP bitmap, const RECT* rect, bool enableThrow, bool keepAlpha)
{
    Empty();
    BITMAP bm = {};
    bool ok = bitmap != NULL && ::GetObjectW(bitmap, sizeof bm, &bm) != 0;
    if (ok && rect != NULL &&
        !(rect->left == 0 && rect->top == 0 && rect->right == bm.bmWidth && rect->bottom == bm.bmHeight))
    {
        CExtBitmap whole;
        // The inner load does not throw; a failure here meets the others at the block == NULL test
        // below, which throws or returns false.
        if (!ValidRect(*rect, CSize(bm.bmWidth, bm.bmHeight)) || !whole.FromHBITMAP(bitmap, NULL, false, keepAlpha))
            ok = false;
        else
            return FromBitmapPart(whole, rect, enableThrow);
    }
    int bpp = ok ? bm.bmBitsPixel * bm.bmPlanes : 0;
    BYTE* block = ok ? AllocDIB(bm.bmWidth, bm.bmHeight, bpp, bpp == 32 ? 0xFF0000 : 0, bpp == 32 ? 0x00FF00 : 0,
                                bpp == 32 ? 0x0000FF : 0, bpp == 32 ? 0xFF000000 : 0, 0)
                     : NULL;
    if (block != NULL)
    {
        HDC screen = ::GetDC(NULL);
        int rows = ::GetDIBits(screen, bitmap, 0, (UINT)bm.bmHeight, GetDIBBits(block), (BITMAPINFO*)Header(block),
                               DIB_RGB_COLORS);
        ::ReleaseDC(NULL, screen);
        // GetDIBits fills the header in: keep our own layout fields.
        Header(block)->biCompression = BI_RGB;
        Header(block)->biClrUsed = Header(block)->biClrImportant = (DWORD)GetColorTableSize(Header(block)->biBitCount);
        Header(block)->biSizeImage = 0;
        if (rows == 0 || Header(block)->biBitCount != bpp)
        {
            FreeDIB(block);
            block = NULL;
        }
    }
    if (block == NULL)
    {
        if (enableThrow)
            ThrowUser();
        return false;
    }
    if (bpp == 16)
    {
        // GDI delivers 16-bit BI_RGB pixels as 5-5-5, and DrawNative reads these masks to tell
        // them from 5-6-5.
        Prefix(block)[0] = 0x7C00, Prefix(block)[1] = 0x03E0, Prefix(block)[2] = 0x001F;
    }
    else if (bpp == 24)
    {
        Prefix(block)[0] = 0xFF0000, Prefix(block)[1] = 0x00FF00, Prefix(block)[2] = 0x0000FF;
    }
    // Much GDI drawing leaves the fourth byte at 0, which would make the image invisible when
    // blended, so it is set to opaque unless keepAlpha says that it is meaningful.
    if (bpp == 32 && !keepAlpha)
    {
        BYTE* bits = GetDIBBits(block);
        for (size_t i = 0, n = (size_t)bm.bmWidth * bm.bmHeight; i < n; ++i)
            bits[4 * i + 3] = 255;
    }
    Attach(block);
    OnContentChanged();
    return true;
}

// Copies the surface into a 32-bit section and loads that with the alpha set to 255. An empty
// rectangle or no device context makes no section and so ends as a failure.
bool CExtBitmap::FromSurface(HDC hDC, const RECT& rect, bool enableThrow)
{
    Empty();
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;
    HBITMAP section = (hDC != NULL && width > 0 && height > 0) ? Create32Section(hDC, width, height, NULL) : NULL;
    bool ok = false;
    if (section != NULL)
    {
        HDC mem = ::CreateCompatibleDC(hDC);
        HGDIOBJ old = ::SelectObject(mem, section);
        ok = ::BitBlt(mem, 0, 0, width, height, hDC, rect.left, rect.top, SRCCOPY) != FALSE;
        ::SelectObject(mem, old);
        ::DeleteDC(mem);
        // The section is already out of the memory context, as FromHBITMAP needs. It is asked not
        // to throw, so that the section is deleted before ThrowUser runs.
        ok = ok && FromHBITMAP(section, NULL, false, false);
        ::DeleteObject(section);
    }
    if (!ok && enableThrow)
        ThrowUser();
    return ok;
}

// Tries a 32-bit image list first, which keeps an icon's own alpha, and otherwise builds the alpha
// from the icon's mask. A null icon gives an empty image and true; other failures give false.
bool CExtBitmap::AssignFromHICON(HICON icon, bool skipImageList)
{
    Empty();
    if (icon == NULL)
        return true;
    ICONINFO info = {};
    if (!::GetIconInfo(icon, &info))
        return false;
    BITMAP bm = {};
    // An icon's hot spot is its centre, so 16 means a width of 32. A hot spot of 128 gives 256,
    // which becomes 0 in 8 bits and leads to the bitmap's own size below.
    int width = (BYTE)(info.xHotspot * 2), height = (BYTE)(info.yHotspot * 2); // 8 bits, as the hot spot gives
    if (width == 0 || height == 0)
    {
        ::GetObjectW(info.hbmColor != NULL ? info.hbmColor : info.hbmMask, sizeof bm, &bm);
        width = bm.bmWidth;
        height = bm.bmHeight;
    }
    if (!skipImageList && width > 0 && height > 0)
    {
        HIMAGELIST list = ImageList_Create(width, height, ILC_COLOR32, 1, 1);
        IMAGEINFO ii = {};
        // Index -1 appends the icon. The list owns hbmImage, so the part in rcImage is copied and
        // the handle is not deleted here.
        if (list != NULL && ImageList_ReplaceIcon(list, -1, icon) >= 0 && ImageList_GetImageInfo(list, 0, &ii) &&
            FromHBITMAP(ii.hbmImage, &ii.rcImage, false, true))
        {
            // If the alpha is 0 everywhere, the icon has none of its own; emptying the image sends
            // it to the mask route below.
            bool anyAlpha = false;
            CSize size = GetSize();
            for (int y = 0; y < size.cy && !anyAlpha; ++y)
                for (int x = 0; x < size.cx && !anyAlpha; ++x)
                {
                    RGBQUAD q = {};
                    anyAlpha = GetPixel(x, y, q) && q.rgbReserved != 0;
                }
            if (!anyAlpha)
                Empty();
        }
        if (list != NULL)
            ImageList_Destroy(list);
    }
    if (IsEmpty())
    {
        bool ok = true;
        if (info.hbmColor != NULL)
        {
            // The colour bitmap is loaded as opaque, then each pixel takes its alpha from the
            // mask, where black marks the picture. A missing or unreadable mask is no failure.
            ok = FromHBITMAP(info.hbmColor, NULL, false, false) && Make32();
            CExtBitmap mask;
            if (ok && info.hbmMask != NULL && mask.FromHBITMAP(info.hbmMask) && mask.Make32())
            {
                CSize size = GetSize();
                for (int y = 0; y < size.cy; ++y)
                    for (int x = 0; x < size.cx; ++x)
                    {
                        RGBQUAD m = {}, q = {};
                        mask.GetPixel(x, y, m);
                        GetPixel(x, y, q);
                        q.rgbReserved = (m.rgbRed == 0 && m.rgbGreen == 0 && m.rgbBlue == 0) ? 255 : 0;
                        SetPixel(x, y, q, false, false, false, true);
                    }
            }
        }
        else if (info.hbmMask != NULL)
        {
            // An icon without a colour bitmap keeps two masks in hbmMask, one above the other;
            // with the height from the hot spot, this takes the upper one.
            RECT top = {0, 0, width, height};
            ok = FromHBITMAP(info.hbmMask, &top, false, false);
        }
        if (!ok)
            Empty();
    }
    // GetIconInfo made both bitmaps for the caller, so they have to be deleted here on success and
    // failure alike.
    if (info.hbmColor != NULL)
        ::DeleteObject(info.hbmColor);
    if (info.hbmMask != NULL)
        ::DeleteObject(info.hbmMask);
    OnContentChanged();
    return !IsEmpty();
}

// ---------------------------------------------------------------------------
// To GDI

HBITMAP CExtBitmap::CreateHBITMAP(HDC hDC, bool deviceDependent) const
{
    if (IsEmpty())
        return NULL;
    HDC own = NULL;
    if (hDC == NULL)
        hDC = own = ScreenCompatibleDC();
    HBITMAP result = NULL;
    const CSize size = GetSize();
    // CreateDIBitmap converts to a format that suits the device context. The other branch yields a
    // 32-bit section, and Draw brings an image of another depth into that format.
    if (deviceDependent)
        result = ::CreateDIBitmap(hDC, Header(m_pDib), CBM_INIT, GetDIBBits(m_pDib), (BITMAPINFO*)Header(m_pDib),
                                  DIB_RGB_COLORS);
    else if (HBITMAP section = Create32Section(hDC, size.cx, size.cy, NULL))
    {
        HDC mem = ::CreateCompatibleDC(hDC);
        HGDIOBJ old = ::SelectObject(mem, section);
        Draw(mem, 0, 0, size.cx, size.cy, 0, 0, size.cx, size.cy, SRCCOPY);
        ::SelectObject(mem, old);
        ::DeleteDC(mem);
        result = section;
    }
    if (own != NULL)
        ::DeleteDC(own);
    return result;
}

// Draws the image over a solid background into a new 32-bit section, which the caller owns. A
// background of COLORREF(-1) skips the fill. bitsOut points into the section and is valid as long
// as that exists; it is NULL on failure.
HBITMAP CExtBitmap::CreateOpaqueDIBSection(HDC hDC, void** bitsOut, COLORREF background) const
{
    if (bitsOut != NULL)
        *bitsOut = NULL;
    if (IsEmpty())
        return NULL;
    const CSize size = GetSize();
    void* bits = NULL;
    HBITMAP section = Create32Section(hDC, size.cx, size.cy, &bits);
    if (section == NULL)
        return NULL;
    HDC mem = ::CreateCompatibleDC(hDC);
    HGDIOBJ old = ::SelectObject(mem, section);
    if (background != COLORREF(-1))
    {
        // ExtTextOutW with ETO_OPAQUE and no text fills the rectangle with the background colour,
        // without a brush to create and delete.
        RECT all = {0, 0, size.cx, size.cy};
        COLORREF previous = ::SetBkColor(mem, background);
        ::ExtTextOutW(mem, 0, 0, ETO_OPAQUE, &all, NULL, 0, NULL);
        ::SetBkColor(mem, previous);
    }
    const_cast<CExtBitmap*>(this)->AlphaBlend(mem, 0, 0, size.cx, size.cy, 0, 0, size.cx, size.cy, 255);
    ::SelectObject(mem, old);
    ::DeleteDC(mem);
    if (bitsOut != NULL)
        *bitsOut = bits;
    return section;
}

// Picks a colour that CountColors did not find in the image and draws the image on a background of
// it, so that the colour can stand for transparency. bitmapOut, keyOut and colors are written on
// success alone, and the caller owns the bitmap.
bool CExtBitmap::CreateKeyedHBITMAP(HBITMAP* bitmapOut, COLORREF* keyOut, CArray<DWORD, DWORD>* colors, void** bitsOut)
{
    if (IsEmpty() || bitmapOut == NULL)
        return false;
    CMap<COLORREF, COLORREF, DWORD, DWORD> counts;
    CountColors(counts);
    DWORD unused = 0;
    COLORREF key = COLORREF(-1);
    for (COLORREF c : {RGB(255, 0, 255), RGB(0, 255, 0), RGB(192, 192, 192)})
        if (!counts.Lookup(c, unused))
        {
            key = c;
            break;
        }
    // When all three are taken, the search goes up from 1, which is RGB(1, 0, 0), and ends at the
    // first free value, as key is then set.
    for (COLORREF c = 1; key == COLORREF(-1) && c <= 0xFFFFFD; ++c)
        if (!counts.Lookup(c, unused))
            key = c;
    if (key == COLORREF(-1))
        return false;
    HBITMAP section = CreateOpaqueDIBSection(NULL, bitsOut, key);
    if (section == NULL)
        return false;
    *bitmapOut = section;
    if (keyOut != NULL)
        *keyOut = key;
    if (colors != NULL)
    {
        colors->RemoveAll();
        colors->Add(key);
        POSITION pos = counts.GetStartPosition();
        while (pos != NULL)
        {
            COLORREF c = 0;
            DWORD n = 0;
            counts.GetNextAssoc(pos, c, n);
            colors->Add(c);
        }
    }
    return true;
}

// Makes an icon in which pixels of the key colour are transparent. The work is done on a private
// 32-bit copy, so the image stays as it is; the caller destroys the icon.
HICON CExtBitmap::CreateHICON(bool replaceSysColors, COLORREF transparent) const
{
    if (IsEmpty())
        return NULL;
    const CSize size = GetSize();
    HBITMAP copy = CreateHBITMAP(NULL, false);
    void* bitsPtr = NULL;
    HBITMAP colour = copy != NULL ? CopyHBITMAPPart(copy, NULL, &bitsPtr) : NULL;
    if (copy != NULL)
        ::DeleteObject(copy);
    if (colour == NULL)
        return NULL;
    const COLORREF key = transparent == COLORREF(-1) ? RGB(255, 0, 255) : transparent;
    // Stored pixels hold red in bits 16 to 23: compare in that order.
    auto stored = [](COLORREF c) { return (DWORD)((GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c)); };
    // stored turns RGB(255, 128, 0), which is 0x000080FF as a COLORREF, into 0x00FF8000, the value
    // read through this pointer.
    DWORD* bits = (DWORD*)bitsPtr;
    const size_t count = (size_t)size.cx * size.cy;
    // The image list takes a 32-bit picture with alpha bytes as alpha-blended and
    // ignores the mask: the key colour only works on pixels whose fourth byte is 0.
    ::GdiFlush();
    for (size_t i = 0; i < count; ++i)
        bits[i] &= 0x00FFFFFF;
    if (replaceSysColors)
    {
        struct Entry
        {
            DWORD from, to;
        } entries[3];
        int n = 0;
        const COLORREF sources[3] = {RGB(128, 128, 128), RGB(192, 192, 192), RGB(223, 223, 223)};
        const int sys[3] = {COLOR_BTNSHADOW, COLOR_BTNFACE, COLOR_3DLIGHT};
        for (int i = 0; i < 3; ++i)
        {
            COLORREF system = ::GetSysColor(sys[i]);
            if (sources[i] != key && system != sources[i])
                entries[n++] = {stored(sources[i]), stored(system)};
        }
        const DWORD storedKey = stored(key);
        for (size_t i = 0; n > 0 && i < count; ++i)
            if (bits[i] != storedKey)
                for (int e = 0; e < n; ++e)
                    if (bits[i] == entries[e].from)
                        bits[i] = entries[e].to;
    }
    HICON icon = NULL;
    if (g_PaintManagerHolder.m_bOsWin9x || !g_PaintManagerHolder.m_bOsWin2000Later)
    {
        // Older systems: a monochrome mask, black where the picture shows, and
        // the key colour blacked out in the colour bitmap.
        HBITMAP mask = ::CreateBitmap(size.cx, size.cy, 1, 1, NULL);
        HDC maskDC = ::CreateCompatibleDC(NULL), colourDC = ::CreateCompatibleDC(NULL);
        if (mask != NULL && maskDC != NULL && colourDC != NULL)
        {
            // The mask starts white, which keeps the screen. Visible pixels turn black there, and
            // key pixels turn black in the colour bitmap, so that combining them changes nothing
            // on the screen.
            HGDIOBJ oldMask = ::SelectObject(maskDC, mask), oldColour = ::SelectObject(colourDC, colour);
            ::PatBlt(maskDC, 0, 0, size.cx, size.cy, WHITENESS);
            for (int x = 0; x < size.cx; ++x)
                for (int y = 0; y < size.cy; ++y)
                {
                    if (::GetPixel(colourDC, x, y) == key)
                        ::SetPixel(colourDC, x, y, RGB(0, 0, 0));
                    else
                        ::SetPixel(maskDC, x, y, RGB(0, 0, 0));
                }
            ::SelectObject(maskDC, oldMask);
            ::SelectObject(colourDC, oldColour);
            ICONINFO info = {TRUE, 0, 0, mask, colour};
            icon = ::CreateIconIndirect(&info);
        }
        if (maskDC != NULL)
            ::DeleteDC(maskDC);
        if (colourDC != NULL)
            ::DeleteDC(colourDC);
        if (mask != NULL)
            ::DeleteObject(mask);
    }
    // Also reached when the mask route gave no icon. ILC_MASK gives the list the mask that
    // ImageList_AddMasked fills from the key.
    HIMAGELIST list = icon == NULL ? ImageList_Create(size.cx, size.cy, ILC_COLOR32 | ILC_MASK, 0, 1) : NULL;
    if (list != NULL)
    {
        if (ImageList_AddMasked(list, colour, key) >= 0)
            icon = ImageList_GetIcon(list, 0, ILD_NORMAL);
        ImageList_Destroy(list);
    }
    ::DeleteObject(colour);
    return icon;
}

// Builds a packed DIB, with header, colour table and pixels in one global block, which the caller
// frees. GetDIBits runs twice: without a buffer to learn the image size, then to fetch the pixels.
HGLOBAL CExtBitmap::HBITMAPToDIB(HBITMAP bitmap, HPALETTE palette)
{
    BITMAP bm = {};
    if (bitmap == NULL || ::GetObjectW(bitmap, sizeof bm, &bm) == 0)
        return NULL;
    BITMAPINFOHEADER bih = {};
    bih.biSize = sizeof bih;
    bih.biWidth = bm.bmWidth;
    bih.biHeight = bm.bmHeight;
    bih.biPlanes = 1;
    bih.biBitCount = (WORD)(bm.bmPlanes * bm.bmBitsPixel);
    bih.biCompression = BI_RGB;
    // 8 bits per pixel need 256 entries of 4 bytes, so 1024; deeper images have no table.
    const DWORD table = bih.biBitCount <= 8 ? (1u << bih.biBitCount) * 4 : 0;
    HDC mem = ::CreateCompatibleDC(NULL);
    HPALETTE pal = palette != NULL ? palette : (HPALETTE)::GetStockObject(DEFAULT_PALETTE);
    HPALETTE oldPal = ::SelectPalette(mem, pal, FALSE);
    ::RealizePalette(mem);
    HGLOBAL result = NULL;
    HGLOBAL block = ::GlobalAlloc(GMEM_FIXED, sizeof bih + table);
    if (block != NULL)
    {
        BITMAPINFOHEADER* p = (BITMAPINFOHEADER*)block;
        *p = bih;
        ::GetDIBits(mem, bitmap, 0, (UINT)bm.bmHeight, NULL, (BITMAPINFO*)p, DIB_RGB_COLORS);
        // Rows are padded to 32 bits: 10 pixels of 24 bits are 240 bits, rounded up to 256, so 32
        // bytes a row.
        DWORD image = p->biSizeImage != 0 ? p->biSizeImage
                                          : ((bih.biBitCount * (DWORD)bm.bmWidth + 31) & ~31u) / 8 * (DWORD)bm.bmHeight;
        HGLOBAL grown = ::GlobalReAlloc(block, sizeof bih + table + image, GMEM_MOVEABLE);
        if (grown != NULL)
        {
            // The block may have moved, so the pointer is fetched again. Had growing failed, the
            // old block would still be there, and the release below covers it.
            block = grown;
            p = (BITMAPINFOHEADER*)::GlobalLock(block);
            p->biCompression = BI_RGB;
            if (::GetDIBits(mem, bitmap, 0, (UINT)bm.bmHeight, (BYTE*)p + sizeof bih + table, (BITMAPINFO*)p,
                            DIB_RGB_COLORS) != 0)
                result = block;
            ::GlobalUnlock(block);
        }
        if (result == NULL)
            ::GlobalFree(block);
    }
    ::SelectPalette(mem, oldPal, FALSE);
    ::DeleteDC(mem);
    return result;
}

namespace
{
// The part of the bitmap (all of it without one) copied into a bitmap that
// makeTarget(source DC, width, height, bits out) makes; null on failure.
template <class MakeTarget>
HBITMAP CopyBitmapPart(HBITMAP bitmap, const RECT* rect, void** bitsOut, MakeTarget makeTarget)
{
    BITMAP bm = {};
    if (bitsOut != NULL)
        *bitsOut = NULL;
    if (bitmap == NULL || ::GetObjectW(bitmap, sizeof bm, &bm) == 0)
        return NULL;
    RECT part = rect != NULL ? *rect : RECT{0, 0, bm.bmWidth, bm.bmHeight};
    const int width = part.right - part.left, height = part.bottom - part.top;
    if (width <= 0 || height <= 0)
        return NULL;
    HDC source = ::CreateCompatibleDC(NULL);
    // This fails for a bitmap selected into another device context, and then no copy is made.
    HGDIOBJ oldSource = ::SelectObject(source, bitmap);
    void* bits = NULL;
    // The target is made while the bitmap is selected, because CreateCompatibleBitmap takes its
    // format from what the context holds.
    HBITMAP copy = oldSource != NULL ? makeTarget(source, width, height, bitsOut != NULL ? &bits : NULL) : NULL;
    if (copy != NULL)
    {
        HDC target = ::CreateCompatibleDC(NULL);
        HGDIOBJ oldTarget = ::SelectObject(target, copy);
        const bool copied =
            oldTarget != NULL && ::BitBlt(target, 0, 0, width, height, source, part.left, part.top, SRCCOPY);
        ::SelectObject(target, oldTarget);
        ::DeleteDC(target);
        if (!copied)
        {
            ::DeleteObject(copy);
            copy = NULL;
        }
    }
    if (oldSource != NULL)
        ::SelectObject(source, oldSource);
    ::DeleteDC(source);
    // The caller reads the pixels at once.
    ::GdiFlush();
    if (bitsOut != NULL && copy != NULL)
        *bitsOut = bits;
    return copy;
}
} // namespace

// With bitsOut the copy is a 32-bit section with readable pixels, otherwise a bitmap in the format
// of the original.
HBITMAP CExtBitmap::CopyHBITMAPPart(HBITMAP bitmap, const RECT* rect, void** bitsOut)
{
    return CopyBitmapPart(bitmap, rect, bitsOut,
                          [](HDC source, int width, int height, void** bits)
                          {
                              return bits != NULL ? Create32Section(source, width, height, bits)
                                                  : ::CreateCompatibleBitmap(source, width, height);
                          });
}

// Differs from CopyHBITMAPPart when no bits are asked for: the copy then takes the screen's format
// instead of the original's.
HBITMAP DuplicateBitmapHandle(HBITMAP bitmap, const RECT* rect, void** bitsOut)
{
    return CopyBitmapPart(bitmap, rect, bitsOut,
                          [](HDC source, int width, int height, void** bits)
                          {
                              if (bits != NULL)
                                  return Create32Section(source, width, height, bits);
                              HDC screen = ::GetDC(NULL);
                              HBITMAP copy = ::CreateCompatibleBitmap(screen, width, height);
                              ::ReleaseDC(NULL, screen);
                              return copy;
                          });
}

// The copy is made before the target's old bitmap is deleted, so a failure leaves the target
// untouched, and source and target may be the same object.
bool CopyBitmapObject(CBitmap& target, const CBitmap& source, const RECT* rect, void** bitsOut)
{
    if (bitsOut != NULL)
        *bitsOut = NULL;
    HBITMAP copy =
        source.GetSafeHandle() != NULL ? DuplicateBitmapHandle((HBITMAP)source.GetSafeHandle(), rect, bitsOut) : NULL;
    if (copy == NULL)
        return false;
    target.DeleteObject();
    target.Attach(copy);
    return true;
}
