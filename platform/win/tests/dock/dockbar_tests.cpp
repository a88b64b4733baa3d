// The dock bar's array: docking with and without a rectangle (the insertion
// rule), placeholders, removal, row ends, and a derived dock bar taking
// over through the virtual calls.
#include "dock_fixture.h"

#include <vector>

namespace
{

// A frame with docking on every side and three 100 x 30 bars; A and B are
// docked at the top, C is not docked yet.
class DockBarTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        pFrame = new CFrameWnd;
        ASSERT_TRUE(pFrame->Create(NULL, _T("array"), WS_OVERLAPPEDWINDOW, CRect(0, 0, 500, 400)));
        pFrame->EnableDocking(CBRS_ALIGN_ANY);
        pFrame->m_pFloatingFrameClass = RUNTIME_CLASS(CCountingMiniFrame);
        const TCHAR* texts[] = {_T("A"), _T("B"), _T("C")};
        for (int i = 0; i < 3; i++)
        {
            bars[i] = new CTestBar(CSize(100, 30), CSize(30, 100));
            bars[i]->m_bAutoDelete = TRUE;
            ASSERT_TRUE(bars[i]->Create(pFrame, 0x8101 + i, texts[i]));
            bars[i]->EnableDocking(CBRS_ALIGN_ANY);
        }
        names = {{bars[0], "A"}, {bars[1], "B"}, {bars[2], "C"}};
        pFrame->DockControlBar(bars[0]);
        pFrame->DockControlBar(bars[1]);
        pFrame->RecalcLayout();
        pTop = DockBarOf(pFrame, AFX_IDW_DOCKBAR_TOP);
    }
    void TearDown() override
    {
        if (::IsWindow(hFrame()))
            pFrame->DestroyWindow();
        PumpPending();
        EXPECT_EQ(0, CTestBar::s_nLive);
        EXPECT_EQ(0, CCountingMiniFrame::s_nLive);
    }
    HWND hFrame() const { return pFrame != nullptr ? pFrame->m_hWnd : NULL; }
    std::string Top() const { return DumpBars(pTop, names); }
    std::string Side(UINT nID) const { return DumpBars(DockBarOf(pFrame, nID), names); }

    CFrameWnd* pFrame = nullptr;
    CTestBar* bars[3] = {};
    CDockBar* pTop = nullptr;
    std::map<const CControlBar*, std::string> names;
};

TEST_F(DockBarTest, BarsDockedWithoutARectangleEachGetANewLastRow)
{
    EXPECT_EQ("|A|B|", Top());
    EXPECT_EQ(pTop, bars[0]->m_pDockBar);
    EXPECT_EQ(2, pTop->GetDockedCount());
    EXPECT_EQ(2, pTop->GetDockedVisibleCount());
    EXPECT_EQ(bars[1], pTop->GetDockedControlBar(3));
    EXPECT_EQ(nullptr, pTop->GetDockedControlBar(2));
    // The bar takes the dock bar's side and borders.
    EXPECT_EQ(CBRS_ALIGN_TOP | CBRS_BORDER_ANY, bars[0]->GetBarStyle() & (CBRS_ALIGN_ANY | CBRS_BORDER_ANY));
    EXPECT_FALSE(bars[0]->GetBarStyle() & CBRS_FLOATING);
    EXPECT_EQ(pTop->m_hWnd, ::GetParent(bars[0]->m_hWnd));
    EXPECT_EQ(pFrame->m_hWnd, bars[0]->m_hWndOwner); // commands still reach the frame
}

TEST_F(DockBarTest, ARectangleChoosesTheRowByItsMidPointAndThePlaceByItsLeftEdge)
{
    // A is at (0,0)-(100,30) and B at (0,30)-(100,60) in the dock bar.
    ASSERT_EQ(CRect(0, 0, 100, 30), ChildRect(bars[0]));
    ASSERT_EQ(CRect(0, 30, 100, 60), ChildRect(bars[1]));
    struct Case
    {
        CPoint ptDrop;
        const char* pszExpected;
    };
    const Case cases[] = {
        {CPoint(150, 5), "|AC|B|"},  // mid point in A's band, right of A: end of A's row
        {CPoint(-50, 35), "|A|CB|"}, // in B's band, left of B: before B
        {CPoint(0, 70), "|A|B|C|"},  // below every band: a new last row
        {CPoint(0, -40), "|A|B|C|"}, // above every band: also a new last row
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pszExpected);
        CRect rcDrop(c.ptDrop, CSize(100, 30));
        pTop->ClientToScreen(&rcDrop);
        pFrame->DockControlBar(bars[2], AFX_IDW_DOCKBAR_TOP, &rcDrop);
        EXPECT_EQ(c.pszExpected, Top());
        EXPECT_TRUE(pTop->IsArrayValid());
        // Back to the left side for the next case.
        pFrame->DockControlBar(bars[2], AFX_IDW_DOCKBAR_LEFT);
        EXPECT_EQ("|A|B|", Top());
        EXPECT_EQ("|C|", Side(AFX_IDW_DOCKBAR_LEFT));
        pFrame->RecalcLayout();
    }
}

