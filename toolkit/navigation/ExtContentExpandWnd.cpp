// The content-expand popup: its shape, painting and the mouse handed back
// to its owner.
#include "ExtContentExpandWnd.h"

#include "paint/PaintManager.h"

// Shows a topmost popup over an item of an owner window, shaped by a window region made of the
// item's content, red arrows and dots, or both. Activate turns the item into screen coordinates,
// has ComputeShape build the regions, creates the window and may add a drop target and mouse
// capture. While it lives, WindowProc first offers messages to HandMouseToOwner, which can pass
// them to the owner and close the popup. Closing through DestroyExpandWnd ends in Reset, which
// empties the regions that the next ComputeShape has to create afresh.
IMPLEMENT_DYNCREATE(CExtContentExpandWnd, CWnd)

UINT CExtContentExpandWnd::g_nMsgPaintItemContent =
    ::RegisterWindowMessage(_T("CExtContentExpandWnd::g_nMsgPaintItemContent"));
LPCTSTR CExtContentExpandWnd::g_strClassName = _T("Calvadi-ContentExpandWnd");

namespace
{
// Arrow outlines: 0-3 point from the corners (top left, top right, bottom
// left, bottom right) at the content; 4 down, 5 up (12 x 11); 6 right,
// 7 left (11 x 12).
const POINT kArrowShapes[8][3] = {
    {{12, 12}, {12, 2}, {2, 12}}, {{0, 12}, {0, 2}, {10, 12}}, {{12, 0}, {12, 10}, {2, 0}}, {{0, 0}, {10, 0}, {0, 10}},
    {{0, 0}, {12, 0}, {6, 11}},   {{0, 11}, {12, 11}, {6, 0}}, {{0, 0}, {0, 12}, {11, 6}},  {{11, 0}, {11, 12}, {0, 6}},
};

// Which flag hands which message to the owner.
struct MouseFlag
{
    UINT message;
    DWORD flag;
};
const MouseFlag kMouseFlags[] = {
    {WM_LBUTTONDOWN, 0x1},       {WM_MBUTTONDOWN, 0x2},       {WM_RBUTTONDOWN, 0x4},       {WM_MOUSEWHEEL, 0x8},
    {WM_MOUSEMOVE, 0x10},        {WM_LBUTTONUP, 0x4000},      {WM_MBUTTONUP, 0x8000},      {WM_RBUTTONUP, 0x10000},
    {WM_LBUTTONDBLCLK, 0x20000}, {WM_MBUTTONDBLCLK, 0x40000}, {WM_RBUTTONDBLCLK, 0x80000},
};

// Takes ownership of part: the first region is attached as it is, later ones are merged in and
// deleted. Callers must not use or delete part afterwards.
void Unite(CRgn& into, HRGN part)
{
    if (into.m_hObject == NULL)
        into.Attach(part);
    else
    {
        ::CombineRgn((HRGN)into.m_hObject, (HRGN)into.m_hObject, part, RGN_OR);
        ::DeleteObject(part);
    }
}
} // namespace

CExtContentExpandWnd::CExtContentExpandWnd()
    : m_hFont(NULL), m_nState(0), m_rcWnd(0, 0, 0, 0), m_rcContent(0, 0, 0, 0), m_pWndOwner(NULL),
      m_dwFlags(kResetFlags), m_pRedirect(NULL)
{
    RegisterContentExpandClass();
    RegisterWithPaintManager();
}

// Closing the window here, while the object is still of this class, lets WM_DESTROY reach this
// WindowProc; in the base destructor it no longer would.
CExtContentExpandWnd::~CExtContentExpandWnd()
{
    DestroyExpandWnd();
    UnregisterFromPaintManager();
}

// Runs from the constructor, PreCreateWindow and Activate, so a class that is already registered
// counts as success.
bool CExtContentExpandWnd::RegisterContentExpandClass()
{
    HINSTANCE instance = AfxGetInstanceHandle();
    WNDCLASS wc = {};
    if (::GetClassInfo(instance, g_strClassName, &wc))
        return true;
    // CS_DBLCLKS is what makes Windows send the double-click messages that kMouseFlags can hand to
    // the owner.
    wc.style = CS_GLOBALCLASS | CS_SAVEBITS | CS_DBLCLKS;
    wc.lpfnWndProc = ::DefWindowProc;
    wc.hInstance = instance;
    wc.hCursor = ::LoadCursor(NULL, IDC_ARROW);
    wc.lpszClassName = g_strClassName;
    return AfxRegisterClass(&wc) != FALSE;
}

