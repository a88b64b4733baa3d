// Dragging the splitters of resizable bars docked in rows: the row splitter
// changes the thickness of the whole row, the in-row splitters move length
// between a bar and its neighbour. Each runs a modal mouse loop on the bar
// that owns the splitter and, in the base, drags an outline and changes the
// bars on release.
#include "ExtControlBar.h"

#include "BarsInternal.h"
#include "ExtDockBar.h"
#include "PaintManager.h"
#include "PopupMenuWnd.h"
#include "PopupSeams.h"

#include <algorithm>

using namespace ExtBars;

// Screen rectangle that holds the cursor during a row resize. It is shared by all bars, so
// BeginRowResize resets it for each drag; the initial values amount to no limit.
CRect CExtControlBar::g_rcRowResizeLimits(-32767, -32767, 32767, 32767);

namespace
{

const INT_PTR kKindRowResize = 2, kKindRowRecalc = 3;

// Decides which queued messages abort a drag. The two drags differ only in the non-client left
// button: its release aborts a row resize, its press an in-row drag. WM_LBUTTONUP is not listed,
// so a normal release is dispatched to the bar.
bool CancelsSplitterDrag(UINT m, bool bRowResize)
{
    switch (m)
    {
    case WM_ACTIVATEAPP:
    case WM_CANCELMODE:
    case WM_CONTEXTMENU:
    case WM_NCRBUTTONDOWN:
    case WM_NCRBUTTONUP:
    case WM_NCMBUTTONDOWN:
    case WM_NCMBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
        return true;
    case WM_NCLBUTTONUP:
        return bRowResize;
    case WM_NCLBUTTONDOWN:
        return !bRowResize;
    default:
        // Covers key presses, releases and characters alike, so any key aborts the drag, not only
        // Escape.
        return m >= WM_KEYFIRST && m <= WM_KEYLAST;
    }
}

// The resizable toolkit bars of a row, in dock-bar order.
void ResizableOf(const ExtLibraryBarArray_t& row, std::vector<CExtControlBar*>& out)
{
    out.clear();
    for (INT_PTR i = 0; i < row.GetSize(); i++)
        if (IsResizableExtBar(row[i]))
            out.push_back(static_cast<CExtControlBar*>(row[i]));
}

// Returns a reference, so the same helper reads and writes. A bar keeps separate values for
// horizontal and vertical docking, and bHorz must match the current docking or the wrong one
// changes.
int& Thickness(CExtControlBar* p, bool bHorz)
{
    return bHorz ? p->m_nDockedHorzThickness : p->m_nDockedVertThickness;
}

int& Length(CExtControlBar* p, bool bHorz)
{
    return bHorz ? p->m_nDockedHorzLength : p->m_nDockedVertLength;
}

// Length runs along the row, so a horizontal bar is held by its minimum width. Thickness runs
// across it, which is why TrackRowResize takes the minimum height for the same bar.
int MinLength(CExtControlBar* p, bool bHorz)
{
    return bHorz ? p->GetMinWidth() : p->GetMinHeight();
}

} // namespace

bool CExtControlBar::IsRowResizing() const
{
    return (m_nTrackFlags & kTrackRowResize) != 0;
}

bool CExtControlBar::IsRowRecalcing() const
{
    return (m_nTrackFlags & kTrackRowRecalc) != 0;
}

void CExtControlBar::GetResizableRowBars(std::vector<CExtControlBar*>& bars) const
{
    ExtLibraryBarArray_t row;
    GetRowBars(row);
    ResizableOf(row, bars);
}

