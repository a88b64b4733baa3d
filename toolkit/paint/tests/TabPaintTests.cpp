// Tab strips in the live look: the skin image per item state in all four
// orientations, the trailing separator, vertical captions with their
// ampersands dropped, the client-area band, borders and the layout answers.
#include "PaintPartsFixture.h"

#include "bars/ExtDynamicControlBar.h"
#include "paint/PaintSubjectQueries.h"
#include "ribbon/ExtRibbonButtons.h"

#include <vector>

namespace
{

// Supplies the tab facts from plain fields and is the installed query object for as long as it
// lives.
class TabQueries : public CExtPaintSubjectQueries
{
public:
    // No window is created for it; its address is what identifies the tab window in IsTabWnd.
    CWnd tab;
    LONG hover = -1, pushed = -1;
    DWORD style = 0;
    // m_old is the last member, so this object is installed only after the other fields have their
    // initial values.
    TabQueries() : m_old(ExtSetPaintSubjectQueries(this)) {}
    ~TabQueries() override { ExtSetPaintSubjectQueries(m_old); }
    CObject* GetTabWndObject(CExtTabWnd*) override { return &tab; }
    bool IsTabWnd(CObject* o) override { return o == &tab; }
    // Valid items are 0 to 3; the hover and pushed default of -1 therefore names no item.
    bool HasTabItem(CObject*, LONG index) override { return index >= 0 && index < 4; }
    LONG GetTabHoverIndex(CObject*) override { return hover; }
    LONG GetTabPushedIndex(CObject*) override { return pushed; }
    DWORD GetTabWndStyle(CObject*) override { return style; }
    // With disabledIndex at -1 no valid index matches, so the items are enabled.
    bool IsTabItemEnabled(CObject*, LONG index) override { return index != disabledIndex; }
    // The coloured bar is handed out only on request; otherwise the items have no associated
    // object and keep the look's own colours.
    CObject* GetTabItemAssociatedObject(CObject*, LONG) override { return forceColours ? &bar : nullptr; }
    // A dynamic bar (no window needed) that asks for its own tab colours.
    struct ColouredBar : CExtDynamicControlBar
    {
        ColouredBar()
        {
            m_clrTabText = RGB(255, 255, 0);
            m_clrTabBack = RGB(200, 0, 0);
        }
        // The assignment is also the return value, so the out parameter and the result are both
        // true.
        bool GetTabColors(bool& bUse) const override { return bUse = true; }
    } bar;
    LONG disabledIndex = -1;
    bool forceColours = false;

private:
    CExtPaintSubjectQueries* m_old;
};

// A ribbon tab button whose states the test sets.
class TabButton : public CExtRibbonButtonTabPage
{
public:
    bool hover = false, pressed = false, disabled = false, current = false;
    BYTE intensity = 255;
    bool IsHover() const override { return hover; }
    bool IsPressed() const override { return pressed; }
    bool IsDisabled() const override { return disabled; }
    bool IsSelectedTab() const override { return current; }
    BYTE GetSeparatorIntensity() const override { return intensity; }
};

// Probe art: frame f, centre part of a nine-part image.
COLORREF ProbeCentre(int frame)
{
    // The frame is coded in red in steps of 20 and the part in green in steps of 24, with the
    // centre being part 4. Frame 3 gives RGB(76, 112, 200). Blue stays at 200, so no probe colour
    // can be mistaken for black paper.
    return RGB(16 + 20 * frame, 16 + 24 * 4, 200);
}

class Tabs : public ::testing::Test
{
protected:
    // Orientation 0 is top, 1 bottom, 2 left and 3 right. Without a source the item belongs to the
    // faked tab window.
    void PaintItem(PaintDib& dib, const RECT& item, int orientation, bool selected, LONG index = 1,
                   const wchar_t* caption = L"", CObject* source = NULL)
    {
        const bool horizontal = orientation <= 1, topOrLeft = orientation == 0 || orientation == 2;
        CFont* font = &m_pm.m_fontNormal;
        // The caller of PaintTabItem supplies the text size, so the caption is measured with the
        // same font that is passed on for drawing.
        const RECT measured =
            CExtPaintManager::MeasureTextRect(dib.dc(), (HFONT)font->GetSafeHandle(), caption, DT_SINGLELINE);
        const SIZE text = {measured.right - measured.left, measured.bottom - measured.top};
        m_pm.PaintTabItem(dib.dc(), RECT{0, 0, 300, 300}, topOrLeft, horizontal, selected, false, false, false, false,
                          item, text, font, caption, NULL, source != NULL ? source : &m_q.tab, index, COLORREF(-1),
                          COLORREF(-1), COLORREF(-1), COLORREF(-1), COLORREF(-1));
    }
    // Counts over the whole picture because the place of single glyph pixels depends on the font;
    // tests ask for more than 10 or for exactly none.
    int CountNear(PaintDib& dib, COLORREF c)
    {
        int n = 0;
        for (int y = 0; y < dib.height(); ++y)
            for (int x = 0; x < dib.width(); ++x)
                n += Near(dib.Px(x, y), c, 24);
        return n;
    }
    // Members are destroyed in reverse order, so the paint manager goes first, while the queries
    // are still installed.
    HolderFactsScope m_facts;
    TabQueries m_q;
    LunaBlue m_pm;
};

TEST_F(Tabs, ItemSkinRowFollowsSelectionHoverAndPressInEveryOrientation)
{
    // The painted item is number 1, so hover or pushed set to 1 means this item. A selected item
    // that is pressed goes back to row 3, the one it has without hover, whereas an unselected one
    // has its own row 2.
    const struct
    {
        bool selected;
        LONG hover, pushed;
        int row; // -1: no image
    } states[] = {{false, -1, -1, -1}, {false, 1, -1, 1}, {false, 1, 1, 2},
                  {true, -1, -1, 3},   {true, 1, -1, 4},  {true, 1, 1, 3}};
    const RECT items[4] = {{10, 10, 90, 34}, {10, 10, 90, 34}, {10, 10, 34, 90}, {10, 10, 34, 90}};
    for (int orientation = 0; orientation < 4; ++orientation)
        for (const auto& s : states)
        {
            m_q.hover = s.hover;
            m_q.pushed = s.pushed;
            PaintDib dib(100, 100, RGB(0, 0, 0));
            PaintItem(dib, items[orientation], orientation, s.selected);
            // One point serves the four orientations: the items are 24 pixels thick starting at
            // 10, so 22 is the middle across the strip, and 12 pixels along it is still in the
            // centre part.
            const COLORREF centre = dib.Px(22, 22);
            EXPECT_EQ(s.row < 0 ? RGB(0, 0, 0) : ProbeCentre(s.row), centre)
                << "orientation " << orientation << " row " << s.row;
        }
}

TEST_F(Tabs, CaptionColoursForNormalAndDisabledItems)
{
    // An unselected item without hover gets no image, so the caption stands on plain white and its
    // colour can be counted.
    PaintDib dib(120, 40, RGB(255, 255, 255));
    PaintItem(dib, RECT{0, 0, 120, 30}, 0, false, 1, L"Statistics");
    EXPECT_GT(CountNear(dib, m_pm.m_clrTabText[0]), 10);
    m_q.disabledIndex = 1;
    // Without a fresh background the caption painted before would still be counted.
    dib.Fill(RGB(255, 255, 255));
    PaintItem(dib, RECT{0, 0, 120, 30}, 0, false, 1, L"Statistics");
    EXPECT_EQ(0, CountNear(dib, m_pm.m_clrTabText[0]));
    EXPECT_GT(CountNear(dib, m_pm.GetColor(1017)), 10);
}

TEST_F(Tabs, ADynamicBarsColoursTintTheSelectedImage)
{
    m_q.forceColours = true;
    PaintDib dib(100, 40, RGB(0, 0, 0));
    // Passed as unselected and without hover, a state that otherwise paints no image. The bar's
    // own colours alone bring in the selected image.
    PaintItem(dib, RECT{10, 10, 90, 34}, 0, false);
    const COLORREF centre = dib.Px(22, 22);
    // The three checks belong together: not the untinted frame 3, more red than blue, and not bare
    // paper. Untinted probe art would fail the second, as frame 3 has red 76 against blue 200.
    EXPECT_NE(ProbeCentre(3), centre);
    EXPECT_GT(GetRValue(centre), GetBValue(centre)); // the red tint, not the blue probe
    EXPECT_NE(RGB(0, 0, 0), centre);
}

TEST_F(Tabs, HighContrastAndForeignSourcesOutlineSelectedItemsInXpAndBaseColours)
{
    HighContrastLunaBlue contrast;
    const struct
    {
        CExtPaintManager* pm;
        CObject* source;
        // Colour id of the expected fill: 2000 for the high contrast manager with a tab window,
        // the button face for the ordinary manager with no source at all.
        int background;
    } cases[] = {{&contrast, &m_q.tab, 2000}, {&m_pm, NULL, COLOR_BTNFACE}};
    for (const auto& c : cases)
    {
        PaintDib dib(100, 40, RGB(1, 2, 3));
        const SIZE text = {0, 0};
        c.pm->PaintTabItem(dib.dc(), RECT{0, 0, 100, 40}, true, true, true, false, false, false, false,
                           RECT{10, 10, 90, 30}, text, NULL, L"", NULL, c.source, 1, COLORREF(-1), COLORREF(-1),
                           COLORREF(-1), COLORREF(-1), COLORREF(-1));
        // Top strip: the light pen left and top, the dark pen right, the fill reaching one pixel into the page.
        EXPECT_EQ(c.pm->GetColor(COLOR_BTNHIGHLIGHT), dib.Px(9, 20)) << c.background;
        // The item spans columns 10 to 89 and rows 10 to 29. The left pen runs at column 9, just
        // outside it, the right pen at column 89, and row 30 is the first one below the item.
        EXPECT_EQ(c.pm->GetColor(COLOR_BTNHIGHLIGHT), dib.Px(50, 10)) << c.background;
        EXPECT_EQ(c.pm->GetColor(COLOR_3DDKSHADOW), dib.Px(89, 20)) << c.background;
        EXPECT_EQ(c.pm->GetColor(c.background), dib.Px(50, 30)) << c.background;
    }
}

TEST_F(Tabs, BarButtonsShowTheirOwnHoverPressAndDisabledStates)
{
    const struct
    {
        bool selected, hover, pressed;
        int row; // -1: no image
    } states[] = {{false, false, false, -1},
                  {false, true, false, 1},
                  {false, true, true, 2},
                  {true, false, false, 3},
                  {true, true, false, 4}};
    TabButton button;
    for (const auto& s : states)
    {
        // TabQueries keeps hover and pushed at -1 throughout, so an image for rows 1, 2 or 4 can
        // come only from the button.
        button.hover = s.hover;
        button.pressed = s.pressed;
        PaintDib dib(100, 40, RGB(0, 0, 0));
        PaintItem(dib, RECT{10, 10, 90, 34}, 0, s.selected, 1, L"", &button);
        EXPECT_EQ(s.row < 0 ? RGB(0, 0, 0) : ProbeCentre(s.row), dib.Px(22, 22)) << "row " << s.row;
    }
    // The last state leaves hover set, which would bring an image in under the caption and disturb
    // the colour count.
    button.hover = button.pressed = false;
    // disabledIndex is still -1, so the disabled text colour follows from the button's own answer.
    button.disabled = true;
    PaintDib dib(120, 40, RGB(255, 255, 255));
    PaintItem(dib, RECT{0, 0, 120, 30}, 0, false, 1, L"Statistics", &button);
    EXPECT_EQ(0, CountNear(dib, m_pm.m_clrTabText[0]));
    EXPECT_GT(CountNear(dib, m_pm.GetColor(1017)), 10);
}

TEST_F(Tabs, TheCurrentRibbonPageTakesTheRibbonTabImageOrElseTheHoverImage)
{
    TabButton button;
    button.current = true;
    // The item image is not used while the ribbon's own image is there.
    m_pm.m_skins[CExtPaintManagerOffice2007_Impl::eSkinTabItem].Empty();
    PaintDib dib(100, 40, RGB(0, 0, 0));
    PaintItem(dib, RECT{10, 10, 90, 34}, 0, true, 1, L"", &button);
    EXPECT_EQ(ProbeCentre(3), dib.Px(22, 22));

    // A second manager is needed because m_pm has already lost its item image, the one this
    // fallback uses. PaintItem draws with m_pm, so PaintTabItem is called directly below.
    LunaBlue withoutRibbonImage;
    withoutRibbonImage.m_skins[CExtPaintManagerOffice2007_Impl::eSkinTabRibbonItem].Empty();
    dib.Fill(RGB(0, 0, 0));
    const SIZE none = {0, 0};
    withoutRibbonImage.PaintTabItem(dib.dc(), RECT{0, 0, 100, 40}, true, true, true, false, false, false, false,
                                    RECT{10, 10, 90, 34}, none, NULL, L"", NULL, &button, 1, COLORREF(-1), COLORREF(-1),
                                    COLORREF(-1), COLORREF(-1), COLORREF(-1));
    // Frame 1 is the hover row, although the button reports no hover and the item is selected.
    EXPECT_EQ(ProbeCentre(1), dib.Px(22, 22));
}

TEST_F(Tabs, ARibbonTabsSeparatorShowsAsStronglyAsTheRibbonAsks)
{
    TabButton button;
    // The item is unselected and not hovered, so the separator stands on black paper. Intensity 0
    // must leave the paper as it is, and 255 must give the full colour of frame 0.
    const struct
    {
        BYTE intensity;
        COLORREF separator;
    } cases[] = {{0, RGB(0, 0, 0)}, {255, ProbeCentre(0)}};
    for (const auto& c : cases)
    {
        button.intensity = c.intensity;
        PaintDib dib(100, 40, RGB(0, 0, 0));
        PaintItem(dib, RECT{10, 10, 90, 34}, 0, false, 1, L"", &button);
        EXPECT_EQ(c.separator, dib.Px(89, 21)) << int(c.intensity);
    }
}

TEST_F(Tabs, OnlyTabWindowsEndALongCaptionInAnEllipsis)
{
    TabButton button;
    // Paints the same caption once for the tab window and once for the button and compares every
    // pixel. The button's default separator intensity of 255 keeps the separator from making a
    // difference.
    auto same = [&](const wchar_t* caption, const RECT& item)
    {
        PaintDib onTab(120, 40, RGB(255, 255, 255)), onButton(120, 40, RGB(255, 255, 255));
        PaintItem(onTab, item, 0, false, 1, caption);
        PaintItem(onButton, item, 0, false, 1, caption, &button);
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 120; ++x)
                if (onTab.Px(x, y) != onButton.Px(x, y))
                    return false;
        return true;
    };
    // The short caption shows that the two sources otherwise paint alike, so the difference in the
    // 60 pixel item comes from the caption that does not fit.
    EXPECT_TRUE(same(L"Trips", RECT{0, 0, 120, 30}));
    EXPECT_FALSE(same(L"Statistics of every trip", RECT{0, 0, 60, 30}));
}

