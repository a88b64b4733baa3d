/*
 * Draws and drives a scroll bar through the paint manager while the Win32 control keeps the range,
 * page and position. Most message handlers test IsThemed() first and fall back to CScrollBar. A
 * press runs a nested message loop in OnLButtonDown, which passes thumb moves to TrackThumb and
 * repeat ticks to TrackStep; both go through SetBarPos and tell the parent. Hover, painting and
 * tracking share m_nStateFlags, m_nHotPart and m_nTrackPos. A visual change is bracketed by
 * AnimationCaptureBefore, the state change, then AnimationStartAfter. The bar also takes its strip
 * of the parent when MFC sends WM_SIZEPARENT.
 */
#include "ExtScrollBar.h"

#include "ExtScrollItemWnd.h"
#include "menus/PopupMenuSite.h"
#include "menus/PopupMenuWnd.h"
#include "menus/PopupTipWnd.h"
#include "menus/PopupSeams.h"
#include "paint/PaintManager.h"
#include "MemoryDC.h"
#include <zvwin_loop.h>

IMPLEMENT_DYNCREATE(CExtScrollBar, CScrollBar)
IMPLEMENT_DYNCREATE(CExtZoomScrollBar, CExtScrollBar)
IMPLEMENT_DYNCREATE(CExtScrollBarDynamic, CExtScrollBar)

namespace
{

bool ButtonDown(int vk)
{
    int key = vk;
    // GetAsyncKeyState reports the physical buttons, so with swapped buttons the logical left
    // button has to be asked for as VK_RBUTTON and the other way round.
    if (::GetSystemMetrics(SM_SWAPBUTTON) && (vk == VK_LBUTTON || vk == VK_RBUTTON))
        key = vk == VK_LBUTTON ? VK_RBUTTON : VK_LBUTTON;
    // The high bit means the key is down now; the low bit, which can be set by an earlier press,
    // is masked away.
    return (::GetAsyncKeyState(key) & 0x8000) != 0;
}

// The scroll-item window whose axis served by `bar` is open-ended.
bool IsOpenEndedParent(CWnd* parent, bool horizontal)
{
    // The cast gives NULL for a missing parent as well as for one of another class, and both count
    // as not open-ended.
    CExtScrollItemWnd* items = DYNAMIC_DOWNCAST(CExtScrollItemWnd, parent);
    if (items == NULL)
        return false;
    const int type = horizontal ? items->GetHorzScrollType() : items->GetVertScrollType();
    return type == CExtScrollItemWnd::SCROLL_TYPE_OPEN;
}

} // namespace

BEGIN_MESSAGE_MAP(CExtScrollBar, CScrollBar)
    ON_WM_ERASEBKGND()
    ON_WM_PAINT()
    ON_WM_WINDOWPOSCHANGING()
    ON_WM_WINDOWPOSCHANGED()
    ON_WM_SIZE()
    ON_WM_NCCALCSIZE()
    ON_WM_CONTEXTMENU()
    ON_WM_MOUSEACTIVATE()
    ON_WM_SHOWWINDOW()
    ON_WM_ENABLE()
    ON_WM_CANCELMODE()
    ON_WM_CAPTURECHANGED()
    ON_WM_SETCURSOR()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_LBUTTONUP()
    ON_WM_MBUTTONDOWN()
    ON_WM_MBUTTONUP()
    ON_WM_MBUTTONDBLCLK()
    ON_WM_RBUTTONDOWN()
    ON_WM_RBUTTONUP()
    ON_WM_RBUTTONDBLCLK()
    ON_WM_NCHITTEST()
    ON_WM_TIMER()
    ON_WM_SETTINGCHANGE()
    ON_MESSAGE(WM_SIZEPARENT, OnSizeParent)
END_MESSAGE_MAP()

CExtScrollBar::CExtScrollBar()
    : CExtAnimationSingleton(true, 0, 5, 40, NULL), m_nAlignment(4), m_nFlagsA(0xCA), m_nFlagsB(0), m_hWndFirst(NULL),
      m_hWndSecond(NULL), m_nHorzHeight(0), m_nVertWidth(0), m_nHorzArrow(0), m_nVertArrow(0), m_nHorzMinThumb(0),
      m_nVertMinThumb(0), m_nStateFlags(0), m_nHotPart(-1), m_nTrackPos(-1)
{
    // With neither SBA_THEMED nor SBA_MEMORY_DC set, OnPaint and OnEraseBkgnd leave the drawing to
    // the system control.
    if (!g_PaintManagerHolder.m_bOsNT4Later)
        m_nFlagsA &= ~SBA_THEMED;
}

CExtScrollBar::~CExtScrollBar()
{
    RemoveClient(this);
}

// ---------------------------------------------------------------------------
// State and animation

void CExtScrollBar::ResetState()
{
    // Clears the five low state bits and keeps the higher ones. The value -1 means no hot part and
    // no tracking position; real parts are numbered from 1.
    m_nStateFlags &= ~0x1F;
    m_nHotPart = -1;
    m_nTrackPos = -1;
}

void CExtScrollBar::ResetAnimation()
{
    ResetToWindow(this);
}

void CExtScrollBar::Repaint()
{
    if (GetSafeHwnd() == NULL)
        return;
    Invalidate();
    // WM_PAINT is delivered after other queued messages, so a stream of mouse moves could hold it
    // back. While the bar has the capture it therefore paints at once.
    if (::GetCapture() == m_hWnd)
        UpdateWindow();
}

// Records the bar's present look as the start of a transition, so call it before touching the
// flags or the hot part. The type is 0 for entering or changing a part, 1 for leaving, 2 for a
// press, and 3 for a release or for crossing the pressed part's edge. The result says whether a
// start picture exists and must be handed to AnimationStartAfter.
bool CExtScrollBar::AnimationCaptureBefore(int type)
{
    if (IsAnimationLocked() || GetSafeHwnd() == NULL || !IsWindowVisible() || GetStepCountFor(type) <= 0)
        return false;
    AnimationLock();
    CRect rc;
    GetClientRect(&rc);
    SetRect(rc);
    StartAnimationInSite(false, type);
    AnimationUnlock();
    return !m_bmpTo.IsEmpty();
}

// Takes the end picture, so the new state must already be set: OnPaintAnimationFrame draws through
// PaintBar, which reads the current flags. A false captured makes this a no-op, so callers can
// pass the earlier result without testing it.
void CExtScrollBar::AnimationStartAfter(bool captured, int type)
{
    if (!captured || GetSafeHwnd() == NULL)
        return;
    AnimationLock();
    StartAnimationInSite(true, type);
    AnimationUnlock();
}

