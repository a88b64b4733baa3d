// Threads with message loops, idle processing, the application object,
// its profile in the registry or an INI file, message boxes.
#include "zvwin_impl.h"

#include "afxadv.h"
#include "zvwin_loop.h"

#include <process.h>
#include <vector>

using namespace zvwin;

// Gives a thread an object that is reached through a thread-local pointer and runs its loop: idle
// work while the queue is empty, one message at a time otherwise. A fetched message passes the
// thread's own handlers and pre-translation before it is dispatched, and the exit code travels in
// the wParam of WM_QUIT. The application object must be constructed on the main thread before
// AfxWinMain runs, because its constructor sets the thread pointer and the module state that
// startup reads. Other threads start suspended and finish in ThreadEntry, which clears the
// per-thread state and then lets the object delete itself.
IMPLEMENT_DYNAMIC(CWinThread, CCmdTarget)
IMPLEMENT_DYNAMIC(CWinApp, CWinThread)

// The thread object of each thread; the application on the main thread.
static thread_local CWinThread* t_pThread = NULL;

// Gives NULL on a thread that neither came through ThreadEntry nor constructed a CWinApp, and
// again after the pointer has been cleared at the end of the thread. Callers need a path for that
// case, as the pump functions have.
CWinThread* AFXAPI AfxGetThread()
{
    return t_pThread;
}

// This is the slot InternalPumpMessage fills, so after a pump it holds the message just fetched,
// or WM_QUIT if the pump returned FALSE. A nested pump inside a handler overwrites it.
MSG* AFXAPI AfxGetCurrentMessage()
{
    return &CurrentMessage();
}

void AFXAPI AfxPostQuitMessage(int nExitCode)
{
    ::PostQuitMessage(nExitCode);
}

// Thread messages bound with ON_THREAD_MESSAGE.
static BOOL DispatchThreadMessage(CWinThread* pThread, MSG* pMsg)
{
    // The walk goes from the most derived class towards the root map, which has no base, so a
    // derived handler wins over an inherited one.
    for (const AFX_MSGMAP* pMap = pThread->GetMessageMap(); pMap != NULL;
         pMap = pMap->pfnGetBaseMap != NULL ? pMap->pfnGetBaseMap() : NULL)
    {
        for (const AFX_MSGMAP_ENTRY* e = pMap->lpEntries; e->nSig != AfxSig_end; e++)
        {
            bool bMatch = false;
            // Registered messages start at 0xC000 and get their number at run time. Their entries
            // carry 0xC000 as the message and the address of the variable with the real number in
            // nSig; the test against 0xFFFF tells such an address from a plain signature value
            // before it is dereferenced.
            if (pMsg->message >= 0xC000)
                bMatch = e->nMessage == 0xC000 && e->nSig > 0xFFFF && *(const UINT*)e->nSig == pMsg->message;
            else
                bMatch = e->nMessage == pMsg->message && e->nSig == AfxSig_vMSG && e->nID == 0;
            if (bMatch)
            {
                (pThread->*reinterpret_cast<void (CCmdTarget::*)(WPARAM, LPARAM)>(e->pfn))(pMsg->wParam, pMsg->lParam);
                // These handlers return nothing, so a match counts as handled and the pump skips
                // TranslateMessage and DispatchMessage.
                return TRUE;
            }
        }
    }
    return FALSE;
}

static BOOL InternalPreTranslate(MSG* pMsg)
{
    CWnd* pMainWnd = AfxGetMainWnd();
    if (CWnd::WalkPreTranslateTree(pMainWnd->GetSafeHwnd(), pMsg))
        return TRUE;
    // Modeless windows outside the main window still get its accelerators.
    if (pMainWnd != NULL && pMainWnd->m_hWnd != NULL && pMsg->hwnd != NULL)
    {
        HWND hTop = pMsg->hwnd;
        // WS_CHILD is tested first because GetParent gives the owner of a popup. Without the test
        // the climb would pass from a modeless dialog into the main window that owns it, and the
        // dialog would miss the accelerators.
        while ((::GetWindowLong(hTop, GWL_STYLE) & WS_CHILD) && ::GetParent(hTop) != NULL)
            hTop = ::GetParent(hTop);
        if (hTop != pMainWnd->m_hWnd)
            return pMainWnd->PreTranslateMessage(pMsg);
    }
    return FALSE;
}

