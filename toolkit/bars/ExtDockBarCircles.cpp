// Docking circles: rings of four side dock bars, created inward, inserted
// between rings and removed again when all four are empty; and the two
// placements that put a bar first or last, or into a new row.
#include "ExtDockBar.h"
#include "ExtDynControlBar.h"

#include "BarsInternal.h"
#include "PaintManager.h"

#include <algorithm>
#include <vector>

using namespace ExtBars;

namespace
{

// The four side IDs repeat in each circle, so an ID alone does not name one dock bar.
// GetControlBar returns the first match in the frame's list, and callers go on from there through
// the circle links. NULL when there is no match or it is another kind of bar.
CExtDockBar* FrameSideDockBar(CFrameWnd* pFrame, UINT nID)
{
    return DYNAMIC_DOWNCAST(CExtDockBar, pFrame->GetControlBar(nID));
}

// Told apart by class name, because these dock bars pass the CExtDockBar cast as well; the frame
// scans skip them so they are not taken for a side of a circle.
bool IsContainerDockBar(CObject* p)
{
    return IsKindOfClassNamed(p, "CExtDockDynBar");
}

} // namespace

// Supplies the starting edge for a dock bar just added inside pOuter, in screen coordinates on
// both paths. pOuter must not be NULL.
CRect CExtDockBar::NewInnerEdge(CExtDockBar* pOuter)
{
    // While the outer one shows nothing, where its inner edge was last.
    if (!pOuter->IsWindowVisible() || pOuter->GetDockedVisibleCount() == 0)
        return pOuter->m_rcLastInvisiblePreCalc;
    CRect rc;
    pOuter->GetWindowRect(&rc);
    pOuter->CollapseInnerEdge(rc, false);
    return rc;
}

// Links are set only after the window exists, so a failed creation leaves the neighbours and
// hAfter as they were.
CExtDockBar* CExtDockBar::CreateRingDockBar(CFrameWnd* pFrame, UINT nCircleNo, int nSide, CExtDockBar* pOuter,
                                            CExtDockBar* pInner, CExtDockBar* pLike, HWND& hAfter)
{
    CExtDockBar* pNew = new CExtDockBar(nCircleNo);
    DWORD dwStyle = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | SideAlignment(g_arrSideIds[nSide]);
    if (!pNew->Create(pFrame, dwStyle, g_arrSideIds[nSide]))
    {
        delete pNew;
        return NULL;
    }
    // Set only after Create succeeded: with auto-delete on, a window torn down during a failed
    // Create would delete the object, and the delete above would then run a second time.
    pNew->m_bAutoDelete = TRUE;
    pNew->m_pDockBarOuter = pOuter;
    pNew->m_pDockBarInner = pInner;
    if (pOuter != NULL)
    {
        // Links are kept in both directions. When pInner is given too, the two former neighbours
        // now meet through the new dock bar.
        pOuter->m_pDockBarInner = pNew;
        pNew->m_rcLastInvisiblePreCalc = NewInnerEdge(pOuter);
    }
    if (pInner != NULL)
        pInner->m_pDockBarOuter = pNew;
    if (pLike != NULL)
    {
        pNew->m_dwStyle = pLike->m_dwStyle;
        pNew->m_pWndAutoHideArea = pLike->m_pWndAutoHideArea;
    }
    ::SetWindowPos(pNew->m_hWnd, hAfter, 0, 0, 0, 0,
                   SWP_NOSIZE | SWP_NOMOVE | SWP_NOREDRAW | SWP_NOACTIVATE | SWP_NOCOPYBITS);
    // The next side goes directly behind this one, which keeps the four sides of a circle together
    // in the window order that layout follows.
    hAfter = pNew->m_hWnd;
    return pNew;
}

// Placeholders count as entries, so a circle that only remembers a bar's place is not empty and is
// not compressed away.
bool CExtDockBar::IsEmptyOfEntries() const
{
    for (INT_PTR i = 0; i < m_arrBars.GetSize(); i++)
        if (m_arrBars[i] != NULL)
            return false;
    return true;
}

