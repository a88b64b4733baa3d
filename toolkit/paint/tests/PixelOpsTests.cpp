// CExtBitmap pixel, colour and region operations and the colour helpers.
#include "PaintTestHarness.h"
#include "paint/ExtBitmap.h"

namespace
{

// Builds a CExtBitmap from a pixel function. The source handle is deleted right after the import,
// so the result must not depend on it.
CExtBitmap Probe(int w, int h, const std::function<DWORD(int, int)>& pixel, bool keepAlpha = true)
{
    CExtBitmap bmp;
    HBITMAP hbm = MakeProbeBitmap(w, h, pixel);
    bmp.FromHBITMAP(hbm, NULL, false, keepAlpha);
    ::DeleteObject(hbm);
    return bmp;
}

BYTE AlphaAt(const CExtBitmap& bmp, int x, int y)
{
    BYTE a = 0;
    bmp.GetPixelColor(x, y, &a);
    return a;
}

TEST(PixelOps, PremultipliedPixelsReadStraight)
{
    CExtBitmap bmp = Probe(1, 1, [](int, int) { return 0x80002040u; }); // B 64, G 32, R 0, A 128
    bmp.SetPreMultiplied(true);
    RGBQUAD q = {};
    ASSERT_TRUE(bmp.GetPixel(0, 0, q));
    // Reading divides by alpha and cuts the fraction: 64 * 255 / 128 = 127.5 gives 127, and 32 *
    // 255 / 128 = 63.75 gives 63. Alpha itself comes back unchanged.
    EXPECT_EQ(127, q.rgbBlue);
    EXPECT_EQ(63, q.rgbGreen);
    EXPECT_EQ(0, q.rgbRed);
    EXPECT_EQ(128, q.rgbReserved);
}

TEST(PixelOps, AdjustAlpha)
{
    CExtBitmap bmp = Probe(3, 1, [](int x, int) { return x == 0 ? 0xFF000000u : x == 1 ? 0x01000000u : 0u; });
    // A negative factor scales alpha towards 0 and cuts the fraction: 255 * 0.5 = 127.5 gives 127,
    // and 1 * 0.5 gives 0. The next step works on that result: 127 * 0.25 = 31.75 gives 31.
    bmp.AdjustAlpha(-0.5);
    EXPECT_EQ(127, AlphaAt(bmp, 0, 0));
    EXPECT_EQ(0, AlphaAt(bmp, 1, 0));
    EXPECT_EQ(0, AlphaAt(bmp, 2, 0));
    bmp.AdjustAlpha(-0.75);
    EXPECT_EQ(31, AlphaAt(bmp, 0, 0));
    bmp.SetPreMultiplied(true);
    bmp.AdjustAlpha(0);
    EXPECT_TRUE(bmp.IsPreMultiplied()); // nothing at all for a factor 0
    bmp.SetPreMultiplied(false);
    // A positive factor closes part of the gap to 255: 31 + (255 - 31) * 0.5 = 143.
    bmp.AdjustAlpha(0.5);
    EXPECT_EQ(143, AlphaAt(bmp, 0, 0)); // 31/255 + (1 - 31/255) / 2
}

TEST(PixelOps, KeyColourTransparency)
{
    // 24 bits: no alpha to set. After Make32 only the magenta pixels turn transparent.
    BYTE stream[14 + 40 + 8] = {'B', 'M'};
    // The bitmap is built by hand: a 14-byte file header, a 40-byte info header, then one row of 2
    // * 3 = 6 bytes padded to 8. Apart from the signature the file header stays zero, so loading
    // must work without its size and offset fields.
    BITMAPINFOHEADER* h = (BITMAPINFOHEADER*)(stream + 14);
    h->biSize = 40;
    h->biWidth = 2;
    h->biHeight = 1;
    h->biPlanes = 1;
    h->biBitCount = 24;
    // Bytes are stored blue, green, red, so the second pixel is RGB(0x20, 0x10, 0).
    BYTE pixels[6] = {0xFF, 0x00, 0xFF, 0x00, 0x10, 0x20}; // magenta, then a colour
    memcpy(stream + 54, pixels, 6);
    CExtBitmap bmp;
    ASSERT_TRUE(bmp.LoadFromBuffer(stream, sizeof stream));
    bmp.SetAlphaForColorRange(RGB(255, 0, 255), 0, 0);
    EXPECT_EQ(24, bmp.GetBPP());
    ASSERT_TRUE(bmp.Make32());
    bmp.SetAlphaForColorRange(RGB(255, 0, 255), 0, 0);
    EXPECT_EQ(0, AlphaAt(bmp, 0, 0));
    EXPECT_EQ(255, AlphaAt(bmp, 1, 0));
    EXPECT_EQ(RGB(255, 0, 255), bmp.GetPixelColor(0, 0)); // colour kept

    // NULL covers the whole bitmap. Pixels of the first colour get alpha 0 and those of the second
    // 255, which swaps the two alphas set before; the value 100 would go to other colours, and
    // there are none here.
    bmp.SetAlphaInRect(NULL, 100, RGB(0x20, 0x10, 0), RGB(255, 0, 255));
    EXPECT_EQ(255, AlphaAt(bmp, 0, 0));
    EXPECT_EQ(0, AlphaAt(bmp, 1, 0));
    // Reaches past the 2 x 1 bitmap, so it must be clipped; only pixel (1, 0) lies inside.
    RECT right = {1, 0, 5, 5};
    bmp.SetAlphaInRect(&right, 100);
    EXPECT_EQ(255, AlphaAt(bmp, 0, 0));
    EXPECT_EQ(100, AlphaAt(bmp, 1, 0));
}

TEST(PixelOps, ColourEdits)
{
    CExtBitmap bmp =
        Probe(3, 1,
              [](int x, int) {
                  return x == 0 ? ArgbOf(RGB(255, 0, 0)) : x == 1 ? ArgbOf(RGB(0, 0, 255)) : ArgbOf(RGB(0, 255, 0), 7);
              });
    // Each edit works on its own copy, so every step starts from the same three pixels.
    CExtBitmap mono(bmp);
    mono.MakeMono();
    // The expected greys fit weights of 0.2 for red (255 * 0.2 = 51) and 0.3 for blue (76.5, cut
    // to 76).
    EXPECT_EQ(RGB(51, 51, 51), mono.GetPixelColor(0, 0));
    EXPECT_EQ(RGB(76, 76, 76), mono.GetPixelColor(1, 0));
    EXPECT_EQ(7, AlphaAt(mono, 2, 0));

    CExtBitmap tinted(bmp);
    tinted.Colorize(RGB(0, 0, 255), RGB(0, 128, 0));
    EXPECT_EQ(RGB(0, 255, 0), tinted.GetPixelColor(0, 0)); // lightness 0.5 in the tint's hue
    EXPECT_EQ(RGB(0, 0, 255), tinted.GetPixelColor(1, 0)); // excluded

    CExtBitmap lighter(bmp);
    // The first colour is left alone. For red, lightness 0.5 moves halfway to 1, to 0.75, which
    // gives 127.5 in green and blue, cut to 127.
    lighter.AdjustHLS(RGB(0, 0, 255), 0, 0, 0.5, 0);
    EXPECT_EQ(RGB(255, 127, 127), lighter.GetPixelColor(0, 0));
    EXPECT_EQ(RGB(0, 0, 255), lighter.GetPixelColor(1, 0));
}

TEST(PixelOps, ColourHelpers)
{
    double h = 0, s = 0, l = 0;
    // Mind the order: RGBToHLS takes its outputs as h, s, l, while HLSToRGB expects h, l, s.
    CExtBitmap::RGBToHLS(RGB(0, 0, 0), &h, &s, &l);
    EXPECT_EQ(RGB(0, 0, 0), CExtBitmap::HLSToRGB(h, l, s));
    EXPECT_EQ(RGB(127, 127, 127), CExtBitmap::HLSToRGB(0, 0.5, 0));
    CExtBitmap::RGBToHLS(RGB(0, 0, 255), &h, &s, &l);
    EXPECT_NEAR(2.0 / 3, h, 1e-9);
    EXPECT_EQ(1.0, s);
    EXPECT_EQ(0.5, l);
    EXPECT_EQ(RGB(0, 0, 255), CExtBitmap::HLSToRGBDegrees(240, 0.5, 1));
    // The ratio is the second colour's share in percent, but it stops short of a full replacement:
    // at 100 red is 200 * 0.1 + 100 * 0.9 = 110, not 100.
    EXPECT_EQ(RGB(150, 50, 100), CExtBitmap::BlendColorsByRatio(RGB(200, 0, 100), RGB(100, 100, 100), 50));
    EXPECT_EQ(RGB(110, 90, 100), CExtBitmap::BlendColorsByRatio(RGB(200, 0, 100), RGB(100, 100, 100), 100));
    EXPECT_EQ(RGB(200, 0, 100), CExtBitmap::BlendColors(RGB(200, 0, 100), RGB(1, 2, 3), 255));
    // The last argument weighs the first colour out of 255, and fractions are cut: 200 * 128 / 255
    // = 100.4 and 102 * 127 / 255 = 50.8.
    EXPECT_EQ(RGB(100, 50, 50), CExtBitmap::BlendColors(RGB(200, 0, 0), RGB(0, 102, 102), 128));
    EXPECT_EQ(RGB(55, 255, 0), CExtBitmap::InvertColor(RGB(200, 0, 255)));
}

TEST(PixelOps, RotatedParts)
{
    // Five 16 x 8 parts side by side; part k has its top-left pixel coloured k + 1.
    CExtBitmap source = Probe(
        80, 8, [](int x, int y) { return (x % 16 == 0 && y == 0) ? ArgbOf(RGB(x / 16 + 1, 0, 0)) : 0xFF000000u; });
    // A recognisable 1 x 1 bitmap, so that a refused rotation can be seen to leave its target
    // alone.
    CExtBitmap rotated = Probe(1, 1, [](int, int) { return 0xFF123456u; });
    EXPECT_FALSE(rotated.CreateRotated(source, 45, 5, 16, 8, true, true));
    EXPECT_EQ(CSize(1, 1), rotated.GetSize()); // left as it was
    // Each 16 x 8 part turns into 8 x 16. With the last argument true the five lie side by side (5
    // * 8 = 40 wide); with false, further down, they are stacked (5 * 16 = 80 high).
    ASSERT_TRUE(rotated.CreateRotated(source, 90, 5, 16, 8, true, true));
    EXPECT_EQ(CSize(40, 16), rotated.GetSize());
    // (j, i) = (0, 0) goes to (pw' - 1 - 0, 0) = (7, 0) of each part.
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(RGB(k + 1, 0, 0), rotated.GetPixelColor(k * 8 + 7, 0)) << k;
    ASSERT_TRUE(rotated.CreateRotated(source, 270, 5, 16, 8, true, false));
    EXPECT_EQ(CSize(8, 80), rotated.GetSize());
    // At 270 degrees a part's top-left pixel ends at its bottom left, so part 2, coloured 3, has
    // it at y = 2 * 16 + 15 = 47.
    EXPECT_EQ(RGB(3, 0, 0), rotated.GetPixelColor(0, 2 * 16 + 15));
    // Six parts would need 6 * 16 = 96 pixels, but the source is 80 wide.
    EXPECT_FALSE(rotated.CreateRotated(source, 90, 6, 16, 8, true, true)); // parts past the source
}

TEST(PixelOps, RegionsFromPixels)
{
    // 4 x 2, magenta in the corners of the top row; 24 bits, read through a 32-bit copy.
    BYTE stream[14 + 40 + 24] = {'B', 'M'};
    BITMAPINFOHEADER* h = (BITMAPINFOHEADER*)(stream + 14);
    h->biSize = 40;
    h->biWidth = 4;
    h->biHeight = 2;
    h->biPlanes = 1;
    h->biBitCount = 24;
    BYTE* rows = stream + 54;
    for (int i = 0; i < 24; ++i)
        rows[i] = 0x40;
    // Stored bottom-up: the second stored row is the top row.
    BYTE magenta[3] = {0xFF, 0x00, 0xFF};
    // A row is 4 * 3 = 12 bytes and needs no padding, so offset 12 is the top row's first pixel
    // and 9 bytes further is its fourth.
    memcpy(rows + 12, magenta, 3);
    memcpy(rows + 12 + 9, magenta, 3);
    CExtBitmap bmp;
    ASSERT_TRUE(bmp.LoadFromBuffer(stream, sizeof stream));
    // Magenta has equal red and blue, so this value is the same in either byte order. The caller
    // owns the region and deletes it.
    HRGN rgn = bmp.GenerateRgn(false, 0x00FF00FF);
    ASSERT_NE(nullptr, rgn);
    EXPECT_EQ(24, bmp.GetBPP());
    EXPECT_FALSE(::PtInRegion(rgn, 0, 0));
    EXPECT_TRUE(::PtInRegion(rgn, 1, 0));
    EXPECT_FALSE(::PtInRegion(rgn, 3, 0));
    EXPECT_TRUE(::PtInRegion(rgn, 0, 1));
    EXPECT_TRUE(::PtInRegion(rgn, 3, 1));
    RECT box = {};
    ::GetRgnBox(rgn, &box);
    EXPECT_EQ(CRect(0, 0, 4, 2), CRect(box));
    ::DeleteObject(rgn);

    // The skin frame: corner pixels with alpha 0 are cut from the destination.
    CExtBitmap skin =
        Probe(6, 6, [](int x, int y) { return (x == 0 && y == 0) || (x == 5 && y == 5) ? 0u : 0xFF808080u; });
    // The margins keep the 2-pixel corners at their own size, so skin pixel (0, 0) lands on (10,
    // 10) and (5, 5) on (39, 29), the last pixel before the exclusive edge.
    RECT dst = {10, 10, 40, 30}, margins = {2, 2, 2, 2};
    HRGN frame = skin.GenerateSkinFrameRgn(false, dst, NULL, margins, 0, 0);
    ASSERT_NE(nullptr, frame);
    EXPECT_FALSE(::PtInRegion(frame, 10, 10));
    EXPECT_TRUE(::PtInRegion(frame, 11, 10));
    EXPECT_FALSE(::PtInRegion(frame, 39, 29));
    EXPECT_TRUE(::PtInRegion(frame, 39, 28));
    ::DeleteObject(frame);
    // The skin's alphas are only 0 and 255, so none falls in 1 to 10. With nothing to cut the
    // result is NULL, not a full rectangle.
    HRGN none = skin.GenerateSkinFrameRgn(false, dst, NULL, margins, 1, 10);
    EXPECT_EQ(nullptr, none);
}

} // namespace
