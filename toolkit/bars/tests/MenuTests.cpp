// The bars' context menus: the panels menu's content, the frame's pre- and
// post-notifications, the right-click entry points of bars, dock bars and
// floating captions, and the Menu caption button's menu without a site.
#include "BarsFixture.h"

#include "ExtBarNcAreaButton.h"
#include "ExtCmdManager.h"
#include "PopupMenuWnd.h"

#include <algorithm>
#include <vector>

namespace
{

// A frame that records the bar-menu notifications and may answer the
// pre-notification itself.
class CMenuRecordingFrame : public CFrameWnd
{
public:
    struct Event
    {
        // Both values are copied while the message is handled, because the tests read them after
        // the menu has been filled further or deleted.
        WORD nType;
        UINT nMsgID;
        bool bPost;
        int nItems;
    };
    std::vector<Event> m_events;
    // When set, the pre-notification is answered with 1, which keeps the standard items out of the
    // menu. The post-notification is answered with 0 in either case.
    bool m_bHandlePre = false;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // The message id is a variable and may be 0 when it was never set. Zero is also WM_NULL,
        // so without the second test a plain WM_NULL would have its wParam read as event data.
        if (message == CExtControlBar::g_nMsgConstructPopupMenu && message != 0)
        {
            auto* p = (CExtControlBar::POPUP_MENU_EVENT_DATA*)wParam;
            m_events.push_back({p->m_nHelperNotificationType, p->m_nMsgID, p->m_bPostNotification,
                                p->m_pPopupMenuWnd->GetItemCount()});
            return m_bHandlePre && !p->m_bPostNotification ? 1 : 0;
        }
        return CFrameWnd::WindowProc(message, wParam, lParam);
    }
};

class MenuTest : public testing::Test
{
protected:
    void SetUp() override
    {
        pRec = new CMenuRecordingFrame;
        f.Create(CSize(640, 400), true, pRec);
        g_CmdManagerHolder->SetupProfile(_T("bars-menus"), f.pFrame->m_hWnd);
        pTools = f.AddBar(0xE800, 200);
        pMenuBar = f.AddBar(0xE810, 100, 40, true);
        pNameless = f.AddBar(0xE811, 100);
        // The empty title is what makes this bar nameless. The menu tests expect its id, 0xE811,
        // to be absent from the lists.
        pNameless->SetWindowText(_T(""));
        pPanel = f.AddPanel(0xE820, AFX_IDW_DOCKBAR_LEFT);
        f.pFrame->RecalcLayout();
        PumpPending();
    }
    void TearDown() override
    {
        // The profile is found by the frame's window handle, so the detach has to come before
        // Destroy takes that window away.
        g_CmdManagerHolder->DetachWndFromProfile(f.pFrame->m_hWnd, true);
        f.Destroy();
    }
    // The ids of a menu's items (0: separator).
    static std::vector<UINT> Ids(CExtPopupMenuWnd* pMenu)
    {
        std::vector<UINT> ids;
        for (int i = 0; i < pMenu->GetItemCount(); i++)
            ids.push_back(pMenu->GetItemCmdID(i));
        return ids;
    }

    BarsFrame f;
    CMenuRecordingFrame* pRec = nullptr;
    CTestToolBar *pTools = nullptr, *pMenuBar = nullptr, *pNameless = nullptr;
    CExtControlBar* pPanel = nullptr;
};

