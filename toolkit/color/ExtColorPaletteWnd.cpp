/*
 * Shows a scrolling grid of colour cells, with optional foreground and background swatches, and
 * lets the mouse pick from it. Geometry lives in m_layout, which sends its questions through the
 * window's own methods; their defaults hand the arithmetic back to the base layout. Layout()
 * refreshes the metrics, content size and scroll offset, so painting and hit testing go through it
 * instead of reading m_layout directly. Button messages meet in OnButton, which pairs a press with
 * a release on the same cell before a colour changes. Whatever could move cells under the pointer
 * calls CancelTracking to drop the press and the tip.
 */
#include "ExtColorPaletteWnd.h"
#include "ColorWndClass.h"

#include "paint/PaintManager.h"

#include <algorithm>

IMPLEMENT_DYNCREATE(CExtColorPaletteWnd, CExtScrollWnd)

BEGIN_MESSAGE_MAP(CExtColorPaletteWnd, CExtScrollWnd)
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_RBUTTONDOWN()
    ON_WM_RBUTTONUP()
    ON_WM_MBUTTONDOWN()
    ON_WM_MBUTTONUP()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_RBUTTONDBLCLK()
    ON_WM_MBUTTONDBLCLK()
    ON_WM_MOUSEMOVE()
    ON_WM_CANCELMODE()
    ON_WM_CAPTURECHANGED()
    ON_WM_SIZE()
    ON_WM_WINDOWPOSCHANGED()
END_MESSAGE_MAP()

namespace
{
// One tool id serves all cells; the tool is replaced when the pointer reaches another cell.
const UINT kToolId = 1;
// These bits are stored in one word with MK_SHIFT (4) and MK_CONTROL (8), so they must not overlap
// them.
const DWORD kPressLeft = 0x01, kPressRight = 0x02, kPressMiddle = 0x10;
} // namespace

int CExtColorPaletteWndLayout::CalcColumnCount() const
{
    return m_wnd.CalcColumnCount(m_wnd.GetMinColumns(), m_wnd.GetMaxColumns());
}

// Uses the cell, gap and margin last stored by Layout(). The column count is kept at 1 or more
// whatever the window answers.
CRect CExtColorPaletteWndLayout::GetCellRect(int index) const
{
    CRect rect;
    m_wnd.GetCellRect(index, rect, std::max(CalcColumnCount(), 1), cell, gap, margin);
    return rect;
}

void CExtColorPaletteWndLayout::GetSpecialRects(CRect& area, CRect& fore, CRect& back) const
{
    m_wnd.GetSpecialRects(area, fore, back);
}

int CExtColorPaletteWndLayout::CalcContentHeight() const
{
    return m_wnd.CalcContentHeight();
}

bool CExtColorPaletteWndLayout::GetVisibleRows(int& first, int& last, bool& swatches) const
{
    return m_wnd.GetVisibleRows(first, last, swatches);
}

bool CExtColorPaletteWndLayout::GetRowCells(int row, int& first, int& last) const
{
    return m_wnd.GetRowCells(row, first, last);
}

CExtColorPaletteWnd::CExtColorPaletteWnd()
    : m_nMinColumns(1), m_nMaxColumns(0x7FFF), m_layout(*this), m_nPressed(-1), m_dwPressFlags(0),
      m_styleFromWindow(true)
{
    // Registering this early lets a dialog template name the class: the window class must exist
    // before the dialog creates its controls.
    RegisterWndClass();
}

CExtColorPaletteWnd::~CExtColorPaletteWnd() {}

bool CExtColorPaletteWnd::RegisterWndClass()
{
    static bool registered = false;
    // The flag is kept only on success, so a failed registration is tried again on the next call.
    if (!registered)
        registered = ColorRegisterWndClass(__EXT_COLORPALETTEWND_CLASS_NAME, CS_GLOBALCLASS | CS_DBLCLKS, IDC_ARROW);
    return registered;
}

