// The static splitter: layout of its panes and the painting of its bars.
#include <afxext.h>

#include <algorithm>

IMPLEMENT_DYNAMIC(CSplitterWnd, CWnd)

CSplitterWnd::CSplitterWnd()
    : m_bTracking(false), m_nTrackHit(0), m_rectTracker(0, 0, 0, 0), m_ptTrackOffset(0, 0), m_bHasHScroll(false),
      m_bHasVScroll(false), m_nRows(0), m_nCols(0), m_cxSplitter(7), m_cySplitter(7), m_cxSplitterGap(7),
      m_cySplitterGap(7), m_cxBorder(2), m_cyBorder(2), m_pColInfo(NULL), m_pRowInfo(NULL)
{
}

// Frees just the size arrays; both pointers start as NULL, so a splitter that was never created is
// fine here.
CSplitterWnd::~CSplitterWnd()
{
    delete[] m_pColInfo;
    delete[] m_pRowInfo;
}

BOOL CSplitterWnd::CreateStatic(CWnd* pParentWnd, int nRows, int nCols, DWORD dwStyle, UINT nID)
{
    // The limit of 16 matches the fixed arrays in RecalcLayout and keeps the column and row hit
    // codes from overlapping.
    if (pParentWnd == NULL || nRows < 1 || nCols < 1 || nRows > 16 || nCols > 16 || m_hWnd != NULL)
        return FALSE;
    // A call that failed before a window existed may have left arrays behind, so a second attempt
    // releases them first.
    delete[] m_pColInfo;
    delete[] m_pRowInfo;
    m_nRows = nRows;
    m_nCols = nCols;
    m_pColInfo = new CRowColInfo[nCols];
    m_pRowInfo = new CRowColInfo[nRows];
    // The -1 marks the ideal size as not set yet, which CreateView looks for. The arrays and
    // counts must be ready before CreateEx, because WM_SIZE can arrive during creation and run
    // RecalcLayout.
    for (int i = 0; i < nCols; ++i)
        m_pColInfo[i] = {0, -1, 0};
    for (int i = 0; i < nRows; ++i)
        m_pRowInfo[i] = {0, -1, 0};
    LPCTSTR cls = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(NULL, IDC_ARROW));
    CRect rc(0, 0, 0, 0);
    // The scroll styles ask for shared bars of our own, not the window's.
    m_bHasHScroll = (dwStyle & WS_HSCROLL) != 0;
    m_bHasVScroll = (dwStyle & WS_VSCROLL) != 0;
    if (!CreateEx(0, cls, NULL, (dwStyle | WS_CHILD) & ~(WS_HSCROLL | WS_VSCROLL), rc, pParentWnd, nID))
        return FALSE;
    // One horizontal bar per column and one vertical bar per row. The offset from the first id is
    // the column or row number, which OnHScroll and OnVScroll recover by subtraction.
    for (int c = 0; m_bHasHScroll && c < nCols; ++c)
        if (!CreateScrollBarCtrl(SBS_HORZ, AFX_IDW_HSCROLL_FIRST + c))
            return FALSE;
    for (int r = 0; m_bHasVScroll && r < nRows; ++r)
        if (!CreateScrollBarCtrl(SBS_VERT, AFX_IDW_VSCROLL_FIRST + r))
            return FALSE;
    return TRUE;
}

BOOL CSplitterWnd::CreateScrollBarCtrl(DWORD dwStyle, UINT nID)
{
    // The 1 by 1 size is a placeholder until LayoutScrollBars places the bar. No pointer is kept:
    // the bar is found again by its id and is destroyed along with its parent window.
    HWND bar = ::CreateWindowEx(0, _T("SCROLLBAR"), NULL, dwStyle | WS_VISIBLE | WS_CHILD, 0, 0, 1, 1, m_hWnd,
                                (HMENU)(UINT_PTR)nID, AfxGetInstanceHandle(), NULL);
    return bar != NULL;
}

