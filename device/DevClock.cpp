#include "DevClock.h"

#include <windows.h>
#include <atomic>

namespace
{
std::atomic<double> g_timeScale{1.0};
}

int64_t DevNowMs()
{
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
    return v < 1 && ms > 0 ? 1 : v;
}

bool DevExpired(int64_t t0, int64_t timeoutMs)
{
    // A scaled time-out still leaves room for the reader thread's 50 ms passes.
    int64_t limit = DevScaled(timeoutMs);
    int64_t floor = timeoutMs < 300 ? timeoutMs : 300;
    if (limit < floor)
        limit = floor;
    int64_t d = DevNowMs() - t0;
    return d > 0 && d > limit;
}
