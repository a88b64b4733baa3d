// The memory provider: allocators, storage under insertion and removal,
// cell access with classes and defaults, range assignment, icon and font
// tables, and what a destroyed provider leaves behind.
#include <gtest/gtest.h>

#include "ExtGridCellText.h"
#include "ExtGridDataProviderMemory.h"
#include "GridTestUtil.h"

#include <string>

namespace
{
typedef CExtGridDataProviderMemory Provider;

// Asking with a class creates the cell when the slot is empty. The ASSERT leaves just this helper,
// not the calling test.
void Put(Provider& p, LONG c, LONG r, LPCTSTR text)
{
    CExtGridCell* pCell = p.GetStoredCell(c, r, RUNTIME_CLASS(CExtGridCellString));
    ASSERT_NE(nullptr, pCell);
    pCell->SetText(text);
}

// The table as text, one row per line, "." for a missing cell.
std::wstring Dump(Provider& p)
{
    return StoredTable(p, L".", L"_");
}

} // namespace

TEST(MemoryProvider, DefaultAllocatorsShareTheBlockAllocatorForStrings)
{
    // Null allocators make the provider supply its own. The last argument is the string alignment,
    // counted in characters.
    Provider p(NULL, NULL, NULL, 32);
    CExtAlloc* pCells = static_cast<CExtAlloc*>(p.GetCellAllocator());
    EXPECT_TRUE(pCells->IsBlockMode());
    EXPECT_EQ(256u, pCells->GetEntriesPerBlock());
    EXPECT_EQ(p.GetCellAllocator(), p.GetStringAllocator());
    CExtAlloc* pTables = static_cast<CExtAlloc*>(p.GetTableAllocator());
    EXPECT_FALSE(pTables->IsBlockMode());
    EXPECT_NE(p.GetTableAllocator(), p.GetCellAllocator());

    LPTSTR s1 = p.AllocString(1);
    LPTSTR s33 = p.AllocString(33);
    EXPECT_EQ(1, pCells->DidAlloc(s1));
    // One character is rounded up to 32, which is 64 bytes at two bytes each; 33 characters go up
    // to 64, or 128 bytes.
    EXPECT_EQ(64u, pCells->GetSize(s1));
    EXPECT_EQ(128u, pCells->GetSize(s33));
    // Lengths of zero and below give null rather than an empty block.
    EXPECT_EQ(nullptr, p.AllocString(0));
    EXPECT_EQ(nullptr, p.AllocString(-3));
    p.FreeString(s1);
    p.FreeString(s33);
    p.FreeString(NULL);
}

TEST(MemoryProvider, AlignmentOneGivesStringsAndTablesOnePlainHeap)
{
    Provider p(NULL, NULL, NULL, 0);
    // An alignment of 0 is raised to 1, so string lengths are not rounded.
    EXPECT_EQ(1u, p.GetStringAlignment());
    EXPECT_EQ(p.GetStringAllocator(), p.GetTableAllocator());
    EXPECT_FALSE(static_cast<CExtAlloc*>(p.GetStringAllocator())->IsBlockMode());
    LPTSTR s = p.AllocString(3);
    // Three characters take exactly 6 bytes, against 64 with the alignment of 32 above.
    EXPECT_EQ(6u, p.GetStringAllocator()->GetSize(s));
    p.FreeString(s);
}

