// The glyph record, the shared glyphs and their painting, and the tree
// expand/collapse images.
#include "PaintGlyphs.h"

#include <array>
#include <climits>

#include "ExtCmdIcon.h"

namespace
{

// A pattern written as text, one character per cell: '.' is index 0, a digit
// its index. Evaluated at compile time so the glyphs point at constant data.
template <size_t N> constexpr std::array<UINT, N - 1> Cells(const char (&text)[N])
{
    std::array<UINT, N - 1> cells{};
    for (size_t i = 0; i + 1 < N; ++i)
        cells[i] = text[i] == '.' ? 0u : UINT(text[i] - '0');
    return cells;
}

// The paint manager's own glyphs.
constexpr auto kDropArrow = Cells("11111"
                                  ".111."
                                  "..1..");
constexpr auto kDropArrowLarge = Cells("11111"
                                       "....."
                                       "11111"
                                       ".111."
                                       "..1.."
                                       ".....");
constexpr auto kChevron = Cells("11..11.."
                                ".11..11."
                                "..11..11"
                                ".11..11."
                                "11..11..");
constexpr auto kChevronLarge = Cells("1..1.."
                                     "11.11."
                                     ".11.11"
                                     "11.11."
                                     "1..1..");
// A solid triangle pointing right, 6 wide and 11 high, rows 3 to 13 from column 6.
constexpr auto kMenuArrow = Cells("............"
                                  "............"
                                  "............"
                                  "......1....."
                                  "......11...."
                                  "......111..."
                                  "......1111.."
                                  "......11111."
                                  "......111111"
                                  "......11111."
                                  "......1111.."
                                  "......111..."
                                  "......11...."
                                  "......1....."
                                  "............"
                                  "............");
// The same triangle with a bar in column 0 over the full height.
constexpr auto kMenuSplitArrow = Cells("1..........."
                                       "1..........."
                                       "1..........."
                                       "1.....1....."
                                       "1.....11...."
                                       "1.....111..."
                                       "1.....1111.."
                                       "1.....11111."
                                       "1.....111111"
                                       "1.....11111."
                                       "1.....1111.."
                                       "1.....111..."
                                       "1.....11...."
                                       "1.....1....."
                                       "1..........."
                                       "1...........");
constexpr auto kNavigatorCollapse = Cells("...1..."
                                          "..111.."
                                          ".11.11."
                                          "11...11"
                                          "...1..."
                                          "..111.."
                                          ".11.11."
                                          "11...11");
constexpr auto kNavigatorExpand = Cells("11...11"
                                        ".11.11."
                                        "..111.."
                                        "...1..."
                                        "11...11"
                                        ".11.11."
                                        "..111.."
                                        "...1...");

// The glyph table's patterns, named by table index.
constexpr auto kT0 = Cells("........."
                           ".11...11."
                           "..11.11.."
                           "...111..."
                           "....1...."
                           "...111..."
                           "..11.11.."
                           ".11...11."
                           ".........");
constexpr auto kT1 = Cells("........."
                           ".11...11."
                           ".111.111."
                           "..11111.."
                           "...111..."
                           "..11111.."
                           ".111.111."
                           ".11...11."
                           ".........");
constexpr auto kT2 = Cells("........."
                           "........."
                           "....1...."
                           "...111..."
                           "..11111.."
                           ".1111111."
                           "........."
                           "........."
                           ".........");
constexpr auto kT6 = Cells("........."
                           "........."
                           "........."
                           "........."
                           "........."
                           "........."
                           ".111111.."
                           ".111111.."
                           ".........");
constexpr auto kT7 = Cells("..111111."
                           "..111111."
                           "..1....1."
                           "111111.1."
                           "111111.1."
                           "1....111."
                           "1....1..."
                           "111111..."
                           ".........");
constexpr auto kT8 = Cells("111111111"
                           "111111111"
                           "1.......1"
                           "1.......1"
                           "1.......1"
                           "1.......1"
                           "1.......1"
                           "111111111"
                           ".........");
constexpr auto kT9 = Cells("..11111.."
                           ".11...11."
                           ".11...11."
                           ".....11.."
                           "....11..."
                           "....11..."
                           "........."
                           "....11..."
                           "....11...");
constexpr auto kT10 = Cells("........."
                            "...1....."
                            "...11...."
                            "...111..."
                            "...1111.."
                            "...111..."
                            "...11...."
                            "...1....."
                            ".........");
constexpr auto kT12 = Cells("........."
                            "....1...."
                            "...111..."
                            "..11111.."
                            "....1...."
                            "....1...."
                            "....1...."
                            "....1...."
                            ".........");
constexpr auto kT16 = Cells("........."
                            ".1.....1."
                            "..1...1.."
                            "...1.1..."
                            "....1...."
                            "...1.1..."
                            "..1...1.."
                            ".1.....1."
                            ".........");
constexpr auto kT17 = Cells("........."
                            "....1...."
                            "...111..."
                            "..11111.."
                            "........."
                            "....1...."
                            "...111..."
                            "..11111.."
                            ".........");
constexpr auto kT22 = Cells("........."
                            "........."
                            "........."
                            "........."
                            ".1111111."
                            "........."
                            "........."
                            "........."
                            ".........");
constexpr auto kT23 = Cells("........."
                            ".1111111."
                            ".1.....1."
                            ".1.....1."
                            ".1.....1."
                            ".1.....1."
                            ".1.....1."
                            ".1111111."
                            ".........");
constexpr auto kT24 = Cells("........."
                            ".......1."
                            "......11."
                            ".....11.."
                            "1...11..."
                            "11.11...."
                            ".111....."
                            "..1......"
                            ".........");
constexpr auto kT25 = Cells("........."
                            "...111..."
                            "..1...1.."
                            "......1.."
                            ".....1..."
                            "....1...."
                            "........."
                            "....1...."
                            ".........");
constexpr auto kT26 = Cells("........."
                            "...1.1..."
                            "..11111.."
                            "...1.1..."
                            "..11111.."
                            "...1.1..."
                            "........."
                            "........."
                            ".........");
constexpr auto kT27 = Cells("........."
                            "..11111.."
                            ".1.....1."
                            ".1.1.1.1."
                            ".1.....1."
                            ".1.111.1."
                            ".1.....1."
                            "..11111.."
                            ".........");
// Corner and edge pieces of the content-expand popup's rounded outline.
constexpr auto kT28 = Cells("......11111"
                            "....11....."
                            "...1......."
                            "..1........"
                            ".1........."
                            ".1........."
                            "1.........."
                            "1.........."
                            "1.........."
                            "1.........."
                            "1..........");
constexpr auto kT32 = Cells("11111111111"
                            "..........."
                            "..........."
                            "..........."
                            "..........."
                            "..........."
                            "..........."
                            "..........."
                            "..........."
                            "..........."
                            "...........");
constexpr auto kT36 = Cells("..1.."
                            ".111."
                            "11111");
constexpr auto kT40 = Cells("11.11.11."
                            "11.11.11."
                            ".........");
constexpr auto kT41 = Cells(".........."
                            "....11...."
                            "...2113..."
                            "...2113..."
                            "..211113.."
                            "..211113.."
                            ".21111113."
                            ".21111113."
                            ".33333333."
                            "..........");
constexpr auto kT42 = Cells(".........."
                            ".22222222."
                            ".21111113."
                            ".21111113."
                            "..211113.."
                            "..211113.."
                            "...2113..."
                            "...2113..."
                            "....33...."
                            "..........");
constexpr auto kT45 = Cells("1.....1"
                            ".1...1."
                            "..1.1.."
                            "...1..."
                            "..1.1.."
                            ".1...1."
                            "1.....1");
constexpr auto kT46 = Cells("......."
                            "...1..."
                            "..111.."
                            ".11111."
                            "1111111"
                            "......."
                            "......."
                            "1111111"
                            ".11111."
                            "..111.."
                            "...1..."
                            ".......");
constexpr auto kT47 = Cells("11111"
                            ".111."
                            "..1..");
constexpr auto kT48 = Cells("1111111"
                            "......."
                            "1111111"
                            ".11111."
                            "..111.."
                            "...1..."
                            "......."
                            ".......");
constexpr auto kT49 = Cells("......."
                            "......."
                            "...1..."
                            "..111.."
                            ".11111."
                            "1111111"
                            "......."
                            "1111111");
constexpr auto kT50 = Cells("........."
                            ".1111111."
                            ".1222221."
                            ".1222221."
                            ".1222221."
                            ".1222221."
                            ".1222221."
                            ".1111111."
                            ".........");
constexpr auto kT51 = Cells("........."
                            "...111..."
                            "..12221.."
                            ".1222221."
                            ".1222221."
                            ".1222221."
                            "..12221.."
                            "...111..."
                            ".........");
constexpr auto kT52 = Cells("...1..."
                            "..11..."
                            ".111..."
                            "1111..."
                            ".111..."
                            "..11..."
                            "...1...");
constexpr auto kT53 = Cells("1..1..."
                            "11.11.."
                            "111111."
                            "1111111"
                            "111111."
                            "11.11.."
                            "1..1...");
constexpr auto kT54 = Cells("...1..."
                            "...11.."
                            "...111."
                            "...1111"
                            "...111."
                            "...11.."
                            "...1...");
constexpr auto kT55 = Cells("...1..1"
                            "..11.11"
                            ".111111"
                            "1111111"
                            ".111111"
                            "..11.11"
                            "...1..1");
constexpr auto kT57 = Cells("....1...."
                            "...111..."
                            "..11111.."
                            ".1111111."
                            "111111111");

typedef CExtPaintManager::GlyphRec Glyph;

#define ZV_GLYPH(w, h, colors, cells) Glyph(w, h, colors, cells.data())

// Sources before their rotations: the rotated copies are made from them at start-up.
const Glyph g_table0 = ZV_GLYPH(9, 9, 2, kT0);
const Glyph g_table1 = ZV_GLYPH(9, 9, 2, kT1);
const Glyph g_table2 = ZV_GLYPH(9, 9, 2, kT2);
const Glyph g_table3(g_table2, 180);
const Glyph g_table4(g_table2, 270);
const Glyph g_table5(g_table4, 180);
const Glyph g_table6 = ZV_GLYPH(9, 9, 2, kT6);
const Glyph g_table7 = ZV_GLYPH(9, 9, 2, kT7);
const Glyph g_table8 = ZV_GLYPH(9, 9, 2, kT8);
const Glyph g_table9 = ZV_GLYPH(9, 9, 2, kT9);
const Glyph g_table10 = ZV_GLYPH(9, 9, 2, kT10);
const Glyph g_table11(g_table10, 90);
const Glyph g_table12 = ZV_GLYPH(9, 9, 2, kT12);
const Glyph g_table13(g_table12, 180);
const Glyph g_table14(g_table12, 270);
const Glyph g_table15(g_table14, 180);
const Glyph g_table16 = ZV_GLYPH(9, 9, 2, kT16);
const Glyph g_table17 = ZV_GLYPH(9, 9, 2, kT17);
const Glyph g_table18(g_table17, 180);
const Glyph g_table19(g_table17, 270);
const Glyph g_table20(g_table19, 180);
const Glyph g_table21 = ZV_GLYPH(9, 9, 2, kT1); // the same bold cross as entry 1
const Glyph g_table22 = ZV_GLYPH(9, 9, 2, kT22);
const Glyph g_table23 = ZV_GLYPH(9, 9, 2, kT23);
const Glyph g_table24 = ZV_GLYPH(9, 9, 2, kT24);
const Glyph g_table25 = ZV_GLYPH(9, 9, 2, kT25);
const Glyph g_table26 = ZV_GLYPH(9, 9, 2, kT26);
const Glyph g_table27 = ZV_GLYPH(9, 9, 2, kT27);
const Glyph g_table28 = ZV_GLYPH(11, 11, 2, kT28);
const Glyph g_table29(g_table28, 180);
const Glyph g_table30(g_table28, 270);
const Glyph g_table31(g_table30, 180);
const Glyph g_table32 = ZV_GLYPH(11, 11, 2, kT32);
const Glyph g_table33(g_table32, 90);
const Glyph g_table34(g_table33, 90);
const Glyph g_table35(g_table34, 90);
const Glyph g_table36 = ZV_GLYPH(5, 3, 2, kT36);
const Glyph g_table37(g_table36, 180);
const Glyph g_table38(g_table36, 270);
const Glyph g_table39(g_table38, 180);
const Glyph g_table40 = ZV_GLYPH(9, 3, 2, kT40);
const Glyph g_table41 = ZV_GLYPH(10, 10, 4, kT41);
const Glyph g_table42 = ZV_GLYPH(10, 10, 4, kT42);
const Glyph g_table43(g_table42, 90);
const Glyph g_table44(g_table41, 90);
const Glyph g_table45 = ZV_GLYPH(7, 7, 2, kT45);
const Glyph g_table46 = ZV_GLYPH(7, 12, 2, kT46);
const Glyph g_table47 = ZV_GLYPH(5, 3, 2, kT47);
const Glyph g_table48 = ZV_GLYPH(7, 8, 2, kT48);
const Glyph g_table49 = ZV_GLYPH(7, 8, 2, kT49);
const Glyph g_table50 = ZV_GLYPH(9, 9, 3, kT50);
const Glyph g_table51 = ZV_GLYPH(9, 9, 3, kT51);
const Glyph g_table52 = ZV_GLYPH(7, 7, 2, kT52);
const Glyph g_table53 = ZV_GLYPH(7, 7, 2, kT53);
const Glyph g_table54 = ZV_GLYPH(7, 7, 2, kT54);
const Glyph g_table55 = ZV_GLYPH(7, 7, 2, kT55);
const Glyph g_table57 = ZV_GLYPH(9, 5, 2, kT57);
const Glyph g_table56(g_table57, 180);
const Glyph g_table58(g_table57, 90);
const Glyph g_table59(g_table56, 90);

} // namespace

