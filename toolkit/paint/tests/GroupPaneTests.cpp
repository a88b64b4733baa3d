// Collapsible group panes: solid or gradient pane background, the caption
// button's place and the narrow-caption rule, corner cuts that last over the
// caption's own drawing and leave the DC's clip region as it was, metrics
// and caption fonts in and out of high contrast, and the built-in button.
#include "PaintTestHarness.h"

namespace
{

// Fixed group colours: 1021/1022 pane, 1023-1026 text, 1027-1030 caption.
template <class Base> struct GroupColors : ReadyTheme<Base>
{
    // Chooses between two different end colours and two equal ones for both the pane and the
    // caption, which is how a test asks for a gradient or a solid fill.
    bool gradient = true;
    // Ids other than these ten go to the real theme, so system colours such as COLOR_BTNSHADOW
    // stay usable in comparisons.
    COLORREF GetColor(int id, CObject* source = NULL, LPARAM param = 0) override
    {
        switch (id)
        {
        case 1021:
            return RGB(200, 0, 0);
        case 1022:
            return gradient ? RGB(0, 0, 200) : RGB(200, 0, 0);
        case 1023:
        case 1024:
        case 1025:
        case 1026:
            // Each text id has its own green, 1023 gives 30 and 1026 gives 60, so a pixel tells
            // which id was asked for.
            return RGB(0, 10 * (id - 1020), 0);
        case 1027:
        case 1028:
            return RGB(30, 30, 30);
        case 1029:
        case 1030:
            return gradient ? RGB(230, 230, 230) : RGB(30, 30, 30);
        }
        return ReadyTheme<Base>::GetColor(id, source, param);
    }
};

// No group colour equals it, so a pixel that still has this colour counts as unpainted.
const COLORREF kPaper = RGB(1, 2, 3);

bool HasColor(PaintDib& dib, const RECT& r, COLORREF c)
{
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            if (dib.Px(x, y) == c)
                return true;
    return false;
}

// GetClipRgn copies into an existing region, hence the empty one made first. It returns 1 when the
// DC has a clip region; without one it returns 0 and leaves the region alone, so box comes out
// empty. The tests compare both values before and after a call.
int ClipRegionState(CDC& dc, RECT& box)
{
    CRgn rgn;
    rgn.CreateRectRgn(0, 0, 0, 0);
    const int had = ::GetClipRgn(dc.GetSafeHdc(), rgn);
    ::GetRgnBox(rgn, &box);
    return had;
}

} // namespace

TEST(GroupPanes, PaneBackgroundIsSolidWhenBothColoursAgreeElseAVerticalGradient)
{
    for (bool gradient : {false, true})
    {
        SCOPED_TRACE(gradient);
        GroupColors<CExtPaintManager> pm;
        pm.gradient = gradient;
        PaintDib dib(20, 64, kPaper);
        pm.PaintGroupPaneBackground(dib.dc(), RECT{0, 0, 20, 64}, NULL);
        EXPECT_EQ(RGB(200, 0, 0), dib.Px(10, 0));
        if (!gradient)
            EXPECT_EQ(0, ChangedPixelsIn(dib, RECT{0, 0, 20, 64}, RGB(200, 0, 0)));
        else
        {
            // In row 63 of 64 a linear blend is at about 197 of 200 for blue and 3 for red; the
            // limits leave room for rounding in bands.
            EXPECT_GT(GetBValue(dib.Px(10, 63)), 180);
            EXPECT_LT(GetRValue(dib.Px(10, 63)), 20);
            EXPECT_EQ(dib.Px(0, 32), dib.Px(19, 32)); // rows are uniform
        }
        // The body stays in the first colour down to its last row, even where the pane has a
        // gradient.
        pm.PaintGroupBody(dib.dc(), RECT{0, 0, 20, 64}, NULL);
        EXPECT_EQ(RGB(200, 0, 0), dib.Px(10, 63));
    }
}