TEST(MemoryProvider, GivenAllocatorsAreReferencedAndReleased)
{
    // The test holds the first reference to each allocator and the provider adds its own. That
    // lets the counters be read after the provider is gone.
    CountingAlloc* pStrings = new CountingAlloc(1);
    CountingAlloc* pCells = new CountingAlloc(16);
    CountingAlloc* pTables = new CountingAlloc(1);
    {
        // The inner block ends the provider's life before the live counts are checked.
        Provider p(pStrings, pCells, pTables, 8);
        EXPECT_EQ(2u, pCells->GetRefCount());
        FillLettered(p, 3, 40);
        CExtGridCellString sample;
        sample.SetText(L"default");
        p.BindColumnDefaultCell(1, &sample);
        p.BindRowDefaultCell(7, &sample);
        // Row 40 is one past the last filled row, so this appends.
        p.InsertStoredRows(40, 1);
        CExtGridCellStringDM* pDM = (CExtGridCellStringDM*)p.GetStoredCell(0, 40, RUNTIME_CLASS(CExtGridCellStringDM));
        ASSERT_NE(nullptr, pDM);
        // A new cell of this class has no buffer until it gets text.
        EXPECT_EQ(nullptr, pDM->GetTextBuffer());
        p.RemoveStoredRows(0, 1);
        // Removing row 0 moved the cell from row 40 to 39, so it is looked up again under its new
        // number. No class is given: the look-up must find the existing cell, not make one.
        pDM = (CExtGridCellStringDM*)p.GetStoredCell(0, 39);
        ASSERT_TRUE(pDM->IsKindOf(RUNTIME_CLASS(CExtGridCellStringDM)));
        pDM->SetText(L"provider text");
        // The text lies in the provider's string allocator, not in memory of the cell's own.
        EXPECT_EQ(1, pStrings->DidAlloc((void*)pDM->GetTextBuffer()));
        EXPECT_GT(pCells->m_nLive, 0);
    }
    // Everything the provider placed is gone; only empty blocks may remain.
    pCells->HeapMinimize();
    // Destroyed cells may leave empty blocks behind, so this count is exact only after
    // HeapMinimize.
    EXPECT_EQ(0, pCells->m_nLive);
    EXPECT_EQ(0, pStrings->m_nLive);
    EXPECT_EQ(0, pTables->m_nLive);
    // Just the test's own reference is left, and the Release calls below give it up.
    EXPECT_EQ(1u, pCells->GetRefCount());
    pStrings->Release();
    pCells->Release();
    pTables->Release();
}

TEST(MemoryProvider, RowsBeforeAnyColumnOnlyCountUntilColumnsCome)
{
    Provider p;
    EXPECT_TRUE(p.InsertStoredRows(0, 5));
    // Without columns there are no cells to move, so position 99 is accepted and only the count
    // grows, from 5 to 7.
    EXPECT_TRUE(p.InsertStoredRows(99, 2)) << "no position check without columns";
    EXPECT_EQ(7u, p.GetStoredRowCount());
    EXPECT_EQ(0u, p.GetStoredColumnCount());
    // The new columns get arrays for the seven rows counted so far.
    EXPECT_TRUE(p.InsertStoredColumns(0, 3));
    for (ULONG c = 0; c < 3; c++)
        EXPECT_TRUE(p.HasColumnArray(c));
    EXPECT_EQ(L"...|...|...|...|...|...|...|", Dump(p));
    // The highest valid position equals the count, which appends: 3 for columns and 7 for rows
    // here, so 4 and 8 are refused.
    EXPECT_FALSE(p.InsertStoredColumns(4, 1));
    EXPECT_FALSE(p.InsertStoredRows(8, 1));
    // Inserting nothing succeeds even at a position that would otherwise be refused.
    EXPECT_TRUE(p.InsertStoredRows(8, 0));
}

TEST(MemoryProvider, ColumnsWithoutRowsCarryNoArrays)
{
    Provider p;
    p.InsertStoredColumns(0, 2);
    // A column array has one slot per row, so with no rows there is nothing to allocate; the first
    // rows bring the arrays for the columns that already exist.
    EXPECT_FALSE(p.HasColumnArray(0));
    p.InsertStoredRows(0, 3);
    EXPECT_TRUE(p.HasColumnArray(0));
    EXPECT_TRUE(p.HasColumnArray(1));
}

