// Status bar, size grip and group box in the live look: the background skin
// chosen by the last pane's kind with the other kind's panes overdrawn,
// separators centred in wider gaps, pane text and icon rules, the grip by
// bitmap, by dots and by lines, and the group box frame and caption.
#include "PaintTestHarness.h"

#include <afxext.h>

#include <vector>

#include "toolbars/ExtStatusControlBar.h"

namespace
{

typedef CExtPaintManagerOffice2007_Impl O7;
const COLORREF kPaper = RGB(1, 2, 3);
const COLORREF kMessage = RGB(200, 10, 10), kIndicator = RGB(10, 200, 10), kSeparator = RGB(10, 10, 200);

// Fills one skin slot with a single flat colour, so a pixel read back from a painted bar names the
// skin it came from.
void LoadSolid(CExtBitmap& bmp, int width, int height, COLORREF color)
{
    HBITMAP h = MakeProbeBitmap(width, height, [color](int, int) { return ArgbOf(color); });
    bmp.FromHBITMAP(h, NULL, false, true);
    ::DeleteObject(h);
}

class StatusBar : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_facts.WithoutMsimg32();
        m_facts.SetDisplayBitsPerPixel(32);
        LoadSolid(m_pm.m_skins[O7::eSkinStatusMessagePane], 27, 22, kMessage);
        LoadSolid(m_pm.m_skins[O7::eSkinStatusIndicatorPane], 27, 22, kIndicator);
        // Three pixels wide, a width the centring numbers in the separator test depend on.
        LoadSolid(m_pm.m_skins[O7::eSkinStatusSeparator], 3, 22, kSeparator);
    }
    void TearDown() override
    {
        // Tests that skip MakeBar never create the windows, hence the handle checks. The bar goes
        // first because it is a child of the frame and would otherwise be destroyed along with it.
        if (m_bar.GetSafeHwnd() != NULL)
            m_bar.DestroyWindow();
        if (m_frame.GetSafeHwnd() != NULL)
            m_frame.DestroyWindow();
    }
    // A real status bar with panes of the given widths (pane ids 1, 2, ...).
    void MakeBar(const std::vector<int>& widths)
    {
        ASSERT_TRUE(m_frame.CreateEx(0, _T("STATIC"), _T("frame"), WS_POPUP, CRect(0, 0, 400, 100), NULL, 0));
        ASSERT_TRUE(m_bar.Create(&m_frame));
        std::vector<UINT> ids;
        for (size_t i = 0; i < widths.size(); ++i)
            ids.push_back(UINT(i + 1));
        ASSERT_TRUE(m_bar.SetIndicators(ids.data(), (int)ids.size()));
        // MFC makes the first indicator stretchy by default. Giving each pane SBPS_NORMAL and its
        // own width keeps the pane positions independent of the width of the bar.
        for (size_t i = 0; i < widths.size(); ++i)
            m_bar.SetPaneInfo((int)i, ids[i], SBPS_NORMAL, widths[i]);
        m_bar.MoveWindow(0, 0, 400, 22);
    }
    // Pane kinds through the bar's extended pane data.
    void SetKinds(const std::vector<int>& kinds)
    {
        for (size_t i = 0; i < kinds.size(); ++i)
        {
            CExtStatusControlBar::_ED_ ed;
            ed.m_nKind = kinds[i];
            // The key must be the pane id given in MakeBar, index + 1, and not the index. Setting
            // the same keys again replaces the earlier entries, so one bar serves all the rows of
            // a test.
            m_bar.m_mapExtData.SetAt(UINT(i + 1), ed);
        }
    }
    RECT Pane(int i)
    {
        RECT r = {};
        m_bar.GetItemRect(i, &r);
        return r;
    }

    HolderFactsScope m_facts;
    ReadyTheme<CExtPaintManagerOffice2007_R2_LunaBlue> m_pm;
    CWnd m_frame;
    CExtStatusControlBar m_bar;
};

} // namespace