static BOOL InternalPumpMessage()
{
    MSG& msg = CurrentMessage();
    if (!::GetMessage(&msg, NULL, 0, 0))
        return FALSE; // WM_QUIT
    // WM_KICKIDLE only wakes the loop so that idle work can follow. It is not dispatched, and the
    // TRUE below keeps the loop going.
    if (msg.message != WM_KICKIDLE)
    {
        CWinThread* pThread = AfxGetThread();
        BOOL bDone = pThread != NULL ? pThread->PreTranslateMessage(&msg) : InternalPreTranslate(&msg);
        if (!bDone)
        {
            ::TranslateMessage(&msg);
            ::DispatchMessage(&msg);
        }
    }
    return TRUE;
}

BOOL AFXAPI AfxPumpMessage()
{
    // Going through the thread object lets a class that overrides PumpMessage keep its behaviour
    // in nested loops too.
    CWinThread* pThread = AfxGetThread();
    return pThread != NULL ? pThread->PumpMessage() : InternalPumpMessage();
}

BOOL AFXAPI AfxPumpNestedMessage()
{
    // When the pump returns FALSE the current message is WM_QUIT, so its exit code can be posted
    // again: a PostQuitMessage(3) swallowed here still reaches the outer loop as 3.
    if (AfxPumpMessage())
        return TRUE;
    // The quit belongs to the outer loop: without it, ending the program
    // while a nested loop runs would leave the program running.
    ::PostQuitMessage((int)AfxGetCurrentMessage()->wParam);
    return FALSE;
}

// Whether idle processing follows the message, the rule of
// CWinThread::IsIdleMessage; the thread's state keeps the last mouse move.
static BOOL IdleAfter(MSG* pMsg)
{
    _AFX_THREAD_STATE* pState = AfxGetThreadState();
    if (pMsg->message == WM_MOUSEMOVE || pMsg->message == WM_NCMOUSEMOVE)
    {
        // A move to where the mouse already was changes nothing.
        if (pState->m_ptCursorLast == pMsg->pt && pMsg->message == pState->m_nMsgLast)
            return FALSE;
        // Only mouse moves are remembered. A first WM_MOUSEMOVE at (10,10) gives TRUE, a second
        // one at the same point gives FALSE, and a WM_NCMOUSEMOVE there gives TRUE again because
        // the message differs.
        pState->m_ptCursorLast = pMsg->pt;
        pState->m_nMsgLast = pMsg->message;
        return TRUE;
    }
    // Paints and the caret blink timer come all the time.
    return pMsg->message != WM_PAINT && pMsg->message != 0x0118;
}

BOOL AFXAPI AfxIsIdleMessage(MSG* pMsg)
{
    CWinThread* pThread = AfxGetThread();
    if (pThread != NULL)
        return pThread->IsIdleMessage(pMsg);
    return IdleAfter(pMsg);
}

// ---------------------------------------------------------------------------
// CWinThread

void CWinThread::CommonConstruct()
{
    m_pMainWnd = NULL;
    m_pActiveWnd = NULL;
    // By default the object deletes itself when its thread ends. Whoever wants to keep using the
    // pointer must clear this before the thread can finish; CWinApp turns it off in its
    // constructor.
    m_bAutoDelete = TRUE;
    m_hThread = NULL;
    m_nThreadID = 0;
    // NULL marks a thread with its own message loop: ThreadEntry then calls InitInstance and Run
    // instead of a procedure.
    m_pfnThreadProc = NULL;
    m_pThreadParams = NULL;
    ZeroMemory(&m_msgCur, sizeof(m_msgCur));
}

CWinThread::CWinThread()
{
    CommonConstruct();
}

CWinThread::CWinThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam)
{
    CommonConstruct();
    m_pfnThreadProc = pfnThreadProc;
    m_pThreadParams = pParam;
}

CWinThread::~CWinThread()
{
    // Closing the handle does not stop the thread. ThreadEntry relies on this, since it deletes
    // the object while still running on that thread.
    if (m_hThread != NULL)
        ::CloseHandle(m_hThread);
    // Only the pointer of the deleting thread can be reached here, as it is thread-local;
    // ThreadEntry and AfxEndThread clear theirs before they delete.
    if (t_pThread == this)
        t_pThread = NULL;
}