TEST(MemoryProvider, InsertionAndRemovalMoveCellsInEveryOrder)
{
    Provider p;
    FillLettered(p, 3, 3);
    EXPECT_EQ(L"a0b0c0|a1b1c1|a2b2c2|", Dump(p));
    // The steps share one provider and each starts from the result of the one before, so a step
    // cannot be moved or dropped without changing those after it.
    struct Step
    {
        bool bColumns, bInsert;
        ULONG nPos, nCount;
        bool bOk;
        const wchar_t* pResult;
    } steps[] = {
        {false, true, 1, 2, true, L"a0b0c0|...|...|a1b1c1|a2b2c2|"},
        {true, true, 3, 1, true, L"a0b0c0.|....|....|a1b1c1.|a2b2c2.|"},
        {true, true, 0, 1, true, L".a0b0c0.|.....|.....|.a1b1c1.|.a2b2c2.|"},
        {false, false, 1, 2, true, L".a0b0c0.|.a1b1c1.|.a2b2c2.|"},
        {true, false, 0, 1, true, L"a0b0c0.|a1b1c1.|a2b2c2.|"},
        {true, false, 1, 2, true, L"a0.|a1.|a2.|"},
        {false, false, 3, 1, false, L"a0.|a1.|a2.|"},
        {false, false, 2, 2, false, L"a0.|a1.|a2.|"},
        {false, false, 2, 0, true, L"a0.|a1.|a2.|"},
        {false, false, 0, 1, true, L"a1.|a2.|"},
        {false, true, 2, 1, true, L"a1.|a2.|..|"},
        {true, false, 2, 1, false, L"a1.|a2.|..|"},
    };
    for (const Step& s : steps)
    {
        bool bOk = s.bColumns
                       ? (s.bInsert ? p.InsertStoredColumns(s.nPos, s.nCount) : p.RemoveStoredColumns(s.nPos, s.nCount))
                       : (s.bInsert ? p.InsertStoredRows(s.nPos, s.nCount) : p.RemoveStoredRows(s.nPos, s.nCount));
        // The expected table serves as the failure message; it is narrowed because a wide string
        // would not print readably there.
        EXPECT_EQ(s.bOk, bOk) << (LPCSTR)CStringA(s.pResult);
        // Compared after refused steps too: removing two rows from position 2 of three runs past
        // the end and must leave the table unchanged.
        EXPECT_EQ(s.pResult, Dump(p));
    }
}

TEST(MemoryProvider, RemovingAllRowsKeepsColumnsAndAllColumnsKeepsRows)
{
    Provider p;
    FillLettered(p, 3, 4);
    EXPECT_TRUE(p.RemoveStoredRows(0, 4));
    EXPECT_EQ(0u, p.GetStoredRowCount());
    EXPECT_EQ(3u, p.GetStoredColumnCount());
    // The arrays go with the last row, but the columns are still counted.
    EXPECT_FALSE(p.HasColumnArray(0));
    // New rows must come up empty, with no cells left from before the removal.
    p.InsertStoredRows(0, 2);
    EXPECT_EQ(L"...|...|", Dump(p));
    Put(p, 1, 1, L"x");
    EXPECT_TRUE(p.RemoveStoredColumns(0, 3));
    EXPECT_EQ(0u, p.GetStoredColumnCount());
    // The row count outlives the columns, so the column inserted below starts with the rows that
    // remain.
    EXPECT_EQ(2u, p.GetStoredRowCount());
    EXPECT_TRUE(p.RemoveStoredRows(0, 1)) << "rows without columns";
    EXPECT_EQ(1u, p.GetStoredRowCount());
    EXPECT_TRUE(p.InsertStoredColumns(0, 1));
    EXPECT_EQ(L".|", Dump(p));
}

TEST(MemoryProvider, SortKeysFollowInsertionAndRemoval)
{
    Provider p;
    FillLettered(p, 3, 4);
    // The order for rows names columns as its keys, and the order for columns names rows. Changing
    // columns therefore affects the first and changing rows the second.
    CExtGridDataSortOrder rows, cols;
    rows.Add(2, true);
    rows.Add(0, false);
    ASSERT_TRUE(p.SetProviderSortOrder(rows, false));
    cols.Add(3, true);
    cols.Add(1, true);
    ASSERT_TRUE(p.SetProviderSortOrder(cols, true));

    // Column 0 was a key and disappears with it; the key on column 2 moves down to 1 and keeps its
    // direction.
    p.RemoveStoredColumns(0, 1);
    p.GetProviderSortOrder(rows, false);
    ASSERT_EQ(1, rows.GetCount());
    EXPECT_EQ(1, rows.GetAt(0).m_nRowColNo);
    EXPECT_TRUE(rows.GetAt(0).m_bAscending);

    // The key on row 1 is dropped and the one on row 3 becomes 2.
    p.RemoveStoredRows(1, 1);
    p.GetProviderSortOrder(cols, true);
    ASSERT_EQ(1, cols.GetCount());
    EXPECT_EQ(2, cols.GetAt(0).m_nRowColNo);

    // Two rows in front move the key from 2 to 4. Three columns inserted at 1, the very place of
    // the key, push it to 4 as well.
    p.InsertStoredRows(0, 2);
    p.InsertStoredColumns(1, 3);
    p.GetProviderSortOrder(cols, true);
    p.GetProviderSortOrder(rows, false);
    EXPECT_EQ(4, cols.GetAt(0).m_nRowColNo);
    EXPECT_EQ(4, rows.GetAt(0).m_nRowColNo);

    // With the last row gone no column key has anything to refer to, so that order becomes empty;
    // the same goes for columns and the row order below.
    p.RemoveStoredRows(0, p.GetStoredRowCount());
    p.GetProviderSortOrder(cols, true);
    EXPECT_TRUE(cols.IsEmpty());
    p.RemoveStoredColumns(0, p.GetStoredColumnCount());
    p.GetProviderSortOrder(rows, false);
    EXPECT_TRUE(rows.IsEmpty());
}

