// The import of chosen rows into trips, the span of the new trips, the
// Device.sys parsing and the logger-drive scan, on a real workspace.
#include "ImportRows.h"
#include "NotifyCenter.h"
#include "RegOptions.h"
#include "TripImport.h"
#include "TripTestUtil.h"

namespace
{

// One notification as the listener saw it. kind stays -1 and object stays null for codes whose
// data Record does not read.
struct Heard
{
    int code;
    int kind;
    void* object;
};

// The code decides which struct data points to, so it has to be tested before the cast. The fields
// are copied into a Heard, so the tests can look at them after the import has returned. user is
// the vector that was passed to Register.
void Record(int, int code, void* data, void* user)
{
    Heard h = {code, -1, nullptr};
    if (code == NC_TRACKS_IMPORTED || code == NC_TRACKS_CHANGED)
    {
        h.kind = static_cast<NotifyKindObj_S*>(data)->nKind;
        h.object = static_cast<NotifyKindObj_S*>(data)->pObject;
    }
    else if (code == NC_TRACK_SELECTED)
        h.object = static_cast<NotifyTrackSel_S*>(data)->pTrack;
    static_cast<std::vector<Heard>*>(user)->push_back(h);
}

int PointCount(kivLine_C* line)
{
    std::vector<kivWayPoint_C*> wps;
    line->GetWPList(wps, -1);
    return (int)wps.size();
}

// Gives each test a workspace with one track file and a listener. The order of Drive calls fixes
// the order of m_lines, and so of the import rows.
class ImportTest : public WorkspaceTest
{
protected:
    void SetUp() override
    {
        WorkspaceTest::SetUp();
        // The listener is in place before the track file is created, so a notification sent from
        // here on would be counted in m_heard too. The tests that expect exactly three entries
        // rely on the setup and Drive staying silent.
        m_nListener = CNotifyCenter::GetInstance()->Register(&Record, &m_heard);
        m_project = NewTrackFile(m_file);
        ASSERT_NE(m_project, nullptr);
    }
    void TearDown() override
    {
        // Unregistered before the workspace is torn down, so Record is not called for anything the
        // teardown sends.
        CNotifyCenter::GetInstance()->Unregister(m_nListener);
        WorkspaceTest::TearDown();
    }
    // A straight drive of km kilometres starting startSec after the base
    // time, ten points at rest first.
    kivLine_C* Drive(LPCWSTR name, double km, double startSec = 0)
    {
        std::vector<Pt> pts;
        // The resting points cover startSec to startSec + 45, all at kilometre 0.
        for (int i = 0; i < 10; ++i)
            pts.push_back(P(0, startSec + i * 5, 0));
        // The moving points follow at startSec + 80 to startSec + 350. The last one is at km * 10
        // / 10, so a drive of 1.0 ends at 1.0 and not at a sum of rounded steps.
        for (int i = 1; i <= 10; ++i)
            pts.push_back(P(km * i / 10, startSec + 50 + i * 30, 60));
        kivLine_C* line = AddLine(m_project, name, pts);
        m_lines.AddTail(line);
        return line;
    }
    void Import(CImportRows& rows, bool filter = true)
    {
        CImportSettings s;
        s.bFilterNoSpeed = filter;
        ImportSelectedRows(m_user, rows, m_file, s, m_out);
    }