// Returns NULL when the splitter was created without that kind of bar. FromHandle may hand out a
// temporary object, so callers should use the pointer at once and not store it.
CWnd* CSplitterWnd::GetScrollBarCtrl(int index, bool horizontal) const
{
    if (m_hWnd == NULL || index < 0 || index >= (horizontal ? m_nCols : m_nRows))
        return NULL;
    HWND h = ::GetDlgItem(m_hWnd, (horizontal ? AFX_IDW_HSCROLL_FIRST : AFX_IDW_VSCROLL_FIRST) + index);
    return h != NULL ? CWnd::FromHandle(h) : NULL;
}

BOOL CSplitterWnd::CreateView(int row, int col, CRuntimeClass* pViewClass, SIZE sizeInit, CCreateContext* pContext)
{
    if (row < 0 || row >= m_nRows || col < 0 || col >= m_nCols || pViewClass == NULL || m_hWnd == NULL)
        return FALSE;
    // A cell holds one pane; an occupied cell refuses a second.
    if (GetPane(row, col) != NULL)
        return FALSE;
    CObject* object = pViewClass->CreateObject();
    if (object == NULL)
        return FALSE;
    // The cast below is unchecked, so the class has to be proved a CWnd here.
    if (!object->IsKindOf(RUNTIME_CLASS(CWnd)))
    {
        delete object;
        return FALSE;
    }
    CWnd* wnd = (CWnd*)object;
    // The initial size counts only while no ideal size is set. If the first view in a column asks
    // for 200 and a later one in another row for 150, the column stays at 200; an earlier
    // SetColumnInfo also wins.
    if (m_pColInfo[col].nIdealSize < 0)
        m_pColInfo[col].nIdealSize = sizeInit.cx;
    if (m_pRowInfo[row].nIdealSize < 0)
        m_pRowInfo[row].nIdealSize = sizeInit.cy;
    CRect rc(0, 0, sizeInit.cx, sizeInit.cy);
    if (!wnd->Create(NULL, NULL, WS_CHILD | WS_VISIBLE | WS_BORDER, rc, this, IdFromRowCol(row, col), pContext))
    {
        // A window that never came to exist is ours to delete.
        if (wnd->m_hWnd == NULL)
            delete wnd;
        return FALSE;
    }
    return TRUE;
}

// Panes are looked up by child id, not held in a table, so a destroyed pane leaves its cell empty
// with no bookkeeping.
CWnd* CSplitterWnd::GetPane(int row, int col) const
{
    if (m_hWnd == NULL || row < 0 || row >= m_nRows || col < 0 || col >= m_nCols)
        return NULL;
    HWND h = ::GetDlgItem(m_hWnd, IdFromRowCol(row, col));
    return h != NULL ? CWnd::FromHandle(h) : NULL;
}

// Stores the sizes without moving anything; they take effect at the next RecalcLayout. Negative
// values become 0, so the column no longer counts as unset.
void CSplitterWnd::SetColumnInfo(int col, int cxIdeal, int cxMin)
{
    if (col < 0 || col >= m_nCols)
        return;
    m_pColInfo[col].nIdealSize = std::max(0, cxIdeal);
    m_pColInfo[col].nMinSize = std::max(0, cxMin);
}

// Reports the width from the last layout, not the ideal one, which may differ when space is short.
// A bad index gives zeros.
void CSplitterWnd::GetColumnInfo(int col, int& cxCur, int& cxMin) const
{
    cxCur = cxMin = 0;
    if (col < 0 || col >= m_nCols)
        return;
    cxCur = m_pColInfo[col].nCurSize;
    cxMin = m_pColInfo[col].nMinSize;
}

// Like SetColumnInfo, this waits for the next RecalcLayout to show.
void CSplitterWnd::SetRowInfo(int row, int cyIdeal, int cyMin)
{
    if (row < 0 || row >= m_nRows)
        return;
    m_pRowInfo[row].nIdealSize = std::max(0, cyIdeal);
    m_pRowInfo[row].nMinSize = std::max(0, cyMin);
}

