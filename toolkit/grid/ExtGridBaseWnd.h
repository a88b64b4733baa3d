// CExtGridBaseWnd: the core grid window. It knows columns, rows, up to four
// bands of outer (header) cells, extents, the selection regions and the
// focused cell, and one pass over the visible cells that either paints or
// hit-tests them. It knows nothing of cell objects: CExtGridWnd adds those.
// Keyboard, mouse, hover and tooltip slots keep neutral bodies here until the
// input layer fills them in.
#pragma once

#include <map>
#include <vector>

#include "navigation/ExtContentExpandWnd.h"
#include "scroll/ExtScrollItemWnd.h"

class CExtPopupMenuTipWnd;

// Where a client point lies in a grid: a plain record copied by value.
class CExtGridHitTestInfo
{
public:
    enum
    {
        AREA_TOP = 0x1,
        AREA_BOTTOM = 0x2,
        AREA_LEFT = 0x4,
        AREA_RIGHT = 0x8,
        EDGE_TOP = 0x10,
        EDGE_BOTTOM = 0x20,
        EDGE_LEFT = 0x40,
        EDGE_RIGHT = 0x80,
        AREA_OUTER = 0x100,
        AREA_DATA = 0x200,
        PART_CHECK = 0x400,
        PART_ICON = 0x800,
        PART_BUTTON = 0x1000,
        PART_TEXT = 0x2000,
        PART_REST = 0x4000,
        PART_SORT_ARROW = 0x8000,
        PART_FOCUS_ARROW = 0x10000,
        SECOND_HALF = 0x20000,
        AREA_SIDES = 0xF,
        EDGE_MASK = 0xF0,
    };

    explicit CExtGridHitTestInfo(CPoint point = CPoint(-1, -1));
    // The area flags of a cell position given by its column and row types.
    static DWORD AreaOfTypes(INT columnType, INT rowType);

    void Reset();
    INT GetColumnType() const;
    INT GetRowType() const;
    bool IsNoCellHit() const;
    bool IsDataCellHit() const;
    bool IsOuterHeaderHit(bool* rowHeader = NULL) const;
    bool IsCornerHit() const { return (m_dwAreaFlags & AREA_OUTER) != 0 && GetColumnType() != 0 && GetRowType() != 0; }
    bool IsItemRectValid(bool strict) const;
    bool IsEqual(const CExtGridHitTestInfo& other, bool compareRects = false, bool checkValid = false,
                 bool compareHalf = false) const;

    CPoint m_ptClient;
    LONG m_nRowNo, m_nColNo, m_nVisibleRowNo, m_nVisibleColNo;
    DWORD m_dwAreaFlags;
    CRect m_rcItem, m_rcExtra, m_rcPart;
    INT m_nButtonType;
};

