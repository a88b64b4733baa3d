// The tab page container as the application's dialogs use it: a custom
// control of a dialog template, subclassed, with child pages.
#include <afxwin.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ExtTabPageContainerWnd.h"
#include "PaintManager.h"
#include "../../../foundation/tests/dialogs/DialogTestUtil.h"
#include "../../../paint/tests/PaintTestHarness.h"

namespace
{
// Presses the keys in the given order and releases them in reverse, so a leading modifier is held
// throughout: {VK_CONTROL, VK_NEXT} gives Ctrl down, PageDown down, PageDown up, Ctrl up. Injected
// input goes to whatever window has the focus in the foreground, so ShowAndFocus must run first.
void SendKeys(std::initializer_list<WORD> keys)
{
    std::vector<INPUT> in;
    for (WORD vk : keys)
    {
        INPUT down = {};
        down.type = INPUT_KEYBOARD;
        down.ki.wVk = vk;
        in.push_back(down);
    }
    for (auto it = keys.end(); it != keys.begin();)
    {
        INPUT up = {};
        up.type = INPUT_KEYBOARD;
        // The iterator starts one past the last key, so it steps back before it is read; an empty
        // list never enters the loop.
        up.ki.wVk = *--it;
        up.ki.dwFlags = KEYEVENTF_KEYUP;
        in.push_back(up);
    }
    ::SendInput((UINT)in.size(), in.data(), sizeof(INPUT));
    PumpDialogs();
}

// Records the selection changes it is told about and can refuse them.
class CTestContainer : public CExtTabPageContainerWnd
{
public:
    // Refuses only the call made before a change; the call made after it is still recorded.
    bool m_bVeto = false;
    std::vector<int> m_after;
    // Called with before set to ask for permission, then without it to report. A refusal returns
    // at once, so neither the record nor the base class sees it.
    bool OnPageSelectionChanged(int oldIndex, int newIndex, bool before) override
    {
        if (before && m_bVeto)
            return false;
        if (!before)
            m_after.push_back(newIndex);
        return CExtTabPageContainerWnd::OnPageSelectionChanged(oldIndex, newIndex, before);
    }
};

// Each test gets a fresh dialog whose custom control 1000 is subclassed by the container under
// test.
class Container : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dlg.Create(100));
        ASSERT_TRUE(m_container.SubclassDlgItem(1000, &m_dlg));
        m_container.SendMessage(WM_SETFONT, (WPARAM)::GetStockObject(DEFAULT_GUI_FONT));
        m_container.SetSelectionBold(true);
        m_container.SetAutoHideScrollButtons(true);
        m_container.SetOrientation(0);
    }
    // Destroying the dialog takes its child windows with it, the container and pages included,
    // while the C++ objects are still alive.
    void TearDown() override { m_dlg.DestroyWindow(); }

    // Makes the page hidden and as a child of the dialog, not of the container; insertion has to
    // reparent it and decide whether it shows. The default position appends.
    HWND AddPage(LPCTSTR caption, int position = -1)
    {
        HWND page = ::CreateWindowEx(0, _T("EDIT"), caption, WS_CHILD | WS_TABSTOP, 0, 0, 50, 20, m_dlg.m_hWnd, NULL,
                                     ::GetModuleHandle(NULL), NULL);
        m_pages.push_back(page);
        // An ASSERT_ macro cannot be used here, because it returns without a value and this
        // function returns a handle.
        EXPECT_TRUE(m_container.PageInsert(page, caption, NULL, true, position, false));
        return page;
    }
    void AddPages(int count)
    {
        // The count passed in must not exceed these four captions. Their mnemonics F, S, T and O
        // differ, so each key means one page.
        static const LPCTSTR captions[] = {_T("&First"), _T("&Second"), _T("&Third"), _T("F&ourth")};
        for (int i = 0; i < count; ++i)
            AddPage(captions[i]);
    }
    // The strip itself has id 256, and the pages are numbered on from there by their present
    // index.
    bool IdsFollowIndices()
    {
        for (int i = 0; i < m_container.GetPageCount(); ++i)
            if (::GetDlgCtrlID(m_container.GetPageHwnd(i)) != 257 + i)
                return false;
        return true;
    }
    // Reads the window's own style bit. IsWindowVisible would also depend on the dialog being
    // shown, which many of these tests never do.
    bool Shown(HWND h) { return (::GetWindowLong(h, GWL_STYLE) & WS_VISIBLE) != 0; }
    void ShowAndFocus(int page)
    {
        m_dlg.SetWindowPos(&CWnd::wndTopMost, 40, 40, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
        m_dlg.SetForegroundWindow();
        PumpDialogs();
        ::SetFocus(m_container.GetPageHwnd(page));
        PumpDialogs();
    }

    CDialog m_dlg;
    CTestContainer m_container;
    // In order of creation, not of page index: a page inserted at the front is still last here.
    std::vector<HWND> m_pages;
};

