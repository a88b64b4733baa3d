// Where a control bar is docked, how small it may get, which edges carry
// splitters, the non-client layout of a docked bar, and small bar utilities
// (the custom non-client query, row space, dialog routing, look-ups).
#include "ExtControlBar.h"

#include "BarsInternal.h"
#include "ExtBarNcAreaButton.h"
#include "ExtCmdManager.h"
#include "ExtDockBar.h"
#include "ExtMiniDockFrameWnd.h"
#include "PaintManager.h"
#include "PopupMenuWnd.h"
#include "ResourceManager.h"

#include <algorithm>
#include <vector>

using namespace ExtBars;

// ---------------------------------------------------------------------------
// Location queries

UINT CExtControlBar::GetDockBarCtrlId() const
{
    // The dock bar pointer comes first and the parent window is the substitute. When neither is a
    // live CDockBar the floating ID is returned, so callers can compare the result without a
    // separate failure check.
    CWnd* pWnd = m_pDockBar != NULL ? (CWnd*)m_pDockBar : GetParent();
    if (pWnd != NULL && pWnd->m_hWnd != NULL && ::IsWindow(pWnd->m_hWnd) && pWnd->IsKindOf(RUNTIME_CLASS(CDockBar)))
        return (UINT)pWnd->GetDlgCtrlID();
    return AFX_IDW_DOCKBAR_FLOAT;
}

bool CExtControlBar::IsDocked() const
{
    // A bar without a dock site, such as a child of a dialog, counts as docked; the side queries
    // below then read its style bits.
    if (m_pDockSite == NULL)
        return true;
    return IsFrameSideId(GetDockBarCtrlId());
}

// Not the plain opposite of IsDocked: a bar that has a dock site but neither a side dock bar nor a
// parent frame is neither docked nor floating.
bool CExtControlBar::IsFloating() const
{
    return !IsDocked() && GetParentFrame() != NULL;
}

bool CExtControlBar::IsDockedAtTop() const
{
    // With a dock site the current dock bar answers; without one the CBRS style bits do. The three
    // other side queries follow the same rule.
    return m_pDockSite != NULL ? GetDockBarCtrlId() == AFX_IDW_DOCKBAR_TOP : (m_dwStyle & CBRS_TOP) != 0;
}

bool CExtControlBar::IsDockedAtBottom() const
{
    return m_pDockSite != NULL ? GetDockBarCtrlId() == AFX_IDW_DOCKBAR_BOTTOM : (m_dwStyle & CBRS_BOTTOM) != 0;
}

bool CExtControlBar::IsDockedAtLeft() const
{
    return m_pDockSite != NULL ? GetDockBarCtrlId() == AFX_IDW_DOCKBAR_LEFT : (m_dwStyle & CBRS_LEFT) != 0;
}

bool CExtControlBar::IsDockedAtRight() const
{
    return m_pDockSite != NULL ? GetDockBarCtrlId() == AFX_IDW_DOCKBAR_RIGHT : (m_dwStyle & CBRS_RIGHT) != 0;
}

// False does not imply vertical docking: for a floating bar this query and IsDockedVertically both
// return false.
bool CExtControlBar::IsDockedHorizontally() const
{
    if (m_pDockSite == NULL)
        return (m_dwStyle & (CBRS_TOP | CBRS_BOTTOM)) != 0;
    UINT nID = GetDockBarCtrlId();
    return nID == AFX_IDW_DOCKBAR_TOP || nID == AFX_IDW_DOCKBAR_BOTTOM;
}

bool CExtControlBar::IsDockedVertically() const
{
    if (m_pDockSite == NULL)
        return (m_dwStyle & (CBRS_LEFT | CBRS_RIGHT)) != 0;
    UINT nID = GetDockBarCtrlId();
    return nID == AFX_IDW_DOCKBAR_LEFT || nID == AFX_IDW_DOCKBAR_RIGHT;
}

