// Builds protocol A log memory images from points: sector headers, format
// words, records with their checksum byte, dynamic settings, markers,
// erased sectors. Shared by the decoder tests, the simulator-backed tests
// and the benchmarks.
#pragma once

#include <stdint.h>
#include <string>
#include <vector>

struct ImgPoint
{
    uint32_t utc = 0;
    uint16_t valid = 2; // SPS
    double lat = 0, lon = 0;
    float height = 0, speed = 0, heading = 0;
    uint16_t rcr = 1; // T
    uint16_t ms = 0;
    int satellites = 0; // entries of the SID list (0xFF written as the count when -1)
};

class LogImageBuilder
{
public:
    enum
    {
        SECTOR = 65536
    };
    explicit LogImageBuilder(uint32_t format);

    // The record bytes of a point under a format: fields, '*', checksum.
    static std::vector<uint8_t> Record(uint32_t format, const ImgPoint& p, int extraBytes = 0,
                                       bool badChecksum = false);

    void AddPoint(const ImgPoint& p, int extraBytes = 0, bool badChecksum = false);
    // A dynamic setting record; type 2 also changes the format of later records.
    void AddSetting(uint8_t type, uint32_t data);
    void ChangeFormat(uint32_t format) { AddSetting(2, format); }
    void AddRaw(const std::vector<uint8_t>& bytes);
    void AddMarker(const std::string& text); // e.g. "VNXG+012-034+056"
    // Closes the current sector; the next one's header carries the current format.
    void NextSector();
    // An erased (all 0xFF) sector.
    void AddErasedSector();
    uint32_t Format() const { return m_format; }
    // The image so far, the open sector padded with 0xFF.
    std::vector<uint8_t> Build() const;
    size_t UsedBytes() const;

private:
    void Put(const std::vector<uint8_t>& bytes);
    void OpenSector();

    uint32_t m_format;
    std::vector<uint8_t> m_image;
    size_t m_pos; // write position in the open sector (0 = no sector open)
    int m_records;
};

std::string ToHex(const std::vector<uint8_t>& bytes);
