// The toolkit's dock bar: its window, the row layout of its bars, the
// frame layout pass, docking into it and removing from it, placeholders,
// and painting. Circles are in ExtDockBarCircles.cpp, the outer circle's
// rows in ExtDockOuterBar.cpp.
#include "ExtDockBar.h"

#include "BarsInternal.h"
#include "ExtDynControlBar.h"
#include "PaintManager.h"
#include "PopupMenuWnd.h"

#include <algorithm>
#include <vector>

using namespace ExtBars;

#define ZV_DOCK_BAR_CLASS _T("Calvadi-DockBar")

IMPLEMENT_DYNAMIC(CExtDockBar, CDockBar)

namespace
{
// Set once the class is known to exist, so later windows skip the lookup. A failed registration
// leaves it false and the next creation tries again.
bool g_bDockBarClassRegistered = false;
}

// Starts as a non-floating dock bar without circle neighbours. The base constructor puts the
// leading NULL into m_arrBars, the row start that the code below relies on: real entries begin at
// index 1.
CExtDockBar::CExtDockBar(UINT nCircleNo)
    : CDockBar(FALSE), m_rcLastInvisiblePreCalc(0, 0, 0, 0), m_nCircleNo(nCircleNo), m_pDockBarOuter(NULL),
      m_pDockBarInner(NULL), m_pWndAutoHideArea(NULL), m_bLockedRelayout(false), m_bInNestedRecalc(false),
      m_bRegisteredWithPm(false)
{
    RegisterWithPaintManager();
}

CExtDockBar::~CExtDockBar()
{
    UnregisterFromPaintManager();
}

void CExtDockBar::RegisterWithPaintManager()
{
    g_PaintManagerHolder.RegisterBridge(this);
    m_bRegisteredWithPm = true;
}

void CExtDockBar::UnregisterFromPaintManager()
{
    // The holder is touched only while it is built, since a dock bar may be destroyed when it is
    // not. Clearing the flag makes a second call harmless.
    if (m_bRegisteredWithPm && g_PaintManagerHolderSlot.IsBuilt())
        g_PaintManagerHolder.UnregisterBridge(this);
    m_bRegisteredWithPm = false;
}

CExtPaintManager* CExtDockBar::GetPaintManager()
{
    return g_PaintManagerHolder.GetPaintManager();
}

bool CExtDockBar::RegisterDockBarClass()
{
    if (g_bDockBarClassRegistered)
        return true;
    HINSTANCE hInst = AfxGetInstanceHandle();
    WNDCLASS wc = {};
    // The class may already exist, in which case it is used as it is. The zeroed WNDCLASS has no
    // background brush, so the system does not fill the background with one.
    if (!::GetClassInfo(hInst, ZV_DOCK_BAR_CLASS, &wc))
    {
        wc.style = CS_DBLCLKS | CS_GLOBALCLASS;
        wc.lpfnWndProc = ::DefWindowProc;
        wc.hInstance = hInst;
        wc.hCursor = ::LoadCursor(NULL, IDC_ARROW);
        wc.lpszClassName = ZV_DOCK_BAR_CLASS;
        if (!AfxRegisterClass(&wc))
            return false;
    }
    g_bDockBarClassRegistered = true;
    return true;
}

BOOL CExtDockBar::PreCreateWindow(CREATESTRUCT& cs)
{
    if (!RegisterDockBarClass() || !CDockBar::PreCreateWindow(cs))
        return FALSE;
    // Set after the base call, so that a class name the base class puts there does not win.
    cs.lpszClass = ZV_DOCK_BAR_CLASS;
    return TRUE;
}

// Flattens rc to a line along the edge this dock bar belongs to: for the top bar (0,0,800,600)
// becomes (0,0,800,0). bRtl swaps the edges of the left and right bars. Other control IDs leave rc
// alone.
void CExtDockBar::CollapseInnerEdge(CRect& rc, bool bRtl) const
{
    switch (GetDlgCtrlID())
    {
    case AFX_IDW_DOCKBAR_TOP:
        rc.bottom = rc.top;
        break;
    case AFX_IDW_DOCKBAR_BOTTOM:
        rc.top = rc.bottom;
        break;
    case AFX_IDW_DOCKBAR_LEFT:
        if (bRtl)
            rc.left = rc.right;
        else
            rc.right = rc.left;
        break;
    case AFX_IDW_DOCKBAR_RIGHT:
        if (bRtl)
            rc.right = rc.left;
        else
            rc.left = rc.right;
        break;
    default:
        break;
    }
}

