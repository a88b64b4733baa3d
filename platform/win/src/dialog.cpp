// Dialogs: modal and modeless creation from resources or memory templates.
#include "zvwin_impl.h"

using namespace zvwin;

// Runs dialogs built from a resource or a template in memory, either modeless through Create and
// CreateIndirect or modal through DoModal. Every route ends in CreateDlgIndirect, and
// WM_INITDIALOG then leads to OnInitDialog, which loads the controls' initial data and fills them
// from the variables. DoModal disables the owner, runs the message loop until EndDialog stores a
// result, and then undoes its steps in a fixed order. The dialog object may be deleted inside its
// own loop, so the code after the loop checks a guard before it uses members. The helpers at the
// end are free functions that work on any CWnd.
IMPLEMENT_DYNAMIC(CDialog, CWnd)

// EndDialog from another thread is carried out on the dialog's thread.
static const UINT s_msgEndDialog = ::RegisterWindowMessage(_T("ZvWin.EndDialog"));

// The message number is obtained at run time, so EndDialog's own message needs the registered form
// of the entry.
BEGIN_MESSAGE_MAP(CDialog, CWnd)
    ON_MESSAGE(WM_INITDIALOG, HandleInitDialog)
    ON_MESSAGE(WM_SETFONT, HandleSetFont)
    ON_REGISTERED_MESSAGE(s_msgEndDialog, HandleEndDialog)
    ON_COMMAND(IDOK, OnOK)
    ON_COMMAND(IDCANCEL, OnCancel)
END_MESSAGE_MAP()

void CDialog::CommonConstruct()
{
    m_lpszTemplateName = NULL;
    m_hDialogTemplate = NULL;
    m_lpDialogTemplate = NULL;
    m_lpDialogInit = NULL;
    m_pParentWnd = NULL;
    m_hWndTop = NULL;
    m_nIDHelp = 0;
    m_bClosedByEndDialog = FALSE;
    m_hWndDisabledOwner = NULL;
}

CDialog::CDialog()
{
    CommonConstruct();
}

CDialog::CDialog(LPCTSTR lpszTemplateName, CWnd* pParentWnd)
{
    CommonConstruct();
    m_lpszTemplateName = lpszTemplateName;
    m_pParentWnd = pParentWnd;
    if (IS_INTRESOURCE(lpszTemplateName))
        m_nIDHelp = LOWORD((UINT_PTR)lpszTemplateName);
}

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
{
    CommonConstruct();
    m_lpszTemplateName = MAKEINTRESOURCE(nIDTemplate);
    m_pParentWnd = pParentWnd;
    m_nIDHelp = nIDTemplate;
}

CDialog::~CDialog()
{
    // Destroys the window only when the handle map still names this object as its owner. The
    // derived part is already gone here, so overrides in derived classes no longer run.
    if (m_hWnd != NULL && FromHandlePermanent(m_hWnd) == this)
        DestroyWindow();
}

BOOL CDialog::Create(LPCTSTR lpszTemplateName, CWnd* pParentWnd)
{
    // Kept because OnInitDialog looks up the initial control data by this name when no data
    // pointer was given.
    m_lpszTemplateName = lpszTemplateName;
    // A help ID set earlier is kept; otherwise MAKEINTRESOURCE(130) gives help ID 130.
    if (IS_INTRESOURCE(lpszTemplateName) && m_nIDHelp == 0)
        m_nIDHelp = LOWORD((UINT_PTR)lpszTemplateName);
    HINSTANCE hInst = FindResourceModule(lpszTemplateName, RT_DIALOG);
    HRSRC hResource = hInst != NULL ? ::FindResource(hInst, lpszTemplateName, RT_DIALOG) : NULL;
    HGLOBAL hTemplate = hResource != NULL ? ::LoadResource(hInst, hResource) : NULL;
    LPCDLGTEMPLATE lpTemplate = hTemplate != NULL ? (LPCDLGTEMPLATE)::LockResource(hTemplate) : NULL;
    if (lpTemplate == NULL)
        return FALSE;
    return CreateFromTemplate(lpTemplate, pParentWnd, NULL, hInst);
}

