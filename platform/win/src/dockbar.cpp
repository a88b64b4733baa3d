// Dock bars: the bar array with its rows and placeholders, docking into it,
// removing from it, and the row layout of the bars it holds.
#include "zvwin_dock.h"

#include <algorithm>
#include <climits>
#include <vector>

using namespace zvwin;

IMPLEMENT_DYNAMIC(CDockBar, CControlBar)

BEGIN_MESSAGE_MAP(CDockBar, CControlBar)
    ON_WM_DESTROY()
    ON_WM_ERASEBKGND()
    ON_MESSAGE(WM_SIZEPARENT, OnSizeParent)
END_MESSAGE_MAP()

UINT zvwin::PlaceHolderId(const CControlBar* pBar)
{
    if (pBar == NULL || pBar->m_hWnd == NULL)
        return 0;
    int nID = ::GetDlgCtrlID(pBar->m_hWnd);
    return nID > 0 && nID < 0x10000 ? (UINT)nID : 0;
}

// An entry is a bar when it is not a row end or a placeholder.
static inline bool IsBarEntry(void* p)
{
    return (UINT_PTR)p >= 0x10000;
}

CDockBar::CDockBar(BOOL bFloating) : m_bFloating(bFloating), m_bLayoutQuery(FALSE), m_rectLayout(0, 0, 0, 0)
{
    m_arrBars.Add(NULL);
}

CDockBar::~CDockBar()
{
    DetachAllBars();
}

BOOL CDockBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID)
{
    m_dwStyle = dwStyle & CBRS_ALL;
    AfxDeferRegisterClass(AFX_WNDCONTROLBAR_REG);
    return CWnd::Create(_afxWndControlBar, NULL, (dwStyle & ~CBRS_ALL) | WS_CHILD, CRect(0, 0, 0, 0), pParentWnd, nID);
}

void CDockBar::OnDestroy()
{
    // The bars go with their dock bar; none may point back at it afterwards.
    DetachAllBars();
    CControlBar::OnDestroy();
}

void CDockBar::DetachAllBars()
{
    for (INT_PTR i = 0; i < m_arrBars.GetSize(); i++)
    {
        CControlBar* pBar = GetDockedControlBar((int)i);
        if (pBar != NULL && pBar->m_pDockBar == this)
            pBar->m_pDockBar = NULL;
    }
    m_arrBars.RemoveAll();
    m_arrBars.Add(NULL);
}

// ---------------------------------------------------------------------------
// The bar array

int CDockBar::GetDockedCount() const
{
    int nCount = 0;
    for (INT_PTR i = 0; i < m_arrBars.GetSize(); i++)
        if (m_arrBars[i] != NULL)
            nCount++;
    return nCount;
}

int CDockBar::GetDockedVisibleCount() const
{
    int nCount = 0;
    for (INT_PTR i = 0; i < m_arrBars.GetSize(); i++)
    {
        CControlBar* pBar = GetDockedControlBar((int)i);
        if (pBar != NULL && pBar->IsVisible())
            nCount++;
    }
    return nCount;
}

CControlBar* CDockBar::GetDockedControlBar(int nPos) const
{
    if (nPos < 0 || nPos >= m_arrBars.GetSize())
        return NULL;
    void* p = m_arrBars[nPos];
    return IsBarEntry(p) ? (CControlBar*)p : NULL;
}

int CDockBar::FindBar(CControlBar* pBar, int nPosExclude) const
{
    if (pBar == NULL)
        return -1; // a NULL would match the row ends
    for (INT_PTR i = 0; i < m_arrBars.GetSize(); i++)
        if (i != nPosExclude && m_arrBars[i] == pBar)
            return (int)i;
    return -1;
}

int CDockBar::FindPlaceHolder(CControlBar* pBar) const
{
    UINT nID = PlaceHolderId(pBar);
    return nID != 0 ? FindBar((CControlBar*)(UINT_PTR)nID) : -1;
}

BOOL CDockBar::IsArrayValid() const
{
    INT_PTR nSize = m_arrBars.GetSize();
    if (nSize == 0 || m_arrBars[0] != NULL || m_arrBars[nSize - 1] != NULL)
        return FALSE;
    for (INT_PTR i = 1; i < nSize; i++)
        if (m_arrBars[i] == NULL && m_arrBars[i - 1] == NULL)
            return FALSE;
    return TRUE;
}

