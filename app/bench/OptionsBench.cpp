// Cost of the display time-zone bias, read afresh from the options and the
// system's zones at every call, as the lists and pages ask for it.
// Microseconds per call; run by hand: wine options_bench.exe [calls]
#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include "BenchClock.h"
#include "RegOptions.h"

int main(int argc, char** argv)
{
    int calls = argc > 1 && atoi(argv[1]) > 0 ? atoi(argv[1]) : 200;
    const int first = GetDisplayTimeZoneBias();
    int differing = 0;
    double t0 = NowUs();
    for (int i = 0; i < calls; ++i)
        differing += GetDisplayTimeZoneBias() != first;
    double perCall = (NowUs() - t0) / calls;
    printf("display time-zone bias (%d min), %d calls: %.0f us per call\n", first, calls, perCall);
    return differing == 0 ? 0 : 1;
}
