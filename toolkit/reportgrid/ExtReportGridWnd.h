// CExtReportGridWnd: the report view. A tree grid whose columns are
// registered by name and category and can be shown or hidden, whose rows are
// report items grouped under group rows by the leading keys of one report
// sort order. The column chooser, category combo box, group area, context
// menu and command profile are satellites still to come: their factories
// answer null and the hooks do nothing.
#pragma once

#include "ExtReportGridDataProvider.h"
#include "ExtTreeGridWnd.h"
#include "paint/ExtBitmap.h"
#include "scroll/ExtScrollBar.h"

class CExtReportGridCategoryComboBox;
class CExtReportGridColumnChooserWnd;
class CExtReportGridColumnChooserMiniFrameWnd;
class CExtReportGridGroupAreaWnd;
class CExtPopupMenuWnd;

class CExtReportGridWnd : public CExtTreeGridWnd, public IExtReportGridOwner
{
    DECLARE_DYNCREATE(CExtReportGridWnd)
public:
    // A column's key in the stored layout: category, then name, ordered by
    // UTF-16 code units.
    struct StringPair_t
    {
        CString first, second;
        StringPair_t(const CString& a, const CString& b) : first(a), second(b) {}
        int Compare(const StringPair_t& other) const
        {
            const int n = first.Compare(other.first);
            return n != 0 ? n : second.Compare(other.second);
        }
        bool operator<(const StringPair_t& other) const { return Compare(other) < 0; }
        bool operator==(const StringPair_t& other) const { return Compare(other) == 0; }
    };

    enum
    {
        RS_PREVIEW = 0x01,
        RS_STYLED_GROUPS = 0x02,
        RS_EXPAND_AFTER_REGROUP = 0x04,
        RS_CONTEXT_MENU = 0x08,
        RS_COLUMN_SUBMENU = 0x10,
        RS_BOLD_GROUP_CAPTIONS = 0x20,
        RS_KEEP_GROUPED_VISIBLE = 0x40,
        RS_DEFAULT = 0x1E,
    };

    CExtReportGridWnd();
    ~CExtReportGridWnd() override;

    virtual DWORD GetReportStyle() const;
    virtual DWORD ModifyReportStyle(DWORD dwAdd, DWORD dwRemove = 0, bool bRedraw = true);
    virtual DWORD GetReportStyleEx() const;
    virtual DWORD ModifyReportStyleEx(DWORD dwAdd, DWORD dwRemove = 0, bool bRedraw = true);
    virtual INT GetMaxGroupCount() const;
    virtual void SetMaxGroupCount(INT nCount, bool bRedraw = true);
    virtual void OnGroupLimitReached();
    virtual CExtReportGridSortOrder& GetSortOrder();
    // The report order; the grid's own sort order of data indexes stays unused.
    virtual bool SetSortOrder(const CExtReportGridSortOrder& order, bool bInteractive, bool bRedraw = true);
    using CExtGridWnd::SetSortOrder;
    virtual bool RegroupItems(bool bRedraw = true);
    virtual bool ValidateSortOrder(const CExtReportGridSortOrder& order, bool bShowMessage);

