// What the benchmarks share: the performance counter as their clock, and a
// message box that answers OK without showing, for code that would ask.
#pragma once

#include <windows.h>

// Seconds on the performance counter.
inline double NowSeconds()
{
    static const double frequency = []
    {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return (double)f.QuadPart;
    }();
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return (double)t.QuadPart / frequency;
}

// Milliseconds and microseconds on the same clock.
inline double NowMs()
{
    return NowSeconds() * 1000.0;
}
inline double NowUs()
{
    return NowSeconds() * 1e6;
}

// The message-box seams' quiet stand-in.
inline int QuietBox(LPCWSTR, UINT)
{
    return IDOK;
}
