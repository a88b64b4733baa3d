// Control bars: the share of the frame layout a bar takes, delayed show and
// hide, idle command-UI updates, fly-by prompts and the bar's lifetime.
#include "zvwin_impl.h"

#include <afxext.h>

#include <algorithm>
#include <stdlib.h>

using namespace zvwin;

// Gives frame bars their common behaviour. During layout a bar receives WM_SIZEPARENT, cuts its
// strip from the free rectangle and leaves the rest to the next one. Show and hide requests wait
// as flags until a real layout pass or the next idle update applies them. Messages from child
// controls go to the bar's owner, so commands work the same wherever the bar is docked. The bar is
// known to its frame and to its dock bar by pointer, so both links have to be undone before the
// object goes.
IMPLEMENT_DYNAMIC(CControlBar, CWnd)

namespace
{
const int kGripperThickness = 8;     // gripper strip of a docked bar with CBRS_GRIPPER
const UINT_PTR kFlyByTimer = 0xE001; // checks whether the cursor left a fly-by bar
const UINT kFlyByCheckMs = 200;
} // namespace

BEGIN_MESSAGE_MAP(CControlBar, CWnd)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_PAINT()
    ON_WM_TIMER()
    ON_WM_MOUSEACTIVATE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_MESSAGE(WM_SIZEPARENT, OnSizeParent)
    ON_MESSAGE(WM_HELPHITTEST, OnHelpHitTest)
    ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
    ON_MESSAGE(WM_INITIALUPDATE, OnInitialUpdate)
END_MESSAGE_MAP()

CControlBar::CControlBar()
    : m_cxLeftBorder(0), m_cxRightBorder(0), m_cyTopBorder(0), m_cyBottomBorder(0), m_cxDefaultGap(2),
      m_nMRUWidth(32767), m_bDockTrack(FALSE), m_bAutoDelete(FALSE), m_nCount(0), m_pData(NULL), m_nStateFlags(0),
      m_dwStyle(0), m_dwDockStyle(0), m_pDockSite(NULL), m_pDockBar(NULL), m_pDockContext(NULL), m_nStatusHit(-1)
{
}

CControlBar::~CControlBar()
{
    // Destroy the window while this class's handlers still run (they leave
    // the dock bar and the frame's list).
    if (m_hWnd != NULL)
        CControlBar::DestroyWindow();
    // OnDestroy normally clears both links. These steps serve a bar that still has them without a
    // window of its own.
    if (m_pDockBar != NULL)
    {
        CDockBar* pDockBar = m_pDockBar;
        m_pDockBar = NULL;
        pDockBar->ForgetBar(this);
    }
    if (m_pDockSite != NULL)
        m_pDockSite->RemoveControlBar(this);
    m_pDockSite = NULL;
    delete m_pDockContext;
    m_pDockContext = NULL;
    // The elements come from calloc in AllocElements, so free is the matching release.
    free(m_pData);
    m_pData = NULL;
    m_nCount = 0;
}

BOOL CControlBar::PreCreateWindow(CREATESTRUCT& cs)
{
    if (cs.lpszClass == NULL)
    {
        AfxDeferRegisterClass(AFX_WNDCONTROLBAR_REG);
        cs.lpszClass = _afxWndControlBar;
    }
    // Bars overlap their siblings while they are laid out.
    cs.style |= WS_CLIPSIBLINGS;
    return CWnd::PreCreateWindow(cs);
}

int CControlBar::OnCreate(LPCREATESTRUCT lpcs)
{
    if (CWnd::OnCreate(lpcs) == -1)
        return -1;
    if (m_dwStyle & CBRS_TOOLTIPS)
        EnableToolTips(TRUE);
    // A bar created in a frame belongs to it for life, wherever it docks.
    CWnd* pParent = CWnd::FromHandlePermanent(::GetParent(m_hWnd));
    // Only a permanent wrapper can be the real frame object, and IsFrameWnd makes the cast below
    // valid. A bar created in any other parent gets no dock site here.
    if (pParent != NULL && pParent->IsFrameWnd())
    {
        m_pDockSite = (CFrameWnd*)pParent;
        m_pDockSite->AddControlBar(this);
    }
    return 0;
}