const CExtAnimationParameters* CExtScrollBar::GetAnimationParameters(int type) const
{
    CExtScrollBar* self = const_cast<CExtScrollBar*>(this);
    // The cast to the client base comes before LPARAM because a second base class can lie at
    // another address than the object; a receiver that casts the number back needs that base
    // pointer.
    return g_PaintManagerHolder->GetAnimationParameters(type, self, (LPARAM) static_cast<CExtAnimationClient*>(self),
                                                        0);
}

void CExtScrollBar::OnPaintAnimationFrame(CDC& dc, const RECT&, bool, int)
{
    PaintBar(dc);
}

void CExtScrollBar::OnPaintManagerChanged(CExtPaintManager* pm)
{
    CExtAnimationSingleton::OnPaintManagerChanged(pm);
    if (!IsThemed() || GetSafeHwnd() == NULL)
        return;
    // The metrics are refreshed before SWP_FRAMECHANGED, which makes the window recalculate its
    // frame although neither place nor size changes.
    SyncBarMetrics();
    SetWindowPos(NULL, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    Invalidate();
}

// ---------------------------------------------------------------------------
// Geometry, position and painting

int CExtScrollBar::GetBarAlignment() const
{
    // Results are 0 top, 1 bottom, 2 left and 3 right, so callers test <= 1 for horizontal. An
    // explicit m_nAlignment in that range wins; the constructor's 4 falls through to the window
    // style.
    if (m_nAlignment >= 0 && m_nAlignment <= 3)
        return m_nAlignment;
    const DWORD style = GetSafeHwnd() != NULL ? GetStyle() : 0;
    // The top and left alignment styles share the value 2 and the bottom and right ones share 4,
    // so the mask has to include the SBS_VERT bit. A style of SBS_VERT | SBS_LEFTALIGN is 3 and
    // ends as 2 (left); a plain horizontal bar, or one without a window, matches none of the tests
    // and ends as 1.
    if ((style & 3) == (SBS_HORZ | SBS_TOPALIGN))
        return 0;
    if ((style & 5) == (SBS_HORZ | SBS_BOTTOMALIGN))
        return 1;
    if ((style & 3) == (SBS_VERT | SBS_LEFTALIGN))
        return 2;
    if ((style & SBS_VERT) != 0)
        return 3;
    return 1;
}

void CExtScrollBar::GetAxisMetrics(bool horizontal, int& buttonSize, int& minThumb) const
{
    buttonSize = horizontal ? m_nHorzArrow : m_nVertArrow;
    minThumb = horizontal ? m_nHorzMinThumb : m_nVertMinThumb;
}

void CExtScrollBar::SyncBarMetrics()
{
    if (IsThemed() && g_PaintManagerHolder->GetScrollBarMetrics(m_nHorzHeight, m_nVertWidth, m_nHorzArrow, m_nVertArrow,
                                                                m_nHorzMinThumb, m_nVertMinThumb, this))
        return;
    // The fallback assigns all six metrics, so nothing from a declined paint manager call stays
    // mixed in.
    m_nHorzHeight = ::GetSystemMetrics(SM_CYHSCROLL);
    m_nVertWidth = ::GetSystemMetrics(SM_CXVSCROLL);
    m_nHorzArrow = ::GetSystemMetrics(SM_CXHSCROLL);
    m_nVertArrow = ::GetSystemMetrics(SM_CYVSCROLL);
    m_nHorzMinThumb = m_nVertMinThumb = 9;
}

// Lists the messages on which the system control may draw itself directly, outside WM_PAINT.
// WindowProc mutes drawing around them so that the system look does not flash over the themed one.
bool CExtScrollBar::IsStateChangingMessage(UINT message) const
{
    if (!IsThemed())
        return false;
    return message == SBM_SETPOS || message == SBM_SETRANGE || message == SBM_ENABLE_ARROWS ||
           message == SBM_SETRANGEREDRAW || message == SBM_SETSCROLLINFO;
}

int CExtScrollBar::GetBarPos(bool trackPos)
{
    // Asking for the track position during a press yields m_nTrackPos, because WindowProc puts it
    // into the SBM_GETSCROLLINFO answer. If the query fails, the settled position is returned for
    // both kinds of request.
    SCROLLINFO info = {};
    info.cbSize = sizeof(info);
    info.fMask = trackPos ? SIF_TRACKPOS : SIF_POS;
    if (::GetScrollInfo(m_hWnd, SB_CTL, &info))
        return trackPos ? info.nTrackPos : info.nPos;
    return GetScrollPos();
}

void CExtScrollBar::NotifyParent(UINT code, int pos)
{
    CWnd* parent = GetParent();
    if (parent == NULL)
        return;
    const UINT message = GetBarAlignment() <= 1 ? WM_HSCROLL : WM_VSCROLL;
    // The message has 16 bits for the position, so 70000 arrives as 4464; a parent with a larger
    // range must read it with GetScrollInfo. The call is synchronous, and the parent's handler may
    // destroy the bar before it returns.
    parent->SendMessage(message, MAKEWPARAM(code, (WORD)pos), (LPARAM)m_hWnd);
}

void CExtScrollBar::SetBarPos(int pos, bool trackPos, bool redraw, bool notify)
{
    // A running transition would keep showing frames with the thumb at its old place, so it is
    // dropped before the position changes.
    StopClientAnimation(this);
    ResetFrames();
    SCROLLINFO info = {};
    info.cbSize = sizeof(info);
    info.fMask = trackPos ? SIF_TRACKPOS : SIF_POS;
    info.nPos = info.nTrackPos = pos;
    // SetScrollInfo ignores nTrackPos, so during a drag this member is what carries the position.
    // It is set before the call so that a query made while the control handles it already sees the
    // new value.
    m_nTrackPos = pos;
    if (!SetScrollInfo(&info, redraw))
    {
        // On success the repaint comes from WindowProc after SBM_SETSCROLLINFO; this path has to
        // ask for its own.
        SetScrollPos(pos, redraw);
        if (redraw)
            Repaint();
    }
    // Tracking moves are reported as SB_THUMBTRACK and the settled position as SB_THUMBPOSITION. A
    // disabled bar still moves but tells the parent nothing.
    if (notify && IsWindowEnabled())
        NotifyParent(trackPos ? SB_THUMBTRACK : SB_THUMBPOSITION, pos);
}

void CExtScrollBar::PaintBar(CDC& dc)
{
    // When the mouse has been dragged off the pressed part, SBS_PRESSED_OUTSIDE is set too and the
    // part is drawn as not pressed, though the press goes on.
    const bool pressed = (m_nStateFlags & (SBS_PRESSED | SBS_PRESSED_OUTSIDE)) == SBS_PRESSED;
    CExtPaintManager::PAINTSCROLLBARDATA data(this);
    data.lightSkin = (m_nFlagsA & SBA_PAINT_OPTION) != 0;
    if (data.enabled)
    {
        data.trackedPart = m_nHotPart;
        data.trackedPressed = pressed;
    }
    g_PaintManagerHolder->PaintScrollBar(dc, data);
}

// Lays the bar out afresh from its current state and returns the part at the point: 1 and 2 are
// the arrows back and forward, 3 the thumb, 4 and 5 the page areas before and after it.
int CExtScrollBar::HitTestClient(CPoint point)
{
    CExtPaintManager::PAINTSCROLLBARDATA data(this);
    return data.HitTest(point);
}

BOOL CExtScrollBar::OnEraseBkgnd(CDC* pDC)
{
    // OnPaint covers the whole client area from a memory DC in these modes, so erasing first would
    // just add flicker.
    if ((m_nFlagsA & (SBA_MEMORY_DC | SBA_THEMED)) != 0)
        return TRUE;
    return CScrollBar::OnEraseBkgnd(pDC);
}

void CExtScrollBar::OnPaint()
{
    if ((m_nFlagsA & (SBA_MEMORY_DC | SBA_THEMED)) == 0)
    {
        Default();
        return;
    }
    CPaintDC paint(this);
    CRect rc;
    GetClientRect(&rc);
    CExtMemoryDC mem(&paint, &rc, CExtMemoryDC::MDCOPT_DEFAULT);
    // A bar that is buffered but not themed lets the system control draw into the memory DC,
    // passed in wParam. A themed bar shows an animation frame while its timer runs and falls back
    // to the current state if no frame could be drawn.
    if (!IsThemed())
        DefWindowProc(WM_PAINT, (WPARAM)mem.GetSafeHdc(), 0);
    else if (GetClientTimer(this) == 0 || !PaintAnimationFrame(mem))
        PaintBar(mem);
}

LRESULT CExtScrollBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PRINT || message == WM_PRINTCLIENT)
    {
        CDC* dc = CDC::FromHandle((HDC)wParam);
        // Printing bypasses the animation and gives the state as it is now.
        if (IsThemed())
            PaintBar(*dc);
        else // the system bar's own painting: OnPaint would paint the window instead
            DefWindowProc(WM_PAINT, wParam, 0);
        return 1;
    }
    // WM_SETREDRAW with TRUE turns the visible style on, so muting a hidden bar this way would
    // show it; hence the visibility test.
    if (IsStateChangingMessage(message) && IsWindowVisible())
    {
        // The handle is copied because the object itself may be deleted during the call:
        // PostNcDestroy does so under SBA_AUTO_DELETE.
        HWND self = m_hWnd;
        CScrollBar::WindowProc(WM_SETREDRAW, FALSE, 0);
        LRESULT result = CScrollBar::WindowProc(message, wParam, lParam);
        // The handler may have destroyed the window or handed it on.
        if (::IsWindow(self) && CWnd::FromHandlePermanent(self) == this)
        {
            CScrollBar::WindowProc(WM_SETREDRAW, TRUE, 0);
            Repaint();
        }
        return result;
    }
    LRESULT result = CScrollBar::WindowProc(message, wParam, lParam);
    // The system knows a track position just for its own drag loop, which a themed bar does not
    // use. Filling it in here lets a parent that handles SB_THUMBTRACK read the full 32-bit
    // position through GetScrollInfo.
    if (message == SBM_GETSCROLLINFO && result != 0 && IsThemed() && (m_nStateFlags & SBS_TRACKING) != 0)
    {
        SCROLLINFO* info = (SCROLLINFO*)lParam;
        if (info != NULL && info->cbSize == sizeof(SCROLLINFO) && (info->fMask & SIF_TRACKPOS) != 0)
            info->nTrackPos = m_nTrackPos;
    }
    return result;
}

