// The static splitter: panes made from a runtime class, found by row and
// column, and placed by the column sizes and their minimums.
#include <afxext.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{
class CPaneWnd : public CWnd
{
    DECLARE_DYNCREATE(CPaneWnd)
};
IMPLEMENT_DYNCREATE(CPaneWnd, CWnd)

CRect RectInParent(CWnd* wnd)
{
    CRect rc;
    // GetWindowRect answers in screen coordinates, while the expected rectangles are in the
    // splitter's client area, so both corners have to be mapped.
    wnd->GetWindowRect(&rc);
    ::MapWindowPoints(NULL, ::GetParent(wnd->m_hWnd), (POINT*)&rc, 2);
    return rc;
}

// A static splitter of one row and two panes in a parent window of its own.
template <class S> class TwoPanes : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_parent.CreateEx(0, AfxRegisterWndClass(0), _T("splitter parent"), WS_OVERLAPPEDWINDOW,
                                      CRect(0, 0, 700, 500), NULL, 0));
        ASSERT_TRUE(m_splitter.CreateStatic(&m_parent, 1, 2));
        ASSERT_TRUE(m_splitter.CreateView(0, 0, RUNTIME_CLASS(CPaneWnd), CSize(100, 100), NULL));
        ASSERT_TRUE(m_splitter.CreateView(0, 1, RUNTIME_CLASS(CPaneWnd), CSize(100, 100), NULL));
    }
    // Windows destroys child windows with their parent, so this one call also ends the splitter
    // and both panes.
    void TearDown() override { m_parent.DestroyWindow(); }

    CWnd m_parent;
    S m_splitter;
};

class Splitter : public TwoPanes<CSplitterWnd>
{
protected:
    void Size(int width, int height) { m_splitter.MoveWindow(0, 0, width, height); }
};

TEST_F(Splitter, PanesAreFoundByRowAndColumn)
{
    EXPECT_EQ(AFX_IDW_PANE_FIRST, m_splitter.IdFromRowCol(0, 0));
    EXPECT_EQ(AFX_IDW_PANE_FIRST + 1, m_splitter.IdFromRowCol(0, 1));
    // An id is the first pane id plus 16 per row plus the column. Row 1 gets one although this
    // grid has a single row, while GetPane answers NULL for cells outside the grid.
    EXPECT_EQ(AFX_IDW_PANE_FIRST + 16, m_splitter.IdFromRowCol(1, 0));
    CWnd* left = m_splitter.GetPane(0, 0);
    ASSERT_NE(nullptr, left);
    EXPECT_TRUE(left->IsKindOf(RUNTIME_CLASS(CPaneWnd)));
    EXPECT_EQ(m_splitter.IdFromRowCol(0, 1), m_splitter.GetPane(0, 1)->GetDlgCtrlID());
    EXPECT_EQ(nullptr, m_splitter.GetPane(1, 0));
    EXPECT_EQ(nullptr, m_splitter.GetPane(0, 2));
    // A taken cell, a cell outside and a class that is no window are refused.
    EXPECT_FALSE(m_splitter.CreateView(0, 0, RUNTIME_CLASS(CPaneWnd), CSize(1, 1), NULL));
    EXPECT_FALSE(m_splitter.CreateView(1, 0, RUNTIME_CLASS(CPaneWnd), CSize(1, 1), NULL));
    EXPECT_FALSE(m_splitter.CreateView(0, 0, RUNTIME_CLASS(CObject), CSize(1, 1), NULL));
}

