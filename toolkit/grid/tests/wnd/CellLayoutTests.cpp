// Cells dividing their rectangle into buttons, check box, sort and focus
// arrows and text; hit testing the parts through the grid; and a data-bound
// grid painting its header text and sort arrow.
#include <gtest/gtest.h>

#include "ExtGridCellText.h"
#include "ExtGridWnd.h"
#include "GridWndTestUtil.h"
#include "paint/tests/PaintTestHarness.h"

namespace
{
// Checks where a cell puts its parts, first by calling CalcLayout directly and then through hit
// testing and painted pixels. The enumerators index the rectangle array that CalcLayout fills, so
// their order is part of the contract and the arrays need ten elements. The tests use the grid
// window of the fixture and change its styles bit by bit, clearing the bits of the previous case
// first. Painting goes into an off-screen bitmap, where pixels are compared with the colours of
// the current paint manager.
enum
{
    REST,
    TEXT,
    FOCUS_ARROW,
    ICON,
    CHECK,
    SORT_ARROW,
    BUTTON_UP,
    BUTTON_DOWN,
    BUTTON_DROPDOWN,
    BUTTON_ELLIPSIS,
};

class CTestGridWnd : public CExtGridWnd
{
public:
    // The window goes while the object is still a CTestGridWnd; once this body has finished,
    // virtual calls no longer reach this class.
    ~CTestGridWnd() override
    {
        if (GetSafeHwnd() != NULL)
            DestroyWindow();
    }
};

class CellLayout : public ThemedGridTest<CTestGridWnd>
{
protected:
    // Asks the installed paint manager at the time of the call, so the expected colours follow the
    // theme.
    static COLORREF Theme(int index) { return g_PaintManagerHolder.GetPaintManager()->GetColor(index); }
};

TEST_F(CellLayout, PartsTakeTheirRoomInOrder)
{
    // Buttons are as wide as a system scroll bar, which differs between machines, so the expected
    // rectangles are computed. With w = 17 the ellipsis covers 83 to 100, a drop-down beside it 66
    // to 83, and the text ends 2 pixels earlier at 64.
    const LONG w = ::GetSystemMetrics(SM_CXVSCROLL);
    struct Case
    {
        const char* name;
        DWORD style;
        const wchar_t* text;
        // -1 in columnType puts the cell in a left header column, -1 in rowType in a top header
        // row; 0 and 0 is a data cell.
        INT columnType, rowType;
        LONG width;
        int part;
        // In a cell 20 high the 16 by 13 check box starts at (20 - 13) / 2 = 3, and the 14 pixel
        // sort arrow also at 3. The focus arrow takes 12 pixels, on the right in a left column and
        // on the left in a top row.
        CRect expected;
        // Text keeps a 2 pixel gap to its neighbours: a check box ending at 18 makes it start at
        // 20. It is empty once the buttons have used up the cell.
        CRect text_;
    } cases[] = {
        {"ellipsis", __EGCS_BUTTON_ELLIPSIS, L"a", 0, 0, 100, BUTTON_ELLIPSIS, CRect(100 - w, 0, 100, 20),
         CRect(2, 0, 100 - w - 2, 20)},
        {"drop-down left of ellipsis", __EGCS_BUTTON_ELLIPSIS | __EGCS_BUTTON_DROPDOWN, L"a", 0, 0, 100,
         BUTTON_DROPDOWN, CRect(100 - 2 * w, 0, 100 - w, 20), CRect(2, 0, 100 - 2 * w - 2, 20)},
        {"up half", __EGCS_BUTTON_UPDOWN, L"a", 0, 0, 100, BUTTON_UP, CRect(100 - w, 0, 100, 10),
         CRect(2, 0, 100 - w - 2, 20)},
        {"buttons wider than the cell leave nothing", __EGCS_BUTTON_ELLIPSIS | __EGCS_BUTTON_DROPDOWN, L"a", 0, 0, 20,
         BUTTON_ELLIPSIS, CRect(std::max(-1L, 20 - w), 0, 20, 20), CRect()},
        {"check box without icon", __EGCS_CHK_CHECK, L"a", 0, 0, 100, CHECK, CRect(2, 3, 18, 16), CRect(20, 0, 98, 20)},
        {"check box centred without text", __EGCS_CHK_CHECK | 0x300, L"", 0, 0, 100, CHECK, CRect(43, 3, 59, 16),
         CRect(4, 0, 98, 20)},
        {"check box left with text", __EGCS_CHK_CHECK | 0x300, L"a", 0, 0, 100, CHECK, CRect(2, 3, 18, 16),
         CRect(20, 0, 98, 20)},
        {"check box at the bottom right", __EGCS_CHK_CHECK | 0x200 | 0x2000, L"a", 0, 0, 100, CHECK,
         CRect(84, 7, 100, 20), CRect(4, 0, 82, 20)},
        {"sort arrow of a header", __EGCS_SORT_ARROW, L"a", 0, -1, 100, SORT_ARROW, CRect(86, 3, 100, 17),
         CRect(2, 0, 84, 20)},
        {"focus arrow room in a left column", __EGCS_HDR_FOCUS_ARROW_RESERVE_SPACE, L"a", -1, 0, 100, FOCUS_ARROW,
         CRect(88, 0, 100, 20), CRect(2, 0, 86, 20)},
        {"focus arrow room in a top row", __EGCS_HDR_FOCUS_ARROW_RESERVE_SPACE, L"a", 0, -1, 100, FOCUS_ARROW,
         CRect(0, 0, 12, 20), CRect(14, 0, 98, 20)},
    };
    CClientDC dc(&grid);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CExtGridCellString cell;
        cell.ModifyStyle(c.style);
        cell.SetText(c.text);
        CRect rects[10];
        // Header cells are laid out with 0x100 and data cells with 0x200, following the types in
        // the row.
        DWORD area = c.columnType != 0 || c.rowType != 0 ? 0x100 : 0x200;
        CRect rc(0, 0, c.width, 20);
        cell.CalcLayout(grid, dc, 0, 0, c.columnType, c.rowType, rc, rc, rects, area);
        EXPECT_EQ(c.expected, rects[c.part]);
        EXPECT_EQ(c.text_, rects[TEXT]);
    }
}

