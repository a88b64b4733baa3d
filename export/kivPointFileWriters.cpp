/*
 * Writes track points in three text formats: CSV in three layouts, a track point file and PCX5.
 * Each writer gathers its lines in its own m_text and hands them to the file in Save. The CSV
 * writer gets its header from Begin, which must come before the first row; the other two put
 * theirs in when constructed. PCX5 also needs BeginTrack ahead of each track's points.
 */
#include "kivPointFileWriters.h"

#include <cmath>
#include <cstdio>

namespace
{

// No width is passed here, unlike in the track point file, where month and day ask for two digits.
void PutDate(kivExportText_C& t, const kivTimeFields_S& f)
{
    t.PutInt(f.year);
    t.PutChar(L'/');
    t.PutInt(f.month);
    t.PutChar(L'/');
    t.PutInt(f.day);
}

void PutTime(kivExportText_C& t, const kivTimeFields_S& f)
{
    t.PutInt(f.hour);
    t.PutChar(L':');
    t.PutInt(f.minute);
    t.PutChar(L':');
    t.PutInt(f.second);
}

// Rounds the whole value to 1/100000 minute before splitting it, so the minutes cannot round up to
// 60. 47.5 is 285000000 units, giving 47 degrees and 30.00000 minutes. The caller decides the
// sign, as only the magnitude is used here.
std::string PcxDegMin(double value, bool positive, char pos, char neg)
{
    double magnitude = std::fabs(value);
    long long units = std::llround(magnitude * 6000000.0); // 1/100000 minute
    long long degrees = units / 6000000;
    long long minutes = units % 6000000;
    char buffer[64];
    snprintf(buffer, sizeof buffer, "%c%lld%2lld.%05lld", positive ? pos : neg, degrees, minutes / 100000,
             minutes % 100000);
    return buffer;
}

} // namespace

// ---- CSV ----

kivCSVWriter_C::kivCSVWriter_C(int layout, int offsetMinutes)
    : m_rows(0), m_offsetMinutes(offsetMinutes), m_layout(layout == 1 || layout == 2 ? layout : 0)
{
}

// Restarts the row index but does not clear text already gathered.
void kivCSVWriter_C::Begin()
{
    m_rows = 0;
    WriteHeader();
}

// The column order here must match the order in which WriteRow puts its fields for the same
// layout.
void kivCSVWriter_C::WriteHeader()
{
    switch (m_layout)
    {
    case 1:
        m_text.Put(L"INDEX,RCR,UTC DATE,UTC TIME,LOCAL DATE,LOCAL TIME,VALID,LATITUDE,N/S,"
                   L"LONGITUDE,E/W,HEIGHT,SPEED\r\n");
        break;
    case 2:
        m_text.Put(L"INDEX,TRACK ID,LAP ID,VALID,UTC DATE,UTC TIME,LOCAL DATE,LOCAL TIME,MS,"
                   L"LATITUDE,N/S,LONGITUDE,E/W,ALTITUDE,SPEED,HEADING,G-X,G-Y,G-Z\r\n");
        break;
    default:
        m_text.Put(L"INDEX,TRACK ID,VALID,UTC DATE,UTC TIME,LOCAL DATE,LOCAL TIME,MS,LATITUDE,"
                   L"N/S,LONGITUDE,E/W,ALTITUDE,SPEED,HEADING,G-X,G-Y,G-Z\r\n");
        break;
    }
}

// Zero and positive codes read as fixed. A negative code is a negated bit mask whose lowest set
// bit picks the text: -4 gives mask 4, bit 2, DGPS; -6 gives bits 1 and 2, so SPS wins.
const wchar_t* kivCSVWriter_C::ValidText(int fixCode)
{
    if (fixCode >= 0)
        return L"FIXED";
    static const wchar_t* const kBits[] = {
        L"NO FIX",   L"SPS", L"DGPS", L"PPS", L"RTK", L"FRTK", L"Estimated (dead reckoning)", L"Manual Input Mode",
        L"Simulator"};
    // Unsigned subtraction negates even the smallest int without overflow.
    unsigned v = 0u - unsigned(fixCode);
    for (int bit = 0; bit < 9; ++bit)
        if (v & (1u << bit))
            return kBits[bit];
    // Reached when the mask has none of its nine lowest bits set, as with -512.
    return L"FIXED";
}

