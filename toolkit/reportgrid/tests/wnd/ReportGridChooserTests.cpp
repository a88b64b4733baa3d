// The report grid's column chooser under Xvfb: its rows and empty text, the
// category combo box, the floating frame and docking, and row drags driven
// by posted mouse messages (the drag loop reads the queue itself).
#include <gtest/gtest.h>

#include "ExtPPVW.h"
#include "ExtReportGridColumnChooserWnd.h"
#include "ExtReportGridGroupAreaWnd.h"
#include "GridWndTestUtil.h"
#include "ReportGridTestUtil.h"
#include "paint/PaintManager.h"
#include "paint/tests/PaintTestHarness.h"

#include <algorithm>
#include <string>
#include <vector>

namespace
{
// A grid with two shown and two hidden columns in one category. Zeta is registered before Alpha,
// so a chooser that kept the order of registration would list them differently from one that
// sorts.
class ReportChooser : public testing::Test
{
protected:
    CExtPPVW<CExtReportGridWnd> grid;
    CExtReportGridColumn *name = NULL, *date = NULL, *zeta = NULL, *alpha = NULL;

    void SetUp() override
    {
        // The paint manager is in place before the grid window exists and is removed in TearDown
        // after that window is destroyed, so the window has one for its whole life.
        g_PaintManagerHolder.InstallPaintManager(new CExtPaintManager);
        ASSERT_TRUE(grid.CreateEx(0, __EXT_SCROLLITEMWND_CLASS_NAME, _T(""), WS_POPUP | WS_VISIBLE, 0, 0, 600, 300,
                                  NULL, NULL));
        name = grid.RegisterColumn(L"Name", L"Trip", true, false);
        date = grid.RegisterColumn(L"Date", L"Trip", true, false);
        zeta = grid.RegisterColumn(L"Zeta", L"Trip", false, false);
        alpha = grid.RegisterColumn(L"Alpha", L"Trip", false, false);
        ASSERT_NE(nullptr, alpha);
        // A fixed extent of 100 lets the drag tests reckon with header positions, such as 10
        // pixels right of a cell's middle.
        for (CExtReportGridColumn* c : {name, date, zeta, alpha})
            c->SetExtent(100, 0);
        CTypedPtrArray<CPtrArray, CExtReportGridItem*> items;
        items.SetSize(2);
        ASSERT_TRUE(grid.RegisterItems(items, false, false));
        PaintTestPump();
    }
    void TearDown() override
    {
        grid.DestroyWindow();
        g_PaintManagerHolder.InstallPaintManager(NULL);
    }
    // The cast gives NULL if the grid returns no chooser or one of another class. The helpers
    // below use the result unchecked, so a test that doubts it asserts on Chooser() first.
    CExtReportGridColumnChooserWnd* Chooser()
    {
        return dynamic_cast<CExtReportGridColumnChooserWnd*>(grid.GetColumnChooser());
    }
    // Reads the texts of column 0 from top to bottom, so a comparison with the result checks the
    // order of the rows as well as their names. The qualified call takes the row count of
    // CExtGridWnd itself, even if a derived class overrides it.
    std::vector<std::wstring> Rows()
    {
        std::vector<std::wstring> out;
        CExtReportGridColumnChooserWnd* chooser = Chooser();
        for (LONG r = 0; r < chooser->CExtGridWnd::GetRowCount(); r++)
        {
            CString text;
            chooser->GetCell(0, r)->GetText(text);
            out.push_back((LPCWSTR)text);
        }
        return out;
    }
    // Keeps the order of the combo box entries, which the tests compare too.
    std::vector<std::wstring> Categories()
    {
        std::vector<std::wstring> out;
        CExtReportGridCategoryComboBox* combo = grid.GetCategoryComboBox();
        for (int i = 0; i < combo->GetCount(); i++)
        {
            CString text;
            combo->GetLBText(i, text);
            out.push_back((LPCWSTR)text);
        }
        return out;
    }
    // Docked in the grid (at the right, clear of the header's first cells).
    void DockRight()
    {
        // The position is set before the chooser is shown, so it appears docked. RDW_UPDATENOW
        // with RDW_ALLCHILDREN paints the grid and its children before the call returns, and the
        // tests can then ask for rectangles. A failed ASSERT leaves this helper, not the test that
        // called it.
        Chooser()->SetDockPosition(CExtReportGridColumnChooserWnd::DOCK_RIGHT);
        ASSERT_TRUE(grid.ShowColumnChooser(true));
        grid.RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        PaintTestPump();
    }
    // The middle of a row in the chooser's client coordinates, the ones its mouse messages use.
    // EXPECT stands here because gtest's ASSERT macros cannot leave a function that returns a
    // value.
    CPoint RowPoint(LONG row)
    {
        CRect rc;
        EXPECT_TRUE(Chooser()->CalcCellRect(0, row, 0, 0, NULL, &rc));
        return rc.CenterPoint();
    }
    // A drag of a chooser row to a point given in grid coordinates.
    void DragRow(LONG row, CPoint gridPoint, UINT end = WM_LBUTTONUP, WPARAM endParam = 0)
    {
        // The move and the ending message are queued first, because SendMessage with the press
        // does not return until the drag loop is over; posted later, they would reach the loop too
        // late. The target is converted because the chooser receives the messages. Over a header
        // to the left of the docked chooser x is negative, and MAKELPARAM carries it as a signed
        // 16 bit value.
        CExtReportGridColumnChooserWnd* chooser = Chooser();
        CPoint p = gridPoint;
        grid.MapWindowPoints(chooser, &p, 1);
        chooser->PostMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(p.x, p.y));
        // A mouse message carries the point in its lParam, a key message a repeat count of 1.
        // Passing WM_KEYDOWN with VK_ESCAPE therefore cancels the drag where the default would
        // drop.
        chooser->PostMessage(end, endParam, end == WM_KEYDOWN ? 1 : MAKELPARAM(p.x, p.y));
        CPoint from = RowPoint(row);
        chooser->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(from.x, from.y));
        PaintTestPump();
    }
};

