// Colours and brushes: the colour table and id map of the base, XP, Office
// 2003 and Luna Blue looks, the bounds of GetColor and GetBrush, the twelve
// half-tone brushes, the scheme queries and the rebuild on system changes.
// System colours are read at run time: Wine's defaults are not Windows'.
#include "PaintTestHarness.h"

#include "paint/ExtBitmap.h"
#include "paint/ExtCmdIcon.h"

namespace
{

// Themes whose high-contrast answer a test decides.
template <class Base> class HighContrastTheme : public Base
{
public:
    // A virtual call made while Base is being constructed does not reach this override, so the
    // tests run the colour set-up after construction.
    bool IsHighContrast() const override { return true; }
};

// A base theme built on its own has an empty table, and GetColor throws on it, until this has run.
// Installing through the holder needs no such call.
template <class Theme> void SetUpColors(Theme& pm)
{
    pm.InitTranslatedColors();
    pm.SyncSysColors();
}

COLORREF BrushColor(HBRUSH brush)
{
    // Zeroed first, so a handle that GetObject cannot read gives black rather than a random value.
    LOGBRUSH lb = {};
    ::GetObject(brush, sizeof lb, &lb);
    // Meaningful for solid brushes; a pattern brush has no colour here, so check BrushStyle for
    // those.
    return lb.lbColor;
}

UINT BrushStyle(HBRUSH brush)
{
    // BS_SOLID is 0, the same as the zeroed field, so pass a valid brush.
    LOGBRUSH lb = {};
    ::GetObject(brush, sizeof lb, &lb);
    return lb.lbStyle;
}

// Reads the system at each call, so its answer moves when a test changes a system colour. Keep a
// copy where the old value is needed.
COLORREF Sys(int i)
{
    return ::GetSysColor(i);
}

} // namespace

TEST(Colors, AnEmptyTableThrowsAndAFilledOneFallsBackToTheButtonFace)
{
    CExtPaintManager pm;
    // MFC throws its exceptions by pointer, hence the pointer type.
    EXPECT_THROW(pm.GetColor(15), CInvalidArgException*);
    EXPECT_THROW(pm.GetBrush(15), CInvalidArgException*);
    // A short table still answers the entries it holds.
    pm.m_colors.assign(4, RGB(1, 2, 3));
    // Four entries are 0 to 3, so 4 is the first index to throw. The fallback entry,
    // COLOR_BTNFACE, is 15 and is not in so short a table either.
    EXPECT_EQ(RGB(1, 2, 3), pm.GetColor(3));
    EXPECT_THROW(pm.GetColor(4), CInvalidArgException*);
    EXPECT_THROW(pm.GetColor(1000), CInvalidArgException*);
    pm.m_colors.clear();
    SetUpColors(pm);
    // 15 is the face entry itself. The others lie outside the 50 system entries and end at the
    // face colour too, negative ones included, without throwing.
    for (int id : {15, 1500, -3, 50 + 10000, 2000, 3002, 4000, 5001, 999})
        EXPECT_EQ(Sys(COLOR_BTNFACE), pm.GetColor(id)) << id;
    EXPECT_EQ(Sys(COLOR_WINDOW), pm.GetColor(COLOR_WINDOW));
    // Brushes take no translation: a colour id gives the button-face brush.
    EXPECT_EQ(::GetSysColorBrush(COLOR_BTNFACE), pm.GetBrush(1000));
    // Comparing handles works because GetSysColorBrush returns the system's own cached brush for
    // an index. Such brushes are not the caller's to delete.
    EXPECT_EQ(::GetSysColorBrush(COLOR_BTNFACE), pm.GetBrush(-1));
    EXPECT_EQ(::GetSysColorBrush(COLOR_WINDOW), pm.GetBrush(COLOR_WINDOW));
}

