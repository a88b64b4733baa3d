// CExtGridWnd: the grid window bound to a data provider. It owns the
// provider (a mapped memory provider made on first need), maps (index, type)
// pairs to stored indexes, keeps the provider's structure in step with its
// counts, lets cells paint, follows the provider's swaps and moves, and sorts
// by orders given in data indexes. Outer-cell tracking, best fit and editing
// come with the input layer.
#pragma once

#include "ExtGridBaseWnd.h"
#include "ExtGridDataProvider.h"

class CExtArray;
class CExtGridCellHeaderFilter;

class CExtGridWnd : public CExtGridBaseWnd, public CExtGridDataProvider::IDataProviderEvents
{
    DECLARE_DYNCREATE(CExtGridWnd)
public:
    enum
    {
        // Scroll-item extended style: counts come from the provider.
        GRIDEX_EXTERNAL_COUNTS = 0x10000000,
        // Grid extended style: the first of the six empty-space line flags.
        GRIDEX2_EMPTY_SPACE_LINES_SHIFT = 24,
    };

    CExtGridWnd();
    ~CExtGridWnd() override;

    virtual DWORD GetGridStyle() const;
    virtual DWORD ModifyGridStyle(DWORD add, DWORD remove = 0, bool redraw = true);
    virtual DWORD GetGridStyleEx() const;
    virtual DWORD ModifyGridStyleEx(DWORD add, DWORD remove = 0, bool redraw = true);
    // The provider, made on first use; null when it cannot be made.
    virtual CExtGridDataProvider* QueryDataProvider();
    virtual CExtGridCell* GetCell(LONG column, LONG row, INT columnType = 0, INT rowType = 0,
                                  CRuntimeClass* initClass = NULL, bool autoFind = true, bool useColumnDefault = true);
    virtual bool AssignCellRange(LONG column, LONG row, const CExtGridCell* sample, LONG columnCount, LONG rowCount,
                                 INT columnType = 0, INT rowType = 0, bool redraw = true);
    // The cell's two rectangles and the parts its layout divides it into;
    // every given rectangle is cleared first, and parts stay empty without a cell.
    virtual bool CalcCellRects(LONG column, LONG row, INT columnType, INT rowType, RECT* cell = NULL,
                               RECT* cellExtra = NULL, RECT* text = NULL, RECT* rest = NULL, RECT* icon = NULL,
                               RECT* check = NULL, RECT* buttonEllipsis = NULL, RECT* buttonDropDown = NULL,
                               RECT* buttonUp = NULL, RECT* buttonDown = NULL, RECT* focusArrow = NULL,
                               RECT* sortArrow = NULL);
    virtual void UpdateSortArrows(bool columns, const CExtGridDataSortOrder& order, bool set);
    virtual bool GetSortOrder(CExtGridDataSortOrder& order, bool columns);
    virtual bool SetSortOrder(const CExtGridDataSortOrder& order, bool columns, bool merge = false, bool invert = false,
                              bool redraw = true);

    CExtGridDataProvider* GetDataProvider() { return m_pDataProvider; }
    // The outer cells beside the data, with GetCell's last three arguments.
    CExtGridCell* GetTopHeaderCell(LONG column, LONG outerRow, CRuntimeClass* initClass = NULL, bool autoFind = true,
                                   bool useColumnDefault = true)
    {
        return GetCell(column, outerRow, 0, -1, initClass, autoFind, useColumnDefault);
    }
    CExtGridCell* GetBottomHeaderCell(LONG column, LONG outerRow, CRuntimeClass* initClass = NULL, bool autoFind = true,
                                      bool useColumnDefault = true)
    {
        return GetCell(column, outerRow, 0, 1, initClass, autoFind, useColumnDefault);
    }
    CExtGridCell* GetLeftHeaderCell(LONG outerColumn, LONG row, CRuntimeClass* initClass = NULL, bool autoFind = true,
                                    bool useColumnDefault = true)
    {
        return GetCell(outerColumn, row, -1, 0, initClass, autoFind, useColumnDefault);
    }
    CExtGridCell* GetRightHeaderCell(LONG outerColumn, LONG row, CRuntimeClass* initClass = NULL, bool autoFind = true,
                                     bool useColumnDefault = true)
    {
        return GetCell(outerColumn, row, 1, 0, initClass, autoFind, useColumnDefault);
    }
    // Null for a hit that is not on a cell.
    CExtGridCell* GetCellAtHit(const CExtGridHitTestInfo& hit, CRuntimeClass* initClass = NULL);
    LONG InsertFont(HFONT font, LONG position = -1, bool copy = true);
    // The name report windows register their fonts by; the font's index.
    LONG RegisterFont(HFONT font, LONG position = -1, bool copy = true) { return InsertFont(font, position, copy); }
    CExtGridProviderIcon* GetIcon(LONG index);
    LONG GetIconCount();

