// The MDI strips over a real MDI frame: tabs follow the children, selection
// activates, the close button closes, the MDI client is framed, and the sync
// timer rests while the strip cannot lay out.
#include <afxwin.h>
#include <gtest/gtest.h>

#include "ExtSplitterWnd.h"
#include "ExtTabMdiWnd.h"
#include "MdiFrameFixture.h"
#include "OneNoteMdiTestUtil.h"

namespace
{
// A strip whose layout can be made to never complete.
class CCountingMdiStrip : public CExtTabMdiWnd
{
public:
    int m_nSynced = 0;
    bool m_bComplete = true;
    bool OnMdiItemsSynced() override
    {
        ++m_nSynced;
        const bool complete = CExtTabMdiWnd::OnMdiItemsSynced();
        return complete && m_bComplete;
    }
};

// Lets a test read the icon a tab shows.
class CIconMdiStrip : public CExtTabMdiWnd
{
public:
    using CExtTabMdiWnd::GetItemIcon;
};

// Closes through the MDI client, as the framework's MDI children do.
class CClosingMdiChild : public CMDIChildWnd
{
public:
    BOOL DestroyWindow() override
    {
        MDIDestroy();
        return TRUE;
    }
};
} // namespace

using tabmdi::MdiFrame;

TEST(MdiTabStrip, TabsFollowTheChildrenAndSelectingATabActivatesItsChild)
{
    MdiFrame<CExtTabMdiWnd> f;
    CMDIChildWnd* a = f.NewChild(_T("alpha"));
    CMDIChildWnd* b = f.NewChild(_T("beta"));
    CMDIChildWnd* c = f.NewChild(_T("gamma"));
    ASSERT_EQ(f.strip->GetItemCount(), 3);
    EXPECT_STREQ(f.strip->ItemGet(f.Find(b))->GetText(), _T("beta"));
    EXPECT_EQ(f.strip->GetSelectionIndex(), f.Find(c));
    EXPECT_TRUE(f.strip->IsMdiTabStrip());

    f.Settle();
    f.Click(f.strip->GetItemClientRect(f.strip->ItemGet(f.Find(a))).CenterPoint());
    EXPECT_EQ(f.Active(), a->m_hWnd);
    EXPECT_EQ(f.strip->GetSelectionIndex(), f.Find(a));
    // Activation from elsewhere moves the selection.
    b->MDIActivate();
    EXPECT_EQ(f.strip->GetSelectionIndex(), f.Find(b));

    // Closing a child removes its tab at once, without waiting for a sync.
    const HWND gone = c->m_hWnd;
    c->MDIDestroy();
    EXPECT_FALSE(::IsWindow(gone));
    EXPECT_EQ(f.strip->GetItemCount(), 2);
    EXPECT_EQ(f.strip->ItemFindByHwnd(gone), -1);

    // A hidden child keeps an invisible tab; no visible tab hides the strip.
    b->ShowWindow(SW_HIDE);
    f.Settle();
    ASSERT_EQ(f.strip->GetItemCount(), 2);
    EXPECT_FALSE(f.strip->ItemGet(f.Find(b))->IsVisible());
    EXPECT_TRUE(f.strip->IsWindowVisible());
    a->ShowWindow(SW_HIDE);
    f.Settle();
    EXPECT_EQ(f.strip->GetItemCount(), 2);
    EXPECT_EQ(f.strip->ItemGetVisibleCount(), 0);
    EXPECT_FALSE(f.strip->IsWindowVisible());
    EXPECT_EQ(f.strip->GetFirstVisibleIndex(), -1);
    a->ShowWindow(SW_SHOW);
    f.Settle();
    EXPECT_TRUE(f.strip->IsWindowVisible());
}

