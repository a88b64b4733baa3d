// Frame windows and mini frames.
#include "zvwin_impl.h"

#include <afxext.h>

#include <algorithm>
#include <vector>

using namespace zvwin;

IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)
IMPLEMENT_DYNCREATE(CMiniFrameWnd, CFrameWnd)

const CRect CFrameWnd::rectDefault(CW_USEDEFAULT, CW_USEDEFAULT, 0, 0);

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_CLOSE()
    ON_WM_SIZE()
    ON_WM_ERASEBKGND()
    ON_WM_SETFOCUS()
    ON_WM_INITMENUPOPUP()
    ON_WM_MENUSELECT()
    ON_WM_ENTERIDLE()
    ON_WM_ACTIVATE()
    ON_WM_NCACTIVATE()
    ON_WM_SYSCOLORCHANGE()
    ON_WM_SETTINGCHANGE()
    ON_MESSAGE(WM_SETMESSAGESTRING, OnSetMessageString)
    ON_MESSAGE(WM_POPMESSAGESTRING, OnPopMessageString)
    ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
    ON_MESSAGE(WM_SIZEPARENT, OnSizeParent)
    ON_UPDATE_COMMAND_UI_RANGE(AFX_IDW_CONTROLBAR_FIRST, AFX_IDW_CONTROLBAR_LAST, OnUpdateControlBarMenu)
    ON_COMMAND_EX_RANGE(AFX_IDW_CONTROLBAR_FIRST, AFX_IDW_CONTROLBAR_LAST, OnBarCheck)
END_MESSAGE_MAP()

void PASCAL CFrameWnd::GetFrameList(CPtrArray& frames)
{
    frames.RemoveAll();
    for (CFrameWnd* p : ThreadFrames())
        frames.Add(p);
}

CFrameWnd::CFrameWnd()
    : m_bAutoMenuEnable(TRUE), m_nWindow(-1), m_hMenuDefault(NULL), m_hAccelTable(NULL), m_dwPromptContext(0),
      m_bHelpMode(FALSE), m_pNextFrameWnd(NULL), m_nShowDelay(-1), m_nIDHelp(0), m_nIDTracking(0), m_nIDLastMessage(0),
      m_pViewActive(NULL), m_cModalStack(0), m_phWndDisable(NULL), m_hMenuAlt(NULL), m_bInRecalcLayout(FALSE),
      m_pFloatingFrameClass(NULL), m_nIdleFlags(0)
{
    // The frame is listed from construction to destruction, so GetFrameList can return one that
    // has no window yet.
    ThreadFrames().push_back(this);
}

CFrameWnd::~CFrameWnd()
{
    auto it = std::find(ThreadFrames().begin(), ThreadFrames().end(), this);
    if (it != ThreadFrames().end())
        ThreadFrames().erase(it);
    delete[] m_phWndDisable;
}

BOOL CFrameWnd::PreCreateWindow(CREATESTRUCT& cs)
{
    if (cs.lpszClass == NULL)
    {
        AfxDeferRegisterClass(AFX_WNDFRAMEORVIEW_REG);
        cs.lpszClass = _afxWndFrameOrView;
    }
    return TRUE;
}

BOOL CFrameWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                       LPCTSTR lpszMenuName, DWORD dwExStyle, CCreateContext* pContext)
{
    HMENU hMenu = NULL;
    if (lpszMenuName != NULL)
    {
        HINSTANCE hInst = FindResourceModule(lpszMenuName, RT_MENU);
        hMenu = hInst != NULL ? ::LoadMenu(hInst, lpszMenuName) : NULL;
        if (hMenu == NULL)
        {
            // A failed creation ends in the same cleanup as a destroyed window, which by default
            // deletes the object. After FALSE the caller must not touch the frame.
            PostNcDestroy();
            return FALSE;
        }
    }
    m_strTitle = lpszWindowName;
    if (!CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top, rect.right - rect.left,
                  rect.bottom - rect.top, pParentWnd->GetSafeHwnd(), hMenu, (LPVOID)pContext))
    {
        // The object may be gone already (PostNcDestroy); only locals here.
        if (hMenu != NULL)
            ::DestroyMenu(hMenu);
        return FALSE;
    }
    return TRUE;
}

// Returns NULL when the resource has no icon. LoadFrame passes that on as the class name, and
// PreCreateWindow then fills in the shared frame class.
LPCTSTR CFrameWnd::GetIconWndClass(DWORD dwDefaultStyle, UINT nIDResource)
{
    (void)dwDefaultStyle;
    HINSTANCE hInst = FindResourceModule(MAKEINTRESOURCE(nIDResource), RT_GROUP_ICON);
    if (hInst == NULL)
        return NULL;
    HICON hIcon = ::LoadIcon(hInst, MAKEINTRESOURCE(nIDResource));
    if (hIcon == NULL)
        return NULL;
    AfxDeferRegisterClass(AFX_WNDFRAMEORVIEW_REG);
    return AfxRegisterWndClass(CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, ::LoadCursor(NULL, IDC_ARROW),
                               (HBRUSH)(COLOR_WINDOW + 1), hIcon);
}

