// The slider bar button's mouse input: the modal scroll loop of a press.
#include <algorithm>

#include "ExtBarSliderButton.h"

#include "ExtControlBar.h"
#include "ExtToolControlBar.h"
#include "PopupMenuWnd.h"
#include <zvwin_loop.h>

namespace
{
// Runs a mouse press on the scroller as a modal message loop that moves the position until the
// press ends. OnClick resets the pressed parts and calls TrackPress, which finds the part under
// the pointer, captures the mouse and changes the position through MoveTo. Arrows and page areas
// step on a timer and on mouse moves, while the thumb follows the pointer. Dispatched messages can
// destroy the bar, so its window handle is kept in a local and tested before members are used
// again.
typedef BarSliderGeometry G;
const UINT kTimerStep = 401;
const UINT kStepPeriod = 50;

// Messages that end tracking and stay in the queue for the bar.
bool EndsTracking(UINT message)
{
    // The range runs from the left button's release to the middle button's double click. It leaves
    // out WM_MOUSEMOVE and WM_LBUTTONDOWN, which lie just below it.
    return message == WM_KEYDOWN || message == WM_KEYUP || message == WM_ACTIVATEAPP || message == WM_CANCELMODE ||
           (message >= WM_LBUTTONUP && message <= WM_MBUTTONDBLCLK);
}
} // namespace

void CExtBarSliderButton::OnHover(CPoint point, bool bHover, bool& bSuspendTips)
{
    bSuspendTips = false;
    if (!IsCustomizing())
        CExtBarButton::OnHover(point, bHover, bSuspendTips);
}

bool CExtBarSliderButton::OnDeliverCmd()
{
    return m_pBar != NULL && m_pBar->OnDeliverButtonCmd(this);
}

bool CExtBarSliderButton::ButtonsStillTracking()
{
    return (::GetKeyState(VK_LBUTTON) & 0x8000) != 0 && (::GetKeyState(VK_MBUTTON) & 0x8000) == 0 &&
           (::GetKeyState(VK_RBUTTON) & 0x8000) == 0 && !CExtPopupMenuWnd::IsMenuTracking();
}

void CExtBarSliderButton::MoveTo(UINT pos, UINT& range)
{
    // At either end of the range a repeated step changes nothing, and this return saves the
    // redraw.
    if (pos == m_nScrollPos)
        return;
    ScrollPosSet(pos);
    RecalcLayout();
    range = ScrollRangeGet();
    RedrawButton(true);
}

void CExtBarSliderButton::OnClick(CPoint point, bool bDown)
{
    if (m_pBar == NULL || IsCustomizing())
        return;
    // The handle is read before the base class call, which may destroy the bar; afterwards m_pBar
    // could not be asked for it.
    const HWND hBar = m_pBar->GetSafeHwnd();
    CExtBarButton::OnClick(point, bDown);
    if (!::IsWindow(hBar) || CExtControlBar::IsContextHelpMode(m_pBar))
        return;
    m_nPressedPart = m_nShownPressedPart = -1;
    if (!bDown)
    {
        RedrawButton(true);
        return;
    }
    if (ScrollRangeGet() == 0)
    {
        RedrawButton(false);
        return;
    }
    // False means the bar's window is gone, so no member may be touched from here on.
    if (!TrackPress(point))
        return;
    m_nPressedPart = m_nShownPressedPart = -1;
    RedrawButton(true);
    if (::GetCapture() == hBar)
        ::ReleaseCapture();
}

