// Device link II parts that need no logger: block log parsing, EPO files and
// packets, the EPO reply machine, protocol B texts, error texts and progress
// adapters, and the command object through fake seams.
#include <gtest/gtest.h>
#include <afx.h>
#include <math.h>
#include <stdio.h>
#include <string.h>
#include <string>
#include <thread>
#include <vector>

#include "EpoUpload.h"
#include "GPSCmdObj.h"
#include "GPSLogPoint.h"
#include "LogDataReadLink.h"
#include "VnxLoggerLink.h"

namespace
{

// ---- block log images ----

struct BlockRecord
{
    // Two-digit year: the decoding test expects "311299" to become 2099, not 1999.
    const char* date; // DDMMYY
    const char* time; // HHMMSS
    float ele, speed;
    const char* lat;
    char ns;
    const char* lon;
    char ew;
};

// Lays out one record at fixed offsets: date at 0, time at 7, two raw floats at 15 and 19,
// latitude text at 23, its hemisphere at 33, longitude text at 34 and its hemisphere at 45.
// Latitude text may take at most 10 characters and longitude at most 11; longer text would run
// into the field behind it.
void PutRecord(unsigned char* r, const BlockRecord& rec)
{
    // Spaces pad the gaps and the tails of short texts. The copies below leave out the terminating
    // zero, so nothing but these spaces ends a field.
    memset(r, ' ', BLOCK_LOG_RECORD_SIZE);
    memcpy(r, rec.date, strlen(rec.date));
    memcpy(r + 7, rec.time, strlen(rec.time));
    memcpy(r + 15, &rec.ele, 4);
    memcpy(r + 19, &rec.speed, 4);
    memcpy(r + 23, rec.lat, strlen(rec.lat));
    r[33] = (unsigned char)rec.ns;
    memcpy(r + 34, rec.lon, strlen(rec.lon));
    r[45] = (unsigned char)rec.ew;
}

// A block with a marker before the records when asked; ends with FF FF FF FF.
std::vector<unsigned char> MakeBlock(const std::vector<BlockRecord>& recs, bool markerFirst)
{
    // Filling with FF first supplies the terminator and the unused rest of the block, so neither
    // is written explicitly later.
    std::vector<unsigned char> b(BLOCK_LOG_BLOCK_SIZE, 0xFF);
    // The first 16 bytes are the block header, of which only the two offsets in bytes 0 to 3 are
    // set here.
    unsigned p = 16;
    unsigned start = p;
    if (markerFirst)
    {
        // A marker takes a whole record slot although only its first 4 bytes are AA; the remainder
        // stays FF.
        memset(&b[p], 0xAA, 4);
        p += BLOCK_LOG_RECORD_SIZE;
    }
    for (const BlockRecord& r : recs)
    {
        PutRecord(&b[p], r);
        p += BLOCK_LOG_RECORD_SIZE;
    }
    unsigned end = p + BLOCK_LOG_RECORD_SIZE; // the terminator lies inside the range
    // Start and end are 16-bit little-endian offsets from the start of the block. With a marker
    // and two records, start is 16 and end is 16 plus four record sizes: marker, two records and
    // terminator slot.
    b[0] = start & 0xFF;
    b[1] = start >> 8;
    b[2] = end & 0xFF;
    b[3] = end >> 8;
    return b;
}

// Runs the parser on an in-memory file and returns its point count. Writing leaves the file
// position at the end of the image, so the parser must not depend on where the position stands
// when it is called.
int Parse(const std::vector<unsigned char>& image, CGPSLogPointArray& points)
{
    CMemFile f(1024);
    if (!image.empty())
        f.Write(image.data(), UINT(image.size()));
    return ParseBlockLog(f, points);
}

// Coordinates are the text's number divided by 100, with no conversion from minutes: "2503.5" with
// S gives -25.035, and "12130.25" with W gives -121.3025. The marker sets newTrack on the first
// point after it and not on the second.
TEST(BlockLog, DecodesRecordsMarkersAndHemispheres)
{
    std::vector<unsigned char> image = MakeBlock({{"311299", "235959", 12.5f, 36.0f, "2503.5", 'S', "12130.25", 'W'},
                                                  {"010120", "000001", -3.0f, 0.0f, "4530.0", 'N', "00715.5", 'E'}},
                                                 true);
    // A wholly unused block behind the data must add no points and must not make the parse fail.
    std::vector<unsigned char> unused(BLOCK_LOG_BLOCK_SIZE, 0xFF);
    image.insert(image.end(), unused.begin(), unused.end());
    CGPSLogPointArray points(false);
    ASSERT_EQ(2, Parse(image, points));
    ASSERT_EQ(2, points.GetCount());
    const GPSLogPoint_S& a = points.GetAt(0);
    EXPECT_EQ(4102444799LL, a.utcTime); // 2099-12-31 23:59:59 UTC
    EXPECT_NEAR(-25.035, a.lat, 1e-9);
    EXPECT_NEAR(-121.3025, a.lon, 1e-9); // read from its own record, not the next
    EXPECT_FLOAT_EQ(12.5f, a.ele);
    EXPECT_FLOAT_EQ(36.0f, a.speed);
    EXPECT_EQ(1, a.newTrack);
    EXPECT_EQ(1u, a.fix);
    const GPSLogPoint_S& b = points.GetAt(1);
    EXPECT_EQ(0, b.newTrack);
    EXPECT_NEAR(45.30, b.lat, 1e-9);
    EXPECT_NEAR(7.155, b.lon, 1e-9);
    EXPECT_EQ(1577836801LL, b.utcTime);
}

// Three images that yield zero points: an empty file, one whose size is a single byte over a whole
// block, and a block that is entirely FF.
TEST(BlockLog, RefusedImages)
{
    CGPSLogPointArray points(false);
    EXPECT_EQ(0, Parse({}, points));
    EXPECT_EQ(0, Parse(std::vector<unsigned char>(BLOCK_LOG_BLOCK_SIZE + 1, 0), points));
    EXPECT_EQ(0, Parse(std::vector<unsigned char>(BLOCK_LOG_BLOCK_SIZE, 0xFF), points));
    EXPECT_EQ(0, points.GetCount());
}

// Day 00, month 13, hour 25, minute 61 and second 61 are all out of range. The point is still
// kept, with utcTime 0 standing for an unknown time, because its position is usable.
TEST(BlockLog, ImpossibleDateKeepsPositionWithoutTime)
{
    CGPSLogPointArray points(false);
    ASSERT_EQ(1, Parse(MakeBlock({{"001399", "256161", 0, 0, "100.0", 'N', "200.0", 'E'}}, false), points));
    EXPECT_EQ(0, points.GetAt(0).utcTime);
    EXPECT_NEAR(1.0, points.GetAt(0).lat, 1e-9);
}

// Guards against parser state shared between calls. The images differ in latitude and hemisphere,
// so a point that leaks from one thread to the other shows up as a wrong latitude or a wrong
// count.
TEST(BlockLog, TwoParsesOnTwoThreadsKeepTheirOwnPoints)
{
    // Two images of many blocks with different records, parsed at once.
    auto image = [](const char* lat, char ns)
    {
        std::vector<unsigned char> all;
        for (int k = 0; k < 48; ++k)
        {
            // Both records of block k carry k as elevation, so point i must have elevation i / 2:
            // points 6 and 7 come from block 3. This catches lost, repeated or reordered blocks.
            std::vector<unsigned char> b = MakeBlock({{"010120", "000001", float(k), 1.0f, lat, ns, "00715.5", 'E'},
                                                      {"010120", "000002", float(k), 2.0f, lat, ns, "00715.5", 'E'}},
                                                     false);
            all.insert(all.end(), b.begin(), b.end());
        }
        return all;
    };
    const std::vector<unsigned char> north = image("4530.0", 'N'), south = image("2503.5", 'S');
    auto check = [](const std::vector<unsigned char>& img, double lat, int& bad)
    {
        for (int round = 0; round < 20; ++round)
        {
            CGPSLogPointArray points(false);
            // 48 blocks of 2 records make 96 points.
            if (Parse(img, points) != 96)
                ++bad;
            for (int i = 0; i < points.GetCount(); ++i)
                if (fabs(points.GetAt(i).lat - lat) > 1e-9 || points.GetAt(i).ele != float(i / 2))
                    ++bad;
        }
    };
    // Each thread counts into its own variable, and the values are read only after both joins, so
    // no lock is needed.
    int badNorth = 0, badSouth = 0;
    std::thread a([&] { check(north, 45.30, badNorth); });
    std::thread b([&] { check(south, -25.035, badSouth); });
    a.join();
    b.join();
    EXPECT_EQ(0, badNorth);
    EXPECT_EQ(0, badSouth);
}

// ---- EPO files ----

struct TempEpo
{
    // Null when the temporary file could not be created; a test that needs the file has to check
    // this first. The destructor closes it, so the object must not be copied, or the same FILE
    // would be closed twice.
    FILE* f;
    explicit TempEpo(const std::vector<unsigned char>& bytes)
    {
        f = tmpfile();
        if (f && !bytes.empty())
            fwrite(bytes.data(), 1, bytes.size(), f);
        // Back to the first byte, so that readers start at record 0 and not behind the data just
        // written.
        if (f)
            rewind(f);
    }
    ~TempEpo()
    {
        if (f)
            fclose(f);
    }
};

// Builds records whose bytes depend on both record and position, so a copy taken from the wrong
// record or shifted by a byte fails a comparison. Only the time fields get meaningful values.
std::vector<unsigned char> EpoImage(int records)
{
    std::vector<unsigned char> img(size_t(records) * EPO_RECORD_SIZE);
    for (int i = 0; i < records; ++i)
    {
        unsigned char* r = &img[size_t(i) * EPO_RECORD_SIZE];
        for (int k = 0; k < EPO_RECORD_SIZE; ++k)
            r[k] = (unsigned char)(i * 7 + k);
        // 32 records share one time and each such set is 6 hours after the previous one. For 896
        // records the last set is 895 / 32 = 27, which gives 360000 + 162 hours. The value is
        // stored in three bytes, low byte first.
        uint32_t hours = 360000 + uint32_t(i / 32) * 6;
        r[0] = hours & 0xFF;
        r[1] = (hours >> 8) & 0xFF;
        r[2] = (hours >> 16) & 0xFF;
        r[10] = 1; // v = 1: 4096 mod 3600 = 496 s
        r[11] = 0;
    }
    return img;
}

// A valid size is a non-zero multiple of 60 up to a limit: 268800 passes, while 268860, one record
// more, is refused. A quarter day is 32 records or 1920 bytes, so 53760 bytes are 28 quarter days
// or 7 days. At 180 bytes per packet that is 298.67, rounded up to 299. One extra byte is enough
// to make the rounded-up day count 8.
TEST(EpoFile, SizesAndCounts)
{
    struct Case
    {
        long size;
        bool valid;
    } cases[] = {{53760, true}, {268800, true}, {268860, false}, {100, false}, {0, false}, {60, true}};
    for (const Case& c : cases)
        EXPECT_EQ(c.valid, EpoIsValidFile(c.size)) << c.size;
    EXPECT_EQ(7, EpoDayCount(53760));
    EXPECT_EQ(299, EpoPacketCount(53760L));
    EXPECT_EQ(28, EpoQuarterDayCount(53760));
    EXPECT_EQ(8, EpoDayCountRoundUp(53761));
}

// A packet is 191 bytes: 04 24, length, command 722 and sequence number as 16-bit little-endian
// values, 180 bytes for three records, a checksum, then 0D 0A.
TEST(EpoFile, PacketBytesOfAKnownFile)
{
    std::vector<unsigned char> img = EpoImage(896); // 7 days
    TempEpo t(img);
    ASSERT_TRUE(t.f);
    ASSERT_EQ(299, EpoPacketCount(t.f));
    unsigned char packet[EPO_PACKET_SIZE];
    // Each pass overwrites the buffer, so after the loop it holds packet 298, which the checks
    // below examine.
    for (int i = 0; i < 299; ++i)
        ASSERT_TRUE(EpoReadPacket(i, t.f, packet)) << i;
    // The last packet: sequence 298, records 894 and 895, then 60 zero bytes.
    EXPECT_EQ(0x04, packet[0]);
    EXPECT_EQ(0x24, packet[1]);
    EXPECT_EQ(191, packet[2] | packet[3] << 8);
    EXPECT_EQ(722, packet[4] | packet[5] << 8);
    EXPECT_EQ(298, packet[6] | packet[7] << 8);
    // Packet 298 starts at record 298 * 3 = 894. With 896 records only two are left, so 120 bytes
    // are data and the third record's place must be zeroed rather than keep bytes of the previous
    // packet.
    EXPECT_EQ(0, memcmp(packet + 8, &img[894 * 60], 120));
    for (int k = 128; k < 188; ++k)
        ASSERT_EQ(0, packet[k]) << k;
    unsigned char x = 0;
    // The checksum is the XOR of bytes 2 to 187: it covers length, command, sequence and data, but
    // neither the two leading bytes nor itself.
    for (int k = 2; k <= 187; ++k)
        x ^= packet[k];
    EXPECT_EQ(x, packet[188]);
    EXPECT_EQ(0x0D, packet[189]);
    EXPECT_EQ(0x0A, packet[190]);
    // Sequence 299 is past the end. The refused read must also leave the buffer alone, since the
    // comparison with the packet made from memory still relies on its contents.
    EXPECT_FALSE(EpoReadPacket(299, t.f, packet));

    unsigned char fromMemory[EPO_PACKET_SIZE];
    ASSERT_TRUE(EpoMakePacket(298, img.data(), long(img.size()), fromMemory));
    EXPECT_EQ(0, memcmp(packet, fromMemory, EPO_PACKET_SIZE));
    EXPECT_FALSE(EpoMakePacket(299, img.data(), long(img.size()), fromMemory));
    EpoMakeEndPacket(fromMemory);
    // Sequence FFFF marks the end of the upload instead of numbering any data.
    EXPECT_EQ(0xFFFF, fromMemory[6] | fromMemory[7] << 8);

    uint16_t week;
    int32_t tow;
    ASSERT_TRUE(EpoFirstRecordTime(t.f, week, tow));
    // The record time is hours * 3600 plus the 496 s, split into whole weeks of 604800 s and the
    // rest. 1296000496 s gives week 2142 and 518896 s. The week is the full count, not reduced
    // modulo 1024.
    int64_t s = 360000LL * 3600 + 496;
    EXPECT_EQ(s / 604800, week);
    EXPECT_EQ(s % 604800, tow);
    ASSERT_TRUE(EpoLastRecordTime(t.f, week, tow));
    // The last set is number 27, 162 hours later: 1296583696 s, or week 2143 and 497296 s. The
    // file thus crosses a week boundary, which checks that the week is worked out for each record.
    s = (360000LL + 27 * 6) * 3600 + 496;
    EXPECT_EQ(s / 604800, week);
    EXPECT_EQ(s % 604800, tow);
}

// The command is 14 bytes: length at 2, command 253 at 4, a zero at 6, the baud rate at 7 to 10,
// the XOR of bytes 2 to 10 at 11, then 0D 0A. A baud rate that the builder does not accept, here
// 921600 and 12345, is sent as 0.
TEST(EpoFile, LeaveBinaryCommand)
{
    struct Case
    {
        int baud;
        uint32_t rate;
    } cases[] = {{115200, 115200}, {921600, 0}, {4800, 4800}, {12345, 0}};
    for (const Case& c : cases)
    {
        unsigned char cmd[EPO_LEAVE_BINARY_SIZE];
        EpoBuildLeaveBinary(c.baud, cmd);
        EXPECT_EQ(14, cmd[2] | cmd[3] << 8);
        EXPECT_EQ(253, cmd[4] | cmd[5] << 8);
        EXPECT_EQ(0, cmd[6]);
        uint32_t rate;
        // Copied bytewise because offset 7 is not aligned for a 32-bit read.
        memcpy(&rate, cmd + 7, 4);
        EXPECT_EQ(c.rate, rate) << c.baud;
        unsigned char x = 0;
        for (int k = 2; k <= 10; ++k)
            x ^= cmd[k];
        EXPECT_EQ(x, cmd[11]);
        EXPECT_EQ(0x0D, cmd[12]);
        EXPECT_EQ(0x0A, cmd[13]);
    }
}

// An empty file, one that is not a multiple of 60 bytes and one above the size limit all give the
// same error. Even then the progress moves on to the end of its range, 100, and the time range
// stays empty.
TEST(EpoFile, UploadRefusesBadFilesAndStillLeavesBinaryMode)
{
    for (int size : {0, 100, 268860})
    {
        TempEpo t(std::vector<unsigned char>(size_t(size), 0));
        CEpoUploadLink link;
        link.Init(5, 1, 115200);
        DevTimeRange_S range;
        GPSProgress_S progress = {0, 100, nullptr, 0};
        EXPECT_EQ(GPS_ERR_EPO_FETCH, link.Upload(t.f, range, progress)) << size;
        EXPECT_EQ(100, progress.low);
        EXPECT_EQ(0, range.days);
    }
}

// Wraps a body as the device would send it. The length field counts the whole frame, which is the
// body plus 6 bytes for the start pair, the length itself and the closing 0D 0A; a 5-byte body
// gives 11.
std::vector<unsigned char> ReplyFrame(const std::vector<unsigned char>& body)
{
    std::vector<unsigned char> f;
    f.reserve(body.size() + 6);
    f.push_back(0x04);
    f.push_back(0x24);
    f.push_back((unsigned char)((body.size() + 6) & 0xFF));
    f.push_back((unsigned char)((body.size() + 6) >> 8));
    for (unsigned char b : body)
        f.push_back(b);
    f.push_back(0x0D);
    f.push_back(0x0A);
    return f;
}

// TakeBytes returns true once a complete frame has arrived and leaves its body, without the
// framing, in reply. A body starting with 02 00 counts as an acknowledgement; any other body is
// delivered with acknowledged at 0.
TEST(EpoReplies, AcknowledgementAndOtherFrames)
{
    CEpoUploadLink link;
    link.Init(5, 1, 115200);
    int used = 0;
    std::vector<unsigned char> other = ReplyFrame({0x05, 0x00, 0x01, 0x02});
    // A lone 04 followed by a wrong byte must not upset the search: the next call still has to
    // recognise its frame from the start.
    std::vector<unsigned char> noise = {0x11, 0x04, 0x99};
    EXPECT_FALSE(link.TakeBytes(noise.data(), int(noise.size()), used));
    ASSERT_TRUE(link.TakeBytes(other.data(), int(other.size()), used));
    EXPECT_EQ(0, link.acknowledged);
    EXPECT_EQ(4u, link.reply.size());
    // After the type 02 00 come D2 02, which is 722 in little-endian order, the command number of
    // the data packets.
    std::vector<unsigned char> ack = ReplyFrame({0x02, 0x00, 0xD2, 0x02, 0x01});
    ASSERT_TRUE(link.TakeBytes(ack.data(), int(ack.size()), used));
    EXPECT_EQ(1, link.acknowledged);
}

// A declared length of 5006 is beyond what the reply machine accepts. It must give up that frame
// and look for the next start pair within the same call, so the acknowledgement behind it is what
// gets reported.
TEST(EpoReplies, OverlongFrameIsDroppedAndHuntingResumes)
{
    CEpoUploadLink link;
    link.Init(5, 1, 115200);
    // The filler contains no 04 24, so the search cannot take part of it for a new frame.
    std::vector<unsigned char> big(5000, 0x02);
    std::vector<unsigned char> frame = {0x04, 0x24, (unsigned char)(5006 & 0xFF), (unsigned char)(5006 >> 8)};
    frame.insert(frame.end(), big.begin(), big.end());
    std::vector<unsigned char> ack = ReplyFrame({0x02, 0x00});
    frame.insert(frame.end(), ack.begin(), ack.end());
    int used = 0;
    ASSERT_TRUE(link.TakeBytes(frame.data(), int(frame.size()), used));
    EXPECT_EQ(2u, link.reply.size());
    EXPECT_EQ(1, link.acknowledged);
}

// ---- protocol B texts ----

TEST(ProtocolB, LogModeBodyAndFlashSize)
{
    DevLogModeList_S modes;
    modes.Add(5, 0, -1, 0, -1, -1, -1, -1, -1, 0, 0);
    // The limits 100 and 300 appear in the text as L10 and H30, a tenth of the stored value, while
    // the intervals 1, 5 and 10 are written unchanged.
    modes.Add(-1, -1, -1, 1, 100, 300, 1, 5, 10, 1, 0);
    EXPECT_EQ("ZERI390,1,T5D-1S0A0,A1L10H30LT1MT5HT10", CVnxLoggerLink::LogModesBody(modes, 0, 0));
    EXPECT_EQ("ZERI390,1,T5D-1S0A0B0V0,A1L10H30LT1MT5HT10B1V0", CVnxLoggerLink::LogModesBody(modes, 1, 1));
    // Characters 7 and 8 of the id decide the size: "17" gives 8 MB and "16" gives 4 MB. A null id
    // falls back to 4 MB.
    EXPECT_EQ(8388608, CVnxLoggerLink::FlashSizeFromId("C220201710"));
    EXPECT_EQ(8388608, CVnxLoggerLink::FlashSizeFromId("001C2017"));
    EXPECT_EQ(4194304, CVnxLoggerLink::FlashSizeFromId("C2201716")); // "17" at 5-6 is protocol A's rule
    EXPECT_EQ(4194304, CVnxLoggerLink::FlashSizeFromId(nullptr));
}

// ---- error texts and progress adapters ----

std::vector<std::wstring> g_boxes;
// Filled in step with g_boxes, so equal indexes belong to the same box only if both lists were
// cleared together.
std::vector<int> g_boxTextIds;
// Stands in for the real message box, so no test waits for a click. It answers IDOK as if the user
// had confirmed.
int RecordBox(const wchar_t* text, UINT, int textId)
{
    g_boxes.push_back(text);
    g_boxTextIds.push_back(textId);
    return IDOK;
}

// Every listed code with a text must raise exactly one box with that text and its text id. Codes
// such as 0, 12, 18 and 99 have none and must stay silent instead of showing an empty box.
TEST(DeviceErrors, TextPerCode)
{
    SetDeviceMessageBox(RecordBox);
    struct Case
    {
        int code;
        const wchar_t* text;
        int textId;
    } cases[] = {{1, L"Failed to connect GPS module!", 129},
                 {2, L"Failed to write data into GPS module!", 130},
                 {3, L"Failed to read data from GPS module!", 131},
                 {10, L"Failed to write data into current project!", 132},
                 {11, L"Failed to open temp file!", 133},
                 {13, L"No data in device.", 134},
                 {14, L"Switch is not turned on or incompatible GPS device!", 135},
                 {15, L"Can not download data from hot start server!", 136},
                 {16, L"Can not upload hot start data to GPS device!", 137},
                 {17, L"Failed to write destination list into device!", 138},
                 {0, nullptr, 0},
                 {12, nullptr, 0},
                 {18, nullptr, 0},
                 {99, nullptr, 0}};
    for (const Case& c : cases)
    {
        g_boxes.clear();
        g_boxTextIds.clear();
        ShowDeviceError(c.code);
        if (c.text)
        {
            ASSERT_EQ(1u, g_boxes.size()) << c.code;
            EXPECT_EQ(std::wstring(c.text), g_boxes[0]);
            EXPECT_EQ(c.textId, g_boxTextIds[0]) << c.code;
        }
        else
        {
            EXPECT_TRUE(g_boxes.empty()) << c.code;
        }
    }
    // The hook outlives the test, so it is reset here.
    SetDeviceMessageBox(nullptr);
}

std::vector<std::pair<int, std::wstring>> g_progress;
// Copies the text, so the entry stays valid after the callback returns. The adapter must hand the
// 1 returned here back to its own caller, which the tests check.
unsigned char RecordProgress(int percent, const wchar_t* text, void*)
{
    g_progress.push_back({percent, text});
    return 1;
}

// The status id decides which further arguments are read, so their number and types must match it.
TEST(ProgressAdapters, TextCallback)
{
    GPSTextProgress_S pair = {RecordProgress, nullptr};
    g_progress.clear();
    // GPS_ST_TEXT brings a finished text. It must be passed on as it is, since treating it as a
    // format would make "%d" read an argument that was never given.
    EXPECT_EQ(1, GPSProgressTextCallback(40, (INT_PTR)&pair, GPS_ST_TEXT, "100% done, %d left"));
    EXPECT_EQ(1, GPSProgressTextCallback(50, (INT_PTR)&pair, GPS_ST_LOG_BYTES, 32768, 65536));
    EXPECT_EQ(1, GPSProgressTextCallback(5, (INT_PTR)&pair, GPS_ST_SCAN_PORT, 7));
    // An unknown status returns 0 and never reaches the callback, which is why only three entries
    // are recorded.
    EXPECT_EQ(0, GPSProgressTextCallback(5, (INT_PTR)&pair, 999));
    ASSERT_EQ(3u, g_progress.size());
    EXPECT_EQ(L"100% done, %d left", g_progress[0].second);
    EXPECT_EQ(L"Retrieve log data (32768 bytes read / total: 65536 bytes) ...", g_progress[1].second);
    EXPECT_EQ(L"Scan 7th comport ... ", g_progress[2].second);
    EXPECT_EQ(50, g_progress[1].first);
}

// Returning false means there is no translation for this id, and the built-in English text is then
// used.
bool GermanTexts(int id, utString_C& text)
{
    if (id == 116)
        text = L"Protokolldaten lesen (%d von %d Bytes) ...";
    else if (id == 110)
        text = L"Anschluss %d wird gesucht: %s"; // asks for a text that the status does not bring
    else
        return false;
    return true;
}

// A translation is used only if its placeholders match those of the built-in text. The one for the
// port scan adds a %s for which no argument exists, so formatting it would read past the
// arguments; the English text appears instead. The third status has no translation at all.
TEST(ProgressAdapters, TextsComeInTheInterfaceLanguageWhenTheyTakeTheSameArguments)
{
    SetDeviceTextLoader(GermanTexts);
    GPSTextProgress_S pair = {RecordProgress, nullptr};
    g_progress.clear();
    GPSProgressTextCallback(50, (INT_PTR)&pair, GPS_ST_LOG_BYTES, 32768, 65536);
    GPSProgressTextCallback(5, (INT_PTR)&pair, GPS_ST_SCAN_PORT, 7);
    GPSProgressTextCallback(9, (INT_PTR)&pair, GPS_ST_READ_LOG);
    // Reset before the first ASSERT, because a failing ASSERT leaves the test at once and would
    // keep the German texts installed for later tests.
    SetDeviceTextLoader(nullptr);
    ASSERT_EQ(3u, g_progress.size());
    EXPECT_EQ(L"Protokolldaten lesen (32768 von 65536 Bytes) ...", g_progress[0].second);
    EXPECT_EQ(L"Scan 7th comport ... ", g_progress[1].second);
    EXPECT_EQ(L"Read log ... ", g_progress[2].second);
}

// ---- command object through fake seams ----

struct FakeShell : IGPSShellSeam
{
    bool user = false;
    std::vector<std::pair<std::wstring, int>> set;
    // Switches automatic scanning off and gives port 0, so commands that need the device fail
    // quickly and predictably on any machine. Other options get the caller's default.
    int GetOption(const wchar_t* name, int def) override
    {
        if (wcscmp(name, L"GPSAutoScan") == 0)
            return 0;
        if (wcscmp(name, L"GPSComPort") == 0)
            return 0; // no port: the device is never reached
        return def;
    }
    void SetOption(const wchar_t* name, int value) override { set.push_back({name, value}); }
    void SaveLogOptionRows(const GPSLogOptionRow_S*) override {}
    void RefreshDisplayTimeZone() override {}
    bool HasCurrentUser() override { return user; }
    // Fails with two separate codes: the return value 26 as the overall result and deviceError 1
    // as the cause, so that a test can tell which of them picks the message.
    int ReadUserLog(void*, utString_C&, unsigned char, int, unsigned char (*)(int, const wchar_t*, void*), void*, int,
                    int& deviceError) override
    {
        deviceError = 1;
        return 26;
    }
};

// The result's members (texts) as {"name": "text", ...}; empty without any.
std::string Narrow(const wchar_t* text)
{
    std::string s;
    for (; text && *text; ++text)
        s += char(*text);
    // Keeps only the low byte of each character, which is enough for the plain ASCII names and
    // values compared here.
    return s;
}

// Builds the text in the container's own iteration order and without escaping quotes, so it suits
// comparison in tests but is not a general JSON writer.
std::string ResultText(const CCmdResult& r)
{
    JSONObject_T* members = r.m_Value.GetType() == JSONObject ? r.m_Value.GetObject() : nullptr;
    if (!members || members->empty())
        return std::string();
    std::string s;
    for (const auto& m : *members)
        s += (s.empty() ? "{\"" : ", \"") + Narrow(m.first.c_str()) + "\": \"" + Narrow(m.second->GetString()) + "\"";
    return s + "}";
}

// An absent "return" member gives an empty text, which differs from both "true" and "false" and so
// fails either comparison.
std::string ReturnOf(const CCmdResult& r)
{
    JSONObject_T* members = r.m_Value.GetType() == JSONObject ? r.m_Value.GetObject() : nullptr;
    if (!members)
        return std::string();
    auto it = members->find(L"return");
    return it != members->end() ? Narrow(it->second->GetString()) : std::string();
}

struct FakeManager : IGPSCmdManagerSeam
{
    std::vector<std::pair<std::wstring, std::string>> logged;
    std::vector<std::string> results;
    void LogCommand(const wchar_t* name, const std::string& args) override { logged.push_back({name, args}); }
    // Turns the result into text at the moment it is reported, such as "2 {"return": "false"}", so
    // later changes to the result object do not alter the record.
    void SetResult(const CCmdResult& r) override { results.push_back(std::to_string(r.m_nCode) + " " + ResultText(r)); }
    void RegisterCommand(const wchar_t*, CCmdResult* (*)(const std::string&)) override {}
};

struct CmdObjTest : ::testing::Test
{
    FakeShell shell;
    FakeManager manager;
    void SetUp() override
    {
        g_boxes.clear();
        SetDeviceMessageBox(RecordBox);
        // The seams point to members of this fixture, which gtest creates anew for each test. They
        // must be taken back in TearDown, before those members are destroyed.
        CGPSCmdObj::SetSeams(&shell, &manager, nullptr);
    }
    void TearDown() override
    {
        CGPSCmdObj::SetSeams(nullptr, nullptr, nullptr);
        SetDeviceMessageBox(nullptr);
    }
};

// With no current user the command fails with code 2. The failure still has to be logged by name
// and stored with the manager exactly once, not just returned.
TEST_F(CmdObjTest, ClearDeviceLogWithoutUserStoresFalse)
{
    CCmdResult* r = CGPSCmdObj::g_GetCmdObj().ClearDeviceLog();
    EXPECT_EQ(2, r->m_nCode);
    EXPECT_EQ("false", ReturnOf(*r));
    ASSERT_EQ(1u, manager.results.size());
    EXPECT_EQ("2 {\"return\": \"false\"}", manager.results[0]);
    EXPECT_EQ(L"gpsClearDeviceLog", manager.logged.at(0).first);
}

// Result 26 is handed to the caller unchanged, while the box shows the text for deviceError 1.
// Unlike the failed clear, the command's own code here is 1, so only the "return" member tells of
// the failure.
TEST_F(CmdObjTest, ReadDeviceLogShowsDeviceErrorOf26)
{
    shell.user = true;
    utString_C file;
    int result = 0;
    CCmdResult* r = CGPSCmdObj::g_GetCmdObj().ReadDeviceLog(nullptr, file, nullptr, nullptr, result);
    EXPECT_EQ(26, result);
    EXPECT_EQ(1, r->m_nCode);
    EXPECT_EQ("false", ReturnOf(*r));
    ASSERT_EQ(1u, g_boxes.size());
    EXPECT_EQ(L"Failed to connect GPS module!", g_boxes[0]);
}

TEST_F(CmdObjTest, ResetDeviceArgumentsAndFailure)
{
    // Starts at 9, a value that is neither success nor failure, so the 0 expected below proves
    // that the command wrote it.
    unsigned char ok = 9;
    CCmdResult* r = CGPSCmdObj::g_GetCmdObj().ResetDevice(0, 0, ok);
    EXPECT_EQ(0, ok);
    EXPECT_EQ(2, r->m_nCode);
    // The arguments are logged as text members: the scan flag 0 becomes "false" and port 0 becomes
    // "0".
    EXPECT_EQ("{\"autoScan\": \"false\", \"comPort\": \"0\"}", manager.logged.at(0).second);
    ASSERT_EQ(1u, g_boxes.size());
    EXPECT_EQ(L"Failed to connect GPS module!", g_boxes[0]);
}

// Runs the same settings twice. With applyToDevice set, port 0 makes the write fail, giving code 2
// and "false"; with it cleared the device is not needed and the command succeeds with code 1.
TEST_F(CmdObjTest, ConfigDeviceFailedWriteIsReportedAsFailure)
{
    GPSConfigSettings_S s;
    s.applyToDevice = 1;
    s.comPort = 0;
    GPSDeviceInfo_S info;
    CCmdResult* r = CGPSCmdObj::g_GetCmdObj().ConfigDevice(s, info, nullptr, nullptr);
    EXPECT_EQ(2, r->m_nCode);
    EXPECT_EQ("false", ReturnOf(*r));
    s.applyToDevice = 0;
    r = CGPSCmdObj::g_GetCmdObj().ConfigDevice(s, info, nullptr, nullptr);
    EXPECT_EQ(1, r->m_nCode);
    EXPECT_EQ("true", ReturnOf(*r));
}

TEST(CmdObjSettings, ApplySettingsFillsRecordAndModes)
{
    GPSLogOptionRow_S rows[4] = {};
    // Only row 1 is filled, and activity = 1 selects it. The first triple holds the use flags for
    // the values in the third one; the middle flag is 0, so the 50 must not reach the criteria.
    rows[1] = {{1, 0, 1}, {7, 8, 9}, {5, 50, 20}};
    GPSConfigSettings_S s;
    s.activity = 1;
    s.rows = rows;
    s.nameSupported = 1;
    s.deviceName = L"Caf\u00e9";
    GPSDeviceInfo_S info;
    info.modelId = 13;
    info.logModes.Add(0, 0, 0, 0, -1, -1, -1, -1, -1, 0, 0);
    // Starts with A = 1 so that the check for A = 0 below shows that ApplySettings cleared it.
    info.logModes.Add(0, 0, 0, 1, -1, -1, -1, -1, -1, 0, 0);
    CGPSCmdObj::ApplySettings(s, info);
    EXPECT_EQ(7, info.criteria[4]);
    EXPECT_EQ(5, info.criteria[5]);
    EXPECT_EQ(0, info.criteria[7]); // distance not used
    EXPECT_EQ(20, info.criteria[9]);
    EXPECT_EQ(3, info.options[9]); // Car
    EXPECT_EQ(1, info.options[1]); // overwrite
    // The name is stored as narrow text, where the accented letter has to become a plain "e" and
    // not a question mark.
    EXPECT_STREQ("Cafe", info.deviceName.GetText());
    EXPECT_EQ(0, info.logModes.GetAt(1)->A);
    EXPECT_EQ(50, info.logModes.GetAt(0)->T);
    // The mode stores ten times the row's value: 20 in criteria[9] becomes 200 here.
    EXPECT_EQ(200, info.logModes.GetAt(0)->S);
}

} // namespace
