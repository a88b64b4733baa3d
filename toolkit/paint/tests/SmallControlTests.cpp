// Spin buttons, sliders, duration-field buttons and the navigation-pane
// metrics: skinned spin and thumb faces per state in the live look, the
// arrow's colours (hot tracking, embossed when disabled), the XP and Office
// 2003 fills, and the metric tables in high contrast and not.
#include "PaintTestHarness.h"

namespace
{

typedef CExtPaintManagerOffice2007_Impl O7;
const COLORREF kPaper = RGB(1, 2, 3);

// The red channel alone tells the frames apart: k = 0 gives 10, k = 2 gives 70 and k = 4 gives
// 130, so one sampled pixel names the frame it came from.
COLORREF SkinFrame(int k)
{
    return RGB(10 + k * 30, 200, 20);
}

// Pixels of a colour, or within `slack` per channel of it (glyph edges blend).
int Count(PaintDib& dib, COLORREF color, int slack = 0)
{
    int n = 0;
    for (int y = 0; y < dib.height(); ++y)
        for (int x = 0; x < dib.width(); ++x)
        {
            const COLORREF c = dib.Px(x, y);
            n += abs(GetRValue(c) - GetRValue(color)) <= slack && abs(GetGValue(c) - GetGValue(color)) <= slack &&
                 abs(GetBValue(c) - GetBValue(color)) <= slack;
        }
    return n;
}

// Fixture with a LunaBlue look whose push-button skin is a probe bitmap, so a painted face shows
// which frame the theme picked. m_facts is declared before m_pm, so it is built first and
// destroyed last.
class SmallControls : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_facts.WithoutMsimg32();
        m_facts.SetDisplayBitsPerPixel(32);
        // Row y belongs to frame y / 22, so the 132 rows hold frames 0 to 5; row 43, for example,
        // is frame 1 and row 44 is frame 2.
        HBITMAP h = MakeProbeBitmap(20, 132, [](int, int y) { return ArgbOf(SkinFrame(y / 22)); });
        m_pm.m_skins[O7::eSkinPushButton].FromHBITMAP(h, NULL, false, true);
        ::DeleteObject(h);
        // The frame height must equal the 22 used to build the bitmap. With another value a cut
        // could straddle two colours, and the SkinFrame checks would no longer identify a state.
        m_pm.m_skinMetrics[O7::eSkinPushButton].m_sizeFrame.cy = 22;
    }
    HolderFactsScope m_facts;
    ReadyTheme<CExtPaintManagerOffice2007_R2_LunaBlue> m_pm;
    CWnd m_spin; // the spin window object that asks
};

} // namespace

TEST_F(SmallControls, LiveSpinIsTheSkinnedButtonOfItsStateWithItsArrow)
{
    struct Case
    {
        bool enabled, hover, pushed, hotTrack;
        int frame;
        // COLORREF(-1) stands for the theme's COLOR_BTNTEXT. RGB() leaves the top byte zero, so no
        // real colour can be mistaken for it. Only the row with hover and hotTrack both set
        // expects dark blue.
        COLORREF arrow;
    } cases[] = {
        {true, false, false, false, 0, COLORREF(-1)},  {true, true, false, false, 1, COLORREF(-1)},
        {true, true, false, true, 1, RGB(0, 0, 128)},  {true, true, true, false, 2, COLORREF(-1)},
        {false, false, false, false, 4, COLORREF(-1)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.frame);
        PaintDib dib(30, 30, kPaper);
        m_pm.PaintSpinButton(dib.dc(), CRect(0, 0, 30, 30), true, false, c.enabled, false, true, c.pushed, c.hover,
                             c.hotTrack, &m_spin);
        // Two opposite corners, one pixel in, lie clear of the centred arrow and show that the
        // same frame reaches both ends of the button.
        EXPECT_EQ(SkinFrame(c.frame), dib.Px(1, 1));
        EXPECT_EQ(SkinFrame(c.frame), dib.Px(28, 28));
        if (!c.enabled)
        {
            // Embossed: the light copy, showing only as a blended sliver, and the grey one.
            EXPECT_GT(Count(dib, m_pm.GetColor(COLOR_WINDOW), 64), 0);
            EXPECT_GT(Count(dib, m_pm.GetColor(1017)), 0);
            continue;
        }
        const COLORREF arrow = c.arrow != COLORREF(-1) ? c.arrow : m_pm.GetColor(COLOR_BTNTEXT);
        EXPECT_GT(Count(dib, arrow), 8);
    }
}