    // Satellites: built by a later step; until then there are none.
    virtual CExtReportGridCategoryComboBox* GetCategoryComboBox();
    virtual bool IsCategoryComboBoxVisible() const;
    virtual bool ShowCategoryComboBox(bool bShow);
    virtual CWnd* GetColumnChooser();
    virtual bool IsColumnChooserVisible() const;
    virtual bool ShowColumnChooser(bool bShow);
    virtual CExtReportGridGroupAreaWnd* GetGroupArea();
    virtual bool IsGroupAreaVisible() const;
    virtual bool ShowGroupArea(bool bShow);
    virtual CWnd* CreateColumnChooser();
    virtual CExtReportGridCategoryComboBox* CreateCategoryComboBox();
    virtual CExtReportGridGroupAreaWnd* CreateGroupArea();
    // The user's arrangement (columns, widths, alignment, shown order, sorting
    // and grouping, preview, group area) stored or loaded by the archive's
    // direction. Loading applies to the columns registered now and never
    // creates one; a stored sort key whose column is gone, or changed sort
    // and group permissions, set the mismatch flag and change nothing.
    virtual bool LayoutStateSerialize(CArchive& ar, bool bWithAlignment = true, bool bWithSortOrder = true,
                                      bool bEnableThrowExceptions = false, bool* pbMismatch = NULL);
    // The header filter of every registered column; loading fails unless the
    // registered columns are the stored ones.
    virtual bool FilterStateSerialize(CArchive& ar, bool bRedraw = true, bool bEnableThrowExceptions = false);
    // The chooser's place: floating in its mini frame or docked along a side of the grid.
    virtual void PlaceColumnChooser();
    // Strings 30508 and 30501.
    virtual CString GetEmptyChooserText();
    virtual CString GetChooserCaption();
    // Refills the chooser when the category is the one it shows (null: whatever it shows).
    void ReloadColumnChooser(LPCTSTR sCategory);
    // Column changes between these two refill the chooser once, at the end:
    // refilling it after each of many columns costs seconds of window work.
    // Calls nest.
    void BeginColumnBatch() { ++m_nColumnBatch; }
    void EndColumnBatch();
    // String 30502, the group area's hint.
    virtual CString GetEmptyGroupAreaText();
    // A dragged header's image hangs centred above the mouse, as the chips' do.
    bool IsDragImageCentered() const override;
    // A header dragged over the visible group area becomes a grouping level
    // there; dragged out anywhere else it is hidden.
    INT QueryCustomDropTarget(bool commit, INT current, CPoint point, CExtGridCell* cell,
                              const CExtGridHitTestInfo& hit, CExtContentExpandWnd& marker,
                              CExtContentExpandWnd& image) override;
    void OnOuterCellDropOutside(const CExtGridHitTestInfo& dragged) override;
    // With no active column the top header row answers column 0 in a
    // 10-pixel strip at its left, so that a column can be dropped into it.
    CExtGridHitTestInfo& HitTest(CExtGridHitTestInfo& hit, bool convertLeadingEdges, bool dropFirstEdges,
                                 bool markSecondHalf = false) override;
    // A right release on the bare header right of the last column opens the menu for no column.
    bool OnCellMouseClick(UINT button, UINT event, UINT keyFlags, LONG x, LONG y) override;
    // The top header row (0 = the first) under a client point and its rectangle across the content.
    bool HitTestHeaderBand(CPoint pt, LONG& nRow, CRect& rcRow);

    virtual CExtReportGridColumn* RegisterColumn(LPCTSTR sName, LPCTSTR sCategory = NULL, bool bActive = true,
                                                 bool bRedraw = true, CRuntimeClass* pRTC = NULL);
    virtual bool ActivateColumn(LPCTSTR sName, LPCTSTR sCategory, bool bActivate, INT nPos = -1, bool bRedraw = true);
    virtual bool IsColumnActive(LPCTSTR sName, LPCTSTR sCategory);
    virtual CExtReportGridColumn* FindColumn(LPCTSTR sName, LPCTSTR sCategory);
    virtual INT GetColumnCount(bool bActive, bool bInactive);
    using CExtGridWnd::GetColumnCount;
    virtual bool UnregisterColumn(CExtReportGridColumn* pColumn, bool bRedraw = true);
    virtual bool IsOwnColumn(const CExtReportGridColumn* pColumn) const;
    // Enumeration in the column set's order; a null category matches every
    // category. The position is 0 when nothing (more) matches.
    virtual POSITION GetFirstColumnPosition(LPCTSTR sCategory, bool bActive, bool bInactive);
    virtual CExtReportGridColumn* GetNextColumn(POSITION& pos, LPCTSTR sCategory, bool bActive, bool bInactive);
    // Cell style bits of every item cell of the column and of its header;
    // values outside the mask are refused. Answers how many item cells changed.
    virtual LONG ApplyStyleToColumnCells(CExtReportGridColumn* pColumn, CExtTreeGridCellNode* pNode, DWORD dwValue,
                                         DWORD dwMask, bool bExtended);
    virtual void SetColumnStyleBits(CExtReportGridColumn* pColumn, DWORD dwValue, DWORD dwMask, bool bExtended,
                                    bool bRedraw = true);
    virtual void SetColumnIconAlignHorz(CExtReportGridColumn* pColumn, DWORD dwValue, bool bRedraw = true);
    virtual void SetColumnIconAlignVert(CExtReportGridColumn* pColumn, DWORD dwValue, bool bRedraw = true);
    virtual void SetColumnTextAlignHorz(CExtReportGridColumn* pColumn, DWORD dwValue, bool bRedraw = true);
    virtual void SetColumnTextAlignVert(CExtReportGridColumn* pColumn, DWORD dwValue, bool bRedraw = true);

