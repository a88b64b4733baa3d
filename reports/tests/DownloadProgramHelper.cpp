// The whole-program download test's helper, run beside the program:
//   image CTL          loads the simulated logger on control port CTL with
//                      three drives on two days, the second only 0.9 km
//   transcript CTL     prints what the logger received, one sentence a line
//   check WORKSPACE    opens the workspace through the data model and checks
//                      that the active user has exactly the two longer drives
//                      as trips, with their start times, distances and type 2
#include <windows.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "SportDataMgr.h"
#include "SportTrack.h"
#include "SportUser.h"
#include "ThreeDrives.h"

namespace
{

using namespace threedrives;

int LoadImage(int ctl)
{
    SimClient sim(ctl);
    if (!sim.Connected())
    {
        std::fprintf(stderr, "no simulator on control port %d\n", ctl);
        return 1;
    }
    return Load(sim) ? 0 : 1;
}

int PrintTranscript(int ctl)
{
    SimClient sim(ctl);
    if (!sim.Connected())
        return 1;
    for (const std::string& line : sim.Transcript())
        std::printf("%s\n", line.c_str());
    return 0;
}

uint32_t UnixSeconds(const FILETIME& t)
{
    ULARGE_INTEGER v;
    v.LowPart = t.dwLowDateTime;
    v.HighPart = t.dwHighDateTime;
    return (uint32_t)(v.QuadPart / 10000000ULL - 11644473600ULL);
}

int CheckWorkspace(const wchar_t* folder)
{
    CSportDataMgr* dm = CSportDataMgr::GetInstance();
    if (dm->SetWorkspace(folder) != 0 || dm->m_pActiveUser == nullptr)
    {
        std::fprintf(stderr, "the workspace %ls does not open with an active user\n", folder);
        return 1;
    }
    struTrackFilter all = {};
    utList_C<CSportTrack> trips;
    dm->m_pActiveUser->FilterTracks(all, trips, false);
    int failures = 0, n = 0;
    const Drive_S* want[] = {&kDrives[0], &kDrives[2]};
    for (utListNode_S* pos = trips.GetHeadPosition(); pos;)
    {
        CSportTrack* trip = utList_C<CSportTrack>::GetNext(pos);
        const uint32_t start = UnixSeconds(trip->GetStartTime());
        std::printf("trip %u %.3f km type %d\n", start, trip->GetTotalDistance(), (int)trip->GetSportType());
        if (n < 2)
        {
            const bool ok = start == want[n]->start &&
                            std::fabs(trip->GetTotalDistance() - want[n]->steps * kKmPerStep) < 0.1 &&
                            trip->GetSportType() == 2;
            failures += ok ? 0 : 1;
        }
        ++n;
    }
    dm->CloseWorkspace();
    if (n != 2 || failures)
    {
        std::fprintf(stderr, "want the 3.3 km and 5.0 km drives of type 2, found %d trips (%d differ)\n", n, failures);
        return 1;
    }
    return 0;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc == 3 && wcscmp(argv[1], L"image") == 0)
        return LoadImage(_wtoi(argv[2]));
    if (argc == 3 && wcscmp(argv[1], L"transcript") == 0)
        return PrintTranscript(_wtoi(argv[2]));
    if (argc == 3 && wcscmp(argv[1], L"check") == 0)
        return CheckWorkspace(argv[2]);
    std::fprintf(stderr, "usage: image CTL | transcript CTL | check WORKSPACE\n");
    return 2;
}