class CExtGridBaseWnd : public CExtScrollItemWnd
{
    DECLARE_DYNCREATE(CExtGridBaseWnd)
public:
    enum
    {
        GRID_AREA_DATA = 0x200,
        GRID_AREA_TOP = 0x101,
        GRID_AREA_BOTTOM = 0x102,
        GRID_AREA_LEFT = 0x104,
        GRID_AREA_RIGHT = 0x108,
        GRID_AREA_TOP_LEFT = 0x105,
        GRID_AREA_TOP_RIGHT = 0x109,
        GRID_AREA_BOTTOM_LEFT = 0x106,
        GRID_AREA_BOTTOM_RIGHT = 0x10A,
    };
    // Bits of the scroll-item style word the grid gives meaning to.
    enum
    {
        GRID_WALK_COLUMNS = 0x100,
        GRID_UNIFORM_WIDTH = 0x200,
        GRID_UNIFORM_HEIGHT = 0x400,
        GRID_MULTI_ROW_RANGES = 0x800,
        GRID_SEL_MASK = 0x3000,
        GRID_SEL_NONE = 0,
        GRID_SEL_CELLS = 0x1000,
        GRID_SEL_ROWS = 0x2000,
        GRID_SEL_COLUMNS = 0x3000,
        GRID_MULTI_COLUMN_RANGES = 0x8000,
        GRID_ROW_HEADER_SELECTS = 0x10000,
        GRID_COLUMN_HEADER_SELECTS = 0x20000,
        GRID_RESIZE_COLUMN_HEADERS = 0x40000,
        GRID_RESIZE_ROW_HEADERS = 0x100000,
        GRID_RESIZE_COLUMN_CELLS = 0x200000,
        GRID_RESIZE_ROW_CELLS = 0x400000,
        GRID_FOCUS_FOLLOWS_SELECTION = 0x800000,
        GRID_MULTI_REGIONS = 0x1000000,
        GRID_SHOW_SELECTION_ALWAYS = 0x2000000,
        GRID_HORZ_LINES = 0x4000000,
        GRID_VERT_LINES = 0x8000000,
        GRID_DRAG_SELECTS = 0x10000000,
        GRID_XOR_SELECTION = 0x20000000,
        GRID_LIVE_COLUMN_RESIZE = 0x40000000,
        GRID_LIVE_ROW_RESIZE = 0x80000000,
    };
    // Bits of the extended style word.
    enum
    {
        GRIDEX_CORNER_FRAME = 0x4000000,
        GRIDEX_CORNER_DOTS = 0x8000000,
        GRIDEX_HEADER_THEME = 0x20000000,
        GRIDEX_PM_COLORS = 0x80000000,
    };
    // Highlight flags a cell is painted with.
    enum
    {
        HL_HOVER_COLUMN = 0x1,
        HL_HOVER_ROW = 0x2,
        HL_SEL_COLUMN = 0x4,
        HL_SEL_ROW = 0x8,
        HL_FOCUS_COLUMN = 0x10,
        HL_FOCUS_ROW = 0x20,
        HL_GRID_FOCUSED = 0x40,
        HL_PRESSED_COLUMN = 0x80,
        HL_PRESSED_ROW = 0x100,
        HL_NO_PM_MASK = 0x1C00,
    };

    CExtGridBaseWnd();
    ~CExtGridBaseWnd() override;

    // Scroll-item overrides.
    CSize GetTotalSize() const override;
    void RecalcBarsLayout(RECT* out, bool apply, const RECT* in = NULL) override;
    CRect GetContentRect() override;
    bool ScrollBy(LONG dx, LONG dy, bool doScroll = true) override;
    void UpdateScrollBars() override;
    CSize GetScrollStepPixels() const override;
    CSize GetItemsPerPage(int direction) const override;
    LONG GetColumnExtent(LONG column, INT& extraBefore, INT& extraAfter) const override;
    LONG GetRowExtent(LONG row, INT& extraBefore, INT& extraAfter) const override;
    bool PaintOrHitTestCell(CDC* dc, CExtGridHitTestInfo* hit, LONG visibleColumn, LONG visibleRow, LONG column,
                            LONG row, const RECT& full, const RECT& cell, const RECT& range, bool& stopColumn,
                            bool& stopRow, DWORD areaCode, DWORD paintFlags) override;
    bool WalkRowCells(CDC* dc, CExtGridHitTestInfo* hit, const RECT& strip, const RECT& inner, LONG visibleRow,
                      LONG row, const RECT& range, bool& stop, DWORD areaCode, DWORD paintFlags) override;
    bool WalkColumnCells(CDC* dc, CExtGridHitTestInfo* hit, const RECT& strip, const RECT& inner, LONG visibleColumn,
                         LONG column, const RECT& range, bool& stop, DWORD areaCode, DWORD paintFlags) override;
    void PaintBackground(CDC& dc, bool focused) override;
    void PaintForeground(CDC& dc, bool focused) override;
    // Also keeps the counts in step: an open-ended axis has count -1.
    DWORD ModifyScrollItemStyle(DWORD add, DWORD remove = 0, bool update = true) override;

