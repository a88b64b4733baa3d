/*
 * Times the statistics of one trip and then those of the whole trip list, and prints both. The
 * trips of the loaded users are first gathered into one list, so a workspace must be open before
 * the call. Single runs are averaged after a separate first run, while the list figure is the
 * fastest of its passes.
 */
#include "TripBench.h"

#include <windows.h>

#include <cstdio>

#include "SportDataMgr.h"
#include "SportTrack.h"
#include "SportUser.h"
#include "StatLabels.h"

namespace
{
double NowMs()
{
    // The counter frequency is fixed while the system runs, so it is queried once, on the first
    // call.
    static LARGE_INTEGER freq = []
    {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return (double)t.QuadPart * 1000.0 / (double)freq.QuadPart;
}
} // namespace

void BenchTripStatistics(int tripCount)
{
    utList_C<CSportTrack> all;
    utList_C<CSportUser>& users = CSportDataMgr::GetInstance()->m_Users;
    utListNode_S* u = users.GetHeadPosition();
    while (u)
    {
        CSportUser* user = utList_C<CSportUser>::GetNext(u);
        utListNode_S* t = user->GetTracks().GetHeadPosition();
        while (t)
            all.AddTail(utList_C<CSportTrack>::GetNext(t));
    }
    // The code below takes the head of the list and divides by its count, so an empty list must
    // stop here.
    if (all.IsEmpty())
    {
        printf("trips=%d: no trip loaded\n", tripCount);
        return;
    }
    // The first run opens the trip's track file; later runs find it open.
    CSportTrack* trip = all.GetHead();
    double t0 = NowMs();
    trip->CalcStatistics();
    double cold = NowMs() - t0;
    const int kRuns = 5;
    t0 = NowMs();
    for (int i = 0; i < kRuns; ++i)
        trip->CalcStatistics();
    double warm = (NowMs() - t0) / kRuns;
    printf("trips=%d CalcStatistics of one trip (%d points): first %.1f ms, then %.1f ms\n", tripCount,
           trip->GetPointCount(), cold, warm);

    // The best of three passes: the first one also warms the caches.
    double list = 0, check = 0;
    for (int pass = 0; pass < 3; ++pass)
    {
        t0 = NowMs();
        // Reset per pass, so the printed checksum covers one pass and can be compared between runs
        // over the same data.
        check = 0;
        for (int kind = 1; kind <= kStatKindCount; ++kind)
            check += CalcTrackListStat(all, kind);
        double ms = NowMs() - t0;
        // The first pass must set the figure, since no time could beat the initial 0.
        if (pass == 0 || ms < list)
            list = ms;
    }
    printf("trips=%d list statistics, 15 kinds over %d trips: %.1f ms (%.2f us per trip and kind, "
           "checksum %.1f)\n",
           tripCount, all.GetCount(), list, list * 1000.0 / (all.GetCount() * kStatKindCount), check);
    fflush(stdout);
}
