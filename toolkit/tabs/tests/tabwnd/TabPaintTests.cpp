// Tab strip painting and strip buttons: a recording theme shows what the
// strip asks the paint manager to draw, and in which order.
#include <afxwin.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ExtTabWnd.h"
#include "PaintManager.h"
#include "menus/PopupMenuWnd.h"
#include "menus/PopupMenuSite.h"

namespace
{
// Draws nothing and appends one string for each background, item or button call, so a whole paint
// pass can be compared as an ordered list.
class CRecordingTabTheme : public CExtPaintManager
{
public:
    std::vector<std::string> m_calls;
    // Menus join the area they open from, as the Office themes' do.
    bool IsMenuJoinedToArea(CObject*, LPARAM) override { return true; }
    void PaintTabClientArea(CDC&, const RECT&, const RECT&, const RECT&, DWORD, bool, CObject*, LPARAM) override
    {
        m_calls.push_back("background");
    }
    void PaintTabItem(CDC&, const RECT&, bool, bool, bool selected, bool, bool, bool, bool, const RECT&, const SIZE&,
                      CFont*, const wchar_t* text, CExtCmdIcon*, CObject*, LPARAM index, COLORREF, COLORREF, COLORREF,
                      COLORREF, COLORREF) override
    {
        // A selected item gets a star: index 1 gives "item 1*" when selected and "item 1"
        // otherwise.
        m_calls.push_back("item " + std::to_string((int)index) + (selected ? "*" : ""));
        (void)text;
    }
    void PaintTabButton(CDC&, const RECT&, LONG code, bool, bool, bool enabled, bool, bool pushed, bool, CObject*,
                        LPARAM, bool) override
    {
        // The suffixes carry the state: code -8 gives "button -8" when enabled and not pushed, and
        // "button -8 off" when disabled.
        m_calls.push_back("button " + std::to_string(code) + (enabled ? "" : " off") + (pushed ? " pushed" : ""));
    }
};

// Chooses a command from the open tab list while its modal loop runs, and
// keeps what it listed.
class CChoosingTracker
{
public:
    // The command passed to EndTracking when the menu is found. A test sets it before the click
    // that opens the list.
    UINT m_choice = 0;
    std::vector<std::pair<CString, int>> m_rows; // text, 1 checked, 2 disabled
    // When set: what the theme was asked to draw while the open menu repainted.
    std::vector<std::string>* m_pThemeCalls = nullptr;
    // A copy of the calls from the menu's own repaint, kept apart because the theme's vector goes
    // on recording afterwards.
    std::vector<std::string> m_menuCalls;
    // Must run before the click, since the menu's modal loop does not return to the test until
    // something ends it. The timer belongs to the thread, not to a window, so that loop delivers
    // it.
    void Arm()
    {
        m_rows.clear();
        s_this = this;
        m_timer = ::SetTimer(NULL, 0, 20, &Tick);
    }
    // A timer without a window is killed by the id SetTimer returned. Clearing s_this makes a late
    // tick return without touching the tracker.
    void Disarm()
    {
        ::KillTimer(NULL, m_timer);
        s_this = NULL;
    }

private:
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD)
    {
        CExtPopupMenuWnd* menu = g_PopupMenuSite.GetTopMenu();
        // The menu may not be open yet when a tick arrives. The timer keeps running, so the next
        // tick tries again 20 ms later.
        if (s_this == NULL || menu == NULL || menu->GetSafeHwnd() == NULL)
            return;
        for (int i = 0; i < menu->GetItemCount(); ++i)
        {
            const CExtPopupMenuWnd::MENUITEMDATA& item = *menu->m_items[i];
            const bool checked = (item.m_nState2 & CExtPopupMenuWnd::MENUITEMDATA::kChecked) != 0;
            // The two flags are combined as bits: 0 is a plain row, 1 checked, 2 disabled, and 3
            // would be both.
            s_this->m_rows.push_back({item.GetText(), (checked ? 1 : 0) | (item.IsEnabled() ? 0 : 2)});
        }
        if (s_this->m_pThemeCalls != nullptr)
        {
            // Drops what the theme recorded while the click was handled, so the copy taken below
            // holds just this repaint.
            s_this->m_pThemeCalls->clear();
            CClientDC dc(menu);
            menu->DoPaint(&dc, true);
            s_this->m_menuCalls = *s_this->m_pThemeCalls;
        }
        // Ends the modal loop, which lets the OnStripButtonClick call that opened the menu return.
        // The rows have to be read before this.
        menu->EndTracking(s_this->m_choice);
    }
    // A timer callback receives no user pointer, so the armed tracker is reached through this
    // static. Two trackers cannot be armed at once.
    static CChoosingTracker* s_this;
    UINT_PTR m_timer = 0;
};
CChoosingTracker* CChoosingTracker::s_this = NULL;

