// Glyph records: the shared glyphs and their rotations, painting, regions and
// the tree expand/collapse images.
#include "PaintTestHarness.h"
#include "paint/ExtCmdIcon.h"
#include "paint/PaintGlyphs.h"

namespace
{

// Checks glyphs cell by cell: a cell holds an index into a colour table, and index 0 means that
// nothing is drawn there. Rotations are compared through a formula that maps each source cell to
// its place after the turn, and the table glyphs are also held to fixed sizes and colour counts.
// Painting is checked by drawing into a bitmap in memory and reading the pixels back, regions by
// asking for single points. The table glyphs and named glyphs are shared by all tests, so a test
// that rotates or assigns works on a copy.
typedef CExtPaintManager::GlyphRec Glyph;
typedef CExtPaintManager PM;

// Where the cell (x, y) of a w x h glyph lands after a clockwise turn.
POINT Turned(int x, int y, int w, int h, int angle)
{
    // In a glyph 5 wide and 3 high, cell (0, 0) moves to (2, 0) and cell (4, 2) to (0, 4).
    if (angle == 90)
        return {h - 1 - y, x};
    if (angle == 180)
        return {w - 1 - x, h - 1 - y};
    // The remaining case is 270, and any other angle would be treated as such: cell (0, 0) of a 5
    // x 3 glyph lands at (0, 4).
    return {y, w - 1 - x};
}

// Compares the colour count and the size before any cell. Once the sizes agree, walking the source
// is enough, since the turn takes each source cell to a different cell of the result.
bool EqualsTurned(const Glyph& turned, const Glyph& source, int angle)
{
    const int w = source.glyphWidth, h = source.glyphHeight;
    if (turned.glyphColorCount != source.glyphColorCount)
        return false;
    // A quarter turn swaps the sides, a half turn keeps them: 5 x 3 has to become 3 x 5 at 90 and
    // 270.
    if (turned.glyphWidth != (angle == 180 ? w : h) || turned.glyphHeight != (angle == 180 ? h : w))
        return false;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            POINT p = Turned(x, y, w, h, angle);
            if (turned.GetPixelIndex(p.x, p.y) != source.GetPixelIndex(x, y))
                return false;
        }
    return true;
}

const Glyph& T(int i)
{
    return *PM::GlyphTable[i];
}

TEST(Glyphs, EveryRotatedGlyphEqualsItsSourceTurned)
{
    // Some sources are rotated glyphs themselves, so the angles add up along the rows: entry 33 is
    // entry 32 turned by 90, 34 is 33 turned by 90 and 35 is 34 turned by 90, which makes 35 the
    // original turned by 270.
    struct Row
    {
        const Glyph& turned;
        const Glyph& source;
        int angle;
    } rows[] = {
        {PM::g_glyphDropArrow90, PM::g_glyphDropArrow, 90},
        {PM::g_glyphDropArrow270, PM::g_glyphDropArrow, 270},
        {PM::g_glyphDropArrowLarge90, PM::g_glyphDropArrowLarge, 90},
        {PM::g_glyphDropArrowLarge270, PM::g_glyphDropArrowLarge, 270},
        {PM::MenuExpandGlyph, PM::g_glyphChevron, 90},
        {PM::g_glyphChevronLarge90, PM::g_glyphChevronLarge, 90},
        {T(3), T(2), 180},
        {T(4), T(2), 270},
        {T(5), T(4), 180},
        {T(11), T(10), 90},
        {T(13), T(12), 180},
        {T(14), T(12), 270},
        {T(15), T(14), 180},
        {T(18), T(17), 180},
        {T(19), T(17), 270},
        {T(20), T(19), 180},
        {T(29), T(28), 180},
        {T(30), T(28), 270},
        {T(31), T(30), 180},
        {T(33), T(32), 90},
        {T(34), T(33), 90},
        {T(35), T(34), 90},
        {T(37), T(36), 180},
        {T(38), T(36), 270},
        {T(39), T(38), 180},
        {T(43), T(42), 90},
        {T(44), T(41), 90},
        {T(56), T(57), 180},
        {T(58), T(57), 90},
        {T(59), T(56), 90},
    };
    for (const Row& r : rows)
    {
        // A rotated glyph holds its own cells, because turning would otherwise have to write into
        // the constant data of its source.
        EXPECT_TRUE(r.turned.ownsPixels);
        EXPECT_TRUE(EqualsTurned(r.turned, r.source, r.angle)) << r.angle;
    }
}

