// CWnd core: handle maps, creation hook, subclassing, window procedure.
#include "zvwin_impl.h"

#include <mutex>
#include <set>
#include <string>

using namespace zvwin;

IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)

const CWnd CWnd::wndTop(HWND_TOP);
const CWnd CWnd::wndBottom(HWND_BOTTOM);
const CWnd CWnd::wndTopMost(HWND_TOPMOST);
const CWnd CWnd::wndNoTopMost(HWND_NOTOPMOST);

const TCHAR _afxWnd[] = _T("ZvWindow");
const TCHAR _afxWndFrameOrView[] = _T("ZvFrameOrView");
const TCHAR _afxWndControlBar[] = _T("ZvControlBar");
const TCHAR _afxWndMDIFrame[] = _T("ZvMDIFrame");

// ---------------------------------------------------------------------------
// Window classes

BOOL AFXAPI AfxRegisterClass(WNDCLASS* lpWndClass)
{
    WNDCLASS wc;
    if (::GetClassInfo(lpWndClass->hInstance, lpWndClass->lpszClassName, &wc))
        return TRUE; // already there
    return ::RegisterClass(lpWndClass) != 0;
}

// Registers the classes whose bits are set in fToRegister and returns TRUE only if each of those
// registrations worked; the common-control start-up does not affect the result. One WNDCLASS
// serves them in turn, so a field set for one class carries over to the next unless it is set
// again.
BOOL AFXAPI AfxEndDeferRegisterClass(LONG fToRegister)
{
    WNDCLASS wc;
    ZeroMemory(&wc, sizeof(wc));
    // The classes start with the system procedure; the creation hook puts AfxWndProc in front of
    // it for windows that have an object.
    wc.lpfnWndProc = ::DefWindowProc;
    wc.hInstance = AfxGetInstanceHandle();
    wc.hCursor = ::LoadCursor(NULL, IDC_ARROW);
    BOOL bResult = TRUE;
    if (fToRegister & AFX_WND_REG)
    {
        wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
        wc.lpszClassName = _afxWnd;
        bResult &= AfxRegisterClass(&wc);
    }
    if (fToRegister & AFX_WNDFRAMEORVIEW_REG)
    {
        wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
        wc.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
        wc.lpszClassName = _afxWndFrameOrView;
        bResult &= AfxRegisterClass(&wc);
    }
    if (fToRegister & AFX_WNDCONTROLBAR_REG)
    {
        wc.style = CS_DBLCLKS; // a double click toggles a bar's docking
        wc.hbrBackground = (HBRUSH)(COLOR_BTNFACE + 1);
        wc.lpszClassName = _afxWndControlBar;
        bResult &= AfxRegisterClass(&wc);
    }
    if (fToRegister & AFX_WNDMDIFRAME_REG)
    {
        wc.style = CS_DBLCLKS;
        // Clears the brush that an earlier block may have left in wc.
        wc.hbrBackground = NULL;
        wc.lpszClassName = _afxWndMDIFrame;
        bResult &= AfxRegisterClass(&wc);
    }
    if (fToRegister & AFX_WNDCOMMCTLS_REG)
    {
        INITCOMMONCONTROLSEX icc = {sizeof(icc), ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
        ::InitCommonControlsEx(&icc);
    }
    return bResult;
}

// Builds the class name from the arguments, so equal arguments give the same name and register
// once. With no cursor, brush or icon and the style CS_DBLCLKS (8), the name ends in ":8". A
// failed registration throws instead of returning NULL.
LPCTSTR AFXAPI AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor, HBRUSH hbrBackground, HICON hIcon)
{
    // One class per combination; the names stay valid for the process.
    static std::mutex lock;
    // The set is never freed and std::set does not move its strings, which keeps the returned
    // pointers valid.
    static std::set<std::wstring>* names = new std::set<std::wstring>;
    HINSTANCE hInst = AfxGetInstanceHandle();
    wchar_t buf[128];
    if (hCursor == NULL && hbrBackground == NULL && hIcon == NULL)
        swprintf(buf, 128, L"ZvWnd:%p:%x", (void*)hInst, nClassStyle);
    else
        swprintf(buf, 128, L"ZvWnd:%p:%x:%p:%p:%p", (void*)hInst, nClassStyle, (void*)hCursor, (void*)hbrBackground,
                 (void*)hIcon);
    // Held from look-up to insertion, so two threads asking for one combination cannot both
    // register it.
    std::lock_guard<std::mutex> g(lock);
    auto it = names->find(buf);
    if (it == names->end())
    {
        WNDCLASS wc;
        ZeroMemory(&wc, sizeof(wc));
        wc.style = nClassStyle;
        wc.lpfnWndProc = ::DefWindowProc;
        wc.hInstance = hInst;
        wc.hIcon = hIcon;
        wc.hCursor = hCursor;
        wc.hbrBackground = hbrBackground;
        wc.lpszClassName = buf;
        if (!AfxRegisterClass(&wc))
            AfxThrowResourceException();
        it = names->insert(buf).first;
    }
    return it->c_str();
}