    // Base-window overrides.
    LONG SetOuterColumnCountLeft(LONG count, bool redraw = true) override;
    LONG SetOuterColumnCountRight(LONG count, bool redraw = true) override;
    LONG SetOuterRowCountTop(LONG count, bool redraw = true) override;
    LONG SetOuterRowCountBottom(LONG count, bool redraw = true) override;
    LONG GetColumnCount() const override;
    LONG GetRowCount() const override;
    bool InsertColumns(LONG position, LONG count, bool redraw = true) override;
    LONG RemoveColumns(LONG position, LONG count, bool redraw = true) override;
    // Every data column; true when none is left.
    virtual bool RemoveAllColumns(bool redraw = true);
    bool InsertRows(LONG position, LONG count, bool redraw = true) override;
    LONG RemoveRows(LONG position, LONG count, bool redraw = true) override;
    LONG GetColumnExtent(LONG column, INT& extraBefore, INT& extraAfter) const override;
    LONG GetRowExtent(LONG row, INT& extraBefore, INT& extraAfter) const override;
    bool IsColumnSkipped(LONG column, DWORD areaCode) const override;
    bool IsRowSkipped(LONG row, DWORD areaCode) const override;
    CExtGridHitTestInfo& HitTest(CExtGridHitTestInfo& hit, bool convertLeadingEdges, bool dropFirstEdges,
                                 bool markSecondHalf = false) override;
    void PaintCell(CDC& dc, LONG visibleColumn, LONG visibleRow, LONG column, LONG row, const RECT& full,
                   const RECT& cell, const RECT& range, DWORD areaCode, DWORD highlight) override;
    COLORREF GetCellBackgroundColor(CDC& dc, LONG visibleColumn, LONG visibleRow, LONG column, LONG row, INT columnType,
                                    INT rowType, DWORD areaCode, DWORD highlight) override;
    void GetEmptySpaceLines(EMPTY_SPACE_LINES& lines) const override;
    bool GetColumnExtentRange(LONG column, INT& minimum, INT& maximum) const override;
    // Open-ended axes ask the provider whether more data lies before or after.
    bool IsOpenRangeAtStart(bool horz) const override;
    bool IsOpenRangeAtEnd(bool horz) const override;
    bool GetRowExtentRange(LONG row, INT& minimum, INT& maximum) const override;

    // Icons drop the images made for the old theme.
    void OnPaintManagerChanged(CExtPaintManager* pm) override;

    // Input dispatch: the base window's hooks handed to the hit or focused cell.
    bool OnCellMouseClick(UINT button, UINT event, UINT keyFlags, LONG x, LONG y) override;
    bool OnSysKeyEvent(bool down, UINT key, UINT repeat, UINT flags) override;
    bool OnKeyEvent(bool down, UINT key, UINT repeat, UINT flags) override;
    // In-place editing. EditCell (-1: the focused column or row) scrolls the
    // cell into view and begins editing it; BeginCellEdit runs the editing
    // loop until the editor goes, or replaces the open editor.
    virtual bool EditCell(LONG column, LONG row, INT columnType, INT rowType, bool replace, LPCTSTR initialText);
    virtual bool BeginCellEdit(LONG visibleColumn, LONG visibleRow, LONG column, LONG row, INT columnType, INT rowType,
                               const RECT& rcCellExtra, const RECT& rcCell, const RECT& rcInplaceControl, bool replace,
                               LPCTSTR initialText);
    bool OnEditKey(UINT key) override;
    // A derived grid may claim an edit request (true).
    virtual bool OnBeginCellEdit(LONG visibleColumn, LONG visibleRow, LONG column, LONG row, INT columnType,
                                 INT rowType, const RECT& rcCellExtra, const RECT& rcCell, const RECT& rcInplaceControl,
                                 bool replace, LPCTSTR initialText);
    // The cell being edited (one per process); clearing it ends the loop.
    static CExtGridCell* g_pCellInplaceEdited;

