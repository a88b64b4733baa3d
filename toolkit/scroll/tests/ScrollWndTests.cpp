// Scroll windows under Xvfb: bar state after an update, scroll codes and
// wheel steps sent as messages, external bar controls, and the painting
// shift read back as pixels.
#include <gtest/gtest.h>

#include "ExtScrollWnd.h"

namespace
{
const COLORREF kMark = RGB(255, 0, 0);
const CRect kMarkRect(60, 80, 70, 90); // in content coordinates

// Line, page and total are set by the tests, so expected positions follow from plain numbers. The
// page of 100 is the scrolling step; the page shown by the bars comes from the visible area.
class CTestScrollWnd : public CExtScrollWnd
{
public:
    CSize m_total = CSize(0, 0);
    CSize m_line = CSize(10, 10);
    CSize m_page = CSize(100, 100);
    int m_wheelLines = 3;
    bool m_autoHide = true;
    CScrollBar* m_bars[2] = {NULL, NULL};

    CSize GetTotalSize() const override { return m_total; }
    CSize GetPageSize(int) const override { return m_page; }
    CSize GetLineSize(int) const override { return m_line; }
    bool IsAutoHideScrollBar(bool) override { return m_autoHide; }
    INT GetWheelScrollLines(UINT, short, CPoint) override { return m_wheelLines; }
    // A bar counts when both it and this window exist. Until then NULL is returned, and the window
    // works with its own bars.
    CScrollBar* GetScrollBarCtrl(int nBar) const override
    {
        CScrollBar* bar = nBar == SB_HORZ ? m_bars[0] : nBar == SB_VERT ? m_bars[1] : NULL;
        return bar != NULL && bar->GetSafeHwnd() != NULL && GetSafeHwnd() != NULL ? bar : NULL;
    }
    void PaintContent(CDC& dc) override
    {
        // The white area starts far outside the content, so the client is covered however the
        // drawing is shifted.
        dc.FillSolidRect(-1000, -1000, 3000, 3000, RGB(255, 255, 255));
        dc.FillSolidRect(&kMarkRect, kMark);
    }

    bool Make(DWORD style, int cx = 200, int cy = 150)
    {
        return CreateEx(0, AfxRegisterWndClass(CS_DBLCLKS), _T("scroll"), WS_POPUP | WS_VISIBLE | style, 0, 0, cx, cy,
                        NULL, NULL) != FALSE;
    }
    // Changing the total alone does not touch the bars; the update has to follow.
    void SetTotal(CSize total)
    {
        m_total = total;
        UpdateScrollBars();
    }
};

struct BarInfo
{
    bool present;
    int max;
    int page;
};

// The style bit tells whether the window has the bar. For a bar that is missing or cannot be read,
// max and page stay at -1.
BarInfo OwnBar(CWnd& wnd, int nBar)
{
    BarInfo r = {(wnd.GetStyle() & (nBar == SB_HORZ ? WS_HSCROLL : WS_VSCROLL)) != 0, -1, -1};
    SCROLLINFO si = {sizeof(si), SIF_RANGE | SIF_PAGE};
    if (r.present && ::GetScrollInfo(wnd.m_hWnd, nBar, &si))
    {
        r.max = si.nMax;
        r.page = (int)si.nPage;
    }
    return r;
}

class ScrollWndTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        if (m_wnd.GetSafeHwnd() != NULL)
            m_wnd.DestroyWindow();
    }
    CTestScrollWnd m_wnd;
};

