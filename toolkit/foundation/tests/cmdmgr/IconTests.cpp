// Command icons: painting by state, the generated disabled image, copies,
// the serialised bytes, scaling and the empty icon.
#include <afxwin.h>
#include <gtest/gtest.h>

#include <vector>

#include "paint/ExtCmdIcon.h"
#include "paint/tests/PaintTestHarness.h"

namespace
{
// Each image of a test icon gets its own colour, so a single pixel tells which image was painted,
// copied or loaded.
const COLORREF kRed = RGB(200, 0, 0), kGreen = RGB(0, 200, 0), kBlue = RGB(0, 0, 200), kYellow = RGB(200, 200, 0);

// A solid opaque 32-bit bitmap of the colour.
void Solid(CExtBitmap& bitmap, COLORREF color, int size = 4)
{
    HBITMAP h = MakeProbeBitmap(size, size, [&](int, int) { return ArgbOf(color); });
    // FromHBITMAP leaves the handle with the caller here, so it is deleted below. ASSERT_TRUE
    // returns from this helper only, not from the test, and needs a void function.
    ASSERT_TRUE(bitmap.FromHBITMAP(h, NULL, false, true));
    ::DeleteObject(h);
}

COLORREF ColorAt(const CExtBitmap& bitmap, int x, int y, BYTE* alpha = NULL)
{
    return bitmap.GetPixelColor(x, y, alpha);
}

std::vector<BYTE> Store(CExtCmdIcon& icon)
{
    CMemFile file;
    {
        // The archive buffers its output and flushes it when it is destroyed. The inner block ends
        // its life before the length is taken; otherwise the bytes would come out short.
        CArchive ar(&file, CArchive::store);
        icon.Serialize(ar);
    }
    ULONGLONG size = file.GetLength();
    std::vector<BYTE> bytes((size_t)size);
    // Storing leaves the position at the end of the file, where Read would find nothing.
    file.SeekToBegin();
    file.Read(bytes.data(), (UINT)size);
    return bytes;
}

// Gives the bytes a bitmap writes on its own, from which a test can build the stream expected of a
// whole icon.
std::vector<BYTE> StoreBitmap(CExtBitmap& bitmap)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        bitmap.Serialize(ar);
    }
    std::vector<BYTE> bytes((size_t)file.GetLength());
    file.SeekToBegin();
    file.Read(bytes.data(), (UINT)bytes.size());
    return bytes;
}

// An icon with a red normal image and the explicit images its flags name.
void MakeIcon(CExtCmdIcon& icon, DWORD flags)
{
    Solid(icon.m_bmpNormal, kRed);
    // Bit 1 stands for the disabled image, 2 for hover, 4 for pressed: flags 5 give a green
    // disabled and a yellow pressed image, with hover left empty.
    if (flags & 1)
        Solid(icon.m_bmpDisabled, kGreen);
    if (flags & 2)
        Solid(icon.m_bmpHover, kBlue);
    if (flags & 4)
        Solid(icon.m_bmpPressed, kYellow);
    // The images are filled through the members directly, so the flags word has to be set by hand
    // to mark them as explicit.
    icon.m_dwFlags = flags;
}
} // namespace

TEST(CmdIcon, PaintsTheImageOfTheStateAndNothingWhenHidden)
{
    CExtCmdIcon icon;
    MakeIcon(icon, 2); // explicit hover only
    const COLORREF white = RGB(255, 255, 255);
    // State 4 is the hidden one and must leave the background alone. State 7 has no image of its
    // own and falls back to the normal one, as state 3 does here.
    struct Case
    {
        int state;
        COLORREF expected;
    } cases[] = {{0, kRed}, {2, kBlue}, {3, kRed} /* no pressed image: the normal one */, {4, white}, {7, kRed}};
    for (const Case& c : cases)
    {
        // A fresh white surface for each case, so that white after state 4 cannot be confused with
        // pixels of an earlier paint.
        PaintDib dib(8, 8, white);
        // Extents of -1 take the icon's own size: 4 by 4 at (2, 2) covers pixels 2 to 5, so (1, 1)
        // and (6, 6) lie just outside.
        icon.Paint(NULL, dib.dc(), 2, 2, -1, -1, c.state);
        EXPECT_EQ(c.expected, dib.Px(2, 2)) << "state " << c.state;
        EXPECT_EQ(c.expected, dib.Px(5, 5)) << "state " << c.state;
        EXPECT_EQ(white, dib.Px(1, 1)) << "state " << c.state;
        EXPECT_EQ(white, dib.Px(6, 6)) << "state " << c.state;
    }
    // A zero extent or no device paints nothing and does not fault.
    PaintDib dib(8, 8, white);
    icon.Paint(NULL, dib.dc(), 0, 0, 0, 4, 0);
    icon.Paint(NULL, NULL, 0, 0, 4, 4, 0);
    EXPECT_EQ(white, dib.Px(0, 0));
    // PaintRect takes the rectangle's corner and extent.
    RECT r = {3, 3, 5, 5};
    icon.PaintRect(NULL, dib.dc(), r, 0);
    // The rectangle from 3 to 5 excludes its right and bottom edge: pixels 3 and 4 are painted, 5
    // is not.
    EXPECT_EQ(kRed, dib.Px(4, 4));
    EXPECT_EQ(white, dib.Px(5, 5));
}

