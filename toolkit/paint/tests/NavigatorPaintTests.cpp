// The navigation pane in the live look: item bands per state, the row frame,
// caption band, pane captions with their glyphs, splitter and dots, the
// two-pass configuration arrow, and the palette and high-contrast looks.
#include "PaintPartsFixture.h"

#include "paint/ExtCmdIcon.h"
#include "paint/PaintGlyphs.h"

namespace
{

class Navigator : public ::testing::Test
{
protected:
    // Exact bands: the manual gradient ends on its first colour.
    void SetUp() override { m_facts.WithoutMsimg32(); }

    HolderFactsScope m_facts;
    LunaBlue m_pm;
};

TEST_F(Navigator, ItemBandsSplitAtTwoFifthsWithTheColoursOfEveryState)
{
    struct Case
    {
        bool selected, hot;
        const COLORREF* set;
    } cases[] = {{false, false, m_pm.m_clrNavItemNormal},
                 {true, false, m_pm.m_clrNavItemSelected},
                 {false, true, m_pm.m_clrNavItemHover},
                 {true, true, m_pm.m_clrNavItemSelectedHover}};
    for (const Case& c : cases)
    {
        PaintDib dib(120, 52);
        const RECT row = {0, 0, 120, 52};
        m_pm.PaintPageNavigatorItem(dib.dc(), row, NULL, NULL, true, c.selected, c.hot);
        // Fill rectangle 1..51, split at 1 + 50 * 2 / 5 = 21.
        EXPECT_EQ(m_pm.GetColor(3027), dib.Px(0, 0));
        EXPECT_EQ(m_pm.GetColor(3027), dib.Px(119, 51));
        EXPECT_EQ(c.set[1], dib.Px(60, 20)) << c.selected << c.hot;
        EXPECT_EQ(c.set[3], dib.Px(60, 50)) << c.selected << c.hot;
        EXPECT_TRUE(Near(c.set[0], dib.Px(60, 1), 4)) << c.selected << c.hot;
        EXPECT_TRUE(Near(c.set[2], dib.Px(60, 21), 4)) << c.selected << c.hot;
    }
    // A button (not a row) has no frame: its first pixel is band colour.
    PaintDib dib(40, 30);
    m_pm.PaintPageNavigatorItem(dib.dc(), RECT{0, 0, 40, 30}, NULL, NULL, false, false, false);
    EXPECT_NE(m_pm.GetColor(3027), dib.Px(0, 0));
    EXPECT_EQ(m_pm.m_clrNavItemNormal[3], dib.Px(20, 29));
}

TEST_F(Navigator, IconsSitInTheSlotLeftOfTheTextOrInTheButtonsMiddle)
{
    HBITMAP red = MakeProbeBitmap(16, 16, [](int, int) { return ArgbOf(RGB(220, 0, 0)); });
    CExtCmdIcon icon;
    ASSERT_TRUE(icon.AssignFromHBITMAP(red));
    ::DeleteObject(red);
    PaintDib dib(120, 32);
    // Row: slot 16 + 8 wide; the icon centred in it, the text after it.
    m_pm.PaintPageNavigatorItem(dib.dc(), RECT{0, 0, 120, 32}, L"Trips", &icon, true, false, false);
    EXPECT_EQ(RGB(220, 0, 0), dib.Px(4, 8));
    EXPECT_EQ(RGB(220, 0, 0), dib.Px(19, 23));
    EXPECT_NE(RGB(220, 0, 0), dib.Px(3, 8));
    EXPECT_NE(RGB(220, 0, 0), dib.Px(20, 23));
    int firstText = -1;
    for (int x = 0; x < 120 && firstText < 0; ++x)
        for (int y = 0; y < 32; ++y)
            if (Near(dib.Px(x, y), m_pm.m_clrNavItemText, 40))
            {
                firstText = x;
                break;
            }
    EXPECT_GE(firstText, 24);
    // Button: centred.
    PaintDib button(40, 30);
    m_pm.PaintPageNavigatorItem(button.dc(), RECT{0, 0, 40, 30}, L"Trips", &icon, false, false, false);
    EXPECT_EQ(RGB(220, 0, 0), button.Px(12, 7));
    EXPECT_EQ(RGB(220, 0, 0), button.Px(27, 22));
    EXPECT_NE(RGB(220, 0, 0), button.Px(11, 7));
}

TEST_F(Navigator, LunaBlueHasItsOwnBandsAndTextColours)
{
    EXPECT_EQ(RGB(227, 239, 255), m_pm.m_clrNavItemNormal[0]);
    EXPECT_EQ(RGB(182, 214, 255), m_pm.m_clrNavSplitterBottom);
    EXPECT_EQ(RGB(32, 77, 137), m_pm.m_clrNavItemText);
    Ready<CExtPaintManagerOffice2007_R1> r1;
    EXPECT_EQ(RGB(51, 51, 51), r1.m_clrNavPaneCaptionText);
    EXPECT_EQ(RGB(248, 248, 249), r1.m_clrNavItemNormal[0]);
}

TEST_F(Navigator, CaptionBandHasWhiteEdgeBottomLineAndGradient)
{
    PaintDib dib(100, 30);
    m_pm.PaintPageNavigatorCaption(dib.dc(), RECT{0, 0, 100, 30}, NULL);
    EXPECT_EQ(RGB(255, 255, 255), dib.Px(0, 10));
    EXPECT_EQ(RGB(255, 255, 255), dib.Px(50, 0));
    EXPECT_EQ(m_pm.GetColor(3027), dib.Px(50, 29));
    EXPECT_EQ(m_pm.GetColor(3029), dib.Px(50, 28));
}

TEST_F(Navigator, PaneCaptionLinesGradientHalvesAndGlyph)
{
    PaintDib dib(100, 24);
    const RECT r = {0, 0, 100, 24};
    m_pm.PaintPageNavigatorPaneCaption(dib.dc(), r, NULL, false, false, true, false, true);
    EXPECT_EQ(m_pm.GetColor(3027), dib.Px(50, 0));
    EXPECT_EQ(m_pm.GetColor(3034), dib.Px(50, 23));
    EXPECT_EQ(RGB(255, 255, 255), dib.Px(0, 10)); // the left column stays white
    // Inner rectangle (1,2)-(100,22): the edges run from colour 3031 to 3030 in the middle.
    EXPECT_EQ(m_pm.GetColor(3031), dib.Px(1, 10));
    EXPECT_TRUE(Near(m_pm.GetColor(3030), dib.Px(50, 10), 3));
    // The expand glyph in a box from 100-6-9 to 100-6, centred: columns 86..92, rows 7..14.
    const CExtPaintManager::GlyphRec& g = CExtPaintManager::g_glyphNavigatorPaneExpand;
    const int x0 = 85 + (9 - g.glyphWidth) / 2, y0 = 2 + (20 - g.glyphHeight) / 2;
    const COLORREF dark = m_pm.GetColor(COLOR_3DDKSHADOW);
    for (int y = 0; y < g.glyphHeight; ++y)
        for (int x = 0; x < g.glyphWidth; ++x)
            if (g.GetPixelIndex(x, y) != 0)
            {
                EXPECT_EQ(dark, dib.Px(x0 + x, y0 + y)) << x << "," << y;
            }
    EXPECT_NE(dark, dib.Px(x0 + 2, y0));
}

TEST_F(Navigator, PaneCaptionTextStartsSevenPixelsIn)
{
    PaintDib dib(160, 24);
    m_pm.PaintPageNavigatorPaneCaption(dib.dc(), RECT{0, 0, 160, 24}, L"Mileage", false, false, false, false, false);
    int first = -1;
    for (int x = 0; x < 160 && first < 0; ++x)
        for (int y = 0; y < 24; ++y)
            if (Near(dib.Px(x, y), m_pm.m_clrNavPaneCaptionText, 40))
            {
                first = x;
                break;
            }
    EXPECT_GE(first, 8); // inner left 1 + 7
    EXPECT_LT(first, 14);
}

TEST_F(Navigator, SplitterGradientTopLineAndFiveDots)
{
    PaintDib dib(60, 8);
    m_pm.PaintPageNavigatorSplitter(dib.dc(), RECT{0, 0, 60, 8}, true);
    EXPECT_EQ(m_pm.GetColor(3027), dib.Px(3, 0));
    EXPECT_EQ(m_pm.m_clrNavSplitterBottom, dib.Px(3, 7));
    // Dot area: dx = (60 - 20) / 2 = 20, dy = (8 - 3) / 2 + 1 = 3: dots at x = 20, 24 .. 36, y = 3.
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ(m_pm.m_clrNavGripDots, dib.Px(20 + 4 * i, 3)) << i;
        EXPECT_EQ(m_pm.m_clrNavGripDots, dib.Px(21 + 4 * i, 4)) << i;
        EXPECT_EQ(m_pm.GetColor(COLOR_WINDOW), dib.Px(22 + 4 * i, 5)) << i;
    }
    EXPECT_NE(m_pm.m_clrNavGripDots, dib.Px(40, 3));
}

