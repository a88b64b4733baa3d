// CExtNcFrameImpl: hit testing of the themed frame, tracking of its caption
// buttons with capture, their commands and tips, and the cursor refresh.
#include "ExtNcFrame.h"

#include "paint/PaintManager.h"

namespace
{
// Pairs the system command that looks up a button's rectangle with the hit code kept for that
// button.
struct HitArea
{
    UINT sc;
    UINT code;
};
// Buttons in the order they are tested; the help button only hit-tests.
const HitArea kButtons[] = {
    {SC_CLOSE, HTCLOSE}, {SC_MINIMIZE, HTMINBUTTON}, {SC_MAXIMIZE, HTMAXBUTTON}, {SC_CONTEXTHELP, HTHELP}};
// The first match wins, so where rectangles overlap a corner beats an edge and the icon beats the
// caption behind it.
const UINT kAreas[] = {HTTOPLEFT, HTTOPRIGHT, HTBOTTOMLEFT, HTBOTTOMRIGHT, HTTOP,
                       HTBOTTOM,  HTLEFT,     HTRIGHT,      HTSYSMENU,     HTCAPTION};
} // namespace

// Reads the live cursor instead of the coordinates of a message. The result is relative to the
// window's top left corner, the same system as the button rectangles it is tested against.
POINT CExtNcFrameImpl::CursorInWindow() const
{
    POINT pt;
    RECT rcWnd;
    HWND h = GetHostHwnd();
    if (!::GetCursorPos(&pt) || h == NULL || !::GetWindowRect(h, &rcWnd))
    {
        pt.x = pt.y = kNoRect; // lies in no area
        return pt;
    }
    pt.x -= rcWnd.left;
    pt.y -= rcWnd.top;
    return pt;
}

void CExtNcFrameImpl::GetCaptionButtonRect(RECT& rect, UINT sc)
{
    ::SetRectEmpty(&rect);
    // An empty close rectangle marks the caption layout as not yet computed, so it is worked out
    // on first use.
    if (::IsRectEmpty(&m_rcClose))
        RecalcCaptionLayout();
    // A bridge that does not answer leaves the button to the frame.
    RECT r = {};
    if (m_pBridge != NULL && m_pBridge->GetCaptionButtonRect(sc, &r))
    {
        rect = r;
        return;
    }
    switch (sc)
    {
    case SC_MINIMIZE:
        rect = m_rcMinimize;
        break;
    case SC_CLOSE:
        rect = m_rcClose;
        break;
    case SC_MAXIMIZE:
        rect = m_rcMaximize;
        break;
    case SC_RESTORE:
        // Restore has no rectangle of its own. It takes the place of the minimize button on an
        // iconic window and of the maximize button otherwise.
        rect = ::IsIconic(GetHostHwnd()) ? m_rcMinimize : m_rcMaximize;
        break;
    case SC_CONTEXTHELP:
        rect = m_rcHelp;
        break;
    }
}

// Gives the system command of the button under a window-relative point, or 0 for none. It names a
// button by its place, so the maximize button of a zoomed window still yields SC_MAXIMIZE;
// OnLButtonUp turns that into a restore.
UINT CExtNcFrameImpl::ButtonAtPoint(POINT pt)
{
    if (::IsRectEmpty(&m_rcClose))
        RecalcCaptionLayout();
    if (::PtInRect(&m_rcClose, pt))
        return SC_CLOSE;
    if (::PtInRect(&m_rcMaximize, pt))
        return SC_MAXIMIZE;
    if (::PtInRect(&m_rcMinimize, pt))
        return SC_MINIMIZE;
    return 0;
}

void CExtNcFrameImpl::GetHitTestRect(RECT& rect, UINT hitCode, bool screen, bool layoutH, bool layoutV, MINMAXINFO* mmi,
                                     const RECT* windowRect)
{
    ::SetRectEmpty(&rect);
    if (m_pBridge != NULL && m_pBridge->GetHitTestRect(rect, hitCode, screen, layoutH, layoutV, mmi, windowRect))
        return;
    HWND h = GetHostHwnd();
    RECT rcWnd = {};
    if (windowRect != NULL)
        rcWnd = *windowRect;
    else if (h != NULL)
        ::GetWindowRect(h, &rcWnd);
    RECT cached;
    if (!m_mapHtRects.Lookup(hitCode, cached))
    {
        CExtPaintManager* pm = GetPaintManager();
        // Without a paint manager the rectangle stays empty and nothing is cached, so a later call
        // asks again.
        if (pm == NULL)
            return;
        CExtCmdIcon icon;
        GetCaptionIcon(icon);
        // Asked with screen set to false, so the cache holds window coordinates and moving the
        // window does not upset them. Only the caller's copy is offset: {0,0,8,8} in a window at
        // (100,50) becomes {100,50,108,58}.
        cached = pm->GetNcFrameHitTestRect(hitCode, false, layoutH, layoutV, &icon, GetHostWnd(), mmi);
        m_mapHtRects.SetAt(hitCode, cached);
    }
    rect = cached;
    if (screen && !::IsRectEmpty(&rect))
        ::OffsetRect(&rect, rcWnd.left, rcWnd.top);
}