// One window goes through all rows in order, so bars must also disappear again, as in the last
// row. A total that fits exactly, 200 x 150, needs none.
TEST_F(ScrollWndTest, OwnBarsFollowTotalSize)
{
    ASSERT_TRUE(m_wnd.Make(0));
    // With a barW of 17, the row using it has a width of 200 - 8 = 192. That fits in 200, but the
    // height of 160 calls for the vertical bar, and the 183 pixels left are too few.
    const int barW = ::GetSystemMetrics(SM_CXVSCROLL) + 1;
    struct Case
    {
        CSize total;
        bool horz, vert;
    } cases[] = {
        {CSize(0, 0), false, false},
        {CSize(200, 150), false, false},
        {CSize(400, 100), true, false},
        {CSize(100, 400), false, true},
        {CSize(400, 400), true, true},
        // the vertical bar eats width, so the horizontal one is needed too
        {CSize(200 - barW / 2, 160), true, true},
        {CSize(0, 0), false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.total.cx << "x" << c.total.cy);
        m_wnd.SetTotal(c.total);
        CRect client;
        m_wnd.GetClientRect(&client);
        BarInfo h = OwnBar(m_wnd, SB_HORZ), v = OwnBar(m_wnd, SB_VERT);
        EXPECT_EQ(c.horz, h.present);
        EXPECT_EQ(c.vert, v.present);
        // The page comes from the class library's bar sizes, which count one
        // border pixel more than the bar itself.
        if (c.horz)
        {
            // The range starts at 0 and includes its maximum, so 400 pixels give 399.
            EXPECT_EQ(c.total.cx - 1, h.max);
            EXPECT_NEAR(client.Width(), h.page, 1);
        }
        if (c.vert)
        {
            EXPECT_EQ(c.total.cy - 1, v.max);
            EXPECT_NEAR(client.Height(), v.page, 1);
        }
    }
}

// Once the content fits, a leftover offset of 60 could not be scrolled away, as the bar is gone.
// The vertical position must return to 0, while the horizontal 50 stays.
TEST_F(ScrollWndTest, DisablingAScrolledAxisScrollsItBackFirst)
{
    ASSERT_TRUE(m_wnd.Make(0));
    m_wnd.SetTotal(CSize(400, 400));
    ASSERT_TRUE(m_wnd.ScrollBy(50, 60));
    EXPECT_EQ(CPoint(50, 60), m_wnd.GetScrollPosPoint());
    m_wnd.SetTotal(CSize(400, 100));
    EXPECT_EQ(0, m_wnd.GetStyle() & WS_VSCROLL);
    EXPECT_EQ(CPoint(50, 0), m_wnd.GetScrollPosPoint());
    EXPECT_EQ(0, ::GetScrollPos(m_wnd.m_hWnd, SB_VERT));
}

// The bars keep their place in the window when the content shrinks to nothing, but the position
// still goes back to the origin.
TEST_F(ScrollWndTest, WithoutAutoHideUnneededBarsAreDisabledNotHidden)
{
    m_wnd.m_autoHide = false;
    ASSERT_TRUE(m_wnd.Make(WS_HSCROLL | WS_VSCROLL));
    m_wnd.SetTotal(CSize(400, 400));
    ASSERT_TRUE(m_wnd.ScrollBy(20, 30));
    m_wnd.SetTotal(CSize(0, 0));
    EXPECT_EQ(DWORD(WS_HSCROLL | WS_VSCROLL), m_wnd.GetStyle() & (WS_HSCROLL | WS_VSCROLL));
    EXPECT_EQ(CPoint(0, 0), m_wnd.GetScrollPosPoint());
}