BOOL AFXAPI AfxIsWindowClass(HWND hWnd, LPCTSTR lpszClassName)
{
    TCHAR buf[256];
    if (hWnd == NULL || ::GetClassName(hWnd, buf, 256) == 0)
        return FALSE;
    return lstrcmpi(buf, lpszClassName) == 0;
}

// ---------------------------------------------------------------------------
// Control-hosting hooks

static const ZvOccHooks* s_pOccHooks = NULL;

void AFXAPI ZvSetOccHooks(const ZvOccHooks* pHooks)
{
    s_pOccHooks = pHooks;
}

const ZvOccHooks* AFXAPI ZvGetOccHooks()
{
    return s_pOccHooks;
}

// ---------------------------------------------------------------------------
// Window procedure

WNDPROC AFXAPI AfxGetAfxWndProc()
{
    return &AfxWndProc;
}

// Runs one message through the object with the thread's m_lastSentMsg set to it, since Default and
// GetCurrentMessage read the message from there. The former value is put back at the end because
// handlers can send further messages that pass through here.
LRESULT AFXAPI AfxCallWndProc(CWnd* pWnd, HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    _AFX_THREAD_STATE* pState = AfxGetThreadState();
    MSG oldState = pState->m_lastSentMsg;
    pState->m_lastSentMsg.hwnd = hWnd;
    pState->m_lastSentMsg.message = nMsg;
    pState->m_lastSentMsg.wParam = wParam;
    pState->m_lastSentMsg.lParam = lParam;

    LRESULT lResult = 0;
    try
    {
        if (nMsg == WM_INITDIALOG)
        {
            // Controls taken out of the template exist before initialisation.
            if (const ZvOccHooks* pOcc = ZvGetOccHooks())
                pOcc->pfnCreateDlgControls(pWnd);
            // Centre a dialog that its OnInitDialog did not place itself.
            CRect rectOld;
            ::GetWindowRect(hWnd, &rectOld);
            BOOL bCenter = FALSE;
            if (CDialog* pDlg = DYNAMIC_DOWNCAST(CDialog, pWnd))
                bCenter = pDlg->CheckAutoCenter();
            lResult = pWnd->WindowProc(nMsg, wParam, lParam);
            CRect rectNew;
            // The handler may have destroyed the window, moved it or deleted the object, so
            // centring needs the window alive, its rectangle unchanged and pWnd still its
            // permanent object.
            if (bCenter && ::IsWindow(hWnd) && ::GetWindowRect(hWnd, &rectNew) && rectNew == rectOld &&
                CWnd::FromHandlePermanent(hWnd) == pWnd)
                pWnd->CenterWindow();
        }
        else
        {
            lResult = pWnd->WindowProc(nMsg, wParam, lParam);
        }
    }
    catch (CException* e)
    {
        CWinThread* pThread = AfxGetThread();
        // A WM_CREATE result of -1 makes the system give up the window, so a failed creation
        // handler does not leave a half-built one.
        lResult = pThread != NULL ? pThread->ProcessWndProcException(e, &pState->m_lastSentMsg)
                                  : (nMsg == WM_CREATE ? -1 : 0);
        e->Delete();
    }
    catch (...)
    {
        // An exception must not unwind through the system's frames.
        lResult = (nMsg == WM_CREATE) ? -1 : 0;
    }
    pState->m_lastSentMsg = oldState;
    return lResult;
}

