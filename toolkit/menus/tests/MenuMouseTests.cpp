// An open menu tree driven by the mouse through the input queue: hover,
// submenu delays, clicks inside and outside, scroll and expand buttons,
// the wheel, and a receiver that takes mouse events over.
#include <algorithm>

#include "MenuInput.h"
#include "MenuTrackFixture.h"

namespace
{

bool IsOpen(CExtPopupMenuWnd* menu)
{
    return CExtPopupMenuWnd::IsLiveMenu(menu) && menu->GetSafeHwnd() != NULL && menu->IsWindowVisible();
}

// Installs a theme for one test and puts the previous one back.
class InstalledTheme
{
public:
    explicit InstalledTheme(CExtPaintManager* pm) : m_old(g_PaintManagerHolder.GetPaintManager()->GetRuntimeClass())
    {
        g_PaintManagerHolder.InstallPaintManager(pm);
    }
    ~InstalledTheme() { g_PaintManagerHolder.InstallPaintManagerByClass(m_old); }

private:
    CRuntimeClass* m_old;
};

// The program's own theme.
CExtPaintManager* LunaBlue()
{
    return new CExtPaintManagerOffice2007_R2_LunaBlue;
}

// The installed themes draw no resize bar; this one gives resizable menus one.
class ResizeBarTheme : public CExtPaintManagerOffice2007_R2_LunaBlue
{
public:
    UINT GetMenuResizeBarMetrics(int& barHeight, int& gripperWidth, CExtPopupMenuWnd* menu, LPARAM) override
    {
        const bool resizable = menu != NULL && menu->IsResizable();
        barHeight = resizable ? 10 : 0;
        gripperWidth = resizable ? 14 : 0;
        return 0;
    }
};

// A theme whose scroll and expand buttons are 16 pixels high.
class ButtonHeightTheme : public CExtPaintManager
{
public:
    int GetMenuCheckHeight() override { return 16; }
};

// Records the pressed state the scroll buttons are painted with.
class ScrollRecordingTheme : public ButtonHeightTheme
{
public:
    int upPressed = -1, downPressed = -1;
    void PaintMenuScrollButton(CDC& dc, bool hover, bool pressed, bool up, const RECT& rect, CObject* source,
                               LPARAM param) override
    {
        (up ? upPressed : downPressed) = pressed ? 1 : 0;
        ButtonHeightTheme::PaintMenuScrollButton(dc, hover, pressed, up, rect, source, param);
    }
};

// Plays a menu bar whose button under `button` opened the menu.
class MenuBarButtonDouble : public CExtPopupToolbarTracking
{
public:
    CRect button;
    bool IsMenuTracking() override { return true; }
    bool IsTrackingButtonAt(POINT pt) override { return button.PtInRect(pt) != FALSE; }
};

} // namespace

class MenuMouseTest : public MenuTrackTest
{
protected:
    // Away from the frame and every menu.
    static constexpr POINT kParked = {1270, 1010};

    void SetUp() override
    {
        MenuTrackTest::SetUp();
        ::SetCursorPos(kParked.x, kParked.y);
        m_frame->ShowWindow(SW_SHOW);
        m_frame->SetForegroundWindow();
        PaintTestPump();
    }
    void TearDown() override
    {
        CExtPopupToolbarTracking::Install(NULL);
        ::SetCursorPos(kParked.x, kParked.y);
        MenuTrackTest::TearDown();
    }
    CExtPopupMenuWnd* TrackMenu(CExtPopupMenuWnd* menu, int x = 300, int y = 300, UINT flags = 0)
    {
        // A window shown under the pointer gets a move there: a pointer left
        // on an item by the last tree would hover the new one's item.
        MoveTo(kParked);
        if (!menu->TrackPopupMenu(CExtPopupMenuWnd::kTrackNoAnimation | flags, x, y))
            return NULL;
        PumpUntil([] { return g_PopupMenuSite.GetAnimatingMenu() == NULL; });
        // The pump may have closed (and deleted) it: never hand that out.
        return IsOpen(menu) ? menu : NULL;
    }
    CExtPopupMenuWnd* TallMenu(UINT flags = 0)
    {
        CExtPopupMenuWnd* menu = new CExtPopupMenuWnd;
        menu->CreatePopupMenu(m_frame->m_hWnd);
        CExtCmdIcon none;
        for (int i = 0; i < 120; ++i)
            menu->InsertItemWithText(2000 + i, -1, _T("Item"), NULL, none);
        CExtPopupMenuWnd* tracked = TrackMenu(menu, 700, 10, flags);
        if (tracked == NULL && (flags & CExtPopupMenuWnd::kTrackForCustomize) != 0)
            delete menu; // no site owns a customize menu
        return tracked;
    }
    // A frame point no menu covers.
    POINT FramePoint() const { return CPoint(150, 250); }
};