TEST(Glyphs, SharedGlyphsHaveTheirSizesAndColourCounts)
{
    struct Row
    {
        const Glyph& glyph;
        int w, h, colors;
    } own[] = {
        {PM::g_glyphDropArrow, 5, 3, 2},
        {PM::g_glyphDropArrow90, 3, 5, 2},
        {PM::g_glyphDropArrow270, 3, 5, 2},
        {PM::g_glyphDropArrowLarge, 5, 6, 2},
        {PM::g_glyphDropArrowLarge90, 6, 5, 2},
        {PM::g_glyphDropArrowLarge270, 6, 5, 2},
        {PM::g_glyphChevron, 8, 5, 2},
        {PM::MenuExpandGlyph, 5, 8, 2},
        {PM::g_glyphChevronLarge, 6, 5, 2},
        {PM::g_glyphChevronLarge90, 5, 6, 2},
        {PM::MenuArrowGlyph, 12, 16, 2},
        {PM::MenuSplitArrowGlyph, 12, 16, 2},
        {PM::g_glyphNavigatorPaneCollapse, 7, 8, 2},
        {PM::g_glyphNavigatorPaneExpand, 7, 8, 2},
    };
    for (const Row& r : own)
    {
        EXPECT_EQ(CSize(r.w, r.h), r.glyph.GetSize());
        EXPECT_EQ(r.colors, r.glyph.glyphColorCount);
    }
    // Index ranges of the table with one size and colour count each.
    struct Range
    {
        // Both ends are included. The ranges follow one another from 0 to 59 without a gap, so a
        // new table entry needs a range here.
        int first, last, w, h, colors;
    } table[] = {
        {0, 27, 9, 9, 2},    {28, 35, 11, 11, 2}, {36, 37, 5, 3, 2},  {38, 39, 3, 5, 2}, {40, 40, 9, 3, 2},
        {41, 44, 10, 10, 4}, {45, 45, 7, 7, 2},   {46, 46, 7, 12, 2}, {47, 47, 5, 3, 2}, {48, 49, 7, 8, 2},
        {50, 51, 9, 9, 3},   {52, 55, 7, 7, 2},   {56, 57, 9, 5, 2},  {58, 59, 5, 9, 2},
    };
    for (const Range& r : table)
        for (int i = r.first; i <= r.last; ++i)
        {
            ASSERT_NE(nullptr, PM::GlyphTable[i]) << i;
            EXPECT_EQ(CSize(r.w, r.h), T(i).GetSize()) << i;
            EXPECT_EQ(r.colors, T(i).glyphColorCount) << i;
            // Four flags suffice because no range has more than four colours. The fatal check in
            // the loop keeps a larger index from writing past the array.
            bool used[4] = {};
            for (int y = 0; y < r.h; ++y)
                for (int x = 0; x < r.w; ++x)
                {
                    int index = T(i).GetPixelIndex(x, y);
                    ASSERT_LT(index, r.colors) << i;
                    used[index] = true;
                }
            // Starts at 1, as index 0 is the undrawn background and a glyph may do without it. An
            // unused colour would mean that the stated count is too high.
            for (int c = 1; c < r.colors; ++c)
                EXPECT_TRUE(used[c]) << "glyph " << i << " never uses colour " << c;
        }
    // The menu arrow: a right-pointing triangle, 6 wide, rows 3 to 13 from column 6.
    EXPECT_EQ(1, PM::MenuArrowGlyph.GetPixelIndex(6, 3));
    // The tip: row 8 is the middle of rows 3 to 13, and there the triangle reaches column 11, its
    // sixth.
    EXPECT_EQ(1, PM::MenuArrowGlyph.GetPixelIndex(11, 8));
    EXPECT_EQ(0, PM::MenuArrowGlyph.GetPixelIndex(7, 3));
    EXPECT_EQ(0, PM::MenuArrowGlyph.GetPixelIndex(0, 8));
    EXPECT_EQ(1, PM::MenuSplitArrowGlyph.GetPixelIndex(0, 0));
    EXPECT_EQ(1, PM::MenuSplitArrowGlyph.GetPixelIndex(0, 15));
}

TEST(Glyphs, TurningBackGivesTheSameGlyphAndConstantDataNeverTurns)
{
    for (int i = 0; i < 60; ++i)
    {
        // Builds a turned copy, so the shared table entry stays as it is. 90 and 270 make a full
        // circle, as do the two half turns below.
        Glyph a(T(i), 90);
        a.Rotate(270);
        EXPECT_EQ(T(i).GetSize(), a.GetSize());
        Glyph b(T(i), 180);
        b.Rotate(180);
        for (int y = 0; y < T(i).glyphHeight; ++y)
            for (int x = 0; x < T(i).glyphWidth; ++x)
            {
                ASSERT_EQ(T(i).GetPixelIndex(x, y), a.GetPixelIndex(x, y)) << i;
                ASSERT_EQ(T(i).GetPixelIndex(x, y), b.GetPixelIndex(x, y)) << i;
            }
    }
    Glyph constant = PM::g_glyphDropArrow;
    EXPECT_TRUE(constant.ownsPixels); // a copy owns its cells
    // Built from a bare pointer, the glyph refers to the constant cells without owning them.
    // Rotate must leave it alone, so the size stays 5 x 3 and does not become 3 x 5.
    Glyph pointing(5, 3, 2, PM::g_glyphDropArrow.glyphPixels);
    pointing.Rotate(90);
    EXPECT_EQ(CSize(5, 3), pointing.GetSize());
    pointing.Rotate(45);
    EXPECT_EQ(CSize(5, 3), pointing.GetSize());
}

