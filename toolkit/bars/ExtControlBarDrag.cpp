// Dragging a bar with the mouse: the two process-wide drop states, the
// threshold wait, the modal drag loop with its timer, keys and cursor, and
// the end of a drag. Fixed bars (tool bars, the menu bar) are placed live
// (ExtControlBarDragFixed.cpp); the drop targets of resizable panels are
// in ExtControlBarDropTarget.cpp, the docking-marker sets in
// ExtControlBarMarkers.cpp; outlines are drawn in ExtControlBarTracking.cpp.
#include "ExtControlBar.h"

#include "BarsInternal.h"
#include "ExtBarNcAreaButton.h"
#include "ExtDockBar.h"
#include "ExtDynTabControlBar.h"
#include "ExtMiniDockFrameWnd.h"
#include "PaintManager.h"
#include "PopupMenuWnd.h"

using namespace ExtBars;

// The state last drawn or applied. TrackDrag compares each new candidate with it to tell whether a
// mouse move changes anything.
CExtExplicitGlobal<CExtControlBar::InternalDraggingState_t> CExtControlBar::g_DragStateApplied;
// The state worked out for the latest cursor point. It becomes the applied one at the end of
// TrackDragStep, and StopDrag drops the bar according to it.
CExtExplicitGlobal<CExtControlBar::InternalDraggingState_t> CExtControlBar::g_DragStateCandidate;
// Set while TrackDrag works, because docking and painting inside it can dispatch messages that
// would enter it again.
bool CExtControlBar::g_bTrackDragActive = false;
bool CExtControlBar::g_bDragIdleProcessing = false;
// Negative means no override; GetDockMarkerType then asks the theme.
int CExtControlBar::g_nDockMarkerTypeOverride = -1;

namespace
{

const UINT_PTR kDragTimer = 4100;

bool IsKeyDown(int nKey)
{
    return (::GetKeyState(nKey) & 0x8000) != 0;
}

bool IsKeyMessage(UINT m)
{
    return m >= WM_KEYFIRST && m <= WM_KEYLAST;
}

bool IsMouseMessage(UINT m)
{
    return (m >= WM_MOUSEFIRST && m <= WM_MOUSELAST) || (m >= WM_NCMOUSEMOVE && m <= WM_NCXBUTTONDBLCLK);
}

// The cursor position of a mouse message in screen coordinates.
CPoint ScreenPointOf(const MSG& msg)
{
    // The casts to short keep the sign, which matters on monitors left of or above the primary
    // one: 0xFFF6 must read as -10, not 65526.
    CPoint pt((short)LOWORD(msg.lParam), (short)HIWORD(msg.lParam));
    if (msg.message == WM_MOUSEMOVE || (msg.message >= WM_LBUTTONDOWN && msg.message <= WM_MOUSELAST))
        ::ClientToScreen(msg.hwnd, &pt);
    return pt;
}

} // namespace

bool CExtControlBar::InternalDraggingState_t::IsEqual(const InternalDraggingState_t& o) const
{
    // The tracked rectangle counts too, so an outline moved by a single pixel is already a
    // different state.
    return m_bEmpty == o.m_bEmpty && m_bSideBySide == o.m_bSideBySide && m_nKind == o.m_nKind &&
           m_nCircleNo == o.m_nCircleNo && m_rcTrack == o.m_rcTrack && m_pBar == o.m_pBar && m_pTarget == o.m_pTarget &&
           m_nTabIndex == o.m_nTabIndex;
}

bool ExtBars::PumpOne()
{
    // False is returned for WM_QUIT alone; an empty queue counts as success, so a caller may go on
    // and wait.
    MSG msg;
    if (!::PeekMessage(&msg, NULL, 0, 0, PM_REMOVE))
        return true;
    // The quit message has been taken out of the queue here, so it is posted again with its exit
    // code for the outer message loop to end on.
    if (msg.message == WM_QUIT)
    {
        ::PostQuitMessage((int)msg.wParam);
        return false;
    }
    CWinThread* pThread = AfxGetThread();
    if (pThread == NULL || !pThread->PreTranslateMessage(&msg))
    {
        ::TranslateMessage(&msg);
        ::DispatchMessage(&msg);
    }
    return true;
}

