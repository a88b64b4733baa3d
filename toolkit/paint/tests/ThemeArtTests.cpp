// The live theme installed by class in a program that carries the production
// art: every skin of its table is loaded at its listed size, and the images
// are the drawn ones (rounded transparent corners, symbols on clear ground),
// not the solid probe fills.
#include "PaintTestHarness.h"
#include "ThemeSkinTable.h"

namespace
{

class LunaBlueInstalled : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_holder.InstallPaintManagerByClass(RUNTIME_CLASS(CExtPaintManagerOffice2007_R2_LunaBlue)));
        m_pm = DYNAMIC_DOWNCAST(CExtPaintManagerOffice2007_R2_LunaBlue, m_holder.GetInstalled());
        ASSERT_NE(nullptr, m_pm);
    }
    CExtPaintManager::CExtPaintManagerAutoPtr m_holder;
    CExtPaintManagerOffice2007_R2_LunaBlue* m_pm = nullptr;
};

TEST_F(LunaBlueInstalled, EverySkinAndTurnedCopyIsLoadedAtItsListedSize)
{
    for (const LunaSkinRow& row : kLunaSkinRows)
    {
        const CExtBitmap& skin = m_pm->m_skins[row.skin];
        ASSERT_FALSE(skin.IsEmpty()) << row.id;
        EXPECT_EQ(CSize(row.width, row.height), skin.GetSize()) << row.id;
        for (int k = 0; k < row.copies; ++k)
        {
            const CExtBitmap& copy = m_pm->m_skins[row.skin + 1 + k];
            EXPECT_FALSE(copy.IsEmpty()) << row.id;
            EXPECT_EQ(TurnedSize(row, CopyAngle(row, k)), copy.GetSize()) << row.id;
        }
    }
    EXPECT_EQ(8, m_pm->m_skins[O7::eSkinClientArea].GetBPP());
    EXPECT_EQ(CSize(14, 9), m_pm->m_bmpGridButton4.GetSize());
    EXPECT_EQ(CSize(14, 9), m_pm->m_bmpGridButton5.GetSize());
    // Nothing is left unloaded: every slot was filled by a row of the table.
    for (int i = 0; i < O7::eSkinCount; ++i)
        EXPECT_FALSE(m_pm->m_skins[i].IsEmpty()) << "skin " << i;
}

TEST_F(LunaBlueInstalled, SkinsCarryTheDrawnArt)
{
    // Rounded 32-bit frames: transparent corners, opaque inside.
    for (int skin : {O7::eSkinPushButton, O7::eSkinTabItem, O7::eSkinRibbonMenuItem, O7::eSkinCaptionButtonHover})
    {
        const CExtBitmap& b = m_pm->m_skins[skin];
        BYTE corner = 255, inside = 0;
        b.GetPixelColor(0, 0, &corner);
        b.GetPixelColor(b.GetSize().cx / 2, 3, &inside);
        EXPECT_EQ(0, corner) << skin;
        EXPECT_EQ(255, inside) << skin;
    }
    // Caption-button symbols: each state row holds opaque symbol pixels on a clear ground.
    for (int skin : {O7::eSkinGlyphClose, O7::eSkinGlyphMaximize, O7::eSkinGlyphRestore, O7::eSkinGlyphMinimize})
    {
        const CExtBitmap& b = m_pm->m_skins[skin];
        for (int row = 0; row < 5; ++row)
        {
            int opaque = 0, clear = 0;
            for (int y = row * 16; y < row * 16 + 16; ++y)
                for (int x = 0; x < 17; ++x)
                {
                    BYTE alpha = 0;
                    b.GetPixelColor(x, y, &alpha);
                    (alpha == 255 ? opaque : clear) += alpha == 255 || alpha == 0;
                }
            EXPECT_GT(opaque, 8) << skin << " row " << row;
            EXPECT_GT(clear, 17 * 16 / 2) << skin << " row " << row;
        }
    }
    // A gradient, not a solid probe fill: the top and bottom of the push button differ.
    const CExtBitmap& button = m_pm->m_skins[O7::eSkinPushButton];
    EXPECT_NE(button.GetPixelColor(10, 2), button.GetPixelColor(10, 19));
}

} // namespace
