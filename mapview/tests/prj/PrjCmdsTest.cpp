// The project commands over a real workspace: the track exports and their
// log lines, the message of a failed export, the KMZ with its progress
// window, the HTML page writer, the handlers and the exit routine. The
// exported files go to the check folder (ZV_EXPORT_CHECK_DIR), where check_prj_exports.py
// reads them back with the reference tools.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "CmdPhotoIcons.h"
#include "CmdSeams.h"
#include "ExifBlock.h"
#include "IconMgr.h"
#include "ModelGlobals.h"
#include "PhotoManager.h"
#include "PrjCmds.h"
#include "ProjectMgr.h"
#include "SportDataMgr.h"
#include "SportTypes.h"
#include "TestFiles.h"
#include "ZvImage.h"
#include "kivExpProjectMgr.h"
#include "kivGeo.h"
#include "kivObj.h"
#include "kivProject.h"

using namespace exptest;

namespace
{

// Drives the project commands both by direct call and by name through the command manager, on
// lines built in a fresh workspace per test. Each command is checked by its result, the manager's
// stored result, the exact log text and the file it leaves. Collaborators with a user interface
// are replaced: a recording progress window, a stub page writer and a counting exit routine, all
// keeping what they get in globals that the tests read. A background thread closes real message
// boxes, without which a failing export would wait for a click. The globals and hooks are
// process-wide, so SetUp and TearDown reset them.
const uint64_t kSec = 10000000ULL;
// Windows file time, counted in steps of 100 ns since 1601, which is why kSec is ten million.
const uint64_t kStart = 133542720000000000ULL; // 2024-03-07 08:00:00 UTC
// 1970-01-01 on the same scale. Subtracting it and dividing by 10000 gives Unix milliseconds:
// kStart becomes 1709798400000.
const uint64_t kUnixEpoch = 116444736000000000ULL;

// Answers OK without opening a window, so messages sent through the model's hook are not among
// those BoxWatcher counts.
int SilentBox(LPCWSTR, UINT)
{
    return IDOK;
}

// Closes the message boxes of this process as they appear and keeps
// "title|text" of each.
class BoxWatcher
{
public:
    BoxWatcher() : m_thread([this] { Run(); }) {}
    // The flag has to be set before the join, or Run would loop forever and the join never return.
    // A thread still joinable at its own destruction would end the process.
    ~BoxWatcher()
    {
        m_stop = true;
        m_thread.join();
    }
    // Hands out a copy made under the lock, because the watcher thread may append at the same
    // moment.
    std::vector<std::string> Seen()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_seen;
    }

private:
    static std::string Narrow(const wchar_t* text)
    {
        std::string out;
        for (; *text; ++text)
            out += *text < 128 ? char(*text) : '?';
        return out;
    }
    // Appends the text of each non-empty static control. Buttons have another class and are passed
    // over, so the OK caption does not get into the record. Returning TRUE keeps the enumeration
    // going.
    static BOOL CALLBACK Child(HWND hwnd, LPARAM param)
    {
        wchar_t cls[64] = {}, text[512] = {};
        GetClassNameW(hwnd, cls, 64);
        GetWindowTextW(hwnd, text, 512);
        if (_wcsicmp(cls, L"Static") == 0 && *text)
        {
            std::string& out = *reinterpret_cast<std::string*>(param);
            out += Narrow(text);
        }
        return TRUE;
    }
    // Collects the visible dialogs of this process. #32770 is the window class of system dialogs,
    // message boxes included, and the process check keeps boxes of other programs from being
    // closed.
    static BOOL CALLBACK Top(HWND hwnd, LPARAM param)
    {
        DWORD pid = 0;
        GetWindowThreadProcessId(hwnd, &pid);
        wchar_t cls[64] = {};
        GetClassNameW(hwnd, cls, 64);
        if (pid == GetCurrentProcessId() && wcscmp(cls, L"#32770") == 0 && IsWindowVisible(hwnd))
            reinterpret_cast<std::vector<HWND>*>(param)->push_back(hwnd);
        return TRUE;
    }
    void Run()
    {
        while (!m_stop)
        {
            std::vector<HWND> boxes;
            EnumWindows(Top, reinterpret_cast<LPARAM>(&boxes));
            for (HWND box : boxes)
            {
                wchar_t title[256] = {};
                GetWindowTextW(box, title, 256);
                std::string seen = Narrow(title) + "|";
                EnumChildWindows(box, Child, reinterpret_cast<LPARAM>(&seen));
                {
                    // Recorded before the box is told to close, so once the command that raised it
                    // has returned, its text is already in the list and a test can count it
                    // without waiting.
                    std::lock_guard<std::mutex> lock(m_lock);
                    m_seen.push_back(seen);
                }
                // Posted, not sent, so this thread does not wait for the box's thread to handle
                // it. The message is the one a click on OK would produce.
                PostMessageW(box, WM_COMMAND, IDOK, 0);
                // Wait until it is gone, so one box is counted once.
                for (int i = 0; i < 200 && IsWindow(box) && IsWindowVisible(box); ++i)
                    Sleep(10);
            }
            // The pause between scans keeps the loop from taking a whole processor, and it bounds
            // how long an idle watcher takes to notice m_stop.
            Sleep(20);
        }
    }

    std::atomic<bool> m_stop{false};
    std::mutex m_lock;
    std::vector<std::string> m_seen;
    // Has to stay the last member: members are built in order of declaration, and the thread
    // starts reading the flag, the lock and the list as soon as it is constructed.
    std::thread m_thread;
};

