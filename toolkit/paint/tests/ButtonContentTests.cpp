// Button content in the live look: icon placement over alignment codes and
// margins (vertical buttons keep the icon inside), system-command glyphs,
// and the mnemonic line of vertical captions.
#include "PaintTestHarness.h"

#include "paint/ExtCmdIcon.h"

namespace
{

// Calls the button painting methods of an installed Office 2007 style paint manager directly and
// checks the rectangles they return and the pixels they leave on a small surface. The fixture
// installs the manager before each test and keeps a pointer to the global instance, which the
// tests then share with the holder. Layout cases compare exact icon and caption rectangles, while
// the glyph and mnemonic tests look for pixels of one exact ink colour.
class ButtonContent : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(
            g_PaintManagerHolder.InstallPaintManagerByClass(RUNTIME_CLASS(CExtPaintManagerOffice2007_R2_LunaBlue)));
        m_pm = g_PaintManagerHolder.GetInstalled();
    }
    void Icon(CExtCmdIcon& icon, int w, int h, COLORREF c)
    {
        // Every pixel has the same colour, so a single sample at the icon's centre shows whether
        // it was painted there.
        icon.AssignFromHBITMAP(MakeProbeBitmap(w, h, [c](int, int) { return ArgbOf(c); }));
    }
    CExtPaintManager* m_pm = nullptr;
};

TEST_F(ButtonContent, IconPlacementByAlignmentCode)
{
    // In code, the values 0, 1 and 2 place the icon left, centre or right, and 4, 8 and 16 top,
    // centre or bottom; one of each is combined. Example for right / top: the icon ends at 40 - 3
    // = 37 and starts at 21, and the caption stops at 21 - 1 = 20, before the left margin.
    struct Case
    {
        bool horizontal;
        CRect rect;
        CSize icon;
        int code;
        CRect margins, iconOut, captionOut;
    } cases[] = {
        // left / centre: caption after the icon and its right margin
        {true, CRect(0, 0, 40, 20), CSize(16, 16), 0 | 8, CRect(1, 2, 3, 4), CRect(1, 0, 17, 16), CRect(20, 0, 40, 20)},
        // right / top
        {true, CRect(0, 0, 40, 24), CSize(16, 16), 2 | 4, CRect(1, 2, 3, 4), CRect(21, 2, 37, 18), CRect(0, 0, 20, 24)},
        // centre / centre: the icon fills the middle, no caption
        {true, CRect(0, 0, 40, 20), CSize(16, 16), 1 | 8, CRect(0, 0, 0, 0), CRect(12, 2, 28, 18), CRect(0, 0, 0, 0)},
        // too wide for left alignment: centred instead
        {true, CRect(0, 0, 40, 20), CSize(48, 16), 0 | 8, CRect(0, 0, 0, 0), CRect(-4, 2, 44, 18), CRect(0, 0, 0, 0)},
        // centre / bottom: the caption ends above the icon
        {true, CRect(0, 0, 40, 40), CSize(16, 16), 1 | 16, CRect(0, 2, 0, 4), CRect(12, 20, 28, 36),
         CRect(0, 0, 40, 18)},
        // vertical, codes 4 and 16: the margins move the icon inward
        {false, CRect(0, 0, 20, 40), CSize(16, 16), 0 | 4, CRect(1, 2, 3, 4), CRect(1, 2, 17, 18),
         CRect(0, 18, 20, 40)},
        {false, CRect(0, 0, 20, 40), CSize(16, 16), 0 | 16, CRect(1, 2, 3, 4), CRect(1, 2, 17, 18),
         CRect(0, 18, 20, 40)},
    };
    for (const Case& c : cases)
    {
        CExtCmdIcon icon;
        Icon(icon, c.icon.cx, c.icon.cy, RGB(0, 128, 0));
        PaintDib dib(60, 60);
        // Both results start out empty, so an expected empty caption would also match if PaintIcon
        // left it alone; the other cases show that it is written.
        RECT iconOut = {}, captionOut = {};
        const RECT margins = c.margins;
        m_pm->PaintIcon(dib.dc(), c.horizontal, &icon, c.rect, false, true, false, c.code, false, &iconOut, &captionOut,
                        &margins, COLORREF(-1));
        EXPECT_EQ(c.iconOut, CRect(iconOut)) << c.horizontal << " code " << c.code << ": " << iconOut.left << ","
                                             << iconOut.top << "," << iconOut.right << "," << iconOut.bottom;
        EXPECT_EQ(c.captionOut, CRect(captionOut)) << c.horizontal << " code " << c.code;
        // The centre is sampled only if it lies inside the button. This ties the returned
        // rectangle to what was really painted.
        if (c.rect.PtInRect(CRect(iconOut).CenterPoint()))
        {
            EXPECT_EQ(RGB(0, 128, 0), dib.Px(CRect(iconOut).CenterPoint().x, CRect(iconOut).CenterPoint().y));
        }
    }
}

