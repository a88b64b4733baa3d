// Speed of Finish in the download wizard on log files of a logger mounted
// as a drive: one file of 200,000 records and 20 files of 10,000, with the
// standstill filter on (decode, filter, trips, statistics, save). Prints
// records per second; run by hand, not a test.
#include <windows.h>

#include <cstdio>
#include <string>

#include "BenchClock.h"
#include "FileOp.h"
#include "ImportRows.h"
#include "LogRecords.h"
#include "ModelGlobals.h"
#include "SportDataMgr.h"
#include "SportUser.h"
#include "TripImport.h"

namespace
{

const int32_t kT0 = 1714552200; // 2024-05-01 08:30:00 UTC

// Drives of 600 records (one a second, 40 km/h north) with a stop of 60
// records at rest between them.
void WriteLog(const CString& path, int records, int32_t start)
{
    std::string bytes = Rec('R', 0, 0, 0, 0);
    double lat = 47.5;
    for (int i = 0; i < records; ++i)
    {
        bool resting = i % 660 >= 600;
        if (!resting)
            lat += 0.0001;
        bytes += Rec('P', lat, 8.25, start + i, 0, resting ? 0.0f : 40.0f);
    }
    HANDLE h = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD n = 0;
    WriteFile(h, bytes.data(), (DWORD)bytes.size(), &n, nullptr);
    CloseHandle(h);
}

void RunCase(const wchar_t* label, int files, int records)
{
    wchar_t temp[MAX_PATH + 1] = {};
    GetTempPathW(MAX_PATH + 1, temp);
    CString dir;
    dir.Format(L"%szvimportbench%lu", temp, GetCurrentProcessId());
    CString logs = dir + L"\\logs";
    CreateDirectoryW(dir, nullptr);
    CreateDirectoryW(logs, nullptr);
    CSportDataMgr* dm = CSportDataMgr::GetInstance();
    if (dm->SetWorkspace(dir + L"\\ws") != 0 &&
        (CreateDirectoryW(dir + L"\\ws", nullptr), dm->SetWorkspace(dir + L"\\ws")) != 0)
    {
        printf("no workspace\n");
        return;
    }
    CSportUser* user = dm->AddNewUser(L"Driver");
    CStringList paths;
    for (int i = 0; i < files; ++i)
    {
        CString path;
        path.Format(L"%s\\%03d.BIN", logs.GetString(), i);
        WriteLog(path, records, kT0 + i * 86400);
        paths.AddTail(path);
    }
    CImportRows rows;
    utList_C<kivLine_C> none;
    rows.Fill(none, paths, true, 0);
    CImportSettings settings;
    settings.bFilterNoSpeed = true;
    settings.nGapMinutes = 0;
    CImportOutcome out;
    double t0 = NowMs();
    ImportSelectedRows(user, rows, CString(), settings, out);
    double ms = NowMs() - t0;
    double total = (double)files * records;
    printf("%ls: %d file(s) x %d records: %.0f ms, %.0f records/s, %zu trips, saved %d\n", label, files, records, ms,
           total * 1000.0 / ms, out.tracks.size(), out.bSaved ? 1 : 0);
    dm->CloseWorkspace();
    FileOpDeleteFolder(dir, TRUE);
}

} // namespace

int main()
{
    g_pfnModelMessageBox = &QuietBox;
    RunCase(L"one large file", 1, 200000);
    RunCase(L"twenty files", 20, 10000);
    return 0;
}
