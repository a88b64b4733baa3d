// Second family record unpacking, decoded record exports, modem registry
// information and port discovery of a registered fake adapter.
#include <gtest/gtest.h>
#include <windows.h>
#include <setupapi.h>
#include <afx.h>
#include <stdio.h>
#include <algorithm>
#include <string.h>
#include <string>
#include <vector>

#include "DevClock.h"
#include "GPSCtrl.h"
#include "GPSLogPoint.h"
#include "ModemInfo.h"
#include "MtkLogRecords.h"
#include "ProjectDb.h"
#include "ScratchStore.h"
#include "SerialDiscovery.h"
#include "XmLogger.h"
#include "kivObj.h"
#include "kivProject.h"

namespace
{

// ---- second family records ----

TEST(XmRecord, PackedDateSpeedAndAltitude)
{
    // Read with the high byte first this is 0x20421800: year field 8 (2006 + 8 = 2014), month 1,
    // day 1, hour 1, and 0x800 = 32 << 6, which is minute 32 with second 0.
    unsigned char rec[16] = {0x20, 0x42, 0x18, 0x00};
    float lon = 121.5f, lat = -25.25f;
    memcpy(rec + 4, &lon, 4);
    memcpy(rec + 8, &lat, 4);
    rec[12] = 0x01;
    // The speed is byte 12 doubled plus the top bit of byte 13: 1 * 2 + 1 = 3. Bit 0x40 is the
    // sign of the altitude, and the low bits stand above byte 14: 1 * 256 + 0, negated, gives
    // -256.
    rec[13] = 0x80 | 0x41; // lowest speed bit, negative, altitude high bits 1
    rec[14] = 0x00;
    XmRecord_S r;
    ASSERT_TRUE(XmDecodeRecord(rec, r));
    EXPECT_EQ(2014, r.year);
    EXPECT_EQ(1, r.month);
    EXPECT_EQ(1, r.day);
    EXPECT_EQ(1, r.hour);
    EXPECT_EQ(32, r.minute);
    EXPECT_EQ(0, r.second);
    EXPECT_EQ(3, r.speed);
    EXPECT_EQ(-256, r.altitude);
    EXPECT_FLOAT_EQ(121.5f, r.lon);
    EXPECT_FLOAT_EQ(-25.25f, r.lat);
    int64_t t = 0;
    ASSERT_TRUE(XmRecordTime(r, t));
    EXPECT_EQ(1388539920LL, t); // 2014-01-01 01:32:00

    // A first byte of 0xFF is enough to refuse the record, although its other fields are still the
    // good ones from above. Unwritten slots in a log look like this.
    rec[0] = 0xFF;
    EXPECT_FALSE(XmDecodeRecord(rec, r));
    // Month 13 passes as a struct but has no time, so the conversion has to check the fields
    // itself.
    XmRecord_S bad = {2014, 13, 1, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_FALSE(XmRecordTime(bad, t));
}

TEST(XmParse, ShortOrEmptyLogsHaveNoData)
{
    CXmLoggerDriver driver;
    driver.Init(5, 0, 1, nullptr, 0);
    utList_C<kivLine_C> lines;
    {
        CMemFile f(1024);
        // One byte less than the 8192 bytes that come before the first track record.
        std::vector<unsigned char> bytes(8191, 0);
        f.Write(bytes.data(), UINT(bytes.size()));
        f.SeekToBegin();
        EXPECT_EQ(GPS_NO_DATA, driver.ParseLog(nullptr, nullptr, f, lines, 60));
    }
    {
        CMemFile f(1024);
        // Long enough for four track slots of 16 bytes, but each of them is blank. The project may
        // be null in both cases, as the lack of data is found before a line is made.
        std::vector<unsigned char> bytes(8192 + 64, 0xFF);
        f.Write(bytes.data(), UINT(bytes.size()));
        f.SeekToBegin();
        EXPECT_EQ(GPS_NO_DATA, driver.ParseLog(nullptr, nullptr, f, lines, 60));
    }
}

// Wine hands out the same process ids run after run, and the temporary
// folder outlives the run: the start of this run tells the folders apart.
unsigned long long RunStamp()
{
    // Set at the first call and the same from then on, so a path built twice from one stem in a
    // run names the same file.
    static const unsigned long long stamp = GetTickCount64();
    return stamp;
}

// GetTempPathW returns the folder with a closing backslash, so the stem can follow directly.
std::wstring TempPath(const wchar_t* stem)
{
    wchar_t tmp[MAX_PATH];
    GetTempPathW(MAX_PATH, tmp);
    return std::wstring(tmp) + stem + std::to_wstring(GetCurrentProcessId()) + L"_" + std::to_wstring(RunStamp());
}

// A file that cannot be opened gives an empty vector, which the size check in the caller then
// reports.
std::vector<unsigned char> ReadAll(const std::wstring& path)
{
    std::vector<unsigned char> out;
    FILE* f = _wfopen(path.c_str(), L"rb");
    if (!f)
        return out;
    unsigned char buf[256];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0)
        out.insert(out.end(), buf, buf + n);
    fclose(f);
    return out;
}

TEST(XmSettings, ScrambledRoundTripAndRefusals)
{
    std::wstring path = TempPath(L"zv_xmsettings_");
    // The second text has 31 characters, the longest that fits: a field has 32 bytes and one goes
    // to the terminator.
    ASSERT_TRUE(XmWriteSettingsFile(path.c_str(), "Logger owner", "0123456789abcdef0123456789abcde"));
    std::vector<unsigned char> raw = ReadAll(path);
    // Two fields of 32 bytes each, whatever the length of the texts.
    ASSERT_EQ(64u, raw.size());
    EXPECT_EQ(std::string::npos, std::string(raw.begin(), raw.end()).find("Logger")); // not stored plain
    std::string a, b;
    ASSERT_TRUE(XmReadSettingsFile(path.c_str(), a, b));
    EXPECT_EQ("Logger owner", a);
    EXPECT_EQ("0123456789abcdef0123456789abcde", b);
    // Same text in both fields scrambles differently.
    ASSERT_TRUE(XmWriteSettingsFile(path.c_str(), "same", "same"));
    raw = ReadAll(path);
    // Compares the two halves of the file. Equal halves would give away that both texts are the
    // same.
    EXPECT_NE(0, memcmp(raw.data(), raw.data() + 32, 32));

    // A text that does not fit leaves the file as it was.
    EXPECT_FALSE(XmWriteSettingsFile(path.c_str(), "x", std::string(32, 'y').c_str()));
    ASSERT_TRUE(XmReadSettingsFile(path.c_str(), a, b));
    EXPECT_EQ("same", a);
    EXPECT_EQ("same", b);

    // A file of another size, or none, reads as nothing and changes nothing.
    FILE* f = _wfopen(path.c_str(), L"ab");
    ASSERT_TRUE(f);
    fputc(0, f);
    fclose(f);
    // Known values in both outputs, to show that a refused read does not touch them.
    a = b = "kept";
    EXPECT_FALSE(XmReadSettingsFile(path.c_str(), a, b));
    EXPECT_EQ("kept", a);
    DeleteFileW(path.c_str());
    EXPECT_FALSE(XmReadSettingsFile(path.c_str(), a, b));
    EXPECT_EQ("kept", b);

    unsigned char bytes[40] = {1, 2, 3};
    unsigned char copy[40];
    memcpy(copy, bytes, sizeof bytes);
    // Scrambling is its own inverse: a second pass over the same bytes brings them back, so one
    // function serves reading and writing. The 40 bytes show that it is not tied to the file size
    // of 64.
    XmScrambleSettings(bytes, sizeof bytes);
    EXPECT_NE(0, memcmp(bytes, copy, sizeof bytes));
    XmScrambleSettings(bytes, sizeof bytes);
    EXPECT_EQ(0, memcmp(bytes, copy, sizeof bytes));
}

// ---- decoded records: CSV and text ----

struct TempText
{
    // A temporary file that the C runtime removes on close. Tests write through f and read back
    // with Read.
    FILE* f = tmpfile();
    ~TempText()
    {
        if (f)
            fclose(f);
    }
    std::string Read()
    {
        // C needs a flush or a reposition when a stream changes from writing to reading. Read
        // starts from the beginning, so it returns everything written so far, not only the latest
        // part.
        fflush(f);
        rewind(f);
        std::string s;
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, f)) > 0)
            s.append(buf, n);
        return s;
    }
};

