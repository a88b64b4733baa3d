// Tab strip layout, hit codes, keeping items in view and scrolling, on a real
// strip window (hidden: layout needs a window, not a visible one).
#include <afxwin.h>

#include <algorithm>
#include <gtest/gtest.h>

#include "ExtTabWnd.h"
#include "PaintManager.h"

namespace
{
using Item = CExtTabWnd::TAB_ITEM_INFO;

// Measures without the theme's own adjustment, so sizes are the strip's own.
class PlainTabWnd : public CExtTabWnd
{
public:
    // Lets a test set the distance between rows through m_rowGap.
    int GetRowGap() const override { return m_rowGap; }
    int m_rowGap = 0;

protected:
    // A positive lParam is the item's thickness across the strip.
    void AdjustItemSize(TAB_ITEM_INFO* item, CDC&, SIZE& size) override
    {
        // The thickness is the height of a horizontal strip and the width of a vertical one. The
        // conditional picks the member that is assigned, and an lParam of 0 leaves the measured
        // size alone.
        if (item->LParamGet() > 0)
            (IsHorizontal() ? size.cy : size.cx) = (LONG)item->LParamGet();
    }
};

// A theme that answers the gap between the strip and the content: the
// orientation plus 1.
class GapTheme : public CExtPaintManager
{
public:
    bool GetTabWndFrameGap(int& gap, DWORD orientation, CExtTabWnd*) override
    {
        // The orientations 0 to 3 give the gaps 1 to 4, none of which is the 6 that the strip uses
        // on its own, so the two sources cannot be confused.
        gap = (int)orientation + 1;
        return true;
    }
};

// A strip of 300 by 60 in a parent of 400 by 200 that is not shown. Tests that need other sizes
// move the strip themselves, then call Layout before they read any rectangles.
class TabLayoutTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_parent.CreateEx(0, AfxRegisterWndClass(0), _T("layout parent"), WS_POPUP, CRect(0, 0, 400, 200),
                                      NULL, 0));
        ASSERT_TRUE(m_tab.Create(&m_parent, CRect(0, 0, 300, 60), 100));
    }
    void TearDown() override
    {
        m_tab.DestroyWindow();
        m_parent.DestroyWindow();
    }
    // Appends to what is already there and numbers from 0 again on each call. A format without a
    // placeholder, such as the empty text, makes equal items.
    void Fill(int count, LPCTSTR format = _T("Item %d"))
    {
        for (int i = 0; i < count; ++i)
        {
            CString text;
            text.Format(format, i);
            m_tab.ItemInsert(text);
        }
    }
    void Layout()
    {
        m_tab.UpdateTabWnd(false);
        // A failed ASSERT_TRUE leaves only this helper, so the calling test would go on and read
        // whatever layout is there.
        ASSERT_TRUE(m_tab.RecalcLayout());
    }
    // Client point in the middle of an item as laid out now.
    CPoint ItemCentre(int index)
    {
        // Works on a copy of the rectangle. Item rectangles count along the strip from its start
        // and ignore scrolling, so the strip's own start is added and the scroll position taken
        // off: an item at 100 in a strip starting at 10, scrolled by 30, lies at 80. Across the
        // strip the value is already in client coordinates.
        CRect rc = m_tab.ItemGet(index)->GetItemRect();
        if (m_tab.IsHorizontal())
            rc.OffsetRect(m_tab.GetStripRect().left - m_tab.GetScrollPos(), 0);
        else
            rc.OffsetRect(0, m_tab.GetStripRect().top - m_tab.GetScrollPos());
        return rc.CenterPoint();
    }

    CWnd m_parent;
    PlainTabWnd m_tab;
};

