// The report grid's header context menu under Xvfb: the menu as built, its
// commands on a column chosen by a real right-click, the update rules, and
// the group limit.
#include <gtest/gtest.h>

#include "ExtGridCellText.h"
#include "ExtPPVW.h"
#include "ReportGridTestUtil.h"
#include "menus/tests/MenuInput.h"
#include "foundation/ExtCmdManager.h"
#include "paint/PaintManager.h"

#include <string>
#include <vector>

// Drives the header context menu of a live report grid and checks what the menu contains and what
// its commands do. A test first fixes a context column, either by a simulated right-click on a
// header cell or by tracking a menu for that column, and then closes the menu. The grid keeps that
// column, so a command sent afterwards by id, or an update query for it, still acts on it. Results
// are read back from the sort order, the column state and the row texts. Each test starts with
// three rows: 2/A, 3/B and 1/A.
std::vector<std::pair<DWORD_PTR, UINT>> g_helpRequests;

namespace
{
// Records what an update handler does instead of changing a menu item. A value of -1 means the
// handler did not make that call, which differs from a 0 for disabled or unchecked.
struct UpdateProbe : CCmdUI
{
    int enabled = -1, checked = -1;
    void Enable(BOOL bOn) override { enabled = bOn ? 1 : 0; }
    void SetCheck(int nCheck) override { checked = nCheck; }
};

class ReportGridMenu : public ReportGridFixture<CExtPPVW<CExtReportGridWnd>>
{
protected:
    CExtReportGridColumn *date = NULL, *zeta = NULL;

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(MakeGrid(40, 40, 500, 300));
        date = grid.RegisterColumn(L"Date", L"Trip", true, false);
        zeta = grid.RegisterColumn(L"Zeta", L"Trip", false, false);
        ASSERT_NE(nullptr, zeta);
        ASSERT_NO_FATAL_FAILURE(AddRows({{L"2", L"A"}, {L"3", L"B"}, {L"1", L"A"}}));
        PaintTestPump();
    }
    // The menu has to be gone before the fixture's teardown runs. The pump in between lets
    // messages left over from the cancelled menu arrive while the grid is still there.
    void TearDown() override
    {
        CExtPopupMenuWnd::CancelMenuTracking();
        PaintTestPump();
        ReportGridFixture::TearDown();
    }
    // Joins the name texts of the data rows from top to bottom, so one string shows the row order.
    // Rows with children are group rows and are skipped: grouped as A(2, 1), B(3) the result is
    // "213".
    std::wstring Names()
    {
        std::wstring s;
        for (LONG r = 0; r < grid.CExtGridWnd::GetRowCount(); r++)
        {
            CExtReportGridItem* item = grid.GetItemAtRow(r);
            if (item->GetChildCount())
                continue;
            CString t;
            grid.GetItemCell(name, item)->GetText(t);
            s += t;
        }
        return s;
    }
    // A right-click on the column's header cell, as the user makes it.
    void RightClickHeader(CExtReportGridColumn* column)
    {
        // The index counts active columns only, so a hidden column has no header cell to click and
        // stops the helper at the assertion below.
        const LONG index = grid.GetReportDataProvider()->FindActiveColumn(column);
        ASSERT_GE(index, 0);
        CRect rc;
        // The last number picks the band of rows: -1 is the header, while 0, used further down, is
        // the data rows.
        ASSERT_TRUE(grid.CalcCellRect(index, 0, 0, -1, NULL, &rc));
        RightClickAt(rc.CenterPoint());
    }
    void RightClickAt(CPoint client)
    {
        // The simulated input works in screen coordinates, while callers pass client ones.
        grid.ClientToScreen(&client);
        MoveTo(client);
        SendMouse(MOUSEEVENTF_RIGHTDOWN);
        SendMouse(MOUSEEVENTF_RIGHTUP);
        PumpFor(50);
    }
    // Cancels the first tracked menu that still has a window, the way the system cancels a mode,
    // and then pumps so that the closing finishes. The loop stops there because the list may
    // change as the menu closes.
    void CloseMenu()
    {
        for (POSITION pos = CExtPopupMenuWnd::g_listAllMenus->GetHeadPosition(); pos != NULL;)
        {
            CExtPopupMenuWnd* menu = CExtPopupMenuWnd::g_listAllMenus->GetNext(pos);
            if (menu->GetSafeHwnd() != NULL)
            {
                menu->SendMessage(WM_CANCELMODE);
                break;
            }
        }
        PumpFor(50);
    }
    // The context column as a tracked (and closed) menu leaves it.
    void SetContext(CExtReportGridColumn* column)
    {
        ASSERT_TRUE(grid.TrackContextMenu(column, CPoint(100, 100)));
        CExtPopupMenuWnd::CancelMenuTracking();
        PumpFor(20);
        ASSERT_EQ(column, grid.GetContextColumn());
    }
    // With a zero lParam the message counts as a menu command. For such a command MFC asks the
    // update handler first and drops the command if it is disabled, which the greyed-out cases
    // below rely on.
    void Run(UINT id)
    {
        grid.SendMessage(WM_COMMAND, id);
        PaintTestPump();
    }
    // Sends the query straight to the grid's command routing, so no menu has to be open. The
    // expectation also fails if nothing in the grid handles the id.
    UpdateProbe Update(UINT id)
    {
        UpdateProbe probe;
        probe.m_nID = id;
        EXPECT_TRUE(grid.OnCmdMsg(id, (int)CN_UPDATE_COMMAND_UI, &probe, NULL)) << id;
        return probe;
    }
};
} // namespace

