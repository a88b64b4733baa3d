// Checks over every row of the bitmap table: each probe image loads at its
// size and depth with its frames in order, key colours sit only where the
// row keys, the ring art marks each frame's margin band, and the test art
// keeps every transparent or key pixel of the production art.
#include "PaintTestHarness.h"

#include "paint/ExtBitmap.h"
#include "toolkit_probe_art.h"

namespace
{

// The %hs keeps the narrow directory readable in a wide build too: "art" and 12 give art/12.bmp.
CString ArtFile(const char* dir, UINT id)
{
    CString path;
    path.Format(_T("%hs/%u.bmp"), dir, id);
    return path;
}

// The production files lie beside the ring ones.
CString ProductionFile(UINT id)
{
    // Cuts the last path part and puts the sibling directory there: x/ring becomes x/production.
    // The macro must therefore end without a slash.
    CStringA dir(ZV_RING_ART_DIR);
    dir = dir.Left(dir.ReverseFind('/')) + "/production";
    return ArtFile(dir, id);
}

// Frames are equal cells, stacked downwards in a vertical row and side by side otherwise; right
// and bottom are exclusive. A 48 x 16 horizontal row of 3 gives frame 1 as {16, 0, 32, 16}. The
// division drops a remainder, so the size must divide evenly by a frame count above zero.
RECT FrameRect(const ZvArtRow& row, int f)
{
    if (row.vertical)
    {
        const int fh = row.height / row.frames;
        return {0, f * fh, row.width, (f + 1) * fh};
    }
    const int fw = row.width / row.frames;
    return {f * fw, 0, (f + 1) * fw, row.height};
}

bool IsKey(COLORREF c)
{
    return c == RGB(255, 0, 255);
}

} // namespace

TEST(ArtTable, EveryProbeRowLoadsAtItsSizeWithItsFramesInOrder)
{
    for (const ZvArtRow& row : kZvArtRows)
    {
        SCOPED_TRACE(row.id);
        CExtBitmap bmp;
        ASSERT_TRUE(bmp.LoadFromResource(MAKEINTRESOURCE(row.id)));
        EXPECT_EQ(CSize(row.width, row.height), bmp.GetSize());
        // The depth has to be read before Make32 below, which changes it.
        EXPECT_EQ(row.bpp, bmp.GetBPP());
        EXPECT_EQ(0, (row.vertical ? row.height : row.width) % row.frames);
        ASSERT_TRUE(bmp.Make32()); // palette images read their colours as 32 bits
        for (int f = 0; f < row.frames; ++f)
        {
            const RECT r = FrameRect(row, f);
            const int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
            // Starts opaque, so that a pixel for which no alpha is written is still compared.
            BYTE alpha = 255;
            const COLORREF c = bmp.GetPixelColor(x, y, &alpha);
            // A see-through or key-coloured centre carries no probe colour, so such a frame proves
            // nothing about the order.
            if (alpha != 0 && !IsKey(c))
            {
                EXPECT_EQ(ZvProbeColorOf(row.id, f), c) << "frame " << f;
            }
        }
    }
}

TEST(ArtTable, KeyColourOnlyInKeyedRowsAndTestArtKeepsProductionTransparency)
{
    for (const ZvArtRow& row : kZvArtRows)
    {
        SCOPED_TRACE(row.id);
        CExtBitmap probe, production;
        ASSERT_TRUE(probe.LoadFromResource(MAKEINTRESOURCE(row.id)));
        ASSERT_TRUE(production.LoadFromFile(ProductionFile(row.id)));
        int keys = 0, mismatches = 0;
        for (int y = 0; y < row.height; ++y)
            for (int x = 0; x < row.width; ++x)
            {
                BYTE pa = 255, qa = 255;
                const COLORREF p = production.GetPixelColor(x, y, &pa);
                const COLORREF q = probe.GetPixelColor(x, y, &qa);
                // Adds 0, 1 or 2 per pixel, since key pixels of both images count towards the
                // row's total.
                keys += IsKey(p) + IsKey(q);
                // Alpha decides at 32 bits only; at other depths transparency comes from the key
                // colour. Such a production pixel must return in the probe with both colour and
                // alpha equal.
                if ((row.bpp == 32 && pa == 0) || IsKey(p))
                    mismatches += p != q || pa != qa;
            }
        if (!row.magenta)
            EXPECT_EQ(0, keys);
        else
            EXPECT_GT(keys, 0);
        // Compared once per row, so a wrong image gives one failure with a count instead of one
        // per pixel.
        EXPECT_EQ(0, mismatches);
    }
}

TEST(ArtTable, RingArtMarksEachFramesMarginBand)
{
    int checked = 0;
    for (const ZvArtRow& row : kZvArtRows)
    {
        if (!row.hasMargins)
            continue;
        SCOPED_TRACE(row.id);
        CExtBitmap ring;
        ASSERT_TRUE(ring.LoadFromFile(ArtFile(ZV_RING_ART_DIR, row.id)));
        for (int f = 0; f < row.frames; ++f)
        {
            const RECT r = FrameRect(row, f);
            const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
            BYTE alpha = 255;
            COLORREF c = ring.GetPixelColor(cx, cy, &alpha);
            // The centre counts as content only when it lies past the left and top margins: in a
            // frame 20 wide with a left margin of 10, 10 < 10 fails and the check is skipped.
            if (alpha != 0 && !IsKey(c) && row.margins.left < cx - r.left && row.margins.top < cy - r.top)
            {
                EXPECT_EQ(ZvProbeColor(f, 4), c);
            }
            // The middle of each non-empty band.
            const POINT bands[] = {{r.left, cy}, {cx, r.top}, {r.right - 1, cy}, {cx, r.bottom - 1}};
            // Same order as the points above: left, top, right, bottom. Index i pairs a band's
            // width with its sample pixel.
            const LONG widths[] = {row.margins.left, row.margins.top, row.margins.right, row.margins.bottom};
            for (int i = 0; i < 4; ++i)
            {
                if (widths[i] == 0)
                    continue;
                c = ring.GetPixelColor(bands[i].x, bands[i].y, &alpha);
                if (alpha == 0 || IsKey(c))
                    continue;
                EXPECT_EQ(ZvRingColor(f), c) << "frame " << f << " band " << i;
                ++checked;
            }
        }
    }
    // Bands are skipped when empty, transparent or keyed; this keeps the test from passing with
    // hardly a band compared.
    EXPECT_GT(checked, 20);
}