// Tests the bridge's sizing region first, then the buttons, then the frame areas. True means that
// result is the answer; false leaves the message to the window class.
bool CExtNcFrameImpl::OnNcHitTest(LRESULT& result)
{
    if (IsNcHandledBySystem())
        return false;
    // Updating the cursor sends WM_SETCURSOR to the host, whose handlers may hit test again; the
    // flag stops that recursion.
    if (m_bInHitTest)
    {
        result = HTNOWHERE; // nested in another hit test
        return true;
    }
    m_bInHitTest = true;
    // The lambda gives its several returns one common exit, where the flag is cleared. A return
    // that bypassed it would leave later hit tests answering HTNOWHERE.
    const bool handled = [&]()
    {
        POINT pt = CursorInWindow();
        if (m_pBridge != NULL)
        {
            // The region belongs to this code once returned and is deleted right after the test,
            // before the result is looked at.
            if (HRGN sizing = m_pBridge->GetSizingRegion())
            {
                const BOOL in = ::PtInRegion(sizing, pt.x, pt.y);
                ::DeleteObject(sizing);
                if (in)
                {
                    ::SetCursor(::LoadCursor(NULL, IDC_SIZENWSE));
                    result = HTTOPLEFT;
                    return true;
                }
            }
        }
        for (const HitArea& b : kButtons)
        {
            RECT r;
            GetCaptionButtonRect(r, b.sc);
            if (::PtInRect(&r, pt))
            {
                // The system must neither draw nor track its own buttons.
                m_nLastHitCode = (int)b.code;
                // Since the system is told HTCAPTION, the mouse messages that follow do not name
                // the button. The handlers below find it again with ButtonAtPoint, and the real
                // code goes only to m_nLastHitCode and the cursor update.
                result = HTCAPTION;
                UpdateNcCursor(pt, b.code, true);
                return true;
            }
        }
        MINMAXINFO mmi;
        bool declined = false;
        PrepareMinMaxInfo(mmi, &declined);
        ::Sleep(1);
        RECT rcWnd;
        ::GetWindowRect(GetHostHwnd(), &rcWnd);
        for (UINT code : kAreas)
        {
            RECT r;
            // A host that declined WM_GETMINMAXINFO has no usable limits, so NULL is passed in
            // place of the structure.
            GetHitTestRect(r, code, false, false, false, declined ? NULL : &mmi, &rcWnd);
            if (::PtInRect(&r, pt))
            {
                m_nLastHitCode = (int)code;
                result = code;
                UpdateNcCursor(pt, code, true);
                return true;
            }
        }
        return false;
    }();
    m_bInHitTest = false;
    return handled;
}

void CExtNcFrameImpl::UpdateNcCursor(POINT point, UINT hitCode, bool checkWindowFromPoint)
{
    HWND h = GetHostHwnd();
    POINT cursor;
    if (!IsNcFrameThemed() || IsDwmFrameMode() || !::GetCursorPos(&cursor) || h == NULL ||
        (checkWindowFromPoint && ::WindowFromPoint(cursor) != h))
    {
        ResetCursorCache();
        return;
    }
    (void)point; // the current position replaces the one of the message
    // WM_SETCURSOR is sent only when the hit code or the cursor position has changed, so repeated
    // hit tests at one spot do not flood the host.
    if (m_nCursorHit == hitCode && m_ptCursor.x == cursor.x && m_ptCursor.y == cursor.y)
        return;
    m_nCursorHit = hitCode;
    m_ptCursor = cursor;
    ::SendMessage(h, WM_SETCURSOR, (WPARAM)h, (LPARAM)hitCode);
}

void CExtNcFrameImpl::InvalidateBridgeDirtyRect()
{
    // A negative left edge stands for "no hot button", as in the reset value (-1, -1, -1, -1).
    if (m_pBridge == NULL || m_rcBridgeDirty.left < 0)
        return;
    HWND b = m_pBridge->GetBridgeHwnd();
    if (b != NULL && ::IsWindow(b))
        ::InvalidateRect(b, &m_rcBridgeDirty, TRUE);
}

