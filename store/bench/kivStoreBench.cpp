// Throughput of the object store against its physical floor: plain SQLite
// writing the same rows with one prepared statement per table in one
// durable transaction, and reading them back with one SELECT per table.
//
//   store_bench [waypoints [values [rounds [folder]]]]
//
// Defaults: 1,000,000 waypoint records and 100,000 value rows (ten value
// definitions, values on the first tenth of the waypoints), 3 rounds, in the
// temporary folder. Both ways run once per round, alternating, and the median
// round of each figure is reported, which keeps a busy machine's noise out. Write = create every record and save; read = open the file (which
// loads every row) and visit every record, each value found by (object,
// definition). The store's close, which frees its in-memory records, is
// timed on its own. Wall-clock seconds, with the CPU time of the thread
// beside them because wall time is noisy on a shared machine.
#include "BenchClock.h"
#include "kivDB.h"
#include "kivObj.h"
#include "kivTableMgr.h"

#include <sqlite3.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{

const int kDefs = 10;

double CpuNow()
{
    FILETIME c, e, k, u;
    if (!GetThreadTimes(GetCurrentThread(), &c, &e, &k, &u))
        return 0;
    auto secs = [](const FILETIME& f)
    { return (double)(((unsigned long long)f.dwHighDateTime << 32) | f.dwLowDateTime) * 1e-7; };
    return secs(k) + secs(u);
}

struct Span
{
    double wall = 0;
    double cpu = 0;
};

class Stopwatch
{
public:
    Stopwatch() : m_wall(NowSeconds()), m_cpu(CpuNow()) {}
    Span Lap()
    {
        double w = NowSeconds(), c = CpuNow();
        Span s{w - m_wall, c - m_cpu};
        m_wall = w;
        m_cpu = c;
        return s;
    }

private:
    double m_wall;
    double m_cpu;
};

struct Result
{
    Span write;
    Span read;
    Span closeAfterWrite; // store only
    Span closeAfterRead;  // store only
    double check = 0;     // a sum over what was read, so nothing is optimised away
};

void Fail(const char* what)
{
    fprintf(stderr, "store_bench: %s\n", what);
    exit(1);
}

// A waypoint's values, the same for both ways of writing it.
void WayPointValues(int i, double& lon, double& lat, double& alt, int& order)
{
    lon = 8.0 + (i % 100000) * 1e-5;
    lat = 47.0 + (i / 100000) * 1e-3;
    alt = 400.0 + (i % 250);
    order = i + 1;
}

Result RunStore(const std::wstring& path, int wps, int vals)
{
    Result r;
    Stopwatch sw;
    {
        kivDB_C db;
        if (!db.Open(kivObjTypeTable, path.c_str(), nullptr))
            Fail("store: open failed");
        kivLine_C* line = db.CreateLineRec(kivTypeLine, L"Bench", nullptr, nullptr, nullptr, nullptr, 0);
        kivType_C* type = db.CreateType(kivTypeType, L"Trips", nullptr, nullptr, 0);
        std::vector<kivValD_C*> defs;
        kivValD_C* prev = nullptr;
        for (int d = 0; d < kDefs; ++d)
        {
            wchar_t name[32];
            swprintf(name, 32, L"Field%d", d);
            prev = db.CreateValD(kivTypeValD, name, type, kivTypeWP, prev, 0);
            defs.push_back(prev);
        }
        std::vector<kivWayPoint_C*> carriers;
        for (int i = 0; i < wps; ++i)
        {
            double lon, lat, alt;
            int order;
            WayPointValues(i, lon, lat, alt, order);
            kivWayPoint_C* wp =
                db.CreateWP(kivTypeWP, line, kivPoint_C(i % 4096, i / 4096), kivGeoPoint_C(lon, lat, alt), nullptr,
                            nullptr, nullptr, order, 20.5, 1013.0, 0, 0, 0, 0);
            if (!wp)
                Fail("store: CreateWP failed");
            if ((int)carriers.size() * kDefs < vals)
                carriers.push_back(wp);
        }
        for (int v = 0; v < vals; ++v)
        {
            wchar_t text[32];
            swprintf(text, 32, L"%d", v);
            if (!db.CreateVal(kivTypeVal, carriers[v / kDefs], defs[v % kDefs], text))
                Fail("store: CreateVal failed");
        }
        if (!db.Save())
            Fail("store: save failed");
        r.write = sw.Lap();
    }
    r.closeAfterWrite = sw.Lap();
    {
        kivDB_C db;
        if (!db.Open(kivObjTypeTable, path.c_str(), nullptr))
            Fail("store: reopen failed");
        for (int i = 1; i <= wps; ++i)
        {
            kivWayPoint_C* wp = static_cast<kivWayPoint_C*>(db.GetObj(kivTypeWP, (uint32_t)i));
            r.check += wp->fLongitude + wp->fOrder;
        }
        // Every value found by (object, definition), as the trip model reads them.
        std::vector<kivValD_C*> defs;
        for (int d = 1; d <= kDefs; ++d)
            defs.push_back(static_cast<kivValD_C*>(db.GetObj(kivTypeValD, (uint32_t)d)));
        for (int v = 0; v < vals; ++v)
        {
            kivVal_C* val = defs[v % kDefs]->FindValue(kivTypeWP, (uint32_t)(v / kDefs + 1));
            if (!val)
                Fail("store: a value was not found");
            r.check += wcslen(val->GetText());
        }
        r.read = sw.Lap();
    }
    r.closeAfterRead = sw.Lap();
    return r;
}

