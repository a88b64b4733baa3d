// The themed splitter's background: the theme's colour, or its override.
#include "ExtPageNavigatorWnd.h"
#include "ExtSplitterWnd.h"
#include "paint/PaintManager.h"
#include "scroll/ExtScrollBar.h"

#include <gtest/gtest.h>

namespace
{
// A pane with no behaviour of its own. CreateView builds each pane from a CRuntimeClass, so the
// class must carry the dynamic-creation macros.
class CPaneWnd : public CWnd
{
    DECLARE_DYNCREATE(CPaneWnd)
};
IMPLEMENT_DYNCREATE(CPaneWnd, CWnd)

class ThemedSplitter : public testing::Test
{
protected:
    // Order matters here: the splitter needs the parent's window, and CreateView needs the grid
    // that CreateStatic sets up. A failed ASSERT_TRUE ends SetUp, and the test body is then
    // skipped.
    void SetUp() override
    {
        ASSERT_TRUE(m_parent.CreateEx(0, AfxRegisterWndClass(0), _T("splitter parent"), WS_OVERLAPPEDWINDOW,
                                      CRect(0, 0, 700, 500), NULL, 0));
        ASSERT_TRUE(m_splitter.CreateStatic(&m_parent, 1, 2));
        ASSERT_TRUE(m_splitter.CreateView(0, 0, RUNTIME_CLASS(CPaneWnd), CSize(100, 100), NULL));
        ASSERT_TRUE(m_splitter.CreateView(0, 1, RUNTIME_CLASS(CPaneWnd), CSize(100, 100), NULL));
        // CreateView stores its own size (100) as the column's ideal width, so 230 must be set
        // after it. The new width takes effect when MoveWindow causes the panes to be laid out
        // again.
        m_splitter.SetColumnInfo(0, 230, 0);
        m_splitter.MoveWindow(0, 0, 600, 400);
        m_pm = g_PaintManagerHolder.GetPaintManager();
        ASSERT_NE(nullptr, m_pm);
    }
    void TearDown() override
    {
        // The paint manager comes from a global holder and outlives the fixture, so an override
        // left set would colour the tests that follow. COLORREF(-1) stands for no override.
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
        // Green marks what the drawing leaves untouched, so a pixel that was never painted cannot
        // pass for the expected colour.
        mem.FillSolidRect(0, 0, 600, 400, RGB(0, 255, 0));
        // The arguments are the size inside the splitter's border: 600 x 400 less 2 pixels on each
        // side.
        m_splitter.DrawAllSplitBars(&mem, 596, 396);
        COLORREF c = mem.GetPixel(x, y);
        // Locals are destroyed in reverse order, so bmp goes before mem. GDI does not delete a
        // bitmap that is still selected into a device context, hence the old one goes back first.
        mem.SelectObject(old);
        return c;
    }

    CWnd m_parent;
    CExtSplitterWnd m_splitter;
    CExtPaintManager* m_pm = nullptr;
};

TEST_F(ThemedSplitter, BackgroundTakesTheThemeColourOrTheOverride)
{
    // The colour comparison below presumes a plain background for the splitter, so this condition
    // is checked before any pixel is read.
    ASSERT_FALSE(m_pm->IsInheritedBackgroundEnabled(&m_splitter));
    // The bar between the columns lies at x 232..239.
    EXPECT_EQ(m_pm->GetColor(1000, &m_splitter), PixelAfterDrawing(235, 200));
    m_pm->m_clrBackgroundOverride = RGB(10, 20, 30);
    EXPECT_EQ(RGB(10, 20, 30), PixelAfterDrawing(235, 200));
    // x = 100 is left of the bar, over the first pane, so this shows that the override fills the
    // area around the bars too.
    EXPECT_EQ(RGB(10, 20, 30), PixelAfterDrawing(100, 100));
}

// Calls OnDrawSplitter directly, without the background that DrawAllSplitBars lays down in the
// test above. Together the two tests place the theme's colour in that background and not in the
// drawing of the bar.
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
    // The bitmap is not refilled between the two calls, so the change from green to this colour
    // can only come from the second one.
    m_pm->m_clrBackgroundOverride = RGB(200, 0, 0);
    m_splitter.OnDrawSplitter(&mem, CSplitterWnd::splitBar, CRect(0, 0, 7, 20));
    EXPECT_EQ(RGB(200, 0, 0), mem.GetPixel(3, 10));
    mem.SelectObject(old);
}
// A main window as the application builds it: the navigator in the left
// column, the work-area pages in the right one, and the frame switching the
// pages on the selection notification.
class CSwitchingFrame : public CWnd
{
protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Until the test sets m_pNav, the notification goes to the base class like any other
        // message.
        if (message == CExtPageNavigatorWnd::g_nMsgSelectionNotification && m_pNav != NULL)
        {
            const CExtPageNavigatorWnd::SELECTION_NOTIFICATION* rec =
                (const CExtPageNavigatorWnd::SELECTION_NOTIFICATION*)wParam;
            // wParam carries a pointer to the notification record. Pages change in phase 1 only;
            // other phases are answered with 0 and change nothing.
            if (rec->nPhase == 1)
            {
                // Either index may have no item, hence the null tests. Hiding comes before
                // showing, so if both indexes were equal the page would still end up visible.
                if (CExtPageNavigatorWnd::PAGE_ITEM_INFO* old = m_pNav->GetItemByIndex(rec->nOldIndex))
                    ::ShowWindow((HWND)old->GetOwnerWnd(), SW_HIDE);
                if (CExtPageNavigatorWnd::PAGE_ITEM_INFO* now = m_pNav->GetItemByIndex(rec->nNewIndex))
                    ::ShowWindow((HWND)now->GetOwnerWnd(), SW_SHOW);
            }
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }

public:
    CExtPageNavigatorWnd* m_pNav = nullptr;
};

