// The report grid's group area under Xvfb: chip geometry, hit tests, drop
// index and marker, painting through WM_PRINTCLIENT, and chip drags driven
// by posted mouse messages (the drag loop reads the queue itself).
#include <gtest/gtest.h>

#include "ExtGridCellText.h"
#include "ExtPPVW.h"
#include "ExtReportGridGroupAreaWnd.h"
#include "GridWndTestUtil.h"
#include "ReportGridTestUtil.h"
#include "menus/PopupMenuWnd.h"
#include "navigation/ExtContentExpandWnd.h"
#include "paint/PaintManager.h"
#include "paint/tests/PaintTestHarness.h"

#include <algorithm>
#include <vector>

namespace
{
// A grid with four shown columns and a visible, still empty group area. The tests put columns into
// the area with Group() and then work in the area's client coordinates unless they map a point.
class ReportGroupArea : public testing::Test
{
protected:
    CExtPPVW<CExtReportGridWnd> grid;
    CExtReportGridColumn* cols[4] = {};
    CExtReportGridGroupAreaWnd* area = NULL;

    void SetUp() override
    {
        g_PaintManagerHolder.InstallPaintManager(new CExtPaintManager);
        ASSERT_TRUE(grid.CreateEx(0, __EXT_SCROLLITEMWND_CLASS_NAME, _T(""), WS_POPUP | WS_VISIBLE, 0, 0, 600, 300,
                                  NULL, NULL));
        const wchar_t* names[] = {L"A", L"B", L"C", L"D"};
        // No column is narrower than 50, the chip limit set below, so the chips come out 50 wide
        // whatever the font. The widths differ so that the limit has something to cut.
        const int widths[] = {50, 60, 70, 80};
        for (int i = 0; i < 4; i++)
        {
            cols[i] = grid.RegisterColumn(names[i], L"Trip", true, false);
            ASSERT_NE(nullptr, cols[i]);
            cols[i]->SetExtent(widths[i], 0);
        }
        CTypedPtrArray<CPtrArray, CExtReportGridItem*> items;
        items.SetSize(2);
        ASSERT_TRUE(grid.RegisterItems(items, false, false));
        area = grid.GetGroupArea();
        ASSERT_NE(nullptr, area);
        area->SetMaxChipWidth(50);
        EXPECT_FALSE(grid.IsGroupAreaVisible());
        ASSERT_TRUE(grid.ShowGroupArea(true));
        ASSERT_TRUE(grid.IsGroupAreaVisible());
        PaintTestPump();
    }
    void TearDown() override
    {
        // A menu opened by a right click is still being tracked when a test stops early, so it is
        // closed before the grid it belongs to.
        CExtPopupMenuWnd::CancelMenuTracking();
        grid.DestroyWindow();
        g_PaintManagerHolder.InstallPaintManager(NULL);
    }
    // Builds a new sort order, so a scenario does not depend on the one before it. Index -1
    // appends, which keeps the order of which, and the group count covers the whole list, so no
    // plain sort column remains.
    void Group(std::vector<int> which)
    {
        CExtReportGridSortOrder order;
        for (int i : which)
            order.Insert(cols[i], -1, true);
        order.SetGroupCount((INT)which.size());
        ASSERT_TRUE(grid.SetSortOrder(order, false));
        // The area's height depends on the number of chips, so the bars are laid out again before
        // a test measures or clicks.
        grid.RecalcBarsLayout(NULL, true);
        PaintTestPump();
    }
    // The area in the grid's client coordinates. The tests use its size; points for the area's own
    // messages start at its top left corner instead.
    CRect AreaRect()
    {
        CRect rc;
        area->GetWindowRect(&rc);
        grid.ScreenToClient(&rc);
        return rc;
    }
    // A chip drag: the moves and the release are queued before the press starts the loop.
    void Drag(CPoint from, std::vector<CPoint> moves, UINT end = WM_LBUTTONUP, WPARAM endParam = 0)
    {
        for (CPoint p : moves)
            area->PostMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(p.x, p.y));
        // Without moves the release comes at the point of the press, which makes the drag a plain
        // click.
        CPoint last = moves.empty() ? from : moves.back();
        // A key message carries a repeat count of 1 in its lParam, a mouse message the point.
        area->PostMessage(end, endParam, end == WM_KEYDOWN ? 1 : MAKELPARAM(last.x, last.y));
        area->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(from.x, from.y));
        PaintTestPump();
    }
    // The grouping levels are the leading entries of the sort order. Entries behind the group
    // count merely sort and are left out.
    std::vector<CExtReportGridColumn*> Groups()
    {
        std::vector<CExtReportGridColumn*> out;
        CExtReportGridSortOrder& order = grid.GetSortOrder();
        for (INT i = 0; i < order.GetGroupCount(); i++)
            out.push_back(order.GetAt(i));
        return out;
    }
};

