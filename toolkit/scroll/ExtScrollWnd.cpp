/*
 * Scrolls a window's content with either its own bars or separate scroll bar controls, chosen per
 * axis by GetScrollBarCtrl. Bar messages go through OnScrollCode, ScrollCodeTargets and
 * ScrollToTarget to ScrollBy, where the wheel path joins them; ScrollBy clamps the move, shifts
 * the content and writes the bars. The position has no member of its own: it lives in the bars and
 * is read back from them, also to shift the origin for painting. UpdateScrollBars derives ranges,
 * pages and visible bars from the total and client sizes. It runs here on a resize, so a change of
 * the total size needs a call of its own.
 */
#include "ExtScrollWnd.h"

#include "ExtCmdManager.h"
#include "ExtScrollBar.h"
#include "menus/PopupMenuSite.h"
#include "menus/PopupMenuWnd.h"
#include "menus/PopupSeams.h"
#include "paint/PaintManager.h"

namespace
{
// The wheel scrolls only while the active window takes input.
bool HoverAllowed(HWND wnd)
{
    return wnd != NULL && ::IsWindowEnabled(wnd) && ::IsWindowVisible(wnd);
}

// IsChild accepts descendants and not the window itself, so a top menu that is itself the given
// window does not count as being inside.
bool IsInsideTopMenu(HWND wnd)
{
    CExtPopupMenuWnd* top = g_PopupMenuSite.GetTopMenu();
    return top != NULL && top->GetSafeHwnd() != NULL && ::IsChild(top->GetSafeHwnd(), wnd);
}

// The cast answers NULL for a missing bar or one of another class, so the link is made in both
// directions or not at all.
void LinkSiblingBars(CScrollBar* horz, CScrollBar* vert)
{
    CExtScrollBar* h = DYNAMIC_DOWNCAST(CExtScrollBar, horz);
    CExtScrollBar* v = DYNAMIC_DOWNCAST(CExtScrollBar, vert);
    if (h == NULL || v == NULL)
        return;
    h->LinkSiblingBar(v);
    v->LinkSiblingBar(h);
}

// The system call answers the new position, not success; a control takes
// the structure as the own bar does.
bool SetControlScrollInfo(CScrollBar* bar, SCROLLINFO& info, bool redraw)
{
    ::SetScrollInfo(bar->m_hWnd, SB_CTL, &info, redraw ? TRUE : FALSE);
    // With this fixed answer SetBarScrollInfo does not send its caller to the range-only fallback
    // for a control.
    return true;
}
} // namespace

IMPLEMENT_DYNCREATE(CExtScrollWnd, CWnd)

BEGIN_MESSAGE_MAP(CExtScrollWnd, CWnd)
    ON_WM_SIZE()
    ON_WM_HSCROLL()
    ON_WM_VSCROLL()
    ON_WM_MOUSEWHEEL()
    ON_WM_ERASEBKGND()
    ON_WM_PAINT()
    ON_MESSAGE(WM_SETFONT, OnSetFont)
    ON_MESSAGE(WM_GETFONT, OnGetFont)
    ON_WM_SYSCOLORCHANGE()
    ON_WM_SETTINGCHANGE()
    ON_WM_DISPLAYCHANGE()
    ON_WM_THEMECHANGED()
END_MESSAGE_MAP()

CExtScrollWnd::CExtScrollWnd()
    : CExtWndPmBridge(this), m_nScrollWndFlagsA(SCRW_A_DEFAULT), m_nScrollWndFlagsB(SCRW_B_DEFAULT), m_hFont(NULL),
      m_nUpdateDepth(0)
{
}

CExtScrollWnd::~CExtScrollWnd() {}

// NULL means that the axis is served by the window's own bar. The helpers below ask again on each
// call, so a control may appear later; UpdateScrollBars then hides the own bar it replaces.
CScrollBar* CExtScrollWnd::GetScrollBarCtrl(int) const
{
    return NULL;
}

// The three size queries answer zero here: no axis then needs a bar, and line or page commands
// move by nothing. A derived window supplies real sizes, with a negative direction for up or left
// and a positive one for down or right.
CSize CExtScrollWnd::GetTotalSize() const
{
    return CSize(0, 0);
}

CSize CExtScrollWnd::GetPageSize(int) const
{
    return CSize(0, 0);
}

CSize CExtScrollWnd::GetLineSize(int) const
{
    return CSize(0, 0);
}

// Lays out the child bars inside the given rectangle, or inside the client area when none is
// given. Without apply it is a pure query that moves no window; out may be NULL and otherwise
// receives what the bars leave over.
void CExtScrollWnd::RecalcBarsLayout(RECT* out, bool apply, const RECT* in)
{
    if (apply)
    {
        CScrollBar* h = GetScrollBarCtrl(SB_HORZ);
        CScrollBar* v = GetScrollBarCtrl(SB_VERT);
        if (h != NULL && v != NULL)
            LinkSiblingBars(h, v);
    }
    CRect start;
    if (in != NULL)
        start = *in;
    else
        GetClientRect(&start);
    // The left-over rectangle is asked for separately because the moving call takes no output
    // rectangle here.
    CRect left = start;
    // The query gives the left-over rectangle; the default mode moves the bars.
    RepositionBars(0, 0xFFFF, 0xE900, reposQuery, &left, &start, TRUE);
    if (apply)
        RepositionBars(0, 0xFFFF, 0xE900, reposDefault, NULL, &start, TRUE);
    if (out != NULL)
        *out = left;
}

CRect CExtScrollWnd::GetContentRect()
{
    CRect rc(0, 0, 0, 0);
    if (GetSafeHwnd() != NULL)
        RecalcBarsLayout(&rc, false, NULL);
    return rc;
}

