// The tab strips' shared painters: client area and page band per orientation,
// strip-button glyphs and frames, item outlines per orientation, caption
// placement (by its ink's extent, not its glyphs), icon and close icon.
#include "PaintTestHarness.h"

#include "paint/ExtCmdIcon.h"

#include <algorithm>

namespace
{

// Each test paints on a paper-coloured bitmap with a static painter of CExtPaintManager, then
// reads the pixels back and compares them with hand-worked coordinates. Exact shapes are probed at
// single points. Glyphs and captions go through Ink, which reduces an area to the extent and
// number of its painted pixels. The button and item tests first construct an InstalledBase,
// because those painters ask the installed theme; the client-area test paints without one. Item
// wraps the long argument list of the item painter, so a test names just what it varies.
typedef CExtPaintManager PM;
// Marks pixels that no painter touched. It has to differ from each colour handed to a painter, or
// painted pixels would count as untouched.
const COLORREF kPaper = RGB(1, 2, 3);
const COLORREF kClient = RGB(200, 0, 0), kBand = RGB(0, 200, 0), kLine = RGB(0, 0, 200);
const COLORREF kInk = RGB(90, 10, 10), kBk = RGB(230, 230, 10), kLight = RGB(250, 250, 250), kDark = RGB(20, 20, 20),
               kSeparator = RGB(10, 130, 130);

// The start values make the first inked pixel set all four edges through min and max. Right and
// bottom are exclusive, so right - left is a width. With no ink the width comes out as -1 - 9999 =
// -10000, so look at count before using the extent.
struct InkBox
{
    int left = 9999, top = 9999, right = -1, bottom = -1, count = 0;
};

// Extent of the pixels that are neither paper nor the given background.
InkBox Ink(PaintDib& dib, const RECT& area, COLORREF background = kPaper)
{
    InkBox box;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
        {
            const COLORREF c = dib.Px(x, y);
            // Paper is skipped even when another background is given, so a caller can leave out
            // one more colour, such as the separator's, without losing the paper test.
            if (c == kPaper || c == background)
                continue;
            box.left = std::min(box.left, x);
            box.top = std::min(box.top, y);
            box.right = std::max(box.right, x + 1);
            box.bottom = std::max(box.bottom, y + 1);
            ++box.count;
        }
    return box;
}

// A theme is installed for the painters that ask the installed one.
struct InstalledBase
{
    // Works on the global holder and has no destructor, so the base theme stays installed after
    // the test that asked for it. The theme must be installed first, since the two colour calls go
    // through the holder to the installed manager.
    InstalledBase()
    {
        g_PaintManagerHolder.InstallPaintManagerByClass(RUNTIME_CLASS(CExtPaintManager));
        g_PaintManagerHolder->InitTranslatedColors();
        g_PaintManagerHolder->SyncSysColors();
    }
};

// The flag before the item rectangle is true just when an icon is passed. The dark, ink, fill and
// separator colours are fixed; the light one is a parameter so that a test can switch it off.
void Item(PaintDib& dib, const RECT& item, bool topOrLeft, bool horizontal, bool selected, bool groupMode,
          LPCTSTR text = _T(""), bool centered = false, CExtCmdIcon* icon = NULL, CExtCmdIcon* close = NULL,
          const RECT& closeRect = CRect(0, 0, 0, 0), CFont* font = NULL, COLORREF light = kLight)
{
    RECT area = {0, 0, 0, 0};
    PM::CommonPaintTabItem(dib.dc(), area, topOrLeft, horizontal, selected, true, centered, groupMode, false, false,
                           icon != NULL, item, 0, 0, font, text, icon, close, 0, closeRect, kInk, kBk, light, kDark,
                           kSeparator, true, NULL);
}

} // namespace