BOOL CFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext)
{
    m_nIDHelp = nIDResource;
    CString strFull = LoadResString(nIDResource);
    // The resource string holds several parts divided by newlines; the first is the frame title.
    if (!strFull.IsEmpty())
        AfxExtractSubString(m_strTitle, strFull, 0);
    LPCTSTR lpszClass = GetIconWndClass(dwDefaultStyle, nIDResource);
    // A copy goes to Create, because Create assigns its argument to m_strTitle and should not read
    // from the string it is writing.
    CString strTitle = m_strTitle;
    // A frame without a menu resource gets no menu (the toolkit draws its own bar).
    LPCTSTR lpszMenu =
        FindResourceModule(MAKEINTRESOURCE(nIDResource), RT_MENU) != NULL ? MAKEINTRESOURCE(nIDResource) : NULL;
    if (!Create(lpszClass, strTitle, dwDefaultStyle, rectDefault, pParentWnd, lpszMenu, 0, pContext))
        return FALSE;
    // The menu attached at creation becomes the default, to which OnUpdateFrameMenu and OnDestroy
    // return.
    m_hMenuDefault = ::GetMenu(m_hWnd);
    LoadAccelTable(MAKEINTRESOURCE(nIDResource));
    // With a context the caller has to send the initial update itself, for example through
    // InitialUpdateFrame once the document is ready.
    if (pContext == NULL)
        SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
    return TRUE;
}

BOOL CFrameWnd::LoadAccelTable(LPCTSTR lpszResourceName)
{
    // The first table loaded stays for the life of the frame; a later call returns FALSE and
    // changes nothing.
    if (m_hAccelTable != NULL)
        return FALSE;
    HINSTANCE hInst = FindResourceModule(lpszResourceName, RT_ACCELERATOR);
    if (hInst == NULL)
        return FALSE;
    m_hAccelTable = ::LoadAccelerators(hInst, lpszResourceName);
    return m_hAccelTable != NULL;
}

HACCEL CFrameWnd::GetDefaultAccelerator()
{
    return m_hAccelTable;
}

int CFrameWnd::OnCreate(LPCREATESTRUCT lpcs)
{
    if (CWnd::OnCreate(lpcs) == -1)
        return -1;
    // This is the pContext given to Create. It is NULL for mini frames, whose CreateEx passes no
    // parameter, so they get no client here.
    CCreateContext* pContext = (CCreateContext*)lpcs->lpCreateParams;
    if (!OnCreateClient(lpcs, pContext))
        return -1;
    // Posted rather than sent, so the idle text is set once the message queue runs, when a status
    // bar made during creation already exists.
    PostMessage(WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE);
    RecalcLayout();
    return 0;
}

BOOL CFrameWnd::OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext)
{
    // A missing view class is no error: the frame opens without a client. A child added later with
    // the id AFX_IDW_PANE_FIRST still gets the layout space and the focus.
    if (pContext == NULL || pContext->m_pNewViewClass == NULL)
        return TRUE;
    // The client window of the given class fills the space the bars leave.
    CObject* pObject = pContext->m_pNewViewClass->CreateObject();
    CWnd* pView = DYNAMIC_DOWNCAST(CWnd, pObject);
    if (pView == NULL)
    {
        delete pObject;
        return FALSE;
    }
    // The view starts with an empty rectangle; the RecalcLayout at the end of OnCreate gives it
    // its real size.
    if (!pView->Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, AFX_IDW_PANE_FIRST, pContext))
        return FALSE;
    m_pViewActive = pView;
    return TRUE;
}

void CFrameWnd::OnDestroy()
{
    // The system destroys the menu attached to a window along with the window. Putting the default
    // back leaves an alternative menu alive for whoever owns it.
    if (m_hMenuDefault != NULL && ::GetMenu(m_hWnd) != m_hMenuDefault)
        ::SetMenu(m_hWnd, m_hMenuDefault);
    // Bars may outlive this frame's object (owned floating frames go later).
    for (POSITION pos = m_listControlBars.GetHeadPosition(); pos != NULL;)
    {
        CControlBar* pBar = (CControlBar*)m_listControlBars.GetNext(pos);
        if (pBar != NULL && pBar->m_pDockSite == this)
            pBar->m_pDockSite = NULL;
    }
    m_listControlBars.RemoveAll();
    m_pViewActive = NULL;
    CWnd::OnDestroy();
}