TEST(MemoryProvider, GetStoredCellWithClassAutoFindAndDefaults)
{
    Provider p;
    p.InsertStoredColumns(0, 2);
    p.InsertStoredRows(0, 2);
    EXPECT_EQ(nullptr, p.GetStoredCell(0, 0));
    EXPECT_EQ(nullptr, p.GetStoredCell(0, 0, NULL, true)) << "auto-find without a default";
    // The failed look-ups must not have left a cell in the table.
    EXPECT_EQ(L"..|..|", Dump(p));
    // Giving a class creates cells inside the table but does not extend it.
    EXPECT_EQ(nullptr, p.GetStoredCell(-1, 0, RUNTIME_CLASS(CExtGridCellString)));
    EXPECT_EQ(nullptr, p.GetStoredCell(0, 2, RUNTIME_CLASS(CExtGridCellString)));

    CExtGridCellString colDefault, rowDefault;
    colDefault.SetText(L"col");
    rowDefault.SetText(L"row");
    EXPECT_TRUE(p.BindColumnDefaultCell(1, &colDefault));
    EXPECT_TRUE(p.BindRowDefaultCell(1, &rowDefault));
    CExtGridCell* pBound = p.GetColumnDefaultCell(1);
    ASSERT_NE(nullptr, pBound);
    // Binding stores a clone that belongs to the provider, so the caller's sample may be a local
    // variable.
    EXPECT_NE(&colDefault, pBound);
    EXPECT_EQ(&p, pBound->GetDataProvider());
    // Replacing the bound cell by itself must not destroy the source of the copy, hence the
    // pointer stays the same.
    EXPECT_TRUE(p.BindColumnDefaultCell(1, pBound)) << "the bound cell again is a no-op";
    EXPECT_EQ(pBound, p.GetColumnDefaultCell(1));

    // The last argument picks the default: true takes that of the column, false that of the row.
    // The slot gets its own clone, so editing it leaves the default unchanged.
    CExtGridCell* pCol = p.GetStoredCell(1, 0, NULL, true, true);
    ASSERT_NE(nullptr, pCol);
    EXPECT_NE(pBound, pCol);
    CString t;
    pCol->GetText(t);
    EXPECT_EQ(L"col", t);
    CExtGridCell* pRow = p.GetStoredCell(0, 1, NULL, true, false);
    ASSERT_NE(nullptr, pRow);
    pRow->GetText(t);
    EXPECT_EQ(L"row", t);
    EXPECT_EQ(nullptr, p.GetStoredCell(0, 0, NULL, true, true)) << "column 0 has no default";

    CExtGridCell* pMade = p.GetStoredCell(0, 0, RUNTIME_CLASS(CExtGridCellStringDM));
    ASSERT_NE(nullptr, pMade);
    EXPECT_TRUE(pMade->IsKindOf(RUNTIME_CLASS(CExtGridCellStringDM)));
    EXPECT_EQ(&p, pMade->GetDataProvider());
    // The cell's memory comes from the provider's allocator, so it is not to be freed with a plain
    // delete.
    EXPECT_EQ(1, p.GetCellAllocator()->DidAlloc(pMade));
    // The slot is filled already, so asking for the string class returns the existing cell instead
    // of replacing it.
    EXPECT_EQ(pMade, p.GetStoredCell(0, 0, RUNTIME_CLASS(CExtGridCellString)));

    // Unbinding reports false where no default was bound and true where one was removed.
    EXPECT_FALSE(p.BindRowDefaultCell(0, NULL));
    EXPECT_TRUE(p.BindRowDefaultCell(1, NULL));
    EXPECT_EQ(nullptr, p.GetRowDefaultCell(1));
}

