// The menu bar: buttons built from the frame's menu, the frame kept
// menu-less, folded rebuilds, the keyboard tracking mode and the themed
// system menu.
#include <algorithm>

#include "ExtCustomizeCmdTreeNode.h"
#include "MenuBarFixture.h"
#include "PopupMenuWnd.h"
#include "PopupTipWnd.h"
#include "ResourceManager.h"

// Drives the menu bar of a live frame with real key and mouse input, or with messages handed to
// it, and then reads back the bar's tracking state, the open popup and the commands the frame
// recorded. Menu and rebuild work is partly posted, so tests pump messages between an action and
// its check. Besides the ordinary frame there are a plain window used as a dialog and a frame with
// an MDI client. The tests share one global command profile name, the keyboard focus and the
// pointer position, so setup and cleanup put these back in order.
BEGIN_MESSAGE_MAP(CMenuTestFrame, CFrameWnd)
    ON_COMMAND_RANGE(ID_MB_NEW, ID_MB_ZOOM, OnAny)
    ON_UPDATE_COMMAND_UI_RANGE(ID_MB_NEW, ID_MB_ZOOM, OnUpdateAny)
END_MESSAGE_MAP()

namespace
{
// Counts the rebuilds of a menu bar.
class CCountingMenuBar : public CExtMenuControlBar
{
public:
    int m_nUpdates = 0;
    // Counts before passing on, so a call counts whatever the base returns.
    bool UpdateMenuBar(bool bRelayout = true) override
    {
        m_nUpdates++;
        return CExtMenuControlBar::UpdateMenuBar(bRelayout);
    }
};

std::vector<UINT> ButtonIds(CExtToolControlBar* bar)
{
    std::vector<UINT> ids;
    for (int i = 0; i < bar->GetButtonsCount(); i++)
        ids.push_back(bar->GetButtonID(i));
    return ids;
}

std::vector<CString> ButtonTexts(CExtToolControlBar* bar)
{
    std::vector<CString> texts;
    for (int i = 0; i < bar->GetButtonsCount(); i++)
        texts.push_back(bar->GetButtonPtr(i)->GetText());
    return texts;
}

CExtPopupMenuWnd* OpenPopup()
{
    return nullptr;
}
} // namespace

// Wine turns the release of a lone Alt into SC_KEYMENU in its default
// handling; the bar's tracking mode must survive it on a menu-less frame.
TEST_F(MenuBarTest, ALoneAltHighlightsTheFirstButtonAndASecondAltReturnsToIdle)
{
    Create();
    // Create gave the frame a menu; by now the bar has taken it away.
    ASSERT_EQ(NULL, ::GetMenu(pFrame->m_hWnd));
    Tap(VK_MENU);
    EXPECT_TRUE(pBar->IsTrackingMode());
    EXPECT_EQ(0, pBar->GetTrackingIndex());
    EXPECT_TRUE(Pressed(0));
    EXPECT_FALSE(CExtPopupMenuWnd::IsMenuTracking());
    EXPECT_EQ(NULL, ::GetMenu(pFrame->m_hWnd));
    // A key-menu command here would mean that the default handling of Alt had also run beside the
    // bar's own.
    EXPECT_EQ(0, std::count(pFrame->m_sysCommands.begin(), pFrame->m_sysCommands.end(), (UINT)SC_KEYMENU));

    Tap(VK_MENU);
    EXPECT_FALSE(pBar->IsTrackingMode());
    EXPECT_EQ(-1, pBar->GetTrackingIndex());
    EXPECT_FALSE(Pressed(0));
}

TEST_F(MenuBarTest, FourPopupsBecomeFourButtonsWhoseCommandsAreReplacedAtTheNextRebuild)
{
    Create();
    // Popup buttons have no command id of their own, so they get ids counting down from 0xFFFE:
    // File 0xFFFE, Edit 0xFFFD, View 0xFFFC and Help 0xFFFB.
    const std::vector<UINT> expected = {0xFFFE, 0xFFFD, 0xFFFC, 0xFFFB};
    ASSERT_EQ(expected, ButtonIds(pBar));
    EXPECT_EQ((std::vector<CString>{_T("&File"), _T("&Edit"), _T("&View"), _T("&Help")}), ButtonTexts(pBar));
    for (UINT id : expected)
    {
        CExtCmdItem* item = g_CmdManagerHolder->GetCommand(kMenuProfile, id);
        ASSERT_NE(nullptr, item);
        EXPECT_TRUE(item->IsStateFlag(CExtMenuControlBar::kCmdMenuBarPopup));
        EXPECT_TRUE(item->IsBasic());
        EXPECT_TRUE(pBar->GetButtonPtr(pBar->CommandToIndex(id))->IsAbleToTrackMenu());
    }
    EXPECT_EQ(NULL, ::GetMenu(pFrame->m_hWnd));
    ASSERT_TRUE(pBar->UpdateMenuBar(false));
    EXPECT_EQ(expected, ButtonIds(pBar));
    // A rebuild that kept the old four commands would have to go on to 0xFFFA. The same ids and no
    // such command show that the old ones were released first.
    EXPECT_EQ(nullptr, g_CmdManagerHolder->GetCommand(kMenuProfile, 0xFFFA));
}

// Text margins 2 + 2, outer margins 1 + 1 and the menu bar's own 10 pixels;
// no drop-down arrow although every item opens a menu.
TEST_F(MenuBarTest, MenuBarItemsAreTheirTextPlusSixteenPixelsWideWithoutAnArrow)
{
    Create();
    CClientDC dc(pBar);
    // The text must be measured in the font the bar itself uses, or the widths can't match.
    CFont* old = dc.SelectObject(pBar->GetBarFont(true));
    for (int i = 0; i < pBar->GetButtonsCount(); i++)
    {
        CExtBarButton* button = pBar->GetButtonPtr(i);
        CRect text(0, 0, 0, 0);
        dc.DrawText(button->GetText(), &text, DT_CALCRECT | DT_SINGLELINE);
        const CSize size = button->CalculateLayout(dc, CSize(0, 0), true);
        // A text 40 pixels wide makes an item 56 wide: 40 + 2 + 2 + 1 + 1 + 10.
        EXPECT_EQ(text.Width() + 16, size.cx) << i;
    }
    dc.SelectObject(old);
}

