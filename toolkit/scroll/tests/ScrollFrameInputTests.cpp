// A frame holding a scroll window whose axes are served by external themed
// bars, driven with real mouse input: arrows, thumb drags and the wheel
// (with and without Shift) move the content, the bars and the pixels drawn.
#include <gtest/gtest.h>

#include "ExtScrollBar.h"
#include "ExtScrollWnd.h"
#include "InputScript.h"
#include "paint/PaintManager.h"

namespace
{
using namespace zvscrolltest;
using Data = CExtPaintManager::PAINTSCROLLBARDATA;

// Content: red bands 5 pixels high every 50 pixels down, blue bands 5
// pixels wide every 70 pixels across (blue over red).
const COLORREF kRed = RGB(255, 0, 0), kBlue = RGB(0, 0, 255), kWhite = RGB(255, 255, 255);

COLORREF ContentColour(int x, int y)
{
    return x % 70 < 5 ? kBlue : y % 50 < 5 ? kRed : kWhite;
}

class CBarsScrollWnd : public CExtScrollWnd
{
public:
    CExtScrollBar m_horz, m_vert;

    CSize GetTotalSize() const override { return CSize(900, 1200); }
    CSize GetPageSize(int) const override
    {
        CRect rc;
        const_cast<CBarsScrollWnd*>(this)->RecalcBarsLayout(&rc, false);
        return rc.Size();
    }
    CSize GetLineSize(int) const override { return CSize(10, 10); }
    INT GetWheelScrollLines(UINT, short, CPoint) override { return 3; }
    CScrollBar* GetScrollBarCtrl(int nBar) const override
    {
        const CExtScrollBar* bar = nBar == SB_HORZ ? &m_horz : nBar == SB_VERT ? &m_vert : NULL;
        return bar != NULL && bar->GetSafeHwnd() != NULL ? const_cast<CExtScrollBar*>(bar) : NULL;
    }
    void PaintContent(CDC& dc) override
    {
        dc.FillSolidRect(-1000, -1000, 4000, 4000, kWhite);
        for (int y = 0; y < 1200; y += 50)
            dc.FillSolidRect(0, y, 900, 5, kRed);
        for (int x = 0; x < 900; x += 70)
            dc.FillSolidRect(x, 0, 5, 1200, kBlue);
    }
};

class ScrollFrameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_frame.CreateEx(WS_EX_TOPMOST, AfxRegisterWndClass(CS_DBLCLKS), _T("scroll frame"),
                                     WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 100, 100, 320, 240, NULL, NULL));
        ASSERT_TRUE(m_view.CreateEx(0, AfxRegisterWndClass(CS_DBLCLKS), _T("view"),
                                    WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, CRect(0, 0, 320, 240), &m_frame, 1));
        ASSERT_TRUE(m_view.m_horz.Create(WS_CHILD | WS_VISIBLE | SBS_HORZ, CRect(0, 0, 10, 10), &m_view, 2));
        ASSERT_TRUE(m_view.m_vert.Create(WS_CHILD | WS_VISIBLE | SBS_VERT, CRect(0, 0, 10, 10), &m_view, 3));
        // The view's own bars, shown while it was made without its
        // controls, give way to them.
        ASSERT_NE(0u, m_view.GetStyle() & (WS_HSCROLL | WS_VSCROLL));
        m_view.UpdateScrollBars();
        ASSERT_EQ(0u, m_view.GetStyle() & (WS_HSCROLL | WS_VSCROLL));
        m_frame.SetForegroundWindow();
        m_view.SetFocus();
        m_frame.UpdateWindow();
        PumpFor(50);
    }
    void TearDown() override
    {
        if (m_frame.GetSafeHwnd() != NULL)
            m_frame.DestroyWindow();
    }
    POINT PartCentre(CExtScrollBar& bar, int part)
    {
        Data data(&bar);
        POINT p = CRect(data.GetAreaRect(part)).CenterPoint();
        bar.ClientToScreen(&p);
        return p;
    }
    POINT ContentCentre()
    {
        POINT p = m_view.GetContentRect().CenterPoint();
        m_view.ClientToScreen(&p);
        return p;
    }
    // The content is drawn shifted by the scroll position, on screen.
    void ExpectContentAtScrollPosition()
    {
        const CPoint pos = m_view.GetScrollPosPoint();
        m_view.RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        HDC dc = ::GetDC(m_view.m_hWnd);
        // One point on a blue band, one on a red band, one on neither.
        const int blueX = 70 + (72 - pos.x % 70) % 70, redY = 50 + (52 - pos.y % 50) % 50;
        const int plainX = 70 + (105 - pos.x % 70) % 70, plainY = 50 + (75 - pos.y % 50) % 50;
        const CPoint points[] = {{blueX, plainY}, {plainX, redY}, {plainX, plainY}};
        for (const CPoint& p : points)
            EXPECT_EQ(ContentColour(p.x + pos.x, p.y + pos.y), ::GetPixel(dc, p.x, p.y) & 0xFFFFFF)
                << p.x << "," << p.y << " scrolled to " << pos.x << "," << pos.y;
        ::ReleaseDC(m_view.m_hWnd, dc);
    }

    CWnd m_frame;
    CBarsScrollWnd m_view;
};

