/*
 * Turns a raw memory image into track points, lite points or full records. Walk reads one sector
 * at a time into a shared buffer, takes the format word from its header and looks for records by
 * their trailing '*' and XOR byte. SetFormat must run before any search, because the sizes it
 * derives bound that search and tell ReadRecord where the satellite list begins. Each proven
 * record becomes a temporary MtkLogRecord_S, which the AddItem overload for the target converts
 * and stores.
 */
#include "MtkLogStreamDecoder.h"

#include <stdlib.h>
#include <afx.h>

#include "GPSLogPoint.h"
#include "MtkLogBytes.h"
#include "MtkLogDecoder.h"
#include "MtkLogRecords.h"

using namespace mtklog;

namespace
{

struct FieldSize
{
    uint32_t bit;
    int bytes;
};

// The fields before the satellite list, in bit order.
const FieldSize kHead[] = {
    {LOG_UTC, 4},   {LOG_VALID, 2},   {LOG_LATITUDE, 8}, {LOG_LONGITUDE, 8}, {LOG_HEIGHT, 4},
    {LOG_SPEED, 4}, {LOG_HEADING, 4}, {LOG_DSTA, 2},     {LOG_DAGE, 4},      {LOG_PDOP, 2},
    {LOG_HDOP, 2},  {LOG_VDOP, 2},    {LOG_NSAT, 2},
};

// The fields after it; a record's list length varies, so these are read back
// from its '*'.
const FieldSize kTail[] = {{LOG_RCR, 2}, {LOG_MS, 2}, {LOG_DISTANCE, 8}};

int SumOf(const FieldSize* fields, int n, uint32_t format)
{
    int sum = 0;
    for (int i = 0; i < n; ++i)
        if (format & fields[i].bit)
            sum += fields[i].bytes;
    return sum;
}

const int kTailCount = int(sizeof kTail / sizeof kTail[0]);

// Bit 0 of the fix word means no fix and is stored as 0, whatever other bits are set. A point
// whose reason has RCR_B gets type 1.
void AddItem(CGPSLogPointArray& points, const MtkLogRecord_S& r)
{
    GPSLogPoint_S p;
    p.utcTime = int64_t(r.time);
    p.fix = (r.fix & 0x0001) ? 0 : r.fix;
    p.lat = r.lat;
    p.lon = r.lon;
    p.ele = r.height;
    p.speed = r.speed;
    p.type = (r.reason & RCR_B) ? 1 : 0;
    p.millisecond = r.millisecond;
    points.Append(p);
}

// The array may refuse the point, and its answer is not looked at: Walk counts what was stored by
// comparing the array's size before and after.
void AddItem(CGPSLogPointLiteArray& points, const MtkLogRecord_S& r)
{
    GPSLogPointLite_S p = {};
    p.time = int64_t(r.time);
    // The no-fix bit reads as 0 here too, or the array's fix filter would
    // take a point without a position for a valid one.
    p.fix = (r.fix & 0x0001) ? 0 : r.fix;
    p.lat = r.lat;
    p.lon = r.lon;
    p.height = r.height;
    p.speed = r.speed;
    p.pdop = r.pdop;
    p.hdop = r.hdop;
    p.vdop = r.vdop;
    p.marked = (r.reason & RCR_B) ? 1 : 0;
    p.millisecond = r.millisecond;
    points.Add(p);
}

void AddItem(CMtkLogRecordArray& records, const MtkLogRecord_S& r)
{
    records.Add(r);
}

} // namespace

// The image stays the caller's; only the sector buffer is owned here. A failed allocation is not
// reported at this point, but makes every later walk return 0.
CMtkLogStreamDecoder::CMtkLogStreamDecoder(CFile* image)
    : m_image(image), m_sector(static_cast<unsigned char*>(malloc(SECTOR))), m_format(0), m_formatUnion(0),
      m_stop(false), m_fieldBytes(0), m_maxRecordBytes(0), m_satelliteBytes(0), m_headBytes(0)
{
    SetFormat(0);
}

