// Protocol B, the block log link, the EPO upload and the second logger family
// end to end through Wine's COM port against the simulated logger.
#include "SimFixture.h"

#include <afx.h>
#include <windows.h>
#include <stdio.h>
#include <string.h>
#include <string>

#include "EpoUpload.h"
#include "GPSLogPoint.h"
#include "LogDataReadLink.h"
#include "ProjectDb.h"
#include "ScratchStore.h"
#include "SerialPort.h"
#include "VnxLoggerLink.h"
#include "XmLogger.h"
#include "kivObj.h"
#include "kivProject.h"

namespace
{

using Strings = std::vector<std::string>;

// The tests pass this pointer straight into a link's Open and keep no copy, so none of them
// deletes it. The speed is fixed at 115200 here, even where a test gives its link another rate.
CSerialPort* OpenPort()
{
    CSerialPort* p = new CSerialPort;
    p->Open(ZV_SIM_COM, 115200);
    return p;
}

// Byte i is i * 31 + seed, cut to eight bits: seed 7 gives 7, 38, 69 and so on. 31 is odd, so the
// values repeat only after 256 bytes, and a shift by a few bytes shows up in a comparison.
std::vector<uint8_t> Pattern(size_t n, int seed)
{
    std::vector<uint8_t> b(n);
    for (size_t i = 0; i < n; ++i)
        b[i] = uint8_t((i * 31 + size_t(seed)) & 0xFF);
    return b;
}

// Reads from the start whatever the position was, and leaves the position at the end. An empty
// file gives an empty vector without a Read, as data() of an empty vector may be null.
std::vector<uint8_t> FileBytes(CMemFile& f)
{
    std::vector<uint8_t> out(size_t(f.GetLength()));
    f.SeekToBegin();
    if (!out.empty())
        f.Read(out.data(), UINT(out.size()));
    return out;
}

// Filled by RecordBytes and kept from one test to the next, so a test that checks it has to clear
// it before its download.
std::vector<std::pair<int, int>> g_bytes;
// Progress callback that keeps the done and total pairs. The two variable arguments are taken only
// after the status has matched: reading them as ints for a status sent with other arguments would
// be undefined.
unsigned char RecordBytes(int, INT_PTR, int status, ...)
{
    if (status == GPS_ST_LOG_BYTES)
    {
        va_list a;
        va_start(a, status);
        int done = va_arg(a, int);
        int total = va_arg(a, int);
        va_end(a);
        g_bytes.push_back({done, total});
    }
    return 1;
}

std::vector<unsigned> g_scanPorts;
// Stands in for the real port finder: it ignores the adapter name, appends to what the vector
// holds and returns only the number it added. Duplicates in g_scanPorts are passed on as they are.
int ScanPorts(const char*, std::vector<unsigned>& ports)
{
    ports.insert(ports.end(), g_scanPorts.begin(), g_scanPorts.end());
    return int(g_scanPorts.size());
}

} // namespace

// ---- protocol B ----

class ProtocolBTest : public SimTest
{
protected:
    // The base set-up has to come first, because sim is used right after it.
    void SetUp() override
    {
        SimTest::SetUp();
        sim->Set("model", "VNX_425C");
    }
    // The log read straight through the link into image; the read's result.
    static int Download(CMemFile& image, GPSProgress_S& progress, utStringA_C& name)
    {
        CVnxLoggerLink link;
        link.Init(3, ZV_SIM_COM, 115200);
        // 19 is the model id that the controller reports for the model chosen in SetUp, as the
        // first test below checks.
        if (link.Open(OpenPort(), 19) != 0)
        {
            // The fatal ASSERT macros need a void function, so a failed open is recorded here and
            // -1 is returned, which no caller takes for a good read.
            ADD_FAILURE() << "the port did not open";
            return -1;
        }
        GPSDeviceInfo_S info;
        int result = link.DownloadLog(image, info, progress, name);
        link.Close();
        return result;
    }
};