    // Areas, counts and extents.
    virtual CExtGridHitTestInfo& HitTest(CExtGridHitTestInfo& hit, bool convertLeadingEdges, bool dropFirstEdges,
                                         bool markSecondHalf = false);
    virtual LONG GetOuterColumnCountLeft() const;
    virtual LONG GetOuterColumnCountRight() const;
    virtual LONG SetOuterColumnCountLeft(LONG count, bool redraw = true);
    virtual LONG SetOuterColumnCountRight(LONG count, bool redraw = true);
    virtual LONG GetOuterRowCountTop() const;
    virtual LONG GetOuterRowCountBottom() const;
    virtual LONG SetOuterRowCountTop(LONG count, bool redraw = true);
    virtual LONG SetOuterRowCountBottom(LONG count, bool redraw = true);
    virtual INT GetOuterColumnWidth(bool left, LONG index, bool zeroWhenNoRows = false) const;
    virtual INT GetOuterRowHeight(bool top, LONG index, bool zeroWhenNoColumns = false) const;
    virtual void SetOuterColumnWidth(bool left, LONG index, INT width);
    virtual void SetOuterRowHeight(bool top, LONG index, INT height);
    virtual void ResetOuterExtents(bool left, bool right, bool top, bool bottom);
    virtual LONG GetColumnCount() const;
    virtual LONG SetColumnCount(LONG count, bool redraw = true);
    virtual bool InsertColumns(LONG position, LONG count, bool redraw = true);
    virtual LONG RemoveColumns(LONG position, LONG count, bool redraw = true);
    virtual LONG GetRowCount() const;
    virtual LONG SetRowCount(LONG count, bool redraw = true);
    virtual bool InsertRows(LONG position, LONG count, bool redraw = true);
    virtual LONG RemoveRows(LONG position, LONG count, bool redraw = true);
    virtual INT GetDefaultColumnWidth() const;
    virtual INT SetDefaultColumnWidth(INT width, bool redraw = true);
    virtual INT GetDefaultRowHeight() const;
    virtual INT SetDefaultRowHeight(INT height, bool redraw = true);

    // Selection and focus.
    virtual bool EnsureVisibleColumn(LONG column, bool redraw = true);
    virtual bool EnsureVisibleRow(LONG row, bool redraw = true);
    virtual LONG GetSelectionCoverage(LONG column, LONG row) const;
    virtual bool IsCellSelectedForPaint(LONG column, LONG row) const;
    virtual bool IsCellSelected(LONG column, LONG row) const;
    virtual INT GetSelectionRegionCount() const;
    virtual CRect GetSelectionRegion(bool normalize = true, INT index = -1) const;
    virtual bool RemoveSelectionRegion(INT index, bool redraw = true);
    virtual bool SetSelectionRegion(INT index, const RECT& region, bool redraw = true);
    virtual bool InsertSelectionRegion(INT index, const RECT& region, bool redraw = true);
    virtual bool SelectRange(const RECT& range, bool reset = true, bool extendLast = false, bool redraw = true);
    virtual bool ClearSelection(bool selectFocusedSpan = false, bool redraw = true);
    virtual LONG FindNextSelectedIndex(bool alongRow, bool forward, LONG column, LONG row) const;
    virtual CPoint GetFocusedCell() const;
    virtual CPoint SetFocusedCell(CPoint cell, bool ensureColumn = true, bool ensureRow = true, bool select = true,
                                  bool redraw = true, bool* cancelled = NULL);
    virtual void SplitSelectionRegions(bool byColumns, bool byRows);