TEST_F(TabLayoutTest, AnEmptyItemHasTheMinimumSizeOfItsOrientation)
{
    m_tab.ItemInsert(_T(""));
    struct
    {
        int orientation;
        CSize size;
    } const cases[] = {{0, CSize(24, 20)}, {1, CSize(24, 20)}, {2, CSize(20, 24)}, {3, CSize(20, 24)}};
    // The minimum is 24 along the strip and 20 across, so turning the strip swaps the two. The
    // size is read from the measurement and again from the item, which has to remember it.
    for (const auto& c : cases)
    {
        m_tab.SetOrientation(c.orientation);
        CSize size;
        m_tab.ItemGet(0)->Measure(size);
        EXPECT_EQ(c.size, size) << c.orientation;
        EXPECT_EQ(c.size, m_tab.ItemGet(0)->GetSize()) << c.orientation;
    }
}

TEST_F(TabLayoutTest, TheStableSizeBitKeepsLengthsWhenTheBoldSelectionMoves)
{
    m_tab.SetBoldSelection(true);
    Fill(3, _T("Wide wide text %d"));
    // Reads the lengths from the item rectangles, so Layout must have run after each change.
    auto lengths = [this]()
    {
        std::vector<int> v;
        for (int i = 0; i < 3; ++i)
            v.push_back(m_tab.ItemGet(i)->GetItemRect().Width());
        return v;
    };
    m_tab.SetSelection(0);
    Layout();
    std::vector<int> before = lengths();
    m_tab.SetSelection(1);
    Layout();
    // Shows that the fonts really give different lengths. If they did not, the comparison with the
    // stable bit would hold without proving anything.
    EXPECT_NE(before, lengths()) << "bold text is wider: the test would not see a change otherwise";

    m_tab.ModifyTabWndStyle(0, __ETWS_STABLE_ITEM_SIZE);
    Layout();
    // Taken anew, because the stable bit may itself change the lengths. What must stay equal is
    // the layout before and after the selection moves with the bit set.
    before = lengths();
    m_tab.SetSelection(2);
    Layout();
    EXPECT_EQ(before, lengths());
}

TEST_F(TabLayoutTest, HitCodesOfItemsButtonsAndGaps)
{
    m_tab.ModifyTabWndStyle(0, __ETWS_SHOW_BTN_CLOSE | __ETWS_SHOW_BTN_HELP);
    Fill(3, _T("T%d"));
    Layout();
    EXPECT_EQ(0, m_tab.GetScrollMaxPos());
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(i, m_tab.ItemHitTest(ItemCentre(i))) << i;
    const CRect& strip = m_tab.GetStripRect();
    CRect last = m_tab.ItemGet(2)->GetItemRect();
    // Nothing is scrolled, so the end of the last item is the strip's start plus its right edge,
    // and 3 pixels more lie clear of it. The assertion that follows makes sure the point has not
    // run into the buttons.
    CPoint gap(strip.left + last.right + 3, strip.CenterPoint().y);
    ASSERT_LT(gap.x, strip.right);
    EXPECT_EQ(CExtTabWnd::__ETWH_ITEMS_AREA, m_tab.ItemHitTest(gap)) << "between the last item and the buttons";
    // Without 0x4000 the scroll buttons are shown, disabled, when all fits.
    for (int code : {CExtTabWnd::__ETWH_BUTTON_LEFTUP, CExtTabWnd::__ETWH_BUTTON_RIGHTDOWN,
                     CExtTabWnd::__ETWH_BUTTON_HELP, CExtTabWnd::__ETWH_BUTTON_CLOSE})
    {
        const CRect* rc = m_tab.GetButtonRect(code);
        ASSERT_FALSE(rc->IsRectEmpty()) << code;
        EXPECT_EQ(code, m_tab.ItemHitTest(rc->CenterPoint())) << code;
    }
    EXPECT_EQ(0u, m_tab.GetTabWndStyle() & (__ETWS_ENABLED_BTN_UP | __ETWS_ENABLED_BTN_DOWN));
    // Order from the start side: previous, next, help, close.
    EXPECT_LT(m_tab.GetButtonRect(-4)->left, m_tab.GetButtonRect(-5)->left);
    EXPECT_LT(m_tab.GetButtonRect(-5)->left, m_tab.GetButtonRect(-6)->left);
    EXPECT_LT(m_tab.GetButtonRect(-6)->left, m_tab.GetButtonRect(-7)->left);
    // The client area is 60 high and the strip is thinner, so a point 55 down lies below it.
    EXPECT_EQ(CExtTabWnd::__ETWH_BORDER_AREA, m_tab.ItemHitTest(CPoint(5, 55)));

    m_tab.ModifyTabWndStyle(0, __ETWS_AUTOHIDE_SCROLL);
    Layout();
    EXPECT_TRUE(m_tab.GetButtonRect(-4)->IsRectEmpty());
    EXPECT_TRUE(m_tab.GetButtonRect(-5)->IsRectEmpty());

    // With every item hidden the strip area remains: a point in it answers the items area, not an
    // item and not nowhere.
    for (int i = 0; i < 3; ++i)
        m_tab.ItemGet(i)->SetVisible(false);
    Layout();
    EXPECT_EQ(CExtTabWnd::__ETWH_ITEMS_AREA, m_tab.ItemHitTest(CPoint(strip.left + 2, strip.CenterPoint().y)));
    EXPECT_EQ(CExtTabWnd::__ETWH_NOWHERE, m_tab.ItemHitTest(CPoint(500, 5))) << "outside the client area";
}