TEST(Colors, TheBaseLookMapsItsIdsToSystemEntries)
{
    CExtPaintManager pm;
    SetUpColors(pm);
    // Position i holds the system entry for id 1000 + i: kBase[17] is 17, so 1017 answers
    // COLOR_GRAYTEXT, and kBase[32] is 16, so 1032 answers COLOR_BTNSHADOW.
    static const int kBase[33] = {15, 15, 15, 22, 22, 22, 20, 20, 20, 16, 16, 16, 21, 21, 21, 8, 8,
                                  17, 8,  14, 17, 5,  5,  8,  8,  14, 14, 15, 13, 15, 13, 5,  16};
    for (int i = 0; i < 33; ++i)
    {
        // Two system entries can hold the same colour, so the index is compared as well as the
        // colour.
        EXPECT_EQ(kBase[i], pm.GetColorIndex(1000 + i)) << 1000 + i;
        EXPECT_EQ(Sys(kBase[i]), pm.GetColor(1000 + i)) << 1000 + i;
    }
    // The mapping adds no entries of its own; the ids point into the system part of the table.
    EXPECT_EQ(50u, pm.m_colors.size());
    EXPECT_EQ(UINT(DSS_DISABLED), pm.m_nDisabledTextState);
    EXPECT_EQ(pm.GetColor(1000), pm.GetMenuBackgroundColor());
}

TEST(Colors, TheXpLookBlendsFromTheSystemColours)
{
    HolderFactsScope facts;
    // The depth must be set before the set-up runs, because the blends depend on it: at 8 bits the
    // next test expects plain system colours.
    facts.SetDisplayBitsPerPixel(32);
    CExtPaintManagerXP pm;
    SetUpColors(pm);
    // COLOR_BTNFACE, COLOR_WINDOW, COLOR_BTNSHADOW and COLOR_HIGHLIGHT.
    COLORREF face = Sys(15), window = Sys(5), shadow = Sys(16), highlight = Sys(13);
    // The order of the two colours is part of the expectation: 1000 starts from the window colour,
    // 2001 from the face.
    EXPECT_EQ(CExtBitmap::BlendColorsByRatio(window, face, 165), pm.GetColor(1000));
    EXPECT_EQ(CExtBitmap::BlendColorsByRatio(face, window, 143), pm.GetColor(2001));
    EXPECT_EQ(CExtBitmap::BlendColorsByRatio(shadow, window, 70), pm.GetColor(2002));
    EXPECT_EQ(RGB(0, 0, 0), pm.GetColor(1016));
    // One shared entry, so a change to either id's colour shows in both.
    EXPECT_EQ(pm.GetColorIndex(1016), pm.GetColorIndex(1019));
    EXPECT_EQ(highlight, pm.GetColor(2004));
    EXPECT_NE(pm.GetColorIndex(2004), pm.GetColorIndex(2005));
    EXPECT_EQ(pm.GetColor(1000), pm.GetColor(2010));
    // Same colour but separate entries, so overwriting one leaves the other as it was.
    EXPECT_NE(pm.GetColorIndex(1000), pm.GetColorIndex(2010));
    // One shared entry for the twelve light and shadow ids.
    for (int id = 1004; id <= 1014; ++id)
        EXPECT_EQ(pm.GetColorIndex(1003), pm.GetColorIndex(id)) << id;
    EXPECT_EQ(UINT(DSS_MONO), pm.m_nDisabledTextState);
    EXPECT_EQ(pm.GetColor(2001), pm.GetMenuBackgroundColor());
    // Solid brushes: even ones from the table, odd ones from the system.
    COLORREF hilight = Sys(20);
    // Half way from a to b in whole numbers: 240 and 255 give 240 + 7 = 247. The division cuts
    // toward zero, so swapping a and b can change the result by one.
    auto half = [](int a, int b) { return a + (b - a) / 2; };
    EXPECT_EQ(RGB(half(GetRValue(face), GetRValue(hilight)), half(GetGValue(face), GetGValue(hilight)),
                  half(GetBValue(face), GetBValue(hilight))),
              BrushColor(pm.GetStockBrush(1)));
    // n fifths of the way from a to b. MulDiv rounds to the nearest whole number, where the helper
    // above cuts: a distance of 63 gives 12.6, so 13.
    auto fifth = [](int a, int b, int n) { return a + ::MulDiv(b - a, n, 5); };
    EXPECT_EQ(RGB(fifth(GetRValue(shadow), GetRValue(face), 1), fifth(GetGValue(shadow), GetGValue(face), 1),
                  fifth(GetBValue(shadow), GetBValue(face), 1)),
              BrushColor(pm.GetStockBrush(11)));
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(UINT(BS_SOLID), BrushStyle(pm.GetStockBrush(i))) << i;
}