class PlainTabWnd : public CExtTabWnd
{
protected:
    void AdjustItemSize(TAB_ITEM_INFO*, CDC&, SIZE&) override {}
};

class TabPaint : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_theme = new CRecordingTabTheme;
        // The theme is installed before the strip is created, so whatever the strip asks to have
        // painted reaches the recorder.
        g_PaintManagerHolder.InstallPaintManager(m_theme);
        ASSERT_TRUE(
            m_parent.CreateEx(0, AfxRegisterWndClass(0), _T("paint parent"), WS_POPUP, CRect(0, 0, 400, 200), NULL, 0));
        ASSERT_TRUE(m_tab.Create(&m_parent, CRect(0, 0, 200, 30), 100));
    }
    void TearDown() override
    {
        m_tab.DestroyWindow();
        m_parent.DestroyWindow();
        // Menu tracking is ended before the theme is replaced, so no menu left by a test is still
        // open during the change. After the replacement m_theme must not be used.
        CExtPopupMenuWnd::CancelMenuTracking();
        g_PaintManagerHolder.InstallPaintManager(new CExtPaintManager);
    }
    void Fill(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            CString text;
            text.Format(_T("Item %d"), i);
            m_tab.ItemInsert(text);
        }
    }
    // Runs one paint pass directly instead of waiting for WM_PAINT, which would not arrive because
    // the parent is hidden. The record is cleared first, so the result holds this pass alone.
    std::vector<std::string> Paint()
    {
        m_theme->m_calls.clear();
        CClientDC dc(&m_tab);
        CRect client;
        m_tab.GetClientRect(&client);
        m_tab.PaintTabWnd(&dc, client);
        return m_theme->m_calls;
    }
    void Click(int code, int button = 1)
    {
        // A tab list opened by the click is answered by the tracker.
        m_tracker.Arm();
        // The press and the release both fall between Arm and Disarm, so the tracker can answer
        // the menu whichever of them opens it.
        m_tab.OnStripButtonClick(code, true, button, 0);
        m_tab.OnStripButtonClick(code, false, button, 0);
        m_tracker.Disarm();
    }

    CRecordingTabTheme* m_theme = nullptr;
    CChoosingTracker m_tracker;
    CWnd m_parent;
    PlainTabWnd m_tab;
};

TEST_F(TabPaint, TheSelectedItemIsPaintedLastAfterTheBackground)
{
    // Widened to 1000 pixels so that the four items fit without scrolling, which is why both
    // scroll buttons are expected off.
    m_tab.SetWindowPos(NULL, 0, 0, 1000, 30, SWP_NOZORDER);
    Fill(4);
    m_tab.SetSelection(1);
    // The scroll buttons stay placed, disabled, while everything fits.
    const std::vector<std::string> expected = {"background", "item 0",        "item 2",       "item 3",
                                               "item 1*",    "button -4 off", "button -5 off"};
    EXPECT_EQ(expected, Paint());
}

TEST_F(TabPaint, AnEmptyStripPaintsTheBackgroundAndItsButtonsOnly)
{
    m_tab.ModifyTabWndStyle(0, __ETWS_SHOW_BTN_TAB_LIST | __ETWS_ENABLED_BTN_TAB_LIST | __ETWS_SHOW_BTN_CLOSE |
                                   __ETWS_ENABLED_BTN_CLOSE);
    // The tab list button, -8, is off although its enabled style is set, because there are no
    // items to list. The close button, -7, follows its style and stays enabled.
    const std::vector<std::string> expected = {"background", "button -4 off", "button -5 off", "button -7",
                                               "button -8 off"};
    EXPECT_EQ(expected, Paint());
}