void CFrameWnd::OnClose()
{
    CWinApp* pApp = AfxGetApp();
    if (pApp != NULL && pApp->m_pMainWnd == this)
    {
        // For the main window, a refused save stops the close before anything is destroyed.
        // Documents are closed while the frame still exists.
        if (!pApp->SaveAllModified())
            return;
        pApp->CloseAllDocuments(FALSE);
    }
    DestroyWindow();
}

BOOL CFrameWnd::DestroyWindow()
{
    if (m_cModalStack != 0)
    {
        // Setting the depth to 1 lets one EndModalState call enable the windows again. From a
        // depth of 3 it would only reach 2 and leave them disabled after the frame is gone.
        m_cModalStack = 1;
        EndModalState();
    }
    return CWnd::DestroyWindow();
}

void CFrameWnd::PostNcDestroy()
{
    // Frames live on the heap and go with their window.
    delete this;
}

void CFrameWnd::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    if (nType != SIZE_MINIMIZED)
        RecalcLayout();
}

BOOL CFrameWnd::OnEraseBkgnd(CDC* pDC)
{
    // The client window paints the client area; erasing under it flickers.
    if (m_pViewActive != NULL && m_pViewActive->m_hWnd != NULL)
        return TRUE;
    return CWnd::OnEraseBkgnd(pDC);
}

void CFrameWnd::OnSetFocus(CWnd* pOldWnd)
{
    // The active view comes first, then a child with the first pane id, and the frame keeps the
    // focus only when it has neither.
    HWND hPane = ::GetDlgItem(m_hWnd, AFX_IDW_PANE_FIRST);
    if (m_pViewActive != NULL && m_pViewActive->m_hWnd != NULL)
        m_pViewActive->SetFocus();
    else if (hPane != NULL)
        ::SetFocus(hPane);
    else
        CWnd::OnSetFocus(pOldWnd);
}

void CFrameWnd::RecalcLayout(BOOL bNotify)
{
    if (m_bInRecalcLayout)
    {
        // Asked again while laying out (a bar or a size change): later, at idle.
        DelayRecalcLayout(bNotify);
        return;
    }
    m_bInRecalcLayout = TRUE;
    // Cleared before the work starts: a request that arrives during the layout sets the flags
    // again through DelayRecalcLayout and survives until idle.
    m_nIdleFlags &= ~(idleLayout | idleNotify);
    if (GetStyle() & FWS_SNAPTOBARS)
    {
        // The frame takes the size its bars ask for (floating frames).
        CRect rect(0, 0, 32767, 32767);
        // This call only measures: rect goes in as a huge box and comes back as the size the bars
        // need. The next call moves them into place.
        RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST, reposQuery, &rect, &rect, FALSE);
        RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST, reposExtra, &m_rectBorder, &rect, TRUE);
        CalcWindowRect(&rect);
        // A changed size sends WM_SIZE, which returns through OnSize while m_bInRecalcLayout is
        // still set and so queues one more layout for idle. That pass finds the size unchanged,
        // sends no WM_SIZE, and the cycle ends.
        SetWindowPos(NULL, 0, 0, rect.Width(), rect.Height(), SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOZORDER);
    }
    else
    {
        RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST, reposExtra, &m_rectBorder);
    }
    // Reset before the floating frames are laid out, so that a request for this frame made from
    // there runs at once instead of waiting for idle.
    m_bInRecalcLayout = FALSE;
    LayoutPendingFloatingFrames();
}

void CFrameWnd::DelayRecalcLayout(BOOL bNotify)
{
    m_nIdleFlags |= idleLayout | (bNotify ? idleNotify : 0);
}

LRESULT CFrameWnd::OnSizeParent(WPARAM, LPARAM lParam)
{
    // A frame inside another window fills what the bars leave.
    AFX_SIZEPARENTPARAMS* lpLayout = (AFX_SIZEPARENTPARAMS*)lParam;
    if (lpLayout != NULL && (GetStyle() & WS_CHILD))
    {
        AfxRepositionWindow(lpLayout, m_hWnd, &lpLayout->rect);
        return 0;
    }
    return 0;
}

void CFrameWnd::NegotiateBorderSpace(UINT nBorderCmd, LPRECT lpRectBorder)
{
    switch (nBorderCmd)
    {
    case borderGet:
        if (lpRectBorder != NULL)
            RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST, reposQuery, lpRectBorder);
        break;
    case borderRequest:
        break;
    // The border is stored first because RecalcLayout reads m_rectBorder and takes it off the
    // client's space. NULL removes the border.
    case borderSet:
        if (lpRectBorder == NULL)
            m_rectBorder.SetRectEmpty();
        else
            m_rectBorder = *lpRectBorder;
        RecalcLayout();
        break;
    default:
        break;
    }
}

