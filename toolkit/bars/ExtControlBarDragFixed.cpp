// Live placement of a dragged fixed bar (tool bar, menu bar): every tracked
// point docks it into the nearest outer dock bar of the frame (sliding it
// along its row, into a new or the adjacent row, or exchanging rows) or
// floats it with its gripper under the cursor. Also the row helpers this
// uses. All points are screen coordinates.
#include "ExtControlBar.h"

#include "BarsInternal.h"
#include "ExtDockBar.h"
#include "ExtMiniDockFrameWnd.h"
#include "PaintManager.h"

#include <algorithm>

using namespace ExtBars;

namespace
{

// Each docking zone reaches this many pixels beyond its dock bar into the frame.
const int kZoneInset = 12;
// Comes to 18 pixels, the extra margin around a zone within which the cursor still counts as near.
const int kNearDistance = MulDiv(12, 3, 2);

// These four helpers let one piece of code serve both directions: along is x for a horizontal dock
// bar and y for a vertical one, across is the other axis.
inline int Along(const POINT& pt, bool bHorz)
{
    return bHorz ? pt.x : pt.y;
}
inline int Across(const POINT& pt, bool bHorz)
{
    return bHorz ? pt.y : pt.x;
}
inline int Len(const RECT& rc, bool bHorz)
{
    return bHorz ? rc.right - rc.left : rc.bottom - rc.top;
}
inline int Thick(const RECT& rc, bool bHorz)
{
    return bHorz ? rc.bottom - rc.top : rc.right - rc.left;
}

// The union of the bars' window rectangles (screen).
CRect UnionOf(const ExtLibraryBarArray_t& bars)
{
    CRect rcAll(0, 0, 0, 0);
    for (INT_PTR i = 0; i < bars.GetSize(); i++)
    {
        CRect rc;
        bars[i]->GetWindowRect(&rc);
        rcAll = rcAll.IsRectEmpty() ? rc : (rcAll | rc);
    }
    return rcAll;
}

int ClientLength(CExtDockBar* pDockBar, bool bHorz)
{
    CRect rc;
    pDockBar->GetClientRect(&rc);
    return Len(rc, bHorz);
}

// A row is full when its bars reach the dock bar's far client edge.
bool IsRowFull(CExtDockBar* pDockBar, const ExtLibraryBarArray_t& bars, bool bHorz)
{
    if (bars.GetSize() == 0)
        return false;
    CRect rc = UnionOf(bars);
    // The union is in screen coordinates and has to be converted before it is compared with the
    // client length.
    pDockBar->ScreenToClient(&rc);
    return (bHorz ? rc.right : rc.bottom) >= ClientLength(pDockBar, bHorz);
}

int MinLength(CControlBar* pBar, bool bHorz)
{
    CExtControlBar* p = AsExtBar(pBar);
    // Only fixed bars that do not take a full row can shrink; any other bar counts with its
    // present length.
    if (p != NULL && p->IsFixedMode() && !p->IsFullRowMode())
    {
        CSize s = p->GetMinDockedSize(bHorz);
        return bHorz ? s.cx : s.cy;
    }
    CRect rc;
    pBar->GetWindowRect(&rc);
    return Len(rc, bHorz);
}

// The zone of one side of the frame where a dragged tool bar docks.
struct SideZone
{
    // NULL when the frame has no such dock bar; the zone is then never near.
    CExtDockBar* pDockBar = NULL;
    CRect rc;
    bool bVisible = false, bNear = false;
};

void BuildZones(CFrameWnd* pFrame, const CRect& rcFrame, CPoint pt, SideZone zones[4])
{
    for (int i = 0; i < 4; i++)
    {
        // The order is top, bottom, left, right. A hidden dock bar starts as a line without
        // thickness on its frame edge, so a bar can still be dropped there.
        SideZone& z = zones[i];
        z.pDockBar = DYNAMIC_DOWNCAST(CExtDockBar, pFrame->GetControlBar(g_arrSideIds[i]));
        z.bVisible = z.pDockBar != NULL && z.pDockBar->IsWindowVisible();
        CRect rc = rcFrame;
        if (z.bVisible)
            z.pDockBar->GetWindowRect(&rc);
        else if (i == 0)
            rc.bottom = rc.top;
        else if (i == 1)
            rc.top = rc.bottom;
        else if (i == 2)
            rc.right = rc.left;
        else
            rc.left = rc.right;
        z.rc = rc;
    }
    // With the frame's top at 100 and a hidden top dock bar, the zone runs from 100 to 112, and
    // with the near margin from 82 to 130.
    zones[0].rc = CRect(rcFrame.left, rcFrame.top, rcFrame.right, zones[0].rc.bottom + kZoneInset);
    zones[1].rc = CRect(rcFrame.left, zones[1].rc.top - kZoneInset, rcFrame.right, rcFrame.bottom);
    // Takes the inset off again, so the left and right zones lie exactly between the top and
    // bottom dock bars.
    int nTop = zones[0].rc.bottom - kZoneInset, nBottom = zones[1].rc.top + kZoneInset;
    zones[2].rc = CRect(rcFrame.left, nTop, zones[2].rc.right + kZoneInset, nBottom);
    zones[3].rc = CRect(zones[3].rc.left - kZoneInset, nTop, rcFrame.right, nBottom);
    for (int i = 0; i < 4; i++)
    {
        CRect rcNear = zones[i].rc;
        rcNear.InflateRect(kNearDistance, kNearDistance);
        zones[i].bNear = zones[i].pDockBar != NULL && rcNear.PtInRect(pt);
    }
}

} // namespace

