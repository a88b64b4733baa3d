/*
 * Lays out and paints the window around the print preview: two scroll bars, control bars along the
 * top and the host view in what is left. RecalcBarsLayout runs on creation and on WM_SIZE and
 * picks the scroll bars from the host's view mode. Scroll messages, focus, key messages and, when
 * switched on, commands go on to the host; those paths first check that its window exists. The
 * class registration and the buffered painting serve the host view as well.
 */
#include <algorithm>
#include "ExtPPVWContainerWnd.h"

#include "ExtPPVWHostWnd.h"
#include "MemoryDC.h"

#include <afxext.h>
#include "paint/PaintManager.h"

static const wchar_t kContainerClass[] = L"Calvadi-PrintPreviewContainer";

CExtPPVW_ContainerWnd::CExtPPVW_ContainerWnd() : m_pWndHost(NULL), m_bRouteCommands(false)
{
    // The host view repaints itself.
    m_nScrollWndFlagsA &= ~SCRW_A_INVALIDATE_ON_SCROLL;
    m_nScrollWndFlagsB &= ~SCRW_B_REPAINT_INVALIDATES;
}

// The lookup comes first because registering a name a second time for the same module fails. A
// false result makes PreCreateWindow fail, and with it the creation of the window.
bool ExtPPVW_RegisterWindowClass(LPCWSTR strClassName)
{
    HINSTANCE hInst = AfxGetInstanceHandle();
    WNDCLASSW wc;
    if (::GetClassInfoW(hInst, strClassName, &wc))
        return true;
    memset(&wc, 0, sizeof(wc));
    wc.style = CS_VREDRAW | CS_HREDRAW;
    wc.lpfnWndProc = ::DefWindowProcW;
    wc.hInstance = hInst;
    wc.hCursor = ::LoadCursor(NULL, IDC_ARROW);
    wc.lpszClassName = strClassName;
    return ::RegisterClassW(&wc) != 0;
}

// For WM_PAINT the DC comes from BeginPaint, which also validates the update region. For the two
// print messages the sender passes the DC in wParam, and it is not released here.
void ExtPPVW_PaintBuffered(CWnd& wnd, UINT message, WPARAM wParam, const std::function<void(CDC&, const CRect&)>& paint)
{
    CRect rcClient;
    wnd.GetClientRect(&rcClient);
    PAINTSTRUCT ps;
    HDC hdc = message == WM_PAINT ? ::BeginPaint(wnd.m_hWnd, &ps) : (HDC)wParam;
    {
        // The inner block ends the buffer's life before EndPaint gives back the DC it was built
        // on.
        CExtMemoryDC dc(CDC::FromHandle(hdc), &rcClient);
        paint(dc, rcClient);
    }
    if (message == WM_PAINT)
        ::EndPaint(wnd.m_hWnd, &ps);
}

BOOL CExtPPVW_ContainerWnd::PreCreateWindow(CREATESTRUCT& cs)
{
    if (!ExtPPVW_RegisterWindowClass(kContainerClass))
        return FALSE;
    cs.lpszClass = kContainerClass;
    return CExtScrollWnd::PreCreateWindow(cs);
}

CScrollBar* CExtPPVW_ContainerWnd::GetScrollBarCtrl(int nBar) const
{
    const CExtScrollBar& bar = nBar == SB_HORZ ? m_wndScrollBarH : m_wndScrollBarV;
    return bar.GetSafeHwnd() != NULL ? const_cast<CExtScrollBar*>(&bar) : NULL;
}

void CExtPPVW_ContainerWnd::SyncBarBackground()
{
    bool bOption = m_pWndHost == NULL || (m_pWndHost->m_dwViewFlags & CExtPPVW_HostWnd::VF_CLIENT_BACKGROUND) == 0;
    for (CExtScrollBar* bar : {&m_wndScrollBarH, &m_wndScrollBarV})
    {
        if (bOption)
            bar->m_nFlagsA |= CExtScrollBar::SBA_PAINT_OPTION;
        else
            bar->m_nFlagsA &= ~CExtScrollBar::SBA_PAINT_OPTION;
    }
}