TEST_F(Tabs, SeparatorSitsAtTheTrailingEdge)
{
    PaintDib dib(100, 100, RGB(0, 0, 0));
    PaintItem(dib, RECT{10, 10, 90, 34}, 0, false);
    // The item's last column is 89. Column 88 must be untouched, so the separator is one pixel
    // wide.
    EXPECT_EQ(ProbeCentre(0), dib.Px(89, 21));
    EXPECT_EQ(RGB(0, 0, 0), dib.Px(88, 21));
    EXPECT_EQ(RGB(0, 0, 0), dib.Px(89, 33)); // a top strip's separator ends a pixel short
    dib.Fill(RGB(0, 0, 0));
    // On a left strip the trailing edge is the bottom one, so the separator lies in row 89 and is
    // crossed at column 21.
    PaintItem(dib, RECT{10, 10, 34, 90}, 2, false);
    EXPECT_EQ(ProbeCentre(0), dib.Px(21, 89));
    EXPECT_EQ(RGB(0, 0, 0), dib.Px(21, 88));
}

TEST_F(Tabs, VerticalCaptionsDropEveryAmpersandAndUnderlineAfterTheFirst)
{
    // Paints one vertical caption and copies the pixels out row by row, so pictures can be
    // compared after their bitmaps are gone. Each picture is 30 by 100, so an index valid in one
    // is valid in the other.
    struct Picture
    {
        std::vector<COLORREF> px;
        explicit Picture(LPCTSTR caption)
        {
            PaintDib dib(30, 100);
            CFont font;
            LOGFONT lf = {};
            lf.lfHeight = -12;
            // Angles are in tenths of a degree: 2700 is 270 degrees, which makes the text run
            // downwards.
            lf.lfEscapement = lf.lfOrientation = 2700;
            lstrcpy(lf.lfFaceName, _T("Arial"));
            font.CreateFontIndirect(&lf);
            CExtPaintManager::CommonPaintTabItem(dib.dc(), RECT{0, 0, 30, 100}, true, false, false, true, false, false,
                                                 false, false, false, RECT{2, 2, 28, 98}, 30, 14, &font, caption, NULL,
                                                 NULL, 0, RECT{0, 0, 0, 0}, RGB(0, 0, 0), COLORREF(-1), COLORREF(-1),
                                                 COLORREF(-1), COLORREF(-1), true, NULL);
            for (int y = 0; y < 100; ++y)
                for (int x = 0; x < 30; ++x)
                    px.push_back(dib.Px(x, y));
        }
        // The pixels where the other picture differs, as (x, y).
        std::vector<POINT> Diff(const Picture& other) const
        {
            std::vector<POINT> out;
            // Turns the index back into a point: with 30 pixels to a row, index 95 is x 5, y 3.
            // The points come out in order of y.
            for (size_t i = 0; i < px.size(); ++i)
                if (px[i] != other.px[i])
                    out.push_back(POINT{(LONG)(i % 30), (LONG)(i / 30)});
            return out;
        }
    };
    const Picture plain(_T("AB")), doubled(_T("A&&B")), single(_T("A&B")), first(_T("&AB")), amps(_T("&&"));
    // "A&&B" is "AB" with B underlined, as "A&B" is.
    EXPECT_TRUE(doubled.Diff(single).empty());
    // The letters are the same in both pictures, so what differs is the underline alone.
    const std::vector<POINT> underB = plain.Diff(single), underA = plain.Diff(first);
    ASSERT_FALSE(underB.empty());
    ASSERT_FALSE(underA.empty());
    // One line along the strip, under A before the line under B.
    for (const POINT& p : underA)
    {
        EXPECT_EQ(underA[0].x, p.x);
        // underB is sorted by y, so its first point is the topmost, and being above it means being
        // above the whole line.
        EXPECT_LT(p.y, underB[0].y);
    }
    for (const POINT& p : underB)
        EXPECT_EQ(underA[0].x, p.x);
    // Nothing is left of a caption made of ampersands.
    EXPECT_TRUE(amps.Diff(Picture(_T(""))).empty());
}