const CExtPaintManager::GlyphRec CExtPaintManager::g_glyphDropArrow = ZV_GLYPH(5, 3, 2, kDropArrow);
const CExtPaintManager::GlyphRec CExtPaintManager::g_glyphDropArrow90(g_glyphDropArrow, 90);
const CExtPaintManager::GlyphRec CExtPaintManager::g_glyphDropArrow270(g_glyphDropArrow, 270);
const CExtPaintManager::GlyphRec CExtPaintManager::g_glyphDropArrowLarge = ZV_GLYPH(5, 6, 2, kDropArrowLarge);
const CExtPaintManager::GlyphRec CExtPaintManager::g_glyphDropArrowLarge90(g_glyphDropArrowLarge, 90);
const CExtPaintManager::GlyphRec CExtPaintManager::g_glyphDropArrowLarge270(g_glyphDropArrowLarge, 270);
const CExtPaintManager::GlyphRec CExtPaintManager::g_glyphChevron = ZV_GLYPH(8, 5, 2, kChevron);
const CExtPaintManager::GlyphRec CExtPaintManager::MenuExpandGlyph(g_glyphChevron, 90);
const CExtPaintManager::GlyphRec CExtPaintManager::g_glyphChevronLarge = ZV_GLYPH(6, 5, 2, kChevronLarge);
const CExtPaintManager::GlyphRec CExtPaintManager::g_glyphChevronLarge90(g_glyphChevronLarge, 90);
const CExtPaintManager::GlyphRec CExtPaintManager::MenuArrowGlyph = ZV_GLYPH(12, 16, 2, kMenuArrow);
const CExtPaintManager::GlyphRec CExtPaintManager::MenuSplitArrowGlyph = ZV_GLYPH(12, 16, 2, kMenuSplitArrow);
const CExtPaintManager::GlyphRec CExtPaintManager::g_glyphNavigatorPaneCollapse = ZV_GLYPH(7, 8, 2, kNavigatorCollapse);
const CExtPaintManager::GlyphRec CExtPaintManager::g_glyphNavigatorPaneExpand = ZV_GLYPH(7, 8, 2, kNavigatorExpand);

