// CWnd: relatives, text, dialog items, modal loops, data exchange, layout
// of bars, pre-translation, tooltips.
#include "zvwin_impl.h"
#include "zvwin_loop.h"

using namespace zvwin;

// Clears dwRemove, then sets dwAdd, so a bit given in both ends up set. FALSE means the style
// already had the wanted value, and then no SetWindowPos is made either. Non-zero nFlags, such as
// SWP_FRAMECHANGED, makes the window take up the new style without being moved, sized, reordered
// or activated.
BOOL CWnd::ModifyStyle(HWND hWnd, DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    DWORD dwStyle = (DWORD)::GetWindowLong(hWnd, GWL_STYLE);
    DWORD dwNewStyle = (dwStyle & ~dwRemove) | dwAdd;
    if (dwStyle == dwNewStyle)
        return FALSE;
    ::SetWindowLong(hWnd, GWL_STYLE, (LONG)dwNewStyle);
    if (nFlags != 0)
        ::SetWindowPos(hWnd, NULL, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | nFlags);
    return TRUE;
}

BOOL CWnd::ModifyStyleEx(HWND hWnd, DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    DWORD dwStyle = (DWORD)::GetWindowLong(hWnd, GWL_EXSTYLE);
    DWORD dwNewStyle = (dwStyle & ~dwRemove) | dwAdd;
    if (dwStyle == dwNewStyle)
        return FALSE;
    ::SetWindowLong(hWnd, GWL_EXSTYLE, (LONG)dwNewStyle);
    if (nFlags != 0)
        ::SetWindowPos(hWnd, NULL, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | nFlags);
    return TRUE;
}

CWnd* CWnd::GetOwner() const
{
    return m_hWndOwner != NULL ? CWnd::FromHandle(m_hWndOwner) : GetParent();
}

BOOL CWnd::IsFrameWnd() const
{
    return IsKindOf(RUNTIME_CLASS(CFrameWnd));
}

CFrameWnd* CWnd::GetParentFrame() const
{
    if (m_hWnd == NULL)
        return NULL;
    CWnd* pParent = GetParent();
    while (pParent != NULL)
    {
        if (pParent->IsFrameWnd())
            return (CFrameWnd*)pParent;
        pParent = pParent->GetParent();
    }
    return NULL;
}

CFrameWnd* CWnd::GetTopLevelFrame() const
{
    if (m_hWnd == NULL)
        return NULL;
    CFrameWnd* pFrame = IsFrameWnd() ? (CFrameWnd*)this : GetParentFrame();
    while (pFrame != NULL)
    {
        CFrameWnd* pNext = pFrame->GetParentFrame();
        if (pNext == NULL)
            break;
        pFrame = pNext;
    }
    return pFrame;
}

// Stops at the first window without WS_CHILD, because ::GetParent gives the owner for a popup and
// the climb would go on into another top-level window.
CWnd* CWnd::GetTopLevelParent() const
{
    if (m_hWnd == NULL)
        return NULL;
    HWND hWnd = m_hWnd;
    HWND hWndParent;
    while ((hWndParent = ::GetParent(hWnd)) != NULL && (::GetWindowLong(hWnd, GWL_STYLE) & WS_CHILD))
        hWnd = hWndParent;
    return CWnd::FromHandle(hWnd);
}

// Leaves the activation alone when the top window or its last active popup, such as a modal
// dialog, is active already; raising the parent would take the focus from that popup.
void CWnd::ActivateTopParent()
{
    CWnd* top = GetTopLevelParent();
    if (top == NULL)
        return;
    HWND active = ::GetActiveWindow();
    if (active == top->m_hWnd || (active != NULL && ::GetLastActivePopup(top->m_hWnd) == active))
        return;
    top->SetForegroundWindow();
}

CWnd* CWnd::GetParentOwner() const
{
    if (m_hWnd == NULL)
        return NULL;
    HWND hWnd = m_hWnd;
    while ((::GetWindowLong(hWnd, GWL_STYLE) & WS_CHILD) && ::GetParent(hWnd) != NULL)
        hWnd = ::GetParent(hWnd);
    return CWnd::FromHandle(hWnd);
}

// Unlike GetTopLevelParent this follows owners too: for a button in a popup owned by a main window
// it returns the main window, not the popup.
CWnd* CWnd::GetTopLevelOwner() const
{
    if (m_hWnd == NULL)
        return NULL;
    HWND hWnd = m_hWnd;
    HWND hWndOwner;
    while ((hWndOwner = ::GetParent(hWnd)) != NULL)
        hWnd = hWndOwner;
    return CWnd::FromHandle(hWnd);
}

// Finds the owner for a modal window: the last active popup of the top-level window above pParent,
// or of the main window if pParent has no window. So when a dialog is already open, the new one is
// owned by that dialog and not by the frame beneath it.
CWnd* PASCAL CWnd::GetSafeOwner(CWnd* pParent, HWND* pWndTop)
{
    HWND hWnd = pParent->GetSafeHwnd();
    if (hWnd == NULL)
    {
        CWnd* pMain = AfxGetMainWnd();
        hWnd = pMain->GetSafeHwnd();
    }
    // The top-level window above the owner is the one disabled while modal.
    HWND hWndTop = hWnd;
    while (hWndTop != NULL && (::GetWindowLong(hWndTop, GWL_STYLE) & WS_CHILD))
        hWndTop = ::GetParent(hWndTop);
    if (hWndTop != NULL)
    {
        HWND hPopup = ::GetLastActivePopup(hWndTop);
        if (hPopup != NULL)
            hWnd = hPopup;
    }
    if (pWndTop != NULL)
    {
        if (hWndTop != NULL && ::IsWindowEnabled(hWndTop) && hWndTop != hWnd)
            *pWndTop = hWndTop;
        else
            *pWndTop = NULL;
    }
    return CWnd::FromHandle(hWnd);
}

