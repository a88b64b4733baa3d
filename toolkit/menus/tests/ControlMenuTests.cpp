// Control menus. The list box menu and its in-place list: sizing of the
// hosted control, item records, the owner protocol (callbacks before
// registered messages, OK or Cancel exactly once), keys and mouse through
// the site's hooks, the wheel, and owner drawing through the class
// library's reflection. The date picker menu: its size, its callbacks and
// messages, keys passed on to the picker, and closing.
#include <thread>

#include "MenuInput.h"
#include "MenuTrackFixture.h"
#include "PopupControlMenuWnd.h"
#include "PopupInplaceListBox.h"
#include "PopupListItemDraw.h"
#include "PopupUndoRedoMenuWnd.h"
#include "ResourceManager.h"

namespace
{

typedef CExtPopupInplaceListBox ListBox;

// What value means depends on the message: the item count after filling for the init message, the
// m_lParam of the notify record for the selection and click messages, and the virtual key for
// WM_KEYDOWN.
struct ListEvent
{
    UINT msg;  // a registered message, or 0 for a callback
    int value; // LB_GETCURSEL, or the callback's event
};

// Receives the list box messages and fills the list on the init message.
class ListReceiver : public CFrameWnd
{
public:
    // Kept in order of arrival, so the tests read back() as the last thing the list reported.
    std::vector<ListEvent> events;
    // Read when the init message arrives, so it has to be set before the menu is created and
    // tracked.
    std::vector<CString> items;
    // Indices into items. They hold in the list as well, because the styles used here leave out
    // LBS_SORT and AddString therefore appends.
    std::vector<int> disabled;
    LPARAM cookie = 0;
    // The answer to an item click: true returns 1, which means the owner has consumed the click
    // and the menu stays open.
    bool takeClicks = false;

    int Count(UINT msg) const
    {
        int n = 0;
        for (const ListEvent& e : events)
            n += e.msg == msg;
        return n;
    }

protected:
    // Records what the tests look at, then hands on whatever it has not answered. The message ids
    // are static variables filled at run time, not constants, so they are compared with if and
    // cannot be case labels.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == ListBox::g_nMsgPopupListBoxInitContent)
        {
            ListBox* list = (ListBox*)wParam;
            cookie = lParam;
            for (const CString& s : items)
                list->AddString(s);
            // Disabling comes after all the strings are in, since the setters of the list ignore
            // an index that has no item yet.
            for (int i : disabled)
                list->EnableItem(i, false);
            events.push_back({message, list->GetCount()});
            return 0;
        }
        if (message == ListBox::g_nMsgPopupListBoxSelEndOK || message == ListBox::g_nMsgPopupListBoxSelEndCancel ||
            message == ListBox::g_nMsgPopupListBoxSelChange || message == ListBox::g_nMsgPopupListBoxItemClick)
        {
            const ListBox::POPUPLISTBOXNOTIFY* n = (const ListBox::POPUPLISTBOXNOTIFY*)wParam;
            events.push_back({message, (int)n->m_lParam});
            // Only a click can be answered with 1. The end and change messages get 0 whatever
            // takeClicks says.
            return message == ListBox::g_nMsgPopupListBoxItemClick && takeClicks ? 1 : 0;
        }
        // Shows which keys got past the menu to the frame. The message still goes on to the base
        // class.
        if (message == WM_KEYDOWN)
            events.push_back({message, (int)wParam});
        return CFrameWnd::WindowProc(message, wParam, lParam);
    }
};

// Opens list box menus over a ListReceiver frame and finds the hosted list, item positions and the
// closed state for the tests. A test sets the receiver's fields and m_configure first and then
// calls Open, which creates, tracks and waits for the menu to settle.
class ControlMenuTest : public ReceiverMenuTest<ListReceiver>
{
protected:
    void SetUp() override { MakeReceiver(_T("lists")); }
    // A list box menu filled with the receiver's items, tracked at (300, 300).
    CExtPopupListBoxMenuWnd* Open(std::vector<CString> items, LPARAM cookie = 77,
                                  DWORD style = WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_NOINTEGRALHEIGHT |
                                                LBS_HASSTRINGS | LBS_OWNERDRAWVARIABLE)
    {
        // Has to come before the menu exists, because the receiver fills the list from this vector
        // as soon as the init message reaches it.
        m_receiver->items = items;
        // The tests never delete the menu. Once it may have closed, the pointer is passed to
        // IsLiveMenu before anything else is done with it.
        CExtPopupListBoxMenuWnd* menu = new CExtPopupListBoxMenuWnd(cookie, style);
        // Sizes and callbacks go in before creation, so that they already apply while the list
        // window is being created and measured.
        if (m_configure)
            m_configure(*menu);
        // EXPECT and not ASSERT: the fatal form returns without a value, which a function
        // returning a pointer cannot do.
        EXPECT_TRUE(menu->CreatePopupMenu(m_receiver->m_hWnd));
        EXPECT_TRUE(menu->TrackPopupMenu(CExtPopupMenuWnd::kTrackNoAnimation, 300, 300));
        EXPECT_TRUE(PumpUntilAtRest());
        return menu;
    }
    // Gives NULL for a closed menu or one without a control, so callers assert on the result.
    // FromHandlePermanent finds only the object really attached to the window and never makes a
    // temporary one; the cast to ListBox is unchecked.
    static ListBox* ListOf(CExtPopupListBoxMenuWnd* menu)
    {
        if (!CExtPopupMenuWnd::IsLiveMenu(menu) || menu->GetControlHwnd() == NULL)
            return NULL;
        return (ListBox*)CWnd::FromHandlePermanent(menu->GetControlHwnd());
    }
    // Gives screen coordinates, as the mouse helpers expect. The item must be scrolled into view,
    // otherwise its rectangle lies outside the list.
    static POINT ItemCenter(ListBox* list, int index)
    {
        CRect rc;
        list->GetItemRect(index, &rc);
        list->ClientToScreen(&rc);
        return rc.CenterPoint();
    }
    // Pumps messages until the menu is gone. IsLiveMenu is asked first, so that GetSafeHwnd is not
    // called through a pointer to a menu that no longer exists.
    bool Closed(CExtPopupListBoxMenuWnd* menu)
    {
        return PumpUntil([menu]() { return !CExtPopupMenuWnd::IsLiveMenu(menu) || menu->GetSafeHwnd() == NULL; });
    }