// Common start of both drags; false when the drag may not begin.
bool CExtControlBar::BeginSplitterDrag(BYTE nBit)
{
    // Other tracking ends before this drag takes the mouse, as two modal trackers would compete
    // for the capture. Ending it can run handlers, so the window is tested only afterwards.
    CancelToolTips();
    CExtPopupToolbarTracking::Get().CancelAllTracking();
    CExtPopupMenuWnd::CancelMenuTracking();
    CExtPopupToolbarTracking::Get().ExitMenuBarTracking();
    if (m_hWnd == NULL || !(nBit == kTrackRowResize ? IsRowResizeAllowed() : IsRowRecalcAllowed()))
        return false;
    // The last two arguments give the phase: true, false at the start, false, false for each step
    // and false, true at the end.
    BroadcastDragEvent(this, nBit == kTrackRowResize ? kKindRowResize : kKindRowRecalc, true, false);
    // This bit is the drag's state: the loop runs while it is set, and the Track and End methods
    // return at once without it.
    m_nTrackFlags |= nBit;
    CExtMouseCaptureSink::SetCapture(m_hWnd);
    return true;
}

// The loop shared by both drags; returns when the bit is cleared or the bar died.
void CExtControlBar::RunSplitterLoop(BYTE nBit)
{
    // The handle is saved while the bar exists. In the tests below IsLive must stay the first
    // operand, because m_nTrackFlags may not be read once the bar is destroyed.
    HWND hBar = m_hWnd;
    const bool bRowResize = nBit == kTrackRowResize;
    while (IsLive(hBar, this) && (m_nTrackFlags & nBit))
    {
        MSG msg;
        // The message is only looked at here and stays queued. A message that aborts the drag is
        // therefore still delivered to its window after the loop ends.
        if (!::PeekMessage(&msg, NULL, 0, 0, PM_NOREMOVE))
        {
            // Idle work runs when the queue is empty and may end the drag or destroy the bar. Both
            // are tested again before waiting, or the loop could sleep with nothing left to track.
            RunDragIdle();
            if (IsLive(hBar, this) && (m_nTrackFlags & nBit))
                ::WaitMessage();
            continue;
        }
        if (CancelsSplitterDrag(msg.message, bRowResize))
        {
            bRowResize ? EndRowResize(true) : EndRowRecalc(true);
            break;
        }
        // WM_QUIT goes back to the queue and the drag goes on to the release.
        if (!PumpOne() && IsLive(hBar, this) && (m_nTrackFlags & nBit))
            ::WaitMessage();
    }
    if (!IsLive(hBar, this))
        return; // destroyed meanwhile: nothing of it is touched
    if (m_nTrackFlags & nBit)
        bRowResize ? EndRowResize(true) : EndRowRecalc(true);
    // Sent after a release and after a cancel alike, so a listener that heard the start also hears
    // the end as long as the bar lives.
    BroadcastDragEvent(this, bRowResize ? kKindRowResize : kKindRowRecalc, false, true);
}

// ---------------------------------------------------------------------------
// Row resize

void CExtControlBar::BeginRowResize()
{
    g_rcRowResizeLimits.SetRect(-32767, -32767, 32767, 32767);
    UINT nSide = GetDockBarCtrlId();
    // Only a bar docked at a side of its own site gets narrower limits; one in a floating frame
    // keeps the wide ones.
    if (m_pDockSite != NULL && GetParentFrame() == m_pDockSite && IsFrameSideId(nSide))
    {
        CRect rcFree;
        // reposQuery moves nothing. It only reports the client area left over for the main pane,
        // which is then turned into screen coordinates to match the cursor.
        m_pDockSite->RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST, CWnd::reposQuery, &rcFree);
        m_pDockSite->ClientToScreen(&rcFree);
        CRect rc;
        GetClientRect(&rc);
        ClientToScreen(&rc);
        // The limits run from the bar's outer edge to the far edge of the free area. With a top
        // bar at 100 to 180 and free space down to 700, the cursor is held between 100 and 700.
        if (nSide == AFX_IDW_DOCKBAR_TOP)
            rc.bottom = rcFree.bottom;
        else if (nSide == AFX_IDW_DOCKBAR_LEFT)
            rc.right = rcFree.right;
        else if (nSide == AFX_IDW_DOCKBAR_RIGHT)
            rc.left = rcFree.left;
        else
            rc.top = rcFree.top;
        g_rcRowResizeLimits = rc;
    }
    if (!BeginSplitterDrag(kTrackRowResize))
        return;
    const bool bHorz = IsDockedHorizontally();
    // Starts at the present thickness, so a release without any movement finds nothing to change.
    m_nTrackValue = Thickness(this, bHorz);
    if (!IsLiveDragWithoutMarkers())
    {
        CPoint pt;
        ::GetCursorPos(&pt);
        m_nTrackPos = bHorz ? pt.y : pt.x;
        DrawRowResizeTracker(false);
    }
    RunSplitterLoop(kTrackRowResize);
}

