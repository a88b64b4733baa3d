#include "PDlg.h"

namespace
{
// Modal and closer threads still running; the program waits for them
// before the toolkit goes.
std::atomic<int> g_outstanding(0);

CWinThread* Start(AFX_THREADPROC proc, CPDlg* dlg)
{
    ++g_outstanding;
    CWinThread* thread = AfxBeginThread(proc, dlg);
    if (thread == NULL)
        --g_outstanding;
    return thread;
}

// Sleeps while taking the messages other threads send to this one: the
// modal thread's dialog disables its owner, which may live on this thread,
// and would wait for it for ever.
void WaitTakingSentMessages(DWORD ms)
{
    const DWORD start = ::GetTickCount();
    MSG msg;
    do
    {
        ::PeekMessage(&msg, NULL, WM_NULL, WM_NULL, PM_NOREMOVE); // delivers sent messages only
        ::MsgWaitForMultipleObjects(0, NULL, FALSE, 20, QS_SENDMESSAGE);
    } while (::GetTickCount() - start < ms);
}

// While the modal thread lives, a window that came up late is ended too.
void EndAndWaitForModalThread(CPDlg* dlg)
{
    if (dlg->GetLiveWindow() != NULL)
        dlg->EndDialog(1);
    while (dlg->m_bRunning.load())
    {
        WaitTakingSentMessages(30);
        if (dlg->GetLiveWindow() != NULL)
            dlg->EndDialog(1);
    }
}

void StoreText(CPDlg* dlg, CString& field, LPCTSTR text)
{
    dlg->m_csTexts.Lock();
    field = text != NULL ? text : _T("");
    dlg->m_csTexts.Unlock();
}
} // namespace

CPDlgThread::CPDlgThread() : m_pDlg(new CPDlg), m_nRange(100), m_bHideCancel(false) {}

CPDlgThread::~CPDlgThread()
{
    m_pDlg->m_bShow.store(false);
    if (m_pDlg->GetLiveWindow() != NULL && Start(&CloserThread, m_pDlg) != NULL)
        return; // the closer thread owns the dialog now
    Close();
    delete m_pDlg;
}

void CPDlgThread::SetTitle(LPCTSTR text)
{
    StoreText(m_pDlg, m_pDlg->m_strTitle, text);
    if (m_pDlg->GetLiveWindow() == NULL)
        return;
    m_pDlg->AcquireBusy();
    if (HWND h = m_pDlg->GetLiveWindow())
        ::SetWindowText(h, text);
    m_pDlg->ReleaseBusy();
}

void CPDlgThread::SetCancelText(LPCTSTR text)
{
    StoreText(m_pDlg, m_pDlg->m_strCancelText, text);
}

void CPDlgThread::SetText(int line, LPCTSTR text)
{
    StoreText(m_pDlg, line == 1 ? m_pDlg->m_strText1 : m_pDlg->m_strText2, text);
    if (!m_pDlg->LabelsExist())
        return;
    m_pDlg->AcquireBusy();
    if (m_pDlg->LabelsExist())
        (line == 1 ? m_pDlg->m_label1 : m_pDlg->m_label2).SetWindowText(text);
    m_pDlg->ReleaseBusy();
}

void CPDlgThread::SetProgress(int pos, int range)
{
    m_nRange = range;
    HWND bar = m_pDlg->m_progress.m_hWnd;
    if (bar == NULL || !::IsWindow(bar))
        return;
    if (m_bHideCancel && ::IsWindow(m_pDlg->m_cancel.m_hWnd))
        m_pDlg->m_cancel.ShowWindow(SW_HIDE);
    m_pDlg->AcquireBusy();
    if (::IsWindow(bar))
    {
        // The 32-bit range: trip counts may pass 65535.
        ::SendMessage(bar, PBM_SETRANGE32, 0, range);
        ::SendMessage(bar, PBM_SETPOS, pos, 0);
    }
    m_pDlg->ReleaseBusy();
}

void CPDlgThread::SetPos(int pos)
{
    SetProgress(pos, m_nRange);
}

void CPDlgThread::HideCancelButton()
{
    m_bHideCancel = true;
    HWND button = m_pDlg->m_cancel.m_hWnd;
    if (button != NULL && ::IsWindow(button))
        ::ShowWindow(button, SW_HIDE);
}

bool CPDlgThread::IsCancelled() const
{
    return m_pDlg->m_bCancelled.load();
}

void CPDlgThread::Show()
{
    m_pDlg->m_bShow.store(true);
    // Running is set before the thread starts, so a Close that follows at
    // once still waits for it and never deletes the dialog under it.
    if (m_pDlg->m_bRunning.exchange(true))
        return;
    if (Start(&ModalThread, m_pDlg) == NULL)
        m_pDlg->m_bRunning.store(false);
}

void CPDlgThread::Hide()
{
    m_pDlg->m_bShow.store(false);
    if (HWND h = m_pDlg->GetLiveWindow())
        ::SetWindowPos(h, NULL, 0, 0, 0, 0, SWP_NOZORDER | SWP_NOACTIVATE);
}

void CPDlgThread::Close()
{
    m_pDlg->m_bShow.store(false);
    m_pDlg->AcquireBusy();
    EndAndWaitForModalThread(m_pDlg);
    m_pDlg->ReleaseBusy();
}

UINT AFX_CDECL CPDlgThread::ModalThread(LPVOID param)
{
    CPDlg* dlg = (CPDlg*)param;
    CPDlg::Wait(500);
    dlg->m_bCancelled.store(false);
    if (dlg->m_bShow.load())
        dlg->DoModal();
    dlg->m_bShow.store(false);
    // The dialog may be deleted the moment running clears.
    dlg->m_bRunning.store(false);
    --g_outstanding;
    return 0;
}

UINT AFX_CDECL CPDlgThread::CloserThread(LPVOID param)
{
    CPDlg* dlg = (CPDlg*)param;
    CPDlg::Wait(1000);
    dlg->AcquireBusy();
    dlg->m_bShow.store(false);
    EndAndWaitForModalThread(dlg);
    dlg->ReleaseBusy();
    delete dlg;
    --g_outstanding;
    return 0;
}

bool CPDlgThread::WaitForOutstandingThreads(DWORD timeoutMs)
{
    DWORD start = ::GetTickCount();
    while (g_outstanding.load() > 0)
    {
        if (::GetTickCount() - start >= timeoutMs)
            return false;
        ::Sleep(10);
    }
    return true;
}