TEST_F(MenuBarTest, AMenuGivenToTheFrameIsTakenAwayAtItsNextMessageAndRequestsFoldIntoOneRebuild)
{
    CCountingMenuBar* bar = new CCountingMenuBar;
    // Create makes a bar only when pBar is null, so setting it first puts the counting bar in its
    // place.
    pBar = bar;
    Create();
    // Lets rebuilds left over from creation finish before the count is taken.
    PumpFor(50);
    const int before = bar->m_nUpdates;
    CMenu other;
    ASSERT_TRUE(other.LoadMenu(IDR_RUN_MENU));
    ::SetMenu(pFrame->m_hWnd, other.Detach());
    // The message itself means nothing; it just gives the bar a frame message at which to notice
    // the menu.
    pFrame->SendMessage(WM_NULL);
    EXPECT_EQ(NULL, ::GetMenu(pFrame->m_hWnd));
    bar->PostUpdateMenuBar();
    bar->PostUpdateMenuBar();
    // Both requests are still waiting in the queue, so the count hasn't moved yet.
    EXPECT_EQ(before, bar->m_nUpdates);
    PumpFor(50);
    EXPECT_EQ(before + 1, bar->m_nUpdates);
    // The menu that was taken away has three entries, so four buttons show that the bar went on
    // with its own.
    EXPECT_EQ(4, bar->GetButtonsCount());
}

TEST_F(MenuBarTest, AFloatingMenuBarsRelayoutRequestReLaysOutItsDockSiteUnlessTheSiteIsMinimised)
{
    Create();
    pFrame->m_nLayouts = 0;
    pBar->RequestRecalc(); // docked: the site's layout is only delayed
    EXPECT_EQ(0, pFrame->m_nLayouts);
    pFrame->FloatControlBar(pBar, CPoint(200, 200));
    PumpPending();
    ASSERT_TRUE(pBar->IsFloating());
    // Floating the bar lays out the frame too, so the count restarts just before the request under
    // test.
    pFrame->m_nLayouts = 0;
    pBar->RequestRecalc();
    EXPECT_EQ(1, pFrame->m_nLayouts);
    pFrame->ShowWindow(SW_MINIMIZE);
    PumpPending();
    // Minimising may also have caused layouts, which must not be counted.
    pFrame->m_nLayouts = 0;
    pBar->RequestRecalc();
    EXPECT_EQ(0, pFrame->m_nLayouts);
    pFrame->ShowWindow(SW_RESTORE);
}

TEST_F(MenuBarTest, ARightToLeftResourceManagerReversesTheButtons)
{
    // Must come before Create, because the button order is settled when the bar is built. The
    // override is global and is put back at the end.
    const int saved = g_ResourceManagerHolder->SetLayoutOverride(1);
    Create();
    EXPECT_EQ((std::vector<CString>{_T("&Help"), _T("&View"), _T("&Edit"), _T("&File")}), ButtonTexts(pBar));
    g_ResourceManagerHolder->SetLayoutOverride(saved);
}

TEST_F(MenuBarTest, AClickOpensTheThemedPopupUnderItsButton)
{
    Create();
    const CRect button = ScreenRect(1);
    INPUT in[3] = {};
    for (INPUT& i : in)
    {
        i.type = INPUT_MOUSE;
        // Absolute mouse input runs from 0 to 65535 over the screen. The added half pixel keeps
        // the conversion back from rounding down to the neighbour: for x = 100 on a screen 1024
        // wide, 6586368 / 1024 = 6432, which maps back to 100.5 and so to pixel 100.
        i.mi.dx = (LONG)((button.CenterPoint().x * 65536LL + 32768) / ::GetSystemMetrics(SM_CXSCREEN));
        i.mi.dy = (LONG)((button.CenterPoint().y * 65536LL + 32768) / ::GetSystemMetrics(SM_CYSCREEN));
        i.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    }
    // The three events are a move, a press and a release at the same point.
    in[1].mi.dwFlags |= MOUSEEVENTF_LEFTDOWN;
    in[2].mi.dwFlags |= MOUSEEVENTF_LEFTUP;
    ::SendInput(3, in, sizeof(INPUT));
    PumpFor(300);
    CExtPopupMenuWnd* top = TopMenu();
    ASSERT_NE(nullptr, top);
    EXPECT_EQ(1, pBar->GetTrackingButtonIndex());
    // Joined to its button: the window takes the button in, and the menu
    // itself starts on the button's bottom edge.
    CRect popup, menu;
    top->GetWindowRect(&popup);
    EXPECT_EQ(button.TopLeft(), popup.TopLeft());
    EXPECT_EQ(1, top->m_nExcludeSide);
    top->GetContentRect(&menu);
    top->ClientToScreen(&menu);
    EXPECT_EQ(button.left, menu.left);
    // A rectangle's bottom is one past its last row, so bottom - 1 is the button's last pixel row:
    // the menu overlaps the button by one pixel.
    EXPECT_EQ(button.bottom - 1, menu.top);
}