void CSplitterWnd::GetRowInfo(int row, int& cyCur, int& cyMin) const
{
    cyCur = cyMin = 0;
    if (row < 0 || row >= m_nRows)
        return;
    cyCur = m_pRowInfo[row].nCurSize;
    cyMin = m_pRowInfo[row].nMinSize;
}

// The area shared by panes and splitter bars: the client less the border and the strips for shared
// scroll bars. With a client of 400 by 300, a border of 2 and both scroll bars 17 thick, it runs
// from 2,2 to 381,281. A client too small for these yields an empty rectangle, not an inverted
// one.
void CSplitterWnd::GetInsideRect(CRect& rect) const
{
    GetClientRect(&rect);
    rect.DeflateRect(m_cxBorder, m_cyBorder);
    if (m_bHasHScroll)
        rect.bottom -= ::GetSystemMetrics(SM_CYHSCROLL);
    if (m_bHasVScroll)
        rect.right -= ::GetSystemMetrics(SM_CXVSCROLL);
    if (rect.right < rect.left)
        rect.right = rect.left;
    if (rect.bottom < rect.top)
        rect.bottom = rect.top;
}

namespace
{
// Sizes along one axis: every line but the last takes its ideal size when
// it fits, the last takes what is left; a line below its minimum gets 0.
void LayoutLine(int count, int start, int end, int gap, int* ideal, const int* minimum, int* current)
{
    // For two lines from 2 to 202 with a gap of 7 and a first ideal of 80, the first gets 80, the
    // position moves to 89 and the last gets 113.
    int pos = start;
    for (int i = 0; i < count; ++i)
    {
        int avail = std::max(0, end - pos);
        // Room for the gap is held back from every line but the last, so the bar after it still
        // fits. An unset ideal of -1 counts as 0.
        int size = i == count - 1 ? avail : std::min(std::max(0, ideal[i]), std::max(0, avail - gap));
        if (size < minimum[i])
            size = 0;
        current[i] = size;
        // A line collapsed to 0 still takes up its gap, so its bar remains on screen and can be
        // dragged to open it again.
        pos += size + gap;
    }
}
} // namespace

// Works in two stages: first the current sizes of both axes are computed and stored, then panes
// and scroll bars are placed from them. The stages can't be mixed, because GetPaneRect reads the
// stored sizes of the preceding rows and columns.
void CSplitterWnd::RecalcLayout()
{
    if (m_hWnd == NULL || m_nRows == 0 || m_nCols == 0)
        return;
    CRect inside;
    GetInsideRect(inside);
    int ideal[16] = {}, minimum[16] = {}, current[16] = {};
    for (int i = 0; i < m_nCols; ++i)
    {
        ideal[i] = m_pColInfo[i].nIdealSize;
        minimum[i] = m_pColInfo[i].nMinSize;
    }
    LayoutLine(m_nCols, inside.left, inside.right, m_cxSplitterGap, ideal, minimum, current);
    for (int i = 0; i < m_nCols; ++i)
        m_pColInfo[i].nCurSize = current[i];
    for (int i = 0; i < m_nRows; ++i)
    {
        ideal[i] = m_pRowInfo[i].nIdealSize;
        minimum[i] = m_pRowInfo[i].nMinSize;
    }
    LayoutLine(m_nRows, inside.top, inside.bottom, m_cySplitterGap, ideal, minimum, current);
    for (int i = 0; i < m_nRows; ++i)
        m_pRowInfo[i].nCurSize = current[i];

    for (int r = 0; r < m_nRows; ++r)
        for (int c = 0; c < m_nCols; ++c)
        {
            CWnd* pane = GetPane(r, c);
            if (pane == NULL)
                continue;
            CRect rc = GetPaneRect(r, c);
            // A pane in a collapsed row or column is hidden, not destroyed, and the style test
            // below shows it again once there is room.
            if (rc.IsRectEmpty())
            {
                pane->ShowWindow(SW_HIDE);
                continue;
            }
            pane->MoveWindow(rc.left, rc.top, rc.Width(), rc.Height(), TRUE);
            // Tests the pane's own visible bit, which is set even while a parent is hidden.
            // Showing without activation leaves the user's active window alone.
            if ((pane->GetStyle() & WS_VISIBLE) == 0)
                pane->ShowWindow(SW_SHOWNOACTIVATE);
        }
    LayoutScrollBars(inside);
    Invalidate(FALSE);
}

