// The statement wrapper: open/close, the statement-state rule, binders and
// column readers, kept statements and rollback.
#include "SqlTestUtil.h"
#include "kivSQLite.h"

using sqltest::RawDb;
using sqltest::TempDir;

namespace
{

class SQLiteTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_path = m_dir.File(L"w.db");
        uint8_t isNew = 9;
        ASSERT_TRUE(m_sql.Open(m_path.c_str(), isNew));
        EXPECT_EQ(isNew, 1);
        ASSERT_TRUE(Run(L"CREATE TABLE T (fID INT PRIMARY KEY, fZero INT, fName TEXT, fX DOUBLE);"));
    }

    bool Run(const wchar_t* sql)
    {
        uint8_t row = 0;
        bool ok = m_sql.Prepare(sql) && m_sql.Step(row);
        m_sql.Finalize();
        return ok;
    }

    TempDir m_dir;
    std::wstring m_path;
    kivSQLite_C m_sql;
};

TEST_F(SQLiteTest, OpenReportsNewFileAndPragmas)
{
    EXPECT_TRUE(m_sql.IsOpen());
    EXPECT_EQ(m_sql.GetPath(), m_path.c_str());
    EXPECT_TRUE(sqltest::Exists(m_path));
    // Opened through the UTF-16 entry point: the file's text encoding is UTF-16.
    uint8_t row = 0;
    ASSERT_TRUE(m_sql.Prepare(L"PRAGMA encoding;"));
    ASSERT_TRUE(m_sql.Step(row));
    ASSERT_EQ(row, 1);
    EXPECT_STREQ(m_sql.ColumnText(1), L"UTF-16le");
    m_sql.Finalize();
    ASSERT_TRUE(m_sql.Prepare(L"PRAGMA synchronous;"));
    ASSERT_TRUE(m_sql.Step(row));
    EXPECT_EQ(m_sql.ColumnInt(1), 0);
    m_sql.Finalize();

    ASSERT_TRUE(m_sql.Close());
    EXPECT_EQ(m_sql.GetConnState(), kivSQLite_C::eClosed);
    EXPECT_EQ(m_sql.GetPath(), nullptr);
    uint8_t isNew = 9;
    ASSERT_TRUE(m_sql.Open(m_path.c_str(), isNew));
    EXPECT_EQ(isNew, 0);
}

TEST_F(SQLiteTest, PathsBeyondAscii)
{
    kivSQLite_C other;
    std::wstring p = m_dir.File(L"M\u00fcller \u65c5\u7a0b.poi");
    uint8_t isNew = 0;
    ASSERT_TRUE(other.Open(p.c_str(), isNew));
    EXPECT_EQ(isNew, 1);
    uint8_t row = 0;
    ASSERT_TRUE(other.Prepare(L"CREATE TABLE T (fID INT);"));
    ASSERT_TRUE(other.Step(row));
    other.Finalize();
    ASSERT_TRUE(other.Close());
    EXPECT_TRUE(sqltest::Exists(p));
    ASSERT_TRUE(other.Open(p.c_str(), isNew));
    EXPECT_EQ(isNew, 0);
}

TEST_F(SQLiteTest, FailedOpenAndDirectoryPath)
{
    kivSQLite_C other;
    uint8_t isNew = 9;
    // A directory of that name counts as no file, and cannot be opened.
    std::wstring dir = m_dir.Path();
    dir.pop_back();
    EXPECT_FALSE(other.Open(dir.c_str(), isNew));
    EXPECT_EQ(isNew, 1);
    EXPECT_EQ(other.GetConnState(), kivSQLite_C::eOpenFailed);
    EXPECT_FALSE(other.Prepare(L"SELECT 1;"));
    EXPECT_TRUE(other.Close());
    EXPECT_EQ(other.GetConnState(), kivSQLite_C::eClosed);
    // A later open tries again.
    std::wstring p = m_dir.File(L"second.db");
    EXPECT_TRUE(other.Open(p.c_str(), isNew));
    EXPECT_EQ(isNew, 1);
}