void ExtBars::RunDragIdle()
{
    // Passes a rising count to OnIdle, as the normal message loop does, until it reports no more
    // work. With g_bDragIdleProcessing off, nothing runs.
    CWinThread* pThread = AfxGetThread();
    for (LONG n = 0; CExtControlBar::g_bDragIdleProcessing && pThread != NULL && pThread->OnIdle(n); n++)
    {
    }
}

CExtControlBar* CExtControlBar::GetDraggedBar()
{
    if (!g_DragStateApplied.IsBuilt() || g_DragStateApplied->m_bEmpty)
        return NULL;
    return g_DragStateApplied->m_pBar;
}

int CExtControlBar::GetDockMarkerType(CExtControlBar*)
{
    // Only a marker type (0 or more) overrides; anything below asks the theme.
    if (g_nDockMarkerTypeOverride >= 0)
        return g_nDockMarkerTypeOverride;
    CExtPaintManager* pm = g_PaintManagerHolder.GetPaintManager();
    return pm != NULL ? pm->GetDockMarkerType() : 0;
}

bool CExtControlBar::IsLiveDragWithoutMarkers()
{
    // Types of 1 and more mean docking markers are in use, so an override of 0 turns them off even
    // where the theme would show them.
    return GetDockMarkerType(this) < 1 && IsShowContentWhenDragging();
}

void CExtControlBar::OnDragBroadcast(CExtControlBar*, INT_PTR nValue, bool bBegin, bool bEnd)
{
    // The mark keeps the value of the first begin. A begin with another value is ignored while it
    // is set, and an end clears it only with the same value; progress calls, with both flags
    // false, leave it alone.
    if (bBegin && !bEnd && m_pDragBroadcastMark == 0)
        m_pDragBroadcastMark = nValue;
    else if (bEnd && !bBegin && m_pDragBroadcastMark == nValue)
        m_pDragBroadcastMark = 0;
}

void CExtControlBar::BroadcastDragEvent(CExtControlBar* pSender, INT_PTR nValue, bool bBegin, bool bEnd)
{
    // A drag sends one begin from StartDrag, a progress call after handled moves and an end from
    // RunDragLoop, each with the value 1. Bars docked to other frames are not told.
    if (pSender == NULL || pSender->m_pDockSite == NULL)
        return;
    CFrameWnd* pSite = pSender->m_pDockSite;
    // By index, re-reading the count: a handler may remove bars.
    for (INT_PTR i = 0; i < g_AllBars->GetSize(); i++)
    {
        CExtControlBar* p = g_AllBars->GetAt(i);
        if (p->m_pDockSite == pSite)
            p->OnDragBroadcast(pSender, nValue, bBegin, bEnd);
    }
}

static CExtDynTabControlBar* TabGroupOf(const CExtControlBar* pBar)
{
    // A group whose tab window does not exist yet is treated as no group, so callers may use
    // m_wndTabs without testing it.
    CExtDynTabControlBar* pGroup = DYNAMIC_DOWNCAST(CExtDynTabControlBar, pBar->GetTabContainer());
    return pGroup != NULL && pGroup->m_wndTabs.GetSafeHwnd() != NULL ? pGroup : NULL;
}

void CExtControlBar::OnDragStarted()
{
    CancelToolTips();
    CExtPopupMenuWnd::CancelMenuTracking();
    // Remembers where the tab stood before previews rearrange the strip; RestoreTabIndex puts it
    // back there after a cancel.
    if (CExtDynTabControlBar* pGroup = TabGroupOf(this))
        pGroup->m_wndTabs.m_nDragIndex = pGroup->m_wndTabs.ItemFindByLParam((LPARAM)this);
    CWnd* pTell = GetOwner() != NULL ? GetOwner() : GetParent();
    if (pTell != NULL)
        pTell->SendMessage(WM_SETMESSAGESTRING, 30057);
}

// Forgets a hover-select armed while the drag passed over the group's
// strip: it must not switch tabs after the drag.
static void ResetTabHover(CObject* pGroupBar)
{
    // A null argument is fine: the cast then gives NULL and nothing happens.
    CExtDynTabControlBar* pGroup = DYNAMIC_DOWNCAST(CExtDynTabControlBar, pGroupBar);
    if (pGroup != NULL && pGroup->m_wndTabs.GetSafeHwnd() != NULL)
        pGroup->m_wndTabs.ScheduleHoverSelect(-1, 0);
}

