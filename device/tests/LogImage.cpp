/*
 * Lays out a flash image in memory, sector by sector. Points, settings, markers and raw bytes each
 * become a byte string that goes through Put, which opens a sector when none is open or the bytes
 * do not fit in the rest of the current one. A sector header takes the format that is current when
 * the sector opens, and m_pos is 0 between closing one sector and opening the next.
 */
#include "LogImage.h"

#include <string.h>

namespace
{
// Low byte first: Le(v, 0x0708, 2) appends 08 07.
void Le(std::vector<uint8_t>& v, uint64_t x, int n)
{
    for (int i = 0; i < n; ++i)
        v.push_back(uint8_t(x >> (8 * i)));
}
void LeF(std::vector<uint8_t>& v, float f)
{
    uint32_t u;
    memcpy(&u, &f, 4);
    Le(v, u, 4);
}
void LeD(std::vector<uint8_t>& v, double d)
{
    uint64_t u;
    memcpy(&u, &d, 8);
    Le(v, u, 8);
}
} // namespace

LogImageBuilder::LogImageBuilder(uint32_t format) : m_format(format), m_pos(0), m_records(0) {}

std::vector<uint8_t> LogImageBuilder::Record(uint32_t f, const ImgPoint& p, int extraBytes, bool badChecksum)
{
    std::vector<uint8_t> r;
    if (f & 0x1)
        Le(r, p.utc, 4);
    if (f & 0x2)
        Le(r, p.valid, 2);
    if (f & 0x4)
        LeD(r, p.lat);
    if (f & 0x8)
        LeD(r, p.lon);
    if (f & 0x10)
        LeF(r, p.height);
    if (f & 0x20)
        LeF(r, p.speed);
    if (f & 0x40)
        LeF(r, p.heading);
    if (f & 0x80)
        Le(r, 0, 2);
    if (f & 0x100)
        LeF(r, 0);
    if (f & 0x200)
        Le(r, 120, 2);
    if (f & 0x400)
        Le(r, 90, 2);
    if (f & 0x800)
        Le(r, 80, 2);
    if (f & 0x1000)
        Le(r, 0x0708, 2);
    if (f & 0x2000)
    {
        // With n = 2 and per = 4 the list is 1 0 2 0, 10 11 12 13, then 2 0 2 0, 10 11 12 13.
        // Without satellites one four-byte entry still stands in for the list.
        int n = p.satellites;
        int per = ((f & 0x4000) ? 2 : 0) + ((f & 0x8000) ? 2 : 0) + ((f & 0x10000) ? 2 : 0);
        if (n <= 0)
        {
            r.push_back(0);
            r.push_back(0);
            r.push_back(n < 0 ? 0xFF : 0);
            r.push_back(0);
        }
        else
        {
            for (int i = 0; i < n; ++i)
            {
                r.push_back(uint8_t(i + 1));
                r.push_back(0);
                r.push_back(uint8_t(n));
                r.push_back(0);
                for (int k = 0; k < per; ++k)
                    r.push_back(uint8_t(10 + k));
            }
        }
    }
    if (f & 0x20000)
        Le(r, p.rcr, 2);
    if (f & 0x40000)
        Le(r, p.ms, 2);
    if (f & 0x80000)
        LeD(r, 12.5);
    uint8_t x = 0;
    // Added before the checksum is formed, so a lengthened record still carries a matching one.
    for (int i = 0; i < extraBytes; ++i)
        r.push_back(uint8_t(0x11 + i));
    for (uint8_t b : r)
        x ^= b;
    r.push_back('*');
    // Inverting every bit guarantees a mismatch. The '*' itself is not part of the sum.
    r.push_back(badChecksum ? uint8_t(x ^ 0xFF) : x);
    return r;
}

void LogImageBuilder::OpenSector()
{
    size_t base = m_image.size();
    m_image.resize(base + SECTOR, 0xFF);
    // Taken after the resize, which may move the buffer.
    uint8_t* h = &m_image[base];
    memset(h, 0, 20);
    h[2] = uint8_t(m_format);
    h[3] = uint8_t(m_format >> 8);
    h[4] = uint8_t(m_format >> 16);
    h[5] = uint8_t(m_format >> 24);
    h[508] = h[509] = h[510] = h[511] = 0xBB;
    m_pos = 512;
    m_records = 0;
}

void LogImageBuilder::Put(const std::vector<uint8_t>& bytes)
{
    // Bytes that end exactly at the sector's end still fit.
    if (m_pos == 0 || m_pos + bytes.size() > SECTOR)
    {
        if (m_pos)
            NextSector();
        OpenSector();
    }
    size_t base = m_image.size() - SECTOR;
    memcpy(&m_image[base + m_pos], bytes.data(), bytes.size());
    m_pos += bytes.size();
    size_t hdr = base;
    ++m_records;
    // Rewritten on every Put, so the header is right whenever Build is called. Settings, markers
    // and raw bytes count too.
    m_image[hdr] = uint8_t(m_records);
    m_image[hdr + 1] = uint8_t(m_records >> 8);
}

void LogImageBuilder::AddPoint(const ImgPoint& p, int extraBytes, bool badChecksum)
{
    Put(Record(m_format, p, extraBytes, badChecksum));
}

void LogImageBuilder::AddSetting(uint8_t type, uint32_t data)
{
    std::vector<uint8_t> r(7, 0xAA);
    r.push_back(type);
    Le(r, data, 4);
    for (int i = 0; i < 4; ++i)
        r.push_back(0xBB);
    Put(r);
    // Changed only after Put: if the setting itself opens a sector, that header still shows the
    // old format.
    if (type == 2)
        m_format = data;
}

void LogImageBuilder::AddRaw(const std::vector<uint8_t>& bytes)
{
    Put(bytes);
}

void LogImageBuilder::AddMarker(const std::string& text)
{
    Put(std::vector<uint8_t>(text.begin(), text.end()));
}

void LogImageBuilder::NextSector()
{
    m_pos = 0;
}

void LogImageBuilder::AddErasedSector()
{
    m_image.resize(m_image.size() + SECTOR, 0xFF);
    // Put writes into the image's last sector, which is now the erased one, so the earlier sector
    // must count as closed.
    m_pos = 0;
}

std::vector<uint8_t> LogImageBuilder::Build() const
{
    return m_image;
}

size_t LogImageBuilder::UsedBytes() const
{
    if (m_pos == 0)
        return m_image.size();
    return m_image.size() - SECTOR + m_pos;
}

std::string ToHex(const std::vector<uint8_t>& bytes)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string s;
    for (uint8_t b : bytes)
    {
        s += hex[b >> 4];
        s += hex[b & 15];
    }
    return s;
}
