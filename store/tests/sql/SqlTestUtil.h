// Helpers of the SQL layer tests: a scratch folder per test and plain SQLite
// access to the store files the tests make and inspect.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace sqltest
{

// A fresh empty folder under the temporary path, removed with its files.
class TempDir
{
public:
    TempDir()
    {
        wchar_t base[MAX_PATH];
        GetTempPathW(MAX_PATH, base);
        static unsigned serial = 0;
        // CreateDirectoryW fails when the name is taken, so a folder left behind by an earlier
        // process with the same id is skipped and the next serial is tried. That is what makes the
        // folder fresh.
        for (;;)
        {
            wchar_t name[64];
            swprintf(name, 64, L"kivsql_%lu_%u", GetCurrentProcessId(), ++serial);
            m_path = std::wstring(base) + name;
            if (CreateDirectoryW(m_path.c_str(), nullptr))
                break;
        }
        // The closing backslash lets File, the search pattern and the deletions simply append a
        // name.
        m_path += L"\\";
    }
    // Windows may refuse to delete a file that is still open. Declare a TempDir before the
    // connections to its files, so that reverse destruction order closes them first.
    ~TempDir()
    {
        WIN32_FIND_DATAW fd;
        HANDLE h = FindFirstFileW((m_path + L"*").c_str(), &fd);
        if (h != INVALID_HANDLE_VALUE)
        {
            do
            {
                // The pattern also finds "." and "..", which this test skips. Subfolders are not
                // entered, and RemoveDirectoryW removes only an empty folder, so tests should make
                // plain files here.
                if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                    DeleteFileW((m_path + fd.cFileName).c_str());
            } while (FindNextFileW(h, &fd));
            FindClose(h);
        }
        RemoveDirectoryW(m_path.c_str());
    }
    std::wstring File(const wchar_t* name) const { return m_path + name; }
    const std::wstring& Path() const { return m_path; }

private:
    std::wstring m_path;
};

// A folder counts as existing too.
inline bool Exists(const std::wstring& path)
{
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// A missing file and an empty one both give "".
inline std::string ReadBytes(const std::wstring& path)
{
    std::string out;
    FILE* f = _wfopen(path.c_str(), L"rb");
    if (!f)
        return out;
    char buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0)
        out.append(buf, n);
    fclose(f);
    return out;
}

inline void WriteBytes(const std::wstring& path, const std::string& bytes)
{
    FILE* f = _wfopen(path.c_str(), L"wb");
    // A failed ASSERT leaves only this function; the calling test runs on.
    ASSERT_NE(f, nullptr);
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
}

// The first call measures and the second fills. The length is passed explicitly, so no terminator
// is counted: one U+00E9 gives n = 2.
inline std::string Narrow(const std::wstring& w)
{
    int n = WideCharToMultiByte(CP_UTF8, 0, w.c_str(), (int)w.size(), nullptr, 0, nullptr, nullptr);
    std::string s(n, '\0');
    WideCharToMultiByte(CP_UTF8, 0, w.c_str(), (int)w.size(), &s[0], n, nullptr, nullptr);
    return s;
}

// A plain connection to a store file, for building fixtures and reading back.
class RawDb
{
public:
    explicit RawDb(const std::wstring& path)
    {
        // SQLite creates a missing file here. It usually hands back a handle even when opening
        // fails, and that handle must be closed as well.
        if (sqlite3_open16(path.c_str(), &m_db) != SQLITE_OK)
        {
            sqlite3_close(m_db);
            m_db = nullptr;
        }
    }
    ~RawDb() { Close(); }
    void Close()
    {
        if (m_db)
            sqlite3_close(m_db);
        // Clearing the pointer lets the destructor run after an explicit Close.
        m_db = nullptr;
    }
    bool ok() const { return m_db != nullptr; }
    sqlite3* db() const { return m_db; }

    // Runs one or more statements; the error text on failure, else "".
    std::string Exec(const std::string& sql)
    {
        char* err = nullptr;
        if (sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, &err) == SQLITE_OK)
            return "";
        // The message belongs to SQLite, so it is copied before sqlite3_free releases it.
        std::string e = err ? err : "error";
        sqlite3_free(err);
        return e;
    }

    // Every row of a query, columns joined by '|' (NULL as "NULL").
    std::vector<std::string> Rows(const std::string& sql)
    {
        std::vector<std::string> out;
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(m_db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
        {
            // The error becomes a row, so a failed comparison prints it.
            out.push_back(std::string("PREPARE FAILED: ") + sqlite3_errmsg(m_db));
            return out;
        }
        while (sqlite3_step(st) == SQLITE_ROW)
        {
            std::string row;
            int n = sqlite3_column_count(st);
            for (int i = 0; i < n; ++i)
            {
                if (i)
                    row += "|";
                // NULL must be caught first, because its text pointer is null and cannot be
                // appended.
                if (sqlite3_column_type(st, i) == SQLITE_NULL)
                    row += "NULL";
                else
                    row += (const char*)sqlite3_column_text(st, i);
            }
            out.push_back(row);
        }
        // sqlite3_close refuses to close while a statement is unfinalized.
        sqlite3_finalize(st);
        return out;
    }

    std::string One(const std::string& sql)
    {
        auto r = Rows(sql);
        return r.empty() ? std::string("<none>") : r[0];
    }

    // "name TYPE" per column of a table, in order.
    std::vector<std::string> Columns(const std::string& table)
    {
        std::vector<std::string> out;
        for (auto& r : Rows("SELECT name, type FROM pragma_table_info('" + table + "')"))
        {
            // "fName|VARCHAR(256)" becomes "fName VARCHAR(256)".
            auto bar = r.find('|');
            out.push_back(r.substr(0, bar) + " " + r.substr(bar + 1));
        }
        return out;
    }

private:
    sqlite3* m_db = nullptr;
};

} // namespace sqltest
