/*
 * Draws the two halves of an up-down control and animates their hover and pressed looks. Button
 * and move messages go to the base class first; the pointer position is then turned into look bits
 * in m_nState, and ChangeLooks hands the change to the animation. DoPaint shows a running
 * animation's frame or else calls PaintHalves, which also supplies the frames through
 * OnPaintAnimationFrame. The control holds the mouse capture while the pointer is over a half or a
 * half is pressed; losing it leads through WM_CANCELMODE to OnCancelMode, which clears the looks.
 */
#include "ExtSpinWnd.h"

#include "ExtControlHelpers.h"
#include "ExtPopupSeam.h"
#include "MemoryDC.h"
#include "PaintManager.h"
#include "PopupMenuWnd.h"

IMPLEMENT_DYNCREATE(CExtSpinWnd, CSpinButtonCtrl)

CExtSpinWnd::CExtSpinWnd()
    : CExtAnimationSingleton(true, 0, 5, 40, NULL), m_nState(0), m_clrBack(COLORREF(-1)), m_nLayout(0)
{
}

CExtSpinWnd::~CExtSpinWnd()
{
    // Runs while the object is still a complete CExtSpinWnd, before its base classes are torn
    // down.
    RemoveClient(this);
}

void CExtSpinWnd::ResetSpinAnimation()
{
    ResetToWindow(this);
}

void CExtSpinWnd::PreSubclassWindow()
{
    CSpinButtonCtrl::PreSubclassWindow();
    // Bits left from an earlier window must not carry over. The cleared layout flag makes the
    // first OnPaint ask for a layout if none has been done by then.
    m_nState = 0;
    m_nLayout = 0;
    ResetSpinAnimation();
}

// ---------------------------------------------------------------------------
// Geometry and buddy

void CExtSpinWnd::GetButtonRects(CRect& first, CRect& second, const CRect* rect) const
{
    CRect rc;
    if (rect != NULL)
        rc = *rect;
    else
        GetClientRect(&rc);
    // Both halves start as the full rectangle and share one edge. At a height of 17 the first
    // covers 0 to 8 and the second 8 to 17, so the odd pixel goes to the second. PtInRect leaves
    // out the bottom and right edges, so y = 8 belongs to the second half alone.
    first = second = rc;
    if (GetStyle() & UDS_HORZ)
        first.right = second.left = rc.left + rc.Width() / 2;
    else
        first.bottom = second.top = rc.top + rc.Height() / 2;
}

HWND CExtSpinWnd::BuddyEdit() const
{
    if (GetSafeHwnd() == NULL)
        return NULL;
    DWORD style = GetStyle();
    if ((style & UDS_AUTOBUDDY) == 0 || (style & (UDS_ALIGNRIGHT | UDS_ALIGNLEFT)) == 0)
        return NULL;
    // An auto-buddy control pairs with the window before it in the z-order, so the buddy is looked
    // up afresh there and no handle is kept. Only the class name EDIT counts, in any case; a
    // longer name, even cut to the buffer, does not match.
    HWND prev = ::GetWindow(m_hWnd, GW_HWNDPREV);
    TCHAR cls[16] = {};
    if (prev == NULL || !::GetClassName(prev, cls, 16) || _tcsicmp(cls, _T("EDIT")) != 0)
        return NULL;
    return prev;
}

bool CExtSpinWnd::IsBuddyEdit() const
{
    return BuddyEdit() != NULL;
}

bool CExtSpinWnd::IsSpinEnabled() const
{
    if (!IsWindowEnabled())
        return false;
    // The neighbour's state counts here whatever its class or alignment, unlike in BuddyEdit. A
    // disabled neighbour makes the halves look disabled although the spin window itself is
    // enabled.
    if ((GetStyle() & UDS_AUTOBUDDY) == 0)
        return true;
    HWND prev = ::GetWindow(m_hWnd, GW_HWNDPREV);
    return prev == NULL || ::IsWindowEnabled(prev);
}

bool CExtSpinWnd::IsBuddyReadOnly() const
{
    HWND edit = BuddyEdit();
    return edit != NULL && (::GetWindowLong(edit, GWL_STYLE) & ES_READONLY) != 0;
}

