/*
 * Turns position fixes into NMEA 0183 sentences collected in m_text. WriteFix builds each variable
 * sentence in m_body, and Sentence frames it with the dollar sign, checksum and line end. The four
 * sentences of a fix share one split of the time and one pair of position texts, so they agree
 * with each other.
 */
#include "kivNMEAWriter.h"

#include <cmath>
#include <cstdio>

namespace
{

// Degrees and minutes of |value| with the minutes in 1/10000 units.
std::string DegMin(double value, int degreeDigits, char positive, char negative)
{
    char hemisphere = value < 0 ? negative : positive;
    double magnitude = std::fabs(value);
    // Rounding the whole value before splitting it carries into the degrees: 47.99999999 becomes
    // 28800000 units and reads 4800.0000. Likewise 47.5 is 28500000 units, or 47 degrees and
    // 30.0000 minutes.
    long long units = std::llround(magnitude * 600000.0); // 1/10000 minute
    long long degrees = units / 600000;
    long long minutes = units % 600000;
    char buffer[64];
    snprintf(buffer, sizeof buffer, "%0*lld%02lld.%04lld,%c", degreeDigits, degrees, minutes / 10000, minutes % 10000,
             hemisphere);
    return buffer;
}

void AppendFixed(std::string& s, double value, int decimals)
{
    char buffer[400];
    s.append(buffer, size_t(kivFormatFixed(buffer, value, decimals)));
}

// Pads to two digits; a value outside 0 to 99 is written in full, which widens its field.
void AppendInt2(std::string& s, int value)
{
    if (value < 0 || value > 99)
    {
        s += std::to_string(value);
        return;
    }
    s += char('0' + value / 10);
    s += char('0' + value % 10);
}

// hhmmss.ss; the seconds are cut to hundredths so that 59.999 stays in the
// minute.
void AppendTime(std::string& s, const kivTimeFields_S& f)
{
    AppendInt2(s, f.hour);
    AppendInt2(s, f.minute);
    AppendInt2(s, f.second);
    s += '.';
    AppendInt2(s, f.millisecond / 10);
}

} // namespace

std::string kivNMEAWriter_C::FormatLat(double lat)
{
    return DegMin(lat, 2, 'N', 'S');
}

std::string kivNMEAWriter_C::FormatLon(double lon)
{
    return DegMin(lon, 3, 'E', 'W');
}

std::string kivNMEAWriter_C::NMEAChecksum(const std::string& body)
{
    if (body.empty())
        return std::string();
    unsigned x = 0;
    for (char c : body)
        x ^= uint8_t(c);
    static const char kHex[] = "0123456789ABCDEF";
    // High digit first: the body "A" gives 41.
    return std::string{kHex[(x >> 4) & 15], kHex[x & 15]};
}

// The body comes without dollar sign and asterisk, since the checksum covers only what stands
// between them.
void kivNMEAWriter_C::Sentence(const std::string& body)
{
    std::string line = "$" + body + "*" + NMEAChecksum(body) + "\r\n";
    m_text.PutA(line.c_str(), int(line.size()));
}

void kivNMEAWriter_C::WriteFix(double lat, double lon, double altitude, double speedKmh, double course, uint64_t time)
{
    kivTimeFields_S f;
    // A time that cannot be split drops the whole fix, so no partial group of sentences is
    // written.
    if (!kivSplitTime(time, 0, f))
        return;
    std::string latText = FormatLat(lat), lonText = FormatLon(lon);
    // A knot is 1.852 km/h, so 18.52 gives 10. The test for 0 also turns a negative zero into a
    // plain one.
    double knots = speedKmh == 0 ? 0.0 : speedKmh / 1.852;

    // GGA before RMC, as the loggers send them: readers take the position
    // of a fix from its GGA and close the fix with its RMC.
    m_body = "GPGGA,";
    AppendTime(m_body, f);
    m_body += "," + latText + "," + lonText + ",1,00,0.0,";
    AppendFixed(m_body, altitude, 6);
    m_body += ",M,0.0,M,,";
    Sentence(m_body);

    m_body = "GPRMC,";
    AppendTime(m_body, f);
    m_body += ",A," + latText + "," + lonText + ",";
    AppendFixed(m_body, knots, 6);
    m_body += ',';
    AppendFixed(m_body, course, 6);
    m_body += ',';
    AppendInt2(m_body, f.day);
    AppendInt2(m_body, f.month);
    // Two-digit year, kept from going negative before 2000: 2024 gives 24, and 1999 gives -1, then
    // 99.
    AppendInt2(m_body, ((f.year - 2000) % 100 + 100) % 100);
    m_body += ",,";
    Sentence(m_body);

    m_body = "GPGLL," + latText + "," + lonText + ",";
    AppendTime(m_body, f);
    m_body += ",A,";
    Sentence(m_body);

    // This sentence bypasses Sentence and carries its checksum in the literal, so a change to its
    // fields needs a new checksum.
    m_text.PutA("$GPGSA,A,3,,,,,,,,,,,,,0.0,0.0,0.0*32\r\n");
}

bool kivNMEAWriter_C::Save(const wchar_t* path)
{
    return m_text.Save(path, utEncUtf8);
}
