// Pieces of the device link that need no port: framing and parsing,
// hexadecimal helpers, log modes, model tables, records, the point array.
#include <gtest/gtest.h>
#include <limits.h>
#include <string>
#include <vector>

#include "NmeaParser.h"
#include "LoggerLink.h"
#include "GPSTypes.h"
#include "GPSPortSession.h"
#include "GPSLogPoint.h"
#include "MtkLogDecoder.h"
#include "DevClock.h"

namespace
{

// Parses a byte stream; returns the field lists of the completed sentences
// and whether each carried a matching checksum.
std::vector<std::pair<std::vector<std::string>, bool>> ParseAll(const std::string& bytes)
{
    CNmeaParser p;
    std::vector<std::pair<std::vector<std::string>, bool>> out;
    int pos = 0;
    while (pos < int(bytes.size()))
    {
        int used = 0;
        int n = p.ParseBytes(bytes.data() + pos, int(bytes.size()) - pos, used);
        pos += used;
        if (p.parserState == CNmeaParser::DONE)
        {
            std::vector<std::string> f;
            for (int i = 0; i < n; ++i)
                f.push_back(p.fields[size_t(i)].GetText());
            out.push_back({f, p.ChecksumOk()});
        }
    }
    return out;
}

std::string Frame(const char* body)
{
    char f[DEV_FRAME_SIZE];
    DevFrameSentence(f, body);
    return f;
}

} // namespace

// The clock a test drives: time-outs expire only when it is moved, unscaled,
// and it offers the earliest deadline asked since the ports last moved.
TEST(TestClock, ExpiresOnlyWhenMovedAndOffersTheEarliestFreshDeadline)
{
    DevUseTestClock(true);
    DevSetTimeScale(0.02);
    const int64_t t0 = DevNowMs();
    int64_t deadline = 0;
    EXPECT_FALSE(DevExpired(t0, 3000));
    EXPECT_FALSE(DevExpired(t0, 1000));
    ASSERT_TRUE(DevAwaitedDeadline(DevActivity(), deadline, 0));
    EXPECT_EQ(deadline, t0 + 1001);

    DevAdvanceTestClock(t0 + 1000);
    EXPECT_FALSE(DevExpired(t0, 1000));
    DevAdvanceTestClock(deadline);
    EXPECT_TRUE(DevExpired(t0, 1000));
    EXPECT_FALSE(DevExpired(t0, 3000));
    ASSERT_TRUE(DevAwaitedDeadline(DevActivity(), deadline, 0));
    EXPECT_EQ(deadline, t0 + 3001);

    // Asked before a port moved: the wait may be over, so nothing is offered.
    DevNoteActivity();
    EXPECT_FALSE(DevAwaitedDeadline(DevActivity(), deadline, 0));
    DevSetTimeScale(1.0);
    DevUseTestClock(false);
}

TEST(Framing, ChecksumAndLimits)
{
    EXPECT_EQ(Frame("PMTK605"), "$PMTK605*31\r\n");
    EXPECT_EQ(Frame(""), "$*00\r\n");
    EXPECT_EQ(Frame(std::string(505, 'A').c_str()).size(), 505u + 6);
    EXPECT_EQ(Frame(std::string(506, 'A').c_str()), "");
}

TEST(Parser, SentencesAndFields)
{
    using F = std::vector<std::string>;
    struct Case
    {
        std::string in;
        std::vector<F> sentences;
    } cases[] = {
        {"$A,B\r\n", {{"A"}}}, // no checksum: last field dropped
        {"$ABC\r\n", {{}}},    // no comma: no field at all
        {"junk$PMTK001,1*" + std::string("00") + "\r\n", {{"PMTK001", "1"}}},
        {Frame("X,1") + Frame("Y,2"), {{"X", "1"}, {"Y", "2"}}},
        {"$A,B*3G\r\n" + Frame("Z"), {{"Z"}}}, // bad digit: dropped
        {"$A,B*1\r$C*43\r\n", {{"C"}}},        // CR inside the checksum: dropped
        // A '$' that breaks a sentence in its checksum or line end starts
        // the next one, which would otherwise be lost with it.
        {"$A,B*$C,1*00\r\n", {{"C", "1"}}},
        {"$A,B*1$C,1*00\r\n", {{"C", "1"}}},
        {"$A,B*12$C,1*00\r\n", {{"C", "1"}}},
        {"$" + std::string(5000, 'x') + "\r\n" + Frame("N"), {{"N"}}},
    };
    for (const Case& c : cases)
    {
        auto got = ParseAll(c.in);
        ASSERT_EQ(got.size(), c.sentences.size()) << c.in.substr(0, 40);
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_EQ(got[i].first, c.sentences[i]) << c.in.substr(0, 40);
    }
}