TEST_F(TabLayoutTest, AZeroWidthWindowLeavesTheStripEmpty)
{
    Fill(3);
    // The height stays at 60, so it is the width alone that leaves no room. The points tried
    // include the origin, which an empty rectangle must not claim.
    m_tab.MoveWindow(0, 0, 0, 60);
    Layout();
    EXPECT_TRUE(m_tab.GetStripRect().IsRectEmpty());
    EXPECT_EQ(-1, m_tab.GetFirstVisibleIndex());
    for (CPoint pt : {CPoint(0, 0), CPoint(0, 10), CPoint(5, 5)})
        EXPECT_EQ(CExtTabWnd::__ETWH_NOWHERE, m_tab.ItemHitTest(pt));
}

TEST_F(TabLayoutTest, EnsureVisibleScrollsOnlyAsFarAsNeeded)
{
    Fill(20);
    Layout();
    ASSERT_TRUE(m_tab.IsScrollable());
    EXPECT_EQ(0, m_tab.GetScrollPos());
    // Item 0 is already in view, and true means that the item can be seen, not that anything has
    // moved.
    EXPECT_TRUE(m_tab.EnsureVisible(0));
    EXPECT_EQ(0, m_tab.GetScrollPos()) << "an item in view leaves the position";
    EXPECT_TRUE(m_tab.EnsureVisible(19));
    EXPECT_EQ(m_tab.GetScrollMaxPos(), m_tab.GetScrollPos());
    // Laid out again, since the visible range and the button bits below have to reflect the new
    // scroll position.
    Layout();
    EXPECT_EQ(19, m_tab.GetLastVisibleIndex());
    EXPECT_EQ(19, m_tab.ItemHitTest(ItemCentre(19)));
    EXPECT_FALSE(m_tab.GetStripRect().PtInRect(ItemCentre(0))) << "scrolled out";
    // At the far end there is something to go back to and nothing further on, so only the previous
    // button is enabled.
    EXPECT_TRUE((m_tab.GetTabWndStyle() & __ETWS_ENABLED_BTN_UP) != 0);
    EXPECT_EQ(0u, m_tab.GetTabWndStyle() & __ETWS_ENABLED_BTN_DOWN);

    // Coming back from the far side keeps 6 pixels in front of the item.
    const CRect& rc = m_tab.ItemGet(10)->GetItemRect();
    EXPECT_TRUE(m_tab.EnsureVisible(10));
    // An item starting at 400 gives position 394. Near the start the result would be negative, so
    // it stops at 0. The cast is needed because std::max wants both arguments of one type and left
    // is a LONG.
    EXPECT_EQ(std::max(0, (int)rc.left - 6), m_tab.GetScrollPos());
    int pos = m_tab.GetScrollPos();
    m_tab.ItemGet(19)->SetVisible(false);
    EXPECT_FALSE(m_tab.EnsureVisible(19)) << "an invisible item is not scrolled to";
    EXPECT_EQ(pos, m_tab.GetScrollPos());
}

