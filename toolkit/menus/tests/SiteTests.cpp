// The popup-menu site and the tracking statics: the top menu and its hooks,
// closing (also from inside a notification), fading menus, hover rules and
// the pending-message pump; the closing fade-out of a menu chain.
#include <afxpriv.h>
#include <afxwin.h>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "MenusTestUtil.h"
#include "PopupMenuSite.h"
#include "PopupTipWnd.h"

namespace
{

// Creates the window directly instead of opening the menu through tracking, so nothing enters a
// site until a test calls SetTopMenu. The object comes back unowned: closing the site deletes it
// in the tests that hand it over, and the others delete it themselves.
CExtPopupMenuWnd* NewMenuWithWindow(int x = 100, int y = 100, bool visible = true, HWND owner = NULL)
{
    CExtPopupMenuWnd* menu = new CExtPopupMenuWnd;
    menu->CreateEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, AfxRegisterWndClass(0), _T("menu"),
                   WS_POPUP | (visible ? WS_VISIBLE : 0), x, y, 80, 60, owner, NULL);
    return menu;
}

// An owner frame whose idle status prompt runs the given action (a receiver
// that reacts to the closing notification).
class ReactingFrame : public CFrameWnd
{
public:
    std::function<void()> action;
    int calls = 0;

protected:
    // The reaction runs while the notification is still being sent, so whatever it closes is
    // closed from inside the caller's own close. Prompts that carry a text in lParam go on to the
    // frame class uncounted.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_SETMESSAGESTRING && lParam == 0)
        {
            // Counted before the action runs, so a second notification caused by the action itself
            // would raise the count to 2 and fail the caller's check for exactly one.
            ++calls;
            EXPECT_EQ(0xE001u, (UINT)wParam);
            if (action)
                action();
            return 0;
        }
        return CFrameWnd::WindowProc(message, wParam, lParam);
    }
};

} // namespace

TEST(PopupMenuSite, TopMenuInstallsTheHooksAndClosingRemovesThemAndTheMenu)
{
    ASSERT_TRUE(g_PopupMenuSite.IsEmpty());
    EXPECT_FALSE(CExtPopupMenuWnd::IsMenuTracking());
    CExtPopupMenuWnd* menu = NewMenuWithWindow();
    // Taken while the menu is alive, because after the close the object is gone and m_hWnd can no
    // longer be read from it.
    const HWND hWnd = menu->m_hWnd;
    g_PopupMenuSite.SetTopMenu(menu);
    EXPECT_TRUE(CExtPopupMenuWnd::IsMenuTracking());
    // Both handles are kept to show that a repeated SetTopMenu with the same menu neither
    // reinstalls the hooks nor closes the menu.
    const HHOOK mouse = g_PopupMenuSite.GetMouseHook(), keyboard = g_PopupMenuSite.GetKeyboardHook();
    EXPECT_NE((HHOOK)NULL, mouse);
    EXPECT_NE((HHOOK)NULL, keyboard);
    // The same top menu again changes nothing.
    g_PopupMenuSite.SetTopMenu(menu);
    EXPECT_EQ(mouse, g_PopupMenuSite.GetMouseHook());
    EXPECT_EQ(keyboard, g_PopupMenuSite.GetKeyboardHook());
    EXPECT_EQ(menu, CExtPopupMenuSite::GetValidTopMenu());

    EXPECT_TRUE(CExtPopupMenuWnd::CancelMenuTracking());
    EXPECT_TRUE(g_PopupMenuSite.IsEmpty());
    EXPECT_EQ((HHOOK)NULL, g_PopupMenuSite.GetMouseHook());
    EXPECT_EQ((HHOOK)NULL, g_PopupMenuSite.GetKeyboardHook());
    EXPECT_FALSE(::IsWindow(hWnd));
    // From here on the pointer serves only as an address to look up; it must not be dereferenced
    // after the close.
    EXPECT_FALSE(CExtPopupMenuWnd::IsLiveMenu(menu));
    // Nothing open: cancelling is a success that does nothing.
    EXPECT_TRUE(CExtPopupMenuWnd::CancelMenuTracking());
}