const CExtPaintManager::GlyphRec* const CExtPaintManager::GlyphTable[60] = {
    &g_table0,  &g_table1,  &g_table2,  &g_table3,  &g_table4,  &g_table5,  &g_table6,  &g_table7,  &g_table8,
    &g_table9,  &g_table10, &g_table11, &g_table12, &g_table13, &g_table14, &g_table15, &g_table16, &g_table17,
    &g_table18, &g_table19, &g_table20, &g_table21, &g_table22, &g_table23, &g_table24, &g_table25, &g_table26,
    &g_table27, &g_table28, &g_table29, &g_table30, &g_table31, &g_table32, &g_table33, &g_table34, &g_table35,
    &g_table36, &g_table37, &g_table38, &g_table39, &g_table40, &g_table41, &g_table42, &g_table43, &g_table44,
    &g_table45, &g_table46, &g_table47, &g_table48, &g_table49, &g_table50, &g_table51, &g_table52, &g_table53,
    &g_table54, &g_table55, &g_table56, &g_table57, &g_table58, &g_table59,
};

// ---------------------------------------------------------------------------
// GlyphRec

CExtPaintManager::GlyphRec::GlyphRec()
    : glyphWidth(0), glyphHeight(0), glyphColorCount(1), glyphPixels(NULL), ownsPixels(false)
{
}