TEST_F(MenuMouseTest, HoverSelectsAndOpensTheSubmenuAfterItsDelayAndAClickExecutes)
{
    CExtPopupMenuWnd* menu = TrackMenu(MakeMenu());
    ASSERT_NE(nullptr, menu);
    CExtPopupMenuWnd* sub = menu->GetItemPopup(3);
    MoveTo(ItemPoint(menu, 0));
    EXPECT_EQ(0, menu->GetCurrentIndex());
    EXPECT_EQ(menu, g_PopupMenuSite.GetFocusMenu());
    // A separator selects nothing.
    MoveTo(ItemPoint(menu, 1));
    EXPECT_EQ(-1, menu->GetCurrentIndex());
    MoveTo(ItemPoint(menu, 3));
    EXPECT_EQ(3, menu->GetCurrentIndex());
    // A submenu takes no hover while it still animates open.
    ASSERT_TRUE(PumpUntil([&] { return IsOpen(sub) && g_PopupMenuSite.GetAnimatingMenu() == NULL; }));
    MoveTo(ItemPoint(sub, 1));
    EXPECT_EQ(1, sub->GetCurrentIndex());
    EXPECT_EQ(sub, g_PopupMenuSite.GetFocusMenu());
    // Back over its own parent item the submenu stays.
    MoveTo(ItemPoint(menu, 3));
    PumpFor(100);
    EXPECT_TRUE(IsOpen(sub));
    EXPECT_EQ(3, menu->GetCurrentIndex());
    // A sibling item closes it after the close delay.
    MoveTo(ItemPoint(menu, 0));
    EXPECT_EQ(0, menu->GetCurrentIndex());
    ASSERT_TRUE(PumpUntil([&] { return !IsOpen(sub); }));
    // A click on a command runs it and ends the tracking.
    ClickAt(ItemPoint(menu, 2));
    ASSERT_TRUE(PumpUntil([&] { return m_frame->Count(WM_COMMAND) > 0; }));
    EXPECT_EQ(1002u, LOWORD(m_frame->log.back().wParam));
    EXPECT_FALSE(CExtPopupMenuWnd::IsMenuTracking());
    EXPECT_EQ((HHOOK)NULL, g_PopupMenuSite.GetMouseHook());
}

TEST_F(MenuMouseTest, ASplitItemRunsItsCommandFromItsLeftPartAndOpensOnlyFromItsDropDownPart)
{
    // "&Sub" bound to a split node: its rightmost 16 pixels drop the submenu down.
    CExtCustomizeCmdTreeNode node(1005, 1005);
    node.ModifyFlags(CExtCustomizeCmdTreeNode::flagSeparatedDropDown | CExtCustomizeCmdTreeNode::flagUndoRedo);
    auto track = [&]
    {
        CExtPopupMenuWnd* made = MakeMenu();
        made->GetItem(3).m_pNode = &node;
        return TrackMenu(made);
    };
    auto dropDownPoint = [](CExtPopupMenuWnd* m)
    {
        CRect rc;
        EXPECT_TRUE(m->GetItemRect(3, &rc));
        m->ClientToScreen(&rc);
        return CPoint(rc.right - 6, rc.CenterPoint().y);
    };
    CExtPopupMenuWnd* menu = track();
    ASSERT_NE(nullptr, menu);
    CExtPopupMenuWnd* sub = menu->GetItemPopup(3);
    // The command part selects without scheduling the submenu.
    MoveTo(ItemPoint(menu, 3));
    EXPECT_EQ(3, menu->GetCurrentIndex());
    EXPECT_EQ(-1, menu->m_nPendingHover);
    EXPECT_FALSE(IsOpen(sub));
    // On to the drop-down part of the same item: the submenu opens by hovering.
    MoveTo(dropDownPoint(menu));
    EXPECT_EQ(3, menu->GetCurrentIndex());
    ASSERT_TRUE(PumpUntil([&] { return IsOpen(sub); }));
    CExtPopupMenuWnd::CancelMenuTracking();
    PumpUntilAtRest();

    // A click on the command part runs the node's command and ends the tracking.
    menu = track();
    ASSERT_NE(nullptr, menu);
    ClickAt(ItemPoint(menu, 3));
    ASSERT_TRUE(PumpUntil([&] { return m_frame->Count(WM_COMMAND) > 0; }));
    EXPECT_EQ(1005u, LOWORD(m_frame->log.back().wParam));
    EXPECT_FALSE(CExtPopupMenuWnd::IsMenuTracking());
}

