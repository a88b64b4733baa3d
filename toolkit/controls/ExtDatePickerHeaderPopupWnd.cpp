/*
 * Shows a small list of months over a picker's caption and lets the user choose one while holding
 * the left button. TrackMonthList runs the modal loop: it creates the popup, gives it the capture,
 * feeds pointer moves to TrackPointer and, on release, reads the hovered month back. Pointing
 * above or below the list starts a timer whose ticks call Step, faster with distance. Months are
 * counted as year * 12 + month - 1, so stepping crosses years by plain addition. Measure must run
 * before Create, which uses its sizes.
 */
#include "ExtDatePickerHeaderPopupWnd.h"
#include "ExtLocalStatic.h"

#include "ExtControlHelpers.h"
#include "ExtDatePickerWnd.h"
#include "PopupMenuWnd.h"
#include "paint/PaintManager.h"

#include <algorithm>

namespace
{
// The month numbers of January 100 (1200) and December 9999 (119999), the ends of the range
// SetMonthYear accepts.
const int kFirstMonth = 100 * 12, kLastMonth = 9999 * 12 + 11;

CExtPaintManager* Pm()
{
    return g_PaintManagerHolder.GetPaintManager();
}

// The class is registered on first use and its name kept. It has no background brush, as Paint
// fills the whole client area.
LPCTSTR PopupClass()
{
    static CExtLocalStatic<CString> s_name("date-picker header popup class");
    CString& name = s_name.Get();
    if (name.IsEmpty())
        name = AfxRegisterWndClass(CS_SAVEBITS, ::LoadCursor(NULL, IDC_ARROW), NULL);
    return name;
}
} // namespace

CExtDatePickerHeaderPopupWnd* CExtDatePickerHeaderPopupWnd::g_pOpen = NULL;

CExtDatePickerHeaderPopupWnd::CExtDatePickerHeaderPopupWnd(CExtDatePickerWnd* picker, bool shadow)
    : m_nWidth(0), m_nHeight(0), m_nRowWidth(0), m_nRowHeight(0), m_nMonth(1), m_nYear(2000), m_nHoverMonth(0),
      m_nHoverYear(0), m_nRows(ROW_COUNT), m_pPicker(picker), m_nFlags(shadow ? 0x04 : 0), m_nPeriodUp(0),
      m_nPeriodDown(0)
{
    // Measure reads the picker, the row count and the shadow flag, so these are set first; the
    // picker must not be null.
    Measure();
}

CExtDatePickerHeaderPopupWnd::~CExtDatePickerHeaderPopupWnd()
{
    if (GetSafeHwnd() != NULL)
        DestroyWindow();
}

// True only when a shadow was asked for and the separate shadow window isn't available. The popup
// is then enlarged by SHADOW_SIZE at the right and bottom and paints the shadow there itself.
bool CExtDatePickerHeaderPopupWnd::PaintsOwnShadow() const
{
    return (m_nFlags & 0x04) != 0 && !m_ctrlShadow.IsAvailable();
}

// Sizes a row by the widest and tallest month name with four digits for the year, so the popup
// keeps its size while scrolling.
void CExtDatePickerHeaderPopupWnd::Measure()
{
    CWindowDC dc(NULL);
    HFONT font = m_pPicker->CreateMonthNameFont();
    HGDIOBJ old = ::SelectObject(dc.GetSafeHdc(), font);
    CSize widest(0, 0);
    for (int month = 1; month <= 12; ++month)
    {
        CRect r(0, 0, 0, 0);
        dc.DrawText(m_pPicker->GetMonthName(month) + L" 0000", &r, DT_CALCRECT | DT_SINGLELINE);
        widest.cx = std::max(widest.cx, (LONG)r.Width());
        widest.cy = std::max(widest.cy, (LONG)r.Height());
    }
    ::SelectObject(dc.GetSafeHdc(), old);
    ::DeleteObject(font);
    m_nRowWidth = widest.cx + 24;
    m_nRowHeight = widest.cy + 2;
    m_nWidth = m_nRowWidth + 1;
    // The 2 extra pixels are the one-pixel border above and below: with 7 rows of 18 the window is
    // 128 high, and WM_NCCALCSIZE leaves a client of exactly 126.
    m_nHeight = m_nRows * m_nRowHeight + 2;
    if (PaintsOwnShadow())
    {
        m_nWidth += SHADOW_SIZE;
        m_nHeight += SHADOW_SIZE;
    }
}