    // Cell rectangles and the pass.
    virtual bool CalcCellRect(LONG column, LONG row, INT columnType, INT rowType, RECT* full = NULL, RECT* cell = NULL,
                              LONG* visibleColumn = NULL, LONG* visibleRow = NULL);
    virtual void WalkCells(CDC* dc, DWORD paintFlags, CExtGridHitTestInfo* hit);
    virtual void PaintCell(CDC& dc, LONG visibleColumn, LONG visibleRow, LONG column, LONG row, const RECT& full,
                           const RECT& cell, const RECT& range, DWORD areaCode, DWORD highlight);
    virtual COLORREF GetCellBackgroundColor(CDC& dc, LONG visibleColumn, LONG visibleRow, LONG column, LONG row,
                                            INT columnType, INT rowType, DWORD areaCode, DWORD highlight);
    virtual COLORREF GetGridLineColor();
    virtual bool HasGridLines(bool horz, LONG column, LONG row, DWORD areaCode, DWORD highlight) const;
    // Lines continued into the space after the last column and row.
    struct EMPTY_SPACE_LINES
    {
        bool rowLinesBelow = false, columnLinesBelow = false, rowLinesRight = false, columnLinesRight = false,
             rowLinesCorner = false, columnLinesCorner = false;
        INT columnStep = 0, rowStep = 0;
        bool Any() const
        {
            return rowLinesBelow || columnLinesBelow || rowLinesRight || columnLinesRight || rowLinesCorner ||
                   columnLinesCorner;
        }
    };
    virtual void GetEmptySpaceLines(EMPTY_SPACE_LINES& lines) const;
    virtual void OnCellRectsComputed(LONG column, LONG row, INT columnType, INT rowType, const RECT& full,
                                     const RECT& cell);
    virtual void PaintRowExtraSpace(bool after, CDC& dc, const RECT& strip, const RECT& inner, LONG visibleRow,
                                    LONG row, const RECT& range, DWORD areaCode, DWORD paintFlags);
    virtual void PaintColumnExtraSpace(bool after, CDC& dc, const RECT& strip, const RECT& inner, LONG visibleColumn,
                                       LONG column, const RECT& range, DWORD areaCode, DWORD paintFlags);
    virtual void GetVisibleColumnRange(LONG& first, LONG& last, LONG& xFirst) const;
    virtual void GetVisibleRowRange(LONG& first, LONG& last, LONG& yFirst) const;
    virtual void PaintArea(CDC& dc, const RECT& rect, DWORD areaCode);
    virtual CRect GetResizeMargins() const;
    virtual LONG GetColumnOffset(LONG column) const;
    virtual LONG GetRowOffset(LONG row) const;
    virtual bool GetColumnExtentRange(LONG column, INT& minimum, INT& maximum) const;
    virtual bool GetRowExtentRange(LONG row, INT& minimum, INT& maximum) const;

    // Input hooks: true means the event was consumed. Buttons: 1 left, 2
    // right, 4 middle; events: 0 up, 1 down, 2 double-click, 3 plain left
    // click about to select.
    virtual bool OnCellMouseClick(UINT button, UINT event, UINT keyFlags, LONG x, LONG y);
    virtual bool OnSysKeyEvent(bool down, UINT key, UINT repeat, UINT flags);
    virtual bool OnKeyEvent(bool down, UINT key, UINT repeat, UINT flags);
    virtual void ClampExtent(INT& extent, INT minimum, INT maximum, const CExtGridHitTestInfo& hit, bool column);
    // Resize tracking (modes 8 and 9): start, move (neither flag) or end.
    virtual void TrackResize(bool start, bool end, const CPoint* point);
    virtual void ApplyExtent(bool column, LONG index, INT extent);
    virtual bool OnEditKey(UINT key);
    virtual bool IsCellDragEnabled() const;
    virtual void GetDragThreshold(CSize& size) const;
    virtual bool CheckBeginDrag(const CExtGridHitTestInfo& hit);
    virtual void OnBeginDrag(const CExtGridHitTestInfo& press);
    bool IsTracking() const { return m_nTrackingMode != 0; }