void CFrameWnd::ActivateFrame(int nCmdShow)
{
    // -1 lets the frame choose: a hidden window is shown, a minimized one restored. Otherwise it
    // stays -1 and the window is only raised, so a maximized frame keeps its size.
    if (nCmdShow == -1)
    {
        if (!IsWindowVisible())
            nCmdShow = SW_SHOWNORMAL;
        else if (IsIconic())
            nCmdShow = SW_RESTORE;
    }
    BringToTop(nCmdShow);
    if (nCmdShow != -1)
    {
        ShowWindow(nCmdShow);
        BringToTop(nCmdShow);
    }
}

void CFrameWnd::BringToTop(int nCmdShow)
{
    // These commands hide the window or show it without activation, so raising it would defeat
    // them. -1 is not among them, and the window is raised.
    if (nCmdShow != SW_HIDE && nCmdShow != SW_MINIMIZE && nCmdShow != SW_SHOWMINNOACTIVE && nCmdShow != SW_SHOWNA &&
        nCmdShow != SW_SHOWNOACTIVATE)
    {
        // A dialog owned by the frame has to come up, not the disabled frame behind it. With no
        // popup open the call returns the frame itself.
        HWND hWndLastPop = ::GetLastActivePopup(m_hWnd);
        ::BringWindowToTop(hWndLastPop != NULL ? hWndLastPop : m_hWnd);
    }
}

void CFrameWnd::OnUpdateFrameTitle(BOOL bAddToTitle)
{
    if ((GetStyle() & FWS_ADDTOTITLE) == 0)
        return;
    CDocument* doc = bAddToTitle ? GetActiveDocument() : NULL;
    UpdateFrameTitleForDocument(doc != NULL ? (LPCTSTR)doc->GetTitle() : NULL);
}

void CFrameWnd::UpdateFrameTitleForDocument(LPCTSTR lpszDocName)
{
    CString title;
    if (lpszDocName != NULL && *lpszDocName != 0)
    {
        CString doc = lpszDocName;
        // m_nWindow starts at -1, meaning no number. With m_nWindow 2, the document "Plan" and the
        // title "App", the result is "Plan:2 - App" with FWS_PREFIXTITLE and "App - Plan:2"
        // without it.
        if (m_nWindow > 0)
            doc.AppendFormat(_T(":%d"), m_nWindow);
        if (GetStyle() & FWS_PREFIXTITLE)
            title = doc + _T(" - ") + m_strTitle;
        else
            title = m_strTitle + _T(" - ") + doc;
    }
    else
    {
        title = m_strTitle;
    }
    // The caption is written only when it differs, which spares a repaint on idle passes that
    // change nothing.
    CString old;
    GetWindowText(old);
    if (old != title)
        SetWindowText(title);
}

void CFrameWnd::UpdateFrameTitle()
{
    OnUpdateFrameTitle(TRUE);
}

void CFrameWnd::OnUpdateFrameMenu(HMENU hMenuAlt)
{
    if (hMenuAlt == NULL)
        hMenuAlt = m_hMenuDefault;
    if (hMenuAlt != NULL && ::GetMenu(m_hWnd) != hMenuAlt)
        ::SetMenu(m_hWnd, hMenuAlt);
}

LRESULT CFrameWnd::OnIdleUpdateCmdUI(WPARAM, LPARAM)
{
    // Requests made while these run wait for the next idle pass.
    UINT nFlags = m_nIdleFlags;
    m_nIdleFlags = 0;
    if (nFlags & idleMenu)
        OnUpdateFrameMenu(m_hMenuAlt);
    if (nFlags & idleTitle)
        OnUpdateFrameTitle(TRUE);
    if (nFlags & idleLayout)
    {
        RecalcLayout((nFlags & idleNotify) != 0);
        UpdateWindow();
    }
    // Catches up when the tracked id moved without a message. OnSetMessageString makes both ids
    // equal, so the next pass has nothing to send.
    if (m_nIDTracking != m_nIDLastMessage)
        SetMessageText(m_nIDTracking);
    return 0;
}

// ---------------------------------------------------------------------------
// Commands and menus

BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // Marks this frame as the routing frame of the thread. The destructor puts the former one back
    // on every return below.
    CPushRoutingFrame push(this);
    // The client window first, then the frame, then the application.
    if (m_pViewActive != NULL && m_pViewActive->m_hWnd != NULL &&
        m_pViewActive->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    CWinApp* pApp = AfxGetApp();
    return pApp != NULL && pApp->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CFrameWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    return CWnd::OnCommand(wParam, lParam);
}