TEST_F(ScrollFrameTest, ExternalBarsAreLaidOutBesideTheContentWithTheirRanges)
{
    CRect content = m_view.GetContentRect(), horz, vert;
    m_view.m_horz.GetWindowRect(&horz);
    m_view.m_vert.GetWindowRect(&vert);
    m_view.ScreenToClient(&horz);
    m_view.ScreenToClient(&vert);
    EXPECT_EQ(content.bottom, horz.top);
    EXPECT_EQ(content.right, vert.left);
    EXPECT_EQ(CRect(0, 0, content.right, 240), CRect(0, 0, horz.right, horz.bottom));
    EXPECT_EQ(CRect(content.right, 0, 320, content.bottom), vert);
    struct
    {
        CExtScrollBar* bar;
        int max, page;
    } const cases[] = {{&m_view.m_horz, 899, content.Width()}, {&m_view.m_vert, 1199, content.Height()}};
    for (const auto& c : cases)
    {
        SCROLLINFO si = {sizeof(si), SIF_ALL};
        ASSERT_TRUE(::GetScrollInfo(c.bar->m_hWnd, SB_CTL, &si));
        EXPECT_EQ(c.max, si.nMax);
        EXPECT_EQ(c.page, (int)si.nPage);
        EXPECT_EQ(0, si.nPos);
    }
}

TEST_F(ScrollFrameTest, ArrowThumbAndWheelScrollTheContentAndTheBars)
{
    // A held arrow steps on every tick; the bar's own position, one unit a
    // step, is where the content ends up.
    const POINT down = PartCentre(m_view.m_vert, Data::kSecondButton);
    Press(down, {[] {}, [] {}}, down);
    const int afterArrow = m_view.GetScrollPosPoint().y;
    EXPECT_GE(afterArrow, 2);
    EXPECT_EQ(afterArrow, m_view.m_vert.GetScrollPos());
    ExpectContentAtScrollPosition();

    // The content follows the thumb while it is dragged.
    const POINT thumb = PartCentre(m_view.m_horz, Data::kThumb);
    const POINT moved = {thumb.x + 50, thumb.y};
    int duringDrag = -1;
    Press(thumb, {[&] { MouseAt(moved, 0); }, [&] { duringDrag = m_view.GetScrollPosPoint().x; }}, moved);
    EXPECT_GT(duringDrag, 0);
    EXPECT_EQ(duringDrag, m_view.GetScrollPosPoint().x);
    EXPECT_EQ(m_view.GetScrollPosPoint().x, m_view.m_horz.GetScrollPos());
    ExpectContentAtScrollPosition();

    // A notch down scrolls three lines; with Shift it scrolls sideways.
    const CPoint before = m_view.GetScrollPosPoint();
    WheelAt(ContentCentre(), -WHEEL_DELTA);
    PumpFor(150);
    EXPECT_EQ(CPoint(before.x, before.y + 30), m_view.GetScrollPosPoint());
    KeyEvent(VK_SHIFT, false);
    WheelAt(ContentCentre(), WHEEL_DELTA);
    KeyEvent(VK_SHIFT, true);
    PumpFor(150);
    EXPECT_EQ(CPoint(before.x - 30, before.y + 30), m_view.GetScrollPosPoint());
    EXPECT_EQ(before.y + 30, m_view.m_vert.GetScrollPos());
    EXPECT_EQ(before.x - 30, m_view.m_horz.GetScrollPos());
    ExpectContentAtScrollPosition();
}
} // namespace
