// The drop-down list under a cell: its size against the cell, accepting and
// cancelling by keys (sent as input, since the open list reads keys through
// the menu hooks), and what an accepted item does to the cell.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "ExtGridCellCheck.h"
#include "ExtGridCellCombo.h"
#include "ExtGridCellText.h"
#include "ExtGridWnd.h"
#include "GridMenuTestUtil.h"
#include "GridWndTestUtil.h"
#include "menus/PopupInplaceListBox.h"
#include "menus/PopupMenuWnd.h"
#include "paint/tests/PaintTestHarness.h"

namespace
{
// A cell that fills its list and then runs the test's script on it.
class ListCell : public CExtGridCellString
{
    // The serial macros give the class the runtime class through which GetCell creates it. They
    // need a constructor callable without arguments, which the default NULL provides.
    DECLARE_SERIAL(ListCell)
public:
    explicit ListCell(CExtGridDataProvider* p = NULL) : CExtGridCellString(p) {}
    EXT_GRID_CELL_DECLARE_CLONE()
    static std::vector<CString> s_items;
    // The items, the script and the counter are static because the grid creates the cells, so a
    // test has no instance to hand them to beforehand.
    static std::function<void(CExtPopupInplaceListBox&)> s_script;
    static int s_tracked;
    // The script runs last, after the items and the base class's set-up, so it sees the list
    // filled. It still runs while the list is being opened, which is why scripts only arm timers
    // to close it.
    bool OnDropDownInitContent(CExtPopupInplaceListBox& list, DropDownTrackInfo& info) override
    {
        for (const CString& item : s_items)
            list.AddString(item);
        CExtGridCellString::OnDropDownInitContent(list, info);
        // The script may be unset, and calling an empty std::function would throw.
        if (s_script)
            s_script(list);
        return true;
    }
    HRESULT ParseText(LPCTSTR text) const override { return CString(text) == _T("bad") ? E_FAIL : S_OK; }
    bool OnDropDownTracked(DropDownTrackInfo& info) override
    {
        // The count rises before the base class decides about the value, so refused items are
        // counted too.
        ++s_tracked;
        return CExtGridCellString::OnDropDownTracked(info);
    }
};
std::vector<CString> ListCell::s_items;
std::function<void(CExtPopupInplaceListBox&)> ListCell::s_script;
int ListCell::s_tracked = 0;
IMPLEMENT_SERIAL(ListCell, CExtGridCellString, VERSIONABLE_SCHEMA | 1)
EXT_GRID_CELL_IMPLEMENT_CLONE(ListCell)

class CountingDropList : public CExtGridCellDropListComboBox
{
    DECLARE_SERIAL(CountingDropList)
public:
    explicit CountingDropList(CExtGridDataProvider* p = NULL) : CExtGridCellDropListComboBox(p) {}
    EXT_GRID_CELL_DECLARE_CLONE()
    static int s_opened;
    bool TrackDropDownList(CExtGridWnd&, const RECT&, const RECT&, LONG, LONG, INT, INT) override
    {
        ++s_opened;
        return true;
    }
};
int CountingDropList::s_opened = 0;
IMPLEMENT_SERIAL(CountingDropList, CExtGridCellDropListComboBox, VERSIONABLE_SCHEMA | 1)
EXT_GRID_CELL_IMPLEMENT_CLONE(CountingDropList)

class CountingGrid : public CExtGridWnd
{
public:
    int m_inputs = 0;
    ~CountingGrid() override
    {
        if (GetSafeHwnd() != NULL)
            DestroyWindow();
    }
    void OnCellInputComplete(CExtGridCell& cell, LONG column, LONG row, INT ct, INT rt, HWND editor) override
    {
        ++m_inputs;
        CExtGridWnd::OnCellInputComplete(cell, column, row, ct, rt, editor);
    }
};

// The keys are kept in a global because the timer procedure reads them after SendKeys has
// returned.
std::vector<INPUT> g_keys;

// A timer repeats until it is killed, so each timer procedure here kills its own first and acts
// once. With no window given, the system chooses the id and passes it in.
void CALLBACK TypeKeysLater(HWND, UINT, UINT_PTR id, DWORD)
{
    ::KillTimer(NULL, id);
    ::SendInput((UINT)g_keys.size(), g_keys.data(), sizeof(INPUT));
}

// Typed from a timer once the list waits for input: input sent before the
// menu's wait would not wake it.
void SendKeys(std::initializer_list<WORD> keys)
{
    g_keys = KeyPresses(keys);
    ::SetTimer(NULL, 0, 100, &TypeKeysLater);
}

CExtPopupInplaceListBox* g_accepting = NULL;
// The start values differ from what a list box answers: it reports -1 when nothing is selected, so
// -2 means the timer did not look.
int g_seenCount = -1, g_seenSel = -2;

void CALLBACK AcceptNow(HWND, UINT, UINT_PTR id, DWORD)
{
    ::KillTimer(NULL, id);
    g_accepting->OnSelEndOK();
}

// Accepts the list's selection as Enter does, once the list is up.
void AcceptLater(CExtPopupInplaceListBox& list)
{
    g_accepting = &list;
    ::SetTimer(NULL, 0, 50, &AcceptNow);
}

// Once the open list is up: note what it shows, then accept its second item.
void CALLBACK PickSecondItem(HWND, UINT, UINT_PTR id, DWORD)
{
    ::KillTimer(NULL, id);
    CExtPopupInplaceListBox* list = NULL;
    // GetNext inside the loop advances the position. When several menus are open, the last list
    // box found is used.
    for (POSITION p = CExtPopupMenuWnd::g_listAllMenus->GetHeadPosition(); p != NULL;)
    {
        CExtPopupListBoxMenuWnd* lb =
            DYNAMIC_DOWNCAST(CExtPopupListBoxMenuWnd, CExtPopupMenuWnd::g_listAllMenus->GetNext(p));
        // The permanent map gives back the object the program made for the window. A temporary
        // wrapper would be a plain CWnd, and this cast would be wrong.
        if (lb != NULL && lb->GetControlHwnd() != NULL)
            list = (CExtPopupInplaceListBox*)CWnd::FromHandlePermanent(lb->GetControlHwnd());
    }
    // Without a list the menu is cancelled, so that the test fails on its expectations instead of
    // waiting for a choice.
    if (list == NULL)
    {
        CExtPopupMenuWnd::CancelMenuTracking();
        return;
    }
    g_seenCount = list->GetCount();
    g_seenSel = list->GetCurSel();
    list->SetCurSel(1);
    list->OnSelEndOK();
}

// Once the open list is up: the pixels of each item's check-box column
// that are not the window colour, then the list is closed.
std::vector<int> g_checkColumnInk;
void CALLBACK InspectCheckColumn(HWND, UINT, UINT_PTR id, DWORD)
{
    ::KillTimer(NULL, id);
    g_checkColumnInk.clear();
    for (POSITION p = CExtPopupMenuWnd::g_listAllMenus->GetHeadPosition(); p != NULL;)
    {
        CExtPopupListBoxMenuWnd* lb =
            DYNAMIC_DOWNCAST(CExtPopupListBoxMenuWnd, CExtPopupMenuWnd::g_listAllMenus->GetNext(p));
        CWnd* list = lb != NULL ? CWnd::FromHandle(lb->GetControlHwnd()) : NULL;
        if (list == NULL || list->GetSafeHwnd() == NULL)
            continue;
        // Pending painting is done now, so that the copied pixels show finished items.
        list->UpdateWindow();
        CRect client;
        list->GetClientRect(&client);
        PaintDib dib(client.Width(), client.Height());
        CClientDC from(list);
        ::BitBlt(dib.dc(), 0, 0, client.Width(), client.Height(), from, 0, 0, SRCCOPY);
        const int count = (int)list->SendMessage(LB_GETCOUNT);
        for (int i = 0; i < count; ++i)
        {
            CRect item;
            list->SendMessage(LB_GETITEMRECT, i, (LPARAM)&item);
            int ink = 0;
            // An item can reach below the client area, where the copy has no pixels, so the scan
            // stops there. The 15 columns scanned are a margin of 2 and a box of 13.
            for (int y = item.top; y < item.bottom && y < client.Height(); ++y)
                for (int x = 0; x < 2 + 13; ++x)
                    ink += dib.Px(x, y) != ::GetSysColor(COLOR_WINDOW) ? 1 : 0;
            g_checkColumnInk.push_back(ink);
        }
    }
    // Cancelling waits until the loop is done, since it takes down the menus being walked. It also
    // lets the blocked TrackDropDownList call return.
    CExtPopupMenuWnd::CancelMenuTracking();
}

void PickSecondItemLater()
{
    ::SetTimer(NULL, 0, 50, &PickSecondItem);
}

// An open list runs its own message loop, and the call that opened it returns only when the list
// closes. Each test that opens a real list therefore arranges the closing step, a script or a
// timer, beforehand.
class DropDown : public testing::Test
{
protected:
    CountingGrid grid;
    void SetUp() override
    {
        BeginQuickMenus();
        ASSERT_TRUE(MakeGridWindow(grid, CExtGridBaseWnd::GRID_SEL_CELLS, 600, 300));
        // Keys sent with SendInput go to the foreground window, so the grid has to be in front and
        // have the focus.
        grid.SetForegroundWindow();
        grid.SetFocus();
        grid.InsertColumns(0, 2, false);
        grid.InsertRows(0, 2, true);
        for (LONG c = 0; c < 2; ++c)
        {
            CExtGridCell* cell = grid.GetCell(c, 0, 0, 0, RUNTIME_CLASS(ListCell));
            cell->SetText(_T("start"));
        }
        // Items 0 and 3 are plain values, item 1 is the text ParseText refuses, and item 2 is
        // empty.
        ListCell::s_items = {_T("one"), _T("bad"), _T(""), _T("four")};
        ListCell::s_tracked = 0;
        PaintTestPump();
    }
    void TearDown() override
    {
        // The script holds references to a finished test's local variables, so it must be dropped
        // before anything can run it again.
        ListCell::s_script = nullptr;
        CExtPopupMenuWnd::CancelMenuTracking();
        PaintTestPump();
        grid.DestroyWindow();
        EndQuickMenus();
    }
    // Returns when the list has closed: true after an item was accepted, false after Escape.
    bool Open(LONG column)
    {
        CRect cell, extra;
        EXPECT_TRUE(grid.CalcCellRects(column, 0, 0, 0, &cell, &extra));
        return grid.GetCell(column, 0)->TrackDropDownList(grid, extra, cell, column, 0, 0, 0);
    }
    CString Text(LONG column)
    {
        CString t;
        grid.GetCell(column, 0)->GetText(t);
        return t;
    }
};

TEST_F(DropDown, TheListIsAtLeastTheDefaultWidthAndOtherwiseAsWideAsTheCell)
{
    // A column of 60 is narrower than the default, so the list is 150 wide. A column of 320 sets
    // the list's width itself, less the menu's margins: with 3 on each side the list would be 314.
    for (LONG column : {0L, 1L})
    {
        grid.SetDefaultColumnWidth(column == 0 ? 60 : 320);
        int listWidth = 0, margins = 0;
        ListCell::s_script = [&](CExtPopupInplaceListBox& list)
        {
            CRect rc;
            list.GetWindowRect(&rc);
            listWidth = rc.Width();
            RECT m = {};
            list.GetPopupMenu()->GetMenuMargins(m);
            margins = m.left + m.right;
            SendKeys({VK_ESCAPE});
        };
        EXPECT_FALSE(Open(column));
        CRect cell;
        grid.CalcCellRects(column, 0, 0, 0, &cell);
        EXPECT_EQ(column == 0 ? 150 : cell.Width() - margins, listWidth) << column;
    }
    EXPECT_EQ(CString(_T("start")), Text(0));
    EXPECT_EQ(0, grid.m_inputs);
    // A cancelled list also has to clear the record of the cell whose list is open.
    EXPECT_TRUE(CExtGridCell::g_pCellMenuTracking == NULL);
}

TEST_F(DropDown, AnAcceptedItemBecomesTheValueUnlessTheCellRefusesItsText)
{
    struct Case
    {
        int item;
        LPCTSTR text;
        int inputs;
    } cases[] = {
        {0, _T("one"), 1},
        {3, _T("four"), 1},
        {1, _T("start"), 0}, // refused by ParseText
        {2, _T("start"), 0}, // empty
    };
    for (const Case& c : cases)
    {
        grid.GetCell(1, 0)->SetText(_T("start"));
        grid.m_inputs = ListCell::s_tracked = 0;
        // Capturing by reference is enough, because the script runs inside Open, while the loop's
        // variables still exist.
        ListCell::s_script = [&](CExtPopupInplaceListBox& list)
        {
            list.SetCurSel(c.item);
            AcceptLater(list);
        };
        // The result says that an item was accepted, not that the value changed: it is true for
        // the refused and the empty item too.
        EXPECT_TRUE(Open(1)) << c.item;
        EXPECT_EQ(CString(c.text), Text(1)) << c.item;
        EXPECT_EQ(c.inputs, grid.m_inputs) << c.item;
        EXPECT_EQ(1, ListCell::s_tracked) << c.item;
    }
}

TEST_F(DropDown, AComboCellFillsTheListWithItsItemsAndTakesThePick)
{
    CExtGridCellComboBox* combo =
        STATIC_DOWNCAST(CExtGridCellComboBox, grid.GetCell(1, 1, 0, 0, RUNTIME_CLASS(CExtGridCellComboBox)));
    combo->AddString(_T("Business"), 7);
    combo->AddString(_T("Private"), 9);
    combo->SetCurSel(0);
    CRect cell, extra;
    ASSERT_TRUE(grid.CalcCellRects(1, 1, 0, 0, &cell, &extra));
    // The timer has to be set before the list opens, since the next call blocks until the pick is
    // made.
    PickSecondItemLater();
    EXPECT_TRUE(combo->TrackDropDownList(grid, extra, cell, 1, 1, 0, 0));
    EXPECT_EQ(2, g_seenCount);
    // The list opened on the combo's current item, 0, before the timer chose item 1.
    EXPECT_EQ(0, g_seenSel);
    EXPECT_EQ(1, combo->GetCurSel());
    // Each item's data stays with it: the second item was added with 9.
    EXPECT_EQ(9u, combo->GetItemData(combo->GetCurSel()));
    CString text;
    combo->GetText(text);
    EXPECT_EQ(CString(_T("Private")), text);
    EXPECT_EQ(1, grid.m_inputs);
}

TEST_F(DropDown, ACheckListShowsACheckBoxBeforeEachItem)
{
    CExtGridCellCheckListComboBox* cell = STATIC_DOWNCAST(
        CExtGridCellCheckListComboBox, grid.GetCell(1, 1, 0, 0, RUNTIME_CLASS(CExtGridCellCheckListComboBox)));
    // Same texts: only the check marks differ.
    cell->AddString(_T("Trip"));
    cell->AddString(_T("Trip"));
    cell->SetItemCheck(1, 1);
    CRect rc, extra;
    ASSERT_TRUE(grid.CalcCellRects(1, 1, 0, 0, &rc, &extra));
    ::SetTimer(NULL, 0, 50, &InspectCheckColumn);
    cell->TrackDropDownList(grid, extra, rc, 1, 1, 0, 0);
    ASSERT_EQ(2u, g_checkColumnInk.size());
    // A closed one-pixel frame around a 13 by 13 box has 48 pixels, so 20 leaves room for light
    // edges that match the window colour.
    EXPECT_GT(g_checkColumnInk[0], 20) << "an empty box has a frame";
    EXPECT_GT(g_checkColumnInk[1], g_checkColumnInk[0]) << "a checked box has its mark too";
}

TEST_F(DropDown, ADropListCellOpensOnAnyLeftClick)
{
    CountingDropList::s_opened = 0;
    grid.GetCell(1, 1, 0, 0, RUNTIME_CLASS(CountingDropList))->ModifyStyle(0, 0);
    STATIC_DOWNCAST(CExtGridCellComboBox, grid.GetCell(1, 1))->AddString(_T("x"));
    CRect cell;
    ASSERT_TRUE(grid.CalcCellRect(1, 1, 0, 0, NULL, &cell));
    const CPoint at(cell.left + 3, cell.CenterPoint().y);
    // The release is queued before the press is sent. If handling the press waits for the button
    // to come up, the message is already there.
    grid.PostMessage(WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
    grid.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
    PaintTestPump();
    EXPECT_EQ(1, CountingDropList::s_opened);
    // No editor: an edit request opens the list instead.
    EXPECT_TRUE(grid.EditCell(1, 1, 0, 0, true, NULL));
    EXPECT_EQ(2, CountingDropList::s_opened);
}

TEST_F(DropDown, ABoolCellListsItsTwoTextsAndThePickBecomesItsValue)
{
    CExtGridCellBool* cell =
        STATIC_DOWNCAST(CExtGridCellBool, grid.GetCell(1, 1, 0, 0, RUNTIME_CLASS(CExtGridCellBool)));
    cell->SetLabelText(true, _T("Yes"));
    cell->SetLabelText(false, _T("No"));
    cell->SetBoolValue(true);
    CRect rc, extra;
    ASSERT_TRUE(grid.CalcCellRects(1, 1, 0, 0, &rc, &extra));
    PickSecondItemLater();
    EXPECT_TRUE(cell->TrackDropDownList(grid, extra, rc, 1, 1, 0, 0));
    // The true text is listed first, so a true cell opens on item 0, and picking item 1 makes the
    // value false.
    EXPECT_EQ(2, g_seenCount);
    EXPECT_EQ(0, g_seenSel) << "the current value is selected";
    EXPECT_FALSE(cell->GetBoolValue());
    CString text;
    cell->GetText(text);
    EXPECT_EQ(CString(_T("No")), text);
    EXPECT_EQ(1, grid.m_inputs);
}

} // namespace
