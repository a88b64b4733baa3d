// What a tab change does beyond rebuilding the groups: the new commands'
// states at once and under the bar's update lock, the fades of the two
// tabs; a tab click under key tips or from the keyboard; the page taking
// its own accelerator synchronisation; the layout of a bar whose parent is
// no frame; system and theme changes; what the ribbon keeps of a menu bar
// (no menu rebuild, no borders, MDI document button among the right-side
// buttons) and of its site.
#include "RibbonBarFixture.h"
#include <vector>

#include "paint/PaintManager.h"
#include "ribbon/ExtRibbonPopupMenuWnd.h"
#include "toolbars/ExtBarMdiButtons.h"

namespace
{
// Disables command 201 and notes whether the bar held its update lock
// while asking.
class CUpdatingFrame : public CFrameWnd
{
public:
    // The bar whose lock is looked at. The frame exists before the bar is made, so a test sets
    // this later; while it is null, requests are counted but noted as unlocked.
    CExtToolControlBar* m_pBar = nullptr;
    // Requests for command 201 since a test last set this to zero.
    int m_nAsked = 0;
    // Holds the answer for the latest request only, as each one overwrites it.
    bool m_bLockedWhenAsked = false;

protected:
    // Reached through the message map when the bar asks for the state of command 201. Disabling
    // the command here gives the test a visible result on the button, besides the count.
    afx_msg void OnUpdateZoomIn(CCmdUI* pCmdUI)
    {
        ++m_nAsked;
        m_bLockedWhenAsked = m_pBar != nullptr && m_pBar->IsUpdateLocked();
        pCmdUI->Enable(FALSE);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CUpdatingFrame, CFrameWnd)
    ON_UPDATE_COMMAND_UI(201, OnUpdateZoomIn)
END_MESSAGE_MAP()

class CCountingBar : public CExtRibbonBar
{
public:
    int m_nResets = 0;
    // Counts the call and then does the real work, so the bar under test still lays itself out
    // normally.
    void ResetGroupSizes() override
    {
        ++m_nResets;
        CExtRibbonBar::ResetGroupSizes();
    }
};

// Hands out the same animation parameters whatever is asked about, so whether a tab fades depends
// on the bar's own decision and not on the theme.
class CFadingTheme : public CExtPaintManager
{
public:
    const CExtAnimationParameters* GetAnimationParameters(int, CObject*, LPARAM, LPARAM) const override
    {
        // Static, because the caller receives a pointer that must stay valid after the return.
        static const CExtAnimationParameters five(5, 40);
        return &five;
    }
};

// Replaces the frame and the bar through the hooks that SetUp calls. The casts in Frame() and
// Bar() are valid only because these hooks make exactly those classes.
class RibbonBarStateTest : public RibbonStructureTest
{
protected:
    CFrameWnd* MakeFrame() override { return new CUpdatingFrame; }
    CExtRibbonBar* MakeBar() override { return new CCountingBar; }
    CUpdatingFrame* Frame() { return static_cast<CUpdatingFrame*>(m_pFrame); }
    CCountingBar* Bar() { return static_cast<CCountingBar*>(m_pBar); }
};
} // namespace

TEST_F(RibbonBarStateTest, TabChangeUpdatesTheNewCommandStatesAtOnceUnderTheUpdateLock)
{
    Frame()->m_pBar = m_pBar;
    ASSERT_TRUE(m_pBar->SetButtons(m_tree.root.get()));
    // Requests made while the buttons were being built do not count; from here on only the tab
    // change can raise the number.
    Frame()->m_nAsked = 0;
    ASSERT_TRUE(m_pBar->SelectTabPage(1));
    CExtBarButton* zoomIn = m_pBar->GetGroupButton(0)->ChildButtonGetAt(0);
    ASSERT_EQ(201u, zoomIn->GetCmdID());
    // No messages are pumped between SelectTabPage and this check, so the request must have come
    // from inside that call.
    EXPECT_GT(Frame()->m_nAsked, 0) << "asked without waiting for the idle time";
    EXPECT_TRUE(Frame()->m_bLockedWhenAsked);
    EXPECT_TRUE(zoomIn->IsDisabled());
    // The lock covers only the change itself and is released by the time SelectTabPage returns.
    EXPECT_FALSE(m_pBar->IsUpdateLocked());
}

TEST_F(RibbonBarStateTest, AnimatedTabChangeFadesBothTabsButNotOneTheKeyboardLeaves)
{
    // Installed before the buttons are built, and replaced at the end so that later tests do not
    // run with fades.
    g_PaintManagerHolder.InstallPaintManager(new CFadingTheme);
    ASSERT_TRUE(m_pBar->SetButtons(m_tree.root.get()));
    m_pBar->RecalcButtonPositions();
    CExtBarButton* home = m_pBar->GetTabPageButton(0);
    CExtBarButton* view = m_pBar->GetTabPageButton(1);
    struct Case
    {
        bool animate;
        bool keyboardOnView; // the keyboard moved onto the new tab
        // Expected timers after going from Home to View. With animation on and the keyboard
        // already on View, the last case expects no fade on Home but still one on View.
        bool homeFades, viewFades;
    } cases[] = {{false, false, false, false}, {true, false, true, true}, {true, true, false, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.animate << c.keyboardOnView);
        ASSERT_TRUE(m_pBar->SelectTabPage(0));
        for (CExtBarButton* tab : {home, view})
        {
            // Going back to Home or the previous case may have left a fade running. Clearing
            // timers and frames means that a timer found below was started by this change.
            m_pBar->StopClientAnimation(tab);
            tab->ResetFrames();
        }
        if (c.keyboardOnView)
        {
            // Stands in for the user having moved to View with the keys before the page changes.
            m_pBar->SetTrackingMode(true);
            m_pBar->SetTrackingIndex(m_pBar->FindButtonIndex(view));
        }
        ASSERT_TRUE(m_pBar->SelectTabPage(1, c.animate));
        // A running fade shows as a client timer for the button; zero means there is none.
        EXPECT_EQ(c.homeFades, m_pBar->GetClientTimer(home) != 0);
        EXPECT_EQ(c.viewFades, m_pBar->GetClientTimer(view) != 0);
        EXPECT_FALSE(home->IsAnimationLocked());
        EXPECT_FALSE(view->IsAnimationLocked());
        // Leaves keyboard mode, so that the next case starts without a tracked button.
        m_pBar->ExitTrackingMode(false);
    }
    for (CExtBarButton* tab : {home, view})
        m_pBar->StopClientAnimation(tab);
    g_PaintManagerHolder.InstallPaintManager(new CExtPaintManager);
}

// The click on the selected tab is handled in both rounds. Without key tips it resets the group
// sizes once; with them it must not reset them at all.
TEST_F(RibbonBarStateTest, ClickOnTheSelectedTabKeepsTheLayoutWhileKeyTipsShow)
{
    ASSERT_TRUE(m_pBar->SetButtons(m_tree.root.get()));
    for (bool keyTips : {false, true})
    {
        m_pBar->SetKeyTipMode(keyTips);
        // Cleared after the key tip mode is set, so a reset caused by that switch is not taken for
        // one caused by the click.
        Bar()->m_nResets = 0;
        EXPECT_TRUE(m_pBar->GetTabPageButton(0)->OnDeliverCmd());
        EXPECT_EQ(keyTips ? 0 : 1, Bar()->m_nResets) << keyTips;
    }
    m_pBar->SetKeyTipMode(false);
}

TEST_F(RibbonBarStateTest, ClickOnAMinimisedTabOpensItsPopupUnlessTheKeyboardTracksAButton)
{
    ASSERT_TRUE(m_pBar->SetButtons(m_tree.root.get()));
    m_pBar->RecalcButtonPositions();
    m_pBar->SetRibbonExpanded(false, true);
    // The same click is made twice on a minimised ribbon: first with the keyboard tracking the
    // tab, where no popup may open, then without, where it must. The page is selected both times.
    for (bool keyboard : {true, false})
    {
        CExtBarButton* view = m_pBar->GetTabPageButton(1);
        if (keyboard)
        {
            m_pBar->SetTrackingMode(true);
            m_pBar->SetTrackingIndex(m_pBar->FindButtonIndex(view));
        }
        EXPECT_TRUE(view->OnDeliverCmd());
        EXPECT_EQ(1, m_pBar->GetSelectedTabPageIndex());
        CExtRibbonPopupMenuWnd* popup = m_pBar->GetMinimizedPagePopup();
        // A missing popup object and one without a window both count as closed, so the whole
        // condition is compared with the expected state.
        EXPECT_EQ(!keyboard, popup != nullptr && popup->GetSafeHwnd() != NULL) << keyboard;
        EXPECT_FALSE(m_pBar->IsRibbonExpanded());
        // The popup is closed and its pending messages are run before the next round, which would
        // otherwise start with leftovers of this one.
        m_pBar->ClosePopups();
        PumpPending();
        m_pBar->ExitTrackingMode(false);
        // Back to Home, so that the next click on View is a change of page again.
        ASSERT_TRUE(m_pBar->SelectTabPage(0));
    }
}

// The frame may host a site of its own: the page's synchronisation leaves
// the frame's table alone and still applies the page's keys to the texts.
TEST_F(RibbonStructureTest, PageSynchronisesItsAcceleratorsOnItsOwnWindow)
{
    // A table of the frame's own with Ctrl+P for command 101, the kind of table the
    // synchronisation must not replace.
    ACCEL key = {FVIRTKEY | FCONTROL, 'P', 101};
    HACCEL own = ::CreateAcceleratorTable(&key, 1);
    m_pFrame->m_hAccelTable = own;
    CExtCmdItem* paste = g_CmdManagerHolder->GetCommand(kProfile, 101);
    ASSERT_NE(nullptr, paste);
    // Written by hand so that the synchronisation has something to clear; an empty text afterwards
    // shows that it ran.
    paste->m_sAccelText = _T("Ctrl+P");
    ASSERT_TRUE(m_pBar->SetButtons(m_tree.root.get()));
    // The page names itself as the window for its accelerators, which is why the frame's table
    // stays untouched.
    EXPECT_EQ(m_pBar, m_pBar->GetAccelFrame());
    PumpPending();
    EXPECT_TRUE(paste->m_sAccelText.IsEmpty()) << "the ribbon's variant has no keys";
    EXPECT_EQ(own, m_pFrame->m_hAccelTable);
    // The frame lives on until TearDown, so it must let go of the handle before the table is
    // destroyed.
    m_pFrame->m_hAccelTable = NULL;
    ::DestroyAcceleratorTable(own);
}

TEST(RibbonBarOutsideAFrame, LayoutChangeRepositionsTheBarInItsParent)
{
    ExtToolkitStartUp();
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), _T("host"), WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                CRect(40, 40, 840, 440), NULL, 0));
    // Declared outside the bar because the bar does not own the tree it shows; the tree must last
    // until the parent's destruction has removed the bar.
    RibbonFixtureTree tree;
    CExtRibbonBar* bar = new CExtRibbonBar;
    bar->m_bAutoDelete = TRUE;
    ASSERT_TRUE(bar->Create(NULL, &parent, AFX_IDW_TOOLBAR, WS_CHILD | WS_VISIBLE | CBRS_TOP));
    ASSERT_TRUE(bar->SetButtons(tree.root.get()));
    // A plain window does not arrange control bars by itself as a frame does, so the test asks for
    // the first layout. The id range 0 to 0xFFFF takes in the bar.
    parent.RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST);
    CRect expanded;
    bar->GetWindowRect(&expanded);
    ASSERT_GT(expanded.Height(), 0);
    // There is no second RepositionBars call in the test, so the smaller height measured below has
    // to come from the bar arranging itself.
    bar->SetRibbonExpanded(false, true);
    CRect minimised;
    bar->GetWindowRect(&minimised);
    EXPECT_LT(minimised.Height(), expanded.Height());
    parent.DestroyWindow(); // the bar deletes itself
    PumpPending();
}