bool CExtDatePickerHeaderPopupWnd::Create(const CRect& rcCaptionScreen)
{
    const int shadow = PaintsOwnShadow() ? SHADOW_SIZE : 0;
    // The shadow is left out of the centring: a body of 100 by 128 over a caption centred on (300,
    // 200) starts at (250, 136).
    const CSize body(m_nWidth - shadow, m_nHeight - shadow);
    const CPoint centre = rcCaptionScreen.CenterPoint();
    const CRect rc(CPoint(centre.x - body.cx / 2, centre.y - body.cy / 2), CSize(m_nWidth, m_nHeight));
    return CreateEx(WS_EX_TOPMOST | WS_EX_WINDOWEDGE, PopupClass(), L"", WS_POPUP, rc, m_pPicker, 0) != FALSE;
}

bool CExtDatePickerHeaderPopupWnd::SetMonthYear(int month, int year)
{
    if (month < 1 || month > 12 || year < 100 || year > 9999)
        return false;
    m_nMonth = month;
    m_nYear = year;
    if (GetSafeHwnd() != NULL)
        Invalidate();
    return true;
}

bool CExtDatePickerHeaderPopupWnd::GetHoveredMonth(int& month, int& year) const
{
    month = m_nHoverMonth;
    year = m_nHoverYear;
    return month != 0 && year != 0;
}

// The set month sits in row m_nRows / 2. With January 2024 (24288) there, the row above is 24287,
// giving month 24287 % 12 + 1 = 12 and year 24287 / 12 = 2023. Outside the range it returns false
// but has still written both values, so callers must discard them.
bool CExtDatePickerHeaderPopupWnd::GetRowMonth(int row, int& month, int& year) const
{
    const int index = CExtDatePickerWnd::MonthIndex(m_nYear, m_nMonth) + row - m_nRows / 2;
    month = index % 12 + 1;
    year = index / 12;
    return index >= kFirstMonth && index <= kLastMonth;
}

// Each 10 pixels of distance make a band: 0 to 9 gives 500 ms, 25 gives 200, and 40 or more gives
// 50.
UINT CExtDatePickerHeaderPopupWnd::GetScrollDelay(int distance)
{
    static const UINT periods[] = {500, 300, 200, 100};
    const int band = distance / 10;
    return band >= 0 && band < 4 ? periods[band] : 50;
}

UINT CExtDatePickerHeaderPopupWnd::GetTimerPeriod(UINT id) const
{
    if (id == TIMER_SCROLL_UP)
        return (m_nFlags & 0x01) != 0 ? m_nPeriodUp : 0;
    if (id == TIMER_SCROLL_DOWN)
        return (m_nFlags & 0x02) != 0 ? m_nPeriodDown : 0;
    return 0;
}

void CExtDatePickerHeaderPopupWnd::SetScrollTimer(UINT id, UINT period)
{
    const BYTE bit = id == TIMER_SCROLL_UP ? 0x01 : 0x02;
    UINT& current = id == TIMER_SCROLL_UP ? m_nPeriodUp : m_nPeriodDown;
    // Setting a running timer again restarts its period, so steady mouse moves within one band
    // could keep it from firing.
    if ((m_nFlags & bit) != 0 && current == period)
        return;
    current = period;
    m_nFlags |= bit;
    SetTimer(id, period, NULL);
}

void CExtDatePickerHeaderPopupWnd::StopScrollTimer(UINT id)
{
    const BYTE bit = id == TIMER_SCROLL_UP ? 0x01 : 0x02;
    if ((m_nFlags & bit) == 0)
        return;
    m_nFlags &= ~bit;
    KillTimer(id);
}