TEST_F(ButtonContent, NoIconLeavesTheWholeRectangleForTheCaption)
{
    PaintDib dib(40, 20);
    // Starts as a non-empty rectangle, so the check below proves that PaintIcon clears it when
    // there is no icon.
    RECT iconOut = {1, 1, 2, 2}, captionOut = {};
    m_pm->PaintIcon(dib.dc(), true, NULL, CRect(0, 0, 40, 20), false, true, false, 0, false, &iconOut, &captionOut,
                    NULL, COLORREF(-1));
    EXPECT_TRUE(CRect(iconOut).IsRectEmpty());
    EXPECT_EQ(CRect(0, 0, 40, 20), CRect(captionOut));
}

TEST_F(ButtonContent, DisabledIconWithAColourIsTintedOnePixelHigher)
{
    CExtCmdIcon icon;
    Icon(icon, 8, 8, RGB(0, 128, 0));
    PaintDib dib(20, 20);
    // The icon is laid out at rows 4 to 11. Disabled and with a colour given, it is drawn at rows
    // 3 to 10 instead. The null pointers show that the result rectangles and margins are optional.
    m_pm->PaintIcon(dib.dc(), true, &icon, CRect(0, 4, 20, 12), false, false, false, 0 | 4, false, NULL, NULL, NULL,
                    RGB(200, 0, 0));
    EXPECT_NE(RGB(255, 255, 255), dib.Px(4, 3));  // row above the laid-out icon
    EXPECT_EQ(RGB(255, 255, 255), dib.Px(4, 11)); // its last laid-out row stays empty
}

TEST_F(ButtonContent, SystemCommandGlyphsDrawForTheFiveCommandsOnly)
{
    struct Case
    {
        UINT id;
        bool draws;
    } cases[] = {{SC_CLOSE, true},       {SC_MINIMIZE, true}, {SC_MAXIMIZE, true}, {SC_RESTORE, true},
                 {SC_CONTEXTHELP, true}, {SC_MOVE, false},    {SC_SIZE, false}};
    const COLORREF white = RGB(255, 255, 255);
    // Each command is tried in three states: 0 normal, 1 hot, 2 disabled. Each state has its own
    // text colour, asked from the manager so that the test does not depend on the theme's values.
    for (const Case& c : cases)
        for (int state = 0; state < 3; ++state)
        {
            const bool hot = state == 1, enabled = state != 2;
            const COLORREF ink = m_pm->GetColor(!enabled ? 1020 : hot ? 1019 : 1018);
            // The background must differ from the ink, or a surface with nothing drawn on it would
            // count as fully inked.
            PaintDib dib(20, 20, ink == white ? RGB(0, 0, 0) : white);
            m_pm->PaintSysCmdGlyph(dib.dc(), c.id, CRect(0, 0, 20, 20), hot, false, enabled);
            int inked = 0;
            for (int y = 0; y < 20; ++y)
                for (int x = 0; x < 20; ++x)
                    inked += dib.Px(x, y) == ink;
            // The equality works both ways: the five commands must leave ink, and moving and
            // sizing must leave none.
            EXPECT_EQ(c.draws, inked > 0) << c.id << " state " << state;
        }
}

TEST_F(ButtonContent, VerticalCaptionsDrawTheirOwnMnemonicLine)
{
    struct Case
    {
        // The text as given, with & before the mnemonic and && for a literal ampersand. For
        // "&&A&B" the visible text is "&AB", so the line spans from the width of "&A" to that of
        // "&AB".
        const wchar_t* text;
        const wchar_t* before; // stripped text before the mnemonic, or NULL
        const wchar_t* through;
    } cases[] = {
        {L"Save &As", L"Save ", L"Save A"},
        {L"A&&B", NULL, NULL},
        {L"&&A&B", L"&A", L"&AB"},
    };
    const COLORREF ink = RGB(255, 0, 0);
    HFONT font = (HFONT)::GetStockObject(DEFAULT_GUI_FONT);
    for (const Case& c : cases)
    {
        CExtPaintManager::PushButtonPaintRec rec;
        rec.bounds = CRect(0, 0, 30, 120);
        rec.horizontal = false;
        rec.enabled = true;
        rec.text = c.text;
        rec.font = font;
        rec.textAlign = 0;
        // Pure red, so only pixels at full ink strength are counted below.
        rec.textColorNormal = ink;
        PaintDib dib(30, 120);
        RECT caption = {2, 2, 28, 118};
        m_pm->PaintPushButtonText(dib.dc(), caption, rec);
        // The line runs in the column just right of the caption's left edge.
        int top = -1, bottom = -1;
        // Finds the extent of the ink in column 3, one to the right of the caption's left edge at
        // 2. top is the first inked row and bottom is one past the last, so they compare directly
        // with measured widths.
        for (int y = 0; y < 120; ++y)
            if (dib.Px(3, y) == ink)
            {
                if (top < 0)
                    top = y;
                bottom = y + 1;
            }
        // Without a mnemonic the column must hold no ink at all, so there is nothing to measure.
        if (c.before == NULL)
        {
            EXPECT_EQ(-1, top) << c.text;
            continue;
        }
        // The caption runs downwards, so a text width becomes a vertical distance, counted from
        // the caption's top at 2.
        const int from = 2 + CExtPaintManager::MeasureTextWidth(dib.dc(), font, c.before);
        const int to = 2 + CExtPaintManager::MeasureTextWidth(dib.dc(), font, c.through);
        EXPECT_EQ(from, top) << c.text;
        EXPECT_EQ(to, bottom) << c.text;
    }
}

} // namespace