BOOL CExtColorPaletteWnd::PreCreateWindow(CREATESTRUCT& cs)
{
    if (!RegisterWndClass() || !CExtScrollWnd::PreCreateWindow(cs))
        return FALSE;
    // Set after the base call so that this class name wins over one the base may have filled in.
    cs.lpszClass = __EXT_COLORPALETTEWND_CLASS_NAME;
    return TRUE;
}

void CExtColorPaletteWnd::PreSubclassWindow()
{
    CExtScrollWnd::PreSubclassWindow();
    // Done once per window. The low word of a window style is free for the control's own use; here
    // it moves into m_layout.style and is then cleared from the window.
    if (m_styleFromWindow)
    {
        // A template or creation style carries the palette style in its low word.
        m_layout.style = GetStyle() & 0xFFFF;
        ModifyStyle(0xFFFF, 0);
        m_styleFromWindow = false;
    }
    // A control that can be reached with Tab also takes the focus on a click. WS_TABSTOP lies in
    // the high word, so the clearing above did not remove it.
    if ((m_layout.style & ECPWS_FOCUS_ON_CLICK) == 0 && (GetStyle() & WS_TABSTOP) != 0)
        m_layout.style |= ECPWS_FOCUS_ON_CLICK;
    EnableToolTips(TRUE);
    if (!CreateScrollBar())
        AfxThrowMemoryException();
}

// Arms the style transfer again, so the same object can be attached to a second window.
void CExtColorPaletteWnd::PostNcDestroy()
{
    // The owner keeps and deletes the object.
    m_styleFromWindow = true;
}

// The bar starts with an empty rectangle and gets its place from RecalcBarsLayout.
bool CExtColorPaletteWnd::CreateScrollBar()
{
    if (!m_wndScrollBarV.Create(WS_CHILD | WS_VISIBLE | SBS_VERT | SBS_RIGHTALIGN, CRect(0, 0, 0, 0), this, 1))
        return false;
    RecalcBarsLayout(NULL, true, NULL);
    return true;
}

// There is a vertical bar only. NULL is the answer for the horizontal one and also before the bar
// has been created.
CScrollBar* CExtColorPaletteWnd::GetScrollBarCtrl(int nBar) const
{
    if (nBar != SB_VERT || m_wndScrollBarV.GetSafeHwnd() == NULL)
        return NULL;
    return const_cast<CExtScrollBar*>(&m_wndScrollBarV);
}

void CExtColorPaletteWnd::GetMetrics(SIZE& cell, SIZE& gap, SIZE& margin) const
{
    cell = CSize(15, 15);
    gap = CSize(3, 3);
    margin = CSize(3, 3);
}

// Refreshes the shared m_layout and returns it by reference, so a later call updates the same
// object a caller may still hold. Without a window the content size and scroll offset are zero.
const CExtColorPaletteLayout& CExtColorPaletteWnd::Layout()
{
    GetMetrics(m_layout.cell, m_layout.gap, m_layout.margin);
    m_layout.minColumns = m_nMinColumns;
    m_layout.maxColumns = m_nMaxColumns;
    m_layout.content = GetSafeHwnd() != NULL ? GetContentRect().Size() : CSize(0, 0);
    m_layout.scrollY = GetSafeHwnd() != NULL ? GetScrollPosPoint().y : 0;
    return m_layout;
}

// The defaults below run the layout's own arithmetic (qualified calls skip
// the window's routing); it asks back through the slots for what it needs.
int CExtColorPaletteWnd::CalcColumnCount(int minColumns, int maxColumns)
{
    return m_layout.ColumnsFor(minColumns, maxColumns);
}

void CExtColorPaletteWnd::GetCellRect(int index, RECT& rect, int columns, const SIZE& cell, const SIZE& gap,
                                      const SIZE& margin)
{
    rect = m_layout.CellRectFor(index, columns, cell, gap, margin);
}