// A floating bar's parent frame is its mini frame, so the search goes one level further to the
// frame behind it.
CFrameWnd* CExtControlBar::FindDockingFrame() const
{
    if (m_pDockSite != NULL)
        return m_pDockSite;
    CFrameWnd* pFrame = GetParentFrame();
    if (pFrame != NULL && pFrame->IsKindOf(RUNTIME_CLASS(CMiniDockFrameWnd)))
        pFrame = pFrame->GetParentFrame();
    return pFrame;
}

// The result tells whether the frame has an entry, not whether it is locked. The lock state goes
// to pbLocked, which stays untouched when there is no entry, so callers must initialise it.
bool CExtControlBar::LookupFrameLayoutLock(CFrameWnd* pFrame, bool* pbLocked)
{
    WORD w = 0;
    if (!g_mapFrameLayoutLocks->Lookup(pFrame, w))
        return false;
    if (pbLocked != NULL)
        *pbLocked = w != 0;
    return true;
}

// ---------------------------------------------------------------------------
// Minimum sizes and small queries

int CExtControlBar::GetMinWidth() const
{
    int n = m_nMinHorzBase + m_rcRowRecalcLeading.Width();
    // A gripper along the top keeps the bar at least 10 wide: with a base of 4 and an empty
    // leading strip the result is 10, not 4.
    if (m_dwBarFlags & kGripperAtTop)
        n = std::max(n, 10);
    return n;
}

int CExtControlBar::GetMinHeight() const
{
    // The base is set by DoCalcNcSize and includes the separator and a top gripper, so the value
    // follows the last non-client layout.
    return m_nMinVertBase + m_rcRowRecalcLeading.Height();
}

CSize CExtControlBar::GetMinDockedSize(bool) const
{
    return CSize(GetMinWidth(), GetMinHeight());
}

void CExtControlBar::RaiseRowPriorityInOuterBar()
{
    CExtDockOuterBar* pOuter = DYNAMIC_DOWNCAST(CExtDockOuterBar, m_pDockBar);
    if (GetOuterRowData() != NULL && pOuter != NULL)
        pOuter->RaiseRowPriority(this);
}

void CExtControlBar::ResetOuterRowData()
{
    OuterRowData* p = GetOuterRowData();
    // The record is overwritten in place with default values, so pointers to it stay valid.
    if (p != NULL)
        *p = OuterRowData();
}

// Asks the parent frame for a new layout after a settings change, at once or delayed. It does
// nothing without the kLayoutOnSizeParent flag, under a parent that is not a frame, or before the
// window exists.
void CExtControlBar::OnSettingsRecalcLayout()
{
    if (!(m_dwBarFlags & kLayoutOnSizeParent) || (m_dwBarFlags & kNonFrameParent) || m_hWnd == NULL)
        return;
    CFrameWnd* pFrame = GetParentFrame();
    // A frame already in its layout must not be asked for another one from inside it.
    if (pFrame == NULL || pFrame->m_bInRecalcLayout)
        return;
    CWnd* pTop = FindTopLevelParent(this);
    WINDOWPLACEMENT wp = {sizeof(wp)};
    // A minimized window has no useful client area to lay out.
    if (pTop != NULL && ::GetWindowPlacement(pTop->m_hWnd, &wp) && wp.showCmd == SW_SHOWMINIMIZED)
        return;
    bool bLocked = false;
    // An immediate layout is kept for a floating fixed bar in a visible frame without an active
    // lock; a frame with no lock entry counts as unlocked. Other cases are delayed, so that
    // several changes can share one layout.
    if (IsFloating() && IsFixedMode() && !(LookupFrameLayoutLock(pFrame, &bLocked) && bLocked) &&
        pFrame->IsWindowVisible())
        pFrame->RecalcLayout();
    else
        pFrame->DelayRecalcLayout();
}

void CExtControlBar::RefreshNonClient()
{
    if (m_hWnd != NULL && (GetStyle() & WS_VISIBLE))
        SetWindowPos(NULL, 0, 0, 0, 0,
                     SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_FRAMECHANGED | SWP_NOOWNERZORDER | SWP_NOACTIVATE);
}

