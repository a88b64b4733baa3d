/*
 * Checks time conversion, comparison, fatal exits and the system object. The time tests set a
 * count of 100 ns units since 1601 and read it back as Unix time or calendar fields, once against
 * the system's own calendar. Calls that end the process run inside death tests, where a child
 * process ends and the parent judges its exit code and error output. The system object is also
 * created only in such children, because a process may have just one in its lifetime.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include "icSys/sys.h"
#include "utString.h"

#include <windows.h>
#include <io.h>
#include <stdio.h>
#include <string>
#include <vector>

TEST(utTime, UnixEpochCount)
{
    utTime_C t;
    t.SetUnixTime(0, 0);
    // The two halves form one 64-bit count: 27111902 * 2^32 + 3577643008 = 116444736000000000.
    EXPECT_EQ(t.fHigh, 27111902u);
    EXPECT_EQ(t.fLow, 3577643008u);
    EXPECT_EQ(t.GetCount(), 116444736000000000ULL);
}

TEST(utTime, UnixSecondsAndMillisecondsBothWays)
{
    struct Case
    {
        int64_t count;
        int64_t seconds;
        uint32_t ms;
    };
    const int64_t epoch = 116444736000000000LL;
    // Seconds round down, not towards zero, so the milliseconds are never negative. The count
    // 9990000 units before the epoch is second -1 plus 10000 units, which is 1 ms; one unit before
    // it is second -1 plus 999 ms.
    const Case cases[] = {
        {epoch, 0, 0},         {epoch + 15000000, 1, 500}, {epoch - 9990000, -1, 1}, // 0.999 s before 1970
        {epoch - 1, -1, 999},                                                        // 100 ns before 1970
        {epoch + 9999, 0, 0},                                                        // below one millisecond: floored
        {epoch + 19999, 0, 1}, {epoch - 10000000, -1, 0},  {0, -11644473600LL, 0},   // 1601-01-01
    };
    for (const Case& c : cases)
    {
        utTime_C t;
        t.SetCount(uint64_t(c.count));
        // Start values that no row expects, so an output left unwritten would show.
        int64_t seconds = 12345;
        uint32_t ms = 12345;
        EXPECT_TRUE(t.GetUnixTime(seconds, &ms));
        EXPECT_EQ(seconds, c.seconds) << c.count;
        EXPECT_EQ(ms, c.ms) << c.count;
        // The milliseconds are optional and may be left out.
        EXPECT_TRUE(t.GetUnixTime(seconds));
    }
    utTime_C t;
    // One second back and one millisecond forward is 999 ms before the epoch, the same count as in
    // the third row above.
    t.SetUnixTime(-1, 1);
    EXPECT_EQ(int64_t(t.GetCount()), epoch - 10000000 + 10000);
}

TEST(utTime, UtcAndLocalFields)
{
    struct Case
    {
        int64_t seconds;
        uint32_t ms;
        int offset;
        int y, mo, d, h, mi, s;
    };
    // The offset is in seconds and is added before the split: 86399 + 1 is midnight of the next
    // day. Only the sum has to lie in the range, so -1 with an offset of 1 is accepted. An offset
    // of -3600 moves midnight on the leap day back to 23:00 on the 28th.
    const Case cases[] = {
        {86399, 0, 1, 1970, 1, 2, 0, 0, 0},
        {0, 250, 0, 1970, 1, 1, 0, 0, 0},
        {-1, 0, 1, 1970, 1, 1, 0, 0, 0},
        {951782400, 0, 0, 2000, 2, 29, 0, 0, 0},
        {951782400, 0, -3600, 2000, 2, 28, 23, 0, 0},
        {4102444800LL, 0, 0, 2100, 1, 1, 0, 0, 0},
        {32535215999LL, 999, 0, 3000, 12, 31, 23, 59, 59},
    };
    for (const Case& c : cases)
    {
        utTime_C t;
        t.SetUnixTime(c.seconds, c.ms);
        int y, mo, d, h, mi, s, ms = -1;
        ASSERT_TRUE(t.GetUtcFields(y, mo, d, h, mi, s, c.offset, &ms)) << c.seconds;
        EXPECT_EQ(std::vector<int>({y, mo, d, h, mi, s, ms}),
                  std::vector<int>({c.y, c.mo, c.d, c.h, c.mi, c.s, int(c.ms)}))
            << c.seconds;
        if (c.offset == 0) // tests run with TZ=UTC
        {
            ASSERT_TRUE(t.GetLocalFields(y, mo, d, h, mi, s));
            EXPECT_EQ(std::vector<int>({y, mo, d, h, mi, s}), std::vector<int>({c.y, c.mo, c.d, c.h, c.mi, c.s}))
                << c.seconds;
        }
    }
    // Outside the platform's range (before 1970, and by 3002 at the latest)
    // the splits are refused.
    const struct
    {
        int64_t seconds;
        // The offset can also push a valid time out of range: 0 - 1 falls before the epoch, and
        // 32535215999 + 31622401 gives the 32566838400 of the row above it. The last row uses the
        // largest number of seconds whose count of 100 ns units still fits a signed 64-bit
        // integer.
        int offset;
    } refused[] = {{-1, 0},
                   {0, -1},
                   {-11644473600LL, 0},
                   {32566838400LL, 0},
                   {32535215999LL, 31622401},
                   {INT64_MAX / 10000000, 0}};
    for (const auto& r : refused)
    {
        utTime_C t;
        t.SetUnixTime(r.seconds, 0);
        int y, mo, d, h, mi, s;
        EXPECT_FALSE(t.GetUtcFields(y, mo, d, h, mi, s, r.offset)) << r.seconds << " " << r.offset;
        if (r.offset == 0)
        {
            EXPECT_FALSE(t.GetLocalFields(y, mo, d, h, mi, s)) << r.seconds;
        }
    }
}

// Inside that range the fields are the system's calendar of the same count.
TEST(utTime, UtcFieldsMatchTheSystemCalendarWithinTheRange)
{
    // The last unit of the year 3000: its final whole second plus 9999999 units.
    const uint64_t first = 116444736000000000ULL, last = first + 32535215999ULL * 10000000ULL + 9999999ULL;
    std::vector<uint64_t> counts = {first, first + 9999999, last};
    // A fixed seed gives the same 2000 counts in every run, so a failure can be repeated.
    uint64_t x = 88172645463325252ULL;
    for (int i = 0; i < 2000; ++i)
    {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        // The + 1 lets the remainder reach the last count too.
        counts.push_back(first + x % (last - first + 1));
    }
    for (uint64_t count : counts)
    {
        // FILETIME takes the low half first; the cast to DWORD drops the upper 32 bits.
        FILETIME ft = {DWORD(count), DWORD(count >> 32)};
        SYSTEMTIME st;
        ASSERT_TRUE(FileTimeToSystemTime(&ft, &st)) << count;
        utTime_C t;
        t.SetCount(count);
        int y, mo, d, h, mi, s, ms;
        ASSERT_TRUE(t.GetUtcFields(y, mo, d, h, mi, s, 0, &ms)) << count;
        EXPECT_EQ(std::vector<int>({y, mo, d, h, mi, s, ms}),
                  std::vector<int>({st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond, st.wMilliseconds}))
            << count;
    }
    // The range ends somewhere between these two checks and the loop above: one count lies well
    // past the year 3000, the other a single unit before 1970.
    utTime_C beyond;
    beyond.SetCount(last + 31622401ULL * 10000000ULL); // 3002
    int y, mo, d, h, mi, s;
    EXPECT_FALSE(beyond.GetUtcFields(y, mo, d, h, mi, s, 0));
    beyond.SetCount(first - 1);
    EXPECT_FALSE(beyond.GetUtcFields(y, mo, d, h, mi, s, 0));
}

TEST(utTime, SetNowIsWholeSeconds)
{
    utTime_C t;
    t.SetNow();
    int64_t seconds;
    uint32_t ms = 99;
    t.GetUnixTime(seconds, &ms);
    EXPECT_EQ(ms, 0u);
    // A loose lower bound, enough to show that a real clock was read.
    EXPECT_GT(seconds, 1500000000);
}

TEST(utTime, Compare)
{
    // Arguments go high, low, high, low. The high halves decide first, so the largest low half
    // cannot outweigh a high half greater by one.
    EXPECT_EQ(utCompareTime(1, 0, 0, 4294967295u), 1);
    EXPECT_EQ(utCompareTime(5, 7, 5, 7), 0);
    EXPECT_EQ(utCompareTime(5, 6, 5, 7), -1);
    EXPECT_EQ(utCompareTime(0, 4294967295u, 1, 0), -1);
}

// The assertion line goes to standard output; the death statements send
// that to standard error, where the test reads it.
#define TO_STDERR() (fflush(stdout), _dup2(_fileno(stderr), _fileno(stdout)))

TEST(utAssertDeathTest, AssertionFailedEndsTheProcess)
{
    // The unescaped dots in the pattern match any character, here the path separators; the escaped
    // one is a real full stop. Exit code 3 is what abort gives on Windows.
    EXPECT_EXIT(
        {
            TO_STDERR();
            utAssertFail("Base\\icXML\\xml\\icXML", 63);
        },
        testing::ExitedWithCode(3), "Assertion failed in file Base.icXML.xml.icXML, line 63\\.");
    // Without a file name the message leaves out the place altogether.
    EXPECT_EXIT(
        {
            TO_STDERR();
            utAssertFail(nullptr, 0);
        },
        testing::ExitedWithCode(3), "Assertion failed\\.");
}

TEST(utAssertDeathTest, FatalMessagesOfAnyLength)
{
    // Long enough to show a cut if the message went through a small fixed buffer. HasSubstr
    // compares plain text, so the message needs no escaping as a pattern, and the line end added
    // by utFatal is checked too.
    std::string longText(5000, 'L');
    EXPECT_EXIT(
        {
            TO_STDERR();
            utFatal("<%s> %d", longText.c_str(), 42);
        },
        testing::ExitedWithCode(3), testing::HasSubstr("<" + longText + "> 42\n"));
}

TEST(icSysDeathTest, OnlyOneSystemObjectPerRun)
{
    // Deleting the first object does not make room for another. The expected text contains the
    // assertion's line number, so it must change whenever that line moves in its source.
    EXPECT_EXIT(
        {
            TO_STDERR();
            delete new icSys_C;
            icSys_C second;
        },
        testing::ExitedWithCode(3), "Assertion failed in file Base.icUtil.icSys.sys, line 41\\.");
}

// Checks the system object in a child process of its own, so that this run
// keeps its one object; reports on standard error and ends the child.
static void CheckModuleAndStop()
{
    icSys_C sys;
    wchar_t path[MAX_PATH];
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring full = path, folder = utGetModuleFolder();
    // The pointers are tested first, because the comparisons behind them would read through null.
    // Folder plus name must give the full path, so neither part may lose or repeat the backslash.
    // The program name is fixed here, so renaming the test program breaks this check.
    bool ok = sys.GetModuleFolder() && sys.GetModuleName() && folder == sys.GetModuleFolder() &&
              folder + sys.GetModuleName() == full && folder.back() == L'\\' &&
              std::wstring(sys.GetModuleName()) == L"icUtil_tests.exe" &&
              std::wstring(sys.GetDate()) == L"2006/07/30" && std::wstring(sys.GetNotice()).back() == L'\n';
    // The child exits with 3 either way; only this message tells the parent whether the checks
    // held.
    fprintf(stderr, ok ? "module ok" : "module wrong");
    fflush(stderr);
    utAbort();
}

TEST(icSysDeathTest, KnowsTheModule)
{
    EXPECT_EXIT(CheckModuleAndStop(), testing::ExitedWithCode(3), "module ok");
}

TEST(utSys, ClockRuns)
{
    EXPECT_GE(utClock(), 0);
}