TEST_F(SmallControls, ArrowGlyphIsCentredAndPointsItsWay)
{
    // A 20-point "5" is a triangle pointing up: its top row is narrower than its bottom row.
    for (bool up : {true, false})
    {
        PaintDib dib(30, 30, kPaper);
        m_pm.PaintSpinButtonArrow(dib.dc(), CRect(0, 0, 30, 30), up, false, true, false, false, false, NULL);
        const COLORREF ink = m_pm.GetColor(COLOR_BTNTEXT);
        // These start values mean that no ink has been found yet. Rows are scanned downwards, so
        // the first hit fixes top and the last one leaves bottom, while left only falls and right
        // only rises.
        int top = -1, bottom = -1, left = 30, right = -1;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 30; ++x)
                if (dib.Px(x, y) == ink)
                {
                    top = top < 0 ? y : top;
                    bottom = y;
                    left = x < left ? x : left;
                    right = x > right ? x : right;
                }
        // Without ink, left 30 and right -1 would still average to 14 and pass the horizontal
        // check, and width() would be asked for row -1, so the test has to stop here.
        ASSERT_GE(top, 0);
        auto width = [&](int y)
        {
            int n = 0;
            for (int x = 0; x < 30; ++x)
                n += dib.Px(x, y) == ink;
            return n;
        };
        EXPECT_EQ(up, width(top) < width(bottom)) << up;
        EXPECT_LE(abs((left + right) / 2 - 15), 2);
        EXPECT_LE(abs((top + bottom) / 2 - 15), 3);
    }
}

TEST_F(SmallControls, XpAndOffice2003SpinFillsByState)
{
    ReadyTheme<CExtPaintManagerXP> xp;
    ReadyTheme<CExtPaintManagerOffice2003> office;
    // In these rows a button that is not flat has a frame even with drawBorder false, while a flat
    // one has it only when drawBorder and hover are both set.
    struct Case
    {
        CExtPaintManager* pm;
        bool hover, pushed, flat, drawBorder;
        int fillTop, fillBottom, border; // colour ids; border -1: no frame
    } cases[] = {
        {&xp, false, false, false, false, COLOR_BTNFACE, COLOR_BTNFACE, COLOR_BTNSHADOW},
        {&xp, false, false, true, true, 1000, 1000, -1},
        {&xp, true, false, true, true, 1001, 1001, 2004},
        {&xp, true, true, false, false, 2003, 2003, 2004},
        // Gradients unframed, so their end rows show.
        {&office, true, false, true, false, 3021, 3022, -1},
        {&office, false, true, true, false, 3023, 3024, -1},
        {&office, true, true, true, false, 3025, 3026, -1},
        {&office, true, false, true, true, 3021, 3022, 2004},
        {&office, false, false, false, false, COLOR_BTNFACE, COLOR_BTNFACE, COLOR_BTNSHADOW},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.pm->GetRuntimeClass()->m_lpszClassName << " " << c.fillTop);
        PaintDib dib(16, 40, kPaper);
        c.pm->PaintSpinButton(dib.dc(), CRect(0, 0, 16, 40), true, false, true, c.flat, c.drawBorder, c.pushed, c.hover,
                              false, NULL);
        // A framed gradient, such as 3021 to 3022 with border 2004, matches neither branch: the
        // frame hides its end rows and the middle is a blend, so just the border is checked for
        // that row.
        if (c.border < 0)
        {
            EXPECT_EQ(c.pm->GetColor(c.fillTop), dib.Px(2, 0));
            EXPECT_EQ(c.pm->GetColor(c.fillBottom), dib.Px(2, 39));
        }
        else if (c.fillTop == c.fillBottom)
        {
            EXPECT_EQ(c.pm->GetColor(c.fillTop), dib.Px(2, 20));
        }
        if (c.border >= 0)
        {
            EXPECT_EQ(c.pm->GetColor(c.border), dib.Px(0, 20));
            EXPECT_EQ(c.pm->GetColor(c.border), dib.Px(15, 0));
        }
        else
            EXPECT_EQ(c.pm->GetColor(c.fillTop), dib.Px(0, 0));
    }
}

