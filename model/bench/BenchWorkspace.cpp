/*
 * Builds a synthetic workspace on disk for timing. BuildBenchWorkspace opens the folder, adds one
 * user, then creates and registers track files and fills them through AddTrip until the requested
 * number is reached. Times are 64-bit counts of 100 ns, the unit of FILETIME, and are split into
 * two 32-bit halves where the model wants them. The workspace is closed at the end, so that a
 * benchmark can time opening it.
 */
#include "BenchWorkspace.h"

#include <windows.h>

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

// The extern declaration in the header gives this const external linkage; without it the other
// sources could not link to it.
const int kBenchPointsPerTrip = 500;

namespace
{

const int kTripsPerFile = 100;
const unsigned long long kSecond = 10000000ULL;
const unsigned long long kTripStep = 1800ULL * kSecond;

// The first trip's start: the trips end the day before the workspace is
// built, so that the pages, which open on the last months, show them
// whatever the day.
unsigned long long BaseTime(int trips)
{
    FILETIME now;
    ::GetSystemTimeAsFileTime(&now);
    // Dividing and multiplying by a day's ticks drops the time of day, leaving 00:00 UTC.
    unsigned long long today = ((unsigned long long)now.dwHighDateTime << 32 | now.dwLowDateTime) /
                               (86400ULL * kSecond) * (86400ULL * kSecond);
    // For 1000 trips the first start lies 500 hours before 00:00 UTC of the previous day.
    return today - 86400ULL * kSecond - (unsigned long long)trips * kTripStep;
}

// A trip every 30 minutes, 500 points 2 s and 20 m apart (36 km/h, 10 km).
bool AddTrip(CSportUser* user, kivProject_C* project, const CString& file, int index, unsigned long long base)
{
    CString name;
    name.Format(L"Trip %d", index);
    kivLine_C* line = kivLine_C::CreateLine(project, name, GetRouteTypeOf(project), nullptr, nullptr);
    if (!line)
        return false;
    unsigned long long start = base + (unsigned long long)index * kTripStep;
    kivWayPoint_C* prev = nullptr;
    for (int i = 0; i < kBenchPointsPerTrip; ++i)
    {
        unsigned long long t = start + (unsigned long long)i * 2ULL * kSecond;
        // 0.02 km divided by the kilometres in one degree of latitude gives the 20 m step
        // northwards.
        double lat = 47.0 + (i * 0.02) / 111.18957696;
        // Longitudes repeat after 100 trips: trip 0 and trip 100 both run along 8.00. The altitude
        // below climbs from 400 to 449 ten times per trip.
        double lon = 8.0 + (index % 100) * 0.01;
        // Passing the previous point chains the new one behind it; the first point has null there.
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
    // Computing now also stamps the statistics version, so that a later load need not recompute
    // the trip.
    trip->CalcStatistics();
    return true;
}

} // namespace

bool BuildBenchWorkspace(const CString& folder, int trips)
{
    CSportDataMgr* dm = CSportDataMgr::GetInstance();
    if (dm->SetWorkspace(folder) != 0)
        return false;
    CSportUser* user = dm->AddNewUser(L"Bench");
    if (!user)
        return false;
    CProjectMgr* pm = CProjectMgr::g_PrjMgr();
    const unsigned long long base = BaseTime(trips);
    // The inner loop advances the counter: 250 trips give files of 100, 100 and 50.
    for (int made = 0; made < trips;)
    {
        CString file;
        file.Format(L"TrackFile_%d", made / kTripsPerFile + 1);
        CString path = CombinePath(pm->m_strWorkspaceDir, file, false);
        CreateDirectoryW(path, nullptr);
        ProjectDb_C* db = new ProjectDb_C();
        kivProject_C* project = db->CreateDb(path + L"\\", 0);
        // The database is deleted here just when creating or registering it fails.
        if (!project || !RegisterTrackFile(db, project, file))
        {
            delete db;
            return false;
        }
        for (int i = 0; i < kTripsPerFile && made < trips; ++i, ++made)
            if (!AddTrip(user, project, file, made, base))
                return false;
        project->Save();
    }
    bool saved = dm->SaveAll();
    dm->CloseWorkspace();
    return saved;
}

CString MakeBenchFolder(int tag)
{
    wchar_t temp[MAX_PATH + 1] = {};
    GetTempPathW(MAX_PATH + 1, temp);
    CString path;
    // GetTempPathW ends its result with a backslash, so the format needs none.
    path.Format(L"%szvbench_%lu_%d", temp, GetCurrentProcessId(), tag);
    FileOpDeleteFolder(path, TRUE);
    CreateDirectoryW(path, nullptr);
    return path;
}
