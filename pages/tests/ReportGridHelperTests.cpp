// The two report grid operations on a list window with grouped and
// ungrouped rows: what a selection yields and what clearing leaves.
#include <gtest/gtest.h>

#include "ExtGridCellText.h"
#include "ExtPPVW.h"
#include "ReportGridHelpers.h"
#include "SportDataMgr.h"
#include "TripExpense.h"
#include "TripExpenseGridListWnd.h"
#include "TripTestUtil.h"
#include "paint/PaintManager.h"

#include <vector>

namespace
{
// Runs GetSelectedItems, ClearReportGrid and CTripExpenseGridListWnd against real popup windows.
// The fixture builds a grid of three rows whose item data points into the fixture's own array, so
// a selection can be read back as plain numbers. SetUp installs a paint manager before the window
// is created, and TearDown destroys the window before taking the manager away; the expense test
// has no fixture and keeps the same order by hand.
class ReportGridHelpers : public testing::Test
{
protected:
    CExtPPVW<CExtReportGridWnd> grid;
    CExtReportGridColumn *name = NULL, *key = NULL;
    CTypedPtrArray<CPtrArray, CExtReportGridItem*> items;
    // The items keep the addresses of these elements as their LPARAM, so the array has to live as
    // long as the rows do.
    int data[3] = {10, 20, 30};

    void SetUp() override
    {
        g_PaintManagerHolder.InstallPaintManager(new CExtPaintManager);
        ASSERT_TRUE(grid.CreateEx(0, __EXT_SCROLLITEMWND_CLASS_NAME, _T(""), WS_POPUP | WS_VISIBLE, 0, 0, 400, 300,
                                  NULL, NULL));
        name = grid.RegisterColumn(L"Name", NULL, true, false);
        key = grid.RegisterColumn(L"Key", NULL, true, false);
        // The keys alternate A, B, A, so grouping by key has to move row 3 ahead of row 2 and the
        // order can be told from the order of registration.
        const wchar_t* rows[][2] = {{L"1", L"A"}, {L"2", L"B"}, {L"3", L"A"}};
        items.SetSize(3);
        ASSERT_TRUE(grid.RegisterItems(items, false, false));
        for (int i = 0; i < 3; i++)
        {
            items[i]->SetLParam((LPARAM)&data[i]);
            grid.GetItemCell(name, items[i], RUNTIME_CLASS(CExtGridCellString))->SetText(rows[i][0]);
            grid.GetItemCell(key, items[i], RUNTIME_CLASS(CExtGridCellString))->SetText(rows[i][1]);
        }
        ASSERT_TRUE(grid.RegroupItems(true));
    }
    void TearDown() override
    {
        grid.DestroyWindow();
        g_PaintManagerHolder.InstallPaintManager(NULL);
    }
    void SelectRows(LONG first, LONG last)
    {
        // The rectangle counts cells, not pixels, and both edges are included: SelectRows(1, 2)
        // takes two rows over the full width.
        grid.SelectRange(CRect(0, first, grid.CExtGridWnd::GetColumnCount() - 1, last), true, false, false);
    }
    std::vector<int> Selected()
    {
        CPtrList list;
        list.AddTail(&data[0]); // a stale entry: the call empties the list first
        INT n = GetSelectedItems(grid, list);
        std::vector<int> values;
        // Each entry is the address of an element of data, put there by SetLParam, hence the cast
        // to int*. GetNext moves pos on and leaves it NULL after the last entry.
        for (POSITION pos = list.GetHeadPosition(); pos;)
            values.push_back(*(int*)list.GetNext(pos));
        EXPECT_EQ(n, (INT)values.size());
        return values;
    }
};
} // namespace

TEST_F(ReportGridHelpers, TheSelectionYieldsItemDataInRowOrderWithoutGroupRows)
{
    EXPECT_EQ(std::vector<int>{}, Selected());
    SelectRows(1, 2);
    EXPECT_EQ((std::vector<int>{20, 30}), Selected());

    // Grouped by key: [A] 1 3 [B] 2; a selection across a group row skips it.
    CExtReportGridSortOrder order;
    order.Insert(key, -1, true);
    order.SetGroupCount(1);
    ASSERT_TRUE(grid.SetSortOrder(order, false));
    // Three data rows plus one group row for each of the keys A and B. Rows 0 and 3 are the group
    // rows, so the five selected rows yield only three values.
    ASSERT_EQ(5, grid.GetRowCount());
    SelectRows(0, 4);
    EXPECT_EQ((std::vector<int>{10, 30, 20}), Selected());
}