// ---------------------------------------------------------------------------
// Layout and painting

void CExtSpinWnd::OnNcCalcSize(NCCALCSIZE_PARAMS* params)
{
    HWND edit = BuddyEdit();
    if (edit != NULL)
    {
        DWORD style = GetStyle(), editStyle = (DWORD)::GetWindowLong(edit, GWL_STYLE);
        RECT margins = g_PaintManagerHolder->GetSpinButtonMargins(
            (style & UDS_ALIGNRIGHT) != 0, (style & UDS_ALIGNLEFT) != 0, (editStyle & (WS_VSCROLL | WS_HSCROLL)) != 0);
        // On entry this is the proposed window rectangle, on exit the client area. It lies at the
        // start of the structure, so the access also holds when WM_NCCALCSIZE passes a plain RECT.
        // Without a buddy edit it stays untouched and the client area fills the window.
        RECT& rc = params->rgrc[0];
        rc.left += margins.left;
        rc.top += margins.top;
        rc.right -= margins.right;
        rc.bottom -= margins.bottom;
        if (GetExStyle() & WS_EX_LAYOUTRTL)
            ::OffsetRect(&rc, 3, 0);
    }
    // Shares the value 0x01 with STATE_CANCELLING, so it must be kept in m_nLayout and not in
    // m_nState.
    m_nLayout |= LAYOUT_CALCULATED;
}

