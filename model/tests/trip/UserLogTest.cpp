// The user's log download from a log file into a track file and trips, the
// fitness goal's schedules and defaults, and the daily records.
#include <cmath>
#include <cstring>
#include <limits>

#include "DateRecord.h"
#include "kivGeoNode.h"
#include "GPSLogPoint.h"
#include "SportDate.h"
#include "LogRecords.h"
#include "TripTestUtil.h"

namespace
{

const int32_t kT0 = 1714552200; // 2024-05-01 08:30:00 UTC

// Nine points north about 0.55 km apart, after an "R" mark of count 0.
std::string NinePoints()
{
    std::string s = Rec('R', 0, 0, 0, 0);
    for (int i = 0; i < 9; ++i)
        s += Rec('P', 47.5 + i * 0.005, 8.25, kT0 + i * 30);
    return s;
}

// Writes the bytes by their size, so zero bytes inside the binary records survive, and replaces a
// file of the same name. The returned path goes straight to a reader.
CString WriteLog(const CString& folder, LPCWSTR name, const std::string& bytes)
{
    CString path = CombinePath(folder, name, false);
    HANDLE h = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD n = 0;
    WriteFile(h, bytes.data(), (DWORD)bytes.size(), &n, nullptr);
    CloseHandle(h);
    return path;
}

// Returns the number of records processed, which can exceed the points stored, or -1 when the file
// does not open, so that a failed open differs from an empty log's 0.
int ReadRecords(const CString& path, CGPSLogPointArray& points)
{
    CFile f;
    if (!f.Open(path, CFile::modeRead | CFile::shareDenyNone))
        return -1;
    return ReadLogFileRecords(f, points);
}

int g_progressCalls = 0;
// Counts the calls with status 104. The count is global and adds up across imports, so a test sets
// it to 0 first.
unsigned char CountProgress(int, INT_PTR, int status, ...)
{
    if (status == 104)
        ++g_progressCalls;
    return 1;
}

} // namespace

class UserLogTest : public WorkspaceTest
{
protected:
    // Fixes the ReadLog arguments that do not vary between the tests; results come back through
    // lines, files and device, next to ReadLog's own return code.
    int Import(LPCWSTR path, utList_C<kivLine_C>& lines, CStringList& files, int& device)
    {
        return m_user->ReadLog(path, lines, files, 5, 1, 0, 1, 115200, device, &CountProgress, 0, 0, 0, 0, 60);
    }
};

TEST_F(UserLogTest, LogFileRecordsTypesAndRefusals)
{
    struct Case
    {
        const char* what;
        std::string bytes;
        // Records the reader counts, refused ones included. In the last case five records give 3:
        // the zero latitude and the 'M' record are skipped, while the NaN, the 1998 time and the
        // good point count.
        int processed;
        int stored;
    } cases[] = {
        {"empty", "", 0, 0},
        {"100 bytes", std::string(100, 'x'), 0, 0},
        {"R then nine points", NinePoints(), 9, 9},
        // Zero coordinates are skipped; NaN and before 2000 are refused but counted.
        {"skips and refusals",
         Rec('P', 0.0, 8.0, kT0) + Rec('P', std::numeric_limits<double>::quiet_NaN(), 8.0, kT0) +
             Rec('P', 47.0, 8.0, 900000000) + Rec('M', 47.0, 8.0, kT0) + Rec('P', 47.0, 8.0, kT0),
         3, 1},
    };
    int n = 0;
    for (const Case& c : cases)
    {
        CString name;
        name.Format(L"case%d.log", ++n);
        CGPSLogPointArray points(false);
        EXPECT_EQ(ReadRecords(WriteLog(m_dir.Path(), name, c.bytes), points), c.processed) << c.what;
        EXPECT_EQ(points.GetCount(), c.stored) << c.what;
    }

    // "R" with a back count marks an earlier point; a count past the start
    // is ignored; "N" marks the next point.
    std::string marks = Rec('P', 47.0, 8.0, kT0) + Rec('P', 47.01, 8.0, kT0 + 1) + Rec('R', 0, 0, 0, 2) +
                        Rec('P', 47.02, 8.0, kT0 + 2) + Rec('R', 0, 0, 0, 1000) + Rec('N', 0, 0, 0) +
                        Rec('P', 47.03, 8.0, kT0 + 3);
    CGPSLogPointArray points(false);
    ASSERT_EQ(ReadRecords(WriteLog(m_dir.Path(), L"marks.log", marks), points), 4);
    // When the 'R' with count 2 arrives, two points are stored, so it marks index 2 - 2 = 0. Marks
    // are not processed points, hence 4 and not 7 above.
    EXPECT_EQ(points.GetAt(0).tag, 'R');
    EXPECT_EQ(points.GetAt(1).tag, 'P');
    EXPECT_EQ(points.GetAt(2).tag, 'P');
    EXPECT_EQ(points.GetAt(3).tag, 'N');
    EXPECT_NEAR(points.GetAt(1).lat, 47.01, 1e-9);
    EXPECT_EQ(points.GetAt(1).utcTime, kT0 + 1);

    CGPSLogPointArray nine(false);
    ReadRecords(WriteLog(m_dir.Path(), L"nine.log", NinePoints()), nine);
    EXPECT_EQ(nine.GetAt(0).tag, 'R');
    EXPECT_EQ(nine.GetAt(1).tag, 'P');
}

