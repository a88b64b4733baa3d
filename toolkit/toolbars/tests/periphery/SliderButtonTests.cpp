// The slider bar button: its part geometry, measuring, the setters, and
// the scroll loop driven by real mouse input.
#include "ExtBarSliderButton.h"
#include "PeripheryFixture.h"

namespace
{
const UINT kIdSlider = 0x9003;
typedef BarSliderGeometry G;

// Length along the axis and start relative to the track.
struct Span
{
    int start, length;
    bool operator==(const Span& o) const { return start == o.start && length == o.length; }
};
std::ostream& operator<<(std::ostream& os, const Span& s)
{
    return os << "{" << s.start << ", " << s.length << "}";
}
Span SpanOf(const CRect& r, const CRect& track)
{
    return r.IsRectEmpty() ? Span{0, 0} : Span{r.left - track.left, r.Width()};
}
} // namespace

TEST(BarSliderGeometry, PartsFollowExtentsPageAndPosition)
{
    // Button 100 x 19 at (10, 5); control extent 50: label 50, control 50.
    const CRect button(10, 5, 110, 24);
    struct Case
    {
        int buttonExtent;
        UINT pos, page, total, range;
        Span thumb, pageBack, pageForward;
    } cases[] = {
        // The track is 26 pixels; the thumb 3 by proportion, drawn 4.
        {12, 0, 10, 100, 90, {0, 4}, {0, 0}, {4, 22}},
        {12, 45, 10, 100, 90, {11, 4}, {0, 11}, {15, 11}},
        {12, 90, 10, 100, 90, {22, 4}, {0, 22}, {0, 0}},
        // A stored position past the range draws the thumb at the end, never past it.
        {12, 500, 10, 100, 90, {22, 4}, {0, 22}, {0, 0}},
        // A slider: the track is the whole control, a page size of 0 gives 6 pixels.
        {0, 0, 0, 100, 100, {0, 6}, {0, 0}, {6, 44}},
        {0, 100, 0, 100, 100, {44, 6}, {0, 44}, {0, 0}},
        // No range, no thumb.
        {12, 0, 100, 100, 0, {0, 0}, {0, 0}, {0, 0}},
        // A page much smaller than the range: the thumb rounds to 0, none is drawn.
        {12, 5, 1, 1000, 999, {0, 0}, {0, 0}, {0, 0}},
    };
    for (const Case& c : cases)
    {
        G g;
        g.Compute(button, true, 50, c.buttonExtent, c.pos, c.page, c.total, c.range);
        EXPECT_EQ(g.rc[G::kLabel], CRect(10, 5, 60, 24));
        EXPECT_EQ(g.rc[G::kControl], CRect(60, 5, 110, 24));
        EXPECT_EQ(g.rc[G::kTrack], CRect(60 + c.buttonExtent, 5, 110 - c.buttonExtent, 24));
        EXPECT_EQ(g.rc[G::kArrowBack].Width(), c.buttonExtent);
        const CRect track = g.rc[G::kTrack];
        EXPECT_EQ(SpanOf(g.rc[G::kThumb], track), c.thumb) << c.pos << "/" << c.range;
        EXPECT_EQ(SpanOf(g.rc[G::kPageBack], track), c.pageBack) << c.pos << "/" << c.range;
        EXPECT_EQ(SpanOf(g.rc[G::kPageForward], track), c.pageForward) << c.pos << "/" << c.range;
    }
    // Vertical: the control is the bottom of the button.
    G g;
    g.Compute(CRect(0, 0, 19, 100), false, 50, 12, 45, 10, 100, 90);
    EXPECT_EQ(g.rc[G::kControl], CRect(0, 50, 19, 100));
    EXPECT_EQ(g.rc[G::kThumb], CRect(0, 62 + 11, 19, 62 + 15));
}