TEST_F(ReportGroupArea, ChipsFormAStaircaseThatSizesTheArea)
{
    CSize ideal;
    area->CalcIdealSize(ideal);
    EXPECT_EQ(CSize(20, 34), ideal);
    EXPECT_EQ(34, AreaRect().Height());
    // Without chips there is one possible place, so x does not matter and the answer is 0.
    EXPECT_EQ(0, area->GetDropIndex(CPoint(300, 10)));
    CPoint pt;
    INT height = 0;
    ASSERT_TRUE(area->GetDropMarker(0, pt, height));
    EXPECT_EQ(CPoint(10, 8), pt);
    // The marker leaves 8 pixels above and 7 below, together the 15 taken from the height of 34.
    EXPECT_EQ(34 - 15, height);
    // With no chips, index 1 lies past the end, and a marker is refused.
    EXPECT_FALSE(area->GetDropMarker(1, pt, height));

    // Chips are never wider than the maximum: 200, here 50 for known sizes.
    CSize chip;
    area->SetMaxChipWidth(200);
    cols[3]->SetExtent(300, 0);
    // The column is 300 wide, so the limit of 200 decides.
    area->CalcChipSize(chip, cols[3]);
    EXPECT_EQ(200, chip.cx);
    area->SetMaxChipWidth(50);
    area->CalcChipSize(chip, cols[0]);
    EXPECT_EQ(50, chip.cx);
    // The chip height is taken from the area and not written as a number; the positions below are
    // built on it.
    const int h = chip.cy;
    ASSERT_GT(h, 0);

    Group({0, 1, 2});
    area->CalcIdealSize(ideal);
    // Width: a margin of 10, three chips of 50, two gaps of 4 and a margin of 10 make 178. Height:
    // two steps of 9, one chip, 8 above and 7 below make h + 33.
    EXPECT_EQ(CSize(10 + 3 * 50 + 2 * 4 + 10, 2 * 9 + h + 8 + 7), ideal);
    EXPECT_EQ(ideal.cy, AreaRect().Height());
    // Chip i at (10 + 54 i, 8 + 9 i).
    const CRect chips[] = {CRect(10, 8, 60, 8 + h), CRect(64, 17, 114, 17 + h), CRect(118, 26, 168, 26 + h)};
    for (int i = 0; i < 3; i++)
    {
        CRect rc;
        EXPECT_EQ(i, area->HitTestChip(chips[i].CenterPoint(), &rc));
        EXPECT_EQ(chips[i], rc);
        // The marker for a place before chip i stands at that chip's top left corner and is as
        // high as the chip.
        ASSERT_TRUE(area->GetDropMarker(i, pt, height));
        EXPECT_EQ(chips[i].TopLeft(), pt);
        EXPECT_EQ(h, height);
    }
    // Index 3 is the place behind the last chip, so the marker moves to that chip's right edge,
    // 118 + 50 = 168, on the same step of the staircase.
    ASSERT_TRUE(area->GetDropMarker(3, pt, height));
    EXPECT_EQ(CPoint(168, 26), pt);
    // The x of 62 falls into the gap between the first chip, which ends at 60, and the second,
    // which starts at 64.
    EXPECT_EQ(-1, area->HitTestChip(CPoint(62, 10)));
    // Only x decides: left of a chip's middle drops before it.
    struct
    {
        // The chips' middles are at 35, 89 and 143. The pairs stand one pixel before and right on
        // each of them: 34 still gives 0, while 35 already gives 1. Beyond the last middle the
        // index stays 3.
        int x, index;
    } drops[] = {{0, 0}, {34, 0}, {35, 1}, {88, 1}, {89, 2}, {142, 2}, {143, 3}, {400, 3}};
    for (auto d : drops)
        EXPECT_EQ(d.index, area->GetDropIndex(CPoint(d.x, 30))) << d.x;
    grid.ShowGroupArea(false);
    // A hidden area is no target, even at points that hit a chip before.
    EXPECT_EQ(-1, area->GetDropIndex(CPoint(20, 10)));
    EXPECT_EQ(-1, area->HitTestChip(chips[0].CenterPoint()));
}