void CExtControlBar::TrackRowResize()
{
    if (!(m_nTrackFlags & kTrackRowResize) || m_pDockSite == NULL)
        return;
    const bool bHorz = IsDockedHorizontally();
    const int nMin = bHorz ? GetMinHeight() : GetMinWidth();
    CRect rcSite, rcWnd;
    m_pDockSite->GetWindowRect(&rcSite);
    // Leaves one minimum thickness of the site uncovered: a site 600 high and a minimum of 40 give
    // a limit of 560.
    const int nLimit = (bHorz ? rcSite.Height() : rcSite.Width()) - nMin;
    if (nLimit <= 0 || nMin <= 0)
        return; // a frame too small for the bar ignores the mouse
    CPoint pt;
    ::GetCursorPos(&pt);
    pt.x = std::max(g_rcRowResizeLimits.left, std::min(pt.x, g_rcRowResizeLimits.right));
    pt.y = std::max(g_rcRowResizeLimits.top, std::min(pt.y, g_rcRowResizeLimits.bottom));
    // Kept before pt becomes relative to the bar, because the outline is placed in screen
    // coordinates.
    const CPoint ptScreen = pt;
    GetWindowRect(&rcWnd);
    pt -= rcWnd.TopLeft();
    const int nCur = Thickness(this, bHorz);
    UINT nSide = GetDockBarCtrlId();
    // Half the splitter is added because the cursor is taken as its middle. Top and left rows grow
    // with the coordinate, bottom and right rows against it. For a bottom row 80 thick with a
    // splitter of 4 and the cursor 30 above the bar, pt.y is -30 and the result is 2 + 80 + 30 =
    // 112.
    int nNew = bHorz ? m_rcRowResize.Height() / 2 + (nSide == AFX_IDW_DOCKBAR_BOTTOM ? nCur - pt.y : pt.y)
                     : m_rcRowResize.Width() / 2 + (nSide == AFX_IDW_DOCKBAR_RIGHT ? nCur - pt.x : pt.x);
    // The site limit is applied last and wins over the minimum: a site of 70 with a minimum of 40
    // gives 30.
    nNew = std::min(std::max(nNew, nMin), nLimit);
    m_nTrackValue = nNew;
    if (IsLiveDragWithoutMarkers())
    {
        if (nNew == nCur)
            return;
        HWND hBar = m_hWnd;
        std::vector<CExtControlBar*> bars;
        GetResizableRowBars(bars);
        // Bars of one row share its thickness, so every resizable one is set before the single
        // layout.
        for (CExtControlBar* p : bars)
            Thickness(p, bHorz) = nNew;
        m_pDockSite->RecalcLayout();
        if (!IsLive(hBar, this))
            return;
        if (CExtDockBar* pDockBar = DYNAMIC_DOWNCAST(CExtDockBar, m_pDockBar))
            pDockBar->RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
        CExtPaintManager::PumpPaintMessagesAll(true, true, true);
        // Pumping paint messages runs window code, so the bar is tested once more before it is
        // named to listeners.
        if (IsLive(hBar, this))
            BroadcastDragEvent(this, kKindRowResize, false, false);
        return;
    }
    // The outline follows the clamped cursor, also back to where it began.
    const int nPos = bHorz ? ptScreen.y : ptScreen.x;
    if (nPos == m_nTrackPos)
        return;
    // The outline is removed while m_nTrackPos still holds the place where it was drawn, and drawn
    // again only after the position has changed. Listeners are told in between, while it is off
    // the screen.
    DrawRowResizeTracker(true);
    m_nTrackPos = nPos;
    BroadcastDragEvent(this, kKindRowResize, false, false);
    DrawRowResizeTracker(false);
}

