// The static splitter: layout of its panes and the painting of its bars.
#include <afxext.h>

#include <algorithm>

IMPLEMENT_DYNAMIC(CSplitterWnd, CWnd)

CSplitterWnd::CSplitterWnd()
    : m_nRows(0), m_nCols(0), m_cxSplitter(7), m_cySplitter(7), m_cxSplitterGap(7), m_cySplitterGap(7), m_cxBorder(2),
      m_cyBorder(2), m_pColInfo(NULL), m_pRowInfo(NULL)
{
}

CSplitterWnd::~CSplitterWnd()
{
    delete[] m_pColInfo;
    delete[] m_pRowInfo;
}

BOOL CSplitterWnd::CreateStatic(CWnd* pParentWnd, int nRows, int nCols, DWORD dwStyle, UINT nID)
{
    if (pParentWnd == NULL || nRows < 1 || nCols < 1 || nRows > 16 || nCols > 16 || m_hWnd != NULL)
        return FALSE;
    delete[] m_pColInfo;
    delete[] m_pRowInfo;
    m_nRows = nRows;
    m_nCols = nCols;
    m_pColInfo = new CRowColInfo[nCols];
    m_pRowInfo = new CRowColInfo[nRows];
    for (int i = 0; i < nCols; ++i)
        m_pColInfo[i] = {0, -1, 0};
    for (int i = 0; i < nRows; ++i)
        m_pRowInfo[i] = {0, -1, 0};
    LPCTSTR cls = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(NULL, IDC_ARROW));
    CRect rc(0, 0, 0, 0);
    return CreateEx(0, cls, NULL, dwStyle | WS_CHILD, rc, pParentWnd, nID);
}

BOOL CSplitterWnd::CreateView(int row, int col, CRuntimeClass* pViewClass, SIZE sizeInit, CCreateContext* pContext)
{
    if (row < 0 || row >= m_nRows || col < 0 || col >= m_nCols || pViewClass == NULL || m_hWnd == NULL)
        return FALSE;
    if (GetPane(row, col) != NULL)
        return FALSE;
    CObject* object = pViewClass->CreateObject();
    if (object == NULL)
        return FALSE;
    if (!object->IsKindOf(RUNTIME_CLASS(CWnd)))
    {
        delete object;
        return FALSE;
    }
    CWnd* wnd = (CWnd*)object;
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

CWnd* CSplitterWnd::GetPane(int row, int col) const
{
    if (m_hWnd == NULL || row < 0 || row >= m_nRows || col < 0 || col >= m_nCols)
        return NULL;
    HWND h = ::GetDlgItem(m_hWnd, IdFromRowCol(row, col));
    return h != NULL ? CWnd::FromHandle(h) : NULL;
}

void CSplitterWnd::SetColumnInfo(int col, int cxIdeal, int cxMin)
{
    if (col < 0 || col >= m_nCols)
        return;
    m_pColInfo[col].nIdealSize = std::max(0, cxIdeal);
    m_pColInfo[col].nMinSize = std::max(0, cxMin);
}

void CSplitterWnd::GetColumnInfo(int col, int& cxCur, int& cxMin) const
{
    cxCur = cxMin = 0;
    if (col < 0 || col >= m_nCols)
        return;
    cxCur = m_pColInfo[col].nCurSize;
    cxMin = m_pColInfo[col].nMinSize;
}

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

void CSplitterWnd::GetInsideRect(CRect& rect) const
{
    GetClientRect(&rect);
    rect.DeflateRect(m_cxBorder, m_cyBorder);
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
    int pos = start;
    for (int i = 0; i < count; ++i)
    {
        int avail = std::max(0, end - pos);
        int size = i == count - 1 ? avail : std::min(std::max(0, ideal[i]), std::max(0, avail - gap));
        if (size < minimum[i])
            size = 0;
        current[i] = size;
        pos += size + gap;
    }
}
} // namespace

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
            if (rc.IsRectEmpty())
            {
                pane->ShowWindow(SW_HIDE);
                continue;
            }
            pane->MoveWindow(rc.left, rc.top, rc.Width(), rc.Height(), TRUE);
            if ((pane->GetStyle() & WS_VISIBLE) == 0)
                pane->ShowWindow(SW_SHOWNOACTIVATE);
        }
    Invalidate(FALSE);
}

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

LRESULT CSplitterWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case WM_SIZE:
    {
        LRESULT result = CWnd::WindowProc(message, wParam, lParam);
        if (wParam != SIZE_MINIMIZED)
            RecalcLayout();
        return result;
    }
    case WM_PAINT:
        OnPaintSplitter();
        return 0;
    case WM_ERASEBKGND:
        return 1;
    default:
        return CWnd::WindowProc(message, wParam, lParam);
    }
}
