// Scratch folders and direct SQLite access for the store's record tests.
#pragma once

#include <windows.h>

#include <sqlite3.h>

#include <string>
#include <vector>

// A fresh empty folder under the temporary path, removed with its files.
class TempDir
{
public:
    // The process id keeps apart test programs that run at the same time, and the shared counter
    // keeps apart the folders of one process. CreateDirectoryW fails on a name that exists, so a
    // folder left behind under the same id is passed over and the next number tried. The path is
    // stored only after creation succeeded, so the destructor removes only a folder made here.
    TempDir()
    {
        wchar_t base[MAX_PATH];
        GetTempPathW(MAX_PATH, base);
        static unsigned s_counter = 0;
        for (;;)
        {
            std::wstring p = std::wstring(base) + L"zvobj_" + std::to_wstring(GetCurrentProcessId()) + L"_" +
                             std::to_wstring(++s_counter);
            if (CreateDirectoryW(p.c_str(), nullptr))
            {
                m_path = p;
                break;
            }
        }
    }
    ~TempDir() { RemoveTree(m_path); }
    // Two objects with one path would each remove the folder, the first while the other still uses
    // it.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::wstring& Path() const { return m_path; }
    std::wstring File(const wchar_t* name) const { return m_path + L"\\" + name; }

    // Works depth first, because RemoveDirectoryW takes only an empty folder. Failures are
    // ignored: a file that is still held open stays, and its folder with it, so users of the
    // folder must be gone before.
    static void RemoveTree(const std::wstring& dir)
    {
        WIN32_FIND_DATAW fd;
        HANDLE h = FindFirstFileW((dir + L"\\*").c_str(), &fd);
        if (h != INVALID_HANDLE_VALUE)
        {
            do
            {
                std::wstring name = fd.cFileName;
                // Following "." would recurse without end, and ".." would climb out and delete the
                // neighbours of the folder.
                if (name == L"." || name == L"..")
                    continue;
                std::wstring full = dir + L"\\" + name;
                if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                    RemoveTree(full);
                else
                    DeleteFileW(full.c_str());
            } while (FindNextFileW(h, &fd));
            // An open search handle would keep the folder from being removed below.
            FindClose(h);
        }
        RemoveDirectoryW(dir.c_str());
    }

private:
    std::wstring m_path;
};

// Reads a store file behind the store's back.
class RawDb
{
public:
    // This is a second connection, so it sees only what the store has committed.
    explicit RawDb(const std::wstring& path) { sqlite3_open16(path.c_str(), &m_db); }
    ~RawDb() { sqlite3_close(m_db); }
    RawDb(const RawDb&) = delete;
    RawDb& operator=(const RawDb&) = delete;

    // First column of the first row as an integer (0 when none).
    long long Int(const char* sql)
    {
        // The result stays 0 for a failed statement, no row and a NULL value alike, so an expected
        // 0 does not tell these apart. Finalizing a null statement does nothing, which lets the
        // failed prepare share the same exit.
        sqlite3_stmt* st = nullptr;
        long long v = 0;
        if (sqlite3_prepare_v2(m_db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            v = sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
        return v;
    }
    double Double(const char* sql)
    {
        sqlite3_stmt* st = nullptr;
        double v = 0;
        if (sqlite3_prepare_v2(m_db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            v = sqlite3_column_double(st, 0);
        sqlite3_finalize(st);
        return v;
    }
    // Every row of every table, tables in name order and rows in rowid order,
    // each as "table|column|column|...".
    std::vector<std::string> Rows()
    {
        std::vector<std::string> rows, tables;
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(m_db, "SELECT name FROM sqlite_master WHERE type='table' ORDER BY name", -1, &st,
                               nullptr) == SQLITE_OK)
            while (sqlite3_step(st) == SQLITE_ROW)
                tables.push_back((const char*)sqlite3_column_text(st, 0));
        sqlite3_finalize(st);
        for (const std::string& t : tables)
        {
            // A table that cannot be read in rowid order is skipped without a trace in the result.
            // A failed prepare leaves st null, so nothing has to be finalized before going on.
            if (sqlite3_prepare_v2(m_db, ("SELECT * FROM " + t + " ORDER BY rowid").c_str(), -1, &st, nullptr) !=
                SQLITE_OK)
                continue;
            while (sqlite3_step(st) == SQLITE_ROW)
            {
                std::string row = t;
                for (int i = 0; i < sqlite3_column_count(st); ++i)
                {
                    const unsigned char* v = sqlite3_column_text(st, i);
                    // SQLite turns numbers into text here. A row of table t holding 1 and NULL
                    // becomes "t|1|NULL", the same as one holding the text "NULL".
                    row += "|" + std::string(v ? (const char*)v : "NULL");
                }
                rows.push_back(row);
            }
            sqlite3_finalize(st);
        }
        return rows;
    }
    // Column type of the first column of the first row (SQLITE_NULL when none).
    int Type(const char* sql)
    {
        sqlite3_stmt* st = nullptr;
        int t = SQLITE_NULL;
        if (sqlite3_prepare_v2(m_db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            t = sqlite3_column_type(st, 0);
        sqlite3_finalize(st);
        return t;
    }

private:
    sqlite3* m_db = nullptr;
};

// A file that cannot be opened gives an empty vector, just as an empty file does. Sharing only
// reads makes the open fail while another handle has the file open for writing.
inline std::vector<unsigned char> ReadFileBytes(const std::wstring& path)
{
    std::vector<unsigned char> bytes;
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return bytes;
    DWORD size = GetFileSize(h, nullptr), got = 0;
    bytes.resize(size);
    if (size)
        ReadFile(h, bytes.data(), size, &got, nullptr);
    // Cuts the buffer to what was really read, so a failed read leaves no zero bytes behind.
    bytes.resize(got);
    CloseHandle(h);
    return bytes;
}

// CREATE_ALWAYS empties an existing file first, so shorter contents leave no tail of the older
// ones.
inline bool WriteFileBytes(const std::wstring& path, const void* data, size_t n)
{
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    DWORD put = 0;
    // Comparing with the uncut n catches a size that does not fit a DWORD.
    bool ok = WriteFile(h, data, (DWORD)n, &put, nullptr) && put == n;
    CloseHandle(h);
    return ok;
}

// A folder of that name counts as no file.
inline bool FileExists(const std::wstring& path)
{
    DWORD a = GetFileAttributesW(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}