TEST_F(TabPaint, CloseGlyphsFollowTheExtendedStyles)
{
    Fill(3);
    m_tab.SetSelection(1);
    // Without the extended style there is no icon, and the measured size is zero, so no room is
    // kept for a button.
    EXPECT_EQ(nullptr, m_tab.GetItemCloseButtonIcon(m_tab.ItemGet(0)));
    CSize none;
    m_tab.MeasureItemCloseButton(none, m_tab.ItemGet(0));
    EXPECT_EQ(CSize(0, 0), none);

    m_tab.ModifyTabWndStyleEx(0, __ETWS_EX_CLOSE_ON_TABS);
    CExtCmdIcon* icon = m_tab.GetItemCloseButtonIcon(m_tab.ItemGet(0));
    ASSERT_NE(nullptr, icon);
    EXPECT_EQ(CSize(16, 16), icon->GetSize());
    CSize size;
    m_tab.MeasureItemCloseButton(size, m_tab.ItemGet(0));
    EXPECT_EQ(CSize(16, 16), size);
    m_tab.ItemGet(2)->ModifyItemStyle(0, __ETWI_DISABLED);
    // Item 0 is enabled but not selected, and its button still reports the disabled state. Item 1
    // is normal because it is selected, and item 2 is disabled itself.
    const int states[] = {CExtCmdIcon::eStateDisabled, CExtCmdIcon::eStateNormal, CExtCmdIcon::eStateDisabled};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(states[i], m_tab.GetItemCloseButtonState(m_tab.ItemGet(i))) << i;

    m_tab.ModifyTabWndStyleEx(0, __ETWS_EX_CLOSE_ON_SELECTED_ONLY);
    // The unselected item's button goes from disabled to hidden, while the selected item keeps the
    // normal state.
    EXPECT_EQ(CExtCmdIcon::eStateHidden, m_tab.GetItemCloseButtonState(m_tab.ItemGet(0)));
    EXPECT_EQ(CExtCmdIcon::eStateNormal, m_tab.GetItemCloseButtonState(m_tab.ItemGet(1)));

    // An item can opt out on its own: its icon is gone although the strip still has the close
    // style.
    m_tab.ItemGet(0)->ModifyItemStyleEx(0, __ETWI_EX_NO_CLOSE_ON_TAB);
    EXPECT_EQ(nullptr, m_tab.GetItemCloseButtonIcon(m_tab.ItemGet(0)));
    // Grouping overrides the close style for the strip, so even the selected item, which had a
    // normal button until now, loses its icon.
    m_tab.ModifyTabWndStyle(0, __ETWS_GROUPED);
    EXPECT_EQ(nullptr, m_tab.GetItemCloseButtonIcon(m_tab.ItemGet(1)));
}

TEST_F(TabPaint, HomeAndEndScrollOnlyWhenEnabledAndOnlyForTheLeftButton)
{
    Fill(12);
    m_tab.ModifyTabWndStyle(0, __ETWS_SHOW_BTN_SCROLL_HOME | __ETWS_SHOW_BTN_SCROLL_END, false);
    m_tab.UpdateTabWnd(false);
    ASSERT_TRUE(m_tab.RecalcLayout());
    const int end = m_tab.GetScrollMaxPos();
    // If nothing could scroll, end would be 0 and the rows below could not tell a scroll from a
    // refused click.
    ASSERT_GT(end, 0);
    const int home = CExtTabWnd::__ETWH_BUTTON_SCROLL_HOME, last = CExtTabWnd::__ETWH_BUTTON_SCROLL_END;
    // The layout enables home and end by the scroll position.
    const struct
    {
        int code, button, scrollAfter;
    } clicks[] = {{home, 1, 0}, {last, 2, 0}, {last, 1, end}, {last, 1, end}, {home, 2, end}, {home, 1, 0}};
    // The rows build on each other. Home at 0 changes nothing, End with button 2 is ignored, and
    // End with button 1 goes to the maximum, where a repeat has no effect. Home with button 2 is
    // then ignored, and with button 1 it returns to 0.
    for (const auto& c : clicks)
    {
        Click(c.code, c.button);
        // The layout sets the enabled state of both buttons from the scroll position, so it has to
        // run before the next click.
        ASSERT_TRUE(m_tab.RecalcLayout());
        EXPECT_EQ(c.scrollAfter, m_tab.GetScrollPos()) << c.code << " " << c.button;
        EXPECT_FALSE(m_tab.IsStripButtonPressed(c.code));
    }
    EXPECT_FALSE(m_tab.IsStripButtonEnabled(home));
    EXPECT_EQ(CString(_T("End")), CExtTabWnd::GetStripButtonText(last));
}