TEST(PopupMenuSite, SettersAndGettersOfAnEmptySite)
{
    CExtPopupMenuSite site;
    CExtPopupMenuWnd a, b;
    // Without a top menu the site keeps neither a focus menu nor an animating one, so both getters
    // stay null although a menu was passed in.
    site.SetFocusMenu(&a);
    site.SetAnimatingMenu(&a);
    EXPECT_EQ(nullptr, site.GetFocusMenu());
    EXPECT_EQ(nullptr, site.GetAnimatingMenu());
    EXPECT_FALSE(site.IsTopPopup(nullptr));
    EXPECT_FALSE(site.IsTopPopup(&a)); // no window
}

TEST(PopupMenuSite, ANewTopMenuClosesTheOpenTree)
{
    CExtPopupMenuWnd* first = NewMenuWithWindow();
    CExtPopupMenuWnd* second = NewMenuWithWindow(200, 100);
    g_PopupMenuSite.SetTopMenu(first);
    // The focus is put on the first tree so that the switch has something to clear; a focus
    // pointer that outlived the tree would name a deleted menu.
    g_PopupMenuSite.SetFocusMenu(first);
    EXPECT_EQ(first, g_PopupMenuSite.GetFocusMenu());
    g_PopupMenuSite.SetTopMenu(second);
    EXPECT_FALSE(CExtPopupMenuWnd::IsLiveMenu(first));
    EXPECT_EQ(second, g_PopupMenuSite.GetTopMenu());
    EXPECT_EQ(nullptr, g_PopupMenuSite.GetFocusMenu());
    // Closing the first tree must not leave the second one without hooks.
    EXPECT_NE((HHOOK)NULL, g_PopupMenuSite.GetMouseHook());
    g_PopupMenuSite.CloseTopMenu();
    EXPECT_FALSE(CExtPopupMenuWnd::IsLiveMenu(second));
}

TEST(PopupMenuSite, AReceiverClosingTheTreeInsideTheNotificationLosesNothing)
{
    // A frame window deletes its own object when its window is destroyed, so it is made with new
    // and the DestroyWindow at the end is all the cleanup it needs.
    ReactingFrame* owner = new ReactingFrame;
    ASSERT_TRUE(owner->Create(NULL, _T("owner"), WS_OVERLAPPEDWINDOW, CRect(50, 50, 300, 250)));
    struct Case
    {
        const char* what;
        int reaction; // 0 close again, 1 destroy the window, 2 delete the menu's window and cancel
    } cases[] = {{"closes again", 0}, {"destroys the menu window", 1}, {"cancels tracking", 2}};
    for (const Case& c : cases)
    {
        // Each round needs a fresh menu owned by the frame, since the close deletes the previous
        // one.
        CExtPopupMenuWnd* menu = NewMenuWithWindow(100, 100, true, owner->m_hWnd);
        const HWND hWnd = menu->m_hWnd;
        g_PopupMenuSite.SetTopMenu(menu);
        owner->calls = 0;
        owner->action = [&]()
        {
            if (c.reaction == 0)
                g_PopupMenuSite.CloseTopMenu();
            else if (c.reaction == 1)
                ::DestroyWindow(hWnd);
            else
                EXPECT_TRUE(CExtPopupMenuWnd::CancelMenuTracking());
        };
        g_PopupMenuSite.CloseTopMenu();
        // One call in each case means that the nested close, destroy or cancel did not start a
        // second round of notification, and the checks below show that the outer close still
        // finished its work.
        EXPECT_EQ(1, owner->calls) << c.what;
        EXPECT_TRUE(g_PopupMenuSite.IsEmpty()) << c.what;
        // The closing state must be reset even when the tree vanished in the middle of the close.
        EXPECT_FALSE(g_PopupMenuSite.IsClosing()) << c.what;
        EXPECT_FALSE(::IsWindow(hWnd)) << c.what;
        EXPECT_FALSE(CExtPopupMenuWnd::IsLiveMenu(menu)) << c.what;
    }
    owner->DestroyWindow();
}