TEST(Parser, ChecksumDigitsTheFirstInEitherCaseTheSecondUpperAndComparison)
{
    // The first digit may be a lower-case letter, the second may not: that
    // sentence is dropped and the next one read.
    auto a = ParseAll("$J*4A\r\n$J*a0\r\n$J*4a\r\n$K*4B\r\n");
    ASSERT_EQ(a.size(), 3u);
    EXPECT_TRUE(a[0].second);
    EXPECT_FALSE(a[1].second); // parsed, its value marked wrong
    EXPECT_EQ(a[2].first, std::vector<std::string>({"K"}));
    EXPECT_TRUE(a[2].second);
    auto b = ParseAll("$PMTK705,AXN*00\r\n"); // wrong value: parsed, marked
    ASSERT_EQ(b.size(), 1u);
    EXPECT_FALSE(b[0].second);
    auto c = ParseAll("$A*3a\r\n$A*A3\r\n$A*a3\r\n");
    EXPECT_EQ(c.size(), 2u);
}

TEST(Hex, IntAndBytes)
{
    EXPECT_EQ(HexToInt("1A2b"), 0x1A2B);
    EXPECT_EQ(HexToInt("G1"), 1); // other characters count as 0
    EXPECT_EQ(HexToInt("FFFFFFFF"), -1);
    unsigned char out[4] = {};
    EXPECT_EQ(HexToBytes("0aFf7", out), 4);
    EXPECT_EQ(out[0], 0x0A);
    EXPECT_EQ(out[1], 0xFF);
}

TEST(LogModes, ParserExamples)
{
    DevLogModeList_S l;
    l.ParseModeText("T10D0S0A0");
    l.ParseModeText("A1L10H60LT10MT5HT2");
    l.ParseModeText("B1");
    l.ParseModeText("T10M5");
    l.ParseModeText("12T3A");
    l.ParseModeText("");
    l.ParseModeText(nullptr);
    ASSERT_EQ(l.count, 5);
    DevLogMode_S* e = l.GetAt(0);
    EXPECT_EQ(e->T, 10);
    EXPECT_EQ(e->D, 0);
    EXPECT_EQ(e->S, 0);
    EXPECT_EQ(e->A, 0);
    EXPECT_EQ(e->L, -1);
    e = l.GetAt(1);
    EXPECT_EQ(e->A, 1);
    EXPECT_EQ(e->L, 100);
    EXPECT_EQ(e->H, 600);
    EXPECT_EQ(e->LT, 10);
    EXPECT_EQ(e->MT, 5);
    EXPECT_EQ(e->HT, 2);
    EXPECT_EQ(e->T, -1);
    e = l.GetAt(2);
    EXPECT_EQ(e->B, 1);
    EXPECT_EQ(e->T, -1);
    EXPECT_EQ(e->S, -1);
    EXPECT_EQ(l.GetAt(3)->T, 105);
    e = l.GetAt(4);
    EXPECT_EQ(e->T, 3);
    EXPECT_EQ(e->A, 0);

    DevLogModeList_S copy;
    l.valid = 1;
    copy.CopyFrom(l);
    EXPECT_EQ(copy.count, 5);
    EXPECT_EQ(copy.valid, 1);
    EXPECT_EQ(copy.GetAt(1)->H, 600);
}

