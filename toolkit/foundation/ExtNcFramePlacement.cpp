// CExtNcFrameImpl: placement with the emulated maximized state, system
// commands, frame activation; CExtPmBridgeNC with the resynchronisation
// after theme, display, paint-manager and composition changes.
#include "ExtNcFrame.h"
#include "ExtLocalStatic.h"

#include <algorithm>
#include <stdlib.h>

#include "paint/PaintManager.h"

// ---------------------------------------------------------------------------
// Placement

bool CExtNcFrameImpl::GetWindowPlacement(WINDOWPLACEMENT& wp) const
{
    HWND h = GetHostHwnd();
    if (h == NULL || !::IsWindow(h))
        return false;
    ::ZeroMemory(&wp, sizeof(wp));
    wp.length = sizeof(wp);
    if (!::GetWindowPlacement(h, &wp))
        return false;
    // The rectangle kept by SetWindowPlacement replaces the system's, so reading a placement and
    // applying it again carries the position from before the maximize. One edge equal to kNoRect
    // leaves the system's value standing.
    if ((m_nFrameFlags & NCFF_NORMAL_RECT_KEPT) != 0 && m_rcNormal.left != kNoRect && m_rcNormal.top != kNoRect &&
        m_rcNormal.right != kNoRect && m_rcNormal.bottom != kNoRect)
        wp.rcNormalPosition = m_rcNormal;
    return true;
}