BOOL CDialog::CreateIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd, void* lpDialogInit)
{
    return CreateFromTemplate(lpDialogTemplate, pParentWnd, lpDialogInit, AfxGetResourceHandle());
}

BOOL CDialog::CreateIndirect(HGLOBAL hDialogTemplate, CWnd* pParentWnd)
{
    if (hDialogTemplate == NULL)
        return FALSE;
    LPCDLGTEMPLATE lpTemplate = (LPCDLGTEMPLATE)::GlobalLock(hDialogTemplate);
    // The lock is held for the whole creation, as the template is read during it.
    BOOL bResult = CreateFromTemplate(lpTemplate, pParentWnd, NULL, AfxGetResourceHandle());
    ::GlobalUnlock(hDialogTemplate);
    return bResult;
}

BOOL CDialog::CreateFromTemplate(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd, void* lpDialogInit, HINSTANCE hInst)
{
    if (pParentWnd == NULL)
        pParentWnd = AfxGetMainWnd();
    // Set before the window is created, because OnInitDialog reads it while creation is still
    // going on.
    m_lpDialogInit = lpDialogInit;
    return CreateDlgIndirect(lpDialogTemplate, pParentWnd, hInst);
}

// Only stores the template for a later DoModal, so the memory has to stay valid until that
// returns. A template name, if one is set, takes precedence there.
BOOL CDialog::InitModalIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd, void* lpDialogInit)
{
    m_lpDialogTemplate = lpDialogTemplate;
    m_pParentWnd = pParentWnd;
    m_lpDialogInit = lpDialogInit;
    return lpDialogTemplate != NULL;
}

BOOL CDialog::InitModalIndirect(HGLOBAL hDialogTemplate, CWnd* pParentWnd)
{
    m_hDialogTemplate = hDialogTemplate;
    m_pParentWnd = pParentWnd;
    return hDialogTemplate != NULL;
}

HWND CDialog::PreModal()
{
    // Leave any tracking mode (menus, captures) before a modal dialog.
    HWND hCapture = ::GetCapture();
    if (hCapture != NULL)
        ::SendMessage(hCapture, WM_CANCELMODE, 0, 0);
    // Also reports in m_hWndTop a top-level window to be disabled for the dialog's lifetime;
    // PostModal enables it again.
    HWND hWnd = CWnd::GetSafeOwner(m_pParentWnd, &m_hWndTop)->GetSafeHwnd();
    if (m_hWndTop != NULL)
        ::EnableWindow(m_hWndTop, FALSE);
    return hWnd;
}

void CDialog::PostModal()
{
    if (m_hWndTop != NULL)
    {
        ::EnableWindow(m_hWndTop, TRUE);
        m_hWndTop = NULL;
    }
}