BOOL CExtDockBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID)
{
    if (!CDockBar::Create(pParentWnd, dwStyle, nID))
        return FALSE;
    CRect rc;
    pParentWnd->GetClientRect(&rc);
    // The window starts as a strip of zero thickness on its edge and covers nothing of the parent
    // until a layout gives it a size.
    CollapseInnerEdge(rc, false);
    SetWindowPos(NULL, rc.left, rc.top, rc.Width(), rc.Height(), SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
    // A mirrored parent passes WS_EX_LAYOUTRTL on to its children. It is removed here, so that bar
    // positions inside the dock bar are counted from the left.
    if (GetExStyle() & (WS_EX_LAYOUTRTL | WS_EX_RTLREADING))
        ModifyStyleEx(WS_EX_LAYOUTRTL | WS_EX_RTLREADING, 0, SWP_FRAMECHANGED);
    return TRUE;
}

BEGIN_MESSAGE_MAP(CExtDockBar, CDockBar)
    ON_WM_CREATE()
    ON_WM_CANCELMODE()
    ON_WM_CONTEXTMENU()
    ON_WM_DESTROY()
    ON_MESSAGE(WM_SIZEPARENT, OnSizeParent)
END_MESSAGE_MAP()

int CExtDockBar::OnCreate(LPCREATESTRUCT lpcs)
{
    if (CDockBar::OnCreate(lpcs) == -1)
        return -1;
    EnableToolTips(TRUE);
    return 0;
}

BOOL CExtDockBar::DestroyWindow()
{
    // Destroying a window destroys its children as well. The bars are moved to their dock site
    // first and so outlive the dock bar.
    DetachAllBars();
    return CDockBar::DestroyWindow();
}

void CExtDockBar::OnDestroy()
{
    // Covers destruction that does not come through DestroyWindow, such as the parent's.
    // WM_DESTROY arrives before the child windows are destroyed, so the bars can still be moved.
    // After DestroyWindow has run there is nothing left to detach.
    DetachAllBars();
    CDockBar::OnDestroy();
}

// Takes this dock bar out of the chain and joins its neighbours: with outer A, this bar and inner
// C, A and C point at each other afterwards.
void CExtDockBar::UnlinkCircle()
{
    if (m_pDockBarInner != NULL)
        m_pDockBarInner->m_pDockBarOuter = m_pDockBarOuter;
    if (m_pDockBarOuter != NULL)
        m_pDockBarOuter->m_pDockBarInner = m_pDockBarInner;
    m_pDockBarInner = m_pDockBarOuter = NULL;
}

LRESULT CExtDockBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case WM_DESTROY:
    case WM_NCDESTROY:
        // Neighbours must not keep pointing at a dock bar that goes.
        if (m_pDockBarInner != NULL)
            m_pDockBarInner->m_pDockBarOuter = NULL;
        if (m_pDockBarOuter != NULL)
            m_pDockBarOuter->m_pDockBarInner = NULL;
        // Cleared before the base class handles the message, because WM_NCDESTROY may end with the
        // object deleted. After UnlinkCircle, or on the second of the two messages, both pointers
        // are already NULL and nothing happens.
        m_pDockBarInner = m_pDockBarOuter = NULL;
        break;
    case WM_PRINT:
    case WM_PRINTCLIENT:
    {
        CDC* pDC = CDC::FromHandle((HDC)wParam);
        if (lParam & (PRF_CLIENT | PRF_ERASEBKGND))
        {
            CRect rcWnd, rcClient;
            GetWindowRect(&rcWnd);
            GetClientRect(&rcClient);
            ClientToScreen(&rcClient);
            // When the non-client area is printed too, the DC's origin is the window corner, so
            // client painting shifts by the border: a window at (10,10) with its client area at
            // (12,12) shifts by (2,2). The old origin is put back before the children print.
            CPoint ptShift = (lParam & PRF_NONCLIENT) ? CPoint(rcClient.TopLeft() - rcWnd.TopLeft()) : CPoint(0, 0);
            POINT ptOld;
            ::OffsetViewportOrgEx(pDC->m_hDC, ptShift.x, ptShift.y, &ptOld);
            DoPaint(pDC);
            ::SetViewportOrgEx(pDC->m_hDC, ptOld.x, ptOld.y, NULL);
        }
        if (lParam & PRF_CHILDREN)
            PrintChildren(*pDC, this, lParam);
        // Returns without the base class, so its default printing does not run on top.
        return 1;
    }
    default:
        break;
    }
    return CDockBar::WindowProc(message, wParam, lParam);
}

void CExtDockBar::OnCancelMode()
{
    CDockBar::OnCancelMode();
    CWinApp* pApp = AfxGetApp();
    // In help mode an open menu keeps tracking, so that it can be asked for help; otherwise a
    // cancel closes it.
    bool bHelp = (pApp != NULL && pApp->m_bHelpMode) || CExtControlBar::IsContextHelpMode(this);
    if (!bHelp)
        CExtPopupMenuWnd::CancelMenuTracking();
    CancelToolTips();
}