bool CExtBarSliderButton::TrackPress(CPoint point)
{
    // A drag is measured from this position and the press point, not from the last move, so
    // rounding errors do not add up.
    const UINT pressPos = m_nScrollPos;
    static const int order[] = {G::kPageBack, G::kPageForward, G::kArrowBack, G::kArrowForward, G::kThumb};
    for (int part : order)
    {
        if (!m_geometry.rc[part].IsRectEmpty() && m_geometry.rc[part].PtInRect(point))
        {
            m_nPressedPart = part;
            break;
        }
    }
    RedrawButton(true);
    // A press on the label hits no part, and OnClick then just clears and redraws.
    if (m_nPressedPart < 0)
        return true;
    const bool horz = IsLayoutHorz();
    CRect pressedRect = m_geometry.rc[m_nPressedPart];
    UINT range = ScrollRangeGet();
    UINT step = 0;
    bool back = false;
    switch (m_nPressedPart)
    {
    case G::kPageBack:
    case G::kPageForward:
        step = m_nScrollPageSize == 0 ? 1 : m_nScrollPageSize;
        back = m_nPressedPart == G::kPageBack;
        break;
    case G::kArrowBack:
    case G::kArrowForward:
        step = 1;
        back = m_nPressedPart == G::kArrowBack;
        break;
    default:
        m_nShownPressedPart = G::kThumb;
        RedrawButton(false);
        break;
    }
    if (step > range)
        step = range;
    // The loop dispatches messages: the bar (and this button) may go away meanwhile.
    const HWND hBar = m_pBar->GetSafeHwnd();
    ::SetCapture(hBar);
    if (step != 0)
        ::SetTimer(hBar, kTimerStep, kStepPeriod, NULL);
    for (;;)
    {
        MSG msg;
        if (!::IsWindow(hBar))
            return false;
        // The message is only looked at, not removed, so one that ends tracking is still in the
        // queue for the bar.
        if (!::PeekMessage(&msg, NULL, 0, 0, PM_NOREMOVE))
        {
            ::WaitMessage();
            if (!::IsWindow(hBar))
                return false;
            continue;
        }
        if (EndsTracking(msg.message))
            break;
        if (msg.message == WM_CAPTURECHANGED && (HWND)msg.lParam != hBar)
            break;
        const bool thumbMove = msg.message == WM_MOUSEMOVE && m_nPressedPart == G::kThumb;
        const bool stepTick = (msg.message == WM_TIMER && msg.wParam == kTimerStep && msg.hwnd == hBar) ||
                              (msg.message == WM_MOUSEMOVE && m_nPressedPart != G::kThumb);
        if (msg.message != WM_CAPTURECHANGED && !ButtonsStillTracking())
            break;
        if (thumbMove)
        {
            ::PeekMessage(&msg, msg.hwnd, msg.message, msg.message, PM_REMOVE);
            CPoint pt(msg.pt);
            ::ScreenToClient(hBar, &pt);
            int d = horz ? pt.x - point.x : pt.y - point.y;
            const CRect &track = m_geometry.rc[G::kTrack], &thumb = m_geometry.rc[G::kThumb];
            const int free = horz ? track.Width() - thumb.Width() : track.Height() - thumb.Height();
            if (free < 1)
                break;
            const bool dragBack = d < 0;
            d = std::min<int>(abs(d), free);
            // With a range of 90 and 26 pixels of free track, a drag of 13 pixels gives 45.
            // Starting at 10, a forward drag lands on 55 and a backward one on 0. The distance is
            // capped at free, so t cannot exceed the range.
            const UINT t = (UINT)::MulDiv((int)range, d, free);
            UINT pos;
            if (dragBack)
                pos = t >= pressPos ? 0 : pressPos - t;
            else
            {
                if (pressPos > range)
                    break;
                pos = std::min<UINT>(pressPos + t, range);
            }
            MoveTo(pos, range);
            pressedRect = m_geometry.rc[m_nPressedPart];
            m_nShownPressedPart = m_nPressedPart;
            continue;
        }
        if (stepTick)
        {
            ::PeekMessage(&msg, msg.hwnd, msg.message, msg.message, PM_REMOVE);
            CPoint pt;
            ::GetCursorPos(&pt);
            ::ScreenToClient(hBar, &pt);
            // Steps need the pointer inside the part. A page area shrinks as the thumb approaches,
            // so paging stops once the thumb has reached the pointer.
            if (pressedRect.PtInRect(pt))
            {
                UINT pos = m_nScrollPos;
                if (back)
                    pos = step > pos ? 0 : pos - step;
                else
                    pos = std::min<UINT>(pos + step, range);
                MoveTo(pos, range);
                pressedRect = m_geometry.rc[m_nPressedPart];
                m_nShownPressedPart = m_nPressedPart;
            }
            else if (m_nShownPressedPart >= 0)
            {
                // m_nPressedPart is kept, so stepping resumes when the pointer comes back.
                m_nShownPressedPart = -1;
                RedrawButton(true);
            }
            continue;
        }
        if (!AfxPumpNestedMessage())
            break;
        if (!::IsWindow(hBar))
            return false;
    }
    if (!::IsWindow(hBar))
        return false;
    if (step != 0)
        ::KillTimer(hBar, kTimerStep);
    return true;
}