TEST(TabPainters, ClientAreaFillsTheBandAndItsPageSideLine)
{
    const CRect client(0, 0, 60, 50);
    struct Case
    {
        DWORD orientation;
        // The line is one pixel thick and lies inside the band. For orientations 0 and 2 it is the
        // band's first row or column (24 of 24 to 27), for 1 and 3 its last (23 of 20 to 23, 33 of
        // 30 to 33).
        CRect band, line;
    } cases[] = {
        {0, CRect(0, 24, 60, 28), CRect(0, 24, 60, 25)},
        {1, CRect(0, 20, 60, 24), CRect(0, 23, 60, 24)},
        {2, CRect(24, 0, 28, 50), CRect(24, 0, 25, 50)},
        {3, CRect(30, 0, 34, 50), CRect(33, 0, 34, 50)},
    };
    for (const Case& c : cases)
        for (bool group : {false, true})
        {
            PaintDib dib(60, 50, kPaper);
            PM::CommonPaintTabClientArea(dib.dc(), client, CRect(0, 0, 10, 10), c.band, c.orientation, group, kClient,
                                         kBand, kLine);
            for (int y = 0; y < 50; ++y)
                for (int x = 0; x < 60; ++x)
                {
                    const CPoint p(x, y);
                    COLORREF want = kClient;
                    // The line has to be tried before the band, because its pixels are inside the
                    // band too. In group mode neither is expected and the whole client area keeps
                    // one colour.
                    if (!group && c.line.PtInRect(p))
                        want = kLine;
                    else if (!group && c.band.PtInRect(p))
                        want = kBand;
                    // An assertion rather than an expectation: it ends the test at the first wrong
                    // pixel instead of reporting up to 3000 of them per bitmap.
                    ASSERT_EQ(want, dib.Px(x, y)) << c.orientation << " group " << group << " at " << x << "," << y;
                }
        }
}