TEST_F(UserLogTest, LogFileBecomesTrackFileAndTrip)
{
    // The display time zone is global state that the trip takes over, so it is set before the
    // import and read back through GetTimeZone below.
    g_nDispTimeZoneBias = -60;
    g_bDispTimeZoneDST = 1;
    g_strDispTimeZone = L"Central Zone";
    // The folder TrackFile_1 is occupied beforehand, so the import has to move on to number 2 for
    // the file, the folder and the line name.
    CreateDirectoryW(CombinePath(Workspace(), L"TrackFile_1", false), nullptr);

    CString path = WriteLog(m_dir.Path(), L"drive.log", NinePoints());
    utList_C<kivLine_C> lines;
    CStringList files;
    int device = 0;
    g_progressCalls = 0;
    ASSERT_EQ(Import(path, lines, files, device), 0);
    ASSERT_EQ(lines.GetCount(), 1);
    ASSERT_EQ(files.GetCount(), 1);
    EXPECT_EQ(files.GetHead(), CString(L"TrackFile_2"));
    EXPECT_GT(g_progressCalls, 0);
    kivLine_C* line = lines.GetHead();
    EXPECT_STREQ(line->GetName(), L"TrackFile_2");
    EXPECT_EQ(line->GetWPCount(), 9);
    kivWayPoint_C* first = line->GetFirstWP();
    ASSERT_NE(first, nullptr);
    EXPECT_NEAR(first->fLatitude, 47.5, 1e-6);
    EXPECT_NE(first->GetGPSLogObj(), nullptr);
    EXPECT_TRUE(IsFolder(CombinePath(Workspace(), L"TrackFile_2", false)));

    CSportTrack* trip = CreateSportTrack(m_user, line, L"TrackFile_2", 3);
    ASSERT_NE(trip, nullptr);
    EXPECT_EQ(trip->GetTrackFile(), CString(L"TrackFile_2"));
    EXPECT_EQ(trip->GetTrackName(), CString(L"TrackFile_2"));
    EXPECT_EQ(trip->GetName(), CString(L"TrackFile_2"));
    EXPECT_EQ(trip->GetUserID(), m_user->GetUserID());
    EXPECT_EQ((int)trip->GetSportType(), 3);
    int bias = 0;
    bool dst = false;
    CString zone;
    trip->GetTimeZone(bias, dst, zone);
    EXPECT_EQ(bias, -60);
    EXPECT_TRUE(dst);
    EXPECT_EQ(zone, CString(L"Central Zone"));
    EXPECT_EQ(trip->GetIndexLine()->GetWPCount(), 2);
    EXPECT_EQ(m_user->GetTrackCount(), 1);
    trip->CalcStatistics();
    EXPECT_NEAR(trip->GetTotalDistance(), 8 * 0.005 * kKmPerDegree, 0.05);

    // Files that hold no record or no usable point give no line.
    struct Bad
    {
        LPCWSTR name;
        std::string bytes;
        int result;
    } bad[] = {
        {L"empty.log", "", 26},
        {L"odd.log", std::string(100, '\1'), 0},
        {L"zeros.log", Rec('P', 0, 0, kT0), 0},
    };
    for (const Bad& b : bad)
    {
        utList_C<kivLine_C> none;
        CStringList noFiles;
        device = 0;
        EXPECT_EQ(Import(WriteLog(m_dir.Path(), b.name, b.bytes), none, noFiles, device), b.result);
        EXPECT_EQ(none.GetCount(), 0);
        EXPECT_EQ(noFiles.GetCount(), 0);
        if (b.result == 26)
        {
            EXPECT_NE(device, 0);
        }
    }
    // Imports that give no line must leave no folder behind; TrackFile_3 would have been the next
    // free name.
    EXPECT_FALSE(IsFolder(CombinePath(Workspace(), L"TrackFile_3", false)));
}