TEST_F(TabPaint, TheTabListOffersTheVisibleItemsAndSelectsTheChoice)
{
    Fill(12);
    m_tab.ModifyTabWndStyle(0, __ETWS_SHOW_BTN_TAB_LIST | __ETWS_ENABLED_BTN_TAB_LIST, false);
    // Hiding item 3 leaves 11 rows of 12 and shifts the later ones: item 4 is found in row 3.
    m_tab.ItemGet(3)->SetVisible(false);
    m_tab.ItemGet(4)->ModifyItemStyle(0, __ETWI_DISABLED);
    m_tab.SetSelection(2);
    // Commands are counted from 0xFFFF by item index, not by row. Adding 10 chooses item 10, which
    // sits in row 9 because of the hidden item.
    m_tracker.m_choice = 0xFFFF + 10;
    // A right click opens nothing.
    Click(CExtTabWnd::__ETWH_BUTTON_TAB_LIST, 2);
    // The tracker was armed for this click too, so an empty list means that no menu appeared.
    EXPECT_TRUE(m_tracker.m_rows.empty());
    EXPECT_EQ(2, m_tab.GetSelectionIndex());
    Click(CExtTabWnd::__ETWH_BUTTON_TAB_LIST);
    ASSERT_EQ(11u, m_tracker.m_rows.size());
    EXPECT_EQ(CString(_T("Item 2")), m_tracker.m_rows[2].first);
    EXPECT_EQ(1, m_tracker.m_rows[2].second);
    EXPECT_EQ(CString(_T("Item 4")), m_tracker.m_rows[3].first);
    // The disabled item is still listed, as a disabled row.
    EXPECT_EQ(2, m_tracker.m_rows[3].second);
    EXPECT_EQ(0, m_tracker.m_rows[10].second);
    EXPECT_EQ(10, m_tab.GetSelectionIndex());
    ASSERT_TRUE(m_tab.RecalcLayout());
    // Together the two bounds show that the chosen item was scrolled into view, not merely
    // selected.
    EXPECT_LE(m_tab.GetFirstVisibleIndex(), 10);
    EXPECT_GE(m_tab.GetLastVisibleIndex(), 10);
}
TEST_F(TabPaint, TheOpenTabListDrawsItsButtonWhereItJoinsTheMenu)
{
    // Room around the button: a menu pushed away from it is no longer joined.
    m_parent.MoveWindow(300, 300, 400, 200);
    Fill(3);
    m_tab.ModifyTabWndStyle(0, __ETWS_SHOW_BTN_TAB_LIST | __ETWS_ENABLED_BTN_TAB_LIST, false);
    // Makes the tracker repaint the open menu and keep the theme's calls. It is cleared after the
    // click so that later clicks skip the repaint.
    m_tracker.m_pThemeCalls = &m_theme->m_calls;
    Click(CExtTabWnd::__ETWH_BUTTON_TAB_LIST);
    m_tracker.m_pThemeCalls = nullptr;
    ASSERT_EQ(3u, m_tracker.m_rows.size());
    const std::vector<std::string>& calls = m_tracker.m_menuCalls;
    // The exact string has no suffix, so a disabled or pushed button would not be counted. A count
    // of one also rules out drawing it twice.
    EXPECT_EQ(1, std::count(calls.begin(), calls.end(), "button -8")) << "enabled, neither hovered nor pressed";
}

// An owner whose text hook answers nothing for an item: the menu row falls
// back to the item's own text, as the tab itself does.
class SilentOwnerTabWnd : public PlainTabWnd
{
protected:
    LPCTSTR GetItemText(const TAB_ITEM_INFO* item) const override
    {
        // The item is picked out by its lParam of 1, which the test passes to ItemInsert. Other
        // items still go through the base method.
        return item->LParamGet() == 1 ? NULL : PlainTabWnd::GetItemText(item);
    }
};

TEST(TabListRows, UseTheItemsOwnTextWhenTheOwnerGivesNone)
{
    CWnd parent;
    ASSERT_TRUE(
        parent.CreateEx(0, AfxRegisterWndClass(0), _T("rows parent"), WS_POPUP, CRect(0, 0, 400, 200), NULL, 0));
    SilentOwnerTabWnd tab;
    ASSERT_TRUE(tab.Create(&parent, CRect(0, 0, 200, 30), 100));
    tab.ItemInsert(_T("Kept"), CExtCmdIcon(), 0, -1, 1);
    tab.ItemInsert(_T("Other"));
    tab.ModifyTabWndStyle(0, __ETWS_SHOW_BTN_TAB_LIST | __ETWS_ENABLED_BTN_TAB_LIST, true);
    CChoosingTracker tracker;
    // This test has no fixture, so it arms the tracker around the press and release itself, in the
    // same order as Click.
    tracker.Arm();
    tab.OnStripButtonClick(CExtTabWnd::__ETWH_BUTTON_TAB_LIST, true, 1, 0);
    tab.OnStripButtonClick(CExtTabWnd::__ETWH_BUTTON_TAB_LIST, false, 1, 0);
    tracker.Disarm();
    ASSERT_EQ(2u, tracker.m_rows.size());
    // The hook returned NULL for this item, so the caption can only have come from the item's
    // stored text.
    EXPECT_EQ(CString(_T("Kept")), tracker.m_rows[0].first);
    EXPECT_EQ(CString(_T("Other")), tracker.m_rows[1].first);
    tab.DestroyWindow();
    parent.DestroyWindow();
}
} // namespace