// Cuts each character to one byte, which suits the plain ASCII names and extensions used here.
// Other text would be garbled, not replaced by a question mark as in BoxWatcher.
std::string Narrow(const std::wstring& text)
{
    return std::string(text.begin(), text.end());
}

// The text as the command log quotes it.
std::wstring Quoted(const std::wstring& text)
{
    std::wstring out = L"\"";
    for (wchar_t c : text)
    {
        if (c == L'\\' || c == L'"')
            out += L'\\';
        out += c;
    }
    return out + L"\"";
}

// Decodes the log as UTF-16, low byte first, after checking its FF FE mark: the bytes 65 00 give
// the letter e. A missing or unmarked file gives a text no expected log equals, so the comparison
// fails with a readable reason.
std::wstring ReadLog(const std::wstring& path)
{
    std::string bytes = ReadBytes(path);
    std::wstring text;
    if (bytes.size() < 2 || uint8_t(bytes[0]) != 0xFF || uint8_t(bytes[1]) != 0xFE)
        return L"<no mark>";
    for (size_t i = 2; i + 1 < bytes.size(); i += 2)
        text += wchar_t(uint8_t(bytes[i]) | (uint8_t(bytes[i + 1]) << 8));
    return text;
}

// Builds the id array with the log's exact spacing. Ids 7 and 9 give " [ 7 , 9 ] " with a space at
// both ends, and an empty list keeps two spaces between the brackets. The outer spaces add to
// those of the surrounding text, hence the double blanks in the expected lines.
std::wstring IdList(const std::vector<kivLine_C*>& lines)
{
    if (lines.empty())
        return L" [  ] ";
    std::wstring out = L" [ ";
    for (size_t i = 0; i < lines.size(); ++i)
        out += (i ? L" , " : L"") + std::to_wstring(lines[i]->GetID());
    return out + L" ] ";
}

const char* ReturnText(const CCmdResult* r)
{
    if (!r || r->m_Value.GetType() != JSONObject)
        return "<none>";
    auto& members = *r->m_Value.GetObject();
    auto it = members.find(L"return");
    if (it == members.end() || members.size() != 1 || !it->second->GetString())
        return "<bad>";
    return wcscmp(it->second->GetString(), L"true") == 0 ? "true" : "false";
}

// The recording progress window.
struct ProgressLog
{
    int opened = 0, closed = 0;
    std::wstring title, cancelText, line1;
    int range = 0;
    bool showCancel = false;
    bool cancel = false;
    std::vector<int> pos;
    std::vector<std::wstring> line2;
};
ProgressLog g_progress;
// A made-up handle that is only compared, not used as a window. Assigning a new ProgressLog to
// g_progress keeps its address, so the handle stays valid across resets.
CPDlgThread* const kWindow = reinterpret_cast<CPDlgThread*>(&g_progress);

// The callbacks are matched by position: open, set position, set second line, ask for cancel,
// close. Calls with another handle are ignored, so a command that lost its window shows up as
// missing entries or a closed count of 0.
const CmdProgressSeam_S kProgressSeam = {
    [](const wchar_t* title, const wchar_t* cancelText, const wchar_t* line1, int range, bool showCancel)
    {
        ++g_progress.opened;
        g_progress.title = title;
        g_progress.cancelText = cancelText;
        g_progress.line1 = line1;
        g_progress.range = range;
        g_progress.showCancel = showCancel;
        return kWindow;
    },
    [](CPDlgThread* w, int pos)
    {
        if (w == kWindow)
            g_progress.pos.push_back(pos);
    },
    [](CPDlgThread* w, const wchar_t* text)
    {
        if (w == kWindow)
            g_progress.line2.push_back(text);
    },
    [](CPDlgThread* w) { return w == kWindow && g_progress.cancel; },
    [](CPDlgThread* w)
    {
        if (w == kWindow)
            ++g_progress.closed;
    },
};

// What the stub page writer received.
struct HtmlCall
{
    std::wstring folder, path, title;
    std::vector<uint32_t> lines;
    std::vector<CPhoto*> photos;
};
std::vector<HtmlCall> g_htmlCalls;
bool g_htmlAnswer = true;

// Copies line ids and photo pointers out of the lists during the call, since the lists belong to
// the caller. The call is recorded whatever the answer is, so refused pages count in g_htmlCalls
// too.
bool StubHtmlWriter(const wchar_t* folder, const wchar_t* path, const wchar_t* title, utList_C<kivLine_C>& lines,
                    utList_C<CPhoto>* photos)
{
    HtmlCall call{folder, path, title, {}, {}};
    utListNode_S* pos = lines.GetHeadPosition();
    while (kivLine_C* line = utList_C<kivLine_C>::GetNext(pos))
        call.lines.push_back(line->GetID());
    // The list is passed by pointer and may be null, which is recorded as no photos.
    if (photos)
    {
        pos = photos->GetHeadPosition();
        while (CPhoto* photo = utList_C<CPhoto>::GetNext(pos))
            call.photos.push_back(photo);
    }
    g_htmlCalls.push_back(call);
    return g_htmlAnswer;
}

int g_exitCalls = 0;
// 42 differs from the command codes 0, 1 and 2, so a test can tell the routine's answer from the
// command's own result.
int ExitRoutine()
{
    ++g_exitCalls;
    return 42;
}

// One built trip line: its points as (lat, lon, alt, unix ms).
struct BuiltLine
{
    kivLine_C* line;
    std::wstring name;
    std::vector<std::vector<double>> points;
};

class PrjCmdsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_pfnModelMessageBox = &SilentBox;
        // Numbers the folders so that each test of the run gets its own log and workspace and
        // finds no files of the test before.
        static int serial = 0;
        dir = TempFolder(L"prjcmd") + std::to_wstring(++serial) + L"\\";
        CreateDirectoryW(dir.c_str(), nullptr);
        log = dir + L"cmdLog.cmd";
        CCmdMgr::GetInstance()->SetLogFiles(log.c_str(), (dir + L"dump.log").c_str(), 0, 0);
        std::wstring ws = dir + L"ws";
        CreateDirectoryW(ws.c_str(), nullptr);
        // The project is fetched only after the workspace is set, and a failure here ends SetUp
        // before anything uses it.
        ASSERT_EQ(CSportDataMgr::GetInstance()->SetWorkspace(ws.c_str()), 0);
        project = CProjectMgr::g_PrjMgr()->GetProject();
        ASSERT_NE(project, nullptr);
        kivExpSetOpenProject(project);
        check = CheckFolder();
        // Without a check folder the exports stay in the test's own folder, so the test runs the
        // same way when nobody reads the files back.
        if (check.empty())
            check = dir;
        g_progress = ProgressLog();
        g_htmlCalls.clear();
        g_htmlAnswer = true;
        prjCmdObj_C::GetInstance()->RegisterCmds();
    }
    void TearDown() override
    {
        SetCmdProgressSeam(nullptr);
        SetTripHtmlExporter(nullptr);
        SetAppExitRoutine(nullptr);
        kivExpSetOpenProject(nullptr);
        CSportDataMgr::GetInstance()->CloseWorkspace();
    }

    // A line of n points from (lat, lon) stepping north-east, one every 7 s.
    BuiltLine AddLine(const wchar_t* name, double lat, double lon, int n, uint64_t start)
    {
        BuiltLine built{kivLine_C::CreateLine(project, name, GetRouteTypeOf(project), nullptr, nullptr), name, {}};
        kivWayPoint_C* prev = nullptr;
        for (int i = 0; i < n; ++i)
        {
            double la = lat + i * 0.0007, lo = lon + i * 0.0011, alt = 120.0 + i;
            // Seven seconds per point in file time steps. The value is handed to the store below
            // as two 32-bit halves, high half first.
            uint64_t t = start + uint64_t(i) * 7 * kSec;
            // Each point is inserted after the one before it, so prev has to carry the new point
            // on. That is what keeps the line in time order.
            prev = kivWayPoint_C::InsertWPWithLog(project, built.line, kivPoint_C(-1, -1), kivGeoPoint_C(lo, la, alt),
                                                  nullptr, prev, uint32_t(t >> 32), uint32_t(t), 40.0 + i);
            // Keeps the values as given, not as read back from the store, so the expected file is
            // independent of the code under test. The second point of a line from kStart has the
            // time 1709798407000.
            built.points.push_back({la, lo, alt, double((t - kUnixEpoch) / 10000)});
        }
        built.line->SetTime(uint32_t(start >> 32), uint32_t(start));
        // Comes after the loop because the levels are worked out for the whole line.
        kivLine_C::ComputeWPLevels(built.line, 0);
        return built;
    }

    std::wstring LogText() { return ReadLog(log); }

    std::wstring dir, log, check;
    kivProject_C* project = nullptr;
    // As a member it watches from before SetUp until after TearDown, so boxes raised while the
    // workspace opens or closes are also dismissed.
    BoxWatcher boxes;
};

// Writes the built points as JSON for the outside check. Names go in without escaping, so they
// must not contain quotes or backslashes. ASSERT_NE leaves only this function, which therefore has
// to return void; the calling test goes on.
void WriteExpected(const std::wstring& path, const std::vector<BuiltLine>& lines)
{
    std::ostringstream out;
    // Seventeen significant digits are enough to read a double back exactly.
    out.precision(17);
    out << "{\"tracks\":[";
    for (size_t i = 0; i < lines.size(); ++i)
    {
        out << (i ? "," : "") << "{\"name\":\"" << Narrow(lines[i].name) << "\",\"points\":[";
        for (size_t j = 0; j < lines[i].points.size(); ++j)
        {
            const auto& p = lines[i].points[j];
            out << (j ? "," : "") << "[" << p[0] << "," << p[1] << "," << p[2] << "," << int64_t(p[3]) << "]";
        }
        out << "]}";
    }
    out << "]}";
    std::string text = out.str();
    FILE* f = _wfopen(path.c_str(), L"wb");
    ASSERT_NE(f, nullptr);
    fwrite(text.data(), 1, text.size(), f);
    fclose(f);
}

} // namespace

