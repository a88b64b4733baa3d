// The benchmarks' workspace: a temporary folder with one user and trips over
// a long winding line; removed at the end. And a millisecond clock.
#pragma once

#include <windows.h>

#include <afx.h>

#include <cmath>

#include "FileOp.h"
#include "ModelGlobals.h"
#include "ProjectDb.h"
#include "ProjectMgr.h"
#include "SportDataMgr.h"
#include "SportTrack.h"
#include "SportTypes.h"
#include "SportUser.h"
#include "kivGeo.h"
#include "kivObj.h"
#include "kivProject.h"

namespace bench
{

// 2024-03-07 08:00:00 UTC.
const ULONGLONG kBaseTime = 133542720000000000ULL;
// One second in the 100-nanosecond units of a FILETIME.
const ULONGLONG kSecond = 10000000ULL;

// Answers OK at once, so that no message box waits for a user and stops or distorts a timing.
inline int SilentMessageBox(LPCWSTR, UINT)
{
    return IDOK;
}

inline double NowMs()
{
    // The counter frequency is fixed while the system runs, so it is queried once. Multiplying by
    // 1000.0 first makes the division a floating-point one and keeps fractions of a millisecond.
    static LARGE_INTEGER freq = {};
    if (!freq.QuadPart)
        QueryPerformanceFrequency(&freq);
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return now.QuadPart * 1000.0 / freq.QuadPart;
}

// A workspace in a temporary folder with one user; removed at the end.
class Workspace
{
public:
    bool Open()
    {
        wchar_t temp[MAX_PATH + 1] = {};
        GetTempPathW(MAX_PATH + 1, temp);
        for (int n = 1; n < 1000; ++n)
        {
            m_path.Format(L"%szvbench%lu_%d", temp, GetCurrentProcessId(), n);
            // Creation fails for a name that exists, so leftovers of an earlier run with the same
            // process id are passed over and the next number is tried.
            if (CreateDirectoryW(m_path, nullptr))
                break;
        }
        // Installed before the workspace is opened, so messages from opening it are silenced too.
        g_pfnModelMessageBox = &SilentMessageBox;
        m_dm = CSportDataMgr::GetInstance();
        if (m_dm->SetWorkspace(m_path) != 0)
            return false;
        m_user = m_dm->AddNewUser(L"Driver");
        return m_user != nullptr;
    }
    ~Workspace()
    {
        // Closing comes before deleting, since Windows does not normally delete files that are
        // still open. The pointer is null if Open never got as far as the data manager.
        if (m_dm)
            m_dm->CloseWorkspace();
        if (!m_path.IsEmpty())
            FileOpDeleteFolder(m_path, TRUE);
    }

    // A trip over a winding line of the given number of waypoints, in a
    // track file of its own, with its levels computed.
    CSportTrack* MakeTrip(int count)
    {
        CString name;
        name.Format(L"TrackFile_%d", ++m_files);
        CString folder = CombinePath(CProjectMgr::g_PrjMgr()->m_strWorkspaceDir, name, true);
        CreateDirectoryW(SetPathTrailing(folder, false), nullptr);
        ProjectDb_C* db = new ProjectDb_C;
        kivProject_C* project = db->CreateDb(folder, 0);
        if (!project)
        {
            // Nothing has been registered yet, so the database object is still ours to delete.
            delete db;
            return nullptr;
        }
        RegisterTrackFile(db, project, name);
        kivLine_C* line = kivLine_C::CreateLine(project, L"Bench", GetRouteTypeOf(project), nullptr, nullptr);
        if (!line)
            return nullptr;
        kivWayPoint_C* prev = nullptr;
        for (int i = 0; i < count; ++i)
        {
            const double t = (double)i / count;
            // Two wide swings of 0.8 degrees, 29 smaller ones of 0.04, and a fine ripple that
            // repeats about every 9 points, whatever the count. Latitude climbs from 47 to just
            // under 50.
            const double lon =
                8.0 + 0.8 * std::sin(t * 6.283185 * 2) + 0.04 * std::sin(t * 6.283185 * 29) + 0.003 * std::sin(i * 0.7);
            const double lat = 47.0 + 3.0 * t;
            // Points are 5 seconds apart: with 10000 of them the last is 49995 seconds, nearly 14
            // hours, after the base time.
            const ULONGLONG time = kBaseTime + (ULONGLONG)i * 5 * kSecond;
            prev = kivWayPoint_C::InsertWPWithLog(project, line, kivPoint_C(-1, -1), kivGeoPoint_C(lon, lat, 100.0),
                                                  nullptr, prev, (uint32_t)(time >> 32), (uint32_t)time, 60.0);
            if (!prev)
                return nullptr;
        }
        line->SetTime((uint32_t)(kBaseTime >> 32), (uint32_t)kBaseTime);
        // Runs once all points are in. EditBench's move at zoom level 0 needs these levels to have
        // hidden points around the waypoint.
        kivLine_C::ComputeWPLevels(line, 0);
        CSportTrack* trip = CreateSportTrack(m_user, line, name, 0);
        if (trip)
            trip->CalcStatistics();
        return trip;
    }

private:
    CString m_path;
    CSportDataMgr* m_dm = nullptr;
    CSportUser* m_user = nullptr;
    int m_files = 0;
};

} // namespace bench
