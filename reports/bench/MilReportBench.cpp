// Speed of the mileage report: SetFilter (collect, odometer, columns, rows,
// totals) over 1,000 and 10,000 trips of 180 points, a refill of an
// unchanged report, SetFilter of a fresh report against plain SQLite reading
// the report's fields (alternating, median of five each), a
// place-name pass over 10,000 trips with 1,000 known locations (median of
// five), and WriteCsv of 10,000 trips. Prints milliseconds; run by hand, not
// a test.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

#include "BenchClock.h"
#include "FileOp.h"
#include "LocationIndex.h"
#include "MilReportListWnd.h"
#include "ModelGlobals.h"
#include "PaintManager.h"
#include "ProjectDb.h"
#include "ProjectMgr.h"
#include "SportDataMgr.h"
#include "SportTrack.h"
#include "SportTypes.h"
#include "SportUser.h"
#include "StatLabels.h"
#include "kivDB.h"
#include "kivGeo.h"
#include "kivObj.h"
#include "kivProject.h"

#include <sqlite3.h>

namespace
{

const ULONGLONG kBase = 133542720000000000ULL; // 2024-03-07 08:00 UTC
const ULONGLONG kSecond = 10000000ULL;

// Points of a trip: a quarter of an hour at one point every five seconds.
const int kTripPoints = 180;

// Trips of 2 km each, one an hour, in one track file; places left empty.
void MakeTrips(CSportUser* user, const CString& workspace, int count)
{
    CString folder = workspace + L"TrackFile_bench";
    CreateDirectoryW(folder, nullptr);
    ProjectDb_C* db = new ProjectDb_C;
    kivProject_C* project = db->CreateDb(folder + L"\\", 0);
    RegisterTrackFile(db, project, L"TrackFile_bench");
    for (int i = 0; i < count; ++i)
    {
        CString name;
        name.Format(L"T%d", i);
        kivLine_C* line = kivLine_C::CreateLine(project, name, GetRouteTypeOf(project), nullptr, nullptr);
        kivWayPoint_C* prev = nullptr;
        for (int p = 0; p < kTripPoints; ++p)
        {
            ULONGLONG t = kBase + (ULONGLONG)(i * 3600 + p * 5) * kSecond;
            prev = kivWayPoint_C::InsertWPWithLog(
                project, line, kivPoint_C(-1, -1),
                kivGeoPoint_C(8.0 + (i % 100) * 0.01, 47.0 + p * (0.018 / (kTripPoints - 1)), 100), nullptr, prev,
                (uint32_t)(t >> 32), (uint32_t)t, 60);
        }
        ULONGLONG t0 = kBase + (ULONGLONG)(i * 3600) * kSecond;
        line->SetTime((uint32_t)(t0 >> 32), (uint32_t)t0);
        kivLine_C::ComputeWPLevels(line, 0);
        if (CSportTrack* trip = CreateSportTrack(user, line, L"TrackFile_bench", i % 6))
            trip->CalcStatistics();
    }
}

// A tenth of the places at trip starts or ends (50 start and 50 end points of
// the 100 routes), the rest on a grid over a degree around them, so that a
// look-up has neighbours and most trips get at least one name.
void AddKnownLocations(int count)
{
    CProjectMgr* pm = CProjectMgr::g_PrjMgr();
    kivType_C* type = pm->CreateType(9, L"TypeLocation");
    for (int i = 0; i < count; ++i)
    {
        CString name;
        name.Format(L"Place %d", i);
        double lon = 7.5 + (i % 30) * 0.033, lat = 46.5 + (i / 30) * 0.033;
        if (i < 100)
            lon = 8.0 + (i % 50) * 0.02, lat = i < 50 ? 47.0 : 47.018;
        kivPOI_C::CreatePOI(pm->m_pProject, name, type, kivPoint_C(-1, -1), kivGeoPoint_C(lon, lat, 0), nullptr, false);
    }
}

// The names a walk over every place gives the trips' ends, as the pass looks
// them up (start then end of each trip); the time in ms.
double WalkPlaceNames(utList_C<CSportTrack>& trips, std::vector<CString>& names)
{
    double t0 = NowMs();
    utListNode_S* pos = trips.GetHeadPosition();
    while (pos)
    {
        kivLine_C* line = utList_C<CSportTrack>::GetNext(pos)->GetTrackLine();
        for (kivWayPoint_C* wp : {line ? line->GetFirstWP() : nullptr, line ? line->GetLastWP() : nullptr})
        {
            kivGeoPoint_C p = wp ? wp->GetGeoPoint() : kivGeoPoint_C();
            names.push_back(wp ? FindLocationNameByWalk(p.GetY(), p.GetX(), 0.1) : CString());
        }
    }
    return NowMs() - t0;
}

// Empties every trip's start and end place, so that a pass names them anew.
void ClearPlaces(utList_C<CSportTrack>& trips)
{
    utListNode_S* pos = trips.GetHeadPosition();
    while (pos)
    {
        CSportTrack* trip = utList_C<CSportTrack>::GetNext(pos);
        trip->SetStartPlace(L"");
        trip->SetEndPlace(L"");
    }
}

// Trips whose start or end place differs from the walk's name.
int CountDiffering(utList_C<CSportTrack>& trips, const std::vector<CString>& names)
{
    int differing = 0;
    size_t i = 0;
    utListNode_S* pos = trips.GetHeadPosition();
    while (pos && i + 1 < names.size())
    {
        CSportTrack* trip = utList_C<CSportTrack>::GetNext(pos);
        differing += trip->GetStartPlace() != names[i] || trip->GetEndPlace() != names[i + 1];
        i += 2;
    }
    return differing;
}

std::wstring Column16(sqlite3_stmt* st, int column)
{
    const void* text = sqlite3_column_text16(st, column);
    return text ? std::wstring((const wchar_t*)text) : std::wstring();
}

// The fields the report's cells read.
const wchar_t kReportFields[] = L" AND D.fName IN ('FieldStartTime', 'FieldEndTime', 'FieldTimeZone', 'FieldDST', "
                                L"'FieldStartPlace', 'FieldEndPlace', 'FieldTotalDistance', 'FieldTotalTime', "
                                L"'FieldNote', 'FieldBeginMileage', 'FieldBeginMileageAuto', 'FieldEndMileageAuto', "
                                L"'FieldUserID')";

// The anchor of SetFilter: the same trips' report rows read straight from
// the project database with plain SQLite, every trip line's name and its
// value rows (all, or those of the report's fields) with their field names,
// into memory.
double ReadRowsPlain(const wchar_t* path, bool reportFieldsOnly, size_t& trips, size_t& values)
{
    std::wstring sql = L"SELECT L.fID, L.fName, D.fName, V.fValue FROM Val V JOIN Line L ON L.fID = V.fStartID "
                       L"JOIN ValD D ON D.fID = V.fEndID WHERE V.fZero = 0 AND V.fStartType = 11 AND L.fZero = 0";
    if (reportFieldsOnly)
        sql += kReportFields;
    double t0 = NowMs();
    sqlite3* db = nullptr;
    sqlite3_stmt* st = nullptr;
    std::unordered_map<int, std::pair<std::wstring, std::vector<std::pair<std::wstring, std::wstring>>>> rows;
    if (sqlite3_open16(path, &db) == SQLITE_OK && sqlite3_prepare16_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK)
    {
        while (sqlite3_step(st) == SQLITE_ROW)
        {
            auto& row = rows[sqlite3_column_int(st, 0)];
            if (row.first.empty())
                row.first = Column16(st, 1);
            row.second.emplace_back(Column16(st, 2), Column16(st, 3));
        }
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    trips = rows.size();
    values = 0;
    for (const auto& row : rows)
        values += row.second.second.size();
    return NowMs() - t0;
}

} // namespace

int main()
{
    AfxWinInit(::GetModuleHandle(NULL), NULL, ::GetCommandLine(), SW_HIDE);
    g_pfnModelMessageBox = &QuietBox;
    g_PaintManagerHolder.InstallPaintManager(new CExtPaintManager);
    SetTrackFileLimit(64);
    for (int count : {1000, 10000})
    {
        wchar_t temp[MAX_PATH + 1] = {};
        GetTempPathW(MAX_PATH + 1, temp);
        CString dir;
        dir.Format(L"%szvmilbench%d_%lu", temp, count, GetCurrentProcessId());
        CreateDirectoryW(dir, nullptr);
        CSportDataMgr* dm = CSportDataMgr::GetInstance();
        dm->SetWorkspace(dir);
        CSportUser* user = dm->AddNewUser(L"Driver");
        MakeTrips(user, CProjectMgr::g_PrjMgr()->m_strWorkspaceDir, count);
        CMilReportListWnd grid;
        grid.CreateEx(0, __EXT_SCROLLITEMWND_CLASS_NAME, L"", WS_POPUP, 0, 0, 800, 600, NULL, NULL);
        CSportDateSpan span;
        span.m_nStartYear = 2024, span.m_nStartMonth = 1, span.m_nStartDay = 1;
        span.m_nEndYear = 2026, span.m_nEndMonth = 12, span.m_nEndDay = 31;
        CString total;
        double t0 = NowMs();
        grid.SetFilter(nullptr, 8, total, span);
        double t1 = NowMs();
        grid.SetFilter(nullptr, 8, total, span);
        double t2 = NowMs();
        int writes = CMilReport::ComputeAutoMileage(grid.Report().GetTrips());
        std::printf("%d trips: SetFilter %.0f ms, unchanged refill %.0f ms (odometer writes on refill: %d)\n", count,
                    t1 - t0, t2 - t1, writes);
        dm->SaveAll();
        // SetFilter of a fresh report and the anchor's read, alternating,
        // each the median of five: the report's fields read with plain
        // SQLite into memory.
        const wchar_t* path = CProjectMgr::g_PrjMgr()->m_pProject->GetDB()->GetPath();
        std::vector<double> filters, plains;
        size_t plainTrips = 0, plainValues = 0;
        for (int run = 0; run < 5; ++run)
        {
            CMilReportListWnd fresh;
            fresh.CreateEx(0, __EXT_SCROLLITEMWND_CLASS_NAME, L"", WS_POPUP, 0, 0, 800, 600, NULL, NULL);
            double a = NowMs();
            fresh.SetFilter(nullptr, 8, total, span);
            filters.push_back(NowMs() - a);
            fresh.DestroyWindow();
            plains.push_back(ReadRowsPlain(path, true, plainTrips, plainValues));
            std::printf("round setfilter %d trips: ours %.1f ms, anchor %.1f ms\n", count, filters.back(),
                        plains.back());
        }
        std::sort(filters.begin(), filters.end());
        std::sort(plains.begin(), plains.end());
        std::printf("%d trips of %d points: SetFilter %.0f ms (median of 5, %.0f to %.0f); reading their report rows "
                    "with plain SQLite %.0f ms (%.0f to %.0f; %d trips, %d values): x%.2f (goal: within x3)\n",
                    count, kTripPoints, filters[2], filters[0], filters[4], plains[2], plains[0], plains[4],
                    (int)plainTrips, (int)plainValues, filters[2] / plains[2]);
        if (count == 10000)
        {
            AddKnownLocations(1000);
            SetPlaceRequestBudget(0);
            // The median of five passes, each over trips without names.
            std::vector<double> passes;
            for (int run = 0; run < 5; run++)
            {
                ClearPlaces(grid.Report().GetTrips());
                double t = NowMs();
                grid.ResolvePlaceNames(0.1);
                passes.push_back(NowMs() - t);
            }
            double first = passes[0]; // builds the index of the places too
            std::sort(passes.begin(), passes.end());
            double pass = passes[2];
            std::vector<CString> walked;
            double walk = WalkPlaceNames(grid.Report().GetTrips(), walked);
            for (double p : passes)
                std::printf("round placenames: ours %.1f ms\n", p);
            std::printf("round placewalk: anchor %.1f ms\n", walk);
            int named = 0;
            for (const CString& name : walked)
                named += !name.IsEmpty();
            std::printf("place-name pass over %d trips, 1,000 locations: %.0f ms (median of 5, %.0f to %.0f; the "
                        "first, which builds the index, %.0f; goal: under 500 ms, x%.2f); walking every place instead: "
                        "%.0f ms (x%.1f); %d of %d ends named, %d "
                        "trips differ from the walk\n",
                        count, pass, passes.front(), passes.back(), first, pass / 500.0, walk, walk / pass, named,
                        (int)walked.size(), CountDiffering(grid.Report().GetTrips(), walked));
            CString path = dir + L"\\bench.csv", error;
            double c0 = NowMs();
            grid.Report().WriteCsv(path, error);
            double c1 = NowMs();
            std::printf("WriteCsv: %.0f ms\n", c1 - c0);
        }
        grid.DestroyWindow();
        dm->CloseWorkspace();
        FileOpDeleteFolder(dir, TRUE);
    }
    g_PaintManagerHolder.InstallPaintManager(NULL);
    return 0;
}
