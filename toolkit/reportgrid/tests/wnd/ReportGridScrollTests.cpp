// The report grid's own scroll bars, the pause of the tree layout while a
// column is resized, group rows under whole-column scrolling, and the
// theme's expand icons of styled group rows.
#include <gtest/gtest.h>

#include "ExtGridCellText.h"
#include "ExtPPVW.h"
#include "ReportGridTestUtil.h"
#include "paint/PaintManager.h"
#include "paint/tests/PaintTestHarness.h"

#include <vector>

namespace
{
// Checks how a report grid lays out, drives and updates its own scroll bar controls, and how group
// rows are painted. This subclass opens protected layout state to the tests and logs the pause
// counter whenever a width is applied. The fixture fills the grid with numbered rows whose key
// alternates between A and B, so grouping gives two groups. Tests then change extents, styles or
// rows and compare bar rectangles, scroll positions or painted pixels. The last tests create grids
// without the fixture, because they need control over the creation itself.
class CScrollListWnd : public CExtPPVW<CExtReportGridWnd>
{
public:
    CRect DataArea() const { return m_rcAreas[8]; }
    // The tree layout's pause counter seen by every width applied.
    std::vector<LONG> suspendAtApply;
    void ApplyExtent(bool column, LONG index, INT extent) override
    {
        suspendAtApply.push_back(m_nTreeLayoutSuspend);
        CExtPPVW<CExtReportGridWnd>::ApplyExtent(column, index, extent);
    }
    LONG TreeLayoutSuspend() const { return m_nTreeLayoutSuspend; }
};

class ReportGridScroll : public ReportGridFixture<CScrollListWnd>
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(MakeGrid(0, 0, 400, 300));
        // Pixel scrolling across, row scrolling down, grid lines: as the lists set it.
        grid.ModifyScrollItemStyle(0x0C000009, 0, false);
    }
    void Fill(int count)
    {
        // The array's size sets how many items are registered; the call below fills it with the
        // new items, which the tests then address by index.
        items.SetSize(count);
        ASSERT_TRUE(grid.RegisterItems(items, false, false));
        for (int i = 0; i < count; i++)
        {
            CString s;
            s.Format(L"%d", i);
            grid.GetItemCell(name, items[i], RUNTIME_CLASS(CExtGridCellString))->SetText(s);
            // Even rows get A and odd rows B: with six rows, A holds 0, 2 and 4 and B holds 1, 3
            // and 5.
            grid.GetItemCell(key, items[i], RUNTIME_CLASS(CExtGridCellString))->SetText(i % 2 ? L"B" : L"A");
        }
        // Runs after the texts are set, since grouping and sorting go by the cells' contents.
        ASSERT_TRUE(grid.RegroupItems(true));
    }
    // Id 1 is the vertical bar and 2 the horizontal one. The cast yields null for a control of
    // another class, so a non-null result also proves the type.
    CScrollBar* Bar(int id) { return DYNAMIC_DOWNCAST(CExtScrollBar, grid.GetDlgItem(id)); }
    // Converts to the grid's client coordinates, so the result can be compared with the client
    // rectangle and the data area.
    CRect BarRect(int id)
    {
        CRect rc;
        Bar(id)->GetWindowRect(&rc);
        grid.ScreenToClient(&rc);
        return rc;
    }
    LONG FirstVisibleRow()
    {
        LONG first = 0, last = 0, y = 0;
        grid.GetVisibleRowRange(first, last, y);
        return first;
    }
    // Makes key the single grouping level. Afterwards row 0 is a group row and not an item, and
    // key is no longer among the shown columns.
    void GroupByKey()
    {
        CExtReportGridSortOrder order;
        order.Insert(key, -1, true);
        order.SetGroupCount(1);
        ASSERT_TRUE(grid.SetSortOrder(order, false));
    }
};
} // namespace