TEST(Glyphs, AssignRefusesAHugeGlyphAndStaysEmpty)
{
    UINT cell = 1;
    // At four bytes a cell this comes to 0x100000000 bytes, which wraps to 0 in 32 bits. Only one
    // cell exists behind the pointer, so Assign has to refuse before it copies anything.
    Glyph huge(0x8000, 0x8000, 2, &cell); // 0x40000000 cells
    Glyph copy(PM::g_glyphChevron);
    EXPECT_FALSE(copy.Assign(huge));
    // The copy held the 8 x 5 chevron before. A refused assignment does not keep the old content
    // but leaves an empty glyph with a colour count of 1.
    EXPECT_EQ(CSize(0, 0), copy.GetSize());
    EXPECT_EQ(nullptr, copy.glyphPixels);
    EXPECT_EQ(1, copy.glyphColorCount);
    EXPECT_TRUE(copy.Assign(Glyph()));
    EXPECT_FALSE(copy.ownsPixels);
}

TEST(Glyphs, PaintGlyphSetsIndexedColoursAndLeavesIndexZeroCells)
{
    CExtPaintManager pm;
    // The first entry belongs to index 0 and must not appear; it differs from the background so
    // that it would be noticed.
    const COLORREF colors[4] = {RGB(1, 2, 3), RGB(200, 0, 0), RGB(0, 200, 0), RGB(0, 0, 200)};
    const COLORREF back = RGB(17, 34, 51);
    PaintDib dib(20, 20, back);
    const Glyph& g = T(41); // four colours
    pm.PaintGlyph(dib.dc(), 4, 5, g, colors);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
        {
            // Pixel (4, 5) is cell (0, 0). Outside its cells the glyph answers index 0, so this
            // loop also shows that the surroundings keep the background.
            int index = g.GetPixelIndex(x - 4, y - 5);
            ASSERT_EQ(index == 0 ? back : colors[index], dib.Px(x, y)) << x << "," << y;
        }
    // Outside the visible area nothing is drawn, and no colour table draws nothing.
    PaintDib small(4, 4, back);
    pm.PaintGlyph(small.dc(), 10, 10, g, colors);
    pm.PaintGlyph(small.dc(), 0, 0, g, nullptr);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(back, small.Px(x, y));
}

TEST(Glyphs, PaintGlyphCenteredPlacesNormalisesAndRefusesSmallRectangles)
{
    CExtPaintManager pm;
    const COLORREF colors[2] = {0, RGB(255, 0, 0)};
    const Glyph& g = PM::g_glyphDropArrow; // 5 x 3
    struct Row
    {
        RECT rect;
        int x, y; // -1: nothing drawn
    } rows[] = {
        {{0, 0, 12, 10}, 3, 3},  // (12 - 5) / 2, (10 - 3) / 2
        {{12, 10, 0, 0}, 3, 3},  // reversed: as the normalised one
        {{2, 1, 7, 4}, 2, 1},    // exactly the glyph's size
        {{0, 0, 4, 10}, -1, -1}, // one pixel narrower
        {{0, 0, 10, 2}, -1, -1}, // one pixel lower
        {{5, 5, 5, 5}, -1, -1},  // empty
    };
    for (const Row& r : rows)
    {
        PaintDib dib(16, 16);
        pm.PaintGlyphCentered(dib.dc(), r.rect, g, colors);
        // The first painted pixel in row order stands for the glyph's top left corner. This works
        // because the drop arrow's cell (0, 0) is set.
        int painted = 0, firstX = -1, firstY = -1;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                if (dib.Px(x, y) != RGB(255, 255, 255))
                {
                    if (painted++ == 0)
                        firstX = x, firstY = y;
                }
        if (r.x < 0)
            EXPECT_EQ(0, painted);
        else
        {
            EXPECT_EQ(9, painted); // the drop arrow's cells
            EXPECT_EQ(r.x, firstX);
            EXPECT_EQ(r.y, firstY);
        }
    }
}

