// The tree grid's data: CExtTreeGridCellNode (one node per row, kept in store
// column 0) and CExtTreeGridDataProvider, a provider that answers the grid in
// terms of the rows currently displayed and keeps every cell, nodes included,
// in an embedded memory store.
//
// The node lists and the two counters of every node are the single source of
// truth: a provider row number is valid only until the next tree change.
// Null nodes are answered with null, false or 0; indexes outside a children
// array or the displayed list are caller errors. UI thread only.
#pragma once

#include "ExtGridCellLayers.h"
#include "ExtGridDataProviderMemory.h"

class CExtTreeGridDataProvider;

class CExtTreeGridCellNode : public CExtGCE<CExtGridCell>
{
    DECLARE_DYNCREATE(CExtTreeGridCellNode)
public:
    typedef CTypedPtrArray<CPtrArray, CExtTreeGridCellNode*> NodeArray;

    explicit CExtTreeGridCellNode(CExtGridDataProvider* pDataProvider = NULL);
    ~CExtTreeGridCellNode() override;
    EXT_GRID_CELL_DECLARE_CLONE()

    virtual INT GetIndentLevel() const;
    virtual INT GetIndent() const;
    virtual void SetIndent(INT nIndent);
    // 0 without children, 1 expanded, 2 collapsed.
    virtual INT GetExpandState() const;
    virtual bool IsHidden() const;
    virtual void SetHidden(CExtTreeGridDataProvider* pProvider, bool bHide);
    virtual bool IsDisplayed() const;
    // Only the flag: lists and counts are the caller's business.
    virtual void SetExpandedFlag(bool bExpanded);
    virtual bool IsExpanded() const;
    // (false, true): position among all nodes; (true, false): position in
    // the displayed list; -1 under a hidden ancestor without bIncludeHidden.
    virtual INT GetRowIndex(bool bDisplayed, bool bIncludeHidden) const;

    CExtTreeGridCellNode* GetParentNode() const { return m_pParent; }
    INT GetChildCount() const { return (INT)m_arrChildren.GetSize(); }
    CExtTreeGridCellNode* GetChildAt(INT nIndex) const
    {
        return m_arrChildren.GetSize() == 0 ? NULL : m_arrChildren.GetAt(nIndex);
    }
    CExtTreeGridCellNode* GetFirstChild() const { return GetChildCount() ? GetChildAt(0) : NULL; }
    CExtTreeGridCellNode* GetLastChild() const { return GetChildCount() ? GetChildAt(GetChildCount() - 1) : NULL; }
    CExtTreeGridCellNode* GetFirstSibling() const { return m_pParent ? m_pParent->GetFirstChild() : NULL; }
    CExtTreeGridCellNode* GetLastSibling() const { return m_pParent ? m_pParent->GetLastChild() : NULL; }
    CExtTreeGridCellNode* GetNextSibling() const { return m_pNext; }
    CExtTreeGridCellNode* GetPrevSibling() const { return m_pPrev; }
    INT GetSiblingIndex() const { return m_pParent ? m_nSiblingIndex : 0; }
    CExtTreeGridCellNode* GetTopNode();
    INT GetDescendantCount(bool bDisplayed) const { return bDisplayed ? m_nDisplayedCount : m_nTotalCount; }

    CExtTreeGridCellNode* GetNextNode(bool bSiblingsOnly, bool bExpandedOnly, bool bIncludeHidden);
    CExtTreeGridCellNode* GetPrevNode(bool bSiblingsOnly, bool bExpandedOnly, bool bIncludeHidden);
    CExtTreeGridCellNode* GetNextNodeEx(bool bSiblingsOnly, bool bExpandedOnly, bool bIntoChildren,
                                        bool bIncludeHidden);
    CExtTreeGridCellNode* GetPrevNodeEx(bool bSiblingsOnly, bool bExpandedOnly, bool bIgnored, bool bIncludeHidden);

protected:
    friend class CExtTreeGridDataProvider;
    friend class CExtReportGridDataProvider;
    // A hidden node counts as hidden only while bIncludeHidden is false.
    bool HiddenFor(bool bIncludeHidden) const { return !bIncludeHidden && IsHidden(); }
    CExtTreeGridCellNode* NextShownSibling(bool bIncludeHidden) const;
    CExtTreeGridCellNode* PrevShownSibling(bool bIncludeHidden) const;

