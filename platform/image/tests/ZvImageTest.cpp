/*
 * Checks the image class through its public calls: a picture is filled from a formula of its
 * coordinates, then saved, loaded, cropped, shrunk or turned, and its pixels are compared with the
 * same formula instead of with stored pictures. Input that is not made by saving, such as a GIF,
 * an icon and a PNG with an enormous claimed size, is built as bytes in memory. The tests share
 * the helpers and the constant GIF bytes but no image, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include <zlib.h>

#include "ZvImage.h"
#include "../../testutil/ZvTempFolder.h"

namespace
{

// The colour depends on the coordinates alone, so a moved pixel is checked by asking for its old
// position. Values wrap at 256: at (36, 22) the third channel is 290, stored as 34. Alpha is 255,
// which leaves formats without alpha nothing to blend.
ZvRGBA Pattern(int x, int y)
{
    return ZvRGBA{uint8_t(x * 7), uint8_t(y * 11), uint8_t((x + y) * 5), 255};
}

ZvImage MakePattern(int w, int h)
{
    ZvImage img;
    img.Create(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.SetPixel(x, y, Pattern(x, y));
    return img;
}

// Alpha is held to the same tolerance as the colours, and the default of 0 demands an exact match.
bool Same(ZvRGBA a, ZvRGBA b, int tolerance = 0)
{
    return abs(a.r - b.r) <= tolerance && abs(a.g - b.g) <= tolerance && abs(a.b - b.b) <= tolerance &&
           abs(a.a - b.a) <= tolerance;
}

// The image tests' scratch folders.
class TempFolder : public ZvTempFolder
{
public:
    TempFolder() : ZvTempFolder(L"zvimg") {}
};

// Replaces an existing file. A short write counts as failure, and so does a size that does not fit
// a DWORD, because n is compared with the full size. The handle is closed before the result is
// judged, so the file can be opened again at once.
bool WriteBytes(const std::wstring& path, const void* data, size_t size)
{
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    DWORD n = 0;
    BOOL ok = WriteFile(h, data, DWORD(size), &n, nullptr);
    CloseHandle(h);
    return ok && n == size;
}

// 3 x 2 palette GIF: red green blue / white red green.
const uint8_t kGif[] = {0x47, 0x49, 0x46, 0x38, 0x37, 0x61, 0x03, 0x00, 0x02, 0x00, 0x81, 0x00, 0x00, 0xFF, 0x00, 0x00,
                        0x00, 0xFF, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x2C, 0x00, 0x00, 0x00, 0x00, 0x03, 0x00,
                        0x02, 0x00, 0x00, 0x08, 0x08, 0x00, 0x01, 0x04, 0x10, 0x30, 0x40, 0x60, 0x40, 0x00, 0x3B};

// A 2 x 2 icon with a 32-bit image: top row red, blue; bottom row half-transparent green, white.
std::vector<uint8_t> MakeIcon()
{
    std::vector<uint8_t> ico = {0, 0, 1, 0, 1, 0};
    // Header, pixels and mask: 40 + 16 + 8 = 64 bytes. A mask row needs 2 bits but is padded to 4
    // bytes, hence 2 * 4.
    const uint32_t bmpSize = 40 + 2 * 2 * 4 + 2 * 4;
    uint8_t entry[16] = {2, 2, 0, 0, 1, 0, 32, 0};
    memcpy(entry + 8, &bmpSize, 4);
    // The image starts right behind the 6-byte directory and its single 16-byte entry, at byte 22.
    // A second entry would move it.
    uint32_t offset = 6 + 16;
    memcpy(entry + 12, &offset, 4);
    ico.insert(ico.end(), entry, entry + 16);
    BITMAPINFOHEADER ih = {};
    ih.biSize = 40;
    ih.biWidth = 2;
    ih.biHeight = 4; // image and mask
    ih.biPlanes = 1;
    ih.biBitCount = 32;
    const uint8_t* p = reinterpret_cast<const uint8_t*>(&ih);
    ico.insert(ico.end(), p, p + 40);
    // Bottom-up rows of B, G, R, A.
    const uint8_t pixels[] = {0, 255, 0, 128, 255, 255, 255, 255, 0, 0, 255, 255, 255, 0, 0, 255};
    ico.insert(ico.end(), pixels, pixels + sizeof pixels);
    ico.insert(ico.end(), 8, 0); // AND mask, all visible
    return ico;
}

// PNG stores numbers with the highest byte first, so 13 becomes 0, 0, 0, 13.
void PutBE32(std::vector<uint8_t>& v, uint32_t x)
{
    for (int s = 24; s >= 0; s -= 8)
        v.push_back(uint8_t(x >> s));
}

// A PNG whose header claims width x height and whose data is one empty row.
std::vector<uint8_t> MakePngHeaderOnly(uint32_t width, uint32_t height)
{
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // Type and data are gathered in one vector because the chunk's CRC covers both, but not the
    // length in front of them.
    std::vector<uint8_t> ihdr = {'I', 'H', 'D', 'R'};
    PutBE32(ihdr, width);
    PutBE32(ihdr, height);
    ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});
    // The length counts the data without the type: 4 + 4 + 5 = 13, although ihdr holds 17 bytes.
    PutBE32(png, 13);
    png.insert(png.end(), ihdr.begin(), ihdr.end());
    PutBE32(png, uint32_t(crc32(0, ihdr.data(), uInt(ihdr.size()))));
    const uint8_t iend[] = {'I', 'E', 'N', 'D'};
    PutBE32(png, 0);
    png.insert(png.end(), iend, iend + 4);
    PutBE32(png, uint32_t(crc32(0, iend, 4)));
    return png;
}

} // namespace

TEST(ZvImage, WritableFormatsRoundTripThroughFiles)
{
    struct Case
    {
        int format;
        const wchar_t* name;
        int meanError; // JPEG is lossy
    } cases[] = {
        {ZVIMG_PNG, L"p.png", 0},
        {ZVIMG_TIF, L"p.tif", 0},
        {ZVIMG_BMP, L"p.bmp", 0},
        {ZVIMG_JPG, L"p.jpg", 4},
    };
    TempFolder dir;
    ZvImage src = MakePattern(37, 23);
    // Full quality keeps the JPEG loss within the mean error allowed above.
    src.SetJpegQuality(100);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.format);
        std::wstring path = dir.File(c.name);
        ASSERT_TRUE(src.Save(path.c_str(), c.format)) << src.GetLastError();
        // Each file is read twice, with its own code and with the format left open; GetType must
        // name the real format both times. The int() gives both list elements one type, which the
        // braced list needs.
        for (int loadAs : {c.format, int(ZVIMG_UNKNOWN)})
        {
            ZvImage back(path.c_str(), loadAs);
            ASSERT_TRUE(back.IsValid()) << back.GetLastError();
            EXPECT_EQ(c.format, back.GetType());
            ASSERT_EQ(37, back.GetWidth());
            ASSERT_EQ(23, back.GetHeight());
            // Summed over 37 * 23 * 4 = 3404 channel values. With a limit of 4 for JPEG the
            // integer division lets the sum reach 17019.
            long error = 0;
            for (int y = 0; y < 23; ++y)
                for (int x = 0; x < 37; ++x)
                {
                    ZvRGBA a = back.GetPixel(x, y), b = Pattern(x, y);
                    error += abs(a.r - b.r) + abs(a.g - b.g) + abs(a.b - b.b) + abs(a.a - b.a);
                }
            EXPECT_LE(error / (37 * 23 * 4), c.meanError);
        }
    }
}

TEST(ZvImage, AlphaSurvivesPngAndTiffAndIsFlattenedOnWhiteElsewhere)
{
    ZvImage img;
    // Transparent black shows the flattening: blended on white it becomes white, whereas merely
    // dropping the alpha would leave it black.
    img.Create(2, 1, ZvRGBA{0, 0, 0, 0});
    img.SetPixel(1, 0, ZvRGBA{10, 20, 30, 128});
    for (int format : {ZVIMG_PNG, ZVIMG_TIF})
    {
        std::vector<uint8_t> data;
        ASSERT_TRUE(img.SaveMemory(data, format));
        ZvImage back;
        ASSERT_TRUE(back.LoadMemory(data.data(), data.size(), format)) << format;
        EXPECT_EQ(128, back.GetPixel(1, 0).a) << format;
    }
    img.SetJpegQuality(100);
    for (int format : {ZVIMG_JPG, ZVIMG_BMP})
    {
        std::vector<uint8_t> data;
        ASSERT_TRUE(img.SaveMemory(data, format));
        ZvImage back;
        ASSERT_TRUE(back.LoadMemory(data.data(), data.size()));
        // The tolerance of 3 is for JPEG, where the darker neighbour in the same block can tint
        // this pixel.
        EXPECT_TRUE(Same(back.GetPixel(0, 0), ZvRGBA{255, 255, 255, 255}, 3)) << format;
        EXPECT_EQ(255, back.GetPixel(1, 0).a) << format;
    }
}

TEST(ZvImage, ReadsGifAndIconThroughGdiplus)
{
    ZvImage gif;
    ASSERT_TRUE(gif.LoadMemory(kGif, sizeof kGif, ZVIMG_GIF)) << gif.GetLastError();
    ASSERT_EQ(3, gif.GetWidth());
    ASSERT_EQ(2, gif.GetHeight());
    EXPECT_TRUE(Same(gif.GetPixel(0, 0), ZvRGBA{255, 0, 0, 255}));
    EXPECT_TRUE(Same(gif.GetPixel(2, 0), ZvRGBA{0, 0, 255, 255}));
    EXPECT_TRUE(Same(gif.GetPixel(0, 1), ZvRGBA{255, 255, 255, 255}));

    std::vector<uint8_t> ico = MakeIcon();
    ZvImage icon;
    ASSERT_TRUE(icon.LoadMemory(ico.data(), ico.size(), ZVIMG_ICO)) << icon.GetLastError();
    ASSERT_EQ(2, icon.GetWidth());
    ASSERT_EQ(2, icon.GetHeight());
    EXPECT_TRUE(Same(icon.GetPixel(0, 0), ZvRGBA{255, 0, 0, 255}));
    EXPECT_TRUE(Same(icon.GetPixel(1, 0), ZvRGBA{0, 0, 255, 255}));
    // The icon's rows are stored bottom-up, so its first pixel, with alpha 128, comes back at (0,
    // 1). The all-visible mask must not replace that alpha by 255.
    EXPECT_EQ(128, icon.GetPixel(0, 1).a);
}

TEST(ZvImage, CropClipsToTheImageAndRefusesOutside)
{
    ZvImage img = MakePattern(10, 8);
    ZvImage part;
    ASSERT_TRUE(img.Crop(6, 5, 12, 20, part)); // right and bottom clipped
    // Right and bottom are exclusive and clipped to 10 and 8, which leaves 10 - 6 = 4 columns and
    // 8 - 5 = 3 rows.
    EXPECT_EQ(4, part.GetWidth());
    EXPECT_EQ(3, part.GetHeight());
    EXPECT_TRUE(Same(part.GetPixel(0, 0), Pattern(6, 5)));
    EXPECT_TRUE(Same(part.GetPixel(3, 2), Pattern(9, 7)));

    // Left equals the width, so no column lies inside. The failed call must also empty the target,
    // which still held the 4 x 3 part.
    EXPECT_FALSE(img.Crop(10, 0, 15, 5, part));
    EXPECT_FALSE(part.IsValid());
    EXPECT_FALSE(img.Crop(3, 3, 3, 6, part)); // empty rectangle
    EXPECT_FALSE(img.Crop(0, 0, 2, 2, img));  // into itself
    // The refused crop into itself must leave the source whole, unlike a failed crop into another
    // image.
    EXPECT_EQ(10, img.GetWidth());
}

TEST(ZvImage, ShrinkAveragesBlocksAndRefusesToEnlarge)
{
    ZvImage img;
    img.Create(4, 2, ZvRGBA{0, 0, 0, 255});
    img.SetPixel(0, 0, ZvRGBA{200, 100, 40, 255});
    img.SetPixel(1, 1, ZvRGBA{200, 100, 40, 255});
    // Each result pixel is the mean of a 2 x 2 block. The left block holds two coloured and two
    // black pixels: 400 / 4 = 100, 200 / 4 = 50, 80 / 4 = 20.
    ASSERT_TRUE(img.Shrink(2, 1));
    EXPECT_TRUE(Same(img.GetPixel(0, 0), ZvRGBA{100, 50, 20, 255}));
    EXPECT_TRUE(Same(img.GetPixel(1, 0), ZvRGBA{0, 0, 0, 255}));

    struct Case
    {
        // Measured against the 2 x 1 image left by the first shrink: too wide, too high, zero and
        // negative. A refusal keeps the picture, so the cases can share one image.
        int w, h;
    } refused[] = {{3, 1}, {2, 2}, {0, 1}, {1, -1}};
    for (const Case& c : refused)
    {
        EXPECT_FALSE(img.Shrink(c.w, c.h)) << c.w << "x" << c.h;
        EXPECT_EQ(2, img.GetWidth());
        EXPECT_EQ(1, img.GetHeight());
    }

    // Neither 1000 / 333 nor 800 / 7 is whole, so the blocks cannot all be equal; only the
    // resulting size is checked.
    ZvImage odd = MakePattern(1000, 800);
    ASSERT_TRUE(odd.Shrink(333, 7));
    EXPECT_EQ(333, odd.GetWidth());
    EXPECT_EQ(7, odd.GetHeight());
}

TEST(ZvImage, QuarterAndHalfTurnsMovePixels)
{
    // 3 x 2:  A B C
    //         D E F
    ZvImage img = MakePattern(3, 2);
    // The copies must own their pixels, or one turn would disturb the others.
    ZvImage right = img, left = img, half = img;
    ASSERT_TRUE(right.RotateRight());
    ASSERT_EQ(2, right.GetWidth());
    ASSERT_EQ(3, right.GetHeight());
    // A right turn takes (x, y) to (height - 1 - y, x): (0, 0) goes to (1, 0) and (2, 1) to (0,
    // 2).
    EXPECT_TRUE(Same(right.GetPixel(1, 0), Pattern(0, 0))); // D A / E B / F C
    EXPECT_TRUE(Same(right.GetPixel(0, 2), Pattern(2, 1)));

    ASSERT_TRUE(left.RotateLeft());
    // A left turn takes (x, y) to (y, width - 1 - x): (2, 0) goes to (0, 0) and (0, 1) to (1, 2).
    EXPECT_TRUE(Same(left.GetPixel(0, 0), Pattern(2, 0))); // C F / B E / A D
    EXPECT_TRUE(Same(left.GetPixel(1, 2), Pattern(0, 1)));

    ASSERT_TRUE(half.Rotate180());
    EXPECT_TRUE(Same(half.GetPixel(0, 0), Pattern(2, 1)));
    EXPECT_TRUE(Same(half.GetPixel(2, 1), Pattern(0, 0)));

    ASSERT_TRUE(right.RotateLeft());
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_TRUE(Same(right.GetPixel(x, y), Pattern(x, y)));
}

TEST(ZvImage, BadInputFailsCleanly)
{
    std::vector<uint8_t> png;
    ASSERT_TRUE(MakePattern(4, 4).SaveMemory(png, ZVIMG_PNG));
    std::vector<uint8_t> jpg;
    ASSERT_TRUE(MakePattern(64, 64).SaveMemory(jpg, ZVIMG_JPG));
    std::vector<uint8_t> truncatedJpg(jpg.begin(), jpg.begin() + 40);
    std::vector<uint8_t> truncatedPng(png.begin(), png.begin() + png.size() / 2);
    // A 45-byte file that claims 3.6 billion pixels, or 14.4 billion bytes at four per pixel.
    std::vector<uint8_t> huge = MakePngHeaderOnly(60000, 60000);
    const char garbage[] = "this is not a picture at all";
    const uint8_t jp2[] = {0, 0, 0, 0x0C, 'j', 'P', ' ', ' ', 0x0D, 0x0A, 0x87, 0x0A};

    struct Case
    {
        const char* what;
        const void* data;
        size_t size;
        // A definite code is binding: good PNG data offered as JPEG has to fail, not be recognised
        // by its content.
        int format;
    } cases[] = {
        {"empty", "", 0, ZVIMG_UNKNOWN},
        {"garbage", garbage, sizeof garbage, ZVIMG_UNKNOWN},
        {"garbage as JPEG", garbage, sizeof garbage, ZVIMG_JPG},
        {"garbage as BMP", garbage, sizeof garbage, ZVIMG_BMP},
        {"PNG as JPEG", png.data(), png.size(), ZVIMG_JPG},
        {"truncated JPEG", truncatedJpg.data(), truncatedJpg.size(), ZVIMG_JPG},
        {"truncated PNG", truncatedPng.data(), truncatedPng.size(), ZVIMG_UNKNOWN},
        {"huge PNG", huge.data(), huge.size(), ZVIMG_PNG},
        {"JPEG 2000", jp2, sizeof jp2, ZVIMG_UNKNOWN},
        {"TGA code", garbage, sizeof garbage, ZVIMG_TGA},
        {"format out of range", png.data(), png.size(), 99},
    };
    for (const Case& c : cases)
    {
        // Starting from a valid picture shows that a failed load clears the old one instead of
        // leaving it in place.
        ZvImage img = MakePattern(3, 3);
        EXPECT_FALSE(img.LoadMemory(c.data, c.size, c.format)) << c.what;
        EXPECT_FALSE(img.IsValid()) << c.what;
        EXPECT_EQ(0, img.GetWidth()) << c.what;
        EXPECT_STRNE("", img.GetLastError()) << c.what;
    }

    ZvImage missing(L"Z:\\no\\such\\picture.jpg", ZVIMG_JPG);
    EXPECT_FALSE(missing.IsValid());
}

TEST(ZvImage, SavingFailsWithoutWritingAFile)
{
    TempFolder dir;
    ZvImage empty;
    std::wstring a = dir.File(L"a.png");
    EXPECT_FALSE(empty.Save(a.c_str(), ZVIMG_PNG));
    // The attributes query fails when no file exists, so this proves that not even an empty file
    // was left behind.
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(a.c_str()));

    ZvImage img = MakePattern(5, 5);
    std::wstring g = dir.File(L"a.gif");
    EXPECT_FALSE(img.Save(g.c_str(), ZVIMG_GIF));
    EXPECT_STRNE("", img.GetLastError());
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(g.c_str()));
    EXPECT_FALSE(img.Save(L"Z:\\no\\such\\folder\\x.png", ZVIMG_PNG));
}

TEST(ZvImage, UnicodeFileNames)
{
    TempFolder dir;
    // No single-byte code page holds all of these characters, so narrowing the name anywhere on
    // the way would lose one.
    std::wstring path = dir.File(L"Bild \u00e4\u20ac\u4e2d.jpg");
    ASSERT_TRUE(MakePattern(8, 8).Save(path.c_str(), ZVIMG_JPG));
    ZvImage back(path.c_str(), ZVIMG_JPG);
    EXPECT_EQ(8, back.GetWidth());
}

TEST(ZvImage, ReadsFilesOfOtherWriters)
{
    // A GIF written by another program, read from a file with its code.
    TempFolder dir;
    std::wstring path = dir.File(L"t.gif");
    ASSERT_TRUE(WriteBytes(path, kGif, sizeof kGif));
    // The same bytes as in the memory test, now through the path constructor; as it returns
    // nothing, IsValid tells whether the load worked.
    ZvImage img(path.c_str(), ZVIMG_GIF);
    ASSERT_TRUE(img.IsValid()) << img.GetLastError();
    EXPECT_EQ(ZVIMG_GIF, img.GetType());
    // What was read can be written as JPEG (the tile step).
    EXPECT_TRUE(img.Save(dir.File(L"t.jpg").c_str(), ZVIMG_JPG));
}
