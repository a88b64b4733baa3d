// The container bar: its inner dock bar, minimum sizes, painting, and the
// questions and notifications it passes on to the panels inside it.
#include "ExtDynControlBar.h"

#include "BarsInternal.h"
#include "ExtMiniDockFrameWnd.h"
#include "PaintManager.h"

#include <algorithm>

using namespace ExtBars;

IMPLEMENT_DYNCREATE(CExtDynControlBar, CExtControlBar)

BEGIN_MESSAGE_MAP(CExtDynControlBar, CExtControlBar)
    ON_WM_CREATE()
END_MESSAGE_MAP()

CExtDynControlBar::CExtDynControlBar() : m_pWndDockBar(NULL), m_bOwnFrozen(false)
{
    // MFC then deletes the object when its window is destroyed. Code that calls out to panels must
    // therefore check that the container still exists before using its members.
    m_bAutoDelete = TRUE;
}

CExtDockDynBar* CExtDynControlBar::CreateInnerDockBar()
{
    return new CExtDockDynBar(0);
}

int CExtDynControlBar::OnCreate(LPCREATESTRUCT lpcs)
{
    if (CControlBar::OnCreate(lpcs) == -1)
        return -1;
    // Must come before the inner dock bar is created, because that bar takes over this control id.
    if (IsTabGroup() && GetDlgCtrlID() == AFX_IDW_DOCKBAR_FLOAT)
        SetDlgCtrlID(AFX_IDW_DOCKBAR_TOP);
    CExtDockDynBar* pInner = CreateInnerDockBar();
    CWnd* pParent = GetParent();
    // Returning -1 from OnCreate makes the creation of the container's window fail.
    if (pInner == NULL)
        return -1;
    pInner->m_bAutoDelete = TRUE;
    if (!pInner->Create(pParent != NULL ? pParent : this, 0x56002F00, (UINT)GetDlgCtrlID()))
        return -1; // a dock bar that failed to be created has deleted itself
    // A control bar created under a frame enters itself in that frame's list of bars. The inner
    // dock bar belongs to this container, so it leaves the list and is then moved under this
    // window.
    pInner->LeaveFrameBarList();
    pInner->SetParent(this);
    // Stored only after the move, so calls that arrive during creation still find NULL and treat
    // the container as empty.
    m_pWndDockBar = pInner;
    EnableToolTips(TRUE);
    return 0;
}

void CExtDynControlBar::GetInnerBars(ExtControlBarArray_t& arr) const
{
    // Before creation and after the inner window is gone the array is left as it was, so callers
    // see no panels.
    if (m_pWndDockBar == NULL || m_pWndDockBar->m_hWnd == NULL)
        return;
    // Entry 0 of an MFC dock bar is always a NULL row marker. Later entries can be NULL markers or
    // placeholder ids of absent bars, which IsBarEntry filters out: NULL, A, NULL, B, NULL yields
    // A, B.
    for (INT_PTR i = 1; i < m_pWndDockBar->m_arrBars.GetSize(); i++)
    {
        void* p = m_pWndDockBar->m_arrBars[i];
        CExtControlBar* pBar = IsBarEntry(p) ? AsExtBar((CControlBar*)p) : NULL;
        if (pBar != NULL)
            arr.Add(pBar);
    }
}

CSize CExtDynControlBar::CalcDynamicLayout(int nLength, DWORD nMode)
{
    CSize size = CExtControlBar::CalcDynamicLayout(nLength, nMode);
    // While the dock bar only asks for sizes, nothing may be shown, hidden or laid out, so the
    // base size is returned as it is.
    if (m_pDockBar == NULL || m_pDockBar->m_bLayoutQuery || m_pWndDockBar == NULL || m_pWndDockBar->m_hWnd == NULL)
        return size;
    // With no visible panel left the container hides itself and takes no room.
    if (m_pWndDockBar->GetDockedVisibleCount() == 0)
    {
        CFrameWnd* pSite = m_pDockSite;
        // The style test avoids hiding it again on every layout pass.
        if (pSite != NULL && (GetStyle() & WS_VISIBLE))
            pSite->ShowControlBar(this, FALSE, FALSE);
        return CSize(0, 0);
    }
    // A floating container lays out its inner bars from here, unless that is locked. The parent
    // test limits this to a dock bar sitting directly in the mini frame, so a container nested
    // deeper is skipped.
    CMiniFrameWnd* pMini = DYNAMIC_DOWNCAST(CMiniFrameWnd, GetParentFrame());
    if (pMini != NULL && !m_pWndDockBar->IsRelayoutLocked() && m_pDockBar->GetParent() == pMini)
        m_pWndDockBar->RecalcNestedLayout();
    return size;
}