// The height is 12.5 in each record, which is why it turns up in the expected texts. By default
// the record has a valid fix of 2 and no logged reason.
MtkLogRecord_S Rec(uint32_t time, double lat, double lon, float speed, uint16_t reason = 0, uint16_t fix = 2)
{
    MtkLogRecord_S r;
    r.time = time;
    r.lat = lat;
    r.lon = lon;
    r.speed = speed;
    r.height = 12.5f;
    r.reason = reason;
    r.fix = fix;
    return r;
}

TEST(LogRecords, CsvLine)
{
    CMtkLogRecordArray a;
    MtkLogRecord_S r = Rec(1388539920, -33.5, 151.25, 36.0f, RCR_T | RCR_B);
    r.millisecond = 250;
    // Stored in hundredths: 150 is printed as 1.50.
    r.pdop = 150;
    // The high byte is the number of satellites used and the low byte the number in view, printed
    // as 7/ 9 with a padded width of two.
    r.satCounts = (7 << 8) | 9;
    r.ResizeSatellites(2);
    // The 0x100 flag in the satellite number becomes the # mark, and the number itself is printed
    // as 05. The third value, 120, is missing from the line because its column is not switched on.
    r.sats[0] = {0x100 | 5, 45, 120, 38};
    r.sats[1] = {12, 10, 300, 20};
    a.Add(r);
    MtkLogRecord_S skipped = r;
    // A skipped record gets no line, so the output ends after index 1.
    skipped.skip = 1;
    a.Add(skipped);
    LogFormat_S s;
    s.RCR = s.UTC = s.MS = s.VALID = s.LATITUDE = s.LONGITUDE = s.HEIGHT = s.SPEED = s.PDOP = s.NSAT = 1;
    s.SID = s.ELE = s.SNR = 1;
    TempText t;
    // The offset is in minutes: 120 turns 01:32 UTC into 03:32 local time. The last argument asks
    // for the header line.
    ASSERT_TRUE(a.WriteCsv(t.f, s, 120, true));
    EXPECT_EQ("INDEX, RCR, UTC DATE, UTC TIME, LOCAL DATE, LOCAL TIME, MS, VALID, LATITUDE, N/S, LONGITUDE, E/W, "
              "HEIGHT, SPEED, PDOP, NSAT(USED/VIEW), SAT INFO (SID-ELE-SNR)\r\n"
              "1, TB, 2014/01/01, 01:32:00, 2014/01/01, 03:32:00, 250, SPS, 33.50000000, S, 151.25000000, E, "
              "12.500 M, 36.000 km/h, 1.50,  7/ 9, #05-45-38;12-10-20\r\n",
              t.Read());
    CMtkLogRecordArray empty;
    // Without records the export reports failure instead of writing an empty table.
    EXPECT_FALSE(empty.WriteCsv(t.f, s, 0, false));
}

TEST(LogRecords, TextExportTimesReasonsAndSegments)
{
    CMtkLogRecordArray a;
    // 13:05:09 UTC, moving for 20 s at 30 km/h: stays moving.
    a.Add(Rec(1388581509, 1, 2, 30));
    a.Add(Rec(1388581519, 1, 2, 30));
    a.Add(Rec(1388581529, 1, 2, 30));
    // 30 s after the start. The moving run lasted from :09 to :29, long enough to stay moving, and
    // this stop is still written as the last line of segment 1.
    a.Add(Rec(1388581539, 1, 2, 2));       // stopped, 10 s after: closes the first segment
    a.Add(Rec(1388581540, 1, 2, 1, 0, 1)); // no fix: passed over
    // An hour later: a new segment.
    a.Add(Rec(1388585200, 1, 2, 60));
    a.Add(Rec(1388585220, 1, 2, 60));
    TempText t;
    ASSERT_TRUE(a.WriteText(t.f));
    std::string out = t.Read();
    // Position 0 means that the output starts with this line. The last field is the reason in
    // binary: 0010 is 2, moving, and 0001 in the next check is 1, stopped.
    EXPECT_EQ(0u, out.find("$1|01/01/2014|01:05:09 PM|1.000000|2.000000|12.500000|30.000000|0010#"));
    // The stop line is followed directly by $2, so the segment number goes up exactly there.
    EXPECT_NE(std::string::npos, out.find("01:05:39 PM|1.000000|2.000000|12.500000|2.000000|0001#\r\n$2|"));
    // Speed 1 belongs only to the record without a fix, so this text would appear only if that
    // record were written.
    EXPECT_EQ(std::string::npos, out.find("1.000000|2.000000|12.500000|1.000000|"));
}

// Each record gets reason 1 for stopped or 2 for moving. A run of moving records is judged when a
// stop follows it, by the time from its first to its last record: 10 s is too short, 20 s is
// enough.
TEST(LogRecords, MotionClassification)
{
    CMtkLogRecordArray a;
    a.Add(Rec(1000, 0, 0, 60)); // 10 s at 60: set back to stopped
    a.Add(Rec(1010, 0, 0, 60));
    a.Add(Rec(1020, 0, 0, 0));
    a.Add(Rec(2000, 0, 0, 30)); // 20 s at 30: moving
    a.Add(Rec(2020, 0, 0, 30));
    a.Add(Rec(2030, 0, 0, 0));
    // At 250 the speed is above 200, so the record is not classified and the logged 9 stays.
    a.Add(Rec(3000, 0, 0, 250, 9)); // too fast: left as logged
    a.ClassifyMotion();
    int expected[] = {1, 1, 1, 2, 2, 1, 9};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(expected[i], a.GetAt(i).reason) << i;
    // An index out of range does not fail but returns the first record, so callers cannot use it
    // to find the end.
    EXPECT_EQ(1000u, a.GetAt(99).time); // out of range: item 0

    // A short run still open at the end: no stop has judged it, it stays moving.
    CMtkLogRecordArray open;
    open.Add(Rec(5000, 0, 0, 0));
    open.Add(Rec(5010, 0, 0, 60));
    open.Add(Rec(5020, 0, 0, 60));
    open.ClassifyMotion();
    EXPECT_EQ(1, open.GetAt(0).reason);
    EXPECT_EQ(2, open.GetAt(1).reason);
    EXPECT_EQ(2, open.GetAt(2).reason);
    TempText t;
    ASSERT_TRUE(open.WriteText(t.f));
    EXPECT_EQ(0u, t.Read().find("$1|")) << "the open run is written as a segment";
}