TEST_F(TabLayoutTest, ScrollingIsClampedAndNeedsSomethingToScroll)
{
    Fill(2);
    Layout();
    // With two short items the maximum position is 0, and the 50 is cut down to it.
    m_tab.ScrollBy(50);
    EXPECT_EQ(0, m_tab.GetScrollPos()) << "all fits";

    // Adds to the two items already there, which makes 22 and more than the strip can show.
    Fill(20);
    Layout();
    int limit = m_tab.GetScrollMaxPos();
    ASSERT_GT(limit, 0);
    // Lands on exactly 30 as long as the limit is not smaller, which 22 items in 300 pixels
    // provide.
    m_tab.ScrollBy(30);
    EXPECT_EQ(30, m_tab.GetScrollPos());
    // Twice the limit overshoots from any position in either direction, so the results are the two
    // ends: first the limit, then 0.
    m_tab.ScrollBy(limit * 2);
    EXPECT_EQ(limit, m_tab.GetScrollPos());
    m_tab.ScrollBy(-limit * 2);
    EXPECT_EQ(0, m_tab.GetScrollPos());
}

TEST_F(TabLayoutTest, FitModeGivesEqualLengthsAndFlagsTruncatedItems)
{
    m_tab.ModifyTabWndStyle(0, __ETWS_EQUAL_WIDTHS);
    Fill(8, _T("A rather long caption %d"));
    m_tab.ItemInsert(_T("x"));
    Layout();
    int length = m_tab.GetStripRect().Width();
    // The nine items share the strip evenly, rounded down but not below the minimum of 24. A strip
    // 270 long gives 30 each. One of 275 gives 30 as well and leaves 5 pixels unused.
    int q = std::max(24, length / 9);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(q, m_tab.ItemGet(i)->GetItemRect().Width()) << i;
    EXPECT_TRUE(m_tab.ItemGet(0)->IsTruncated());
    EXPECT_FALSE(m_tab.ItemGet(8)->IsTruncated()) << "a short item is not truncated";
    EXPECT_TRUE(m_tab.IsSomeItemTruncated());
    EXPECT_TRUE(m_tab.GetButtonRect(-4)->IsRectEmpty()) << "no scroll buttons in fit mode";
    EXPECT_TRUE(m_tab.GetButtonRect(-5)->IsRectEmpty());
}

TEST_F(TabLayoutTest, VerticalStripsRunDownTheLeftEdge)
{
    // The window is turned together with the orientation, so that there is length to run down and
    // some width left beside the strip.
    m_tab.MoveWindow(0, 0, 60, 300);
    m_tab.SetOrientation(2);
    Fill(3);
    Layout();
    const CRect& strip = m_tab.GetStripRect();
    EXPECT_LT(strip.Width(), strip.Height());
    EXPECT_FALSE(m_tab.GetRemainderRect().IsRectEmpty());
    // The remainder begins exactly where the strip ends, without a gap or an overlap.
    EXPECT_EQ(strip.right, m_tab.GetRemainderRect().left);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(i, m_tab.ItemHitTest(ItemCentre(i))) << i;
    EXPECT_LT(m_tab.ItemGet(0)->GetItemRect().bottom, m_tab.ItemGet(1)->GetItemRect().bottom);
}
} // namespace