TEST(Colors, AtEightBitsTheXpLookKeepsPlainColoursAndPatternBrushes)
{
    HolderFactsScope facts;
    facts.SetDisplayBitsPerPixel(8);
    CExtPaintManagerXP xp;
    SetUpColors(xp);
    EXPECT_EQ(Sys(15), xp.GetColor(1000));
    EXPECT_EQ(Sys(15), xp.GetColor(2000));
    // At 32 bits this id is black; here it is the system highlight, COLOR_BTNHIGHLIGHT.
    EXPECT_EQ(Sys(20), xp.GetColor(1016));
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(UINT(BS_PATTERN), BrushStyle(xp.GetStockBrush(i))) << i;
    // The Office 2003 set-up adds only 3014.
    CExtPaintManagerOffice2003 o3;
    SetUpColors(o3);
    // Both themes were set up at the same depth, so the difference in size is what the Office 2003
    // set-up added.
    size_t afterXp = xp.m_colors.size();
    EXPECT_EQ(afterXp + 1, o3.m_colors.size());
    EXPECT_EQ(Sys(16), o3.GetColor(3014));
    // -1 means the id has no entry. GetColor would hide that by answering the face colour, so the
    // index is asked for.
    EXPECT_EQ(-1, o3.GetColorIndex(3000));
}

TEST(Colors, HighContrastXpMapsToSystemEntries)
{
    HolderFactsScope facts;
    facts.SetDisplayBitsPerPixel(32);
    HighContrastTheme<CExtPaintManagerXP> pm;
    SetUpColors(pm);
    struct
    {
        // The entry is a system colour index, which keeps the table valid whatever colours the
        // machine uses.
        int id, entry;
    } const kMapped[] = {{1001, 13}, {2011, 15}, {2012, 16}, {2007, 14}, {2000, 15}, {2001, 15}, {2002, 16},
                         {2006, 15}, {2003, 13}, {2009, 15}, {2010, 15}, {2013, 16}, {1000, 15}};
    for (const auto& m : kMapped)
        EXPECT_EQ(m.entry, pm.GetColorIndex(m.id)) << m.id;
    // These three are fixed black or white instead of system entries, so the value is compared and
    // not the index.
    EXPECT_EQ(RGB(255, 255, 255), pm.GetColor(2004));
    EXPECT_EQ(RGB(0, 0, 0), pm.GetColor(2005));
    EXPECT_EQ(RGB(255, 255, 255), pm.GetColor(2008));
}