TEST_F(ReportGridScroll, TheGridScrollsWithItsOwnBarsShownOnlyWhenNeeded)
{
    Fill(3);
    ASSERT_NE(nullptr, Bar(1));
    ASSERT_NE(nullptr, Bar(2));
    EXPECT_EQ(Bar(1), grid.GetScrollBarCtrl(SB_VERT));
    EXPECT_EQ(Bar(2), grid.GetScrollBarCtrl(SB_HORZ));
    // The low word holds the scroll bar's own style bits, while the WS_ bits sit above it.
    // Comparing the whole word also rules out extra bits.
    EXPECT_EQ((DWORD)(SBS_VERT | SBS_RIGHTALIGN), Bar(1)->GetStyle() & 0xFFFF);
    EXPECT_EQ((DWORD)(SBS_HORZ | SBS_BOTTOMALIGN), Bar(2)->GetStyle() & 0xFFFF);
    // Three rows fit: neither bar shows.
    EXPECT_FALSE(Bar(1)->IsWindowVisible());
    EXPECT_FALSE(Bar(2)->IsWindowVisible());

    ASSERT_TRUE(grid.UnregisterAllItems(false));
    Fill(80);
    CRect client;
    grid.GetClientRect(&client);
    EXPECT_EQ(0u, grid.GetStyle() & (WS_VSCROLL | WS_HSCROLL)) << "the window's own bars stay off";
    ASSERT_TRUE(Bar(1)->IsWindowVisible());
    EXPECT_TRUE(Bar(1)->IsWindowEnabled());
    EXPECT_FALSE(Bar(2)->IsWindowVisible());
    const CRect vert = BarRect(1);
    EXPECT_EQ(client.right, vert.right);
    EXPECT_EQ(client.top, vert.top);
    EXPECT_EQ(client.bottom, vert.bottom);
    EXPECT_GT(vert.Width(), 0);
    EXPECT_LE(grid.DataArea().right, vert.left) << "the rows end where the bar starts";
    SCROLLINFO si = {sizeof(si), SIF_ALL};
    ASSERT_TRUE(::GetScrollInfo(Bar(1)->m_hWnd, SB_CTL, &si));
    // The range counts rows from zero: 80 rows give 0 to 79.
    EXPECT_EQ(79, si.nMax);
    // The page is the number of rows that fit. It depends on the row height, so only loose bounds
    // are checked.
    EXPECT_GT((int)si.nPage, 5);
    EXPECT_LT((int)si.nPage, 80);

    // The bar drives the rows.
    grid.SendMessage(WM_VSCROLL, SB_PAGEDOWN, (LPARAM)Bar(1)->m_hWnd);
    // Scrolling down goes by whole rows, so one page from the top puts the position, and with it
    // the first visible row, at exactly the page size read above.
    EXPECT_EQ((int)si.nPage, ::GetScrollPos(Bar(1)->m_hWnd, SB_CTL));
    EXPECT_EQ((LONG)si.nPage, FirstVisibleRow());

    // Columns wider than the window bring the horizontal bar, which leaves the corner free.
    name->SetExtent(500, 0);
    // The 500 wide column no longer fits the 400 wide window; this call lays the bars out for the
    // new width.
    grid.UpdateScrollBars();
    ASSERT_TRUE(Bar(2)->IsWindowVisible());
    const CRect horz = BarRect(2);
    EXPECT_EQ(client.left, horz.left);
    EXPECT_EQ(client.bottom, horz.bottom);
    EXPECT_LE(horz.right, BarRect(1).left);
    EXPECT_LE(grid.DataArea().bottom, horz.top);

    // No rows, no vertical bar; the scroll position goes back to the top.
    ASSERT_TRUE(grid.UnregisterAllItems(true));
    EXPECT_FALSE(Bar(1)->IsWindowVisible());
    // The page-down above had moved the view, so a zero here shows that the position was really
    // reset.
    EXPECT_EQ(0, FirstVisibleRow());
}

