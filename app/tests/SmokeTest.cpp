// The toolchain, the static runtime and Wine work together.
#include <gtest/gtest.h>
#include <windows.h>
#include <sqlite3.h>
#include <zlib.h>

TEST(Smoke, RunsUnderWindows)
{
    // The size must be set before the call, because GetVersionExW uses it to tell which structure
    // it got.
    OSVERSIONINFOW v = {sizeof(v)};
    EXPECT_TRUE(GetVersionExW(&v));
    EXPECT_EQ(sizeof(void*), 8u);
    EXPECT_EQ(sizeof(wchar_t), 2u);
}

TEST(Smoke, DependenciesLink)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open16(L":memory:", &db), SQLITE_OK);
    // Nonzero when SQLite was built with its mutex code.
    EXPECT_TRUE(sqlite3_threadsafe());
    sqlite3_close(db);
    EXPECT_STRNE(zlibVersion(), "");
}