TEST_F(ReportChooser, TheChooserListsTheHiddenColumnsOfTheCategorySorted)
{
    ASSERT_NE(nullptr, Chooser());
    EXPECT_EQ((std::vector<std::wstring>{L"Trip"}), Categories());
    // Name and Date are shown and so are missing here.
    EXPECT_EQ((std::vector<std::wstring>{L"Alpha", L"Zeta"}), Rows());
    // The copies lose the sort arrow and have no owner.
    CExtReportGridColumn* copy = dynamic_cast<CExtReportGridColumn*>(Chooser()->GetCell(0, 0));
    ASSERT_NE(nullptr, copy);
    EXPECT_EQ(0u, copy->GetStyle() & 0x100000);
    EXPECT_EQ(nullptr, copy->GetOwner());

    // Hiding a column lists it at once; showing one takes it away.
    ASSERT_TRUE(grid.ActivateColumnObject(name, false, -1, true));
    // Name goes between the two others, so the list is sorted again and not just appended to.
    EXPECT_EQ((std::vector<std::wstring>{L"Alpha", L"Name", L"Zeta"}), Rows());
    ASSERT_TRUE(grid.ActivateColumnObject(zeta, true, -1, true));
    EXPECT_EQ((std::vector<std::wstring>{L"Alpha", L"Name"}), Rows());

    // With nothing hidden the chooser shows its empty text.
    ASSERT_TRUE(grid.ActivateColumnObject(name, true, -1, true));
    ASSERT_TRUE(grid.ActivateColumnObject(alpha, true, -1, true));
    EXPECT_TRUE(Rows().empty());
    // The chooser is docked and laid out before its content rectangle is taken, since the bitmap
    // gets its size from that rectangle.
    DockRight();
    CRect rc = Chooser()->GetContentRect();
    PaintDib dib(rc.Width(), rc.Height(), RGB(1, 2, 3));
    Chooser()->SendMessage(WM_PRINTCLIENT, (WPARAM)dib.dc().GetSafeHdc(), PRF_CLIENT);
    const COLORREF text = g_PaintManagerHolder->GetColor(16);
    // Counts the pixels that have exactly the text colour. One is enough, as the number depends on
    // the font.
    int inked = 0;
    for (int x = 0; x < rc.Width(); x++)
        for (int y = 0; y < rc.Height(); y++)
            inked += dib.Px(x, y) == text;
    EXPECT_GT(inked, 0);
    EXPECT_EQ(CString(L"(no fields available)"), grid.GetEmptyChooserText());
}

