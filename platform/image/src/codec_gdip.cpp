// BMP, GIF, ICO and metafiles are read through GDI+ (flat API); BMP is
// written here directly.
#include <windows.h>

#include <objidl.h>
#include <string.h>

#include <gdiplus.h>

#include "ZvImage.h"
#include "codecs.h"

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

namespace
{

// GDI+ started for the time of one decode.
class GdipSession
{
public:
    // GDI+ objects must be disposed of before the session ends, so a session has to be created
    // before them and outlive them. A failed start is recorded in m_ok, and the destructor then
    // skips the shutdown.
    GdipSession()
    {
        GdiplusStartupInput input;
        input.GdiplusVersion = 1;
        input.DebugEventCallback = nullptr;
        input.SuppressBackgroundThread = FALSE;
        input.SuppressExternalCodecs = FALSE;
        m_ok = GdiplusStartup(&m_token, &input, nullptr) == Ok;
    }
    ~GdipSession()
    {
        if (m_ok)
            GdiplusShutdown(m_token);
    }
    bool IsOk() const { return m_ok; }

private:
    ULONG_PTR m_token = 0;
    bool m_ok = false;
};

// The stream works on its own movable copy of the data. TRUE hands that memory to the stream,
// which frees it on its last Release; only when creation fails must it be freed here.
IStream* StreamOver(const uint8_t* data, size_t size)
{
    HGLOBAL mem = ::GlobalAlloc(GMEM_MOVEABLE, size);
    if (!mem)
        return nullptr;
    void* p = ::GlobalLock(mem);
    memcpy(p, data, size);
    ::GlobalUnlock(mem);
    IStream* stream = nullptr;
    if (FAILED(::CreateStreamOnHGlobal(mem, TRUE, &stream)))
    {
        ::GlobalFree(mem);
        return nullptr;
    }
    return stream;
}

// Copies a 32-bit ARGB bitmap (B, G, R, A in memory) into the image.
bool CopyBitmap(GpBitmap* bitmap, ZvImage& img)
{
    UINT w = 0, h = 0;
    GdipGetImageWidth(reinterpret_cast<GpImage*>(bitmap), &w);
    GdipGetImageHeight(reinterpret_cast<GpImage*>(bitmap), &h);
    // w and h stay 0 if GDI+ cannot tell the size, and that ends here too. The upper limits keep
    // the casts to int from turning negative.
    if (w == 0 || h == 0 || w > 0x7FFFFFFF || h > 0x7FFFFFFF || !img.Allocate(int(w), int(h)))
        return img.Fail("picture size out of range");
    GpRect rect(0, 0, INT(w), INT(h));
    BitmapData bits = {};
    // GDI+ converts to the requested ARGB layout while locking, so palette and 24-bit pictures
    // need no code of their own.
    if (GdipBitmapLockBits(bitmap, &rect, ImageLockModeRead, PixelFormat32bppARGB, &bits) != Ok)
        return img.Fail("the picture could not be decoded");
    for (UINT y = 0; y < h; ++y)
    {
        // Stride is signed and may be negative, so the offset is computed in a signed type.
        const uint8_t* src = static_cast<const uint8_t*>(bits.Scan0) + INT_PTR(y) * bits.Stride;
        uint8_t* dst = img.Row(int(y));
        for (UINT x = 0; x < w; ++x, src += 4, dst += 4)
        {
            // Bytes 10, 20, 30, 255 from GDI+ become 30, 20, 10, 255.
            dst[0] = src[2];
            dst[1] = src[1];
            dst[2] = src[0];
            dst[3] = src[3];
        }
    }
    GdipBitmapUnlockBits(bitmap, &bits);
    return true;
}

// A metafile is played into a white bitmap of its own size.
bool RenderMetafile(GpImage* image, ZvImage& img)
{
    UINT w = 0, h = 0;
    GdipGetImageWidth(image, &w);
    GdipGetImageHeight(image, &h);
    // Checked before the bitmap is created, as the same check in Allocate comes only after that
    // memory has been taken.
    if (w == 0 || h == 0 || int64_t(w) * h > ZvImage::kMaxPixels)
        return img.Fail("picture size out of range");
    GpBitmap* bitmap = nullptr;
    if (GdipCreateBitmapFromScan0(INT(w), INT(h), 0, PixelFormat32bppARGB, nullptr, &bitmap) != Ok)
        return img.Fail("out of memory");
    GpGraphics* g = nullptr;
    bool ok = GdipGetImageGraphicsContext(reinterpret_cast<GpImage*>(bitmap), &g) == Ok;
    if (ok)
    {
        // A metafile paints only what it contains, so without this fill the untouched parts would
        // stay transparent.
        GdipGraphicsClear(g, 0xFFFFFFFF);
        ok = GdipDrawImageRectI(g, image, 0, 0, INT(w), INT(h)) == Ok;
        GdipDeleteGraphics(g);
    }
    ok = ok ? CopyBitmap(bitmap, img) : img.Fail("the metafile could not be played");
    GdipDisposeImage(reinterpret_cast<GpImage*>(bitmap));
    return ok;
}

} // namespace