TEST(Colors, TheLiveLunaBlueLookAnswersItsValues)
{
    HolderFactsScope facts;
    facts.SetDisplayBitsPerPixel(32);
    CExtPaintManagerOffice2007_R2_LunaBlue pm;
    SetUpColors(pm);
    const COLORREF base = RGB(191, 219, 255);
    struct
    {
        int id;
        COLORREF color;
    } const kLive[] = {{1001, RGB(255, 231, 162)},
                       {1017, RGB(141, 141, 141)},
                       {1031, RGB(21, 66, 139)},
                       {1032, RGB(101, 147, 207)},
                       {2004, RGB(255, 189, 105)},
                       {2005, RGB(255, 189, 105)},
                       {2008, RGB(101, 147, 207)},
                       {2009, RGB(194, 220, 255)},
                       {2010, RGB(194, 220, 255)},
                       {2011, RGB(171, 193, 222)},
                       {2012, RGB(171, 193, 222)},
                       {3000, base},
                       {3001, base},
                       {3002, RGB(255, 255, 255)},
                       {3003, RGB(111, 157, 217)},
                       {3004, RGB(215, 232, 255)},
                       {3005, RGB(111, 157, 217)},
                       {3006, RGB(255, 251, 214)},
                       {3007, RGB(255, 195, 115)},
                       {3008, RGB(255, 219, 148)},
                       {3009, RGB(255, 150, 82)},
                       {3010, RGB(255, 255, 255)},
                       {3011, RGB(154, 198, 255)},
                       {3015, RGB(233, 238, 238)},
                       {3017, RGB(233, 238, 238)},
                       {3020, RGB(215, 227, 234)},
                       {3021, RGB(255, 245, 204)},
                       {3026, RGB(255, 184, 94)},
                       {3027, RGB(101, 147, 207)},
                       {3032, RGB(255, 255, 255)},
                       {3034, RGB(173, 209, 255)},
                       {3037, RGB(231, 239, 255)},
                       {3038, RGB(140, 182, 239)},
                       {3041, RGB(167, 205, 255)},
                       {3042, RGB(111, 157, 217)},
                       {3043, RGB(227, 239, 254)},
                       {3044, RGB(131, 176, 236)}};
    // The expected colours are literals, so a changed system palette must not alter them.
    for (const auto& l : kLive)
        EXPECT_EQ(l.color, pm.GetColor(l.id)) << l.id;
    // One entry for both ids here, while the XP look at this depth keeps them apart.
    EXPECT_EQ(pm.GetColorIndex(2004), pm.GetColorIndex(2005));
    // The themed set-up overwrote the face entries with the scheme base.
    EXPECT_EQ(base, pm.GetColor(COLOR_BTNFACE));
    EXPECT_EQ(base, pm.GetColor(1002));
    // Computed with the library's own helper from the literal base, so the rounding agrees.
    EXPECT_EQ(CExtBitmap::AdjustColorHLS(base, 0, -0.45, 0.1), pm.GetColor(COLOR_3DSHADOW));
    EXPECT_EQ(CExtBitmap::AdjustColorHLS(base, 0, 0.2, 0), pm.GetColor(1000));
    EXPECT_EQ(RGB(0, 0, 0), pm.GetColor(1018));
    // One of the ids that still follows the system: entry 18 is COLOR_BTNTEXT.
    EXPECT_EQ(Sys(18), pm.GetColor(2007));
    // 1021 is checked only when the theme reports scheme 0; under another scheme the test passes
    // it by.
    if (pm.GetThemeScheme() == 0)
    {
        EXPECT_EQ(CExtBitmap::BlendColorsByRatio(base, Sys(COLOR_WINDOW), 50), pm.GetColor(1021));
    }
    EXPECT_EQ(pm.GetColorIndex(1023), pm.GetColorIndex(1025));
    EXPECT_EQ(pm.GetColorIndex(1027), pm.GetColorIndex(1030));
    // The array holds ids, not colours: slot 0 is 3021, whose colour is RGB(255, 245, 204) in the
    // table above.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(3021 + i, pm.m_buttonGradientIds[i]);
    // This member is an id and goes through GetColor, while m_clrOffice2007Border on the next line
    // is a finished colour.
    EXPECT_EQ(3042, pm.m_nBarOutlineColorId);
    EXPECT_EQ(RGB(101, 147, 207), pm.m_clrOffice2007Border);
    // Brush 0 follows the theme's table, brush 1 the system.
    EXPECT_NE(BrushColor(pm.GetStockBrush(0)), BrushColor(pm.GetStockBrush(1)));
    auto half = [](int a, int b) { return a + (b - a) / 2; };
    // Taken from the theme's table, not the system. With a white highlight the brush would be
    // RGB(223, 237, 255): 191 + 64 / 2, 219 + 36 / 2, and 255.
    COLORREF hl = pm.GetColor(COLOR_BTNHIGHLIGHT);
    EXPECT_EQ(RGB(half(191, GetRValue(hl)), half(219, GetGValue(hl)), half(255, GetBValue(hl))),
              BrushColor(pm.GetStockBrush(0)));
}