// A cancelled drag leaves the member's tab where it was when the drag began,
// whatever the previews did to the strip meanwhile.
static void RestoreTabIndex(CExtDynTabControlBar* pGroup, CExtControlBar* pBar)
{
    CExtDynTabWnd& strip = pGroup->m_wndTabs;
    // The remembered index is cleared before the early return, so it cannot be used a second time
    // by a later cancel.
    int nWas = strip.m_nDragIndex;
    strip.m_nDragIndex = -1;
    if (nWas < 0)
        return;
    int nNow = strip.ItemFindByLParam((LPARAM)pBar);
    if (nNow != nWas)
    {
        // Removing before inserting makes the old index valid again. With tabs A B C and B dragged
        // to the end, the strip reads A C B; without B it is A C, and inserting at 1 gives A B C.
        // A negative index means a preview took the tab out, so it is only inserted.
        if (nNow >= 0)
            strip.ItemRemove(nNow, 1, false);
        pGroup->InsertTabItem(strip, pBar, nWas, false, false);
    }
    strip.UpdateTabWnd(true);
    strip.SelectBar(pBar);
}

void CExtControlBar::OnDragFinished(InternalDraggingState_t&, InternalDraggingState_t& candidate, bool bCancel)
{
    CWnd* pTell = GetOwner() != NULL ? GetOwner() : GetParent();
    if (pTell != NULL)
        pTell->SendMessage(WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE);
    // Fixed bars are docked and floated while they move and leave no tab preview behind.
    if (IsFixedMode())
        return;
    CExtDynTabControlBar* pGroup = TabGroupOf(this);
    ResetTabHover(pGroup);
    if (!bCancel)
        return;
    if (pGroup != NULL)
        RestoreTabIndex(pGroup, this);
    // Kinds 28 to 30 aim at a tab group, which may be another one than the bar's own, so its strip
    // has to forget the hover as well.
    if (!candidate.m_bEmpty && candidate.m_nKind >= 28 && candidate.m_nKind <= 30)
        ResetTabHover(candidate.m_pTarget);
}

// ---------------------------------------------------------------------------
// Start, threshold and loop

// The focus after a click that did not become a drag: the bar's first
// child; in a tab group, that of the member whose tab is selected.
static void FocusAfterClick(CExtControlBar* pBar)
{
    CWnd* pOwner = pBar;
    if (CExtDynTabControlBar* pGroup = DYNAMIC_DOWNCAST(CExtDynTabControlBar, pBar))
        pOwner = pGroup->GetSelectedMember();
    CWnd* pChild = pOwner != NULL ? pOwner->GetWindow(GW_CHILD) : NULL;
    CWnd* pTo = pChild != NULL ? pChild : pOwner != NULL ? pOwner : pBar;
    // The window may be the bar itself if the group has no selected member, and the bar can still
    // refuse the focus change.
    if (pBar->IsFocusChangeAllowed(pTo->m_hWnd))
        pTo->SetFocus();
}

bool CExtControlBar::WaitDragThreshold(CPoint pt, int cx, int cy)
{
    // The handle is copied first because dispatched messages may destroy the bar; IsLive needs it
    // before any member may be read again.
    HWND hBar = m_hWnd;
    for (;;)
    {
        MSG msg;
        // Messages are only looked at, not removed. The move that passes the threshold, or the
        // click or key that ends the wait, therefore stays queued for whoever reads the queue
        // next.
        while (::PeekMessage(&msg, NULL, 0, 0, PM_NOREMOVE))
        {
            if (!IsLive(hBar, this))
                return false;
            if (msg.message == WM_LBUTTONUP && msg.hwnd == hBar)
            {
                FocusAfterClick(this);
                return false;
            }
            if (msg.message == WM_MOUSEMOVE && msg.hwnd == hBar)
            {
                CPoint ptNow = ScreenPointOf(msg);
                // The move is swallowed while both distances are below their limits, so one axis
                // is enough to start. From x = 100 with cx = 4, positions 97 to 103 are still a
                // click and 104 starts the drag.
                if (abs(ptNow.x - pt.x) < cx && abs(ptNow.y - pt.y) < cy)
                {
                    ::PeekMessage(&msg, NULL, WM_MOUSEMOVE, WM_MOUSEMOVE, PM_REMOVE);
                    continue;
                }
                return true;
            }
            if (msg.message == WM_ACTIVATEAPP || msg.message == WM_CANCELMODE || msg.message == WM_CONTEXTMENU)
                return false;
            // Pressing or holding Ctrl must not end the wait, since it only asks for a drag
            // without docking. The message is removed, or the loop would find it again forever.
            if (msg.message == WM_KEYDOWN && msg.wParam == VK_CONTROL)
            {
                ::PeekMessage(&msg, msg.hwnd, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE);
                continue;
            }
            if (IsKeyMessage(msg.message) || IsMouseMessage(msg.message))
                return false;
            // Everything else, such as painting and timers, is dispatched normally so the
            // application stays alive during the wait.
            if (!PumpOne())
                return false;
        }
        if (!IsLive(hBar, this))
            return false;
        RunDragIdle();
        ::WaitMessage();
    }
}