    // Optional hook that Open runs on the new menu before CreatePopupMenu.
    std::function<void(CExtPopupListBoxMenuWnd&)> m_configure;
};

// Unsorted and in mixed case on purpose for the key test: Apple (0) and apricot (3) share a first
// letter, banana (1) is the one match for B, and 7up (4) begins with a digit.
const std::vector<CString> kFruit = {_T("Apple"), _T("banana"), _T("Cherry"), _T("apricot"), _T("7up")};

} // namespace

TEST_F(ControlMenuTest, ControlFillsTheMenuAndFollowsItsSize)
{
    // This is the size of the hosted control. The menu around it becomes larger by its margins and
    // shadow.
    m_configure = [](CExtPopupListBoxMenuWnd& menu) { menu.m_sizeControl = CSize(180, 120); };
    CExtPopupListBoxMenuWnd* menu = Open(kFruit);
    ListBox* list = ListOf(menu);
    ASSERT_NE(nullptr, list);
    EXPECT_EQ(1, list->GetDlgCtrlID());
    EXPECT_EQ(77, m_receiver->cookie);
    EXPECT_EQ(5, list->GetCount());

    CRect rcList, rcMenu;
    list->GetWindowRect(&rcList);
    menu->GetWindowRect(&rcMenu);
    EXPECT_EQ(CSize(180, 120), rcList.Size());
    RECT m;
    menu->GetMenuMargins(m);
    // The shadow is added once per direction. It lies on the right and at the bottom, because the
    // list starts exactly one left margin inside the window.
    EXPECT_EQ(180 + m.left + m.right + menu->GetShadowSize(), rcMenu.Width());
    EXPECT_EQ(120 + m.top + m.bottom + menu->GetShadowSize(), rcMenu.Height());
    EXPECT_EQ(rcMenu.left + m.left, rcList.left);

    // A resize step grows the control by exactly the step, at the next layout.
    menu->OnResized(20, -10);
    // OnResized is followed by a layout before measuring: 180 + 20 gives 200 and 120 - 10 gives
    // 110.
    menu->RecalcLayout();
    list->GetWindowRect(&rcList);
    EXPECT_EQ(CSize(200, 110), rcList.Size());
    EXPECT_EQ(CSize(200, 110), CRect(menu->m_rcControl).Size());
}

TEST_F(ControlMenuTest, ItemRecordsStayWithTheirItems)
{
    CExtPopupListBoxMenuWnd* menu = Open({_T("a"), _T("b"), _T("c")});
    ListBox* list = ListOf(menu);
    ASSERT_NE(nullptr, list);
    list->SetItemTextColor(1, RGB(1, 2, 3));
    list->SetItemBkColor(2, RGB(4, 5, 6));
    list->EnableItem(2, false);
    // Deleting item 0 moves the others up, and their records must move with them: the text colour
    // set on index 1 is now found at 0, the back colour and disabled state of index 2 at 1.
    list->DeleteString(0);
    EXPECT_EQ(RGB(1, 2, 3), list->GetItemTextColor(0));
    EXPECT_EQ(RGB(4, 5, 6), list->GetItemBkColor(1));
    EXPECT_FALSE(list->IsItemEnabled(1));
    // Inserting at the front pushes the records down again. The new item starts with defaults,
    // which are enabled and (COLORREF)-1 for a colour that is not set.
    list->InsertString(0, _T("new"));
    EXPECT_EQ((COLORREF)-1, list->GetItemTextColor(0));
    EXPECT_TRUE(list->IsItemEnabled(0));
    EXPECT_EQ(RGB(1, 2, 3), list->GetItemTextColor(1));
    // Outside the items: defaults, and setters change nothing.
    list->SetItemTextColor(7, RGB(9, 9, 9));
    EXPECT_EQ((COLORREF)-1, list->GetItemTextColor(7));
    EXPECT_EQ((COLORREF)-1, list->GetItemBkColor(-1));
    // The list now holds new, b and c, so 3 is the first index past the end. An item that does not
    // exist counts as not enabled.
    EXPECT_FALSE(list->IsItemEnabled(3));
    // After a reset, an item added at index 0 starts from the defaults again.
    list->ResetContent();
    list->AddString(_T("again"));
    EXPECT_EQ((COLORREF)-1, list->GetItemTextColor(0));
    EXPECT_TRUE(list->IsItemEnabled(0));
}

// Types a row of keys into one open list, where each step starts from the selection the previous
// one left. The selection begins at -1 and banana (1) is disabled.
TEST_F(ControlMenuTest, KeysSkipDisabledItemsAndTypeAheadFindsLettersAndDigits)
{
    m_receiver->disabled = {1};
    CExtPopupListBoxMenuWnd* menu = Open(kFruit);
    ListBox* list = ListOf(menu);
    ASSERT_NE(nullptr, list);
    struct Step
    {
        WORD key;
        int expected;
    };
    // Down goes from 0 to 2 past the disabled 1. A goes from Apple (0) to apricot (3), and the
    // second A wraps round to 0. B finds only the disabled banana, so 0 stays. Tab acts like Down
    // and stops at the last item instead of wrapping, Shift+Tab acts like Up, Page Up reaches 0 in
    // this short list, and Right does nothing.
    const Step steps[] = {
        {VK_DOWN, 0}, {VK_DOWN, 2}, {VK_UP, 0},    {VK_END, 4}, {VK_HOME, 0},         {'A', 3}, {'A', 0},      {'B', 0},
        {'7', 4},     {VK_TAB, 4},  {VK_PRIOR, 0}, {VK_TAB, 2}, {VK_TAB | kShift, 0}, {'C', 2}, {VK_RIGHT, 2},
    };
    int changes = 0;
    for (const Step& s : steps)
    {
        const int before = list->GetCurSel();
        TypeKeys({s.key});
        // Fatal, because the list pointer is of no use once the menu has closed.
        ASSERT_TRUE(CExtPopupMenuWnd::IsLiveMenu(menu));
        // The mask drops modifier flags such as kShift, so the failure text shows the bare virtual
        // key.
        EXPECT_EQ(s.expected, list->GetCurSel()) << "key " << (s.key & 0xFF) << " from " << before;
        changes += before != list->GetCurSel();
    }
    // Every change of the selection was reported, and nothing ended the list.
    EXPECT_EQ(changes, m_receiver->Count(ListBox::g_nMsgPopupListBoxSelChange));
    EXPECT_EQ(0, m_receiver->Count(ListBox::g_nMsgPopupListBoxSelEndOK));
    EXPECT_EQ(0, m_receiver->Count(ListBox::g_nMsgPopupListBoxSelEndCancel));
}