TEST_F(ReportGroupArea, PrintingShowsTheHintBoxOrTheChipsWithConnectors)
{
    const CRect rcArea = AreaRect();
    PaintDib dib(rcArea.Width(), rcArea.Height());
    area->SendMessage(WM_PRINTCLIENT, (WPARAM)dib.dc().GetSafeHdc(), PRF_CLIENT);
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE), shadow = ::GetSysColor(COLOR_BTNSHADOW);
    CSize text;
    {
        // The braces release the DC before the area is painted again. The hint is measured in the
        // grid's item font, since the right edge of its box depends on the text width.
        CClientDC dc(area);
        HGDIOBJ old = ::SelectObject(dc, grid.GetItemFont());
        text = dc.GetTextExtent(grid.GetEmptyGroupAreaText());
        ::SelectObject(dc, old);
    }
    // The box runs from x 10 to right - 1 and starts at y 8. The pixels checked below lie just
    // inside and just outside these edges, so a shift by one pixel shows.
    const int right = 10 + text.cx + 8, mid = rcArea.Height() / 2;
    EXPECT_EQ(shadow, dib.Px(5, mid));
    EXPECT_EQ(face, dib.Px(10, 8));
    EXPECT_EQ(face, dib.Px(right - 1, 8));
    EXPECT_EQ(shadow, dib.Px(right, 8));
    EXPECT_EQ(shadow, dib.Px(10, 7));

    Group({0, 1});
    CSize chip;
    area->CalcChipSize(chip, cols[0]);
    // The area has grown with its chips, so a second bitmap of the new size is needed.
    PaintDib chips(AreaRect().Width(), AreaRect().Height());
    area->SendMessage(WM_PRINTCLIENT, (WPARAM)chips.dc().GetSafeHdc(), PRF_CLIENT);
    const COLORREF line = ::GetSysColor(COLOR_BTNTEXT);
    const int bottom = 8 + chip.cy;
    // Down from the first chip 6 pixels left of its right edge, then right to the next chip.
    EXPECT_EQ(line, chips.Px(60 - 6, bottom + 1));
    // This is the corner of the connector: x 54, three pixels below the chip. From here the line
    // runs right along the same y and has passed the chip's edge at 62.
    EXPECT_EQ(line, chips.Px(60 - 6, bottom + 3));
    EXPECT_EQ(line, chips.Px(60 + 2, bottom + 3));
    // Two pixels left of the line the background shows, so the connector is thin and not a filled
    // block.
    EXPECT_EQ(shadow, chips.Px(60 - 8, bottom + 2));
    EXPECT_EQ(shadow, chips.Px(5, 5));
    EXPECT_NE(shadow, chips.Px(30, 8 + chip.cy / 2));
}