TEST(PopupMenuSite, AFadingTopMenuSurvivesTheCloseAndExitDestroysItAtOnce)
{
    if (!g_PaintManagerHolder.m_bLayeredWindowsAvailable)
        GTEST_SKIP() << "no layered windows";
    // A site of its own on the heap lets the test run the destructor at a chosen moment and leaves
    // g_PopupMenuSite untouched.
    CExtPopupMenuSite* site = new CExtPopupMenuSite;
    CExtPopupMenuWnd* menu = NewMenuWithWindow();
    menu->m_dwTrackFlags |= CExtPopupMenuWnd::kTrackFadeOutChain;
    ASSERT_TRUE(menu->IsFadeOutEnabled());
    const HWND hWnd = menu->m_hWnd;
    site->SetTopMenu(menu);
    // The menu is registered as fading before the close, so CloseTopMenu lets go of it as top menu
    // but leaves its window and object to the fade.
    site->AddFadingMenu(menu);
    site->CloseTopMenu();
    // Emptiness is about the open tree only: a menu that is still fading does not count.
    EXPECT_TRUE(site->IsEmpty());
    EXPECT_TRUE(CExtPopupMenuWnd::IsLiveMenu(menu));
    EXPECT_TRUE(::IsWindow(hWnd));
    delete site; // program exit: no further fade steps
    EXPECT_FALSE(::IsWindow(hWnd));
    EXPECT_FALSE(CExtPopupMenuWnd::IsLiveMenu(menu));
}

TEST(PopupMenuFadeOut, TheChainFadesThroughEightAlphasThenGoes)
{
    if (!g_PaintManagerHolder.m_bLayeredWindowsAvailable)
        GTEST_SKIP() << "no layered windows";
    CExtPopupMenuWnd* parent = NewMenuWithWindow(100, 100);
    CExtPopupMenuWnd* child = NewMenuWithWindow(180, 120);
    // This link is what makes a step on the child reach the parent too; the test never calls
    // FadeOutStep on the parent.
    child->m_pWndParentMenu = parent;
    const HWND hParent = parent->m_hWnd, hChild = child->m_hWnd;
    std::vector<int> childAlphas, parentAlphas;
    for (int s = 0; s < 8; ++s)
    {
        child->FadeOutStep();
        BYTE a = 0, b = 0;
        DWORD flags = 0;
        // Windows reports these attributes only for a window on which they were set before, so the
        // very first step must already have made both windows layered.
        ASSERT_TRUE(::GetLayeredWindowAttributes(hChild, NULL, &a, &flags));
        ASSERT_TRUE(::GetLayeredWindowAttributes(hParent, NULL, &b, &flags));
        childAlphas.push_back(a);
        parentAlphas.push_back(b);
    }
    // Step s of 8 leaves (8 - s) / 8 of 255, rounded to the nearest: step 1 gives 223.125, so 223,
    // and step 4 gives 127.5, so 128. The eighth step reaches 0 with both windows still existing.
    const std::vector<int> expected = {223, 191, 159, 128, 96, 64, 32, 0};
    EXPECT_EQ(expected, childAlphas);
    EXPECT_EQ(expected, parentAlphas);
    // A disabled window gets no mouse or keyboard input, so a fading menu cannot be clicked.
    EXPECT_FALSE(::IsWindowEnabled(hChild));
    EXPECT_TRUE(child->m_bFadingOut);
    EXPECT_TRUE(parent->m_bFadingOut);
    // The ninth step has no alpha left to set and takes the windows of the whole chain down.
    child->FadeOutStep();
    EXPECT_FALSE(::IsWindow(hChild));
    EXPECT_FALSE(::IsWindow(hParent));
    EXPECT_FALSE(CExtPopupMenuWnd::IsLiveMenu(child));
    ASSERT_TRUE(CExtPopupMenuWnd::IsLiveMenu(parent)); // only the chain's menu deletes itself
    delete parent;
}

