// Speed of the statistics table: Update in day mode over five years for a
// user with 5,000 trips (index records with stored figures; no track files),
// then week, month and trip modes over the same range; then the chart in
// day mode over the first two years (2,000 of the trips) for trip counts and
// for weights (a daily record per calendar day), with the memory it added.
//   statable_bench.exe [trips]   (default 5000)
#include <afxwin.h>

#include <psapi.h>

#include <cstdio>
#include <cstdlib>

#include "BenchClock.h"
#include "FileOp.h"
#include "ModelGlobals.h"
#include "ProjectMgr.h"
#include "SportDataMgr.h"
#include "ChartWnd.h"
#include "SportObj.h"
#include "SportStatTableWnd.h"
#include "SportTrack.h"
#include "SportTypes.h"
#include "SportUser.h"
#include "kivObj.h"
#include "kivProject.h"
#include "paint/PaintManager.h"

namespace
{
// MFC expects one application object, so it is a global, built before main calls AfxWinInit.
class CBenchApp : public CWinApp
{
public:
    CBenchApp() : CWinApp(_T("ZvStatTableBench")) {}
};
CBenchApp theApp;

// 2019-01-01 00:00:00 UTC in 100-ns units.
const unsigned long long kStart = 131907168000000000ULL;
const unsigned long long kSecond = 10000000ULL;

// Trips spread evenly over five years, each an hour long with stored figures.
bool AddTrips(CSportUser* user, int count)
{
    kivProject_C* main = CProjectMgr::g_PrjMgr()->m_pProject;
    // Time between two starts: for 5000 trips, 157,680,000 seconds / 5000 = 31,536 seconds, or
    // 8.76 hours. count must not be 0.
    const unsigned long long step = 5ULL * 365 * 86400 * kSecond / (unsigned long long)count;
    for (int i = 0; i < count; i++)
    {
        CString name;
        name.Format(L"Trip %d", i);
        kivLine_C* index = kivLine_C::CreateLine(main, name, GetTrackType(), nullptr, nullptr);
        if (index == nullptr)
            return false;
        const unsigned long long start = kStart + step * (unsigned long long)i;
        WriteValueText(GetTrackFieldDef(L"FieldStartTime"), index, SportFormatTime(start));
        WriteValueText(GetTrackFieldDef(L"FieldEndTime"), index, SportFormatTime(start + 3600 * kSecond));
        CSportTrack* trip = new CSportTrack(index, user);
        // Distances run from 20 to 69 and repeat after 50 trips; the other figures are the same
        // for all trips.
        trip->SetDoubleField(20.0 + i % 50, L"FieldTotalDistance");
        trip->SetDoubleField(40.0, L"FieldAverageSpeed");
        trip->SetDoubleField(45.0, L"FieldAverageMovingSpeed");
        trip->SetDoubleField(90.0, L"FieldMaxSpeed");
        trip->SetDurationField(L"FieldTotalTime", 3600 * kSecond);
        trip->SetDurationField(L"TotalMovingTime", 3000 * kSecond);
        trip->SetDoubleField(120.0, L"TotalAscent");
        user->AddTrack(trip);
    }
    return true;
}

// Times Update for one period kind and keeps the fastest of three runs, the one least disturbed by
// other work on the machine. Periods include the empty ones while rows do not, so the two figures
// may differ.
void Time(CSportStatTableWnd& table, const char* what, int kind)
{
    table.m_nPeriodKind = kind;
    double best = 1e30;
    for (int run = 0; run < 3; run++)
    {
        // Update expects an empty list in trip mode; emptying it stays outside the timed part.
        table.m_Trips.RemoveAll();
        const double t0 = NowMs();
        table.Update();
        const double ms = NowMs() - t0;
        best = ms < best ? ms : best;
    }
    printf("%-6s periods %5d rows %5ld: %8.1f ms (best of 3)\n", what, table.m_nCount,
           (long)table.CExtGridWnd::GetRowCount(), best);
}
// The process's working set now.
SIZE_T WorkingSetKb()
{
    PROCESS_MEMORY_COUNTERS counters = {sizeof(counters)};
    ::GetProcessMemoryInfo(::GetCurrentProcess(), &counters, sizeof(counters));
    return counters.WorkingSetSize / 1024;
}

// The chart gets no window, so the figures cover Update's calculation and no drawing. Two updates
// are timed apart, so one-time costs of the first show up as the difference. 2019 and 2020 give
// 365 + 366 = 731 bars.
void TimeChart(const char* what, int valueKind)
{
    CChartWnd chart;
    chart.m_nPeriodKind = STAT_PERIOD_DAY;
    chart.m_nValueKind = valueKind;
    chart.m_StartDate = {2019, 1, 1};
    chart.m_EndDate = {2020, 12, 31};
    // Without this Update would do nothing and the times would mean nothing.
    chart.m_bEnabled = true;
    const SIZE_T before = WorkingSetKb();
    const double t0 = NowMs();
    chart.Update();
    const double first = NowMs() - t0;
    const double t1 = NowMs();
    chart.Update();
    const double second = NowMs() - t1;
    // Both sizes are made signed before subtracting, so a working set that shrank prints as a
    // negative number.
    printf("chart %-7s bars %4d: first %8.1f ms, again %8.1f ms, working set +%ld KB\n", what, chart.m_nCount, first,
           second, (long)WorkingSetKb() - (long)before);
}
} // namespace