void CExtControlBar::EndRowResize(bool bCancel)
{
    if (!(m_nTrackFlags & kTrackRowResize))
        return;
    // Cleared before the capture is released, because ReleaseCapture sends WM_CAPTURECHANGED at
    // once. A nested call then finds the bit clear and returns.
    m_nTrackFlags &= ~kTrackRowResize;
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    // A live drag has written its thicknesses step by step and drew no outline, so nothing is left
    // to do.
    if (IsLiveDragWithoutMarkers())
        return;
    DrawRowResizeTracker(true);
    const bool bHorz = IsDockedHorizontally();
    if (!bCancel && m_nTrackValue != Thickness(this, bHorz) && m_pDockSite != NULL)
    {
        std::vector<CExtControlBar*> bars;
        GetResizableRowBars(bars);
        // Old minus new thickness, taken before the loop overwrites the old one. A row going from
        // 80 to 112 gives -32, so an inner row of 100 becomes 68 and the sum stays 180.
        const int nDelta = bars.empty() ? 0 : Thickness(bars[0], bHorz) - m_nTrackValue;
        for (CExtControlBar* p : bars)
            Thickness(p, bHorz) = m_nTrackValue;
        // The inner row gives or takes what this row takes or gives.
        UINT nSide = GetDockBarCtrlId();
        ExtLibraryBarArray_t inner;
        // The inner row is the one towards the middle of the frame: below or right of a top or
        // left row, above or left of a bottom or right one.
        GetAdjacentRowBars(nSide == AFX_IDW_DOCKBAR_TOP || nSide == AFX_IDW_DOCKBAR_LEFT, inner);
        std::vector<CExtControlBar*> innerBars;
        ResizableOf(inner, innerBars);
        for (CExtControlBar* p : innerBars)
            Thickness(p, bHorz) += nDelta;
        HWND hBar = m_hWnd;
        m_pDockSite->RecalcLayout();
        if (!IsLive(hBar, this))
            return;
    }
    if (m_pDockBar != NULL && m_pDockBar->m_hWnd != NULL)
        m_pDockBar->RedrawWindow(
            NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_ERASENOW | RDW_NOFRAME);
}

// ---------------------------------------------------------------------------
// Row recalculation

void CExtControlBar::BeginRowRecalc()
{
    if (!BeginSplitterDrag(kTrackRowRecalc))
        return;
    // In this drag m_nTrackValue is the length handed to the neighbour, not a size as in a row
    // resize. Zero means no change.
    m_nTrackValue = 0;
    if (!IsLiveRowRecalc())
    {
        CPoint pt;
        ::GetCursorPos(&pt);
        m_nTrackPos = IsDockedHorizontally() ? pt.x : pt.y;
        DrawRowRecalcTracker(false);
    }
    RunSplitterLoop(kTrackRowRecalc);
}