void CControlBar::OnDestroy()
{
    // Withdrawn while the window still exists, because this also stops the fly-by timer.
    if (m_nStateFlags & statusSet)
        SetStatusText(-1);
    // The thread state would otherwise keep pointing to this bar as the last tooltip hit.
    if (AfxGetThreadState()->m_pLastHit == this)
        CancelToolTips();
    if (m_pDockBar != NULL)
    {
        CDockBar* pDockBar = m_pDockBar;
        // Cleared before the call, so anything that comes back to this bar finds it already
        // undocked.
        m_pDockBar = NULL;
        pDockBar->ForgetBar(this);
    }
    if (m_pDockSite != NULL)
    {
        // A bar that is gone keeps no place in any dock bar.
        for (POSITION pos = m_pDockSite->m_listControlBars.GetHeadPosition(); pos != NULL;)
        {
            CControlBar* pOther = (CControlBar*)m_pDockSite->m_listControlBars.GetNext(pos);
            if (pOther != NULL && pOther != this && pOther->IsDockBar())
                ((CDockBar*)pOther)->RemovePlaceHolder(this);
        }
        // Done after the walk, since it takes this bar out of the very list being walked.
        m_pDockSite->RemoveControlBar(this);
        m_pDockSite = NULL;
    }
    CWnd::OnDestroy();
}

BOOL CControlBar::DestroyWindow()
{
    // A bar alone in a floating frame takes the frame with it.
    if (m_hWnd != NULL && IsFloating() && m_pDockBar->GetDockedCount() == 1)
    {
        CFrameWnd* pFrame = GetDockingFrame();
        // The class test keeps any other kind of frame, such as the main one, from being destroyed
        // along with the bar.
        if (pFrame != NULL && pFrame->IsKindOf(RUNTIME_CLASS(CMiniDockFrameWnd)))
            return pFrame->DestroyWindow(); // this object may be gone now
    }
    return CWnd::DestroyWindow();
}

void CControlBar::PostNcDestroy()
{
    // This is the last call for a window, so nothing touches the object afterwards. A bar embedded
    // in its frame object must leave m_bAutoDelete FALSE.
    if (m_bAutoDelete)
        delete this;
}

BOOL CControlBar::AllocElements(int nElements, int cbElement)
{
    // The old elements are dropped, not carried over, and the new ones start zeroed. A count of 0
    // empties the bar and succeeds; a negative count fails, and so does a failed allocation, both
    // leaving the bar empty.
    free(m_pData);
    m_pData = NULL;
    m_nCount = 0;
    if (nElements <= 0 || cbElement <= 0)
        return nElements == 0;
    m_pData = calloc((size_t)nElements, (size_t)cbElement);
    if (m_pData == NULL)
        return FALSE;
    m_nCount = nElements;
    return TRUE;
}

void CControlBar::SetBorders(int cxLeft, int cyTop, int cxRight, int cyBottom)
{
    m_cxLeftBorder = cxLeft;
    m_cyTopBorder = cyTop;
    m_cxRightBorder = cxRight;
    m_cyBottomBorder = cyBottom;
}

void CControlBar::SetBarStyle(DWORD dwStyle)
{
    DWORD dwOld = m_dwStyle;
    // Stored before the calls below so that they see the new style. An unchanged style triggers
    // neither of them.
    m_dwStyle = dwStyle;
    if (dwOld == dwStyle)
        return;
    if (m_hWnd != NULL && ((dwOld ^ dwStyle) & CBRS_TOOLTIPS))
        EnableToolTips((dwStyle & CBRS_TOOLTIPS) != 0);
    OnBarStyleChange(dwOld, dwStyle);
}

void CControlBar::OnBarStyleChange(DWORD, DWORD) {}