    // Register keeps the address of this vector as the user pointer, so it has to live until
    // TearDown unregisters the listener.
    std::vector<Heard> m_heard;
    int m_nListener = 0;
    CString m_file;
    kivProject_C* m_project = nullptr;
    utList_C<kivLine_C> m_lines;
    // Stays empty: with a file in this list, Fill would build file rows and ignore the lines.
    CStringList m_noFiles;
    CImportOutcome m_out;
};

// A row needs both its check mark and a length above 1 km. So 0.9 and exactly 1.0 are left out
// although checked, 3.0 is left out because it is unchecked, and 1.2 and 2.0 become trips.
TEST_F(ImportTest, CheckedLinesLongerThanOneKmBecomeTripsWithTheirTypesAndPlaces)
{
    struct
    {
        LPCWSTR name;
        double km;
        bool checked;
        int type;
        bool imported;
    } cases[] = {
        {L"short", 0.9, true, 1, false},      {L"exact", 1.0, true, 1, false},   {L"long", 1.2, true, 2, true},
        {L"unchecked", 3.0, false, 3, false}, {L"untyped", 2.0, true, -1, true},
    };
    kivType_C* type = CProjectMgr::g_PrjMgr()->CreateType(9, L"TypeLocation");
    // The place lies at 0.05, close to the start that the drives share. The imported drives end at
    // 1.2 and 2.0, too far away for it, so their start place is Depot and their end place is
    // empty.
    kivPOI_C::CreatePOI(Main(), L"Depot", type, kivPoint_C(-1, -1), kivGeoPoint_C(8.0, LatOf(0.05), 0), nullptr, false);
    for (auto& c : cases)
        Drive(c.name, c.km);
    CImportRows rows;
    // Type 4 occurs nowhere in the table, so a row that kept the value from Fill instead of its
    // own would show up in the type checks.
    rows.Fill(m_lines, m_noFiles, true, 4);
    // Row i belongs to cases[i], because Fill keeps the order in which Drive added the lines.
    for (size_t i = 0; i < rows.Rows().size(); ++i)
    {
        rows.Rows()[i].bChecked = cases[i].checked;
        rows.Rows()[i].nTripType = cases[i].type;
    }
    Import(rows);

    ASSERT_TRUE(m_out.bRan);
    EXPECT_TRUE(m_out.bSaved);
    std::vector<CString> names;
    for (auto& c : cases)
        if (c.imported)
            names.push_back(c.name);
    // Fatal on a mismatch, since the loop and the checks after it index tracks by position. The
    // expected names are long and untyped, in table order.
    ASSERT_EQ(m_out.tracks.size(), names.size());
    for (size_t i = 0; i < names.size(); ++i)
    {
        CSportTrack* t = m_out.tracks[i];
        EXPECT_EQ(t->GetTrackName(), names[i]);
        EXPECT_EQ(t->GetTrackFile(), m_file);
        EXPECT_EQ(t->GetStartPlace(), CString(L"Depot"));
        EXPECT_EQ(t->GetEndPlace(), CString());
        EXPECT_GT(FieldOf(t, L"FieldTotalDistance"), 1.0) << "statistics computed";
    }
    EXPECT_EQ(m_out.tracks[0]->GetSportType(), 2);
    EXPECT_EQ(m_out.tracks[1]->GetSportType(), 0) << "no choice imports as Business";
    EXPECT_EQ(m_out.pLast, m_out.tracks.back());

    // One import sends three notifications however many trips it makes, in this order: imported,
    // changed, selected. The selection carries the last new trip.
    ASSERT_EQ(m_heard.size(), 3u);
    EXPECT_EQ(m_heard[0].code, NC_TRACKS_IMPORTED);
    EXPECT_EQ(m_heard[1].code, NC_TRACKS_CHANGED);
    EXPECT_EQ(m_heard[2].code, NC_TRACK_SELECTED);
    EXPECT_EQ(m_heard[0].kind, 0);
    EXPECT_EQ(m_heard[1].object, nullptr);
    EXPECT_EQ(m_heard[2].object, m_out.pLast);
}

// The drive of 2 km is long enough, so the missing check mark alone keeps it out. The import still
// runs to its end, and the selection it sends carries a null track.
TEST_F(ImportTest, NoCheckedRowStillSavesAndNotifiesWithoutASpan)
{
    Drive(L"a", 2.0);
    CImportRows rows;
    rows.Fill(m_lines, m_noFiles, false, 0);
    Import(rows);
    EXPECT_TRUE(m_out.bRan);
    EXPECT_TRUE(m_out.bSaved);
    EXPECT_TRUE(m_out.tracks.empty());
    ASSERT_EQ(m_heard.size(), 3u);
    EXPECT_EQ(m_heard[2].code, NC_TRACK_SELECTED);
    EXPECT_EQ(m_heard[2].object, nullptr);
    CImportedSpan span;
    EXPECT_FALSE(ComputeImportedSpan(m_out.tracks, span));
}

// The row is checked and long enough to import, so the null user is the one thing that stops the
// run, and it does so before any notification.
TEST_F(ImportTest, WithoutAUserNothingHappens)
{
    Drive(L"a", 2.0);
    CImportRows rows;
    rows.Fill(m_lines, m_noFiles, true, 0);
    ImportSelectedRows(nullptr, rows, m_file, CImportSettings(), m_out);
    EXPECT_FALSE(m_out.bRan);
    EXPECT_TRUE(m_heard.empty());
}

TEST_F(ImportTest, StandstillPointsGoOnlyWithTheFilterOption)
{
    for (bool filter : {false, true})
    {
        // Approach, thirty points parked at 2 km, departure.
        double t0 = filter ? 7200 : 0;
        // The second pass starts 7200 seconds later. The first line ends at 500 + 120 = 620
        // seconds, so the two lines do not overlap in time.
        std::vector<Pt> pts;
        for (int i = 0; i < 20; ++i)
            pts.push_back(P(i * 0.1, t0 + i * 10.0, 36));
        // The parked points are not identical: they shift by up to 0.008 km, as a receiver at rest
        // would. The filter has to recognise a standstill despite that scatter.
        for (int j = 0; j < 30; ++j)
            pts.push_back(P(2.0 + (j % 3) * 0.004, t0 + 200 + j * 10.0, 0, 100, (j % 2 ? 0.008 : -0.008)));
        for (int k = 1; k <= 10; ++k)
            pts.push_back(P(2.0 + k * 0.12, t0 + 500 + k * 12.0, 36));
        kivLine_C* line = AddLine(m_project, filter ? L"filtered" : L"kept", pts);
        // Counted before the import, because the filter removes points from this same line and not
        // from a copy.
        int before = PointCount(line);
        CStringList none;
        // A list of its own for each pass, so the second import does not take in the line of the
        // first.
        utList_C<kivLine_C> one;
        one.AddTail(line);
        CImportRows rows;
        rows.Fill(one, none, true, 0);
        Import(rows, filter);
        if (filter)
            EXPECT_LT(PointCount(line), before);
        else
            EXPECT_EQ(PointCount(line), before);
    }
}

TEST_F(ImportTest, SpanRunsFromTheFirstToTheLatestStartDate)
{
    // Starts on the base day + 0, + 3 and + 1 days; the last one ends later
    // than any start but end dates are not used.
    const double day = 86400;
    Drive(L"first", 2.0, 0);
    Drive(L"latest", 2.0, 3 * day);
    Drive(L"middle", 2.0, day);
    CImportRows rows;
    rows.Fill(m_lines, m_noFiles, true, 0);
    // The drives are listed with day offsets 0, 3 and 1. Taking the date of the last trip would
    // give base + 1, while the latest start gives base + 3.
    Import(rows, false);
    ASSERT_EQ(m_out.tracks.size(), 3u);
    CImportedSpan span;
    ASSERT_TRUE(ComputeImportedSpan(m_out.tracks, span));
    FILETIME start, end;
    m_out.tracks[0]->GetTimeSpan(start, end, true);
    int y, mo, d, h, mi, s;
    // The expected day comes from the first trip's own start in local time, so the test does not
    // depend on the time zone of the machine.
    FileTimeToLocalParts(start, y, mo, d, h, mi, s, 0, false);
    EXPECT_EQ(GetDayIndex(span.first), GetDayIndex(y, mo, d));
    EXPECT_EQ(GetDayIndex(span.last), GetDayIndex(y, mo, d) + 3);
}

TEST(ImportRowsTest, FilesWinOverLinesAndTypesOutsideThePickerGiveNoChoice)
{
    utList_C<kivLine_C> lines;
    // Address 16 holds no line, so this works only as long as Fill stores the pointer without
    // following it.
    lines.AddTail(reinterpret_cast<kivLine_C*>(16));
    CStringList files;
    CImportRows rows;
    for (int type : {-1, 0, 5, 6, 7})
    {
        // Fill replaces the earlier rows: the count is still 1 after five calls. Types 0 to 5 are
        // kept, while -1, 6 and 7 become -1.
        rows.Fill(lines, files, true, type);
        ASSERT_EQ(rows.Rows().size(), 1u);
        EXPECT_FALSE(rows.IsFileMode());
        EXPECT_EQ(rows.Rows()[0].nTripType, type >= 0 && type <= 5 ? type : -1) << type;
    }
    files.AddTail(L"R:\\SESSION\\GPSLog\\A.BIN");
    files.AddTail(L"R:\\SESSION\\GPSLog\\B.BIN");
    // lines still holds its entry here, yet the two files give two rows and not three, and their
    // pLine is null.
    rows.Fill(lines, files, false, 3);
    ASSERT_TRUE(rows.IsFileMode());
    ASSERT_EQ(rows.Rows().size(), 2u);
    EXPECT_EQ(rows.Rows()[1].strPath, CString(L"R:\\SESSION\\GPSLog\\B.BIN"));
    EXPECT_EQ(rows.Rows()[1].pLine, nullptr);
    rows.SetAllChecked(true);
    EXPECT_TRUE(rows.Rows()[0].bChecked && rows.Rows()[1].bChecked);
}

// Builds little-endian UTF-16 with its byte order mark and no terminator. The letter F becomes 46
// 00 after the leading FF FE.
std::vector<BYTE> Utf16(const wchar_t* text)
{
    std::vector<BYTE> b = {0xFF, 0xFE};
    for (const wchar_t* p = text; *p; ++p)
    {
        b.push_back((BYTE)(*p & 0xFF));
        b.push_back((BYTE)(*p >> 8));
    }
    return b;
}

TEST(DeviceSysTest, TheLastIdentificationLineNamesTheModel)
{
    struct
    {
        const wchar_t* text;
        const wchar_t* model;
    } cases[] = {
        {L"FR-5200SR for identification\r\nAGPS:1\r\n", L"FR-5200SR"},
        {L"BL:1\r\nOTHER-1 for identification\r\nFR-5200SR for identification\r\n", L"FR-5200SR"},
        {L"for identification FR-5200SR\r\n", L""},            // at the line's start: no model
        {L"FR-5200SRfor identification\r\n", L"FR-5200SRfor"}, // up to the first blank
        {L"fr-5200sr for identification", L"fr-5200sr"},       // no line end, case kept
        {L"SN:1234\r\n", L""},
    };
    // Each text is parsed twice, as narrow bytes and as UTF-16, and must give the same model. The
    // UTF-16 buffer has no terminating zero, so the parser has to stop at the length it is given.
    for (auto& c : cases)
    {
        CStringA narrow(c.text);
        EXPECT_EQ(ParseDeviceSysModel((const BYTE*)narrow.GetString(), narrow.GetLength()), CString(c.model))
            << narrow.GetString();
        std::vector<BYTE> wide = Utf16(c.text);
        EXPECT_EQ(ParseDeviceSysModel(wide.data(), wide.size()), CString(c.model)) << "UTF-16 " << narrow.GetString();
    }
}

void WriteText(const CString& path, const char* text)
{
    HANDLE h = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    // A fatal check needs a function returning void, and it leaves just this helper: the calling
    // test goes on.
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    DWORD n = 0;
    ::WriteFile(h, text, (DWORD)strlen(text), &n, nullptr);
    CloseHandle(h);
}

// A drive-like folder with CONFIG\Device.sys naming model (none: no file)
// and the given log files.
CString MakeDrive(const TempFolder& base, LPCWSTR name, const char* model, std::vector<LPCWSTR> logs)
{
    // The root ends in a backslash, so relative paths can be appended to it directly.
    CString root = base.Path() + L"\\" + name + L"\\";
    // CreateDirectoryW makes one level at a time, so parents come before their children.
    CreateDirectoryW(root, nullptr);
    CreateDirectoryW(root + L"CONFIG", nullptr);
    CreateDirectoryW(root + L"SESSION", nullptr);
    CreateDirectoryW(root + L"SESSION\\GPSLog", nullptr);
    if (model)
        WriteText(root + L"CONFIG\\Device.sys", (std::string(model) + " for identification\r\n").c_str());
    for (LPCWSTR log : logs)
        WriteText(root + L"SESSION\\GPSLog\\" + log, "");
    return root;
}

TEST(LoggerDriveTest, TheDriveThatNamedTheModelIsListedEvenWithALaterOtherModel)
{
    TempFolder base;
    CString none = MakeDrive(base, L"n", nullptr, {});
    CString logger = MakeDrive(base, L"r", "FR-5200SR", {L"A.BIN", L"B.BIN", L"C.TXT"});
    CString other = MakeDrive(base, L"s", "OTHER-9", {L"X.BIN"});
    // A drive without Device.sys before the logger and one with another model after it must not
    // change the result.
    EXPECT_EQ(FindMassStorageRoot({none, logger, other}), logger);
    EXPECT_EQ(FindMassStorageRoot({other, none}), CString()) << "another model: the serial link";
    CStringList files;
    ListLogFiles(logger, files);
    ASSERT_EQ(files.GetCount(), 2);
    std::vector<CString> got = {files.GetHead(), files.GetTail()};
    // The order in which a folder lists its files is not guaranteed, so the paths are sorted
    // before they are compared. C.TXT is missing because of its extension.
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got[0], logger + L"SESSION\\GPSLog\\A.BIN");
    EXPECT_EQ(got[1], logger + L"SESSION\\GPSLog\\B.BIN");
}

