// Table editing over grid columns.
#include "EditorTestUtil.h"

#include <random>

namespace
{

class TableFixture : public DomFixture
{
protected:
    // Looks the table up afresh on each call, so a test can load new markup or delete the table
    // and still see the document's current state; after a deletion the result is not Valid().
    H::cHtmlTable Table() { return H::cHtmlTable(First(L"TABLE")); }
    // Each row as its cells' column spans, e.g. "2 1 1|1 1 1 1".
    CString Spans()
    {
        CString s;
        H::cHtmlTable t = Table();
        for (int r = 0; r < t.GetRowCount(); ++r)
        {
            if (r)
                s += L"|";
            for (int c = 0; c < t.GetRow(r).GetCellCount(); ++c)
                s.AppendFormat(c ? L" %d" : L"%d", t.GetRow(r).GetCell(c).GetColSpan());
        }
        return s;
    }
};

// Three cells over four grid columns: "a" covers 0 and 1, "b" is at 2 and "c" at 3, so cell index
// and column differ from the second cell on.
const wchar_t kRow211[] = L"<table><tr><td colspan=2>a</td><td>b</td><td>c</td></tr></table>";

} // namespace

TEST_F(TableFixture, GridColumnsAndCellLookup)
{
    Load(kRow211);
    H::cHtmlTableRow row = Table().GetRow(0);
    EXPECT_EQ(Table().GetColumnCount(), 4);
    int columns[] = {0, 2, 3};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(row.GetCell(i).GetColumn(), columns[i]);
    // With spanning set, a column inside a cell finds the cell that covers it (column 1 gives
    // "a"), and one past the end gives the last cell (9 gives "c"). Without it, only a cell that
    // starts exactly at the column counts.
    struct Case
    {
        int column;
        bool spanning;
        const wchar_t* text; // null: empty cell
    } cases[] = {{0, false, L"a"}, {1, true, L"a"}, {1, false, nullptr},
                 {2, false, L"b"}, {9, true, L"c"}, {9, false, nullptr}};
    for (const auto& c : cases)
    {
        H::cHtmlTableCell cell = row.GetCellAtColumn(c.column, c.spanning);
        EXPECT_EQ(cell.Valid(), c.text != nullptr) << c.column;
        if (c.text)
        {
            EXPECT_EQ(cell.GetInnerText(), c.text) << c.column;
        }
    }
    // The leniency about columns does not extend to rows: this table has row 0 only.
    EXPECT_FALSE(Table().GetCellAt(5, 0, true).Valid());
}

TEST_F(TableFixture, ColumnInsertAndDeleteInOneRow)
{
    // Inserting inside a cell widens it (column 1 turns 2 1 1 into 3 1 1), while inserting on a
    // boundary adds a cell, column 4 being the position after the last one. Deleting column 1
    // narrows "a", deleting column 3 removes "c" whole, and column 7 is refused with the row
    // unchanged.
    struct Case
    {
        int column;
        bool insert;
        const wchar_t* spans;
        bool result;
    } cases[] = {
        {1, true, L"3 1 1", true},  {2, true, L"2 1 1 1", true}, {4, true, L"2 1 1 1", true},
        {1, false, L"1 1 1", true}, {3, false, L"2 1", true},    {7, false, L"2 1 1", false},
    };
    for (const auto& c : cases)
    {
        Load(kRow211);
        H::cHtmlTableRow row = Table().GetRow(0);
        bool ok = c.insert ? row.InsertColumn(c.column).Valid() : row.DeleteColumn(c.column);
        EXPECT_EQ(ok, c.result) << c.column;
        EXPECT_EQ(Spans(), c.spans) << c.column << (c.insert ? " insert" : " delete");
    }
    Load(kRow211);
    Table().GetRow(0).InsertColumn(2);
    // Column 2 is where "b" started, so the new cell has index 1, behind the one cell covering
    // columns 0 and 1.
    EXPECT_EQ(Table().GetRow(0).GetCell(1).GetInnerHtml(), L"<DIV>&nbsp;</DIV>");

    Load(L"<div><table><tr><td>only</td></tr></table></div>");
    EXPECT_TRUE(Table().DeleteColumn(0));
    EXPECT_FALSE(First(L"TABLE").Valid()); // the last column takes its table along
    Load(L"<div><table><tr><td>a</td></tr></table></div>");
    EXPECT_TRUE(Table().DeleteRow(0));
    // Deleting the last row removes the table as well, so the DIV around it ends up empty.
    EXPECT_EQ(First(L"DIV").GetInnerHtml(), L"");
}

TEST_F(TableFixture, MergeSplitAndCoveredColumns)
{
    Load(L"<table><tr><td><DIV>a</DIV></td><td><DIV>b</DIV></td></tr></table>");
    H::cHtmlTableCell left = Table().GetRow(0).GetCell(0);
    EXPECT_TRUE(left.MergeRight());
    EXPECT_EQ(Table().GetRow(0).GetCellCount(), 1);
    // The two DIV blocks become one, with a non-breaking space between the former contents.
    EXPECT_EQ(left.GetInnerHtml(), L"<DIV>a&nbsp;b</DIV>");
    EXPECT_EQ(left.GetColSpan(), 1); // column 1 no longer starts a cell
    EXPECT_FALSE(left.MergeRight());

    Load(L"<table><tr><td>a</td><td>b</td></tr><tr><td>c</td><td>d</td></tr></table>");
    // The split adds a grid column, so "c" in the other row widens to 2 and both rows stay three
    // columns wide.
    EXPECT_TRUE(Table().GetRow(0).GetCell(0).Split());
    EXPECT_EQ(Spans(), L"1 1 1|2 1");

    Load(L"<table><tr><td colspan=3>a</td></tr><tr><td>1</td><td>2</td><td>3</td></tr></table>");
    // A cell that already spans is divided within its own columns, 3 into 1 and 2, so the other
    // row needs no change.
    EXPECT_TRUE(Table().GetRow(0).GetCell(0).Split());
    EXPECT_EQ(Spans(), L"1 2|1 1 1");
    EXPECT_TRUE(ShownMessages().empty());

    Load(L"<table><tr><td colspan=2>a</td><td>b</td></tr><tr><td colspan=2>c</td><td>d</td></tr></table>");
    // Cells start only at columns 0 and 2 in both rows. Column 1 is thus covered everywhere and
    // goes, taking each 2 1 down to 1 1.
    Table().RemoveCoveredColumns();
    EXPECT_EQ(Spans(), L"1 1|1 1");
}

