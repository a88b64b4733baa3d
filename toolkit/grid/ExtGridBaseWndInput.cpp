// CExtGridBaseWnd: the mouse. Selection by clicking and dragging, resizing
// columns and rows by dragging cell edges (live or with the XOR tracker line),
// drag detection of selected cells, and WM_CANCELMODE, which ends every kind
// of tracking. Keys are in ExtGridBaseWndKeys.cpp.
#include "ExtGridBaseWnd.h"

#include "ExtGridInputUtil.h"

// Runs the mouse as one state machine held in m_nTrackingMode. 0 is idle; 1 and 2 drag over row
// and column headers; 3 and 4 drag whole rows and whole columns from data cells; 5, 6 and 7 drag
// cell ranges by rows, by columns or both ways; 8 and 9 resize a column or a row; 10 is a press
// that may become a drag. OnLButtonDown leads into a mode and takes the capture, OnMouseMove acts
// on the mode, and WM_CANCELMODE returns it to 0.
typedef CExtGridHitTestInfo H;

BEGIN_MESSAGE_MAP(CExtGridBaseWnd, CExtScrollItemWnd)
    ON_WM_SETCURSOR()
    ON_WM_CANCELMODE()
    ON_WM_CAPTURECHANGED()
    ON_WM_SETFOCUS()
    ON_WM_KILLFOCUS()
    ON_WM_MOUSEACTIVATE()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_RBUTTONDBLCLK()
    ON_WM_RBUTTONDOWN()
    ON_WM_RBUTTONUP()
    ON_WM_MBUTTONDBLCLK()
    ON_WM_MBUTTONDOWN()
    ON_WM_MBUTTONUP()
    ON_WM_GETDLGCODE()
    ON_WM_SYSKEYDOWN()
    ON_WM_SYSKEYUP()
    ON_WM_KEYDOWN()
    ON_WM_KEYUP()
    ON_WM_TIMER()
    ON_WM_WINDOWPOSCHANGED()
    ON_WM_SHOWWINDOW()
    ON_WM_ACTIVATEAPP()
    ON_WM_SIZE()
END_MESSAGE_MAP()

namespace
{
const DWORD kResizeStyles = CExtGridBaseWnd::GRID_RESIZE_COLUMN_HEADERS | CExtGridBaseWnd::GRID_RESIZE_ROW_HEADERS |
                            CExtGridBaseWnd::GRID_RESIZE_COLUMN_CELLS | CExtGridBaseWnd::GRID_RESIZE_ROW_CELLS;
// Bit in m_nStateBits, set while OnCancelMode runs so that a nested WM_CANCELMODE returns early.
const BYTE kInCancelMode = 0x1;
} // namespace

// Hooks: neutral in the base window.
bool CExtGridBaseWnd::OnCellMouseClick(UINT, UINT event, UINT, LONG, LONG)
{
    // A button release (event 0) leaves the expanded content window alone; the other events end it
    // through WM_CANCELMODE.
    if (event != 0 && ::IsWindow(m_wndContentExpand.GetSafeHwnd()))
        SendMessage(WM_CANCELMODE);
    return false;
}

bool CExtGridBaseWnd::OnSysKeyEvent(bool, UINT, UINT, UINT)
{
    if (::IsWindow(m_wndContentExpand.GetSafeHwnd()))
        SendMessage(WM_CANCELMODE);
    return false;
}

bool CExtGridBaseWnd::OnKeyEvent(bool, UINT, UINT, UINT)
{
    if (::IsWindow(m_wndContentExpand.GetSafeHwnd()))
        SendMessage(WM_CANCELMODE);
    return false;
}

// The minimum is applied last, so it wins when the range is inverted: with minimum 20 and maximum
// 10, an extent of 50 becomes 10 and then 20. An override may change the extent further, as both
// resize steps and the final commit pass through here.
void CExtGridBaseWnd::ClampExtent(INT& extent, INT minimum, INT maximum, const CExtGridHitTestInfo&, bool)
{
    extent = std::max(minimum, std::min(maximum, extent));
}

// Receives the new size from TrackResize: at each change when the resize is live, otherwise once
// at the end. The base window stores nothing.
void CExtGridBaseWnd::ApplyExtent(bool, LONG, INT) {}

bool CExtGridBaseWnd::OnEditKey(UINT)
{
    return false;
}