TEST(LogRecords, WideTextsAreTheCsvTexts)
{
    // The bit 0x20 is shown as N, so together with T the reason text is TN.
    MtkLogRecord_S r = Rec(1388539920, -33.5, 151.25, 36.0f, RCR_T | 0x20);
    r.satCounts = (7 << 8) | 9;
    r.ResizeSatellites(2);
    r.sats[0] = {0x100 | 5, 45, 120, 38};
    r.sats[1] = {12, 10, 300, 20};
    std::wstring d, t;
    ASSERT_TRUE(r.FormatUtcW(d, t));
    EXPECT_EQ(L"2014/01/01", d);
    EXPECT_EQ(L"01:32:00", t);
    // Minus 120 minutes takes 01:32 back past midnight, so day, month and year all have to change.
    ASSERT_TRUE(r.FormatLocalW(-120, d, t));
    EXPECT_EQ(L"2013/12/31", d);
    EXPECT_EQ(L"23:32:00", t);
    EXPECT_STREQ(L"SPS", r.FormatFixW());
    std::wstring la, ns, lo, ew;
    r.FormatLatLonW(la, ns, lo, ew);
    EXPECT_EQ(L"33.50000000", la);
    EXPECT_EQ(L"S", ns);
    EXPECT_EQ(L"151.25000000", lo);
    EXPECT_EQ(L"E", ew);
    EXPECT_EQ(L" 7/ 9", r.FormatSatCountW());
    // The first three switches choose the second, third and fourth satellite values, here 45 and
    // 38 without 120. The fourth switch is left out and defaults to on; it prints the satellite
    // number.
    EXPECT_EQ(L"#05-45-38;12-10-20", r.FormatSatellitesW(true, false, true));
    // Only the third value is on. The # mark and the dash stay even though the number is off, so
    // the first entry is #-120.
    EXPECT_EQ(L"#-120;-300", r.FormatSatellitesW(false, true, false, false));
    EXPECT_EQ(L"TN", r.FormatReasonW());

    // No time: nothing, and the outputs keep what they held.
    MtkLogRecord_S none;
    std::wstring keepDate = L"d", keepTime = L"t";
    EXPECT_FALSE(none.FormatUtcW(keepDate, keepTime));
    EXPECT_FALSE(none.FormatLocalW(60, keepDate, keepTime));
    EXPECT_EQ(L"d", keepDate);
    EXPECT_EQ(L"t", keepTime);
    // A fresh record has no fix text either; the result is an empty string, not null.
    EXPECT_STREQ(L"", none.FormatFixW());
}

TEST(LogRecords, TimesOfDayAndReasonBits)
{
    struct Case
    {
        uint32_t time;
        const char* clock;
        uint16_t reason;
        const char* bits;
    } cases[] = {{1388581509, "01:05:09 PM|", 9, "1001#"},
                 {1388535000, "00:10:00 AM|", 16, "0000#"},
                 {1388577600, "12:00:00 PM|", 2, "0010#"}};
    for (const Case& c : cases)
    {
        CMtkLogRecordArray a;
        // The high speed matters here: a slower record would be reclassified and the reason from
        // the table overwritten.
        a.Add(Rec(c.time, 0, 0, 250, c.reason)); // above 200: reason kept
        TempText t;
        ASSERT_TRUE(a.WriteText(t.f));
        std::string out = t.Read();
        // 2 is the moving bit. It is clear in 9 (binary 1001) and in 16, so these two make no
        // output at all. Only the noon case writes a line, where hour 12 has to come out as 12 PM
        // and not as 00.
        if (c.reason & 2)
        {
            EXPECT_NE(std::string::npos, out.find(c.clock)) << out;
            EXPECT_NE(std::string::npos, out.find(c.bits)) << out;
        }
        else
        {
            EXPECT_EQ("", out); // not moving: nothing written
        }
    }
}

TEST(LogRecords, ToTracksMakesOneLinePerSegment)
{
    // The base for all offsets below, so 3000 s later is 13:55:09.
    const uint32_t t0 = 1388581509; // 2014-01-01 13:05:09 UTC
    CMtkLogRecordArray a;
    a.Add(Rec(t0, 1, 2, 30)); // segment 1: 20 s at 30 km/h
    a.Add(Rec(t0 + 10, 1.001, 2, 30));
    a.Add(Rec(t0 + 20, 1.002, 2, 30));
    a.Add(Rec(t0 + 30, 1.003, 2, 2));         // first stop, 10 s after: ends segment 1
    a.Add(Rec(t0 + 40, 1.004, 2, 1));         // later stop: too early for segment 2
    a.Add(Rec(t0 + 2990, 1.005, 2, 1, 0, 1)); // no fix: passed over
    a.Add(Rec(t0 + 3000, 1.006, 2, 1));       // latest later stop, 10 s before segment 2: leads it in
    a.Add(Rec(t0 + 3010, 1.007, 2, 60));      // segment 2
    a.Add(Rec(t0 + 3030, 1.008, 2, 60));
    a.Add(Rec(t0 + 3040, 1.009, 2, 0)); // trailing stop of the last segment: not used

    Store store;
    ASSERT_TRUE(store.project);
    utList_C<kivLine_C> lines;
    ASSERT_TRUE(a.ToTracks(store.project, store.lineType, lines));
    ASSERT_EQ(2, lines.GetCount());
    EXPECT_EQ(2, store.Lines());
    // The list keeps the order in which the lines were made, so the first segment is at the head.
    auto pos = lines.GetHeadPosition();
    kivLine_C* first = utList_C<kivLine_C>::GetNext(pos);
    kivLine_C* second = utList_C<kivLine_C>::GetNext(pos);
    EXPECT_STREQ(L"Track2014/01/01_13:05", first->GetName());
    EXPECT_STREQ(L"Track2014/01/01_13:55", second->GetName()); // named after its lead-in record
    // Three moving records and the stop that ends them. The second line has its lead-in record and
    // two moving ones, so 3.
    EXPECT_EQ(4, first->GetWPCount());
    EXPECT_EQ(3, second->GetWPCount());

    // Nothing moving, nothing at all, or no project: no line.
    CMtkLogRecordArray still;
    still.Add(Rec(t0, 1, 2, 0));
    utList_C<kivLine_C> none;
    EXPECT_FALSE(still.ToTracks(store.project, store.lineType, none));
    CMtkLogRecordArray empty;
    EXPECT_FALSE(empty.ToTracks(store.project, store.lineType, none));
    EXPECT_FALSE(a.ToTracks(nullptr, nullptr, none));
    EXPECT_EQ(0, none.GetCount());
    // The project still has the two lines from above: the refused calls added none, not even an
    // empty one.
    EXPECT_EQ(2, store.Lines());
}