TEST(GroupPanes, CaptionButtonSitsSixPixelsInAndNarrowCaptionsHaveNone)
{
    GroupColors<CExtPaintManager> pm;
    pm.gradient = false;
    // 23 and 24 are the two sides of the limit: at 23 the button's left edge would lie at 0, at 24
    // it lies at 1.
    struct Row
    {
        int width;
        bool button;
    } rows[] = {{23, false}, {24, true}, {100, true}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.width);
        PaintDib dib(120, 24, kPaper);
        const RECT caption = {0, 0, row.width, 24};
        // The text is null so that only the button's glyph can bring in a text colour. The fourth
        // flag asks for the button.
        pm.PaintGroupCaption(dib.dc(), caption, NULL, true, false, false, true, false, NULL);
        // Seventeen by sixteen pixels, centred in the height of 24: for a width of 100 it runs
        // from column 77 up to 94.
        const RECT button = {row.width - 23, 4, row.width - 6, 20};
        const COLORREF hotGlyph = RGB(0, 40, 0); // 1024
        EXPECT_EQ(row.button, HasColor(dib, caption, hotGlyph));
        if (row.button)
        {
            EXPECT_EQ(pm.GetColor(COLOR_BTNHIGHLIGHT), dib.Px(button.left, button.top));
            EXPECT_EQ(pm.GetColor(COLOR_BTNSHADOW), dib.Px(button.right - 1, button.bottom - 1));
            EXPECT_EQ(RGB(30, 30, 30), dib.Px(button.right, button.bottom - 1));
            RECT inside = button;
            ::InflateRect(&inside, -1, -1);
            EXPECT_TRUE(HasColor(dib, inside, hotGlyph));
        }
    }
}

TEST(GroupPanes, CutCornersLastOverTheCaptionAndTheClipRegionIsRestored)
{
    // The caption text fills its rectangle: what it reaches shows.
    struct FillingText : GroupColors<CExtPaintManagerOffice2003>
    {
        bool IsHighContrast() const override { return false; }
        // Paints over the whole rectangle on top of the background, so a corner stays paper only
        // if the cut is still in force when PaintGroupCaption gets to the text.
        void PaintGroupCaptionText(CDC& dc, const RECT& rect, const wchar_t*, bool, bool, bool, CObject*) override
        {
            dc.FillSolidRect(&rect, RGB(0, 250, 0));
        }
    } pm;
    struct Row
    {
        bool preClip;
    } rows[] = {{false}, {true}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.preClip);
        PaintDib dib(40, 20, kPaper);
        // The clip ends at 30, beyond the caption's 20, so the pixels expected are the same and
        // only the region to be restored differs.
        if (row.preClip)
            dib.dc().IntersectClipRect(0, 0, 30, 20);
        RECT before = {}, after = {};
        const int had = ClipRegionState(dib.dc(), before);
        pm.PaintGroupCaption(dib.dc(), RECT{0, 0, 20, 20}, L"x", false, false, false, false, false, NULL);
        EXPECT_EQ(had, ClipRegionState(dib.dc(), after));
        EXPECT_TRUE(::EqualRect(&before, &after));
        // The cut is the corner pixel and its two neighbours along the edges; the diagonal one at
        // (1, 1) is painted.
        EXPECT_EQ(kPaper, dib.Px(0, 0));
        EXPECT_EQ(kPaper, dib.Px(1, 0));
        EXPECT_EQ(kPaper, dib.Px(0, 1));
        EXPECT_EQ(RGB(0, 250, 0), dib.Px(2, 0));
        EXPECT_EQ(RGB(0, 250, 0), dib.Px(1, 1));
        EXPECT_EQ(RGB(0, 250, 0), dib.Px(19, 0)); // the right corner is not cut
        // Later drawing on the DC reaches the corner again.
        dib.dc().FillSolidRect(0, 0, 1, 1, RGB(9, 9, 9));
        EXPECT_EQ(RGB(9, 9, 9), dib.Px(0, 0));
    }

    // The background alone: both corners cut while it draws, none after.
    GroupColors<CExtPaintManager> base;
    PaintDib dib(20, 10, kPaper);
    base.PaintGroupCaptionBackground(dib.dc(), RECT{0, 0, 20, 10}, false, false, false, true, true, true, NULL);
    EXPECT_EQ(kPaper, dib.Px(0, 0));
    EXPECT_EQ(kPaper, dib.Px(18, 0));
    EXPECT_EQ(kPaper, dib.Px(19, 1));
    EXPECT_NE(kPaper, dib.Px(18, 1));
    // 20 * 7 / 15 is 9, so column 5 lies well inside the solid part.
    EXPECT_EQ(RGB(30, 30, 30), dib.Px(5, 5)); // solid lead: the left 7/15 in the first colour
    RECT box;
    EXPECT_EQ(0, ClipRegionState(dib.dc(), box));
}

