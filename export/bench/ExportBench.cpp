// Throughput of the GPX and KML writers: one line of N points (default
// 1,000,000) written to FOLDER\bench.gpx and FOLDER\bench.kml.
//   export_bench.exe FOLDER [N]
// Prints one line per format: points, bytes, seconds, MB/s and points/s.
#include <windows.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "kivGPXWriter.h"
#include "kivKMLWriter.h"

namespace {

double Now() {
    LARGE_INTEGER f, c;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&c);
    return double(c.QuadPart) / double(f.QuadPart);
}

long long FileSize(const std::wstring& path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return 0;
    return (long long)data.nFileSizeHigh << 32 | data.nFileSizeLow;
}

void Report(const char* format, int n, const std::wstring& path, double seconds) {
    long long bytes = FileSize(path);
    printf("%s points=%d bytes=%lld seconds=%.3f MB/s=%.1f points/s=%.0f\n", format, n, bytes,
           seconds, bytes / 1e6 / seconds, n / seconds);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: export_bench FOLDER [POINTS]\n");
        return 2;
    }
    std::wstring folder = argv[1];
    if (folder.back() != L'\\' && folder.back() != L'/') folder += L'\\';
    int n = argc > 2 ? _wtoi(argv[2]) : 1000000;
    // A drive of n points, one per second, along a slow spiral.
    const uint64_t start = 130357000000000000ULL;  // 2014-02-03
    auto lat = [](int i) { return 47.0 + 0.3 * std::sin(i * 1e-4) + i * 1e-7; };
    auto lon = [](int i) { return 8.0 + 0.3 * std::cos(i * 1e-4) + i * 1e-7; };

    std::wstring gpxPath = folder + L"bench.gpx";
    double t0 = Now();
    {
        kivGPXWriter_C gpx(0, false);
        gpx.BeginTrack(L"Benchmark");
        for (int i = 0; i < n; ++i)
            gpx.WriteTrackPoint(lat(i), lon(i), 400 + (i % 100), 50, start + uint64_t(i) * 10000000ULL,
                                nullptr, nullptr, 0);
        gpx.EndTrack();
        if (!gpx.Save(gpxPath.c_str())) return 1;
    }
    Report("GPX", n, gpxPath, Now() - t0);

    std::wstring kmlPath = folder + L"bench.kml";
    t0 = Now();
    {
        kivKMLWriter_C kml;
        kml.BeginFolder(L"Tracks");
        kml.BeginTrack(L"Benchmark", nullptr, nullptr);
        for (int i = 0; i < n; ++i) kml.AddCoordinate(lon(i), lat(i), 400 + (i % 100));
        kml.EndTrack();
        kml.EndFolder();
        if (!kml.Save(kmlPath.c_str())) return 1;
    }
    Report("KML", n, kmlPath, Now() - t0);
    return 0;
}
