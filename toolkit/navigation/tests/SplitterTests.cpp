// The themed splitter's background: the theme's colour, or its override.
#include "ExtSplitterWnd.h"
#include "paint/PaintManager.h"
#include "scroll/ExtScrollBar.h"

#include <gtest/gtest.h>

namespace
{
class CPaneWnd : public CWnd
{
    DECLARE_DYNCREATE(CPaneWnd)
};
IMPLEMENT_DYNCREATE(CPaneWnd, CWnd)

class ThemedSplitter : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_parent.CreateEx(0, AfxRegisterWndClass(0), _T("splitter parent"), WS_OVERLAPPEDWINDOW,
                                      CRect(0, 0, 700, 500), NULL, 0));
        ASSERT_TRUE(m_splitter.CreateStatic(&m_parent, 1, 2));
        ASSERT_TRUE(m_splitter.CreateView(0, 0, RUNTIME_CLASS(CPaneWnd), CSize(100, 100), NULL));
        ASSERT_TRUE(m_splitter.CreateView(0, 1, RUNTIME_CLASS(CPaneWnd), CSize(100, 100), NULL));
        m_splitter.SetColumnInfo(0, 230, 0);
        m_splitter.MoveWindow(0, 0, 600, 400);
        m_pm = g_PaintManagerHolder.GetPaintManager();
        ASSERT_NE(nullptr, m_pm);
    }
    void TearDown() override
    {
        m_pm->m_clrBackgroundOverride = COLORREF(-1);
        m_parent.DestroyWindow();
    }

    // The splitter's bars drawn into a memory bitmap; the pixel at (x, y).
    COLORREF PixelAfterDrawing(int x, int y)
    {
        CClientDC screen(&m_splitter);
        CDC mem;
        mem.CreateCompatibleDC(&screen);
        CBitmap bmp;
        bmp.CreateCompatibleBitmap(&screen, 600, 400);
        CBitmap* old = mem.SelectObject(&bmp);
        mem.FillSolidRect(0, 0, 600, 400, RGB(0, 255, 0));
        m_splitter.DrawAllSplitBars(&mem, 596, 396);
        COLORREF c = mem.GetPixel(x, y);
        mem.SelectObject(old);
        return c;
    }

    CWnd m_parent;
    CExtSplitterWnd m_splitter;
    CExtPaintManager* m_pm = nullptr;
};

TEST_F(ThemedSplitter, BackgroundTakesTheThemeColourOrTheOverride)
{
    ASSERT_FALSE(m_pm->IsInheritedBackgroundEnabled(&m_splitter));
    // The bar between the columns lies at x 232..239.
    EXPECT_EQ(m_pm->GetColor(1000, &m_splitter), PixelAfterDrawing(235, 200));
    m_pm->m_clrBackgroundOverride = RGB(10, 20, 30);
    EXPECT_EQ(RGB(10, 20, 30), PixelAfterDrawing(235, 200));
    EXPECT_EQ(RGB(10, 20, 30), PixelAfterDrawing(100, 100));
}

TEST_F(ThemedSplitter, BarsDrawNothingOfTheirOwnWithoutAnOverride)
{
    CClientDC screen(&m_splitter);
    CDC mem;
    mem.CreateCompatibleDC(&screen);
    CBitmap bmp;
    bmp.CreateCompatibleBitmap(&screen, 20, 20);
    CBitmap* old = mem.SelectObject(&bmp);
    mem.FillSolidRect(0, 0, 20, 20, RGB(0, 255, 0));
    m_splitter.OnDrawSplitter(&mem, CSplitterWnd::splitBar, CRect(0, 0, 7, 20));
    EXPECT_EQ(RGB(0, 255, 0), mem.GetPixel(3, 10));
    m_pm->m_clrBackgroundOverride = RGB(200, 0, 0);
    m_splitter.OnDrawSplitter(&mem, CSplitterWnd::splitBar, CRect(0, 0, 7, 20));
    EXPECT_EQ(RGB(200, 0, 0), mem.GetPixel(3, 10));
    mem.SelectObject(old);
}
TEST(ThemedSplitterBars, SharedScrollBarsAreThemedAndDeleteThemselves)
{
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), _T("splitter parent"), WS_OVERLAPPEDWINDOW,
                                CRect(0, 0, 500, 400), NULL, 0));
    CExtSplitterWnd splitter;
    ASSERT_TRUE(splitter.CreateStatic(&parent, 1, 2, WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL));
    for (bool horizontal : {true, false})
    {
        CWnd* wnd = splitter.GetScrollBarCtrl(0, horizontal);
        ASSERT_NE(nullptr, wnd) << horizontal;
        CExtScrollBar* bar = DYNAMIC_DOWNCAST(CExtScrollBar, CWnd::FromHandlePermanent(wnd->m_hWnd));
        ASSERT_NE(nullptr, bar) << horizontal;
        EXPECT_TRUE(bar->IsKindOf(RUNTIME_CLASS(CExtScrollBarDynamic)));
        EXPECT_EQ(horizontal ? 1 : 3, bar->GetBarAlignment());
    }
    // The bars go with their windows; a leak checker or a crash would show otherwise.
    parent.DestroyWindow();
}

} // namespace