bool DecodeGdiplus(const uint8_t* data, size_t size, bool metafile, ZvImage& img)
{
    GdipSession session;
    if (!session.IsOk())
        return img.Fail("GDI+ is not available");
    IStream* stream = StreamOver(data, size);
    if (!stream)
        return img.Fail("out of memory");
    bool ok = false;
    if (metafile)
    {
        GpImage* image = nullptr;
        if (GdipLoadImageFromStream(stream, &image) == Ok && image)
        {
            ok = RenderMetafile(image, img);
            GdipDisposeImage(image);
        }
        else
        {
            img.Fail("broken metafile");
        }
    }
    else
    {
        GpBitmap* bitmap = nullptr;
        if (GdipCreateBitmapFromStream(stream, &bitmap) == Ok && bitmap)
        {
            ok = CopyBitmap(bitmap, img);
            GdipDisposeImage(reinterpret_cast<GpImage*>(bitmap));
        }
        else
        {
            img.Fail("broken picture data");
        }
    }
    // Released only after the image is disposed of, since GDI+ may go on reading from the stream
    // as long as the image exists.
    stream->Release();
    return ok;
}

bool EncodeBmp(const ZvImage& img, std::vector<uint8_t>& out)
{
    // 24 bits per pixel: readers disagree on the alpha of 32-bit BMP, so
    // transparent parts are laid over white as for JPEG.
    const int bpp = 3;
    // Rows are padded to a multiple of 4 bytes: 5 pixels take 15 bytes, and (15 + 3) & ~3 gives
    // 16.
    size_t stride = (size_t(img.GetWidth()) * bpp + 3) & ~size_t(3);
    size_t imageSize = stride * size_t(img.GetHeight());
    // 54 is the size of both headers together, 14 + 40, so the whole file stays within 31 bits.
    if (imageSize > 0x7FFFFFFF - 54)
        return img.Fail("picture too large for BMP");
    BITMAPFILEHEADER fh = {};
    BITMAPINFOHEADER ih = {};
    fh.bfType = 0x4D42;
    fh.bfOffBits = sizeof fh + sizeof ih;
    fh.bfSize = DWORD(fh.bfOffBits + imageSize);
    ih.biSize = sizeof ih;
    ih.biWidth = img.GetWidth();
    ih.biHeight = img.GetHeight(); // bottom-up rows
    ih.biPlanes = 1;
    ih.biBitCount = WORD(bpp * 8);
    ih.biCompression = BI_RGB;
    ih.biSizeImage = DWORD(imageSize);
    ih.biXPelsPerMeter = ih.biYPelsPerMeter = 2835; // 72 dpi
    // The zero fill also supplies the row padding, which the loop below does not write.
    out.assign(fh.bfSize, 0);
    memcpy(out.data(), &fh, sizeof fh);
    memcpy(out.data() + sizeof fh, &ih, sizeof ih);
    for (int y = 0; y < img.GetHeight(); ++y)
    {
        const uint8_t* src = img.Row(img.GetHeight() - 1 - y);
        uint8_t* dst = out.data() + fh.bfOffBits + stride * size_t(y);
        for (int x = 0; x < img.GetWidth(); ++x, src += 4, dst += bpp)
        {
            unsigned a = src[3];
            // Adding 127 rounds to nearest. Black at alpha 128 gives (0 + 255 * 127 + 127) / 255 =
            // 127, and alpha 0 gives 255. The index 2 - c stores blue first.
            for (int c = 0; c < 3; ++c)
                dst[2 - c] = uint8_t((src[c] * a + 255 * (255 - a) + 127) / 255);
        }
    }
    return true;
}
