// Log memory download against the simulated logger: chunk addresses,
// pausing and resuming the logger, re-requests, wrap, fast rate, cancel.
#include "SimFixture.h"

#include <stdarg.h>
#include <afx.h>

#include "GPSPortSession.h"
#include "MtkLoggerLink.h"
#include "MtkLogDecoder.h"
#include "GPSLogPoint.h"
#include "LogImage.h"

using Strings = std::vector<std::string>;

namespace
{

// The queries sent before the download proper, the same as for MVX5200X in ConfigTests.cpp.
// After() cuts off this many sentences, so a change to the settings read has to be made here too.
const Strings kRead = {"ZERI002,2",   "PMTK182,2,9", "PMTK182,2,2", "PMTK605",      "PMTK182,2,3",
                       "PMTK182,2,4", "PMTK182,2,5", "PMTK182,2,8", "PMTK182,2,10", "PMTK182,2,6"};

// Index of the byte report that is answered with a cancel, from 0; -1 matches none.
int g_cancelOnChunk = -1;
std::vector<std::pair<int, int>> g_chunks; // (address, total) of status 112

// Records each byte report and returns 0 to cancel or 1 to go on. The status is checked first
// because the two int arguments are read only for GPS_ST_LOG_BYTES.
unsigned char OnProgress(int, INT_PTR, int status, ...)
{
    if (status != GPS_ST_LOG_BYTES)
        return 1;
    va_list a;
    va_start(a, status);
    int address = va_arg(a, int);
    int total = va_arg(a, int);
    va_end(a);
    g_chunks.push_back({address, total});
    return int(g_chunks.size()) - 1 == g_cancelOnChunk ? 0 : 1;
}

// Points one second and 0.0001 degrees of latitude apart. The tests call it again with the same
// count to get the bytes they expect.
std::vector<uint8_t> SampleImage(int points)
{
    LogImageBuilder b(0x2003F);
    for (int i = 0; i < points; ++i)
    {
        ImgPoint p;
        p.utc = 1714552200u + unsigned(i);
        p.lat = 48.1 + i * 1e-4;
        p.lon = 11.5;
        p.speed = 50;
        b.AddPoint(p);
    }
    return b.Build();
}

} // namespace

class DownloadTest : public SimTest
{
protected:
    void SetUp() override
    {
        SimTest::SetUp();
        // These globals outlive a test, so a cancel or reports left by an earlier one must be
        // cleared.
        g_cancelOnChunk = -1;
        g_chunks.clear();
    }

    // Connects, downloads into image; returns the result.
    int Download(CMemFile& image, utStringA_C* nameOut = nullptr, bool withProgress = true)
    {
        // The session finds the logger and then hands its port to the link, which does the
        // download and closes it. A failed connection gives -1, apart from the results of
        // DownloadLog the tests expect (0, 2 and 12).
        CGPSPortSession s(5, ZV_SIM_COM, 115200);
        GPSProgress_S quiet = {0, 100, nullptr, 0};
        if (s.Open(quiet) != 0)
            return -1;
        CMtkLoggerLink link;
        link.Init(5, ZV_SIM_COM, 115200);
        if (link.Open(s.DetachPort(), s.GetModelId()) != 0)
            return -1;
        GPSDeviceInfo_S info;
        GPSProgress_S p = {10, 90, withProgress ? OnProgress : nullptr, 0};
        utStringA_C name;
        int r = link.DownloadLog(image, info, p, name);
        if (nameOut)
            *nameOut = name;
        link.Close();
        return r;
    }

    // The used count is given apart from the image, so a test can put the write position where it
    // likes. The record count is a fixed 100, whatever the image holds.
    void Load(const std::vector<uint8_t>& img, unsigned used)
    {
        ASSERT_TRUE(sim->Image(0, img));
        sim->Set("used", std::to_string(used));
        sim->Set("records", "100");
    }

    // Needs at least as many sentences as kRead has; with fewer the range would be invalid.
    static Strings After(const Strings& t) { return Strings(t.begin() + long(kRead.size()), t.end()); }
};

