// The report grid's model: report items (tree nodes with an optional preview
// cell and an owning grid), the report sort order (keys of columns whose
// first group-count entries are the grouping levels) and the report data
// provider, which keeps active columns as data columns and hidden ones as
// reserved columns, and regroups its items under generated group rows.
#pragma once

#include "ExtReportGridColumn.h"

class CExtReportGridDataProvider;

class CExtReportGridItem : public CExtTreeGridCellNode
{
    DECLARE_SERIAL(CExtReportGridItem)
public:
    explicit CExtReportGridItem(CExtGridDataProvider* pDataProvider = NULL);
    ~CExtReportGridItem() override;
    EXT_GRID_CELL_DECLARE_CLONE()

    // The sibling index while nothing is grouped, else the row index.
    virtual INT GetItemStoreRow(bool bDisplayed) const;
    virtual void DestroyPreviewCell();
    // Made from the prototype on first request; needs an owner.
    virtual CExtGridCell* GetPreviewCell(const CExtGridCell* pPrototype = NULL);

    bool AccessExtraSpace(INT& nValue, bool bGet, bool bAfter) override;
    void CopyFrom(const CExtGridCell& other) override;
    void Serialize(CArchive& ar) override;

    IExtReportGridOwner* GetOwner() const { return m_pOwner; }
    void SetOwner(IExtReportGridOwner* pOwner) { m_pOwner = pOwner; }
    CExtReportGridDataProvider* GetReportProvider() const;

protected:
    CExtGridDataProviderMemory* GetStore() const;

    CExtGridCell* m_pPreviewCell;
    IExtReportGridOwner* m_pOwner;
};

class CExtReportGridSortOrder : public CObject
{
    DECLARE_DYNCREATE(CExtReportGridSortOrder)
public:
    CExtReportGridSortOrder();
    CExtReportGridSortOrder(const CExtReportGridSortOrder& other);
    CExtReportGridSortOrder& operator=(const CExtReportGridSortOrder& other);

    virtual void CopyFrom(const CExtReportGridSortOrder& other);
    virtual bool IsEqual(const CExtReportGridSortOrder& other) const;
    virtual void RemoveAll();
    virtual bool IsEmpty() const;
    virtual INT GetCount() const;
    virtual INT GetGroupCount() const;
    virtual bool SetGroupCount(INT nCount);
    virtual CExtReportGridColumn* GetAt(INT nPos, bool* p_bAscending = NULL) const;
    // Refuses a column that stands at another position.
    virtual bool SetAt(CExtReportGridColumn* pColumn, INT nPos, bool bAscending);
    // Refuses a column already present; the group count stays.
    virtual bool Insert(CExtReportGridColumn* pColumn, INT nPos, bool bAscending);
    // The group count stays: callers adjust it first.
    virtual bool Remove(INT nPos, INT nCount = 1);
    virtual INT Find(const CExtReportGridColumn* pColumn) const;
    virtual bool IsValid(const IExtReportGridOwner* pGrid, bool bNoDuplicates, bool bThird = true) const;
    bool RemoveColumn(const CExtReportGridColumn* pColumn);

protected:
    CArray<CExtReportGridColumn*, CExtReportGridColumn*> m_arrColumns;
    CArray<bool, bool> m_arrAscending;
    INT m_nGroupCount;
};

class CExtReportGridDataProvider : public CExtTreeGridDataProvider
{
    DECLARE_DYNCREATE(CExtReportGridDataProvider)
public:
    CExtReportGridDataProvider();

    bool GetProviderSortOrder(CExtGridDataSortOrder& order, bool bColumns) override;
    bool MoveSeries(bool bColumns, ULONG nRowColNoSrc, ULONG nRowColNoDst,
                    IDataProviderEvents* pEvents = NULL) override;

    virtual CExtReportGridSortOrder& GetLiveSortOrder();
    virtual bool SetLiveSortOrder(const CExtReportGridSortOrder& order, bool bRegroup, IExtReportGridOwner* pGrid);
    // Sorts the items by the live order and rebuilds the group rows.
    virtual bool Regroup(IExtReportGridOwner* pGrid);
    // Reports the first offending key through the grid, when one is given.
    virtual bool ValidateSortOrder(const CExtReportGridSortOrder& order, IExtReportGridOwner* pGrid);
    virtual void HideEmptyGroups(INT nLevels, INT nLevel, CExtTreeGridCellNode* pNode);
    virtual bool RemoveColumn(CExtReportGridColumn* pColumn);
    virtual INT GetHiddenColumnCount();
    virtual INT GetActiveColumnCount();
    virtual bool ShowColumn(INT nHiddenIndex, INT nActivePos = -1);
    virtual bool HideColumn(INT nActiveIndex, INT nHiddenPos = -1);
    virtual INT FindActiveColumn(const CExtReportGridColumn* pColumn);
    virtual INT FindHiddenColumn(const CExtReportGridColumn* pColumn);
    virtual CExtReportGridColumn* GetActiveColumn(INT nIndex);
    virtual CExtReportGridColumn* GetHiddenColumn(INT nIndex);
    virtual CExtGridCell* GetItemCellAt(INT nActiveIndex, CExtReportGridItem* pItem, CRuntimeClass* pInitRTC = NULL,
                                        bool bAutoFindValue = false, bool bUseColumnDefaultValue = true);
    virtual bool SetItemCellAt(INT nActiveIndex, CExtReportGridItem* pItem, const CExtGridCell* pCellNewValue,
                               ULONG nColCount = 1, ULONG nRowCount = 1, bool bReplace = false,
                               CRuntimeClass* pInitRTC = NULL);
    virtual CExtGridCell* GetItemCell(CExtReportGridColumn* pColumn, CExtReportGridItem* pItem,
                                      CRuntimeClass* pInitRTC = NULL, bool bAutoFindValue = false,
                                      bool bUseColumnDefaultValue = true);
    virtual bool SetItemCell(CExtReportGridColumn* pColumn, CExtReportGridItem* pItem,
                             const CExtGridCell* pCellNewValue, bool bReplace = false, CRuntimeClass* pInitRTC = NULL);

    // The store column of an active or hidden column, or -1.
    LONG GetColumnStoreIndex(const CExtReportGridColumn* pColumn);
    // The store row of the header cells (the grid's first top outer row).
    ULONG GetHeaderStoreRow() const { return m_nReservedRows; }

protected:
    void SetSortMarks();
    // Makes every item a shown child of the root, in store order; group rows go.
    void Flatten(NodeList& hidden);
    void RebuildFlat();
    bool SortStore(const CExtGridDataSortOrder& order);
    bool BuildGroups(const CArray<LONG, LONG>& groupColumns, IExtReportGridOwner* pGrid);

    CExtReportGridSortOrder m_liveOrder;
};
