// The command manager: binding rules, the profile of a window and of its
// children and bars, bindings dropped with the window, and the icons told
// about a theme installation through the paint-manager holder.
#include <afxext.h>
#include <gtest/gtest.h>

#include "ExtCmdManager.h"
#include "paint/ExtCmdIcon.h"
#include "paint/PaintManager.h"
#include "paint/tests/PaintTestHarness.h"

namespace
{
HWND MakeWindow(HWND parent = NULL)
{
    DWORD style = parent != NULL ? WS_CHILD : WS_OVERLAPPED;
    return ::CreateWindow(_T("STATIC"), _T(""), style, 0, 0, 20, 20, parent, NULL, NULL, NULL);
}

CString NameFor(CExtCmdManager& manager, HWND hWnd)
{
    LPCTSTR name = manager.GetProfileNameForWnd(hWnd);
    return name != NULL ? CString(name) : CString(_T("<none>"));
}
} // namespace

TEST(CmdManager, BindingRules)
{
    CExtCmdManager manager;
    ASSERT_NE(nullptr, manager.GetProfile(NULL)); // "default" exists from the start
    HWND a = MakeWindow(), b = MakeWindow(), c = MakeWindow();

    EXPECT_TRUE(manager.SetupProfile(_T(""), a));
    EXPECT_EQ(CString(_T("default")), NameFor(manager, a));
    EXPECT_TRUE(manager.SetupProfile(_T("Trips"), b));
    EXPECT_TRUE(manager.AttachWndToProfile(_T("Trips"), a)); // first binding wins
    EXPECT_EQ(CString(_T("default")), NameFor(manager, a));
    EXPECT_FALSE(manager.AttachWndToProfile(_T("Missing"), c));
    EXPECT_FALSE(manager.AttachWndToProfile(_T("Trips"), NULL));

    // A registered name keeps its profile; the object offered stays the caller's.
    CExtCmdProfile offered(_T("Trips"));
    CExtCmdProfile* trips = manager.GetProfile(_T("Trips"));
    EXPECT_TRUE(manager.SetupProfile(_T("Trips"), c, &offered));
    EXPECT_EQ(trips, manager.GetProfile(_T("Trips")));

    // Removal with bound windows needs the detach request.
    EXPECT_FALSE(manager.RemoveProfile(_T("Trips")));
    EXPECT_FALSE(manager.RemoveProfile(_T("")));
    EXPECT_FALSE(manager.RemoveProfile(NULL));
    bool removed = true;
    EXPECT_TRUE(manager.DetachWndFromProfile(b, true, &removed));
    EXPECT_FALSE(removed); // c still uses it
    EXPECT_NE(nullptr, manager.GetProfile(_T("Trips")));
    EXPECT_TRUE(manager.DetachWndFromProfile(c, true, &removed));
    EXPECT_TRUE(removed);
    EXPECT_EQ(nullptr, manager.GetProfile(_T("Trips")));
    EXPECT_FALSE(manager.DetachWndFromProfile(c));

    EXPECT_TRUE(manager.SetupProfile(_T("Trips"), b));
    EXPECT_FALSE(manager.RemoveProfile(_T("Trips")));
    EXPECT_TRUE(manager.RemoveProfile(_T("Trips"), true));
    EXPECT_EQ(CString(_T("<none>")), NameFor(manager, b));
    EXPECT_TRUE(manager.SetupProfile(_T("Trips"), b));
    EXPECT_TRUE(manager.DetachWndFromProfile(b));
    EXPECT_TRUE(manager.RemoveProfile(_T("Trips")));

    // A profile object registered under another name answers by its key.
    EXPECT_TRUE(manager.SetupProfile(_T("Given"), c, new CExtCmdProfile(_T("Other"))));
    EXPECT_EQ(CString(_T("Given")), NameFor(manager, c));
    EXPECT_TRUE(manager.DetachWndFromProfile(c, true, &removed));
    EXPECT_TRUE(removed);
    EXPECT_EQ(nullptr, manager.GetProfile(_T("Given")));
    for (HWND h : {a, b, c})
        ::DestroyWindow(h);
}