    // With a name or a category the one column FindColumn finds; with neither every column.
    LONG UnregisterColumns(LPCTSTR sName = NULL, LPCTSTR sCategory = NULL, bool bRedraw = true);
    bool ActivateColumnObject(CExtReportGridColumn* pColumn, bool bActivate, INT nPos = -1, bool bRedraw = true);
    bool IsColumnObjectActive(const CExtReportGridColumn* pColumn) const;
    void CollectColumns(LPCTSTR sCategory, CTypedPtrArray<CPtrArray, CExtReportGridColumn*>& arrColumns, bool bActive,
                        bool bInactive);
    void EnablePreview(bool bEnable, bool bRedraw = true);
    bool GetPreviewMode() const { return (m_dwReportStyle & RS_PREVIEW) != 0; }
    // The column's cell in a top header row at its shown place; null for an inactive column.
    CExtGridCell* GetColumnOuterCell(CExtReportGridColumn* pColumn, LONG nHeaderRow, CRuntimeClass* pRTC = NULL);
    virtual bool KeepsGroupedColumnVisible(LPCTSTR sName, LPCTSTR sCategory);
    virtual void OnCategoryRegistered(LPCTSTR sCategory);
    virtual void OnCategoryUnregistered(LPCTSTR sCategory);
    virtual void OnItemsRegrouped();

    // Items.
    virtual bool RegisterItems(CTypedPtrArray<CPtrArray, CExtReportGridItem*>& arrItems, bool bRegroup = false,
                               bool bRedraw = false);
    virtual bool UnregisterItem(CExtReportGridItem* pItem, bool bFocusNext = true, bool bRedraw = true);
    virtual bool UnregisterAllItems(bool bRedraw = true);
    // The item to focus once the selected rows are gone: the row after the
    // selection, else the one before it; selects the rows of selected groups.
    virtual bool FindFocusAfterSelectionRemoval(bool bRedraw, CExtReportGridItem*& pNextItem);
    virtual bool UnregisterSelectedItems(bool bRedraw = true);
    virtual LONG SelectItemRows(CExtReportGridItem* pItem);
    virtual bool IsTopLevelItem(CExtTreeGridCellNode* pNode);
    virtual CExtGridCell* GetItemCell(CExtReportGridColumn* pColumn, CExtReportGridItem* pItem,
                                      CRuntimeClass* pInitRTC = NULL, bool bAutoFindValue = false,
                                      bool bUseColumnDefaultValue = true);
    using CExtTreeGridWnd::GetItemCell;
    virtual bool SetItemCell(CExtReportGridColumn* pColumn, CExtReportGridItem* pItem,
                             const CExtGridCell* pCellNewValue, bool bReplace = false, CRuntimeClass* pInitRTC = NULL);
    using CExtTreeGridWnd::SetItemCell;
    virtual CExtReportGridItem* GetFocusedItem();
    virtual CExtReportGridItem* GetItemOfNode(CExtTreeGridCellNode* pNode);
    CExtReportGridItem* GetItemAtRow(LONG nDataRow) { return GetItemOfNode(CExtTreeGridWnd::GetItemAtRow(nDataRow)); }
    void SetFocusedItem(CExtTreeGridCellNode* pItem, bool bRedraw = true)
    {
        CExtTreeGridWnd::SetFocusedItem(pItem, bRedraw);
    }

    // Texts.
    virtual CString GetEmptyViewText();
    virtual CString GetGroupRowCaption(CExtReportGridItem* pGroup);
    virtual void OnCannotGroupOrSort(const CExtReportGridSortOrder& order, INT nIndex, bool bGrouping) override;

