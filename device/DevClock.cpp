/*
 * Serves time to the device link, from the system tick count or from a test clock, and counts port
 * activity. While the test clock is on, DevExpired files the deadline it was asked about under the
 * current activity count; a test can fetch it with DevAwaitedDeadline and advance the clock to it.
 * The state is global and shared between threads: atomics, plus one mutex around the deadline and
 * its count.
 */
#include "DevClock.h"

#include <windows.h>
#include <atomic>
#include <mutex>

namespace
{
std::atomic<double> g_timeScale{1.0};
std::atomic<bool> g_testClock{false};
std::atomic<int64_t> g_testNow{0};
std::atomic<uint64_t> g_activity{0};
std::atomic<int> g_unsettled{0};
std::atomic<uint64_t> g_bytesWritten{0};
std::atomic<uint64_t> g_bytesRead{0};

// The earliest deadline asked since the activity count `epoch`.
struct Awaited
{
    std::mutex lock;
    uint64_t epoch = ~uint64_t(0);
    int64_t deadline = 0;
    HANDLE asked = CreateEvent(NULL, FALSE, FALSE, NULL);
};
Awaited& TheAwaited()
{
    // Leaked on purpose: reader threads may still ask during static teardown.
    static Awaited* a = new Awaited;
    return *a;
}

void NoteDeadline(int64_t deadline)
{
    Awaited& a = TheAwaited();
    uint64_t now = g_activity;
    std::lock_guard<std::mutex> g(a.lock);
    // The stored deadline stays only if it has the same activity count, still lies ahead and is no
    // later than the new one; a stale one gives way even to a later deadline.
    if (a.epoch == now && a.deadline > g_testNow && a.deadline <= deadline)
        return;
    a.epoch = now;
    a.deadline = deadline;
    SetEvent(a.asked);
}
} // namespace

int64_t DevNowMs()
{
    if (g_testClock)
        return g_testNow;
    return int64_t(GetTickCount64());
}

void DevSleep(int ms)
{
    Sleep(DWORD(ms < 0 ? 0 : ms));
}

void DevSetTimeScale(double scale)
{
    g_timeScale = scale > 0 ? scale : 1.0;
}
double DevGetTimeScale()
{
    return g_timeScale;
}

int64_t DevScaled(int64_t ms)
{
    double s = g_timeScale;
    if (s == 1.0)
        return ms;
    int64_t v = int64_t(double(ms) * s);
    // A positive time never shrinks to 0: 200 ms at scale 0.001 is cut to 0 and returned as 1.
    return v < 1 && ms > 0 ? 1 : v;
}

bool DevExpired(int64_t t0, int64_t timeoutMs)
{
    if (g_testClock)
    {
        int64_t d = g_testNow - t0;
        if (d > timeoutMs)
            return true;
        // The first clock value that counts as expired: t0 1000 with a time-out of 3000 gives
        // 4001.
        NoteDeadline(t0 + timeoutMs + 1);
        return false;
    }
    // A scaled time-out still leaves room for the reader thread's 50 ms passes.
    int64_t limit = DevScaled(timeoutMs);
    // At scale 0.01 a 3000 ms time-out would be 30 ms and is raised to 300; one of 100 ms stays at
    // 100.
    int64_t floor = timeoutMs < 300 ? timeoutMs : 300;
    if (limit < floor)
        limit = floor;
    int64_t d = DevNowMs() - t0;
    return d > 0 && d > limit;
}

void DevUseTestClock(bool on)
{
    g_testClock = on;
}

void DevAdvanceTestClock(int64_t toMs)
{
    if (toMs > g_testNow)
        g_testNow = toMs;
}

void DevNoteActivity()
{
    ++g_activity;
}

void DevNoteUnsettled(int delta)
{
    // A change in either direction also raises the activity count, so deadlines noted before it no
    // longer match.
    g_unsettled += delta;
    ++g_activity;
}

void DevNoteBytes(uint64_t written, uint64_t read)
{
    g_bytesWritten += written;
    g_bytesRead += read;
}

uint64_t DevBytesWritten()
{
    return g_bytesWritten;
}

uint64_t DevBytesRead()
{
    return g_bytesRead;
}

uint64_t DevActivity()
{
    return g_activity;
}

int DevUnsettledPorts()
{
    return g_unsettled;
}

bool DevAwaitedDeadline(uint64_t activity, int64_t& deadline, int waitMs)
{
    Awaited& a = TheAwaited();
    for (int pass = 0; pass < 2; ++pass)
    {
        {
            std::lock_guard<std::mutex> g(a.lock);
            if (a.epoch == activity && a.deadline > g_testNow)
            {
                deadline = a.deadline;
                return true;
            }
        }
        if (pass == 0)
            WaitForSingleObject(a.asked, DWORD(waitMs));
    }
    return false;
}