TEST_F(Tabs, ClientAreaBandComesFromTheSkinWithItsMarginsKept)
{
    PaintDib dib(200, 150, RGB(0, 0, 0));
    // The band starts at row 23 and is 89 rows high, so it ends with row 111. Row 113 below it and
    // row 20 above it must stay black.
    m_pm.PaintTabClientArea(dib.dc(), RECT{0, 0, 200, 150}, RECT{0, 0, 200, 24}, RECT{0, 24, 200, 26}, 0, false, NULL);
    // Band from the items area's last row (23), cut to the skin's 89 rows.
    EXPECT_EQ(RGB(16, 16, 200), dib.Px(1, 24));
    EXPECT_EQ(ProbeCentre(0), dib.Px(100, 60));
    // The lower right corner is part 8 of the image, hence green 16 + 24 * 8 = 208; the upper left
    // corner checked above is part 0 with green 16.
    EXPECT_EQ(RGB(16, 16 + 24 * 8, 200), dib.Px(198, 110));
    EXPECT_EQ(RGB(0, 0, 0), dib.Px(100, 113));
    EXPECT_EQ(RGB(0, 0, 0), dib.Px(100, 20));
    // Group mode: no band.
    dib.Fill(RGB(0, 0, 0));
    m_pm.PaintTabClientArea(dib.dc(), RECT{0, 0, 200, 150}, RECT{0, 0, 200, 24}, RECT{0, 24, 200, 26}, 0, true, NULL);
    EXPECT_EQ(RGB(0, 0, 0), dib.Px(100, 60));
}