TEST_F(ProtocolBTest, ReadConfigThroughController)
{
    sim->Set("flashid", "C220201710");
    sim->Set("used", "131072");
    sim->Set("records", "42");
    CGPSCtrl c = Ctrl(3);
    GPSDeviceInfo_S info;
    ASSERT_EQ(0, c.ReadConfig(info));
    EXPECT_EQ(19, info.modelId);
    EXPECT_STREQ("MyLogger", info.deviceName.GetText());
    EXPECT_EQ(131072, info.memUsedBytes);
    EXPECT_EQ(42, info.recordCount);
    EXPECT_EQ(2, info.logModes.count);
    Strings t = Sent();
    // The configuration comes from separate queries. Each may be sent once only, so a repeated or
    // dropped query fails the test even if the values are right.
    EXPECT_EQ(1, Count(t, "ZERI182,2,9"));
    EXPECT_EQ(1, Count(t, "ZERI390,0"));
    EXPECT_EQ(0, Count(t, "PMTK")); // protocol B reads no firmware, format or criteria
}

TEST_F(ProtocolBTest, WriteLogModesAndErase)
{
    CGPSCtrl c = Ctrl(3);
    GPSDeviceInfo_S info;
    ASSERT_EQ(0, c.ReadConfig(info));
    // Both changed values have to reappear in the written sentence, as D-1 and T5.
    info.logModes.GetAt(0)->D = -1;
    info.logModes.GetAt(0)->T = 5;
    // Drops the sentences of the ReadConfig above, so the count below covers the write alone.
    sim->Clear();
    c = Ctrl(3);
    ASSERT_EQ(0, c.WriteConfig(info));
    EXPECT_EQ(1, Count(Sent(), "ZERI390,1,T5D-1S0A0"));
    c = Ctrl(3);
    EXPECT_EQ(0, c.ClearLog());
    EXPECT_EQ(1, Count(Sent(), "ZERI182,6,1"));
}

// The used size of 131072 is the first 65536 bytes plus 65536 bytes of log. The image is therefore
// placed at 65536, and only that second half may arrive in the file.
TEST_F(ProtocolBTest, DownloadSkipsTheFirstSector)
{
    std::vector<uint8_t> data = Pattern(65536, 7);
    ASSERT_TRUE(sim->Image(65536, data));
    sim->Set("used", "131072");
    sim->Set("records", "10");
    CMemFile image(1024);
    utStringA_C name;
    g_bytes.clear();
    GPSProgress_S progress = {10, 90, RecordBytes, 0};
    ASSERT_EQ(0, Download(image, progress, name));
    EXPECT_EQ(data, FileBytes(image));
    EXPECT_STREQ("MyLogger", name.GetText());
    ASSERT_EQ(2u, g_bytes.size());
    // One report comes before each chunk of 0x8000 = 32768 bytes: 0 of 65536, then 32768 of 65536.
    // There is none for the finished total.
    EXPECT_EQ(std::make_pair(0, 65536), g_bytes[0]);
    EXPECT_EQ(std::make_pair(32768, 65536), g_bytes[1]);
    Strings t = Sent();
    // A slow port may make the link ask for a stalled chunk again.
    EXPECT_LE(1, Count(t, "ZERI182,7,10000,8000"));
    // Addresses and lengths are hexadecimal: 0x18000 is 65536 + 32768, the second chunk. Address
    // 0, checked next, would be the skipped sector.
    EXPECT_LE(1, Count(t, "ZERI182,7,18000,8000"));
    EXPECT_EQ(0, Count(t, "ZERI182,7,0,8000"));
}

