// Settings read and write of protocol A loggers: the exact sentences per
// model row, and writes that send only what differs from the device.
#include "SimFixture.h"

#include <stdlib.h>
#include <time.h>

using Strings = std::vector<std::string>;

namespace
{
// These queries close every expected list below, whatever the model row adds before them.
const Strings kTail = {"PMTK182,2,8", "PMTK182,2,10", "PMTK182,2,6"};
// Takes the first list by value, so the shared constants stay as they are and calls can be nested.
// The result runs from left to right, which matters because the tests compare the order of the
// sentences too.
Strings Join(Strings a, const Strings& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
} // namespace

class ConfigTest : public SimTest
{
};

TEST_F(ConfigTest, ReadSendsTheQueriesOfTheModelRow)
{
    // Not every row asks for these: DN-V5200EY sends ZERI000,V5200EY in their place, VNX_312PROs
    // and VNX_411E send ZERI390,0.
    const Strings crit = {"PMTK182,2,3", "PMTK182,2,4", "PMTK182,2,5"};
    const Strings fmt = {"PMTK182,2,9", "PMTK182,2,2", "PMTK605"};
    struct Case
    {
        const char* model;
        int family;
        Strings expected;
    } cases[] = {
        {"MVX5200X", 5, Join(Join(Join({"ZERI002,2"}, fmt), crit), kTail)},
        {"KR-V5200XT", 5,
         Join(Join(Join({"ZERI002,2", "ZERI003,0", "ZERI004,0", "ZERI020,0", "ZERI005,1", "ZERI014", "ZERI015"}, fmt),
                   crit),
              kTail)},
        {"DN-V5200EY", 5,
         Join(Join({"ZERI002,2", "ZERI003,0", "ZERI004,0", "ZERI000,MODE"}, fmt), Join({"ZERI000,V5200EY"}, kTail))},
        {"PL-V5400P", 5,
         Join(Join(Join({"ZERI002,2", "PVNXV5400B,0", "PVNXV5400B,8,0", "ZERI005,1"}, fmt), crit), kTail)},
        {"VNX_312PROs", 3, Join(Join({"ZERI002,2"}, fmt), Join({"ZERI390,0"}, kTail))},
        {"VNX_411E", 3, Join(Join({"ZERI002,2"}, fmt), Join({"ZERI390,0", "ZERI411,0"}, kTail))},
        {"FJ-395", 3, Join(Join(Join({"ZERI002,2", "ZERI395,0,11"}, fmt), crit), Join({"ZERI395,0,7"}, kTail))},
        {"VNX_436", 3, Join(Join(Join({"ZERI002,2"}, fmt), Join({"ZERI011,1"}, crit)), kTail)},
    };
    for (const Case& c : cases)
    {
        // Reset comes before the model is set, and the comparison of whole lists needs Sent to
        // hold nothing of the previous row.
        sim->Reset();
        sim->Set("model", c.model);
        CGPSCtrl ctrl = Ctrl(c.family);
        GPSDeviceInfo_S info;
        EXPECT_EQ(ctrl.ReadConfig(info), 0) << c.model;
        EXPECT_EQ(Sent(), c.expected) << c.model;
        // The name of the first row with the model's id.
        if (std::string(c.model) != "MVX5200X")
        {
            EXPECT_EQ(info.modelName.GetText(), std::wstring(utString_C(c.model).GetText())) << c.model;
        }
    }
}

TEST_F(ConfigTest, ReadFillsTheRecord)
{
    sim->Set("name", "0");
    sim->Set("used", "2097152");
    sim->Set("records", "1234");
    sim->Set("format", "2003F");
    sim->Set("time", "5");
    // Distances travel in tenths, as times do: 250 here is read as 25 in criteria[7].
    sim->Set("dist", "250");
    sim->Set("fullmode", "2");
    sim->Set("firmware", "M-core_2.01,X");
    CGPSCtrl ctrl = Ctrl();
    GPSDeviceInfo_S info;
    ASSERT_EQ(ctrl.ReadConfig(info), 0);
    EXPECT_EQ(info.modelId, 1);
    EXPECT_EQ(info.comPort, ZV_SIM_COM);
    EXPECT_STREQ(info.deviceName.GetText(), ""); // "0" means no name
    EXPECT_EQ(info.options[5], 1);
    EXPECT_EQ(info.memUsedBytes, 2097152);
    // 2097152 is half of the 4194304 bytes of a 4 MiB flash.
    EXPECT_EQ(info.memUsedPercent, 50);
    EXPECT_EQ(info.recordCount, 1234);
    EXPECT_EQ(info.logFormat, 0x2003F);
    EXPECT_EQ(info.options[2], 1);
    EXPECT_EQ(info.options[4], 1);
    EXPECT_EQ(info.criteria[5], 0); // 0.5 s: fast rate
    EXPECT_EQ(info.options[15], 1);
    EXPECT_EQ(info.criteria[7], 25);
    EXPECT_EQ(info.options[1], 0);
    EXPECT_STREQ(info.firmware.GetText(), "M-core_2.01,X");
}

// A criteria query without an answer is sent three times in all, then the read stops with result
// 2. The next criterion (2,5) and the first closing query (2,8) must therefore not appear.
TEST_F(ConfigTest, FailedCriteriaQueryEndsTheRead)
{
    sim->Fault("noanswer PMTK182,2,4");
    CGPSCtrl ctrl = Ctrl();
    GPSDeviceInfo_S info;
    EXPECT_EQ(ctrl.ReadConfig(info), 2);
    Strings t = Sent();
    EXPECT_EQ(Count(t, "PMTK182,2,4"), 3);
    EXPECT_EQ(Count(t, "PMTK182,2,5"), 0);
    EXPECT_EQ(Count(t, "PMTK182,2,8"), 0);
}

// Unlike a missing criteria answer, these two unusable replies do not end the read: it returns 0
// and the options keep telling values. options[5] ends as 255, where the good reply in
// ReadFillsTheRecord gives 1.
TEST_F(ConfigTest, WrongFieldCountOrBadChecksumIsNoReply)
{
    sim->Reply("ZERI002,2", "ZERI002,0,A,B"); // four fields instead of three
    sim->Fault("badsum PMTK182,2,6");         // replies still dispatched
    CGPSCtrl ctrl = Ctrl();
    GPSDeviceInfo_S info;
    EXPECT_EQ(ctrl.ReadConfig(info), 0);
    EXPECT_EQ(info.options[5], 255);
    EXPECT_EQ(info.options[1], 1);
}

class WriteTest : public SimTest
{
protected:
    // Reads the record, lets the test change it, writes it; returns the
    // sentences of the write after its inner read.
    template <class F> Strings Write(const char* model, int family, F change, int* result = nullptr)
    {
        sim->Set("model", model);
        CGPSCtrl ctrl = Ctrl(family);
        GPSDeviceInfo_S info;
        // Cleared so that readLen counts the sentences of this read alone.
        sim->Clear();
        EXPECT_EQ(ctrl.ReadConfig(info), 0);
        // WriteConfig first reads the settings again with the same queries, so this many sentences
        // at the front of its list belong to that read and are cut off below. The model must not
        // change in between.
        size_t readLen = Sent().size();
        change(info);
        sim->Clear();
        int r = ctrl.WriteConfig(info);
        if (result)
            *result = r;
        else
            EXPECT_EQ(r, 0);
        Strings t = Sent();
        EXPECT_GE(t.size(), readLen);
        if (t.size() >= readLen)
            t.erase(t.begin(), t.begin() + long(readLen));
        // WriteConfig corrects the record it is given, so what is saved here are the limited
        // values, not the ones the test put in.
        last = std::move(info);
        return t;
    }
    struct Saved
    {
        int criteria5 = 0;
        std::string name;
        // Despite the rvalue parameter this copies just the two values the tests look at; the
        // record itself is not kept.
        Saved& operator=(GPSDeviceInfo_S&& i)
        {
            criteria5 = i.criteria[5];
            name = i.deviceName.GetText();
            return *this;
        }
    } last;
};

TEST_F(WriteTest, UnchangedRecordWritesNothing)
{
    EXPECT_EQ(Write("MVX5200X", 5, [](GPSDeviceInfo_S&) {}), Strings());
    // The value pair, switch 5 and the entry lists are always written.
    EXPECT_EQ(Write("KR-V5200XT", 5, [](GPSDeviceInfo_S&) {}),
              Strings({"ZERI020,1,0,0", "ZERI005,2,0", "ZERI012,0", "ZERI013,0"}));
}

TEST_F(WriteTest, ChangedValuesAreSentLimitedAndScaled)
{
    // Times and distances are sent in tenths: 1500 is cut to 999 and goes out as 9990, 12 goes out
    // as 120. The name is cut to 31 characters, in the sentence and in the record.
    Strings t = Write("MVX5200X", 5,
                      [](GPSDeviceInfo_S& i)
                      {
                          i.criteria[5] = 1500; // limited to 999 s
                          i.criteria[7] = 12;
                          i.options[1] = 0; // stop when full
                          i.deviceName = "A name that is much longer than thirty-one";
                      });
    EXPECT_EQ(t, Strings({"PMTK182,1,6,2", "PMTK182,1,3,9990", "PMTK182,1,4,120",
                          "ZERI002,1,A name that is much longer than"}));
    EXPECT_EQ(last.name, "A name that is much longer than");
}

// With time, distance and speed criteria all zero nothing would trigger a record, so the write
// puts in a time: 10 tenths (1 s) for the first model, 50 tenths (5 s) for the second.
TEST_F(WriteTest, AllZeroCriteriaBecomeAMinimumTime)
{
    Strings t = Write("MVX5200X", 5, [](GPSDeviceInfo_S& i) { i.criteria[5] = i.criteria[7] = i.criteria[9] = 0; });
    EXPECT_EQ(t, Strings({"PMTK182,1,3,10"}));
    EXPECT_EQ(last.criteria5, 1);
    t = Write("DN-V5600SR", 5, [](GPSDeviceInfo_S& i) { // flag 2 without fast rate
        i.options[15] = 0;
        i.criteria[5] = i.criteria[7] = i.criteria[9] = 0;
    });
    // Stops the test here on an empty list, since back() on an empty vector is undefined.
    ASSERT_FALSE(t.empty());
    EXPECT_EQ(t.back(), "PMTK182,1,3,50");
}

TEST_F(WriteTest, LogFormatKeepsTrackFieldsAndDropsLoneSatelliteValues)
{
    // 0x8000 is the azimuth bit, which means nothing without the satellite id bit 0x2000, so it is
    // dropped and 2003F is sent.
    Strings t = Write("MVX5200X", 5, [](GPSDeviceInfo_S& i) { i.logFormat = 0x2003F | 0x8000; });
    EXPECT_EQ(t, Strings({"PMTK182,1,2,2003F"}));
    t = Write("MVX5200X", 5, [](GPSDeviceInfo_S& i) { i.logFormat = 0x1; });
    EXPECT_EQ(t, Strings());                             // the required fields are added back: no change
    t = Write("DN-V5600SR", 5, [](GPSDeviceInfo_S&) {}); // flag 2 forces milliseconds
    ASSERT_FALSE(t.empty());
    // 6003F is 2003F plus 0x40000, the millisecond bit.
    EXPECT_EQ(t[0], "PMTK182,1,2,6003F");
}

// Fast rate takes several steps in order: milliseconds in the log format, a query of the fix
// interval, a new interval of 200 ms because the device reports 1000, and last the matching log
// time of 2 tenths of a second.
TEST_F(WriteTest, FastRateChain)
{
    sim->Set("fixint", "1000");
    Strings t = Write("DN-V5600SR", 5, [](GPSDeviceInfo_S& i) { i.options[15] = 1; });
    EXPECT_EQ(t, Strings({"PMTK182,1,2,6003F", "PMTK400", "PMTK300,200,0,0,0,0", "PMTK182,1,3,2"}));
}

TEST_F(WriteTest, ModelSpecificItems)
{
    Strings t = Write("PL-V5400P", 5,
                      [](GPSDeviceInfo_S& i)
                      {
                          i.options[16] = 0;
                          i.options[20] = 1;
                          // 12.25 is exact in binary and so a true tie at one decimal. The
                          // expected 12.3 pins rounding up; rounding half to even would give 12.2.
                          i.readings[0].number = 12.25;
                          i.readings[0].integer = 3;
                          i.options[12] = 1;
                      });
    EXPECT_EQ(t, Strings({"PVNXV5400B,1,0", "PVNXV5400B,4,12.3,3", "PVNXV5400B,5,0,0", "PVNXV5400B,6,0,0",
                          "PVNXV5400B,7,0,0", "PVNXV5400B,8,1,1,0", "ZERI005,2,0"}));
}

// Reading must replace the entry lists, not append to them: appending would give counts of 4 and 2
// after the second read, and the write would send each entry more than once.
TEST_F(WriteTest, ReadingAgainIntoTheSameRecordKeepsEachEntryOnce)
{
    sim->Set("model", "KR-V5200XT");
    sim->Set("dated", "2,20240101,083000,5,20240202,090000,6");
    sim->Set("day", "1,135,0830,7");
    CGPSCtrl ctrl = Ctrl(5);
    GPSDeviceInfo_S info;
    ASSERT_EQ(ctrl.ReadConfig(info), 0);
    ASSERT_EQ(ctrl.ReadConfig(info), 0); // a reconnect reads into the same record
    EXPECT_EQ(info.datedCount, 2);
    EXPECT_EQ(info.dayCount, 1);
    sim->Clear();
    ASSERT_EQ(ctrl.WriteConfig(info), 0);
    // This list still holds the read inside WriteConfig, so the sentences are counted by their
    // beginning instead of compared as a whole.
    Strings t = Sent();
    EXPECT_EQ(Count(t, "ZERI012,"), 1);
    EXPECT_EQ(Count(t, "ZERI012,2,20240101,083000,5,20240202,090000,6"), 1);
    EXPECT_EQ(Count(t, "ZERI013,"), 1);
    EXPECT_EQ(Count(t, "ZERI013,1,135,0830,7"), 1);
}

TEST_F(WriteTest, LogModesOfFlagZeroModels)
{
    Strings t = Write("VNX_312PROs", 3,
                      [](GPSDeviceInfo_S& i)
                      {
                          DevLogMode_S* e = i.logModes.GetAt(0);
                          // ASSERT leaves only this lambda; Write still goes on to send the
                          // record.
                          ASSERT_NE(e, nullptr);
                          e->T = 50;
                          e->B = 1;
                          i.deviceName = "MyLogger";
                      });
    // All modes go out in one sentence, so the untouched second mode is repeated next to the
    // changed first one.
    EXPECT_EQ(t, Strings({"ZERI390,1,T50D0S0A0B1V0,A1L10H60LT10MT5HT2B0V0", "PMTK101"}));
}

TEST_F(WriteTest, EntryListsRoundTripUnchangedInAnyZone)
{
    // The logger's entries are local times; a zone east of UTC shows a shift.
    _putenv("TZ=CET-1");
    // The C runtime takes up the new TZ only with this call. In TZ notation the sign is reversed:
    // CET-1 is one hour ahead of UTC, so 08:30 local is 07:30 UTC.
    _tzset();
    sim->Set("dated", "2,20240101,083000,5,20231301,083000,6");
    sim->Set("day", "1,135,0830,7");
    Strings t = Write("KR-V5200XT", 5,
                      [](GPSDeviceInfo_S& i)
                      {
                          ASSERT_EQ(i.datedCount, 1);                      // the impossible month is skipped
                          EXPECT_EQ(i.datedEntries[0].Time(), 1704094200); // 2024-01-01 07:30 UTC
                          ASSERT_EQ(i.dayCount, 1);
                          // Bit n stands for day digit n: 135 gives 2 + 8 + 32 = 0x2A.
                          EXPECT_EQ(i.dayEntries[0].days, 0x2A);
                      });
    // The zone belongs to the whole process, so it is put back for the tests that follow. A failed
    // ASSERT in the lambda does not skip this.
    _putenv("TZ=UTC");
    _tzset();
    EXPECT_EQ(t, Strings({"ZERI020,1,0,0", "ZERI005,2,0", "ZERI012,1,20240101,083000,5", "ZERI013,1,135,0830,7"}));
}