CMtkLogStreamDecoder::~CMtkLogStreamDecoder()
{
    free(m_sector);
}

// A satellite list makes the record length variable, so two bounds are kept. With UTC, VALID,
// LATITUDE, LONGITUDE, HEIGHT, SPEED and RCR the head is 30 bytes and the tail 2. Adding SID, ELE,
// AZI and SNR makes an entry 10 bytes, the shortest record 30 + 4 + 2 = 36 and the longest 30 + 32
// * 10 + 2 = 352.
void CMtkLogStreamDecoder::SetFormat(uint32_t format)
{
    m_format = format;
    m_formatUnion |= format;
    m_headBytes = SumOf(kHead, int(sizeof kHead / sizeof kHead[0]), format);
    int tail = SumOf(kTail, kTailCount, format);
    m_satelliteBytes = 0;
    if (format & LOG_SID)
    {
        m_satelliteBytes =
            4 + ((format & LOG_ELE) ? 2 : 0) + ((format & LOG_AZI) ? 2 : 0) + ((format & LOG_SNR) ? 2 : 0);
        // An empty list still occupies one 4-byte id word, without the values that would follow
        // it.
        m_fieldBytes = m_headBytes + 4 + tail;
        m_maxRecordBytes = m_headBytes + MAX_SATELLITES * m_satelliteBytes + tail;
    }
    else
    {
        m_fieldBytes = m_maxRecordBytes = m_headBytes + tail;
    }
}

int CMtkLogStreamDecoder::DecodeToPoints(CGPSLogPointArray& points)
{
    return Walk(points);
}

int CMtkLogStreamDecoder::DecodeToLitePoints(CGPSLogPointLiteArray& points)
{
    return Walk(points);
}

int CMtkLogStreamDecoder::DecodeToRecords(CMtkLogRecordArray& records)
{
    return Walk(records);
}

// Fills the buffer with 32 chunks. One short chunk or a file exception rejects the whole sector,
// so Walk never decodes a half-filled buffer.
bool CMtkLogStreamDecoder::ReadSector()
{
    if (!m_image || !m_sector)
        return false;
    try
    {
        for (int got = 0; got < SECTOR;)
        {
            UINT n = m_image->Read(m_sector + got, CHUNK);
            if (n < UINT(CHUNK))
                return false;
            got += int(n);
        }
    }
    catch (CException* e)
    {
        e->Delete();
        return false;
    }
    return true;
}

// The head is read forwards and the tail backwards from the '*'; what lies between is the
// satellite list. Fields missing from the format keep the values the record was constructed with.
// The order of the reads is the layout itself, since each one moves the position for the next.
void CMtkLogStreamDecoder::ReadRecord(const unsigned char* p, int length, MtkLogRecord_S& r) const
{
    const uint32_t f = m_format;
    int at = 0;
    auto next = [&](int bytes)
    {
        const unsigned char* q = p + at;
        at += bytes;
        return q;
    };
    if (f & LOG_UTC)
        r.time = U32(next(4));
    if (f & LOG_VALID)
        r.fix = U16(next(2));
    if (f & LOG_LATITUDE)
        r.lat = F64(next(8));
    if (f & LOG_LONGITUDE)
        r.lon = F64(next(8));
    if (f & LOG_HEIGHT)
        r.height = F32(next(4));
    if (f & LOG_SPEED)
        r.speed = F32(next(4));
    if (f & LOG_HEADING)
        r.heading = F32(next(4));
    if (f & LOG_DSTA)
        r.dsta = U16(next(2));
    if (f & LOG_DAGE)
        r.dage = F32(next(4));
    if (f & LOG_PDOP)
        r.pdop = U16(next(2));
    if (f & LOG_HDOP)
        r.hdop = U16(next(2));
    if (f & LOG_VDOP)
        r.vdop = U16(next(2));
    if (f & LOG_NSAT)
        r.satCounts = U16(next(2));

    // The last field comes off first. With the 36-byte format above and three satellites, length
    // is 62, the reason sits at 60 and the list spans bytes 30 to 59.
    int end = length;
    if (f & LOG_DISTANCE)
        r.distance = F64(p + (end -= 8));
    if (f & LOG_MS)
        r.millisecond = U16(p + (end -= 2));
    if (f & LOG_RCR)
        r.reason = U16(p + (end -= 2));

    if ((f & LOG_SID) && end - at >= 4)
    {
        // The count byte and the length the checksum proved must agree.
        int n = p[at + 2] == 0xFF ? 0 : p[at + 2];
        // The smaller of the two counts wins, so no entry reaches into the tail. An empty list of
        // 4 bytes with 10-byte entries fits 0.
        int fit = (end - at) / m_satelliteBytes;
        if (n > fit)
            n = fit;
        if (n > 0)
            r.ResizeSatellites(n);
        for (int i = 0; i < n; ++i)
        {
            MtkSatellite_S& sat = r.sats[i];
            sat.id = U32(next(4));
            if (f & LOG_ELE)
                sat.elevation = int16_t(U16(next(2)));
            if (f & LOG_AZI)
                sat.azimuth = int16_t(U16(next(2)));
            if (f & LOG_SNR)
                sat.snr = int16_t(U16(next(2)));
        }
    }
}