namespace
{
// Pumps until the strip's smooth scroll ended; false after ten seconds.
bool WaitForScrollEnd(CExtTabWnd& tab)
{
    // The scroll advances by ticks that arrive as messages, so without the pump it would stand
    // still and run into the limit. The difference of two DWORD tick counts stays right even when
    // the counter wraps to 0 in between.
    DWORD start = ::GetTickCount();
    while (tab.IsScrollAnimating() && ::GetTickCount() - start < 10000)
    {
        MSG msg;
        while (::PeekMessage(&msg, NULL, 0, 0, PM_REMOVE))
            ::DispatchMessage(&msg);
        ::Sleep(5);
    }
    // Asked again after the loop, since the loop also ends on the time limit.
    return !tab.IsScrollAnimating();
}

TEST_F(TabLayoutTest, SmoothScrollingRunsToTheEndOrOnePage)
{
    Fill(14);
    Layout();
    int limit = m_tab.GetScrollMaxPos();
    int page = m_tab.GetStripRect().Width();
    // More than one page is needed, so that going back a page from the end lands at limit minus
    // page and is not cut off at 0.
    ASSERT_GT(limit, page);
    // In an animated scroll the 1 gives the direction and not a distance in pixels: the position
    // ends up at the limit.
    m_tab.ScrollBy(1, true);
    EXPECT_TRUE(m_tab.IsScrollAnimating());
    EXPECT_EQ(0, m_tab.GetScrollPos()) << "nothing moves before the first tick";
    ASSERT_TRUE(WaitForScrollEnd(m_tab));
    EXPECT_EQ(limit, m_tab.GetScrollPos());

    m_tab.ModifyTabWndStyle(0, __ETWS_SCROLL_BY_PAGE);
    Layout();
    // With the page bit the same kind of call stops after one strip length: from a limit of 500
    // and a page of 300 it ends at 200.
    m_tab.ScrollBy(-1, true);
    ASSERT_TRUE(WaitForScrollEnd(m_tab));
    EXPECT_EQ(limit - page, m_tab.GetScrollPos());
}

TEST_F(TabLayoutTest, TheStripTakesItsBandOfTheParentLayout)
{
    Fill(3);
    struct
    {
        int orientation;
        int extraGap; // bottom and right bands take 2 pixels more
    } const cases[] = {{0, 0}, {1, 2}, {2, 0}, {3, 2}};
    for (const auto& c : cases)
    {
        m_tab.SetOrientation(c.orientation);
        // Plays the part of the frame in MFC's layout: the strip cuts its band off layout.rect,
        // adds the size to sizeTotal and defers its own move. The zeroed start makes sizeTotal the
        // band alone.
        AFX_SIZEPARENTPARAMS layout = {};
        layout.hDWP = ::BeginDeferWindowPos(1);
        layout.rect = CRect(0, 0, 400, 200);
        m_tab.SendMessage(WM_SIZEPARENT, 0, (LPARAM)&layout);
        ::EndDeferWindowPos(layout.hDWP);
        // The window has its new place only since EndDeferWindowPos has run, so it is measured
        // after that call. The handle was read back from `layout` because deferring a move may
        // replace it.
        CRect window;
        m_tab.GetWindowRect(&window);
        m_parent.ScreenToClient(&window);
        const CRect& strip = m_tab.GetStripRect();
        int thickness = c.orientation <= 1 ? strip.Height() : strip.Width();
        // With a gap of 6 and a strip 24 thick the band is 30 at the top or left. At the bottom or
        // right it is 32, which in a parent 200 high puts the border at 168.
        int band = m_tab.GetContentGap(c.orientation) + thickness + c.extraGap;
        ASSERT_GT(thickness, 0) << c.orientation;
        CRect expectedWindow(0, 0, 400, 200), left(0, 0, 400, 200);
        switch (c.orientation)
        {
        case 0:
            // The window and the rest of the parent meet at the same line, so one value sets both
            // edges.
            expectedWindow.bottom = left.top = band;
            break;
        case 1:
            expectedWindow.top = left.bottom = 200 - band;
            break;
        case 2:
            expectedWindow.right = left.left = band;
            break;
        default:
            expectedWindow.left = left.right = 400 - band;
            break;
        }
        EXPECT_EQ(expectedWindow, window) << c.orientation;
        EXPECT_EQ(left, CRect(layout.rect)) << c.orientation;
        EXPECT_EQ(band, c.orientation <= 1 ? layout.sizeTotal.cy : layout.sizeTotal.cx) << c.orientation;
    }

    // Hides the strip itself. The parent was hidden during the loop as well and the strip still
    // took its band, so it is the strip's own visible state that decides.
    m_tab.ShowWindow(SW_HIDE);
    AFX_SIZEPARENTPARAMS layout = {};
    layout.rect = CRect(0, 0, 400, 200);
    m_tab.SendMessage(WM_SIZEPARENT, 0, (LPARAM)&layout);
    EXPECT_EQ(CRect(0, 0, 400, 200), CRect(layout.rect)) << "a hidden strip takes no band";
}

// Several rows: a row breaks before the item that would run past the strip,
// rows stack from the top (or left) edge with the row gap, nothing scrolls.
TEST_F(TabLayoutTest, SeveralRowsWrapItemsInsteadOfScrolling)
{
    struct
    {
        int orientation;
        int windowLength; // along the strip
        int items;        // empty items: 24 along, 20 across
        int rowGap;
    } const cases[] = {{0, 300, 25, 0}, {1, 300, 25, 3}, {2, 200, 17, 2}, {3, 200, 5, 0}, {0, 120, 12, 1}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "orientation " << c.orientation << ", " << c.items << " items");
        // The strip is used for all rows of the table, so the items, the gap and the orientation
        // are set anew each time. The style bits added below stay on, and adding them again has no
        // effect.
        m_tab.ItemRemoveAll();
        m_tab.m_rowGap = c.rowGap;
        m_tab.SetOrientation(c.orientation);
        m_tab.ModifyTabWndStyle(0, __ETWS_MULTI_ROW | __ETWS_SHOW_BTN_CLOSE);
        const bool horizontal = c.orientation <= 1;
        m_tab.MoveWindow(horizontal ? CRect(0, 0, c.windowLength, 150) : CRect(0, 0, 150, c.windowLength));
        Fill(c.items, _T(""));
        Layout();

        const CRect& strip = m_tab.GetStripRect();
        const int length = horizontal ? strip.Width() : strip.Height();
        // Counted from the strip and not from the window, because the close button takes its share
        // of the length.
        const int perRow = length / 24;
        // Rounds up. With 25 items in a strip 280 long, 11 fit in a row, and (25 + 10) / 11 gives
        // 3 rows.
        const int rows = (c.items + perRow - 1) / perRow;
        int leading = 0, trailing = 0, edge = 0;
        m_tab.GetItemAreaMargins(leading, trailing, edge);
        EXPECT_FALSE(m_tab.IsScrollable());
        EXPECT_EQ(0, m_tab.GetScrollPos());
        EXPECT_TRUE(m_tab.GetButtonRect(CExtTabWnd::__ETWH_BUTTON_LEFTUP)->IsRectEmpty());
        EXPECT_TRUE(m_tab.GetButtonRect(CExtTabWnd::__ETWH_BUTTON_RIGHTDOWN)->IsRectEmpty());
        EXPECT_FALSE(m_tab.GetButtonRect(CExtTabWnd::__ETWH_BUTTON_CLOSE)->IsRectEmpty());
        EXPECT_EQ(0, horizontal ? strip.top : strip.left) << "rows grow from the top or left edge";
        // The gap lies between rows and not after the last one: 3 rows with a gap of 3 take 60 + 6
        // pixels plus the edge margin.
        EXPECT_EQ(edge + rows * 20 + (rows - 1) * c.rowGap, horizontal ? strip.bottom : strip.right);
        EXPECT_EQ(0, m_tab.GetFirstVisibleIndex());
        EXPECT_EQ(c.items - 1, m_tab.GetLastVisibleIndex());
        for (int i = 0; i < c.items; ++i)
        {
            const Item* item = m_tab.ItemGet(i);
            const CRect& rc = item->GetItemRect();
            // With 11 in a row, item 12 is in row 1, column 1, and so starts at 24 along the
            // strip.
            const int row = i / perRow, column = i % perRow;
            EXPECT_EQ(column * 24, horizontal ? rc.left : rc.top) << i;
            EXPECT_EQ(edge + row * (20 + c.rowGap), horizontal ? rc.top : rc.left) << i;
            // The mark means that another row follows. The last item does not carry it, even when
            // it fills its row exactly.
            EXPECT_EQ(column == perRow - 1 && i != c.items - 1, item->IsRowEnd()) << i;
            EXPECT_EQ(i, m_tab.ItemHitTest(ItemCentre(i))) << i;
        }
    }
}