// Starting from 200, a line moves 10 and a page 100, while SB_ENDSCROLL moves nothing. The thumb
// codes jump to the position sent with them.
TEST_F(ScrollWndTest, ScrollCodesMoveTheVerticalPosition)
{
    ASSERT_TRUE(m_wnd.Make(0));
    m_wnd.SetTotal(CSize(100, 1000));
    const LONG limit = m_wnd.GetBarScrollLimit(SB_VERT);
    // The page down from 200 to 300 must not run into the limit.
    ASSERT_GT(limit, 300);
    struct Case
    {
        UINT code;
        UINT pos;
        LONG expected;
    } cases[] = {
        {SB_LINEUP, 0, 190},
        {SB_LINEDOWN, 0, 210},
        {SB_PAGEUP, 0, 100},
        {SB_PAGEDOWN, 0, 300},
        {SB_TOP, 0, 0},
        {SB_BOTTOM, 0, limit},
        {SB_ENDSCROLL, 0, 200},
        {SB_THUMBPOSITION, 345, 345},
        {SB_THUMBTRACK, 123, 123},
    };
    // 16-bit positions: the thumb codes take the message's position
    m_wnd.m_nScrollWndFlagsB &= ~CExtScrollWnd::SCRW_B_32BIT_POSITIONS;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.code);
        // Back to 200 for each row, so that no result depends on the row before.
        m_wnd.ScrollToPosition(0, 200);
        m_wnd.SendMessage(WM_VSCROLL, MAKEWPARAM(c.code, c.pos), 0);
        EXPECT_EQ(c.expected, m_wnd.GetScrollPosPoint().y);
    }
    m_wnd.m_nScrollWndFlagsB |= CExtScrollWnd::SCRW_B_32BIT_POSITIONS;
    m_wnd.ScrollToPosition(0, 200);
    // The call takes both axes at once: the low byte is the horizontal code, the high byte the
    // vertical one, and 0xFF means no code for that axis.
    EXPECT_FALSE(m_wnd.OnScrollCode(0xFF00 | SB_LINEUP, 0)) << "no horizontal bar";
    EXPECT_TRUE(m_wnd.OnScrollCode(0x00FF | (SB_LINEDOWN << 8), 0));
    EXPECT_EQ(210, m_wnd.GetScrollPosPoint().y);
}

// One notch is 120 and a line is 10 pixels, so three lines move 30. Twenty lines would be 200:
// downward that is cut to the page of 100, upward it is not. A delta of 40 is a third of a notch,
// 3 * 40 / 120 = 1 line.
TEST_F(ScrollWndTest, WheelStepsPerAxis)
{
    struct Case
    {
        const char* name;
        bool horzOnly;
        int lines;
        UINT keys;
        short delta;
        LONG expectedMove; // 0: not scrolled
    } cases[] = {
        {"down three lines", false, 3, 0, -120, 30},
        {"up three lines", false, 3, 0, 120, -30},
        {"shift on a vertical-only window", false, 3, MK_SHIFT, -120, 0},
        {"control is ignored", false, 3, MK_CONTROL, -120, 0},
        {"no shift on a horizontal-only window", true, 3, 0, -120, 0},
        {"shift on a horizontal-only window", true, 3, MK_SHIFT, -120, 30},
        {"downward step limited to a page", false, 20, 0, -120, 100},
        {"upward step not limited", false, 20, 0, 120, -200},
        {"page per notch down", false, (int)WHEEL_PAGESCROLL, 0, -120, 100},
        {"page per notch up", false, (int)WHEEL_PAGESCROLL, 0, 120, -100},
        {"fine notch down is one line", false, 3, 0, -40, 10},
        {"fine notch up is one line, not a page", false, 3, 0, 40, -10},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each row gets its own window, as the total decides which single bar it has.
        CTestScrollWnd wnd;
        wnd.m_wheelLines = c.lines;
        ASSERT_TRUE(wnd.Make(0));
        wnd.SetTotal(c.horzOnly ? CSize(2000, 50) : CSize(50, 2000));
        ASSERT_EQ(c.horzOnly, (wnd.GetStyle() & WS_HSCROLL) != 0);
        ASSERT_EQ(!c.horzOnly, (wnd.GetStyle() & WS_VSCROLL) != 0);
        // Position 500 is far enough from both ends that the largest steps, 100 down and 200 up,
        // are not clipped.
        wnd.ScrollToPosition(c.horzOnly ? 500 : 0, c.horzOnly ? 0 : 500);
        LRESULT scrolled = wnd.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(c.keys, (WORD)c.delta), MAKELPARAM(10, 10));
        CPoint pos = wnd.GetScrollPosPoint();
        // The message's result must tell whether the window scrolled, and not just that the wheel
        // was seen.
        EXPECT_EQ(c.expectedMove != 0, scrolled != 0);
        EXPECT_EQ(500 + c.expectedMove, c.horzOnly ? pos.x : pos.y);
        wnd.DestroyWindow();
    }
}