TEST_F(ReportGroupArea, DraggingAChipReordersUngroupsOrReversesTheLevel)
{
    CSize chip;
    area->CalcChipSize(chip, cols[0]);
    // The first chip spans x 10 to 60, so 30 is inside it whether the chip is A alone or followed
    // by others.
    const CPoint chipA(30, 8 + chip.cy / 2);
    // Reorder: A to the end.
    Group({0, 1});
    // The first move gets the drag going and the second names the target. Here x 300 lies beyond
    // both middles, so the drop index is 2, and with A taken out B comes first.
    Drag(chipA, {CPoint(40, 12), CPoint(300, 12)});
    EXPECT_EQ((std::vector<CExtReportGridColumn*>{cols[1], cols[0]}), Groups());

    // Its own place or just after it: nothing moves.
    Group({0, 1});
    // An x of 70 is past A's own middle at 35 but before B's at 89. The index is 1, the place
    // right behind A, where A already stands.
    Drag(chipA, {CPoint(40, 12), CPoint(70, 12)});
    EXPECT_EQ((std::vector<CExtReportGridColumn*>{cols[0], cols[1]}), Groups());
    // The move must not leave a second entry for A in the sort order.
    EXPECT_EQ(0, grid.GetSortOrder().GetCount() - 2);

    // A click reverses the level's direction.
    bool ascending = true;
    // No moves are queued, so the press and the release meet at one point.
    Drag(chipA, {});
    grid.GetSortOrder().GetAt(0, &ascending);
    EXPECT_FALSE(ascending);
    EXPECT_EQ(2, grid.GetSortOrder().GetGroupCount());

    // Esc during the drag changes nothing.
    Group({0, 1});
    // The target is the one that reordered the chips above, so it is the key that prevents the
    // change.
    Drag(chipA, {CPoint(40, 12), CPoint(300, 12)}, WM_KEYDOWN, VK_ESCAPE);
    EXPECT_EQ((std::vector<CExtReportGridColumn*>{cols[0], cols[1]}), Groups());

    // Onto the right half of the first header cell: ungrouped and shown after it.
    Group({0, 1});
    // Grouping A and B takes them out of the header, which leaves C as its first column.
    ASSERT_FALSE(cols[0]->IsActive());
    CRect head;
    ASSERT_TRUE(grid.CalcCellRect(0, 0, 0, -1, NULL, &head));
    EXPECT_EQ(cols[2], grid.GetReportDataProvider()->GetActiveColumn(0));
    // The area receives the mouse messages, so the header cell has to be given in the area's
    // coordinates.
    grid.MapWindowPoints(area, &head);
    Drag(chipA, {CPoint(40, 12), CPoint(head.right - 3, head.CenterPoint().y)});
    EXPECT_EQ((std::vector<CExtReportGridColumn*>{cols[1]}), Groups());
    EXPECT_TRUE(cols[0]->IsActive());
    // C keeps index 0, and A is shown behind it.
    EXPECT_EQ(cols[0], grid.GetReportDataProvider()->GetActiveColumn(1));

    // Outside the area and the header: ungrouped and left hidden.
    Group({0, 1});
    Drag(chipA, {CPoint(40, 12), CPoint(300, 250)});
    EXPECT_EQ((std::vector<CExtReportGridColumn*>{cols[1]}), Groups());
    EXPECT_FALSE(cols[0]->IsActive());
    // The dragged column is static state and the capture belongs to the whole thread, so either
    // one left set would disturb later drags.
    EXPECT_EQ(nullptr, CExtReportGridGroupAreaWnd::GetDraggedChipColumn());
    EXPECT_NE(area->GetSafeHwnd(), ::GetCapture());
}

