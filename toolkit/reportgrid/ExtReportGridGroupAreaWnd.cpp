// CExtReportGridGroupAreaWnd: chip geometry, painting, the right-click menu
// and the chip drag loop.
#include "ExtReportGridGroupAreaWnd.h"

#include <afxpriv.h>

#include "ExtReportGridColumnDrag.h"
#include "navigation/ExtContentExpandWnd.h"
#include "paint/PaintManager.h"

// Shows the grouping levels of a report grid as a staircase of chips and turns mouse input on them
// into changes of the sort order. No chip position is stored: ChipRects works the rectangles out
// from the grid's order on each call, and sizing, hit testing, the drop marker and painting all
// build on it. A left press runs the modal drag in TrackChip, which then reverses, moves or
// removes the level on a copy of the order and passes it to SetSortOrder. The window object
// deletes itself with its window, so code after the drag checks the handles before touching
// members.
IMPLEMENT_DYNAMIC(CExtReportGridGroupAreaWnd, CWnd)

namespace
{
const TCHAR kClassName[] = _T("Calvadi-ReportGroupArea");
// Shared by all group areas; while it is set, TrackChip refuses to start another drag.
CExtReportGridColumn* g_pDraggedChip = NULL;

bool RegisterAreaClass()
{
    WNDCLASS wc = {};
    HINSTANCE hInst = AfxGetInstanceHandle();
    if (::GetClassInfo(hInst, kClassName, &wc))
        return true;
    wc.style = CS_GLOBALCLASS | CS_DBLCLKS;
    // MFC subclasses the window during creation, so messages still reach WindowProc.
    wc.lpfnWndProc = ::DefWindowProc;
    wc.hInstance = hInst;
    wc.hCursor = ::LoadCursor(NULL, IDC_ARROW);
    wc.lpszClassName = kClassName;
    return AfxRegisterClass(&wc) != FALSE;
}
} // namespace

CExtReportGridGroupAreaWnd::CExtReportGridGroupAreaWnd(CExtReportGridWnd* pGrid)
    : m_pGrid(pGrid), m_pDraggedColumn(NULL), m_nCreating(0), m_nMinHeight(34),
      m_nMaxChipWidth(200), m_nMargins{10, 8, 10, 7}
{
}

CExtReportGridGroupAreaWnd::~CExtReportGridGroupAreaWnd()
{
    // The pointer is cleared only if it still names this area, so a newer area in its place is
    // left alone.
    if (m_pGrid != NULL && m_pGrid->m_pGroupArea == this)
        m_pGrid->m_pGroupArea = NULL;
}

CExtReportGridColumn* CExtReportGridGroupAreaWnd::GetDraggedChipColumn()
{
    return g_pDraggedChip;
}

bool CExtReportGridGroupAreaWnd::CreateArea()
{
    if (m_pGrid == NULL || m_pGrid->GetSafeHwnd() == NULL)
        return false;
    m_nCreating = 1;
    // The window starts hidden and with no size. WM_SIZEPARENT gives it a place, but only once it
    // is visible.
    const BOOL bOk = CreateEx(0, kClassName, _T(""), 0x46010000 & ~WS_VISIBLE, CRect(0, 0, 0, 0), m_pGrid, 7001);
    m_nCreating = 0;
    return bOk && OnCreateAreaWindow();
}

BOOL CExtReportGridGroupAreaWnd::PreCreateWindow(CREATESTRUCT& cs)
{
    if (!RegisterAreaClass())
        return FALSE;
    cs.lpszClass = kClassName;
    return CWnd::PreCreateWindow(cs);
}

void CExtReportGridGroupAreaWnd::PreSubclassWindow()
{
    CWnd::PreSubclassWindow();
}

void CExtReportGridGroupAreaWnd::PostNcDestroy()
{
    // The object must come from new, and nobody may use it after its window is destroyed.
    delete this;
}

