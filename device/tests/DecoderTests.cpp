// The sector decoder on images made by the test's image builder.
#include <gtest/gtest.h>
#include <afx.h>

#include "LogImage.h"
#include "MtkLogDecoder.h"
#include "GPSLogPoint.h"
#include "MtkLogRecords.h"
#include "MtkLogStreamDecoder.h"

namespace
{

int Decode(const std::vector<uint8_t>& image, CGPSLogPointArray& points)
{
    CMemFile f(1024);
    if (!image.empty())
        f.Write(image.data(), UINT(image.size()));
    CMtkLogDecoder d(&f);
    return d.Decode(points);
}

int LoadRecords(const std::vector<uint8_t>& image, CMtkLogRecordArray& records)
{
    CMemFile f(1024);
    if (!image.empty())
        f.Write(image.data(), UINT(image.size()));
    return records.LoadImage(f);
}

ImgPoint Pt(uint32_t t, double lat = 48.0, double lon = 11.0)
{
    ImgPoint p;
    p.utc = t;
    p.lat = lat;
    p.lon = lon;
    p.height = 500.5f;
    p.speed = 42.0f;
    return p;
}

} // namespace

TEST(Decoder, FieldsOfEveryFormat)
{
    struct Case
    {
        uint32_t format;
    } cases[] = {{0x2003F}, {0x7FFFF}, {0xFFFFF}, {0x5}, {0x6003F}, {0x3E03F}};
    for (const Case& c : cases)
    {
        LogImageBuilder b(c.format);
        ImgPoint p = Pt(1714552200);
        p.ms = 250;
        p.rcr = 0x0009; // T and B: pushed by the user
        p.satellites = 3;
        b.AddPoint(p);
        CGPSLogPointArray pts(false);
        ASSERT_EQ(Decode(b.Build(), pts), 1) << std::hex << c.format;
        const GPSLogPoint_S& q = pts.GetAt(0);
        EXPECT_EQ(q.utcTime, (c.format & 1) ? 1714552200 : 0);
        EXPECT_EQ(q.lat, (c.format & 4) ? 48.0 : 0.0);
        EXPECT_EQ(q.lon, (c.format & 8) ? 11.0 : 0.0);
        EXPECT_EQ(q.ele, (c.format & 0x10) ? 500.5f : 0.0f);
        EXPECT_EQ(q.fix, (c.format & 2) ? 2u : 0u);
        EXPECT_EQ(q.type, (c.format & 0x20000) ? 1 : 0);
        EXPECT_EQ(q.millisecond, (c.format & 0x40000) ? 250 : 0);
    }
}

TEST(Decoder, FixBitsAndSatelliteCount)
{
    LogImageBuilder b(0x3E03F);
    ImgPoint p = Pt(100);
    p.valid = 0x0001;  // no fix
    p.satellites = -1; // count 0xFF: the list is 4 bytes
    b.AddPoint(p);
    p.valid = 0x0004;
    p.satellites = 0;
    b.AddPoint(p);
    CGPSLogPointArray pts(false);
    ASSERT_EQ(Decode(b.Build(), pts), 2);
    EXPECT_EQ(pts.GetAt(0).fix, 0u);
    EXPECT_EQ(pts.GetAt(1).fix, 4u);
}

TEST(Decoder, ExtraBytesBeforeTheStarNeedTheChecksum)
{
    LogImageBuilder b(0x2003F);
    b.AddPoint(Pt(1), 0, true);  // directly followed by '*': taken unchecked
    b.AddPoint(Pt(2), 3, false); // three stray bytes, checksum right: taken
    b.AddPoint(Pt(3), 3, true);  // three stray bytes, checksum wrong: dropped
    b.AddPoint(Pt(4));
    CGPSLogPointArray pts(false);
    ASSERT_EQ(Decode(b.Build(), pts), 3);
    EXPECT_EQ(pts.GetAt(0).utcTime, 1);
    EXPECT_EQ(pts.GetAt(1).utcTime, 2);
    EXPECT_EQ(pts.GetAt(2).utcTime, 4);
}