TEST_F(ReportGridScroll, PreviewLinesKeepTheFocusedRowInView)
{
    Fill(12);
    CExtGridCellString prototype;
    for (int i = 0; i < 12; i++)
        items[i]->GetPreviewCell(&prototype)->SetText(L"Preview");
    grid.SetFocusedItem(items[11]);
    // Without grouping the twelfth item is row 11. The number stays valid below because previews
    // make rows taller but add none.
    const LONG row = grid.GetFocusedCell().y;
    LONG first = 0, last = 0, y = 0;
    grid.GetVisibleRowRange(first, last, y);
    ASSERT_EQ(0, first);
    // Guards the setup: all twelve rows have to fit before the previews, or the scrolling checked
    // below would prove nothing.
    ASSERT_LE(row, last);
    // Every row doubles: the focused one would fall below the view.
    grid.EnablePreview(true);
    grid.GetVisibleRowRange(first, last, y);
    EXPECT_LT(0, first);
    EXPECT_LE(row, last);
    CRect cell;
    ASSERT_TRUE(grid.CalcCellRect(0, row, 0, 0, &cell));
    // The visible range may count a row that is cut off at the bottom, so the cell's rectangle has
    // to end inside the data area too.
    EXPECT_LE(cell.bottom, grid.DataArea().bottom);
}

TEST_F(ReportGridScroll, ResizingAColumnPausesTheTreeLayoutUntilTheDragEnds)
{
    Fill(3);
    for (bool live : {false, true})
    {
        SCOPED_TRACE(live);
        // The second argument clears the flag and the first sets it again for the live pass, so
        // neither pass depends on the state left by the other.
        grid.ModifyScrollItemStyle(live ? CExtGridBaseWnd::GRID_LIVE_COLUMN_RESIZE : 0,
                                   CExtGridBaseWnd::GRID_LIVE_COLUMN_RESIZE, false);
        // Each pass starts from 100 again, because the drag of the first one leaves the column at
        // 450.
        name->SetExtent(100, 0);
        grid.UpdateScrollBars();
        ASSERT_FALSE(Bar(2)->IsWindowVisible());
        CRect header;
        ASSERT_TRUE(grid.CalcCellRect(0, 0, 0, -1, NULL, &header));
        // One pixel inside the right edge of the first header cell, where a press starts the
        // resize.
        const CPoint press(header.right - 1, header.CenterPoint().y);
        auto mouse = [&](UINT message, CPoint p)
        { grid.SendMessage(message, message == WM_LBUTTONUP ? 0 : MK_LBUTTON, MAKELPARAM(p.x, p.y)); };
        // Drops widths applied while setting up: those lie outside the drag and would break the
        // check that the counter was above zero.
        grid.suspendAtApply.clear();
        mouse(WM_LBUTTONDOWN, press);
        ASSERT_TRUE(grid.IsTracking());
        // The stop at 150 gives the live pass a width to apply before the final one at 350.
        mouse(WM_MOUSEMOVE, press + CPoint(150, 0));
        mouse(WM_MOUSEMOVE, press + CPoint(350, 0));
        mouse(WM_LBUTTONUP, press + CPoint(350, 0));
        EXPECT_FALSE(grid.IsTracking());
        // Every width is applied inside the pause; afterwards the layout runs again.
        ASSERT_FALSE(grid.suspendAtApply.empty());
        for (LONG n : grid.suspendAtApply)
            EXPECT_GT(n, 0);
        // Back at exactly zero: each pause taken during the drag was released again. A leftover
        // count would keep the tree layout stopped.
        EXPECT_EQ(0, grid.TreeLayoutSuspend());
        INT width = 0;
        EXPECT_TRUE(name->GetExtent(width, 0));
        // The width grows by the distance from the press point, so pressing one pixel inside the
        // edge does not matter: 100 + 350 = 450, more than the 400 wide window.
        EXPECT_EQ(100 + 350, width);
        // The columns now outgrow the window: the bars were laid out at the end.
        EXPECT_TRUE(Bar(2)->IsWindowVisible());
    }
}