void CWnd::GetWindowText(CString& rString) const
{
    int n = ::GetWindowTextLength(m_hWnd);
    if (n <= 0)
    {
        rString.Empty();
        return;
    }
    ::GetWindowText(m_hWnd, rString.GetBuffer(n + 1), n + 1);
    rString.ReleaseBuffer();
}

int CWnd::GetDlgItemText(int nID, CString& rString) const
{
    rString.Empty();
    HWND hItem = ::GetDlgItem(m_hWnd, nID);
    if (hItem == NULL)
        return 0;
    int n = ::GetWindowTextLength(hItem);
    if (n > 0)
    {
        ::GetWindowText(hItem, rString.GetBuffer(n + 1), n + 1);
        rString.ReleaseBuffer();
    }
    return rString.GetLength();
}

int CWnd::GetCheckedRadioButton(int nIDFirstButton, int nIDLastButton)
{
    for (int nID = nIDFirstButton; nID <= nIDLastButton; nID++)
        if (IsDlgButtonChecked(nID))
            return nID;
    return 0;
}

// Treats the RECT as two points. In a right-to-left window a larger client x lies further left on
// the screen, so left 10 and right 50 in a client area 200 wide at screen x 0 become about 190 and
// 150; the swap makes left the smaller again.
void CWnd::ClientToScreen(LPRECT lpRect) const
{
    ::ClientToScreen(m_hWnd, (LPPOINT)lpRect);
    ::ClientToScreen(m_hWnd, ((LPPOINT)lpRect) + 1);
    if (GetExStyle() & WS_EX_LAYOUTRTL)
        CRect::SwapLeftRight(lpRect);
}

void CWnd::ScreenToClient(LPRECT lpRect) const
{
    ::ScreenToClient(m_hWnd, (LPPOINT)lpRect);
    ::ScreenToClient(m_hWnd, ((LPPOINT)lpRect) + 1);
    if (GetExStyle() & WS_EX_LAYOUTRTL)
        CRect::SwapLeftRight(lpRect);
}

