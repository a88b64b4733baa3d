// Drop targets of a dragged panel (outline kinds, markers off): the state
// computed at points over docked and floating panels, the frame edges and
// the central area, what carrying each drop out does, the reposition
// query's excluded children, and real drags through SendInput.
#include "GroupFixture.h"

#include "DragInput.h"

namespace
{

// A status bar that asks not to count in the central-area question.
class CExcludedStatusBar : public CStatusBar
{
public:
    // Off until the central-area test switches it on, so one and the same bar is first counted in
    // the layout and then left out of it.
    bool m_bExclude = false;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // A registered message id that is still 0 would match WM_NULL, hence the test against 0.
        // The wParam points at the asker's own data, so the exclusion is marked in place and the
        // message still goes on to CStatusBar.
        if (message == CExtControlBar::g_nMsgQueryRepositionCalcEffect && message != 0 && m_bExclude)
            ((CExtControlBar::QUERY_REPOSITION_CALC_EFFECT_DATA*)wParam)->ExcludeFromCalc();
        return CStatusBar::WindowProc(message, wParam, lParam);
    }
};

class DropTargetTest : public PanelFrameTest
{
public: // the case tables' checks read the fixture
    // Two of the tests call TearDown and SetUp by hand between their cases, so everything a case
    // may change has to be rebuilt here, the panel pointers included.
    void SetUp() override
    {
        CExtControlBar::g_nDockMarkerTypeOverride = 0;
        f.Create(CSize(900, 650), false);
        pStatus = new CExcludedStatusBar;
        // The bar lives on the heap and MFC deletes it when its window is destroyed, which is why
        // TearDown has no delete for it.
        pStatus->m_bAutoDelete = TRUE;
        ASSERT_TRUE(pStatus->Create(f.pFrame));
        static const UINT indicators[] = {ID_SEPARATOR};
        pStatus->SetIndicators(indicators, 1);
        pA = CTestPanel::Make(f.pFrame, 0xE820, _T("Alpha"), AFX_IDW_DOCKBAR_LEFT);
        pB = CTestPanel::Make(f.pFrame, 0xE821, _T("Beta"), AFX_IDW_DOCKBAR_RIGHT);
        pD = CTestPanel::Make(f.pFrame, 0xE822, _T("Dragged"), AFX_IDW_DOCKBAR_BOTTOM);
        pF = CTestPanel::Make(f.pFrame, 0xE823, _T("Floating"), AFX_IDW_DOCKBAR_LEFT);
        ASSERT_TRUE(pA && pB && pD && pF);
        // Floating and Alpha are both created on the left side. Floating has to leave before the
        // layout is done, so that Alpha is alone in its row as the side-by-side check expects.
        pF->FloatControlBar(CPoint(500, 200));
        f.pFrame->SetForegroundWindow();
        Relayout();
        // A fixed grip offset makes the floating outline predictable: its corner lies 10 pixels
        // left of and above the cursor.
        pD->m_ptDragOffsetFloating = CPoint(10, 10);
    }
    void TearDown() override
    {
        // The override is static and outlives the fixture. Left at 0 or 1 it would decide the
        // marker type for tests that run later.
        CExtControlBar::g_nDockMarkerTypeOverride = -1;
        f.Destroy();
    }
    CRect Wnd(CWnd* p)
    {
        CRect rc;
        p->GetWindowRect(&rc);
        return rc;
    }
    CRect Central()
    {
        CRect rc;
        f.pPane->GetWindowRect(&rc);
        return rc;
    }
    enum Where
    {
        kCaptionOfA,
        kBelowCaptionOfA,
        kBottomOfA,
        kLeftOfA,
        kRightOfA,
        kCaptionOfFloating,
        kLeftOfFloating,
        kEdgeOfCentral,
        kInsideCentralBand,
        kMiddleOfCentral,
        kOnItself,
    };
    // Points are worked out from the window rectangles at the moment of the call, in screen
    // coordinates. Call it after Relayout and again after each rebuild, since a point kept from an
    // earlier layout may lie over something else.
    CPoint At(Where w)
    {
        CRect a = Wnd(pA), fl = Wnd(pF->GetParentFrame()), c = Central(), d = Wnd(pD);
        switch (w)
        {
        case kCaptionOfA:
            // The point is 10 pixels below the panel's top edge, while the next case goes down 45,
            // past the caption band but still in the upper band. For a panel whose top is at 100
            // these are y = 110 and y = 145.
            return CPoint(a.left + 60, a.top + 10);
        case kBelowCaptionOfA:
            return CPoint(a.left + 60, a.top + 45);
        case kBottomOfA:
            return CPoint(a.left + 60, a.bottom - 10);
        case kLeftOfA:
            return CPoint(a.left + 10, a.CenterPoint().y);
        case kRightOfA:
            return CPoint(a.right - 20, a.CenterPoint().y);
        case kCaptionOfFloating:
            return CPoint(fl.CenterPoint().x, fl.top + 10);
        case kLeftOfFloating:
            return CPoint(fl.left + 10, fl.CenterPoint().y + 20);
        case kEdgeOfCentral:
            return CPoint(c.CenterPoint().x - 150, c.top + 2);
        case kInsideCentralBand:
            return CPoint(c.left + 8, c.CenterPoint().y + 100);
        case kMiddleOfCentral:
            return CPoint(c.CenterPoint().x - 150, c.CenterPoint().y + 100);
        case kOnItself:
        default:
            return d.CenterPoint();
        }
    }
    // Only calculates: a new state is filled for the dragged panel and nothing is carried out. The
    // first test relies on this, as it asks for all its points on one layout without rebuilding
    // the frame.
    CExtControlBar::InternalDraggingState_t StateAt(CPoint pt)
    {
        CExtControlBar::InternalDraggingState_t s;
        s.m_pBar = pD;
        s.CalcState(pt, false);
        return s;
    }