// ---------------------------------------------------------------------------
// Painting

void CExtDynControlBar::PaintFloatingArea(CDC& dc, const CRect& rc)
{
    CExtPaintManager* pm = g_PaintManagerHolder.GetPaintManager();
    // A rectangle starting at (0, 0) is taken to be the client area, and the paint manager is told
    // so.
    bool bClient = rc.left == 0 && rc.top == 0;
    if (pm != NULL && pm->IsInheritedBackgroundEnabled(this) && pm->PaintBarAreaBackground(bClient, dc, this))
        return;
    // Reached when there is no paint manager, it inherits no background, or it declined to paint.
    // Without a manager the system face color is used.
    dc.FillSolidRect(&rc, pm != NULL ? pm->GetColor(1000, this) : ::GetSysColor(COLOR_3DFACE));
}

void CExtDynControlBar::DoPaint(CDC* pDC)
{
    // Inside a dock bar of this toolkit the base class paints; under any other parent the
    // container only fills its background.
    if (DYNAMIC_DOWNCAST(CExtDockBar, GetParent()) != NULL)
    {
        CExtControlBar::DoPaint(pDC);
        return;
    }
    CRect rc;
    GetClientRect(&rc);
    PaintFloatingArea(*pDC, rc);
}

void CExtDynControlBar::PaintBackground(CDC& dc)
{
    if (DYNAMIC_DOWNCAST(CExtDockBar, GetParent()) != NULL)
    {
        CExtControlBar::PaintBackground(dc);
        return;
    }
    CRect rc;
    GetClientRect(&rc);
    PaintFloatingArea(dc, rc);
}

void CExtDynControlBar::PaintNonClientArea(CDC& dc)
{
    if (DYNAMIC_DOWNCAST(CExtDockBar, GetParent()) != NULL)
    {
        CExtControlBar::PaintNonClientArea(dc);
        return;
    }
    CRect rcWnd, rcClient;
    NcRects(this, rcWnd, rcClient);
    // The client area is cut out of the clip region, so the fill below, which covers the whole
    // window rectangle, cannot paint over it.
    dc.ExcludeClipRect(&rcClient);
    CExtPaintManager* pm = g_PaintManagerHolder.GetPaintManager();
    if (pm != NULL && pm->IsInheritedBackgroundEnabled(this) && pm->PaintBarAreaBackground(false, dc, this))
        return;
    dc.FillSolidRect(&rcWnd, pm != NULL ? pm->GetColor(1000, this) : ::GetSysColor(COLOR_3DFACE));
}

bool CExtDynControlBar::IsBarWithGripper(bool* pbGripperAtTop, bool* pbTextOnGripper) const
{
    // Both flags are cleared when supplied, so a caller that ignores the result still reads
    // defined values.
    if (pbGripperAtTop != NULL)
        *pbGripperAtTop = false;
    if (pbTextOnGripper != NULL)
        *pbTextOnGripper = false;
    return false;
}

// ---------------------------------------------------------------------------
// Showing and sizes

void CExtDynControlBar::ShowBar(bool bShow, bool bDelay, bool bActiveTabOnly)
{
    ExtControlBarArray_t arr;
    GetInnerBars(arr);
    CFrameWnd* pFrame = FindDockingFrame();
    // The panels are always switched with delay, so the layout is recalculated at most once, at
    // the end.
    for (INT_PTR i = 0; i < arr.GetSize(); i++)
        arr[i]->ShowBar(bShow, true, bActiveTabOnly);
    // This also clears m_bOwnFrozen, so the flag has to be set after it. The panels end up
    // unfrozen while the container itself is frozen.
    SetRowSizeFrozen(false);
    m_bOwnFrozen = true; // keeps its size at the next distribution of its row
    if (pFrame != NULL)
        pFrame->ShowControlBar(this, bShow, TRUE);
    // With bDelay the caller has to recalculate the layout.
    if (!bDelay)
    {
        CFrameWnd* pParent = GetParentFrame();
        if (pParent != NULL)
            pParent->RecalcLayout(TRUE);
    }
}

int CExtDynControlBar::GetMinWidth() const
{
    ExtControlBarArray_t arr;
    GetInnerBars(arr);
    // The largest minimum among the panels, not their sum: 80 and 120 give 120. Without panels it
    // is 0.
    int n = 0;
    for (INT_PTR i = 0; i < arr.GetSize(); i++)
        n = std::max(n, arr[i]->GetMinWidth());
    return n;
}