// Once the open menu reports it was expanded, the menus reached from it by
// the Right key or by the pointer open expanded too; Alt+F opens plainly.
TEST_F(MenuBarTest, AMenuReachedFromAnExpandedOneOpensExpanded)
{
    Create();
    // Alt is released after the letter, as a user would do it; the release must not close the
    // menu.
    Keys({{VK_MENU, false}, {'F', false}, {'F', true}, {VK_MENU, true}}, 300);
    ASSERT_NE(nullptr, TopMenu());
    ASSERT_EQ(0, pBar->GetTrackingButtonIndex());
    // Bit 0x100 of the track flags is what this test reads as expanded.
    EXPECT_EQ(0u, TopMenu()->GetTrackFlags() & 0x100);
    // Stands in for the open menu's own report, so the menu needn't really be expanded.
    pFrame->SendMessage(CExtPopupMenuWnd::g_nMsgNotifyMenuExpanded);
    Tap(VK_RIGHT, 300);
    ASSERT_NE(nullptr, TopMenu());
    ASSERT_EQ(1, pBar->GetTrackingButtonIndex());
    EXPECT_NE(0u, TopMenu()->GetTrackFlags() & 0x100);
    const CRect view = ScreenRect(2);
    INPUT move = {};
    move.type = INPUT_MOUSE;
    move.mi.dx = (LONG)((view.CenterPoint().x * 65536LL + 32768) / ::GetSystemMetrics(SM_CXSCREEN));
    move.mi.dy = (LONG)((view.CenterPoint().y * 65536LL + 32768) / ::GetSystemMetrics(SM_CYSCREEN));
    // A move without a press: with a menu already open, hovering over another button is enough to
    // switch.
    move.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    ::SendInput(1, &move, sizeof(INPUT));
    PumpFor(300);
    ASSERT_NE(nullptr, TopMenu());
    ASSERT_EQ(2, pBar->GetTrackingButtonIndex());
    EXPECT_NE(0u, TopMenu()->GetTrackFlags() & 0x100);
    Tap(VK_ESCAPE);
    Tap(VK_ESCAPE);
    // A fresh start with Alt+F must not inherit the expanded state from the menus before it.
    Keys({{VK_MENU, false}, {'F', false}, {'F', true}, {VK_MENU, true}}, 300);
    ASSERT_NE(nullptr, TopMenu());
    EXPECT_EQ(0u, TopMenu()->GetTrackFlags() & 0x100);
}

// The pointer left on a button whose menu the mouse opened does not take
// the next menu the keys open: File opens for Alt+F, and stays.
TEST_F(MenuBarTest, AMenuTheMouseOpenedDoesNotComeBackForTheNextMnemonic)
{
    Create();
    // View is opened by keys first, so the click on Help moves from an open menu to another one.
    Keys({{VK_MENU, false}, {'V', false}, {'V', true}, {VK_MENU, true}}, 300);
    ASSERT_EQ(2, pBar->GetTrackingButtonIndex());
    const CRect help = ScreenRect(3);
    INPUT in[3] = {};
    for (INPUT& i : in)
    {
        i.type = INPUT_MOUSE;
        i.mi.dx = (LONG)((help.CenterPoint().x * 65536LL + 32768) / ::GetSystemMetrics(SM_CXSCREEN));
        i.mi.dy = (LONG)((help.CenterPoint().y * 65536LL + 32768) / ::GetSystemMetrics(SM_CYSCREEN));
        i.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    }
    in[1].mi.dwFlags |= MOUSEEVENTF_LEFTDOWN;
    in[2].mi.dwFlags |= MOUSEEVENTF_LEFTUP;
    ::SendInput(3, in, sizeof(INPUT));
    PumpFor(300);
    ASSERT_EQ(3, pBar->GetTrackingButtonIndex());
    // The pointer is not moved again, so it stays on Help while the next menus are opened by keys.
    Tap(VK_ESCAPE);
    Tap(VK_ESCAPE);
    ASSERT_FALSE(CExtPopupMenuWnd::IsMenuTracking());
    // Each pair is a mnemonic and the index of the button it must open: F gives 0, E gives 1.
    for (const auto& letter : {std::make_pair('F', 0), std::make_pair('E', 1)})
    {
        // The long wait gives a late switch to the button under the pointer time to show itself.
        Keys({{VK_MENU, false}, {WORD(letter.first), false}, {WORD(letter.first), true}, {VK_MENU, true}}, 600);
        ASSERT_NE(nullptr, TopMenu()) << letter.first;
        EXPECT_EQ(letter.second, pBar->GetTrackingButtonIndex()) << letter.first;
        Tap(VK_ESCAPE);
        Tap(VK_ESCAPE);
    }
}

// A maximised frame's window edge lies off the screen; the offset stays.
TEST_F(MenuBarTest, TheFramesSystemMenuOpensAtTheFrameEdgeBelowTheCaption)
{
    Create();
    // The expected number of announcements, raised once per round: 1 after the normal frame, 2
    // after the maximised one.
    int prepared = 0;
    for (int show : {SW_SHOWNORMAL, SW_MAXIMIZE})
    {
        pFrame->ShowWindow(show);
        Focus();
        ASSERT_EQ(show == SW_MAXIMIZE, pFrame->IsZoomed() != FALSE);
        ASSERT_TRUE(pBar->TrackFrameSystemMenu(NULL, false)) << show;
        PumpFor(100);
        CExtPopupMenuWnd* top = TopMenu();
        ASSERT_NE(nullptr, top) << show;
        CRect frame, popup;
        pFrame->GetWindowRect(&frame);
        // The frame has no menu of its own, so its client area starts right below the caption.
        CPoint client(0, 0);
        pFrame->ClientToScreen(&client);
        top->GetWindowRect(&popup);
        // With a frame 4 pixels thick, a maximised window whose left edge is at -4 gets its menu
        // at 0, the screen's edge.
        EXPECT_EQ(frame.left + ::GetSystemMetrics(SM_CXFRAME), popup.left) << show;
        EXPECT_EQ(client.y, popup.top) << show;
        EXPECT_EQ(4u, top->m_dwTrackFlags & 0xF) << show;
        EXPECT_NE(0u, top->m_dwTrackFlags & 0x800) << show;
        // Bit 2 tells that the open menu is the system menu; the arrow tests below read it the
        // same way.
        EXPECT_NE(0, pBar->m_nTrackingFlags & 2) << show;
        EXPECT_EQ(++prepared, pFrame->m_nPrepared) << show;
        // The menu has to be closed before the next round changes the frame's show state.
        CExtPopupMenuWnd::CancelMenuTracking();
        PumpFor(100);
    }
}

