// Colours of the looks the program never installs (NativeXP, Studio 2005 and
// 2008) and the Office 2003 bar gradient. Every expectation that depends on a
// visual style comes from forced answers of the wrapper, never from the
// machine's own style.
#include <optional>

#include "PaintTestHarness.h"

#include "paint/ExtBitmap.h"

namespace
{

// A visual style and colour scheme forced for one test; the holder's
// detection runs again with the real answers afterwards.
class ForcedStyle
{
public:
    // The fake is installed first, then given its answers, and the detection runs last so that it
    // sees them all. In these tests Luna with NormalColor, HomeStead or Metallic gives scheme 1, 2
    // or 3, and Royale with NormalColor gives 4. The default count is far above the seven colours,
    // so no read fails.
    ForcedStyle(bool themed, const wchar_t* file, const wchar_t* color, int taskbandColors = 1 << 30)
    {
        m_fake.emplace(g_PaintManagerHolder.m_themeApi);
        FakeVisualStyles::s_appThemed = FakeVisualStyles::s_themeActive = themed;
        FakeVisualStyles::s_file = file;
        FakeVisualStyles::s_color = color;
        // Every detection reads this many TASKBAND colours (all seven by default).
        FakeVisualStyles::s_colorsBeforeFailure = taskbandColors;
        g_PaintManagerHolder.DetectWindowsTheme();
    }
    // The fake must be gone before the detection runs; otherwise the holder would keep forced
    // answers for the tests that follow.
    ~ForcedStyle()
    {
        m_fake.reset();
        g_PaintManagerHolder.DetectWindowsTheme();
    }

private:
    // Held in an optional so that the destructor body can end the fake early. A plain member would
    // be destroyed only after the body, too late for the new detection.
    std::optional<FakeVisualStyles> m_fake;
};

// Brings a theme's colour tables up to date with the holder. A theme does not follow later changes
// by itself here: after changing the bit depth or the Windows flag, the tests call this again on
// the same object.
template <class Theme> void SetUpColors(Theme& pm)
{
    pm.InitTranslatedColors();
    pm.SyncSysColors();
}

// Compares channel by channel, because a gradient's end pixels need not hit the exact end colours.
// The channels are promoted to int before the subtraction, so the difference can be negative and
// abs works. With the default tolerance, 200 matches 196 but not 195.
bool Near(COLORREF a, COLORREF b, int tolerance = 4)
{
    return abs(GetRValue(a) - GetRValue(b)) <= tolerance && abs(GetGValue(a) - GetGValue(b)) <= tolerance &&
           abs(GetBValue(a) - GetBValue(b)) <= tolerance;
}

// Three forced styles in turn: none, Luna and Royale. Each block has its own scope, so one style
// is removed before the next is installed.
TEST(LookColors, NativeXpTakesGroupPanesFromTheSchemeOnlyWithVisualStyles)
{
    HolderFactsScope facts;
    facts.SetDisplayBitsPerPixel(32);
    {
        ForcedStyle style(false, L"", L"");
        CExtPaintManagerNativeXP pm;
        SetUpColors(pm);
        EXPECT_FALSE(pm.UseThemeSchemeColors());
        EXPECT_EQ(5, pm.GetColorIndex(1021)); // the base mapping
        EXPECT_EQ(::GetSysColor(COLOR_BTNTEXT), pm.m_clrBarAreaOverride);
        EXPECT_EQ(pm.GetColor(1000), pm.GetMenuBackgroundColor());
    }
    {
        ForcedStyle style(true, L"C:\\Windows\\Resources\\Themes\\Luna\\Luna.msstyles", L"NormalColor");
        CExtPaintManagerNativeXP pm;
        SetUpColors(pm);
        // The colours below exist only in the scheme branch, so there is no point in going on
        // without it.
        ASSERT_TRUE(pm.UseThemeSchemeColors());
        const struct
        {
            int id;
            COLORREF color;
        } kScheme1[] = {{1021, RGB(221, 236, 254)}, {1022, RGB(74, 122, 201)},  {1023, RGB(0, 45, 134)},
                        {1026, RGB(0, 45, 134)},    {1027, RGB(196, 219, 249)}, {1029, RGB(101, 143, 224)},
                        {1030, RGB(196, 219, 249)}};
        for (const auto& k : kScheme1)
            EXPECT_EQ(k.color, pm.GetColor(k.id)) << k.id;
        EXPECT_NE(pm.GetColorIndex(1023), pm.GetColorIndex(1025)); // ten entries of their own
        // Themed controls (version 6 common controls allowed to draw themed): the system menu colour.
        CExtUxTheme& api = g_PaintManagerHolder.m_themeApi;
        // The version belongs to the global holder's API object, not to this theme, so it is saved
        // here and put back after the menu checks.
        const DWORD comCtl = api.m_nComCtlVersion;
        // MAKELONG takes the low word first, so this is major version 6, minor 0. The three checks
        // show that both conditions are needed: version 6 with themed controls gives the system
        // menu colour, while version 6 without them, or version 5 with them, falls back to id
        // 1000.
        api.m_nComCtlVersion = MAKELONG(0, 6);
        FakeVisualStyles::s_appProperties = STAP_ALLOW_CONTROLS;
        EXPECT_EQ(::GetSysColor(COLOR_MENU), pm.GetMenuBackgroundColor());
        FakeVisualStyles::s_appProperties = STAP_ALLOW_NONCLIENT;
        EXPECT_EQ(pm.GetColor(1000), pm.GetMenuBackgroundColor());
        api.m_nComCtlVersion = MAKELONG(0, 5);
        FakeVisualStyles::s_appProperties = STAP_ALLOW_CONTROLS;
        EXPECT_EQ(pm.GetColor(1000), pm.GetMenuBackgroundColor());
        api.m_nComCtlVersion = comCtl;
        // At 8 bits the panes stay on the base mapping.
        facts.SetDisplayBitsPerPixel(8);
        // Running the setup on the same object shows that the scheme's own entries are withdrawn
        // again: 1021 returns to index 5, as in the unthemed block.
        SetUpColors(pm);
        EXPECT_EQ(5, pm.GetColorIndex(1021));
        facts.SetDisplayBitsPerPixel(32);
    }
    {
        ForcedStyle style(true, L"C:\\Windows\\Resources\\Themes\\Royale\\Royale.msstyles", L"NormalColor");
        CExtPaintManagerNativeXP pm;
        SetUpColors(pm);
        ASSERT_EQ(4, pm.GetThemeScheme());
        // Scheme 4 has no fixed table for these ids. They follow the system colours: 3 is the
        // inactive caption, 14 the highlight text and 2 the active caption.
        const COLORREF window = ::GetSysColor(COLOR_WINDOW);
        EXPECT_EQ(CExtBitmap::BlendColors(::GetSysColor(3), window, 128), pm.GetColor(1021));
        EXPECT_EQ(::GetSysColor(14), pm.GetColor(1025));
        EXPECT_EQ(window, pm.GetColor(1027));
        EXPECT_EQ(::GetSysColor(2), pm.GetColor(1028));
    }
}

TEST(LookColors, Office2003SchemeColoursComeFromTheTaskbandColours)
{
    HolderFactsScope facts;
    facts.SetDisplayBitsPerPixel(32);
    {
        ForcedStyle style(true, L"C:\\Windows\\Resources\\Themes\\Luna\\Luna.msstyles", L"NormalColor");
        CExtPaintManagerOffice2003 pm;
        // High-contrast colours would replace the scheme's. The skip leaves the whole test, the
        // second block included, but the destructors still run and take the forced style away.
        if (pm.IsHighContrast())
            GTEST_SKIP() << "the system colours are high-contrast";
        SetUpColors(pm);
        ASSERT_TRUE(pm.UseThemeSchemeColors());
        // Edge light 3804, edge shadow 3806, fill hint 3821, accent hint 3823.
        double fillH, fillS, fillL, lightH, lightS, lightL, shadowH, shadowS, shadowL;
        CExtBitmap::RGBToHLS(FakeVisualStyles::TaskbandColor(3821), &fillH, &fillS, &fillL);
        CExtBitmap::RGBToHLS(FakeVisualStyles::TaskbandColor(3804), &lightH, &lightS, &lightL);
        CExtBitmap::RGBToHLS(FakeVisualStyles::TaskbandColor(3806), &shadowH, &shadowS, &shadowL);
        // The base takes hue and saturation from the fill hint and the lightness halfway between
        // the two edges; lightnesses of 0.8 and 0.4 would give 0.6. Note the argument order:
        // RGBToHLS fills in hue, saturation, lightness, while HLSToRGB expects hue, lightness,
        // saturation.
        const COLORREF base = CExtBitmap::HLSToRGB(fillH, (lightL + shadowL) / 2, fillS);
        COLORREF b = 0, a = 0;
        ASSERT_TRUE(pm.GetSchemeBaseColors(&b, &a));
        EXPECT_EQ(base, b);
        EXPECT_EQ(CExtBitmap::AdjustColorHLS(FakeVisualStyles::TaskbandColor(3823), 0.01, 0, 0), a);
        // The face becomes the base; scheme 1 takes its fixed bar colours.
        EXPECT_EQ(base, pm.GetColor(COLOR_BTNFACE));
        EXPECT_EQ(CExtBitmap::AdjustColorHLS(base, 0, 0.2, 0), pm.GetColor(1000));
        EXPECT_EQ(RGB(221, 236, 254), pm.GetColor(3039));
        EXPECT_EQ(3042, pm.m_nBarOutlineColorId);
    }
    {
        // Only three TASKBAND colours readable: the classic branch, though the scheme is known.
        ForcedStyle style(true, L"C:\\Windows\\Resources\\Themes\\Luna\\Luna.msstyles", L"NormalColor", 3);
        CExtPaintManagerOffice2003 pm;
        SetUpColors(pm);
        // The scheme number and the use of its colours are separate answers: the scheme is still
        // recognised as 1, but the colours are not used.
        EXPECT_EQ(1, pm.GetThemeScheme());
        EXPECT_FALSE(pm.UseThemeSchemeColors());
        // Null is accepted for both results when there are no scheme colours to report.
        EXPECT_FALSE(pm.GetSchemeBaseColors(NULL, NULL));
        EXPECT_EQ(::GetSysColor(COLOR_BTNFACE), pm.GetColor(COLOR_BTNFACE));
        EXPECT_EQ(-1, pm.m_nBarOutlineColorId);
    }
}

TEST(LookColors, Office2003BarGradientRunsFromItsLightColour)
{
    HolderFactsScope facts;
    facts.SetDisplayBitsPerPixel(32);
    ForcedStyle style(false, L"", L"");
    CExtPaintManagerOffice2003 pm;
    SetUpColors(pm);
    ASSERT_FALSE(pm.UseThemeSchemeColors());
    PaintDib dib(40, 40, RGB(1, 2, 3));
    const RECT r = {0, 0, 40, 40};
    pm.PaintBarGradient(dib.dc(), r, true, NULL);
    // With true the gradient runs from top to bottom, so the first and last rows are sampled. With
    // false it runs from left to right and the samples move to the first and last columns.
    EXPECT_TRUE(Near(pm.GetColor(3015), dib.Px(20, 0)));
    EXPECT_TRUE(Near(pm.GetColor(3017), dib.Px(20, 39)));
    pm.PaintBarGradient(dib.dc(), r, false, NULL);
    EXPECT_TRUE(Near(pm.GetColor(3015), dib.Px(0, 20)));
    EXPECT_TRUE(Near(pm.GetColor(3017), dib.Px(39, 20)));
    // Given colours win over the theme's.
    pm.PaintBarGradient(dib.dc(), r, false, NULL, 0, RGB(200, 0, 0), RGB(0, 0, 200));
    EXPECT_TRUE(Near(RGB(200, 0, 0), dib.Px(0, 20)));
    // The colour changes by 200 over 40 columns, 5 for each. A last column one band short is
    // therefore about 5 off, more than the default tolerance of 4, so 6 is allowed.
    EXPECT_TRUE(Near(RGB(0, 0, 200), dib.Px(39, 20), 200 / 40 + 1)); // one band short of the end
    // One colour alone is not enough: the theme's gradient.
    pm.PaintBarGradient(dib.dc(), r, false, NULL, 0, RGB(200, 0, 0));
    // The previous call left this pixel red, so a match also shows that the gradient was painted
    // again.
    EXPECT_TRUE(Near(pm.GetColor(3015), dib.Px(0, 20)));
}

TEST(LookColors, Office2003BarGradientOfASchemeHasThreeColours)
{
    HolderFactsScope facts;
    facts.SetDisplayBitsPerPixel(32);
    ForcedStyle style(true, L"C:\\Windows\\Resources\\Themes\\Luna\\Luna.msstyles", L"HomeStead");
    CExtPaintManagerOffice2003 pm;
    SetUpColors(pm);
    ASSERT_TRUE(pm.UseThemeSchemeColors());
    // A width of 110 makes one eleventh exactly 10 pixels, which puts the middle colour at column
    // 50.
    PaintDib dib(110, 10, RGB(1, 2, 3));
    const RECT r = {0, 0, 110, 10};
    pm.PaintBarGradient(dib.dc(), r, false, NULL);
    EXPECT_TRUE(Near(RGB(244, 247, 222), dib.Px(0, 5)));   // 3039
    EXPECT_TRUE(Near(RGB(206, 220, 167), dib.Px(50, 5)));  // 3040 at five elevenths
    EXPECT_TRUE(Near(RGB(177, 192, 139), dib.Px(109, 5))); // 3041
}

TEST(LookColors, Studio2005ClassicMapsCaptionsToTheSystem)
{
    HolderFactsScope facts;
    facts.SetDisplayBitsPerPixel(32);
    ForcedStyle style(false, L"", L"");
    CExtPaintManagerStudio2005 pm;
    SetUpColors(pm);
    // Index 3 is the system's inactive caption and 2 its active caption, so both ends of the
    // active caption, 4001 and 4002, share one entry and show a flat colour.
    EXPECT_EQ(3, pm.GetColorIndex(4000));
    EXPECT_EQ(2, pm.GetColorIndex(4001));
    EXPECT_EQ(2, pm.GetColorIndex(4002));
    const COLORREF shadow = ::GetSysColor(COLOR_3DSHADOW), window = ::GetSysColor(COLOR_WINDOW);
    EXPECT_EQ(CExtBitmap::BlendColorsByRatio(shadow, window, 60), pm.GetColor(1022));
    // Comparing indexes is stricter than comparing colours: two separate entries could hold the
    // same colour by chance, but here the ids must share one entry.
    EXPECT_EQ(pm.GetColorIndex(1029), pm.GetColorIndex(1028));
    EXPECT_EQ(pm.GetColorIndex(1027), pm.GetColorIndex(1030));
    EXPECT_EQ(-1, pm.m_nBarOutlineColorId);
    // The tint checks apply only to ordinary colours; on a high-contrast machine they are left out
    // while the checks above still count.
    if (!pm.IsHighContrast())
    {
        EXPECT_EQ(pm.GetColor(COLOR_BTNFACE), pm.GetIconTintColor());
        EXPECT_DOUBLE_EQ(-0.5, pm.GetIconAlphaAmount());
    }
}

TEST(LookColors, Studio2005SchemesGiveTheirOwnBaseAndCaptions)
{
    HolderFactsScope facts;
    facts.SetDisplayBitsPerPixel(32);
    {
        ForcedStyle style(true, L"C:\\Windows\\Resources\\Themes\\Luna\\Luna.msstyles", L"HomeStead");
        CExtPaintManagerStudio2005 pm;
        if (pm.IsHighContrast())
            GTEST_SKIP() << "the system colours are high-contrast";
        SetUpColors(pm);
        COLORREF base = 0, accent = 0;
        // Here the base and accent are fixed values, whereas Office 2003 works its own out from
        // the TASKBAND colours.
        ASSERT_TRUE(pm.GetSchemeBaseColors(&base, &accent));
        EXPECT_EQ(RGB(225, 224, 210), base);
        EXPECT_EQ(RGB(147, 160, 112), accent);
        // The first two rows repeat the base and 2004 repeats the accent, so the table also shows
        // where those two colours end up.
        const struct
        {
            int id;
            COLORREF color;
        } kScheme2[] = {{1000, RGB(225, 224, 210)}, {COLOR_BTNFACE, RGB(225, 224, 210)}, {2004, RGB(147, 160, 112)},
                        {3039, RGB(250, 249, 245)}, {3017, RGB(186, 186, 160)},          {3038, RGB(186, 186, 160)},
                        {2008, RGB(138, 134, 122)}, {4000, RGB(204, 199, 186)},          {4001, RGB(182, 195, 146)},
                        {4002, RGB(145, 160, 117)}};
        for (const auto& k : kScheme2)
            EXPECT_EQ(k.color, pm.GetColor(k.id)) << k.id;
        EXPECT_EQ(3005, pm.m_nBarOutlineColorId);
        EXPECT_EQ(3021, pm.m_buttonGradientIds[0]);
        EXPECT_EQ(pm.GetColor(1001), pm.GetColor(3022));
        EXPECT_EQ(RGB(164, 164, 144), pm.GetIconTintColor());
        EXPECT_DOUBLE_EQ(-0.7, pm.GetIconAlphaAmount());
    }
    {
        ForcedStyle style(true, L"C:\\Windows\\Resources\\Themes\\Luna\\Luna.msstyles", L"Metallic");
        CExtPaintManagerStudio2005 pm;
        SetUpColors(pm);
        // An Office 2003 theme set up under the same forced style supplies the expected values, so
        // these checks need no numbers of their own.
        CExtPaintManagerOffice2003 o3;
        SetUpColors(o3);
        // Scheme 3 only sets the caption colours; the rest stays Office 2003.
        EXPECT_EQ(RGB(240, 240, 245), pm.GetColor(4000));
        EXPECT_EQ(RGB(166, 165, 191), pm.GetColor(4002));
        EXPECT_EQ(o3.GetColor(1000), pm.GetColor(1000));
        EXPECT_EQ(o3.GetColor(3039), pm.GetColor(3039));
        EXPECT_EQ(RGB(0, 0, 128), pm.GetIconTintColor());
    }
}

TEST(LookColors, Studio2008SchemeTableAndTheClassicDockingMarker)
{
    HolderFactsScope facts;
    facts.SetDisplayBitsPerPixel(32);
    {
        ForcedStyle style(true, L"C:\\Windows\\Resources\\Themes\\Royale\\Royale.msstyles", L"NormalColor");
        CExtPaintManagerStudio2008 pm;
        SetUpColors(pm);
        ASSERT_EQ(4, pm.GetThemeScheme());
        EXPECT_EQ(RGB(247, 246, 248), pm.GetColor(3015));
        EXPECT_EQ(RGB(241, 240, 242), pm.GetColor(3017));
        // This one is derived: it starts from the colour of 3015 and is shifted with
        // AdjustColorHLS, so the two must change together.
        EXPECT_EQ(CExtBitmap::AdjustColorHLS(RGB(247, 246, 248), 0, -0.1, 0), pm.GetColor(3018));
        EXPECT_EQ(RGB(193, 193, 196), pm.GetColor(5000));
        EXPECT_EQ(RGB(255, 255, 255), pm.GetColor(5001));
        EXPECT_EQ(8, pm.GetColorIndex(1019));
        // At 7 by 22 pixels, the point (3, 11) read in the next block lies in the middle of this
        // part.
        EXPECT_EQ(CSize(7, 22), pm.m_dockMarkerParts[5].GetSize());
    }
    {
        ForcedStyle style(false, L"", L"");
        // The real flag is saved because the block tries both values. It has to be set before
        // SetUpColors, which chooses between the recoloured and the drawn marker. Only EXPECT
        // checks stand between here and the restore, so a failure does not skip it.
        const bool vista = g_PaintManagerHolder.m_bOsVistaLater;
        g_PaintManagerHolder.m_bOsVistaLater = false;
        CExtPaintManagerStudio2008 pm;
        SetUpColors(pm);
        EXPECT_EQ(::GetSysColor(COLOR_3DSHADOW), pm.GetColor(5000));
        EXPECT_EQ(::GetSysColor(COLOR_WINDOW), pm.GetColor(5001));
        EXPECT_EQ(14, pm.GetColorIndex(1019));
        // The marker part takes the highlight colour and keeps its alpha.
        BYTE alpha = 0;
        // The alpha starts at 0, so the 255 checked next can only have come from this call.
        EXPECT_EQ(::GetSysColor(COLOR_HIGHLIGHT), pm.m_dockMarkerParts[5].GetPixelColor(3, 11, &alpha));
        EXPECT_EQ(255, alpha);
        // A later Windows keeps the drawn marker.
        g_PaintManagerHolder.m_bOsVistaLater = true;
        // The same object is set up again, which shows that the highlight colour was not burnt
        // into the marker for good: the drawn version comes back.
        SetUpColors(pm);
        EXPECT_EQ(8, pm.GetColorIndex(1019));
        EXPECT_NE(::GetSysColor(COLOR_HIGHLIGHT), pm.m_dockMarkerParts[5].GetPixelColor(3, 11));
        g_PaintManagerHolder.m_bOsVistaLater = vista;
        // At 8 bits the two Studio 2008 ids map to system entries.
        facts.SetDisplayBitsPerPixel(8);
        SetUpColors(pm);
        // Index 16 is the system's 3D shadow and 5 its window colour, the same two that the
        // classic branch gave at 32 bits, now reached by index.
        EXPECT_EQ(16, pm.GetColorIndex(5000));
        EXPECT_EQ(5, pm.GetColorIndex(5001));
    }
}

TEST(LookColors, AtEightBitsTheHalfToneBrushesArePatternsWithTheirSkipColours)
{
    HolderFactsScope facts;
    facts.SetDisplayBitsPerPixel(8);
    CExtPaintManagerXP pm;
    SetUpColors(pm);
    // The expected colours are read from the theme after its setup, so the test does not depend on
    // the machine's colours.
    const COLORREF face = pm.GetColor(COLOR_BTNFACE), hilight = pm.GetColor(COLOR_BTNHIGHLIGHT),
                   shadow = pm.GetColor(COLOR_BTNSHADOW);
    // Pixels (0,0), (1,0), (0,1), (1,1), (2,0) of brushes 0, 4, 6 and 8.
    const struct
    {
        // The sample points are chosen to tell the patterns apart. Brushes 0 and 4 differ at
        // (1,1), which is face in the checker and highlight in brush 4. Brushes 0 and 8 differ
        // only at (2,0), where the checker has face again and brush 8 has highlight.
        int brush;
        COLORREF px[5];
    } kBrushes[] = {
        {0, {face, hilight, hilight, face, face}},     // checker
        {4, {face, hilight, hilight, hilight, face}},  // odd rows and columns skipped in the highlight
        {6, {shadow, shadow, shadow, shadow, shadow}}, // skipped in the background as passed
        {8, {face, hilight, hilight, face, hilight}},  // every second pair skipped
    };
    for (const auto& b : kBrushes)
    {
        // A fresh bitmap for each brush, filled with a colour outside the expected ones, keeps a
        // pixel that FillRect missed from passing on what the previous brush left.
        PaintDib dib(4, 4, RGB(1, 2, 3));
        const RECT r = {0, 0, 4, 4};
        ::FillRect(dib.dc(), &r, pm.GetStockBrush(b.brush));
        // The order must match the columns of px, since both are read with the same index.
        const POINT at[5] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {2, 0}};
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(b.px[i], dib.Px(at[i].x, at[i].y)) << "brush " << b.brush << " pixel " << i;
    }
}

} // namespace