int main(int argc, char** argv)
{
    AfxWinInit(::GetModuleHandle(NULL), NULL, ::GetCommandLine(), SW_SHOWNORMAL);
    g_pfnModelMessageBox = &QuietBox;
    // A missing argument, text, 0 or a negative number means 5000, which also keeps AddTrips from
    // dividing by zero.
    const int trips = argc > 1 && atoi(argv[1]) > 0 ? atoi(argv[1]) : 5000;
    wchar_t temp[MAX_PATH + 1] = {};
    GetTempPathW(MAX_PATH + 1, temp);
    CString folder;
    // The process id keeps runs at the same time out of one another's folder.
    folder.Format(L"%szvstatbench_%lu", temp, GetCurrentProcessId());
    CreateDirectoryW(folder, nullptr);
    CSportDataMgr* dm = CSportDataMgr::GetInstance();
    if (dm->SetWorkspace(folder) != 0)
        return 1;
    CSportUser* user = dm->AddNewUser(L"Driver");
    if (user == nullptr || !AddTrips(user, trips))
        return 1;
    // The statistics read the active user's trips; with no active user the table would have no
    // rows.
    dm->m_pActiveUser = user;
    // Must come before the first Update, which takes the theme's font from this manager.
    g_PaintManagerHolder.InstallPaintManager(new CExtPaintManager);
    CSportStatTableWnd table;
    // Created without WS_VISIBLE, so painting on the screen does not enter the times.
    if (!table.CreateEx(0, __EXT_SCROLLITEMWND_CLASS_NAME, _T(""), WS_POPUP, 0, 0, 900, 600, NULL, NULL))
        return 1;
    table.m_StartDate = {2019, 1, 1};
    table.m_EndDate = {2023, 12, 31};
    printf("%d trips, 2019-01-01 to 2023-12-31\n", trips);
    Time(table, "day", CSportStatTableWnd::PERIOD_DAY);
    Time(table, "week", CSportStatTableWnd::PERIOD_WEEK);
    Time(table, "month", CSportStatTableWnd::PERIOD_MONTH);
    Time(table, "trip", CSportStatTableWnd::PERIOD_TRIP);
    table.DestroyWindow();
    TimeChart("count", CChartWnd::VALUE_TRIP_COUNT);
    TimeChart("weight", CChartWnd::VALUE_WEIGHT);
    g_PaintManagerHolder.InstallPaintManager(NULL);
    // Closed before the folder goes, as files still open would normally stop the deletion.
    dm->CloseWorkspace();
    FileOpDeleteFolder(folder, TRUE);
    return 0;
}
