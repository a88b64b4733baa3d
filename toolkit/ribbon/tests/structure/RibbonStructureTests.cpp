// The ribbon bar docked in a frame: buttons built from the tree and sorted
// into their lists, tab selection, the minimised state, command categories
// and a popup-hosted page that owns its tree.
#include "RibbonBarFixture.h"
#include "paint/PaintManager.h"

namespace
{
// Counts live nodes, to see who deletes a tree.
class CCountedNode : public CExtRibbonNode
{
public:
    explicit CCountedNode(int* live) : m_pLive(live) { ++*m_pLive; }
    ~CCountedNode() override { --*m_pLive; }
    int* m_pLive;
};
} // namespace

TEST_F(RibbonStructureTest, ButtonsAreSortedIntoTheirLists)
{
    ASSERT_TRUE(m_pBar->SetButtons(m_tree.root.get()));
    EXPECT_EQ(m_tree.root.get(), m_pBar->GetRibbonRoot());
    ASSERT_EQ(2, m_pBar->GetTabPageButtonCount());
    EXPECT_STREQ(_T("View"), (LPCTSTR)m_pBar->GetTabPageButton(1)->GetText());
    ASSERT_EQ(2, m_pBar->GetGroupButtonCount());
    EXPECT_STREQ(_T("Clipboard"), GroupNode(0)->GetNodeName());
    EXPECT_EQ(2, m_pBar->GetGroupButton(0)->ChildButtonGetCount());
    ASSERT_EQ(1, m_pBar->GetRightButtonCount());
    EXPECT_EQ(401u, m_pBar->GetRightButton(0)->GetCmdID());
    ASSERT_EQ(2, m_pBar->GetQuickAccessButtonCount());
    EXPECT_EQ(301u, m_pBar->GetQuickAccessButton(0)->GetCmdID());
    EXPECT_EQ((CExtBarButton*)m_pBar->GetQuickAccessExpandButton(), m_pBar->GetQuickAccessButton(1));
    EXPECT_EQ(nullptr, m_pBar->GetGroupButton(2));
    EXPECT_EQ(-1, m_pBar->FindGroupButton(nullptr));

    // A later quick access button goes before the content-expand button.
    CExtRibbonNode* more = new CExtRibbonNode(302, 302, NULL, 0, _T("Undo"));
    m_tree.quick->InsertNode(NULL, more);
    CExtBarButton* button = more->CreateRibbonButton(m_pBar);
    ASSERT_TRUE(m_pBar->InsertSpecButton(-1, button, false));
    ASSERT_EQ(3, m_pBar->GetQuickAccessButtonCount());
    EXPECT_EQ(button, m_pBar->GetQuickAccessButton(1));
    EXPECT_EQ((CExtBarButton*)m_pBar->GetQuickAccessExpandButton(), m_pBar->GetQuickAccessButton(2));

    // The bar makes its file button itself, in front of the tree's buttons.
    ASSERT_NE(nullptr, m_pBar->GetFileButton());
    EXPECT_EQ((CExtBarButton*)m_pBar->GetFileButton(), m_pBar->GetButtonPtr(0));
    EXPECT_TRUE(m_pBar->SetButtons(NULL));
    EXPECT_EQ(nullptr, m_pBar->GetFileButton());
    EXPECT_EQ(0, m_pBar->GetButtonsCount());
}

TEST_F(RibbonStructureTest, NodeThatIsNotARibbonNodeLeavesTheBarEmpty)
{
    ASSERT_TRUE(m_pBar->SetButtons(m_tree.root.get()));
    CExtCustomizeCmdTreeNode plain(5, 5);
    EXPECT_FALSE(m_pBar->SetButtons(&plain));
    EXPECT_EQ(nullptr, m_pBar->GetRibbonRoot());
    EXPECT_EQ(0, m_pBar->GetButtonsCount());
    EXPECT_EQ(0, m_pBar->GetQuickAccessButtonCount());
    EXPECT_EQ(nullptr, m_pBar->GetQuickAccessExpandButton());
}