TEST(MenuBarDialog, ABarInADialogHooksItAndTakesNoMenu)
{
    ExtToolkitStartUp();
    // A plain window that is not a frame is enough to put the bar in dialog mode. A CWnd doesn't
    // delete itself, so it can live on the stack.
    CWnd dialog;
    ASSERT_TRUE(dialog.CreateEx(0, AfxRegisterWndClass(0), _T("dialog"), WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                CRect(60, 60, 460, 300), NULL, 0));
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(IDR_RUN_MENU));
    ::SetMenu(dialog.m_hWnd, menu.m_hMenu);
    g_CmdManagerHolder->SetupProfile(kMenuProfile, dialog.m_hWnd);
    CExtMenuControlBar* bar = new CExtMenuControlBar;
    bar->m_bAutoDelete = TRUE;
    ASSERT_TRUE(bar->Create(NULL, &dialog, 23366, 0x50002800));
    EXPECT_TRUE(bar->IsDialogMode());
    EXPECT_TRUE(bar->IsWindowHooked(dialog.m_hWnd));
    // Unlike a frame, the dialog keeps its menu, and the bar makes no buttons from it.
    EXPECT_EQ(menu.m_hMenu, ::GetMenu(dialog.m_hWnd));
    EXPECT_EQ(0, bar->GetButtonsCount());

    // In a dialog the buttons come from an explicit load.
    ASSERT_TRUE(bar->LoadMenuBar(IDR_MAIN_MENU));
    EXPECT_EQ(4, bar->GetButtonsCount());
    // KF_ALTDOWN belongs to the high word of lParam, hence the shift by 16.
    MSG down = {dialog.m_hWnd, WM_SYSKEYDOWN, VK_MENU, LPARAM(KF_ALTDOWN) << 16, 0, {0, 0}};
    MSG up = {dialog.m_hWnd, WM_SYSKEYUP, VK_MENU, LPARAM(KF_ALTDOWN | KF_UP) << 16, 0, {0, 0}};
    // The press passes through; the release is swallowed, since it is what starts the tracking
    // mode.
    EXPECT_FALSE(bar->PreTranslateMessage(&down));
    EXPECT_TRUE(bar->PreTranslateMessage(&up));
    // The mode is checked after pumping, not directly after the release.
    PumpFor(50);
    EXPECT_TRUE(bar->IsTrackingMode());
    // The bar goes with its parent window, and the profile is removed after that.
    dialog.DestroyWindow();
    PumpPending();
    g_CmdManagerHolder->RemoveProfile(kMenuProfile, true);
}

// Keys in the tracking mode, from a lone Alt on the first button.
TEST_F(MenuBarTest, TheArrowsWrapAndEscapeLeaves)
{
    Create();
    Tap(VK_MENU);
    ASSERT_TRUE(pBar->IsTrackingMode());
    // Left from button 0 wraps to the last of the four, 3, and Right from there wraps back to 0.
    Tap(VK_LEFT);
    EXPECT_EQ(3, pBar->GetTrackingIndex());
    EXPECT_TRUE(Pressed(3));
    EXPECT_FALSE(Pressed(0));
    Tap(VK_RIGHT);
    EXPECT_EQ(0, pBar->GetTrackingIndex());
    Tap(VK_RIGHT);
    EXPECT_EQ(1, pBar->GetTrackingIndex());
    Tap(VK_ESCAPE);
    EXPECT_FALSE(pBar->IsTrackingMode());
    EXPECT_FALSE(Pressed(1));
    EXPECT_FALSE(CExtPopupMenuWnd::IsMenuTracking());
}

TEST_F(MenuBarTest, DownOpensTheHighlightedMenuWithItsFirstItemSelected)
{
    Create();
    Tap(VK_MENU);
    Tap(VK_RIGHT);
    Tap(VK_DOWN, 300);
    CExtPopupMenuWnd* top = TopMenu();
    ASSERT_NE(nullptr, top);
    // GetTrackingButtonIndex tells whose menu is open, GetTrackingIndex which button the tracking
    // mode highlights. Opening the menu ends that mode, so the two are not interchangeable.
    EXPECT_EQ(1, pBar->GetTrackingButtonIndex());
    EXPECT_EQ(0, top->GetCurrentIndex());
    EXPECT_FALSE(pBar->IsTrackingMode());
}

TEST_F(MenuBarTest, EnterOnAButtonWithoutMenuRunsItsCommandAndLeaves)
{
    Create(IDR_RUN_MENU);
    // The middle entry of this menu is a plain command, so its button has the command's own id
    // rather than a generated one.
    ASSERT_EQ(3, pBar->GetButtonsCount());
    EXPECT_EQ(UINT(ID_MB_RUN), pBar->GetButtonID(1));
    Tap(VK_MENU);
    Tap(VK_RIGHT);
    Tap(VK_RETURN);
    EXPECT_EQ(std::vector<UINT>{ID_MB_RUN}, pFrame->m_commands);
    EXPECT_FALSE(pBar->IsTrackingMode());
}

namespace
{
// A bar that delivers its commands at once, and whose memory outlives it,
// filled with a marker, so that a write into the freed bar shows.
class CPoisonedMenuBar : public CExtMenuControlBar
{
public:
    // Sending instead of posting makes the command run while the bar is still handling the key,
    // which is what lets the bar be destroyed inside its own call.
    bool OnDeliverButtonCmd(CExtBarButton* pButton) override
    {
        GetParentFrame()->SendMessage(WM_COMMAND, pButton->GetCmdID(false));
        return true;
    }
    // Static, because block and size are needed after the object is gone.
    static inline unsigned char* s_block = nullptr;
    static inline size_t s_size = 0;
    static void* operator new(size_t n)
    {
        s_size = n;
        s_block = static_cast<unsigned char*>(::operator new(n));
        return s_block;
    }
    // The block is filled but not given back, so the test can still read it. The destructor has
    // finished by now, so a later change to a byte comes from code still using the dead bar.
    static void operator delete(void* p, size_t n) { memset(p, 0xDD, n); }
};
} // namespace

TEST_F(MenuBarTest, ACommandThatDestroysTheBarLeavesItsFreedMemoryUntouched)
{
    pBar = new CPoisonedMenuBar;
    Create(IDR_RUN_MENU);
    // Set after Create, which makes the frame. The frame clears this pointer before it destroys
    // the bar, so that happens once.
    pFrame->m_pDestroyOnCommand = pBar;
    Tap(VK_MENU);
    Tap(VK_RIGHT);
    // Return sends the command, the frame destroys the bar, the bar deletes itself, and control
    // then returns into the bar's own key handling.
    Tap(VK_RETURN);
    // The fixture's pointer is dangling from here on and must not be used.
    pBar = nullptr;
    EXPECT_EQ(std::vector<UINT>{ID_MB_RUN}, pFrame->m_commands);
    const unsigned char* b = CPoisonedMenuBar::s_block;
    // One byte that differs from the marker is enough to fail.
    EXPECT_TRUE(std::all_of(b, b + CPoisonedMenuBar::s_size, [](unsigned char c) { return c == 0xDD; }));
}