TEST_F(DockBarTest, PlaceholdersKeepTheSpotOfABarThatLeftForAFloatingFrame)
{
    // Docked to docked: no placeholder.
    pFrame->DockControlBar(bars[1], AFX_IDW_DOCKBAR_BOTTOM);
    EXPECT_EQ("|A|", Top());
    EXPECT_EQ("|B|", Side(AFX_IDW_DOCKBAR_BOTTOM));
    pFrame->DockControlBar(bars[1], AFX_IDW_DOCKBAR_TOP);
    EXPECT_EQ("|A|B|", Top());

    // Docked to floating: a placeholder, which the bar takes back.
    pFrame->FloatControlBar(bars[0], CPoint(300, 300));
    EXPECT_EQ("|#A|B|", Top());
    EXPECT_EQ(1, pTop->GetDockedVisibleCount());
    EXPECT_EQ(2, pTop->GetDockedCount());
    pFrame->DockControlBar(bars[0], AFX_IDW_DOCKBAR_TOP);
    EXPECT_EQ("|A|B|", Top());
    PumpPending();
    EXPECT_EQ(0, CCountingMiniFrame::s_nLive); // the empty floating frame went

    // Removing by hand: with a placeholder, then again (one per bar), then without.
    bars[1]->ShowWindow(SW_HIDE);
    EXPECT_FALSE(pTop->RemoveControlBar(bars[1], -1, 1));
    EXPECT_EQ("|A|#B|", Top());
    pTop->m_arrBars.InsertAt(1, bars[1]);
    pTop->m_arrBars.InsertAt(2, (void*)NULL);
    EXPECT_EQ("|B|A|#B|", Top());
    pTop->RemoveControlBar(bars[1], -1, 1);
    EXPECT_EQ("|A|#B|", Top());
    pTop->RemovePlaceHolder(bars[1]);
    EXPECT_EQ("|A|", Top());
    EXPECT_TRUE(pTop->IsArrayValid());
    bars[1]->m_pDockBar = NULL;
    bars[1]->ShowWindow(SW_SHOWNA);
}

TEST_F(DockBarTest, RemovingTheLastBarOfARowCollapsesTheRowEnds)
{
    std::vector<std::string> steps;
    pFrame->DockControlBar(bars[2], AFX_IDW_DOCKBAR_TOP);
    steps.push_back(Top());
    pFrame->DockControlBar(bars[1], AFX_IDW_DOCKBAR_LEFT);
    steps.push_back(Top());
    pFrame->DockControlBar(bars[0], AFX_IDW_DOCKBAR_LEFT);
    steps.push_back(Top());
    pFrame->DockControlBar(bars[2], AFX_IDW_DOCKBAR_LEFT);
    steps.push_back(Top());
    EXPECT_EQ((std::vector<std::string>{"|A|B|C|", "|A|C|", "|C|", "|"}), steps);
    EXPECT_EQ("|B|A|C|", Side(AFX_IDW_DOCKBAR_LEFT));
    EXPECT_TRUE(pTop->IsArrayValid());
    EXPECT_EQ(0, pTop->GetDockedCount());

#ifndef _DEBUG
    // An array broken from outside is repaired by the next change (debug
    // builds assert instead).
    CDockBar* pLeft = DockBarOf(pFrame, AFX_IDW_DOCKBAR_LEFT);
    pLeft->m_arrBars.InsertAt(2, (void*)NULL);
    pLeft->m_arrBars.RemoveAt(pLeft->m_arrBars.GetSize() - 1);
    ASSERT_EQ("|B||A|C", Side(AFX_IDW_DOCKBAR_LEFT));
    EXPECT_FALSE(pLeft->IsArrayValid());
    pFrame->DockControlBar(bars[1], AFX_IDW_DOCKBAR_TOP);
    EXPECT_EQ("|A|C|", Side(AFX_IDW_DOCKBAR_LEFT));
    EXPECT_TRUE(pLeft->IsArrayValid());
#endif
}