// Window procedure for windows that have an object. It answers WM_QUERYAFXWNDPROC with 1 itself,
// so that reply does not depend on an object being attached.
LRESULT CALLBACK AfxWndProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    if (nMsg == WM_QUERYAFXWNDPROC)
        return 1;
    CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
    if (pWnd == NULL || pWnd->m_hWnd != hWnd)
    {
        // The object is gone: the procedure the window had before still runs.
        WNDPROC pfnSuper = (WNDPROC)::GetProp(hWnd, kSuperProcProp);
        if (nMsg == WM_NCDESTROY)
            ::RemoveProp(hWnd, kSuperProcProp);
        if (pfnSuper != NULL && pfnSuper != &AfxWndProc)
            return ::CallWindowProc(pfnSuper, hWnd, nMsg, wParam, lParam);
        return ::DefWindowProc(hWnd, nMsg, wParam, lParam);
    }
    return AfxCallWndProc(pWnd, hWnd, nMsg, wParam, lParam);
}

// Attaches the window to pWnd and routes its messages through AfxWndProc.
static void SubclassToAfx(CWnd* pWnd, HWND hWnd)
{
    WNDPROC oldProc = (WNDPROC)::SetWindowLongPtr(hWnd, GWLP_WNDPROC, (LONG_PTR)&AfxWndProc);
    // If AfxWndProc was already in place, storing it as the former procedure would make it call
    // itself, so nothing is saved.
    if (oldProc != &AfxWndProc)
    {
        // The property below repeats the old procedure on the window itself, where AfxWndProc
        // finds it once the object has gone.
        if (pWnd->m_pfnSuper == NULL)
            pWnd->m_pfnSuper = oldProc;
        ::SetProp(hWnd, kSuperProcProp, (HANDLE)oldProc);
    }
}

// Connects the waiting object to the window being created. The system calls this with
// HCBT_CREATEWND before WM_NCCREATE and WM_CREATE, so the object attached here receives those
// messages too.
static LRESULT CALLBACK ZvCbtFilterHook(int code, WPARAM wParam, LPARAM lParam)
{
    _AFX_THREAD_STATE* pState = AfxGetThreadState();
    if (code == HCBT_CREATEWND && pState->m_pWndInit != NULL)
    {
        HWND hWnd = (HWND)wParam;
        // Input-method windows come and go on their own; never take them.
        TCHAR cls[64];
        if (::GetClassName(hWnd, cls, 64) && (lstrcmpi(cls, _T("IME")) == 0 || lstrcmpi(cls, _T("MSCTFIME UI")) == 0))
            return ::CallNextHookEx(pState->m_hHookOldCbtFilter, code, wParam, lParam);
        // The waiting object is cleared before it is attached, so windows created from
        // PreSubclassWindow or later, such as children, are not taken for it.
        CWnd* pWndInit = pState->m_pWndInit;
        pState->m_pWndInit = NULL;
        pWndInit->Attach(hWnd);
        // An exception must not unwind through the system's window code: a
        // failed set-up cancels the creation instead.
        try
        {
            pWndInit->PreSubclassWindow();
        }
        catch (CException* e)
        {
            e->Delete();
            pWndInit->Detach();
            return 1;
        }
        SubclassToAfx(pWndInit, hWnd);
    }
    return ::CallNextHookEx(pState->m_hHookOldCbtFilter, code, wParam, lParam);
}

// Names the object that the next window created on this thread will belong to. The hook is
// installed once per thread and AfxUnhookWindowCreate leaves it in place; only m_pWndInit changes
// from one creation to the next.
void AFXAPI AfxHookWindowCreate(CWnd* pWnd)
{
    _AFX_THREAD_STATE* pState = AfxGetThreadState();
    if (pState->m_pWndInit == pWnd)
        return;
    if (pState->m_hHookOldCbtFilter == NULL)
    {
        pState->m_hHookOldCbtFilter = ::SetWindowsHookEx(WH_CBT, ZvCbtFilterHook, NULL, ::GetCurrentThreadId());
        if (pState->m_hHookOldCbtFilter == NULL)
            AfxThrowMemoryException();
    }
    pState->m_pWndInit = pWnd;
}

