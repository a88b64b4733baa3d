/*
 * Turns the memory image of a protocol A logger into track points or full records. Decode and
 * DecodeRecords go through the image sector by sector, reading each into the shared buffer
 * m_sector, and stop at the first one that cannot be read or lacks the separator. Both end in the
 * WalkSector template, where the record type selects the ReadFields overload and with it the
 * fields that are kept. The format word of the sector header, replaced by setting records on the
 * way, decides which fields a record has. LogFormat_S turns such a word into flags and back.
 */
#include "MtkLogDecoder.h"

#include <string.h>
#include <stdlib.h>
#include <limits.h>
#include <afx.h>

#include "GPSLogPoint.h"
#include "MtkLogBytes.h"
#include "MtkLogRecords.h"

using namespace mtklog;

void LogFormat_S::Init(int preset)
{
    memset(this, 0, sizeof(*this));
    if (preset == 1)
    {
        UTC = VALID = LATITUDE = LONGITUDE = HEIGHT = SPEED = RCR = 1;
    }
    else if (preset == 2)
    {
        FromWord(0x7FFFF); // every field but DISTANCE
    }
}

namespace
{
// FromWord, ToWord and CountFields all loop over the table of these pairs, so one entry serves the
// three. ShortestRecord and both ReadFields overloads list the fields on their own and have to be
// kept in step.
struct FlagBit
{
    unsigned char LogFormat_S::*flag;
    uint32_t bit;
};
const FlagBit kBits[] = {
    {&LogFormat_S::UTC, LOG_UTC},
    {&LogFormat_S::VALID, LOG_VALID},
    {&LogFormat_S::LATITUDE, LOG_LATITUDE},
    {&LogFormat_S::LONGITUDE, LOG_LONGITUDE},
    {&LogFormat_S::HEIGHT, LOG_HEIGHT},
    {&LogFormat_S::SPEED, LOG_SPEED},
    {&LogFormat_S::HEADING, LOG_HEADING},
    {&LogFormat_S::DSTA, LOG_DSTA},
    {&LogFormat_S::DAGE, LOG_DAGE},
    {&LogFormat_S::PDOP, LOG_PDOP},
    {&LogFormat_S::HDOP, LOG_HDOP},
    {&LogFormat_S::VDOP, LOG_VDOP},
    {&LogFormat_S::NSAT, LOG_NSAT},
    {&LogFormat_S::SID, LOG_SID},
    {&LogFormat_S::ELE, LOG_ELE},
    {&LogFormat_S::AZI, LOG_AZI},
    {&LogFormat_S::SNR, LOG_SNR},
    {&LogFormat_S::RCR, LOG_RCR},
    {&LogFormat_S::MS, LOG_MS},
    {&LogFormat_S::DISTANCE, LOG_DISTANCE},
};
} // namespace

// Bits that are not in the table are lost, so ToWord after FromWord returns just the known ones.
// ToWord counts a flag only when it is exactly 1.
void LogFormat_S::FromWord(uint32_t word)
{
    memset(this, 0, sizeof(*this));
    for (const FlagBit& b : kBits)
        this->*b.flag = (word & b.bit) ? 1 : 0;
}

uint32_t LogFormat_S::ToWord() const
{
    uint32_t w = 0;
    for (const FlagBit& b : kBits)
        if (this->*b.flag == 1)
            w |= b.bit;
    return w;
}

int LogFormat_S::CountFields() const
{
    int n = 0;
    for (const FlagBit& b : kBits)
        if (this->*b.flag == 1)
            ++n;
    return n;
}

// The image is not freed here and stays the caller's; the sector buffer is owned. malloc may
// return null, which the decode methods test before use.
CMtkLogDecoder::CMtkLogDecoder(CFile* image, int reserved)
    : m_image(image), m_reserved(reserved), m_sector(static_cast<unsigned char*>(malloc(SECTOR)))
{
}

CMtkLogDecoder::~CMtkLogDecoder()
{
    free(m_sector);
}

int CMtkLogDecoder::Decode(CGPSLogPointArray& points)
{
    if (!m_image || !m_sector)
        return 0;
    int before = points.GetCount();
    ULONGLONG sectors = m_image->GetLength() / SECTOR;
    // Reserve gets a total, so the points already in the array are added to the expected new ones.
    long long room = (long long)points.GetCount() + CountRecordRoom();
    points.Reserve(room > INT_MAX ? INT_MAX : int(room));
    // CountRecordRoom has moved the file position, so the walk has to start from the beginning
    // again.
    m_image->SeekToBegin();
    for (ULONGLONG i = 0; i < sectors; ++i)
        if (!DecodeSector(points))
            break;
    return points.GetCount() - before;
}