// Opens a fresh menu for each way of ending it and counts the OK and cancel messages that follow.
// Enter and Alt end the list itself, with OK and cancel; Escape and F4 close the menu without
// either message.
TEST_F(ControlMenuTest, EachWayOfEndingReportsOnceAndClosesTheMenu)
{
    struct Case
    {
        const char* name;
        std::vector<WORD> keys;
        UINT* expected; // the one message, or null for none
        // The index the OK message has to carry, compared in the OK case only. Two Downs from -1
        // give 1.
        int sel;
    };
    const Case cases[] = {
        {"Enter", {VK_DOWN, VK_DOWN, VK_RETURN}, &ListBox::g_nMsgPopupListBoxSelEndOK, 1},
        {"Escape", {VK_DOWN, VK_ESCAPE}, NULL, 0},
        {"Alt", {VK_MENU}, &ListBox::g_nMsgPopupListBoxSelEndCancel, -1},
        {"F4", {VK_F4}, NULL, -1},
    };
    for (const Case& c : cases)
    {
        // The receiver serves all the cases, so old events have to go or the counts would add up.
        m_receiver->events.clear();
        CExtPopupListBoxMenuWnd* menu = Open(kFruit);
        ASSERT_NE(nullptr, ListOf(menu));
        TypeKeys(c.keys);
        EXPECT_TRUE(Closed(menu)) << c.name;
        EXPECT_FALSE(CExtPopupMenuWnd::IsMenuTracking()) << c.name;
        const int oks = m_receiver->Count(ListBox::g_nMsgPopupListBoxSelEndOK);
        const int cancels = m_receiver->Count(ListBox::g_nMsgPopupListBoxSelEndCancel);
        // The addresses of the static ids are compared, which tells the cases apart without
        // reading the registered values.
        if (c.expected == &ListBox::g_nMsgPopupListBoxSelEndOK)
        {
            EXPECT_EQ(1, oks) << c.name;
            EXPECT_EQ(0, cancels) << c.name;
            // OK must also be the last event, after the two selection changes.
            EXPECT_EQ(c.sel, m_receiver->events.back().value) << c.name;
        }
        else if (c.expected != NULL)
        {
            EXPECT_EQ(0, oks) << c.name;
            EXPECT_EQ(1, cancels) << c.name;
        }
        else
        {
            // Escape and F4 leave through the menu: the list is destroyed, no message.
            EXPECT_EQ(0, oks + cancels) << c.name;
        }
    }
}

TEST_F(ControlMenuTest, CallbacksComeFirstAndATrueAnswerKeepsTheMenuOpen)
{
    // Static, so that the lambdas below can use it without capturing. It is cleared because it
    // would keep its contents if the test ran again in the same process.
    static std::vector<int> calls;
    calls.clear();
    static bool keepOpen = true;
    m_configure = [](CExtPopupListBoxMenuWnd& menu)
    {
        // The callback is asked before the message is sent. Down calls it with kSelChange, it
        // answers false, and the message follows. Enter calls it with kSelEndOK, it answers true,
        // and the message is left out.
        menu.m_pCbSelection = [](ListBox& list, void* cookie, int event)
        {
            EXPECT_EQ((void*)&calls, cookie);
            (void)list;
            calls.push_back(event);
            return event == ListBox::kSelEndOK && keepOpen;
        };
        menu.m_pSelectionCookie = &calls;
    };
    CExtPopupListBoxMenuWnd* menu = Open(kFruit);
    ListBox* list = ListOf(menu);
    ASSERT_NE(nullptr, list);
    TypeKeys({VK_DOWN, VK_RETURN});
    // Handled by the owner: no message, the menu stays, the list has ended.
    EXPECT_EQ((std::vector<int>{ListBox::kSelChange, ListBox::kSelEndOK}), calls);
    EXPECT_EQ(1, m_receiver->Count(ListBox::g_nMsgPopupListBoxSelChange));
    EXPECT_EQ(0, m_receiver->Count(ListBox::g_nMsgPopupListBoxSelEndOK));
    EXPECT_TRUE(CExtPopupMenuWnd::IsLiveMenu(menu) && menu->IsWindowVisible());
    EXPECT_TRUE(list->HasEnded());
    // The later cancel of the owner's close is ignored; the destruction of
    // the top menu's list tells the callback (event 3) only when not ended.
    menu->SendMessage(WM_CANCELMODE);
    EXPECT_TRUE(Closed(menu));
    // Still the same two calls: a list that has already ended does not report a second ending when
    // its menu is cancelled.
    EXPECT_EQ((std::vector<int>{ListBox::kSelChange, ListBox::kSelEndOK}), calls);
    EXPECT_EQ(0, m_receiver->Count(ListBox::g_nMsgPopupListBoxSelEndCancel));
}

// Moves and clicks have nothing to select, so the selection stays at -1 and a click on a disabled
// item leaves the menu open. Enter still ends the list with OK and hands the owner -1, so an owner
// must expect an OK without an item.
TEST_F(ControlMenuTest, AListWithEveryItemDisabledSelectsNothingButEnterEndsWithNone)
{
    m_receiver->disabled = {0, 1, 2};
    CExtPopupListBoxMenuWnd* menu = Open({_T("x"), _T("y"), _T("z")});
    ListBox* list = ListOf(menu);
    ASSERT_NE(nullptr, list);
    TypeKeys({VK_DOWN, VK_END, 'Y'});
    EXPECT_EQ(-1, list->GetCurSel());
    ClickAt(ItemCenter(list, 1));
    EXPECT_TRUE(CExtPopupMenuWnd::IsLiveMenu(menu));
    EXPECT_EQ(-1, list->GetCurSel());
    TypeKeys({VK_RETURN});
    EXPECT_TRUE(Closed(menu));
    ASSERT_EQ(1, m_receiver->Count(ListBox::g_nMsgPopupListBoxSelEndOK));
    EXPECT_EQ(-1, m_receiver->events.back().value);
}