void CExtContentExpandWnd::RegisterWithPaintManager()
{
    g_PaintManagerHolder.RegisterBridge(this);
}

// Peeks at the slot and does nothing when it is empty, whereas registering goes through
// g_PaintManagerHolder itself.
void CExtContentExpandWnd::UnregisterFromPaintManager()
{
    if (CExtPaintManager::CExtPaintManagerAutoPtr* holder = g_PaintManagerHolderSlot.Peek())
        holder->UnregisterBridge(this);
}

CExtPaintManager* CExtContentExpandWnd::GetPaintManager()
{
    return g_PaintManagerHolder.GetPaintManager();
}

BOOL CExtContentExpandWnd::PreCreateWindow(CREATESTRUCT& cs)
{
    if (!RegisterContentExpandClass())
        return FALSE;
    cs.lpszClass = g_strClassName;
    return CWnd::PreCreateWindow(cs);
}

void CExtContentExpandWnd::PreSubclassWindow()
{
    CWnd::PreSubclassWindow();
    // Activate shapes its own window once it is made.
    if (IsActive() || m_rgnWnd.m_hObject == NULL)
        return;
    // The window owns the region it is given.
    HRGN shape = ::CreateRectRgn(0, 0, 0, 0);
    ::CombineRgn(shape, (HRGN)m_rgnWnd.m_hObject, NULL, RGN_COPY);
    // On failure the window has not taken the region, so it must be deleted here.
    if (::SetWindowRgn(m_hWnd, shape, FALSE) == 0)
        ::DeleteObject(shape);
}

// ---------------------------------------------------------------------------
// Shape

void CExtContentExpandWnd::AddArrow(int kind, int x, int y)
{
    POINT pts[3];
    for (int i = 0; i < 3; ++i)
        pts[i] = {kArrowShapes[kind][i].x + x, kArrowShapes[kind][i].y + y};
    Unite(m_rgnMarkers, ::CreatePolygonRgn(pts, 3, WINDING));
}

void CExtContentExpandWnd::AddDot(int cx, int cy)
{
    Unite(m_rgnMarkers, ::CreateEllipticRgn(cx - 2, cy - 2, cx + 2, cy + 2));
}

// Shapes a popup without content, a mere insertion line. A rectangle of zero width is a vertical
// line; anything else is treated as horizontal. The line is first widened to make room for the
// markers, and the window region is then just the markers.
void CExtContentExpandWnd::ComputeMarkerShape()
{
    const bool vertical = m_rcWnd.Width() == 0;
    m_nState = (BYTE)(vertical ? (m_nState | 0x02) : (m_nState & ~0x02));
    const bool arrows = (m_dwFlags & kArrows) != 0, dots = (m_dwFlags & kDots) != 0;
    if (vertical)
    {
        // With arrows, a line at x 100 from y 50 to 150 becomes the window 94, 38 to 106, 162,
        // that is 12 by 124. The arrows fill y 0 to 11 and 113 to 124, both pointing inwards.
        if (arrows)
            m_rcWnd.InflateRect(6, 12);
        else if (dots)
            m_rcWnd.InflateRect(1, 0, 2, 0);
        const int w = m_rcWnd.Width(), h = m_rcWnd.Height();
        if (arrows)
        {
            AddArrow(4, 0, 0);
            AddArrow(5, 0, h - 11);
        }
        // Dots stand 8 apart and keep clear of the arrows: in a window 124 high they run from y 12
        // to 108, as the next one, 116, would pass the limit of 112.
        for (int y = arrows ? 12 : 0; dots && y <= h - (arrows ? 12 : 0); y += 8)
            AddDot(w / 2, y);
    }
    else
    {
        if (arrows)
            m_rcWnd.InflateRect(12, 6);
        else if (dots)
            m_rcWnd.InflateRect(0, 1, 0, 2);
        const int w = m_rcWnd.Width(), h = m_rcWnd.Height();
        if (arrows)
        {
            AddArrow(6, 0, 0);
            AddArrow(7, w - 11, 0);
        }
        for (int x = arrows ? 12 : 0; dots && x <= w - (arrows ? 12 : 0); x += 8)
            AddDot(x, h / 2);
    }
    // With neither arrows nor dots there is no marker region yet; an empty one gives the copy
    // below a valid source.
    if (m_rgnMarkers.m_hObject == NULL)
        m_rgnMarkers.CreateRectRgn(0, 0, 0, 0);
    // CopyRgn combines into an existing region, so the target has to be created first.
    m_rgnWnd.CreateRectRgn(0, 0, 0, 0);
    m_rgnWnd.CopyRgn(&m_rgnMarkers);
}

