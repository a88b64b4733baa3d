// CExtNcFrameImpl: themed or not, message routing, non-client size,
// caption layout and icon, painting, window region, taskbar strip, command
// availability and the placement statics. Hit testing and caption buttons
// are in ExtNcFrameHitTest.cpp; placement emulation, system commands and
// resynchronisation in ExtNcFramePlacement.cpp.
#include "ExtNcFrame.h"

#include <shellapi.h>

#include "MemoryDC.h"
#include "bars/ExtControlBar.h"
#include "paint/PaintManager.h"

// RegisterWindowMessage gives the same id to each module that registers the same text, so a frame
// can be found and queried by SendMessage alone, without a pointer to its object. PreWindowProc
// answers these messages. Their parameters carry raw pointers, so sender and window must share a
// process.
UINT CExtNcFrameImpl::g_nMsgFindExtNcFrameImpl =
    ::RegisterWindowMessage(_T("CExtNcFrameImpl::g_nMsgFindExtNcFrameImpl"));
// For both placement messages wParam points to a WINDOWPLACEMENT and lParam, if not 0, to a bool
// that receives the result.
UINT CExtNcFrameImpl::g_nMsgGetWindowPlacement =
    ::RegisterWindowMessage(_T("CExtNcFrameImpl::g_nMsgGetWindowPlacement"));
UINT CExtNcFrameImpl::g_nMsgSetWindowPlacement =
    ::RegisterWindowMessage(_T("CExtNcFrameImpl::g_nMsgSetWindowPlacement"));

#ifndef WM_DWMCOMPOSITIONCHANGED
#define WM_DWMCOMPOSITIONCHANGED 0x031E
#endif

bool ExtNcHostSurvived(HWND hwnd, const CWnd* wnd)
{
    // Tells after a nested call whether the host is still there. The wnd pointer is only compared,
    // not dereferenced, so it may already dangle; FromHandlePermanent creates no temporary object,
    // and the comparison also catches a handle value that was reused for another window.
    return hwnd != NULL && ::IsWindow(hwnd) && CWnd::FromHandlePermanent(hwnd) == wnd;
}

namespace
{
// The window and client rectangles of hwnd, both relative to the window's top left.
void WindowAndClientRects(HWND hwnd, RECT& window, RECT& client)
{
    ::GetWindowRect(hwnd, &window);
    ::GetClientRect(hwnd, &client);
    ::MapWindowPoints(hwnd, NULL, (POINT*)&client, 2);
    ::OffsetRect(&client, -window.left, -window.top);
    ::OffsetRect(&window, -window.left, -window.top);
}
} // namespace

CExtNcFrameImpl::CExtNcFrameImpl()
    : m_bInHitTest(false), m_bridge(this), m_nState(NCST_EMULATE_MINMAX), m_dwSavedStyle(0), m_dwSavedExStyle(0),
      m_nLock(0), m_nSavedShowCmd(0),
      m_nCursorHit(0), m_ptCursor{kNoRect, kNoRect}, m_rcNormal{kNoRect, kNoRect, kNoRect, kNoRect}, m_nFrameFlags(0),
      m_nLastHitCode(-1), m_rcBridgeDirty{-1, -1, -1, -1}, m_pBridge(NULL),
      m_nOptions(NCOPT_THEMED | NCOPT_DWM_ALLOWED), m_rcIcon(), m_rcText(), m_rcHelp(), m_rcClose(), m_rcMaximize(),
      m_rcMinimize(), m_nHoveredButton(0), m_nPressedButton(0), m_pCaptionTip(CreateExtNcCaptionTip())
{
    m_mapHtRects.InitHashTable(17);
}

CExtNcFrameImpl::~CExtNcFrameImpl()
{
    m_bridge.CancelResync();
    delete m_pCaptionTip;
    ClearHitTestRectCache();
}

bool CExtNcFrameImpl::IsNcLocked() const
{
    return m_nLock != 0;
}

void CExtNcFrameImpl::AdjustNcLock(bool lock)
{
    // A counter, not a flag, so locks may nest and each lock needs its unlock. While it is not 0,
    // RecalcFrame fails, OnNcCalcSize makes the whole window client area and UpdateWindowRegion
    // changes nothing outside DWM mode.
    m_nLock += lock ? 1 : -1;
}

DWORD CExtNcFrameImpl::GetSavedStyle() const
{
    // The style as it was in AttachToHostWindow, before ApplyThemedStyle took WS_BORDER away. Ask
    // this one whether the window was meant to have a caption; the live style no longer tells.
    return m_dwSavedStyle;
}

DWORD CExtNcFrameImpl::GetSavedExStyle() const
{
    return m_dwSavedExStyle;
}

CWnd* CExtNcFrameImpl::GetHostWnd() const
{
    HWND h = GetHostHwnd();
    // FromHandle may return a temporary CWnd that MFC frees at idle time, so the pointer must not
    // be stored.
    return h != NULL ? CWnd::FromHandle(h) : NULL;
}

CExtPaintManager* CExtNcFrameImpl::GetPaintManager() const
{
    return const_cast<CExtPmBridgeNC&>(m_bridge).GetPaintManager();
}

void CExtNcFrameImpl::ClearHitTestRectCache()
{
    m_mapHtRects.RemoveAll();
}

void CExtNcFrameImpl::ResetCursorCache()
{
    m_nCursorHit = 0;
    m_ptCursor.x = m_ptCursor.y = kNoRect;
}

// ---------------------------------------------------------------------------
// Themed or not