static unsigned __stdcall ThreadEntry(void* pParam)
{
    CWinThread* pThread = (CWinThread*)pParam;
    // Set before the procedure or InitInstance runs, so that AfxGetThread and AfxGetMainWnd
    // already work inside them.
    t_pThread = pThread;
    // A thread inherits the application's main window unless it has its own.
    CWinApp* pApp = AfxGetApp();
    // The procedure test limits this to worker threads; a thread with its own loop sets m_pMainWnd
    // itself. The pointer is copied once, so a later change in the application is not seen here.
    if (pApp != NULL && pThread->m_pMainWnd == NULL && pThread->m_pfnThreadProc != NULL)
        pThread->m_pMainWnd = pApp->m_pMainWnd;
    UINT nResult = 0;
    try
    {
        // If InitInstance returns FALSE the loop is never entered, and ExitInstance supplies the
        // exit code directly.
        if (pThread->m_pfnThreadProc != NULL)
            nResult = (*pThread->m_pfnThreadProc)(pThread->m_pThreadParams);
        else if (!pThread->InitInstance())
            nResult = (UINT)pThread->ExitInstance();
        else
            nResult = (UINT)pThread->Run();
    }
    catch (CException* e)
    {
        // An escaping CException ends this thread with exit code 0xFFFFFFFF and no message to the
        // user. Other exception types are not caught here.
        e->Delete();
        nResult = (UINT)-1;
    }
    t_pThread = NULL;
    // The tooltip control of EnableToolTips belongs to this thread.
    _AFX_THREAD_STATE* pState = AfxGetThreadState();
    // Windows lets only the creating thread destroy a window, so the tooltip has to go here, while
    // that thread still runs.
    if (pState->m_pToolTip != NULL)
    {
        pState->m_pToolTip->DestroyWindow();
        delete pState->m_pToolTip;
        pState->m_pToolTip = NULL;
    }
    delete pState->m_pLastInfo;
    pState->m_pLastInfo = NULL;
    DeleteAllTemporaries();
    // This may free the object, so it comes last and the exit code was kept in a local variable.
    pThread->Delete();
    return nResult;
}

BOOL CWinThread::CreateThread(DWORD dwCreateFlags, UINT nStackSize, LPSECURITY_ATTRIBUTES lpSecurityAttrs)
{
    unsigned nThreadID = 0;
    // Creation is always suspended, whatever the caller asked for. An auto-deleting object could
    // otherwise be gone before its handle and id are stored.
    m_hThread = (HANDLE)_beginthreadex(lpSecurityAttrs, nStackSize, ThreadEntry, this, dwCreateFlags | CREATE_SUSPENDED,
                                       &nThreadID);
    if (m_hThread == NULL)
        return FALSE;
    m_nThreadID = nThreadID;
    // Once the thread is resumed the object may already have been deleted, so no member is used
    // after this call.
    if (!(dwCreateFlags & CREATE_SUSPENDED))
        ::ResumeThread(m_hThread);
    return TRUE;
}

void CWinThread::Delete()
{
    if (m_bAutoDelete)
        delete this;
}

// The FALSE sends ThreadEntry straight to ExitInstance, so a plain CWinThread without a procedure
// runs no loop.
BOOL CWinThread::InitInstance()
{
    return FALSE; // a UI thread class overrides this
}

int CWinThread::ExitInstance()
{
    // Run copies WM_QUIT into m_msgCur before it calls this. If no loop ran, the message is still
    // zeroed from construction and the exit code is 0.
    return (int)m_msgCur.wParam;
}

CWnd* CWinThread::GetMainWnd()
{
    // While m_pActiveWnd is set it stands in for the main window, so pre-translation and
    // AfxGetMainWnd follow it. OnIdle still updates m_pMainWnd.
    if (m_pActiveWnd != NULL)
        return m_pActiveWnd;
    return m_pMainWnd;
}

BOOL CWinThread::PumpMessage()
{
    return InternalPumpMessage();
}