// Expects m_rcWnd in screen coordinates and the three regions empty. It grows m_rcWnd to fit the
// markers and leaves m_rcContent and the regions relative to the window's top left corner.
void CExtContentExpandWnd::ComputeShape()
{
    m_rcContent.SetRect(0, 0, m_rcWnd.Width(), m_rcWnd.Height());
    if ((m_dwFlags & kContent) == 0)
    {
        ComputeMarkerShape();
        return;
    }
    const bool arrows = (m_dwFlags & kArrows) != 0, dots = (m_dwFlags & kDots) != 0;
    if (arrows)
    {
        // An item of 100 by 20 gives a window of 124 by 44 with the content at 12, 12 to 112, 32,
        // so each arrow fits in the 12 pixel border at its corner.
        m_rcWnd.InflateRect(12, 12);
        m_rcContent.OffsetRect(12, 12);
        const int w = m_rcWnd.Width(), h = m_rcWnd.Height();
        AddArrow(0, 0, 0);
        AddArrow(1, w - 12, 0);
        AddArrow(2, 0, h - 12);
        AddArrow(3, w - 12, h - 12);
    }
    else if (dots)
    {
        m_rcWnd.InflateRect(2, 2);
        m_rcContent.OffsetRect(2, 2);
    }
    if (dots)
    {
        // Steps of 8 need not end on the far edge: from 12 to 112 the last dot is at 108.
        for (int x = m_rcContent.left; x <= m_rcContent.right; x += 8)
        {
            AddDot(x, m_rcContent.top);
            AddDot(x, m_rcContent.bottom);
        }
        for (int y = m_rcContent.top; y <= m_rcContent.bottom; y += 8)
        {
            AddDot(m_rcContent.left, y);
            AddDot(m_rcContent.right, y);
        }
    }
    m_rgnContent.CreateRectRgnIndirect(&m_rcContent);
    m_rgnWnd.CreateRectRgn(0, 0, 0, 0);
    if (m_rgnMarkers.m_hObject != NULL)
        m_rgnWnd.CombineRgn(&m_rgnMarkers, &m_rgnContent, RGN_OR);
    else
        m_rgnWnd.CopyRgn(&m_rgnContent);
    // Cuts the content out of the window, so whatever lies beneath the item stays visible; only
    // marker parts outside the content rectangle remain.
    if ((m_dwFlags & kMarkersOnly) != 0)
        m_rgnWnd.CombineRgn(&m_rgnWnd, &m_rgnContent, RGN_DIFF);
}

// ---------------------------------------------------------------------------
// Life

bool CExtContentExpandWnd::Activate(const RECT& item, CWnd* owner, DWORD flags, COleDropTarget* redirect,
                                    CWnd* substitute)
{
    if (!RegisterContentExpandClass() || owner == NULL || owner->GetSafeHwnd() == NULL)
        return false;
    // The old popup must go first: Reset deletes its regions, and creating a region in a CRgn that
    // still holds one is an error.
    if (IsActive() || GetSafeHwnd() != NULL)
        DestroyExpandWnd();
    // Set before CreateEx, because PreSubclassWindow already runs during creation.
    m_nState |= 0x01;
    m_pWndOwner = owner;
    m_dwFlags = flags;
    m_rcWnd = item;
    owner->ClientToScreen(&m_rcWnd);
    ComputeShape();
    const DWORD exStyle = WS_EX_TOPMOST | ((flags & kTransparent) != 0 ? WS_EX_TRANSPARENT : 0);
    if (!CreateEx(exStyle, g_strClassName, NULL, WS_POPUP, m_rcWnd, owner, 0))
    {
        DestroyExpandWnd();
        return false;
    }
    // The window owns the region from here on.
    HRGN shape = ::CreateRectRgn(0, 0, 0, 0);
    ::CombineRgn(shape, (HRGN)m_rgnWnd.m_hObject, NULL, RGN_COPY);
    if (::SetWindowRgn(m_hWnd, shape, FALSE) == 0)
    {
        ::DeleteObject(shape);
        DestroyExpandWnd();
        AfxThrowMemoryException();
    }
    if (redirect != NULL)
    {
        // If registration fails the popup is still shown, only without drop redirection.
        m_pRedirect = new CExtRedirectOleDropTarget(redirect, substitute, this);
        if (!m_pRedirect->Register(this))
            DropRedirect();
    }
    // Shown without activation, so the focus stays where it was.
    SetWindowPos(NULL, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOSIZE | SWP_NOMOVE);
    if ((flags & kNoCapture) == 0)
        CExtMouseCaptureSink::SetCapture(m_hWnd);
    return true;
}