TEST_F(StatusBar, TheLastPaneKindChoosesTheBackgroundAndTheOtherKindIsOverdrawn)
{
    MakeBar({100, 60, 60});
    struct Case
    {
        // Kind 1 is painted with the message skin and kind 2 with the indicator skin. For {1, 2,
        // 2} the last pane makes the whole bar indicator, and pane 0 is then overdrawn as message.
        std::vector<int> kinds;
        COLORREF back, pane0, pane1;
    } cases[] = {
        {{1, 2, 2}, kIndicator, kMessage, kIndicator},
        {{2, 2, 1}, kMessage, kIndicator, kIndicator},
        {{1, 1, 1}, kMessage, kMessage, kMessage},
    };
    for (const Case& c : cases)
    {
        SetKinds(c.kinds);
        PaintDib dib(400, 22, kPaper);
        EXPECT_TRUE(m_pm.PaintStatusBarBackground(dib.dc(), CRect(0, 0, 400, 22), &m_bar));
        const RECT p0 = Pane(0), p1 = Pane(1);
        EXPECT_EQ(c.pane0, dib.Px((p0.left + p0.right) / 2, 11)) << c.kinds[0];
        EXPECT_EQ(c.pane1, dib.Px((p1.left + p1.right) / 2, 11)) << c.kinds[0];
        // The panes take 100 + 60 + 60 pixels plus their borders, so x = 399 is past the last one
        // and shows the background alone.
        EXPECT_EQ(c.back, dib.Px(399, 11)) << c.kinds[0];
    }
}

TEST_F(StatusBar, ABarWithoutPanesTakesTheIndicatorSkinAndMissingSkinsAnswerFalse)
{
    PaintDib dib(100, 22, kPaper);
    EXPECT_TRUE(m_pm.PaintStatusBarBackground(dib.dc(), CRect(0, 0, 100, 22), NULL));
    EXPECT_EQ(kIndicator, dib.Px(50, 11));

    // An empty message skin refuses the bar even though a bar without panes would show the
    // indicator skin alone. The theme has to find this out before it paints, since the whole area
    // must stay untouched.
    m_pm.m_skins[O7::eSkinStatusMessagePane].Empty();
    PaintDib none(100, 22, kPaper);
    EXPECT_FALSE(m_pm.PaintStatusBarBackground(none.dc(), CRect(0, 0, 100, 22), NULL));
    EXPECT_EQ(0, ChangedPixelsIn(none, CRect(0, 0, 100, 22), kPaper));

    ForcedHighContrast<CExtPaintManagerOffice2007_R2_LunaBlue> contrast;
    EXPECT_FALSE(contrast.IsStatusBarThemed(NULL));
    EXPECT_FALSE(contrast.PaintStatusBarBackground(none.dc(), CRect(0, 0, 100, 22), NULL));
    // The message skin is still empty at this point, so being themed doesn't depend on that skin
    // being loaded.
    EXPECT_TRUE(m_pm.IsStatusBarThemed(NULL));
    ReadyTheme<CExtPaintManagerOffice2003> office;
    EXPECT_FALSE(office.IsStatusBarThemed(NULL));
}

TEST_F(StatusBar, SeparatorsAreCentredInWiderGaps)
{
    struct Case
    {
        // The separator is 3 wide and starts at right + (gap - 3) / 2, rounded down: a gap of 3
        // gives 50, a gap of 10 gives 50 + 3 = 53 and a gap of 7 gives 50 + 2 = 52.
        int right, nextLeft, from;
    } cases[] = {{50, 53, 50}, {50, 60, 53}, {50, 57, 52}};
    for (const Case& c : cases)
    {
        PaintDib dib(100, 22, kPaper);
        EXPECT_TRUE(
            m_pm.PaintStatusBarSeparator(dib.dc(), 0, CRect(0, 0, c.right, 22), CRect(c.nextLeft, 0, 99, 22), NULL));
        EXPECT_EQ(kPaper, dib.Px(c.from - 1, 11)) << c.nextLeft;
        for (int x = c.from; x < c.from + 3; ++x)
            EXPECT_EQ(kSeparator, dib.Px(x, 11)) << c.nextLeft << " x " << x;
        EXPECT_EQ(kPaper, dib.Px(c.from + 3, 11)) << c.nextLeft;
    }
}