TEST_F(PrjCmdsTest, ExportsEveryTrackFormatAndTheKmz)
{
    // One line lies north and east, the other south and west, so both signs of latitude and
    // longitude are exported. The second starts ten hours after the first.
    std::vector<BuiltLine> built = {AddLine(L"Morning run", 47.3712345, 8.5412345, 23, kStart),
                                    AddLine(L"Evening back", -33.4512345, -70.6512345, 11, kStart + 36000 * kSec)};
    utList_C<kivLine_C> tracks;
    std::vector<kivLine_C*> order;
    for (auto& b : built)
    {
        tracks.AddTail(b.line);
        order.push_back(b.line);
    }
    // The check folder can be shared between runs. Removing old files first means a failed export
    // cannot be mistaken for a good one left from earlier.
    for (const wchar_t* name :
         {L"check.gpx", L"check.nmea", L"check.kml", L"check.csv", L"check.kmz", L"expected.json"})
        DeleteFileW((check + name).c_str());
    WriteExpected(check + L"expected.json", built);

    // Grows by one line per export and is compared with the whole log, so an extra or repeated
    // line also fails.
    std::wstring want;
    for (const wchar_t* ext : {L"gpx", L"nmea", L"kml", L"csv"})
    {
        SCOPED_TRACE(Narrow(ext));
        std::wstring file = check + L"check." + ext;
        const CCmdResult* r = ExportTrackCmd(ext, file.c_str(), tracks, 0);
        EXPECT_EQ(r->m_nCode, 1);
        EXPECT_STREQ(ReturnText(r), "true");
        EXPECT_EQ(CCmdMgr::GetInstance()->GetResult().m_nCode, 1);
        EXPECT_GT(ReadBytes(file).size(), 100u);
        // The members appear in alphabetical order of their names, not in the order of the
        // command's parameters.
        want += L"exportTrack( { \"exportFileName\" : " + Quoted(file) + L" , \"exportTrackIdList\" : " +
                IdList(order) + L" , \"ext\" : \"" + ext + L"\" } );\r\r\n";
        EXPECT_EQ(LogText(), want);
    }
    EXPECT_TRUE(Contains(ReadBytes(check + L"check.gpx"), "<gpx "));

    // The KMZ without a progress window: an archive whose first entry is the track document.
    utList_C<utList_C<CPhoto>> noPhotos;
    std::wstring kmz = check + L"check.kmz";
    const CCmdResult* r = ExportKMZCmd(kmz.c_str(), tracks, noPhotos, 240);
    EXPECT_EQ(r->m_nCode, 1);
    EXPECT_STREQ(ReturnText(r), "true");
    std::string zip = ReadBytes(kmz);
    // These four bytes open a ZIP entry, so the archive starts directly with its first file.
    EXPECT_TRUE(StartsWith(zip, "PK\x03\x04"));
    // Entry names are stored uncompressed in a ZIP, so a plain byte search finds them.
    EXPECT_TRUE(Contains(zip, "track.kml"));
    want += L"exportKMZ( { \"exportPhotoList\" :  [  ]  , \"exportTrackIdList\" : " + IdList(order) +
            L" , \"kmzFile\" : " + Quoted(kmz) + L" } );\r\r\n";
    EXPECT_EQ(LogText(), want);
    EXPECT_TRUE(boxes.Seen().empty());
}

TEST_F(PrjCmdsTest, FailedExportShowsTheMessageAndFails)
{
    BuiltLine a = AddLine(L"A", 47.0, 8.0, 5, kStart);
    utList_C<kivLine_C> tracks;
    tracks.AddTail(a.line);
    // Two ways to fail: the format name is matched with its case, so GPX is unknown, and the
    // second path lies in a folder that does not exist.
    struct Case
    {
        const wchar_t* ext;
        const wchar_t* name;
    } cases[] = {{L"GPX", L"caps.gpx"}, {L"gpx", L"no\\such\\folder\\x.gpx"}};
    size_t count = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(Narrow(c.ext));
        std::wstring file = dir + c.name;
        const CCmdResult* r = ExportTrackCmd(c.ext, file.c_str(), tracks, 0);
        EXPECT_EQ(r->m_nCode, 2);
        EXPECT_STREQ(ReturnText(r), "false");
        EXPECT_EQ(CCmdMgr::GetInstance()->GetResult().m_nCode, 2);
        EXPECT_FALSE(Exists(file));
        auto seen = boxes.Seen();
        // Exactly one box per failure: the list grows to 1 after the first case and 2 after the
        // second. It must not be empty when its last entry is read.
        ASSERT_EQ(seen.size(), ++count);
        EXPECT_EQ(seen.back(), "Zentrova|Failed to export trip(s)!");
    }
    // Logged before the work, failures included.
    EXPECT_NE(LogText().find(L"\"ext\" : \"GPX\" } );\r\r\n"), std::wstring::npos);
}

// No tracks is not an error: the file is written with its root element and no track in it, and no
// id appears in the log.
TEST_F(PrjCmdsTest, EmptyTrackListStillRunsTheWriter)
{
    utList_C<kivLine_C> none;
    std::wstring file = dir + L"empty.gpx";
    const CCmdResult* r = ExportTrackCmd(L"gpx", file.c_str(), none, 0);
    EXPECT_EQ(r->m_nCode, 1);
    std::string gpx = ReadBytes(file);
    EXPECT_TRUE(Contains(gpx, "<gpx"));
    EXPECT_FALSE(Contains(gpx, "<trk>"));
    EXPECT_EQ(LogText(), L"exportTrack( { \"exportFileName\" : " + Quoted(file) +
                             L" , \"exportTrackIdList\" :  [  ]  , \"ext\" : \"gpx\" } );\r\r\n");
}