// Adds four dock bars inside the frame's innermost circle, found by one pass over the bar list,
// and returns the new circle's number. With circles 0 and 1 present, nMax ends at 1 and the new
// circle is 2.
UINT CExtDockBar::CreateInnerCircle(CFrameWnd* pFrame)
{
    CExtDockBar* arrInnermost[4] = {NULL, NULL, NULL, NULL};
    UINT nMax = 0;
    bool bAny = false;
    for (POSITION pos = pFrame->m_listControlBars.GetHeadPosition(); pos != NULL;)
    {
        CExtDockBar* p = DYNAMIC_DOWNCAST(CExtDockBar, (CObject*)pFrame->m_listControlBars.GetNext(pos));
        if (p == NULL || IsContainerDockBar(p) || p->m_bFloating)
            continue;
        // A higher circle number makes the sides gathered so far obsolete, so they are cleared;
        // otherwise a side missing in the inner circle would be filled from an outer one.
        if (!bAny || p->m_nCircleNo > nMax)
        {
            nMax = p->m_nCircleNo;
            std::fill(arrInnermost, arrInnermost + 4, (CExtDockBar*)NULL);
        }
        bAny = true;
        if (p->m_nCircleNo != nMax)
            continue;
        for (int s = 0; s < 4; s++)
            if ((UINT)p->GetDlgCtrlID() == g_arrSideIds[s])
                arrInnermost[s] = p;
    }
    UINT nNew = nMax + 1;
    // The new circle follows the right-hand dock bar, the last side of the previous circle, and is
    // therefore laid out inside it.
    HWND hAfter = arrInnermost[3] != NULL ? arrInnermost[3]->m_hWnd : HWND_BOTTOM;
    for (int s = 0; s < 4; s++)
        CreateRingDockBar(pFrame, nNew, s, arrInnermost[s], NULL, arrInnermost[s], hAfter);
    RestackAutoHideAreas(pFrame);
    return nNew;
}

// Returns this dock bar's own number when there is no frame to create a circle in.
UINT CExtDockBar::EnsureInnerCircle()
{
    if (m_pDockBarInner != NULL)
        return m_nCircleNo + 1;
    CFrameWnd* pFrame = DockSiteFrame();
    return pFrame != NULL ? CreateInnerCircle(pFrame) : m_nCircleNo;
}

// Walks the links on this dock bar's own side, outward for a smaller number and inward for a
// larger one, creating missing inner circles on the way. From circle 0 with nothing inside, asking
// for 2 creates 1, steps in, creates 2 and steps in again.
CExtDockBar* CExtDockBar::GetCircleDockBar(UINT nCircleNo)
{
    CExtDockBar* p = this;
    while (p != NULL && nCircleNo < p->m_nCircleNo)
        p = p->m_pDockBarOuter;
    while (p != NULL && nCircleNo > p->m_nCircleNo)
    {
        if (p->m_pDockBarInner == NULL)
        {
            CFrameWnd* pFrame = p->DockSiteFrame();
            if (pFrame == NULL)
                return NULL;
            CreateInnerCircle(pFrame);
            if (p->m_pDockBarInner == NULL)
                return NULL; // creation failed: stop rather than loop
        }
        p = p->m_pDockBarInner;
    }
    return p;
}

CExtDockBar* CExtDockBar::FindDockBarInCircle(UINT nID, bool bCreate)
{
    if ((UINT)GetDlgCtrlID() == nID)
        return this;
    return FindDockBarInFrame(DockSiteFrame(), m_nCircleNo, nID, bCreate);
}

