/*
 * Checks unit conversion and the text made from it, case by case. The formatter is one object
 * shared by the process, and its three unit fields decide how a value is converted, so Units sets
 * all three and hands the object back for the call under test. SetUp and TearDown both set them to
 * 0, which keeps the tests independent of their order.
 */
#include "UnitFormatter.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace
{

// Keeps the process-wide units as a test found them.
class UnitFormatterTest : public ::testing::Test
{
protected:
    void SetUp() override { Units(0, 0, 0); }
    void TearDown() override { Units(0, 0, 0); }
    // The reference is to the shared object, so a later call changes the units for it too.
    static CUnitFormatter& Units(int distance, int weight, int height)
    {
        CUnitFormatter& u = CUnitFormatter::Instance();
        u.m_distanceUnit = distance;
        u.m_weightUnit = weight;
        u.m_heightUnit = height;
        return u;
    }
};

struct TextCase
{
    int unit;
    int decimals; // speed decimals, or 1 = precise for distances
    double input;
    const wchar_t* value;
    const wchar_t* unitText;
};

// The unit and input in the message tell which table row failed.
void ExpectPair(const TextCase& c, const CString& value, const CString& unit)
{
    EXPECT_STREQ(c.value, value) << c.unit << " " << c.input;
    EXPECT_STREQ(c.unitText, unit) << c.unit << " " << c.input;
}

TEST_F(UnitFormatterTest, Speed)
{
    // 100 km/h is 62.1504 mph: with no decimals the fraction is cut, with one it is rounded to
    // 62.2. A value beyond the int range stops at 2147483647 instead of overflowing.
    const TextCase cases[] = {
        {0, 0, 100, L"100", L"km/h"},       {1, 0, 100, L"62", L"mph"},
        {1, 1, 100, L"62.2", L"mph"},       {2, 2, 100, L"54.00", L"knot"},
        {0, 0, -12.9, L"-12", L"km/h"}, // truncated toward zero
        {0, 3, 1.23456, L"1.235", L"km/h"}, {0, 0, 1e300, L"2147483647", L"km/h"},
    };
    for (const TextCase& c : cases)
    {
        CString value, unit;
        Units(c.unit, 0, 0).FormatSpeed(c.input, value, unit, c.decimals);
        ExpectPair(c, value, unit);
    }
}

TEST_F(UnitFormatterTest, DistanceAltitudeVerticalSpeed)
{
    // The precise flag selects three decimals instead of one for km and miles, but nautical miles
    // show one either way: 0.5399568 gives 0.5.
    const TextCase distances[] = {
        {0, 1, 1.0, L"1.000", L"km"}, {0, 0, 1.06, L"1.1", L"km"}, {1, 1, 1.0, L"0.622", L"mi"},
        {1, 0, 1.0, L"0.6", L"mi"},   {2, 1, 1.0, L"0.5", L"NM"},  {2, 0, 1.0, L"0.5", L"NM"},
    };
    for (const TextCase& c : distances)
    {
        CString value, unit;
        Units(c.unit, 0, 0).FormatDistance(c.input, value, unit, c.decimals != 0);
        ExpectPair(c, value, unit);
    }
    // Units 1 and 2 both use feet; the fraction is cut, so 100.9 m shows as 100.
    const TextCase altitudes[] = {
        {0, 0, 100.9, L"100", L"m"},
        {1, 0, 100, L"328", L"ft"},
        {2, 0, 100, L"328", L"ft"},
    };
    for (const TextCase& c : altitudes)
    {
        CString value, unit;
        Units(c.unit, 0, 0).FormatAltitude(c.input, value, unit);
        ExpectPair(c, value, unit);
    }
    const TextCase climbs[] = {
        {0, 0, 12.34, L"12.3", L"m/min"},
        {2, 0, 10, L"32.8", L"ft/min"},
    };
    for (const TextCase& c : climbs)
    {
        CString value, unit;
        Units(c.unit, 0, 0).FormatVerticalSpeed(c.input, value, unit);
        ExpectPair(c, value, unit);
    }
}

TEST_F(UnitFormatterTest, Pace)
{
    // The pace counts 10 million to the second: 3300000000 is 330 s, or 05:30. Minutes do not roll
    // over into hours, so 3600 s shows as 60:00, and leftover fractions of a second are cut,
    // 530.97 to 08:50.
    const struct
    {
        int unit;
        LONGLONG pace;
        const wchar_t* value;
        const wchar_t* unit_;
    } cases[] = {
        {0, 3300000000LL, L"05:30", L"m:s/km"},   {0, 0, L"00:00", L"m:s/km"},
        {0, 36000000000LL, L"60:00", L"m:s/km"},  {1, 3300000000LL, L"08:50", L"m:s/mi"}, // 530.97 s per mile
        {2, 3300000000LL, L"10:11", L"m:s/knot"},                                         // 611.16 s
    };
    for (const auto& c : cases)
    {
        CString value, unit;
        Units(c.unit, 0, 0).FormatPace(c.pace, value, unit);
        EXPECT_STREQ(c.value, value) << c.unit;
        EXPECT_STREQ(c.unit_, unit) << c.unit;
    }
    // 3300000000 / 0.621504 is 5309700339.8, and the fraction is dropped.
    EXPECT_EQ(5309700339LL, Units(1, 0, 0).ConvertPace(3300000000LL));
    EXPECT_EQ(3300000000LL, Units(0, 0, 0).ConvertPace(3300000000LL));
}

TEST_F(UnitFormatterTest, WeightAndHeight)
{
    CString value, unit, text;
    Units(0, 0, 0).FormatWeight(70.04, value, unit);
    EXPECT_STREQ(L"70.0", value);
    EXPECT_STREQ(L"kg", unit);
    Units(0, 1, 0).FormatWeight(70, value, unit);
    EXPECT_STREQ(L"154.3", value);
    EXPECT_STREQ(L"lbs", unit);
    EXPECT_NEAR(154.3236, CUnitFormatter::Instance().ConvertWeight(70), 1e-4);
    EXPECT_NEAR(70, CUnitFormatter::LbsToKg(CUnitFormatter::KgToLbs(70)), 1e-12);

    Units(0, 0, 0).FormatHeight(180.7, text);
    EXPECT_STREQ(L"180 cm", text);
    // 180 / 2.54 = 70.866 inches, which is 5 x 12 + 10.866.
    Units(0, 0, 1).FormatHeight(180, text);
    EXPECT_STREQ(L"5 ft 10.9 in", text);
    // Exactly 12 inches must carry into a foot, not show as 0 ft 12.0 in.
    Units(0, 0, 1).FormatHeight(30.48, text);
    EXPECT_STREQ(L"1 ft 0.0 in", text);

    int feet = 0;
    double inches = 0;
    CUnitFormatter::CmToFeetInches(180, feet, inches);
    EXPECT_EQ(5, feet);
    EXPECT_NEAR(10.866, inches, 1e-3);
    EXPECT_NEAR(70.866, CUnitFormatter::CmToInches(180), 1e-3);
    EXPECT_NEAR(180, CUnitFormatter::FeetInchesToCm(feet, inches), 1e-9);
}

TEST_F(UnitFormatterTest, ConversionsAndRoundTrips)
{
    // 7 is no known unit: distances then pass through unchanged, while speeds become 0, as checked
    // below.
    for (int unit : {0, 1, 2, 7})
    {
        CUnitFormatter& u = Units(unit, 0, 0);
        EXPECT_NEAR(123.456, u.DistanceToKm(u.ConvertDistance(123.456)), 1e-9) << unit;
    }
    EXPECT_DOUBLE_EQ(62.1504, Units(1, 0, 0).ConvertSpeed(100));
    EXPECT_DOUBLE_EQ(53.99568, Units(2, 0, 0).ConvertSpeed(100));
    EXPECT_EQ(0.0, Units(7, 0, 0).ConvertSpeed(100));
    EXPECT_EQ(100.0, Units(7, 0, 0).ConvertDistance(100));
    EXPECT_DOUBLE_EQ(328.08399, Units(2, 0, 0).ConvertAltitude(100));
    EXPECT_EQ(100.0, Units(0, 0, 0).ConvertAltitude(100));
    EXPECT_DOUBLE_EQ(32.808399, Units(1, 0, 0).ConvertVerticalSpeed(10));
    EXPECT_NEAR(100, CUnitFormatter::FeetToMetres(328.08399), 1e-9);
    EXPECT_DOUBLE_EQ(100 / 0.621504, CUnitFormatter::MilesToKm(100));
}

TEST_F(UnitFormatterTest, DecimalPointIsAlwaysDot)
{
    const char* had = setlocale(LC_ALL, NULL);
    // Copied because a later setlocale call may overwrite the string it returned.
    std::string saved = had ? had : "C";
    if (!setlocale(LC_ALL, "German_Germany.1252") && !setlocale(LC_ALL, "de-DE"))
        GTEST_SKIP() << "no locale with a decimal comma";
    CString value, unit;
    Units(0, 0, 0).FormatDistance(1.5, value, unit, true);
    // Restored straight after the call, so the comma locale does not reach other tests.
    setlocale(LC_ALL, saved.c_str());
    EXPECT_STREQ(L"1.500", value);
}

} // namespace
