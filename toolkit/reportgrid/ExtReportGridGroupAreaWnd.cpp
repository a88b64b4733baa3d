// CExtReportGridGroupAreaWnd: chip geometry, painting, the right-click menu
// and the chip drag loop.
#include "ExtReportGridGroupAreaWnd.h"

#include <afxpriv.h>

#include "ExtGridInputUtil.h"
#include "ExtGridTrackLoop.h"
#include "navigation/ExtContentExpandWnd.h"
#include "paint/PaintManager.h"

IMPLEMENT_DYNAMIC(CExtReportGridGroupAreaWnd, CWnd)

namespace
{
const TCHAR kClassName[] = _T("Calvadi-ReportGroupArea");
const DWORD kMarkerOptions = 0x03EFF11F;
CExtReportGridColumn* g_pDraggedChip = NULL;

enum DropState
{
    kCancelled,
    kClick,
    kHeader,
    kArea,
    kOutside
};

bool RegisterAreaClass()
{
    WNDCLASS wc = {};
    HINSTANCE hInst = AfxGetInstanceHandle();
    if (::GetClassInfo(hInst, kClassName, &wc))
        return true;
    wc.style = CS_GLOBALCLASS | CS_DBLCLKS;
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
    delete this;
}

void CExtReportGridGroupAreaWnd::GetMargins(INT& l, INT& t, INT& r, INT& b) const
{
    l = m_nMargins[0], t = m_nMargins[1], r = m_nMargins[2], b = m_nMargins[3];
}

void CExtReportGridGroupAreaWnd::SetMargins(INT l, INT t, INT r, INT b)
{
    const INT values[4] = {l, t, r, b};
    for (int i = 0; i < 4; i++)
        m_nMargins[i] = values[i] < 0 ? 0 : values[i];
}

CExtReportGridSortOrder* CExtReportGridGroupAreaWnd::GetGroupOrder()
{
    return m_pGrid != NULL ? &m_pGrid->GetSortOrder() : NULL;
}

void CExtReportGridGroupAreaWnd::CalcChipSize(CSize& size, CExtReportGridColumn* pColumn)
{
    size = CSize(0, 0);
    if (pColumn != NULL)
        pColumn->MeasureGroupChip(size);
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
    size.cx += rects.back().right - rects.front().left;
    size.cy = std::max<LONG>(size.cy, rects.back().bottom - rects.front().top + m_nMargins[1] + m_nMargins[3]);
}

bool CExtReportGridGroupAreaWnd::IsUsable()
{
    return m_pGrid != NULL && GetSafeHwnd() != NULL && m_pGrid->IsGroupAreaVisible();
}

INT CExtReportGridGroupAreaWnd::HitTestChip(CPoint pt, CRect* pRect)
{
    CRect rcClient;
    if (!IsUsable() || (GetClientRect(&rcClient), !rcClient.PtInRect(pt)))
        return -1;
    std::vector<CRect> rects;
    ChipRects(rects);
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
    CRect rcClient;
    if (!IsUsable() || (GetClientRect(&rcClient), !rcClient.PtInRect(pt)))
        return -1;
    std::vector<CRect> rects;
    ChipRects(rects);
    for (size_t i = 0; i < rects.size(); i++)
        if (pt.x < rects[i].left + rects[i].Width() / 2)
            return (INT)i;
    return (INT)rects.size();
}

bool CExtReportGridGroupAreaWnd::GetDropMarker(INT k, CPoint& pt, INT& nHeight)
{
    std::vector<CRect> rects;
    ChipRects(rects);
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
    dcMem.SelectObject(pOld);
}

LRESULT CExtReportGridGroupAreaWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case WM_ERASEBKGND:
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
        TrackChip(nChip, pt);
        return 0;
    }
    case WM_SIZEPARENT:
    {
        AFX_SIZEPARENTPARAMS* pLayout = (AFX_SIZEPARENTPARAMS*)lParam;
        if ((GetStyle() & WS_VISIBLE) == 0 || pLayout == NULL)
            return 0;
        CSize size;
        CalcIdealSize(size);
        CRect rc(pLayout->rect);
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
    CExtReportGridWnd* pGrid = m_pGrid;
    const HWND hArea = m_hWnd, hGrid = pGrid->GetSafeHwnd();
    g_pDraggedChip = m_pDraggedColumn = pColumn;
    ::SetCapture(hArea);
    CSize sizeThreshold(4, 4);
    pGrid->GetDragThreshold(sizeThreshold);
    CExtContentExpandWnd marker;
    bool bDragging = false;
    DropState state = kCancelled;
    CExtGridHitTestInfo htHeader;
    INT nIndex = -1;
    CPoint ptLast = ptPress;
    for (;;)
    {
        if (!::IsWindow(hArea) || !::IsWindow(hGrid))
            break;
        MSG msg;
        if (!::PeekMessage(&msg, NULL, 0, 0, PM_NOREMOVE))
        {
            ::WaitMessage();
            continue;
        }
        if (msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST)
        {
            zvgrid::RemoveMessage(msg);
            if (msg.wParam == VK_SHIFT || msg.wParam == VK_CONTROL)
                continue;
            state = kCancelled;
            break;
        }
        if (msg.message == WM_MOUSEWHEEL && msg.hwnd == hArea)
        {
            zvgrid::RemoveMessage(msg);
            continue;
        }
        if (msg.message == WM_MOUSEMOVE && msg.hwnd == hArea)
        {
            zvgrid::RemoveMessage(msg);
            CPoint pt(zvgrid::MessagePoint(msg.lParam));
            if (!bDragging && abs(pt.x - ptPress.x) < sizeThreshold.cx && abs(pt.y - ptPress.y) < sizeThreshold.cy)
                continue;
            bDragging = true;
            ptLast = pt;
            // Over a header cell of the grid, inside the area, or outside both.
            CPoint ptGrid = pt;
            ::MapWindowPoints(hArea, hGrid, &ptGrid, 1);
            CExtGridHitTestInfo ht(ptGrid);
            pGrid->HitTest(ht, false, false, true);
            if (!ht.IsNoCellHit() && (ht.m_dwAreaFlags & CExtGridHitTestInfo::AREA_TOP) != 0 &&
                ht.GetColumnType() == 0 && ht.m_nColNo >= 0)
            {
                state = kHeader;
                htHeader = ht;
                const bool bAfter = (ht.m_dwAreaFlags & CExtGridHitTestInfo::SECOND_HALF) != 0;
                const LONG x = bAfter ? ht.m_rcItem.right - 1 : ht.m_rcItem.left;
                marker.Activate(CRect(x, ht.m_rcItem.top, x + 1, ht.m_rcItem.bottom), pGrid, kMarkerOptions);
                nIndex = -1;
                continue;
            }
            const INT nDrop = GetDropIndex(pt);
            if (nDrop < 0)
            {
                state = kOutside;
                nIndex = -1;
                marker.DestroyExpandWnd();
                continue;
            }
            state = kArea;
            if (nDrop == nIndex)
                continue;
            nIndex = nDrop;
            CPoint ptMarker;
            INT nHeight = 0;
            // At its own place or just after it the chip would not move.
            if (nDrop == nChip || nDrop == nChip + 1 || !GetDropMarker(nDrop, ptMarker, nHeight))
                marker.DestroyExpandWnd();
            else
                marker.Activate(CRect(ptMarker.x, ptMarker.y, ptMarker.x + 1, ptMarker.y + nHeight), this,
                                kMarkerOptions);
            continue;
        }
        if (msg.message == WM_LBUTTONUP && msg.hwnd == hArea)
        {
            zvgrid::RemoveMessage(msg);
            if (!bDragging)
            {
                CPoint pt(zvgrid::MessagePoint(msg.lParam));
                state = HitTestChip(pt) == nChip ? kClick : kCancelled;
            }
            break;
        }
        if (zvgrid::EndsTrackingLoop(msg, hArea))
        {
            // Before the drag starts an ending message cancels; during it the drop happens as shown.
            if (!bDragging)
                state = kCancelled;
            break;
        }
        if (!zvgrid::PumpOne())
            break;
    }
    g_pDraggedChip = NULL;
    marker.DestroyExpandWnd();
    if (!::IsWindow(hArea))
        return;
    m_pDraggedColumn = NULL;
    if (::GetCapture() == hArea)
        ::ReleaseCapture();
    (void)ptLast;
    if (!::IsWindow(hGrid))
        return;
    DropChip(pColumn, state, htHeader, nIndex);
    if (::IsWindow(hArea))
    {
        Invalidate();
        UpdateWindow();
    }
}

