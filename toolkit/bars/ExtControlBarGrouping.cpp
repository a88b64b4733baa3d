// Grouping panels: putting one beside another in a new container (the
// place split by a percentage), docking relative to a panel through a
// drop state, and making or extending a tab group.
#include "ExtControlBar.h"

#include "BarsInternal.h"
#include "ExtDynTabControlBar.h"
#include "ExtMiniDockFrameWnd.h"

using namespace ExtBars;

bool CExtControlBar::g_bTabsAtTop = false;

namespace
{

bool IsTopOrBottom(UINT nID)
{
    return nID == AFX_IDW_DOCKBAR_TOP || nID == AFX_IDW_DOCKBAR_BOTTOM;
}

// Creates a container or group of the given class; NULL (and nothing left
// behind) when the window cannot be created.
bool CreateGroupWindow(CExtDynControlBar* pNew, CFrameWnd* pSite, UINT nID, DWORD dwStyle)
{
    pNew->m_bNoAutoDelete = true; // a failed creation must not delete it under us
    BOOL bOk = pNew->Create(NULL, pSite, nID, dwStyle);
    // Self-deletion has to be on again before the failure path below, because DestroyWindow relies
    // on it to free the object. After false the caller must not touch pNew.
    pNew->m_bNoAutoDelete = false;
    if (bOk && pNew->GetInnerDockBar() != NULL)
        return true;
    if (pNew->m_hWnd != NULL)
        pNew->DestroyWindow(); // deletes the object
    else
        delete pNew;
    return false;
}

// The new container takes the target's place: same dock site and dock bar,
// the target's array entry, its extents; the target moves inside it.
bool TakePlaceOf(CExtDynControlBar* pC, CExtControlBar* pTarget)
{
    CDockBar* pDockBar = pTarget->m_pDockBar;
    // Entry 0 of the array is the leading NULL, so a docked target has a position above 0. The
    // check comes before the first change, so after false the target is as it was and the callers
    // need only destroy the container.
    INT_PTR nPos = pDockBar != NULL ? pDockBar->FindBar(pTarget) : -1;
    ASSERT(nPos > 0);
    if (nPos <= 0)
        return false;
    CExtDockDynBar* pInner = pC->GetInnerDockBar();
    // Read while the target is still a child of the dock bar, because the container is given this
    // rectangle in that dock bar's coordinates.
    CRect rc = WindowRectIn(pTarget, pDockBar);
    pC->m_pDockSite = pTarget->m_pDockSite;
    pC->EnableDocking(CBRS_ALIGN_ANY);
    pC->m_pDockBar = pDockBar;
    // Overwriting the entry keeps the row and its order. The target is now in no array: both
    // callers fill the inner dock bar's m_arrBars right after this function returns.
    pDockBar->m_arrBars[nPos] = pC;
    pInner->m_bFloating = FALSE;
    // The floating style belongs to the outermost bar. The container takes it when the dock bar
    // floats, and the target and the inner dock bar lose it below.
    if (pDockBar->m_bFloating)
        pC->SetBarStyle(pC->GetBarStyle() | CBRS_FLOATING);
    pTarget->SetBarStyle(pTarget->GetBarStyle() & ~CBRS_FLOATING);
    pInner->SetBarStyle(pInner->GetBarStyle() & ~CBRS_FLOATING);
    pC->m_nDockedHorzLength = pTarget->m_nDockedHorzLength;
    pC->m_nDockedHorzThickness = pTarget->m_nDockedHorzThickness;
    pC->m_nDockedVertThickness = pTarget->m_nDockedVertThickness;
    pC->m_nDockedVertLength = pTarget->m_nDockedVertLength;
    pC->m_sizeFloated = pTarget->m_sizeFloated;
    {
        DockingStep s1(pC), s2(pTarget);
        pC->SetParent(pDockBar);
        pC->SetWindowPos(NULL, rc.left, rc.top, rc.Width(), rc.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
        pTarget->SetParent(pInner);
        pTarget->m_pDockBar = pInner;
    }
    return true;
}

// Takes pBar out of the dock bar that held it (it is the inner dock bar's child now).
void LeaveOldDockBar(CControlBar* pBar, CDockBar* pOld)
{
    if (pOld == NULL || pOld->m_hWnd == NULL || pOld->FindBar(pBar) <= 0)
        return;
    CExtDockBar* pOldExt = DYNAMIC_DOWNCAST(CExtDockBar, pOld);
    // A docked extended dock bar uses its own removal. Otherwise the base class version is called
    // by qualified name, passing over an override. The -1 and 0 mean that no position is excluded
    // and no placeholder is left.
    if (pOldExt != NULL && !pOld->m_bFloating)
        pOldExt->RemoveControlBar(pBar, -1, 0, true);
    else
        pOld->CDockBar::RemoveControlBar(pBar, -1, 0);
}

// Callers keep the handle of a frame that may close while its bar moves, since a stored pointer
// could dangle. The permanent map gives back an object only while one is attached to the window.
CFrameWnd* LiveFrame(HWND h)
{
    return h != NULL && ::IsWindow(h) ? DYNAMIC_DOWNCAST(CFrameWnd, CWnd::FromHandlePermanent(h)) : NULL;
}

} // namespace

CExtControlBar* CExtControlBar::GetTabContainer() const
{
    // A tab member is a child of the group's inner dock bar, and that is a child of the group,
    // hence the two steps up. A panel in a plain container gets NULL, and so does a group unless
    // it is itself a member of another group.
    CWnd* pParent = m_hWnd != NULL ? GetParent() : NULL;
    if (pParent == NULL || !pParent->IsKindOf(RUNTIME_CLASS(CExtDockDynTabBar)))
        return NULL;
    return AsExtBar(pParent->GetParent());
}

// This bar stays in place and gives up nPercent of its extent to pBar. Both end up in a new
// container that stands where this bar stood.
bool CExtControlBar::InsertBarBeside(CExtControlBar* pBar, UINT nSideID, int nPercent)
{
    if (pBar == NULL || pBar == this || m_pDockBar == NULL || m_pDockSite == NULL || !IsFrameSideId(nSideID) ||
        IsFixedDockStyle() || pBar->IsFixedDockStyle() || m_pDockBar->FindBar(this) <= 0)
        return false;
    CFrameWnd* pSite = m_pDockSite;
    CRect rc = WindowRectIn(this, m_pDockBar);
    const bool bStack = IsTopOrBottom(nSideID);
    // The share goes to the new bar. At 25 percent of a height of 400 it is 100: docked at the
    // top, pBar gets 0 to 100 and this bar 100 to 400; at the bottom, this bar gets 0 to 300 and
    // pBar 300 to 400.
    const int nShare = ::MulDiv(bStack ? rc.Height() : rc.Width(), nPercent, 100);
    CRect rcAll(0, 0, rc.Width(), rc.Height()), rcNew = rcAll, rcOld = rcAll;
    switch (nSideID)
    {
    case AFX_IDW_DOCKBAR_TOP:
        rcNew.bottom = rcOld.top = nShare;
        break;
    case AFX_IDW_DOCKBAR_BOTTOM:
        rcNew.top = rcOld.bottom = rcAll.bottom - nShare;
        break;
    case AFX_IDW_DOCKBAR_LEFT:
        rcNew.right = rcOld.left = nShare;
        break;
    default:
        rcNew.left = rcOld.right = rcAll.right - nShare;
        break;
    }
    DWORD dwStyle = ((GetStyle() | (m_dwStyle & CBRS_ALIGN_ANY)) & ~(CBRS_FLOATING | 0x400000)) | 0xF10;
    CExtDynControlBar* pC = new CExtDynControlBar;
    // Panels stacked one above the other form a vertical row, which is how a left dock bar runs;
    // panels side by side need the horizontal row of a top dock bar.
    if (!CreateGroupWindow(pC, pSite, bStack ? AFX_IDW_DOCKBAR_LEFT : AFX_IDW_DOCKBAR_TOP, dwStyle))
        return false;
    // The handle is kept with the pointer so that IsLive can tell later whether the old dock bar
    // survived the move.
    CDockBar* pOldOfNew = pBar->m_pDockBar;
    HWND hOldOfNew = pOldOfNew != NULL ? pOldOfNew->m_hWnd : NULL;
    CExtDockBar* pOldExt = DYNAMIC_DOWNCAST(CExtDockBar, pOldOfNew); // read now: it may go with a floating frame
    if (!TakePlaceOf(pC, this))
    {
        pC->DestroyWindow();
        return false;
    }
    CExtDockDynBar* pInner = pC->GetInnerDockBar();
    {
        DockingStep s1(pC), s2(this), s3(pBar);
        pBar->SetBarStyle(pBar->GetBarStyle() & ~CBRS_FLOATING);
        // The bar gets its new parent before it leaves the old dock bar. That removal may close a
        // floating frame, which would destroy the bar with it if it were still a child window
        // there.
        pBar->SetParent(pInner);
        LeaveOldDockBar(pBar, pOldOfNew);
        pBar->m_pDockBar = pInner;
        bool bNewFirst = nSideID == AFX_IDW_DOCKBAR_TOP || nSideID == AFX_IDW_DOCKBAR_LEFT;
        // One row with its closing NULL. The order must match the rectangles: for top and left
        // pBar comes first, otherwise this bar does.
        pInner->m_arrBars.RemoveAll();
        pInner->m_arrBars.Add(NULL);
        pInner->m_arrBars.Add(bNewFirst ? (void*)pBar : (void*)this);
        pInner->m_arrBars.Add(bNewFirst ? (void*)this : (void*)pBar);
        pInner->m_arrBars.Add(NULL);
        auto extents = [](CExtControlBar* p, const CRect& r)
        {
            // Both orientations are stored: the height is the thickness in a horizontal row and
            // the length in a vertical one, so the panel keeps this size whichever way its row
            // runs.
            p->m_nDockedHorzThickness = p->m_nDockedVertLength = r.Height();
            p->m_nDockedHorzLength = p->m_nDockedVertThickness = r.Width();
            p->MoveWindow(&r, FALSE);
        };
        extents(pBar, rcNew);
        extents(this, rcOld);
        pC->m_sizeFloated = rc.Size();
        pC->MoveWindow(&rc, FALSE);
    }
    // The dock bar pBar left may be a container left with one panel.
    if (pOldExt != NULL && pOldExt != pInner && IsLive(hOldOfNew, pOldExt) && !pOldExt->m_bFloating)
        pOldExt->OptimizeContainers();
    CExtDockBar::CompressCirclesInFrame(pSite);
    CFrameWnd* pParentFrame = pC->GetParentFrame();
    if (pParentFrame != NULL)
    {
        pParentFrame->RecalcLayout();
        pC->FitChildWindow();
        pC->CreateNcButtons();
        pC->RepositionNcButtons();
        pInner->RecalcNestedLayout();
    }
    // Its answer tells whether OLE-control flags changed, not whether this worked.
    UpdateOleControlFlags(pSite);
    return true;
}

// This bar is the one that moves and pTarget stays, so the work is done by calling InsertBarBeside
// on the target. nPercent is this bar's share of the target's place.
bool CExtControlBar::DockControlBarBeside(int nPercent, CExtControlBar* pTarget, UINT nSideID, bool)
{
    if (pTarget == NULL || pTarget == this)
        return false;
    CExtMiniDockFrameWnd* pMini = DYNAMIC_DOWNCAST(CExtMiniDockFrameWnd, GetParentFrame());
    if (pMini != NULL && GetDraggedBar() == this && GetDockMarkerType(this) > 0)
        pMini->ShowWindow(SW_HIDE);
    // A target that is a tab stands for its whole group, so this bar lands beside the group and
    // does not split one tab. The group may turn out to be this very bar, which the next test
    // refuses.
    CExtControlBar* pReal = pTarget->GetTabContainer() != NULL ? pTarget->GetTabContainer() : pTarget;
    if (pReal == this)
        return false;
    CFrameWnd* pOldFrame = GetParentFrame();
    // Taken before the move, which may close this bar's floating frame. It stays NULL when the old
    // frame is the target's dock site, because that one is laid out last anyway.
    HWND hOldFrame = pOldFrame != NULL && pOldFrame != pReal->m_pDockSite ? pOldFrame->m_hWnd : NULL;
    CFrameWnd* pOldSite = m_pDockSite;
    HWND hReal = pReal->m_hWnd;
    if (!pReal->InsertBarBeside(this, nSideID, nPercent))
        return false;
    if (IsLive(hReal, pReal))
    {
        if (pReal->GetParentFrame() != NULL)
            pReal->GetParentFrame()->RecalcLayout();
        if (CFrameWnd* pFrame = LiveFrame(hOldFrame))
            pFrame->RecalcLayout();
        if (pReal->m_pDockSite != NULL)
            pReal->m_pDockSite->RecalcLayout();
    }
    UpdateOleControlFlags(pOldSite);
    return true;
}

// The roles are the reverse of DockControlBarBeside: this bar is the reference and pBar moves. The
// drop state is filled in by hand and applied through ApplyDragState, without a mouse drag.
bool CExtControlBar::DockControlBarRelative(CExtControlBar* pBar, bool bAlongRow, bool bFirst, CFrameWnd* pDockSite,
                                            bool bRecalcLayout)
{
    if (pBar == NULL || pBar == this)
        return false;
    CExtControlBar* pGroup = GetTabContainer();
    if (pGroup != NULL)
        return pGroup->DockControlBarRelative(pBar, bAlongRow, bFirst, pDockSite, bRecalcLayout);
    CFrameWnd* pSite = pDockSite != NULL ? pDockSite : m_pDockSite;
    InternalDraggingState_t state;
    state.m_pBar = pBar;
    state.m_pTarget = this;
    state.m_bEmpty = false;
    GetWindowRect(&state.m_rcTrack);
    // Kinds by this bar's side: {along first, along second, across first, across second}.
    static const int s_kinds[4][4] = {{3, 4, 2, 1}, {3, 4, 1, 2}, {1, 2, 4, 3}, {1, 2, 3, 4}};
    UINT nSide = GetDockBarCtrlId();
    // A floating dock bar, or one with another ID, shares the last row of the table with the right
    // side.
    int nRow = nSide == AFX_IDW_DOCKBAR_TOP      ? 0
               : nSide == AFX_IDW_DOCKBAR_BOTTOM ? 1
               : nSide == AFX_IDW_DOCKBAR_LEFT   ? 2
                                                 : 3;
    // bAlongRow picks the pair of columns and bFirst the column within it. For a bar docked at the
    // left, across the row and first, that is row 2, column 2, which gives kind 4.
    state.m_nKind = s_kinds[nRow][(bAlongRow ? 0 : 2) + (bFirst ? 0 : 1)];
    // Top and bottom rows run horizontally, so along the row means side by side; at the left and
    // right it is across the row that does. In a floating dock bar the flag is set in either case.
    state.m_bSideBySide = nRow < 2 ? bAlongRow : (nSide == AFX_IDW_DOCKBAR_FLOAT || !bAlongRow);
    bool bResult = pBar->ApplyDragState(state, true);
    // The layout runs whatever ApplyDragState answered. pDockSite decides only which frame is laid
    // out and updated, not where pBar docks.
    if (pSite != NULL && pSite->m_hWnd != NULL)
    {
        if (bRecalcLayout)
            pSite->RecalcLayout();
        else
            pSite->DelayRecalcLayout();
    }
    UpdateOleControlFlags(pSite);
    return bResult;
}

// There are three cases. If this bar is a group, pBar is inserted into it; if it is a member, the
// call goes on to its group; otherwise a new group is built around both. The two bars must each
// accept the other, and neither may be fixed.
bool CExtControlBar::DockControlBarIntoTabbedContainer(CExtControlBar* pBar, int nIndex, CFrameWnd* pDockSite,
                                                       bool bRecalcLayout)
{
    if (pBar == NULL || pBar == this || !CanTabWith(pBar) || !pBar->CanTabWith(this) || IsFixedMode() ||
        IsFixedDockStyle() || pBar->IsFixedMode() || pBar->IsFixedDockStyle())
        return false;
    CFrameWnd* pSite = pDockSite != NULL ? pDockSite : m_pDockSite;
    CExtDynTabControlBar* pGroup = DYNAMIC_DOWNCAST(CExtDynTabControlBar, this);
    if (pGroup != NULL)
    {
        // Handles and kind are read before the insertion, since afterwards pBar or its old frame
        // may no longer exist.
        HWND hBar = pBar->m_hWnd;
        CFrameWnd* pOldFrame = pBar->GetParentFrame();
        HWND hOldFrame = pOldFrame != NULL ? pOldFrame->m_hWnd : NULL;
        bool bWasGroup = pBar->IsKindOf(RUNTIME_CLASS(CExtDynTabControlBar));
        {
            DockingStep s1(this), s2(pBar);
            if (pBar->IsDocked() && pOldFrame != NULL)
                pOldFrame->DelayRecalcLayout();
            pGroup->InsertBarAt(pBar, nIndex, false);
            pGroup->SelectVisibleItem(nIndex < 0 ? -1 : nIndex, true, false);
            pGroup->FitChildWindow(-1, -1, false);
            CFrameWnd* pGroupFrame = GetParentFrame();
            if (pGroupFrame != NULL)
                bRecalcLayout ? pGroupFrame->RecalcLayout() : pGroupFrame->DelayRecalcLayout();
            if (bWasGroup && IsLive(hBar, pBar))
            {
                // Its members have moved here: the emptied group goes.
                CDockBar* pHolder = pBar->m_pDockBar;
                if (pBar->m_pDockSite != NULL)
                {
                    POSITION pos = pBar->m_pDockSite->m_listControlBars.Find(pBar);
                    if (pos != NULL)
                        pBar->m_pDockSite->m_listControlBars.RemoveAt(pos);
                }
                // The emptied group drops its link to the dock bar before it is removed there, as
                // that removal may close the frame holding them both.
                pBar->m_pDockBar = NULL;
                if (pHolder != NULL && pHolder->m_hWnd != NULL)
                    pHolder->CDockBar::RemoveControlBar(pBar, -1, 0); // may close its floating frame
                // Checked again because a closing floating frame may already have destroyed the
                // group as its child.
                if (IsLive(hBar, pBar))
                    pBar->DestroyWindow();
            }
            else if (IsLive(hBar, pBar))
                pBar->FitChildWindow(-1, -1, false);
        }
        if (bRecalcLayout)
        {
            CExtDockBar::CompressCirclesInFrame(pSite);
            if (CFrameWnd* pFrame = LiveFrame(hOldFrame))
                pFrame->RecalcLayout();
        }
        if (IsLive(hBar, pBar))
            UpdateOleControlFlags(pSite);
        if (bRecalcLayout)
            pGroup->FitChildWindow(-1, -1, true);
        return true;
    }
    CExtControlBar* pHolder = GetTabContainer();
    if (pHolder != NULL)
        return pHolder->DockControlBarIntoTabbedContainer(pBar, nIndex, pDockSite, bRecalcLayout);
    if (pSite == NULL || m_pDockBar == NULL || m_pDockBar->FindBar(this) <= 0)
        return false;

    CDockBar* pOldOfBar = pBar->m_pDockBar;
    HWND hOldOfBar = pOldOfBar != NULL ? pOldOfBar->m_hWnd : NULL;
    CFrameWnd* pOldFrame = pBar->GetParentFrame();
    HWND hOldFrame = pOldFrame != NULL ? pOldFrame->m_hWnd : NULL;
    // The frame may supply a group object of its own through the message. SendMessage returns only
    // after the handler has run, so pNew is settled by the next test, and the default class fills
    // in when it is still NULL.
    CExtDynTabControlBar* pNew = NULL;
    // The record's address is handed only to a window of this thread.
    if (g_nMsgCreateTabbedBar != 0 && ::GetWindowThreadProcessId(pSite->m_hWnd, NULL) == ::GetCurrentThreadId())
        pSite->SendMessage(g_nMsgCreateTabbedBar, (WPARAM)&pNew, 0);
    if (pNew == NULL)
        pNew = new CExtDynTabControlBar;
    DWORD dwStyle = (GetStyle() & ~(DWORD)1) | (m_dwStyle & CBRS_ALIGN_ANY) | 0x400F10;
    dwStyle &= ~CBRS_FLOATING;
    if (!CreateGroupWindow(pNew, pSite, GetDockBarCtrlId(), dwStyle))
        return false;
    if (!TakePlaceOf(pNew, this))
    {
        pNew->DestroyWindow();
        return false;
    }
    CExtDockDynBar* pInner = pNew->GetInnerDockBar();
    {
        DockingStep s1(pNew), s2(this), s3(pBar);
        // Only this bar is entered by hand; InsertBarAt brings in pBar afterwards. This bar is
        // thus the first tab and pBar the second, and nIndex matters only for a group that already
        // exists.
        pInner->m_arrBars.RemoveAll();
        pInner->m_arrBars.Add(NULL);
        pInner->m_arrBars.Add(this);
        pInner->m_arrBars.Add(NULL);
        CRect rc;
        GetWindowRect(&rc);
        SetWindowPos(NULL, 0, 0, rc.Width(), rc.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
        pNew->InsertTabItem(pNew->m_wndTabs, this, -1, false, false);
        pNew->InsertBarAt(pBar, -1, false);
    }
    // Looked up afresh from the handle, because the old dock bar may have gone with its floating
    // frame during the insertion.
    CExtDockBar* pOldExt = DYNAMIC_DOWNCAST(CExtDockBar, CWnd::FromHandlePermanent(hOldOfBar));
    if (pOldExt != NULL && IsLive(hOldOfBar, pOldExt))
        pOldExt->OptimizeContainers();
    // Both bars now live in the group, so places still reserved for their IDs elsewhere in the
    // frame must not remain.
    CExtDockBar::RemovePlaceHolderInFrame(pSite, (UINT)GetDlgCtrlID());
    if (::IsWindow(pBar->m_hWnd))
        CExtDockBar::RemovePlaceHolderInFrame(pSite, (UINT)pBar->GetDlgCtrlID());
    CExtDockBar::CompressCirclesInFrame(pSite);
    CSize size;
    static_cast<CExtDockDynTabBar*>(pInner)->LayoutMembers(&size, true);
    pNew->SelectVisibleItem(0, true, false);
    CFrameWnd* pGroupFrame = pNew->GetParentFrame();
    bool bInMini = pGroupFrame != NULL && pGroupFrame->IsKindOf(RUNTIME_CLASS(CMiniFrameWnd));
    // A docked group with bRecalcLayout false skips this block, which leaves the frame's layout to
    // the caller. In a mini frame it runs regardless.
    if (bInMini || bRecalcLayout)
    {
        pNew->CreateNcButtons();
        pNew->RepositionNcButtons();
        if (pGroupFrame != NULL)
        {
            if (pGroupFrame->IsKindOf(RUNTIME_CLASS(CExtMiniDockFrameWnd)))
                pGroupFrame->RecalcLayout();
            else
                pGroupFrame->DelayRecalcLayout();
        }
        if (bInMini)
            pSite->DelayRecalcLayout();
        CFrameWnd* pFrame = LiveFrame(hOldFrame);
        // The old frame is laid out only if it still exists and is not the group's frame, which
        // was dealt with above.
        if (bRecalcLayout && pFrame != NULL && pFrame != pGroupFrame)
            pFrame->RecalcLayout();
    }
    pNew->FitChildWindow(-1, -1, true);
    UpdateOleControlFlags(pSite);
    return true;
}