// Scroll bars sit just outside the inside rectangle, in the strips GetInsideRect set aside, and
// match the extent of their column or row. The offset advances even where there is no bar.
void CSplitterWnd::LayoutScrollBars(CRect& inside) const
{
    int x = inside.left;
    for (int c = 0; c < m_nCols; ++c)
    {
        if (CWnd* bar = GetScrollBarCtrl(c, true))
            bar->MoveWindow(x, inside.bottom, m_pColInfo[c].nCurSize, ::GetSystemMetrics(SM_CYHSCROLL), TRUE);
        x += m_pColInfo[c].nCurSize + m_cxSplitterGap;
    }
    int y = inside.top;
    for (int r = 0; r < m_nRows; ++r)
    {
        if (CWnd* bar = GetScrollBarCtrl(r, false))
            bar->MoveWindow(inside.right, y, ::GetSystemMetrics(SM_CXVSCROLL), m_pRowInfo[r].nCurSize, TRUE);
        y += m_pRowInfo[r].nCurSize + m_cySplitterGap;
    }
}

// Adds up the current sizes and gaps before the cell, so the result is as fresh as the last
// RecalcLayout. An empty rectangle means a bad index or a collapsed row or column.
CRect CSplitterWnd::GetPaneRect(int row, int col) const
{
    if (row < 0 || row >= m_nRows || col < 0 || col >= m_nCols)
        return CRect(0, 0, 0, 0);
    CRect inside;
    GetInsideRect(inside);
    int x = inside.left, y = inside.top;
    for (int c = 0; c < col; ++c)
        x += m_pColInfo[c].nCurSize + m_cxSplitterGap;
    for (int r = 0; r < row; ++r)
        y += m_pRowInfo[r].nCurSize + m_cySplitterGap;
    const int w = m_pColInfo[col].nCurSize, h = m_pRowInfo[row].nCurSize;
    if (w <= 0 || h <= 0)
        return CRect(0, 0, 0, 0);
    return CRect(x, y, x + w, y + h);
}

// With a NULL DC nothing is drawn; the area is invalidated instead and painted by a later
// WM_PAINT, leaving the panes out of it.
void CSplitterWnd::OnDrawSplitter(CDC* pDC, ESplitType nType, const CRect& rect)
{
    if (pDC == NULL)
    {
        RedrawWindow(&rect, NULL, RDW_INVALIDATE | RDW_NOCHILDREN);
        return;
    }
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    switch (nType)
    {
    case splitBorder:
    {
        // Two nested one-pixel frames, which fill the default border width of 2.
        CRect rc = rect;
        pDC->Draw3dRect(rc, ::GetSysColor(COLOR_BTNSHADOW), ::GetSysColor(COLOR_BTNHIGHLIGHT));
        rc.DeflateRect(1, 1);
        pDC->Draw3dRect(rc, ::GetSysColor(COLOR_WINDOWFRAME), face);
        break;
    }
    case splitBox:
    case splitBar:
    case splitIntersection:
        pDC->FillSolidRect(rect, face);
        break;
    default:
        break;
    }
}

// Draws a bar after each column and row except the last. Bars run the full inside height or width,
// so crossings are painted twice, in the same colour. The positions must agree with GetBarRect, or
// the mouse would grab beside the visible bar.
void CSplitterWnd::DrawAllSplitBars(CDC* pDC, int cxInside, int cyInside)
{
    if (pDC == NULL)
    {
        RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_NOCHILDREN);
        return;
    }
    CRect inside;
    GetInsideRect(inside);
    int x = inside.left;
    for (int c = 0; c + 1 < m_nCols; ++c)
    {
        x += m_pColInfo[c].nCurSize;
        CRect bar(x, inside.top, x + m_cxSplitterGap, inside.top + cyInside);
        OnDrawSplitter(pDC, splitBar, bar);
        x += m_cxSplitterGap;
    }
    int y = inside.top;
    for (int r = 0; r + 1 < m_nRows; ++r)
    {
        y += m_pRowInfo[r].nCurSize;
        CRect bar(inside.left, y, inside.left + cxInside, y + m_cySplitterGap);
        OnDrawSplitter(pDC, splitBar, bar);
        y += m_cySplitterGap;
    }
}