TEST(MemoryProvider, SetStoredCellRangeInEachMode)
{
    Provider p;
    p.InsertStoredColumns(0, 3);
    p.InsertStoredRows(0, 2);
    Put(p, 0, 0, L"old");
    CExtGridCellString sample;
    sample.SetText(L"s");
    sample.ModifyStyle(__EGCS_CHECKED);
    // Starts at 99 so that a refused call can be seen to reset the count to 0.
    ULONG n = 99;

    EXPECT_FALSE(p.SetStoredCellRange(0, 0, 0, 1, &sample, false, NULL, false, true, &n));
    EXPECT_EQ(0u, n);
    // Two columns from column 2 would reach past the third and last one; the whole range is
    // refused, not cut short.
    EXPECT_FALSE(p.SetStoredCellRange(2, 0, 2, 1, &sample, false, NULL, false, true, &n));

    // Replace off: the existing cell takes the value, empty slots get clones.
    CExtGridCell* pOld = p.GetStoredCell(0, 0);
    EXPECT_TRUE(p.SetStoredCellRange(0, 0, 2, 1, &sample, false, NULL, false, true, &n));
    EXPECT_EQ(2u, n);
    EXPECT_EQ(pOld, p.GetStoredCell(0, 0));
    EXPECT_EQ(L"ss.|...|", Dump(p));
    // A clone brings the sample's style with it, not just its text.
    EXPECT_NE(0u, p.GetStoredCell(1, 0)->GetStyle() & __EGCS_CHECKED);

    // With a class: a new cell of that class takes the sample's value.
    EXPECT_TRUE(p.SetStoredCellRange(2, 0, 1, 1, &sample, false, RUNTIME_CLASS(CExtGridCellStringDM), false, true, &n));
    EXPECT_TRUE(p.GetStoredCell(2, 0)->IsKindOf(RUNTIME_CLASS(CExtGridCellStringDM)));
    EXPECT_EQ(L"sss|...|", Dump(p));

    // Auto-find: the column's default cell is cloned and receives the value.
    CExtGridCellStringDM dmDefault;
    // Just column 1 gets a default, so one call over columns 0 and 1 covers both outcomes.
    p.BindColumnDefaultCell(1, &dmDefault);
    EXPECT_TRUE(p.SetStoredCellRange(0, 1, 2, 1, &sample, false, NULL, true, true, &n));
    EXPECT_TRUE(p.GetStoredCell(1, 1)->IsKindOf(RUNTIME_CLASS(CExtGridCellStringDM)));
    EXPECT_FALSE(p.GetStoredCell(0, 1)->IsKindOf(RUNTIME_CLASS(CExtGridCellStringDM)))
        << "no default: the sample itself is cloned";
    EXPECT_EQ(L"sss|ss.|", Dump(p));

    // Replace on: every slot gets a fresh clone.
    CExtGridCell* pBefore = p.GetStoredCell(0, 0);
    EXPECT_TRUE(p.SetStoredCellRange(0, 0, 1, 2, &sample, true, NULL, false, true, &n));
    EXPECT_EQ(2u, n);
    // The old pointer is compared as an address and must not be used as a cell any more, since the
    // cell was replaced.
    EXPECT_NE(pBefore, p.GetStoredCell(0, 0));
    EXPECT_EQ(&p, p.GetStoredCell(0, 0)->GetDataProvider());

    // No sample: existing cells are destroyed and counted, empty slots skipped.
    EXPECT_TRUE(p.SetStoredCellRange(0, 0, 3, 2, NULL, false, NULL, false, true, &n));
    // Six slots less the one at column 2, row 1, which was still empty, make 5.
    EXPECT_EQ(5u, n);
    EXPECT_EQ(L"...|...|", Dump(p));
}

