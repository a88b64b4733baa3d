// The reader threads of the device link: started suspended and resumed,
// joined by polling their exit code every 10 ms after the stop flag is set.
#pragma once

#include <windows.h>

class CDevThread
{
public:
    typedef DWORD(WINAPI* Proc)(void*);
    CDevThread() : m_handle(NULL) {}
    ~CDevThread() { Join(); }
    CDevThread(const CDevThread&) = delete;
    CDevThread& operator=(const CDevThread&) = delete;

    bool Start(Proc proc, void* arg);
    // Waits until the thread has ended (the caller has asked it to stop).
    void Join();
    bool IsRunning() const { return m_handle != NULL; }

private:
    HANDLE m_handle;
};