void Must(int rc, sqlite3* db, const char* what)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
    {
        fprintf(stderr, "store_bench: sqlite: %s: %s\n", what, sqlite3_errmsg(db));
        exit(1);
    }
}

void Exec(sqlite3* db, const wchar_t* sql)
{
    sqlite3_stmt* st = nullptr;
    Must(sqlite3_prepare16_v2(db, sql, -1, &st, nullptr), db, "prepare");
    Must(sqlite3_step(st), db, "step");
    sqlite3_finalize(st);
}

// The same rows straight through SQLite with its defaults (so the commit is
// durable, like the store's save): same file encoding, same table layouts,
// every column bound per row.
Result RunPlain(const std::wstring& path, int wps, int vals)
{
    Result r;
    Stopwatch sw;
    sqlite3* db = nullptr;
    Must(sqlite3_open16(path.c_str(), &db), db, "open");
    wchar_t sql[2048];
    kivTableMgr_C::FormatCreateTable(sql, 2048, L"WP", kivKindWP);
    Exec(db, sql);
    kivTableMgr_C::FormatCreateTable(sql, 2048, L"Val", kivKindVal);
    Exec(db, sql);
    Exec(db, L"BEGIN TRANSACTION;");
    sqlite3_stmt* ins = nullptr;
    Must(sqlite3_prepare16_v2(db, L"INSERT INTO WP VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?);", -1,
                              &ins, nullptr),
         db, "prepare");
    for (int i = 0; i < wps; ++i)
    {
        double lon, lat, alt;
        int order;
        WayPointValues(i, lon, lat, alt, order);
        const int ints[] = {i + 1, 0, 1, 0, 0, 0, i % 4096, i / 4096};
        for (int c = 0; c < 8; ++c)
            sqlite3_bind_int(ins, c + 1, ints[c]);
        sqlite3_bind_double(ins, 9, lon);
        sqlite3_bind_double(ins, 10, lat);
        sqlite3_bind_double(ins, 11, alt);
        sqlite3_bind_int(ins, 12, order);
        const double sensors[] = {20.5, 1013.0, 0, 0, 0, 0};
        for (int c = 0; c < 6; ++c)
            sqlite3_bind_double(ins, 13 + c, sensors[c]);
        Must(sqlite3_step(ins), db, "insert");
        sqlite3_reset(ins);
    }
    sqlite3_finalize(ins);
    Must(sqlite3_prepare16_v2(db, L"INSERT INTO Val VALUES(?, ?, ?, ?, ?, ?, ?);", -1, &ins, nullptr), db, "prepare");
    for (int v = 0; v < vals; ++v)
    {
        wchar_t text[32];
        swprintf(text, 32, L"%d", v);
        sqlite3_bind_int(ins, 1, v + 1);
        sqlite3_bind_int(ins, 2, 0);
        sqlite3_bind_int(ins, 3, kivTypeWP);
        sqlite3_bind_int(ins, 4, v / kDefs + 1);
        sqlite3_bind_int(ins, 5, kivTypeValD);
        sqlite3_bind_int(ins, 6, v % kDefs + 1);
        sqlite3_bind_text16(ins, 7, text, -1, SQLITE_STATIC);
        Must(sqlite3_step(ins), db, "insert");
        sqlite3_reset(ins);
    }
    sqlite3_finalize(ins);
    Exec(db, L"COMMIT TRANSACTION;");
    sqlite3_close(db);
    r.write = sw.Lap();

    Must(sqlite3_open16(path.c_str(), &db), db, "open");
    sqlite3_stmt* st = nullptr;
    Must(sqlite3_prepare16_v2(db, L"SELECT * FROM WP ;", -1, &st, nullptr), db, "prepare");
    while (sqlite3_step(st) == SQLITE_ROW)
        for (int c = 2; c < 18; ++c)
            r.check += sqlite3_column_double(st, c);
    sqlite3_finalize(st);
    Must(sqlite3_prepare16_v2(db, L"SELECT * FROM Val ;", -1, &st, nullptr), db, "prepare");
    while (sqlite3_step(st) == SQLITE_ROW)
    {
        for (int c = 2; c < 6; ++c)
            r.check += sqlite3_column_int(st, c);
        r.check += wcslen((const wchar_t*)sqlite3_column_text16(st, 6));
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    r.read = sw.Lap();
    return r;
}

// The records' memory; their identifier index adds one address per 128.
size_t RecordBytes(int wps, int vals)
{
    return size_t(wps) * sizeof(kivWayPoint_C) + size_t(vals) * sizeof(kivVal_C);
}

// What holding the records costs before any work is done with them: the
// first touch of as much fresh memory as the records take, in runs of a
// mebibyte as the store's pools touch it. On a machine where a page fault
// is dear this is most of the store's margin over plain SQLite.
double MemoryFloor(int wps, int vals)
{
    size_t bytes = RecordBytes(wps, vals);
    double t0 = NowSeconds();
    volatile unsigned char* p = static_cast<unsigned char*>(calloc(bytes, 1));
    if (!p)
        return 0;
    for (size_t i = 0; i < bytes; i += 4096)
        p[i] = 1;
    double t = NowSeconds() - t0;
    free(const_cast<unsigned char*>(p));
    return t;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// The median of each figure over the rounds.
Result Medians(const std::vector<Result>& rounds)
{
    Result m;
    auto pick = [&](Span Result::*span)
    {
        std::vector<double> wall, cpu;
        for (const Result& r : rounds)
        {
            wall.push_back((r.*span).wall);
            cpu.push_back((r.*span).cpu);
        }
        m.*span = Span{Median(wall), Median(cpu)};
    };
    pick(&Result::write);
    pick(&Result::read);
    pick(&Result::closeAfterWrite);
    pick(&Result::closeAfterRead);
    m.check = rounds.empty() ? 0 : rounds.back().check;
    return m;
}

void PrintRow(const char* what, const Span& s, double rows)
{
    printf("%-30s %8.2f %12.0f %8.2f\n", what, s.wall, rows / s.wall, s.cpu);
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    int wps = argc > 1 ? _wtoi(argv[1]) : 1000000;
    int vals = argc > 2 ? _wtoi(argv[2]) : 100000;
    int rounds = argc > 3 ? _wtoi(argv[3]) : 3;
    if (wps < 1 || vals < 0 || (long long)vals > (long long)wps * kDefs || rounds < 1)
    {
        fprintf(stderr, "usage: store_bench [waypoints [values (at most 10 per waypoint) "
                        "[rounds [folder]]]]\n");
        return 2;
    }
    std::wstring dir;
    if (argc > 4)
    {
        dir = argv[4];
    }
    else
    {
        wchar_t tmp[MAX_PATH];
        GetTempPathW(MAX_PATH, tmp);
        dir = tmp;
    }
    if (!dir.empty() && dir.back() != L'\\' && dir.back() != L'/')
        dir += L'\\';
    std::wstring storePath = dir + L"store_bench_store.poi";
    std::wstring plainPath = dir + L"store_bench_plain.db";
    DeleteFileW(storePath.c_str());
    DeleteFileW(plainPath.c_str());

    std::vector<Result> plainRounds, storeRounds;
    std::vector<double> floors;
    for (int round = 0; round < rounds; ++round)
    {
        floors.push_back(MemoryFloor(wps, vals));
        plainRounds.push_back(RunPlain(plainPath, wps, vals));
        storeRounds.push_back(RunStore(storePath, wps, vals));
        DeleteFileW(storePath.c_str());
        DeleteFileW(plainPath.c_str());
    }
    Result plain = Medians(plainRounds), store = Medians(storeRounds);

    double rows = (double)wps + vals;
    printf("%d waypoint records + %d value rows, median of %d rounds\n", wps, vals, rounds);
    printf("%-30s %8s %12s %8s\n", "", "wall s", "rows/s", "CPU s");
    PrintRow("write: plain SQLite", plain.write, rows);
    PrintRow("write: object store", store.write, rows);
    PrintRow("read:  plain SQLite", plain.read, rows);
    PrintRow("read:  object store", store.read, rows);
    printf("store / plain: write %.2fx (CPU %.2fx), read %.2fx (CPU %.2fx)\n", store.write.wall / plain.write.wall,
           store.write.cpu / plain.write.cpu, store.read.wall / plain.read.wall, store.read.cpu / plain.read.cpu);
    // Later rounds reuse memory the process already holds; the first shows
    // a store in a process that held none.
    const Result& p0 = plainRounds.front();
    const Result& s0 = storeRounds.front();
    printf("first round alone: write %.2f s vs %.2f s (%.2fx), read %.2f s vs %.2f s (%.2fx)\n", s0.write.wall,
           p0.write.wall, s0.write.wall / p0.write.wall, s0.read.wall, p0.read.wall, s0.read.wall / p0.read.wall);
    printf("first touch of the records' memory (%.0f MB): %.2f s\n", double(RecordBytes(wps, vals)) / 1e6,
           Median(floors));
    printf("store close (frees the records in memory): after write %.2f s, after read %.2f s\n",
           store.closeAfterWrite.wall, store.closeAfterRead.wall);
    printf("(checksums %.0f %.0f)\n", plain.check, store.check);
    return 0;
}