namespace
{
// Notes the system changes that reach the tree.
class CNotedRoot : public CExtRibbonNode
{
public:
    // Message ids in the order they arrived, so a test can check the number of notices as well as
    // their kind.
    std::vector<UINT> m_heard;
    // Like the other three overrides, notes the change first and then passes it to the base class,
    // which keeps the node's normal handling.
    void OnSysColorChange(CExtPaintManager* pm) override
    {
        m_heard.push_back(WM_SYSCOLORCHANGE);
        CExtRibbonNode::OnSysColorChange(pm);
    }
    void OnSettingChange(CExtPaintManager* pm, UINT flags, LPCTSTR section) override
    {
        m_heard.push_back(WM_SETTINGCHANGE);
        CExtRibbonNode::OnSettingChange(pm, flags, section);
    }
    void OnDisplayChange(CExtPaintManager* pm, INT bitsPerPixel, INT width, INT height) override
    {
        m_heard.push_back(WM_DISPLAYCHANGE);
        CExtRibbonNode::OnDisplayChange(pm, bitsPerPixel, width, height);
    }
    void OnThemeChanged(CExtPaintManager* pm, WPARAM wParam, LPARAM lParam) override
    {
        m_heard.push_back(WM_THEMECHANGED);
        CExtRibbonNode::OnThemeChanged(pm, wParam, lParam);
    }
};
} // namespace