    // Command profile and context menu (ExtReportGridWndMenu.cpp). The
    // profile lives from PreSubclassWindow to PostNcDestroy; the menu's
    // commands act on the context column.
    enum
    {
        IDR_CONTEXT_MENU = 30451,
        IDB_CONTEXT_MENU_ICONS = 30450,
        ID_SORT_ASCENDING = 30453,
        ID_SORT_DESCENDING = 30454,
        ID_GROUP_BY = 30455,
        ID_GROUP_BY_BOX = 30456,
        ID_BEST_FIT = 30457,
        ID_COLUMNS = 30458,
        ID_REMOVE_COLUMN = 30459,
        ID_FIELD_CHOOSER = 30460,
        ID_ALIGN_LEFT = 30461,
        ID_ALIGN_CENTER = 30462,
        ID_ALIGN_RIGHT = 30463,
        ID_ALIGN_BY_TYPE = 30464,
    };
    virtual CString GetCommandProfileName() const;
    virtual void RegisterCommandProfile();
    virtual void UnregisterCommandProfile();
    CExtReportGridColumn* GetContextColumn() const { return m_pContextColumn; }
    // Asks for the menu of the column (null: none) at the screen point.
    virtual bool TrackContextMenu(CExtReportGridColumn* pColumn, CPoint ptScreen);
    virtual bool TrackContextMenu(CWnd* pWndAsk, CExtReportGridColumn* pColumn, CPoint ptScreen, LPCRECT prcItem,
                                  LPCRECT prcExclude, DWORD dwTrackFlags);
    virtual bool BuildContextMenu(CExtPopupMenuWnd* pPopup, CWnd* pWndAsk, CExtReportGridColumn* pColumn,
                                  DWORD dwTrackFlags);

    CExtReportGridDataProvider* GetReportDataProvider();
    // Binding to an existing window runs the one-time initialisation too.
    BOOL SubclassWindow(HWND hWnd) override;

    // The built-in header background (8 x 22, 24 bits), loaded once by the first grid.
    static CExtBitmap& GetHeaderBitmap();
    // Bit 0 while the group area paints chips, bit 1 while a column paints its
    // background for the data area: the paint manager then draws framed chips.
    BYTE GetPaintStateBits() const { return m_nStateBits; }
    void ModifyPaintStateBits(BYTE nAdd, BYTE nRemove) { m_nStateBits = (BYTE)((m_nStateBits & ~nRemove) | nAdd); }

    // The model's questions.
    bool ChangeColumnNames(LPCTSTR sName, LPCTSTR sCategory, LPCTSTR sNewName, LPCTSTR sNewCategory,
                           bool bRedraw) override;
    void OnItemRegistered(CExtReportGridItem* pItem) override;
    bool GetRowExtraSpace(CExtReportGridItem* pItem, INT& nValue, bool bWhich) override;
    void OnTreeNodeDestroyed(CExtTreeGridCellNode* pNode) override;