TEST(Colors, SchemeQueriesOfTheLiveLookAndHighContrast)
{
    // The scheme queries work on a theme just constructed; the colour table is not set up for this
    // part.
    CExtPaintManagerOffice2007_R2_LunaBlue pm;
    COLORREF base = 0, accent = 0;
    EXPECT_TRUE(pm.GetSchemeBaseColors(&base, &accent));
    EXPECT_EQ(RGB(191, 219, 255), base);
    EXPECT_EQ(RGB(255, 200, 91), accent);
    // Both output pointers are optional, and the answer is the same without them.
    EXPECT_TRUE(pm.GetSchemeBaseColors(NULL, NULL));
    // The machine running the test may itself be in high contrast, where other answers hold; the
    // forced theme further down covers that case.
    if (!pm.IsHighContrast())
    {
        EXPECT_TRUE(pm.UseThemeSchemeColors());
        EXPECT_EQ(RGB(191, 219, 255), pm.GetIconTintColor());
        EXPECT_DOUBLE_EQ(-0.5, pm.GetIconAlphaAmount());
    }
    // COLORREF(-1) stands for no colour. RGB leaves the top byte at zero, so it cannot produce
    // this value.
    EXPECT_EQ(COLORREF(-1), pm.GetMenuShadowColor());
    CExtPaintManager plain;
    EXPECT_EQ(COLORREF(-1), plain.GetIconTintColor());
    EXPECT_DOUBLE_EQ(0.0, plain.GetIconAlphaAmount());
    EXPECT_FALSE(plain.UseThemeSchemeColors());

    HolderFactsScope facts;
    facts.SetDisplayBitsPerPixel(32);
    HighContrastTheme<CExtPaintManagerOffice2007_R2_LunaBlue> hc;
    EXPECT_EQ(COLORREF(-1), hc.GetIconTintColor());
    EXPECT_DOUBLE_EQ(0.0, hc.GetIconAlphaAmount());
    // The fixed colours stay mapped in high contrast.
    SetUpColors(hc);
    // The XP look in high contrast turns 2004 white; this look keeps its own orange.
    EXPECT_EQ(RGB(255, 189, 105), hc.GetColor(2004));
    EXPECT_EQ(RGB(101, 147, 207), hc.GetColor(1032));
}

TEST(Colors, TheOffice2003LookMapsEveryIdOfItsGroupInEitherBranch)
{
    HolderFactsScope facts;
    facts.SetDisplayBitsPerPixel(32);
    CExtPaintManagerOffice2003 pm;
    SetUpColors(pm);
    // An unmapped id would still get the face colour from GetColor, so a gap shows in the index
    // alone.
    for (int id = 3000; id <= 3038; ++id)
        EXPECT_GE(pm.GetColorIndex(id), 0) << id;
    EXPECT_EQ(pm.GetColorIndex(3027), pm.GetColorIndex(3034));
    EXPECT_EQ(pm.GetColorIndex(1028), pm.GetColorIndex(1029));
    // Whether the scheme colours are used depends on the system the test runs on. The checks above
    // hold either way, those below for the plain branch.
    if (!pm.UseThemeSchemeColors())
    {
        EXPECT_EQ(-1, pm.m_nBarOutlineColorId);
        EXPECT_EQ(pm.GetColorIndex(3015), pm.GetColorIndex(3043));
        EXPECT_EQ(Sys(COLOR_BTNFACE), pm.GetColor(COLOR_BTNFACE));
        EXPECT_EQ(GetSysColor(COLOR_BTNFACE), pm.GetColor(3001));
        EXPECT_EQ(COLORREF(-1), pm.GetMenuShadowColor());
    }
}

