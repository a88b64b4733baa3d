// Timing for the hand-run benches: the median of five runs of `repeat`
// calls of f(i), in microseconds per call.
#pragma once

#include <windows.h>

#include <algorithm>
#include <vector>

template <class F> double ZvMedianMicros(F f, int repeat)
{
    LARGE_INTEGER freq, a, b;
    ::QueryPerformanceFrequency(&freq);
    std::vector<double> runs;
    for (int r = 0; r < 5; ++r)
    {
        ::QueryPerformanceCounter(&a);
        for (int i = 0; i < repeat; ++i)
            f(i);
        ::QueryPerformanceCounter(&b);
        runs.push_back((b.QuadPart - a.QuadPart) * 1e6 / freq.QuadPart / repeat);
    }
    std::sort(runs.begin(), runs.end());
    return runs[2];
}