void CExtControlBar::InternalDraggingState_t::CalcStateFixed(CPoint pt, bool bNoDock)
{
    // The bar is moved right here, so the state keeps an empty rectangle and no target: there is
    // no outline to draw for it.
    m_rcTrack.SetRectEmpty();
    m_nKind = 0;
    m_pTarget = NULL;
    CExtControlBar* pBar = m_pBar;
    CFrameWnd* pFrame = pBar->m_pDockSite;
    if (pFrame != NULL && !bNoDock && (::GetKeyState(VK_CONTROL) & 0x8000) == 0)
    {
        CRect rcFrame;
        pFrame->GetWindowRect(&rcFrame);
        rcFrame.InflateRect(2 * ::GetSystemMetrics(SM_CXBORDER), 2 * ::GetSystemMetrics(SM_CYBORDER));
        if (rcFrame.PtInRect(pt))
        {
            SideZone zones[4];
            BuildZones(pFrame, rcFrame, pt, zones);
            HWND hBar = pBar->m_hWnd;
            // The bar's present dock bar is tried first. Near a corner two zones overlap, and the
            // bar would otherwise jump to the other side.
            for (int i = 0; i < 4; i++)
                if (zones[i].bNear && zones[i].pDockBar == pBar->m_pDockBar && TryDockFixed(pt, zones[i].pDockBar))
                    return;
            // Visible dock bars come before hidden ones. Docking runs layouts that may destroy the
            // bar, hence the test before each pass.
            for (int nPass = 0; nPass < 2 && IsLive(hBar, pBar); nPass++)
                for (int i = 0; i < 4; i++)
                    if (zones[i].bNear && zones[i].bVisible == (nPass == 0) && zones[i].pDockBar != pBar->m_pDockBar &&
                        TryDockFixed(pt, zones[i].pDockBar))
                        return;
        }
    }
    FloatFixedAt(pt);
}