TEST(Decoder, FormatChangeMidSectorAndNextSectorHeader)
{
    LogImageBuilder b(0x2003F);
    b.AddPoint(Pt(1));
    b.ChangeFormat(0x1D); // UTC, LAT, LON, HEIGHT only
    b.AddPoint(Pt(2));
    b.AddSetting(3, 50); // other settings are skipped
    b.NextSector();      // header carries 0x1D now
    b.AddPoint(Pt(3));
    CGPSLogPointArray pts(false);
    ASSERT_EQ(Decode(b.Build(), pts), 3);
    EXPECT_EQ(pts.GetAt(1).utcTime, 2);
    EXPECT_EQ(pts.GetAt(1).speed, 0.0f);
    EXPECT_EQ(pts.GetAt(2).ele, 500.5f);

    // A header with the old word after a mid-sector change: each sector starts afresh.
    LogImageBuilder c(0x2003F);
    c.AddPoint(Pt(1));
    std::vector<uint8_t> img = c.Build();
    LogImageBuilder d(0x2003F);
    d.ChangeFormat(0x1D);
    d.AddPoint(Pt(2));
    std::vector<uint8_t> second = d.Build();
    img.insert(img.end(), second.begin(), second.end());
    CGPSLogPointArray pts2(false);
    ASSERT_EQ(Decode(img, pts2), 2);
    EXPECT_EQ(pts2.GetAt(1).utcTime, 2);
}

TEST(Decoder, SensorMarkersBelongToThePreviousPoint)
{
    LogImageBuilder b(0x2003F);
    b.AddMarker("VNXG+012-034+056"); // before any point: ignored
    b.AddPoint(Pt(1));
    b.AddMarker("VNXG+0a1-002-300"); // other characters are ignored
    b.AddMarker("VNXP............");
    b.AddMarker("VNXQ" + std::string(42, '.'));
    b.AddPoint(Pt(2));
    CGPSLogPointArray pts(false);
    ASSERT_EQ(Decode(b.Build(), pts), 2);
    EXPECT_EQ(pts.GetAt(0).gX, 1);
    EXPECT_EQ(pts.GetAt(0).gY, -2);
    EXPECT_EQ(pts.GetAt(0).gZ, -300);
    EXPECT_EQ(pts.GetAt(1).gX, 0);
    EXPECT_EQ(pts.GetAt(1).utcTime, 2);
}

TEST(Decoder, ErasedSectorEndsTheLogAndShortTailIsIgnored)
{
    LogImageBuilder b(0x2003F);
    b.AddPoint(Pt(1));
    b.NextSector();
    b.AddPoint(Pt(2));
    b.NextSector();
    b.AddPoint(Pt(3));
    std::vector<uint8_t> img = b.Build();
    img.resize(img.size() + 100, 0x11); // 3 sectors + 100 bytes
    CGPSLogPointArray pts(false);
    EXPECT_EQ(Decode(img, pts), 3);

    LogImageBuilder e(0x2003F);
    e.AddPoint(Pt(1));
    e.AddErasedSector();
    e.AddPoint(Pt(2)); // never reached
    CGPSLogPointArray pts2(false);
    EXPECT_EQ(Decode(e.Build(), pts2), 1);
    CGPSLogPointArray none(false);
    EXPECT_EQ(Decode({}, none), 0);
}

TEST(Decoder, WrappedMemoryDecodesInImageOrder)
{
    // After a wrap the download appends the older sectors after the newer ones.
    LogImageBuilder newer(0x2003F);
    newer.AddPoint(Pt(500));
    LogImageBuilder older(0x2003F);
    older.AddPoint(Pt(100));
    std::vector<uint8_t> img = newer.Build();
    std::vector<uint8_t> tail = older.Build();
    img.insert(img.end(), tail.begin(), tail.end());
    CGPSLogPointArray pts(false);
    ASSERT_EQ(Decode(img, pts), 2);
    EXPECT_EQ(pts.GetAt(0).utcTime, 500);
    EXPECT_EQ(pts.GetAt(1).utcTime, 100);
}