TEST(LoggerDriveTest, ClearingDeletesTheLogFilesOnlyAndCountsFailures)
{
    TempFolder base;
    CString root = MakeDrive(base, L"r", "FR-5200SR", {L"A.BIN", L"B.BIN"});
    CreateDirectoryW(root + L"SESSION\\GPSLog\\sub", nullptr);
    // Opened with no sharing, so B.BIN cannot be deleted while the handle is open. That gives the
    // one failure expected below, or none if the open itself failed.
    HANDLE held = CreateFileW(root + L"SESSION\\GPSLog\\B.BIN", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_EQ(DeleteLoggerLogFiles(root), held != INVALID_HANDLE_VALUE ? 1 : 0);
    CloseHandle(held);
    EXPECT_EQ(GetFileAttributesW(root + L"SESSION\\GPSLog\\A.BIN"), INVALID_FILE_ATTRIBUTES);
    EXPECT_NE(GetFileAttributesW(root + L"SESSION\\GPSLog\\sub"), INVALID_FILE_ATTRIBUTES);
    // With the handle closed, the second pass deletes B.BIN and reports no failure. The subfolder
    // remains and is not counted as one.
    EXPECT_EQ(DeleteLoggerLogFiles(root), 0);
    EXPECT_EQ(GetFileAttributesW(root + L"SESSION\\GPSLog\\B.BIN"), INVALID_FILE_ATTRIBUTES);
}

} // namespace
