// The mapped provider: hiding series, the four mapping directions, range
// assignment across hidden series, insertion and removal while mapped,
// automatic release and sorting with hidden rows.
#include <gtest/gtest.h>

#include "ExtGridCellText.h"
#include "ExtMDP.h"
#include "GridTestUtil.h"

#include <string>
#include <vector>

namespace
{
typedef CExtMDP<> Mapped;

// What the grid sees, row by row.
std::string Visible(Mapped& p)
{
    // Missing cells read as "--", as wide as a lettered text such as a0, so each column takes two
    // characters. The texts are plain ASCII, so narrowing them loses nothing.
    return std::string(CStringA(StoredTable(p, L"--").c_str()));
}

// Both maps of an axis hold their invariants.
void CheckInvariants(Mapped& p, bool bColumns)
{
    ULONG nVisible = bColumns ? p.GetStoredColumnCount() : p.GetStoredRowCount();
    // Starting at -1 makes the first stored index at least 0. From there each must exceed the one
    // before, so hidden series leave gaps but never change the order.
    LONG nPrev = -1;
    for (ULONG v = 0; v < nVisible; v++)
    {
        LONG s = bColumns ? p.ColumnVisibleToStored((LONG)v) : p.RowVisibleToStored((LONG)v);
        EXPECT_GT(s, nPrev);
        nPrev = s;
        EXPECT_EQ((LONG)v, bColumns ? p.ColumnStoredToVisible(s) : p.RowStoredToVisible(s));
    }
}
} // namespace

TEST(MappedProvider, MappingOffIsTheIdentityAndTheMemoryProviderIsTrivial)
{
    Mapped p;
    EXPECT_EQ(CExtMDP<>::AutoReleaseColumns | CExtMDP<>::AutoReleaseRows, p.GetMappingFlags());
    EXPECT_FALSE(p.IsColumnMappingEnabled());
    // The provider has no columns or rows yet: with mapping off an index passes through unchecked,
    // even 77.
    for (LONG n : {0, 3, 77})
    {
        EXPECT_EQ(n, p.ColumnVisibleToStored(n));
        EXPECT_EQ(n, p.RowStoredToVisible(n));
    }
    CExtGridDataProviderMemory m;
    // The memory provider has no mapping of its own: it answers 0 for any such query here and
    // refuses to hide or to switch mapping on.
    EXPECT_EQ(0, m.ColumnVisibleToStored(5));
    EXPECT_FALSE(m.HideMappedRows(0, 1));
    EXPECT_FALSE(m.EnableColumnMapping(true));
}

TEST(MappedProvider, HidingAColumnMapsAllFourDirections)
{
    Mapped p;
    FillLettered(p, 5, 2);
    // Columns 4 and 5 would be needed, but the last is 4, so the request is refused as a whole.
    EXPECT_FALSE(p.HideMappedColumns(4, 2));
    EXPECT_TRUE(p.HideMappedColumns(1, 0));
    EXPECT_FALSE(p.IsColumnMappingEnabled()) << "a zero count switches nothing on";
    // Hides c, which leaves a b d e as visible 0 to 3 over stored 0, 1, 3 and 4.
    ASSERT_TRUE(p.HideMappedColumns(2, 1));
    EXPECT_TRUE(p.IsColumnMappingEnabled());
    EXPECT_EQ(4u, p.GetStoredColumnCount());
    EXPECT_EQ(3, p.ColumnVisibleToStored(2));
    EXPECT_LT(p.ColumnStoredToVisible(2), 0);
    EXPECT_EQ(2, p.ColumnStoredToVisible(3));
    EXPECT_EQ(5, p.ColumnVisibleToStored(4)) << "the count maps after the last stored";
    // One past the last visible column is still a valid place to insert; anything beyond it maps
    // to -1. The same holds for stored indexes below.
    EXPECT_EQ(-1, p.ColumnVisibleToStored(5));
    EXPECT_EQ(4, p.ColumnStoredToVisible(5));
    EXPECT_EQ(-1, p.ColumnStoredToVisible(6));
    EXPECT_EQ("a0b0d0e0|a1b1d1e1|", Visible(p));
    CheckInvariants(p, true);
    // Visible 3 is e, stored 4, because positions are counted among the columns still shown.
    ASSERT_TRUE(p.HideMappedColumns(3, 1));
    EXPECT_EQ(4, p.ColumnVisibleToStored(3)) << "the insertion point is the hidden e";
    EXPECT_EQ(nullptr, p.GetStoredCell(3, 0)) << "but no cell is read through it";
    // Switching off forgets both hidden columns, so hiding c again returns to a b d e for the row
    // checks.
    p.EnableColumnMapping(false);
    p.HideMappedColumns(2, 1);

    ASSERT_TRUE(p.HideMappedRows(0, 1));
    EXPECT_EQ(1, p.RowVisibleToStored(0));
    EXPECT_EQ(-1, p.RowStoredToVisible(0));
    EXPECT_EQ(0, p.RowStoredToVisible(1));
    EXPECT_EQ("a1b1d1e1|", Visible(p));
    // Visible columns 0 and 1 are a and b; c is already hidden, so d and e remain.
    ASSERT_TRUE(p.HideMappedColumns(0, 2));
    EXPECT_EQ("d1e1|", Visible(p));
    CheckInvariants(p, true);
    CheckInvariants(p, false);

    EXPECT_TRUE(p.EnableColumnMapping(false));
    EXPECT_EQ(5u, p.GetStoredColumnCount()) << "switching off shows every series again";
}

