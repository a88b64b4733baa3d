// Timings of the bitmap paths the themes lean on: system and manual alpha
// blending, scaling with each kernel, BMP reading and writing, nine-part skins.
// Run by hand (paint_bench.exe); prints the median of several runs.
#include "paint/ExtBitmap.h"
#include "paint/ExtBitmapCache.h"
#include "paint/PaintDib32.h"
#include "paint/PaintManager.h"
#include "paint/bench/MedianTiming.h"

#include <algorithm>
#include <functional>
#include <stdio.h>
#include <vector>

namespace
{

// Milliseconds per call, the median of five runs.
double Millis(const std::function<void()>& f, int repeat)
{
    return ZvMedianMicros([&](int) { f(); }, repeat) / 1000.0;
}

// Makes a test picture whose four channels are easy to predict; the bitmap is returned by value.
CExtBitmap Gradient(int w, int h, bool alpha)
{
    DWORD* bits = NULL;
    // The negative height gives a top-down bitmap, so that `y * w + x` addresses row y from the
    // top.
    HBITMAP hbm = zvpaint::CreateDib32(NULL, w, -h, &bits);
    // Alpha is the low byte of x + y, red follows x, green follows y and blue stays 0x40. At x =
    // 200, y = 100 the sum 300 wraps to an alpha of 44, with red 200 and green 100. The pixels
    // thus cover the whole range from clear to opaque.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            bits[y * w + x] = ((DWORD)((x + y) & 0xFF) << 24) | ((x & 0xFF) << 16) | ((y & 0xFF) << 8) | 0x40;
    CExtBitmap bmp;
    // The handle stays this function's own and is deleted right after the call, so `bmp` must not
    // depend on it from then on.
    bmp.FromHBITMAP(hbm, NULL, false, alpha);
    ::DeleteObject(hbm);
    return bmp;
}

// A 32-bit memory DC to draw on. It owns both the DC and the bitmap, and its destructor selects
// the old bitmap back before deleting them, as a bitmap still selected into a DC cannot be
// deleted.
struct Target
{
    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ old;
    Target(int w, int h)
    {
        dc = ::CreateCompatibleDC(NULL);
        BITMAPINFO bmi = {};
        bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        bmi.bmiHeader.biWidth = w;
        bmi.bmiHeader.biHeight = h;
        bmi.bmiHeader.biPlanes = 1;
        bmi.bmiHeader.biBitCount = 32;
        void* bits = NULL;
        bitmap = ::CreateDIBSection(dc, &bmi, DIB_RGB_COLORS, &bits, NULL, 0);
        old = ::SelectObject(dc, bitmap);
    }
    ~Target()
    {
        ::SelectObject(dc, old);
        ::DeleteObject(bitmap);
        ::DeleteDC(dc);
    }
};

} // namespace

int main()
{
    Target target(600, 600);
    CExtBitmap blend = Gradient(256, 256, true);
    printf("AlphaBlend 256 x 256, system:  %.3f ms\n",
           Millis([&] { blend.AlphaBlend(target.dc, 0, 0, 256, 256, 0, 0, 256, 256, 255); }, 50));
    // Clearing the holder's function pointer sends the same AlphaBlend call down the manual path.
    // The pointer has to be put back before the skin timings further down, which would otherwise
    // be measured without the system function.
    auto saved = g_PaintManagerHolder.m_pfnAlphaBlend;
    g_PaintManagerHolder.m_pfnAlphaBlend = NULL;
    printf("AlphaBlend 256 x 256, manual:  %.3f ms\n",
           Millis([&] { blend.AlphaBlend(target.dc, 0, 0, 256, 256, 0, 0, 256, 256, 255); }, 50));
    g_PaintManagerHolder.m_pfnAlphaBlend = saved;

    CExtBitmap source = Gradient(512, 512, true);
    for (int t = 0; t < 13; ++t)
    {
        CExtBitmap::Filter filter(t);
        printf("Scale 512 -> 128, %-12ls %.2f ms\n", filter.GetName(),
               Millis(
                   [&]
                   {
                       // Scale changes the bitmap it is called on, so each pass works on a fresh
                       // copy of the 512 x 512 source. The time for copying is included.
                       CExtBitmap copy(source);
                       copy.Scale(128, 128, filter);
                   },
                   3));
    }

    // 4 MiB of pixels: 1024 x 1024 at 32 bits.
    CExtBitmap big = Gradient(1024, 1024, true);
    CMemFile file(1 << 22);
    {
        // The inner block ends the archive's life before the file is measured: its destructor
        // flushes what is still buffered, and without that GetLength could come up short.
        CArchive ar(&file, CArchive::store);
        big.SaveToArchive(ar);
    }
    std::vector<BYTE> bytes((size_t)file.GetLength());
    // Writing leaves the position at the end of the file, so it has to go back to the start before
    // the read.
    file.SeekToBegin();
    file.Read(bytes.data(), (UINT)bytes.size());
    printf("WriteBMP 4 MiB:                %.2f ms\n", Millis(
                                                           [&]
                                                           {
                                                               // The file is declared before the archive and so
                                                               // outlives it, which lets the archive flush into it
                                                               // at the end of each pass. That flush counts towards
                                                               // the time.
                                                               CMemFile out(1 << 22);
                                                               CArchive ar(&out, CArchive::store);
                                                               big.SaveToArchive(ar);
                                                           },
                                                           5));
    printf("ReadBMP 4 MiB:                 %.2f ms\n", Millis(
                                                           [&]
                                                           {
                                                               CExtBitmap back;
                                                               back.LoadFromBuffer(bytes.data(), (UINT)bytes.size());
                                                           },
                                                           5));

    CExtBitmap skin = Gradient(30, 60, true);
    // With margins of 6, the 18 x 48 middle of the 30 x 60 skin has to cover 278 x 178 pixels of
    // the 290 x 190 target.
    RECT src = {0, 0, 30, 60}, margins = {6, 6, 6, 6}, dst = {10, 10, 300, 200};
    // The cache object is made once and shared by all three types, so its construction is not
    // timed.
    CExtBitmapCache cached(skin);
    for (int type : {2, 3, 5})
    {
        printf("Nine-part skin, type %d:        %.3f ms per call\n", type,
               Millis([&] { skin.AlphaBlendSkinPartsEx(target.dc, dst, src, margins, type); }, 50));
        printf("  through the bitmap cache:     %.3f ms per call\n",
               Millis([&] { cached.AlphaBlendSkinPartsEx(target.dc, dst, src, margins, type); }, 50));
    }
    return 0;
}