bool CExtNcFrameImpl::IsNcFrameThemed() const
{
    // The tests run from cheap to costly, and the later ones rely on the earlier: the handle is
    // known to be a window before the paint manager is asked about it.
    if ((m_nOptions & NCOPT_THEMED) == 0)
        return false;
    HWND h = GetHostHwnd();
    if (h == NULL || !::IsWindow(h))
        return false;
    CWnd* host = GetHostWnd();
    CExtPaintManager* pm = GetPaintManager();
    if (host == NULL || pm == NULL || !pm->IsNcFrameSupported(host))
        return false;
    // A frame with an OLE object active in place is left unthemed. Although this is a const query,
    // it also takes away the window region that was set while the frame was themed.
    if (host->IsKindOf(RUNTIME_CLASS(CFrameWnd)) && CExtControlBar::IsOleInPlaceActive((CFrameWnd*)host))
    {
        CExtNcFrameImpl* self = const_cast<CExtNcFrameImpl*>(this);
        if (self->m_nState & NCST_REGION_APPLIED)
        {
            // The flag goes first because SetWindowRgn sends position messages to the window, and
            // their handlers come back to this method; with the flag still set they would remove
            // the region again and recurse.
            self->m_nState &= ~NCST_REGION_APPLIED;
            ::SetWindowRgn(h, NULL, FALSE);
        }
        return false;
    }
    return true;
}

bool CExtNcFrameImpl::IsDwmFrameMode() const
{
    return IsNcFrameThemed() && (m_nOptions & NCOPT_DWM_ALLOWED) != 0 &&
           g_PaintManagerHolder.m_dwmApi.IsCompositionEnabled();
}

bool CExtNcFrameImpl::IsDwmCaptionBridged() const
{
    if (m_pBridge == NULL || !IsDwmFrameMode())
        return false;
    HWND b = m_pBridge->GetBridgeHwnd();
    // Reads the bridge window's own WS_VISIBLE bit rather than calling IsWindowVisible, so a
    // bridge inside a still hidden host counts as present.
    return b != NULL && ::IsWindow(b) && (::GetWindowLong(b, GWL_STYLE) & WS_VISIBLE) != 0;
}

bool CExtNcFrameImpl::IsNcHandledBySystem() const
{
    return IsDwmFrameMode();
}

void CExtNcFrameImpl::GetDwmExtraBorders(RECT& rect) const
{
    ::SetRectEmpty(&rect);
}

bool CExtNcFrameImpl::AreDwmExtraBordersEmpty() const
{
    RECT r;
    GetDwmExtraBorders(r);
    return r.left <= 0 && r.top <= 0 && r.right <= 0 && r.bottom <= 0;
}

bool CExtNcFrameImpl::IsMinMaxEmulated() const
{
    // Not the same as "not in DWM mode": with composition on but NCOPT_DWM_ALLOWED cleared, the
    // themed frame is painted here and yet minimizing and maximizing are not emulated.
    return IsNcFrameThemed() && !g_PaintManagerHolder.m_dwmApi.IsCompositionEnabled() &&
           (m_nState & NCST_EMULATE_MINMAX) != 0;
}

bool CExtNcFrameImpl::IsHostActive() const
{
    HWND h = GetHostHwnd();
    if (h == NULL)
        return false;
    // The flag kept by WM_ACTIVATE and WM_ACTIVATEAPP answers first; the system is asked only when
    // it is clear.
    if (m_nState & NCST_ACTIVE)
        return true;
    HWND active = ::GetActiveWindow();
    if (active == NULL)
        return false;
    // GetParent returns the owner of a popup, so while an owned dialog is active the caption is
    // still painted as active.
    return active == h || ::IsChild(h, active) || ::GetParent(active) != NULL;
}

bool CExtNcFrameImpl::ResetRegionState()
{
    // Asked before the flag is touched, since the query can itself remove the region by way of
    // IsNcFrameThemed, which needs the flag. In DWM mode the flag is left as it is.
    const bool dwm = IsDwmFrameMode();
    if (!dwm)
        m_nState &= ~NCST_REGION_APPLIED;
    return dwm;
}

void CExtNcFrameImpl::RemoveRegion(BOOL redraw)
{
    HWND h = GetHostHwnd();
    if (h != NULL && ::IsWindow(h))
        ::SetWindowRgn(h, NULL, redraw);
}

bool CExtNcFrameImpl::RecalcFrame()
{
    // SWP_FRAMECHANGED makes the system send WM_NCCALCSIZE although neither size nor position
    // changes. Under a lock that would give a frame without borders, so the call is refused.
    if (IsNcLocked())
        return false;
    HWND h = GetHostHwnd();
    if (h == NULL || !::IsWindow(h))
        return false;
    ::SetWindowPos(h, NULL, 0, 0, 0, 0,
                   SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED | SWP_NOOWNERZORDER);
    return true;
}

void CExtNcFrameImpl::SetupDwmAttributes()
{
    HWND h = GetHostHwnd();
    // Only a caption with a visible bridge window needs these attributes: the system goes on
    // rendering the frame, and what is painted into the non-client area is allowed to show on it.
    if (h == NULL || !::IsWindow(h) || !g_PaintManagerHolder.m_dwmApi.IsCompositionEnabled() || !IsDwmCaptionBridged())
        return;
    DWORD policy = DWMNCRP_ENABLED;
    BOOL allow = TRUE;
    g_PaintManagerHolder.m_dwmApi.DwmSetWindowAttribute(h, DWMWA_NCRENDERING_POLICY, &policy, sizeof(policy));
    g_PaintManagerHolder.m_dwmApi.DwmSetWindowAttribute(h, DWMWA_ALLOW_NCPAINT, &allow, sizeof(allow));
}

// ---------------------------------------------------------------------------
// Attach and detach

void CExtNcFrameImpl::ApplyThemedStyle()
{
    HWND h = GetHostHwnd();
    // Works on the saved style, so it does nothing until AttachToHostWindow has filled it.
    // IsNcFrameThemed also vouches for h, which is not checked here.
    if ((m_dwSavedStyle & WS_CAPTION) == 0 || !IsNcFrameThemed())
        return;
    ResetRegionState();
    const DWORD live = (DWORD)::GetWindowLong(h, GWL_STYLE);
    // WS_CAPTION is WS_BORDER and WS_DLGFRAME together (0x00C00000 = 0x00800000 + 0x00400000).
    // Without the border bit the system no longer sees a full caption and does not draw its own
    // over the themed one.
    if (!IsDwmFrameMode() && (live & WS_BORDER) != 0)
        ::SetWindowLong(h, GWL_STYLE, live & ~WS_BORDER);
}