void CExtColorPaletteWnd::GetSpecialRects(RECT& area, RECT& fore, RECT& back)
{
    // The layout takes CRect references while this method has RECT parameters, so the results pass
    // through locals.
    CRect a, f, b;
    // The class name is needed: a plain call would reach the routing layout, which calls this
    // method again, without end.
    m_layout.CExtColorPaletteLayout::GetSpecialRects(a, f, b);
    area = a;
    fore = f;
    back = b;
}

int CExtColorPaletteWnd::CalcContentHeight()
{
    return m_layout.CExtColorPaletteLayout::CalcContentHeight();
}

bool CExtColorPaletteWnd::GetVisibleRows(int& first, int& last, bool& swatches)
{
    return m_layout.CExtColorPaletteLayout::GetVisibleRows(first, last, swatches);
}

bool CExtColorPaletteWnd::GetRowCells(int row, int& first, int& last)
{
    return m_layout.CExtColorPaletteLayout::GetRowCells(row, first, last);
}

// A width of zero means there is nothing to scroll sideways. The cast is needed because Layout()
// updates m_layout even for a query.
CSize CExtColorPaletteWnd::GetTotalSize() const
{
    return CSize(0, const_cast<CExtColorPaletteWnd*>(this)->Layout().ScrollHeight());
}

CSize CExtColorPaletteWnd::GetPageSize(int) const
{
    CSize page = const_cast<CExtColorPaletteWnd*>(this)->GetContentRect().Size();
    return CSize(CExtColorPaletteLayout::PageStep(page.cx), CExtColorPaletteLayout::PageStep(page.cy));
}

// One line is a cell plus its gap, 18 pixels with the default metrics.
CSize CExtColorPaletteWnd::GetLineSize(int) const
{
    const CExtColorPaletteLayout& layout = const_cast<CExtColorPaletteWnd*>(this)->Layout();
    return layout.cell + layout.gap;
}

bool CExtColorPaletteWnd::HandleMouseWheel(UINT flags, short delta, LONG x, LONG y)
{
    // While a cell is held the wheel is swallowed, so the content can't move under the press.
    // Otherwise the tip goes first, since its rectangle would be wrong after scrolling.
    if (m_nPressed != -1)
        return true;
    CancelTracking();
    return CExtScrollWnd::HandleMouseWheel(flags, delta, x, y);
}

// Appends to the present colours unless clear is set. Duplicates are removed without a redraw, as
// the single redraw at the end covers both steps.
void CExtColorPaletteWnd::SetColors(const CArray<COLORREF, COLORREF>& colours, bool clear, bool redraw)
{
    if (clear)
        m_layout.colors.clear();
    for (INT_PTR i = 0; i < colours.GetSize(); ++i)
        m_layout.colors.push_back(colours[i]);
    if (m_layout.style & ECPWS_NO_DUPLICATES)
        RemoveDuplicates(false);
    if (redraw)
        UpdatePalette();
}

void CExtColorPaletteWnd::RemoveDuplicates(bool redraw)
{
    if (m_layout.RemoveDuplicates() && redraw)
        UpdatePalette();
}

// Returns the previous colour. The new one is stored by OnSpecialColorChanged, which is skipped
// when nothing changes.
COLORREF CExtColorPaletteWnd::SetForegroundColor(COLORREF colour, bool redraw)
{
    COLORREF old = m_layout.foreground;
    if (colour != old)
        OnSpecialColorChanged(true, old, colour, redraw);
    return old;
}

COLORREF CExtColorPaletteWnd::SetBackgroundColor(COLORREF colour, bool redraw)
{
    COLORREF old = m_layout.background;
    if (colour != old)
        OnSpecialColorChanged(false, old, colour, redraw);
    return old;
}

// Removal comes before adding, so a bit named in both ends up set: 0x5 with 0x4 removed and 0x2
// added gives 0x3. Returns the old style.
DWORD CExtColorPaletteWnd::ModifyPaletteStyle(DWORD remove, DWORD add, bool redraw)
{
    DWORD old = m_layout.style;
    m_layout.style = add | (old & ~remove);
    if (redraw)
        UpdatePalette();
    return old;
}