// Sizes the bar's first child window to the given extent, or to the present client area when
// either value is negative.
void CExtControlBar::FitChildWindow(int cx, int cy, bool bRepaint)
{
    if (!(m_nTrackFlags & kTrackFitChild) || m_hWnd == NULL)
        return;
    HWND hChild = ::GetWindow(m_hWnd, GW_CHILD);
    if (hChild == NULL)
        return;
    CRect rc;
    GetClientRect(&rc);
    if (cx >= 0 && cy >= 0)
        rc.SetRect(0, 0, cx, cy);
    // A floating bar keeps one pixel free on each side: for a 200x100 area the child gets
    // (1,1)-(199,99).
    if (IsFloating())
        rc.DeflateRect(1, 1);
    CRect rcChild;
    ::GetWindowRect(hChild, &rcChild);
    // The child's screen rectangle is converted so that both rectangles compare in client
    // coordinates, and an unchanged child is not moved.
    ScreenToClient(&rcChild);
    if (rcChild != rc)
        ::MoveWindow(hChild, rc.left, rc.top, rc.Width(), rc.Height(), bRepaint);
}

// Reports which edges may carry a splitter, judged from visible neighbours in the same row and in
// other rows. DoCalcNcSize turns the answer into strips for resizable bars.
void CExtControlBar::GetResizableEdges(bool& bLeft, bool& bTop, bool& bRight, bool& bBottom)
{
    bLeft = bTop = bRight = bBottom = true;
    if (IsFixedMode())
        return;
    CExtDockBar* pDockBar = DYNAMIC_DOWNCAST(CExtDockBar, m_pDockBar);
    // Outside a dock bar of this library, or inside a tab group, there is nothing to resize
    // against, so all edges are off.
    if (m_pDockSite == NULL || pDockBar == NULL || IsKindOfClassNamed(pDockBar, "CExtDockDynTabBar"))
    {
        bLeft = bTop = bRight = bBottom = false;
        return;
    }
    if (pDockBar->GetDockedCount() == 1)
        return;
    int nPos = pDockBar->FindBar(this);
    bool bBefore = false, bAfter = false, bEarlierRow = false, bLaterRow = false;
    // Visible bars on one side of this bar: in its row, and in other rows.
    auto scan = [pDockBar, nPos](int nStep, bool& bInRowFound, bool& bOtherRowFound)
    {
        bool bInRow = true;
        // The scan stops before index 0, which holds the leading NULL of a dock bar. In {NULL, A,
        // B, NULL, C, NULL} with B as this bar, A sets bBefore and C sets bLaterRow, while bAfter
        // and bEarlierRow stay false.
        for (int i = nPos + nStep; i > 0 && i < pDockBar->m_arrBars.GetSize(); i += nStep)
        {
            // The first NULL ends this bar's row; bars met beyond it are counted for other rows.
            if (pDockBar->m_arrBars[i] == NULL)
            {
                bInRow = false;
                continue;
            }
            CControlBar* pBar = pDockBar->GetDockedControlBar(i);
            if (pBar != NULL && pBar->IsVisible())
                (bInRow ? bInRowFound : bOtherRowFound) = true;
        }
    };
    scan(-1, bBefore, bEarlierRow);
    scan(+1, bAfter, bLaterRow);
    UINT nID = (UINT)pDockBar->GetDlgCtrlID();
    bool bHorzSide = nID == AFX_IDW_DOCKBAR_TOP || nID == AFX_IDW_DOCKBAR_BOTTOM;
    // Inside a CExtDockDynBar an edge needs a visible neighbour on its side. On a horizontal side,
    // rows lie above and below and row neighbours left and right; on a vertical side the two swap.
    if (IsKindOfClassNamed(pDockBar, "CExtDockDynBar"))
    {
        if (bHorzSide)
        {
            bTop = bEarlierRow, bBottom = bLaterRow, bLeft = bBefore, bRight = bAfter;
        }
        else
        {
            bLeft = bEarlierRow, bRight = bLaterRow, bTop = bBefore, bBottom = bAfter;
        }
        return;
    }
    if (pDockBar->GetCircleNo() == 0)
        return;
    // At a side of the frame, the edge facing the frame's centre keeps the value true from the
    // start, since it borders the remaining area even without a neighbour. For a top dock bar that
    // is the bottom edge.
    switch (nID)
    {
    case AFX_IDW_DOCKBAR_TOP:
        bTop = bEarlierRow, bLeft = bBefore, bRight = bAfter;
        break;
    case AFX_IDW_DOCKBAR_BOTTOM:
        bBottom = bLaterRow, bLeft = bBefore, bRight = bAfter;
        break;
    case AFX_IDW_DOCKBAR_LEFT:
        bLeft = bEarlierRow, bTop = bBefore, bBottom = bAfter;
        break;
    case AFX_IDW_DOCKBAR_RIGHT:
        bRight = bLaterRow, bTop = bBefore, bBottom = bAfter;
        break;
    default:
        break;
    }
}