// The window scrolls by the distance the point lies outside. A point 30 beyond the right edge and
// 20 above the top turns (0, 50) into (30, 30). An axis on which the point is inside stays put.
TEST_F(ScrollWndTest, PointsOutsideTheClientAreaAreScrolledIntoView)
{
    ASSERT_TRUE(m_wnd.Make(0));
    m_wnd.SetTotal(CSize(400, 400));
    CRect client;
    m_wnd.GetClientRect(&client);
    const LONG limitV = m_wnd.GetBarScrollLimit(SB_VERT);
    struct Case
    {
        CPoint start, point, expected;
    } cases[] = {
        {CPoint(0, 50), CPoint(client.right + 30, -20), CPoint(30, 30)},
        {CPoint(10, 10), CPoint(-50, 5), CPoint(0, 10)},    // clamped at 0
        {CPoint(10, 10), CPoint(20, 20), CPoint(10, 10)},   // inside: nothing
        {CPoint(0, 0), CPoint(5, 5000), CPoint(0, limitV)}, // the bar stops at its limit
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.point.x << "," << c.point.y);
        m_wnd.ScrollToPosition(c.start.x, c.start.y);
        m_wnd.ScrollPointIntoView(c.point);
        EXPECT_EQ(c.expected, m_wnd.GetScrollPosPoint());
    }
}

TEST_F(ScrollWndTest, FontIsKeptForGetFont)
{
    ASSERT_TRUE(m_wnd.Make(0));
    HFONT font = (HFONT)::GetStockObject(DEFAULT_GUI_FONT);
    // Before a font is set the answer is 0, not some default font.
    EXPECT_EQ(0, m_wnd.SendMessage(WM_GETFONT));
    m_wnd.SendMessage(WM_SETFONT, (WPARAM)font, TRUE);
    EXPECT_EQ((LRESULT)font, m_wnd.SendMessage(WM_GETFONT));
}

// The bars are children lying inside the client area. They are created hidden and disabled, so a
// test can see the update show and enable them.
class CExternalBarsWnd : public CTestScrollWnd
{
public:
    CScrollBar m_horz, m_vert;
    bool MakeWithBars()
    {
        if (!Make(0))
            return false;
        // The pointers may be set before the bars are created, because GetScrollBarCtrl returns
        // NULL for a bar without a window.
        m_bars[0] = &m_horz;
        m_bars[1] = &m_vert;
        const int w = ::GetSystemMetrics(SM_CXVSCROLL), h = ::GetSystemMetrics(SM_CYHSCROLL);
        return m_horz.Create(WS_CHILD | SBS_HORZ | WS_DISABLED, CRect(0, 150 - h, 200 - w, 150), this, 1) &&
               m_vert.Create(WS_CHILD | SBS_VERT | WS_DISABLED, CRect(200 - w, 0, 200, 150 - h), this, 2);
    }
};