BOOL CWinThread::PreTranslateMessage(MSG* pMsg)
{
    // A message posted to the thread has no window, so DispatchMessage could not deliver it. The
    // thread's own map is therefore searched before anything else.
    if (pMsg->hwnd == NULL && DispatchThreadMessage(this, pMsg))
        return TRUE;
    return InternalPreTranslate(pMsg);
}

BOOL CWinThread::IsIdleMessage(MSG* pMsg)
{
    return IdleAfter(pMsg);
}

// Compares addresses with a fresh frame list and never dereferences the pointer, so it can be
// asked about a frame that has already been deleted.
static bool IsLiveFrame(CFrameWnd* p)
{
    CPtrArray frames;
    CFrameWnd::GetFrameList(frames);
    for (INT_PTR i = 0; i < frames.GetSize(); i++)
        if (frames[i] == p)
            return true;
    return false;
}

BOOL CWinThread::OnIdle(LONG lCount)
{
    // Count 0 updates the command UI and drops temporary wrappers, then returns FALSE. A higher
    // count only drops wrappers, and a negative one only updates and asks for another pass.
    if (lCount <= 0)
    {
        // Command-UI updates: the main window and its bars, then the other frames.
        CWnd* pMainWnd = m_pMainWnd;
        if (pMainWnd != NULL && pMainWnd->m_hWnd != NULL && pMainWnd->IsWindowVisible())
        {
            // The handle is kept apart from the wrapper because an update handler may destroy the
            // window. IsWindow decides whether its descendants can still be reached.
            HWND hMain = pMainWnd->m_hWnd;
            AfxCallWndProc(pMainWnd, hMain, WM_IDLEUPDATECMDUI, (WPARAM)TRUE, 0);
            if (::IsWindow(hMain))
                CWnd::SendMessageToDescendants(hMain, WM_IDLEUPDATECMDUI, (WPARAM)TRUE, 0, TRUE, TRUE);
        }
        CPtrArray frames;
        CFrameWnd::GetFrameList(frames);
        for (INT_PTR i = 0; i < frames.GetSize(); i++)
        {
            CFrameWnd* pFrame = (CFrameWnd*)frames[i];
            // The list is a snapshot, and an update handler may close a frame that is still to
            // come. Each pointer is therefore looked up again before its first use and once more
            // after its own updates.
            if (!IsLiveFrame(pFrame) || pFrame->m_hWnd == NULL || pFrame == pMainWnd)
                continue;
            HWND hFrame = pFrame->m_hWnd;
            // m_nShowDelay holds a postponed show command: SW_HIDE (0) takes effect before the
            // updates, a positive command after them, and -1 means none. A frame waiting with
            // SW_SHOWNORMAL (1) is updated while hidden and appears with its bars already current.
            if (pFrame->m_nShowDelay == SW_HIDE)
                pFrame->ShowWindow(SW_HIDE);
            if (pFrame->IsWindowVisible() || pFrame->m_nShowDelay >= 0)
            {
                AfxCallWndProc(pFrame, hFrame, WM_IDLEUPDATECMDUI, (WPARAM)TRUE, 0);
                if (::IsWindow(hFrame))
                    CWnd::SendMessageToDescendants(hFrame, WM_IDLEUPDATECMDUI, (WPARAM)TRUE, 0, TRUE, TRUE);
            }
            if (!IsLiveFrame(pFrame) || pFrame->m_hWnd == NULL)
                continue;
            if (pFrame->m_nShowDelay > SW_HIDE)
                pFrame->ShowWindow(pFrame->m_nShowDelay);
            pFrame->m_nShowDelay = -1;
        }
    }
    if (lCount >= 0)
    {
        // Temporary wrappers made since the last idle time go now.
        AfxLockTempMaps();
        // The lock and unlock cancel out; the TRUE is what asks for the deletion. A wrapper
        // obtained as temporary must not be kept beyond the handler that got it.
        AfxUnlockTempMaps(TRUE);
    }
    return lCount < 0;
}

