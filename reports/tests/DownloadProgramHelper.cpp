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

#include "LogImage.h"
#include "SimClient.h"
#include "SportDataMgr.h"
#include "SportTrack.h"
#include "SportUser.h"

namespace
{

const uint32_t kT0 = 1714552200; // 2024-05-01 08:30:00 UTC

struct Drive_S
{
    uint32_t start;
    int steps; // of 0.0005 degree north (55.6 m), one every 5 s
    bool becomesTrip;
};

const Drive_S kDrives[] = {
    {kT0, 60, true},               // 3.3 km
    {kT0 + 3 * 3600, 16, false},   // 0.9 km: too short for a trip
    {kT0 + 86400 + 600, 90, true}, // 5.0 km, the next day
};

const double kKmPerStep = 0.0005 * 111.195;

int LoadImage(int ctl)
{
    SimClient sim(ctl);
    if (!sim.Connected())
    {
        std::fprintf(stderr, "no simulator on control port %d\n", ctl);
        return 1;
    }
    sim.Reset();
    LogImageBuilder b(0x2003F);
    int records = 0;
    for (const Drive_S& d : kDrives)
    {
        for (int i = 0; i <= d.steps; ++i, ++records)
        {
            ImgPoint p;
            p.utc = d.start + i * 5;
            p.lat = 48.0 + i * 0.0005;
            p.lon = 11.0 + d.start % 7 * 0.01;
            p.speed = 40;
            b.AddPoint(p);
        }
    }
    if (!sim.Image(0, b.Build()))
        return 1;
    sim.Set("used", std::to_string(b.UsedBytes()));
    sim.Set("records", std::to_string(records));
    sim.Clear();
    return 0;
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
