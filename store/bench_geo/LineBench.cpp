// Speed of a line's simplification levels and web-map path on a realistic
// track: a drive sampled once a second with GPS noise.
//
//   store_geo_bench [waypoints]
//
// Builds a line of the given size (default 100,000) and one of a tenth of
// it, then prints for each: waypoints per second for appending, for the
// level computation, for the encoded path, and for opening the store again
// (which builds the segments and computes the levels); and how the level
// computation grew from the small line to the large one.
#include <windows.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>

#include "BenchClock.h"
#include "kivDB.h"
#include "kivProject.h"
#include "utDM/uniFile.h"

namespace
{

struct Figures
{
    int n = 0;
    double append = 0, levels = 0, encode = 0, reopen = 0;
    int shown = 0; // waypoints of level 0..17
    size_t pathUnits = 0;
};

std::wstring ScratchFile(int n)
{
    wchar_t base[MAX_PATH];
    GetTempPathW(MAX_PATH, base);
    return std::wstring(base) + L"zv_geo_bench_" + std::to_wstring(GetCurrentProcessId()) + L"_" + std::to_wstring(n) +
           L".poi";
}

Figures Run(int n)
{
    Figures f;
    f.n = n;
    std::wstring path = ScratchFile(n);
    DeleteFileW(path.c_str());
    uint32_t lineId = 0;
    {
        kivProject_C project(nullptr);
        if (!project.Open(path.c_str()))
        {
            std::fprintf(stderr, "cannot open the store\n");
            std::exit(1);
        }
        kivType_C* type = kivType_C::CreateType(&project, L"Track", L"t.ico", nullptr, nullptr, 0, false);
        kivLine_C* line = kivLine_C::CreateLine(&project, L"Drive", type, nullptr, nullptr);
        lineId = line->GetID();
        // About 15 m/s with a slowly wandering heading, and 2 m of noise.
        std::mt19937 rng(7);
        std::normal_distribution<double> turn(0.0, 0.04), noise(0.0, 2e-5);
        double lat = 47.0, lon = 8.0, heading = 0.3;
        double t0 = NowSeconds();
        for (int i = 0; i < n; ++i)
        {
            heading += turn(rng);
            lat += 1.35e-4 * std::cos(heading);
            lon += 1.35e-4 * std::sin(heading) / std::cos(lat * 3.141592653589793 / 180);
            kivGeoPoint_C g(lon + noise(rng), lat + noise(rng), 400);
            kivWayPoint_C::InsertWP(&project, line, kivPoint_C(), g, nullptr, nullptr, 0, 0, 0, 0, 0, false);
        }
        f.append = NowSeconds() - t0;

        t0 = NowSeconds();
        kivLine_C::ComputeWPLevels(line, 0);
        f.levels = NowSeconds() - t0;
        for (kivWayPoint_C* wp = line->GetFirstWP(); wp; wp = wp->GetNext())
            if (wp->GetLevel() >= 0)
                ++f.shown;

        utTextBuffer_C points, levels;
        t0 = NowSeconds();
        kivLine_C::GetEncodedPath(line, &points, &levels, false);
        f.encode = NowSeconds() - t0;
        f.pathUnits = (size_t)points.GetLength();
        if (line->GetWPCount() != n)
        {
            std::fprintf(stderr, "line holds %d waypoints, not %d\n", line->GetWPCount(), n);
            std::exit(1);
        }
        project.Save();
    }
    {
        double t0 = NowSeconds();
        kivProject_C project(nullptr);
        project.Open(path.c_str());
        f.reopen = NowSeconds() - t0;
        kivLine_C* line = static_cast<kivLine_C*>(project.GetObjByID(kivTypeLine, lineId));
        if (!line || line->GetWPCount() != n)
        {
            std::fprintf(stderr, "the line did not come back whole\n");
            std::exit(1);
        }
    }
    DeleteFileW(path.c_str());
    return f;
}

void Print(const Figures& f)
{
    std::printf("%7d waypoints: append %9.0f wp/s | levels %10.0f wp/s (%.3f s, %d shown) | "
                "encoded path %10.0f wp/s (%zu units) | open %9.0f wp/s\n",
                f.n, f.n / f.append, f.n / f.levels, f.levels, f.shown, f.n / f.encode, f.pathUnits, f.n / f.reopen);
}

} // namespace

int main(int argc, char** argv)
{
    int n = argc > 1 ? std::atoi(argv[1]) : 100000;
    if (n < 1000)
        n = 1000;
    Figures small = Run(n / 10);
    Figures large = Run(n);
    Print(small);
    Print(large);
    std::printf("level computation grew %.1fx for 10x the waypoints (n log n: %.1fx, n^2: 100x)\n",
                large.levels / small.levels, 10.0 * std::log((double)n) / std::log((double)n / 10));
    return 0;
}