void CExtControlBar::InternalDraggingState_t::FloatFixedAt(CPoint pt)
{
    CExtControlBar* pBar = m_pBar;
    HWND hBar = pBar->m_hWnd;
    CRect rcGrip = pBar->GetGripRect();
    int d = std::min(rcGrip.Width(), rcGrip.Height());
    if (pBar->IsFloating())
    {
        CFrameWnd* pMini = pBar->GetParentFrame();
        if (pMini == NULL)
            return;
        // Puts the frame's corner up and left of the cursor by the gripper size and the grab
        // offset. With d = 8, offset (8, 4) and the cursor at (300, 200) the corner is at (284,
        // 192).
        CPoint ptTo(pt.x - d - pBar->m_ptDragOffsetFloating.x, pt.y - d / 2 - pBar->m_ptDragOffsetFloating.y);
        pMini->SetWindowPos(NULL, ptTo.x, ptTo.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        if (!pBar->IsCustomizeMode())
            pMini->BringWindowToTop();
        pMini->DelayRecalcLayout();
    }
    else
    {
        pBar->m_ptFloatPos = CPoint(pt.x - d, pt.y - d / 2);
        ::SetCapture(hBar);
        // Floating moves the bar into another frame window, which may drop the capture or end in
        // its destruction; both are checked afterwards.
        pBar->FloatControlBarAtLastPos(CBRS_ALIGN_TOP);
        if (!IsLive(hBar, pBar))
            return;
        // MFC keeps its own last floating position and would otherwise float the bar at an older
        // place the next time.
        if (pBar->m_pDockContext != NULL)
            pBar->m_pDockContext->m_ptMRUFloatPos = pBar->m_ptFloatPos;
    }
    if (IsLive(hBar, pBar) && ::GetCapture() != hBar)
        ::SetCapture(hBar);
}

bool CExtControlBar::InternalDraggingState_t::TryDockFixed(CPoint pt, CExtDockBar* pDockBar)
{
    CExtControlBar* pBar = m_pBar;
    // False is returned only here, when the side is missing or not allowed by both styles;
    // CalcStateFixed then tries the next one. Every other path counts as docked.
    if (pDockBar == NULL || (pDockBar->m_dwStyle & pBar->m_dwDockStyle & CBRS_ALIGN_ANY) == 0)
        return false;
    CFrameWnd* pFrame = pBar->m_pDockSite;
    bool bHorz = pDockBar->IsHorizontal();
    CPoint ptOffset = bHorz ? pBar->m_ptDragOffsetHorz : pBar->m_ptDragOffsetVert;
    // Coming from another dock bar or from floating, the bar is docked so that the grabbed point
    // lies under the cursor. Finer placement within rows begins with the next tracked point.
    if (pBar->m_pDockBar != pDockBar)
    {
        CSize size = pBar->CalcFixedLayout(FALSE, bHorz);
        CRect rc(CPoint(pt.x - ptOffset.x, pt.y - ptOffset.y), size);
        pBar->ResetOuterRowData();
        pDockBar->DockControlBar(pBar, &rc, true);
        if (pBar->IsCustomizeMode() && !pBar->IsSingleVisibleInRow(false, false))
            pBar->PlaceInOwnRow();
        pBar->RaiseRowPriorityInOuterBar();
        pFrame->RecalcLayout();
        return true;
    }
    ExtLibraryBarArray_t row;
    GetRowControlBars(pDockBar, pDockBar->FindBar(pBar), row);
    CRect rcRow = UnionOf(row);
    rcRow.InflateRect(bHorz ? 0 : 1, bHorz ? 1 : 0);
    UINT nID = (UINT)pDockBar->GetDlgCtrlID();
    bool bNearFirst = nID == AFX_IDW_DOCKBAR_TOP || nID == AFX_IDW_DOCKBAR_LEFT;
    int nFirst = bHorz ? rcRow.top : rcRow.left, nSecond = bHorz ? rcRow.bottom : rcRow.right;
    int c = Across(pt, bHorz);
    // Inside the row's band the bar only slides. A row from 50 to 76 grows to 49 to 77; in a top
    // dock bar the cursor positions 52 to 76 slide, in a bottom one 50 to 74.
    if (c > nFirst + (bNearFirst ? 2 : 0) && c < nSecond - (bNearFirst ? 0 : 2))
        return SlideFixedInRow(pt, pDockBar);
    bool bAfter = c > nFirst;
    if (row.GetSize() > 1)
    {
        // Out of a shared row: a new row before or after it.
        pBar->ResetOuterRowData();
        pDockBar->DockControlBarInNewRow(pBar, pBar, !bAfter);
        pBar->RaiseRowPriorityInOuterBar();
        RelayoutDockBarAfterMove(pFrame, pDockBar);
        return true;
    }
    ExtLibraryBarArray_t adjacent;
    // The bar is alone in its row and there is no further row on that side, so only sliding is
    // left.
    if (!pBar->GetAdjacentRowBars(bAfter, adjacent))
        return SlideFixedInRow(pt, pDockBar);
    bool bOwnFull = IsRowFull(pDockBar, row, bHorz);
    bool bAdjacentFull = IsRowFull(pDockBar, adjacent, bHorz);
    if (bAdjacentFull && !bOwnFull)
    {
        // A full row may still take the bar once its bars shrink to their minimum.
        int nSum = MinLength(pBar, bHorz);
        for (INT_PTR i = 0; i < adjacent.GetSize(); i++)
            nSum += MinLength(adjacent[i], bHorz);
        // In a dock bar 800 long, minimum lengths adding up to 750 leave room for the bar; a sum
        // of 800 or more keeps the row full.
        bAdjacentFull = nSum >= ClientLength(pDockBar, bHorz);
    }
    CRect rcAdjacent = UnionOf(adjacent);
    int nShift = Thick(UnionOf(row), bHorz) - Thick(rcAdjacent, bHorz);
    rcAdjacent.OffsetRect(bHorz ? 0 : (bAfter ? nShift : -nShift), bHorz ? (bAfter ? nShift : -nShift) : 0);
    auto exchangeOrSlide = [&]()
    {
        if (rcAdjacent.PtInRect(pt))
            return SlideFixedInRow(pt, pDockBar);
        // One bar is enough to name the other row; MoveRowToBar looks up the rest.
        MoveRowToBar(pBar, adjacent[0]);
        RelayoutDockBarAfterMove(pFrame, pDockBar);
        return true;
    };
    // A bar filling its own row, or one facing a full row, cannot share it, and in customize mode
    // rows are not merged.
    if (pBar->IsCustomizeMode() || bOwnFull || bAdjacentFull)
        return exchangeOrSlide();
    CRect rcBar;
    pBar->GetWindowRect(&rcBar);
    // The distance the bar has to travel from where it is now: cursor at 400, grab offset 8 and
    // bar at 350 give 42.
    int nOffset = Along(pt, bHorz) - Along(ptOffset, bHorz) - (bHorz ? rcBar.left : rcBar.top);
    if (!pDockBar->MoveBarToRow(pBar, adjacent, nOffset))
        return exchangeOrSlide();
    pBar->RaiseRowPriorityInOuterBar();
    RelayoutDockBarAfterMove(pFrame, pDockBar);
    return true;
}

bool CExtControlBar::InternalDraggingState_t::SlideFixedInRow(CPoint pt, CExtDockBar* pDockBar)
{
    CExtControlBar* pBar = m_pBar;
    bool bHorz = pDockBar->IsHorizontal();
    CPoint ptOffset = bHorz ? pBar->m_ptDragOffsetHorz : pBar->m_ptDragOffsetVert;
    CPoint ptClient = pt;
    pDockBar->ScreenToClient(&ptClient);
    // Both the bar's rectangle and the cursor are taken in the dock bar's client coordinates, so
    // their difference is a plain offset.
    CRect rcBar = WindowRectIn(pBar, pDockBar);
    int nOffset = Along(ptClient, bHorz) - Along(ptOffset, bHorz) - (bHorz ? rcBar.left : rcBar.top);
    BOOL bOldQuery = pDockBar->m_bLayoutQuery;
    CRect rcOldLayout = pDockBar->m_rectLayout;
    CRect rcWnd;
    pDockBar->GetWindowRect(&rcWnd);
    // Sliding has to move real windows, not just measure, so query mode is switched off and the
    // layout area set to the whole dock bar. Both values belong to the frame's layout and are
    // restored below.
    pDockBar->m_bLayoutQuery = FALSE;
    pDockBar->m_rectLayout = CRect(CPoint(0, 0), rcWnd.Size());
    if (OuterRowData* pRec = pBar->GetOuterRowData())
    {
        if (pRec->m_bFresh || (bHorz && pRec->m_nPreferredWidth >= ClientLength(pDockBar, true)))
            pBar->ResetOuterRowData();
        if (pRec->m_nOrder == 0)
            pBar->RaiseRowPriorityInOuterBar();
    }
    pDockBar->SlideBarInRow(pBar, nOffset);
    pDockBar->m_bLayoutQuery = bOldQuery;
    pDockBar->m_rectLayout = rcOldLayout;
    // Paints at once, as the drag loop may have more moves to handle before ordinary painting gets
    // its turn.
    CExtPaintManager::PumpPaintMessagesAll();
    return true;
}

void CExtControlBar::RelayoutDockBarAfterMove(CFrameWnd* pFrame, CExtDockBar* pDockBar)
{
    if (pFrame == NULL || pDockBar == NULL)
        return;
    pDockBar->Invalidate();
    if (!pDockBar->IsWindowVisible())
    {
        // A dock bar that is not visible has to be shown by the frame, which only a full layout
        // can do.
        pFrame->RecalcLayout();
        CExtPaintManager::PumpPaintMessagesAll();
        return;
    }
    bool bHorz = pDockBar->IsHorizontal();
    CRect rcWnd;
    pDockBar->GetWindowRect(&rcWnd);
    BOOL bOldQuery = pDockBar->m_bLayoutQuery;
    CRect rcOldLayout = pDockBar->m_rectLayout;
    pDockBar->m_rectLayout = CRect(CPoint(0, 0), rcWnd.Size());
    // First a measuring pass that moves no windows. If two rows still need 52 pixels, the second
    // pass places only this dock bar's bars; if the thickness changed, the whole frame is laid out
    // again.
    pDockBar->m_bLayoutQuery = TRUE;
    CSize size = pDockBar->CalcFixedLayout(TRUE, bHorz);
    pDockBar->m_bLayoutQuery = FALSE;
    if ((bHorz ? size.cy : size.cx) == Thick(rcWnd, bHorz))
        pDockBar->CalcFixedLayout(TRUE, bHorz); // only the bars of this dock bar move
    else
        pFrame->RecalcLayout();
    // The saved values go back whichever path was taken, since later frame layouts use the same
    // members.
    pDockBar->m_bLayoutQuery = bOldQuery;
    pDockBar->m_rectLayout = rcOldLayout;
    CExtPaintManager::PumpPaintMessagesAll();
}

void CExtControlBar::MoveRowToBar(CControlBar* pBar, CControlBar* pOther)
{
    CExtDockBar* pDockBar = pBar != NULL ? DYNAMIC_DOWNCAST(CExtDockBar, pBar->m_pDockBar) : NULL;
    // Works on the bar array of a single dock bar, so both bars must belong to it.
    if (pDockBar == NULL || pOther == NULL || pOther->m_pDockBar != pDockBar)
        return;
    int nFirst = 0, nLast = 0, nOtherFirst = 0, nOtherLast = 0;
    ExtLibraryBarArray_t tmp;
    GetRowControlBars(pDockBar, pDockBar->FindBar(pBar), tmp, &nFirst, &nLast);
    GetRowControlBars(pDockBar, pDockBar->FindBar(pOther), tmp, &nOtherFirst, &nOtherLast);
    // Index 0 always holds a row end, so a first index of 0 means the bar was not found. Two bars
    // of the same row need no move.
    if (nFirst <= 0 || nOtherFirst <= 0 || nFirst == nOtherFirst)
        return;
    CArray<void*, void*> moved;
    for (int i = nFirst; i <= nLast; i++)
        moved.Add(pDockBar->m_arrBars[i]);
    // The row and its row end leave the array.
    pDockBar->m_arrBars.RemoveAt(nFirst, nLast - nFirst + 1);
    if (nFirst < pDockBar->m_arrBars.GetSize() && pDockBar->m_arrBars[nFirst] == NULL)
        pDockBar->m_arrBars.RemoveAt(nFirst);
    // The removal has shifted the array, so the other row's indexes are looked up again.
    GetRowControlBars(pDockBar, pDockBar->FindBar(pOther), tmp, &nOtherFirst, &nOtherLast);
    // After the other row (a row end closes it first) or before it.
    INT_PTR nAt = nFirst < nOtherFirst ? nOtherLast + 1 : std::max(1, nOtherFirst);
    if (nFirst < nOtherFirst)
        pDockBar->m_arrBars.InsertAt(nAt++, (void*)NULL);
    for (INT_PTR i = 0; i < moved.GetSize(); i++)
        pDockBar->m_arrBars.InsertAt(nAt++, moved[i]);
    // The inserted row needs its own row end. Moving row A B up to C turns [0, C, 0, A, B, 0] into
    // [0, C, 0], then [0, A, B, C, 0], and this row end makes it [0, A, B, 0, C, 0].
    if (nFirst >= nOtherFirst)
        pDockBar->m_arrBars.InsertAt(nAt, (void*)NULL);
    // MFC expects the array to close with a row end.
    if (pDockBar->m_arrBars[pDockBar->m_arrBars.GetSize() - 1] != NULL)
        pDockBar->m_arrBars.Add(NULL);
    pDockBar->CheckArray();
    pBar->Invalidate();
    pOther->Invalidate();
    pDockBar->Invalidate();
}

bool CExtControlBar::GetAdjacentRowBars(bool bAfter, ExtLibraryBarArray_t& arrBars) const
{
    // On false the caller's array is left empty, whatever it held before.
    arrBars.RemoveAll();
    if (m_pDockBar == NULL)
        return false;
    int nFirst = 0, nLast = 0;
    ExtLibraryBarArray_t own;
    GetRowControlBars(m_pDockBar, m_pDockBar->FindBar(const_cast<CExtControlBar*>(this)), own, &nFirst, &nLast);
    if (nFirst <= 0)
        return false;
    // One step past the row lies its row end, two steps the neighbouring row. In [0, A, 0, B, 0]
    // bar B is at 3, and going back starts at 1, which is A.
    INT_PTR nSize = m_pDockBar->m_arrBars.GetSize();
    // Walk over row ends (and rows of placeholders only) to the next row with bars.
    for (int nPos = bAfter ? nLast + 2 : nFirst - 2; nPos > 0 && nPos < nSize; nPos += bAfter ? 1 : -1)
    {
        if (m_pDockBar->m_arrBars[nPos] == NULL)
            continue;
        GetRowControlBars(m_pDockBar, nPos, arrBars);
        if (arrBars.GetSize() > 0)
            return true;
    }
    return false;
}

void CExtControlBar::PlaceInOwnRow()
{
    CExtDockBar* pDockBar = DYNAMIC_DOWNCAST(CExtDockBar, m_pDockBar);
    // A bar already alone among the visible ones stays put, so calling this again changes nothing.
    if (pDockBar == NULL || IsSingleVisibleInRow(false, false))
        return;
    pDockBar->DockControlBarInNewRow(this, this, false);
}