void CExtControlBar::ActivateHostFrame()
{
    CWnd* pHost = (m_dwBarFlags & kNonFrameParent) ? GetParent() : (CWnd*)FindDockingFrame();
    // Without a host there is nothing to activate, so the bar takes the focus itself if that is
    // allowed.
    if (pHost == NULL)
    {
        if (m_hWnd != NULL && IsFocusChangeAllowed(m_hWnd))
            SetFocus();
        return;
    }
    CMDIChildWnd* pChild = DYNAMIC_DOWNCAST(CMDIChildWnd, pHost);
    if (pChild != NULL)
    {
        CMDIFrameWnd* pMDIFrame = pChild->GetMDIFrame();
        // An MDI child is activated through the MDI client window, and not again when it is
        // already the active child.
        if (pMDIFrame != NULL && pMDIFrame->m_hWndMDIClient != NULL && pMDIFrame->MDIGetActive() != pChild)
            ::SendMessage(pMDIFrame->m_hWndMDIClient, WM_MDIACTIVATE, (WPARAM)pChild->m_hWnd, 0);
        return;
    }
    // If the bar is already in the active window, the focus is left where it is.
    if (!IsInActiveWindow() && IsFocusChangeAllowed(pHost->m_hWnd))
        pHost->SetFocus();
}

void CExtControlBar::GetBarCaption(CString& strCaption) const
{
    strCaption.Empty();
    if (m_hWnd != NULL && ::GetWindowTextLength(m_hWnd) > 0)
        GetWindowText(strCaption);
}

// Shrinks rc in place to the part of the caption left for text. It stays unchanged when the bar
// has no caption buttons, or when it is not floating and has no gripper.
void CExtControlBar::CalcCaptionTextRect(RECT& rc)
{
    if (m_arrNcButtons.GetSize() == 0)
        return;
    bool bOnTop = true, bText = true;
    bool bVertical = false;
    if (!IsFloating())
    {
        if (!IsBarWithGripper(&bOnTop, &bText))
            return;
        bVertical = IsDockedHorizontally() && !bOnTop;
    }
    CRect rcMargins = g_PaintManagerHolder->GetDockingCaptionTextMargins(this);
    rc.left += rcMargins.left;
    rc.top += rcMargins.top;
    rc.right -= rcMargins.right;
    rc.bottom -= rcMargins.bottom;
    // The walk runs from the last button and stops at the first visible one, so that button alone
    // limits the text. This relies on it being the nearest to the text: with its left edge at 160,
    // a right limit of 200 becomes 159.
    for (INT_PTR i = m_arrNcButtons.GetSize() - 1; i >= 0; i--)
    {
        CExtBarNcAreaButton* pBtn = m_arrNcButtons[i];
        if (!pBtn->OnQueryVisibility())
            continue;
        const CRect& rcBtn = pBtn->GetRect();
        if (bVertical)
            rc.bottom = std::min(rc.bottom, rcBtn.bottom + 1);
        else if (g_ResourceManagerHolder->IsRightToLeft())
            rc.left = std::max(rc.left, rcBtn.right + 1);
        else
            rc.right = std::min(rc.right, rcBtn.left - 1);
        break;
    }
}