// True hides a bar that is not needed; false keeps it in view but disabled.
bool CExtScrollWnd::IsAutoHideScrollBar(bool)
{
    return true;
}

// A control counts by its enabled state, an own bar by its window style. Own bars disabled in
// place keep the style and so still count as enabled.
bool CExtScrollWnd::IsScrollEnabled(bool horz) const
{
    CScrollBar* bar = GetScrollBarCtrl(horz ? SB_HORZ : SB_VERT);
    if (bar != NULL)
        return bar->IsWindowEnabled() != FALSE;
    if (GetSafeHwnd() == NULL)
        return false;
    return (GetStyle() & (horz ? WS_HSCROLL : WS_VSCROLL)) != 0;
}

// Switches one axis, or both for SB_BOTH, between usable and not needed. ScrollBy and the size
// measurement take the result from IsScrollEnabled.
void CExtScrollWnd::EnableScrollBarCtrl(int nBar, bool enable)
{
    for (int axis = SB_HORZ; axis <= SB_VERT; ++axis)
    {
        if (nBar != axis && nBar != SB_BOTH)
            continue;
        bool horz = axis == SB_HORZ;
        if (!enable)
        {
            // The axis goes back to 0 while its bar can still report the old position: once an own
            // bar loses its style, GetBarScrollPos answers 0 and the shift to undo is lost. The
            // position is read on each pass, so for SB_BOTH the second pass sees the horizontal
            // axis already at 0.
            CPoint pos = GetScrollPosPoint();
            if ((horz ? pos.x : pos.y) != 0)
                ScrollToPosition(horz ? 0 : pos.x, horz ? pos.y : 0);
        }
        CScrollBar* bar = GetScrollBarCtrl(axis);
        if (bar != NULL)
        {
            if ((GetStyle() & (horz ? WS_HSCROLL : WS_VSCROLL)) != 0)
                ShowScrollBar(axis, FALSE);
            // Touching the control only on a real change keeps repeated calls from
            // UpdateScrollBars free of needless show and hide work.
            bool enabled = bar->IsWindowEnabled() != FALSE;
            if (enabled != enable)
            {
                bar->EnableWindow(enable ? TRUE : FALSE);
                if (IsAutoHideScrollBar(horz))
                    bar->ShowWindow(enable ? SW_SHOW : SW_HIDE);
                else if (enable && !bar->IsWindowVisible())
                    bar->ShowWindow(SW_SHOW);
            }
        }
        else if (IsAutoHideScrollBar(horz))
            ShowScrollBar(axis, enable ? TRUE : FALSE);
        else
            EnableScrollBar(axis, enable ? ESB_ENABLE_BOTH : ESB_DISABLE_BOTH);
    }
    CScrollBar* h = GetScrollBarCtrl(SB_HORZ);
    CScrollBar* v = GetScrollBarCtrl(SB_VERT);
    if (h != NULL && v != NULL)
        LinkSiblingBars(h, v);
}

// Sets the structure size itself; the caller fills in the mask and the fields it names.
bool CExtScrollWnd::SetBarScrollInfo(int nBar, SCROLLINFO& info, bool redraw)
{
    info.cbSize = sizeof(info);
    CScrollBar* bar = GetScrollBarCtrl(nBar);
    if (bar != NULL)
        return SetControlScrollInfo(bar, info, redraw);
    return SetScrollInfo(nBar, &info, redraw ? TRUE : FALSE) != FALSE;
}

void CExtScrollWnd::SetBarScrollRange(int nBar, int minPos, int maxPos, bool redraw)
{
    CScrollBar* bar = GetScrollBarCtrl(nBar);
    if (bar != NULL)
        bar->SetScrollRange(minPos, maxPos, redraw ? TRUE : FALSE);
    else
        SetScrollRange(nBar, minPos, maxPos, redraw ? TRUE : FALSE);
}

bool CExtScrollWnd::IsThumbTrackingEnabled(bool) const
{
    return true;
}

// Answers the highest position that still shows a full page. With minimum 0, maximum 99 and page
// 20 this is 99 - 20 - 0 + 1 = 80. Without the 32-bit flag, or when the query fails, the library's
// own limit is used.
LONG CExtScrollWnd::GetBarScrollLimit(int nBar)
{
    CScrollBar* bar = GetScrollBarCtrl(nBar);
    if ((m_nScrollWndFlagsB & SCRW_B_32BIT_POSITIONS) != 0)
    {
        SCROLLINFO info = {};
        info.cbSize = sizeof(info);
        BOOL ok = bar != NULL ? bar->GetScrollInfo(&info, SIF_RANGE | SIF_PAGE)
                              : GetScrollInfo(nBar, &info, SIF_RANGE | SIF_PAGE);
        if (ok)
        {
            // An open range reaches the top of the 32-bit span: no overflow.
            LONGLONG limit = (LONGLONG)info.nMax - info.nPage - info.nMin + 1;
            return limit > LONG_MAX ? LONG_MAX : (limit < LONG_MIN ? LONG_MIN : (LONG)limit);
        }
    }
    return bar != NULL ? bar->GetScrollLimit() : GetScrollLimit(nBar);
}