// Alt held around other keys never leaves the bar in its tracking mode.
TEST_F(MenuBarTest, AltAroundAnotherKeyOrAKeypadCodeLeavesTheBarIdle)
{
    Create();
    // The keys typed while Alt is down: a letter that is no menu's mnemonic, a single keypad
    // digit, the keypad code 65, and another modifier.
    const std::vector<std::vector<WORD>> between = {{'Q'}, {VK_NUMPAD1}, {VK_NUMPAD6, VK_NUMPAD5}, {VK_SHIFT}};
    for (const auto& keys : between)
    {
        SendKey(VK_MENU, false);
        PumpFor(30);
        for (WORD k : keys)
            Tap(k, 30);
        // This release is the one that would start the tracking mode if nothing had been typed in
        // between.
        SendKey(VK_MENU, true);
        PumpFor(150);
        EXPECT_FALSE(pBar->IsTrackingMode()) << keys[0];
        EXPECT_FALSE(CExtPopupMenuWnd::IsMenuTracking()) << keys[0];
        // Puts focus and pointer back, so that one round can't influence the next.
        Focus();
    }
}

TEST_F(MenuBarTest, AltAndALetterOpensItsMenuOrActsOnTheToolBarButton)
{
    Create(IDR_MAIN_MENU, true);
    Keys({{VK_MENU, false}, {'E', false}, {'E', true}, {VK_MENU, true}}, 300);
    ASSERT_NE(nullptr, TopMenu());
    EXPECT_EQ(1, pBar->GetTrackingButtonIndex());
    EXPECT_EQ(0, TopMenu()->GetCurrentIndex());
    CExtPopupMenuWnd::CancelMenuTracking();
    PumpFor(100);
    Focus();
    // No menu has Z as its mnemonic, so the letter goes on to the Zoom button of the tool bar and
    // runs its command.
    Keys({{VK_MENU, false}, {'Z', false}, {'Z', true}, {VK_MENU, true}}, 200);
    EXPECT_EQ(std::vector<UINT>{ID_MB_ZOOM}, pFrame->m_commands);
    EXPECT_FALSE(pBar->IsTrackingMode());
}

TEST_F(MenuBarTest, RightPastTheLastMenuOpensTheSystemMenuAndThenTheFirstMenu)
{
    Create();
    Keys({{VK_MENU, false}, {'H', false}, {'H', true}, {VK_MENU, true}}, 300);
    ASSERT_EQ(3, pBar->GetTrackingButtonIndex());
    Tap(VK_RIGHT, 300);
    EXPECT_NE(0, pBar->m_nTrackingFlags & 2);
    // The system menu belongs to no button, hence -1 while it is open.
    EXPECT_EQ(-1, pBar->GetTrackingButtonIndex());
    ASSERT_NE(nullptr, TopMenu());
    // From the system menu, Right comes round to the first button, which closes the circle.
    Tap(VK_RIGHT, 300);
    EXPECT_EQ(0, pBar->GetTrackingButtonIndex());
    ASSERT_NE(nullptr, TopMenu());
}

// The arrows step along the bar from a menu the mouse opened as well, past
// the last menu through the system menu.
TEST_F(MenuBarTest, TheArrowsStepOnFromAMenuOpenedByAClick)
{
    Create();
    const CPoint at = ScreenRect(2).CenterPoint();
    INPUT in[3] = {};
    for (INPUT& i : in)
    {
        i.type = INPUT_MOUSE;
        i.mi.dx = (LONG)((at.x * 65536LL + 32768) / ::GetSystemMetrics(SM_CXSCREEN));
        i.mi.dy = (LONG)((at.y * 65536LL + 32768) / ::GetSystemMetrics(SM_CYSCREEN));
        i.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    }
    in[1].mi.dwFlags |= MOUSEEVENTF_LEFTDOWN;
    in[2].mi.dwFlags |= MOUSEEVENTF_LEFTUP;
    ::SendInput(3, in, sizeof(INPUT));
    PumpFor(300);
    ASSERT_EQ(2, pBar->GetTrackingButtonIndex());
    // A click opens a menu without the tracking mode, so the arrows that follow must work without
    // it.
    EXPECT_FALSE(pBar->IsTrackingMode());
    Tap(VK_RIGHT, 300);
    ASSERT_EQ(3, pBar->GetTrackingButtonIndex());
    Tap(VK_RIGHT, 300);
    EXPECT_NE(0, pBar->m_nTrackingFlags & 2);
    ASSERT_NE(nullptr, TopMenu());
    Tap(VK_RIGHT, 300);
    EXPECT_EQ(0, pBar->GetTrackingButtonIndex());
    ASSERT_NE(nullptr, TopMenu());
}

TEST_F(MenuBarTest, AltDoesNothingWhileAComboBoxIsDroppedDown)
{
    Create();
    CComboBox combo;
    ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, CRect(10, 60, 150, 200), pFrame, 1));
    combo.AddString(_T("one"));
    combo.SetFocus();
    combo.ShowDropDown(TRUE);
    PumpFor(50);
    ASSERT_TRUE(combo.GetDroppedState());
    // The messages are handed to the filter directly, so the test doesn't depend on how the combo
    // box reacts to a real Alt key.
    MSG down = {pFrame->m_hWnd, WM_SYSKEYDOWN, VK_MENU, LPARAM(KF_ALTDOWN) << 16, 0, {0, 0}};
    MSG up = {pFrame->m_hWnd, WM_SYSKEYUP, VK_MENU, LPARAM(KF_ALTDOWN | KF_UP) << 16, 0, {0, 0}};
    // False for both means the bar leaves the keys to others while the list is down.
    EXPECT_FALSE(pBar->FilterFrameMessage(&down));
    EXPECT_FALSE(pBar->FilterFrameMessage(&up));
    PumpFor(50);
    EXPECT_FALSE(pBar->IsTrackingMode());
    // The control is a local and is gone before TearDown, so its window is destroyed first.
    combo.DestroyWindow();
}

