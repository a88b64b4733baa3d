// Protocol A log memory: 64 KiB sectors of a 512-byte header and binary
// records whose fields a 32-bit format word selects.
#pragma once

#include <stdint.h>

class CFile;
class CGPSLogPointArray;
class CMtkLogRecordArray;

enum LogFormatBit_E
{
    LOG_UTC = 0x1,
    LOG_VALID = 0x2,
    LOG_LATITUDE = 0x4,
    LOG_LONGITUDE = 0x8,
    LOG_HEIGHT = 0x10,
    LOG_SPEED = 0x20,
    LOG_HEADING = 0x40,
    LOG_DSTA = 0x80,
    LOG_DAGE = 0x100,
    LOG_PDOP = 0x200,
    LOG_HDOP = 0x400,
    LOG_VDOP = 0x800,
    LOG_NSAT = 0x1000,
    LOG_SID = 0x2000,
    LOG_ELE = 0x4000,
    LOG_AZI = 0x8000,
    LOG_SNR = 0x10000,
    LOG_RCR = 0x20000,
    LOG_MS = 0x40000,
    LOG_DISTANCE = 0x80000,
};

// The format word as twenty flags; a flag counts as set only when it is 1.
struct LogFormat_S
{
    unsigned char UTC, MS, VALID, LATITUDE, LONGITUDE, HEIGHT, SPEED, HEADING, DSTA, DAGE, PDOP, HDOP, VDOP, NSAT, SID,
        ELE, AZI, SNR, RCR, DISTANCE;

    explicit LogFormat_S(int preset = 0) { Init(preset); }
    // 1: UTC, VALID, LATITUDE, LONGITUDE, HEIGHT, SPEED, RCR; 2: all but DISTANCE.
    void Init(int preset);
    void FromWord(uint32_t word);
    uint32_t ToWord() const;
    int CountFields() const;

    void SetUTC(bool on) { UTC = on; }
    void SetVALID(bool on) { VALID = on; }
    void SetLATITUDE(bool on) { LATITUDE = on; }
    void SetLONGITUDE(bool on) { LONGITUDE = on; }
    void SetHEIGHT(bool on) { HEIGHT = on; }
    void SetSPEED(bool on) { SPEED = on; }
    void SetRCR(bool on) { RCR = on; }
    void SetMS(bool on) { MS = on; }
    // Turns on the fields every track needs (those of preset 1); the others stay.
    void AddTrackFields()
    {
        SetUTC(true);
        SetVALID(true);
        SetLATITUDE(true);
        SetLONGITUDE(true);
        SetHEIGHT(true);
        SetSPEED(true);
        SetRCR(true);
    }
};

class CMtkLogDecoder
{
public:
    static const int SECTOR = 65536;
    static const int HEADER = 512;
    static const uint32_t SEPARATOR = 0xBBBBBBBBu;

    CMtkLogDecoder(CFile* image, int reserved = -1);
    ~CMtkLogDecoder();
    CMtkLogDecoder(const CMtkLogDecoder&) = delete;
    CMtkLogDecoder& operator=(const CMtkLogDecoder&) = delete;

    // Points appended; stops at the first sector that is short or has no separator.
    int Decode(CGPSLogPointArray& points);
    bool DecodeSector(CGPSLogPointArray& points);
    // The same on a sector already in memory (65536 bytes).
    bool DecodeSectorBytes(const unsigned char* sector, CGPSLogPointArray& points);

    // The same walk into full records: every field is kept, the satellite
    // list with its elevation, azimuth and SNR values included.
    int DecodeRecords(CMtkLogRecordArray& records);
    bool DecodeSectorRecords(CMtkLogRecordArray& records);
    bool DecodeSectorBytes(const unsigned char* sector, CMtkLogRecordArray& records);

private:
    // The next 65536 bytes of the image into the sector buffer; false when short.
    bool ReadSector();
    // Points the image's sectors hold, as their headers tell.
    int CountRecordRoom();

    CFile* m_image;
    int m_reserved;
    unsigned char* m_sector;
};
