/*
 * Runs one Win32 thread at a time; Start joins the previous one first, so it blocks until that
 * thread has ended.
 */
#include "DevThread.h"

bool CDevThread::Start(Proc proc, void* arg)
{
    Join();
    DWORD id = 0;
    m_handle = CreateThread(NULL, 0, proc, arg, CREATE_SUSPENDED, &id);
    if (!m_handle)
        return false;
    ResumeThread(m_handle);
    return true;
}

void CDevThread::Join()
{
    if (!m_handle)
        return;
    DWORD code = STILL_ACTIVE;
    while (GetExitCodeThread(m_handle, &code) && code == STILL_ACTIVE)
        Sleep(10);
    CloseHandle(m_handle);
    m_handle = NULL;
}