void CExtPPVW_ContainerWnd::RecalcBarsLayout(RECT* out, bool apply, const RECT* in)
{
    if (m_hWnd == NULL)
        return;
    if (m_wndScrollBarH.GetSafeHwnd() != NULL && m_wndScrollBarV.GetSafeHwnd() != NULL)
    {
        m_wndScrollBarH.LinkSiblingBar(&m_wndScrollBarV);
        m_wndScrollBarV.LinkSiblingBar(&m_wndScrollBarH);
    }
    // Magnify uses both bars, fit height only the horizontal one, the other modes only the
    // vertical one. In fit page mode that bar selects pages instead of scrolling.
    int nViewMode = m_pWndHost != NULL ? m_pWndHost->GetViewMode() : ExtPPVW::VM_MAGNIFY;
    bool bHorz = nViewMode == ExtPPVW::VM_MAGNIFY || nViewMode == ExtPPVW::VM_FIT_HEIGHT;
    bool bVert = nViewMode != ExtPPVW::VM_FIT_HEIGHT;
    CRect rc;
    if (in != NULL)
        rc = *in;
    else
        GetClientRect(&rc);
    // The tool bar (any control bar child) takes the top.
    for (CWnd* child = GetWindow(GW_CHILD); child != NULL; child = child->GetWindow(GW_HWNDNEXT))
    {
        // Each visible bar takes its height off the top of the remaining area, also when apply is
        // false, so a measuring call returns the same host rectangle as a real layout.
        UINT id = (UINT)child->GetDlgCtrlID();
        if (id >= AFX_IDW_CONTROLBAR_FIRST && id <= AFX_IDW_CONTROLBAR_LAST && child->IsWindowVisible())
        {
            CRect rcBar;
            child->GetWindowRect(&rcBar);
            int height = rcBar.Height();
            if (CControlBar* pBar = dynamic_cast<CControlBar*>(child))
                height = pBar->CalcFixedLayout(TRUE, TRUE).cy;
            if (apply)
                child->SetWindowPos(NULL, rc.left, rc.top, rc.Width(), height, SWP_NOZORDER | SWP_NOACTIVATE);
            rc.top += height;
        }
    }
    int cxV = ::GetSystemMetrics(SM_CXVSCROLL), cyH = ::GetSystemMetrics(SM_CYHSCROLL);
    // With an 800 by 600 client area, a tool bar 30 high and scroll bars 17 thick, magnify gives
    // the host 0, 30 to 783, 583. Fit height hides the vertical bar, and the right edge becomes
    // 800.
    CRect rcHost(rc.left, rc.top, rc.right - (bVert ? cxV : 0), rc.bottom - (bHorz ? cyH : 0));
    if (apply)
    {
        if (m_wndScrollBarV.GetSafeHwnd() != NULL)
        {
            m_wndScrollBarV.SetWindowPos(NULL, rcHost.right, rc.top, cxV, rcHost.Height(),
                                         SWP_NOZORDER | SWP_NOACTIVATE);
            m_wndScrollBarV.ShowWindow(bVert ? SW_SHOWNA : SW_HIDE);
        }
        if (m_wndScrollBarH.GetSafeHwnd() != NULL)
        {
            m_wndScrollBarH.SetWindowPos(NULL, rc.left, rcHost.bottom, rcHost.Width(), cyH,
                                         SWP_NOZORDER | SWP_NOACTIVATE);
            m_wndScrollBarH.ShowWindow(bHorz ? SW_SHOWNA : SW_HIDE);
        }
        // A changed size sends the host WM_SIZE, which makes it place its pages again.
        if (m_pWndHost != NULL && m_pWndHost->GetSafeHwnd() != NULL)
            m_pWndHost->SetWindowPos(NULL, rcHost.left, rcHost.top, rcHost.Width(), rcHost.Height(),
                                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if (out != NULL)
        *out = rcHost;
}

void CExtPPVW_ContainerWnd::UpdateScrollBars()
{
    if (m_pWndHost != NULL && m_pWndHost->GetSafeHwnd() != NULL)
        m_pWndHost->UpdateScrollBarState();
    CExtScrollWnd::UpdateScrollBars();
}

BOOL CExtPPVW_ContainerWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // Routing is off until m_bRouteCommands is set. A command the host does not take goes on to
    // the base class.
    if (m_bRouteCommands && m_pWndHost != NULL && m_pWndHost->GetSafeHwnd() != NULL &&
        m_pWndHost->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    return CExtScrollWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CExtPPVW_ContainerWnd::PreTranslateMessage(MSG* pMsg)
{
    // Lets Escape close the preview when the focus is on another child, such as the tool bar. The
    // host may be destroyed by this call, so TRUE returns at once.
    if (m_pWndHost != NULL && m_pWndHost->GetSafeHwnd() != NULL && m_pWndHost->PreTranslateMessage(pMsg))
        return TRUE;
    return CExtScrollWnd::PreTranslateMessage(pMsg);
}

void CExtPPVW_ContainerWnd::PaintBackground(CDC& dc, const CRect& rcClient)
{
    // The corner between the scroll bars shows the theme's backdrop of the window around it.
    CExtPaintManager* pm = g_PaintManagerHolder.GetPaintManager();
    if (pm->IsInheritedBackgroundEnabled(this) && pm->PaintBarAreaBackground(true, dc, this))
        return;
    dc.FillSolidRect(&rcClient, pm->GetColor(1000));
}

LRESULT CExtPPVW_ContainerWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case WM_CREATE:
    {
        LRESULT lResult = CExtScrollWnd::WindowProc(message, wParam, lParam);
        if (lResult == -1)
            return -1;
        m_wndScrollBarV.Create(WS_CHILD | WS_VISIBLE | SBS_VERT | SBS_RIGHTALIGN, CRect(0, 0, 0, 0), this, ID_VERT_BAR);
        m_wndScrollBarH.Create(WS_CHILD | WS_VISIBLE | SBS_HORZ | SBS_BOTTOMALIGN, CRect(0, 0, 0, 0), this,
                               ID_HORZ_BAR);
        if (m_wndScrollBarV.GetSafeHwnd() != NULL && m_wndScrollBarH.GetSafeHwnd() != NULL)
            RecalcBarsLayout(NULL, true);
        return lResult;
    }
    case WM_SETFOCUS:
        if (m_pWndHost != NULL && m_pWndHost->GetSafeHwnd() != NULL)
        {
            m_pWndHost->SetFocus();
            return 0;
        }
        break;
    // The whole window becomes client area, with no border taken off.
    case WM_NCCALCSIZE:
        return 0;
    case WM_SIZE:
        RecalcBarsLayout(NULL, true);
        return 0;
    case WM_HSCROLL:
    case WM_VSCROLL:
        // The bars are children of this window, so their notifications arrive here, while the host
        // holds the scroll position and the current page.
        if (m_pWndHost != NULL && m_pWndHost->GetSafeHwnd() != NULL)
            return m_pWndHost->SendMessage(message, wParam, lParam);
        return 0;
    // Claims the erase is done, because the buffered paint covers the whole client area and a
    // separate erase would flicker.
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT:
    case WM_PRINT:
    case WM_PRINTCLIENT:
        ExtPPVW_PaintBuffered(*this, message, wParam, [this](CDC& dc, const CRect& rc) { PaintBackground(dc, rc); });
        return 0;
    }
    return CExtScrollWnd::WindowProc(message, wParam, lParam);
}