// A download hands back the lines longer than 1 km that are no trip of the
// user yet (same start and end time), in order; a trip may still be made of
// a line of exactly 1 km.
TEST_F(UserLogTest, DownloadedLinesHandedBackAreLongerThanOneKilometreAndNoTripYet)
{
    // Driven runs from 0 to 180 s. Again has the same two times and is dropped as already a trip,
    // while Longer shares the start but ends at 240 s and is kept.
    ASSERT_NE(MakeTrip(L"Driven", Straight(4, 1.0, 60, 60)), nullptr);
    CString file;
    kivProject_C* project = NewTrackFile(file);
    ASSERT_NE(project, nullptr);
    // No pair of coordinates is exactly 1 km apart: the length is set on the
    // line's one segment.
    auto withLength = [&](LPCWSTR name, double km, double startSec)
    {
        kivLine_C* line = AddLine(project, name, {P(0, startSec, 60), P(1.0, startSec + 60, 60)});
        line->GetFirstSegment()->SetLength(km, true);
        return line;
    };
    // nextafter gives the closest double on either side of 1.0, so a limit of >= instead of >
    // would show at once. The starts at 1000, 2000 and 3000 s match no trip, which leaves the
    // length to decide.
    kivLine_C* below = withLength(L"Below", std::nextafter(1.0, 0.0), 1000);
    kivLine_C* exact = withLength(L"Exact", 1.0, 2000);
    kivLine_C* above = withLength(L"Above", std::nextafter(1.0, 2.0), 3000);
    kivLine_C* again = AddLine(project, L"Again", Straight(4, 1.0, 60, 60));
    kivLine_C* longer = AddLine(project, L"Longer", Straight(5, 1.0, 60, 60));
    // Guards the set-up: if GetLength did not return the set value exactly, the boundary cases
    // would prove nothing.
    ASSERT_EQ(exact->GetLength(), 1.0);

    utList_C<kivLine_C> downloaded;
    for (kivLine_C* line : {below, exact, above, again, longer})
        downloaded.AddTail(line);
    utList_C<kivLine_C> lines;
    m_user->KeepLines(downloaded, lines);
    ASSERT_EQ(lines.GetCount(), 2);
    EXPECT_EQ(lines.GetHead(), above);
    EXPECT_EQ(utList_C<kivLine_C>::GetAt(lines.GetTailPosition()), longer);

    // Making a trip uses the softer limit: just below 1 km is refused with null, while exactly 1
    // km is accepted though KeepLines dropped it.
    EXPECT_EQ(CreateSportTrack(m_user, below, file, 0), nullptr);
    EXPECT_NE(CreateSportTrack(m_user, exact, file, 0), nullptr);
}

TEST(FitnessGoal, Schedules)
{
    // Kind 0 derives the weeks from the loss: 80 to 75 at 0.3 a week is 16.7, rounded up to 17, so
    // 119 days to 29 April. Kind 1 derives the loss, 5 / 4 = 1.25. Kind 2 takes the goal date: 8
    // days round up to 2 weeks, so 2.5 a week, and a goal on the start day gives 0 weeks and 0
    // loss.
    struct Case
    {
        int kind;
        double loss;
        int weeks;
        int goalDay;
        int outWeeks;
        double outLoss;
        int outY, outM, outD;
    } cases[] = {
        {0, 0.5, 0, 0, 10, 0.5, 2024, 3, 11},   {0, 0.3, 0, 0, 17, 0.3, 2024, 4, 29},
        {0, 0.001, 0, 0, 1001, 0.001, 0, 0, 0}, {1, 0, 4, 0, 4, 1.25, 2024, 1, 29},
        {2, 0, 0, 9, 2, 2.5, 2024, 1, 9},       {2, 0, 0, 1, 0, 0, 2024, 1, 1},
    };
    for (const Case& c : cases)
    {
        struFitnessGoal g;
        g.bHasGoal = 1;
        g.nScheduleKind = c.kind;
        g.nStartYear = 2024;
        g.nStartMonth = 1;
        g.nStartDay = 1;
        g.dStartWeight = 80;
        // The loss of 0.001 gets a goal of 30, so that 50 / 0.001 = 50000 weeks runs far past the
        // limit, where 1001 is expected.
        g.dWeightGoal = c.kind == 0 && c.loss < 0.01 ? 30 : 75;
        g.dLossEveryWeek = c.loss;
        g.nNumOfWeeks = c.weeks;
        if (c.kind == 2)
        {
            g.nGoalYear = 2024;
            g.nGoalMonth = 1;
            g.nGoalDay = c.goalDay;
        }
        int kind, weeks, y, m, d;
        double loss;
        ASSERT_TRUE(g.UpdateSchedule(kind, loss, weeks, y, m, d));
        EXPECT_EQ(kind, c.kind);
        EXPECT_EQ(weeks, c.outWeeks) << c.kind << " " << c.loss;
        EXPECT_DOUBLE_EQ(loss, c.outLoss);
        if (c.outY)
        {
            EXPECT_TRUE(y == c.outY && m == c.outM && d == c.outD) << y << "-" << m << "-" << d;
        }
    }
    struFitnessGoal none;
    // The table holds no kind -7, so finding it afterwards shows that a refused call leaves kind
    // alone.
    int kind = -7, weeks = 0, y = 0, m = 0, d = 0;
    double loss = 0;
    EXPECT_FALSE(none.UpdateSchedule(kind, loss, weeks, y, m, d));
    EXPECT_EQ(kind, -7);
}