void CDockBar::Normalize()
{
    if (m_arrBars.GetSize() == 0 || m_arrBars[0] != NULL)
        m_arrBars.InsertAt(0, (void*)NULL);
    for (INT_PTR i = 1; i < m_arrBars.GetSize();)
    {
        if (m_arrBars[i] == NULL && m_arrBars[i - 1] == NULL)
            m_arrBars.RemoveAt(i);
        else
            i++;
    }
    if (m_arrBars[m_arrBars.GetSize() - 1] != NULL)
        m_arrBars.Add(NULL);
}

void CDockBar::CheckArray() const
{
    ASSERT(IsArrayValid());
    // Never leave a broken array behind, also where asserts are off.
    if (!IsArrayValid())
        const_cast<CDockBar*>(this)->Normalize();
}

void CDockBar::RemoveEntryAt(int nPos)
{
    if (nPos <= 0 || nPos >= m_arrBars.GetSize())
        return; // entry 0 is the leading row end
    m_arrBars.RemoveAt(nPos);
    // A row that lost its last entry leaves two row ends: keep one.
    if (nPos < m_arrBars.GetSize() && m_arrBars[nPos] == NULL && m_arrBars[nPos - 1] == NULL)
        m_arrBars.RemoveAt(nPos);
    CheckArray();
}

void CDockBar::RemovePlaceHolder(CControlBar* pBar)
{
    UINT nID = PlaceHolderId(pBar);
    if (nID == 0)
        return;
    // Re-read the array each time: every removal may collapse a row end.
    for (int nPos; (nPos = FindBar((CControlBar*)(UINT_PTR)nID)) > 0;)
        RemoveEntryAt(nPos);
}

int CDockBar::Insert(CControlBar* pBar, CRect rect, CPoint ptMid)
{
    BOOL bHorz = (m_dwStyle & CBRS_ORIENT_HORZ) != 0;
    int nMid = bHorz ? ptMid.y : ptMid.x;
    int nLead = bHorz ? rect.left : rect.top;
    int nRowStart = 1;
    while (nRowStart < m_arrBars.GetSize())
    {
        int nRowEnd = nRowStart;
        while (nRowEnd < m_arrBars.GetSize() && m_arrBars[nRowEnd] != NULL)
            nRowEnd++;
        // The row's band: the extent across the row of its visible bars.
        int nLo = INT_MAX, nHi = INT_MIN, nPos = nRowEnd;
        for (int i = nRowStart; i < nRowEnd; i++)
        {
            CControlBar* pOther = GetDockedControlBar(i);
            if (pOther == NULL || pOther == pBar || pOther->m_hWnd == NULL || !pOther->IsVisible())
                continue;
            CRect rc;
            pOther->GetWindowRect(&rc);
            ScreenToClient(&rc);
            nLo = std::min(nLo, (int)(bHorz ? rc.top : rc.left));
            nHi = std::max(nHi, (int)(bHorz ? rc.bottom : rc.right));
            if (nPos == nRowEnd && (bHorz ? rc.left : rc.top) > nLead)
                nPos = i;
        }
        if (nLo < nHi && nMid >= nLo && nMid < nHi)
        {
            m_arrBars.InsertAt(nPos, pBar);
            return nPos;
        }
        nRowStart = nRowEnd + 1;
    }
    // No row holds the mid point: a new last row.
    if (m_arrBars[m_arrBars.GetSize() - 1] != NULL)
        m_arrBars.Add(NULL);
    int nPos = (int)m_arrBars.Add(pBar);
    m_arrBars.Add(NULL);
    return nPos;
}

void CDockBar::ShowAll(BOOL bShow)
{
    for (INT_PTR i = 0; i < m_arrBars.GetSize(); i++)
    {
        CControlBar* pBar = GetDockedControlBar((int)i);
        if (pBar != NULL && pBar->m_hWnd != NULL)
            pBar->ShowWindow(bShow ? SW_SHOWNA : SW_HIDE);
    }
}

// ---------------------------------------------------------------------------
// Docking and removing

BOOL CDockBar::BeginDocking(CControlBar* pBar, LPCRECT lpRect)
{
    if (pBar == NULL || pBar->m_hWnd == NULL || m_hWnd == NULL || pBar->IsDockBar())
        return FALSE; // dock bars do not dock in each other
    CRect rectBar;
    pBar->GetWindowRect(&rectBar);
    if (pBar->m_pDockBar == this && (lpRect == NULL || rectBar == *lpRect))
        return FALSE;

    // The dock bar takes over the bar's sizing kind; a floating one shows
    // the bar's text on its frame's caption.
    if (m_bFloating && (pBar->m_dwDockStyle & CBRS_FLOAT_MULTI))
        m_dwStyle |= CBRS_FLOAT_MULTI;
    m_dwStyle = (m_dwStyle & ~(CBRS_SIZE_FIXED | CBRS_SIZE_DYNAMIC)) |
                (pBar->m_dwStyle & (CBRS_SIZE_FIXED | CBRS_SIZE_DYNAMIC));
    if (!(m_dwStyle & CBRS_FLOAT_MULTI))
    {
        CString strTitle;
        pBar->GetWindowText(strTitle);
        SetWindowText(strTitle);
    }
    return TRUE;
}

