// Little-endian fields and the marker records of protocol A log memory,
// shared by the sector and the stream decoders.
#pragma once

#include <stdint.h>
#include <string.h>

namespace mtklog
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

inline bool IsSettingRecord(const unsigned char* p)
{
    for (int i = 0; i < 7; ++i)
        if (p[i] != 0xAA)
            return false;
    return p[12] == 0xBB && p[13] == 0xBB && p[14] == 0xBB && p[15] == 0xBB;
}

inline bool IsSevenAA(const unsigned char* p)
{
    for (int i = 0; i < 7; ++i)
        if (p[i] != 0xAA)
            return false;
    return true;
}

// Signed decimal of four characters: '+' ignored, '-' negates, other
// non-digits ignored; 16-bit arithmetic.
inline int16_t SensorNumber(const unsigned char* p)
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

} // namespace mtklog