void CExtReportGridGroupAreaWnd::GetMargins(INT& l, INT& t, INT& r, INT& b) const
{
    l = m_nMargins[0], t = m_nMargins[1], r = m_nMargins[2], b = m_nMargins[3];
}

void CExtReportGridGroupAreaWnd::SetMargins(INT l, INT t, INT r, INT b)
{
    const INT values[4] = {l, t, r, b};
    // Negative margins become 0: SetMargins(-5, 8, 10, 7) stores 0, 8, 10, 7.
    for (int i = 0; i < 4; i++)
        m_nMargins[i] = values[i] < 0 ? 0 : values[i];
}

CExtReportGridSortOrder* CExtReportGridGroupAreaWnd::GetGroupOrder()
{
    // Points at the grid's own order. ReverseLevel and DropChip edit a copy, so the grid gets the
    // change through SetSortOrder.
    return m_pGrid != NULL ? &m_pGrid->GetSortOrder() : NULL;
}

void CExtReportGridGroupAreaWnd::CalcChipSize(CSize& size, CExtReportGridColumn* pColumn)
{
    size = CSize(0, 0);
    if (pColumn != NULL)
        pColumn->MeasureGroupChip(size);
    // Only the width is capped; with the initial limit of 200 a chip measured at 260 becomes 200
    // wide.
    if (size.cx > GetMaxChipWidth())
        size.cx = GetMaxChipWidth();
}

void CExtReportGridGroupAreaWnd::GetChipSpacing(INT& dx, INT& dy) const
{
    dx = 4;
    dy = 9;
}

void CExtReportGridGroupAreaWnd::GetConnectorPen(CPen& pen, INT& nInset, INT& nDrop)
{
    // A pen object that already holds a handle cannot take another, so the old one goes first. It
    // must not be selected into a DC at that moment.
    if (pen.GetSafeHandle() != NULL)
        pen.DeleteObject();
    pen.CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_BTNTEXT));
    nInset = 6;
    nDrop = 3;
}

void CExtReportGridGroupAreaWnd::ChipRects(std::vector<CRect>& rects)
{
    rects.clear();
    CExtReportGridSortOrder* pOrder = GetGroupOrder();
    if (pOrder == NULL)
        return;
    INT dx = 0, dy = 0;
    GetChipSpacing(dx, dy);
    CPoint pt(m_nMargins[0], m_nMargins[1]);
    // Rectangle i belongs to grouping level i. With margins 10 and 8, chips of 60x20 and 80x20 lie
    // at (10,8)-(70,28) and (74,17)-(154,37).
    for (INT i = 0; i < pOrder->GetGroupCount(); i++)
    {
        CSize size;
        CalcChipSize(size, pOrder->GetAt(i));
        rects.push_back(CRect(pt, size));
        pt.Offset(size.cx + dx, dy);
    }
}

void CExtReportGridGroupAreaWnd::CalcIdealSize(CSize& size)
{
    std::vector<CRect> rects;
    ChipRects(rects);
    size.cx = m_nMargins[0] + m_nMargins[2];
    size.cy = GetMinHeight();
    if (rects.empty())
        return;
    // For those two chips the width is 20 + 144 = 164 and the height 29 + 15 = 44, which exceeds
    // the initial minimum of 34.
    size.cx += rects.back().right - rects.front().left;
    size.cy = std::max<LONG>(size.cy, rects.back().bottom - rects.front().top + m_nMargins[1] + m_nMargins[3]);
}

bool CExtReportGridGroupAreaWnd::ChipRectsAt(CPoint pt, std::vector<CRect>& rects)
{
    CRect rcClient;
    // The comma expression fills rcClient just before the test, once the window is known to exist.
    // False means the point is outside; an empty chip list still returns true, so GetDropIndex can
    // answer 0 for an area without chips.
    if (m_pGrid == NULL || GetSafeHwnd() == NULL || !m_pGrid->IsGroupAreaVisible() ||
        (GetClientRect(&rcClient), !rcClient.PtInRect(pt)))
        return false;
    ChipRects(rects);
    return true;
}