void CSplitterWnd::OnPaintSplitter()
{
    PAINTSTRUCT ps;
    // BeginPaint also validates the update region; without it Windows would keep sending WM_PAINT.
    HDC hdc = ::BeginPaint(m_hWnd, &ps);
    CDC* dc = CDC::FromHandle(hdc);
    CRect client, inside;
    GetClientRect(&client);
    GetInsideRect(inside);
    DrawAllSplitBars(dc, inside.Width(), inside.Height());
    if (m_cxBorder > 0 || m_cyBorder > 0)
        OnDrawSplitter(dc, splitBorder, client);
    ::EndPaint(m_hWnd, &ps);
}

// ---------------------------------------------------------------------------
// Dragging a bar

CRect CSplitterWnd::GetBarRect(int hit) const
{
    CRect inside;
    GetInsideRect(inside);
    // Codes from 101 are the bars after columns 0, 1 and so on, and codes from 201 those after
    // rows.
    if (hit > 100 && hit <= 100 + m_nCols - 1)
    {
        int x = inside.left;
        // The gaps counted are those before the wanted bar, one fewer than the sizes. For hit 102
        // with a left edge of 2, widths 80 and 60 and a gap of 7, x is 2 + 80 + 60 + 7 = 149.
        for (int c = 0; c < hit - 100; ++c)
            x += m_pColInfo[c].nCurSize + (c > 0 ? m_cxSplitterGap : 0);
        return CRect(x, inside.top, x + m_cxSplitterGap, inside.bottom);
    }
    if (hit > 200 && hit <= 200 + m_nRows - 1)
    {
        int y = inside.top;
        for (int r = 0; r < hit - 200; ++r)
            y += m_pRowInfo[r].nCurSize + (r > 0 ? m_cySplitterGap : 0);
        return CRect(inside.left, y, inside.right, y + m_cySplitterGap);
    }
    return CRect(0, 0, 0, 0);
}

// Returns 0 when no bar is hit. Columns are tried first, so at a crossing the column bar wins.
int CSplitterWnd::HitTest(CPoint pt) const
{
    for (int c = 0; c + 1 < m_nCols; ++c)
        if (GetBarRect(101 + c).PtInRect(pt))
            return 101 + c;
    for (int r = 0; r + 1 < m_nRows; ++r)
        if (GetBarRect(201 + r).PtInRect(pt))
            return 201 + r;
    return 0;
}

CBrush* PASCAL CDC::GetHalftoneBrush()
{
    // Made once and kept for the life of the process, as every tracker uses it.
    static HBRUSH brush = []() -> HBRUSH
    {
        // Each bitmap row takes one WORD, of which 8 bits are used. Shifting 0x5555 by one on odd
        // rows gives 0xAAAA, so the rows alternate into a checkerboard.
        WORD pattern[8];
        for (int i = 0; i < 8; ++i)
            pattern[i] = (WORD)(0x5555 << (i & 1));
        HBITMAP bits = ::CreateBitmap(8, 8, 1, 1, pattern);
        HBRUSH made = ::CreatePatternBrush(bits);
        ::DeleteObject(bits);
        return made;
    }();
    return CBrush::FromHandle(brush);
}

