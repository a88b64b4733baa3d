// Docking by program: enabling docking on a frame, the outer rows of a
// menu-bar and tool-bar stand-ins, floating into a mini frame and back,
// showing and hiding, placeholders, circles, and lifetimes.
#include "BarsFixture.h"

#include <set>
#include <vector>

namespace
{

// Runs parallel to kAlign: the same index means the same side in both, and the tests use one index
// for the two.
const UINT kSides[4] = {AFX_IDW_DOCKBAR_TOP, AFX_IDW_DOCKBAR_BOTTOM, AFX_IDW_DOCKBAR_LEFT, AFX_IDW_DOCKBAR_RIGHT};
const DWORD kAlign[4] = {CBRS_ALIGN_TOP, CBRS_ALIGN_BOTTOM, CBRS_ALIGN_LEFT, CBRS_ALIGN_RIGHT};

class DockingTest : public testing::Test
{
protected:
    // Runs after a failed assertion too, so the frame and the bars in it don't reach into the next
    // test.
    void TearDown() override { f.Destroy(); }
    // A top row runs across the whole client area of the frame, so the client width is the room
    // its bars have to share.
    int RowLength() const
    {
        CRect rc;
        f.pFrame->GetClientRect(&rc);
        return rc.Width();
    }
    void ResizeClient(int cx)
    {
        CRect rcWnd, rcClient;
        f.pFrame->GetWindowRect(&rcWnd);
        f.pFrame->GetClientRect(&rcClient);
        // SetWindowPos wants the outer size, so the width of the borders is added. With a window
        // of 576 and a client area of 560 that is 16, and a wanted 400 becomes 416.
        f.pFrame->SetWindowPos(NULL, 0, 0, cx + rcWnd.Width() - rcClient.Width(), rcWnd.Height(),
                               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        f.pFrame->RecalcLayout();
        PumpPending();
    }
    BarsFrame f;
};

// Collects the top-level windows of this thread, hidden ones included. Child windows are not
// listed, so a bar shows up here only through the floating frame around it.
std::set<HWND> ThreadWindows()
{
    std::set<HWND> s;
    ::EnumThreadWindows(
        ::GetCurrentThreadId(),
        [](HWND h, LPARAM l) -> BOOL
        {
            ((std::set<HWND>*)l)->insert(h);
            return TRUE;
        },
        (LPARAM)&s);
    return s;
}

TEST_F(DockingTest, EnablingDockingPutsFourOuterDockBarsInPlaceOfTheLibrarysOnes)
{
    f.Create();
    // Keeps the first four dock bars, to prove that a second FrameEnableDocking call leaves the
    // same objects in place.
    CExtDockBar* arrFirst[4];
    for (int i = 0; i < 4; i++)
    {
        CControlBar* p = f.pFrame->GetControlBar(kSides[i]);
        ASSERT_TRUE(p != NULL && p->IsKindOf(RUNTIME_CLASS(CExtDockOuterBar))) << i;
        // The cast is good only because the assertion above it has checked the class.
        arrFirst[i] = (CExtDockBar*)p;
        TCHAR szClass[64] = {};
        ::GetClassName(p->m_hWnd, szClass, 64);
        EXPECT_STREQ(_T("Calvadi-DockBar"), szClass);
        // Only these bits are compared, so a dock bar may carry further styles without failing the
        // test.
        DWORD dwWanted = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
        EXPECT_EQ(dwWanted, p->GetStyle() & dwWanted) << i;
        EXPECT_EQ(kAlign[i], p->m_dwStyle & CBRS_ALIGN_ANY) << i;
        EXPECT_EQ(0u, arrFirst[i]->GetCircleNo());
    }
    // The frame creates the class named here when a bar is floated, so without it a floated bar
    // would land in the library's own mini frame.
    EXPECT_EQ(RUNTIME_CLASS(CExtMiniDockFrameWnd), f.pFrame->m_pFloatingFrameClass);
    // One dock bar per side in the frame's list, and a second call keeps them.
    ASSERT_TRUE(CExtControlBar::FrameEnableDocking(f.pFrame));
    int nDockBars = 0;
    // GetNext returns the current entry and moves `pos` on, so the loop needs no step of its own.
    // Other control bars in the list, such as the status bar, add 0.
    for (POSITION pos = f.pFrame->m_listControlBars.GetHeadPosition(); pos != NULL;)
        nDockBars += ((CControlBar*)f.pFrame->m_listControlBars.GetNext(pos))->IsDockBar() ? 1 : 0;
    EXPECT_EQ(4, nDockBars);
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(arrFirst[i], f.pFrame->GetControlBar(kSides[i]));
}

TEST_F(DockingTest, EnablingOnlyTheTopSideReplacesItAndThenFails)
{
    // This test builds a bare frame and does not use f.Create, which would enable all four sides,
    // so it has to start the toolkit itself. The frame is stored in `f`, where TearDown finds it.
    ExtToolkitStartUp();
    f.pFrame = new CFrameWnd;
    ASSERT_TRUE(f.pFrame->Create(NULL, _T("partial"), WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 200)));
    // The call returns FALSE but is not without effect. The top dock bar has been put in place by
    // then, while the other sides and the floating frame class are left alone.
    EXPECT_FALSE(CExtControlBar::FrameEnableDocking(f.pFrame, CBRS_ALIGN_TOP));
    EXPECT_TRUE(f.pFrame->GetControlBar(AFX_IDW_DOCKBAR_TOP)->IsKindOf(RUNTIME_CLASS(CExtDockOuterBar)));
    EXPECT_EQ(NULL, f.pFrame->GetControlBar(AFX_IDW_DOCKBAR_BOTTOM));
    EXPECT_NE(RUNTIME_CLASS(CExtMiniDockFrameWnd), f.pFrame->m_pFloatingFrameClass);
}

TEST_F(DockingTest, TheMenuBarStandInKeepsARowOfItsOwnAcrossTheWholeWidth)
{
    f.Create();
    CTestToolBar* pTools = f.AddBar(0xE800, 200);
    CTestToolBar* pMenu = f.AddBar(0xE810, 100, 40, true);
    // Docked beside the tool bar by rectangle, the menu bar still gets its own row.
    CRect rcTools;
    pTools->GetWindowRect(&rcTools);
    f.pFrame->RecalcLayout();
    pTools->GetWindowRect(&rcTools);
    // The rectangle begins 5 pixels right of the tool bar at the same height, a place that asks
    // for the tool bar's own row.
    CRect rcAt(CPoint(rcTools.right + 5, rcTools.top), CSize(100, 24));
    f.pFrame->DockControlBar(pMenu, f.Top(), &rcAt);
    f.pFrame->RecalcLayout();
    std::map<const CControlBar*, std::string> names = {{pTools, "T"}, {pMenu, "M"}};
    // Each | in the dump ends or begins a row, so this reads as two rows with one bar each. "|TM|"
    // would be one shared row.
    EXPECT_EQ("|T|M|", DumpBars(f.Top(), names));
    CRect rcMenu = ChildRect(pMenu);
    EXPECT_EQ(0, rcMenu.left);
    // The bar was made 100 long, so the full width shows that the row stretches it.
    EXPECT_EQ(RowLength(), rcMenu.Width());
    EXPECT_EQ(ChildRect(pTools).bottom, rcMenu.top);
    // The view pane gets what the bars and the status bar leave.
    CRect rcPane = ChildRect(f.pPane);
    // The pane has to begin where the dock bar ends and end where the status bar begins. A gap or
    // an overlap on either side fails.
    EXPECT_EQ(ChildRect(f.Top()).bottom, rcPane.top);
    EXPECT_EQ(ChildRect(f.pStatus).top, rcPane.bottom);
}

TEST_F(DockingTest, ToolBarsThatOverflowARowShrinkBeforeTheyWrapAndComeBackWhenThereIsRoom)
{
    f.Create();
    CTestToolBar* pOne = f.AddBar(0xE800, 200, 150);
    // 300 long, 30 thick and never shorter than 150. The first bar is 200 long with the same
    // minimum and the usual thickness of 24.
    CTestToolBar* pTwo = new CTestToolBar(300, 30, 150);
    ASSERT_TRUE(pTwo->CreateBar(f.pFrame, 0xE801, _T("Two")));
    pTwo->EnableDocking(CBRS_ALIGN_ANY);
    ASSERT_TRUE(pTwo->DockControlBar(AFX_IDW_DOCKBAR_TOP, 0)); // joins the last row
    std::map<const CControlBar*, std::string> names = {{pOne, "1"}, {pTwo, "2"}};
    EXPECT_EQ("|12|", DumpBars(f.Top(), names));

    struct Case
    {
        int nClient;
        // Full lengths need 500. At 400 the second bar gives the missing 100 and keeps 200, above
        // its minimum of 150. At 250 even 150 + 150 is too much, so it wraps. Alone in its row it
        // is cut from 300 to 250 and stands from 24 to 54, below the first row.
        CRect rcOne, rcTwo;
    } cases[] = {
        // Room for both; the row takes the thicker bar's thickness.
        {560, CRect(0, 0, 200, 30), CRect(200, 0, 500, 30)},
        // The later bar (lower priority) gives first.
        {400, CRect(0, 0, 200, 30), CRect(200, 0, 400, 30)},
        // Even the minimum lengths do not fit: the second bar wraps.
        {250, CRect(0, 0, 200, 24), CRect(0, 24, 250, 54)},
        // Wider again: back in one row at full length.
        {560, CRect(0, 0, 200, 30), CRect(200, 0, 500, 30)},
    };
    for (const Case& c : cases)
    {
        ResizeClient(c.nClient);
        // The window manager may refuse a size. Stopping here keeps a refused width from looking
        // like a wrong layout.
        ASSERT_EQ(c.nClient, RowLength());
        EXPECT_EQ(c.rcOne, ChildRect(pOne)) << c.nClient;
        EXPECT_EQ(c.rcTwo, ChildRect(pTwo)) << c.nClient;
        // Wrapping in the outer rows changes no array.
        EXPECT_EQ("|12|", DumpBars(f.Top(), names)) << c.nClient;
    }
}

TEST_F(DockingTest, ANewBarInARowGetsAnOrderAfterTheBarsAlreadyThere)
{
    f.Create();
    CTestToolBar* pOne = f.AddBar(0xE800, 100);
    f.pFrame->RecalcLayout();
    CTestToolBar* pTwo = new CTestToolBar(100, 24);
    ASSERT_TRUE(pTwo->CreateBar(f.pFrame, 0xE801, _T("Two")));
    pTwo->EnableDocking(CBRS_ALIGN_ANY);
    ASSERT_TRUE(pTwo->DockControlBar(AFX_IDW_DOCKBAR_TOP, 0));
    f.pFrame->RecalcLayout();
    // A low number keeps its length longest. Orders begin above 0, and the newcomer's number is
    // larger than the count of items, which puts it behind each bar already there.
    EXPECT_LT(0, pOne->m_row.m_nOrder);
    EXPECT_LT(pOne->m_row.m_nOrder, pTwo->m_row.m_nOrder);
    EXPECT_GT(pTwo->m_row.m_nOrder, 2) << "larger than the number of items";
    // Raising the second makes it the first to keep its length.
    f.Top()->RaiseRowPriority(pTwo);
    // Raising also numbers the row afresh from 1, so the large number given at docking is gone.
    EXPECT_EQ(1, pTwo->m_row.m_nOrder);
    EXPECT_EQ(2, pOne->m_row.m_nOrder);
}

TEST_F(DockingTest, ARowEndsAtItsFirstAndLastBarWhicheverBarAsks)
{
    f.Create();
    CTestToolBar* pOne = f.AddBar(0xE800, 100);
    std::vector<CTestToolBar*> joined;
    for (UINT id : {0xE801u, 0xE802u})
    {
        CTestToolBar* pBar = new CTestToolBar(100, 24);
        ASSERT_TRUE(pBar->CreateBar(f.pFrame, id, _T("Joined")));
        pBar->EnableDocking(CBRS_ALIGN_ANY);
        ASSERT_TRUE(pBar->DockControlBar(AFX_IDW_DOCKBAR_TOP, 0));
        joined.push_back(pBar);
    }
    // AddBar opens a new row, while the two bars before it joined the last one with
    // DockControlBar. That gives three bars in the first row and one in the second.
    CTestToolBar* pAlone = f.AddBar(0xE803, 100);
    f.pFrame->RecalcLayout();
    std::map<const CControlBar*, std::string> names = {{pOne, "1"}, {joined[0], "2"}, {joined[1], "3"}, {pAlone, "4"}};
    ASSERT_EQ("|123|4|", DumpBars(f.Top(), names));
    for (CTestToolBar* pBar : {pOne, joined[0], joined[1]})
    {
        // FALSE asks for the first bar of the row and TRUE for the last. The answer must not
        // depend on the bar asked, so the first, the middle and the last one are all tried.
        EXPECT_EQ(pOne, pBar->FindRowEndBar(false)) << names[pBar];
        EXPECT_EQ(joined[1], pBar->FindRowEndBar(true)) << names[pBar];
    }
    // A bar alone in its row is both of its ends.
    EXPECT_EQ(pAlone, pAlone->FindRowEndBar(false));
    EXPECT_EQ(pAlone, pAlone->FindRowEndBar(true));
    // Created but not docked, so it stands in no row, and the answer is null and not the bar
    // itself.
    CTestToolBar* pUndocked = new CTestToolBar(100, 24);
    ASSERT_TRUE(pUndocked->CreateBar(f.pFrame, 0xE804, _T("Undocked")));
    EXPECT_EQ(nullptr, pUndocked->FindRowEndBar(false));
}

TEST_F(DockingTest, SlidingAToolBarAlongItsRowMovesItOrExchangesItWithItsNeighbour)
{
    f.Create();
    CTestToolBar* pOne = f.AddBar(0xE800, 200, 40);
    // 100 long with a minimum of 40. Together with the 200 of the first bar it fills a client
    // width of 300 exactly.
    CTestToolBar* pTwo = new CTestToolBar(100, 24, 40);
    ASSERT_TRUE(pTwo->CreateBar(f.pFrame, 0xE801, _T("Two")));
    pTwo->EnableDocking(CBRS_ALIGN_ANY);
    ASSERT_TRUE(pTwo->DockControlBar(AFX_IDW_DOCKBAR_TOP, 0));
    std::map<const CControlBar*, std::string> names = {{pOne, "1"}, {pTwo, "2"}};
    struct Case
    {
        int nClient;
        CTestToolBar* pBar;
        int nOffset;
        const char* order;
        // The cases build on one another. First 200 + 50 puts bar 2 at 250. Then bar 1 moves to 30
        // and ends at 230, which still fits in front of 250. At width 300 the row is full; bar 2
        // starts at 200, and 200 - 210 lies before the start of bar 1, so they change places.
        CRect rcOne, rcTwo;
        bool bFull;
    } cases[] = {
        // Room in the row: the last bar goes where it is dragged.
        {560, pTwo, 50, "|12|", CRect(0, 0, 200, 24), CRect(250, 0, 350, 24), false},
        // The first bar pushes the one after it along.
        {560, pOne, 30, "|12|", CRect(30, 0, 230, 24), CRect(250, 0, 350, 24), false},
        // A full row: dragged past the neighbour's start, the bars change places.
        {300, pTwo, -210, "|21|", CRect(100, 0, 300, 24), CRect(0, 0, 100, 24), true},
    };
    for (const Case& c : cases)
    {
        ResizeClient(c.nClient);
        // Preset to the opposite of the expected value, so a call that leaves the flag alone fails
        // the check.
        bool bFull = !c.bFull;
        EXPECT_TRUE(f.Top()->SlideBarInRow(c.pBar, c.nOffset, &bFull));
        PumpPending();
        EXPECT_EQ(c.bFull, bFull) << c.nOffset;
        EXPECT_EQ(c.order, DumpBars(f.Top(), names)) << c.nOffset;
        EXPECT_EQ(c.rcOne, ChildRect(pOne)) << c.nOffset;
        EXPECT_EQ(c.rcTwo, ChildRect(pTwo)) << c.nOffset;
    }
    // The bar moved last has the highest priority; a zero offset or a bar of
    // another dock bar changes nothing.
    EXPECT_EQ(1, pTwo->m_row.m_nOrder);
    // Both refusals are made after the last case, and the order checked below shows that they left
    // the row as it was.
    EXPECT_FALSE(f.Top()->SlideBarInRow(pTwo, 0));
    EXPECT_FALSE(f.Side(AFX_IDW_DOCKBAR_LEFT)->SlideBarInRow(pTwo, 10));
    EXPECT_EQ("|21|", DumpBars(f.Top(), names));
}

TEST_F(DockingTest, ResizablePanelsShareTheirRowAndGiveBackWhatAShownOrFocusedPanelNeeds)
{
    f.Create();
    CExtControlBar* p[3];
    for (int i = 0; i < 3; i++)
        ASSERT_TRUE((p[i] = f.AddPanel(0xE820 + i, AFX_IDW_DOCKBAR_LEFT)) != nullptr);
    f.pFrame->RecalcLayout();
    PumpPending();
    std::map<const CControlBar*, std::string> names = {{p[0], "a"}, {p[1], "b"}, {p[2], "c"}};
    ASSERT_EQ("|abc|", DumpBars(f.Side(AFX_IDW_DOCKBAR_LEFT), names));
    // The panels stand end to end and fill the row.
    auto expectRowFilled = [&](const char* when)
    {
        CRect rcDock;
        f.Side(AFX_IDW_DOCKBAR_LEFT)->GetClientRect(&rcDock);
        int y = 0;
        for (CExtControlBar* pPanel : p)
        {
            if (!pPanel->IsVisible())
                continue;
            CRect rc = ChildRect(pPanel);
            EXPECT_EQ(y, rc.top) << when;
            EXPECT_GE(rc.Height(), pPanel->GetMinHeight()) << when;
            y = rc.bottom;
        }
        EXPECT_EQ(rcDock.Height(), y) << when;
    };
    expectRowFilled("docked");
    // Taken from the middle panel but used for the last one too, as the panels are all made the
    // same way.
    const int nMin = p[1]->GetMinHeight();
    const int nLengthB = p[1]->m_nDockedVertLength;

    f.pFrame->ShowControlBar(p[1], FALSE, FALSE);
    PumpPending();
    // The length the panel had is put aside while it is hidden. Its neighbours fill the gap, and
    // the stored length gives the panel its old size when it returns.
    EXPECT_EQ(nLengthB, p[1]->m_nHiddenRowExtent);
    expectRowFilled("hidden");
    f.pFrame->ShowControlBar(p[1], TRUE, FALSE);
    PumpPending();
    // Back to 0 once the length has been used, so an old value can't be applied a second time.
    EXPECT_EQ(0, p[1]->m_nHiddenRowExtent);
    expectRowFilled("shown again");
    EXPECT_EQ(nLengthB, p[1]->m_nDockedVertLength);

    // Focused while at its minimum, a panel takes all its neighbours can give.
    p[0]->ExpandOnRow();
    PumpPending();
    // Both neighbours are down to the minimum, so the first panel now holds all the length that
    // the row could free.
    EXPECT_EQ(nMin, p[1]->m_nDockedVertLength);
    EXPECT_EQ(nMin, p[2]->m_nDockedVertLength);
    expectRowFilled("expanded");
    // A taller frame gives its room to the panel that is not at its minimum.
    CRect rcFrame;
    f.pFrame->GetWindowRect(&rcFrame);
    // The other two panels stay at the minimum and the row is still filled, so all 60 extra pixels
    // must have gone to the first one.
    f.pFrame->SetWindowPos(NULL, 0, 0, rcFrame.Width(), rcFrame.Height() + 60, SWP_NOMOVE | SWP_NOZORDER);
    f.pFrame->RecalcLayout();
    PumpPending();
    EXPECT_EQ(nMin, p[1]->m_nDockedVertLength);
    EXPECT_EQ(nMin, p[2]->m_nDockedVertLength);
    expectRowFilled("grown");

    // Before a hidden panel comes back its row makes room for its minimum.
    p[2]->ShowWindow(SW_HIDE);
    p[2]->m_nDockedVertLength = 0;
    const int nLengthA = p[0]->m_nDockedVertLength;
    p[2]->ReserveRowSpace();
    EXPECT_EQ(nMin, p[2]->m_nDockedVertLength);
    // The middle panel is at its minimum and has nothing to give, so the first one pays the whole
    // amount. With 300 and a minimum of 40 it would keep 260.
    EXPECT_EQ(nLengthA - nMin, p[0]->m_nDockedVertLength) << "the panel at its minimum gives nothing";
    EXPECT_EQ(nMin, p[1]->m_nDockedVertLength);
    // The returning panel takes over the thickness of its row, so the row does not change its
    // width when it appears.
    EXPECT_EQ(p[0]->m_nDockedVertThickness, p[2]->m_nDockedVertThickness);
}

TEST_F(DockingTest, AQueryPassOfTheLayoutMovesNothing)
{
    f.Create();
    CTestToolBar* pBar = f.AddBar(0xE800, 200);
    f.pFrame->RecalcLayout();
    CRect rcBefore = ChildRect(pBar), rcTop = ChildRect(f.Top());
    CRect rcFree;
    f.pFrame->GetClientRect(&rcFree);
    // Zeroed, so `hDWP` is NULL. In the library's layout protocol this marks a query: the bars
    // report the room they want, and no window is moved.
    AFX_SIZEPARENTPARAMS layout = {};
    layout.rect = rcFree;
    layout.bStretch = TRUE;
    f.Top()->SendMessage(WM_SIZEPARENT, 0, (LPARAM)&layout);
    // The query still has to take the dock bar's share off the free rectangle, here one row 24
    // thick.
    EXPECT_EQ(rcFree.top + 24, layout.rect.top) << "the query reports the dock bar's share";
    EXPECT_EQ(rcBefore, ChildRect(pBar));
    EXPECT_EQ(rcTop, ChildRect(f.Top()));
}

TEST_F(DockingTest, AFloatedToolBarLivesInAStrippedMiniFrameAndTogglesBackToItsPlace)
{
    f.Create();
    CTestToolBar* pOther = f.AddBar(0xE801, 100);
    CTestToolBar* pBar = f.AddBar(0xE800, 200);
    f.pFrame->RecalcLayout();
    CRect rcDocked = ChildRect(pBar);
    pBar->FloatControlBar(CPoint(300, 240));
    PumpPending();

    CExtMiniDockFrameWnd* pMini = DYNAMIC_DOWNCAST(CExtMiniDockFrameWnd, pBar->GetParentFrame());
    ASSERT_TRUE(pMini != NULL);
    EXPECT_TRUE(pBar->IsFloating());
    EXPECT_FALSE(pBar->IsDocked());
    EXPECT_EQ((UINT)AFX_IDW_DOCKBAR_FLOAT, pBar->GetDockBarCtrlId());
    EXPECT_EQ(pBar, pMini->GetFloatingBar());
    // Neither a system caption nor a sizing border is left in the style, yet the margins checked
    // below show a frame of 20 pixels on top and 3 on the other sides.
    EXPECT_EQ(0u, pMini->GetStyle() & (WS_CAPTION | WS_THICKFRAME | MFS_4THICKFRAME));
    EXPECT_EQ(0u, pMini->GetExStyle() & (WS_EX_DLGMODALFRAME | WS_EX_TOOLWINDOW | WS_EX_WINDOWEDGE | WS_EX_STATICEDGE));
    EXPECT_EQ((DWORD)(WS_CLIPSIBLINGS | WS_CLIPCHILDREN), pMini->GetStyle() & (WS_CLIPSIBLINGS | WS_CLIPCHILDREN));
    CRect rcWnd, rcClient;
    pMini->GetWindowRect(&rcWnd);
    pMini->GetClientRect(&rcClient);
    pMini->ClientToScreen(&rcClient);
    // The point passed to FloatControlBar is the corner of the frame window and not of the bar
    // inside it.
    EXPECT_EQ(CPoint(300, 240), rcWnd.TopLeft());
    EXPECT_EQ(CRect(3, 20, 3, 3), CRect(rcClient.left - rcWnd.left, rcClient.top - rcWnd.top,
                                        rcWnd.right - rcClient.right, rcWnd.bottom - rcClient.bottom));
    // The client area is as large as the bar, so with the margins the window comes to 206 by 47.
    EXPECT_EQ(CSize(200, 24), rcClient.Size()) << "the frame fits its bar";
    EXPECT_EQ(CPoint(300, 240), pBar->m_ptFloatPos);
    std::map<const CControlBar*, std::string> names = {{pOther, "O"}, {pBar, "B"}};
    // The # marks a placeholder. It keeps the bar's row in the array, and this is how
    // ToggleDocking finds the old place again.
    EXPECT_EQ("|O|#B|", DumpBars(f.Top(), names)) << "a placeholder stays where it left";

    // The handle is kept because the frame object goes together with its window. After the toggle
    // `pMini` must not be used any more.
    HWND hMini = pMini->m_hWnd;
    pBar->ToggleDocking();
    f.pFrame->RecalcLayout();
    PumpPending();
    EXPECT_FALSE(::IsWindow(hMini));
    EXPECT_TRUE(pBar->IsDocked());
    EXPECT_EQ(f.Top(), pBar->GetParent());
    EXPECT_EQ("|O|B|", DumpBars(f.Top(), names));
    EXPECT_EQ(rcDocked, ChildRect(pBar));
}

TEST_F(DockingTest, AFloatingFrameStaysWithItsCaptionInTheWorkArea)
{
    f.Create();
    CTestToolBar* pBar = f.AddBar(0xE800, 200);
    pBar->FloatControlBar(CPoint(200, 200));
    PumpPending();
    CExtMiniDockFrameWnd* pMini = DYNAMIC_DOWNCAST(CExtMiniDockFrameWnd, pBar->GetParentFrame());
    ASSERT_TRUE(pMini != NULL);
    CRect rcWork;
    ::SystemParametersInfo(SPI_GETWORKAREA, 0, &rcWork, 0);
    struct Case
    {
        // Above the work area the frame is brought to its upper edge. With only 5 pixels left at
        // the bottom it is raised until 17 are visible. A frame inside is not moved, so the rule
        // corrects only what is out of reach.
        int y, nTopExpected;
    } cases[] = {
        {rcWork.top - 500, rcWork.top},          // entirely above
        {rcWork.bottom - 5, rcWork.bottom - 17}, // caption below the bottom
        {rcWork.top + 100, rcWork.top + 100},    // inside: left alone
    };
    for (const Case& c : cases)
    {
        // Only the position is set. The frame corrects the height by itself, and the left edge has
        // to stay at 120.
        pMini->SetWindowPos(NULL, 120, c.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        PumpPending();
        CRect rc;
        pMini->GetWindowRect(&rc);
        EXPECT_EQ(c.nTopExpected, rc.top) << c.y;
        EXPECT_EQ(120, rc.left);
    }
    // The frame never grows beyond the work area.
    MINMAXINFO mmi = {};
    // Far larger than any screen, so the checks can hold only if the frame's handler lowers both
    // values.
    mmi.ptMaxTrackSize = CPoint(100000, 100000);
    pMini->SendMessage(WM_GETMINMAXINFO, 0, (LPARAM)&mmi);
    EXPECT_LE(mmi.ptMaxTrackSize.x, rcWork.Width());
    EXPECT_LE(mmi.ptMaxTrackSize.y, rcWork.Height());
}

TEST_F(DockingTest, ShowingAndHidingABarReLaysTheRowAndTheFloatingFrameFollows)
{
    f.Create();
    CTestToolBar* pBar = f.AddBar(0xE800, 200);
    f.pFrame->RecalcLayout();
    int nPaneTop = ChildRect(f.pPane).top;
    // With TRUE the command toggles: a visible bar is hidden here, and the same call below shows
    // it again.
    pBar->OnShowCommand(true); // visible and toggled: hides
    PumpPending();
    EXPECT_FALSE(pBar->IsWindowVisible());
    // The bar was alone in its row, so the row goes with it and the pane moves up by its thickness
    // of 24.
    EXPECT_EQ(nPaneTop - 24, ChildRect(f.pPane).top) << "the row went with the bar";
    pBar->OnShowCommand(true);
    f.pFrame->RecalcLayout();
    EXPECT_TRUE(pBar->IsWindowVisible());
    EXPECT_EQ(nPaneTop, ChildRect(f.pPane).top);

    pBar->FloatControlBar(CPoint(200, 200));
    PumpPending();
    CFrameWnd* pMini = pBar->GetParentFrame();
    // The second half makes sure that the bar really floats. Otherwise the parent frame would be
    // the main frame and the checks would look at the wrong window.
    ASSERT_TRUE(pMini != NULL && pMini != f.pFrame);
    EXPECT_TRUE(pMini->IsWindowVisible());
    f.pFrame->ShowControlBar(pBar, FALSE, FALSE);
    // The floating frame holds just this bar, so hiding the bar must not leave an empty frame on
    // the screen.
    EXPECT_FALSE(pMini->IsWindowVisible());
    f.pFrame->ShowControlBar(pBar, TRUE, FALSE);
    EXPECT_TRUE(pMini->IsWindowVisible());
}

TEST_F(DockingTest, DelayedShowAndHideTakeEffectInTheNextLayoutPass)
{
    f.Create();
    CTestToolBar* pBar = f.AddBar(0xE800, 200);
    f.pFrame->RecalcLayout();
    f.pFrame->ShowControlBar(pBar, FALSE, TRUE);
    EXPECT_TRUE(pBar->IsWindowVisible()) << "not yet";
    // IsVisible takes the pending change into account, while IsWindowVisible tells what is on the
    // screen now. Between the request and the next layout the two differ.
    EXPECT_FALSE(pBar->IsVisible()) << "but about to be hidden";
    f.pFrame->RecalcLayout();
    EXPECT_FALSE(pBar->IsWindowVisible());
    // A delayed show works the same way: nothing is checked before the layout pass, which is what
    // makes the bar visible.
    f.pFrame->ShowControlBar(pBar, TRUE, TRUE);
    f.pFrame->RecalcLayout();
    EXPECT_TRUE(pBar->IsWindowVisible());
}

TEST_F(DockingTest, InnerCirclesAreInsertedBetweenRingsAndCompressedWhenEmpty)
{
    f.Create();
    CExtDockBar* pTop0 = f.Top();
    // The return value is the number of the new circle. Circle 0 is the outermost and exists from
    // the start, so the first one added is 1.
    UINT nFirst = CExtDockBar::CreateInnerCircle(f.pFrame);
    EXPECT_EQ(1u, nFirst);
    CExtDockBar* pTop1 = pTop0->GetInnerLink();
    ASSERT_TRUE(pTop1 != NULL);
    // The links have to agree in both directions, since circles are walked inward and outward.
    EXPECT_EQ(pTop0, pTop1->GetOuterLink());
    // A panel-like bar in circle 1 keeps that circle when another is inserted before it.
    CTestToolBar* pBar = new CTestToolBar(100, 24);
    ASSERT_TRUE(pBar->CreateBar(f.pFrame, 0xE800, _T("Bar")));
    pBar->EnableDocking(CBRS_ALIGN_ANY);
    pTop1->DockControlBarFirstOrLast(pBar, false);
    EXPECT_EQ(pTop1, pBar->m_pDockBar);
    // The new circle takes number 1 and the old one moves on to 2 with its bar. The dock bar
    // object stays the same, only its number changes.
    CExtDockBar::InsertCircleInFrame(f.pFrame, 1);
    CExtDockBar* pNew = pTop0->GetInnerLink();
    ASSERT_TRUE(pNew != NULL && pNew != pTop1);
    EXPECT_EQ(1u, pNew->GetCircleNo());
    EXPECT_EQ(2u, pTop1->GetCircleNo());
    EXPECT_EQ(pTop1, pNew->GetInnerLink());
    // The new ring lies between its neighbours in the layout order.
    EXPECT_EQ(f.Side(AFX_IDW_DOCKBAR_RIGHT)->m_hWnd, ::GetWindow(pNew->m_hWnd, GW_HWNDPREV));
    // Compression removes the empty ring and renumbers the one inside it.
    CExtDockBar::CompressCirclesInFrame(f.pFrame);
    // The empty circle is gone from the chain and the one with the bar is linked to circle 0
    // again, now as number 1.
    EXPECT_EQ(pTop1, pTop0->GetInnerLink());
    EXPECT_EQ(1u, pTop1->GetCircleNo());
    // Circle 0 is never removed, also when everything is empty.
    pBar->DestroyWindow();
    CExtDockBar::CompressCirclesInFrame(f.pFrame);
    // With its bar destroyed the last inner circle is empty too, so only circle 0 is left.
    EXPECT_EQ(NULL, f.Top()->GetInnerLink());
    EXPECT_EQ(pTop0, f.Top());
}

class SelfDestroyingBar : public CTestToolBar
{
public:
    BOOL OnCommand(WPARAM, LPARAM) override
    {
        // The bar object may already be deleted when this returns, so nothing of it is touched
        // afterwards and a constant is returned.
        DestroyWindow();
        return TRUE;
    }
};

TEST_F(DockingTest, AFrameDestroyedWithDockedAndFloatingBarsLeavesNothingBehind)
{
    // Taken before the frame is created, so whatever the test creates and does not remove shows up
    // in the comparison at the end.
    std::set<HWND> before = ThreadWindows();
    INT_PTR nBarsBefore = CExtControlBar::g_AllBars->GetSize();
    f.Create();
    f.AddBar(0xE800, 200);
    CTestToolBar* pFloating = f.AddBar(0xE801, 100);
    SelfDestroyingBar* pSelf = new SelfDestroyingBar;
    ASSERT_TRUE(pSelf->CreateBar(f.pFrame, 0xE802, _T("Self")));
    f.pFrame->DockControlBar(pSelf, AFX_IDW_DOCKBAR_TOP);
    pFloating->FloatControlBar(CPoint(100, 100));
    f.pFrame->RecalcLayout();
    // Counts the three bars made here, one of them still floating. Neither floating nor docking
    // changes the number.
    EXPECT_EQ(nBarsBefore + 3, CExtControlBar::g_AllBars->GetSize());

    // A bar destroyed from its own command handler leaves its row cleanly.
    pSelf->SendMessage(WM_COMMAND, 1);
    EXPECT_EQ(nBarsBefore + 2, CExtControlBar::g_AllBars->GetSize());
    f.pFrame->RecalcLayout();
    // Checked after a layout pass, so an entry of the destroyed bar that was still in the array
    // would have been walked over by then.
    EXPECT_TRUE(f.Top()->IsArrayValid());

    f.Destroy();
    EXPECT_EQ(nBarsBefore, CExtControlBar::g_AllBars->GetSize());
    std::set<HWND> after = ThreadWindows();
    // Only new windows count as left behind. A window that was there before and has gone since
    // does not fail the test.
    for (HWND h : after)
        EXPECT_TRUE(before.count(h) != 0) << "left behind: " << (void*)h;
}

// A panel created with one side's style docks at every side of the frame.
TEST_F(DockingTest, APanelDocksAtEverySideWhateverSideItWasCreatedFor)
{
    f.Create();
    for (int i = 0; i < 4; i++)
    {
        SCOPED_TRACE(i);
        // The panels stay docked from one round to the next, so the later sides are tried in a
        // frame that already holds the earlier panels.
        CExtControlBar* pPanel = f.AddPanel(0xE820 + i, kSides[i]);
        ASSERT_NE(nullptr, pPanel);
        f.pFrame->RecalcLayout();
        EXPECT_EQ(kSides[i], pPanel->GetDockBarCtrlId());
        EXPECT_TRUE(f.Side(kSides[i])->IsArrayValid());
        CRect rc = ChildRect(pPanel);
        // An empty rectangle would mean that the panel stands in the right dock bar but was given
        // no room by the layout.
        EXPECT_FALSE(rc.IsRectEmpty());
    }
}

} // namespace