// Each output may be NULL and is zeroed first. The fallback without the structure has no page to
// report, so the page stays 0, and the track position repeats the plain position.
void CExtScrollWnd::GetBarScrollInfo(int nBar, LONG* minPos, LONG* maxPos, LONG* page, LONG* pos, LONG* trackPos)
{
    LONG* outs[] = {minPos, maxPos, page, pos, trackPos};
    for (LONG* p : outs)
        if (p != NULL)
            *p = 0;
    CScrollBar* bar = GetScrollBarCtrl(nBar);
    if ((m_nScrollWndFlagsB & SCRW_B_32BIT_POSITIONS) != 0)
    {
        SCROLLINFO info = {};
        info.cbSize = sizeof(info);
        BOOL ok = bar != NULL ? bar->GetScrollInfo(&info, SIF_ALL) : GetScrollInfo(nBar, &info, SIF_ALL);
        if (ok)
        {
            if (minPos != NULL)
                *minPos = info.nMin;
            if (maxPos != NULL)
                *maxPos = info.nMax;
            if (page != NULL)
                *page = (LONG)info.nPage;
            if (pos != NULL)
                *pos = info.nPos;
            if (trackPos != NULL)
                *trackPos = info.nTrackPos;
            return;
        }
    }
    int lo = 0, hi = 0;
    if (bar != NULL)
        bar->GetScrollRange(&lo, &hi);
    else
        GetScrollRange(nBar, &lo, &hi);
    int p = bar != NULL ? bar->GetScrollPos() : GetScrollPos(nBar);
    if (minPos != NULL)
        *minPos = lo;
    if (maxPos != NULL)
        *maxPos = hi;
    if (pos != NULL)
        *pos = p;
    if (trackPos != NULL)
        *trackPos = p;
}

// An own bar without its style reads as 0, so callers need not check whether the axis has a bar.
// The trackPos flag counts only in the 32-bit path; the fallback answers the plain position.
LONG CExtScrollWnd::GetBarScrollPos(int nBar, bool trackPos)
{
    CScrollBar* bar = GetScrollBarCtrl(nBar);
    if (bar == NULL)
    {
        if (GetSafeHwnd() == NULL)
            return 0;
        DWORD style = GetStyle();
        if ((nBar == SB_HORZ && (style & WS_HSCROLL) == 0) || (nBar == SB_VERT && (style & WS_VSCROLL) == 0))
            return 0;
    }
    if ((m_nScrollWndFlagsB & SCRW_B_32BIT_POSITIONS) != 0)
    {
        SCROLLINFO info = {};
        info.cbSize = sizeof(info);
        UINT mask = trackPos ? SIF_TRACKPOS : SIF_POS;
        BOOL ok = bar != NULL ? bar->GetScrollInfo(&info, mask) : GetScrollInfo(nBar, &info, mask);
        if (ok)
            return trackPos ? info.nTrackPos : info.nPos;
    }
    return bar != NULL ? bar->GetScrollPos() : GetScrollPos(nBar);
}

// Writes the position without moving any content; ScrollToPosition and MoveContentAndBars pair the
// two. A structured call that fails falls through to the plain setter.
void CExtScrollWnd::SetBarScrollPos(int nBar, LONG pos, bool redraw)
{
    CScrollBar* bar = GetScrollBarCtrl(nBar);
    if ((m_nScrollWndFlagsB & SCRW_B_32BIT_POSITIONS) != 0)
    {
        SCROLLINFO info = {};
        info.cbSize = sizeof(info);
        info.fMask = SIF_POS;
        info.nPos = pos;
        BOOL ok =
            bar != NULL ? SetControlScrollInfo(bar, info, redraw) : SetScrollInfo(nBar, &info, redraw ? TRUE : FALSE);
        if (ok)
            return;
    }
    if (bar != NULL)
        bar->SetScrollPos(pos, redraw ? TRUE : FALSE);
    else
        SetScrollPos(nBar, pos, redraw ? TRUE : FALSE);
}

CPoint CExtScrollWnd::GetScrollPosPoint()
{
    return CPoint(GetBarScrollPos(SB_HORZ, false), GetBarScrollPos(SB_VERT, false));
}

// OnPaint subtracts this from the viewport origin, so it has to be in pixels. Here one bar unit is
// one pixel; a window whose bars count something else must convert.
CPoint CExtScrollWnd::GetPaintScrollOffset()
{
    return GetScrollPosPoint();
}

// Does not clamp: the caller passes a position already in range. Content moves against the
// position, so going from y 100 to 130 shifts it by -30, which is up.
void CExtScrollWnd::ScrollToPosition(LONG x, LONG y)
{
    CPoint old = GetScrollPosPoint();
    // Both bars get the new position before the content moves, because ScrollContent may paint at
    // once and the paint offset is read from the bars.
    SetBarScrollPos(SB_HORZ, x, true);
    SetBarScrollPos(SB_VERT, y, true);
    ScrollContent(old.x - x, old.y - y);
}

// Decides which axes need a bar, how far each can scroll and where the position must go to stay in
// range. With insideClient the bars take room from the client, so one bar can make the other
// necessary. Client 200x100, content 190x150 and bars 17 thick give a range of -10 and 50: the
// vertical bar is needed, the width range becomes 7, so the horizontal one is needed too and the
// height range grows to 67.
void CExtScrollWnd::GetScrollBarState(CSize client, CSize& need, CSize& range, CPoint& move, bool insideClient)
{
    CSize bars = GetScrollBarSizes();
    range = GetTotalSize() - client;
    move = GetScrollPosPoint();
    bool needH = range.cx > 0;
    // The horizontal bar's height has to be added before the vertical need is tested, or content
    // that just fits would lose its last rows behind that bar.
    if (!needH)
        move.x = 0;
    else if (insideClient)
        range.cy += bars.cy;
    bool needV = range.cy > 0;
    bool skipX = false;
    if (!needV)
        move.y = 0;
    else if (insideClient)
    {
        // The vertical bar takes width, which may turn a fitting width into an overflowing one;
        // the height range then grows by the horizontal bar in turn.
        range.cx += bars.cx;
        if (!needH && range.cx > 0)
        {
            needH = true;
            range.cy += bars.cy;
        }
        skipX = range.cx <= 0;
    }
    if (!skipX && range.cx > 0 && move.x >= range.cx)
        move.x = range.cx;
    if (range.cy > 0 && move.y >= range.cy)
        move.y = range.cy;
    // Used as two flags, not as a size: cx tells of the horizontal bar, cy of the vertical one.
    need = CSize(needH ? 1 : 0, needV ? 1 : 0);
}