TEST_F(ControlMenuTest, MouseHoverSelectsAndAClickEndsUnlessTheOwnerTakesIt)
{
    m_receiver->disabled = {1};
    CExtPopupListBoxMenuWnd* menu = Open(kFruit);
    ListBox* list = ListOf(menu);
    ASSERT_NE(nullptr, list);
    // Moving the pointer is enough to select; no button is pressed.
    MoveTo(ItemCenter(list, 2));
    EXPECT_EQ(2, list->GetCurSel());
    MoveTo(ItemCenter(list, 1)); // disabled: the selection stays
    EXPECT_EQ(2, list->GetCurSel());
    // Right and middle buttons do nothing.
    MoveTo(ItemCenter(list, 3));
    SendMouse(MOUSEEVENTF_RIGHTDOWN);
    SendMouse(MOUSEEVENTF_RIGHTUP);
    SendMouse(MOUSEEVENTF_MIDDLEDOWN);
    SendMouse(MOUSEEVENTF_MIDDLEUP);
    EXPECT_TRUE(CExtPopupMenuWnd::IsLiveMenu(menu) && menu->IsWindowVisible());
    // The owner consumes the first click; the second ends with OK.
    m_receiver->takeClicks = true;
    ClickAt(ItemCenter(list, 3));
    EXPECT_EQ(1, m_receiver->Count(ListBox::g_nMsgPopupListBoxItemClick));
    EXPECT_TRUE(CExtPopupMenuWnd::IsLiveMenu(menu) && menu->IsWindowVisible());
    m_receiver->takeClicks = false;
    // Now the answer is 0, so the same kind of click goes on to the OK message, which arrives last
    // and carries index 4.
    ClickAt(ItemCenter(list, 4));
    EXPECT_TRUE(Closed(menu));
    ASSERT_EQ(1, m_receiver->Count(ListBox::g_nMsgPopupListBoxSelEndOK));
    EXPECT_EQ(4, m_receiver->events.back().value);
}

TEST_F(ControlMenuTest, TheWheelScrollsByTheSystemLinesLessOneWithinTheItems)
{
    std::vector<CString> many;
    for (int i = 0; i < 30; ++i)
    {
        CString s;
        s.Format(_T("Item %d"), i);
        many.push_back(s);
    }
    // Thirty items in a height of 100 pixels do not fit, so the list has something to scroll.
    m_configure = [](CExtPopupListBoxMenuWnd& menu) { menu.m_sizeControl = CSize(150, 100); };
    CExtPopupListBoxMenuWnd* menu = Open(many);
    ListBox* list = ListOf(menu);
    ASSERT_NE(nullptr, list);
    UINT lines = g_PaintManagerHolder.GetMouseWheelScrollLines();
    // With a setting of 3 lines one notch moves 2 items. Settings of 2 or less also give 2, so the
    // wheel still moves the list at small settings.
    const int step = lines > 2 ? (int)lines - 1 : 2;
    MoveTo(ItemCenter(list, 0));
    // A negative delta turns the wheel towards the user and scrolls down. The cast is there
    // because the mouse data is an unsigned value.
    SendMouse(MOUSEEVENTF_WHEEL, (DWORD)-WHEEL_DELTA);
    EXPECT_EQ(step, list->GetTopIndex());
    SendMouse(MOUSEEVENTF_WHEEL, WHEEL_DELTA);
    // One notch up is enough to return to the top. The second checks that the list stops at item
    // 0.
    SendMouse(MOUSEEVENTF_WHEEL, WHEEL_DELTA);
    EXPECT_EQ(0, list->GetTopIndex());
    EXPECT_TRUE(CExtPopupMenuWnd::IsLiveMenu(menu) && menu->IsWindowVisible());
}

TEST_F(ControlMenuTest, OwnerDrawnItemsAreMeasuredAndDrawnThroughTheCallbacks)
{
    // Static for the lambdas, which capture nothing, and therefore reset below before each run.
    static std::vector<UINT> drawn;
    static int measured;
    drawn.clear();
    measured = 0;
    m_configure = [](CExtPopupListBoxMenuWnd& menu)
    {
        // Returning true tells the list that the owner has set the height, so the 23 is kept and
        // can be read back with GetItemHeight.
        menu.m_pCbMeasureItem = [](ListBox&, void*, LPMEASUREITEMSTRUCT mis)
        {
            ++measured;
            mis->itemHeight = 23;
            return true;
        };
        menu.m_pCbDrawItem = [](ListBox&, void*, LPDRAWITEMSTRUCT dis)
        {
            // Notes the item index, so the test can check the order of drawing as well as the fact
            // of it.
            drawn.push_back(dis->itemID);
            ::FillRect(dis->hDC, &dis->rcItem, (HBRUSH)::GetStockObject(BLACK_BRUSH));
            return true;
        };
    };
    // A fixed-height list is measured while its window is being created.
    CExtPopupListBoxMenuWnd* menu =
        Open({_T("one"), _T("two")}, 0, WS_CHILD | WS_VISIBLE | LBS_HASSTRINGS | LBS_OWNERDRAWFIXED);
    ListBox* list = ListOf(menu);
    ASSERT_NE(nullptr, list);
    EXPECT_GE(measured, 1);
    EXPECT_EQ(23, list->GetItemHeight(0));
    // RDW_UPDATENOW paints before the call returns, so the entries can be checked straight away.
    list->RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
    ASSERT_GE(drawn.size(), 2u);
    // Earlier paints may have left entries too, so only the last two are compared: a full repaint
    // draws item 0 and then item 1.
    EXPECT_EQ(0u, drawn[drawn.size() - 2]);
    EXPECT_EQ(1u, drawn.back());
}

