/*
 * Checks the trace log mostly from outside: a test starts this same program as a child, waits for
 * its exit code and compares the bytes of the file it left. RunTraceChild is the child's side, and
 * its modes write a set of texts or hold the file open until told to go on. A child is needed
 * because the end line is written only when the process's static objects are destroyed. Clock and
 * time stamps are steered through environment variables, while the last tests build CTraceLog
 * objects directly.
 */
#include "TraceLog.h"
#include "ChildProcess.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

// The trace hook of the data model takes a CString by value.
static_assert(std::is_same<decltype(&WriteTraceText), void (*)(CString)>::value, "WriteTraceText fits the trace hook");

namespace
{

const wchar_t kStart[] = L">> Start debug dumping\n";
// The minute the children of the same-minute tests take as their clock's.
const wchar_t kMinute[] = L"202403051607";
// "ZV", the twelve digits of kMinute and ".log"; the two constants must be changed together.
const wchar_t kMinuteFile[] = L"ZV202403051607.log";
const wchar_t kEnd[] = L">> End of debug dumping\n";

// Any name other than "B" gives the long set. "B" is the shorter one, so a run of B after A also
// shows that nothing of A's longer file remains.
std::vector<std::wstring> Texts(const std::string& set)
{
    if (set == "B")
        return {L">>After ProcessRegressCmdArgs\n"};
    return {
        L">>After ProcessRegressCmdArgs\n",
        L"###OpenProject\r\n", // hook texts end with CR LF
        L"caf\u00e9 \u4e2d\u6587 \U0001F600\n",
        L"no line end",
        L"",
        L"\r\n",
        L"tab\there\rbare CR\n",
        L">>app exit\n",
    };
}

// A singleton first used after the trace log, like the data manager: it is
// destroyed first, so its last text comes before the end line.
struct LateSingleton
{
    ~LateSingleton() { WriteTraceText(L"###SaveProj\r\n"); }
};

LateSingleton& Late()
{
    // Built at the first call. Static objects are destroyed in reverse order of construction, so
    // the trace log must have been used before this call for it to outlive this object.
    static LateSingleton late;
    return late;
}

std::wstring Widen(const char* s)
{
    return std::wstring(s, s + strlen(s));
}

// The minute the parent gave in ZV_TRACE_MINUTE (yyyymmddhhmm).
void GivenMinute(SYSTEMTIME* now)
{
    // Room for the twelve digits and the terminator.
    char text[16] = {};
    GetEnvironmentVariableA("ZV_TRACE_MINUTE", text, sizeof text);
    unsigned y = 0, mo = 0, d = 0, h = 0, mi = 0;
    // The widths cut the digits without separators: 202403051607 becomes 2024, 3, 5, 16 and 7.
    sscanf(text, "%4u%2u%2u%2u%2u", &y, &mo, &d, &h, &mi);
    *now = SYSTEMTIME{WORD(y), WORD(mo), 0, WORD(d), WORD(h), WORD(mi), 0, 0};
}

} // namespace