CFrameWnd* CExtDockBar::DockSiteFrame() const
{
    CFrameWnd* pFrame = GetParentFrame();
    // For a floating dock bar the parent frame is the mini frame; the frame it belongs to is one
    // level up.
    if (pFrame != NULL && m_bFloating)
        pFrame = pFrame->GetParentFrame();
    return pFrame;
}

void CExtDockBar::MarkFrameForLayout()
{
    CFrameWnd* pFrame = GetDockingFrame();
    // Only marks the frame; the layout itself runs later at idle time, so several changes in a row
    // cost one pass.
    if (pFrame != NULL)
        pFrame->DelayRecalcLayout(TRUE);
}

// ---------------------------------------------------------------------------
// Layout

CSize CExtDockBar::FinishLayout(AFX_SIZEPARENTPARAMS& layout, CSize sizeResult, BOOL bStretch, BOOL bHorz)
{
    // Commits in one go the window moves collected during the walk. A layout query comes with a
    // NULL handle and moves nothing.
    if (layout.hDWP != NULL)
        ::EndDeferWindowPos(layout.hDWP);
    layout.hDWP = NULL;
    // With the "- 1" of each row end the size is the sum of the rows.
    if (!(bStretch && bHorz) && sizeResult.cx != 0)
        sizeResult.cx++;
    if (!(bStretch && !bHorz) && sizeResult.cy != 0)
        sizeResult.cy++;
    // Only a real pass goes on to the nested dock bars; a query must leave the windows as they
    // are.
    if (!m_bLayoutQuery)
        RecalcNestedLayout();
    return sizeResult;
}

CSize CExtDockBar::GetMaxLayoutSize() const
{
    // The base class fills m_rectLayout while it handles WM_SIZEPARENT. Outside such a pass it is
    // empty and the parent frame's client area serves as the limit; without a frame the limit is
    // zero.
    if (!m_rectLayout.IsRectEmpty())
        return m_rectLayout.Size();
    CRect rc(0, 0, 0, 0);
    CFrameWnd* pFrame = GetParentFrame();
    if (pFrame != NULL)
        pFrame->GetClientRect(&rc);
    return rc.Size();
}

