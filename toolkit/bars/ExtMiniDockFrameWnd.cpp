// The floating mini frame: creation with the stripped styles, non-client
// metrics, hit test and painting, the caption buttons of its bar, the
// resize loop, re-docking on a caption double click and the work-area clamp.
#include "ExtMiniDockFrameWnd.h"

#include "BarsInternal.h"
#include "ExtBarNcAreaButton.h"
#include "ExtDockBar.h"
#include "PaintManager.h"
#include "PaintRecords.h"
#include "PopupMenuWnd.h"
#include "ResourceManager.h"

#include <algorithm>
#include <stdlib.h>

using namespace ExtBars;

// Replaces the system caption and sizing border of an MFC floating frame with ones the theme
// measures and paints. A size change refreshes the caption rectangles, kept in window coordinates,
// which painting and the mouse handlers then read. Hit testing turns a screen point into a border,
// caption or button code, and a press on that code starts a bar drag or the modal resize loop. A
// nonzero m_nResizingHT means a resize is running; the loop, WindowProc and the capture handlers
// share it, and StopResizing clears it. Work that must wait until the current message is done goes
// through the one-shot layout timer.
IMPLEMENT_DYNCREATE(CExtMiniDockFrameWnd, CMiniDockFrameWnd)

bool CExtMiniDockFrameWnd::g_bInResizing = false;
// Static, so one flag serves all the mini frames. ClampToWorkArea raises it around its own move,
// and OnWindowPosChanged then leaves that move alone instead of clamping again.
bool CExtMiniDockFrameWnd::g_bInWorkAreaFix = false;

namespace
{
// These styles would make the system draw and measure its own caption and border on top of the
// painted ones.
const DWORD kStrippedStyles = WS_CAPTION | WS_THICKFRAME | MFS_4THICKFRAME;
const DWORD kStrippedExStyles = WS_EX_DLGMODALFRAME | WS_EX_TOOLWINDOW | WS_EX_WINDOWEDGE | WS_EX_STATICEDGE;
// SWP_FRAMECHANGED is the working flag: it makes Windows recompute the client area after the style
// change. The others hold size, place and order, and SWP_NOSENDCHANGING keeps OnWindowPosChanging
// out of it.
const UINT kStripFlags = SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE | SWP_FRAMECHANGED |
                         SWP_NOCOPYBITS | SWP_NOOWNERZORDER | SWP_NOSENDCHANGING;
// The layout timer fires once and is killed by its handler. The two hover timers poll the cursor
// until it has left the button.
const UINT_PTR kTimerLayout = 1, kTimerCloseHover = 2, kTimerButtonHover = 4;

// Work area, in screen coordinates, of the monitor nearest to the window, so a frame lying wholly
// off screen still gets a usable rectangle.
CRect WorkAreaOf(HWND hWnd)
{
    MONITORINFO mi = {sizeof(mi)};
    HMONITOR hMon = ::MonitorFromWindow(hWnd, MONITOR_DEFAULTTONEAREST);
    if (hMon != NULL && ::GetMonitorInfo(hMon, &mi))
        return mi.rcWork;
    // Without monitor data the primary monitor's work area stands in.
    CRect rc;
    ::SystemParametersInfo(SPI_GETWORKAREA, 0, &rc, 0);
    return rc;
}
} // namespace

CExtMiniDockFrameWnd::CExtMiniDockFrameWnd()
    : m_rcFrameCaption(0, 0, 0, 0), m_rcBtnHideBar(0, 0, 0, 0), m_bBtnHideBarHover(false), m_nResizingHT(0),
      m_rcResizeStart(0, 0, 0, 0), m_ptResizeStart(-1, -1), m_bMovingSelf(false), m_bPmRegistered(false)
{
    // Registration happens before a window exists, so a theme change may arrive early;
    // RefreshOnPaintManagerChange tests m_hWnd for that reason.
    RegisterWithPaintManager();
}

CExtMiniDockFrameWnd::~CExtMiniDockFrameWnd()
{
    UnregisterFromPaintManager();
}

void CExtMiniDockFrameWnd::RegisterWithPaintManager()
{
    g_PaintManagerHolder.RegisterBridge(this);
    m_bPmRegistered = true;
}

// The bridge is removed only when this frame registered it and the holder still exists. The flag
// is cleared in either case, so a second call does nothing.
void CExtMiniDockFrameWnd::UnregisterFromPaintManager()
{
    if (m_bPmRegistered && g_PaintManagerHolderSlot.IsBuilt())
        g_PaintManagerHolder.UnregisterBridge(this);
    m_bPmRegistered = false;
}

CExtPaintManager* CExtMiniDockFrameWnd::GetPaintManager()
{
    return g_PaintManagerHolder.GetPaintManager();
}

void CExtMiniDockFrameWnd::OnPaintManagerChanged(CExtPaintManager* pm)
{
    // Only the installed paint manager counts; a notice about another one causes no repaint.
    if (pm == g_PaintManagerHolder.GetInstalled())
        RefreshOnPaintManagerChange();
}