TEST(TimeRange, ClearedRangeGivesNothing)
{
    DevTimeRange_S r;
    FILETIME ft = {1, 2};
    EXPECT_FALSE(r.GetStartFileTime(ft));
    EXPECT_EQ(ft.dwLowDateTime, 1u);
    r.Set(7, 1704067200, 1704672000);
    EXPECT_TRUE(r.GetEndFileTime(ft));
    int64_t s = 0;
    EXPECT_TRUE(r.GetStart(s));
    EXPECT_EQ(s, 1704067200);
}

TEST(Models, TablesAndMatching)
{
    EXPECT_STREQ(FindGPSModel(5, 1)->name, "MVX_5200X");
    EXPECT_EQ(FindGPSModel(5, -1), nullptr);
    EXPECT_EQ(FindGPSModel(5, 99), nullptr);
    EXPECT_EQ(FindGPSModel(7, 0), nullptr);
    EXPECT_TRUE(HasFlag(FindGPSModel(3, 19), 6));
    EXPECT_FALSE(HasFlag(FindGPSModel(3, 19), 13));
    EXPECT_TRUE(HasFlag(FindGPSModel(22, 1), 3));
    EXPECT_EQ(CGPSPortSession::MatchModel(5, "mvx5200x"), 1);
    EXPECT_EQ(CGPSPortSession::MatchModel(5, "MVX_NEW"), 0);
    EXPECT_EQ(CGPSPortSession::MatchModel(5, "mvx_new"), -1); // the prefix is case-sensitive
    EXPECT_EQ(CGPSPortSession::MatchModel(9, "MVX"), -1);
    EXPECT_EQ(CGPSPortSession::MatchModel(3, "vnx_318g"), 6);
    EXPECT_TRUE(CGPSPortSession::HasFamilyMarker(3, "a VNX b"));
    EXPECT_FALSE(CGPSPortSession::HasFamilyMarker(5, "VNX"));
}

TEST(Progress, RangeIsClamped)
{
    GPSProgress_S p = {};
    p.SetRange(-5, 50);
    EXPECT_EQ(p.low, 0);
    EXPECT_EQ(p.high, 50);
    p.SetRange(60, 20);
    EXPECT_EQ(p.high, 60);
    p.SetRange(120, 200);
    EXPECT_EQ(p.low, 100);
    EXPECT_EQ(p.high, 100);
}

TEST(DeviceInfo, ResetCopyAndEntryLimits)
{
    GPSDeviceInfo_S a;
    EXPECT_EQ(a.modelId, -1);
    EXPECT_EQ(a.options[8], 0);
    EXPECT_EQ(a.options[7], 255);
    EXPECT_EQ(a.criteria[11], -1);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(a.AddDatedEntry(i, 0, i));
    EXPECT_FALSE(a.AddDatedEntry(9, 0, 9));
    for (int i = 0; i < 21; ++i)
        EXPECT_TRUE(a.AddDayEntry(1, 8, 0, i));
    EXPECT_FALSE(a.AddDayEntry(1, 8, 0, 99));
    a.logModes.ParseModeText("T10");
    a.deviceName = "Car1";
    GPSDeviceInfo_S b;
    b.CopyFrom(a);
    EXPECT_EQ(b.datedCount, 3);
    EXPECT_EQ(b.dayCount, 21);
    EXPECT_EQ(b.logModes.count, 1);
    EXPECT_STREQ(b.deviceName.GetText(), "Car1");
    EXPECT_EQ(GPSMemUsedPercent(2097152, 4194304), 50);
    EXPECT_EQ(GPSMemUsedPercent(4161536, 4194304), 100);
}