CFrameWnd* CControlBar::GetDockingFrame() const
{
    CFrameWnd* pFrame = GetParentFrame();
    // A floating bar gets its floating frame here. The dock site is the fallback for a bar without
    // a parent frame.
    return pFrame != NULL ? pFrame : m_pDockSite;
}

BOOL CControlBar::IsFloating() const
{
    if (IsDockBar())
        return ((const CDockBar*)this)->m_bFloating;
    return m_pDockBar != NULL && m_pDockBar->m_bFloating;
}

void CControlBar::EnableDocking(DWORD dwDockStyle)
{
    m_dwDockStyle = dwDockStyle;
    // The context is created once and kept when later calls only change the allowed sides; the
    // destructor deletes it. A double click takes its presence to mean that the bar can dock.
    if (m_pDockContext == NULL)
        m_pDockContext = new CDockContext(this);
    // Commands must reach the frame, not the dock bar the bar moves into.
    if (m_hWndOwner == NULL && m_hWnd != NULL)
        m_hWndOwner = ::GetParent(m_hWnd);
}

// ---------------------------------------------------------------------------
// Layout

void CControlBar::CalcInsideRect(CRect& rect, BOOL bHorz) const
{
    // Each edge is two system border widths thick, which is what DrawBorders paints. The two must
    // stay in step, or the contents would overlap the lines.
    int cxBorder2 = 2 * ::GetSystemMetrics(SM_CXBORDER);
    int cyBorder2 = 2 * ::GetSystemMetrics(SM_CYBORDER);
    if (m_dwStyle & CBRS_BORDER_LEFT)
        rect.left += cxBorder2;
    if (m_dwStyle & CBRS_BORDER_TOP)
        rect.top += cyBorder2;
    if (m_dwStyle & CBRS_BORDER_RIGHT)
        rect.right -= cxBorder2;
    if (m_dwStyle & CBRS_BORDER_BOTTOM)
        rect.bottom -= cyBorder2;
    // Only a docked bar reserves room for the gripper; DrawGripper makes the same test.
    BOOL bGripper = (m_dwStyle & (CBRS_GRIPPER | CBRS_FLOATING)) == CBRS_GRIPPER;
    if (bHorz)
    {
        rect.left += m_cxLeftBorder + (bGripper ? kGripperThickness : 0);
        rect.top += m_cyTopBorder;
        rect.right -= m_cxRightBorder;
        rect.bottom -= m_cyBottomBorder;
    }
    else
    {
        // Turned: the left and right borders run along the top and bottom.
        rect.left += m_cyTopBorder;
        rect.top += m_cxLeftBorder + (bGripper ? kGripperThickness : 0);
        rect.right -= m_cyBottomBorder;
        rect.bottom -= m_cxRightBorder;
    }
}

CSize CControlBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz)
{
    CRect rcInset(0, 0, 0, 0);
    CalcInsideRect(rcInset, bHorz);
    // Insetting an empty rectangle turns the borders into a negative size. With a left border of 6
    // and a right one of 4, and no edges or gripper, left is 6, right is -4 and the width is -10,
    // so the bar needs 10.
    CSize size(-rcInset.Width(), -rcInset.Height());
    // 32767 stands for as much as there is; OnSizeParent cuts it down to the free area.
    if (bStretch && bHorz)
        size.cx = 32767;
    if (bStretch && !bHorz)
        size.cy = 32767;
    return size;
}

CSize CControlBar::CalcDynamicLayout(int, DWORD nMode)
{
    // The requested length is ignored here, so a bar of fixed shape needs to override only
    // CalcFixedLayout.
    return CalcFixedLayout((nMode & LM_STRETCH) != 0, (nMode & LM_HORZ) != 0);
}