TEST_F(RibbonStructureTest, SelectingTabPages)
{
    ASSERT_TRUE(m_pBar->SetButtons(m_tree.root.get()));
    CExtBarButton* clipboard = m_pBar->GetGroupButton(0);
    // The selected page again: true, and the groups stay as they are.
    EXPECT_TRUE(m_pBar->SelectTabPage(0));
    EXPECT_EQ(clipboard, m_pBar->GetGroupButton(0));
    EXPECT_FALSE(m_pBar->SelectTabPage(2));
    EXPECT_TRUE(m_pBar->SelectTabPage(1));
    EXPECT_EQ(1, m_pBar->GetSelectedTabPageIndex());
    ASSERT_EQ(1, m_pBar->GetGroupButtonCount());
    EXPECT_STREQ(_T("Zoom"), GroupNode(0)->GetNodeName());
    // Nothing selected and -1 asked: true.
    m_tree.pages->SetSelectedPage(-1);
    EXPECT_TRUE(m_pBar->SelectTabPage(-1));
}

TEST_F(RibbonStructureTest, TabSelectionKeepsTheKeyboardOnlyOnAButtonThatSurvivesAndClearsTheHover)
{
    ASSERT_TRUE(m_pBar->SetButtons(m_tree.root.get()));
    m_pBar->RecalcButtonPositions();
    struct Case
    {
        bool onTab; // else on a button of the old page's groups
        bool stillTracking;
    } cases[] = {{true, true}, {false, false}};
    for (const Case& c : cases)
    {
        ASSERT_TRUE(m_pBar->SelectTabPage(0));
        CExtBarButton* tab = m_pBar->GetTabPageButton(0);
        CExtBarButton* target = c.onTab ? tab : m_pBar->GetGroupButton(0)->ChildButtonGetAt(0);
        m_pBar->SetTrackingMode(true);
        m_pBar->SetTrackingIndex(m_pBar->FindButtonIndex(target));
        CRect rc = m_pBar->GetTabPageButton(1)->Rect();
        m_pBar->UpdateHover(rc.CenterPoint().x, rc.CenterPoint().y, false);
        ASSERT_EQ(m_pBar->FindButtonIndex(m_pBar->GetTabPageButton(1)), m_pBar->GetHoverButton());

        ASSERT_TRUE(m_pBar->SelectTabPage(1));
        EXPECT_EQ(c.stillTracking, m_pBar->IsTrackingMode()) << c.onTab;
        EXPECT_EQ(c.stillTracking ? m_pBar->FindButtonIndex(tab) : -1, m_pBar->GetTrackingIndex()) << c.onTab;
        EXPECT_EQ(-1, m_pBar->GetHoverButton()) << c.onTab;
        m_pBar->ExitTrackingMode(false);
    }
}

TEST_F(RibbonStructureTest, MinimisedRibbonExpandsWhenItsPagePopupIsDisabled)
{
    ASSERT_TRUE(m_pBar->SetButtons(m_tree.root.get()));
    m_pBar->SetRibbonExpanded(false, true);
    EXPECT_FALSE(m_pBar->IsRibbonExpanded());
    EXPECT_FALSE(m_pBar->GetGroupButton(0)->IsVisible());
    // With the popup enabled the ribbon stays minimised.
    EXPECT_TRUE(m_pBar->SelectTabPage(1));
    EXPECT_FALSE(m_pBar->IsRibbonExpanded());
    m_pBar->EnableMinimizedPagePopup(false);
    EXPECT_TRUE(m_pBar->SelectTabPage(0));
    EXPECT_TRUE(m_pBar->IsRibbonExpanded());
    EXPECT_TRUE(m_pBar->GetGroupButton(0)->IsVisible());
}

