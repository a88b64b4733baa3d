// Start-up time of the program to its visible main window, on a workspace of
// one user with no trip and on one with 1,000 trips (500 points each): the
// program is started as a user starts it, timed until the maximised main
// window shows, then closed through its window (the normal exit path).
//   startup_bench.exe [trip counts...]   (default 0 1000)
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "BenchWorkspace.h"
#include "FileOp.h"
#include "GuiDriver.h"
#include "ModelGlobals.h"
#include "RegOptions.h"

namespace
{

const int kRuns = 3;

double NowMs()
{
    LARGE_INTEGER f, t;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&t);
    return (double)t.QuadPart * 1000.0 / (double)f.QuadPart;
}

int QuietBox(LPCWSTR, UINT)
{
    return IDOK;
}

// Starts the program beside this benchmark with its logs in folder; the
// time to its visible main window, or a negative value.
double TimeOneStart(const CString& folder)
{
    wchar_t exe[MAX_PATH] = {};
    ::GetModuleFileNameW(NULL, exe, MAX_PATH);
    std::wstring program(exe);
    program = program.substr(0, program.find_last_of(L'\\') + 1) + L"Zentrova.exe";
    std::wstring line = L"\"" + program + L"\" \"-log:" + std::wstring(folder) + L"\\cmd.cmd\" \"-dump:" +
                        std::wstring(folder) + L"\\dump.log\"";
    std::vector<wchar_t> buffer(line.begin(), line.end());
    buffer.push_back(0);
    STARTUPINFOW si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    const double t0 = NowMs();
    if (!::CreateProcessW(NULL, buffer.data(), NULL, NULL, FALSE, 0, NULL, NULL, &si, &pi))
        return -1;
    HWND main =
        zvdrive::WaitForWindow(pi.dwProcessId, L"Morvex - Zentrova", 120000, nullptr, WS_CAPTION | WS_THICKFRAME);
    const double elapsed = NowMs() - t0;
    if (main != NULL && ::IsZoomed(main))
        zvdrive::Close(main);
    else
        ::TerminateProcess(pi.hProcess, 1);
    ::WaitForSingleObject(pi.hProcess, 120000);
    ::CloseHandle(pi.hThread);
    ::CloseHandle(pi.hProcess);
    return main != NULL ? elapsed : -1;
}

} // namespace

int main(int argc, char** argv)
{
    g_pfnModelMessageBox = &QuietBox;
    if (argc == 4 && strcmp(argv[1], "build") == 0)
        return BuildBenchWorkspace(CString(argv[3]), atoi(argv[2])) ? 0 : 1;
    if (argc == 3 && strcmp(argv[1], "use") == 0)
    {
        SetWorkspaceLocationSetting(CString(argv[2]));
        return 0;
    }
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i)
        if (atoi(argv[i]) >= 0 && argv[i][0] >= '0' && argv[i][0] <= '9')
            sizes.push_back(atoi(argv[i]));
    if (sizes.empty())
        sizes = {0, 1000};

    // The program opens the stored workspace: point it at the benchmark's,
    // and put the user's back at the end.
    const CString stored = GetWorkspaceLocationSetting();
    int rc = 0;
    for (int trips : sizes)
    {
        const CString folder = MakeBenchFolder(trips);
        const CString workspace = folder + L"\\ws";
        if (!BuildBenchWorkspace(workspace, trips))
        {
            printf("trips=%d: building the workspace failed\n", trips);
            rc = 1;
            break;
        }
        SetWorkspaceLocationSetting(workspace);
        std::vector<double> times;
        for (int run = 0; run < kRuns; ++run)
        {
            const double ms = TimeOneStart(folder);
            if (ms < 0)
            {
                printf("trips=%d: no main window\n", trips);
                rc = 1;
                break;
            }
            times.push_back(ms);
        }
        if (!times.empty())
        {
            std::sort(times.begin(), times.end());
            printf("trips=%d start-up to the visible main window: fastest %.0f ms, median %.0f ms (%d runs)\n", trips,
                   times.front(), times[times.size() / 2], (int)times.size());
            fflush(stdout);
        }
        FileOpDeleteFolder(folder, TRUE);
        if (rc != 0)
            break;
    }
    SetWorkspaceLocationSetting(stored);
    return rc;
}