LRESULT CControlBar::OnSizeParent(WPARAM, LPARAM lParam)
{
    AFX_SIZEPARENTPARAMS* lpLayout = (AFX_SIZEPARENTPARAMS*)lParam;
    // Works with the state the bar is about to have: one waiting to be shown already takes its
    // space, and one waiting to be hidden takes none.
    DWORD dwStyle = RecalcDelayShow(lpLayout);
    if (!(dwStyle & WS_VISIBLE) || !(dwStyle & CBRS_ALIGN_ANY))
        return 0;

    DWORD dwMode = lpLayout->bStretch ? LM_STRETCH : 0;
    // A floating bar that can change its shape is measured as horizontal at its last used width,
    // whatever side its style names.
    if ((m_dwStyle & CBRS_SIZE_DYNAMIC) && (m_dwStyle & CBRS_FLOATING))
        dwMode |= LM_HORZ | LM_MRUWIDTH;
    else if (dwStyle & CBRS_ORIENT_HORZ)
        dwMode |= LM_HORZ | LM_HORZDOCK;
    else
        dwMode |= LM_VERTDOCK;
    CSize size = CalcDynamicLayout(-1, dwMode);

    CRect rcFree(lpLayout->rect);
    // Also resolves the stretch size: with 600 free, 32767 becomes 600. The inner max covers a
    // free area already used up by earlier bars, whose width may be negative.
    size.cx = std::min(size.cx, std::max(0L, (LONG)rcFree.Width()));
    size.cy = std::min(size.cy, std::max(0L, (LONG)rcFree.Height()));
    CRect rect(rcFree.TopLeft(), size);
    if (dwStyle & CBRS_ORIENT_HORZ)
    {
        // Thicknesses add up while lengths take the maximum. In a free area from 0 to 400, a top
        // bar 28 high gets 0 to 28 and moves the top to 28; a bottom bar of the same height then
        // gets 372 to 400.
        lpLayout->sizeTotal.cy += size.cy;
        lpLayout->sizeTotal.cx = std::max(lpLayout->sizeTotal.cx, size.cx);
        if (dwStyle & CBRS_ALIGN_TOP)
            lpLayout->rect.top += size.cy;
        else
        {
            rect.top = rcFree.bottom - size.cy;
            rect.bottom = rcFree.bottom;
            lpLayout->rect.bottom -= size.cy;
        }
    }
    else
    {
        lpLayout->sizeTotal.cx += size.cx;
        lpLayout->sizeTotal.cy = std::max(lpLayout->sizeTotal.cy, size.cy);
        if (dwStyle & CBRS_ALIGN_LEFT)
            lpLayout->rect.left += size.cx;
        else
        {
            rect.left = rcFree.right - size.cx;
            rect.right = rcFree.right;
            lpLayout->rect.right -= size.cx;
        }
    }
    // Without a position handle this is only a measuring pass: the rectangle and totals change,
    // but no window moves.
    if (lpLayout->hDWP != NULL)
        AfxRepositionWindow(lpLayout, m_hWnd, &rect);
    return 0;
}

// ---------------------------------------------------------------------------
// Delayed show and hide

void CControlBar::DelayShow(BOOL bShow)
{
    // A new request replaces the pending one and is recorded only if it differs from what is on
    // screen. Show followed by hide on a hidden bar therefore leaves nothing to do.
    m_nStateFlags &= ~(delayHide | delayShow);
    BOOL bVisible = m_hWnd != NULL && (GetStyle() & WS_VISIBLE) != 0;
    if (bShow && !bVisible)
        m_nStateFlags |= delayShow;
    else if (!bShow && bVisible)
        m_nStateFlags |= delayHide;
}

BOOL CControlBar::IsVisible() const
{
    // A pending request outranks the window style, so callers get the state the bar is about to
    // have.
    if (m_nStateFlags & delayHide)
        return FALSE;
    if (m_nStateFlags & delayShow)
        return TRUE;
    return m_hWnd != NULL && (GetStyle() & WS_VISIBLE) != 0;
}

