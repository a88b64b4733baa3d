// The 64-byte records of a mass-storage logger's log file, for tests that
// write "SESSION\\GPSLog\\*.BIN" files.
#pragma once

#include <stdint.h>
#include <string.h>

#include <cmath>
#include <string>

// One 64-byte log record; latitude and longitude in degrees.
inline std::string Rec(char type, double lat, double lon, int32_t time, int16_t count = 0, float speed = 40.0f)
{
    std::string r(64, '\0');
    auto ddmm = [](double deg)
    {
        double d = std::trunc(deg);
        return d * 100.0 + (deg - d) * 60.0;
    };
    double la = std::isnan(lat) ? lat : ddmm(lat), lo = ddmm(lon);
    float ele = 250.0f, value = 3.5f;
    int16_t g[3] = {256, -512, 768};
    r[1] = type;
    memcpy(&r[2], &count, 2);
    memcpy(&r[4], &la, 8);
    memcpy(&r[12], &lo, 8);
    memcpy(&r[20], &time, 4);
    memcpy(&r[24], &speed, 4);
    memcpy(&r[28], &ele, 4);
    memcpy(&r[32], &value, 4);
    memcpy(&r[36], g, 6);
    return r;
}
