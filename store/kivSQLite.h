// The store's only door to SQLite: one connection to one store file and one
// current statement, all through the UTF-16 entry points. Failure is a false
// return; the wrapper writes no messages (its callers decide what to log).
#pragma once

#include <cstdint>

struct sqlite3;
struct sqlite3_stmt;

class kivSQLite_C
{
public:
    // Connection state.
    enum
    {
        eClosed = 0,
        eOpen = 1,
        eOpenFailed = 2
    };
    // Statement state.
    enum
    {
        eStmtNone = 0,
        eStmtPrepared = 1,
        eStmtStepped = 2,
        eStmtFinalized = 3
    };

    kivSQLite_C();
    ~kivSQLite_C();

    kivSQLite_C(const kivSQLite_C&) = delete;
    kivSQLite_C& operator=(const kivSQLite_C&) = delete;

    // Opens (creating when missing) the file; isNew is 1 when no file of that
    // name existed. The path is borrowed and must outlive the connection.
    bool Open(const wchar_t* path, uint8_t& isNew);
    // Finalizes the current statement and closes; false (still open) while
    // SQLite reports the database busy.
    bool Close();

    // Compiles the text into the current statement. Refused while a prepared
    // statement has not been stepped yet.
    bool Prepare(const wchar_t* sql);
    // As Prepare, but the compiled statement is kept on the connection under
    // the caller's slot number and handed out again (reset, bindings
    // cleared) by the next call for that slot; its Finalize resets instead of
    // releasing. For the statements run once per record. A slot keeps the
    // text it was first prepared with until Close.
    bool PrepareKept(uint32_t slot, const wchar_t* sql);
    bool Step(uint8_t& hasRow);
    bool Finalize();
    // Prepare + Step under a non-zero caller tag; leaves the statement stepped.
    bool Exec(uint32_t tag, const wchar_t* sql);

    void SetSynchronous(bool full);
    void SetCountChangesOff();
    // BEGIN TRANSACTION when begin, else COMMIT TRANSACTION; true when
    // SQLite accepted it.
    bool Transaction(bool begin);
    // ROLLBACK TRANSACTION; true when SQLite accepted it.
    bool Rollback();

    // Parameters and columns count from 1.
    bool BindInt(int param, int32_t value);
    bool BindText(int param, const wchar_t* text);
    bool BindDouble(int param, double value);
    bool BindBlob(int param, int bytes, const void* data);

    int32_t ColumnInt(int col);
    const wchar_t* ColumnText(int col);
    double ColumnDouble(int col);
    const void* ColumnBlob(int col);

    // The last failed step only refused its own statement (a constraint, a
    // missing table), leaving the open transaction and everything written in
    // it intact; false after failures of the file, memory or locks.
    bool LastFailureRefusedOnly() const;

    bool IsOpen() const { return m_connState == eOpen; }
    const wchar_t* GetPath() const { return m_path; }

    uint8_t GetConnState() const { return m_connState; }
    uint8_t GetStmtState() const { return m_stmtState; }
    uint32_t GetQueryTag() const { return m_tag; }

private:
    bool PrepareImpl(const wchar_t* sql, sqlite3_stmt** keep);
    void RunPragma(const wchar_t* sql);
    // Releases the current statement handle, or resets it when it is kept.
    void ReleaseCurrent();
    void DropKept();
    void MarkBound(int param);

    struct Kept_S;

    uint8_t m_connState;
    uint8_t m_stmtState;
    const wchar_t* m_path;
    sqlite3* m_db;
    sqlite3_stmt* m_stmt;
    uint32_t m_tag;
    int m_lastError;
    // The current statement belongs to the kept list.
    bool m_curKept;
    // Parameters 1..64 bound since the current statement was handed out: a
    // kept statement's others are set to NULL at its step, which clears the
    // last use's bindings without releasing every one of them.
    uint64_t m_bound;
    Kept_S* m_kept;
};