DWORD CControlBar::RecalcDelayShow(AFX_SIZEPARENTPARAMS* lpLayout)
{
    DWORD dwStyle = (m_dwStyle & CBRS_ALIGN_ANY) | (GetStyle() & WS_VISIBLE);
    if (!(m_nStateFlags & (delayHide | delayShow)))
        return dwStyle;
    UINT nShowFlag;
    if (m_nStateFlags & delayHide)
    {
        dwStyle &= ~WS_VISIBLE;
        nShowFlag = SWP_HIDEWINDOW;
    }
    else
    {
        dwStyle |= WS_VISIBLE;
        nShowFlag = SWP_SHOWWINDOW;
    }
    // A query pass only reports the state to be; a real pass applies it.
    if (lpLayout != NULL && lpLayout->hDWP != NULL)
    {
        m_nStateFlags &= ~(delayHide | delayShow);
        // DeferWindowPos may return a different handle, which has to be stored for the next window
        // in the batch.
        lpLayout->hDWP = ::DeferWindowPos(lpLayout->hDWP, m_hWnd, NULL, 0, 0, 0, 0,
                                          nShowFlag | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    return dwStyle;
}

LRESULT CControlBar::OnIdleUpdateCmdUI(WPARAM wParam, LPARAM)
{
    BOOL bVisible = (GetStyle() & WS_VISIBLE) != 0;
    UINT nShowFlag = 0;
    // Applies a request that no layout pass has picked up yet. One that already matches the window
    // is simply dropped.
    if ((m_nStateFlags & delayHide) && bVisible)
        nShowFlag = SWP_HIDEWINDOW;
    else if ((m_nStateFlags & delayShow) && !bVisible)
        nShowFlag = SWP_SHOWWINDOW;
    m_nStateFlags &= ~(delayHide | delayShow);
    if (nShowFlag != 0)
        SetWindowPos(NULL, 0, 0, 0, 0, nShowFlag | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);

    // Hidden bars, and bars in a hidden dock bar, are not updated.
    if (!(GetStyle() & WS_VISIBLE))
        return 0;
    if (m_pDockBar != NULL && !(m_pDockBar->GetStyle() & WS_VISIBLE))
        return 0;
    CWnd* pOwner = GetOwner();
    // An owner that is a frame comes first. EnableDocking sets the owner, so a floating bar still
    // asks its original frame instead of the small one around it.
    CFrameWnd* pTarget = pOwner != NULL && pOwner->IsFrameWnd() ? (CFrameWnd*)pOwner : GetParentFrame();
    if (pTarget != NULL)
        OnUpdateCmdUI(pTarget, (BOOL)wParam);
    return 0;
}

LRESULT CControlBar::OnInitialUpdate(WPARAM, LPARAM)
{
    // Indicators are current before the bar is first seen.
    OnIdleUpdateCmdUI(TRUE, 0);
    return 0;
}

void CControlBar::OnUpdateCmdUI(CFrameWnd*, BOOL) {}

LRESULT CControlBar::OnHelpHitTest(WPARAM, LPARAM lParam)
{
    // The casts through short keep negative coordinates: 0xFFFE becomes -2, not 65534.
    CPoint point((int)(short)LOWORD(lParam), (int)(short)HIWORD(lParam));
    INT_PTR nID = OnToolHitTest(point, NULL);
    // A tool under the point gives the help id of its command; otherwise the bar's own control id
    // is used, and 0 means that there is no help.
    if (nID != -1)
        return HID_BASE_COMMAND + nID;
    int nCtrlID = GetDlgCtrlID();
    return nCtrlID != 0 ? HID_BASE_CONTROL + nCtrlID : 0;
}

// ---------------------------------------------------------------------------
// Messages

LRESULT CControlBar::WindowProc(UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    switch (nMsg)
    {
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_DELETEITEM:
    case WM_COMPAREITEM:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
    {
        // What a child tells its parent belongs to the bar's owner (the
        // frame), even while the bar sits in a dock bar or floats.
        LRESULT lResult = 0;
        // The bar's own message map comes first, and only what it leaves unhandled goes to the
        // owner.
        if (OnWndMsg(nMsg, wParam, lParam, &lResult))
            return lResult;
        CWnd* pOwner = GetOwner();
        // An owner that is the bar itself is left out, or the message would be sent round without
        // end.
        if (pOwner != NULL && pOwner->m_hWnd != NULL && pOwner->m_hWnd != m_hWnd)
            return pOwner->SendMessage(nMsg, wParam, lParam);
        return DefWindowProc(nMsg, wParam, lParam);
    }
    default:
        return CWnd::WindowProc(nMsg, wParam, lParam);
    }
}

BOOL CControlBar::PreTranslateMessage(MSG* pMsg)
{
    if (CWnd::PreTranslateMessage(pMsg))
        return TRUE;
    // Fly-by: the frame shows the prompt of the tool under the cursor.
    if ((m_dwStyle & CBRS_FLYBY) && pMsg->message == WM_MOUSEMOVE && m_hWnd != NULL &&
        (pMsg->hwnd == m_hWnd || ::IsChild(m_hWnd, pMsg->hwnd)))
    {
        // From the message itself: a posted move carries no cursor position.
        CPoint point((int)(short)LOWORD(pMsg->lParam), (int)(short)HIWORD(pMsg->lParam));
        ::MapWindowPoints(pMsg->hwnd, m_hWnd, &point, 1);
        INT_PTR nHit = OnToolHitTest(point, NULL);
        // Comparing with the last hit sends one prompt per tool instead of one per mouse move.
        // Moving off the tools gives -1, which withdraws the prompt.
        if (nHit != m_nStatusHit)
            SetStatusText(nHit);
    }
    return FALSE;
}

BOOL CControlBar::SetStatusText(INT_PTR nHit)
{
    CWnd* pOwner = GetOwner();
    HWND hOwner = pOwner != NULL ? pOwner->m_hWnd : NULL;
    m_nStatusHit = nHit;
    if (nHit == -1)
    {
        // With no prompt set there is nothing to withdraw, so passing -1 repeatedly does no harm.
        if (!(m_nStateFlags & statusSet))
            return FALSE;
        m_nStateFlags &= ~statusSet;
        if (m_hWnd != NULL)
            KillTimer(kFlyByTimer);
        if (hOwner != NULL)
            ::SendMessage(hOwner, WM_POPMESSAGESTRING, AFX_IDS_IDLEMESSAGE, 0);
        return TRUE;
    }
    m_nStateFlags |= statusSet;
    if (hOwner != NULL)
        ::SendMessage(hOwner, WM_SETMESSAGESTRING, (WPARAM)nHit, 0);
    // The bar gets no mouse moves once the cursor is outside it, so OnTimer has to notice the
    // departure, at most about 200 ms late.
    if (m_hWnd != NULL)
        SetTimer(kFlyByTimer, kFlyByCheckMs, NULL);
    return TRUE;
}

void CControlBar::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != kFlyByTimer)
    {
        CWnd::OnTimer(nIDEvent);
        return;
    }
    CPoint pt;
    ::GetCursorPos(&pt);
    CRect rect;
    GetWindowRect(&rect);
    // Both the cursor and the rectangle are in screen coordinates. GetKeyState is negative while a
    // key is down, so a pressed left button withdraws the prompt as well.
    if (!rect.PtInRect(pt) || ::GetKeyState(VK_LBUTTON) < 0)
        SetStatusText(-1);
}