// Key tips of the run menu's buttons: File "XF", Run "XR", Help "Y".
class MenuBarKeyTipTest : public MenuBarTest
{
protected:
    // The buttons hold pointers to these nodes, which therefore belong to the fixture and not to
    // SetUp.
    CExtCustomizeCmdTreeNode m_nodes[3];
    void SetUp() override
    {
        Create(IDR_RUN_MENU);
        ASSERT_EQ(3, pBar->GetButtonsCount());
        LPCTSTR keys[] = {_T("XF"), _T("XR"), _T("Y")};
        for (int i = 0; i < 3; i++)
        {
            CExtCustomizeCmdKeyTip tip;
            tip.SetKeyText(keys[i]);
            m_nodes[i].SetKeyTip(&tip, true);
            pBar->GetButtonPtr(i)->SetCmdNode(&m_nodes[i]);
        }
    }
    void TearDown() override
    {
        // The nodes are detached while the buttons still exist. pBar is null if setup stopped
        // before making a bar.
        for (int i = 0; pBar != nullptr && i < pBar->GetButtonsCount(); i++)
            pBar->GetButtonPtr(i)->SetCmdNode(NULL);
        // This override replaces the base TearDown, so it has to destroy the frame itself.
        Destroy();
    }
    std::vector<bool> Shown() const
    {
        std::vector<bool> shown;
        for (int i = 0; i < pBar->GetButtonsCount(); i++)
        {
            CExtPopupKeyTipWnd* wnd = pBar->GetButtonPtr(i)->KeyTipWndGet();
            // A tip counts as shown when it has both an object and a live window; a hidden tip may
            // lack either.
            shown.push_back(wnd != nullptr && wnd->GetSafeHwnd() != NULL);
        }
        return shown;
    }
};

TEST_F(MenuBarKeyTipTest, TheTipsShowWithTheTrackingModeNarrowAndRunTheCompletedButton)
{
    const std::vector<bool> none(3, false);
    Tap(VK_MENU);
    ASSERT_TRUE(pBar->IsTrackingMode());
    EXPECT_TRUE(pBar->IsKeyTipMode());
    EXPECT_EQ(std::vector<bool>({true, true, true}), Shown());
    Tap('X');
    EXPECT_TRUE(pBar->IsTrackingMode());
    // X begins XF and XR but not Y, so two tips stay and nothing runs yet.
    EXPECT_EQ(std::vector<bool>({true, true, false}), Shown());
    EXPECT_TRUE(pFrame->m_commands.empty());
    EXPECT_EQ(nullptr, TopMenu());
    // R completes XR, which runs the command, ends both modes and removes the tips.
    Tap('R', 200);
    EXPECT_EQ(std::vector<UINT>{ID_MB_RUN}, pFrame->m_commands);
    EXPECT_FALSE(pBar->IsTrackingMode());
    EXPECT_FALSE(pBar->IsKeyTipMode());
    EXPECT_EQ(none, Shown());

    // The second pass completes XF, a button with a menu: it opens that menu instead of running a
    // command.
    Focus();
    Tap(VK_MENU);
    Tap('X');
    Tap('F', 300);
    ASSERT_NE(nullptr, TopMenu());
    EXPECT_EQ(0, pBar->GetTrackingButtonIndex());
    EXPECT_FALSE(pBar->IsTrackingMode());
    // The typed keys are forgotten once a tip is completed, so they can't become the start of the
    // next one.
    EXPECT_EQ(0, pBar->GetKeyTip().GetKeyCount());
    EXPECT_EQ(none, Shown());
}

// What a key does to the tips after a lone Alt showed them.
TEST_F(MenuBarKeyTipTest, KeysOtherThanATipLeaveOrHideTheTips)
{
    // Key tip mode and visible tips are separate: after Right the mode is still on although no tip
    // is shown. Escape and a second Alt end both modes, and H opens the menu of button 2.
    struct
    {
        WORD vk;
        bool tracking, keyTipMode;
        int menuButton; // whose menu is open, -1 none
    } const cases[] = {
        {VK_ESCAPE, false, false, -1},
        {VK_MENU, false, false, -1},
        {VK_RIGHT, true, true, -1}, // moves on, the tips go
        {'H', false, false, 2},     // no tip has it: the mnemonic of Help
    };
    for (const auto& c : cases)
    {
        Focus();
        Tap(VK_MENU);
        ASSERT_EQ(std::vector<bool>({true, true, true}), Shown()) << c.vk;
        Tap(c.vk, 300);
        EXPECT_EQ(c.tracking, pBar->IsTrackingMode()) << c.vk;
        EXPECT_EQ(c.keyTipMode, pBar->IsKeyTipMode()) << c.vk;
        EXPECT_EQ(std::vector<bool>(3, false), Shown()) << c.vk;
        // The button index is compared when a menu is open; otherwise -1 stands for none.
        EXPECT_EQ(c.menuButton, TopMenu() != nullptr ? pBar->GetTrackingButtonIndex() : -1) << c.vk;
        CExtPopupMenuWnd::CancelMenuTracking();
        // Right leaves the bar in tracking mode, so it is ended here; otherwise the next Alt would
        // leave the mode instead of entering it.
        pBar->ExitTrackingMode(true);
        PumpFor(100);
    }
}