bool CExtControlBar::IsInActiveWindow()
{
    return m_hWnd != NULL && CExtPopupMenuWnd::IsHoverAllowed(m_hWnd, ::GetActiveWindow(), true, true, true);
}

// ---------------------------------------------------------------------------
// Non-client layout of a docked bar

void CExtControlBar::OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp)
{
    // This has to come first: it refreshes the separator and gripper sizes that DoCalcNcSize
    // reads.
    QueryCustomNcArea(NULL);
    if (!IsDocked() && !(m_dwBarFlags & kNonFrameParent))
    {
        CRect& rc = *(CRect*)&lpncsp->rgrc[0];
        if (IsFloating())
        {
            if (IsFixedMode())
                return; // the whole window is the client area
            // The one-pixel border matches the free pixel that FitChildWindow leaves around a
            // floating bar's child.
            rc.DeflateRect(1, 1);
            return;
        }
        // A bar that is neither docked nor floating is left to the MFC default.
        CControlBar::OnNcCalcSize(bCalcValidRects, lpncsp);
        return;
    }
    DoCalcNcSize(bCalcValidRects != FALSE, lpncsp);
}

bool CExtControlBar::HasLeadingSplitter() const
{
    // A fixed or foreign bar right before this one, with a resizable bar
    // further back: the row's space is shared across it.
    ExtLibraryBarArray_t row;
    int pos = -1;
    GetRowBars(row, &pos);
    int prev = pos - 1;
    // Hidden bars take no room, so the nearest visible one before this bar decides.
    while (prev >= 0 && !row[prev]->IsVisible())
        --prev;
    // A resizable bar directly before this one means no leading strip is needed here.
    if (prev < 0 || IsResizableExtBar(row[prev]))
        return false;
    // For a row of resizable A, fixed F and this bar the answer is true; for F and this bar alone
    // it is false, as there is no resizable bar to share space with.
    for (int i = prev - 1; i >= 0; --i)
        if (row[i]->IsVisible() && IsResizableExtBar(row[i]))
            return true;
    return false;
}