void CExtSpinWnd::OnPaint()
{
    // Must come before the CPaintDC and GetClientRect, because the forced WM_NCCALCSIZE can change
    // the client area. OnNcCalcSize sets the flag, so later paints skip this.
    if ((m_nLayout & LAYOUT_CALCULATED) == 0)
        SetWindowPos(NULL, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOOWNERZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    CPaintDC paint(this);
    CRect client;
    GetClientRect(&client);
    // Returning after the CPaintDC exists still validates the update region, so WM_PAINT does not
    // keep coming back.
    if (!paint.RectVisible(&client))
        return;
    CExtMemoryDC mem(&paint, &client, CExtMemoryDC::MDCOPT_TO_MEMORY | CExtMemoryDC::MDCOPT_FILL_SURFACE);
    DoPaint(mem, client);
}

bool CExtSpinWnd::DoPaint(CDC& dc, const CRect& rect)
{
    if (!dc.RectVisible(&rect))
        return false;
    // If the animation has no frame to give, painting falls through to the plain halves.
    if (GetClientTimer(this) != 0 && PaintAnimationFrame(dc))
        return true;
    PaintHalves(dc, rect);
    return true;
}

void CExtSpinWnd::PaintHalves(CDC& dc, const CRect& rect)
{
    // The background covers the whole rectangle, so it has to precede the halves.
    PaintBackground(dc, rect);
    CRect first, second;
    GetButtonRects(first, second, &rect);
    DWORD style = GetStyle();
    bool horizontal = (style & UDS_HORZ) != 0, enabled = IsSpinEnabled(), hot = (style & UDS_HOTTRACK) != 0;
    CExtPaintManager* pm = g_PaintManagerHolder.GetPaintManager();
    pm->PaintSpinButton(dc, first, true, horizontal, enabled, false, true, (m_nState & STATE_PRESSED_FIRST) != 0,
                        (m_nState & STATE_HOVER_FIRST) != 0, hot, this);
    pm->PaintSpinButton(dc, second, false, horizontal, enabled, false, true, (m_nState & STATE_PRESSED_SECOND) != 0,
                        (m_nState & STATE_HOVER_SECOND) != 0, hot, this);
}

void CExtSpinWnd::OnPaintAnimationFrame(CDC& dc, const RECT& rect, bool, int)
{
    // The frame's start flag and type are not used: the picture comes from m_nState alone, which
    // must hold the wanted look at the time of the call.
    PaintHalves(dc, CRect(rect));
}

bool CExtSpinWnd::PaintBackground(CDC& dc, const CRect& rect)
{
    if (!dc.RectVisible(&rect))
        return false;
    CExtPaintManager* pm = g_PaintManagerHolder.GetPaintManager();
    // Order of choice: the control's own colour, then a system colour matching the buddy edit,
    // then the inherited background, and last the manager's colour 1000. A disabled or read-only
    // buddy gives the button face colour, as such an edit is grey as well.
    COLORREF colour = GetBkColor();
    if (colour == COLORREF(-1) && IsBuddyEdit())
        colour = pm->GetColor((!IsSpinEnabled() || IsBuddyReadOnly()) ? COLOR_BTNFACE : COLOR_WINDOW, this);
    bool painted = false;
    if (colour == COLORREF(-1) && pm->IsInheritedBackgroundEnabled(this))
    {
        CExtPaintManager::ExcludeChildAreas(dc.GetSafeHdc(), m_hWnd);
        painted = pm->PaintBarAreaBackground(true, dc, this);
    }
    if (!painted)
        dc.FillSolidRect(&rect, colour != COLORREF(-1) ? colour : pm->GetColor(1000, this));
    return pm->OnPaintSessionComplete(this);
}

void CExtSpinWnd::OnPaintManagerChanged(CExtPaintManager* pm)
{
    // The margins come from the paint manager, so a layout made under the previous one no longer
    // holds. The frame change repeats it at once if there is a window.
    m_nLayout &= ~LAYOUT_CALCULATED;
    if (GetSafeHwnd() != NULL)
        SetWindowPos(NULL, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    CExtAnimationSingleton::OnPaintManagerChanged(pm);
}

// ---------------------------------------------------------------------------
// Mouse

void CExtSpinWnd::ChangeLooks(BYTE looks, int type)
{
    // Mouse moves inside one half end here; otherwise every move would start the animation anew.
    if ((m_nState & STATE_LOOKS) == looks)
        return;
    // Bits outside STATE_LOOKS are kept, so STATE_CANCELLING survives the change. The lambda
    // refers to `looks` on this stack and must therefore run before this call returns.
    ExtAnimateLookChange(this, this, type, [&]() { m_nState = BYTE((m_nState & ~STATE_LOOKS) | looks); });
}

bool CExtSpinWnd::OnSpinMouseClick(CPoint point, bool down, int button)
{
    if (button != VK_LBUTTON)
        return false;
    CRect first, second;
    GetButtonRects(first, second);
    // Pressing the first half gives 0x02 | 0x08 = 0x0A, and releasing over it leaves 0x02. A point
    // outside both halves gives 0, which also drops the capture.
    BYTE looks = 0;
    if (first.PtInRect(point))
        looks = STATE_HOVER_FIRST | (down ? STATE_PRESSED_FIRST : 0);
    else if (second.PtInRect(point))
        looks = STATE_HOVER_SECOND | (down ? STATE_PRESSED_SECOND : 0);
    if (looks != 0)
    {
        // The base class has already handled the button and may have let the capture go; hover
        // tracking needs it back to notice the pointer leaving.
        if (::GetCapture() != m_hWnd)
            SetCapture();
    }
    else if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    // Has to be worked out before ChangeLooks, which can overwrite the old pressed bits in
    // m_nState.
    bool pressBegan = (looks & (STATE_PRESSED_FIRST | STATE_PRESSED_SECOND)) != 0 &&
                      (m_nState & (STATE_PRESSED_FIRST | STATE_PRESSED_SECOND)) == 0;
    ChangeLooks(looks, pressBegan ? 2 : 3);
    return true;
}

bool CExtSpinWnd::OnSpinMouseMove(CPoint point)
{
    // While a menu is tracking or hover is not allowed, looks and capture stay as they are.
    if (ExtGetPopupSeam().isMenuTracking() || !CExtPopupMenuWnd::IsHoverAllowed(m_hWnd, ::GetActiveWindow()))
        return false;
    CRect first, second;
    GetButtonRects(first, second);
    BYTE hover = first.PtInRect(point) ? STATE_HOVER_FIRST : second.PtInRect(point) ? STATE_HOVER_SECOND : 0;
    // The pressed bits are carried over from the button press. Dragging from the first half onto
    // the second gives 0x08 | 0x04 = 0x0C: the first stays pressed while the second is hovered.
    BYTE pressed = m_nState & (STATE_PRESSED_FIRST | STATE_PRESSED_SECOND);
    if (hover != 0)
    {
        if (::GetCapture() != m_hWnd)
            SetCapture();
    }
    else if (pressed == 0 && ::GetCapture() == m_hWnd)
        ::ReleaseCapture(); // a pressed half keeps the capture until the release
    ChangeLooks(BYTE(pressed | hover), hover != 0 ? 0 : 1);
    return true;
}

void CExtSpinWnd::OnCancelMode()
{
    // ReleaseCapture below sends WM_CAPTURECHANGED before it returns, and that handler sends
    // WM_CANCELMODE. The flag stops this circle in both places.
    if (m_nState & STATE_CANCELLING)
        return;
    m_nState |= STATE_CANCELLING;
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    bool pressed = (m_nState & (STATE_PRESSED_FIRST | STATE_PRESSED_SECOND)) != 0;
    ChangeLooks(0, pressed ? 3 : 1);
    m_nState &= ~STATE_CANCELLING;
}

void CExtSpinWnd::OnNcPaint()
{
    // The wParam of 1 asks the edit to repaint its entire frame. The base class is not called, so
    // the spin control draws no border of its own.
    if (HWND edit = BuddyEdit())
        ::SendMessage(edit, WM_NCPAINT, 1, 0); // its frame covers our border
}

LRESULT CExtSpinWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The casts to short keep the sign: under capture the pointer can be left of or above the
    // control, where 0xFFFF has to be read as -1. Only the mouse cases use the point.
    CPoint pt((short)LOWORD(lParam), (short)HIWORD(lParam));
    switch (message)
    {
    case WM_PAINT:
        OnPaint();
        return 0;
    case WM_ERASEBKGND:
        return TRUE;
    case WM_PRINT:
    case WM_PRINTCLIENT:
        return ExtPrintClient(this, wParam, [this](CDC& dc, const CRect& client) { DoPaint(dc, client); });
    case WM_NCCALCSIZE:
        OnNcCalcSize((NCCALCSIZE_PARAMS*)lParam);
        return 0;
    case WM_NCPAINT:
        OnNcPaint();
        return 0;
    case WM_SIZE:
        // Animation pictures made for the old size no longer fit the new one.
        ResetSpinAnimation();
        break;
    case WM_ENABLE:
    case WM_SETTEXT:
        return ExtRedrawAfter(this, CSpinButtonCtrl::WindowProc(message, wParam, lParam));
    case WM_UPDATEUISTATE:
        return 0;
    case WM_TIMER:
        if (OnAnimationTimer((UINT)wParam))
            return 0;
        break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    {
        // The base class notifies the parent, whose handler may destroy this window and with it
        // the object. The handle is therefore copied first and tested before any member is
        // touched.
        HWND self = m_hWnd;
        LRESULT result = CSpinButtonCtrl::WindowProc(message, wParam, lParam);
        if (::IsWindow(self))
            OnSpinMouseClick(pt, message == WM_LBUTTONDOWN, VK_LBUTTON);
        return result;
    }
    case WM_MOUSEMOVE:
    {
        LRESULT result = CSpinButtonCtrl::WindowProc(message, wParam, lParam);
        OnSpinMouseMove(pt);
        return result;
    }
    case WM_CANCELMODE:
    {
        LRESULT result = CSpinButtonCtrl::WindowProc(message, wParam, lParam);
        OnCancelMode();
        return result;
    }
    case WM_CAPTURECHANGED:
    {
        LRESULT result = CSpinButtonCtrl::WindowProc(message, wParam, lParam);
        // Capture passing to another window cancels the looks; a message that names this window as
        // the new owner does not.
        if ((m_nState & STATE_CANCELLING) == 0 && (HWND)lParam != m_hWnd)
            SendMessage(WM_CANCELMODE);
        return result;
    }
    case WM_ACTIVATEAPP:
        ExtCancelModeOnDeactivate(this, wParam);
        break;
    default:
        break;
    }
    return CSpinButtonCtrl::WindowProc(message, wParam, lParam);
}