TEST_F(ReportGridScroll, UnderWholeColumnScrollingAGroupRowIsOneCellFromTheDataAreasLeft)
{
    // The grouping column leaves the header: a third one makes two shown.
    CExtReportGridColumn* note = grid.RegisterColumn(L"Note", L"Trip", true, false);
    ASSERT_NE(nullptr, note);
    Fill(6);
    GroupByKey();
    grid.ModifyScrollItemStyle(CExtScrollItemWnd::SCROLL_TYPE_ITEM, CExtScrollItemWnd::SISTYLE_HORZ_TYPE_MASK, false);
    ASSERT_EQ(CExtScrollItemWnd::SCROLL_TYPE_ITEM, grid.GetHorzScrollType());
    // Two shown columns of 300 make 600, wider than the 400 wide window, so there is something to
    // scroll across.
    name->SetExtent(300, 0);
    note->SetExtent(300, 0);
    grid.UpdateScrollBars();
    ASSERT_TRUE(Bar(2)->IsWindowVisible());
    // One column further: the group row still starts at the data area's left.
    grid.SendMessage(WM_HSCROLL, SB_LINEDOWN, (LPARAM)Bar(2)->m_hWnd);
    LONG first = 0, last = 0, x = 0;
    grid.GetVisibleColumnRange(first, last, x);
    ASSERT_EQ(1, first);
    CRect group;
    // Only the top and bottom of this rectangle are used; across, the group row is measured
    // against the data area.
    ASSERT_TRUE(grid.CalcCellRect(1, 0, 0, 0, &group));
    const CRect data = grid.DataArea();
    // As large as the window, so client coordinates serve directly as pixel coordinates.
    PaintDib dib(400, 300);
    grid.PaintBackground(dib.dc(), false);
    grid.PaintForeground(dib.dc(), false);
    const COLORREF band = grid.GetGroupBandColor();
    // Samples the row's lowest line every 20 pixels across the data area. A row that began at a
    // scrolled column would miss the band at some of these points.
    for (LONG px = data.left + 2; px < data.right - 2; px += 20)
        EXPECT_EQ(band, dib.Px(px, group.bottom - 1)) << px;
    // Glyph and caption right of the data area's left edge, within the first indent.
    const COLORREF paper = g_PaintManagerHolder.GetPaintManager()->GetColor(COLOR_WINDOW);
    const LONG indent = grid.GetTreeDataProvider()->GetDefaultIndent();
    // The rectangle stops two pixels above the row's bottom so that the band is not counted as
    // part of the glyph or caption.
    EXPECT_GT(Differing(dib, CRect(data.left, group.top + 12, data.left + indent, group.bottom - 2), paper), 10);
    EXPECT_GT(Differing(dib, CRect(data.left + indent, group.top + 12, data.right, group.bottom - 2), paper), 20);
}

TEST_F(ReportGridScroll, StyledGroupRowsDrawTheThemesExpandIcons)
{
    Fill(2);
    GroupByKey();
    CExtReportGridItem* group = grid.GetItemAtRow(0);
    // Makes sure that row 0 is a group row, since the expand button is painted for such a row.
    ASSERT_TRUE(group && group->GetChildCount() > 0);
    CExtPaintManager* pm = g_PaintManagerHolder.GetPaintManager();
    for (bool expanded : {true, false})
    {
        SCOPED_TRACE(expanded);
        // Both bitmaps start with the same unusual colour, so pixels that the icon leaves
        // unpainted match, and a stray fill on one side shows up.
        PaintDib drawn(20, 20, RGB(1, 2, 3)), expected(20, 20, RGB(1, 2, 3));
        grid.PaintExpandButton(drawn.dc(), group, expanded, CRect(0, 0, 20, 20));
        CExtCmdIcon icon;
        pm->LoadTreeExpandGlyphBitmap(icon, expanded, true);
        ASSERT_EQ(CSize(11, 11), icon.GetSize());
        // An 11 pixel icon in a 20 pixel square leaves 9, so centring it puts it at 4, rounded
        // down.
        icon.Paint(pm, expected.dc().GetSafeHdc(), 4, 4, 11, 11);
        for (LONG y = 0; y < 20; y++)
            for (LONG x = 0; x < 20; x++)
                ASSERT_EQ(expected.Px(x, y), drawn.Px(x, y)) << x << "," << y;
    }
}

namespace
{
// Refuses every scroll-bar window made on this thread while it lives.
struct ScrollBarRefuser
{
    static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam)
    {
        wchar_t cls[32] = {};
        // At HCBT_CREATEWND the window handle in wParam already exists, so its class can be read.
        // A nonzero return makes the system destroy the window, and the creating call gets NULL.
        if (code == HCBT_CREATEWND && ::GetClassNameW((HWND)wParam, cls, 32) && _wcsicmp(cls, L"ScrollBar") == 0)
            return 1;
        // Other windows and other hook codes pass through, so the grid's own window can still be
        // made.
        return ::CallNextHookEx(NULL, code, wParam, lParam);
    }
    // The hook is set as the object is constructed and covers this thread only; the destructor
    // removes it.
    HHOOK hook = ::SetWindowsHookEx(WH_CBT, Hook, NULL, ::GetCurrentThreadId());
    ~ScrollBarRefuser() { ::UnhookWindowsHookEx(hook); }
};
} // namespace