    // Grid overrides.
    CExtGridDataProvider* QueryDataProvider() override;
    LONG GetColumnCount() const override;
    void UpdateScrollBars() override;
    // The grid's own themed bars, children made by the one-time initialisation.
    CScrollBar* GetScrollBarCtrl(int nBar) const override;
    bool EnsureVisibleColumn(LONG column, bool redraw = true) override;
    bool EnsureVisibleRow(LONG row, bool redraw = true) override;
    bool IsCellSelected(LONG column, LONG row) const override;
    bool IsTreeColumn(LONG nColNo) const override;
    bool OnQueryKeyCollapse(HTREEITEMGRID hItem, LONG nColNo) override;
    // Filters see data items only; a group whose items are all filtered out goes too.
    void ApplyItemFilters(HTREEITEMGRID hItem, const std::vector<LONG>& columns, LONG nOuterRow, bool bTop, INT nDepth,
                          bool bLeavesOnly) override;
    void CollectColumnTexts(HTREEITEMGRID hItem, CExtArray& values, LONG nColNo, bool bLeavesOnly,
                            bool bIncludeHidden) override;
    // Clears the filters of every registered column, shown or not.
    void ResetFilters(bool top, bool bottom, bool left, bool right) override;
    void OnFilterChanged(LPVOID reserved, const CExtGridHitTestInfo& hit) override;
    // Filters act when they change, not when a value is edited: an edited
    // item stays shown until the filters are applied again.
    bool FindFilterSeries(bool, LONG, bool, LONG&, bool&) override { return false; }
    // An edited value moves its item to its place in the report order: the
    // tree provider keeps no sort order of its own to re-apply.
    void OnCellInputComplete(CExtGridCell& cell, LONG column, LONG row, INT columnType, INT rowType,
                             HWND editor = NULL) override;
    // A header menu's sort command goes through the report sort order.
    bool QueryFilterOption(LONG index, bool columnsSorted, bool ascending, bool merge) override;
    bool OnQueryKeyFocusParent(HTREEITEMGRID hItem, LONG nColNo) override;
    bool IsRowHeightUniform() const override;
    bool OnQueryDrawOutline(CDC& dc, LONG nColNo, LONG nRowNo, const RECT& rcCell) override;
    // Report columns leave only through UnregisterColumn.
    LONG RemoveColumns(LONG position, LONG count, bool redraw = true) override;
    bool RemoveAllColumns(bool redraw = true) override;
    void PaintCell(CDC& dc, LONG visibleColumn, LONG visibleRow, LONG column, LONG row, const RECT& full,
                   const RECT& cell, const RECT& range, DWORD areaCode, DWORD highlight) override;
    void PaintForeground(CDC& dc, bool focused) override;
    // A group row is one cell: no grid lines cross it.
    bool HasGridLines(bool horz, LONG column, LONG row, DWORD areaCode, DWORD highlight) const override;
    virtual void PaintGroupRow(CDC& dc, CExtReportGridItem* pItem, const RECT& rcRow, const RECT& rcText);
    // The styled group row's bottom band: the themed scheme's colour, else the button shadow.
    COLORREF GetGroupBandColor();
    void PaintExpandButton(CDC& dc, HTREEITEMGRID hItem, bool bExpanded, const RECT& rcButton) override;
    // The header row's background (source: this grid or one of its columns):
    // the paint manager's report header, else with styled groups the built-in
    // picture stretched above its unstretched bottom band; false when nothing was drawn.
    virtual bool PaintHeaderBackground(CDC& dc, const RECT& rc, CObject* pSource);
    virtual CString GetSortByTipText(CExtReportGridColumn* pColumn);
    // Preview lines: the text under an item's cells, across the whole row.
    virtual void PaintPreviewText(CDC& dc, const RECT& rc, CExtReportGridItem* pItem, CExtGridCell* pPreview);
    virtual COLORREF GetPreviewTextColor(CExtReportGridItem* pItem, CExtGridCell* pPreview);
    // The row over every data column (group rows start after their indents).
    CRect GetWholeRowRect(CExtReportGridItem* pItem, const RECT& rcRow);
    void PaintFocusRect(CDC& dc, const RECT& rect) override;
    // The row's own height is its cells': its extra space comes on top.
    bool BestFitRow(LONG row, INT rowType, bool outer, bool data, bool visibleOnly = false,
                    bool redraw = true) override;
    void OnBestFitRowMeasure(LONG column, LONG row, INT columnType, INT rowType, CSize& size) override;
    bool IsCellSelectedForPaint(LONG column, LONG row) const override;
    // Single-row focus: the focused cell's text in the button text colour.
    COLORREF OnGetTextColor(const CExtGridCell& cell, CDC* dc, LONG column, LONG row, INT columnType, INT rowType,
                            DWORD areaFlags, DWORD highlight) override;
    bool OnPaintCellBackground(const CExtGridCell& cell, CDC& dc, LONG visibleColumn, LONG visibleRow, LONG column,
                               LONG row, INT columnType, INT rowType, const RECT& rcCellExtra, const RECT& rcCell,
                               const RECT& range, DWORD areaFlags, DWORD highlight) override;
    bool OnGetTooltipText(const CExtGridCell& cell, const CExtGridHitTestInfo& hit, CString& text) override;
    void PaintArea(CDC& dc, const RECT& rect, DWORD areaCode) override;
    // Rows are ordered only through the report sort order.
    bool SetSortOrder(const CExtGridDataSortOrder& order, bool columns, bool merge = false, bool invert = false,
                      bool redraw = true) override;
    // Only data cells of data rows are edited: outer cells and group rows never.
    bool BeginCellEdit(LONG visibleColumn, LONG visibleRow, LONG column, LONG row, INT columnType, INT rowType,
                       const RECT& rcCellExtra, const RECT& rcCell, const RECT& rcInplaceControl, bool replace,
                       LPCTSTR initialText) override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PreSubclassWindow() override;
    void PostNcDestroy() override;
    // The context menu's commands and their update rules.
    afx_msg void OnSortAscending();
    afx_msg void OnSortDescending();
    afx_msg void OnUpdateSortAscending(CCmdUI* pCmdUI);
    afx_msg void OnUpdateSortDescending(CCmdUI* pCmdUI);
    afx_msg void OnGroupBy();
    afx_msg void OnUpdateGroupBy(CCmdUI* pCmdUI);
    afx_msg void OnGroupByBox();
    afx_msg void OnUpdateGroupByBox(CCmdUI* pCmdUI);
    afx_msg void OnBestFit();
    afx_msg void OnUpdateBestFit(CCmdUI* pCmdUI);
    afx_msg void OnRemoveColumn();
    afx_msg void OnUpdateRemoveColumn(CCmdUI* pCmdUI);
    afx_msg void OnFieldChooser();
    afx_msg void OnUpdateFieldChooser(CCmdUI* pCmdUI);
    afx_msg void OnAlign(UINT nID);
    afx_msg void OnUpdateAlign(CCmdUI* pCmdUI);
    void SortContextColumn(bool bAscending);
    void UpdateSortContextColumn(CCmdUI* pCmdUI, bool bAscending);
    DECLARE_MESSAGE_MAP()
    virtual bool InitializeOnce();
    typedef CTypedPtrArray<CPtrArray, CExtReportGridColumn*> ColumnArray;
    ColumnArray* CategoryArray(LPCTSTR sCategory, bool bCreate);
    bool ActivateOne(CExtReportGridColumn* pColumn, bool bActivate, INT nPos);
    void PaintRowOverlays(CDC& dc);
    // The indent left of a tree-column cell's content.
    void PaintTreeIndent(CDC& dc, CExtReportGridItem* pItem, LONG row, const RECT& full, const RECT& cell);
    INT MeasurePreviewHeight(CExtReportGridItem* pItem, CExtGridCell* pPreview);
    bool IsSingleRowFocus() const { return (GetScrollItemStyle() & GRID_SEL_MASK) == GRID_SEL_CELLS; }
    void ShowMessage(UINT nId, LPCTSTR sFallback, const CString& sArgument, INT nArgument);