// Centres on the given window, else on the parent of a child or the owner of a top-level window,
// and then keeps the result within the parent's client area or the monitor's work area. A child is
// placed in its parent's client coordinates and a top-level window in screen coordinates, as
// SetWindowPos expects.
void CWnd::CenterWindow(CWnd* pAlternateOwner)
{
    DWORD dwStyle = GetStyle();
    HWND hWndCenter = pAlternateOwner->GetSafeHwnd();
    if (pAlternateOwner == NULL)
    {
        hWndCenter = (dwStyle & WS_CHILD) ? ::GetParent(m_hWnd) : ::GetWindow(m_hWnd, GW_OWNER);
        if (hWndCenter != NULL)
        {
            // Ask the owner whether another window should be the centre.
            HWND hWndTemp = (HWND)::SendMessage(hWndCenter, WM_QUERYCENTERWND, 0, 0);
            if (hWndTemp != NULL)
                hWndCenter = hWndTemp;
        }
    }
    CRect rcDlg;
    GetWindowRect(&rcDlg);
    CRect rcArea, rcCenter;
    if (!(dwStyle & WS_CHILD))
    {
        if (hWndCenter != NULL)
        {
            DWORD dwAlt = (DWORD)::GetWindowLong(hWndCenter, GWL_STYLE);
            if (!(dwAlt & WS_VISIBLE) || (dwAlt & WS_MINIMIZE))
                hWndCenter = NULL;
        }
        MONITORINFO mi;
        mi.cbSize = sizeof(mi);
        HMONITOR hMon = ::MonitorFromWindow(hWndCenter != NULL ? hWndCenter : m_hWnd, MONITOR_DEFAULTTONEAREST);
        ::GetMonitorInfo(hMon, &mi);
        rcArea = mi.rcWork;
        if (hWndCenter == NULL)
            rcCenter = rcArea;
        else
            ::GetWindowRect(hWndCenter, &rcCenter);
    }
    else
    {
        HWND hWndParent = ::GetParent(m_hWnd);
        ::GetClientRect(hWndParent, &rcArea);
        ::GetClientRect(hWndCenter, &rcCenter);
        ::MapWindowPoints(hWndCenter, hWndParent, (POINT*)&rcCenter, 2);
    }
    int xLeft = (rcCenter.left + rcCenter.right) / 2 - rcDlg.Width() / 2;
    int yTop = (rcCenter.top + rcCenter.bottom) / 2 - rcDlg.Height() / 2;
    // The left and top checks come last, so an oversized window keeps its top left corner in
    // reach. With an area of 0 to 800 and a width of 1000, centring gives -100, the right check
    // -200 and the left check 0.
    if (xLeft + rcDlg.Width() > rcArea.right)
        xLeft = rcArea.right - rcDlg.Width();
    if (xLeft < rcArea.left)
        xLeft = rcArea.left;
    if (yTop + rcDlg.Height() > rcArea.bottom)
        yTop = rcArea.bottom - rcDlg.Height();
    if (yTop < rcArea.top)
        yTop = rcArea.top;
    SetWindowPos(NULL, xLeft, yTop, -1, -1, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

CWnd* CWnd::GetDescendantWindow(int nID, BOOL bOnlyPerm) const
{
    return GetDescendantWindow(m_hWnd, nID, bOnlyPerm);
}

// Tries the direct child with this ID first, then the subtree of each child in Z order. With
// bOnlyPerm a match without a permanent object is passed over and the search goes on; otherwise
// the result may be a temporary object.
CWnd* PASCAL CWnd::GetDescendantWindow(HWND hWnd, int nID, BOOL bOnlyPerm)
{
    HWND hWndChild = ::GetDlgItem(hWnd, nID);
    if (hWndChild != NULL)
    {
        if (::GetTopWindow(hWndChild) != NULL)
        {
            // Prefer a deeper match, as a child may hide one of its own.
            CWnd* pWnd = GetDescendantWindow(hWndChild, nID, bOnlyPerm);
            if (pWnd != NULL)
                return pWnd;
        }
        CWnd* pWnd = bOnlyPerm ? CWnd::FromHandlePermanent(hWndChild) : CWnd::FromHandle(hWndChild);
        if (pWnd != NULL)
            return pWnd;
    }
    for (hWndChild = ::GetTopWindow(hWnd); hWndChild != NULL; hWndChild = ::GetWindow(hWndChild, GW_HWNDNEXT))
    {
        CWnd* pWnd = GetDescendantWindow(hWndChild, nID, bOnlyPerm);
        if (pWnd != NULL)
            return pWnd;
    }
    return NULL;
}

// With bOnlyPerm the message goes straight to the object through AfxCallWndProc, bypassing a
// procedure installed on top of ours. Windows without a permanent object are then left out, though
// their children are still visited if bDeep is set.
void PASCAL CWnd::SendMessageToDescendants(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam, BOOL bDeep,
                                           BOOL bOnlyPerm)
{
    for (HWND hWndChild = ::GetTopWindow(hWnd); hWndChild != NULL;)
    {
        // Take the next sibling first: the message may destroy this child.
        HWND hWndNext = ::GetWindow(hWndChild, GW_HWNDNEXT);
        if (bOnlyPerm)
        {
            CWnd* pWnd = CWnd::FromHandlePermanent(hWndChild);
            if (pWnd != NULL)
                AfxCallWndProc(pWnd, pWnd->m_hWnd, message, wParam, lParam);
        }
        else
        {
            ::SendMessage(hWndChild, message, wParam, lParam);
        }
        if (bDeep && ::IsWindow(hWndChild) && ::GetTopWindow(hWndChild) != NULL)
            SendMessageToDescendants(hWndChild, message, wParam, lParam, bDeep, bOnlyPerm);
        hWndChild = ::IsWindow(hWndNext) ? hWndNext : NULL;
    }
}

BOOL CWnd::GetScrollInfo(int nBar, LPSCROLLINFO lpScrollInfo, UINT nMask)
{
    lpScrollInfo->cbSize = sizeof(*lpScrollInfo);
    lpScrollInfo->fMask = nMask;
    return ::GetScrollInfo(m_hWnd, nBar, lpScrollInfo);
}

BOOL CWnd::SetScrollInfo(int nBar, LPSCROLLINFO lpScrollInfo, BOOL bRedraw)
{
    lpScrollInfo->cbSize = sizeof(*lpScrollInfo);
    ::SetScrollInfo(m_hWnd, nBar, lpScrollInfo, bRedraw);
    return TRUE;
}

// Gives the largest position the scroll box can reach: with a range of 0 to 99 and a page of 10,
// 99 - (10 - 1) = 90. The result is 0 if the scroll information cannot be read.
int CWnd::GetScrollLimit(int nBar)
{
    SCROLLINFO info;
    if (!GetScrollInfo(nBar, &info, SIF_RANGE | SIF_PAGE))
        return 0;
    int nMax = info.nMax;
    if (info.nPage > 1)
        nMax -= (int)info.nPage - 1;
    return nMax;
}

CMenu* CWnd::GetMenu() const
{
    return CMenu::FromHandle(::GetMenu(m_hWnd));
}

BOOL CWnd::SetMenu(CMenu* pMenu)
{
    return ::SetMenu(m_hWnd, pMenu->GetSafeHmenu());
}

CMenu* CWnd::GetSystemMenu(BOOL bRevert) const
{
    return CMenu::FromHandle(::GetSystemMenu(m_hWnd, bRevert));
}

BOOL CWnd::HiliteMenuItem(CMenu* pMenu, UINT nIDHiliteItem, UINT nHilite)
{
    return ::HiliteMenuItem(m_hWnd, pMenu->GetSafeHmenu(), nIDHiliteItem, nHilite);
}

int CWnd::MessageBox(LPCTSTR lpszText, LPCTSTR lpszCaption, UINT nType)
{
    if (lpszCaption == NULL)
        lpszCaption = AfxGetAppName();
    return ::MessageBox(m_hWnd, lpszText, lpszCaption, nType);
}

void CWnd::DragAcceptFiles(BOOL bAccept)
{
    ::DragAcceptFiles(m_hWnd, bAccept);
}

// ---------------------------------------------------------------------------
// Pre-translation

BOOL CWnd::PreTranslateMessage(MSG* pMsg)
{
    // The base version only feeds the tooltips and never takes the message; an override that does
    // not call it cuts its window off from them.
    AFX_MODULE_STATE* pModuleState = AfxGetModuleState();
    if (pModuleState->m_pfnFilterToolTipMessage != NULL)
        (*pModuleState->m_pfnFilterToolTipMessage)(pMsg, this);
    return FALSE;
}

// Offers the message to the target window and then to each parent, up to and including hWndStop,
// until one takes it. Windows without a permanent object are passed over.
BOOL PASCAL CWnd::WalkPreTranslateTree(HWND hWndStop, MSG* pMsg)
{
    for (HWND hWnd = pMsg->hwnd; hWnd != NULL; hWnd = ::GetParent(hWnd))
    {
        CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
        if (pWnd != NULL && pWnd->PreTranslateMessage(pMsg))
            return TRUE;
        // PreTranslateMessage may have destroyed the window, and then its parent can no longer be
        // asked for.
        if (hWnd == hWndStop || !::IsWindow(hWnd))
            break;
    }
    return FALSE;
}

// ---------------------------------------------------------------------------
// Modal loops

void CWnd::SetModalFlags(UINT nAdd, UINT nRemove)
{
    m_nFlags = (m_nFlags & ~nRemove) | nAdd;
}

BOOL CWnd::ContinueModal()
{
    return (m_nFlags & WF_CONTINUEMODAL) != 0;
}

// The result is stored before the flag drops, as RunModalLoop reads it once the flag is clear. The
// window is not destroyed here.
void CWnd::EndModalLoop(int nResult)
{
    m_nModalResult = nResult;
    if (m_nFlags & WF_CONTINUEMODAL)
    {
        m_nFlags &= ~WF_CONTINUEMODAL;
        // Wake the loop: it may be blocked waiting for a message, and the
        // caller may be another thread.
        if (m_hWnd != NULL)
            ::PostMessage(m_hWnd, WM_NULL, 0, 0);
    }
}

// Runs messages until EndModalLoop clears WF_CONTINUEMODAL, the window or object dies, or the pump
// returns false. It switches between idle work on an empty queue and pumping while messages wait.
// The result is m_nModalResult, or -1 if there was no window at the start or the object was
// deleted.
int CWnd::RunModalLoop(DWORD dwFlags)
{
    HWND hWnd = m_hWnd;
    if (hWnd == NULL || !::IsWindow(hWnd))
        return -1;
    // A handler may delete this object; guard records that, and it must be checked before the next
    // use of a member.
    LiveGuard guard(this);
    BOOL bIdle = TRUE;
    LONG lIdleCount = 0;
    BOOL bShowIdle = (dwFlags & MLF_SHOWONIDLE) && !(GetStyle() & WS_VISIBLE);
    HWND hWndParent = ::GetParent(hWnd);
    m_nFlags |= (WF_MODALLOOP | WF_CONTINUEMODAL);
    MSG* pMsg = AfxGetCurrentMessage();
    int nResult = -1;

    for (;;)
    {
        // Idle work while the queue is empty.
        while (bIdle && !::PeekMessage(pMsg, NULL, 0, 0, PM_NOREMOVE))
        {
            if (bShowIdle)
            {
                ::ShowWindow(hWnd, SW_SHOWNORMAL);
                ::UpdateWindow(hWnd);
                bShowIdle = FALSE;
            }
            // lIdleCount is 0 only in the first pass of an idle spell, so the parent hears of each
            // spell once.
            if (!(dwFlags & MLF_NOIDLEMSG) && hWndParent != NULL && lIdleCount == 0)
                ::SendMessage(hWndParent, WM_ENTERIDLE, MSGF_DIALOGBOX, (LPARAM)hWnd);
            if (guard.bDeleted || !::IsWindow(hWnd))
                goto exitLoop;
            // A non-zero answer to WM_KICKIDLE asks for another pass with a higher count; zero
            // ends the idle work until a message counts as idle again.
            if ((dwFlags & MLF_NOKICKIDLE) || !::SendMessage(hWnd, WM_KICKIDLE, MSGF_DIALOGBOX, lIdleCount++))
                bIdle = FALSE;
            if (guard.bDeleted)
                goto exitLoop;
        }

        // Pump while there are messages.
        do
        {
            if (!AfxPumpNestedMessage())
                goto exitLoop;
            // The window (or the object) may have died in a handler.
            if (guard.bDeleted || !::IsWindow(hWnd))
                goto exitLoop;
            if (bShowIdle && (pMsg->message == 0x118 || pMsg->message == WM_SYSKEYDOWN))
            {
                ::ShowWindow(hWnd, SW_SHOWNORMAL);
                ::UpdateWindow(hWnd);
                bShowIdle = FALSE;
            }
            if (!ContinueModal())
                goto exitLoop;
            if (AfxIsIdleMessage(pMsg))
            {
                bIdle = TRUE;
                lIdleCount = 0;
            }
        } while (::PeekMessage(pMsg, NULL, 0, 0, PM_NOREMOVE));
    }

exitLoop:
    if (guard.bDeleted)
        return -1;
    m_nFlags &= ~(WF_MODALLOOP | WF_CONTINUEMODAL);
    nResult = m_nModalResult;
    return nResult;
}

// ---------------------------------------------------------------------------
// Dialog data exchange

void CWnd::DoDataExchange(CDataExchange* pDX)
{
    (void)pDX;
}

// Runs DoDataExchange in the direction given by bSaveAndValidate; an exception of class CException
// thrown on the way is turned into FALSE. Values moved before the throw are not put back.
BOOL CWnd::UpdateData(BOOL bSaveAndValidate)
{
    CDataExchange dx(this, bSaveAndValidate);
    BOOL bOK = FALSE;
    try
    {
        DoDataExchange(&dx);
        bOK = TRUE;
    }
    catch (CUserException* e)
    {
        // The user has been told already.
        e->Delete();
    }
    catch (CException* e)
    {
        e->ReportError(MB_ICONEXCLAMATION);
        e->Delete();
    }
    return bOK;
}

void CWnd::UpdateDialogControls(CCmdTarget* pTarget, BOOL bDisableIfNoHndler)
{
    CCmdUI state;
    for (HWND hWndChild = ::GetTopWindow(m_hWnd); hWndChild != NULL; hWndChild = ::GetWindow(hWndChild, GW_HWNDNEXT))
    {
        state.m_nID = (UINT)(WORD)::GetDlgCtrlID(hWndChild);
        state.m_pOther = CWnd::FromHandle(hWndChild);
        // A control with its own update handler answers first.
        CWnd* pChild = CWnd::FromHandlePermanent(hWndChild);
        if (pChild != NULL && pChild->CWnd::OnCmdMsg(0, MAKELONG(0xFFFF, WM_REFLECT_BASE + WM_COMMAND), &state, NULL))
            continue;
        if (CWnd::OnCmdMsg(state.m_nID, (int)CN_UPDATE_COMMAND_UI, &state, NULL))
            continue;
        // Only push buttons are disabled for want of a handler.
        BOOL bDisableTemp = bDisableIfNoHndler;
        if (bDisableTemp)
        {
            if ((::SendMessage(hWndChild, WM_GETDLGCODE, 0, 0) & DLGC_BUTTON) == 0)
                bDisableTemp = FALSE;
            else
            {
                // The low four bits hold the button type: style 0x50010003 gives 3, which is
                // BS_AUTOCHECKBOX, so that control stays enabled.
                UINT nStyle = (UINT)(::GetWindowLong(hWndChild, GWL_STYLE) & 0x0F);
                if (nStyle == BS_AUTOCHECKBOX || nStyle == BS_AUTO3STATE || nStyle == BS_GROUPBOX ||
                    nStyle == BS_AUTORADIOBUTTON)
                    bDisableTemp = FALSE;
            }
        }
        state.DoUpdate(pTarget, bDisableTemp);
    }
}

// ---------------------------------------------------------------------------
// Layout of bars

void AFXAPI AfxRepositionWindow(AFX_SIZEPARENTPARAMS* lpLayout, HWND hWnd, LPCRECT lpRect)
{
    // GetWindowRect gives screen coordinates, while lpRect is relative to the parent, so the old
    // rectangle is mapped before the comparison. An unchanged window is left alone, which avoids a
    // needless redraw.
    HWND hWndParent = ::GetParent(hWnd);
    CRect rectOld;
    ::GetWindowRect(hWnd, &rectOld);
    ::MapWindowPoints(NULL, hWndParent, (LPPOINT)&rectOld, 2);
    if (::EqualRect(&rectOld, lpRect))
        return;
    int cx = lpRect->right - lpRect->left;
    int cy = lpRect->bottom - lpRect->top;
    if (lpLayout != NULL && lpLayout->hDWP != NULL)
    {
        // DeferWindowPos may return a new handle, so it must be stored each time. On failure it is
        // NULL; this window and those after it are then moved directly, and RepositionBars skips
        // EndDeferWindowPos.
        lpLayout->hDWP = ::DeferWindowPos(lpLayout->hDWP, hWnd, NULL, lpRect->left, lpRect->top, cx, cy,
                                          SWP_NOACTIVATE | SWP_NOZORDER);
        if (lpLayout->hDWP != NULL)
            return;
    }
    ::SetWindowPos(hWnd, NULL, lpRect->left, lpRect->top, cx, cy, SWP_NOACTIVATE | SWP_NOZORDER);
}

// Lets the bars in the ID range take their strips from layout.rect and gives what is left to the
// window nIDLeftOver. The bars are asked in Z order through WM_SIZEPARENT, so that order decides
// which one takes the outer edge. With reposQuery only the resulting size is reported, and no
// batch of moves is opened.
void CWnd::RepositionBars(UINT nIDFirst, UINT nIDLast, UINT nIDLeftOver, UINT nFlags, LPRECT lpRectParam,
                          LPCRECT lpRectClient, BOOL bStretch)
{
    AFX_SIZEPARENTPARAMS layout;
    HWND hWndLeftOver = NULL;
    layout.bStretch = bStretch;
    layout.sizeTotal.cx = layout.sizeTotal.cy = 0;
    if (lpRectClient != NULL)
        layout.rect = *lpRectClient;
    else
        ::GetClientRect(m_hWnd, &layout.rect);
    UINT nMode = nFlags & ~reposNoPosLeftOver;
    layout.hDWP = nMode != reposQuery ? ::BeginDeferWindowPos(8) : NULL;

    for (HWND hWndChild = ::GetTopWindow(m_hWnd); hWndChild != NULL; hWndChild = ::GetWindow(hWndChild, GW_HWNDNEXT))
    {
        UINT nIDC = (UINT)(WORD)::GetDlgCtrlID(hWndChild);
        // The remaining window is only noted here, since its place is known after the last bar has
        // answered.
        if (nIDC == nIDLeftOver)
            hWndLeftOver = hWndChild;
        else if (nIDC >= nIDFirst && nIDC <= nIDLast && CWnd::FromHandlePermanent(hWndChild) != NULL)
            ::SendMessage(hWndChild, WM_SIZEPARENT, 0, (LPARAM)&layout);
    }

    if (nMode == reposQuery)
    {
        if (lpRectParam != NULL)
        {
            if (bStretch)
                ::CopyRect(lpRectParam, &layout.rect);
            else
                ::SetRect(lpRectParam, 0, 0, layout.sizeTotal.cx, layout.sizeTotal.cy);
        }
        return;
    }

    if (nIDLeftOver != 0 && hWndLeftOver != NULL)
    {
        // lpRectParam holds insets here: a rest of 0, 0, 200, 100 with insets of 2 becomes 2, 2,
        // 198, 98.
        if (nMode == reposExtra && lpRectParam != NULL)
        {
            layout.rect.left += lpRectParam->left;
            layout.rect.top += lpRectParam->top;
            layout.rect.right -= lpRectParam->right;
            layout.rect.bottom -= lpRectParam->bottom;
        }
        if ((nFlags & reposNoPosLeftOver) != reposNoPosLeftOver)
        {
            CWnd* pLeftOver = CWnd::FromHandle(hWndLeftOver);
            // The rest is meant for the client area, so the rectangle is widened by the window's
            // borders, which then lie outside it.
            pLeftOver->CalcWindowRect(&layout.rect);
            AfxRepositionWindow(&layout, hWndLeftOver, &layout.rect);
        }
    }
    if (layout.hDWP != NULL)
        ::EndDeferWindowPos(layout.hDWP);
}

// ---------------------------------------------------------------------------
// Dialog templates and their initialisation data

BOOL CWnd::CreateDlgIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd, HINSTANCE hInst)
{
    if (lpDialogTemplate == NULL)
        return FALSE;
    if (hInst == NULL)
        hInst = AfxGetResourceHandle();
    LiveGuard guard(this);
    m_nModalResult = -1;
    // Set before creation, because the dialog may be ended while it handles WM_INITDIALOG; a
    // cleared flag afterwards shows that this happened.
    m_nFlags |= WF_CONTINUEMODAL;
    // Controls named by a class identifier are created by their sites.
    const ZvOccHooks* pOcc = ZvGetOccHooks();
    LPCDLGTEMPLATE lpStripped = pOcc != NULL ? pOcc->pfnStripDlgTemplate(lpDialogTemplate, this) : NULL;
    if (lpStripped != NULL)
        lpDialogTemplate = lpStripped;
    AfxHookWindowCreate(this);
    HWND hWnd = ::CreateDialogIndirectParam(hInst, lpDialogTemplate, pParentWnd->GetSafeHwnd(), AfxDlgProc, 0);
    // Read at once: the thread state's look-up clears the error.
    const DWORD dwError = ::GetLastError();
    if (lpStripped != NULL)
        pOcc->pfnEndDlgTemplate(lpStripped);
    if (!AfxUnhookWindowCreate())
    {
        if (!guard.bDeleted)
            PostNcDestroy();
        ::SetLastError(dwError);
        return FALSE;
    }
    if (hWnd == NULL)
        ::SetLastError(dwError);
    if (guard.bDeleted)
        return hWnd != NULL;
    BOOL bContinue = (m_nFlags & WF_CONTINUEMODAL) != 0;
    // A dialog ended while it initialised is not kept.
    if (hWnd != NULL && !bContinue)
    {
        ::DestroyWindow(hWnd);
        // TRUE although the window is gone: the dialog was created and ended, and m_nModalResult
        // holds its result.
        return TRUE;
    }
    return hWnd != NULL || !bContinue;
}

// Runs the records of DLGINIT data; nSize bounds them when known (0: trust
// the terminating record).
static BOOL ExecuteDlgInitData(HWND hWnd, const BYTE* p, DWORD nSize)
{
    // A record is a 2-byte control ID, a 2-byte message, a 4-byte length and the data. The text
    // "abc" with its zero makes a record of 8 + 4 = 12 bytes, and the string passed on has 3
    // characters. An ID of 0 ends the list.
    const BYTE* pEnd = nSize != 0 ? p + nSize : NULL;
    BOOL bSuccess = TRUE;
    while (bSuccess)
    {
        if (pEnd != NULL && p + 2 > pEnd)
            break;
        WORD nIDC;
        memcpy(&nIDC, p, 2);
        if (nIDC == 0)
            break;
        if (pEnd != NULL && p + 8 > pEnd)
            return FALSE; // truncated record
        WORD nMsg;
        DWORD dwLen;
        memcpy(&nMsg, p + 2, 2);
        memcpy(&dwLen, p + 4, 4);
        p += 8;
        // Compares lengths and not p + dwLen, which could overflow with a huge dwLen.
        if (pEnd != NULL && dwLen > (DWORD)(pEnd - p))
            return FALSE;
        // The data holds 8-bit text in the thread's code page.
        CStringA text((const char*)p, (int)(dwLen != 0 && p[dwLen - 1] == 0 ? dwLen - 1 : dwLen));
        // The numbers in the data are not the ones sent: 0x0401 becomes LB_ADDSTRING, 0x0403
        // CB_ADDSTRING, and 0x1234 below CBEM_INSERTITEM. A record with another number is skipped
        // and does not count as a failure.
        if (nMsg == 0x0401 || nMsg == 0x0403)
        {
            UINT nWinMsg = nMsg == 0x0401 ? LB_ADDSTRING : CB_ADDSTRING;
            CString wide(text);
            if (::SendDlgItemMessage(hWnd, nIDC, nWinMsg, 0, (LPARAM)(LPCTSTR)wide) == -1)
                bSuccess = FALSE;
        }
        else if (nMsg == 0x1234)
        {
            CString wide(text);
            COMBOBOXEXITEM item;
            ZeroMemory(&item, sizeof(item));
            item.mask = CBEIF_TEXT;
            item.iItem = -1;
            item.pszText = (LPTSTR)(LPCTSTR)wide;
            if (::SendDlgItemMessage(hWnd, nIDC, CBEM_INSERTITEM, 0, (LPARAM)&item) == -1)
                bSuccess = FALSE;
        }
        p += dwLen;
    }
    return bSuccess;
}

BOOL AFXAPI AfxExecuteDlgInit(HWND hWnd, LPVOID lpResource)
{
    if (lpResource == NULL)
        return TRUE;
    return ExecuteDlgInitData(hWnd, (const BYTE*)lpResource, 0);
}

// Fills the controls of the dialog from its resource. A dialog without such data counts as
// success, and its direct children, with or without an object, still receive WM_INITIALUPDATE.
BOOL CWnd::ExecuteDlgInit(LPCTSTR lpszResourceName)
{
    BOOL bResult = TRUE;
    if (lpszResourceName != NULL)
    {
        HINSTANCE hInst = FindResourceModule(lpszResourceName, MAKEINTRESOURCE(240));
        HRSRC hRsrc = hInst != NULL ? ::FindResource(hInst, lpszResourceName, MAKEINTRESOURCE(240)) : NULL;
        if (hRsrc != NULL)
        {
            HGLOBAL hRes = ::LoadResource(hInst, hRsrc);
            const BYTE* p = hRes != NULL ? (const BYTE*)::LockResource(hRes) : NULL;
            DWORD nSize = ::SizeofResource(hInst, hRsrc);
            if (p == NULL)
                return FALSE;
            bResult = ExecuteDlgInitData(m_hWnd, p, nSize);
        }
    }
    if (bResult)
        SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, FALSE, FALSE);
    return bResult;
}