TEST(NavigationColumn, TheNavigatorInTheLeftColumnSwitchesTheWorkAreaPages)
{
    CSwitchingFrame frame;
    ASSERT_TRUE(
        frame.CreateEx(0, AfxRegisterWndClass(0), _T("main"), WS_OVERLAPPEDWINDOW, CRect(0, 0, 800, 600), NULL, 0));
    CExtSplitterWnd splitter;
    ASSERT_TRUE(splitter.CreateStatic(&frame, 1, 2));
    ASSERT_TRUE(splitter.CreateView(0, 0, RUNTIME_CLASS(CExtPageNavigatorWnd), CSize(230, 100), NULL));
    ASSERT_TRUE(splitter.CreateView(0, 1, RUNTIME_CLASS(CPaneWnd), CSize(100, 100), NULL));
    splitter.SetColumnInfo(0, 230, 0);
    splitter.MoveWindow(0, 0, 780, 560);
    CExtPageNavigatorWnd* nav = DYNAMIC_DOWNCAST(CExtPageNavigatorWnd, splitter.GetPane(0, 0));
    ASSERT_NE(nullptr, nav);
    nav->m_nAutoDelete |= 0x01;
    frame.m_pNav = nav;
    // The pointer and the target are both set before the first ItemInsert, so a selection made by
    // inserting an item already reaches the frame.
    nav->SetNotifyTarget(frame.m_hWnd);
    nav->SetConfigItemVisible(false, false);
    // The shared scroll bars exist only when asked for.
    EXPECT_EQ(nullptr, splitter.GetScrollBarCtrl(0, true));
    EXPECT_EQ(nullptr, splitter.GetScrollBarCtrl(0, false));

    HWND work = splitter.GetPane(0, 1)->m_hWnd;
    HWND pages[2];
    const LPCTSTR captions[2] = {_T("Report"), _T("Trip Details")};
    for (int i = 0; i < 2; ++i)
    {
        // The pages are created without WS_VISIBLE, so one becomes visible only when the frame
        // shows it. The handle travels as the item's LPARAM and the frame gets it back through
        // GetOwnerWnd.
        pages[i] = ::CreateWindowEx(0, _T("STATIC"), captions[i], WS_CHILD, 0, 0, 100, 100, work, NULL,
                                    ::GetModuleHandle(NULL), NULL);
        nav->ItemInsert(-1, captions[i], NULL, NULL, (LPARAM)pages[i]);
    }
    // Nothing has called SelectItem yet: the first item inserted is expected to become the
    // selection, and the second not to take it over.
    EXPECT_EQ(0, nav->GetSelectedItemIndex());
    ASSERT_TRUE(nav->SelectItem(1));
    // Reads the style bit because the frame itself is never shown; IsWindowVisible would report
    // false for both pages under a hidden ancestor.
    auto shown = [](HWND h) { return (::GetWindowLong(h, GWL_STYLE) & WS_VISIBLE) != 0; };
    EXPECT_FALSE(shown(pages[0]));
    EXPECT_TRUE(shown(pages[1]));
    CRect rc;
    nav->GetWindowRect(&rc);
    EXPECT_EQ(230, rc.Width());
    // Destroying the window here lets the child windows go while the frame and splitter objects
    // both still exist.
    frame.DestroyWindow();
}
TEST(ThemedSplitterBars, SharedScrollBarsAreThemedAndDeleteThemselves)
{
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), _T("splitter parent"), WS_OVERLAPPEDWINDOW,
                                CRect(0, 0, 500, 400), NULL, 0));
    CExtSplitterWnd splitter;
    // The two scroll styles are what asks for the shared bars; the test above creates its splitter
    // without them and expects none.
    ASSERT_TRUE(splitter.CreateStatic(&parent, 1, 2, WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL));
    for (bool horizontal : {true, false})
    {
        CWnd* wnd = splitter.GetScrollBarCtrl(0, horizontal);
        ASSERT_NE(nullptr, wnd) << horizontal;
        // FromHandlePermanent finds only objects that are really attached to the window, so a
        // temporary CWnd wrapper cannot satisfy the check.
        CExtScrollBar* bar = DYNAMIC_DOWNCAST(CExtScrollBar, CWnd::FromHandlePermanent(wnd->m_hWnd));
        ASSERT_NE(nullptr, bar) << horizontal;
        EXPECT_TRUE(bar->IsKindOf(RUNTIME_CLASS(CExtScrollBarDynamic)));
        EXPECT_EQ(horizontal ? 1 : 3, bar->GetBarAlignment());
    }
    // The bars go with their windows; a leak checker or a crash would show otherwise.
    parent.DestroyWindow();
}

} // namespace