TEST(LogRecords, ToTracksByGapStartsLinesAtGapsAndStepsBack)
{
    // Names come from local time: one hour east of UTC here.
    _putenv("TZ=CET-1");
    _tzset();
    const uint32_t t0 = 1388581509; // 2014-01-01 13:05:09 UTC
    CMtkLogRecordArray a;
    MtkLogRecord_S marked = Rec(t0, 1.0, 2.0, 30, RCR_B, 2);
    // The G-sensor values are stored in units of 1/256: 512, -256 and 128 come out as 2.0, -1.0
    // and 0.5.
    marked.gX = 512;
    marked.gY = -256;
    marked.gZ = 128;
    a.Add(marked);
    a.Add(Rec(t0 + 10, 1.5, 2.5, 30, 0, 0x100 | 2)); // simulator: passed over
    a.Add(Rec(t0 + 20, 1.001, 2.0, 31, 0, 1));       // fix below 2: order 0
    // 321 - 20 = 301 s, one second over five minutes. The gap is measured from the last record
    // used, not from the simulated one.
    a.Add(Rec(t0 + 321, 1.002, 2.0, 32));            // 301 s later: a new line with a 5-minute gap
    MtkLogRecord_S back = Rec(t0 + 100, 1.003, 2.0, 33);
    back.millisecond = 500;
    a.Add(back); // before the previous record: a new line
    // Seconds alone would call these two equal in time; the step back is visible only when the
    // milliseconds are compared as well.
    MtkLogRecord_S earlier = back;
    earlier.millisecond = 0;
    a.Add(earlier); // half a second back within the same second: a new line

    struct Case
    {
        int minutes;
        std::vector<std::wstring> names;
        std::vector<int> counts;
    } cases[] = {
        {5,
         {L"Track2014/01/01_14:05", L"Track2014/01/01_14:10", L"Track2014/01/01_14:06", L"Track2014/01/01_14:06"},
         {2, 1, 1, 1}},
        {0, {L"Track2014/01/01_14:05", L"Track2014/01/01_14:06", L"Track2014/01/01_14:06"}, {3, 1, 1}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.minutes);
        // A new store for each case, so the place count below starts from zero.
        Store store;
        ASSERT_TRUE(store.project);
        utList_C<kivLine_C> lines;
        ASSERT_TRUE(a.ToTracksByGap(store.project, store.lineType, lines, c.minutes));
        std::vector<std::wstring> names;
        std::vector<int> counts;
        for (auto pos = lines.GetHeadPosition(); pos;)
        {
            kivLine_C* line = utList_C<kivLine_C>::GetNext(pos);
            names.push_back(line->GetName());
            counts.push_back(line->GetWPCount());
        }
        EXPECT_EQ(c.names, names);
        EXPECT_EQ(c.counts, counts);

        // The first waypoint: speed, order from the fix bits, G-sensor values;
        // its record's button press made a place linked to it.
        kivWayPoint_C* wp = lines.GetHead()->GetFirstWP();
        ASSERT_TRUE(wp);
        uint32_t high, low;
        double speed, gx, gy, gz;
        ASSERT_TRUE(wp->GetGPSLog(high, low, speed));
        EXPECT_EQ(30.0, speed);
        // A valid fix of 2 is stored negated. The next waypoint had fix 1, below 2, and gets 0.
        EXPECT_EQ(-2, wp->fOrder);
        ASSERT_TRUE(wp->GetGSensor(gx, gy, gz));
        EXPECT_EQ(2.0, gx);
        EXPECT_EQ(-1.0, gy);
        EXPECT_EQ(0.5, gz);
        EXPECT_EQ(0, wp->GetNext()->fOrder);
        ASSERT_EQ(1, store.POIs());
        utList_C<kivPOI_C> pois;
        store.project->GetPOIList(pois, nullptr, nullptr);
        // A place from a button press has no name of its own, so it is built from position and
        // height.
        EXPECT_STREQ(L"Lat:1.000000, Lon:2.000000, Ele:12.500000", pois.GetHead()->GetName());
        ASSERT_NE(wp->GetVP(), nullptr);
        // The waypoint reaches the place through its VP, so both the link and its target are
        // checked.
        EXPECT_EQ(pois.GetHead(), wp->GetVP()->GetPOI());
    }
    // The tests that follow expect names in UTC, such as 13:05, so the zone has to be put back.
    _putenv("TZ=UTC");
    _tzset();

    // A refused line leaves none; nothing usable makes nothing.
    Store store;
    utList_C<kivLine_C> none;
    // Without a line type no line can be made. The call fails, and neither the list nor the
    // project keeps a half-made one.
    EXPECT_FALSE(a.ToTracksByGap(store.project, nullptr, none, 5));
    CMtkLogRecordArray simulated;
    // Only the simulator flag is set and this is the sole record, so nothing is left to build
    // from.
    simulated.Add(Rec(t0, 1, 2, 30, 0, 0x100));
    EXPECT_FALSE(simulated.ToTracksByGap(store.project, store.lineType, none, 5));
    EXPECT_EQ(0, none.GetCount());
    EXPECT_EQ(0, store.Lines());
}

TEST(LogPointsToTracks, NewLinesOnlyWhereAPointAsksAndSensorsInTheirOrder)
{
    const int64_t t0 = 1388581509; // 2014-01-01 13:05:09 UTC
    // The points differ only in time, latitude and type; type 0 is a plain track point.
    auto P = [](int64_t t, double lat, int type = 0)
    {
        GPSLogPoint_S p;
        p.utcTime = t;
        p.lat = lat;
        p.lon = 2;
        p.speed = 30;
        p.type = type;
        return p;
    };
    CGPSLogPointArray pts(false);
    GPSLogPoint_S first = P(t0, 1);
    first.sensor[0] = 1;
    first.sensor[1] = 2;
    first.sensor[2] = 3;
    first.sensor[3] = 4;
    pts.Append(first);
    pts.Append(P(t0 + 50000, 1.5)); // far in time and place: no gap rule here
    GPSLogPoint_S fast = P(t0 + 50010, 1.5);
    // Speed 1001 is enough for the point to be dropped, as is the zero time of the next one.
    // Neither counts as a waypoint below.
    fast.speed = 1001;
    pts.Append(fast);
    pts.Append(P(0, 1.5));
    pts.Append(P(t0 + 50020, 1.6, 2)); // a place only
    GPSLogPoint_S leg = P(t0 + 50030, 1.7);
    // Only this flag starts a second line, and the point's own name then replaces the one built
    // from the time.
    leg.newTrack = 1;
    leg.name = L"Leg 2";
    pts.Append(leg);
    pts.Append(P(t0 + 50040, 1.8, 1)); // marked: a place on its waypoint

    Store store;
    ASSERT_TRUE(store.project);
    utList_C<kivLine_C> lines;
    ASSERT_EQ(0, LogPointsToTracks(store.project, store.lineType, pts, lines));
    ASSERT_EQ(2, lines.GetCount());
    EXPECT_STREQ(L"Track2014/01/01_13:05", lines.GetHead()->GetName());
    kivLine_C* second = utList_C<kivLine_C>::GetAt(lines.GetTailPosition());
    EXPECT_STREQ(L"Leg 2", second->GetName());
    // The first point and the one 50000 s later. The fast, the timeless and the place-only points
    // add no waypoint.
    EXPECT_EQ(2, lines.GetHead()->GetWPCount());
    EXPECT_EQ(2, second->GetWPCount());
    // One from the place-only point of type 2 and one from the marked point of type 1, which is a
    // waypoint as well.
    EXPECT_EQ(2, store.POIs());
    kivWayPoint_C* wp = lines.GetHead()->GetFirstWP();
    ASSERT_TRUE(wp);
    // The four sensor values do not land in the order of the fields: 0 goes to fBPM, 1 to fRPM, 2
    // to fTemperature and 3 to fMBar. Four different numbers make a swap visible.
    EXPECT_EQ(3.0, wp->fTemperature);
    EXPECT_EQ(4.0, wp->fMBar);
    EXPECT_EQ(1.0, wp->fBPM);
    EXPECT_EQ(2.0, wp->fRPM);

    CGPSLogPointArray unusable(false);
    unusable.Append(P(0, 1));
    utList_C<kivLine_C> none;
    // 13 means that no point could be used, 10 that the project did not take the line.
    EXPECT_EQ(13, LogPointsToTracks(store.project, store.lineType, unusable, none));
    EXPECT_EQ(10, LogPointsToTracks(store.project, nullptr, pts, none)); // the line refused
    EXPECT_EQ(0, none.GetCount());
    EXPECT_EQ(2, store.Lines());
}