// The room an own bar takes, with one pixel added that a window border cancels: a 17 pixel bar
// counts as 18, or 17 with WS_BORDER. An axis with a control counts as 0, since the layout has
// already left the control out of the content rectangle.
CSize CExtScrollWnd::GetScrollBarSizes()
{
    CSize sizes(0, 0);
    if (GetScrollBarCtrl(SB_VERT) == NULL)
        sizes.cx = ::GetSystemMetrics(SM_CXVSCROLL) + 1;
    if (GetScrollBarCtrl(SB_HORZ) == NULL)
        sizes.cy = ::GetSystemMetrics(SM_CYHSCROLL) + 1;
    if (GetSafeHwnd() != NULL && (GetStyle() & WS_BORDER) != 0)
    {
        if (sizes.cx != 0)
            --sizes.cx;
        if (sizes.cy != 0)
            --sizes.cy;
    }
    return sizes;
}

// Measures the client as if no own bar were shown, by adding back those now in place. The need for
// bars is then judged from the same size whether or not they are visible, which keeps them from
// flipping on and off.
bool CExtScrollWnd::GetTrueClientSize(CSize& size, CSize& barSizes)
{
    size = GetContentRect().Size();
    barSizes = GetScrollBarSizes();
    if (barSizes.cx != 0 && IsScrollEnabled(false))
        size.cx += barSizes.cx;
    if (barSizes.cy != 0 && IsScrollEnabled(true))
        size.cy += barSizes.cy;
    return true;
}

INT CExtScrollWnd::GetWheelScrollLines(UINT, short, CPoint)
{
    return (INT)g_PaintManagerHolder.GetMouseWheelScrollLines();
}

// Answers whether the wheel really scrolled. During menu tracking only a window inside the top
// menu may take it; otherwise the Ctrl key or a tracking toolbar menu leaves the message to
// others.
bool CExtScrollWnd::HandleMouseWheel(UINT flags, short delta, LONG x, LONG y)
{
    if (CExtPopupMenuWnd::IsMenuTracking())
    {
        if (!IsInsideTopMenu(GetSafeHwnd()))
            return false;
    }
    else if ((flags & MK_CONTROL) != 0 || CExtPopupToolbarTracking::Get().IsMenuTracking())
        return false;
    bool canH = IsScrollEnabled(true), canV = IsScrollEnabled(false);
    if (!canH && !canV)
        return false;
    INT lines = GetWheelScrollLines(flags, delta, CPoint(x, y));
    // WHEEL_PAGESCROLL has all bits set, so as a signed number it equals -1 and must not be used
    // as a factor for lines.
    bool pageScroll = lines == (INT)WHEEL_PAGESCROLL;
    // Not an error check: MulDiv by 120 cannot fail, and -1 is a real line.
    LONGLONG steps = pageScroll ? 0 : ::MulDiv(-(int)delta, lines, WHEEL_DELTA);
    // Shift selects the horizontal axis and its absence the vertical one, with no crossing over: a
    // window that can scroll only sideways ignores the wheel without Shift.
    bool horz;
    if (canV && (flags & MK_SHIFT) == 0)
        horz = false;
    else if (canH && (flags & MK_SHIFT) != 0)
        horz = true;
    else
        return false;
    LONGLONG step;
    if (pageScroll)
    {
        CSize page = GetPageSize(delta > 0 ? -1 : 1);
        LONG extent = horz ? page.cx : page.cy;
        step = delta > 0 ? -(LONGLONG)extent : extent;
    }
    else
    {
        CSize line = GetLineSize(1);
        // Turning the wheel toward the user gives a negative delta and a positive step. Delta -120
        // with 3 lines makes 3 steps; at a line height of 20 and a page of 200 the step is 60.
        step = steps * (horz ? line.cx : line.cy);
        CSize page = GetPageSize(1);
        LONG extent = horz ? page.cx : page.cy;
        if (step >= extent)
            step = extent;
    }
    if (step > LONG_MAX)
        step = LONG_MAX;
    if (step < LONG_MIN)
        step = LONG_MIN;
    // At the end of the range ScrollBy finds nothing to move and answers false, so
    // PreTranslateMessage passes the message on instead of swallowing it.
    bool scrolled = horz ? ScrollBy((LONG)step, 0, true) : ScrollBy(0, (LONG)step, true);
    if (scrolled)
    {
        InvalidateContent((m_nScrollWndFlagsA & SCRW_A_ERASE_ON_SCROLL) != 0);
        if ((m_nScrollWndFlagsA & SCRW_A_UPDATE_ON_SCROLL) != 0)
            UpdateNow();
    }
    return scrolled;
}