TEST_F(PrjCmdsTest, ExportTrackHandlerSkipsUnknownIdsAndKeepsArrayOrder)
{
    BuiltLine a = AddLine(L"First line", 47.0, 8.0, 5, kStart);
    BuiltLine b = AddLine(L"Second line", 47.1, 8.1, 6, kStart + 3600 * kSec);
    std::wstring file = dir + L"order.gpx";
    JSONValue_C args;
    args.SetObject();
    args.AddMember(L"ext", new JSONValue_C(L"gpx"));
    args.AddMember(L"exportFileName", new JSONValue_C(file.c_str()));
    JSONValue_C* ids = new JSONValue_C(JSONArray);
    // The later line comes first, followed by an id no line has and a string. Both are dropped
    // before logging, so the log shows just the ids of b and a, in that order.
    ids->Append(new JSONValue_C(int(b.line->GetID())));
    ids->Append(new JSONValue_C(987654));
    ids->Append(new JSONValue_C(L"not a number"));
    ids->Append(new JSONValue_C(int(a.line->GetID())));
    args.AddMember(L"exportTrackIdList", ids);
    ASSERT_TRUE(CCmdMgr::GetInstance()->ExecuteCmd(L"exportTrack", &args));
    EXPECT_EQ(CCmdMgr::GetInstance()->GetResult().m_nCode, 1);
    EXPECT_EQ(LogText(), L"exportTrack( { \"exportFileName\" : " + Quoted(file) + L" , \"exportTrackIdList\" : " +
                             IdList({b.line, a.line}) + L" , \"ext\" : \"gpx\" } );\r\r\n");
    std::string gpx = ReadBytes(file);
    size_t second = gpx.find("Second line"), first = gpx.find("First line");
    // Both names must be found before positions are compared: a missing first name would give
    // npos, the largest value, and the order check would pass.
    ASSERT_NE(second, std::string::npos);
    ASSERT_NE(first, std::string::npos);
    EXPECT_LT(second, first);
}

TEST_F(PrjCmdsTest, KmzReportsProgressAndStopsOnCancel)
{
    BuiltLine a = AddLine(L"A", 47.0, 8.0, 5, kStart);
    utList_C<kivLine_C> tracks;
    tracks.AddTail(a.line);
    // Photos without files: packing still reports each one, where a cancel is seen.
    CPhoto p1(nullptr, 0, 0, nullptr), p2(nullptr, 0, 0, nullptr);
    utList_C<CPhoto> listA, listB;
    listA.AddTail(&p1);
    listB.AddTail(&p2);
    CPhotoManager* photos = CPhotoManager::GetInstance();
    // The log writes photo lists by their registered names, so they need names before the export.
    ASSERT_TRUE(photos->RegisterPhotoList(L"kmzA", &listA));
    ASSERT_TRUE(photos->RegisterPhotoList(L"kmzB", &listB));
    utList_C<utList_C<CPhoto>> lists;
    // Added in the reverse of their registration, to show that the log follows the order of the
    // list passed in.
    lists.AddTail(&listB);
    lists.AddTail(&listA);
    SetCmdProgressSeam(&kProgressSeam);

    std::wstring kmz = dir + L"seam.kmz";
    const CCmdResult* r = ExportKMZCmd(kmz.c_str(), tracks, lists, 240);
    EXPECT_EQ(r->m_nCode, 1);
    EXPECT_TRUE(StartsWith(ReadBytes(kmz), "PK"));
    EXPECT_EQ(g_progress.opened, 1);
    EXPECT_EQ(g_progress.closed, 1);
    EXPECT_EQ(Narrow(g_progress.title), "Generating KMZ file...");
    EXPECT_EQ(Narrow(g_progress.cancelText), "Cancel");
    EXPECT_EQ(g_progress.line1, g_progress.title);
    EXPECT_EQ(g_progress.range, 100);
    EXPECT_TRUE(g_progress.showCancel);
    ASSERT_FALSE(g_progress.pos.empty());
    EXPECT_EQ(g_progress.pos.back(), 100);
    // Each step sends a position and a text together, so the two records have equal length.
    EXPECT_EQ(g_progress.pos.size(), g_progress.line2.size());
    EXPECT_NE(LogText().find(L"\"exportPhotoList\" :  [ \"kmzB\" , \"kmzA\" ]  ,"), std::wstring::npos);

    g_progress = ProgressLog();
    // Set before the export starts. The cancel is asked before a step is shown, so no position is
    // recorded, no archive is left behind, and the window is still closed once.
    g_progress.cancel = true;
    std::wstring cancelled = dir + L"cancelled.kmz";
    r = ExportKMZCmd(cancelled.c_str(), tracks, lists, 240);
    EXPECT_EQ(r->m_nCode, 2);
    EXPECT_STREQ(ReturnText(r), "false");
    EXPECT_EQ(CCmdMgr::GetInstance()->GetResult().m_nCode, 2);
    EXPECT_FALSE(Exists(cancelled));
    EXPECT_EQ(g_progress.closed, 1);
    EXPECT_TRUE(g_progress.pos.empty());

    // The wizard's export carries no photos: its only steps, the first two,
    // report and cannot be cancelled, so it runs to the end.
    g_progress = ProgressLog();
    g_progress.cancel = true;
    utList_C<utList_C<CPhoto>> noPhotos;
    std::wstring plain = dir + L"plain-cancelled.kmz";
    EXPECT_EQ(ExportKMZCmd(plain.c_str(), tracks, noPhotos, 240)->m_nCode, 1);
    EXPECT_TRUE(Exists(plain));
    EXPECT_EQ(g_progress.closed, 1);

    // An archive that cannot be written is a failure, not a success.
    g_progress = ProgressLog();
    std::wstring nowhere = dir + L"no such folder\\x.kmz";
    EXPECT_EQ(ExportKMZCmd(nowhere.c_str(), tracks, lists, 240)->m_nCode, 2);
    EXPECT_FALSE(Exists(nowhere));

    // The handler resolves names and skips unknown ones.
    g_progress = ProgressLog();
    JSONValue_C args;
    args.SetObject();
    std::wstring byHandler = dir + L"handler.kmz";
    args.AddMember(L"kmzFile", new JSONValue_C(byHandler.c_str()));
    JSONValue_C* names = new JSONValue_C(JSONArray);
    names->Append(new JSONValue_C(L"kmzA"));
    names->Append(new JSONValue_C(L"nobody"));
    args.AddMember(L"exportPhotoList", names);
    // The arguments have no track list, which counts as an empty one: the export succeeds and logs
    // empty brackets.
    ASSERT_TRUE(CCmdMgr::GetInstance()->ExecuteCmd(L"exportKMZ", &args));
    EXPECT_EQ(CCmdMgr::GetInstance()->GetResult().m_nCode, 1);
    EXPECT_NE(LogText().find(L"\"exportPhotoList\" :  [ \"kmzA\" ]  , \"exportTrackIdList\" :  [  ]  ,"),
              std::wstring::npos);

    // The manager keeps the addresses of the lists, which are locals here, so the names must go
    // before the test returns.
    photos->UnregisterPhotoList(L"kmzA");
    photos->UnregisterPhotoList(L"kmzB");
    EXPECT_EQ(photos->FindPhotoList(L"kmzA"), nullptr);
    // Unlike a failed track export, the cancelled and the unwritable archive raise no message box
    // and report only through their result.
    EXPECT_TRUE(boxes.Seen().empty());
}

