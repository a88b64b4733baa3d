// Start-up time of the program to its visible main window, on a workspace of
// one user with no trip and on one with 1,000 trips (500 points each): the
// program is started as a user starts it, timed until the maximised main
// window shows, then closed through its window (the normal exit path).
//   startup_bench.exe [trip counts...]   (default 0 1000)
//   startup_bench.exe floor WORKSPACE TRIPS
// The second form prints what a start of that workspace cannot do without,
// whatever the program: reading the rows of its main store with plain
// SQLite, and writing the four trace texts of each trip one by one as the
// trace log writes them.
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
#include "StdioFileEx.h"
#include "sqlite3.h"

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

// Every row of every object table of the workspace's main store, each
// column read by its type through the UTF-16 entry points the store uses.
double TimePlainRead(const CString& workspace, long& rows)
{
    rows = 0;
    const CString path = workspace + L"\\SportProjIndex\\nvuser.poi";
    const double t0 = NowMs();
    sqlite3* db = nullptr;
    if (sqlite3_open16((LPCWSTR)path, &db) != SQLITE_OK)
    {
        sqlite3_close(db);
        return -1;
    }
    sqlite3_exec(db, "PRAGMA mmap_size = 1073741824;", nullptr, nullptr, nullptr);
    std::vector<std::string> tables;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT fTypeName FROM NV_KIVLib WHERE fUserType <> 0;", -1, &st, nullptr) == SQLITE_OK)
        while (sqlite3_step(st) == SQLITE_ROW)
            tables.push_back((const char*)sqlite3_column_text(st, 0));
    sqlite3_finalize(st);
    for (const std::string& table : tables)
    {
        const std::string sql = "SELECT * FROM " + table + ";";
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
            continue;
        const int columns = sqlite3_column_count(st);
        while (sqlite3_step(st) == SQLITE_ROW)
        {
            ++rows;
            for (int c = 0; c < columns; ++c)
            {
                switch (sqlite3_column_type(st, c))
                {
                case SQLITE_TEXT:
                    sqlite3_column_text16(st, c);
                    break;
                case SQLITE_FLOAT:
                    sqlite3_column_double(st, c);
                    break;
                default:
                    sqlite3_column_int(st, c);
                    break;
                }
            }
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return NowMs() - t0;
}

// The texts the data manager traces for each trip at open, each handed to a
// file opened as the trace log opens its own, in one write.
double TimeTripTraceTexts(int trips)
{
    static const wchar_t* const kTexts[] = {L"###new CSportTrack\r\n", L"###track->GetUserID()\r\n",
                                            L"###user->AddTrack\r\n", L"###track->SetUser\r\n"};
    wchar_t folder[MAX_PATH];
    if (!GetTempPathW(MAX_PATH, folder))
        return -1;
    const CString path = CString(folder) + L"zv-floor-trace.log";
    CStdioFileEx file;
    if (!file.Open(path, CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive | CStdioFileEx::modeWriteUnicode))
        return -1;
    const double t0 = NowMs();
    for (int i = 0; i < trips; ++i)
        for (const wchar_t* text : kTexts)
            file.WriteStringFlushed(text);
    const double ms = NowMs() - t0;
    file.Close();
    DeleteFileW(path);
    return ms;
}

int PrintFloor(const CString& workspace, int trips)
{
    long rows = 0;
    const double read = TimePlainRead(workspace, rows);
    const double texts = TimeTripTraceTexts(trips);
    if (read < 0 || texts < 0)
    {
        printf("floor: the workspace's store or a trace file could not be opened\n");
        return 1;
    }
    printf("floor of the %d-trip start: plain SQLite reads the %ld rows of its store in %.0f ms; its %d trace texts "
           "take %.0f ms; together %.0f ms\n",
           trips, rows, read, 4 * trips, texts, read + texts);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    g_pfnModelMessageBox = &QuietBox;
    if (argc == 4 && strcmp(argv[1], "build") == 0)
        return BuildBenchWorkspace(CString(argv[3]), atoi(argv[2])) ? 0 : 1;
    if (argc == 4 && strcmp(argv[1], "floor") == 0)
        return PrintFloor(CString(argv[2]), atoi(argv[3]));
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
