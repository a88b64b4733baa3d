/*
 * Scrolls a view over content that may be larger than its client area, keeping the position in the
 * scroll bars themselves instead of in a member. SetScrollSizes turns logical sizes into device
 * units and UpdateBars hands them to the bars as range and page, so positions, limits and steps
 * are device units whatever the mapping mode. A scroll message becomes a delta in OnScroll,
 * OnScrollBy clamps it, and ScrollToPosition moves the bars and the window contents. OnPrepareDC
 * shifts the viewport by the same position, so later drawing lines up with what was scrolled.
 */
#include <algorithm>
#include <afxwin.h>
#include <zvwin_frame.h>
#include <zvwin_view.h>

IMPLEMENT_DYNAMIC(CScrollView, CView)

BEGIN_MESSAGE_MAP(CScrollView, CView)
    ON_WM_SIZE()
    ON_WM_MOUSEACTIVATE()
    ON_WM_HSCROLL()
    ON_WM_VSCROLL()
END_MESSAGE_MAP()

const SIZE CScrollView::sizeDefault = {0, 0};

CScrollView::CScrollView() : m_nMapMode(MM_TEXT), m_bCenter(FALSE), m_bInsideUpdate(FALSE) {}

CScrollBar* CScrollView::GetScrollBarCtrl(int) const
{
    return NULL;
}

// Converts through a temporary screen DC. The metric modes have y pointing up, so a positive
// height comes back negative; abs turns the result into a plain size.
static CSize LogicalToDevice(int nMapMode, SIZE size)
{
    if (nMapMode == MM_TEXT)
        return CSize(size);
    HDC hdc = ::GetDC(NULL);
    ::SetMapMode(hdc, nMapMode);
    POINT pt = {size.cx, size.cy};
    ::LPtoDP(hdc, &pt, 1);
    ::ReleaseDC(NULL, hdc);
    return CSize(abs(pt.x), abs(pt.y));
}

void CScrollView::SetScrollSizes(int nMapMode, SIZE sizeTotal, const SIZE& sizePage, const SIZE& sizeLine)
{
    m_nMapMode = nMapMode;
    m_totalLog = sizeTotal;
    m_totalDev = LogicalToDevice(nMapMode, sizeTotal);
    m_pageDev = LogicalToDevice(nMapMode, sizePage);
    m_lineDev = LogicalToDevice(nMapMode, sizeLine);
    // A zero page or line size means a tenth of the next larger unit: a total of 1000 gives a page
    // of 100 and a line of 10. The page must be settled first because the line is derived from it.
    if (m_pageDev.cx == 0)
        m_pageDev.cx = m_totalDev.cx / 10;
    if (m_pageDev.cy == 0)
        m_pageDev.cy = m_totalDev.cy / 10;
    if (m_lineDev.cx == 0)
        m_lineDev.cx = m_pageDev.cx / 10;
    if (m_lineDev.cy == 0)
        m_lineDev.cy = m_pageDev.cy / 10;
    if (m_hWnd != NULL)
    {
        UpdateBars();
        Invalidate();
    }
}

int CScrollView::GetBarPos(int nBar) const
{
    if (CScrollBar* bar = GetScrollBarCtrl(nBar))
        return bar->GetScrollPos();
    return ::GetScrollPos(m_hWnd, nBar);
}

void CScrollView::SetBarPos(int nBar, int nPos)
{
    if (CScrollBar* bar = GetScrollBarCtrl(nBar))
        bar->SetScrollPos(nPos);
    else
        ::SetScrollPos(m_hWnd, nBar, nPos, TRUE);
}

int CScrollView::GetBarLimit(int nBar) const
{
    SCROLLINFO si = {sizeof(si), SIF_RANGE | SIF_PAGE, 0, 0, 0, 0, 0};
    CScrollBar* bar = GetScrollBarCtrl(nBar);
    BOOL ok = bar != NULL ? ::GetScrollInfo(bar->m_hWnd, SB_CTL, &si) : ::GetScrollInfo(m_hWnd, nBar, &si);
    if (!ok)
        return 0;
    // The last position that still fills the page. With a total of 1000 and a client of 300, nMax
    // is 999 and nPage 300, so the limit is 999 - 299 = 700.
    int limit = si.nMax - (si.nPage > 0 ? (int)si.nPage - 1 : 0);
    return limit > si.nMin ? limit : si.nMin;
}

CPoint CScrollView::GetScrollPosition() const
{
    return CPoint(GetBarPos(SB_HORZ), GetBarPos(SB_VERT));
}

void CScrollView::ScrollToPosition(POINT pt)
{
    // The old position must be read before the bars are set, since they are its storage; the
    // contents then move by old minus new.
    CPoint old = GetScrollPosition();
    pt.x = std::max(0, std::min((int)pt.x, GetBarLimit(SB_HORZ)));
    pt.y = std::max(0, std::min((int)pt.y, GetBarLimit(SB_VERT)));
    SetBarPos(SB_HORZ, pt.x);
    SetBarPos(SB_VERT, pt.y);
    ScrollWindow(old.x - pt.x, old.y - pt.y);
}