TEST_F(MenuTest, ThePanelsMenuListsNamedBarsInTwoGroupsBetweenTheFramesNotifications)
{
    CExtPopupMenuWnd* pMenu = new CExtPopupMenuWnd;
    ASSERT_TRUE(pMenu->CreatePopupMenu(f.pFrame->m_hWnd));
    ASSERT_TRUE(CExtControlBar::FillPanelsMenu(f.pFrame, pMenu, 1, pTools, WM_RBUTTONUP));
    // Tool bars, one separator, panels; the nameless bar is left out and nothing trails.
    EXPECT_EQ((std::vector<UINT>{0xE800, 0xE810, 0, 0xE820}), Ids(pMenu));
    EXPECT_STREQ(_T("Tools"), pMenu->GetItemText(0));
    EXPECT_STREQ(_T("Panel"), pMenu->GetItemText(3));
    // One event before the filling and one after it: the first sees 0 items, the second sees 4,
    // which are three bars and the separator.
    ASSERT_EQ(2u, pRec->m_events.size());
    EXPECT_FALSE(pRec->m_events[0].bPost);
    EXPECT_EQ(0, pRec->m_events[0].nItems);
    EXPECT_TRUE(pRec->m_events[1].bPost);
    EXPECT_EQ(4, pRec->m_events[1].nItems);
    delete pMenu;

    // A frame that answers the pre-notification replaces the standard content.
    pRec->m_events.clear();
    pRec->m_bHandlePre = true;
    pMenu = new CExtPopupMenuWnd;
    ASSERT_TRUE(pMenu->CreatePopupMenu(f.pFrame->m_hWnd));
    ASSERT_TRUE(CExtControlBar::FillPanelsMenu(f.pFrame, pMenu, 1, pTools, WM_RBUTTONUP));
    // The fill still returns true and still sends the post-notification, so an answered
    // pre-notification counts as a filled menu and not as a failure.
    EXPECT_EQ(0, pMenu->GetItemCount());
    ASSERT_EQ(2u, pRec->m_events.size());
    EXPECT_TRUE(pRec->m_events[1].bPost);
    delete pMenu;

    // A bar left out of the panels menu, or locked bars, put nothing in.
    pMenu = new CExtPopupMenuWnd;
    ASSERT_TRUE(pMenu->CreatePopupMenu(f.pFrame->m_hWnd));
    // The flag is put back before the lock is tried, so each refusal has a single cause. The last
    // call, with both undone, shows that nothing else kept the bar out.
    pTools->m_dwBarFlags &= ~CExtControlBar::kInPanelsMenu;
    EXPECT_FALSE(pTools->PutToPopupMenu(pMenu));
    pTools->m_dwBarFlags |= CExtControlBar::kInPanelsMenu;
    // The lock is a static shared by all bars. It has to be lifted here, or it would stay on for
    // the tests that run later in the same process.
    CExtControlBar::g_bLockAllBars = true;
    EXPECT_FALSE(pTools->PutToPopupMenu(pMenu));
    CExtControlBar::g_bLockAllBars = false;
    EXPECT_TRUE(pTools->PutToPopupMenu(pMenu));
    delete pMenu;
}

TEST_F(MenuTest, PickingABarInThePanelsMenuHidesAndShowsIt)
{
    // One bar from each of the menu's two groups, a tool bar and a panel.
    CExtControlBar* bars[] = {pTools, pPanel};
    for (CExtControlBar* pBar : bars)
    {
        // SetUp leaves the bars visible, so the first pick hides the bar and the second one shows
        // it again.
        for (bool bVisibleAfter : {false, true})
        {
            // The menu is filled anew for each pick. A hidden bar must therefore still be listed,
            // or the second pass would not find its id.
            CExtPopupMenuWnd* pMenu = new CExtPopupMenuWnd;
            ASSERT_TRUE(pMenu->CreatePopupMenu(f.pFrame->m_hWnd));
            ASSERT_TRUE(CExtControlBar::FillPanelsMenu(f.pFrame, pMenu, 1, pTools, WM_RBUTTONUP));
            // A menu item carries its bar's control id as command id. The index stays -1 when the
            // bar is not listed, and the check below then stops before GetItem gets a bad index.
            int nItem = -1;
            for (int i = 0; i < pMenu->GetItemCount(); i++)
                if (pMenu->GetItemCmdID(i) == (UINT)pBar->GetDlgCtrlID())
                    nItem = i;
            ASSERT_GE(nItem, 0);
            ASSERT_TRUE(pMenu->TrackPopupMenu(CExtPopupMenuWnd::kTrackNoAnimation, 200, 200));
            pMenu->ExecuteItem(pMenu->GetItem(nItem));
            PumpPending();
            // MFC's IsVisible also counts a show or hide that is only scheduled, so the window
            // style is checked as well: the change must have reached the window.
            EXPECT_EQ(bVisibleAfter, pBar->IsVisible() != FALSE) << pBar->GetDlgCtrlID();
            EXPECT_EQ(bVisibleAfter, (pBar->GetStyle() & WS_VISIBLE) != 0) << pBar->GetDlgCtrlID();
        }
    }
}