TEST(MenuTrackingStatics, HoverIsAllowedWithinOneVisibleEnabledFrame)
{
    HWND frame =
        ::CreateWindowEx(0, _T("STATIC"), _T("frame"), WS_POPUP | WS_VISIBLE, 50, 50, 200, 100, NULL, NULL, NULL, NULL);
    HWND control =
        ::CreateWindowEx(0, _T("STATIC"), _T(""), WS_CHILD | WS_VISIBLE, 0, 0, 20, 20, frame, NULL, NULL, NULL);
    // Made without WS_VISIBLE. Its child has that style, yet Windows treats a child as invisible
    // while its parent is hidden, which is the state the hidden rows need.
    HWND hiddenFrame =
        ::CreateWindowEx(0, _T("STATIC"), _T("hidden"), WS_OVERLAPPED, 50, 50, 200, 100, NULL, NULL, NULL, NULL);
    HWND hiddenControl =
        ::CreateWindowEx(0, _T("STATIC"), _T(""), WS_CHILD | WS_VISIBLE, 0, 0, 20, 20, hiddenFrame, NULL, NULL, NULL);
    HWND other =
        ::CreateWindowEx(0, _T("STATIC"), _T("other"), WS_POPUP | WS_VISIBLE, 300, 50, 50, 50, NULL, NULL, NULL, NULL);
    // The fourth row turns the visibility check off and still expects a refusal, so checkVisible =
    // false does not make a hidden frame's control eligible.
    struct Case
    {
        const char* what;
        HWND wnd, wndOther;
        bool checkVisible;
        bool expected;
    } cases[] = {
        {"control in its frame", control, frame, true, true},
        {"control of another window", control, other, true, false},
        {"control of a hidden frame", hiddenControl, hiddenFrame, true, false},
        {"hidden frame, visibility not asked", hiddenControl, hiddenFrame, false, false},
        {"destroyed window", (HWND)(INT_PTR)0x7FFF0, frame, true, false},
    };
    // The three trailing flags ask, in order, for the enabled check, the visibility check and the
    // check that no menu is being tracked. The calls after the loop switch the first and the last
    // off one at a time.
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, CExtPopupMenuWnd::IsHoverAllowed(c.wnd, c.wndOther, true, c.checkVisible, true))
            << c.what;
    // A disabled frame fails only when enabling is checked.
    ::EnableWindow(frame, FALSE);
    // Only the frame is disabled; the control keeps its own enabled state, so the refusal comes
    // from looking at the frame.
    EXPECT_FALSE(CExtPopupMenuWnd::IsHoverAllowed(control, frame, true, true, true));
    EXPECT_TRUE(CExtPopupMenuWnd::IsHoverAllowed(control, frame, false, true, true));
    ::EnableWindow(frame, TRUE);
    // No hover while a menu is tracked, unless the caller allows it.
    g_PopupMenuSite.SetTopMenu(NewMenuWithWindow());
    EXPECT_FALSE(CExtPopupMenuWnd::IsHoverAllowed(control, frame, true, true, true));
    EXPECT_TRUE(CExtPopupMenuWnd::IsHoverAllowed(control, frame, true, true, false));
    // The site is shared by the whole program, so a menu left open here would break the tests that
    // begin with an empty site.
    g_PopupMenuSite.CloseTopMenu();
    // The two controls are missing from the list because destroying a parent window destroys its
    // children.
    for (HWND h : {other, hiddenFrame, frame})
        ::DestroyWindow(h);
}

TEST(MenuTrackingStatics, PumpingPendingMessagesRepostsQuit)
{
    HWND wnd = ::CreateWindowEx(0, _T("STATIC"), _T(""), WS_POPUP, 0, 0, 10, 10, NULL, NULL, NULL, NULL);
    ::PostMessage(wnd, WM_NULL, 0, 0);
    ::PostQuitMessage(0);
    ::PostMessage(wnd, WM_USER, 0, 0);
    CExtPopupMenuWnd::PumpPendingMessages(false);
    MSG msg;
    // Something must still be waiting after the pump; if it had swallowed the quit and everything
    // else, this would fail before msg is read.
    ASSERT_TRUE(::PeekMessage(&msg, NULL, 0, 0, PM_REMOVE));
    // The quit comes first again; the message after it was left waiting.
    bool sawQuit = msg.message == WM_QUIT;
    // Empties the queue so that neither the quit nor another message leaks into a later test. The
    // check passes wherever in the queue the quit turns up.
    while (::PeekMessage(&msg, NULL, 0, 0, PM_REMOVE))
        sawQuit = sawQuit || msg.message == WM_QUIT;
    EXPECT_TRUE(sawQuit);
    ::DestroyWindow(wnd);
}

TEST(MenuTrackingStatics, ValidCommandIdentifiers)
{
    // Valid identifiers run from 1 to 0x7FFFFFFF. Zero is refused, and so is any value tried with
    // the top bit set, which would be negative as a signed int.
    for (UINT id : {1u, 100u, 0x7FFFFFFFu})
        EXPECT_TRUE(CExtPopupMenuWnd::IsValidCmdID(id)) << id;
    for (UINT id : {0u, 0x80000000u, 0xFFFFFFFFu})
        EXPECT_FALSE(CExtPopupMenuWnd::IsValidCmdID(id)) << id;
}