CExtDockBar* CExtDockBar::FindDockBarInFrame(CFrameWnd* pFrame, UINT nCircleNo, UINT nID, bool bCreate)
{
    if (pFrame == NULL)
        return NULL;
    // Each failed scan adds one circle when bCreate is set. If circle 0 is the innermost and 2 is
    // wanted, two scans miss and the third finds it. The limit ends the search when creation keeps
    // failing.
    for (int nTry = 0; nTry < 64; nTry++)
    {
        for (POSITION pos = pFrame->m_listControlBars.GetHeadPosition(); pos != NULL;)
        {
            CExtDockBar* p = DYNAMIC_DOWNCAST(CExtDockBar, (CObject*)pFrame->m_listControlBars.GetNext(pos));
            if (p != NULL && !IsContainerDockBar(p) && !p->m_bFloating && p->m_nCircleNo == nCircleNo &&
                (UINT)p->GetDlgCtrlID() == nID)
                return p;
        }
        if (!bCreate)
            return NULL;
        CreateInnerCircle(pFrame);
    }
    return NULL;
}

void CExtDockBar::InsertCircle(UINT nCircleNo)
{
    CFrameWnd* pFrame = DockSiteFrame();
    if (pFrame != NULL)
        InsertCircleInFrame(pFrame, nCircleNo);
}

// Opens an empty circle at nCircleNo and pushes the present one inward. Number 0 is refused, so
// the outermost circle keeps its place.
void CExtDockBar::InsertCircleInFrame(CFrameWnd* pFrame, UINT nCircleNo)
{
    if (pFrame == NULL || nCircleNo == 0)
        return;
    CExtDockBar* arrOld[4];
    bool bAllEmpty = true;
    for (int s = 0; s < 4; s++)
    {
        CExtDockBar* pSide = FrameSideDockBar(pFrame, g_arrSideIds[s]);
        // GetCircleDockBar may itself create the circle asked for. That new circle is empty, so
        // the test below then accepts it as the inserted one.
        arrOld[s] = pSide != NULL ? pSide->GetCircleDockBar(nCircleNo) : NULL;
        if (arrOld[s] == NULL)
            return;
        bAllEmpty = bAllEmpty && arrOld[s]->IsEmptyOfEntries();
    }
    // An empty circle at this number already serves the purpose; a second one beside it would add
    // nothing.
    if (bAllEmpty)
    {
        RestackAutoHideAreas(pFrame);
        return;
    }
    // Every circle from n inward moves one step in.
    for (int s = 0; s < 4; s++)
        for (CExtDockBar* p = arrOld[s]; p != NULL; p = p->m_pDockBarInner)
            p->m_nCircleNo++;
    // The new circle goes behind the right side of the circle outside it and ahead of the
    // renumbered ones. Inserting 1 into 0, 1, 2 turns the old 1 and 2 into 2 and 3, with the new 1
    // between them.
    HWND hAfter = arrOld[3]->m_pDockBarOuter != NULL ? arrOld[3]->m_pDockBarOuter->m_hWnd : HWND_TOP;
    for (int s = 0; s < 4; s++)
        CreateRingDockBar(pFrame, nCircleNo, s, arrOld[s]->m_pDockBarOuter, arrOld[s], arrOld[s], hAfter);
    RestackAutoHideAreas(pFrame);
}

// The object is gone on return, whether it deletes itself or is deleted here, so callers must
// fetch its links beforehand.
void CExtDockBar::RemoveFromCircle()
{
    UnlinkCircle();
    CFrameWnd* pFrame = DockSiteFrame();
    if (pFrame != NULL)
        pFrame->RemoveControlBar(this);
    // Cleared so that destroying the window does not take the bar out of the frame's list again.
    m_pDockSite = NULL;
    // Read before DestroyWindow, since an auto-deleting bar no longer exists afterwards.
    bool bSelfDeleting = m_bAutoDelete != FALSE;
    DestroyWindow();
    if (!bSelfDeleting)
        delete this;
}

void CExtDockBar::CompressCircles()
{
    if (m_bLockedRelayout)
        return;
    CFrameWnd* pFrame = DockSiteFrame();
    if (pFrame != NULL)
        CompressCirclesInFrame(pFrame);
}