TEST_F(MenuMouseTest, ClicksOnTheTreeStayThereAndAClickOutsideClosesItAndReachesTheWindowBelow)
{
    CExtPopupMenuWnd* menu = TrackMenu(MakeMenu());
    ASSERT_NE(nullptr, menu);
    // A separator, a submenu item and a release outside keep the tree open.
    ClickAt(ItemPoint(menu, 1));
    ClickAt(ItemPoint(menu, 3));
    CExtPopupMenuWnd* sub = menu->GetItemPopup(3);
    EXPECT_TRUE(IsOpen(sub));
    MoveTo(FramePoint());
    SendMouse(MOUSEEVENTF_LEFTUP);
    EXPECT_TRUE(CExtPopupMenuWnd::IsMenuTracking());
    EXPECT_EQ(0, m_frame->Count(WM_LBUTTONUP));
    EXPECT_EQ(0, m_frame->Count(WM_COMMAND));

    // The press outside closes every level, then reaches the frame; the hooks are gone.
    ClickAt(FramePoint());
    EXPECT_FALSE(CExtPopupMenuWnd::IsMenuTracking());
    EXPECT_FALSE(::IsWindow(sub->GetSafeHwnd()));
    EXPECT_EQ(1, m_frame->Count(WM_LBUTTONDOWN));
    EXPECT_EQ((HHOOK)NULL, g_PopupMenuSite.GetMouseHook());
    EXPECT_EQ((HHOOK)NULL, g_PopupMenuSite.GetKeyboardHook());
    EXPECT_EQ(0, m_frame->Count(WM_COMMAND));
}

TEST_F(MenuMouseTest, TheReleaseOnTheMenuBarButtonThatOpenedTheMenuIsIgnored)
{
    MenuBarButtonDouble bar;
    bar.button = CRect(120, 140, 200, 170);
    CExtPopupToolbarTracking::Install(&bar);
    ASSERT_NE(nullptr, TrackMenu(MakeMenu()));
    MoveTo(bar.button.CenterPoint());
    SendMouse(MOUSEEVENTF_LEFTUP);
    EXPECT_TRUE(CExtPopupMenuWnd::IsMenuTracking());
    EXPECT_EQ(0, m_frame->Count(WM_LBUTTONUP));
    // Released anywhere else while the bar tracks, the menu closes.
    MoveTo(FramePoint());
    SendMouse(MOUSEEVENTF_LEFTUP);
    EXPECT_TRUE(PumpUntil([] { return !CExtPopupMenuWnd::IsMenuTracking(); }));
    EXPECT_EQ(0, m_frame->Count(WM_LBUTTONUP));
}

// Plays a menu bar with a maximised child's document button under `doc`.
class MdiDocButtonDouble : public CExtPopupToolbarTracking
{
public:
    CRect doc;
    bool IsMdiDocButtonAt(POINT pt) override { return doc.PtInRect(pt) != FALSE; }
};

TEST_F(MenuMouseTest, APressOnTheMenuBarsDocumentButtonClosesTheMenuAndGoesOnToTheButton)
{
    MdiDocButtonDouble bar;
    bar.doc = CRect(120, 140, 140, 160);
    CExtPopupToolbarTracking::Install(&bar);
    struct Row
    {
        UINT message;
        CPoint at;
        bool closed, pass;
    };
    const Row rows[] = {
        {WM_LBUTTONDOWN, bar.doc.CenterPoint(), true, true},
        {WM_RBUTTONDOWN, bar.doc.CenterPoint(), true, true},
        {WM_LBUTTONDOWN, CPoint(bar.doc.right + 20, bar.doc.top), false, false}, // beside it: the hook decides
    };
    for (const Row& row : rows)
    {
        CExtPopupMenuWnd* menu = TrackMenu(MakeMenu());
        ASSERT_NE(nullptr, menu);
        CPoint pt = row.at;
        menu->ScreenToClient(&pt);
        bool pass = false;
        EXPECT_FALSE(menu->TranslateMouseClickEvent(row.message, pt.x, pt.y, pass)) << row.message;
        EXPECT_EQ(row.pass, pass) << row.message;
        if (row.closed)
            EXPECT_TRUE(PumpUntil([] { return !CExtPopupMenuWnd::IsMenuTracking(); })) << row.message;
        else
        {
            PaintTestPump();
            EXPECT_TRUE(CExtPopupMenuWnd::IsMenuTracking());
        }
        CExtPopupMenuWnd::CancelMenuTracking();
        PumpUntil([] { return !CExtPopupMenuWnd::IsMenuTracking(); });
    }
}

TEST_F(MenuMouseTest, AReceiverThatHandlesTheMouseRecordsKeepsTheMenuFromActing)
{
    CExtPopupMenuWnd* menu = TrackMenu(MakeMenu());
    ASSERT_NE(nullptr, menu);
    m_frame->m_bTakeMouse = true;
    ClickAt(ItemPoint(menu, 0));
    SendMouse(MOUSEEVENTF_WHEEL, (DWORD)-WHEEL_DELTA);
    EXPECT_EQ(2, m_frame->Count(CExtPopupBaseWnd::g_nMsgTranslateMouseClickEvent));
    EXPECT_EQ(1, m_frame->Count(CExtPopupBaseWnd::g_nMsgTranslateMouseWheelEvent));
    EXPECT_TRUE(CExtPopupMenuWnd::IsMenuTracking());
    EXPECT_EQ(0, m_frame->Count(WM_COMMAND));
    // Taken over, a click outside closes nothing either.
    ClickAt(FramePoint());
    EXPECT_TRUE(CExtPopupMenuWnd::IsMenuTracking());
    EXPECT_EQ(0, m_frame->Count(WM_LBUTTONDOWN));
    m_frame->m_bTakeMouse = false;
    CExtPopupMenuWnd::CancelMenuTracking();
}