TEST_F(Tabs, StripButtonFramesRaiseOnHoverAndSinkWhenPushed)
{
    const COLORREF hi = m_pm.GetColor(COLOR_BTNHIGHLIGHT), dk = m_pm.GetColor(COLOR_3DDKSHADOW);
    // Light at the upper left with dark at the lower right looks raised, and the reverse looks
    // sunk. With neither hover nor push both corners keep the paper colour, so no frame is drawn.
    const struct
    {
        bool hover, pushed;
        COLORREF topLeft, bottomRight;
    } cases[] = {{true, false, hi, dk}, {false, true, dk, hi}, {false, false, RGB(1, 1, 1), RGB(1, 1, 1)}};
    for (const auto& c : cases)
    {
        PaintDib dib(20, 20, RGB(1, 1, 1));
        m_pm.PaintTabButton(dib.dc(), RECT{0, 0, 20, 20}, -5, true, true, true, c.hover, c.pushed, false, NULL);
        EXPECT_EQ(c.topLeft, dib.Px(0, 0));
        EXPECT_EQ(c.bottomRight, dib.Px(19, 19));
    }
}

TEST_F(Tabs, BordersAndLayoutAnswers)
{
    PaintDib dib(40, 40, RGB(0, 0, 0));
    m_pm.PaintWndBorder(dib.dc(), RECT{0, 0, 40, 40}, NULL);
    EXPECT_EQ(RGB(101, 147, 207), dib.Px(0, 20));
    // The border is one pixel wide: column 0 has its colour and column 1 is still paper.
    EXPECT_EQ(RGB(0, 0, 0), dib.Px(1, 20));
    int lead = 0, trail = 0, edge = 0;
    m_pm.GetTabStripMargins(NULL, lead, trail, edge);
    EXPECT_EQ(4, lead);
    EXPECT_EQ(2, trail);
    EXPECT_EQ(2, edge);
    m_q.style = 0x80;
    // The first call left 2 here. Reset to 0, the value shows whether the call wrote to it or left
    // it alone.
    edge = 0;
    m_pm.GetTabStripMargins(NULL, lead, trail, edge);
    EXPECT_EQ(0, edge); // group mode keeps the caller's value
    // The item grows by 6 both ways, from 50 by 20 to 56 by 26.
    SIZE size = {50, 20};
    m_pm.AdjustTabItemSize(NULL, NULL, dib.dc(), size);
    EXPECT_EQ(56, size.cx);
    EXPECT_EQ(26, size.cy);
    int gap = -1;
    EXPECT_FALSE(m_pm.GetTabWndFrameGap(gap, 0, NULL));
    EXPECT_TRUE(m_pm.IsTabItemHoverPainted(NULL));
    HighContrastLunaBlue contrast;
    EXPECT_FALSE(contrast.IsTabItemHoverPainted(NULL));
    // Set back to the starting size, since the previous call changed it in place; the high
    // contrast manager must leave the width at 50.
    size = SIZE{50, 20};
    contrast.AdjustTabItemSize(NULL, NULL, dib.dc(), size);
    EXPECT_EQ(50, size.cx);
}

} // namespace