BOOL CWnd::ExecuteDlgInit(LPVOID lpResource)
{
    BOOL bResult = AfxExecuteDlgInit(m_hWnd, lpResource);
    if (bResult)
        SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, FALSE, FALSE);
    return bResult;
}

// ---------------------------------------------------------------------------
// Tooltips

static void PASCAL FilterToolTipHook(MSG* pMsg, CWnd* pWnd)
{
    // The hook serves the whole module, so windows that have not asked for tooltips are filtered
    // out here.
    if (pWnd != NULL && (pWnd->m_nFlags & WF_TOOLTIPS) && pWnd->m_hWnd != NULL)
        pWnd->FilterToolTipMessage(pMsg);
}

// Turning tooltips off clears only this window's flag and leaves the module's hook set, since
// other windows may rely on it. Returns the earlier state.
BOOL CWnd::EnableToolTips(BOOL bEnable)
{
    BOOL bWasEnabled = (m_nFlags & WF_TOOLTIPS) != 0;
    if (bEnable)
    {
        m_nFlags |= WF_TOOLTIPS;
        AfxGetModuleState()->m_pfnFilterToolTipMessage = &FilterToolTipHook;
    }
    else
    {
        m_nFlags &= ~WF_TOOLTIPS;
        if (AfxGetThreadState()->m_pLastHit == this)
            CancelToolTips();
    }
    return bWasEnabled;
}