TEST_F(CellLayout, OutputWithoutFocusArrowsGivesTheirRoomToTheText)
{
    CExtGridCellString cell;
    cell.ModifyStyle(__EGCS_HDR_FOCUS_ARROW_RESERVE_SPACE);
    cell.SetText(L"a");
    CClientDC dc(&grid);
    CRect rc(0, 0, 100, 20), rects[10];
    // With these output flags the 12 pixels kept for the arrow are given back, so the text runs
    // from 2 to 98 instead of from 14.
    cell.CalcLayout(grid, dc, 0, 0, 0, -1, rc, rc, rects, 0x100, 0x8000 | 0x400);
    EXPECT_TRUE(rects[FOCUS_ARROW].IsRectEmpty());
    EXPECT_EQ(CRect(2, 0, 98, 20), rects[TEXT]);
}

// Without the "always" bit a button shows only where its condition holds:
// focus by position, hover and selection by the painting pass's flags.
TEST_F(CellLayout, ButtonsShowWhereTheirGridConditionHolds)
{
    const INT w = ::GetSystemMetrics(SM_CXVSCROLL);
    // The focus at column 1, row 1 gives the table its meaning: (1,2) shares the column, (2,1)
    // shares the row and (2,2) shares neither.
    grid.SetFocusedCell(CPoint(1, 1), false, false, true, false);
    const struct
    {
        // 0x80 shows the button anywhere. 0x100 wants the focused cell, 0x200 its row and 0x400
        // its column, while bits such as 0x2000 look at the highlight value.
        DWORD bits;
        LONG column, row;
        // Flags a painting pass would supply. The rows for 0x800 show that it needs 1 and 2
        // together: 3 shows the button, 1 alone does not.
        DWORD highlight;
        bool shown;
    } cases[] = {
        {0x80, 2, 2, 0, true},     {0, 1, 1, 0, false},     {0x100, 1, 1, 0, true},   {0x100, 1, 2, 0, false},
        {0x400, 1, 2, 0, true},    {0x400, 2, 1, 0, false}, {0x200, 2, 1, 0, true},   {0x200, 1, 2, 0, false},
        {0x800, 2, 2, 3, true},    {0x800, 2, 2, 1, false}, {0x2000, 2, 2, 1, true},  {0x2000, 2, 2, 2, false},
        {0x1000, 2, 2, 2, true},   {0x4000, 1, 1, 0, true}, {0x4000, 2, 2, 0, false}, {0x10000, 2, 2, 4, true},
        {0x10000, 2, 2, 8, false}, {0x8000, 2, 2, 8, true},
    };
    CExtGridCellString cell;
    cell.ModifyStyle(__EGCS_BUTTON_DROPDOWN);
    for (const auto& c : cases)
    {
        // The mask spans 0x80 to 0x10000, so the previous case's conditions are removed before the
        // new bit is set.
        grid.ModifyGridStyle(c.bits, 0x1FF80, false);
        EXPECT_EQ(c.shown ? w : 0, cell.GetButtonWidth(grid, 1, c.column, c.row, 0, 0, 0x200, c.highlight))
            << std::hex << c.bits << " " << c.column << "," << c.row << " hl " << c.highlight;
        // Only the button types the cell has.
        EXPECT_EQ(0, cell.GetButtonWidth(grid, 0, c.column, c.row, 0, 0, 0x200, c.highlight));
    }
    // Painting passes the flags on to the layout.
    grid.ModifyGridStyle(0x2000, 0x1FF80, false);
    CClientDC dc(&grid);
    CRect rects[10], rc(0, 0, 100, 20);
    // Same cell and grid style twice, differing only in the last argument: 1 satisfies the 0x2000
    // condition, 0 does not, and the button's rectangle becomes empty.
    cell.CalcLayout(grid, dc, 2, 2, 0, 0, rc, rc, rects, 0x200, 1);
    EXPECT_EQ(CRect(100 - w, 0, 100, 20), rects[BUTTON_DROPDOWN]);
    cell.CalcLayout(grid, dc, 2, 2, 0, 0, rc, rc, rects, 0x200, 0);
    EXPECT_TRUE(rects[BUTTON_DROPDOWN].IsRectEmpty());
}