void CExtControlBar::StartDrag(CPoint pt, CPoint ptOffset, int cx, int cy)
{
    // Runs the whole drag and returns only when it is over; the bar may be gone by then. The point
    // is in screen coordinates, and zero cx or cy skips the threshold wait.
    if ((m_pDockSite != NULL && LookupFrameLayoutLock(m_pDockSite)) || !IsDragAllowed())
        return;
    CExtCustomizeSite* pSite = GetCustomizeSite();
    if (pSite != NULL && pSite->IsCustomizeMode())
        pSite->SetCustomizePopupState(-2);
    HWND hBar = m_hWnd;
    MSG msg;
    // Keys typed before the drag are thrown away, because both the wait and the drag loop would
    // take them as a wish to stop.
    while (::PeekMessage(&msg, NULL, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE))
    {
    }
    CExtMouseCaptureSink::SetCapture(hBar);
    m_nTrackFlags |= kTrackDragWait;
    UpdateCursor(ScreenToClientPt(pt));
    if (cx > 0 && cy > 0 && !WaitDragThreshold(pt, cx, cy))
    {
        if (IsLive(hBar, this))
        {
            // Another window may have taken the capture during the wait, and it must not lose it
            // here.
            if (::GetCapture() == hBar)
                ::ReleaseCapture();
            m_nTrackFlags &= ~kTrackDragWait;
        }
        return;
    }
    if (!IsLive(hBar, this))
        return;
    UpdateCursor(ScreenToClientPt(pt));
    m_nTrackFlags &= ~kTrackDragWait;
    // Both states must name this bar before the first TrackDrag, since the candidate computes its
    // place from m_pBar.
    g_DragStateApplied->Reset();
    g_DragStateApplied->m_pBar = this;
    g_DragStateCandidate->Reset();
    g_DragStateCandidate->m_pBar = this;
    g_DragStateCandidate->m_bEmpty = false;
    BroadcastDragEvent(this, 1, true, false);
    OnDragStarted();
    // Closing menus and sending messages to the owner can run handlers that destroy the bar.
    if (!IsLive(hBar, this))
        return;
    // From here on StopDrag has something to end; without this flag it removes the markers and
    // returns.
    m_nTrackFlags |= kTrackDragging;
    SetDragOffsets(ptOffset);
    TrackDrag(pt, IsKeyDown(VK_CONTROL));
    if (IsLive(hBar, this) && !IsFixedMode() && !IsFixedDockStyle() && GetDockMarkerType(this) > 0)
    {
        // The bar floats at once; the marker sets are made, still hidden.
        InternalDraggingState_t& candidate = g_DragStateCandidate.Get();
        // Kind 0 is the floating state. A candidate that already found a docking place is left to
        // the loop.
        if (!candidate.m_bEmpty && candidate.m_nKind == 0)
            ApplyDragState(candidate, false);
        CExtPaintManager* pm = g_PaintManagerHolder.GetPaintManager();
        if (IsLive(hBar, this))
        {
            ShowOuterDockMarkers(m_pDockSite, false, pm);
            ShowInnerDockMarkers(m_pDockSite, false, pm);
        }
    }
    else if (IsLive(hBar, this))
        BroadcastDragEvent(this, 1, false, false);
    RunDragLoop();
}

