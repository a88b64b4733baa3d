// The in-place slider cell on a real grid: its tracking loop stepping on
// timer ticks while the left button is held, and the Alt keys.
#include <gtest/gtest.h>

#include "ExtGridCellSlider.h"
#include "ExtGridWnd.h"
#include "GridInputTestUtil.h"
#include "GridWndTestUtil.h"

namespace
{
// The left button held in the input state while it lives.
class HeldLeftButton
{
public:
    // SendInput changes the real button state of the system and not just a message queue. The
    // destructor has to undo it, or the button would stay down for whatever runs next.
    HeldLeftButton() { Send(MOUSEEVENTF_LEFTDOWN, true); }
    ~HeldLeftButton() { Send(MOUSEEVENTF_LEFTUP, false); }

private:
    // Input is delivered some time after SendInput returns, so this polls every 5 milliseconds
    // until the state matches, for at most 10 seconds. The unsigned difference stays right when
    // the tick count wraps.
    static void Send(DWORD flags, bool down)
    {
        INPUT in = {};
        in.type = INPUT_MOUSE;
        in.mi.dwFlags = flags;
        ::SendInput(1, &in, sizeof(in));
        // Until the button's state changed, however late a busy machine delivers it.
        for (const DWORD start = ::GetTickCount();
             ((::GetAsyncKeyState(VK_LBUTTON) & 0x8000) != 0) != down && ::GetTickCount() - start < 10000;)
            ::Sleep(5);
    }
};

class InplaceSlider : public testing::Test
{
protected:
    CExtGridWnd grid;
    CExtGridCellInplaceSlider* cell = NULL;
    void SetUp() override
    {
        g_PaintManagerHolder.InstallPaintManager(new CExtPaintManager);
        ASSERT_TRUE(MakeGridWindow(grid, CExtGridBaseWnd::GRID_SEL_CELLS, 400, 200));
        grid.InsertColumns(0, 1, false);
        grid.InsertRows(0, 1, true);
        cell =
            static_cast<CExtGridCellInplaceSlider*>(grid.GetCell(0, 0, 0, 0, RUNTIME_CLASS(CExtGridCellInplaceSlider)));
        // With a page of 10 in a range of 100 the highest position is 90, as the Alt key table
        // shows.
        cell->SetSliderTotalRange(100);
        cell->SetSliderPageSize(10);
        cell->SetButtonExtentHorz(12);
        cell->SetSliderPosition(50);
        PaintTestPump();
    }
    void TearDown() override
    {
        grid.DestroyWindow();
        g_PaintManagerHolder.InstallPaintManager(NULL);
    }
    // Builds the hit that a click on the only cell would have, so the test can call OnMouseClick
    // itself with the cell's real rectangles.
    CExtGridHitTestInfo Hit()
    {
        CExtGridHitTestInfo hit;
        hit.m_nColNo = hit.m_nRowNo = 0;
        hit.m_dwAreaFlags = CExtGridHitTestInfo::AREA_DATA;
        grid.CalcCellRects(0, 0, 0, 0, &hit.m_rcItem, &hit.m_rcExtra);
        return hit;
    }
};
} // namespace

TEST_F(InplaceSlider, HoldingTheEndArrowStepsOnEachTimerTickUntilTheButtonIsReleased)
{
    const CExtGridHitTestInfo hit = Hit();
    // The end arrow is the last 12 pixels of the rest area (2-pixel margins).
    CPoint point(hit.m_rcItem.right - 2 - 6, hit.m_rcItem.CenterPoint().y);
    grid.ClientToScreen(&point);
    ::SetCursorPos(point.x, point.y);
    PaintTestPump();
    {
        HeldLeftButton held;
        MSG msg;
        // Removes the mouse messages caused by the real press and cursor move, so the tracking
        // loop meets only the ones posted below.
        while (::PeekMessage(&msg, NULL, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE))
        {
        }
        // Posted before the call because OnMouseClick returns only when its loop is over. Posted
        // messages keep their order, so the three ticks come before the release.
        for (int i = 0; i < 3; i++)
            grid.PostMessage(WM_TIMER, 401, 0);
        grid.PostMessage(WM_LBUTTONUP, 0, 0);
        EXPECT_TRUE(cell->OnMouseClick(grid, hit, 1, 1, 0));
    }
    // 50 and three ticks make 53, so the press itself adds no step.
    EXPECT_EQ(cell->GetSliderPosition(), 53u) << "one step per tick";
    EXPECT_TRUE(CExtGridCellInplaceSlider::g_pTracked == NULL);
    EXPECT_NE(::GetCapture(), grid.GetSafeHwnd());
    PaintTestPump();
}

TEST_F(InplaceSlider, AltKeysMoveThePositionWithoutPassingTheEnds)
{
    grid.SetFocusedCell(CPoint(0, 0));
    // Positions run from 0 to 90. A page that does not fit is not shortened: Page Up at 5 and Page
    // Down at 85 change nothing, while End goes to 90 from anywhere. The key counts as handled
    // even when the position stays.
    struct Case
    {
        UINT key;
        UINT from, to;
    } cases[] = {
        {VK_PRIOR, 5, 5}, {VK_PRIOR, 30, 20}, {VK_NEXT, 85, 85}, {VK_NEXT, 10, 20},
        {VK_END, 3, 90},  {VK_HOME, 40, 0},   {VK_LEFT, 0, 0},   {VK_DOWN, 89, 90},
    };
    HeldKey alt(VK_MENU);
    for (const Case& c : cases)
    {
        // Each row sets its own start, so the rows do not depend on their order.
        cell->SetSliderPosition(c.from);
        EXPECT_TRUE(cell->OnSysKeyEvent(grid, true, c.key, 1, 0)) << c.key;
        EXPECT_EQ(cell->GetSliderPosition(), c.to) << c.key << " from " << c.from;
    }
}
