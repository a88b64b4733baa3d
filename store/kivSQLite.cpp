#include "kivSQLite.h"

#include <sqlite3.h>
#include <windows.h>

#include <cwchar>
#include <string>
#include <vector>

struct kivSQLite_C::Kept_S
{
    std::vector<sqlite3_stmt*> bySlot;
};

kivSQLite_C::kivSQLite_C()
    : m_connState(eClosed), m_stmtState(eStmtNone), m_path(nullptr), m_db(nullptr), m_stmt(nullptr), m_tag(0),
      m_lastError(0), m_curKept(false), m_bound(0), m_kept(nullptr)
{
}

kivSQLite_C::~kivSQLite_C()
{
    Close();
    // A busy close leaves the connection open; nothing more can be done here.
    delete m_kept;
}

static bool FileExists(const wchar_t* path)
{
    DWORD a = GetFileAttributesW(path);
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

bool kivSQLite_C::Open(const wchar_t* path, uint8_t& isNew)
{
    if (m_path && !Close())
        return false;
    m_path = path;
    isNew = (path && FileExists(path)) ? 0 : 1;
    if (!path)
    {
        m_connState = eOpenFailed;
        return false;
    }
    // The connection belongs to one thread at a time (the store's owner), so
    // it runs without SQLite's per-connection mutex, which every bind, step
    // and column read would otherwise take. That open takes the path in
    // UTF-8; new files still get the UTF-16 text encoding that the UTF-16
    // open would give them.
    int n = WideCharToMultiByte(CP_UTF8, 0, path, -1, nullptr, 0, nullptr, nullptr);
    std::string path8(n > 0 ? n : 1, '\0');
    if (n > 0)
        WideCharToMultiByte(CP_UTF8, 0, path, -1, &path8[0], n, nullptr, nullptr);
    sqlite3* db = nullptr;
    int rc =
        sqlite3_open_v2(path8.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK || n <= 0)
    {
        // The handle of a failed open still holds resources.
        if (db)
            sqlite3_close(db);
        m_connState = eOpenFailed;
        return false;
    }
    m_db = db;
    m_connState = eOpen;
    RunPragma(L"PRAGMA encoding = 'UTF-16';");
    // Pages are read through a mapping of the file: loading a store reads
    // every page once, and a read call per page costs a round trip through
    // the system each (under Wine, through its server). Writes still go
    // through the journal as before, so no stored byte changes.
    RunPragma(L"PRAGMA mmap_size = 1073741824;");
    SetSynchronous(false);
    SetCountChangesOff();
    return true;
}

void kivSQLite_C::DropKept()
{
    if (!m_kept)
        return;
    for (sqlite3_stmt* st : m_kept->bySlot)
        if (st)
            sqlite3_finalize(st);
    m_kept->bySlot.clear();
}

bool kivSQLite_C::Close()
{
    if (m_connState != eOpen)
    {
        m_path = nullptr;
        m_connState = eClosed;
        return true;
    }
    ReleaseCurrent();
    m_stmtState = eStmtNone;
    m_tag = 0;
    DropKept();
    if (sqlite3_close(m_db) == SQLITE_BUSY)
        return false;
    m_db = nullptr;
    m_path = nullptr;
    m_connState = eClosed;
    return true;
}

void kivSQLite_C::ReleaseCurrent()
{
    if (!m_stmt)
        return;
    if (m_curKept)
    {
        sqlite3_reset(m_stmt);
        // Up to 64 parameters, the next step clears what its use leaves unbound.
        if (sqlite3_bind_parameter_count(m_stmt) > 64)
            sqlite3_clear_bindings(m_stmt);
    }
    else
    {
        sqlite3_finalize(m_stmt);
    }
    m_stmt = nullptr;
    m_curKept = false;
}

bool kivSQLite_C::PrepareImpl(const wchar_t* sql, sqlite3_stmt** keep)
{
    if (m_connState != eOpen || !sql)
        return false;
    if (m_stmtState == eStmtPrepared)
        return false;
    // A stepped statement, or one left behind by a failed step, is released
    // here so that no handle is ever lost.
    ReleaseCurrent();
    m_bound = 0;
    if (keep && *keep)
    {
        m_stmt = *keep;
        m_curKept = true;
        m_stmtState = eStmtPrepared;
        return true;
    }
    sqlite3_stmt* st = nullptr;
    int bytes = (int)(wcslen(sql) * sizeof(wchar_t));
    // The re-preparing form: kept statements outlive schema upgrades.
    if (sqlite3_prepare16_v2(m_db, sql, bytes, &st, nullptr) != SQLITE_OK || !st)
    {
        if (st)
            sqlite3_finalize(st);
        m_stmtState = eStmtNone;
        return false;
    }
    m_stmt = st;
    m_curKept = keep != nullptr;
    if (keep)
        *keep = st;
    m_stmtState = eStmtPrepared;
    return true;
}

bool kivSQLite_C::Prepare(const wchar_t* sql)
{
    return PrepareImpl(sql, nullptr);
}

bool kivSQLite_C::PrepareKept(uint32_t slot, const wchar_t* sql)
{
    if (m_connState != eOpen)
        return false;
    if (!m_kept)
        m_kept = new Kept_S;
    if (slot >= m_kept->bySlot.size())
        m_kept->bySlot.resize(slot + 1, nullptr);
    return PrepareImpl(sql, &m_kept->bySlot[slot]);
}

bool kivSQLite_C::Step(uint8_t& hasRow)
{
    if (m_connState != eOpen || !m_stmt)
        return false;
    hasRow = 0;
    if (m_curKept && m_stmtState == eStmtPrepared)
    {
        int n = sqlite3_bind_parameter_count(m_stmt);
        for (int p = 1; p <= n && p <= 64; ++p)
            if (!(m_bound >> (p - 1) & 1))
                sqlite3_bind_null(m_stmt, p);
    }
    int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
    {
        hasRow = 1;
    }
    else if (rc != SQLITE_DONE)
    {
        m_lastError = rc;
        m_stmtState = eStmtNone;
        return false;
    }
    m_stmtState = eStmtStepped;
    return true;
}

bool kivSQLite_C::Finalize()
{
    if (m_connState != eOpen)
        return false;
    if (!m_stmt)
        return false;
    ReleaseCurrent();
    m_stmtState = eStmtFinalized;
    return true;
}

bool kivSQLite_C::Exec(uint32_t tag, const wchar_t* sql)
{
    if (m_stmtState == eStmtStepped)
        Finalize();
    if (tag == 0 || m_connState != eOpen)
        return false;
    uint8_t row = 0;
    if (Prepare(sql) && Step(row))
    {
        m_tag = tag;
        return true;
    }
    m_stmtState = eStmtNone;
    return false;
}

void kivSQLite_C::RunPragma(const wchar_t* sql)
{
    uint8_t row = 0;
    if (Prepare(sql))
        Step(row);
    Finalize();
}

void kivSQLite_C::SetSynchronous(bool full)
{
    RunPragma(full ? L"PRAGMA synchronous = FULL;" : L"PRAGMA synchronous = OFF;");
}

void kivSQLite_C::SetCountChangesOff()
{
    RunPragma(L"PRAGMA count_changes = 0;");
}

bool kivSQLite_C::Transaction(bool begin)
{
    uint8_t row = 0;
    bool ok = Prepare(begin ? L"BEGIN TRANSACTION;" : L"COMMIT TRANSACTION;") && Step(row);
    Finalize();
    return ok;
}

bool kivSQLite_C::LastFailureRefusedOnly() const
{
    if (!m_db || sqlite3_get_autocommit(m_db))
        return false;
    switch (m_lastError & 0xFF)
    {
    case SQLITE_IOERR:
    case SQLITE_FULL:
    case SQLITE_NOMEM:
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_CANTOPEN:
    case SQLITE_READONLY:
    case SQLITE_PROTOCOL:
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_ABORT:
        return false;
    default:
        return true;
    }
}

bool kivSQLite_C::Rollback()
{
    if (m_connState != eOpen)
        return false;
    if (m_stmtState == eStmtPrepared)
        Finalize();
    // Kept statements may still hold read cursors; reset them first.
    if (m_kept)
        for (sqlite3_stmt* st : m_kept->bySlot)
            if (st)
                sqlite3_reset(st);
    uint8_t row = 0;
    bool ok = Prepare(L"ROLLBACK TRANSACTION;") && Step(row);
    Finalize();
    return ok;
}

bool kivSQLite_C::BindInt(int param, int32_t value)
{
    if (m_stmtState != eStmtPrepared || !m_stmt)
        return false;
    if (sqlite3_bind_int(m_stmt, param, value) != SQLITE_OK)
        return false;
    MarkBound(param);
    return true;
}

bool kivSQLite_C::BindText(int param, const wchar_t* text)
{
    if (m_stmtState != eStmtPrepared || !m_stmt || !text)
        return false;
    int bytes = (int)(wcslen(text) * sizeof(wchar_t));
    if (sqlite3_bind_text16(m_stmt, param, text, bytes, SQLITE_STATIC) != SQLITE_OK)
        return false;
    MarkBound(param);
    return true;
}

bool kivSQLite_C::BindDouble(int param, double value)
{
    if (m_stmtState != eStmtPrepared || !m_stmt)
        return false;
    if (sqlite3_bind_double(m_stmt, param, value) != SQLITE_OK)
        return false;
    MarkBound(param);
    return true;
}

bool kivSQLite_C::BindBlob(int param, int bytes, const void* data)
{
    if (m_stmtState != eStmtPrepared || !m_stmt || !data)
        return false;
    if (sqlite3_bind_blob(m_stmt, param, data, bytes, SQLITE_STATIC) != SQLITE_OK)
        return false;
    MarkBound(param);
    return true;
}

void kivSQLite_C::MarkBound(int param)
{
    if (param >= 1 && param <= 64)
        m_bound |= uint64_t(1) << (param - 1);
}

int32_t kivSQLite_C::ColumnInt(int col)
{
    if (m_stmtState != eStmtStepped || !m_stmt)
        return 0;
    return sqlite3_column_int(m_stmt, col - 1);
}

const wchar_t* kivSQLite_C::ColumnText(int col)
{
    if (m_stmtState != eStmtStepped || !m_stmt)
        return nullptr;
    return (const wchar_t*)sqlite3_column_text16(m_stmt, col - 1);
}

double kivSQLite_C::ColumnDouble(int col)
{
    if (m_stmtState != eStmtStepped || !m_stmt)
        return 0;
    return sqlite3_column_double(m_stmt, col - 1);
}

const void* kivSQLite_C::ColumnBlob(int col)
{
    if (m_stmtState != eStmtStepped || !m_stmt)
        return nullptr;
    return sqlite3_column_blob(m_stmt, col - 1);
}