// Returns the code given to EndDialog, or -1 when the template can't be loaded, an exception ends
// the dialog or the object is deleted meanwhile.
INT_PTR CDialog::DoModal()
{
    LPCDLGTEMPLATE lpDialogTemplate = m_lpDialogTemplate;
    HGLOBAL hDialogTemplate = m_hDialogTemplate;
    HINSTANCE hInst = AfxGetResourceHandle();
    BOOL bLocked = FALSE;
    if (m_lpszTemplateName != NULL)
    {
        hInst = FindResourceModule(m_lpszTemplateName, RT_DIALOG);
        HRSRC hResource = hInst != NULL ? ::FindResource(hInst, m_lpszTemplateName, RT_DIALOG) : NULL;
        hDialogTemplate = hResource != NULL ? ::LoadResource(hInst, hResource) : NULL;
        if (hDialogTemplate != NULL)
            lpDialogTemplate = (LPCDLGTEMPLATE)::LockResource(hDialogTemplate);
    }
    else if (hDialogTemplate != NULL)
    {
        lpDialogTemplate = (LPCDLGTEMPLATE)::GlobalLock(hDialogTemplate);
        // Only global memory needs an unlock later; a locked resource does not.
        bLocked = TRUE;
    }
    if (lpDialogTemplate == NULL)
        return -1;

    HWND hWndParent = PreModal();
    BOOL bEnableParent = FALSE;
    if (hWndParent != NULL && hWndParent != ::GetDesktopWindow() && ::IsWindowEnabled(hWndParent))
    {
        ::EnableWindow(hWndParent, FALSE);
        // Set only if the parent was enabled until now, so one that something else had disabled
        // stays disabled afterwards.
        bEnableParent = TRUE;
    }

    // Notices when a handler deletes this object. From here on, members may be used only while
    // bDeleted is false.
    LiveGuard guard(this);
    HWND hWndDlg = NULL;
    try
    {
        if (CreateDlgIndirect(lpDialogTemplate, CWnd::FromHandle(hWndParent), hInst) && !guard.bDeleted)
        {
            // Kept in a local variable, because m_hWnd can't be read once the object is gone.
            hWndDlg = m_hWnd;
            // If the flag is no longer set after creation, the loop is skipped and the dialog is
            // hidden right away.
            if (m_nFlags & WF_CONTINUEMODAL)
                RunModalLoop(ModalLoopFlags(this));
            HideAfterModal(this, guard);
        }
    }
    catch (CException* e)
    {
        // The exception stops here; the caller sees only the result -1.
        e->Delete();
        if (!guard.bDeleted)
            m_nModalResult = -1;
    }
    // Uses locals only, so the memory is unlocked even when the object has been deleted.
    if (bLocked)
        ::GlobalUnlock(hDialogTemplate);

    // The parent is enabled before the dialog's window is destroyed. Otherwise Windows would find
    // it disabled and could activate another application's window.
    if (EndModal(hWndDlg, hWndParent, bEnableParent, guard))
        return -1;
    DestroyWindow();
    PostModal();
    return m_nModalResult;
}

void CDialog::EndDialog(int nResult)
{
    if (m_hWnd == NULL)
        return;
    // The posted message comes back through HandleEndDialog on the owning thread, where this test
    // no longer holds. The call returns before the dialog has ended.
    if (::GetWindowThreadProcessId(m_hWnd, NULL) != ::GetCurrentThreadId())
    {
        ::PostMessage(m_hWnd, s_msgEndDialog, (WPARAM)nResult, 0);
        return;
    }
    m_bClosedByEndDialog = TRUE;
    // Either flag counts, so a dialog can also be ended before its loop has started, for example
    // from OnInitDialog.
    if (m_nFlags & (WF_MODALLOOP | WF_CONTINUEMODAL))
        EndModalLoop(nResult);
    else
        m_nModalResult = nResult; // a modeless dialog keeps its end code too
    ::EndDialog(m_hWnd, nResult);
}

LRESULT CDialog::HandleEndDialog(WPARAM wParam, LPARAM)
{
    EndDialog((int)wParam);
    return 0;
}

LRESULT CDialog::HandleInitDialog(WPARAM, LPARAM)
{
    PreInitDialog();
    // TRUE lets Windows set the focus to the first control; an override that sets the focus itself
    // returns FALSE.
    return (LRESULT)OnInitDialog();
}

LRESULT CDialog::HandleSetFont(WPARAM wParam, LPARAM)
{
    OnSetFont(CFont::FromHandle((HFONT)wParam));
    return Default();
}

BOOL CDialog::OnInitDialog()
{
    // The initial data comes before UpdateData, since it can add list and combo box items that the
    // exchange then has to find and select.
    BOOL bDlgInit = m_lpDialogInit != NULL ? ExecuteDlgInit(m_lpDialogInit) : ExecuteDlgInit(m_lpszTemplateName);
    if (!bDlgInit)
    {
        EndDialog(-1);
        return FALSE;
    }
    // A failed fill closes the dialog with -1 instead of showing it half filled.
    if (!UpdateData(FALSE))
    {
        EndDialog(-1);
        return FALSE;
    }
    return TRUE;
}