    CExcludedStatusBar* pStatus = nullptr;
    CTestPanel *pA = nullptr, *pB = nullptr, *pD = nullptr, *pF = nullptr;
};

TEST_F(DropTargetTest, EachPointGetsItsKindTargetAndOutline)
{
    struct Case
    {
        const char* name;
        Where where;
        int nKind;
        int nTarget; // 0 none, 1 A, 2 the floating panel
    } cases[] = {
        {"caption band of a docked panel: a tab group", kCaptionOfA, 27, 1},
        {"band below it: above the panel", kBelowCaptionOfA, 1, 1},
        {"bottom band: below the panel", kBottomOfA, 2, 1},
        {"left band", kLeftOfA, 3, 1},
        {"right band", kRightOfA, 4, 1},
        {"caption band of a floating panel", kCaptionOfFloating, 27, 2},
        {"left band of a floating panel", kLeftOfFloating, 3, 2},
        {"frame edge inside the tool-bar circle", kEdgeOfCentral, 9, 0},
        {"band along the central area", kInsideCentralBand, 7, 0},
        {"middle of the frame: floating", kMiddleOfCentral, 0, 0},
        {"over itself: its own place", kOnItself, 13, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const CPoint pt = At(c.where);
        CExtControlBar::InternalDraggingState_t s = StateAt(pt);
        EXPECT_EQ(c.nKind, s.m_nKind) << pt.x << "," << pt.y;
        // The casts give both branches the common type CObject*, so the result compares directly
        // with m_pTarget. The code 0 becomes a null target.
        CObject* pWant = c.nTarget == 1 ? (CObject*)pA : c.nTarget == 2 ? (CObject*)pF : nullptr;
        EXPECT_EQ(pWant, s.m_pTarget);
        // Kinds 1 to 4 are the places above, below, left and right of a panel. The tab group kind
        // 27 is left out here because it is not a place beside the target.
        if (c.nKind >= 1 && c.nKind <= 4)
        {
            // Beside a panel alone in its row there is no side-by-side mark.
            EXPECT_EQ(c.nTarget == 2, s.m_bSideBySide);
            EXPECT_FALSE(s.m_rcTrack.IsRectEmpty());
        }
        if (c.nKind == 0)
        {
            // With the offset of 10 set in SetUp, a cursor at (400, 300) has to give an outline
            // that starts at (390, 290).
            EXPECT_EQ(CPoint(pt.x - 10, pt.y - 10), s.m_rcTrack.TopLeft()); // the floating outline
        }
    }
    // With docking markers only the tab kinds over a visible strip stay.
    CExtControlBar::g_nDockMarkerTypeOverride = 1;
    // These are the two points that gave kinds 27 and 3 above with markers off. Alpha stands alone
    // without a tab strip, so both must now fall back to 0.
    EXPECT_EQ(0, StateAt(At(kCaptionOfA)).m_nKind);
    EXPECT_EQ(0, StateAt(At(kLeftOfA)).m_nKind);
}

TEST_F(DropTargetTest, CarryingADropOutPutsThePanelWhereTheStateSaid)
{
    struct Case
    {
        const char* name;
        Where where;
        // The table is built once, but each case gets new panels. The checks therefore capture
        // nothing and read the panels through the fixture pointer they are given, which leads to
        // the current ones.
        std::function<bool(DropTargetTest*)> check;
    } cases[] = {
        {"into a tab group", kCaptionOfA,
         [](DropTargetTest* t)
         { return t->pD->GetTabContainer() == t->pA->GetTabContainer() && t->pD->GetTabContainer(); }},
        {"beside, on the left", kLeftOfA,
         [](DropTargetTest* t)
         { return t->pD->GetParent() == t->pA->GetParent() && t->Wnd(t->pD).right <= t->Wnd(t->pA).left; }},
        {"beside a floating panel", kLeftOfFloating,
         [](DropTargetTest* t)
         { return t->pD->GetParent() == t->pF->GetParent() && t->pD->GetParentFrame() != t->f.pFrame; }},
        {"at the frame's top edge", kEdgeOfCentral, [](DropTargetTest* t) { return t->pD->IsDockedAtTop(); }},
        {"at the central area's left", kInsideCentralBand, [](DropTargetTest* t) { return t->pD->IsDockedAtLeft(); }},
        {"floating", kMiddleOfCentral, [](DropTargetTest* t) { return t->pD->IsFloating() != FALSE; }},
        {"its own place", kOnItself, [](DropTargetTest* t) { return t->pD->IsDockedAtBottom(); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The framework has already run SetUp once, so the frame it built goes first. A drop
        // changes the layout, and without a rebuild the next case would start from the result of
        // the last one.
        TearDown();
        SetUp();
        CExtControlBar::InternalDraggingState_t s = StateAt(At(c.where));
        EXPECT_TRUE(pD->ApplyDragState(s, true));
        // The checks compare window rectangles and parents, so the layout has to settle before
        // they run.
        Relayout();
        EXPECT_TRUE(c.check(this));
        EXPECT_EQ("", Problems());
    }
}

TEST_F(DropTargetTest, TheCentralAreaQuestionLeavesOutAChildThatExcludesItself)
{
    // The id range 0 to 0xFFFF takes in all the frame's children, and the result is what they
    // leave for the pane. The first call is made with the status bar counted, as the reference.
    CRect rcWith = CExtControlBar::RepositionBarsEx(f.pFrame, 0, 0xFFFF, AFX_IDW_PANE_FIRST, 1);
    pStatus->m_bExclude = true;
    CRect rcWithout = CExtControlBar::RepositionBarsEx(f.pFrame, 0, 0xFFFF, AFX_IDW_PANE_FIRST, 1);
    CRect rcStatus = ChildRect(pStatus);
    // The excluded bar's height goes back to the central area at the bottom only. If the bar is 22
    // high and the area ended at 600, it now ends at 622 with the same top.
    EXPECT_EQ(rcWith.bottom + rcStatus.Height(), rcWithout.bottom);
    EXPECT_EQ(rcWith.top, rcWithout.top);
    // A query moves nothing.
    EXPECT_EQ(rcStatus, ChildRect(pStatus));
}

TEST_F(DropTargetTest, DraggingAPanelDropsItWhereTheCursorIsReleased)
{
    struct Case
    {
        const char* name;
        Where where;
        bool bEscape;
        std::function<bool(DropTargetTest*)> check;
    } cases[] = {
        {"onto a caption: a tab group", kCaptionOfA, false,
         [](DropTargetTest* t) { return t->pD->GetTabContainer() != nullptr; }},
        {"onto a side band: beside", kRightOfA, false,
         [](DropTargetTest* t) { return t->pD->GetParent() == t->pA->GetParent() && !t->pD->GetTabContainer(); }},
        {"into the middle: floating", kMiddleOfCentral, false,
         [](DropTargetTest* t) { return t->pD->IsFloating() != FALSE; }},
        {"Escape: it stays", kCaptionOfA, true, [](DropTargetTest* t) { return t->pD->IsDockedAtBottom(); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        const CPoint press = ClientMiddle(pD);
        // Both ends of the drag are fixed before the button goes down, because the layout they are
        // measured from may change once the panel starts to move.
        const CPoint end = At(c.where);
        std::vector<std::function<void()>> steps;
        AppendMoves(steps, press, end);
        // Escape comes after the last move and before the release. The cursor is then over Alpha's
        // caption, where a release would make a tab group, so a panel still docked at the bottom
        // shows that the drag was cancelled.
        if (c.bEscape)
            steps.push_back(EscapeStep());
        steps.push_back(ReleaseStep(end));
        PressAndRun(press, steps);
        Relayout();
        EXPECT_TRUE(c.check(this));
        // Whether the drag ends by a release or by Escape, no bar may still count as dragged and
        // the mouse capture must be free, or the next case would start in the middle of a drag.
        EXPECT_EQ(nullptr, CExtControlBar::GetDraggedBar());
        EXPECT_EQ(nullptr, ::GetCapture());
        EXPECT_EQ("", Problems());
    }
}

} // namespace