INT CExtReportGridGroupAreaWnd::HitTestChip(CPoint pt, CRect* pRect)
{
    std::vector<CRect> rects;
    if (!ChipRectsAt(pt, rects))
        return -1;
    for (size_t i = 0; i < rects.size(); i++)
        if (rects[i].PtInRect(pt))
        {
            if (pRect != NULL)
                *pRect = rects[i];
            return (INT)i;
        }
    return -1;
}

INT CExtReportGridGroupAreaWnd::GetDropIndex(CPoint pt)
{
    std::vector<CRect> rects;
    if (!ChipRectsAt(pt, rects))
        return -1;
    // Only x matters, and the middle of each chip divides the positions. For chips spanning 10 to
    // 70 and 74 to 154, x = 39 gives 0, x = 40 gives 1 and x = 114 gives 2.
    for (size_t i = 0; i < rects.size(); i++)
        if (pt.x < rects[i].left + rects[i].Width() / 2)
            return (INT)i;
    return (INT)rects.size();
}

bool CExtReportGridGroupAreaWnd::GetDropMarker(INT k, CPoint& pt, INT& nHeight)
{
    std::vector<CRect> rects;
    ChipRects(rects);
    // k may equal the number of chips, meaning the place after the last one.
    if (k < 0 || k > (INT)rects.size())
        return false;
    if (rects.empty())
    {
        CRect rcClient(0, 0, 0, 0);
        if (GetSafeHwnd() != NULL)
            GetClientRect(&rcClient);
        pt = CPoint(rcClient.left + m_nMargins[0], rcClient.top + m_nMargins[1]);
        nHeight = std::max<INT>(10, rcClient.Height() - m_nMargins[1] - m_nMargins[3]);
        return true;
    }
    // The marker stands at the left edge of chip k, or at the right edge of the last chip when k
    // is past the end.
    const CRect& rc = k < (INT)rects.size() ? rects[k] : rects.back();
    pt = CPoint(k < (INT)rects.size() ? rc.left : rc.right, rc.top);
    nHeight = rc.Height();
    return true;
}