// TRUE means the hook took the object, even if the window failed later; FALSE means it was still
// waiting, and CreateEx and CreateDlgIndirect then call PostNcDestroy themselves.
BOOL AFXAPI AfxUnhookWindowCreate()
{
    _AFX_THREAD_STATE* pState = AfxGetThreadState();
    if (pState->m_pWndInit != NULL)
    {
        pState->m_pWndInit = NULL;
        return FALSE; // the hook never saw the window
    }
    return TRUE;
}

INT_PTR CALLBACK AfxDlgProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    (void)hWnd;
    (void)wParam;
    (void)lParam;
    // Everything reaches the object through the subclassed procedure;
    // TRUE for WM_INITDIALOG lets the system set the default focus.
    return message == WM_INITDIALOG ? TRUE : FALSE;
}

// ---------------------------------------------------------------------------
// Construction, maps, subclassing

CWnd::CWnd()
    : m_hWnd(NULL), m_hWndOwner(NULL), m_nFlags(0), m_pfnSuper(NULL), m_nModalResult(0), m_pCtrlCont(NULL),
      m_pCtrlSite(NULL)
{
}

// Wraps a handle without entering it in the permanent map, so the destructor neither destroys nor
// detaches the window. Attach is what makes an object own its window.
CWnd::CWnd(HWND hWnd)
    : m_hWnd(hWnd), m_hWndOwner(NULL), m_nFlags(0), m_pfnSuper(NULL), m_nModalResult(0), m_pCtrlCont(NULL),
      m_pCtrlSite(NULL)
{
}

// Only the permanent object destroys its window; one held by a temporary object is left alone.
// Virtual calls made while the window dies, such as PostNcDestroy, reach CWnd's own versions,
// because the derived part is already gone, so an override that deletes the object does not run
// here.
CWnd::~CWnd()
{
    MarkDeleted(this);
    if (m_hWnd != NULL && LookupPermanent(hkWnd, m_hWnd) == this)
    {
        HWND hWnd = m_hWnd;
        // The window dies with its object; a window of another thread
        // cannot be destroyed from here, so it is only let go.
        const ZvOccHooks* pOcc = ZvGetOccHooks();
        if (::GetWindowThreadProcessId(hWnd, NULL) == ::GetCurrentThreadId() &&
            (pOcc == NULL || !pOcc->pfnDestroyControl(this)))
            ::DestroyWindow(hWnd);
        // Still set when DestroyWindow was not called or did not complete. The old procedure
        // returns only if ours is on top; otherwise AfxWndProc stays in the chain and uses the
        // window property.
        if (m_hWnd != NULL)
        {
            if ((WNDPROC)::GetWindowLongPtr(hWnd, GWLP_WNDPROC) == &AfxWndProc && m_pfnSuper != NULL)
                ::SetWindowLongPtr(hWnd, GWLP_WNDPROC, (LONG_PTR)m_pfnSuper);
            Detach();
        }
    }
}

CWnd* PASCAL CWnd::FromHandle(HWND hWnd)
{
    return (CWnd*)zvwin::FromHandle(hkWnd, hWnd);
}

CWnd* PASCAL CWnd::FromHandlePermanent(HWND hWnd)
{
    return (CWnd*)LookupPermanent(hkWnd, hWnd);
}

void PASCAL CWnd::DeleteTempMap()
{
    DeleteTemporaries(hkWnd);
}

// Fails for NULL and for a window that another object owns; attaching the same window again is
// accepted. Messages do not reach the object until the window's procedure is also replaced.
BOOL CWnd::Attach(HWND hWndNew)
{
    if (hWndNew == NULL)
        return FALSE;
    // One permanent object per window.
    CWnd* pOther = FromHandlePermanent(hWndNew);
    if (pOther != NULL && pOther != this)
        return FALSE;
    m_hWnd = hWndNew;
    SetPermanent(hkWnd, hWndNew, this);
    return TRUE;
}

HWND CWnd::Detach()
{
    HWND hWnd = m_hWnd;
    if (hWnd != NULL)
        RemovePermanent(hkWnd, hWnd, this);
    m_hWnd = NULL;
    return hWnd;
}

