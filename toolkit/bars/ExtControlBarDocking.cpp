// The docking side of a control bar: enabling docking on a frame (the
// toolkit's outer dock bars replace the class library's), floating a bar
// in a mini frame, docking it back into a side or circle, showing it, and
// keeping its row balanced when it is shown or hidden.
#include "ExtControlBar.h"

#include "BarsInternal.h"
#include "ExtDockBar.h"
#include "ExtDynTabControlBar.h"
#include "ExtMiniDockFrameWnd.h"

#include <algorithm>
#include <vector>

using namespace ExtBars;

namespace
{

// Moves a bar between dock bars and mini frames, and shows or hides it, while keeping rows and
// frames consistent. DockControlBar works only on sides that are CExtDockBar windows, which
// FrameEnableDocking installs. FloatControlBar and DockControlBar move the window and then have
// the layouts redone; OnVisibilityChanged follows a show or hide, rebalances the row and shows or
// hides the enclosing container. g_pBarBeingFloated and the kTrackDocking bit hold that handler
// back during a move. The message helper keeps one registered ID, used to announce a lone floating
// bar's new position to its frame.
UINT CustomFloatPosMessage()
{
    static const UINT s_nMsg = ::RegisterWindowMessage(_T("CExtPopupMenuWnd::g_nMsgCustomFloatPos"));
    return s_nMsg;
}

} // namespace

bool CExtControlBar::FrameEnableDocking(CFrameWnd* pFrame, DWORD dwDockStyle, bool bReplaceFloatingWnd)
{
    if (pFrame == NULL || pFrame->m_hWnd == NULL)
        return false;
    // The library builds its own dock bars here; the loop then swaps them for CExtDockOuterBar, so
    // this call has to come first.
    pFrame->EnableDocking(dwDockStyle);
    for (UINT nID : g_arrSideIds)
    {
        // Sides replaced before a failing one stay replaced.
        if (!InstallOuterDockBar(nID, dwDockStyle, pFrame))
            return false;
    }
    if (bReplaceFloatingWnd)
        pFrame->m_pFloatingFrameClass = RUNTIME_CLASS(CExtMiniDockFrameWnd);
    return true;
}

bool CExtControlBar::InstallOuterDockBar(UINT nDockBarID, DWORD dwDockStyle, CFrameWnd* pFrame)
{
    DWORD dwSideStyle = 0;
    if (!g_mapDockBarIdToStyle->Lookup(nDockBarID, dwSideStyle) || (dwSideStyle & dwDockStyle & CBRS_ALIGN_ANY) == 0)
        return false;
    CControlBar* pOld = pFrame->GetControlBar(nDockBarID);
    // A side that already has its outer bar is left as it is, so enabling docking twice does not
    // drop docked bars.
    if (pOld != NULL && pOld->IsKindOf(RUNTIME_CLASS(CExtDockOuterBar)))
        return true;
    // The new dock bar takes the old one's place in the layout order.
    HWND hInsertAfter = HWND_TOP;
    if (pOld != NULL && pOld->m_hWnd != NULL)
    {
        // The frame lays its bars out in window z-order, so the new bar goes right behind the old
        // one's predecessor, or on top if there was none. This must be read before the old window
        // is destroyed.
        HWND hPrev = ::GetWindow(pOld->m_hWnd, GW_HWNDPREV);
        hInsertAfter = hPrev != NULL ? hPrev : HWND_TOP;
        pFrame->RemoveControlBar(pOld);
        // Already off the frame's list, so destroying the window must not remove it from the site
        // a second time. The auto-delete flag is read before DestroyWindow because such a bar is
        // gone after it.
        pOld->m_pDockSite = NULL;
        bool bSelfDeleting = pOld->m_bAutoDelete != FALSE;
        pOld->DestroyWindow();
        if (!bSelfDeleting)
            delete pOld;
    }
    CExtDockOuterBar* pNew = new CExtDockOuterBar;
    if (!pNew->Create(pFrame, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | dwSideStyle, nDockBarID))
    {
        delete pNew;
        return false;
    }
    // Set once Create has succeeded, because the failure path above deletes the object itself.
    pNew->m_bAutoDelete = TRUE;
    ::SetWindowPos(pNew->m_hWnd, hInsertAfter, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOREDRAW | SWP_NOOWNERZORDER);
    return true;
}