TEST_F(SQLiteTest, StatementStateRule)
{
    uint8_t row = 0;
    ASSERT_TRUE(m_sql.Prepare(L"INSERT INTO T VALUES(1, 0, 'a', 1.5);"));
    EXPECT_EQ(m_sql.GetStmtState(), kivSQLite_C::eStmtPrepared);
    // A second Prepare before the first is stepped is refused; the first stays.
    EXPECT_FALSE(m_sql.Prepare(L"INSERT INTO T VALUES(2, 0, 'b', 2.5);"));
    ASSERT_TRUE(m_sql.Step(row));
    EXPECT_EQ(row, 0);
    EXPECT_EQ(m_sql.GetStmtState(), kivSQLite_C::eStmtStepped);
    // Binders only work on a prepared statement.
    EXPECT_FALSE(m_sql.BindInt(1, 5));
    // Prepare after a Step releases the stepped statement by itself.
    ASSERT_TRUE(m_sql.Prepare(L"SELECT * FROM T;"));
    EXPECT_EQ(m_sql.ColumnInt(1), 0); // not stepped yet: nothing is read
    EXPECT_EQ(m_sql.ColumnText(3), nullptr);
    ASSERT_TRUE(m_sql.Step(row));
    ASSERT_EQ(row, 1);
    // Column 1 is the first declared column.
    EXPECT_EQ(m_sql.ColumnInt(1), 1);
    EXPECT_STREQ(m_sql.ColumnText(3), L"a");
    EXPECT_DOUBLE_EQ(m_sql.ColumnDouble(4), 1.5);
    ASSERT_TRUE(m_sql.Step(row));
    EXPECT_EQ(row, 0);
    EXPECT_TRUE(m_sql.Finalize());
    EXPECT_EQ(m_sql.GetStmtState(), kivSQLite_C::eStmtFinalized);
    EXPECT_FALSE(m_sql.Finalize());

    RawDb raw(m_path);
    m_sql.Transaction(true);
    m_sql.Transaction(false);
    EXPECT_EQ(raw.One("SELECT COUNT(*) FROM T"), "1");
}

TEST_F(SQLiteTest, BindersAndNullText)
{
    uint8_t row = 0;
    ASSERT_TRUE(m_sql.Prepare(L"INSERT INTO T VALUES(?, ?, ?, ?);"));
    EXPECT_TRUE(m_sql.BindInt(1, 7));
    EXPECT_TRUE(m_sql.BindInt(2, -1));
    // A null text binds nothing: the column stays NULL.
    EXPECT_FALSE(m_sql.BindText(3, nullptr));
    EXPECT_TRUE(m_sql.BindDouble(4, -0.25));
    EXPECT_FALSE(m_sql.BindBlob(4, 3, nullptr));
    ASSERT_TRUE(m_sql.Step(row));
    m_sql.Finalize();

    const wchar_t text[] = L"O'Neil \u00e9\u4e2d";
    ASSERT_TRUE(m_sql.Prepare(L"INSERT INTO T VALUES(8, 0, ?, 0);"));
    EXPECT_TRUE(m_sql.BindText(1, text));
    ASSERT_TRUE(m_sql.Step(row));
    m_sql.Finalize();

    ASSERT_TRUE(m_sql.Prepare(L"SELECT fID, fZero, fName, fX FROM T ORDER BY fID;"));
    ASSERT_TRUE(m_sql.Step(row));
    EXPECT_EQ(m_sql.ColumnInt(1), 7);
    EXPECT_EQ(m_sql.ColumnInt(2), -1);
    EXPECT_EQ(m_sql.ColumnText(3), nullptr);
    EXPECT_DOUBLE_EQ(m_sql.ColumnDouble(4), -0.25);
    ASSERT_TRUE(m_sql.Step(row));
    EXPECT_STREQ(m_sql.ColumnText(3), text);
    m_sql.Finalize();
}

TEST_F(SQLiteTest, ExecKeepsTagAndStaysStepped)
{
    EXPECT_FALSE(m_sql.Exec(0, L"SELECT 1;"));
    ASSERT_TRUE(m_sql.Exec(42, L"SELECT 5;"));
    EXPECT_EQ(m_sql.GetQueryTag(), 42u);
    EXPECT_EQ(m_sql.GetStmtState(), kivSQLite_C::eStmtStepped);
    EXPECT_EQ(m_sql.ColumnInt(1), 5);
    // The next Exec releases the stepped statement first.
    ASSERT_TRUE(m_sql.Exec(43, L"SELECT 6;"));
    EXPECT_EQ(m_sql.ColumnInt(1), 6);
    EXPECT_FALSE(m_sql.Exec(44, L"SELECT FROM nowhere;"));
    EXPECT_EQ(m_sql.GetStmtState(), kivSQLite_C::eStmtNone);
    EXPECT_EQ(m_sql.GetQueryTag(), 43u);
    // Close with an unfinalized statement finalizes it first.
    ASSERT_TRUE(m_sql.Exec(45, L"SELECT 7;"));
    EXPECT_TRUE(m_sql.Close());
    EXPECT_EQ(m_sql.GetQueryTag(), 0u);
}