BOOL CFrameWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    NMHDR* pNMHDR = (NMHDR*)lParam;
    if (pNMHDR->code == TTN_NEEDTEXTW)
    {
        // Ids of tools that are windows do not fit a message-map range.
        if (CWnd::OnNotify(wParam, lParam, pResult))
            return TRUE;
        // Handlers had the first chance above; the string table supplies the tip only when none of
        // them took the notification.
        return OnToolTipText(0, pNMHDR, pResult);
    }
    return CWnd::OnNotify(wParam, lParam, pResult);
}

BOOL CFrameWnd::OnToolTipText(UINT, NMHDR* pNMHDR, LRESULT* pResult)
{
    TOOLTIPTEXTW* pTTT = (TOOLTIPTEXTW*)pNMHDR;
    UINT_PTR nID = pNMHDR->idFrom;
    // With this flag idFrom holds a window handle, so the id has to be fetched from the window.
    // The WORD cast keeps the low 16 bits: an id of -1 becomes 65535.
    if (pTTT->uFlags & TTF_IDISHWND)
        nID = (UINT)(WORD)::GetDlgCtrlID((HWND)nID);
    CString strTipText;
    if (nID != 0)
    {
        // "prompt\ntip": the part after the newline is the tip.
        CString strFull = LoadResString((UINT)nID);
        AfxExtractSubString(strTipText, strFull, 1, _T('\n'));
    }
    // The field holds 80 characters, so a longer tip is cut to 79 and its terminator.
    lstrcpyn(pTTT->szText, strTipText, sizeof(pTTT->szText) / sizeof(pTTT->szText[0]));
    if (pResult != NULL)
        *pResult = 0;
    ::SetWindowPos(pNMHDR->hwndFrom, HWND_TOP, 0, 0, 0, 0,
                   SWP_NOACTIVATE | SWP_NOSIZE | SWP_NOMOVE | SWP_NOOWNERZORDER);
    return TRUE;
}

BOOL CFrameWnd::PreTranslateMessage(MSG* pMsg)
{
    if (CWnd::PreTranslateMessage(pMsg))
        return TRUE;
    if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST)
    {
        HACCEL hAccel = GetDefaultAccelerator();
        // TranslateAccelerator sends the command to the frame itself. TRUE tells the caller that
        // the key is used up and must not be dispatched again.
        return hAccel != NULL && ::TranslateAccelerator(m_hWnd, hAccel, pMsg);
    }
    return FALSE;
}

void CFrameWnd::OnInitMenuPopup(CMenu* pMenu, UINT, BOOL bSysMenu)
{
    if (bSysMenu || pMenu == NULL)
        return;
    CCmdUI state;
    state.m_pMenu = pMenu;
    state.m_nIndexMax = pMenu->GetMenuItemCount();
    for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; state.m_nIndex++)
    {
        state.m_nID = pMenu->GetMenuItemID(state.m_nIndex);
        if (state.m_nID == 0)
            continue; // separator
        if (state.m_nID == (UINT)-1)
        {
            // A popup: ask with its first item, never disable it.
            state.m_pSubMenu = pMenu->GetSubMenu(state.m_nIndex);
            // A submenu that is empty or starts with a separator or another popup has no command
            // to ask with, and is left as it is.
            if (state.m_pSubMenu == NULL || (state.m_nID = state.m_pSubMenu->GetMenuItemID(0)) == 0 ||
                state.m_nID == (UINT)-1)
                continue;
            state.DoUpdate(this, FALSE);
        }
        else
        {
            state.m_pSubMenu = NULL;
            // The second argument greys an item that has no handler. Ids from 0xF000 up are
            // exempt, and so is the whole menu when m_bAutoMenuEnable is off.
            state.DoUpdate(this, m_bAutoMenuEnable && state.m_nID < 0xF000);
        }
        // A handler may have added or removed items.
        UINT nCount = pMenu->GetMenuItemCount();
        if (nCount < state.m_nIndexMax)
        {
            // Say the handler of item 3 of 10 removes its own item, leaving 9. The index goes back
            // to 2, and the loop's increment brings it to 3, where the following item now sits.
            state.m_nIndex -= (state.m_nIndexMax - nCount);
            while (state.m_nIndex < nCount && pMenu->GetMenuItemID(state.m_nIndex) == state.m_nID)
                state.m_nIndex++;
        }
        state.m_nIndexMax = nCount;
    }
}