// A deselected item without colours of its own is filled again: left unfilled,
// it would keep the highlight of its selection.
TEST_F(ControlMenuTest, TheDefaultItemLookFillsADeselectedItemWithTheWindowColour)
{
    CExtPopupListBoxMenuWnd* menu =
        Open({_T("one"), _T("two")}, 0, WS_CHILD | WS_VISIBLE | LBS_HASSTRINGS | LBS_OWNERDRAWFIXED);
    ListBox* list = ListOf(menu);
    ASSERT_NE(nullptr, list);
    CExtPaintManager* pm = g_PaintManagerHolder.GetPaintManager();
    CRect item;
    list->GetItemRect(0, &item);
    CWindowDC screen(NULL);
    CDC dc;
    dc.CreateCompatibleDC(&screen);
    CBitmap bitmap;
    // Made compatible with the screen and not with dc: a new memory DC holds a monochrome bitmap,
    // and one made from it could not show the two colours.
    bitmap.CreateCompatibleBitmap(&screen, item.right + 4, item.bottom + 4);
    CBitmap* old = dc.SelectObject(&bitmap);
    // Near the right edge at half height, beyond the short text, so the pixel shows the fill and
    // not a letter.
    const CPoint probe(item.right - 3, item.CenterPoint().y);
    DRAWITEMSTRUCT dis = {ODT_LISTBOX, 0, 0, ODA_DRAWENTIRE, ODS_SELECTED, list->m_hWnd, dc.GetSafeHdc(), item, 0};
    ASSERT_TRUE(ExtDrawPopupListItem(*list, &dis, pm, &pm->m_fontNormal, CSize(2, 1)));
    EXPECT_EQ(pm->GetColor(COLOR_HIGHLIGHT), dc.GetPixel(probe));
    // ODA_SELECT with an empty state is how Windows reports that an item has just lost its
    // selection.
    dis.itemAction = ODA_SELECT;
    dis.itemState = 0;
    ASSERT_TRUE(ExtDrawPopupListItem(*list, &dis, pm, &pm->m_fontNormal, CSize(2, 1)));
    EXPECT_EQ(pm->GetColor(COLOR_WINDOW), dc.GetPixel(probe));
    // The bitmap is destroyed before dc, as it was declared later, and a bitmap still selected
    // into a DC cannot be deleted.
    dc.SelectObject(old);
}

// Uses the plain control menu class, which creates no control by itself. The menu must open,
// report a NULL control handle and still answer the input hooks.
TEST_F(ControlMenuTest, AControlMenuWithoutControlStillOpensAndPassesNothing)
{
    CExtPopupControlMenuWnd* menu = new CExtPopupControlMenuWnd;
    ASSERT_TRUE(menu->CreatePopupMenu(m_receiver->m_hWnd));
    ASSERT_TRUE(menu->TrackPopupMenu(CExtPopupMenuWnd::kTrackNoAnimation, 300, 300));
    EXPECT_TRUE(PumpUntilAtRest());
    ASSERT_TRUE(menu->GetSafeHwnd() != NULL && menu->IsWindowVisible());
    EXPECT_EQ(NULL, menu->GetControlHwnd());
    bool pass = false;
    // Without a control the key hook answers false, leaving the key to the menu, while the wheel
    // hook answers true. That is why Escape can still close the menu below.
    EXPECT_FALSE(menu->TranslateKeyboardEvent(VK_DOWN, 1, 0, pass));
    EXPECT_TRUE(menu->TranslateMouseWheelEvent(WM_MOUSEWHEEL, NULL, pass));
    TypeKeys({VK_ESCAPE});
    EXPECT_FALSE(CExtPopupMenuWnd::IsMenuTracking());
}

namespace
{
// Collects what the date picker menu reports through its callbacks. The menu holds its address as
// the cookie, so a record on a test's stack has to outlive the menu.
struct PickerRecord
{
    std::vector<CExtPopupInplaceDatePicker*> inits;
    // The first day and the flags of each reported selection. They are copied out of the
    // notification during the callback, so nothing depends on how long that record lives.
    std::vector<std::pair<COleDateTime, BYTE>> selections;
    // What the selection callback answers to the menu.
    bool takeSelections = true;
};

// A date picker menu of across x down months tracked at (300, 300).
CExtPopupDatePickerMenuWnd* OpenPicker(HWND receiver, PickerRecord& rec, CSize dim, COleDateTime* initial = NULL)
{
    CExtPopupDatePickerMenuWnd* menu = new CExtPopupDatePickerMenuWnd(5, dim);
    menu->m_pInitialSelection = initial;
    menu->m_pCbInitContent = [](CExtPopupInplaceDatePicker& picker, void* cookie)
    {
        ((PickerRecord*)cookie)->inits.push_back(&picker);
        return true;
    };
    // Both callbacks get the same record, through separate cookie fields. Like the initial dates,
    // they are set before the menu is created.
    menu->m_pInitContentCookie = &rec;
    menu->m_pCbSelection = [](WPARAM wParam, void* cookie)
    {
        PickerRecord& r = *(PickerRecord*)cookie;
        const auto* data = (const CExtDatePickerWnd::SELECTION_NOTIFY_DATA*)wParam;
        r.selections.push_back({data->m_dtBegin, data->m_nFlags});
        return r.takeSelections;
    };
    menu->m_pSelectionCookie = &rec;
    EXPECT_TRUE(menu->CreatePopupMenu(receiver));
    EXPECT_TRUE(menu->TrackPopupMenu(CExtPopupMenuWnd::kTrackNoAnimation, 300, 300));
    // This is a free function and not a fixture member, so the static helper is called with its
    // class name.
    EXPECT_TRUE(MenuTrackTest::PumpUntilAtRest());
    return menu;
}
} // namespace

TEST_F(ControlMenuTest, TheDatePickerMenuIsSizedByItsMonthsAndStartsAtTheInitialDay)
{
    for (CSize dim : {CSize(1, 1), CSize(2, 1)})
    {
        // This picker never gets a window. It is set to the same months and the default style,
        // only to calculate the size the menu should give its own picker.
        CExtDatePickerWnd measure;
        measure.SetMonthGridDimensions(dim.cx, dim.cy, dim.cx, dim.cy, false);
        measure.ModifyPickerStyle((DWORD)-1, CExtDatePickerWnd::DPS_DEFAULT, false);
        const CSize expected = measure.CalcSizeForMonths(dim.cx, dim.cy);
        COleDateTime initial[2] = {COleDateTime(2023, 3, 14, 0, 0, 0), COleDateTime(2023, 3, 14, 0, 0, 0)};
        PickerRecord rec;
        CExtPopupDatePickerMenuWnd* menu = OpenPicker(m_receiver->m_hWnd, rec, dim, initial);
        EXPECT_EQ(expected, CSize(menu->m_sizeControl));
        // Fatal, because the next line takes the first element. It also shows that the init
        // callback ran exactly once for each menu.
        ASSERT_EQ(1u, rec.inits.size());
        CExtPopupInplaceDatePicker* picker = rec.inits[0];
        EXPECT_EQ(menu->GetControlHwnd(), picker->GetSafeHwnd());
        CRect rcPicker, rcMenu;
        picker->GetWindowRect(&rcPicker);
        menu->GetWindowRect(&rcMenu);
        EXPECT_EQ(expected, rcPicker.Size());
        // No margins: the picker stands in the menu's corner.
        EXPECT_EQ(rcMenu.TopLeft(), rcPicker.TopLeft());
        COleDateTime begin, end;
        picker->GetSelection(begin, end);
        EXPECT_EQ(initial[0], begin);
        EXPECT_EQ(3, picker->GetCurrentDate().GetMonth());
        menu->SendMessage(WM_CANCELMODE);
        // The menu has to be gone before the round ends, since rec and initial, to which it holds
        // pointers, go out of scope there.
        EXPECT_TRUE(PumpUntil([menu]() { return !CExtPopupMenuWnd::IsLiveMenu(menu); }));
        EXPECT_FALSE(CExtPopupMenuWnd::IsMenuTracking());
    }
}