BOOL CWnd::EnableTrackingToolTips(BOOL bEnable)
{
    BOOL bWas = (m_nFlags & WF_TRACKINGTOOLTIPS) != 0;
    if (bEnable)
        m_nFlags |= WF_TRACKINGTOOLTIPS;
    else
        m_nFlags &= ~WF_TRACKINGTOOLTIPS;
    return bWas;
}

// Removes the current tool from the thread's tooltip control.
static void DropLastTool(_AFX_THREAD_STATE* pState)
{
    // The tooltip control finds the tool to delete by the window and ID in m_pLastInfo, so this
    // must run before that record is overwritten. The hit is reset even if there is no control any
    // more.
    if (pState->m_pToolTip != NULL && pState->m_pToolTip->m_hWnd != NULL && pState->m_pLastInfo != NULL &&
        pState->m_nLastHit != -1)
    {
        pState->m_pToolTip->SendMessage(TTM_ACTIVATE, FALSE);
        pState->m_pToolTip->SendMessage(TTM_DELTOOL, 0, (LPARAM)pState->m_pLastInfo);
    }
    pState->m_pLastHit = NULL;
    pState->m_nLastHit = -1;
}

void PASCAL CWnd::CancelToolTips(BOOL bKeys)
{
    (void)bKeys;
    DropLastTool(AfxGetThreadState());
}