int CWinThread::Run()
{
    BOOL bIdle = TRUE;
    LONG lIdleCount = 0;
    MSG& msgCur = CurrentMessage();
    for (;;)
    {
        // The peek leaves the message in the queue for PumpMessage. OnIdle receives 0, 1, 2 and so
        // on until it returns FALSE, after which the pump below blocks until something arrives.
        while (bIdle && !::PeekMessage(&msgCur, NULL, 0, 0, PM_NOREMOVE))
        {
            if (!OnIdle(lIdleCount++))
                bIdle = FALSE;
        }
        do
        {
            if (!PumpMessage())
            {
                // The pump used the same slot, so it now holds WM_QUIT. The copy must come before
                // ExitInstance, which reads the exit code from m_msgCur.
                m_msgCur = msgCur;
                return ExitInstance();
            }
            // Starting again from 0 repeats the command-UI pass. Paints and mouse moves that
            // changed nothing are left out, or every one of them would set off a full update.
            if (IsIdleMessage(&msgCur))
            {
                bIdle = TRUE;
                lIdleCount = 0;
            }
        } while (::PeekMessage(&msgCur, NULL, 0, 0, PM_NOREMOVE));
    }
}

BOOL CWinThread::ProcessMessageFilter(int code, LPMSG lpMsg)
{
    (void)code;
    (void)lpMsg;
    return FALSE;
}

LRESULT CWinThread::ProcessWndProcException(CException* e, const MSG* pMsg)
{
    if (pMsg != NULL && pMsg->message == WM_CREATE)
        return -1; // creation fails
    if (pMsg != NULL && pMsg->message == WM_PAINT)
    {
        ::ValidateRect(pMsg->hwnd, NULL); // or it would repaint forever
        return 0;
    }
    // A CUserException stays silent, because its thrower has normally told the user already.
    if (e != NULL && !e->IsKindOf(RUNTIME_CLASS(CUserException)))
        e->ReportError(MB_ICONSTOP);
    return 0;
}

// Creates the thread suspended, sets its priority and lets it run unless the
// caller asked for it suspended; the object is deleted when creation fails.
static CWinThread* StartThread(CWinThread* pThread, int nPriority, UINT nStackSize, DWORD dwCreateFlags,
                               LPSECURITY_ATTRIBUTES lpSecurityAttrs)
{
    if (!pThread->CreateThread(dwCreateFlags | CREATE_SUSPENDED, nStackSize, lpSecurityAttrs))
    {
        // Delete follows m_bAutoDelete, so an object whose class has cleared that flag survives
        // the failure.
        pThread->Delete();
        return NULL;
    }
    pThread->SetThreadPriority(nPriority);
    // After this call the thread may finish and delete its object before the caller sees the
    // pointer. A caller that needs the pointer should pass CREATE_SUSPENDED, set up the object and
    // resume it itself.
    if (!(dwCreateFlags & CREATE_SUSPENDED))
        pThread->ResumeThread();
    return pThread;
}

CWinThread* AFXAPI AfxBeginThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam, int nPriority, UINT nStackSize,
                                  DWORD dwCreateFlags, LPSECURITY_ATTRIBUTES lpSecurityAttrs)
{
    if (pfnThreadProc == NULL)
        return NULL;
    CWinThread* pThread = new CWinThread(pfnThreadProc, pParam);
    return StartThread(pThread, nPriority, nStackSize, dwCreateFlags, lpSecurityAttrs);
}

CWinThread* AFXAPI AfxBeginThread(CRuntimeClass* pThreadClass, int nPriority, UINT nStackSize, DWORD dwCreateFlags,
                                  LPSECURITY_ATTRIBUTES lpSecurityAttrs)
{
    if (pThreadClass == NULL)
        return NULL;
    CObject* pObject = pThreadClass->CreateObject();
    CWinThread* pThread = DYNAMIC_DOWNCAST(CWinThread, pObject);
    // The downcast gives NULL both when no object was made and when the class is not a thread
    // class. Deleting pObject is right in either case, as delete ignores NULL.
    if (pThread == NULL)
    {
        delete pObject;
        return NULL;
    }
    return StartThread(pThread, nPriority, nStackSize, dwCreateFlags, lpSecurityAttrs);
}

void AFXAPI AfxEndThread(UINT nExitCode, BOOL bDelete)
{
    CWinThread* pThread = AfxGetThread();
    // ThreadEntry's own ending is not reached from here, so the pointer, the temporaries and the
    // object are dealt with first. _endthreadex does not return, and destructors of locals still
    // on the stack do not run.
    t_pThread = NULL;
    DeleteAllTemporaries();
    if (pThread != NULL && bDelete)
        pThread->Delete();
    _endthreadex(nExitCode);
}

