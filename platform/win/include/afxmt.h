// Synchronisation objects.
#pragma once

#include <afxwin.h>

// Wraps Win32 synchronisation objects behind one Lock and Unlock interface, so that CSingleLock
// can hold any of them through a CSyncObject pointer. Events, mutexes and semaphores release or
// signal through m_hObject, while CCriticalSection works on its own CRITICAL_SECTION instead.
// Every Lock that succeeds needs a matching Unlock; CSingleLock's destructor makes that call when
// the scope ends.
class CSyncObject : public CObject
{
    DECLARE_DYNAMIC(CSyncObject)
public:
    explicit CSyncObject(LPCTSTR pstrName);
    virtual ~CSyncObject();
    operator HANDLE() const { return m_hObject; }
    virtual BOOL Lock(DWORD dwTimeout = INFINITE);
    virtual BOOL Unlock() = 0;
    // The base version releases nothing and answers TRUE; a class that can give back several
    // counts at once has to override it.
    virtual BOOL Unlock(LONG lCount, LPLONG lpPrevCount = NULL)
    {
        (void)lCount;
        (void)lpPrevCount;
        return TRUE;
    }
    HANDLE m_hObject;
};

// Throws CMemoryException when the section cannot be set up.
class CCriticalSection : public CSyncObject
{
    DECLARE_DYNAMIC(CCriticalSection)
public:
    CCriticalSection();
    virtual ~CCriticalSection();
    operator CRITICAL_SECTION*() { return &m_sect; }
    BOOL Lock()
    {
        ::EnterCriticalSection(&m_sect);
        return TRUE;
    }
    // The timeout is ignored: the call blocks until the section is entered. A thread that already
    // owns the section enters again at once and must leave as many times.
    BOOL Lock(DWORD dwTimeout) override
    {
        (void)dwTimeout;
        return Lock();
    }
    BOOL Unlock() override
    {
        ::LeaveCriticalSection(&m_sect);
        return TRUE;
    }
    using CSyncObject::Unlock;
    CRITICAL_SECTION m_sect;
};

class CEvent : public CSyncObject
{
    DECLARE_DYNAMIC(CEvent)
public:
    explicit CEvent(BOOL bInitiallyOwn = FALSE, BOOL bManualReset = FALSE, LPCTSTR lpszName = NULL,
                    LPSECURITY_ATTRIBUTES lpsaAttribute = NULL);
    BOOL SetEvent() { return ::SetEvent(m_hObject); }
    BOOL PulseEvent() { return ::PulseEvent(m_hObject); }
    BOOL ResetEvent() { return ::ResetEvent(m_hObject); }
    // Does not signal the event; waiting threads are released through SetEvent or PulseEvent.
    BOOL Unlock() override { return TRUE; }
    using CSyncObject::Unlock;
};

class CMutex : public CSyncObject
{
    DECLARE_DYNAMIC(CMutex)
public:
    explicit CMutex(BOOL bInitiallyOwn = FALSE, LPCTSTR lpszName = NULL, LPSECURITY_ATTRIBUTES lpsaAttribute = NULL);
    BOOL Unlock() override { return ::ReleaseMutex(m_hObject); }
    using CSyncObject::Unlock;
};

class CSemaphore : public CSyncObject
{
    DECLARE_DYNAMIC(CSemaphore)
public:
    explicit CSemaphore(LONG lInitialCount = 1, LONG lMaxCount = 1, LPCTSTR pstrName = NULL,
                        LPSECURITY_ATTRIBUTES lpsaAttributes = NULL);
    BOOL Unlock() override { return Unlock(1, NULL); }
    // Windows refuses a release that would pass the maximum count, leaves the count as it was and
    // makes this return FALSE.
    BOOL Unlock(LONG lCount, LPLONG lprevCount = NULL) override
    {
        return ::ReleaseSemaphore(m_hObject, lCount, lprevCount);
    }
};

// Locks one object for the lifetime of the lock (when asked at construction).
class CSingleLock
{
public:
    explicit CSingleLock(CSyncObject* pObject, BOOL bInitialLock = FALSE);
    ~CSingleLock() { Unlock(); }
    BOOL Lock(DWORD dwTimeOut = INFINITE);
    BOOL Unlock();
    BOOL Unlock(LONG lCount, LPLONG lPrevCount = NULL);
    BOOL IsLocked() const { return m_bAcquired; }

protected:
    CSyncObject* m_pObject;
    HANDLE m_hObject;
    BOOL m_bAcquired;
};