TEST(CmdIcon, DisabledImageIsGeneratedOnceGreyAtHalfAlphaUnlessExplicit)
{
    CExtCmdIcon icon;
    MakeIcon(icon, 0);
    EXPECT_TRUE(icon.m_bmpDisabled.IsEmpty());
    // The request for state 1 fills the icon's own member and returns a reference to it, which is
    // why addresses are compared below.
    CExtBitmap& disabled = icon.GetStateBitmap(1, NULL);
    ASSERT_EQ(&icon.m_bmpDisabled, &disabled);
    ASSERT_FALSE(disabled.IsEmpty());
    BYTE alpha = 0;
    COLORREF grey = ColorAt(disabled, 1, 1, &alpha);
    // Half of 255 is 127.5, so the tolerance of 1 accepts either rounding.
    EXPECT_NEAR(128, alpha, 1);
    EXPECT_NE(kRed, grey);
    // The second request reuses the generated image.
    EXPECT_EQ(&disabled, &icon.GetStateBitmap(1, NULL));
    EXPECT_EQ(grey, ColorAt(icon.m_bmpDisabled, 1, 1));

    // Generated images go with ClearStateImages; explicit ones stay.
    CExtCmdIcon explicitIcon;
    MakeIcon(explicitIcon, 1);
    // With flag 1 set, the sync must keep the green image instead of generating a grey one over
    // it.
    explicitIcon.SyncStateImages(NULL);
    EXPECT_EQ(kGreen, ColorAt(explicitIcon.m_bmpDisabled, 0, 0));
    explicitIcon.ClearStateImages();
    EXPECT_FALSE(explicitIcon.m_bmpDisabled.IsEmpty());
    icon.ClearStateImages();
    EXPECT_TRUE(icon.m_bmpDisabled.IsEmpty());
    EXPECT_FALSE(icon.IsEmpty());
}

TEST(CmdIcon, CopiesOnlyTheExplicitStateImages)
{
    CExtCmdIcon source;
    MakeIcon(source, 5);
    Solid(source.m_bmpHover, kBlue); // present but generated: not copied
    CExtCmdIcon copy(source);
    EXPECT_EQ(5u, copy.m_dwFlags);
    EXPECT_EQ(kRed, ColorAt(copy.m_bmpNormal, 0, 0));
    EXPECT_EQ(kGreen, ColorAt(copy.m_bmpDisabled, 0, 0));
    EXPECT_TRUE(copy.m_bmpHover.IsEmpty());
    EXPECT_EQ(kYellow, ColorAt(copy.m_bmpPressed, 0, 0));

    CExtCmdIcon plain;
    MakeIcon(plain, 0);
    plain.SyncStateImages(NULL);
    // The target still holds green and yellow images from the first copy. The assignment must
    // empty them and also leave out the disabled image the sync generated in the source.
    copy = plain;
    EXPECT_EQ(0u, copy.m_dwFlags);
    EXPECT_FALSE(copy.m_bmpNormal.IsEmpty());
    EXPECT_TRUE(copy.m_bmpDisabled.IsEmpty());
    EXPECT_TRUE(copy.m_bmpPressed.IsEmpty());
}