TEST_F(RibbonStructureTest, SystemChangesAndANewThemeReachTheNodeTree)
{
    CNotedRoot root;
    root.InsertNode(NULL, new CExtRibbonNodeTabPageCollection);
    ASSERT_TRUE(m_pBar->SetButtons(&root));
    for (UINT message : {WM_SYSCOLORCHANGE, WM_SETTINGCHANGE, WM_DISPLAYCHANGE, WM_THEMECHANGED})
    {
        root.m_heard.clear();
        // A display change carries the colour depth in wParam and the width and height in lParam,
        // so it gets real values, 32 bits at 1280 x 1024. The others are sent with zeros.
        m_pBar->SendMessage(message, message == WM_DISPLAYCHANGE ? 32 : 0,
                            message == WM_DISPLAYCHANGE ? MAKELPARAM(1280, 1024) : 0);
        // Comparing with a one-element list also fails if a message is heard twice or sets off a
        // second kind of notice.
        EXPECT_EQ(std::vector<UINT>{message}, root.m_heard) << message;
    }
    // A theme change counts as a colour change for the tree and resets the
    // layout (told once for each of the page's two bridges).
    root.m_heard.clear();
    m_pBar->RecalcButtonPositions();
    // The flag must be clear beforehand, or finding it set after the theme change would prove
    // nothing.
    ASSERT_EQ(0u, m_pBar->GetLayoutFlags() & CExtRibbonPage::layoutResetPending);
    g_PaintManagerHolder.InstallPaintManager(new CExtPaintManager);
    ASSERT_FALSE(root.m_heard.empty());
    // Builds a list as long as what was heard, filled with the colour change: two notices are
    // compared with two entries. Any other message among them fails the test.
    EXPECT_EQ(std::vector<UINT>(root.m_heard.size(), WM_SYSCOLORCHANGE), root.m_heard);
    EXPECT_NE(0u, m_pBar->GetLayoutFlags() & CExtRibbonPage::layoutResetPending);
    // The root is a local variable and is gone before TearDown destroys the bar, so the bar has to
    // drop it here.
    m_pBar->SetButtons(NULL);
}

