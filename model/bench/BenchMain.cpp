// Load figures of the document: builds workspaces of 1,000 and 10,000 trips
// of 500 points each (100 trips per track file, as downloads make them),
// then times SetWorkspace (open, lock, load, version check) and the trip
// statistics of TripBench.cpp on the loaded workspace.
//   model_bench.exe [trip counts...]   (default 1000 10000)
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "FileOp.h"
#include "kivObj.h"
#include "ModelGlobals.h"
#include "ProjectDb.h"
#include "ProjectMgr.h"
#include "SportDataMgr.h"
#include "SportTrack.h"
#include "SportTypes.h"
#include "SportUser.h"
#include "TripBench.h"
#include "kivGeo.h"
#include "kivProject.h"

namespace
{

const int kPointsPerTrip = 500;
const int kTripsPerFile = 100;
// 2024-03-07 08:00:00 UTC and one second, in 100-ns units.
const unsigned long long kBaseTime = 133542720000000000ULL;
const unsigned long long kSecond = 10000000ULL;

double NowMs()
{
    LARGE_INTEGER f, t;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&t);
    return (double)t.QuadPart * 1000.0 / (double)f.QuadPart;
}

int QuietBox(LPCWSTR, UINT)
{
    return IDOK;
}

CString MakeFolder(int trips)
{
    wchar_t temp[MAX_PATH + 1] = {};
    GetTempPathW(MAX_PATH + 1, temp);
    CString path;
    path.Format(L"%szvbench_%lu_%d", temp, GetCurrentProcessId(), trips);
    FileOpDeleteFolder(path, TRUE);
    CreateDirectoryW(path, nullptr);
    return path;
}

// A trip every 30 minutes, 500 points 2 s and 20 m apart (36 km/h, 10 km).
bool AddTrip(CSportUser* user, kivProject_C* project, const CString& file, int index)
{
    CString name;
    name.Format(L"Trip %d", index);
    kivLine_C* line = kivLine_C::CreateLine(project, name, GetRouteTypeOf(project), nullptr, nullptr);
    if (!line)
        return false;
    unsigned long long start = kBaseTime + (unsigned long long)index * 1800ULL * kSecond;
    kivWayPoint_C* prev = nullptr;
    for (int i = 0; i < kPointsPerTrip; ++i)
    {
        unsigned long long t = start + (unsigned long long)i * 2ULL * kSecond;
        double lat = 47.0 + (i * 0.02) / 111.18957696;
        double lon = 8.0 + (index % 100) * 0.01;
        prev =
            kivWayPoint_C::InsertWPWithLog(project, line, kivPoint_C(-1, -1), kivGeoPoint_C(lon, lat, 400.0 + (i % 50)),
                                           nullptr, prev, (uint32_t)(t >> 32), (uint32_t)t, 36.0);
        if (!prev)
            return false;
    }
    line->SetTime((uint32_t)(start >> 32), (uint32_t)start);
    kivLine_C::ComputeWPLevels(line, 0);
    CSportTrack* trip = CreateSportTrack(user, line, file, index % 8);
    if (!trip)
        return false;
    trip->CalcStatistics();
    return true;
}

bool BuildWorkspace(const CString& folder, int trips)
{
    CSportDataMgr* dm = CSportDataMgr::GetInstance();
    if (dm->SetWorkspace(folder) != 0)
        return false;
    CSportUser* user = dm->AddNewUser(L"Bench");
    if (!user)
        return false;
    CProjectMgr* pm = CProjectMgr::g_PrjMgr();
    for (int made = 0; made < trips;)
    {
        CString file;
        file.Format(L"TrackFile_%d", made / kTripsPerFile + 1);
        CString path = CombinePath(pm->m_strWorkspaceDir, file, false);
        CreateDirectoryW(path, nullptr);
        ProjectDb_C* db = new ProjectDb_C();
        kivProject_C* project = db->CreateDb(path + L"\\", 0);
        if (!project || !RegisterTrackFile(db, project, file))
        {
            delete db;
            return false;
        }
        for (int i = 0; i < kTripsPerFile && made < trips; ++i, ++made)
            if (!AddTrip(user, project, file, made))
                return false;
        project->Save();
    }
    bool saved = dm->SaveAll();
    dm->CloseWorkspace();
    return saved;
}

} // namespace

int main(int argc, char** argv)
{
    g_pfnModelMessageBox = &QuietBox;
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i)
        if (atoi(argv[i]) > 0)
            sizes.push_back(atoi(argv[i]));
    if (sizes.empty())
        sizes = {1000, 10000};

    double first = 0;
    for (size_t s = 0; s < sizes.size(); ++s)
    {
        int trips = sizes[s];
        CString folder = MakeFolder(trips);
        double t0 = NowMs();
        if (!BuildWorkspace(folder, trips))
        {
            printf("trips=%d: building the workspace failed\n", trips);
            return 1;
        }
        printf("trips=%d built in %.1f s (%d points each)\n", trips, (NowMs() - t0) / 1000.0, kPointsPerTrip);
        fflush(stdout);

        CSportDataMgr* dm = CSportDataMgr::GetInstance();
        t0 = NowMs();
        int r = dm->SetWorkspace(folder);
        double load = NowMs() - t0;
        int loaded = dm->m_pActiveUser ? dm->m_pActiveUser->GetTrackCount() : 0;
        printf("trips=%d SetWorkspace (open and load): %.1f ms, result %d, %d trips loaded, "
               "%.1f us per trip\n",
               trips, load, r, loaded, load * 1000.0 / trips);
        if (s == 0)
            first = load / trips;
        else if (first > 0)
            printf("growth per trip from %d trips: x%.2f\n", sizes[0], (load / trips) / first);
        fflush(stdout);
        BenchTripStatistics(trips);
        dm->CloseWorkspace();
        FileOpDeleteFolder(folder, TRUE);
    }
    return 0;
}