// The array is sized from the sector headers' record counts; a header that
// says too few, too many or "still being written" changes nothing decoded.
TEST(Decoder, HeaderRecordCountsOnlySizeTheArray)
{
    LogImageBuilder b(0x6003F);
    const int n = 3 * 1806 + 100; // three full sectors and a part of the fourth
    for (int i = 0; i < n; ++i)
        b.AddPoint(Pt(1714552200u + uint32_t(i), 48.0 + i * 1e-5));
    const std::vector<uint8_t> good = b.Build();
    ASSERT_EQ(good.size(), 4u * 65536u);
    for (uint16_t count : {uint16_t(0), uint16_t(1), uint16_t(1806), uint16_t(40000), uint16_t(0xFFFF)})
    {
        std::vector<uint8_t> image = good;
        for (size_t s = 0; s < image.size(); s += 65536)
        {
            image[s] = uint8_t(count & 0xFF);
            image[s + 1] = uint8_t(count >> 8);
        }
        CGPSLogPointArray pts(false);
        ASSERT_EQ(Decode(image, pts), n) << count;
        int wrong = 0;
        for (int i = 0; i < n; ++i)
            if (pts.GetAt(i).utcTime != 1714552200 + i || pts.GetAt(i).lat != 48.0 + i * 1e-5)
                ++wrong;
        EXPECT_EQ(wrong, 0) << count;
    }
}

TEST(Decoder, FullRecordsKeepEveryFieldAsLogged)
{
    LogImageBuilder b(0xFFFFF);
    ImgPoint p = Pt(1714552200);
    p.valid = 0x0001; // no fix: kept as logged, not cleared as for a track point
    p.heading = 90.5f;
    p.rcr = 0x0009;
    p.ms = 250;
    p.satellites = 2;
    b.AddPoint(p);
    b.AddMarker("VNXG+012-034+056");
    p.satellites = -1; // count byte 0xFF: no entry
    b.AddPoint(p);
    b.ChangeFormat(0x1E03F); // SID with ELE, AZI, SNR but no RCR or MS from here
    p.satellites = 3;
    b.AddPoint(p);

    CMtkLogRecordArray records;
    ASSERT_EQ(LoadRecords(b.Build(), records), 3);
    const MtkLogRecord_S& r = records.GetAt(0);
    EXPECT_EQ(r.time, 1714552200u);
    EXPECT_EQ(r.fix, 0x0001);
    EXPECT_STREQ(r.FormatFix(), "NO FIX");
    EXPECT_EQ(r.lat, 48.0);
    EXPECT_EQ(r.lon, 11.0);
    EXPECT_EQ(r.height, 500.5f);
    EXPECT_EQ(r.speed, 42.0f);
    EXPECT_EQ(r.heading, 90.5f);
    EXPECT_EQ(r.pdop, 120);
    EXPECT_EQ(r.hdop, 90);
    EXPECT_EQ(r.vdop, 80);
    EXPECT_EQ(r.FormatSatCount(), " 7/ 8");
    EXPECT_EQ(r.reason, 0x0009);
    EXPECT_EQ(r.FormatReason(), "TB");
    EXPECT_EQ(r.millisecond, 250);
    EXPECT_EQ(r.distance, 12.5);
    EXPECT_EQ(r.gX, 12);
    EXPECT_EQ(r.gY, -34);
    EXPECT_EQ(r.gZ, 56);
    // Each entry: id, in-use byte, count, 0, then ELE, AZI, SNR bytes 10..15.
    ASSERT_EQ(r.satCount, 2);
    EXPECT_EQ(r.sats[1].id & 0xFF, 2u);
    EXPECT_EQ(r.sats[1].elevation, 0x0B0A);
    EXPECT_EQ(r.sats[1].azimuth, 0x0D0C);
    EXPECT_EQ(r.sats[1].snr, 0x0F0E);

    EXPECT_EQ(records.GetAt(1).satCount, 0);
    const MtkLogRecord_S& last = records.GetAt(2);
    EXPECT_EQ(last.satCount, 3);
    EXPECT_EQ(last.reason, 0);
    EXPECT_EQ(last.millisecond, 0);
    EXPECT_EQ(last.sats[2].snr, 0x0F0E);

    // The same image as track points: the same records, read the same way.
    CGPSLogPointArray pts(false);
    ASSERT_EQ(Decode(b.Build(), pts), 3);
    EXPECT_EQ(pts.GetAt(2).utcTime, 1714552200);

    CMtkLogRecordArray empty;
    EXPECT_EQ(LoadRecords({}, empty), 0);
}

