// Dragging tool-bar stand-ins with real input: the threshold, sliding along
// the row, docking at a side, floating (also with the no-dock flag), Escape,
// the drag prompt, and a bar destroyed in the middle of its drag.
#include "BarsFixture.h"

#include <functional>
#include <vector>

namespace
{

void MouseTo(POINT screen, DWORD flags = 0)
{
    INPUT in = {};
    in.type = INPUT_MOUSE;
    in.mi.dx = (LONG)((screen.x * 65536LL + 32768) / ::GetSystemMetrics(SM_CXSCREEN));
    in.mi.dy = (LONG)((screen.y * 65536LL + 32768) / ::GetSystemMetrics(SM_CYSCREEN));
    in.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | flags;
    ::SendInput(1, &in, sizeof(in));
}

void Key(WORD vk, bool bUp)
{
    INPUT in = {};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = vk;
    in.ki.dwFlags = bUp ? KEYEVENTF_KEYUP : 0;
    ::SendInput(1, &in, sizeof(in));
}

// Steps run one per thread-timer tick, also while a drag loop pumps.
std::vector<std::function<void()>> g_steps;
size_t g_nextStep = 0;
void CALLBACK RunStep(HWND, UINT, UINT_PTR, DWORD)
{
    if (g_nextStep < g_steps.size())
        g_steps[g_nextStep++]();
}

// Presses the left button at `press`, then runs `steps` 80 ms apart.
void PressAndRun(POINT press, std::vector<std::function<void()>> steps)
{
    g_steps = std::move(steps);
    g_nextStep = 0;
    MouseTo(press);
    PumpPending();
    UINT_PTR timer = ::SetTimer(NULL, 0, 80, RunStep);
    MouseTo(press, MOUSEEVENTF_LEFTDOWN);
    const DWORD start = ::GetTickCount();
    while (g_nextStep < g_steps.size() && ::GetTickCount() - start < 8000)
    {
        PumpPending();
        ::Sleep(5);
    }
    ::KillTimer(NULL, timer);
    PumpPending();
}

std::function<void()> MoveStep(POINT pt)
{
    return [pt] { MouseTo(pt); };
}
std::function<void()> ReleaseStep(POINT pt)
{
    return [pt] { MouseTo(pt, MOUSEEVENTF_LEFTUP); };
}

class DragTest : public testing::Test
{
protected:
    void SetUp() override
    {
        f.Create();
        pOne = f.AddBar(0xE800, 200);
        pTwo = new CTestToolBar(100, 24);
        ASSERT_TRUE(pTwo->CreateBar(f.pFrame, 0xE801, _T("Two")));
        pTwo->EnableDocking(CBRS_ALIGN_ANY);
        ASSERT_TRUE(pTwo->DockControlBar(AFX_IDW_DOCKBAR_TOP, 0));
        f.pFrame->RecalcLayout();
        f.pFrame->SetForegroundWindow();
        f.pFrame->SetFocus(); // the keys of the drag go to this thread
        f.pFrame->UpdateWindow();
        PumpPending();
    }
    void TearDown() override
    {
        CExtControlBar::g_nDockMarkerTypeOverride = -1;
        f.Destroy();
    }
    // A point on bar two, `dx` right of its left edge, in screen coordinates.
    CPoint OnTwo(int dx = 4)
    {
        CRect rc;
        pTwo->GetWindowRect(&rc);
        return CPoint(rc.left + dx, rc.CenterPoint().y);
    }
    void ExpectDragStateEmpty()
    {
        EXPECT_EQ(nullptr, CExtControlBar::GetDraggedBar());
        EXPECT_TRUE(CExtControlBar::g_DragStateApplied->m_bEmpty);
        EXPECT_TRUE(CExtControlBar::g_DragStateCandidate->m_bEmpty);
        EXPECT_EQ(nullptr, CExtControlBar::g_DragStateCandidate->m_pBar);
        EXPECT_FALSE(CExtControlBar::g_bTrackDragActive);
    }