    LONG m_nTotalCount;
    LONG m_nDisplayedCount;
    NodeArray m_arrChildren;
    CExtTreeGridCellNode* m_pParent;
    CExtTreeGridCellNode* m_pNext;
    CExtTreeGridCellNode* m_pPrev;
    INT m_nIndent;
    INT m_nSiblingIndex;
    BYTE m_nFlags; // bit 0: expanded
    // Last known position in the all-nodes list; checked before use.
    LONG m_nAllIndexHint;
};

class CExtTreeGridDataProvider : public CExtGridDataProvider
{
    DECLARE_DYNAMIC(CExtTreeGridDataProvider)
public:
    typedef CArray<CExtTreeGridCellNode*, CExtTreeGridCellNode*> NodeList;

    // What sorting children tells the window.
    class ITreeDataProviderEvents
    {
    public:
        virtual ~ITreeDataProviderEvents() {}
        virtual void OnTreeSortBegin() = 0;
        virtual void OnTreeSortEnd() = 0;
        virtual void OnTreeSortMove(CExtTreeGridCellNode* pNode1, CExtTreeGridCellNode* pNode2, ULONG nMoves) = 0;
    };
    // The window that owns the provider learns of destroyed nodes.
    class INodeOwner
    {
    public:
        virtual ~INodeOwner() {}
        virtual void OnTreeNodeDestroyed(CExtTreeGridCellNode* pNode) = 0;
    };

    // The memory store that knows its tree provider (a node's destructor
    // finds the provider through its cell's provider).
    class CInnerStore : public CExtGridDataProviderMemory
    {
    public:
        CInnerStore() : CExtGridDataProviderMemory(NULL, NULL, NULL, 32), m_pHost(NULL) {}
        CExtTreeGridDataProvider* m_pHost;
    };

    CExtTreeGridDataProvider();
    ~CExtTreeGridDataProvider() override;

    // --- provider slots ---------------------------------------------------
    LPTSTR AllocString(INT nCharCount) override;
    void FreeString(LPTSTR pStr) override;
    bool InsertStoredColumns(ULONG nColNo, ULONG nInsertCount) override;
    // Only among the store's leading rows; data rows come from InsertNodes.
    bool InsertStoredRows(ULONG nRowNo, ULONG nInsertCount) override;
    // Data columns only (the grid's outer columns left out).
    ULONG GetStoredColumnCount() override;
    // The grid's outer rows plus the displayed nodes.
    ULONG GetStoredRowCount() override;
    bool RemoveStoredColumns(ULONG nColNo, ULONG nRemoveCount) override;
    bool RemoveStoredRows(ULONG nRowNo, ULONG nRemoveCount) override;
    void CompactStorage() override;
    bool BindRowDefaultCell(ULONG nRowNo, CExtGridCell* pCell) override;
    bool BindColumnDefaultCell(ULONG nColNo, CExtGridCell* pCell) override;
    void UnbindRowDefaultCells() override;
    void UnbindColumnDefaultCells() override;
    CExtGridCell* GetRowDefaultCell(ULONG nRowNo) override;
    CExtGridCell* GetColumnDefaultCell(ULONG nColNo) override;
    CExtGridCell* GetStoredCell(LONG nColNo, LONG nRowNo, CRuntimeClass* pInitRTC = NULL, bool bAutoFindValue = false,
                                bool bUseColumnDefaultValue = true) override;
    bool SetStoredCellRange(ULONG nColNo, ULONG nRowNo, ULONG nColCount, ULONG nRowCount,
                            const CExtGridCell* pCellNewValue = NULL, bool bReplace = false,
                            CRuntimeClass* pInitRTC = NULL, bool bAutoFindValue = true,
                            bool bUseColumnDefaultValue = true, ULONG* p_nUpdatedCellsCount = NULL) override;
    bool SetOuterTotals(ULONG nOuterColumnTotal, ULONG nOuterRowTotal) override;
    void GetOuterTotals(ULONG* p_nOuterColumnTotal, ULONG* p_nOuterRowTotal) const override;
    LONG GetIconEntryCount() const override;
    CExtGridProviderIcon* GetIconEntry(LONG nIndex) override;
    LONG InsertIconEntry(CExtGridProviderIcon* pIcon, LONG nPos = -1, bool bCopyIcon = true) override;
    LONG RemoveIconEntries(LONG nFirst = 0, LONG nCount = -1) override;
    LONG GetFontEntryCount() const override;
    HFONT GetFontEntry(LONG nIndex) override;
    LONG InsertFontEntry(HFONT hFont, LONG nPos = -1, bool bCopyFont = true) override;
    LONG RemoveFontEntries(LONG nFirst = 0, LONG nCount = -1) override;
    // Rows are ordered by the tree, so the store's own sorting stays off.
    bool ReapplySortOrder(bool bColumns, IDataProviderEvents* pEvents = NULL) override;
    bool SetProviderSortOrder(const CExtGridDataSortOrder& order, bool bColumns,
                              IDataProviderEvents* pEvents = NULL) override;
    bool GetProviderSortOrder(CExtGridDataSortOrder& order, bool bColumns) override;
    bool MoveSeries(bool bColumns, ULONG nRowColNoSrc, ULONG nRowColNoDst,
                    IDataProviderEvents* pEvents = NULL) override;

