// Frame-side docking: the frame's dock bars, docking and floating bars,
// showing them, the dock context and the floating mini frame.
#include "zvwin_dock.h"

using namespace zvwin;

// Keeps each control bar either in a dock bar along an edge of its frame or in a small popup frame
// that has a dock bar of its own. EnableDocking must create the edge dock bars first; after that
// DockControlBar and FloatControlBar move bars between the two places, and ToggleDocking switches
// over using the position and style remembered in the dock context. Moving a bar can destroy the
// floating frame it leaves, so code that runs after a move tests a saved window handle before it
// uses a frame object. Layout and visibility changes run at once or are left pending on the frame.
IMPLEMENT_DYNCREATE(CMiniDockFrameWnd, CMiniFrameWnd)

namespace
{

// The frame's dock bars in layout order (Z order): top, bottom, left, right.
struct DockSide
{
    // Child window ID under which FindDockBar looks the dock bar up again; no pointer to the dock
    // bars is kept here.
    UINT nID;
    // The CBRS_ALIGN bit is matched against the sides a bar may use, and the whole value goes into
    // the style when the dock bar is created.
    DWORD dwStyle;
};
// The order also decides ties: DockControlBar searches from the first entry, so a bar that may go
// anywhere and has no alignment of its own lands at the top.
const DockSide kDockSides[4] = {
    {AFX_IDW_DOCKBAR_TOP, CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM},
    {AFX_IDW_DOCKBAR_BOTTOM, CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP},
    {AFX_IDW_DOCKBAR_LEFT, CBRS_ALIGN_LEFT | CBRS_BORDER_RIGHT},
    {AFX_IDW_DOCKBAR_RIGHT, CBRS_ALIGN_RIGHT | CBRS_BORDER_LEFT},
};

// Gives NULL both for an unknown ID and for an ID that belongs to another kind of control bar, so
// the cast is reached only for a real dock bar.
CDockBar* FindDockBar(CFrameWnd* pFrame, UINT nID)
{
    CControlBar* pBar = pFrame->GetControlBar(nID);
    return pBar != NULL && pBar->IsKindOf(RUNTIME_CLASS(CDockBar)) ? (CDockBar*)pBar : NULL;
}

// The dock bar inside a floating frame (a derived frame may bring its own).
CDockBar* FloatingDockBar(CFrameWnd* pFrame)
{
    HWND hDock = ::GetDlgItem(pFrame->m_hWnd, AFX_IDW_DOCKBAR_FLOAT);
    // Only the permanent map is searched, so a child window without its own C++ object gives NULL
    // rather than a temporary wrapper.
    CWnd* pWnd = CWnd::FromHandlePermanent(hDock);
    return pWnd != NULL && pWnd->IsKindOf(RUNTIME_CLASS(CDockBar)) ? (CDockBar*)pWnd : NULL;
}

} // namespace

UINT zvwin::DockFrameCheckMessage()
{
    // Registering the same string again returns the same number, and the static keeps the call to
    // the first use.
    static const UINT s_nMsg = ::RegisterWindowMessageW(L"ZvWin.DockFrameCheck");
    return s_nMsg;
}

// ON_REGISTERED_MESSAGE stores the address of a UINT variable, so the message map needs this copy;
// the static inside the function cannot be named from there.
static const UINT s_nMsgDockFrameCheck = zvwin::DockFrameCheckMessage();

// ---------------------------------------------------------------------------
// CFrameWnd: docking

void CFrameWnd::EnableDocking(DWORD dwDockStyle)
{
    // A floating frame class chosen before this call is kept.
    if (m_pFloatingFrameClass == NULL)
        m_pFloatingFrameClass = RUNTIME_CLASS(CMiniDockFrameWnd);
    for (const DockSide& side : kDockSides)
    {
        // Masking with CBRS_ALIGN_ANY keeps the border bits from causing a match. Sides that
        // already exist are skipped, so the method can be called again: CBRS_ALIGN_TOP first and
        // CBRS_ALIGN_ANY later adds only bottom, left and right.
        if (!(side.dwStyle & dwDockStyle & CBRS_ALIGN_ANY) || GetControlBar(side.nID) != NULL)
            continue;
        CDockBar* pDockBar = new CDockBar;
        // No pointer is stored here, so the object has to free itself together with its window.
        pDockBar->m_bAutoDelete = TRUE;
        // A failed creation has already deleted the object.
        if (!pDockBar->Create(this, WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_CHILD | WS_VISIBLE | side.dwStyle, side.nID))
            TRACE(_T("EnableDocking: dock bar %x not created\n"), side.nID);
    }
}

