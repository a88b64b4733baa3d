// A real workspace under the temporary folder with one user, and builders
// of track files whose lines are laid out point by point (north along the
// meridian 8 E, so that distances are exact multiples of one degree of arc).
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <afx.h>

#include <ostream>
#include <vector>

#include "FileOp.h"
#include "ModelGlobals.h"
#include "ProjectDb.h"
#include "ProjectMgr.h"
#include "SportDataMgr.h"
#include "SportObj.h"
#include "SportTrack.h"
#include "SportTypes.h"
#include "SportUser.h"
#include "kivDB.h"
#include "kivGeo.h"
#include "kivObj.h"
#include "kivProject.h"

// Readable CString values in failure messages.
inline void PrintTo(const CString& s, std::ostream* os)
{
    *os << '"';
    for (int i = 0; i < s.GetLength(); ++i)
        *os << (s[i] < 128 ? (char)s[i] : '?');
    *os << '"';
}

// km per degree of latitude along a meridian (great-circle formula).
const double kKmPerDegree = 60.0 * 1.1515 * 1.609344;
// 2024-03-07 08:00:00 UTC.
const ULONGLONG kBaseTime = 133542720000000000ULL;
const ULONGLONG kSecond = 10000000ULL;

// One point of a built line: km north of the start, seconds after the
// base time, speed in km/h, altitude in m.
struct Pt
{
    double km;
    double sec;
    double speed;
    double alt;
    double eastKm;
};

inline Pt P(double km, double sec, double speed, double alt = 100.0, double eastKm = 0.0)
{
    return Pt{km, sec, speed, alt, eastKm};
}

inline double LatOf(double km)
{
    return 47.0 + km / kKmPerDegree;
}
// East offsets are small; the longitude scale uses the latitude's cosine.
inline double LonOf(double eastKm)
{
    return 8.0 + eastKm / (kKmPerDegree * 0.68199836);
}

inline int SilentMessageBox(LPCWSTR, UINT)
{
    return IDOK;
}

class TempFolder
{
public:
    TempFolder()
    {
        wchar_t temp[MAX_PATH + 1] = {};
        GetTempPathW(MAX_PATH + 1, temp);
        static int s_counter = 0;
        for (;;)
        {
            m_path.Format(L"%szvtrip%lu_%d", temp, GetCurrentProcessId(), ++s_counter);
            if (CreateDirectoryW(m_path, nullptr))
                break;
        }
    }
    ~TempFolder() { FileOpDeleteFolder(m_path, TRUE); }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const CString& Path() const { return m_path; }

private:
    CString m_path;
};

// An open workspace with the user "Driver"; closed at the end of the test.
class WorkspaceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_pfnModelMessageBox = &SilentMessageBox;
        m_dm = CSportDataMgr::GetInstance();
        ASSERT_EQ(m_dm->SetWorkspace(m_dir.Path()), 0);
        m_user = m_dm->AddNewUser(L"Driver");
        ASSERT_NE(m_user, nullptr);
        m_fileCount = 0;
    }
    void TearDown() override
    {
        SetTrackFileLimit(64);
        m_dm->CloseWorkspace();
    }

    kivProject_C* Main() const { return CProjectMgr::g_PrjMgr()->m_pProject; }
    CString Workspace() const { return CProjectMgr::g_PrjMgr()->m_strWorkspaceDir; }

    // A new track file "TrackFile_<n>" registered in the cache.
    kivProject_C* NewTrackFile(CString& name)
    {
        name.Format(L"TrackFile_%d", ++m_fileCount);
        CString folder = CombinePath(Workspace(), name, true);
        CreateDirectoryW(SetPathTrailing(folder, false), nullptr);
        ProjectDb_C* db = new ProjectDb_C;
        kivProject_C* project = db->CreateDb(folder, 0);
        if (!project)
        {
            delete db;
            return nullptr;
        }
        RegisterTrackFile(db, project, name);
        return project;
    }

    // A line of the given points in the project; its time is the first
    // point's.
    static kivLine_C* AddLine(kivProject_C* project, LPCWSTR name, const std::vector<Pt>& pts)
    {
        kivLine_C* line = kivLine_C::CreateLine(project, name, GetRouteTypeOf(project), nullptr, nullptr);
        if (!line)
            return nullptr;
        kivWayPoint_C* prev = nullptr;
        for (const Pt& p : pts)
        {
            ULONGLONG t = kBaseTime + (ULONGLONG)(p.sec * kSecond);
            prev = kivWayPoint_C::InsertWPWithLog(project, line, kivPoint_C(-1, -1),
                                                  kivGeoPoint_C(LonOf(p.eastKm), LatOf(p.km), p.alt), nullptr, prev,
                                                  (uint32_t)(t >> 32), (uint32_t)t, p.speed);
        }
        if (!pts.empty())
        {
            ULONGLONG t = kBaseTime + (ULONGLONG)(pts.front().sec * kSecond);
            line->SetTime((uint32_t)(t >> 32), (uint32_t)t);
        }
        kivLine_C::ComputeWPLevels(line, 0);
        return line;
    }

    // A trip of the user over a line in a track file of its own.
    CSportTrack* MakeTrip(LPCWSTR name, const std::vector<Pt>& pts, int purpose = 0)
    {
        CString file;
        kivProject_C* project = NewTrackFile(file);
        if (!project)
            return nullptr;
        kivLine_C* line = AddLine(project, name, pts);
        CSportTrack* trip = CreateSportTrack(m_user, line, file, purpose);
        if (trip)
            trip->CalcStatistics();
        return trip;
    }

    // Points north every stepKm km, every stepSec s, at the speed.
    static std::vector<Pt> Straight(int count, double stepKm, double stepSec, double speed, double startSec = 0)
    {
        std::vector<Pt> pts;
        for (int i = 0; i < count; ++i)
            pts.push_back(P(i * stepKm, startSec + i * stepSec, speed));
        return pts;
    }

    TempFolder m_dir;
    CSportDataMgr* m_dm = nullptr;
    CSportUser* m_user = nullptr;
    int m_fileCount = 0;
};

inline double FieldOf(CSportTrack* trip, LPCWSTR name)
{
    return SportParseDouble(trip->GetField(name));
}
inline int SecondsOf(CSportTrack* trip, LPCWSTR name)
{
    return SportParseInt(trip->GetField(name));
}