TEST_F(Splitter, ColumnsTakeTheirIdealSizeUnlessBelowTheMinimum)
{
    // A 2-pixel border and 7-pixel gaps around the bar.
    const struct
    {
        // At width 600 the left pane ends at 2 + 230 = 232, and the right one runs from 232 + 7 =
        // 239 to 600 - 2 = 598. A minimum of 231 exceeds the ideal 230, so column 0 is hidden and
        // the right pane starts at 2 + 0 + 7 = 9. At width 200 only 200 - 2 - 7 - 2 = 189 pixels
        // remain, so the left pane ends at 191 and the right one is hidden.
        int width, ideal, minimum;
        CRect left, right; // empty: hidden
    } cases[] = {
        {600, 230, 0, CRect(2, 2, 232, 398), CRect(239, 2, 598, 398)},
        {600, 230, 231, CRect(0, 0, 0, 0), CRect(9, 2, 598, 398)},
        {200, 230, 0, CRect(2, 2, 191, 398), CRect(0, 0, 0, 0)},
    };
    for (const auto& c : cases)
    {
        m_splitter.SetColumnInfo(0, c.ideal, c.minimum);
        Size(c.width, 400);
        m_splitter.RecalcLayout();
        int cur = -1, minimum = -1;
        m_splitter.GetColumnInfo(0, cur, minimum);
        // After a layout GetColumnInfo gives the size in use, not the ideal one: 230, 0 and 189
        // for the three cases.
        EXPECT_EQ(c.left.Width(), cur) << c.width << " " << c.minimum;
        EXPECT_EQ(c.minimum, minimum);
        EXPECT_EQ(c.left, m_splitter.GetPaneRect(0, 0)) << c.width << " " << c.minimum;
        EXPECT_EQ(c.right, m_splitter.GetPaneRect(0, 1)) << c.width << " " << c.minimum;
        CWnd* panes[] = {m_splitter.GetPane(0, 0), m_splitter.GetPane(0, 1)};
        const CRect* expected[] = {&c.left, &c.right};
        for (int i = 0; i < 2; ++i)
        {
            // The style bit is read because the parent window is never shown, and IsWindowVisible
            // would answer false for both panes under it.
            const bool shown = (panes[i]->GetStyle() & WS_VISIBLE) != 0;
            EXPECT_EQ(!expected[i]->IsRectEmpty(), shown) << i;
            if (shown)
            {
                EXPECT_EQ(*expected[i], RectInParent(panes[i])) << i;
            }
        }
    }
}

// Records every tracker inversion, so a test sees what the drag drew.
class CRecordingSplitter : public CSplitterWnd
{
public:
    void OnInvertTracker(const CRect& rect) override
    {
        m_inverted.push_back(rect);
        CSplitterWnd::OnInvertTracker(rect);
    }
    std::vector<CRect> m_inverted;
};

// Every rectangle drawn was drawn again: XOR drawing left no trace.
bool EveryInversionUndone(const std::vector<CRect>& rects)
{
    for (const CRect& rc : rects)
        if (std::count(rects.begin(), rects.end(), rc) % 2 != 0)
            return false;
    // An empty list fails, since a drag that drew no tracker would otherwise pass.
    return !rects.empty();
}

class SplitterDrag : public TwoPanes<CRecordingSplitter>
{
protected:
    void SetUp() override
    {
        TwoPanes::SetUp();
        // An ASSERT in the base SetUp returns only from there; without this check the lines below
        // would use a splitter that was not created.
        if (HasFatalFailure())
            return;
        m_splitter.SetColumnInfo(0, 230, 0);
        m_splitter.MoveWindow(0, 0, 600, 400);
        m_splitter.RecalcLayout();
    }

    // MAKELPARAM keeps 16 bits of each coordinate, so the negative x of the longest drag to the
    // left arrives right only if it is read back as signed.
    void Mouse(UINT message, int x, int y) { m_splitter.SendMessage(message, 0, MAKELPARAM(x, y)); }
};

TEST_F(SplitterDrag, ABarDragMovesTheSplitAndEscapeKeepsIt)
{
    // The bar after column 0 starts at 2 + 230.
    EXPECT_EQ(101, m_splitter.HitTest(CPoint(235, 100)));
    EXPECT_EQ(0, m_splitter.HitTest(CPoint(100, 100)));
    const struct
    {
        // Each drag starts where the last one ended: 230 + 40 = 270, 270 - 100 = 170, the escape
        // keeps 170, and 170 - 500 stops at 0 instead of going negative.
        int moveBy;
        bool escape;
        int width;
    } cases[] = {{40, false, 270}, {-100, false, 170}, {60, true, 170}, {-500, false, 0}};
    for (const auto& c : cases)
    {
        int start = 0, minimum = 0;
        m_splitter.GetColumnInfo(0, start, minimum);
        m_splitter.m_inverted.clear();
        // The press must land on the bar: 2 pixels of border, the column, then 3 pixels into the
        // gap, so 2 + 230 + 3 = 235 in the first drag.
        const int x = 2 + start + 3;
        Mouse(WM_LBUTTONDOWN, x, 100);
        EXPECT_TRUE(m_splitter.IsTracking());
        // The stop halfway makes the tracker move twice, so a position that was drawn and then
        // left must be erased too.
        Mouse(WM_MOUSEMOVE, x + c.moveBy / 2, 100);
        Mouse(WM_MOUSEMOVE, x + c.moveBy, 100);
        if (c.escape)
            m_splitter.SendMessage(WM_KEYDOWN, VK_ESCAPE, 0);
        else
            Mouse(WM_LBUTTONUP, x + c.moveBy, 100);
        EXPECT_FALSE(m_splitter.IsTracking());
        int cur = -1;
        m_splitter.GetColumnInfo(0, cur, minimum);
        EXPECT_EQ(c.width, cur) << c.moveBy;
        EXPECT_TRUE(EveryInversionUndone(m_splitter.m_inverted)) << c.moveBy;
        const CRect expected = c.width > 0 ? CRect(2, 2, 2 + c.width, 398) : CRect(0, 0, 0, 0);
        EXPECT_EQ(expected, m_splitter.GetPaneRect(0, 0)) << c.moveBy;
    }
}