TEST_F(ProtocolBTest, CorruptedOrOverlongDataSentenceIsAskedForAgain)
{
    std::vector<uint8_t> data = Pattern(65536, 5);
    ASSERT_TRUE(sim->Image(65536, data));
    // The first data sentence: payload changed with the checksum kept, or
    // two digits too many.
    for (const char* fault : {"corrupt 1", "long 1"})
    {
        // Sentences of the round before would otherwise count towards the repeated request looked
        // for below.
        sim->Clear();
        sim->Set("used", "131072");
        sim->Set("records", "10");
        sim->Fault(fault);
        CVnxLoggerLink link;
        link.Init(3, ZV_SIM_COM, 115200);
        ASSERT_EQ(0, link.Open(OpenPort(), 19));
        CMemFile* trace = new CMemFile(1024); // the link owns it
        link.traceFile = trace;
        CMemFile image(1024);
        GPSDeviceInfo_S info;
        utStringA_C name;
        GPSProgress_S progress = {10, 90, nullptr, 0};
        ASSERT_EQ(0, link.DownloadLog(image, info, progress, name)) << fault;
        // The trace is copied out before Close, while the link that owns it is still open.
        // GetLength does not depend on the position, but Read does, hence the seek.
        std::string text(size_t(trace->GetLength()), '\0');
        trace->SeekToBegin();
        trace->Read(&text[0], UINT(text.size()));
        link.Close();
        // Equality also shows that the refused sentence left no bytes behind and that the repeat
        // did not append the chunk twice.
        EXPECT_EQ(data, FileBytes(image)) << fault;
        // The chunk never completed, so it is asked for again from its first byte.
        EXPECT_LE(2, Count(Sent(), "ZERI182,7,10000,8000")) << fault;
        // Every received sentence is traced, the refused one too.
        size_t first = text.find("IN->ZERI182,8,00010000,");
        // Fatal on purpose: with npos, first + 1 would wrap to 0 and the second search would start
        // again at the beginning.
        ASSERT_NE(std::string::npos, first) << fault;
        EXPECT_NE(std::string::npos, text.find("IN->ZERI182,8,00010000,", first + 1)) << fault;
    }
}

// Exactly 65536 bytes used means that nothing lies beyond the skipped sector. That counts as
// success with an empty image, not as an error, and no data request goes out.
TEST_F(ProtocolBTest, SmallLogReadsNothing)
{
    sim->Set("used", "65536");
    sim->Set("records", "3");
    CMemFile image(1024);
    utStringA_C name;
    GPSProgress_S progress = {10, 90, nullptr, 0};
    EXPECT_EQ(0, Download(image, progress, name));
    EXPECT_EQ(0u, image.GetLength());
    EXPECT_EQ(0, Count(Sent(), "ZERI182,7"));
}

// ---- block log ----

namespace
{

// Writes one record at offset p: date at 0, time at 7, two floats at 15 and 19, latitude text at
// 23 with its letter at 33, longitude text at 34 with its letter at 45. The latitude text has room
// for 10 characters and the longitude text for 11. The caller makes sure that the whole record
// fits into b.
void PutRecord(std::vector<uint8_t>& b, size_t p, const char* date, const char* time, const char* lat, char ns,
               const char* lon, char ew)
{
    // Blanks first, so the gaps between fields and the unused ends of short texts are spaces and
    // not the 0xFF fill of the block.
    memset(&b[p], ' ', BLOCK_LOG_RECORD_SIZE);
    memcpy(&b[p], date, 6);
    memcpy(&b[p + 7], time, 6);
    float ele = 100.0f, speed = 50.0f;
    // Offsets 15 and 19 are not aligned for a float, so the bytes are copied instead of stored
    // through a pointer.
    memcpy(&b[p + 15], &ele, 4);
    memcpy(&b[p + 19], &speed, 4);
    memcpy(&b[p + 23], lat, strlen(lat));
    b[p + 33] = uint8_t(ns);
    memcpy(&b[p + 34], lon, strlen(lon));
    b[p + 45] = uint8_t(ew);
}

} // namespace

class BlockLogTest : public SimTest
{
protected:
    void SetUp() override
    {
        SimTest::SetUp();
        sim->Set("model", "DN-V5800");
        // Block 0: a marker and three records a minute apart.
        std::vector<uint8_t> b(65536, 0xFF);
        size_t p = 8;
        // The marker takes a whole slot of 46 bytes, though only its first four are set. It yields
        // no point of its own, but the point after it starts a new track.
        memset(&b[p], 0xAA, 4);
        PutRecord(b, p + 46, "010524", "083000", "4800.0", 'N', "01100.0", 'E');
        PutRecord(b, p + 92, "010524", "083100", "4800.5", 'N', "01100.5", 'E');
        PutRecord(b, p + 138, "010524", "083200", "4801.0", 'N', "01101.0", 'E');
        // The block header holds two little-endian offsets. The first is 8, where the marker
        // starts. The second is 8 + 184 + 46 = 238, so byte 2 is 238 and byte 3 is 0. The third
        // record ends at 8 + 184 = 192, one slot before that.
        b[0] = 8;
        b[1] = 0;
        b[2] = uint8_t((p + 184 + 46) & 0xFF);
        b[3] = uint8_t((p + 184 + 46) >> 8);
        ASSERT_TRUE(sim->Image(0, b));
    }
};