TEST(PointArray, SlotsGrowthAndFilter)
{
    CGPSLogPointArray all(false);
    GPSLogPoint_S p;
    p.lat = 200; // accepted without filter
    all.Append(p);
    EXPECT_EQ(all.GetCount(), 1);
    EXPECT_EQ(&all.GetAt(-1), &all.GetAt(0));
    EXPECT_EQ(&all.GetAt(1), &all.GetAt(0));
    for (int i = 1; i <= 8192; ++i)
    {
        p.utcTime = i;
        all.Append(p);
    }
    EXPECT_EQ(all.GetCapacity(), 16384);
    EXPECT_EQ(all.GetAt(8191).utcTime, 8191);
    EXPECT_EQ(all.GetAt(8192).utcTime, 8192);

    CGPSLogPointArray f(true);
    GPSLogPoint_S q;
    q.fix = 2;
    q.lat = 90;
    q.lon = -180;
    q.utcTime = f.GetWindowStart() + 1;
    f.Append(q);
    q.utcTime = f.GetWindowStart();
    f.Append(q); // at the window start: dropped
    q.utcTime = f.GetWindowStart() + 1;
    q.fix = 0;
    f.Append(q); // no fix: dropped
    EXPECT_EQ(f.GetCount(), 1);

    GPSLogPoint_S r;
    all.AddPoint(r, true, true, true);
    EXPECT_EQ(all.GetAt(all.GetCount() - 1).type, 2);
    EXPECT_EQ(all.GetAt(all.GetCount() - 1).newTrack, 1);
}

// The array grows in fixed steps of 8192 slots, not by doubling, and keeps
// every point, in order, across each step; room reserved ahead by a decoder
// changes neither.
TEST(PointArray, GrowsLinearlyIn8192SlotStepsKeepingCountOrderAndContent)
{
    for (int reserved : {0, 200000})
    {
        CGPSLogPointArray a(false);
        if (reserved)
            ASSERT_TRUE(a.Reserve(reserved));
        EXPECT_EQ(a.GetCapacity(), 8192);
        std::vector<int> capacities{a.GetCapacity()};
        const int n = 300000;
        GPSLogPoint_S p;
        for (int i = 0; i < n; ++i)
        {
            p.utcTime = i;
            p.lat = i * 1e-4;
            p.gX = int16_t(i);
            a.Append(p);
            if (a.GetCapacity() != capacities.back())
                capacities.push_back(a.GetCapacity());
        }
        ASSERT_EQ(a.GetCount(), n);
        std::vector<int> linear;
        for (int c = 8192; c < n + 8192; c += 8192)
            linear.push_back(c);
        EXPECT_EQ(capacities, linear) << reserved;
        int wrong = 0;
        for (int i = 0; i < n; ++i)
        {
            const GPSLogPoint_S& q = a.GetAt(i);
            if (q.utcTime != i || q.lat != i * 1e-4 || q.gX != int16_t(i) || q.lon != 0)
                ++wrong;
        }
        EXPECT_EQ(wrong, 0) << reserved;
        EXPECT_EQ(a.GetAt(n).utcTime, 0); // past the count: slot 0
    }

    // The step and the limit: the count stays an int.
    const struct
    {
        int from, to;
    } steps[] = {
        {0, 8192}, {8192, 16384}, {16384, 24576}, {INT_MAX - 8192, INT_MAX}, {INT_MAX - 8191, INT_MAX - 8191},
    };
    for (const auto& s : steps)
        EXPECT_EQ(CGPSLogPointArray::NextCapacity(s.from), s.to) << s.from;
}

TEST(PointTexts, InternedAndSharedByCopies)
{
    GPSLogPoint_S p;
    p.SetName(L"Home");
    p.SetName(nullptr); // no change
    GPSLogPoint_S q;
    q = p;
    EXPECT_EQ(q.name, p.name);
    EXPECT_STREQ(q.name, L"Home");
    GPSLogPoint_S r;
    r.SetName(L"Home");
    EXPECT_EQ(r.name, p.name);
}

TEST(LogFormat, PresetsAndWords)
{
    EXPECT_EQ(LogFormat_S(1).ToWord(), 0x2003Fu);
    EXPECT_EQ(LogFormat_S(2).ToWord(), 0x7FFFFu);
    EXPECT_EQ(LogFormat_S(2).CountFields(), 19);
    LogFormat_S f;
    f.FromWord(0xFFF00005u); // bits 20-31 select nothing
    EXPECT_EQ(f.ToWord(), 0x5u);
    f.UTC = 2; // only 1 counts as set
    EXPECT_EQ(f.ToWord(), 0x4u);
}