bool CExtGridBaseWnd::IsCellDragEnabled() const
{
    return false;
}

// Distance in pixels on each axis that the pointer must cover before OnMouseMove turns mode 10
// into a drag.
void CExtGridBaseWnd::GetDragThreshold(CSize& size) const
{
    size = CSize(3, 3);
}

void CExtGridBaseWnd::OnBeginDrag(const CExtGridHitTestInfo&) {}

// True means the press is held back: OnLButtonDown enters mode 10 and skips the normal selection
// code. The outcome is then decided by OnMouseMove, which starts a drag, or by OnLButtonUp, which
// treats it as a click. Alt and Shift presses are left to normal selection.
bool CExtGridBaseWnd::CheckBeginDrag(const CExtGridHitTestInfo& hit)
{
    if (!IsCellDragEnabled() || !hit.IsDataCellHit() || hit.m_nColNo < 0 || hit.m_nRowNo < 0 ||
        GetSelectionUnit() == GRID_SEL_NONE || zvgrid::KeyDown(VK_MENU) || zvgrid::KeyDown(VK_SHIFT))
        return false;
    // Kept apart from m_htTracking, which OnCancelMode resets, because OnMouseMove still needs the
    // pressed cell after the capture has been released.
    m_htPress = hit;
    CPoint cell(hit.m_nColNo, hit.m_nRowNo);
    SetFocusedCell(cell, false, false, false, false);
    Invalidate();
    DWORD style = GetScrollItemStyle();
    bool ctrl = zvgrid::KeyDown(VK_CONTROL);
    // Ctrl on a selected cell leaves the selection as it is when neither range style is set, so
    // the whole of it can be dragged.
    if (ctrl && IsCellSelected(cell.x, cell.y) && (style & (GRID_MULTI_ROW_RANGES | GRID_MULTI_COLUMN_RANGES)) == 0)
        return true;
    SelectFocusedSpan(cell, !ctrl, false, true);
    // With nothing selected there is nothing to drag, so the press goes on as an ordinary one.
    return !IsSelectionEmpty();
}

// ---------------------------------------------------------------------------
// WM_CANCELMODE and the messages that send it

void CExtGridBaseWnd::OnCancelMode()
{
    Default();
    if ((m_nStateBits & kInCancelMode) != 0)
        return;
    // Destroying the editor and releasing the capture both send messages synchronously, and their
    // handlers can send WM_CANCELMODE again. The bit makes such a nested call harmless to the
    // teardown under way.
    m_nStateBits |= kInCancelMode;
    if (m_hWndInplaceEditor != NULL && ::IsWindow(m_hWndInplaceEditor))
    {
        // The member is cleared before DestroyWindow so that code run during the destruction no
        // longer finds an editor.
        HWND editor = m_hWndInplaceEditor;
        m_hWndInplaceEditor = NULL;
        if (::GetCapture() == editor)
            ::ReleaseCapture();
        ::DestroyWindow(editor);
    }
    m_hWndInplaceEditor = NULL;
    HideTips();
    // Must come before the mode and the extents are zeroed, since TrackResize reads them to erase
    // the tracker line and to commit the size.
    if (m_nTrackingMode == 8 || m_nTrackingMode == 9)
        TrackResize(false, true, NULL);
    m_nTrackingMode = 0;
    m_nExtentMin = m_nExtentMax = m_nExtentCurrent = 0;
    m_htTracking.Reset();
    CancelHover(true);
    // By now the mode is 0, so the WM_CAPTURECHANGED that this causes does not send another
    // WM_CANCELMODE.
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    m_nStateBits &= ~kInCancelMode;
}

void CExtGridBaseWnd::OnCaptureChanged(CWnd* pWnd)
{
    Default();
    // Losing the capture in the middle of tracking means the button release may never arrive here,
    // so tracking ends at once. This is also the path that clears mode 10 when OnMouseMove
    // releases the capture to start a drag.
    if (m_nTrackingMode != 0 && ::GetCapture() != m_hWnd && (pWnd == NULL || pWnd->GetSafeHwnd() != m_hWnd))
        SendMessage(WM_CANCELMODE);
}

int CExtGridBaseWnd::OnMouseActivate(CWnd*, UINT, UINT)
{
    return m_nMouseActivateCode;
}