TEST_F(Container, WorksAsADialogControlAndTheFirstPageIsShown)
{
    CExtTabWnd* strip = m_container.GetSafeTabWindow();
    ASSERT_NE(nullptr, strip);
    EXPECT_EQ(256, strip->GetDlgCtrlID());
    EXPECT_EQ(0, m_container.GetOrientation());
    EXPECT_FALSE(m_container.PageInsert((HWND)NULL, _T("none")));
    AddPages(3);
    EXPECT_EQ(0, m_container.GetSelectedPageIndex());
    EXPECT_TRUE(Shown(m_pages[0]));
    EXPECT_FALSE(Shown(m_pages[1]));
    EXPECT_EQ(m_container.m_hWnd, ::GetParent(m_pages[2]));
    EXPECT_TRUE(IdsFollowIndices());
    EXPECT_EQ(2, m_container.PageFind(m_pages[2]));
    // The page fills what the strip leaves.
    CRect client, page, band;
    m_container.GetClientRect(&client);
    ::GetWindowRect(m_pages[0], &page);
    m_container.ScreenToClient(&page);
    strip->GetWindowRect(&band);
    m_container.ScreenToClient(&band);
    EXPECT_EQ(client.left, page.left);
    EXPECT_EQ(client.bottom, page.bottom);
    // Orientation 0 puts the strip on top, and the page starts where it ends, without gap or
    // overlap.
    EXPECT_EQ(band.bottom, page.top);
}

TEST_F(Container, PageIdsStayIndexPlus257)
{
    AddPages(3);
    AddPage(_T("Zero"), 0);
    EXPECT_EQ(m_pages[3], m_container.GetPageHwnd(0));
    EXPECT_TRUE(IdsFollowIndices());
    // The pages are now Zero, First, Second, Third; this takes out Second, and the result is the
    // number removed.
    EXPECT_EQ(1, m_container.PageRemove(2));
    EXPECT_TRUE(IdsFollowIndices());
    // Moves the tab through the strip, not the container; the pages must follow, giving First,
    // Third, Zero.
    ASSERT_TRUE(m_container.GetSafeTabWindow()->ItemMove(0, 2, false));
    EXPECT_TRUE(IdsFollowIndices());
    EXPECT_EQ(m_pages[3], m_container.GetPageHwnd(2));
}

TEST_F(Container, RemovalSelectsThePageBeforeTheRemovedOne)
{
    const struct
    {
        // Removing page 3 selects 2 even when page 0 was selected and stays. Removing page 0 has
        // no page before it, so the new first page is selected.
        int selected, removed, after;
    } cases[] = {{3, 3, 2}, {1, 0, 0}, {0, 3, 2}};
    for (const auto& c : cases)
    {
        // The handles of earlier rounds stay in m_pages, so this test asks the container for its
        // pages instead.
        m_container.PageRemoveAll(false);
        AddPages(4);
        m_container.SelectPage(c.selected);
        EXPECT_EQ(1, m_container.PageRemove(c.removed)) << c.removed;
        EXPECT_EQ(c.after, m_container.GetSelectedPageIndex()) << c.selected << " " << c.removed;
        EXPECT_TRUE(Shown(m_container.GetPageHwnd(c.after)));
    }
    // Indices outside the pages remove nothing.
    EXPECT_EQ(0, m_container.PageRemove(-1));
    EXPECT_EQ(0, m_container.PageRemove(3));
    EXPECT_EQ(3, m_container.GetPageCount());
}

TEST_F(Container, WithAllTabsHiddenTheStripHidesAndNoPageShows)
{
    AddPages(2);
    for (int i = 0; i < 2; ++i)
        EXPECT_TRUE(m_container.SetPageVisible(i, false));
    m_container.RecalcLayout();
    EXPECT_FALSE(Shown(m_container.GetSafeTabWindow()->m_hWnd));
    EXPECT_EQ(-1, m_container.GetSelectedPageIndex());
    EXPECT_FALSE(Shown(m_pages[0]));
    EXPECT_FALSE(Shown(m_pages[1]));
}

TEST_F(Container, CtrlPageDownWrapsAndSkipsDisabledPages)
{
    AddPages(4);
    ::EnableWindow(m_pages[1], FALSE);
    ShowAndFocus(0);
    // From page 0 the disabled page 1 is passed over, then 3 follows 2, the end wraps to 0, and 1
    // is skipped again.
    const int expected[] = {2, 3, 0, 2};
    for (int page : expected)
    {
        SendKeys({VK_CONTROL, VK_NEXT});
        EXPECT_EQ(page, m_container.GetSelectedPageIndex());
    }
    SendKeys({VK_CONTROL, VK_PRIOR});
    EXPECT_EQ(0, m_container.GetSelectedPageIndex());
    // The focus follows the selection.
    EXPECT_EQ(m_pages[0], ::GetFocus());
    // Alt and a page's mnemonic.
    SendKeys({VK_MENU, 'O'});
    EXPECT_EQ(3, m_container.GetSelectedPageIndex());
}