namespace
{

TEST(OneNoteTabs, ItemColoursFollowTheDetectedScheme)
{
    // The detected scheme is global and is put back by hand on the last line. Use only EXPECT
    // checks in between, because an ASSERT would return and leave a changed scheme to later tests.
    const int savedScheme = g_PaintManagerHolder.m_nDetectedScheme;
    Ready<CExtPaintManagerOffice2003> pm;
    // The pm.GetColor entries are read once, while the table is built and before the loop changes
    // the scheme. The hovered rows have fixed colours per scheme: only scheme 0 has blue text,
    // while schemes 1 to 3 share black text and one start colour.
    const struct
    {
        int scheme;
        bool hover;
        COLORREF frame, text, start;
    } cases[] = {
        {0, true, RGB(0, 0, 128), RGB(0, 0, 128), RGB(233, 233, 244)},
        {1, true, RGB(0, 0, 128), RGB(0, 0, 0), RGB(255, 249, 237)},
        {2, true, RGB(63, 93, 56), RGB(0, 0, 0), RGB(255, 249, 237)},
        {3, true, RGB(75, 75, 111), RGB(0, 0, 0), RGB(255, 249, 237)},
        {1, false, RGB(0, 53, 154), pm.GetColor(COLOR_BTNTEXT), pm.GetColor(COLOR_BTNFACE)},
        {0, false, pm.GetColor(COLOR_BTNSHADOW), pm.GetColor(COLOR_BTNTEXT), pm.GetColor(COLOR_BTNFACE)},
    };
    for (const auto& c : cases)
    {
        g_PaintManagerHolder.m_nDetectedScheme = c.scheme;
        COLORREF light = 0, dark = 0, start = 0, end = 0, text = 0;
        pm.GetTabOneNoteItemColors(false, c.hover, true, light, dark, start, end, text);
        // The frame colour of the table is compared with the dark border that comes back.
        EXPECT_EQ(c.frame, dark) << c.scheme << c.hover;
        EXPECT_EQ(c.text, text) << c.scheme << c.hover;
        EXPECT_EQ(c.start, start) << c.scheme << c.hover;
    }
    // Not enabled: no hover colours, the disabled text.
    g_PaintManagerHolder.m_nDetectedScheme = 1;
    // Scheme 1 gives black text to a hovered item that is enabled, so getting colour 1017 here
    // shows that the disabled state wins over hover.
    COLORREF light = 0, dark = 0, start = 0, end = 0, text = 0;
    pm.GetTabOneNoteItemColors(false, true, false, light, dark, start, end, text);
    EXPECT_EQ(pm.GetColor(1017), text);
    COLORREF border = 0, b1 = 0, b2 = 0;
    // This call answers in two ways: one colour is returned, the others come back through the
    // reference arguments, so both are checked.
    EXPECT_EQ(pm.GetColor(COLOR_WINDOWTEXT), pm.GetTabOneNoteSimpleItemColors(true, false, true, border, b1, b2, text));
    EXPECT_EQ(pm.GetColor(COLOR_WINDOW), b2);
    g_PaintManagerHolder.m_nDetectedScheme = savedScheme;
}

} // namespace