TEST_F(RibbonStructureTest, PageIsTheSiteOfItsOwnButtonsAndNoMenuRebuildReplacesThem)
{
    ASSERT_TRUE(m_pBar->SetButtons(m_tree.root.get()));
    const int count = m_pBar->GetButtonsCount();
    // What a frame menu change or the site's state loading asks of a menu bar.
    EXPECT_TRUE(m_pBar->UpdateMenuBar(true));
    EXPECT_EQ(count, m_pBar->GetButtonsCount());
    EXPECT_EQ(m_tree.root.get(), m_pBar->GetRibbonRoot());

    CExtCustomizeSite* site = nullptr;
    // The answer comes back through the pointer in wParam, and the result 1 says that the bar
    // replied.
    EXPECT_EQ(1, m_pBar->SendMessage(CExtCustomizeSite::g_nMsgQueryCustomizeSite, (WPARAM)&site));
    // The cast converts to the site base class first, because that base may lie at a different
    // address from the bar itself.
    EXPECT_EQ(static_cast<CExtCustomizeSite*>(m_pBar), site);
    // The site's refresh of a command's buttons finds them in the page.
    EXPECT_EQ(1, m_pBar->UpdateCmdButtons(101, true));
    EXPECT_EQ(0, m_pBar->UpdateCmdButtons(201)) << "the View page is not shown";
}