// Inverts through the halftone pattern, so a second call with the same rectangle restores the
// pixels. Calls must therefore come in pairs: StartTracking draws, TrackTo erases and redraws,
// StopTracking erases.
void CSplitterWnd::OnInvertTracker(const CRect& rect)
{
    CDC* dc = GetDC();
    if (dc == NULL)
        return;
    CBrush* old = dc->SelectObject(CDC::GetHalftoneBrush());
    dc->PatBlt(rect.left, rect.top, rect.Width(), rect.Height(), PATINVERT);
    if (old != NULL)
        dc->SelectObject(old);
    ReleaseDC(dc);
}

void CSplitterWnd::StartTracking(int hit, CPoint pt)
{
    if (hit == 0 || m_bTracking)
        return;
    m_nTrackHit = hit;
    m_rectTracker = GetBarRect(hit);
    // Remembers where in the bar the mouse went down, so the bar doesn't jump. A press at x 85 on
    // a bar starting at 82 gives 3; moving to 120 then puts the bar at 117.
    m_ptTrackOffset = pt - m_rectTracker.TopLeft();
    m_bTracking = true;
    // Capture keeps mouse messages coming outside the window, and focus brings the Escape key to
    // WindowProc.
    SetCapture();
    SetFocus();
    OnInvertTracker(m_rectTracker);
}

// Moves the outline along one axis and leaves the panes alone until the drag ends. The bar is kept
// within the inside area; minimum sizes play no part here and are applied by LayoutLine
// afterwards.
void CSplitterWnd::TrackTo(CPoint pt)
{
    CRect inside;
    GetInsideRect(inside);
    CRect next = m_rectTracker;
    if (m_nTrackHit > 200)
    {
        const int y = std::max(inside.top, std::min(pt.y - m_ptTrackOffset.y, inside.bottom - m_cySplitterGap));
        next.OffsetRect(0, y - next.top);
    }
    else
    {
        const int x = std::max(inside.left, std::min(pt.x - m_ptTrackOffset.x, inside.right - m_cxSplitterGap));
        next.OffsetRect(x - next.left, 0);
    }
    // Skipping an unmoved outline avoids needless flicker from erasing and redrawing it.
    if (next == m_rectTracker)
        return;
    OnInvertTracker(m_rectTracker);
    m_rectTracker = next;
    OnInvertTracker(m_rectTracker);
}

// Ends a drag, and does nothing when none is running, so the message handlers can call it freely.
// Without bAccept the outline is erased and the sizes stay as they were.
void CSplitterWnd::StopTracking(BOOL bAccept)
{
    if (!m_bTracking)
        return;
    // Cleared first: releasing the capture comes back here.
    m_bTracking = false;
    OnInvertTracker(m_rectTracker);
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    if (!bAccept)
        return;
    // The drag has not touched the stored sizes, so this gives where the bar started.
    const CRect start = GetBarRect(m_nTrackHit);
    if (m_nTrackHit > 200)
    {
        CRowColInfo& info = m_pRowInfo[m_nTrackHit - 201];
        info.nIdealSize = std::max(0, (int)(info.nCurSize + m_rectTracker.top - start.top));
    }
    else
    {
        CRowColInfo& info = m_pColInfo[m_nTrackHit - 101];
        // The travel is added to the current width, since the ideal may be larger than what
        // fitted. A column at 80 whose bar went from 82 to 117 gets an ideal of 115; RecalcLayout
        // then fits the following columns into what is left.
        info.nIdealSize = std::max(0, (int)(info.nCurSize + m_rectTracker.left - start.left));
    }
    RecalcLayout();
}

// ---------------------------------------------------------------------------
// Shared scroll bars

void CSplitterWnd::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    if (pScrollBar == NULL)
        return;
    const int col = pScrollBar->GetDlgCtrlID() - AFX_IDW_HSCROLL_FIRST;
    const int start = ::GetScrollPos(pScrollBar->m_hWnd, SB_CTL);
    for (int row = 0; row < m_nRows; ++row)
    {
        // The panes of a column share this bar, and a pane may move it while handling the message.
        // Putting the start position back lets the next pane scroll from the same point instead of
        // adding a second step.
        if (row > 0)
            ::SetScrollPos(pScrollBar->m_hWnd, SB_CTL, start, FALSE);
        if (CWnd* pane = GetPane(row, col))
            pane->SendMessage(WM_HSCROLL, MAKEWPARAM(nSBCode, nPos), (LPARAM)pScrollBar->m_hWnd);
    }
}

