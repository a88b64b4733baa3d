// Colour palette geometry: columns, cell places, rows, hit test and tips.
#include <gtest/gtest.h>

#include "ColorPaletteLayout.h"

namespace
{
// The blue channel is the index itself, so every entry differs and a colour read back identifies
// its cell.
CExtColorPaletteLayout Palette(int colours, int width, int height = 200, DWORD style = ECPWS_DEFAULT)
{
    CExtColorPaletteLayout p;
    p.style = style;
    for (int i = 0; i < colours; ++i)
        p.colors.push_back(RGB(i * 10, 255 - i, i));
    p.content = CSize(width, height);
    return p;
}
} // namespace

TEST(ColorPaletteLayout, ColumnCountFollowsTheWidth)
{
    // A column takes a 15-pixel cell plus a 3-pixel gap, and the margins are 3 pixels, so n
    // columns need 18n + 3: width 42 holds two (39) and 400 holds 22 (399). A width too small for
    // any still gives one column, or two when the swatches need their places.
    const struct
    {
        int width;
        DWORD style;
        int columns;
    } cases[] = {
        {100, ECPWS_DEFAULT, 5}, {20, ECPWS_DEFAULT, 2}, {20, 0, 1}, {0, 0, 1}, {24, 0, 1}, {42, 0, 2}, {400, 0, 22}};
    for (const auto& c : cases)
        EXPECT_EQ(c.columns, Palette(16, c.width, 200, c.style).CalcColumnCount()) << c.width;
    CExtColorPaletteLayout p = Palette(16, 400);
    // Twenty-two columns would fit at this width, so only the cap can bring the count down to
    // four.
    p.maxColumns = 4;
    EXPECT_EQ(4, p.CalcColumnCount());
}

TEST(ColorPaletteLayout, CellsFlowAroundTheSwatches)
{
    CExtColorPaletteLayout p = Palette(16, 100);
    // The swatches occupy two places in each of rows 0 and 1, which leaves three of the five
    // columns there. Rows from cell 6 on are full.
    const struct
    {
        int row, first, last;
    } rows[] = {{0, 0, 2}, {1, 3, 5}, {2, 6, 10}, {3, 11, 15}};
    for (const auto& r : rows)
    {
        int first = -1, last = -1;
        ASSERT_TRUE(p.GetRowCells(r.row, first, last)) << r.row;
        EXPECT_EQ(r.first, first);
        EXPECT_EQ(r.last, last);
    }
    int first, last;
    EXPECT_FALSE(p.GetRowCells(4, first, last));
    EXPECT_EQ(78, p.CalcContentHeight());
    // Centred: the 93-pixel grid moves right by half of the 7 pixels left over.
    EXPECT_EQ(CRect(42, 3, 57, 18), p.GetCellRect(0));
    p.style &= ~ECPWS_CENTER;
    EXPECT_EQ(CRect(39, 3, 54, 18), p.GetCellRect(0));
    EXPECT_EQ(CRect(3, 39, 18, 54), p.GetCellRect(6));

    CRect area, fore, back;
    p.GetSpecialRects(area, fore, back);
    EXPECT_EQ(CRect(3, 3, 36, 36), area);
    EXPECT_EQ(CRect(7, 7, 22, 22), fore);
    EXPECT_EQ(CRect(17, 17, 32, 32), back);

    // Two columns leave the first two rows to the swatches; a partial last row takes a gap off.
    CExtColorPaletteLayout narrow = Palette(3, 20);
    EXPECT_FALSE(narrow.GetRowCells(0, first, last));
    EXPECT_EQ(4 * 18 + 6 - 3, narrow.CalcContentHeight());
}

TEST(ColorPaletteLayout, HitTestFindsCellsSwatchesAndScrolledRows)
{
    // Without centring, cell 0 starts at 3 + 2 * 18 = 39, so x = 38 falls just before it.
    CExtColorPaletteLayout p = Palette(16, 100, 40, ECPWS_DEFAULT & ~ECPWS_CENTER);
    const struct
    {
        int scroll;
        CPoint at;
        int hit;
    } cases[] = {
        {0, CPoint(40, 4), 0},
        {0, CPoint(38, 4), -1},
        {0, CPoint(8, 8), ECP_HIT_FOREGROUND},
        {0, CPoint(20, 20), -2},
        {0, CPoint(30, 30), ECP_HIT_BACKGROUND},
        {0, CPoint(4, 40), 6},
        {36, CPoint(4, 4), 6},
        {36, CPoint(19, 4), -1},
        {54, CPoint(80, 4), 15},
    };
    for (const auto& c : cases)
    {
        // Points are client coordinates: with 36 pixels scrolled off, y = 4 means content y = 40,
        // inside row 2, which starts at 39. The returned cell rectangle is in client coordinates
        // too, since it must contain the point.
        p.scrollY = c.scroll;
        CRect cell;
        COLORREF colour = 1;
        int hit = p.HitTest(c.at, &cell, &colour);
        EXPECT_EQ(c.hit, hit) << c.scroll << " " << c.at.x << "," << c.at.y;
        if (hit >= 0)
        {
            EXPECT_EQ(p.colors[hit], colour);
            EXPECT_TRUE(cell.PtInRect(c.at));
        }
    }
    p.scrollY = 0;
    p.colors.clear();
    // With no colours even a point on the foreground swatch hits nothing, and both output pointers
    // may be NULL.
    EXPECT_EQ(-1, p.HitTest(CPoint(8, 8), NULL, NULL));
}

TEST(ColorPaletteLayout, DuplicatesTipsAndFinding)
{
    CExtColorPaletteLayout p = Palette(0, 100);
    p.colors = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(255, 0, 0), RGB(1, 2, 3)};
    // The first occurrence stays and the order is kept; the result tells whether anything was
    // removed.
    EXPECT_TRUE(p.RemoveDuplicates());
    EXPECT_EQ((std::vector<COLORREF>{RGB(255, 0, 0), RGB(0, 255, 0), RGB(1, 2, 3)}), p.colors);
    EXPECT_FALSE(p.RemoveDuplicates());
    EXPECT_EQ(CString(_T("#010203 (2/3)")), p.GetCellTipText(2, RGB(1, 2, 3)));
    EXPECT_EQ(CString(_T("#FF0000")), p.GetCellTipText(ECP_HIT_FOREGROUND, RGB(255, 0, 0)));
    EXPECT_EQ(1, p.FindColor(RGB(0, 255, 0)));
    // Neither black nor white is in the list, so these matches come from the default swatch
    // colours. A swatch whose style bit is off is not searched.
    EXPECT_EQ(ECP_HIT_FOREGROUND, p.FindColor(RGB(0, 0, 0)));
    EXPECT_EQ(ECP_HIT_BACKGROUND, p.FindColor(RGB(255, 255, 255)));
    p.style &= ~ECPWS_BACKGROUND;
    EXPECT_EQ(-1, p.FindColor(RGB(255, 255, 255)));
    p.style |= ECPWS_NO_SCROLL;
    EXPECT_EQ(0, p.ScrollHeight());
}

TEST(ColorPaletteLayout, PageStepKeepsALineAndAtLeastOne)
{
    // 100 gives 100 - 18 = 82, while a page of 5 is raised to one full line of 18.
    EXPECT_EQ(82, CExtColorPaletteLayout::PageStep(100));
    EXPECT_EQ(54, CExtColorPaletteLayout::PageStep(54));
    EXPECT_EQ(18, CExtColorPaletteLayout::PageStep(5));
}