// Cuts strips off the window rectangle one after another and hands what is left to Windows as the
// client area. Each strip is measured from the rectangle already reduced by the earlier ones, so
// the order of the steps keeps them from overlapping. The strips are stored on the bar as its
// splitter and gripper rectangles.
void CExtControlBar::DoCalcNcSize(bool, NCCALCSIZE_PARAMS* lpncsp)
{
    CRect rcWnd = lpncsp->rgrc[0];
    CRect rc(0, 0, rcWnd.Width(), rcWnd.Height()); // window coordinates
    bool bLeft, bTop, bRight, bBottom;
    GetResizableEdges(bLeft, bTop, bRight, bBottom);
    int cxSep = GetSeparatorWidth(), cySep = GetSeparatorHeight();
    // The minimum sizes start from the separators and grow by the gripper further down, so
    // GetMinWidth and GetMinHeight depend on this method having run.
    m_nMinHorzBase = cxSep;
    m_nMinVertBase = cySep;
    bool bOnTop = true, bText = true;
    bool bGripper = IsBarWithGripper(&bOnTop, &bText);
    CRect rcGrip(0, 0, 0, 0), rcRowResize(0, 0, 0, 0), rcTrailing(0, 0, 0, 0), rcLeading(0, 0, 0, 0);

    if (IsFixedMode())
        g_PaintManagerHolder->CalcFixedBarNcRect(this, rc);
    else
    {
        UINT nID = GetDockBarCtrlId();
        bool bHorzSide = nID == AFX_IDW_DOCKBAR_TOP || nID == AFX_IDW_DOCKBAR_BOTTOM;
        // The trailing strip separates this bar from the next in its row, and the row strip after
        // it lies towards the frame's centre. A 200x100 bar docked at the top with separators of 4
        // and both edges on gets a trailing strip (196,0)-(200,100), a row strip (0,96)-(196,100)
        // and a remainder of (0,0)-(196,96).
        if (bHorzSide && bRight)
            rcTrailing.SetRect(rc.right - cxSep, rc.top, rc.right, rc.bottom), rc.right -= cxSep;
        if (!bHorzSide && bBottom)
            rcTrailing.SetRect(rc.left, rc.bottom - cySep, rc.right, rc.bottom), rc.bottom -= cySep;
        if (nID == AFX_IDW_DOCKBAR_TOP && bBottom)
            rcRowResize.SetRect(rc.left, rc.bottom - cySep, rc.right, rc.bottom), rc.bottom -= cySep;
        if (nID == AFX_IDW_DOCKBAR_BOTTOM && bTop)
            rcRowResize.SetRect(rc.left, rc.top, rc.right, rc.top + cySep), rc.top += cySep;
        if (nID == AFX_IDW_DOCKBAR_LEFT && bRight)
            rcRowResize.SetRect(rc.right - cxSep, rc.top, rc.right, rc.bottom), rc.right -= cxSep;
        if (nID == AFX_IDW_DOCKBAR_RIGHT && bLeft)
            rcRowResize.SetRect(rc.left, rc.top, rc.left + cxSep, rc.bottom), rc.left += cxSep;
        // This strip lets the row's space be shared across a fixed bar that has no splitter of its
        // own.
        if (HasLeadingSplitter())
        {
            if (bHorzSide)
                rcLeading.SetRect(rc.left, rc.top, rc.left + cxSep, rc.bottom), rc.left += cxSep;
            else
                rcLeading.SetRect(rc.left, rc.top, rc.right, rc.top + cySep), rc.top += cySep;
        }
    }
    if (bGripper)
    {
        // The gripper is taken from what the splitter strips have left, so it does not cover them.
        if (bOnTop)
        {
            rcGrip.SetRect(rc.left, rc.top, rc.right, rc.top + GetGripperSize());
            m_nMinVertBase += GetGripperSize();
        }
        else
        {
            rcGrip.SetRect(rc.left, rc.top, rc.left + GetGripperSize(), rc.bottom);
            m_nMinHorzBase += GetGripperSize();
        }
        if (IsFixedMode())
            rcGrip.DeflateRect(bOnTop ? 1 : 0, bOnTop ? 0 : 1);
        // The grip rectangle is stored before the caption buttons are created and placed, so that
        // it is up to date at that point.
        SetGripRect(rcGrip);
        CreateNcButtons();
        RepositionNcButtons();
        // The client area starts one pixel past the gripper: a grip from 0 to 19 gives a top of
        // 20. The limit keeps the top from passing the bottom in a very low bar.
        if (bOnTop)
            rc.top = std::min(rc.bottom, (LONG)(rcGrip.bottom + 1));
        else
            rc.left = std::min(rc.right, (LONG)(rc.left + GetGripperIndent() + 1));
    }
    // All four rectangles are stored even when empty, so strips from an earlier layout do not
    // linger once their edge is gone.
    SetGripRect(rcGrip);
    SetRowResizeRect(rcRowResize);
    SetRowRecalcTrailingRect(rcTrailing);
    SetRowRecalcLeadingRect(rcLeading);
    // The strips can be larger than a tiny bar. A width of 3 less a separator of 4 leaves right at
    // -1, which is raised to left so that the client area is empty rather than inverted.
    rc.right = std::max(rc.left, rc.right);
    rc.bottom = std::max(rc.top, rc.bottom);
    // Moves the result back to the coordinates in which Windows passed the window rectangle.
    rc.OffsetRect(rcWnd.TopLeft());
    lpncsp->rgrc[0] = rc;
}

// ---------------------------------------------------------------------------
// Custom non-client query and utilities

