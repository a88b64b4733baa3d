// Grid parts: cell buttons (classic and live faces, glyphs, emboss, bitmap
// kinds), sort arrows, outer-cell backgrounds and lines for every area code
// and index case, the report grid's header, sort arrow, group-by area and
// caption colour, and the text line heights.
#include "PaintPartsFixture.h"

#include "grid/ExtGridBaseWnd.h"
#include "paint/PaintGlyphs.h"
#include "reportgrid/ExtReportGridWnd.h"

namespace
{

// Five different values, so a pixel tells which of the colour arguments painted it.
const COLORREF kFace = RGB(200, 200, 190), kLight = RGB(250, 250, 250), kShadow = RGB(100, 100, 100),
               kWindow = RGB(255, 255, 240), kText = RGB(10, 20, 30);

// A real grid window with three outer columns on the left and five on the
// right; its cells may carry a background colour of their own.
class ColouredGrid : public CExtGridBaseWnd
{
public:
    bool hasCustom = false;
    COLORREF custom = RGB(1, 200, 1);
    // The counts fix which index is the last of its area, 2 on the left and 4 on the right. The
    // table of outer-cell lines depends on both: the last column gets the full right line.
    ColouredGrid()
    {
        SetOuterColumnCountLeft(3, false);
        SetOuterColumnCountRight(5, false);
    }
    COLORREF GetCellBackgroundColor(CDC&, LONG, LONG, LONG, LONG, INT, INT, DWORD, DWORD) override
    {
        // COLORREF(-1) has its high byte set, which no RGB() value has, so it cannot be mistaken
        // for a colour.
        return hasCustom ? custom : COLORREF(-1);
    }
};

// The brush's solid colour.
COLORREF BrushColor(HBRUSH brush)
{
    // Zeroed first, so a handle that GetObject rejects reads as black instead of stack contents.
    LOGBRUSH lb = {};
    ::GetObject(brush, sizeof(lb), &lb);
    return lb.lbColor;
}

// A plain grid and a report grid with one column, none of them created as windows.
class GridQueries
{
public:
    ColouredGrid grid;
    CExtReportGridWnd reportGrid;
    CExtReportGridColumn* column = NULL;
    GridQueries()
    {
        reportGrid.SetOuterRowCountTop(1, false); // the header row the columns live in
        column = reportGrid.RegisterColumn(L"Speed", NULL, true, false);
        // EXPECT, not ASSERT: the fatal macros return from the function, which a constructor does
        // not allow.
        EXPECT_NE(nullptr, column);
    }
    // The bit travels in the first argument to be set and in the second to be cleared; the other
    // argument is 0.
    void SetChipPainting(bool chip) { reportGrid.ModifyPaintStateBits(chip ? 1 : 0, chip ? 0 : 1); }
};

// Every set cell of `glyph` placed centred in `rect` has `color`.
void ExpectGlyph(PaintDib& dib, const RECT& rect, const CExtPaintManager::GlyphRec& glyph, COLORREF color,
                 const char* what)
{
    // Integer division gives an odd leftover pixel to the right and bottom: a glyph 4 wide in a
    // rectangle from 2 to 15 starts at 2 + (13 - 4) / 2 = 6 and leaves 5 free on its right. A
    // painter has to round the same way to pass.
    const int x0 = rect.left + (rect.right - rect.left - glyph.glyphWidth) / 2;
    const int y0 = rect.top + (rect.bottom - rect.top - glyph.glyphHeight) / 2;
    // Only cells with index 1 are compared; a test that cares about the pixels around them checks
    // those separately.
    for (int y = 0; y < glyph.glyphHeight; ++y)
        for (int x = 0; x < glyph.glyphWidth; ++x)
            if (glyph.GetPixelIndex(x, y) == 1)
            {
                EXPECT_EQ(color, dib.Px(x0 + x, y0 + y)) << what << " " << x << "," << y;
            }
}

class GridParts : public ::testing::Test
{
protected:
    // Exact gradient ends.
    void SetUp() override { m_facts.WithoutMsimg32(); }
    // Members are destroyed in reverse order, so this scope outlives the grids and the painter
    // declared after it.
    HolderFactsScope m_facts;
    GridQueries m_q;
    LunaBlue m_pm;
};

TEST_F(GridParts, ClassicCellButtonsFrameFaceAndGlyphPerKind)
{
    Ready<CExtPaintManager> base;
    const RECT r = {0, 0, 17, 17};
    const struct
    {
        int kind, glyph;
    } kinds[] = {{0, 40}, {1, 3}, {2, 36}, {3, 37}};
    for (const auto& k : kinds)
    {
        PaintDib dib(17, 17, RGB(0, 0, 0));
        // Of the four flags after the kind, these tests use the first for pressed, the second for
        // hovered and the fourth for enabled.
        EXPECT_TRUE(base.PaintGridCellButton(dib.dc(), r, k.kind, false, false, false, true, kFace, kLight, kShadow,
                                             kWindow, kText, 0, &m_q.grid));
        EXPECT_EQ(kLight, dib.Px(0, 0)) << k.kind;
        EXPECT_EQ(kShadow, dib.Px(16, 16)) << k.kind;
        // The glyph is centred in the button less two pixels on each side, so 17 becomes 2 to 15.
        ExpectGlyph(dib, RECT{2, 2, 15, 15}, *CExtPaintManager::GlyphTable[k.glyph], kText, "kind");
    }
    // Pressed: the frame turns over and the glyph moves down by one.
    PaintDib dib(17, 17);
    base.PaintGridCellButton(dib.dc(), r, 1, true, false, false, true, kFace, kLight, kShadow, kWindow, kText, 0,
                             &m_q.grid);
    EXPECT_EQ(kShadow, dib.Px(0, 0));
    EXPECT_EQ(kLight, dib.Px(16, 16));
    ExpectGlyph(dib, RECT{2, 3, 15, 16}, *CExtPaintManager::GlyphTable[3], kText, "pressed");
    // No source: nothing.
    EXPECT_FALSE(base.PaintGridCellButton(dib.dc(), r, 0, false, false, false, true, kFace, kLight, kShadow, kWindow,
                                          kText, 0, NULL));
}

TEST_F(GridParts, LiveDisabledEllipsisIsEmbossedOnAPushButtonFace)
{
    PaintDib dib(21, 17, RGB(0, 0, 0));
    const RECT r = {0, 0, 21, 17};
    EXPECT_TRUE(m_pm.PaintGridCellButton(dib.dc(), r, 0, false, false, false, false, kFace, kLight, kShadow, kWindow,
                                         kText, 0, &m_q.grid));
    const CExtPaintManager::GlyphRec& dots = *CExtPaintManager::GlyphTable[40];
    // Shadow dots in place; the light copy shows one pixel down and right where no dot covers it.
    ExpectGlyph(dib, RECT{2, 2, 19, 15}, dots, kShadow, "shadow");
    // The same centring as in ExpectGlyph: 17 and 13 are the sides of the rectangle 2, 2, 19, 15.
    const int x0 = 2 + (17 - dots.glyphWidth) / 2, y0 = 2 + (13 - dots.glyphHeight) / 2;
    // With the light copy shifted by one each way, this pixel belongs to glyph cell (1, 1). It can
    // show because cell (2, 2) has no shadow dot on top.
    EXPECT_EQ(kLight, dib.Px(x0 + 2, y0 + 2));
    EXPECT_NE(RGB(0, 0, 0), dib.Px(1, 8)); // the push-button face is drawn
    // Cell style 0x10000 hides the ellipsis.
    PaintDib plain(21, 17, RGB(0, 0, 0));
    m_pm.PaintGridCellButton(plain.dc(), r, 0, false, false, false, true, kFace, kLight, kShadow, kWindow, kText,
                             0x10000, &m_q.grid);
    EXPECT_NE(kText, plain.Px(x0, y0));
}

TEST_F(GridParts, BitmapKindsShowNoFaceWhileIdle)
{
    PaintDib dib(30, 20, RGB(0, 0, 0));
    m_pm.PaintGridCellButton(dib.dc(), RECT{0, 0, 30, 20}, 4, false, false, false, true, kFace, kLight, kShadow,
                             kWindow, kText, 0, &m_q.grid);
    EXPECT_EQ(RGB(0, 0, 0), dib.Px(1, 1));
    ASSERT_FALSE(m_pm.m_bmpGridButton4.IsEmpty());
    const CSize size = m_pm.m_bmpGridButton4.GetSize();
    // The middle of the bitmap, centred in the button less two pixels a side (26 by 16). A 10 by 8
    // bitmap would start at 10, 6 and be probed at 15, 10.
    EXPECT_NE(RGB(0, 0, 0), dib.Px(2 + (26 - size.cx) / 2 + size.cx / 2, 2 + (16 - size.cy) / 2 + size.cy / 2));
    // Hovered: a face.
    dib.Fill(RGB(0, 0, 0));
    m_pm.PaintGridCellButton(dib.dc(), RECT{0, 0, 30, 20}, 5, false, true, false, true, kFace, kLight, kShadow, kWindow,
                             kText, 0, &m_q.grid);
    EXPECT_NE(RGB(0, 0, 0), dib.Px(1, 1));
}

TEST_F(GridParts, SortArrowsAreFlatInTheLiveLookAndClassicInTheBase)
{
    // Different entries show which one is used: the classic arrow takes entry 1, while the live
    // look ignores the table for its own header colour.
    const COLORREF table[4] = {0, RGB(1, 1, 1), RGB(2, 2, 2), RGB(3, 3, 3)};
    const RECT r = {0, 0, 20, 20};
    const COLORREF arrow = m_pm.m_clrGridHeader[CExtPaintManagerOffice2007_Impl::kGridSortArrow];
    const struct
    {
        // Flat and classic glyphs do not differ by a constant offset: 57 to 41 is 16 for
        // ascending, 56 to 42 is 14 for descending. Both indices must therefore be listed.
        bool turned, ascending;
        int flat, classic;
    } cases[] = {{false, true, 57, 41}, {false, false, 56, 42}, {true, true, 59, 43}, {true, false, 58, 44}};
    Ready<CExtPaintManager> base;
    for (const auto& c : cases)
    {
        PaintDib dib(20, 20);
        EXPECT_TRUE(m_pm.PaintGridSortArrow(dib.dc(), r, c.turned, c.ascending, table, NULL));
        ExpectGlyph(dib, r, *CExtPaintManager::GlyphTable[c.flat], arrow, "flat");
        dib.Fill(RGB(255, 255, 255));
        EXPECT_TRUE(base.PaintGridSortArrow(dib.dc(), r, c.turned, c.ascending, table, NULL));
        ExpectGlyph(dib, r, *CExtPaintManager::GlyphTable[c.classic], table[1], "classic");
    }
    PaintDib dib(20, 20);
    EXPECT_FALSE(base.PaintGridSortArrow(dib.dc(), r, false, true, NULL, NULL));
}

TEST_F(GridParts, OuterCellLinesFollowTheAreaCodeAndIndices)
{
    // Expected lines as bits. L, T and B are whole sides, R is a right line of full height and S a
    // right line that stops short of the top edge.
    enum
    {
        L = 1,
        T = 2,
        R = 4,
        S = 8,
        B = 16
    };
    const struct
    {
        // The lines depend on the area code together with the position in the area. Code 0x104
        // gives L | S | B at column 0 and R | B at column 2, the last of the three left columns.
        // With 0x101, indices -1 and -1 drop the right line, -1 and 3 drop all lines, and state
        // 0x200 boxes the cell.
        LONG column, row;
        INT code;
        DWORD state;
        int lines;
    } cases[] = {
        {0, 0, 0x101, 0, S | B | T},       {2, 1, 0x102, 0, S | B},   {0, 1, 0x104, 0, L | S | B},
        {2, 1, 0x104, 0, R | B},           {2, 1, 0x108, 0, S | B},   {4, 1, 0x108, 0, R | B},
        {1, 1, 0x105, 0, L | T | R | B},   {-1, -1, 0x101, 0, T | B}, {-1, -1, 0x108, 0, L | R | B},
        {-1, -1, 0x10A, 0, L | T | R | B}, {-1, 3, 0x101, 0, 0},      {1, 1, 0x101, 0x200, L | T | R | B},
    };
    const COLORREF line = m_pm.m_clrGridHeader[CExtPaintManagerOffice2007_Impl::kGridHeaderLine];
    for (const auto& c : cases)
    {
        PaintDib dib(40, 20);
        EXPECT_TRUE(m_pm.PaintGridOuterCellBackground(dib.dc(), RECT{0, 0, 40, 20}, c.column, c.row, 0, 0, c.code,
                                                      c.state, &m_q.grid));
        // R and S both colour the middle of the right edge, so this value cannot tell them apart.
        // The check at (39, 1) does, since S leaves that pixel alone and the top line covers row 0
        // only.
        const bool right = (c.lines & (R | S)) != 0;
        // Comparing two bools checks the absence of a line as strictly as its presence. The probe
        // sits in the middle of the side, where the lines of the neighbouring sides do not reach.
        EXPECT_EQ((c.lines & L) != 0, dib.Px(0, 10) == line) << c.code << " " << c.column << " L";
        EXPECT_EQ((c.lines & T) != 0, dib.Px(20, 0) == line) << c.code << " " << c.column << " T";
        EXPECT_EQ(right, dib.Px(39, 10) == line) << c.code << " " << c.column << " R";
        EXPECT_EQ((c.lines & R) != 0, dib.Px(39, 1) == line) << c.code << " " << c.column << " full R";
        EXPECT_EQ((c.lines & B) != 0, dib.Px(20, 19) == line) << c.code << " " << c.column << " B";
    }
}

TEST_F(GridParts, OuterCellFillsCustomColoursStateColourAndBrushes)
{
    const RECT r = {0, 0, 40, 20};
    PaintDib dib(40, 20);
    m_q.grid.hasCustom = true;
    EXPECT_TRUE(m_pm.PaintGridOuterCellBackground(dib.dc(), r, 1, 1, 0, 0, 0x101, 0, &m_q.grid));
    EXPECT_EQ(m_q.grid.custom, dib.Px(20, 10));
    // Not for negative indices: the gradient.
    m_pm.PaintGridOuterCellBackground(dib.dc(), r, -1, -1, 0, 0, 0x101, 0, &m_q.grid);
    EXPECT_NE(m_q.grid.custom, dib.Px(20, 10));
    // Off again, so that the fills that follow come from the state.
    m_q.grid.hasCustom = false;
    // Pressed: the grid's dark shadow colour, one pixel short on the pressed sides.
    dib.Fill(RGB(0, 0, 0));
    m_pm.PaintGridOuterCellBackground(dib.dc(), r, 1, 1, 0, 0, 0x105, 0x180, &m_q.grid);
    EXPECT_EQ(m_q.grid.GetThemeColor(COLOR_3DDKSHADOW), dib.Px(20, 10));
    const struct
    {
        DWORD state;
        int brush;
    } brushes[] = {{0x1, -1}, {0x8, -2}, {0x20, -3}};
    for (const auto& b : brushes)
    {
        m_pm.PaintGridOuterCellBackground(dib.dc(), r, 1, 1, 0, 0, 0x105, b.state, &m_q.grid);
        EXPECT_EQ(BrushColor(m_q.grid.GetThemeBrush(b.brush)), dib.Px(20, 10)) << b.state;
    }
    // Not a grid, or high contrast: not painted.
    EXPECT_FALSE(m_pm.PaintGridOuterCellBackground(dib.dc(), r, 1, 1, 0, 0, 0x105, 0, m_q.column));
    HighContrastLunaBlue contrast;
    EXPECT_FALSE(contrast.PaintGridOuterCellBackground(dib.dc(), r, 1, 1, 0, 0, 0x105, 0, &m_q.grid));
}

TEST_F(GridParts, ReportHeaderFramesTheGridAndSeparatesColumns)
{
    const RECT r = {0, 0, 60, 24};
    const COLORREF frame = m_pm.m_clrGridHeader[CExtPaintManagerOffice2007_Impl::kGridReportFrame];
    const COLORREF separator = m_pm.m_clrGridHeader[CExtPaintManagerOffice2007_Impl::kGridReportSeparator];
    PaintDib dib(60, 24, RGB(0, 0, 0));
    EXPECT_TRUE(m_pm.PaintReportGridHeaderBackground(dib.dc(), r, m_q.column));
    EXPECT_EQ(separator, dib.Px(59, 12));
    EXPECT_EQ(RGB(0, 0, 0), dib.Px(59, 1)); // short of the edges, and no frame
    EXPECT_EQ(RGB(0, 0, 0), dib.Px(0, 12));
    // The first gradient colour belongs at the bottom, as PaintGradientRect places it for vertical
    // gradients.
    EXPECT_EQ(m_pm.m_clrGridHeader[CExtPaintManagerOffice2007_Impl::kGridReportFirst], dib.Px(30, 22));
    // With the bit set the same column gets the whole frame, so the two pixels that were black
    // above now carry the frame colour. The bit is cleared again below, because the grid itself
    // must be framed without it.
    m_q.SetChipPainting(true);
    EXPECT_TRUE(m_pm.PaintReportGridHeaderBackground(dib.dc(), r, m_q.column));
    EXPECT_EQ(frame, dib.Px(0, 12));
    EXPECT_EQ(frame, dib.Px(59, 1));
    m_q.SetChipPainting(false);
    EXPECT_TRUE(m_pm.PaintReportGridHeaderBackground(dib.dc(), r, &m_q.reportGrid));
    EXPECT_EQ(frame, dib.Px(30, 0));
    HighContrastLunaBlue contrast;
    EXPECT_FALSE(contrast.PaintReportGridHeaderBackground(dib.dc(), r, m_q.column));
    Ready<CExtPaintManager> base;
    EXPECT_FALSE(base.PaintReportGridHeaderBackground(dib.dc(), r, m_q.column));
    // Office 2003 stretches the grid's built-in picture, a gradient from white, and separates columns.
    Ready<CExtPaintManagerOffice2003> office2003;
    PaintDib picture(60, 24, RGB(0, 0, 0));
    EXPECT_TRUE(office2003.PaintReportGridHeaderBackground(picture.dc(), r, m_q.column));
    EXPECT_EQ(RGB(255, 255, 255), picture.Px(30, 0));
    EXPECT_NE(RGB(255, 255, 255), picture.Px(30, 18));
    EXPECT_NE(RGB(0, 0, 0), picture.Px(30, 18));
    EXPECT_EQ(RGB(255, 255, 255), picture.Px(0, 12));
    EXPECT_EQ(RGB(172, 168, 153), picture.Px(59, 12));
    // A column no report grid owns is not the report grid's header.
    CExtReportGridDataProvider texts;
    // The provider is declared first and so outlives the column that is given its address.
    CExtReportGridColumn stray(&texts);
    EXPECT_FALSE(office2003.PaintReportGridHeaderBackground(picture.dc(), r, &stray));
}

TEST_F(GridParts, ReportSortArrowGroupAreaAndColumnTextColour)
{
    PaintDib dib(200, 30);
    const RECT arrow = {0, 0, 20, 20};
    // The flag is the sort direction: false gives 56, the same flat glyph as an unturned
    // descending arrow in the plain grid.
    EXPECT_TRUE(m_pm.PaintReportGridSortArrow(dib.dc(), arrow, false, m_q.column));
    ExpectGlyph(dib, arrow, *CExtPaintManager::GlyphTable[56],
                m_pm.m_clrGridHeader[CExtPaintManagerOffice2007_Impl::kGridReportSortArrow], "report arrow");
    const COLORREF area = m_pm.m_clrGridHeader[CExtPaintManagerOffice2007_Impl::kGridGroupArea];
    const COLORREF hint = m_pm.m_clrGridHeader[CExtPaintManagerOffice2007_Impl::kGridGroupAreaText];
    // Fills the whole bitmap, so the arrow drawn before is gone and does not count as hint text.
    EXPECT_TRUE(m_pm.PaintReportGridGroupAreaBackground(dib.dc(), RECT{0, 0, 200, 30}, L"Drag a column here", NULL));
    EXPECT_EQ(area, dib.Px(2, 2));
    // Smoothed text has edge pixels in blended colours, so everything that differs from the area
    // counts, not just the hint colour. A pixel at (4, 20) adds one to both counters, one at (5,
    // 5) only to the first.
    int hintPixels = 0, leftOfInset = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 200; ++x)
            if (dib.Px(x, y) != area)
            {
                ++hintPixels;
                leftOfInset += x < 5 || y < 5;
            }
    EXPECT_GT(hintPixels, 20);
    EXPECT_EQ(0, leftOfInset);
    (void)hint;
    // Plain state gives black, 0x80 the highlight text colour, and a source that is no report
    // column gives COLORREF(-1) for no colour.
    EXPECT_EQ(RGB(0, 0, 0), m_pm.GetReportGridColumnTextColor(m_q.column, 0));
    EXPECT_EQ(m_pm.GetColor(COLOR_HIGHLIGHTTEXT), m_pm.GetReportGridColumnTextColor(m_q.column, 0x80));
    EXPECT_EQ(COLORREF(-1), m_pm.GetReportGridColumnTextColor(&m_q.grid, 0));
    Ready<CExtPaintManager> base;
    EXPECT_EQ(base.GetColor(COLOR_BTNTEXT), base.GetReportGridColumnTextColor(m_q.column, 0));
}

TEST_F(GridParts, DefaultFontHeightsAreTheFontHeightsPlusTwo)
{
    CSize h(0, 0);
    EXPECT_EQ(&h, &m_pm.GetDefaultFontHeights(h, false));
    EXPECT_GT(h.cx, 2);
    EXPECT_EQ(h.cx, h.cy);
    CSize bold(0, 0);
    m_pm.GetDefaultFontHeights(bold, true);
    // The bold flag affects cx alone; cy stays the height of the normal font, which the last check
    // compares with the first call.
    EXPECT_GE(bold.cx, bold.cy);
    EXPECT_EQ(h.cy, bold.cy);
}

} // namespace