TEST_F(MenuTest, RightClicksOnBarsDockBarsAndFloatingCaptionsRaiseTheirEvents)
{
    // The frame takes the pre-notification: the menus stay empty and are not shown.
    pRec->m_bHandlePre = true;
    pMenuBar->FloatControlBar(CPoint(300, 300));
    PumpPending();
    // Floating moves the bar into a mini frame, so its parent frame is no longer the main frame.
    // The caption case needs that window to click on.
    CExtMiniDockFrameWnd* pMini = DYNAMIC_DOWNCAST(CExtMiniDockFrameWnd, pMenuBar->GetParentFrame());
    ASSERT_TRUE(pMini != NULL);
    CRect rcMini;
    pMini->GetWindowRect(&rcMini);
    CRect rcTop;
    f.Top()->GetWindowRect(&rcTop);
    // A type of -1 expects no event. Otherwise a pre- and a post-notification must come, and the
    // type and message id are compared on the first. The id need not be the message sent: the
    // non-client click on a bar is reported as WM_RBUTTONUP.
    struct Case
    {
        const char* name;
        std::function<void()> click;
        int nType; // -1: no menu
        UINT nMsgID;
    } cases[] = {
        {"bar client", [&] { pTools->SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(5, 5)); }, 1, WM_RBUTTONUP},
        {"bar non-client", [&] { pTools->SendMessage(WM_NCRBUTTONUP, HTCAPTION, MAKELPARAM(0, 0)); }, 2, WM_RBUTTONUP},
        {"panel client", [&] { pPanel->SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(5, 5)); }, -1, 0},
        {"dock bar",
         [&]
         { f.Top()->SendMessage(WM_CONTEXTMENU, (WPARAM)f.Top()->m_hWnd, MAKELPARAM(rcTop.left + 1, rcTop.top + 1)); },
         0, WM_CONTEXTMENU},
        {"empty dock bar", [&] { f.Side(AFX_IDW_DOCKBAR_BOTTOM)->SendMessage(WM_CONTEXTMENU, 0, MAKELPARAM(1, 1)); },
         -1, 0},
        {"floating caption",
         [&] { pMini->SendMessage(WM_NCRBUTTONDOWN, HTCAPTION, MAKELPARAM(rcMini.left + 10, rcMini.top + 8)); }, 5,
         WM_NCRBUTTONDOWN},
    };
    for (const Case& c : cases)
    {
        pRec->m_events.clear();
        c.click();
        // Pending messages run before the events are counted, so a menu raised from a posted
        // message is noticed too, also where none is expected.
        PumpPending();
        if (c.nType < 0)
        {
            EXPECT_TRUE(pRec->m_events.empty()) << c.name;
            continue;
        }
        ASSERT_EQ(2u, pRec->m_events.size()) << c.name;
        EXPECT_EQ(c.nType, pRec->m_events[0].nType) << c.name;
        EXPECT_EQ(c.nMsgID, pRec->m_events[0].nMsgID) << c.name;
        EXPECT_TRUE(pRec->m_events[1].bPost) << c.name;
    }
    // No bar menu in context-help mode.
    pRec->m_events.clear();
    // The frame's help flag is set directly instead of entering the mode. The same click raised
    // two events in the first case, so an empty list here is due to the flag.
    f.pFrame->m_bHelpMode = TRUE;
    pTools->SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(5, 5));
    f.pFrame->m_bHelpMode = FALSE;
    EXPECT_TRUE(pRec->m_events.empty());
}

TEST_F(MenuTest, TheFloatingMenuButtonOffersThePanelsAndNoButtonListWithoutASite)
{
    pTools->FloatControlBar(CPoint(300, 300));
    PumpPending();
    // The button is a local object made for the bar, so BuildMenu can be called without clicking a
    // real caption button.
    CExtBarNcAreaButtonMenu button(pTools);
    CExtPopupMenuWnd* pMenu = new CExtPopupMenuWnd;
    ASSERT_TRUE(pMenu->CreatePopupMenu(f.pFrame->m_hWnd));
    ASSERT_TRUE(button.BuildMenu(pMenu, f.pFrame));
    ASSERT_EQ(1, pMenu->GetItemCount());
    EXPECT_STREQ(_T("&Show/hide panels"), pMenu->GetItemText(0));
    EXPECT_TRUE(pMenu->GetItemUserMark(0));
    CExtPopupMenuWnd* pSub = pMenu->GetItemPopup(0);
    ASSERT_TRUE(pSub != NULL);
    EXPECT_EQ((std::vector<UINT>{0xE800, 0xE810, 0, 0xE820}), Ids(pSub));
    // Types 10 and 11: the button's menu around its panels submenu.
    std::vector<WORD> types;
    for (const auto& e : pRec->m_events)
        types.push_back(e.nType);
    // The order shows the nesting: the submenu's two events of type 11 lie between the two of type
    // 10, so the submenu is complete before the outer menu's post-notification.
    EXPECT_EQ((std::vector<WORD>{10, 11, 11, 10}), types);
    delete pMenu;
    // With no bar to list, the item stays with an empty panels list.
    CExtControlBar::g_bLockAllBars = true;
    pMenu = new CExtPopupMenuWnd;
    ASSERT_TRUE(pMenu->CreatePopupMenu(f.pFrame->m_hWnd));
    EXPECT_TRUE(button.BuildMenu(pMenu, f.pFrame));
    // The lock is lifted before the next ASSERT, because a failing ASSERT leaves the test at once
    // and would keep all bars locked.
    CExtControlBar::g_bLockAllBars = false;
    ASSERT_EQ(1, pMenu->GetItemCount());
    ASSERT_TRUE(pMenu->GetItemPopup(0) != NULL);
    EXPECT_EQ(0, pMenu->GetItemPopup(0)->GetItemCount());
    delete pMenu;
    EXPECT_FALSE(CExtDockBar::BuildAddRemoveButtonsMenu(NULL, pTools));
}