void CWnd::PreSubclassWindow() {}

// The window is attached before PreSubclassWindow so that overrides can use m_hWnd, and its
// procedure is replaced last, so a throw needs only Detach to undo.
BOOL CWnd::SubclassWindow(HWND hWnd)
{
    if (!::IsWindow(hWnd) || !Attach(hWnd))
        return FALSE;
    try
    {
        PreSubclassWindow();
    }
    catch (CException* e)
    {
        e->Delete();
        Detach();
        return FALSE;
    }
    SubclassToAfx(this, hWnd);
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent)
{
    HWND hWndControl = ::GetDlgItem(pParent->GetSafeHwnd(), nID);
    return hWndControl != NULL && SubclassWindow(hWndControl);
}

HWND CWnd::UnsubclassWindow()
{
    if (m_hWnd == NULL)
        return NULL;
    if (m_pfnSuper != NULL)
    {
        ::SetWindowLongPtr(m_hWnd, GWLP_WNDPROC, (LONG_PTR)m_pfnSuper);
        // Cleared so that a later SubclassWindow records the procedure of the new window.
        m_pfnSuper = NULL;
    }
    ::RemoveProp(m_hWnd, kSuperProcProp);
    return Detach();
}

// ---------------------------------------------------------------------------
// Creation and destruction

BOOL CWnd::PreCreateWindow(CREATESTRUCT& cs)
{
    if (cs.lpszClass == NULL)
    {
        AfxDeferRegisterClass(AFX_WND_REG);
        cs.lpszClass = _afxWnd;
    }
    return TRUE;
}

BOOL CWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                  UINT nID, CCreateContext* pContext)
{
    return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect.left, rect.top, rect.right - rect.left,
                    rect.bottom - rect.top, pParentWnd->GetSafeHwnd(), (HMENU)(UINT_PTR)nID, (LPVOID)pContext);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                    CWnd* pParentWnd, UINT nID, LPVOID lpParam)
{
    return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top, rect.right - rect.left,
                    rect.bottom - rect.top, pParentWnd->GetSafeHwnd(), (HMENU)(UINT_PTR)nID, lpParam);
}

// Creates the window and connects it to this object through the hook. On FALSE, an object that
// deletes itself in PostNcDestroy may be gone, so the caller must not use it, and the last lines
// here touch only locals.
BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, int x, int y,
                    int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam)
{
    if (m_hWnd != NULL)
        return FALSE; // already has a window
    CREATESTRUCT cs;
    cs.dwExStyle = dwExStyle;
    cs.lpszClass = lpszClassName;
    cs.lpszName = lpszWindowName;
    cs.style = dwStyle;
    cs.x = x;
    cs.y = y;
    cs.cx = nWidth;
    cs.cy = nHeight;
    cs.hwndParent = hWndParent;
    cs.hMenu = nIDorHMenu;
    cs.hInstance = AfxGetInstanceHandle();
    cs.lpCreateParams = lpParam;

    if (!PreCreateWindow(cs))
    {
        PostNcDestroy();
        return FALSE;
    }
    AfxHookWindowCreate(this);
    HWND hWnd = ::CreateWindowEx(cs.dwExStyle, cs.lpszClass, cs.lpszName, cs.style, cs.x, cs.y, cs.cx, cs.cy,
                                 cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
    // Read at once: the thread state's look-up clears the error.
    DWORD dwError = ::GetLastError();
    if (!AfxUnhookWindowCreate())
    {
        // A window another hook kept from ours has no object: it must not stay.
        if (hWnd != NULL)
        {
            ::DestroyWindow(hWnd);
            dwError = ERROR_HOOK_NOT_INSTALLED;
        }
        // The window was never made: the object gets its final call here.
        PostNcDestroy();
        ::SetLastError(dwError);
        return FALSE;
    }
    if (hWnd == NULL)
        ::SetLastError(dwError);
    return hWnd != NULL;
}

BOOL CWnd::DestroyWindow()
{
    if (m_hWnd == NULL)
        return FALSE;
    // A hosted control's window belongs to the control: its site closes it.
    const ZvOccHooks* pOcc = ZvGetOccHooks();
    if (pOcc != NULL && pOcc->pfnDestroyControl(this))
        return TRUE;
    return ::DestroyWindow(m_hWnd);
}

void CWnd::PostNcDestroy()
{
    // Objects that delete themselves override this.
}

// Grows a client rectangle to the window rectangle for this window's styles. AdjustWindowRectEx
// does not count scroll bars, so adjustOutside adds them: with a vertical bar 17 pixels wide, a
// right edge of 203 after the borders becomes 220.
void CWnd::CalcWindowRect(LPRECT lpClientRect, UINT nAdjustType)
{
    DWORD dwExStyle = GetExStyle();
    if (nAdjustType == adjustBorder)
        dwExStyle &= ~WS_EX_CLIENTEDGE;
    ::AdjustWindowRectEx(lpClientRect, GetStyle(), FALSE, dwExStyle);
    if (nAdjustType == adjustOutside)
    {
        DWORD dwStyle = GetStyle();
        if (dwStyle & WS_VSCROLL)
            lpClientRect->right += ::GetSystemMetrics(SM_CXVSCROLL);
        if (dwStyle & WS_HSCROLL)
            lpClientRect->bottom += ::GetSystemMetrics(SM_CYHSCROLL);
    }
}

// ---------------------------------------------------------------------------
// Message processing core

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT lResult = 0;
    if (!OnWndMsg(message, wParam, lParam, &lResult))
        lResult = DefWindowProc(message, wParam, lParam);
    return lResult;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (m_pfnSuper != NULL)
        return ::CallWindowProc(m_pfnSuper, m_hWnd, message, wParam, lParam);
    return ::DefWindowProc(m_hWnd, message, wParam, lParam);
}