void CExtScrollBar::PreSubclassWindow()
{
    CScrollBar::PreSubclassWindow();
    ResetState();
    // A mirrored layout makes client x run from right to left. Except for zoom bars it is removed,
    // so hit tests and drag offsets count from the left edge.
    if (!IsKindOf(RUNTIME_CLASS(CExtZoomScrollBar)) && (GetExStyle() & WS_EX_LAYOUTRTL) != 0)
        ModifyStyleEx(WS_EX_LAYOUTRTL, 0, SWP_FRAMECHANGED);
    SyncBarMetrics();
    ResetAnimation();
}

void CExtScrollBar::PostNcDestroy()
{
    ResetState();
    CScrollBar::PostNcDestroy();
    // The deletion must stay the last step, since no member can be touched after it.
    if ((m_nFlagsA & SBA_AUTO_DELETE) != 0)
        delete this;
}

// ---------------------------------------------------------------------------
// Window messages

void CExtScrollBar::OnWindowPosChanging(WINDOWPOS* lpwndpos)
{
    if (!IsThemed())
        CScrollBar::OnWindowPosChanging(lpwndpos);
}

void CExtScrollBar::OnWindowPosChanged(WINDOWPOS* lpwndpos)
{
    if (!IsThemed())
    {
        CScrollBar::OnWindowPosChanged(lpwndpos);
        return;
    }
    // The default handling is what turns this message into WM_SIZE and WM_MOVE. A themed bar does
    // not pass it on, so the animation reset and the repaint are done here as well as in OnSize.
    ResetAnimation();
    if (IsWindowVisible())
        Repaint();
}

void CExtScrollBar::OnSize(UINT nType, int cx, int cy)
{
    if (!IsThemed())
    {
        CScrollBar::OnSize(nType, cx, cy);
        return;
    }
    ResetAnimation();
    if (IsWindowVisible())
        Repaint();
    HideTip();
}

void CExtScrollBar::OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp)
{
    // Leaving the proposed rectangle untouched makes the whole window client area, which the
    // themed painting and hit tests work in.
    if (!IsThemed())
        CScrollBar::OnNcCalcSize(bCalcValidRects, lpncsp);
}

void CExtScrollBar::OnContextMenu(CWnd* pWnd, CPoint point)
{
    if (!IsThemed())
        CScrollBar::OnContextMenu(pWnd, point);
}

int CExtScrollBar::OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message)
{
    if (IsThemed())
        return MA_ACTIVATE;
    return CScrollBar::OnMouseActivate(pDesktopWnd, nHitTest, message);
}

