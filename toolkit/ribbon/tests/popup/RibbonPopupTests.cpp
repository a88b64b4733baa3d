// The ribbon's popups under Wine: the minimised ribbon's tab page popup and
// the rules that close it (Escape, its tab again, a click or wheel
// elsewhere; sent with SendInput, which the hook spy sees), a collapsed
// group's popup, a command closing the whole chain, and an owner that is gone.
#include <afxext.h>
#include <afxpriv.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "../../../../platform/win/tests/test_util.h"
#include "../../../menus/tests/MenuInput.h"
#include "../node/RibbonFrameUtil.h"
#include "../node/RibbonTestUtil.h"
#include "ExtCmdManager.h"
#include "ToolkitLifetime.h"
#include "paint/PaintManager.h"
#include "ribbon/ExtRibbonButtons.h"
#include "ribbon/ExtRibbonPage.h"
#include "ribbon/ExtRibbonPopupMenuWnd.h"
#include "PopupMenuSite.h"

std::vector<std::pair<DWORD_PTR, UINT>> g_helpRequests;

namespace
{
const LPCTSTR kProfile = _T("RibbonPopup");
const int kTabLine = 24;

// Records the commands that reach it and enables the fixture's commands.
class CRecordingFrame : public CFrameWnd
{
public:
    std::vector<UINT> commands;

protected:
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override
    {
        if (nID < 101 || nID > 401)
            return CFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
        if (nCode == (int)CN_UPDATE_COMMAND_UI && pExtra != NULL)
            ((CCmdUI*)pExtra)->Enable(TRUE);
        else if (nCode == CN_COMMAND && pHandlerInfo == NULL)
            commands.push_back(nID);
        return TRUE;
    }
};

// The bar with a tab line of its own height and, when asked, a caption band
// above it.
class CTestRibbonBar : public CExtRibbonBar
{
public:
    int m_nBand = 0;
    int GetTabLineHeight() const override { return kTabLine; }
    int GetCaptionBandHeight(int* border = NULL) const override
    {
        if (m_nBand == 0)
            return CExtRibbonBar::GetCaptionBandHeight(border);
        if (border != NULL)
            *border = 0;
        return m_nBand;
    }
};

bool Open(CExtRibbonPopupMenuWnd* popup)
{
    return popup != nullptr && popup->HasWindow() && popup->IsWindowVisible();
}

// Pumps until the condition holds, at most five seconds.
bool PumpUntil(const std::function<bool()>& done)
{
    const DWORD start = ::GetTickCount();
    while (!done() && ::GetTickCount() - start < 5000)
    {
        PumpPending();
        ::MsgWaitForMultipleObjects(0, NULL, FALSE, 10, QS_ALLINPUT);
    }
    return done();
}

// A popup takes keys once its opening has ticked, even without animation.
bool PumpUntilAtRest()
{
    return PumpUntil([] { return g_PopupMenuSite.GetAnimatingMenu() == NULL; });
}

CPoint ScreenCenter(CWnd* wnd, const CRect& rc)
{
    CRect screen(rc);
    wnd->ClientToScreen(&screen);
    return screen.CenterPoint();
}

class RibbonPopupTest : public RibbonFrameTest<CRecordingFrame, CTestRibbonBar>
{
protected:
    void SetUp() override
    {
        ExtToolkitStartUp();
        m_pFrame = new CRecordingFrame;
        m_pBar = new CTestRibbonBar;
        ASSERT_NO_FATAL_FAILURE(DockRibbonInFrame(m_pFrame, m_pBar, kProfile, CRect(40, 40, 840, 540)));
        m_pBar->SetOwner(m_pFrame);
        ASSERT_NO_FATAL_FAILURE(ShowRibbonTree(m_pFrame, m_pBar, m_tree.root.get(), true));
        PumpFor(50);
    }
    void TearDown() override
    {
        if (m_pFrame != nullptr && m_pFrame->m_hWnd != NULL)
            m_pFrame->DestroyWindow();
        PumpFor(20);
        g_CmdManagerHolder->RemoveProfile(kProfile, true);
    }