TEST_F(UserLogTest, GoalDefaultsAndStoredGoal)
{
    const struFitnessGoal& g = m_user->m_Goal;
    EXPECT_FALSE(g.bHasGoal);
    int time[3] = {280, 20, 5}, cal[3] = {120000, 10000, 2800}, times[3] = {0, 0, 3};
    double dist[3] = {3000, 300, 60};
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(g.nTotalTime[i], time[i]);
        EXPECT_EQ(g.dYearDistance[i], dist[i]);
        EXPECT_EQ(g.nYearCalories[i], cal[i]);
        EXPECT_EQ(g.dYearAscent[i], 0);
        EXPECT_EQ(g.nYearTimes[i], times[i]);
    }
    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE(g.bSportType[i]);

    // A stored goal of an unknown kind reads as no goal and saves as such.
    m_user->SetField(L"FieldGoalHasFitnessGoal", L"1");
    m_user->SetField(L"FieldGoalSetScheduleType", L"3");
    m_user->SetField(L"FieldGoalYearDistance1", L"12.5");
    m_user->SetField(L"FieldGoalSportType2", L"0");
    m_user->SetField(L"FieldWeight", L"72.9");
    m_user->SetField(L"FieldGender", L"valuemale");
    // A second user object over the same POI reads the fields anew, and what it saves is visible
    // through m_user->GetField.
    CSportUser reread(m_user->GetPOI());
    EXPECT_FALSE(reread.m_Goal.bHasGoal);
    // Fractions are cut off, not rounded: 12.5 reads as 12 here and 72.9 as 72 below.
    EXPECT_EQ(reread.m_Goal.dYearDistance[1], 12.0);
    EXPECT_FALSE(reread.m_Goal.bSportType[2]);
    EXPECT_EQ(reread.m_dWeight, 72.0);
    EXPECT_EQ(reread.m_nGender, 1);
    reread.SaveGoals();
    EXPECT_EQ(m_user->GetField(L"FieldGoalHasFitnessGoal"), CString(L"0"));
    EXPECT_EQ(m_user->GetField(L"FieldGoalSportType2"), CString(L"0"));
    EXPECT_EQ(m_user->GetField(L"FieldGoalTotalTime0"), CString(L"280"));
}

TEST_F(UserLogTest, GenderReadsMaleOnlyForValueMaleOrNoAttribute)
{
    // A new user has no gender attribute and reads as 0. An attribute that is present but empty
    // reads as 1, and so does valuemale, because the comparison is case-sensitive.
    EXPECT_EQ(CSportUser(m_user->GetPOI()).m_nGender, 0);
    const struct
    {
        const wchar_t* text;
        int gender;
    } cases[] = {{L"ValueMale", 0}, {L"", 1}, {L"valuemale", 1}, {L"ValueFemale", 1}};
    for (const auto& c : cases)
    {
        m_user->SetField(L"FieldGender", c.text);
        EXPECT_EQ(CSportUser(m_user->GetPOI()).m_nGender, c.gender) << (int)(&c - cases);
    }
}