// ---------------------------------------------------------------------------
// Tips

LPCTSTR CExtNcFrameImpl::GetCaptionButtonTip(UINT sc)
{
    if (::IsRectEmpty(&m_rcClose))
        RecalcCaptionLayout();
    CWnd* host = GetHostWnd();
    HWND h = GetHostHwnd();
    CString* tip = NULL;
    UINT loadAs = sc;
    switch (sc)
    {
    case SC_CLOSE:
        tip = &m_strTipClose;
        break;
    case SC_MINIMIZE:
        tip = ::IsIconic(h) ? &m_strTipRestore : &m_strTipMinimize;
        break;
    case SC_MAXIMIZE:
    case SC_RESTORE:
        tip = ::IsZoomed(h) ? &m_strTipRestore : &m_strTipMaximize;
        loadAs = SC_MAXIMIZE;
        break;
    default:
        return NULL;
    }
    // Both buttons can show the restore text, so it has to come from the SC_RESTORE menu item
    // whichever button asked. For SC_MINIMIZE on an iconic window, loadAs changes from SC_MINIMIZE
    // to SC_RESTORE here.
    if (tip == &m_strTipRestore)
        loadAs = SC_RESTORE;
    LoadCaptionButtonTip(host, loadAs, *tip);
    // The pointer refers to the member string and holds only as long as that string is unchanged.
    return *tip;
}

void CExtNcFrameImpl::LoadCaptionButtonTip(CWnd* host, UINT sc, CString& text)
{
    if (!text.IsEmpty())
        return;
    HMENU menu = host != NULL && ::IsWindow(host->GetSafeHwnd()) ? ::GetSystemMenu(host->GetSafeHwnd(), FALSE) : NULL;
    if (menu != NULL)
    {
        TCHAR buffer[256] = {};
        if (::GetMenuString(menu, sc, buffer, 255, MF_BYCOMMAND) > 0)
        {
            CString s(buffer);
            s.Remove(_T('&'));
            const int tab = s.Find(_T('\t'));
            // "&Close\tAlt+F4" loses its "&", the tab is then found at index 5, and "Close"
            // remains.
            if (tab > 0)
                s = s.Left(tab); // the accelerator part goes
            text = s;
        }
    }
    // Reached with an empty text when there is no menu, no such item or an empty caption; only
    // then do the English defaults apply.
    if (!text.IsEmpty())
        return;
    switch (sc)
    {
    case SC_MINIMIZE:
        text = _T("Minimize");
        break;
    case SC_MAXIMIZE:
        text = _T("Maximize");
        break;
    case SC_CLOSE:
        text = _T("Close");
        break;
    case SC_RESTORE:
        text = _T("Restore");
        break;
    }
}

void CExtNcFrameImpl::ShowButtonTip(UINT sc)
{
    LPCTSTR text = sc != 0 ? GetCaptionButtonTip(sc) : NULL;
    if (text == NULL || m_pCaptionTip == NULL)
    {
        HideButtonTip();
        return;
    }
    // The button rectangle is in window coordinates, while the tip is handed screen coordinates,
    // hence the offset by the window's origin.
    HWND h = GetHostHwnd();
    RECT r, rcWnd;
    GetCaptionButtonRect(r, sc);
    ::GetWindowRect(h, &rcWnd);
    ::OffsetRect(&r, rcWnd.left, rcWnd.top);
    m_pCaptionTip->SetText(text);
    m_pCaptionTip->Show(GetHostWnd(), r);
}

void CExtNcFrameImpl::HideButtonTip()
{
    if (m_pCaptionTip != NULL)
        m_pCaptionTip->Hide();
}

// ---------------------------------------------------------------------------
// Mouse

static void PostHitTest(HWND h)
{
    // Posted, not sent, so the hit test runs after the current mouse message is done.
    POINT pt;
    if (::GetCursorPos(&pt))
        ::PostMessage(h, WM_NCHITTEST, 0, MAKELPARAM(pt.x, pt.y));
}