// The same scheme as OnHScroll, with one row's panes sharing the vertical bar.
void CSplitterWnd::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    if (pScrollBar == NULL)
        return;
    const int row = pScrollBar->GetDlgCtrlID() - AFX_IDW_VSCROLL_FIRST;
    const int start = ::GetScrollPos(pScrollBar->m_hWnd, SB_CTL);
    for (int col = 0; col < m_nCols; ++col)
    {
        if (col > 0)
            ::SetScrollPos(pScrollBar->m_hWnd, SB_CTL, start, FALSE);
        if (CWnd* pane = GetPane(row, col))
            pane->SendMessage(WM_VSCROLL, MAKEWPARAM(nSBCode, nPos), (LPARAM)pScrollBar->m_hWnd);
    }
}

LRESULT CSplitterWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case WM_HSCROLL:
    case WM_VSCROLL:
        // A zero lParam means a window's standard scroll bar, so there is no control to map to a
        // row or column.
        if (lParam == 0)
            break;
        if (message == WM_HSCROLL)
            OnHScroll(LOWORD(wParam), HIWORD(wParam), (CScrollBar*)CWnd::FromHandle((HWND)lParam));
        else
            OnVScroll(LOWORD(wParam), HIWORD(wParam), (CScrollBar*)CWnd::FromHandle((HWND)lParam));
        return 0;
    case WM_SETCURSOR:
    {
        CPoint pt;
        ::GetCursorPos(&pt);
        ScreenToClient(&pt);
        // A running drag keeps its own cursor shape. Otherwise bars are tested just in the client
        // area, and 0 leaves the cursor to default processing.
        const int hit = m_bTracking ? m_nTrackHit : (LOWORD(lParam) == HTCLIENT ? HitTest(pt) : 0);
        if (hit == 0)
            break;
        ::SetCursor(::LoadCursor(NULL, hit > 200 ? IDC_SIZENS : IDC_SIZEWE));
        return TRUE;
    }
    case WM_LBUTTONDOWN:
    {
        const CPoint pt((short)LOWORD(lParam), (short)HIWORD(lParam));
        StartTracking(HitTest(pt), pt);
        return 0;
    }
    // Under capture the pointer can be left of or above the client area, so the coordinates are
    // read as signed shorts; unsigned, -5 would become 65531.
    case WM_MOUSEMOVE:
        if (m_bTracking)
            TrackTo(CPoint((short)LOWORD(lParam), (short)HIWORD(lParam)));
        return 0;
    case WM_LBUTTONUP:
        StopTracking(TRUE);
        return 0;
    case WM_KEYDOWN:
        if (m_bTracking && wParam == VK_ESCAPE)
        {
            StopTracking(FALSE);
            return 0;
        }
        break;
    case WM_CANCELMODE:
        StopTracking(FALSE);
        break;
    case WM_CAPTURECHANGED:
        // lParam is the window gaining the capture. Losing it to another window, or to none,
        // cancels the drag.
        if ((HWND)lParam != m_hWnd)
            StopTracking(FALSE);
        break;
    case WM_SIZE:
    {
        LRESULT result = CWnd::WindowProc(message, wParam, lParam);
        // A minimized window has no client area to share out, and laying it out would collapse and
        // hide the panes.
        if (wParam != SIZE_MINIMIZED)
            RecalcLayout();
        return result;
    }
    case WM_PAINT:
        OnPaintSplitter();
        return 0;
    case WM_ERASEBKGND:
        // Reports the background as erased, so no fill flashes up before WM_PAINT draws the bars.
        return 1;
    default:
        break;
    }
    // The cases that break (a cursor outside the bars, keys, capture changes)
    // get the default processing; falling off the end hung the thread.
    return CWnd::WindowProc(message, wParam, lParam);
}