TEST_F(DownloadTest, EmptyLogReadsNothing)
{
    CMemFile image(1024);
    EXPECT_EQ(Download(image), 0);
    EXPECT_EQ(image.GetLength(), 0u);
    EXPECT_EQ(Sent(), kRead); // not even paused
}

// Addresses and lengths are in hex: 8000 is 32 KiB, half a sector. A used count of 0 still reads
// one whole sector in two chunks, 65536 reads two sectors in four.
TEST_F(DownloadTest, ChunksUpToTheSectorAfterTheWritePosition)
{
    struct Case
    {
        unsigned used;
        Strings chunks;
    } cases[] = {
        {0, {"PMTK182,7,0,8000", "PMTK182,7,8000,8000"}},
        {65536, {"PMTK182,7,0,8000", "PMTK182,7,8000,8000", "PMTK182,7,10000,8000", "PMTK182,7,18000,8000"}},
    };
    for (const Case& c : cases)
    {
        sim->Reset();
        g_chunks.clear();
        Load(SampleImage(50), c.used);
        CMemFile image(1024);
        utStringA_C name;
        EXPECT_EQ(Download(image, &name), 0);
        Strings expected = {"ZERI182,LOG,1,0"};
        expected.insert(expected.end(), c.chunks.begin(), c.chunks.end());
        expected.push_back("ZERI182,LOG,1,1");
        Strings t = Sent();
        ASSERT_GE(t.size(), kRead.size());
        EXPECT_EQ(After(t), expected);
        EXPECT_EQ(image.GetLength(), c.chunks.size() * 32768);
        EXPECT_STREQ(name.GetText(), "MyLogger");
        ASSERT_EQ(g_chunks.size(), c.chunks.size());
        // The second report carries the start address of the second chunk, with the size of the
        // whole download as total.
        EXPECT_EQ(g_chunks[1].first, 32768);
        EXPECT_EQ(g_chunks[1].second, int(c.chunks.size()) * 32768);
    }
}

TEST_F(DownloadTest, ImageDecodesToThePointsLogged)
{
    // 300 records of 34 bytes (32 of fields, the star and the checksum) take 10200 bytes, so the
    // single sector read for a used count of 0 holds them all.
    Load(SampleImage(300), 0);
    CMemFile image(1024);
    ASSERT_EQ(Download(image, nullptr, false), 0);
    CGPSLogPointArray points(false);
    CMtkLogDecoder d(&image);
    EXPECT_EQ(d.Decode(points), 300);
    EXPECT_EQ(points.GetAt(299).utcTime, 1714552200 + 299);
    EXPECT_NEAR(points.GetAt(299).lat, 48.1 + 299e-4, 1e-9);
}

TEST_F(DownloadTest, StalledChunkIsAskedForFromTheFirstMissingByte)
{
    Load(SampleImage(10), 0);
    sim->Fault("stall 10 1 ack");   // acknowledged after 10 of 16 sentences
    sim->Fault("stall 0 1 silent"); // the re-request gets nothing: time-out
    CMemFile image(1024);
    EXPECT_EQ(Download(image), 0);
    Strings t = After(Sent());
    // Ten sentences of 2048 bytes are 20480 = 0x5000, which leaves 0x3000 of the chunk. The silent
    // attempt brings nothing, so the same request is repeated.
    EXPECT_EQ(t, Strings({"ZERI182,LOG,1,0", "PMTK182,7,0,8000", "PMTK182,7,5000,3000", "PMTK182,7,5000,3000",
                          "PMTK182,7,8000,8000", "ZERI182,LOG,1,1"}));
    std::vector<uint8_t> expected = SampleImage(10);
    std::vector<uint8_t> got(size_t(image.GetLength()));
    image.SeekToBegin();
    image.Read(got.data(), UINT(got.size()));
    // Comparing the whole sector shows that no byte is lost or doubled where the two parts of the
    // chunk meet.
    EXPECT_TRUE(got == std::vector<uint8_t>(expected.begin(), expected.begin() + 65536));
}