TEST_F(DockBarTest, ABarWithoutAnIdLeavesNoPlaceholder)
{
    // Its id would read as a row end.
    CTestBar* pNoId = new CTestBar(CSize(80, 20));
    pNoId->m_bAutoDelete = TRUE;
    ASSERT_TRUE(pNoId->Create(pFrame, 0, _T("no id")));
    pNoId->EnableDocking(CBRS_ALIGN_ANY);
    names[pNoId] = "N";
    pFrame->DockControlBar(pNoId, AFX_IDW_DOCKBAR_TOP);
    EXPECT_EQ("|A|B|N|", Top());
    pFrame->FloatControlBar(pNoId, CPoint(200, 200));
    EXPECT_EQ("|A|B|", Top());
    EXPECT_TRUE(pTop->IsArrayValid());
    EXPECT_TRUE(pNoId->IsFloating());
}

TEST_F(DockBarTest, ABarWhoseWindowGoesLeavesTheArray)
{
    pFrame->DockControlBar(bars[2], AFX_IDW_DOCKBAR_TOP);
    bars[1]->DestroyWindow(); // deletes itself
    names.erase(bars[1]);
    EXPECT_EQ("|A|C|", Top());
    EXPECT_TRUE(pTop->IsArrayValid());
    EXPECT_EQ(nullptr, pFrame->GetControlBar(0x8102));
    pFrame->RecalcLayout(); // nothing stale is touched
    EXPECT_EQ(CRect(0, 30, 100, 60), ChildRect(bars[2]));
}

TEST_F(DockBarTest, TheFramePicksTheSideByTheBarsAlignmentAndDockStyle)
{
    bars[2]->SetBarStyle((bars[2]->GetBarStyle() & ~CBRS_ALIGN_ANY) | CBRS_ALIGN_BOTTOM);
    pFrame->DockControlBar(bars[2]);
    EXPECT_EQ("|C|", Side(AFX_IDW_DOCKBAR_BOTTOM));
    // Aligned at the bottom but allowed only on the right: the right side.
    bars[2]->EnableDocking(CBRS_ALIGN_RIGHT);
    pFrame->FloatControlBar(bars[2], CPoint(100, 100));
    pFrame->DockControlBar(bars[2]);
    EXPECT_EQ("|C|", Side(AFX_IDW_DOCKBAR_RIGHT));
    EXPECT_EQ("|", Side(AFX_IDW_DOCKBAR_BOTTOM));
    // An unknown dock bar id changes nothing.
    pFrame->DockControlBar(bars[2], 0x1234);
    EXPECT_EQ("|C|", Side(AFX_IDW_DOCKBAR_RIGHT));
}

// A dock bar that records the calls the frame and the other dock bars make.
class CRecordingDockBar : public CDockBar
{
public:
    void DockControlBar(CControlBar* pBar, LPCRECT lpRect) override
    {
        calls.push_back("dock");
        CDockBar::DockControlBar(pBar, lpRect);
    }
    BOOL RemoveControlBar(CControlBar* pBar, int nPosExclude, int nAddPlaceHolder) override
    {
        calls.push_back(nAddPlaceHolder == 1 ? "remove+holder" : "remove");
        return CDockBar::RemoveControlBar(pBar, nPosExclude, nAddPlaceHolder);
    }
    std::vector<std::string> calls;
};

TEST(DockBarTakeOver, ADerivedDockBarReceivesDockingAndRemoval)
{
    CFrameWnd* pFrame = new CFrameWnd;
    ASSERT_TRUE(pFrame->Create(NULL, _T("takeover"), WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 300)));
    pFrame->EnableDocking(CBRS_ALIGN_ANY);
    // Replace the top dock bar, as a toolkit does.
    CDockBar* pOld = DockBarOf(pFrame, AFX_IDW_DOCKBAR_TOP);
    ASSERT_TRUE(pOld->m_bAutoDelete);
    pOld->DestroyWindow(); // leaves the frame's list and deletes itself
    EXPECT_EQ(nullptr, pFrame->GetControlBar(AFX_IDW_DOCKBAR_TOP));
    CRecordingDockBar* pNew = new CRecordingDockBar;
    pNew->m_bAutoDelete = TRUE;
    ASSERT_TRUE(pNew->Create(pFrame, WS_CHILD | WS_VISIBLE | CBRS_TOP, AFX_IDW_DOCKBAR_TOP));

    CTestBar* pBar = new CTestBar(CSize(90, 25));
    pBar->m_bAutoDelete = TRUE;
    ASSERT_TRUE(pBar->Create(pFrame, 0x8501, _T("bar")));
    pBar->EnableDocking(CBRS_ALIGN_ANY);
    pFrame->DockControlBar(pBar);
    pFrame->FloatControlBar(pBar, CPoint(200, 200));
    pBar->m_pDockContext->ToggleDocking();
    EXPECT_EQ((std::vector<std::string>{"dock", "remove+holder", "dock"}), pNew->calls);
    EXPECT_EQ(pNew, pBar->m_pDockBar);
    pFrame->DestroyWindow();
    PumpPending();
    EXPECT_EQ(0, CTestBar::s_nLive);
}

} // namespace