void CExtControlBar::SetDragOffsets(CPoint ptOffset)
{
    CRect rcGrip = GetGripRect();
    // The default grab point comes from the thinner side of the gripper: a gripper of 8 by 22
    // gives (8, 4). Below 3 pixels there is no usable gripper, and half a small caption's height
    // serves for both coordinates.
    int d = std::min(rcGrip.Width(), rcGrip.Height()), d2 = d / 2;
    if (d < 3)
        d = d2 = ::GetSystemMetrics(SM_CYSMCAPTION) / 2;
    m_ptDragOffsetFloating = m_ptDragOffsetHorz = m_ptDragOffsetVert = CPoint(d, d2);
    if (ptOffset == CPoint(0, 0))
        return;
    // The real grab point is known just for the way the bar is placed now; the other two
    // placements keep the default.
    if (IsFloating())
        m_ptDragOffsetFloating = ptOffset;
    else if (IsDockedVertically())
        m_ptDragOffsetVert = ptOffset;
    else
        m_ptDragOffsetHorz = ptOffset;
}

CPoint CExtControlBar::ScreenToClientPt(CPoint pt) const
{
    ::ScreenToClient(m_hWnd, &pt);
    return pt;
}

// Takes one pending message of the drag loop; false when the drag ended.
bool CExtControlBar::DragLoopStep(MSG& msg)
{
    // The message is still in the queue. Each branch has to remove it or have it pumped, otherwise
    // RunDragLoop would get the same one again without end.
    HWND hBar = m_hWnd;
    switch (msg.message)
    {
    case WM_TIMER:
        if (msg.hwnd == hBar && msg.wParam == kDragTimer)
        {
            ::PeekMessage(&msg, hBar, WM_TIMER, WM_TIMER, PM_REMOVE);
            // The timer becomes a move at the real cursor position, so tracking goes on when no
            // mouse message arrives. For a cursor at rest TrackDrag drops the repeated point.
            CPoint pt;
            ::GetCursorPos(&pt);
            ::ScreenToClient(hBar, &pt);
            ::PostMessage(hBar, WM_MOUSEMOVE, 0, MAKELPARAM(pt.x, pt.y));
            return true;
        }
        break;
    case WM_MOUSEMOVE:
    {
        MSG last = msg;
        // Takes all waiting moves and keeps the newest, so a slow docking step does not leave the
        // bar trailing behind the cursor.
        while (::PeekMessage(&msg, NULL, WM_MOUSEMOVE, WM_MOUSEMOVE, PM_REMOVE))
            last = msg;
        CPoint pt((short)LOWORD(last.lParam), (short)HIWORD(last.lParam));
        // A move meant for another window has its coordinates, which are turned into this bar's
        // before tracking.
        if (last.hwnd != hBar)
            ::MapWindowPoints(last.hwnd, hBar, &pt, 1);
        if (OnTrackingMouseMove((UINT)last.wParam, pt.x, pt.y))
        {
            if (IsLive(hBar, this))
                BroadcastDragEvent(this, 1, false, false);
        }
        else
        {
            ::TranslateMessage(&last);
            ::DispatchMessage(&last);
        }
        return true;
    }
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_NCLBUTTONUP:
    case WM_NCRBUTTONDOWN:
    case WM_NCRBUTTONUP:
    case WM_NCMBUTTONDOWN:
    case WM_NCMBUTTONUP:
    case WM_ACTIVATEAPP:
    case WM_CANCELMODE:
    case WM_CONTEXTMENU:
        ::PeekMessage(&msg, msg.hwnd, msg.message, msg.message, PM_REMOVE);
        StopDrag(true);
        return false;
    }
    if (IsKeyMessage(msg.message))
    {
        ::PeekMessage(&msg, msg.hwnd, msg.message, msg.message, PM_REMOVE);
        if ((msg.message == WM_KEYDOWN || msg.message == WM_KEYUP) && msg.wParam == VK_CONTROL)
        {
            // While a tracking step is running a new move would be refused anyway, so none is
            // posted.
            if (!g_bTrackDragActive)
            {
                // Ctrl alone changes the drop: track the same point again.
                CPoint pt;
                ::GetCursorPos(&pt);
                // TrackDrag ignores a point equal to the last one. With the cursor at rest on
                // (500, 300) the remembered point becomes (499, 300), and the posted move gets
                // through.
                if (pt == m_ptLastTracked)
                    m_ptLastTracked.x--;
                ::ScreenToClient(hBar, &pt);
                ::PostMessage(hBar, WM_MOUSEMOVE, 0, MAKELPARAM(pt.x, pt.y));
            }
            return true;
        }
        StopDrag(true);
        return false;
    }
    // Without the capture or the left button, or with a further button down, the drag cannot go
    // on.
    if (::GetCapture() != hBar || !IsKeyDown(VK_LBUTTON) || IsKeyDown(VK_RBUTTON) || IsKeyDown(VK_MBUTTON))
    {
        StopDrag(true);
        return false;
    }
    // The release of the left button has no case of its own: it is dispatched like other messages,
    // and if its handler ends the drag, RunDragLoop sees the cleared flag.
    if (!PumpOne())
    {
        if (IsLive(hBar, this))
            StopDrag(true);
        return false;
    }
    return true;
}