TEST(LitePoints, WindowAndEquality)
{
    CGPSLogPointLiteArray a;
    GPSLogPointLite_S p = {};
    p.time = 1388539920;
    p.fix = 2;
    p.lat = 10;
    p.lon = 20;
    p.flag1 = p.flag2 = 7; // whatever the caller left: the adding call sets them
    EXPECT_TRUE(a.Add(p));
    EXPECT_EQ(0, a.GetAt(0).flag1);
    EXPECT_EQ(0, a.GetAt(0).flag2);
    EXPECT_TRUE(a.Add(p, 1, 2));
    EXPECT_EQ(1, a.GetAt(1).flag1);
    EXPECT_EQ(2, a.GetAt(1).flag2);
    GPSLogPointLite_S q = p;
    // Each refused point is the good one with a single field changed, so it is clear which check
    // turned it down.
    q.fix = 0;
    EXPECT_FALSE(a.Add(q));
    q = p;
    q.lat = 91;
    EXPECT_FALSE(a.Add(q));
    q = p;
    // The start of the window is itself outside: a time has to be later than it.
    q.time = a.GetWindowStart();
    EXPECT_FALSE(a.Add(q));
    EXPECT_EQ(2, a.GetCount());
    // The stored flags are 0 and those of p are still 7, so equality leaves the flags out.
    EXPECT_TRUE(a.GetAt(0) == p);
}

// ---- modems ----

struct ModemKeys : ::testing::Test
{
    // Every key that Add creates, for TearDown to delete. A subkey has to stand before its parent.
    std::vector<std::wstring> keys;
    // Registers one modem under the given index. A baud rate of 0 leaves out the DCB value, and
    // settings adds the subkey with the command strings.
    void Add(int index, const wchar_t* model, const wchar_t* attached, uint32_t dcbBaud = 0, bool settings = false)
    {
        std::wstring key = CModemInfo::GetModemKey(index).GetText();
        HKEY k;
        ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                                                 nullptr, &k, nullptr));
        // The registry wants bytes including the terminator, and a wchar_t has two bytes on
        // Windows.
        RegSetValueExW(k, L"Model", 0, REG_SZ, (const BYTE*)model, DWORD((wcslen(model) + 1) * 2));
        RegSetValueExW(k, L"AttachedTo", 0, REG_SZ, (const BYTE*)attached, DWORD((wcslen(attached) + 1) * 2));
        if (dcbBaud)
        {
            // The beginning of a Windows DCB: its own length, 28, in the first four bytes and the
            // baud rate in the next four.
            BYTE dcb[28] = {28};
            memcpy(dcb + 4, &dcbBaud, 4);
            RegSetValueExW(k, L"DCB", 0, REG_BINARY, dcb, sizeof dcb);
        }
        RegCloseKey(k);
        keys.push_back(key);
        if (settings)
        {
            std::wstring sk = key + L"\\Settings";
            ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_LOCAL_MACHINE, sk.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                                                     nullptr, &k, nullptr));
            // Each value is a piece of a modem command. <#> marks the place where the number goes
            // when the init string is built.
            const wchar_t* values[][2] = {
                {L"CallSetupFailTimer", L"S7=<#>"}, {L"InactivityTimeout", L"S30=<#>"}, {L"SpeakerMode_Dial", L"M1"},
                {L"SpeakerMode_OFF", L"M0"},        {L"SpeakerVolume_Low", L"L0"},      {L"SpeakerVolume_Med", L"L2"},
                {L"SpeakerVolume_High", L"L3"},     {L"ErrorControl_On", L"\\N3"},      {L"Compression_On", L"%C1"},
                {L"FlowControl_Hard", L"&K3"},      {L"Modulation_CCITT", L"B0"},       {L"Blind_Off", L"X4"}};
            for (auto& v : values)
                RegSetValueExW(k, v[0], 0, REG_SZ, (const BYTE*)v[1], DWORD((wcslen(v[1]) + 1) * 2));
            RegCloseKey(k);
            // RegDeleteKeyW refuses a key that still has subkeys, so the settings key goes to the
            // front and is deleted before the modem key pushed above.
            keys.insert(keys.begin(), sk);
        }
    }
    void TearDown() override
    {
        for (const std::wstring& k : keys)
            RegDeleteKeyW(HKEY_LOCAL_MACHINE, k.c_str());
    }
};