// Repeats the message now being handled with its original parameters, so it is of use only inside
// a handler reached through AfxCallWndProc.
LRESULT CWnd::Default()
{
    const MSG& m = AfxGetThreadState()->m_lastSentMsg;
    return DefWindowProc(m.message, m.wParam, m.lParam);
}

// Returns the thread's own record, which the next message overwrites, so copy what must last. Time
// and position come from the last message taken from the queue.
const MSG* PASCAL CWnd::GetCurrentMessage()
{
    _AFX_THREAD_STATE* pState = AfxGetThreadState();
    pState->m_lastSentMsg.time = ::GetMessageTime();
    DWORD pos = ::GetMessagePos();
    // The casts keep the sign for monitors left of or above the primary one: 0xFFF6 becomes -10,
    // not 65526.
    pState->m_lastSentMsg.pt.x = (short)LOWORD(pos);
    pState->m_lastSentMsg.pt.y = (short)HIWORD(pos);
    return &pState->m_lastSentMsg;
}

// Takes the object out of the thread, the tooltips and the window, in that order. PostNcDestroy
// comes last because it may delete the object, so nothing may follow it.
void CWnd::OnNcDestroy()
{
    CWinThread* pThread = AfxGetThread();
    if (pThread != NULL)
    {
        if (pThread->m_pMainWnd == this)
        {
            // The main window is gone: the thread's loop ends.
            pThread->m_pMainWnd = NULL;
            AfxPostQuitMessage(0);
        }
        if (pThread->m_pActiveWnd == this)
            pThread->m_pActiveWnd = NULL;
    }
    // The thread state may still point to this object as the last one hit.
    if (m_nFlags & WF_TOOLTIPS)
        CancelToolTips();

    // Default needs m_hWnd, so it runs before Detach. The procedure is read first because the
    // chain may change it while handling the message.
    WNDPROC pfnWndProc = (WNDPROC)::GetWindowLongPtr(m_hWnd, GWLP_WNDPROC);
    Default();
    // Put the original procedure back when nobody replaced ours meanwhile.
    if ((WNDPROC)::GetWindowLongPtr(m_hWnd, GWLP_WNDPROC) == pfnWndProc && pfnWndProc == &AfxWndProc &&
        m_pfnSuper != NULL)
        ::SetWindowLongPtr(m_hWnd, GWLP_WNDPROC, (LONG_PTR)m_pfnSuper);
    ::RemoveProp(m_hWnd, kSuperProcProp);
    Detach();
    PostNcDestroy();
}
