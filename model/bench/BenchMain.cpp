// Load figures of the document: builds workspaces of 1,000 and 10,000 trips
// of 500 points each (100 trips per track file, as downloads make them),
// then times SetWorkspace (open, lock, load, version check) and the trip
// statistics of TripBench.cpp on the loaded workspace.
//   model_bench.exe [trip counts...]   (default 1000 10000)
//   model_bench.exe open FOLDER TRIPS [rounds]
// The second form keeps its workspace in FOLDER (built there when it holds
// none) and times each open step by step, the steps named by the trace texts.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "BenchClock.h"
#include "FileOp.h"
#include "kivObj.h"
#include "ModelGlobals.h"
#include "ProjectDb.h"
#include "ProjectMgr.h"
#include "SportDataMgr.h"
#include "SportTrack.h"
#include "SportTypes.h"
#include "SportUser.h"
#include "BenchWorkspace.h"
#include "TripBench.h"
#include "kivGeo.h"
#include "kivProject.h"

namespace
{

// Milliseconds of processor time this thread has used: on a shared machine
// it moves less than the clock when others take the processors.
double ThreadCpuMs()
{
    FILETIME created, ended, kernel, user;
    if (!GetThreadTimes(GetCurrentThread(), &created, &ended, &kernel, &user))
        return 0;
    ULARGE_INTEGER k, u;
    k.LowPart = kernel.dwLowDateTime;
    k.HighPart = kernel.dwHighDateTime;
    u.LowPart = user.dwLowDateTime;
    u.HighPart = user.dwHighDateTime;
    return (double)(k.QuadPart + u.QuadPart) / 10000.0;
}

// Time from each trace text to the next, summed per text.
struct StepClock
{
    std::map<std::wstring, std::pair<double, int>> steps;
    std::wstring last;
    double since = 0;
};
StepClock g_steps;

void TimeStep(CString text)
{
    double now = NowMs();
    if (!g_steps.last.empty())
    {
        auto& s = g_steps.steps[g_steps.last];
        s.first += now - g_steps.since;
        ++s.second;
    }
    text.TrimRight();
    g_steps.last = (LPCWSTR)text;
    g_steps.since = NowMs();
}

int TimeOpens(const CString& folder, int trips, int rounds)
{
    CSportDataMgr* dm = CSportDataMgr::GetInstance();
    if (!IsFolder(CombinePath(folder, L"SportProjIndex", false)))
    {
        CreateDirectoryW(folder, nullptr);
        if (!BuildBenchWorkspace(folder, trips))
        {
            printf("building the workspace failed\n");
            return 1;
        }
    }
    for (int round = 0; round < rounds; ++round)
    {
        g_steps = StepClock();
        g_TraceLogHook = &TimeStep;
        double c0 = ThreadCpuMs();
        double t0 = NowMs();
        int r = dm->SetWorkspace(folder);
        TimeStep(L"(end)");
        double load = NowMs() - t0;
        double cpu = ThreadCpuMs() - c0;
        g_TraceLogHook = nullptr;
        int loaded = dm->m_pActiveUser ? dm->m_pActiveUser->GetTrackCount() : 0;
        printf("round %d: SetWorkspace %.1f ms (processor %.0f ms), result %d, %d trips\n", round + 1, load, cpu, r,
               loaded);
        for (auto& s : g_steps.steps)
            if (s.second.first >= 1.0)
                printf("  %8.1f ms %6d x  %ls\n", s.second.first, s.second.second, s.first.c_str());
        fflush(stdout);
        dm->CloseWorkspace();
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    g_pfnModelMessageBox = &QuietBox;
    if (argc >= 4 && strcmp(argv[1], "open") == 0)
        return TimeOpens(CString(argv[2]), atoi(argv[3]), argc > 4 ? atoi(argv[4]) : 3);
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
        CString folder = MakeBenchFolder(trips);
        double t0 = NowMs();
        if (!BuildBenchWorkspace(folder, trips))
        {
            printf("trips=%d: building the workspace failed\n", trips);
            return 1;
        }
        printf("trips=%d built in %.1f s (%d points each)\n", trips, (NowMs() - t0) / 1000.0, kBenchPointsPerTrip);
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