TEST_F(ModemKeys, NamesPortsBaudAndInitString)
{
    // Four modems, of which only this one has everything. The others each lack something: one is a
    // virtual IP modem, one has no port, one has an unusual baud rate.
    Add(7, L"Zv Test Modem", L"COM12", 57600, true);
    Add(8, L"My IP Virtual Modem 2", L"COM13", 0);
    Add(9, L"Zv Portless Modem", L"", 57600);
    Add(6, L"Zv Slow Modem", L"COM14", 14400);
    CModemInfo m;
    EXPECT_EQ(L"0003", std::wstring(CModemInfo::FormatModemIndex(3).GetText()));
    EXPECT_EQ(L"0012", std::wstring(CModemInfo::FormatModemIndex(12).GetText()));
    // The name is compared without regard to case, and the result is the index of the key, not a
    // position in a list.
    EXPECT_EQ(7, m.FindModem(L"zv test MODEM"));
    EXPECT_EQ(-1, m.FindModem(L"My IP Virtual Modem 2"));
    EXPECT_EQ(-1, m.FindModem(L"Zv Portless Modem"));
    EXPECT_EQ(-1, m.FindModem(L""));
    EXPECT_EQ(12, m.GetModemPort(7));
    // An empty AttachedTo text gives port 0, which also stands for not found in the lookup by
    // name.
    EXPECT_EQ(0, m.GetModemPort(9));
    EXPECT_EQ(57600, m.GetModemBaudRate(L"Zv Test Modem"));
    EXPECT_EQ(0, m.GetModemBaudRate(L"Zv Portless Modem")); // not found without a port
    EXPECT_EQ(14, m.GetModemPortByName(L"Zv Slow Modem"));
    EXPECT_EQ(0, m.GetModemBaudRate(L"Zv Slow Modem")); // 14400 is no stored rate it knows
    EXPECT_TRUE(m.HasSpeakerMode(L"Zv Test Modem"));
    EXPECT_EQ(3, m.CountSpeakerVolumes(L"Zv Test Modem"));
    // The pieces are joined after AT, with 60 and 0 put in for the two <#> marks. Volume 2 picks
    // L2 and switches the speaker on with M1; volume 0 below gives M0 and no volume at all. The
    // closing <cr> is literal text.
    EXPECT_EQ(L"ATS7=60S30=0L2M1\\N3%C1&K3B0X4<cr>", std::wstring(m.BuildInitString(L"Zv Test Modem", 2).GetText()));
    EXPECT_EQ(L"ATS7=60S30=0M0\\N3%C1&K3B0X4<cr>", std::wstring(m.BuildInitString(L"Zv Test Modem", 0).GetText()));
    std::vector<unsigned> ports;
    // Part of the name is enough here, unlike in FindModem, which gets the full name.
    EXPECT_EQ(1, FindModemPortsByName(L"Zv Test", ports));
    EXPECT_EQ(12u, ports.at(0));
}

TEST(RegistryEx, PointsRectsAndLists)
{
    CRegistryEx reg(HKEY_CURRENT_USER);
    ASSERT_TRUE(reg.CreateKey(HKEY_CURRENT_USER, L"Software\\ZvDeviceTests"));
    RECT r = {1, 2, 3, 4};
    POINT p = {-5, 6};
    ASSERT_TRUE(reg.WriteRect(L"rect", r));
    ASSERT_TRUE(reg.WritePoint(L"point", p));
    CStringList list;
    list.AddTail(CString(L"one"));
    list.AddTail(CString(L"two"));
    ASSERT_TRUE(reg.WriteObject(L"list", list));
    RECT r2 = {};
    POINT p2 = {};
    CStringList back;
    EXPECT_TRUE(reg.ReadRect(L"rect", r2));
    // RECT is four LONGs without padding, so comparing the raw bytes is exact.
    EXPECT_EQ(0, memcmp(&r, &r2, sizeof r));
    EXPECT_TRUE(reg.ReadPoint(L"point", p2));
    EXPECT_EQ(-5, p2.x);
    EXPECT_EQ(6, p2.y);
    EXPECT_TRUE(reg.ReadObject(L"list", back));
    EXPECT_EQ(2, back.GetCount());
    // With its terminator, abc takes 8 bytes, just as many as a POINT. The size alone could not
    // tell them apart, so the type has to be checked.
    ASSERT_TRUE(reg.WriteString(L"text", L"abc"));
    POINT untouched = {7, 7};
    EXPECT_FALSE(reg.ReadPoint(L"text", untouched));
    EXPECT_EQ(7, untouched.x);
    reg.Close();
    EXPECT_TRUE(reg.DeleteKey(HKEY_CURRENT_USER, L"Software\\ZvDeviceTests"));
}

TEST(RegistryEx, AListLargerThanAReadTakesBackIsRefusedAndTheStoredValueKept)
{
    CRegistryEx reg(HKEY_CURRENT_USER);
    ASSERT_TRUE(reg.CreateKey(HKEY_CURRENT_USER, L"Software\\ZvDeviceTests5"));
    // Reads the raw value through the open key. The buffer has twice the 4096 bytes allowed, so a
    // value written too large would still be seen whole.
    auto stored = [&reg]()
    {
        std::vector<BYTE> b(8192);
        DWORD size = DWORD(b.size()), type = 0;
        EXPECT_EQ(ERROR_SUCCESS, RegQueryValueExW(reg.key, L"list", nullptr, &type, b.data(), &size));
        b.resize(size);
        return b;
    };
    // One string of n characters archives as a 2-byte count, a 6-byte header and 2n bytes.
    CStringList fits;
    // 2 + 6 + 2 * 2044 = 4096, exactly the limit. One character more, as in tooLong below, makes
    // 4098.
    fits.AddTail(CString(L'a', 2044));
    ASSERT_TRUE(reg.WriteObject(L"list", fits));
    const std::vector<BYTE> before = stored();
    ASSERT_EQ(4096u, before.size()) << "the largest value a read takes back";
    CStringList back;
    ASSERT_TRUE(reg.ReadObject(L"list", back));
    ASSERT_EQ(1, back.GetCount());
    EXPECT_EQ(2044, back.GetHead().GetLength());

    CStringList tooLong, many;
    tooLong.AddTail(CString(L'b', 2045));
    // Here the sum is too large, not a single string: the characters alone need 400 * 16 = 6400
    // bytes.
    for (int i = 0; i < 400; ++i)
        many.AddTail(CString(L"waypoint"));
    for (const CStringList* list : {&tooLong, &many})
    {
        EXPECT_FALSE(reg.WriteObject(L"list", *list));
        // The refusal comes from the class itself, before the registry is asked, but it is
        // reported through lastResult like a registry error.
        EXPECT_EQ(ERROR_INVALID_DATA, reg.lastResult);
        EXPECT_EQ(before, stored()) << "left as it was";
    }
    ASSERT_TRUE(reg.ReadObject(L"list", back));
    EXPECT_EQ(CString(L'a', 2044), back.GetHead());
    reg.Close();
    EXPECT_TRUE(reg.DeleteKey(HKEY_CURRENT_USER, L"Software\\ZvDeviceTests5"));
}