bool CExtControlBar::CUSTOM_NC_AREA_QUERY_DATA::Notify()
{
    // The flag is cleared first because the receiver sets it through the record; without an answer
    // the result stays false.
    m_bQueryHandled = false;
    if (m_pBar == NULL || !m_pBar->IsGlobalFlagA() || g_nMsgCustomNcAreaQuery == 0)
        return false;
    // The dock site is preferred, then the window's owner, then its parent.
    HWND hReceiver = m_pBar->m_pDockSite != NULL ? m_pBar->m_pDockSite->GetSafeHwnd() : NULL;
    if (hReceiver == NULL)
        hReceiver = ::GetWindow(m_pBar->m_hWnd, GW_OWNER);
    if (hReceiver == NULL)
        hReceiver = ::GetParent(m_pBar->m_hWnd);
    // The record lives on this thread's stack: only this thread may read it.
    if (hReceiver != NULL && ::GetWindowThreadProcessId(hReceiver, NULL) == ::GetCurrentThreadId())
        ::SendMessage(hReceiver, g_nMsgCustomNcAreaQuery, (WPARAM)this, 0);
    return m_bQueryHandled;
}

// True means the receiver has handled the query and the defaults below are skipped. Otherwise the
// paint manager's sizes are stored on the bar.
bool CExtControlBar::QueryCustomNcArea(CDC* pDC)
{
    CUSTOM_NC_AREA_QUERY_DATA data(this, pDC);
    if (data.Notify())
        return true;
    int cx = g_PaintManagerHolder->GetBarSeparatorWidth(this);
    int cy = g_PaintManagerHolder->GetBarSeparatorHeight(this);
    // A negative answer from the paint manager stands for no value of its own; the system frame
    // size is then used, limited to 4. A frame size of 8 gives 4, one of 3 stays 3.
    SetSeparatorWidth(cx >= 0 ? cx : std::min(4, ::GetSystemMetrics(SM_CXFRAME)));
    SetSeparatorHeight(cy >= 0 ? cy : std::min(4, ::GetSystemMetrics(SM_CYFRAME)));
    // Gripper sizes are refreshed only for resizable bars with the gripper style; other bars keep
    // the values they have.
    if ((m_dwStyle & CBRS_GRIPPER) && !IsFixedMode())
    {
        int nIndent = g_PaintManagerHolder->GetBarGripperWidth(this);
        int nSize = g_PaintManagerHolder->GetBarGripperHeight(this);
        SetGripperIndent(nIndent >= 0 ? nIndent : ::GetSystemMetrics(SM_CYSMCAPTION) + 1);
        SetGripperSize(nSize >= 0 ? nSize : ::GetSystemMetrics(SM_CYSMCAPTION) + 1);
    }
    return false;
}

// Makes room for a hidden docked bar by shortening the visible resizable bars of its row, so it
// does nothing for a bar that is already visible or floating.
void CExtControlBar::ReserveRowSpace()
{
    if (IsVisible() || IsFloating() || m_pDockBar == NULL)
        return;
    ExtLibraryBarArray_t row;
    GetRowBars(row);
    std::vector<CExtControlBar*> kept;
    for (INT_PTR i = 0; i < row.GetSize(); i++)
        if (row[i] != this && row[i]->IsVisible() && IsResizableExtBar(row[i]))
            kept.push_back((CExtControlBar*)row[i]);
    UINT nID = (UINT)m_pDockBar->GetDlgCtrlID();
    bool bHorz = nID == AFX_IDW_DOCKBAR_TOP || nID == AFX_IDW_DOCKBAR_BOTTOM;
    // A reference, so a length of zero is replaced in the bar itself by its minimum and not just
    // in this calculation.
    int& nLength = bHorz ? m_nDockedHorzLength : m_nDockedVertLength;
    if (nLength == 0)
        nLength = bHorz ? GetMinWidth() : GetMinHeight();
    int nNeed = nLength;
    int nFirstThickness =
        kept.empty() ? 0 : (bHorz ? kept[0]->m_nDockedHorzThickness : kept[0]->m_nDockedVertThickness);
    std::vector<CExtControlBar*> walk = kept;
    // One pixel is taken from each neighbour in turn, and a neighbour at its minimum leaves the
    // walk. With 5 needed and spare lengths of 1 and 10, the first gives 1 and the second 4. If
    // all reach their minimum the loop ends with the rest uncovered.
    for (size_t i = 0; nNeed > 0 && !walk.empty();)
    {
        CExtControlBar* p = walk[i];
        int& n = bHorz ? p->m_nDockedHorzLength : p->m_nDockedVertLength;
        if (n > (bHorz ? p->GetMinWidth() : p->GetMinHeight()))
        {
            n--;
            nNeed--;
            i++;
        }
        else
            walk.erase(walk.begin() + (long)i);
        // Needed after a step as well as after an erase, since both can leave the index at the end
        // of the list.
        if (i >= walk.size())
            i = 0;
    }
    // Bars in one row share a thickness, so the bar takes that of the first neighbour unless it is
    // zero.
    if (nFirstThickness > 0)
        (bHorz ? m_nDockedHorzThickness : m_nDockedVertThickness) = nFirstThickness;
}