TEST_F(ReportGridMenu, TheBuiltMenuListsTheColumnsSortedAndDropsArrangeBy)
{
    CExtReportGridSortOrder order;
    order.Insert(key, 0, true);
    // The first entries of the order, as many as this count, are grouping levels; the rest are
    // plain sort keys. Here key becomes a level and leaves the header.
    order.SetGroupCount(1);
    ASSERT_TRUE(grid.SetSortOrder(order, false));

    CExtPopupMenuWnd* menu = new CExtPopupMenuWnd;
    ASSERT_TRUE(menu->CreatePopupMenu(grid.GetSafeHwnd()));
    ASSERT_TRUE(grid.BuildContextMenu(menu, &grid, NULL, 0));
    EXPECT_EQ(-1, menu->FindItemByCmdID(30452));
    ASSERT_TRUE(menu->GetItem(0).IsPopup());
    EXPECT_EQ(CString(L"&Columns"), menu->GetItemText(0));
    CExtPopupMenuWnd* sub = menu->GetItemPopup(0);
    ASSERT_NE(nullptr, sub);
    // Key groups the rows, so it is not listed; the others by text.
    struct Row
    {
        // Zeta was registered as inactive, so it is listed but has no check mark.
        const wchar_t* text;
        CExtReportGridColumn* column;
        bool checked;
    } rows[] = {{L"Date", date, true}, {L"Name", name, true}, {L"Zeta", zeta, false}};
    ASSERT_EQ(3, sub->GetItemCount());
    std::vector<UINT> ids;
    for (int i = 0; i < 3; i++)
    {
        CExtPopupMenuItemData& item = sub->GetItem(i);
        EXPECT_EQ(CString(rows[i].text), item.GetText());
        EXPECT_EQ((UINT)rows[i].column->GetMenuCommandId(), item.m_nCmdID);
        EXPECT_EQ(rows[i].checked, (item.m_nState2 & CExtPopupMenuItemData::kChecked) != 0) << rows[i].text;
        ids.push_back(item.m_nCmdID);
    }
    // The ids are compared as a set: the three listed columns take 15000 to 15002 without a gap,
    // whichever column has which.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ((std::vector<UINT>{15000, 15001, 15002}), ids);

    // Choosing Zeta shows it at the right end; choosing it again hides it.
    CExtPopupMenuItemData& zetaItem = sub->GetItem(2);
    // The item carries its handler as a plain pointer. Calling it directly does the work of a
    // click without tracking the menu.
    auto callback = (CExtPopupMenuWnd::ItemCallbackFn)zetaItem.m_pCbItem;
    ASSERT_NE(nullptr, callback);
    EXPECT_TRUE(callback(sub, &zetaItem));
    EXPECT_TRUE(zeta->IsActive());
    // With key grouped away, the active columns are now Name, Date and Zeta: a count of 3, so the
    // right end is index 2.
    EXPECT_EQ(zeta, grid.GetReportDataProvider()->GetActiveColumn(grid.GetColumnCount(true, false) - 1));
    EXPECT_TRUE(callback(sub, &zetaItem));
    EXPECT_FALSE(zeta->IsActive());
    // Deleted only now because zetaItem refers to an item inside the submenu and the callbacks
    // above still needed it.
    delete menu;

    // Without the column submenu "Columns" is gone and no separator leads.
    grid.ModifyReportStyle(0, CExtReportGridWnd::RS_COLUMN_SUBMENU, false);
    menu = new CExtPopupMenuWnd;
    ASSERT_TRUE(menu->CreatePopupMenu(grid.GetSafeHwnd()));
    ASSERT_TRUE(grid.BuildContextMenu(menu, &grid, NULL, 0));
    EXPECT_EQ(-1, menu->FindItemByText(L"&Columns"));
    EXPECT_EQ(30453u, menu->GetItemCmdID(0));
    delete menu;
}