TEST(CmdManager, ChildrenAndBarsFindTheProfileOfTheirFrame)
{
    CExtCmdManager manager;
    CFrameWnd* frame = new CFrameWnd;
    ASSERT_TRUE(frame->Create(NULL, _T("bound frame")));
    frame->EnableDocking(CBRS_ALIGN_ANY);
    ASSERT_TRUE(manager.SetupProfile(_T("Frame"), frame->GetSafeHwnd()));

    HWND child = MakeWindow(frame->GetSafeHwnd());
    HWND grandChild = MakeWindow(child);
    EXPECT_EQ(CString(_T("Frame")), NameFor(manager, grandChild));

    // A bar floating in its own frame still leads to the frame it docks in.
    CToolBar* bar = new CToolBar;
    ASSERT_TRUE(bar->Create(frame));
    bar->EnableDocking(CBRS_ALIGN_ANY);
    frame->DockControlBar(bar);
    HWND inBar = MakeWindow(bar->GetSafeHwnd());
    EXPECT_EQ(CString(_T("Frame")), NameFor(manager, inBar));
    frame->FloatControlBar(bar, CPoint(300, 300));
    ASSERT_NE(frame->GetSafeHwnd(), ::GetParent(bar->GetSafeHwnd()));
    EXPECT_EQ(CString(_T("Frame")), NameFor(manager, inBar));

    HWND unbound = MakeWindow();
    EXPECT_EQ(CString(_T("<none>")), NameFor(manager, unbound));
    ::DestroyWindow(unbound);
    frame->DestroyWindow();
}

TEST(CmdManager, ADestroyedWindowLosesItsBinding)
{
    CExtCmdManager manager;
    HWND a = MakeWindow(), b = MakeWindow();
    ASSERT_TRUE(manager.SetupProfile(_T("Short"), a));
    ASSERT_TRUE(manager.AttachWndToProfile(_T("Short"), b));
    EXPECT_EQ(2, manager.GetBoundWindowCount());
    ::DestroyWindow(a);
    EXPECT_EQ(1, manager.GetBoundWindowCount());
    EXPECT_EQ(CString(_T("<none>")), NameFor(manager, a));
    // The profile stays for the other window; detaching still works.
    EXPECT_EQ(CString(_T("Short")), NameFor(manager, b));
    EXPECT_TRUE(manager.DetachWndFromProfile(b));
    ::DestroyWindow(b);
    EXPECT_EQ(0, manager.GetBoundWindowCount());
}

TEST(CmdManager, ThemeInstallationClearsTheGeneratedStateImages)
{
    CExtCmdManager& manager = *g_CmdManagerHolder.m_pCmdManager;
    ASSERT_TRUE(manager.SetupProfile(_T("Themed")));
    ASSERT_NE(nullptr, manager.AllocCommand(_T("Themed"), 40));
    CExtCmdIcon icon;
    HBITMAP h = MakeProbeBitmap(4, 4, [](int, int) { return ArgbOf(RGB(200, 0, 0)); });
    ASSERT_TRUE(icon.AssignFromHBITMAP(h));
    HBITMAP hover = MakeProbeBitmap(4, 4, [](int, int) { return ArgbOf(RGB(0, 0, 200)); });
    ASSERT_TRUE(icon.m_bmpHover.FromHBITMAP(hover));
    ::DeleteObject(hover);
    icon.m_dwFlags = CExtCmdIcon::eFlagHoverExplicit;
    ASSERT_TRUE(manager.SetCommandIcon(_T("Themed"), 40, icon));
    CExtCmdIcon* stored = manager.GetCommandIcon(_T("Themed"), 40);
    ASSERT_NE(nullptr, stored);
    stored->SyncStateImages(NULL);
    ASSERT_FALSE(stored->m_bmpDisabled.IsEmpty());

    ASSERT_TRUE(g_PaintManagerHolder.InstallPaintManager(new CExtPaintManagerXP));
    EXPECT_TRUE(stored->m_bmpDisabled.IsEmpty());
    EXPECT_FALSE(stored->m_bmpHover.IsEmpty());

    // The relays reach the icons only through the elected window.
    stored->SyncStateImages(NULL);
    CExtPaintManager* pm = g_PaintManagerHolder.GetInstalled();
    g_PaintManagerHolder.m_bRelaySystemChanges = false;
    EXPECT_FALSE(g_CmdManagerHolder.OnSysColorChange(pm, NULL));
    EXPECT_FALSE(stored->m_bmpDisabled.IsEmpty());
    g_PaintManagerHolder.m_bRelaySystemChanges = true;
    EXPECT_TRUE(g_CmdManagerHolder.OnSysColorChange(pm, NULL));
    // Cleared and rebuilt at once by the installed theme.
    EXPECT_FALSE(stored->m_bmpDisabled.IsEmpty());
    EXPECT_FALSE(stored->m_bmpHover.IsEmpty());
    EXPECT_TRUE(manager.RemoveProfile(_T("Themed")));
}