void CDialog::OnOK()
{
    // When the exchange fails, the dialog stays open so that the user can correct the entry.
    if (!UpdateData(TRUE))
        return;
    EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    // Skips the exchange, so edits still in the controls do not reach the variables.
    EndDialog(IDCANCEL);
}

BOOL CDialog::CheckAutoCenter()
{
    DWORD dwStyle = GetStyle();
    if (dwStyle & WS_CHILD)
        return FALSE;
    // A template that asks for a placement of its own is not centred again.
    return (dwStyle & (DS_CENTER | DS_CENTERMOUSE | DS_ABSALIGN)) == 0;
}

BOOL CDialog::PreTranslateInput(LPMSG lpMsg)
{
    if ((lpMsg->message < WM_KEYFIRST || lpMsg->message > WM_KEYLAST) &&
        (lpMsg->message < WM_MOUSEFIRST || lpMsg->message > WM_MOUSELAST))
        return FALSE;
    // Handles keys such as Tab, Enter and Esc. TRUE means the message has already been processed
    // and must not be dispatched again.
    return ::IsDialogMessage(m_hWnd, lpMsg);
}

BOOL CDialog::PreTranslateMessage(MSG* pMsg)
{
    if (CWnd::PreTranslateMessage(pMsg))
        return TRUE;
    CFrameWnd* pFrame = GetTopLevelFrame();
    // In help mode the message is left alone, so it does not act as dialog navigation.
    if (pFrame != NULL && pFrame->m_bHelpMode)
        return FALSE;
    // Frames first: IsDialogMessage would swallow their accelerators.
    for (pFrame = GetParentFrame(); pFrame != NULL; pFrame = pFrame->GetParentFrame())
    {
        if (pFrame->PreTranslateMessage(pMsg))
            return TRUE;
    }
    return PreTranslateInput(pMsg);
}

BOOL CDialog::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    // Commands the dialog does not handle are offered to the thread object last.
    return RouteCmdToThread(nID, nCode, pExtra, pHandlerInfo);
}

namespace zvwin
{

DWORD ModalLoopFlags(CWnd* pWnd)
{
    DWORD dwFlags = MLF_SHOWONIDLE;
    // A dialog with this style does not want its owner to get WM_ENTERIDLE.
    if (pWnd->GetStyle() & DS_NOIDLEMSG)
        dwFlags |= MLF_NOIDLEMSG;
    return dwFlags;
}

void HideAfterModal(CWnd* pWnd, const LiveGuard& guard)
{
    // The guard is tested first, since pWnd is a dangling pointer once the object is deleted.
    if (!guard.bDeleted && pWnd->m_hWnd != NULL)
        pWnd->SetWindowPos(NULL, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
}

bool EndModal(HWND hWnd, HWND hWndParent, BOOL bEnableParent, const LiveGuard& guard)
{
    if (bEnableParent)
        ::EnableWindow(hWndParent, TRUE);
    // Activation moves only if the dialog still has it, so a window the user has switched to is
    // not pushed back.
    if (hWndParent != NULL && hWnd != NULL && ::GetActiveWindow() == hWnd)
        ::SetActiveWindow(hWndParent);
    if (!guard.bDeleted)
        return false;
    // The object was deleted inside its own loop.
    if (::IsWindow(hWnd))
        ::DestroyWindow(hWnd);
    return true;
}

BOOL RouteCmdToThread(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // Passes only command and update notifications with IDs from 0x8000 to 0xEFFF. 0xE100 goes on
    // to the thread; a control ID such as 1001 and system commands from 0xF000 up do not.
    if ((nCode != CN_COMMAND && nCode != (int)CN_UPDATE_COMMAND_UI) || !(nID & 0x8000) || nID >= 0xF000)
        return FALSE;
    CWinThread* pThread = AfxGetThread();
    return pThread != NULL && pThread->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

} // namespace zvwin