// Layout 1 uses button but not track, lap, heading or the g values; lap appears in layout 2 alone.
// The index is raised first, so the first row after Begin is 1.
void kivCSVWriter_C::WriteRow(int track, int lap, double lat, double lon, double alt, uint64_t time, double speed,
                              double heading, int fixCode, double gx, double gy, double gz, bool button)
{
    ++m_rows;
    // Zeroed because the results of the splits are not checked and the row is written either way.
    kivTimeFields_S utc = {}, local = {};
    kivSplitTime(time, 0, utc);
    // The offset is held in minutes and passed in seconds: 120 becomes 7200.
    kivSplitTime(time, m_offsetMinutes * 60, local);
    // The hemisphere letters must be taken before fabs removes the sign below; exactly 0 gives N
    // and E.
    const wchar_t* ns = lat < 0 ? L"S" : L"N";
    const wchar_t* ew = lon < 0 ? L"W" : L"E";
    lat = std::fabs(lat);
    lon = std::fabs(lon);
    kivExportText_C& t = m_text;
    t.PutInt(m_rows);
    t.PutChar(L',');
    if (m_layout == 1)
    {
        t.Put(button ? L"B," : L"T,");
    }
    else
    {
        t.PutInt(track);
        t.PutChar(L',');
        if (m_layout == 2)
        {
            t.PutInt(lap);
            t.PutChar(L',');
        }
        t.Put(ValidText(fixCode));
        t.PutChar(L',');
    }
    PutDate(t, utc);
    t.PutChar(L',');
    PutTime(t, utc);
    t.PutChar(L',');
    PutDate(t, local);
    t.PutChar(L',');
    PutTime(t, local);
    t.PutChar(L',');
    // The fix text stands after the times in layout 1 but before the dates in the others, which
    // have the milliseconds here instead.
    if (m_layout == 1)
    {
        t.Put(ValidText(fixCode));
        t.PutChar(L',');
    }
    else
    {
        t.PutInt(utc.millisecond);
        t.PutChar(L',');
    }
    int decimals = m_layout == 2 ? 10 : 6;
    t.PutFixed(lat, decimals);
    t.PutChar(L',');
    t.Put(ns);
    t.PutChar(L',');
    t.PutFixed(lon, decimals);
    t.PutChar(L',');
    t.Put(ew);
    t.PutChar(L',');
    if (m_layout == 1)
    {
        t.PutFixed(alt, 3);
        t.PutChar(L',');
        t.PutFixed(speed, 3);
    }
    else
    {
        // The order follows the last six header columns of layouts 0 and 2.
        double rest[] = {alt, speed, heading, gx, gy, gz};
        for (int i = 0; i < 6; ++i)
        {
            if (i)
                t.PutChar(L',');
            t.PutFixed(rest[i], 6);
        }
    }
    t.CRLF();
}

bool kivCSVWriter_C::Save(const wchar_t* path)
{
    return m_text.Save(path, utEncUtf8);
}

// ---- track point file ----

kivTrackFileWriter_C::kivTrackFileWriter_C()
{
    m_text.Put(L"Norvane Track Point File Version 1.1.8\r\n"
               L"WGS 84\r\n"
               L"Altitude is in Feet\r\n"
               L"Reserved 3\r\n"
               L"0,2,255,My Track,0,0,2,8421376\r\n"
               L"0\r\n");
}

