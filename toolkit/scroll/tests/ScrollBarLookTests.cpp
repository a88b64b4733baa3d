// The themed bar's looks read back as pixels from WM_PRINT: hover and press
// looks per part, and a zoom bar taking its metrics and its thumb from the
// theme's zoom skin.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ExtScrollBar.h"
#include "paint/PaintManager.h"
#include "paint/tests/PaintTestHarness.h"

namespace
{
using Data = CExtPaintManager::PAINTSCROLLBARDATA;

// The skinned theme the program installs, for the length of a test.
class SkinnedThemeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(g_PaintManagerHolder.InstallPaintManager(new CExtPaintManagerOffice2007_R2_LunaBlue));
        ASSERT_TRUE(m_parent.CreateEx(0, AfxRegisterWndClass(0), _T("looks"), WS_POPUP | WS_VISIBLE, 0, 0, 300, 300,
                                      NULL, NULL));
    }
    void TearDown() override
    {
        if (m_parent.GetSafeHwnd() != NULL)
            m_parent.DestroyWindow();
        g_PaintManagerHolder.InstallPaintManager(NULL);
    }
    bool Make(CExtScrollBar& bar, DWORD style, const CRect& rect, int pos = 40)
    {
        if (!bar.Create(WS_CHILD | WS_VISIBLE | style, rect, &m_parent, 1))
            return false;
        SCROLLINFO si = {sizeof(si), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, 10, pos, 0};
        bar.SetScrollInfo(&si, FALSE);
        return true;
    }
    // The bar as WM_PRINT paints it, one colour per pixel.
    std::vector<COLORREF> Print(CExtScrollBar& bar)
    {
        CRect rc;
        bar.GetClientRect(&rc);
        PaintDib dib(rc.Width(), rc.Height(), RGB(1, 2, 3));
        bar.SendMessage(WM_PRINT, (WPARAM)dib.dc().GetSafeHdc(), PRF_CLIENT);
        std::vector<COLORREF> px;
        for (int y = 0; y < rc.Height(); ++y)
            for (int x = 0; x < rc.Width(); ++x)
                px.push_back(dib.Px(x, y));
        return px;
    }
    // Changed pixels inside and outside `area`.
    static void CountChanges(const std::vector<COLORREF>& a, const std::vector<COLORREF>& b, int width,
                             const CRect& area, int& inside, int& outside)
    {
        inside = outside = 0;
        for (size_t i = 0; i < a.size(); ++i)
            if (a[i] != b[i])
                ++(area.PtInRect(CPoint((int)i % width, (int)i / width)) ? inside : outside);
    }

    CWnd m_parent;
};

// The skinned look lights the whole bar while the mouse is over it; the part
// under the mouse has a look of its own, and a press changes only that part.
TEST_F(SkinnedThemeTest, HoverAndPressLookDifferPerPart)
{
    struct
    {
        DWORD style;
        CRect rect;
        bool zoom;
    } const bars[] = {{SBS_HORZ, CRect(0, 0, 200, 17), false},
                      {SBS_VERT, CRect(0, 0, 17, 200), false},
                      {SBS_HORZ, CRect(0, 0, 200, 20), true}};
    const int parts[] = {Data::kFirstButton, Data::kSecondButton, Data::kThumb};
    for (const auto& b : bars)
    {
        SCOPED_TRACE(b.zoom ? "zoom" : b.style == SBS_VERT ? "vertical" : "horizontal");
        std::unique_ptr<CExtScrollBar> bar(b.zoom ? new CExtZoomScrollBar : new CExtScrollBar);
        ASSERT_TRUE(Make(*bar, b.style, b.rect));
        const int width = b.rect.Width();
        const std::vector<COLORREF> normal = Print(*bar);
        std::vector<COLORREF> hover[3];
        CRect area[3];
        for (int i = 0; i < 3; ++i)
        {
            SCOPED_TRACE(testing::Message() << "part " << parts[i]);
            area[i] = Data(bar.get()).GetAreaRect(parts[i]);
            bar->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(area[i].CenterPoint().x, area[i].CenterPoint().y));
            ASSERT_EQ(parts[i], bar->m_nHotPart);
            hover[i] = Print(*bar);
            int inside = 0, outside = 0;
            CountChanges(normal, hover[i], width, area[i], inside, outside);
            EXPECT_GT(inside, area[i].Width() * area[i].Height() / 4) << "hover";

            bar->m_nStateFlags |= CExtScrollBar::SBS_PRESSED;
            CountChanges(hover[i], Print(*bar), width, area[i], inside, outside);
            EXPECT_GT(inside, 0) << "pressed";
            EXPECT_EQ(0, outside) << "pressed";
            bar->m_nStateFlags &= ~CExtScrollBar::SBS_PRESSED;
        }
        // Each part looks different when it is the one under the mouse.
        for (int i = 0; i < 3; ++i)
        {
            int inside = 0, outside = 0;
            CountChanges(hover[i], hover[(i + 1) % 3], width, area[i], inside, outside);
            EXPECT_GT(inside, 0) << "part " << parts[i];
        }
        bar->SendMessage(WM_CANCELMODE);
        bar->m_nHotPart = -1;
        bar->m_nStateFlags &= ~CExtScrollBar::SBS_HOVER;
        EXPECT_EQ(normal, Print(*bar)) << "back to normal";
        bar->DestroyWindow();
    }
}

TEST_F(SkinnedThemeTest, ZoomBarTakesItsSkinsMetricsAndPaintsItsThumbWhereThePositionSays)
{
    CExtZoomScrollBar zoom;
    CExtScrollBar plain;
    ASSERT_TRUE(Make(zoom, SBS_HORZ, CRect(0, 0, 200, 20)));
    ASSERT_TRUE(Make(plain, SBS_HORZ, CRect(0, 30, 200, 50)));
    // The zoom skin's buttons are 18 pixels, its thumb 11.
    EXPECT_EQ(CRect(0, 0, 18, 20), CRect(Data(&zoom).GetAreaRect(Data::kFirstButton)));
    EXPECT_EQ(11, CRect(Data(&zoom).GetAreaRect(Data::kThumb)).Width());
    EXPECT_NE(Print(plain), Print(zoom));

    const std::vector<COLORREF> at40 = Print(zoom);
    const CRect thumb40 = Data(&zoom).GetAreaRect(Data::kThumb);
    zoom.SetScrollPos(80, FALSE);
    const CRect thumb80 = Data(&zoom).GetAreaRect(Data::kThumb);
    ASSERT_GT(thumb80.left, thumb40.right);
    const std::vector<COLORREF> at80 = Print(zoom);
    int inside = 0, outside = 0;
    CRect both;
    both.UnionRect(thumb40, thumb80);
    CountChanges(at40, at80, 200, both, inside, outside);
    EXPECT_GT(inside, 0);
    EXPECT_EQ(0, outside) << "only the thumb moved";
    // The thumb's own pixels move with it.
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < thumb40.Width(); ++x)
            ASSERT_EQ(at40[y * 200 + thumb40.left + x], at80[y * 200 + thumb80.left + x]) << x << "," << y;
}
} // namespace