TEST_F(ReportChooser, CategoriesComeAndGoInTheComboBox)
{
    // The column is hidden and the first in its category, so one call has to add both a combo box
    // entry and a row.
    CExtReportGridColumn* speed = grid.RegisterColumn(L"Speed", L"Stats", false, false);
    ASSERT_NE(nullptr, speed);
    EXPECT_EQ((std::vector<std::wstring>{L"Stats", L"Trip"}), Categories());
    // The new category is selected and shown.
    CExtReportGridCategoryComboBox* combo = grid.GetCategoryComboBox();
    CString selected;
    combo->GetLBText(combo->GetCurSel(), selected);
    EXPECT_EQ(CString(L"Stats"), selected);
    EXPECT_EQ((std::vector<std::wstring>{L"Speed"}), Rows());

    // Speed was the one column of Stats, so the category goes with it. The selection falls back to
    // entry 0, Trip, and the rows follow the selection.
    ASSERT_TRUE(grid.UnregisterColumn(speed, true));
    EXPECT_EQ((std::vector<std::wstring>{L"Trip"}), Categories());
    EXPECT_EQ(0, combo->GetCurSel());
    EXPECT_EQ((std::vector<std::wstring>{L"Alpha", L"Zeta"}), Rows());
    // With NULL for both names the call removes the columns of the whole grid. That leaves no
    // category to choose, hence the disabled combo box.
    grid.UnregisterColumns(NULL, NULL, true);
    EXPECT_TRUE(Categories().empty());
    EXPECT_FALSE(combo->IsWindowEnabled());
    EXPECT_TRUE(Rows().empty());
}

// A grid makes no chooser until one is asked for, yet stays a control
// parent; asked for its combo box first, it makes the chooser with exactly
// one combo box in it, holding the registered categories.
TEST_F(ReportChooser, TheChooserAndItsComboBoxAreMadeOnceWhenFirstAskedFor)
{
    // This lookup has to come before the first call of Chooser() or GetCategoryComboBox(), because
    // either of them would create the window that must still be missing here.
    EXPECT_EQ(NULL, ::GetDlgItem(grid.m_hWnd, 7000));
    EXPECT_NE(0u, grid.GetExStyle() & WS_EX_CONTROLPARENT);
    CExtReportGridCategoryComboBox* combo = grid.GetCategoryComboBox();
    ASSERT_NE(nullptr, combo);
    ASSERT_NE(nullptr, Chooser());
    EXPECT_EQ(Chooser()->m_hWnd, ::GetParent(combo->m_hWnd));
    // A second request returns the same object and must not make another one.
    EXPECT_EQ(combo, grid.GetCategoryComboBox());
    int combos = 0;
    // Walks the direct children of the chooser. The window found last is where the next search
    // starts, so a second combo box would be counted and not hide behind the first.
    for (HWND w = ::FindWindowExW(Chooser()->m_hWnd, NULL, L"ComboBox", NULL); w != NULL;
         w = ::FindWindowExW(Chooser()->m_hWnd, w, L"ComboBox", NULL))
        ++combos;
    EXPECT_EQ(1, combos);
    EXPECT_EQ((std::vector<std::wstring>{L"Trip"}), Categories());
    EXPECT_EQ((std::vector<std::wstring>{L"Alpha", L"Zeta"}), Rows());
}