TEST_F(RibbonStructureTest, CommandsAreListedUnderTheirTabsCategory)
{
    // A command the profile does not know stays out; a node's own icon
    // becomes its command's, at 16 x 16.
    CExtCustomizeCmdTreeNode* clipboard = m_tree.pages->GetNodeAt(0)->GetNodeAt(0);
    clipboard->InsertNode(NULL, new CExtRibbonNode(150, 150, NULL, 0, _T("Unknown")));
    static_cast<CExtRibbonNode*>(clipboard->GetNodeAt(0))->SmallIcon() = SolidIcon(32);
    ASSERT_TRUE(m_pBar->SetButtons(m_tree.root.get()));
    CExtCmdIcon* pasteIcon = g_CmdManagerHolder->GetCommandIcon(kProfile, 101);
    ASSERT_NE(nullptr, pasteIcon);
    EXPECT_EQ(CSize(16, 16), pasteIcon->GetSize());
    CExtCustomizeCmdTreeNode* home = m_pBar->CategoryFindRoot(_T("Home Tab"));
    ASSERT_NE(nullptr, home);
    ASSERT_EQ(2, home->GetNodeCount());
    EXPECT_EQ(101u, home->GetNodeAt(0)->GetCmdID(false));
    EXPECT_EQ(102u, home->GetNodeAt(1)->GetCmdID(false));
    CExtCustomizeCmdTreeNode* view = m_pBar->CategoryFindRoot(_T("View Tab"));
    ASSERT_NE(nullptr, view);
    EXPECT_EQ(201u, view->GetNodeAt(0)->GetCmdID(false));
    // Groups are never categories of their own.
    EXPECT_EQ(nullptr, m_pBar->CategoryFindRoot(_T("Clipboard Tab")));
}

TEST_F(RibbonStructureTest, PopupHostedPageDeletesItsOwnTree)
{
    int live = 0;
    {
        CExtRibbonPage page;
        page.SetPopupHost(m_pBar->GetSafeHwnd(), m_pBar->GetSafeHwnd(), false);
        EXPECT_EQ(m_pBar, page.GetOwnerRibbonPage());
        CCountedNode* root = new CCountedNode(&live);
        CExtRibbonNodeGroup* group = new CExtRibbonNodeGroup(0, NULL, 0, _T("Copy"));
        root->InsertNode(NULL, group);
        group->InsertNode(NULL, new CCountedNode(&live));
        EXPECT_TRUE(page.SetButtons(root));
        EXPECT_EQ(2, live);
        EXPECT_EQ(1, page.GetGroupButtonCount());
    }
    EXPECT_EQ(0, live);
    // The bar does not delete the tree it shows.
    ASSERT_TRUE(m_pBar->SetButtons(m_tree.root.get()));
    m_pFrame->DestroyWindow(); // deletes itself
    m_pFrame = nullptr;
    PumpPending();
    EXPECT_EQ(4, m_tree.root->GetNodeCount());
}

TEST_F(RibbonStructureTest, OwnerWalkEndsWhenTheOwnerIsGone)
{
    CExtRibbonPage page;
    page.SetPopupHost(m_pBar->GetSafeHwnd(), NULL, true);
    EXPECT_EQ(m_pBar, page.GetOwnerRibbonPage());
    m_pFrame->DestroyWindow(); // deletes itself
    m_pFrame = nullptr;
    PumpPending();
    EXPECT_EQ(nullptr, page.GetOwnerRibbonPage());
}

// The bar's font query, asked as any tool bar asks it: the theme's ribbon
// font, or its default font while the ribbon font is not made.
TEST_F(RibbonStructureTest, PageAnswersTheBarFontQueryWithTheRibbonFont)
{
    CExtToolControlBar* asBar = m_pBar;
    CExtPaintManager* pm = asBar->GetPaintManager();
    ASSERT_NE(nullptr, pm->m_fontRibbon.GetSafeHandle());
    for (bool made : {true, false})
    {
        SCOPED_TRACE(made);
        if (!made)
            pm->m_fontRibbon.DeleteObject();
        CFont* expected = made ? &pm->m_fontRibbon : &pm->m_fontDefault;
        for (bool horz : {true, false})
            EXPECT_EQ(expected, asBar->GetBarFont(horz)) << horz;
    }
    pm->InitRibbonFonts();
    ASSERT_NE(nullptr, pm->m_fontRibbon.GetSafeHandle());
}