TEST_F(ReportGridMenu, ARightClickOnAHeaderChoosesTheColumnOfTheCommands)
{
    RightClickHeader(name);
    EXPECT_EQ(name, grid.GetContextColumn());
    EXPECT_TRUE(CExtPopupMenuWnd::IsMenuTracking());
    CloseMenu();
    EXPECT_FALSE(CExtPopupMenuWnd::IsMenuTracking());

    // The menu is already closed; the command finds its column through the context that the click
    // left behind.
    Run(30453);
    EXPECT_EQ(L"123", Names());
    Run(30454);
    EXPECT_EQ(L"321", Names());
    // The second sort command turned the direction of the existing key and did not add another
    // one.
    EXPECT_EQ(1, grid.GetSortOrder().GetCount());
    Run(30461);
    EXPECT_EQ(1u, name->GetStyle() & 0x3);
    Run(30463);
    // The two low style bits hold one value, not two flags: going from 1 to 2 shows that the old
    // value was replaced, since adding to it would give 3.
    EXPECT_EQ(2u, name->GetStyle() & 0x3);

    RightClickHeader(key);
    CloseMenu();
    ASSERT_EQ(key, grid.GetContextColumn());
    // Grouping adds a level before the sort key and hides the column.
    Run(30455);
    EXPECT_EQ(1, grid.GetSortOrder().GetGroupCount());
    EXPECT_EQ(key, grid.GetSortOrder().GetAt(0));
    EXPECT_EQ(name, grid.GetSortOrder().GetAt(1));
    EXPECT_FALSE(key->IsActive());
    // Group A holds 2 and 1, group B holds 3, and name still sorts downwards inside each group,
    // which gives 2, 1, 3.
    EXPECT_EQ(L"213", Names());

    RightClickHeader(date);
    CloseMenu();
    // Date is neither a sort key nor a grouping level, so here the command simply hides the
    // column.
    Run(30459);
    EXPECT_FALSE(date->IsActive());
}