// Takes client coordinates and returns -1 when nothing is hit; the swatches have hit codes of
// their own. cell may be NULL.
int CExtColorPaletteWnd::HitTest(int x, int y, RECT* cell, COLORREF* colour)
{
    CRect rect;
    int hit = Layout().HitTest(CPoint(x, y), &rect, colour);
    if (cell != NULL)
        *cell = rect;
    return hit;
}

bool CExtColorPaletteWnd::OnSpecialColorChanged(bool foreground, COLORREF oldColour, COLORREF newColour, bool redraw)
{
    if (oldColour == newColour)
        return true;
    (foreground ? m_layout.foreground : m_layout.background) = newColour;
    if (redraw && GetSafeHwnd() != NULL)
    {
        CRect area, fore, back;
        // Layout() has to run first, because it refreshes the scroll offset used in the next step.
        Layout().GetSpecialRects(area, fore, back);
        // Layout rectangles are in content coordinates, so the scroll offset is taken off for the
        // window: a swatch at y = 3 with the content scrolled by 18 lies at -15.
        CRect swatch = (foreground ? fore : back) + CPoint(0, -m_layout.scrollY);
        InvalidateRect(&swatch);
        UpdateWindow();
    }
    return true;
}

// Called on the press and again on the release. True on the press lets OnButton hold the cell; the
// colour changes on the release. Negative hit codes and the middle button change nothing.
bool CExtColorPaletteWnd::OnCellClick(int index, DWORD flags, bool pressed, int, int, const RECT&, COLORREF colour)
{
    if (pressed || index < 0)
        return true;
    if (flags & kPressLeft)
        SetForegroundColor(colour, true);
    else if (flags & kPressRight)
        SetBackgroundColor(colour, true);
    return true;
}

CString& CExtColorPaletteWnd::GetCellTipText(CString& out, int index, int, int, const RECT&, COLORREF colour)
{
    out = m_layout.GetCellTipText(index, colour);
    return out;
}

void CExtColorPaletteWnd::DrawCell(CDC& dc, int, const RECT& rect, COLORREF colour, COLORREF border)
{
    dc.FillSolidRect(&rect, colour);
    dc.Draw3dRect(&rect, border, border);
}

void CExtColorPaletteWnd::FocusOnClick()
{
    if ((m_layout.style & ECPWS_FOCUS_ON_CLICK) == 0)
        return;
    // Focus that is already here or in a child is left alone, so a click does not take it away
    // from the child.
    HWND focus = ::GetFocus();
    if (focus != m_hWnd && !::IsChild(m_hWnd, focus))
        SetFocus();
}

void CExtColorPaletteWnd::UpdatePalette()
{
    if (GetSafeHwnd() == NULL)
        return;
    // The scroll bars come first, since a changed number of colours can alter the scroll position
    // that painting uses.
    UpdateScrollBars();
    Invalidate();
    UpdateWindow();
}

