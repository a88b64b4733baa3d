// The tool bar's button list: loading from a tool-bar resource, the
// content-expand button staying last, bad indices, removal.
#include "ToolBarFixture.h"

#include "ExtCmdIcon.h"
#include "ExtCustomizeCmdTreeNode.h"

#include <memory>

// Checks how the bar's button list is loaded, extended, emptied and matched with commands, and
// that bad input is refused without changing it. Each test docks a fresh bar through f.Create, and
// most then work on list indices, where the content-expand button takes the last place. Command
// texts come from a profile that f.Create sets up and TearDown removes with the frame. The message
// map of the shared test frame is also defined here, because the fixture header only declares it.
// Its range handler is empty, since OnCommand does the recording, but it gives the commands the
// handler that MFC looks for before enabling them.
BEGIN_MESSAGE_MAP(CTestBarFrame, CFrameWnd)
    ON_COMMAND_RANGE(ID_TB_OPEN, ID_TB_ITEM2, OnAnyCommand)
    ON_UPDATE_COMMAND_UI(ID_TB_SAVE, OnUpdateSave)
    ON_UPDATE_COMMAND_UI(ID_TB_COPY, OnUpdateCopy)
END_MESSAGE_MAP()

namespace
{

class ToolBarTest : public testing::Test
{
protected:
    void TearDown() override { f.Destroy(); }
    // Flattens the bar into one list that can be compared in a single step. Separators appear as 0
    // and the content-expand button as 0xFFFF, so their places are checked along with the
    // commands.
    std::vector<UINT> Ids() const
    {
        std::vector<UINT> v;
        for (int i = 0; i < f.pBar->GetButtonsCount(); i++)
            v.push_back(f.pBar->IsContentExpandButton(i) ? 0xFFFF : f.pBar->GetButtonID(i));
        return v;
    }
    ToolBarFrame f;
};

TEST_F(ToolBarTest, LoadingGivesTheResourceIdsInOrderAndRegistersIconsAndTips)
{
    f.Create();
    const std::vector<UINT> expected = {ID_TB_OPEN, ID_TB_SAVE,  0,           ID_TB_CUT, ID_TB_COPY,
                                        0,          ID_TB_PASTE, ID_TB_PRINT, 0xFFFF};
    EXPECT_EQ(expected, Ids());
    EXPECT_TRUE(f.pBar->GetButtonPtr(2)->IsSeparator());
    // The profile was set up for the frame's window, and the lookup has to find it from the bar
    // inside that frame.
    LPCTSTR profile = g_CmdManagerHolder->GetProfileNameForWnd(f.pBar->m_hWnd);
    ASSERT_NE(nullptr, profile);
    CExtCmdItem* item = g_CmdManagerHolder->GetCommand(profile, ID_TB_CUT);
    ASSERT_NE(nullptr, item);
    EXPECT_STREQ(_T("Cut"), item->m_sTipTool);
    CExtCmdIcon* icon = f.Button(ID_TB_CUT)->GetIconPtr();
    ASSERT_NE(nullptr, icon);
    EXPECT_EQ(CSize(16, 16), icon->GetSize());
    EXPECT_TRUE(f.Button(ID_TB_CUT)->GetText().IsEmpty()) << "no tool-bar text: an icon-only button";
}

TEST_F(ToolBarTest, AButtonShowsItsToolBarTextUpToATabAndNeverTheMenuText)
{
    f.Create();
    CExtCmdItem* item =
        g_CmdManagerHolder->GetCommand(g_CmdManagerHolder->GetProfileNameForWnd(f.pBar->m_hWnd), ID_TB_CUT);
    ASSERT_NE(nullptr, item);
    // The command item is shared through the profile, so its texts are copied here and put back at
    // the end.
    const CString oldBar = item->m_sToolbarText, oldMenu = item->m_sMenuText;
    // In the last case the bar text is empty and the menu text is not. The button must stay
    // without text instead of falling back to the menu's.
    const struct
    {
        LPCTSTR barText, menuText, shown;
    } cases[] = {
        {_T("Cut\tCtrl+X"), _T(""), _T("Cut")},
        {_T("Cut away"), _T(""), _T("Cut away")},
        {_T(""), _T("&Cut"), _T("")},
    };
    for (const auto& c : cases)
    {
        // The button is not told about the change, so GetText has to read the command item again
        // on each call.
        item->m_sToolbarText = c.barText;
        item->m_sMenuText = c.menuText;
        EXPECT_STREQ(c.shown, f.Button(ID_TB_CUT)->GetText()) << (LPCSTR)CStringA(c.barText);
    }
    item->m_sToolbarText = oldBar;
    item->m_sMenuText = oldMenu;
}

TEST_F(ToolBarTest, TheNodeOfAnAutoChangeButtonKeepsBothIdsAndTakesTheShownCommandsTexts)
{
    f.Create();
    CExtBarButton* b = f.Button(ID_TB_SAVE);
    b->SetAutoChangeID(true);
    // With auto-change on, this replaces only the id being shown. The button keeps save as its
    // basic id and shows open.
    b->SetCmdID(ID_TB_OPEN, true, false);
    CExtCmdItem* open =
        g_CmdManagerHolder->GetCommand(g_CmdManagerHolder->GetProfileNameForWnd(f.pBar->m_hWnd), ID_TB_OPEN);
    ASSERT_NE(nullptr, open);
    // The caller owns the node that is returned, hence the unique_ptr.
    std::unique_ptr<CExtCustomizeCmdTreeNode> node(b->OnCustomizeNodeInit(NULL, NULL));
    ASSERT_NE(nullptr, node.get());
    // Passing false asks for the basic id and true for the one being shown.
    EXPECT_EQ((UINT)ID_TB_SAVE, node->GetCmdID(false));
    EXPECT_EQ((UINT)ID_TB_OPEN, node->GetCmdID(true));
    EXPECT_STREQ(open->m_sMenuText, node->GetTextInMenu(NULL, true));
    b->SetInitialCmdNode(NULL);
    b->OnCustomizeNodeUpdate(node.get());
    EXPECT_EQ((UINT)ID_TB_SAVE, b->GetCmdID(false)) << "a reset from the node brings the basic id back";
    EXPECT_EQ((UINT)ID_TB_OPEN, b->GetCmdID(true));
}

TEST_F(ToolBarTest, AMissingResourceLeavesTheBarUnchanged)
{
    f.Create();
    const std::vector<UINT> before = Ids();
    // The load has to fail before the old buttons are dropped, or the list compared next would be
    // shorter.
    EXPECT_FALSE(f.pBar->LoadToolBar(IDR_MISSING_BAR));
    EXPECT_EQ(before, Ids());
}

TEST_F(ToolBarTest, TheContentExpandButtonStaysLastAndBadIndicesNeverFault)
{
    f.Create();
    // The count includes the content-expand button, so n is 9 after loading and that button sits
    // at n - 1 = 8.
    const int n = f.pBar->GetButtonsCount();
    // Index -1 appends, but in front of the content-expand button: the new button takes 8 and the
    // other moves to 9.
    EXPECT_TRUE(f.pBar->InsertButton(-1, ID_TB_ITEM1));
    EXPECT_EQ(ID_TB_ITEM1, f.pBar->GetButtonID(n - 1));
    EXPECT_TRUE(f.pBar->IsContentExpandButton(n));
    EXPECT_TRUE(f.pBar->InsertButton(n + 1, ID_TB_ITEM2)) << "at the count: goes before the chevron";
    EXPECT_TRUE(f.pBar->IsContentExpandButton(n + 1));
    // The bar now has n + 2 = 11 items. An index equal to the count would still be accepted, but n
    // + 3 = 12 lies beyond it.
    EXPECT_FALSE(f.pBar->InsertButton(n + 3, ID_TB_ITEM2));

    // Another button with this command id is already in the bar. Only inserting the same object
    // twice is refused, not repeating an id.
    CExtBarButton* spec = new CExtBarButton(f.pBar, ID_TB_ITEM2);
    EXPECT_TRUE(f.pBar->InsertSpecButton(0, spec));
    EXPECT_FALSE(f.pBar->InsertSpecButton(1, spec)) << "already in the bar";
    EXPECT_EQ(0, f.pBar->FindButtonIndex(spec));

    const int last = f.pBar->GetButtonsCount() - 1;
    EXPECT_FALSE(f.pBar->RemoveButton(last)) << "the chevron cannot be removed";
    EXPECT_FALSE(f.pBar->RemoveButton(last + 1));
    EXPECT_FALSE(f.pBar->RemoveButton(-1));
    EXPECT_EQ(nullptr, f.pBar->GetButtonPtr(-1));
    EXPECT_EQ(0u, f.pBar->GetButtonID(99));
    EXPECT_EQ(0u, f.pBar->GetButtonStyle(99));
    // The rectangle starts with other values to show that a bad index clears it rather than
    // leaving it untouched.
    CRect rc(1, 2, 3, 4);
    f.pBar->GetButtonRect(99, &rc);
    EXPECT_EQ(CRect(0, 0, 0, 0), rc);
}

TEST_F(ToolBarTest, RemovalResetsTheTrackedIndicesAndEmptyArraysLeaveNoChevron)
{
    f.Create();
    // The tracked indices are set directly, as if the pointer were over one button and another
    // held the capture.
    f.pBar->m_nBtnIdxHover = 1;
    f.pBar->m_nBtnIdxCapture = 3;
    EXPECT_TRUE(f.pBar->InsertButton(0, ID_TB_ITEM1));
    EXPECT_EQ(1, f.pBar->GetHoverButton()) << "insertions leave the indices alone";
    // Removal sets the tracked indices to -1 instead of shifting them, so none can point at a
    // wrong or missing button.
    EXPECT_TRUE(f.pBar->RemoveButton(0));
    EXPECT_EQ(-1, f.pBar->GetHoverButton());
    EXPECT_EQ(-1, f.pBar->GetPressedButton());
    EXPECT_EQ(-1, f.pBar->GetMenuTrackingButton());

    // An empty array removes the content-expand button too, so GetContentExpandButton can return
    // null and callers have to allow for it.
    EXPECT_TRUE(f.pBar->SetButtonsFromArray(NULL, 0));
    EXPECT_EQ(0, f.pBar->GetButtonsCount());
    EXPECT_EQ(nullptr, f.pBar->GetContentExpandButton());
}

// The frame's layout pass over a docked bar lays out a button that was
// inserted without a re-layout.
TEST_F(ToolBarTest, TheDelayedShowPassLaysOutADockedBarsButtons)
{
    f.Create();
    ASSERT_TRUE(f.pBar->InsertButton(0, ID_TB_ITEM1, false));
    CExtBarButton* added = f.pBar->GetButtonPtr(0);
    // The rectangle must be empty at this point, or the check after the layout pass would prove
    // nothing.
    ASSERT_TRUE(added->Rect().IsRectEmpty());
    f.pBar->RecalcDelayShow(NULL);
    EXPECT_FALSE(added->Rect().IsRectEmpty());
    EXPECT_LT(added->Rect().right, f.pBar->GetButtonPtr(1)->Rect().right);
}

// A bar that closes further menus while told that menus closed is not
// told again from inside its own answer.
TEST_F(ToolBarTest, TheMenuClosedBroadcastDoesNotReenterItself)
{
    // Answers each notice by sending the broadcast again, up to a count of 3. If the broadcast
    // could re-enter itself, the first call would run the count up to 3 at once instead of leaving
    // it at 1.
    struct CClosingBar : CExtToolControlBar
    {
        int m_nTold = 0;
        void OnMenuClosed() override
        {
            if (++m_nTold < 3)
                BroadcastMenuClosed();
        }
    };
    f.Create();
    // The bar never gets a window. Constructing it is enough for the broadcast to reach it.
    CClosingBar bar;
    CExtToolControlBar::BroadcastMenuClosed();
    EXPECT_EQ(1, bar.m_nTold);
    // A second call from outside must get through again, which shows that the guard is lifted once
    // the first broadcast ends.
    CExtToolControlBar::BroadcastMenuClosed();
    EXPECT_EQ(2, bar.m_nTold);
}

TEST_F(ToolBarTest, AHostedControlMustBeAChildOfTheBarWithTheButtonsId)
{
    f.Create();
    const int index = f.pBar->CommandToIndex(ID_TB_SAVE);
    // This control is a child of the bar, but it has the id of open instead of save, and that
    // alone makes the bar refuse it.
    CWnd* wrongId = new CWnd;
    ASSERT_TRUE(wrongId->Create(_T("STATIC"), NULL, WS_CHILD, CRect(0, 0, 40, 20), f.pBar, ID_TB_OPEN));
    EXPECT_FALSE(f.pBar->SetButtonCtrl(index, wrongId));
    CWnd* ctrl = new CWnd;
    ASSERT_TRUE(ctrl->Create(_T("STATIC"), NULL, WS_CHILD, CRect(0, 0, 40, 20), f.pBar, ID_TB_SAVE));
    EXPECT_TRUE(f.pBar->SetButtonCtrl(index, ctrl));
    EXPECT_EQ(ctrl, f.pBar->GetButtonPtr(index)->CtrlGet());
    EXPECT_FALSE(f.pBar->SetButtonCtrl(99, ctrl));
    // Replacing the control destroys and deletes the old one (not self-deleting).
    f.pBar->GetButtonPtr(index)->CtrlSet(NULL, false);
    // The refused control never passed to the button, so the test still owns it and has to destroy
    // the window and delete the object itself.
    wrongId->DestroyWindow();
    delete wrongId;
}

} // namespace