void CExtScrollBar::OnShowWindow(BOOL bShow, UINT nStatus)
{
    CScrollBar::OnShowWindow(bShow, nStatus);
    if (!bShow)
        HideTip();
}

void CExtScrollBar::OnEnable(BOOL bEnable)
{
    CScrollBar::OnEnable(bEnable);
    if (!IsThemed() || !IsWindowVisible())
        return;
    if (!bEnable)
        HideTip();
    Repaint();
}

void CExtScrollBar::OnCancelMode()
{
    if (!IsThemed())
    {
        CScrollBar::OnCancelMode();
        return;
    }
    // ReleaseCapture below sends WM_CAPTURECHANGED to this window before it returns.
    // SBS_CANCELLING makes a cancel that arrives in that time return here instead of starting
    // over.
    if ((m_nStateFlags & SBS_CANCELLING) != 0)
        return;
    m_nHotPart = -1;
    // SBS_HOVER is left as it is, so the next mouse move takes the hover branch of OnMouseMove,
    // which takes the capture back if the mouse is still over the bar.
    m_nStateFlags = (BYTE)((m_nStateFlags & ~(SBS_PRESSED | SBS_PRESSED_OUTSIDE)) | SBS_CANCELLING);
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    HideTip();
    Invalidate();
    m_nStateFlags &= ~SBS_CANCELLING;
}

void CExtScrollBar::OnCaptureChanged(CWnd* pWnd)
{
    if (!IsThemed())
    {
        CScrollBar::OnCaptureChanged(pWnd);
        return;
    }
    // A NULL window means the capture was released and nobody took it, as after the bar's own
    // ReleaseCapture. Just a different window taking it cancels the hover or press.
    if (pWnd != NULL && pWnd->GetSafeHwnd() != m_hWnd)
        SendMessage(WM_CANCELMODE);
}

BOOL CExtScrollBar::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    if (!IsThemed())
        return CScrollBar::OnSetCursor(pWnd, nHitTest, message);
    ::SetCursor(::LoadCursor(NULL, IDC_ARROW));
    return TRUE;
}

LRESULT CExtScrollBar::OnNcHitTest(CPoint point)
{
    // Reporting client area everywhere makes mouse input arrive as client messages, which the
    // handlers here expect.
    if (IsThemed())
        return HTCLIENT;
    return CScrollBar::OnNcHitTest(point);
}

void CExtScrollBar::OnTimer(UINT_PTR nIDEvent)
{
    // The animation gets the first look at a timer. TIMER_TRACK does its work in the loop of
    // OnLButtonDown, which takes it off the queue instead of dispatching it.
    if (OnAnimationTimer((UINT)nIDEvent))
        return;
    CScrollBar::OnTimer(nIDEvent);
}

void CExtScrollBar::OnSettingChange(UINT uFlags, LPCTSTR lpszSection)
{
    CScrollBar::OnSettingChange(uFlags, lpszSection);
    SyncBarMetrics();
}

void CExtScrollBar::OnLButtonUp(UINT nFlags, CPoint point)
{
    if (!IsThemed())
        return CScrollBar::OnLButtonUp(nFlags, point);
    // The release has been dealt with by the time it gets here: the loop in OnLButtonDown ends on
    // WM_LBUTTONUP but leaves it queued, and it is dispatched afterwards.
    HideTip();
}

// The other buttons share one body: themed bars swallow them.
#define ZV_SCROLLBAR_SWALLOW(handler)                                                                                  \
    void CExtScrollBar::handler(UINT nFlags, CPoint point)                                                             \
    {                                                                                                                  \
        if (!IsThemed())                                                                                               \
            return CScrollBar::handler(nFlags, point);                                                                 \
        HideTip();                                                                                                     \
    }
ZV_SCROLLBAR_SWALLOW(OnMButtonDown)
ZV_SCROLLBAR_SWALLOW(OnMButtonUp)
ZV_SCROLLBAR_SWALLOW(OnMButtonDblClk)
ZV_SCROLLBAR_SWALLOW(OnRButtonDown)
ZV_SCROLLBAR_SWALLOW(OnRButtonUp)
ZV_SCROLLBAR_SWALLOW(OnRButtonDblClk)
#undef ZV_SCROLLBAR_SWALLOW

void CExtScrollBar::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    if (!IsThemed())
        return CScrollBar::OnLButtonDblClk(nFlags, point);
    // The second of two quick clicks arrives as a double click. Treating it as a press makes two
    // fast clicks on an arrow scroll two lines. The call returns after the press has ended.
    OnLButtonDown(nFlags, point);
    HideTip();
}

// ---------------------------------------------------------------------------
// Hover

void CExtScrollBar::OnMouseMove(UINT nFlags, CPoint point)
{
    if (!IsThemed())
        return CScrollBar::OnMouseMove(nFlags, point);
    // During a press the tracking loop owns the hot part and the flags, so hover must not change
    // them.
    if ((m_nStateFlags & SBS_PRESSED) != 0)
        return;
    CExtPopupMenuTipWnd* tip = GetTipWindow();
    if ((m_nStateFlags & SBS_HOVER) != 0)
    {
        CPoint screen = point;
        ClientToScreen(&screen);
        // The captured mouse keeps reporting moves from outside the bar, so the window under the
        // pointer tells whether it has left or is covered by another window.
        if (::WindowFromPoint(screen) != m_hWnd)
        {
            bool captured = AnimationCaptureBefore(1);
            // The hover state is cleared before WM_CANCELMODE gives up the capture, so the next
            // move over the bar starts again as a first entry.
            m_nStateFlags &= ~SBS_HOVER;
            m_nHotPart = -1;
            if (::GetCapture() == m_hWnd)
                SendMessage(WM_CANCELMODE);
            HideTip();
            Invalidate();
            UpdateWindow();
            AnimationStartAfter(captured, 1);
            return;
        }
        const int part = HitTestClient(point);
        if (part != m_nHotPart)
        {
            bool captured = AnimationCaptureBefore(0);
            m_nHotPart = part;
            Invalidate();
            UpdateWindow();
            AnimationStartAfter(captured, 0);
        }
        // The capture can have been lost while SBS_HOVER stayed set, for instance through
        // OnCancelMode; without it the bar would not notice the mouse leaving.
        if (::GetCapture() != m_hWnd)
            SetCapture();
        UpdatePartTip(tip, m_nHotPart, false);
        return;
    }
    // First move onto the bar. The old look is captured before SBS_HOVER is set, and the mouse is
    // captured at the end so that the branch above can detect the leave.
    bool captured = AnimationCaptureBefore(0);
    m_nStateFlags |= SBS_HOVER;
    const int part = HitTestClient(point);
    if (part != m_nHotPart)
    {
        m_nHotPart = part;
        Invalidate();
        UpdateWindow();
    }
    AnimationStartAfter(captured, 0);
    SetCapture();
    UpdatePartTip(tip, m_nHotPart, false);
}

