// CExtTreeGridWnd: a grid window whose data rows are the displayed nodes of a
// CExtTreeGridDataProvider. It draws the outline and expand buttons in the
// tree column, expands and collapses by mouse and keys, keeps the focus on
// the same item while rows come and go, and offers an item interface (item
// handles are the node pointers; the root is never a row).
#pragma once

#include <vector>

#include "ExtGridCellHeader.h"
#include "ExtGridWnd.h"
#include "ExtTreeGridDataProvider.h"

typedef CExtTreeGridCellNode* HTREEITEMGRID;

class CExtTreeGridWnd : public CExtGridWnd,
                        public CExtTreeGridDataProvider::ITreeDataProviderEvents,
                        public CExtTreeGridDataProvider::INodeOwner
{
    DECLARE_DYNCREATE(CExtTreeGridWnd)
public:
    // Hit-test flags added to the grid's.
    enum
    {
        HT_OUTLINE = 0x100000,
        HT_EXPAND_BUTTON = 0x40000,
        HT_BUTTON_COLLAPSED = 0x80000,
    };

    CExtTreeGridWnd();

    virtual HTREEITEMGRID GetRootItem();
    virtual HTREEITEMGRID GetItemAtRow(LONG nDataRow);
    virtual HTREEITEMGRID GetParentItem(HTREEITEMGRID hItem);
    virtual HTREEITEMGRID GetNextItemEx(HTREEITEMGRID hItem, bool bSiblingsOnly, bool bExpandedOnly, bool bIntoChildren,
                                        bool bIncludeHidden);
    virtual HTREEITEMGRID GetPrevItemEx(HTREEITEMGRID hItem, bool bSiblingsOnly, bool bExpandedOnly, bool bIntoChildren,
                                        bool bIncludeHidden);
    virtual HTREEITEMGRID GetNextItem(HTREEITEMGRID hItem, bool bSiblingsOnly, bool bExpandedOnly, bool bIncludeHidden);
    virtual HTREEITEMGRID GetPrevItem(HTREEITEMGRID hItem, bool bSiblingsOnly, bool bExpandedOnly, bool bIncludeHidden);
    virtual LONG GetChildItemCount(HTREEITEMGRID hItem);
    virtual HTREEITEMGRID GetChildItem(HTREEITEMGRID hItem, LONG nIndex);
    virtual HTREEITEMGRID GetFirstSiblingItem(HTREEITEMGRID hItem);
    virtual HTREEITEMGRID GetLastSiblingItem(HTREEITEMGRID hItem);
    virtual HTREEITEMGRID GetFirstChildItem(HTREEITEMGRID hItem);
    virtual HTREEITEMGRID GetLastChildItem(HTREEITEMGRID hItem);
    virtual HTREEITEMGRID InsertItems(HTREEITEMGRID hParent, LONG nIndex, LONG nCount, bool bRedraw = true);
    virtual bool CanMoveItem(HTREEITEMGRID hItem, HTREEITEMGRID hNewParent, LONG nIndex, bool bAllowIntoSubtree,
                             bool* p_bIntoSubtree = NULL);
    virtual HTREEITEMGRID MoveItem(HTREEITEMGRID hItem, HTREEITEMGRID hNewParent, LONG nIndex, bool bMove,
                                   bool bCopyCells, INT nExpandMode, bool bAllowIntoSubtree, bool bRedraw,
                                   bool* p_bIntoSubtree = NULL);
    virtual bool SortChildItems(HTREEITEMGRID hItem, const CExtGridDataSortOrder& order, bool bKeepFocus,
                                bool bRedraw = true);
    virtual ULONG RemoveItem(HTREEITEMGRID hItem, bool bChildrenOnly = false, bool bRedraw = true);
    // Column type: below 0 left outer, 0 data, above 0 right outer.
    virtual CExtGridCell* GetItemCell(HTREEITEMGRID hItem, LONG nColNo, INT nColType = 0,
                                      CRuntimeClass* pInitRTC = NULL, bool bAutoFindValue = true,
                                      bool bUseColumnDefaultValue = true);
    virtual bool SetItemCell(HTREEITEMGRID hItem, LONG nColNo, INT nColType, const CExtGridCell* pCellNewValue,
                             bool bReplace = false, CRuntimeClass* pInitRTC = NULL);
    virtual INT GetItemExpandState(HTREEITEMGRID hItem);
    // Action 1 collapse, 2 expand, 3 toggle.
    virtual void ExpandItem(HTREEITEMGRID hItem, INT nAction, bool bRedraw = true);
    virtual void ScrollExpandedItemIntoView(HTREEITEMGRID hItem, bool bRedraw = true);
    virtual void ExpandAllItems(HTREEITEMGRID hItem, INT nAction, bool bRedraw = true);
    virtual HTREEITEMGRID GetFocusedItem();
    virtual bool IsFocusLocked() const;
    virtual void LockFocus(bool bLock);
    virtual bool SetFocusedItemAndColumn(HTREEITEMGRID hItem, LONG nColNo, bool bRedraw = true);
    // Expands the ancestors; does not scroll.
    virtual bool EnsureItemVisible(HTREEITEMGRID hItem, bool bRedraw = true);
    virtual bool HasRootItem();
    virtual HTREEITEMGRID InitRootItem();
    virtual bool OnQueryDrawOutline(CDC& dc, LONG nColNo, LONG nRowNo, const RECT& rcCell);
    virtual bool OnQueryItemPrintable(HTREEITEMGRID hItem);
    void OnTreeNodeDestroyed(CExtTreeGridCellNode* pNode) override;
    virtual void PaintExpandButton(CDC& dc, HTREEITEMGRID hItem, bool bExpanded, const RECT& rcButton);
    virtual bool IsTreeColumn(LONG nColNo) const;
    virtual void ExpandRow(LONG nDataRow, const CExtGridHitTestInfo& hit, INT nAction);
    virtual bool OnQueryKeyCollapse(HTREEITEMGRID hItem, LONG nColNo);
    virtual bool OnQueryKeyExpand(HTREEITEMGRID hItem, LONG nColNo);
    virtual bool OnQueryKeyFocusParent(HTREEITEMGRID hItem, LONG nColNo);
    virtual bool IsRowHeightUniform() const;

    // Header filters hide items: from hItem (null: the root, never hidden
    // itself), each item failing one of the listed columns' filters in the
    // outer row is hidden with its subtree; the others are shown.
    virtual void ApplyItemFilters(HTREEITEMGRID hItem, const std::vector<LONG>& columns, LONG nOuterRow, bool bTop,
                                  INT nDepth, bool bLeavesOnly);
    // The distinct texts of a column's item cells below hItem, sorted.
    virtual void CollectColumnTexts(HTREEITEMGRID hItem, CExtArray& values, LONG nColNo, bool bLeavesOnly,
                                    bool bIncludeHidden);

    void SetFocusedItem(HTREEITEMGRID hItem, bool bRedraw = true);
    LONG GetItemRow(HTREEITEMGRID hItem);
    void SetItemHidden(HTREEITEMGRID hItem, bool bHide, bool bRedraw = true);
    bool IsItemDisplayed(HTREEITEMGRID hItem) const;
    bool IsItemExpanded(HTREEITEMGRID hItem) const;
    bool IsItemHidden(HTREEITEMGRID hItem) const;
    CExtTreeGridDataProvider* GetTreeDataProvider();

    // Tree style bit 0: a zero indent still gets a button; bit 1: filled glyphs.
    BYTE m_nTreeStyle;
    CExtCmdIcon m_iconExpanded;
    CExtCmdIcon m_iconCollapsed;

    // Grid overrides.
    CExtGridDataProvider* QueryDataProvider() override;
    LONG GetRowCount() const override;
    LONG GetRowExtent(LONG row, INT& extraBefore, INT& extraAfter) const override;
    bool GetRowExtentRange(LONG row, INT& minimum, INT& maximum) const override;
    CExtGridHitTestInfo& HitTest(CExtGridHitTestInfo& hit, bool convertLeadingEdges, bool dropFirstEdges,
                                 bool markSecondHalf = false) override;
    void PaintCell(CDC& dc, LONG visibleColumn, LONG visibleRow, LONG column, LONG row, const RECT& full,
                   const RECT& cell, const RECT& range, DWORD areaCode, DWORD highlight) override;
    bool OnCellMouseClick(UINT button, UINT event, UINT keyFlags, LONG x, LONG y) override;
    bool OnKeyEvent(bool down, UINT key, UINT repeat, UINT flags) override;
    LONG RemoveRows(LONG position, LONG count, bool redraw = true) override;
    void PreSubclassWindow() override;
    // Resizing works on plain cell rectangles: the tree layout pauses meanwhile.
    void TrackResize(bool start, bool end, const CPoint* point) override;
    void ApplyExtent(bool column, LONG index, INT extent) override;
    void UpdateNow() override;
    // A tree-column cell needs its row's indent on top of its content.
    void OnBestFitColumnMeasure(LONG column, LONG row, INT columnType, INT rowType, CSize& size) override;
    // Filtering hides items, not rows; row-filter forms do not fit a tree.
    void ApplyFiltersToRows(LONG outerRow, bool top, bool redraw = true) override;
    void ResetFilters(bool top, bool bottom, bool left, bool right) override;
    bool CollectColumnValues(CExtArray& values, LONG column) override;
    bool CollectRowValues(CExtArray&, LONG) override { return false; }
    bool ShowAllRows(bool = true) override { return false; }
    void CollectOuterColumnFilters(LONG, bool, std::vector<LONG>&) override {}
    void RefreshRowFilterValues(LONG, bool, LONG) override {}
    bool FindFilterSeries(bool rows, LONG index, bool nearSide, LONG& foundIndex, bool& foundNearSide) override
    {
        return rows && CExtGridWnd::FindFilterSeries(rows, index, nearSide, foundIndex, foundNearSide);
    }
    bool SerializeOuterRowFilters(CArchive&, bool, LONG, bool = true, bool = false) override { return false; }
    // The grid's own row sorting never runs on a tree.
    bool QueryFilterOption(LONG, bool, bool, bool) override { return true; }

    // Sorting children tells nothing by default.
    void OnTreeSortBegin() override {}
    void OnTreeSortEnd() override {}
    void OnTreeSortMove(CExtTreeGridCellNode*, CExtTreeGridCellNode*, ULONG) override {}
    // Provider swaps do not move focus or selection.
    void OnSortEnter(bool) override {}
    void OnSortLeave(bool) override {}
    void OnSeriesSwapped(bool, ULONG, ULONG, ULONG) override {}
    void OnSeriesMoved(bool, ULONG, ULONG) override {}

protected:
    // The content's left edge in a tree-column data cell.
    LONG ContentLeft(LONG nRow, const RECT& rcCell);
    // Button rectangle of a row's item in the tree column, or empty.
    CRect ButtonRect(HTREEITEMGRID hItem, const RECT& rcContent);
    void PaintOutline(CDC& dc, HTREEITEMGRID hItem, const RECT& rcContent, bool bLines);
    void AfterChange(bool bRedraw);
    void ResumeTreeLayout();

    LONG m_nFocusLock;
    LONG m_nTreeLayoutSuspend;
};