// Walks from circle 1 inward, removes circles whose four sides are all empty and closes the gaps
// in the numbers. The walk ends at the first circle that lacks a side.
void CExtDockBar::CompressCirclesInFrame(CFrameWnd* pFrame)
{
    if (pFrame == NULL)
        return;
    CExtDockBar* arr[4];
    for (int s = 0; s < 4; s++)
    {
        CExtDockBar* pSide = FrameSideDockBar(pFrame, g_arrSideIds[s]);
        if (pSide == NULL)
            return;
        arr[s] = pSide->m_pDockBarInner; // circle 0 is never removed
    }
    UINT nRemoved = 0;
    bool bFirst = true;
    while (arr[0] != NULL && arr[1] != NULL && arr[2] != NULL && arr[3] != NULL)
    {
        if (bFirst)
            RestackAutoHideAreas(pFrame);
        bFirst = false;
        CExtDockBar* arrNext[4];
        bool bAllEmpty = true;
        for (int s = 0; s < 4; s++)
        {
            // Lowered by the number of circles removed further out. If circle 1 of 0 to 3 is
            // empty, nRemoved becomes 1, and 2 and 3 become 1 and 2.
            arr[s]->m_nCircleNo -= nRemoved;
            // Fetched before RemoveFromCircle, which unlinks and deletes arr[s].
            arrNext[s] = arr[s]->m_pDockBarInner;
            bAllEmpty = bAllEmpty && arr[s]->IsEmptyOfEntries();
        }
        if (bAllEmpty)
        {
            for (int s = 0; s < 4; s++)
                arr[s]->RemoveFromCircle();
            nRemoved++;
        }
        else
        {
            for (int s = 0; s < 4; s++)
                arr[s]->OptimizeContainers();
        }
        std::copy(arrNext, arrNext + 4, arr);
    }
    // Containers left without docked bars (floating ones too) go; what they
    // leave may empty a circle, so the compression runs again.
    std::vector<HWND> empty;
    // Window handles are collected rather than pointers, because optimizing one container may
    // destroy another in the list; the second loop looks each handle up again.
    for (POSITION pos = pFrame->m_listControlBars.GetHeadPosition(); pos != NULL;)
    {
        CExtDynControlBar* pContainer =
            DYNAMIC_DOWNCAST(CExtDynControlBar, (CObject*)pFrame->m_listControlBars.GetNext(pos));
        CExtDockDynBar* pInner = pContainer != NULL ? pContainer->GetInnerDockBar() : NULL;
        if (pInner != NULL && ::IsWindow(pContainer->m_hWnd) && ::IsWindow(pInner->m_hWnd) &&
            pInner->GetDockedCount() == 0)
            empty.push_back(pInner->m_hWnd);
    }
    bool bDestroyed = false;
    for (HWND h : empty)
    {
        CExtDockDynBar* pInner = DYNAMIC_DOWNCAST(CExtDockDynBar, CWnd::FromHandlePermanent(h));
        if (pInner == NULL || !::IsWindow(h))
            continue;
        pInner->OptimizeContainers();
        // One that stays (locked, or holding places) must not repeat this forever.
        bDestroyed = bDestroyed || !::IsWindow(h);
    }
    // Runs again only if at least one window really went away, so the recursion comes to an end.
    if (bDestroyed && ::IsWindow(pFrame->m_hWnd))
        CompressCirclesInFrame(pFrame);
}

// ---------------------------------------------------------------------------
// Placement

// A row of its own before the others; an empty array has no third entry.
static void InsertAsFirstRow(CPtrArray& arrBars, CControlBar* pBar)
{
    // Entry 0 is the leading null, so the first row starts at 1. With P added, [null, A, null]
    // becomes [null, P, A, null] and then [null, P, null, A, null].
    arrBars.InsertAt(1, pBar);
    if (arrBars.GetSize() <= 2 || arrBars[2] != NULL)
        arrBars.InsertAt(2, (void*)NULL);
}