    // Editing hooks cells ask first (true: the hook did the work).
    virtual HWND OnCreateInplaceControl(CExtGridCell& cell, LONG visibleColumn, LONG visibleRow, LONG column, LONG row,
                                        INT columnType, INT rowType, const RECT& rcCellExtra, const RECT& rcCell,
                                        const RECT& rcInplaceControl, LONG lastEditedColumn, LONG lastEditedRow);
    virtual bool OnFilterInplaceKey(CExtGridCell& cell, HWND editor, UINT key, UINT repeat, UINT flags, bool down);
    virtual bool OnVerifyInplaceText(CExtGridCell& cell, HWND editor, LPCTSTR initial, LPCTSTR previous,
                                     CString& proposed, bool final);
    virtual bool OnNotifyInplace0(CExtGridCell& cell, LRESULT& result, UINT message, WPARAM wParam, LPARAM lParam,
                                  HWND editor);
    // Told of each value the date-time, duration, hot-key, slider and
    // IP-address editors propose; the base cell accepts it whatever the answer.
    virtual bool OnNotifyInplace1(CExtGridCell& cell, HWND editor, const VARIANT& previous, const VARIANT& proposed,
                                  bool final);
    virtual bool OnNotifyInplace2(CExtGridCell& cell, HWND editor, const VARIANT& previous, const VARIANT& proposed,
                                  bool final);
    virtual bool OnNotifyInplace3(CExtGridCell& cell, HWND editor, DWORD previous, DWORD proposed, bool final);
    virtual bool OnNotifyInplace4(CExtGridCell& cell, HWND editor, LONG previous, LONG proposed, bool final);
    virtual bool OnNotifyInplace5(CExtGridCell& cell, HWND editor, DWORD previous, DWORD proposed, bool final);
    // An editor's set-up: the text colour the grid paints the cell with and
    // read-only for a cell without input.
    virtual void OnNotifyInplace6(CExtGridCell& cell, CWnd& editor, LONG visibleColumn, LONG visibleRow, LONG column,
                                  LONG row, INT columnType, INT rowType, DWORD area, bool& readOnly, bool& password,
                                  COLORREF& back, COLORREF& text);
    // After each commit, saved or not: a saved value completes the input.
    virtual void OnCommitInplaceText(CExtGridCell& cell, HWND editor, LONG visibleColumn, LONG visibleRow, LONG column,
                                     LONG row, INT columnType, INT rowType, LPCTSTR text, bool saved);
    virtual void OnCommitInplaceDateTime(CExtGridCell& cell, HWND editor, LONG visibleColumn, LONG visibleRow,
                                         LONG column, LONG row, INT columnType, INT rowType, const VARIANT& value,
                                         bool saved);
    virtual void OnCommitInplaceDuration(CExtGridCell& cell, HWND editor, LONG visibleColumn, LONG visibleRow,
                                         LONG column, LONG row, INT columnType, INT rowType, const VARIANT& value,
                                         bool saved);
    virtual void OnCommitInplaceHotKey(CExtGridCell& cell, HWND editor, LONG visibleColumn, LONG visibleRow,
                                       LONG column, LONG row, INT columnType, INT rowType, DWORD value, bool saved);
    virtual void OnCommitInplaceNumber(CExtGridCell& cell, HWND editor, LONG visibleColumn, LONG visibleRow,
                                       LONG column, LONG row, INT columnType, INT rowType, LONG value, bool saved);
    virtual void OnCommitInplaceIPAddress(CExtGridCell& cell, HWND editor, LONG visibleColumn, LONG visibleRow,
                                          LONG column, LONG row, INT columnType, INT rowType, DWORD value, bool saved);

    // Cell hooks: true means the hook did the work and the cell skips its default.
    virtual bool OnApplyCheckState(CExtGridCell& cell, INT state, LONG column, LONG row, INT columnType, INT rowType);
    virtual bool OnCellButtonPressed(CExtGridCell& cell, INT buttonType, const RECT& rcCellExtra, const RECT& rcCell,
                                     LONG column, LONG row, INT columnType, INT rowType);
    virtual bool OnUpDownRepeat(CExtGridCell& cell, INT buttonType, bool pressed, LONG tickCounter,
                                const RECT& rcButton, const RECT& rcRepaint, const RECT& rcCell, LONG column, LONG row,
                                INT columnType, INT rowType);
    // After a user input changed a cell's value: filters and sorting follow.
    virtual void OnCellInputComplete(CExtGridCell& cell, LONG column, LONG row, INT columnType, INT rowType,
                                     HWND editor = NULL);