    // Minimises the ribbon and opens the first tab page in its popup.
    CExtRibbonPopupMenuWnd* OpenPagePopup()
    {
        m_pBar->SetRibbonExpanded(false, true);
        EXPECT_TRUE(m_pBar->ShowMinimizedPagePopup(m_pBar->GetTabPageButton(0)));
        EXPECT_TRUE(PumpUntilAtRest());
        return m_pBar->GetMinimizedPagePopup();
    }

    // Collapses the first group and opens its popup.
    CExtRibbonPopupMenuWnd* OpenGroupPopup()
    {
        CExtRibbonButtonGroup* group = DYNAMIC_DOWNCAST(CExtRibbonButtonGroup, m_pBar->GetGroupButton(0));
        EXPECT_NE(nullptr, group);
        if (group == nullptr)
            return nullptr;
        group->SetGroupCollapsed(true);
        EXPECT_TRUE(m_pBar->ShowGroupPopup(group));
        EXPECT_TRUE(PumpUntilAtRest());
        return m_pBar->GetGroupPopup();
    }

public:
    CPoint TabPoint(int i) { return ScreenCenter(m_pBar, m_pBar->GetTabPageButton(i)->Rect()); }
    // A point in the frame's client area, below anything the popups cover.
    CPoint Elsewhere()
    {
        CRect rc;
        m_pFrame->GetWindowRect(&rc);
        return CPoint(rc.CenterPoint().x, rc.bottom - 30);
    }
};

TEST_F(RibbonPopupTest, MinimisedRibbonShowsTheTabPageInAPopupBelowTheTabLine)
{
    CExtRibbonPopupMenuWnd* popup = OpenPagePopup();
    ASSERT_TRUE(Open(popup));
    CExtRibbonPage& page = popup->GetRibbonPage();
    EXPECT_TRUE(page.IsShowingMinimizedPage());
    EXPECT_EQ(m_pBar, page.GetOwnerRibbonPage());
    // The page's groups, built from its own copy of the tab page.
    ASSERT_EQ(2, page.GetGroupButtonCount());
    EXPECT_STREQ(_T("Clipboard"), page.GetGroupButton(0)->GetCmdNode()->GetNodeName());
    EXPECT_NE(m_tree.pages->GetNodeAt(0), page.GetRibbonRoot());
    EXPECT_TRUE(page.GetGroupButton(0)->IsVisible());
    EXPECT_EQ(0, page.GetTabPageButtonCount());
    // Below the tab line, as wide as the bar; the tab stays tracked.
    CRect bar, rc;
    m_pBar->GetClientRect(&bar);
    m_pBar->ClientToScreen(&bar);
    popup->GetWindowRect(&rc);
    EXPECT_GE(rc.top, bar.top + kTabLine);
    EXPECT_GE(rc.Width(), bar.Width());
    EXPECT_EQ(m_pBar->FindButtonIndex(m_pBar->GetTabPageButton(0)), m_pBar->GetMenuTrackingButton());
    EXPECT_FALSE(m_pBar->IsRibbonExpanded());
    // Expanding the ribbon closes it; the object stays for the next time.
    m_pBar->SetRibbonExpanded(true, true);
    EXPECT_FALSE(popup->HasWindow());
    EXPECT_EQ(popup, m_pBar->GetMinimizedPagePopup());
    // An expanded ribbon opens no page popup.
    EXPECT_FALSE(m_pBar->ShowMinimizedPagePopup(m_pBar->GetTabPageButton(0)));
}

TEST_F(RibbonPopupTest, MinimisedPagePopupClosesOnInputElsewhere)
{
    struct Case
    {
        const char* name;
        std::function<void(RibbonPopupTest&, CExtRibbonPopupMenuWnd*)> input;
        bool staysOpen;
    };
    const Case cases[] = {
        {"Escape", [](RibbonPopupTest&, CExtRibbonPopupMenuWnd*) { TypeKeys({VK_ESCAPE}); }, false},
        {"its tab clicked again", [](RibbonPopupTest& t, CExtRibbonPopupMenuWnd*) { ClickAt(t.TabPoint(0)); }, false},
        {"a click elsewhere", [](RibbonPopupTest& t, CExtRibbonPopupMenuWnd*) { ClickAt(t.Elsewhere()); }, false},
        {"the wheel elsewhere",
         [](RibbonPopupTest& t, CExtRibbonPopupMenuWnd*)
         {
             MoveTo(t.Elsewhere());
             SendMouse(MOUSEEVENTF_WHEEL, (DWORD)-WHEEL_DELTA);
         },
         false},
        {"a click inside",
         [](RibbonPopupTest&, CExtRibbonPopupMenuWnd* popup)
         {
             CRect rc;
             popup->GetWindowRect(&rc);
             ClickAt(CPoint(rc.right - 6, rc.bottom - 6));
         },
         true},
        {"the wheel inside",
         [](RibbonPopupTest&, CExtRibbonPopupMenuWnd* popup)
         {
             CRect rc;
             popup->GetWindowRect(&rc);
             MoveTo(CPoint(rc.right - 6, rc.bottom - 6));
             SendMouse(MOUSEEVENTF_WHEEL, (DWORD)-WHEEL_DELTA);
         },
         true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CExtRibbonPopupMenuWnd* popup = OpenPagePopup();
        ASSERT_TRUE(Open(popup));
        c.input(*this, popup);
        if (c.staysOpen)
            PumpFor(50);
        else
            PumpUntil([popup] { return !Open(popup); });
        EXPECT_EQ(c.staysOpen, Open(popup));
        // Releasing the tab's button did not open the popup again.
        EXPECT_FALSE(m_pBar->IsRibbonExpanded());
        m_pBar->ClosePopups();
        PumpFor(20);
    }
}

TEST_F(RibbonPopupTest, ClickOnAMinimisedTabOpensItsPopup)
{
    m_pBar->SetRibbonExpanded(false, true);
    PumpFor(20);
    ClickAt(TabPoint(1));
    PumpFor(50);
    CExtRibbonPopupMenuWnd* popup = m_pBar->GetMinimizedPagePopup();
    ASSERT_TRUE(Open(popup));
    EXPECT_EQ(1, m_pBar->GetSelectedTabPageIndex());
    ASSERT_EQ(1, popup->GetRibbonPage().GetGroupButtonCount());
    EXPECT_STREQ(_T("Zoom"), popup->GetRibbonPage().GetGroupButton(0)->GetCmdNode()->GetNodeName());
    // The other tab moves the popup to its page; that tab again closes it.
    ClickAt(TabPoint(0));
    PumpFor(50);
    ASSERT_TRUE(Open(popup));
    EXPECT_EQ(0, m_pBar->GetSelectedTabPageIndex());
    EXPECT_EQ(2, popup->GetRibbonPage().GetGroupButtonCount());
    PumpFor(800); // not a double click
    ClickAt(TabPoint(0));
    PumpFor(50);
    EXPECT_FALSE(Open(popup));
}

TEST_F(RibbonPopupTest, CollapsedGroupOpensItsContentInAPopup)
{
    CExtRibbonButtonGroup* group = DYNAMIC_DOWNCAST(CExtRibbonButtonGroup, m_pBar->GetGroupButton(0));
    ASSERT_NE(nullptr, group);
    EXPECT_FALSE(group->IsAbleToTrackMenu());
    group->SetGroupCollapsed(true);
    EXPECT_TRUE(group->IsAbleToTrackMenu());
    ASSERT_TRUE(m_pBar->ShowGroupPopup(group));
    ASSERT_TRUE(PumpUntilAtRest());
    CExtRibbonPopupMenuWnd* popup = m_pBar->GetGroupPopup();
    ASSERT_TRUE(Open(popup));
    EXPECT_EQ((CExtBarButton*)group, popup->GetOpenerButton());
    EXPECT_NE(0, group->GetGroupState() & CExtRibbonButtonGroup::statePopupOpen);
    EXPECT_EQ(m_pBar->FindButtonIndex(group), m_pBar->GetMenuTrackingButton());
    CExtRibbonPage& page = popup->GetRibbonPage();
    EXPECT_TRUE(page.IsShowingCollapsedGroup());
    ASSERT_EQ(1, page.GetGroupButtonCount());
    CExtRibbonButtonGroup* shown = DYNAMIC_DOWNCAST(CExtRibbonButtonGroup, page.GetGroupButton(0));
    ASSERT_NE(nullptr, shown);
    EXPECT_FALSE(shown->IsGroupCollapsed());
    EXPECT_EQ(2, shown->ChildButtonGetCount());
    // Below the group's button.
    CRect rc, button = group->Rect();
    m_pBar->ClientToScreen(&button);
    popup->GetWindowRect(&rc);
    EXPECT_GE(rc.top, button.bottom);
    // Typing in it puts its page into keyboard mode; the popup stays.
    EXPECT_FALSE(page.IsTrackingMode());
    TypeKeys({VK_DOWN});
    PumpFor(20);
    EXPECT_TRUE(page.IsTrackingMode());
    ASSERT_TRUE(Open(popup));
    // Turning the wheel over the document closes it; the group forgets it
    // and the bar leaves the keyboard mode a group's key tip leaves it in.
    m_pBar->SetTrackingMode(true);
    MoveTo(Elsewhere());
    SendMouse(MOUSEEVENTF_WHEEL, (DWORD)WHEEL_DELTA);
    PumpFor(50);
    EXPECT_FALSE(Open(popup));
    EXPECT_EQ(0, group->GetGroupState() & CExtRibbonButtonGroup::statePopupOpen);
    EXPECT_EQ(-1, m_pBar->GetMenuTrackingButton());
    EXPECT_FALSE(m_pBar->IsTrackingMode());
}

TEST_F(RibbonPopupTest, ChoosingACommandClosesTheWholeChain)
{
    CExtRibbonPopupMenuWnd* pagePopup = OpenPagePopup();
    ASSERT_TRUE(Open(pagePopup));
    CExtRibbonPage& page = pagePopup->GetRibbonPage();
    CExtRibbonButtonGroup* clipboard = DYNAMIC_DOWNCAST(CExtRibbonButtonGroup, page.GetGroupButton(0));
    ASSERT_NE(nullptr, clipboard);
    clipboard->SetGroupCollapsed(true);
    ASSERT_TRUE(page.ShowGroupPopup(clipboard));
    ASSERT_TRUE(PumpUntilAtRest());
    CExtRibbonPopupMenuWnd* groupPopup = page.GetGroupPopup();
    ASSERT_TRUE(Open(groupPopup));
    ASSERT_TRUE(Open(pagePopup));
    EXPECT_EQ(m_pBar, groupPopup->GetRibbonPage().GetOwnerRibbonPage());
    // Paste, chosen in the inner popup, reaches the frame and closes both.
    CExtRibbonPage& inner = groupPopup->GetRibbonPage();
    CExtBarButton* paste = inner.GetButtonPtr(inner.CommandToIndex(101));
    ASSERT_NE(nullptr, paste);
    // Delivered as a click delivers it (the base theme measures these
    // text-only buttons 0 x 0, so there is nothing to click on).
    EXPECT_TRUE(paste->OnDeliverCmd());
    PumpFor(80);
    EXPECT_FALSE(Open(groupPopup));
    EXPECT_FALSE(Open(pagePopup));
    EXPECT_EQ(std::vector<UINT>({101u}), m_pFrame->commands);
    EXPECT_FALSE(m_pBar->IsRibbonExpanded());
}

TEST_F(RibbonPopupTest, EscapeInAGroupPopupOfThePagePopupClosesBoth)
{
    CExtRibbonPopupMenuWnd* pagePopup = OpenPagePopup();
    ASSERT_TRUE(Open(pagePopup));
    CExtRibbonPage& page = pagePopup->GetRibbonPage();
    ASSERT_TRUE(page.ShowGroupPopup(page.GetGroupButton(0)));
    ASSERT_TRUE(PumpUntilAtRest());
    ASSERT_TRUE(Open(page.GetGroupPopup()));
    // Closing the page popup takes its group popup with it.
    TypeKeys({VK_ESCAPE});
    PumpUntil([&] { return !Open(pagePopup); });
    EXPECT_FALSE(Open(page.GetGroupPopup()));
    EXPECT_FALSE(Open(pagePopup));
    EXPECT_FALSE(m_pBar->IsRibbonExpanded());
}

TEST_F(RibbonPopupTest, PopupWhoseOwnerIsGoneClosesWithoutTouchingIt)
{
    // A page of its own, whose window goes while its popup stays.
    RibbonFixtureTree tree;
    std::unique_ptr<CExtRibbonPage> owner(new CExtRibbonPage);
    ASSERT_TRUE(owner->Create(NULL, m_pFrame, 0xE890, 0x50002814));
    ASSERT_TRUE(owner->SetButtons(tree.root.get()));
    CExtRibbonButtonGroup* group = DYNAMIC_DOWNCAST(CExtRibbonButtonGroup, owner->GetGroupButton(0));
    ASSERT_NE(nullptr, group);
    const HWND hOwner = owner->GetSafeHwnd();
    CExtRibbonPopupMenuWnd popup(hOwner, group);
    popup.GetRibbonPage().SetPopupHost(hOwner, hOwner, false);
    CExtRibbonNode* root = new CExtRibbonNode;
    root->InsertNode(NULL, ExtRibbonCopyNode(group->GetCmdNode()));
    popup.GetRibbonPage().SetButtons(root);
    popup.m_sizeControl = CSize(200, 80);
    ASSERT_TRUE(popup.CreatePopupMenu(hOwner));
    CRect rc;
    m_pFrame->GetWindowRect(&rc);
    ASSERT_TRUE(popup.TrackPopupMenu(0x188100, rc.left + 20, rc.top + 120, &rc));
    ASSERT_TRUE(PumpUntilAtRest());
    ASSERT_TRUE(Open(&popup));
    EXPECT_NE(0, group->GetGroupState() & CExtRibbonButtonGroup::statePopupOpen);

    owner->DestroyWindow();
    PumpFor(20);
    EXPECT_EQ(nullptr, popup.GetOwnerPage());
    EXPECT_EQ(nullptr, popup.GetRibbonPage().GetOwnerRibbonPage());
    // Forwarded site operations run the page's own.
    EXPECT_FALSE(popup.GetRibbonPage().IsCustomizeMode());
    // A command in it and then Escape: the gone owner is never told.
    popup.GetRibbonPage().ClosePopupChain();
    TypeKeys({VK_ESCAPE});
    PumpUntil([&] { return !popup.HasWindow(); });
    EXPECT_FALSE(popup.HasWindow());
    EXPECT_NE(0, group->GetGroupState() & CExtRibbonButtonGroup::statePopupOpen);
}

TEST_F(RibbonPopupTest, BarDestroyedWithItsPopupsOpen)
{
    CExtRibbonButtonGroup* group = DYNAMIC_DOWNCAST(CExtRibbonButtonGroup, m_pBar->GetGroupButton(0));
    ASSERT_NE(nullptr, group);
    group->SetGroupCollapsed(true);
    ASSERT_TRUE(m_pBar->ShowGroupPopup(group));
    ASSERT_TRUE(PumpUntilAtRest());
    const HWND hPopup = m_pBar->GetGroupPopup()->GetSafeHwnd();
    ASSERT_TRUE(::IsWindow(hPopup));
    m_pFrame->DestroyWindow(); // deletes itself and the bar
    m_pFrame = nullptr;
    PumpFor(30);
    EXPECT_FALSE(::IsWindow(hPopup));
}

TEST_F(RibbonPopupTest, MenuClosedBroadcastClosesAGroupPopupNotInUse)
{
    CExtRibbonButtonGroup* group = DYNAMIC_DOWNCAST(CExtRibbonButtonGroup, m_pBar->GetGroupButton(0));
    ASSERT_NE(nullptr, group);
    ASSERT_TRUE(m_pBar->ShowGroupPopup(group));
    ASSERT_TRUE(PumpUntilAtRest());
    CExtRibbonPopupMenuWnd* popup = m_pBar->GetGroupPopup();
    ASSERT_TRUE(Open(popup));
    // While a popup opens from inside it, another menu's closing leaves it.
    popup->EnterUse();
    CExtToolControlBar::BroadcastMenuClosed();
    EXPECT_TRUE(Open(popup));
    popup->LeaveUse();
    CExtToolControlBar::BroadcastMenuClosed();
    PumpFor(20);
    EXPECT_FALSE(Open(popup));
}

// From the keyboard the popup takes the keyboard on its first reachable
// button and the bar lets go of it; from the mouse the bar marks the group.
TEST_F(RibbonPopupTest, AGroupPopupOpenedFromTheKeyboardTracksItsFirstReachableButton)
{
    CExtRibbonButtonGroup* group = DYNAMIC_DOWNCAST(CExtRibbonButtonGroup, m_pBar->GetGroupButton(0));
    ASSERT_NE(nullptr, group);
    group->SetGroupCollapsed(true);
    m_pBar->SetTrackingMode(true);
    ASSERT_TRUE(m_pBar->ShowGroupPopup(group, true));
    ASSERT_TRUE(PumpUntilAtRest());
    CExtRibbonPopupMenuWnd* popup = m_pBar->GetGroupPopup();
    ASSERT_TRUE(Open(popup));
    EXPECT_FALSE(m_pBar->IsTrackingMode());
    EXPECT_EQ(-1, m_pBar->GetMenuTrackingButton());
    CExtRibbonPage& page = popup->GetRibbonPage();
    EXPECT_TRUE(page.IsTrackingMode());
    const int tracked = page.GetTrackingIndex();
    ASSERT_TRUE(CExtRibbonPage::IsKeyboardReachable(page.GetButtonPtr(tracked)));
    for (int i = 0; i < tracked; i++)
        EXPECT_FALSE(CExtRibbonPage::IsKeyboardReachable(page.GetButtonPtr(i))) << i;
    CExtPopupMenuWnd::CancelMenuTracking();
    m_pBar->ClosePopups();
    PumpFor(20);
    EXPECT_FALSE(Open(popup));
}

// A tip for a button in a group popup opens below the whole popup, as a
// tip of the bar's groups opens below the whole ribbon.
TEST_F(RibbonPopupTest, ATipInAGroupPopupOpensBelowThePopup)
{
    CExtRibbonPopupMenuWnd* popup = OpenGroupPopup();
    ASSERT_TRUE(Open(popup));
    CExtRibbonPage& page = popup->GetRibbonPage();
    ASSERT_TRUE(page.IsPopupHosted());
    CExtBarButton* shown = page.GetGroupButton(0);
    ASSERT_NE(nullptr, shown);
    ASSERT_LT(0, shown->ChildButtonGetCount());
    CRect client;
    page.GetClientRect(&client);
    page.ClientToScreen(&client);
    CExtCustomizeCmdScreenTip tip;
    CRect exclude(client.left + 10, client.top + 20, client.left + 40, client.top + 30);
    page.PrepareScreenTip(shown->ChildButtonGetAt(0), tip, exclude);
    EXPECT_EQ(CRect(client.left + 10, client.top, client.left + 40, client.bottom), exclude);
    CExtPopupMenuWnd::CancelMenuTracking();
    m_pBar->ClosePopups();
    PumpFor(20);
}

// A menu fades out for the bar, but not for a page shown in a popup: that
// page goes with its popup.
TEST_F(RibbonPopupTest, AMenuOfAPageInAPopupClosesWithoutFading)
{
    if (!g_PaintManagerHolder.m_bLayeredWindowsAvailable)
        GTEST_SKIP() << "no layered windows";
    CExtRibbonPopupMenuWnd* popup = OpenGroupPopup();
    ASSERT_TRUE(Open(popup));
    CExtPopupMenuWnd menu;
    menu.m_dwTrackFlags = CExtPopupMenuWnd::kTrackFadeOutChain;
    menu.m_hWndNotify = m_pBar->GetSafeHwnd();
    EXPECT_TRUE(menu.IsFadeOutEnabled());
    menu.m_hWndNotify = popup->GetRibbonPage().GetSafeHwnd();
    EXPECT_FALSE(menu.IsFadeOutEnabled());
    CExtPopupMenuWnd::CancelMenuTracking();
    m_pBar->ClosePopups();
    PumpFor(20);
}

// A collapsed group that hosts a control asks the control to open its own
// drop-down, with 1 from the keyboard, and opens no popup of its own.
TEST_F(RibbonPopupTest, AGroupHostingAControlLetsTheControlDropDown)
{
    struct CRecorder : CWnd
    {
        std::vector<std::pair<WPARAM, LPARAM>> asked;
        LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
        {
            if (message == CExtToolControlBar::g_nMsgContinueTrackMenu && message != 0)
                asked.push_back({wParam, lParam});
            return CWnd::WindowProc(message, wParam, lParam);
        }
    };
    // The button destroys and deletes the control it hosts when it lets it go.
    CRecorder* recorder = new CRecorder;
    ASSERT_TRUE(recorder->CreateEx(0, _T("STATIC"), _T(""), WS_CHILD, CRect(0, 0, 10, 10), m_pFrame, 0xE8A0));
    CExtRibbonButtonGroup* group = DYNAMIC_DOWNCAST(CExtRibbonButtonGroup, m_pBar->GetGroupButton(0));
    ASSERT_NE(nullptr, group);
    group->SetGroupCollapsed(true);
    group->CtrlSet(recorder, false);
    EXPECT_EQ(-1, group->OnTrackPopup(CPoint(0, 0), true, false));
    const std::vector<std::pair<WPARAM, LPARAM>> asked = recorder->asked;
    group->CtrlSet(NULL, false);
    PumpFor(20);
    ASSERT_EQ(1u, asked.size());
    EXPECT_EQ((WPARAM)(CExtBarButton*)group, asked[0].first);
    EXPECT_EQ(1, asked[0].second);
    EXPECT_FALSE(Open(m_pBar->GetGroupPopup()));
}

// A closed menu leaves no button of the ribbon lit.
TEST_F(RibbonPopupTest, MenuClosedNotificationClearsTheHoveredButton)
{
    CExtBarButton* tab = m_pBar->GetTabPageButton(1);
    ASSERT_NE(nullptr, tab);
    const CPoint centre = tab->Rect().CenterPoint();
    m_pBar->UpdateHover(centre.x, centre.y, false);
    ASSERT_EQ(m_pBar->FindButtonIndex(tab), m_pBar->GetHoverButton());
    ASSERT_TRUE(tab->IsHover());
    m_pBar->SendMessage(CExtPopupMenuWnd::g_nMsgNotifyMenuClosed, 0, 0);
    EXPECT_EQ(-1, m_pBar->GetHoverButton());
    EXPECT_FALSE(tab->IsHover());
}

// A group lit by the pointer stays lit while the pointer moves on to one of its buttons.
TEST_F(RibbonPopupTest, AGroupStaysLitWhileOneOfItsButtonsIsHovered)
{
    CExtBarButton* group = m_pBar->GetGroupButton(0);
    ASSERT_NE(nullptr, group);
    ASSERT_GT(group->ChildButtonGetCount(), 0);
    CExtBarButton* child = group->ChildButtonGetAt(0);
    const CPoint caption(group->Rect().CenterPoint().x, group->Rect().bottom - 3);
    m_pBar->UpdateHover(caption.x, caption.y, false);
    ASSERT_EQ(m_pBar->FindButtonIndex(group), m_pBar->GetHoverButton());
    ASSERT_TRUE(group->IsHover());
    const CPoint inChild = child->Rect().CenterPoint();
    m_pBar->UpdateHover(inChild.x, inChild.y, false);
    EXPECT_EQ(m_pBar->FindButtonIndex(child), m_pBar->GetHoverButton());
    EXPECT_TRUE(child->IsHover());
    EXPECT_TRUE(group->IsHover());
    const CPoint onTab = m_pBar->GetTabPageButton(1)->Rect().CenterPoint();
    m_pBar->UpdateHover(onTab.x, onTab.y, false);
    EXPECT_FALSE(child->IsHover());
    EXPECT_FALSE(group->IsHover());
}

// The page popup hangs from the tab line's real bottom, below any caption
// band, as high as the groups of an expanded ribbon.
TEST_F(RibbonPopupTest, MinimisedPagePopupSitsBelowTheCaptionBandAndTabLine)
{
    for (int band : {0, 30})
    {
        SCOPED_TRACE(band);
        m_pBar->m_nBand = band;
        ASSERT_EQ(band, m_pBar->GetTabLineTop());
        CExtRibbonPopupMenuWnd* popup = OpenPagePopup();
        ASSERT_TRUE(Open(popup));
        CRect bar, rc;
        m_pBar->GetClientRect(&bar);
        m_pBar->ClientToScreen(&bar);
        popup->GetWindowRect(&rc);
        EXPECT_EQ(bar.top + band + kTabLine, rc.top);
        // As high as the theme's groups, though the minimised bar has none.
        EXPECT_GE(rc.Height(), g_PaintManagerHolder.GetPaintManager()->GetRibbonGroupHeight(NULL));
        m_pBar->SetRibbonExpanded(true, true);
        ASSERT_FALSE(popup->HasWindow());
    }
}
} // namespace