void CExtReportGridGroupAreaWnd::PaintArea(CDC& dc)
{
    CRect rcClient;
    GetClientRect(&rcClient);
    dc.FillSolidRect(&rcClient, ::GetSysColor(COLOR_BTNSHADOW));
    const int nOldMode = dc.SetBkMode(TRANSPARENT);
    const COLORREF clrOldText = dc.SetTextColor(g_PaintManagerHolder->GetColor(18));
    HGDIOBJ hOldFont = ::SelectObject(dc.GetSafeHdc(), m_pGrid->GetItemFont());
    std::vector<CRect> rects;
    ChipRects(rects);
    const CString sHint = rects.empty() ? m_pGrid->GetEmptyGroupAreaText() : CString();
    bool bThemed = false;
    // The themed painter receives the hint text as well. When it reports success the plain hint
    // box below is skipped; chips are painted in either case.
    if ((m_pGrid->GetScrollItemStyleEx() & 0x80000000) != 0)
        bThemed = g_PaintManagerHolder->PaintReportGridGroupAreaBackground(dc, rcClient, sHint, this);
    if (!rects.empty())
    {
        CPen pen;
        INT nInset = 0, nDrop = 0, dx = 0, dy = 0;
        GetConnectorPen(pen, nInset, nDrop);
        GetChipSpacing(dx, dy);
        CExtReportGridSortOrder* pOrder = GetGroupOrder();
        for (size_t i = 0; i < rects.size(); i++)
        {
            const CRect& rc = rects[i];
            if (i + 1 < rects.size())
            {
                CPen* pOldPen = dc.SelectObject(&pen);
                // An elbow leads from under this chip to the next. With right 70 and bottom 28 it
                // runs from (64,28) down to (64,31) and across to x = 74, the next chip's left
                // edge, stopping a pixel short because LineTo omits its end point.
                dc.MoveTo(rc.right - nInset, rc.bottom);
                dc.LineTo(rc.right - nInset, rc.bottom + nDrop);
                dc.LineTo(rc.right + dx, rc.bottom + nDrop);
                dc.SelectObject(pOldPen);
            }
            CExtReportGridColumn* pColumn = pOrder->GetAt((INT)i);
            pColumn->PaintBackground(*m_pGrid, dc, 0, 0, 0, 0, 0, -1, rc, rc, rcClient, 0, 0x20000);
            pColumn->Paint(*m_pGrid, dc, 0, 0, 0, 0, 0, -1, rc, rc, rcClient, 0, 0x20000);
        }
    }
    else if (!bThemed)
    {
        CRect rcInner(rcClient.left + m_nMargins[0], rcClient.top + m_nMargins[1], rcClient.right - m_nMargins[2],
                      rcClient.bottom - m_nMargins[3]);
        CRect rcBox = rcInner;
        // The extra 8 pixels are the 4 on each side that DeflateRect takes off again. A box cut at
        // the right margin shows the text with an ellipsis.
        rcBox.right = std::min<LONG>(rcInner.right, rcInner.left + dc.GetTextExtent(sHint).cx + 8);
        dc.FillSolidRect(&rcBox, ::GetSysColor(COLOR_BTNFACE));
        dc.SetTextColor(::GetSysColor(COLOR_BTNSHADOW));
        CRect rcText = rcBox;
        rcText.DeflateRect(4, 0);
        dc.DrawText(sHint, &rcText, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_END_ELLIPSIS | DT_NOPREFIX);
    }
    ::SelectObject(dc.GetSafeHdc(), hOldFont);
    dc.SetTextColor(clrOldText);
    dc.SetBkMode(nOldMode);
    // Clears the bit that PaintToDC set before the call, so the grid's own painting does not run
    // in the chip state.
    m_pGrid->ModifyPaintStateBits(0, 1);
}

// Through an off-screen bitmap, with the grid's chip-painting flag on.
void CExtReportGridGroupAreaWnd::PaintToDC(CDC& dc)
{
    CRect rc;
    GetClientRect(&rc);
    if (m_pGrid == NULL || rc.IsRectEmpty())
        return;
    CDC dcMem;
    dcMem.CreateCompatibleDC(&dc);
    CBitmap bmp;
    bmp.CreateCompatibleBitmap(&dc, rc.Width(), rc.Height());
    CBitmap* pOld = dcMem.SelectObject(&bmp);
    m_pGrid->ModifyPaintStateBits(1, 0);
    PaintArea(dcMem);
    dc.BitBlt(0, 0, rc.Width(), rc.Height(), &dcMem, 0, 0, SRCCOPY);
    // bmp is destroyed before dcMem, and GDI cannot delete a bitmap that is still selected, so the
    // old one goes back first.
    dcMem.SelectObject(pOld);
}

LRESULT CExtReportGridGroupAreaWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The drag's image window asks its owner to paint the picture; the answer is 0 when no drag
    // runs from this window.
    if (message == CExtContentExpandWnd::g_nMsgPaintItemContent)
        return CExtReportGridColumnDrag::PaintImage(m_hWnd, wParam) ? 1 : 0;
    switch (message)
    {
    case WM_ERASEBKGND:
        // PaintToDC covers the whole client area, so erasing first would only cause flicker.
        return TRUE;
    case WM_PAINT:
    {
        CPaintDC dc(this);
        PaintToDC(dc);
        return 0;
    }
    case WM_PRINT:
    case WM_PRINTCLIENT:
    {
        CDC* pDC = CDC::FromHandle((HDC)wParam);
        if (message == WM_PRINT && (lParam & PRF_NONCLIENT) != 0)
        {
            // The client part lies inside the printed frame.
            CRect rcWnd, rcClient;
            GetWindowRect(&rcWnd);
            GetClientRect(&rcClient);
            ClientToScreen(&rcClient);
            const CPoint ptOld = pDC->SetViewportOrg(rcClient.left - rcWnd.left, rcClient.top - rcWnd.top);
            PaintToDC(*pDC);
            pDC->SetViewportOrg(ptOld);
        }
        else if (message == WM_PRINTCLIENT || (lParam & PRF_CLIENT) != 0)
            PaintToDC(*pDC);
        if (message == WM_PRINT && (lParam & PRF_CHILDREN) != 0)
            for (CWnd* pChild = GetWindow(GW_CHILD); pChild != NULL; pChild = pChild->GetWindow(GW_HWNDNEXT))
                pChild->SendMessage(WM_PRINT, wParam, lParam);
        return 0;
    }
    case WM_RBUTTONDOWN:
    {
        CPoint pt((short)LOWORD(lParam), (short)HIWORD(lParam));
        CRect rcChip;
        const INT nChip = HitTestChip(pt, &rcChip);
        if (nChip < 0)
            break;
        ClientToScreen(&pt);
        ClientToScreen(&rcChip);
        m_pGrid->TrackContextMenu(this, GetGroupOrder()->GetAt(nChip), pt, &rcChip, NULL, 0);
        return 0;
    }
    case WM_LBUTTONDOWN:
    {
        CPoint pt((short)LOWORD(lParam), (short)HIWORD(lParam));
        const INT nChip = HitTestChip(pt);
        if (nChip < 0)
            break;
        // This runs its own message loop and the window may be gone when it returns, so no member
        // may be used afterwards.
        TrackChip(nChip, pt);
        return 0;
    }
    case WM_SIZEPARENT:
    {
        AFX_SIZEPARENTPARAMS* pLayout = (AFX_SIZEPARENTPARAMS*)lParam;
        // A hidden area takes no space from the parent's layout.
        if ((GetStyle() & WS_VISIBLE) == 0 || pLayout == NULL)
            return 0;
        CSize size;
        CalcIdealSize(size);
        CRect rc(pLayout->rect);
        // The area takes the full width and its ideal height from the top, limited to what is
        // left. From a rectangle of 0 to 300 and an ideal height of 44 it gets 0 to 44, and the
        // remaining windows start at 44.
        rc.bottom = std::min<LONG>(rc.bottom, rc.top + size.cy);
        pLayout->rect.top = rc.bottom;
        AfxRepositionWindow(pLayout, m_hWnd, &rc);
        return 0;
    }
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

void CExtReportGridGroupAreaWnd::TrackChip(INT nChip, CPoint ptPress)
{
    CExtReportGridSortOrder* pOrder = GetGroupOrder();
    if (g_pDraggedChip != NULL || pOrder == NULL || nChip >= pOrder->GetGroupCount())
        return;
    CExtReportGridColumn* pColumn = pOrder->GetAt(nChip);
    std::vector<CRect> rects;
    ChipRects(rects);
    if (!pColumn->IsDraggable() || nChip >= (INT)rects.size())
        return;
    // The image hangs above the cursor, as wide as the column would be in the header.
    const CRect& rcChip = rects[nChip];
    INT nWidth = 0;
    pColumn->GetExtent(nWidth, 0);
    CSize sizeChip;
    // The chip is measured directly, without the cap of CalcChipSize, so the image can be wider
    // than the chip.
    nWidth = std::max<INT>(nWidth, pColumn->MeasureGroupChip(sizeChip).cx);
    // For a 60x20 chip pressed at (40,18) and an image width of 120, the image covers
    // (10,2)-(130,22).
    const LONG left = ptPress.x - rcChip.Width() / 2, bottom = ptPress.y + 4;
    const CRect rcImage(left, bottom - rcChip.Height(), left + nWidth, bottom);
    CExtReportGridWnd* pGrid = m_pGrid;
    // Grid pointer and handles are kept in locals because this object may be deleted while the
    // drag loop runs.
    const HWND hArea = m_hWnd, hGrid = pGrid->GetSafeHwnd();
    g_pDraggedChip = m_pDraggedColumn = pColumn;
    CExtReportGridColumnDrag drag(*pGrid, *this, *pColumn, this);
    drag.m_bWaitThreshold = true;
    drag.m_nOwnLevel = nChip;
    drag.m_hCursorOutside = pGrid->m_hCursorDragRemove;
    const CExtReportGridColumnDrag::Result result = drag.Run(ptPress, rcImage);
    // The image, marker and capture go now; the destructor would remove them only after the drop
    // had changed and repainted the grid.
    drag.Finish();
    // Cleared before the window check, otherwise an area destroyed during the drag would block
    // every later chip drag.
    g_pDraggedChip = NULL;
    if (!::IsWindow(hArea))
        return;
    m_pDraggedColumn = NULL;
    if (!::IsWindow(hGrid))
        return;
    // A click counts only if the button came up over the chip it was pressed on.
    if (result == CExtReportGridColumnDrag::kClick && HitTestChip(drag.m_ptLast) == nChip)
        ReverseLevel(pColumn);
    else if (result == CExtReportGridColumnDrag::kDropped)
        DropChip(pColumn, drag);
    // Setting the order calls into the grid, so the area is checked again before repainting.
    if (::IsWindow(hArea))
    {
        Invalidate();
        UpdateWindow();
    }
}

void CExtReportGridGroupAreaWnd::ReverseLevel(CExtReportGridColumn* pColumn)
{
    CExtReportGridSortOrder copy(*GetGroupOrder());
    const INT nPos = copy.Find(pColumn);
    bool bAscending = true;
    if (nPos < 0 || copy.GetAt(nPos, &bAscending) == NULL)
        return;
    // The column keeps its position, which SetAt accepts, so only the direction changes and the
    // group count stays.
    copy.SetAt(pColumn, nPos, !bAscending);
    m_pGrid->SetSortOrder(copy, true, true);
}

void CExtReportGridGroupAreaWnd::DropChip(CExtReportGridColumn* pColumn, const CExtReportGridColumnDrag& drag)
{
    CExtReportGridSortOrder copy(*GetGroupOrder());
    const INT nPos = copy.Find(pColumn);
    if (nPos < 0)
        return;
    if (drag.m_target == CExtReportGridColumnDrag::kAreaTarget)
    {
        // False means the drop would leave the order as it is, and the grid is not regrouped.
        if (CExtReportGridColumnDrag::InsertGroupLevel(copy, pColumn, drag.m_nAreaIndex))
            m_pGrid->SetSortOrder(copy, true, true);
        return;
    }
    // Onto the header the column is ungrouped and shown; anywhere else ungrouped and hidden.
    const bool bShow = drag.m_target == CExtReportGridColumnDrag::kHeaderTarget;
    const INT nAt = bShow ? CExtReportGridColumnDrag::HeaderDropIndex(drag.m_htHeader) : -1;
    // When the grid refuses to show or hide the column, its order is left alone. The copy was
    // taken before this call, so nPos still fits it.
    if (!m_pGrid->ActivateColumnObject(pColumn, bShow, nAt, true))
        return;
    // Remove leaves the group count alone, so it is lowered first. With A and B grouped and C only
    // sorted, dropping B makes the count 1 and leaves A grouped; with the count still 2, C would
    // become a grouping level.
    if (nPos < copy.GetGroupCount())
        copy.SetGroupCount(copy.GetGroupCount() - 1);
    copy.Remove(nPos);
    m_pGrid->SetSortOrder(copy, true, true);
}