TEST_F(ReportChooser, ABatchOfColumnChangesRefillsTheChooserOnceAtItsOuterEnd)
{
    // The chooser is made when first asked for: here before the batch.
    ASSERT_EQ((std::vector<std::wstring>{L"Alpha", L"Zeta"}), Rows());
    // Two nested batches: the inner end must leave the chooser alone, and the outer one refills
    // it.
    grid.BeginColumnBatch();
    grid.BeginColumnBatch();
    // Three kinds of change go into the batch: a listed column is removed, a hidden one added and
    // a shown one hidden. From Alpha and Zeta this makes Alpha, Beta and Name once the batch is
    // over.
    ASSERT_TRUE(grid.UnregisterColumn(zeta, false));
    ASSERT_NE(nullptr, grid.RegisterColumn(L"Beta", L"Trip", false, false));
    ASSERT_TRUE(grid.ActivateColumnObject(name, false, -1, false));
    grid.EndColumnBatch();
    // Still the rows from before the batch.
    EXPECT_EQ((std::vector<std::wstring>{L"Alpha", L"Zeta"}), Rows());
    grid.EndColumnBatch();
    EXPECT_EQ((std::vector<std::wstring>{L"Alpha", L"Beta", L"Name"}), Rows());
    // An unmatched end changes nothing; later changes show at once again.
    grid.EndColumnBatch();
    // If the extra end had upset the count of open batches, this change could stay pending and
    // Name would remain in the list.
    ASSERT_TRUE(grid.ActivateColumnObject(name, true, -1, false));
    EXPECT_EQ((std::vector<std::wstring>{L"Alpha", L"Beta"}), Rows());
}

TEST_F(ReportChooser, TheFloatingFrameHidesOnCloseAndTheChooserDocksBack)
{
    CExtReportGridColumnChooserWnd* chooser = Chooser();
    ASSERT_EQ(CExtReportGridColumnChooserWnd::DOCK_FLOATING, chooser->GetDockPosition());
    CWnd* frame = chooser->GetParent();
    // While floating, the chooser is a child of its own frame and not of the grid.
    ASSERT_NE(&grid, frame);
    wchar_t cls[64] = {};
    ::GetClassNameW(frame->GetSafeHwnd(), cls, 64);
    EXPECT_EQ(std::wstring(L"Calvadi-ColumnChooser-MiniFrame"), cls);
    CString caption;
    frame->GetWindowText(caption);
    EXPECT_EQ(CString(L"Field Chooser"), caption);
    // The grid is a popup here, so it can own the frame itself. Windows keeps an owned window
    // above its owner and destroys it together with the owner.
    EXPECT_EQ(grid.GetSafeHwnd(), ::GetWindow(frame->GetSafeHwnd(), GW_OWNER));
    HMENU sys = ::GetSystemMenu(frame->GetSafeHwnd(), FALSE);
    std::vector<UINT> ids;
    // GetMenuItemID gives 0 for a separator, so a separator left in the menu would also make the
    // comparison fail.
    for (int i = 0; i < ::GetMenuItemCount(sys); i++)
        ids.push_back(::GetMenuItemID(sys, i));
    EXPECT_EQ((std::vector<UINT>{SC_MOVE, SC_SIZE, SC_CLOSE}), ids);

    EXPECT_FALSE(grid.IsColumnChooserVisible());
    grid.SendMessage(WM_COMMAND, 30460);
    EXPECT_TRUE(grid.IsColumnChooserVisible());
    EXPECT_TRUE(frame->IsWindowVisible());
    // Closing must hide the frame and not destroy it, so that the same chooser can be shown or
    // docked later.
    frame->SendMessage(WM_CLOSE);
    EXPECT_TRUE(::IsWindow(frame->GetSafeHwnd()));
    EXPECT_FALSE(grid.IsColumnChooserVisible());

    // Docked at the right: back in the grid as a strip of its width, the frame gone.
    const HWND frameWnd = frame->GetSafeHwnd();
    // The order is left, top, right, bottom. The 0 and the -5 are both raised to 1, while the 130
    // for the right side comes back below as the width of the docked chooser.
    chooser->SetDockedExtents(120, 0, 130, -5);
    INT l, t, r, b;
    chooser->GetDockedExtents(l, t, r, b);
    EXPECT_EQ(1, t);
    EXPECT_EQ(1, b);
    chooser->SetDockPosition(CExtReportGridColumnChooserWnd::DOCK_RIGHT);
    EXPECT_FALSE(::IsWindow(frameWnd));
    EXPECT_EQ(&grid, chooser->GetParent());
    ASSERT_TRUE(grid.ShowColumnChooser(true));
    CRect rcChooser, rcGrid;
    chooser->GetWindowRect(&rcChooser);
    grid.GetClientRect(&rcGrid);
    // GetWindowRect answers in screen coordinates, so the client rectangle is converted to match
    // before the right edges are compared.
    grid.ClientToScreen(&rcGrid);
    EXPECT_EQ(130, rcChooser.Width());
    EXPECT_EQ(rcGrid.right, rcChooser.right);
}