template <class Target> int CMtkLogStreamDecoder::Walk(Target& target)
{
    if (!m_image || !m_sector)
        return 0;
    m_stop = false;
    const int before = target.GetCount();
    // A trailing part of a sector is ignored: 100000 bytes count as one sector.
    const ULONGLONG sectors = m_image->GetLength() / SECTOR;
    m_image->SeekToBegin();
    // Stop is looked at between sectors, so a sector already begun is decoded to its end.
    for (ULONGLONG i = 0; i < sectors && !m_stop; ++i)
    {
        if (!ReadSector() || U32(m_sector + 508) != CMtkLogDecoder::SEPARATOR)
            break; // erased memory: the log ends here
        const unsigned char* s = m_sector;
        if (U32(s + 2) != m_format)
            SetFormat(U32(s + 2));
        int off = HEADER;
        while (off < SECTOR)
        {
            const unsigned char* p = s + off;
            const int remain = SECTOR - off;
            if (remain >= 16 && IsSettingRecord(p))
            {
                // A type 2 setting carries a new format word, which applies from the next record
                // on.
                if (p[7] == 2)
                    SetFormat(U32(p + 8));
                off += 16;
                continue;
            }
            if (remain >= 16 && p[0] == 'V' && p[1] == 'N' && p[2] == 'X')
            {
                // Every letter but P and U carries the G-sensor of the point before.
                if (p[3] != 'P' && p[3] != 'U' && target.GetCount() > before)
                {
                    auto& last = target.GetAt(target.GetCount() - 1);
                    last.gX = SensorNumber(p + 4);
                    last.gY = SensorNumber(p + 8);
                    last.gZ = SensorNumber(p + 12);
                }
                off += 16;
                continue;
            }
            // Records do not cross sectors, so a rest too short for the smallest record, its '*'
            // and its XOR byte ends this one.
            if (remain < m_fieldBytes + 2)
                break;
            unsigned char x = 0;
            for (int k = 0; k < m_fieldBytes; ++k)
                x ^= p[k];
            int length = -1;
            // The XOR grows with the candidate length, so one pass tries them all. Bytes 12 34
            // give 26 (hex), so '*' 26 ends that record, while a '*' followed by another value is
            // folded in as data.
            for (int k = m_fieldBytes; k <= m_maxRecordBytes && k + 1 < remain; ++k)
            {
                if (p[k] == '*' && p[k + 1] == x)
                {
                    length = k;
                    break;
                }
                x ^= p[k];
            }
            if (length < 0)
            {
                ++off; // not a record here: look one byte further
                continue;
            }
            MtkLogRecord_S r;
            ReadRecord(p, length, r);
            AddItem(target, r);
            off += length + 2;
        }
    }
    return target.GetCount() - before;
}