TEST(MemoryProvider, IconTableOwnsItsEntries)
{
    Provider p;
    // A system icon loaded this way is shared and must not be destroyed by the test.
    HICON hIcon = LoadIcon(NULL, IDI_APPLICATION);
    CExtGridProviderIcon icon;
    ASSERT_TRUE(icon.AssignFromHICON(hIcon, true));
    EXPECT_EQ(-1, p.InsertIconEntry(NULL));
    // Position -1 appends, and true makes the table store a copy, so the local icon stays the
    // caller's.
    EXPECT_EQ(0, p.InsertIconEntry(&icon, -1, true));
    EXPECT_NE(&icon, p.GetIconEntry(0));
    EXPECT_FALSE(p.GetIconEntry(0)->IsEmpty());
    EXPECT_EQ(icon.GetSize(), p.GetIconEntry(0)->GetSize());
    CExtGridProviderIcon* pOwned = new CExtGridProviderIcon;
    pOwned->AssignFromHICON(hIcon, true);
    // With false the table takes over the object itself, which is why the test does not delete it.
    // Position 7 is past the end and appends at 1.
    EXPECT_EQ(1, p.InsertIconEntry(pOwned, 7, false));
    EXPECT_EQ(pOwned, p.GetIconEntry(1));
    // Inserting at the front moves the entries behind it, so an icon index held elsewhere then
    // names another icon.
    EXPECT_EQ(0, p.InsertIconEntry(&icon, 0, true));
    EXPECT_EQ(3, p.InsertIconEntry(&icon, 3, true)) << "position equal to the count appends";
    EXPECT_EQ(4, p.GetIconEntryCount());
    EXPECT_EQ(nullptr, p.GetIconEntry(4));
    EXPECT_EQ(nullptr, p.GetIconEntry(-1));
    EXPECT_EQ(0, p.RemoveIconEntries(5, 1));
    EXPECT_EQ(0, p.RemoveIconEntries(-1, 1));
    EXPECT_EQ(0, p.RemoveIconEntries(0, 0));
    // Nine are asked for but only two remain from position 2 on; the count is cut back and the
    // number removed is returned.
    EXPECT_EQ(2, p.RemoveIconEntries(2, 9));
    // A count of -1 means everything from the given position on.
    EXPECT_EQ(2, p.RemoveIconEntries(0, -1));
    EXPECT_EQ(0, p.GetIconEntryCount());
    EXPECT_EQ(0, p.RemoveIconEntries(0, -1));

    // A cell finds its icon through its index.
    p.InsertStoredColumns(0, 1);
    p.InsertStoredRows(0, 1);
    // Cells store an index instead of an icon, so the entry must be in the table before the
    // look-up finds anything.
    CExtGridCell* pCell = p.GetStoredCell(0, 0, RUNTIME_CLASS(CExtGridCell));
    EXPECT_EQ(nullptr, pCell->GetIcon());
    p.InsertIconEntry(&icon);
    pCell->SetIconIndex(0);
    EXPECT_EQ(p.GetIconEntry(0), pCell->GetIcon());
    EXPECT_EQ(icon.GetSize().cx, pCell->GetIconSize().cx);
    EXPECT_GT(pCell->GetIconSize().cx, 0);
}

TEST(MemoryProvider, FontTableCopiesOrBorrowsHandles)
{
    Provider p;
    LOGFONT lf = {};
    lf.lfHeight = -13;
    lstrcpy(lf.lfFaceName, L"Tahoma");
    HFONT hMine = CreateFontIndirect(&lf);
    EXPECT_EQ(-1, p.InsertFontEntry(NULL));
    EXPECT_EQ(0, p.InsertFontEntry(hMine, -1, true));
    HFONT hCopy = p.GetFontEntry(0);
    EXPECT_NE(hMine, hCopy);
    // Deleting the original right away shows whether the table holds a handle of its own.
    DeleteObject(hMine);
    LOGFONT lfCopy = {};
    EXPECT_EQ((int)sizeof(lfCopy), GetObject(hCopy, sizeof(lfCopy), &lfCopy)) << "the copy outlives the caller's";
    EXPECT_EQ(-13, lfCopy.lfHeight);

    HFONT hBorrowed = CreateFontIndirect(&lf);
    // The same borrowed handle goes in four times, which works because the table does not delete
    // borrowed handles on removal.
    for (int i = 0; i < 4; i++)
        p.InsertFontEntry(hBorrowed, -1, false);
    EXPECT_EQ(5, p.GetFontEntryCount());
    EXPECT_EQ(hBorrowed, p.GetFontEntry(4));
    // Entries 2 to 4 go, leaving the copy and one borrowed handle.
    EXPECT_EQ(3, p.RemoveFontEntries(2, -1));
    EXPECT_EQ(2, p.GetFontEntryCount());
    EXPECT_EQ(2, p.RemoveFontEntries(0, -1));
    // GetObject returns 0 for a handle that no longer exists, so it serves here as a test for
    // life.
    EXPECT_NE(0, GetObject(hBorrowed, sizeof(lf), &lf)) << "a borrowed handle stays alive";
    EXPECT_EQ(0, GetObject(hCopy, sizeof(lf), &lf)) << "an owned copy is deleted";
    DeleteObject(hBorrowed);
}