TEST(Glyphs, RegionIsTheOpaqueCells)
{
    CRgn rgn;
    rgn.CreateRectRgn(0, 0, 50, 50); // replaced
    const Glyph& g = T(28);
    g.GenerateRgn(rgn);
    ASSERT_NE(nullptr, rgn.GetSafeHandle());
    // Goes one cell beyond each edge, so a region that is too large is found as well as one with
    // holes.
    for (int y = -1; y <= g.glyphHeight; ++y)
        for (int x = -1; x <= g.glyphWidth; ++x)
            EXPECT_EQ(g.GetPixelIndex(x, y) != 0, rgn.PtInRegion(x, y) != FALSE) << x << "," << y;

    const UINT zeros[6] = {};
    // A glyph with cells but nothing opaque still gives a valid region, one that is empty.
    Glyph blank(3, 2, 1, zeros);
    blank.GenerateRgn(rgn);
    ASSERT_NE(nullptr, rgn.GetSafeHandle());
    CRect box;
    EXPECT_EQ(NULLREGION, rgn.GetRgnBox(&box));

    // A glyph without cells gives no region at all: the handle from the call before is gone and
    // none replaces it.
    Glyph none;
    none.GenerateRgn(rgn);
    EXPECT_EQ(nullptr, rgn.GetSafeHandle());
}

TEST(Glyphs, TreeExpandImagesByLookAndState)
{
    CExtPaintManager pm;
    struct Row
    {
        bool expanded, modern;
        int size;
    } rows[] = {{false, true, 11}, {true, true, 11}, {false, false, 9}, {true, false, 9}};
    // Holds the images in the order of the rows: 2 * look is the collapsed state and the next one
    // the expanded state of the same look.
    CExtBitmap seen[4];
    for (int i = 0; i < 4; ++i)
    {
        CExtCmdIcon icon;
        icon.CreateEmptyIcon(RGB(1, 1, 1), 3, 3); // emptied first
        pm.LoadTreeExpandGlyphBitmap(icon, rows[i].expanded, rows[i].modern);
        ASSERT_FALSE(icon.IsEmpty());
        const int n = rows[i].size;
        EXPECT_EQ(CSize(n, n), icon.GetSize());
        // The modern look has a faint background that reaches the corners, with alpha 32 of 255,
        // while the other look's corners are fully transparent. Both are opaque in the centre.
        BYTE a = 0;
        icon.m_bmpNormal.GetPixelColor(0, 0, &a);
        EXPECT_EQ(rows[i].modern ? 32 : 0, a);
        icon.m_bmpNormal.GetPixelColor(n - 1, n - 1, &a);
        EXPECT_EQ(rows[i].modern ? 32 : 0, a);
        icon.m_bmpNormal.GetPixelColor(n / 2, n / 2, &a);
        EXPECT_EQ(255, a);
        seen[i] = icon.m_bmpNormal;
    }
    // The two states differ above the centre (the plus sign's upright).
    for (int look = 0; look < 2; ++look)
    {
        // For size 11 the pixel compared is (5, 4), for size 9 it is (4, 3): one above the centre.
        const int n = rows[2 * look].size;
        COLORREF collapsed = seen[2 * look].GetPixelColor(n / 2, n / 2 - 1);
        COLORREF expanded = seen[2 * look + 1].GetPixelColor(n / 2, n / 2 - 1);
        EXPECT_NE(collapsed, expanded);
    }
}

TEST(GlyphShapes, CloseMarksAreCrossesAndTheHelpMarkIsAQuestionMark)
{
    typedef CExtPaintManager PM;
    // Bold crosses (1 close, 21 tab close) cover both diagonals two cells
    // wide; the thin cross (16) is the two diagonals alone.
    for (int index : {1, 16, 21})
    {
        const PM::GlyphRec& g = *PM::GlyphTable[index];
        ASSERT_EQ(9, g.glyphWidth);
        int cells = 0;
        // Only rows 1 to 7 are examined; the diagonals meet at (4, 4).
        for (int i = 1; i < 8; ++i)
        {
            EXPECT_NE(0, g.GetPixelIndex(i, i)) << index << " at " << i;
            EXPECT_NE(0, g.GetPixelIndex(8 - i, i)) << index << " at " << i;
            for (int x = 0; x < 9; ++x)
                cells += g.GetPixelIndex(x, i) != 0;
        }
        // The thin cross has two diagonals of 7 cells that share the centre: 7 + 7 - 1 = 13. An
        // exact count also catches stray cells beside the lines.
        EXPECT_EQ(index == 16 ? 13 : 33, cells) << index;
    }
    // The help mark: a hook over a separate dot.
    const PM::GlyphRec& help = *PM::GlyphTable[9];
    EXPECT_NE(0, help.GetPixelIndex(4, 0));
    // The gap in row 6 is what separates the dot in rows 7 and 8 from the hook.
    EXPECT_EQ(0, help.GetPixelIndex(4, 6));
    EXPECT_NE(0, help.GetPixelIndex(4, 7));
    EXPECT_NE(0, help.GetPixelIndex(4, 8));
}

} // namespace
