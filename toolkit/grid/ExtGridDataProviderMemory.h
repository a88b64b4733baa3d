// CExtGridDataProviderMemory: keeps every cell of a grid in memory, column
// major: a column table (in the table allocator) of per-column arrays of
// cell pointers, cells placed in the cell allocator, texts of provider-string
// cells in the string allocator. Keeps one sort order for rows (keys are
// columns) and one for columns (keys are rows) and sorts stored series in
// place. A missing cell (null) is not an empty cell.
#pragma once

#include "ExtGridDataProvider.h"

#include <vector>

class CExtGridDataProviderMemory : public CExtGridDataProviderBL
{
    DECLARE_DYNAMIC(CExtGridDataProviderMemory)
public:
    // Any allocator may be null; a reference is added to each given one.
    // Throws the memory exception when an allocator cannot be made.
    CExtGridDataProviderMemory(IMalloc* pMallocStrings = NULL, IMalloc* pMallocCells = NULL,
                               IMalloc* pMallocTables = NULL, ULONG nStringAlignment = 32);
    ~CExtGridDataProviderMemory() override;

    LPTSTR AllocString(INT nCharCount) override;
    void FreeString(LPTSTR pStr) override;
    bool InsertStoredColumns(ULONG nColNo, ULONG nInsertCount) override;
    bool InsertStoredRows(ULONG nRowNo, ULONG nInsertCount) override;
    ULONG GetStoredColumnCount() override;
    ULONG GetStoredRowCount() override;
    bool RemoveStoredColumns(ULONG nColNo, ULONG nRemoveCount) override;
    bool RemoveStoredRows(ULONG nRowNo, ULONG nRemoveCount) override;
    void CompactStorage() override;
    CExtGridCell* GetStoredCell(LONG nColNo, LONG nRowNo, CRuntimeClass* pInitRTC = NULL, bool bAutoFindValue = false,
                                bool bUseColumnDefaultValue = true) override;
    bool SetStoredCellRange(ULONG nColNo, ULONG nRowNo, ULONG nColCount, ULONG nRowCount,
                            const CExtGridCell* pCellNewValue = NULL, bool bReplace = false,
                            CRuntimeClass* pInitRTC = NULL, bool bAutoFindValue = true,
                            bool bUseColumnDefaultValue = true, ULONG* p_nUpdatedCellsCount = NULL) override;
    bool ReapplySortOrder(bool bColumns, IDataProviderEvents* pEvents = NULL) override;
    bool SetProviderSortOrder(const CExtGridDataSortOrder& order, bool bColumns,
                              IDataProviderEvents* pEvents = NULL) override;
    bool GetProviderSortOrder(CExtGridDataSortOrder& order, bool bColumns) override;
    bool MoveSeries(bool bColumns, ULONG nRowColNoSrc, ULONG nRowColNoDst,
                    IDataProviderEvents* pEvents = NULL) override;
    bool SwapSeries(ULONG nRowColNo1, ULONG nRowColNo2, ULONG& nSwapCounter, IDataProviderEvents* pEvents,
                    bool bColumns) override;
    IMalloc* GetCellAllocator() override;

    virtual bool CheckSortOrder(const CExtGridDataSortOrder& order, bool bColumns);
    virtual int CompareCells(const CExtGridCell* pCell1, const CExtGridCell* pCell2);
    virtual int CompareSeries(ULONG nRowColNo1, ULONG nRowColNo2, bool bColumns, const CExtGridDataSortOrder& order);
    // Sorts series [nLow, nHigh]; recurses into the smaller part only, so an
    // unlucky order cannot exhaust the stack.
    virtual bool QuickSortSeries(bool bColumns, IDataProviderEvents* pEvents, const CExtGridDataSortOrder& order,
                                 ULONG& nSwapCounter, LONG nLow, LONG nHigh);

    // Sorts the stored rows after the outer ones by order (keys are
    // columns) into the order the held-order sort gives, equal rows
    // included, but compares cached key cells and moves each row once. The
    // held orders stay; no events.
    bool SortStoredRows(const CExtGridDataSortOrder& order);
    // Inserts one empty row before each of pRowNos (ascending, numbered
    // before the insertion), as InsertStoredRows called for each in turn
    // would, but moves every column once.
    bool InsertRowsBefore(const ULONG* pRowNos, ULONG nCount);

    IMalloc* GetStringAllocator() const { return m_pMallocStrings; }
    IMalloc* GetTableAllocator() const { return m_pMallocTables; }
    ULONG GetStringAlignment() const { return m_nStringAlignment; }
    // Whether a column has its cell array (for tests of the storage rules).
    bool HasColumnArray(ULONG nColNo) const;

protected:
    // The key cell of a series for comparing: stored or default, never made.
    // The mapped provider translates the series index first.
    virtual CExtGridCell* GetSeriesKeyCell(bool bColumns, LONG nSeries, LONG nKey);
    // A stored cell without creating it, else the column's default, else the row's.
    CExtGridCell* FindCellOrDefault(ULONG nColNo, ULONG nRowNo);
    // The swap the sort runs; the mapped provider translates indexes here
    // without wrapping the events again.
    virtual bool SwapSeriesForSort(ULONG nRowColNo1, ULONG nRowColNo2, ULONG& nSwapCounter,
                                   IDataProviderEvents* pEvents, bool bColumns);

    // Re-sorts by the held order (the body of ReapplySortOrder).
    bool SortOrderApply(bool bColumns, IDataProviderEvents* pEvents);

    // Storage helpers
    ULONG InsertColumnsStorage(ULONG nColNo, ULONG nCount, bool bNoArrays);
    bool RemoveColumnsStorage(ULONG nColNo, ULONG nCount, bool bShrink);
    void FreeAllStorage(bool bFreeTable);
    void FreeColumnArray(CExtGridCell** pArray);
    bool InsertRowsStorage(ULONG nRowNo, ULONG nCount);
    bool RemoveRowsStorage(ULONG nRowNo, ULONG nCount, bool bShrink);
    // Puts row nFirst + perm[r] at nFirst + r, for every r.
    void MoveRows(ULONG nFirst, const std::vector<ULONG>& perm);
    bool SetRowCount(ULONG nRowCount);
    bool ResizeColumnArray(ULONG nColNo, ULONG nRowCount, ULONG nCapacity);
    CExtGridCell** GetColumnArray(ULONG nColNo, bool bAllocate);
    CExtGridCell* MakeDefaultClone(ULONG nColNo, ULONG nRowNo, bool bUseColumnDefaultValue);
    bool SetOneCell(CExtGridCell*& pSlot, const CExtGridCell* pCellNewValue, bool bReplace, CRuntimeClass* pInitRTC,
                    bool bAutoFindValue, bool bUseColumnDefaultValue, ULONG nColNo, ULONG nRowNo);

    IMalloc* m_pMallocStrings;
    IMalloc* m_pMallocCells;
    IMalloc* m_pMallocTables;
    ULONG m_nStringAlignment;
    ULONG m_nColCount;
    ULONG m_nRowCount;
    // Entries of every column array: row insertions one at a time (the
    // report grid's group rows) must not move whole columns each time.
    // Entries past the row count are null.
    ULONG m_nRowCapacity;
    CExtGridCell*** m_pppColumns;
    CExtGridDataSortOrder m_sortOrderColumns; // keys are rows
    CExtGridDataSortOrder m_sortOrderRows;    // keys are columns
};