// Turns packed scroll codes into a wanted position per axis: the low byte is the horizontal code,
// the next byte the vertical one. 0xFF01 means one line right and 0x01FF one line down; a byte of
// 0xFF matches no case and leaves its axis alone. The targets are not clamped. The answer is false
// when a thumb-track code met an axis with tracking off.
bool CExtScrollWnd::ScrollCodeTargets(UINT codes, UINT pos, CPoint old, LONGLONG target[2])
{
    target[0] = old.x;
    target[1] = old.y;
    bool tracked = true;
    for (int axis = 0; axis < 2; ++axis)
    {
        // A vertical code of 8 or more, such as SB_ENDSCROLL or the idle 0xFF, asks for no
        // movement.
        if (axis == 1 && (codes & 0xFFFF) >= 0x800)
            break;
        bool horz = axis == 0;
        LONGLONG& v = target[axis];
        // The left and right codes have the same values as the up and down ones, so one set of
        // cases serves both axes.
        switch ((codes >> (8 * axis)) & 0xFF)
        {
        case SB_LINEUP:
        {
            CSize s = GetLineSize(-1);
            v -= horz ? s.cx : s.cy;
            break;
        }
        case SB_LINEDOWN:
        {
            CSize s = GetLineSize(1);
            v += horz ? s.cx : s.cy;
            break;
        }
        case SB_PAGEUP:
        {
            CSize s = GetPageSize(-1);
            v -= horz ? s.cx : s.cy;
            break;
        }
        case SB_PAGEDOWN:
        {
            CSize s = GetPageSize(1);
            v += horz ? s.cx : s.cy;
            break;
        }
        case SB_THUMBTRACK:
            if (!IsThumbTrackingEnabled(horz))
            {
                tracked = false;
                break;
            }
            // fall through
        case SB_THUMBPOSITION:
            // The scroll message carries just 16 bits of position, so large ranges need the track
            // position read from the bar itself.
            if ((m_nScrollWndFlagsB & SCRW_B_32BIT_POSITIONS) != 0)
                v = GetBarScrollPos(horz ? SB_HORZ : SB_VERT, true);
            else
                v = (LONG)pos;
            break;
        case SB_TOP:
            v = 0;
            break;
        case SB_BOTTOM:
            // Stands for as far as possible; ScrollBy cuts it down to the limit of the bar.
            v = 2147483647;
            break;
        default:
            break;
        }
    }
    return tracked;
}

bool CExtScrollWnd::ScrollToTarget(CPoint old, const LONGLONG target[2], bool doScroll)
{
    // ScrollBy clamps; here the deltas only must not overflow.
    LONGLONG dx = target[0] - old.x, dy = target[1] - old.y;
    dx = dx > LONG_MAX ? LONG_MAX : (dx < LONG_MIN ? LONG_MIN : dx);
    dy = dy > LONG_MAX ? LONG_MAX : (dy < LONG_MIN ? LONG_MIN : dy);
    // With doScroll false nothing moves, and the answer tells whether the command would have
    // changed the position.
    bool result = ScrollBy((LONG)dx, (LONG)dy, doScroll);
    if (result && doScroll && (m_nScrollWndFlagsA & SCRW_A_UPDATE_ON_SCROLL) != 0)
        UpdateNow();
    return result;
}

bool CExtScrollWnd::OnScrollCode(UINT codes, UINT pos, bool doScroll)
{
    CPoint old = GetScrollPosPoint();
    LONGLONG target[2];
    // A thumb-track code while tracking is off leaves its axis where it is.
    ScrollCodeTargets(codes, pos, old, target);
    return ScrollToTarget(old, target, doScroll);
}

// Moves by a distance and answers whether the position changes. An axis that is not enabled keeps
// its place whatever the distance. At position 70 with limit 80, a move of 50 ends at 80, and the
// next one answers false. With doScroll false it is a question without effect.
bool CExtScrollWnd::ScrollBy(LONG dx, LONG dy, bool doScroll)
{
    CPoint old = GetScrollPosPoint();
    LONG x = old.x, y = old.y;
    // The sum is formed in 64 bits, since a far target such as SB_BOTTOM could overflow a LONG
    // before the clamp.
    if (IsScrollEnabled(true))
        x = ClampScrollPos((LONGLONG)old.x + dx, GetBarScrollLimit(SB_HORZ));
    if (IsScrollEnabled(false))
        y = ClampScrollPos((LONGLONG)old.y + dy, GetBarScrollLimit(SB_VERT));
    if (x == old.x && y == old.y)
        return false;
    if (doScroll)
        MoveContentAndBars(old, x, y, CSize(1, 1));
    return true;
}

LONG CExtScrollWnd::ClampScrollPos(LONGLONG value, LONG limit)
{
    if (value < 0)
        return 0;
    if (value > limit)
        return limit;
    return (LONG)value;
}

// The step tells how many pixels one position unit covers on each axis; ScrollBy passes 1 by 1.
// With a step height of 20, going from position 2 to 5 moves the content by (2 - 5) * 20 = -60
// pixels. An axis that did not change is not written to its bar.
void CExtScrollWnd::MoveContentAndBars(CPoint old, LONG x, LONG y, CSize step)
{
    ScrollContent((LONG)(((LONGLONG)old.x - x) * step.cx), (LONG)(((LONGLONG)old.y - y) * step.cy));
    if (x != old.x)
        SetBarScrollPos(SB_HORZ, x, true);
    if (y != old.y)
        SetBarScrollPos(SB_VERT, y, true);
}

// Finds the size from which the need for bars is judged. A false answer means that no measurement
// was possible, and the caller must stop.
bool CExtScrollWnd::MeasureBarsClient(CSize& client, CSize& bars, bool& insideClient)
{
    CRect parentGives(0, 0, 0, 0);
    CWnd* parent = GetParent();
    // A parent that answers this message dictates the client size, and the bars then lie outside
    // it; insideClient is false so that GetScrollBarState does not charge their thickness against
    // the content.
    if (parent != NULL && parent->SendMessage(WM_RECALCPARENT, 0, (LPARAM)(RECT*)&parentGives) != 0)
    {
        client = parentGives.Size();
        bars = GetScrollBarSizes();
        insideClient = false;
        return true;
    }
    insideClient = true;
    if (GetTrueClientSize(client, bars))
        return true;
    if (!GetContentRect().IsRectEmpty())
    {
        EnableScrollBarCtrl(SB_BOTH, false);
        RecalcBarsLayout(NULL, true, NULL);
    }
    return false;
}