// ---------------------------------------------------------------------------
// Press tracking

struct CExtScrollBar::TrackContext
{
    // The part pressed, 1 to 5, fixed until the release even if the mouse moves over another one.
    int part;
    // Positions moved per tick: 1 for the arrows, a page for the page areas, 0 for the thumb or
    // when there is nothing to scroll.
    int step;
    int minPos, upper;
    // Distance from minPos to upper. TrackThumb sets it to 0 to make the loop in OnLButtonDown
    // stop.
    long long count;
    // Position at the press. Thumb drags are computed from it and not from the last result, so
    // rounding does not add up over many moves.
    int pressPos;
    int runningPos;
    bool openEnded;
    // Set once a step has been sent to an open-ended parent; the closing SB_THUMBPOSITION is then
    // left out.
    bool dropFinal;
    // Rectangle of the part at the time of the press. A page area shrinks as the thumb moves,
    // which is why TrackStep also compares with the present thumb.
    CRect partRect;
    CPoint pressPoint;
    CExtPopupMenuTipWnd* tip;
};

// True when a popup menu is tracking and the bar is not inside its top menu window. A bar within
// that menu may go on scrolling, and toolbar menu tracking does not count.
bool CExtScrollBar::ForeignMenuTracks() const
{
    return CExtPopupMenuWnd::IsMenuTracking() && !CExtPopupToolbarTracking::Get().IsMenuTracking() &&
           g_PopupMenuSite.GetTopMenu() != NULL && !::IsChild(g_PopupMenuSite.GetTopMenu()->GetSafeHwnd(), m_hWnd);
}

bool CExtScrollBar::OtherButtonsOrMenuStop() const
{
    // A press continues while the left button is the sole one down.
    if (!ButtonDown(VK_LBUTTON) || ButtonDown(VK_MBUTTON) || ButtonDown(VK_RBUTTON))
        return true;
    return ForeignMenuTracks();
}

namespace
{
// Where a queued mouse message happened, in the bar's client coordinates.
CPoint MessagePoint(HWND bar, const MSG& msg)
{
    CPoint point = msg.pt;
    ::ScreenToClient(bar, &point);
    return point;
}
} // namespace

void CExtScrollBar::OnLButtonDown(UINT nFlags, CPoint point)
{
    if (!IsThemed())
        return CScrollBar::OnLButtonDown(nFlags, point);
    // Runs the whole press and returns after it ends: it fills the context, then steps or drags in
    // its own message loop, and finally reports the position and restores the idle look.
    TrackContext ctx = {};
    ctx.tip = GetTipWindow();
    CExtPaintManager::PAINTSCROLLBARDATA data(this);
    ctx.part = data.HitTest(point);
    // A press on no part or on a disabled bar is turned into a cancel, which also drops a capture
    // taken for hover.
    if (ctx.part < 1 || ctx.part > 5 || !IsWindowEnabled())
    {
        HideTip();
        SendMessage(WM_CANCELMODE);
        UpdateWindow();
        return;
    }
    ActivateTopParent();
    bool captured = AnimationCaptureBefore(2);
    m_nHotPart = ctx.part;
    m_nStateFlags = (BYTE)((m_nStateFlags & ~0x1F) | SBS_PRESSED | SBS_HOVER);
    UpdateWindow();
    AnimationStartAfter(captured, 2);
    UpdatePartTip(ctx.tip, ctx.part, true);

    const bool horizontal = GetBarAlignment() <= 1;
    m_nStateFlags |= SBS_TRACKING;
    // Read as the settled position, not the track position, because m_nTrackPos has no value for
    // this press until this line sets it.
    ctx.pressPos = ctx.runningPos = m_nTrackPos = GetBarPos(false);
    ctx.partRect = data.GetAreaRect(ctx.part);
    ctx.pressPoint = point;
    ctx.openEnded = IsOpenEndedParent(GetParent(), horizontal);
    SCROLLINFO info = {};
    info.cbSize = sizeof(info);
    info.fMask = SIF_RANGE | SIF_PAGE;
    if (!::GetScrollInfo(m_hWnd, SB_CTL, &info))
        ::GetScrollRange(m_hWnd, SB_CTL, &info.nMin, &info.nMax);
    const long long page = info.nPage;
    ctx.minPos = info.nMin;
    // With a range of 0 to 99 and a page of 10, count is 90 and upper is 90, the last position
    // that still shows a full page. A page larger than the range gives 0 and nMin. The sums use
    // long long because nMax - nMin can exceed an int.
    ctx.count = std::max(0LL, (long long)info.nMax - info.nMin - page + 1);
    ctx.upper = (int)std::max((long long)info.nMin, (long long)info.nMax - page + 1);
    long long step = (ctx.part == 1 || ctx.part == 2) ? 1 : (ctx.part == 4 || ctx.part == 5) ? std::max(1LL, page) : 0;
    // A page is cut to the distance available: a range of 0 to 99 with a page of 60 leaves count
    // 40, so the step is 40. With count 0 the step is 0 and no timer is started.
    ctx.step = (int)std::min(ctx.count, step);

    SetCapture();
    HWND self = m_hWnd;
    if (ctx.step != 0)
    {
        // The press itself steps once: a quick click may be over before any
        // tick comes, and it still asked for one step.
        if (!TrackStep(ctx, point) || !::IsWindow(self))
            return;
        // The step repeats at this interval until the loop ends.
        SetTimer(TIMER_TRACK, 100, NULL);
    }
    while (::IsWindow(self))
    {
        MSG msg;
        // The message is looked at without removing it, so one that ends the press stays queued
        // for normal dispatch.
        if (!::PeekMessage(&msg, NULL, 0, 0, PM_NOREMOVE))
        {
            ::WaitMessage();
            continue;
        }
        const UINT m = msg.message;
        // A thumb follows the queued moves and its release by the state and
        // place each carries: input queued faster than the loop runs (a
        // quick drag) has its button up long before the loop reads it.
        if (m == WM_LBUTTONUP && ctx.part == 3)
            TrackThumb(ctx, MessagePoint(self, msg));
        // The range from WM_LBUTTONUP to WM_MBUTTONDBLCLK takes in the release and any press or
        // release of the right and middle buttons.
        if (m == WM_ACTIVATEAPP || m == WM_CANCELMODE || m == WM_KEYDOWN || m == WM_KEYUP ||
            (m >= WM_LBUTTONUP && m <= WM_MBUTTONDBLCLK) || m == WM_CAPTURECHANGED)
            break;
        if (m == WM_MOUSEMOVE && ctx.part == 3)
        {
            if ((msg.wParam & (MK_LBUTTON | MK_MBUTTON | MK_RBUTTON)) != MK_LBUTTON || ForeignMenuTracks())
                break;
            ::PeekMessage(&msg, msg.hwnd, m, m, PM_REMOVE);
            TrackThumb(ctx, MessagePoint(self, msg));
            // TrackThumb found no room for the thumb to move, so there is nothing to drag.
            if (ctx.count == 0)
                break;
            continue;
        }
        // For arrows and page areas a mouse move counts as a tick too, so moving the mouse during
        // the press steps the bar between timer ticks.
        const bool tick =
            (m == WM_TIMER && msg.wParam == TIMER_TRACK && msg.hwnd == self) || (m == WM_MOUSEMOVE && ctx.step != 0);
        // A timer tick carries no button state, so the live state is asked here, unlike for thumb
        // moves.
        if (OtherButtonsOrMenuStop())
            break;
        if (tick)
        {
            ::PeekMessage(&msg, msg.hwnd, m, m, PM_REMOVE);
            CPoint cursor;
            ::GetCursorPos(&cursor);
            ScreenToClient(&cursor);
            if (!TrackStep(ctx, cursor))
                break;
            if (ctx.count == 0)
                break;
            continue;
        }
        if (!AfxPumpNestedMessage())
            break;
        if (ctx.count == 0)
            break;
    }
    if (!::IsWindow(self))
        return;
    KillTimer(TIMER_TRACK);
    // The pressed look has to be captured before the flags below are cleared.
    captured = AnimationCaptureBefore(3);
    // The closing SB_THUMBPOSITION. For a thumb drag under an open-ended parent this is the one
    // report made, as TrackThumb stays silent there and dropFinal is still false.
    if (!ctx.dropFinal)
        SetBarPos(ctx.runningPos, false, true, true);
    CPoint cursor;
    ::GetCursorPos(&cursor);
    ScreenToClient(&cursor);
    m_nStateFlags &= ~(SBS_PRESSED | SBS_PRESSED_OUTSIDE);
    m_nHotPart = captured ? HitTestClient(cursor) : -1;
    Invalidate();
    UpdateWindow();
    AnimationStartAfter(captured, 3);
    // The flag goes before the value: while SBS_TRACKING is set WindowProc hands m_nTrackPos to
    // callers, and they must not receive -1.
    m_nStateFlags &= ~SBS_TRACKING;
    m_nTrackPos = -1;
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    UpdatePartTip(ctx.tip, ctx.part, false);
}