TEST_F(ReportGridMenu, ARightClickOnTheBareHeaderOpensTheMenuForNoColumn)
{
    // Columns of their own widths leave the header bare at the right.
    grid.ModifyScrollItemStyle(CExtScrollItemWnd::SCROLL_TYPE_PIXEL, CExtScrollItemWnd::SISTYLE_HORZ_TYPE_MASK, false);
    // Three columns of 80 take 240 of the 500 given to MakeGrid, which leaves room for a click
    // beside them. Zeta is inactive and takes no width.
    for (CExtReportGridColumn* c : {name, key, date})
        c->SetExtent(80, 0);
    grid.UpdateScrollBars();
    grid.Invalidate();
    PaintTestPump();
    // Sets a known context first. Later checks can then tell a context left alone (still name)
    // from one cleared by a click on the bare header (null).
    RightClickHeader(name);
    CloseMenu();
    CRect last;
    ASSERT_TRUE(grid.CalcCellRect(2, 0, 0, -1, NULL, &last));
    // A point 40 pixels past the last header cell, at the height of the header.
    const CPoint bare(last.right + 40, last.CenterPoint().y);

    // With Shift or Ctrl held, and on a data row, the release opens nothing.
    for (WPARAM keys : {(WPARAM)MK_SHIFT, (WPARAM)MK_CONTROL})
    {
        // The modifier travels in the message's flags, so no key has to be pressed. The release
        // carries no MK_RBUTTON, as with a real one.
        grid.SendMessage(WM_RBUTTONDOWN, MK_RBUTTON | keys, MAKELPARAM(bare.x, bare.y));
        grid.SendMessage(WM_RBUTTONUP, keys, MAKELPARAM(bare.x, bare.y));
        PumpFor(20);
        EXPECT_FALSE(CExtPopupMenuWnd::IsMenuTracking()) << keys;
        EXPECT_EQ(name, grid.GetContextColumn());
    }
    CRect data;
    ASSERT_TRUE(grid.CalcCellRect(2, 0, 0, 0, NULL, &data));
    // The same horizontal position at the height of the first data row: only the band differs from
    // the click that opens the menu below.
    grid.SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(bare.x, data.CenterPoint().y));
    grid.SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(bare.x, data.CenterPoint().y));
    PumpFor(20);
    EXPECT_FALSE(CExtPopupMenuWnd::IsMenuTracking());

    RightClickAt(bare);
    EXPECT_TRUE(CExtPopupMenuWnd::IsMenuTracking());
    EXPECT_EQ(nullptr, grid.GetContextColumn());
    CloseMenu();
    // The column commands have no column to act on; the others still work.
    EXPECT_EQ(0, Update(30453).enabled);
    // This command acts on the grid as a whole and needs no context column.
    EXPECT_EQ(1, Update(30456).enabled);
}

TEST_F(ReportGridMenu, TheCommandsFollowTheirUpdateRules)
{
    // No context column: every column command is disabled and unchecked.
    for (UINT id : {30453u, 30454u, 30455u, 30457u, 30459u, 30461u})
    {
        UpdateProbe p = Update(id);
        EXPECT_EQ(0, p.enabled) << id;
        // Accepts both 0 and -1: without a column the handler may clear the check mark or leave it
        // untouched.
        EXPECT_NE(1, p.checked) << id;
    }
    EXPECT_EQ(1, Update(30456).enabled);
    EXPECT_EQ(1, Update(30460).enabled);

    SetContext(name);
    Run(30453);
    struct Case
    {
        // A checked value of -1 expects that the handler does not touch the check mark at all. Of
        // 30461 to 30464 just one is checked, here the last, as no alignment command has run in
        // this test.
        UINT id;
        int enabled, checked;
    } cases[] = {{30453, 1, 1}, {30454, 1, 0}, {30455, 1, 0}, {30459, 1, -1},
                 {30461, 1, 0}, {30462, 1, 0}, {30463, 1, 0}, {30464, 1, 1}};
    for (const Case& c : cases)
    {
        UpdateProbe p = Update(c.id);
        EXPECT_EQ(c.enabled, p.enabled) << c.id;
        EXPECT_EQ(c.checked, p.checked) << c.id;
    }
    // A hidden column that is only a sort key can still be removed: the key goes, the column stays hidden.
    ASSERT_TRUE(grid.ActivateColumnObject(name, false, -1, true));
    EXPECT_EQ(1, Update(30459).enabled);
    EXPECT_EQ(0, Update(30457).enabled);
    Run(30459);
    EXPECT_TRUE(grid.GetSortOrder().IsEmpty());
    EXPECT_FALSE(name->IsActive());
    // The column is now hidden and no longer a sort key, so nothing is left to remove.
    EXPECT_EQ(0, Update(30459).enabled);

    SetContext(key);
    key->SetUserAlignable(false);
    key->SetSortable(false);
    EXPECT_EQ(0, Update(30461).enabled);
    EXPECT_EQ(0, Update(30453).enabled);
    // The sort order was emptied above, so any key found after this would come from the disabled
    // command having run.
    Run(30453);
    EXPECT_TRUE(grid.GetSortOrder().IsEmpty());
}