// A relayed system change rebuilds colours and brushes from the new system
// colours, and the table keeps its size however often it comes.
TEST(Colors, SystemChangesRebuildWithoutGrowingTheTable)
{
    HolderFactsScope facts;
    facts.SetDisplayBitsPerPixel(32);
    CExtPaintManagerOffice2007_R2_LunaBlue pm;
    SetUpColors(pm);
    // A rebuild that appended its entries instead of replacing them would show as a larger table
    // after the four notifications.
    size_t size = pm.m_colors.size();
    COLORREF live = pm.GetColor(3030);
    pm.OnSysColorChange();
    pm.OnSettingChange(0, NULL);
    pm.OnDisplayChange(32, 800, 600);
    pm.OnThemeChanged(0, 0);
    EXPECT_EQ(size, pm.m_colors.size());
    EXPECT_EQ(live, pm.GetColor(3030));
    for (int i = 0; i < 12; ++i)
        EXPECT_NE(nullptr, pm.GetStockBrush(i)) << i;

    // The XP look serves here because its menu colour, 2001, is blended from the system window
    // colour, so a rebuild from new values is visible.
    CExtPaintManagerXP xp;
    SetUpColors(xp);
    const int element = COLOR_WINDOW;
    COLORREF old = Sys(element);
    // The new colour must differ from the old one, or a rebuild that did nothing would pass. If
    // the window is already RGB(250, 240, 230), the other value is taken.
    COLORREF changed = old == RGB(250, 240, 230) ? RGB(240, 250, 230) : RGB(250, 240, 230);
    // This changes the colour for the whole desktop. If it fails, the test ends here with nothing
    // to restore.
    ASSERT_TRUE(::SetSysColors(1, &element, &changed));
    xp.OnSysColorChange();
    // The results are saved and compared after the old colour is back. Put no ASSERT between the
    // change and the restore: its early return would leave the desktop changed.
    COLORREF menu = xp.GetColor(2001);
    size_t xpSize = xp.m_colors.size();
    ::SetSysColors(1, &element, &old);
    // Uses the saved `changed` value, since Sys(COLOR_WINDOW) answers the old colour again by now.
    EXPECT_EQ(CExtBitmap::BlendColorsByRatio(Sys(15), changed, 143), menu);
    xp.OnSysColorChange();
    EXPECT_EQ(xpSize, xp.m_colors.size());
    EXPECT_EQ(CExtBitmap::BlendColorsByRatio(Sys(15), old, 143), xp.GetColor(2001));
}

TEST(Colors, InstallingTheLiveLookThroughTheHolderSetsUpItsColours)
{
    HolderFactsScope facts;
    facts.SetDisplayBitsPerPixel(32);
    CExtPaintManager::CExtPaintManagerAutoPtr holder;
    // No SetUpColors call follows, so the colour and brush read below show that installing did the
    // set-up.
    ASSERT_TRUE(holder.InstallPaintManagerByClass(RUNTIME_CLASS(CExtPaintManagerOffice2007_R2_LunaBlue)));
    CExtPaintManager* pm = holder.GetInstalled();
    EXPECT_EQ(RGB(21, 66, 139), pm->GetColor(1031));
    EXPECT_NE(nullptr, pm->GetStockBrush(0));
}

// The generated disabled image per family: an explicit one is left alone; the
// others are grey (base) or tinted, and fainter than the normal image.
TEST(Colors, DisabledIconImagesFollowTheFamily)
{
    HolderFactsScope facts;
    facts.SetDisplayBitsPerPixel(32);
    auto makeIcon = [](CExtCmdIcon& icon)
    {
        // The left four columns are red and the right four blue; the pixels read later, at x 1 and
        // x 6, fall in different halves.
        HBITMAP h =
            MakeProbeBitmap(8, 8, [](int x, int) { return ArgbOf(x < 4 ? RGB(200, 40, 40) : RGB(30, 90, 200)); });
        // In a lambda this ASSERT leaves the lambda, not the test, and it needs a lambda that
        // returns nothing.
        ASSERT_TRUE(icon.AssignFromHBITMAP(h));
    };
    CExtPaintManager base;
    CExtPaintManagerXP xp;
    CExtPaintManagerOffice2007_R2_LunaBlue live;
    CExtPaintManager* themes[] = {&base, &xp, &live};
    for (CExtPaintManager* pm : themes)
    {
        SetUpColors(*pm);
        const char* name = pm->GetRuntimeClass()->m_lpszClassName;
        CExtCmdIcon icon;
        makeIcon(icon);
        // True means a disabled image was generated. The NULL icon and the icon with its own image
        // further down give false.
        ASSERT_TRUE(pm->SyncIconStateImages(&icon)) << name;
        ASSERT_FALSE(icon.m_bmpDisabled.IsEmpty()) << name;
        // Starts at the value that fails the check below, so a call that left it unwritten would
        // not pass.
        BYTE alpha = 255;
        COLORREF c = icon.m_bmpDisabled.GetPixelColor(1, 1, &alpha);
        EXPECT_LT(alpha, 255) << name;
        // Equal red, green and blue make a grey.
        if (pm == &base)
        {
            EXPECT_EQ(GetRValue(c), GetGValue(c)) << name;
            EXPECT_EQ(GetGValue(c), GetBValue(c)) << name;
        }
        // Both halves of the icon end in the same hue.
        COLORREF d = icon.m_bmpDisabled.GetPixelColor(6, 1);
        double h1, s1, l1, h2, s2, l2;
        CExtBitmap::RGBToHLS(c, &h1, &s1, &l1);
        CExtBitmap::RGBToHLS(d, &h2, &s2, &l2);
        // Hue means little for a colour close to grey, so it is compared only when both pixels
        // have some saturation; the base look's greys skip this. As the source halves are red and
        // blue, an equal hue shows real recolouring, not mere fading.
        if (s1 > 0.05 && s2 > 0.05)
        {
            EXPECT_NEAR(h1, h2, 0.02) << name;
        }
    }
    EXPECT_FALSE(base.SyncIconStateImages(NULL));
    CExtCmdIcon own;
    makeIcon(own);
    own.m_bmpDisabled.AssignFromOther(own.m_bmpNormal);
    // The flag marks the disabled image as supplied by the caller. It is set after the copy and
    // before the sync that has to respect it.
    own.m_dwFlags |= CExtCmdIcon::eFlagDisabledExplicit;
    EXPECT_FALSE(live.SyncIconStateImages(&own));
    // Still the red of the left half, so neither tint nor grey was applied.
    EXPECT_EQ(RGB(200, 40, 40), own.m_bmpDisabled.GetPixelColor(1, 1));
}