// ---------------------------------------------------------------------------
// CWinApp

BEGIN_MESSAGE_MAP(CWinApp, CWinThread)
    ON_COMMAND(ID_APP_EXIT, OnAppExit)
END_MESSAGE_MAP()

static LPTSTR DupString(LPCTSTR s)
{
    // The copies come from _tcsdup to match the free calls in the destructor. A string assigned to
    // one of those members elsewhere must be allocated the same way.
    return s != NULL ? _tcsdup(s) : NULL;
}

CWinApp::CWinApp(LPCTSTR lpszAppName)
{
    m_pszAppName = DupString(lpszAppName);
    m_hInstance = NULL;
    m_lpCmdLine = NULL;
    m_nCmdShow = SW_SHOWNORMAL;
    m_pszExeName = NULL;
    m_pszHelpFilePath = NULL;
    m_pszProfileName = NULL;
    m_pszRegistryKey = NULL;
    m_bHelpMode = FALSE;
    m_pRecentFileList = NULL;
    m_nWaitCursorCount = 0;
    m_hcurWaitCursorRestore = NULL;
    m_hDevMode = m_hDevNames = NULL;
    // The application object belongs to whoever defined it, so Delete must leave it alone.
    m_bAutoDelete = FALSE;
    // The constructing thread becomes the application's thread, for the id here as well as for the
    // thread pointer below.
    m_nThreadID = ::GetCurrentThreadId();
    t_pThread = this;
    AfxGetModuleState()->m_pCurrentWinApp = this;
}

CWinApp::~CWinApp()
{
    free((void*)m_pszAppName);
    free((void*)m_pszExeName);
    free((void*)m_pszHelpFilePath);
    free((void*)m_pszProfileName);
    free((void*)m_pszRegistryKey);
    delete m_pRecentFileList;
    ResetPrinterDefaults();
    // Cleared only if this object is still the registered one, so that another application object
    // registered since then stays in place.
    if (AfxGetModuleState()->m_pCurrentWinApp == this)
        AfxGetModuleState()->m_pCurrentWinApp = NULL;
    m_hThread = NULL; // the main thread is not ours to close
}

BOOL CWinApp::InitApplication()
{
    return TRUE;
}

BOOL CWinApp::InitInstance()
{
    return TRUE;
}

int CWinApp::ExitInstance()
{
    return (int)m_msgCur.wParam;
}

int CWinApp::Run()
{
    return CWinThread::Run();
}

BOOL CWinApp::OnIdle(LONG lCount)
{
    // The base result is ignored. Count 0 updates and returns TRUE, count 1 clears the wrappers
    // left by that pass and returns FALSE, which ends the idling in Run.
    if (lCount <= 0)
        CWinThread::OnIdle(lCount);
    else if (lCount == 1)
        CWinThread::OnIdle(lCount);
    return lCount < 1; // one more pass for the temporary objects
}

int CWinApp::DoMessageBox(LPCTSTR lpszPrompt, UINT nType, UINT nIDPrompt)
{
    (void)nIDPrompt;
    HWND hWnd = CWnd::GetSafeOwner(NULL, NULL)->GetSafeHwnd();
    // An icon chosen by the caller is kept; otherwise the buttons decide. MB_YESNO (0x04) becomes
    // 0x24 with the question mark, while types such as MB_RETRYCANCEL get no icon.
    if ((nType & MB_ICONMASK) == 0)
    {
        switch (nType & MB_TYPEMASK)
        {
        case MB_OK:
        case MB_OKCANCEL:
            nType |= MB_ICONEXCLAMATION;
            break;
        case MB_YESNO:
        case MB_YESNOCANCEL:
            nType |= MB_ICONQUESTION;
            break;
        default:
            break;
        }
    }
    return ::MessageBox(hWnd, lpszPrompt, m_pszAppName != NULL ? m_pszAppName : _T(""), nType);
}