TEST_F(StatusBar, PaneTextTakesTheThemeColoursAndDisabledPanesMayShowOnlyTheIcon)
{
    // A shared system icon must not be destroyed by its user, so the test has no matching
    // DestroyIcon.
    HICON icon = (HICON)::LoadImage(NULL, IDI_APPLICATION, IMAGE_ICON, 16, 16, LR_SHARED);
    ASSERT_TRUE(icon != NULL);
    struct Case
    {
        UINT style;
        const wchar_t* text;
        bool hide;
        COLORREF color; // -1: nothing written
    } cases[] = {
        {SBPS_NORMAL, L"Ready", false, RGB(0, 0, 0)},
        {SBPS_DISABLED, L"Ready", false, RGB(128, 128, 128)},
        {SBPS_DISABLED, L"Ready", true, COLORREF(-1)},
        {SBPS_DISABLED, L"", false, COLORREF(-1)},
    };
    for (const Case& c : cases)
    {
        // The option is set or cleared for each row; otherwise the hide bit of the third row would
        // still be on in the fourth. The casts undo the promotion to int.
        m_bar.m_nOptions = c.hide ? BYTE(m_bar.m_nOptions | CExtStatusControlBar::kOptHideDisabledText)
                                  : BYTE(m_bar.m_nOptions & ~CExtStatusControlBar::kOptHideDisabledText);
        PaintDib dib(120, 22, kPaper);
        EXPECT_TRUE(m_pm.PaintStatusBarPaneText(dib.dc(), 0, CRect(0, 0, 120, 22), c.style, icon, c.text,
                                                DT_SINGLELINE | DT_VCENTER | DT_LEFT, COLORREF(-1), &m_bar));
        // The icon sits one pixel in, centred vertically; the text starts one pixel right of it.
        EXPECT_GT(ChangedPixelsIn(dib, CRect(1, 3, 17, 19), kPaper), 0);
        // The 16-pixel icon ends at column 16 and column 17 is the gap, so anything changed from
        // column 18 on is text.
        int written = 0;
        for (int y = 0; y < 22; ++y)
            for (int x = 18; x < 120; ++x)
                written += dib.Px(x, y) != kPaper;
        if (c.color == COLORREF(-1))
            EXPECT_EQ(0, written) << c.style << " " << c.hide;
        else
        {
            // One pixel of the exact colour is enough, as smoothed glyph edges blend with the
            // paper.
            int exact = 0;
            for (int y = 0; y < 22; ++y)
                for (int x = 18; x < 120; ++x)
                    exact += dib.Px(x, y) == c.color;
            EXPECT_GT(exact, 0) << c.style;
        }
    }
}

TEST(SizeGrip, Office2003DotsStandInSixPairsFromTheCorner)
{
    HolderFactsScope facts;
    facts.SetDisplayBitsPerPixel(32);
    ReadyTheme<CExtPaintManagerOffice2003> pm;
    PaintDib dib(16, 16, kPaper);
    pm.PaintResizingGripper(dib.dc(), CRect(0, 0, 16, 16), NULL);
    const COLORREF shadow = pm.GetColor(3002), dot = pm.GetColor(3003);
    // Dot squares' top-left corners: x 13 (three), 9 (two), 5 (one), rising from y 13 by 4.
    const POINT dots[] = {{13, 13}, {13, 9}, {13, 5}, {9, 13}, {9, 9}, {5, 13}};
    for (const POINT& d : dots)
    {
        EXPECT_EQ(dot, dib.Px(d.x, d.y)) << d.x << "," << d.y;
        EXPECT_EQ(dot, dib.Px(d.x + 1, d.y + 1)) << d.x << "," << d.y;
        EXPECT_EQ(shadow, dib.Px(d.x + 2, d.y + 2)) << d.x << "," << d.y;
        EXPECT_EQ(shadow, dib.Px(d.x + 2, d.y + 1)) << d.x << "," << d.y;
    }
    // Each dot is a 2 by 2 square over a 2 by 2 shadow set one pixel down and right. They share
    // one pixel, so a dot changes 4 + 4 - 1 = 7 pixels, and a total of 42 shows that nothing else
    // is drawn.
    EXPECT_EQ(6 * 7, ChangedPixelsIn(dib, CRect(0, 0, 16, 16), kPaper));
}