TEST_F(PrjCmdsTest, KmzProgressFollowsTheWindow)
{
    SetCmdProgressSeam(&kProgressSeam);
    EXPECT_TRUE(KmzProgress(40, L"Packing x.jpg", kWindow));
    EXPECT_EQ(g_progress.pos, std::vector<int>({40}));
    EXPECT_EQ(g_progress.line2, std::vector<std::wstring>({L"Packing x.jpg"}));
    g_progress.cancel = true;
    // The refused step leaves the record at one entry, so a cancelled window is no longer updated.
    EXPECT_FALSE(KmzProgress(50, L"more", kWindow));
    EXPECT_EQ(g_progress.pos.size(), 1u);
    // Without a window nothing is shown and nothing cancels.
    EXPECT_TRUE(KmzProgress(60, L"none", nullptr));
}

TEST_F(PrjCmdsTest, HtmlPageGoesThroughTheWriterAndReportsItsAnswer)
{
    BuiltLine a = AddLine(L"A", 47.0, 8.0, 5, kStart);
    BuiltLine b = AddLine(L"B", 47.2, 8.2, 5, kStart + 3600 * kSec);
    utList_C<kivLine_C> tracks;
    tracks.AddTail(b.line);
    tracks.AddTail(a.line);
    CPhoto p1(nullptr, 0, 0, nullptr), p2(nullptr, 0, 0, nullptr), p3(nullptr, 0, 0, nullptr);
    // The third list stays unregistered and empty. It is passed between the other two to show that
    // a list without a name is left out of the log.
    utList_C<CPhoto> listA, listB, unnamed;
    listA.AddTail(&p1);
    listA.AddTail(&p2);
    listB.AddTail(&p3);
    CPhotoManager* photos = CPhotoManager::GetInstance();
    ASSERT_TRUE(photos->RegisterPhotoList(L"htmA", &listA));
    ASSERT_TRUE(photos->RegisterPhotoList(L"htmB", &listB));
    utList_C<utList_C<CPhoto>> lists;
    lists.AddTail(&listB);
    lists.AddTail(&unnamed);
    lists.AddTail(&listA);
    const std::wstring page = dir + L"page.htm", folder = L"C:\\pages\\", title = L"My \"trips\"";

    // No writer installed: nothing can be written.
    const CCmdResult* r = ExportHtmlCmd(L"htm", page.c_str(), folder.c_str(), title.c_str(), tracks, lists, 600);
    // The failure is logged like a success, as the line is written before the work is done.
    EXPECT_EQ(r->m_nCode, 2);
    EXPECT_EQ(LogText(), L"exportHtml( { \"exportFileName\" : " + Quoted(page) +
                             L" , \"exportPhotoList\" :  "
                             L"[ \"htmB\" , \"htmA\" ]  , \"exportTrackIdList\" : " +
                             IdList({b.line, a.line}) + L" , \"ext\" : \"htm\" , \"filePrefix\" : " + Quoted(title) +
                             L" , \"htmlURL\" : " + Quoted(folder) + L" } );\r\r\n");

    SetTripHtmlExporter(StubHtmlWriter);
    r = ExportHtmlCmd(L"htm", page.c_str(), folder.c_str(), title.c_str(), tracks, lists, 600);
    EXPECT_EQ(r->m_nCode, 1);
    EXPECT_STREQ(ReturnText(r), "true");
    ASSERT_EQ(g_htmlCalls.size(), 1u);
    EXPECT_EQ(g_htmlCalls[0].folder, folder);
    EXPECT_EQ(g_htmlCalls[0].path, page);
    EXPECT_EQ(g_htmlCalls[0].title, title);
    EXPECT_EQ(g_htmlCalls[0].lines, std::vector<uint32_t>({b.line->GetID(), a.line->GetID()}));
    // The writer gets one flat list, in the order of the lists and then of the photos within each:
    // p3 from listB, then p1 and p2 from listA.
    EXPECT_EQ(g_htmlCalls[0].photos, std::vector<CPhoto*>({&p3, &p1, &p2}));
    EXPECT_EQ(listA.GetCount(), 2); // the lists are left as they were

    g_htmlAnswer = false;
    r = ExportHtmlCmd(L"htm", page.c_str(), folder.c_str(), title.c_str(), tracks, lists, 600);
    EXPECT_EQ(r->m_nCode, 2);
    EXPECT_STREQ(ReturnText(r), "false");
    EXPECT_EQ(CCmdMgr::GetInstance()->GetResult().m_nCode, 2);

    // No archive is made and nothing else is written, whatever the writer would say.
    g_htmlAnswer = true;
    // The extension is compared with its case, so HTM is refused like the unknown ones. The writer
    // is set to answer true, so the code 2 can only come from the command.
    for (const wchar_t* ext : {L"mht", L"HTM", L"pdf"})
    {
        SCOPED_TRACE(Narrow(ext));
        std::wstring file = dir + L"other." + ext;
        r = ExportHtmlCmd(ext, file.c_str(), folder.c_str(), title.c_str(), tracks, lists, 600);
        EXPECT_EQ(r->m_nCode, 2);
        EXPECT_FALSE(Exists(file));
    }
    // One accepted and one refused call so far. The three other extensions did not reach the
    // writer.
    EXPECT_EQ(g_htmlCalls.size(), 2u);

    // The handler: the page URL is the folder, the file prefix the title.
    JSONValue_C args;
    args.SetObject();
    args.AddMember(L"ext", new JSONValue_C(L"htm"));
    args.AddMember(L"exportFileName", new JSONValue_C(page.c_str()));
    args.AddMember(L"htmlURL", new JSONValue_C(L"D:\\web\\"));
    args.AddMember(L"filePrefix", new JSONValue_C(L"Title"));
    JSONValue_C* names = new JSONValue_C(JSONArray);
    names->Append(new JSONValue_C(L"htmA"));
    names->Append(new JSONValue_C(L"gone"));
    args.AddMember(L"exportPhotoList", names);
    JSONValue_C* ids = new JSONValue_C(JSONArray);
    ids->Append(new JSONValue_C(int(a.line->GetID())));
    args.AddMember(L"exportTrackIdList", ids);
    ASSERT_TRUE(CCmdMgr::GetInstance()->ExecuteCmd(L"exportHtml", &args));
    // The unknown name "gone" does not stop the export, and the call recorded here is the third,
    // read below as index 2.
    ASSERT_EQ(g_htmlCalls.size(), 3u);
    EXPECT_EQ(g_htmlCalls[2].folder, L"D:\\web\\");
    EXPECT_EQ(g_htmlCalls[2].path, page);
    EXPECT_EQ(g_htmlCalls[2].title, L"Title");
    EXPECT_EQ(g_htmlCalls[2].lines, std::vector<uint32_t>({a.line->GetID()}));
    EXPECT_EQ(g_htmlCalls[2].photos, std::vector<CPhoto*>({&p1, &p2}));

    photos->UnregisterPhotoList(L"htmA");
    photos->UnregisterPhotoList(L"htmB");
}