void CFrameWnd::OnMenuSelect(UINT nItemID, UINT nFlags, HMENU)
{
    if (nFlags == 0xFFFF)
        m_nIDTracking = AFX_IDS_IDLEMESSAGE; // menu closed
    else if (nItemID == 0 || (nFlags & (MF_SEPARATOR | MF_POPUP | MF_MENUBREAK | MF_MENUBARBREAK)))
        m_nIDTracking = 0;
    else
        m_nIDTracking = nItemID;
    if (m_nIDTracking != m_nIDLastMessage)
        SetMessageText(m_nIDTracking);
}

void CFrameWnd::OnEnterIdle(UINT nWhy, CWnd* pWho)
{
    CWnd::OnEnterIdle(nWhy, pWho);
    // The normal idle pass does not run while a menu is open, so a prompt that is still behind is
    // brought up to date here.
    if (nWhy != MSGF_MENU || m_nIDTracking == m_nIDLastMessage)
        return;
    SetMessageText(m_nIDTracking);
}

void CFrameWnd::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized)
{
    CWnd::OnActivate(nState, pWndOther, bMinimized);
    if (nState != WA_INACTIVE && !bMinimized && m_pViewActive != NULL && m_pViewActive->m_hWnd != NULL)
        m_pViewActive->SetFocus();
}

BOOL CFrameWnd::OnNcActivate(BOOL bActive)
{
    if (m_nFlags & WF_STAYACTIVE)
        bActive = TRUE;
    // Tested after WF_STAYACTIVE so that it wins: a disabled frame is drawn inactive even when it
    // is meant to stay active.
    if (!IsWindowEnabled())
        bActive = FALSE;
    return (BOOL)DefWindowProc(WM_NCACTIVATE, bActive, 0);
}

void CFrameWnd::OnSysColorChange()
{
    CWnd::OnSysColorChange();
    // The system sends this to top-level windows only; child windows learn of it through the
    // frame.
    SendMessageToDescendants(WM_SYSCOLORCHANGE, 0, 0, TRUE, TRUE);
}

void CFrameWnd::OnSettingChange(UINT uFlags, LPCTSTR lpszSection)
{
    CWnd::OnSettingChange(uFlags, lpszSection);
    SendMessageToDescendants(WM_SETTINGCHANGE, uFlags, (LPARAM)lpszSection, TRUE, TRUE);
}

// ---------------------------------------------------------------------------
// Status text

CWnd* CFrameWnd::GetMessageBar()
{
    return GetDescendantWindow(AFX_IDW_STATUS_BAR, TRUE);
}

void CFrameWnd::GetMessageString(UINT nID, CString& rMessage) const
{
    CString strFull = LoadResString(nID);
    AfxExtractSubString(rMessage, strFull, 0, _T('\n'));
}

void CFrameWnd::SetMessageText(LPCTSTR lpszText)
{
    // The text travels with id 0, so both message ids become 0 and the next prompt with a real id
    // counts as a change.
    SendMessage(WM_SETMESSAGESTRING, 0, (LPARAM)lpszText);
}

void CFrameWnd::SetMessageText(UINT nID)
{
    SendMessage(WM_SETMESSAGESTRING, (WPARAM)nID);
}

// Shows a text and records its id. A string in lParam wins over the id in wParam; with neither,
// NULL clears the bar. The ids are stored even without a status bar, and the former id is returned
// so that a caller can restore it.
LRESULT CFrameWnd::OnSetMessageString(WPARAM wParam, LPARAM lParam)
{
    UINT nIDLast = m_nIDLastMessage;
    m_nFlags &= ~WF_NOPOPMSG;
    CWnd* pMessageBar = GetMessageBar();
    if (pMessageBar != NULL)
    {
        CString strMessage;
        LPCTSTR lpsz = NULL;
        if (lParam != 0)
            lpsz = (LPCTSTR)lParam;
        else if (wParam != 0)
        {
            GetMessageString((UINT)wParam, strMessage);
            lpsz = strMessage;
        }
        pMessageBar->SetWindowText(lpsz);
    }
    m_nIDLastMessage = (UINT)wParam;
    m_nIDTracking = (UINT)wParam;
    return nIDLast;
}

LRESULT CFrameWnd::OnPopMessageString(WPARAM wParam, LPARAM lParam)
{
    // While this flag is set a pop leaves the text alone; the next WM_SETMESSAGESTRING clears the
    // flag.
    if (m_nFlags & WF_NOPOPMSG)
        return 0;
    return SendMessage(WM_SETMESSAGESTRING, wParam, lParam);
}

// ---------------------------------------------------------------------------
// Control bars of the docking layer

