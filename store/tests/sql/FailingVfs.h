// A test-only SQLite file system over the default one that fails the N-th
// write, sync or truncate of any file (once), so that a test can walk a
// whole save, upgrade or import with N = 1, 2, ... and check what each
// failure leaves on disk. Installed as the default, so the store's own
// connections go through it; while no N is armed it only forwards.
#pragma once

#include <sqlite3.h>

#include <string>
#include <vector>

namespace failvfs
{

struct State
{
    sqlite3_vfs* base = nullptr;
    long count = 0;  // writes, syncs and truncates seen since Arm
    long failAt = 0; // 0: never fail
    bool fired = false;
};

inline State& S()
{
    static State s;
    return s;
}

inline bool Hit()
{
    State& s = S();
    if (s.failAt <= 0)
        return false;
    if (++s.count != s.failAt)
        return false;
    s.fired = true;
    return true;
}

struct File
{
    sqlite3_file head;
    sqlite3_file* Real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};

inline sqlite3_file* R(sqlite3_file* f)
{
    return reinterpret_cast<File*>(f)->Real();
}

inline const sqlite3_io_methods* Methods()
{
    static const sqlite3_io_methods m = {
        1,
        [](sqlite3_file* f) { return R(f)->pMethods->xClose(R(f)); },
        [](sqlite3_file* f, void* b, int n, sqlite3_int64 o) { return R(f)->pMethods->xRead(R(f), b, n, o); },
        [](sqlite3_file* f, const void* b, int n, sqlite3_int64 o)
        { return Hit() ? SQLITE_IOERR_WRITE : R(f)->pMethods->xWrite(R(f), b, n, o); },
        [](sqlite3_file* f, sqlite3_int64 size)
        { return Hit() ? SQLITE_IOERR_TRUNCATE : R(f)->pMethods->xTruncate(R(f), size); },
        [](sqlite3_file* f, int flags) { return Hit() ? SQLITE_IOERR_FSYNC : R(f)->pMethods->xSync(R(f), flags); },
        [](sqlite3_file* f, sqlite3_int64* size) { return R(f)->pMethods->xFileSize(R(f), size); },
        [](sqlite3_file* f, int lock) { return R(f)->pMethods->xLock(R(f), lock); },
        [](sqlite3_file* f, int lock) { return R(f)->pMethods->xUnlock(R(f), lock); },
        [](sqlite3_file* f, int* out) { return R(f)->pMethods->xCheckReservedLock(R(f), out); },
        [](sqlite3_file* f, int op, void* arg) { return R(f)->pMethods->xFileControl(R(f), op, arg); },
        [](sqlite3_file* f) { return R(f)->pMethods->xSectorSize(R(f)); },
        [](sqlite3_file* f) { return R(f)->pMethods->xDeviceCharacteristics(R(f)); },
    };
    return &m;
}

// Installs the shim as the default file system (once per process).
inline void Install()
{
    static sqlite3_vfs vfs;
    if (S().base)
        return;
    sqlite3_vfs* base = sqlite3_vfs_find(nullptr);
    S().base = base;
    vfs = *base;
    vfs.iVersion = 2;
    vfs.szOsFile = int(sizeof(File)) + base->szOsFile;
    vfs.zName = "zvfailvfs";
    vfs.pNext = nullptr;
    vfs.xOpen = [](sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* out)
    {
        File* file = reinterpret_cast<File*>(f);
        file->head.pMethods = nullptr;
        int rc = S().base->xOpen(S().base, name, file->Real(), flags, out);
        if (rc == SQLITE_OK && file->Real()->pMethods)
            file->head.pMethods = Methods();
        return rc;
    };
    vfs.xDelete = [](sqlite3_vfs*, const char* name, int sync) { return S().base->xDelete(S().base, name, sync); };
    vfs.xAccess = [](sqlite3_vfs*, const char* name, int flags, int* out)
    { return S().base->xAccess(S().base, name, flags, out); };
    vfs.xFullPathname = [](sqlite3_vfs*, const char* name, int n, char* out)
    { return S().base->xFullPathname(S().base, name, n, out); };
    sqlite3_vfs_register(&vfs, 1);
}

// Fails the n-th write, sync or truncate from now on (0: none).
inline void Arm(long n)
{
    S().count = 0;
    S().failAt = n;
    S().fired = false;
}

// Stops failing; true when the armed failure happened.
inline bool Disarm()
{
    S().failAt = 0;
    return S().fired;
}

// Every table's rows in rowid order, table by table, as text; one line
// "<does not open>" when the file is no database.
inline std::vector<std::string> Dump(const std::wstring& path)
{
    std::vector<std::string> out;
    sqlite3* db = nullptr;
    auto rows = [&](const std::string& sql, std::vector<std::string>& into)
    {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
        {
            into.push_back("<does not open>");
            return;
        }
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW)
        {
            std::string row;
            for (int i = 0; i < sqlite3_column_count(st); ++i)
            {
                const unsigned char* t = sqlite3_column_text(st, i);
                row += (i ? "|" : "") + std::string(t ? (const char*)t : "NULL");
            }
            into.push_back(row);
        }
        if (rc != SQLITE_DONE)
            into.push_back("<read failed>");
        sqlite3_finalize(st);
    };
    if (sqlite3_open16(path.c_str(), &db) != SQLITE_OK)
    {
        sqlite3_close(db);
        return {"<does not open>"};
    }
    std::vector<std::string> tables;
    rows("SELECT name FROM sqlite_master WHERE type='table' ORDER BY name", tables);
    for (const std::string& t : tables)
    {
        out.push_back("#" + t);
        rows("SELECT * FROM \"" + t + "\" ORDER BY rowid", out);
    }
    sqlite3_close(db);
    return out;
}

} // namespace failvfs