TEST_F(ReportGridMenu, AtTheGroupLimitGroupByIsGreyedOutAlsoForUngrouping)
{
    // One level is allowed and key takes it, so the limit is already reached.
    grid.SetMaxGroupCount(1);
    CExtReportGridSortOrder order;
    order.Insert(key, 0, true);
    order.SetGroupCount(1);
    ASSERT_TRUE(grid.SetSortOrder(order, false));
    ASSERT_FALSE(key->IsActive());

    for (CExtReportGridColumn* column : {key, name})
    {
        // Key has no header cell while it groups the rows, so the context is set directly and not
        // by a click.
        SetContext(column);
        UpdateProbe p = Update(30455);
        EXPECT_EQ(0, p.enabled);
        // Even key, which does group the rows, shows no check mark at the limit.
        EXPECT_EQ(0, p.checked);
        // Has to exist before the command runs and stay until its texts are read.
        BoxCatcher catcher;
        Run(30455);
        EXPECT_TRUE(BoxCatcher::Texts().empty()) << "a greyed-out command does not run";
        // Still one level: key was not ungrouped and name was not added.
        EXPECT_EQ(1, grid.GetSortOrder().GetGroupCount());
    }

    // Below the limit the grouping column is checked and Group By ungroups it.
    grid.SetMaxGroupCount(2);
    SetContext(key);
    UpdateProbe p = Update(30455);
    EXPECT_EQ(1, p.enabled);
    EXPECT_EQ(1, p.checked);
    Run(30455);
    EXPECT_EQ(0, grid.GetSortOrder().GetGroupCount());
    EXPECT_TRUE(key->IsActive());
}

TEST_F(ReportGridMenu, EachGridHasItsOwnProfileWithTheFiveIconsUntilItIsDestroyed)
{
    // Kept as a copy because the name is needed once more after the window is destroyed.
    const CString profile = grid.GetCommandProfileName();
    ASSERT_NE(nullptr, g_CmdManagerHolder->GetProfile(profile));
    EXPECT_EQ(profile, CString(g_CmdManagerHolder->GetProfileNameForWnd(grid.GetSafeHwnd())));
    for (UINT id : {30453u, 30454u, 30455u, 30456u, 30460u})
    {
        CExtCmdIcon* icon = g_CmdManagerHolder->GetCommandIcon(profile, id);
        ASSERT_NE(nullptr, icon) << id;
        EXPECT_FALSE(icon->IsEmpty()) << id;
    }
    // A command without an icon yields a null pointer, not an empty icon object.
    EXPECT_EQ(nullptr, g_CmdManagerHolder->GetCommandIcon(profile, 30457));
    CExtCmdItem* cmd = g_CmdManagerHolder->GetCommand(profile, 30459);
    ASSERT_NE(nullptr, cmd);
    EXPECT_TRUE(cmd->IsBasic());
    grid.DestroyWindow();
    EXPECT_EQ(nullptr, g_CmdManagerHolder->GetProfile(profile));
}