TEST(CmdIcon, SerialisesTheFlagsTheNormalAndTheExplicitImages)
{
    CExtCmdIcon icon;
    MakeIcon(icon, 2);
    icon.SyncStateImages(NULL); // a generated disabled image is never stored
    // The flags word comes first, low byte first, so flags 2 give 2, 0, 0, 0. The images follow,
    // normal before hover, with nothing written for those not flagged.
    std::vector<BYTE> expected = {2, 0, 0, 0};
    for (CExtBitmap* b : {&icon.m_bmpNormal, &icon.m_bmpHover})
    {
        std::vector<BYTE> part = StoreBitmap(*b);
        expected.insert(expected.end(), part.begin(), part.end());
    }
    std::vector<BYTE> bytes = Store(icon);
    EXPECT_EQ(expected, bytes);

    // This CMemFile works on the vector's own buffer without owning it, so the vector must outlive
    // the file and the archive.
    CMemFile file(bytes.data(), (UINT)bytes.size());
    CArchive ar(&file, CArchive::load);
    CExtCmdIcon loaded;
    MakeIcon(loaded, 7); // loading replaces everything
    loaded.Serialize(ar);
    EXPECT_EQ(2u, loaded.m_dwFlags);
    EXPECT_EQ(kRed, ColorAt(loaded.m_bmpNormal, 3, 3));
    EXPECT_EQ(kBlue, ColorAt(loaded.m_bmpHover, 3, 3));
    EXPECT_TRUE(loaded.m_bmpDisabled.IsEmpty());
    EXPECT_TRUE(loaded.m_bmpPressed.IsEmpty());

    // An empty icon is the flags word and the empty-image word.
    CExtCmdIcon empty;
    std::vector<BYTE> emptyBytes = {0, 0, 0, 0, 1, 0, 0, 0};
    EXPECT_EQ(emptyBytes, Store(empty));
}

TEST(CmdIcon, ScalesEveryImageAndRefusesAnEmptySize)
{
    CExtCmdIcon icon;
    MakeIcon(icon, 4);
    EXPECT_TRUE(icon.Scale(CSize(4, 4)));
    EXPECT_EQ(CSize(4, 4), icon.GetSize());
    // One zero side is enough for a refusal.
    EXPECT_FALSE(icon.Scale(CSize(0, 16)));
    EXPECT_TRUE(icon.Scale(CSize(8, 6)));
    EXPECT_EQ(CSize(8, 6), icon.m_bmpNormal.GetSize());
    EXPECT_EQ(CSize(8, 6), icon.m_bmpPressed.GetSize());
    // Scaling creates no image for a state that had none.
    EXPECT_TRUE(icon.m_bmpHover.IsEmpty());

    CExtCmdIcon scaled;
    scaled.AssignScaled(icon, CSize(2, 2));
    EXPECT_EQ(CSize(2, 2), scaled.GetSize());
    EXPECT_EQ(CSize(8, 6), icon.GetSize());
    CExtCmdIcon empty;
    EXPECT_FALSE(empty.Scale(CSize(4, 4)));
    EXPECT_EQ(CSize(0, 0), empty.GetSize());
}

TEST(CmdIcon, EmptyIconIsFullyTransparent)
{
    CExtCmdIcon icon;
    ASSERT_TRUE(icon.CreateEmptyIcon(COLORREF(-1), 16, 16));
    ASSERT_EQ(CSize(16, 16), icon.GetSize());
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
        {
            // Starts at the opposite of the expected value, so a call that never wrote the alpha
            // would fail the check.
            BYTE alpha = 255;
            icon.m_bmpNormal.GetPixelColor(x, y, &alpha);
            ASSERT_EQ(0, alpha) << x << "," << y;
        }
    EXPECT_FALSE(icon.CreateEmptyIcon(COLORREF(-1), 0, 16));
}