CControlBar* CFrameWnd::GetControlBar(UINT nID)
{
    if (nID == 0)
        return NULL;
    POSITION pos = m_listControlBars.GetHeadPosition();
    while (pos != NULL)
    {
        // Bars derive from CWnd first, so the pointer is the window object too.
        void* p = m_listControlBars.GetNext(pos);
        CWnd* pWnd = (CWnd*)p;
        // A listed bar may have no window yet, or no longer, and then has no id to compare.
        if (pWnd != NULL && pWnd->m_hWnd != NULL && (UINT)::GetDlgCtrlID(pWnd->m_hWnd) == nID)
            return (CControlBar*)p;
    }
    return NULL;
}

void CFrameWnd::AddControlBar(CControlBar* pBar)
{
    // A bar is listed once, however often it is added. The list does not own its bars: taking one
    // out, or destroying the frame, does not delete it.
    if (pBar != NULL && m_listControlBars.Find(pBar) == NULL)
        m_listControlBars.AddTail(pBar);
}

void CFrameWnd::RemoveControlBar(CControlBar* pBar)
{
    POSITION pos = m_listControlBars.Find(pBar);
    if (pos != NULL)
        m_listControlBars.RemoveAt(pos);
}

// ---------------------------------------------------------------------------
// Modal state

struct DisableCollect
{
    HWND hWndFrame;
    std::vector<HWND> windows;
};

static BOOL CALLBACK CollectEnabled(HWND hWnd, LPARAM lParam)
{
    DisableCollect* p = (DisableCollect*)lParam;
    // Windows already disabled are left out, since EndModalState enables whatever is collected
    // here. Only the frame and the windows it owns directly count.
    if (::IsWindowEnabled(hWnd) && (hWnd == p->hWndFrame || ::GetWindow(hWnd, GW_OWNER) == p->hWndFrame))
        p->windows.push_back(hWnd);
    return TRUE;
}

void CFrameWnd::BeginModalState()
{
    // Calls nest: only the outermost one disables windows, and the matching last EndModalState
    // enables them.
    if (m_cModalStack++ != 0)
        return;
    DisableCollect c;
    c.hWndFrame = m_hWnd;
    ::EnumThreadWindows(::GetCurrentThreadId(), CollectEnabled, (LPARAM)&c);
    delete[] m_phWndDisable;
    // One entry more than there are windows, for the NULL that stops the loop in EndModalState: 3
    // windows take 4 entries.
    m_phWndDisable = new HWND[c.windows.size() + 1];
    size_t i = 0;
    for (HWND h : c.windows)
    {
        ::EnableWindow(h, FALSE);
        m_phWndDisable[i++] = h;
    }
    m_phWndDisable[i] = NULL;
}

void CFrameWnd::EndModalState()
{
    // The order of the tests matters: at depth 0 the counter is not decremented, so a surplus call
    // does nothing. From depth 2 the call goes to 1 and returns.
    if (m_cModalStack == 0 || --m_cModalStack != 0 || m_phWndDisable == NULL)
        return;
    // A window may have been destroyed during the modal state, hence the test before enabling.
    for (HWND* p = m_phWndDisable; *p != NULL; p++)
        if (::IsWindow(*p))
            ::EnableWindow(*p, TRUE);
    delete[] m_phWndDisable;
    m_phWndDisable = NULL;
}

// Marks the windows that ShowOwned itself has hidden. Showing brings back just those, so a palette
// that was hidden before stays hidden.
static const wchar_t kTempHideProp[] = L"ZvWin.TempHide";

struct OwnedShow
{
    HWND hWndFrame;
    BOOL bShow;
};

static BOOL CALLBACK ShowOwned(HWND hWnd, LPARAM lParam)
{
    OwnedShow* p = (OwnedShow*)lParam;
    if (::GetWindow(hWnd, GW_OWNER) != p->hWndFrame)
        return TRUE;
    if (!p->bShow && ::IsWindowVisible(hWnd))
    {
        ::SetProp(hWnd, kTempHideProp, (HANDLE)1);
        ::ShowWindow(hWnd, SW_HIDE);
    }
    else if (p->bShow && ::RemoveProp(hWnd, kTempHideProp) != NULL)
    {
        ::ShowWindow(hWnd, SW_SHOWNOACTIVATE);
    }
    return TRUE;
}

void CFrameWnd::ShowOwnedWindows(BOOL bShow)
{
    OwnedShow s = {m_hWnd, bShow};
    ::EnumThreadWindows(::GetCurrentThreadId(), ShowOwned, (LPARAM)&s);
}

void CFrameWnd::InitialUpdateFrame(void*, BOOL bMakeVisible)
{
    // Sent before the frame is shown, so that the views have their content when they first paint.
    SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
    if (bMakeVisible)
    {
        ActivateFrame();
        OnUpdateFrameTitle(TRUE);
    }
}