// Moves nDelta of length from this bar to its neighbour, holding both at
// their minimum lengths; false without a neighbour.
bool CExtControlBar::ApplyRowRecalc(int nDelta)
{
    const bool bHorz = IsDockedHorizontally();
    // This flag tells which splitter is dragged: set, the neighbour is sought before this bar,
    // otherwise after it.
    const bool bLeading = (m_nNcFlags & 2) != 0;
    std::vector<CExtControlBar*> bars;
    GetResizableRowBars(bars);
    auto it = std::find(bars.begin(), bars.end(), this);
    if (it == bars.end())
        return false;
    CExtControlBar* pNeighbour = NULL;
    if (bLeading)
    {
        // The iterator starts on this bar, so it is stepped back before it is read. Hidden bars
        // are passed over because they take no room in the row.
        for (auto p = it; p != bars.begin() && pNeighbour == NULL;)
            if ((*--p)->IsVisible())
                pNeighbour = *p;
    }
    else
    {
        for (auto p = it + 1; p != bars.end() && pNeighbour == NULL; ++p)
            if ((*p)->IsVisible())
                pNeighbour = *p;
    }
    if (pNeighbour == NULL)
        return false;
    int nOther = Length(pNeighbour, bHorz) + nDelta;
    int nOwn = Length(this, bHorz) - nDelta;
    const int nOtherMin = MinLength(pNeighbour, bHorz);
    // What the neighbour cannot give is taken off this bar's gain. With lengths 100 and 200, a
    // neighbour minimum of 80 and nDelta -50, the first result is 50 and 250; the missing 30 moves
    // back, giving 80 and 220.
    if (nOther < nOtherMin)
    {
        nOwn -= nOtherMin - nOther;
        nOther = nOtherMin;
    }
    Length(pNeighbour, bHorz) = nOther;
    Length(this, bHorz) = std::max(nOwn, MinLength(this, bHorz));
    return true;
}

void CExtControlBar::TrackRowRecalc()
{
    if (!(m_nTrackFlags & kTrackRowRecalc) || m_pDockBar == NULL)
        return;
    const bool bHorz = IsDockedHorizontally();
    const bool bLeading = (m_nNcFlags & 2) != 0;
    CPoint ptScreen;
    ::GetCursorPos(&ptScreen);
    CRect rcWnd;
    GetWindowRect(&rcWnd);
    const CPoint pt = ptScreen - rcWnd.TopLeft();
    const int nCur = Length(this, bHorz);
    const CRect& rcSplitter = bLeading ? m_rcRowRecalcLeading : m_rcRowRecalcTrailing;
    const int nHalf = (bHorz ? rcSplitter.Width() : rcSplitter.Height()) / 2;
    const int c = bHorz ? pt.x : pt.y;
    // Take a bar 200 long with a splitter of 4. The trailing splitter with the cursor at 250 gives
    // 252; the leading one with the cursor at -50 gives 200 + 2 + 50, also 252.
    int nNew = bLeading ? nCur + nHalf - c : c + nHalf;
    nNew = std::max(nNew, MinLength(this, bHorz));
    // Growth is negative here: going from 200 to 252 stores -52, which ApplyRowRecalc adds to the
    // neighbour and subtracts from this bar.
    m_nTrackValue = nCur - nNew;
    HWND hBar = m_hWnd;
    if (IsLiveRowRecalc())
    {
        // Each live step changes the stored lengths, so the next mouse move measures from the new
        // length and passes on only the difference.
        if (m_nTrackValue == 0 || !ApplyRowRecalc(m_nTrackValue) || m_pDockSite == NULL)
            return;
        m_pDockSite->RecalcLayout();
        if (!IsLive(hBar, this))
            return;
        BroadcastDragEvent(this, kKindRowRecalc, false, false);
        if (CExtDockBar* pDockBar = DYNAMIC_DOWNCAST(CExtDockBar, m_pDockBar))
            pDockBar->RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        return;
    }
    // Outline limits along the row: the bars on the far side keep their minimum.
    CRect rcDock;
    m_pDockBar->GetWindowRect(&rcDock);
    ExtLibraryBarArray_t row;
    int nOwn = 0;
    GetRowBars(row, &nOwn);
    // The room a bar needs at least: a resizable bar can shrink to its minimum, any other keeps
    // its present size.
    auto extent = [&](CControlBar* p)
    {
        if (IsResizableExtBar(p))
            return MinLength(static_cast<CExtControlBar*>(p), bHorz);
        CRect rc;
        p->GetWindowRect(&rc);
        return bHorz ? rc.Width() : rc.Height();
    };
    int nLower, nUpper;
    if (bLeading)
    {
        nLower = bHorz ? rcDock.left : rcDock.top;
        for (INT_PTR i = 0; i <= nOwn && i < row.GetSize(); i++)
            if (row[i]->IsVisible())
                nLower += extent(row[i]);
        nUpper = (bHorz ? rcWnd.right : rcWnd.bottom) - MinLength(this, bHorz);
    }
    else
    {
        // The near edge of this bar stays put, so the splitter stops one minimum length after it.
        // With the dock ending at 1000 and later bars needing 80 and 120, the upper limit is 800.
        nLower = (bHorz ? rcWnd.left : rcWnd.top) + MinLength(this, bHorz);
        nUpper = bHorz ? rcDock.right : rcDock.bottom;
        for (INT_PTR i = nOwn + 1; i < row.GetSize(); i++)
            if (row[i]->IsVisible())
                nUpper -= extent(row[i]);
    }
    // The upper limit wins when they cross.
    const int nPos = std::min(std::max((int)(bHorz ? ptScreen.x : ptScreen.y), nLower), nUpper);
    // These limits hold only the outline. m_nTrackValue was set from the cursor and this bar's own
    // minimum, and the neighbour's minimum is applied by ApplyRowRecalc on release.
    if (nPos == m_nTrackPos)
        return;
    DrawRowRecalcTracker(true);
    m_nTrackPos = nPos;
    BroadcastDragEvent(this, kKindRowRecalc, false, false);
    // A listener may have destroyed the bar during the broadcast, so it is tested before drawing.
    if (IsLive(hBar, this))
        DrawRowRecalcTracker(false);
}