TEST(MappedProvider, RangeAssignmentReachesVisibleCellsAcrossHiddenRows)
{
    Mapped p;
    p.InsertStoredColumns(0, 3);
    p.InsertStoredRows(0, 5);
    p.HideMappedRows(1, 1);
    CExtGridCellString sample;
    sample.SetText(L"s");
    ULONG n = 0;
    // Three visible rows from 0 are stored rows 0, 2 and 3, so 3 x 3 = 9 cells are set and the
    // hidden row 1 is stepped over.
    EXPECT_TRUE(p.SetStoredCellRange(0, 0, 3, 3, &sample, false, NULL, false, true, &n));
    EXPECT_EQ(9u, n);
    EXPECT_EQ("sss|sss|sss|------|", Visible(p));
    EXPECT_TRUE(p.EnableRowMapping(false));
    EXPECT_EQ("sss|------|sss|sss|------|", Visible(p)) << "the hidden row kept nothing";
    p.HideMappedRows(1, 1);
    // A range without columns succeeds and does nothing, while the next call fails because rows 3
    // and 4 are asked for and just four are visible.
    EXPECT_TRUE(p.SetStoredCellRange(0, 0, 0, 3, &sample, false, NULL, false, true, &n));
    EXPECT_FALSE(p.SetStoredCellRange(0, 3, 1, 2, &sample, false, NULL, false, true, &n));
    // Without a sample the range is cleared. It spans 12 places, but the count is 9 because the
    // last row never had cells.
    EXPECT_TRUE(p.SetStoredCellRange(0, 0, 3, 4, NULL, false, NULL, false, true, &n));
    EXPECT_EQ(9u, n);
}

TEST(MappedProvider, InsertionAndRemovalWhileMappedKeepTheMapsConsistent)
{
    Mapped p;
    FillLettered(p, 4, 1);
    p.HideMappedColumns(1, 1); // visible a c d
    // Visible 1 is c, so the new columns go directly before it and after the hidden b. The stored
    // order becomes a b - - c d.
    ASSERT_TRUE(p.InsertStoredColumns(1, 2));
    EXPECT_EQ(5u, p.GetStoredColumnCount());
    EXPECT_EQ("a0----c0d0|", Visible(p));
    CheckInvariants(p, true);
    EXPECT_EQ(-1, p.ColumnStoredToVisible(1)) << "b stays hidden";
    // Index 5 equals the visible count and therefore appends; once there are six columns, 7 is out
    // of range.
    ASSERT_TRUE(p.InsertStoredColumns(5, 1));
    EXPECT_EQ("a0----c0d0--|", Visible(p));
    CheckInvariants(p, true);
    EXPECT_FALSE(p.InsertStoredColumns(7, 1));

    // Removes the two blank columns by visible index. The hidden b beside them is not touched and
    // reappears when mapping is switched off.
    ASSERT_TRUE(p.RemoveStoredColumns(1, 2));
    EXPECT_EQ("a0c0d0--|", Visible(p));
    CheckInvariants(p, true);
    EXPECT_FALSE(p.RemoveStoredColumns(4, 1));
    EXPECT_FALSE(p.RemoveStoredColumns(3, 2));
    EXPECT_TRUE(p.EnableColumnMapping(false));
    EXPECT_EQ("a0b0c0d0--|", Visible(p));
}

TEST(MappedProvider, RemovingDownToTheOuterColumnsReleasesTheMapping)
{
    Mapped p;
    FillLettered(p, 4, 1);
    // Declares a as an outer column. Automatic release waits until no visible column besides the
    // outer ones is left.
    p.SetOuterTotals(1, 0);
    p.HideMappedColumns(2, 1); // visible a b d
    ASSERT_TRUE(p.RemoveStoredColumns(1, 1));
    EXPECT_TRUE(p.IsColumnMappingEnabled());
    // The first removal took b and left a and d. This one takes d, just a remains, and the mapping
    // is dropped so that the hidden c can be seen again.
    ASSERT_TRUE(p.RemoveStoredColumns(1, 1));
    EXPECT_FALSE(p.IsColumnMappingEnabled());
    EXPECT_EQ("a0c0|", Visible(p)) << "the hidden column is visible again";

    // The last argument replaces the default release flags with 0, so the same removals leave the
    // mapping on.
    Mapped q(NULL, NULL, NULL, 32, 0); // no automatic release
    FillLettered(q, 3, 1);
    q.SetOuterTotals(1, 0);
    q.HideMappedColumns(2, 1);
    q.RemoveStoredColumns(1, 1);
    EXPECT_TRUE(q.IsColumnMappingEnabled());
}

