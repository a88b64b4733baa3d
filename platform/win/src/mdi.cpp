// Multiple-document frames and document templates (see zvwin_mdi.h).
#include "zvwin_impl.h"
#include <zvwin_view.h>

// Puts the system's MDI windows behind frame, child and document classes. The main frame creates
// an MDICLIENT window and keeps its handle; child windows are made, activated, sized and destroyed
// by messages sent to that client, so the client has to exist before the first child is created.
// Messages that are not handled go to the system's MDI default procedures rather than the ordinary
// one. A document keeps a list of its views, each pointing back to it, and renumbers the frames
// around those views whenever the list or the title changes.
IMPLEMENT_DYNCREATE(CMDIFrameWnd, CFrameWnd)
IMPLEMENT_DYNCREATE(CMDIChildWnd, CFrameWnd)
IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)
IMPLEMENT_DYNAMIC(CDocTemplate, CCmdTarget)
IMPLEMENT_DYNAMIC(CMultiDocTemplate, CDocTemplate)

CMDIFrameWnd::CMDIFrameWnd() : m_hWndMDIClient(NULL) {}

// The client reports both the active window and its maximized state in one message. An active
// window that has no permanent CMDIChildWnd object gives NULL, the same answer as having no child.
CMDIChildWnd* CMDIFrameWnd::MDIGetActive(BOOL* pbMaximized) const
{
    BOOL maximized = FALSE;
    HWND active =
        m_hWndMDIClient != NULL ? (HWND)::SendMessage(m_hWndMDIClient, WM_MDIGETACTIVE, 0, (LPARAM)&maximized) : NULL;
    CMDIChildWnd* child = DYNAMIC_DOWNCAST(CMDIChildWnd, CWnd::FromHandlePermanent(active));
    // Written even when there is no child, so the caller reads FALSE and not a leftover value.
    if (pbMaximized != NULL)
        *pbMaximized = child != NULL && maximized;
    return child;
}

void CMDIFrameWnd::MDIActivate(CWnd* pWndActivate)
{
    if (m_hWndMDIClient != NULL && pWndActivate != NULL)
        ::SendMessage(m_hWndMDIClient, WM_MDIACTIVATE, (WPARAM)pWndActivate->GetSafeHwnd(), 0);
}

void CMDIFrameWnd::MDIMaximize(CWnd* pWnd)
{
    if (m_hWndMDIClient != NULL && pWnd != NULL)
        ::SendMessage(m_hWndMDIClient, WM_MDIMAXIMIZE, (WPARAM)pWnd->GetSafeHwnd(), 0);
}

void CMDIFrameWnd::MDIRestore(CWnd* pWnd)
{
    if (m_hWndMDIClient != NULL && pWnd != NULL)
        ::SendMessage(m_hWndMDIClient, WM_MDIRESTORE, (WPARAM)pWnd->GetSafeHwnd(), 0);
}

BOOL CMDIFrameWnd::CreateClient(LPCREATESTRUCT, CMenu* pWindowMenu)
{
    CLIENTCREATESTRUCT ccs = {};
    // The system appends its list of open children to this menu; with NULL there is no such list.
    ccs.hWindowMenu = pWindowMenu != NULL ? pWindowMenu->GetSafeHmenu() : NULL;
    // The client numbers its children upwards from this id, so other commands of the frame must
    // stay clear of the range.
    ccs.idFirstChild = AFX_IDM_FIRST_MDICHILD;
    // The rectangle is empty, so the client covers no area until it is sized. For a child window
    // the menu argument carries the window id.
    m_hWndMDIClient = ::CreateWindowEx(WS_EX_CLIENTEDGE, _T("MDICLIENT"), NULL,
                                       WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, 0, 0, 0, 0, m_hWnd,
                                       (HMENU)(UINT_PTR)AFX_IDW_PANE_FIRST, AfxGetInstanceHandle(), &ccs);
    return m_hWndMDIClient != NULL;
}

BOOL CMDIFrameWnd::OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext*)
{
    // The menu bar must already be attached to the frame at this point, or the client is created
    // without a window menu.
    HMENU bar = ::GetMenu(m_hWnd);
    HMENU windowMenu = bar != NULL ? GetWindowMenuPopup(bar) : NULL;
    return CreateClient(lpcs, windowMenu != NULL ? CMenu::FromHandle(windowMenu) : NULL);
}