// A customize menu has no hook: its own mouse moves start the scrolling,
// and moves over the same button keep the scroll running.
TEST_F(MenuMouseTest, ACustomizeMenuScrollsWhileThePointerRestsOnAScrollButton)
{
    InstalledTheme theme(new ButtonHeightTheme);
    const bool accelerate = CExtPopupMenuWnd::g_bAccelerateScrolling;
    CExtPopupMenuWnd::g_bAccelerateScrolling = false;
    // The test ticks the scroll itself, as above.
    const double timeScale = CExtPopupBaseWnd::g_dTimeScale;
    CExtPopupBaseWnd::g_dTimeScale = 1e6;
    CExtPopupMenuWnd* menu = TallMenu(CExtPopupMenuWnd::kTrackForCustomize);
    ASSERT_NE(nullptr, menu);
    EXPECT_FALSE(CExtPopupMenuWnd::IsMenuTracking());
    ASSERT_TRUE(menu->m_bScrolling);
    auto tick = [&] { menu->SendMessage(WM_TIMER, CExtPopupMenuWnd::kScrollTimer); };
    const POINT onDown = PartPoint(menu, menu->m_rcScrollDown);
    MoveTo(onDown);
    EXPECT_TRUE(PumpUntil([&] { return menu->GetCurrentIndex() == CExtPopupMenuWnd::kHitScrollDown; }));
    tick();
    tick();
    EXPECT_EQ(-10, menu->m_nScrollOffset);
    MoveTo(CPoint(onDown.x + 1, onDown.y));
    tick();
    EXPECT_EQ(-15, menu->m_nScrollOffset);
    EXPECT_EQ(CExtPopupMenuWnd::kHitScrollDown, menu->GetCurrentIndex());
    // Off the button the next tick stops it.
    MoveTo(ItemPoint(menu, 3));
    tick();
    tick();
    EXPECT_EQ(-15, menu->m_nScrollOffset);
    EXPECT_NE(CExtPopupMenuWnd::kHitScrollDown, menu->GetCurrentIndex());
    MoveTo(PartPoint(menu, menu->m_rcScrollUp));
    EXPECT_TRUE(PumpUntil([&] { return menu->GetCurrentIndex() == CExtPopupMenuWnd::kHitScrollUp; }));
    tick();
    EXPECT_EQ(-10, menu->m_nScrollOffset);
    CExtPopupBaseWnd::g_dTimeScale = timeScale;
    CExtPopupMenuWnd::g_bAccelerateScrolling = accelerate;
    menu->DestroyWindow();
    delete menu;
}