// Brings bars, ranges and position in line with the present sizes.
void CExtScrollWnd::UpdateScrollBars()
{
    // Showing or hiding an own bar resizes the client, and OnSize then calls back into this
    // method. The counter admits one nested run, which sees the new size, and stops deeper ones.
    // Every way out after the increment must undo it, or later updates would be blocked.
    if (GetSafeHwnd() == NULL || m_nUpdateDepth > 1)
        return;
    ++m_nUpdateDepth;
    // An own bar left from before a control took its axis would shrink the
    // client area the page is measured from.
    for (int axis = SB_HORZ; axis <= SB_VERT; ++axis)
        if (GetScrollBarCtrl(axis) != NULL && (GetStyle() & (axis == SB_HORZ ? WS_HSCROLL : WS_VSCROLL)) != 0)
            ShowScrollBar(axis, FALSE);
    CSize client, bars;
    bool insideClient = true;
    if (!MeasureBarsClient(client, bars, insideClient))
    {
        --m_nUpdateDepth;
        return;
    }
    CSize need, range;
    CPoint move;
    GetScrollBarState(client, need, range, move, insideClient);
    // The horizontal bar costs height and the vertical one width. Axes with a control have
    // thickness 0 here and lose nothing.
    if (need.cx != 0)
        client.cy -= bars.cy;
    if (need.cy != 0)
        client.cx -= bars.cx;
    // When the content has shrunk, the position is pulled back before the smaller range is set, so
    // the content shifts along with the bar.
    ScrollToPosition(move.x, move.y);
    CSize total = GetTotalSize();
    for (int axis = SB_HORZ; axis <= SB_VERT; ++axis)
    {
        bool horz = axis == SB_HORZ;
        bool needed = (horz ? need.cx : need.cy) != 0;
        // An axis that is no longer needed is scrolled back to 0 by this call, so it needs no
        // range afterwards.
        EnableScrollBarCtrl(axis, needed);
        if (!needed)
            continue;
        SCROLLINFO info = {};
        info.cbSize = sizeof(info);
        info.fMask = SIF_RANGE | SIF_PAGE;
        info.nMin = 0;
        // The maximum is the last pixel, not the count. Content 500 and page 200 give a maximum of
        // 499 and a limit of 499 - 200 + 1 = 300, exactly the hidden part.
        info.nMax = (horz ? total.cx : total.cy) - 1;
        info.nPage = (UINT)(horz ? client.cx : client.cy);
        if (!SetBarScrollInfo(axis, info, true))
            SetBarScrollRange(axis, 0, horz ? range.cx : range.cy, true);
    }
    // Bar controls may have been shown or hidden above, so the layout is applied once more.
    RecalcBarsLayout(NULL, true, NULL);
    --m_nUpdateDepth;
}

// The flags decide what a shift does: move the pixels, mark the content for repainting, or both.
// The update comes last so that it covers the area the earlier steps invalidated.
void CExtScrollWnd::ScrollContent(LONG dx, LONG dy, const RECT* scrollRect, const RECT* clipRect)
{
    if (GetSafeHwnd() == NULL)
        return;
    if ((m_nScrollWndFlagsA & SCRW_A_PHYSICAL_SCROLL) != 0)
        ScrollWindow(dx, dy, scrollRect, clipRect);
    if ((m_nScrollWndFlagsA & SCRW_A_INVALIDATE_ON_SCROLL) != 0)
        InvalidateContent((m_nScrollWndFlagsA & SCRW_A_ERASE_ON_SCROLL) != 0);
    if ((m_nScrollWndFlagsA & SCRW_A_UPDATE_ON_SCROLL) != 0)
        UpdateNow();
}

// Takes a client point and scrolls just far enough to reach it; a point already inside changes
// nothing. In a client 100 high, y 130 adds 30 to the vertical position and y -10 takes 10 off.
void CExtScrollWnd::ScrollPointIntoView(CPoint point)
{
    if (GetSafeHwnd() == NULL)
        return;
    bool canH = IsScrollEnabled(true), canV = IsScrollEnabled(false);
    if (!canH && !canV)
        return;
    CRect client;
    GetClientRect(&client);
    if (client.PtInRect(point))
        return;
    CPoint pos = GetScrollPosPoint();
    CSize total = GetTotalSize();
    LONGLONG target[2] = {pos.x, pos.y};
    LONG coord[2] = {point.x, point.y};
    LONG extent[2] = {client.Width(), client.Height()};
    LONG totals[2] = {total.cx, total.cy};
    bool can[2] = {canH, canV};
    for (int i = 0; i < 2; ++i)
    {
        if (!can[i])
            continue;
        if (coord[i] < 0)
            target[i] += coord[i];
        else if (coord[i] > extent[i])
            target[i] += (LONGLONG)coord[i] - extent[i];
        target[i] = ClampScrollPos(target[i], totals[i]);
    }
    if (target[0] != pos.x || target[1] != pos.y)
        ScrollToPosition((LONG)target[0], (LONG)target[1]);
}