// Releasing the capture sends WM_CAPTURECHANGED, whose handler calls back here. The press is
// already cleared and the window no longer has the capture by then, so the nested call does not
// release again.
void CExtColorPaletteWnd::CancelTracking()
{
    m_nPressed = -1;
    if (GetSafeHwnd() != NULL && ::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    if (m_wndToolTip.GetSafeHwnd() != NULL)
    {
        m_wndToolTip.DelTool(this, kToolId);
        // Switching the tip off and on hides one that is showing and leaves tips enabled.
        m_wndToolTip.Activate(FALSE);
        m_wndToolTip.Activate(TRUE);
    }
}

void CExtColorPaletteWnd::PaintContent(CDC& dc)
{
    CExtPaintManager* pm = g_PaintManagerHolder.GetPaintManager();
    CRect client;
    GetClientRect(&client);
    // Moves the client rectangle to content coordinates, the ones the layout gives its rectangles
    // in.
    client.OffsetRect(GetScrollPosPoint());
    ColorPaintInheritedBackground(pm, dc, this, client);
    const CExtColorPaletteLayout& layout = Layout();
    int first, last;
    bool swatches;
    if (!layout.GetVisibleRows(first, last, swatches))
        return;
    COLORREF border = pm->GetColor(COLOR_BTNSHADOW, this);
    if (swatches)
    {
        CRect area, fore, back;
        layout.GetSpecialRects(area, fore, back);
        ::FillRect(dc.GetSafeHdc(), &area, pm->GetStockBrush(0)); // the theme's light half-tone
        dc.Draw3dRect(&area, border, border);
        if (layout.style & ECPWS_BACKGROUND)
            DrawCell(dc, ECP_HIT_BACKGROUND, back, layout.background, border);
        // Drawn after the background swatch, so it stays on top where the two overlap.
        DrawCell(dc, ECP_HIT_FOREGROUND, fore, layout.foreground, border);
    }
    // Both row limits are inclusive. Rows outside the visible part are not visited, which keeps
    // the cost independent of the palette's length.
    for (int row = first; row <= last; ++row)
    {
        int from, to;
        if (!layout.GetRowCells(row, from, to))
            continue;
        for (int index = from; index <= to; ++index)
            DrawCell(dc, index, layout.GetCellRect(index), layout.colors[index], border);
    }
}

// Shared by the three buttons. A press remembers the cell and its flags; a release reports a click
// if it ends the same button's press on the same cell.
void CExtColorPaletteWnd::OnButton(bool down, DWORD button, UINT flags, CPoint point)
{
    if (down)
    {
        FocusOnClick();
        // A second button pressed during a hold gives up the first press.
        CancelTracking();
        CRect cell;
        COLORREF colour = 0;
        m_nPressed = HitTest(point.x, point.y, &cell, &colour);
        if (m_nPressed == -1)
            return;
        // Shift and Ctrl are recorded as they were at the press and passed on again at the
        // release.
        m_dwPressFlags = (flags & (MK_SHIFT | MK_CONTROL)) | button;
        if (OnCellClick(m_nPressed, m_dwPressFlags, true, point.x, point.y, cell, colour))
            CExtMouseCaptureSink::SetCapture(m_hWnd);
        else
            m_nPressed = -1;
        return;
    }
    CRect cell;
    COLORREF colour = 0;
    // Copied because CancelTracking resets m_nPressed before the click is reported.
    int pressed = m_nPressed;
    DWORD pressFlags = m_dwPressFlags;
    // A left press on cell 5 released over cell 6 fails here, as does the release of another
    // button.
    bool same = pressed != -1 && (pressFlags & button) != 0 && HitTest(point.x, point.y, &cell, &colour) == pressed;
    // The press and the capture end before OnCellClick runs, so a handler may open another window
    // without this one still holding the mouse.
    CancelTracking();
    if (same)
        OnCellClick(pressed, pressFlags, false, point.x, point.y, cell, colour);
}

void CExtColorPaletteWnd::OnLButtonDown(UINT nFlags, CPoint point)
{
    OnButton(true, kPressLeft, nFlags, point);
}

void CExtColorPaletteWnd::OnLButtonUp(UINT nFlags, CPoint point)
{
    OnButton(false, kPressLeft, nFlags, point);
}

void CExtColorPaletteWnd::OnRButtonDown(UINT nFlags, CPoint point)
{
    OnButton(true, kPressRight, nFlags, point);
}

void CExtColorPaletteWnd::OnRButtonUp(UINT nFlags, CPoint point)
{
    OnButton(false, kPressRight, nFlags, point);
}

void CExtColorPaletteWnd::OnMButtonDown(UINT nFlags, CPoint point)
{
    OnButton(true, kPressMiddle, nFlags, point);
}

void CExtColorPaletteWnd::OnMButtonUp(UINT nFlags, CPoint point)
{
    OnButton(false, kPressMiddle, nFlags, point);
}

void CExtColorPaletteWnd::OnMouseMove(UINT nFlags, CPoint point)
{
    // With a button held the tip is left alone, so it does not interfere with a press.
    if ((nFlags & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON)) != 0 || (m_layout.style & ECPWS_TOOLTIPS) == 0)
        return;
    // The tip control is created on the first move that needs it.
    if (m_wndToolTip.GetSafeHwnd() == NULL)
    {
        if (!m_wndToolTip.Create(this, 0))
            return;
        m_wndToolTip.Activate(TRUE);
    }
    CRect cell;
    COLORREF colour = 0;
    int hit = HitTest(point.x, point.y, &cell, &colour);
    CString text;
    if (hit != -1)
        GetCellTipText(text, hit, point.x, point.y, cell, colour);
    // The same cell keeps its tool: replacing it would restart the tip's
    // delay on every move, so it would never show.
    CString shown;
    if (!text.IsEmpty() && m_wndToolTip.GetToolCount() > 0)
    {
        m_wndToolTip.GetText(shown, this, kToolId);
        CToolInfo info;
        if (shown == text && m_wndToolTip.GetToolInfo(info, this, kToolId) && CRect(info.rect) == cell)
            return;
    }
    m_wndToolTip.SetMaxTipWidth(-1);
    m_wndToolTip.DelTool(this, kToolId);
    if (text.IsEmpty() || !m_wndToolTip.AddTool(this, text, &cell, kToolId))
    {
        // Over an empty place, or if the tool can't be added, a tip that is still showing is
        // hidden.
        m_wndToolTip.Activate(FALSE);
        m_wndToolTip.Activate(TRUE);
        return;
    }
    // A tooltip breaks its text into lines only when a maximum width is set; one-line texts keep
    // the -1 set above.
    if (text.Find(_T('\r')) >= 0)
        m_wndToolTip.SetMaxTipWidth(GetTipMaxWidth());
}