TEST_F(ReportChooser, ARowDraggedOntoTheHeaderOrTheGroupAreaShowsOrGroupsItsColumn)
{
    DockRight();
    ASSERT_TRUE(grid.ShowGroupArea(true));
    PaintTestPump();
    // Onto the right half of the first header cell: after it.
    CRect head;
    ASSERT_TRUE(grid.CalcCellRect(0, 0, 0, -1, NULL, &head));
    ASSERT_EQ(name, grid.GetReportDataProvider()->GetActiveColumn(0));
    // The cell is 100 wide, so 10 pixels past its middle lies in the right half and the drop goes
    // behind Name. Name keeps index 0 and Alpha gets index 1.
    DragRow(0, CPoint(head.CenterPoint().x + 10, head.CenterPoint().y));
    EXPECT_TRUE(alpha->IsActive());
    EXPECT_EQ(alpha, grid.GetReportDataProvider()->GetActiveColumn(1));
    EXPECT_EQ((std::vector<std::wstring>{L"Zeta"}), Rows());
    // The dragged row is static state shared by the choosers, so it has to be cleared when a drag
    // ends.
    EXPECT_EQ(nullptr, CExtReportGridColumnChooserWnd::GetDraggedRow());

    // Esc withdraws a header drop.
    DragRow(0, CPoint(head.CenterPoint().x + 10, head.CenterPoint().y), WM_KEYDOWN, VK_ESCAPE);
    // Row 0 is Zeta by now, because Alpha left the list with the first drop. The target was a
    // valid one, so the key alone kept Zeta hidden.
    EXPECT_FALSE(zeta->IsActive());

    // A column that may not be dragged stays where it is.
    zeta->SetDraggable(false);
    // The rows are copies, so a flag changed on the column reaches the chooser when the list is
    // made again. The same holds when the flag is set back below.
    grid.ReloadColumnChooser(NULL);
    DragRow(0, CPoint(head.CenterPoint().x + 10, head.CenterPoint().y));
    EXPECT_FALSE(zeta->IsActive());
    zeta->SetDraggable(true);
    grid.ReloadColumnChooser(NULL);

    // Into the group area: a grouping level.
    CRect area;
    // DragRow expects grid coordinates, and the window rectangle comes in screen coordinates.
    grid.GetGroupArea()->GetWindowRect(&area);
    grid.ScreenToClient(&area);
    DragRow(0, CPoint(area.left + 30, area.top + 15));
    // The drop makes Zeta a level of its own at index 0; nothing was grouped before.
    ASSERT_EQ(1, grid.GetSortOrder().GetGroupCount());
    EXPECT_EQ(zeta, grid.GetSortOrder().GetAt(0));
}