// Invalidates the client except where visible bar controls lie, so scrolling does not make the
// bars flicker. If a region call fails, the whole client is invalidated instead: more painting,
// but no stale area.
void CExtScrollWnd::InvalidateContent(bool erase)
{
    if (GetSafeHwnd() == NULL)
        return;
    CRect client;
    GetClientRect(&client);
    CWnd* bars[2] = {GetScrollBarCtrl(SB_HORZ), GetScrollBarCtrl(SB_VERT)};
    HRGN rgn = NULL;
    bool failed = false;
    for (CWnd* bar : bars)
    {
        if (bar == NULL || bar->GetSafeHwnd() == NULL || !bar->IsWindowVisible())
            continue;
        // The region is made when the first visible bar is met; without one, the plain rectangle
        // call below is enough.
        if (rgn == NULL)
        {
            rgn = ::CreateRectRgnIndirect(&client);
            if (rgn == NULL)
            {
                failed = true;
                break;
            }
        }
        CRect rc;
        bar->GetWindowRect(&rc);
        ScreenToClient(&rc);
        HRGN barRgn = ::CreateRectRgnIndirect(&rc);
        if (barRgn == NULL || ::CombineRgn(rgn, rgn, barRgn, RGN_DIFF) == ERROR)
            failed = true;
        if (barRgn != NULL)
            ::DeleteObject(barRgn);
        if (failed)
            break;
    }
    if (rgn != NULL && !failed)
        ::InvalidateRgn(m_hWnd, rgn, erase ? TRUE : FALSE);
    else
        ::InvalidateRect(m_hWnd, NULL, erase ? TRUE : FALSE);
    // InvalidateRgn does not take over the region, so it is freed here on the failed path as well
    // as the normal one.
    if (rgn != NULL)
        ::DeleteObject(rgn);
}

void CExtScrollWnd::UpdateNow()
{
    if (GetSafeHwnd() != NULL)
        UpdateWindow();
}

void CExtScrollWnd::RequestRepaint()
{
    if ((m_nScrollWndFlagsB & SCRW_B_REPAINT_INVALIDATES) != 0)
        InvalidateContent((m_nScrollWndFlagsB & SCRW_B_REPAINT_ERASES) != 0);
    if ((m_nScrollWndFlagsA & SCRW_A_UPDATE_ON_REPAINT) != 0)
        UpdateNow();
}

// Nothing is drawn here. OnPaint calls it with the origin already shifted by the scroll offset, so
// an override need not subtract the position there.
void CExtScrollWnd::PaintContent(CDC&) {}

// The solid fill is the fallback for when no inherited background is enabled or painting it fails.
void CExtScrollWnd::PaintBarsCorner(CDC& dc, const RECT& rect)
{
    CExtMemoryDC mdc(&dc, &rect);
    CExtPaintManager* pm = g_PaintManagerHolder.GetPaintManager();
    if (pm->IsInheritedBackgroundEnabled(this) && pm->PaintInheritedBackground(true, mdc, this))
        return;
    mdc.FillSolidRect(&rect, pm->GetColor(1000, this));
}

// The square where two bar controls meet takes its columns from the vertical bar and its rows from
// the horizontal one. With bars at x 183 to 200 and y 83 to 100 it is (183, 83, 200, 100). It is
// empty unless both controls exist and are visible.
CRect CExtScrollWnd::GetBarsCornerRect() const
{
    CRect corner(0, 0, 0, 0);
    CScrollBar* h = GetScrollBarCtrl(SB_HORZ);
    CScrollBar* v = GetScrollBarCtrl(SB_VERT);
    if (h == NULL || v == NULL || !h->IsWindowVisible() || !v->IsWindowVisible())
        return corner;
    CRect rh, rv;
    h->GetWindowRect(&rh);
    v->GetWindowRect(&rv);
    ScreenToClient(&rh);
    ScreenToClient(&rv);
    corner.SetRect(rv.left, rh.top, rv.right, rh.bottom);
    return corner;
}

// Lets the window under the pointer scroll even when the wheel message was addressed to a focused
// child. TRUE ends the dispatch, so OnMouseWheel does not scroll a second time.
BOOL CExtScrollWnd::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message == WM_MOUSEWHEEL && GetSafeHwnd() != NULL && HoverAllowed(::GetActiveWindow()))
    {
        // The casts keep the sign: screen coordinates are negative on a monitor left of or above
        // the primary one.
        POINT pt = {(short)LOWORD(pMsg->lParam), (short)HIWORD(pMsg->lParam)};
        if (::WindowFromPoint(pt) == m_hWnd &&
            HandleMouseWheel(LOWORD(pMsg->wParam), (short)HIWORD(pMsg->wParam), pt.x, pt.y))
            return TRUE;
    }
    return CWnd::PreTranslateMessage(pMsg);
}

void CExtScrollWnd::OnPaintManagerChanged(CExtPaintManager*)
{
    if (GetSafeHwnd() != NULL)
        RecalcBarsLayout(NULL, true, NULL);
}

// Serves both print messages completely, so they do not reach the default handling. Child windows
// are printed after the content, over it.
LRESULT CExtScrollWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PRINT || message == WM_PRINTCLIENT)
    {
        HDC hdc = (HDC)wParam;
        if (hdc != NULL && (lParam & (PRF_CLIENT | PRF_ERASEBKGND)) != 0)
        {
            CDC* dc = CDC::FromHandle(hdc);
            PaintContent(*dc);
            CRect corner = GetBarsCornerRect();
            if (!corner.IsRectEmpty() && dc->RectVisible(&corner))
                PaintBarsCorner(*dc, corner);
        }
        if (hdc != NULL && (lParam & PRF_CHILDREN) != 0)
            CExtPaintManager::PrintChildren(m_hWnd, message, hdc, lParam);
        return 1;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

// A minimised window has no useful client area to measure, so the bars keep their state until it
// is restored.
void CExtScrollWnd::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    if (nType == SIZE_MINIMIZED)
        return;
    RecalcBarsLayout(NULL, true, NULL);
    UpdateScrollBars();
    RequestRepaint();
}