TEST(RegistryEx, StringListIsArchivedAsTheStringArrayIs)
{
    CRegistryEx reg(HKEY_CURRENT_USER);
    ASSERT_TRUE(reg.CreateKey(HKEY_CURRENT_USER, L"Software\\ZvDeviceTests4"));
    // An empty text and one with a character outside ASCII, which a length or encoding mistake
    // would damage first.
    const wchar_t* texts[] = {L"first", L"", L"dritte \u00e9"};
    CStringList list;
    CStringArray array;
    for (const wchar_t* t : texts)
    {
        list.AddTail(CString(t));
        array.Add(t);
    }
    ASSERT_TRUE(reg.WriteObject(L"list", list));
    ASSERT_TRUE(reg.WriteObject(L"array", array));
    auto bytes = [&reg](const wchar_t* name)
    {
        std::vector<BYTE> b(4096);
        DWORD size = DWORD(b.size()), type = 0;
        EXPECT_EQ(ERROR_SUCCESS, RegQueryValueExW(reg.key, name, nullptr, &type, b.data(), &size));
        EXPECT_EQ(DWORD(REG_BINARY), type);
        b.resize(size);
        return b;
    };
    EXPECT_EQ(bytes(L"array"), bytes(L"list")) << "one archive form for both collections";

    CStringList back;
    // An old entry, to show that a read replaces the content: the count afterwards is 3, not 4.
    back.AddTail(CString(L"old"));
    ASSERT_TRUE(reg.ReadObject(L"list", back));
    ASSERT_EQ(3, back.GetCount());
    POSITION pos = back.GetHeadPosition();
    for (const wchar_t* t : texts)
        EXPECT_STREQ(t, (LPCTSTR)back.GetNext(pos));
    EXPECT_TRUE(reg.ReadObject(L"array", back)) << "and each reads the other's value";
    EXPECT_EQ(3, back.GetCount());

    // Damage, another type, a missing value: the list is left as it was.
    const BYTE hugeCount[] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 1, 2};
    const BYTE shortData[] = {0x05, 0x00, 1, 2};
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueExW(reg.key, L"huge", 0, REG_BINARY, hugeCount, sizeof hugeCount));
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueExW(reg.key, L"short", 0, REG_BINARY, shortData, sizeof shortData));
    ASSERT_TRUE(reg.WriteString(L"text", L"abc"));
    for (const wchar_t* name : {L"huge", L"short", L"text", L"missing"})
    {
        EXPECT_FALSE(reg.ReadObject(name, back)) << name;
        EXPECT_EQ(3, back.GetCount()) << name;
    }
    reg.Close();
    EXPECT_TRUE(reg.DeleteKey(HKEY_CURRENT_USER, L"Software\\ZvDeviceTests4"));
}

TEST(RegistryEx, OpenKeepsTheLastResultAndDWordTwinsReadFourBytesOnly)
{
    CRegistryEx reg(HKEY_CURRENT_USER);
    ASSERT_TRUE(reg.CreateKey(HKEY_CURRENT_USER, L"Software\\ZvDeviceTests3"));
    ASSERT_TRUE(reg.WriteDWORD(L"all", 0xFFFFFFFFu));
    ASSERT_TRUE(reg.WriteString(L"text", L"abcd"));

    // Sets up a known error in lastResult for the checks that follow.
    EXPECT_FALSE(reg.DeleteValue(L"missing"));
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, reg.lastResult);
    // A key already open is closed on the way, yet the result stays.
    ASSERT_TRUE(reg.Open(HKEY_CURRENT_USER, L"Software\\ZvDeviceTests3"));
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, reg.lastResult);
    EXPECT_FALSE(reg.Open(HKEY_CURRENT_USER, L"Software\\ZvDeviceTests3\\none"));
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, reg.lastResult);

    DWORD u = 7;
    int i = 7;
    // This works after the failed Open above, so that call left the earlier key open.
    EXPECT_TRUE(reg.ReadDWORD(L"all", u));
    EXPECT_TRUE(reg.ReadDWORD(L"all", i));
    EXPECT_EQ(0xFFFFFFFFu, u);
    // The int version takes over the same 32 bits, so 0xFFFFFFFF reads as -1.
    EXPECT_EQ(-1, i);
    u = 7;
    i = 7;
    // The text abcd is neither of the right type nor four bytes long. Both versions refuse it and
    // leave the output at 7.
    EXPECT_FALSE(reg.ReadDWORD(L"text", u));
    EXPECT_FALSE(reg.ReadDWORD(L"text", i));
    EXPECT_FALSE(reg.ReadDWORD(L"missing", i));
    EXPECT_EQ(7u, u);
    EXPECT_EQ(7, i);
    reg.Close();
    EXPECT_TRUE(reg.DeleteKey(HKEY_CURRENT_USER, L"Software\\ZvDeviceTests3"));
}

TEST(RegistryEx, CollectionTwinsRoundTripAndRefuseDamage)
{
    CRegistryEx reg(HKEY_CURRENT_USER);
    ASSERT_TRUE(reg.CreateKey(HKEY_CURRENT_USER, L"Software\\ZvDeviceTests2"));
    CStringArray texts;
    texts.Add(L"first");
    texts.Add(L"");
    texts.Add(L"dritte \u00e9");
    CByteArray bytes;
    // More than 256 entries, so the values wrap: entry 256 is 0 again. The count also no longer
    // fits into one byte.
    for (int i = 0; i < 300; ++i)
        bytes.Add(BYTE(i));
    CWordArray words;
    words.Add(0);
    words.Add(0xFFFF);
    CDWordArray dwords;
    dwords.Add(0x12345678);
    dwords.Add(7);
    ASSERT_TRUE(reg.WriteObject(L"texts", texts));
    ASSERT_TRUE(reg.WriteObject(L"bytes", bytes));
    ASSERT_TRUE(reg.WriteObject(L"words", words));
    ASSERT_TRUE(reg.WriteObject(L"dwords", dwords));
    EXPECT_TRUE(reg.HasValue(L"bytes"));
    // HasValue also records the type it found, and array objects are stored as binary.
    EXPECT_EQ(DWORD(REG_BINARY), reg.lastType);

    CStringArray t2;
    t2.Add(L"old");
    CByteArray b2;
    CWordArray w2;
    CDWordArray d2;
    ASSERT_TRUE(reg.ReadObject(L"texts", t2));
    ASSERT_EQ(3, t2.GetSize());
    EXPECT_STREQ(L"first", (LPCTSTR)t2[0]);
    EXPECT_STREQ(L"", (LPCTSTR)t2[1]);
    EXPECT_STREQ(L"dritte \u00e9", (LPCTSTR)t2[2]);
    ASSERT_TRUE(reg.ReadObject(L"bytes", b2));
    ASSERT_EQ(300, b2.GetSize());
    EXPECT_EQ(0, memcmp(bytes.GetData(), b2.GetData(), 300));
    ASSERT_TRUE(reg.ReadObject(L"words", w2));
    ASSERT_EQ(2, w2.GetSize());
    EXPECT_EQ(0xFFFF, w2[1]);
    ASSERT_TRUE(reg.ReadObject(L"dwords", d2));
    ASSERT_EQ(2, d2.GetSize());
    EXPECT_EQ(0x12345678u, d2[0]);

    // Damaged values, another type, a missing value: the array is left alone.
    const BYTE hugeCount[] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 1, 2};
    const BYTE shortData[] = {0x05, 0x00, 1, 2};
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueExW(reg.key, L"huge", 0, REG_BINARY, hugeCount, sizeof hugeCount));
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueExW(reg.key, L"short", 0, REG_BINARY, shortData, sizeof shortData));
    ASSERT_TRUE(reg.WriteString(L"text", L"abc"));
    for (const wchar_t* name : {L"huge", L"short", L"text", L"missing"})
    {
        // The same four values are tried on an array of fixed-size entries and on one of strings,
        // as their data is read differently after the count.
        EXPECT_FALSE(reg.ReadObject(name, d2)) << name;
        EXPECT_EQ(2, d2.GetSize()) << name;
        EXPECT_FALSE(reg.ReadObject(name, t2)) << name;
        EXPECT_EQ(3, t2.GetSize()) << name;
    }

    // More than can be read back is not written.
    CByteArray big;
    // 5000 bytes and the count are above the limit of 4096. As no value of this name existed, none
    // may exist afterwards.
    big.SetSize(5000);
    EXPECT_FALSE(reg.WriteObject(L"big", big));
    EXPECT_FALSE(reg.HasValue(L"big"));
    reg.Close();
    EXPECT_TRUE(reg.DeleteKey(HKEY_CURRENT_USER, L"Software\\ZvDeviceTests2"));
}