UINT CExtGridBaseWnd::OnGetDlgCode()
{
    // Keeps arrows and characters from the dialog manager. Tab is not asked for, so a dialog can
    // use it for its own navigation.
    return DLGC_WANTARROWS | DLGC_WANTCHARS;
}

void CExtGridBaseWnd::OnShowWindow(BOOL bShow, UINT nStatus)
{
    CExtScrollItemWnd::OnShowWindow(bShow, nStatus);
    // A hidden window must not keep the capture, an editor or a half-finished resize.
    if (!bShow)
        SendMessage(WM_CANCELMODE);
}

void CExtGridBaseWnd::OnActivateApp(BOOL bActive, DWORD)
{
    Default();
    if (!bActive)
        SendMessage(WM_CANCELMODE);
}

// ---------------------------------------------------------------------------
// Buttons

void CExtGridBaseWnd::OtherButton(UINT button, UINT event, UINT flags, CPoint point)
{
    if (m_nTrackingMode != 0)
    {
        SendMessage(WM_CANCELMODE);
        return;
    }
    if (!OnCellMouseClick(button, event, flags, point.x, point.y))
        Default();
}

// Windows sends this in place of the second button-down, so a double click does not run the
// selection code of OnLButtonDown twice.
void CExtGridBaseWnd::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    if (!OnCellMouseClick(1, 2, nFlags, point.x, point.y))
        Default();
}

void CExtGridBaseWnd::OnRButtonDblClk(UINT nFlags, CPoint point)
{
    OtherButton(2, 2, nFlags, point);
}

void CExtGridBaseWnd::OnRButtonDown(UINT nFlags, CPoint point)
{
    OtherButton(2, 1, nFlags, point);
}

void CExtGridBaseWnd::OnRButtonUp(UINT nFlags, CPoint point)
{
    OtherButton(2, 0, nFlags, point);
}

void CExtGridBaseWnd::OnMButtonDblClk(UINT nFlags, CPoint point)
{
    OtherButton(4, 2, nFlags, point);
}

void CExtGridBaseWnd::OnMButtonDown(UINT nFlags, CPoint point)
{
    OtherButton(4, 1, nFlags, point);
}

void CExtGridBaseWnd::OnMButtonUp(UINT nFlags, CPoint point)
{
    OtherButton(4, 0, nFlags, point);
}

void CExtGridBaseWnd::ApplyModeCursor()
{
    CExtGridHitTestInfo none;
    UpdateCursor(none);
}

// Returns false, with no state changed, when the column or row has no extent range; the caller may
// then try the other axis or go on to selection.
bool CExtGridBaseWnd::StartResize(bool column, const CExtGridHitTestInfo& hit, CPoint point)
{
    LONG index = column ? hit.m_nColNo : hit.m_nRowNo;
    INT minimum = 0, maximum = 0;
    bool resizable =
        column ? GetColumnExtentRange(index, minimum, maximum) : GetRowExtentRange(index, minimum, maximum);
    if (!resizable)
        return false;
    m_nExtentMin = minimum;
    m_nExtentMax = maximum;
    m_nExtentCurrent = column ? hit.m_rcItem.Width() : hit.m_rcItem.Height();
    // The current size may already lie outside the range, so tracking starts from a clamped value.
    ClampExtent(m_nExtentCurrent, minimum, maximum, hit, column);
    m_htTracking = hit;
    // The mode and m_htTracking have to be set before TrackResize, which returns at once in any
    // mode but 8 and 9 and takes its geometry from the stored hit.
    m_nTrackingMode = column ? 8 : 9;
    ApplyModeCursor();
    CExtMouseCaptureSink::SetCapture(m_hWnd);
    TrackResize(true, false, &point);
    return true;
}