// May be called at any time, also without a window, when it only resets the state. What needs the
// handle or the owner comes before DestroyWindow and Reset, which clear them.
void CExtContentExpandWnd::DestroyExpandWnd()
{
    if (GetSafeHwnd() != NULL)
    {
        if ((m_dwFlags & kInvalidateOwner) != 0 && m_pWndOwner != NULL && ::IsWindow(m_pWndOwner->GetSafeHwnd()))
            m_pWndOwner->Invalidate(TRUE);
        // Releases the capture only if this window holds it, so another window's capture is not
        // broken.
        if (::GetCapture() == m_hWnd)
            ::ReleaseCapture();
        DropRedirect();
        if (m_ctrlShadow.GetSafeHwnd() != NULL)
            m_ctrlShadow.DestroyWindow();
        DestroyWindow();
    }
    Reset();
}

// Revokes before deleting, since OLE would otherwise keep calling a deleted target. The NULL check
// allows the repeated calls from DestroyExpandWnd, WM_DESTROY and Reset.
void CExtContentExpandWnd::DropRedirect()
{
    if (m_pRedirect == NULL)
        return;
    m_pRedirect->Revoke();
    delete m_pRedirect;
    m_pRedirect = NULL;
}

void CExtContentExpandWnd::Reset()
{
    m_nState &= ~0x03;
    // The font belongs to whoever sent WM_SETFONT, so it is forgotten, not deleted.
    m_hFont = NULL;
    m_rcWnd.SetRectEmpty();
    m_rcContent.SetRectEmpty();
    m_pWndOwner = NULL;
    m_dwFlags = kResetFlags;
    m_rgnMarkers.DeleteObject();
    m_rgnWnd.DeleteObject();
    m_rgnContent.DeleteObject();
    m_brushMarkers.DeleteObject();
    DropRedirect();
}

// ---------------------------------------------------------------------------
// Painting and input

void CExtContentExpandWnd::OnPaintPopup()
{
    // Constructed before the flags are tested, because it validates the window; without it
    // WM_PAINT would keep coming.
    CPaintDC paint(this);
    if (m_dwFlags == 0)
        return;
    CRect client;
    GetClientRect(&client);
    const bool fromScreen = (m_dwFlags & kFromScreen) != 0;
    CExtMemoryDC dc(&paint, &client, fromScreen ? CExtMemoryDC::MDCOPT_TO_MEMORY : CExtMemoryDC::MDCOPT_DEFAULT);
    if (fromScreen)
    {
        // Starts from the pixels now on the screen at the window's place. Client and window sizes
        // agree because WM_NCCALCSIZE leaves no frame.
        HDC screen = ::GetDC(NULL);
        CRect wnd;
        GetWindowRect(&wnd);
        ::BitBlt(dc.GetSafeHdc(), 0, 0, client.Width(), client.Height(), screen, wnd.left, wnd.top, SRCCOPY);
        ::ReleaseDC(NULL, screen);
    }
    if ((m_dwFlags & (kContent | kMarkersOnly)) == kContent && !m_rcContent.IsRectEmpty() &&
        dc.RectVisible(&m_rcContent))
    {
        PAINT_ITEM_CONTENT rec(dc, m_rcContent);
        HWND owner = m_pWndOwner != NULL ? m_pWndOwner->GetSafeHwnd() : NULL;
        // The owner paints the content through rec, which lives only during this call. An answer
        // of 0 means it did not, and the whole client area is filled with the button face colour.
        if (owner == NULL || ::SendMessage(owner, g_nMsgPaintItemContent, (WPARAM)&rec, 0) == 0)
        {
            CExtPaintManager* pm = GetPaintManager();
            dc.FillSolidRect(&client, pm != NULL ? pm->GetColor(COLOR_BTNFACE, this) : ::GetSysColor(COLOR_BTNFACE));
        }
    }
    // Painted last, so that the markers lie over the content or the fill.
    if (m_rgnMarkers.m_hObject != NULL)
    {
        if (m_brushMarkers.m_hObject == NULL)
            m_brushMarkers.CreateSolidBrush(RGB(255, 0, 0));
        dc.FillRgn(&m_rgnMarkers, &m_brushMarkers);
    }
}