// The check and radio glyphs: opaque glyph pixels on a transparent field,
// a different shape each, and no icon for an empty size.
TEST(CmdIcon, GlyphIconsDrawTheirMarkOnATransparentField)
{
    // One mask per glyph, row by row, kept to compare the two shapes after the loop.
    std::vector<std::vector<bool>> marks;
    for (bool radio : {false, true})
    {
        SCOPED_TRACE(radio ? "radio" : "check");
        CExtCmdIcon icon;
        auto create = [&](int height)
        {
            return radio ? icon.CreateRadioDotIcon(NULL, RGB(0, 0, 128), COLORREF(-1), 16, height)
                         : icon.CreateCheckMarkIcon(NULL, RGB(0, 0, 128), COLORREF(-1), 16, height);
        };
        ASSERT_TRUE(create(16));
        ASSERT_EQ(CSize(16, 16), icon.GetSize());
        std::vector<bool> opaque;
        int inked = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
            {
                BYTE alpha = 0;
                const COLORREF c = icon.m_bmpNormal.GetPixelColor(x, y, &alpha);
                opaque.push_back(alpha != 0);
                // Counts only fully opaque pixels in the exact glyph colour, while the mask above
                // takes in partly transparent ones too.
                inked += alpha == 255 && c == RGB(0, 0, 128);
            }
        // The first and last entries are pixels (0, 0) and (15, 15).
        EXPECT_FALSE(opaque.front() || opaque.back()) << "the corners are field";
        EXPECT_GT(inked, 0) << "the mark is drawn in the glyph colour";
        marks.push_back(opaque);
        EXPECT_FALSE(create(0));
    }
    EXPECT_NE(marks[0], marks[1]);
}

TEST(CmdIcon, BitmapHandleIsDeletedAfterALoadAndKeptAfterAFailure)
{
    // Column 0 is magenta, the colour passed below as transparent; the other columns are red and
    // must stay opaque.
    HBITMAP h = MakeProbeBitmap(4, 4, [](int x, int) { return x == 0 ? ArgbOf(RGB(255, 0, 255)) : ArgbOf(kRed); });
    CExtCmdIcon icon;
    ASSERT_TRUE(icon.AssignFromHBITMAP(h, RGB(255, 0, 255), NULL, false));
    // GetObjectType returns 0 for a handle that no longer names a GDI object, which shows that the
    // load deleted the bitmap.
    EXPECT_EQ(0u, ::GetObjectType(h));
    BYTE alpha = 255;
    icon.m_bmpNormal.GetPixelColor(0, 0, &alpha);
    EXPECT_EQ(0, alpha);
    icon.m_bmpNormal.GetPixelColor(1, 0, &alpha);
    EXPECT_EQ(255, alpha);

    // Not a bitmap: the load fails, the icon is empty and the handle stays.
    HBRUSH brush = ::CreateSolidBrush(kRed);
    EXPECT_FALSE(icon.AssignFromHBITMAP((HBITMAP)brush, COLORREF(-1), NULL, false));
    EXPECT_TRUE(icon.IsEmpty());
    // The handle still answers as a brush, so the failed load left it to the caller, who deletes
    // it.
    EXPECT_EQ((DWORD)OBJ_BRUSH, ::GetObjectType(brush));
    ::DeleteObject(brush);
}

TEST(CmdIcon, SilhouetteIsUniformGreyInTheIconsShape)
{
    CExtCmdIcon icon;
    HBITMAP h = MakeProbeBitmap(4, 4, [](int x, int y) { return x == 0 && y == 0 ? 0u : ArgbOf(RGB(200, 30, 90)); });
    ASSERT_TRUE(icon.AssignFromHBITMAP(h, COLORREF(-1), NULL, false));
    icon.m_bmpNormal.SetAlphaForColorRange(RGB(0, 0, 0), 0, 0); // the corner pixel is transparent
    const COLORREF white = RGB(255, 255, 255);
    PaintDib dib(6, 6, white);
    // Drawn at (1, 1) in its own size, the icon covers pixels 1 to 4, and its transparent corner
    // falls on (1, 1).
    icon.PaintSilhouette(NULL, dib.dc(), RGB(0, 128, 255), 1, 1, -1, -1);
    EXPECT_EQ(white, dib.Px(1, 1));
    for (POINT p : {POINT{2, 1}, POINT{4, 4}, POINT{1, 4}})
    {
        COLORREF c = dib.Px(p.x, p.y);
        // The grey is the mean of the colour passed in: (0 + 128 + 255) / 3 is 127. The icon's own
        // pixels would average (200 + 30 + 90) / 3, about 106, so they lend only their shape.
        EXPECT_NEAR(127, GetRValue(c), 1) << p.x << "," << p.y;
        EXPECT_NEAR(127, GetGValue(c), 1) << p.x << "," << p.y;
        EXPECT_NEAR(127, GetBValue(c), 1) << p.x << "," << p.y;
    }
    EXPECT_EQ(white, dib.Px(5, 5));
    // The icon itself is left as it was.
    EXPECT_EQ(RGB(200, 30, 90), icon.m_bmpNormal.GetPixelColor(2, 2));
}