void CControlBar::ResetTimer(UINT nEvent, UINT nTime)
{
    KillTimer(nEvent);
    SetTimer(nEvent, nTime, NULL);
}

int CControlBar::OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message)
{
    // A click in a floating bar activates the main frame, not the palette.
    if (IsFloating())
        return MA_NOACTIVATE;
    return CWnd::OnMouseActivate(pDesktopWnd, nHitTest, message);
}

void CControlBar::OnLButtonDown(UINT nFlags, CPoint point)
{
    CWnd::OnLButtonDown(nFlags, point);
}

void CControlBar::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    if (m_pDockContext != NULL)
    {
        m_pDockContext->ToggleDocking(); // the bar may now live elsewhere
        return;
    }
    CWnd::OnLButtonDblClk(nFlags, point);
}

// ---------------------------------------------------------------------------
// Painting

void CControlBar::OnPaint()
{
    CPaintDC dc(this);
    DoPaint(&dc);
}

void CControlBar::DoPaint(CDC* pDC)
{
    CRect rect;
    GetClientRect(&rect);
    // DrawBorders shrinks the rectangle by the edges it paints, so it must run before the gripper
    // is placed inside them.
    DrawBorders(pDC, rect);
    DrawGripper(pDC, rect);
}

void CControlBar::DrawBorders(CDC* pDC, CRect& rect)
{
    int cx = 2 * ::GetSystemMetrics(SM_CXBORDER);
    int cy = 2 * ::GetSystemMetrics(SM_CYBORDER);
    COLORREF clrShadow = ::GetSysColor(COLOR_BTNSHADOW);
    COLORREF clrHilite = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    if (m_dwStyle & CBRS_BORDER_TOP)
    {
        pDC->FillSolidRect(rect.left, rect.top, rect.Width(), cy / 2, clrShadow);
        // Subtracting the first half gives any odd pixel to the highlight, so the whole strip is
        // painted: a cy of 2 gives one shadow line and one highlight line.
        pDC->FillSolidRect(rect.left, rect.top + cy / 2, rect.Width(), cy - cy / 2, clrHilite);
        rect.top += cy;
    }
    if (m_dwStyle & CBRS_BORDER_BOTTOM)
    {
        pDC->FillSolidRect(rect.left, rect.bottom - cy, rect.Width(), cy / 2, clrShadow);
        pDC->FillSolidRect(rect.left, rect.bottom - cy + cy / 2, rect.Width(), cy - cy / 2, clrHilite);
        rect.bottom -= cy;
    }
    // The top and bottom edges have already been cut off the rectangle, so the side edges run
    // between them and do not overpaint the corners.
    if (m_dwStyle & CBRS_BORDER_LEFT)
    {
        pDC->FillSolidRect(rect.left, rect.top, cx / 2, rect.Height(), clrShadow);
        pDC->FillSolidRect(rect.left + cx / 2, rect.top, cx - cx / 2, rect.Height(), clrHilite);
        rect.left += cx;
    }
    if (m_dwStyle & CBRS_BORDER_RIGHT)
    {
        pDC->FillSolidRect(rect.right - cx, rect.top, cx / 2, rect.Height(), clrShadow);
        pDC->FillSolidRect(rect.right - cx + cx / 2, rect.top, cx - cx / 2, rect.Height(), clrHilite);
        rect.right -= cx;
    }
}

void CControlBar::DrawGripper(CDC* pDC, const CRect& rect)
{
    if ((m_dwStyle & (CBRS_GRIPPER | CBRS_FLOATING)) != CBRS_GRIPPER)
        return;
    COLORREF clrShadow = ::GetSysColor(COLOR_BTNSHADOW);
    COLORREF clrHilite = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    CRect rc = rect;
    // The gripper is 3 pixels wide after a gap of 2, from 2 to 5, and so fits in the 8 that
    // CalcInsideRect reserves. On a vertical bar it lies along the top.
    if (m_dwStyle & CBRS_ORIENT_HORZ)
        rc = CRect(rect.left + 2, rect.top + 2, rect.left + 5, rect.bottom - 2);
    else
        rc = CRect(rect.left + 2, rect.top + 2, rect.right - 2, rect.top + 5);
    pDC->Draw3dRect(&rc, clrHilite, clrShadow);
}

void CControlBar::EraseNonClient()
{
    if (m_hWnd != NULL)
        ::RedrawWindow(m_hWnd, NULL, NULL, RDW_FRAME | RDW_INVALIDATE | RDW_NOCHILDREN);
}