// Takes a point in client coordinates and returns the ID of the topmost visible child there, or
// -1. The ID is cut to 16 bits, so a child with ID -1 gives 65535 and is not mistaken for no hit.
INT_PTR CWnd::OnToolHitTest(CPoint point, TOOLINFO* pTI) const
{
    // The visible child under the point, if any.
    HWND hWndChild = NULL;
    for (HWND h = ::GetTopWindow(m_hWnd); h != NULL; h = ::GetWindow(h, GW_HWNDNEXT))
    {
        if (!(::GetWindowLong(h, GWL_STYLE) & WS_VISIBLE))
            continue;
        CRect r;
        ::GetWindowRect(h, &r);
        ::MapWindowPoints(NULL, m_hWnd, (LPPOINT)&r, 2);
        // Mapping into a right-to-left window can leave left greater than right, and PtInRect
        // would then find nothing.
        r.NormalizeRect();
        if (r.PtInRect(point))
        {
            hWndChild = h;
            break;
        }
    }
    if (hWndChild == NULL)
        return -1;
    INT_PTR nHit = (INT_PTR)(WORD)::GetDlgCtrlID(hWndChild);
    if (pTI != NULL && pTI->cbSize >= TTTOOLINFO_V1_SIZE)
    {
        pTI->hwnd = m_hWnd;
        // With TTF_IDISHWND the tool is the child window itself, so uId carries its handle; the
        // text callback makes the control ask pTI->hwnd for the text when it is needed.
        pTI->uId = (UINT_PTR)hWndChild;
        pTI->uFlags |= TTF_IDISHWND;
        pTI->lpszText = LPSTR_TEXTCALLBACK;
    }
    return nHit;
}

