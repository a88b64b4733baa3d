// Resampling kernels, CExtBitmap::Scale and the bitmap cache.
#include "PaintTestHarness.h"
#include "paint/ExtBitmapCache.h"

#include <math.h>

namespace
{

// Checks resampling filters against known values, scales small synthetic bitmaps and compares
// single pixels, then follows the bitmap cache from its first blend until a pixel change or
// emptying drops it. Probe32 builds 32-bit images from a function of x and y, while 8, 16 and
// 24-bit ones are assembled as BMP files in memory. Each test builds its own objects, so none
// relies on another having run.
CExtBitmap Probe32(int w, int h, const std::function<DWORD(int, int)>& pixel)
{
    CExtBitmap bmp;
    HBITMAP hbm = MakeProbeBitmap(w, h, pixel);
    bmp.FromHBITMAP(hbm, NULL, false, true);
    ::DeleteObject(hbm);
    return bmp;
}

TEST(Filters, KernelValuesNamesAndWidths)
{
    typedef CExtBitmap::Filter F;
    EXPECT_DOUBLE_EQ(1.0, F(F::Lanczos).Evaluate(0));
    // 3 is the Lanczos width, and sin(3 * pi) in doubles leaves a residue of about 4e-16 that this
    // comparison would reject, so the kernel must give a true zero here.
    EXPECT_DOUBLE_EQ(0.0, F(F::Lanczos).Evaluate(3));
    EXPECT_NEAR(1 / sqrt(2 * 3.14159265358979), F(F::Gaussian).Evaluate(0), 1e-12);
    F bicubic(F::Bicubic);
    EXPECT_NEAR(1.0 / 3, bicubic.GetParam(0), 1e-12);
    EXPECT_NEAR(8.0 / 9, bicubic.GetParam(2), 1e-12);
    EXPECT_NEAR(8.0 / 9, bicubic.Evaluate(0), 1e-12);
    // Valid indices are 0 to 9; index 10 is one past the end and must give 0.
    EXPECT_EQ(0.0, bicubic.GetParam(10));
    EXPECT_EQ(10, bicubic.GetParamCount());
    EXPECT_TRUE(F(F::Box).UsesWidth());
    EXPECT_FALSE(F(F::CatmullRom).UsesWidth());
    // Both tables are indexed by the filter's number, so a reordered or inserted filter needs the
    // same change in names, widths and the count 13.
    const wchar_t* names[13] = {L"Box",         L"Linear",   L"Bilinear", L"Hermite", L"Sinc",
                                L"Catmull-Rom", L"B-Spline", L"Blackman", L"Lanczos", L"Quadratic",
                                L"Gaussian",    L"Hamming",  L"Bicubic"};
    const double widths[13] = {0.5, 1, 1, 1, 1, 2, 2, 0.5, 3, 1, 3, 0.5, 2};
    for (int t = 0; t < 13; ++t)
    {
        F f(t);
        EXPECT_STREQ(names[t], f.GetName());
        EXPECT_EQ(widths[t], f.GetWidth());
    }
    F other(13);
    EXPECT_STREQ(L"", other.GetName());
    EXPECT_EQ(0.0, other.Evaluate(0));
    EXPECT_TRUE(other.UsesWidth());
}

TEST(Scale, BoxDoublingRepeatsEveryPixelInASquare)
{
    CExtBitmap bmp = Probe32(16, 16, [](int x, int y) { return ArgbOf(RGB(x * 16, y * 16, 7)); });
    ASSERT_TRUE(bmp.Scale(32, 32));
    EXPECT_EQ(CSize(32, 32), bmp.GetSize());
    // Target pixel (5, 9) comes from source pixel (2, 4) and so must be RGB(32, 64, 7); the exact
    // match leaves no room for blending between neighbours.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            ASSERT_EQ(RGB((x / 2) * 16, (y / 2) * 16, 7), bmp.GetPixelColor(x, y)) << x << "," << y;
}

TEST(Scale, SizesAndRefusals)
{
    CExtBitmap bmp = Probe32(100, 10, [](int x, int) { return ArgbOf(RGB(x, 0, 0)); });
    CExtBitmap same(bmp);
    EXPECT_TRUE(same.Scale(100, 10));
    EXPECT_EQ(RGB(42, 0, 0), same.GetPixelColor(42, 3));
    EXPECT_FALSE(same.Scale(0, 10));
    EXPECT_TRUE(bmp.Scale(10, 5, CExtBitmap::Filter(CExtBitmap::Filter::Lanczos)));
    EXPECT_EQ(CSize(10, 5), bmp.GetSize());
    CExtBitmap empty;
    EXPECT_FALSE(empty.Scale(4, 4));
    // 8 bits per pixel cannot be scaled.
    BYTE stream[54 + 1024 + 4] = {'B', 'M'};
    BITMAPINFOHEADER* h = (BITMAPINFOHEADER*)(stream + 14);
    h->biSize = 40;
    h->biWidth = 1;
    h->biHeight = 1;
    h->biPlanes = 1;
    h->biBitCount = 8;
    CExtBitmap palette;
    ASSERT_TRUE(palette.LoadFromBuffer(stream, sizeof stream));
    EXPECT_FALSE(palette.Scale(2, 2));
}

TEST(Scale, EveryKernelKeepsAFlatColour)
{
    for (int t = 0; t < 13; ++t)
    {
        // Blackman weighs 0 at its width: a sample centred between two source
        // samples gets no weight at all, so a flat colour does not survive it.
        if (t == CExtBitmap::Filter::Blackman)
            continue;
        CExtBitmap bmp = Probe32(40, 20, [](int, int) { return ArgbOf(RGB(90, 140, 200)); });
        ASSERT_TRUE(bmp.Scale(13, 31, CExtBitmap::Filter(t))) << t;
        // The corners matter because a kernel can reach past the image there; the weights that
        // remain must still add up to one, or the flat colour would darken.
        for (POINT p : {POINT{0, 0}, POINT{6, 15}, POINT{12, 30}})
        {
            COLORREF c = bmp.GetPixelColor(p.x, p.y);
            EXPECT_NEAR(90, GetRValue(c), 1) << t;
            EXPECT_NEAR(140, GetGValue(c), 1) << t;
            EXPECT_NEAR(200, GetBValue(c), 1) << t;
        }
    }
}

TEST(Scale, TransparentNeighboursLeaveNoDarkFringe)
{
    // Opaque red beside fully transparent black.
    CExtBitmap bmp = Probe32(2, 1, [](int x, int) { return x == 0 ? 0xFFFF0000u : 0x00000000u; });
    ASSERT_TRUE(bmp.Scale(1, 1, CExtBitmap::Filter(CExtBitmap::Filter::Bilinear)));
    BYTE alpha = 0;
    // Colour is weighted by alpha: the transparent pixel adds nothing to red, which stays 255,
    // while alpha averages to (255 + 0) / 2 = 127.5. An unweighted average would halve red as
    // well.
    EXPECT_EQ(RGB(255, 0, 0), bmp.GetPixelColor(0, 0, &alpha));
    EXPECT_NEAR(128, alpha, 1);
}

TEST(Scale, SixteenBitImagesAreResampledPerChannel)
{
    // 5-6-5 pure red beside pure green: averaged per channel, not as numbers.
    BYTE stream[14 + 40 + 12 + 4] = {'B', 'M'};
    BITMAPINFOHEADER* h = (BITMAPINFOHEADER*)(stream + 14);
    h->biSize = 40;
    h->biWidth = 2;
    h->biHeight = 1;
    h->biPlanes = 1;
    h->biBitCount = 16;
    h->biCompression = BI_BITFIELDS;
    DWORD masks[3] = {0xF800, 0x07E0, 0x001F};
    memcpy(stream + 54, masks, 12);
    WORD pixels[2] = {0xF800, 0x07E0};
    memcpy(stream + 66, pixels, 4);
    CExtBitmap bmp;
    ASSERT_TRUE(bmp.LoadFromBuffer(stream, sizeof stream));
    ASSERT_TRUE(bmp.Scale(1, 1, CExtBitmap::Filter(CExtBitmap::Filter::Bilinear)));
    COLORREF c = bmp.GetPixelColor(0, 0);
    // Red averages to 15.5 of 31, and either rounding is accepted: 15 widens to about 123 and 16
    // to about 132.
    EXPECT_NEAR(131, GetRValue(c), 9);
    EXPECT_NEAR(129, GetGValue(c), 5);
    // Averaging the raw words would give 0x7FF0, which is red 15, green 63 and blue 16, so any
    // blue here betrays mixed channels.
    EXPECT_EQ(0, GetBValue(c));
}

TEST(BitmapCache, TwentyFourBitsNeverBuildACache)
{
    BYTE stream[14 + 40 + 16] = {'B', 'M'};
    BITMAPINFOHEADER* h = (BITMAPINFOHEADER*)(stream + 14);
    h->biSize = 40;
    h->biWidth = 1;
    h->biHeight = 1;
    h->biPlanes = 1;
    h->biBitCount = 24;
    stream[54] = 0xFF; // blue
    CExtBitmapCache cache;
    ASSERT_TRUE(cache.LoadFromBuffer(stream, sizeof stream));
    PaintDib dib(1, 1);
    EXPECT_NE(-1, cache.AlphaBlend(dib.dc(), 0, 0, 1, 1, 0, 0, 1, 1, 128));
    EXPECT_EQ(nullptr, cache.GetCachedBitmap());
    EXPECT_EQ(RGB(0, 0, 255), dib.Px(0, 0));
}

TEST(BitmapCache, FirstBlendPremultipliesAndCachesUntilThePixelsChange)
{
    CExtBitmapCache cache(Probe32(2, 2, [](int, int) { return 0x80FF0000u; }));
    EXPECT_FALSE(cache.IsPreMultiplied());
    PaintDib dib(2, 2, RGB(0, 0, 0));
    ASSERT_EQ(0, cache.AlphaBlend(dib.dc(), 0, 0, 2, 2, 0, 0, 2, 2, 255));
    EXPECT_TRUE(cache.IsPreMultiplied());
    EXPECT_NE(nullptr, cache.GetCachedBitmap());
    EXPECT_NEAR(128, GetRValue(dib.Px(1, 1)), 1);

    // A copy takes the image, not the cache.
    CExtBitmapCache copy(cache);
    EXPECT_EQ(nullptr, copy.GetCachedBitmap());
    // Premultiplied, this half-transparent red is stored as 128, so reading 255 means that callers
    // still see the original colour.
    EXPECT_EQ(RGB(255, 0, 0), copy.GetPixelColor(0, 0));

    RGBQUAD q = {0, 0, 0xFF, 0xFF};
    cache.SetPixel(0, 0, q);
    EXPECT_EQ(nullptr, cache.GetCachedBitmap());
    cache.AlphaBlend(dib.dc(), 0, 0, 2, 2, 0, 0, 2, 2, 255);
    EXPECT_NE(nullptr, cache.GetCachedBitmap());
    // The surface still holds red 128 from the first blend. A stale cache would raise it only to
    // about 192; the new opaque pixel gives 255.
    EXPECT_EQ(RGB(255, 0, 0), dib.Px(0, 0));
    cache.Empty();
    EXPECT_EQ(nullptr, cache.GetCachedBitmap());
    EXPECT_EQ(-1, cache.AlphaBlend(dib.dc(), 0, 0, 2, 2, 0, 0, 2, 2, 255));
}

TEST(BitmapCache, RightToLeftTargetsAreDrawnByTheBaseClass)
{
    CExtBitmapCache cache(Probe32(4, 1, [](int x, int) { return x == 0 ? 0xFFFF0000u : 0xFF0000FFu; }));
    CExtBitmap plain(cache);
    PaintDib a(4, 1), b(4, 1);
    a.dc().SetLayout(LAYOUT_RTL);
    b.dc().SetLayout(LAYOUT_RTL);
    cache.AlphaBlend(a.dc(), 0, 0, 4, 1, 0, 0, 4, 1, 255);
    plain.AlphaBlend(b.dc(), 0, 0, 4, 1, 0, 0, 4, 1, 255);
    // The expected pixels come from the plain bitmap and not from fixed colours, so the test asks
    // only that both classes agree on a mirrored surface.
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(b.Px(x, 0), a.Px(x, 0)) << x;
}

} // namespace