TEST_F(TabLayoutTest, AnItemLongerThanTheStripGetsARowOfItsOwn)
{
    m_tab.ModifyTabWndStyle(0, __ETWS_MULTI_ROW);
    // 80 pixels hold an empty item of 24 but not the long text, which is therefore wider than any
    // row could be.
    m_tab.MoveWindow(CRect(0, 0, 80, 150));
    m_tab.ItemInsert(_T(""));
    m_tab.ItemInsert(_T("A text far too long for such a narrow strip"));
    m_tab.ItemInsert(_T(""));
    Layout();
    const int top[] = {m_tab.ItemGet(0)->GetItemRect().top, m_tab.ItemGet(1)->GetItemRect().top,
                       m_tab.ItemGet(2)->GetItemRect().top};
    EXPECT_LT(top[0], top[1]);
    EXPECT_LT(top[1], top[2]);
    // The long item begins at the start of its row and is not pushed further in search of room. It
    // also ends that row, so the short item after it begins a new one.
    EXPECT_EQ(0, m_tab.ItemGet(1)->GetItemRect().left);
    EXPECT_TRUE(m_tab.ItemGet(0)->IsRowEnd());
    EXPECT_TRUE(m_tab.ItemGet(1)->IsRowEnd());
    EXPECT_EQ(2, m_tab.GetLastVisibleIndex());
}
TEST_F(TabLayoutTest, ARowWrappingBeforeAThickerItemMakesTheStripThatMuchThicker)
{
    m_tab.ModifyTabWndStyle(0, __ETWS_MULTI_ROW);
    m_tab.m_rowGap = 2;
    m_tab.MoveWindow(CRect(0, 0, 200, 150));
    // One item is laid out first just to learn the length of the strip, from which the number that
    // fills a row follows.
    Fill(1, _T(""));
    Layout();
    const int perRow = m_tab.GetStripRect().Width() / 24;
    ASSERT_GT(perRow, 1);
    // Together with the item already there this fills the first row, so that the next item has to
    // wrap.
    Fill(perRow - 1, _T(""));
    // The lParam of 30 makes this item 30 thick through AdjustItemSize, against 20 for the others.
    // With the gap of 2 the strip comes to 30 + 2 + 30 = 62 plus the edge, where the thickness of
    // the rows themselves would give 20 + 2 + 30 = 52.
    m_tab.ItemInsert(_T(""), CExtCmdIcon(), 0, -1, 30);
    Layout();
    int leading = 0, trailing = 0, edge = 0;
    m_tab.GetItemAreaMargins(leading, trailing, edge);
    ASSERT_TRUE(m_tab.ItemGet(perRow - 1)->IsRowEnd());
    // The finished row counts as thick as the item that wrapped.
    EXPECT_EQ(edge + 30 + 2 + 30, m_tab.GetStripRect().bottom);
    // The rows themselves keep their own thickness.
    EXPECT_EQ(edge + 20 + 2, m_tab.ItemGet(perRow)->GetItemRect().top);
    EXPECT_EQ(30, m_tab.ItemGet(perRow)->GetItemRect().Height());
}