void CWinApp::DoWaitCursor(int nCode)
{
    HCURSOR hWait = ::LoadCursor(NULL, IDC_WAIT);
    // Code 0 changes no count. It only puts the wait cursor back when something else has replaced
    // it during a wait.
    if (nCode == 0)
    {
        if (m_nWaitCursorCount > 0)
            ::SetCursor(hWait);
        return;
    }
    m_nWaitCursorCount += nCode;
    if (m_nWaitCursorCount > 0)
    {
        HCURSOR hPrev = ::SetCursor(hWait);
        // Only the outermost wait saves the old cursor, since a nested one would save the wait
        // cursor itself. With an arrow showing, +1 saves the arrow, another +1 makes the count 2,
        // the first -1 keeps the wait cursor, and the second restores the arrow.
        if (nCode > 0 && m_nWaitCursorCount == 1)
            m_hcurWaitCursorRestore = hPrev;
    }
    else
    {
        // One end too many is cut back to 0, so the next begin counts as the first again.
        m_nWaitCursorCount = 0;
        ::SetCursor(m_hcurWaitCursorRestore);
    }
}

void CWinApp::OnAppExit()
{
    // Sending WM_CLOSE instead of destroying the window lets its own close handling run, which may
    // still refuse.
    if (m_pMainWnd != NULL && m_pMainWnd->m_hWnd != NULL)
        m_pMainWnd->SendMessage(WM_CLOSE);
}

void CWinApp::HideApplication()
{
    if (m_pMainWnd != NULL && m_pMainWnd->m_hWnd != NULL)
        m_pMainWnd->ShowWindow(SW_HIDE);
}

HCURSOR CWinApp::LoadCursor(LPCTSTR lpszResourceName) const
{
    // The resource may live in a module other than the application, and it must be loaded from the
    // one that has it. Named cursors are found under their group type, RT_GROUP_CURSOR.
    HINSTANCE h = FindResourceModule(lpszResourceName, RT_GROUP_CURSOR);
    return h != NULL ? ::LoadCursor(h, lpszResourceName) : NULL;
}

HCURSOR CWinApp::LoadCursor(UINT nIDResource) const
{
    return LoadCursor(MAKEINTRESOURCE(nIDResource));
}

HICON CWinApp::LoadIcon(LPCTSTR lpszResourceName) const
{
    HINSTANCE h = FindResourceModule(lpszResourceName, RT_GROUP_ICON);
    return h != NULL ? ::LoadIcon(h, lpszResourceName) : NULL;
}

HICON CWinApp::LoadIcon(UINT nIDResource) const
{
    return LoadIcon(MAKEINTRESOURCE(nIDResource));
}

// ---------------------------------------------------------------------------
// Globals

CWinApp* AFXAPI AfxGetApp()
{
    return AfxGetModuleState()->m_pCurrentWinApp;
}

CWnd* AFXAPI AfxGetMainWnd()
{
    CWinThread* pThread = AfxGetThread();
    return pThread != NULL ? pThread->GetMainWnd() : NULL;
}

BOOL AFXAPI AfxHelpEnabled()
{
    CWinApp* pApp = AfxGetApp();
    if (pApp == NULL)
        return FALSE;
    AFX_CMDHANDLERINFO info;
    CWnd* pWnd = AfxGetMainWnd();
    // Because info is passed, OnCmdMsg only looks for a handler and does not run it, so asking
    // does not open help.
    if (pWnd != NULL && pWnd->OnCmdMsg(ID_HELP, CN_COMMAND, NULL, &info))
        return TRUE;
    return pApp->OnCmdMsg(ID_HELP, CN_COMMAND, NULL, &info);
}

HINSTANCE AFXAPI AfxGetInstanceHandle()
{
    HINSTANCE h = AfxGetModuleState()->m_hCurrentInstanceHandle;
    // Until AfxWinInit has stored a handle, the module of the running program serves instead.
    return h != NULL ? h : ::GetModuleHandle(NULL);
}

LPCTSTR AFXAPI AfxGetAppName()
{
    CWinApp* pApp = AfxGetApp();
    return pApp != NULL && pApp->m_pszAppName != NULL ? pApp->m_pszAppName : _T("");
}