TEST(MemoryProvider, OuterTotalsAreRecordedButRefused)
{
    Provider p;
    // The result is false although the numbers are kept, so a caller cannot take false to mean
    // that nothing was stored.
    EXPECT_FALSE(p.SetOuterTotals(2, 1));
    ULONG c = 0, r = 0;
    p.GetOuterTotals(&c, &r);
    EXPECT_EQ(2u, c);
    EXPECT_EQ(1u, r);
    // Both output pointers are optional.
    p.GetOuterTotals(NULL, NULL);
}

TEST(MemoryProvider, CompactStorageReturnsEmptyBlocks)
{
    CountingAlloc* pCells = new CountingAlloc(4);
    Provider p(NULL, pCells, NULL, 32);
    FillLettered(p, 2, 4);
    p.RemoveStoredRows(0, 4);
    // The cells are destroyed, but their blocks stay with the allocator for reuse until the
    // storage is compacted.
    EXPECT_GT(pCells->m_nLive, 0);
    p.CompactStorage();
    EXPECT_EQ(0, pCells->m_nLive);
    // This gives up the test's reference while the provider still lives; the provider's own keeps
    // the allocator until it is destroyed.
    pCells->Release();
}

TEST(MemoryProvider, AllocationFailuresLeaveTheTableAsItWas)
{
    // The n-th table allocation fails, for n = 0, 1, 2, ...: every failed
    // insertion leaves the rows and their cells as they were.
    for (int nFail = 0; nFail < 4; nFail++)
    {
        CountingAlloc* pTables = new CountingAlloc(1);
        Provider p(NULL, NULL, pTables, 32);
        FillLettered(p, 3, 2);
        std::wstring before = Dump(p);
        // Set after the table is filled, so just the insertion under test meets the failure. The
        // number is how many allocations still succeed, and -1 switches failing off.
        pTables->m_nFailAfter = nFail;
        bool bOk = p.InsertStoredRows(1, 5);
        pTables->m_nFailAfter = -1;
        // Each of the three columns needs a larger array, so failing after 0, 1 or 2 allocations
        // stops the insertion, and with 3 it goes through. The cells must stay in place even when
        // some columns had already been handled.
        if (nFail < 3)
        {
            EXPECT_FALSE(bOk) << nFail;
            EXPECT_EQ(2u, p.GetStoredRowCount());
            EXPECT_EQ(before, Dump(p)) << nFail;
        }
        else
            EXPECT_TRUE(bOk);
        pTables->Release();
    }

    // Column insertion keeps the columns it made; those without an array
    // get one when a cell is made there.
    CountingAlloc* pTables = new CountingAlloc(1);
    Provider p(NULL, NULL, pTables, 32);
    FillLettered(p, 1, 2);
    pTables->m_nFailAfter = 1; // the table grows, the new arrays fail
    // Reports success because the columns exist, even though their arrays could not be made.
    EXPECT_TRUE(p.InsertStoredColumns(1, 2));
    pTables->m_nFailAfter = -1;
    EXPECT_EQ(3u, p.GetStoredColumnCount());
    EXPECT_FALSE(p.HasColumnArray(1));
    EXPECT_FALSE(p.HasColumnArray(2));
    EXPECT_EQ(nullptr, p.GetStoredCell(1, 0));
    EXPECT_FALSE(p.HasColumnArray(1)) << "a plain look-up makes no array";
    // Making a cell allocates the missing array for column 1, while column 2 stays without one and
    // still reads as empty.
    Put(p, 1, 1, L"z");
    EXPECT_EQ(L"a0..|a1z.|", Dump(p));
    // With no allocation allowed the column table cannot grow, so here, unlike above, the
    // insertion fails and nothing changes.
    pTables->m_nFailAfter = 0;
    EXPECT_FALSE(p.InsertStoredColumns(0, 1)) << "the table itself cannot grow";
    pTables->m_nFailAfter = -1;
    EXPECT_EQ(L"a0..|a1z.|", Dump(p));
    pTables->Release();
}