void CFrameWnd::DockControlBar(CControlBar* pBar, UINT nDockBarID, LPCRECT lpRect)
{
    // ID 0 means that the overload below picks the side. An unknown ID must be told apart from it,
    // since passing NULL on would dock the bar somewhere the caller did not ask for.
    CDockBar* pDockBar = nDockBarID != 0 ? FindDockBar(this, nDockBarID) : NULL;
    if (nDockBarID != 0 && pDockBar == NULL)
        return; // no such dock bar: the bar stays where it is
    DockControlBar(pBar, pDockBar, lpRect);
}

void CFrameWnd::DockControlBar(CControlBar* pBar, CDockBar* pDockBar, LPCRECT lpRect)
{
    if (pBar == NULL || pBar->m_hWnd == NULL)
        return;
    if (pDockBar == NULL)
    {
        // The side the bar is aligned to when its dock style allows it,
        // else the first side it may dock on.
        DWORD dwAllowed = pBar->m_dwDockStyle & CBRS_ALIGN_ANY;
        // No alignment bits in the dock style counts as every side here, while ToggleDocking
        // refuses to dock such a bar.
        if (dwAllowed == 0)
            dwAllowed = CBRS_ALIGN_ANY;
        DWORD dwAlign = pBar->m_dwStyle & CBRS_ALIGN_ANY;
        // The first pass tries only the bar's own side, the second every permitted one. A
        // bottom-aligned bar that may dock anywhere first looks for the bottom dock bar; if the
        // frame has none, the search goes on with top, left and right.
        for (int nPass = 0; nPass < 2 && pDockBar == NULL; nPass++)
        {
            for (const DockSide& side : kDockSides)
            {
                DWORD dwWanted = nPass == 0 ? dwAlign & dwAllowed : dwAllowed;
                if (side.dwStyle & dwWanted & CBRS_ALIGN_ANY)
                {
                    pDockBar = FindDockBar(this, side.nID);
                    if (pDockBar != NULL)
                        break;
                }
            }
        }
        if (pDockBar == NULL)
        {
            TRACE(_T("DockControlBar: no dock bar the bar may dock in\n"));
            return;
        }
    }
    // First docking: the bar gets its site and joins the frame's bar list. A bar that already has
    // a site is not added again, which would list it twice.
    if (pBar->m_pDockSite == NULL)
    {
        pBar->m_pDockSite = this;
        AddControlBar(pBar);
    }
    pDockBar->DockControlBar(pBar, lpRect);
}

CMiniDockFrameWnd* CFrameWnd::CreateFloatingFrame(DWORD dwStyle)
{
    CRuntimeClass* pClass = m_pFloatingFrameClass != NULL ? m_pFloatingFrameClass : RUNTIME_CLASS(CMiniDockFrameWnd);
    CObject* pObject = pClass->CreateObject();
    // A class that does not derive from CMiniDockFrameWnd gives NULL, and the object just made is
    // thrown away. If CreateObject itself returned NULL, the delete does nothing.
    CMiniDockFrameWnd* pFrame = DYNAMIC_DOWNCAST(CMiniDockFrameWnd, pObject);
    if (pFrame == NULL)
    {
        delete pObject;
        return NULL;
    }
    // A frame that fails to be created deletes itself.
    if (!pFrame->Create(this, dwStyle))
        return NULL;
    return pFrame;
}