TEST_F(RibbonStructureTest, BarHasNoBordersAndForgetsItsCaptionPlacesWhenDestroyed)
{
    CExtRibbonBar bar; // not auto-deleted: its fields stay readable
    // The fixture's bar already uses AFX_IDW_TOOLBAR in this frame, so the second bar takes the
    // next id.
    ASSERT_TRUE(bar.Create(NULL, m_pFrame, AFX_IDW_TOOLBAR + 1, WS_CHILD | WS_VISIBLE | CBRS_TOP));
    ASSERT_TRUE(bar.SetButtons(m_tree.root.get()));
    // Neither borders nor a gripper, whatever the theme gives a tool bar.
    bar.SetBarStyle(bar.GetBarStyle() & ~CBRS_BORDER_ANY);
    CRect inside(0, 0, 400, 100);
    // The rectangle is changed in place; coming back as the full 400 x 100 means nothing was taken
    // off for borders or a gripper.
    bar.CalcInsideRectEx(inside, true);
    EXPECT_EQ(CRect(0, 0, 400, 100), inside);
    CRect window, client;
    bar.GetWindowRect(&window);
    bar.GetClientRect(&client);
    // Equal sizes show that the window has no non-client area either.
    EXPECT_EQ(window.Size(), client.Size());
    // Any target other than -1 would do; it is set so that its clearing on destruction can be
    // seen.
    bar.SetContextMenuTarget(2);
    bar.DestroyWindow();
    EXPECT_EQ(-1, bar.GetContextMenuTarget());
    EXPECT_TRUE(bar.GetCaptionTextRect().IsRectEmpty());
    EXPECT_TRUE(bar.GetCaptionQuickAccessRect().IsRectEmpty());
    EXPECT_EQ(nullptr, bar.GetNcFrameImpl());
}

TEST_F(RibbonStructureTest, MouseMovesInKeyboardModeLeaveTheTrackedButton)
{
    ASSERT_TRUE(m_pBar->SetButtons(m_tree.root.get()));
    m_pBar->RecalcButtonPositions();
    const int home = m_pBar->FindButtonIndex(m_pBar->GetTabPageButton(0));
    m_pBar->SetTrackingMode(true);
    m_pBar->SetTrackingIndex(home);
    // Tries a tab and a button inside a group. The tracked Home tab must keep its index, and
    // neither of the two may become hovered.
    for (CExtBarButton* over : {m_pBar->GetTabPageButton(1), m_pBar->GetGroupButton(0)->ChildButtonGetAt(0)})
    {
        // Button rectangles are in the bar's client coordinates, which is also what WM_MOUSEMOVE
        // expects.
        const CPoint at = over->Rect().CenterPoint();
        m_pBar->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(at.x, at.y));
        PumpPending();
        EXPECT_TRUE(m_pBar->IsTrackingMode());
        EXPECT_EQ(home, m_pBar->GetTrackingIndex());
        EXPECT_FALSE(over->IsHover());
    }
    m_pBar->ExitTrackingMode(false);
}

