// Cost of the display time-zone bias as the lists ask for it, once per row:
// the kept value against working it out afresh from the options and the
// system's zones, as every caller did before. Microseconds per call; run by
// hand: wine options_bench.exe [calls]
#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include "BenchClock.h"
#include "RegOptions.h"

int main(int argc, char** argv)
{
    int calls = argc > 1 && atoi(argv[1]) > 0 ? atoi(argv[1]) : 200;
    long long check = 0;
    double t0 = NowUs();
    for (int i = 0; i < calls; ++i)
        check += ComputeDisplayTimeZoneBias();
    double fresh = (NowUs() - t0) / calls;
    // The first call after start-up or an options change works it out.
    t0 = NowUs();
    int first = GetDisplayTimeZoneBias();
    double firstUs = NowUs() - t0;
    t0 = NowUs();
    for (int i = 0; i < calls; ++i)
        check -= GetDisplayTimeZoneBias();
    double kept = (NowUs() - t0) / calls;
    printf("display time-zone bias (%d min), %d calls: kept %.3f us per call (the first call %.0f us), worked out "
           "afresh %.0f us per call: x%.0f\n",
           first, calls, kept, firstUs, fresh, fresh / kept);
    return check == 0 ? 0 : 1;
}
