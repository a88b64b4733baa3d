// The theme classes as constructed: run-time classes and theme ids, the
// palette, the flags each family sets, and the Luna Blue skins cut from the
// probe art (frame counts, turned copies, keyed corners).
#include <memory>

#include "PaintTestHarness.h"
#include "ResourceManager.h"
#include "ThemeSkinTable.h"

namespace
{

// The probe colour of frame f, part p (row by row), as the generator makes it.
COLORREF Probe(int frame, int part)
{
    // Red tells the frame and green the part, so a wrong frame and a wrong part can be told apart.
    // Frame 0, part 4 is RGB(16, 112, 200). Twelve frames are the limit: frame 11 gives red 236,
    // while frame 12 would reach 256 and wrap to 0.
    return RGB(16 + 20 * frame, 16 + 24 * part, 200);
}

std::unique_ptr<CExtPaintManager> Create(CRuntimeClass* rc)
{
    // The cast is unchecked, so rc must belong to a class derived from CExtPaintManager. A class
    // without a creator yields null, which passes through for the caller to test.
    return std::unique_ptr<CExtPaintManager>(static_cast<CExtPaintManager*>(rc->CreateObject()));
}

// Seventeen classes share fourteen ids: the Blue, Black and Silver classes answer the id and name
// of their R3 counterparts but remain run-time classes of their own.
const struct
{
    CRuntimeClass* rc;
    UINT id;
    const wchar_t* name;
} kThemes[] = {
    {RUNTIME_CLASS(CExtPaintManager), 29901, L"Office 2000"},
    {RUNTIME_CLASS(CExtPaintManagerXP), 29902, L"Office XP / Visual Studio .NET"},
    {RUNTIME_CLASS(CExtPaintManagerOffice2003), 29903, L"Office 2003"},
    {RUNTIME_CLASS(CExtPaintManagerOffice2003NoThemes), 29904, L"Office 2003 (without Windows XP theme colors)"},
    {RUNTIME_CLASS(CExtPaintManagerStudio2005), 29905, L"Visual Studio 2005"},
    {RUNTIME_CLASS(CExtPaintManagerStudio2008), 29906, L"Visual Studio 2008"},
    {RUNTIME_CLASS(CExtPaintManagerNativeXP), 29907, L"Native Windows XP"},
    {RUNTIME_CLASS(CExtPaintManagerOffice2007_R1), 29908, L"Office 2007 (Release 1)"},
    {RUNTIME_CLASS(CExtPaintManagerOffice2007_R2_LunaBlue), 29909, L"Office 2007 (Release 2) Luna-Blue"},
    {RUNTIME_CLASS(CExtPaintManagerOffice2007_R2_Obsidian), 29910, L"Office 2007 (Release 2) Obsidian"},
    {RUNTIME_CLASS(CExtPaintManagerOffice2007_R2_Silver), 29911, L"Office 2007 (Release 2) Silver"},
    {RUNTIME_CLASS(CExtPaintManagerOffice2007_R3_LunaBlue), 29912, L"Office 2007 (Release 3) Luna-Blue"},
    {RUNTIME_CLASS(CExtPaintManagerOffice2007_Blue), 29912, L"Office 2007 (Release 3) Luna-Blue"},
    {RUNTIME_CLASS(CExtPaintManagerOffice2007_R3_Obsidian), 29913, L"Office 2007 (Release 3) Obsidian"},
    {RUNTIME_CLASS(CExtPaintManagerOffice2007_Black), 29913, L"Office 2007 (Release 3) Obsidian"},
    {RUNTIME_CLASS(CExtPaintManagerOffice2007_R3_Silver), 29914, L"Office 2007 (Release 3) Silver"},
    {RUNTIME_CLASS(CExtPaintManagerOffice2007_Silver), 29914, L"Office 2007 (Release 3) Silver"},
};

TEST(Themes, EveryCreatableClassAnswersItsClassAndItsNamedThemeId)
{
    CExtResourceManager rm(true, 0x0409);
    for (const auto& t : kThemes)
    {
        std::unique_ptr<CExtPaintManager> pm = Create(t.rc);
        ASSERT_NE(nullptr, pm) << t.rc->m_lpszClassName;
        // Tells apart the classes that share a theme id, which the two checks that follow cannot
        // do.
        EXPECT_EQ(t.rc, pm->GetRuntimeClass()) << t.rc->m_lpszClassName;
        EXPECT_EQ(t.id, pm->GetThemeId()) << t.rc->m_lpszClassName;
        CString text;
        EXPECT_TRUE(rm.LoadString(text, pm->GetThemeId())) << t.rc->m_lpszClassName;
        EXPECT_STREQ(t.name, text) << t.rc->m_lpszClassName;
    }
    // The Office 2007 base class has no creator; its looks inherit the Office 2003 id through it.
    EXPECT_EQ(nullptr, RUNTIME_CLASS(CExtPaintManagerOffice2007_Impl)->CreateObject());
    CExtPaintManagerOffice2007_R2_LunaBlue luna;
    // The qualified call bypasses the virtual override of the look and reaches what the base class
    // itself would answer.
    EXPECT_EQ(29903u, luna.CExtPaintManagerOffice2007_Impl::GetThemeId());
}

// The index is 36 * red + 6 * green + blue, with 7 red levels and 6 each of green and blue, which
// makes 252 entries. Green and blue rise in steps of 51. Red is 255 * level / 6 rounded down, so
// level 1 is 42 (from 42.5) and level 3 is 127 (from 127.5).
TEST(Themes, PaletteIsTheColourCubeWithRedLevelsRoundedDown)
{
    CExtPaintManager pm;
    ASSERT_NE(nullptr, pm.m_palette.GetSafeHandle());
    // Must hold before the entries are read, since the array and the indexes below assume exactly
    // this size.
    ASSERT_EQ(252, pm.m_palette.GetEntryCount());
    PALETTEENTRY e[252] = {};
    ASSERT_EQ(252u, pm.m_palette.GetPaletteEntries(0, 252, e));
    const struct
    {
        // The first four rows step blue and green, the next six are the red levels with the other
        // two at zero, and the last three check mixtures. Index 37 + 6 = 43 is level 1 of each
        // colour: 42, 51, 51.
        int index;
        BYTE r, g, b;
    } kEntries[] = {{0, 0, 0, 0},         {1, 0, 0, 51},        {2, 0, 0, 102},      {6, 0, 51, 0},    {36, 42, 0, 0},
                    {72, 85, 0, 0},       {108, 127, 0, 0},     {144, 170, 0, 0},    {180, 212, 0, 0}, {216, 255, 0, 0},
                    {250, 255, 255, 204}, {251, 255, 255, 255}, {37 + 6, 42, 51, 51}};
    for (const auto& k : kEntries)
    {
        EXPECT_EQ(k.r, e[k.index].peRed) << k.index;
        EXPECT_EQ(k.g, e[k.index].peGreen) << k.index;
        EXPECT_EQ(k.b, e[k.index].peBlue) << k.index;
        EXPECT_EQ(0, e[k.index].peFlags) << k.index;
    }
}

TEST(Themes, EachFamilySetsItsFlagsAndExpandGlyphs)
{
    typedef CExtPaintManager PM;
    const struct
    {
        CRuntimeClass* rc;
        UINT background, pageContainer, xp;
        // Compared by address, so a theme must point at the shared glyph record itself; an equal
        // copy would fail.
        const PM::GlyphRec *arrow, *chevron, *arrowV, *chevronV;
    } kFamilies[] = {
        {RUNTIME_CLASS(CExtPaintManager), 0, 0, 0, nullptr, nullptr, nullptr, nullptr},
        {RUNTIME_CLASS(CExtPaintManagerNativeXP), 0xE, 0xE, 0, nullptr, nullptr, nullptr, nullptr},
        {RUNTIME_CLASS(CExtPaintManagerXP), 0, 0x8, 3, &PM::g_glyphDropArrow, &PM::g_glyphChevron,
         &PM::g_glyphDropArrow90, &PM::MenuExpandGlyph},
        {RUNTIME_CLASS(CExtPaintManagerOffice2003), 0xA, 0xE, 4, &PM::g_glyphDropArrowLarge, &PM::g_glyphChevronLarge,
         &PM::g_glyphDropArrowLarge270, &PM::g_glyphChevronLarge90},
        {RUNTIME_CLASS(CExtPaintManagerStudio2008), 0xA, 0xE, 4, &PM::g_glyphDropArrowLarge, &PM::g_glyphChevronLarge,
         &PM::g_glyphDropArrowLarge270, &PM::g_glyphChevronLarge90},
        {RUNTIME_CLASS(CExtPaintManagerOffice2007_R1), 0xE, 0xE, 4, &PM::g_glyphDropArrowLarge,
         &PM::g_glyphChevronLarge, &PM::g_glyphDropArrowLarge270, &PM::g_glyphChevronLarge90},
        {RUNTIME_CLASS(CExtPaintManagerOffice2007_R2_LunaBlue), 0xE, 0xE, 4, &PM::g_glyphDropArrowLarge,
         &PM::g_glyphChevronLarge, &PM::g_glyphDropArrowLarge270, &PM::g_glyphChevronLarge90},
        {RUNTIME_CLASS(CExtPaintManagerOffice2007_Black), 0xE, 0xE, 4, &PM::g_glyphDropArrowLarge,
         &PM::g_glyphChevronLarge, &PM::g_glyphDropArrowLarge270, &PM::g_glyphChevronLarge90},
    };
    for (const auto& f : kFamilies)
    {
        std::unique_ptr<CExtPaintManager> pm = Create(f.rc);
        const char* name = f.rc->m_lpszClassName;
        EXPECT_EQ(f.background, pm->m_backgroundFlags) << name;
        EXPECT_EQ(f.pageContainer, pm->m_pageContainerFlags) << name;
        EXPECT_FALSE(pm->IsInheritedBackgroundFlagSet()) << name;
        // COLORREF(-1) means that no colour is set, which is how a theme starts out.
        EXPECT_EQ(COLORREF(-1), pm->m_clrBarAreaOverride) << name;
        EXPECT_EQ(3, pm->m_nDockMarkerStyle) << name;
        CExtPaintManagerXP* xp = DYNAMIC_DOWNCAST(CExtPaintManagerXP, pm.get());
        // Classes outside the CExtPaintManagerXP branch have no glyph members to compare. Their
        // row must then hold a null arrow, so a row that names glyphs for such a class fails
        // instead of being skipped unnoticed.
        if (xp == NULL)
        {
            EXPECT_EQ(nullptr, f.arrow) << name;
            continue;
        }
        EXPECT_EQ(f.xp, xp->m_xpFlags) << name;
        EXPECT_EQ(f.arrow, xp->m_pGlyphExpandArrow) << name;
        EXPECT_EQ(f.chevron, xp->m_pGlyphExpandChevron) << name;
        EXPECT_EQ(f.arrowV, xp->m_pGlyphExpandArrowV) << name;
        EXPECT_EQ(f.chevronV, xp->m_pGlyphExpandChevronV) << name;
    }
    CExtPaintManagerOffice2003 o3;
    // The order is part of the check: the second and third ids are swapped against numeric order,
    // and so are the last two.
    const int kGutter[6] = {3015, 3017, 3016, 3018, 3020, 3019};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(kGutter[i], o3.m_gutterColorIds[i]);
    CExtPaintManagerXP xp;
    // The plain CExtPaintManagerXP names no gutter colour, which sets it apart from the derived
    // class checked just above.
    EXPECT_EQ(-1, xp.m_gutterColorIds[0]);
    EXPECT_EQ(COLORREF(-1), xp.m_clrDropArrow);
}

TEST(Themes, GridButtonsAreLoadedWithMagentaTransparent)
{
    CExtPaintManager pm;
    for (CExtBitmap* b : {&pm.m_bmpGridButton4, &pm.m_bmpGridButton5})
    {
        ASSERT_FALSE(b->IsEmpty());
        EXPECT_EQ(CSize(14, 9), b->GetSize());
        EXPECT_EQ(32, b->GetBPP());
        // Starts at the opposite of the expected value, so a call that left it unwritten would
        // fail the check.
        BYTE alpha = 255;
        b->GetPixelColor(13, 0, &alpha);
        EXPECT_EQ(0, alpha);
        // The centre of the image shows part 4 of frame 0. The transparent corner left alpha at 0,
        // so the 255 expected next must come from this call.
        EXPECT_EQ(Probe(0, 4), b->GetPixelColor(6, 4, &alpha));
        EXPECT_EQ(255, alpha);
    }
}

// Every Office 2007 look: each skin it names is loaded and shows its frames in order.
TEST(Themes, EveryOffice2007LookLoadsTheSkinsItNamesWithTheirFrames)
{
    // R2_LunaBlue is not in this list: the LunaBlueProbe tests further down compare it with its
    // full table. Here there is no table, so the skins are checked against the theme's own ids and
    // metrics.
    for (CRuntimeClass* rc :
         {RUNTIME_CLASS(CExtPaintManagerOffice2007_R1), RUNTIME_CLASS(CExtPaintManagerOffice2007_R2_Silver),
          RUNTIME_CLASS(CExtPaintManagerOffice2007_R2_Obsidian), RUNTIME_CLASS(CExtPaintManagerOffice2007_R3_LunaBlue),
          RUNTIME_CLASS(CExtPaintManagerOffice2007_Silver), RUNTIME_CLASS(CExtPaintManagerOffice2007_Black)})
    {
        std::unique_ptr<CExtPaintManager> base = Create(rc);
        O7* pm = DYNAMIC_DOWNCAST(CExtPaintManagerOffice2007_Impl, base.get());
        ASSERT_NE(nullptr, pm);
        int named = 0;
        for (int i = 0; i < O7::eSkinCount; ++i)
        {
            // An id of 0 marks a slot this look does not use, and such a slot has no bitmap to
            // check.
            if (pm->m_skinIds[i] == 0)
                continue;
            ++named;
            const CExtBitmap& skin = pm->m_skins[i];
            const O7::SkinMetrics& m = pm->m_skinMetrics[i];
            ASSERT_FALSE(skin.IsEmpty()) << rc->m_lpszClassName << " " << pm->m_skinIds[i];
            // Integer division would hide leftover rows, so the next check demands that the height
            // is an exact multiple of the frame count. A named skin needs at least one frame, or
            // this line divides by zero.
            EXPECT_EQ(CSize(skin.GetSize().cx, skin.GetSize().cy / m.m_nFrames), CSize(m.m_sizeFrame));
            EXPECT_EQ(0, skin.GetSize().cy % m.m_nFrames) << pm->m_skinIds[i];
            // Palette bitmaps are checked for size and frame count only; their pixels are not read
            // back.
            if (skin.GetBPP() == 8)
                continue;
            const int w = m.m_sizeFrame.cx, h = m.m_sizeFrame.cy;
            for (int f = 0; f < m.m_nFrames; ++f)
            {
                BYTE alpha = 255;
                // Reads the middle of frame f. With frames 24 high, frame 2 is read at y 2 * 24 +
                // 12 = 60. As red encodes the frame number, a swapped or shifted frame shows up as
                // a wrong colour.
                const COLORREF c = skin.GetPixelColor(w / 2, f * h + h / 2, &alpha);
                if (alpha != 0) // probe art keeps the production art's transparent pixels
                {
                    EXPECT_EQ(Probe(f, 4), c) << rc->m_lpszClassName << " " << pm->m_skinIds[i] << " frame " << f;
                }
            }
        }
        // Keeps the test from passing on a look that names hardly anything, since unnamed slots
        // are skipped above.
        EXPECT_GT(named, 40) << rc->m_lpszClassName;
    }
}

TEST(Themes, LooksDifferInTheResourcesAndCutsTheyName)
{
    CExtPaintManagerOffice2007_R1 r1;
    CExtPaintManagerOffice2007_R2_Obsidian obsidian;
    CExtPaintManagerOffice2007_Silver silver;
    CExtPaintManagerOffice2007_R3_LunaBlue r3;
    const struct
    {
        const O7* pm;
        int skin;
        // A turned copy records the resource id of the skin it was made from, which is why the tab
        // item and its second copy expect the same id.
        UINT id;
        int frames;
    } kCases[] = {
        // Release 1: four tab images of 25 pixels, four caption-button rows, its own push buttons.
        {&r1, O7::eSkinTabItem, 29500, 4},
        {&r1, O7::eSkinTabItem + 2, 29500, 4},
        {&r1, O7::eSkinGlyphClose, 29008, 4},
        {&r1, O7::eSkinPushButtonV, 29096, 6},
        // ... and no tab-strip skin, ribbon-tab skin or resize bar.
        {&r1, O7::eSkinTabClientArea, 0, 0},
        {&r1, O7::eSkinTabRibbonItem, 0, 0},
        {&r1, O7::eSkinMenuResizeBar, 0, 0},
        {&obsidian, O7::eSkinCaptionButtonHover, 29019, 1},
        {&obsidian, O7::eSkinGlyphMinimize, 29013, 5},
        {&obsidian, O7::eSkinTabClientArea + 3, 29508, 1},
        {&obsidian, O7::eSkinRadioButton, 29087, 8},
        {&silver, O7::eSkinCaptionButtonHover, 29018, 1},
        {&silver, O7::eSkinTabSeparator + 1, 29513, 1},
        {&silver, O7::eSkinMenuWindowBorder, 29436, 1},
        {&silver, O7::eSkinMenuResizeDots, 29269, 1},
        {&r3, O7::eSkinMenuWindowBorder, 29434, 1},
        {&r3, O7::eSkinMenuCaption, 29280, 1},
    };
    for (const auto& c : kCases)
    {
        EXPECT_EQ(c.id, c.pm->m_skinIds[c.skin]) << c.skin;
        EXPECT_EQ(c.frames, c.pm->m_skinMetrics[c.skin].m_nFrames) << c.skin;
        // Ties id and bitmap together in both directions: a named slot has to be loaded and an
        // unnamed one has to stay empty, with a frame count of 0.
        EXPECT_EQ(c.id == 0, c.pm->m_skins[c.skin].IsEmpty()) << c.skin;
    }
    // The copy turned by 90 degrees. Its frames are 25 wide, the source frame's height, and 288 /
    // 4 = 72 tall, the source frame's width.
    EXPECT_EQ(CSize(25, 288), r1.m_skins[O7::eSkinTabItem + 3].GetSize());
    EXPECT_TRUE(r1.m_bFrameWorkspace);
    EXPECT_FALSE(r3.m_bFrameWorkspace);
}

TEST(Themes, Studio2008LoadsFiveKeyedDockingMarkerParts)
{
    CExtPaintManagerStudio2008 pm;
    for (int i = 0; i < 5; ++i)
    {
        const CExtBitmap& part = pm.m_dockMarkerParts[i];
        ASSERT_EQ(CSize(7, 22), part.GetSize()) << i;
        BYTE alpha = 255;
        // The bottom-left corner holds the key colour in all five parts and must have become
        // transparent, while the centre stays opaque.
        part.GetPixelColor(0, 21, &alpha);
        EXPECT_EQ(0, alpha) << i;
        EXPECT_EQ(Probe(0, 4), part.GetPixelColor(3, 11, &alpha)) << i;
        EXPECT_EQ(255, alpha) << i;
    }
}

// Shares one theme among all tests of the suite, as constructing it loads the whole set of skins.
// The tests may run in any order, so none of them may change it.
class LunaBlueProbe : public testing::Test
{
protected:
    // Constructing the object is enough to load the skins; it is not installed in a holder.
    static void SetUpTestSuite() { s_pm = new CExtPaintManagerOffice2007_R2_LunaBlue; }
    static void TearDownTestSuite()
    {
        delete s_pm;
        s_pm = nullptr;
    }
    static CExtPaintManagerOffice2007_R2_LunaBlue* s_pm;
};
CExtPaintManagerOffice2007_R2_LunaBlue* LunaBlueProbe::s_pm = nullptr;

TEST_F(LunaBlueProbe, EverySkinShowsItsFramesInOrder)
{
    for (const LunaSkinRow& row : kLunaSkinRows)
    {
        const CExtBitmap& skin = s_pm->m_skins[row.skin];
        const O7::SkinMetrics& m = s_pm->m_skinMetrics[row.skin];
        ASSERT_FALSE(skin.IsEmpty()) << row.id;
        EXPECT_EQ(row.id, s_pm->m_skinIds[row.skin]);
        EXPECT_EQ(row.frames, m.m_nFrames) << row.id;
        // Checks the metrics against the table rather than against the bitmap, so a wrong frame
        // count cannot cancel itself out. The push button, 20 by 132 with 6 frames, must report 20
        // by 22.
        EXPECT_EQ(CSize(row.width, row.height / row.frames), CSize(m.m_sizeFrame)) << row.id;
        if (skin.GetBPP() == 8)
            continue; // palette pixels are not read back
        const int fh = row.height / row.frames;
        for (int f = 0; f < row.frames; ++f)
        {
            BYTE alpha = 255;
            const COLORREF c = skin.GetPixelColor(row.width / 2, f * fh + fh / 2, &alpha);
            if (alpha != 0) // probe art keeps the production art's transparent pixels
            {
                EXPECT_EQ(Probe(f, 4), c) << row.id << " frame " << f;
            }
        }
    }
}

TEST_F(LunaBlueProbe, TurnedCopiesKeepEveryFrameWithItsCornerTurned)
{
    // The probe's top-left part (0) of frame f, one pixel in from the corner,
    // lands where the turn puts that corner.
    for (const LunaSkinRow& row : kLunaSkinRows)
    {
        const RECT& m = s_pm->m_skinMetrics[row.skin].m_rcMargins;
        // Part 0 covers the pixel at 1,1 only if the left and top margins both exceed 1. The tab
        // separator has a left margin of 0, so it has no corner part to look for.
        const bool hasCorner = m.left > 1 && m.top > 1;
        for (int k = 0; k < row.copies; ++k)
        {
            const int angle = CopyAngle(row, k);
            const CExtBitmap& copy = s_pm->m_skins[row.skin + 1 + k];
            // Copies have metrics of their own, with the frame size already turned: 24 by 57 for a
            // tab item frame of 57 by 24 at 90 or 270 degrees.
            const O7::SkinMetrics& cm = s_pm->m_skinMetrics[row.skin + 1 + k];
            ASSERT_EQ(TurnedSize(row, angle), copy.GetSize()) << row.id << " at " << angle;
            EXPECT_EQ(row.frames, cm.m_nFrames) << row.id;
            const int w = cm.m_sizeFrame.cx, h = cm.m_sizeFrame.cy;
            EXPECT_EQ(row.frames * h, copy.GetSize().cy) << row.id;
            for (int f = 0; f < row.frames; ++f)
            {
                // Each frame must be turned in place. Turning a stack of five by 180 degrees as
                // one image would put frame 4 first and fail here at f = 0.
                EXPECT_EQ(Probe(f, 4), copy.GetPixelColor(w / 2, f * h + h / 2)) << row.id << " at " << angle;
                if (!hasCorner)
                    continue;
                // Where the source pixel at 1,1 lands in the turned frame, angles counting
                // clockwise. For the tab item that is 22,1 at 90 degrees, 55,22 at 180 and 1,55 at
                // 270. Since w and h are the copy's own, the quarter turns need no swap here.
                POINT p = angle == 90 ? POINT{w - 2, 1} : angle == 180 ? POINT{w - 2, h - 2} : POINT{1, h - 2};
                EXPECT_EQ(Probe(f, 0), copy.GetPixelColor(p.x, f * h + p.y)) << row.id << " at " << angle;
            }
        }
    }
}

// The order is left, top, right, bottom. A quarter turn swaps the horizontal and vertical pairs,
// so the tab item's 6, 3, 6, 3 becomes 3, 6, 3, 6 in slots + 2 and + 3, while the half turn in
// slot + 1 leaves it as it is. These pairs are symmetric, so they show the swap of axes but not
// the direction of the turn.
TEST_F(LunaBlueProbe, MarginsTurnWithTheirCopies)
{
    const struct
    {
        int skin;
        RECT margins;
    } kMargins[] = {
        {O7::eSkinTabItem, {6, 3, 6, 3}},           {O7::eSkinTabItem + 1, {6, 3, 6, 3}},
        {O7::eSkinTabItem + 2, {3, 6, 3, 6}},       {O7::eSkinTabItem + 3, {3, 6, 3, 6}},
        {O7::eSkinTabSeparator, {0, 2, 0, 2}},      {O7::eSkinTabSeparator + 2, {2, 0, 2, 0}},
        {O7::eSkinTabClientArea + 1, {3, 3, 3, 3}}, {O7::eSkinTabClientArea + 3, {3, 3, 3, 3}},
        {O7::eSkinRibbonMenuArrow, {1, 2, 3, 2}},   {O7::eSkinFrameActive, {3, 4, 3, 2}},
        {O7::eSkinMenuBorder, {3, 3, 3, 3}},        {O7::eSkinMenuCaption, {0, 0, 0, 0}},
        {O7::eSkinMenuWindowBorder, {0, 0, 0, 0}},
    };
    // Compares all four edges at once; a failure names only the slot.
    for (const auto& k : kMargins)
        EXPECT_TRUE(::EqualRect(&k.margins, &s_pm->m_skinMetrics[k.skin].m_rcMargins)) << k.skin;
}

TEST_F(LunaBlueProbe, KeyedSkinsAreTransparentAtTheirMagentaCorners)
{
    for (int skin : {O7::eSkinScreenTip, O7::eSkinFrameActive, O7::eSkinFrameInactive, O7::eSkinMenuBorder,
                     O7::eSkinMenuWindowBorder, O7::eSkinMenuResizeCorner, O7::eSkinSmallDropArrow})
    {
        const CExtBitmap& b = s_pm->m_skins[skin];
        // The key colour turns into an alpha value, which takes a 32-bit bitmap to hold.
        ASSERT_EQ(32, b.GetBPP()) << skin;
        const CSize size = b.GetSize();
        BYTE alpha = 255;
        b.GetPixelColor(size.cx - 1, size.cy - 1, &alpha);
        EXPECT_EQ(0, alpha) << skin;
        // The opaque centre shows that the key removed the corner and not the whole image.
        b.GetPixelColor(size.cx / 2, size.cy / 2, &alpha);
        EXPECT_EQ(255, alpha) << skin;
    }
    // Skins stored premultiplied say so.
    for (int skin : {int(O7::eSkinTabItem), O7::eSkinTabItem + 2, O7::eSkinTabSeparator + 3,
                     int(O7::eSkinRibbonMenuItem), int(O7::eSkinMenuResizeGripper)})
        EXPECT_TRUE(s_pm->m_skins[skin].IsPreMultiplied()) << skin;
    // The counter-case: a skin with an alpha channel that is not stored premultiplied must not
    // claim to be.
    EXPECT_FALSE(s_pm->m_skins[O7::eSkinPushButton].IsPreMultiplied());
}

} // namespace