bool CExtControlBar::PreTranslateDialogBars(CWnd* pDialog, MSG* pMsg)
{
    if (pDialog == NULL || pDialog->m_hWnd == NULL || !::IsWindow(pDialog->m_hWnd))
        return false;
    HWND hDialog = pDialog->m_hWnd;
    if (!HasChildBar(hDialog))
        return false;
    for (HWND hChild = ::GetWindow(hDialog, GW_CHILD); hChild != NULL && ::IsWindow(hDialog);)
    {
        // The next sibling is read before the bar sees the message, because handling it may
        // destroy the child. The loop condition checks the dialog for the same reason.
        HWND hNext = ::GetWindow(hChild, GW_HWNDNEXT);
        CExtControlBar* pBar = AsExtBar(CWnd::FromHandlePermanent(hChild));
        if (pBar != NULL && pBar->PreTranslateMessage(pMsg))
            return true;
        hChild = hNext;
    }
    return false;
}

// Returns the first bar in the frame's list with this value. NULL is refused, because it would
// match a bar whose own pointer is NULL.
CExtControlBar* CExtControlBar::FindBarByOpaquePointer(CFrameWnd* pFrame, void* pValue)
{
    if (pFrame == NULL || pFrame->m_hWnd == NULL || pValue == NULL)
        return NULL;
    for (POSITION pos = pFrame->m_listControlBars.GetHeadPosition(); pos != NULL;)
    {
        CControlBar* pBar = (CControlBar*)pFrame->m_listControlBars.GetNext(pos);
        if (pBar == NULL || pBar->IsDockBar())
            continue;
        CExtControlBar* pExt = AsExtBar(pBar);
        if (pExt != NULL && pExt->GetOpaquePointer() == pValue)
            return pExt;
    }
    return NULL;
}

LRESULT CExtControlBar::OnHelpHitTest(WPARAM wParam, LPARAM lParam)
{
    // A drag or button press in progress is cancelled first, so that the bar does not keep the
    // mouse captured while help is looked up.
    if (::GetCapture() == m_hWnd)
        SendMessage(WM_CANCELMODE);
    // The casts to short keep the sign of negative coordinates.
    int r = GetHelpHitTestResult((short)LOWORD(lParam), (short)HIWORD(lParam));
    if (r == -3)
        return 0;
    if (r == -2)
        return -1;
    if (r == -1)
        return CControlBar::OnHelpHitTest(wParam, lParam);
    // Other results are shifted into the range MFC uses for command help IDs: 5 becomes 0x10005.
    // The three negative codes above are answered separately.
    return r + 0x10000;
}

void CExtControlBar::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    // A double-click on a bar that is not docked goes to the base class; a docked one toggles its
    // docking if changes are allowed.
    if (!IsDocked())
    {
        CControlBar::OnLButtonDblClk(nFlags, point);
        return;
    }
    if (IsDockingChangeAllowed())
        ToggleDocking();
}