TEST(GroupPanes, MetricsAndFontsFollowTheThemeAndHighContrast)
{
    ReadyTheme<CExtPaintManager> base;
    ReadyTheme<CExtPaintManagerXP> xp;
    struct O3 : ReadyTheme<CExtPaintManagerOffice2003>
    {
        bool IsHighContrast() const override { return false; }
    } o3;
    ForcedHighContrast<CExtPaintManagerOffice2003> o3hc;
    // Office 2003 in high contrast goes back to the pane margins of the base, but not to its
    // caption text margins: the left one is 0 as in XP, not 13.
    struct Row
    {
        CExtPaintManager* pm;
        RECT margins, textMargins;
        int second;
    } rows[] = {{&base, {12, 9, 12, 12}, {13, 0, 2, 0}, 25},
                {&xp, {12, 9, 12, 12}, {0, 0, 2, 0}, 18},
                {&o3, {5, 9, 0, 7}, {10, 0, 2, 0}, 18},
                {&o3hc, {12, 9, 12, 12}, {0, 0, 2, 0}, 18}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.pm->GetRuntimeClass()->m_lpszClassName);
        const RECT m = row.pm->GetGroupPaneMarginRect(), t = row.pm->GetGroupCaptionTextMargins();
        EXPECT_TRUE(::EqualRect(&row.margins, &m));
        EXPECT_TRUE(::EqualRect(&row.textMargins, &t));
        EXPECT_EQ(15, row.pm->GetGroupPaneFirstMetric());
        EXPECT_EQ(row.second, row.pm->GetGroupPaneSecondMetric());
    }

    LOGFONT icon = {};
    // Must succeed before the table below is built, which copies the height and keeps pointers to
    // the face name inside icon.
    ASSERT_TRUE(::SystemParametersInfo(SPI_GETICONTITLELOGFONT, sizeof(icon), &icon, 0));
    struct FontRow
    {
        CExtPaintManager* pm;
        const TCHAR* face;
        LONG height;
    } fonts[] = {
        {&base, icon.lfFaceName, icon.lfHeight}, {&o3, _T("Tahoma"), 18}, {&o3hc, icon.lfFaceName, icon.lfHeight}};
    for (const FontRow& row : fonts)
    {
        HFONT font = row.pm->CreateGroupCaptionFont();
        ASSERT_TRUE(font != NULL);
        LOGFONT lf = {};
        ::GetObject(font, sizeof(lf), &lf);
        EXPECT_EQ(FW_BOLD, lf.lfWeight);
        EXPECT_STREQ(row.face, lf.lfFaceName);
        EXPECT_EQ(row.height, lf.lfHeight);
        ::DeleteObject(font);
    }
}

TEST(GroupPanes, NativeCaptionDrawsTheBuiltInButtonWithoutVisualStyles)
{
    struct Native : GroupColors<CExtPaintManagerNativeXP>
    {
        int GetThemeScheme() const override { return 0; }
    } pm;
    pm.gradient = false;
    FakeVisualStyles styles(g_PaintManagerHolder.m_themeApi); // visual styles off
    for (bool special : {false, true})
    {
        SCOPED_TRACE(special);
        // The two pictures differ only in the flags for the button, so a difference between them
        // is the button's doing.
        PaintDib plain(120, 25, kPaper), withButton(120, 25, kPaper);
        const RECT caption = {0, 0, 120, 25};
        pm.PaintGroupCaption(plain.dc(), caption, NULL, false, false, special, false, false, NULL);
        pm.PaintGroupCaption(withButton.dc(), caption, NULL, false, false, special, true, true, NULL);
        // 120 - 3 = 117 on the right, 117 - 19 = 98 on the left, and (25 - 19) / 2 = 3 at the top.
        const RECT box = {98, 3, 117, 22}; // 19 x 19, right edge 3 pixels in, centred
        // Outside the image and on its green corners nothing changes.
        EXPECT_EQ(0, ChangedPixelsIn(withButton, RECT{0, 0, 98, 25}, plain.Px(5, 5)));
        EXPECT_EQ(plain.Px(box.left, box.top), withButton.Px(box.left, box.top));
        EXPECT_EQ(plain.Px(box.right - 1, box.bottom - 1), withButton.Px(box.right - 1, box.bottom - 1));
        EXPECT_EQ(0, ChangedPixelsIn(withButton, RECT{117, 0, 120, 25}, plain.Px(5, 5)));
        EXPECT_NE(plain.Px(107, 12), withButton.Px(107, 12));
        // special counts as 0 or 1: the green is 30 for id 1023 and 50 for id 1025.
        EXPECT_TRUE(HasColor(withButton, box, RGB(0, 30 + 20 * special, 0))); // chevron in 1023 + 2 x special
    }
}
