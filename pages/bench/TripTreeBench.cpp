// Rebuild time of the trip tree and the calendar's marked days for three
// users with 5,000 trips over five years (as every 1000 and 1003 rebuilds
// both). Prints the figures; asserts nothing about time.
#include <afxwin.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "ActivityCalendar.h"
#include "ActivityTreeCtrl.h"
#include "FileOp.h"
#include "ProjectDb.h"
#include "ProjectMgr.h"
#include "SportDataMgr.h"
#include "SportTrack.h"
#include "SportTypes.h"
#include "SportUser.h"
#include "kivGeo.h"
#include "kivObj.h"
#include "kivProject.h"
#include "paint/PaintManager.h"

namespace
{
// MFC expects one application object to exist before AfxWinInit runs.
class CBenchApp : public CWinApp
{
public:
    CBenchApp() : CWinApp(_T("ZvTripTreeBench")) {}
};
CBenchApp theApp;

// 5,000 trips at 250 per file make 20 track files.
const int kTrips = 5000;
const int kTripsPerFile = 250;
// 2019-01-01 07:00 UTC; a trip every 8 h 45 min spans five years.
const unsigned long long kStart = 131907204000000000ULL;
// 315,000 seconds are 8 h 45 min; the second factor turns seconds into 100 ns units. 5,000 steps
// make about 1,823 days.
const unsigned long long kStep = 315000ULL * 10000000ULL;

// Three short points 1 km apart: enough for a trip, cheap to build.
CSportTrack* AddShortTrip(CSportUser* user, kivProject_C* project, const CString& file, int index)
{
    // Builds the line, its points and then the trip on top of them. A null result means the line
    // or the trip could not be created, and main stops on it.
    CString name;
    name.Format(L"Trip %d", index);
    kivLine_C* line = kivLine_C::CreateLine(project, name, GetRouteTypeOf(project), nullptr, nullptr);
    if (!line)
        return nullptr;
    const unsigned long long start = kStart + (unsigned long long)index * kStep;
    kivWayPoint_C* prev = nullptr;
    for (int i = 0; i < 3; ++i)
    {
        // Points are 600 s apart, so each trip covers 20 minutes and ends well before the next one
        // starts.
        const unsigned long long t = start + (unsigned long long)i * 600ULL * 10000000ULL;
        // Each new point is handed the previous one, which chains the three in order. The 64-bit
        // time is passed as its high and low halves.
        prev = kivWayPoint_C::InsertWPWithLog(project, line, kivPoint_C(-1, -1),
                                              kivGeoPoint_C(8.0, 47.0 + i * 0.009, 400.0), nullptr, prev,
                                              (uint32_t)(t >> 32), (uint32_t)t, 6.0);
    }
    line->SetTime((uint32_t)(start >> 32), (uint32_t)start);
    CSportTrack* trip = CreateSportTrack(user, line, file, index % 6);
    if (trip)
        trip->CalcStatistics(); // the start and end times come from the points
    return trip;
}

double Millis(LARGE_INTEGER a, LARGE_INTEGER b)
{
    LARGE_INTEGER f;
    ::QueryPerformanceFrequency(&f);
    // Multiplying by 1000.0 first makes the arithmetic floating point, so fractions of a
    // millisecond survive the division.
    return (b.QuadPart - a.QuadPart) * 1000.0 / f.QuadPart;
}
} // namespace

// Builds a workspace in a temporary folder, fills it, times both rebuilds five times and removes
// the folder. Exit codes: 1 for the workspace, 2 for a track file, 3 for a trip.
int main()
{
    AfxWinInit(::GetModuleHandle(NULL), NULL, ::GetCommandLine(), SW_HIDE);
    // Installed before the controls below are created.
    g_PaintManagerHolder.InstallPaintManager(new CExtPaintManager);
    wchar_t temp[MAX_PATH + 1] = {};
    ::GetTempPathW(MAX_PATH + 1, temp);
    CString folder;
    // The process id in the name keeps two simultaneous runs apart.
    folder.Format(L"%szvtreebench_%lu", temp, ::GetCurrentProcessId());
    ::CreateDirectoryW(folder, nullptr);
    CSportDataMgr* dm = CSportDataMgr::GetInstance();
    if (dm->SetWorkspace(folder) != 0)
        return 1;
    CSportUser* users[3] = {dm->AddNewUser(L"One"), dm->AddNewUser(L"Two"), dm->AddNewUser(L"Three")};
    CProjectMgr* pm = CProjectMgr::g_PrjMgr();
    // The loop has no step of its own: the inner loop advances the count, and each outer pass
    // makes one file.
    for (int made = 0; made < kTrips;)
    {
        CString file;
        // Trips 0 to 249 go to TrackFile_1, 250 to 499 to TrackFile_2, and trip 4999 to
        // TrackFile_20.
        file.Format(L"TrackFile_%d", made / kTripsPerFile + 1);
        CString path = CombinePath(pm->m_strWorkspaceDir, file, false);
        ::CreateDirectoryW(path, nullptr);
        ProjectDb_C* db = new ProjectDb_C();
        kivProject_C* project = db->CreateDb(path + L"\\", 0);
        if (!project || !RegisterTrackFile(db, project, file))
            return 2;
        // Trips are dealt out in turn, so the first two users get 1,667 each and the third 1,666.
        // Every file therefore holds trips of all three.
        for (int i = 0; i < kTripsPerFile && made < kTrips; ++i, ++made)
            if (!AddShortTrip(users[made % 3], project, file, made))
                return 3;
    }
    dm->m_pActiveUser = users[0];

    CWnd host;
    // Created without WS_VISIBLE, so nothing appears on screen during the timing.
    host.CreateEx(0, AfxRegisterWndClass(0), L"bench", WS_POPUP, CRect(0, 0, 300, 600), NULL, 0);
    CActivityTreeCtrl tree;
    tree.Create(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_LINESATROOT, CRect(0, 0, 300, 600), &host, 1000);
    // The calendar gets no window here; only the computing of its marked days is timed.
    CActivityCalendar calendar;
    std::vector<double> treeMs, calendarMs;
    for (int run = 0; run < 5; ++run)
    {
        LARGE_INTEGER a, b, c;
        ::QueryPerformanceCounter(&a);
        tree.Rebuild(nullptr);
        ::QueryPerformanceCounter(&b);
        // The middle reading ends the tree's time and starts the calendar's, so the two do not
        // overlap.
        calendar.RebuildMarkedDays();
        ::QueryPerformanceCounter(&c);
        treeMs.push_back(Millis(a, b));
        calendarMs.push_back(Millis(b, c));
    }
    // After sorting the five times, element 0 is the fastest and element 2 the median.
    std::sort(treeMs.begin(), treeMs.end());
    std::sort(calendarMs.begin(), calendarMs.end());
    printf("trips %d, users 3, tree items %u, marked days %d\n", kTrips, tree.GetCount(), calendar.GetMarkedCount());
    printf("tree rebuild: fastest %.1f ms, median %.1f ms\n", treeMs[0], treeMs[2]);
    printf("calendar rebuild: fastest %.1f ms, median %.1f ms\n", calendarMs[0], calendarMs[2]);
    // Destroying the host takes its child tree along. The workspace is closed before its folder is
    // deleted.
    host.DestroyWindow();
    dm->CloseWorkspace();
    FileOpDeleteFolder(folder, TRUE);
    return 0;
}
