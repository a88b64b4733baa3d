/*
 * Runs a thread that repeats Step until the destructor stops it. Step notes the activity count,
 * asks the simulator for its byte totals with QUIET and moves the clock only if both sides' totals
 * since the constructor agree.
 */
#include "SimClock.h"

#include "DevClock.h"

#include <stdio.h>

SimClock::SimClock(int ctlPort) : m_sim(ctlPort), m_thread(NULL)
{
    // Started between tests: the line rests, so both counts start level.
    std::string q = m_sim.Cmd("QUIET");
    unsigned long long w = 0, r = 0;
    sscanf(q.c_str(), "OK %llu %llu", &w, &r);
    m_simWritten = w;
    m_simRead = r;
    m_portsRead = DevBytesRead();
    m_portsWritten = DevBytesWritten();
    DevUseTestClock(true);
    m_thread = CreateThread(NULL, 0, Run, this, 0, NULL);
}

SimClock::~SimClock()
{
    m_stop = true;
    // Must follow m_stop and precede the wait: it frees a thread blocked in QUIET, which then sees
    // the flag and ends.
    m_sim.Abort();
    if (m_thread)
    {
        WaitForSingleObject(m_thread, INFINITE);
        CloseHandle(m_thread);
    }
    DevUseTestClock(false);
}

DWORD WINAPI SimClock::Run(void* self)
{
    SimClock* c = static_cast<SimClock*>(self);
    while (!c->m_stop)
        c->Step();
    return 0;
}

void SimClock::Step()
{
    uint64_t seen = DevActivity();
    int64_t deadline = 0;
    if (DevUnsettledPorts() > 0 || !DevAwaitedDeadline(seen, deadline, 50))
        return;
    std::string quiet = m_sim.Cmd("QUIET");
    // Checked again because a port may have moved while the answer was under way.
    if (!m_stop && Balanced(quiet) && DevActivity() == seen && DevUnsettledPorts() == 0)
        DevAdvanceTestClock(deadline);
}

bool SimClock::Balanced(const std::string& quiet) const
{
    // A byte in the line's kernel buffers shows in no queue: count them.
    unsigned long long w = 0, r = 0;
    if (sscanf(quiet.c_str(), "OK %llu %llu", &w, &r) != 2)
        return false;
    return w - m_simWritten == DevBytesRead() - m_portsRead && r - m_simRead == DevBytesWritten() - m_portsWritten;
}