// Starts the hover. Once a button is hot the host takes the capture, and further moves arrive as
// WM_MOUSEMOVE in OnMouseMove, which notices the pointer leaving the button.
bool CExtNcFrameImpl::OnNcMouseMove(LRESULT&, WPARAM wParam, LPARAM lParam)
{
    HWND h = GetHostHwnd();
    InvalidateBridgeDirtyRect();
    if (IsDwmCaptionBridged())
    {
        if (wParam == HTCAPTION || wParam == HTSYSMENU)
            ::PostMessage(m_pBridge->GetBridgeHwnd(), WM_NCMOUSEMOVE, wParam, lParam);
        return false;
    }
    if (IsNcHandledBySystem())
        return false;
    const POINT pt = CursorInWindow();
    PostHitTest(h); // the host's own hit test refreshes the cursor shape
    const UINT over = ButtonAtPoint(pt);
    if (over == m_nHoveredButton)
        return false;
    m_nHoveredButton = over;
    ::SendMessage(h, WM_NCPAINT, 0, 0);
    // Painting runs synchronously and may end in the host's destruction, so the handle is checked
    // before it is used again.
    if (!::IsWindow(h))
        return true;
    if (over != 0)
    {
        if (::GetCapture() != h)
            ::SetCapture(h);
        ShowButtonTip(over);
    }
    else
        HideButtonTip();
    return true;
}

// Continues the hover that OnNcMouseMove began; with no hovered button the move belongs to the
// window class.
bool CExtNcFrameImpl::OnMouseMove(LRESULT&)
{
    HWND h = GetHostHwnd();
    if (IsNcHandledBySystem() || m_nHoveredButton == 0)
        return false;
    PostHitTest(h);
    const UINT over = ButtonAtPoint(CursorInWindow());
    if (over == m_nHoveredButton)
        return true;
    m_nHoveredButton = over;
    ::SendMessage(h, WM_NCPAINT, 0, 0);
    if (!::IsWindow(h))
        return true;
    // The capture is given up only when no button is hovered or pressed. If Close is pressed and
    // the pointer slides off, the tip goes but the capture stays, so the release still reaches
    // OnLButtonUp.
    if (m_nHoveredButton == 0 && m_nPressedButton == 0)
    {
        if (::GetCapture() == h)
            ::ReleaseCapture();
        HideButtonTip();
    }
    else if (m_nHoveredButton != 0)
        ShowButtonTip(m_nHoveredButton);
    else
        HideButtonTip();
    return true;
}

// A press on a button is only recorded and shown here; the command runs in OnLButtonUp if the
// release falls on the same button.
bool CExtNcFrameImpl::OnNcLButtonDown(LRESULT& result, WPARAM wParam, LPARAM lParam)
{
    HWND h = GetHostHwnd();
    if (IsDwmCaptionBridged())
    {
        if (wParam == HTCAPTION || wParam == HTSYSMENU || wParam == HTTOP)
            ::PostMessage(m_pBridge->GetBridgeHwnd(), WM_NCLBUTTONDOWN, wParam, lParam);
        return false;
    }
    if (IsNcHandledBySystem())
        return false;
    m_nPressedButton = ButtonAtPoint(CursorInWindow());
    if (m_nPressedButton != 0)
    {
        result = 0;
        InvalidateBridgeDirtyRect();
        ::SendMessage(h, WM_NCPAINT, 0, 0);
        if (::IsWindow(h) && ::GetCapture() != h)
            ::SetCapture(h);
        // Handled: the system's move loop would start over the button and
        // swallow the release, so the button would never run its command.
        return true;
    }
    if ((m_nOptions & NCOPT_OWN_MOVING) != 0 && wParam == HTCAPTION)
        return RunMoveLoop(false, (UINT)wParam);
    // HTLEFT to HTBOTTOMRIGHT are consecutive codes, 10 to 17, covering the four edges and four
    // corners.
    if ((m_nOptions & NCOPT_OWN_SIZING) != 0 && wParam >= HTLEFT && wParam <= HTBOTTOMRIGHT)
        return RunMoveLoop(true, (UINT)wParam);
    return false;
}

// While the host holds the capture, a press over a caption button arrives as this client message.
// It returns false, so the window class sees the press as well.
bool CExtNcFrameImpl::OnLButtonDown(LRESULT&)
{
    HWND h = GetHostHwnd();
    if (IsNcHandledBySystem())
        return false;
    m_nPressedButton = ButtonAtPoint(CursorInWindow());
    if (m_nPressedButton != 0)
    {
        ::SetActiveWindow(h);
        ::SendMessage(h, WM_NCPAINT, 0, 0);
        InvalidateBridgeDirtyRect();
        if (::IsWindow(h) && ::GetCapture() != h)
            ::SetCapture(h);
    }
    return false;
}