TEST(MappedProvider, DefaultCellsBoundByVisibleIndexAreFoundByStoredIndex)
{
    Mapped p;
    p.InsertStoredColumns(0, 3);
    p.InsertStoredRows(0, 1);
    p.HideMappedColumns(0, 1);
    CExtGridCellString def;
    def.SetText(L"def");
    ASSERT_TRUE(p.BindColumnDefaultCell(1, &def)); // stored column 2
    EXPECT_NE(nullptr, p.GetColumnDefaultCell(1));
    // No cell was ever stored here, so what comes back is the default bound to the column, found
    // through stored column 2.
    CExtGridCell* pCell = p.GetStoredCell(1, 0, NULL, true, true);
    ASSERT_NE(nullptr, pCell);
    CString t;
    pCell->GetText(t);
    EXPECT_EQ(L"def", t);
    EXPECT_TRUE(p.EnableColumnMapping(false));
    EXPECT_NE(nullptr, p.GetColumnDefaultCell(2));
    EXPECT_EQ(nullptr, p.GetColumnDefaultCell(1));
}

namespace
{
class Recorder : public CExtGridDataProvider::IDataProviderEvents
{
public:
    // Entries are kept in call order, so a sort reads enter, its swaps, leave.
    std::vector<std::string> m_log;
    void OnSortEnter(bool) override { m_log.push_back("enter"); }
    void OnSortLeave(bool) override { m_log.push_back("leave"); }
    void OnSeriesSwapped(bool, ULONG n1, ULONG n2, ULONG) override
    {
        m_log.push_back("swap " + std::to_string(n1) + " " + std::to_string(n2));
    }
    void OnSeriesMoved(bool, ULONG a, ULONG b) override
    {
        m_log.push_back("move " + std::to_string(a) + " " + std::to_string(b));
    }
};
} // namespace

TEST(MappedProvider, SortingRunsOverVisibleRowsAndReportsVisibleIndexes)
{
    Mapped p;
    p.InsertStoredColumns(0, 1);
    p.InsertStoredRows(0, 4);
    const wchar_t* texts[] = {L"c", L"zz", L"b", L"a"};
    for (LONG r = 0; r < 4; r++)
        p.GetStoredCell(0, r, RUNTIME_CLASS(CExtGridCellString))->SetText(texts[r]);
    // Hides zz, which would otherwise sort last, so it can be seen whether the sort moves it.
    p.HideMappedRows(1, 1); // visible c b a
    Recorder rec;
    CExtGridDataSortOrder o;
    o.Add(0, true);
    ASSERT_TRUE(p.SetProviderSortOrder(o, false, &rec));
    EXPECT_EQ("a|b|c|", Visible(p));
    ASSERT_EQ(3u, rec.m_log.size());
    // Visible c b a needs a single swap of its ends. The listener gets visible 0 and 2, while the
    // rows exchanged in storage are 0 and 3.
    EXPECT_EQ("swap 0 2", rec.m_log[1]);
    p.EnableRowMapping(false);
    EXPECT_EQ("a|zz|b|c|", Visible(p)) << "the hidden row kept its stored place";

    // Moves translate too, and hidden marks travel with their series.
    p.HideMappedRows(1, 1); // visible a b c
    rec.m_log.clear();
    // The target is the place to insert before, so 3, the visible count, moves row 0 to the end.
    ASSERT_TRUE(p.MoveSeries(false, 0, 3, &rec));
    EXPECT_EQ("b|c|a|", Visible(p));
    EXPECT_EQ("move 0 3", rec.m_log[0]);
    CheckInvariants(p, false);
    p.EnableRowMapping(false);
    EXPECT_EQ("zz|b|c|a|", Visible(p));

    CExtGridDataSortOrder held;
    // A zero count hides nothing, so the key column is still visible and the order can be read.
    p.HideMappedColumns(0, 0);
    ASSERT_TRUE(p.GetProviderSortOrder(held, false));
    EXPECT_EQ(0, held.GetAt(0).m_nRowColNo);
    p.HideMappedColumns(0, 1);
    EXPECT_FALSE(p.GetProviderSortOrder(held, false)) << "the key column is hidden";
    // The failed call also clears the caller's object, so the key read before does not linger.
    EXPECT_TRUE(held.IsEmpty());
}