TEST_F(PrjCmdsTest, ExitViewAndEmptyCommands)
{
    SetAppExitRoutine(ExitRoutine);
    // The counter is a global and keeps its value between tests.
    g_exitCalls = 0;
    // The caller gets the routine's own answer, while the command's code is 1 and carries the 42
    // as an integer member. ReturnText would call that "<bad>", so the member is read directly.
    EXPECT_EQ(ExitProgCmd(), 42);
    EXPECT_EQ(g_exitCalls, 1);
    const CCmdResult& last = CCmdMgr::GetInstance()->GetResult();
    EXPECT_EQ(last.m_nCode, 1);
    ASSERT_EQ(last.m_Value.GetType(), JSONObject);
    const JSONValue_C* value = last.m_Value.GetObject()->at(L"return");
    EXPECT_EQ(value->GetType(), JSONInt64);
    EXPECT_EQ(value->GetInt(0), 42);

    CmdHandler exitHandler = CCmdMgr::GetInstance()->FindCmd(L"exitProg");
    ASSERT_NE(exitHandler, nullptr);
    JSONValue_C args;
    args.SetObject();
    // Calling the handler found by name runs the routine a second time and gives the same result,
    // which accounts for the second exitProg line in the log.
    const CCmdResult* r = exitHandler(&args);
    EXPECT_EQ(g_exitCalls, 2);
    EXPECT_EQ(r->m_nCode, 1);
    EXPECT_EQ(r->m_Value.GetObject()->at(L"return")->GetInt(0), 42);

    // Without an open project for the viewer the launch fails before any shell call.
    kivExpSetOpenProject(nullptr);
    r = ViewInGoogleEarthCmd();
    EXPECT_EQ(r->m_nCode, 2);
    EXPECT_STREQ(ReturnText(r), "false");

    EXPECT_EQ(LogText(), L"exitProg( {  } );\r\r\nexitProg( {  } );\r\r\nviewInGoogleEarth( {  } );\r\r\n");

    // The three empty commands do nothing, log nothing and answer code 0.
    args.AddMember(L"projectName", new JSONValue_C(L"p"));
    // They get a filled argument object, so code 0 is not just the answer to empty arguments.
    for (const wchar_t* name : {L"saveProject", L"saveProjectAs", L"exportProject"})
    {
        SCOPED_TRACE(Narrow(name));
        CmdHandler handler = CCmdMgr::GetInstance()->FindCmd(name);
        ASSERT_NE(handler, nullptr);
        r = handler(&args);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->m_nCode, 0);
    }
    for (const wchar_t* name : {L"exportTrack", L"viewInGoogleEarth", L"exportKMZ", L"exportHtml"})
        EXPECT_NE(CCmdMgr::GetInstance()->FindCmd(name), nullptr);
    // Unchanged since the check above, so neither looking up a command nor running an empty one
    // writes to the log.
    EXPECT_EQ(LogText(), L"exitProg( {  } );\r\r\nexitProg( {  } );\r\r\nviewInGoogleEarth( {  } );\r\r\n");
}