    // --- the tree ---------------------------------------------------------
    virtual CExtTreeGridCellNode* GetRootNode();
    virtual CExtTreeGridCellNode* GetNodeAtRow(ULONG nRowNo);
    virtual INT GetRowIndent(ULONG nDataRowNo);
    // Appends with nIndex -1; the first new node, or null.
    virtual CExtTreeGridCellNode* InsertNodes(CExtTreeGridCellNode* pParent, LONG nIndex, ULONG nCount);
    virtual bool CanMoveNode(CExtTreeGridCellNode* pNode, CExtTreeGridCellNode* pNewParent, LONG nIndex,
                             bool bAllowIntoSubtree, bool* p_bIntoSubtree = NULL);
    virtual CExtTreeGridCellNode* MoveOrCopyNode(CExtTreeGridCellNode* pNode, CExtTreeGridCellNode* pNewParent,
                                                 LONG nIndex, bool bMove, bool bByCopy, bool bCopyCells,
                                                 INT nExpandMode, bool bAllowIntoSubtree, bool* p_bIntoSubtree = NULL);
    virtual bool MoveNode(CExtTreeGridCellNode* pNode, CExtTreeGridCellNode* pNewParent, LONG nIndex);
    // Expand mode: 2 expanded, 3 as the source, other values collapsed.
    virtual CExtTreeGridCellNode* CopyNode(CExtTreeGridCellNode* pSource, CExtTreeGridCellNode* pNewParent,
                                           CExtTreeGridCellNode* pExcluded, LONG nIndex, INT nExpandMode,
                                           bool bCopyCells);
    virtual bool IsSortOrderValid(const CExtGridDataSortOrder& order);
    virtual bool SortChildren(CExtTreeGridCellNode* pNode, const CExtGridDataSortOrder& order,
                              ITreeDataProviderEvents* pEvents);
    virtual bool QuickSortChildren(CExtTreeGridCellNode* pNode, ITreeDataProviderEvents* pEvents,
                                   const CExtGridDataSortOrder& order, ULONG& nMoves, LONG nLow, LONG nHigh);
    // A null cell compares below every cell.
    virtual int CompareCells(const CExtGridCell* pCell1, const CExtGridCell* pCell2);
    virtual int CompareChildren(LONG nIndex1, LONG nIndex2, CExtTreeGridCellNode* pNode,
                                const CExtGridDataSortOrder& order);
    virtual bool SwapChildren(LONG nIndex1, LONG nIndex2, ULONG& nMoves, ITreeDataProviderEvents* pEvents,
                              CExtTreeGridCellNode* pNode);
    // The number of descendants removed (the node itself not counted).
    virtual ULONG RemoveNode(CExtTreeGridCellNode* pNode, bool bChildrenOnly);
    // Action 1 collapse, 2 expand, 3 toggle; false when nothing changed.
    virtual bool ExpandNode(CExtTreeGridCellNode* pNode, INT nAction);
    virtual ULONG GetDisplayedNodeCount();
    virtual LONG MapColumnToStore(LONG nColNo);
    virtual LONG MapRowToStore(LONG nRowNo);
    virtual ULONG GetReservedColumnCount() const;
    virtual bool SetReservedColumnCount(ULONG nCount);
    virtual bool MoveColumnsToReserved(ULONG nFirstColNo, ULONG nCount, ULONG nReservedPos);
    virtual bool MoveColumnsFromReserved(ULONG nReservedPos, ULONG nCount, ULONG nColNo);
    virtual ULONG GetReservedRowCount() const;
    virtual bool SetReservedRowCount(ULONG nCount);
    virtual CExtGridDataProviderMemory& GetInnerStore();
    virtual CRuntimeClass* GetNodeRuntimeClass();
    virtual void OnNodeCreated(CExtTreeGridCellNode* pNode);
    // Data columns count from 0; the grid's outer columns are negative.
    virtual CExtGridCell* GetNodeCell(CExtTreeGridCellNode* pNode, LONG nColNo, CRuntimeClass* pInitRTC = NULL,
                                      bool bAutoFindValue = true, bool bUseColumnDefaultValue = true);
    virtual CExtGridCell* SetNodeCell(CExtTreeGridCellNode* pNode, LONG nColNo, const CExtGridCell* pCellNewValue,
                                      bool bReplace = false, CRuntimeClass* pInitRTC = NULL);
    virtual void OnNodeDestroyed(CExtTreeGridCellNode* pNode);

