// Upload speed of a generated-size page to the local stand-in web service,
// made the way UploadHtmlFile makes it.
//   WebAPI_bench [info-file] [megabytes] [runs]
// info-file defaults to %ZV_WEBSTUB_INFO%; the stub must be running.
#include "HttpClient.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

// Exits with 2 when the arguments are unusable or no service URL is found, 1 when the page file or
// a run fails, 0 after printing the rates.
int main(int argc, char** argv)
{
    const char* info = argc > 1 ? argv[1] : getenv("ZV_WEBSTUB_INFO");
    int megabytes = argc > 2 ? atoi(argv[2]) : 10;
    int runs = argc > 3 ? atoi(argv[3]) : 5;
    if (!info || megabytes <= 0 || runs <= 0)
    {
        fprintf(stderr, "usage: WebAPI_bench <stub.info> [megabytes] [runs]\n");
        return 2;
    }
    std::ifstream in(info);
    std::string line, base;
    // The last matching line wins; 9 is the length of "http_url=". A file that cannot be opened
    // yields no lines and is caught by the empty test below.
    while (std::getline(in, line))
        if (line.rfind("http_url=", 0) == 0)
            base = line.substr(9);
    if (base.empty())
    {
        fprintf(stderr, "no http_url in %s: is the stub running?\n", info);
        return 2;
    }

    // A page of the usual shape: markup around a long script of coordinates.
    size_t size = static_cast<size_t>(megabytes) << 20;
    std::string page = "<!DOCTYPE html><html><head><script>var pts=[";
    // Stops 32 bytes short to leave room for the 26-byte tail. The remainders keep six digits in
    // each number, so an entry is 23 bytes long and the page ends at most 16 bytes over the size.
    for (int i = 0; page.size() < size - 32; ++i)
        page += "[24." + std::to_string(100000 + i % 899999) + ",121." + std::to_string(500000 + i % 499999) + "],";
    page += "];</script></head></html>\n";
    wchar_t dir[MAX_PATH];
    GetTempPathW(MAX_PATH, dir);
    std::wstring path = std::wstring(dir) + L"zv_bench_page.htm";
    // Binary mode keeps the final newline one byte, so the file is as long as page.size(), which
    // the rate is based on.
    FILE* f = _wfopen(path.c_str(), L"wb");
    if (!f)
        return 1;
    fwrite(page.data(), 1, page.size(), f);
    fclose(f);

    CString url = Utf8ToWide(base + "/_tag/bench/Pellavo/api/KIV/uploadHtmlFile.php");
    LARGE_INTEGER freq;
    QueryPerformanceFrequency(&freq);
    std::vector<double> rates;
    for (int r = 0; r < runs; ++r)
    {
        // A new request for each run, set up before the clock starts; only PerformHttpRequest is
        // timed.
        CPostMethod request(url, 0);
        request.AddField(L"proj_id", L"bench");
        request.AddField(L"proj_type", L"KIVTrip");
        request.AddFile(L"file", path.c_str(), L"text/html");
        CHttpClient client;
        LARGE_INTEGER t0, t1;
        QueryPerformanceCounter(&t0);
        int rc = client.PerformHttpRequest(request);
        QueryPerformanceCounter(&t1);
        double seconds = double(t1.QuadPart - t0.QuadPart) / double(freq.QuadPart);
        double mb = double(page.size()) / (1 << 20);
        if (rc != 0)
        {
            fprintf(stderr, "run %d failed\n", r + 1);
            return 1;
        }
        rates.push_back(mb / seconds);
        printf("run %d: %.2f MB in %.3f s = %.1f MB/s\n", r + 1, mb, seconds, mb / seconds);
    }
    // Ascending order puts the best rate last. Five runs give index 2, the middle; four also give
    // 2, the upper of the two middle ones.
    std::sort(rates.begin(), rates.end());
    printf("median %.1f MB/s, best %.1f MB/s\n", rates[rates.size() / 2], rates.back());
    DeleteFileW(path.c_str());
    return 0;
}