TEST_F(BlockLogTest, ReadConfigNamesTheModelItCannotRead)
{
    CGPSCtrl c = Ctrl(5);
    GPSDeviceInfo_S info;
    // The call fails, yet the model id and name are filled in, so a caller can still tell the user
    // which device is connected.
    EXPECT_EQ(GPS_UNSUPPORTED, c.ReadConfig(info));
    EXPECT_EQ(13, info.modelId);
    EXPECT_STREQ(L"DN-V5800", info.modelName.GetText());
}

TEST_F(BlockLogTest, ReadsAllBlocksAndParsesPoints)
{
    CLogDataReadLink link;
    link.portNumber = ZV_SIM_COM;
    ASSERT_EQ(0, link.Open(OpenPort(), 13));
    CMemFile image(65536);
    GPSProgress_S progress = {10, 90, nullptr, 0};
    ASSERT_EQ(0, link.ReadLog(image, progress));
    link.Close();
    // 32 blocks of 65536 bytes make 2 MiB. They are asked for one at a time, with the same number
    // as first and last block, from 0,0 to 31,31.
    EXPECT_EQ(2u * 1024 * 1024, image.GetLength());
    Strings t = Sent();
    EXPECT_EQ(1, Count(t, "LOG_DATA_READ,0,0"));
    EXPECT_EQ(1, Count(t, "LOG_DATA_READ,31,31"));
    CGPSLogPointArray points(false);
    ASSERT_EQ(3, ParseBlockLog(image, points));
    // 1714552200 is 2024-05-01 08:30:00 UTC, so the text 010524 is read as day, month, year.
    EXPECT_EQ(1714552200LL, points.GetAt(0).utcTime);
    EXPECT_NEAR(48.005, points.GetAt(1).lat, 1e-9);
    EXPECT_NEAR(11.005, points.GetAt(1).lon, 1e-9);
    // Only the point right after the marker starts a track; the minute between the records does
    // not.
    EXPECT_EQ(1, points.GetAt(0).newTrack);
    EXPECT_EQ(0, points.GetAt(1).newTrack);
}

TEST_F(BlockLogTest, ShortAnswerFailsTheRead)
{
    sim->Fault("short 1");
    CLogDataReadLink link;
    ASSERT_EQ(0, link.Open(OpenPort(), 13));
    CMemFile image(65536);
    GPSProgress_S progress = {10, 90, nullptr, 0};
    // An answer that is too short ends the read with 2, and nothing of that block reaches the
    // image.
    EXPECT_EQ(2, link.ReadLog(image, progress));
    link.Close();
    EXPECT_EQ(0u, image.GetLength());
    // Without a port, Open reports 1.
    EXPECT_EQ(1, link.Open(nullptr, 13));
}

TEST_F(BlockLogTest, ControllerTurnsTheLogIntoLines)
{
    Store store;
    ASSERT_TRUE(store.project);
    CGPSCtrl c = Ctrl(5);
    utList_C<kivLine_C> lines;
    ASSERT_EQ(0, c.ReadLog2KIVPro(store.project, store.lineType, lines, 0));
    // Three points, but just the first one starts a track, so they share one line.
    EXPECT_EQ(1, store.Lines());
}

// ---- EPO upload ----

class EpoTest : public SimTest
{
protected:
    // Ten records make 600 bytes. The file is rewound so the upload starts at its first byte, and
    // the caller closes it.
    static FILE* EpoFile(int records)
    {
        FILE* f = tmpfile();
        std::vector<uint8_t> img = Pattern(size_t(records) * 60, 3);
        fwrite(img.data(), 1, img.size(), f);
        rewind(f);
        return f;
    }
    // One update through the controller from the given source; sent gets
    // what the simulator and its servers saw.
    static int Update(int family, const GPSEpoSource_S& source, Strings& sent)
    {
        SetGPSEpoSource(source);
        CGPSCtrl c = Ctrl(family);
        DevTimeRange_S range;
        int r = c.UpdateEPO(range);
        // The source is global state: it goes back to the default, so that a later test does not
        // fetch from this one's server.
        SetGPSEpoSource(GPSEpoSource_S());
        sent = Sent();
        // Each call starts with an empty record, so a test that updates several times can count
        // per update.
        sim->Clear();
        return r;
    }
    // Uploads a file of ten records at the baud rate; the upload's result.
    static int UploadTen(int baud, GPSProgress_S& progress)
    {
        FILE* f = EpoFile(10);
        CEpoUploadLink link;
        // The rate goes to the link alone; OpenPort has the line at 115200 in either case.
        link.Init(5, ZV_SIM_COM, baud);
        int result = -1;
        if (link.Open(OpenPort(), 1) == 0)
        {
            DevTimeRange_S range;
            result = link.Upload(f, range, progress);
            link.Close();
        }
        else
        {
            ADD_FAILURE() << "the port did not open";
        }
        // The upload reads from f, so it is closed only after the link is done, and on the failed
        // open too.
        fclose(f);
        return result;
    }
};