TEST_F(ReportGroupArea, ADraggedChipShowsItsImageTheMarkerAndTheCursorOfTheDrop)
{
    Group({0, 1});
    DragProbe probe;
    ASSERT_TRUE(probe.Make(area->GetSafeHwnd()));
    CSize chip;
    area->CalcChipSize(chip, cols[0]);
    const CPoint chipA(30, 8 + chip.cy / 2);
    // A probe message follows each move in the queue, so a shot shows the state right after its
    // move. The first point is one pixel from the press.
    for (CPoint p : {CPoint(31, chipA.y), CPoint(300, 12), CPoint(300, 250)})
    {
        area->PostMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(p.x, p.y));
        probe.Post();
    }
    // The drag ends with Esc, because a release at the last point would ungroup A.
    area->PostMessage(WM_KEYDOWN, VK_ESCAPE, 1);
    area->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(chipA.x, chipA.y));
    PaintTestPump();
    ASSERT_EQ(3u, probe.shots.size());
    const std::vector<DragProbe::Shot>& s = probe.shots;

    // Under the drag threshold: the capture, no image yet.
    EXPECT_EQ(area->GetSafeHwnd(), s[0].capture);
    EXPECT_TRUE(s[0].popups.empty());
    EXPECT_EQ(0, s[0].painted);

    // After the last chip: the image hangs above the cursor, as wide as the
    // column's header cell, and the marker shows the new level.
    INT width = 0;
    cols[0]->GetExtent(width);
    CSize measured;
    cols[0]->MeasureGroupChip(measured);
    CPoint at(300, 12);
    area->ClientToScreen(&at);
    // The left edge goes by the chip and not by the image: with chips of 50 it is 25 pixels left
    // of the mouse, however wide the image is. The bottom edge is 4 pixels below the mouse and the
    // top one chip height above it.
    CRect image(at.x - chip.cx / 2, at.y + 4 - chip.cy, at.x - chip.cx / 2 + std::max<LONG>(width, measured.cx),
                at.y + 4);
    EXPECT_EQ(2u, s[1].popups.size());
    EXPECT_EQ(1, std::count(s[1].popups.begin(), s[1].popups.end(), image));
    EXPECT_EQ(grid.m_hCursorDropPosition, s[1].cursor);
    EXPECT_EQ(1, s[1].painted);
    EXPECT_TRUE(s[1].inked);

    // Outside: the image only, and the cursor of dragging a column out.
    image.OffsetRect(0, 238);
    EXPECT_EQ((std::vector<CRect>{image}), s[2].popups);
    EXPECT_EQ(grid.m_hCursorDragRemove, s[2].cursor);

    // Esc: nothing changed and nothing left behind.
    EXPECT_EQ((std::vector<CExtReportGridColumn*>{cols[0], cols[1]}), Groups());
    EXPECT_TRUE(DragProbe::Popups().empty());
    EXPECT_NE(area->GetSafeHwnd(), ::GetCapture());
    // A paint now would mean that the end of the drag had left the window underneath damaged.
    EXPECT_EQ(0, probe.Take().painted);
    probe.DestroyWindow();
}

TEST_F(ReportGroupArea, TheChipDragRunsIdleProcessingOnlyWhenTheGridAsks)
{
    Group({0});
    CSize chip;
    area->CalcChipSize(chip, cols[0]);
    DragProbe probe;
    ASSERT_TRUE(probe.Make(area->GetSafeHwnd()));
    CWinThread* thread = AfxGetThread();
    ASSERT_NE(nullptr, thread);
    // MFC sends its idle update message to the thread's main window, so the probe takes that place
    // for the test. The old pointer is put back below, because the probe is a local object.
    CWnd* mainWnd = thread->m_pMainWnd;
    thread->m_pMainWnd = &probe;
    for (bool idle : {false, true})
    {
        CExtGridWnd::g_bModalLoopIdle = idle;
        // Reset for both rounds, so that the second does not count what the first one received.
        probe.idleUpdates = 0;
        area->PostMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(200, 12));
        // No release or key is queued this time. The loop takes the one move and then waits on an
        // empty queue, which gives it the chance to go idle before the timer fires.
        probe.SetTimer(7, 400, NULL); // long enough for the loop to go idle under load
        area->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(15, 8 + chip.cy / 2));
        EXPECT_EQ(idle, probe.idleUpdates > 0) << idle;
    }
    // The flag is global, so it is set back for the tests that follow.
    CExtGridWnd::g_bModalLoopIdle = false;
    thread->m_pMainWnd = mainWnd;
    probe.DestroyWindow();
    EXPECT_EQ((std::vector<CExtReportGridColumn*>{cols[0]}), Groups());
}