TEST_F(MenuMouseTest, RestingOnAScrollButtonScrollsToTheEndAndTheWheelDoesNot)
{
    InstalledTheme theme(new ButtonHeightTheme);
    CExtPopupMenuWnd* menu = TallMenu();
    ASSERT_NE(nullptr, menu);
    ASSERT_TRUE(menu->m_bScrolling);
    ASSERT_GT(menu->m_rcScrollDown.bottom - menu->m_rcScrollDown.top, 0);
    // The base menu swallows the wheel without scrolling.
    MoveTo(ItemPoint(menu, 2));
    SendMouse(MOUSEEVENTF_WHEEL, (DWORD)-WHEEL_DELTA);
    EXPECT_EQ(0, menu->m_nScrollOffset);
    EXPECT_TRUE(CExtPopupMenuWnd::IsMenuTracking());

    // The test ticks the scroll itself: a busy machine runs the timer's ticks
    // late and in bursts, so the real timer is pushed out of reach.
    const double timeScale = CExtPopupBaseWnd::g_dTimeScale;
    CExtPopupBaseWnd::g_dTimeScale = 1e6;
    auto tick = [&] { menu->SendMessage(WM_TIMER, CExtPopupMenuWnd::kScrollTimer); };

    // Accelerated, the step grows by half every ten ticks up to its limit.
    const bool accelerate = CExtPopupMenuWnd::g_bAccelerateScrolling;
    CExtPopupMenuWnd::g_bAccelerateScrolling = true;
    const int lowest = menu->GetScrollMin();
    MoveTo(PartPoint(menu, menu->m_rcScrollDown));
    ASSERT_TRUE(PumpUntil([&] { return menu->GetCurrentIndex() == CExtPopupMenuWnd::kHitScrollDown; }));
    std::vector<int> steps;
    for (int i = 0; i < 1000 && menu->m_nScrollOffset > lowest; ++i)
    {
        steps.push_back(menu->m_nScrollStep);
        tick();
    }
    EXPECT_EQ(lowest, menu->m_nScrollOffset);
    ASSERT_GT(steps.size(), 10u);
    EXPECT_EQ(5, steps[9]);
    EXPECT_GT(steps[10], 5);
    // At the end the last item fills the place of the scroll-down button, now gone.
    CRect last;
    ASSERT_TRUE(menu->GetItemRect(menu->GetItemCount() - 1, &last));
    RECT margins;
    menu->GetMenuMargins(margins);
    EXPECT_GT(last.bottom, menu->m_rcScrollDown.top);
    EXPECT_LE(last.bottom, menu->m_rcContent.bottom - margins.bottom + 1);
    EXPECT_NE(CExtPopupMenuWnd::kHitScrollDown, menu->HitTest(CRect(menu->m_rcScrollDown).CenterPoint()));
    EXPECT_LE(*std::max_element(steps.begin(), steps.end()), CExtPopupMenuWnd::g_nScrollStepMax);
    // At the end the timer stops and the step starts again from 5.
    EXPECT_EQ(5, menu->m_nScrollStep);
    CExtPopupMenuWnd::g_bAccelerateScrolling = false;
    MoveTo(PartPoint(menu, menu->m_rcScrollUp));
    ASSERT_TRUE(PumpUntil([&] { return menu->GetCurrentIndex() == CExtPopupMenuWnd::kHitScrollUp; }));
    for (int i = 0; i < 9; ++i)
        tick();
    EXPECT_EQ(lowest + 45, menu->m_nScrollOffset);
    // Off the button, scrolling stops where it is.
    CRect window;
    menu->GetWindowRect(&window);
    MoveTo(window.CenterPoint());
    tick();
    tick();
    EXPECT_EQ(lowest + 45, menu->m_nScrollOffset);
    EXPECT_NE(CExtPopupMenuWnd::kHitScrollUp, menu->GetCurrentIndex());
    CExtPopupBaseWnd::g_dTimeScale = timeScale;
    CExtPopupMenuWnd::g_bAccelerateScrolling = accelerate;
    CExtPopupMenuWnd::CancelMenuTracking();
}

TEST_F(MenuMouseTest, RestingOnTheExpandButtonExpandsAPersonalisedMenu)
{
    InstalledTheme theme(LunaBlue());
    CExtPopupMenuWnd::g_bHideRarelyUsedItems = true;
    const bool afterDelay = CExtPopupMenuWnd::g_bExpandAfterDelay;
    for (UINT id = 1001; id <= 1002; ++id)
    {
        CExtCmdItem* cmd = g_CmdManagerHolder->GetCommand(kProfile, id);
        cmd->SetBasic(false);
        cmd->SetStateFlag(CExtCmdItem::STATE_FORCE_RARELY, true);
    }
    const int autoExpand = CExtPopupMenuWnd::g_nAutoExpandDelay;
    CExtPopupMenuWnd::g_nAutoExpandDelay = 0;
    for (bool delay : {true, false})
    {
        SCOPED_TRACE(delay);
        CExtPopupMenuWnd::g_bExpandAfterDelay = delay;
        CExtPopupMenuWnd* menu = new CExtPopupMenuWnd;
        menu->CreatePopupMenu(m_frame->m_hWnd);
        menu->InsertItem(1003);
        menu->InsertItem(1001);
        menu->InsertItem(1002);
        ASSERT_NE(nullptr, TrackMenu(menu));
        ASSERT_TRUE(menu->m_bHasHiddenItems);
        ASSERT_GT(menu->m_rcExpandButton.bottom - menu->m_rcExpandButton.top, 0);
        MoveTo(PartPoint(menu, menu->m_rcExpandButton));
        if (delay)
            EXPECT_TRUE(PumpUntil([&] { return menu->m_bExpanded; }));
        else
        {
            PumpFor(300);
            EXPECT_FALSE(menu->m_bExpanded);
            // Without the delay a click on the button expands.
            SendMouse(MOUSEEVENTF_LEFTDOWN);
            SendMouse(MOUSEEVENTF_LEFTUP);
            EXPECT_TRUE(PumpUntil([&] { return menu->m_bExpanded; }));
        }
        EXPECT_TRUE(menu->IsItemDisplayed(1));
        EXPECT_TRUE(CExtPopupMenuWnd::IsMenuTracking());
        CExtPopupMenuWnd::CancelMenuTracking();
        PaintTestPump();
    }
    CExtPopupMenuWnd::g_bExpandAfterDelay = afterDelay;
    CExtPopupMenuWnd::g_nAutoExpandDelay = autoExpand;
    CExtPopupMenuWnd::g_bHideRarelyUsedItems = false;
}