namespace
{
class SliderButtonTest : public PeripheryTest
{
protected:
    CExtBarSliderButton* slider = nullptr;
    void SetUp() override
    {
        PeripheryTest::SetUp();
        f.AddCommand(kIdSlider);
        slider = f.Insert(new CExtBarSliderButton(f.pBar, kIdSlider, 0, 100, 0, 10, 12, 12, 50, 50));
    }
    CPoint Screen(CPoint pt)
    {
        f.pBar->ClientToScreen(&pt);
        return pt;
    }
    static void Mouse(DWORD flags, CPoint screen = CPoint(0, 0))
    {
        INPUT in = {};
        in.type = INPUT_MOUSE;
        in.mi.dwFlags = flags;
        if (flags & MOUSEEVENTF_ABSOLUTE)
        {
            in.mi.dx = MulDiv(screen.x, 65536, ::GetSystemMetrics(SM_CXSCREEN)) + 1;
            in.mi.dy = MulDiv(screen.y, 65536, ::GetSystemMetrics(SM_CYSCREEN)) + 1;
        }
        ::SendInput(1, &in, sizeof(INPUT));
    }
    // Presses at a point of the bar, runs during while the button is held
    // (inside the slider's loop), then releases.
    void PressAndHold(CPoint client, UINT holdMs, std::function<void()> during = nullptr)
    {
        f.pFrame->SetForegroundWindow();
        PumpPending();
        const CPoint screen = Screen(client);
        ::SetCursorPos(screen.x, screen.y);
        Mouse(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, screen);
        PumpPending();
        CTimerAction release(holdMs,
                             [&]
                             {
                                 if (during)
                                     during();
                                 Mouse(MOUSEEVENTF_LEFTUP);
                             });
        Mouse(MOUSEEVENTF_LEFTDOWN);
        for (int i = 0; i < 20; ++i)
        {
            ::Sleep(10);
            PumpPending();
        }
    }
};
} // namespace

TEST_F(SliderButtonTest, MeasuresFromTheDefaultButtonSizeAndLaysOutOnSetRect)
{
    CClientDC dc(f.pBar);
    EXPECT_EQ(slider->CalculateLayout(dc, CSize(23, 22), true), CSize(50, 19));
    const CRect rc = slider->Rect();
    EXPECT_EQ(slider->GetPartRect(G::kControl).right, rc.right);
    EXPECT_EQ(slider->GetPartRect(G::kTrack).Width(), 26);
    EXPECT_EQ(slider->ScrollRangeGet(), 90u);
}

TEST_F(SliderButtonTest, SettersKeepTheValuesAndTheRangeSetterMovesThePosition)
{
    slider->ScrollPosSet(80);
    EXPECT_EQ(slider->ScrollTotalRangeSet(50), 100u);
    EXPECT_EQ(slider->ScrollPosGet(), 50u);
    EXPECT_EQ(slider->ScrollRangeGet(), 40u);
    // Stored as given; the thumb still ends at the track's end.
    slider->ScrollPosSet(1000);
    EXPECT_EQ(slider->ScrollPosGet(), 1000u);
    EXPECT_EQ(slider->GetPartRect(G::kThumb).right, slider->GetPartRect(G::kTrack).right);
    // No arrows: the whole total range scrolls.
    slider->ScrollButtonExtentHorzSet(0);
    EXPECT_EQ(slider->ScrollRangeGet(), 50u);
    slider->ScrollPageSizeSet(50);
    EXPECT_EQ(slider->ScrollRangeGet(), 0u);
}

TEST_F(SliderButtonTest, StepsHoldAtTheEnds)
{
    struct Case
    {
        int part;
        UINT total, page, startPos, expected;
    } cases[] = {
        {G::kArrowBack, 100, 10, 0, 0},      // holding back at 0 changes nothing
        {G::kArrowForward, 100, 10, 85, 90}, // holding forward stops at the range
        {G::kPageForward, 50, 30, 0, 20},    // page 30 with a range of 20: one step of 20
        {G::kPageBack, 100, 10, 90, 0},      // pages back to the start, no wrap below 0
    };
    for (const Case& c : cases)
    {
        slider->ScrollTotalRangeSet(c.total);
        slider->ScrollPageSizeSet(c.page);
        slider->ScrollPosSet(c.startPos);
        // The page areas shrink as the thumb comes: hold at their far end.
        const CRect part = slider->GetPartRect(c.part);
        const CPoint at = c.part == G::kPageBack      ? CPoint(part.left + 1, part.CenterPoint().y)
                          : c.part == G::kPageForward ? CPoint(part.right - 2, part.CenterPoint().y)
                                                      : part.CenterPoint();
        PressAndHold(at, 700);
        EXPECT_EQ(slider->ScrollPosGet(), c.expected) << "part " << c.part;
        EXPECT_EQ(slider->GetPressedPart(), -1);
    }
    EXPECT_TRUE(f.pFrame->m_commands.empty()) << "the slider executes no command";
}

