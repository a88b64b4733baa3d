// Protocol A log memory read as a byte stream: a record is recognised by a
// '*' followed by the XOR of the bytes before it, not by walking field
// lengths, so the decoder finds its way back after damaged bytes. Three
// targets: track points, filtered lite points and full records.
#pragma once

#include <stdint.h>

class CFile;
class CGPSLogPointArray;
class CGPSLogPointLiteArray;
class CMtkLogRecordArray;
struct MtkLogRecord_S;

class CMtkLogStreamDecoder
{
public:
    static const int SECTOR = 65536;
    static const int HEADER = 512;
    static const int CHUNK = 2048;
    static const int MAX_SATELLITES = 32;

    explicit CMtkLogStreamDecoder(CFile* image);
    ~CMtkLogStreamDecoder();
    CMtkLogStreamDecoder(const CMtkLogStreamDecoder&) = delete;
    CMtkLogStreamDecoder& operator=(const CMtkLogStreamDecoder&) = delete;

    // Takes a new format word and recomputes the record sizes it implies.
    void SetFormat(uint32_t format);
    uint32_t GetFormat() const { return m_format; }
    // Every field any record of the walk so far could hold.
    uint32_t GetFormatUnion() const { return m_formatUnion; }
    // Fixed fields with an empty satellite list (ELE, AZI and SNR live only
    // inside the list).
    int FieldBytes() const { return m_fieldBytes; }
    // The longest record: a list of MAX_SATELLITES entries.
    int MaxRecordBytes() const { return m_maxRecordBytes; }
    // One list entry: id word and its selected values; 0 without SID.
    int SatelliteBytes() const { return m_satelliteBytes; }
    // The fields of bits 0-12, after which the satellite list begins.
    int HeadBytes() const { return m_headBytes; }

    // Ends a running walk before its next chunk.
    void Stop() { m_stop = true; }

    // Each returns the number of items added; a walk ends at the image's end,
    // at a sector that is short or has no separator (erased memory), or on Stop.
    int DecodeToPoints(CGPSLogPointArray& points);
    int DecodeToLitePoints(CGPSLogPointLiteArray& points);
    int DecodeToRecords(CMtkLogRecordArray& records);

private:
    template <class Target> int Walk(Target& target);
    bool ReadSector();
    // The record that ends with the '*' at off + length.
    void ReadRecord(const unsigned char* p, int length, MtkLogRecord_S& r) const;

    CFile* m_image;
    unsigned char* m_sector;
    uint32_t m_format;
    uint32_t m_formatUnion;
    bool m_stop;
    int m_fieldBytes;
    int m_maxRecordBytes;
    int m_satelliteBytes;
    int m_headBytes;
};