TEST_F(UserLogTest, DailyRecordsCarryWeightsAndSave)
{
    SYSTEMTIME now;
    GetLocalTime(&now);
    int today = GetDayIndex(now.wYear, now.wMonth, now.wDay);
    // Going through the day index keeps the steps back right across month and year ends. The
    // lambda reads m_user at call time, so after the reload it asks the new user object.
    auto day = [&](int back)
    {
        CSportDateSpan s;
        s.SetDayIndex(today - back);
        return m_user->GetDateRecord(s.m_nStartYear, s.m_nStartMonth, s.m_nStartDay);
    };
    // Asking for a day without a record creates one in memory, with no POI behind it; asking again
    // returns the same object.
    CDateRecord* fresh = day(10);
    EXPECT_EQ(fresh->m_nEnoughWater, -1);
    EXPECT_EQ(fresh->m_pPOI, nullptr);
    EXPECT_EQ(day(10), fresh);

    day(5)->m_dWeight = 70;
    day(2)->m_dWeight = 72;
    // The 70 from five days back reaches the later days up to and including day 2, which then
    // hands its own 72 to days 1 and 0. Day 2 keeps 70 as its carried weight beside its own 72.
    day(5)->CarryWeightForward();
    day(2)->CarryWeightForward();
    double w = 0;
    // Without a weight of its own the day answers with the carried one; ten days back there is
    // neither, so GetWeight returns false.
    EXPECT_TRUE(day(3)->GetWeight(w));
    EXPECT_EQ(w, 70);
    EXPECT_EQ(day(4)->m_dCarriedWeight, 70);
    EXPECT_EQ(day(2)->m_dCarriedWeight, 70);
    EXPECT_EQ(day(1)->m_dCarriedWeight, 72);
    EXPECT_EQ(day(0)->m_dCarriedWeight, 72);
    EXPECT_FALSE(day(10)->GetWeight(w));

    // Only records holding something are written; water alone is not.
    day(10)->m_nEnoughWater = 1;
    day(2)->m_strDiary = L"tired";
    m_user->SaveGoals();
    EXPECT_EQ(day(10)->m_pPOI, nullptr);
    EXPECT_EQ(day(3)->m_pPOI, nullptr);
    ASSERT_NE(day(2)->m_pPOI, nullptr);
    EXPECT_EQ(day(2)->GetField(L"RecordFieldDiary"), CString(L"tired"));
    EXPECT_EQ(SportParseInt(day(2)->GetField(L"RecordFieldUserID")), m_user->GetUserID());

    // A reloaded workspace finds the records again under their user.
    ASSERT_TRUE(m_dm->SaveAll());
    m_dm->CloseWorkspace();
    ASSERT_EQ(m_dm->SetWorkspace(m_dir.Path()), 0);
    // The old user belonged to the closed workspace, so the pointer is fetched again before day()
    // is used.
    m_user = m_dm->m_pActiveUser;
    ASSERT_NE(m_user, nullptr);
    EXPECT_EQ(day(2)->m_dWeight, 72);
    EXPECT_EQ(day(2)->m_strDiary, CString(L"tired"));
    EXPECT_EQ(day(0)->m_dCarriedWeight, 72);
    // SaveGoals wrote no record for this day, yet its carried 70 must be back after loading.
    EXPECT_EQ(day(3)->m_dCarriedWeight, 70);
}

TEST_F(UserLogTest, TripDatesAndProfileFields)
{
    ASSERT_NE(MakeTrip(L"b", Straight(3, 1.0, 60, 60, 86400), 0), nullptr);
    ASSERT_NE(MakeTrip(L"a", Straight(3, 1.0, 60, 60, 0), 1), nullptr);
    ASSERT_NE(MakeTrip(L"c", Straight(3, 1.0, 60, 60, 3600), 0), nullptr);
    std::vector<CSportDate> dates;
    // Three trips fall on two dates: a and c both start on 7 March, b on the 8th. The dates come
    // out ascending although b was made first.
    EXPECT_EQ(m_user->CollectTrackDates(dates, 8, false, 2024, 1, 1, 2024, 12, 31), 2);
    EXPECT_TRUE(dates[0].nDay == 7 && dates[1].nDay == 8);
    std::vector<CSportDate> business;
    EXPECT_EQ(m_user->CollectTrackDates(business, 0, false, 2024, 3, 8, 2024, 3, 8), 1);

    m_user->SetRegNum(L"AB-123");
    EXPECT_EQ(m_user->m_strRegNum, CString(L"AB-123"));
    EXPECT_EQ(m_user->GetField(L"UserFieldRegNum"), CString(L"AB-123"));
}

