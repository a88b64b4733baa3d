// The generated probe art and string table, as the program loads them.
#include "PaintTestHarness.h"
#include "ResourceManager.h"
#include "paint/ExtBitmap.h"

namespace
{

// The probe colour of frame f, part p (row by row), as the generator makes it.
COLORREF Probe(int frame, int part)
{
    return RGB(16 + 20 * frame, 16 + 24 * part, 200);
}

TEST(ResourceArt, ProbeSkinShowsItsNinePartsAndKeyedCorners)
{
    CExtBitmap skin;
    ASSERT_TRUE(skin.LoadFromResource(MAKEINTRESOURCE(29238)));
    EXPECT_EQ(CSize(10, 10), skin.GetSize());
    EXPECT_EQ(24, skin.GetBPP());
    EXPECT_EQ(RGB(255, 0, 255), skin.GetPixelColor(0, 0));
    EXPECT_EQ(RGB(255, 0, 255), skin.GetPixelColor(9, 9));
    EXPECT_EQ(Probe(0, 0), skin.GetPixelColor(1, 1));
    EXPECT_EQ(Probe(0, 1), skin.GetPixelColor(5, 0));
    EXPECT_EQ(Probe(0, 4), skin.GetPixelColor(5, 5));
    EXPECT_EQ(Probe(0, 8), skin.GetPixelColor(8, 8));
    // Keyed as the themes do: magenta transparent, the rest opaque.
    ASSERT_TRUE(skin.Make32());
    skin.SetAlphaForColorRange(RGB(255, 0, 255), 0, 0);
    BYTE alpha = 255;
    skin.GetPixelColor(0, 9, &alpha);
    EXPECT_EQ(0, alpha);
    skin.GetPixelColor(1, 9, &alpha);
    EXPECT_EQ(255, alpha);
}

TEST(ResourceArt, ThemeNamesInFiveLanguages)
{
    CExtResourceManager rm(true, 0x0407);
    CString text;
    ASSERT_TRUE(rm.LoadString(text, 29911));
    EXPECT_STREQ(L"Office 2007 (Version 2) Silber", text);
    for (WORD language : {0x0409, 0x0407, 0x040C, 0x0C0A, 0x0410})
    {
        rm.SetPreferredLanguage(language);
        for (UINT id = 29901; id <= 29914; ++id)
        {
            WORD found = 0;
            EXPECT_TRUE(rm.LoadString(text, id, &found)) << id;
            EXPECT_EQ(language, found) << id;
            EXPECT_FALSE(text.IsEmpty()) << id;
        }
    }
}

} // namespace
