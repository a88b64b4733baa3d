// The progress bar: block layout, background and border at position 0, the
// gradient colours, and repainting only a visible bar.
#include "ExtProgressWnd.h"
#include "PaintManager.h"

#include "paint/tests/PaintTestHarness.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
TEST(ProgressBlocks, BlocksAreSevenTenthsOfTheThicknessAndStartInsideTheBar)
{
    // The blocks run from the start of the fill in steps of block plus gap. In the first row 16 *
    // 7 / 10 gives 11, so the step is 13 and the left edges are 2, 15, 28 and 41; the next, 54,
    // lies beyond the fill's end at 50. The vertical row counts from the bottom: 98 - 11 = 87,
    // then 74 and 61; one more block would end at 59, above the fill's top at 60.
    struct Case
    {
        CRect inner, bar;
        bool horizontal;
        std::vector<CRect> blocks;
    } cases[] = {
        // A 20-pixel bar less its 2-pixel margins: 11-pixel blocks, 2 apart; the last reaches past the fill.
        {CRect(2, 2, 98, 18),
         CRect(2, 2, 50, 18),
         true,
         {CRect(2, 2, 13, 18), CRect(15, 2, 26, 18), CRect(28, 2, 39, 18), CRect(41, 2, 52, 18)}},
        {CRect(2, 2, 18, 98),
         CRect(2, 60, 18, 98),
         false,
         {CRect(2, 87, 18, 98), CRect(2, 74, 18, 85), CRect(2, 61, 18, 72)}},
        // A block never leaves the inner area.
        {CRect(2, 2, 20, 18), CRect(2, 2, 20, 18), true, {CRect(2, 2, 13, 18), CRect(15, 2, 20, 18)}},
        // No fill, no block.
        {CRect(2, 2, 98, 18), CRect(2, 2, 2, 18), true, {}},
    };
    for (const Case& c : cases)
    {
        std::vector<RECT> blocks;
        ExtProgressBlocks(c.inner, c.bar, c.horizontal, 2, 7, 10, blocks);
        // RECT has no operator==, so the result is converted to CRect before the vectors are
        // compared.
        std::vector<CRect> got(blocks.begin(), blocks.end());
        EXPECT_EQ(c.blocks, got) << c.bar.right << "," << c.bar.top;
    }
}

// Counts paints, and its public using-declaration lets the tests call BarColors directly.
class CTestProgress : public CExtProgressWnd
{
public:
    int m_nPaints = 0;
    void DoPaint(CDC& dc, const CRect& rc) override
    {
        ++m_nPaints;
        CExtProgressWnd::DoPaint(dc, rc);
    }
    using CExtProgressWnd::BarColors;
};

class Progress : public testing::Test
{
protected:
    void SetUp() override
    {
        g_PaintManagerHolder.InstallPaintManager(new CExtPaintManager);
        ASSERT_TRUE(m_host.CreateEx(0, AfxRegisterWndClass(0), _T("host"), WS_POPUP | WS_VISIBLE, 10, 10, 300, 100,
                                    NULL, NULL));
        ASSERT_TRUE(m_bar.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 20), &m_host, 11));
        m_bar.SetRange32(0, 100);
    }
    void TearDown() override
    {
        m_host.DestroyWindow();
        g_PaintManagerHolder.InstallPaintManager(NULL);
    }
    CWnd m_host;
    CTestProgress m_bar;
};

TEST_F(Progress, PositionZeroShowsBackgroundAndBorderOnlyAndAPositionFillsBlocks)
{
    CExtPaintManager* pm = g_PaintManagerHolder.GetPaintManager();
    CRect client;
    m_bar.GetClientRect(&client);
    // Client and window size agree, so the border pixels checked below must come from the
    // control's own painting, not from a non-client frame.
    ASSERT_EQ(CRect(0, 0, 100, 20), client); // no system border
    m_bar.SetPos(0);
    PaintDib dib(100, 20);
    m_bar.SendMessage(WM_PRINTCLIENT, (WPARAM)dib.dc().GetSafeHdc(), PRF_CLIENT);
    // The expected colours go through the same device context as the drawn ones, so any rounding
    // by the bitmap's format hits both sides alike.
    const COLORREF face = dib.dc().GetNearestColor(pm->GetColor(COLOR_BTNFACE, &m_bar));
    const COLORREF border = dib.dc().GetNearestColor(pm->GetColor(COLOR_3DDKSHADOW, &m_bar));
    EXPECT_EQ(border, dib.Px(0, 0));
    // Right and bottom edges are exclusive: (99, 19) is the last pixel of a 100 x 20 bar.
    EXPECT_EQ(border, dib.Px(99, 19));
    EXPECT_EQ(face, dib.Px(5, 10));
    EXPECT_EQ(face, dib.Px(50, 10));

    // Half the range fills half the inner width. The first block covers x = 2 to 12 and the second
    // starts at 15, so x = 14 is the last pixel of the gap.
    m_bar.SetPos(50);
    m_bar.SendMessage(WM_PRINTCLIENT, (WPARAM)dib.dc().GetSafeHdc(), PRF_CLIENT);
    EXPECT_NE(face, dib.Px(5, 10));  // first block
    EXPECT_EQ(face, dib.Px(14, 10)); // the gap after it
    EXPECT_EQ(face, dib.Px(80, 10)); // beyond the fill
}