void CExtControlBar::RunDragLoop()
{
    HWND hBar = m_hWnd;
    // A message every 50 ms also wakes WaitMessage, so the loop keeps checking the drag's
    // conditions while the mouse rests.
    SetTimer(kDragTimer, 50, NULL);
    while (IsLive(hBar, this) && (m_nTrackFlags & kTrackDragging))
    {
        MSG msg;
        bool bGoOn = true;
        while (bGoOn && ::PeekMessage(&msg, NULL, 0, 0, PM_NOREMOVE))
        {
            // The order matters: the step may destroy the bar, so IsLive comes before the read of
            // m_nTrackFlags.
            bGoOn = DragLoopStep(msg) && IsLive(hBar, this) && (m_nTrackFlags & kTrackDragging);
        }
        if (!bGoOn || !IsLive(hBar, this))
            break;
        RunDragIdle();
        // Idle work may have ended the drag; waiting then would block until some unrelated message
        // came in.
        if (IsLive(hBar, this) && (m_nTrackFlags & kTrackDragging))
            ::WaitMessage();
    }
    if (!IsLive(hBar, this))
    {
        // Destroyed meanwhile: the destructor emptied the states; nothing of it is touched.
        g_bTrackDragActive = false;
        return;
    }
    if (m_nTrackFlags & kTrackDragging)
        StopDrag(true);
    KillTimer(kDragTimer);
    // Comes after StopDrag, so the bars hear of the end when the drop states are already empty.
    BroadcastDragEvent(this, 1, false, true);
}

void CExtControlBar::TrackDrag(CPoint pt, bool bNoDock)
{
    // Drops re-entrant calls and repeated points, then computes the candidate. An unchanged state
    // only refreshes the markers; a changed one goes through TrackDragStep.
    if (g_bTrackDragActive || pt == m_ptLastTracked)
        return;
    m_ptLastTracked = pt;
    g_bTrackDragActive = true;
    HWND hBar = m_hWnd;
    InternalDraggingState_t& candidate = g_DragStateCandidate.Get();
    InternalDraggingState_t& applied = g_DragStateApplied.Get();
    candidate.CalcState(pt, bNoDock);
    const bool bMarkers = GetDockMarkerType(this) > 0, bResizable = !IsFixedMode() && !IsFixedDockStyle();
    const bool bTabKind = candidate.m_nKind >= 28 && candidate.m_nKind <= 30;
    if (IsLive(hBar, this))
    {
        if (candidate.IsEqual(applied))
        {
            // Ctrl forbids docking, so no marker may stay visible.
            if (bNoDock)
                ShowAllDockMarkers(false);
            else if (bTabKind)
            {
                if (bMarkers)
                    ClearHotDockMarker(false);
                if (candidate.m_nKind != 30)
                    ShowAllDockMarkers(false);
            }
            else if (bMarkers && bResizable)
                ShowMarkersUnderCursor(true);
            CExtPaintManager::PumpPaintMessagesAll();
        }
        else
            TrackDragStep(bNoDock, bMarkers && bResizable);
    }
    MSG msg;
    while (IsLive(hBar, this) && ::PeekMessage(&msg, NULL, WM_TIMER, WM_TIMER, PM_REMOVE))
    {
        // Ticks of the drag timer that came in during a long step are discarded; timers of other
        // windows still get their turn.
        if (msg.hwnd == hBar && msg.wParam == kDragTimer)
            continue;
        ::DispatchMessage(&msg);
    }
    // Docking or floating the bar can cost it the capture, and DragLoopStep would take that as the
    // end of the drag.
    if (IsLive(hBar, this) && (m_nTrackFlags & kTrackDragging) && ::GetCapture() != hBar)
        ::SetCapture(hBar);
    g_bTrackDragActive = false;
}