TEST_F(SQLiteTest, FailedStepLeavesHandleForFinalize)
{
    uint8_t row = 0;
    ASSERT_TRUE(Run(L"INSERT INTO T VALUES(1, 0, 'a', 0);"));
    ASSERT_TRUE(m_sql.Prepare(L"INSERT INTO T VALUES(1, 0, 'dup', 0);"));
    EXPECT_FALSE(m_sql.Step(row));
    EXPECT_EQ(m_sql.GetStmtState(), kivSQLite_C::eStmtNone);
    EXPECT_TRUE(m_sql.Finalize());
    // A failed step followed straight by a new Prepare loses no handle either:
    // the connection still closes cleanly.
    ASSERT_TRUE(m_sql.Prepare(L"INSERT INTO T VALUES(1, 0, 'dup', 0);"));
    EXPECT_FALSE(m_sql.Step(row));
    ASSERT_TRUE(m_sql.Prepare(L"SELECT COUNT(*) FROM T;"));
    ASSERT_TRUE(m_sql.Step(row));
    EXPECT_EQ(m_sql.ColumnInt(1), 1);
    EXPECT_TRUE(m_sql.Close());
    EXPECT_EQ(m_sql.GetConnState(), kivSQLite_C::eClosed);
}

TEST_F(SQLiteTest, KeptStatementsAreReusedWithFreshBindings)
{
    uint8_t row = 0;
    const wchar_t* ins = L"INSERT INTO T VALUES(?, 0, ?, 0);";
    for (int i = 1; i <= 3; ++i)
    {
        ASSERT_TRUE(m_sql.PrepareKept(3, ins));
        m_sql.BindInt(1, i);
        if (i != 2)
            m_sql.BindText(2, L"n");
        ASSERT_TRUE(m_sql.Step(row));
        EXPECT_TRUE(m_sql.Finalize());
    }
    RawDb raw(m_path);
    m_sql.Transaction(true);
    m_sql.Transaction(false);
    // Bindings of one use never leak into the next.
    EXPECT_EQ(raw.Rows("SELECT fID, fName FROM T ORDER BY fID"), (std::vector<std::string>{"1|n", "2|NULL", "3|n"}));
    raw.Close();
    EXPECT_TRUE(m_sql.Close());
}

// Kept statements outlive schema changes on the same connection (the
// upgrader appends columns), so they must be compiled to re-prepare
// themselves; the legacy prepare would fail their next step.
TEST_F(SQLiteTest, KeptStatementSurvivesASchemaChange)
{
    ASSERT_TRUE(Run(L"INSERT INTO T VALUES(1, 0, 'a', 0);"));
    const wchar_t* sel = L"SELECT * FROM T;";
    uint8_t row = 0;
    ASSERT_TRUE(m_sql.PrepareKept(5, sel));
    ASSERT_TRUE(m_sql.Step(row));
    ASSERT_TRUE(m_sql.Finalize());
    ASSERT_TRUE(Run(L"ALTER TABLE T ADD fY INT DEFAULT 7;"));
    ASSERT_TRUE(m_sql.PrepareKept(5, sel));
    ASSERT_TRUE(m_sql.Step(row));
    ASSERT_EQ(row, 1);
    EXPECT_EQ(m_sql.ColumnInt(5), 7);
    m_sql.Finalize();
}

TEST_F(SQLiteTest, RollbackUndoesTheTransaction)
{
    m_sql.Transaction(true);
    ASSERT_TRUE(Run(L"INSERT INTO T VALUES(1, 0, 'a', 0);"));
    ASSERT_TRUE(m_sql.PrepareKept(0, L"SELECT fID FROM T;"));
    uint8_t row = 0;
    ASSERT_TRUE(m_sql.Step(row));
    EXPECT_TRUE(m_sql.Rollback());
    ASSERT_TRUE(m_sql.Prepare(L"SELECT COUNT(*) FROM T;"));
    ASSERT_TRUE(m_sql.Step(row));
    EXPECT_EQ(m_sql.ColumnInt(1), 0);
    m_sql.Finalize();
    EXPECT_FALSE(m_sql.Rollback()); // no transaction open
}

} // namespace
