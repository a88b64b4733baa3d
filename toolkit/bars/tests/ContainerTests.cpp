// Containers of panels: the pixel distribution itself (tables, no
// windows), panels put beside each other by percentage, the container's
// collapse when panels leave, its hidden and locked states, and the dock
// bars' consistency after every step.
#include "GroupFixture.h"

#include <zvole_site.h>

#include <numeric>

namespace
{

using ExtDynLayout::Bar;
using ExtDynLayout::Row;

// Only the lengths are taken out, so a whole row can be compared with the expected list in one
// check.
std::vector<int> Lengths(const Row& r)
{
    std::vector<int> v;
    for (const Bar& b : r.bars)
        v.push_back(b.nLength);
    return v;
}

// A row of three bars of 100 laid along 331 has 31 pixels to give: 10 go to each bar and the odd
// one to the first, hence 111, 110, 110. Shrinking two bars of 100 to 150 takes 50, but the first
// may lose only 10 before its minimum of 90, so the second gives the other 40.
TEST(DynLayout, LengthsAreHandedOutPixelByPixelRespectingMinimumsAndFrozenBars)
{
    // A bar is written as length, minimum and an optional frozen mark. When a row of 300 with a
    // frozen middle bar must fit in 150, the outer two go down to 30 and give 140, and the last 10
    // come from the frozen one, which ends at 90.
    struct Case
    {
        const char* name;
        std::vector<Bar> bars;
        int nAlong;
        std::vector<int> expected;
    } cases[] = {
        {"grow evenly", {{100, 20}, {100, 20}, {100, 20}}, 331, {111, 110, 110}},
        {"shrink evenly", {{100, 20}, {100, 20}, {100, 20}}, 297, {99, 99, 99}},
        {"shrink stops at minimums", {{100, 90}, {100, 20}}, 150, {90, 60}},
        {"a frozen bar keeps its length", {{100, 20}, {100, 20, true}, {100, 20}}, 400, {150, 100, 150}},
        {"a frozen bar gives way when the others are at their minimum",
         {{100, 30}, {100, 30, true}, {100, 30}},
         150,
         {30, 90, 30}},
        {"a single frozen bar still fills its row", {{100, 20, true}}, 80, {80}},
        {"every bar frozen: the row is still covered", {{50, 10, true}, {50, 10, true}}, 120, {60, 60}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Row row;
        row.bars = c.bars;
        ExtDynLayout::DistributeLengths(row, c.nAlong);
        EXPECT_EQ(c.expected, Lengths(row));
        for (const Bar& b : row.bars)
            EXPECT_FALSE(b.bFrozen); // no mark survives a layout
    }
}

// Growing three rows of 50 to 155 leaves 5 pixels, dealt out as 2, 2 and 1. Shrinking 100 to 80
// takes 5 from the row with minimum 45 and the other 15 from its neighbour. Where the minimums add
// up to 85 and only 50 is on offer, the rows stay at 85 in total.
TEST(DynLayout, RowThicknessGrowsInTurnAndShrinkStopsAtRowMinimums)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<int, int>> rows; // thickness, minimum; (-1, 0): a row without bars
        int nAcross;
        std::vector<int> expected;
    } cases[] = {
        {"grow one pixel per row in turn", {{50, 10}, {50, 10}, {50, 10}}, 155, {52, 52, 51}},
        {"shrink skips rows at their minimum", {{50, 45}, {50, 10}}, 80, {45, 35}},
        {"cannot shrink below the minimums", {{50, 45}, {50, 40}}, 50, {45, 40}},
        {"rows without bars take no part", {{50, 10}, {-1, 0}, {50, 10}}, 110, {55, -1, 55}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<Row> rows;
        for (auto [t, m] : c.rows)
        {
            Row r;
            r.nThickness = t;
            r.nMinThickness = m;
            // A thickness of -1 leaves the row without bars, and such a row must come out with its
            // -1 untouched. The other rows get one token bar so that they count; its own length
            // plays no part in the expected values.
            if (t >= 0)
                r.bars.push_back({10, 1});
            rows.push_back(r);
        }
        ExtDynLayout::DistributeThickness(rows, c.nAcross);
        std::vector<int> got;
        for (const Row& r : rows)
            got.push_back(r.nThickness);
        EXPECT_EQ(c.expected, got);
    }
}

// Starts each test with three panels docked straight in the frame: A on the left, B and C on the
// right. No container exists until a test puts one panel beside another.
class ContainerTest : public PanelFrameTest
{
protected:
    void SetUp() override
    {
        f.Create(CSize(800, 600));
        pA = CTestPanel::Make(f.pFrame, 0xE820, _T("A"), AFX_IDW_DOCKBAR_LEFT);
        pB = CTestPanel::Make(f.pFrame, 0xE821, _T("B"), AFX_IDW_DOCKBAR_RIGHT);
        pC = CTestPanel::Make(f.pFrame, 0xE822, _T("C"), AFX_IDW_DOCKBAR_RIGHT);
        ASSERT_TRUE(pA && pB && pC);
        // Tests read A's rectangle first thing, so the layout has to be finished before the body
        // runs.
        f.pFrame->RecalcLayout();
        PumpPending();
    }
    void TearDown() override
    {
        // The lock is static and outlives the frame, so a test that sets it would otherwise leave
        // the bars of the next test locked.
        CExtControlBar::g_bLockAllBars = false;
        f.Destroy();
    }
    // A panel in a container has the container's inner dock bar as parent and the container as
    // grandparent. For a bar docked straight in the frame the grandparent is no container, so the
    // cast gives null. It takes any control bar, so it also finds the container around a nested
    // container.
    CExtDynControlBar* ContainerOf(CControlBar* p)
    {
        CWnd* pInner = p->GetParent();
        return pInner != nullptr ? DYNAMIC_DOWNCAST(CExtDynControlBar, pInner->GetParent()) : nullptr;
    }