void CExtControlBar::ShowMarkersUnderCursor(bool bShowAll)
{
    CExtPaintManager* pm = g_PaintManagerHolder.GetPaintManager();
    ShowInnerDockMarkers(m_pDockSite, true, pm);
    if (bShowAll)
        ShowAllDockMarkers(true);
}

void CExtControlBar::TrackDragStep(bool bNoDock, bool bMarkers)
{
    InternalDraggingState_t& candidate = g_DragStateCandidate.Get();
    InternalDraggingState_t& applied = g_DragStateApplied.Get();
    const bool bTabKind = candidate.m_nKind >= 28 && candidate.m_nKind <= 30;
    // A tab preview stays while the cursor moves over the same group's
    // tabs: the tabs it is hit-tested against include the preview.
    const bool bKeepPreview = !candidate.m_bEmpty && bTabKind && (applied.m_nKind == 29 || applied.m_nKind == 30) &&
                              applied.m_pTarget == candidate.m_pTarget;
    // The old area goes before the new one is drawn, so two drop places never show together.
    if (!applied.m_bEmpty && !bKeepPreview)
        applied.DrawTrackedArea(true);
    InvalidateGroupStrips(m_pDockSite);
    if (!candidate.m_bEmpty)
        candidate.DrawTrackedArea(false);
    // Without live contents the step ends with the outline; the bar itself moves when StopDrag
    // applies the candidate.
    if (IsShowContentWhenDragging())
    {
        if (bTabKind)
        {
            if (candidate.m_nKind != 30)
                ShowAllDockMarkers(false);
            if (bMarkers)
            {
                // The tab preview is the feedback.
                ClearHotDockMarker(false);
                // Recorded before the early return, because the next move compares with it and
                // decides by its target whether the preview stays.
                applied.Assign(candidate);
                return;
            }
        }
        else if (bMarkers && candidate.m_nKind != 26)
            ShowMarkersUnderCursor(!bNoDock);
        // While the applied state is empty the first candidate is just recorded; only a later,
        // different one moves the bar.
        if (!applied.m_bEmpty && !applied.IsEqual(candidate))
            ApplyDragState(candidate, false);
    }
    applied.Assign(candidate);
}

void CExtControlBar::InvalidateGroupStrips(CFrameWnd* pDockSite)
{
    if (pDockSite == NULL)
        return;
    ExtControlBarArray_t& all = g_AllBars.Get();
    for (INT_PTR i = 0; i < all.GetSize(); i++)
    {
        CExtDynTabControlBar* pGroup = DYNAMIC_DOWNCAST(CExtDynTabControlBar, all[i]);
        if (pGroup != NULL && pGroup->m_pDockSite == pDockSite && pGroup->m_wndTabs.m_hWnd != NULL &&
            pGroup->m_wndTabs.IsWindowVisible())
            pGroup->m_wndTabs.Invalidate();
    }
}

void CExtControlBar::StopDrag(bool bCancel)
{
    DestroyDockMarkers();
    if (!(m_nTrackFlags & kTrackDragging))
        return;
    // Cleared before anything else is called, so a nested StopDrag returns at the test above.
    m_nTrackFlags &= ~kTrackDragging;
    // Otherwise a new drag starting at the very same pixel would have its first point dropped by
    // TrackDrag.
    m_ptLastTracked = CPoint(-1, -1);
    HWND hBar = m_hWnd;
    bool bMarkers = GetDockMarkerType(this) > 0;
    // With docking markers in use the request to cancel has no effect: the current candidate is
    // applied.
    if (bMarkers)
        bCancel = false;
    InternalDraggingState_t& candidate = g_DragStateCandidate.Get();
    InternalDraggingState_t& applied = g_DragStateApplied.Get();
    if (!candidate.m_bEmpty)
    {
        candidate.DrawTrackedArea(true);
        OnDragFinished(applied, candidate, bCancel);
        // An outline drag has moved nothing yet and is applied now. A live drag is applied only if
        // its last step matches the candidate, except with markers, whose tab preview skipped the
        // real docking.
        if (IsLive(hBar, this) && !bCancel &&
            (!IsShowContentWhenDragging() || (!applied.m_bEmpty && applied.IsEqual(candidate)) || bMarkers))
            ApplyDragState(candidate, true);
    }
    // Emptied only after the calls above have read them, but before the return for a destroyed
    // bar, so GetDraggedBar cannot hand out a dead pointer.
    candidate.Reset();
    applied.Reset();
    if (!IsLive(hBar, this))
        return;
    if (::GetCapture() == hBar)
        ::ReleaseCapture();
    if (IsFloating() && !IsShowContentWhenDragging())
        RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    if (bCancel && m_pDockSite != NULL)
        m_pDockSite->DelayRecalcLayout();
}