int CExtDynControlBar::GetMinHeight() const
{
    ExtControlBarArray_t arr;
    GetInnerBars(arr);
    // Takes the largest value as well, even for panels stacked above each other; only
    // CalcMinimumSize adds thicknesses up.
    int n = 0;
    for (INT_PTR i = 0; i < arr.GetSize(); i++)
        n = std::max(n, arr[i]->GetMinHeight());
    return n;
}

CSize CExtDynControlBar::CalcMinimumSize() const
{
    if (m_pWndDockBar == NULL || m_pWndDockBar->m_hWnd == NULL)
        return CSize(0, 0);
    CExtDockDynBar::VisibleLayout layout;
    m_pWndDockBar->CollectVisibleLayout(layout);
    UINT nID = (UINT)m_pWndDockBar->GetDlgCtrlID();
    // The inner dock bar's id tells which way it is oriented; OnCreate gave it the container's own
    // id.
    bool bTopBottom = nID == AFX_IDW_DOCKBAR_TOP || nID == AFX_IDW_DOCKBAR_BOTTOM;
    // With a thickness sum of 150 and a longest minimum length of 90, a top or bottom bar gives
    // (150, 90), a left or right one (90, 90).
    return CSize(bTopBottom ? layout.m_nSumMinThickness : layout.m_nMaxMinLength, layout.m_nMaxMinLength);
}

// ---------------------------------------------------------------------------
// Questions passed to the panels inside

namespace
{

// Stops at the first panel for which f is false, and is true without panels. The array holds plain
// pointers gathered beforehand, so f must not destroy a panel; the click methods below go by
// window handle for that reason.
template <class F> bool AllInner(const CExtDynControlBar* pThis, F f)
{
    ExtControlBarArray_t arr;
    pThis->GetInnerBars(arr);
    for (INT_PTR i = 0; i < arr.GetSize(); i++)
        if (!f(arr[i]))
            return false;
    return true;
}

// Built by negating AllInner: it stops at the first panel for which f is true, and is false
// without panels.
template <class F> bool AnyInner(const CExtDynControlBar* pThis, F f)
{
    return !AllInner(pThis, [&](CExtControlBar* p) { return !f(p); });
}

} // namespace

// The container allows something only if every panel and its own base class do. The same pattern
// holds for the permission queries that follow.
bool CExtDynControlBar::IsRowResizeAllowed() const
{
    return AllInner(this, [](CExtControlBar* p) { return p->IsRowResizeAllowed(); }) &&
           CExtControlBar::IsRowResizeAllowed();
}

bool CExtDynControlBar::IsRowRecalcAllowed() const
{
    return AllInner(this, [](CExtControlBar* p) { return p->IsRowRecalcAllowed(); }) &&
           CExtControlBar::IsRowRecalcAllowed();
}

// One panel that refuses to be dragged keeps the whole container in place.
bool CExtDynControlBar::IsDragAllowed() const
{
    return AllInner(this, [](CExtControlBar* p) { return p->IsDragAllowed(); }) && CExtControlBar::IsDragAllowed();
}

bool CExtDynControlBar::IsDockingChangeAllowed() const
{
    return AllInner(this, [](CExtControlBar* p) { return p->IsDockingChangeAllowed(); }) &&
           CExtControlBar::IsDockingChangeAllowed();
}

bool CExtDynControlBar::IsMenuButtonAllowed() const
{
    return AllInner(this, [](CExtControlBar* p) { return p->IsMenuButtonAllowed(); }) &&
           CExtControlBar::IsMenuButtonAllowed();
}

bool CExtDynControlBar::IsCloseButtonAllowed() const
{
    return AllInner(this, [](CExtControlBar* p) { return p->IsCloseButtonAllowed(); }) &&
           CExtControlBar::IsCloseButtonAllowed();
}

bool CExtDynControlBar::IsAutoHideButtonAllowed() const
{
    return AllInner(this, [](CExtControlBar* p) { return p->IsAutoHideButtonAllowed(); }) &&
           CExtControlBar::IsAutoHideButtonAllowed();
}

// Here the container's own rules are asked first, and the panels only if those agree.
bool CExtDynControlBar::CanTabWith(CExtControlBar* pBar) const
{
    return CExtControlBar::CanTabWith(pBar) && AllInner(this, [&](CExtControlBar* p) { return p->CanTabWith(pBar); });
}