TEST(PopupLifetime, ThousandMenusAndTipsLeaveNothingBehind)
{
    // Counts the thread's top-level windows. The callback is a lambda without captures, as a plain
    // Windows callback has to be, so the counter travels through the LPARAM.
    auto countThreadWindows = []()
    {
        int n = 0;
        ::EnumThreadWindows(
            ::GetCurrentThreadId(),
            [](HWND, LPARAM p) -> BOOL
            {
                ++*(int*)p;
                return TRUE;
            },
            (LPARAM)&n);
        return n;
    };
    // Compared as before and after values, not with zero, because windows, menus or tips from
    // elsewhere in the program may exist already.
    const int windowsBefore = countThreadWindows();
    const INT_PTR menusBefore = CExtPopupMenuWnd::g_listAllMenus->GetCount();
    const INT_PTR tipsBefore = CExtPopupMenuTipWnd::g_listAllTips->GetCount();
    std::vector<HGDIOBJ> held;
    PaintDib screen(80, 60);
    const RECT target = {300, 300, 340, 320};
    for (int i = 0; i < 1000; ++i)
    {
        CExtPopupMenuWnd* menu = NewMenuWithWindow(100, 100, false);
        menu->m_nAnimationType = CExtPopupBaseWnd::atFade;
        menu->InitAnimation();
        // A progress in the middle of the fade makes the paint build a real intermediate frame, so
        // the bitmaps sampled below exist.
        menu->m_nProgress = 40;
        menu->PaintAnimationFrame(screen.dc());
        CExtPopupMenuTipWnd* tip = new CExtPopupMenuTipWnd;
        tip->SetText(_T("Tip"));
        tip->SetTipType(4);
        tip->Show(menu, &target, true);
        // Every hundredth round is sampled: 10 rounds with two bitmaps each give 20 handles to
        // check after their menus are gone.
        if (i % 100 == 0)
        {
            held.push_back(menu->m_bmpAfter.GetSafeHandle());
            held.push_back(menu->m_bmpFrame.GetSafeHandle());
        }
        // The tip goes before the menu it was shown for.
        delete tip;
        // This menu never entered the site and has no fade-out, so destroying its window leaves
        // the object, and the test deletes it.
        menu->DestroyWindow();
        delete menu;
    }
    EXPECT_EQ(menusBefore, CExtPopupMenuWnd::g_listAllMenus->GetCount());
    EXPECT_EQ(tipsBefore, CExtPopupMenuTipWnd::g_listAllTips->GetCount());
    EXPECT_EQ(windowsBefore, countThreadWindows());
    for (HGDIOBJ h : held)
    {
        // GetObjectType also answers 0 for a null handle, so without this check a bitmap that was
        // never made would pass as one that was freed.
        ASSERT_NE((HGDIOBJ)NULL, h);
        EXPECT_EQ(0u, ::GetObjectType(h));
    }
}