    // Outer-cell tracking and cell buttons: modal loops with the mouse captured.
    virtual bool TrackCellButton(CExtGridCell* cell, const CExtGridHitTestInfo& hit);
    virtual void GetOuterDragThreshold(CSize& size) const;
    const CExtGridHitTestInfo& GetPressedOuterCellInfo() const { return m_htOuterDrag; }
    virtual void TrackOuterCellClick(CExtGridCell* cell, const CExtGridHitTestInfo& hit, INT button, UINT keyFlags,
                                     bool dragAllowed, const CExtGridDataSortOrder* order, bool merge, bool columns);
    virtual void TrackOuterCellDrag(CExtGridCell* cell, const CExtGridHitTestInfo& hit, INT button, UINT keyFlags);
    // A target index, or -1; with commit the drop is made.
    virtual INT QueryCustomDropTarget(bool commit, INT current, CPoint point, CExtGridCell* cell,
                                      const CExtGridHitTestInfo& hit, CExtContentExpandWnd& marker,
                                      CExtContentExpandWnd& image);
    virtual void OnOuterCellDrop(const CExtGridHitTestInfo& dragged, const CExtGridHitTestInfo& target);
    virtual void OnOuterCellDropOutside(const CExtGridHitTestInfo& dragged);
    virtual void HitTestOuterCellDrop(const CExtGridHitTestInfo& dragged, CExtGridHitTestInfo& out, LONG x, LONG y);
    virtual bool IsDragImageCentered() const;
    // Modal drag loops run the thread's idle processing before each wait when this is on (off by default).
    static bool g_bModalLoopIdle;
    // The wait of a modal drag loop for its next message.
    static void WaitInModalLoop();
    // Paints the dragged header into the drag image.
    virtual void PaintOuterCellDragImage(CDC& dc, LONG visibleColumn, LONG visibleRow, LONG column, LONG row,
                                         const RECT& rect, DWORD areaFlags);
    bool PaintExpandedContent(WPARAM paintRecord) override;

    // Fitted extents: the data series after lastFixed share total by the
    // weights of their first outer cells (-1: no fixed series).
    virtual void DistributeExtents(LONG total, bool columns, LONG lastFixed = -1);
    void ApplyExtent(bool column, LONG index, INT extent) override;
    void RecalcBarsLayout(RECT* out, bool apply, const RECT* in = NULL) override;
    // Best fit: the series takes the largest size its cells measure (outer
    // and/or data cells, all or only the visible ones of the other axis).
    virtual bool IsBestFitAllowed(bool columns, const CExtGridHitTestInfo& hit) const;
    virtual bool BestFitColumn(LONG column, INT columnType, bool outer, bool data, bool visibleOnly = false,
                               bool redraw = true);
    virtual bool BestFitRow(LONG row, INT rowType, bool outer, bool data, bool visibleOnly = false, bool redraw = true);
    // Every measured cell size passes here; a derived grid may change it.
    virtual void OnBestFitColumnMeasure(LONG column, LONG row, INT columnType, INT rowType, CSize& size);
    virtual void OnBestFitRowMeasure(LONG column, LONG row, INT columnType, INT rowType, CSize& size);
    // A double-click on a resize edge fits the series before it; true when handled.
    bool BestFitFromEdge(const CExtGridHitTestInfo& hit);
    // Hidden through the provider's index mapping; the selection and focus are clipped.
    virtual bool HideColumns(LONG first, LONG count, bool redraw = true);
    virtual bool HideRows(LONG first, LONG count, bool redraw = true);
    virtual bool ShowAllColumns(bool redraw = true);
    virtual bool ShowAllRows(bool redraw = true);
    // Filters: header-filter cells in an outer row hide data rows, in an
    // outer column data columns. Use one filter row (or column) per grid.
    virtual void ResetFilters(bool top, bool bottom, bool left, bool right);
    virtual bool SerializeOuterColumnFilters(CArchive& ar, bool left, LONG outerColumn, bool redraw = true,
                                             bool throwErrors = false);
    virtual bool SerializeOuterRowFilters(CArchive& ar, bool top, LONG outerRow, bool redraw = true,
                                          bool throwErrors = false);
    // With index -1 the first outer series holding filter cells is reported;
    // true when it (or the given series) holds an active filter.
    virtual bool FindFilterSeries(bool rows, LONG index, bool nearSide, LONG& foundIndex, bool& foundNearSide);
    virtual void OnFilterChanged(LPVOID reserved, const CExtGridHitTestInfo& hit);
    virtual void CollectOuterColumnFilters(LONG outerColumn, bool left, std::vector<LONG>& rows);
    virtual void CollectOuterRowFilters(LONG outerRow, bool top, std::vector<LONG>& columns);
    virtual void ApplyFiltersToColumns(LONG outerColumn, bool left, bool redraw = true);
    virtual void ApplyFiltersToRows(LONG outerRow, bool top, bool redraw = true);
    // The distinct texts of a column's (row's) data cells, sorted.
    virtual bool CollectColumnValues(CExtArray& values, LONG column);
    virtual bool CollectRowValues(CExtArray& values, LONG row);
    // Refills the stored values of the filter cells of one column (row), or
    // of all with -1, from the data; filter cells are made where missing.
    virtual void RefreshColumnFilterValues(LONG column, bool top, LONG outerRow);
    virtual void RefreshRowFilterValues(LONG row, bool left, LONG outerColumn);
    // A header-filter menu's sort command; true when the grid handled it.
    virtual bool QueryFilterOption(LONG index, bool columnsSorted, bool ascending, bool merge);
    virtual bool IsColumnHeaderFlagClear(LONG column, bool skip);
    virtual bool IsRowHeaderFlagClear(LONG row, bool skip);
    // Extended bit 12 (columns) or 13 (rows) without scrolling on that axis.
    bool IsFitted(bool columns) const;