// Chooses the axis from the edge that was hit. A top or bottom edge resizes the row and a left or
// right edge the column, each under its own style for data cells and for headers.
bool CExtGridBaseWnd::BeginResize(const CExtGridHitTestInfo& hit, CPoint point)
{
    DWORD style = GetScrollItemStyle();
    if ((style & kResizeStyles) == 0 || hit.m_nRowNo < 0 || hit.m_nColNo < 0 || (hit.m_dwAreaFlags & H::EDGE_MASK) == 0)
        return false;
    bool vertEdge = (hit.m_dwAreaFlags & (H::EDGE_TOP | H::EDGE_BOTTOM)) != 0;
    bool horzEdge = (hit.m_dwAreaFlags & (H::EDGE_LEFT | H::EDGE_RIGHT)) != 0;
    if (hit.IsDataCellHit())
    {
        // At a corner both edges are set and the row is tried first. The column gets its turn only
        // if row resizing is off or StartResize refuses the row.
        if (vertEdge && (style & GRID_RESIZE_ROW_CELLS) != 0 && StartResize(false, hit, point))
            return true;
        return horzEdge && (style & GRID_RESIZE_COLUMN_CELLS) != 0 && StartResize(true, hit, point);
    }
    bool rowHeader = false;
    if (!hit.IsOuterHeaderHit(&rowHeader))
        return false;
    if (rowHeader)
        return vertEdge && (style & GRID_RESIZE_ROW_HEADERS) != 0 && StartResize(false, hit, point);
    return horzEdge && (style & GRID_RESIZE_COLUMN_HEADERS) != 0 && StartResize(true, hit, point);
}

// Selects a whole row or column from its header. A true result does not mean that a drag began:
// the Shift path extends the last region and leaves the mode at 0, while the other path enters
// mode 1 or 2 if the styles permit dragging.
bool CExtGridBaseWnd::PressOnHeader(const CExtGridHitTestInfo& hit, bool reset, bool shiftAlone, bool rowHeader)
{
    DWORD style = GetScrollItemStyle(), unit = GetSelectionUnit();
    DWORD multi = rowHeader ? GRID_MULTI_ROW_RANGES : GRID_MULTI_COLUMN_RANGES;
    DWORD headerSelects = rowHeader ? GRID_ROW_HEADER_SELECTS : GRID_COLUMN_HEADER_SELECTS;
    LONG index = rowHeader ? hit.m_nRowNo : hit.m_nColNo;
    LONG across = rowHeader ? GetColumnCount() : GetRowCount();
    DWORD ownUnit = rowHeader ? GRID_SEL_ROWS : GRID_SEL_COLUMNS;
    // The header acts only when whole rows or columns are the selection unit of its own axis, or
    // when cells are and the range style of that axis is set.
    if ((style & headerSelects) == 0 || index < 0 || across <= 0 ||
        !(unit == ownUnit || (unit == GRID_SEL_CELLS && (style & multi) != 0)))
        return false;
    bool nearBand = rowHeader ? hit.GetColumnType() < 0 : hit.GetRowType() < 0;
    // The region runs from the far end towards the pressed header. For a row header with a
    // negative column type and 5 columns, it goes from column 4 to column 0, so left is greater
    // than right and the rectangle is not normalised.
    LONG farEnd = nearBand ? across - 1 : 0, nearEnd = nearBand ? 0 : across - 1;
    CRect region = rowHeader ? CRect(farEnd, index, nearEnd, index) : CRect(index, farEnd, index, nearEnd);
    CPoint focus = GetFocusedCell();
    // The focus keeps its position on the other axis; an unset focus of -1 becomes 0 there.
    CPoint target = rowHeader ? CPoint(std::max(focus.x, 0L), index) : CPoint(index, std::max(focus.y, 0L));
    INT count = GetSelectionRegionCount();
    if ((style & multi) != 0 && shiftAlone && count > 0)
    {
        CRect last = GetSelectionRegion(false, count - 1);
        // Only the bottom or right end moves. The top or left end stays as the anchor, so a later
        // Shift press can extend from the same place, in either direction.
        LONG& edge = rowHeader ? last.bottom : last.right;
        if (edge == index)
            return true;
        edge = index;
        SetFocusedCell(target, false, false, false, false);
        SelectRange(last, false, true, false);
    }
    else
    {
        if ((style & GRID_FOCUS_FOLLOWS_SELECTION) == 0)
            SetFocusedCell(target, false, false, false, false);
        SelectRange(region, reset, false, false);
        if ((style & GRID_DRAG_SELECTS) != 0 && (style & multi) != 0)
            m_nTrackingMode = rowHeader ? 1 : 2;
    }
    if (rowHeader)
        EnsureVisibleRow(index, true);
    else
        EnsureVisibleColumn(index, true);
    return true;
}