// A bar put in MDI mode finds the frame's MDI client by its class, at once or
// once more 10 ms later; a frame without one stays unhooked.
TEST(MenuBarMdi, TheMdiClientIsFoundAtCreationOrByTheOneRetry)
{
    enum
    {
        kBefore,
        kAfter,
        kNever
    };
    for (int when : {kBefore, kAfter, kNever})
    {
        ExtToolkitStartUp();
        CFrameWnd* frame = new CFrameWnd;
        ASSERT_TRUE(frame->Create(NULL, _T("mdi"), WS_OVERLAPPEDWINDOW, CRect(40, 40, 640, 400)));
        HWND client = NULL;
        // Needs the frame's window, and writes the handle to the outer variable so the checks
        // below can see it.
        auto makeClient = [&]
        {
            CLIENTCREATESTRUCT ccs = {NULL, 0xFF00};
            client = ::CreateWindowEx(0, _T("MDICLIENT"), NULL, WS_CHILD | WS_VISIBLE, 0, 0, 100, 100, frame->m_hWnd,
                                      NULL, AfxGetInstanceHandle(), &ccs);
        };
        if (when == kBefore)
            makeClient();
        CExtMenuControlBar* bar = new CExtMenuControlBar;
        bar->m_bAutoDelete = TRUE;
        // Set before Create, since the first search for the client takes place during creation.
        bar->m_nOptionsA |= CExtMenuControlBar::kOptMdi;
        ASSERT_TRUE(bar->Create(NULL, frame, 23366, 0x50002800));
        EXPECT_TRUE(bar->IsMdiMode());
        // No message is pumped between the bar's creation and this call, so the client appears
        // before the retry can run.
        if (when == kAfter)
            makeClient();
        if (when != kNever)
        {
            ASSERT_NE(HWND(NULL), client);
        }
        // Before any pumping, the hook is there just for a client that existed first.
        EXPECT_EQ(when == kBefore, client != NULL && bar->IsWindowHooked(client)) << when;
        // Far longer than the retry's 10 ms, so its outcome is settled.
        PumpFor(100);
        EXPECT_EQ(when != kNever, client != NULL && bar->IsWindowHooked(client)) << when;
        // Covers the frame without a client too: both handles are null then.
        EXPECT_EQ(client, bar->m_hWndMdiClient) << when;
        frame->DestroyWindow();
        PumpPending();
    }
}

namespace
{
// A frame with an MDI client and an MDI menu bar over it.
struct MdiFrame
{
    CFrameWnd* frame = nullptr;
    CCountingMenuBar* bar = nullptr;
    HWND client = NULL;
    // Fatal assertions can't be used in a constructor, so creation goes unchecked here and tests
    // check the handles they need.
    MdiFrame()
    {
        ExtToolkitStartUp();
        frame = new CFrameWnd;
        frame->Create(NULL, _T("mdi"), WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(40, 40, 640, 400));
        CLIENTCREATESTRUCT ccs = {NULL, 0xFF00};
        client = ::CreateWindowEx(0, _T("MDICLIENT"), NULL, WS_CHILD | WS_VISIBLE, 0, 40, 600, 300, frame->m_hWnd, NULL,
                                  AfxGetInstanceHandle(), &ccs);
        g_CmdManagerHolder->SetupProfile(kMenuProfile, frame->m_hWnd);
        // The commands of both menus are loaded, because a test may announce either one to the
        // bar.
        g_CmdManagerHolder->LoadCommandsFromMenuResource(kMenuProfile, IDR_MAIN_MENU);
        g_CmdManagerHolder->LoadCommandsFromMenuResource(kMenuProfile, IDR_RUN_MENU);
        bar = new CCountingMenuBar;
        bar->m_bAutoDelete = TRUE;
        bar->m_nOptionsA |= CExtMenuControlBar::kOptMdi;
        bar->Create(NULL, frame, 23366, 0x50002800);
        PumpFor(50);
    }
    ~MdiFrame()
    {
        // Takes the client, its children and the self-deleting bar with it, before the profile
        // goes.
        frame->DestroyWindow();
        PumpPending();
        g_CmdManagerHolder->RemoveProfile(kMenuProfile, true);
    }
    // A new active child, announced as an MDI frame does on activation.
    HWND NewChild()
    {
        // The test must have registered this window class before, or no child is created.
        MDICREATESTRUCT mcs = {_T("MDIChildTest"), _T("doc"), AfxGetInstanceHandle(), 0, 0, 200, 150, 0, 0};
        // WM_MDICREATE answers with the new child's handle, which is null on failure.
        HWND child = (HWND)::SendMessage(client, WM_MDICREATE, 0, (LPARAM)&mcs);
        ::SendMessage(client, WM_MDIACTIVATE, (WPARAM)child, 0);
        PumpFor(100);
        return child;
    }
};

// An MDI child needs this default procedure in place of the ordinary one, or the client's
// activation and maximising wouldn't work.
LRESULT CALLBACK MdiChildProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::DefMDIChildProc(hWnd, message, wParam, lParam);
}
} // namespace

// The menu the MDI client announces becomes the bar's buttons; the frame
// never gets it, and each announcement answers the previous one.
TEST(MenuBarMdi, TheClientsDocumentMenuReplacesTheFrameMenuOnTheBar)
{
    MdiFrame f;
    ASSERT_NE(HWND(NULL), f.client);
    HMENU main = ::LoadMenu(AfxGetResourceHandle(), MAKEINTRESOURCE(IDR_MAIN_MENU));
    HMENU run = ::LoadMenu(AfxGetResourceHandle(), MAKEINTRESOURCE(IDR_RUN_MENU));
    // Zero, because no document menu was announced before; the next call answers with this one.
    EXPECT_EQ(LRESULT(0), ::SendMessage(f.client, WM_MDISETMENU, (WPARAM)main, 0));
    PumpFor(100);
    EXPECT_EQ(std::vector<CString>({_T("&File"), _T("&Edit"), _T("&View"), _T("&Help")}), ButtonTexts(f.bar));
    EXPECT_EQ(LRESULT(main), ::SendMessage(f.client, WM_MDISETMENU, (WPARAM)run, 0));
    PumpFor(100);
    ASSERT_EQ(3, f.bar->GetButtonsCount());
    EXPECT_EQ(UINT(ID_MB_RUN), f.bar->GetButtonID(1));
    // The client would normally put the announced menu on the frame; here it reaches the bar
    // alone.
    EXPECT_EQ(HMENU(NULL), ::GetMenu(f.frame->m_hWnd));
    EXPECT_EQ(LRESULT(0), ::SendMessage(f.client, WM_MDIREFRESHMENU, 0, 0));
    ::DestroyMenu(main);
}