void CExtDatePickerHeaderPopupWnd::TrackPointer(CPoint screen)
{
    if (GetSafeHwnd() == NULL)
        return;
    CRect client;
    GetClientRect(&client);
    CPoint pt = screen;
    ScreenToClient(&pt);
    int month = 0, year = 0;
    // Tested before the division, which would round a point just above the top to row 0.
    if (pt.x >= client.left && pt.x < client.right && pt.y >= client.top && pt.y < client.top + m_nRows * m_nRowHeight)
    {
        if (!GetRowMonth((pt.y - client.top) / m_nRowHeight, month, year))
            month = year = 0;
    }
    if (month != m_nHoverMonth || year != m_nHoverYear)
    {
        m_nHoverMonth = month;
        m_nHoverYear = year;
        Invalidate();
    }
    // Only the vertical position scrolls; level with the list, even beside it, both timers stop.
    // Both distances start at 1 for the pixel row next to the client, and at most one timer is
    // left running.
    if (pt.y < client.top)
    {
        StopScrollTimer(TIMER_SCROLL_DOWN);
        SetScrollTimer(TIMER_SCROLL_UP, GetScrollDelay(client.top - pt.y));
    }
    else if (pt.y >= client.bottom)
    {
        StopScrollTimer(TIMER_SCROLL_UP);
        SetScrollTimer(TIMER_SCROLL_DOWN, GetScrollDelay(pt.y - client.bottom + 1));
    }
    else
    {
        StopScrollTimer(TIMER_SCROLL_UP);
        StopScrollTimer(TIMER_SCROLL_DOWN);
    }
}

void CExtDatePickerHeaderPopupWnd::Step(int delta)
{
    const int index = CExtDatePickerWnd::MonthIndex(m_nYear, m_nMonth) + delta;
    if (index < kFirstMonth || index > kLastMonth)
        return;
    m_nMonth = index % 12 + 1;
    m_nYear = index / 12;
    Invalidate();
    UpdateWindow();
}

