// The in-place gallery scroll bar: three stacked parts (up, down, expand),
// each repeating on its own timer while held.
#include "ExtRibbonGallery.h"

#include "paint/PaintManager.h"

#include <algorithm>

// Turns mouse input on three stacked parts into gallery scrolling and button events. A press is
// offered to the gallery first; if it declines, the part is tracked, the mouse captured and the
// part's timer started. Each tick of the up or down timer moves the position by up to
// kStepsPerTick and makes the gallery lay itself out again. Releasing the button does not stop the
// timer: ticks go on until a row meets the top of the content or the range ends. m_bPressed and
// m_nTrackedPart steer the mouse handlers and the timer alike.
IMPLEMENT_DYNCREATE(CExtRibbonGalleryInplaceScrollBar, CExtScrollBar)

CExtRibbonGalleryInplaceScrollBar::CExtRibbonGalleryInplaceScrollBar()
    : m_bPressed(false), m_bWasAtRow(false), m_bInCancel(false), m_nTrackedPart(partNone)
{
    // No scroll range is known yet, so the parts start disabled until UpdatePartStates runs.
    m_states[0] = m_states[1] = m_states[2] = stateDisabled;
}

int CExtRibbonGalleryInplaceScrollBar::GetBarWidth()
{
    CExtPaintManager* pm = g_PaintManagerHolder.GetPaintManager();
    return pm != NULL ? pm->ScaleByDpi(15, 0) : 15;
}

// Neighbouring parts compute their shared edge with the same division, so rounding leaves no gap
// or overlap: a height of 50 gives 0 to 16, 16 to 33 and 33 to 50. An unknown part or a missing
// window gives an empty rectangle.
CRect CExtRibbonGalleryInplaceScrollBar::GetPartRect(int part) const
{
    if (part < 0 || part > 2 || GetSafeHwnd() == NULL)
        return CRect(0, 0, 0, 0);
    CRect client;
    GetClientRect(&client);
    const int h = client.Height();
    const int top = client.top + part * h / 3;
    const int bottom = part == partExpand ? client.bottom : client.top + (part + 1) * h / 3;
    return CRect(client.left, top, client.right, bottom);
}

int CExtRibbonGalleryInplaceScrollBar::HitTestPart(CPoint point) const
{
    if (GetSafeHwnd() == NULL)
        return partNone;
    // The point (-1, -1) asks for the current cursor position, which the timer needs because it
    // has no mouse message to read from.
    if (point.x == -1 && point.y == -1)
    {
        ::GetCursorPos(&point);
        ScreenToClient(&point);
    }
    CRect client;
    GetClientRect(&client);
    if (!client.PtInRect(point))
        return partNone;
    for (int i = 0; i < 3; ++i)
        if (GetPartRect(i).PtInRect(point))
            return i;
    return partNone;
}

int CExtRibbonGalleryInplaceScrollBar::ScrollMaximum() const
{
    SCROLLINFO si = {sizeof(si), SIF_ALL};
    const_cast<CExtRibbonGalleryInplaceScrollBar*>(this)->GetScrollInfo(&si, SIF_ALL);
    // The highest position at which a full page still fits. With a range of 0 to 99 and a page of
    // 20 this is 80; content smaller than the page gives 0.
    return std::max(0, si.nMax - (int)si.nPage - si.nMin + 1);
}

void CExtRibbonGalleryInplaceScrollBar::UpdatePartStates(bool resetHot, bool resetPressed)
{
    for (int& state : m_states)
    {
        // Hot and pressed survive unless their reset flag is set; other states fall back to
        // normal. The limit checks come afterwards, so a pressed part that reaches the end of the
        // range still turns disabled. They touch just up and down, not the expand part.
        const bool keep = (state == stateHot && !resetHot) || (state == statePressed && !resetPressed);
        if (!keep)
            state = stateNormal;
    }
    if (GetSafeHwnd() == NULL)
        return;
    SCROLLINFO si = {sizeof(si), SIF_ALL};
    GetScrollInfo(&si, SIF_ALL);
    if (!IsWindowEnabled())
        m_states[partUp] = m_states[partDown] = stateDisabled;
    if (si.nPos <= si.nMin)
        m_states[partUp] = stateDisabled;
    if (si.nPos >= si.nMax - (int)si.nPage - si.nMin - 1)
        m_states[partDown] = stateDisabled;
}

void CExtRibbonGalleryInplaceScrollBar::SetPositionNotify(int position)
{
    SetScrollPos(position, FALSE);
    // The refresh is posted, so the states and the repaint follow once the current message is
    // done.
    PostMessage(kMsgRefresh);
}