TEST_F(TableFixture, UnsupportedLayoutsAreReportedAndLeftAlone)
{
    struct Case
    {
        const wchar_t* html;
        const wchar_t* message;
    } cases[] = {
        {L"<table><tr><td rowspan=2>a</td><td colspan=2>b</td></tr><tr><td>c</td></tr></table>",
         L"Cells which span over multiple rows are NOT supported !"},
        {L"<table><tr><td colspan=2>a</td></tr><tr><td>b</td><td>c</td><td>d</td></tr></table>",
         L"All rows must contain the same amount of columns!"},
    };
    // One case has a cell over two rows, the other has rows of two and three columns. Both must
    // leave the markup identical and raise exactly one message.
    for (const auto& c : cases)
    {
        Load(c.html);
        ShownMessages().clear();
        CString before = Table().GetOuterHtml();
        Table().RemoveCoveredColumns();
        EXPECT_EQ(Table().GetOuterHtml(), before);
        ASSERT_EQ(ShownMessages().size(), 1u);
        EXPECT_EQ(ShownMessages()[0].text, c.message);
        EXPECT_EQ(ShownMessages()[0].caption, L"Error");
        EXPECT_EQ(ShownMessages()[0].flags, static_cast<UINT>(MB_OK | MB_ICONERROR));
    }
}

TEST_F(TableFixture, AttributesAndRules)
{
    Load(L"<table rules=ALL bordercolor=#abcdef><tr><td>a</td></tr></table><table rules=None></table>");
    H::cHtmlTable t = Table(), u(First(L"TABLE", 1));
    EXPECT_EQ(t.GetRules(), 0);
    EXPECT_EQ(u.GetRules(), 3);
    // This table sets neither padding, spacing nor border, so these three are the values reported
    // for absent attributes.
    EXPECT_EQ(t.GetCellPadding(), L"1");
    EXPECT_EQ(t.GetCellSpacing(), L"2");
    EXPECT_EQ(t.GetBorder(), L"0");
    EXPECT_EQ(t.GetBorderColor(), L"#ABCDEF");
    EXPECT_TRUE(t.SetRules(2));
    EXPECT_EQ(t.GetRules(), 2);
    // 4 is refused and the earlier value stays, as the attribute still reading "cols" shows.
    EXPECT_FALSE(t.SetRules(4));
    EXPECT_EQ(t.GetAttribute(L"rules"), L"cols");
    EXPECT_TRUE(t.SetBorder(L"3"));
    EXPECT_EQ(t.GetBorder(), L"3");
    // A wrapper around no element gives an empty padding, not the "1" of a table without the
    // attribute.
    H::cHtmlTable none;
    EXPECT_EQ(none.GetCellPadding(), L"");
    EXPECT_EQ(none.GetRules(), 0);
}

// Random edits must keep every row as wide as the table.
TEST_F(TableFixture, RandomEditsKeepEveryRowAsWideAsTheTable)
{
    // The fixed seed repeats the same draws on every run, so the round and step printed on failure
    // lead back to the same edit.
    std::mt19937 rng(20261213);
    for (int round = 0; round < 20; ++round)
    {
        Load(L"<div></div>");
        model.SelectCaret(First(L"DIV").GetInterface());
        ASSERT_TRUE(doc.InsertTable(3, 3));
        for (int step = 0; step < 40 && Table().Valid(); ++step)
        {
            H::cHtmlTable t = Table();
            int rows = t.GetRowCount(), width = t.GetColumnCount();
            int r = static_cast<int>(rng() % rows);
            H::cHtmlTableRow row = t.GetRow(r);
            H::cHtmlTableCell cell = row.GetCell(static_cast<int>(rng() % row.GetCellCount()));
            // Runs from 0 to width inclusive, since width is a position for inserting at the end;
            // the delete case maps it to 0 because no such column exists.
            int column = static_cast<int>(rng() % (width + 1));
            switch (rng() % 6)
            {
            case 0:
                t.InsertColumn(column);
                break;
            case 1:
                t.DeleteColumn(column < width ? column : 0);
                break;
            case 2:
                t.InsertRow(static_cast<int>(rng() % (rows + 1)), -1);
                break;
            case 3:
                t.DeleteRow(r);
                break;
            case 4:
                cell.MergeRight();
                break;
            default:
                cell.Split();
                break;
            }
            // Deleting the last row or column removes the table, which leaves no layout to check.
            if (!Table().Valid())
                break;
            int rowsAfter = 0, columnsAfter = 0;
            std::vector<int> matrix;
            ASSERT_TRUE(Table().GetLayout(rowsAfter, columnsAfter, matrix)) << round << " " << step;
        }
    }
    EXPECT_TRUE(ShownMessages().empty());
}
