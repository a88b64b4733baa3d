// CScrollView under Xvfb: the scroll range follows the total size against
// the client area, scrolling stays within it, and the drawing is offset by
// the position (or centred when smaller than the window).
#include "test_util.h"

#include <zvwin_view.h>

namespace
{
class CTestScrollView : public CScrollView
{
public:
    CPoint drawnOrigin;
    void OnDraw(CDC* pDC) override { ::GetViewportOrgEx(pDC->m_hDC, &drawnOrigin); }
    // Owned by the test, not by its window.
    void PostNcDestroy() override {}
};

class ScrollView : public testing::Test
{
protected:
    CWnd parent;
    CTestScrollView view;
    void SetUp() override
    {
        ASSERT_TRUE(
            parent.CreateEx(0, AfxRegisterWndClass(0), L"parent", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, NULL, NULL));
        ASSERT_TRUE(
            view.Create(NULL, L"", WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL, CRect(0, 0, 300, 200), &parent, 1));
    }
    void TearDown() override
    {
        view.DestroyWindow();
        parent.DestroyWindow();
    }
    CPoint Prepared()
    {
        CClientDC dc(&view);
        view.OnPrepareDC(&dc);
        CPoint origin;
        ::GetViewportOrgEx(dc.m_hDC, &origin);
        return origin;
    }
};
} // namespace

TEST_F(ScrollView, ScrollingStaysWithinTheTotalSize)
{
    view.SetScrollSizes(MM_TEXT, CSize(1000, 800), CSize(100, 100), CSize(10, 10));
    PumpPending();
    CRect client;
    view.GetClientRect(&client);
    EXPECT_TRUE(view.OnScrollBy(CSize(50, 30)));
    EXPECT_EQ(CPoint(50, 30), view.GetScrollPosition());
    EXPECT_EQ(CPoint(-50, -30), Prepared());
    // Far past the end: clamped to total minus client.
    EXPECT_TRUE(view.OnScrollBy(CSize(5000, 5000)));
    EXPECT_EQ(CPoint(1000 - client.Width(), 800 - client.Height()), view.GetScrollPosition());
    EXPECT_FALSE(view.OnScrollBy(CSize(10, 10)));
    // A line and a page by the sizes given.
    view.ScrollToPosition(CPoint(0, 0));
    view.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), 0);
    view.SendMessage(WM_HSCROLL, MAKEWPARAM(SB_PAGEDOWN, 0), 0);
    EXPECT_EQ(CPoint(100, 10), view.GetScrollPosition());
}

TEST_F(ScrollView, ASmallDrawingIsCentredWhenAsked)
{
    view.SetScrollSizes(MM_TEXT, CSize(100, 50));
    CRect client;
    view.GetClientRect(&client);
    EXPECT_EQ(CPoint(0, 0), Prepared());
    EXPECT_FALSE(view.OnScrollBy(CSize(10, 10)));
    view.SetCenter(TRUE);
    EXPECT_EQ(CPoint((client.Width() - 100) / 2, (client.Height() - 50) / 2), Prepared());
}