    // --- plain access -----------------------------------------------------
    const NodeList& GetAllNodes() const { return m_arrAllNodes; }
    const NodeList& GetDisplayedNodes() const { return m_arrDisplayed; }
    INT GetDefaultIndent() const { return m_nDefaultIndent; }
    void SetDefaultIndent(INT nIndent) { m_nDefaultIndent = nIndent; }
    INodeOwner* GetOwner() const { return m_pOwner; }
    void SetOwner(INodeOwner* pOwner) { m_pOwner = pOwner; }
    void SetNodeRuntimeClass(CRuntimeClass* pRTC) { m_pNodeRTC = pRTC; }

protected:
    friend class CExtTreeGridCellNode;
    // The node's position among all nodes: O(1) while its cached position
    // still holds, else counted from the tree.
    LONG GetNodeIndex(CExtTreeGridCellNode* pNode);
    // The store's outer reservation: reserved plus the grid's outer series.
    ULONG StoreOuterColumns();
    ULONG StoreOuterRows();
    // The grid's own outer rows.
    ULONG GridOuterRows();
    void AddDescendants(CExtTreeGridCellNode* pNode, LONG nDelta);
    void AddDisplayed(CExtTreeGridCellNode* pNode, LONG nDelta);
    // The node's shown subtree in pre-order, the node itself not included.
    void CollectDisplayedSubtree(CExtTreeGridCellNode* pNode, NodeList& list);
    LONG ShownChildRows(CExtTreeGridCellNode* pNode) const;
    void Relink(CExtTreeGridCellNode* pParent, INT nFrom);
    void Unlink(CExtTreeGridCellNode* pNode);
    void Link(CExtTreeGridCellNode* pNode, CExtTreeGridCellNode* pParent, INT nIndex);
    bool CopyNodeCells(CExtTreeGridCellNode* pSource, CExtTreeGridCellNode* pCopy);

    CInnerStore m_store;
    CExtTreeGridCellNode* m_pRoot;
    NodeList m_arrAllNodes;
    NodeList m_arrDisplayed;
    ULONG m_nReservedColumns;
    ULONG m_nReservedRows;
    CRuntimeClass* m_pNodeRTC;
    INT m_nDefaultIndent;
    INodeOwner* m_pOwner;
};