// The point is the screen position of the floating frame's top left corner. A bar that already
// floats alone only has its frame moved; otherwise a new frame is made and the bar is docked into
// it.
void CFrameWnd::FloatControlBar(CControlBar* pBar, CPoint point, DWORD dwStyle)
{
    if (pBar == NULL || pBar->m_hWnd == NULL)
        return;
    CDockContext* pContext = pBar->m_pDockContext;

    // Alone in its floating frame with the same orientation: move the frame.
    CDockBar* pOldDockBar = pBar->m_pDockBar;
    // One shared alignment bit is enough to reuse the frame. CMiniDockFrameWnd::Create gives its
    // dock bar top or left alignment, so a bar floating horizontally is moved for CBRS_ALIGN_TOP
    // but gets a new frame for CBRS_ALIGN_LEFT.
    if (pOldDockBar != NULL && pOldDockBar->m_bFloating && pOldDockBar->GetDockedCount() == 1 &&
        (dwStyle & pOldDockBar->m_dwStyle & CBRS_ALIGN_ANY) != 0)
    {
        CFrameWnd* pOldFrame = pOldDockBar->GetParentFrame();
        if (pOldFrame != NULL && pOldFrame != this)
        {
            pOldFrame->SetWindowPos(NULL, point.x, point.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            if (pContext != NULL)
                pContext->m_ptMRUFloatPos = point;
            pOldFrame->RecalcLayout(TRUE);
            return;
        }
    }

    // A dynamically sized bar passes that trait on to its frame and always floats horizontally:
    // CBRS_ALIGN_LEFT or CBRS_ALIGN_RIGHT is replaced by CBRS_ALIGN_TOP.
    if (pBar->m_dwStyle & CBRS_SIZE_DYNAMIC)
    {
        dwStyle |= CBRS_SIZE_DYNAMIC;
        if (dwStyle & CBRS_ORIENT_VERT)
            dwStyle = (dwStyle & ~CBRS_ALIGN_ANY) | CBRS_ALIGN_TOP;
    }
    CMiniDockFrameWnd* pFrame = CreateFloatingFrame(dwStyle);
    if (pFrame == NULL)
        return; // the bar stays where it was
    HWND hFrame = pFrame->m_hWnd;
    HWND hBar = pBar->m_hWnd;
    // The frame was created without WS_VISIBLE, so this move is not seen. Its size is still empty
    // and comes from the layout after docking.
    pFrame->SetWindowPos(NULL, point.x, point.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (pContext != NULL)
    {
        // The style is stored after the adjustment above, so the next ToggleDocking asks for the
        // same kind of frame.
        pContext->m_ptMRUFloatPos = point;
        pContext->m_dwMRUFloatStyle = dwStyle;
    }
    CDockBar* pDockBar = FloatingDockBar(pFrame);
    if (pDockBar == NULL)
    {
        pFrame->DestroyWindow();
        return;
    }
    // Docking may close the bar's old floating frame: decide from handles.
    pDockBar->DockControlBar(pBar);
    if (!IsLiveWindowObject(hFrame, pFrame))
        return;
    pFrame->RecalcLayout(TRUE);
    // The style bit is read because IsWindowVisible also looks at the parents and would report
    // FALSE while the new frame is hidden. A bar that is itself hidden leaves its frame hidden
    // too.
    if (::IsWindow(hBar) && (::GetWindowLong(hBar, GWL_STYLE) & WS_VISIBLE))
    {
        pFrame->ShowWindow(SW_SHOWNA);
        pFrame->UpdateWindow();
    }
}

void CFrameWnd::ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL bDelay)
{
    if (pBar == NULL || pBar->m_hWnd == NULL)
        return;
    CFrameWnd* pFrame = pBar->GetDockingFrame();
    if (bDelay)
        pBar->DelayShow(bShow);
    else
    {
        // A show or hide still pending from an earlier delayed call would otherwise undo this
        // immediate one.
        pBar->m_nStateFlags &= ~(CControlBar::delayHide | CControlBar::delayShow);
        pBar->SetWindowPos(NULL, 0, 0, 0, 0,
                           SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE |
                               (bShow ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
    }
    if (pFrame == NULL)
        return;
    // A bar docked at an edge needs only a new layout; the visibility of its frame does not depend
    // on it.
    if (!pBar->IsFloating() || pFrame == this)
    {
        if (bDelay)
            pFrame->DelayRecalcLayout(FALSE);
        else
            pFrame->RecalcLayout(FALSE);
        return;
    }
    // A floating frame is shown while one of its bars is.
    int nVisible = pBar->m_pDockBar->GetDockedVisibleCount();
    if (nVisible == 0)
    {
        // m_nShowDelay holds a ShowWindow command to be carried out later, with -1 for none. The
        // immediate branches reset it so that an older command cannot override them.
        if (bDelay)
            pFrame->m_nShowDelay = SW_HIDE;
        else
        {
            pFrame->m_nShowDelay = -1;
            pFrame->ShowWindow(SW_HIDE);
        }
    }
    else if (bDelay)
    {
        if (bShow && !pFrame->IsWindowVisible())
            pFrame->m_nShowDelay = SW_SHOWNA;
        pFrame->DelayRecalcLayout(FALSE);
    }
    else
    {
        pFrame->m_nShowDelay = -1;
        // Layout comes before ShowWindow so that the frame appears at its final size.
        pFrame->RecalcLayout(FALSE);
        if (bShow && !pFrame->IsWindowVisible())
            pFrame->ShowWindow(SW_SHOWNA);
    }
}

// Works in two steps: the waiting frames are collected first, then laid out, so RecalcLayout never
// runs while the bar list is being walked.
void CFrameWnd::LayoutPendingFloatingFrames()
{
    // Floating frames of this frame's bars that wait for a layout get it now.
    CPtrArray frames;
    for (POSITION pos = m_listControlBars.GetHeadPosition(); pos != NULL;)
    {
        CControlBar* pBar = (CControlBar*)m_listControlBars.GetNext(pos);
        if (pBar == NULL || pBar->IsDockBar() || !pBar->IsFloating() || pBar->m_hWnd == NULL)
            continue;
        CFrameWnd* pFrame = pBar->GetParentFrame();
        if (pFrame == NULL || pFrame == this || !(pFrame->m_nIdleFlags & idleLayout))
            continue;
        BOOL bKnown = FALSE;
        // Bars sharing a frame must cause one layout only: three bars in two waiting frames leave
        // two entries.
        for (INT_PTR i = 0; i < frames.GetSize(); i++)
            bKnown |= frames[i] == pFrame;
        if (!bKnown)
            frames.Add(pFrame);
    }
    for (INT_PTR i = 0; i < frames.GetSize(); i++)
        ((CFrameWnd*)frames[i])->RecalcLayout(TRUE);
}

// ---------------------------------------------------------------------------
// CDockContext

CDockContext::CDockContext(CControlBar* pBar)
    : m_pBar(pBar), m_pDockSite(pBar->m_pDockSite), m_dwDockStyle(pBar->m_dwDockStyle), m_dwOverDockStyle(0),
      m_dwStyle(0), m_bDragging(FALSE), m_bFlip(FALSE), m_bForceFrame(FALSE), m_nHitTest(0), m_ptLast(0, 0),
      m_rectLast(0, 0, 0, 0), m_sizeLast(0, 0), m_uMRUDockID(0), m_rectMRUDockPos(0, 0, 0, 0),
      m_dwMRUFloatStyle(CBRS_ALIGN_TOP), m_ptMRUFloatPos(-1, -1)
{
}

CDockContext::~CDockContext() {}

void CDockContext::StartDrag(CPoint) {}

void CDockContext::StartResize(int, CPoint) {}

void CDockContext::ToggleDocking()
{
    CControlBar* pBar = m_pBar;
    CFrameWnd* pSite = pBar->m_pDockSite;
    if (pSite == NULL || pBar->m_hWnd == NULL || pSite->m_hWnd == NULL)
        return;
    // The constructor copied the site the bar had then; the bar may have received one since.
    m_pDockSite = pSite;
    if (!pBar->IsFloating())
    {
        CPoint pt = m_ptMRUFloatPos;
        // The constructor sets (-1, -1) to mark that no floating position is known yet. The
        // remembered dock rectangle is in the parent's client coordinates, while a popup frame
        // needs screen coordinates.
        if (pt.x < 0 || pt.y < 0)
        {
            // Never floated: float where it is docked now.
            pt = m_rectMRUDockPos.TopLeft();
            ::ClientToScreen(::GetParent(pBar->m_hWnd), &pt);
        }
        pSite->FloatControlBar(pBar, pt, m_dwMRUFloatStyle);
        return;
    }
    if (!(pBar->m_dwDockStyle & CBRS_ALIGN_ANY))
        return; // a bar that may not dock stays floating
    CDockBar* pDockBar = NULL;
    // The remembered dock bar counts only if it still exists and its side is still permitted.
    // Otherwise the pointer stays NULL and DockControlBar chooses a side.
    if (m_uMRUDockID != 0)
    {
        CControlBar* pFound = pSite->GetControlBar(m_uMRUDockID);
        if (pFound != NULL && pFound->IsKindOf(RUNTIME_CLASS(CDockBar)) &&
            (pFound->m_dwStyle & pBar->m_dwDockStyle & CBRS_ALIGN_ANY) != 0)
            pDockBar = (CDockBar*)pFound;
    }
    HWND hSite = pSite->m_hWnd;
    if (pDockBar != NULL && !m_rectMRUDockPos.IsRectEmpty())
    {
        // ClientToScreen changes its argument, so a copy is converted and the remembered rectangle
        // stays in client coordinates.
        CRect rect = m_rectMRUDockPos;
        pDockBar->ClientToScreen(&rect);
        pSite->DockControlBar(pBar, pDockBar, &rect);
    }
    else
        pSite->DockControlBar(pBar, pDockBar, NULL);
    if (IsLiveWindowObject(hSite, pSite))
        pSite->RecalcLayout();
}

// ---------------------------------------------------------------------------
// CMiniDockFrameWnd

BEGIN_MESSAGE_MAP(CMiniDockFrameWnd, CMiniFrameWnd)
    ON_WM_CLOSE()
    ON_WM_NCLBUTTONDBLCLK()
    ON_WM_GETMINMAXINFO()
    ON_REGISTERED_MESSAGE(s_nMsgDockFrameCheck, OnCheckEmpty)
END_MESSAGE_MAP()

CMiniDockFrameWnd::CMiniDockFrameWnd() : m_wndDockBar(TRUE) {}

CMiniDockFrameWnd::~CMiniDockFrameWnd() {}

BOOL CMiniDockFrameWnd::Create(CWnd* pParent, DWORD dwBarStyle)
{
    // Nothing to lay out until a bar docks.
    m_bInRecalcLayout = TRUE;
    DWORD dwStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | MFS_MOVEFRAME | MFS_4THICKFRAME | MFS_SYNCACTIVATE |
                    MFS_BLOCKSYSMENU | FWS_SNAPTOBARS;
    // With MFS_MOVEFRAME, dragging an edge moves the frame; without it the edges resize, which a
    // dynamic bar needs to change its shape.
    if (dwBarStyle & CBRS_SIZE_DYNAMIC)
        dwStyle &= ~MFS_MOVEFRAME;
    if (!CMiniFrameWnd::CreateEx(0, NULL, _T(""), dwStyle, CRect(0, 0, 0, 0), pParent))
        return FALSE; // the object is gone

    CMenu* pSysMenu = GetSystemMenu(FALSE);
    // GetSystemMenu(FALSE) returns a menu belonging to this window, so the deletions do not affect
    // other windows.
    if (pSysMenu != NULL)
    {
        pSysMenu->DeleteMenu(SC_SIZE, MF_BYCOMMAND);
        pSysMenu->DeleteMenu(SC_MINIMIZE, MF_BYCOMMAND);
        pSysMenu->DeleteMenu(SC_MAXIMIZE, MF_BYCOMMAND);
        pSysMenu->DeleteMenu(SC_RESTORE, MF_BYCOMMAND);
    }
    // Left is taken only for a purely vertical style. One with both orientations, such as
    // CBRS_ALIGN_ANY, becomes top.
    DWORD dwDockStyle =
        (dwBarStyle & CBRS_ORIENT_VERT) && !(dwBarStyle & CBRS_ORIENT_HORZ) ? CBRS_ALIGN_LEFT : CBRS_ALIGN_TOP;
    dwDockStyle |= dwBarStyle & CBRS_FLOAT_MULTI;
    // Created in the dock site so it joins the site's bar list, then moved in.
    if (!m_wndDockBar.Create(pParent, WS_CHILD | WS_VISIBLE | dwDockStyle, AFX_IDW_DOCKBAR_FLOAT))
    {
        // Destroying the window also ends this object, so no member may be touched before
        // returning.
        DestroyWindow();
        return FALSE;
    }
    m_wndDockBar.m_hWndOwner = pParent->GetSafeHwnd(); // floating bars' commands go to the site
    m_wndDockBar.SetParent(this);
    // Layout is allowed only now that the dock bar is a child of the frame.
    m_bInRecalcLayout = FALSE;
    return TRUE;
}

void CMiniDockFrameWnd::RecalcLayout(BOOL bNotify)
{
    if (m_hWnd == NULL)
        return;
    CMiniFrameWnd::RecalcLayout(bNotify);
    // The caption shows the text the dock bar took from its bar.
    CDockBar* pDockBar = FloatingDockBar(this);
    if (pDockBar == NULL)
        return;
    CString strTitle, strOld;
    pDockBar->GetWindowText(strTitle);
    GetWindowText(strOld);
    // Setting the caption only on a change avoids redrawing it at every layout.
    if (strTitle != strOld)
        SetWindowText(strTitle);
}

void CMiniDockFrameWnd::CalcWindowRect(LPRECT lpClientRect, UINT nAdjustType)
{
    // The low word of the style holds frame bits the system must not read.
    DWORD dwExStyle = GetExStyle();
    if (nAdjustType == adjustBorder)
        dwExStyle &= ~WS_EX_CLIENTEDGE;
    ::AdjustWindowRectEx(lpClientRect, GetStyle() & 0xFFFF0000, FALSE, dwExStyle);
}

void CMiniDockFrameWnd::OnClose()
{
    // Closing a floating frame hides its bars; the frame follows them.
    CDockBar* pDockBar = FloatingDockBar(this);
    if (pDockBar == NULL || pDockBar->GetDockedCount() == 0)
    {
        CMiniFrameWnd::OnClose();
        return;
    }
    HWND hWnd = m_hWnd;
    // Hiding a bar can run code that destroys this frame, so each round checks the frame before
    // the next bar is used. Hiding the last visible bar makes ShowControlBar hide the frame as
    // well.
    for (int i = 0; i < pDockBar->m_arrBars.GetSize() && IsLiveWindowObject(hWnd, this); i++)
    {
        CControlBar* pBar = pDockBar->GetDockedControlBar(i);
        if (pBar == NULL || !pBar->IsVisible())
            continue;
        CFrameWnd* pSite = pBar->m_pDockSite != NULL ? pBar->m_pDockSite : this;
        pSite->ShowControlBar(pBar, FALSE, FALSE);
    }
}

void CMiniDockFrameWnd::OnNcLButtonDblClk(UINT nHitTest, CPoint point)
{
    CDockBar* pDockBar = FloatingDockBar(this);
    // A frame for several bars is left to the default handling, since a double-click there does
    // not point to one bar.
    if (nHitTest == HTCAPTION && pDockBar != NULL && !(pDockBar->m_dwStyle & CBRS_FLOAT_MULTI))
    {
        for (int i = 0; i < pDockBar->m_arrBars.GetSize(); i++)
        {
            CControlBar* pBar = pDockBar->GetDockedControlBar(i);
            if (pBar != NULL && pBar->m_pDockContext != NULL)
            {
                pBar->m_pDockContext->ToggleDocking(); // may close this frame
                // The base handler must be skipped, as this object may no longer exist.
                return;
            }
        }
    }
    CMiniFrameWnd::OnNcLButtonDblClk(nHitTest, point);
}

void CMiniDockFrameWnd::OnGetMinMaxInfo(MINMAXINFO* lpMMI)
{
    CMiniFrameWnd::OnGetMinMaxInfo(lpMMI);
    // The frame is as small as its bars: no minimum beyond its own border.
    CRect rect(0, 0, 0, 0);
    // Growing an empty rectangle leaves just the frame's own size: with borders of 8 and a caption
    // of 23 it becomes (-8, -31, 8, 8), a minimum of 16 by 39.
    CalcWindowRect(&rect);
    lpMMI->ptMinTrackSize.x = rect.Width();
    lpMMI->ptMinTrackSize.y = rect.Height();
}

// Answers the message from DockFrameCheckMessage by what is left inside: an empty frame is
// destroyed, one with only hidden bars is hidden so that ShowControlBar can bring it back, and any
// other gets a delayed layout.
LRESULT CMiniDockFrameWnd::OnCheckEmpty(WPARAM, LPARAM)
{
    CDockBar* pDockBar = FloatingDockBar(this);
    if (pDockBar == NULL || pDockBar->GetDockedCount() == 0)
        DestroyWindow();
    else if (pDockBar->GetDockedVisibleCount() == 0)
        ShowWindow(SW_HIDE);
    else
        DelayRecalcLayout();
    return 0;
}