    // Cell appearance hooks: a derived grid changes all its cells at once.
    // True (or a colour other than -1, or a font) means the hook did the work
    // and the cell skips its default.
    virtual bool OnPaintCellText(const CExtGridCell& cell, CDC& dc, LONG column, LONG row, INT columnType, INT rowType,
                                 const RECT& rcText, DWORD areaFlags, DWORD highlight, INT phase);
    virtual HFONT OnGetPaintFont(const CExtGridCell& cell, LONG column, LONG row, INT columnType, INT rowType,
                                 bool& destroy);
    virtual COLORREF OnGetTextColor(const CExtGridCell& cell, CDC* dc, LONG column, LONG row, INT columnType,
                                    INT rowType, DWORD areaFlags, DWORD highlight);
    virtual COLORREF OnGetBkColor(const CExtGridCell& cell, LONG column, LONG row, INT columnType, INT rowType,
                                  DWORD areaFlags, DWORD highlight);
    virtual bool OnGetTooltipText(const CExtGridCell& cell, const CExtGridHitTestInfo& hit, CString& text);
    virtual bool OnPaintCellBackground(const CExtGridCell& cell, CDC& dc, LONG visibleColumn, LONG visibleRow,
                                       LONG column, LONG row, INT columnType, INT rowType, const RECT& rcCellExtra,
                                       const RECT& rcCell, const RECT& range, DWORD areaFlags, DWORD highlight);
    virtual bool OnPaintCellForeground(const CExtGridCell& cell, CDC& dc, LONG visibleColumn, LONG visibleRow,
                                       LONG column, LONG row, INT columnType, INT rowType, const RECT& rcCellExtra,
                                       const RECT& rcCell, const RECT& range, DWORD areaFlags, DWORD highlight);
    // The hovered cells hear when the mouse enters and leaves them, and may
    // set their own cursor.
    void OnHoverChanged(const CExtGridHitTestInfo& oldHover, const CExtGridHitTestInfo& newHover, bool entering,
                        bool hideTips) override;
    bool UpdateCursor(const CExtGridHitTestInfo& hit) override;
    // Tips and the content-expand popup come from the hovered cell.
    bool ShowCellTooltip(const CExtGridHitTestInfo& hit) override;
    bool ExpandCellContent(const CExtGridHitTestInfo& hit, UINT delay) override;
    // Axes that do not scroll by items take no part in the provider's answer.
    bool OnScrollStateChanging(const SCROLLSTATE& next, const SCROLLSTATE& cached) override;