void kivTrackFileWriter_C::WritePoint(double lat, double lon, double alt, uint64_t time)
{
    kivTimeFields_S f = {};
    kivSplitTime(time, 0, f);
    int64_t seconds = kivUnixSeconds(time);
    m_text.PutFixed(lat, 6);
    m_text.PutChar(L',');
    m_text.PutFixed(lon, 6);
    m_text.Put(L",0,");
    // The header announces feet, so metres are converted: 100 m is 328.08 feet, cut to 328 below.
    double feet = alt * 3.2808398950131235;
    // The limit keeps the cast within the range of int; a larger value or a NaN fails the
    // comparison and is written as 0.
    m_text.PutInt(std::fabs(feet) < 2e9 ? (long long)int(feet) : 0);
    m_text.PutChar(L',');
    // Days since 30 December 1899, where 25569 is 1 January 1970: 43200 seconds give 25569.5. Six
    // decimals resolve about a tenth of a second.
    m_text.PutFixed(double(seconds) / 86400.0 + 25569.0, 6);
    m_text.PutChar(L',');
    // The same moment again as readable UTC date and time.
    m_text.PutInt(f.year);
    m_text.PutChar(L'/');
    m_text.PutInt(f.month, 2);
    m_text.PutChar(L'/');
    m_text.PutInt(f.day, 2);
    m_text.PutChar(L',');
    m_text.PutInt(f.hour, 2);
    m_text.PutChar(L':');
    m_text.PutInt(f.minute, 2);
    m_text.PutChar(L':');
    m_text.PutInt(f.second, 2);
    m_text.CRLF();
}

bool kivTrackFileWriter_C::Save(const wchar_t* path)
{
    return m_text.Save(path, utEncUtf8);
}

// ---- PCX5 ----

kivPCX5Writer_C::kivPCX5Writer_C()
{
    m_text.Put(L"H  SOFTWARE NAME & VERSION\r\n"
               L"I  PCX5 2.09\r\n\r\n"
               L"H  R DATUM                IDX DA            DF            DX            DY"
               L"            DZ\r\n"
               L"M  G WGS 84               121 +0.000000e+00 +0.000000e+00 +0.000000e+00"
               L" +0.000000e+00 +0.000000e+00\r\n\r\n"
               L"H  COORDINATE SYSTEM\r\n"
               L"U  LAT LON DM\r\n\r\n\r\n");
}

// Only values above 0 count as positive, so exactly 0 takes S, and W in FormatLon.
std::string kivPCX5Writer_C::FormatLat(double lat)
{
    return PcxDegMin(lat, lat > 0, 'N', 'S');
}

std::string kivPCX5Writer_C::FormatLon(double lon)
{
    return PcxDegMin(lon, lon > 0, 'E', 'W');
}

// Starts with a line break, so a further track can follow the points of the one before. A null
// name leaves the name empty.
void kivPCX5Writer_C::BeginTrack(const wchar_t* name)
{
    m_text.Put(L"\r\nH  TN ");
    m_text.Put(name ? name : L"");
    m_text.Put(L"\r\nH  LATITUDE    LONGITUDE    DATE      TIME     ALT  ;track\r\n");
}

void kivPCX5Writer_C::WritePoint(double lat, double lon, double alt, uint64_t time)
{
    static const char* const kMonths[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                          "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
    kivTimeFields_S f = {};
    kivSplitTime(time, 0, f);
    std::string line = "T  " + FormatLat(lat) + " " + FormatLon(lon) + " ";
    char buffer[64];
    // The month test keeps the table index in range: a zeroed time reads 00-JAN-00. The year is
    // cut to two digits as in 1999 to 99, and the altitude loses its fraction, or becomes 0 beyond
    // the int limit.
    snprintf(buffer, sizeof buffer, "%02d-%s-%02d %02d:%02d:%02d %d", f.day,
             f.month >= 1 && f.month <= 12 ? kMonths[f.month - 1] : "JAN", ((f.year - 2000) % 100 + 100) % 100, f.hour,
             f.minute, f.second, std::fabs(alt) < 2e9 ? int(alt) : 0);
    line += buffer;
    line += "\r\n";
    m_text.PutA(line.c_str(), int(line.size()));
}

bool kivPCX5Writer_C::Save(const wchar_t* path)
{
    // Saved with a byte-order mark, unlike the other two formats here.
    return m_text.Save(path, utEncUtf8Bom);
}
