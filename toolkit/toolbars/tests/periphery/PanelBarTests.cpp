// The panel bar: its size from the child and the margins, docked and in a
// dialog, and the child kept at the margin corner without being resized.
#include "ExtPanelControlBar.h"
#include "PeripheryFixture.h"

namespace
{
// The gripper's share of a docked bar's size.
CSize GripperShare(CExtPanelControlBar& bar)
{
    // The gripper takes height when it lies along the top and width when it stands at the side, so
    // only one dimension of the result is ever non-zero.
    bool atTop = false;
    if (!bar.IsBarWithGripper(&atTop))
        return CSize(0, 0);
    const CRect grip = bar.GetGripRect();
    return atTop ? CSize(0, grip.Height()) : CSize(grip.Width(), 0);
}

class PanelBarTest : public PeripheryTest
{
protected:
    CExtPanelControlBar* panel = nullptr;
    void CreatePanel(bool withChild)
    {
        panel = new CExtPanelControlBar;
        // The panel object deletes itself with its window, so tests destroy the window and never
        // delete the pointer.
        panel->m_bAutoDelete = TRUE;
        ASSERT_TRUE(panel->Create(NULL, f.pFrame, 0xE901, 0x50002814 | CBRS_GRIPPER));
        if (withChild)
        {
            CWnd* edit = new CEdit;
            ASSERT_TRUE(((CEdit*)edit)->Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(0, 0, 120, 21), panel, 1));
            m_children.push_back(edit);
        }
        panel->EnableDocking(CBRS_ALIGN_ANY);
        f.pFrame->DockControlBar(panel, AFX_IDW_DOCKBAR_TOP);
        f.Relayout();
    }
    void TearDown() override
    {
        // Windows go first, C++ objects second: the edits do not delete themselves, and they must
        // outlive the windows attached to them.
        PeripheryTest::TearDown();
        for (CWnd* w : m_children)
            delete w;
    }
    std::vector<CWnd*> m_children;
};
} // namespace

TEST_F(PanelBarTest, DockedSizeIsTheChildWithMarginsPlusTwoAndTheGripper)
{
    // A margin of 5 on each side gives 10 x 10 without a child; the 120 x 21 edit makes it 130 x
    // 31. The docked size adds 2 each way, so 132 x 33 before the gripper.
    struct Case
    {
        bool child;
        CSize panel;
    } cases[] = {{false, CSize(10, 10)}, {true, CSize(130, 31)}};
    for (const Case& c : cases)
    {
        CreatePanel(c.child);
        const CSize size = panel->CalcFixedLayout(FALSE, TRUE);
        EXPECT_EQ(size, c.panel + CSize(2, 2) + GripperShare(*panel)) << "child " << c.child;
        EXPECT_EQ(CSize(panel->GetMinWidth(), panel->GetMinHeight()), c.panel);
        EXPECT_FALSE(panel->IsMultiRowLayout());
        EXPECT_EQ(panel->GetBarCustomizeSite(), nullptr);
        EXPECT_EQ(panel->m_dwBarFlags & CExtControlBar::kInPanelsMenu, 0u);
        EXPECT_EQ(panel->GetContentExpandButton(), nullptr);
        // The next case creates a panel with the same id in the same frame, so this one has to go
        // first.
        panel->DestroyWindow();
        PumpPending();
    }
}

TEST_F(PanelBarTest, InADialogItIsTwentyTwoSquarePlusFourWide)
{
    const HWND parent = CreateTestParent();
    CExtPanelControlBar* bar = new CExtPanelControlBar;
    bar->m_bAutoDelete = TRUE;
    ASSERT_TRUE(bar->Create(NULL, CWnd::FromHandle(parent), 0xE902, WS_CHILD | WS_VISIBLE | CBRS_TOP));
    // Neither docked nor given a child, the bar does not use the 10 x 10 of the docked case: it is
    // 22 + 4 wide and 22 high.
    EXPECT_EQ(bar->CalcLayoutSize(-1, LM_HORZ), CSize(26, 22));
    ::DestroyWindow(parent);
    PumpPending();
}

TEST_F(PanelBarTest, ResizingKeepsTheChildAtTheMarginWithoutResizingIt)
{
    CreatePanel(true);
    CWnd* child = m_children[0];
    // Moves the edit off the margin corner first, so that the resize has something to put right.
    child->MoveWindow(40, 30, 120, 21);
    panel->SetWindowPos(NULL, 0, 0, 300, 60, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    PumpPending();
    CRect rc, client;
    child->GetWindowRect(&rc);
    panel->ScreenToClient(&rc);
    panel->GetClientRect(&client);
    // The 300 x 60 panel has room to spare, so an unchanged 120 x 21 shows that the child was
    // moved but not stretched.
    EXPECT_EQ(rc, CRect(CPoint(client.left + 5, client.top + 5), CSize(120, 21)));
}