TEST_F(CellLayout, HitTestingNamesThePartUnderThePoint)
{
    CExtGridCell* cell = grid.GetCell(1, 1, 0, 0, RUNTIME_CLASS(CExtGridCellString));
    ASSERT_NE(nullptr, cell);
    cell->SetText(L"trip");
    cell->ModifyStyle(__EGCS_BUTTON_ELLIPSIS | __EGCS_CHK_CHECK);
    CRect rc;
    // The points below are taken from the real cell rectangle, so the test does not depend on
    // header sizes.
    ASSERT_TRUE(grid.CalcCellRect(1, 1, 0, 0, NULL, &rc));
    struct Case
    {
        CPoint p;
        DWORD part;
        // 0 is the ellipsis, the same number that GetButtonWidth takes; -1 means that no button
        // was hit.
        INT button;
    } cases[] = {
        {CPoint(rc.right - 3, rc.top + 8), CExtGridHitTestInfo::PART_BUTTON, 0},
        {CPoint(rc.left + 8, rc.top + 8), 0x400, -1},
        {CPoint(rc.left + 25, rc.top + 8), 0x2000, -1},
    };
    for (const Case& c : cases)
    {
        CExtGridHitTestInfo hit(c.p);
        grid.HitTest(hit, false, false);
        // The mask keeps the bits that name a part and drops those that name the area of the grid.
        EXPECT_EQ(c.part, hit.m_dwAreaFlags & 0x1FC00) << c.p.x;
        EXPECT_EQ(c.button, hit.m_nButtonType);
        EXPECT_TRUE(hit.m_rcPart.PtInRect(c.p));
    }
}