TEST(ScrollWndExternalBars, BarsCarryRangesAndRouteScrollMessages)
{
    CExternalBarsWnd wnd;
    ASSERT_TRUE(wnd.MakeWithBars());
    wnd.SetTotal(CSize(400, 1000));
    EXPECT_EQ(0, wnd.GetStyle() & (WS_HSCROLL | WS_VSCROLL)) << "own bars stay off";
    CRect client;
    wnd.GetClientRect(&client);
    CScrollBar* bars[2] = {&wnd.m_horz, &wnd.m_vert};
    int totals[2] = {400, 1000};
    // The client size is not reduced by the child bars, so the expected pages are its full width
    // and height.
    int pages[2] = {client.Width(), client.Height()};
    for (int i = 0; i < 2; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_TRUE(bars[i]->IsWindowVisible());
        EXPECT_TRUE(bars[i]->IsWindowEnabled());
        SCROLLINFO si = {sizeof(si), SIF_ALL};
        ASSERT_TRUE(::GetScrollInfo(bars[i]->m_hWnd, SB_CTL, &si));
        EXPECT_EQ(totals[i] - 1, si.nMax);
        EXPECT_EQ(pages[i], (int)si.nPage);
    }

    // For a bar control, lParam carries its handle, and the window uses it to check which bar is
    // speaking.
    wnd.SendMessage(WM_VSCROLL, SB_PAGEDOWN, (LPARAM)wnd.m_vert.m_hWnd);
    EXPECT_EQ(100, ::GetScrollPos(wnd.m_vert.m_hWnd, SB_CTL));
    // a bar that is not the window's horizontal bar is ignored
    wnd.SendMessage(WM_HSCROLL, SB_PAGEDOWN, (LPARAM)wnd.m_vert.m_hWnd);
    // A zero lParam stands for the window's own bar, which is off here, so the message must not
    // move the external one.
    wnd.SendMessage(WM_HSCROLL, SB_PAGEDOWN, 0);
    EXPECT_EQ(CPoint(0, 100), wnd.GetScrollPosPoint());
    wnd.SendMessage(WM_HSCROLL, SB_BOTTOM, (LPARAM)wnd.m_horz.m_hWnd);
    EXPECT_EQ(wnd.GetBarScrollLimit(SB_HORZ), ::GetScrollPos(wnd.m_horz.m_hWnd, SB_CTL));
    // The limit is the total less the page: 400 - 200 = 200.
    EXPECT_EQ(400 - client.Width(), wnd.GetScrollPosPoint().x);

    // With nothing to scroll, external bars are both hidden and disabled, and the position returns
    // to the origin.
    wnd.SetTotal(CSize(0, 0));
    for (CScrollBar* bar : bars)
    {
        EXPECT_FALSE(bar->IsWindowVisible());
        EXPECT_FALSE(bar->IsWindowEnabled());
    }
    EXPECT_EQ(CPoint(0, 0), wnd.GetScrollPosPoint());
    wnd.DestroyWindow();
}

COLORREF PixelOf(HDC dc, int x, int y)
{
    // The mask keeps the 24 colour bits, for comparison with RGB values.
    return ::GetPixel(dc, x, y) & 0xFFFFFF;
}

// Scrolled to (30, 50), the mark at (60, 80) appears on screen at (30, 30), so the pixel at (32,
// 32) is red and the one at (62, 82) is not. A print ignores the scroll position, which swaps the
// two results.
TEST_F(ScrollWndTest, PaintingIsShiftedAndPrintingIsNot)
{
    ASSERT_TRUE(m_wnd.Make(0));
    m_wnd.SetTotal(CSize(400, 400));
    m_wnd.ScrollToPosition(30, 50);
    // The update is forced at once, as the pixels are read right after it.
    m_wnd.RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
    HDC screen = ::GetDC(m_wnd.m_hWnd);
    EXPECT_EQ(kMark, PixelOf(screen, kMarkRect.left - 30 + 2, kMarkRect.top - 50 + 2));
    EXPECT_NE(kMark, PixelOf(screen, kMarkRect.left + 2, kMarkRect.top + 2));
    ::ReleaseDC(m_wnd.m_hWnd, screen);

    HDC mem = ::CreateCompatibleDC(NULL);
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = 200;
    bi.bmiHeader.biHeight = -150;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = NULL;
    HBITMAP bmp = ::CreateDIBSection(mem, &bi, DIB_RGB_COLORS, &bits, NULL, 0);
    ASSERT_NE((HBITMAP)NULL, bmp);
    HGDIOBJ old = ::SelectObject(mem, bmp);
    // The window must answer 1 to show that it handled the print.
    EXPECT_EQ(1, m_wnd.SendMessage(WM_PRINT, (WPARAM)mem, PRF_CLIENT));
    EXPECT_EQ(kMark, PixelOf(mem, kMarkRect.left + 2, kMarkRect.top + 2));
    EXPECT_NE(kMark, PixelOf(mem, kMarkRect.left - 30 + 2, kMarkRect.top - 50 + 2));
    ::SelectObject(mem, old);
    ::DeleteObject(bmp);
    ::DeleteDC(mem);
}
} // namespace
