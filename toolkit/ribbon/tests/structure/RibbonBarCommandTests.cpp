// Clicks the bar takes itself (tab page buttons, double clicks that toggle
// the minimised state), the "Default" menu variant of the bar's site and
// the site operations a popup-hosted page forwards to its owner.
#include "RibbonBarFixture.h"

TEST_F(RibbonStructureTest, TabButtonClickSelectsItsPage)
{
    ASSERT_TRUE(m_pBar->SetButtons(m_tree.root.get()));
    EXPECT_TRUE(m_pBar->GetTabPageButton(1)->OnDeliverCmd());
    EXPECT_EQ(1, m_pBar->GetSelectedTabPageIndex());
    ASSERT_EQ(1, m_pBar->GetGroupButtonCount());
    EXPECT_STREQ(_T("Zoom"), GroupNode(0)->GetNodeName());
    // Minimised without the page popup: a click expands the ribbon.
    m_pBar->EnableMinimizedPagePopup(false);
    m_pBar->SetRibbonExpanded(false, true);
    EXPECT_TRUE(m_pBar->GetTabPageButton(1)->OnDeliverCmd());
    EXPECT_TRUE(m_pBar->IsRibbonExpanded());
    EXPECT_EQ(1, m_pBar->GetSelectedTabPageIndex());
}

TEST_F(RibbonStructureTest, DoubleClickOnATabTogglesTheMinimisedState)
{
    ASSERT_TRUE(m_pBar->SetButtons(m_tree.root.get()));
    m_pBar->RecalcButtonPositions();
    const CRect tab = m_pBar->GetTabPageButton(0)->Rect();
    ASSERT_FALSE(tab.IsRectEmpty());
    const LPARAM at = MAKELPARAM(tab.CenterPoint().x, tab.CenterPoint().y);
    for (bool expanded : {false, true})
    {
        m_pBar->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, at);
        PumpPending();
        EXPECT_EQ(expanded, m_pBar->IsRibbonExpanded());
        EXPECT_EQ(expanded, m_pBar->GetGroupButton(0)->IsVisible());
    }
}

TEST_F(RibbonStructureTest, SiteKeepsTheDefaultMenuVariant)
{
    ASSERT_TRUE(m_pBar->SetButtons(m_tree.root.get()));
    ASSERT_EQ(1, m_pBar->MenuInfoGetCount());
    ASSERT_NE(nullptr, m_pBar->MenuInfoGetDefault());
    EXPECT_STREQ(_T("Default"), m_pBar->MenuInfoGetDefault()->GetName());
    // A new tree replaces it rather than adding another.
    RibbonFixtureTree other;
    ASSERT_TRUE(m_pBar->SetButtons(other.root.get()));
    EXPECT_EQ(1, m_pBar->MenuInfoGetCount());
    m_pBar->SetButtons(NULL);
}

TEST_F(RibbonStructureTest, PopupHostedPageForwardsSiteOperationsToItsOwner)
{
    int aux = 0;
    CExtRibbonPage page;
    page.SetPopupHost(m_pBar->GetSafeHwnd(), m_pBar->GetSafeHwnd(), false);
    EXPECT_TRUE(page.SetAuxObject(&aux));
    EXPECT_EQ(&aux, m_pBar->GetAuxObject());
    EXPECT_EQ(&aux, page.GetAuxObject());
    // With the owner gone the page answers from its own site.
    m_pFrame->DestroyWindow(); // deletes itself
    m_pFrame = nullptr;
    PumpPending();
    EXPECT_EQ(nullptr, page.GetAuxObject());
}