void CExtReportGridGroupAreaWnd::DropChip(CExtReportGridColumn* pColumn, INT nState,
                                          const CExtGridHitTestInfo& htHeader, INT nIndex)
{
    CExtReportGridSortOrder* pOrder = GetGroupOrder();
    if (pOrder == NULL || nState == kCancelled)
        return;
    CExtReportGridSortOrder copy(*pOrder);
    const INT nPos = copy.Find(pColumn);
    if (nPos < 0)
        return;
    bool bAscending = true;
    copy.GetAt(nPos, &bAscending);
    INT nGroups = copy.GetGroupCount();
    switch (nState)
    {
    case kClick:
        copy.SetAt(pColumn, nPos, !bAscending);
        m_pGrid->SetSortOrder(copy, true, true);
        return;
    case kHeader:
    case kOutside:
    {
        const bool bShow = nState == kHeader;
        const INT nAt =
            bShow ? htHeader.m_nColNo + ((htHeader.m_dwAreaFlags & CExtGridHitTestInfo::SECOND_HALF) != 0 ? 1 : 0) : -1;
        if (!m_pGrid->ActivateColumnObject(pColumn, bShow, nAt, true))
            return;
        if (nPos < nGroups)
            copy.SetGroupCount(nGroups - 1);
        copy.Remove(nPos);
        m_pGrid->SetSortOrder(copy, true, true);
        return;
    }
    case kArea:
        if (nIndex < 0)
            return;
        if (nPos < nGroups)
        {
            nGroups--;
            if (nPos < nIndex)
                nIndex--;
        }
        copy.SetGroupCount(nGroups);
        copy.Remove(nPos);
        copy.Insert(pColumn, nIndex, bAscending);
        copy.SetGroupCount(nGroups + 1);
        if (!copy.IsEqual(*pOrder))
            m_pGrid->SetSortOrder(copy, true, true);
        return;
    }
}