void CExtDatePickerHeaderPopupWnd::Paint(CDC& dc, const CRect& client)
{
    CExtPaintManager* pm = Pm();
    dc.FillSolidRect(&client, pm->GetColor(COLOR_WINDOW, this));
    HFONT font = m_pPicker->CreateMonthNameFont();
    HGDIOBJ oldFont = ::SelectObject(dc.GetSafeHdc(), font);
    const int oldMode = dc.SetBkMode(TRANSPARENT);
    const COLORREF oldColor = dc.GetTextColor();
    for (int row = 0; row < m_nRows; ++row)
    {
        int month = 0, year = 0;
        if (!GetRowMonth(row, month, year))
            continue;
        CRect rc(client.left, client.top + row * m_nRowHeight, client.right, client.top + (row + 1) * m_nRowHeight);
        const bool hovered = month == m_nHoverMonth && year == m_nHoverYear;
        if (hovered)
            dc.FillSolidRect(&rc, RGB(0, 0, 0));
        dc.SetTextColor(hovered ? RGB(255, 255, 255) : pm->GetColor(COLOR_BTNTEXT, this));
        CString text;
        text.Format(L"%s %d", (LPCTSTR)m_pPicker->GetMonthName(month), year);
        rc.OffsetRect(0, -1);
        dc.DrawText(text, &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    dc.SetTextColor(oldColor);
    dc.SetBkMode(oldMode);
    ::SelectObject(dc.GetSafeHdc(), oldFont);
    ::DeleteObject(font);
}

void CExtDatePickerHeaderPopupWnd::PaintNonClient()
{
    CWindowDC dc(this);
    CRect window;
    GetWindowRect(&window);
    window.OffsetRect(-window.TopLeft());
    const int shadow = PaintsOwnShadow() ? SHADOW_SIZE : 0;
    CRect frame(window.left, window.top, window.right - shadow, window.bottom - shadow);
    CRect inner = frame;
    inner.DeflateRect(1, 1);
    // Clipping out the client keeps the frame and shadow from painting over the months.
    dc.ExcludeClipRect(&inner);
    CBrush black(RGB(0, 0, 0));
    dc.FrameRect(&frame, &black);
    if (shadow != 0)
    {
        const CRect none(0, 0, 0, 0);
        m_shadow.Paint(Pm(), dc, frame, none, none, SHADOW_SIZE, 75, 100, false, false);
    }
}

LRESULT CExtDatePickerHeaderPopupWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (ExtPaintClientMessage(this, message, wParam, [this](CDC& dc, const CRect& client) { Paint(dc, client); }))
        return 0;
    switch (message)
    {
    case WM_CREATE:
    {
        const LRESULT r = CWnd::WindowProc(message, wParam, lParam);
        if (r != -1 && (m_nFlags & 0x04) != 0 && m_ctrlShadow.IsAvailable())
            m_ctrlShadow.Create(m_hWnd, SHADOW_SIZE);
        return r;
    }
    case WM_NCCALCSIZE:
    {
        RECT* rc = lParam != 0 ? reinterpret_cast<RECT*>(lParam) : NULL;
        if (rc == NULL)
            return 0;
        const int shadow = PaintsOwnShadow() ? SHADOW_SIZE : 0;
        ::InflateRect(rc, -1, -1);
        rc->right -= shadow;
        rc->bottom -= shadow;
        return 0;
    }
    case WM_NCPAINT:
        PaintNonClient();
        return 0;
    case WM_ERASEBKGND:
        return TRUE;
    case WM_MOUSEACTIVATE:
        return (GetStyle() & WS_TABSTOP) != 0 ? MA_ACTIVATE : MA_NOACTIVATE;
    case WM_TIMER:
        if (wParam == TIMER_SCROLL_UP || wParam == TIMER_SCROLL_DOWN)
        {
            Step(wParam == TIMER_SCROLL_UP ? -1 : 1);
            return 0;
        }
        break;
    case WM_DESTROY:
        if (m_ctrlShadow.GetSafeHwnd() != NULL)
            m_ctrlShadow.DestroyWindow();
        // The timers end with the window, so their running bits are cleared too.
        m_nFlags &= ~0x03;
        break;
    default:
        break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

// ---------------------------------------------------------------------------
// The picker's side: the modal loop of the month list

namespace
{
CPoint ScreenPointOf(const MSG& msg)
{
    CPoint pt((short)LOWORD(msg.lParam), (short)HIWORD(msg.lParam));
    if (msg.hwnd != NULL)
        ::ClientToScreen(msg.hwnd, &pt);
    return pt;
}

bool EndsMonthList(UINT message, HWND popup, WPARAM wParam)
{
    switch (message)
    {
    case WM_SYSCOLORCHANGE:
    case WM_SETTINGCHANGE:
    case WM_ACTIVATEAPP:
    case WM_CANCELMODE:
    case WM_CONTEXTMENU:
    case WM_QUIT:
        return true;
    case WM_CAPTURECHANGED:
        return (HWND)wParam != popup;
    default:
        return (message >= WM_NCLBUTTONDOWN && message <= WM_NCMBUTTONDBLCLK) ||
               (message >= WM_LBUTTONDOWN && message <= WM_MOUSEWHEEL) || (message >= WM_KEYFIRST && message <= 0x109);
    }
}
} // namespace

// Tells whether the loop goes on after this message. The left release is tested first, because
// EndsMonthList would count it among the ending button messages; it is the one case that sets
// apply.
bool CExtDatePickerWnd::MonthListContinues(const MSG& msg, HWND popup, bool& apply) const
{
    apply = false;
    if (msg.message == WM_LBUTTONUP)
    {
        apply = true;
        return false;
    }
    // A mouse message tells which buttons are down: only the left one may be.
    if (msg.message == WM_MOUSEMOVE && (msg.wParam & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON)) != MK_LBUTTON)
        return false;
    return !EndsMonthList(msg.message, popup, msg.wParam);
}

bool CExtDatePickerWnd::TrackMonthList(const MONTH_INFO& month)
{
    // The months are rebuilt while the loop runs: keep what the choice needs.
    const int offset = month.m_nRow * m_nCurAcross + month.m_nColumn;
    CRect caption = month.m_rcCaption;
    ClientToScreen(&caption);
    CExtDatePickerHeaderPopupWnd popup(this, (m_dwPickerStyle & DPS_POPUP_SHADOW) != 0);
    if (!popup.Create(caption))
        return false;
    popup.SetMonthYear(month.m_nMonth, month.m_nYear);
    popup.SetWindowPos(NULL, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_SHOWWINDOW | SWP_NOACTIVATE);
    popup.SetCapture();
    CExtDatePickerHeaderPopupWnd::g_pOpen = &popup;
    // Dispatching may destroy either window, so the later tests use plain handles.
    const HWND self = m_hWnd, hPopup = popup.m_hWnd;
    const bool menuChild = (GetStyle() & (WS_CHILD | WS_TABSTOP)) == WS_CHILD && IsInPopupMenu();
    bool apply = false;
    CPoint last(0, 0);
    ::GetCursorPos(&last);
    MSG msg;
    while (::IsWindow(hPopup) && ::GetCapture() == hPopup)
    {
        // A menu that starts tracking ends the list, unless the picker is itself a child in a
        // popup menu, where tracking is the normal state.
        if (CExtPopupMenuWnd::IsMenuTracking() && !menuChild)
            break;
        if (!::PeekMessage(&msg, NULL, 0, 0, PM_NOREMOVE))
        {
            ::WaitMessage();
            continue;
        }
        if (!MonthListContinues(msg, hPopup, apply))
        {
            if (apply)
            {
                // The release is taken from the queue so that it isn't handled again by the window
                // it was meant for; other ending messages are left there.
                last = ScreenPointOf(msg);
                ::PeekMessage(&msg, msg.hwnd, WM_LBUTTONUP, WM_LBUTTONUP, PM_REMOVE);
            }
            break;
        }
        if (msg.message == WM_MOUSEMOVE)
        {
            // Tracked here, not dispatched: another window must not take the capture.
            ::PeekMessage(&msg, msg.hwnd, WM_MOUSEMOVE, WM_MOUSEMOVE, PM_REMOVE);
            popup.TrackPointer(last = ScreenPointOf(msg));
            continue;
        }
        if (::PeekMessage(&msg, NULL, 0, 0, PM_REMOVE))
        {
            ::TranslateMessage(&msg);
            ::DispatchMessage(&msg);
        }
    }
    if (::IsWindow(hPopup) && ::GetCapture() == hPopup)
        ::ReleaseCapture();
    bool chosen = false;
    if (apply && ::IsWindow(hPopup) && ::IsWindow(self))
    {
        // The release point may differ from the last move, so the hover is brought up to date;
        // outside the rows it becomes 0 and nothing is chosen.
        popup.TrackPointer(last);
        int m = 0, y = 0;
        if (popup.GetHoveredMonth(m, y))
        {
            // The choice is meant for the clicked caption's place in the grid, so the date passed
            // on lies offset months earlier. With two months across, row 1 and column 0 give
            // offset 2, and choosing March 2024 (24290) passes January 2024 (24288).
            const int index = std::max(MonthIndex(y, m) - offset, kFirstMonth);
            SetCurrentDate(index / 12, index % 12 + 1, 1, true);
            chosen = true;
        }
    }
    popup.DestroyWindow();
    CExtPopupMenuWnd::PumpPendingMessages(false);
    // g_pOpen stays set while the pending messages are pumped; it points to a local object, so it
    // must be cleared before returning.
    CExtDatePickerHeaderPopupWnd::g_pOpen = NULL;
    return chosen;
}