CExtPaintManager::GlyphRec::GlyphRec(int width, int height, int colorCount, const UINT* pixels)
    : glyphWidth(width), glyphHeight(height), glyphColorCount(colorCount), glyphPixels(const_cast<UINT*>(pixels)),
      ownsPixels(false)
{
}

CExtPaintManager::GlyphRec::GlyphRec(const GlyphRec& source, int angle) : GlyphRec()
{
    Assign(source);
    Rotate(angle);
}

CExtPaintManager::GlyphRec::GlyphRec(const GlyphRec& source) : GlyphRec()
{
    Assign(source);
}

CExtPaintManager::GlyphRec& CExtPaintManager::GlyphRec::operator=(const GlyphRec& source)
{
    Assign(source);
    return *this;
}

CExtPaintManager::GlyphRec::~GlyphRec()
{
    Empty();
}

bool CExtPaintManager::GlyphRec::Assign(const GlyphRec& source)
{
    if (&source == this)
        return true;
    Empty();
    if (source.glyphPixels != NULL && source.glyphWidth > 0 && source.glyphHeight > 0)
    {
        const long long count = (long long)source.glyphWidth * source.glyphHeight;
        if (count >= 0x40000000LL)
            return false;
        UINT* pixels = new (std::nothrow) UINT[(size_t)count];
        if (pixels == NULL)
            return false;
        memcpy(pixels, source.glyphPixels, (size_t)count * sizeof(UINT));
        glyphPixels = pixels;
        ownsPixels = true;
    }
    glyphWidth = source.glyphWidth;
    glyphHeight = source.glyphHeight;
    glyphColorCount = source.glyphColorCount;
    return true;
}

