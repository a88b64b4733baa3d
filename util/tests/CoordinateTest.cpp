/*
 * Checks the coordinate class in both directions: text parsed into an axis and a signed number of
 * degrees, and degrees written through a format string. Two tables carry most cases, and single
 * tests cover range limits, the setters, the other constructors, the locale and the default
 * format. In the expected values axis 1 is longitude, 2 is latitude, 0 means none known and 3 goes
 * with rejected text. South and west are negative.
 */
#include "Coordinate.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>

namespace
{

const std::string kMinSec = "%M'%S\"%H";

// startAxis is handed to Parse and axis is expected afterwards: a hemisphere letter overrides the
// former, while a plain number keeps it.
struct ParseCase
{
    const char* text;
    const char* format;
    int startAxis;
    int axis;
    double value;
};

class CoordinateParse : public ::testing::TestWithParam<ParseCase>
{
};

TEST_P(CoordinateParse, GivesAxisAndValue)
{
    const ParseCase& c = GetParam();
    CCoordinate coord;
    coord.Parse(c.text, c.format, c.startAxis);
    EXPECT_EQ(c.axis, coord.GetAxis()) << c.text;
    EXPECT_NEAR(c.value, coord.GetValue(), 1e-9) << c.text;
    // Rejected text is not kept, whereas accepted text must come back exactly as given, leading
    // blanks included.
    if (coord.IsInvalid())
        EXPECT_EQ("", coord.GetText());
    else
        EXPECT_EQ(c.text, coord.GetText());
}

INSTANTIATE_TEST_SUITE_P(Table, CoordinateParse,
                         ::testing::Values(ParseCase{"N25 30 15.5", "", 0, 2, 25 + 30 / 60.0 + 15.5 / 3600},
                                           ParseCase{"-12.5", "", 1, 1, -12.5}, // axis kept
                                           ParseCase{"-12.5", "", 2, 2, -12.5}, ParseCase{" W8 15", "", 0, 1, -8.25},
                                           ParseCase{"8 15 W", "", 0, 1, -8.25}, // letter anywhere
                                           ParseCase{"S33.5", "", 1, 2, -33.5}, ParseCase{"121.5", "", 0, 0, 121.5},
                                           ParseCase{"N2530.50", "HDDMM.mm", 0, 2, 25 + 30.5 / 60},
                                           ParseCase{"W00815.000", "HDDDMM.mmm", 0, 1, -8.25},
                                           ParseCase{"E1.25", "HD.dd", 0, 1, 1.25},
                                           ParseCase{"N1x2", "HDMS", 0, 2, 1 + 2 / 3600.0},      // non-digit skipped
                                           ParseCase{"180 60 60", "", 0, 0, 180 + 1 + 1 / 60.0}, // bounds included
                                           ParseCase{"91 75", "", 2, 3, 0},                      // minutes above 60
                                           ParseCase{"181", "", 1, 3, 0}, ParseCase{"10 5 60.5", "", 1, 3, 0},
                                           ParseCase{"", "", 1, 3, 0}, ParseCase{"N", "", 0, 2, 0}));

TEST(Coordinate, FreeTextTakesThreeNumbersAtMost)
{
    // The 99 would be too large for minutes or seconds, but as a fourth number it is ignored: 10 +
    // 30 / 60 gives 10.5.
    CCoordinate c("10 30 0 99", 0);
    EXPECT_DOUBLE_EQ(10.5, c.GetValue());
    CCoordinate d("1.5.3", 0); // a run is converted as far as it is a number
    EXPECT_DOUBLE_EQ(1.5, d.GetValue());
}

struct FormatCase
{
    double value;
    int axis;
    const char* format;
    const char* text;
};

class CoordinateFormat : public ::testing::TestWithParam<FormatCase>
{
};

TEST_P(CoordinateFormat, WritesText)
{
    const FormatCase& c = GetParam();
    CCoordinate coord(c.value, c.axis, c.format);
    EXPECT_EQ(c.text, coord.GetText()) << c.format;
}

// Capital letters give whole parts and small ones decimals: -8.26 with %.1d is 8.3, without a
// sign, while %c and %C keep it. 25.5 is expected with 30.000001 minutes, a millionth above the
// exact figure, so changes to the rounding show up here. Sequences the formatter doesn't know are
// copied as they stand.
INSTANTIATE_TEST_SUITE_P(
    Table, CoordinateFormat,
    ::testing::Values(FormatCase{-25.508333, 2, "", "S25 30.499981"}, FormatCase{25.5, 2, "%H%D %m", "N25 30.000001"},
                      FormatCase{8.25, 1, "%02D", "08"}, FormatCase{8.25, 1, "%.2c", "8.25"},
                      FormatCase{-8.25, 1, "%.2c", "-8.25"}, FormatCase{-8.26, 1, "%.1d", "8.3"},
                      FormatCase{-8.75, 1, "%C", "-8"}, FormatCase{8.25, 1, "%M'%S\"%H", "15'0\"E"},
                      FormatCase{-8.25, 1, "%h", "W"}, FormatCase{-8.25, 0, "%H", "W"}, // no axis: east/west
                      FormatCase{12.5, 2, "%D %M", "12 30"},                            // not 12 29
                      FormatCase{1.0 + 59.6 / 3600, 2, "%D %M %S", "1 0 60"},           // seconds not carried
                      FormatCase{10.0, 2, "%5", "%5"}, FormatCase{10.0, 2, "a%", "a%"},
                      FormatCase{10.0, 2, "100%%", "100%"}, FormatCase{10.0, 2, "%5H", "N"},
                      FormatCase{10.0, 2, "%nD", "%nD"}, // no printf of unknown flags
                      FormatCase{10.0, 2, "%*D", "%*D"}, FormatCase{10.5, 2, "%.3s", "0.000"},
                      FormatCase{10.0, 2, "x%3Dy", "x 10y"}));

TEST(Coordinate, OutOfRangeValueBecomesInvalid)
{
    // One value beyond each limit, and NaN, for which ordinary range comparisons are false.
    for (double v : {200.0, -180.5, std::nan("")})
    {
        CCoordinate c(v, 2, "%c");
        EXPECT_TRUE(c.IsInvalid()) << v;
        EXPECT_EQ("", c.GetText());
        EXPECT_EQ(0.0, c.GetValue());
    }
    CCoordinate bad("91 75", 2);
    EXPECT_EQ("", bad.Format("%c")); // an invalid coordinate writes nothing
}

TEST(Coordinate, SetAndFormatKeepAxisAndValue)
{
    CCoordinate c;
    c.Set(-25.508333, "%c", 2);
    EXPECT_EQ("-25.508333", c.GetText());
    // An empty format selects the default one, and the text changes from plain degrees to
    // hemisphere, degrees and minutes.
    EXPECT_EQ("S25 30.499981", c.Format(""));
    EXPECT_EQ('S', c.GetHemisphere());
    c.SetValue(8.25);
    // The new value keeps axis 2, hence the N, and is written in the default form, no longer in
    // the "%c" given to Set.
    EXPECT_EQ("N8 15.000001", c.GetText());
    // The letter in the text switches the axis from latitude to longitude.
    c.SetText("W8 15");
    EXPECT_TRUE(c.IsLongitude());
    EXPECT_DOUBLE_EQ(-8.25, c.GetValue());
    CCoordinate copy(c);
    EXPECT_EQ(c.GetText(), copy.GetText());
    // Resetting the original must not reach the copy, which still holds -8.25.
    c.Reset();
    EXPECT_EQ(0, c.GetAxis());
    EXPECT_EQ(-8.25, copy.GetValue());
}

TEST(Coordinate, OtherConstructors)
{
    // An empty seconds part is left out of the joined text, with no blank at its end.
    CCoordinate parts("N", "25", "30", "");
    EXPECT_EQ("N25 30", parts.GetText());
    EXPECT_DOUBLE_EQ(25.5, parts.GetValue());
    EXPECT_TRUE(parts.IsLatitude());

    CCoordinate dms('W', 8, 15, 36, "%c");
    EXPECT_TRUE(dms.IsLongitude());
    // 15 minutes are 0.25 and 36 seconds 0.01 degrees, so the sum is 8.26, negative for west.
    EXPECT_DOUBLE_EQ(-(8 + 15 / 60.0 + 36 / 3600.0), dms.GetValue());
    EXPECT_EQ("-8.260000", dms.GetText());

    // A letter that names no hemisphere leaves the axis at 0 and the value positive.
    CCoordinate other('x', 1, 30, 0, "%c");
    EXPECT_EQ(0, other.GetAxis());
    EXPECT_DOUBLE_EQ(1.5, other.GetValue());
}

TEST(Coordinate, NumbersUseDotWhateverTheLocale)
{
    const char* had = setlocale(LC_NUMERIC, NULL);
    // Copied because a later setlocale call may overwrite the string it returned before.
    std::string saved = had ? had : "C";
    // The second name is tried only when the first is refused. If both are, the locale is
    // unchanged and the test can stop here without restoring it.
    if (!setlocale(LC_NUMERIC, "German_Germany.1252") && !setlocale(LC_NUMERIC, "de-DE"))
        GTEST_SKIP() << "no locale with a decimal comma";
    CCoordinate c(-8.25, 1, "%.2c");
    CCoordinate p("N25 30 15.5", 0);
    // Restored before the checks, so that the comma doesn't stay in force for later tests.
    setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_EQ("-8.25", c.GetText());
    EXPECT_NEAR(25 + 30 / 60.0 + 15.5 / 3600, p.GetValue(), 1e-12);
}

TEST(Coordinate, DefaultFormatIsProcessWide)
{
    EXPECT_EQ("%H%D %m", CCoordinate::DefaultFormat());
    // DefaultFormat returns a reference to the shared setting, so this changes it for the whole
    // process. It is put back before the check, because other tests expect the usual default.
    CCoordinate::DefaultFormat() = "%c";
    CCoordinate c(1.5, 2, "");
    CCoordinate::DefaultFormat() = "%H%D %m";
    EXPECT_EQ("1.500000", c.GetText());
}

} // namespace