HMENU CMDIFrameWnd::GetWindowMenuPopup(HMENU hMenuBar)
{
    // The window menu is the last popup whose first command is an MDI command.
    for (int i = hMenuBar != NULL ? ::GetMenuItemCount(hMenuBar) - 1 : -1; i >= 0; --i)
    {
        // Searching from the right lets the rightmost match win. A null bar starts the loop at -1,
        // which skips it.
        HMENU popup = ::GetSubMenu(hMenuBar, i);
        if (popup == NULL)
            continue;
        // An empty popup, or one whose first item opens a submenu, gives (UINT)-1, which lies
        // outside the range tested next.
        const UINT id = ::GetMenuItemID(popup, 0);
        if (id >= 0xE130 && id <= 0xE13F) // the class library's window commands
            return popup;
    }
    return NULL;
}

CFrameWnd* CMDIFrameWnd::GetActiveFrame()
{
    // With no active child the frame stands in for it, so callers get a frame in either case.
    CMDIChildWnd* child = MDIGetActive();
    return child != NULL ? (CFrameWnd*)child : (CFrameWnd*)this;
}

LRESULT CMDIFrameWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // DefFrameProc needs the client handle to carry out MDI work such as switching to a child
    // picked from the window menu.
    return ::DefFrameProc(m_hWnd, m_hWndMDIClient, message, wParam, lParam);
}

BEGIN_MESSAGE_MAP(CMDIChildWnd, CFrameWnd)
    ON_WM_CREATE()
END_MESSAGE_MAP()

CMDIChildWnd::CMDIChildWnd() : m_hMenuShared(NULL), m_bPseudoInactive(FALSE) {}

BOOL CMDIChildWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                          CMDIFrameWnd* pParentWnd, CCreateContext* pContext)
{
    // Without an explicit parent the application's main window is used, provided that it is an MDI
    // frame.
    if (pParentWnd == NULL)
        pParentWnd = DYNAMIC_DOWNCAST(CMDIFrameWnd, AfxGetMainWnd());
    if (pParentWnd == NULL || pParentWnd->m_hWndMDIClient == NULL)
        return FALSE;
    if (lpszClassName == NULL)
    {
        AfxDeferRegisterClass(AFX_WNDFRAMEORVIEW_REG);
        lpszClassName = AfxRegisterWndClass(CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, ::LoadCursor(NULL, IDC_ARROW),
                                            (HBRUSH)(COLOR_WINDOW + 1));
    }
    m_strTitle = lpszWindowName;
    MDICREATESTRUCT mcs = {};
    mcs.szClass = lpszClassName;
    mcs.szTitle = lpszWindowName;
    mcs.hOwner = AfxGetInstanceHandle();
    // Equality of the left and right edges is enough to recognise rectDefault, and then position
    // and size are all left to the system. Otherwise edges become a size: left 10, top 20, right
    // 310, bottom 220 gives x 10, y 20, cx 300, cy 200.
    const bool whole = rect.left == rectDefault.left && rect.right == rectDefault.right;
    mcs.x = whole ? CW_USEDEFAULT : rect.left;
    mcs.y = whole ? CW_USEDEFAULT : rect.top;
    mcs.cx = whole ? CW_USEDEFAULT : rect.right - rect.left;
    mcs.cy = whole ? CW_USEDEFAULT : rect.bottom - rect.top;
    // Showing and maximizing are held back here and done after creation from the original dwStyle.
    // WS_MAXIMIZE takes effect only together with WS_VISIBLE.
    mcs.style = dwStyle & ~(WS_MAXIMIZE | WS_VISIBLE);
    mcs.lParam = (LPARAM)pContext;
    // The hook has to be set before the message is sent, because the window is created, and
    // OnCreate runs, inside that SendMessage call.
    AfxHookWindowCreate(this);
    HWND hWnd = (HWND)::SendMessage(pParentWnd->m_hWndMDIClient, WM_MDICREATE, 0, (LPARAM)&mcs);
    if (!AfxUnhookWindowCreate() || hWnd == NULL)
        return FALSE;
    if ((dwStyle & WS_VISIBLE) != 0)
    {
        ::ShowWindow(hWnd, (dwStyle & WS_MAXIMIZE) != 0 ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
        ::SendMessage(pParentWnd->m_hWndMDIClient, WM_MDIACTIVATE, (WPARAM)hWnd, 0);
    }
    return TRUE;
}

int CMDIChildWnd::OnCreate(LPCREATESTRUCT lpcs)
{
    // The create parameter of an MDI child is the MDI record; the frame
    // expects the creation context it carries.
    CREATESTRUCT cs = *lpcs;
    const MDICREATESTRUCT* mcs = (const MDICREATESTRUCT*)lpcs->lpCreateParams;
    // The change goes into the local copy, so the structure the system passed keeps its MDI
    // record. The context is the one Create stored in mcs.lParam.
    cs.lpCreateParams = mcs != NULL ? (LPVOID)mcs->lParam : NULL;
    return CFrameWnd::OnCreate(&cs);
}

CMDIFrameWnd* CMDIChildWnd::GetMDIFrame() const
{
    // A child's parent is the client and the client's parent is the frame, hence two steps up.
    HWND client = m_hWnd != NULL ? ::GetParent(m_hWnd) : NULL;
    return DYNAMIC_DOWNCAST(CMDIFrameWnd, CWnd::FromHandlePermanent(client != NULL ? ::GetParent(client) : NULL));
}

void CMDIChildWnd::MDIActivate()
{
    // The parent of an MDI child is the client window, so the message needs no lookup of the
    // frame.
    if (m_hWnd != NULL)
        ::SendMessage(::GetParent(m_hWnd), WM_MDIACTIVATE, (WPARAM)m_hWnd, 0);
}

void CMDIChildWnd::MDIMaximize()
{
    if (m_hWnd != NULL)
        ::SendMessage(::GetParent(m_hWnd), WM_MDIMAXIMIZE, (WPARAM)m_hWnd, 0);
}

void CMDIChildWnd::MDIRestore()
{
    if (m_hWnd != NULL)
        ::SendMessage(::GetParent(m_hWnd), WM_MDIRESTORE, (WPARAM)m_hWnd, 0);
}

BOOL CMDIChildWnd::DestroyWindow()
{
    // Inside an MDI frame the client must do the destroying, so that it can activate another child
    // and update the window menu. A window without such a frame takes the ordinary path.
    if (m_hWnd == NULL || GetMDIFrame() == NULL)
        return CFrameWnd::DestroyWindow();
    if (m_cModalStack != 0)
    {
        // Setting the count to 1 lets one EndModalState call stand for all nested levels, so a
        // stack of 3 does not need three calls.
        m_cModalStack = 1;
        EndModalState();
    }
    const HWND hWnd = m_hWnd; // this object is gone once the client destroyed it
    MDIDestroy();
    // WM_MDIDESTROY returns zero whatever happens, so success is judged by whether the handle is
    // still a window.
    return !::IsWindow(hWnd);
}

void CMDIChildWnd::MDIDestroy()
{
    if (m_hWnd != NULL)
        ::SendMessage(::GetParent(m_hWnd), WM_MDIDESTROY, (WPARAM)m_hWnd, 0);
}

LRESULT CMDIChildWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // MDI children need this procedure for maximizing, activation and child switching, which
    // DefWindowProc does not handle.
    return ::DefMDIChildProc(m_hWnd, message, wParam, lParam);
}