BOOL AFXAPI AfxWinInit(HINSTANCE hInstance, HINSTANCE, LPTSTR lpCmdLine, int nCmdShow)
{
    AFX_MODULE_STATE* pState = AfxGetModuleState();
    pState->m_hCurrentInstanceHandle = hInstance;
    pState->m_hCurrentResourceHandle = hInstance;
    AfxSetResourceHandle(hInstance);
    CWinApp* pApp = AfxGetApp();
    if (pApp != NULL)
    {
        pApp->m_hInstance = hInstance;
        pApp->m_lpCmdLine = lpCmdLine;
        pApp->m_nCmdShow = nCmdShow;
        TCHAR path[MAX_PATH];
        DWORD n = ::GetModuleFileName(hInstance, path, MAX_PATH);
        // GetModuleFileName returns the full buffer size when it had to cut the path, so names are
        // taken only from a complete one.
        if (n > 0 && n < MAX_PATH)
        {
            LPTSTR pName = _tcsrchr(path, _T('\\'));
            pName = pName != NULL ? pName + 1 : path;
            // The search starts after the last backslash, so a dot in a folder name does no harm:
            // C:\My.Apps\Tool.exe gives Tool.
            LPTSTR pDot = _tcsrchr(pName, _T('.'));
            if (pDot != NULL)
                *pDot = 0;
            if (pApp->m_pszExeName == NULL)
                pApp->m_pszExeName = DupString(pName);
            // A name passed to the constructor comes first, then the title resource, and the
            // program's file name last.
            if (pApp->m_pszAppName == NULL)
            {
                CString title = LoadResString(AFX_IDS_APP_TITLE);
                pApp->m_pszAppName = DupString(title.IsEmpty() ? (LPCTSTR)pName : (LPCTSTR)title);
            }
        }
    }
    INITCOMMONCONTROLSEX icc = {sizeof(icc), ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
    ::InitCommonControlsEx(&icc);
    return TRUE;
}

void AFXAPI AfxWinTerm()
{
    DeleteAllTemporaries();
}

int AFXAPI AfxWinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPTSTR lpCmdLine, int nCmdShow)
{
    // This value is returned if startup fails before InitInstance is called.
    int nReturnCode = -1;
    CWinThread* pThread = AfxGetThread();
    CWinApp* pApp = AfxGetApp();
    if (pThread == NULL || !AfxWinInit(hInstance, hPrevInstance, lpCmdLine, nCmdShow))
        goto done;
    if (pApp != NULL && !pApp->InitApplication())
        goto done;
    if (!pThread->InitInstance())
    {
        // A failed InitInstance may leave a main window behind. It is destroyed here because no
        // message loop will follow to close it.
        if (pThread->m_pMainWnd != NULL && pThread->m_pMainWnd->m_hWnd != NULL)
            pThread->m_pMainWnd->DestroyWindow();
        nReturnCode = pThread->ExitInstance();
        goto done;
    }
    nReturnCode = pThread->Run();
done:
    AfxWinTerm();
    return nReturnCode;
}

int AFXAPI AfxMessageBox(LPCTSTR lpszText, UINT nType, UINT nIDHelp)
{
    CWinApp* pApp = AfxGetApp();
    // The application object picks an icon and uses its own name as the caption. Without one the
    // type is passed on unchanged and the caption is empty.
    if (pApp != NULL)
        return pApp->DoMessageBox(lpszText, nType, nIDHelp);
    return ::MessageBox(CWnd::GetSafeOwner(NULL, NULL)->GetSafeHwnd(), lpszText, _T(""), nType);
}

int AFXAPI AfxMessageBox(UINT nIDPrompt, UINT nType, UINT nIDHelp)
{
    CString text = LoadResString(nIDPrompt);
    // The value -1 means that the caller gave no help id, so the id of the prompt is used.
    if (nIDHelp == (UINT)-1)
        nIDHelp = nIDPrompt;
    return AfxMessageBox(text, nType, nIDHelp);
}

BOOL AFXAPI AfxInitRichEdit2()
{
    // The static runs LoadLibrary on the first call only, and later calls report that first
    // result. The library is not released, so the window classes it registers stay available.
    static HMODULE h = ::LoadLibrary(_T("riched20.dll"));
    return h != NULL;
}

BOOL AFXAPI AfxInitCommonControls(DWORD dwICC)
{
    INITCOMMONCONTROLSEX icc = {sizeof(icc), dwICC};
    return ::InitCommonControlsEx(&icc);
}