void CExtDockBar::DockControlBarFirstOrLast(CControlBar* pBar, bool bAtStart)
{
    if (pBar == NULL || pBar->m_hWnd == NULL)
        return;
    UINT nID = (UINT)GetDlgCtrlID();
    // A start position is honoured only on the right and bottom sides; on the others the bar goes
    // to the end.
    bool bStartAllowed = bAtStart && (nID == AFX_IDW_DOCKBAR_RIGHT || nID == AFX_IDW_DOCKBAR_BOTTOM);
    INT_PTR nPos = FindBar(pBar);
    if (nPos > 0)
    {
        if (nPos == 1)
            return;
        RemoveEntry(nPos);
        if (bStartAllowed)
            InsertAsFirstRow(m_arrBars, pBar);
        else
        {
            // The last row must be closed by a null first; the moved bar then gets a row of its
            // own at the end.
            if (m_arrBars[m_arrBars.GetSize() - 1] != NULL)
                m_arrBars.Add(NULL);
            m_arrBars.Add(pBar);
            m_arrBars.Add(NULL);
        }
    }
    else
    {
        CExtControlBar* pExt = AsExtBar(pBar);
        HWND hBar = pBar->m_hWnd;
        if (pExt != NULL)
            pExt->m_nTrackFlags |= CExtControlBar::kTrackDocking;
        pBar->SetWindowPos(NULL, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_HIDEWINDOW);
        if (::GetParent(hBar) != m_hWnd)
            pBar->SetParent(this);
        SetBarStyleFromDockBar(pBar);
        CDockBar* pOld = pBar->m_pDockBar;
        CExtDockBar* pOldExt = DYNAMIC_DOWNCAST(CExtDockBar, pOld);
        if (pOld != NULL && (pOld->m_bFloating || pOldExt == NULL))
            pOld->RemoveControlBar(pBar, -1, 0);
        else if (pOldExt != NULL)
        {
            // Removing the bar can make the old dock bar go away, so its handle is kept to check
            // that it still lives before it is used again.
            HWND hOld = pOldExt->m_hWnd;
            pOldExt->RemoveControlBar(pBar, -1, 0, true);
            if (IsLive(hOld, pOldExt))
                pOldExt->OptimizeContainers();
        }
        if (bStartAllowed)
            InsertAsFirstRow(m_arrBars, pBar);
        else
        {
            // Position of the closing null before the bar is added. [null, A, null] grows to
            // [null, A, null, P, null], and dropping entry 2 gives [null, A, P, null]. In an empty
            // array nLast is 0, and the leading null must stay.
            INT_PTR nLast = m_arrBars.GetSize() - 1;
            m_arrBars.Add(pBar);
            m_arrBars.Add(NULL);
            // Joins the last row rather than opening one of its own.
            if (nLast > 0 && m_arrBars[nLast] == NULL)
                m_arrBars.RemoveAt(nLast);
        }
        pBar->m_pDockBar = this;
        // The dock context uses this ID to find the side again when a floated bar is docked back.
        if (pBar->m_pDockContext != NULL)
            pBar->m_pDockContext->m_uMRUDockID = nID;
        pBar->SetWindowPos(NULL, 0, 0, 0, 0,
                           SWP_SHOWWINDOW | SWP_FRAMECHANGED | SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE);
        if (pExt != NULL && IsLive(hBar, pExt))
            pExt->m_nTrackFlags &= ~CExtControlBar::kTrackDocking;
    }
    Normalize();
    CheckArray();
    // Comes last, as the bar's move may have emptied the circle it came from.
    CompressCircles();
}