TEST_F(EpoTest, UploadsEveryPacketThenLeavesBinaryMode)
{
    GPSProgress_S progress = {40, 100, nullptr, 0};
    EXPECT_EQ(0, UploadTen(115200, progress));
    Strings t = Sent();
    Strings expected = {"PMTK253,1,115200", "EPO:0", "EPO:1", "EPO:2", "EPO:3", "EPO:LEAVE,115200"};
    EXPECT_EQ(expected, t);
    // The upload moves the lower bound of the progress range up to its end, here from 40 to 100.
    EXPECT_EQ(100, progress.low);
}

TEST_F(EpoTest, MissingAcknowledgementAndFastLine)
{
    sim->Fault("noack 1");
    GPSProgress_S progress = {40, 100, nullptr, 0};
    EXPECT_EQ(2, UploadTen(921600, progress));
    // The upload gives up after packet 0, yet still sends the leave command, so the logger does
    // not stay in binary mode. At this rate the command carries 0, where the run at 115200 carries
    // 115200.
    Strings expected = {"PMTK253,1,115200", "EPO:0", "EPO:LEAVE,0"};
    EXPECT_EQ(expected, Sent());
}

// ---- second logger family ----

class XmTest : public SimTest
{
protected:
    void SetUp() override
    {
        SimTest::SetUp();
        sim->Set("xm", "1");
    }
    // Header, one place record, then track records every 30 minutes.
    static std::vector<uint8_t> Log(int tracks)
    {
        std::vector<uint8_t> b(8192, 0xFF);
        auto rec = [&](int minute)
        {
            std::vector<uint8_t> r(16, 0);
            // 2014-01-01 01:00 + minute
            int hour = 1 + minute / 60, min = minute % 60;
            // Year from bit 26, month from 22, day from 17, hour from 12, minute from 6, second in
            // the low six bits. Years count from 2006, so 8 means 2014.
            uint32_t packed = (8u << 26) | (1u << 22) | (1u << 17) | (uint32_t(hour) << 12) | (uint32_t(min) << 6);
            // The packed time is stored with its high byte first, unlike the floats below, which
            // are copied in the machine's own order.
            r[0] = uint8_t(packed >> 24);
            r[1] = uint8_t(packed >> 16);
            r[2] = uint8_t(packed >> 8);
            r[3] = uint8_t(packed);
            float lon = 11.0f, lat = 48.0f;
            memcpy(&r[4], &lon, 4);
            memcpy(&r[8], &lat, 4);
            r[12] = 20;
            r[14] = 100;
            return r;
        };
        std::vector<uint8_t> poi = rec(0);
        memcpy(&b[4096], poi.data(), 16);
        for (int i = 0; i < tracks; ++i)
        {
            // Only the last record is pushed back by 61 minutes. With four tracks the minutes are
            // 0, 30, 60 and 61 + 90 = 151, which leaves a gap of 91 minutes before the last one.
            std::vector<uint8_t> r = rec(i == tracks - 1 ? 61 + i * 30 : i * 30);
            b.insert(b.end(), r.begin(), r.end());
        }
        return b;
    }
};