TEST_F(ReportChooser, ADraggedRowShowsItsImageAndNotAllowedOverNoTarget)
{
    DockRight();
    CExtReportGridColumnChooserWnd* chooser = Chooser();
    DragProbe probe;
    ASSERT_TRUE(probe.Make(chooser->GetSafeHwnd()));
    CRect head, row;
    ASSERT_TRUE(grid.CalcCellRect(0, 0, 0, -1, NULL, &head));
    ASSERT_TRUE(chooser->CalcCellRect(0, 0, 0, 0, NULL, &row));
    // The second point keeps the x of the header cell but lies at y 250, far below the header row,
    // so the height alone decides that there is no target.
    CPoint overHead = head.CenterPoint(), nowhere(head.CenterPoint().x, 250);
    grid.MapWindowPoints(chooser, &overHead, 1);
    grid.MapWindowPoints(chooser, &nowhere, 1);
    // A probe message is queued right behind each move. The loop takes them in order, so shot 0
    // shows the state over the header and shot 1 the state over no target.
    for (CPoint p : {overHead, nowhere})
    {
        chooser->PostMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(p.x, p.y));
        probe.Post();
    }
    // The release is queued last and at the point without a target, so the drag ends without a
    // drop.
    chooser->PostMessage(WM_LBUTTONUP, 0, MAKELPARAM(nowhere.x, nowhere.y));
    const CPoint from = row.CenterPoint();
    chooser->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(from.x, from.y));
    PaintTestPump();
    ASSERT_EQ(2u, probe.shots.size());
    const std::vector<DragProbe::Shot>& s = probe.shots;

    // The image is the row, as wide as the column's header cell, centred on the mouse.
    INT width = 0;
    alpha->GetExtent(width);
    CSize measured;
    // The image is as wide as the larger of the column's extent and its measured chip, so a long
    // title widens it beyond the extent.
    width = std::max<INT>(width, alpha->MeasureGroupChip(measured).cx);
    // Sideways the image is centred on the mouse: with a width of 100 it reaches from x - 50 to x
    // + 50. Vertically it keeps the place it had under the mouse in the row, so the row's top and
    // bottom are moved by the distance the mouse went.
    CRect image(overHead.x - width / 2, row.top + overHead.y - from.y, overHead.x - width / 2 + width,
                row.bottom + overHead.y - from.y);
    chooser->ClientToScreen(&image);
    // Over the header a second popup is open besides the image. Over no target the image is left
    // alone, as the count for s[1] shows.
    EXPECT_EQ(2u, s[0].popups.size());
    EXPECT_EQ(1, std::count(s[0].popups.begin(), s[0].popups.end(), image));
    EXPECT_EQ(chooser->GetSafeHwnd(), s[0].capture);
    EXPECT_EQ(grid.m_hCursorDropPosition, s[0].cursor);
    EXPECT_EQ(1, s[0].painted);
    EXPECT_TRUE(s[0].inked);
    EXPECT_EQ(1u, s[1].popups.size());
    EXPECT_EQ(::LoadCursor(NULL, IDC_NO), s[1].cursor);

    // Dropped over no target: nothing moves, nothing is left behind.
    EXPECT_FALSE(alpha->IsActive());
    EXPECT_TRUE(DragProbe::Popups().empty());
    EXPECT_EQ(0, probe.Take().painted);
    probe.DestroyWindow();
}