// ---- discovery ----

TEST(Discovery, PortNumberTexts)
{
    EXPECT_TRUE(IsPortNumberText(L"10", false));
    EXPECT_FALSE(IsPortNumberText(L"X", false));
    EXPECT_FALSE(IsPortNumberText(L"", false));
    EXPECT_FALSE(IsPortNumberText(L"1:2", false));
    // A colon is accepted only when the second argument allows it.
    EXPECT_TRUE(IsPortNumberText(L"1:2", true));
}

// A fake USB-serial adapter in the Ports class with a COM port interface.
struct FakeAdapter
{
    // Stays invalid if the list cannot be created, and the destructor then has nothing to undo.
    HDEVINFO set = INVALID_HANDLE_VALUE;
    SP_DEVINFO_DATA dev = {sizeof(SP_DEVINFO_DATA)};
    bool ok = false;

    // Each step needs the one before, so the constructor returns at the first failure and ok stays
    // false. Tests check ok before they rely on the adapter.
    FakeAdapter(const wchar_t* instance, const wchar_t* description, const wchar_t* portName)
    {
        static const GUID ports = {0x4D36E978, 0xE325, 0x11CE, {0xBF, 0xC1, 0x08, 0x00, 0x2B, 0xE1, 0x03, 0x18}};
        static const GUID comIf = {0x86E0D1E0, 0x8089, 0x11D0, {0x9C, 0xE4, 0x08, 0x00, 0x3E, 0x30, 0x1F, 0x73}};
        set = SetupDiCreateDeviceInfoList(&ports, nullptr);
        if (set == INVALID_HANDLE_VALUE)
            return;
        if (!SetupDiCreateDeviceInfoW(set, instance, &ports, description, nullptr, 0, &dev))
            return;
        // Until it is registered, the device exists only in this set; discovery opens sets of its
        // own and would not see it.
        if (!SetupDiRegisterDeviceInfo(set, &dev, 0, nullptr, nullptr, nullptr))
            return;
        SetupDiSetDeviceRegistryPropertyW(set, &dev, SPDRP_DEVICEDESC, (const BYTE*)description,
                                          DWORD((wcslen(description) + 1) * 2));
        // The hardware id is a list of strings and needs two zeros at its end. One is written out,
        // the other comes from the literal, and sizeof counts both.
        const wchar_t hwid[] = L"ZV\\FAKEADAPTER\0";
        SetupDiSetDeviceRegistryPropertyW(set, &dev, SPDRP_HARDWAREID, (const BYTE*)hwid, sizeof hwid);
        HKEY k = SetupDiCreateDevRegKeyW(set, &dev, DICS_FLAG_GLOBAL, 0, DIREG_DEV, nullptr, nullptr);
        if (k == INVALID_HANDLE_VALUE)
            return;
        // The port number is taken from this value, so COM199 has to come back as 199.
        RegSetValueExW(k, L"PortName", 0, REG_SZ, (const BYTE*)portName, DWORD((wcslen(portName) + 1) * 2));
        RegCloseKey(k);
        SP_DEVICE_INTERFACE_DATA ifd = {sizeof ifd};
        SetupDiCreateDeviceInterfaceW(set, &dev, &comIf, nullptr, 0, &ifd);
        ok = true;
    }
    ~FakeAdapter()
    {
        if (set == INVALID_HANDLE_VALUE)
            return;
        // Without this the device would stay registered and turn up in later runs. It has to
        // happen while the set still exists.
        SetupDiRemoveDevice(set, &dev);
        SetupDiDestroyDeviceInfoList(set);
    }
};

TEST(Discovery, FindsRegisteredAdapterOnceUnderFirstText)
{
    FakeAdapter adapter(L"ZV\\FAKEADAPTER\\0001", L"Silicon Labs CP210x USB to UART Bridge", L"COM199");
    ASSERT_TRUE(adapter.ok);
    std::vector<unsigned> ports;
    EXPECT_EQ(1, FindSerialPortsByDescription("Silicon Labs CP210x USB to UART Bridge", ports));
    // This shorter text matches the same adapter, but port 199 is already in the vector. The
    // result counts only new ports, so it is 0.
    EXPECT_EQ(0, FindSerialPortsByDescription("CP210x USB to UART Bridge", ports));
    ASSERT_EQ(1u, ports.size());
    EXPECT_EQ(199u, ports[0]);
    std::vector<unsigned> none;
    EXPECT_EQ(0, FindSerialPortsByDescription("silicon labs", none)); // case-sensitive
    std::vector<unsigned> all;
    std::vector<utString_C> names;
    EXPECT_TRUE(EnumSerialPortsSetupApiInterface(all, names));
    // The two vectors run in parallel: the name at an index belongs to the port at that index.
    ASSERT_EQ(all.size(), names.size());

    // All methods together: once each, ascending, appended after what is there.
    std::vector<unsigned> merged = {7};
    EXPECT_EQ(1, FindSerialPortsAllMethods("CP210x USB to UART Bridge", merged));
    // The 7 was there before and stays in front; only the ports that are added are sorted among
    // themselves.
    EXPECT_EQ((std::vector<unsigned>{7, 199}), merged);
    std::vector<unsigned> any;
    // A null description means no filter, so ports from other adapters may be found as well.
    int n = FindSerialPortsAllMethods(nullptr, any);
    EXPECT_EQ(size_t(n), any.size());
    EXPECT_TRUE(std::is_sorted(any.begin(), any.end()));
    // Several methods can find the same port, so the results have to be merged without duplicates.
    EXPECT_EQ(1, std::count(any.begin(), any.end(), 199u));
    std::vector<unsigned> nothing;
    EXPECT_EQ(0, FindSerialPortsAllMethods("No Such Adapter", nothing));
}

TEST(Discovery, ManagementServiceListsOnlyComPorts)
{
    // Wine's management service may have no serial port class: then simply none.
    std::vector<unsigned> ports = {3};
    std::vector<utString_C> names(2);
    bool started = EnumSerialPortsWmi(ports, names);
    ASSERT_EQ(ports.size(), names.size());
    if (!started)
    {
        // Even a failed start leaves empty vectors, not the old content.
        EXPECT_TRUE(ports.empty());
    }
    for (unsigned p : ports)
        EXPECT_TRUE(p >= 1 && p <= 9999) << p;
    // The thread's COM state is balanced: a second run behaves the same.
    std::vector<unsigned> again;
    std::vector<utString_C> againNames;
    // A COM initialisation left open or closed once too often would change what the next call on
    // this thread finds.
    EXPECT_EQ(started, EnumSerialPortsWmi(again, againNames));
    EXPECT_EQ(ports, again);
}

} // namespace