TEST_F(ControlMenuTest, KeysReachTheDatePickerAndEnterWritesTheChoiceAndClosesTheMenu)
{
    COleDateTime initial[2] = {COleDateTime(2024, 2, 28, 0, 0, 0), COleDateTime(2024, 2, 28, 0, 0, 0)};
    PickerRecord rec;
    CExtPopupDatePickerMenuWnd* menu = OpenPicker(m_receiver->m_hWnd, rec, CSize(1, 1), initial);
    ASSERT_EQ(1u, rec.inits.size());
    CExtPopupInplaceDatePicker* picker = rec.inits[0];
    // Drops anything reported while the menu opened, so the checks below see only what the arrow
    // keys caused.
    rec.selections.clear();
    // Arrows move the selection and keep the menu open; the keys are eaten.
    TypeKeys({VK_RIGHT, VK_DOWN});
    COleDateTime begin, end;
    picker->GetSelection(begin, end);
    // Right goes from 28 to 29 February, as 2024 is a leap year, and Down adds a week, which gives
    // 7 March.
    EXPECT_EQ(COleDateTime(2024, 3, 7, 0, 0, 0), begin);
    EXPECT_TRUE(CExtPopupMenuWnd::IsLiveMenu(menu) && menu->IsWindowVisible());
    // The receiver records every WM_KEYDOWN it sees, so a count of 0 means that the keys stopped
    // at the menu.
    EXPECT_EQ(0, m_receiver->Count(WM_KEYDOWN));
    ASSERT_FALSE(rec.selections.empty());
    // Moving with the arrows leaves bit 0x01 clear. The record sent for Enter in the receiver test
    // below has flags 0x03.
    EXPECT_EQ(0, rec.selections.back().second & 0x01);
    // The wheel never scrolls the picker.
    const COleDateTime shown = picker->GetCurrentDate();
    CRect rcPicker;
    picker->GetWindowRect(&rcPicker);
    MoveTo(rcPicker.CenterPoint());
    SendMouse(MOUSEEVENTF_WHEEL, (DWORD)-WHEEL_DELTA);
    EXPECT_EQ(shown, picker->GetCurrentDate());
    // Enter writes the choice into the initial record and closes the menu.
    TypeKeys({VK_RETURN});
    EXPECT_TRUE(PumpUntil([menu]() { return !CExtPopupMenuWnd::IsLiveMenu(menu); }));
    // Begin and end are both written, as the choice is a single day. From here on picker must not
    // be used, as its menu has closed.
    EXPECT_EQ(COleDateTime(2024, 3, 7, 0, 0, 0), initial[0]);
    EXPECT_EQ(COleDateTime(2024, 3, 7, 0, 0, 0), initial[1]);
}

TEST_F(ControlMenuTest, WithoutCallbacksTheDatePickerMenuTalksToItsReceiver)
{
    // The receiver gets the init message (WPARAM the picker, LPARAM the
    // cookie) and every selection record unchanged.
    static std::vector<std::pair<UINT, LPARAM>> got;
    got.clear();
    class PickerReceiver : public CFrameWnd
    {
    protected:
        LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
        {
            if (message == CExtPopupInplaceDatePicker::g_nMsgPopupDatePickerInitContent)
            {
                // WPARAM arrives as a bare number. The dynamic_cast confirms that it is a CWnd
                // pointer to the hosted picker and not to some other window.
                EXPECT_NE(nullptr, dynamic_cast<CExtPopupInplaceDatePicker*>((CWnd*)wParam));
                got.push_back({message, lParam});
            }
            if (message == CExtDatePickerWnd::g_nMsgSelectionNotification)
                got.push_back({message, ((CExtDatePickerWnd::SELECTION_NOTIFY_DATA*)wParam)->m_nFlags});
            return CFrameWnd::WindowProc(message, wParam, lParam);
        }
    };
    // Made with new and never deleted here: a CFrameWnd deletes itself when its window is
    // destroyed, which the DestroyWindow at the end brings about.
    PickerReceiver* receiver = new PickerReceiver;
    ASSERT_TRUE(receiver->Create(NULL, _T("picker owner"), WS_OVERLAPPEDWINDOW, CRect(100, 100, 300, 300)));
    // No callbacks are set, so both the filling and the selections go out as messages. The 9 is
    // the cookie expected back in LPARAM.
    CExtPopupDatePickerMenuWnd* menu = new CExtPopupDatePickerMenuWnd(9);
    ASSERT_TRUE(menu->CreatePopupMenu(receiver->m_hWnd));
    ASSERT_TRUE(menu->TrackPopupMenu(CExtPopupMenuWnd::kTrackNoAnimation, 300, 300));
    EXPECT_TRUE(PumpUntilAtRest());
    ASSERT_FALSE(got.empty());
    // The init message comes first, before any selection can be reported.
    EXPECT_EQ(CExtPopupInplaceDatePicker::g_nMsgPopupDatePickerInitContent, got[0].first);
    EXPECT_EQ(9, got[0].second);
    TypeKeys({VK_RETURN});
    EXPECT_TRUE(PumpUntil([menu]() { return !CExtPopupMenuWnd::IsLiveMenu(menu); }));
    // At least the init message and one selection. Opening may add selections of its own, so
    // Enter's record is looked for at the end.
    ASSERT_GE(got.size(), 2u);
    EXPECT_EQ(CExtDatePickerWnd::g_nMsgSelectionNotification, got.back().first);
    EXPECT_EQ(0x03, got.back().second);
    receiver->DestroyWindow();
}

