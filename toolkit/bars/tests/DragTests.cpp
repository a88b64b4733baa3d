// Dragging tool-bar stand-ins with real input: the threshold, sliding along
// the row, docking at a side, floating (also with the no-dock flag), Escape,
// the drag prompt, and a bar destroyed in the middle of its drag. Also the
// splitters of resizable panels and the outlines they draw.
#include "BarsFixture.h"
#include "DragInput.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace
{

// Builds a frame with docked bars for each test, sends real mouse and key input at them, and
// checks where the bars end up and that no drag state is left. A test computes its press point
// from the current window rectangles and hands PressAndRun a list of steps; these run from a timer
// while the bar's own drag loop pumps messages, so the checks after the call see the finished
// drag. Outline tests skip the mouse and draw into a memory bitmap or a recording frame. Drag
// settings are static members of CExtControlBar, so the fixtures' TearDown puts them back between
// tests.
class DragTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Bar two joins row 0 of the top dock bar, next to bar one, so that there is a row to
        // slide along. Its window has to exist before docking, and the layout has to run before a
        // test reads its rectangle.
        f.Create();
        pOne = f.AddBar(0xE800, 200);
        pTwo = new CTestToolBar(100, 24);
        ASSERT_TRUE(pTwo->CreateBar(f.pFrame, 0xE801, _T("Two")));
        pTwo->EnableDocking(CBRS_ALIGN_ANY);
        ASSERT_TRUE(pTwo->DockControlBar(AFX_IDW_DOCKBAR_TOP, 0));
        f.pFrame->RecalcLayout();
        // SendInput delivers keys to the focus window of the foreground thread, so without these
        // two calls Escape would go to another window and the drag would not end.
        f.pFrame->SetForegroundWindow();
        f.pFrame->SetFocus(); // the keys of the drag go to this thread
        f.pFrame->UpdateWindow();
        PumpPending();
    }
    void TearDown() override
    {
        // The override is static and would carry over into the next test.
        CExtControlBar::g_nDockMarkerTypeOverride = -1;
        f.Destroy();
    }
    // A point on bar two, `dx` right of its left edge, in screen coordinates.
    CPoint OnTwo(int dx = 4)
    {
        // Reads the window rectangle at the time of the call, so a point taken before a drag or a
        // new SetUp no longer lies on the bar afterwards.
        CRect rc;
        pTwo->GetWindowRect(&rc);
        return CPoint(rc.left + dx, rc.CenterPoint().y);
    }
    void ExpectDragStateEmpty()
    {
        // Meant for after PressAndRun has returned. It checks the dragged bar, the applied and
        // candidate states and the tracking flag separately, because each is a static of its own
        // that a broken-off drag could leave set.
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
    // The offsets are relative to the press point. For kLeft the loop replaces dx, because the
    // distance to the frame's left edge is known only once the frame stands.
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
    // Each of the four cases runs under both marker types, eight drags in all.
    for (int nMarkers : {0, 1})
        for (const Case& c : cases)
        {
            SCOPED_TRACE(testing::Message() << c.name << ", marker type " << nMarkers);
            // The test framework has already run SetUp once, so that frame goes first. Every case
            // then starts from a fresh layout, and the framework's own TearDown removes the last
            // one.
            TearDown();
            SetUp();
            // Has to follow TearDown, which sets the override back to -1.
            CExtControlBar::g_nDockMarkerTypeOverride = nMarkers;
            const CRect rcBefore = ChildRect(pTwo);
            const CPoint press = OnTwo();
            int dx = c.dx;
            if (c.where == kLeft)
            {
                CRect rcFrame;
                f.pFrame->GetWindowRect(&rcFrame);
                // Ends 15 pixels inside the frame's left edge. With the frame at x = 100 and the
                // press at 304, dx is -189, so the moves end at 241, 178 and 115.
                dx = rcFrame.left + 15 - press.x;
            }
            std::vector<std::function<void()>> steps;
            // Three moves reach the end point in thirds: dx = 90 gives 30, 60 and 90. In the first
            // case all three land on the press point itself, so the button goes down and up
            // without any travel.
            for (int k = 1; k <= 3; k++)
                steps.push_back(MoveStep(CPoint(press.x + dx * k / 3, press.y + c.dy * k / 3)));
            const CPoint end(press.x + dx, press.y + c.dy);
            // The release is the last step, at the point of the last move. It also leaves the
            // synthetic button up for the next case.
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
                // The bar moves by exactly the cursor's travel, 90 pixels, so the grabbed point
                // stays under the cursor.
                EXPECT_EQ(rcBefore.left + c.dx, ChildRect(pTwo).left);
                EXPECT_EQ(rcBefore.top, ChildRect(pTwo).top);
                break;
            case kLeft:
                EXPECT_TRUE(pTwo->IsDockedAtLeft());
                break;
            case kFloating:
            {
                // Has to stop the test here: for a docked bar GetParentFrame would give the main
                // frame, whose rectangle also holds the end point, and the check below would pass
                // for the wrong reason.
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
    // The bar has to be set first, as CalcState works on it. The call places the bar at once: it
    // floats after the first one although no button was pressed.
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
    // The same state object is used for both calls, so this also covers going from floating back
    // to docked within one drag.
    PumpPending();
    EXPECT_TRUE(pTwo->IsDockedAtTop());
}

TEST_F(DragTest, EscapeEndsTheDragAndTheOwnerSeesTheDragPromptMeanwhile)
{
    const CPoint press = OnTwo();
    // The step writes to this local by reference. That works because PressAndRun runs its steps
    // before it returns and kills the timer at the end.
    CString strDuring;
    PressAndRun(press, {MoveStep(CPoint(press.x + 20, press.y)), MoveStep(CPoint(press.x + 40, press.y)),
                        [&]
                        {
                            // The prompt is read before the key is sent, while the drag is surely
                            // still on. The comparison after the drag then shows that the pane
                            // text was changed back.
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
    // Tells 40 pixels of travel from 80. If bar two starts at bar one's right edge, it stands 40
    // beyond it when the last move was ignored, and 80 beyond it, which fails, when it was
    // followed.
    EXPECT_LT(rc.left, ChildRect(pOne).right + 80);
    EXPECT_NE(pTwo->m_hWnd, ::GetCapture());
}

TEST_F(DragTest, ABarDestroyedDuringItsDragEndsTheLoopAndLeavesNoDragState)
{
    const CPoint press = OnTwo();
    // The handle is kept apart because the bar object no longer exists when the handle is tested.
    HWND hTwo = pTwo->m_hWnd;
    bool bDraggedBefore = false;
    // The destroying step runs inside the bar's own drag loop, so the loop has to notice that its
    // bar is gone. The move and release after it check that later input finds no dead bar, and
    // bring the button up again.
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

// ---------------------------------------------------------------------------
// Tracked outlines

// A frame that records the outline notifications and may draw them itself.
class CTrackedAreaFrame : public CFrameWnd
{
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // The message number is a variable. While it is 0 it would equal WM_NULL, so the second
        // test keeps ordinary null messages out of the record.
        if (message == CExtControlBar::g_nMsgDrawTrackedArea && message != 0)
        {
            // wParam points to the sender's own data. The values are copied into m_calls, since
            // the pointer is of use only during the call, while the handled flag is written back
            // through it for the sender to read.
            auto* pData = (CExtControlBar::DRAW_TRACKED_AREA_DATA*)wParam;
            m_calls.push_back({pData->m_nAreaType, pData->m_rc, (pData->m_nFlags & pData->kErase) != 0});
            if (m_bHandle)
                pData->m_nFlags |= pData->kHandled;
            return 0;
        }
        return CFrameWnd::WindowProc(message, wParam, lParam);
    }
    struct Call
    {
        int nType;
        CRect rc;
        bool bErase;
    };
    std::vector<Call> m_calls;
    bool m_bHandle = false;
};

// A 32-bit top-down bitmap filled with one colour.
struct Dib
{
    CDC dc;
    HBITMAP hBmp = NULL, hOld = NULL;
    DWORD* pBits = nullptr;
    int cx, cy;
    Dib(int w, int h) : cx(w), cy(h)
    {
        BITMAPINFO bi = {};
        bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
        bi.bmiHeader.biWidth = w;
        // A negative height puts the top row first, so the pixel (x, y) is pBits[y * cx + x]. At
        // 32 bits per pixel the rows need no padding.
        bi.bmiHeader.biHeight = -h;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        dc.CreateCompatibleDC(NULL);
        hBmp = ::CreateDIBSection(dc.m_hDC, &bi, DIB_RGB_COLORS, (void**)&pBits, NULL, 0);
        // The previous bitmap is kept because the destructor has to select it back: GDI does not
        // delete a bitmap that is still selected into a device context.
        hOld = (HBITMAP)::SelectObject(dc.m_hDC, hBmp);
        for (int i = 0; i < w * h; i++)
            pBits[i] = 0x00336699;
    }
    ~Dib()
    {
        ::SelectObject(dc.m_hDC, hOld);
        ::DeleteObject(hBmp);
    }
    // GDI may hold drawing calls back in a batch, so it is flushed before the bits are read
    // directly. The result is a copy that later drawing does not change.
    std::vector<DWORD> Pixels()
    {
        ::GdiFlush();
        return std::vector<DWORD>(pBits, pBits + cx * cy);
    }
    // At x or x + 1: the halftone pattern leaves every other pixel as it was.
    bool Changed(int x, int y)
    {
        ::GdiFlush();
        // In the last column there is no right neighbour in the row, so only the pixel itself is
        // compared.
        return pBits[y * cx + x] != 0x00336699 || (x + 1 < cx && pBits[y * cx + x + 1] != 0x00336699);
    }
};

class TrackedAreaTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // CFrameWnd deletes itself once its window is destroyed, so the fixture keeps only a plain
        // pointer for reading the recorded calls.
        pFrame = new CTrackedAreaFrame;
        f.Create(CSize(640, 400), true, pFrame);
        pPanel = f.AddPanel(0xE820, AFX_IDW_DOCKBAR_LEFT);
        ASSERT_NE(nullptr, pPanel);
        f.pFrame->RecalcLayout();
        PumpPending();
    }
    void TearDown() override
    {
        CExtControlBar::g_nDockMarkerTypeOverride = -1;
        f.Destroy();
    }
    BarsFrame f;
    CTrackedAreaFrame* pFrame = nullptr;
    CExtControlBar* pPanel = nullptr;
};

TEST_F(TrackedAreaTest, EachOutlineIsDrawnByExclusiveOrAndASecondDrawRestoresThePixels)
{
    const CRect rc(10, 10, 110, 50);
    // Each case names one point the outline has to change and one it has to leave alone. A
    // negative ptDrawn means that there is no point to change.
    struct Case
    {
        int nType;
        CPoint ptDrawn, ptUntouched;
    } cases[] = {
        {0, CPoint(60, 30), CPoint(5, 5)},
        {1, CPoint(60, 30), CPoint(115, 30)},
        {2, CPoint(rc.left, 30), CPoint(60, 30)},                          // the ring, not its inside
        {3, CPoint(rc.right - 2, 20), CPoint(rc.left + 2, rc.bottom - 3)}, // not under the tab's lead
        {5, CPoint(-1, -1), CPoint(60, 30)},                               // unknown types draw nothing
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "area type " << c.nType);
        Dib dib(140, 70);
        const std::vector<DWORD> before = dib.Pixels();
        CExtControlBar::DRAW_TRACKED_AREA_DATA data(pPanel, &dib.dc, c.nType, rc, false);
        data.Draw();
        if (c.ptDrawn.x >= 0)
        {
            EXPECT_TRUE(dib.Changed(c.ptDrawn.x, c.ptDrawn.y));
        }
        EXPECT_FALSE(dib.Changed(c.ptUntouched.x, c.ptUntouched.y));
        CExtControlBar::DRAW_TRACKED_AREA_DATA erase(pPanel, &dib.dc, c.nType, rc, true);
        erase.Draw();
        // Exclusive or with the same pattern twice gives the old value back. With a mask of
        // 0x00FFFFFF, for example, 0x00336699 becomes 0x00CC9966 and then 0x00336699 again.
        // Comparing the whole bitmap also finds stray pixels outside the rectangle.
        EXPECT_TRUE(before == dib.Pixels());
    }
    // Five cases with a draw and an erase each make ten calls, so the frame is asked even for the
    // unknown type that draws nothing. The index checks below need the stop.
    ASSERT_EQ(10u, pFrame->m_calls.size()) << "the frame is asked before each drawing";
    EXPECT_FALSE(pFrame->m_calls[0].bErase);
    EXPECT_TRUE(pFrame->m_calls[1].bErase);
}

TEST_F(TrackedAreaTest, ATabOutlineKeepsItsStripHalfAsTallAsAShortRectangle)
{
    const int cx = ::GetSystemMetrics(SM_CXFRAME);
    // Height 30: a 15-pixel strip; height 60: 18 pixels.
    for (int nHeight : {30, 60})
    {
        SCOPED_TRACE(nHeight);
        // The expected strip height: 30 gives 15, and 60 is above 35 and gives 18. At height 30
        // the strip covers rows 15 to 29 and the line is looked for in row 14; at height 60 these
        // are rows 42 to 59 and row 41.
        const int L = nHeight > 35 ? 18 : nHeight / 2;
        const CRect rc(0, 0, 120, nHeight);
        Dib dib(120, nHeight);
        CExtControlBar::DRAW_TRACKED_AREA_DATA data(pPanel, &dib.dc, 3, rc, false);
        data.PaintHalftone();
        // Above the strip right of the tab a line is drawn; the strip itself is open.
        const int x = rc.right - cx - 5;
        EXPECT_TRUE(dib.Changed(x, rc.bottom - L - 1));
        EXPECT_FALSE(dib.Changed(x, rc.bottom - L));
        EXPECT_FALSE(dib.Changed(x, rc.bottom - 1));
        // Groups with their tabs on top get the strip at the top edge.
        const bool bTabsAtTop = CExtControlBar::g_bTabsAtTop;
        // Set only around the painting and put back before the checks, as the setting is static
        // and TearDown does not restore it.
        CExtControlBar::g_bTabsAtTop = true;
        Dib top(120, nHeight);
        CExtControlBar::DRAW_TRACKED_AREA_DATA atTop(pPanel, &top.dc, 3, rc, false);
        atTop.PaintHalftone();
        CExtControlBar::g_bTabsAtTop = bTabsAtTop;
        EXPECT_TRUE(top.Changed(x, rc.top + L));
        EXPECT_FALSE(top.Changed(x, rc.top + L - 1));
        EXPECT_FALSE(top.Changed(x, rc.top));
        EXPECT_TRUE(top.Changed(x, rc.bottom - 1));
    }
}

TEST_F(TrackedAreaTest, AFrameThatDrawsTheOutlineItselfSuppressesTheDefaultDrawing)
{
    pFrame->m_bHandle = true;
    for (bool bErase : {false, true})
    {
        Dib dib(60, 40);
        // The rectangle covers the whole bitmap, so with type 0 the default drawing would change
        // its middle.
        CExtControlBar::DRAW_TRACKED_AREA_DATA data(pPanel, &dib.dc, 0, CRect(0, 0, 60, 40), bErase);
        data.Draw();
        EXPECT_FALSE(dib.Changed(30, 20)) << bErase;
    }
    EXPECT_EQ(2u, pFrame->m_calls.size());
}

TEST_F(TrackedAreaTest, ADragStateOutlinesOnlyResizablePanelsLargerThanTwoFrameWidths)
{
    CExtControlBar::g_nDockMarkerTypeOverride = 0;
    // The frame reports each outline as handled, so the outlines are recorded without being
    // painted on the real screen.
    pFrame->m_bHandle = true;
    CRect rcSite;
    f.pFrame->GetWindowRect(&rcSite);
    const int cx = ::GetSystemMetrics(SM_CXFRAME), cy = ::GetSystemMetrics(SM_CYFRAME);
    struct Case
    {
        const char* name;
        int nKind;
        CSize size;
        bool bFixedBar;
        int nExpectType; // -1: not drawn
    } cases[] = {
        {"an outline on the frame", 5, CSize(80, 60), false, 2},
        {"a drop into a tab group", 27, CSize(80, 60), false, 3},
        {"too small to show", 5, CSize(2 * cx, 2 * cy), false, -1},
        {"its own place", 13, CSize(80, 60), false, -1},
        {"a tool bar (placed live)", 5, CSize(80, 60), true, -1},
    };
    CTestToolBar* pTool = f.AddBar(0xE801, 120);
    ASSERT_NE(nullptr, pTool);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        pFrame->m_calls.clear();
        CExtControlBar::InternalDraggingState_t state;
        state.m_bEmpty = false;
        state.m_pBar = c.bFixedBar ? (CExtControlBar*)pTool : pPanel;
        state.m_nKind = c.nKind;
        // The track rectangle is in screen coordinates, 50 pixels right of and below the frame's
        // corner.
        state.m_rcTrack = CRect(rcSite.TopLeft() + CPoint(50, 50), c.size);
        state.DrawTrackedArea(false);
        if (c.nExpectType < 0)
        {
            EXPECT_TRUE(pFrame->m_calls.empty());
            // Nothing was recorded, so there is no first call for the checks below to look at.
            continue;
        }
        ASSERT_EQ(1u, pFrame->m_calls.size());
        EXPECT_EQ(c.nExpectType, pFrame->m_calls[0].nType);
        // Kinds 5-12 are drawn on the dock site, in its window coordinates;
        // others without a target on the screen.
        const CPoint ptAt = c.nKind <= 12 ? CPoint(50, 50) : rcSite.TopLeft() + CPoint(50, 50);
        // With the frame at (100, 80), kind 5 is recorded at (50, 50) and kind 27 at (150, 130),
        // both 80 by 60.
        EXPECT_EQ(CRect(ptAt, c.size), pFrame->m_calls[0].rc);
    }
}

// ---------------------------------------------------------------------------
// Row splitters of resizable panels

class SplitterTest : public testing::Test
{
protected:
    void SetUp() override
    {
        f.Create(CSize(640, 400));
        for (int i = 0; i < 2; i++)
            ASSERT_NE(nullptr, p[i] = f.AddPanel(0xE820 + i, AFX_IDW_DOCKBAR_LEFT));
        f.pFrame->RecalcLayout();
        f.pFrame->SetForegroundWindow();
        f.pFrame->SetFocus();
        f.pFrame->UpdateWindow();
        PumpPending();
    }
    void TearDown() override
    {
        // The lock is static; left on, it would stop the splitters in the tests that follow.
        CExtControlBar::g_bLockAllBars = false;
        f.Destroy();
    }
    // The centre of a splitter rectangle of panel i, in screen coordinates.
    CPoint SplitterAt(int i, const CRect& rcSplitter)
    {
        // Splitter rectangles count from the corner of the panel's window, not of its client area.
        // With the window at (100, 60), a splitter from (196, 0) to (200, 300) has its centre at
        // (298, 210) on the screen.
        CRect rcWnd;
        p[i]->GetWindowRect(&rcWnd);
        return rcWnd.TopLeft() + rcSplitter.CenterPoint();
    }
    struct Sizes
    {
        int thick[2], length[2];
        bool operator==(const Sizes& o) const
        {
            return thick[0] == o.thick[0] && thick[1] == o.thick[1] && length[0] == o.length[0] &&
                   length[1] == o.length[1];
        }
    };
    Sizes Now() const
    {
        // The vertical sizes are the ones that count here, because both panels are docked at the
        // left side.
        return {{p[0]->m_nDockedVertThickness, p[1]->m_nDockedVertThickness},
                {p[0]->m_nDockedVertLength, p[1]->m_nDockedVertLength}};
    }
    void ExpectIdle()
    {
        // Reads both panels, so it may be called only while both still exist.
        for (CExtControlBar* pPanel : p)
        {
            EXPECT_FALSE(pPanel->IsRowResizing());
            EXPECT_FALSE(pPanel->IsRowRecalcing());
        }
        EXPECT_EQ(nullptr, ::GetCapture());
    }
    BarsFrame f;
    CExtControlBar* p[2] = {};
};

TEST_F(SplitterTest, TheRowSplitterStopsAtTheBarsMinimumAndAtTheFramesFreeArea)
{
    ASSERT_EQ("|ab|", DumpBars(f.Side(AFX_IDW_DOCKBAR_LEFT), {{p[0], "a"}, {p[1], "b"}}));
    ASSERT_FALSE(p[0]->m_rcRowResize.IsRectEmpty());
    CRect rcClient;
    f.pFrame->GetClientRect(&rcClient);
    f.pFrame->ClientToScreen(&rcClient);
    CRect rcFrame, rcStart;
    f.pFrame->GetWindowRect(&rcFrame);
    p[0]->GetWindowRect(&rcStart);
    // The drag holds the splitter by its centre, so the panel's edge ends half a splitter beyond
    // the cursor. With a panel from 100 to 300 and a splitter 4 wide, a release at 330 gives 2 +
    // 330 - 100 = 232.
    const int nHalf = p[0]->m_rcRowResize.Width() / 2;
    struct Case
    {
        const char* name;
        int x;       // where the cursor is released
        int nExpect; // -1: the most, -2: the least
    } cases[] = {
        {"over the frame's left edge", rcClient.left - 100, -2},
        {"far into the frame", rcClient.right + 200, -1},
        {"a little wider", rcStart.right + 30, nHalf + rcStart.right + 30 - rcStart.left},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The cursor stays between the bar's client area and the frame's free
        // area, the row between the bar's minimum and the frame less it.
        CRect rcWnd, rcInside;
        // Measured again for each case, since the one before has changed the panel's width.
        p[0]->GetWindowRect(&rcWnd);
        p[0]->GetClientRect(&rcInside);
        p[0]->ClientToScreen(&rcInside);
        // Turns the two markers into pixels. For the most, with the client area ending at 740, the
        // panel at 100, a frame 648 wide and a minimum of 50, the cursor would allow 642 but the
        // frame only 598, so 598 is expected.
        int nExpect = c.nExpect;
        if (nExpect == -1)
            nExpect = std::min((int)(nHalf + rcClient.right - rcWnd.left), rcFrame.Width() - p[0]->GetMinWidth());
        else if (nExpect == -2)
            nExpect = std::max({(int)(nHalf + rcInside.left - rcWnd.left), p[0]->GetMinWidth(),
                                p[0]->GetMinHeight()}); // the row layout's least thickness
        const CPoint press = SplitterAt(0, p[0]->m_rcRowResize);
        PressAndRun(press, {MoveStep(CPoint((press.x + c.x) / 2, press.y)), MoveStep(CPoint(c.x, press.y)),
                            ReleaseStep(CPoint(c.x, press.y))});
        ExpectIdle();
        EXPECT_EQ(nExpect, p[0]->m_nDockedVertThickness);
        EXPECT_EQ(nExpect, p[1]->m_nDockedVertThickness) << "the whole row";
        PumpPending();
    }
}

TEST_F(SplitterTest, ACancellingKeyOrMessageLeavesTheRowAsItWas)
{
    struct Case
    {
        const char* name;
        // Chooses the splitter, the direction of the drag and the state that has to be on before
        // the cancel.
        bool bRowResize;
        std::function<void()> cancel;
    } cases[] = {
        {"Escape, row splitter", true, [] { Key(VK_ESCAPE, false), Key(VK_ESCAPE, true); }},
        {"Escape, in-row splitter", false, [] { Key(VK_ESCAPE, false), Key(VK_ESCAPE, true); }},
        {"right button, row splitter", true,
         []
         {
             // MouseTo always sends a position along with the button, so the current one is used
             // to keep the cursor where it is.
             CPoint pt;
             ::GetCursorPos(&pt);
             MouseTo(pt, MOUSEEVENTF_RIGHTDOWN);
         }},
        {"cancel mode, in-row splitter", false, [this] { p[0]->PostMessage(WM_CANCELMODE); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const Sizes before = Now();
        const CRect& rcSplitter = c.bRowResize ? p[0]->m_rcRowResize : p[0]->m_rcRowRecalcTrailing;
        ASSERT_FALSE(rcSplitter.IsRectEmpty());
        const CPoint press = SplitterAt(0, rcSplitter);
        const CPoint to = press + CPoint(c.bRowResize ? 60 : 0, c.bRowResize ? 0 : 60);
        // Read after the move and before the cancel. Without it the test would also pass if the
        // drag had never begun, as the sizes would be unchanged then too.
        bool bTracking = false;
        PressAndRun(press,
                    {MoveStep(to), [&] { bTracking = c.bRowResize ? p[0]->IsRowResizing() : p[0]->IsRowRecalcing(); },
                     c.cancel, ReleaseStep(to)});
        // Brings up the right button that one of the cases presses, so that it is not still down
        // in the next one.
        MouseTo(to, MOUSEEVENTF_RIGHTUP);
        PumpPending();
        EXPECT_TRUE(bTracking);
        ExpectIdle();
        EXPECT_TRUE(before == Now());
    }
}

TEST_F(SplitterTest, AnInRowSplitterMovesLengthNoFurtherThanTheNeighboursMinimum)
{
    const Sizes before = Now();
    const CPoint press = SplitterAt(0, p[0]->m_rcRowRecalcTrailing);
    CRect rcClient;
    f.pFrame->GetClientRect(&rcClient);
    f.pFrame->ClientToScreen(&rcClient);
    // Lies 100 pixels below the client area, far more than the neighbour can give up.
    const CPoint to(press.x, rcClient.bottom + 100);
    PressAndRun(press, {MoveStep(CPoint(press.x, press.y + 20)), MoveStep(to), ReleaseStep(to)});
    ExpectIdle();
    EXPECT_EQ(p[1]->GetMinHeight(), p[1]->m_nDockedVertLength);
    // What one panel gains the other loses: lengths of 150 and 150 with a minimum of 40 would end
    // as 260 and 40.
    EXPECT_EQ(before.length[0] + before.length[1], p[0]->m_nDockedVertLength + p[1]->m_nDockedVertLength);
    EXPECT_EQ(before.thick[0], p[0]->m_nDockedVertThickness);
}

TEST_F(SplitterTest, LockedBarsOfferNoSplitter)
{
    CExtControlBar::g_bLockAllBars = true;
    const Sizes before = Now();
    const CPoint press = SplitterAt(0, p[0]->m_rcRowResize);
    // Starts as true so that the check fails if the step never runs.
    bool bTracking = true;
    PressAndRun(press, {MoveStep(CPoint(press.x + 50, press.y)), [&] { bTracking = p[0]->IsRowResizing(); },
                        ReleaseStep(CPoint(press.x + 50, press.y))});
    EXPECT_FALSE(bTracking);
    EXPECT_TRUE(before == Now());
}

TEST_F(SplitterTest, SplittersThatMayNotMoveAnswerNowhereToTheHitTest)
{
    // Asks the panel directly, without moving the mouse. WM_NCHITTEST takes the point in screen
    // coordinates, which is what SplitterAt returns.
    auto hit = [&](int i, const CRect& rc)
    {
        const CPoint pt = SplitterAt(i, rc);
        return (UINT)p[i]->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(pt.x, pt.y));
    };
    ASSERT_FALSE(p[0]->m_rcRowResize.IsRectEmpty());
    EXPECT_EQ((UINT)HTRIGHT, hit(0, p[0]->m_rcRowResize));
    // The row's first and last resizable bars have no outer in-row splitter.
    for (int i = 0; i < 2; i++)
    {
        if (!p[i]->m_rcRowRecalcLeading.IsRectEmpty())
        {
            // The first panel's leading splitter has no neighbour to take length from, while the
            // second panel's leads to the first and answers HTTOP. Empty rectangles are skipped,
            // as they have no point to ask about.
            EXPECT_EQ((UINT)(i == 0 ? HTNOWHERE : HTTOP), hit(i, p[i]->m_rcRowRecalcLeading)) << i;
        }
        if (!p[i]->m_rcRowRecalcTrailing.IsRectEmpty())
        {
            EXPECT_EQ((UINT)(i == 1 ? HTNOWHERE : HTBOTTOM), hit(i, p[i]->m_rcRowRecalcTrailing)) << i;
        }
    }
    // Comes after the unlocked checks, so the same points are seen to answer first as splitters
    // and then as nowhere.
    CExtControlBar::g_bLockAllBars = true;
    EXPECT_EQ((UINT)HTNOWHERE, hit(0, p[0]->m_rcRowResize));
    if (!p[0]->m_rcRowRecalcTrailing.IsRectEmpty())
    {
        EXPECT_EQ((UINT)HTNOWHERE, hit(0, p[0]->m_rcRowRecalcTrailing));
    }
}

TEST_F(SplitterTest, APanelDestroyedDuringItsSplitterDragEndsTheLoopWithoutTouchingIt)
{
    const CPoint press = SplitterAt(0, p[0]->m_rcRowResize);
    const HWND hPanel = p[0]->m_hWnd;
    bool bTracking = false;
    PressAndRun(press, {MoveStep(CPoint(press.x + 30, press.y)),
                        [&]
                        {
                            // The state has to be read before the next line, which deletes the
                            // object.
                            bTracking = p[0]->IsRowResizing();
                            p[0]->DestroyWindow(); // auto-deleting: gone with its window
                        },
                        MoveStep(CPoint(press.x + 60, press.y)), ReleaseStep(CPoint(press.x + 60, press.y))});
    p[0] = nullptr;
    EXPECT_TRUE(bTracking);
    EXPECT_FALSE(::IsWindow(hPanel));
    EXPECT_EQ(nullptr, ::GetCapture());
    // Only the second panel is asked: ExpectIdle would go through the null pointer left for the
    // first.
    EXPECT_FALSE(p[1]->IsRowResizing());
    f.pFrame->RecalcLayout();
    // After a new layout the dock bar's list has to be in order without the panel that went away
    // during its own drag.
    EXPECT_TRUE(f.Side(AFX_IDW_DOCKBAR_LEFT)->IsArrayValid());
}

} // namespace