void CExtMiniDockFrameWnd::RefreshOnPaintManagerChange()
{
    if (m_hWnd == NULL)
        return;
    // Border and caption sizes come from the theme, so the client area must be recomputed before
    // the redraw below.
    SetWindowPos(NULL, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
}

BOOL CExtMiniDockFrameWnd::PreCreateWindow(CREATESTRUCT& cs)
{
    if (!CMiniDockFrameWnd::PreCreateWindow(cs))
        return FALSE;
    // Mirroring would flip the window's coordinates, while the caption and button rectangles here
    // are measured from the left edge. Right-to-left text is passed to the painter as a flag
    // instead.
    cs.dwExStyle &= ~(WS_EX_LAYOUTRTL | WS_EX_RTLREADING);
    return TRUE;
}

// Writes the style words directly and only when a bit has to go. It makes no position call, which
// lets OnWindowPosChanging use it in the middle of a move.
void CExtMiniDockFrameWnd::StripFrameStyles()
{
    if (GetStyle() & kStrippedStyles)
        ::SetWindowLong(m_hWnd, GWL_STYLE, (LONG)(GetStyle() & ~kStrippedStyles));
    if (GetExStyle() & kStrippedExStyles)
        ::SetWindowLong(m_hWnd, GWL_EXSTYLE, (LONG)(GetExStyle() & ~kStrippedExStyles));
}

BOOL CExtMiniDockFrameWnd::Create(CWnd* pParent, DWORD dwBarStyle)
{
    if (!CMiniDockFrameWnd::Create(pParent, dwBarStyle))
        return FALSE;
    ModifyStyle(0, WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
    m_wndDockBar.ModifyStyle(0, WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
    if (m_wndDockBar.GetExStyle() & (WS_EX_LAYOUTRTL | WS_EX_RTLREADING))
        m_wndDockBar.ModifyStyleEx(WS_EX_LAYOUTRTL | WS_EX_RTLREADING, 0, SWP_FRAMECHANGED);
    // Must be read before the strip, which clears the very bits tested here.
    bool bChange = (GetStyle() & kStrippedStyles) || (GetExStyle() & kStrippedExStyles);
    StripFrameStyles();
    if (bChange)
        SetWindowPos(NULL, 0, 0, 0, 0, kStripFlags);
    if (GetExStyle() & (WS_EX_LAYOUTRTL | WS_EX_RTLREADING))
        ModifyStyleEx(WS_EX_LAYOUTRTL | WS_EX_RTLREADING, 0);
    // The first button layout and caption paint wait for the message loop, when creation has
    // finished.
    SetTimer(kTimerLayout, 1, NULL);
    EnableToolTips(TRUE);
    // A failed tip window does not fail the frame; the tool tip code tests its handle before use.
    if (m_wndToolTip.Create(this))
        m_wndToolTip.SendMessage(TTM_ACTIVATE, TRUE);
    return TRUE;
}

// ---------------------------------------------------------------------------
// The floating bar

CExtControlBar* CExtMiniDockFrameWnd::GetFloatingBar() const
{
    // NULL also when the window found is a control bar of another kind; callers such as
    // OnNcLButtonDown tell the two cases apart by asking GetFloatingWindow as well.
    return AsExtBar(GetFloatingWindow());
}

// Goes two levels down: the frame's first child, then that window's first child. Only a window
// with a permanent MFC object that is a CControlBar counts; anything else gives NULL.
CControlBar* CExtMiniDockFrameWnd::GetFloatingWindow() const
{
    if (m_hWnd == NULL)
        return NULL;
    HWND hChild = ::GetWindow(m_hWnd, GW_CHILD);
    HWND hGrand = hChild != NULL ? ::GetWindow(hChild, GW_CHILD) : NULL;
    return DYNAMIC_DOWNCAST(CControlBar, CWnd::FromHandlePermanent(hGrand));
}

// Succeeds only for exactly one visible bar. One visible and one hidden bar give the visible one;
// two visible bars, or none, give NULL and false.
bool CExtMiniDockFrameWnd::FindSingleVisibleBar(CDockBar* pDockBar, CExtControlBar*& pBar)
{
    pBar = NULL;
    if (pDockBar == NULL)
        return false;
    for (INT_PTR i = 0; i < pDockBar->m_arrBars.GetSize(); i++)
    {
        CExtControlBar* p = AsExtBar(pDockBar->GetDockedControlBar((int)i));
        // MFC's bar array also holds NULL row separators, so an empty entry is normal and is
        // skipped.
        if (p == NULL || !p->IsVisible())
            continue;
        // A second visible bar settles the answer; the first find is dropped so that the caller
        // does not see a half result.
        if (pBar != NULL)
        {
            pBar = NULL;
            return false;
        }
        pBar = p;
    }
    return pBar != NULL;
}

CExtControlBar* CExtMiniDockFrameWnd::GetSingleBar() const
{
    CExtControlBar* pBar = NULL;
    FindSingleVisibleBar(const_cast<CDockBar*>(&m_wndDockBar), pBar);
    return pBar;
}

// Gives the caption of the single visible bar. A fixed-mode bar, several visible bars or an empty
// caption leave the text empty and return false.
bool CExtMiniDockFrameWnd::GetDockedBarsText(CString& strText) const
{
    strText.Empty();
    CExtControlBar* pBar = GetSingleBar();
    if (pBar != NULL && !pBar->IsFixedMode())
        pBar->GetBarCaption(strText);
    return !strText.IsEmpty();
}

// ---------------------------------------------------------------------------
// Metrics, layout

void CExtMiniDockFrameWnd::GetFrameNcMetrics(int& nBorderX, int& nBorderY, int& nCaptionHeight) const
{
    // The theme's answer is taken as it is; its bool says nothing here.
    nBorderX = nBorderY = nCaptionHeight = 0;
    // The theme call takes a non-const frame, hence the cast in a const method.
    CExtMiniDockFrameWnd* pThis = const_cast<CExtMiniDockFrameWnd*>(this);
    g_PaintManagerHolder->GetMiniFrameNcMetrics(nBorderX, nBorderY, nCaptionHeight, pThis, GetFloatingBar());
}

// Grows a client rectangle to its window rectangle, the reverse of the fallback in OnNcCalcSize.
// With borders of 4 and a caption of 16, (0,0,100,50) becomes (-4,-20,104,54). ApplyResizing
// passes an empty rectangle to learn the total frame thickness, here 8 by 24.
void CExtMiniDockFrameWnd::CalcWindowRect(LPRECT lpClientRect, UINT)
{
    int bx, by, cy;
    GetFrameNcMetrics(bx, by, cy);
    ::InflateRect(lpClientRect, bx, by);
    lpClientRect->top -= cy;
}

void CExtMiniDockFrameWnd::RecalcLayout(BOOL bNotify)
{
    if (m_hWnd == NULL)
        return;
    // A layout pass can ask for another one. The nested request is put off to idle time rather
    // than run inside the unfinished pass.
    if (m_bInRecalcLayout)
    {
        DelayRecalcLayout(bNotify);
        return;
    }
    CMiniDockFrameWnd::RecalcLayout(bNotify);
}

// Stores the caption and close button rectangles relative to the window's top left corner. Run it
// again whenever the size or the theme metrics change, as painting and the mouse code use the
// stored values.
void CExtMiniDockFrameWnd::RecalcCaptionRects()
{
    CRect rcWnd;
    GetWindowRect(&rcWnd);
    RECT rc;
    if (!g_PaintManagerHolder->CalcMiniFrameNcRect(rc, this, GetFloatingBar()))
    {
        int bx, by, cy;
        GetFrameNcMetrics(bx, by, cy);
        ::SetRect(&rc, bx, by, rcWnd.Width() - bx, by + cy);
    }
    m_rcFrameCaption = rc;
    // The frame's own close button, used when no extended bar is present. For a caption from (4,4)
    // to (196,20) and a system button width of 17 it spans x 179 to 193 and y 6 to 18.
    m_rcBtnHideBar.SetRect(m_rcFrameCaption.right - ::GetSystemMetrics(SM_CXSMSIZE), m_rcFrameCaption.top + 2,
                           m_rcFrameCaption.right - 3, m_rcFrameCaption.bottom - 2);
}

BEGIN_MESSAGE_MAP(CExtMiniDockFrameWnd, CMiniDockFrameWnd)
    ON_WM_NCCALCSIZE()
    ON_WM_NCHITTEST()
    ON_WM_NCPAINT()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_NCACTIVATE()
    ON_WM_NCLBUTTONDOWN()
    ON_WM_NCRBUTTONDOWN()
    ON_WM_NCLBUTTONUP()
    ON_WM_NCLBUTTONDBLCLK()
    ON_WM_NCMOUSEMOVE()
    ON_WM_CANCELMODE()
    ON_WM_CAPTURECHANGED()
    ON_WM_SIZE()
    ON_WM_WINDOWPOSCHANGING()
    ON_WM_WINDOWPOSCHANGED()
    ON_WM_GETMINMAXINFO()
    ON_WM_TIMER()
    ON_WM_SETTINGCHANGE()
    ON_WM_SYSCOLORCHANGE()
    ON_WM_DISPLAYCHANGE()
    ON_WM_THEMECHANGED()
END_MESSAGE_MAP()

void CExtMiniDockFrameWnd::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS* lpncsp)
{
    // The rectangle comes in as the proposed window and must go out as the client area. The theme
    // gets a copy, so when it declines, the fallback below still starts from the untouched window
    // rectangle.
    RECT rc = lpncsp->rgrc[0];
    if (g_PaintManagerHolder->CalcMiniFrameClientRect(rc, this, GetFloatingBar()))
    {
        lpncsp->rgrc[0] = rc;
        return;
    }
    int bx, by, cy;
    GetFrameNcMetrics(bx, by, cy);
    RECT& r = lpncsp->rgrc[0];
    r.left += bx;
    r.right -= bx;
    r.top += by + cy;
    r.bottom -= by;
    // A window smaller than its frame gets an empty client area, not an inverted one: width 6 with
    // borders of 4 gives left 4 and right 2, so right is raised to 4.
    r.right = std::max(r.left, r.right);
    r.bottom = std::max(r.top, r.bottom);
}

LRESULT CExtMiniDockFrameWnd::OnNcHitTest(CPoint point)
{
    CExtControlBar* pBar = GetFloatingBar();
    // While a bar is being dragged, or when its docking may not change, the frame offers no
    // caption, border or button to the mouse.
    if (CExtControlBar::GetDraggedBar() != NULL || (pBar != NULL && !pBar->IsDockingChangeAllowed()))
        return HTNOWHERE;
    // This MFC style lets a mini frame be moved by its edges; here the edges are for sizing.
    if (GetStyle() & MFS_MOVEFRAME)
        ModifyStyle(MFS_MOVEFRAME, 0);
    CRect W;
    GetWindowRect(&W);
    if (!W.PtInRect(point))
        return HTNOWHERE;
    int bx, by, cy;
    GetFrameNcMetrics(bx, by, cy);
    // For a 200 by 100 window at the origin, borders 4 and caption 16: (10,2) is the top left
    // corner as 10 < 16, (190,2) is plain top as 190 < 196, (1,90) is the bottom left corner as 90
    // >= 84, and (100,12) is the caption as 12 < 20.
    UINT nCode = HTCLIENT;
    // The corner zones are asymmetric on purpose: a caption height at the
    // left and top, only a border at the right of the top and bottom bands.
    if (point.y < W.top + by)
        nCode = point.x < W.left + cy ? HTTOPLEFT : point.x >= W.right - by ? HTTOPRIGHT : HTTOP;
    else if (point.y >= W.bottom - by)
        nCode = point.x < W.left + cy ? HTBOTTOMLEFT : point.x >= W.right - by ? HTBOTTOMRIGHT : HTBOTTOM;
    else if (point.x < W.left + bx)
        nCode = point.y < W.top + cy ? HTTOPLEFT : point.y >= W.bottom - cy ? HTBOTTOMLEFT : HTLEFT;
    else if (point.x >= W.right - bx)
        nCode = point.y < W.top + cy ? HTTOPRIGHT : point.y >= W.bottom - cy ? HTBOTTOMRIGHT : HTRIGHT;
    else if (point.y < W.top + by + cy)
        nCode = HTCAPTION;
    if (pBar == NULL)
        return nCode;
    CExtBarNcAreaButton* pBtn = NULL;
    // Buttons are asked after the zones and win over them, since they lie inside the caption.
    UINT nBtnCode = pBar->HitTestNcButtons(point.x, point.y, &pBtn);
    if (pBtn != NULL && nBtnCode != HTCLIENT)
    {
        // Bit 4 records that the last hit was on a caption button. OnNcLButtonUp uses it to send
        // the release to the buttons, so it has to be cleared on each hit elsewhere.
        pBar->m_nNcFlags |= 4;
        if (pBar->IsCustomizeMode())
            SetTimer(kTimerButtonHover, 20, NULL);
        return nBtnCode;
    }
    pBar->m_nNcFlags &= ~4;
    // A fixed-mode bar is resized along one axis at a time, so corners become plain top or bottom.
    if (pBar->IsFixedMode())
    {
        if (nCode == HTTOPLEFT || nCode == HTTOPRIGHT)
            nCode = HTTOP;
        else if (nCode == HTBOTTOMLEFT || nCode == HTBOTTOMRIGHT)
            nCode = HTBOTTOM;
        // HTLEFT to HTBOTTOMRIGHT are consecutive codes covering the edges and corners. A bar of
        // fixed size cannot use them, so its border moves the frame as the caption does.
        if ((pBar->m_dwStyle & CBRS_SIZE_FIXED) && nCode >= HTLEFT && nCode <= HTBOTTOMRIGHT)
            nCode = HTCAPTION;
    }
    SendMessage(WM_NCPAINT);
    return nCode;
}

// Draws in window coordinates from back to front: frame, caption, then buttons. Another order
// would let the caption cover the buttons.
void CExtMiniDockFrameWnd::PaintFrame(CDC& dc)
{
    CExtControlBar* pBar = GetFloatingBar();
    bool bResizable = pBar != NULL && !pBar->IsFixedMode();
    bool bActive = pBar == NULL || pBar->IsBarWindowActive();
    CRect rcWnd, rcClient;
    NcRects(this, rcWnd, rcClient);
    CExtPaintManager::DockFramePaintRec recFrame(this, rcWnd, rcClient, bActive, true, bResizable, false);
    g_PaintManagerHolder->PaintDockingFrame(dc, recFrame);

    CString strText;
    if (pBar != NULL)
        pBar->GetBarCaption(strText);
    else
        GetWindowText(strText);
    CRect rcCaption = m_rcFrameCaption;
    CRect rcText = rcCaption;
    // The text must end before the buttons: the bar knows the room its own buttons take, otherwise
    // the frame's close button sets the limit.
    if (pBar != NULL)
        pBar->CalcCaptionTextRect(rcText);
    else
        rcText.right = std::min(rcText.right, m_rcBtnHideBar.left);
    rcText.DeflateRect(2, 0);
    HWND hFocus = ::GetFocus();
    bool bFocused = hFocus != NULL && (hFocus == m_hWnd || ::IsChild(m_hWnd, hFocus));
    CExtControlBar* pSingle = GetSingleBar();
    // The caption is painted on behalf of the only visible bar; with several or none the frame
    // itself is the owner.
    CObject* pOwner = pSingle != NULL ? (CObject*)pSingle : (CObject*)this;
    CExtPaintManager::GripperPaintRec rec(pOwner, rcCaption, rcText, bFocused, true, false, bResizable,
                                          strText.IsEmpty() ? NULL : (LPCTSTR)strText,
                                          g_ResourceManagerHolder->IsRightToLeft() != 0);
    bool bHighlighted = false;
    if (pSingle != NULL && pSingle->IsCaptionFlashing(&bHighlighted))
    {
        rec.flashing = bHighlighted;
        rec.flashTextColor = pSingle->m_clrFlashText;
        rec.flashBkColor = pSingle->m_clrFlashBack;
    }
    // In the highlighted phase the bar may paint its caption itself; the theme paints only when it
    // declines.
    if (!(rec.flashing && pSingle->OnCaptionFlashPaint(dc, rcCaption)))
        g_PaintManagerHolder->PaintGripper(dc, rec);
    if (pBar != NULL)
        pBar->NcButtonsPaint(dc);
}

void CExtMiniDockFrameWnd::OnNcPaint()
{
    PaintNcBuffered(this, [](CWnd* pWnd, CDC& dc) { ((CExtMiniDockFrameWnd*)pWnd)->PaintFrame(dc); });
}

void CExtMiniDockFrameWnd::OnPaint()
{
    // Constructed before any early return, because it validates the update region; without that
    // Windows would keep sending WM_PAINT.
    CPaintDC dcPaint(this);
    CRect rcClient;
    GetClientRect(&rcClient);
    if (rcClient.IsRectEmpty() || !dcPaint.RectVisible(&rcClient))
        return;
    CExtMemoryDC dc(&dcPaint, &rcClient, CExtMemoryDC::MDCOPT_TO_MEMORY | CExtMemoryDC::MDCOPT_FILL_SURFACE);
    CExtPaintManager* pm = g_PaintManagerHolder.GetPaintManager();
    // The solid fill is the fallback when the theme has no inherited background or fails to paint
    // it.
    if (!pm->IsInheritedBackgroundEnabled(this) || !pm->PaintBarAreaBackground(true, dc, this))
        dc.FillSolidRect(&rcClient, pm->GetColor(1000, this));
}

BOOL CExtMiniDockFrameWnd::OnEraseBkgnd(CDC*)
{
    // Claims the erase as done: OnPaint covers the whole client area from a memory bitmap, and
    // erasing first would flicker.
    return TRUE;
}

BOOL CExtMiniDockFrameWnd::OnNcActivate(BOOL bActive)
{
    // The default handling may draw a system caption, so the frame's own painting has to come
    // after it.
    BOOL bResult = CMiniDockFrameWnd::OnNcActivate(bActive);
    SendMessage(WM_NCPAINT);
    return bResult;
}

LRESULT CExtMiniDockFrameWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // TrackResizing handles the mouse messages it takes from the queue without dispatching them.
    // This block catches those that arrive another way, for example through a nested message loop.
    if (m_nResizingHT != 0)
    {
        // While resizing the mouse belongs to the resize.
        switch (message)
        {
        case WM_MOUSEMOVE:
        {
            CPoint pt;
            ::GetCursorPos(&pt);
            ApplyResizing(pt);
            return 0;
        }
        case WM_LBUTTONUP:
        case WM_NCLBUTTONUP:
            StopResizing(false);
            return 0;
        case WM_RBUTTONDOWN:
        case WM_NCRBUTTONDOWN:
            StopResizing(true);
            return 0;
        default:
            break;
        }
    }
    // Printing draws into the caller's device context, passed in wParam, and honours the flags for
    // the non-client area and the children.
    if (message == WM_PRINT || message == WM_PRINTCLIENT)
    {
        CDC* pDC = CDC::FromHandle((HDC)wParam);
        if (lParam & PRF_NONCLIENT)
            PaintFrame(*pDC);
        if (lParam & PRF_CHILDREN)
            PrintChildren(*pDC, this, lParam);
        return 1;
    }
    return CMiniDockFrameWnd::WindowProc(message, wParam, lParam);
}

// ---------------------------------------------------------------------------
// Mouse on the frame

CFrameWnd* CExtMiniDockFrameWnd::TopLevelParentFrame()
{
    // Starts at the parent, not at this window, because a mini frame is a frame window too. NULL
    // when the top window is not a CFrameWnd.
    CWnd* pTop = CExtControlBar::FindTopLevelParent(GetParent());
    return DYNAMIC_DOWNCAST(CFrameWnd, pTop);
}

void CExtMiniDockFrameWnd::OnNcLButtonDown(UINT nHitTest, CPoint point)
{
    CExtCustomizeSite* pSite = CExtCustomizeSite::FindCustomizeSite(m_hWnd);
    if (pSite != NULL && pSite->IsCustomizeMode())
        pSite->DropCustomizeMenus();
    CRect rcWnd;
    GetWindowRect(&rcWnd);
    CExtControlBar* pBar = GetFloatingBar();
    // Without an extended bar the frame has its own close button; a press there must not begin a
    // drag.
    if (pBar == NULL && m_rcBtnHideBar.PtInRect(CPoint(point - rcWnd.TopLeft())))
        return;
    if (nHitTest == HTCAPTION)
    {
        // Activation goes to the main window behind the frame, so working with a floating bar
        // keeps that window active.
        CWnd* pTop = CExtControlBar::FindTopLevelParent(this);
        if (pTop != NULL && pTop != this)
            pTop->SetActiveWindow();
        if (pBar != NULL && !pBar->IsCustomizeMode())
            BringWindowToTop();
        // A frame that can hold several bars moves as a whole, through the system's own move
        // handling.
        if (m_wndDockBar.m_dwStyle & CBRS_FLOAT_MULTI)
        {
            Default();
            return;
        }
        CControlBar* pFirst = GetFloatingWindow();
        // Bars of other kinds, and fixed-mode bars that do not show content while dragged, use
        // MFC's outline drag. The context is NULL for a bar that was not enabled for docking.
        if (pBar == NULL || (pBar->IsFixedMode() && !pBar->IsShowContentWhenDragging()))
        {
            if (pFirst != NULL && pFirst->m_pDockContext != NULL)
                pFirst->m_pDockContext->StartDrag(point);
            return;
        }
        CRect rcCaption = m_rcFrameCaption;
        int s = std::min(rcCaption.Width(), rcCaption.Height());
        // The second argument is the grab point within the window, shifted left by s and up by
        // half of s. For a caption 192 by 16, s is 16; a press at (100,60) on a window at (50,50)
        // gives (34,2).
        pBar->StartDrag(point, CPoint(point.x - s - rcWnd.left, point.y - s / 2 - rcWnd.top), 1, 1);
        return;
    }
    if (nHitTest == HTSIZE || nHitTest == HTMINBUTTON || nHitTest == HTMAXBUTTON)
        return;
    if (nHitTest >= HTLEFT && nHitTest <= HTBOTTOMRIGHT)
    {
        CWnd* pTop = CExtControlBar::FindTopLevelParent(this);
        if (pTop != NULL && pTop != this)
            pTop->SetActiveWindow();
        CControlBar* pFirst = GetFloatingWindow();
        // A bar that is not an extended one cannot answer the size questions of ApplyResizing, so
        // the base class handles its border.
        if (pFirst != NULL && AsExtBar(pFirst) == NULL)
        {
            CMiniDockFrameWnd::OnNcLButtonDown(nHitTest, point);
            return;
        }
        // Tool bars resize in the same loop (the class library's resize loop is not built).
        if (pBar != NULL)
            TrackResizing(nHitTest, point);
        return;
    }
    CMiniDockFrameWnd::OnNcLButtonDown(nHitTest, point);
}

void CExtMiniDockFrameWnd::OnNcRButtonDown(UINT nHitTest, CPoint point)
{
    // A right click cancels a running resize before anything else; with none running the call does
    // nothing.
    StopResizing(true);
    if (nHitTest == HTCAPTION && !CExtControlBar::IsPanelsMenuBlocked(this))
    {
        OpenCaptionPanelsMenu();
        return;
    }
    CMiniDockFrameWnd::OnNcRButtonDown(nHitTest, point);
}

void CExtMiniDockFrameWnd::OnNcLButtonUp(UINT nHitTest, CPoint point)
{
    if (CExtControlBar::GetDraggedBar() != NULL)
        return;
    CExtControlBar* pBar = GetFloatingBar();
    // Relies on the hit test having set bit 4. The release is then offered to the visible buttons
    // in order until one takes it, and does not reach the base class even if none does.
    if (pBar != NULL && (pBar->m_nNcFlags & 4))
    {
        CRect rcWnd;
        GetWindowRect(&rcWnd);
        // A click can close or dock the bar and destroy this frame. The handle is copied
        // beforehand so that the loop can check the frame still exists before touching its
        // members.
        HWND hWnd = m_hWnd;
        for (INT_PTR i = 0; IsLive(hWnd, this) && i < pBar->NcButtonsGetCount(); i++)
        {
            CExtBarNcAreaButton* pBtn = pBar->NcButtonsGetAt(i);
            if (pBtn->OnQueryVisibility() && pBtn->OnNcAreaClicked(point - rcWnd.TopLeft()))
                return;
        }
        return;
    }
    CMiniDockFrameWnd::OnNcLButtonUp(nHitTest, point);
}

void CExtMiniDockFrameWnd::OnNcLButtonDblClk(UINT nHitTest, CPoint point)
{
    CExtControlBar* pBar = GetFloatingBar();
    if (nHitTest != HTCAPTION)
    {
        CMiniFrameWnd::OnNcLButtonDblClk(nHitTest, point);
        return;
    }
    if (pBar == NULL)
    {
        CMiniDockFrameWnd::OnNcLButtonDblClk(nHitTest, point);
        return;
    }
    // A floating tool bar docks back; a floating panel stays floating.
    if (!pBar->IsDockingChangeAllowed() || !pBar->IsFixedMode())
        return;
    // Docking may empty this frame and destroy it, so nothing may use the frame after this call.
    pBar->ToggleDocking();
}

void CExtMiniDockFrameWnd::OnNcMouseMove(UINT nHitTest, CPoint point)
{
    // Raising the frame under the pointer is optional, and is held back during a menu or a bar
    // drag, whose windows it could cover.
    if (CExtControlBar::g_bFloatingFrameHoverToTop && !CExtPopupMenuWnd::IsMenuTracking() &&
        CExtControlBar::GetDraggedBar() == NULL)
        BringWindowToTop();
    if (m_nResizingHT != 0)
        return;
    CMiniDockFrameWnd::OnNcMouseMove(nHitTest, point);
    UpdateCaptionHover(point, true);
}

// With an extended bar this only shows the tip of the button under the pointer. Without one it
// tracks the hover look of the frame's own close button.
void CExtMiniDockFrameWnd::UpdateCaptionHover(CPoint ptScreen, bool bShowTip)
{
    CExtControlBar* pBar = GetFloatingBar();
    CRect rcWnd;
    GetWindowRect(&rcWnd);
    if (pBar != NULL)
    {
        CExtBarNcAreaButton* pBtn = NULL;
        if (pBar->HitTestNcButtons(ptScreen.x, ptScreen.y, &pBtn) == HTCLIENT || pBtn == NULL || !bShowTip)
            return;
        CWnd* pTip = pBar->GetToolTipWnd();
        if (pTip == NULL)
            return;
        TOOLINFO ti = {};
        ti.cbSize = sizeof(ti);
        ti.hinst = AfxGetInstanceHandle();
        // The button supplies the text in memory the caller has to free. LPSTR_TEXTCALLBACK is a
        // marker value and not a pointer, so it is neither read nor freed.
        if (pBtn->OnToolHitTest(ptScreen - rcWnd.TopLeft(), &ti) > 0 && ti.lpszText != NULL &&
            ti.lpszText != LPSTR_TEXTCALLBACK && *ti.lpszText != 0)
        {
            // Button rectangles are relative to the window, while the tip is placed on the screen.
            CRect rcBtn = pBtn->GetRect();
            rcBtn.OffsetRect(rcWnd.TopLeft());
            pBar->ShowToolTip(pTip, rcBtn, ti.lpszText);
        }
        if (ti.lpszText != NULL && ti.lpszText != LPSTR_TEXTCALLBACK)
            free(ti.lpszText);
        return;
    }
    bool bHover = m_rcBtnHideBar.PtInRect(CPoint(ptScreen - rcWnd.TopLeft())) != FALSE;
    // Repaints only when the hover state flips, not on every mouse move.
    if (bHover != m_bBtnHideBarHover)
    {
        m_bBtnHideBarHover = bHover;
        SendMessage(WM_NCPAINT);
    }
    // No mouse move reaches the frame once the pointer has left it, so a 20 ms timer calls back
    // here until the hover ends. Setting a running timer again merely restarts it.
    if (bHover)
        SetTimer(kTimerCloseHover, 20, NULL);
    else
        KillTimer(kTimerCloseHover);
}

void CExtMiniDockFrameWnd::OnCancelMode()
{
    if (m_nResizingHT != 0)
        StopResizing(true);
    CMiniDockFrameWnd::OnCancelMode();
}

void CExtMiniDockFrameWnd::OnCaptureChanged(CWnd* pWnd)
{
    // Another window taking the capture ends the resize, since the button release would no longer
    // arrive here.
    if (m_nResizingHT != 0 && pWnd != this)
        StopResizing(true);
    CMiniDockFrameWnd::OnCaptureChanged(pWnd);
}

// ---------------------------------------------------------------------------
// Resizing

void CExtMiniDockFrameWnd::TrackResizing(UINT nHitTest, CPoint ptScreen)
{
    // Accepts only the edge and corner codes, and refuses to start a second loop inside a running
    // one.
    if (nHitTest < HTLEFT || nHitTest > HTBOTTOMRIGHT || m_nResizingHT != 0)
        return;
    m_nResizingHT = nHitTest;
    // ApplyResizing measures from this rectangle and point, so both are stored before the first
    // mouse move can arrive.
    GetWindowRect(&m_rcResizeStart);
    m_ptResizeStart = ptScreen;
    CWnd::SetCapture();
    // Kept outside the object: a dispatched message may destroy the frame, and the liveness test
    // must not depend on its members.
    HWND hWnd = m_hWnd;
    // The loop ends on button up, a key, a command, cancel mode or capture loss.
    while (IsLive(hWnd, this) && m_nResizingHT != 0 && ::GetCapture() == hWnd)
    {
        MSG msg;
        // WM_QUIT is posted again so that the application's main loop sees it as well.
        if (!::GetMessage(&msg, NULL, 0, 0))
        {
            ::PostQuitMessage((int)msg.wParam);
            break;
        }
        switch (msg.message)
        {
        // These messages end the resize and are swallowed, not dispatched.
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
        case WM_COMMAND:
        case WM_ACTIVATEAPP:
            StopResizing(true);
            break;
        case WM_MOUSEMOVE:
        case WM_NCMOUSEMOVE:
        {
            // The two move messages carry different coordinates, client and screen; asking for the
            // cursor gives screen coordinates for both.
            CPoint pt;
            ::GetCursorPos(&pt);
            ApplyResizing(pt);
            break;
        }
        case WM_LBUTTONUP:
        case WM_NCLBUTTONUP:
            StopResizing(false);
            break;
        case WM_RBUTTONDOWN:
        case WM_NCRBUTTONDOWN:
            StopResizing(true);
            break;
        default:
            ::TranslateMessage(&msg);
            ::DispatchMessage(&msg);
            break;
        }
    }
    // Reached with the resize still on when the capture went elsewhere or the application is
    // quitting; the state must not stay set.
    if (IsLive(hWnd, this) && m_nResizingHT != 0)
        StopResizing(true);
}

void CExtMiniDockFrameWnd::ApplyResizing(CPoint ptScreen)
{
    // The move and layout below send messages that could lead back here; the static flag stops
    // such a nested call.
    if (g_bInResizing || m_nResizingHT < HTLEFT || m_nResizingHT > HTBOTTOMRIGHT)
        return;
    CExtControlBar* pBar = GetFloatingBar();
    if (pBar == NULL)
        return;
    g_bInResizing = true;
    // Each step starts from the rectangle at the press and the whole distance moved. A size held
    // at the minimum therefore adds no drift, and the edge meets the pointer again when it
    // returns.
    CRect rc = m_rcResizeStart;
    CPoint d = ptScreen - m_ptResizeStart;
    bool bLeft = m_nResizingHT == HTLEFT || m_nResizingHT == HTTOPLEFT || m_nResizingHT == HTBOTTOMLEFT;
    bool bRight = m_nResizingHT == HTRIGHT || m_nResizingHT == HTTOPRIGHT || m_nResizingHT == HTBOTTOMRIGHT;
    bool bTop = m_nResizingHT == HTTOP || m_nResizingHT == HTTOPLEFT || m_nResizingHT == HTTOPRIGHT;
    bool bBottom = m_nResizingHT == HTBOTTOM || m_nResizingHT == HTBOTTOMLEFT || m_nResizingHT == HTBOTTOMRIGHT;
    if (bLeft)
        rc.left += d.x;
    if (bRight)
        rc.right += d.x;
    if (bTop)
        rc.top += d.y;
    if (bBottom)
        rc.bottom += d.y;
    CRect rcNc(0, 0, 0, 0);
    // An empty client rectangle yields the frame's own thickness as width and height.
    CalcWindowRect(&rcNc);
    CSize sizeMin = pBar->GetMinFloatingSize();
    // The minimum applies to the client area. With a frame thickness of 8 and a minimum of 40, a
    // drag to a width of 20 leaves 12, is raised to 40 and gives a window 48 wide.
    CSize sizeClient(std::max(rc.Width() - rcNc.Width(), (int)sizeMin.cx),
                     std::max(rc.Height() - rcNc.Height(), (int)sizeMin.cy));
    if (pBar->IsFixedMode())
    {
        // A tool bar chooses its own shape for the asked length.
        bool bHorzDrag = bLeft || bRight;
        // LM_LENGTHY says that the length given is a height, which is the case for a vertical
        // drag. LM_COMMIT makes the bar keep the shape it returns.
        CSize size = pBar->CalcDynamicLayout(bHorzDrag ? sizeClient.cx : sizeClient.cy,
                                             LM_HORZ | LM_COMMIT | (bHorzDrag ? 0 : LM_LENGTHY));
        sizeClient = size;
    }
    else
        pBar->m_sizeFloated = sizeClient;
    CRect rcNew(rc.TopLeft(), CSize(sizeClient.cx + rcNc.Width(), sizeClient.cy + rcNc.Height()));
    // The final size may differ from the dragged one, so the edge opposite the pointer is held in
    // place. Dragging left to 150 with right at 200 and a final width of 60 gives 150 to 210,
    // moved back to 140 to 200.
    if (bLeft)
        rcNew.OffsetRect(rc.right - rcNew.right, 0);
    if (bTop)
        rcNew.OffsetRect(0, rc.bottom - rcNew.bottom);
    SetWindowPos(NULL, rcNew.left, rcNew.top, rcNew.Width(), rcNew.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    RecalcLayout();
    g_bInResizing = false;
}

void CExtMiniDockFrameWnd::StopResizing(bool)
{
    if (m_nResizingHT == 0)
        return;
    // Cleared before the capture is released: the release sends WM_CAPTURECHANGED, and
    // OnCaptureChanged would otherwise call back into this method.
    m_nResizingHT = 0;
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    // The timer places the buttons and repaints the caption for the final size, and stores that
    // size for a fixed-mode bar.
    SetTimer(kTimerLayout, 1, NULL);
}

// ---------------------------------------------------------------------------
// Size, position, timers

void CExtMiniDockFrameWnd::OnSize(UINT nType, int cx, int cy)
{
    CMiniDockFrameWnd::OnSize(nType, cx, cy);
    RecalcCaptionRects();
    CExtControlBar* pBar = GetFloatingBar();
    if (pBar != NULL)
    {
        // Runs on every size change, so it must cope with buttons that already exist; placing them
        // comes after.
        pBar->CreateNcButtons();
        pBar->RepositionNcButtons();
    }
}

void CExtMiniDockFrameWnd::OnWindowPosChanging(WINDOWPOS* lpwndpos)
{
    // Styles set again since creation are removed before the new position takes effect.
    StripFrameStyles();
    CMiniDockFrameWnd::OnWindowPosChanging(lpwndpos);
}

// Corrects only the vertical position, so that the caption stays within reach. With a work area of
// 0 to 1040 and a caption of 16, a top of 1030 moves to 1024, and a frame ending above 0 moves to
// 0. True when the frame was moved.
bool CExtMiniDockFrameWnd::ClampToWorkArea()
{
    CRect rc;
    GetWindowRect(&rc);
    CRect rcWork = WorkAreaOf(m_hWnd);
    int bx, by, cy;
    GetFrameNcMetrics(bx, by, cy);
    int nTop = rc.top;
    if (rc.bottom < rcWork.top)
        nTop = rcWork.top;
    else if (rc.top + cy > rcWork.bottom)
        nTop = std::max(rcWork.top, rcWork.bottom - cy);
    if (nTop == rc.top)
        return false;
    g_bInWorkAreaFix = true;
    SetWindowPos(NULL, rc.left, nTop, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    g_bInWorkAreaFix = false;
    return true;
}

void CExtMiniDockFrameWnd::OnWindowPosChanged(WINDOWPOS* lpwndpos)
{
    CMiniDockFrameWnd::OnWindowPosChanged(lpwndpos);
    // A resize sets its own positions, and a clamping move is already correct; a change without
    // movement cannot push the frame off the work area.
    if (m_nResizingHT != 0 || g_bInWorkAreaFix || (lpwndpos->flags & SWP_NOMOVE))
        return;
    CExtControlBar* pBar = GetFloatingBar();
    if (pBar == NULL || !pBar->IsFloating())
        return;
    if (ClampToWorkArea())
    {
        pBar->RepositionNcButtons();
        // Posted, so the caption is painted after the current position change has been dealt with.
        PostMessage(WM_NCPAINT);
    }
}

void CExtMiniDockFrameWnd::OnGetMinMaxInfo(MINMAXINFO* lpMMI)
{
    CMiniDockFrameWnd::OnGetMinMaxInfo(lpMMI);
    CRect rcWork = WorkAreaOf(m_hWnd);
    // Only lowers the limit: a frame cannot be dragged larger than the work area of its monitor.
    lpMMI->ptMaxTrackSize.x = std::min(lpMMI->ptMaxTrackSize.x, (LONG)rcWork.Width());
    lpMMI->ptMaxTrackSize.y = std::min(lpMMI->ptMaxTrackSize.y, (LONG)rcWork.Height());
}

void CExtMiniDockFrameWnd::OnTimer(UINT_PTR nIDEvent)
{
    switch (nIDEvent)
    {
    case kTimerLayout:
    {
        // Windows timers repeat, so this one is stopped at once; whoever needs another pass sets
        // it again.
        KillTimer(kTimerLayout);
        CExtControlBar* pBar = GetFloatingBar();
        if (pBar != NULL)
        {
            // A fixed-mode bar remembers the whole window size, while ApplyResizing stores the
            // client size for the other bars.
            if (pBar->IsFixedMode())
            {
                CRect rc;
                GetWindowRect(&rc);
                pBar->m_sizeFloated = rc.Size();
            }
            pBar->RepositionNcButtons();
        }
        if (IsWindowVisible())
            SendMessage(WM_NCPAINT);
        return;
    }
    case kTimerCloseHover:
    {
        CPoint pt;
        ::GetCursorPos(&pt);
        UpdateCaptionHover(pt, false);
        return;
    }
    case kTimerButtonHover:
    {
        CExtControlBar* pBar = GetFloatingBar();
        if (pBar != NULL && CExtControlBar::GetDraggedBar() == NULL)
        {
            CPoint pt;
            ::GetCursorPos(&pt);
            // The pointer has left the buttons: dropping bit 4 lets the next release go to the
            // base class, and the test below then ends the timer.
            if (pBar->HitTestNcButtons(pt.x, pt.y) == HTCLIENT)
            {
                PostMessage(WM_NCPAINT);
                pBar->m_nNcFlags &= ~4;
            }
        }
        if (pBar == NULL || !(pBar->m_nNcFlags & 4))
            KillTimer(kTimerButtonHover);
        return;
    }
    default:
        CMiniDockFrameWnd::OnTimer(nIDEvent);
        return;
    }
}

void CExtMiniDockFrameWnd::OnSettingChange(UINT uFlags, LPCTSTR lpszSection)
{
    CMiniDockFrameWnd::OnSettingChange(uFlags, lpszSection);
    // Windows broadcasts this message to top-level windows only, so the current message is handed
    // on from here.
    RelaySystemChange(this, GetCurrentMessage());
    SetWindowPos(NULL, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    RecalcLayout();
    if (GetFloatingBar() != NULL)
    {
        RecalcCaptionRects();
        SetTimer(kTimerLayout, 1, NULL);
    }
}

void CExtMiniDockFrameWnd::OnSysColorChange()
{
    CMiniDockFrameWnd::OnSysColorChange();
    RelaySystemChange(this, GetCurrentMessage());
    RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
}

void CExtMiniDockFrameWnd::OnDisplayChange(UINT, int, int)
{
    Default();
    RelaySystemChange(this, GetCurrentMessage());
    RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
}

LRESULT CExtMiniDockFrameWnd::OnThemeChanged()
{
    LRESULT lResult = Default();
    RelaySystemChange(this, GetCurrentMessage());
    // Forces a new client area calculation even though position and size stay the same.
    SetWindowPos(NULL, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    RecalcLayout();
    // The new theme may give other metrics while the size stays: no WM_SIZE follows.
    RecalcCaptionRects();
    if (GetFloatingBar() != NULL)
        SetTimer(kTimerLayout, 1, NULL);
    return lResult;
}

// ---------------------------------------------------------------------------
// Tool tips

BOOL CExtMiniDockFrameWnd::PreTranslateMessage(MSG* pMsg)
{
    // The tip control learns of mouse moves only through the messages relayed to it.
    if (m_wndToolTip.m_hWnd != NULL)
        m_wndToolTip.RelayEvent(pMsg);
    return CMiniDockFrameWnd::PreTranslateMessage(pMsg);
}

// Puts the bar's tip text into the frame's own tip window and returns -1 throughout, which tells
// MFC that there is no tool here and keeps its own tip from appearing.
INT_PTR CExtMiniDockFrameWnd::OnToolHitTest(CPoint point, TOOLINFO* pTI) const
{
    CControlBar* pBar = GetFloatingWindow();
    if (pBar == NULL || !(pBar->m_dwStyle & CBRS_TOOLTIPS) || pTI == NULL || m_wndToolTip.m_hWnd == NULL)
        return -1;
    CPoint pt = point;
    // The point goes from the frame's client coordinates over the screen to those of the bar.
    ClientToScreen(&pt);
    pBar->ScreenToClient(&pt);
    // The bar fills a copy, so the caller's structure stays as it was.
    TOOLINFO ti = *pTI;
    if (pBar->OnToolHitTest(pt, &ti) >= 0 && ti.lpszText != NULL && ti.lpszText != LPSTR_TEXTCALLBACK)
    {
        const_cast<CToolTipCtrl&>(m_wndToolTip)
            .AddTool(const_cast<CExtMiniDockFrameWnd*>(this), ti.lpszText, &ti.rect, 1);
        // The tip control keeps its own copy of the text, so the buffer the bar allocated is
        // released here.
        free(ti.lpszText);
    }
    return -1;
}