void CExtControlBar::EndRowRecalc(bool bCancel)
{
    if (!(m_nTrackFlags & kTrackRowRecalc))
        return;
    m_nTrackFlags &= ~kTrackRowRecalc;
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    if (IsLiveRowRecalc())
        return;
    // The outline goes before the test for a cancel, so it is removed however the drag ends.
    DrawRowRecalcTracker(true);
    if (bCancel || m_nTrackValue == 0 || !ApplyRowRecalc(m_nTrackValue))
        return;
    CFrameWnd* pFrame = GetParentFrame();
    if (pFrame != NULL)
        pFrame->RecalcLayout();
}

// ---------------------------------------------------------------------------
// Which splitters may be dragged

bool CExtControlBar::IsTrailingSplitterAllowed()
{
    // The splitter may be dragged when the bar on at least one side of it is not minimized. If no
    // visible bar follows, the bar before it decides alone.
    std::vector<CExtControlBar*> bars;
    GetResizableRowBars(bars);
    auto it = std::find(bars.begin(), bars.end(), this);
    if (it == bars.end())
        return false;
    CExtControlBar* pNext = NULL;
    for (auto p = it + 1; p != bars.end() && pNext == NULL; ++p)
        if ((*p)->IsVisible())
            pNext = *p;
    CExtControlBar* pOwn = this;
    if (!IsVisible())
    {
        // A hidden bar speaks through the last visible bar before the next one.
        pOwn = NULL;
        for (auto p = it; p != bars.begin() && pOwn == NULL;)
            if ((*--p)->IsVisible())
                pOwn = *p;
    }
    if (pOwn == NULL && pNext == NULL)
        return false;
    return (pOwn != NULL && !pOwn->IsMinimizedOnRow()) || (pNext != NULL && !pNext->IsMinimizedOnRow());
}

bool CExtControlBar::IsLeadingSplitterAllowed()
{
    std::vector<CExtControlBar*> bars;
    GetResizableRowBars(bars);
    auto it = std::find(bars.begin(), bars.end(), this);
    CExtControlBar* pPrev = NULL;
    // The test against end() keeps a bar that is not among the resizable ones from searching the
    // row. Its own minimized state then decides below.
    for (auto p = it; it != bars.end() && p != bars.begin() && pPrev == NULL;)
        if ((*--p)->IsVisible())
            pPrev = *p;
    // A previous bar that is not minimized is enough to allow the drag, whatever the state of this
    // one.
    if (pPrev == NULL || pPrev->IsMinimizedOnRow())
        return !IsMinimizedOnRow();
    return true;
}