// Follows the mouse for one window: a key or button press removes the tip, while a mouse move or
// button release picks the tool under the pointer and is passed on to the tooltip control.
// Control, last tool and last hit are kept per thread and shared by its windows.
void CWnd::FilterToolTipMessage(MSG* pMsg)
{
    UINT message = pMsg->message;
    _AFX_THREAD_STATE* pState = AfxGetThreadState();
    bool bMouse = message == WM_MOUSEMOVE || message == WM_NCMOUSEMOVE || message == WM_LBUTTONUP ||
                  message == WM_RBUTTONUP || message == WM_MBUTTONUP;
    if (!bMouse)
    {
        if ((message >= WM_KEYFIRST && message <= WM_KEYLAST) || message == WM_LBUTTONDOWN ||
            message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN)
            CancelToolTips(TRUE);
        return;
    }
    if (::GetKeyState(VK_LBUTTON) < 0 || ::GetKeyState(VK_RBUTTON) < 0 || ::GetKeyState(VK_MBUTTON) < 0)
        return;

    if (pState->m_pToolTip == NULL)
        pState->m_pToolTip = new CToolTipCtrl;
    CToolTipCtrl* pToolTip = pState->m_pToolTip;
    if (pToolTip->m_hWnd == NULL)
    {
        if (!pToolTip->Create(NULL, TTS_ALWAYSTIP | TTS_NOPREFIX))
            return;
        // A maximum width makes the control honour line breaks in the text; SHRT_MAX keeps it from
        // wrapping on its own.
        pToolTip->SendMessage(TTM_SETMAXTIPWIDTH, 0, SHRT_MAX);
    }
    if (pState->m_pLastInfo == NULL)
    {
        pState->m_pLastInfo = new TOOLINFO;
        ZeroMemory(pState->m_pLastInfo, sizeof(TOOLINFO));
        pState->m_nLastHit = -1;
    }

    // The message point is in screen coordinates, so it can be converted for this window even if
    // the message went to one of its children.
    CPoint point = pMsg->pt;
    ::ScreenToClient(m_hWnd, &point);
    TOOLINFO ti;
    ZeroMemory(&ti, sizeof(ti));
    ti.cbSize = sizeof(ti);
    INT_PTR nHit = OnToolHitTest(point, &ti);
    if (pState->m_nLastHit != nHit || pState->m_pLastHit != this)
    {
        DropLastTool(pState);
        if (nHit != -1)
        {
            if (!(ti.uFlags & TTF_IDISHWND) && ::IsRectEmpty(&ti.rect))
                ::GetClientRect(ti.hwnd, &ti.rect);
            pToolTip->SendMessage(TTM_ADDTOOL, 0, (LPARAM)&ti);
            pToolTip->SendMessage(TTM_ACTIVATE, TRUE);
            *pState->m_pLastInfo = ti;
            pState->m_pLastInfo->lpszText = NULL; // the control keeps its own copy
            pState->m_pLastHit = this;
            pState->m_nLastHit = nHit;
        }
    }
    // Also relayed while the tool stays the same, as the control works out its delays from these
    // messages.
    if (nHit != -1)
    {
        MSG msg = *pMsg;
        pToolTip->SendMessage(TTM_RELAYEVENT, 0, (LPARAM)&msg);
    }
    // Text from OnToolHitTest is allocated with malloc unless a callback.
    if (ti.lpszText != NULL && ti.lpszText != LPSTR_TEXTCALLBACK)
        free(ti.lpszText);
}