void CDockBar::DockControlBar(CControlBar* pBar, LPCRECT lpRect)
{
    if (!BeginDocking(pBar, lpRect))
        return;
    DWORD dwStyle = (pBar->GetBarStyle() & ~(CBRS_ALIGN_ANY | CBRS_FLOATING)) | (m_dwStyle & CBRS_ALIGN_ANY) |
                    CBRS_BORDER_ANY | (m_bFloating ? CBRS_FLOATING : 0);
    pBar->SetBarStyle(dwStyle);

    // Hidden while it changes parents, so it does not flash.
    CDockBar* pOldDockBar = pBar->m_pDockBar;
    BOOL bShow = FALSE;
    if (pOldDockBar != this && pBar->IsWindowVisible())
    {
        pBar->SetWindowPos(NULL, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_HIDEWINDOW);
        bShow = TRUE;
    }

    int nPos;
    int nHolder = pOldDockBar != this ? FindPlaceHolder(pBar) : -1;
    CRect rect;
    if (lpRect != NULL)
    {
        rect = *lpRect;
        ScreenToClient(&rect);
    }
    if (nHolder > 0)
    {
        // Back where it left: the placeholder's row and place.
        m_arrBars[nHolder] = pBar;
        nPos = nHolder;
    }
    else if (lpRect != NULL)
        nPos = Insert(pBar, rect, rect.CenterPoint());
    else
    {
        nPos = (int)m_arrBars.Add(pBar);
        m_arrBars.Add(NULL);
    }

    if (::GetParent(pBar->m_hWnd) != m_hWnd)
        pBar->SetParent(this);
    if (lpRect != NULL)
        pBar->SetWindowPos(NULL, rect.left, rect.top, rect.Width(), rect.Height(),
                           SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOCOPYBITS);
    else
        pBar->SetWindowPos(NULL, -2 * ::GetSystemMetrics(SM_CXBORDER), -2 * ::GetSystemMetrics(SM_CYBORDER), 0, 0,
                           SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOCOPYBITS);

    // The bar is our child now, so the old place may close its floating
    // frame without taking the bar along. Nothing of it is used afterwards.
    if (pOldDockBar == this)
        RemoveControlBar(pBar, nPos, -1);
    else if (pOldDockBar != NULL)
        pOldDockBar->RemoveControlBar(pBar, -1, (m_bFloating && !pOldDockBar->m_bFloating) ? 1 : 0);
    pBar->m_pDockBar = this;

    if (bShow)
        pBar->SetWindowPos(NULL, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    RemovePlaceHolder(pBar);
    if (!m_bFloating)
    {
        // Docked again: spots the bar kept elsewhere in the frame are stale.
        CFrameWnd* pSite = pBar->m_pDockSite;
        for (POSITION pos = pSite != NULL ? pSite->m_listControlBars.GetHeadPosition() : NULL; pos != NULL;)
        {
            CControlBar* pOther = (CControlBar*)pSite->m_listControlBars.GetNext(pos);
            if (pOther != this && pOther != NULL && pOther->IsDockBar())
                ((CDockBar*)pOther)->RemovePlaceHolder(pBar);
        }
        if (pBar->m_pDockContext != NULL)
            pBar->m_pDockContext->m_uMRUDockID = (UINT)GetDlgCtrlID();
    }
    CheckArray();
    CFrameWnd* pFrame = GetDockingFrame();
    if (pFrame != NULL)
        pFrame->DelayRecalcLayout();
}

BOOL CDockBar::RemoveControlBar(CControlBar* pBar, int nPosExclude, int nAddPlaceHolder)
{
    int nPos = FindBar(pBar, nPosExclude);
    if (nPos <= 0)
        return FALSE;
    UINT nID = PlaceHolderId(pBar);
    if (nAddPlaceHolder == 1 && nID != 0)
    {
        m_arrBars[nPos] = (void*)(UINT_PTR)nID;
        // One placeholder per bar.
        if (FindBar((CControlBar*)(UINT_PTR)nID, nPos) > 0)
            RemoveEntryAt(nPos);
    }
    else
    {
        RemoveEntryAt(nPos);
        if (nAddPlaceHolder != -1)
            RemovePlaceHolder(pBar);
    }
    CheckArray();

    CFrameWnd* pFrame = GetDockingFrame();
    if (pFrame == NULL)
        return FALSE;
    if (m_bFloating && GetDockedVisibleCount() == 0 && pFrame->IsKindOf(RUNTIME_CLASS(CMiniDockFrameWnd)))
    {
        if (GetDockedCount() == 0)
        {
            pFrame->DestroyWindow(); // takes this dock bar with it
            return TRUE;
        }
        pFrame->ShowWindow(SW_HIDE);
        return FALSE;
    }
    pFrame->DelayRecalcLayout();
    return FALSE;
}

void CDockBar::ForgetBar(CControlBar* pBar)
{
    int nPos = FindBar(pBar);
    if (nPos <= 0)
        return;
    RemoveEntryAt(nPos);
    if (m_hWnd == NULL)
        return;
    CFrameWnd* pFrame = GetDockingFrame();
    if (pFrame == NULL || pFrame->m_hWnd == NULL)
        return;
    if (m_bFloating && pFrame->IsKindOf(RUNTIME_CLASS(CMiniDockFrameWnd)))
        pFrame->PostMessage(DockFrameCheckMessage());
    else
        pFrame->DelayRecalcLayout();
}

// ---------------------------------------------------------------------------
// Layout

LRESULT CDockBar::OnSizeParent(WPARAM wParam, LPARAM lParam)
{
    AFX_SIZEPARENTPARAMS* lpLayout = (AFX_SIZEPARENTPARAMS*)lParam;
    // The pass tells the row layout its free space and whether it may move bars.
    BOOL bSaveQuery = m_bLayoutQuery;
    CRect rectSave = m_rectLayout;
    m_bLayoutQuery = lpLayout->hDWP == NULL;
    m_rectLayout = lpLayout->rect;
    LRESULT lResult = CControlBar::OnSizeParent(wParam, lParam);
    m_bLayoutQuery = bSaveQuery;
    m_rectLayout = rectSave;
    return lResult;
}

namespace
{

// Row layout state while the dock bar walks its array: "along" is the row's
// direction (x for horizontal dock bars), "across" the other one.
struct RowPen
{
    int nAlong = 0;    // next free place along the row
    int nAcross = 0;   // where the row starts across
    int nThick = 0;    // thickness of the row so far
    int nMaxAlong = 0; // longest row
    bool bBarInRow = false;

    void EndRow()
    {
        if (nThick != 0)
        {
            nAcross += nThick;
            nMaxAlong = std::max(nMaxAlong, nAlong);
        }
        nAlong = 0;
        nThick = 0;
        bBarInRow = false;
    }
};

} // namespace

CSize CDockBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz)
{
    CRect rcInside(0, 0, 0, 0);
    CalcInsideRect(rcInside, bHorz);
    CPoint ptOrigin(rcInside.left, rcInside.top);
    int cxInset = rcInside.left - rcInside.right;
    int cyInset = rcInside.top - rcInside.bottom;

    CSize sizeMax;
    if (!m_rectLayout.IsRectEmpty())
        sizeMax = m_rectLayout.Size();
    else
    {
        CRect rcParent(0, 0, 0, 0);
        CWnd* pParent = GetParent();
        if (pParent != NULL)
            pParent->GetClientRect(&rcParent);
        sizeMax = rcParent.Size();
    }
    int nMaxAlong = std::max(0, (int)(bHorz ? sizeMax.cx - cxInset : sizeMax.cy - cyInset));

    // Work on a copy: a query pass must not change the array.
    std::vector<void*> arr(m_arrBars.GetData(), m_arrBars.GetData() + m_arrBars.GetSize());
    bool bChanged = false;
    AFX_SIZEPARENTPARAMS layout = {};
    layout.bStretch = bStretch;
    layout.hDWP = m_bLayoutQuery ? NULL : ::BeginDeferWindowPos((int)arr.size());
    RowPen pen;

    for (size_t i = 0; i < arr.size(); i++)
    {
        void* pEntry = arr[i];
        if (pEntry == NULL)
        {
            pen.EndRow();
            continue;
        }
        if (!IsBarEntry(pEntry))
            continue; // placeholder
        CControlBar* pBar = (CControlBar*)pEntry;
        if (pBar->m_hWnd == NULL)
            continue;
        if (!pBar->IsVisible())
        {
            pBar->RecalcDelayShow(&layout); // applies a pending hide
            continue;
        }
        DWORD dwMode;
        if ((pBar->m_dwStyle & CBRS_SIZE_DYNAMIC) && (pBar->m_dwStyle & CBRS_FLOATING))
            dwMode = LM_HORZ | LM_MRUWIDTH;
        else if (pBar->m_dwStyle & CBRS_ORIENT_HORZ)
            dwMode = LM_HORZ | LM_HORZDOCK;
        else
            dwMode = LM_VERTDOCK;
        CSize size = pBar->CalcDynamicLayout(-1, dwMode);
        int nLen = bHorz ? size.cx : size.cy;
        int nThick = bHorz ? size.cy : size.cx;

        CRect rcBar;
        pBar->GetWindowRect(&rcBar);
        ScreenToClient(&rcBar);
        int nCurrent = (bHorz ? rcBar.left : rcBar.top) - (bHorz ? ptOrigin.x : ptOrigin.y);

        int nStart = pen.nAlong;
        if (!m_bFloating)
        {
            // A bar keeps the place it was given; one that would pass the
            // row's end slides back, never before the bars ahead of it.
            if (nCurrent > nStart)
                nStart = std::min(nCurrent, std::max(nStart, nMaxAlong - nLen));
            // A bar that does not fit behind the bars before it starts a new row.
            if (pen.bBarInRow && nStart + nLen > nMaxAlong)
            {
                arr.insert(arr.begin() + (long)i, (void*)NULL);
                bChanged = true;
                pen.EndRow();
                i++;
                nStart = 0;
            }
            // The first bar of a row is cut at the end of the row.
            if (nStart + nLen > nMaxAlong)
                nLen = std::max(0, nMaxAlong - nStart);
        }

        CRect rect = bHorz ? CRect(CPoint(ptOrigin.x + nStart, ptOrigin.y + pen.nAcross), CSize(nLen, nThick))
                           : CRect(CPoint(ptOrigin.x + pen.nAcross, ptOrigin.y + nStart), CSize(nThick, nLen));
        if (!m_bLayoutQuery)
        {
            if (!m_bFloating && pBar->m_pDockContext != NULL)
            {
                pBar->m_pDockContext->m_rectMRUDockPos = rect;
                pBar->m_pDockContext->m_uMRUDockID = (UINT)GetDlgCtrlID();
            }
            if (rect != rcBar)
                AfxRepositionWindow(&layout, pBar->m_hWnd, &rect);
        }
        pen.nAlong = nStart + nLen;
        pen.nThick = std::max(pen.nThick, nThick);
        pen.bBarInRow = true;
        pBar->RecalcDelayShow(&layout); // applies a pending show
    }
    pen.EndRow();
    if (layout.hDWP != NULL)
        ::EndDeferWindowPos(layout.hDWP);
    if (bChanged && !m_bLayoutQuery)
    {
        m_arrBars.SetSize((INT_PTR)arr.size());
        for (size_t i = 0; i < arr.size(); i++)
            m_arrBars[(INT_PTR)i] = arr[i];
        CheckArray();
    }

    // Rows add up across; along, a stretching dock bar takes the whole side.
    CSize sizeRows = bHorz ? CSize(pen.nMaxAlong, pen.nAcross) : CSize(pen.nAcross, pen.nMaxAlong);
    CSize result(sizeRows.cx != 0 ? sizeRows.cx + cxInset : 0, sizeRows.cy != 0 ? sizeRows.cy + cyInset : 0);
    if (bStretch && bHorz)
        result.cx = 32767;
    if (bStretch && !bHorz)
        result.cy = 32767;
    // An empty dock bar takes no room at all.
    if ((bHorz ? sizeRows.cy : sizeRows.cx) == 0)
    {
        if (bHorz)
            result.cy = 0;
        else
            result.cx = 0;
    }
    return result;
}

// ---------------------------------------------------------------------------
// Painting

BOOL CDockBar::OnEraseBkgnd(CDC* pDC)
{
    return CControlBar::OnEraseBkgnd(pDC);
}

void CDockBar::DoPaint(CDC* pDC)
{
    CControlBar::DoPaint(pDC);
}

void CDockBar::DrawBorders(CDC* pDC, CRect& rect)
{
    CControlBar::DrawBorders(pDC, rect);
}

void CDockBar::DrawGripper(CDC*, const CRect&)
{
    // Dock bars have no gripper.
}

void CDockBar::OnUpdateCmdUI(CFrameWnd*, BOOL) {}