// Handles whole columns or rows first and single cells after that. A mode is set only where a
// plain drag may follow; the Shift paths extend the last region and leave it at 0.
void CExtGridBaseWnd::PressOnDataCell(const CExtGridHitTestInfo& hit, bool reset, int modifiers)
{
    DWORD style = GetScrollItemStyle(), unit = GetSelectionUnit();
    CPoint cell(hit.m_nColNo, hit.m_nRowNo);
    bool shiftAlone = modifiers == zvgrid::KM_SHIFT;
    if (unit == GRID_SEL_COLUMNS || unit == GRID_SEL_ROWS)
    {
        bool columns = unit == GRID_SEL_COLUMNS;
        LONG index = columns ? cell.x : cell.y;
        DWORD multi = columns ? GRID_MULTI_COLUMN_RANGES : GRID_MULTI_ROW_RANGES;
        if (index < 0)
            return;
        // With dragging enabled, a plain press, or a Ctrl press on something selected, must not
        // disturb the selection that might be dragged. The probe uses index 0 on the other axis
        // because whole columns or rows are selected.
        if (IsCellDragEnabled() &&
            (modifiers == zvgrid::KM_NONE ||
             (modifiers == zvgrid::KM_CTRL && !reset && IsCellSelected(columns ? index : 0, columns ? 0 : index))))
            return;
        INT count = GetSelectionRegionCount();
        if ((style & multi) != 0 && shiftAlone && count > 0)
        {
            CRect last = GetSelectionRegion(false, count - 1);
            LONG& edge = columns ? last.right : last.bottom;
            if (edge == index)
                return;
            edge = index;
            SetFocusedCell(cell, false, false, false, false);
            SelectRange(last, false, true, false);
        }
        else
        {
            if ((style & GRID_FOCUS_FOLLOWS_SELECTION) == 0)
                SetFocusedCell(cell, false, false, false, false);
            // Regions hold inclusive cell numbers, not pixels: column 2 of a grid with 10 rows is
            // CRect(2, 0, 2, 9).
            CRect region =
                columns ? CRect(index, 0, index, GetRowCount() - 1) : CRect(0, index, GetColumnCount() - 1, index);
            SelectRange(region, reset, false, false);
            if ((style & GRID_DRAG_SELECTS) != 0 && (style & multi) != 0)
                m_nTrackingMode = columns ? 4 : 3;
        }
        if (columns)
            EnsureVisibleColumn(index, false);
        else
            EnsureVisibleRow(index, false);
        UpdateWindow();
        Invalidate();
        return;
    }
    bool openH = GetHorzScrollType() == SCROLL_TYPE_OPEN, openV = GetVertScrollType() == SCROLL_TYPE_OPEN;
    // An open axis has no fixed end, so the count is checked only on axes that are not open.
    if (cell.x < 0 || cell.y < 0 || (!openH && cell.x >= GetColumnCount()) || (!openV && cell.y >= GetRowCount()))
        return;
    DWORD ranges = style & (GRID_MULTI_ROW_RANGES | GRID_MULTI_COLUMN_RANGES);
    if (reset)
        SetFocusedCell(cell, true, true, true, true);
    else
    {
        if (ranges != 0 && IsCellDragEnabled() &&
            (modifiers == zvgrid::KM_NONE || (modifiers == zvgrid::KM_CTRL && IsCellSelected(cell.x, cell.y))))
            return;
        INT count = GetSelectionRegionCount();
        if (ranges != 0 && shiftAlone && count > 0)
        {
            CRect last = GetSelectionRegion(false, count - 1);
            // Each axis stretches only if its range style is set. With top 4 and bottom 6, a Shift
            // press on row 1 gives top 4 and bottom 1: the anchor stays and the region turns over.
            if ((style & GRID_MULTI_ROW_RANGES) != 0)
                last.bottom = cell.y;
            if ((style & GRID_MULTI_COLUMN_RANGES) != 0)
                last.right = cell.x;
            SetFocusedCell(cell, true, true, false, false);
            SelectRange(last, false, true, true);
            return;
        }
        if ((style & GRID_FOCUS_FOLLOWS_SELECTION) == 0)
            SetFocusedCell(cell, true, true, false, false);
        SelectFocusedSpan(cell, false, false, true);
    }
    // The mode records which axes may grow: 5 for rows only, 6 for columns only, 7 for both.
    // DragSelectTo relies on this choice.
    if ((style & GRID_DRAG_SELECTS) != 0 && ranges != 0)
        m_nTrackingMode = ranges == GRID_MULTI_ROW_RANGES ? 5 : (ranges == GRID_MULTI_COLUMN_RANGES ? 6 : 7);
}