void CExtNcFrameImpl::AttachToHostWindow()
{
    HWND h = GetHostHwnd();
    if (h == NULL || !::IsWindow(h))
        return;
    // Both styles must be read before ApplyThemedStyle changes the live one; otherwise WS_BORDER
    // would be missing from the saved copy and UpdateWindowRegion would give up early.
    m_dwSavedStyle = (DWORD)::GetWindowLong(h, GWL_STYLE);
    m_dwSavedExStyle = (DWORD)::GetWindowLong(h, GWL_EXSTYLE);
    ApplyThemedStyle();
    ClearHitTestRectCache();
    RecalcFrame();
}

void CExtNcFrameImpl::DetachFromHostWindow()
{
    m_bridge.CancelResync();
    // The bridge is not owned here, so the pointer is dropped and not deleted.
    m_pBridge = NULL;
    ResetRegionState();
    ResetCursorCache();
    m_icon.Empty();
    m_nFrameFlags &= ~NCFF_NORMAL_RECT_KEPT;
    if (m_pCaptionTip != NULL)
        m_pCaptionTip->Hide();
}

// ---------------------------------------------------------------------------
// Message routing

bool CExtNcFrameImpl::PreWindowProc(LRESULT& result, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // Cleared before each message, so that PostWindowProc finds the flag only if it was set after
    // this point, while the double click was being handled.
    m_nState &= ~NCST_BORDER_FOR_DBLCLK;
    // The return value decides the routing: true means the message is finished and result is its
    // answer, false lets the normal handling go on.
    result = 0;
    HWND h = GetHostHwnd();
    if (msg == g_nMsgFindExtNcFrameImpl)
    {
        if (wParam != 0)
            *(CExtNcFrameImpl**)wParam = this;
        // Stored even when it is NULL, so a search made without a bridge also disconnects the one
        // set before.
        m_pBridge = (IExtNcFrameImplBridge*)lParam;
        return true;
    }
    if (msg == g_nMsgGetWindowPlacement || msg == g_nMsgSetWindowPlacement)
    {
        // Nothing is written through lParam here, so a caller that started its bool with false
        // reads a failure.
        if (wParam == 0)
            return true;
        const bool ok = msg == g_nMsgGetWindowPlacement ? GetWindowPlacement(*(WINDOWPLACEMENT*)wParam)
                                                        : SetWindowPlacement(*(const WINDOWPLACEMENT*)wParam);
        if (lParam != 0)
            *(bool*)lParam = ok;
        return true;
    }
    switch (msg)
    {
    case WM_CREATE:
        ClearHitTestRectCache();
        SetupDwmAttributes();
        if (IsNcFrameThemed())
        {
            ApplyThemedStyle();
            RecalcFrame();
        }
        return false;
    case WM_DESTROY:
    case WM_NCDESTROY:
        m_nFrameFlags &= ~NCFF_HOST_CREATED;
        ClearHitTestRectCache();
        return false;
    case WM_SETTINGCHANGE:
    case WM_DISPLAYCHANGE:
        ClearHitTestRectCache();
        return false;
    case WM_ACTIVATE:
        if (LOWORD(wParam) != 0)
            m_nState |= NCST_ACTIVE;
        else
            m_nState &= ~NCST_ACTIVE;
        // The frame is painted differently when active, so region and caption are renewed unless
        // the system draws them.
        if (!(IsNcHandledBySystem() && AreDwmExtraBordersEmpty()))
        {
            ResetRegionState();
            UpdateWindowRegion(NULL);
            ::SendMessage(h, WM_NCPAINT, 0, 0);
        }
        return false;
    case WM_ACTIVATEAPP:
        // Cleared before the question, or IsHostActive would return the old flag instead of asking
        // the system.
        m_nState &= ~NCST_ACTIVE;
        if (wParam != 0 && IsHostActive())
            m_nState |= NCST_ACTIVE;
        if (!(IsNcHandledBySystem() && AreDwmExtraBordersEmpty()))
            ::SendMessage(h, WM_NCPAINT, 0, 0);
        return false;
    case WM_SETICON:
        // Keeps a 16 by 16 copy for the caption and returns false, so that the window still stores
        // the icon itself.
        if (wParam == ICON_SMALL && lParam != 0)
        {
            m_icon.AssignFromHICON((HICON)lParam, true);
            const CSize size = m_icon.GetSize();
            if (!m_icon.IsEmpty() && (size.cx != 16 || size.cy != 16))
                m_icon.Scale(CSize(16, 16));
        }
        return false;
    case WM_INITDIALOG:
        SetupDwmAttributes();
        UpdateWindowRegion(NULL);
        return false;
    case WM_NCCALCSIZE:
        return OnNcCalcSize(result, wParam, lParam);
    case WM_NCHITTEST:
        return OnNcHitTest(result);
    case WM_NCPAINT:
        if (IsDwmFrameMode() || IsNcHandledBySystem())
            return false;
        PaintOnWindowDC();
        return true;
    case WM_NCACTIVATE:
        // The bridge window shows part of the caption, so it has to be redrawn for the new
        // activation state too.
        if (m_pBridge != NULL && ::IsWindow(m_pBridge->GetBridgeHwnd()))
            ::InvalidateRect(m_pBridge->GetBridgeHwnd(), NULL, TRUE);
        // Outside DWM mode the message ends here with TRUE, which lets the activation change go
        // ahead; FALSE would stop a window from being deactivated.
        if (IsDwmFrameMode())
            return false;
        // The system must never paint its own caption over the themed one.
        result = TRUE;
        return true;
    case WM_NCMOUSEMOVE:
        return OnNcMouseMove(result, wParam, lParam);
    case WM_MOUSEMOVE:
        return OnMouseMove(result);
    case WM_NCLBUTTONDOWN:
        return OnNcLButtonDown(result, wParam, lParam);
    case WM_LBUTTONDOWN:
        return OnLButtonDown(result);
    case WM_LBUTTONUP:
        return OnLButtonUp(result);
    case WM_NCLBUTTONUP:
        // Posted, not sent, so the bridge window handles the click after the host has finished
        // with this message.
        if (IsDwmCaptionBridged())
            ::PostMessage(m_pBridge->GetBridgeHwnd(), msg, wParam, lParam);
        return false;
    case WM_NCLBUTTONDBLCLK:
        return OnNcLButtonDblClk(result, wParam, lParam);
    case WM_SYSCOMMAND:
        return OnSysCommand(result, wParam, lParam);
    }
    return false;
}