TEST_F(ReportGroupArea, AGridClosedDuringAChipDragLeavesNoCaptureImageOrDraggedChip)
{
    Group({0, 1});
    CSize chip;
    area->CalcChipSize(chip, cols[0]);
    area->PostMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(300, 12));
    // The close waits behind the move in the queue, so the grid is destroyed from inside the
    // running drag loop.
    grid.PostMessage(WM_CLOSE);
    // The handle is read beforehand and used with the plain API call, because the area's window is
    // gone by the time the call returns.
    const HWND hArea = area->GetSafeHwnd();
    ::SendMessage(hArea, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(30, 8 + chip.cy / 2));
    PaintTestPump();
    EXPECT_FALSE(::IsWindow(grid.GetSafeHwnd()));
    EXPECT_FALSE(::IsWindow(hArea));
    EXPECT_EQ(nullptr, CExtReportGridGroupAreaWnd::GetDraggedChipColumn());
    // A capture held by a destroyed window would keep the mouse from other windows, so no window
    // of the thread may have it now.
    EXPECT_EQ(NULL, ::GetCapture());
    EXPECT_TRUE(DragProbe::Popups().empty());
}

TEST_F(ReportGroupArea, ARightClickOnAChipOpensTheMenuOfItsColumn)
{
    Group({1});
    CSize chip;
    area->CalcChipSize(chip, cols[1]);
    // The point (15, 12) is inside the only chip, which starts at (10, 8).
    area->SendMessage(WM_RBUTTONDOWN, 0, MAKELPARAM(15, 12));
    EXPECT_EQ(cols[1], grid.GetContextColumn());
    // SendMessage has returned although the menu is still open, so the test has to close it before
    // it sends the command.
    EXPECT_TRUE(CExtPopupMenuWnd::IsMenuTracking());
    CExtPopupMenuWnd::CancelMenuTracking();
    // The Group By Box command hides the area.
    grid.SendMessage(WM_COMMAND, 30456);
    EXPECT_FALSE(grid.IsGroupAreaVisible());
}

TEST_F(ReportGroupArea, AHeaderDraggedIntoTheAreaBecomesAGroupingLevel)
{
    Group({1});
    CExtContentExpandWnd marker, image;
    CExtGridHitTestInfo hit;
    // Left of the only chip's middle, in grid coordinates: level 0.
    CPoint pt(15, 12);
    // The grid expects its own coordinates, while 15, 12 was chosen in those of the area. The x is
    // left of the chip's middle at 35, which gives level 0.
    area->MapWindowPoints(&grid, &pt, 1);
    // With false the call just looks for a target: it returns the level and opens the marker but
    // leaves the sort order alone. With true, below, the drop is carried out.
    EXPECT_EQ(0, grid.QueryCustomDropTarget(false, -1, pt, cols[0], hit, marker, image));
    EXPECT_NE(nullptr, marker.GetSafeHwnd());
    EXPECT_EQ(0, grid.QueryCustomDropTarget(true, 0, pt, cols[0], hit, marker, image));
    // A goes in front of B and, being grouped, leaves the header.
    EXPECT_EQ((std::vector<CExtReportGridColumn*>{cols[0], cols[1]}), Groups());
    EXPECT_FALSE(cols[0]->IsActive());
    // The marker window was opened for this test's own object, so the test closes it.
    marker.DestroyExpandWnd();
    // Below the area nothing is a target; with the area hidden neither.
    EXPECT_EQ(-1, grid.QueryCustomDropTarget(false, -1, CPoint(300, 250), cols[2], hit, marker, image));
    grid.ShowGroupArea(false);
    // The same point was a valid target above; hiding the area is enough to make it none.
    EXPECT_EQ(-1, grid.QueryCustomDropTarget(false, -1, pt, cols[2], hit, marker, image));
}
} // namespace