namespace
{

// A receiver that counts close notifications and may react to them.
class ReceiverWnd : public CWnd
{
public:
    int closed = 0;
    std::function<void()> onClosed;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // The id is a variable, and if it were 0 an ordinary WM_NULL would be counted as a close
        // notification.
        if (message == CExtPopupMenuWnd::g_nMsgNotifyMenuClosed && message != 0)
        {
            ++closed;
            if (onClosed)
                onClosed();
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

} // namespace

TEST(PopupMenuFadeOut, DestroyingAFadingTopMenuNotifiesClosesTheSiteAndFadesAway)
{
    if (!g_PaintManagerHolder.m_bLayeredWindowsAvailable)
        GTEST_SKIP() << "no layered windows";
    ReceiverWnd receiver;
    ASSERT_TRUE(receiver.CreateEx(0, AfxRegisterWndClass(0), _T("receiver"), WS_POPUP, 0, 0, 10, 10, NULL, NULL));
    CExtPopupMenuWnd* menu = NewMenuWithWindow();
    menu->m_hWndCmdReceiver = receiver.m_hWnd;
    menu->m_bTopLevel = true;
    menu->m_dwTrackFlags |= CExtPopupMenuWnd::kTrackFadeOutChain;
    // The shortest period keeps the wait for the timer-driven steps brief.
    menu->m_nFadeStepPeriod = 1;
    g_PopupMenuSite.SetTopMenu(menu);
    // The receiver cancels tracking from inside the notification: harmless.
    receiver.onClosed = []() { CExtPopupMenuWnd::CancelMenuTracking(); };
    const HWND hWnd = menu->m_hWnd;
    // The call only starts the fade: the receiver is notified and the site emptied before it
    // returns, while the object lives on until the timer has run the steps.
    EXPECT_TRUE(menu->DestroyWindow());
    EXPECT_EQ(1, receiver.closed);
    EXPECT_TRUE(g_PopupMenuSite.IsEmpty());
    ASSERT_TRUE(CExtPopupMenuWnd::IsLiveMenu(menu)); // fading, not yet gone
    EXPECT_TRUE(g_PopupMenuSite.IsFadingMenu(menu));
    EXPECT_TRUE(menu->m_bFadingOut);
    // The fade timer ends the chain: window destroyed, object deleted, map left.
    for (int i = 0; i < 500 && CExtPopupMenuWnd::IsLiveMenu(menu); ++i)
    {
        PaintTestPump();
        ::Sleep(2);
    }
    EXPECT_FALSE(CExtPopupMenuWnd::IsLiveMenu(menu));
    EXPECT_FALSE(::IsWindow(hWnd));
    EXPECT_EQ(0, g_PopupMenuSite.GetFadingCount());
    // Still one: the end of the fade sends no second notification.
    EXPECT_EQ(1, receiver.closed);
    receiver.DestroyWindow();
}

TEST(PopupMenuSite, ClosingANonFadingTreeNotifiesTheReceiverOnce)
{
    ReceiverWnd receiver;
    ASSERT_TRUE(receiver.CreateEx(0, AfxRegisterWndClass(0), _T("receiver"), WS_POPUP, 0, 0, 10, 10, NULL, NULL));
    // The fade-out flag is not set here, so the close deletes the menu at once and no timer has to
    // be waited for.
    CExtPopupMenuWnd* menu = NewMenuWithWindow();
    menu->m_hWndCmdReceiver = receiver.m_hWnd;
    menu->m_bTopLevel = true; // a tree's top menu, as CreatePopupMenu makes it
    g_PopupMenuSite.SetTopMenu(menu);
    receiver.onClosed = []() { g_PopupMenuSite.CloseTopMenu(); };
    g_PopupMenuSite.CloseTopMenu();
    EXPECT_EQ(1, receiver.closed);
    EXPECT_FALSE(CExtPopupMenuWnd::IsLiveMenu(menu));
    EXPECT_TRUE(g_PopupMenuSite.IsEmpty());
    receiver.DestroyWindow();
}

TEST(PopupHelpCursor, TheGeneratedCursorReplacesTheSystemOne)
{
    HCURSOR cursor = CExtPopupBaseWnd::GetContextHelpCursor();
    ASSERT_NE(cursor, (HCURSOR)NULL);
    EXPECT_NE(cursor, ::LoadCursor(NULL, IDC_HELP));
    ICONINFO info = {};
    // GetIconInfo hands out copies of the bitmaps that the caller must delete. The colour bitmap
    // is null for a black and white cursor, hence the test before its deletion.
    ASSERT_TRUE(::GetIconInfo(cursor, &info));
    EXPECT_FALSE(info.fIcon);
    EXPECT_EQ(0u, info.xHotspot);
    EXPECT_EQ(0u, info.yHotspot);
    ::DeleteObject(info.hbmMask);
    if (info.hbmColor != NULL)
        ::DeleteObject(info.hbmColor);

    // The arrow's black outline, its white fill, and the clear ground around it.
    PaintDib dib(32, 32, RGB(0, 128, 0));
    // Drawn over green, a colour the cursor does not contain, so a pixel that is still green was
    // left transparent.
    ASSERT_TRUE(::DrawIconEx(dib.dc(), 0, 0, cursor, 32, 32, 0, NULL, DI_NORMAL));
    EXPECT_EQ(RGB(0, 0, 0), dib.Px(0, 0));
    EXPECT_EQ(RGB(255, 255, 255), dib.Px(1, 2));
    EXPECT_EQ(RGB(0, 128, 0), dib.Px(30, 30));
    // On the tip's own row but to the right of it, so the arrow's surroundings are clear close by
    // and not just in the far corner.
    EXPECT_EQ(RGB(0, 128, 0), dib.Px(12, 0));
}