// Does one repeat step if the mouse is still on the pressed part. It returns false when the
// parent's handler destroyed the bar, after which the caller must not touch the object; a mouse
// outside the part pauses the stepping but returns true.
bool CExtScrollBar::TrackStep(TrackContext& ctx, CPoint cursor)
{
    CExtPaintManager::PAINTSCROLLBARDATA data(this);
    const bool horizontal = GetBarAlignment() <= 1;
    const int under = data.HitTest(cursor);
    bool outside = !ctx.partRect.PtInRect(cursor);
    if (!outside && (ctx.part == 4 || ctx.part == 5))
    {
        const RECT thumb = data.GetAreaRect(3);
        const int at = horizontal ? cursor.x : cursor.y;
        const int lead = horizontal ? thumb.left : thumb.top, trail = horizontal ? thumb.right : thumb.bottom;
        // Paging stops when the thumb reaches the mouse. With the mouse at 30 and a thumb from 40
        // to 60, part 4 goes on; once the thumb starts at 25, 30 >= 25 counts as outside.
        outside = under != ctx.part || (ctx.part == 4 ? at >= lead : at <= trail);
    }
    if (outside)
    {
        // Repaints when the mouse crosses the edge, not on each tick spent outside.
        if ((m_nStateFlags & SBS_PRESSED_OUTSIDE) == 0)
        {
            m_nStateFlags |= SBS_PRESSED_OUTSIDE;
            Invalidate();
        }
        HideTip();
        return true;
    }
    int next = ctx.runningPos;
    // The result is held within minPos and upper, so with upper 90 a page step of 10 from 85 ends
    // at 90. The long long sum cannot wrap near the limits of int.
    if (ctx.part == 1 || ctx.part == 4)
        next = (int)std::max((long long)ctx.minPos, (long long)ctx.runningPos - ctx.step);
    else
        next = (int)std::min((long long)ctx.upper, (long long)ctx.runningPos + ctx.step);
    ctx.runningPos = next;
    // At the end of the range the position no longer changes, and the parent gets no further
    // messages.
    if (next != GetBarPos(true))
    {
        static const UINT codes[6] = {0, SB_LINEUP, SB_LINEDOWN, 0, SB_PAGEUP, SB_PAGEDOWN};
        HWND self = m_hWnd;
        // The parent first gets the line or page code and then, unless it is open-ended,
        // SB_THUMBTRACK from SetBarPos. Its handler may destroy the bar, so the handle is tested
        // before members are used again.
        NotifyParent(codes[ctx.part], next);
        if (!::IsWindow(self))
            return false;
        if (!ctx.openEnded)
            SetBarPos(next, true, true, true);
        else
            ctx.dropFinal = true;
    }
    UpdatePartTip(ctx.tip, ctx.part, true);
    // The step may have moved the thumb under the mouse, so the part is tested again and the
    // pressed look follows. The flag is known to differ here, which makes the toggle correct in
    // both directions.
    const bool nowOutside = HitTestClient(cursor) != ctx.part;
    if (nowOutside != ((m_nStateFlags & SBS_PRESSED_OUTSIDE) != 0))
    {
        bool captured = AnimationCaptureBefore(3);
        m_nStateFlags ^= SBS_PRESSED_OUTSIDE;
        Invalidate();
        UpdateWindow();
        AnimationStartAfter(captured, 3);
    }
    return true;
}