// Walks m_arrBars from row to row. pen is where the next bar may start and nThick the thickness of
// the row so far; a NULL entry closes the row. The result is the total size, with 32767 along a
// stretched direction. Besides placing windows it can insert row ends, in a query as well.
CSize CExtDockBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz)
{
    CSize sizeResult(bStretch && bHorz ? 32767 : 0, bStretch && !bHorz ? 32767 : 0);
    CSize sizeMax = GetMaxLayoutSize();
    int nMax = bHorz ? sizeMax.cx : sizeMax.cy;
    AFX_SIZEPARENTPARAMS layout = {};
    layout.bStretch = bStretch;
    layout.hDWP = m_bLayoutQuery ? NULL : ::BeginDeferWindowPos((int)m_arrBars.GetSize());
    CPoint pen(0, 0);
    int nThick = 0;
    bool bWrapPending = false;
    auto endRow = [&]() { EndRow(nThick, sizeResult, pen, bHorz != FALSE); };

    // The array may grow by row ends while it is walked: re-read its size.
    for (INT_PTR n = 0; n < m_arrBars.GetSize(); n++)
    {
        void* pEntry = m_arrBars[n];
        if (pEntry == NULL)
        {
            endRow();
            continue;
        }
        // Entries that are neither NULL nor a bar are placeholders: control IDs stored as
        // pointers. They take no room.
        if (!IsBarEntry(pEntry))
            continue;
        CControlBar* pBar = (CControlBar*)pEntry;
        if (pBar->m_hWnd == NULL)
            continue;
        CRect rcWnd, rcClient;
        pBar->GetWindowRect(&rcWnd);
        pBar->GetClientRect(&rcClient);
        // A fixed bar needs at least its own borders; a resizable one names its minimum itself.
        CSize sizeMin(rcWnd.Width() - rcClient.Width(), rcWnd.Height() - rcClient.Height());
        CExtControlBar* pExt = AsExtBar(pBar);
        bool bResizable = pExt != NULL && !pExt->IsFixedMode();
        if (bResizable)
            sizeMin = CSize(pExt->GetMinWidth(), pExt->GetMinHeight());
        if (!pBar->IsVisible())
        {
            if (!bWrapPending)
                pBar->RecalcDelayShow(&layout);
            continue;
        }
        CSize size = pBar->CalcDynamicLayout(-1, DockedLayoutMode(pBar->m_dwStyle));
        CRect rc(pen, size);
        CRect rcBar = WindowRectIn(pBar, this);
        // A bar keeps the gap in front of it and is pushed back only when it runs over the end.
        // With pen.x 100 and nMax 400, a bar at 250 that is 200 wide moves to 200..400. One 350
        // wide starts at the pen and is cut to 100..400.
        if (bHorz)
        {
            if (rcBar.left > rc.left && !m_bFloating)
                rc.OffsetRect(rcBar.left - rc.left, 0);
            if (rc.right > nMax && !m_bFloating)
            {
                rc.OffsetRect(std::max((int)pen.x, nMax - rc.Width()) - rc.left, 0);
                rc.right = std::min((int)rc.right, nMax);
            }
        }
        else
        {
            if (rcBar.top > rc.top && !m_bFloating)
                rc.OffsetRect(0, rcBar.top - rc.top);
            if (rc.bottom > nMax && !m_bFloating)
            {
                rc.OffsetRect(0, std::max((int)pen.y, nMax - rc.Height()) - rc.top);
                rc.bottom = std::min((int)rc.bottom, nMax);
            }
        }
        bool bPrevIsBar = n > 0 && IsBarEntry(m_arrBars[n - 1]);
        int nLen = bHorz ? rc.Width() : rc.Height();
        int nMinLen = bHorz ? sizeMin.cx : sizeMin.cy;
        int nLead = bHorz ? rc.left : rc.top;
        // Wrapping concerns docked fixed bars that were cut below their minimum, or that start at
        // the limit behind another entry holding a bar. A bar is wrapped once: with bWrapPending
        // set it is placed in the new row even if it still does not fit, which keeps the loop from
        // inserting row ends forever.
        if (!bWrapPending && (nLen < nMinLen || (nLead >= nMax && bPrevIsBar)) && !bResizable && !m_bFloating)
        {
            // A fixed bar that does not fit starts a new row; the row end stays.
            m_arrBars.InsertAt(n, (void*)NULL);
            bWrapPending = true;
            endRow();
            continue; // position n + 1 holds the same bar again
        }
        if (bWrapPending)
        {
            // The wrapped bar goes to the start of its new row and gives up the offset it had in
            // the old one.
            bWrapPending = false;
            if (bHorz)
                rc.OffsetRect(-rc.left, 0);
            else
                rc.OffsetRect(0, -rc.top);
        }
        if (rc != rcBar)
        {
            // The dock context remembers the last docked rectangle. Queries and floating layouts
            // do not overwrite it.
            if (!m_bLayoutQuery && !m_bFloating && pBar->m_pDockContext != NULL)
                pBar->m_pDockContext->m_rectMRUDockPos = rc;
            if (!m_bLayoutQuery)
                AfxRepositionWindow(&layout, pBar->m_hWnd, &rc);
        }
        // The next bar starts where this one ends, and the row is as thick as its thickest bar:
        // heights of 26 and 40 make a row of 40.
        if (bHorz)
        {
            pen.x = rc.left + rc.Width();
            nThick = std::max(nThick, rc.Height());
        }
        else
        {
            pen.y = rc.top + rc.Height();
            nThick = std::max(nThick, rc.Width());
        }
        pBar->RecalcDelayShow(&layout);
    }
    endRow();
    CheckArray();
    return FinishLayout(layout, sizeResult, bStretch, bHorz);
}

LRESULT CExtDockBar::OnSizeParent(WPARAM wParam, LPARAM lParam)
{
    // Set while DetachAllBars takes the bars out; the dock bar then claims no room from the frame.
    if (m_bLockedRelayout)
        return 0;
    AFX_SIZEPARENTPARAMS* lpLayout = (AFX_SIZEPARENTPARAMS*)lParam;
    CDockBar::OnSizeParent(wParam, lParam);
    if (!(m_dwStyle & CBRS_ALIGN_ANY) || GetDlgCtrlID() == AFX_IDW_DOCKBAR_FLOAT)
        return 0;
    // A NULL hDWP marks a query, which repaints nothing.
    if (lpLayout->hDWP != NULL)
        Invalidate(TRUE);
    // What is left inside this dock bar, collapsed onto its inner edge: a
    // new inner circle starts there.
    CWnd* pParent = GetParent();
    bool bRtl = pParent != NULL && (pParent->GetExStyle() & WS_EX_LAYOUTRTL) != 0;
    // The base call has already taken this bar's strip off lpLayout->rect. If the left bar took 60
    // of (0,0,800,600), then (60,0,800,600) is left and collapses to a line at x = 60, kept in
    // screen coordinates.
    CRect rcEdge(lpLayout->rect);
    CollapseInnerEdge(rcEdge, bRtl);
    CFrameWnd* pFrame = GetDockingFrame();
    if (pFrame != NULL)
        pFrame->ClientToScreen(&rcEdge);
    m_rcLastInvisiblePreCalc = rcEdge;
    return 0;
}