TEST_F(MenuMouseTest, AnExpandFrameRevealsTheNewItemInPlaceAndMovesTheOnesBelowDown)
{
    // Paints each item as a band of its own colour.
    class BandMenu : public CExtPopupMenuWnd
    {
    public:
        void DoPaint(CDC* pDC, bool) override
        {
            static const COLORREF colours[] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)};
            CRect client;
            GetClientRect(&client);
            pDC->FillSolidRect(&client, RGB(255, 255, 255));
            for (int i = 0; i < GetItemCount() && i < 3; ++i)
            {
                CRect rc;
                if (IsItemDisplayed(i) && GetItemRect(i, &rc))
                    pDC->FillSolidRect(&rc, colours[i]);
            }
        }
    };
    CExtPopupMenuWnd::g_bHideRarelyUsedItems = true;
    const int autoExpand = CExtPopupMenuWnd::g_nAutoExpandDelay;
    CExtPopupMenuWnd::g_nAutoExpandDelay = 0;
    for (UINT id : {1003u, 1004u})
        g_CmdManagerHolder->GetCommand(kProfile, id)->SetBasic(true);
    CExtCmdItem* rarely = g_CmdManagerHolder->GetCommand(kProfile, 1001);
    rarely->SetBasic(false);
    rarely->SetStateFlag(CExtCmdItem::STATE_FORCE_RARELY, true);
    BandMenu* menu = new BandMenu;
    menu->CreatePopupMenu(m_frame->m_hWnd);
    menu->InsertItem(1003);
    menu->InsertItem(1001);
    menu->InsertItem(1004);
    ASSERT_NE(nullptr, TrackMenu(menu));
    ASSERT_FALSE(menu->IsItemDisplayed(1));
    menu->ExpandMenu();
    ASSERT_TRUE(PumpUntil([&] { return menu->m_bAnimationDone; }));
    ASSERT_TRUE(menu->IsItemDisplayed(1));
    CRect first, revealed;
    ASSERT_TRUE(menu->GetItemRect(0, &first));
    ASSERT_TRUE(menu->GetItemRect(1, &revealed));
    const int x = first.CenterPoint().x, shown = revealed.Height() * 20 / 100;

    // The frame at 20 percent, over a black screen.
    menu->m_nAnimationType = CExtPopupBaseWnd::atExpand;
    menu->InitAnimation();
    menu->m_nProgress = 20;
    CRect client;
    menu->GetClientRect(&client);
    PaintDib screen(client.Width(), client.Height(), RGB(0, 0, 0));
    menu->PaintAnimationFrame(screen.dc());
    EXPECT_EQ(RGB(255, 0, 0), screen.Px(x, first.CenterPoint().y));
    // A fifth of the revealed item, then the item below it right after.
    EXPECT_EQ(RGB(0, 255, 0), screen.Px(x, revealed.top + shown - 1));
    EXPECT_EQ(RGB(0, 0, 255), screen.Px(x, revealed.top + shown + 1));
    CExtPopupMenuWnd::CancelMenuTracking();
    CExtPopupMenuWnd::g_nAutoExpandDelay = autoExpand;
    CExtPopupMenuWnd::g_bHideRarelyUsedItems = false;
}

TEST_F(MenuMouseTest, ASubmenuThatRefusesToOpenNeverLocksTheMouse)
{
    CExtPopupMenuWnd* menu = MakeMenu();
    CExtPopupMenuWnd* sub = menu->GetItemPopup(3);
    m_frame->react = [sub](UINT msg, WPARAM wParam, LPARAM lParam)
    {
        if (msg == CExtPopupMenuWnd::g_nMsgPrepareOneMenuLevel && (CExtPopupMenuWnd*)lParam == sub)
            ((CExtPopupMenuWnd::PREPARE_MENU_DATA*)wParam)->m_dwFlags |= CExtPopupMenuWnd::PREPARE_MENU_DATA::kCancel;
    };
    ASSERT_NE(nullptr, TrackMenu(menu));
    ClickAt(ItemPoint(menu, 3));
    PumpFor(50);
    ASSERT_TRUE(CExtPopupMenuWnd::IsMenuTracking());
    EXPECT_FALSE(IsOpen(sub));
    // Whatever the failed opening did to the focus, the menu still answers.
    g_PopupMenuSite.SetFocusMenu(NULL);
    MoveTo(ItemPoint(menu, 0));
    EXPECT_EQ(menu, g_PopupMenuSite.GetFocusMenu());
    EXPECT_EQ(0, menu->GetCurrentIndex());
    ClickAt(ItemPoint(menu, 0));
    ASSERT_TRUE(PumpUntil([&] { return m_frame->Count(WM_COMMAND) > 0; }));
    EXPECT_EQ(1001u, LOWORD(m_frame->log.back().wParam));
    m_frame->react = nullptr;
}