TEST(MdiTabStrip, TheCloseButtonClosesTheActiveChildAndFollowsItsCloseItem)
{
    MdiFrame<CExtTabMdiWnd> f;
    CMDIChildWnd* a = f.NewChild(_T("alpha"));
    CMDIChildWnd* b = f.NewChild(_T("beta"));
    f.Settle();
    ASSERT_EQ(f.Active(), b->m_hWnd);
    EXPECT_TRUE(f.strip->IsStripButtonEnabled(CExtTabWnd::__ETWH_BUTTON_CLOSE));

    HMENU sys = ::GetSystemMenu(b->m_hWnd, FALSE);
    ::EnableMenuItem(sys, SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
    f.Settle();
    EXPECT_FALSE(f.strip->IsStripButtonEnabled(CExtTabWnd::__ETWH_BUTTON_CLOSE));
    ::EnableMenuItem(sys, SC_CLOSE, MF_BYCOMMAND | MF_ENABLED);
    f.Settle();
    ASSERT_TRUE(f.strip->IsStripButtonEnabled(CExtTabWnd::__ETWH_BUTTON_CLOSE));

    const CRect* close = f.strip->GetButtonRect(CExtTabWnd::__ETWH_BUTTON_CLOSE);
    ASSERT_NE(close, nullptr);
    ASSERT_FALSE(close->IsRectEmpty());
    const HWND closed = b->m_hWnd;
    f.Click(close->CenterPoint());
    EXPECT_FALSE(::IsWindow(closed));
    // The tab of a window that is gone goes at the next sync, active child or not.
    f.Settle();
    EXPECT_TRUE(::IsWindow(a->m_hWnd));
    EXPECT_EQ(f.strip->GetItemCount(), 1);
    EXPECT_EQ(f.strip->ItemFindByHwnd(closed), -1);
}

TEST(MdiTabStrip, TheCloseGlyphOfAnInactiveTabClosesThatChildNotTheActiveOne)
{
    MdiFrame<CExtTabMdiWnd> f;
    f.strip->ModifyTabWndStyleEx(0, __ETWS_EX_CLOSE_ON_TABS);
    CMDIChildWnd* a = f.NewChild(_T("alpha"));
    CMDIChildWnd* b = f.NewChild(_T("beta"));
    f.Settle();
    f.strip->UpdateTabWnd(false);
    ASSERT_TRUE(f.strip->RecalcLayout());
    ASSERT_EQ(f.Active(), b->m_hWnd);
    const CRect close = f.strip->ItemGet(f.Find(a))->GetCloseButtonRect();
    ASSERT_FALSE(close.IsRectEmpty());
    const HWND closed = a->m_hWnd;
    const HWND kept = b->m_hWnd;
    f.Click(close.CenterPoint());
    EXPECT_FALSE(::IsWindow(closed));
    EXPECT_TRUE(::IsWindow(kept));
    f.Settle();
    EXPECT_EQ(f.strip->GetItemCount(), 1);
    EXPECT_EQ(f.strip->ItemFindByHwnd(kept), 0);
}

TEST(MdiTabStrip, AStripThatCannotLayOutStopsTheSyncTimerUntilItIsShown)
{
    MdiFrame<CCountingMdiStrip> f;
    CMDIChildWnd* child = f.NewChild(_T("alpha"));
    f.Settle();
    f.strip->m_bComplete = false;
    // A visible strip retries every 10 ms while its layout does not complete:
    // it keeps syncing, however slow the machine runs the ticks.
    int before = f.strip->m_nSynced;
    f.strip->PostMessage(WM_TIMER, CExtTabMdiSupport::kSyncTimer);
    for (const DWORD start = ::GetTickCount(); f.strip->m_nSynced <= before + 3 && ::GetTickCount() - start < 10000;)
        PumpFor(10);
    EXPECT_GT(f.strip->m_nSynced, before + 3);

    // Without a visible tab the strip hides itself and the timer rests.
    child->ShowWindow(SW_HIDE);
    PumpFor(40);
    EXPECT_FALSE(f.strip->IsWindowVisible());
    EXPECT_TRUE(f.strip->IsSyncWaitingForLayout());
    before = f.strip->m_nSynced;
    PumpFor(120);
    EXPECT_EQ(f.strip->m_nSynced, before);

    // Shown again, it syncs at once.
    child->ShowWindow(SW_SHOW);
    f.strip->ShowWindow(SW_SHOWNA);
    PumpFor(40);
    EXPECT_GT(f.strip->m_nSynced, before);
    EXPECT_TRUE(f.strip->IsWindowVisible());
    f.strip->m_bComplete = true;
    PumpFor(40);
    before = f.strip->m_nSynced;
    PumpFor(80);
    EXPECT_EQ(f.strip->m_nSynced, before);
}

namespace
{
// The MDI client's frame: what its client area loses on each side
// (left, top, right, bottom) with the strip on the given side.
template <class Strip> CRect ClientLoss(bool visibleTab, int orientation = 0)
{
    MdiFrame<Strip> f;
    f.strip->SetOrientation(orientation, true);
    CMDIChildWnd* child = f.NewChild(_T("alpha"));
    f.Settle();
    if (!visibleTab)
        child->ShowWindow(SW_HIDE);
    f.Settle();
    EXPECT_EQ(f.strip->IsWindowVisible() != FALSE, visibleTab);
    CRect window, client;
    ::GetWindowRect(f.frame->m_hWndMDIClient, &window);
    ::GetClientRect(f.frame->m_hWndMDIClient, &client);
    ::MapWindowPoints(f.frame->m_hWndMDIClient, NULL, (POINT*)&client, 2);
    return CRect(client.left - window.left, client.top - window.top, window.right - client.right,
                 window.bottom - client.bottom);
}
} // namespace

TEST(MdiTabStrip, ATabShowsItsChildsIconAndLeavesTheHandleToTheChild)
{
    MdiFrame<CIconMdiStrip> f;
    CMDIChildWnd* a = f.NewChild(_T("alpha"));
    BYTE andBits[16 * 16 / 8];
    BYTE xorBits[16 * 16 / 8];
    memset(andBits, 0x00, sizeof andBits);
    memset(xorBits, 0xFF, sizeof xorBits);
    HICON own = ::CreateIcon(AfxGetInstanceHandle(), 16, 16, 1, 1, andBits, xorBits);
    ASSERT_NE(HICON(NULL), own);
    a->SendMessage(WM_SETICON, ICON_SMALL, (LPARAM)own);
    // Every layout and paint reads the icon again; none may destroy it.
    for (int i = 0; i < 3; ++i)
    {
        f.strip->UpdateTabWnd(true);
        f.Settle();
    }
    ICONINFO info = {};
    ASSERT_TRUE(::GetIconInfo(own, &info));
    ::DeleteObject(info.hbmMask);
    ::DeleteObject(info.hbmColor);
    EXPECT_EQ((HICON)a->SendMessage(WM_GETICON, ICON_SMALL, 0), own);
    const CExtCmdIcon* shown = f.strip->GetItemIcon(f.strip->ItemGet(f.Find(a)));
    ASSERT_NE(nullptr, shown);
    EXPECT_FALSE(shown->IsEmpty());
    a->SendMessage(WM_SETICON, ICON_SMALL, 0);
    ::DestroyIcon(own);
}

TEST(MdiTabStrip, TheMdiClientIsFramedOnEverySideButTheVisibleStrips)
{
    // 2 pixels of border on the three free sides; the OneNote strip adds 2 more in its colour.
    const struct
    {
        int orientation;
        CRect plain, oneNote;
    } rows[] = {
        {0, CRect(2, 0, 2, 2), CRect(4, 0, 4, 4)},
        {1, CRect(2, 2, 2, 0), CRect(4, 4, 4, 0)},
        {2, CRect(0, 2, 2, 2), CRect(0, 4, 4, 4)},
        {3, CRect(2, 2, 0, 2), CRect(4, 4, 0, 4)},
    };
    for (const auto& row : rows)
    {
        EXPECT_EQ(ClientLoss<CExtTabMdiWnd>(true, row.orientation), row.plain) << row.orientation;
        EXPECT_EQ(ClientLoss<CExtTabMdiOneNoteWnd>(true, row.orientation), row.oneNote) << row.orientation;
    }
    EXPECT_EQ(ClientLoss<CExtTabMdiWnd>(false), CRect(2, 2, 2, 2));
    EXPECT_EQ(ClientLoss<CExtTabMdiOneNoteWnd>(false), CRect(2, 2, 2, 2));
}

namespace
{
class CSplitPane : public CWnd
{
    DECLARE_DYNCREATE(CSplitPane)
};
IMPLEMENT_DYNCREATE(CSplitPane, CWnd)
} // namespace

TEST(MdiTabStrip, ASplitterInAChildTakesTheColourOfItsOneNoteTab)
{
    MdiFrame<CExtTabMdiOneNoteWnd> f;
    f.NewChild(_T("alpha"));
    CMDIChildWnd* child = f.NewChild(_T("beta"));
    CExtSplitterWnd splitter;
    ASSERT_TRUE(splitter.CreateStatic(child, 1, 2));
    ASSERT_TRUE(splitter.CreateView(0, 0, RUNTIME_CLASS(CSplitPane), CSize(60, 60), NULL));
    ASSERT_TRUE(splitter.CreateView(0, 1, RUNTIME_CLASS(CSplitPane), CSize(60, 60), NULL));
    splitter.MoveWindow(0, 0, 180, 120);
    f.Settle();
    const CExtTabOneNoteWnd::TAB_ITEM_INFO_ONENOTE* item = f.strip->ItemGetOneNote(f.Find(child));
    ASSERT_NE(item, nullptr);
    // The second child took the second default pair.
    EXPECT_EQ(item->m_clrSecond, RGB(255, 216, 105));
    PaintDib dib(180, 120);
    splitter.DrawAllSplitBars(&dib.dc(), 176, 116);
    EXPECT_EQ(dib.Px(20, 60), item->m_clrSecond);
    splitter.DestroyWindow();
}