TEST_F(CellLayout, AGridPaintsHeaderTextAndSortArrow)
{
    for (LONG c = 0; c < 3; ++c)
        grid.GetCell(c, 0, 0, -1, RUNTIME_CLASS(CExtGridCellString))->SetText(L"Km");
    // Sorting by column 1 while column 0 stays unsorted gives one header with an arrow and one
    // without to compare.
    CExtGridDataSortOrder order;
    order.Add(1, true);
    ASSERT_TRUE(grid.SetSortOrder(order, false));
    PaintDib dib(400, 200);
    // Background first, since it would cover the text and arrow if it were painted afterwards.
    grid.PaintBackground(dib.dc(), false);
    grid.PaintForeground(dib.dc(), false);
    CRect header0, header1;
    ASSERT_TRUE(grid.CalcCellRect(0, 0, 0, -1, NULL, &header0));
    ASSERT_TRUE(grid.CalcCellRect(1, 0, 0, -1, NULL, &header1));
    COLORREF face = Theme(COLOR_BTNFACE);
    // The 2 pixel inset keeps the header's edges out of the count, so what differs from the face
    // colour is the text.
    CRect textArea(header0.left + 2, header0.top + 2, header0.left + 30, header0.bottom - 2);
    EXPECT_GT(ChangedPixelsIn(dib, textArea, face), 0);
    // only the sorted column's header shows an arrow in its right part
    CRect arrow0(header0.right - 14, header0.top + 2, header0.right - 1, header0.bottom - 2);
    // Covers the 14 pixels where the sort arrow is laid out, less the edge. The header text must
    // stay short: a long one would reach this area in column 0 and break the zero count.
    CRect arrow1(header1.right - 14, header1.top + 2, header1.right - 1, header1.bottom - 2);
    EXPECT_EQ(0, ChangedPixelsIn(dib, arrow0, face));
    EXPECT_GT(ChangedPixelsIn(dib, arrow1, face), 0);
}
TEST_F(CellLayout, LinesContinueIntoTheEmptySpaceBelowTheRows)
{
    CRect last;
    ASSERT_TRUE(grid.CalcCellRect(0, 2, 0, 0, &last));
    COLORREF line = Theme(COLOR_BTNFACE), paper = Theme(COLOR_WINDOW);
    // Height of the imagined rows below the data. If the last row ends at 60 and the height is 20,
    // the first continued line is expected at 60 + 20 - 1 = 79.
    LONG step = grid.GetDefaultRowHeight();
    struct Case
    {
        DWORD bits;
        bool columnLine, rowLine;
    } cases[] = {{0, false, false}, {0x2000000, true, false}, {0x1000000, false, true}};
    for (const Case& c : cases)
    {
        // Clears the whole group of line bits before setting one, so no case inherits the line of
        // the one before.
        grid.ModifyGridStyleEx(c.bits, 0x3F000000, false);
        // A new bitmap per case, because lines painted earlier would still be there.
        PaintDib dib(400, 200);
        grid.PaintBackground(dib.dc(), false);
        grid.PaintForeground(dib.dc(), false);
        // below the last row: column 0's right edge, and the first continued row line
        EXPECT_EQ(c.columnLine ? line : paper, dib.Px(last.right - 1, last.bottom + 5)) << std::hex << c.bits;
        EXPECT_EQ(c.rowLine ? line : paper, dib.Px(last.left + 10, last.bottom + step - 1)) << std::hex << c.bits;
    }
}
} // namespace