bool CExtControlBar::OnTrackingMouseMove(UINT, int x, int y)
{
    // The coordinates are client ones. True means the move was used up; on false DragLoopStep
    // dispatches it as an ordinary mouse move.
    CPoint ptClient(x, y);
    UpdateCursor(ptClient);
    if (m_nNcFlags & 4)
        return true;
    if (m_nTrackFlags & kTrackRowResize)
    {
        TrackRowResize();
        return true;
    }
    if (m_nTrackFlags & kTrackRowRecalc)
    {
        TrackRowRecalc();
        return true;
    }
    if (!(m_nTrackFlags & kTrackDragging))
    {
        if (IsFloating() && g_bFloatingFrameHoverToTop && !CExtPopupMenuWnd::IsMenuTracking())
        {
            CFrameWnd* pMini = GetParentFrame();
            if (pMini != NULL)
                pMini->BringWindowToTop();
        }
        return false;
    }
    CPoint pt = ptClient;
    ClientToScreen(&pt);
    TrackDrag(pt, IsKeyDown(VK_CONTROL));
    return true;
}

void CExtControlBar::UpdateCursor(CPoint ptClient)
{
    CExtCustomizeSite* pSite = GetCustomizeSite();
    // An item being customized sets its own cursor, which must not be replaced here.
    if (pSite != NULL && pSite->IsCustomizeMode() && pSite->GetActiveItem() != NULL)
        return;
    if (IsContextHelpMode(this))
        return;
    HCURSOR hClass = (HCURSOR)::GetClassLongPtr(m_hWnd, GCLP_HCURSOR);
    HCURSOR hCursor = hClass;
    bool bFixedStyle = IsFixedDockStyle();
    CPoint ptWnd = ptClient;
    ClientToScreen(&ptWnd);
    CRect rcWnd;
    GetWindowRect(&rcWnd);
    // GetGripRect counts from the window's corner, not the client area's, so the point is shifted
    // to match.
    const CPoint ptInWnd(ptWnd.x - rcWnd.left, ptWnd.y - rcWnd.top);
    bool bOnGrip = GetGripRect().PtInRect(ptInWnd) != FALSE;
    if (m_dwBarFlags & kNonFrameParent)
        hCursor = hClass;
    else if (m_nTrackFlags & (kTrackDragging | kTrackDragWait))
    {
        if (!bFixedStyle)
            hCursor = g_cursors.m_hArrow;
        else
            hCursor = (m_nTrackFlags & kTrackDragging) || bOnGrip ? g_cursors.m_hSizeAll : g_cursors.m_hArrow;
    }
    else if (m_nTrackFlags & kTrackRowResize)
        hCursor = IsDockedVertically() ? g_cursors.m_hSizeWE : g_cursors.m_hSizeNS;
    else if (m_nTrackFlags & kTrackRowRecalc)
        hCursor = IsDockedVertically() ? g_cursors.m_hSizeNS : g_cursors.m_hSizeWE;
    else if (IsDocked() && bOnGrip)
    {
        CExtBarNcAreaButton* pBtn = NULL;
        HCURSOR hBtn = NULL;
        // A button in the bar's frame may supply its own cursor; NULL from it falls back to the
        // gripper's.
        if (HitTestNcButtons(ptWnd.x, ptWnd.y, &pBtn) != HTCLIENT && pBtn != NULL)
            hBtn = pBtn->OnNcAreaQueryCursor(ptInWnd);
        hCursor = hBtn != NULL ? hBtn : bFixedStyle && IsDragAllowed() ? g_cursors.m_hSizeAll : g_cursors.m_hArrow;
    }
    if (hCursor != NULL && hCursor != ::GetCursor())
        ::SetCursor(hCursor);
}