CDocument::CDocument() {}

CDocument::~CDocument()
{
    // The views are not deleted. Clearing their back pointers keeps a view that outlives the
    // document from using it.
    for (POSITION pos = GetFirstViewPosition(); pos != NULL;)
        GetNextView(pos)->m_pDocument = NULL;
}

void CDocument::SetTitle(LPCTSTR lpszTitle)
{
    m_strTitle = lpszTitle;
    UpdateFrameCounts();
}

void CDocument::AddView(CView* pView)
{
    if (pView == NULL || pView->m_pDocument == this)
        return;
    // A view belongs to one document at a time. This must come before the new pointer is set,
    // because RemoveView clears m_pDocument.
    if (pView->m_pDocument != NULL)
        pView->m_pDocument->RemoveView(pView);
    m_viewList.AddTail(pView);
    pView->m_pDocument = this;
    UpdateFrameCounts();
}

void CDocument::RemoveView(CView* pView)
{
    // A null view, or one that is not in this document's list, is ignored. The view itself is not
    // destroyed.
    POSITION pos = pView != NULL ? m_viewList.Find(pView) : NULL;
    if (pos == NULL)
        return;
    m_viewList.RemoveAt(pos);
    pView->m_pDocument = NULL;
    UpdateFrameCounts();
}

void CDocument::UpdateFrameCounts()
{
    CPtrArray frames; // distinct, in the order of their first view
    for (POSITION pos = GetFirstViewPosition(); pos != NULL;)
    {
        CView* view = GetNextView(pos);
        CFrameWnd* frame = view->GetSafeHwnd() != NULL ? view->GetParentFrame() : NULL;
        // A view without a window or frame counts as already known, which keeps NULL out of the
        // array.
        bool known = frame == NULL;
        for (INT_PTR i = 0; !known && i < frames.GetSize(); i++)
            known = frames[i] == frame;
        if (!known)
            frames.Add(frame);
    }
    const INT_PTR count = frames.GetSize();
    for (INT_PTR i = 0; i < count; i++)
    {
        CFrameWnd* frame = (CFrameWnd*)frames[i];
        // A single frame gets 0, meaning no number; three frames get 1, 2 and 3. The number is
        // stored before the title update so that the update can use it.
        frame->m_nWindow = count == 1 ? 0 : (int)i + 1;
        frame->OnUpdateFrameTitle(TRUE);
    }
}