// Turns the distance dragged since the press into a position, in proportion to the room the thumb
// has on the track.
void CExtScrollBar::TrackThumb(TrackContext& ctx, CPoint cursor)
{
    CExtPaintManager::PAINTSCROLLBARDATA data(this);
    const bool horizontal = GetBarAlignment() <= 1;
    const RECT track = data.trackRect, thumb = data.GetAreaRect(3);
    const long long travel = horizontal ? (long long)(track.right - track.left) - (thumb.right - thumb.left)
                                        : (long long)(track.bottom - track.top) - (thumb.bottom - thumb.top);
    // The thumb fills the track, so there is no scale to divide by; a count of 0 tells the loop to
    // stop.
    if (travel < 1)
    {
        ctx.count = 0;
        return;
    }
    long long offset = horizontal ? cursor.x - ctx.pressPoint.x : cursor.y - ctx.pressPoint.y;
    offset = std::max(-travel, std::min(travel, offset));
    // With a track of 200, a thumb of 20 and count 90, travel is 180; a drag of 40 from position
    // 10 gives 90 * 40 / 180 = 20 and position 30. Dragging 40 the other way gives -10, which is
    // then held at minPos.
    const long long delta = ctx.count * (offset < 0 ? -offset : offset) / travel;
    long long pos = ctx.pressPos + (offset < 0 ? -delta : delta);
    pos = std::max((long long)ctx.minPos, std::min((long long)ctx.upper, pos));
    ctx.runningPos = (int)pos;
    // An open-ended parent hears nothing during the drag; runningPos is kept and reported at the
    // release.
    if (!ctx.openEnded && ctx.runningPos != GetBarPos(true))
    {
        SetBarPos(ctx.runningPos, true, true, true);
        UpdatePartTip(ctx.tip, 3, true);
    }
}

// ---------------------------------------------------------------------------
// Parent layout and linking

void CExtScrollBar::LinkSiblingBar(CExtScrollBar* other)
{
    // Acts just on the sibling that directly follows in the Z order, which is also the order in
    // which MFC sends WM_SIZEPARENT.
    if (other == NULL || other->GetSafeHwnd() == NULL || GetSafeHwnd() == NULL ||
        ::GetWindow(m_hWnd, GW_HWNDNEXT) != other->m_hWnd)
        return;
    // Both bars lose their old corner flags, but this one alone can get a new one. It is laid out
    // first and would take the full edge, while the following bar gets the already reduced
    // rectangle and ends at the corner by itself.
    m_nFlagsA &= ~(SBA_ROOM_AT_START | SBA_ROOM_AT_END);
    other->m_nFlagsA &= ~(SBA_ROOM_AT_START | SBA_ROOM_AT_END);
    // The shown style, not the on-screen state: a parent laid out while hidden keeps its corner.
    if ((m_nFlagsA & SBA_NO_SIBLING_LINK) != 0 || (GetStyle() & WS_VISIBLE) == 0 ||
        (other->GetStyle() & WS_VISIBLE) == 0)
        return;
    const bool horizontal = GetBarAlignment() <= 1;
    const int otherAlign = other->GetBarAlignment();
    if (horizontal && otherAlign == 2)
        m_nFlagsA |= SBA_ROOM_AT_START;
    else if (horizontal && otherAlign == 3)
        m_nFlagsA |= SBA_ROOM_AT_END;
    else if (!horizontal && otherAlign == 0)
        m_nFlagsA |= SBA_ROOM_AT_START;
    else if (!horizontal && otherAlign == 1)
        m_nFlagsA |= SBA_ROOM_AT_END;
}

// Cuts room for up to two attached windows off the ends of the bar rectangle. It keeps their
// length along the bar, gives them the bar's thickness and reports through show which of them fit.
void CExtScrollBar::LayoutAttached(AFX_SIZEPARENTPARAMS* params, CRect& bar, CRect attached[2], bool show[2])
{
    const int align = GetBarAlignment();
    const bool horizontal = align <= 1;
    const int arrows = 2 * ::GetSystemMetrics(horizontal ? SM_CXHSCROLL : SM_CYVSCROLL);
    // The second window goes to the end of the bar, then the first to its start.
    for (int i = 1; i >= 0; --i)
    {
        // An empty rectangle means there is no window to place. Vertical bars take attached
        // windows only when aligned right.
        if (attached[i].IsRectNull() || (!horizontal && align != 3))
            continue;
        CRect& r = attached[i];
        const int extent = horizontal ? r.Width() : r.Height();
        if (horizontal)
        {
            r = i == 1 ? CRect(bar.right - extent, bar.top, bar.right, bar.bottom)
                       : CRect(bar.left, bar.top, bar.left + extent, bar.bottom);
            // The window fits if more than two arrow lengths of bar remain. For a bar from 0 to
            // 300 with arrows of 17, a second window 60 wide starts at 240, above 34, so it is
            // shown and the bar then ends at 240.
            show[i] = i == 1 ? r.left > bar.left + arrows : r.right < bar.right - arrows;
        }
        else
        {
            r = i == 1 ? CRect(bar.left, bar.bottom - extent, bar.right, bar.bottom)
                       : CRect(bar.left, bar.top, bar.right, bar.top + extent);
            show[i] = i == 1 ? r.top > bar.top + arrows : r.bottom < bar.bottom - arrows;
        }
        if (!show[i])
            continue;
        if (horizontal)
            (i == 1 ? bar.right : bar.left) = i == 1 ? r.left : r.right;
        else
            (i == 1 ? bar.bottom : bar.top) = i == 1 ? r.top : r.bottom;
    }
    (void)params;
}