BOOL CExtColorPaletteWnd::PreTranslateMessage(MSG* pMsg)
{
    // The tip learns of mouse messages only through this relay. It runs before the base class,
    // which may consume the message.
    if ((m_layout.style & ECPWS_TOOLTIPS) != 0 && m_wndToolTip.GetSafeHwnd() != NULL)
        m_wndToolTip.RelayEvent(pMsg);
    return CExtScrollWnd::PreTranslateMessage(pMsg);
}

LRESULT CExtColorPaletteWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // When the tip is about to show it is raised to the top of the window order, without moving,
    // resizing or activating it.
    if (message == WM_NOTIFY && m_wndToolTip.GetSafeHwnd() != NULL &&
        ((NMHDR*)lParam)->hwndFrom == m_wndToolTip.m_hWnd && ((NMHDR*)lParam)->code == TTN_SHOW)
        m_wndToolTip.SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    return CExtScrollWnd::WindowProc(message, wParam, lParam);
}

void CExtColorPaletteWnd::OnCancelMode()
{
    CExtScrollWnd::OnCancelMode();
    CancelTracking();
}

void CExtColorPaletteWnd::OnCaptureChanged(CWnd* pWnd)
{
    CExtScrollWnd::OnCaptureChanged(pWnd);
    // Setting the capture again to this same window also sends this message, and then the press
    // has to survive.
    if (pWnd != this)
        CancelTracking();
}

// A new width can change the number of columns, so the held cell and the tip's rectangle may no
// longer lie under the pointer.
void CExtColorPaletteWnd::OnSize(UINT nType, int cx, int cy)
{
    CExtScrollWnd::OnSize(nType, cx, cy);
    CancelTracking();
}

void CExtColorPaletteWnd::OnWindowPosChanged(WINDOWPOS* lpwndpos)
{
    // The base call matters here: the default handling of this message is what sends WM_SIZE and
    // WM_MOVE.
    CExtScrollWnd::OnWindowPosChanged(lpwndpos);
    CancelTracking();
    // A tip still showing would stay where the window was.
    if (IsWindowVisible() && m_wndToolTip.GetSafeHwnd() != NULL)
        m_wndToolTip.SendMessage(WM_CANCELMODE);
}