void CExtDynControlBar::OnDragBroadcast(CExtControlBar* pSender, INT_PTR nValue, bool bBegin, bool bEnd)
{
    // The lambda always returns true, which turns AllInner into a plain loop over all panels. They
    // hear of the drag before the container's base class does.
    AllInner(this,
             [&](CExtControlBar* p)
             {
                 p->OnDragBroadcast(pSender, nValue, bBegin, bEnd);
                 return true;
             });
    CExtControlBar::OnDragBroadcast(pSender, nValue, bBegin, bEnd);
}

void CExtDynControlBar::OnFloatingActivate()
{
    // Only passed on to the panels; the base class is not called.
    AllInner(this,
             [](CExtControlBar* p)
             {
                 p->OnFloatingActivate();
                 return true;
             });
}

bool CExtDynControlBar::IsRowSizeFrozen() const
{
    // A single frozen panel freezes the whole container. The separate flag lets ShowBar freeze the
    // container while its panels are free.
    return m_bOwnFrozen || AnyInner(this, [](CExtControlBar* p) { return p->IsRowSizeFrozen(); });
}

void CExtDynControlBar::SetRowSizeFrozen(bool b)
{
    // Sets the container and its panels alike, so passing false also undoes the freeze that
    // ShowBar leaves.
    m_bOwnFrozen = b;
    AllInner(this,
             [b](CExtControlBar* p)
             {
                 p->SetRowSizeFrozen(b);
                 return true;
             });
}

namespace
{
// The active bar alone when there is one, else every inner bar in order;
// true at the first that handles.
template <class F> bool AskInner(const CExtDynControlBar* pThis, CExtControlBar* pActive, F f)
{
    return pActive != NULL ? f(pActive) : AnyInner(pThis, f);
}
} // namespace

// The form without an active bar passes NULL, which asks the panels in order. A caller that knows
// the active panel uses the other overload, and then that panel alone decides. The button queries
// below come in the same pairs.
bool CExtDynControlBar::OnQueryNcAreaButtonVisibility(CExtBarNcAreaButton* pBtn, bool* pbVisible)
{
    return OnQueryNcAreaButtonVisibility(pBtn, pbVisible, NULL);
}

bool CExtDynControlBar::OnQueryNcAreaButtonVisibility(CExtBarNcAreaButton* pBtn, bool* pbVisible,
                                                      CExtControlBar* pActive)
{
    // The first panel that returns true ends the search, so later ones cannot change *pbVisible.
    return AskInner(this, pActive,
                    [&](CExtControlBar* p) { return p->OnQueryNcAreaButtonVisibility(pBtn, pbVisible); });
}

bool CExtDynControlBar::OnPaintNcAreaButton(CExtBarNcAreaButton* pBtn, CDC& dc)
{
    return OnPaintNcAreaButton(pBtn, dc, NULL);
}

bool CExtDynControlBar::OnPaintNcAreaButton(CExtBarNcAreaButton* pBtn, CDC& dc, CExtControlBar* pActive)
{
    // If no panel paints the button the result is false; the base class is not tried.
    return AskInner(this, pActive, [&](CExtControlBar* p) { return p->OnPaintNcAreaButton(pBtn, dc); });
}

bool CExtDynControlBar::OnNcAreaButtonHitTest(CExtBarNcAreaButton* pBtn, UINT* pnHit, CPoint pt)
{
    return OnNcAreaButtonHitTest(pBtn, pnHit, pt, NULL);
}

bool CExtDynControlBar::OnNcAreaButtonHitTest(CExtBarNcAreaButton* pBtn, UINT* pnHit, CPoint pt,
                                              CExtControlBar* pActive)
{
    return AskInner(this, pActive, [&](CExtControlBar* p) { return p->OnNcAreaButtonHitTest(pBtn, pnHit, pt); });
}

bool CExtDynControlBar::OnNcAreaButtonQueryCursor(CExtBarNcAreaButton* pBtn, HCURSOR* phCursor, CPoint pt)
{
    return OnNcAreaButtonQueryCursor(pBtn, phCursor, pt, NULL);
}

bool CExtDynControlBar::OnNcAreaButtonQueryCursor(CExtBarNcAreaButton* pBtn, HCURSOR* phCursor, CPoint pt,
                                                  CExtControlBar* pActive)
{
    return AskInner(this, pActive, [&](CExtControlBar* p) { return p->OnNcAreaButtonQueryCursor(pBtn, phCursor, pt); });
}

bool CExtDynControlBar::OnNcAreaButtonReposition(CExtBarNcAreaButton* pBtn, CExtBarNcAreaButton* pPrev)
{
    return OnNcAreaButtonReposition(pBtn, pPrev, NULL);
}