TEST_F(RibbonStructureTest, PageInAPopupMovesBetweenItsButtonsByKey)
{
    CExtRibbonPage page;
    page.SetPopupHost(m_pBar->GetSafeHwnd(), m_pBar->GetSafeHwnd(), false);
    CExtRibbonNode* root = new CExtRibbonNode; // the page owns it
    CExtRibbonNodeGroup* group = new CExtRibbonNodeGroup(0, NULL, 0, _T("Clipboard"));
    root->InsertNode(NULL, group);
    group->InsertNode(NULL, new CExtRibbonNode(101, 101, NULL, 0, _T("Paste")));
    group->InsertNode(NULL, new CExtRibbonNode(102, 102, NULL, 0, _T("Cut")));
    ASSERT_TRUE(page.SetButtons(root));
    // Starting from -1, no current button, Tab goes to the first command, 101, and not to the
    // group that contains it.
    const int first = page.NavigateByKey(VK_TAB, -1);
    ASSERT_GE(first, 0);
    EXPECT_EQ(101u, page.GetButtonPtr(first)->GetCmdID());
}

namespace
{
class RibbonMdiTest : public RibbonStructureTest
{
protected:
    // An MDI frame is also a CFrameWnd, so the rest of the fixture works with it unchanged.
    CFrameWnd* MakeFrame() override { return new CMDIFrameWnd; }
};
} // namespace

// The ribbon takes no document or right-hand MDI buttons of a menu bar; a
// document button of its own among the right-side buttons follows the child.
TEST_F(RibbonMdiTest, DocumentButtonAmongTheRightButtonsShowsWhileAChildIsMaximised)
{
    ASSERT_TRUE(m_pBar->SetButtons(m_tree.root.get()));
    CExtRibbonNode* node = new CExtRibbonNode(402, 402, NULL, 0, _T("Document"));
    // The node joins the right-side collection before its button is inserted, and the button then
    // appears in the matching list, at index 1 behind 401.
    m_tree.right->InsertNode(NULL, node);
    CExtBarMdiDocButton* doc = new CExtBarMdiDocButton(m_pBar, 402);
    doc->SetCmdNode(node);
    ASSERT_TRUE(m_pBar->InsertSpecButton(-1, doc, false));
    ASSERT_EQ((CExtBarButton*)doc, m_pBar->GetRightButton(1));
    // Taken with the document button already inserted. From here on only its visibility may
    // change, so the count has to hold in every round.
    const int count = m_pBar->GetButtonsCount();

    CMDIFrameWnd* frame = static_cast<CMDIFrameWnd*>(m_pFrame);
    CMDIChildWnd* child = new CMDIChildWnd;
    ASSERT_TRUE(
        child->Create(NULL, _T("doc"), WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CRect(0, 0, 200, 150), frame));
    child->MDIActivate();
    // Covers both directions and ends maximised, the state in which the button's child window is
    // checked after the loop.
    for (bool maximised : {true, false, true})
    {
        ::SendMessage(frame->m_hWndMDIClient, maximised ? WM_MDIMAXIMIZE : WM_MDIRESTORE, (WPARAM)child->m_hWnd, 0);
        PumpPending();
        m_pBar->SyncMdiButtons(false);
        EXPECT_EQ(maximised, doc->IsVisible()) << maximised;
        EXPECT_EQ(count, m_pBar->GetButtonsCount()) << maximised;
        // Asks for a menu rebuild in each state, because neither a maximised nor a restored child
        // may make it add or remove buttons.
        EXPECT_TRUE(m_pBar->UpdateMenuBar(true));
        EXPECT_EQ(count, m_pBar->GetButtonsCount()) << maximised;
    }
    EXPECT_EQ(child->m_hWnd, doc->GetChildWindow());
}