TEST_F(XmTest, SessionDownloadsBlocks)
{
    std::vector<uint8_t> log = Log(24); // 8192 + 384 bytes: 67 blocks
    ASSERT_TRUE(sim->Image(0, log));
    sim->Set("used", std::to_string(log.size()));
    CXmLoggerSession s(0, ZV_SIM_COM, 115200, false);
    GPSProgress_S progress = {10, 90, nullptr, 0};
    ASSERT_EQ(0, s.Open(progress));
    EXPECT_EQ(int(log.size()), s.info.memUsedBytes);
    CMemFile image(1024);
    ASSERT_EQ(0, s.Download(image, progress));
    s.Close();
    EXPECT_EQ(log, FileBytes(image));
    Strings t = Sent();
    // The order matters: the memory query sent by Open, the download command, one NAK that starts
    // the transfer, an ACK for each of the 67 blocks of 128 bytes, and the end command from Close.
    EXPECT_EQ("XM:3", t.at(0));
    EXPECT_EQ("XM:1", t.at(1));
    EXPECT_EQ("XM:NAK", t.at(2));
    EXPECT_EQ(67, Count(t, "XM:ACK"));
    EXPECT_EQ("XM:END", t.back());
}

TEST_F(XmTest, DriverReadLogMakesLinesAndPlaces)
{
    std::vector<uint8_t> log = Log(4); // 0, 30, 60 minutes, then one 61 minutes later
    ASSERT_TRUE(sim->Image(0, log));
    sim->Set("used", std::to_string(log.size()));
    Store store;
    ASSERT_TRUE(store.project);
    CXmLoggerDriver d;
    d.Init(0, 0, ZV_SIM_COM, nullptr, 0);
    utList_C<kivLine_C> lines;
    ASSERT_EQ(0, d.ReadLog(store.project, store.lineType, lines, 60, nullptr, 0));
    // With a limit of 60 minutes the two steps of 30 stay in one line and the last record starts a
    // second. The place comes from the record at 4096.
    EXPECT_EQ(2, store.Lines());
    EXPECT_EQ(1, store.POIs());
}

TEST_F(XmTest, EraseAndSilentLogger)
{
    CXmLoggerDriver d;
    d.Init(0, 0, ZV_SIM_COM, nullptr, 0);
    EXPECT_EQ(0, d.ClearLog());
    EXPECT_EQ(1, Count(Sent(), "XM:2"));
    sim->Fault("noanswer XM");
    sim->Set("xm", "0"); // a port without the logger: no memory answer
    CXmLoggerSession s(0, ZV_SIM_COM, 115200, false);
    GPSProgress_S progress = {0, 100, nullptr, 0};
    EXPECT_EQ(GPS_NO_DEVICE, s.Open(progress));
}

TEST_F(XmTest, AutoScanGoesPastAPortThatOpensWithoutTheLogger)
{
    GPSPortFinderFn finder = CGPSCtrl::GetPortFinder();
    CGPSCtrl::SetPortFinder(ScanPorts);
    // The same simulated port is listed twice, so the first visit can stay silent and the second
    // can answer.
    g_scanPorts = {unsigned(ZV_SIM_COM), unsigned(ZV_SIM_COM)};
    CXmLoggerDriver d;
    GPSDeviceInfo_S info;
    // The first candidate leaves the memory query and its repeat unanswered.
    sim->Fault("noanswer XM:3 2");
    d.Init(0, 1, 0, nullptr, 0);
    EXPECT_EQ(0, d.ReadDeviceInfo(info));
    EXPECT_EQ(ZV_SIM_COM, d.comPort);
    // Two unanswered queries on the first candidate plus one answered on the second. In the silent
    // case below it is two candidates times two queries, so 4.
    EXPECT_EQ(3, Count(Sent(), "XM:3"));
    // Only silent candidates: the logger is not there.
    sim->Clear();
    sim->Fault("noanswer XM:3");
    d.Init(0, 1, 0, nullptr, 0);
    EXPECT_EQ(GPS_NO_DEVICE, d.ReadDeviceInfo(info));
    EXPECT_EQ(4, Count(Sent(), "XM:3"));
    // The finder is shared by all controllers. The checks above are non-fatal, so this line is
    // reached even when one of them fails.
    CGPSCtrl::SetPortFinder(finder);
}

// ---- EPO update through the controller ----