void CExtPaintManager::GlyphRec::Rotate(int angle)
{
    // Constant data is never written: only a copy turns.
    if ((angle != 90 && angle != 180 && angle != 270) || !ownsPixels || glyphPixels == NULL)
        return;
    const int w = glyphWidth, h = glyphHeight;
    const int newW = angle == 180 ? w : h;
    UINT* turned = new (std::nothrow) UINT[(size_t)w * h];
    if (turned == NULL)
        return;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            int nx, ny;
            if (angle == 90)
                nx = h - 1 - y, ny = x;
            else if (angle == 180)
                nx = w - 1 - x, ny = h - 1 - y;
            else
                nx = y, ny = w - 1 - x;
            turned[ny * newW + nx] = glyphPixels[y * w + x];
        }
    memcpy(glyphPixels, turned, (size_t)w * h * sizeof(UINT));
    delete[] turned;
    if (angle != 180)
    {
        glyphWidth = h;
        glyphHeight = w;
    }
}

void CExtPaintManager::GlyphRec::Empty()
{
    if (ownsPixels)
        delete[] glyphPixels;
    glyphPixels = NULL;
    ownsPixels = false;
    glyphWidth = glyphHeight = 0;
    glyphColorCount = 1;
}

int CExtPaintManager::GlyphRec::GetPixelIndex(int x, int y) const
{
    if (glyphPixels == NULL || x < 0 || y < 0 || x >= glyphWidth || y >= glyphHeight)
        return 0;
    return (int)glyphPixels[y * glyphWidth + x];
}