LRESULT CExtScrollBar::OnSizeParent(WPARAM, LPARAM lParam)
{
    AFX_SIZEPARENTPARAMS* params = (AFX_SIZEPARENTPARAMS*)lParam;
    // A bar shown in a hidden parent takes its place too, or it stays empty once the parent shows.
    if ((m_nFlagsA & SBA_PARENT_LAYOUT) == 0 || (GetStyle() & WS_VISIBLE) == 0 || params == NULL)
        return 0;
    CRect bar = params->rect;
    HWND windows[2] = {m_hWndFirst, m_hWndSecond};
    const BYTE hideFlags[2] = {SBB_HIDE_FIRST, SBB_HIDE_SECOND};
    CRect attached[2];
    bool show[2] = {false, false};
    for (int i = 0; i < 2; ++i)
    {
        // Without hDWP the parent is just asking for the remaining size, so attached windows are
        // not measured.
        if (params->hDWP == NULL || windows[i] == NULL || !::IsWindow(windows[i]) || (m_nFlagsB & hideFlags[i]) != 0)
            continue;
        ::GetWindowRect(windows[i], &attached[i]);
        if ((::GetWindowLong(windows[i], GWL_EXSTYLE) & WS_EX_LAYOUTRTL) != 0)
            std::swap(attached[i].left, attached[i].right);
    }
    const int align = GetBarAlignment();
    if (align <= 1)
    {
        // The bar takes its strip from the shared rectangle, so controls laid out later get what
        // is left.
        if (align == 0)
            bar.bottom = bar.top + m_nHorzHeight, params->rect.top += m_nHorzHeight;
        else
            bar.top = bar.bottom - m_nHorzHeight, params->rect.bottom -= m_nHorzHeight;
        params->sizeTotal.cy += m_nHorzHeight;
        // Leaves the corner free for the sibling. In a 300 by 200 parent with bars 17 thick, a
        // bottom bar with SBA_ROOM_AT_END runs from 0 to 283, and the right bar then gets 283 to
        // 300 over the remaining height of 183.
        if ((m_nFlagsA & SBA_ROOM_AT_START) != 0)
            bar.left += m_nVertWidth;
        if ((m_nFlagsA & SBA_ROOM_AT_END) != 0)
            bar.right -= m_nVertWidth;
    }
    else
    {
        if (align == 2)
            bar.right = bar.left + m_nVertWidth, params->rect.left += m_nVertWidth;
        else
            bar.left = bar.right - m_nVertWidth, params->rect.right -= m_nVertWidth;
        params->sizeTotal.cx += m_nVertWidth;
        if ((m_nFlagsA & SBA_ROOM_AT_START) != 0)
            bar.top += m_nHorzHeight;
        if ((m_nFlagsA & SBA_ROOM_AT_END) != 0)
            bar.bottom -= m_nHorzHeight;
    }
    CRect before[2] = {attached[0], attached[1]};
    LayoutAttached(params, bar, attached, show);
    // A size query ends here: the rectangle and total are already updated, and nothing may be
    // moved.
    if (params->hDWP == NULL)
        return 0;
    AfxRepositionWindow(params, m_hWnd, &bar);
    for (int i = 0; i < 2; ++i)
    {
        HWND w = windows[i];
        if (w == NULL || !::IsWindow(w))
            continue;
        const bool hiddenByFlag = (m_nFlagsB & hideFlags[i]) != 0;
        if (hiddenByFlag || !show[i])
        {
            // A window hidden by its flag that is already invisible needs no request; one that
            // lacks room is told to hide in either case.
            if (::IsWindowVisible(w) || !hiddenByFlag)
                params->hDWP =
                    ::DeferWindowPos(params->hDWP, w, NULL, 0, 0, 0, 0,
                                     SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            continue;
        }
        CRect r = attached[i];
        ::ScreenToClient(::GetParent(m_hWnd), (POINT*)&r.left);
        ::ScreenToClient(::GetParent(m_hWnd), (POINT*)&r.right);
        CRect current = before[i];
        ::ScreenToClient(::GetParent(m_hWnd), (POINT*)&current.left);
        ::ScreenToClient(::GetParent(m_hWnd), (POINT*)&current.right);
        if (r != current || !::IsWindowVisible(w))
            params->hDWP = ::DeferWindowPos(params->hDWP, w, NULL, r.left, r.top, r.Width(), r.Height(),
                                            SWP_SHOWWINDOW | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    return 0;
}

// ---------------------------------------------------------------------------
// Tips

CExtPopupMenuTipWnd* CExtScrollBar::GetTipWindow()
{
    // NULL means tips are switched off, so callers test the result before using it.
    if ((m_nFlagsB & SBB_TIPS) == 0)
        return NULL;
    return g_PopupMenuSite.GetTipWnd();
}

void CExtScrollBar::HideTip()
{
    CExtPopupMenuTipWnd* tip = GetTipWindow();
    if (tip != NULL)
        tip->Hide();
}

bool CExtScrollBar::GetPartTip(CExtPopupMenuTipWnd* tip, int part, bool pressed, CRect& screenRect, CString& text)
{
    (void)tip;
    // Tips during a press need SBB_TIPS_PRESSED on top of SBB_TIPS.
    if ((m_nFlagsB & SBB_TIPS) == 0 || (pressed && (m_nFlagsB & SBB_TIPS_PRESSED) == 0))
        return false;
    // Indexed by part number; entry 0 is never read because the range test below comes before the
    // lookup.
    const CString* texts[6] = {NULL,           &m_strTipFirstArrow, &m_strTipSecondArrow,
                               &m_strTipThumb, &m_strTipPageBefore, &m_strTipPageAfter};
    if (part < 1 || part > 5)
        return false;
    CExtPaintManager::PAINTSCROLLBARDATA data(this);
    screenRect = data.GetAreaRect(part);
    ClientToScreen(&screenRect);
    text = *texts[part];
    return true;
}

void CExtScrollBar::UpdatePartTip(CExtPopupMenuTipWnd* tip, int part, bool pressed)
{
    if (tip == NULL)
        return;
    CRect rect;
    CString text;
    // A part without text hides the tip too, so the text of the previous part does not linger.
    if (!GetPartTip(tip, part, pressed, rect, text) || text.IsEmpty())
    {
        tip->Hide();
        return;
    }
    ShowPartTip(tip, rect, text, pressed);
}

void CExtScrollBar::ShowPartTip(CExtPopupMenuTipWnd* tip, const CRect& screenRect, const CString& text, bool pressed)
{
    if (tip == NULL || (m_nFlagsB & SBB_TIPS) == 0 || (pressed && (m_nFlagsB & SBB_TIPS_PRESSED) == 0))
        return;
    const bool visible = tip->GetSafeHwnd() != NULL && tip->IsWindowVisible();
    // The tip already shows this text for this place, so it is left alone; TrackStep comes through
    // here on repeat ticks.
    if (visible && CRect(tip->m_rcExcludeArea) == screenRect && tip->GetText() == text)
        return;
    // A hover tip still waiting for its delay would keep it for the same
    // place; a press shows at once.
    if (pressed && !visible)
        tip->Hide();
    tip->SetTipType(m_nAlignment == 1 ? CExtPopupMenuTipWnd::kTypeRectAbove : CExtPopupMenuTipWnd::kTypeRectCursor);
    tip->SetText(text);
    tip->Show(this, &screenRect, pressed);
    if (pressed)
        CExtPaintManager::PumpPaintMessagesAll();
}

bool CExtScrollBar::IsThumbTrackingWindow(HWND wnd)
{
    // The permanent map knows just windows with a lasting C++ object, so a foreign or plain window
    // gives NULL and the answer is false.
    CExtScrollBar* bar = DYNAMIC_DOWNCAST(CExtScrollBar, CWnd::FromHandlePermanent(wnd));
    return bar != NULL && bar->IsThemed() && bar->IsThumbTracking();
}