TEST_F(EpoTest, UpdateDownloadsFromTheConfiguredHostAndUploads)
{
    GPSEpoSource_S source;
    source.httpUrl =
        utString_C((L"http://127.0.0.1:" + std::to_wstring(ZV_SIM_HTTP) + L"/public/AGPS/EPO/MTK7d.EPO").c_str());
    Strings t;
    sim->Set("epofile", "10");
    EXPECT_EQ(0, Update(5, source, t));
    EXPECT_EQ(1, Count(t, "HTTP:GET /public/AGPS/EPO/MTK7d.EPO"));
    // Packet 3 is the last one for ten records, so seeing it shows that the upload went through to
    // the end.
    EXPECT_EQ(1, Count(t, "EPO:3"));
    EXPECT_EQ(1, Count(t, "EPO:LEAVE,115200"));

    sim->Set("epofile", "0"); // the host has no file
    EXPECT_EQ(GPS_ERR_EPO_FETCH, Update(5, source, t));
    EXPECT_EQ(0, Count(t, "EPO:0")); // nothing usable reaches the logger

    // The host announces ten records and closes after four, at a record
    // boundary: a whole number of records, but not the file.
    sim->Set("epofile", "10");
    sim->Set("epocut", "4");
    EXPECT_EQ(GPS_ERR_EPO_FETCH, Update(5, source, t));
    EXPECT_EQ(1, Count(t, "HTTP:GET /public/AGPS/EPO/MTK7d.EPO"));
    EXPECT_EQ(0, Count(t, "EPO:0"));
    sim->Set("epocut", "");
}

TEST_F(EpoTest, FamilyThreeFetchesOverFtpWithTheMakersAccount)
{
    GPSEpoSource_S source;
    source.ftpHost = utString_C(L"127.0.0.1");
    source.ftpPort = ZV_SIM_FTP;
    Strings t;
    sim->Set("model", "VNX_312PRO");
    sim->Set("epofile", "10");
    EXPECT_EQ(0, Update(3, source, t));
    EXPECT_EQ(1, Count(t, "FTP:USER qab7352"));
    EXPECT_EQ(1, Count(t, "FTP:PASS fodrak"));
    EXPECT_EQ(1, Count(t, "FTP:RETR MTK7d.EPO"));
    EXPECT_EQ(1, Count(t, "EPO:LEAVE,115200"));

    sim->Set("epofile", "0"); // the server has no file
    EXPECT_EQ(GPS_ERR_EPO_FETCH, Update(3, source, t));
    // The file was asked for, so the failure comes from the server's answer and not from an
    // earlier step.
    EXPECT_EQ(1, Count(t, "FTP:RETR MTK7d.EPO"));
    EXPECT_EQ(0, Count(t, "EPO:0"));
}

TEST_F(ProtocolBTest, ResetClearsTheAccount)
{
    sim->Set("user", "anna");
    sim->Set("password", "secret");
    CGPSCtrl c = Ctrl(3);
    unsigned char has = 0;
    ASSERT_EQ(0, c.GetPasswordState(has));
    EXPECT_EQ(1, has);
    c = Ctrl(3);
    EXPECT_EQ(0, c.ResetDevice());
    c = Ctrl(3);
    ASSERT_EQ(0, c.GetPasswordState(has));
    EXPECT_EQ(0, has);
    EXPECT_EQ(1, Count(Sent(), "ZERI182,10,4"));
}

TEST_F(ProtocolBTest, AccountCommandsAnswerAsInProtocolA)
{
    sim->Set("user", "anna");
    sim->Set("password", "secret");
    CGPSCtrl c = Ctrl(3);
    EXPECT_EQ(c.Login(L"anna", L"secret"), 0);
    EXPECT_EQ(c.Login(L"anna", L"wrong"), 2);
    // An empty user name is turned down with 1 before anything is sent; a refusal by the logger
    // gives 2.
    EXPECT_EQ(c.Login(L"", L"secret"), 1);
    EXPECT_EQ(c.LoginEx(L"anna", L"secret", 1), 0);
    EXPECT_EQ(c.LoginEx(L"anna", L"secret", 0), 2);
    EXPECT_EQ(c.SetPassword(L"anna", L"secret", L"bea", L"n3w"), 0);
    // Six calls but five sentences, as the login without a name sends none. Comparing the whole
    // list also catches extra sentences and a changed order.
    EXPECT_EQ(Sent(), Strings({"ZERI182,10,1,anna,secret", "ZERI182,10,1,anna,wrong", "ZERI182,10,5,anna,secret,1",
                               "ZERI182,10,5,anna,secret,0", "ZERI182,10,2,anna,secret,bea,n3w"}));
}