int CMtkLogDecoder::DecodeRecords(CMtkLogRecordArray& records)
{
    if (!m_image || !m_sector)
        return 0;
    int before = records.GetCount();
    ULONGLONG sectors = m_image->GetLength() / SECTOR;
    m_image->SeekToBegin();
    for (ULONGLONG i = 0; i < sectors; ++i)
        if (!DecodeSectorRecords(records))
            break;
    return records.GetCount() - before;
}

bool CMtkLogDecoder::ReadSector()
{
    if (!m_image || !m_sector)
        return false;
    UINT got = 0;
    try
    {
        got = m_image->Read(m_sector, SECTOR);
    }
    catch (CException* e)
    {
        // MFC exceptions caught by pointer are released with Delete. The failed read then ends the
        // decoding, and what was gathered so far is kept.
        e->Delete();
        return false;
    }
    return got >= UINT(SECTOR);
}

bool CMtkLogDecoder::DecodeSector(CGPSLogPointArray& points)
{
    return ReadSector() && DecodeSectorBytes(m_sector, points);
}

bool CMtkLogDecoder::DecodeSectorRecords(CMtkLogRecordArray& records)
{
    return ReadSector() && DecodeSectorBytes(m_sector, records);
}

// Bytes of the shortest record a format word allows: its fixed fields, an
// empty satellite list, '*' and the checksum byte.
static int ShortestRecord(uint32_t format)
{
    static const struct
    {
        uint32_t bit;
        int bytes;
    } kSizes[] = {
        {LOG_UTC, 4},     {LOG_VALID, 2}, {LOG_LATITUDE, 8}, {LOG_LONGITUDE, 8}, {LOG_HEIGHT, 4},   {LOG_SPEED, 4},
        {LOG_HEADING, 4}, {LOG_DSTA, 2},  {LOG_DAGE, 4},     {LOG_PDOP, 2},      {LOG_HDOP, 2},     {LOG_VDOP, 2},
        {LOG_NSAT, 2},    {LOG_SID, 4},   {LOG_RCR, 2},      {LOG_MS, 2},        {LOG_DISTANCE, 8},
    };
    // Starts with '*' and the checksum, which also keeps the division in CountRecordRoom away from
    // zero for format 0. Time, validity, latitude and longitude give 2 + 4 + 2 + 8 + 8 = 24.
    int n = 2;
    for (const auto& s : kSizes)
        if (format & s.bit)
            n += s.bytes;
    return n;
}

int CMtkLogDecoder::CountRecordRoom()
{
    // Sized from the sector headers so that a whole image needs one allocation:
    // a closed sector gives its record count, the one still being written
    // (count 0xFFFF) as many records as its format lets fit.
    long long room = 0;
    unsigned char head[HEADER];
    try
    {
        ULONGLONG sectors = m_image->GetLength() / SECTOR;
        for (ULONGLONG i = 0; i < sectors; ++i)
        {
            m_image->Seek(LONGLONG(i * SECTOR), CFile::begin);
            // Counting ends at the same missing separator that makes WalkSector stop the decoding.
            if (m_image->Read(head, HEADER) != UINT(HEADER) || U32(head + 508) != SEPARATOR)
                break;
            long long most = (SECTOR - HEADER) / ShortestRecord(U32(head + 2));
            long long n = U16(head);
            room += n < most ? n : most;
        }
    }
    catch (CException* e)
    {
        e->Delete();
    }
    return room > INT_MAX ? INT_MAX : int(room);
}

namespace
{

// The fields of one record in bit order; bytes past the sector end read as
// erased memory.
struct FieldCursor
{
    const unsigned char* s;
    int off;
    int len;