// Child process of the tests below. Exit code 0 when the trace log was open,
// 3 when this run had none.
int RunTraceChild(int argc, char** argv)
{
    // Exit code 2 stands for wrong arguments or, in the hold mode, events that could not be
    // opened, so it is not mistaken for a run without a log.
    if (argc < 1)
        return 2;
    // With no buffer the call returns the size needed, which is above zero when the variable has a
    // value. The clock is set before the first GetTraceLog, because the file is named by it.
    if (GetEnvironmentVariableA("ZV_TRACE_MINUTE", nullptr, 0) > 0)
        SetTraceLogClock(GivenMinute);
    const std::string mode = argv[0];
    if (mode == "write" && argc >= 2)
    {
        CTraceLog& log = GetTraceLog();
        bool viaHook = false;
        for (const std::wstring& text : Texts(argv[1]))
        {
            // Half the texts go through the hook's writer.
            if (viaHook)
                WriteTraceText(CString(text.c_str()));
            else
                GetTraceLog().WriteTraceLine(CString(text.c_str()));
            viaHook = !viaHook;
        }
        // Comes after the log's first use on purpose; its closing text is then written after main
        // returns, while the log still exists.
        Late();
        return log.IsOpen() ? 0 : 3;
    }
    if (mode == "hold" && argc >= 3)
    {
        CTraceLog& log = GetTraceLog();
        log.WriteTraceLine(L"held\n");
        // Both events are opened by name only, so the parent must have created them before it
        // starts this child.
        HANDLE ready = OpenEventW(EVENT_MODIFY_STATE, FALSE, Widen(argv[1]).c_str());
        HANDLE release = OpenEventW(SYNCHRONIZE, FALSE, Widen(argv[2]).c_str());
        if (!ready || !release)
            return 2;
        // Set after the log was opened and written to, so the parent knows the file is in use once
        // it sees this event.
        SetEvent(ready);
        // The limit of one minute ends the child even when the parent never sets the event.
        WaitForSingleObject(release, 60000);
        return log.IsOpen() ? 0 : 3;
    }
    return 2;
}

namespace
{

class TraceLogTest : public testing::Test
{
protected:
    void SetUp() override
    {
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
        // The process id and the test's name keep runs and tests apart. The backslash at the end
        // lets callers append a file or folder name directly.
        m_dir = std::wstring(temp) + L"zvshell-trace-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                Widen(info->name()) + L"\\";
        // An earlier process with the same id may have left a folder behind, and its files would
        // upset the counts.
        RemoveTree(m_dir);
        CreateDirectoryW(m_dir.c_str(), nullptr);
    }

    void TearDown() override { RemoveTree(m_dir); }

    // Starts this test program as a trace child with TMP and TEMP set to
    // the given folder; with a minute (yyyymmddhhmm), its trace file is
    // named by that minute instead of the clock's.
    static HANDLE StartChild(const std::wstring& temp, const std::wstring& args, const std::wstring& minute = L"",
                             bool stamped = false)
    {
        std::vector<std::wstring> extra;
        if (!minute.empty())
            extra.push_back(L"ZV_TRACE_MINUTE=" + minute);
        if (stamped)
            extra.push_back(L"ZV_TRACE_TIMES=1");
        HANDLE process = StartSelf(L"--trace-child " + args, temp, extra, {L"ZV_TRACE_MINUTE=", L"ZV_TRACE_TIMES="});
        // Read at once, before another call can change the thread's last error.
        const DWORD error = GetLastError();
        if (!process && error == ERROR_TIMEOUT)
            ADD_FAILURE() << "the child's start had not come back after two minutes";
        else if (!process)
            ADD_FAILURE() << "the child did not start, error " << error;
        return process;
    }

    static DWORD Finish(HANDLE process) { return FinishChild(process); }

    static DWORD RunChild(const std::wstring& temp, const std::wstring& args, const std::wstring& minute = L"")
    {
        return Finish(StartChild(temp, args, minute));
    }

    // The trace files in a folder.
    static std::vector<std::wstring> LogFiles(const std::wstring& dir)
    {
        // A folder that does not exist gives the same empty list as one without files. Subfolders
        // are left out.
        std::vector<std::wstring> names;
        WIN32_FIND_DATAW fd;
        HANDLE h = FindFirstFileW((dir + L"*").c_str(), &fd);
        if (h == INVALID_HANDLE_VALUE)
            return names;
        do
        {
            if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                names.push_back(fd.cFileName);
        } while (FindNextFileW(h, &fd));
        FindClose(h);
        return names;
    }

    static std::string ReadBytes(const std::wstring& path)
    {
        // A file that cannot be opened reads as empty, which fails the comparisons, as even an
        // empty log would have its byte-order mark.
        std::string bytes;
        HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                               0, nullptr);
        if (h == INVALID_HANDLE_VALUE)
            return bytes;
        char buf[65536];
        DWORD got;
        while (ReadFile(h, buf, sizeof buf, &got, nullptr) && got)
            bytes.append(buf, got);
        CloseHandle(h);
        return bytes;
    }