TEST_F(MenuMouseTest, TheProgramsThemeGivesTheScrollButtonsAHeightTheMouseCanUse)
{
    InstalledTheme theme(LunaBlue());
    CExtPopupMenuWnd* menu = TallMenu();
    ASSERT_NE(nullptr, menu);
    ASSERT_TRUE(menu->m_bScrolling);
    ASSERT_GT(menu->m_rcScrollDown.bottom - menu->m_rcScrollDown.top, 0);
    MoveTo(PartPoint(menu, menu->m_rcScrollDown));
    EXPECT_TRUE(PumpUntil([&] { return menu->m_nScrollOffset < 0; }));
    ASSERT_GT(menu->m_rcScrollUp.bottom - menu->m_rcScrollUp.top, 0);
    CRect window;
    menu->GetWindowRect(&window);
    MoveTo(window.CenterPoint());
    const int scrolled = menu->m_nScrollOffset;
    MoveTo(PartPoint(menu, menu->m_rcScrollUp));
    EXPECT_TRUE(PumpUntil([&] { return menu->m_nScrollOffset > scrolled; }));
    CExtPopupMenuWnd::CancelMenuTracking();
}

TEST_F(MenuMouseTest, TheScrollButtonPaintsPushedOnlyWhileItsAutoscrollRuns)
{
    ScrollRecordingTheme* recorder = new ScrollRecordingTheme;
    InstalledTheme theme(recorder);
    CExtPopupMenuWnd* menu = TallMenu();
    ASSERT_NE(nullptr, menu);
    ASSERT_TRUE(menu->m_bScrolling);
    MoveTo(PartPoint(menu, menu->m_rcScrollDown));
    ASSERT_TRUE(PumpUntil([&] { return menu->m_nScrollOffset < 0; }));
    ASSERT_EQ(CExtPopupMenuWnd::kHitScrollDown, menu->GetCurrentIndex());
    CRect client;
    menu->GetClientRect(&client);
    PaintDib dib(client.Width(), client.Height(), RGB(1, 2, 3));
    menu->DoPaint(&dib.dc(), false);
    EXPECT_EQ(1, recorder->downPressed);
    EXPECT_EQ(0, recorder->upPressed);
    // Off the button the autoscroll stops and the button is drawn up again.
    CRect window;
    menu->GetWindowRect(&window);
    MoveTo(window.CenterPoint());
    ASSERT_TRUE(PumpUntil([&] { return menu->GetCurrentIndex() != CExtPopupMenuWnd::kHitScrollDown; }));
    recorder->upPressed = recorder->downPressed = -1;
    menu->DoPaint(&dib.dc(), false);
    EXPECT_EQ(0, recorder->downPressed);
    EXPECT_EQ(0, recorder->upPressed);
    CExtPopupMenuWnd::CancelMenuTracking();
}

