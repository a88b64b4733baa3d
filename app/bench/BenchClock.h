#pragma once

#include <windows.h>

// Microseconds on the performance counter: the benchmarks' clock.
inline double NowUs()
{
    LARGE_INTEGER f, t;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&t);
    return (double)t.QuadPart * 1e6 / (double)f.QuadPart;
}