// The window list goes to the popup named like it once both lose their
// ampersands and edge blanks; the case must match.
TEST(MenuBarMdi, TheWindowListPopupIsFoundByItsPlainName)
{
    // The first name becomes Help once ampersands and edge blanks are gone, and so does the button
    // text &Help, so they match. The second differs in the case of its first letter and must not
    // match.
    for (const auto& c : {std::make_pair(_T(" He&l&p "), true), std::make_pair(_T("help"), false)})
    {
        // Built anew in each round, so no menu or window list name carries over.
        MdiFrame f;
        // Set before the menu is announced, so that the rebuild which follows already knows the
        // name.
        f.bar->SetWindowListMenuName(c.first);
        HMENU main = ::LoadMenu(AfxGetResourceHandle(), MAKEINTRESOURCE(IDR_MAIN_MENU));
        ::SendMessage(f.client, WM_MDISETMENU, (WPARAM)main, 0);
        PumpFor(100);
        ASSERT_EQ(CString(_T("&Help")), ButtonTexts(f.bar).at(3));
        EXPECT_EQ(c.second, f.bar->GetButtonPtr(3)->IsAppendMdiWindowsMenu()) << c.first;
        EXPECT_FALSE(f.bar->GetButtonPtr(0)->IsAppendMdiWindowsMenu());
        ::DestroyMenu(main);
    }
}

// The active child is hooked; its frame change rebuilds the bar, and its
// commands end the keyboard tracking even where the frame's would not.
TEST(MenuBarMdi, TheActiveChildIsHookedAndItsChangesReachTheBar)
{
    WNDCLASS wc = {};
    // The class must be registered before NewChild asks the client for a window of it.
    wc.lpfnWndProc = MdiChildProc;
    wc.hInstance = AfxGetInstanceHandle();
    wc.lpszClassName = _T("MDIChildTest");
    wc.hCursor = ::LoadCursor(NULL, IDC_ARROW);
    ::RegisterClass(&wc);
    MdiFrame f;
    HWND child = f.NewChild();
    ASSERT_NE(HWND(NULL), child);
    EXPECT_TRUE(f.bar->IsWindowHooked(child));
    EXPECT_EQ(child, f.bar->m_hWndHooked);

    f.bar->m_nUpdates = 0;
    ::ShowWindow(child, SW_MAXIMIZE);
    PumpFor(100);
    // At least one, as a maximise can bring several frame changes and their rebuilds needn't all
    // fold into one.
    EXPECT_GE(f.bar->m_nUpdates, 1);

    // With this option the frame's own activation message leaves the tracking on; the same message
    // to the child ends it.
    f.bar->m_nOptionsB |= CExtMenuControlBar::kOptBKeepTracking;
    f.bar->SetTrackingMode(true);
    ::SendMessage(f.frame->m_hWnd, WM_ACTIVATEAPP, TRUE, 0);
    EXPECT_TRUE(f.bar->IsTrackingMode());
    ::SendMessage(child, WM_ACTIVATEAPP, TRUE, 0);
    EXPECT_FALSE(f.bar->IsTrackingMode());

    // A child's change spares a bar that resizes its row; any other bar lets go.
    CExtToolControlBar* other = new CExtToolControlBar;
    other->m_bAutoDelete = TRUE;
    ASSERT_TRUE(other->Create(NULL, f.frame, AFX_IDW_TOOLBAR, 0x50002814));
    // The two row flags must keep the capture through a child's command; with no flag the bar must
    // lose it.
    for (BYTE track : {BYTE(CExtControlBar::kTrackRowResize), BYTE(CExtControlBar::kTrackRowRecalc), BYTE(0)})
    {
        // Taking the capture again would end the last round's resize.
        ::ReleaseCapture();
        ::SetCapture(other->m_hWnd);
        other->m_nTrackFlags = track;
        ::SendMessage(child, WM_COMMAND, 0x7777, 0);
        EXPECT_EQ(track != 0, ::GetCapture() == other->m_hWnd) << int(track);
    }
    // Cleared so that the bar no longer counts as resizing when the capture is released.
    other->m_nTrackFlags = 0;
    ::ReleaseCapture();

    // A frame command from a control ends the tracking as one from a menu does.
    f.bar->m_nOptionsB &= ~CExtMenuControlBar::kOptBKeepTracking;
    f.bar->SetTrackingMode(true);
    ::SendMessage(f.frame->m_hWnd, WM_COMMAND, MAKEWPARAM(0x7777, BN_CLICKED), (LPARAM)f.client);
    EXPECT_FALSE(f.bar->IsTrackingMode());

    // Activating another child moves the hook: the new one gains it and the first loses it.
    HWND second = f.NewChild();
    EXPECT_EQ(second, f.bar->m_hWndHooked);
    EXPECT_FALSE(f.bar->IsWindowHooked(child));
}

// Help requests recorded as pairs of context id and help command; the list is global, so the test
// empties it before use.
extern std::vector<std::pair<DWORD_PTR, UINT>> g_helpCalls;

namespace
{
class CHelpKeyMenuBar : public CExtMenuControlBar
{
public:
    const ACCEL* GetHelpHotKey() const override
    {
        // Static, because the caller gets a pointer that must stay valid after the return. The
        // entry names F1 without modifiers, so Shift+F1 doesn't match.
        static const ACCEL f1 = {FVIRTKEY, VK_F1, 0};
        return &f1;
    }
};
} // namespace

// A bar with a help key asks for help on the tool-bar button under the
// pointer, once per press; elsewhere, or with Shift, the key passes.
TEST_F(MenuBarTest, TheHelpKeyAsksForHelpOnTheToolBarButtonUnderThePointer)
{
    // Set before Create, which would otherwise make an ordinary menu bar without a help key.
    pBar = new CHelpKeyMenuBar;
    Create(IDR_MAIN_MENU, true);
    g_helpCalls.clear();
    CRect rc = pToolBar->GetButtonPtr(0)->Rect();
    pToolBar->ClientToScreen(&rc);
    ::SetCursorPos(rc.CenterPoint().x, rc.CenterPoint().y);
    Tap(VK_F1);
    // A tap is a press and a release, and exactly one entry shows that the release asks for
    // nothing.
    EXPECT_EQ((std::vector<std::pair<DWORD_PTR, UINT>>{{ID_MB_ZOOM, HELP_CONTEXT}}), g_helpCalls);
    SendKey(VK_SHIFT, false);
    Tap(VK_F1);
    // Shift must be released again, or the last tap would pass because of Shift and not because of
    // the pointer.
    SendKey(VK_SHIFT, true);
    PumpFor(100);
    EXPECT_EQ(1u, g_helpCalls.size());
    ::SetCursorPos(1000, 900);
    // The pointer is now away from the button, so the count must stay at one.
    Tap(VK_F1);
    EXPECT_EQ(1u, g_helpCalls.size());
}