// Returns true when the message is finished and result is the answer, false when WindowProc should
// go on with it. Only messages whose flag was given to Activate are passed on.
bool CExtContentExpandWnd::HandMouseToOwner(UINT message, WPARAM wParam, LRESULT& result)
{
    DWORD flag = 0;
    for (const MouseFlag& each : kMouseFlags)
        if (each.message == message)
            flag = each.flag;
    if (flag == 0 || (m_dwFlags & flag) == 0 || !IsActive() || m_pWndOwner == NULL)
        return false;
    // Copied because the owner may close the popup while handling the message, and Reset would
    // then replace m_dwFlags.
    const DWORD flags = m_dwFlags;
    HWND owner = m_pWndOwner->GetSafeHwnd();
    // The position sent is the cursor's current one in the owner's client coordinates, not the
    // lParam this window received.
    CPoint pt;
    ::GetCursorPos(&pt);
    ::ScreenToClient(owner, &pt);
    const LRESULT answer = ::SendMessage(owner, message, wParam, MAKELPARAM(pt.x, pt.y));
    if ((flags & kStayOpen) == 0)
        DestroyExpandWnd();
    result = (flags & kReturnOwnerResult) != 0 ? answer : 0;
    // A closed popup has no window left to process the message.
    return (flags & kProcessToo) == 0 || m_hWnd == NULL;
}

LRESULT CExtContentExpandWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    if (HandMouseToOwner(message, wParam, result))
        return result;
    switch (message)
    {
    case WM_MOUSEACTIVATE:
        if ((m_dwFlags & kAnswerMouseActivate) != 0)
        {
            // The masked bits moved down by 24 give a Windows MA_ value, for example 3 for
            // MA_NOACTIVATE. Anything outside 1 to 4 falls through to the default handling.
            const DWORD answer = (m_dwFlags & kMouseActivateMask) >> 24;
            if (answer >= 1 && answer <= 4)
                return answer;
        }
        break;
    case WM_PAINT:
        OnPaintPopup();
        return 0;
    // Makes the client area cover the whole window, so region, content and painting share one
    // origin.
    case WM_NCCALCSIZE:
        return 0;
    // Every point counts as client area, so the mouse arrives as the client messages listed in
    // kMouseFlags.
    case WM_NCHITTEST:
        return HTCLIENT;
    // Reports the background as erased, which avoids a flash before OnPaintPopup draws.
    case WM_ERASEBKGND:
        return 1;
    // The window can also be destroyed without DestroyExpandWnd, for instance along with its
    // owner; the drop target has to be revoked while the handle still exists.
    case WM_DESTROY:
        DropRedirect();
        break;
    case WM_GETFONT:
        return (LRESULT)m_hFont;
    case WM_SETFONT:
        m_hFont = (HFONT)wParam;
        if (LOWORD(lParam) != 0)
            Invalidate();
        return 0;
    default:
        break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

// ---------------------------------------------------------------------------
// Drop redirection

DROPEFFECT CExtRedirectOleDropTarget::OnDragEnter(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState,
                                                  CPoint point)
{
    return m_pTarget != NULL ? m_pTarget->OnDragEnter(Wnd(pWnd), pDataObject, dwKeyState, point) : DROPEFFECT_NONE;
}

DROPEFFECT CExtRedirectOleDropTarget::OnDragOver(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState,
                                                 CPoint point)
{
    return m_pTarget != NULL ? m_pTarget->OnDragOver(Wnd(pWnd), pDataObject, dwKeyState, point) : DROPEFFECT_NONE;
}

BOOL CExtRedirectOleDropTarget::OnDrop(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropEffect, CPoint point)
{
    return m_pTarget != NULL && m_pTarget->OnDrop(Wnd(pWnd), pDataObject, dropEffect, point);
}

// Without a target it answers -1, which tells MFC that the drop was not handled here, so MFC calls
// OnDrop, which then returns FALSE.
DROPEFFECT CExtRedirectOleDropTarget::OnDropEx(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropDefault,
                                               DROPEFFECT dropList, CPoint point)
{
    return m_pTarget != NULL ? m_pTarget->OnDropEx(Wnd(pWnd), pDataObject, dropDefault, dropList, point)
                             : (DROPEFFECT)-1;
}

void CExtRedirectOleDropTarget::OnDragLeave(CWnd* pWnd)
{
    if (m_pTarget != NULL)
        m_pTarget->OnDragLeave(Wnd(pWnd));
}

// An answer without DROPEFFECT_SCROLL makes MFC go on to OnDragOver.
DROPEFFECT CExtRedirectOleDropTarget::OnDragScroll(CWnd* pWnd, DWORD dwKeyState, CPoint point)
{
    return m_pTarget != NULL ? m_pTarget->OnDragScroll(Wnd(pWnd), dwKeyState, point) : DROPEFFECT_NONE;
}