    DWORD m_dwReportStyle;
    DWORD m_dwReportStyleEx;
    BYTE m_nStateBits;
    INT m_nFirstColumnMenuCmd;
    INT m_nPaintDepth;
    INT m_nLayoutLock;
    INT m_nDataCellPaintDepth;
    INT m_nColumnVisibilityLock;
    INT m_nRowVisibilityLock;
    INT m_nMaxGroupCount;
    CMapStringToPtr m_mapCategories;
    CMapPtrToPtr m_setColumns;
    bool m_bInitialized;
    CExtReportGridItem* m_pMeasuredItem;
    CExtReportGridColumn* m_pContextColumn;
    // Set while a removal is pending; cleared when its node dies.
    CExtTreeGridCellNode* m_pPendingFocus;
    friend class CExtReportGridGroupAreaWnd;
    CExtReportGridGroupAreaWnd* m_pGroupArea = nullptr;
    // The tallest cell measured while a row is fitted; -1 otherwise.
    INT m_nFittedRowHeight;
    friend class CExtReportGridColumnChooserWnd;
    friend class CExtReportGridColumnChooserMiniFrameWnd;
    friend class CExtReportGridCategoryComboBox;
    CExtReportGridColumnChooserWnd* m_pColumnChooser = nullptr;
    int m_nColumnBatch = 0;
    bool m_bChooserStale = false;
    CExtReportGridColumnChooserMiniFrameWnd* m_pChooserFrame = nullptr;
    CExtReportGridCategoryComboBox* m_pCategoryComboBox = nullptr;
    bool m_bChooserPlaced = false;
    // A floating chooser's frame is owned by the top-level window, so it
    // must go with the grid, not with the frame's owner.
    void DestroyColumnChooser();
    CExtScrollBar m_wndScrollBarH;
    CExtScrollBar m_wndScrollBarV;
    bool CreateOwnScrollBars();
};