TEST_F(MenuTest, TheMenuButtonPaintsItselfOpenWhereItsMenuJoinsItAndOnlyWhileItsBarLives)
{
    CExtBarNcAreaButtonMenu* pButton = NULL;
    for (INT_PTR i = 0; i < pTools->NcButtonsGetCount(); i++)
        if (auto* p = DYNAMIC_DOWNCAST(CExtBarNcAreaButtonMenu, pTools->NcButtonsGetAt(i)))
            pButton = p;
    ASSERT_TRUE(pButton != NULL);
    const CRect rcBefore = pButton->GetRect();
    // A 32-bit top-down surface of one colour; the joined area is its middle.
    const int cx = 40, cy = 40;
    // A pixel counts as painted when it differs from this colour.
    const DWORD kBack = 0x00FF00FF;
    BITMAPINFO bi = {};
    // The negative height makes the rows run from the top, so pixel (x, y) lies at index y * 40 +
    // x; (8, 8) is index 328. With a positive height the checks would look at mirrored rows.
    bi.bmiHeader = {sizeof(bi.bmiHeader), cx, -cy, 1, 32};
    CDC dc;
    dc.CreateCompatibleDC(NULL);
    DWORD* pBits = NULL;
    HBITMAP hBmp = ::CreateDIBSection(dc.m_hDC, &bi, DIB_RGB_COLORS, (void**)&pBits, NULL, 0);
    ASSERT_TRUE(hBmp != NULL);
    // The previous bitmap is kept to be selected back at the end, because GDI does not delete a
    // bitmap that is still selected into a device context.
    HGDIOBJ hOld = ::SelectObject(dc.m_hDC, hBmp);
    std::fill(pBits, pBits + cx * cy, kBack);
    const CRect area(8, 8, 26, 26);
    // Counts the pixels of rc that were painted. GDI batches its calls, so the flush is needed
    // before the bitmap's memory is read directly.
    auto changed = [&](const CRect& rc)
    {
        ::GdiFlush();
        int n = 0;
        for (int y = rc.top; y < rc.bottom; y++)
            for (int x = rc.left; x < rc.right; x++)
                n += pBits[y * cx + x] != kBack;
        return n;
    };
    CExtPopupMenuWnd menu;
    // The address of an int is no button of any bar. PaintOpenInMenu must find that out without
    // using it as a button, and must leave the surface untouched.
    int notAButton = 0;
    CExtBarNcAreaButtonMenu::PaintOpenInMenu(&notAButton, dc, menu, area, 1);
    EXPECT_EQ(0, changed(CRect(0, 0, cx, cy)));
    CExtBarNcAreaButtonMenu::PaintOpenInMenu(pButton, dc, menu, area, 1);
    EXPECT_GT(changed(area), 0);
    // The area covers rows 8 to 25, so rows 0 to 7 and 26 to 39 must keep the background over
    // their full width.
    EXPECT_EQ(0, changed(CRect(0, 0, cx, area.top)));
    EXPECT_EQ(0, changed(CRect(0, area.bottom, cx, cy)));
    // The button itself stays as it was.
    EXPECT_EQ(rcBefore, pButton->GetRect());
    EXPECT_FALSE(pButton->IsOpen());
    ::SelectObject(dc.m_hDC, hOld);
    ::DeleteObject(hBmp);
}

} // namespace