TEST_F(TabLayoutTest, GroupedStripsCollapseOtherMembersToTheirLengthWithoutText)
{
    for (int orientation : {0, 2})
    {
        SCOPED_TRACE(orientation);
        const bool horizontal = orientation == 0;
        m_tab.ItemRemoveAll();
        m_tab.SetOrientation(orientation);
        m_tab.ModifyTabWndStyle(0, __ETWS_GROUPED);
        m_tab.MoveWindow(horizontal ? CRect(0, 0, 400, 60) : CRect(0, 0, 60, 400));
        // The active bit is given at the insert, so the first item is the current one of its group
        // without any selection. The second item lacks it and is the one to collapse.
        m_tab.ItemInsert(_T("First rather long caption"), CExtCmdIcon(), __ETWI_GROUP_START | __ETWI_IN_GROUP_ACTIVE);
        m_tab.ItemInsert(_T("Second caption, longer still"));
        // Starts a new group, which limits the first one to two items. The loop below measures
        // just these two.
        m_tab.ItemInsert(_T("Next group"), CExtCmdIcon(), __ETWI_GROUP_START | __ETWI_IN_GROUP_ACTIVE);
        Layout();
        auto along = [horizontal](const CRect& rc) { return horizontal ? rc.Width() : rc.Height(); };
        const int current = along(m_tab.ItemGet(0)->GetItemRect());
        const int collapsed = along(m_tab.ItemGet(1)->GetItemRect());
        // What each member is without its text, measured afresh.
        int expected = 0, full = 0;
        for (int i = 0; i < 2; ++i)
        {
            Item* item = m_tab.ItemGet(i);
            CSize size;
            item->Measure(size, NULL);
            const int length = horizontal ? size.cx : size.cy;
            full = std::max(full, length);
            // Both results are the largest in the group. Lengths of 150 and 180 with texts of 126
            // and 150 leave 24 and 30, so the collapsed item gets 30 and the current one 180. The
            // text size counts along the text, which is why cx is taken off for a vertical strip
            // too.
            expected = std::max(expected, length - (int)item->GetTextSize().cx);
        }
        EXPECT_EQ(full, current);
        EXPECT_EQ(expected, collapsed);
        EXPECT_LT(collapsed, current / 4);
    }
}