TEST_F(ReportChooser, AnEmptyHeaderTakesADroppedRowAtItsLeftEdge)
{
    DockRight();
    CRect head;
    // The rectangle has to be taken while Name is still shown; once both columns are hidden there
    // is no header cell left to ask for.
    ASSERT_TRUE(grid.CalcCellRect(0, 0, 0, -1, NULL, &head));
    ASSERT_TRUE(grid.ActivateColumn(L"Name", L"Trip", false));
    ASSERT_TRUE(grid.ActivateColumn(L"Date", L"Trip", false));
    ASSERT_EQ(0, grid.GetColumnCount());
    PaintTestPump();

    // The first 10 pixels of the header row answer column 0; the rest nothing.
    struct Case
    {
        // The strip is half open: left + 9 is the last pixel that belongs to column 0, and left +
        // 10 is the first outside.
        LONG x;
        bool column;
    } cases[] = {{head.left, true}, {head.left + 9, true}, {head.left + 10, false}, {head.left + 200, false}};
    for (const Case& c : cases)
    {
        CExtGridHitTestInfo hit(CPoint(c.x, head.CenterPoint().y));
        grid.HitTest(hit, false, false, true);
        EXPECT_EQ(c.column, !hit.IsNoCellHit()) << c.x;
        if (c.column)
        {
            EXPECT_EQ(0, hit.m_nColNo);
            EXPECT_EQ(CRect(head.left, head.top, head.left + 10, head.bottom), hit.m_rcItem);
            // Without the flag for the second half a drop goes before column 0, which lets the
            // first column land at index 0.
            EXPECT_EQ(0u, hit.m_dwAreaFlags & CExtGridHitTestInfo::SECOND_HALF);
        }
    }
    // An x inside the strip but a y below the header row: the strip must not reach down into the
    // rows.
    CExtGridHitTestInfo below(CPoint(head.left + 5, head.bottom + 20));
    grid.HitTest(below, false, false);
    EXPECT_TRUE(below.IsNoCellHit());

    // Five pixels from the left edge is within the strip, so the header accepts the row though it
    // has no columns.
    DragRow(0, CPoint(head.left + 5, head.CenterPoint().y));
    EXPECT_TRUE(alpha->IsActive());
    EXPECT_EQ(alpha, grid.GetReportDataProvider()->GetActiveColumn(0));
}

TEST_F(ReportChooser, TheChooserScrollsWithItsOwnVerticalBar)
{
    // With Alpha and Zeta this makes 32 hidden columns, more rows than the chooser can show in a
    // grid 300 pixels high.
    for (int i = 0; i < 30; i++)
    {
        CString s;
        s.Format(L"Hidden %02d", i);
        ASSERT_NE(nullptr, grid.RegisterColumn(s, L"Trip", false, false));
    }
    DockRight();
    CExtReportGridColumnChooserWnd* chooser = Chooser();
    grid.ReloadColumnChooser(NULL);
    PaintTestPump();
    CScrollBar* bar = chooser->GetScrollBarCtrl(SB_VERT);
    ASSERT_NE(nullptr, bar);
    EXPECT_EQ(nullptr, chooser->GetScrollBarCtrl(SB_HORZ));
    // The bar is a child of the chooser itself, not of the grid the chooser is docked in.
    EXPECT_EQ(chooser, bar->GetParent());
    EXPECT_EQ(0x50000005u, bar->GetStyle() & 0x5000000F);
    EXPECT_TRUE(bar->IsWindowVisible());
    CRect client, rcBar;
    chooser->GetClientRect(&client);
    bar->GetWindowRect(&rcBar);
    chooser->ScreenToClient(&rcBar);
    EXPECT_EQ(client.right, rcBar.right);
    // The content ends where the bar begins, so the rows are not covered by it.
    EXPECT_EQ(rcBar.left, chooser->GetContentRect().right);
    SCROLLINFO si = {sizeof(si), SIF_ALL};
    ASSERT_TRUE(bar->GetScrollInfo(&si));
    // The range counts from 0, so nMax + 1 is its length. If it were no larger than the page there
    // would be nothing to scroll, and the SB_BOTTOM below could not move the bar.
    EXPECT_GT(si.nMax + 1, (int)si.nPage);
    // The row under the bar's last position is reachable.
    chooser->SendMessage(WM_VSCROLL, SB_BOTTOM, (LPARAM)bar->GetSafeHwnd());
    PaintTestPump();
    EXPECT_GT(bar->GetScrollPos(), 0);
}