TEST(ReportGridCreation, AGridWhoseBarsCannotBeMadeIsNotCreated)
{
    // These tests do not use the fixture, so they install the paint manager themselves and remove
    // it at the end.
    g_PaintManagerHolder.InstallPaintManager(new CExtPaintManager);
    {
        CScrollListWnd grid;
        // Declared after the grid and therefore destroyed first: the refusal ends with this block,
        // before the second grid is created.
        ScrollBarRefuser refuse;
        EXPECT_FALSE(grid.CreateEx(0, __EXT_SCROLLITEMWND_CLASS_NAME, _T(""), WS_POPUP, 0, 0, 400, 300, NULL, NULL));
        // One missing bar undoes the whole creation: no half-built window stays attached to the
        // object.
        EXPECT_EQ(NULL, grid.GetSafeHwnd());
    }
    // Without the refusal the same grid comes up with both bars.
    CScrollListWnd grid;
    ASSERT_TRUE(grid.CreateEx(0, __EXT_SCROLLITEMWND_CLASS_NAME, _T(""), WS_POPUP, 0, 0, 400, 300, NULL, NULL));
    EXPECT_NE(nullptr, grid.GetScrollBarCtrl(SB_VERT));
    EXPECT_NE(nullptr, grid.GetScrollBarCtrl(SB_HORZ));
    grid.DestroyWindow();
    // The window is destroyed before the paint manager is removed, so it cannot ask for one that
    // is gone.
    g_PaintManagerHolder.InstallPaintManager(NULL);
}

TEST(ReportGridCreation, AListFilledWhileHiddenShowsItsBarInPlace)
{
    g_PaintManagerHolder.InstallPaintManager(new CExtPaintManager);
    CWnd page;
    // Created without WS_VISIBLE, so the grid below is filled while its parent is hidden.
    ASSERT_TRUE(page.CreateEx(0, AfxRegisterWndClass(0), _T("page"), WS_POPUP, 0, 0, 400, 300, NULL, NULL));
    CScrollListWnd grid;
    ASSERT_TRUE(grid.Create(&page, CRect(0, 0, 400, 300), 100));
    // The same scroll and grid line settings that the fixture applies.
    grid.ModifyScrollItemStyle(0x0C000009, 0, false);
    CExtReportGridColumn* name = grid.RegisterColumn(L"Name", L"Trip", true, false);
    CTypedPtrArray<CPtrArray, CExtReportGridItem*> items;
    items.SetSize(80);
    ASSERT_TRUE(grid.RegisterItems(items, false, false));
    for (int i = 0; i < 80; i++)
        grid.GetItemCell(name, items[i], RUNTIME_CLASS(CExtGridCellString))->SetText(L"x");
    ASSERT_TRUE(grid.RegroupItems(true));
    // Shows the page without activating it. No size change and no explicit bar update follows, so
    // the bar must already be laid out or be placed by the showing itself.
    page.ShowWindow(SW_SHOWNA);
    CScrollBar* bar = grid.GetScrollBarCtrl(SB_VERT);
    ASSERT_NE(nullptr, bar);
    // IsWindowVisible also requires visible parents, so this can hold only after the page is
    // shown.
    EXPECT_TRUE(bar->IsWindowVisible());
    CRect rc, client;
    bar->GetWindowRect(&rc);
    grid.ScreenToClient(&rc);
    grid.GetClientRect(&client);
    EXPECT_EQ(client.right, rc.right);
    EXPECT_EQ(client.bottom, rc.bottom);
    EXPECT_GT(rc.Width(), 0);
    // The rows must have given up the bar's width too, or the bar would cover their right end.
    EXPECT_LE(grid.DataArea().right, rc.left);
    // Child first, then the page, and the paint manager last, when no window is left to use it.
    grid.DestroyWindow();
    page.DestroyWindow();
    g_PaintManagerHolder.InstallPaintManager(NULL);
}