void CScrollView::UpdateBars()
{
    // SetScrollInfo can resize the client area and call back through OnSize.
    if (m_bInsideUpdate || m_hWnd == NULL)
        return;
    m_bInsideUpdate = TRUE;
    // Showing one bar narrows the other direction: repeat once it settles.
    for (int pass = 0; pass < 3; pass++)
    {
        CRect client;
        GetClientRect(&client);
        const int bars[2] = {SB_HORZ, SB_VERT};
        const int totals[2] = {m_totalDev.cx, m_totalDev.cy};
        const int clients[2] = {client.Width(), client.Height()};
        for (int i = 0; i < 2; i++)
        {
            SCROLLINFO si = {sizeof(si), SIF_PAGE | SIF_RANGE, 0, 0, 0, 0, 0};
            bool needed = totals[i] > clients[i];
            // The range is inclusive, hence the -1. A range of 0 to 0 hides a standard window bar,
            // which gives its space back to the client area.
            si.nMax = needed ? totals[i] - 1 : 0;
            si.nPage = needed ? (UINT)clients[i] : 0;
            if (CScrollBar* bar = GetScrollBarCtrl(bars[i]))
                bar->SetScrollInfo(&si, TRUE);
            else
                ::SetScrollInfo(m_hWnd, bars[i], &si, TRUE);
        }
        CRect after;
        GetClientRect(&after);
        if (after.Size() == client.Size())
            break;
    }
    m_bInsideUpdate = FALSE;
    ScrollToPosition(GetScrollPosition());
}

void CScrollView::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo)
{
    ::SetMapMode(pDC->m_hDC, m_nMapMode);
    CPoint origin(0, 0);
    if (!pDC->IsPrinting())
    {
        // The viewport origin is in device units, as is the scroll position, so it is negated
        // without conversion. Printing keeps the origin at 0,0.
        origin = -GetScrollPosition();
        if (m_bCenter)
        {
            CRect client;
            GetClientRect(&client);
            // Centring applies per axis when the content is smaller than the client: 300 in a
            // client of 500 starts at 100.
            if (m_totalDev.cx < client.Width())
                origin.x = (client.Width() - m_totalDev.cx) / 2;
            if (m_totalDev.cy < client.Height())
                origin.y = (client.Height() - m_totalDev.cy) / 2;
        }
    }
    ::SetViewportOrgEx(pDC->m_hDC, origin.x, origin.y, NULL);
    CView::OnPrepareDC(pDC, pInfo);
}

// Returns whether the clamped position differs from the present one. With bDoScroll FALSE it
// answers that question without moving anything.
BOOL CScrollView::OnScrollBy(CSize sizeScroll, BOOL bDoScroll)
{
    CPoint old = GetScrollPosition();
    CPoint pos(std::max(0, std::min((int)(old.x + sizeScroll.cx), GetBarLimit(SB_HORZ))),
               std::max(0, std::min((int)(old.y + sizeScroll.cy), GetBarLimit(SB_VERT))));
    if (pos == old)
        return FALSE;
    if (bDoScroll)
        ScrollToPosition(pos);
    return TRUE;
}

// Turns a scroll code into a signed distance, not yet clamped. The left and right codes share
// their values with the up and down ones, so both axes use it; other codes, such as SB_ENDSCROLL,
// give 0.
static int ScrollDelta(UINT code, UINT nPos, int current, int line, int page, int limit)
{
    switch (code)
    {
    case SB_TOP:
        return -current;
    case SB_BOTTOM:
        return limit - current;
    case SB_LINEUP:
        return -line;
    case SB_LINEDOWN:
        return line;
    case SB_PAGEUP:
        return -page;
    case SB_PAGEDOWN:
        return page;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        return (int)nPos - current;
    }
    return 0;
}

BOOL CScrollView::OnScroll(UINT nScrollCode, UINT nPos, BOOL bDoScroll)
{
    CPoint pos = GetScrollPosition();
    CSize delta(0, 0);
    // The low byte is the horizontal code and the high byte the vertical one; 0xFF leaves that
    // axis still.
    UINT horz = LOBYTE(nScrollCode), vert = HIBYTE(nScrollCode);
    if (horz != 0xFF)
        delta.cx = ScrollDelta(horz, nPos, pos.x, m_lineDev.cx, m_pageDev.cx, GetBarLimit(SB_HORZ));
    if (vert != 0xFF)
        delta.cy = ScrollDelta(vert, nPos, pos.y, m_lineDev.cy, m_pageDev.cy, GetBarLimit(SB_VERT));
    return OnScrollBy(delta, bDoScroll);
}

void CScrollView::OnSize(UINT nType, int cx, int cy)
{
    CView::OnSize(nType, cx, cy);
    UpdateBars();
}

int CScrollView::OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message)
{
    int result = CView::OnMouseActivate(pDesktopWnd, nHitTest, message);
    CFrameWnd* frame = GetParentFrame();
    if (frame != NULL && frame->GetActiveViewWnd() != this)
        frame->SetActiveView(this);
    else if (::GetFocus() != m_hWnd && !::IsChild(m_hWnd, ::GetFocus()))
        SetFocus();
    return result;
}

void CScrollView::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar*)
{
    OnScroll(MAKEWORD(nSBCode, 0xFF), nPos);
}

void CScrollView::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar*)
{
    OnScroll(MAKEWORD(0xFF, nSBCode), nPos);
}