// Finds the row of pRefBar and opens a row for pBar directly before or after it, taking pBar out
// of its old dock bar first.
void CExtDockBar::DockControlBarInNewRow(CControlBar* pRefBar, CControlBar* pBar, bool bBefore)
{
    if (pBar == NULL || pBar->m_hWnd == NULL)
        return;
    CExtControlBar* pExt = AsExtBar(pBar);
    HWND hBar = pBar->m_hWnd;
    if (::GetParent(hBar) != m_hWnd)
    {
        if (pExt != NULL)
            pExt->m_nTrackFlags |= CExtControlBar::kTrackDocking;
        pBar->SetWindowPos(NULL, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_HIDEWINDOW);
        pBar->SetParent(this);
        if (pExt != NULL)
            pExt->m_nTrackFlags &= ~CExtControlBar::kTrackDocking;
    }
    SetBarStyleFromDockBar(pBar);
    // Taken before the arrays change, like the facts about the old dock bar and its floating frame
    // below, which may both be gone after the removal.
    bool bWasVisibleHere = GetDockedVisibleCount() > 0;
    CDockBar* pOld = pBar->m_pDockBar;
    bool bOldFloating = pOld != NULL && pOld != this && pOld->m_bFloating;
    CFrameWnd* pOldFrame = bOldFloating ? pOld->GetParentFrame() : NULL;
    HWND hOldFrame = pOldFrame != NULL ? pOldFrame->m_hWnd : NULL;
    CExtDockBar* pOldExt = pOld != this ? DYNAMIC_DOWNCAST(CExtDockBar, pOld) : NULL;
    HWND hOldExt = pOldExt != NULL ? pOldExt->m_hWnd : NULL;
    bool bMoveSelf = false;
    if (pOld != NULL && pOld != this)
    {
        if (pOld->m_bFloating || pOldExt == NULL)
            pOld->RemoveControlBar(pBar, -1, 0);
        else
            pOldExt->RemoveControlBar(pBar, -1, 0, true);
    }
    else if (pOld == this)
    {
        // A bar that is its own reference keeps its entry for now, because the search below needs
        // it to locate the row.
        if (pRefBar == pBar)
            bMoveSelf = true;
        else
            RemoveEntry(FindBar(pBar));
    }
    INT_PTR nRef = FindBar(pRefBar);
    // Without a usable reference the new row becomes the first one, or goes after the closing null
    // of the last.
    if (nRef <= 0)
        nRef = bBefore ? 1 : m_arrBars.GetSize() - 1;
    // Moves to the edge of the reference row. For B in [null, A, B, null], before stops at 1 and
    // gives [null, P, null, A, B, null]; after stops at the null at 3 and gives [null, A, B, null,
    // P, null].
    INT_PTR nAt = nRef;
    if (bBefore)
        while (nAt > 0 && m_arrBars[nAt - 1] != NULL)
            nAt--;
    else
        while (nAt < m_arrBars.GetSize() - 1 && m_arrBars[nAt] != NULL)
            nAt++;
    if (bBefore)
    {
        m_arrBars.InsertAt(nAt, pBar);
        m_arrBars.InsertAt(nAt + 1, (void*)NULL);
    }
    else
    {
        m_arrBars.InsertAt(nAt + 1, pBar);
        m_arrBars.InsertAt(nAt + 2, (void*)NULL);
    }
    if (bMoveSelf)
    {
        INT_PTR nNew = FindBar(pBar);
        INT_PTR nOld = FindBar(pBar, (int)nNew);
        if (nOld > 0)
            RemoveEntry(nOld);
    }
    Normalize();
    CheckArray();
    pBar->m_pDockBar = this;
    if (pBar->m_pDockContext != NULL)
        pBar->m_pDockContext->m_uMRUDockID = (UINT)GetDlgCtrlID();
    // The handle is tested again because a floating frame can destroy itself when its last bar
    // leaves.
    if (bOldFloating && !bWasVisibleHere && ::IsWindow(hOldFrame))
    {
        CMiniDockFrameWnd* pMini = DYNAMIC_DOWNCAST(CMiniDockFrameWnd, CWnd::FromHandlePermanent(hOldFrame));
        if (pMini != NULL)
        {
            // A frame that still holds bars is only hidden, since destroying it would destroy
            // their windows too.
            if (pMini->m_wndDockBar.GetDockedCount() > 0)
                pMini->ShowWindow(SW_HIDE);
            else
                pMini->DestroyWindow();
        }
    }
    if (::IsWindow(hBar))
        pBar->SetWindowPos(NULL, 0, 0, 0, 0,
                           SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE | SWP_FRAMECHANGED);
    RecalcNestedLayout();
    if (pOldExt != NULL && IsLive(hOldExt, pOldExt))
        pOldExt->RecalcNestedLayout();
    // A floating dock bar belongs to no circle, so there is nothing to compress.
    if (!m_bFloating)
        CompressCircles();
}