    // Hover, tips and content expansion.
    virtual bool IsHoverDisabled() const;
    virtual void CancelHover(bool releaseCapture = true);
    // At a client point, or at the cursor with none; true when the hover
    // record was updated.
    virtual bool UpdateHover(const CPoint* point = NULL);
    // The cell under the mouse (no cell hit when none).
    const CExtGridHitTestInfo& GetHoverInfo() const { return m_htHover; }
    virtual void OnHoverChanged(const CExtGridHitTestInfo& oldHover, const CExtGridHitTestInfo& newHover, bool entering,
                                bool hideTips);
    virtual bool UpdateCursor(const CExtGridHitTestInfo& hit);
    virtual CExtPopupMenuTipWnd* GetTipWnd();
    virtual void ShowTipWnd(CExtPopupMenuTipWnd& tip, const RECT& screenRect);
    virtual bool ShowCellTooltip(const CExtGridHitTestInfo& hit);
    virtual bool ExpandCellContent(const CExtGridHitTestInfo& hit, UINT delay);
    bool HandleMouseWheel(UINT flags, short delta, LONG x, LONG y) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void SetCursorAtPoint(CPoint client);
    // Hides the tip window, drops tooltip tool 1 and closes the content-expand window.
    // With keepExpandRecord the content-expand window closes but a delay
    // armed for the new hover cell stays armed.
    void HideTips(bool keepExpandRecord = false);
    void HideContentExpand(bool keepRecord = false);
    // The grid, its tooltip control, its content-expand window or the tip window.
    bool IsOwnWindow(HWND hWnd);
    // The given client point, or the cursor's position in client coordinates.
    CPoint PointOrCursor(const CPoint* point);

    // Open-ended axes: the cell stepped back onto data that exists and is
    // not cut off by the window's far edge.
    virtual CPoint GetAvailableCell(CPoint cell);
    virtual void EnsureFocusAvailable(bool redraw = true);
    // Repaints what the hover style highlights for the hit cell.
    virtual void InvalidateHitCell(const CExtGridHitTestInfo& hit);
    // The XOR line of a column (tracking mode 8) or row resize.
    virtual CRect GetTrackerRect(INT offset = 0);
    // Inverts the rectangle: drawing it twice leaves the pixels as before.
    virtual void DrawTrackerRect(const RECT& rect);
    // The content-expand window's paint request (wParam: its paint record).
    virtual bool PaintExpandedContent(WPARAM paintRecord);
    bool InitAfterCreate() override;

    virtual bool IsSelectionEnabled() const;
    virtual void OnSelectionChanged();
    virtual bool OnFocusChanging(CPoint oldCell, CPoint newCell, bool& ensureColumn, bool& ensureRow, bool& select,
                                 bool& redraw);
    virtual void OnFocusChanged(CPoint oldCell, CPoint newCell);
    virtual void AdjustSelectionRegion(RECT& region) const;
    // Appends the region as the hook adjusted it and returns that region;
    // nothing is appended when both bounds of one axis are negative.
    virtual CRect AddSelectionRegion(const RECT& region);

    // Non-virtual helpers.
    CPoint ClearFocus(bool redraw = true);
    void SelectFocusedSpan(CPoint cell, bool reset, bool extendLast, bool redraw);
    bool IsSelectionEmpty() const { return m_arrSelection.empty(); }
    LONG FindFirstSelectedInColumn(LONG column) const { return FindNextSelectedIndex(false, true, column, -1); }
    LONG FindNextSelected(LONG column, LONG row) const { return FindNextSelectedIndex(false, true, column, row); }
    bool IsSelectionXorMode() const { return (GetScrollItemStyle() & GRID_XOR_SELECTION) != 0; }
    DWORD GetSelectionUnit() const { return GetScrollItemStyle() & GRID_SEL_MASK; }
    bool HasFocus() const { return IsFocusWithin(); }
    // The highlight flags the painting pass gives the hit cell.
    DWORD GetHitHighlight(const CExtGridHitTestInfo& hit) const;
    bool HasHorzGridLines() const { return (GetScrollItemStyle() & GRID_HORZ_LINES) != 0; }
    bool HasVertGridLines() const { return (GetScrollItemStyle() & GRID_VERT_LINES) != 0; }
    HFONT GetGridFont();
    // One of the nine areas by its code; empty for any other code.
    CRect GetAreaRect(DWORD areaCode);
    // The cursor loaded from the toolkit's resources, or the system one.
    static HCURSOR LoadToolkitCursor(UINT id, LPCTSTR fallback);
    // Area code of m_rcAreas[slot].
    static DWORD AreaCodeOfSlot(int slot);