TEST_F(TabLayoutTest, TheContentGapIsTheThemesWhenItAnswers)
{
    // The standard theme gives no gap of its own here, so the strip falls back on 6 for every
    // orientation.
    for (int orientation = 0; orientation < 4; ++orientation)
        EXPECT_EQ(6, m_tab.GetContentGap(orientation)) << orientation;
    g_PaintManagerHolder.InstallPaintManager(new GapTheme);
    for (int orientation = 0; orientation < 4; ++orientation)
        EXPECT_EQ(orientation + 1, m_tab.GetContentGap(orientation)) << orientation;
    m_tab.SetOrientation(0);
    Fill(2);
    // The window handle list stays NULL, as in MFC's own query pass, because only the computed
    // sizes are looked at.
    AFX_SIZEPARENTPARAMS layout = {};
    layout.rect = CRect(0, 0, 400, 200);
    m_tab.SendMessage(WM_SIZEPARENT, 0, (LPARAM)&layout);
    // Orientation 0 makes the theme answer 1, and a strip at the top takes no extra pixels, so the
    // band is 1 plus the strip's height.
    EXPECT_EQ(1 + m_tab.GetStripRect().Height(), layout.sizeTotal.cy);
    // The holder is global and outlives the test. Without this line the tests that run later would
    // get their gaps from GapTheme.
    g_PaintManagerHolder.InstallPaintManager(new CExtPaintManager);
}
} // namespace