TEST_F(MenuMouseTest, APressOnTheResizeBarResizesTheMenuUntilAReleaseOrAKey)
{
    InstalledTheme theme(new ResizeBarTheme);
    struct Case
    {
        const char* name;
        UINT flags;
        SIZE move;
        SIZE maxSize;  // {0, 0}: no limit
        DWORD endWith; // a mouse event, or 0 for Escape
        SIZE grown;    // change of the window size; -1: the minimum size, -2: the maximum
    };
    const Case cases[] = {
        {"both ways, released", 0, {40, 30}, {0, 0}, MOUSEEVENTF_LEFTUP, {40, 30}},
        {"height only, released",
         CExtPopupMenuWnd::kTrackResizeHeightOnly,
         {40, 30},
         {0, 0},
         MOUSEEVENTF_LEFTUP,
         {0, 30}},
        {"shrunk to the minimum", 0, {-400, -400}, {0, 0}, MOUSEEVENTF_LEFTUP, {-1, -1}},
        {"held at the maximum", 0, {60, 60}, {1, 1}, MOUSEEVENTF_RIGHTUP, {-2, -2}},
        // The menu's keys are its own only once it no longer resizes: Escape just ends the resizing.
        {"Escape", 0, {40, 30}, {0, 0}, 0, {40, 30}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CExtPopupMenuWnd* menu = MakeMenu();
        ASSERT_NE(nullptr, TrackMenu(menu, 300, 300, CExtPopupMenuWnd::kTrackResizable | c.flags));
        CRect before;
        menu->GetWindowRect(&before);
        const SIZE minSize = {before.Width() / 2, before.Height() / 2};
        const SIZE maxSize = {before.Width() + 20, before.Height() + 20};
        menu->SetMinResizeSize(minSize);
        if (c.maxSize.cx != 0)
            menu->SetMaxResizeSize(maxSize);
        RECT border;
        g_PaintManagerHolder->GetMenuBorderMetrics(border, menu);
        const CPoint grip(before.right - border.right - 3, before.bottom - border.bottom - 3);
        ASSERT_EQ(c.flags != 0 ? HTBOTTOM : HTBOTTOMRIGHT,
                  ::SendMessage(menu->m_hWnd, WM_NCHITTEST, 0, MAKELPARAM(grip.x, grip.y)));
        MoveTo(grip);
        // The press starts a modal loop on this thread: a thread timer, pumped
        // by that loop, moves the mouse once the menu is resizing, and ends
        // the resizing once that move has changed the menu's size.
        static const Case* current;
        static CPoint start;
        static CSize startSize;
        static CExtPopupMenuWnd* resized;
        static int step;
        current = &c;
        start = grip;
        startSize = before.Size();
        resized = menu;
        step = 0;
        const TIMERPROC hand = [](HWND, UINT, UINT_PTR id, DWORD)
        {
            if (step == 2 || !CExtPopupMenuWnd::IsLiveMenu(resized) || !resized->IsResizing())
                return;
            INPUT i = {};
            i.type = INPUT_MOUSE;
            if (step == 0)
            {
                step = 1;
                ::SetCursorPos(start.x + current->move.cx, start.y + current->move.cy);
                i.mi.dwFlags = MOUSEEVENTF_MOVE;
                ::SendInput(1, &i, sizeof(INPUT));
                return;
            }
            CRect now;
            resized->GetWindowRect(&now);
            if (now.Size() == startSize)
                return;
            step = 2;
            ::KillTimer(NULL, id);
            if (current->endWith != 0)
            {
                i.mi.dwFlags = current->endWith;
                ::SendInput(1, &i, sizeof(INPUT));
                return;
            }
            i.type = INPUT_KEYBOARD;
            i.ki.wVk = VK_ESCAPE;
            ::SendInput(1, &i, sizeof(INPUT));
            i.ki.dwFlags = KEYEVENTF_KEYUP;
            ::SendInput(1, &i, sizeof(INPUT));
        };
        const UINT_PTR timer = ::SetTimer(NULL, 0, 10, hand);
        SendMouse(MOUSEEVENTF_LEFTDOWN);
        const bool ended =
            PumpUntil([&] { return step == 2 && (!CExtPopupMenuWnd::IsLiveMenu(menu) || !menu->IsResizing()); });
        ::KillTimer(NULL, timer);
        if (c.endWith != MOUSEEVENTF_LEFTUP)
            SendMouse(MOUSEEVENTF_LEFTUP);
        // Step 2 is reached only while the menu resizes, after a move resized it.
        ASSERT_TRUE(ended) << step;
        ASSERT_TRUE(IsOpen(menu));
        EXPECT_FALSE(menu->IsResizing());
        EXPECT_NE(menu->m_hWnd, ::GetCapture());
        CRect after;
        menu->GetWindowRect(&after);
        EXPECT_EQ(before.TopLeft(), after.TopLeft());
        const SIZE expected = c.grown.cx == -1   ? minSize
                              : c.grown.cx == -2 ? maxSize
                                                 : CSize(before.Width() + c.grown.cx, before.Height() + c.grown.cy);
        EXPECT_EQ(CSize(expected), after.Size());
        // Moves after the end no longer resize, and the press never reached the frame.
        MoveTo(CPoint(grip.x + c.move.cx + 15, grip.y + c.move.cy + 15));
        CRect later;
        menu->GetWindowRect(&later);
        EXPECT_EQ(after, later);
        EXPECT_EQ(0, m_frame->Count(WM_LBUTTONDOWN));
        EXPECT_TRUE(CExtPopupMenuWnd::IsMenuTracking());
        CExtPopupMenuWnd::CancelMenuTracking();
        PaintTestPump();
    }
}

// Where layered windows are not blended the menu paints its shadow from the
// program's windows beneath: the colour there darkened, never a black strip
// (the menu's own surface holds nothing of what lies beneath).
TEST_F(MenuMouseTest, WithoutBlendedLayeredWindowsTheMenuShadowDarkensTheWindowBeneath)
{
    const bool blended = CExtShadowCtrl::g_bLayeredBlended;
    CExtShadowCtrl::g_bLayeredBlended = false;
    CGreenGround ground(_T("ZvMenuGround"), 200, 200, 600, 500);
    ASSERT_NE((HWND)NULL, ground.m_hWnd);
    PaintTestPump();
    CExtPopupMenuWnd* menu = new CExtPopupMenuWnd;
    menu->CreatePopupMenu(m_frame->m_hWnd);
    CExtCmdIcon none;
    for (int i = 0; i < 3; ++i)
        menu->InsertItemWithText(2000 + i, -1, _T("Item"), NULL, none);
    ASSERT_NE(nullptr, TrackMenu(menu));
    PaintTestPump();
    const int s = menu->GetShadowSize();
    ASSERT_GT(s, 0);
    ExpectOwnShadowBandsOverGreen(*menu, s);
    CExtPopupMenuWnd::CancelMenuTracking();
    PaintTestPump();
    CExtShadowCtrl::g_bLayeredBlended = blended;
}