TEST_F(ReportGridHelpers, ClearingLeavesNoRowsColumnsSelectionOrFocus)
{
    // A hidden (grouping) column must go as well.
    CExtReportGridSortOrder order;
    order.Insert(key, -1, true);
    order.SetGroupCount(1);
    ASSERT_TRUE(grid.SetSortOrder(order, false));
    SelectRows(1, 2);
    // Gives the grid a focused cell first, so that the (-1, -1) checked below is the work of the
    // clearing.
    grid.SetFocusedCell(CPoint(0, 1), false, false, false, false);

    ClearReportGrid(grid);
    EXPECT_EQ(0, grid.GetRowCount());
    EXPECT_EQ(0, grid.GetColumnCount(true, true));
    EXPECT_EQ(0, grid.GetSelectionRegionCount());
    EXPECT_EQ(CPoint(-1, -1), grid.GetFocusedCell());
    // With no rows left the call still has to empty the list, or the stale entry put in by
    // Selected would come back.
    EXPECT_EQ(std::vector<int>{}, Selected());

    // The grid takes new columns and rows afterwards.
    EXPECT_NE(nullptr, grid.RegisterColumn(L"Name", NULL, true, false));
    CTypedPtrArray<CPtrArray, CExtReportGridItem*> more;
    more.SetSize(2);
    EXPECT_TRUE(grid.RegisterItems(more, true, true));
    EXPECT_EQ(2, grid.GetRowCount());
}

TEST(TripExpenseGrid, RowsShowTheDateCategoryCurrencyAndDescriptionOfEachExpense)
{
    TempFolder dir;
    ASSERT_EQ(0, CSportDataMgr::GetInstance()->SetWorkspace(dir.Path()));
    g_PaintManagerHolder.InstallPaintManager(new CExtPaintManager);
    CTripExpense* expense = CTripExpense::Create(1, 2023, 7, 4, L"Toll", L"Bridge", 3.5);
    ASSERT_NE(nullptr, expense);
    utList_C<CTripExpense> list;
    list.AddTail(expense);
    CTripExpenseGridListWnd grid(nullptr);
    ASSERT_TRUE(
        grid.CreateEx(0, __EXT_SCROLLITEMWND_CLASS_NAME, _T(""), WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, NULL, NULL));
    grid.FillExpenses(list);
    grid.FillExpenses(list); // a refill replaces the rows
    ASSERT_EQ(1, grid.GetRowCount());
    // The expected amount is formatted with the same user locale as the test runs under, so the
    // check holds under other regional settings; the date, in contrast, is expected in one fixed
    // form without leading zeros.
    wchar_t currency[100] = {};
    ::GetCurrencyFormatW(LOCALE_USER_DEFAULT, 0, L"3.50", NULL, currency, 100);
    const wchar_t* expected[] = {L"2023/7/4", L"Toll", currency, L"Bridge"};
    for (int c = 0; c < 4; ++c)
    {
        CString text;
        // Looks the column up by its position among the active ones, so the order of the columns
        // is checked along with the texts.
        grid.GetItemCell(grid.GetReportDataProvider()->GetActiveColumn(c), grid.GetItemAtRow(0))->GetText(text);
        EXPECT_EQ(CString(expected[c]), text) << c;
    }
    grid.SelectRange(CRect(0, 0, 3, 0), true, false, false);
    CPtrList selected;
    EXPECT_EQ(1, grid.GetSelectedItems(selected));
    // The item data is the expense object itself, so the pointers must be equal.
    EXPECT_EQ(expense, selected.GetHead());
    grid.DestroyWindow();
    g_PaintManagerHolder.InstallPaintManager(NULL);
    CSportDataMgr::GetInstance()->CloseWorkspace();
}
