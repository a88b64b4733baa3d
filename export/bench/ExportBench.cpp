// Throughput of the GPX and KML writers: one line of N points (default
// 1,000,000) written to FOLDER\bench.gpx and FOLDER\bench.kml, and the
// trip export's KML with a placemark per point of the same line held in a
// store project (FOLDER\bench_points.kml).
//   export_bench.exe FOLDER [N]
// Prints one line per format: points, bytes, seconds, MB/s and points/s.
#include <windows.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "kivGPXWriter.h"
#include "kivKMLWriter.h"
#include "kivProjExport.h"
#include "kivProject.h"

namespace
{

double Now()
{
    LARGE_INTEGER f, c;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&c);
    return double(c.QuadPart) / double(f.QuadPart);
}

long long FileSize(const std::wstring& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data))
        return 0;
    return (long long)data.nFileSizeHigh << 32 | data.nFileSizeLow;
}

void Report(const char* format, int n, const std::wstring& path, double seconds)
{
    long long bytes = FileSize(path);
    printf("%s points=%d bytes=%lld seconds=%.3f MB/s=%.1f points/s=%.0f\n", format, n, bytes, seconds,
           bytes / 1e6 / seconds, n / seconds);
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc < 2)
    {
        fprintf(stderr, "usage: export_bench FOLDER [POINTS]\n");
        return 2;
    }
    std::wstring folder = argv[1];
    if (folder.back() != L'\\' && folder.back() != L'/')
        folder += L'\\';
    int n = argc > 2 ? _wtoi(argv[2]) : 1000000;
    // A drive of n points, one per second, along a slow spiral.
    const uint64_t start = 130357000000000000ULL; // 2014-02-03
    auto lat = [](int i) { return 47.0 + 0.3 * std::sin(i * 1e-4) + i * 1e-7; };
    auto lon = [](int i) { return 8.0 + 0.3 * std::cos(i * 1e-4) + i * 1e-7; };

    std::wstring gpxPath = folder + L"bench.gpx";
    double t0 = Now(), built = 0;
    {
        kivGPXWriter_C gpx(0, false);
        gpx.BeginTrack(L"Benchmark");
        for (int i = 0; i < n; ++i)
            gpx.WriteTrackPoint(lat(i), lon(i), 400 + (i % 100), 50, start + uint64_t(i) * 10000000ULL, nullptr,
                                nullptr, 0);
        gpx.EndTrack();
        built = Now();
        if (!gpx.Save(gpxPath.c_str()))
            return 1;
    }
    Report("GPX", n, gpxPath, Now() - t0);
    printf("GPX parts: writing the points %.3f s, saving %.3f s\n", built - t0, Now() - built);

    std::wstring kmlPath = folder + L"bench.kml";
    t0 = Now();
    {
        kivKMLWriter_C kml;
        kml.BeginFolder(L"Tracks");
        kml.BeginTrack(L"Benchmark", nullptr, nullptr);
        for (int i = 0; i < n; ++i)
            kml.AddCoordinate(lon(i), lat(i), 400 + (i % 100));
        kml.EndTrack();
        kml.EndFolder();
        if (!kml.Save(kmlPath.c_str()))
            return 1;
    }
    Report("KML", n, kmlPath, Now() - t0);

    // The trip export's form: one placemark per point (local time and speed
    // in its description, a LookAt) and the track's line, from a store
    // project holding the same drive.
    std::wstring storePath = folder + L"bench_kml.poi";
    DeleteFileW(storePath.c_str());
    kivProject_C project(nullptr);
    if (!project.Open(storePath.c_str()))
        return 1;
    kivDB_C* db = project.GetDB();
    kivLine_C* line = db->CreateLineRec(kivTypeLine, db->InternText(L"Benchmark"), nullptr, nullptr, nullptr,
                                        project.GetGlobalMap(), 0);
    kivWayPoint_C* next = nullptr;
    for (int i = n; i-- > 0;)
    {
        uint64_t time = start + uint64_t(i) * 10000000ULL;
        kivGPSLog_C* log = db->CreateGPSLog(kivTypeGPSLog, uint32_t(time >> 32), uint32_t(time), 50 + i % 30, 0, 0, 0);
        next = db->CreateWP(kivTypeWP, line, kivPoint_C(), kivGeoPoint_C(lon(i), lat(i), 400 + (i % 100)),
                            project.GetGlobalMap(), next, log, i + 1, 0, 0, 0, 0, 0, 0);
        if (!next)
            return 1;
        if (i == n - 1)
            line->fLstWPID = next->GetID();
    }
    line->f1stWPID = next->GetID();
    line->Update();
    utList_C<kivLine_C> lines;
    lines.AddTail(line);
    std::wstring pointsPath = folder + L"bench_points.kml";
    t0 = Now();
    if (!ExportProjectKMLWayPoints(&project, pointsPath.c_str(), lines, true, false, false, nullptr))
        return 1;
    Report("KMLPOINTS", n, pointsPath, Now() - t0);
    project.Close();
    DeleteFileW(storePath.c_str());
    return 0;
}