TEST(TabPainters, StripButtonGlyphsByHitCodeDirectionAndState)
{
    InstalledBase installed;
    struct Case
    {
        const char* name;
        LONG hit;
        bool horizontal, enabled;
        int width, height; // extent of the ink
        // Tells a solid glyph from a hollow one of the same extent. A triangle with columns of 7,
        // 5, 3 and 1 has 16 pixels; its outline has 7 + 2 + 2 + 1 = 12. Home and end are one
        // column wider and have 7 pixels more, which fits a full-height bar beside the triangle.
        int count;         // number of inked pixels
    } cases[] = {
        {"previous", -4, true, true, 4, 7, 16},
        {"previous, disabled: hollow", -4, true, false, 4, 7, 12},
        {"next", -5, true, true, 4, 7, 16},
        {"previous, vertical", -4, false, true, 7, 4, 16},
        {"next, vertical, disabled", -5, false, false, 7, 4, 12},
        {"home", -9, true, true, 5, 7, 23},
        {"home, vertical", -9, false, true, 7, 5, 23},
        {"end", -10, true, true, 5, 7, 23},
        {"tab list", -8, true, true, 7, 7, 27},
        {"close", -7, true, true, 7, 7, 23},
        {"help", -6, true, true, 5, 7, 15},
        {"no such button", -3, true, true, 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        PaintDib dib(21, 21, kPaper);
        // Hover and pushed are both false, so no frame is drawn and the ink is the glyph alone.
        PM::CommonPaintTabButton(dib.dc(), CRect(0, 0, 21, 21), c.hit, true, c.horizontal, c.enabled, false, false,
                                 false, kInk, kLight, kDark, false);
        const InkBox ink = Ink(dib, CRect(0, 0, 21, 21));
        EXPECT_EQ(c.count, ink.count) << c.name;
        // An empty box has a meaningless negative width and height, so the extent is compared only
        // when ink is expected.
        if (c.count == 0)
            continue;
        EXPECT_EQ(c.width, ink.right - ink.left) << c.name;
        EXPECT_EQ(c.height, ink.bottom - ink.top) << c.name;
    }
    // Previous points left, next right: the tip is the single pixel of its column.
    for (LONG hit : {-4L, -5L})
    {
        PaintDib dib(21, 21, kPaper);
        PM::CommonPaintTabButton(dib.dc(), CRect(0, 0, 21, 21), hit, true, true, true, false, false, false, kInk,
                                 kLight, kDark, false);
        const InkBox ink = Ink(dib, CRect(0, 0, 21, 21));
        // Right is exclusive, hence the - 1 to reach the last inked column.
        const int tipColumn = hit == -4 ? ink.left : ink.right - 1;
        EXPECT_EQ(1, Ink(dib, CRect(tipColumn, 0, tipColumn + 1, 21)).count) << hit;
    }
}

TEST(TabPainters, StripButtonFrameWhileHotOrPushedUnlessSuppressed)
{
    InstalledBase installed;
    struct Case
    {
        // Either state alone brings the frame, and noFrame wins even when both are set. The pushed
        // frame is expected with the same light and dark corners as the hot one.
        bool hover, pushed, noFrame, framed;
    } cases[] = {{false, false, false, false},
                 {true, false, false, true},
                 {false, true, false, true},
                 {true, true, true, false}};
    for (const Case& c : cases)
    {
        PaintDib dib(21, 21, kPaper);
        // Hit code -3 has no glyph, as the glyph test shows, so nothing but the frame can colour
        // the two corner pixels.
        PM::CommonPaintTabButton(dib.dc(), CRect(0, 0, 21, 21), -3, true, true, true, c.hover, c.pushed, false, kInk,
                                 kLight, kDark, c.noFrame);
        EXPECT_EQ(c.framed ? kLight : kPaper, dib.Px(0, 0)) << c.hover << c.pushed << c.noFrame;
        EXPECT_EQ(c.framed ? kDark : kPaper, dib.Px(20, 20)) << c.hover << c.pushed << c.noFrame;
    }
}

TEST(TabPainters, SelectedItemIsOutlinedAwayFromThePageAndReachesIntoIt)
{
    InstalledBase installed;
    // With this item a top tab has its light left edge at x 9, one pixel before the item, and its
    // dark right edge at x 49, the item's last column. Its fill runs on to y 30, one row past the
    // item and into the page, and y 31 is paper again. The other three cases are the same shape
    // turned or mirrored.
    const CRect item(10, 10, 50, 30);
    struct Probe
    {
        int x, y;
        COLORREF c;
    };
    struct Case
    {
        const char* name;
        bool topOrLeft, horizontal;
        // Each case holds three edge probes, one fill probe inside, one fill probe on the page
        // side just beyond the item, and two paper probes that show where the drawing stops.
        Probe probes[7];
    } cases[] = {
        {"top",
         true,
         true,
         {{9, 20, kLight},
          {20, 10, kLight},
          {49, 20, kDark},
          {20, 20, kBk},
          {20, 30, kBk},
          {20, 31, kPaper},
          {50, 20, kPaper}}},
        {"bottom",
         false,
         true,
         {{9, 20, kLight},
          {20, 29, kDark},
          {49, 20, kDark},
          {20, 20, kBk},
          {20, 9, kBk},
          {20, 8, kPaper},
          {50, 20, kPaper}}},
        {"left",
         true,
         false,
         {{20, 9, kLight},
          {10, 20, kLight},
          {20, 29, kDark},
          {30, 20, kBk},
          {50, 20, kBk},
          {51, 20, kPaper},
          {20, 30, kPaper}}},
        {"right",
         false,
         false,
         {{20, 9, kLight},
          {49, 20, kDark},
          {20, 29, kDark},
          {30, 20, kBk},
          {9, 20, kBk},
          {8, 20, kPaper},
          {20, 30, kPaper}}},
    };
    for (const Case& c : cases)
    {
        PaintDib dib(60, 40, kPaper);
        Item(dib, item, c.topOrLeft, c.horizontal, true, false);
        for (const Probe& p : c.probes)
            EXPECT_EQ(p.c, dib.Px(p.x, p.y)) << c.name << " at " << p.x << "," << p.y;
    }
    // Without border colours only the fill is drawn.
    PaintDib dib(60, 40, kPaper);
    // COLORREF(-1) stands for no light colour. Column 9, which held the light left edge in the top
    // case, must then stay paper while the fill is still drawn.
    Item(dib, item, true, true, true, false, _T(""), false, NULL, NULL, CRect(0, 0, 0, 0), NULL, COLORREF(-1));
    EXPECT_EQ(kPaper, dib.Px(9, 20));
    EXPECT_EQ(kBk, dib.Px(20, 20));
}

TEST(TabPainters, IdleItemShowsItsSeparatorAndGroupModeABox)
{
    InstalledBase installed;
    const CRect item(10, 10, 50, 30);
    {
        PaintDib dib(60, 40, kPaper);
        Item(dib, item, true, true, false, false);
        // The separator is inset 2 pixels at both ends: y runs from 10 + 2 = 12 to 30 - 2 - 1 =
        // 27, which is 16 pixels. The total over the whole bitmap also shows that an idle item
        // paints neither fill nor outline.
        EXPECT_EQ(16, Ink(dib, CRect(0, 0, 60, 40)).count);
        EXPECT_EQ(kSeparator, dib.Px(49, 12));
        EXPECT_EQ(kSeparator, dib.Px(49, 27));
        EXPECT_EQ(kPaper, dib.Px(49, 11));
        EXPECT_EQ(kPaper, dib.Px(49, 28));
    }
    {
        PaintDib dib(60, 40, kPaper);
        Item(dib, item, true, false, false, false);
        // On a vertical strip the separator lies along the item's last row, y 29, with the same
        // inset: x from 12 to 47.
        EXPECT_EQ(kSeparator, dib.Px(12, 29));
        EXPECT_EQ(kSeparator, dib.Px(47, 29));
        EXPECT_EQ(kPaper, dib.Px(48, 29));
    }
    {
        // Group mode: one pixel longer along the strip, two thicker on each side across it.
        PaintDib dib(60, 40, kPaper);
        Item(dib, item, true, true, true, true);
        // The item 10,10 to 50,30 becomes a box from 10,8 to 51,32 with exclusive ends. The light
        // corner is therefore at 10,8 and the dark one at 50,31, and the paper probes sit one
        // pixel outside.
        EXPECT_EQ(kLight, dib.Px(10, 8));
        EXPECT_EQ(kDark, dib.Px(50, 31));
        EXPECT_EQ(kBk, dib.Px(30, 20));
        EXPECT_EQ(kPaper, dib.Px(51, 31));
        EXPECT_EQ(kPaper, dib.Px(10, 7));
    }
}

TEST(TabPainters, CaptionSitsBesideTheIconAndCentresOnlyWhenItFits)
{
    InstalledBase installed;
    CFont font;
    font.CreatePointFont(80, _T("Tahoma"));
    CExtCmdIcon icon;
    HBITMAP bmp = MakeProbeBitmap(8, 8, [](int, int) { return ArgbOf(RGB(0, 90, 250)); });
    ASSERT_TRUE(icon.AssignFromHBITMAP(bmp, COLORREF(-1), NULL, false));
    PaintDib probe(1, 1);
    // Measured with the font the items are drawn with, so the expected positions follow the font
    // really selected on the machine. One pixel of bitmap is enough, as only its device context is
    // used.
    const CRect measured = PM::MeasureTextRect(probe.dc(), (HFONT)font.GetSafeHandle(), _T("Tab"), DT_SINGLELINE);
    const CRect item(0, 0, 100, 24);
    {
        // Icon at the content's top-left (item less 2), caption 3 pixels after it.
        PaintDib dib(100, 24, kPaper);
        Item(dib, item, true, true, false, false, _T("Tab"), false, &icon, NULL, CRect(0, 0, 0, 0), &font);
        EXPECT_EQ(RGB(0, 90, 250), dib.Px(2, 2));
        EXPECT_EQ(RGB(0, 90, 250), dib.Px(9, 9));
        EXPECT_NE(RGB(0, 90, 250), dib.Px(10, 10));
        // Starts after the icon's last column, 9, and stops at the content's right edge, 98, short
        // of the separator in column 99.
        const InkBox text = Ink(dib, CRect(10, 0, 98, 24), kSeparator);
        // Bounds instead of exact positions, because a glyph's ink may begin after its cell does
        // and end before it. The cell itself starts at 2 + 8 + 3 = 13.
        EXPECT_GE(text.left, 2 + 8 + 3);
        EXPECT_LE(text.right, 2 + 8 + 3 + measured.Width());
    }
    {
        // Centred when the measured caption fits.
        PaintDib dib(100, 24, kPaper);
        Item(dib, item, true, true, false, false, _T("Tab"), true, NULL, NULL, CRect(0, 0, 0, 0), &font);
        const InkBox text = Ink(dib, CRect(0, 0, 98, 24), kSeparator);
        // 96 is the item's width less 2 on both sides. A caption 21 wide leaves 75, halved to 37,
        // so it starts at 39; the spare odd pixel is why the right bound below allows one more.
        const int start = 2 + (96 - measured.Width()) / 2;
        EXPECT_GE(text.left, start);
        EXPECT_LE(text.right, start + measured.Width() + 1);
    }
    {
        // A caption that does not fit stays left and ends before the close icon.
        CExtCmdIcon close;
        HBITMAP cb = MakeProbeBitmap(6, 6, [](int, int) { return ArgbOf(RGB(240, 0, 240)); });
        ASSERT_TRUE(close.AssignFromHBITMAP(cb, COLORREF(-1), NULL, false));
        PaintDib dib(60, 24, kPaper);
        const CRect closeRect(40, 9, 46, 15);
        // Centring is requested here, yet the caption is too wide for the 50-pixel item.
        Item(dib, CRect(0, 0, 50, 24), true, true, false, false, _T("A much longer caption"), true, NULL, &close,
             closeRect, &font);
        EXPECT_EQ(RGB(240, 0, 240), dib.Px(40, 9));
        EXPECT_EQ(RGB(240, 0, 240), dib.Px(45, 14));
        const InkBox text = Ink(dib, CRect(0, 0, 40, 24), kSeparator);
        // The content begins at 2, so ink this far left means the caption was not centred. It also
        // proves that something was drawn, since an empty box would report 9999.
        EXPECT_LE(text.left, 3);
        EXPECT_LE(text.right, 40);
    }
}