void CExtNcFrameImpl::PostWindowProc(LRESULT&, UINT msg, WPARAM wParam, LPARAM lParam)
{
    HWND h = GetHostHwnd();
    switch (msg)
    {
    case WM_CREATE:
        m_nFrameFlags |= NCFF_HOST_CREATED;
        break;
    case WM_SIZE:
    {
        ClearHitTestRectCache();
        if (IsDwmFrameMode())
            break;
        // The saved style is tested because the code below keeps removing the caption bits from
        // the live one.
        if ((m_dwSavedStyle & WS_CAPTION) != 0 && IsNcFrameThemed())
        {
            const DWORD live = (DWORD)::GetWindowLong(h, GWL_STYLE);
            if (wParam == SIZE_MINIMIZED)
                ::SetWindowLong(h, GWL_STYLE, live | WS_CAPTION); // a minimized window keeps a system caption
            else
                ::SetWindowLong(h, GWL_STYLE, live & ~WS_CAPTION);
            if (wParam == SIZE_MAXIMIZED)
            {
                // The size the system chose may differ from the one the host asks for in
                // WM_GETMINMAXINFO. The comparison below ends the nesting: SetWindowPos sends
                // another WM_SIZE, which moves nothing once the rectangles match.
                const RECT r = GetMaximizedRect();
                RECT cur;
                ::GetWindowRect(h, &cur);
                if (!::EqualRect(&cur, &r))
                    ::SetWindowPos(h, NULL, r.left, r.top, r.right - r.left, r.bottom - r.top,
                                   SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
                // SetWindowPos runs other handlers, which may destroy the host, hence the new
                // check. The style is read afresh because those handlers may have changed it.
                if (::IsWindow(h))
                    ::SetWindowLong(h, GWL_STYLE, (::GetWindowLong(h, GWL_STYLE) | WS_MAXIMIZE) & ~(LONG)WS_BORDER);
            }
        }
        // The region of a right-to-left window is measured from its right edge, so a new width
        // calls for a new region.
        if (::IsWindow(h) && (::GetWindowLong(h, GWL_EXSTYLE) & WS_EX_LAYOUTRTL) != 0)
            UpdateWindowRegion(NULL);
        break;
    }
    case WM_SETTEXT:
        // By now the default handling has stored the new text, which PaintNcArea reads back, and
        // may have drawn a system caption that must be covered.
        if (!IsDwmFrameMode() && !IsNcHandledBySystem())
            PaintOnWindowDC();
        break;
    case WM_GETMINMAXINFO:
        if (lParam != 0)
            AdjustMinMaxInfo((MINMAXINFO*)lParam);
        break;
    case WM_WINDOWPOSCHANGING:
        // Sets the region for the proposed size before the window takes it, so the old shape does
        // not cut the new frame.
        if (!IsDwmFrameMode() && !IsNcHandledBySystem() && lParam != 0)
            UpdateWindowRegion((const WINDOWPOS*)lParam);
        break;
    case WM_WINDOWPOSCHANGED:
        if (!IsDwmFrameMode() && (m_nFrameFlags & NCFF_MDI_NATIVE_FOR_CMD) != 0)
            AfterSysCommand();
        break;
    case WM_SYSCOMMAND:
        if ((m_nFrameFlags & NCFF_MDI_NATIVE_FOR_CMD) != 0)
            AfterSysCommand();
        break;
    case WM_NCLBUTTONDBLCLK:
        // Takes back the WS_BORDER that was lent to the window for the default handling of this
        // double click.
        if (!IsDwmFrameMode() && (m_nState & NCST_BORDER_FOR_DBLCLK) != 0)
        {
            m_nState &= ~NCST_BORDER_FOR_DBLCLK;
            ::SetWindowLong(h, GWL_STYLE, ::GetWindowLong(h, GWL_STYLE) & ~(LONG)WS_BORDER);
        }
        break;
    case WM_PRINT:
    case WM_PRINTCLIENT:
        PostPrint(msg, wParam, lParam);
        break;
    case WM_DWMCOMPOSITIONCHANGED:
    {
        m_bridge.OnPaintManagerChanged(GetPaintManager());
        // Switching the paint manager can run host code, so the handle is checked again.
        // FromHandlePermanent may give NULL, which DYNAMIC_DOWNCAST passes on.
        if (!::IsWindow(h))
            break;
        if (CFrameWnd* frame = DYNAMIC_DOWNCAST(CFrameWnd, CWnd::FromHandlePermanent(h)))
            frame->RecalcLayout(TRUE);
        break;
    }
    }
}

void CExtNcFrameImpl::PostPrint(UINT msg, WPARAM wParam, LPARAM lParam)
{
    HWND h = GetHostHwnd();
    HDC hdc = (HDC)wParam;
    if (hdc == NULL)
        return;
    CDC dc;
    // The DC belongs to the sender. Without the Detach at the end the CDC destructor would delete
    // it.
    dc.Attach(hdc);
    if ((lParam & PRF_NONCLIENT) != 0 && IsNcFrameThemed() && !IsDwmFrameMode())
    {
        RECT rcWnd, rcClient;
        WindowAndClientRects(h, rcWnd, rcClient);
        const int saved = dc.SaveDC();
        // Window minus client leaves just the frame. SelectClipRgn works with a copy, so both
        // regions can be deleted before painting starts.
        HRGN clip = ::CreateRectRgnIndirect(&rcWnd);
        HRGN client = ::CreateRectRgnIndirect(&rcClient);
        ::CombineRgn(clip, clip, client, RGN_DIFF);
        ::SelectClipRgn(hdc, clip);
        ::DeleteObject(client);
        ::DeleteObject(clip);
        PaintNcArea(dc, false);
        // The old clipping must be back before the children are printed, or the client area they
        // lie in would still be cut out.
        dc.RestoreDC(saved);
    }
    if ((lParam & PRF_CHILDREN) != 0)
        CExtPaintManager::PrintChildren(h, msg, hdc, lParam);
    dc.Detach();
}

// ---------------------------------------------------------------------------
// Non-client size

bool CExtNcFrameImpl::OnNcCalcSize(LRESULT& result, WPARAM, LPARAM lParam)
{
    HWND h = GetHostHwnd();
    MARGINS none = {0, 0, 0, 0};
    // Without a bridge the system's own frame is used: no glass reaches into the client area, and
    // false leaves the size to the default handling.
    if (IsDwmFrameMode() && !IsDwmCaptionBridged())
    {
        g_PaintManagerHolder.m_dwmApi.DwmExtendFrameIntoClientArea(h, &none);
        return false;
    }
    result = 0;
    if (IsNcLocked() || lParam == 0)
        return true; // the whole window is client
    // lParam points to a RECT or, when wParam is TRUE, to NCCALCSIZE_PARAMS, whose first member is
    // that same rectangle; one cast serves both. With margins 8, 30, 8, 8 the window
    // (100,100)-(500,400) gets the client area (108,130)-(492,392).
    RECT* rc = (RECT*)lParam;
    RECT borders = {}, withCaption = {};
    RECT extra;
    GetDwmExtraBorders(extra);
    if (IsNcHandledBySystem() && !g_PaintManagerHolder.m_dwmApi.IsCompositionEnabled() && !AreDwmExtraBordersEmpty())
        withCaption = extra;
    else if (CExtPaintManager* pm = GetPaintManager())
        pm->GetNcFrameMetrics(&borders, &withCaption, GetHostWnd());
    rc->left += withCaption.left;
    rc->top += withCaption.top;
    rc->right -= withCaption.right;
    rc->bottom -= withCaption.bottom;
    // A window smaller than its frame gets an empty client area, not an inverted one: 10 pixels
    // wide at x = 100 with margins of 8 gives left 108 and right 102, and right is raised to 108.
    if (rc->right < rc->left)
        rc->right = rc->left;
    if (rc->bottom < rc->top)
        rc->bottom = rc->top;
    g_PaintManagerHolder.m_dwmApi.DwmExtendFrameIntoClientArea(h, &none);
    return true;
}

void CExtNcFrameImpl::AdjustWindowRect(RECT* rect, UINT adjustType)
{
    HWND h = GetHostHwnd();
    if (rect == NULL || h == NULL)
        return;
    // Grows a client rectangle to the window rectangle around it. Where the system draws the
    // frame, the live styles decide and no menu row is counted; type 0 leaves out the client edge.
    if (!IsNcFrameThemed() || IsDwmFrameMode())
    {
        DWORD ex = (DWORD)::GetWindowLong(h, GWL_EXSTYLE);
        if (adjustType == 0)
            ex &= ~WS_EX_CLIENTEDGE;
        ::AdjustWindowRectEx(rect, (DWORD)::GetWindowLong(h, GWL_STYLE), FALSE, ex);
        return;
    }
    RECT borders = {}, withCaption = {};
    CExtPaintManager* pm = GetPaintManager();
    pm->GetNcFrameMetrics(&borders, &withCaption, GetHostWnd());
    const int caption = pm->GetNcFrameCaptionHeight(IsHostActive(), GetHostWnd());
    rect->left -= borders.left;
    // The caption comes on top of the upper border. With borders of 4 and a caption of 22,
    // (0,0)-(200,100) becomes (-4,-26)-(204,104).
    rect->top -= borders.top + caption;
    rect->right += borders.right;
    rect->bottom += borders.bottom;
}

// ---------------------------------------------------------------------------
// Caption layout, icon and painting

void CExtNcFrameImpl::PrepareMinMaxInfo(MINMAXINFO& mmi, bool* declined) const
{
    ::ZeroMemory(&mmi, sizeof(mmi));
    HWND h = GetHostHwnd();
    CExtPaintManager::MonitorInfoRec info;
    CExtPaintManager::GetMonitorParmsForWnd(info, GetHostWnd());
    // Defaults from the monitor's work area, which the host may then change: (0,0)-(1920,1040)
    // gives a maximum size of 1920 by 1040 at (0,0).
    const RECT& wa = info.m_rcWorkArea;
    mmi.ptMaxSize.x = mmi.ptMaxTrackSize.x = wa.right - wa.left;
    mmi.ptMaxSize.y = mmi.ptMaxTrackSize.y = wa.bottom - wa.top;
    mmi.ptMaxPosition.x = wa.left;
    mmi.ptMaxPosition.y = wa.top;
    mmi.ptMinTrackSize.x = ::GetSystemMetrics(SM_CXMINTRACK);
    mmi.ptMinTrackSize.y = ::GetSystemMetrics(SM_CYMINTRACK);
    // Sent to the host's own procedure, so PostWindowProc adds the taskbar strip through
    // AdjustMinMaxInfo on the way. A result other than 0 is reported as declined, and callers then
    // ignore the limits.
    const LRESULT r = h != NULL ? ::SendMessage(h, WM_GETMINMAXINFO, 0, (LPARAM)&mmi) : 0;
    if (declined != NULL)
        *declined = r != 0;
}

RECT CExtNcFrameImpl::GetMaximizedRect() const
{
    MINMAXINFO mmi;
    PrepareMinMaxInfo(mmi);
    RECT r = {mmi.ptMaxPosition.x, mmi.ptMaxPosition.y, mmi.ptMaxPosition.x + mmi.ptMaxSize.x,
              mmi.ptMaxPosition.y + mmi.ptMaxSize.y};
    return r;
}

void CExtNcFrameImpl::GetCaptionIcon(CExtCmdIcon& icon)
{
    icon.Empty();
    // The cached copy wins. Otherwise the window's small and big icons are tried, then those of
    // its class, and the first one found is cached. When none is found nothing is cached, and the
    // next call searches again.
    if (!m_icon.IsEmpty())
    {
        icon.AssignFromOther(m_icon);
        return;
    }
    HWND h = GetHostHwnd();
    if (h == NULL || !::IsWindow(h))
        return;
    HICON found = (HICON)::SendMessage(h, WM_GETICON, ICON_SMALL, 0);
    if (found == NULL)
        found = (HICON)::SendMessage(h, WM_GETICON, ICON_BIG, 0);
    if (found == NULL)
        found = (HICON)::GetClassLongPtr(h, GCLP_HICONSM);
    if (found == NULL)
        found = (HICON)::GetClassLongPtr(h, GCLP_HICON);
    if (found == NULL)
        return;
    icon.AssignFromHICON(found, true); // the window keeps its icon
    const CSize size = icon.GetSize();
    if (!icon.IsEmpty() && (size.cx != 16 || size.cy != 16))
        icon.Scale(CSize(16, 16));
    m_icon.AssignFromOther(icon);
}

void CExtNcFrameImpl::RecalcCaptionLayout()
{
    CWnd* host = GetHostWnd();
    CExtPaintManager* pm = GetPaintManager();
    if (host == NULL || pm == NULL)
        return;
    CExtCmdIcon icon;
    GetCaptionIcon(icon);
    CString text;
    host->GetWindowText(text);
    MINMAXINFO mmi;
    bool declined = false;
    PrepareMinMaxInfo(mmi, &declined);
    // Sizes the buttons and the text in one pass. A host that declined WM_GETMINMAXINFO passes
    // NULL instead of limits it did not confirm.
    pm->CalcNcFrameCaptionLayout(&icon, text, 4, &m_rcIcon, &m_rcText, &m_rcHelp, &m_rcMinimize, &m_rcMaximize,
                                 &m_rcClose, host, declined ? NULL : &mmi);
    if (m_pBridge == NULL)
        return;
    // Comes after the paint manager's layout so that the bridge can replace button rectangles with
    // its own.
    m_pBridge->GetCaptionButtonRect(SC_CLOSE, &m_rcClose);
    m_pBridge->GetCaptionButtonRect(SC_MAXIMIZE, &m_rcMaximize);
    m_pBridge->GetCaptionButtonRect(SC_MINIMIZE, &m_rcMinimize);
    m_pBridge->GetCaptionButtonRect(SC_CONTEXTHELP, &m_rcHelp);
}

void CExtNcFrameImpl::PaintOnWindowDC()
{
    HWND h = GetHostHwnd();
    HDC hdc = ::GetWindowDC(h);
    if (hdc == NULL)
        return;
    CDC dc;
    dc.Attach(hdc);
    PaintNcArea(dc, false);
    // Must come before ReleaseDC: a window DC is released, not deleted, and the CDC would delete
    // it if it still held it.
    dc.Detach();
    ::ReleaseDC(h, hdc);
}

void CExtNcFrameImpl::PaintNcArea(CDC& dc, bool outerCall)
{
    CExtPaintManager* pm = GetPaintManager();
    CWnd* host = GetHostWnd();
    HWND h = GetHostHwnd();
    if (pm == NULL || host == NULL || !::IsWindow(h))
        return;
    const bool active = IsHostActive();
    RECT rcWnd, rcClient;
    WindowAndClientRects(h, rcWnd, rcClient);
    // Mirroring is switched off while painting, because the rectangles here count from the left
    // edge. The old layout is put back at the end.
    const DWORD oldLayout = ::SetLayout(dc.GetSafeHdc(), 0);
    if (!outerCall)
        dc.ExcludeClipRect(&rcClient);
    {
        // Painting goes through memory to avoid flicker. The inner block ends the life of mdc
        // before the old layout is restored.
        CExtMemoryDC mdc(&dc, &rcWnd, CExtMemoryDC::MDCOPT_TO_MEMORY | CExtMemoryDC::MDCOPT_FILL_SURFACE);
        RecalcCaptionLayout();
        const bool enabled = ::IsWindowEnabled(h) != FALSE;
        const bool zoomed = ::IsZoomed(h) != FALSE;
        // Button states: 0 missing or unavailable, 1 normal, 2 hovered, 3 pressed. While one
        // button is held no other lights up: with close pressed and the cursor over minimize,
        // close gets 3 and minimize 1.
        auto state = [&](const RECT& r, UINT sc, bool available) -> int
        {
            if (::IsRectEmpty(&r) || !available)
                return 0;
            if (m_nPressedButton == sc)
                return 3;
            if (m_nHoveredButton == sc && m_nPressedButton == 0)
                return 2;
            return 1;
        };
        const int helpState = state(m_rcHelp, SC_CONTEXTHELP, IsSysCommandAvailable(SC_CONTEXTHELP));
        const int minState = state(m_rcMinimize, SC_MINIMIZE, IsSysCommandAvailable(SC_MINIMIZE));
        // Maximize and restore share one rectangle, so the button stays usable as long as either
        // command is available.
        const int maxState =
            state(m_rcMaximize, SC_MAXIMIZE, IsSysCommandAvailable(SC_RESTORE) || IsSysCommandAvailable(SC_MAXIMIZE));
        const int closeState = state(m_rcClose, SC_CLOSE, IsSysCommandAvailable(SC_CLOSE));
        CExtCmdIcon icon;
        GetCaptionIcon(icon);
        CString text;
        host->GetWindowText(text);
        const UINT textFlags = DT_VCENTER | DT_SINGLELINE;
        bool bridgeText = false;
        RECT rcIcon = m_rcIcon, rcText = m_rcText;
        if (m_pBridge != NULL)
        {
            UINT flags = textFlags;
            // The bridge may move the icon and the text or refuse them. A refused icon is not
            // drawn; a refused text is blanked for the paint manager and drawn by the bridge
            // afterwards.
            if (!m_pBridge->GetIconRect(rcIcon))
                icon.Empty();
            if (!m_pBridge->GetTextRect(rcText, flags))
                bridgeText = true;
        }
        pm->PaintNcFrame(mdc, icon.IsEmpty() ? NULL : &icon, bridgeText ? _T("") : (LPCTSTR)text, textFlags, rcWnd,
                         rcClient, rcIcon, rcText, m_rcHelp, m_rcMinimize, m_rcMaximize, m_rcClose, active, enabled,
                         zoomed, helpState, minState, maxState, closeState, host, 0);
        if (m_pBridge != NULL)
        {
            if (bridgeText)
                m_pBridge->PaintCaptionText(mdc, text, rcText);
            // Last, so that the bridge paints over the finished frame.
            m_pBridge->OverPaint(mdc, rcWnd.left, rcWnd.top, rcWnd.right, rcWnd.bottom, rcClient.left, rcClient.top,
                                 rcClient.right, rcClient.bottom);
        }
    }
    ::SetLayout(dc.GetSafeHdc(), oldLayout);
}

// ---------------------------------------------------------------------------
// Region and taskbar strip

void CExtNcFrameImpl::UpdateWindowRegion(const WINDOWPOS* pwp)
{
    HWND h = GetHostHwnd();
    if (h == NULL || !::IsWindow(h))
        return;
    if (IsDwmFrameMode())
    {
        ::SetWindowRgn(h, NULL, TRUE);
        return;
    }
    if (IsNcLocked())
        return;
    // Noted before the early returns below, so that IsNcFrameThemed clears the region should the
    // frame become OLE active.
    m_nState |= NCST_REGION_APPLIED;
    ResetCursorCache();
    // Asks the saved style, since the live one has lost WS_BORDER. A window with a full caption
    // passes, as WS_CAPTION contains that bit.
    if ((m_dwSavedStyle & WS_BORDER) == 0)
        return;
    RECT rc;
    if (pwp != NULL)
    {
        // The shape depends on the size alone, so a mere move keeps the region.
        if (pwp->flags & SWP_NOSIZE)
            return;
        ::SetRect(&rc, 0, 0, pwp->cx, pwp->cy);
    }
    else
    {
        ::GetWindowRect(h, &rc);
        ::OffsetRect(&rc, -rc.left, -rc.top);
    }
    // Laid out again at next use, for the new size.
    ::SetRectEmpty(&m_rcClose);
    ::SetRectEmpty(&m_rcMaximize);
    ::SetRectEmpty(&m_rcMinimize);
    ::SetRectEmpty(&m_rcHelp);
    CExtPaintManager* pm = GetPaintManager();
    // A NULL region is passed on as well and gives the window back its plain rectangle.
    HRGN rgn = pm != NULL ? pm->GetNcFrameWindowRgn(rc, GetHostWnd()) : NULL;
    if (rgn != NULL && m_pBridge != NULL)
    {
        // The bridge hands over a region of its own, which is merged and then deleted here.
        if (HRGN extra = m_pBridge->GetRegion())
        {
            ::CombineRgn(rgn, rgn, extra, RGN_OR);
            ::DeleteObject(extra);
        }
    }
    // After success the system owns the region, and it must be neither used nor deleted here.
    if (::SetWindowRgn(h, rgn, TRUE) == 0 && rgn != NULL)
        ::DeleteObject(rgn); // refused: the region is still ours
}

bool CExtNcFrameImpl::AdjustMinMaxInfo(MINMAXINFO* mmi)
{
    // The result says whether the frame is themed, not whether the limits were changed.
    if (mmi == NULL || !IsNcFrameThemed())
        return false;
    if (IsDwmFrameMode())
        return true;
    APPBARDATA abd;
    ::ZeroMemory(&abd, sizeof(abd));
    abd.cbSize = sizeof(abd);
    // The strip is needed only when the taskbar both hides itself and stays on top; with one of
    // the two flags the limits stay as they are.
    if (::SHAppBarMessage(ABM_GETSTATE, &abd) != (ABS_AUTOHIDE | ABS_ALWAYSONTOP))
        return true;
    if (!::SHAppBarMessage(ABM_GETTASKBARPOS, &abd))
        return true;
    // Leave one pixel through which the hidden taskbar can be reached.
    switch (abd.uEdge)
    {
    case ABE_LEFT:
        // At the left and top the origin moves and the size shrinks, so the far edge stays put:
        // 1920 wide at 0 becomes 1919 wide at 1, still ending at 1920. At the right and bottom
        // shrinking is enough.
        mmi->ptMaxPosition.x += 1;
        mmi->ptMaxSize.x -= 1;
        break;
    case ABE_TOP:
        mmi->ptMaxPosition.y += 1;
        mmi->ptMaxSize.y -= 1;
        break;
    case ABE_RIGHT:
        mmi->ptMaxSize.x -= 1;
        break;
    case ABE_BOTTOM:
        mmi->ptMaxSize.y -= 1;
        break;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Command availability

bool CExtNcFrameImpl::IsSysCommandAvailable(UINT sc) const
{
    HWND h = GetHostHwnd();
    if (h == NULL || !::IsWindow(h))
        return false;
    const DWORD style = (DWORD)::GetWindowLong(h, GWL_STYLE);
    switch (sc)
    {
    case SC_CLOSE:
    {
        // FALSE fetches the window's current menu instead of resetting it. A close item that was
        // removed (-1) or greyed makes the button unavailable.
        HMENU menu = ::GetSystemMenu(h, FALSE);
        if (menu == NULL)
            return false;
        const UINT st = ::GetMenuState(menu, SC_CLOSE, MF_BYCOMMAND);
        return st != (UINT)-1 && (st & (MF_GRAYED | MF_DISABLED)) == 0;
    }
    case SC_MINIMIZE:
        return (style & WS_MINIMIZEBOX) != 0;
    case SC_MAXIMIZE:
        if ((style & WS_MAXIMIZEBOX) == 0)
            return false;
        break;
    // Restore, and maximize with its box present, go on to the size limits below; other commands
    // have been answered by now.
    case SC_RESTORE:
        break;
    default:
        return true;
    }
    MINMAXINFO mmi;
    bool declined = false;
    PrepareMinMaxInfo(mmi, &declined);
    if (declined)
        return true;
    if (sc == SC_RESTORE)
    {
        WINDOWPLACEMENT wp;
        if (GetWindowPlacement(wp) &&
            (wp.showCmd == SW_SHOWMINIMIZED || wp.showCmd == SW_SHOWMINNOACTIVE || wp.showCmd == SW_RESTORE))
            return true;
    }
    // A window that cannot change its size has nothing to maximize to: with minimum and maximum
    // both 400 by 300 the answer is false. Both directions must leave room.
    return mmi.ptMinTrackSize.x < mmi.ptMaxTrackSize.x && mmi.ptMinTrackSize.y < mmi.ptMaxTrackSize.y;
}

// ---------------------------------------------------------------------------
// Placement of any window and in the application profile

bool CExtNcFrameImpl::QueryWindowPlacement(HWND hwnd, WINDOWPLACEMENT& wp)
{
    if (hwnd == NULL || !::IsWindow(hwnd))
        return false;
    // Starts as false, because a window without this frame code ignores the message and leaves it
    // untouched. That is the sign to fall back to the system call.
    bool ok = false;
    ::SendMessage(hwnd, g_nMsgGetWindowPlacement, (WPARAM)&wp, (LPARAM)&ok);
    if (ok)
        return true;
    ::ZeroMemory(&wp, sizeof(wp));
    // GetWindowPlacement needs the length set beforehand.
    wp.length = sizeof(wp);
    return ::GetWindowPlacement(hwnd, &wp) != FALSE;
}

bool CExtNcFrameImpl::ApplyWindowPlacement(HWND hwnd, const WINDOWPLACEMENT& wp)
{
    if (hwnd == NULL || !::IsWindow(hwnd))
        return false;
    bool ok = false;
    ::SendMessage(hwnd, g_nMsgSetWindowPlacement, (WPARAM)&wp, (LPARAM)&ok);
    if (ok)
        return true;
    // The system call checks wp.length, so the caller must have filled it, for instance by
    // QueryWindowPlacement.
    return ::SetWindowPlacement(hwnd, &wp) != FALSE;
}

static bool ProfileArgsValid(HWND hwnd, LPCTSTR section, LPCTSTR entry)
{
    return section != NULL && *section != 0 && entry != NULL && *entry != 0 && hwnd != NULL && ::IsWindow(hwnd) &&
           AfxGetApp() != NULL;
}

bool CExtNcFrameImpl::SaveWindowPlacementToProfile(HWND hwnd, LPCTSTR section, LPCTSTR entry)
{
    if (!ProfileArgsValid(hwnd, section, entry))
        return false;
    WINDOWPLACEMENT wp;
    if (!QueryWindowPlacement(hwnd, wp))
        return false;
    CString text;
    // Left, top, right, bottom, show command, flags, as in "100,100,900,700,1,0".
    // LoadWindowPlacementFromProfile reads the same order, so change both together.
    text.Format(_T("%d,%d,%d,%d,%d,%d"), wp.rcNormalPosition.left, wp.rcNormalPosition.top, wp.rcNormalPosition.right,
                wp.rcNormalPosition.bottom, (int)wp.showCmd, (int)wp.flags);
    return AfxGetApp()->WriteProfileString(section, entry, text) != FALSE;
}

bool CExtNcFrameImpl::LoadWindowPlacementFromProfile(HWND hwnd, LPCTSTR section, LPCTSTR entry, bool forceHidden)
{
    if (!ProfileArgsValid(hwnd, section, entry))
        return false;
    const CString text = AfxGetApp()->GetProfileString(section, entry, _T(""));
    if (text.IsEmpty())
        return false;
    WINDOWPLACEMENT wp;
    // The current placement is fetched first, since the text lacks the minimized and maximized
    // positions and these must keep their values.
    if (QueryWindowPlacement(hwnd, wp))
    {
        int v[6];
        TCHAR tail = 0;
        // The final %c is a guard: it matches whatever follows the sixth number.
        // "100,100,900,700,1,0" yields 6 and is used, while "100,100,900,700,1,0x" yields 7 and is
        // ignored.
        const int n = _stscanf(text, _T("%d,%d,%d,%d,%d,%d%c"), &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &tail);
        if (n == 6)
        {
            ::SetRect(&wp.rcNormalPosition, v[0], v[1], v[2], v[3]);
            // Hiding lets a caller set the rectangle without the window showing up yet.
            wp.showCmd = forceHidden ? SW_HIDE : (UINT)v[4];
            wp.flags = (UINT)v[5];
            ApplyWindowPlacement(hwnd, wp);
        }
    }
    ::RedrawWindow(hwnd, NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_FRAME);
    // True means that an entry was found, not that its text could be read or applied.
    return true;
}

CExtNcFrameImpl* CExtNcFrameImpl::FindNcFrameImpl(HWND hwnd, IExtNcFrameImplBridge* bridge)
{
    // Walks up from hwnd. Child windows are skipped without being asked, and GetParent leads from
    // a popup to its owner, so a search begun in a dialog can end at the main frame. The nearest
    // frame that answers wins.
    for (HWND h = hwnd; h != NULL; h = ::GetParent(h))
    {
        if (!::IsWindow(h))
            return NULL;
        if (::GetWindowLong(h, GWL_STYLE) & WS_CHILD)
            continue;
        CExtNcFrameImpl* found = NULL;
        ::SendMessage(h, g_nMsgFindExtNcFrameImpl, (WPARAM)&found, (LPARAM)bridge);
        if (found != NULL)
            return found;
    }
    return NULL;
}
