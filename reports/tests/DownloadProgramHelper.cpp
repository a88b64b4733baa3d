// The whole-program download test's helper, run beside the program:
//   image CTL          loads the simulated logger on control port CTL with
//                      three drives on two days, the second only 0.9 km
//   image-stay CTL     the same, the last drive ending in a 20-minute stay
//   customer WORKSPACE NAME
//                      makes the workspace (no user yet) with one customer
//                      where the last drive stays
//   transcript CTL     prints what the logger received, one sentence a line
//   check WORKSPACE    opens the workspace through the data model and checks
//                      that the active user has exactly the two longer drives
//                      as trips, with their start times, distances and type 2
#include <windows.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "Customer.h"
#include "SportDataMgr.h"
#include "SportTrack.h"
#include "SportUser.h"
#include "ThreeDrives.h"

namespace
{

using namespace threedrives;

int LoadImage(int ctl, bool withStay)
{
    SimClient sim(ctl);
    if (!sim.Connected())
    {
        std::fprintf(stderr, "no simulator on control port %d\n", ctl);
        return 1;
    }
    return Load(sim, withStay) ? 0 : 1;
}

int AddCustomer(const wchar_t* folder, const wchar_t* name)
{
    CSportDataMgr* dm = CSportDataMgr::GetInstance();
    if (dm->SetWorkspace(folder) != 0)
    {
        std::fprintf(stderr, "the workspace %ls does not open\n", folder);
        return 1;
    }
    double lat = 0, lon = 0;
    StayPlace(lat, lon);
    CCustomer* customer = new CCustomer(name, kivGeoPoint_C(lon, lat, -5000.0));
    dm->m_Customers.AddTail(customer);
    const bool ok = customer->GetPOI() != nullptr && dm->SaveAll();
    dm->CloseWorkspace();
    if (!ok)
        std::fprintf(stderr, "no customer could be made in %ls\n", folder);
    return ok ? 0 : 1;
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
        return LoadImage(_wtoi(argv[2]), false);
    if (argc == 3 && wcscmp(argv[1], L"image-stay") == 0)
        return LoadImage(_wtoi(argv[2]), true);
    if (argc == 4 && wcscmp(argv[1], L"customer") == 0)
        return AddCustomer(argv[2], argv[3]);
    if (argc == 3 && wcscmp(argv[1], L"transcript") == 0)
        return PrintTranscript(_wtoi(argv[2]));
    if (argc == 3 && wcscmp(argv[1], L"check") == 0)
        return CheckWorkspace(argv[2]);
    std::fprintf(stderr,
                 "usage: image CTL | image-stay CTL | customer WORKSPACE NAME | transcript CTL | check WORKSPACE\n");
    return 2;
}