// The other Office 2007 looks run the Luna Blue sequence with their values.
TEST(Colors, TheOtherOffice2007LooksAnswerTheirFixedValues)
{
    HolderFactsScope facts;
    facts.SetDisplayBitsPerPixel(32);
    CExtPaintManagerOffice2007_R1 r1;
    CExtPaintManagerOffice2007_R2_Obsidian obsidian;
    CExtPaintManagerOffice2007_R3_Silver silver;
    struct
    {
        CExtPaintManagerOffice2007_Impl* pm;
        // Each field is named after the id it is compared with. 3000 and 3001 differ in the silver
        // row alone.
        COLORREF c1031, c2004, c3000, c3001, c2011, c2012;
    } const kLooks[] = {{&r1, RGB(51, 51, 51), RGB(83, 96, 125), RGB(205, 205, 205), RGB(205, 205, 205),
                         RGB(177, 187, 198), RGB(177, 187, 198)},
                        {&obsidian, RGB(0, 0, 0), RGB(255, 189, 105), RGB(83, 83, 83), RGB(83, 83, 83),
                         RGB(137, 137, 137), RGB(137, 137, 137)},
                        {&silver, RGB(21, 66, 139), RGB(255, 189, 105), RGB(243, 243, 247), RGB(215, 215, 229),
                         RGB(169, 177, 184), RGB(169, 177, 184)}};
    for (const auto& l : kLooks)
    {
        SetUpColors(*l.pm);
        const char* name = l.pm->GetRuntimeClass()->m_lpszClassName;
        EXPECT_EQ(l.c1031, l.pm->GetColor(1031)) << name;
        EXPECT_EQ(l.c2004, l.pm->GetColor(2004)) << name;
        // The shared hover entry, seen before in Luna Blue, holds for these three looks too.
        EXPECT_EQ(l.pm->GetColorIndex(2004), l.pm->GetColorIndex(2005)) << name;
        EXPECT_EQ(l.c3000, l.pm->GetColor(3000)) << name;
        EXPECT_EQ(l.c3001, l.pm->GetColor(3001)) << name;
        EXPECT_EQ(l.c2011, l.pm->GetColor(2011)) << name;
        EXPECT_EQ(l.c2012, l.pm->GetColor(2012)) << name;
        EXPECT_EQ(RGB(141, 141, 141), l.pm->GetColor(1017)) << name;
    }
    // R1 keeps the Office 2003 hover face: the themed value from its accent.
    EXPECT_EQ(CExtBitmap::AdjustColorHLS(RGB(156, 193, 234), 0.02, 0.6, 0.45), r1.GetColor(1001));
    EXPECT_EQ(RGB(255, 238, 194), silver.GetColor(1001));
    EXPECT_EQ(RGB(114, 121, 138), r1.GetIconTintColor());
    // Obsidian has a full colour table by now and still names no tint for icons.
    EXPECT_EQ(COLORREF(-1), obsidian.GetIconTintColor());
}