// The inner dock bars of the visible resizable containers docked here.
// Handles are taken first: an optimization may destroy containers.
static std::vector<HWND> NestedDockBars(CDockBar* pDockBar)
{
    std::vector<HWND> out;
    // Index 0 is the leading NULL and is skipped.
    for (INT_PTR i = 1; i < pDockBar->m_arrBars.GetSize(); i++)
    {
        void* p = pDockBar->m_arrBars[i];
        CExtDynControlBar* pC = IsBarEntry(p) ? DYNAMIC_DOWNCAST(CExtDynControlBar, (CControlBar*)p) : NULL;
        if (pC != NULL && pC->IsVisible() && !pC->IsFixedMode() && !pC->IsFixedDockStyle() &&
            pC->GetInnerDockBar() != NULL)
            out.push_back(pC->GetInnerDockBar()->m_hWnd);
    }
    return out;
}

void CExtDockBar::RecalcNestedLayout()
{
    if (m_bLockedRelayout || m_bInNestedRecalc)
        return;
    m_bInNestedRecalc = true;
    HWND hSelf = m_hWnd;
    for (HWND h : NestedDockBars(this))
    {
        // A handle whose window is gone has no permanent CWnd any more, so the lookup gives NULL
        // and the entry is skipped.
        CExtDockBar* pInner = DYNAMIC_DOWNCAST(CExtDockBar, CWnd::FromHandlePermanent(h));
        if (pInner != NULL && ::IsWindow(h))
            pInner->RecalcNestedLayout();
    }
    // This object may have been destroyed during the loop, so its flag is reset only if window and
    // object still belong together.
    if (IsLive(hSelf, this))
        m_bInNestedRecalc = false;
}

void CExtDockBar::OptimizeContainers()
{
    if (m_bLockedRelayout)
        return;
    for (HWND h : NestedDockBars(this))
    {
        CExtDockBar* pInner = DYNAMIC_DOWNCAST(CExtDockBar, CWnd::FromHandlePermanent(h));
        if (pInner != NULL && ::IsWindow(h))
            pInner->OptimizeContainers();
    }
}

// ---------------------------------------------------------------------------
// Docking and removing

void CExtDockBar::SetBarStyleFromDockBar(CControlBar* pBar)
{
    // The bar takes its alignment and floating bit from this dock bar and gets all four border
    // bits; the rest of its style is kept.
    DWORD dwStyle = (pBar->GetBarStyle() & ~(CBRS_ALIGN_ANY | CBRS_FLOATING)) | (m_dwStyle & CBRS_ALIGN_ANY) |
                    CBRS_BORDER_ANY | (m_bFloating ? CBRS_FLOATING : 0);
    pBar->SetBarStyle(dwStyle);
}

// Two NULLs side by side would be an empty row, so one of them goes. An nPos outside the array, or
// at the leading NULL, is ignored.
void CExtDockBar::CollapseDoubleNullAt(INT_PTR nPos)
{
    if (nPos > 0 && nPos < m_arrBars.GetSize() && m_arrBars[nPos] == NULL && m_arrBars[nPos - 1] == NULL)
        m_arrBars.RemoveAt(nPos);
}

void CExtDockBar::RemoveEntry(INT_PTR nPos)
{
    ASSERT(nPos > 0 && nPos < m_arrBars.GetSize());
    if (nPos <= 0 || nPos >= m_arrBars.GetSize())
        return; // a position outside the array changes nothing
    // Taking A out of [NULL, A, NULL, B, NULL] leaves two NULLs at the front, which collapse to
    // [NULL, B, NULL]. Normalize is called when the array no longer ends with a NULL.
    m_arrBars.RemoveAt(nPos);
    CollapseDoubleNullAt(nPos);
    if (m_arrBars.GetSize() == 0 || m_arrBars[m_arrBars.GetSize() - 1] != NULL)
        Normalize();
}

static bool IsFullRowBar(void* p)
{
    CExtControlBar* e = IsBarEntry(p) ? AsExtBar((CControlBar*)p) : NULL;
    return e != NULL && e->IsFixedDockStyle() && e->IsFullRowMode();
}

