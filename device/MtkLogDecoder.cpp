#include "MtkLogDecoder.h"

#include <string.h>
#include <stdlib.h>
#include <limits.h>
#include <afx.h>

#include "GPSLogPoint.h"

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
    long long room = (long long)points.GetCount() + CountRecordRoom();
    points.Reserve(room > INT_MAX ? INT_MAX : int(room));
    m_image->SeekToBegin();
    for (ULONGLONG i = 0; i < sectors; ++i)
        if (!DecodeSector(points))
            break;
    return points.GetCount() - before;
}

bool CMtkLogDecoder::DecodeSector(CGPSLogPointArray& points)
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
        e->Delete();
        return false;
    }
    if (got < UINT(SECTOR))
        return false;
    return DecodeSectorBytes(m_sector, points);
}

namespace
{

inline uint32_t U32(const unsigned char* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
inline uint16_t U16(const unsigned char* p)
{
    return uint16_t(p[0] | p[1] << 8);
}
inline float F32(const unsigned char* p)
{
    float f;
    memcpy(&f, p, 4);
    return f;
}
inline double F64(const unsigned char* p)
{
    double d;
    memcpy(&d, p, 8);
    return d;
}

bool IsSettingRecord(const unsigned char* p)
{
    for (int i = 0; i < 7; ++i)
        if (p[i] != 0xAA)
            return false;
    return p[12] == 0xBB && p[13] == 0xBB && p[14] == 0xBB && p[15] == 0xBB;
}

bool IsSevenAA(const unsigned char* p)
{
    for (int i = 0; i < 7; ++i)
        if (p[i] != 0xAA)
            return false;
    return true;
}

// Signed decimal of four characters: '+' ignored, '-' negates, other
// non-digits ignored; 16-bit arithmetic.
int16_t SensorNumber(const unsigned char* p)
{
    int16_t v = 0;
    bool neg = false;
    for (int i = 0; i < 4; ++i)
    {
        unsigned char c = p[i];
        if (c == '-')
            neg = true;
        else if (c >= '0' && c <= '9')
            v = int16_t(v * 10 + (c - '0'));
    }
    return neg ? int16_t(-v) : v;
}

} // namespace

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

bool CMtkLogDecoder::DecodeSectorBytes(const unsigned char* s, CGPSLogPointArray& points)
{
    uint32_t format = U32(s + 2);
    if (U32(s + 508) != SEPARATOR)
        return false;
    int countAtStart = points.GetCount();
    int off = HEADER;
    while (off < SECTOR)
    {
        int remain = SECTOR - off;
        const unsigned char* p = s + off;
        if (remain >= 16 && IsSettingRecord(p))
        {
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
                if (points.GetCount() > countAtStart)
                {
                    GPSLogPoint_S& last = points.GetAt(points.GetCount() - 1);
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

        // A log record: the selected fields in bit order; bytes past the sector
        // end read as erased memory.
        GPSLogPoint_S pt;
        int len = 0;
        static const unsigned char erased[16] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                                 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
        auto at = [&](int n) -> const unsigned char*
        {
            const unsigned char* q = (off + len + n <= SECTOR) ? s + off + len : erased;
            len += n;
            return q;
        };
        if (format & LOG_UTC)
            pt.utcTime = int64_t(U32(at(4)));
        if (format & LOG_VALID)
        {
            uint16_t v = U16(at(2));
            pt.fix = (v & 0x0001) ? 0 : v;
        }
        if (format & LOG_LATITUDE)
            pt.lat = F64(at(8));
        if (format & LOG_LONGITUDE)
            pt.lon = F64(at(8));
        if (format & LOG_HEIGHT)
            pt.ele = F32(at(4));
        if (format & LOG_SPEED)
            pt.speed = F32(at(4));
        if (format & LOG_HEADING)
            pt.heading = F32(at(4));
        if (format & LOG_DSTA)
            at(2);
        if (format & LOG_DAGE)
            at(4);
        if (format & LOG_PDOP)
            at(2);
        if (format & LOG_HDOP)
            at(2);
        if (format & LOG_VDOP)
            at(2);
        if (format & LOG_NSAT)
            at(2);
        if (format & LOG_SID)
        {
            int n = at(4)[2];
            if (n == 0xFF)
                n = 0;
            int per = 0;
            if (format & LOG_ELE)
                per += 2;
            if (format & LOG_AZI)
                per += 2;
            if (format & LOG_SNR)
                per += 2;
            // The first entry's id word is the 4 bytes just read.
            if (n > 0)
                len += per + (n - 1) * (4 + per);
        }
        if (format & LOG_RCR)
        {
            if (U16(at(2)) & 0x08)
                pt.type = 1;
        }
        if (format & LOG_MS)
            pt.millisecond = U16(at(2));
        if (format & LOG_DISTANCE)
            at(8);

        // Find the '*' that ends the record.
        int k = 0;
        bool found = false, sectorDone = false;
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
            points.Append(pt);
        off += len + k + 2;
    }
    return true;
}
