// What bars and menus do differently with the site of a frame that enables
// customization: the panels menu and the status prompt give way to
// customize mode, "Add or Remove Buttons" lists the row's tool bars, and a
// bar drag closes the open customize popup.
#include "FieldsFixture.h"

#include "bars/ExtControlBar.h"
#include "bars/ExtDockBar.h"

namespace
{
typedef CExtCustomizeCmdTreeNode Node;

// One top-level menu holding what BuildAddRemoveButtonsMenu adds for bar.
struct AddRemoveMenu
{
    CExtPopupMenuWnd* menu = new CExtPopupMenuWnd;
    explicit AddRemoveMenu(CFrameWnd* frame, CExtControlBar* bar)
    {
        EXPECT_TRUE(menu->CreatePopupMenu(frame->m_hWnd));
        EXPECT_TRUE(CExtDockBar::BuildAddRemoveButtonsMenu(menu, bar));
    }
    ~AddRemoveMenu() { delete menu; }
    CExtPopupMenuWnd* Sub() const
    {
        return menu->GetItemCount() == 1 && menu->GetItem(0).IsPopup() ? menu->GetItem(0).m_pPopup : nullptr;
    }
};
} // namespace

class SitePathTest : public FieldsTest
{
protected:
    void TearDown() override
    {
        Frame()->SetCustomizing(false);
        FieldsTest::TearDown();
    }
};

TEST_F(SitePathTest, ThePanelsMenuAndTheStatusPromptGiveWayToCustomizeMode)
{
    const struct
    {
        bool customizing;
        UINT prompt;
    } rows[] = {{false, ID_S_CUT}, {true, AFX_IDS_IDLEMESSAGE}};
    for (const auto& row : rows)
    {
        Frame()->SetCustomizing(row.customizing);
        EXPECT_EQ(row.customizing, CExtControlBar::IsPanelsMenuBlocked(pBar)) << row.customizing;
        Frame()->m_prompts.clear();
        CExtControlBar::ShowCommandStatusText(pBar, ID_S_CUT);
        EXPECT_EQ(std::vector<UINT>{row.prompt}, Frame()->m_prompts) << row.customizing;
    }
}

TEST_F(SitePathTest, AddOrRemoveButtonsListsTheRowsBarsAndResetsOnlyTheProgramsOwn)
{
    AddRemoveMenu standard(pFrame, pBar);
    CExtPopupMenuWnd* sub = standard.Sub();
    ASSERT_NE(nullptr, sub);
    EXPECT_EQ(CString(_T("&Add or Remove Buttons")), standard.menu->GetItem(0).m_sText);
    // One submenu for the row's only tool bar, a separator, then "Customize ...".
    ASSERT_EQ(3, sub->GetItemCount());
    ASSERT_TRUE(sub->GetItem(0).IsPopup());
    EXPECT_EQ(CString(_T("Standard")), sub->GetItem(0).m_sText);
    EXPECT_TRUE(sub->GetItem(1).IsSeparator());
    EXPECT_EQ(30189u, sub->GetItem(2).m_nCmdID);
    // The bar's submenu: its buttons, a separator and "Reset Toolbar" naming the bar.
    CExtPopupMenuWnd* buttons = sub->GetItem(0).m_pPopup;
    const int n = buttons->GetItemCount();
    ASSERT_GE(n, 3);
    for (int i = 0; i < n - 2; ++i)
        EXPECT_GE(pBar->CommandToIndex(buttons->GetItem(i).m_nCmdID), 0) << i;
    EXPECT_TRUE(buttons->GetItem(n - 2).IsSeparator());
    EXPECT_EQ(30213u, buttons->GetItem(n - 1).m_nCmdID);
    EXPECT_EQ((void*)pBar, buttons->GetItem(n - 1).m_pCbItem);

    // A bar the user made offers neither its buttons nor a reset.
    CExtToolControlBar* user = pFrame->ToolbarCreate(_T("Trips"), 0);
    ASSERT_NE(nullptr, user);
    AddRemoveMenu own(pFrame, user);
    ASSERT_NE(nullptr, own.Sub());
    ASSERT_EQ(1, own.Sub()->GetItemCount());
    EXPECT_EQ(30189u, own.Sub()->GetItem(0).m_nCmdID);
}

TEST_F(SitePathTest, ABarDragInCustomizeModeClosesTheOpenCustomizePopup)
{
    Frame()->SetCustomizing(true);
    pFrame->SetCustomizePopupState(-2);
    CExtPopupMenuWnd* menu = pFrame->TrackCustomizePopup(MenuNode(1), NULL, 100, 100, 0);
    PumpPending();
    ASSERT_NE(nullptr, menu);
    const HWND popup = menu->GetSafeHwnd();
    ASSERT_TRUE(::IsWindow(popup));
    CRect rc;
    pBar->GetWindowRect(&rc);
    ::SetCursorPos(rc.left + 2, rc.top + 2);
    // The drag loop ends on Escape.
    CTimerAction escape(30, [] { ::PostMessage(::GetCapture(), WM_KEYDOWN, VK_ESCAPE, 1); });
    pBar->StartDrag(rc.TopLeft() + CPoint(2, 2), CPoint(2, 2), 4, 4);
    PumpPending();
    EXPECT_FALSE(::IsWindow(popup));
}