// The bar pointer is NULL for the window's own bar, as is the answer of GetScrollBarCtrl, so one
// comparison accepts the right source in both setups and turns away other child controls. The high
// byte 0xFF leaves the vertical axis idle.
void CExtScrollWnd::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    // The class library has already offered the message to the sending control.
    if (pScrollBar != GetScrollBarCtrl(SB_HORZ))
        return;
    OnScrollCode((nSBCode & 0xFF) | 0xFF00, nPos, true);
}

// The vertical code goes into the second byte, with 0xFF below it to leave the horizontal axis
// idle.
void CExtScrollWnd::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    if (pScrollBar != GetScrollBarCtrl(SB_VERT))
        return;
    OnScrollCode(0x00FF | ((nSBCode & 0xFF) << 8), nPos, true);
}

BOOL CExtScrollWnd::OnMouseWheel(UINT nFlags, short zDelta, CPoint pt)
{
    return HandleMouseWheel(nFlags, zDelta, pt.x, pt.y) ? TRUE : FALSE;
}

// TRUE claims that the background is done, which avoids a flash before a paint that covers the
// whole area.
BOOL CExtScrollWnd::OnEraseBkgnd(CDC* pDC)
{
    if ((m_nScrollWndFlagsA & SCRW_A_NO_ERASE_BKGND) != 0)
        return TRUE;
    return CWnd::OnEraseBkgnd(pDC);
}

// Paints the content under a shifted origin and then the corner between the bars. With an offset
// of 40, content at y 50 lands at client y 10.
void CExtScrollWnd::OnPaint()
{
    CPaintDC dc(this);
    CExtPaintManager::ExcludeChildAreas(dc.GetSafeHdc(), m_hWnd, CExtPaintManager::ExcludeChildFilterPaintThrough);
    CRect corner = GetBarsCornerRect();
    CPoint offset = GetPaintScrollOffset();
    if ((m_nScrollWndFlagsA & SCRW_A_DOUBLE_BUFFER) != 0)
    {
        CRect client;
        GetClientRect(&client);
        const RECT* area = (m_nScrollWndFlagsA & SCRW_A_PAINT_CLIENT_ONLY) != 0 ? &client : NULL;
        CExtMemoryDC mdc(&dc, area);
        // If no buffer could be made, control falls through to the same steps directly on the
        // window.
        if (mdc.IsBuffered())
        {
            CPoint org = mdc.GetViewportOrg();
            mdc.SetViewportOrg(org.x - offset.x, org.y - offset.y);
            PaintContent(mdc);
            // The corner is given in client coordinates, so the origin must be back before its
            // visibility test and painting.
            mdc.SetViewportOrg(org);
            if (!corner.IsRectEmpty() && mdc.RectVisible(&corner))
                PaintBarsCorner(mdc, corner);
            return;
        }
    }
    CPoint org = dc.GetViewportOrg();
    dc.SetViewportOrg(org.x - offset.x, org.y - offset.y);
    PaintContent(dc);
    dc.SetViewportOrg(org);
    if (!corner.IsRectEmpty() && dc.RectVisible(&corner))
        PaintBarsCorner(dc, corner);
}

// Keeps the handle without owning it: the sender of WM_SETFONT must keep the font alive, and
// nothing here deletes it. The low word of lParam asks for a redraw.
LRESULT CExtScrollWnd::OnSetFont(WPARAM wParam, LPARAM lParam)
{
    m_hFont = (HFONT)wParam;
    RecalcBarsLayout(NULL, true, NULL);
    if (LOWORD(lParam) != 0)
        Invalidate();
    return 0;
}

LRESULT CExtScrollWnd::OnGetFont(WPARAM, LPARAM)
{
    return (LRESULT)m_hFont;
}

// The paint manager hears of the change before it is handed to the command manager; the handlers
// below keep the same order.
void CExtScrollWnd::OnSysColorChange()
{
    CWnd::OnSysColorChange();
    g_PaintManagerHolder.OnSysColorChange(this);
    g_CmdManagerHolder.OnSysColorChange(g_PaintManagerHolder.GetPaintManager(), this);
    Invalidate();
}

void CExtScrollWnd::OnSettingChange(UINT uFlags, LPCTSTR lpszSection)
{
    CWnd::OnSettingChange(uFlags, lpszSection);
    g_PaintManagerHolder.OnSettingChange(this, uFlags, lpszSection);
    g_CmdManagerHolder.OnSettingChange(g_PaintManagerHolder.GetPaintManager(), this, uFlags, lpszSection);
    // System settings can alter bar sizes, so the children are laid out again before the repaint.
    RecalcBarsLayout(NULL, true, NULL);
    Invalidate();
}

void CExtScrollWnd::OnDisplayChange(UINT nImageDepth, int cxScreen, int cyScreen)
{
    CWnd::OnDisplayChange(nImageDepth, cxScreen, cyScreen);
    g_PaintManagerHolder.OnDisplayChange(this, (INT)nImageDepth, cxScreen, cyScreen);
    g_CmdManagerHolder.OnDisplayChange(g_PaintManagerHolder.GetPaintManager(), this, (INT)nImageDepth, cxScreen,
                                       cyScreen);
    Invalidate();
}

LRESULT CExtScrollWnd::OnThemeChanged()
{
    LRESULT result = CWnd::OnThemeChanged();
    // The handler gets no parameters, so those of the message being processed are fetched for the
    // managers, with zeros if there is none.
    const MSG* msg = GetCurrentMessage();
    WPARAM wParam = msg != NULL ? msg->wParam : 0;
    LPARAM lParam = msg != NULL ? msg->lParam : 0;
    g_PaintManagerHolder.OnThemeChanged(this, wParam, lParam);
    g_CmdManagerHolder.OnThemeChanged(g_PaintManagerHolder.GetPaintManager(), this, wParam, lParam);
    RecalcBarsLayout(NULL, true, NULL);
    Invalidate();
    return result;
}