CExtMiniDockFrameWnd* CExtControlBar::CreateFloatingFrame(DWORD dwDockStyle)
{
    CExtMiniDockFrameWnd* pFrame = new CExtMiniDockFrameWnd;
    // A frame that fails to be created has deleted itself.
    if (m_pDockSite == NULL || !pFrame->Create(m_pDockSite, dwDockStyle))
        AfxThrowResourceException();
    return pFrame;
}

void CExtControlBar::FloatControlBar(int x, int y, DWORD dwDockStyle)
{
    if (m_hWnd == NULL || m_pDockSite == NULL)
        return;
    // While this is set OnVisibilityChanged does nothing. The earlier value is put back on each
    // return below, so nested floats keep the outer one's mark.
    CExtControlBar* pWasFloated = g_pBarBeingFloated;
    g_pBarBeingFloated = this;
    HWND hBar = m_hWnd;
    CFrameWnd* pSite = m_pDockSite;
    HWND hSite = pSite->m_hWnd;

    if (m_pDockBar != NULL && m_pDockBar->m_bFloating && m_pDockBar->GetDockedCount() == 1)
    {
        // Alone in its floating frame: only the frame moves.
        CFrameWnd* pMini = m_pDockBar->GetParentFrame();
        if (pMini != NULL && pMini != pSite)
        {
            CRect rc;
            GetWindowRect(&rc);
            // The frame is offered the bar's size at the new corner: a 200 by 100 bar sent to
            // (300, 50) gives 300, 50, 500, 150. SetWindowPos then moves it without resizing.
            rc = CRect(CPoint(x, y), rc.Size());
            pMini->SendMessage(CustomFloatPosMessage(), (WPARAM)pMini->m_hWnd, (LPARAM)&rc);
            pMini->SetWindowPos(NULL, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            m_ptFloatPos = CPoint(x, y);
            if (m_pDockContext != NULL)
                m_pDockContext->m_ptMRUFloatPos = m_ptFloatPos;
            g_pBarBeingFloated = pWasFloated;
            return;
        }
    }

    // The bar must leave the group's tabs while it is still a member, before docking gives it
    // another parent.
    if (CExtDynTabControlBar* pGroup = DYNAMIC_DOWNCAST(CExtDynTabControlBar, GetTabContainer()))
        pGroup->RemoveBarItem(this);
    bool bVisible = (GetStyle() & WS_VISIBLE) != 0;
    if (m_dwStyle & CBRS_SIZE_DYNAMIC)
    {
        dwDockStyle |= CBRS_SIZE_DYNAMIC;
        // A bar of dynamic size floats with horizontal alignment: CBRS_ALIGN_LEFT becomes
        // CBRS_ALIGN_TOP.
        if (dwDockStyle & CBRS_ORIENT_VERT)
            dwDockStyle = (dwDockStyle & ~CBRS_ALIGN_ANY) | CBRS_ALIGN_TOP;
    }
    CDockBar* pOldDockBar = m_pDockBar;
    CExtDockBar* pOldExtDockBar = DYNAMIC_DOWNCAST(CExtDockBar, pOldDockBar);
    bool bOldDocked = pOldExtDockBar != NULL && !pOldExtDockBar->m_bFloating;
    // Docking the bar elsewhere may destroy an emptied container or mini frame, so the old windows
    // are kept as handles too and checked before use.
    HWND hOldDockBar = pOldDockBar != NULL ? pOldDockBar->m_hWnd : NULL;
    CFrameWnd* pOldParentFrame = GetParentFrame();
    HWND hOldParentFrame = pOldParentFrame != NULL ? pOldParentFrame->m_hWnd : NULL;

    CExtMiniDockFrameWnd* pMini = CreateFloatingFrame(dwDockStyle);
    HWND hMini = pMini->m_hWnd;
    pMini->SetWindowPos(NULL, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // A mini frame without an owner would not stay above the main frame, so the site is made its
    // owner.
    if (::GetWindow(hMini, GW_OWNER) == NULL)
        ::SetWindowLongPtr(hMini, GWLP_HWNDPARENT, (LONG_PTR)hSite);
    CDockBar* pFloatDockBar = &pMini->m_wndDockBar;
    {
        DockingStep step(this);
        pFloatDockBar->DockControlBar(this, NULL);
    }
    if (IsLive(hMini, pMini))
        pMini->RecalcLayout();
    if (bVisible && IsLive(hMini, pMini))
    {
        pMini->ShowWindow(SW_SHOWNA);
        pMini->UpdateWindow();
    }
    if (!IsLive(hBar, this))
    {
        g_pBarBeingFloated = pWasFloated;
        return;
    }
    m_ptFloatPos = CPoint(x, y);
    if (m_pDockContext != NULL)
    {
        m_pDockContext->m_ptMRUFloatPos = m_ptFloatPos;
        m_pDockContext->m_dwMRUFloatStyle = dwDockStyle;
    }
    // A handle can be reused after its window is gone, so it must still map to the same object.
    if (bOldDocked && ::IsWindow(hOldDockBar) && CWnd::FromHandlePermanent(hOldDockBar) == pOldExtDockBar)
        pOldExtDockBar->OptimizeContainers();
    if (hOldParentFrame != hSite && ::IsWindow(hOldParentFrame))
    {
        CFrameWnd* pOld = DYNAMIC_DOWNCAST(CFrameWnd, CWnd::FromHandlePermanent(hOldParentFrame));
        if (pOld != NULL && pOld->IsKindOf(RUNTIME_CLASS(CExtMiniDockFrameWnd)))
            pOld->RecalcLayout();
        else if (pOld != NULL)
            pOld->DelayRecalcLayout();
    }
    if (IsLive(hSite, pSite))
    {
        if (!IsFixedDockStyle())
            CExtDockBar::RemovePlaceHolderInFrame(pSite, (UINT)GetDlgCtrlID());
        CExtDockBar::CompressCirclesInFrame(pSite);
        pSite->RecalcLayout();
        if (IsLive(hBar, this))
            FitChildWindow(-1, -1, true);
        UpdateOleControlFlags(pSite);
    }
    g_pBarBeingFloated = pWasFloated;
}

void CExtControlBar::FloatControlBarAtLastPos(DWORD dwDockStyle)
{
    FloatControlBar(m_ptFloatPos.x, m_ptFloatPos.y, dwDockStyle);
}

void CExtControlBar::ToggleDocking()
{
    // A fixed dock style leaves toggling to the library's dock context, which works in both
    // directions; other bars go only from docked to floating and stay put when they already float.
    if (IsFixedDockStyle())
    {
        if (m_pDockContext == NULL)
            return;
        HWND hBar = m_hWnd;
        CFrameWnd* pSite = m_pDockSite;
        HWND hSite = pSite != NULL ? pSite->m_hWnd : NULL;
        m_pDockContext->ToggleDocking();
        if (IsLive(hSite, pSite))
            pSite->DelayRecalcLayout();
        if (IsLive(hBar, this))
            RefreshNonClient();
        return;
    }
    if (GetDockBarCtrlId() == AFX_IDW_DOCKBAR_FLOAT)
        return;
    CFrameWnd* pParent = GetParentFrame();
    if (pParent != NULL && pParent->IsKindOf(RUNTIME_CLASS(CMiniFrameWnd)))
        return;
    FloatControlBarAtLastPos(CBRS_ALIGN_TOP);
}

bool CExtControlBar::DockControlBar(UINT nDockBarID, UINT nCircleNo, CFrameWnd* pDockSite, bool bRecalcLayout)
{
    CFrameWnd* pSite = pDockSite != NULL ? pDockSite : m_pDockSite;
    if (pSite == NULL)
        return false;
    CExtDockBar* pDockBar = DYNAMIC_DOWNCAST(CExtDockBar, pSite->GetControlBar(nDockBarID));
    if (pDockBar == NULL)
        return false;
    // Circle 0 means the side's own dock bar; another number is looked up from it, and a NULL
    // result makes the call fail.
    if (nCircleNo != 0)
        pDockBar = pDockBar->GetCircleDockBar(nCircleNo);
    if (pDockBar == NULL)
        return false;
    HWND hSite = pSite->m_hWnd;
    pDockBar->DockControlBarFirstOrLast(this, true);
    if (bRecalcLayout && IsLive(hSite, pSite))
        pSite->RecalcLayout();
    if (IsLive(hSite, pSite))
        UpdateOleControlFlags(pSite);
    return true;
}

bool CExtControlBar::DockControlBarInnerOuter(UINT nDockBarID, bool bInner, CFrameWnd* pDockSite, bool bRecalcLayout)
{
    CFrameWnd* pSite = pDockSite != NULL ? pDockSite : m_pDockSite;
    if (pSite == NULL)
        return false;
    CExtMiniDockFrameWnd* pMini = DYNAMIC_DOWNCAST(CExtMiniDockFrameWnd, GetParentFrame());
    if (IsFloating() && pMini != NULL)
        pMini->ShowWindow(SW_HIDE);
    // Circle 1 is inserted in either case and takes the bar unless bInner asks for the number
    // returned by CreateInnerCircle.
    CExtDockBar::InsertCircleInFrame(pSite, 1);
    UINT nCircle = bInner ? CExtDockBar::CreateInnerCircle(pSite) : 1;
    return DockControlBar(nDockBarID, nCircle, pSite, bRecalcLayout);
}

// ---------------------------------------------------------------------------
// Showing

void CExtControlBar::OnShowCommand(bool bToggle)
{
    CFrameWnd* pSite = FindDockingFrame();
    if (pSite == NULL)
        return;
    bool bVisible = (GetStyle() & WS_VISIBLE) != 0;
    // A fixed bar flips its state on each command whatever bToggle says; other bars hide only with
    // bToggle and are otherwise brought forward with the focus.
    if (IsFixedMode() || (bVisible && bToggle))
    {
        pSite->ShowControlBar(this, !bVisible, FALSE);
        return;
    }
    if (IsAutoHideMode())
    {
        ShowInAutoHideSlider();
        return;
    }
    HWND hWnd = m_hWnd;
    if (!bVisible)
    {
        SetRowSizeFrozen(true);
        pSite->ShowControlBar(this, TRUE, FALSE);
        if (!IsLive(hWnd, this))
            return;
        CExtMiniDockFrameWnd* pMini = DYNAMIC_DOWNCAST(CExtMiniDockFrameWnd, GetParentFrame());
        if (pMini != NULL)
        {
            OnVisibilityChanged();
            pMini->RecalcLayout();
        }
    }
    if (!IsLive(hWnd, this))
        return;
    if (CExtDynTabControlBar* pGroup = DYNAMIC_DOWNCAST(CExtDynTabControlBar, GetTabContainer()))
    {
        // The group keeps the size it has on screen while its shown member takes the tab.
        CRect rcGroup;
        pGroup->GetWindowRect(&rcGroup);
        // Length runs along the row and thickness across it: a group 300 wide and 200 high gets
        // 300 and 200 as horizontal length and thickness, but 200 and 300 as vertical length and
        // thickness.
        pGroup->m_nDockedHorzLength = rcGroup.Width();
        pGroup->m_nDockedHorzThickness = rcGroup.Height();
        pGroup->m_nDockedVertThickness = rcGroup.Width();
        pGroup->m_nDockedVertLength = rcGroup.Height();
        pGroup->m_sizeFloated = rcGroup.Size();
        if (pGroup->m_wndTabs.GetSafeHwnd() != NULL)
            pGroup->m_wndTabs.SelectBar(this);
        if (!IsLive(hWnd, this))
            return;
        pGroup->SetRowSizeFrozen(true);
    }
    CExtMiniDockFrameWnd* pMini = DYNAMIC_DOWNCAST(CExtMiniDockFrameWnd, GetParentFrame());
    if (pMini != NULL)
        pMini->BringWindowToTop();
    CFrameWnd* pParent = GetParentFrame();
    if (pParent != NULL)
        pParent->DelayRecalcLayout();
    if (IsLive(hWnd, this) && IsFocusChangeAllowed(m_hWnd))
        SetFocus();
}

void CExtControlBar::UpdateShowCommandUI(CCmdUI* pCmdUI, bool bToggle)
{
    if (pCmdUI == NULL)
        return;
    pCmdUI->Enable(IsCloseButtonAllowed());
    if (bToggle || IsFixedMode())
        pCmdUI->SetCheck(m_hWnd != NULL && (GetStyle() & WS_VISIBLE) ? 1 : 0);
}

void CExtControlBar::OnVisibilityChanged()
{
    if (!IsDocked() && !(m_dwBarFlags & kNonFrameParent))
        return;
    // Bars in auto-hide, being dragged or floated, or already in this method are skipped, as the
    // row must not be rebalanced halfway through a move.
    if ((m_nNcFlags & 0x10) || (m_nTrackFlags & (kTrackDragging | kTrackDocking)) || g_pBarBeingFloated != NULL ||
        IsFixedMode() || m_pDockSite == NULL || m_pDockBar == NULL || IsDockSiteInPrintPreview())
        return;
    HWND hWnd = m_hWnd;
    // Guards against re-entry, since showing or hiding a container may bring the notification
    // back. It is not cleared when the bar has been destroyed meanwhile, as there is no object
    // left to write to.
    m_nTrackFlags |= kTrackDocking;
    RebalanceRowOnShow();
    if (IsLive(hWnd, this))
        FollowContainerVisibility();
    if (!IsLive(hWnd, this))
        return;
    CFrameWnd* pParent = GetParentFrame();
    if (pParent != NULL && pParent->IsKindOf(RUNTIME_CLASS(CMiniDockFrameWnd)))
        pParent->RecalcLayout();
    if (IsLive(hWnd, this))
        m_nTrackFlags &= ~kTrackDocking;
}

// A hidden container hides every container nested in it as well.
static void HideNestedContainers(CExtDynControlBar* pContainer)
{
    CExtDockDynBar* pInner = pContainer->GetInnerDockBar();
    if (pInner == NULL || pInner->m_hWnd == NULL)
        return;
    for (INT_PTR i = 0; i < pInner->m_arrBars.GetSize(); i++)
    {
        CExtDynControlBar* pNested = DYNAMIC_DOWNCAST(CExtDynControlBar, pInner->GetDockedControlBar((int)i));
        if (pNested == NULL || pNested->m_hWnd == NULL)
            continue;
        // The recursion goes on below a container already hidden, as one nested in it may still be
        // marked visible.
        if (pNested->IsVisible())
            pNested->DelayShow(FALSE);
        HideNestedContainers(pNested);
    }
}

// A container shows again with its first shown bar and hides with its last.
void CExtControlBar::FollowContainerVisibility()
{
    if (!(GetStyle() & WS_VISIBLE) && IsKindOf(RUNTIME_CLASS(CExtDynControlBar)))
        HideNestedContainers((CExtDynControlBar*)this);
    CExtDockDynBar* pInner = DYNAMIC_DOWNCAST(CExtDockDynBar, m_pDockBar);
    CExtDynControlBar* pContainer = pInner != NULL ? pInner->GetContainer() : NULL;
    if (pContainer == NULL || pContainer->m_hWnd == NULL)
        return;
    const bool bVisible = (GetStyle() & WS_VISIBLE) != 0;
    if (bVisible && !pContainer->IsVisible())
        pContainer->DelayShow(TRUE);
    else if (!bVisible && pInner->GetDockedVisibleCount() == 0 && pContainer->IsVisible())
        pContainer->DelayShow(FALSE);
}

void CExtControlBar::RebalanceRowOnShow()
{
    if (IsFixedMode() || IsFixedDockStyle() || (m_nNcFlags & 0x10) || m_pDockBar == NULL)
        return;
    if (CExtDynTabControlBar* pGroup = DYNAMIC_DOWNCAST(CExtDynTabControlBar, GetTabContainer()))
        pGroup->OnMemberVisibilityChanged(this);
    if (m_pDockBar == NULL || m_pDockBar->m_bFloating)
        return;
    UINT nID = (UINT)m_pDockBar->GetDlgCtrlID();
    bool bHorz = nID == AFX_IDW_DOCKBAR_TOP || nID == AFX_IDW_DOCKBAR_BOTTOM;
    int& nExtent = bHorz ? m_nDockedHorzLength : m_nDockedVertLength;
    if (!(GetStyle() & WS_VISIBLE))
    {
        // Remembered so the next show can claim the same length from the neighbours.
        m_nHiddenRowExtent = nExtent;
        return;
    }
    if (m_nHiddenRowExtent == 0)
        return;
    int nAmount = m_nHiddenRowExtent;
    // Cleared as it is taken, so a second notification does not shrink the neighbours again.
    m_nHiddenRowExtent = 0;
    ExtLibraryBarArray_t row;
    GetRowBars(row);
    std::vector<CExtControlBar*> givers;
    for (INT_PTR i = 0; i < row.GetSize(); i++)
    {
        if (row[i] == this || !row[i]->IsVisible() || !IsResizableExtBar(row[i]))
            continue;
        CExtControlBar* p = (CExtControlBar*)row[i];
        int nMin = bHorz ? p->GetMinWidth() : p->GetMinHeight();
        // A bar already at its minimum cannot give, and the loop below relies on each giver having
        // at least one pixel to spare.
        if ((bHorz ? p->m_nDockedHorzLength : p->m_nDockedVertLength) > nMin)
            givers.push_back(p);
    }
    // Takes one pixel from each giver in turn until the amount is met or no giver is left. For 10
    // pixels from A with 3 to spare and B with 50, A and B alternate until A has given 3 and is
    // dropped, and B gives the other 7. After an erase the index already points at the next giver,
    // so it is not advanced.
    for (size_t i = 0; nAmount > 0 && !givers.empty();)
    {
        CExtControlBar* p = givers[i];
        int& n = bHorz ? p->m_nDockedHorzLength : p->m_nDockedVertLength;
        n--;
        nAmount--;
        if (n <= (bHorz ? p->GetMinWidth() : p->GetMinHeight()))
            givers.erase(givers.begin() + (long)i);
        else
            i++;
        if (i >= givers.size())
            i = 0;
    }
}

// Sets WF_OLECTLCONTAINER on a window when some descendant hosts ActiveX controls and clears it
// otherwise, so it must run again after a bar changes frames. A window with its own control
// container ends the descent with true.
bool CExtControlBar::UpdateOleControlFlags(CWnd* pWnd)
{
    if (pWnd == NULL || pWnd->m_hWnd == NULL)
        return false;
    if (pWnd->m_pCtrlCont != NULL)
        return true;
    bool bFound = false;
    // The recursive call stands before the || so that a child found earlier does not keep its
    // siblings from being updated.
    for (HWND h = ::GetWindow(pWnd->m_hWnd, GW_CHILD); h != NULL; h = ::GetWindow(h, GW_HWNDNEXT))
        if (CWnd* pChild = CWnd::FromHandlePermanent(h))
            bFound = UpdateOleControlFlags(pChild) || bFound;
    if (bFound)
        pWnd->m_nFlags |= WF_OLECTLCONTAINER;
    else
        pWnd->m_nFlags &= ~WF_OLECTLCONTAINER;
    CFrameWnd* pFrame = DYNAMIC_DOWNCAST(CFrameWnd, pWnd);
    if (pFrame == NULL || pFrame->IsKindOf(RUNTIME_CLASS(CExtMiniDockFrameWnd)))
        return bFound;
    // Bars of this frame that float live in mini frames owned, not parented, here.
    std::vector<CExtMiniDockFrameWnd*> minis;
    for (POSITION pos = pFrame->m_listControlBars.GetHeadPosition(); pos != NULL;)
    {
        CControlBar* pBar = (CControlBar*)pFrame->m_listControlBars.GetNext(pos);
        if (pBar == NULL || pBar->IsDockBar() || pBar->m_pDockBar == NULL || pBar->m_hWnd == NULL)
            continue;
        CExtMiniDockFrameWnd* pMini = DYNAMIC_DOWNCAST(CExtMiniDockFrameWnd, pBar->GetParentFrame());
        // Several bars can share one mini frame, and it is updated once; the result for floating
        // frames is not added to this frame's own.
        if (pMini != NULL && pMini != pFrame && std::find(minis.begin(), minis.end(), pMini) == minis.end())
            minis.push_back(pMini);
    }
    for (CExtMiniDockFrameWnd* pMini : minis)
        UpdateOleControlFlags(pMini);
    return bFound;
}