// Passes a placement to the system as it is, except a maximize under emulation. That one runs in
// three steps: the window becomes a normal one covering GetMaximizedRect, WS_MAXIMIZE is set by
// hand in its style, and the former normal rectangle is written back so that a restore finds it.
bool CExtNcFrameImpl::SetWindowPlacement(const WINDOWPLACEMENT& wpIn)
{
    HWND h = GetHostHwnd();
    if (h == NULL || !::IsWindow(h))
        return false;
    ::SetRect(&m_rcNormal, kNoRect, kNoRect, kNoRect, kNoRect);
    WINDOWPLACEMENT wp = wpIn;
    // Chosen once, so the calls before and after the change go to the same bridge, or to none when
    // the caption is bridged to DWM.
    IExtNcFrameImplBridge* bridge = IsDwmCaptionBridged() ? NULL : m_pBridge;
    if (bridge != NULL)
        bridge->OnBeforePlacementChange(wp);
    if (wp.showCmd != SW_SHOWMAXIMIZED || !IsMinMaxEmulated())
    {
        const bool ok = ::SetWindowPlacement(h, &wp) != FALSE;
        if (bridge != NULL && ::IsWindow(h))
            bridge->OnAfterPlacementChange(wp);
        return ok;
    }
    const DWORD style = (DWORD)::GetWindowLong(h, GWL_STYLE);
    const bool wasVisible = (style & WS_VISIBLE) != 0;
    bool rememberCurrent = false;
    // Decides which rectangle is kept. A visible normal window that already has the flag keeps its
    // current place, read from the system further down. Without the flag the incoming
    // rcNormalPosition is taken. With the flag on a hidden, minimized or maximized window,
    // m_rcNormal stays at kNoRect and GetWindowPlacement reports the system's rectangle.
    if ((m_nFrameFlags & NCFF_NORMAL_RECT_KEPT) != 0 && wasVisible && (style & (WS_MINIMIZE | WS_MAXIMIZE)) == 0)
        rememberCurrent = true;
    else if ((m_nFrameFlags & NCFF_NORMAL_RECT_KEPT) == 0)
    {
        m_nFrameFlags |= NCFF_NORMAL_RECT_KEPT;
        m_rcNormal = wp.rcNormalPosition;
    }
    const RECT rcMax = GetMaximizedRect();
    WINDOWPLACEMENT cur;
    ::ZeroMemory(&cur, sizeof(cur));
    cur.length = sizeof(cur);
    const bool haveCurrent = ::GetWindowPlacement(h, &cur) != FALSE;
    RECT oldNormal = cur.rcNormalPosition;
    if (haveCurrent)
    {
        if (rememberCurrent)
            m_rcNormal = cur.rcNormalPosition;
        // A normal window covering the work area.
        cur.rcNormalPosition = rcMax;
        cur.showCmd = SW_RESTORE;
        ::SetWindowRgn(h, NULL, FALSE);
        ::SetWindowPlacement(h, &cur);
    }
    // The system takes it as maximized without changing its rectangle.
    ::SetWindowLong(h, GWL_STYLE, (::GetWindowLong(h, GWL_STYLE) & ~(LONG)WS_BORDER) | WS_MAXIMIZE);
    // Queried again so that the write back carries the state the style change made, with nothing
    // but the normal rectangle replaced.
    if (haveCurrent && ::GetWindowPlacement(h, &cur))
    {
        cur.rcNormalPosition = oldNormal; // restoring returns to the old place
        ::SetWindowRgn(h, NULL, FALSE);
        ::SetWindowPlacement(h, &cur);
    }
    UpdateWindowRegion(NULL);
    ::RedrawWindow(h, NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    CExtPaintManager::PumpPaintMessagesAll();
    // Painting runs window code that may have destroyed the host. The placement is done by then,
    // so no member is touched.
    if (!::IsWindow(h))
        return true;
    if (!wasVisible)
        ::ShowWindow(h, SW_SHOW);
    ::SetForegroundWindow(h);
    ::SetActiveWindow(h);
    if (bridge != NULL)
        bridge->OnAfterPlacementChange(wp);
    return true;
}

// ---------------------------------------------------------------------------
// System commands

bool CExtNcFrameImpl::OnSysCommand(LRESULT& result, WPARAM wParam, LPARAM)
{
    result = 0;
    const UINT sc = (UINT)wParam; // compared exactly: SC_MAXIMIZE | HTCAPTION is not emulated
    if (!IsSysCommandAvailable(sc))
        return true;
    // The caption's double-click arrives as 0xF032, SC_MAXIMIZE (0xF030) with HTCAPTION (2) added,
    // and so fails these comparisons.
    if (IsMinMaxEmulated() && (sc == SC_MINIMIZE || sc == SC_MAXIMIZE || sc == SC_RESTORE))
    {
        WINDOWPLACEMENT wp;
        if (!GetWindowPlacement(wp))
            return true;
        switch (sc)
        {
        case SC_MINIMIZE:
            // Keeps the state to come back to: a maximized window saves 3, and the next SC_RESTORE
            // applies 3, which runs the emulated maximize again.
            m_nSavedShowCmd = (int)wp.showCmd;
            wp.showCmd = SW_SHOWMINIMIZED;
            break;
        case SC_MAXIMIZE:
            wp.showCmd = SW_SHOWMAXIMIZED;
            break;
        default:
            wp.showCmd = m_nSavedShowCmd != 0 ? (UINT)m_nSavedShowCmd : SW_RESTORE;
            m_nSavedShowCmd = 0;
            break;
        }
        // wp still holds the kept normal rectangle, which matters because SetWindowPlacement wipes
        // m_rcNormal at its start.
        SetWindowPlacement(wp);
        return true;
    }
    if ((m_nOptions & NCOPT_THEMED) != 0 && (m_nFrameFlags & NCFF_MDI_NATIVE_FOR_CMD) == 0 && sc != SC_MOVE &&
        sc != SC_SIZE)
    {
        CWnd* host = CWnd::FromHandlePermanent(GetHostHwnd());
        if (host != NULL && host->IsKindOf(RUNTIME_CLASS(CMDIChildWnd)))
        {
            // The child's frame turns native for the command and comes back after it.
            m_nOptions &= ~NCOPT_THEMED;
            m_nFrameFlags |= NCFF_MDI_NATIVE_FOR_CMD;
        }
    }
    return false;
}

// Counterpart of the native switch in OnSysCommand. It turns the themed option on without asking
// whether it was on before, so it belongs after a command that set NCFF_MDI_NATIVE_FOR_CMD.
void CExtNcFrameImpl::AfterSysCommand()
{
    HWND h = GetHostHwnd();
    if (h == NULL || !::IsWindow(h))
        return;
    m_nFrameFlags &= ~NCFF_MDI_NATIVE_FOR_CMD;
    m_nOptions |= NCOPT_THEMED;
    CWnd* host = CWnd::FromHandlePermanent(h);
    CMDIChildWnd* child = host != NULL ? DYNAMIC_DOWNCAST(CMDIChildWnd, host) : NULL;
    CMDIFrameWnd* mdiFrame = child != NULL ? child->GetMDIFrame() : NULL;
    BOOL maximized = FALSE;
    if (mdiFrame != NULL && mdiFrame->MDIGetActive(&maximized) != NULL && maximized)
    {
        RemoveRegion(TRUE);
        return;
    }
    RecalcFrame();
    ::SetWindowLong(h, GWL_STYLE, ::GetWindowLong(h, GWL_STYLE) | WS_BORDER);
    UpdateWindowRegion(NULL);
}

// ---------------------------------------------------------------------------
// Frame activation

bool CExtNcFrameImpl::ShowHostWindow(int nCmdShow)
{
    // False only when there is no live window. True does not promise that the host outlived the
    // show, so ExtNcActivateFrame checks that itself.
    const HWND h = GetHostHwnd();
    if (h == NULL || !::IsWindow(h))
        return false;
    const CWnd* host = GetHostWnd();
    const bool wasVisible = (::GetWindowLong(h, GWL_STYLE) & WS_VISIBLE) != 0;
    ::ShowWindow(h, nCmdShow);
    // The show may have destroyed the host, and this object with it.
    if (!ExtNcHostSurvived(h, host))
        return true;
    WINDOWPLACEMENT wp;
    // Applies the placement again when the system ended in another state than asked for, or the
    // window was hidden before. Restoring to normal, for instance, asks for 9 (SW_RESTORE) while
    // the system reports 1 (SW_SHOWNORMAL).
    if (QueryWindowPlacement(h, wp) && ((int)wp.showCmd != nCmdShow || !wasVisible) && IsNcFrameThemed())
    {
        wp.showCmd = (UINT)nCmdShow;
        ApplyWindowPlacement(h, wp); // emulates a maximize
    }
    return true;
}

// A command of -1 asks for whatever makes the frame visible: a hidden one is shown normal, a
// minimized one restored, and a visible one only brought to the top. With a definite command the
// frame is raised both before and after the show.
void ExtNcActivateFrame(CFrameWnd* frame, CExtNcFrameImpl* impl, int nCmdShow, void (*bringToTop)(CFrameWnd*, int))
{
    if (nCmdShow == -1)
    {
        if (!frame->IsWindowVisible())
            nCmdShow = SW_SHOWNORMAL;
        else if (frame->IsIconic())
            nCmdShow = SW_RESTORE;
        else
        {
            bringToTop(frame, -1);
            return;
        }
    }
    bringToTop(frame, nCmdShow);
    const HWND h = frame->GetSafeHwnd();
    if (h != NULL && (!impl->ShowHostWindow(nCmdShow) || !ExtNcHostSurvived(h, frame)))
        return;
    bringToTop(frame, nCmdShow);
}

// ---------------------------------------------------------------------------
// The paint-manager bridge

namespace
{
// Pending one-shot resynchronisation timers of this thread's frames.
CMap<UINT_PTR, UINT_PTR, CExtPmBridgeNC*, CExtPmBridgeNC*>& ResyncTimers()
{
    // A timer without a window gives its callback an id but no object, so this map leads from the
    // id to the bridge. It holds plain pointers; each bridge takes its own entry out.
    static CExtLocalStatic<CMap<UINT_PTR, UINT_PTR, CExtPmBridgeNC*, CExtPmBridgeNC*>> s_timers(
        "frame resynchronisation timers");
    return s_timers.Get();
}
} // namespace

CExtPmBridgeNC::CExtPmBridgeNC(CExtNcFrameImpl* owner)
    : m_pOwner(owner), m_nDisplayChangeDelayMs(3000), m_nThemeChangeDelayMs(5000), m_nMaxFlushRounds(64),
      m_nResyncTimer(0)
{
    RegisterWithPaintManager();
}

// The timer goes first: a map entry left behind would lead OnResyncTimer to a destroyed bridge.
CExtPmBridgeNC::~CExtPmBridgeNC()
{
    CancelResync();
    UnregisterFromPaintManager();
}

void CExtPmBridgeNC::RegisterWithPaintManager()
{
    g_PaintManagerHolder.RegisterBridge(this);
}

void CExtPmBridgeNC::UnregisterFromPaintManager()
{
    // After the toolkit's teardown the holder is gone and knows no bridge.
    if (CExtPaintManager::CExtPaintManagerAutoPtr* holder = g_PaintManagerHolderSlot.Peek())
        holder->UnregisterBridge(this);
}

HWND CExtPmBridgeNC::GetBridgedHwnd()
{
    return m_pOwner != NULL ? m_pOwner->GetHostHwnd() : NULL;
}

CExtPaintManager* CExtPmBridgeNC::GetPaintManager()
{
    return g_PaintManagerHolder.operator->();
}

void CExtPmBridgeNC::OnPaintManagerChanged(CExtPaintManager* pm)
{
    ResyncNcFrame();
    CExtPmBridge::OnPaintManagerChanged(pm);
}

void CExtPmBridgeNC::OnSysColorChange(CExtPaintManager*, CWnd*) {}

void CExtPmBridgeNC::OnSettingChange(CExtPaintManager*, CWnd*, UINT, LPCTSTR) {}

void CExtPmBridgeNC::OnDisplayChange(CExtPaintManager*, CWnd*, INT, INT, INT)
{
    ScheduleResync(g_PaintManagerHolder.m_bOsVistaLater ? m_nDisplayChangeDelayMs : 0);
}

void CExtPmBridgeNC::OnThemeChanged(CExtPaintManager*, CWnd*, WPARAM, LPARAM)
{
    ScheduleResync(g_PaintManagerHolder.m_bOsVistaLater ? m_nThemeChangeDelayMs : 0);
}

// Keeps at most one timer pending, and a new notice starts the wait over. With the default delays
// on Vista or later, a display change at 0 s is due at 3 s; a theme change at 1 s cancels it and
// the single resynchronisation comes at 6 s.
void CExtPmBridgeNC::ScheduleResync(UINT delayMs)
{
    CancelResync();
    if (delayMs == 0)
    {
        ResyncNcFrame();
        return;
    }
    // The system settles its metrics first; the user-interface thread must
    // keep running meanwhile, so the wait is a timer, never a sleep.
    m_nResyncTimer = ::SetTimer(NULL, 0, delayMs, &CExtPmBridgeNC::OnResyncTimer);
    if (m_nResyncTimer != 0)
        ResyncTimers().SetAt(m_nResyncTimer, this);
    else
        ResyncNcFrame();
}

// KillTimer does not withdraw a WM_TIMER already in the queue, so the map entry goes as well;
// OnResyncTimer takes a missing id as cancelled.
void CExtPmBridgeNC::CancelResync()
{
    if (m_nResyncTimer == 0)
        return;
    ::KillTimer(NULL, m_nResyncTimer);
    ResyncTimers().RemoveKey(m_nResyncTimer);
    m_nResyncTimer = 0;
}

void CALLBACK CExtPmBridgeNC::OnResyncTimer(HWND, UINT, UINT_PTR id, DWORD)
{
    ::KillTimer(NULL, id);
    CExtPmBridgeNC* bridge = NULL;
    if (!ResyncTimers().Lookup(id, bridge))
        return; // cancelled while the message waited
    // Entry and id are cleared before the work starts, because ResyncNcFrame dispatches messages
    // that may schedule a new timer or destroy this bridge.
    ResyncTimers().RemoveKey(id);
    bridge->m_nResyncTimer = 0;
    bridge->ResyncNcFrame();
}

// Rebuilds the frame from the saved style: drops the region, chooses between the themed and the
// system frame again, recalculates the layout, then flushes the position and size messages this
// left behind. False means there was no owner or window to work on.
bool CExtPmBridgeNC::ResyncNcFrame()
{
    if (m_pOwner == NULL)
        return false;
    CExtNcFrameImpl& o = *m_pOwner;
    const HWND h = o.GetHostHwnd();
    if (h == NULL || !::IsWindow(h))
        return false;
    CWnd* const self = CWnd::FromHandlePermanent(h);
    const int maxRounds = m_nMaxFlushRounds;
    o.m_nFrameFlags |= CExtNcFrameImpl::NCFF_HOST_CREATED;
    const bool xpLater = g_PaintManagerHolder.m_bOsWinXPLater;

    WINDOWPLACEMENT wp;
    const bool haveWp = CExtNcFrameImpl::QueryWindowPlacement(h, wp);
    // Zero keeps the SW_SHOWNORMAL tests below from matching, and as SW_HIDE it is what gets
    // applied to a hidden window.
    if (!haveWp || !::IsWindowVisible(h))
        wp.showCmd = 0;
    const DWORD style = (DWORD)::GetWindowLong(h, GWL_STYLE);
    const bool topVisible = (style & WS_VISIBLE) != 0 && (style & WS_CHILD) == 0;
    // A disabled cover hides the intermediate frames.
    HWND cover = NULL;
    if (topVisible)
    {
        RECT r;
        ::GetWindowRect(h, &r);
        // One pixel wider, to cover the moment when the window itself is widened by one below.
        if (wp.showCmd == SW_SHOWNORMAL && xpLater)
            r.right += 1;
        cover = ::CreateWindowEx(0, _T("Static"), _T(""), WS_POPUP, r.left, r.top, r.right - r.left, r.bottom - r.top,
                                 h, NULL, ::GetModuleHandle(NULL), NULL);
        if (cover != NULL)
        {
            ::EnableWindow(cover, FALSE);
            ::ShowWindow(cover, SW_SHOWNOACTIVATE);
        }
    }

    o.AdjustNcLock(true);
    ::SetWindowRgn(h, NULL, TRUE);
    // The two bits together make WS_CAPTION (0x00C00000). They are taken from the saved style,
    // whatever the themed frame had made of them.
    const DWORD frameBits = WS_BORDER | WS_DLGFRAME;
    ::SetWindowLong(h, GWL_STYLE, (::GetWindowLong(h, GWL_STYLE) & ~(LONG)frameBits) | (o.m_dwSavedStyle & frameBits));
    // Changing the region and style sends messages, and o refers to an object that may die with
    // the host.
    if (ExtNcHostSurvived(h, self))
    {
        const bool themed = o.IsNcFrameThemed();
        if (themed && !o.IsDwmFrameMode())
            ::SetWindowLong(h, GWL_STYLE, ::GetWindowLong(h, GWL_STYLE) & ~(LONG)WS_BORDER);
        if (o.IsDwmCaptionBridged())
            o.SetupDwmAttributes();
        else
            o.ResetRegionState();
        o.AdjustNcLock(false);
        o.RecalcFrame();
        if (CFrameWnd* frame = DYNAMIC_DOWNCAST(CFrameWnd, self))
            frame->RecalcLayout(TRUE);
        const bool bridged = o.IsDwmCaptionBridged();
        if (themed && !bridged)
        {
            o.UpdateWindowRegion(NULL);
            ::RedrawWindow(h, NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME);
        }
        else
        {
            o.RecalcFrame();
            // A width of 800 goes to 801 and back to 800; a move to the unchanged size would bring
            // no recalculation.
            if (topVisible && wp.showCmd == SW_SHOWNORMAL && xpLater)
            {
                // Makes the system compute the frame anew.
                const RECT& n = wp.rcNormalPosition;
                ::MoveWindow(h, n.left, n.top, n.right - n.left + 1, n.bottom - n.top, FALSE);
                ::MoveWindow(h, n.left, n.top, n.right - n.left, n.bottom - n.top, FALSE);
            }
        }
        if (bridged)
            o.RecalcFrame();
        else if (themed && haveWp)
            CExtNcFrameImpl::ApplyWindowPlacement(h, wp);
    }
    // From here on the host (and this bridge with it) may be gone: locals only.
    static const UINT kFlushed[][2] = {
        {WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED}, {WM_NCCALCSIZE, WM_NCCALCSIZE}, {WM_SIZE, WM_SIZE}};
    // Each round takes at most one message per range, and the first empty round ends the loop. The
    // limit stops windows that keep posting such messages from holding it: 64 rounds dispatch at
    // most 192.
    for (int round = 0; round < maxRounds; ++round)
    {
        bool found = false;
        for (const auto& range : kFlushed)
        {
            MSG msg;
            if (::PeekMessage(&msg, NULL, range[0], range[1], PM_REMOVE))
            {
                ::DispatchMessage(&msg);
                found = true;
            }
        }
        if (!found)
            break;
    }
    if (cover != NULL && ::IsWindow(cover))
        ::DestroyWindow(cover);
    CExtPaintManager::PumpPaintMessagesAll();
    return true;
}

// ---------------------------------------------------------------------------
// Own moving and sizing loops

RECT CExtNcFrameImpl::TrackedRect(bool sizing, UINT hit, const RECT& start, POINT from, POINT to) const
{
    // Offsets are measured from the start of the drag and applied to the starting rectangle, so
    // steps do not add up errors. A move from (10,10) to (13,12) gives 3 and 2 and keeps the
    // start; one to (16,12) shifts by 6 and 2.
    const int dx = to.x - from.x, dy = to.y - from.y;
    RECT r = start;
    if (!sizing)
    {
        // A click that wanders a little is no move.
        if (abs(dx) < 5 && abs(dy) < 5)
            return r;
        ::OffsetRect(&r, dx, dy);
        return r;
    }
    if (hit == HTLEFT || hit == HTTOPLEFT || hit == HTBOTTOMLEFT)
        r.left += dx;
    if (hit == HTRIGHT || hit == HTTOPRIGHT || hit == HTBOTTOMRIGHT)
        r.right += dx;
    if (hit == HTTOP || hit == HTTOPLEFT || hit == HTTOPRIGHT)
        r.top += dy;
    if (hit == HTBOTTOM || hit == HTBOTTOMLEFT || hit == HTBOTTOMRIGHT)
        r.bottom += dy;
    return r;
}

// The mouse range starts at WM_LBUTTONDOWN (0x201) and so includes WM_LBUTTONUP (0x202), the usual
// end of a drag, but not WM_MOUSEMOVE (0x200).
static bool EndsMoveLoop(UINT m)
{
    return m == WM_ACTIVATEAPP || m == WM_CANCELMODE || m == WM_CONTEXTMENU || m == WM_CAPTURECHANGED ||
           (m >= WM_NCLBUTTONDOWN && m <= WM_NCMBUTTONDBLCLK) || (m >= WM_LBUTTONDOWN && m <= WM_MBUTTONDBLCLK) ||
           (m >= WM_KEYDOWN && m <= WM_KEYLAST) || m == WM_QUIT;
}

// Moves or sizes the window live until EndsMoveLoop or a lost capture stops it; the last position
// stays, whatever ended the loop. False means only that the starting cursor or window position
// could not be read.
bool CExtNcFrameImpl::RunMoveLoop(bool sizing, UINT hit)
{
    const HWND h = GetHostHwnd();
    CWnd* const self = CWnd::FromHandlePermanent(h);
    POINT from;
    RECT start;
    if (!::GetCursorPos(&from) || !::GetWindowRect(h, &start))
        return false;
    const HWND parent = (::GetWindowLong(h, GWL_STYLE) & WS_CHILD) != 0 ? ::GetParent(h) : NULL;
    RECT parentRect = {};
    if (parent != NULL)
        ::GetWindowRect(parent, &parentRect);
    RECT current = start;
    ::SetCapture(h);
    for (;;)
    {
        MSG msg;
        if (!ExtNcHostSurvived(h, self))
            return true; // gone with the window: touch nothing
        if (::GetCapture() != h)
            break; // another window took the mouse
        if (!::PeekMessage(&msg, NULL, 0, 0, PM_NOREMOVE))
        {
            ::WaitMessage();
            continue;
        }
        const UINT m = msg.message;
        if (EndsMoveLoop(m))
            break; // left in the queue for its window
        // These are taken out and dropped, so the host does not handle them in the middle of the
        // drag.
        if (msg.hwnd == h && (m == WM_SIZE || m == WM_ERASEBKGND || m == WM_WINDOWPOSCHANGING ||
                              m == WM_WINDOWPOSCHANGED || m == WM_NCHITTEST || m == WM_NCMOUSEMOVE))
        {
            ::PeekMessage(&msg, h, m, m, PM_REMOVE);
            continue;
        }
        if (msg.hwnd != h || m != WM_MOUSEMOVE)
        {
            ::PeekMessage(&msg, NULL, 0, 0, PM_REMOVE);
            ::TranslateMessage(&msg);
            ::DispatchMessage(&msg);
            continue;
        }
        while (::PeekMessage(&msg, h, WM_MOUSEMOVE, WM_MOUSEMOVE, PM_REMOVE))
        {
        }
        POINT to;
        if (!::GetCursorPos(&to))
            break;
        // A child being moved follows the cursor only within its parent: with the parent's right
        // edge at 500, a cursor at 620 counts as 500. Sizing is not limited.
        if (parent != NULL && !sizing)
        {
            to.x = std::max(parentRect.left, std::min(to.x, parentRect.right));
            to.y = std::max(parentRect.top, std::min(to.y, parentRect.bottom));
        }
        const RECT next = TrackedRect(sizing, hit, start, from, to);
        if (::EqualRect(&next, &current))
            continue;
        current = next;
        // current stays in screen coordinates for the comparison; the copy is turned into the
        // parent's client coordinates, which MoveWindow expects for a child.
        RECT place = next;
        if (parent != NULL)
            ::MapWindowPoints(NULL, parent, (POINT*)&place, 2);
        ::MoveWindow(h, place.left, place.top, place.right - place.left, place.bottom - place.top, TRUE);
        if (!ExtNcHostSurvived(h, self))
            return true;
        ::SendMessage(h, WM_NCPAINT, 0, 0);
        CExtPaintManager::PumpPaintMessagesAll();
    }
    // The loop may have ended because another window took the capture, which must then be left
    // alone.
    if (::IsWindow(h) && ::GetCapture() == h)
        ::ReleaseCapture();
    return true;
}