TEST_F(DownloadTest, CorruptedDataSentenceIsAskedForAgain)
{
    Load(SampleImage(10), 0);
    sim->Fault("corrupt 1"); // the first data sentence: payload changed, checksum kept
    CMemFile image(1024);
    EXPECT_EQ(Download(image), 0);
    Strings t = After(Sent());
    ASSERT_GE(t.size(), 3u);
    EXPECT_EQ(t[1], "PMTK182,7,0,8000");
    // Data is taken only without gaps, so the good sentences after the damaged one do not count
    // either.
    EXPECT_EQ(t[2], "PMTK182,7,0,8000"); // nothing of the chunk was taken
    std::vector<uint8_t> got(2048);
    image.SeekToBegin();
    image.Read(got.data(), 2048);
    std::vector<uint8_t> expected = SampleImage(10);
    EXPECT_TRUE(std::equal(got.begin(), got.end(), expected.begin()));
}

TEST_F(DownloadTest, TenStallsGiveUpAndStillResumeLogging)
{
    Load(SampleImage(10), 0);
    sim->Fault("stall 3 1 ack");
    sim->Fault("stall 0 100 ack"); // then nothing more of the chunk
    CMemFile image(1024);
    EXPECT_EQ(Download(image), 2);
    Strings t = After(Sent());
    // The first request brings three sentences, the eleven after it nothing; then the download
    // ends with result 2.
    EXPECT_EQ(Count(t, "PMTK182,7,"), 1 + 11);
    EXPECT_EQ(t.back(), "ZERI182,LOG,1,1");
    EXPECT_EQ(sim->Get("logging"), "1");
}

TEST_F(DownloadTest, WrappedMemoryIsReadToTheEndOfTheFlash)
{
    // Written up to the first sector; the next sector holds older data.
    std::vector<uint8_t> img = SampleImage(10);
    std::vector<uint8_t> older = SampleImage(5);
    img.insert(img.end(), older.begin(), older.end());
    // The write position is in the first sector, yet the second holds records: the memory has
    // wrapped, so all 4 MiB are read in 4194304 / 32768 = 128 chunks.
    Load(img, 100);
    CMemFile image(1024);
    EXPECT_EQ(Download(image, nullptr, false), 0);
    EXPECT_EQ(image.GetLength(), 4194304u);
    Strings t = After(Sent());
    EXPECT_EQ(Count(t, "PMTK182,7,"), 128);
    // Entry 0 is the pause, so entry 5 is the fifth chunk, at 4 * 0x8000 = 0x20000.
    EXPECT_EQ(t[5], "PMTK182,7,20000,8000");
    EXPECT_EQ(t[t.size() - 2], "PMTK182,7,3F8000,8000");
}

TEST_F(DownloadTest, FastRateIsRestoredAfterCancel)
{
    Load(SampleImage(10), 0);
    sim->Set("firmware", "M-core_2.01");
    g_cancelOnChunk = 0;
    CMemFile image(1024);
    EXPECT_EQ(Download(image), 12);
    // The report comes before its chunk is requested, so cancelling on the first leaves no
    // PMTK182,7 at all. The line rate goes back to 115200 before logging is resumed.
    EXPECT_EQ(After(Sent()), Strings({"ZERI182,LOG,1,0", "PMTK182,14,460800", "PMTK182,14,115200", "ZERI182,LOG,1,1"}));
    EXPECT_EQ(sim->Get("rate"), "115200");
    EXPECT_EQ(sim->Get("logging"), "1");
}

TEST(FastDownload, FirmwareTags)
{
    EXPECT_TRUE(SupportsFastDownload("B-core_1.10"));
    EXPECT_FALSE(SupportsFastDownload("M-core_1.9"));
    EXPECT_TRUE(SupportsFastDownload("Mcore_2.0"));
    // The number needed depends on the tag: 1.0 is enough here, while M-core fails with 1.9.
    EXPECT_TRUE(SupportsFastDownload("AXN FJ-395 1.0"));
    EXPECT_FALSE(SupportsFastDownload("X B-core_9.9")); // the number is read from the start
    EXPECT_FALSE(SupportsFastDownload(""));
    EXPECT_FALSE(SupportsFastDownload(nullptr));
}