// Docks pBar here: at lpRect, in screen coordinates, or in a new last row if lpRect is NULL. The
// order matters: the bar is entered here first, then made a child of this window, and only then
// removed from its old dock bar, whose floating frame may close at that moment.
void CExtDockBar::DockControlBar(CControlBar* pBar, LPCRECT lpRect, bool bReposition)
{
    if (!BeginDocking(pBar, lpRect))
        return;
    SetBarStyleFromDockBar(pBar);

    CDockBar* pOldDockBar = pBar->m_pDockBar;
    bool bHidden = false;
    // A bar that changes its dock bar is hidden during the move and shown again once it is in
    // place.
    if (pOldDockBar != this && pBar->IsWindowVisible())
    {
        pBar->SetWindowPos(NULL, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_HIDEWINDOW);
        bHidden = true;
    }
    INT_PTR nPos;
    CRect rect;
    if (lpRect == NULL)
    {
        // [NULL, A, NULL] becomes [NULL, A, NULL, B, NULL].
        nPos = m_arrBars.Add(pBar);
        m_arrBars.Add(NULL);
        pBar->SetWindowPos(NULL, -2 * ::GetSystemMetrics(SM_CXBORDER), -2 * ::GetSystemMetrics(SM_CYBORDER), 0, 0,
                           SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOCOPYBITS);
    }
    else
    {
        rect = *lpRect;
        ScreenToClient(&rect);
        nPos = Insert(pBar, rect, rect.CenterPoint());
        // A full-row bar keeps its row to itself.
        if (nPos > 0 && IsFullRowBar(m_arrBars[nPos - 1]))
            m_arrBars.InsertAt(nPos++, (void*)NULL);
        if (nPos + 1 < m_arrBars.GetSize() && IsFullRowBar(m_arrBars[nPos + 1]))
            m_arrBars.InsertAt(nPos + 1, (void*)NULL);
        pBar->SetWindowPos(NULL, rect.left, rect.top, rect.Width(), rect.Height(),
                           SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOCOPYBITS);
    }
    if (::GetParent(pBar->m_hWnd) != m_hWnd)
    {
        CExtControlBar* pExt = AsExtBar(pBar);
        CFrameWnd* pParentFrame = pBar->GetParentFrame();
        if (pExt != NULL && pExt->IsFixedMode() && pExt->IsFixedDockStyle() && pParentFrame != NULL &&
            pParentFrame != pBar->m_pDockSite)
        {
            // Leaving a floating frame: hide it before the bar goes.
            pParentFrame->ShowWindow(SW_HIDE);
            MSG msg;
            // Handles the paint messages already waiting, so that the area the hidden frame
            // covered is redrawn before the bar appears in its new place.
            while (::PeekMessage(&msg, NULL, WM_PAINT, WM_PAINT, PM_REMOVE))
                ::DispatchMessage(&msg);
        }
        pBar->SetParent(this);
    }

    // The old place lets the bar go; it is our child now, so a floating
    // frame that closes does not take it along.
    if (pOldDockBar == this)
        RemoveControlBar(pBar, (int)nPos, 0, true);
    else if (pOldDockBar != NULL)
    {
        // Only a bar going from a docked place to a floating one leaves a placeholder behind.
        int nHolder = (m_bFloating && !pOldDockBar->m_bFloating) ? 1 : 0;
        CExtDockBar* pOldExt = DYNAMIC_DOWNCAST(CExtDockBar, pOldDockBar);
        // Handle and pointer are taken before the removal, because it may destroy the old floating
        // frame together with its dock bar. IsLive is asked before the pointer is used again.
        HWND hOld = pOldDockBar->m_hWnd;
        pOldDockBar->RemoveControlBar(pBar, -1, nHolder);
        if (pOldExt != NULL && !m_bLockedRelayout && IsLive(hOld, pOldExt) && !pOldExt->m_bFloating)
            pOldExt->OptimizeContainers();
    }
    pBar->m_pDockBar = this;
    if (bHidden)
        pBar->SetWindowPos(NULL, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    else if (bReposition && lpRect != NULL)
        pBar->SetWindowPos(NULL, rect.left, rect.top, rect.Width(), rect.Height(),
                           SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
    if (!m_bFloating)
    {
        // Once the bar is docked, placeholders with its ID have done their work and are dropped,
        // here or in another dock bar of the frame.
        RemovePlaceHolder(pBar, true);
        if (pBar->m_pDockContext != NULL)
            pBar->m_pDockContext->m_uMRUDockID = (UINT)GetDlgCtrlID();
    }

    // A full-row bar ends up alone in its row.
    INT_PTR nAt = FindBar(pBar);
    CExtControlBar* pExt = AsExtBar(pBar);
    // If the bar has neighbours on both sides, it moves to a row of its own in front: [NULL, A, X,
    // B, NULL] becomes [NULL, X, NULL, A, B, NULL]. With a neighbour on one side only, a single
    // row end between them is enough.
    if (nAt > 0 && pExt != NULL && pExt->IsFullRowMode())
    {
        bool bNullAfter = nAt + 1 >= m_arrBars.GetSize() || m_arrBars[nAt + 1] == NULL;
        bool bNullBefore = m_arrBars[nAt - 1] == NULL;
        if (!bNullAfter && !bNullBefore)
        {
            m_arrBars.RemoveAt(nAt);
            INT_PTR nRowStart = nAt - 1;
            while (nRowStart > 0 && m_arrBars[nRowStart] != NULL)
                nRowStart--;
            m_arrBars.InsertAt(nRowStart + 1, pBar);
            m_arrBars.InsertAt(nRowStart + 2, (void*)NULL);
        }
        else if (bNullBefore && !bNullAfter)
            m_arrBars.InsertAt(nAt + 1, (void*)NULL);
        else if (bNullAfter && !bNullBefore)
            m_arrBars.InsertAt(nAt, (void*)NULL);
    }
    CheckArray();
    MarkFrameForLayout();
}

// Takes the bar's entry out, skipping position nPosExclude, and closes or hides a floating frame
// left without visible bars. nAddPlaceHolder 1 asks for a placeholder in its stead, 0 also removes
// existing placeholders of the bar, -1 leaves them alone.
BOOL CExtDockBar::RemoveControlBar(CControlBar* pBar, int nPosExclude, int nAddPlaceHolder, bool bDelayLayout)
{
    INT_PTR nPos = FindBar(pBar, nPosExclude);
    if (nPos <= 0)
        return FALSE;
    CExtControlBar* pExt = AsExtBar(pBar);
    // Toolkit bars without the fixed dock style leave no placeholder.
    bool bMayHold = pExt == NULL || pExt->IsFixedDockStyle();
    UINT nID = pBar->m_hWnd != NULL ? (UINT)::GetDlgCtrlID(pBar->m_hWnd) : 0;
    // The ID must lie between 1 and 0xFFFF, because placeholders share the array with real
    // pointers and are told apart by their small value.
    if (nAddPlaceHolder == 1 && bMayHold && nID > 0 && nID < 0x10000)
    {
        m_arrBars[nPos] = (void*)(UINT_PTR)nID;
        // If the ID already has a placeholder at another position, the new one is removed again,
        // so it does not stand here twice.
        if (FindBar((CControlBar*)(UINT_PTR)nID, (int)nPos) > 0)
            RemoveEntry(nPos);
    }
    else
    {
        RemoveEntry(nPos);
        if (nAddPlaceHolder != -1)
            RemovePlaceHolder(pBar, true);
    }
    CheckArray();
    // FALSE here does not mean that the bar was not found: its entry is gone, but without a dock
    // context the frame is left alone.
    if (pBar->m_pDockContext == NULL)
        return FALSE;
    CFrameWnd* pFrame = GetDockingFrame();
    if (pFrame == NULL)
        return TRUE;
    // A docked dock bar, or a floating one that still shows a bar, keeps its frame.
    if (!m_bFloating || GetDockedVisibleCount() > 0)
    {
        if (bDelayLayout)
            pFrame->DelayRecalcLayout(TRUE);
        return TRUE;
    }
    if (pFrame->IsKindOf(RUNTIME_CLASS(CMiniDockFrameWnd)))
    {
        // Hidden bars still need their frame, so it is only hidden. An empty frame is destroyed;
        // after that this object may be gone, so no member is used on the way out.
        if (GetDockedCount() > 0)
            pFrame->ShowWindow(SW_HIDE);
        else
            pFrame->DestroyWindow(); // takes this dock bar with it
    }
    return TRUE;
}

void CExtDockBar::RemovePlaceHolder(CControlBar* pBar, bool bSearchOthers, bool* pbRemoved)
{
    if (pbRemoved != NULL)
        *pbRemoved = false;
    if (pBar == NULL || pBar->m_hWnd == NULL)
        return;
    RemovePlaceHolder((UINT)::GetDlgCtrlID(pBar->m_hWnd), bSearchOthers, pbRemoved);
}

void CExtDockBar::RemovePlaceHolder(UINT nID, bool bSearchOthers, bool* pbRemoved)
{
    if (pbRemoved != NULL)
        *pbRemoved = false;
    // Values outside the 16-bit range cannot be placeholders and would be taken for pointers in
    // FindBar.
    if (nID == 0 || nID >= 0x10000)
        return;
    INT_PTR nPos = FindBar((CControlBar*)(UINT_PTR)nID);
    if (nPos > 0)
    {
        RemoveEntry(nPos);
        if (pbRemoved != NULL)
            *pbRemoved = true;
        return;
    }
    // The frame's dock bars are asked only when the ID was not found here.
    if (bSearchOthers)
        RemovePlaceHolderInFrame(DockSiteFrame(), nID, pbRemoved);
}

void CExtDockBar::RemoveAllPlaceHolders(bool bSearchOthers)
{
    // The IDs are collected first, since every removal shifts the array that would otherwise be
    // walked.
    CArray<UINT, UINT> ids;
    for (INT_PTR i = 1; i < m_arrBars.GetSize(); i++)
        if (m_arrBars[i] != NULL && !IsBarEntry(m_arrBars[i]))
            ids.Add((UINT)(UINT_PTR)m_arrBars[i]);
    for (INT_PTR i = 0; i < ids.GetSize(); i++)
        RemovePlaceHolder(ids[i], bSearchOthers);
}

void CExtDockBar::RemovePlaceHolderInFrame(CFrameWnd* pFrame, UINT nID, bool* pbRemoved)
{
    if (pbRemoved != NULL)
        *pbRemoved = false;
    if (pFrame == NULL)
        return;
    for (POSITION pos = pFrame->m_listControlBars.GetHeadPosition(); pos != NULL;)
    {
        CObject* pObj = (CObject*)pFrame->m_listControlBars.GetNext(pos);
        CExtDockBar* pDockBar = DYNAMIC_DOWNCAST(CExtDockBar, pObj);
        // Containers keep their inner dock bars out of the frame's list.
        CExtDynControlBar* pContainer = DYNAMIC_DOWNCAST(CExtDynControlBar, pObj);
        if (pContainer != NULL)
            pDockBar = pContainer->GetInnerDockBar();
        if (pDockBar == NULL || pDockBar->m_hWnd == NULL)
            continue;
        bool bRemoved = false;
        // Passing false keeps each dock bar to its own array; with true, they would start the
        // search of the whole frame again. The search ends at the first placeholder removed.
        pDockBar->RemovePlaceHolder(nID, false, &bRemoved);
        if (bRemoved)
        {
            if (pbRemoved != NULL)
                *pbRemoved = true;
            return;
        }
    }
}

// Empties the array and hands the bar windows back to their dock sites, so that this window can be
// destroyed without them.
void CExtDockBar::DetachAllBars()
{
    m_bLockedRelayout = true;
    // Goes from the back, so that removing an entry does not move those still to be visited. The
    // closing NULL and the leading one are left out.
    for (INT_PTR n = m_arrBars.GetSize() - 2; n >= 1; n--)
    {
        // Moving a bar to another parent can change the array underneath the loop, so the index is
        // checked again.
        if (n >= m_arrBars.GetSize())
            continue;
        CControlBar* pBar = GetDockedControlBar((int)n);
        if (pBar != NULL)
        {
            CExtControlBar* pExt = AsExtBar(pBar);
            // The docking flag is set only around the change of parent and cleared right after it.
            if (pExt != NULL)
                pExt->m_nTrackFlags |= CExtControlBar::kTrackDocking;
            // The bar may already belong to another dock bar; that link is left untouched.
            if (pBar->m_pDockBar == this)
                pBar->m_pDockBar = NULL;
            CExtDynControlBar* pContainer = DYNAMIC_DOWNCAST(CExtDynControlBar, pBar);
            // A container's inner bars are detached before the container itself is moved.
            if (pContainer != NULL && pContainer->GetInnerDockBar() != NULL &&
                pContainer->GetInnerDockBar()->m_hWnd != NULL)
                pContainer->GetInnerDockBar()->DetachAllBars();
            CFrameWnd* pSite = pBar->m_pDockSite;
            if (pSite != NULL && pSite->m_hWnd != NULL && pBar->m_hWnd != NULL &&
                ::GetParent(pBar->m_hWnd) != pSite->m_hWnd)
                pBar->SetParent(pSite);
            if (pExt != NULL)
                pExt->m_nTrackFlags &= ~CExtControlBar::kTrackDocking;
        }
        m_arrBars.RemoveAt(n);
    }
    // Restores the leading NULL, without which index 0 would be taken by a bar later.
    if (m_arrBars.GetSize() == 0)
        m_arrBars.Add(NULL);
    Normalize();
    m_bLockedRelayout = false;
}

// ---------------------------------------------------------------------------
// Painting

void CExtDockBar::DoPaint(CDC* pDC)
{
    CRect rcClient;
    GetClientRect(&rcClient);
    if (rcClient.IsRectEmpty())
        return;
    int nSaved = pDC->SaveDC();
    // Visible children are cut out of the clip region, so the background does not paint over the
    // bars. The child's own WS_VISIBLE bit is tested rather than IsWindowVisible, which would fail
    // for every child while a parent is hidden.
    for (HWND h = ::GetWindow(m_hWnd, GW_CHILD); h != NULL; h = ::GetWindow(h, GW_HWNDNEXT))
    {
        if (!(::GetWindowLong(h, GWL_STYLE) & WS_VISIBLE))
            continue;
        CRect rc;
        ::GetWindowRect(h, &rc);
        ScreenToClient(&rc);
        pDC->ExcludeClipRect(&rc);
    }
    {
        // The inner block ends the life of dc before RestoreDC, while the clipping that protects
        // the children still applies to pDC.
        CExtMemoryDC dc(pDC, &rcClient, CExtMemoryDC::MDCOPT_TO_MEMORY | CExtMemoryDC::MDCOPT_FILL_SURFACE);
        g_PaintManagerHolder->PaintDockBarClientArea(dc, rcClient, this);
        g_PaintManagerHolder->NotifyChange(this, 0);
    }
    pDC->RestoreDC(nSaved);
}

void CExtDockBar::DrawBorders(CDC* pDC, CRect& rect)
{
    // The border is left entirely to the paint manager; m_dwStyle goes along in the record, and
    // the base class drawing is not called.
    CExtPaintManager::BarBordersPaintRec rec(this, CExtPaintManager::BarBordersPaintRec::BORDER_DOCK_BAR, m_dwStyle,
                                             rect);
    g_PaintManagerHolder->PaintControlBarBorders(*pDC, rec);
}