TEST(SizeGrip, LiveLookDrawsItsBitmapThenDotsThenLines)
{
    HolderFactsScope facts;
    facts.WithoutMsimg32();
    facts.SetDisplayBitsPerPixel(32);
    ReadyTheme<CExtPaintManagerOffice2007_R2_LunaBlue> pm;
    LoadSolid(pm.m_skins[O7::eSkinMenuResizeGripper], 11, 11, kMessage);
    PaintDib bitmap(20, 20, kPaper);
    pm.PaintResizingGripper(bitmap.dc(), CRect(0, 0, 20, 20), NULL);
    // The bitmap sits unscaled in the bottom right corner: 20 - 11 = 9 is its first row and
    // column, and x = 8 is still paper.
    EXPECT_EQ(kMessage, bitmap.Px(9, 9));
    EXPECT_EQ(kMessage, bitmap.Px(19, 19));
    EXPECT_EQ(kPaper, bitmap.Px(8, 19));
    EXPECT_EQ(11 * 11, ChangedPixelsIn(bitmap, CRect(0, 0, 20, 20), kPaper));

    pm.m_skins[O7::eSkinMenuResizeGripper].Empty();
    PaintDib dots(20, 20, kPaper);
    pm.PaintResizingGripper(dots.dc(), CRect(0, 0, 20, 20), NULL);
    // The corner dot starts 3 pixels from the edge: at 16 - 3 = 13 in the Office 2003 test and at
    // 20 - 3 = 17 here.
    EXPECT_EQ(pm.GetColor(3003), dots.Px(17, 17));

    // The bitmap skin stays empty, so only the colour depth differs from the step that drew dots.
    facts.SetDisplayBitsPerPixel(8);
    PaintDib lines(20, 20, kPaper);
    pm.PaintResizingGripper(lines.dc(), CRect(0, 0, 20, 20), NULL);
    // The base look's first dark line starts at (R - 2, B - 1).
    EXPECT_EQ(pm.GetColor(COLOR_BTNSHADOW), lines.Px(18, 19));
}

TEST(GroupBox, LiveFrameIsARoundedRectangleInTheGivenOrThemeColour)
{
    ReadyTheme<CExtPaintManagerOffice2007_R2_LunaBlue> pm;
    for (COLORREF given : {RGB(200, 0, 0), COLORREF(-1)})
    {
        const COLORREF expected = given != COLORREF(-1) ? given : pm.GetColor(1032);
        PaintDib dib(60, 40, kPaper);
        EXPECT_TRUE(pm.PaintGroupBoxFrame(dib.dc(), CRect(0, 0, 60, 40), given, NULL));
        // Untouched corners next to coloured edge middles are what tell a rounded frame from a
        // square one.
        EXPECT_EQ(kPaper, dib.Px(0, 0));
        EXPECT_EQ(kPaper, dib.Px(59, 39));
        EXPECT_EQ(expected, dib.Px(30, 0));
        EXPECT_EQ(expected, dib.Px(0, 20));
        EXPECT_EQ(expected, dib.Px(59, 20));
        EXPECT_EQ(expected, dib.Px(30, 39));
        EXPECT_EQ(kPaper, dib.Px(30, 20)); // hollow
    }
}

TEST(GroupBox, BaseFrameIsAnEtchedLineAndCaptionsTakeTheStateColour)
{
    ReadyTheme<CExtPaintManager> pm;
    PaintDib dib(60, 40, kPaper);
    EXPECT_TRUE(pm.PaintGroupBoxFrame(dib.dc(), CRect(0, 0, 60, 40), COLORREF(-1), NULL));
    // The dark rectangle covers rows 0 to 38 and the light one rows 1 to 39, one pixel lower, so
    // at the bottom the light line lies outside the dark one.
    EXPECT_EQ(pm.GetColor(1032), dib.Px(30, 0));
    EXPECT_EQ(pm.GetColor(COLOR_WINDOW), dib.Px(30, 1));
    EXPECT_EQ(pm.GetColor(COLOR_WINDOW), dib.Px(30, 39));
    EXPECT_EQ(pm.GetColor(1032), dib.Px(30, 38));

    for (bool enabled : {true, false})
    {
        PaintDib text(80, 20, kPaper);
        // The mode is read before the call because the caption has to hand the DC back with the
        // background mode it came with, even if drawing the text changes it.
        const int mode = text.dc().GetBkMode();
        EXPECT_TRUE(pm.PaintGroupBoxCaption(text.dc(), L"Group", COLORREF(-1), NULL, DT_SINGLELINE | DT_LEFT, enabled,
                                            CRect(0, 0, 80, 20), NULL));
        const COLORREF expected = enabled ? pm.GetColor(COLOR_BTNTEXT) : pm.GetColor(1017);
        int exact = 0;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 80; ++x)
                exact += text.Px(x, y) == expected;
        EXPECT_GT(exact, 0) << enabled;
        EXPECT_EQ(mode, text.dc().GetBkMode());
    }
}