// The order of the attempts matters: the handler hook, then resizing, then a possible drag, and
// selection last. A cell edge therefore resizes before it selects, and a held-back press does not
// reach the selection code.
void CExtGridBaseWnd::OnLButtonDown(UINT nFlags, CPoint point)
{
    if (m_nTrackingMode != 0)
    {
        // If the cancel worked, the press continues as a fresh one. If the mode is still set, for
        // instance because a cancel was already running, the press is dropped.
        SendMessage(WM_CANCELMODE);
        if (m_nTrackingMode != 0)
            return;
    }
    if ((m_nMouseActivateCode == MA_ACTIVATE || m_nMouseActivateCode == MA_ACTIVATEANDEAT) && ::GetFocus() != m_hWnd)
        SetFocus();
    if (OnCellMouseClick(1, 1, nFlags, point.x, point.y))
        return;
    CExtGridHitTestInfo hit(point);
    HitTest(hit, true, true);
    if (BeginResize(hit, point))
        return;
    // Resizing and selection ask for different hit tests, so the point is tested again from a
    // fresh structure instead of reusing the edge result.
    hit = CExtGridHitTestInfo(point);
    HitTest(hit, false, false);
    if (CheckBeginDrag(hit))
    {
        m_nTrackingMode = 10;
        CExtMouseCaptureSink::SetCapture(m_hWnd);
        return;
    }
    if (GetSelectionUnit() == GRID_SEL_NONE || (hit.m_nRowNo < 0 && hit.m_nColNo < 0))
    {
        Default();
        return;
    }
    int modifiers = zvgrid::ReadModifiers();
    // Only Ctrl alone or Shift alone, with GRID_MULTI_REGIONS set, keeps the existing regions.
    // Ctrl+Shift replaces them just as an unmodified press does.
    bool reset = !((GetScrollItemStyle() & GRID_MULTI_REGIONS) != 0 &&
                   (modifiers == zvgrid::KM_CTRL || modifiers == zvgrid::KM_SHIFT));
    if (modifiers == zvgrid::KM_NONE && OnCellMouseClick(1, 3, nFlags, point.x, point.y))
        return;
    bool rowHeader = false;
    if (hit.IsOuterHeaderHit(&rowHeader))
        PressOnHeader(hit, reset, modifiers == zvgrid::KM_SHIFT, rowHeader);
    else if (hit.IsDataCellHit())
        PressOnDataCell(hit, reset, modifiers);
    // The capture is taken only when a press method has set a mode, so a press that cannot be
    // dragged leaves the mouse free.
    if (m_nTrackingMode != 0)
    {
        CExtMouseCaptureSink::SetCapture(m_hWnd);
        ApplyModeCursor();
    }
}

// Moves the free end of the last region to the cell under the pointer. Positions that do not suit
// the mode are ignored, so the selection keeps its last state while the pointer is outside.
void CExtGridBaseWnd::DragSelectTo(const CExtGridHitTestInfo& hit)
{
    DWORD style = GetScrollItemStyle();
    INT mode = m_nTrackingMode;
    bool rowHeader = false;
    bool header = hit.IsOuterHeaderHit(&rowHeader);
    bool data = hit.IsDataCellHit();
    bool ok = false;
    switch (mode)
    {
    case 1:
        ok = header && rowHeader && (style & GRID_ROW_HEADER_SELECTS) != 0 && GetColumnCount() > 0;
        break;
    case 2:
        ok = header && !rowHeader && (style & GRID_COLUMN_HEADER_SELECTS) != 0 && GetRowCount() > 0;
        break;
    case 3:
    case 4:
    case 7:
        ok = data;
        break;
    // Row ranges can also follow the pointer over the row header, since only the row number is
    // needed; mode 6 does the same with the column header.
    case 5:
        ok = data || (header && rowHeader);
        break;
    case 6:
        ok = data || (header && !rowHeader);
        break;
    }
    bool moveRows = mode == 1 || mode == 3 || mode == 5 || mode == 7;
    bool moveColumns = mode == 2 || mode == 4 || mode == 6 || mode == 7;
    INT count = GetSelectionRegionCount();
    if (!ok || count <= 0 || (moveRows && hit.m_nRowNo < 0) || (moveColumns && hit.m_nColNo < 0))
        return;
    CRect last = GetSelectionRegion(false, count - 1);
    bool changed = false;
    if (moveRows && last.bottom != hit.m_nRowNo)
    {
        last.bottom = hit.m_nRowNo;
        // Without the range style the region is collapsed to the row under the pointer and travels
        // with it instead of growing.
        if ((style & GRID_MULTI_ROW_RANGES) == 0)
            last.top = last.bottom;
        changed = true;
    }
    if (moveColumns && last.right != hit.m_nColNo)
    {
        last.right = hit.m_nColNo;
        if ((style & GRID_MULTI_COLUMN_RANGES) == 0)
            last.left = last.right;
        changed = true;
    }
    // Many moves stay within one cell; leaving here avoids repeating the focus and selection calls
    // for each of them.
    if (!changed)
        return;
    if ((style & GRID_FOCUS_FOLLOWS_SELECTION) == 0)
    {
        CPoint focus = GetFocusedCell();
        CPoint target(moveColumns ? hit.m_nColNo : focus.x, moveRows ? hit.m_nRowNo : focus.y);
        SetFocusedCell(target, moveColumns, moveRows, false, false);
    }
    SelectRange(last, false, true, false);
    UpdateWindow();
}