// Tells whether scrolling by offset more pixels would bring an item's top exactly to the top of
// the content. Items are taken to run from top to bottom, so the first one below the line ends the
// search. A box without items counts as being on a row, which lets a glide stop.
bool CExtRibbonGalleryInplaceScrollBar::IsAtRowBoundary(int offset)
{
    CExtToolBoxWnd* box = DYNAMIC_DOWNCAST(CExtToolBoxWnd, GetParent());
    if (box == NULL || box->GetRootItem() == NULL || box->GetRootItem()->m_pFirstChild == NULL)
        return true;
    if (m_bWasAtRow)
    {
        // Once after a press that began on a row: the first tick must move.
        m_bWasAtRow = false;
        return false;
    }
    RECT content;
    box->GetContentRect(content);
    const int top = content.top + offset;
    for (CExtToolBoxWnd::Item* item = box->GetRootItem()->m_pFirstChild; item != NULL; item = item->m_pNext)
    {
        const int itemTop = box->GetItemRect(item).top;
        if (itemTop == top)
            return true;
        if (itemTop > top)
            return false;
        // Children of an item that is not expanded are no stopping places.
        if (!item->Is(CExtToolBoxWnd::Item::kExpanded))
            continue;
        for (CExtToolBoxWnd::Item* child = item->m_pFirstChild; child != NULL; child = child->m_pNext)
        {
            const int childTop = box->GetItemRect(child).top;
            if (childTop == top)
                return true;
            if (childTop > top)
                return false;
        }
    }
    return false;
}

void CExtRibbonGalleryInplaceScrollBar::KillPartTimers()
{
    for (UINT i = 0; i < 3; ++i)
        KillTimer(kTimerBase + i);
}

void CExtRibbonGalleryInplaceScrollBar::OnLeftDown(CPoint point)
{
    const int part = HitTestPart(point);
    if (part == partNone)
        return;
    CExtRibbonGalleryWnd* gallery = DYNAMIC_DOWNCAST(CExtRibbonGalleryWnd, GetParent());
    // When the gallery takes the press, m_bPressed stays false, so the matching release is ignored
    // by OnLeftUp as well.
    if (gallery != NULL && gallery->OnScrollBarButton(part, false))
        return;
    if (m_states[part] == stateDisabled)
        return;
    const bool animated = AnimatePartsBefore(animPress);
    m_bPressed = true;
    m_nTrackedPart = part;
    UpdatePartStates(true, true);
    m_states[part] = statePressed;
    SetCapture();
    KillPartTimers();
    // Remembers a start on a row. Ticks during the press do not call IsAtRowBoundary, so the flag
    // waits for the first tick after the release; even a short click then moves on to the next
    // row.
    m_bWasAtRow = IsAtRowBoundary(0);
    SetTimer(kTimerBase + part, kTimerInterval, NULL);
    AnimatePartsAfter(animated, animPress);
    Invalidate(FALSE);
}

void CExtRibbonGalleryInplaceScrollBar::OnLeftUp(CPoint point)
{
    if (!m_bPressed)
        return;
    // Saved before the state is reset, because the gallery is told of the release only if it
    // happens over the part that was pressed.
    const int pressed = m_nTrackedPart;
    const bool animated = AnimatePartsBefore(animRelease);
    m_bPressed = false;
    m_nTrackedPart = partNone;
    UpdatePartStates(true, true);
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    AnimatePartsAfter(animated, animRelease);
    Invalidate(FALSE);
    if (pressed != partNone && HitTestPart(point) == pressed)
        if (CExtRibbonGalleryWnd* gallery = DYNAMIC_DOWNCAST(CExtRibbonGalleryWnd, GetParent()))
            gallery->OnScrollBarButton(pressed, true);
}

void CExtRibbonGalleryInplaceScrollBar::OnMove(CPoint point)
{
    // A held part stays tracked when the cursor leaves it; OnPartTimer pauses the scrolling until
    // the cursor is back.
    if (m_bPressed)
        return;
    const int part = HitTestPart(point);
    if (part == m_nTrackedPart)
        return;
    const bool animated = AnimatePartsBefore(animHover);
    m_nTrackedPart = part;
    UpdatePartStates(true, true);
    if (part != partNone && m_states[part] != stateDisabled)
    {
        m_states[part] = stateHot;
        // Capture while hovering makes moves outside the bar arrive here too, which is how the hot
        // state gets cleared.
        if (::GetCapture() != m_hWnd)
            SetCapture();
    }
    else if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    AnimatePartsAfter(animated, animHover);
    Invalidate(FALSE);
}

void CExtRibbonGalleryInplaceScrollBar::OnCancel()
{
    // Guards against a nested cancel while the states are being reset.
    if (m_bInCancel)
        return;
    m_bInCancel = true;
    m_nTrackedPart = partNone;
    m_bPressed = false;
    UpdatePartStates(true, true);
    Invalidate(FALSE);
    m_bInCancel = false;
}