TEST_F(Progress, TheSecondLightnessFactorAppliesToAnExplicitEndColour)
{
    const COLORREF start = RGB(40, 90, 160), end = RGB(160, 40, 40);
    m_bar.m_clrBar = start;
    // Only its device context matters here; nothing is drawn.
    PaintDib dib(4, 4);
    COLORREF from = 0, to = 0;
    m_bar.BarColors(from, to, dib.dc());
    // With no end colour set, the end is derived from the already darkened start: lightness down
    // by a quarter, then up by a quarter from there. It is not taken from m_clrBar directly.
    COLORREF darker = CExtPaintManager::AdjustColorHLS(start, 0, -0.25, 0);
    EXPECT_EQ(dib.dc().GetNearestColor(darker), from);
    EXPECT_EQ(dib.dc().GetNearestColor(CExtPaintManager::AdjustColorHLS(darker, 0, 0.25, 0)), to);
    // An explicit end colour replaces the darkened start as the base, but still gets the second
    // factor.
    m_bar.m_clrBarEnd = end;
    m_bar.BarColors(from, to, dib.dc());
    EXPECT_EQ(dib.dc().GetNearestColor(CExtPaintManager::AdjustColorHLS(end, 0, 0.25, 0)), to);
}

TEST_F(Progress, APositionChangeRepaintsAVisibleBarAtOnceAndAHiddenOneNot)
{
    // Clears the pending creation paint so that the count taken next is a stable base.
    m_bar.UpdateWindow();
    int before = m_bar.m_nPaints;
    m_bar.SetPos(30);
    EXPECT_GT(m_bar.m_nPaints, before); // no message pumped
    m_bar.ShowWindow(SW_HIDE);
    // Read again because the SetPos above has already raised the count.
    before = m_bar.m_nPaints;
    m_bar.SetPos(60);
    m_bar.StepIt();
    EXPECT_EQ(before, m_bar.m_nPaints);
}

TEST_F(Progress, ABarIsNotRegisteredWithThePaintManagerSoAThemeChangeLeavesItAlone)
{
    EXPECT_FALSE(g_PaintManagerHolder.IsBridgeRegistered(&m_bar));
    // Leaves the update region empty. The count below would then show an immediate redraw, and
    // GetUpdateRect one that was merely queued by the theme change.
    m_bar.UpdateWindow();
    const int before = m_bar.m_nPaints;
    g_PaintManagerHolder.InstallPaintManager(new CExtPaintManager);
    EXPECT_EQ(before, m_bar.m_nPaints); // no redraw sent through a bridge
    EXPECT_FALSE(m_bar.GetUpdateRect(NULL, FALSE));
}

// A theme that paints the whole bar.
class CWholeBarTheme : public CExtPaintManager
{
public:
    // Static, so the test can read them without holding on to the installed theme; -1 means the
    // theme was not called.
    static inline int s_position = -1, s_range = -1;
    bool PaintProgressBar(CDC& dc, ProgressPaintRec& rec) override
    {
        s_position = rec.position;
        s_range = rec.range;
        dc.FillSolidRect(&rec.bounds, RGB(9, 99, 199));
        // Reports the bar as fully painted, which keeps the control from adding background, border
        // or blocks.
        return true;
    }
};

TEST(ProgressTheme, AThemeThatPaintsTheBarIsOfferedItFirstAndNothingElseIsDrawn)
{
    g_PaintManagerHolder.InstallPaintManager(new CWholeBarTheme);
    CWnd host;
    ASSERT_TRUE(
        host.CreateEx(0, AfxRegisterWndClass(0), _T("host"), WS_POPUP | WS_VISIBLE, 10, 10, 300, 100, NULL, NULL));
    CExtProgressWnd bar;
    ASSERT_TRUE(bar.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 20), &host, 11));
    // The theme gets values counted from the lower bound: position 35 - 10 = 25 and range 60 - 10
    // = 50.
    bar.SetRange32(10, 60);
    bar.SetPos(35);
    PaintDib dib(100, 20);
    bar.SendMessage(WM_PRINTCLIENT, (WPARAM)dib.dc().GetSafeHdc(), PRF_CLIENT);
    EXPECT_EQ(25, CWholeBarTheme::s_position);
    EXPECT_EQ(50, CWholeBarTheme::s_range);
    EXPECT_EQ(RGB(9, 99, 199), dib.Px(0, 0)); // no border over it
    EXPECT_EQ(RGB(9, 99, 199), dib.Px(5, 10));
    // The bitmap still holds the theme's colour from the first print, so a changed corner pixel
    // proves that the control's own drawing went over it.
    bar.m_nOptions &= ~CExtProgressWnd::OPT_THEME_FIRST;
    bar.SendMessage(WM_PRINTCLIENT, (WPARAM)dib.dc().GetSafeHdc(), PRF_CLIENT);
    EXPECT_NE(RGB(9, 99, 199), dib.Px(0, 0));
    // There is no fixture here, so the test cleans up itself, window first and manager second.
    host.DestroyWindow();
    g_PaintManagerHolder.InstallPaintManager(NULL);
}
} // namespace