CPushRoutingFrame::CPushRoutingFrame(CFrameWnd* pNewFrame)
{
    pThreadState = AfxGetThreadState();
    // The former frame is kept in the guard itself, so nested routing unwinds in reverse order,
    // like a stack.
    pOldRoutingFrame = pThreadState->m_pRoutingFrame;
    pThreadState->m_pRoutingFrame = pNewFrame;
}

CPushRoutingFrame::~CPushRoutingFrame()
{
    if (pThreadState != NULL)
        pThreadState->m_pRoutingFrame = pOldRoutingFrame;
}

// ---------------------------------------------------------------------------
// CMiniFrameWnd

BEGIN_MESSAGE_MAP(CMiniFrameWnd, CFrameWnd)
    ON_WM_NCACTIVATE()
END_MESSAGE_MAP()

CMiniFrameWnd::CMiniFrameWnd() : m_bSysTracking(FALSE), m_bInSys(FALSE), m_bActive(FALSE) {}

BOOL CMiniFrameWnd::Create(LPCTSTR lpClassName, LPCTSTR lpWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                           UINT nID)
{
    return CreateEx(0, lpClassName, lpWindowName, dwStyle, rect, pParentWnd, nID);
}

BOOL CMiniFrameWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpClassName, LPCTSTR lpWindowName, DWORD dwStyle,
                             const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    m_strTitle = lpWindowName;
    // Chosen before the window is made, so the frame class that CFrameWnd::PreCreateWindow
    // supplies for NULL is not used here.
    if (lpClassName == NULL)
        lpClassName = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(NULL, IDC_ARROW));
    return CWnd::CreateEx(dwExStyle, lpClassName, lpWindowName, dwStyle, rect.left, rect.top, rect.right - rect.left,
                          rect.bottom - rect.top, pParentWnd->GetSafeHwnd(), (HMENU)(UINT_PTR)nID, NULL);
}

BOOL CMiniFrameWnd::PreCreateWindow(CREATESTRUCT& cs)
{
    // The system knows only WS_THICKFRAME, so either MFS bit is translated to get a sizing border.
    if (cs.style & (MFS_4THICKFRAME | MFS_THICKFRAME))
        cs.style |= WS_THICKFRAME;
    if (cs.style & WS_CAPTION)
        cs.dwExStyle |= WS_EX_TOOLWINDOW;
    // The MFS bits stay in the low word of the style: the system does not
    // read it for this class, and frames and bars ask for them later.
    if (!CFrameWnd::PreCreateWindow(cs))
        return FALSE;
    // Removed last, so a mini frame has no sunken edge even when the caller asked for one.
    cs.dwExStyle &= ~WS_EX_CLIENTEDGE;
    return TRUE;
}

void CMiniFrameWnd::CalcWindowRect(LPRECT lpClientRect, UINT nAdjustType)
{
    CFrameWnd::CalcWindowRect(lpClientRect, nAdjustType);
}

BOOL CMiniFrameWnd::OnNcActivate(BOOL bActive)
{
    // A palette looks active while its owner frame is active.
    HWND hOwner = ::GetWindow(m_hWnd, GW_OWNER);
    // Clicking from the palette into its owner would otherwise grey the palette's caption.
    if (!bActive && hOwner != NULL && ::GetActiveWindow() == hOwner)
        bActive = TRUE;
    // Keeps the state as drawn, which can be TRUE while another window is active. The base class
    // is not called, so its WF_STAYACTIVE and disabled tests do not apply here.
    m_bActive = bActive;
    return (BOOL)DefWindowProc(WM_NCACTIVATE, bActive, 0);
}

void CFrameWnd::OnUpdateControlBarMenu(CCmdUI* pCmdUI)
{
    CControlBar* pBar = GetControlBar(pCmdUI->m_nID);
    if (pBar == NULL)
    {
        // No bar of this frame has the id, so other handlers must still get their chance at it.
        pCmdUI->ContinueRouting();
        return;
    }
    // The style bit tells whether the bar itself is switched on. IsWindowVisible would also depend
    // on its parents and lose the check mark while the frame is hidden.
    pCmdUI->SetCheck((pBar->GetStyle() & WS_VISIBLE) != 0);
}

BOOL CFrameWnd::OnBarCheck(UINT nID)
{
    CControlBar* pBar = GetControlBar(nID);
    // FALSE lets the command travel on to further handlers.
    if (pBar == NULL)
        return FALSE;
    // Toggles by the same style bit that sets the check mark, so menu and bar agree. The last
    // argument asks for no delay.
    ShowControlBar(pBar, (pBar->GetStyle() & WS_VISIBLE) == 0, FALSE);
    return TRUE;
}