bool CExtDynControlBar::OnNcAreaButtonReposition(CExtBarNcAreaButton* pBtn, CExtBarNcAreaButton* pPrev,
                                                 CExtControlBar* pActive)
{
    // The first panel that handles the call places the button; the panels after it are not asked.
    return AskInner(this, pActive, [&](CExtControlBar* p) { return p->OnNcAreaButtonReposition(pBtn, pPrev); });
}

bool CExtDynControlBar::OnNcAreaButtonToolHitTest(CExtBarNcAreaButton* pBtn, int* pnResult, CPoint pt, TOOLINFO* pTI)
{
    return OnNcAreaButtonToolHitTest(pBtn, pnResult, pt, pTI, NULL);
}

bool CExtDynControlBar::OnNcAreaButtonToolHitTest(CExtBarNcAreaButton* pBtn, int* pnResult, CPoint pt, TOOLINFO* pTI,
                                                  CExtControlBar* pActive)
{
    return AskInner(this, pActive,
                    [&](CExtControlBar* p) { return p->OnNcAreaButtonToolHitTest(pBtn, pnResult, pt, pTI); });
}

// The flag is ignored here. Handles are stored instead of pointers because they can still be
// checked after a panel has been destroyed.
void CExtDynControlBar::GatherClickTargets(std::vector<HWND>& out, bool) const
{
    ExtControlBarArray_t arr;
    GetInnerBars(arr);
    // Visibility is not checked, so hidden panels are targets too.
    for (INT_PTR i = 0; i < arr.GetSize(); i++)
        out.push_back(arr[i]->m_hWnd);
}

// The clicked button's window may go with a panel: the calls after that get
// none. Handles are gathered first because a panel's handler may destroy
// other panels or this container.
bool CExtDynControlBar::OnNcAreaButtonClick(CExtBarNcAreaButton* pBtn, CPoint pt)
{
    return OnNcAreaButtonClick(pBtn, pt, NULL);
}

bool CExtDynControlBar::OnNcAreaButtonClick(CExtBarNcAreaButton* pBtn, CPoint pt, CExtControlBar* pActive)
{
    std::vector<HWND> targets;
    if (pActive != NULL)
        targets.push_back(pActive->m_hWnd);
    else
        GatherClickTargets(targets, true);
    // Read before the loop, since a handler may delete this object and its members could then no
    // longer be read.
    HWND hSelf = m_hWnd, hInner = m_pWndDockBar != NULL ? m_pWndDockBar->m_hWnd : NULL;
    CExtDockDynBar* pInner = m_pWndDockBar;
    bool bHandled = false;
    // Unlike the queries above, a click goes to every target, even after one has handled it.
    for (HWND h : targets)
    {
        CExtControlBar* p = AsExtBar(CWnd::FromHandlePermanent(h));
        // Skips a panel that an earlier panel's handler has destroyed.
        if (p == NULL || !::IsWindow(h))
            continue;
        if (p->OnNcAreaButtonClick(pBtn, pt))
            bHandled = true;
        // The container is gone, so no member may be touched. True reports the click as handled.
        if (!IsLive(hSelf, this))
            return true;
    }
    // The container can survive while its inner dock bar is replaced or destroyed; that also
    // counts as handled.
    if (!IsLive(hInner, pInner))
        return true;
    return bHandled;
}

void CExtDynControlBar::OnNcAreaButtonClickDone(CExtBarNcAreaButton* pBtn, CPoint pt)
{
    OnNcAreaButtonClickDone(pBtn, pt, NULL);
}

void CExtDynControlBar::OnNcAreaButtonClickDone(CExtBarNcAreaButton* pBtn, CPoint pt, CExtControlBar* pActive)
{
    std::vector<HWND> targets;
    if (pActive != NULL)
        targets.push_back(pActive->m_hWnd);
    else
        CExtDynControlBar::GatherClickTargets(targets, false);
    HWND hSelf = m_hWnd, hInner = m_pWndDockBar != NULL ? m_pWndDockBar->m_hWnd : NULL;
    CExtDockDynBar* pInner = m_pWndDockBar;
    for (HWND h : targets)
    {
        CExtControlBar* p = AsExtBar(CWnd::FromHandlePermanent(h));
        if (p != NULL && ::IsWindow(h))
            p->OnNcAreaButtonClickDone(pBtn, pt);
        // Once the container or its inner dock bar is gone, the remaining panels and the base
        // class are not notified.
        if (!IsLive(hSelf, this) || !IsLive(hInner, pInner))
            return;
    }
    // The container's own part comes last, after the panels; OnNcAreaButtonClick has no such base
    // call.
    CExtControlBar::OnNcAreaButtonClickDone(pBtn, pt);
}