    int m_nMouseActivateCode;
    int m_nSavedHorzType, m_nSavedVertType;
    INT m_nResizeMarginLeft, m_nResizeMarginTop, m_nResizeMarginRight, m_nResizeMarginBottom;
    HCURSOR m_hCursorDefault, m_hCursorResizeColumn, m_hCursorResizeRow;
    HCURSOR m_hCursorSelectColumnTop, m_hCursorSelectColumnBottom, m_hCursorSelectRowLeft, m_hCursorSelectRowRight;
    // Cursors of the cell parts, by the slots below; none keeps the grid's.
    enum
    {
        CURSOR_DATA_CELL,
        CURSOR_CHECK,
        CURSOR_BUTTON_2,
        CURSOR_BUTTON_3,
        CURSOR_BUTTON_1,
        CURSOR_BUTTON_0,
        CURSOR_FOCUS_ARROW,
        CURSOR_SORT_ARROW,
        CURSOR_ICON,
        CURSOR_PART_COUNT,
    };
    HCURSOR m_hCursorParts[CURSOR_PART_COUNT];
    LONG m_nCountOfRows, m_nCountOfColumns;
    LONG m_nCountOfOuterRowsTop, m_nCountOfOuterColumnsLeft, m_nCountOfOuterRowsBottom, m_nCountOfOuterColumnsRight;
    INT m_nDefaultColumnWidth, m_nDefaultRowHeight;
    // Top, bottom, left, right, top-left, top-right, bottom-left, bottom-right, data.
    CRect m_rcAreas[9];
    LONG m_nFocusColumn, m_nFocusRow;
    INT m_nResizeGrabX, m_nResizeGrabY;
    BYTE m_nStateBits;
    std::vector<CRect> m_arrSelection;
    CExtGridHitTestInfo m_htHover, m_htTracking, m_htContentExpand, m_htOuterDrag, m_htPress;
    UINT m_nTimerHover, m_nTimerExpandDelay, m_nTimerExpandWatch, m_nTimerReserved;
    std::map<LONG, INT> m_mapOuterWidthLeft, m_mapOuterWidthRight, m_mapOuterHeightTop, m_mapOuterHeightBottom;
    INT m_nTrackingMode;
    INT m_nExtentMin, m_nExtentMax, m_nExtentCurrent;
    HWND m_hWndInplaceEditor;
    DWORD m_dwContentExpandFlags;
    INT m_nTipShape;
    CToolTipCtrl m_wndToolTip;
    CExtContentExpandWnd m_wndContentExpand;

protected:
    afx_msg void OnCancelMode();
    afx_msg void OnCaptureChanged(CWnd* pWnd);
    afx_msg int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnRButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnRButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnMButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnMButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnMButtonUp(UINT nFlags, CPoint point);
    afx_msg UINT OnGetDlgCode();
    afx_msg void OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnSysKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnWindowPosChanged(WINDOWPOS* lpwndpos);
    afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
    afx_msg void OnActivateApp(BOOL bActive, DWORD dwThreadID);
    // The content-expand window's registered paint request: 1 when painted.
    afx_msg LRESULT OnPaintExpandedItemContent(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // Lays the areas out again on next use; with redraw also updates the
    // scroll bars and invalidates.
    void RedrawAfterChange(bool redraw);
    void PreSubclassWindow() override;
    void PostNcDestroy() override;

private:
    // Mouse and key helpers.
    bool BeginResize(const CExtGridHitTestInfo& hit, CPoint point);
    bool StartResize(bool column, const CExtGridHitTestInfo& hit, CPoint point);
    bool PressOnHeader(const CExtGridHitTestInfo& hit, bool reset, bool shiftAlone, bool rowHeader);
    void PressOnDataCell(const CExtGridHitTestInfo& hit, bool reset, int modifiers);
    void DragSelectTo(const CExtGridHitTestInfo& hit);
    void ReleaseDeferredClick(CPoint point);
    void OtherButton(UINT button, UINT event, UINT flags, CPoint point);
    void ApplyModeCursor();
    bool MoveFocusByKey(UINT key, int modifiers);
    bool MoveAlongAxis(bool rows, int step, int modifiers);
    bool MoveToEnd(bool home, int modifiers);
    bool MoveByPage(bool up, int modifiers);
    void ApplyKeyMove(bool rows, LONG target, int modifiers, bool ensureOther);
    void AfterKeyScroll();
    struct WalkCtx;
    bool IsPainting(CDC* dc, CExtGridHitTestInfo* hit) const;
    bool AreaEntered(const WalkCtx& ctx, const CRect& area) const;
    bool WalkDataStrips(WalkCtx& ctx, bool columns);
    bool WalkCrossBand(WalkCtx& ctx, bool columns, bool nearBand);
    bool WalkOuterStrips(WalkCtx& ctx, bool columns, bool nearBand);
    bool WalkCorner(WalkCtx& ctx, int cornerIndex);
    bool WalkStrip(bool columnStrip, CDC* dc, CExtGridHitTestInfo* hit, const RECT& strip, const RECT& inner,
                   LONG visibleStrip, LONG index, const RECT& range, bool& stop, DWORD areaCode, DWORD paintFlags);
    void GetVisibleDataRange(bool horz, LONG& first, LONG& last, LONG& origin) const;
    void FillHit(CExtGridHitTestInfo& hit, LONG visibleColumn, LONG visibleRow, LONG column, LONG row, const RECT& full,
                 const RECT& cell, DWORD areaCode) const;
    DWORD CalcHighlight(LONG column, LONG row, DWORD areaCode, DWORD paintFlags) const;
    void PaintOuterCell(CDC& dc, const CRect& rc, LONG column, LONG row, DWORD areaCode, DWORD highlight,
                        COLORREF explicitColor);
    void PaintSelectionAndFocus(CDC& dc, const CRect& rc, LONG column, LONG row, DWORD highlight,
                                COLORREF explicitColor);
    void PaintEmptySpaceLines(CDC& dc);
    void PaintPressed(CDC& dc, const CRect& rc, DWORD highlight);
    // A "HEADER" visual-style part, when the style asks for it and themes are on.
    bool PaintHeaderPart(CDC& dc, const RECT& rect, int part, int state);
    void PaintDottedLine(CDC& dc, LONG x0, LONG y0, LONG x1, LONG y1);
    void PaintCornerFrame(CDC& dc, const RECT& rect, DWORD areaCode);
    bool IsContentHiddenBeyond(bool horz, bool start);
    void PaintExtraSpace(bool columnStrip, bool after, CDC& dc, const RECT& strip, const RECT& inner, LONG visible,
                         LONG index, const RECT& range, DWORD areaCode, DWORD paintFlags);
    LONG AxisExtent(bool horz, LONG index, INT& before, INT& after) const;
    LONG OuterCount(bool horz, bool nearBand) const;
    INT OuterExtent(bool horz, bool nearBand, LONG index) const;
    LONG SumExtents(bool horz) const;
    LONG CountPageItems(bool horz, int direction) const;
    bool EnsureVisible(bool horz, LONG index, bool redraw);
    LONG SetCount(bool horz, LONG count, bool redraw);
    bool InsertItems(bool horz, LONG position, LONG count, bool redraw);
    LONG RemoveItems(bool horz, LONG position, LONG count, bool redraw);
};