TEST_F(SmallControls, SliderChannelThumbAndTics)
{
    PaintDib channel(60, 6, kPaper);
    EXPECT_TRUE(m_pm.PaintSliderChannel(channel.dc(), CRect(0, 0, 60, 6), true, false, NULL));
    EXPECT_EQ(m_pm.GetColor(1000), channel.Px(30, 3));
    EXPECT_EQ(m_pm.GetColor(1009), channel.Px(0, 3));
    EXPECT_EQ(m_pm.GetColor(1009), channel.Px(59, 5));

    PaintDib thumb(12, 22, kPaper);
    EXPECT_TRUE(
        m_pm.PaintSliderThumb(thumb.dc(), CRect(0, 0, 12, 22), true, false, false, true, true, false, true, &m_spin));
    EXPECT_EQ(SkinFrame(2), thumb.Px(6, 11));

    // High contrast: the XP push-button drawing (a pressed hovered face, not the skin).
    ForcedHighContrast<CExtPaintManagerOffice2007_R2_LunaBlue> contrast;
    // The contrast look gets the same skin, so the plain face below is a choice made for high
    // contrast and not the result of having no skin to draw.
    contrast.m_skins[O7::eSkinPushButton].AssignFromOther(m_pm.m_skins[O7::eSkinPushButton]);
    PaintDib plain(12, 22, kPaper);
    EXPECT_TRUE(contrast.PaintSliderThumb(plain.dc(), CRect(0, 0, 12, 22), true, false, false, true, false, false,
                                          false, &m_spin));
    EXPECT_EQ(contrast.GetColor(COLOR_BTNFACE), plain.Px(6, 11));

    // Both pointers are cast to the base type because a braced list in a range-for needs one
    // element type.
    for (CExtPaintManager* pm : {(CExtPaintManager*)&m_pm, (CExtPaintManager*)&contrast})
        EXPECT_FALSE(pm->PaintSliderTics(thumb.dc(), CRect(0, 0, 12, 22), true, false, false, NULL));
}

TEST_F(SmallControls, DurationButtonsAreSpinButtonsWithoutBorder)
{
    ReadyTheme<CExtPaintManagerXP> xp;
    PaintDib drop(15, 20, kPaper), spin(15, 20, kPaper);
    xp.PaintDurationWndDropButton(drop.dc(), CRect(0, 0, 15, 20), true, false, false, NULL);
    // Flat, drawBorder, pushed, hover and hotTrack are all false here. In the XP table above, the
    // same flat and drawBorder pair comes with a COLOR_BTNSHADOW frame.
    xp.PaintSpinButton(spin.dc(), CRect(0, 0, 15, 20), false, false, true, false, false, false, false, false, NULL);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 15; ++x)
            ASSERT_EQ(spin.Px(x, y), drop.Px(x, y)) << x << "," << y;
}

TEST(SmallControlMetrics, TablesPerLookAndContrast)
{
    ReadyTheme<CExtPaintManager> base;
    ReadyTheme<CExtPaintManagerOffice2003> office;
    ReadyTheme<CExtPaintManagerOffice2007_R2_LunaBlue> live;
    // Same class as live, so the difference between the two rows, 24 against 27 for the caption
    // for example, comes from the contrast setting alone. High contrast falls back to the base
    // look's numbers.
    ForcedHighContrast<CExtPaintManagerOffice2007_R2_LunaBlue> contrast;
    struct Case
    {
        CExtPaintManager* pm;
        int spacing, caption, item, paneCaption, splitter;
    } cases[] = {{&base, 6, 24, 19, 19, 6},
                 {&office, 6, 24, 19, 19, 6},
                 {&live, 8, 27, 20, 20, 8},
                 {&contrast, 6, 24, 19, 19, 6}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pm->GetRuntimeClass()->m_lpszClassName);
        EXPECT_EQ(c.spacing, c.pm->GetPageNavigatorSpacing());
        EXPECT_EQ(c.caption, c.pm->GetPageNavigatorCaptionHeight());
        EXPECT_EQ(c.item, c.pm->GetPageNavigatorItemHeight());
        EXPECT_EQ(c.paneCaption, c.pm->GetPageNavigatorPaneCaptionHeight());
        EXPECT_EQ(c.splitter, c.pm->GetPageNavigatorSplitterHeight());
        EXPECT_EQ(15, c.pm->GetDurationWndSpinButtonWidth());
        EXPECT_EQ(15, c.pm->GetDurationWndDropButtonWidth());
        RECT m = {};
        // The result is wrapped in CRect because a plain RECT has no operator== for EXPECT_EQ to
        // use.
        EXPECT_EQ(CRect(1, 1, 1, 1), CRect(c.pm->GetDurationWndMargins(m)));
        EXPECT_EQ(CRect(1, 1, 1, 1), CRect(c.pm->GetDurationWndButtonMargins(m)));
    }
    struct Margins
    {
        bool right, left, scroll;
        // Values run left, top, right, bottom. Top and bottom stay 3; a right button sets right to
        // 3, a left button sets left to 3, and scroll adds 2 on the opposite side. With both
        // buttons the right one decides, so the last row equals the one for right and scroll.
        RECT expected;
    } margins[] = {{false, false, false, {0, 3, 0, 3}}, {true, false, false, {0, 3, 3, 3}},
                   {true, false, true, {2, 3, 3, 3}},   {false, true, false, {3, 3, 0, 3}},
                   {false, true, true, {3, 3, 2, 3}},   {true, true, true, {2, 3, 3, 3}}};
    for (const Margins& c : margins)
        EXPECT_EQ(CRect(c.expected), CRect(live.GetSpinButtonMargins(c.right, c.left, c.scroll)))
            << c.right << c.left << c.scroll;
}