bool CExtNcFrameImpl::OnLButtonUp(LRESULT& result)
{
    HWND h = GetHostHwnd();
    // Remembered before any message is sent, so that ExtNcHostSurvived can later tell whether this
    // window and object still exist.
    CWnd* self = CWnd::FromHandlePermanent(h);
    // Must come before the reset below, which wipes the rectangle to be repainted.
    InvalidateBridgeDirtyRect();
    ::SetRect(&m_rcBridgeDirty, -1, -1, -1, -1);
    m_nLastHitCode = -1;
    if (IsNcHandledBySystem() || m_nPressedButton == 0)
        return false;
    const UINT pressed = m_nPressedButton;
    UINT sc = pressed;
    if (sc == SC_MAXIMIZE && ::IsZoomed(h))
        sc = SC_RESTORE;
    else if (sc == SC_MINIMIZE && ::IsIconic(h))
        sc = SC_RESTORE;
    // Cleared before the capture is released and the caption repainted, so handlers run by those
    // calls find no button hovered or pressed.
    m_nPressedButton = m_nHoveredButton = 0;
    HideButtonTip();
    if (::GetCapture() == h)
        ::ReleaseCapture();
    ::SendMessage(h, WM_NCPAINT, 0, 0);
    result = 0;
    if (!ExtNcHostSurvived(h, self))
        return true;
    RECT r;
    GetCaptionButtonRect(r, sc);
    // Releasing away from the button cancels it: a press on Close let go over Minimize runs
    // neither command.
    if (!::PtInRect(&r, CursorInWindow()))
        return true;
    // For maximize and restore it is enough that either is available, since they share a button.
    // The command sent stays the one chosen from the window state.
    bool available = IsSysCommandAvailable(sc);
    if (!available && (sc == SC_MAXIMIZE || sc == SC_RESTORE))
        available = IsSysCommandAvailable(sc == SC_MAXIMIZE ? SC_RESTORE : SC_MAXIMIZE);
    if (!available)
        return true;
    // The system expects a caption while it minimizes, maximizes or closes.
    ::SetWindowLong(h, GWL_STYLE, ::GetWindowLong(h, GWL_STYLE) | WS_BORDER);
    ::SendMessage(h, WM_SYSCOMMAND, sc, 0);
    if (!ExtNcHostSurvived(h, self))
        return true; // closed: this object may be gone
    ::SetWindowLong(h, GWL_STYLE, ::GetWindowLong(h, GWL_STYLE) & ~(LONG)WS_BORDER);
    // The host outlived SC_CLOSE, so the close did not go through and the caption is drawn again.
    if (sc == SC_CLOSE)
        ::SendMessage(h, WM_NCPAINT, 0, 0);
    return true;
}

bool CExtNcFrameImpl::OnNcLButtonDblClk(LRESULT& result, WPARAM wParam, LPARAM lParam)
{
    HWND h = GetHostHwnd();
    CWnd* self = CWnd::FromHandlePermanent(h);
    if (IsDwmCaptionBridged())
    {
        if (wParam == HTCAPTION || wParam == HTSYSMENU)
            ::PostMessage(m_pBridge->GetBridgeHwnd(), WM_NCLBUTTONDBLCLK, wParam, lParam);
        return false;
    }
    if (IsNcHandledBySystem())
        return false;
    result = 0;
    if (wParam == HTCAPTION)
    {
        if (IsSysCommandAvailable(SC_RESTORE) || IsSysCommandAvailable(SC_MAXIMIZE))
            ::SendMessage(h, WM_SYSCOMMAND, ::IsZoomed(h) ? SC_RESTORE : SC_MAXIMIZE, lParam);
        // Handled even when neither command is available, so the window class does not act on the
        // double click.
        return true;
    }
    if (wParam == HTSYSMENU && IsSysCommandAvailable(SC_CLOSE))
    {
        ::SetWindowLong(h, GWL_STYLE, ::GetWindowLong(h, GWL_STYLE) | WS_BORDER);
        ::SendMessage(h, WM_SYSCOMMAND, SC_CLOSE, lParam);
        if (ExtNcHostSurvived(h, self))
        {
            ::SetWindowLong(h, GWL_STYLE, ::GetWindowLong(h, GWL_STYLE) & ~(LONG)WS_BORDER);
            ::SendMessage(h, WM_NCPAINT, 0, 0);
        }
        return true;
    }
    // Other areas go on to the window class; the flag records that the style had WS_BORDER at this
    // moment.
    if (::GetWindowLong(h, GWL_STYLE) & WS_BORDER)
        m_nState |= NCST_BORDER_FOR_DBLCLK;
    return false;
}