    // Provider events.
    void OnSortEnter(bool columns) override;
    void OnSortLeave(bool columns) override;
    void OnSeriesSwapped(bool columns, ULONG first, ULONG second, ULONG swapCounter) override;
    void OnSeriesMoved(bool columns, ULONG from, ULONG to) override;

    HCURSOR m_hCursorDropPosition, m_hCursorDragRemove;
    CExtGridDataProvider* m_pDataProvider;
    DWORD m_dwGridStyle, m_dwGridStyleEx;
    LONG m_nEditedColumn, m_nEditedRow;

protected:
    // After the default handling, the header theme that painting may have
    // left open is closed.
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

    // The provider once made: a new P that own(P&) takes first; NULL when
    // memory runs out.
    template <class P, class Own> CExtGridDataProvider* MakeDataProvider(Own own)
    {
        if (m_pDataProvider != NULL)
            return m_pDataProvider;
        try
        {
            P* pProvider = new P;
            own(*pProvider);
            m_pDataProvider = pProvider;
        }
        catch (CException* e)
        {
            e->Delete();
            m_pDataProvider = NULL;
        }
        return m_pDataProvider;
    }

private:
    bool IsEditAllowed(INT columnType, INT rowType) const;
    // A double-click or a completed left click on a cell's content edits it.
    bool EditByMouse(UINT button, UINT event, const CExtGridHitTestInfo& hit);
    bool ClickAgreesWithSelection(const CExtGridHitTestInfo& hit) const;
    bool OpenDropDownInstead(CExtGridCell& cell, LONG column, LONG row, INT columnType, INT rowType,
                             const RECT& rcCellExtra, const RECT& rcCell);
    void RunEditingLoop();
    bool PumpEditorMessage();
    bool UpdateDropTarget(const CExtGridHitTestInfo& dragged, CPoint point, CExtGridHitTestInfo& drop,
                          CExtContentExpandWnd& marker, CExtContentExpandWnd& image, CExtGridCell* cell,
                          INT& customTarget, bool& valid, bool& outside);
    CExtContentExpandWnd* m_pDragImageWnd;
    void NarrowFittedRange(LONG column, INT& minimum, INT& maximum) const;
    bool HideSeries(bool columns, LONG first, LONG count, bool redraw);
    CExtGridCellHeaderFilter* FilterCellAt(bool inRow, LONG outer, bool nearSide, LONG index);
    void CollectOuterFilters(bool inRow, LONG outer, bool nearSide, std::vector<LONG>& indexes, bool activeOnly);
    void ApplyFilters(bool inRow, LONG outer, bool nearSide, bool redraw);
    bool SerializeOuterFilters(CArchive& ar, bool inRow, bool nearSide, LONG outer, bool redraw, bool throwErrors);
    bool CollectSeriesValues(CExtArray& values, bool column, LONG index);
    bool IsHeaderFlagClear(bool column, LONG index, bool skip);
    void RefreshFilterValues(bool column, LONG index, bool nearSide, LONG outer);
    // Re-applies a filter that now rejects the changed cell; true when one did.
    bool ReapplyFiltersFor(CExtGridCell& cell, LONG column, LONG row);
    // Highlight of a cell while an outer cell is pressed or dragged.
    DWORD GetPressedHighlight(LONG column, LONG row, DWORD areaCode) const;
    bool BestFitSeries(bool columns, LONG index, INT type, bool outer, bool data, bool visibleOnly, bool redraw);
    LONG MeasureSeriesCells(bool columns, LONG index, INT type, bool outer, bool data, bool visibleOnly);
    bool ShowAllSeries(bool columns, bool redraw);
    bool ExternalCounts(bool horz) const;
    ULONG OuterTotal(bool horz) const;
    // The first outer cell of a series (the one that holds its extent), or null.
    CExtGridCell* ExtentCell(bool column, LONG index) const;
    LONG SetOuterCount(bool horz, bool nearBand, LONG count, bool redraw);
    bool InsertSeries(bool horz, LONG position, LONG count, bool redraw);
    LONG RemoveSeries(bool horz, LONG position, LONG count, bool redraw);
    bool MapIndex(bool horz, LONG index, INT type, ULONG& stored);
    void RepointSingleSeriesRegions(bool columns, LONG (*map)(LONG, LONG, LONG), LONG a, LONG b);
    void ShiftOrder(CExtGridDataSortOrder& order, LONG total, bool up) const;
};