namespace
{
struTrackFilter OnDay(int y, int m, int d)
{
    struTrackFilter f = {};
    f.bByDay = 1;
    f.nYear = y, f.nMonth = m, f.nDay = d;
    return f;
}
struTrackFilter Between(int y1, int m1, int d1, int y2, int m2, int d2)
{
    struTrackFilter f = {};
    f.bByRange = 1;
    f.nFromYear = y1, f.nFromMonth = m1, f.nFromDay = d1;
    f.nToYear = y2, f.nToMonth = m2, f.nToDay = d2;
    return f;
}
// Adds the purpose stage to a filter that may already hold a day or a range. An empty list still
// switches the stage on and so lets no trip through.
struTrackFilter OfPurposes(std::vector<int> purposes, struTrackFilter f = {})
{
    f.bByPurpose = 1;
    for (int p : purposes)
        f.bPurpose[p] = 1;
    return f;
}
} // namespace

// The trips come out in start order whatever order they were added in; each
// stage keeps only its trips, both ends of a range included.
TEST_F(UserLogTest, FilterTracksSortsTheTripsAndAppliesEachStage)
{
    const double kDay = 86400;
    auto trip = [&](LPCWSTR name, double start, int purpose)
    {
        CSportTrack* t = MakeTrip(name, Straight(3, 1.0, 60, 60, start), purpose);
        EXPECT_NE(nullptr, t);
        return t;
    };
    // Added out of order: D 03-10, B 03-08 10:00 (purpose 4), C 03-09, A 03-08 08:00.
    trip(L"D", 3 * kDay, 0);
    CSportTrack* b = trip(L"B", kDay + 2 * 3600, 4);
    trip(L"C", 2 * kDay, 0);
    CSportTrack* a = trip(L"A", kDay, 0);
    // Joins the names in list order, so one string comparison checks both which trips passed and
    // their order. The list is new on every call, because FilterTracks appends to what it is
    // given.
    auto names = [&](const struTrackFilter& f)
    {
        utList_C<CSportTrack> out;
        m_user->FilterTracks(f, out, false);
        std::wstring s;
        for (utListNode_S* pos = out.GetHeadPosition(); pos;)
            s += (LPCWSTR)utList_C<CSportTrack>::GetNext(pos)->GetName();
        return s;
    };
    struct Case
    {
        const char* what;
        struTrackFilter filter;
        std::wstring expected;
    } cases[] = {
        {"no stage", {}, L"ABCD"},
        {"one day", OnDay(2024, 3, 8), L"AB"},
        {"a day without trips", OnDay(2024, 3, 11), L""},
        {"a range of one day", Between(2024, 3, 9, 2024, 3, 9), L"C"},
        {"a reversed range", Between(2024, 3, 10, 2024, 3, 8), L""},
        {"both ends included", Between(2024, 3, 8, 2024, 3, 10), L"ABCD"},
        {"across a year", Between(2023, 12, 31, 2024, 3, 9), L"ABC"},
        {"one purpose", OfPurposes({4}), L"B"},
        {"no purpose allowed", OfPurposes({}), L""},
        {"day and purpose", OfPurposes({0}, OnDay(2024, 3, 8)), L"A"},
        {"range and purposes", OfPurposes({0, 4}, Between(2024, 3, 8, 2024, 3, 9)), L"ABC"},
    };
    for (const Case& k : cases)
        EXPECT_EQ(k.expected, names(k.filter)) << k.what;

    // The count includes what the list held before.
    utList_C<CSportTrack> out;
    out.AddTail(b);
    // The list already held b and the day matches A and B, so 1 + 2 = 3; b is not recognised as a
    // duplicate.
    EXPECT_EQ(3, m_user->FilterTracks(OnDay(2024, 3, 8), out, false));

    // A trip that starts before all others comes first at the next filter.
    trip(L"Z", 0, 0);
    EXPECT_EQ(L"ZABCD", names({}));

    // Removing unlinks one entry of the trip; an absent trip changes nothing.
    m_user->RemoveTrack(b);
    EXPECT_EQ(L"ZACD", names({}));
    m_user->RemoveTrack(b);
    EXPECT_EQ(L"ZACD", names({}));
    // Adding a trip the user already has makes a second entry, so one RemoveTrack brings the list
    // back to a single A.
    m_user->AddTrack(a);
    EXPECT_EQ(L"ZAACD", names({}));
    m_user->RemoveTrack(a);
    EXPECT_EQ(L"ZACD", names({}));
    EXPECT_EQ(4, m_user->GetTrackCount());
}