TEST_F(SliderButtonTest, APageStepWithoutAPageIsOne)
{
    slider->ScrollPageSizeSet(0);
    slider->ScrollPosSet(10);
    const CRect part = slider->GetPartRect(G::kPageForward);
    // One move inside the part steps once; the release follows before the first tick.
    PressAndHold(part.CenterPoint(), 5,
                 [&]
                 {
                     const CPoint to = Screen(part.CenterPoint() + CPoint(1, 0));
                     Mouse(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, to);
                 });
    EXPECT_EQ(slider->ScrollPosGet(), 11u);
}

TEST_F(SliderButtonTest, ThumbDragsPastTheEndsGiveExactlyTheLimits)
{
    for (int dx : {+300, -300})
    {
        slider->ScrollPosSet(45);
        const CPoint thumb = slider->GetPartRect(G::kThumb).CenterPoint();
        PressAndHold(thumb, 30, [&] { Mouse(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, Screen(thumb + CPoint(dx, 0))); });
        EXPECT_EQ(slider->ScrollPosGet(), dx > 0 ? 90u : 0u);
    }
}

TEST_F(SliderButtonTest, InertInCustomizeMode)
{
    f.pBar->m_bCustomize = true;
    slider->ScrollPosSet(45);
    slider->OnClick(slider->GetPartRect(G::kPageForward).CenterPoint(), true);
    EXPECT_EQ(slider->ScrollPosGet(), 45u);
    EXPECT_EQ(slider->GetPressedPart(), -1);
    EXPECT_NE(::GetCapture(), f.pBar->m_hWnd);
}

TEST_F(SliderButtonTest, ABarDestroyedDuringTheLoopEndsItCleanly)
{
    slider->ScrollPosSet(45);
    const HWND hBar = f.pBar->m_hWnd;
    PressAndHold(slider->GetPartRect(G::kThumb).CenterPoint(), 30, [&] { f.pBar->DestroyWindow(); });
    EXPECT_FALSE(::IsWindow(hBar));
    EXPECT_EQ(::GetCapture(), (HWND)NULL);
    f.pBar = nullptr;
}

TEST_F(SliderButtonTest, AQuitWhileHeldEndsTheLoopAndReachesTheOuterLoopWithItsCode)
{
    for (int part : {(int)G::kThumb, (int)G::kPageForward})
    {
        slider->ScrollPosSet(45);
        f.pFrame->SetForegroundWindow();
        PumpPending();
        const CPoint screen = Screen(slider->GetPartRect(part).CenterPoint());
        ::SetCursorPos(screen.x, screen.y);
        Mouse(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, screen);
        PumpPending();
        CTimerAction quit(60, [] { ::PostQuitMessage(7); });
        Mouse(MOUSEEVENTF_LEFTDOWN);
        int code = -1;
        MSG msg;
        for (const DWORD start = ::GetTickCount(); code < 0 && ::GetTickCount() - start < 3000;)
        {
            if (!::PeekMessage(&msg, NULL, 0, 0, PM_REMOVE))
                ::Sleep(5);
            else if (msg.message == WM_QUIT)
                code = (int)msg.wParam;
            else
                ::DispatchMessage(&msg);
        }
        Mouse(MOUSEEVENTF_LEFTUP);
        for (int i = 0; i < 20; ++i)
        {
            ::Sleep(10);
            PumpPending();
        }
        EXPECT_EQ(7, code) << part;
        ::ReleaseCapture(); // the bar keeps it after a quit: not this test's concern
    }
}