CRgn& CExtPaintManager::GlyphRec::GenerateRgn(CRgn& rgn, RgnFilter filter, LPARAM value) const
{
    if (rgn.GetSafeHandle() != NULL)
        rgn.DeleteObject();
    if (glyphWidth <= 0 || glyphHeight <= 0)
        return rgn;
    rgn.CreateRectRgn(0, 0, 0, 0);
    CRgn cell;
    cell.CreateRectRgn(0, 0, 0, 0);
    for (int y = 0; y < glyphHeight; ++y)
        for (int x = 0; x < glyphWidth; ++x)
        {
            if (filter != NULL && filter(*this, x, y, (UINT)GetPixelIndex(x, y), value))
                continue;
            cell.SetRectRgn(x, y, x + 1, y + 1);
            rgn.CombineRgn(&rgn, &cell, RGN_OR);
        }
    return rgn;
}

bool CExtPaintManager::GlyphRec::RgnFilterZeroIndex(const GlyphRec&, int, int, UINT index, LPARAM)
{
    return index == 0;
}

// ---------------------------------------------------------------------------
// Painting

auto CExtPaintManager::PaintGlyph(CDC& dc, int x, int y, const GlyphRec& glyph, const COLORREF* colors) -> void
{
    if (colors == NULL || glyph.glyphPixels == NULL || glyph.glyphWidth <= 0 || glyph.glyphHeight <= 0)
        return;
    CRect rect(x, y, x + glyph.glyphWidth, y + glyph.glyphHeight);
    if (!dc.RectVisible(&rect))
        return;
    const UINT* cell = glyph.glyphPixels;
    for (int row = 0; row < glyph.glyphHeight; ++row)
        for (int col = 0; col < glyph.glyphWidth; ++col, ++cell)
            if (*cell != 0)
                dc.SetPixel(x + col, y + row, colors[*cell]);
}

auto CExtPaintManager::PaintGlyphCentered(CDC& dc, const RECT& rect, const GlyphRec& glyph, const COLORREF* colors)
    -> void
{
    CRect r(rect);
    r.NormalizeRect();
    if (r.IsRectEmpty() || r.Width() < glyph.glyphWidth || r.Height() < glyph.glyphHeight)
        return;
    PaintGlyph(dc, r.left + (r.Width() - glyph.glyphWidth) / 2, r.top + (r.Height() - glyph.glyphHeight) / 2, glyph,
               colors);
}

// ---------------------------------------------------------------------------
// Tree expand/collapse images: complete 24-bit BMP files, built at compile time.

