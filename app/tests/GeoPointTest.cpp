/*
 * Checks when a longitude and latitude count as valid: within -180 to 180 and -90 to 90, both ends
 * included, with NaN and the infinities refused. Each pair goes through the point's setters and
 * through IsValidLonLat, so the two answers must agree.
 */
#include "kivGeo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{

TEST(GeoPoint, DefaultPointIsUnsetAndInvalid)
{
    kivGeoPoint_C p;
    // -5000 lies outside both ranges, so it can mark an unset coordinate without clashing with a
    // real one.
    EXPECT_EQ(-5000.0, p.GetX());
    EXPECT_EQ(-5000.0, p.GetY());
    EXPECT_EQ(-5000.0, p.z);
    EXPECT_FALSE(p.IsValid());
}

TEST(GeoPoint, RangeTest)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const struct
    {
        double lon, lat;
        bool valid;
    } cases[] = {
        {180.0, 90.0, true},   {-180.0, -90.0, true},     {0.0, 0.0, true},    {8.54, 47.37, true},
        {-122.4, 37.7, true},  {180.000001, 0.0, false},  {0.0, -90.5, false}, {-180.1, 0.0, false},
        {0.0, 90.0001, false}, {-5000.0, -5000.0, false}, {nan, 0.0, false},   {0.0, nan, false},
        {nan, nan, false},     {inf, 0.0, false},         {0.0, -inf, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.lon << ", " << c.lat);
        kivGeoPoint_C p;
        p.SetX(c.lon);
        p.SetY(c.lat);
        EXPECT_EQ(c.valid, p.IsValid());
        EXPECT_EQ(c.valid, IsValidLonLat(c.lon, c.lat));
        // An unset altitude does not matter.
        EXPECT_EQ(-5000.0, p.z);
    }
}

} // namespace