    // Byte-order mark and the UTF-16LE units of the texts, nothing else.
    static std::string Expected(const std::vector<std::wstring>& texts)
    {
        std::string bytes = "\xFF\xFE";
        for (const std::wstring& t : texts)
        {
            for (wchar_t ch : t)
            {
                // Low byte first: U+4E2D becomes 2D 4E. Line ends are taken as they stand, so a
                // log that turned LF into CR LF would not match.
                bytes += (char)(ch & 0xFF);
                bytes += (char)(ch >> 8);
            }
        }
        return bytes;
    }

    // The whole file of a "write" child in order: start line, the set, the text of the late
    // singleton's destructor, then the end line from the log's own.
    static std::vector<std::wstring> RunOf(const std::string& set)
    {
        std::vector<std::wstring> texts = {kStart};
        for (const std::wstring& t : Texts(set))
            texts.push_back(t);
        texts.push_back(L"###SaveProj\r\n");
        texts.push_back(kEnd);
        return texts;
    }

    static ULONGLONG Minutes(const SYSTEMTIME& st)
    {
        FILETIME ft;
        SystemTimeToFileTime(&st, &ft);
        // A FILETIME counts steps of 100 nanoseconds, and 600,000,000 of them make a minute. The
        // division drops the seconds, so times within one minute compare equal.
        return (((ULONGLONG)ft.dwHighDateTime << 32) | ft.dwLowDateTime) / 600000000ULL;
    }

    std::wstring m_dir;
};

TEST_F(TraceLogTest, TempFolderIsThePlatforms)
{
    wchar_t temp[4096];
    DWORD n = GetTempPathW(4096, temp);
    EXPECT_STREQ(CString(temp, (int)n), GetTempFolder());
}

TEST_F(TraceLogTest, AFreshRunWritesEveryTextUnchanged)
{
    // The clock may pass into the next minute during the run. A child started at 16:07:59 and done
    // at 16:08:01 may name its file by either minute, so the name is checked against both ends.
    SYSTEMTIME before, after;
    GetLocalTime(&before);
    ASSERT_EQ(0u, RunChild(m_dir, L"write A"));
    GetLocalTime(&after);

    // The folder was created, and it holds exactly one file named by the minute.
    const std::wstring folder = m_dir + L"Morvex\\";
    const std::vector<std::wstring> files = LogFiles(folder);
    ASSERT_EQ(1u, files.size());
    const std::wstring& name = files[0];
    // 2 for "ZV", 12 digits and 4 for ".log" make 18; the cuts below rely on these positions.
    ASSERT_EQ(18u, name.size());
    EXPECT_EQ(L"ZV", name.substr(0, 2));
    EXPECT_EQ(L".log", name.substr(14));
    SYSTEMTIME st = {};
    st.wYear = (WORD)std::stoi(name.substr(2, 4));
    st.wMonth = (WORD)std::stoi(name.substr(6, 2));
    st.wDay = (WORD)std::stoi(name.substr(8, 2));
    st.wHour = (WORD)std::stoi(name.substr(10, 2));
    st.wMinute = (WORD)std::stoi(name.substr(12, 2));
    EXPECT_LE(Minutes(before), Minutes(st));
    EXPECT_GE(Minutes(after), Minutes(st));

    // The end line is the very last text, after the late singleton's.
    EXPECT_EQ(Expected(RunOf("A")), ReadBytes(folder + name));
}

