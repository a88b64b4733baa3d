// The header-filter menu opened from a filter cell's drop-down button, driven
// by keys sent as input (the open menu reads them through its hooks): a sort
// command, and the value list (opened by its mnemonic) filtering the rows
// while the menu stays open.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "ExtGridCellHeader.h"
#include "ExtGridWnd.h"
#include "GridMenuTestUtil.h"
#include "GridWndTestUtil.h"
#include "menus/PopupControlMenuWnd.h"
#include "menus/PopupInplaceListBox.h"
#include "menus/PopupMenuSite.h"
#include "menus/PopupMenuWnd.h"
#include "paint/PaintManager.h"

namespace
{
typedef CExtGridCellHeaderFilter F;

void CALLBACK RunScript(HWND hWnd, UINT, UINT_PTR id, DWORD);
CExtPopupMenuWnd* OpenMenu();
CExtPopupInplaceListBox* OpenValueList();

// A filter cell whose menu starts the test's script once it is built: the
// script's timer runs inside the menu's wait.
class ScriptedFilter : public CExtGridCellHeaderFilter
{
    DECLARE_SERIAL(ScriptedFilter)
public:
    explicit ScriptedFilter(CExtGridDataProvider* p = NULL) : CExtGridCellHeaderFilter(p) {}
    EXT_GRID_CELL_DECLARE_CLONE()
    bool BuildFilterMenu(CExtPopupMenuWnd& menu, DropDownTrackInfo& info) override
    {
        ::SetTimer(NULL, 0, 30, &RunScript);
        return CExtGridCellHeaderFilter::BuildFilterMenu(menu, info);
    }
};
IMPLEMENT_SERIAL(ScriptedFilter, CExtGridCellHeaderFilter, VERSIONABLE_SCHEMA | 1)
EXT_GRID_CELL_IMPLEMENT_CLONE(ScriptedFilter)

class CMenuGrid : public CExtGridWnd
{
public:
    ~CMenuGrid() override
    {
        if (GetSafeHwnd() != NULL)
            DestroyWindow();
    }
};

// One step of a script run while the modal menu is open: once its condition
// holds, its keys are typed.
struct Step
{
    std::function<bool()> ready;
    std::function<void()> act;
    // Done again when the next step is not ready a while later (keys
    // typed while the menu was still settling can be lost).
    bool retry = false;
};
std::vector<Step> g_script;
size_t g_next = 0;
DWORD g_deadline = 0, g_typedAt = 0;

void TypeKeysNow(const std::vector<WORD>& keys)
{
    std::vector<INPUT> input = KeyPresses(keys);
    ::SendInput((UINT)input.size(), input.data(), sizeof(INPUT));
}

std::function<void()> TypeKeys(std::vector<WORD> keys)
{
    return [keys]() { TypeKeysNow(keys); };
}

// An item of the open value list clicked, as the list's own click does it:
// the list-box menu over this popup grid gets no input of its own under Wine
// (keys and clicks sent as input, and the hooks' records, do not reach it).
std::function<void()> ClickValueItem(int index)
{
    return [index]()
    {
        if (CExtPopupInplaceListBox* list = OpenValueList())
        {
            list->SetCurSel(index);
            list->OnItemClick();
        }
    };
}

void CALLBACK RunScript(HWND hWnd, UINT, UINT_PTR id, DWORD)
{
    if (g_next < g_script.size() && g_script[g_next].ready())
    {
        g_script[g_next].act();
        g_typedAt = ::GetTickCount();
        ++g_next;
    }
    else if (g_next > 0 && g_script[g_next - 1].retry && OpenMenu() != NULL && ::GetTickCount() - g_typedAt > 1000)
    {
        g_script[g_next - 1].act();
        g_typedAt = ::GetTickCount();
    }
    // The timer runs until the menu has closed: keys typed before the menu
    // took the focus are lost, and a menu left open would wait for good.
    const bool done = g_next >= g_script.size() && OpenMenu() == NULL;
    if (!done && ::GetTickCount() > g_deadline)
    {
        g_next = g_script.size();
        CExtPopupMenuWnd::CancelMenuTracking();
    }
    if (done || ::GetTickCount() > g_deadline)
        ::KillTimer(hWnd, id);
}

CExtPopupMenuWnd* OpenMenu()
{
    CExtPopupMenuWnd* top = g_PopupMenuSite.GetTopMenu();
    return top != NULL && top->GetSafeHwnd() != NULL && top->IsWindowVisible() ? top : NULL;
}

// The list of the open "&Value Filters" submenu, once it shows.
CExtPopupInplaceListBox* OpenValueList()
{
    CExtPopupMenuWnd* top = OpenMenu();
    if (top == NULL)
        return NULL;
    for (int i = 0; i < top->GetItemCount(); ++i)
    {
        CExtPopupListBoxMenuWnd* sub = DYNAMIC_DOWNCAST(CExtPopupListBoxMenuWnd, top->GetItem(i).m_pPopup);
        if (sub != NULL && sub->GetSafeHwnd() != NULL && sub->IsWindowVisible())
            return DYNAMIC_DOWNCAST(CExtPopupInplaceListBox, CWnd::FromHandlePermanent(sub->GetControlHwnd()));
    }
    return NULL;
}

class FilterMenu : public testing::Test
{
protected:
    CMenuGrid grid;
    void SetUp() override
    {
        BeginQuickMenus();
        ASSERT_TRUE(MakeGridWindow(grid, 0xA | CExtGridBaseWnd::GRID_SEL_CELLS, 700, 300));
        grid.ModifyGridStyle(0x1000000, 0, false); // header sorting
        grid.SetForegroundWindow();
        grid.SetFocus();
        grid.SetOuterRowCountTop(1, false);
        grid.InsertColumns(0, 2, false);
        grid.InsertRows(0, 5, false);
        grid.SetDefaultColumnWidth(300);
        const wchar_t* purposes[] = {L"Work", L"Private", L"Work", L"Commute", L"Work"};
        for (LONG r = 0; r < 5; ++r)
            grid.GetCell(1, r, 0, 0, RUNTIME_CLASS(CExtGridCellString))->SetText(purposes[r]);
        grid.GetCell(1, 0, 0, -1, RUNTIME_CLASS(ScriptedFilter))->SetText(L"Purpose");
        g_script.clear();
        g_next = 0;
    }
    void TearDown() override
    {
        CExtPopupMenuWnd::CancelMenuTracking();
        grid.DestroyWindow();
        EndQuickMenus();
    }
    F* Filter() { return DYNAMIC_DOWNCAST(CExtGridCellHeaderFilter, grid.GetCell(1, 0, 0, -1)); }
    // Presses the filter's drop-down button with the script running.
    bool PressFilterButton()
    {
        CRect cell, extra;
        EXPECT_TRUE(grid.CalcCellRects(1, 0, 0, -1, &cell, &extra));
        g_deadline = ::GetTickCount() + 10000;

        return Filter()->OnButtonPressed(grid, 1, extra, cell, 1, 0, 0, -1);
    }
    CString Text(LONG row)
    {
        CString t;
        grid.GetCell(1, row)->GetText(t);
        return t;
    }
};

TEST_F(FilterMenu, TheMenuOpensUnderTheButtonAndItsSortCommandSortsTheRows)
{
    CRect menuRect;
    g_script = {{[&]()
                 {
                     CExtPopupMenuWnd* menu = OpenMenu();
                     if (menu != NULL)
                         menu->GetWindowRect(&menuRect);
                     return menu != NULL;
                 },
                 TypeKeys({'O'}), true}}; // "S&ort Z to A"
    EXPECT_TRUE(PressFilterButton());
    EXPECT_EQ(g_script.size(), g_next);
    const wchar_t* sorted[] = {L"Work", L"Work", L"Work", L"Private", L"Commute"};
    for (LONG r = 0; r < 5; ++r)
        EXPECT_EQ(CString(sorted[r]), Text(r)) << r;
    EXPECT_TRUE(CExtGridCell::g_pCellMenuTracking == NULL);
    EXPECT_TRUE(F::GetFilterMenuTrackInfo() == NULL);
    // The menu's right edge lies on the button's, below the header.
    CRect cell, extra;
    grid.CalcCellRects(1, 0, 0, -1, &cell, &extra);
    grid.ClientToScreen(&cell);
    EXPECT_NEAR(cell.right - 3, menuRect.right, 8) << menuRect.right;
    EXPECT_GE(menuRect.top, cell.top);
    EXPECT_LT(menuRect.left, cell.right - 100);
}

TEST_F(FilterMenu, ValueChecksFilterTheRowsWhileTheMenuStaysOpen)
{
    std::vector<CString> seen;
    std::vector<LONG> rows;
    auto listShows = [&]()
    {
        CExtPopupInplaceListBox* list = OpenValueList();
        if (list == NULL || list->GetCount() == 0)
            return false;
        for (int i = 0; i < list->GetCount(); ++i)
        {
            CString text;
            list->GetText(i, text);
            seen.push_back(text + (list->GetItemData(i) != 0 ? L":1" : L":0"));
        }
        return true;
    };
    auto rowsAre = [&](LONG count)
    {
        return [&, count]()
        {
            if (grid.GetRowCount() != count)
                return false;
            rows.push_back(count);
            return true;
        };
    };
    g_script = {
        {[]() { return OpenMenu() != NULL; }, TypeKeys({'V'}), true},
        {listShows, ClickValueItem(2)},  // "Private" unchecked
        {rowsAre(4), ClickValueItem(0)}, // "(Show All)" checks every value
        {rowsAre(5), ClickValueItem(0)}, // and unchecks them all
        {rowsAre(0), ClickValueItem(0)},
        {rowsAre(5), []() { CExtPopupMenuWnd::CancelMenuTracking(); }},
    };
    EXPECT_TRUE(PressFilterButton());
    EXPECT_EQ(g_script.size(), g_next);
    EXPECT_EQ((std::vector<CString>{L"(Show All):1", L"Commute:1", L"Private:1", L"Work:1"}), seen);
    EXPECT_EQ((std::vector<LONG>{4, 5, 0, 5}), rows);
    EXPECT_FALSE(Filter()->IsFilterActive());
    EXPECT_EQ(CString(L"Purpose"),
              [&]()
              {
                  CString t;
                  Filter()->GetText(t);
                  return t;
              }());
    EXPECT_TRUE(CExtGridCell::g_pCellMenuTracking == NULL);
}
} // namespace