TEST_F(ReportChooser, DockedTheComboBoxLiesOnTopOfTheRows)
{
    DockRight();
    CExtReportGridColumnChooserWnd* chooser = Chooser();
    CExtReportGridCategoryComboBox* combo = grid.GetCategoryComboBox();
    ASSERT_NE(nullptr, combo);
    ASSERT_TRUE(combo->IsWindowVisible());
    // A further forced layout must leave the combo box in place; the rectangles are measured after
    // it.
    chooser->RecalcBarsLayout(NULL, true);
    PaintTestPump();
    CRect client, rcCombo;
    chooser->GetClientRect(&client);
    combo->GetWindowRect(&rcCombo);
    chooser->ScreenToClient(&rcCombo);
    // The combo box lies on top; the rows start below it.
    EXPECT_EQ(client.top, rcCombo.top);
    EXPECT_EQ(client.left, rcCombo.left);
    EXPECT_GT(rcCombo.Height(), 0);
    const CRect content = chooser->GetContentRect();
    // The content starts on the very line where the combo box ends, without overlap or gap.
    EXPECT_EQ(rcCombo.bottom, content.top);
    EXPECT_EQ(client.left, content.left);
    CRect first;
    ASSERT_TRUE(chooser->CalcCellRect(0, 0, 0, 0, NULL, &first));
    // The first row may begin lower than the content, but not under the combo box.
    EXPECT_GE(first.top, rcCombo.bottom);
}
} // namespace

// Does without the fixture because the grid has to be a child window here and is deleted before
// its host is closed.
TEST(ReportChooserLifetime, AFloatingChooserGoesWithItsGridAndNotWithTheTopLevelWindow)
{
    g_PaintManagerHolder.InstallPaintManager(new CExtPaintManager);
    CWnd host;
    ASSERT_TRUE(
        host.CreateEx(0, AfxRegisterWndClass(0), _T("host"), WS_POPUP | WS_VISIBLE, 0, 0, 600, 300, NULL, NULL));
    // Created as a child, the grid does not own the chooser's frame: the host does.
    auto* grid = new CExtPPVW<CExtReportGridWnd>;
    ASSERT_TRUE(grid->CreateEx(0, __EXT_SCROLLITEMWND_CLASS_NAME, _T(""), WS_CHILD | WS_VISIBLE, CRect(0, 0, 600, 300),
                               &host, 1));
    grid->RegisterColumn(L"Name", L"Trip", false, false);
    ASSERT_TRUE(grid->ShowColumnChooser(true));
    // Both handles are kept, since they have to be checked after the windows and their C++ objects
    // may be gone.
    const HWND chooser = grid->GetColumnChooser()->GetSafeHwnd();
    const HWND frame = ::GetParent(chooser);
    // The chooser must be floating; docked, it would go away as an ordinary child of the grid and
    // the test would show nothing.
    ASSERT_NE(grid->GetSafeHwnd(), frame);
    ASSERT_TRUE(::IsWindowVisible(frame));

    // This destroys the window but not the C++ object, so the grid can still be questioned until
    // the delete below.
    grid->DestroyWindow();
    PaintTestPump();
    // Left behind, the frame would reach the deleted grid when the host closes.
    ASSERT_FALSE(::IsWindow(frame));
    EXPECT_FALSE(::IsWindow(chooser));
    // The chooser is made on request elsewhere, but a grid without a window must answer NULL and
    // not make a new one.
    EXPECT_EQ(nullptr, grid->GetColumnChooser());
    EXPECT_FALSE(grid->IsColumnChooserVisible());
    delete grid;
    // The host closes after the grid is deleted. That order is the point of the test: the host's
    // windows must not lead back to the grid any more.
    host.DestroyWindow();
    PaintTestPump();
    g_PaintManagerHolder.InstallPaintManager(NULL);
}