// Loads strings by id in several languages and compares them exactly, including leading and
// trailing blanks. It needs no window, hence TEST without a fixture.
TEST(ToolkitStrings, PickerAndColourTextsKeepTheirBlanksInEachLanguage)
{
    // The resource manager is shared by the whole program, so its language settings are saved here
    // and put back at the end for the tests that follow.
    const WORD before = g_ResourceManagerHolder->GetPreferredLanguage();
    const bool selecting = g_ResourceManagerHolder->IsLanguageSelectionOn();
    g_ResourceManagerHolder->SetLanguageSelection(true);
    struct Case
    {
        // A Windows language identifier: 0x0409 is US English and 0x0407 German, so the same id
        // 30465 gives " Days " for one and " Tage " for the other.
        WORD language;
        UINT id;
        const wchar_t* text;
    } cases[] = {
        {0x0409, 30465, L" Days "},
        {0x0407, 30465, L" Tage "},
        {0x0409, 30337, L"Pale green "},
        {0x040C, 30337, L"Vert pâle "},
        {0x0409, 30369, L"None"},
        {0x0410, 30370, L"Oggi"},
        {0x0409, 30010, L"Custom Color ..."},
        {0x0C0A, 30011, L"Color predeterminado"},
        {0x0409, 30317, L"Grey - 40"},
    };
    for (const Case& c : cases)
    {
        g_ResourceManagerHolder->SetPreferredLanguage(c.language);
        CString text;
        // EXPECT and not ASSERT, as returning early would skip the lines that restore the language
        // settings.
        EXPECT_TRUE(g_ResourceManagerHolder->LoadString(text, c.id)) << c.id;
        EXPECT_STREQ(c.text, text.GetString()) << c.id << " in " << c.language;
    }
    g_ResourceManagerHolder->SetPreferredLanguage(before);
    g_ResourceManagerHolder->SetLanguageSelection(selecting);
}

namespace
{
// An undo list of 30 entries of 20 pixels, ten of them visible.
CExtPopupUndoRedoMenuWnd* OpenUndo(ListReceiver& receiver)
{
    receiver.items.clear();
    for (int i = 0; i < 30; ++i)
    {
        CString s;
        s.Format(_T("Action %d"), i);
        receiver.items.push_back(s);
    }
    CExtPopupUndoRedoMenuWnd* menu = new CExtPopupUndoRedoMenuWnd;
    menu->m_sizeControl = CSize(150, 200);
    menu->m_pCbMeasureItem = [](ListBox&, void*, LPMEASUREITEMSTRUCT mis)
    {
        mis->itemHeight = 20;
        return true;
    };
    // Answers that the drawing is done and paints nothing, since these tests look only at the
    // selection and the scroll position.
    menu->m_pCbDrawItem = [](ListBox&, void*, LPDRAWITEMSTRUCT) { return true; };
    EXPECT_TRUE(menu->CreatePopupMenu(receiver.m_hWnd));
    EXPECT_TRUE(menu->TrackPopupMenu(CExtPopupMenuWnd::kTrackNoAnimation, 300, 300));
    EXPECT_TRUE(MenuTrackTest::PumpUntilAtRest());
    return menu;
}
} // namespace

TEST_F(ControlMenuTest, UndoListKeysSelectARunFromTheTopAndPageByTheVisibleEntries)
{
    CExtPopupUndoRedoMenuWnd* menu = OpenUndo(*m_receiver);
    auto* list = (CExtPopupUndoRedoListBox*)CWnd::FromHandlePermanent(menu->GetControlHwnd());
    ASSERT_NE(nullptr, list);
    ASSERT_EQ(30, list->GetCount());
    ASSERT_EQ(9, list->GetLastVisible());
    CRect rcList;
    list->GetWindowRect(&rcList);
    CRect rcMenu;
    menu->GetWindowRect(&rcMenu);
    // The footer sits under the list inside the menu.
    EXPECT_GE(rcMenu.bottom, rcList.bottom + menu->GetFooterHeight());
    // The argument is the index of the last entry in the run, so this selects one entry. The
    // counts below are that index plus one.
    list->SelectUpTo(0);
    struct Step
    {
        WORD key;
        // selected is the length of the run and top the first visible entry, both after the key.
        int selected, top;
    } steps[] = {
        {VK_UP, 1, 0},   {VK_NEXT, 10, 0},  {VK_NEXT, 19, 9}, {VK_DOWN, 20, 10},
        {VK_UP, 19, 10}, {VK_PRIOR, 10, 9}, {VK_END, 30, 20}, {VK_HOME, 1, 0},
    };
    for (const Step& s : steps)
    {
        TypeKeys({s.key});
        EXPECT_EQ(s.selected, list->GetSelCount()) << "key " << s.key;
        EXPECT_EQ(s.selected, menu->GetSelectedCount()) << "key " << s.key;
        EXPECT_EQ(s.top, list->GetTopIndex()) << "key " << s.key;
        // The run starts at the first entry whatever its length, as actions can only be undone
        // from the latest one on.
        EXPECT_EQ(1, list->GetSel(0)) << "key " << s.key;
    }
    // The wheel moves the view; the selection follows its last visible entry, then its top.
    list->SelectUpTo(0);
    // The pointer rests on the footer, because moving it over an entry would change the run by
    // itself. The wheel has to work from there too.
    MoveTo(CPoint(rcList.CenterPoint().x, rcList.bottom + menu->GetFooterHeight() / 2));
    SendMouse(MOUSEEVENTF_WHEEL, (DWORD)-WHEEL_DELTA);
    EXPECT_GT(list->GetTopIndex(), 0);
    EXPECT_EQ(list->GetLastVisible() + 1, list->GetSelCount());
    SendMouse(MOUSEEVENTF_WHEEL, WHEEL_DELTA);
    EXPECT_EQ(list->GetTopIndex() + 1, list->GetSelCount());
    EXPECT_EQ(list->GetSelCount(), menu->GetSelectedCount());
    // The pointer extends the run; the release ends the list with OK.
    list->SelectUpTo(0);
    CRect item;
    list->GetItemRect(4, &item);
    list->ClientToScreen(&item);
    MoveTo(item.CenterPoint());
    // Entry 4 under the pointer makes a run of five, entries 0 to 4, without a button being
    // pressed.
    EXPECT_EQ(5, list->GetSelCount());
    SendMouse(MOUSEEVENTF_LEFTDOWN);
    SendMouse(MOUSEEVENTF_LEFTUP);
    EXPECT_TRUE(PumpUntil([menu]() { return !CExtPopupMenuWnd::IsLiveMenu(menu); }));
    EXPECT_EQ(1, m_receiver->Count(ListBox::g_nMsgPopupListBoxSelEndOK));
}