TEST_F(Navigator, DotsStartAtTheLeftOnAFittingRectangleAndGrowOutwardsOnANarrowOne)
{
    PaintDib dib(60, 10);
    m_pm.PaintPageNavigatorDots(dib.dc(), RECT{20, 0, 40, 10}, RGB(1, 2, 3), RGB(4, 5, 6), 0, 5);
    EXPECT_EQ(RGB(1, 2, 3), dib.Px(20, 4));
    EXPECT_EQ(RGB(1, 2, 3), dib.Px(36, 4));
    dib.Fill(RGB(255, 255, 255));
    m_pm.PaintPageNavigatorDots(dib.dc(), RECT{25, 0, 35, 10}, RGB(1, 2, 3), RGB(4, 5, 6), 2, 5);
    EXPECT_EQ(RGB(1, 2, 3), dib.Px(20, 6)); // 5 pixels outside, moved down by 2
    EXPECT_EQ(RGB(4, 5, 6), dib.Px(22, 8));
}

TEST_F(Navigator, ConfigurationArrowHasALightCopyOnePixelBelow)
{
    PaintDib dib(21, 21, RGB(0, 0, 0));
    m_pm.PaintPageNavigatorConfigGlyph(dib.dc(), RECT{0, 0, 21, 21}, false, false);
    // 5 x 3 arrow centred at (8, 9); the dark copy one row up at (8, 8).
    EXPECT_EQ(m_pm.m_clrNavConfigGlyph, dib.Px(8, 8));
    EXPECT_EQ(m_pm.m_clrNavConfigGlyph, dib.Px(10, 10));
    EXPECT_EQ(m_pm.GetColor(COLOR_WINDOW), dib.Px(10, 11)); // the tip's light copy
    EXPECT_EQ(m_pm.GetColor(COLOR_WINDOW), dib.Px(8, 9));   // uncovered by the dark copy's second row
}