void CExtRibbonGalleryInplaceScrollBar::OnPartTimer(int part)
{
    if (part == partExpand || part < 0 || part > 2)
    {
        // The expand part does not scroll; its timer only waits to be ended once the part is no
        // longer tracked.
        if (m_nTrackedPart != part)
            KillTimer(kTimerBase + partExpand);
        return;
    }
    // While held, a tick acts if the cursor is over the part, row or no row. After the release it
    // acts until a row is reached.
    const bool acts = m_bPressed ? HitTestPart(CPoint(-1, -1)) == part : !IsAtRowBoundary(0);
    bool stoppedEarly = !acts;
    if (acts)
    {
        const int dir = part == partUp ? -1 : 1;
        const int maxPos = ScrollMaximum();
        const int start = GetScrollPos();
        int pos = start;
        for (int step = 0; step < kStepsPerTick; ++step)
        {
            if ((dir < 0 && pos <= 0) || (dir > 0 && pos >= maxPos))
            {
                stoppedEarly = true;
                break;
            }
            pos += dir;
            // Checked after each single step, so a glide stops exactly on a row even in the middle
            // of a tick.
            if (!m_bPressed && IsAtRowBoundary(pos - start))
            {
                stoppedEarly = true;
                break;
            }
        }
        if (pos != start)
        {
            CWnd* parent = GetParent();
            if (parent != NULL)
                parent->SendMessage(WM_VSCROLL, MAKEWPARAM(dir < 0 ? SB_LINEUP : SB_LINEDOWN, 0), (LPARAM)m_hWnd);
            // Follows the message to the parent, so pos is the position that stands when the
            // layout below reads it.
            SetPositionNotify(pos);
            // The gallery lays out from the bar's position.
            if (CExtToolBoxWnd* box = DYNAMIC_DOWNCAST(CExtToolBoxWnd, parent))
                box->UpdateToolBoxWnd(true, false);
        }
    }
    // While the part is still tracked the timer keeps running, so a held button can resume.
    if (stoppedEarly && m_nTrackedPart != part)
        KillTimer(kTimerBase + part);
}

// Has to be called before the states change, and its result passed to AnimatePartsAfter once they
// have. False means that no starting picture was taken, for instance because a fade is already
// running, and the second half is then skipped.
bool CExtRibbonGalleryInplaceScrollBar::AnimatePartsBefore(int type)
{
    if (GetSafeHwnd() == NULL || !IsWindowVisible() || IsPartAnimationRunning() || IsAnimationLocked() ||
        GetStepCountFor(type) <= 0)
        return false;
    CRect client;
    GetClientRect(&client);
    SetRect(client);
    StartAnimationInSite(false, type);
    return !m_bmpTo.IsEmpty();
}

void CExtRibbonGalleryInplaceScrollBar::AnimatePartsAfter(bool captured, int type)
{
    if (captured && GetSafeHwnd() != NULL)
        StartAnimationInSite(true, type);
}

void CExtRibbonGalleryInplaceScrollBar::OnPaintAnimationFrame(CDC& dc, const RECT& rect, bool start, int type)
{
    (void)rect, (void)start, (void)type;
    PaintParts(dc);
}

void CExtRibbonGalleryInplaceScrollBar::PaintParts(CDC& dc)
{
    CExtPaintManager* pm = g_PaintManagerHolder.GetPaintManager();
    if (pm != NULL)
        pm->PaintRibbonGalleryScrollButton(dc, this);
}

LRESULT CExtRibbonGalleryInplaceScrollBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The casts to short keep the sign: under capture the coordinates can be negative.
    const CPoint point((short)LOWORD(lParam), (short)HIWORD(lParam));
    switch (message)
    {
    case WM_LBUTTONDOWN:
    // Windows can send a double-click message in place of the second press; without this case,
    // fast clicking would lose every other one.
    case WM_LBUTTONDBLCLK:
        OnLeftDown(point);
        return 0;
    case WM_LBUTTONUP:
        OnLeftUp(point);
        return 0;
    case WM_MOUSEMOVE:
        OnMove(point);
        return 0;
    case WM_CANCELMODE:
        OnCancel();
        return 0;
    case WM_TIMER:
        if (wParam >= kTimerBase && wParam < kTimerBase + 3)
        {
            OnPartTimer((int)(wParam - kTimerBase));
            return 0;
        }
        break;
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT:
    {
        CPaintDC dc(this);
        // A running fade shows its blended frame instead of the parts.
        if (!IsPartAnimationRunning() || !PaintAnimationFrame(dc))
            PaintParts(dc);
        return 0;
    }
    case WM_PRINTCLIENT:
        PaintParts(*CDC::FromHandle((HDC)wParam));
        return 0;
    case kMsgRefresh:
        UpdatePartStates(false, false);
        Invalidate(FALSE);
        UpdateWindow();
        return 0;
    case WM_MOUSEACTIVATE:
        return MA_NOACTIVATE;
    default:
        break;
    }
    const LRESULT result = CExtScrollBar::WindowProc(message, wParam, lParam);
    // Position and range can also be set from outside by message, so the part states are brought
    // up to date after the base class has stored the change.
    if (IsStateChangingMessage(message) || message == SBM_SETPOS || message == SBM_SETSCROLLINFO)
        PostMessage(kMsgRefresh);
    return result;
}