TEST_F(Container, OnePageIgnoresCtrlPageDownAndAVetoKeepsTheSelection)
{
    AddPages(1);
    ShowAndFocus(0);
    SendKeys({VK_CONTROL, VK_NEXT});
    EXPECT_EQ(0, m_container.GetSelectedPageIndex());
    AddPages(2);
    m_container.m_bVeto = true;
    m_container.SelectPage(1);
    EXPECT_EQ(0, m_container.GetSelectedPageIndex());
    EXPECT_TRUE(Shown(m_pages[0]));
    m_container.m_bVeto = false;
    // Drops what earlier steps recorded, so the comparison below proves that one selection reports
    // exactly once.
    m_container.m_after.clear();
    m_container.SelectPage(1);
    EXPECT_EQ(std::vector<int>{1}, m_container.m_after);
    EXPECT_TRUE(Shown(m_pages[1]));
    EXPECT_FALSE(Shown(m_pages[0]));
}
TEST_F(Container, AltWithAMnemonicKeyOrCharacterSelectsItsPageAndTheReleaseStepsNoFurther)
{
    for (LPCTSTR caption : {_T("&Fa"), _T("&Sb"), _T("&Fc")})
        AddPage(caption);
    ShowAndFocus(0);
    // Two pages share F: the press steps to the next one, its release stays there.
    SendKeys({VK_MENU, 'F'});
    // Were the release to step as well, the selection would be back on page 0.
    EXPECT_EQ(2, m_container.GetSelectedPageIndex());
    // Character messages carry the character, not a key code ('s' is VK_F4).
    const LPARAM alt = 1 << 29;
    // Bit 29 of lParam is the flag that Alt is held. These messages go straight to the hook
    // method, with no real key press.
    MSG msg = {::GetFocus(), WM_SYSCHAR, 's', alt};
    EXPECT_TRUE(m_container.OnHookSpyKeyMsg(&msg));
    EXPECT_EQ(1, m_container.GetSelectedPageIndex());
    msg = {::GetFocus(), WM_UNICHAR, 'f', alt};
    EXPECT_TRUE(m_container.OnHookSpyKeyMsg(&msg));
    EXPECT_EQ(2, m_container.GetSelectedPageIndex());
    msg = {::GetFocus(), WM_SYSKEYUP, 'F', alt};
    EXPECT_FALSE(m_container.OnHookSpyKeyMsg(&msg));
    // The same character without the Alt flag is ordinary typing and must be left to the page.
    msg = {::GetFocus(), WM_CHAR, 's', 0};
    EXPECT_FALSE(m_container.OnHookSpyKeyMsg(&msg));
    EXPECT_EQ(2, m_container.GetSelectedPageIndex());
}

TEST_F(Container, PrintingPaintsTheBorderAroundTheClientAreaAtItsOrigin)
{
    // Remembered so that the last line can put it back: the holder is global and the tests that
    // follow share it.
    CRuntimeClass* theme = g_PaintManagerHolder->GetRuntimeClass();
    ASSERT_TRUE(g_PaintManagerHolder.InstallPaintManager(new CExtPaintManager));
    CExtTabPageContainerWnd bordered;
    ASSERT_TRUE(bordered.Create(&m_dlg, CRect(0, 0, 60, 40), 1001, WS_CHILD | WS_VISIBLE | WS_BORDER));
    CRect window, client;
    bordered.GetWindowRect(&window);
    bordered.GetClientRect(&client);
    ASSERT_EQ(window.Width() - 2, client.Width());
    CExtPaintManager* pm = g_PaintManagerHolder.GetPaintManager();
    // The magenta fill marks pixels that nothing has painted.
    const COLORREF face = pm->GetColor(1000, &bordered), none = RGB(255, 0, 255);
    {
        PaintDib dib(window.Width(), window.Height(), none);
        bordered.SendMessage(WM_PRINT, (WPARAM)dib.dc().GetSafeHdc(), PRF_NONCLIENT | PRF_CLIENT);
        // Shadow at the top left and highlight at the bottom right give a sunken edge, one pixel
        // wide, so the client area starts at (1, 1).
        EXPECT_EQ(pm->GetColor(COLOR_BTNSHADOW, &bordered), dib.Px(0, 0));
        EXPECT_EQ(pm->GetColor(COLOR_BTNHIGHLIGHT, &bordered), dib.Px(window.Width() - 1, window.Height() - 1));
        EXPECT_EQ(face, dib.Px(1, 1));
        EXPECT_EQ(face, dib.Px(window.Width() - 2, window.Height() - 2));
    }
    {
        // The client alone, from the DC's origin.
        PaintDib dib(window.Width(), window.Height(), none);
        bordered.SendMessage(WM_PRINTCLIENT, (WPARAM)dib.dc().GetSafeHdc(), PRF_CLIENT);
        EXPECT_EQ(face, dib.Px(0, 0));
        EXPECT_EQ(face, dib.Px(client.Width() - 1, client.Height() - 1));
        // The first pixel diagonally beyond the client area keeps the fill, so the client was
        // neither shifted by the border nor painted too large.
        EXPECT_EQ(none, dib.Px(client.Width(), client.Height()));
    }
    bordered.DestroyWindow();
    g_PaintManagerHolder.InstallPaintManagerByClass(theme);
}
} // namespace