void CExtGridBaseWnd::OnMouseMove(UINT nFlags, CPoint point)
{
    INT mode = m_nTrackingMode;
    // No tracking: the move only feeds hovering. If the window holds the capture it also gets
    // moves from over other windows, and then the hover has to be dropped.
    if (mode == 0 || mode > 10)
    {
        if (::GetCapture() == m_hWnd)
        {
            CPoint screen = point;
            ClientToScreen(&screen);
            if (!IsOwnWindow(::WindowFromPoint(screen)))
            {
                CancelHover(true);
                return;
            }
        }
        if (!UpdateHover(&point))
            Default();
        return;
    }
    if (mode == 8 || mode == 9)
    {
        TrackResize(false, false, &point);
        return;
    }
    CExtGridHitTestInfo hit(point);
    HitTest(hit, false, false);
    if (mode != 10)
    {
        DragSelectTo(hit);
        return;
    }
    CSize threshold;
    GetDragThreshold(threshold);
    CPoint moved = point - m_htPress.m_ptClient;
    // The press waits while the hit still equals the pressed one and both distances are below the
    // threshold. With 3 by 3, a move of (2, 2) waits and one of (3, 0) starts the drag; leaving
    // the cell starts it at any distance.
    if (hit.IsEqual(m_htPress) && std::abs(moved.x) < threshold.cx && std::abs(moved.y) < threshold.cy)
        return;
    (void)nFlags;
    // Released before OnBeginDrag so that the drag code can take the mouse itself. The resulting
    // WM_CAPTURECHANGED arrives with the mode still 10 and cancels it.
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    OnBeginDrag(m_htPress);
}

// Completes a press that was held back in mode 10 and never became a drag, using the cell and the
// modifiers at the time of release. Without a modifier, the selection that was spared for dragging
// now gives way to the clicked cell.
void CExtGridBaseWnd::ReleaseDeferredClick(CPoint point)
{
    CExtGridHitTestInfo hit(point);
    HitTest(hit, false, false);
    DWORD style = GetScrollItemStyle(), unit = GetSelectionUnit();
    if (!hit.IsDataCellHit() || unit == GRID_SEL_NONE || hit.m_nColNo < 0 || hit.m_nRowNo < 0)
        return;
    CPoint cell(hit.m_nColNo, hit.m_nRowNo);
    int modifiers = zvgrid::ReadModifiers();
    if (modifiers == zvgrid::KM_NONE)
    {
        SelectFocusedSpan(cell, true, false, false);
        SetFocusedCell(cell, true, true, false, false);
        Invalidate();
        return;
    }
    if (modifiers != zvgrid::KM_CTRL || (style & GRID_MULTI_REGIONS) == 0)
        return;
    // Whole columns are probed at row 0 and whole rows at column 0; cells are probed at their own
    // place.
    CPoint probe = unit == GRID_SEL_COLUMNS ? CPoint(cell.x, 0) : (unit == GRID_SEL_ROWS ? CPoint(0, cell.y) : cell);
    DWORD axis = unit == GRID_SEL_COLUMNS ? GRID_MULTI_COLUMN_RANGES
                                          : (unit == GRID_SEL_ROWS ? GRID_MULTI_ROW_RANGES
                                                                   : GRID_MULTI_COLUMN_RANGES | GRID_MULTI_ROW_RANGES);
    if (!IsCellSelected(probe.x, probe.y) || (style & axis) == 0)
        return;
    SelectFocusedSpan(cell, false, false, true);
    if (unit == GRID_SEL_CELLS && (style & GRID_FOCUS_FOLLOWS_SELECTION) == 0)
        SetFocusedCell(cell, true, true, false, true);
    else if (unit == GRID_SEL_COLUMNS)
        EnsureVisibleColumn(cell.x, true);
    else if (unit == GRID_SEL_ROWS)
        EnsureVisibleRow(cell.y, true);
}

