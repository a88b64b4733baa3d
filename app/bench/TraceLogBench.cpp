// Cost of one trace line as a workspace open writes them (four a trip, each
// through the hook and flushed), against the least a flushed line can cost:
// one WriteFile of its bytes on a file opened the same way. Microseconds per
// line, the median of interleaved rounds; run by hand:
//   wine trace_bench.exe [lines] [rounds]
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "BenchClock.h"
#include "TraceLog.h"

namespace
{

const wchar_t* const kPerTrip[4] = {L"###new CSportTrack\r\n", L"###track->GetUserID()\r\n", L"###user->AddTrack\r\n",
                                    L"###track->SetUser\r\n"};

CTraceLog* g_log = nullptr;

// The hook's shape: the text arrives by value.
void ThroughHook(CString text)
{
    g_log->WriteTraceLine(text);
}

double TraceLogRound(const CString& path, int lines)
{
    const CString texts[4] = {kPerTrip[0], kPerTrip[1], kPerTrip[2], kPerTrip[3]};
    CTraceLog log(path);
    if (!log.IsOpen())
        return -1;
    g_log = &log;
    void (*hook)(CString) = &ThroughHook;
    const double t0 = NowUs();
    for (int i = 0; i < lines; ++i)
        hook(texts[i % 4]);
    const double us = NowUs() - t0;
    g_log = nullptr;
    return us / lines;
}

double WriteFileRound(const CString& path, int lines)
{
    HANDLE h = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return -1;
    DWORD n = 0;
    WriteFile(h, "\xFF\xFE", 2, &n, nullptr);
    const double t0 = NowUs();
    for (int i = 0; i < lines; ++i)
    {
        const wchar_t* text = kPerTrip[i % 4];
        WriteFile(h, text, (DWORD)(wcslen(text) * sizeof(wchar_t)), &n, nullptr);
    }
    const double us = NowUs() - t0;
    CloseHandle(h);
    return us / lines;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    const int lines = argc > 1 && atoi(argv[1]) > 0 ? atoi(argv[1]) : 40000;
    const int rounds = argc > 2 && atoi(argv[2]) > 0 ? atoi(argv[2]) : 5;
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    CString path;
    path.Format(L"%szvtracebench_%lu.log", temp, GetCurrentProcessId());
    std::vector<double> program, anchor;
    for (int r = 0; r < rounds; ++r)
    {
        program.push_back(TraceLogRound(path, lines));
        anchor.push_back(WriteFileRound(path, lines));
    }
    DeleteFileW(path);
    const double p = Median(program), a = Median(anchor);
    if (p < 0 || a < 0)
    {
        printf("the trace file could not be opened\n");
        return 1;
    }
    printf("trace line, %d lines, median of %d rounds: trace log %.2f us, one WriteFile %.2f us: %.2fx; %d lines "
           "take %.0f ms\n",
           lines, rounds, p, a, p / a, lines, p * lines / 1000.0);
    return 0;
}
