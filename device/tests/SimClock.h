// Drives the device link's test clock: it moves to the earliest deadline a
// wait is asking about, and only once nothing moves any more: the simulated
// logger has nothing to send, every byte either side wrote has been read by
// the other, and no port has been written or read since. A slow machine then
// never expires a query the logger is still answering; silence expires at
// once.
#pragma once

#include <windows.h>
#include <atomic>

#include "SimClient.h"

class SimClock
{
public:
    explicit SimClock(int ctlPort);
    ~SimClock();
    SimClock(const SimClock&) = delete;
    SimClock& operator=(const SimClock&) = delete;

private:
    static DWORD WINAPI Run(void* self);
    void Step();
    // Both sides' bytes since the start: what the logger wrote and read,
    // what the ports read and wrote.
    bool Balanced(const std::string& quiet) const;

    SimClient m_sim;
    std::atomic<bool> m_stop{false};
    uint64_t m_simWritten = 0, m_simRead = 0, m_portsRead = 0, m_portsWritten = 0;
    HANDLE m_thread;
};