TEST(StreamDecoder, FindsRecordsByTheirChecksumAndGetsPastDamagedBytes)
{
    const uint32_t t0 = 1714552200;
    LogImageBuilder b(0x3FFFF); // every field up to RCR, satellites included
    ImgPoint p = Pt(t0);
    p.rcr = 0x0009;
    p.satellites = 2;
    b.AddPoint(p);
    b.AddRaw({0x01, 0x02, 0x04}); // damaged memory between two records
    p.utc = t0 + 1;
    p.rcr = 0x0001;
    p.satellites = 0;
    p.valid = 0x0001; // no fix
    b.AddPoint(p);
    b.AddMarker("VNXG+012-034+056");
    b.ChangeFormat(0x2003F);
    p.utc = t0 + 2;
    p.valid = 0x0002;
    b.AddPoint(p);
    b.NextSector();
    p.utc = t0 + 3;
    b.AddPoint(p);
    b.AddErasedSector();
    p.utc = t0 + 4;
    b.AddPoint(p); // after erased memory: never reached
    std::vector<uint8_t> image = b.Build();
    CMemFile file(1024);
    file.Write(image.data(), UINT(image.size()));
    CMtkLogStreamDecoder stream(&file);

    CGPSLogPointArray pts(false);
    ASSERT_EQ(stream.DecodeToPoints(pts), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(pts.GetAt(i).utcTime, int64_t(t0 + i)) << i;
    EXPECT_EQ(pts.GetAt(0).type, 1);
    EXPECT_EQ(pts.GetAt(1).fix, 0u);
    EXPECT_EQ(pts.GetAt(1).gX, 12);
    EXPECT_EQ(pts.GetAt(1).gZ, 56);
    EXPECT_EQ(pts.GetAt(2).ele, 500.5f);
    EXPECT_EQ(stream.GetFormatUnion(), 0x3FFFFu);

    CMtkLogRecordArray records;
    ASSERT_EQ(stream.DecodeToRecords(records), 4);
    ASSERT_EQ(records.GetAt(0).satCount, 2);
    EXPECT_EQ(records.GetAt(0).sats[1].id & 0xFF, 2u);
    EXPECT_EQ(records.GetAt(0).sats[1].snr, 0x0F0E);
    EXPECT_EQ(records.GetAt(0).pdop, 120);
    EXPECT_EQ(records.GetAt(0).reason, 0x0009);
    EXPECT_EQ(records.GetAt(1).satCount, 0);
    EXPECT_EQ(records.GetAt(1).fix, 0x0001);

    // The lite points keep only fixed points.
    CGPSLogPointLiteArray lite;
    ASSERT_EQ(stream.DecodeToLitePoints(lite), 3);
    EXPECT_EQ(lite.GetAt(0).marked, 1);
    EXPECT_EQ(lite.GetAt(0).hdop, 90);
    EXPECT_EQ(lite.GetAt(1).time, int64_t(t0 + 2));
}

TEST(StreamDecoder, RecordSizesOfAFormat)
{
    CMtkLogStreamDecoder d(nullptr);
    d.SetFormat(0x3E03F); // 30 bytes of head fields, SID with ELE, AZI, SNR, RCR
    EXPECT_EQ(d.HeadBytes(), 30);
    EXPECT_EQ(d.SatelliteBytes(), 10);
    EXPECT_EQ(d.FieldBytes(), 36);
    EXPECT_EQ(d.MaxRecordBytes(), 30 + 32 * 10 + 2);
    d.SetFormat(0x2003F);
    EXPECT_EQ(d.SatelliteBytes(), 0);
    EXPECT_EQ(d.FieldBytes(), 32);
    EXPECT_EQ(d.MaxRecordBytes(), 32);
    EXPECT_EQ(d.GetFormatUnion(), 0x3E03Fu);
    CGPSLogPointArray none(false);
    EXPECT_EQ(d.DecodeToPoints(none), 0);
}
