/*
 * Pins down the output of the track and point file writers, and of the text buffer and number
 * formatting beneath them. The writer tests feed a few records with hand-picked values and compare
 * the result with literal text, either from memory or from the bytes of a saved file. The later
 * tests have no literal to compare with: they hold two routes to the same result against each
 * other, such as the bulk UTF-8 conversion and the text file's own. Their long inputs are shifted
 * unit by unit so that the places where the text is cut fall differently in each round.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>

#include "TestFiles.h"
#include "kivGPXWriter.h"
#include "kivKMLWriter.h"
#include "kivNMEAWriter.h"
#include "kivPointFileWriters.h"

using namespace exptest;

namespace
{

// Narrows unit by unit without converting, so it is right for ASCII text alone. Tests with other
// characters save the document and compare the bytes of the file.
std::string Utf8(const kivExportText_C& t)
{
    std::string s;
    for (int i = 0; i < t.GetLength(); ++i)
        s += char(t.GetText()[i]);
    return s;
}

} // namespace

TEST(KMLWriterTest, DocumentLayoutStylesAndEscaping)
{
    kivKMLWriter_C kml;
    kml.BeginStyle(L"Line_12");
    // A colour of zero must still give eight digits.
    kml.WriteLineStyle(kivKMLWriter_C::ColorText(0).c_str(), 2);
    kml.EndStyle();
    kml.BeginStyle(L"s&\"<");
    kml.EndStyle();
    // The empty name yields no name element. The description contains the end mark of a CDATA
    // section, so the writer has to split it over two sections: the first ends after "a]]" and the
    // second starts with ">b".
    kml.WritePlacemark(L"", L"#Line_12", L"a]]>b", 8.5, 47.25, 400, 6000, 45, 0);
    // Time 0 stands for no time: the placemark has no TimeInstant.
    kml.WriteTimedPoint(L"#taIcon", 0, 1, 2, 3);
    kml.BeginTrack(L"R&D <one>", nullptr, nullptr);
    kml.AddCoordinate(8.5, 47.25, 400);
    kml.EndTrack();
    std::wstring path = TempFolder(L"kml") + L"doc.kml";
    // No call above closes the document. The closing Document and kml tags come with the save.
    ASSERT_TRUE(kml.Save(path.c_str()));
    std::string file = ReadBytes(path);
    std::string expected = "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                           "<kml xmlns=\"http://earth.google.com/kml/2.0\">\r\n"
                           "<Document>\r\n"
                           "\t<Style id=\"Line_12\">\r\n"
                           "\t\t<LineStyle>\r\n"
                           "\t\t\t<color>00000000</color>\r\n"
                           "\t\t\t<width>2</width>\r\n"
                           "\t\t</LineStyle>\r\n"
                           "\t</Style>\r\n"
                           "\t<Style id=\"s&amp;&quot;&lt;\">\r\n"
                           "\t</Style>\r\n"
                           "\t<Placemark>\r\n"
                           "\t\t<description><![CDATA[a]]]]><![CDATA[>b]]></description>\r\n"
                           "\t\t<styleUrl>#Line_12</styleUrl>\r\n"
                           "\t\t<LookAt>\r\n"
                           "\t\t\t<longitude>8.500000</longitude>\r\n"
                           "\t\t\t<latitude>47.250000</latitude>\r\n"
                           "\t\t\t<range>6000</range>\r\n"
                           "\t\t\t<tilt>45</tilt>\r\n"
                           "\t\t\t<heading>0</heading>\r\n"
                           "\t\t</LookAt>\r\n"
                           "\t\t<Point>\r\n"
                           "\t\t\t<coordinates>8.500000,47.250000,400.000000</coordinates>\r\n"
                           "\t\t</Point>\r\n"
                           "\t</Placemark>\r\n"
                           "\t<Placemark>\r\n"
                           "\t\t<styleUrl>#taIcon</styleUrl>\r\n"
                           "\t\t<Point>\r\n"
                           "\t\t\t<coordinates>1.000000,2.000000,3.000000</coordinates>\r\n"
                           "\t\t</Point>\r\n"
                           "\t</Placemark>\r\n"
                           "\t<Placemark>\r\n"
                           "\t\t<name>R&amp;D &lt;one&gt;</name>\r\n"
                           "\t\t<LineString>\r\n"
                           "\t\t\t<tessellate>1</tessellate>\r\n"
                           "\t\t\t<coordinates>\r\n"
                           "8.500000,47.250000,400.000000 </coordinates>\r\n"
                           "\t\t</LineString>\r\n"
                           "\t</Placemark>\r\n"
                           "</Document>\r\n"
                           "</kml>";
    EXPECT_EQ(file, expected);
}

TEST(KMLWriterTest, TextBeyondAsciiGetsTheSameEscapesAsAsciiText)
{
    kivKMLWriter_C kml;
    kml.BeginStyle(L"s&\"<\x00e9");
    kml.EndStyle();
    // The quote stays as it is in the name, which is element text, but becomes an entity in the
    // style id, which is an attribute. The null style leaves out styleUrl, so LookAt follows the
    // description directly.
    kml.WritePlacemark(L"R&D <\x00e9>\"", nullptr, L"a]]>b\x20ac\"&", 1, 2, 3, 6000, 45, 0);
    std::wstring path = TempFolder(L"kml") + L"wide.kml";
    ASSERT_TRUE(kml.Save(path.c_str()));
    std::string file = ReadBytes(path);
    EXPECT_TRUE(Contains(file, "\t<Style id=\"s&amp;&quot;&lt;\xC3\xA9\">\r\n\t</Style>\r\n"));
    EXPECT_TRUE(Contains(file, "\t\t<name>R&amp;D &lt;\xC3\xA9&gt;\"</name>\r\n"));
    EXPECT_TRUE(
        Contains(file, "\t\t<description><![CDATA[a]]]]><![CDATA[>b\xE2\x82\xAC\"&]]></description>\r\n\t\t<LookAt>"));
}

TEST(KMLWriterTest, TimedPointAndColours)
{
    kivKMLWriter_C kml;
    // This time is in seconds since 1970, not a utTime_C count: 1391430845 is 16104 days and 45245
    // seconds, which is 2014-02-03 and 12:34:05.
    kml.WriteTimedPoint(L"#taIcon", 1391430845, 1, 2, 3);
    std::string text = Utf8(kml.GetText());
    EXPECT_TRUE(Contains(text, "\t\t<TimeInstant>\r\n\t\t\t<timePosition>2014-02-03T12:34:05Z"
                               "</timePosition>\r\n\t\t</TimeInstant>\r\n"));
    // Alpha below 0x10 keeps its leading zero.
    EXPECT_EQ(kivKMLWriter_C::ColorText(0x0F00FF00u), L"0f00ff00");
    EXPECT_EQ(kivKMLWriter_C::ColorText(0xFF0000FFu), L"ff0000ff");
}

TEST(GPXWriterTest, EmptyDocumentAndPointTails)
{
    {
        // The second argument selects the word in the creator attribute: false gives "utc", true
        // gives "local". The block ends the life of this writer before the next one of the same
        // name is made.
        kivGPXWriter_C gpx(0, false);
        std::wstring path = TempFolder(L"gpx") + L"empty.gpx";
        ASSERT_TRUE(gpx.Save(path.c_str()));
        std::string file = ReadBytes(path);
        EXPECT_TRUE(StartsWith(file, "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                                     "<gpx version=\"1.1\" creator=\"Zentrova utc\" "));
        EXPECT_TRUE(Contains(file, "\r\n<metadata>\r\n<time>"));
        EXPECT_TRUE(EndsWith(file, "Z</time></metadata>\r\n</gpx>"));
    }
    kivGPXWriter_C gpx(0, true);
    // The altitude of -5000 and the time 0 leave no ele or time element behind, so name follows
    // the wpt tag at once. Name and description go into CDATA, the type text is escaped with
    // entities instead.
    gpx.WriteWaypoint(L"P]]>1", 47.5, 8.25, -5000, 0, L"d", L"home & work");
    gpx.BeginTrack(L"T");
    // The two points complement each other. The first has a time but no texts and a heart rate of
    // 0, so it ends right after its time. The second has no time but a name, a description and 92
    // beats, which bring in the extensions block. The time is written with the digits passed in
    // and a Z, although this writer is the "local" one.
    gpx.WriteTrackPoint(47.5, 8.25, 410.5, 3, Count(2014, 2, 3, 13, 0, 0, 250), nullptr, nullptr, 0);
    gpx.WriteTrackPoint(47.5, 8.25, 410.5, 3, 0, L"n", L"d", 92);
    gpx.EndTrack();
    gpx.BeginRoute(L"R");
    gpx.WriteRoutePoint(-1, -2, -5000, 0, nullptr, nullptr);
    gpx.EndRoute();
    std::string text = Utf8(gpx.GetText());
    EXPECT_TRUE(Contains(text, "creator=\"Zentrova local\""));
    EXPECT_TRUE(Contains(text, "<wpt lat=\"47.500000000\" lon=\"8.250000000\">\r\n"
                               "<name><![CDATA[P]]]]><![CDATA[>1]]></name>\r\n"
                               "<desc><![CDATA[d]]></desc>\r\n<extensions><extType xmlns=\""));
    EXPECT_TRUE(Contains(text, "\">home &amp; work</extType></extensions>\r\n</wpt>\r\n"));
    EXPECT_TRUE(Contains(text, "<trk>\r\n<name><![CDATA[T]]></name>\r\n<trkseg>\r\n"
                               "<trkpt lat=\"47.500000000\" lon=\"8.250000000\">\r\n"
                               "<ele>410.500000</ele>\r\n"
                               "<time>2014-02-03T13:00:00.250Z</time>\r\n</trkpt>\r\n"));
    EXPECT_TRUE(Contains(text, "<ele>410.500000</ele>\r\n<name><![CDATA[n]]></name>\r\n"
                               "<desc><![CDATA[d]]></desc>\r\n<extensions><gpxtpx:TrackPointExtension>"
                               "<gpxtpx:hr>92</gpxtpx:hr></gpxtpx:TrackPointExtension></extensions>\r\n"));
    EXPECT_TRUE(Contains(text, "</trkseg>\r\n</trk>\r\n<rte>\r\n<name><![CDATA[R]]></name>\r\n"
                               "<rtept lat=\"-1.000000000\" lon=\"-2.000000000\">\r\n</rtept>\r\n"
                               "</rte>\r\n"));

    // With 5 as the first argument the description is built from position, altitude and speed, and
    // the text passed in is not used.
    kivGPXWriter_C kind5(5, false);
    kind5.WriteTrackPoint(1.5, 2.5, 3.5, 4.5, 0, nullptr, L"ignored", 0);
    EXPECT_TRUE(Contains(Utf8(kind5.GetText()), "<desc><![CDATA[lat.=1.500000, lon.=2.500000, Alt.=3.500000m. "
                                                "Speed=4.500000m/h.]]></desc>"));
}

TEST(NMEAWriterTest, SentencesOfOneFix)
{
    kivNMEAWriter_C nmea;
    // The speed is given in km/h and written in knots: 18.52 / 1.852 is 10. Positions are written
    // as degrees and minutes run together, so 47.5 becomes 4730.0000 and 8.25 becomes 00815.0000.
    // The date is day, month and year with two digits each, 030214.
    nmea.WriteFix(47.5, 8.25, 410.5, 18.52, 90, Count(2014, 2, 3, 12, 34, 5, 250));
    std::string text = Utf8(nmea.GetText());
    // Takes its checksum from the writer itself, so a wrong checksum routine would go unnoticed in
    // these three sentences. The literal 32 on the GPGSA sentence and the check of the same value
    // below cover that.
    auto sentence = [](const std::string& body)
    { return "$" + body + "*" + kivNMEAWriter_C::NMEAChecksum(body) + "\r\n"; };
    std::string expected = sentence("GPGGA,123405.25,4730.0000,N,00815.0000,E,1,00,0.0,410.500000,M,0.0,M,,") +
                           sentence("GPRMC,123405.25,A,4730.0000,N,00815.0000,E,10.000000,90.000000,030214,,") +
                           sentence("GPGLL,4730.0000,N,00815.0000,E,123405.25,A,") +
                           "$GPGSA,A,3,,,,,,,,,,,,,0.0,0.0,0.0*32\r\n";
    EXPECT_EQ(text, expected);
    EXPECT_EQ(kivNMEAWriter_C::NMEAChecksum("GPGSA,A,3,,,,,,,,,,,,,0.0,0.0,0.0"), "32");
    // An empty body gives an empty string, not "00".
    EXPECT_EQ(kivNMEAWriter_C::NMEAChecksum(""), "");

    std::wstring path = TempFolder(L"nmea") + L"fix.nmea";
    ASSERT_TRUE(nmea.Save(path.c_str()));
    EXPECT_EQ(ReadBytes(path), expected); // no byte-order mark
}

TEST(NMEAWriterTest, CoordinatesAndRounding)
{
    // Minutes that round up to 60 have to carry into the degrees: 47.999999999 is 47 degrees and
    // 59.99999994 minutes, which must come out as 4800.0000 and not 4760.0000. Latitudes have two
    // digits for the degrees and longitudes three, and zero counts as north.
    struct Case
    {
        double value;
        bool lat;
        const char* expect;
    } cases[] = {
        {-25.5, true, "2530.0000,S"},  {8.25, false, "00815.0000,E"},       {121.5, false, "12130.0000,E"},
        {-0.1, false, "00006.0000,W"}, {47.999999999, true, "4800.0000,N"}, {9.99999999, false, "01000.0000,E"},
        {0.0, true, "0000.0000,N"},
    };
    for (auto& c : cases)
        EXPECT_EQ(c.lat ? kivNMEAWriter_C::FormatLat(c.value) : kivNMEAWriter_C::FormatLon(c.value), c.expect)
            << c.value;
    kivNMEAWriter_C nmea;
    // 999 ms must be cut to .99. Rounding it up would give a full second and, at this moment, move
    // the fix into the next year.
    nmea.WriteFix(1, 1, 0, 0, 0, Count(2020, 12, 31, 23, 59, 59, 999));
    EXPECT_TRUE(Contains(Utf8(nmea.GetText()), "GPRMC,235959.99,A,"));
    EXPECT_TRUE(Contains(Utf8(nmea.GetText()), ",0.000000,0.000000,311220,,"));
}

TEST(PointFileWritersTest, CSVLayoutsAndValidity)
{
    // Codes -512, 0 and 5 share the text FIXED, so the code cannot be told back from the text.
    struct Case
    {
        int code;
        const wchar_t* text;
    } cases[] = {{-3, L"NO FIX"}, {-2, L"SPS"},  {-512, L"FIXED"},     {0, L"FIXED"},
                 {5, L"FIXED"},   {-4, L"DGPS"}, {-256, L"Simulator"}, {-64, L"Estimated (dead reckoning)"}};
    for (auto& c : cases)
        EXPECT_STREQ(kivCSVWriter_C::ValidText(c.code), c.text) << c.code;

    // The second argument is the offset of local time in minutes. 480 is 8 hours, so 23:30 UTC on
    // 1 March turns into 7:30 on 2 March, which checks that the date moves along with the hour.
    kivCSVWriter_C csv(0, 480);
    csv.Begin();
    // The signs of the position go into the N/S and E/W columns and the numbers are written
    // without them. Date and time parts have no leading zeros, and the 7 ms have a column of their
    // own.
    csv.WriteRow(1, 0, -47.5, -8.25, 410, Count(2014, 3, 1, 23, 30, 0, 7), 12.5, 90, -2, 0.1, 0.2, 0.3, false);
    EXPECT_EQ(Utf8(csv.GetText()), "INDEX,TRACK ID,VALID,UTC DATE,UTC TIME,LOCAL DATE,LOCAL TIME,MS,LATITUDE,N/S,"
                                   "LONGITUDE,E/W,ALTITUDE,SPEED,HEADING,G-X,G-Y,G-Z\r\n"
                                   "1,1,SPS,2014/3/1,23:30:0,2014/3/2,7:30:0,7,47.500000,S,8.250000,W,410.000000,"
                                   "12.500000,90.000000,0.100000,0.200000,0.300000\r\n");
    // Layout 1 has fewer columns and three decimals for height and speed. The last argument, true
    // here, puts the B into the RCR column.
    kivCSVWriter_C rec(1, 0);
    rec.Begin();
    rec.WriteRow(1, 0, 1, 2, 3.25, Count(2014, 3, 1, 1, 2, 3), 4.5, 0, 0, 0, 0, 0, true);
    EXPECT_EQ(Utf8(rec.GetText()), "INDEX,RCR,UTC DATE,UTC TIME,LOCAL DATE,LOCAL TIME,VALID,LATITUDE,N/S,LONGITUDE,"
                                   "E/W,HEIGHT,SPEED\r\n"
                                   "1,B,2014/3/1,1:2:3,2014/3/1,1:2:3,FIXED,1.000000,N,2.000000,E,3.250,4.500\r\n");
    kivCSVWriter_C laps(2, 0);
    laps.Begin();
    // The row begins with 1 before the arguments 2 and 3, so the index is the writer's own count.
    // This layout writes positions with ten decimals.
    laps.WriteRow(2, 3, 1, 2, 0, Count(2014, 3, 1, 1, 2, 3), 0, 0, 0, 0, 0, 0, false);
    EXPECT_TRUE(Contains(Utf8(laps.GetText()), "\r\n1,2,3,FIXED,2014/3/1,1:2:3,2014/3/1,1:2:3,0,"
                                               "1.0000000000,N,2.0000000000,E,"));
    // An unknown layout falls back to 0.
    EXPECT_EQ(kivCSVWriter_C(7, 0).GetLayout(), 0);
}

TEST(PointFileWritersTest, TrackPointFileAndPCX5)
{
    kivTrackFileWriter_C plt;
    // 100 m is about 328.08 feet, written as 328. The number 41673.5 counts days from 30 December
    // 1899, and noon gives the half.
    plt.WritePoint(47.5, 8.25, 100, Count(2014, 2, 3, 12, 0, 0));
    std::wstring path = TempFolder(L"plt") + L"t.plt";
    ASSERT_TRUE(plt.Save(path.c_str()));
    // The comparison starts at the first byte, so it also shows that this format is saved without
    // a byte-order mark, unlike the PCX5 file below.
    EXPECT_EQ(ReadBytes(path), "Norvane Track Point File Version 1.1.8\r\nWGS 84\r\nAltitude is in Feet\r\n"
                               "Reserved 3\r\n0,2,255,My Track,0,0,2,8421376\r\n0\r\n"
                               "47.500000,8.250000,0,328,41673.500000,2014/02/03,12:00:00\r\n");

    // Minutes below 10 are padded with a blank and not with a zero, and the degrees are not
    // padded. Zero falls on the S side here, while the NMEA writer gives N. The last case carries
    // 60 minutes into the next degree.
    struct Case
    {
        double value;
        bool lat;
        const char* expect;
    } cases[] = {{25.5, true, "N2530.00000"},
                 {0.0, true, "S0 0.00000"},
                 {-8.1, false, "W8 6.00000"},
                 {121.999999999, false, "E122 0.00000"}};
    for (auto& c : cases)
        EXPECT_EQ(c.lat ? kivPCX5Writer_C::FormatLat(c.value) : kivPCX5Writer_C::FormatLon(c.value), c.expect)
            << c.value;
    kivPCX5Writer_C pcx;
    pcx.BeginTrack(L"Trip");
    // The altitude is cut to whole metres, 12.9 to 12. Unlike in the CSV rows, day and time are
    // padded to two digits.
    pcx.WritePoint(25.5, 121.5, 12.9, Count(2014, 8, 3, 4, 5, 6));
    std::wstring pcxPath = TempFolder(L"pcx") + L"t.pcx";
    ASSERT_TRUE(pcx.Save(pcxPath.c_str()));
    std::string file = ReadBytes(pcxPath);
    EXPECT_TRUE(StartsWith(file, "\xEF\xBB\xBFH  SOFTWARE NAME & VERSION\r\nI  PCX5 2.09\r\n\r\n"));
    EXPECT_TRUE(Contains(file, "U  LAT LON DM\r\n\r\n\r\n\r\nH  TN Trip\r\nH  LATITUDE    LONGITUDE"
                               "    DATE      TIME     ALT  ;track\r\n"
                               "T  N2530.00000 E12130.00000 03-AUG-14 04:05:06 12\r\n"));
}

// A streamed text goes out to its file in pieces while it grows; the file
// must hold the same bytes as a text saved whole, also where a piece ends
// between the two halves of a surrogate pair, and the target must stay as it
// was until the save.
// The exporters' bulk conversion and the text file's own write the same
// bytes, whatever the text holds.
TEST(ExportTextTest, Utf8IsTheTextFilesConversion)
{
    const std::wstring folder = TempFolder(L"utf8");
    // The cases with zero units are built from braces because a literal passed as a pointer would
    // end at its first zero. For the same reason the length is handed on explicitly below.
    const std::wstring cases[] = {
        L"plain",
        std::wstring{L'a', 0xE9, 0x4E2D, 0xFFFF},
        std::wstring{0xD83D, 0xDE00, L'x'},         // a pair
        std::wstring{L'a', 0xDC00, L'b'},           // lone low half
        std::wstring{0xD800, L'c', 0xD800, 0xD801}, // high halves without their low
        std::wstring{L'a', 0, L'b', 0, 0},          // zero units
        std::wstring{L'z', 0xD83D},                 // text ends inside a pair
        std::wstring{0xD83D, 0, 0xDE00},            // a zero splits the pair
    };
    int i = 0;
    for (const std::wstring& text : cases)
    {
        std::string bulk;
        kivAppendUtf8(bulk, text.data(), int(text.size()));
        std::wstring path = folder + L"c" + std::to_wstring(i++) + L".txt";
        utUniFile_C file;
        // Opened without the byte-order mark, so the file holds nothing but converted text and can
        // be compared with the bulk result directly.
        ASSERT_TRUE(file.Open(path.c_str(), utFileWrite, utEncUtf8));
        file.WriteChars(text.data(), int(text.size()));
        ASSERT_TRUE(file.Close());
        EXPECT_EQ(bulk, ReadBytes(path)) << i;
    }
}

// A text of several pieces saved whole holds the bytes of the one
// conversion, wherever a piece ends (also between the halves of a pair).
TEST(ExportTextTest, LongTextSavesTheBytesOfTheBulkConversion)
{
    const std::wstring folder = TempFolder(L"long");
    // A cycle of eight units: one, two and three byte characters, a full pair, a lone low half, a
    // zero and a high half that is followed by 'a' when the cycle starts again.
    const wchar_t unit[] = {L'a', 0xFC, 0x20AC, 0xD83D, 0xDE00, 0xDC00, 0, 0xD800};
    // Each shift moves the text by one unit against the places where it is cut. As the cycle has
    // eight units, eight shifts bring a given cut to each position in it, including the middle of
    // the pair.
    for (int shift = 0; shift < 8; ++shift)
    {
        kivExportText_C text;
        for (int i = 0; i < shift; ++i)
            text.PutChar(L'x');
        for (int i = 0; i < 2400000; ++i)
            text.PutChar(unit[i % 8]);
        std::string expected = "\xEF\xBB\xBF";
        kivAppendUtf8(expected, text.GetText(), text.GetLength());
        std::wstring path = folder + L"l" + std::to_wstring(shift) + L".txt";
        ASSERT_TRUE(text.Save(path.c_str(), utEncUtf8Bom));
        std::string file = ReadBytes(path);
        // The size is compared first because it gives a readable message. The contents are
        // compared inside EXPECT_TRUE so that a failure doesn't print megabytes of text.
        EXPECT_EQ(file.size(), expected.size()) << shift;
        EXPECT_TRUE(file == expected) << shift;
    }
}

// Numbers come out as "%.<decimals>f" rounds the exact binary value,
// whichever way they are formatted: the reference is the general formatter.
TEST(ExportTextTest, FixedNumbersAreTheExactRounding)
{
    auto check = [](double value, int decimals)
    {
        // 400 characters are enough for the longest case: 1e300 has 301 digits before the point,
        // plus the point, 12 decimals and perhaps a sign. Neither result is taken to end in a
        // zero, so both strings are built from their lengths.
        char mine[400], reference[400];
        int n = kivFormatFixed(mine, value, decimals);
        auto r = std::to_chars(reference, reference + sizeof reference, value, std::chars_format::fixed, decimals);
        ASSERT_EQ(std::string(mine, size_t(n)), std::string(reference, r.ptr)) << value << " " << decimals;
    };
    // Exact halves such as 0.5, 1.5 and 2.5 go to the even neighbour with no decimals: 0, 2 and 2.
    // Others, such as 1.0000000005, only look like halves in decimal, and their binary value
    // decides. The negative zero and -1e-12 test the sign of a result that rounds to zero, and
    // 9.2e18 lies just below the limit of a signed 64-bit integer.
    const double values[] = {0.0,
                             -0.0,
                             -1e-12,
                             0.5,
                             1.5,
                             2.5,
                             -2.5,
                             0.125,
                             0.0000000005,
                             1.0000000005,
                             47.123456789,
                             8.999999999500001,
                             999999.9999995,
                             1e-300,
                             123456789.123456789,
                             2.8e14,
                             9.2e18,
                             1e300,
                             400.0,
                             180.0 - 5e-10};
    for (double v : values)
        for (int decimals : {0, 1, 3, 6, 9, 12})
            check(v, decimals);
    // Coordinates and altitudes of every magnitude, and values on and next
    // to the halves of each decimal place.
    uint64_t seed = 12345;
    for (int i = 0; i < 300000; ++i)
    {
        // The multiplication is meant to wrap around at 64 bits. With the fixed seed each run
        // tests the same values, so a failure can be repeated.
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        // The upper 53 bits divided by 2 to the power of 53 give a number from 0 up to but not
        // including 1, without rounding. Subtracting 0.5 below yields values of both signs.
        double unitValue = double(seed >> 11) / 9007199254740992.0;
        int decimals = int(seed >> 3) % 10;
        double scale = std::pow(10.0, int(seed >> 7) % 14 - 4);
        double v = (unitValue - 0.5) * scale;
        check(v, decimals);
        // The half above the cut value: 1.23 with one decimal gives (12 + 0.5) / 10 = 1.25. That
        // is an exact tie and rounds to 1.2, while the next double above it must give 1.3.
        double half = (std::floor(v * std::pow(10.0, decimals)) + 0.5) / std::pow(10.0, decimals);
        check(half, decimals);
        check(std::nextafter(half, 0.0), decimals);
        check(std::nextafter(half, 1e300), decimals);
    }
}

TEST(ExportTextTest, StreamedTextSavesTheBytesOfTheTextInMemory)
{
    const std::wstring folder = TempFolder(L"stream");
    // Units one at a time, so that some piece ends inside a pair for one of
    // the seven shifts whatever the piece length; lone halves are dropped.
    const wchar_t unit[] = {L'a', 0xFC, 0x20AC, 0xD83D, 0xDE00, 0xDC00, 0xD800};
    for (int shift = 0; shift < 7; ++shift)
    {
        std::wstring target = folder + L"s" + std::to_wstring(shift) + L".kml";
        std::wstring whole = folder + L"w" + std::to_wstring(shift) + L".kml";
        // A file already at the target shows whether streaming leaves it alone. It has to hold
        // "old" until Save replaces it.
        FILE* old = _wfopen(target.c_str(), L"wb");
        ASSERT_TRUE(old);
        fputs("old", old);
        fclose(old);
        kivExportText_C streamed, inMemory;
        ASSERT_TRUE(streamed.StreamTo(target.c_str(), utEncUtf8Bom));
        for (int i = 0; i < shift; ++i)
        {
            streamed.PutChar(L'x');
            inMemory.PutChar(L'x');
        }
        for (int i = 0; i < 3200000; ++i)
        {
            streamed.PutChar(unit[i % 7]);
            inMemory.PutChar(unit[i % 7]);
        }
        streamed.PutA("\r\nend");
        inMemory.PutA("\r\nend");
        // GetLength counts only what is still in memory, so a value below the number of units put
        // in proves that the test really covers streaming.
        EXPECT_LT(streamed.GetLength(), 3200000); // pieces went out
        EXPECT_EQ(ReadBytes(target), "old");
        // The save names the same target and encoding as StreamTo did.
        ASSERT_TRUE(streamed.Save(target.c_str(), utEncUtf8Bom));
        ASSERT_TRUE(inMemory.Save(whole.c_str(), utEncUtf8Bom));
        std::string a = ReadBytes(target), b = ReadBytes(whole);
        EXPECT_EQ(a.size(), b.size()) << shift;
        EXPECT_TRUE(a == b) << shift;
        // The pieces are collected beside the target under the added ending .part, which must be
        // gone after the save.
        EXPECT_FALSE(Exists(target + L".part"));
    }
    // Never saved: no file, the target untouched.
    std::wstring target = folder + L"never.kml";
    {
        // The block destroys the writer without a save, and the checks come after that, when its
        // leftovers must have been removed.
        kivKMLWriter_C kml;
        ASSERT_TRUE(kml.StreamTo(target.c_str()));
        // Each coordinate takes at least 28 characters, so this makes more than 5.6 million, well
        // beyond the length at which pieces had gone out in the loop above.
        for (int i = 0; i < 200000; ++i)
            kml.AddCoordinate(8.5, 47.25, i);
    }
    EXPECT_FALSE(Exists(target));
    EXPECT_FALSE(Exists(target + L".part"));
}