    CTestPanel *pA = nullptr, *pB = nullptr, *pC = nullptr;
};

// The visible bars of a container cover its client area exactly, side by side.
void ExpectCovers(CExtDynControlBar* pC)
{
    CRect rcInner;
    pC->GetInnerDockBar()->GetClientRect(&rcInner);
    ExtControlBarArray_t arr;
    pC->GetInnerBars(arr);
    int nArea = 0;
    for (INT_PTR i = 0; i < arr.GetSize(); i++)
    {
        // Hidden bars hold no place in the cover, so their rectangles must not count.
        if (!arr[i]->IsVisible())
            continue;
        CRect rc = ChildRect(arr[i]);
        // A rectangle equals its intersection with the client area only when it lies wholly inside
        // it.
        EXPECT_EQ(rc, rc & rcInner) << "bar " << i;
        nArea += rc.Width() * rc.Height();
    }
    // With every bar inside the client area, a gap makes the sum too small and an overlap makes it
    // too large.
    EXPECT_EQ(rcInner.Width() * rcInner.Height(), nArea);
}

TEST_F(ContainerTest, APanelPutBesideAnotherSplitsItsPlaceByThePercentage)
{
    // The percentage is the share of the panel being put in, B, not of A, which was there before.
    // Top and left put B ahead of A, bottom and right put it behind.
    struct Case
    {
        UINT nSide;
        int nPercent;
        bool bStacked; // the two lie one above the other
        bool bNewFirst;
    } cases[] = {
        {AFX_IDW_DOCKBAR_TOP, 50, true, true},
        {AFX_IDW_DOCKBAR_BOTTOM, 30, true, false},
        {AFX_IDW_DOCKBAR_LEFT, 40, false, true},
        {AFX_IDW_DOCKBAR_RIGHT, 25, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "side " << c.nSide << ", " << c.nPercent << "%");
        // Each case needs A alone in its place again, so the frame is rebuilt here, which also
        // renews the panel pointers. The first pass drops the frame the test framework set up, and
        // the last one is left for its closing TearDown.
        TearDown();
        SetUp();
        // Rectangle, dock bar and position are read before the insertion, because afterwards A
        // lies in the container's inner dock bar instead.
        const CRect rcA = ChildRect(pA);
        CDockBar* pDock = pA->m_pDockBar;
        const int nPos = pDock->FindBar(pA);
        ASSERT_TRUE(pA->InsertBarBeside(pB, c.nSide, c.nPercent));
        PumpPending();
        CExtDynControlBar* pCont = ContainerOf(pA);
        ASSERT_NE(nullptr, pCont);
        EXPECT_EQ(pCont, ContainerOf(pB));
        // The container took A's place and size in its row.
        EXPECT_EQ(nPos, pDock->FindBar(pCont));
        EXPECT_EQ(rcA, ChildRect(pCont));
        const CRect rcNew = ChildRect(pB), rcOld = ChildRect(pA);
        const int nAll = c.bStacked ? rcA.Height() : rcA.Width();
        // The split is of the window; the client area inside the
        // container's border is then shared out pixel by pixel.
        const int nShare = ::MulDiv(nAll, c.nPercent, 100);
        // If A were 200 wide and the share 25 percent, B would be due 50 and A 150; either may be
        // off by two pixels.
        EXPECT_NEAR(nShare, c.bStacked ? rcNew.Height() : rcNew.Width(), 2);
        EXPECT_NEAR(nAll - nShare, c.bStacked ? rcOld.Height() : rcOld.Width(), 2);
        ExpectCovers(pCont);
        EXPECT_EQ(c.bNewFirst, c.bStacked ? rcNew.top < rcOld.top : rcNew.left < rcOld.left);
        EXPECT_EQ("", Problems());
        // A frame layout keeps the split and the cover.
        Relayout();
        ExpectCovers(pCont);
        EXPECT_EQ("", Problems());
    }
}

// B goes below A, which makes the outer container. C then goes to the right of B, so B and C get a
// container of their own, which stands in B's place below A.
TEST_F(ContainerTest, ThreePanelsNestContainersThatStillCoverThePlaceOfTheFirst)
{
    const CRect rcA = ChildRect(pA);
    ASSERT_TRUE(pB->DockControlBarBesideHalf(pA, AFX_IDW_DOCKBAR_BOTTOM));
    ASSERT_TRUE(pC->DockControlBarBesideHalf(pB, AFX_IDW_DOCKBAR_RIGHT));
    Relayout();
    EXPECT_EQ("", Problems());
    CExtDynControlBar* pOuter = ContainerOf(pA);
    ASSERT_NE(nullptr, pOuter);
    EXPECT_EQ(rcA.Size(), ChildRect(pOuter).Size());
    CExtDynControlBar* pInner = ContainerOf(pC);
    ASSERT_NE(nullptr, pInner);
    EXPECT_EQ(pInner, ContainerOf(pB));
    EXPECT_EQ(pOuter, ContainerOf(pInner));
    ExpectCovers(pOuter);
    ExpectCovers(pInner);
    // The minimum of a container is the largest among its panels.
    pC->m_nMinW = 77;
    // C lies two levels down, so its 77 has to come up through the inner container to the outer
    // one, and without a layout in between.
    EXPECT_EQ(77, pOuter->GetMinWidth());
}

TEST_F(ContainerTest, APanelLeavingAContainerOfTwoLetsTheOtherTakeItsPlaceAndSize)
{
    ASSERT_TRUE(pB->DockControlBarBesideHalf(pA, AFX_IDW_DOCKBAR_BOTTOM));
    Relayout();
    CExtDynControlBar* pCont = ContainerOf(pA);
    ASSERT_NE(nullptr, pCont);
    // The handle is kept because the container is expected to be gone after the float, and a
    // handle can still be asked about then.
    HWND hCont = pCont->m_hWnd;
    CDockBar* pDock = pCont->m_pDockBar;
    int nPos = pDock->FindBar(pCont);
    // This rectangle serves both passes: the panel that stays takes it over, and the container
    // built around that panel next must have it again.
    const CRect rcCont = ChildRect(pCont);
    // B leaves first while A stays. B is then put back below A, and in the second pass A leaves
    // the new container while B stays.
    for (CTestPanel* pLeaving : {pB, pA})
    {
        SCOPED_TRACE(pLeaving == pB ? "the new one leaves" : "the first one leaves");
        CTestPanel* pStays = pLeaving == pB ? pA : pB;
        pLeaving->FloatControlBar(CPoint(300, 300));
        PumpPending();
        EXPECT_FALSE(::IsWindow(hCont));
        EXPECT_FALSE(IsInAllBars(pCont));
        EXPECT_EQ(pDock, pStays->m_pDockBar);
        EXPECT_EQ(nPos, pDock->FindBar(pStays));
        EXPECT_EQ(rcCont, ChildRect(pStays));
        EXPECT_TRUE(pLeaving->IsFloating());
        EXPECT_EQ("", Problems());
        // Put them together again for the other order.
        ASSERT_TRUE(pLeaving->DockControlBarBesideHalf(pStays, AFX_IDW_DOCKBAR_BOTTOM));
        Relayout();
        // Docking the two together again makes a new container, so pointer, handle and position
        // must be read anew for the next pass.
        pCont = ContainerOf(pStays);
        ASSERT_NE(nullptr, pCont);
        hCont = pCont->m_hWnd;
        nPos = pDock->FindBar(pCont);
    }
}

TEST_F(ContainerTest, AContainerWhosePanelsAreAllHiddenReportsNoSizeAndHidesItself)
{
    ASSERT_TRUE(pB->DockControlBarBesideHalf(pA, AFX_IDW_DOCKBAR_BOTTOM));
    Relayout();
    CExtDynControlBar* pCont = ContainerOf(pA);
    ASSERT_NE(nullptr, pCont);
    f.pFrame->ShowControlBar(pA, FALSE, FALSE);
    Relayout();
    EXPECT_TRUE(pCont->IsWindowVisible()); // one of two still shows
    ExpectCovers(pCont);
    f.pFrame->ShowControlBar(pB, FALSE, FALSE);
    Relayout();
    // Hiding panels, unlike floating them, must not collapse the container: it is still there to
    // be asked for its size, and only its window is out of sight.
    EXPECT_EQ(CSize(0, 0), pCont->CalcDynamicLayout(-1, LM_HORZ | LM_COMMIT));
    EXPECT_FALSE(pCont->IsWindowVisible());
    EXPECT_EQ("", Problems());
}

TEST_F(ContainerTest, PermissionsOfAContainerNeedEveryPanelAndTheProcessWideLock)
{
    ASSERT_TRUE(pB->DockControlBarBesideHalf(pA, AFX_IDW_DOCKBAR_BOTTOM));
    CExtDynControlBar* pCont = ContainerOf(pA);
    ASSERT_NE(nullptr, pCont);
    EXPECT_TRUE(pCont->IsDragAllowed());
    EXPECT_TRUE(pCont->IsCloseButtonAllowed());
    // One refusing panel is enough: A is left as it was, yet the container as a whole must refuse
    // tabs.
    pB->m_bTabs = false;
    EXPECT_FALSE(pCont->CanTabWith(pC));
    // Dragging and closing were allowed just above, so their refusal below can come only from the
    // lock.
    CExtControlBar::g_bLockAllBars = true;
    EXPECT_FALSE(pCont->IsDragAllowed());
    EXPECT_FALSE(pCont->IsRowResizeAllowed());
    EXPECT_FALSE(pCont->IsRowRecalcAllowed());
    EXPECT_FALSE(pCont->IsMenuButtonAllowed());
    EXPECT_FALSE(pCont->IsCloseButtonAllowed());
    EXPECT_FALSE(pCont->IsAutoHideButtonAllowed());
    EXPECT_FALSE(pCont->IsDockingChangeAllowed());
}

TEST_F(ContainerTest, DestroyingTheFrameLeavesNoContainerBarOrWindowBehind)
{
    // Counted with the frame already up and before any container is made, so a window left over
    // from docking would show in the final count.
    const int nWindowsBefore = CountThreadWindows();
    ASSERT_TRUE(pB->DockControlBarBesideHalf(pA, AFX_IDW_DOCKBAR_BOTTOM));
    ASSERT_TRUE(pC->DockControlBarBesideHalf(pB, AFX_IDW_DOCKBAR_RIGHT));
    Relayout();
    f.Destroy();
    EXPECT_EQ(0, CExtControlBar::g_AllBars->GetSize());
    EXPECT_EQ(nWindowsBefore - 1, CountThreadWindows()); // only the frame went
}

TEST_F(ContainerTest, AHiddenContainerShowsAgainWithItsFirstShownPanel)
{
    ASSERT_TRUE(pB->DockControlBarBesideHalf(pA, AFX_IDW_DOCKBAR_BOTTOM));
    Relayout();
    CExtDynControlBar* pCont = ContainerOf(pA);
    ASSERT_NE(nullptr, pCont);
    f.pFrame->ShowControlBar(pA, FALSE, FALSE);
    f.pFrame->ShowControlBar(pB, FALSE, FALSE);
    Relayout();
    // Without this state the checks below would prove nothing, so the test stops here if the
    // container still shows.
    ASSERT_FALSE(pCont->IsWindowVisible());
    f.pFrame->ShowControlBar(pA, TRUE, FALSE);
    Relayout();
    EXPECT_TRUE(pCont->IsWindowVisible());
    EXPECT_TRUE(pA->IsWindowVisible());
    // An all-hidden container reports a size of zero, so on showing again it has to get a real one
    // back. B stays hidden, and A alone must fill the client area.
    EXPECT_FALSE(ChildRect(pCont).IsRectEmpty());
    ExpectCovers(pCont);
    EXPECT_EQ("", Problems());
}

TEST_F(ContainerTest, HidingAContainerHidesTheContainersNestedInIt)
{
    ASSERT_TRUE(pB->DockControlBarBesideHalf(pA, AFX_IDW_DOCKBAR_BOTTOM));
    ASSERT_TRUE(pC->DockControlBarBesideHalf(pB, AFX_IDW_DOCKBAR_RIGHT));
    Relayout();
    CExtDynControlBar* pOuter = ContainerOf(pA);
    CExtDynControlBar* pInner = ContainerOf(pC);
    ASSERT_TRUE(pOuter != nullptr && pInner != nullptr && pOuter != pInner);
    // The style bit is read instead of IsWindowVisible, which is false for any window inside a
    // hidden parent and so would say nothing about the nested container's own state.
    ASSERT_TRUE(pInner->GetStyle() & WS_VISIBLE);
    f.pFrame->ShowControlBar(pOuter, FALSE, FALSE);
    Relayout();
    EXPECT_FALSE(pOuter->GetStyle() & WS_VISIBLE);
    // Hidden, or to be hidden at the nested container's next layout.
    EXPECT_TRUE(!(pInner->GetStyle() & WS_VISIBLE) || (pInner->m_nStateFlags & CControlBar::delayHide));
    // A container has no content of its own to disable.
    pOuter->DisableContent();
    // Disabling this window would also cut off input to the panels inside it.
    EXPECT_TRUE(pOuter->GetInnerDockBar()->IsWindowEnabled());
}

TEST_F(ContainerTest, CompressionDestroysAContainerLeftWithoutPanels)
{
    ASSERT_TRUE(pB->DockControlBarBesideHalf(pA, AFX_IDW_DOCKBAR_BOTTOM));
    Relayout();
    CExtDynControlBar* pCont = ContainerOf(pA);
    ASSERT_NE(nullptr, pCont);
    const HWND hCont = pCont->m_hWnd;
    // Both panels leave while the container may not collapse: it stays, empty.
    pCont->GetInnerDockBar()->LockRelayout(true);
    pA->FloatControlBar(CPoint(300, 400));
    pB->FloatControlBar(CPoint(400, 400));
    PumpPending();
    // The pointer is used again right below, so the test must not go on if the container was
    // destroyed despite the lock.
    ASSERT_TRUE(::IsWindow(hCont));
    // The lock is lifted first, so that the compression meets a container that is empty and free
    // to go.
    pCont->GetInnerDockBar()->LockRelayout(false);
    CExtDockBar::CompressCirclesInFrame(f.pFrame);
    PumpPending();
    EXPECT_FALSE(::IsWindow(hCont));
    EXPECT_FALSE(IsInAllBars(pCont));
    Relayout();
    EXPECT_EQ("", Problems());
}

TEST_F(ContainerTest, OnlyFramesAndBarsHoldingAnOleControlStayMarkedAfterDocking)
{
    CWnd host;
    ASSERT_TRUE(host.CreateEx(0, _T("STATIC"), _T("host"), WS_CHILD | WS_VISIBLE, CRect(0, 0, 20, 20), pA, 0x10));
    ASSERT_NE(nullptr, COleControlContainer::ForWindow(host.m_hWnd, TRUE));
    // Reads the flag without changing it, so the checks see what docking itself left behind,
    // before UpdateOleControlFlags is called to work it out again.
    const auto marked = [](CWnd* p) { return (p->m_nFlags & WF_OLECTLCONTAINER) != 0; };
    // The host window lies inside A, so the mark has to have reached the frame above it.
    ASSERT_TRUE(marked(f.pFrame));
    pA->FloatControlBar(CPoint(300, 300));
    PumpPending();
    CFrameWnd* pMini = pA->GetParentFrame();
    // A must now have a floating frame of its own, or the opposite marks expected of the two
    // frames would concern one and the same window.
    ASSERT_NE(f.pFrame, pMini);
    EXPECT_TRUE(marked(pMini));
    EXPECT_TRUE(marked(pA));
    EXPECT_FALSE(marked(f.pFrame)); // the control left with the bar
    EXPECT_FALSE(CExtControlBar::UpdateOleControlFlags(f.pFrame));
    ASSERT_TRUE(pA->DockControlBar(AFX_IDW_DOCKBAR_LEFT, 0));
    PumpPending();
    EXPECT_TRUE(marked(f.pFrame));
    EXPECT_TRUE(CExtControlBar::UpdateOleControlFlags(f.pFrame));
    host.DestroyWindow();
    // The marks of frame and panel are checked after this call, which has to find that no control
    // is left and clear them.
    EXPECT_FALSE(CExtControlBar::UpdateOleControlFlags(f.pFrame));
    EXPECT_FALSE(marked(f.pFrame));
    EXPECT_FALSE(marked(pA));
}

} // namespace