namespace
{

constexpr COLORREF kTreeKey = RGB(255, 0, 255);

// Cell codes: '.' background, 'f' frame, 's' symbol, 'k' key colour (transparent).
template <int W, int H, size_t N> struct TreeBmp
{
    static constexpr int kRow = (W * 3 + 3) & ~3;
    static constexpr size_t kSize = 54 + (size_t)kRow * H;
    std::array<BYTE, kSize> bytes{};

    constexpr void Put32(size_t at, UINT v)
    {
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = BYTE(v >> (8 * i));
    }
    constexpr TreeBmp(const char (&cells)[N], COLORREF back, COLORREF frame, COLORREF symbol)
    {
        bytes[0] = 'B';
        bytes[1] = 'M';
        Put32(2, (UINT)kSize);
        Put32(10, 54);
        Put32(14, 40);
        Put32(18, W);
        Put32(22, H);
        bytes[26] = 1;
        bytes[28] = 24;
        Put32(34, (UINT)(kRow * H));
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
            {
                const char c = cells[y * W + x];
                const COLORREF color = c == 'f' ? frame : c == 's' ? symbol : c == 'k' ? kTreeKey : back;
                const size_t at = 54 + (size_t)(H - 1 - y) * kRow + (size_t)x * 3; // bottom-up rows
                bytes[at] = GetBValue(color);
                bytes[at + 1] = GetGValue(color);
                bytes[at + 2] = GetRValue(color);
            }
    }
};

constexpr TreeBmp<11, 11, 122> kTreeModernCollapsed("kfffffffffk"
                                                    "f.........f"
                                                    "f.........f"
                                                    "f....s....f"
                                                    "f....s....f"
                                                    "f..sssss..f"
                                                    "f....s....f"
                                                    "f....s....f"
                                                    "f.........f"
                                                    "f.........f"
                                                    "kfffffffffk",
                                                    RGB(244, 247, 252), RGB(142, 163, 190), RGB(33, 59, 97));
constexpr TreeBmp<11, 11, 122> kTreeModernExpanded("kfffffffffk"
                                                   "f.........f"
                                                   "f.........f"
                                                   "f.........f"
                                                   "f.........f"
                                                   "f..sssss..f"
                                                   "f.........f"
                                                   "f.........f"
                                                   "f.........f"
                                                   "f.........f"
                                                   "kfffffffffk",
                                                   RGB(244, 247, 252), RGB(142, 163, 190), RGB(33, 59, 97));
constexpr TreeBmp<9, 9, 82> kTreeClassicCollapsed("kkkkkkkkk"
                                                  "kfffffffk"
                                                  "kf.....fk"
                                                  "kf..s..fk"
                                                  "kf.sss.fk"
                                                  "kf..s..fk"
                                                  "kf.....fk"
                                                  "kfffffffk"
                                                  "kkkkkkkkk",
                                                  RGB(255, 255, 255), RGB(128, 128, 128), RGB(0, 0, 0));
constexpr TreeBmp<9, 9, 82> kTreeClassicExpanded("kkkkkkkkk"
                                                 "kfffffffk"
                                                 "kf.....fk"
                                                 "kf.....fk"
                                                 "kf.sss.fk"
                                                 "kf.....fk"
                                                 "kf.....fk"
                                                 "kfffffffk"
                                                 "kkkkkkkkk",
                                                 RGB(255, 255, 255), RGB(128, 128, 128), RGB(0, 0, 0));

static_assert(sizeof(kTreeModernCollapsed.bytes) == 450, "modern tree image is a 450-byte BMP file");
static_assert(sizeof(kTreeClassicCollapsed.bytes) == 306, "classic tree image is a 306-byte BMP file");

} // namespace

auto CExtPaintManager::LoadTreeExpandGlyphBitmap(CExtCmdIcon& icon, bool expanded, bool modernLook) -> void
{
    icon.Empty();
    if (modernLook)
    {
        // 32 bits, so the alpha set below has somewhere to go.
        const auto& bmp = expanded ? kTreeModernExpanded.bytes : kTreeModernCollapsed.bytes;
        if (!icon.m_bmpNormal.LoadFromBuffer(bmp.data(), (UINT)bmp.size(), true))
            return;
        const int last = 10;
        const POINT corners[4] = {{0, 0}, {last, 0}, {0, last}, {last, last}};
        for (const POINT& p : corners)
        {
            RECT r = {p.x, p.y, p.x + 1, p.y + 1};
            icon.m_bmpNormal.SetAlphaInRect(&r, 32);
        }
    }
    else
    {
        const auto& bmp = expanded ? kTreeClassicExpanded.bytes : kTreeClassicCollapsed.bytes;
        if (!icon.m_bmpNormal.LoadFromBuffer(bmp.data(), (UINT)bmp.size(), true))
            return;
        icon.m_bmpNormal.SetAlphaForColorRange(kTreeKey, 0, 0);
    }
    icon.OnIconChanged();
}