// With ZV_TRACE_TIMES, each text comes after the process's age in
// milliseconds and a space; the texts themselves are unchanged.
TEST_F(TraceLogTest, TimedTextsFollowTheProcessAge)
{
    ASSERT_EQ(0u, Finish(StartChild(m_dir, L"write B", L"", true)));
    const std::wstring folder = m_dir + L"Morvex\\";
    const std::vector<std::wstring> files = LogFiles(folder);
    ASSERT_EQ(1u, files.size());
    const std::string bytes = ReadBytes(folder + files[0]);
    ASSERT_GE(bytes.size(), 2u);
    std::wstring text;
    // Starts behind the byte-order mark. The casts to unsigned char keep bytes from 0x80 up from
    // being sign-extended into the other half of the unit.
    for (size_t i = 2; i + 1 < bytes.size(); i += 2)
        text += (wchar_t)((unsigned char)bytes[i] | (unsigned char)bytes[i + 1] << 8);
    size_t at = 0;
    double last = 0;
    for (const std::wstring& t : RunOf("B"))
    {
        SCOPED_TRACE(CStringA(t.c_str()).GetString());
        // The age has no space in it, so the first space from here ends it. The length of the
        // expected text then leads to the next age, which works for texts without a line end too:
        // with the age "12.5" at 0 the space is at 4 and the text starts at 5.
        const size_t space = text.find(L' ', at);
        ASSERT_NE(std::wstring::npos, space);
        const std::wstring age = text.substr(at, space - at);
        ASSERT_FALSE(age.empty());
        ASSERT_EQ(std::wstring::npos, age.find_first_not_of(L"0123456789."));
        const double ms = std::stod(age);
        EXPECT_LE(last, ms);
        EXPECT_GT(60000.0, ms); // a child that has just started
        last = ms;
        ASSERT_EQ(t, text.substr(space + 1, t.size()));
        at = space + 1 + t.size();
    }
    // Nothing may follow the last expected text.
    EXPECT_EQ(text.size(), at);
}

TEST_F(TraceLogTest, ASecondProcessInTheSameMinuteRunsWithoutATraceFile)
{
    const std::wstring tag = std::to_wstring(GetCurrentProcessId());
    const std::wstring readyName = L"Local\\zvshell-ready-" + tag;
    const std::wstring releaseName = L"Local\\zvshell-release-" + tag;
    // Manual-reset and not yet set: an event set before the other side waits stays set, so no
    // signal is lost.
    HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, readyName.c_str());
    HANDLE release = CreateEventW(nullptr, TRUE, FALSE, releaseName.c_str());
    ASSERT_TRUE(ready && release);
    HANDLE holder = StartChild(m_dir, L"hold " + readyName + L" " + releaseName, kMinute);
    ASSERT_NE(nullptr, holder);
    // Not an ASSERT, which would return here and leave the holder waiting for its release.
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(ready, 60000));
    // The file is held: the second run writes nothing and still ends well.
    DWORD second = RunChild(m_dir, L"write A", kMinute);
    // Must come before Finish, or the holder would sit out its own limit of a minute.
    SetEvent(release);
    DWORD first = Finish(holder);
    CloseHandle(ready);
    CloseHandle(release);
    // 3 means the second run had no log. The codes are checked only after both children have ended
    // and the handles are closed.
    EXPECT_EQ(3u, second);
    EXPECT_EQ(0u, first);
    EXPECT_EQ(std::vector<std::wstring>{kMinuteFile}, LogFiles(m_dir + L"Morvex\\"));
    // The holder's file contains its own texts alone, so the second run neither emptied it nor
    // added to it.
    EXPECT_EQ(Expected({kStart, L"held\n", kEnd}), ReadBytes(m_dir + L"Morvex\\" + kMinuteFile));
}

TEST_F(TraceLogTest, ASecondRunInTheSameMinuteStartsTheFileAgain)
{
    ASSERT_EQ(0u, RunChild(m_dir, L"write A", kMinute));
    ASSERT_EQ(0u, RunChild(m_dir, L"write B", kMinute));
    EXPECT_EQ(std::vector<std::wstring>{kMinuteFile}, LogFiles(m_dir + L"Morvex\\"));
    // Only B's texts are there: the file is started anew, not appended to.
    EXPECT_EQ(Expected(RunOf("B")), ReadBytes(m_dir + L"Morvex\\" + kMinuteFile));
}