// Tracking is ended before anything else, so the capture is free and a resize is committed by the
// time the hook or the deferred click runs.
void CExtGridBaseWnd::OnLButtonUp(UINT nFlags, CPoint point)
{
    if (IsCellDragEnabled() && m_nTrackingMode == 10)
    {
        // The cancel resets m_htTracking and the mode, so the deferred click works from the
        // release point alone.
        SendMessage(WM_CANCELMODE);
        ReleaseDeferredClick(point);
        return;
    }
    if (m_nTrackingMode != 0)
        SendMessage(WM_CANCELMODE);
    if (!OnCellMouseClick(1, 0, nFlags, point.x, point.y))
        Default();
}

// ---------------------------------------------------------------------------
// Resize tracking

void CExtGridBaseWnd::TrackResize(bool start, bool end, const CPoint* point)
{
    bool column = m_nTrackingMode == 8;
    if (!column && m_nTrackingMode != 9)
        return;
    const CRect& rc = m_htTracking.m_rcItem;
    LONG index = column ? m_htTracking.m_nColNo : m_htTracking.m_nRowNo;
    bool live = (GetScrollItemStyle() & (column ? GRID_LIVE_COLUMN_RESIZE : GRID_LIVE_ROW_RESIZE)) != 0;
    // The tracker line stands on m_htTracking.m_ptClient plus the extent.
    m_htTracking.m_ptClient = column ? CPoint(rc.left, 0) : CPoint(0, rc.top);
    if (start)
    {
        HideTips();
        // Pending painting is finished before the XOR line is drawn; painting over the line later
        // would make the erasing draw leave marks.
        UpdateWindow();
    }
    else
        ClampExtent(m_nExtentCurrent, m_nExtentMin, m_nExtentMax, m_htTracking, column);
    INT original = column ? rc.Width() : rc.Height();
    if (end)
    {
        // Drawing the same rectangle a second time with XOR restores the pixels, so this call
        // removes the line.
        if (!live)
            DrawTrackerRect(GetTrackerRect(m_nExtentCurrent));
        if (m_nExtentCurrent != original)
            ApplyExtent(column, index, m_nExtentCurrent);
        return;
    }
    CPoint p = PointOrCursor(point);
    INT& grab = column ? m_nResizeGrabX : m_nResizeGrabY;
    // The gap between the pointer and the edge is kept so that the edge does not jump to the
    // pointer. With left 100, right 180 and a press at 178 the gap is 2; moving to 198 gives 198 -
    // (100 - 2) = 100.
    if (start)
        grab = column ? rc.right - p.x : rc.bottom - p.y;
    // A pointer dragged beyond the fixed edge would give a negative size, so the value stops at 0
    // before it is clamped.
    INT extent = std::max(0L, (column ? p.x - (rc.left - grab) : p.y - (rc.top - grab)));
    ClampExtent(extent, m_nExtentMin, m_nExtentMax, m_htTracking, column);
    INT old = m_nExtentCurrent;
    m_nExtentCurrent = extent;
    if (start)
    {
        CancelHover(false);
        UpdateWindow();
        ApplyModeCursor();
        if (!live)
            DrawTrackerRect(GetTrackerRect(extent));
        else if (extent != original)
            ApplyExtent(column, index, extent);
        return;
    }
    // An unchanged extent must stop here: the two XOR draws would cancel out and flicker, and a
    // live resize would repeat the same work.
    if (extent == old)
        return;
    if (live)
    {
        ApplyExtent(column, index, extent);
        return;
    }
    // The old line has to be erased with exactly the extent it was drawn with, which is why the
    // previous value is saved before it is replaced.
    DrawTrackerRect(GetTrackerRect(old));
    DrawTrackerRect(GetTrackerRect(extent));
}