// Holds the button, drags below the list and waits for it to scroll by itself, with the selection
// and the footer text following. Moving back inside stops the scrolling, and the release closes
// the menu.
TEST_F(ControlMenuTest, UndoListDragBelowScrollsAndTheFooterTellsTheCount)
{
    static std::vector<int> footerCounts;
    footerCounts.clear();
    CExtPopupUndoRedoMenuWnd* menu = OpenUndo(*m_receiver);
    // Set after the menu has opened, so the recorded counts come from footer updates during the
    // drag.
    menu->m_pCbFooterText = [](CString& text, CExtPopupUndoRedoMenuWnd& m, void*)
    {
        footerCounts.push_back(m.GetSelectedCount());
        text = _T("Redo");
        return true;
    };
    auto* list = (CExtPopupUndoRedoListBox*)CWnd::FromHandlePermanent(menu->GetControlHwnd());
    ASSERT_NE(nullptr, list);
    CRect rcList;
    list->GetWindowRect(&rcList);
    // Five pixels below the top edge lies within the first entry, which is 20 pixels high.
    MoveTo(CPoint(rcList.CenterPoint().x, rcList.top + 5));
    SendMouse(MOUSEEVENTF_LEFTDOWN);
    MoveTo(CPoint(rcList.CenterPoint().x, rcList.bottom + 45));
    // The pointer does not move while this waits, so the list must go on scrolling by itself as
    // long as the button is held outside.
    EXPECT_TRUE(PumpUntil([list]() { return list->GetTopIndex() >= 3; }));
    EXPECT_EQ(list->GetLastVisible() + 1, list->GetSelCount());
    ASSERT_FALSE(footerCounts.empty());
    EXPECT_EQ(list->GetSelCount(), footerCounts.back());
    // Back inside, the scrolling stops.
    MoveTo(rcList.CenterPoint());
    // Read after the pointer has returned, as the list may have scrolled further since the last
    // check. Pumping for a while then gives any further scrolling time to show.
    const int top = list->GetTopIndex();
    PumpFor(100);
    EXPECT_EQ(top, list->GetTopIndex());
    SendMouse(MOUSEEVENTF_LEFTUP);
    EXPECT_TRUE(PumpUntil([menu]() { return !CExtPopupMenuWnd::IsLiveMenu(menu); }));
}

TEST_F(ControlMenuTest, EscapeInAListSubmenuClosesOnlyItAndLeftReturnsToo)
{
    // Set directly, since the list menu is opened here as a submenu and not through Open.
    m_receiver->items = kFruit;
    CExtPopupMenuWnd* menu = new CExtPopupMenuWnd;
    ASSERT_TRUE(menu->CreatePopupMenu(m_receiver->m_hWnd));
    menu->InsertItem(0);
    // The same object is opened in both rounds and asked for its window after closing, so closing
    // a submenu must leave it alive while its parent is open.
    CExtPopupListBoxMenuWnd* sub = new CExtPopupListBoxMenuWnd;
    sub->CreatePopupMenu(m_receiver->m_hWnd);
    ASSERT_TRUE(menu->InsertPopup(sub, -1, _T("&Fruit"), CExtCmdIcon()));
    ASSERT_TRUE(menu->TrackPopupMenu(CExtPopupMenuWnd::kTrackNoAnimation, 300, 300));
    EXPECT_TRUE(PumpUntilAtRest());
    // The casts make both elements WORD, the type the key helper takes. In the second round Down
    // starts on index 1 and must come round to it again, as the separator cannot be chosen.
    for (WORD back : {(WORD)VK_ESCAPE, (WORD)VK_LEFT})
    {
        TypeKeys({VK_DOWN, VK_RIGHT});
        ASSERT_TRUE(PumpUntil([sub]() { return sub->GetSafeHwnd() != NULL && sub->IsWindowVisible(); }));
        // Moves the selection in the list first, so that the way back is tried from a list already
        // in use.
        TypeKeys({VK_DOWN});
        TypeKeys({back});
        EXPECT_TRUE(PumpUntil([sub]() { return sub->GetSafeHwnd() == NULL || !sub->IsWindowVisible(); }));
        EXPECT_TRUE(menu->GetSafeHwnd() != NULL && menu->IsWindowVisible()) << back;
        EXPECT_EQ(1, menu->GetCurrentIndex()) << back; // the submenu's item, after the separator
        EXPECT_TRUE(CExtPopupMenuWnd::IsMenuTracking());
    }
}

// Sends the list an input record from a second thread, which must get 0 and change nothing, and
// then the same record from the list's own thread, which must work.
TEST_F(ControlMenuTest, InputRecordsFromAnotherThreadAreNotAnswered)
{
    CExtPopupListBoxMenuWnd* menu = Open(kFruit);
    ListBox* list = ListOf(menu);
    ASSERT_NE(nullptr, list);
    // Starts as true, so that a handler writing to it would show.
    bool pass = true;
    CExtPopupControlMenuWnd::CONTROLINPUTRETRANSLATEINFO info(menu, VK_DOWN, 1, 0, &pass);
    const HWND hList = list->GetSafeHwnd();
    // A value the list is not expected to return, so that a 0 afterwards proves the call really
    // came back with it.
    LRESULT answer = 99;
    volatile bool done = false;
    std::thread other(
        [&]()
        {
            answer = ::SendMessage(hList, CExtPopupControlMenuWnd::g_nMsgControlInputRetranslate, (WPARAM)&info, 0);
            done = true;
        });
    // A message sent from another thread is handled only when the thread owning the window looks
    // for messages. Joining without pumping first would leave both threads waiting for each other.
    EXPECT_TRUE(PumpUntil([&]() { return done; }));
    other.join();
    EXPECT_EQ(0, answer);
    EXPECT_EQ(-1, list->GetCurSel());
    EXPECT_TRUE(pass);
    // From this thread the same record moves the selection.
    list->SendMessage(CExtPopupControlMenuWnd::g_nMsgControlInputRetranslate, (WPARAM)&info, 0);
    // Nothing was selected before, so the Down in the record moves the selection from -1 to 0.
    EXPECT_EQ(0, list->GetCurSel());
}