TEST_F(Navigator, PaletteDevicesGetTheFlatItemAndAlwaysTheGrip)
{
    m_facts.SetDisplayBitsPerPixel(8);
    PaintDib dib(60, 20);
    m_pm.PaintPageNavigatorItem(dib.dc(), RECT{0, 0, 60, 20}, NULL, NULL, false, false, false);
    EXPECT_EQ(m_pm.GetColor(2001), dib.Px(30, 10));
    dib.Fill(RGB(255, 255, 255));
    m_pm.PaintPageNavigatorSplitter(dib.dc(), RECT{0, 0, 60, 8}, false);
    // The grip is the look's own (five dots) even though the base splitter asked for it.
    EXPECT_EQ(m_pm.m_clrNavGripDots, dib.Px(20, 3));
}

TEST_F(Navigator, HighContrastUsesTheBaseSplitterAndBorder)
{
    HighContrastLunaBlue pm;
    PaintDib dib(60, 8);
    pm.PaintPageNavigatorSplitter(dib.dc(), RECT{0, 0, 60, 8}, false);
    EXPECT_EQ(pm.GetColor(COLOR_BTNSHADOW), dib.Px(30, 0));
    EXPECT_EQ(pm.GetColor(COLOR_WINDOW), dib.Px(30, 1));
    EXPECT_EQ(pm.GetColor(COLOR_WINDOW), dib.Px(0, 5));
    EXPECT_EQ(pm.GetColor(1000), dib.Px(30, 5));
    dib.Fill(RGB(1, 1, 1));
    pm.PaintPageNavigatorBorder(dib.dc(), RECT{0, 0, 60, 8});
    EXPECT_EQ(pm.GetColor(COLOR_BTNSHADOW), dib.Px(59, 7));
}

} // namespace