// Names are exact and unique: null and empty ones are refused, "Names" does not find "names", and
// a name in use is not handed to another list. Unregistering clears both directions of the lookup
// and frees the name, as b shows. The last call leaves the shared manager without a pointer to a
// local list.
TEST(PhotoListNames, RegisterFindAndName)
{
    CPhotoManager* mgr = CPhotoManager::GetInstance();
    utList_C<CPhoto> a, b;
    EXPECT_FALSE(mgr->RegisterPhotoList(nullptr, &a));
    EXPECT_FALSE(mgr->RegisterPhotoList(L"", &a));
    EXPECT_TRUE(mgr->RegisterPhotoList(L"names", &a));
    EXPECT_FALSE(mgr->RegisterPhotoList(L"names", &b));
    EXPECT_EQ(mgr->FindPhotoList(L"names"), &a);
    EXPECT_EQ(mgr->FindPhotoList(L"Names"), nullptr);
    EXPECT_EQ(mgr->FindPhotoList(nullptr), nullptr);
    EXPECT_STREQ(mgr->GetPhotoListName(&a), L"names");
    EXPECT_EQ(mgr->GetPhotoListName(&b), nullptr);
    mgr->UnregisterPhotoList(L"names");
    EXPECT_EQ(mgr->FindPhotoList(L"names"), nullptr);
    EXPECT_EQ(mgr->GetPhotoListName(&a), nullptr);
    EXPECT_TRUE(mgr->RegisterPhotoList(L"names", &b));
    mgr->UnregisterPhotoList(L"names");
}

// A photo's place names the pool's camera icon: the start-up's import puts
// the icon into the project, which keeps it when saved, and the KMZ packs it.
TEST_F(PrjCmdsTest, APhotoPlaceBringsItsIconIntoTheProjectAndTheKmz)
{
    std::wstring install = dir + L"install";
    CreateDirectoryW(install.c_str(), nullptr);
    CreateDirectoryW((install + L"\\icon").c_str(), nullptr);
    // A PNG signature followed by plain text, not a picture that can be decoded. It is enough here
    // because the icon is only copied and compared byte for byte.
    const std::string png = "\x89PNG\r\n\x1a\n camera icon";
    FILE* f = _wfopen((install + L"\\icon\\camera.png").c_str(), L"wb");
    ASSERT_NE(f, nullptr);
    fwrite(png.data(), 1, png.size(), f);
    fclose(f);
    CProjectMgr::g_PrjMgr()->SetInstallDir(install.c_str());
    InstallPhotoIconImport();

    BuiltLine a = AddLine(L"A", 47.0, 8.0, 5, kStart);
    std::wstring jpeg = dir + L"shot.jpg";
    ZvImage image;
    ASSERT_TRUE(image.Create(16, 16, ZvRGBA{0, 0, 255, 255}));
    ASSERT_TRUE(image.Save(jpeg.c_str(), ZVIMG_JPG));
    ExifBlock_C block;
    // Tag 36867 is the EXIF time of the original shot. The time is 14 s after kStart, the stamp of
    // the line's third point (2 x 7 s), well inside the line's 28 s.
    block.SetAscii(36867, "2024:03:07 08:00:14");
    std::string bytes = ReadBytes(jpeg), tagged;
    ASSERT_TRUE(block.WriteJpeg(bytes, tagged));
    ASSERT_TRUE(ExifWriteFile(jpeg.c_str(), tagged));
    CPhotoManager* photos = CPhotoManager::GetInstance();
    CPhoto* photo = photos->AddPhotoFile(jpeg.c_str());
    ASSERT_NE(photo, nullptr);
    // The place checked next comes from this step, so the line and the photo both have to exist
    // before it.
    photos->Bind();

    ASSERT_NE(photo->GetPOI(), nullptr);
    kivVStyle_C* style = kivVStyle_C::GetObjStyle(project, photo->GetPOI());
    ASSERT_NE(style, nullptr);
    EXPECT_STREQ(style->GetIconName(), L"camera.png");
    // The icon manager is asked without the extension, whereas the style holds the full file name.
    CString held = GetProjectIconMgr()->GetIconPath(L"camera");
    ASSERT_FALSE(held.IsEmpty());
    EXPECT_EQ(ReadBytes((LPCWSTR)held), png);
    ASSERT_TRUE(CSportDataMgr::GetInstance()->SaveAll());
    // Reads the copy in the project's own icon folder after saving, so the icon no longer depends
    // on the pool it came from.
    EXPECT_EQ(ReadBytes((LPCWSTR)(GetProjectIconMgr()->GetProjectIconFolder() + L"camera.png")), png);

    utList_C<kivLine_C> lines;
    lines.AddTail(a.line);
    utList_C<CPhoto> list;
    list.AddTail(photo);
    std::wstring kmz = dir + L"icon.kmz";
    // Calls the manager directly, without the command: no progress callback, no window and no log
    // line.
    ASSERT_TRUE(photos->ExportKMZ(kmz.c_str(), &lines, &list, 240, nullptr, nullptr, false));
    std::string zip = ReadBytes(kmz);
    EXPECT_NE(zip.find("icon/camera.png"), std::string::npos);

    photos->RemovePhoto(photo);
    // TearDown does not undo the icon import or the pool folder, so this test has to. Otherwise
    // later tests would still import from its folder.
    kivExpSetIconImport(nullptr);
    kivExpSetIconPoolFolder(L"");
}
