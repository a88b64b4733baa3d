// NMEA 0183 writer: GGA, RMC, GLL and a fixed GSA sentence per fix, as a
// receiver would have sent them.
#pragma once

#include <cstdint>
#include <string>

#include "kivExportText.h"

class kivNMEAWriter_C
{
public:
    kivNMEAWriter_C() {}

    // speed in km/h, course in degrees, time a utTime_C count (UTC).
    void WriteFix(double lat, double lon, double altitude, double speedKmh, double course, uint64_t time);
    // Plain ASCII, no byte-order mark.
    bool Save(const wchar_t* path);

    const kivExportText_C& GetText() const { return m_text; }

    // "ddmm.mmmm,N" / "dddmm.mmmm,E": minutes rounded to four decimals first,
    // so that they never read 60.
    static std::string FormatLat(double lat);
    static std::string FormatLon(double lon);
    // Two upper-case hexadecimal digits of the XOR of the body; empty for an
    // empty body.
    static std::string NMEAChecksum(const std::string& body);

private:
    void Sentence(const std::string& body);

    kivExportText_C m_text;
    std::string m_body;
};