TEST_F(TraceLogTest, NoFileWhenTheFolderCannotBeMade)
{
    // The parent of the temporary folder is missing: nothing is created.
    const std::wstring temp = m_dir + L"missing\\deeper\\";
    // 3 rather than a crash code: the child goes through all its texts without a log and ends
    // normally.
    EXPECT_EQ(3u, RunChild(temp, L"write A"));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW((m_dir + L"missing").c_str()));
}

TEST_F(TraceLogTest, WriteFailuresAreSwallowed)
{
    // A device that is always full: every write and flush fails.
    CTraceLog* log = new CTraceLog(L"Z:\\dev\\full");
    if (!log->IsOpen())
    {
        delete log;
        GTEST_SKIP() << "no full device";
    }
    for (int i = 0; i < 200; ++i)
        log->WriteTraceLine(CString(L'x', 1000) + L"\n");
    // Failed writes do not change the state: IsOpen still tells that the file was opened.
    EXPECT_TRUE(log->IsOpen());
    delete log; // the failing close is swallowed too

    CTraceLog closed(L"");
    EXPECT_FALSE(closed.IsOpen());
    // Writing to a log that is not open must simply do nothing.
    closed.WriteTraceLine(L"nothing\n");
}

TEST_F(TraceLogTest, TextsFromTwoThreadsArriveWhole)
{
    const std::wstring path = m_dir + L"threads.log";
    const int perThread = 1500;
    // The text depends only on thread and number, so the check below can build it again. The
    // filling grows by 37 characters and wraps at 5000: 4995 for i = 135, then 32 for i = 136.
    // Each thread has its own letter, so mixed texts would show.
    auto text = [](int thread, int i)
    {
        // Lengths vary, some beyond a stream buffer.
        std::wstring t = L"thread " + std::to_wstring(thread) + L" text " + std::to_wstring(i) + L" " +
                         std::wstring((i * 37) % 5000, (wchar_t)(L'a' + thread));
        return t + L"\n";
    };
    {
        // The inner block ends the log's life before the file is read, so that the end line is
        // written and the file closed.
        CTraceLog log(path.c_str());
        ASSERT_TRUE(log.IsOpen());
        std::atomic<int> go(0);
        auto writer = [&](int thread)
        {
            ++go;
            // Each thread waits until both have started, so that their writes really overlap.
            while (go < 2)
            {
            }
            for (int i = 0; i < perThread; ++i)
                log.WriteTraceLine(CString(text(thread, i).c_str()));
        };
        std::thread a(writer, 0), b(writer, 1);
        a.join();
        b.join();
    }

    const std::string bytes = ReadBytes(path);
    ASSERT_GE(bytes.size(), 2u);
    ASSERT_EQ("\xFF\xFE", bytes.substr(0, 2));
    // The size in 16-bit units, without the two bytes of the mark.
    std::wstring all((bytes.size() - 2) / 2, 0);
    memcpy(&all[0], bytes.data() + 2, all.size() * 2);

    std::vector<std::wstring> lines;
    for (size_t pos = 0; pos < all.size();)
    {
        // Each text has exactly one LF, at its end, so cutting there gives back whole texts.
        size_t lf = all.find(L'\n', pos);
        ASSERT_NE(std::wstring::npos, lf);
        lines.push_back(all.substr(pos, lf + 1 - pos));
        pos = lf + 1;
    }
    // 2 * 1500 texts and the start and end lines: 3002.
    ASSERT_EQ((size_t)(2 * perThread + 2), lines.size());
    EXPECT_EQ(kStart, lines.front());
    EXPECT_EQ(kEnd, lines.back());
    int next[2] = {0, 0};
    for (size_t i = 1; i + 1 < lines.size(); ++i)
    {
        const int thread = lines[i].compare(0, 8, L"thread 0") == 0 ? 0 : 1;
        // The threads may alternate in any way, but each one's texts must appear in the order it
        // wrote them. A line that is torn or mixed fails here too, whichever thread it was counted
        // for.
        ASSERT_EQ(text(thread, next[thread]), lines[i]) << i;
        ++next[thread];
    }
    EXPECT_EQ(perThread, next[0]);
    EXPECT_EQ(perThread, next[1]);
}

} // namespace