TEST_F(SplitterDrag, LosingTheCaptureCancelsTheDrag)
{
    Mouse(WM_LBUTTONDOWN, 235, 100);
    Mouse(WM_MOUSEMOVE, 300, 100);
    // By now the pointer is 65 pixels to the right of the press. The cancel must drop that offset,
    // so the column stays at 230, and erase the tracker as well.
    m_splitter.SendMessage(WM_CANCELMODE);
    EXPECT_FALSE(m_splitter.IsTracking());
    int cur = -1, minimum = 0;
    m_splitter.GetColumnInfo(0, cur, minimum);
    EXPECT_EQ(230, cur);
    EXPECT_TRUE(EveryInversionUndone(m_splitter.m_inverted));
}

// A pane that counts the scroll messages it gets.
class CScrollPane : public CWnd
{
    DECLARE_DYNCREATE(CScrollPane)
public:
    int m_nScrolls = 0;
    int m_nStartPos = -1;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_VSCROLL)
        {
            ++m_nScrolls;
            // The position is read before the pane moves the bar, so it shows where the bar stood
            // when this pane's turn came.
            m_nStartPos = ::GetScrollPos((HWND)lParam, SB_CTL);
            // A pane moves the shared bar as it scrolls.
            ::SetScrollPos((HWND)lParam, SB_CTL, m_nStartPos + 5, FALSE);
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};
IMPLEMENT_DYNCREATE(CScrollPane, CWnd)

TEST(SplitterScroll, SharedBarScrollsEveryPaneOfItsRowFromTheSameStart)
{
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), _T("scroll parent"), WS_OVERLAPPEDWINDOW,
                                CRect(0, 0, 500, 400), NULL, 0));
    CSplitterWnd splitter;
    ASSERT_TRUE(splitter.CreateStatic(&parent, 1, 2, WS_CHILD | WS_VISIBLE | WS_VSCROLL));
    ASSERT_TRUE(splitter.CreateView(0, 0, RUNTIME_CLASS(CScrollPane), CSize(100, 100), NULL));
    ASSERT_TRUE(splitter.CreateView(0, 1, RUNTIME_CLASS(CScrollPane), CSize(100, 100), NULL));
    splitter.MoveWindow(0, 0, 400, 300);
    // The splitter turns the scroll style into a separate bar control and keeps neither style
    // itself. Only a vertical bar was asked for, so the horizontal query below gives NULL.
    EXPECT_EQ(0u, splitter.GetStyle() & (WS_VSCROLL | WS_HSCROLL));
    CWnd* bar = splitter.GetScrollBarCtrl(0, false);
    ASSERT_NE(nullptr, bar);
    EXPECT_EQ(nullptr, splitter.GetScrollBarCtrl(0, true));
    CRect rc;
    bar->GetWindowRect(&rc);
    EXPECT_EQ(::GetSystemMetrics(SM_CXVSCROLL), rc.Width());
    ::SetScrollRange(bar->m_hWnd, SB_CTL, 0, 100, FALSE);
    ::SetScrollPos(bar->m_hWnd, SB_CTL, 20, FALSE);
    splitter.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), (LPARAM)bar->m_hWnd);
    for (int col = 0; col < 2; ++col)
    {
        CScrollPane* pane = (CScrollPane*)splitter.GetPane(0, col);
        EXPECT_EQ(1, pane->m_nScrolls) << col;
        // The first pane leaves the bar at 25. The second sees 20 only if the splitter puts the
        // position back before passing the message on.
        EXPECT_EQ(20, pane->m_nStartPos) << col;
    }
    parent.DestroyWindow();
}
} // namespace