    BarsFrame f;
    CTestToolBar* pOne = nullptr;
    CTestToolBar* pTwo = nullptr;
};

TEST_F(DragTest, ToolBarsFollowTheCursorIntoTheirRowOtherSidesOrAFloatingFrame)
{
    enum Where
    {
        kStays,
        kSlid,
        kLeft,
        kFloating
    };
    struct Case
    {
        const char* name;
        int dx, dy; // from the press, in steps of a third
        Where where;
    } cases[] = {
        {"below the threshold", 0, 0, kStays},
        {"along the row", 90, 0, kSlid},
        {"to the left side", 0, 150, kLeft}, // x: just inside the frame's left edge
        {"into the middle of the frame", 0, 200, kFloating},
    };
    for (int nMarkers : {0, 1})
        for (const Case& c : cases)
        {
            SCOPED_TRACE(testing::Message() << c.name << ", marker type " << nMarkers);
            TearDown();
            SetUp();
            CExtControlBar::g_nDockMarkerTypeOverride = nMarkers;
            const CRect rcBefore = ChildRect(pTwo);
            const CPoint press = OnTwo();
            int dx = c.dx;
            if (c.where == kLeft)
            {
                CRect rcFrame;
                f.pFrame->GetWindowRect(&rcFrame);
                dx = rcFrame.left + 15 - press.x;
            }
            std::vector<std::function<void()>> steps;
            for (int k = 1; k <= 3; k++)
                steps.push_back(MoveStep(CPoint(press.x + dx * k / 3, press.y + c.dy * k / 3)));
            const CPoint end(press.x + dx, press.y + c.dy);
            steps.push_back(ReleaseStep(end));
            PressAndRun(press, steps);
            ExpectDragStateEmpty();
            EXPECT_NE(pTwo->m_hWnd, ::GetCapture());
            switch (c.where)
            {
            case kStays:
                EXPECT_EQ(rcBefore, ChildRect(pTwo));
                break;
            case kSlid:
                EXPECT_TRUE(pTwo->IsDockedAtTop());
                EXPECT_EQ(rcBefore.left + c.dx, ChildRect(pTwo).left);
                EXPECT_EQ(rcBefore.top, ChildRect(pTwo).top);
                break;
            case kLeft:
                EXPECT_TRUE(pTwo->IsDockedAtLeft());
                break;
            case kFloating:
            {
                ASSERT_TRUE(pTwo->IsFloating());
                // The gripper stays under the cursor.
                CRect rcMini;
                pTwo->GetParentFrame()->GetWindowRect(&rcMini);
                EXPECT_TRUE(rcMini.PtInRect(end)) << rcMini.left << "," << rcMini.top;
                break;
            }
            }
        }
}

// Ctrl held (the no-dock flag) floats the bar even over its own row. Wine
// loses a synthetic Ctrl held across the new floating window, so this
// drives the tracked point directly.
TEST_F(DragTest, TheNoDockFlagFloatsTheBarWithItsGripperUnderTheCursor)
{
    const CPoint pt = OnTwo(10);
    CExtControlBar::InternalDraggingState_t state;
    state.m_pBar = pTwo;
    state.CalcState(pt, true);
    PumpPending();
    EXPECT_FALSE(state.m_bEmpty);
    EXPECT_EQ(0, state.m_nKind);
    ASSERT_TRUE(pTwo->IsFloating());
    CRect rcMini;
    pTwo->GetParentFrame()->GetWindowRect(&rcMini);
    EXPECT_TRUE(rcMini.PtInRect(pt));
    // Without the flag the same point docks it back into the top row.
    state.CalcState(pt, false);
    PumpPending();
    EXPECT_TRUE(pTwo->IsDockedAtTop());
}

TEST_F(DragTest, EscapeEndsTheDragAndTheOwnerSeesTheDragPromptMeanwhile)
{
    const CPoint press = OnTwo();
    CString strDuring;
    PressAndRun(press, {MoveStep(CPoint(press.x + 20, press.y)), MoveStep(CPoint(press.x + 40, press.y)),
                        [&]
                        {
                            strDuring = f.pStatus->GetPaneText(0);
                            Key(VK_ESCAPE, false);
                            Key(VK_ESCAPE, true);
                        },
                        MoveStep(CPoint(press.x + 80, press.y)), ReleaseStep(CPoint(press.x + 80, press.y))});
    EXPECT_STREQ(_T("Press the Ctrl key to prevent docking"), strDuring);
    EXPECT_STRNE(_T("Press the Ctrl key to prevent docking"), f.pStatus->GetPaneText(0));
    ExpectDragStateEmpty();
    // The live placement up to Escape stays; the moves after it do nothing.
    EXPECT_TRUE(pTwo->IsDockedAtTop());
    CRect rc = ChildRect(pTwo);
    EXPECT_LT(rc.left, ChildRect(pOne).right + 80);
    EXPECT_NE(pTwo->m_hWnd, ::GetCapture());
}

TEST_F(DragTest, ABarDestroyedDuringItsDragEndsTheLoopAndLeavesNoDragState)
{
    const CPoint press = OnTwo();
    HWND hTwo = pTwo->m_hWnd;
    bool bDraggedBefore = false;
    PressAndRun(press, {MoveStep(CPoint(press.x + 20, press.y)),
                        [&]
                        {
                            bDraggedBefore = CExtControlBar::GetDraggedBar() == pTwo;
                            pTwo->DestroyWindow(); // auto-deleting: gone with its window
                        },
                        MoveStep(CPoint(press.x + 60, press.y)), ReleaseStep(CPoint(press.x + 60, press.y))});
    pTwo = nullptr;
    EXPECT_TRUE(bDraggedBefore);
    EXPECT_FALSE(::IsWindow(hTwo));
    EXPECT_EQ(nullptr, ::GetCapture());
    ExpectDragStateEmpty();
    // The frame goes on working.
    f.pFrame->RecalcLayout();
    EXPECT_TRUE(pOne->IsDockedAtTop());
}

} // namespace