    // Hands out the next n bytes and moves on. Past the sector end the bytes are 0xFF, but len
    // still grows, which lets WalkSector see that the record does not fit and drop it. n may be at
    // most 16, the size of erased.
    const unsigned char* At(int n)
    {
        static const unsigned char erased[16] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                                 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
        const unsigned char* q = (off + len + n <= CMtkLogDecoder::SECTOR) ? s + off + len : erased;
        len += n;
        return q;
    }
};

int SatelliteValueBytes(uint32_t format)
{
    return ((format & LOG_ELE) ? 2 : 0) + ((format & LOG_AZI) ? 2 : 0) + ((format & LOG_SNR) ? 2 : 0);
}

// The satellite count sits in byte 2 of the list's first id word.
int SatelliteCount(const unsigned char* firstId)
{
    // 0xFF is erased memory here and not a count of 255.
    return firstId[2] == 0xFF ? 0 : firstId[2];
}

// A track point keeps what the tracks need.
void ReadFields(uint32_t format, FieldCursor& c, GPSLogPoint_S& pt)
{
    // The tests have to stay in bit order, and a field that is not kept must still move the
    // cursor, or all later fields would be read from the wrong place.
    if (format & LOG_UTC)
        pt.utcTime = int64_t(U32(c.At(4)));
    if (format & LOG_VALID)
    {
        uint16_t v = U16(c.At(2));
        pt.fix = (v & 0x0001) ? 0 : v;
    }
    if (format & LOG_LATITUDE)
        pt.lat = F64(c.At(8));
    if (format & LOG_LONGITUDE)
        pt.lon = F64(c.At(8));
    if (format & LOG_HEIGHT)
        pt.ele = F32(c.At(4));
    if (format & LOG_SPEED)
        pt.speed = F32(c.At(4));
    if (format & LOG_HEADING)
        pt.heading = F32(c.At(4));
    if (format & LOG_DSTA)
        c.At(2);
    if (format & LOG_DAGE)
        c.At(4);
    if (format & LOG_PDOP)
        c.At(2);
    if (format & LOG_HDOP)
        c.At(2);
    if (format & LOG_VDOP)
        c.At(2);
    if (format & LOG_NSAT)
        c.At(2);
    if (format & LOG_SID)
    {
        // Steps over the list without reading its values. With elevation and SNR per is 4, so n =
        // 3 adds 4 + 2 * 8 = 20 to the 4 bytes already taken, 24 in all. An empty list still takes
        // its 4 bytes.
        int n = SatelliteCount(c.At(4));
        int per = SatelliteValueBytes(format);
        // The first entry's id word is the 4 bytes just read.
        if (n > 0)
            c.len += per + (n - 1) * (4 + per);
    }
    if (format & LOG_RCR)
    {
        if (U16(c.At(2)) & 0x08)
            pt.type = 1;
    }
    if (format & LOG_MS)
        pt.millisecond = U16(c.At(2));
    if (format & LOG_DISTANCE)
        c.At(8);
}

// A full record keeps every field as logged.
void ReadFields(uint32_t format, FieldCursor& c, MtkLogRecord_S& r)
{
    if (format & LOG_UTC)
        r.time = U32(c.At(4));
    if (format & LOG_VALID)
        r.fix = U16(c.At(2));
    if (format & LOG_LATITUDE)
        r.lat = F64(c.At(8));
    if (format & LOG_LONGITUDE)
        r.lon = F64(c.At(8));
    if (format & LOG_HEIGHT)
        r.height = F32(c.At(4));
    if (format & LOG_SPEED)
        r.speed = F32(c.At(4));
    if (format & LOG_HEADING)
        r.heading = F32(c.At(4));
    if (format & LOG_DSTA)
        r.dsta = U16(c.At(2));
    if (format & LOG_DAGE)
        r.dage = F32(c.At(4));
    if (format & LOG_PDOP)
        r.pdop = U16(c.At(2));
    if (format & LOG_HDOP)
        r.hdop = U16(c.At(2));
    if (format & LOG_VDOP)
        r.vdop = U16(c.At(2));
    if (format & LOG_NSAT)
        r.satCounts = U16(c.At(2));
    if (format & LOG_SID)
    {
        const unsigned char* id = c.At(4);
        int n = SatelliteCount(id);
        if (n > 0)
            r.ResizeSatellites(n);
        for (int i = 0; i < n; ++i)
        {
            if (i > 0)
                id = c.At(4);
            MtkSatellite_S& sat = r.sats[i];
            sat.id = U32(id);
            if (format & LOG_ELE)
                sat.elevation = int16_t(U16(c.At(2)));
            if (format & LOG_AZI)
                sat.azimuth = int16_t(U16(c.At(2)));
            if (format & LOG_SNR)
                sat.snr = int16_t(U16(c.At(2)));
        }
    }
    if (format & LOG_RCR)
        r.reason = U16(c.At(2));
    if (format & LOG_MS)
        r.millisecond = U16(c.At(2));
    if (format & LOG_DISTANCE)
        r.distance = F64(c.At(8));
}

// The two overloads give WalkSector one name for Append and Add.
void AppendRecord(CGPSLogPointArray& points, const GPSLogPoint_S& pt)
{
    points.Append(pt);
}

void AppendRecord(CMtkLogRecordArray& records, const MtkLogRecord_S& r)
{
    records.Add(r);
}

// One walk of a sector for both targets, so that the two can never read a
// record differently.
template <class Record, class Target> bool WalkSector(const unsigned char* s, Target& target)
{
    const int SECTOR = CMtkLogDecoder::SECTOR;
    uint32_t format = U32(s + 2);
    if (U32(s + 508) != CMtkLogDecoder::SEPARATOR)
        return false;
    // A 'G' record belongs to the record before it. This count keeps one at the start of a sector
    // from overwriting a point of an earlier sector or one the caller already had.
    int countAtStart = target.GetCount();
    int off = CMtkLogDecoder::HEADER;
    while (off < SECTOR)
    {
        int remain = SECTOR - off;
        const unsigned char* p = s + off;
        if (remain >= 16 && IsSettingRecord(p))
        {
            // Type 2 brings a new format word for the records that follow in this sector; other
            // types are stepped over.
            if (p[7] == 2)
                format = U32(p + 8);
            off += 16;
            continue;
        }
        if (remain >= 16 && p[0] == 'V' && p[1] == 'N' && p[2] == 'X')
        {
            char letter = char(p[3]);
            if (letter == 'G')
            {
                if (target.GetCount() > countAtStart)
                {
                    auto& last = target.GetAt(target.GetCount() - 1);
                    last.gX = SensorNumber(p + 4);
                    last.gY = SensorNumber(p + 8);
                    last.gZ = SensorNumber(p + 12);
                }
                off += 16;
            }
            else if (letter == 'P' || letter == 'U')
            {
                off += 16;
            }
            else
            {
                off += 46;
            }
            continue;
        }

        Record rec;
        FieldCursor cursor = {s, off, 0};
        ReadFields(format, cursor, rec);
        int len = cursor.len;

        // Find the '*' that ends the record.
        int k = 0;
        bool found = false, sectorDone = false;
        // With k = 0 the '*' follows the fields directly. Erased memory holds no '*', so there the
        // search runs to the sector end and the walk is over. If a setting record comes first, the
        // record has no end: it is dropped and the walk goes on at the setting record.
        for (;; ++k)
        {
            int pos = off + len + k;
            if (pos >= SECTOR)
            {
                sectorDone = true;
                break;
            }
            if (s[pos] == '*')
            {
                found = true;
                break;
            }
            if (pos + 16 <= SECTOR && IsSevenAA(s + pos))
                break; // a setting record follows
        }
        if (sectorDone)
            break;
        if (!found)
        {
            off += len + k;
            continue;
        }
        bool take = true;
        // Bytes between the fields and '*' mean that the record is longer than its format says. It
        // is then taken only if the XOR of all bytes from its start up to '*' equals the byte
        // after it. At k = 0 no checksum is compared.
        if (k > 0)
        {
            int pos = off + len + k;
            if (pos + 1 >= SECTOR)
            {
                take = false; // no checksum byte inside the sector to prove the record
            }
            else
            {
                unsigned char x = 0;
                for (int i = off; i < pos; ++i)
                    x ^= s[i];
                take = s[pos + 1] == x;
            }
        }
        if (take)
            AppendRecord(target, rec);
        // The 2 steps over '*' and the checksum, for a record that was not taken as well.
        off += len + k + 2;
    }
    return true;
}

} // namespace

bool CMtkLogDecoder::DecodeSectorBytes(const unsigned char* s, CGPSLogPointArray& points)
{
    return WalkSector<GPSLogPoint_S>(s, points);
}

bool CMtkLogDecoder::DecodeSectorBytes(const unsigned char* s, CMtkLogRecordArray& records)
{
    return WalkSector<MtkLogRecord_S>(s, records);
}
